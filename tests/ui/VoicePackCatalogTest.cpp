// The voice-pack catalogue: status texts and colours per row state in both languages, the click
// rules of the status cell (click, double click, drag; installed or not; current or selected), the
// row backgrounds, the cells' reuse and painting.

#include "engine/CuewrightAudioProcessor.h"
#include "harness/SettingsPanelTestAccess.h"
#include "harness/SyntheticMouseEvent.h"
#include "harness/TemporaryUserFolders.h"
#include "support/UiLanguage.h"
#include "ui/SettingsPanel.h"
#include "ui/VoicePackNameCell.h"
#include "ui/VoicePackStatusCell.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Access = SettingsPanelTestAccess;
using Catalogue = SettingsPanel::VoicePackCatalogModel;
using V = SpeechVoicePack;

// Decodes the literal as UTF-8, so the Chinese expectations compare as the characters they spell
// rather than as raw bytes.
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

/** The catalogue with the two voices, as the speech pack would list them. */
void setRows (Catalogue& catalogue, bool maleInstalled, bool femaleInstalled, int current, std::optional<V> selected)
{
    // Row 0 is always the male voice and row 1 the female one; only their installed flags vary, so
    // a test picks a voice by row index.
    Access::rows (catalogue) = { { V::male, "Male", "male", maleInstalled }, { V::female, "Female", "female", femaleInstalled } };
    // Compared with a voice's integer value: 0 marks the male row current and 1 the female row, as
    // the cases below bear out.
    Access::currentVoice (catalogue) = current;
    Access::selectedVoice (catalogue) = selected;
}

juce::MouseEvent mouseEvent (juce::Component& component, int clicks, bool dragged)
{
    // Every event is pressed at (10, 10); a dragged one ends 30 pixels to the right, at (40, 10).
    const juce::Point<float> at (10.0f, 10.0f);
    return SyntheticMouseEvent{ dragged ? at + juce::Point<float> (30.0f, 0.0f) : at, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), clicks, dragged }
        .on (component);
}

enum class Gesture
{
    click,
    doubleClick,
    drag
};

/** The status cell of a row, made by the catalogue as the table makes it, driven by a gesture as
    the framework delivers it: a double click is a first release (one click), a second release (two
    clicks) and the double-click call. */
void perform (Catalogue& catalogue, int row, Gesture gesture)
{
    // With no existing component the catalogue builds a fresh cell, owned here and deleted when
    // perform returns. Column 12 is the status column, 11 the name column.
    std::unique_ptr<juce::Component> cell (catalogue.refreshComponentForCell (row, 12, false, nullptr));
    auto* status = dynamic_cast<VoicePackStatusCell*> (cell.get());
    // Inside a helper, a failed assertion returns from perform only; the test is already marked
    // failed and the caller carries on.
    ASSERT_NE (status, nullptr);

    switch (gesture)
    {
        case Gesture::click:
            status->mouseUp (mouseEvent (*status, 1, false));
            break;
        case Gesture::doubleClick:
            status->mouseUp (mouseEvent (*status, 1, false));
            status->mouseUp (mouseEvent (*status, 2, false));
            status->mouseDoubleClick (mouseEvent (*status, 2, false));
            break;
        case Gesture::drag:
            // A release with the drag flag set; the status cell must ignore it although the click
            // count is 1.
            status->mouseUp (mouseEvent (*status, 1, true));
            break;
    }
}

juce::Colour pixel (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y);
}
} // namespace

