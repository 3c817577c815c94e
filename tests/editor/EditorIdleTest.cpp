// An idle window costs nothing but its status poll: once nothing moves, the 66 ms refresh finds
// everything as it was and asks for no repaint, and no animation timer runs. Counted over a fixed
// number of refreshes, headless: every repaint of the window or of a child reaches the window's
// cached-image hook, which a test can replace.

#include "editor/GeneratingOverlay.h"
#include "editor/WaveformView.h"

#include "harness/DialogDriver.h"
#include "harness/EditorTestAccess.h"
#include "harness/HeadlessEditor.h"
#include "harness/ManualEditorClock.h"
#include "harness/MessagePump.h"
#include "harness/SimulatedHost.h"
#include "harness/TemporaryUserFolders.h"
#include "harness/WaveformViewTestAccess.h"
#include "harness/WindowStates.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Access = EditorTestAccess;

/** Counts the repaints asked of a component and its children (what the window would paint). */
struct RepaintCounter : juce::CachedComponentImage
{
    int requests = 0;
    juce::RectangleList<int> areas;

    void paint (juce::Graphics&) override {}
    void releaseResources() override {}

    bool invalidateAll() override
    {
        ++requests;
        return true;
    }

    bool invalidate (const juce::Rectangle<int>& area) override
    {
        ++requests;
        areas.add (area);
        return true;
    }
};

/** Refreshes (one second per turn) until every display that moves has come to rest. */
void settleRefreshes (CuewrightAudioProcessorEditor& editor, ManualEditorClock& clock)
{
    for (int turn = 0; turn < 20; ++turn)
    {
        clock.advance (1000);
        editor.timerCallback();
        MessagePump::runFor (2);
    }
}

struct IdleCase
{
    ShownState state;
    BarReadingMode theme;
    EditorPage page;
};

std::string caseName (const IdleCase& c)
{
    return shownStateName (c.state).toStdString() + (c.theme == BarReadingMode::tactical ? "Tactical" : "Standard")
           + (c.page == EditorPage::settings ? "Settings" : "Work");
}

class EditorIdle : public ::testing::TestWithParam<IdleCase>
{
protected:
    TemporaryUserFolders folders;
    HeadlessEditor window;
    ManualEditorClock clock;
    juce::uint32 waveformNow = 500000;

    /** Time passes (one second per turn) until every display that moves has come to rest: the
        generating display, the busy overlay, the waveform's reveal. */
    void settle (CuewrightAudioProcessorEditor& editor)
    {
        auto& waveform = Access::waveformView (editor);

        for (int turn = 0; turn < 20; ++turn)
        {
            clock.advance (1000);
            waveformNow += 1000;
            editor.timerCallback();

            if (waveform.isTimerRunning())
                waveform.timerCallback();

            MessagePump::runFor (2);
        }
    }
};
} // namespace

TEST_P (EditorIdle, RefreshesOfAnIdleWindowRepaintNothingAndNoAnimationTimerRuns)
{
    const auto idleCase = GetParam();
    auto& editor = window.editor();
    auto& processor = window.processor();
    editor.setVisible (true);

    clock.install (editor);
    WaveformViewTestAccess::setClock (Access::waveformView (editor), [this] { return waveformNow; });

    processor.setBarReadingMode (idleCase.theme);
    ASSERT_TRUE (putWindowInState (processor, editor, idleCase.state));
    editor.showPage (idleCase.page);
    settle (editor);

    ASSERT_FALSE (Access::generatingOverlay (editor).isVisible());
    ASSERT_EQ (Access::themeMode (editor), (juce::int32) idleCase.theme);

    auto* counter = new RepaintCounter();
    editor.setCachedComponentImage (counter); // the editor owns it
    counter->requests = 0;                    // installing it repaints once

    constexpr int refreshes = 60;

    for (int turn = 0; turn < refreshes; ++turn)
    {
        clock.advance (66);
        waveformNow += 66;
        editor.timerCallback();
        MessagePump::runFor (1);
    }

    EXPECT_EQ (counter->requests, 0) << "first area asked: " << (counter->areas.isEmpty() ? juce::String ("(whole window)") : counter->areas.getRectangle (0).toString());
    EXPECT_FALSE (Access::generatingOverlay (editor).isTimerRunning()) << "the spinner's timer";
    EXPECT_FALSE (Access::waveformView (editor).isTimerRunning()) << "the waveform's timer";

    editor.setCachedComponentImage (nullptr);
}

INSTANTIATE_TEST_SUITE_P (States,
                          EditorIdle,
                          ::testing::Values (IdleCase{ ShownState::idle, BarReadingMode::standard, EditorPage::work },
                                             IdleCase{ ShownState::idle, BarReadingMode::tactical, EditorPage::work },
                                             IdleCase{ ShownState::recorded, BarReadingMode::standard, EditorPage::work },
                                             IdleCase{ ShownState::ready, BarReadingMode::standard, EditorPage::work },
                                             IdleCase{ ShownState::ready, BarReadingMode::tactical, EditorPage::work },
                                             IdleCase{ ShownState::ready, BarReadingMode::standard, EditorPage::settings },
                                             IdleCase{ ShownState::idle, BarReadingMode::tactical, EditorPage::settings }),
                          [] (const auto& info) { return caseName (info.param); });

