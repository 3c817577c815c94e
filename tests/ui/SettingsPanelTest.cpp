// The settings page's behaviour: texts in both languages, theme colours and fonts at a scale, the
// information lines from the processor, the Software Update button, the logo's link through the
// platform's link opener, and the cue preview table's painting.

#include "engine/CuewrightAudioProcessor.h"
#include "harness/FakeXdgOpen.h"
#include "harness/MessagePump.h"
#include "harness/ScopedProductAddresses.h"
#include "harness/SettingsPanelTestAccess.h"
#include "harness/SyntheticMouseEvent.h"
#include "harness/TemporaryUserFolders.h"
#include "support/ProductInfo.h"
#include "support/UiLanguage.h"
#include "ui/SettingsPanel.h"

#include <gtest/gtest.h>

namespace
{
using Access = SettingsPanelTestAccess;

juce::String utf8 (const char* text)
{
    // Decodes the bytes as UTF-8, so literals containing Chinese text compare correctly with the
    // panel's strings.
    return juce::String::fromUTF8 (text);
}

juce::MouseEvent mouseAt (juce::Component& component, juce::Point<int> position)
{
    // Builds a mouse event at the position, given in the component's coordinates, for calling the
    // panel's mouse handlers directly.
    return SyntheticMouseEvent{ position.toFloat() }.on (component);
}

// The panel is built from the processor, so the processor has to be declared, and therefore
// constructed, before it.
struct SettingsPanelTest : ::testing::Test
{
    SettingsPanelTest()
    {
        // The 48000 set here is the rate the information line shows as "Sample rate: 48000 Hz".
        processor.prepareToPlay (48000.0, 512);
        // The design size, the same one the legibility tests use at scale 1.
        panel.setBounds (0, 0, 516, 542);
    }

    ~SettingsPanelTest() override
    {
        // Tests switch to Chinese, and the language setting outlives the panel, so English is put
        // back for the tests that follow.
        setUiLanguage (UiLanguage::english);
    }

    /** Ticks "Report issue": the form and its text box show. */
    void openReportForm (bool open = true)
    {
        // The state is set quietly and onClick is then run by hand, so the form opens or closes
        // synchronously; passing false closes it.
        Access::reportIssueToggle (panel).setToggleState (open, juce::dontSendNotification);
        Access::reportIssueToggle (panel).onClick();
    }

    TemporaryUserFolders folders;
    CuewrightAudioProcessor processor;
    SettingsPanel panel{ processor };
};
} // namespace

