#pragma once

#include "ui/ThemePalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The themed look of every framework widget in the plug-in window. The editor owns one, installs
    it on itself (children inherit it), switches its colours with the theme and tells it the
    interface scale. Widgets choose a look by carrying a named component style (ComponentStyles.h);
    each drawing routine asks for the styles it knows. Message thread only.
*/
class CuewrightLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** Standard palette, scale 1.0, then applyTheme (0). */
    CuewrightLookAndFeel();
    ~CuewrightLookAndFeel() override;

    /** Takes makeThemePalette (mode) and sets the colour ids the theme owns. */
    void applyTheme (int mode);

    /** Stores max (value, 0.75); the scale of every font drawn here. */
    void setScale (float newScale);

    const ThemePalette& getPalette() const noexcept { return palette; }
    float getScale() const noexcept { return scale; }

    //==============================================================================
    // juce::Button::LookAndFeelMethods
    void drawButtonBackground (juce::Graphics& g,
                               juce::Button& button,
                               const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted,
                               bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g,
                         juce::TextButton& button,
                         bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics& g,
                           juce::ToggleButton& button,
                           bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

    // juce::PopupMenu::LookAndFeelMethods
    void drawPopupMenuItem (juce::Graphics& g,
                            const juce::Rectangle<int>& area,
                            bool isSeparator,
                            bool isActive,
                            bool isHighlighted,
                            bool isTicked,
                            bool hasSubMenu,
                            const juce::String& text,
                            const juce::String& shortcutKeyText,
                            const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;

    // juce::ComboBox::LookAndFeelMethods
    void drawComboBox (juce::Graphics& g,
                       int width,
                       int height,
                       bool isButtonDown,
                       int buttonX,
                       int buttonY,
                       int buttonW,
                       int buttonH,
                       juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

    // juce::Label::LookAndFeelMethods
    void drawLabel (juce::Graphics& g, juce::Label& label) override;

    // juce::TableHeaderComponent::LookAndFeelMethods: the framework's drawing in the interface
    // font, whose Chinese glyphs the framework's default font lacks.
    void drawTableHeaderColumn (juce::Graphics& g,
                                juce::TableHeaderComponent& header,
                                const juce::String& columnName,
                                int columnId,
                                int width,
                                int height,
                                bool isMouseOver,
                                bool isMouseDown,
                                int columnFlags) override;

    // juce::Slider::LookAndFeelMethods
    void drawLinearSlider (juce::Graphics& g,
                           int x,
                           int y,
                           int width,
                           int height,
                           float sliderPos,
                           float minSliderPos,
                           float maxSliderPos,
                           juce::Slider::SliderStyle style,
                           juce::Slider& slider) override;
    juce::Button* createSliderButton (juce::Slider& slider, bool isIncrement) override;
    juce::Label* createSliderTextBox (juce::Slider& slider) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider& slider) override;

    /** The interface face for fonts JUCE looks up by name (its own widgets' default sans-serif,
        restyled interface fonts), so they keep the Chinese glyphs; other families as the framework
        finds them. JUCE asks the default look-and-feel only. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    /** The text box of a "cwSquareIncDec" slider: background, then the text at the largest font
        that fits (from max (10 s, 6) down to max (6 s, 5) in steps of 0.5). */
    void drawIncDecTextBox (juce::Graphics& g, juce::Label& label);

private:
    /** drawLabel for a text holding Chinese: broken between characters, not only at spaces. */
    void drawLabelBrokenBetweenCharacters (juce::Graphics& g, juce::Label& label);
    ThemePalette palette = makeThemePalette (0);
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CuewrightLookAndFeel)
};
