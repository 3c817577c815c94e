// The settings page's layout: every control's bounds at the widths and scales of the window, against
// numbers worked out from the design units (R (x) = x * s rounded half away from zero: 0.75 and 1.25
// give halves such as 70.5 and 117.5); the footer and logo; the scroll bar taking its width from the
// column; and the cue preview table, which holds components for the rows the page shows alone.

#include "engine/CuewrightAudioProcessor.h"
#include "harness/MessagePump.h"
#include "harness/SettingsPanelTestAccess.h"
#include "harness/SyntheticMouseEvent.h"
#include "harness/TemporaryUserFolders.h"
#include "ui/SettingsPanel.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using Access = SettingsPanelTestAccess;
using Rect = juce::Rectangle<int>;

// Passed as the available height to layoutContent, so the column is measured by what it needs and
// never cut short by the page.
constexpr int unlimited = 1 << 28;

// The folders are declared first, so they are built before the processor and panel and destroyed
// after them; the panel is built last because it takes the processor it reads from.
struct SettingsPanelLayout : ::testing::Test
{
    TemporaryUserFolders folders;
    CuewrightAudioProcessor processor;
    SettingsPanel panel{ processor };

    // Sets the state quietly and then calls onClick itself, so the panel's click handler runs as
    // on a user's click; onClick must have been set by the panel, as calling an empty
    // std::function throws.
    void tick (juce::ToggleButton& toggle)
    {
        toggle.setToggleState (true, juce::dontSendNotification);
        toggle.onClick();
    }

    // Replaces whatever rows the panel holds with bars 1 to count, so a count of 0 leaves the list
    // empty; the tests call panel.resized() afterwards to lay the new rows out.
    void setPreviewRows (int count)
    {
        auto& rows = Access::previewRows (panel);
        rows.clear();

        for (int bar = 1; bar <= count; ++bar)
            rows.push_back ({ bar, "120 4/4", "bar " + juce::String (bar) });
    }
};

// One row of the layout table: the column's width and scale, whether the report form is ticked and
// the debug log on, how many preview rows to add, and what the layout should give.
struct LayoutCase
{
    int width;
    float scale;
    bool report, debug;
    int rows;
    // The height layoutContent returns; for the design case it is the sum spelled out in the
    // table, 16 + 8 + 108 + 8 + 28 + 12 + 94 + 12 + 28 + 12 + 28 + 8 = 362.
    int used;
    // Only the names listed here are compared, so a case leaves out controls that are hidden in
    // it, such as the feedback editor while the form is closed.
    std::vector<std::pair<const char*, Rect>> expected;
    // Every case must give two voice column widths, as both are read by index; an empty
    // previewColumns skips the preview header check.
    std::vector<int> voiceColumns, previewColumns;
};

