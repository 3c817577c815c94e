// The settings page's issue-report form used as a user uses it (Xvfb): tick "Report issue", type a
// description, press the button and answer the preview dialog by clicking it. The mail client is
// the tests' fake xdg-open.

#include "harness/DialogDriver.h"
#include "harness/EditorTestAccess.h"
#include "harness/FakeXdgOpen.h"
#include "harness/HeadlessEditor.h"
#include "harness/ManualEditorClock.h"
#include "harness/MessagePump.h"
#include "harness/SettingsPanelTestAccess.h"
#include "harness/TemporaryUserFolders.h"
#include "support/EngineTexts.h"
#include "support/FeedbackReport.h"
#include "support/InterfaceLabels.h"
#include "support/ProductInfo.h"
#include "support/UiLanguage.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Access = EditorTestAccess;
using PanelAccess = SettingsPanelTestAccess;

// Each test gets fresh user folders, a fake mail opener that records links under a "mail" folder,
// an editor window showing the settings page, and a manual clock. TearDown destroys the window
// before closing dialogs and removes the fake opener last.
struct IssueReportFormOnDesktop : ::testing::Test
{
    TemporaryUserFolders folders;
    std::unique_ptr<FakeXdgOpen> mailClient;
    std::unique_ptr<HeadlessEditor> window;
    ManualEditorClock clock;

    void SetUp() override
    {
        // The language is set before the window is built, so the window and the text helpers the
        // tests compare against use the same language.
        setUiLanguage (UiLanguage::english);
        mailClient = std::make_unique<FakeXdgOpen> (folders.root().getChildFile ("mail"), 0);
        window = std::make_unique<HeadlessEditor>();
        // Messages posted while the window was being built are delivered before the manual clock
        // is installed and the page is switched.
        MessagePump::deliverPosted();
        clock.install (editor());
        editor().showPage (EditorPage::settings);
    }

    void TearDown() override
    {
        window.reset();
        DialogDriver::closeAll();
        mailClient.reset();
    }

    CuewrightAudioProcessorEditor& editor() { return window->editor(); }
    SettingsPanel& panel() { return Access::settingsPanel (editor()); }

    /** Ticks "Report issue" (the form shows), types the text and presses the form's button. */
    void submit (const juce::String& description)
    {
        // The toggle is clicked only when reporting is off, since clicking it while on would
        // switch the form away again.
        if (! PanelAccess::reportIssueEnabled (panel()))
            PanelAccess::reportIssueToggle (panel()).triggerClick();

        // runUntil's result is ignored here; the assertion after it checks the same condition, so
        // a timeout fails with a clear line.
        MessagePump::runUntil ([this]
                               { return PanelAccess::hasFeedbackEditor (panel()) && PanelAccess::feedbackEditor (panel()).isVisible(); },
                               10000);
        ASSERT_TRUE (PanelAccess::hasFeedbackEditor (panel()) && PanelAccess::feedbackEditor (panel()).isVisible());
        PanelAccess::feedbackEditor (panel()).setText (description);
        PanelAccess::reportIssueButton (panel()).triggerClick();
        // Each submit must end with exactly one dialog open, either the refusal message or the
        // preview.
        ASSERT_TRUE (MessagePump::runUntil ([]
                                            { return DialogDriver::openDialogs().size() == 1; },
                                            5000));
    }

    // Returns the top dialog's text box contents, or "(no dialog)" so a failed comparison prints
    // something readable.
    static juce::String shownMessage()
    {
        auto* dialog = DialogDriver::topDialog();
        auto* text = dialog != nullptr ? DialogDriver::findTextEditor (*dialog) : nullptr;
        return text != nullptr ? text->getText() : juce::String ("(no dialog)");
    }

    // After the click, waits until no dialog is left, so the next step never sees the old one.
    static void clickOn (const juce::String& text)
    {
        auto* dialog = DialogDriver::topDialog();
        ASSERT_NE (dialog, nullptr) << "no dialog to click " << text;
        auto* button = DialogDriver::findButton (*dialog, text);
        ASSERT_NE (button, nullptr) << "no button " << text;
        DialogDriver::click (*button);
        DialogDriver::waitUntilNoneExists();
    }

    static juce::Array<juce::File> writtenReports()
    {
        // Only .txt files directly in the feedback folder count (the search is not recursive).
        return feedbackFolder().findChildFiles (juce::File::findFiles, false, "*.txt");
    }
};
} // namespace

TEST_F (IssueReportFormOnDesktop, AnEmptyDescriptionIsRefusedWithAMessageAndSendsNothing)
{
    submit ("   \n ");

    EXPECT_EQ (shownMessage(), textDescribeIssueFirst());
    clickOn (textDismiss());

    EXPECT_TRUE (mailClient->links().isEmpty());
    EXPECT_TRUE (writtenReports().isEmpty());
}

TEST_F (IssueReportFormOnDesktop, CancellingThePreviewSendsNothingAndKeepsTheText)
{
    submit ("The cue for bar 9 is late");

    EXPECT_EQ (shownMessage(), textFeedbackPreview ("The cue for bar 9 is late", ProductInfo::supportMailbox(), false));
    clickOn (textFeedbackCancelButton());
    // Gives posted messages from the cancel 100 ms to run before the checks.
    MessagePump::runFor (100);

    EXPECT_TRUE (mailClient->links().isEmpty());
    EXPECT_TRUE (writtenReports().isEmpty());
    EXPECT_FALSE (Access::busyOverlayShown (editor()));
    EXPECT_EQ (PanelAccess::feedbackEditor (panel()).getText(), "The cue for bar 9 is late");
}

TEST_F (IssueReportFormOnDesktop, SendingWritesTheReportAndOpensTheMailLinkThroughXdgOpen)
{
    submit ("The cue for bar 9 is late");
    clickOn (textSendButton());

    // The busy overlay shows until the mail client has been started and its answer shown.
    ASSERT_TRUE (MessagePump::runUntil ([]
                                        { return DialogDriver::openDialogs().size() == 1; },
                                        10000));
    // Compares only the part of textMailClientOpened's output, built with an empty argument, that
    // comes before its first '~'.
    EXPECT_TRUE (shownMessage().startsWith (textMailClientOpened ("").upToFirstOccurrenceOf ("~", false, false))) << shownMessage();

    const auto reports = writtenReports();
    ASSERT_EQ (reports.size(), 1);
    EXPECT_TRUE (reports.getFirst().loadFileAsString().contains ("The cue for bar 9 is late"));

    const auto links = mailClient->links();
    ASSERT_EQ (links.size(), 1);
    EXPECT_TRUE (links[0].startsWith ("mailto:" + ProductInfo::supportMailbox() + "?subject=")) << links[0];
    // The description must appear in the link escaped as juce::URL escapes it.
    EXPECT_TRUE (links[0].contains (juce::URL::addEscapeChars ("The cue for bar 9 is late", false))) << links[0];

    // Moving the manual clock 300 ms on is what lets the busy overlay go away.
    clock.advance (300);
    EXPECT_FALSE (Access::busyOverlayShown (editor()));
    clickOn (textDismiss());
}
