// What the editor paints itself, behind and over its children, in both themes, and how it switches
// its theme. The layout's rectangles are set here directly, so the painting is checked on its own.

#include "editor/EditorThemeHelpers.h"
#include "engine/HostKind.h"
#include "engine/WorkflowState.h"
#include "harness/EditorTestAccess.h"
#include "harness/HeadlessEditor.h"
#include "harness/TemporaryUserFolders.h"
#include "harness/WindowStates.h"
#include "ui/ComponentStyles.h"
#include "ui/PaintHelpers.h"

#include "../ui/PaintTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

using Access = EditorTestAccess;

namespace
{
/** Runs one audio block with the host position, on a thread of its own as a host would. */
void feedTransport (CuewrightAudioProcessor& processor, const juce::AudioPlayHead::PositionInfo& position)
{
    // Answers every position query with the stored `info`, so the processor sees a fixed transport
    // for the block.
    struct FixedPlayHead : juce::AudioPlayHead
    {
        PositionInfo info;
        juce::Optional<PositionInfo> getPosition() const override { return info; }
    };

    FixedPlayHead head;
    head.info = position;
    processor.setPlayHead (&head);

    // The block runs on its own thread and is joined before the play head is cleared. `head` lives
    // on this stack frame, so the processor must be done with it before the function returns.
    std::thread audio ([&processor]
                       {
                               // A stereo 512-sample block, long enough for one `processBlock`
                               // call.
                               juce::AudioBuffer<float> buffer (2, 512);
                               juce::MidiBuffer midi;
                               processor.processBlock (buffer, midi); });
    audio.join();
    processor.setPlayHead (nullptr);
}

juce::AudioPlayHead::PositionInfo playingAt (double ppq)
{
    juce::AudioPlayHead::PositionInfo position;
    position.setIsPlaying (true);
    position.setPpqPosition (ppq);
    position.setBpm (120.0);
    // At 120 bpm a quarter note lasts 0.5 s, which is 24000 samples at 48 kHz. For example, ppq
    // 12.3 gives 6.15 s and 295200 samples.
    position.setTimeInSamples ((juce::int64) (ppq * 24000.0));
    position.setTimeInSeconds (ppq * 0.5);
    return position;
}

juce::AudioPlayHead::PositionInfo stoppedAtStart()
{
    juce::AudioPlayHead::PositionInfo position;
    position.setIsPlaying (false);
    position.setPpqPosition (0.0);
    // Unlike `playingAt`, this also sets the last bar start, placing the host exactly at the
    // project start.
    position.setPpqPositionOfLastBarStart (0.0);
    position.setTimeInSamples (0);
    position.setTimeInSeconds (0.0);
    position.setBpm (120.0);
    return position;
}

juce::Image paintBehind (CuewrightAudioProcessorEditor& editor)
{
    // Each of the three helpers renders only one paint pass into an image of the editor's size:
    // behind the children, over them, or the state display alone.
    return PaintTest::render (editor.getWidth(), editor.getHeight(), [&] (juce::Graphics& g)
                              { editor.paint (g); });
}

juce::Image paintOver (CuewrightAudioProcessorEditor& editor)
{
    return PaintTest::render (editor.getWidth(), editor.getHeight(), [&] (juce::Graphics& g)
                              { editor.paintOverChildren (g); });
}

juce::Image paintState (CuewrightAudioProcessorEditor& editor)
{
    return PaintTest::render (editor.getWidth(), editor.getHeight(), [&] (juce::Graphics& g)
                              { Access::paintStateDisplay (editor, g); });
}

// Sums the alpha of every pixel in `area`, as a measure of how much was painted there. The area
// must lie inside the image.
long totalAlpha (const juce::Image& image, juce::Rectangle<int> area)
{
    long sum = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += image.getPixelAt (x, y).getAlpha();

    return sum;
}

/** Clears every rectangle the layout writes for painting. */
void clearAreas (CuewrightAudioProcessorEditor& editor)
{
    // Empty rectangles paint nothing, so a test then sets only the areas it checks. Equal divider
    // top and bottom give a divider with no height.
    Access::tabWellArea (editor) = {};
    Access::displayArea (editor) = {};
    Access::headerArea (editor) = {};
    Access::optionsPanelArea (editor) = {};
    Access::startGroupArea (editor) = {};
    Access::endGroupArea (editor) = {};
    Access::groupDividerTop (editor) = Access::groupDividerBottom (editor) = 0.0f;
    Access::waveformFrameArea (editor) = {};
    Access::stateLampArea (editor) = {};
    Access::clearButton (editor).setBounds ({});
    Access::readingModeBox (editor).setBounds ({});
    Access::generateButton (editor).setBounds ({});
}

/** Rectangles as the layout gives them to a 540 x 620 window (s = 1); the first two header
    columns without controls, so their column wells show. */
void setWorkPageAreas (CuewrightAudioProcessorEditor& editor)
{
    // Starts from `clearAreas`, so no rectangle from earlier in a test survives.
    clearAreas (editor);
    // The display spans x 24 to 516 and y 66 to 256, and the generate button sits between the
    // dividers at x 177 and 363.
    Access::tabWellArea (editor) = { 188, 17, 164, 34 };
    Access::displayArea (editor) = { 24, 66, 492, 190 };
    Access::headerArea (editor) = { 24, 266, 492, 98 };
    Access::optionsPanelArea (editor) = { 24, 374, 492, 78 };
    Access::startGroupArea (editor) = { 34.0f, 382.0f, 140.0f, 62.0f };
    Access::endGroupArea (editor) = { 366.0f, 382.0f, 140.0f, 62.0f };
    Access::groupDividerX1 (editor) = 177;
    Access::groupDividerX2 (editor) = 363;
    Access::groupDividerTop (editor) = 382.0f;
    Access::groupDividerBottom (editor) = 444.0f;
    Access::waveformFrameArea (editor) = { 24, 462, 492, 120 };
    Access::stateLampArea (editor) = { 36, 78, 10, 10 };
    // The rule test below relies on this height: its rule lies at y 66 + 6 + 130 = 202.
    Access::barNumberAreaHeight (editor) = 130;
    Access::generateButton (editor).setBounds (196, 382, 148, 62);
}

/** Records the rectangles whose repaint reaches the window (set as the editor's cached image). */
struct RepaintLog final : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    // A whole-component repaint is not logged, so only repaints of single rectangles count.
    bool invalidateAll() override { return true; }
    // Each rectangle passed here is a repaint request for the component. Returning true accepts it
    // without painting anything.
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.push_back (area);
        return true;
    }
    void releaseResources() override {}

    /** Whether that rectangle was repainted since the last call. */
    bool takeWhetherRepainted (juce::Rectangle<int> area)
    {
        // Only an exact match counts. Clearing afterwards makes each check see only the repaints
        // since the previous one.
        const auto repainted = std::find (areas.begin(), areas.end(), area) != areas.end();
        areas.clear();
        return repainted;
    }

    std::vector<juce::Rectangle<int>> areas;
};