// Positions follow from the scale: the voice table is 340 design units wide and centred, so at 379
// and 0.75 it is 255 wide at (379 - 255) / 2 = 62, and at 645 and 1.25 it is 425 wide at (645 -
// 425) / 2 = 110.
const LayoutCase layoutCases[] = {
    // The design case: a 508-wide column (the page beside its scroll bar), both boxes unticked.
    { 508, 1.0f, false, false, 0, 16 + 8 + 108 + 8 + 28 + 12 + 94 + 12 + 28 + 12 + 28 + 8, { { "voicePackHeading", { 16, 0, 476, 16 } }, { "voicePackTable", { 84, 24, 340, 108 } }, { "voicePackHint", { 84, 140, 340, 28 } }, { "systemHeading", { 16, 180, 354, 16 } }, { "sampleRateLine", { 16, 204, 354, 18 } }, { "versionLine", { 16, 230, 354, 18 } }, { "softwareUpdateButton", { 374, 218, 114, 28 } }, { "reportIssueToggle", { 16, 289, 22, 22 } }, { "reportIssueHeading", { 46, 293, 446, 14 } }, { "debugLogToggle", { 16, 329, 22, 22 } }, { "debugLogHeading", { 46, 333, 120, 14 } } }, { 230, 110 }, {} },
    // The report form pushes the debug row down; three preview rows under the 28-pixel header.
    { 508, 1.0f, true, true, 3, 612, { { "reportIssueToggle", { 16, 289, 22, 22 } }, { "feedbackHint", { 16, 334, 476, 28 } }, { "feedbackEditor", { 16, 370, 476, 56 } }, { "reportIssueButton", { 16, 434, 111, 36 } }, { "debugLogToggle", { 16, 485, 22, 22 } }, { "debugLogHeading", { 46, 489, 120, 14 } }, { "cuePreviewArea", { 84, 518, 340, 28 + 3 * 22 } } }, { 230, 110 }, { 113, 113, 114 } },
    // The smallest window: 94 x 0.75 = 70.5 rounds to 71, 18 x 0.75 = 13.5 to 14, 22 x 0.75 = 16.5
    // to 17 (halves away from zero, not to the even neighbour).
    { 379, 0.75f, true, true, 0, 407, { { "voicePackHeading", { 12, 0, 355, 12 } }, { "voicePackTable", { 62, 18, 255, 81 } }, { "voicePackHint", { 62, 105, 255, 21 } }, { "systemHeading", { 12, 135, 262, 12 } }, { "sampleRateLine", { 12, 153, 262, 14 } }, { "versionLine", { 12, 173, 262, 14 } }, { "softwareUpdateButton", { 277, 165, 87, 21 } }, { "reportIssueToggle", { 12, 217, 17, 17 } }, { "reportIssueHeading", { 35, 220, 332, 11 } }, { "feedbackHint", { 12, 251, 355, 21 } }, { "feedbackEditor", { 12, 278, 355, 42 } }, { "reportIssueButton", { 12, 326, 85, 27 } }, { "debugLogToggle", { 12, 364, 17, 17 } }, { "debugLogHeading", { 35, 367, 90, 11 } }, { "noPreviewLabel", { 62, 389, 255, 18 } } }, { 170, 85 }, {} },
    // 1.25: 94 -> 117.5 -> 118, 18 -> 22.5 -> 23, 22 -> 27.5 -> 28, 14 -> 17.5 -> 18.
    { 645, 1.25f, true, true, 2, 732, { { "voicePackHeading", { 20, 0, 605, 20 } }, { "voicePackTable", { 110, 30, 425, 135 } }, { "voicePackHint", { 110, 175, 425, 35 } }, { "systemHeading", { 20, 225, 453, 20 } }, { "sampleRateLine", { 20, 255, 453, 23 } }, { "versionLine", { 20, 288, 453, 23 } }, { "softwareUpdateButton", { 478, 273, 142, 35 } }, { "reportIssueToggle", { 20, 361, 28, 28 } }, { "reportIssueHeading", { 58, 366, 567, 18 } }, { "feedbackHint", { 20, 418, 605, 35 } }, { "feedbackEditor", { 20, 463, 605, 70 } }, { "reportIssueButton", { 20, 543, 138, 45 } }, { "debugLogToggle", { 20, 606, 28, 28 } }, { "debugLogHeading", { 58, 611, 150, 18 } }, { "cuePreviewArea", { 110, 648, 425, 28 + 2 * 28 } } }, { 290, 135 }, { 141, 141, 143 } },
};
} // namespace

