// The update offer and the manual update check, against the tests' local release feed
// (CUEWRIGHT_UPDATE_API) and with a fake xdg-open standing in for the browser. Real dialog windows
// under Xvfb, answered by clicking their buttons.

#include "ui/UpdateAvailableContent.h"
#include "ui/UpdateDialogs.h"

#include "engine/CuewrightAudioProcessor.h"
#include "support/InterfaceLabels.h"
#include "support/platform/ProcessLauncher.h"
#include "support/ProductInfo.h"
#include "support/UiLanguage.h"

#include "harness/DialogDriver.h"
#include "harness/FakeXdgOpen.h"
#include "harness/LocalHttpServer.h"
#include "harness/MessagePump.h"
#include "harness/ScopedProductAddresses.h"
#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    // The download_url of every feed reply. The tests check whether this or the releases page is
    // what gets opened.
    const juce::String installerUrl ("https://downloads.example.com/Cuewright-setup.exe");

    // Builds a JSON reply with version and download_url. user_release_notes is left out entirely
    // when notes is empty, so replies without notes are exercised too.
    LocalHttpServer::Response release (const juce::String& version, const juce::String& notes = {})
    {
        auto object = std::make_unique<juce::DynamicObject>();
        object->setProperty ("version", version);
        object->setProperty ("download_url", installerUrl);

        if (notes.isNotEmpty())
            object->setProperty ("user_release_notes", notes);

        LocalHttpServer::Response response;
        // The var takes reference-counted ownership of the released DynamicObject; true writes the
        // JSON on one line.
        response.body = juce::JSON::toString (juce::var (object.release()), true);
        return response;
    }

    struct UpdateDialogsOnDesktop : ::testing::Test
    {
        TemporaryUserFolders folders;
        juce::Component editor;
        // Held by pointer so a test can replace the processor or destroy it while a check is under
        // way.
        std::unique_ptr<CuewrightAudioProcessor> processor = std::make_unique<CuewrightAudioProcessor>();
        // Each completion callback captures its own copy of this pointer, so the counter stays
        // valid whenever the callback runs.
        std::shared_ptr<int> finished = std::make_shared<int> (0);

        void SetUp() override
        {
            // English, so the text helpers below produce exactly the strings the dialogs show.
            setUiLanguage (UiLanguage::english);
            // The dialog layout checks derive their expected positions from this rectangle.
            editor.setBounds (100, 50, 540, 620);
        }

        void TearDown() override
        {
            // Clears the feed address so the next test does not reach a server that this test has
            // already shut down.
            setenv ("CUEWRIGHT_UPDATE_API", "", 1);
            DialogDriver::closeAll();
        }

        static void feedAt (const juce::String& address)
        {
            // The last argument overwrites any existing value.
            setenv ("CUEWRIGHT_UPDATE_API", address.toRawUTF8(), 1);
        }

        /** A manual check over the editor; waits until it has finished. */
        void checkManually (std::function<void (const UpdateInfo&)> onUpdateAvailable = {})
        {
            // Pumps messages for up to 15 seconds until the completion callback has run at least
            // once.
            runManualUpdateCheck (&editor, processor.get(), makeThemePalette (0), 1.0f, std::move (onUpdateAvailable), [f = finished] { ++*f; });
            ASSERT_TRUE (MessagePump::runUntil ([this] { return *finished > 0; }, 15000));
        }

        /** The offer for 1.6.0, opened directly. */
        void offer (const juce::String& version = "1.6.0")
        {
            showUpdateAvailableDialog (&editor, makeThemePalette (0), 1.0f, processor.get(), UpdateInfo { version, "Faster cues.", installerUrl });
        }

        static juce::String shownMessage()
        {
            auto* dialog = DialogDriver::topDialog();
            // A dialog without a text editor reads as (no dialog) too.
            auto* text = dialog != nullptr ? DialogDriver::findTextEditor (*dialog) : nullptr;
            return text != nullptr ? text->getText() : juce::String ("(no dialog)");
        }

        static bool offerIsShown()
        {
            auto* dialog = DialogDriver::topDialog();
            // The offer is recognised by the type of its content component, not by its text.
            return dialog != nullptr && dynamic_cast<UpdateAvailableContent*> (DialogDriver::contentOf (*dialog)) != nullptr;
        }

        /** Waits, without delivering any message, until the check job has posted its result: what
            is posted from now on is handled after that result. */
        void waitUntilTheResultIsPosted() const
        {
            // Sleeps in 5 ms steps for up to 15 seconds without pumping the message loop, so the
            // posted result stays queued behind anything posted next.
            for (int waited = 0; processor->getUpdateChecker().isChecking() && waited < 15000; waited += 5)
                juce::Thread::sleep (5);

            ASSERT_FALSE (processor->getUpdateChecker().isChecking());
        }

        // An ASSERT failing inside this helper returns only from the helper, not from the test.
        static void clickOn (const juce::String& buttonText)
        {
            auto* dialog = DialogDriver::topDialog();
            ASSERT_NE (dialog, nullptr);
            auto* button = DialogDriver::findButton (*dialog, buttonText);
            ASSERT_NE (button, nullptr) << buttonText;
            DialogDriver::click (*button);
        }
    };
} // namespace