struct EditorPainting : ::testing::Test
{
    TemporaryUserFolders folders;
};

/** Makes the processors made in its scope see a Steinberg host. */
struct ScopedSteinbergHost
{
    ScopedSteinbergHost() { forceHostKind (HostKind::cubase); }
    // Clears the forced host kind when the scope ends, so later tests do not see a Steinberg host.
    ~ScopedSteinbergHost() { forceHostKind (std::nullopt); }
};
} // namespace

//==============================================================================
TEST_F (EditorPainting, TheStateLampIsDrawnInTheLampAreaWithItsColour)
{
    HeadlessEditor window;
    auto& editor = window.editor();
    const auto palette = Access::palette (editor);
    Access::stateLampArea (editor) = { 40, 40, 10, 10 }; // centre (45, 45), radius 4

    // Recorded is a steady lamp in the alternate accent at alpha 0x6b. (45, 46) lies just below
    // the centre.
    Access::lastState (editor) = (juce::int32) WorkflowState::Recorded;
    auto image = paintState (editor);
    EXPECT_TRUE (PaintTest::near (image.getPixelAt (45, 46), PaintTest::stored (palette.accentAlt.withAlpha ((juce::uint8) 0x6b)), 1)) << PaintTest::hex (image.getPixelAt (45, 46));
    EXPECT_EQ (PaintTest::alphaAt (image, 45, 51), 0); // a steady lamp has no halo

    // Recording blinks: lit with a halo for 8 ticks, dimmed to 0x2e without one for 7.
    Access::lastState (editor) = (juce::int32) WorkflowState::RecordingActive;
    // Tick 3 falls in the 8 lit ticks (0 to 7).
    Access::animationTick (editor) = 3;
    image = paintState (editor);
    EXPECT_EQ (PaintTest::argb (image, 45, 46), palette.danger.getARGB());
    EXPECT_GT (PaintTest::alphaAt (image, 45, 51), 0);

    // Tick 11 falls in the 7 dimmed ticks (8 to 14).
    Access::animationTick (editor) = 11;
    image = paintState (editor);
    EXPECT_TRUE (PaintTest::near (image.getPixelAt (45, 46), PaintTest::stored (palette.danger.withAlpha ((juce::uint8) 0x2e)), 1));
    EXPECT_EQ (PaintTest::alphaAt (image, 45, 51), 0);

    // The lamp's radius is 4 s.
    Access::scale (editor) = 1.5f;
    // Tick 0 is lit, so the enlarged lamp shows the plain danger colour.
    Access::animationTick (editor) = 0;
    image = paintState (editor);
    EXPECT_EQ (PaintTest::argb (image, 45, 49), palette.danger.getARGB()); // 4.5 below the centre
}