// Each case builds its own folders, processor and panel, so no scale, tick or row from the fixture
// or an earlier case leaks into the numbers.
TEST_F (SettingsPanelLayout, EveryControlSitsWhereTheDesignUnitsPutItAtEachScaleAndWidth)
{
    for (const auto& c : layoutCases)
    {
        TemporaryUserFolders caseFolders;
        CuewrightAudioProcessor caseProcessor;
        SettingsPanel casePanel (caseProcessor);
        casePanel.setUiScale (c.scale);
        if (c.report)
            tick (Access::reportIssueToggle (casePanel));

        // The flag is assigned rather than ticked, so no click handler runs and only layoutContent
        // reads the new state.
        Access::debugLogEnabled (casePanel) = c.debug;

        auto& rows = Access::previewRows (casePanel);

        for (int bar = 1; bar <= c.rows; ++bar)
            rows.push_back ({ bar, "120 4/4", "bar" });

        const auto label = "width " + std::to_string (c.width) + ", scale " + std::to_string (c.scale);
        // Every expected preview height adds 28 for the header, so a different header height would
        // throw off all of them; ASSERT stops the test there instead of reporting each mismatch.
        ASSERT_EQ (Access::cuePreviewTable (casePanel).getHeaderHeight(), 28) << "the framework's header height";
        // Laid out at the origin with the case's column width, so the bounds below are in the
        // content's own coordinates.
        EXPECT_EQ (Access::layoutContent (casePanel, 0, 0, c.width, unlimited), c.used) << label;

        // The feedback editor only exists while the form is open, so an absent editor is read as
        // an empty rectangle; the preview area is a rectangle the panel keeps, not a component's
        // bounds.
        const std::map<juce::String, Rect> actual{
            { "voicePackHeading", Access::voicePackHeading (casePanel).getBounds() },
            { "voicePackTable", Access::voicePackTable (casePanel).getBounds() },
            { "voicePackHint", Access::voicePackHint (casePanel).getBounds() },
            { "systemHeading", Access::systemHeading (casePanel).getBounds() },
            { "sampleRateLine", Access::sampleRateLine (casePanel).getBounds() },
            { "versionLine", Access::versionLine (casePanel).getBounds() },
            { "softwareUpdateButton", Access::softwareUpdateButton (casePanel).getBounds() },
            { "reportIssueToggle", Access::reportIssueToggle (casePanel).getBounds() },
            { "reportIssueHeading", Access::reportIssueHeading (casePanel).getBounds() },
            { "feedbackHint", Access::feedbackHint (casePanel).getBounds() },
            { "feedbackEditor", Access::hasFeedbackEditor (casePanel) ? Access::feedbackEditor (casePanel).getBounds() : Rect() },
            { "reportIssueButton", Access::reportIssueButton (casePanel).getBounds() },
            { "debugLogToggle", Access::debugLogToggle (casePanel).getBounds() },
            { "debugLogHeading", Access::debugLogHeading (casePanel).getBounds() },
            { "noPreviewLabel", Access::noPreviewLabel (casePanel).getBounds() },
            { "cuePreviewArea", Access::cuePreviewArea (casePanel) },
        };

        // at throws for a name that is missing from the map, so a misspelt name in the table fails
        // the test instead of being skipped.
        for (const auto& [name, expected] : c.expected)
            EXPECT_EQ (actual.at (name), expected) << name << " at " << label;

        auto& voiceHeader = Access::voicePackTable (casePanel).getHeader();
        EXPECT_EQ (voiceHeader.getColumnWidth (11), c.voiceColumns[0]) << label;
        EXPECT_EQ (voiceHeader.getColumnWidth (12), c.voiceColumns[1]) << label;

        // The last preview column takes what is left over: 113 + 113 + 114 = 340 at scale 1, and
        // 141 + 141 + 143 = 425 at 1.25.
        if (! c.previewColumns.empty())
        {
            auto& previewHeader = Access::cuePreviewTable (casePanel).getHeader();

            // Column ids 1 to 3 map to indexes 0 to 2 of previewColumns.
            for (int column = 1; column <= 3; ++column)
                EXPECT_EQ (previewHeader.getColumnWidth (column), c.previewColumns[(size_t) column - 1]) << "column " << column << " at " << label;
        }
    }
}

TEST_F (SettingsPanelLayout, TheColumnTakesTheWholeWidthUntilItScrollsThenTheWidthBesideTheScrollBar)
{
    // The settings page of the 540 x 620 window: 516 x 542 at scale 1.
    panel.setUiScale (1.0f);
    panel.setBounds (0, 0, 516, 542);

    auto& viewport = Access::viewport (panel);
    auto& content = Access::content (panel);
    const auto footerHeight = Access::footerBounds (panel).getHeight();
    // The viewport is the page less the footer and the gaps of 4 and 68 below it; the logo test
    // shows these gaps scale with the interface.
    EXPECT_EQ (viewport.getBounds(), Rect (0, 0, 516, 542 - footerHeight - 4 - 68));

    // Both boxes unticked: 362 pixels fit, no scroll bar, the content as wide as the page.
    EXPECT_EQ (content.getWidth(), 516);
    // The content is as tall as the viewport even though the column only needs 362 pixels.
    EXPECT_EQ (content.getHeight(), viewport.getHeight());
    // With no scroll bar the 340-wide table is centred in the full 516: (516 - 340) / 2 = 88.
    EXPECT_EQ (Access::voicePackTable (panel).getBounds(), Rect (88, 24, 340, 108));

    // The report form makes the column taller than the page: the scroll bar takes 8 pixels and the
    // design case of a 508-wide column follows.
    tick (Access::reportIssueToggle (panel));

    // 516 less the scroll bar's 8 pixels gives the 508-wide design column, and with it x 84 for
    // the table.
    EXPECT_EQ (viewport.getMaximumVisibleWidth(), 508);
    EXPECT_EQ (content.getWidth(), 508);
    // 362 for the closed column plus the form's 8 + 28 + 8 + 56 + 8 + 36 + 12 = 156 gives 518.
    EXPECT_EQ (content.getHeight(), 518);
    EXPECT_EQ (Access::voicePackTable (panel).getBounds(), Rect (84, 24, 340, 108));
    EXPECT_EQ (Access::voicePackTable (panel).getHeader().getColumnWidth (11), 230) << "the status column is as wide as \"Installed · Selected\"";
}