// applyTexts renames headings, buttons and column titles at once, while the sample rate, version
// and hint lines only change on refreshFromProcessor.
TEST_F (SettingsPanelTest, ChangingTheLanguageRenamesHeadingsButtonsAndColumnTitlesAndTheInformationFollowsAtTheNextRefresh)
{
    setUiLanguage (UiLanguage::english);
    panel.applyTexts();
    panel.refreshFromProcessor();

    struct Texts
    {
        juce::String system, voicePack, update, reportTitle, reportButton, debugLog, noPreview;
        juce::StringArray voiceColumns, previewColumns;
        juce::String sampleRate, version;
    };

    // Reads every text checked here in one pass: voice pack columns 11 and 12, and preview columns
    // 1 to 3.
    const auto shown = [this]
    {
        auto& voiceHeader = Access::voicePackTable (panel).getHeader();
        auto& previewHeader = Access::cuePreviewTable (panel).getHeader();
        return Texts{ Access::systemHeading (panel).getText(),
                      Access::voicePackHeading (panel).getText(),
                      Access::softwareUpdateButton (panel).getButtonText(),
                      Access::reportIssueHeading (panel).getText(),
                      Access::reportIssueButton (panel).getButtonText(),
                      Access::debugLogHeading (panel).getText(),
                      Access::noPreviewLabel (panel).getText(),
                      { voiceHeader.getColumnName (11), voiceHeader.getColumnName (12) },
                      { previewHeader.getColumnName (1), previewHeader.getColumnName (2), previewHeader.getColumnName (3) },
                      Access::sampleRateLine (panel).getText(),
                      Access::versionLine (panel).getText() };
    };

    auto english = shown();
    EXPECT_EQ (english.system, "System");
    EXPECT_EQ (english.voicePack, "Voice Pack");
    EXPECT_EQ (english.update, "Software Update");
    EXPECT_EQ (english.reportTitle, "Report Issue");
    EXPECT_EQ (english.reportButton, "Report Issue");
    EXPECT_EQ (english.debugLog, "Debug Log");
    EXPECT_EQ (english.noPreview, "No preview data yet");
    EXPECT_EQ (english.voiceColumns, juce::StringArray ({ "Voice Name", "Status" }));
    EXPECT_EQ (english.previewColumns, juce::StringArray ({ "Bar", "Recorded", "Cue Text" }));
    EXPECT_EQ (english.sampleRate, "Sample rate: 48000 Hz");
    EXPECT_EQ (english.version, juce::String ("Version: ") + ProductInfo::version);

    setUiLanguage (UiLanguage::chinese);
    panel.applyTexts();

    auto chinese = shown();
    EXPECT_EQ (chinese.system, utf8 ("系统"));
    EXPECT_EQ (chinese.voicePack, utf8 ("语音包"));
    EXPECT_EQ (chinese.update, utf8 ("软件更新"));
    EXPECT_EQ (chinese.reportTitle, utf8 ("反馈问题"));
    EXPECT_EQ (chinese.reportButton, utf8 ("反馈问题"));
    EXPECT_EQ (chinese.debugLog, utf8 ("调试日志"));
    EXPECT_EQ (chinese.noPreview, utf8 ("暂无预览数据"));
    EXPECT_EQ (chinese.voiceColumns, juce::StringArray (utf8 ("音色名称"), utf8 ("状态")));
    EXPECT_EQ (chinese.previewColumns, juce::StringArray (utf8 ("小节"), utf8 ("录制数据"), utf8 ("报号内容")));
    // After applyTexts alone, the information lines still hold the English text from the last
    // refresh.
    EXPECT_EQ (chinese.sampleRate, english.sampleRate) << "the information lines wait for the next refresh";

    panel.refreshFromProcessor();
    EXPECT_EQ (Access::sampleRateLine (panel).getText(), utf8 ("采样率：48000 Hz"));
    EXPECT_EQ (Access::versionLine (panel).getText(), utf8 ("版本：") + ProductInfo::version);
    EXPECT_EQ (Access::voicePackHint (panel).getText(), utf8 ("单击状态栏选中，双击切换已安装音色（切换后返回工作页生成）"));
}

