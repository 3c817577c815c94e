#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class PluginDraggableDialogContent;

/** The window of every dialog: a small, borderless, always-on-top desktop window that holds one
    content component, is placed over the editor, runs modally without blocking the caller and
    deletes itself when its modal state ends.

    A dialog answers at most once. A content button answers through answer(); a dialog that closes
    without a button (Escape, the window's close request, the host ending modal states) gives the
    answer set with setAnswerWhenClosed (the cancel answer) one turn of the message loop later; a
    dialog dismissed by its owner (dismissDialogsOwnedBy, when the editor closes) answers nothing.
    Message thread only.
*/
class PluginDialogWindow : public juce::DialogWindow
{
public:
    /** Empty title, the palette's surface colour, Escape bound to the close button, desktop scale
        1.0; goes on the desktop in showContent, already at its place and size. */
    explicit PluginDialogWindow (juce::Colour backgroundColour);
    ~PluginDialogWindow() override;

    /** Takes ownership of the content, sizes and places the window over the parent
        (placeDialogBounds), puts it on the desktop there and enters the modal state (delete when
        dismissed); returns at once. */
    void showContent (juce::Component* parent, PluginDraggableDialogContent* content, int width, int height, float s);

    /** The answer of a content button: ends the modal state, then runs the function (which may be
        empty). Does nothing once the dialog has answered or closed. */
    void answer (std::function<void()> deliver);

    /** What the dialog answers when it closes without a button; run at most once. */
    void setAnswerWhenClosed (std::function<void()> deliver);

    /** The component the dialog was shown over; nullptr without one, or once it is gone. */
    juce::Component* getOwner() const noexcept { return owner.getComponent(); }

    /** The window's close request and its (invisible) close button end the dialog without an
        answer, as Escape does. */
    void closeButtonPressed() override;
    void visibilityChanged() override;

private:
    /** Repaints the owner's window where the dialog was (screen coordinates). */
    void repaintWhatItCovered (juce::Rectangle<int> screenArea);

    /** Shared with the modal-state callback, which may run after the window is gone. */
    struct Outcome
    {
        bool settled = false;             ///< answered, closed or dismissed: nothing more is delivered
        std::function<void()> whenClosed; ///< the answer of a close without a button
    };

    friend void dismissDialogsOwnedBy (juce::Component& parent);

    std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();
    juce::Component::SafePointer<juce::Component> owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginDialogWindow)
};

/** Closes, at once and without an answer, every dialog shown over the component or over one of its
    children; dialogs of other owners (another editor's, the host's own windows) stay. For the
    editor's destructor: no callback of such a dialog runs afterwards. Message thread. */
void dismissDialogsOwnedBy (juce::Component& parent);