TEST_F (SettingsPanelLayout, TheLogoSitsInTheBottomRightCornerAndTheFooterNoticeIsCentredAboveTheBottomMargin)
{
    // The same page checked at scales 1, 0.75 and 1.75, each with its own width and height.
    for (const auto& [scale, width, height] : { std::tuple{ 1.0f, 516, 542 }, std::tuple{ 0.75f, 387, 405 }, std::tuple{ 1.75f, 903, 946 } })
    {
        panel.setUiScale (scale);
        panel.setBounds (0, 0, width, height);

        // lround rounds halves away from zero: at 1.75, r (10) is 17.5, which becomes 18, and r
        // (48) is 84, so the logo's x is 903 - 18 - 84 = 801.
        const auto r = [scale] (float v)
        { return (int) std::lround (v * scale); };

        EXPECT_EQ (Access::logoBounds (panel), Rect (width - r (10) - r (48), height - r (10) - r (48), r (48), r (48))) << scale;

        const auto footer = Access::footerBounds (panel);
        EXPECT_EQ (footer.getBottom(), height - r (10)) << scale;
        // Both halves use integer division, so at the odd width 387 the centre is 193 and the
        // remainder falls to the right.
        EXPECT_EQ (footer.getX(), width / 2 - footer.getWidth() / 2) << scale;
        // jmax keeps the viewport's height at 0 when the footer and the gaps are taller than the
        // page.
        EXPECT_EQ (Access::viewport (panel).getHeight(), juce::jmax (height - footer.getHeight() - r (4) - r (68), 0)) << scale;
    }
}

TEST_F (SettingsPanelLayout, TickingReportIssueShowsTheFormAndUntickingHidesItKeepingTheText)
{
    panel.setBounds (0, 0, 516, 542);
    auto& toggle = Access::reportIssueToggle (panel);
    // The debug row's position with the form closed is kept to measure how far the form pushes it.
    const auto debugRowBefore = Access::debugLogToggle (panel).getY();

    EXPECT_FALSE (Access::hasFeedbackEditor (panel)) << "no text box while the form is closed";
    EXPECT_FLOAT_EQ (Access::reportIssueHeading (panel).getAlpha(), 1.0f) << "an unticked box's heading is not dimmed";

    tick (toggle);
    EXPECT_TRUE (Access::feedbackHint (panel).isVisible());
    EXPECT_TRUE (Access::feedbackEditor (panel).isVisible());
    EXPECT_TRUE (Access::reportIssueButton (panel).isVisible());
    EXPECT_EQ (Access::feedbackEditor (panel).getHeight(), 56);
    // The form adds its hint (28), its editor (56) and its button (36), each after an 8-pixel gap,
    // plus 12 below the button: 156 pixels in all.
    EXPECT_EQ (Access::debugLogToggle (panel).getY(), debugRowBefore + 8 + 28 + 8 + 56 + 8 + 36 + 12);
    EXPECT_FLOAT_EQ (Access::reportIssueHeading (panel).getAlpha(), 1.0f);

    Access::feedbackEditor (panel).setText ("bar 3 is silent");
    // Unticking goes the same way as tick, with the quiet state change followed by the handler.
    toggle.setToggleState (false, juce::dontSendNotification);
    toggle.onClick();

    EXPECT_FALSE (Access::feedbackHint (panel).isVisible());
    // Closing the form removes the text box, and the check after reopening shows that its text is
    // not lost with it.
    EXPECT_FALSE (Access::hasFeedbackEditor (panel));
    EXPECT_FALSE (Access::reportIssueButton (panel).isVisible());
    EXPECT_EQ (Access::debugLogToggle (panel).getY(), debugRowBefore);

    tick (toggle);
    ASSERT_TRUE (Access::hasFeedbackEditor (panel));
    EXPECT_EQ (Access::feedbackEditor (panel).getText(), "bar 3 is silent");
    EXPECT_EQ (Access::feedbackEditor (panel).getHeight(), 56);
}