TEST_F (SettingsPanelTest, EachThemeColoursTheLabelsAndTheDescriptionEditor)
{
    // The form is opened first, so its hint and description editor exist and are shown while the
    // themes are applied.
    openReportForm();

    for (const auto mode : { 0, 1 })
    {
        panel.setThemePalette (mode);
        const auto palette = makeThemePalette (mode);
        EXPECT_EQ (panel.getPalette().mode, palette.mode);

        // These labels take palette.textMuted; the next group takes palette.textSecondary.
        for (auto* label : { &Access::systemHeading (panel), &Access::voicePackHeading (panel), &Access::voicePackHint (panel), &Access::feedbackHint (panel), &Access::noPreviewLabel (panel) })
            EXPECT_EQ (label->findColour (juce::Label::textColourId), palette.textMuted) << label->getText();

        for (auto* label : { &Access::reportIssueHeading (panel), &Access::debugLogHeading (panel), &Access::sampleRateLine (panel), &Access::versionLine (panel) })
            EXPECT_EQ (label->findColour (juce::Label::textColourId), palette.textSecondary) << label->getText();

        auto& editor = Access::feedbackEditor (panel);
        EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId), palette.surface);
        EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId), palette.text);
        EXPECT_EQ (editor.findColour (juce::TextEditor::outlineColourId), palette.divider);
        EXPECT_EQ (editor.findColour (juce::TextEditor::focusedOutlineColourId), palette.accent);
        EXPECT_EQ (editor.getTextToShowWhenEmpty(), "e.g. bar 1 time signature preview is wrong" + utf8 ("…"));
    }

    // A form opened after a theme switch and a scale change has them from the start.
    openReportForm (false);
    panel.setThemePalette (0);
    panel.setUiScale (1.3f);
    openReportForm();
    const auto palette = makeThemePalette (0);
    EXPECT_EQ (Access::feedbackEditor (panel).findColour (juce::TextEditor::backgroundColourId), palette.surface);
    EXPECT_EQ (Access::feedbackEditor (panel).findColour (juce::TextEditor::textColourId), palette.text);
    EXPECT_FLOAT_EQ (Access::feedbackEditor (panel).getFont().getHeight(), 12.0f * 1.3f);
}

// Label heights are the plain product of size and scale: 13 x 1.3 = 16.9, 12 x 1.3 = 15.6 and 11 x
// 1.3 = 14.3.
TEST_F (SettingsPanelTest, FontsFollowTheScaleUnrounded)
{
    openReportForm();
    panel.setUiScale (1.3f);

    EXPECT_FLOAT_EQ (Access::systemHeading (panel).getFont().getHeight(), 13.0f * 1.3f);
    EXPECT_FLOAT_EQ (Access::voicePackHeading (panel).getFont().getHeight(), 13.0f * 1.3f);
    EXPECT_FLOAT_EQ (Access::sampleRateLine (panel).getFont().getHeight(), 12.0f * 1.3f);
    EXPECT_FLOAT_EQ (Access::versionLine (panel).getFont().getHeight(), 12.0f * 1.3f);

    for (auto* label : { &Access::voicePackHint (panel), &Access::reportIssueHeading (panel), &Access::feedbackHint (panel), &Access::debugLogHeading (panel), &Access::noPreviewLabel (panel) })
        EXPECT_FLOAT_EQ (label->getFont().getHeight(), 11.0f * 1.3f);

    EXPECT_FLOAT_EQ (Access::feedbackEditor (panel).getFont().getHeight(), 12.0f * 1.3f);
    // Row heights are whole numbers, so they are rounded: 22 x 1.3 = 28.6 becomes 29 here, and 26
    // x 1.3 = 33.8 becomes 34 on the next line.
    EXPECT_EQ (Access::cuePreviewTable (panel).getRowHeight(), 29); // 28.6
    EXPECT_EQ (Access::voicePackTable (panel).getRowHeight(), 34);  // 33.8
}

