// The look-and-feel's colours, fonts and text drawing: what each theme sets, which font each
// style gets, the colour each style's text is drawn in, labels, popup menu items and the
// increment/decrement slider.

#include "ui/CuewrightLookAndFeel.h"

#include "LookTestSupport.h"
#include "harness/TemporaryUserFolders.h"
#include "support/UiLanguage.h"
#include "ui/ComponentStyles.h"
#include "ui/UiFonts.h"

#include <gtest/gtest.h>

using namespace LookTestSupport;

namespace
{
// The folders are declared first, so they exist before the look-and-feel is built and after it is
// destroyed. The two palettes are built apart from the look-and-feel, so the expected colours do
// not depend on whichever theme it currently has.
struct LookAndFeelTest : ::testing::Test
{
    TemporaryUserFolders folders;
    CuewrightLookAndFeel lookAndFeel;

    const ThemePalette standard = makeThemePalette (0);
    const ThemePalette tactical = makeThemePalette (1);
};

// Wraps a component that has the given styles set in order, is sized, and stays attached to the
// look-and-feel for as long as the wrapper lives.
template <typename ComponentType>
struct Styled
{
    Styled (CuewrightLookAndFeel& lookAndFeel, std::initializer_list<juce::Identifier> styles, int width, int height)
    {
        for (const auto& style : styles)
            setComponentStyle (component, style);

        component.setSize (width, height);
        component.setLookAndFeel (&lookAndFeel);
    }

    // Detaches the component before the member is destroyed, so it holds no reference to the
    // look-and-feel afterwards.
    ~Styled() { component.setLookAndFeel (nullptr); }

    ComponentType component;
};

// Compares typeface objects, so a test checks that two fonts resolve to the same face, not merely
// to the same name or height.
juce::Typeface::Ptr typefaceOf (const juce::Font& font) { return font.getTypefacePtr(); }
} // namespace

//==============================================================================
TEST_F (LookAndFeelTest, EachThemeSetsTheColourIdsOfComboBoxesPopupMenusLabelsAndSliders)
{
    struct Case
    {
        int colourId;
        const char* name;
        juce::uint32 standardValue, tacticalValue;
    };

    const Case cases[] = {
        { juce::ComboBox::backgroundColourId, "combo background", 0xff121c2a, 0xff1a2218 },
        { juce::ComboBox::textColourId, "combo text", 0xff4dd0e1, 0xff6bff6b },
        { juce::ComboBox::outlineColourId, "combo outline", 0x00000000, 0x00000000 },
        { juce::PopupMenu::backgroundColourId, "menu background", 0xff0f2035, 0xff222a1e },
        { juce::PopupMenu::textColourId, "menu text", 0xffffffff, 0xffe8ece8 },
        { juce::PopupMenu::highlightedBackgroundColourId, "menu highlight", 0xff1e3048, 0xff2e3828 },
        { juce::PopupMenu::highlightedTextColourId, "menu highlighted text", 0xffffffff, 0xffe8ece8 },
        { juce::Label::textColourId, "label text", 0xffffffff, 0xffe8ece8 },
        { juce::Slider::textBoxTextColourId, "slider text", 0xffffffff, 0xffe8ece8 },
        { juce::Slider::textBoxBackgroundColourId, "slider text box", 0xff121c2a, 0xff1a2218 },
        { juce::Slider::textBoxOutlineColourId, "slider outline", 0x00000000, 0x00000000 },
    };

    // Tactical first, then back to Standard: every id follows the switch both ways.
    for (const auto mode : { 1, 0 })
    {
        lookAndFeel.applyTheme (mode);

        for (const auto& c : cases)
            EXPECT_EQ (lookAndFeel.findColour (c.colourId).getARGB(), mode == 1 ? c.tacticalValue : c.standardValue)
                << c.name << " in mode " << mode;
    }

    // Ids the theme does not own keep the framework's values.
    const juce::LookAndFeel_V4 framework;
    // A default LookAndFeel_V4 supplies the reference value, so the test holds for whatever that
    // framework's button colour is.
    EXPECT_EQ (lookAndFeel.findColour (juce::TextButton::buttonColourId), framework.findColour (juce::TextButton::buttonColourId));
}

TEST_F (LookAndFeelTest, AModeOtherThanTacticalGivesTheStandardTheme)
{
    // 7 is neither 0 nor 1; the palette is still Standard, and the combo text takes the Standard
    // value from the table above.
    lookAndFeel.applyTheme (7);
    EXPECT_FALSE (lookAndFeel.getPalette().isTactical());
    EXPECT_EQ (lookAndFeel.findColour (juce::ComboBox::textColourId).getARGB(), 0xff4dd0e1u);
}

TEST_F (LookAndFeelTest, TheScaleNeverFallsBelowThreeQuarters)
{
    // The scale is clamped from below: 0.5 is stored as 0.75, and the popup menu font, 13 pixels
    // at scale 1, becomes 13 x 0.75 = 9.75.
    lookAndFeel.setScale (0.5f);
    EXPECT_FLOAT_EQ (lookAndFeel.getScale(), 0.75f);
    EXPECT_FLOAT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 13.0f * 0.75f);

    // There is no clamp at 1.4: the menu font is 13 x 1.4 = 18.2.
    lookAndFeel.setScale (1.4f);
    EXPECT_FLOAT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 13.0f * 1.4f);
}