TEST_F (UpdateDialogsOnDesktop, TheOfferIs392By400WithThreeEqualButtonsAndANotesAreaAtBothScales)
{
    const struct
    {
        float s;
        int width, height, notesTop, notesHeight, buttonTop, buttonWidth, buttonHeight, gap, margin;
    } rows[] = {
        { 1.0f, 392, 400, 62, 274, 354, 111, 36, 8, 20 },
        { 0.75f, 294, 300, 47, 204, 265, 83, 27, 6, 15 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.s);
        showUpdateAvailableDialog (&editor, makeThemePalette (1), row.s, processor.get(), UpdateInfo { "1.6.0", "Notes", installerUrl });
        auto* dialog = DialogDriver::topDialog();
        ASSERT_NE (dialog, nullptr);

        // At scale 1, x is 100 + (540 - 392) / 2 = 174 and y is 50 + 14 = 64, so the dialog is
        // centred across the editor and sits just below its top.
        EXPECT_EQ (dialog->getScreenBounds(), juce::Rectangle<int> (100 + (540 - row.width) / 2, 50 + juce::roundToInt (14.0f * row.s), row.width, row.height));
        // The content is inset one pixel on every side, so at scale 1 it is 390 by 398.
        EXPECT_EQ (DialogDriver::contentOf (*dialog)->getBounds(), juce::Rectangle<int> (1, 1, row.width - 2, row.height - 2));

        const auto* notes = DialogDriver::findTextEditor (*dialog);
        ASSERT_NE (notes, nullptr);
        // At scale 1 the notes are 392 - 2 - 40 = 350 wide, leaving the margin on both sides.
        EXPECT_EQ (notes->getBounds(), juce::Rectangle<int> (row.margin, row.notesTop, row.width - 2 - 2 * row.margin, row.notesHeight));
        EXPECT_TRUE (notes->areScrollbarsShown());
        EXPECT_TRUE (notes->isReadOnly());

        // At scale 1 the buttons start at x = 20, 139 and 258, each step being 111 + 8.
        int x = row.margin;

        for (const auto& text : { textSkipThisVersion(), textLater(), textDownloadNow() })
        {
            auto* button = DialogDriver::findButton (*dialog, text);
            ASSERT_NE (button, nullptr) << text;
            EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (x, row.buttonTop, row.buttonWidth, row.buttonHeight)) << text;
            x += row.buttonWidth + row.gap;
        }

        // Closes this dialog before the next scale opens its own.
        dialog->exitModalState (0);
        DialogDriver::waitUntilNoneExists();
    }
}

