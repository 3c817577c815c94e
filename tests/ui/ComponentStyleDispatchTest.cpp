// Which face each component style gets in each theme: the look-and-feel's button background and
// toggle drawing compared pixel for pixel with the artwork routine the style names.

#include "ui/CuewrightLookAndFeel.h"

#include "LookTestSupport.h"
#include "harness/TemporaryUserFolders.h"
#include "ui/ButtonFaces.h"
#include "ui/ButtonGlyphs.h"
#include "ui/ComponentStyles.h"
#include "ui/PaintHelpers.h"
#include "ui/SwitchFaces.h"

#include <gtest/gtest.h>

using namespace LookTestSupport;

namespace
{
// One size for the button, both painted images and the two rectangles below, so artwork drawn by
// hand lands on the same pixels as the look-and-feel's.
constexpr int width = 90, height = 60;

/** The face rectangle of a text button (half a pixel in) and the switch rectangle of a toggle. */
const juce::Rectangle<float> buttonFace (0.5f, 0.5f, width - 1.0f, height - 1.0f);
// The comparison is pixel for pixel, so these rectangles must equal the ones the look-and-feel
// derives from a 90 x 60 button. The face is inset half a pixel on every side; the switch is inset
// a whole pixel at top and bottom.
const juce::Rectangle<float> switchArea (0.5f, 1.0f, width - 1.0f, height - 2.0f);

using Artwork = std::function<void (juce::Graphics&, const ThemePalette&)>;

// One expectation: the styles set on the button in the listed order, its toggle state, whether it
// has text, and the artwork to compare with, built for each theme mode.
struct Case
{
    const char* name;
    std::initializer_list<juce::Identifier> styles;
    bool toggled = false;
    bool withText = false;
    int onlyInMode = -1; // -1: both themes
    // Takes the mode so that an expectation can vary by theme, as the primary face does with its
    // Tactical flag; most cases ignore it.
    std::function<Artwork (int mode)> expected;
};

// The trash glyph over the whole face, in the palette's secondary text colour.
void trash (juce::Graphics& g, const ThemePalette& p) { drawTrashGlyph (g, buttonFace, p.textSecondary); }

// Rotates a quarter turn counter-clockwise about the switch centre and draws the slide switch in a
// rectangle with width and height swapped (58 x 89 for the 89 x 58 area). After the turn it covers
// the switch area upright. The saved state undoes the transform when it goes out of scope.
void uprightSlide (juce::Graphics& g, const ThemePalette& p, bool on)
{
    juce::Graphics::ScopedSaveState state (g);
    const auto centre = switchArea.getCentre();
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, centre.x, centre.y));
    drawSlideSwitch (g, juce::Rectangle<float> (switchArea.getHeight(), switchArea.getWidth()).withCentre (centre), on, p);
}

struct ComponentStyleDispatch : ::testing::Test
{
    TemporaryUserFolders folders;
    CuewrightLookAndFeel lookAndFeel;