//==============================================================================
TEST_F (LookAndFeelTest, TextButtonFontsFollowTheFirstStyleInTabPrimaryActionOrder)
{
    struct Case
    {
        const char* name;
        std::initializer_list<juce::Identifier> styles;
        float height;
        UiFontStyle weight;
        float kerning;
    };

    using namespace ComponentStyles;
    // Where several styles are set, the font follows the first of tab, primary and settings
    // action. Tab with primary gets the 13-pixel tab font; primary with settings action gets the
    // 16-pixel semibold primary font. Square and unstyled buttons share the 13-pixel regular font.
    const Case cases[] = {
        { "tab", { tabButton }, 13.0f, UiFontStyle::regular, 0.0f },
        { "primary", { primaryButton }, 16.0f, UiFontStyle::semibold, 0.1f },
        { "tab and primary", { tabButton, primaryButton }, 13.0f, UiFontStyle::regular, 0.0f },
        { "settings action", { settingsActionButton }, 11.0f, UiFontStyle::regular, 0.0f },
        { "primary and settings action", { primaryButton, settingsActionButton }, 16.0f, UiFontStyle::semibold, 0.1f },
        { "square", { squareButton }, 13.0f, UiFontStyle::regular, 0.0f },
        { "no style", {}, 13.0f, UiFontStyle::regular, 0.0f },
    };

    // Each height is multiplied by the scale, 16 x 1.5 = 24 for primary, while the kerning factor
    // stays the same at both scales.
    for (const auto s : { 1.0f, 1.5f })
    {
        lookAndFeel.setScale (s);

        for (const auto& c : cases)
        {
            Styled<juce::TextButton> button (lookAndFeel, c.styles, 120, 30);
            // 30 is the button height passed to the look-and-feel; the expected heights here do
            // not change with it.
            const auto font = lookAndFeel.getTextButtonFont (button.component, 30);
            const juce::Font expected (makeUiFont (c.height * s, c.weight));

            EXPECT_FLOAT_EQ (font.getHeight(), c.height * s) << c.name << " at " << s;
            EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), c.kerning) << c.name;
            EXPECT_EQ (typefaceOf (font), typefaceOf (expected)) << c.name << ": not the interface face of its weight";
        }
    }
}

TEST_F (LookAndFeelTest, ComboBoxFontsClampTheReadingModeSelectorAndDifferByThemeOtherwise)
{
    struct Case
    {
        bool selector;
        int mode;
        int boxHeight;
        float scale;
        float expected;
    };

    const Case cases[] = {
        { true, 0, 30, 1.0f, 12.0f },  // 0.52 x 30 = 15.6, clamped to 12
        { true, 0, 10, 1.0f, 10.0f },  // 5.2 raised to 10
        { true, 1, 20, 1.0f, 10.4f },  // inside the range: as it is, in both themes
        { true, 0, 0, 1.0f, 10.0f },   // a box of no height counts as 1 high
        { true, 0, 30, 1.5f, 15.6f },  // 10 s = 15 and 12 s = 18 around 15.6
        { false, 1, 20, 1.0f, 13.0f }, // Tactical: min (17, 13)
        { false, 0, 20, 1.0f, 10.4f }, // Standard: max (10, 10.4)
        { false, 1, 10, 1.0f, 8.5f },  // Tactical: 0.85 x 10
        { false, 0, 10, 1.0f, 10.0f }, // Standard: at least 10 s
        { false, 0, 40, 1.0f, 20.8f }, // Standard: no upper bound
    };

    // Theme and scale are set before the box is built, so its font is worked out under both.
    for (const auto& c : cases)
    {
        lookAndFeel.applyTheme (c.mode);
        lookAndFeel.setScale (c.scale);
        Styled<juce::ComboBox> box (lookAndFeel, {}, 120, c.boxHeight);
        // The plain cases pass false, so they are expected to size like a box without the selector
        // style.
        setComponentStyle (box.component, ComponentStyles::readingModeSelector, c.selector);

        // A tolerance of 1e-4 absorbs float rounding in products such as 0.52 x 30.
        EXPECT_NEAR (lookAndFeel.getComboBoxFont (box.component).getHeight(), c.expected, 1.0e-4f)
            << (c.selector ? "selector" : "plain") << " mode " << c.mode << " height " << c.boxHeight << " scale " << c.scale;
    }
}

TEST_F (LookAndFeelTest, AComboBoxTextIsPlacedColouredAndSizedByTheTheme)
{
    struct Case
    {
        int mode;
        bool enabled;
        juce::Rectangle<int> bounds;
        juce::Justification justification;
        juce::uint32 colour;
    };

    // In a 140-wide box the Standard text is centred in the 116 pixels left of the arrow (140 -
    // 24). Tactical keeps that right edge but starts at 12 and aligns left (12 + 104 = 116).
    // Disabled text keeps the colour with alpha 0x73.
    const Case cases[] = {
        { 0, true, { 0, 0, 116, 28 }, juce::Justification::centred, 0xff4dd0e1 },
        { 0, false, { 0, 0, 116, 28 }, juce::Justification::centred, 0x734dd0e1 },
        { 1, true, { 12, 0, 104, 28 }, juce::Justification::centredLeft, 0xff6bff6b },
        { 1, false, { 12, 0, 104, 28 }, juce::Justification::centredLeft, 0x736bff6b },
    };

    for (const auto& c : cases)
    {
        lookAndFeel.applyTheme (c.mode);
        Styled<juce::ComboBox> box (lookAndFeel, { ComponentStyles::readingModeSelector }, 140, 28);
        box.component.setEnabled (c.enabled);
        juce::Label label;
        lookAndFeel.positionComboBoxText (box.component, label);

        EXPECT_EQ (label.getBounds(), c.bounds) << "mode " << c.mode;
        EXPECT_EQ (label.getJustificationType(), c.justification) << "mode " << c.mode;
        EXPECT_EQ (label.findColour (juce::Label::textColourId).getARGB(), c.colour) << "mode " << c.mode << " enabled " << c.enabled;
        // The selector style clamps 0.52 x 28 = 14.56 to 12, in both themes and in both enabled
        // states.
        EXPECT_FLOAT_EQ (label.getFont().getHeight(), 12.0f);
    }
}