TEST_F (EditorPainting, ATacticalReadyTagFollowsTheBeatOfThePlayingHost)
{
    HeadlessEditor window;
    auto& editor = window.editor();
    editor.applyTheme (1);
    // The Tactical ready lamp is a 54 × 14 tag, not the 10 × 10 dot.
    Access::stateLampArea (editor) = { 40, 40, 54, 14 };
    Access::lastState (editor) = (juce::int32) WorkflowState::Ready;
    const juce::Rectangle<int> tag (40, 40, 54, 14);

    // Ppq 12.3 is 0.3 into a beat, which is lit. Ppq 12.6 is 0.6 into a beat, past the lit 42 %.
    feedTransport (window.processor(), playingAt (12.3));
    const auto onBeat = paintState (editor);

    feedTransport (window.processor(), playingAt (12.6));
    const auto offBeat = paintState (editor);

    EXPECT_GT (totalAlpha (onBeat, tag), 0);
    EXPECT_GT (totalAlpha (offBeat, tag), 0);
    EXPECT_GT (totalAlpha (onBeat, tag), 3 * totalAlpha (offBeat, tag)); // lit with glow against disabled
    // No pixel of the off-beat image has alpha above 0x2e.
    EXPECT_LE (PaintTest::paintedBounds (offBeat, 0x2e + 1).getWidth(), 0);
    EXPECT_EQ (totalAlpha (onBeat, onBeat.getBounds()), totalAlpha (onBeat, tag)); // nothing outside the area
}