TEST_F (UpdateDialogsOnDesktop, AManualCheckShowsTheOfferTheLatestVersionOrTheFailureForEachFeed)
{
    // Filled inside the block. The server is destroyed when the block ends, so the address no
    // longer answers.
    juce::String deadAddress;

    {
        LocalHttpServer gone (LocalHttpServer::always (release ("1.6.0")));
        deadAddress = gone.url ("/feed"); // nothing listens there once it is gone
    }

    // The offer text compares the running build's version with the offered one.
    const auto offerFor = [] (const juce::String& version, const juce::String& notes)
    { return textVersionComparison (ProductInfo::version, version, notes); };

    // The v1.6.0 row expects 1.6.0, so the leading v is stripped. A skipped version is still
    // offered by a manual check. Same or older versions both report the latest version, and
    // malformed JSON, a 500 status or no listener all report the server as unreachable.
    const struct
    {
        const char* feed;
        std::function<LocalHttpServer::Response()> answer; ///< empty: nothing listens at the address
        juce::String skipped;
        bool offer;
        juce::String message;
    } rows[] = {
        { "newer", [] { return release ("v1.6.0", "Faster cues."); }, {}, true, offerFor ("1.6.0", "Faster cues.") },
        { "newer but skipped", [] { return release ("1.6.0"); }, "1.6.0", true, offerFor ("1.6.0", {}) },
        { "same", [] { return release ("1.5.0"); }, {}, false, textLatestVersion ("1.5.0") },
        { "older", [] { return release ("1.4.9"); }, {}, false, textLatestVersion ("1.5.0") },
        { "malformed", []
          {
              LocalHttpServer::Response r;
              r.body = "{\"version\": \"1.6.0\",";
              return r;
          },
          {}, false, textCannotReachUpdateServer() },
        { "failing with 500", []
          {
              LocalHttpServer::Response r;
              r.status = 500;
              return r;
          },
          {}, false, textCannotReachUpdateServer() },
        { "unreachable", {}, {}, false, textCannotReachUpdateServer() },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.feed);
        *finished = 0;
        // An empty value clears the version skipped in the previous row.
        processor->getUpdateChecker().setSkippedVersion (row.skipped);

        std::unique_ptr<LocalHttpServer> server;

        // An empty answer means the row points the check at the dead address.
        if (row.answer)
        {
            server = std::make_unique<LocalHttpServer> (LocalHttpServer::always (row.answer()));
            feedAt (server->url ("/release/latest"));
        }
        else
        {
            feedAt (deadAddress);
        }

        checkManually();

        // The completion callback runs exactly once, and exactly one dialog is open, whatever the
        // feed answered.
        EXPECT_EQ (*finished, 1);
        ASSERT_EQ (DialogDriver::openDialogs().size(), 1u);
        EXPECT_EQ (offerIsShown(), row.offer);
        EXPECT_EQ (shownMessage(), row.message);
        // The dialog belongs to the editor the check was started over.
        EXPECT_EQ (DialogDriver::topDialog()->getOwner(), &editor);

        // An offer is closed with Later, a message with Dismiss.
        clickOn (row.offer ? textLater() : textDismiss());
        DialogDriver::waitUntilNoneExists();
    }
}

TEST_F (UpdateDialogsOnDesktop, ABuildWithoutUpdateSourceSaysSoInsteadOfTryingAndFailing)
{
    // No release feed built in, none from the environment: nobody is asked, and the user reads
    // that this build has none (it used to name a placeholder releases page to visit).
    ScopedProductAddresses noAddresses (ScopedProductAddresses::none());
    // Recreated after the addresses were removed, so the new processor has no built-in feed; the
    // environment feed is emptied as well.
    processor = std::make_unique<CuewrightAudioProcessor>();
    feedAt ("");

    checkManually();

    EXPECT_EQ (*finished, 1);
    ASSERT_EQ (DialogDriver::openDialogs().size(), 1u);
    EXPECT_EQ (shownMessage(), textNoUpdateSource());
    // The message names no address at all.
    EXPECT_FALSE (shownMessage().contains ("://"));
    clickOn (textDismiss());
    DialogDriver::waitUntilNoneExists();
}

TEST_F (UpdateDialogsOnDesktop, WithoutReleasesPageDownloadOpensWhatTheFeedOffersAndAFailureNamesNoPage)
{
    ScopedProductAddresses noAddresses (ScopedProductAddresses::none());

    {
        // The second argument selects the browser's answer: 0 here lets the link open, while 3
        // below makes it fail.
        FakeXdgOpen browser (folders.root(), 0);
        offer();
        clickOn (textDownloadNow());
        // Waits until the link is recorded and the launched child has been reaped.
        ASSERT_TRUE (MessagePump::runUntil ([&] { return browser.links().size() == 1 && ProcessLauncher::unreapedChildCount() == 0; }, 10000));
        // With no releases page, the installer address from the feed is what gets opened.
        EXPECT_EQ (browser.links(), juce::StringArray (installerUrl));
        DialogDriver::waitUntilNoneExists();
    }

    // A separate folder keeps this browser's record apart from the first one's.
    FakeXdgOpen browser (folders.root().getChildFile ("refusing"), 3);
    offer();
    clickOn (textDownloadNow());
    ASSERT_TRUE (MessagePump::runUntil ([] { return DialogDriver::openDialogs().size() == 1; }, 10000));
    EXPECT_EQ (shownMessage(), textCannotOpenBrowser());
    // The failure message names no page, because there is none.
    EXPECT_FALSE (shownMessage().contains ("://"));
}