TEST_F (LookAndFeelTest, AComboBoxTextTakesTheTextColourTheBoxsOwnerSetAsItIs)
{
    // The owner's colour already carries alpha 0x73 and is expected unchanged in both states, so
    // disabling the box does not fade it a second time.
    for (const auto enabled : { true, false })
    {
        Styled<juce::ComboBox> box (lookAndFeel, { ComponentStyles::readingModeSelector }, 140, 28);
        box.component.setColour (juce::ComboBox::textColourId, juce::Colour (0x736bff6b));
        box.component.setEnabled (enabled);
        juce::Label label;
        lookAndFeel.positionComboBoxText (box.component, label);
        EXPECT_EQ (label.findColour (juce::Label::textColourId).getARGB(), 0x736bff6bu) << enabled;
    }
}

TEST_F (LookAndFeelTest, AComboBoxTooNarrowForItsArrowGetsAnEmptyTextArea)
{
    for (const auto mode : { 0, 1 })
    {
        lookAndFeel.applyTheme (mode);
        // In a 20-wide box the arrow needs more than the whole width, and the text area is given
        // width 0 rather than a negative one.
        Styled<juce::ComboBox> box (lookAndFeel, {}, 20, 24);
        juce::Label label;
        lookAndFeel.positionComboBoxText (box.component, label);
        EXPECT_EQ (label.getWidth(), 0) << "mode " << mode;
    }
}

//==============================================================================
namespace
{
/** The text of a button drawn by the look-and-feel alone (no face), and its strongest pixel. */
juce::Colour textColourOf (CuewrightLookAndFeel& lookAndFeel, juce::TextButton& button, bool highlighted = false, bool down = false)
{
    // Paints only the button's text, with no face beneath it, and returns the most opaque pixel,
    // which on a thick stem is the text colour itself.
    const auto image = paintInto (button.getWidth(), button.getHeight(), [&] (juce::Graphics& g)
                                  { lookAndFeel.drawButtonText (g, button, highlighted, down); });
    return mostOpaquePixel (image);
}
} // namespace

TEST_F (LookAndFeelTest, ButtonTextIsDrawnInTheColourOfItsStyleThemeAndState)
{
    using namespace ComponentStyles;

    struct Case
    {
        const char* name;
        int mode;
        std::initializer_list<juce::Identifier> styles;
        bool enabled, toggled, highlighted;
        juce::Colour expected;
    };

    // Disabled text keeps its colour at alpha 0x73, or 0x85 for primary buttons. Hovering
    // brightens only primary text, by 0.12 in Tactical and 0.08 in Standard, and not while
    // disabled. Tab text is accent when on; when off it is secondary in Standard and muted in
    // Tactical. Primary text is accent in Tactical but secondary in Standard.
    const Case cases[] = {
        { "tab on, disabled, Standard", 0, { tabButton }, false, true, false, standard.accent.withAlpha ((juce::uint8) 0x73) },
        { "tab on, disabled, Tactical", 1, { tabButton }, false, true, false, tactical.accent.withAlpha ((juce::uint8) 0x73) },
        { "tab off, Standard", 0, { tabButton }, true, false, false, standard.textSecondary },
        { "tab off, Tactical", 1, { tabButton }, true, false, false, tactical.textMuted },
        { "tab off, disabled, Tactical", 1, { tabButton }, false, false, false, tactical.textMuted.withAlpha ((juce::uint8) 0x73) },
        { "primary, Tactical", 1, { primaryButton }, true, false, false, tactical.accent },
        { "primary, disabled, Tactical", 1, { primaryButton }, false, false, false, tactical.accent.withAlpha ((juce::uint8) 0x85) },
        { "primary, hovered, Tactical", 1, { primaryButton }, true, false, true, tactical.accent.brighter (0.12f) },
        { "primary, Standard", 0, { primaryButton }, true, false, false, standard.textSecondary },
        { "primary, disabled, Standard", 0, { primaryButton }, false, false, false, standard.textSecondary.withAlpha ((juce::uint8) 0x85) },
        { "primary, hovered, Standard", 0, { primaryButton }, true, false, true, standard.textSecondary.brighter (0.08f) },
        { "primary, disabled and hovered", 0, { primaryButton }, false, false, true, standard.textSecondary.withAlpha ((juce::uint8) 0x85) },
        { "tab and primary: the primary rule", 1, { tabButton, primaryButton }, true, true, false, tactical.accent },
        { "settings action", 0, { settingsActionButton }, true, false, false, standard.textSecondary },
        { "settings action, disabled", 1, { settingsActionButton }, false, false, false, tactical.textMuted.withAlpha ((juce::uint8) 0x73) },
        { "square with text", 1, { squareButton }, true, false, false, tactical.textSecondary },
        { "no style, disabled", 0, {}, false, false, false, standard.textMuted.withAlpha ((juce::uint8) 0x73) },
        { "no style, hovered", 0, {}, true, false, true, standard.textSecondary },
    };

    // Large text, so the strongest pixel of a stem is fully covered.
    lookAndFeel.setScale (3.0f);

    for (const auto& c : cases)
    {
        lookAndFeel.applyTheme (c.mode);
        // 400 x 80 leaves room for "HHHH" at three times the normal size, so the text is neither
        // narrowed nor cut.
        Styled<juce::TextButton> button (lookAndFeel, c.styles, 400, 80);
        button.component.setButtonText ("HHHH");
        button.component.setToggleState (c.toggled, juce::dontSendNotification);
        button.component.setEnabled (c.enabled);

        const auto colour = textColourOf (lookAndFeel, button.component, c.highlighted);
        // closeTo with a tolerance of 3 absorbs rounding; the message prints both colours in hex.
        EXPECT_TRUE (closeTo (colour, c.expected, 3)) << c.name << ": " << hex (colour) << " instead of " << hex (c.expected);
    }
}