TEST_F (EditorPainting, WhileTheHostPlaysAReadyTrackTheRefreshRepaintsTheDisplayWhenTheBeatBlinkTurns)
{
    HeadlessEditor window;
    auto& editor = window.editor();
    ASSERT_TRUE (putWindowInState (window.processor(), editor, ShownState::ready));
    feedTransport (window.processor(), playingAt (12.3)); // bar 4, in the lit 42 % of a beat
    editor.refreshStatus();
    ASSERT_EQ (Access::lastState (editor), (juce::int32) WorkflowState::Ready);

    // Repaint requests of an invisible component go nowhere: show it as a host would.
    editor.setVisible (true);
    // The editor owns the cached image from here on, and resetting it to null at the end deletes
    // the log. So `log` must not be used after that.
    auto* log = new RepaintLog();
    editor.setCachedComponentImage (log);
    const auto displayRepainted = [&]
    { return log->takeWhetherRepainted (Access::displayArea (editor)); };

    // Later in the same beat the lamp looks the same: nothing to repaint.
    feedTransport (window.processor(), playingAt (12.35));
    editor.refreshStatus();
    EXPECT_FALSE (displayRepainted());

    // The same bar, past 42 % of the beat: the lamp's halo goes out.
    feedTransport (window.processor(), playingAt (12.6));
    editor.refreshStatus();
    EXPECT_TRUE (displayRepainted());

    // The next beat of the bar brings it back.
    feedTransport (window.processor(), playingAt (13.1));
    editor.refreshStatus();
    EXPECT_TRUE (displayRepainted());

    editor.setCachedComponentImage (nullptr);
}

TEST_F (EditorPainting, OnceADialogClosesTheRefreshRepaintsTheDisplayLeftUnpaintedUnderIt)
{
    HeadlessEditor window;
    auto& editor = window.editor();
    ASSERT_TRUE (putWindowInState (window.processor(), editor, ShownState::ready));
    // The test starts with the host stopped at the start of a ready track.
    feedTransport (window.processor(), stoppedAtStart());
    editor.refreshStatus();

    editor.setVisible (true);
    auto* log = new RepaintLog();
    editor.setCachedComponentImage (log);
    const auto displayRepainted = [&]
    { return log->takeWhetherRepainted (Access::displayArea (editor)); };
    // One refresh, then one call that throws away the repaints logged so far, so the checks below
    // start clean.
    editor.refreshStatus();
    displayRepainted();

    // While a dialog is open the host plays and stops where it was. The labels that changed were
    // repainted meanwhile without the bar number, lamp and rule over them.
    juce::Component dialog;
    // A modal dialog on top of the editor suppresses painting over the display, as the first
    // EXPECT below checks.
    dialog.enterModalState (false);
    ASSERT_EQ (juce::Component::getCurrentlyModalComponent(), &dialog);

    feedTransport (window.processor(), playingAt (12.3));
    editor.refreshStatus();
    // The host ends where it started, so the state seen after the dialog equals the state before
    // it.
    feedTransport (window.processor(), stoppedAtStart());
    editor.refreshStatus();
    EXPECT_FALSE (displayRepainted()) << "nothing is painted over the display under a dialog";

    dialog.exitModalState (0);
    ASSERT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    // After the dialog closes, one refresh must repaint the display once.
    editor.refreshStatus();
    EXPECT_TRUE (displayRepainted());

    // Once only.
    editor.refreshStatus();
    EXPECT_FALSE (displayRepainted());

    editor.setCachedComponentImage (nullptr);
}

TEST_F (EditorPainting, AtTheProjectStartOfASteinbergHostTheLampIsPink)
{
    const ScopedSteinbergHost steinberg;
    {
        // The inner scope destroys the window before `steinberg` resets the host kind.
        HeadlessEditor window;
        auto& editor = window.editor();
        Access::stateLampArea (editor) = { 40, 40, 10, 10 };
        Access::lastState (editor) = (juce::int32) WorkflowState::Idle;

        feedTransport (window.processor(), stoppedAtStart());
        const auto image = paintState (editor);

        // At the project start of a Steinberg host the idle lamp is this fixed colour, not a
        // palette colour.
        EXPECT_EQ (PaintTest::argb (image, 45, 46), 0xffffc0c0u);
        EXPECT_GT (PaintTest::alphaAt (image, 45, 51), 0); // with its halo
    }
}

