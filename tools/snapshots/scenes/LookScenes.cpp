// One contact sheet of every control style of the look-and-feel: a row per style (tabs, primary,
// square, language and action buttons, mute, checkbox and the switches, combo boxes, the
// increment/decrement slider, plain labels and popup menus, several in English and Chinese), a
// column per theme and state (enabled, disabled, hovered, pressed). Real framework widgets drawn
// offscreen through CuewrightLookAndFeel, so the whole look can be judged at a glance.

#include "SnapshotRegistry.h"

#include "harness/TemporaryUserFolders.h"
#include "support/InterfaceLabels.h"
#include "support/UiLanguage.h"
#include "ui/ComponentStyles.h"
#include "ui/CuewrightLookAndFeel.h"
#include "ui/UiFonts.h"

#include <functional>
#include <memory>
#include <vector>

namespace
{
// The four columns each theme gets on the sheet; a cell's state decides what applyState and the
// popup painter force onto its controls.
enum class CellState
{
    enabled,
    disabled,
    hovered,
    pressed
};

// Column index to state: the header loop and the cell loop both index this with columns 0 to 3, so
// this order is the left-to-right order of the columns.
constexpr CellState cellStates[] = { CellState::enabled, CellState::disabled, CellState::hovered, CellState::pressed };

// Names the state for the header text; any value not listed falls through to "enabled".
const char* stateName (CellState state)
{
    switch (state)
    {
        case CellState::disabled:
            return "disabled";
        case CellState::hovered:
            return "hovered";
        case CellState::pressed:
            return "pressed";
        case CellState::enabled:
        default:
            return "enabled";
    }
}

using Controls = std::vector<std::unique_ptr<juce::Component>>;

/** One row of the sheet: its caption, the interface language its texts are in, and the controls
    of one cell (drawn side by side), made afresh for every cell. */
struct Row
{
    // Drawn in the caption column at the left of the row, across both themes.
    juce::String caption;
    // Set with setUiLanguage before the row's cells are made, so the interface texts that make
    // reads come out in this language.
    UiLanguage language = UiLanguage::english;
    // Called once for every cell, and again by rowHeight, so it must return fresh controls each
    // call; the controls of a cell are destroyed when the cell is done.
    std::function<Controls()> make;
    // Used only when make is empty; rowHeight then gives the row the fixed popup height instead of
    // measuring controls.
    std::function<void (juce::Graphics&, juce::Rectangle<int>, CuewrightLookAndFeel&, CellState)> paint; // instead of make
};

// Sheet width comes to 200 + 2 × 4 × 180 = 1640 logical pixels: the caption column, then four
// state columns for each of the two themes.
constexpr int captionWidth = 200, cellWidth = 180, headerHeight = 40, rowPadding = 14;

// The size set here is what paintControls centres on and rowHeight measures, since the controls
// are never laid out by a parent.
template <typename ComponentType>
std::unique_ptr<juce::Component> sized (std::unique_ptr<ComponentType> component, int width, int height)
{
    component->setSize (width, height);
    return component;
}

// Styles are applied in the order given; the toggle state is set without notification so no click
// callbacks run while the sheet is built.
std::unique_ptr<juce::Component> textButton (const juce::String& text, std::initializer_list<juce::Identifier> styles, int width, int height, bool on = false)
{
    auto button = std::make_unique<juce::TextButton> (text);

    for (const auto& style : styles)
        setComponentStyle (*button, style);

    button->setToggleState (on, juce::dontSendNotification);
    return sized (std::move (button), width, height);
}

// Same as textButton but a ToggleButton, with the optional caption text last so plain switches can
// leave it empty.
std::unique_ptr<juce::Component> toggle (std::initializer_list<juce::Identifier> styles, bool on, int width, int height, const juce::String& text = {})
{
    auto button = std::make_unique<juce::ToggleButton> (text);

    for (const auto& style : styles)
        setComponentStyle (*button, style);

    button->setToggleState (on, juce::dontSendNotification);
    return sized (std::move (button), width, height);
}

Controls one (std::unique_ptr<juce::Component> component)
{
    Controls controls;
    controls.push_back (std::move (component));
    return controls;
}

// The off control comes first, so it is drawn on the left of the cell and the on control on the
// right.
Controls offAndOn (const std::function<std::unique_ptr<juce::Component> (bool)>& make)
{
    Controls controls;
    controls.push_back (make (false));
    controls.push_back (make (true));
    return controls;
}

// Two items from the reading-mode texts, with id 1 selected so the box shows the standard text;
// the texts are read in the interface language current when the row is made.
std::unique_ptr<juce::Component> comboBox (std::initializer_list<juce::Identifier> styles, int width, int height)
{
    auto box = std::make_unique<juce::ComboBox>();

    for (const auto& style : styles)
        setComponentStyle (*box, style);

    box->addItem (textStandardMode(), 1);
    box->addItem (textTacticalMode(), 2);
    box->setSelectedId (1, juce::dontSendNotification);
    return sized (std::move (box), width, height);
}

// Range 1 to 999 in steps of 1, showing 12; the 44 × 22 text box sits left of the buttons inside a
// 112 × 26 control.
std::unique_ptr<juce::Component> incDecSlider()
{
    auto slider = std::make_unique<juce::Slider> (juce::Slider::IncDecButtons, juce::Slider::TextBoxLeft);
    setComponentStyle (*slider, ComponentStyles::squareIncDec);
    slider->setRange (1.0, 999.0, 1.0);
    slider->setValue (12.0, juce::dontSendNotification);
    slider->setTextBoxStyle (juce::Slider::TextBoxLeft, false, 44, 22);
    return sized (std::move (slider), 112, 26);
}

// Shows the project-bar text for 12 in a 14-point interface font, centred in 136 × 24.
std::unique_ptr<juce::Component> plainLabel()
{
    auto label = std::make_unique<juce::Label> (juce::String(), textProjectBar (12));
    setComponentStyle (*label, ComponentStyles::plainLabel);
    label->setFont (juce::Font (makeUiFont (14.0f)));
    label->setJustificationType (juce::Justification::centred);
    return sized (std::move (label), 136, 24);
}

/** Puts the control (and its children) into the state of the cell. */
void applyState (juce::Component& component, CellState state)
{
    // Only the disabled column disables the control; the other three leave it enabled, and only
    // buttons and a slider's "+" child get a forced hover or down state.
    component.setEnabled (state != CellState::disabled);

    const auto buttonState = state == CellState::hovered   ? juce::Button::buttonOver
                             : state == CellState::pressed ? juce::Button::buttonDown
                                                           : juce::Button::buttonNormal;

    // A disabled button keeps its normal state, so that column shows only the disabled look and
    // not a hover or press on top of it.
    if (auto* button = dynamic_cast<juce::Button*> (&component))
    {
        if (state != CellState::disabled)
            button->setState (buttonState);
    }
    else if (dynamic_cast<juce::Slider*> (&component) != nullptr && state != CellState::disabled)
    {
        // A slider shows the state on its "+" button.
        for (auto* child : component.getChildren())
            if (auto* plus = dynamic_cast<juce::TextButton*> (child); plus != nullptr && plus->getButtonText() == "+")
                plus->setState (buttonState);
    }
}

// Lays the controls of one cell side by side, 10 px apart, as a group centred in the cell. For two
// 70-wide tab buttons total = −10 + 80 + 80 = 150, and in the first standard cell (left 200, width
// 180, centre 290) drawing starts at x = 290 − 75 = 215.
void paintControls (juce::Graphics& g, Controls& controls, juce::Rectangle<int> cell, CuewrightLookAndFeel& lookAndFeel, CellState state)
{
    constexpr int gap = 10;
    // Starts at −gap so the sum counts gaps only between controls, not after the last one.
    int total = -gap;

    for (auto& control : controls)
        total += control->getWidth() + gap;

    auto x = cell.getCentreX() - total / 2;

    for (auto& control : controls)
    {
        // The look-and-feel is attached only for this paint and detached again below, so the
        // control never points at it after the cell is drawn.
        control->setLookAndFeel (&lookAndFeel);
        control->setVisible (true);
        // Placement in the cell is done by the graphics origin, so each control stays at 0,0;
        // resized lays out its children (a combo box's label, a slider's text box and buttons) at
        // the size the control was given.
        control->setTopLeftPosition (0, 0);
        control->resized();
        // The state is applied after layout and just before painting, so the forced state is what
        // gets drawn.
        applyState (*control, state);

        {
            // Restores the origin and clip after each control; setOrigin is cumulative, so without
            // it the next control would be offset from this one instead of from the cell.
            juce::Graphics::ScopedSaveState saved (g);
            // Centred vertically: y = cell centre − height / 2, so controls of different heights
            // in one row share a centre line.
            g.setOrigin ({ x, cell.getCentreY() - control->getHeight() / 2 });
            g.reduceClipRegion (control->getLocalBounds());

            auto* box = dynamic_cast<juce::ComboBox*> (control.get());

            // A pressed combo box is drawn by hand: its face with the button down, then its label
            // over it.
            if (box != nullptr && state == CellState::pressed)
            {
                // A combo box shows "pressed" only while its menu opens: draw that face.
                auto* label = box->getNumChildComponents() > 0 ? box->getChildComponent (0) : nullptr;
                // The arrow area starts at the label's right edge, or 24 px from the right when
                // the box has no child; for a 136-wide box without a label that is x = 112, with
                // the arrow area 24 wide.
                const auto arrowX = label != nullptr ? label->getRight() : box->getWidth() - 24;
                lookAndFeel.drawComboBox (g, box->getWidth(), box->getHeight(), true, arrowX, 0, box->getWidth() - arrowX, box->getHeight(), *box);

                if (label != nullptr)
                {
                    // Shifts the origin, already at the box's top-left, by the label's position
                    // inside the box so the label lands where it would sit in the real box.
                    g.setOrigin (label->getPosition());
                    label->paintEntireComponent (g, true);
                }
            }
            else
            {
                // Every other case paints the control with its children through the normal path,
                // which reflects the state set by applyState.
                control->paintEntireComponent (g, true);
            }
        }

        // Advances by this control's width plus the gap, matching the total used for centring.
        x += control->getWidth() + gap;
        control->setLookAndFeel (nullptr);
    }
}

// Draws a mock popup menu: 4 + 3 × 22 + 8 = 78 px tall and 164 wide, the same height rowHeight
// uses for paint rows. After trimming 2 px top and bottom, 74 px remain, exactly 22 + 22 + 8 + 22
// for the four items taken below.
void paintPopupMenu (juce::Graphics& g, juce::Rectangle<int> cell, CuewrightLookAndFeel& lookAndFeel, CellState state)
{
    auto menu = cell.withSizeKeepingCentre (cellWidth - 16, 4 + 3 * 22 + 8);
    g.setColour (lookAndFeel.findColour (juce::PopupMenu::backgroundColourId));
    g.fillRect (menu);
    menu.reduce (0, 2);

    // The disabled column draws every item inactive; the hovered and pressed columns highlight the
    // second item, and the pressed column also ticks it.
    const auto active = state != CellState::disabled;
    const auto highlightSecond = state == CellState::hovered || state == CellState::pressed;

    // The first item is always drawn ticked, so the ticked look shows in every column.
    lookAndFeel.drawPopupMenuItem (g, menu.removeFromTop (22), false, active, false, true, false, textStandardMode(), {}, nullptr, nullptr);
    lookAndFeel.drawPopupMenuItem (g, menu.removeFromTop (22), false, active, highlightSecond, state == CellState::pressed, false, textTacticalMode(), {}, nullptr, nullptr);
    // Separator: an 8 px slice with its top 4 px trimmed, leaving a 4 px band.
    lookAndFeel.drawPopupMenuItem (g, menu.removeFromTop (8).withTrimmedTop (4), true, active, false, false, false, {}, {}, nullptr, nullptr);
    // Last item carries "Esc" as its shortcut text, so the shortcut column of the menu shows too.
    lookAndFeel.drawPopupMenuItem (g, menu.removeFromTop (22), false, active, false, false, false, textDismiss(), "Esc", nullptr, nullptr);
}

std::vector<Row> makeRows()
{
    using namespace ComponentStyles;
    std::vector<Row> rows;

    // Every row added through here has an empty paint function, so it is measured and drawn from
    // its controls.
    const auto add = [&rows] (juce::String caption, std::function<Controls()> make, UiLanguage language = UiLanguage::english)
    { rows.push_back ({ std::move (caption), language, std::move (make), {} }); };

    add ("cwTabButton off | on", []
         {
                 Controls c;
                 c.push_back (textButton (textWorkTab(), { tabButton }, 70, 28));
                 c.push_back (textButton (textSettingsTab(), { tabButton }, 70, 28, true));
                 return c; });
    // Same controls as the row above; only the language differs, so the tab texts are made in
    // Chinese.
    add (
        "cwTabButton (zh) off | on", []
        {
                 Controls c;
                 c.push_back (textButton (textWorkTab(), { tabButton }, 70, 28));
                 c.push_back (textButton (textSettingsTab(), { tabButton }, 70, 28, true));
                 return c; },
        UiLanguage::chinese);
    add ("cwPrimaryButton", []
         { return one (textButton (textGenerateCuesButton(), { primaryButton }, 170, 50)); });
    add (
        "cwPrimaryButton (zh)", []
        { return one (textButton (textGenerateCuesButton(), { primaryButton }, 170, 50)); },
        UiLanguage::chinese);
    // The second square button has no text and is narrower, 34 px, showing the style's empty face.
    add ("cwSquareButton text | none", []
         {
                 Controls c;
                 c.push_back (textButton (textClear(), { squareButton }, 70, 28));
                 c.push_back (textButton ({}, { squareButton }, 34, 28));
                 return c; });
    add ("cwUiLanguageButton", []
         {
                 Controls c;
                 c.push_back (textButton ({}, { uiLanguageButton }, 40, 30));
                 return c; });
    add (
        "cwUiLanguageButton (zh)", []
        { return one (textButton ({}, { uiLanguageButton }, 40, 30)); },
        UiLanguage::chinese);
    add ("cwSettingsActionButton", []
         { return one (textButton (textReportIssueButton(), { settingsActionButton }, 120, 24)); });
    add ("TextButton (no style)", []
         { return one (textButton (textDismiss(), {}, 110, 28)); });
    add ("cwMuteButton off | on", []
         { return offAndOn ([] (bool on)
                            { return toggle ({ muteButton }, on, 34, 28); }); });
    add ("cwCheckboxToggle off | on", []
         { return offAndOn ([] (bool on)
                            { return toggle ({ checkboxToggle }, on, 22, 22); }); });
    add ("cwHorizontalSwitch off | on", []
         { return offAndOn ([] (bool on)
                            { return toggle ({ horizontalSwitch }, on, 64, 30); }); });
    add ("cwVerticalSwitch off | on", []
         { return offAndOn ([] (bool on)
                            { return toggle ({ verticalSwitch }, on, 31, 58); }); });
    // Applies the verticalAirportSwitch style on top of verticalSwitch, in that order, in a
    // control 7 px taller than the plain vertical switch.
    add ("+ cwVerticalAirportSwitch", []
         { return offAndOn ([] (bool on)
                            { return toggle ({ verticalSwitch, verticalAirportSwitch }, on, 31, 65); }); });
    // Unstyled rows show what the look-and-feel draws when a control has no component style set.
    add ("ToggleButton (no style)", []
         { return offAndOn ([] (bool on)
                            { return toggle ({}, on, 64, 58); }); });
    add ("ToggleButton caption off", []
         { return one (toggle ({}, false, 170, 30, textMutePreview())); });
    add ("ToggleButton caption on", []
         { return one (toggle ({}, true, 170, 30, textMutePreview())); });
    add ("cwReadingModeSelector", []
         { return one (comboBox ({ readingModeSelector }, 136, 28)); });
    add (
        "cwReadingModeSelector (zh)", []
        { return one (comboBox ({ readingModeSelector }, 136, 28)); },
        UiLanguage::chinese);
    add ("ComboBox (no style)", []
         { return one (comboBox ({}, 136, 24)); });
    add ("cwSquareIncDec", []
         { return one (incDecSlider()); });
    add ("cwPlainLabel", []
         { return one (plainLabel()); });

    // Popup rows are pushed directly with a paint function and no make, so they take the fixed
    // popup height.
    rows.push_back ({ "popup menu", UiLanguage::english, {}, paintPopupMenu });
    rows.push_back ({ "popup menu (zh)", UiLanguage::chinese, {}, paintPopupMenu });
    return rows;
}

// A controls row is as tall as its tallest control plus 14 px of padding. For example, the tab row
// is 28 + 14 = 42 and a popup row is 78 + 14 = 92. It builds throwaway controls on every call.
int rowHeight (Row& row)
{
    if (! row.make)
        return 4 + 3 * 22 + 8 + rowPadding;

    int height = 0;

    for (auto& control : row.make())
        height = juce::jmax (height, control->getHeight());

    return height + rowPadding;
}

juce::Image renderControlsContactSheet (float pixelScale)
{
    TemporaryUserFolders folders; // the rows switch the interface language, which is saved
    auto rows = makeRows();

    // Total height is the header plus every row; this must agree with the row loops below, which
    // call rowHeight again for each row.
    int height = headerHeight;

    for (auto& row : rows)
        height += rowHeight (row);

    const auto width = captionWidth + 2 * 4 * cellWidth;
    // Pixel size is the logical size times the scale, rounded: at 2× the sheet is 3280 pixels
    // wide. The image starts cleared before the backdrop fill.
    juce::Image sheet (juce::Image::ARGB, juce::roundToInt ((float) width * pixelScale), juce::roundToInt ((float) height * pixelScale), true, juce::SoftwareImageType());
    juce::Graphics g (sheet);
    // All drawing below is in logical units; this transform maps them to pixels, so the same
    // layout serves 1× and 2×.
    g.addTransform (juce::AffineTransform::scale (pixelScale));
    // Backdrop for the caption column and the header band, which the themes' own backgrounds do
    // not cover.
    g.fillAll (juce::Colour (0xff1c1c1e));

    const juce::Font captionFont (makeUiFont (13.0f));
    const juce::Font headerFont (makeUiFont (13.0f, UiFontStyle::semibold));

    // Theme 0 is drawn under the "Standard" headers and theme 1 under "Tactical"; each gets its
    // own look-and-feel with that theme applied.
    for (const auto theme : { 0, 1 })
    {
        CuewrightLookAndFeel lookAndFeel;
        lookAndFeel.applyTheme (theme);
        const auto& palette = lookAndFeel.getPalette();
        // Left edge of the theme's four columns: 200 for theme 0 and 920 for theme 1.
        const auto themeLeft = captionWidth + theme * 4 * cellWidth;

        g.setColour (palette.background);
        // The palette background fills only the theme's cells, from below the header to the bottom
        // of the sheet.
        g.fillRect (themeLeft, headerHeight, 4 * cellWidth, height - headerHeight);

        for (int column = 0; column < 4; ++column)
        {
            g.setColour (juce::Colours::white.withAlpha (0.8f));
            g.setFont (headerFont);
            g.drawText (juce::String (theme == 1 ? "Tactical " : "Standard ") + stateName (cellStates[column]),
                        themeLeft + column * cellWidth,
                        0,
                        cellWidth,
                        headerHeight,
                        juce::Justification::centred);
        }

        auto top = headerHeight;

        for (auto& row : rows)
        {
            const auto h = rowHeight (row);
            // The interface language is switched per row, before any of its cells are made, so
            // that row's controls read their texts in the row's language.
            setUiLanguage (row.language);

            for (int column = 0; column < 4; ++column)
            {
                const juce::Rectangle<int> cell (themeLeft + column * cellWidth, top, cellWidth, h);

                if (row.make)
                {
                    // New controls for each cell, destroyed when this block ends, so a state
                    // forced in one cell cannot carry into the next.
                    auto controls = row.make();
                    paintControls (g, controls, cell, lookAndFeel, cellStates[column]);
                }
                else
                {
                    row.paint (g, cell, lookAndFeel, cellStates[column]);
                }
            }

            top += h;
        }
    }

    // Captions and rules last, over both themes.
    auto top = headerHeight;

    // Captions and row rules are drawn once after both themes are done, so the theme backgrounds
    // cannot cover them.
    for (auto& row : rows)
    {
        const auto h = rowHeight (row);
        g.setColour (juce::Colours::white.withAlpha (0.85f));
        g.setFont (captionFont);
        // The caption is drawn in the 186 px from x = 10, centred vertically in its row.
        g.drawText (row.caption, 10, top, captionWidth - 14, h, juce::Justification::centredLeft);
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        // A faint 1 px rule at the top of each row, across the whole sheet width.
        g.fillRect (0, top, width, 1);
        top += h;
    }

    // Nine vertical rules at x = 200 + column × 180; columns 0, 4 and 8 mark the edges of the
    // themes and are drawn brighter.
    for (int column = 0; column <= 8; ++column)
    {
        g.setColour (juce::Colours::white.withAlpha (column % 4 == 0 ? 0.3f : 0.08f));
        g.fillRect (captionWidth + column * cellWidth, 0, 1, height);
    }

    // Leaves the interface in English, since the rows switched the language as the sheet was
    // drawn.
    setUiLanguage (UiLanguage::english);
    return sheet;
}
} // namespace

CUEWRIGHT_SNAPSHOT_SCENES (addLookScenes)
{
    // The 1× sheet is registered without the third argument; the 2× sheet passes false there,
    // which in WindowScenes is the inFixedSet flag.
    registry.add ("look-controls", []
                  { return renderControlsContactSheet (1.0f); });
    registry.add (
        "look-controls-2x", []
        { return renderControlsContactSheet (2.0f); },
        false);
}
