/*
 * Draws the plugin's widgets in the current theme. applyTheme builds a palette from a mode and
 * copies its colours into the framework's colour table, and setScale sets the interface scale used
 * for fonts and insets. Each overridden drawing routine picks its look by checking the
 * ComponentStyles properties that the owner set on the widget; when none matches, it falls back to
 * the LookAndFeel_V4 routine. Every routine reads the palette and the scale, so a change takes
 * effect at the next repaint. The buttons and text box of an increment/decrement slider are
 * recognised through their parent slider (incDecSliderOf), not through a style of their own.
 */
#include "ui/CuewrightLookAndFeel.h"

#include "ui/ButtonFaces.h"
#include "ui/ButtonGlyphs.h"
#include "ui/ComponentStyles.h"
#include "ui/PaintHelpers.h"
#include "ui/SwitchFaces.h"
#include "ui/TextLineBreaking.h"
#include "ui/UiFonts.h"

#include <cmath>

namespace
{
// std::lround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int roundToNearest (float value) { return (int) std::lround (value); }

/** Disabled text and glyphs are drawn at this alpha (0.45). */
constexpr juce::uint8 disabledAlpha = 0x73;

/** The visible key of a stepper button: a square as wide as the button, centred in it. */
juce::Rectangle<float> stepperKeyArea (juce::Rectangle<float> button)
{
    // Only the height shrinks to the shorter side. A 20×40 button gives a 20×20 key, 10 pixels
    // down from the top; a 40×20 button stays 40×20.
    const auto side = juce::jmin (button.getWidth(), button.getHeight());
    return button.withSizeKeepingCentre (button.getWidth(), side);
}
} // namespace

CuewrightLookAndFeel::CuewrightLookAndFeel()
{
    // Filling the palette and the colour table here means no routine draws before a theme exists.
    applyTheme (0);
}

CuewrightLookAndFeel::~CuewrightLookAndFeel() = default;

void CuewrightLookAndFeel::applyTheme (int mode)
{
    // The palette is replaced as a whole. The colour ids below come from it, so the framework's
    // own routines (combo box text, popup menus, labels, slider text boxes) follow the same theme
    // as the custom drawing.
    palette = makeThemePalette (mode);

    setColour (juce::ComboBox::backgroundColourId, palette.fieldBackground);
    setColour (juce::ComboBox::textColourId, selectorTextColour (palette));
    // Outline colours are fully transparent, so the default routines draw no outline around combo
    // boxes or slider text boxes.
    setColour (juce::ComboBox::outlineColourId, juce::Colour (0x00000000u));
    setColour (juce::PopupMenu::backgroundColourId, palette.surface);
    setColour (juce::PopupMenu::textColourId, palette.text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, palette.highlight);
    setColour (juce::PopupMenu::highlightedTextColourId, palette.text);
    setColour (juce::Label::textColourId, palette.text);
    setColour (juce::Slider::textBoxTextColourId, palette.text);
    setColour (juce::Slider::textBoxBackgroundColourId, palette.fieldBackground);
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000u));

    // The settings page's tables and scrolling page: the framework's own grey header and blue
    // scroll bar would stand out of either theme.
    setColour (juce::TableHeaderComponent::backgroundColourId, palette.fieldBackground);
    setColour (juce::TableHeaderComponent::textColourId, palette.textSecondary);
    setColour (juce::TableHeaderComponent::outlineColourId, palette.divider);
    setColour (juce::TableHeaderComponent::highlightColourId, palette.highlight);
    setColour (juce::ListBox::backgroundColourId, palette.well);
    setColour (juce::ListBox::outlineColourId, palette.divider);
    setColour (juce::ScrollBar::thumbColourId, palette.textMuted);
    setColour (juce::ScrollBar::trackColourId, juce::Colour (0x00000000u));
}

void CuewrightLookAndFeel::setScale (float newScale)
{
    // Scales below 0.75 are raised to 0.75 (0.5 becomes 0.75), and there is no upper bound; every
    // scaled font and inset here is multiplied by this value.
    scale = juce::jmax (newScale, 0.75f);
}

juce::Typeface::Ptr CuewrightLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // A matching UI typeface wins; any other font gets the base class's choice.
    if (auto typeface = findUiTypefaceForFont (font))
        return typeface;

    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

//==============================================================================
// Buttons: the faces and switches are drawn by the routines of ButtonFaces.h, SwitchFaces.h and
// ButtonGlyphs.h.