TEST_F (LookAndFeelTest, TheLanguageButtonsOwnTextIsNeverDrawn)
{
    // Even highlighted and down, the language button's own text is expected to leave no ink.
    Styled<juce::TextButton> button (lookAndFeel, { ComponentStyles::uiLanguageButton }, 60, 30);
    button.component.setButtonText ("EN");
    const auto image = paintInto (60, 30, [&] (juce::Graphics& g)
                                  { lookAndFeel.drawButtonText (g, button.component, true, true); });
    EXPECT_FALSE (hasInk (image));
}

TEST_F (LookAndFeelTest, IncDecButtonTextIsSecondaryBrightenedWhenHoveredAndMutedWhenDisabled)
{
    lookAndFeel.setScale (3.0f); // a 30-pixel font on a 60-pixel button

    for (const auto mode : { 0, 1 })
    {
        lookAndFeel.applyTheme (mode);
        const auto& palette = lookAndFeel.getPalette();
        // The slider carries the square inc/dec style. The "+" button carries none and is only
        // added to the slider as a child, so its colours can come only from that parent.
        Styled<juce::Slider> slider (lookAndFeel, { ComponentStyles::squareIncDec }, 120, 26);
        slider.component.setSliderStyle (juce::Slider::IncDecButtons);

        juce::TextButton plus ("+");
        plus.setSize (80, 60);
        slider.component.addAndMakeVisible (plus);
        // "HH" replaces "+" so the text has vertical stems for mostOpaquePixel to read.
        plus.setButtonText ("HH");

        EXPECT_TRUE (closeTo (textColourOf (lookAndFeel, plus), palette.textSecondary, 3)) << mode;
        // Hovering brightens the secondary text by 0.12.
        EXPECT_TRUE (closeTo (textColourOf (lookAndFeel, plus, true), palette.textSecondary.brighter (0.12f), 3)) << mode;

        plus.setEnabled (false);
        // Disabled and hovered, the text is muted, with no brightening.
        EXPECT_TRUE (closeTo (textColourOf (lookAndFeel, plus, true), palette.textMuted, 3)) << mode;
        slider.component.removeChildComponent (&plus);
    }
}

TEST_F (LookAndFeelTest, APressedPrimaryButtonsTextSinksWithItsFaceButNotWhenDisabled)
{
    Styled<juce::TextButton> button (lookAndFeel, { ComponentStyles::primaryButton }, 300, 124); // u = 2: sinks round (1.5) = 2
    button.component.setButtonText ("HHHH");

    // The top row of the text's ink at threshold 100, painted with the button up or down.
    const auto textTop = [&] (bool down)
    {
        return inkBounds (paintInto (300, 124, [&] (juce::Graphics& g)
                                     { lookAndFeel.drawButtonText (g, button.component, false, down); }),
                          100)
            .getY();
    };

    // Pressed text sits exactly 2 pixels lower.
    EXPECT_EQ (textTop (true), textTop (false) + 2);

    button.component.setEnabled (false);
    // While disabled, a press does not move the text.
    EXPECT_EQ (textTop (true), textTop (false));
}

//==============================================================================
TEST_F (LookAndFeelTest, ALabelThatIsBothTransparentAndPlainIsNotDrawn)
{
    // Both the transparent and the plain label styles are set. The red background would show if
    // anything were drawn, and nothing is expected, text included.
    Styled<juce::Label> label (lookAndFeel, { ComponentStyles::transparentLabel, ComponentStyles::plainLabel }, 100, 24);
    label.component.setText ("Bar 12", juce::dontSendNotification);
    label.component.setColour (juce::Label::backgroundColourId, juce::Colours::red);

    EXPECT_FALSE (hasInk (paintInto (100, 24, [&] (juce::Graphics& g)
                                     { lookAndFeel.drawLabel (g, label.component); })));
}

TEST_F (LookAndFeelTest, APlainLabelDrawsOnlyItsTextInItsOwnColourFontAndJustification)
{
    // Red background and outline are set so that either would become the strongest pixel, or widen
    // the ink, if the plain style drew it.
    Styled<juce::Label> label (lookAndFeel, { ComponentStyles::plainLabel }, 200, 40);
    label.component.setText ("HHHH", juce::dontSendNotification);
    label.component.setColour (juce::Label::backgroundColourId, juce::Colours::red);
    label.component.setColour (juce::Label::outlineColourId, juce::Colours::red);
    label.component.setColour (juce::Label::textColourId, juce::Colour (0xff20c0ff));
    label.component.setFont (juce::Font (makeUiFont (30.0f)));
    label.component.setJustificationType (juce::Justification::centredRight);

    const auto image = paintInto (200, 40, [&] (juce::Graphics& g)
                                  { lookAndFeel.drawLabel (g, label.component); });
    const auto ink = inkBounds (image);

    EXPECT_TRUE (closeTo (mostOpaquePixel (image), juce::Colour (0xff20c0ff), 3)) << "no background, no outline, own colour";
    // A right-justified label inks to within 4 pixels of its 200-pixel right edge.
    EXPECT_GE (ink.getRight(), 196) << "right-justified";
    EXPECT_GT (ink.getHeight(), 18) << "drawn in its own 30-pixel font";

    // Without its own colour it takes the theme's label colour.
    label.component.removeColour (juce::Label::textColourId);
    // With its own colour removed, the label takes the theme's text colour, here Tactical after
    // the switch.
    lookAndFeel.applyTheme (1);
    EXPECT_TRUE (closeTo (mostOpaquePixel (paintInto (200, 40, [&] (juce::Graphics& g)
                                                      { lookAndFeel.drawLabel (g, label.component); })),
                          tactical.text,
                          3));
}