TEST_F (EditorPainting, WhileTheBusyOverlayIsUpTheLampShowsGeneratingAndTheBarNumberIsHidden)
{
    HeadlessEditor window;
    auto& editor = window.editor();
    setWorkPageAreas (editor);
    // A visible bar number in the display band gives a baseline to compare with while busy.
    Access::barDisplayLabel (editor).setText ("128", juce::dontSendNotification);
    Access::barDisplayLabel (editor).setBounds (24, 120, 492, 100);
    Access::lastState (editor) = (juce::int32) WorkflowState::Ready;
    Access::animationTick (editor) = 0;

    const auto before = paintOver (editor);
    // More than 1000 summed alpha in the band shows the number was painted.
    EXPECT_GT (totalAlpha (before, { 24, 120, 492, 80 }), 1000);

    Access::busyOverlayShown (editor) = true;
    const auto busy = paintOver (editor);
    EXPECT_EQ (totalAlpha (busy, { 24, 120, 492, 80 }), 0);
    // (41, 84) lies just below the lamp's centre, which is (41, 83) in the 10 × 10 lamp at (36,
    // 78).
    EXPECT_EQ (PaintTest::argb (busy, 41, 84), 0xffffffffu); // a white Generating lamp
}

//==============================================================================
TEST_F (EditorPainting, OverTheChildrenItDrawsTheGoldenRuleTheLampAndTheGlowingBarNumber)
{
    for (const auto mode : { 0, 1 })
    {
        SCOPED_TRACE (mode);
        HeadlessEditor window;
        auto& editor = window.editor();
        editor.applyTheme (mode);
        setWorkPageAreas (editor);
        // Tactical draws a 54 × 14 tag and Standard a 10 × 10 dot, so each mode gets the lamp area
        // it needs.
        Access::stateLampArea (editor) = mode == 1 ? juce::Rectangle<int> (36, 78, 54, 14) : juce::Rectangle<int> (36, 78, 10, 10);
        Access::lastState (editor) = (juce::int32) WorkflowState::Recorded;
        Access::barDisplayLabel (editor).setText ("12", juce::dontSendNotification);
        Access::barDisplayLabel (editor).setBounds (24, 120, 492, 70);
        const auto palette = Access::palette (editor);

        const auto image = paintOver (editor);

        // The rule: 480 / 1.618 = 296.7 wide, centred on the display's row 30..510, at y 66 + 6 + 130.
        EXPECT_TRUE (PaintTest::near (image.getPixelAt (270, 202), PaintTest::stored (selectorTextColour (palette).withAlpha ((juce::uint8) 0x59)), 1));
        EXPECT_EQ (PaintTest::alphaAt (image, 110, 202), 0);
        EXPECT_EQ (PaintTest::alphaAt (image, 270, 201), 0);

        EXPECT_GT (totalAlpha (image, Access::stateLampArea (editor)), 0);

        // The number in the accent: its glyph cores are the plain accent.
        int accentPixels = 0;
        // The scan covers only the label's bounds, x 24 to 516 and y 120 to 190.
        for (int y = 120; y < 190; ++y)
            for (int x = 24; x < 516; ++x)
                if (image.getPixelAt (x, y).getARGB() == palette.accent.getARGB())
                    ++accentPixels;
        EXPECT_GT (accentPixels, 3);
    }
}

