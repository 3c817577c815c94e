#include "ui/PluginDialogWindow.h"

#include "support/platform/PlatformScreen.h"
#include "ui/DialogPlacement.h"
#include "ui/PluginDraggableDialogContent.h"

namespace
{
/** Every dialog window alive, so an owner can find its own. Message thread. */
juce::Array<PluginDialogWindow*>& openDialogs()
{
    static juce::Array<PluginDialogWindow*> windows;
    return windows;
}
} // namespace

// The window goes on the desktop only in showContent, at its final size and place: a desktop
// window made at construction starts at the screen's top-left corner at a default size, and a
// window manager that maps it before the move arrives shows it there, with its texts cut.
PluginDialogWindow::PluginDialogWindow (juce::Colour backgroundColour)
    : juce::DialogWindow ({}, backgroundColour, true, false, 1.0f)
{
    openDialogs().add (this);
}

PluginDialogWindow::~PluginDialogWindow()
{
    openDialogs().removeFirstMatchingValue (this);

    if (isOnDesktop())
    {
        const auto covered = getScreenBounds();
        removeFromDesktop();
        repaintWhatItCovered (covered);
    }
}

void PluginDialogWindow::visibilityChanged()
{
    juce::DialogWindow::visibilityChanged();

    if (! isVisible() && isOnDesktop())
        repaintWhatItCovered (getScreenBounds());
}

void PluginDialogWindow::repaintWhatItCovered (juce::Rectangle<int> screenArea)
{
    // Painted again now, not when the window system reports it uncovered: some window managers
    // report it late or not at all, and a cancelled notice stayed painted over the header until
    // the pointer passed.
    if (auto* parent = owner.getComponent())
        if (auto* window = parent->getTopLevelComponent())
            window->repaint (window->getLocalArea (nullptr, screenArea).expanded (2));
}

void PluginDialogWindow::showContent (juce::Component* parent, PluginDraggableDialogContent* content, int width, int height, float s)
{
    owner = parent;

    setUsingNativeTitleBar (false);
    setTitleBarHeight (0);
    setResizable (false, false);
    setAlwaysOnTop (true);

    setContentOwned (content, true);

    // A new desktop window sits at the screen's top-left corner; a dialog without a parent keeps
    // the centre it starts with, so it starts at the centre of the main display.
    if (parent == nullptr)
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            setCentrePosition (PlatformScreen::workArea (*display).getCentre());

    placeDialogBounds (*this, parent, width, height, s);
    addToDesktop();

    // The owner's window (a host's, in a plug-in) is activated with the dialog: its keys are the
    // dialog's while it is up.
    if (parent != nullptr)
        PlatformScreen::markAsModalDialogOf (*this, *parent);

    auto closedWithoutAnswer = [shared = outcome] (int)
    {
        if (shared->settled)
            return;

        shared->settled = true;

        if (auto deliver = std::move (shared->whenClosed))
            deliver();
    };

    // The window passes the keyboard focus on to its content (also when the window manager
    // activates it later), which presses the default button on Return; Escape reaches the window.
    setWantsKeyboardFocus (false);
    enterModalState (true, juce::ModalCallbackFunction::create (std::move (closedWithoutAnswer)), true);

    if (content->isShowing())
        content->grabKeyboardFocus();
}

void PluginDialogWindow::answer (std::function<void()> deliver)
{
    if (outcome->settled)
        return;

    outcome->settled = true;
    outcome->whenClosed = nullptr;

    exitModalState (0);

    // The window stays until the modal manager deletes it on a later turn; whatever the answer
    // does (even closing the editor, which deletes this window), nothing here is touched after it.
    if (deliver)
        deliver();
}

void PluginDialogWindow::setAnswerWhenClosed (std::function<void()> deliver)
{
    if (! outcome->settled)
        outcome->whenClosed = std::move (deliver);
}

void PluginDialogWindow::closeButtonPressed()
{
    exitModalState (0);
}

void dismissDialogsOwnedBy (juce::Component& parent)
{
    juce::Array<PluginDialogWindow*> owned;

    for (auto* window : openDialogs())
        if (auto* windowOwner = window->getOwner(); windowOwner == &parent || parent.isParentOf (windowOwner))
            owned.add (window);

    for (auto* window : owned)
    {
        if (! openDialogs().contains (window))
            continue;

        window->outcome->settled = true;
        window->outcome->whenClosed = nullptr;

        // Deleted now rather than by the modal manager later: the dialog must not outlive the
        // owner that is closing.
        delete window;
    }
}