void CuewrightLookAndFeel::drawButtonBackground (juce::Graphics& g,
                                                 juce::Button& button,
                                                 const juce::Colour& /*backgroundColour: the theme decides*/,
                                                 bool shouldDrawButtonAsHighlighted,
                                                 bool shouldDrawButtonAsDown)
{
    using namespace ComponentStyles;

    // The face starts half a pixel in and is one pixel smaller, so a 100×30 button gives (0.5,
    // 0.5, 99, 29). jmax keeps a zero-sized button from producing a negative size.
    const juce::Rectangle<float> face (0.5f, 0.5f, (float) juce::jmax (button.getWidth() - 1, 0), (float) juce::jmax (button.getHeight() - 1, 0));
    const auto enabled = button.isEnabled();
    const auto tactical = palette.isTactical();
    const auto highlighted = shouldDrawButtonAsHighlighted;
    const auto down = shouldDrawButtonAsDown;

    // Trash colour: secondary when enabled, muted when disabled, brightened by 15% only when
    // hovered and enabled.
    const auto drawTrash = [&]
    {
        auto colour = enabled ? palette.textSecondary : palette.textMuted;

        if (highlighted && enabled)
            colour = colour.brighter (0.15f);

        drawTrashGlyph (g, face, colour);
    };

    // The checks run in order and the first match returns: primary, tab, language, square,
    // stepper, then the ordinary face. A button carrying several styles takes the first look
    // matched.
    if (hasComponentStyle (button, primaryButton))
    {
        drawPrimaryFace (g, face, enabled, down, highlighted, tactical);
        return;
    }

    if (hasComponentStyle (button, tabButton))
    {
        // The tab's toggle state is passed as the selected flag, so the current page's tab draws
        // as selected.
        drawButtonFace (g, face, palette, button.getToggleState(), down, highlighted);
        return;
    }

    if (hasComponentStyle (button, uiLanguageButton))
    {
        drawButtonFace (g, face, palette, false, down, highlighted);
        // The glyph scale is the face height over 28, but never below 0.75: a face 56 high gives
        // 2.0, and one 14 high gives 0.5, which is raised to 0.75.
        drawLanguageGlyph (g, face, palette, juce::jmax (face.getHeight() / 28.0f, 0.75f), highlighted && enabled);
        return;
    }

    const auto square = hasComponentStyle (button, squareButton);
    // The trash glyph appears only on a square button without text; a square button with text
    // keeps its text.
    const auto showsTrash = square && button.getButtonText().isEmpty();

    // In the Standard theme a square button is a recessed body that ignores hover and press. In
    // the Tactical theme it falls through to the ordinary face at the end, still with the trash
    // glyph when it has no text.
    if (square && ! tactical)
    {
        drawRecessBody (g, face, false);

        if (showsTrash)
            drawTrash();

        return;
    }

    // Stepper buttons are found through their parent slider; the buttons created in
    // createSliderButton carry no style themselves.
    if (incDecSliderOf (button) != nullptr)
    {
        // A square key in the middle of its button: the button itself is as high as the row, so
        // the whole height takes the click.
        const auto key = stepperKeyArea (face);

        // The Tactical key reacts to hover and press; the Standard key is a recessed body whatever
        // its state.
        if (tactical)
            drawButtonFace (g, key, palette, false, down, highlighted);
        else
            drawRecessBody (g, key, false);

        return;
    }

    drawButtonFace (g, face, palette, false, down, highlighted);

    if (showsTrash)
        drawTrash();
}

// Sizes are pixels at scale 1, multiplied by scale: tab 13, primary 16 semibold with kerning,
// settings action 11, anything else 13. At scale 1.5 the primary font is 24. The button height is
// ignored.
juce::Font CuewrightLookAndFeel::getTextButtonFont (juce::TextButton& button, int /*buttonHeight*/)
{
    using namespace ComponentStyles;

    if (hasComponentStyle (button, tabButton))
        return makeUiFont (13.0f * scale);

    if (hasComponentStyle (button, primaryButton))
        return makeUiFont (16.0f * scale, UiFontStyle::semibold).withKerningFactor (0.1f);

    if (hasComponentStyle (button, settingsActionButton))
        return makeUiFont (11.0f * scale);

    return makeUiFont (13.0f * scale);
}