    // For each theme the case allows, applies the theme and builds a fresh button with the case's
    // styles, state and text. It paints the button through the look-and-feel, paints the expected
    // artwork with the same palette, and requires every pixel to match.
    void expectSameDrawing (const Case& c, bool toggleButton)
    {
        for (const auto mode : { 0, 1 })
        {
            if (c.onlyInMode >= 0 && c.onlyInMode != mode)
                continue;

            lookAndFeel.applyTheme (mode);
            // Read after applyTheme, so the expected artwork is painted with the palette of the
            // theme under test.
            const auto palette = lookAndFeel.getPalette();

            // A new button for each theme, so no style or state is carried over from the previous
            // pass.
            std::unique_ptr<juce::Button> button;

            if (toggleButton)
                button = std::make_unique<juce::ToggleButton>();
            else
                button = std::make_unique<juce::TextButton>();

            for (const auto& style : c.styles)
                setComponentStyle (*button, style);

            button->setSize (width, height);
            button->setToggleState (c.toggled, juce::dontSendNotification);
            // The text matters only to styles whose face depends on it, such as the square button,
            // which adds the trash glyph only when it has no text.
            button->setButtonText (c.withText ? "Text" : "");

            const auto drawn = paintInto (width, height, [&] (juce::Graphics& g)
                                          {
                                              // Toggles go through drawToggleButton; any other
                                              // button goes through drawButtonBackground, neither
                                              // highlighted nor down. Red is passed as the
                                              // background colour, so a style that painted with it
                                              // would leave pixels that differ from the artwork.
                                              if (auto* toggle = dynamic_cast<juce::ToggleButton*> (button.get()))
                                                  lookAndFeel.drawToggleButton (g, *toggle, false, false);
                                              else
                                                  lookAndFeel.drawButtonBackground (g, *button, juce::Colours::red, false, false); });
            const auto expected = paintInto (width, height, [&] (juce::Graphics& g)
                                             { c.expected (mode) (g, palette); });

            // Any differing pixel fails, and the message names the case and the theme.
            EXPECT_EQ (countDifferentPixels (drawn, expected), 0) << c.name << " in mode " << mode;
        }
    }
};
} // namespace

TEST_F (ComponentStyleDispatch, EachTextButtonStyleDrawsTheFaceItNamesInEachTheme)
{
    using namespace ComponentStyles;

    // Builds an expectation of the plain button face, on or off, neither highlighted nor down, the
    // same in both themes.
    const auto plainFace = [] (bool on)
    {
        return [on] (int)
        { return Artwork ([on] (juce::Graphics& g, const ThemePalette& p)
                          { drawButtonFace (g, buttonFace, p, on, false, false); }); };
    };

    // The tab-and-primary case is toggled yet expects the primary face. The unstyled case is
    // toggled yet expects the face off: without a style, the toggle state does not reach the face.
    const Case cases[] = {
        { "primary", { primaryButton }, false, true, -1, [] (int mode)
          { return Artwork ([mode] (juce::Graphics& g, const ThemePalette&)
                            { drawPrimaryFace (g, buttonFace, true, false, false, mode == 1); }); } },
        { "tab and primary: the primary face", { tabButton, primaryButton }, true, true, -1, [] (int mode)
          { return Artwork ([mode] (juce::Graphics& g, const ThemePalette&)
                            { drawPrimaryFace (g, buttonFace, true, false, false, mode == 1); }); } },
        { "tab, off", { tabButton }, false, true, -1, plainFace (false) },
        { "tab, on", { tabButton }, true, true, -1, plainFace (true) },
        { "language", { uiLanguageButton }, true, true, -1, [] (int)
          { return Artwork ([] (juce::Graphics& g, const ThemePalette& p)
                            {
                                // The language button is toggled, yet its face is drawn off; the
                                // glyph's unit is the face height over 28, 59 / 28 = 2.11.
                                drawButtonFace (g, buttonFace, p, false, false, false);
                                drawLanguageGlyph (g, buttonFace, p, buttonFace.getHeight() / 28.0f, false); }); } },
        { "square with text, Standard: recessed body only", { squareButton }, false, true, 0, [] (int)
          { return Artwork ([] (juce::Graphics& g, const ThemePalette&)
                            { drawRecessBody (g, buttonFace, false); }); } },
        { "square without text, Standard: recessed body and trash", { squareButton }, false, false, 0, [] (int)
          { return Artwork ([] (juce::Graphics& g, const ThemePalette& p)
                            {
                                // In Standard a square button gets the recessed body, with the
                                // trash glyph on top only when it has no text; in Tactical the
                                // plain face takes the body's place.
                                drawRecessBody (g, buttonFace, false);
                                trash (g, p); }); } },
        { "square with text, Tactical: plain face only", { squareButton }, false, true, 1, plainFace (false) },
        { "square without text, Tactical: plain face and trash", { squareButton }, false, false, 1, [] (int)
          { return Artwork ([] (juce::Graphics& g, const ThemePalette& p)
                            {
                                drawButtonFace (g, buttonFace, p, false, false, false);
                                trash (g, p); }); } },
        { "settings action: plain face", { settingsActionButton }, false, true, -1, plainFace (false) },
        { "no style, even toggled: plain face off", {}, true, true, -1, plainFace (false) },
    };

    // All of these are text buttons, so each is drawn through drawButtonBackground.
    for (const auto& c : cases)
        expectSameDrawing (c, false);
}