TEST_F (SettingsPanelLayout, TheDebugLogShowsThePlaceholderWithoutRowsAndTheTableWithThem)
{
    // At 700 high the column and the short table fit, so there is no scroll bar and the table is
    // centred in the full 516, at x 88.
    panel.setBounds (0, 0, 516, 700); // tall enough for the short table without a scroll bar
    auto& table = Access::cuePreviewTable (panel);
    auto& placeholder = Access::noPreviewLabel (panel);

    // With the debug log off, neither the table nor its placeholder is shown.
    EXPECT_FALSE (table.isVisible());
    EXPECT_FALSE (placeholder.isVisible());

    tick (Access::debugLogToggle (panel));
    EXPECT_FALSE (table.isVisible());
    EXPECT_TRUE (placeholder.isVisible());
    EXPECT_EQ (placeholder.getText(), "No preview data yet");
    // The placeholder starts at 362, the height of the closed column, and is as wide as the voice
    // table.
    EXPECT_EQ (placeholder.getBounds(), Rect (88, 362, 340, 24));
    EXPECT_FLOAT_EQ (Access::debugLogHeading (panel).getAlpha(), 1.0f);

    setPreviewRows (4);
    // The rows were changed behind the panel's back, so resized is called to lay them out again.
    panel.resized();
    EXPECT_TRUE (table.isVisible());
    EXPECT_FALSE (placeholder.isVisible());
    // Header plus four rows of 22 pixels.
    EXPECT_EQ (table.getBounds(), Rect (88, 362, 340, table.getHeaderHeight() + 4 * 22)) << "a short table is shown whole";
}

//==============================================================================
namespace
{
/** The bar of the row painted at a point of the page (viewport coordinates), or 0 when the point
    is on no row of the cue preview. */
int barShownAt (SettingsPanel& panel, juce::Point<int> inViewport)
{
    // The table is read at the point where the page shows it, after converting from viewport to
    // table coordinates; a point in the header or outside the table counts as no row.
    auto& table = Access::cuePreviewTable (panel);
    auto& viewport = Access::viewport (panel);
    const auto inTable = table.getLocalPoint (&viewport, inViewport);

    if (! table.getLocalBounds().contains (inTable) || inTable.y < table.getHeaderHeight())
        return 0;

    // The row index is -1 when no row is there; otherwise it indexes previewRows, whose bars from
    // setPreviewRows are the index plus one.
    const auto row = table.getRowContainingPosition (inTable.x, inTable.y);
    return row >= 0 ? Access::previewRows (panel)[(size_t) row].bar : 0;
}

// Counts the row components the list box keeps inside its own viewport; assumes that viewport and
// its viewed component exist.
int rowComponentCount (juce::TableListBox& table)
{
    return table.getViewport()->getViewedComponent()->getNumChildComponents();
}
} // namespace

// The table is cut to the visible part of the page, so ten thousand rows must not mean ten
// thousand components.
TEST_F (SettingsPanelLayout, TenThousandPreviewRowsKeepComponentsOnlyForTheRowsThePageShows)
{
    panel.setBounds (0, 0, 516, 542);
    tick (Access::debugLogToggle (panel));
    setPreviewRows (10000);
    panel.resized();

    auto& table = Access::cuePreviewTable (panel);
    auto& viewport = Access::viewport (panel);
    const auto area = Access::cuePreviewArea (panel);

    // The preview area is as tall as the whole list, 28 + 220000, and sits at x 84 because the
    // long column brings the scroll bar.
    EXPECT_EQ (area, Rect (84, 362, 340, 28 + 10000 * 22)) << "the whole list is reachable, beside the scroll bar";
    EXPECT_EQ (Access::content (panel).getHeight(), 362 + 28 + 10000 * 22);
    EXPECT_LE (table.getHeight(), viewport.getHeight()) << "the table covers no more than the page shows";
    // A page of rows at 22 pixels each, plus a small allowance for rows cut at either edge.
    EXPECT_LE (rowComponentCount (table), viewport.getHeight() / 22 + 5);

    // Deep in the list the table may still add its header to the page's height, but no more.
    viewport.setViewPosition (0, 100000);
    EXPECT_LE (table.getHeight(), viewport.getHeight() + table.getHeaderHeight());
    EXPECT_LE (rowComponentCount (table), viewport.getHeight() / 22 + 5);
}