TEST_F (SettingsPanelTest, TheFormCountsTheMailSpaceTheDescriptionTakesAndShowsWhenItIsFull)
{
    setUiLanguage (UiLanguage::english);
    openReportForm();
    auto& box = Access::feedbackEditor (panel);
    auto& count = Access::feedbackCount (panel);
    const auto palette = panel.getPalette();

    EXPECT_TRUE (count.isVisible());
    EXPECT_EQ (count.getText(), "Mail space used: 0 / 6000");
    // The count lines up with the send button's bottom edge and with the text box's right edge.
    EXPECT_EQ (count.getBottom(), Access::reportIssueButton (panel).getBottom()) << "beside the send button";
    EXPECT_EQ (count.getRight(), box.getRight()) << "under the text box's right edge";

    box.insertTextAtCaret (utf8 ("Bar 9 \xe5\xb0\x8f"));
    // The count only updates once the editor's change message is delivered, so the message loop is
    // pumped until the text changes.
    MessagePump::runUntil ([&count] { return count.getText() != "Mail space used: 0 / 6000"; });
    EXPECT_EQ (count.getText(), "Mail space used: 19 / 6000"); // B, a, r and 9 one each, two blanks three each, the character nine
    // Below the limit the count stays muted; it turns to palette.danger only when it is full.
    EXPECT_EQ (count.findColour (juce::Label::textColourId), palette.textMuted);

    // 100000 characters go far past the limit, yet the count stops at 6000.
    box.insertTextAtCaret (juce::String::repeatedString ("w", 100000));
    MessagePump::runUntil ([&count] { return count.getText().startsWith ("Mail space used: 6000"); });
    EXPECT_EQ (count.getText(), "Mail space used: 6000 / 6000");
    EXPECT_EQ (count.findColour (juce::Label::textColourId), palette.danger);

    setUiLanguage (UiLanguage::chinese);
    // A language change rewrites the count's words but keeps its numbers.
    panel.applyTexts();
    EXPECT_EQ (count.getText(), utf8 ("\xe9\x82\xae\xe4\xbb\xb6\xe7\xaf\x87\xe5\xb9\x85\xef\xbc\x9a" "6000 / 6000"));

    // Closed and opened again, the form counts what it kept.
    openReportForm (false);
    openReportForm();
    EXPECT_TRUE (Access::feedbackCount (panel).getText().endsWith ("6000 / 6000"));
}

TEST_F (SettingsPanelTest, SoftwareUpdateCallsTheOwnerAndDoesNothingWithoutOne)
{
    auto& button = Access::softwareUpdateButton (panel);
    button.triggerClick();
    // With no owner function set, the click must do nothing and throw nothing while the loop runs
    // briefly.
    MessagePump::runFor (20); // no owner function: nothing happens, nothing breaks

    int checks = 0;
    panel.setOnCheckForUpdates ([&checks]
                                { ++checks; });
    button.triggerClick();
    // The callback may arrive through the message loop, so the test waits for exactly one call.
    EXPECT_TRUE (MessagePump::runUntil ([&checks]
                                        { return checks == 1; }));
}

TEST_F (SettingsPanelTest, TheLogoOpensTheMakersSiteThroughTheLinkOpenerAndShowsAPointingHand)
{
    // The fake link opener records each call it gets, so the test can read the links passed to it.
    FakeXdgOpen xdgOpen (folders.root(), 0);
    const auto logo = Access::logoBounds (panel);
    ASSERT_FALSE (logo.isEmpty());

    // Inside the logo the cursor is a pointing hand; one pixel above and left of it, the cursor is
    // normal again.
    panel.mouseMove (mouseAt (panel, logo.getCentre()));
    EXPECT_TRUE (panel.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    panel.mouseMove (mouseAt (panel, logo.getTopLeft() - juce::Point<int> (1, 1)));
    EXPECT_TRUE (panel.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::NormalCursor));
    panel.mouseMove (mouseAt (panel, logo.getCentre()));
    // Leaving the panel resets the cursor even though the last move was inside the logo.
    panel.mouseExit (mouseAt (panel, logo.getCentre()));
    EXPECT_TRUE (panel.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::NormalCursor));

    // A press just outside the logo must open nothing, so the two presses together must produce
    // one link.
    panel.mouseDown (mouseAt (panel, logo.getTopLeft() - juce::Point<int> (1, 1)));
    panel.mouseDown (mouseAt (panel, logo.getCentre()));

    ASSERT_TRUE (MessagePump::runUntil ([&xdgOpen]
                                        { return ! xdgOpen.links().isEmpty(); }));
    // Waiting for the background jobs lets any second launch land before the links are counted.
    EXPECT_TRUE (processor.waitForBackgroundJobs (5000));
    EXPECT_EQ (xdgOpen.links(), juce::StringArray (ProductInfo::makerSite())) << "one press on the logo, one link";
    EXPECT_EQ (xdgOpen.calls().front().size(), 1) << "the link is the only argument";
}