//==============================================================================
TEST (VoicePackCatalog, TheStatusTextAndColoursFollowInstalledCurrentAndSelectedInBothLanguages)
{
    TemporaryUserFolders folders;

    struct Case
    {
        bool installed;
        int current;
        std::optional<V> selected;
        const char* english;
        const char* chinese;
        juce::Colour ThemePalette::*colour; // nullptr: the selector colour
    };

    // Row 0 is the one inspected, with row 1 always installed; selecting the female voice points
    // at the other row and so leaves row 0 plain "Installed", as no selection does.
    const Case cases[] = {
        { false, 1, std::nullopt, "Not Installed", "未安装", &ThemePalette::textMuted },
        { false, 0, V::male, "Not Installed", "未安装", &ThemePalette::textMuted },
        { true, 0, std::nullopt, "Installed · Current", "已安装 · 当前", nullptr },
        { true, 0, V::male, "Installed · Current", "已安装 · 当前", nullptr }, // selected and current: current
        { true, 1, V::male, "Installed · Selected", "已安装 · 已选择", &ThemePalette::textSecondary },
        { true, 1, V::female, "Installed", "已安装", &ThemePalette::text },
        { true, 1, std::nullopt, "Installed", "已安装", &ThemePalette::text },
    };

    // Both palettes, 0 and 1, so each expected colour is taken from the palette in use rather than
    // fixed.
    for (const auto mode : { 0, 1 })
    {
        Catalogue catalogue;
        const auto palette = makeThemePalette (mode);
        catalogue.setThemePalette (palette, 1.0f);

        for (const auto language : { UiLanguage::english, UiLanguage::chinese })
        {
            // The UI language is process-wide, so the status text is looked up anew after each
            // switch.
            setUiLanguage (language);

            for (const auto& c : cases)
            {
                setRows (catalogue, c.installed, true, c.current, c.selected);
                const auto display = catalogue.statusForRow (0);
                // A null member pointer stands for the selector colour, which has no field of its
                // own in the palette.
                const auto expectedColour = c.colour == nullptr ? selectorTextColour (palette) : palette.*(c.colour);

                EXPECT_EQ (display.text, utf8 (language == UiLanguage::english ? c.english : c.chinese));
                EXPECT_EQ (display.textColour, expectedColour) << c.english << " in theme " << mode;
                // The accent is the selector colour in every state, including not installed.
                EXPECT_EQ (display.accentColour, selectorTextColour (palette));
            }
        }
    }

    // Puts the process-wide language back so later tests find English.
    setUiLanguage (UiLanguage::english);
}

TEST (VoicePackCatalog, ARowBeyondTheListHasNoTextAndTransparentColours)
{
    Catalogue catalogue;
    setRows (catalogue, true, true, 0, std::nullopt);

    // -1 lies before the list, 2 is one past its two rows, 99 far beyond.
    for (const auto row : { -1, 2, 99 })
    {
        const auto display = catalogue.statusForRow (row);
        EXPECT_TRUE (display.text.isEmpty());
        // An ARGB of 0 is fully transparent black.
        EXPECT_EQ (display.textColour.getARGB(), 0u);
        EXPECT_EQ (display.accentColour.getARGB(), 0u);
        EXPECT_EQ (catalogue.refreshComponentForCell (row, 12, false, nullptr), nullptr);
    }
}

TEST (VoicePackCatalog, ClicksOnTheStatusSelectAnInstalledVoiceAndDoubleClicksAskToSwitchToIt)
{
    struct Case
    {
        const char* what;
        bool femaleInstalled;
        int current;
        Gesture gesture;
        juce::String expected; // the calls in order: "s" select, "w" switch, with the voice's value
    };

    // Row 1, the female voice, is driven each time: current 0 leaves it not current, current 1
    // makes it current, and femaleInstalled decides whether it is installed.
    const Case cases[] = {
        { "click on an installed voice that is not current", true, 0, Gesture::click, "s1" },
        { "double click on it: the first click selects, then the switch", true, 0, Gesture::doubleClick, "s1 w1" },
        { "drag across it", true, 0, Gesture::drag, "" },
        { "click on the current voice", true, 1, Gesture::click, "" },
        { "double click on the current voice", true, 1, Gesture::doubleClick, "w1" },
        { "click on a voice that is not installed", false, 0, Gesture::click, "" },
        { "double click on a voice that is not installed", false, 0, Gesture::doubleClick, "" },
        { "drag across one that is not installed", false, 0, Gesture::drag, "" },
    };

    // A fresh catalogue per case, so no callback or mark leaks into the next case.
    for (const auto& c : cases)
    {
        Catalogue catalogue;
        setRows (catalogue, true, c.femaleInstalled, c.current, std::nullopt);

        juce::StringArray calls;
        catalogue.setOnSelectVoicePack ([&calls] (V voice)
                                        { calls.add ("s" + juce::String ((int) voice)); });
        catalogue.setOnSwitchVoicePack ([&calls] (V voice)
                                        { calls.add ("w" + juce::String ((int) voice)); });

        perform (catalogue, 1, c.gesture);
        EXPECT_EQ (calls.joinIntoString (" "), c.expected) << c.what;
    }
}