TEST_F (ComponentStyleDispatch, EachToggleStyleDrawsTheSwitchItNamesInEachTheme)
{
    using namespace ComponentStyles;

    // Expectations for the three switch drawings; each ignores the mode, and the airport switch
    // takes no palette.
    const auto slide = [] (bool on)
    {
        return [on] (int)
        { return Artwork ([on] (juce::Graphics& g, const ThemePalette& p)
                          { drawSlideSwitch (g, switchArea, on, p); }); };
    };
    const auto airport = [] (bool on)
    {
        return [on] (int)
        { return Artwork ([on] (juce::Graphics& g, const ThemePalette&)
                          { drawAirportSwitch (g, switchArea, on); }); };
    };
    const auto upright = [] (bool on)
    {
        return [on] (int)
        { return Artwork ([on] (juce::Graphics& g, const ThemePalette& p)
                          { uprightSlide (g, p, on); }); };
    };

    // With both switch styles set, the vertical one decides and the airport switch is drawn. The
    // airport name together with the vertical style gives the upright slide. The airport name
    // alone falls back to the unstyled choice: slide in Standard, airport in Tactical.
    const Case cases[] = {
        { "mute, off", { muteButton }, false, false, -1, [] (int)
          { return Artwork ([] (juce::Graphics& g, const ThemePalette& p)
                            {
                                // The mute style is drawn on the button face rectangle, not the
                                // switch area, even though the button is a toggle; toggled means
                                // face on and the strike shown.
                                const juce::Rectangle<float> face (0.5f, 0.5f, width - 1.0f, height - 1.0f);
                                drawButtonFace (g, face, p, false, false, false);
                                drawMuteGlyph (g, face, p.textSecondary, false); }); } },
        { "mute, on (muted), text ignored", { muteButton }, true, true, -1, [] (int)
          { return Artwork ([] (juce::Graphics& g, const ThemePalette& p)
                            {
                                const juce::Rectangle<float> face (0.5f, 0.5f, width - 1.0f, height - 1.0f);
                                drawButtonFace (g, face, p, true, false, false);
                                drawMuteGlyph (g, face, p.textSecondary, true); }); } },
        { "checkbox, ticked, text ignored", { checkboxToggle }, true, true, -1, [] (int)
          { return Artwork ([] (juce::Graphics& g, const ThemePalette& p)
                            { drawCheckbox (g, switchArea, true, false, false, p); }); } },
        { "horizontal switch: slide in both themes", { horizontalSwitch }, true, false, -1, slide (true) },
        { "vertical switch alone: airport in both themes", { verticalSwitch }, false, false, -1, airport (false) },
        { "vertical and airport-named: upright slide in both themes", { verticalSwitch, verticalAirportSwitch }, true, false, -1, upright (true) },
        { "airport-named alone: as unstyled (slide), Standard", { verticalAirportSwitch }, true, false, 0, slide (true) },
        { "airport-named alone: as unstyled (airport), Tactical", { verticalAirportSwitch }, true, false, 1, airport (true) },
        { "horizontal and vertical: vertical wins", { horizontalSwitch, verticalSwitch }, true, false, -1, airport (true) },
        { "no style, Standard: slide", {}, false, false, 0, slide (false) },
        { "no style, Tactical: airport", {}, true, false, 1, airport (true) },
    };

    // Drawn as ToggleButtons, so each case goes through drawToggleButton.
    for (const auto& c : cases)
        expectSameDrawing (c, true);
}