TEST_F (SettingsPanelTest, InABuildWithoutTheMakersSiteTheLogoLinksNowhere)
{
    // With no maker's site configured, the logo is still drawn, but it neither changes the cursor
    // nor opens anything.
    ScopedProductAddresses noAddresses (ScopedProductAddresses::none());
    FakeXdgOpen xdgOpen (folders.root(), 0);
    const auto logo = Access::logoBounds (panel);
    ASSERT_FALSE (logo.isEmpty()) << "the logo is still shown";

    panel.mouseMove (mouseAt (panel, logo.getCentre()));
    EXPECT_TRUE (panel.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::NormalCursor));

    panel.mouseDown (mouseAt (panel, logo.getCentre()));
    EXPECT_TRUE (processor.waitForBackgroundJobs (5000));
    // Delivers the messages already posted, so a launch that was queued would show up before
    // calls() is checked.
    ASSERT_TRUE (MessagePump::deliverPosted());
    EXPECT_TRUE (xdgOpen.calls().empty());
}

TEST_F (SettingsPanelTest, AFailingBrowserLaunchFromTheLogoIsIgnored)
{
    // Here the launch of the fake link opener fails.
    FakeXdgOpen xdgOpen (folders.root(), 3);
    panel.mouseDown (mouseAt (panel, Access::logoBounds (panel).getCentre()));

    ASSERT_TRUE (MessagePump::runUntil ([&xdgOpen]
                                        { return ! xdgOpen.links().isEmpty(); }));
    EXPECT_TRUE (processor.waitForBackgroundJobs (5000));
    // The panel's only child after the failed launch is the one it started with, so no error
    // message was added.
    EXPECT_EQ (panel.getNumChildComponents(), 1) << "no message, nothing else shown";
}

TEST_F (SettingsPanelTest, PreviewRowsAlternateTheirFillAndShowBarSummaryAndCueText)
{
    const auto palette = makeThemePalette (1);
    panel.setThemePalette (1);
    // The two rows are set directly, each as bar, summary and cue text.
    Access::previewRows (panel) = { { 7, "120 4/4", "seven" }, { 8, "120 4/4", "eight" } };

    const auto background = [this] (int row)
    {
        // A transparent 60 x 22 image per row: row 0 is filled with surface, row 1 with rowAlt,
        // and row 1's bottom pixel line is the divider.
        juce::Image image (juce::Image::ARGB, 60, 22, true);
        juce::Graphics g (image);
        panel.paintRowBackground (g, row, 60, 22, true);
        return image;
    };

    EXPECT_EQ (background (0).getPixelAt (30, 10), palette.surface);
    EXPECT_EQ (background (1).getPixelAt (30, 10), palette.rowAlt);
    EXPECT_EQ (background (1).getPixelAt (30, 21), palette.divider);

    // Counts the pixels paintCell draws into a transparent 100 x 22 cell. The inner braces end the
    // Graphics before the pixels are read.
    const auto inkOf = [this] (int row, int column)
    {
        juce::Image image (juce::Image::ARGB, 100, 22, true);
        {
            juce::Graphics g (image);
            panel.paintCell (g, row, column, 100, 22, false);
        }

        int ink = 0;

        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < 100; ++x)
                ink += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

        return ink;
    };

    // Column 1 holds the bar number, column 2 the summary and column 3 the cue text. A row past
    // the list, or a column numbered 4 or higher, paints nothing.
    EXPECT_GT (inkOf (0, 1), 0);
    EXPECT_GT (inkOf (0, 2), inkOf (0, 1)) << "the summary is longer than the bar number";
    EXPECT_GT (inkOf (1, 3), 0);
    EXPECT_EQ (inkOf (2, 1), 0) << "nothing for a row beyond the list";
    EXPECT_EQ (inkOf (0, 4), 0) << "nothing for another column";
}