TEST_F (LookAndFeelTest, AnUnstyledLabelKeepsTheFrameworksDrawing)
{
    Styled<juce::Label> label (lookAndFeel, {}, 100, 24);
    label.component.setText ("Bar", juce::dontSendNotification);
    // An unstyled label keeps the framework's painting, which fills the red background, so pixel
    // (1, 1) is pure red.
    label.component.setColour (juce::Label::backgroundColourId, juce::Colours::red);

    const auto image = paintInto (100, 24, [&] (juce::Graphics& g)
                                  { lookAndFeel.drawLabel (g, label.component); });
    EXPECT_EQ (image.getPixelAt (1, 1).getARGB(), juce::Colours::red.getARGB());
}

//==============================================================================
namespace
{
/** A square inc/dec slider as the editor makes it, its text box found among its children. */
struct IncDecSlider
{
    // Sizing comes after the look-and-feel is attached, so the layout done at setSize goes through
    // it. The text box sits on the left, is not read-only and is 20 high; the range runs from 1 to
    // 99999 in whole steps.
    explicit IncDecSlider (CuewrightLookAndFeel& lookAndFeel, int textBoxWidth = 44, int width = 120, int height = 26)
    {
        setComponentStyle (slider, ComponentStyles::squareIncDec);
        slider.setSliderStyle (juce::Slider::IncDecButtons);
        slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, textBoxWidth, 20);
        slider.setRange (1.0, 99999.0, 1.0);
        slider.setLookAndFeel (&lookAndFeel);
        slider.setSize (width, height);
    }

    ~IncDecSlider() { slider.setLookAndFeel (nullptr); }

    // The first Label among the slider's children, or nullptr if there is none.
    juce::Label* textBox() const
    {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;

        return nullptr;
    }

    // The first TextButton child whose text equals the given text, or nullptr; the inc/dec buttons
    // are told apart by their "+" and "-" texts.
    juce::TextButton* button (const juce::String& text) const
    {
        for (auto* child : slider.getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == text)
                return b;

        return nullptr;
    }

    juce::Slider slider;
};

/** Where text drawn in the font on the background shows: tells font heights and widths apart. */
juce::Rectangle<int> referenceText (const juce::Font& font, const juce::String& text, juce::Colour background)
{
    // Paints white text centred in a 400 x 40 image filled with the background and returns the
    // bounds of every pixel that differs from it. On a filled background this measures coverage
    // without relying on alpha, and 400 pixels leave the text room at full width.
    return boundsOfPixelsUnlike (paintInto (
                                     400, 40, [&] (juce::Graphics& g)
                                     {
                                         g.setColour (juce::Colours::white);
                                         g.setFont (font);
                                         g.drawText (text, 0, 0, 400, 40, juce::Justification::centred, false); },
                                     background),
                                 background);
}
} // namespace

TEST_F (LookAndFeelTest, ASquareIncDecSliderHasPlusAndMinusButtonsRightOfASqueezableTextBox)
{
    IncDecSlider s (lookAndFeel);

    auto* textBox = s.textBox();
    auto* plus = s.button ("+");
    auto* minus = s.button ("-");
    ASSERT_NE (textBox, nullptr);
    ASSERT_NE (plus, nullptr);
    ASSERT_NE (minus, nullptr);

    // 0.45 lets the text box squash text horizontally to 45% before it gives up on fitting.
    EXPECT_FLOAT_EQ (textBox->getMinimumHorizontalScale(), 0.45f);
    // The 20-high box is centred in the 26-high slider: (26 - 20) / 2 = 3.
    EXPECT_EQ (textBox->getBounds(), juce::Rectangle<int> (0, 3, 44, 20));
    // Minus starts at or right of the text box's right edge, 44, and plus lies further right.
    EXPECT_GE (minus->getX(), 44);
    EXPECT_GT (plus->getX(), minus->getX());
}

TEST_F (LookAndFeelTest, IncDecSliderLayoutPutsTheTextBoxLeftAndGivesTheButtonsTheRest)
{
    struct Case
    {
        int textBoxWidth, textBoxHeight, width, height;
        juce::Rectangle<int> textBox, buttons;
    };

    // The text box top is (slider height - box height) / 2. A height of 8 is raised to 12, giving
    // (26 - 12) / 2 = 7. A 200-wide box is cut to the slider's 120, at (25 - 20) / 2 = 2 in whole
    // pixels. A 30-high box sits at (26 - 30) / 2 = -2. The buttons start at the text box's right
    // edge and run to the slider's.
    const Case cases[] = {
        { 44, 20, 120, 26, { 0, 3, 44, 20 }, { 44, 0, 76, 26 } },
        { 44, 8, 120, 26, { 0, 7, 44, 12 }, { 44, 0, 76, 26 } },    // at least 12 high
        { 200, 20, 120, 25, { 0, 2, 120, 20 }, { 120, 0, 0, 25 } }, // wider than the slider: buttons get nothing
        { 44, 30, 120, 26, { 0, -2, 44, 30 }, { 44, 0, 76, 26 } },  // taller than the slider: centred, overhanging
    };

    for (const auto& c : cases)
    {
        IncDecSlider s (lookAndFeel, c.textBoxWidth, c.width, c.height);
        // The helper sets a 20-high box; this sets the case's height before the layout is read.
        s.slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, c.textBoxWidth, c.textBoxHeight);
        const auto layout = lookAndFeel.getSliderLayout (s.slider);
        EXPECT_EQ (layout.textBoxBounds, c.textBox) << c.textBoxWidth << " x " << c.textBoxHeight;
        EXPECT_EQ (layout.sliderBounds, c.buttons) << c.textBoxWidth << " x " << c.textBoxHeight;
    }
}