TEST (VoicePackCatalog, TheNameColumnTakesNoClicksAndCallsNothing)
{
    Catalogue catalogue;
    setRows (catalogue, true, true, 0, std::nullopt);

    int calls = 0;
    catalogue.setOnSelectVoicePack ([&calls] (V)
                                    { ++calls; });
    catalogue.setOnSwitchVoicePack ([&calls] (V)
                                    { ++calls; });

    std::unique_ptr<juce::Component> cell (catalogue.refreshComponentForCell (1, 11, false, nullptr));
    ASSERT_NE (dynamic_cast<VoicePackNameCell*> (cell.get()), nullptr);

    // Both start true, so the expectation below passes only if the cell itself reports false.
    bool takesClicks = true, childrenTakeClicks = true;
    cell->getInterceptsMouseClicks (takesClicks, childrenTakeClicks);
    EXPECT_FALSE (takesClicks);

    // What the table reports for a click on the row outside the status cell.
    const auto event = mouseEvent (*cell, 1, false);
    catalogue.cellClicked (1, 11, event);
    catalogue.cellDoubleClicked (1, 11, event);
    // Rows 5 and -1 lie outside the two rows, so even the status column calls nothing.
    catalogue.cellClicked (5, 12, event);
    catalogue.cellDoubleClicked (-1, 12, event);
    EXPECT_EQ (calls, 0);

    // Column 3 is neither the name nor the status column.
    EXPECT_EQ (catalogue.refreshComponentForCell (1, 3, false, nullptr), nullptr) << "no cell for another column";
}

TEST (VoicePackCatalog, CellsAreReusedWhileTheirColumnMatchesAndShowTheRowsNameAndColour)
{
    Catalogue catalogue;
    const auto palette = makeThemePalette (1);
    catalogue.setThemePalette (palette, 0.5f);
    // The scale read back is not the factor passed in: 0.5 given yields 0.75, and the cells carry
    // that same 0.75.
    EXPECT_FLOAT_EQ (catalogue.getScale(), 0.75f);

    setRows (catalogue, true, true, 0, V::female);

    auto* name = dynamic_cast<VoicePackNameCell*> (catalogue.refreshComponentForCell (0, 11, false, nullptr));
    ASSERT_NE (name, nullptr);
    EXPECT_FALSE (name->isOpaque());
    EXPECT_EQ (name->getText(), "Male");
    EXPECT_EQ (name->getTextColour(), selectorTextColour (palette)) << "the current voice";
    EXPECT_FLOAT_EQ (name->getScale(), 0.75f);

    // Given its own cell back for the same column, the catalogue updates it in place and returns
    // the same pointer.
    EXPECT_EQ (catalogue.refreshComponentForCell (1, 11, false, name), name) << "reused for another row";
    EXPECT_EQ (name->getText(), "Female");
    EXPECT_EQ (name->getTextColour(), palette.textSecondary) << "the selected voice";

    // Only the mark is cleared; the cell shows the plain text colour after the next refresh.
    Access::selectedVoice (catalogue) = std::nullopt;
    catalogue.refreshComponentForCell (1, 11, false, name);
    EXPECT_EQ (name->getTextColour(), palette.text);

    // A name cell offered for the status column is replaced by a status cell.
    std::unique_ptr<juce::Component> status (catalogue.refreshComponentForCell (1, 12, false, name));
    auto* statusCell = dynamic_cast<VoicePackStatusCell*> (status.get());
    ASSERT_NE (statusCell, nullptr);
    // The status cell keeps its row, and the reuse below moves it to row 0.
    EXPECT_EQ (statusCell->getRowIndex(), 1);
    EXPECT_EQ (statusCell->getText(), "Installed");
    EXPECT_EQ (catalogue.refreshComponentForCell (0, 12, false, statusCell), statusCell);
    EXPECT_EQ (statusCell->getRowIndex(), 0);
}

