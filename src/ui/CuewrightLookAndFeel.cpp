#include "ui/CuewrightLookAndFeel.h"

#include "ui/ComponentStyles.h"
#include "ui/UiFonts.h"

CuewrightLookAndFeel::CuewrightLookAndFeel()
{
    applyTheme (0);
}

CuewrightLookAndFeel::~CuewrightLookAndFeel() = default;

void CuewrightLookAndFeel::applyTheme (int mode)
{
    palette = makeThemePalette (mode);
    // TODO: set the ComboBox, PopupMenu, Label and Slider colour ids of the theme.
}

void CuewrightLookAndFeel::setScale (float newScale)
{
    scale = juce::jmax (newScale, 0.75f);
}

//==============================================================================
// Buttons: the faces and switches are drawn by the routines of ButtonFaces.h, SwitchFaces.h and
// ButtonGlyphs.h.

void CuewrightLookAndFeel::drawButtonBackground (juce::Graphics& g,
                                                 juce::Button& button,
                                                 const juce::Colour& backgroundColour,
                                                 bool shouldDrawButtonAsHighlighted,
                                                 bool shouldDrawButtonAsDown)
{
    // TODO: the styled faces (primary, tab, language, square, inc/dec, plain).
    juce::LookAndFeel_V4::drawButtonBackground (g, button, backgroundColour, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

juce::Font CuewrightLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    // TODO: 13 s for tabs and plain buttons, 16 s semibold for the primary button, 11 s for
    // settings actions.
    juce::ignoreUnused (button, buttonHeight);
    return makeUiFont (13.0f * scale);
}

void CuewrightLookAndFeel::drawButtonText (juce::Graphics& g,
                                           juce::TextButton& button,
                                           bool shouldDrawButtonAsHighlighted,
                                           bool shouldDrawButtonAsDown)
{
    // TODO: the text rules of each style.
    juce::LookAndFeel_V4::drawButtonText (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

void CuewrightLookAndFeel::drawToggleButton (juce::Graphics& g,
                                             juce::ToggleButton& button,
                                             bool shouldDrawButtonAsHighlighted,
                                             bool shouldDrawButtonAsDown)
{
    // TODO: mute face, checkbox, slide and airport switches, then the text.
    juce::LookAndFeel_V4::drawToggleButton (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

//==============================================================================
void CuewrightLookAndFeel::drawPopupMenuItem (juce::Graphics& g,
                                              const juce::Rectangle<int>& area,
                                              bool isSeparator,
                                              bool isActive,
                                              bool isHighlighted,
                                              bool isTicked,
                                              bool hasSubMenu,
                                              const juce::String& text,
                                              const juce::String& shortcutKeyText,
                                              const juce::Drawable* icon,
                                              const juce::Colour* textColour)
{
    // TODO: separator rule, highlight, tick, text and shortcut in the theme.
    juce::LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text, shortcutKeyText, icon, textColour);
}

juce::Font CuewrightLookAndFeel::getPopupMenuFont()
{
    return makeUiFont (13.0f * scale);
}

//==============================================================================
void CuewrightLookAndFeel::drawComboBox (juce::Graphics& g,
                                         int width,
                                         int height,
                                         bool isButtonDown,
                                         int buttonX,
                                         int buttonY,
                                         int buttonW,
                                         int buttonH,
                                         juce::ComboBox& box)
{
    // TODO: recessed body (Standard) or button face (Tactical), then the arrow.
    juce::LookAndFeel_V4::drawComboBox (g, width, height, isButtonDown, buttonX, buttonY, buttonW, buttonH, box);
}

juce::Font CuewrightLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // TODO: the reading-mode selector's clamped height and the themed default.
    juce::ignoreUnused (box);
    return makeUiFont (13.0f * scale);
}

void CuewrightLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // TODO: themed bounds, justification, colour and font of the box's label.
    juce::LookAndFeel_V4::positionComboBoxText (box, label);
}

//==============================================================================
void CuewrightLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // TODO: "cwTransparentLabel", "cwPlainLabel" and the inc/dec text box.
    juce::LookAndFeel_V4::drawLabel (g, label);
}

void CuewrightLookAndFeel::drawIncDecTextBox (juce::Graphics& g, juce::Label& label)
{
    // TODO: background and the fitted text.
    juce::ignoreUnused (g, label);
}

//==============================================================================
void CuewrightLookAndFeel::drawLinearSlider (juce::Graphics& g,
                                             int x,
                                             int y,
                                             int width,
                                             int height,
                                             float sliderPos,
                                             float minSliderPos,
                                             float maxSliderPos,
                                             juce::Slider::SliderStyle style,
                                             juce::Slider& slider)
{
    // TODO: nothing for a "cwSquareIncDec" slider.
    juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

juce::Button* CuewrightLookAndFeel::createSliderButton (juce::Slider& slider, bool isIncrement)
{
    // TODO: "+"/"-" text buttons without connected edges for "cwSquareIncDec".
    return juce::LookAndFeel_V4::createSliderButton (slider, isIncrement);
}

juce::Label* CuewrightLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // TODO: minimum horizontal scale 0.45 for "cwSquareIncDec".
    return juce::LookAndFeel_V4::createSliderTextBox (slider);
}

juce::Slider::SliderLayout CuewrightLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    // TODO: text box at the left, buttons on the rest, for "cwSquareIncDec".
    return juce::LookAndFeel_V4::getSliderLayout (slider);
}
