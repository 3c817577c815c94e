#pragma once

#include "ui/ThemePalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Shows where the keyboard focus of a window is: a ring in the theme's colours around the control
    that has the focus, painted by the window's host component (the editor, a dialog's content) over
    its children from its paintOverChildren.

    The ring follows the focus on its own (it listens to the desktop's focus changes) and repaints
    only the areas it leaves and enters; the host calls update() when something else may have moved
    the control (a layout, a scrolled page). With takesFocusFromAncestors, a focus that lands on a
    component holding the host (the standalone application's window when it is activated) is
    passed on to the host, so that the keys reach the window's own controls.
    Message thread only.
*/
class KeyboardFocusRing : private juce::FocusChangeListener
{
public:
    explicit KeyboardFocusRing (juce::Component& hostToDrawOn);
    ~KeyboardFocusRing() override;

    /** The control the ring surrounds: the focused component when it lies inside the host and is
        showing (for the editor of a text box, the text box); nullptr otherwise. */
    juce::Component* getTarget() const;

    /** The area the ring covers in the host's coordinates; empty without a target. */
    juce::Rectangle<int> getRingArea() const;

    /** Recomputes the ring and repaints the host where it changed; nothing when it did not. */
    void update();

    /** The interface scale of the host (ring thickness and gap); stored, takes effect on update(). */
    void setScale (float newScale);

    void setTakesFocusFromAncestors (bool shouldTake) noexcept { takesFocusFromAncestors = shouldTake; }

    /** Draws the ring (nothing without a target); for the host's paintOverChildren. */
    void paint (juce::Graphics& g, const ThemePalette& palette) const;

private:
    void globalFocusChanged (juce::Component* focusedComponent) override;

    juce::Component& host;
    juce::Rectangle<int> shownArea; ///< the area painted since the last update
    float scale = 1.0f;
    bool takesFocusFromAncestors = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardFocusRing)
};

/** The area a focus ring around the control takes: the control's bounds grown by the ring's gap and
    thickness at the scale. */
juce::Rectangle<int> keyboardFocusRingArea (juce::Rectangle<int> controlBounds, float scale);

/** The ring itself: a rounded outline in the theme's second accent (cyan in Standard, amber in
    Tactical) a few pixels outside the control, lined on both sides by a thin dark rim so that it
    stands out on light faces as well as on the dark body. */
void drawKeyboardFocusRing (juce::Graphics& g, juce::Rectangle<int> controlBounds, const ThemePalette& palette, float scale);