TEST_F (LookAndFeelTest, AnIncDecTextBoxUsesTheLargestFontThatFitsAndTheSmallestWhenNoneDoes)
{
    // An 80-wide text box, so "88" has room at the largest font.
    IncDecSlider s (lookAndFeel, 80);
    auto* textBox = s.textBox();
    ASSERT_NE (textBox, nullptr);

    const auto background = lookAndFeel.findColour (juce::Slider::textBoxBackgroundColourId);
    // Resizes the text box, sets its text, paints it and returns the bounds of the pixels unlike
    // the background. The corner pixel must be the background, so the whole box is filled behind
    // the text.
    const auto drawn = [&] (const juce::String& text, int width)
    {
        textBox->setSize (width, 20);
        textBox->setText (text, juce::dontSendNotification);
        const auto image = paintInto (width, 20, [&] (juce::Graphics& g)
                                      { lookAndFeel.drawLabel (g, *textBox); });
        EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), background.getARGB()) << "the box is filled with its background";
        return boundsOfPixelsUnlike (image, background);
    };

    // Short text fits at 10 s; text that never fits is drawn at max (6 s, 5) = 6.
    EXPECT_EQ (drawn ("88", 80).getHeight(), referenceText (juce::Font (makeUiFont (10.0f)), "88", background).getHeight());
    EXPECT_EQ (drawn ("8888888888888888", 30).getHeight(), referenceText (juce::Font (makeUiFont (6.0f)), "8888888888888888", background).getHeight());

    // Text that fits only a smaller font is drawn as large as fits: inside the box's 22 pixels of
    // room, larger than at the smallest font.
    const auto fitted = drawn ("88888", 24);
    // "88888" in 24 pixels must stay within 22 pixels of ink yet be wider than at size 6, so a
    // size between the two was chosen.
    EXPECT_LE (fitted.getWidth(), 22);
    EXPECT_GT (fitted.getWidth(), referenceText (juce::Font (makeUiFont (6.0f)), "88888", background).getWidth());
}

TEST_F (LookAndFeelTest, AnIncDecTextBoxBeingEditedShowsOnlyItsBackground)
{
    IncDecSlider s (lookAndFeel, 80);
    auto* textBox = s.textBox();
    ASSERT_NE (textBox, nullptr);
    textBox->setEditable (true);
    textBox->setText ("12", juce::dontSendNotification);
    // ASSERT confirms the editing state before the drawing is checked.
    textBox->showEditor();
    ASSERT_TRUE (textBox->isBeingEdited());

    const auto image = paintInto (textBox->getWidth(), textBox->getHeight(), [&] (juce::Graphics& g)
                                  { lookAndFeel.drawIncDecTextBox (g, *textBox); });
    const auto background = lookAndFeel.findColour (juce::Slider::textBoxBackgroundColourId);

    // Every pixel across the middle row must be the background, so no text is drawn while the
    // editor is shown; ASSERT_EQ stops at the first differing column.
    for (int x = 0; x < image.getWidth(); ++x)
        ASSERT_EQ (image.getPixelAt (x, image.getHeight() / 2).getARGB(), background.getARGB()) << x;
}

//==============================================================================
TEST_F (LookAndFeelTest, APopupSeparatorIsAOnePixelDividerRuleInsetByFourPixels)
{
    const auto image = paintInto (100, 10, [&] (juce::Graphics& g)
                                  { lookAndFeel.drawPopupMenuItem (g, { 0, 2, 100, 8 }, true, true, true, true, false, "Ignored", "Esc", nullptr, nullptr); });

    // The rule runs 100 - 2 x 4 = 92 pixels, one pixel high at the top of the item's area, y = 2.
    EXPECT_EQ (inkBounds (image), juce::Rectangle<int> (4, 2, 92, 1));
    EXPECT_EQ (image.getPixelAt (50, 2).getARGB(), standard.divider.getARGB());
}

TEST_F (LookAndFeelTest, AHighlightedPopupItemIsFilledWithTheHighlightAndATickedOneShowsTheTickInAccent)
{
    lookAndFeel.applyTheme (1);
    // Active, highlighted and ticked: the highlight fills the row out to both corners, (0, 0) and
    // (159, 21).
    const auto image = paintInto (160, 22, [&] (juce::Graphics& g)
                                  { lookAndFeel.drawPopupMenuItem (g, { 0, 0, 160, 22 }, false, true, true, true, false, "Tactical", {}, nullptr, nullptr); });

    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), tactical.highlight.getARGB());
    EXPECT_EQ (image.getPixelAt (159, 21).getARGB(), tactical.highlight.getARGB());

    // Not highlighted: the tick takes the first 18 pixels of the row (x 8 to 26) in accent, the
    // text starts after it.
    const auto ticked = paintInto (160, 22, [&] (juce::Graphics& g)
                                   { lookAndFeel.drawPopupMenuItem (g, { 0, 0, 160, 22 }, false, true, false, true, false, "Tactical", {}, nullptr, nullptr); });
    // The tick's strongest pixel, made opaque, is the accent within 10. The text's ink starts at
    // 26 or later, and nothing is drawn in the first 8 columns.
    EXPECT_TRUE (closeTo (mostOpaquePixel (ticked, { 8, 0, 18, 22 }).withAlpha ((juce::uint8) 255), tactical.accent, 10));
    EXPECT_GE (inkBounds (ticked, 60, { 27, 0, 133, 22 }).getX(), 26);
    EXPECT_FALSE (hasInk (ticked, { 0, 0, 8, 22 }));
}

