#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps a window's keyboard focus with the control the user gave it to, when the window takes it
    back for a while or the control cannot hold it for a while: an overlay covering the controls
    (generating, a busy request) has the window take the focus, and a control that becomes
    disabled (Clear once the session is cleared) loses it to the window. The focus returns to the
    control once nothing covers it and it can hold the focus again; meanwhile Tab and Shift+Tab go
    on from the control's place rather than from the window's first or last control.
    Message thread only. */
class KeyboardFocusKeeper : private juce::FocusChangeListener
{
public:
    explicit KeyboardFocusKeeper (juce::Component& windowToKeep);
    ~KeyboardFocusKeeper() override;

    /** The window takes the focus from the control that has it (if one inside it does), to give it
        back in giveFocusBackIfDue. */
    void takeFocusForAWhile();

    /** The user pressed the focused control with a key: it is the control to keep, should pressing
        it disable it or cover it. (The desktop reports focus changes later, and only the last of
        several.) */
    void noteFocusedControlPressed();

    /** Gives the focus back to the kept control when the window still holds it and the control can
        have it again. For when nothing covers the controls. */
    void giveFocusBackIfDue();

    /** Tab or Shift+Tab while the window holds the focus for a kept control that cannot have it:
        moves it to the next or previous control from the kept control's place. False for other
        keys or when no control is kept. */
    bool moveFocusOnFromKeptControl (const juce::KeyPress& key);

    /** The control kept, while one is (for tests). */
    juce::Component* getKeptControl() const { return waiting ? kept.getComponent() : nullptr; }

private:
    void globalFocusChanged (juce::Component* focusedComponent) override;

    /** A control that cannot hold the focus (disabled or hidden) lost it that way to the window. */
    static bool lostByDisabling (const juce::Component& control);

    juce::Component& window;
    juce::Component::SafePointer<juce::Component> kept; ///< the control inside the window that last had the focus
    bool waiting = false;                               ///< the window holds the focus for `kept`

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardFocusKeeper)
};