TEST (VoicePackCatalog, RowBackgroundsShowTheCurrentThenTheSelectedVoiceThenAlternateWithADividerBelow)
{
    const auto palette = makeThemePalette (0);
    Catalogue catalogue;
    catalogue.setThemePalette (palette, 1.0f);

    struct Case
    {
        int row, current;
        std::optional<V> selected;
        juce::Colour ThemePalette::*fill;
    };

    // Traced by case: current wins over selected on row 0; row 1 selected gets the well colour;
    // with neither mark, odd row 1 gets the alternate colour and even row 0 the plain surface.
    for (const auto& c : { Case{ 0, 0, std::nullopt, &ThemePalette::highlight },
                           Case{ 0, 0, V::male, &ThemePalette::highlight }, // selected and current
                           Case{ 1, 0, V::female, &ThemePalette::well },
                           Case{ 1, 0, std::nullopt, &ThemePalette::rowAlt },
                           Case{ 0, 1, std::nullopt, &ThemePalette::surface } })
    {
        setRows (catalogue, true, true, c.current, c.selected);
        // Cleared to transparent, so any pixel the painting skips reads as ARGB 0.
        juce::Image image (juce::Image::ARGB, 40, 26, true);
        {
            juce::Graphics g (image);
            // The table's selected flag is true throughout, yet row 0 with no voice marked still
            // paints the plain surface, so the fill follows the voice marks.
            catalogue.paintRowBackground (g, c.row, 40, 26, true);
        }

        EXPECT_EQ (pixel (image, 20, 10), palette.*(c.fill)) << "row " << c.row << ", current " << c.current;
        // y = 25 is the last pixel row of a 26-pixel row, where the divider lies; y = 10 above is
        // inside the fill.
        EXPECT_EQ (pixel (image, 20, 25), palette.divider);
    }

    juce::Image untouched (juce::Image::ARGB, 40, 26, true);
    {
        juce::Graphics g (untouched);
        catalogue.paintRowBackground (g, 2, 40, 26, false);
    }
    // Row 2 is past the two rows, so the transparent image stays untouched.
    EXPECT_EQ (pixel (untouched, 20, 10).getARGB(), 0u) << "nothing for a row beyond the list";
}

TEST (VoicePackCatalog, TheStatusCellLightsUpUnderTheMouseInTheAccentColour)
{
    const auto palette = makeThemePalette (0);
    const auto accent = selectorTextColour (palette);
    VoicePackStatusCell cell;
    cell.setContent ("Installed", palette.text, accent, 1.0f, 0, {}, {});
    cell.setBounds (0, 0, 120, 26);

    const auto render = [&cell]
    {
        // An RGB image has no alpha; filling black first gives a known background for the pixel
        // checks.
        juce::Image image (juce::Image::RGB, 120, 26, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        cell.paintEntireComponent (g, false);
        return image;
    };

    const auto countNear = [] (const juce::Image& image, juce::Colour colour)
    {
        int count = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto p = image.getPixelAt (x, y);

                // Counts pixels whose summed channel difference is under 12, tolerating
                // antialiased edges: a pixel off by 4 in each channel sums to 12 and is not
                // counted.
                if (std::abs (p.getRed() - colour.getRed()) + std::abs (p.getGreen() - colour.getGreen()) + std::abs (p.getBlue() - colour.getBlue()) < 12)
                    ++count;
            }

        return count;
    };

    const auto plain = render();
    // (110, 13) is the middle of the right end of the 120 by 26 cell, away from the text.
    EXPECT_EQ (pixel (plain, 110, 13), juce::Colours::black) << "no fill without the mouse";
    EXPECT_GT (countNear (plain, palette.text), 10);

    // Hover follows mouseEnter and mouseExit alone; no real pointer is needed.
    cell.mouseEnter (mouseEvent (cell, 0, false));
    EXPECT_TRUE (cell.isHovered());
    const auto lit = render();
    // 0x38 is 56 of 255, about 22% of the accent over black.
    const auto fill = juce::Colours::black.overlaidWith (accent.withAlpha ((juce::uint8) 0x38));
    // Only green is compared, within 3, allowing for rounding in the blend.
    EXPECT_LT (std::abs (pixel (lit, 110, 13).getGreen() - fill.getGreen()), 3) << "the accent fill at alpha 0x38";
    EXPECT_EQ (pixel (lit, 110, 1), juce::Colours::black) << "inset by two pixels";
    EXPECT_GT (countNear (lit, accent.brighter (0.2f)), 10) << "the text in the brightened accent";
    // Under the mouse the text leaves the plain text colour, so fewer pixels are near it than
    // unlit.
    EXPECT_EQ (countNear (lit, palette.text) < countNear (plain, palette.text), true);

    cell.mouseExit (mouseEvent (cell, 0, false));
    EXPECT_FALSE (cell.isHovered());
}