void CuewrightLookAndFeel::drawButtonText (juce::Graphics& g,
                                           juce::TextButton& button,
                                           bool shouldDrawButtonAsHighlighted,
                                           bool shouldDrawButtonAsDown)
{
    using namespace ComponentStyles;

    // Returning before any colour or font is chosen leaves the language button with only the glyph
    // its background drew.
    if (hasComponentStyle (button, uiLanguageButton))
        return; // the language glyph is its text

    const auto enabled = button.isEnabled();
    const auto tactical = palette.isTactical();
    const auto highlighted = shouldDrawButtonAsHighlighted;
    const auto down = shouldDrawButtonAsDown;

    juce::Colour colour;
    juce::Font font;
    int y = 0;

    // Stepper buttons are checked before any style, so their "+" and "-" never reach the text path
    // below.
    if (incDecSliderOf (button) != nullptr)
    {
        colour = enabled ? palette.textSecondary : palette.textMuted;

        if (highlighted && enabled)
            colour = colour.brighter (0.12f);

        // "+" and "-" are drawn as bars: as text, a key this small narrows them to an ellipsis.
        const auto key = stepperKeyArea (juce::Rectangle<float> ((float) button.getWidth(), (float) button.getHeight()));
        // The glyph drops one pixel while pressed and enabled. The "+" test relies on the text
        // that createSliderButton gives the increment button.
        drawStepperGlyph (g, key.translated (0.0f, down && enabled ? 1.0f : 0.0f), colour, button.getButtonText() == "+");
        return;
    }

    if (hasComponentStyle (button, primaryButton))
    {
        if (tactical)
            colour = palette.accent.withAlpha (enabled ? (juce::uint8) 0xff : (juce::uint8) 0x85);
        else
            colour = enabled ? palette.textSecondary : palette.textSecondary.withAlpha ((juce::uint8) 0x85);

        if (highlighted && enabled)
            colour = colour.brighter (tactical ? 0.12f : 0.08f);

        // The text sinks with the face.
        y = down && enabled ? roundToNearest ((float) button.getHeight() / 62.0f * 0.75f) : 0;
        font = getTextButtonFont (button, button.getHeight());
    }
    else if (hasComponentStyle (button, tabButton))
    {
        // The selected tab is drawn in the accent colour. An unselected tab is muted in Tactical
        // and secondary in Standard, and either fades to disabledAlpha when disabled.
        colour = button.getToggleState() ? palette.accent : (tactical ? palette.textMuted : palette.textSecondary);

        if (! enabled)
            colour = colour.withAlpha (disabledAlpha);

        font = makeUiFont (13.0f * scale);
        y = down ? 1 : 0;
    }
    else
    {
        // Every other button: secondary text when enabled, muted text at disabledAlpha when
        // disabled; only settings action buttons get the 11-pixel size.
        colour = enabled ? palette.textSecondary : palette.textMuted.withAlpha (disabledAlpha);
        font = makeUiFont ((hasComponentStyle (button, settingsActionButton) ? 11.0f : 13.0f) * scale);
        y = down ? 1 : 0;
    }

    g.setColour (colour);
    g.setFont (font);

    // A text wider than its button (a longer translation, a small scale) is narrowed, not cut.
    const auto text = button.getButtonText();
    const juce::Rectangle<int> area (0, y, button.getWidth(), button.getHeight());
    // The inset is 4 pixels at scale 1, 3 at the minimum scale of 0.75, and never under 2.
    auto inset = juce::jmax (2, roundToNearest (4.0f * scale));

    // A Standard square button is a pill: its text keeps clear of the round ends.
    if (hasComponentStyle (button, squareButton) && ! tactical)
        inset = juce::jmax (inset, button.getHeight() / 2);

    // Only a text wider than the button minus both insets is squeezed, down to 60% width on one
    // line: a 100-wide button with inset 4 leaves 92 pixels. A text that fits is centred over the
    // full area, without the inset.
    if (cw::compat::stringWidth (font, text) > (float) (area.getWidth() - 2 * inset))
        g.drawFittedText (text, area.reduced (inset, 0), juce::Justification::centred, 1, 0.6f);
    else
        g.drawText (text, area, juce::Justification::centred, false);
}