TEST_F (SettingsPanelLayout, ThePreviewRowsShowWhereTheWholeTableWouldShowThemAtEveryScrollPosition)
{
    panel.setBounds (0, 0, 516, 542);
    tick (Access::debugLogToggle (panel));
    setPreviewRows (10000);
    panel.resized();

    auto& viewport = Access::viewport (panel);
    const auto area = Access::cuePreviewArea (panel);
    // Rows start under the 28-pixel header.
    const auto firstRowTop = area.getY() + 28;

    // Page positions: the top, the header cut in half, a row cut at the page's top, deep inside,
    // and the very end of the list.
    const auto end = Access::content (panel).getHeight() - viewport.getHeight();

    // The positions are the top, half the header scrolled off (14 of 28), row 5 with 9 pixels
    // scrolled off, row 4321, and the last position the viewport allows.
    for (const auto position : { 0, area.getY() + 14, firstRowTop + 5 * 22 + 9, firstRowTop + 4321 * 22, end })
    {
        viewport.setViewPosition (0, position);
        // setViewPosition clamps to the scrollable range, so a position the page cannot reach
        // would make the expected rows wrong; ASSERT stops here.
        ASSERT_EQ (viewport.getViewPositionY(), position);

        for (const auto y : { 0, 1, 13, viewport.getHeight() / 2, viewport.getHeight() - 1 })
        {
            const auto contentY = position + y;
            // Works out the row from content coordinates alone: at row 5 cut by 9 pixels, 0 pixels
            // down gives (5 * 22 + 9) / 22 = 5 and 13 down gives 132 / 22 = 6.
            const auto expectedRow = contentY >= firstRowTop && contentY < area.getBottom() ? (contentY - firstRowTop) / 22 : -1;
            // barShownAt gives bar = row + 1, and no row (-1) comes out as 0.
            EXPECT_EQ (barShownAt (panel, { area.getCentreX(), y }), expectedRow + 1)
                << "page at " << position << ", " << y << " pixels down";
        }
    }

    // At the end the last bar is on the page.
    EXPECT_EQ (barShownAt (panel, { area.getCentreX(), area.getBottom() - 1 - end }), 10000);
}

TEST_F (SettingsPanelLayout, ARowCutAtThePagesEdgeOrTheArrowKeysScrollThePageNotTheTable)
{
    panel.setBounds (0, 0, 516, 542);
    tick (Access::debugLogToggle (panel));
    setPreviewRows (200);
    panel.resized();

    auto& table = Access::cuePreviewTable (panel);
    auto& viewport = Access::viewport (panel);
    const auto area = Access::cuePreviewArea (panel);
    const auto firstRowTop = area.getY() + 28;

    // Row 40 is scrolled 7 pixels off the top, so some row is cut at the bottom.
    viewport.setViewPosition (0, firstRowTop + 40 * 22 + 7);
    const auto before = viewport.getViewPositionY();
    // The row in which the page's bottom edge falls, counted from the first row's top.
    const auto lastVisibleRow = (before + viewport.getHeight() - firstRowTop) / 22; // cut at the bottom

    table.selectRowsBasedOnModifierKeys (lastVisibleRow, {}, false); // what a click on the row asks for

    const auto after = viewport.getViewPositionY();
    EXPECT_GT (after, before) << "the page scrolled";
    // Selecting the cut row scrolls the page by just enough to bring its bottom to the page's
    // bottom.
    EXPECT_EQ (firstRowTop + (lastVisibleRow + 1) * 22, after + viewport.getHeight()) << "the row's bottom is the page's bottom";
    // The table's inner view position always equals how far the table sits below the top of the
    // area, so the rows line up with where the whole table would draw them.
    EXPECT_EQ (table.getViewport()->getViewPositionY(), table.getY() - area.getY()) << "the table stays where the layout puts it";
    EXPECT_EQ (barShownAt (panel, { area.getCentreX(), viewport.getHeight() - 1 }), lastVisibleRow + 1);

    // The arrow key moves on to the next row: the page follows it by one row.
    table.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    // The next row down is now the one at the page's bottom edge.
    EXPECT_EQ (firstRowTop + (lastVisibleRow + 2) * 22, viewport.getViewPositionY() + viewport.getHeight());
    EXPECT_EQ (table.getViewport()->getViewPositionY(), table.getY() - area.getY());
    EXPECT_EQ (barShownAt (panel, { area.getCentreX(), viewport.getHeight() - 1 }), lastVisibleRow + 2);
}

