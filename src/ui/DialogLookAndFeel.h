#pragma once

#include "ui/ThemePalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of a dialog's buttons, option checkbox and scroll bars. The dialogs are desktop windows
    of their own, outside the editor and its look-and-feel: their buttons take the colours the
    dialog sets on them (styleDialogButton), the option is a tick box with its text beside it, and
    every text is drawn in the interface face, so Chinese labels get real glyphs.
    Each dialog content owns one. Message thread only.
*/
class DialogLookAndFeel : public juce::LookAndFeel_V4
{
public:
    DialogLookAndFeel();
    ~DialogLookAndFeel() override;

    /** Scroll bar, tick box, option text and text selection colours of the theme. */
    void applyPalette (const ThemePalette& palette);

    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;

    void drawToggleButton (juce::Graphics& g,
                           juce::ToggleButton& button,
                           bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogLookAndFeel)
};