void CuewrightLookAndFeel::drawToggleButton (juce::Graphics& g,
                                             juce::ToggleButton& button,
                                             bool shouldDrawButtonAsHighlighted,
                                             bool shouldDrawButtonAsDown)
{
    using namespace ComponentStyles;

    // Width and height shrink by one pixel like the button faces, and never go below zero.
    const auto width = (float) juce::jmax (button.getWidth() - 1, 0);
    const auto height = (float) juce::jmax (button.getHeight() - 1, 0);
    const auto on = button.getToggleState();
    const auto enabled = button.isEnabled();
    const auto highlighted = shouldDrawButtonAsHighlighted;
    const auto down = shouldDrawButtonAsDown;

    // The mute face draws as selected when the toggle is on; the hover brightening applies only
    // while it is off.
    if (hasComponentStyle (button, muteButton))
    {
        const juce::Rectangle<float> face (0.5f, 0.5f, width, height);
        drawButtonFace (g, face, palette, on, down, highlighted);

        auto colour = enabled ? palette.textSecondary : palette.textMuted;

        if (highlighted && enabled && ! on)
            colour = colour.brighter (0.12f);

        drawMuteGlyph (g, face, colour, on);
        return;
    }

    // The switch area starts one pixel down and ends one pixel higher than the face.
    const juce::Rectangle<float> switchArea (0.5f, 1.0f, width, juce::jmax (height - 1.0f, 0.0f));

    // The checkbox returns before the transparency layer and before the caption, so this routine
    // draws no caption text for it.
    if (hasComponentStyle (button, checkboxToggle))
    {
        drawCheckbox (g, switchArea, on, down, highlighted, palette);
        return;
    }

    // A disabled switch fades as a whole; its text below stays at full opacity in its own colour.
    if (! enabled)
        g.beginTransparencyLayer (0.45f);

    // verticalSwitch together with verticalAirportSwitch gives the upright slide switch;
    // verticalSwitch alone gives the airport switch. Without it, Tactical draws the airport switch
    // unless horizontalSwitch is set, and Standard always draws the slide switch.
    if (hasComponentStyle (button, verticalSwitch))
    {
        if (hasComponentStyle (button, verticalAirportSwitch))
        {
            // The slide switch stood upright: its "on" end points up.
            juce::Graphics::ScopedSaveState state (g);
            const auto centre = switchArea.getCentre();
            // The rotation of minus a quarter turn is about the area's centre. The rectangle below
            // swaps width and height, so after turning it covers switchArea: a 20×60 area draws a
            // 60×20 slide switch turned upright. ScopedSaveState drops the transform before the
            // layer ends.
            g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, centre.x, centre.y));
            drawSlideSwitch (g, juce::Rectangle<float> (switchArea.getHeight(), switchArea.getWidth()).withCentre (centre), on, palette);
        }
        else
        {
            drawAirportSwitch (g, switchArea, on);
        }
    }
    else if (palette.isTactical() && ! hasComponentStyle (button, horizontalSwitch))
    {
        drawAirportSwitch (g, switchArea, on);
    }
    else
    {
        drawSlideSwitch (g, switchArea, on, palette);
    }

    if (! enabled)
        g.endTransparencyLayer();

    const auto text = button.getButtonText();

    if (text.isEmpty())
        return;

    // The caption is secondary when off and accent when on; disabled captions use the muted or
    // faded accent colour instead of the layer's fade.
    auto colour = enabled ? palette.textSecondary : palette.textMuted;

    if (on)
        colour = enabled ? palette.accent : palette.accent.withAlpha (disabledAlpha);

    // Fixed 13 pixels: the switch's caption does not follow the interface scale.
    juce::Rectangle<int> area (0, 1, roundToNearest (width), roundToNearest (switchArea.getHeight()));

    // In Tactical the caption starts 38% across, beside the airport switch: width 100 puts it at x
    // = 38.
    if (palette.isTactical())
        area.removeFromLeft (juce::jmin (roundToNearest (0.38f * width), roundToNearest (width)));

    g.setColour (colour);
    g.setFont (juce::Font (makeUiFont (13.0f)));
    // The caption is fitted onto one line, left-aligned and vertically centred in the switch
    // height.
    g.drawFittedText (text, area, juce::Justification::centredLeft, 1);
}