TEST_F (SettingsPanelLayout, TheMouseWheelOverThePreviewScrollsThePage)
{
    panel.setBounds (0, 0, 516, 542);
    tick (Access::debugLogToggle (panel));
    setPreviewRows (500);
    panel.resized();

    auto& table = Access::cuePreviewTable (panel);
    auto& viewport = Access::viewport (panel);
    viewport.setViewPosition (0, 2000);

    // Any row component will do; the wheel is sent to the row, not to the table or the page.
    auto* row = table.getViewport()->getViewedComponent()->getChildComponent (0);
    ASSERT_NE (row, nullptr);

    juce::MouseWheelDetails wheel{};
    // A negative deltaY moves down the list.
    wheel.deltaY = -0.5f; // towards the user: down the list
    const auto event = SyntheticMouseEvent{ { 10.0f, 5.0f }, { 10.0f, 5.0f }, juce::ModifierKeys(), 0 }.on (*row);
    // Called straight on the row, so the test does not rely on the pointer being over it.
    row->mouseWheelMove (event, wheel);

    EXPECT_GT (viewport.getViewPositionY(), 2000);
    // The wheel moved the page, and the inner view still tracks the table's place in the area.
    EXPECT_EQ (table.getViewport()->getViewPositionY(), table.getY() - Access::cuePreviewArea (panel).getY());
}

TEST_F (SettingsPanelLayout, TheSamePreviewRevisionTwiceLeavesTheRowsAndTheLayoutAlone)
{
    panel.setBounds (0, 0, 516, 542);
    // Takes the processor's current revision and rows.
    panel.refreshFromProcessor();

    const auto revision = Access::previewRevision (panel);
    EXPECT_EQ (revision, processor.getSettingsPanelInfo().previewRevision);

    setPreviewRows (3); // rows the processor did not give: only a new revision replaces them
    auto& heading = Access::voicePackHeading (panel);
    // The heading is moved by hand, so a new layout would show as it going back.
    heading.setBounds (1, 2, 3, 4);

    // Same revision: neither the rows nor the layout are touched.
    panel.refreshFromProcessor();
    EXPECT_EQ (Access::previewRows (panel).size(), 3u);
    EXPECT_EQ (heading.getBounds(), Rect (1, 2, 3, 4));

    // A stored revision that differs from the processor's makes the next refresh replace the rows
    // and lay out again.
    Access::previewRevision (panel) = revision - 1;
    panel.refreshFromProcessor();
    EXPECT_EQ (Access::previewRows (panel).size(), processor.getSettingsPanelInfo().rows.size());
    // 516 - 2 * 16 = 484, as the page has no scroll bar with the form closed.
    EXPECT_EQ (heading.getBounds(), Rect (16, 0, 484, 16));
}

TEST_F (SettingsPanelLayout, AScaleBelowThreeQuartersCountsAsThreeQuarters)
{
    panel.setUiScale (0.5f);
    EXPECT_FLOAT_EQ (panel.getUiScale(), 0.75f);
    EXPECT_FLOAT_EQ (Access::catalogue (panel).getScale(), 0.75f);
    // The cue preview's 22-pixel rows at 0.75 come to 16.5, which rounds up to 17.
    EXPECT_EQ (Access::cuePreviewTable (panel).getRowHeight(), 17);
    EXPECT_EQ (Access::voicePackTable (panel).getRowHeight(), 20);
}