TEST_F (LookAndFeelTest, ThePopupTickIsABoldMarkInBothLanguagesAndAtEveryScale)
{
    // A tick from a face is either missing from ours or the fallback face's thin root sign: the
    // mark must be as wide as a good part of the text height, with strokes two pixels thick.
    for (const auto language : { UiLanguage::english, UiLanguage::chinese })
        for (const auto scale : { 0.75f, 1.0f, 1.75f })
        {
            SCOPED_TRACE ("scale " + std::to_string (scale));
            setUiLanguage (language);
            lookAndFeel.setScale (scale);

            // The item height scales from 22 at scale 1; the text height is 13 x scale, 9.75 at
            // 0.75.
            const auto itemHeight = juce::roundToInt (22.0f * scale);
            const auto ticked = paintInto (160, itemHeight, [&] (juce::Graphics& g)
                                           { lookAndFeel.drawPopupMenuItem (g, { 0, 0, 160, itemHeight }, false, true, false, true, false, "X", {}, nullptr, nullptr); });

            const juce::Rectangle<int> tickArea (8, 0, 18, itemHeight);
            const auto tick = inkBounds (ticked, 128, tickArea);
            const auto textHeight = 13.0f * scale;

            ASSERT_FALSE (tick.isEmpty());
            // At scale 0.75 the tick must be at least 0.5 x 9.75 = 4.9 pixels wide and 0.35 x 9.75
            // = 3.4 pixels high.
            EXPECT_GE ((float) tick.getWidth(), 0.5f * textHeight);
            EXPECT_GE ((float) tick.getHeight(), 0.35f * textHeight);

            // Thick strokes: most inked rows hold at least two well-inked pixels.
            int thickRows = 0;

            for (int y = tick.getY(); y < tick.getBottom(); ++y)
            {
                int inked = 0;

                for (int x = tick.getX(); x < tick.getRight(); ++x)
                    inked += ticked.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;

                // A row counts as thick when at least two of its pixels have alpha above 128.
                thickRows += inked >= 2 ? 1 : 0;
            }

            // Integer division: a 10-row tick needs 10 x 2 / 3 = 6 thick rows.
            EXPECT_GE (thickRows, tick.getHeight() * 2 / 3);
        }

    // The fixture does not reset the language, so the test restores the system choice itself.
    setUiLanguage (UiLanguage::system);
}

TEST_F (LookAndFeelTest, PopupItemTextUsesTheGivenColourAndTheShortcutSitsAtTheRight)
{
    const juce::Colour given (0xffff2020);
    // Active, neither highlighted nor ticked, with the submenu flag and a shortcut; the text
    // colour is passed by pointer.
    const auto image = paintInto (200, 22, [&] (juce::Graphics& g)
                                  { lookAndFeel.drawPopupMenuItem (g, { 0, 0, 200, 22 }, false, true, false, false, true, "HHH", "Esc", nullptr, &given); });

    // The text's ink is searched in the left half only, so the shortcut cannot widen it; the text
    // starts 8 to 10 pixels in.
    const auto text = inkBounds (image, 60, { 0, 0, 100, 22 });
    EXPECT_GE (text.getX(), 8);
    EXPECT_LE (text.getX(), 10);
    EXPECT_TRUE (closeTo (mostOpaquePixel (image, { 0, 0, 100, 22 }).withAlpha ((juce::uint8) 255), given, 10));

    const auto shortcut = inkBounds (image, 60, { 100, 0, 100, 22 });
    // The shortcut ends within 4 pixels of the 200-pixel right edge.
    EXPECT_GE (shortcut.getRight(), 196);
}

TEST_F (LookAndFeelTest, APopupItemThatCannotBeChosenIsGreyed)
{
    // A voice pack that is not installed is listed but cannot be chosen: its text is muted.
    for (const auto mode : { 0, 1 })
    {
        lookAndFeel.applyTheme (mode);
        const auto& palette = lookAndFeel.getPalette();
        const juce::Colour given (0xffff2020);

        // Checked with no colour and with a given one: an item that cannot be chosen is muted
        // either way, so a given colour does not override the greying.
        for (const auto* colour : { static_cast<const juce::Colour*> (nullptr), &given })
        {
            const auto image = paintInto (200, 22, [&] (juce::Graphics& g)
                                          { lookAndFeel.drawPopupMenuItem (g, { 0, 0, 200, 22 }, false, false, false, false, false, "HHH", {}, nullptr, colour); });
            EXPECT_TRUE (closeTo (mostOpaquePixel (image).withAlpha ((juce::uint8) 255), palette.textMuted, 10)) << mode;
        }
    }
}

TEST_F (LookAndFeelTest, APopupItemTooNarrowForItsRowDrawsNoText)
{
    // A row 10 wide, neither highlighted nor ticked, must show no ink at all, not even a cut-off
    // first letter.
    const auto image = paintInto (10, 22, [&] (juce::Graphics& g)
                                  { lookAndFeel.drawPopupMenuItem (g, { 0, 0, 10, 22 }, false, true, false, false, false, "Standard Mode", {}, nullptr, nullptr); });
    EXPECT_FALSE (hasInk (image));
}