//==============================================================================
struct VoicePackCatalogInPanel : ::testing::Test
{
    // Members are built in declaration order and destroyed in reverse, so the folders outlive the
    // processor and panel, and the processor exists before the panel takes it.
    TemporaryUserFolders folders;
    CuewrightAudioProcessor processor;
    SettingsPanel panel{ processor };
};

TEST_F (VoicePackCatalogInPanel, ThePanelHandsTheOwnersFunctionsToTheCatalogue)
{
    auto& catalogue = Access::catalogue (panel);
    setRows (catalogue, true, true, 0, std::nullopt);

    // With no owner functions handed over yet, a double click must neither call anything nor fail.
    perform (catalogue, 1, Gesture::doubleClick); // nothing set yet: nothing happens

    juce::StringArray calls;
    panel.setOnSelectVoicePack ([&calls] (V voice)
                                { calls.add ("select " + juce::String ((int) voice)); });
    panel.setOnSwitchVoicePack ([&calls] (V voice)
                                { calls.add ("switch " + juce::String ((int) voice)); });

    perform (catalogue, 1, Gesture::doubleClick);
    EXPECT_EQ (calls, juce::StringArray ({ "select 1", "switch 1" }));
}

TEST_F (VoicePackCatalogInPanel, MarkingAVoiceSelectedTakesTheCurrentVoiceFromTheProcessor)
{
    processor.setSpeechVoicePack (V::female);
    // The current mark is read from the processor here, so female, set first, becomes current
    // while male becomes selected.
    panel.setSelectedVoicePack (V::male);

    auto& catalogue = Access::catalogue (panel);
    EXPECT_EQ (Access::currentVoice (catalogue), (int) V::female);
    EXPECT_EQ (Access::selectedVoice (catalogue), std::optional<V> (V::male));
    EXPECT_EQ (Access::selectedVoicePack (panel), std::optional<V> (V::male));

    // Clearing the panel's selection clears the catalogue's too.
    panel.setSelectedVoicePack (std::nullopt);
    EXPECT_FALSE (Access::selectedVoice (catalogue).has_value());
}

TEST_F (VoicePackCatalogInPanel, TheRowsAreTheSpeechPacksOnceReadAndUnchangedBefore)
{
    panel.refreshFromProcessor();
    const auto& rows = Access::catalogue (panel).getRows();

    // Whether the speech pack has been read decides the expectation; when it has not, the refresh
    // leaves no rows instead of waiting.
    if (const auto loaded = listVoicePacksIfLoaded())
    {
        ASSERT_EQ (rows.size(), 2u);
        EXPECT_EQ (rows[0].voice, V::male);
        EXPECT_EQ (rows[1].voice, V::female);
        // The installed flags come straight from the pack's list, in the same male-then-female
        // order.
        EXPECT_EQ (rows[0].installed, (*loaded)[0].installed);
        EXPECT_EQ (rows[1].installed, (*loaded)[1].installed);
    }
    else
    {
        EXPECT_TRUE (rows.empty()) << "the message thread never waits for the speech pack";
    }
}