TEST_F (UpdateDialogsOnDesktop, AManualCheckWithItsOwnOfferFunctionShowsNoDialog)
{
    LocalHttpServer feed (LocalHttpServer::always (release ("1.7.0")));
    feedAt (feed.url ("/release/latest"));
    juce::StringArray offered;

    // When the caller supplies its own offer function, the result goes to that function and no
    // dialog opens.
    checkManually ([&offered] (const UpdateInfo& info) { offered.add (info.version); });

    EXPECT_EQ (offered, juce::StringArray ("1.7.0"));
    EXPECT_EQ (DialogDriver::existingDialogCount(), 0);
}

TEST_F (UpdateDialogsOnDesktop, SkipStoresTheVersionWithoutItsLeadingVAndLaterChangesNothing)
{
    FakeXdgOpen browser (folders.root(), 0);

    offer ("v1.6.0");
    clickOn (textLater());
    // Later stores nothing, not even a preferences file.
    EXPECT_TRUE (processor->getUpdateChecker().getSkippedVersion().isEmpty());
    EXPECT_FALSE (updatePrefsFile().existsAsFile());

    offer ("v1.6.0");
    clickOn (textSkipThisVersion());
    EXPECT_EQ (processor->getUpdateChecker().getSkippedVersion(), "1.6.0");
    // The stored version has the v removed.
    EXPECT_TRUE (updatePrefsFile().loadFileAsString().contains ("\"skippedVersion\": \"1.6.0\""));

    // What the automatic check reads next time the plug-in starts.
    EXPECT_EQ (UpdateChecker().getSkippedVersion(), "1.6.0");
    // Neither button opens a browser.
    EXPECT_TRUE (browser.links().isEmpty());

    DialogDriver::waitUntilNoneExists();
    EXPECT_EQ (DialogDriver::existingDialogCount(), 0);
}

TEST_F (UpdateDialogsOnDesktop, DownloadOpensTheReleasesPageThroughTheLinkOpenerNotTheFeedsWindowsInstaller)
{
    FakeXdgOpen browser (folders.root(), 0);

    offer();
    clickOn (textDownloadNow());

    // The browser answers later; nothing opens once it has.
    ASSERT_TRUE (MessagePump::runUntil ([&] { return browser.links().size() == 1 && ProcessLauncher::unreapedChildCount() == 0; }, 10000));
    // Handles anything posted after the browser answered, so the check below would catch a late
    // dialog.
    MessagePump::deliverPosted();

    // The releases page is opened, not the installer address from the feed.
    EXPECT_EQ (browser.links(), juce::StringArray (ProductInfo::releasesPage()));
    EXPECT_TRUE (ProductInfo::releasesPage().startsWith ("https://"));
    EXPECT_TRUE (DialogDriver::openDialogs().empty());
    EXPECT_TRUE (processor->getUpdateChecker().getSkippedVersion().isEmpty());
}

TEST_F (UpdateDialogsOnDesktop, ABrowserThatCannotBeOpenedGivesTheDownloadFailedMessageNamingTheReleasesPage)
{
    FakeXdgOpen browser (folders.root(), 3);

    offer();
    clickOn (textDownloadNow());

    // The message comes once the browser has answered.
    ASSERT_TRUE (MessagePump::runUntil ([] { return DialogDriver::openDialogs().size() == 1; }, 10000));
    // The link was tried once before the failure message appeared.
    EXPECT_EQ (browser.links().size(), 1);
    ASSERT_EQ (DialogDriver::openDialogs().size(), 1u);
    EXPECT_EQ (shownMessage(), textCannotOpenBrowser());
    // The message ends with the releases page on its own line.
    EXPECT_TRUE (shownMessage().endsWith ("\n" + ProductInfo::releasesPage()));
    EXPECT_EQ (DialogDriver::topDialog()->getOwner(), &editor);
}