TEST_F (EditorPainting, NothingIsPaintedOverAModalDialogTheDropOverlayOrTheSettingsPage)
{
    HeadlessEditor window;
    auto& editor = window.editor();
    setWorkPageAreas (editor);
    Access::barDisplayLabel (editor).setText ("7", juce::dontSendNotification);
    Access::barDisplayLabel (editor).setBounds (24, 120, 492, 70);
    // A painted baseline first, so each zero below means the over-children pass was suppressed,
    // not that it had nothing to draw.
    ASSERT_GT (PaintTest::paintedPixelCount (paintOver (editor)), 0);

    {
        // The dialog leaves modal state before the scope destroys it, and the count afterwards
        // shows painting resumes.
        juce::Component dialog;
        dialog.enterModalState (false);
        ASSERT_NE (juce::Component::getCurrentlyModalComponent(), nullptr);
        EXPECT_EQ (PaintTest::paintedPixelCount (paintOver (editor)), 0);
        dialog.exitModalState (0);
    }
    EXPECT_GT (PaintTest::paintedPixelCount (paintOver (editor)), 0);

    Access::midiDropOverlay (editor).setVisible (true);
    EXPECT_EQ (PaintTest::paintedPixelCount (paintOver (editor)), 0);
    Access::midiDropOverlay (editor).setVisible (false);

    Access::page (editor) = EditorPage::settings;
    EXPECT_EQ (PaintTest::paintedPixelCount (paintOver (editor)), 0);
}

//==============================================================================
TEST_F (EditorPainting, BehindTheChildrenTheFrameAndScreenFollowTheTheme)
{
    HeadlessEditor window;
    auto& editor = window.editor();

    editor.applyTheme (0);
    // Areas are cleared after each theme switch, so both images hold only the frame and the
    // screen.
    clearAreas (editor);
    const auto standard = paintBehind (editor);
    editor.applyTheme (1);
    clearAreas (editor);
    const auto tactical = paintBehind (editor);

    // The frame: brushed steel against matte black.
    EXPECT_GT (standard.getPixelAt (4, 310).getBrightness(), 0.6f);
    EXPECT_LT (tactical.getPixelAt (4, 310).getBrightness(), 0.25f);

    // The screen: the surface gradient of each palette, opaque.
    const auto standardPalette = makeThemePalette (0), tacticalPalette = makeThemePalette (1);
    // Near the top (y 12) the screen shows its gradient's start: the surface colour brightened by
    // 0.05.
    EXPECT_TRUE (PaintTest::near (standard.getPixelAt (270, 12), standardPalette.surface.brighter (0.05f), 3));
    EXPECT_EQ (standard.getPixelAt (270, 300).getAlpha(), 255);
    EXPECT_NE (standard.getPixelAt (270, 300).getARGB(), tactical.getPixelAt (270, 300).getARGB());
    // The palette's own background leans green, so the next check shows that tint reaching the
    // painted screen.
    EXPECT_GT (tacticalPalette.background.getGreen(), tacticalPalette.background.getBlue());
    EXPECT_GT (tactical.getPixelAt (270, 300).getGreen(), tactical.getPixelAt (270, 300).getBlue());
}

TEST_F (EditorPainting, TheWorkPagePanelsAreDrawnWhereTheLayoutPutsThemAndNotOnTheSettingsPage)
{
    for (const auto mode : { 0, 1 })
    {
        SCOPED_TRACE (mode);
        HeadlessEditor window;
        auto& editor = window.editor();
        editor.applyTheme (mode);

        clearAreas (editor);
        // The button is hidden in both images, so its halo and shadow do not change the sampled
        // points.
        Access::generateButton (editor).setVisible (false);
        const auto bare = paintBehind (editor);
        setWorkPageAreas (editor);
        Access::generateButton (editor).setVisible (false);
        const auto work = paintBehind (editor);

        // Tab well, display frame, header wells, option panels, waveform frame.
        for (const auto& p : { juce::Point<int> (270, 30), { 27, 160 }, { 270, 70 }, { 40, 324 }, { 113, 324 }, { 177, 420 }, { 270, 465 } })
            EXPECT_NE (bare.getPixelAt (p.x, p.y).getARGB(), work.getPixelAt (p.x, p.y).getARGB()) << p.toString();

        Access::page (editor) = EditorPage::settings;
        const auto settings = paintBehind (editor);
        EXPECT_NE (bare.getPixelAt (270, 30).getARGB(), settings.getPixelAt (270, 30).getARGB()); // the tab well stays
        for (const auto& p : { juce::Point<int> (27, 160), { 270, 70 }, { 177, 420 }, { 270, 465 } })
            EXPECT_EQ (bare.getPixelAt (p.x, p.y).getARGB(), settings.getPixelAt (p.x, p.y).getARGB()) << p.toString();
    }
}

