#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The named component styles: boolean properties (prefix "cw") that an owner sets on a framework
    widget and that CuewrightLookAndFeel reads in each drawing routine. Each name is declared once
    here, so a misspelt style fails to compile instead of silently drawing the default look.
*/
namespace ComponentStyles
{
inline const juce::Identifier tabButton{ "cwTabButton" };                         ///< TextButton: page tab
inline const juce::Identifier primaryButton{ "cwPrimaryButton" };                 ///< TextButton: the generate button
inline const juce::Identifier squareButton{ "cwSquareButton" };                   ///< TextButton: recessed body, trash glyph without text
inline const juce::Identifier uiLanguageButton{ "cwUiLanguageButton" };           ///< TextButton: plain face plus the language glyph
inline const juce::Identifier settingsActionButton{ "cwSettingsActionButton" };   ///< TextButton: smaller font
inline const juce::Identifier muteButton{ "cwMuteButton" };                       ///< ToggleButton: loudspeaker glyph
inline const juce::Identifier checkboxToggle{ "cwCheckboxToggle" };               ///< ToggleButton: checkbox, no text
inline const juce::Identifier horizontalSwitch{ "cwHorizontalSwitch" };           ///< ToggleButton: lying slide switch
inline const juce::Identifier verticalSwitch{ "cwVerticalSwitch" };               ///< ToggleButton: airport switch
inline const juce::Identifier verticalAirportSwitch{ "cwVerticalAirportSwitch" }; ///< with verticalSwitch: upright slide switch
inline const juce::Identifier readingModeSelector{ "cwReadingModeSelector" };     ///< ComboBox: the reading-mode selector
inline const juce::Identifier squareIncDec{ "cwSquareIncDec" };                   ///< Slider: square "+" and "-" buttons
inline const juce::Identifier plainLabel{ "cwPlainLabel" };                       ///< Label: text only
inline const juce::Identifier transparentLabel{ "cwTransparentLabel" };           ///< Label: not drawn at all
} // namespace ComponentStyles

/** True when the component's property of that name converts to true; absent or false is false. */
bool hasComponentStyle (const juce::Component& component, const juce::Identifier& style);

/** Sets the style property to the given value (true carries the style). */
void setComponentStyle (juce::Component& component, const juce::Identifier& style, bool carried = true);

/** The parent slider when the component's parent is a slider carrying "cwSquareIncDec" (its
    "+"/"-" buttons and its text box); otherwise nullptr. */
juce::Slider* incDecSliderOf (const juce::Component& component);