TEST_F (UpdateDialogsOnDesktop, AParentClosedBeforeTheResultIsHandledGetsNoDialog)
{
    LocalHttpServer feed (LocalHttpServer::always (release ("1.6.0")));
    feedAt (feed.url ("/release/latest"));
    // On the heap so it can be destroyed between the result being posted and being handled.
    auto parent = std::make_unique<juce::Component>();

    // No offer function, so the result would be shown as a dialog over this parent.
    runManualUpdateCheck (parent.get(), processor.get(), makeThemePalette (0), 1.0f, {}, [f = finished] { ++*f; });

    // The parent goes in the turn right after the checker's result, between the result and its
    // handling one turn later.
    waitUntilTheResultIsPosted();
    // Queued after the already posted result, so per the note above the parent is gone by the time
    // that result is handled.
    juce::MessageManager::callAsync ([&parent] { parent.reset(); });
    ASSERT_TRUE (MessagePump::runUntil ([this] { return *finished > 0; }, 5000));

    // The completion callback still runs, but no dialog is made for the destroyed parent.
    EXPECT_EQ (parent, nullptr);
    EXPECT_EQ (DialogDriver::existingDialogCount(), 0);
}

TEST_F (UpdateDialogsOnDesktop, AProcessorDestroyedBeforeTheResultIsHandledIsNeverTouched)
{
    LocalHttpServer feed (LocalHttpServer::always (release ("1.6.0")));
    feedAt (feed.url ("/release/latest"));

    runManualUpdateCheck (&editor, processor.get(), makeThemePalette (0), 1.0f, {}, [f = finished] { ++*f; });

    waitUntilTheResultIsPosted();
    // Destroys the processor before its posted result is handled.
    juce::MessageManager::callAsync ([this] { processor.reset(); });
    ASSERT_TRUE (MessagePump::runUntil ([this] { return processor == nullptr; }, 5000));
    // Lets the queued result run against the destroyed processor.
    MessagePump::deliverPosted();

    // Neither the completion callback nor a dialog follows once the processor is gone.
    EXPECT_EQ (*finished, 0);
    EXPECT_EQ (DialogDriver::existingDialogCount(), 0);
}

TEST_F (UpdateDialogsOnDesktop, AManualCheckWhileAnotherIsRunningIsAnsweredByTheSameCheck)
{
    LocalHttpServer::Response held = release ("1.6.0");
    // The server keeps the request open until releaseHeldResponses, so the first check is still
    // running when the second starts.
    held.holdUntilReleased = true;
    LocalHttpServer feed (LocalHttpServer::always (held));
    feedAt (feed.url ("/release/latest"));

    auto second = std::make_shared<int> (0);
    juce::StringArray offered;
    auto offer = [&offered] (const UpdateInfo& info) { offered.add (info.version); };
    runManualUpdateCheck (&editor, processor.get(), makeThemePalette (0), 1.0f, offer, [f = finished] { ++*f; });
    // The second check starts only after the first request has reached the server.
    ASSERT_TRUE (MessagePump::runUntil ([&feed] { return feed.requests().size() == 1; }, 5000));
    runManualUpdateCheck (&editor, processor.get(), makeThemePalette (0), 1.0f, offer, [second] { ++*second; });

    feed.releaseHeldResponses();
    ASSERT_TRUE (MessagePump::runUntil ([this, second] { return *finished > 0 && *second > 0; }, 15000));
    // Handles any leftover messages so that a duplicate callback would be counted.
    MessagePump::deliverPosted();

    EXPECT_EQ (*finished, 1);
    EXPECT_EQ (*second, 1);
    // Each caller gets its own offer and completion call from one shared check.
    EXPECT_EQ (offered, juce::StringArray ({ "1.6.0", "1.6.0" }));
    // Only one request reached the feed.
    EXPECT_EQ (feed.requests().size(), 1u);
}

TEST_F (UpdateDialogsOnDesktop, AResultForAWindowThatClosedIsNotShownOverTheNextOne)
{
    LocalHttpServer feed (LocalHttpServer::always (release ("1.6.0")));
    feedAt (feed.url ("/release/latest"));

    runManualUpdateCheck (&editor, processor.get(), makeThemePalette (0), 1.0f, {}, [f = finished] { ++*f; });

    // Between the result and its handling the window closes and the host opens the window again.
    waitUntilTheResultIsPosted();
    juce::MessageManager::callAsync ([this]
    {
        // Stopping all work and preparing again stands for the window closing and the host opening
        // it anew.
        processor->stopAllWork();
        processor->prepareToPlay (48000.0, 512);
    });
    // Pumps for 300 ms so the result from the earlier check is handled.
    MessagePump::runFor (300);

    // The processor lives on, but the stale result produces neither a completion call nor a
    // dialog.
    EXPECT_TRUE (processor->isAlive());
    EXPECT_EQ (*finished, 0);
    EXPECT_EQ (DialogDriver::existingDialogCount(), 0);
}