//==============================================================================
void CuewrightLookAndFeel::drawPopupMenuItem (juce::Graphics& g,
                                              const juce::Rectangle<int>& area,
                                              bool isSeparator,
                                              bool isActive,
                                              bool isHighlighted,
                                              bool isTicked,
                                              bool /*hasSubMenu*/,
                                              const juce::String& text,
                                              const juce::String& shortcutKeyText,
                                              const juce::Drawable* /*icon*/,
                                              const juce::Colour* textColour)
{
    // A separator is a 1-pixel line along the top of its row, inset 4 pixels at each end.
    if (isSeparator)
    {
        g.setColour (palette.divider);
        g.fillRect (area.getX() + 4, area.getY(), juce::jmax (area.getWidth() - 8, 0), 1);
        return;
    }

    if (isHighlighted)
    {
        g.setColour (palette.highlight);
        g.fillRect (area);
    }

    // An item that cannot be chosen (a voice pack not installed) is shown greyed.
    const auto colour = ! isActive ? palette.textMuted : textColour != nullptr ? *textColour
                                                                               : palette.text;
    const auto font = getPopupMenuFont();
    g.setFont (font);

    // The text row is inset 8 pixels on each side and 1 pixel top and bottom; jmax stops tiny rows
    // from going negative.
    juce::Rectangle<int> row (area.getX() + 8, area.getY() + 1, juce::jmax (area.getWidth() - 16, 0), juce::jmax (area.getHeight() - 2, 0));

    // The tick is a drawn mark: no face of ours holds a tick character, and the fallback face's
    // one is a thin root sign.
    if (isTicked)
    {
        // The tick takes up to 18 pixels from the left of the row, and its height is capped at the
        // font height. Unticked items reserve no such space, so their text starts further left.
        const auto tickArea = row.removeFromLeft (juce::jmin (18, row.getWidth())).toFloat();
        drawTickMark (g, tickArea.withSizeKeepingCentre (tickArea.getWidth(), juce::jmin (tickArea.getHeight(), font.getHeight())), palette.accent);
    }

    g.setColour (colour);
    g.drawFittedText (text, row, juce::Justification::centredLeft, 1);

    // The shortcut is right-aligned across the whole item area, not the inset row, in the item's
    // text colour.
    if (shortcutKeyText.isNotEmpty())
        g.drawText (shortcutKeyText, area, juce::Justification::centredRight, true);
}

juce::Font CuewrightLookAndFeel::getPopupMenuFont()
{
    // Popup menus use 13 pixels at scale 1, the same as plain buttons.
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
    const juce::Rectangle<float> bounds (0.0f, 0.0f, (float) width, (float) height);
    const auto tactical = palette.isTactical();

    // The Tactical box is a raised face that reacts to press but not to hover.
    if (tactical)
    {
        drawButtonFace (g, bounds, palette, false, isButtonDown, false);
    }
    else
    {
        drawRecessBody (g, bounds, false);

        // A cut between the text and the arrow.
        const auto u = (float) height / 28.0f;
        const auto top = roundToNearest (4.0f * u);
        const auto bottom = roundToNearest ((float) height - 4.0f * u);

        if (top < bottom)
        {
            // The cut is a dark line at buttonX and a lighter line half a unit to the right. At 28
            // high that is buttonX + 0.5, which rounds up to the next pixel column.
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
            g.fillRect (buttonX, top, 1, bottom - top);
            g.setColour (juce::Colour (0x38566474u));
            g.fillRect (roundToNearest ((float) buttonX + 0.5f * u), top, 1, bottom - top);
        }
    }

    const auto cx = (float) buttonX + (float) buttonW / 2.0f;
    const auto cy = (float) buttonY + (float) buttonH / 2.0f;

    juce::Path arrow;
    // The arrow is a fixed, unscaled triangle 7 wide and 5 high, pointing down and centred in the
    // button area.
    arrow.addTriangle (cx - 3.5f, cy - 2.0f, cx + 3.5f, cy - 2.0f, cx, cy + 3.0f);

    auto colour = tactical ? palette.textSecondary : palette.textMuted;

    if (! box.isEnabled())
        colour = colour.withAlpha (disabledAlpha);

    g.setColour (colour);
    g.fillPath (arrow);
}