TEST (EditorIdleWithAMovingDisplay, ABlinkingErrorLampRepaintsTwiceABlinkNotOnEveryRefresh)
{
    TemporaryUserFolders folders;
    HeadlessEditor window;
    auto& editor = window.editor();
    editor.setVisible (true);
    ManualEditorClock clock;
    clock.install (editor);
    ASSERT_TRUE (putWindowInState (window.processor(), editor, ShownState::error));
    settleRefreshes (editor, clock);

    auto* counter = new RepaintCounter();
    editor.setCachedComponentImage (counter);
    counter->requests = 0;

    // Four blinks of 15 refreshes: the lamp goes out and comes on again once each.
    for (int turn = 0; turn < 60; ++turn)
    {
        clock.advance (66);
        editor.timerCallback();
    }

    EXPECT_GE (counter->requests, 4) << "the lamp blinks";
    EXPECT_LE (counter->requests, 10);
    editor.setCachedComponentImage (nullptr);
}

TEST (EditorIdleWithAMovingDisplay, TheCounterSeesTheRepaintsOfASpinningOverlay)
{
    // The counting itself: a busy overlay turns its spinner on every refresh.
    TemporaryUserFolders folders;
    HeadlessEditor window;
    auto& editor = window.editor();
    editor.setVisible (true);
    ManualEditorClock clock;
    clock.install (editor);
    editor.showBusyOverlay();

    auto* counter = new RepaintCounter();
    editor.setCachedComponentImage (counter);
    counter->requests = 0;

    for (int turn = 0; turn < 10; ++turn)
    {
        clock.advance (66);
        editor.timerCallback();
    }

    EXPECT_GE (counter->requests, 10);
    editor.setCachedComponentImage (nullptr);
    editor.finishBusyOverlayNow ({});
}

namespace
{
/** The status refresh's period now. */
int refreshMs (CuewrightAudioProcessorEditor& editor)
{
    return editor.getTimerInterval();
}

constexpr int quickMs = CuewrightAudioProcessorEditor::statusRefreshMs;
constexpr int idleMs = CuewrightAudioProcessorEditor::idleStatusRefreshMs;
} // namespace

TEST (EditorStatusRefresh, QuickWhileTheHostPlaysOrAnOverlayShowsOrAfterAKeyAndSlowWhenNothingMoves)
{
    TemporaryUserFolders folders;
    HeadlessEditor window;
    auto& editor = window.editor();
    auto& processor = window.processor();
    editor.setVisible (true);
    ManualEditorClock clock;
    clock.install (editor);
    ASSERT_TRUE (putWindowInState (processor, editor, ShownState::ready));
    settleRefreshes (editor, clock);
    EXPECT_EQ (refreshMs (editor), idleMs) << "nothing moves";

    // The host plays: the bar display moves.
    SimulatedHost host (processor, 48000.0, 512);
    const auto transport = SimulatedTransport::steady (48000.0, 120.0);
    host.playTransport (transport, 0, 4, true);
    editor.timerCallback();
    EXPECT_EQ (refreshMs (editor), quickMs) << "while the host plays";

    host.playTransport (transport, 2048, 1, false);
    editor.timerCallback();
    EXPECT_EQ (refreshMs (editor), idleMs) << "once it stopped";

    // A busy overlay spins while it shows.
    editor.showBusyOverlay();
    editor.timerCallback();
    EXPECT_EQ (refreshMs (editor), quickMs) << "while an overlay shows";
    editor.finishBusyOverlayNow ({});
    settleRefreshes (editor, clock);
    EXPECT_EQ (refreshMs (editor), idleMs) << "once it went";

    // A key: what it did shows at once, and for a while after.
    editor.keyPressed (juce::KeyPress ('x'));
    EXPECT_EQ (refreshMs (editor), quickMs) << "right after a key";
    clock.advance (2000);
    editor.timerCallback();
    EXPECT_EQ (refreshMs (editor), quickMs) << "two seconds after a key";
    clock.advance (1500);
    editor.timerCallback();
    EXPECT_EQ (refreshMs (editor), idleMs) << "three and a half seconds after a key";
}

TEST (EditorStatusRefreshOnDesktop, AClickAnywhereInTheWindowMakesItQuick)
{
    ASSERT_FALSE (juce::Desktop::getInstance().isHeadless()) << "needs the X server of its own that its process starts";

    TemporaryUserFolders folders;
    HeadlessEditor window;
    auto& editor = window.editor();
    ManualEditorClock clock;
    clock.install (editor);
    editor.addToDesktop (0);
    editor.setVisible (true);
    ASSERT_TRUE (putWindowInState (window.processor(), editor, ShownState::ready));
    settleRefreshes (editor, clock);
    ASSERT_EQ (refreshMs (editor), idleMs);

    // On a label that does nothing itself: the window hears it all the same.
    DialogDriver::click (Access::transportLabel (editor));
    EXPECT_EQ (refreshMs (editor), quickMs);
    editor.removeFromDesktop();
}