//==============================================================================
TEST_F (LookAndFeelTest, FontsLookedUpByNameGetTheInterfaceFaceOfTheirWeight)
{
    // JUCE's own widgets ask for the default sans-serif, and a restyled interface font is looked
    // up by name: both must come back as the interface face (with its Chinese glyphs).
    const juce::Font defaultBold (juce::Font::getDefaultSansSerifFontName(), 15.0f, juce::Font::bold);
    // The look-and-feel and the interface lookup must return the same face object for the
    // framework's default sans-serif in bold.
    const auto face = lookAndFeel.getTypefaceForFont (defaultBold);
    ASSERT_NE (face, nullptr);
    EXPECT_EQ (face, findUiTypefaceForFont (defaultBold));

    // A font already made from the interface face and then boldened is looked up by name again and
    // must resolve to the face the interface lookup gives.
    const juce::Font restyled = juce::Font (makeUiFont (14.0f)).boldened();
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (restyled), findUiTypefaceForFont (restyled));

    // Another family is left to the framework.
    const juce::Font monospaced (juce::Font::getDefaultMonospacedFontName(), 14.0f, juce::Font::plain);
    // The interface lookup returns nullptr for the monospaced family while the look-and-feel still
    // returns a face, so for that family it hands the lookup to the framework.
    EXPECT_EQ (findUiTypefaceForFont (monospaced), nullptr);
    EXPECT_NE (lookAndFeel.getTypefaceForFont (monospaced), nullptr);
}

//==============================================================================
TEST_F (LookAndFeelTest, EachThemeColoursTableHeadersListsAndScrollBarsFromItsPalette)
{
    for (const auto mode : { 1, 0 })
    {
        SCOPED_TRACE (mode);
        lookAndFeel.applyTheme (mode);
        const auto palette = makeThemePalette (mode);

        // Each colour is compared with the palette built for the mode; for the track colour only
        // alpha 0 is checked, so it is fully transparent.
        EXPECT_EQ (lookAndFeel.findColour (juce::TableHeaderComponent::backgroundColourId), palette.fieldBackground);
        EXPECT_EQ (lookAndFeel.findColour (juce::TableHeaderComponent::textColourId), palette.textSecondary);
        EXPECT_EQ (lookAndFeel.findColour (juce::TableHeaderComponent::outlineColourId), palette.divider);
        EXPECT_EQ (lookAndFeel.findColour (juce::ListBox::backgroundColourId), palette.well);
        EXPECT_EQ (lookAndFeel.findColour (juce::ScrollBar::thumbColourId), palette.textMuted);
        EXPECT_EQ (lookAndFeel.findColour (juce::ScrollBar::trackColourId).getAlpha(), 0);
    }
}

TEST_F (LookAndFeelTest, AChineseTableColumnTitleIsARealGlyphNotTheMissingGlyphBox)
{
    juce::TableHeaderComponent header;
    // Attached only for the drawing call and detached straight after, before the header is
    // destroyed.
    header.setLookAndFeel (&lookAndFeel);
    // Column id 1, 120 x 28, neither hovered nor pressed, with no column flags.
    const auto image = paintInto (120, 28, [&] (juce::Graphics& g)
                                  { lookAndFeel.drawTableHeaderColumn (g, header, juce::String (juce::CharPointer_UTF8 ("\xe4\xb8\xad")), 1, 120, 28, false, false, 0); });
    header.setLookAndFeel (nullptr);

    // "中" is a tall cross: its middle column is inked from top to bottom, while the box of a
    // missing glyph is hollow in the middle.
    const auto ink = inkBounds (image, 100);
    ASSERT_FALSE (ink.isEmpty());
    const auto inkedRows = rowsInkedThroughTheMiddle (image, ink, 100);

    // The character must be at least 10 rows tall in a 28-high header, and all its rows but one
    // must be inked through the middle.
    EXPECT_GE (ink.getHeight(), 10);
    EXPECT_GE (inkedRows, ink.getHeight() - 1);
}

TEST_F (LookAndFeelTest, ButtonTextTooWideForItsButtonIsNarrowedInsideItInsteadOfCut)
{
    // 76 x 28 with the square and settings action styles; the long text cannot fit at its font
    // size.
    Styled<juce::TextButton> button (lookAndFeel, { ComponentStyles::squareButton, ComponentStyles::settingsActionButton }, 76, 28);

    const auto textInk = [&] (const juce::String& text)
    {
        button.component.setButtonText (text);
        const auto withText = paintInto (76, 28, [&] (juce::Graphics& g)
                                         { lookAndFeel.drawButtonText (g, button.component, false, false); });
        return inkBounds (withText, 60);
    };

    const auto fitting = textInk ("Update");
    const auto tooWide = textInk ("Software Update Software Update");

    ASSERT_FALSE (fitting.isEmpty());
    ASSERT_FALSE (tooWide.isEmpty());
    // The narrowed text stays at least 2 pixels inside each edge, yet is wider than "Update", so
    // it is squeezed rather than cut down to a few letters.
    EXPECT_GE (tooWide.getX(), 2);
    EXPECT_LE (tooWide.getRight(), 76 - 2);
    EXPECT_GT (tooWide.getWidth(), fitting.getWidth()) << "narrowed, not replaced by a few letters";
    // 38 is half of 76.
    EXPECT_NEAR (fitting.getCentreX(), 38, 2) << "a text that fits stays centred as before";
}