juce::Font CuewrightLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    const auto h = (float) box.getHeight();
    // d is 52% of the box height, with the height taken as at least 1.
    const auto d = 0.52f * juce::jmax (h, 1.0f);

    // The reading-mode selector is held between 10 and 12 scaled pixels. At scale 1, height 15
    // gives 7.8 and is raised to 10, height 20 gives 10.4, and height 30 gives 15.6, cut to 12.
    if (hasComponentStyle (box, ComponentStyles::readingModeSelector))
        return makeUiFont (d < 10.0f * scale ? 10.0f * scale : juce::jmin (12.0f * scale, d));

    // Tactical uses 85% of the height, capped at 13 × scale: a 20-high box gives 13, a 12-high box
    // gives 10.2.
    if (palette.isTactical())
        return makeUiFont (juce::jmin (0.85f * h, 13.0f * scale));

    // Standard uses d, never below 10 × scale and with no upper cap: a 40-high box gives 20.8.
    return makeUiFont (juce::jmax (10.0f * scale, d));
}

void CuewrightLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The disabled fade applies only to the theme's colour; a colour that the owner specified
    // replaces it as it is.
    auto colour = selectorTextColour (palette);

    if (! box.isEnabled())
        colour = colour.withAlpha (disabledAlpha);

    // A text colour the box's owner set wins, as it is (the reading-mode selector shows the accent
    // of the chosen reading, dimmed by its owner, and lays the box out again to pass it on).
    if (box.isColourSpecified (juce::ComboBox::textColourId))
        colour = box.findColour (juce::ComboBox::textColourId);

    // Standard centres the text left of the arrow; Tactical sets it flush left after a margin.
    const auto tactical = palette.isTactical();
    const auto justification = tactical ? juce::Justification::centredLeft : juce::Justification::centred;

    // Tactical keeps 12 pixels clear on the left and 24 on the right; Standard starts at 0 and
    // keeps 24 clear on the right for the arrow.
    if (tactical)
        label.setBounds (12, 0, juce::jmax (box.getWidth() - 36, 0), box.getHeight());
    else
        label.setBounds (0, 0, juce::jmax (box.getWidth() - 24, 0), box.getHeight());

    // The label's justification is set only when it differs, so a repeated layout leaves an
    // unchanged label alone.
    if (label.getJustificationType() != justification)
        label.setJustificationType (justification);

    label.setColour (juce::Label::textColourId, colour);
    // The label's font comes from getComboBoxFont, so the text follows the box's height, style and
    // theme.
    label.setFont (getComboBoxFont (box));
}

//==============================================================================
void CuewrightLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // The order decides the look: transparent, then plain, then a stepper's text box, then text
    // with CJK characters, then the framework default.
    if (hasComponentStyle (label, ComponentStyles::transparentLabel))
        return;

    // A plain label draws only its text: no background or outline, and no ellipsis.
    if (hasComponentStyle (label, ComponentStyles::plainLabel))
    {
        g.setColour (label.findColour (juce::Label::textColourId));
        g.setFont (label.getFont());
        g.drawText (label.getText(), label.getLocalBounds(), label.getJustificationType(), false);
        return;
    }

    if (incDecSliderOf (label) != nullptr)
    {
        drawIncDecTextBox (g, label);
        return;
    }

    // While the label is being edited, the default routine draws it even when the text has CJK
    // characters.
    if (! label.isBeingEdited() && TextLineBreaking::containsCjk (label.getText()))
    {
        drawLabelBrokenBetweenCharacters (g, label);
        return;
    }

    juce::LookAndFeel_V4::drawLabel (g, label);
}

void CuewrightLookAndFeel::drawLabelBrokenBetweenCharacters (juce::Graphics& g, juce::Label& label)
{
    // JUCE's label drawing, with Chinese text broken between characters instead of only at spaces.
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // A disabled label draws its text and outline at half alpha.
    const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
    const auto font = getLabelFont (label);
    const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());

    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
    g.setFont (font);
    // The line count is the text height divided by the font height, truncated and at least 1: a
    // 40-high area with a 13-pixel font allows 3 lines, and a 10-high area allows 1.
    TextLineBreaking::drawFittedText (g,
                                      label.getText(),
                                      textArea,
                                      label.getJustificationType(),
                                      juce::jmax (1, (int) ((float) textArea.getHeight() / font.getHeight())),
                                      label.getMinimumHorizontalScale());

    g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    // The outline goes around the whole label, not just the text area.
    g.drawRect (label.getLocalBounds());
}