TEST_F (EditorPainting, ThePrimaryButtonHasAHaloAndWhenEnabledAndUpAShadow)
{
    HeadlessEditor window;
    auto& editor = window.editor();
    setWorkPageAreas (editor);
    // With no waveform frame, the bands below the button see only the screen and the button's own
    // effects.
    Access::waveformFrameArea (editor) = {};
    auto& button = Access::generateButton (editor); // at (196, 382, 148, 62)

    // Mean brightness (0..255 per channel, summed) of a band just above and just below the button.
    const juce::Rectangle<int> above (210, 373, 120, 8), below (210, 445, 120, 4);
    auto brightness = [] (const juce::Image& image, juce::Rectangle<int> band)
    {
        double sum = 0;

        for (int y = band.getY(); y < band.getBottom(); ++y)
            for (int x = band.getX(); x < band.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                sum += c.getRed() + c.getGreen() + c.getBlue();
            }

        // The mean of red + green + blue per pixel, so values range from 0 to 765.
        return sum / (band.getWidth() * band.getHeight());
    };

    button.setVisible (false);
    const auto without = paintBehind (editor);

    button.setVisible (true);
    button.setEnabled (true);
    const auto enabled = paintBehind (editor);

    button.setState (juce::Button::buttonDown);
    const auto down = paintBehind (editor);
    // The button is returned to normal, so the disabled image below differs from the enabled one
    // only by being disabled.
    button.setState (juce::Button::buttonNormal);

    button.setEnabled (false);
    const auto disabled = paintBehind (editor);

    // The halo brightens the screen above the button, faintly when the button is disabled.
    EXPECT_GT (brightness (enabled, above), brightness (without, above) + 6.0);
    EXPECT_GT (brightness (disabled, above), brightness (without, above) + 2.0);
    EXPECT_LT (brightness (disabled, above), brightness (enabled, above) - 3.0);

    // The shadow darkens the screen below an enabled button that is up (under the same halo as a
    // held-down one), and only then.
    EXPECT_LT (brightness (enabled, below), brightness (down, below) - 10.0);
    EXPECT_GT (brightness (down, below), brightness (without, below));
    EXPECT_GT (brightness (disabled, below), brightness (without, below));
}

//==============================================================================
TEST_F (EditorPainting, SwitchingTheThemeRestylesTheSwitchesAndRecoloursTheLabels)
{
    HeadlessEditor window;
    auto& editor = window.editor();
    auto headerSwitches = [&]
    { return std::vector<juce::ToggleButton*>{ &Access::announceBarsToggle (editor), &Access::timeSigPreviewToggle (editor), &Access::tempoPreviewToggle (editor) }; };
    auto customSwitches = [&]
    { return std::vector<juce::ToggleButton*>{ &Access::useCustomStartBarToggle (editor), &Access::useCustomEndBarToggle (editor) }; };

    editor.applyTheme (1);
    EXPECT_EQ (Access::themeMode (editor), 1);
    EXPECT_EQ (Access::palette (editor).mode, 1);

    for (auto* t : headerSwitches())
    {
        // In Tactical the header switches keep the horizontal-switch property key, yet
        // `hasComponentStyle` reports that style as not applied.
        EXPECT_TRUE (t->getProperties().contains (ComponentStyles::horizontalSwitch));
        EXPECT_FALSE (hasComponentStyle (*t, ComponentStyles::horizontalSwitch));
    }

    for (auto* t : customSwitches())
    {
        EXPECT_TRUE (hasComponentStyle (*t, ComponentStyles::verticalSwitch));
        EXPECT_FALSE (hasComponentStyle (*t, ComponentStyles::verticalAirportSwitch));
        EXPECT_FALSE (t->getProperties().contains (ComponentStyles::horizontalSwitch));
    }

    const auto tactical = makeThemePalette (1);
    EXPECT_EQ (Access::titleLabel (editor).findColour (juce::Label::textColourId), tactical.text);
    EXPECT_EQ (Access::clearCaption (editor).findColour (juce::Label::textColourId), tactical.textMuted);
    EXPECT_EQ (Access::statusMessageLabel (editor).findColour (juce::Label::textColourId), tactical.textSecondary);
    EXPECT_EQ (Access::customEndBarSuffixLabel (editor).findColour (juce::Label::textColourId), tactical.textSecondary);
    EXPECT_EQ (Access::transportLabel (editor).findColour (juce::Label::textColourId), tactical.accent);
    // The bar number label's own text is fully transparent. The number is painted over the
    // children instead, as the golden-rule test shows.
    EXPECT_EQ (Access::barDisplayLabel (editor).findColour (juce::Label::textColourId), juce::Colour (0x00000000));

    editor.applyTheme (0);
    EXPECT_EQ (Access::themeMode (editor), 0);

    for (auto* t : headerSwitches())
        EXPECT_TRUE (hasComponentStyle (*t, ComponentStyles::horizontalSwitch));

    for (auto* t : customSwitches())
        EXPECT_TRUE (hasComponentStyle (*t, ComponentStyles::verticalAirportSwitch));

    const auto standard = makeThemePalette (0);
    EXPECT_EQ (Access::readoutHeadingsLabel (editor).findColour (juce::Label::textColourId), standard.accentAlt);
    EXPECT_EQ (Access::productNameLabel (editor).findColour (juce::Label::textColourId), standard.textMuted);
}

TEST_F (EditorPainting, TheReadingModeSelectorTakesTheAccentOfTheChosenReadingDimmedWhenDisabled)
{
    HeadlessEditor window;
    auto& editor = window.editor();
    auto& box = Access::readingModeBox (editor);

    // Items are added only when the box is empty, so `setSelectedId` has ids 1 and 2 to select.
    if (box.getNumItems() == 0)
    {
        box.addItem ("Standard Mode", 1);
        box.addItem ("Tactical Mode", 2);
    }

    // Returns the colour of the box's first label child, its text display, or a default colour if
    // it has none.
    auto labelColour = [&]
    {
        for (auto* child : box.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label->findColour (juce::Label::textColourId);

        return juce::Colour();
    };

    // Selection changes use `dontSendNotification` and a direct colour update, so no reading mode
    // change reaches the processor.
    box.setSelectedId (1, juce::dontSendNotification);
    editor.updateReadingModeComboColours();
    EXPECT_EQ (box.findColour (juce::ComboBox::textColourId), juce::Colour (0xff62d4e8));
    EXPECT_EQ (labelColour(), juce::Colour (0xff62d4e8));

    // Tactical Mode chosen shows the Tactical accent even in the Standard theme.
    box.setSelectedId (2, juce::dontSendNotification);
    editor.updateReadingModeComboColours();
    EXPECT_EQ (box.findColour (juce::ComboBox::textColourId), tacticalAccentColour());

    box.setEnabled (false);
    editor.updateReadingModeComboColours();
    // A disabled box keeps the chosen reading's accent at alpha 0x73, on both the box and its
    // label.
    EXPECT_EQ (box.findColour (juce::ComboBox::textColourId), tacticalAccentColour().withAlpha ((juce::uint8) 0x73));
    EXPECT_EQ (labelColour(), tacticalAccentColour().withAlpha ((juce::uint8) 0x73));
}