void CuewrightLookAndFeel::drawTableHeaderColumn (juce::Graphics& g,
                                                  juce::TableHeaderComponent& header,
                                                  const juce::String& columnName,
                                                  int /*columnId*/,
                                                  int width,
                                                  int height,
                                                  bool isMouseOver,
                                                  bool isMouseDown,
                                                  int /*columnFlags: the tables are not sorted*/)
{
    const auto highlightColour = header.findColour (juce::TableHeaderComponent::highlightColourId);

    // A pressed column is filled with the full highlight, and a hovered one with the highlight at
    // 62.5% of its alpha.
    if (isMouseDown)
        g.fillAll (highlightColour);
    else if (isMouseOver)
        g.fillAll (highlightColour.withMultipliedAlpha (0.625f));

    g.setColour (header.findColour (juce::TableHeaderComponent::textColourId));
    // The header font is half the row height in semibold: a 24-high header gives 12.
    g.setFont (juce::Font (makeUiFont ((float) height * 0.5f, UiFontStyle::semibold)));
    g.drawFittedText (columnName, juce::Rectangle<int> (width, height).reduced (4, 0), juce::Justification::centredLeft, 1);
}

void CuewrightLookAndFeel::drawIncDecTextBox (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // While editing, only the background is drawn, and the editor shows the text.
    if (label.isBeingEdited())
        return;

    const auto colour = label.findColour (juce::Label::textColourId).withMultipliedAlpha (label.isEnabled() ? 1.0f : 0.5f);
    const auto text = label.getText();

    // The largest height, in half-pixel steps, whose text fits the box on one line.
    const auto largest = juce::jmax (10.0f * scale, 6.0f);
    const auto smallest = juce::jmax (6.0f * scale, 5.0f);
    // One pixel is left at each side: a 40-wide box leaves 38 pixels for the text.
    const auto room = (float) (label.getWidth() - 2);
    auto height = smallest;

    for (auto candidate = largest; candidate > smallest; candidate -= 0.5f)
    {
        if (cw::compat::stringWidth (juce::Font (makeUiFont (candidate)), text) <= room)
        {
            height = candidate;
            break;
        }
    }

    g.setColour (colour);
    g.setFont (juce::Font (makeUiFont (height)));
    g.drawFittedText (text, label.getLocalBounds(), juce::Justification::centred, 1, label.getMinimumHorizontalScale());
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
    // The "+" and "-" buttons are the whole of an increment/decrement slider.
    if (style == juce::Slider::IncDecButtons && hasComponentStyle (slider, ComponentStyles::squareIncDec))
        return;

    // Every other slider, including inc/dec sliders without the square style, draws as in the
    // framework.
    juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

juce::Button* CuewrightLookAndFeel::createSliderButton (juce::Slider& slider, bool isIncrement)
{
    // The button's text, "+" or "-", is what drawButtonText tests to choose the glyph. The button
    // carries no style and is recognised through its parent slider.
    auto* button = new juce::TextButton (isIncrement ? "+" : "-");

    // Square buttons stand apart: no edge is drawn as joined to its neighbour.
    if (hasComponentStyle (slider, ComponentStyles::squareIncDec) && button->getConnectedEdgeFlags() != 0)
        button->setConnectedEdges (0);

    return button;
}

juce::Label* CuewrightLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);

    // The squeeze of 0.45 is the floor that drawIncDecTextBox passes to drawFittedText.
    if (hasComponentStyle (slider, ComponentStyles::squareIncDec))
        label->setMinimumHorizontalScale (0.45f);

    return label;
}

juce::Slider::SliderLayout CuewrightLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    if (! hasComponentStyle (slider, ComponentStyles::squareIncDec))
        return juce::LookAndFeel_V4::getSliderLayout (slider);

    // Text box at the left, at least 12 high and vertically centred; the buttons take the rest.
    const auto width = slider.getWidth();
    const auto height = slider.getHeight();
    // The text box width is clamped to between 0 and the slider width, and its height is at least
    // 12. A 100×30 slider with a 40×20 text box gives the box (0, 5, 40, 20) and the buttons (40,
    // 0, 60, 30); a text box width of 150 becomes 100, which leaves the buttons 0 wide.
    const auto textWidth = juce::jmin (juce::jmax (slider.getTextBoxWidth(), 0), width);
    const auto textHeight = juce::jmax (slider.getTextBoxHeight(), 12);

    juce::Slider::SliderLayout layout;
    layout.sliderBounds = { textWidth, 0, width - textWidth, height };
    layout.textBoxBounds = { 0, (height - textHeight) / 2, textWidth, textHeight };
    return layout;
}
