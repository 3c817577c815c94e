// The state lamp (Standard) and state tag (Tactical): what they show for each state, and when they
// blink, with the transport and the millisecond clock given by the test.

#include "editor/EditorThemeHelpers.h"
#include "engine/WorkflowState.h"

#include <gtest/gtest.h>

namespace
{
// The states are cast to juce::int32 because stateTagText, stateBlinkPhaseOn and stateDisplayLook
// take the state as a plain integer. That also lets the tests pass values outside the enum, such
// as 7, -1, 9 and 12.
constexpr auto idle = (juce::int32) WorkflowState::Idle;
constexpr auto armed = (juce::int32) WorkflowState::RecordingArmed;
constexpr auto recording = (juce::int32) WorkflowState::RecordingActive;
constexpr auto recorded = (juce::int32) WorkflowState::Recorded;
constexpr auto generating = (juce::int32) WorkflowState::Generating;
constexpr auto ready = (juce::int32) WorkflowState::Ready;
constexpr auto error = (juce::int32) WorkflowState::Error;

// Palette 0 is the Standard look, a lamp whose tag stays empty, and palette 1 is the Tactical
// look, a bracketed text tag. The tests below depend on that split.
const ThemePalette standard = makeThemePalette (0);
const ThemePalette tactical = makeThemePalette (1);

// A default TransportDisplay is what the tests treat as stopped, with no beat position and no
// tempo to follow.
TransportDisplay stopped()
{
    return {};
}

// Playing at 120 bpm with a valid quarter-note position. The cases below read only the position's
// place within its beat, so 12.3 and 0.3 land at the same point of the blink.
TransportDisplay playingAtQuarterNote (double ppq)
{
    TransportDisplay t;
    t.isPlaying = true;
    t.hasPpqPosition = true;
    t.ppqPosition = ppq;
    t.hasBpm = true;
    t.bpm = 120.0;
    return t;
}

// Stopped at the very start of the project, the condition the `steinberg` case checks.
TransportDisplay stoppedAtProjectStart()
{
    TransportDisplay t;
    t.atProjectStart = true;
    return t;
}

// The helper puts the transport ahead of the overlay flag, in a different order from
// stateDisplayLook, so a test can give just a state and a tick and take stopped, no overlay, not
// `steinberg`, and time 0 for the rest.
StateDisplayLook look (const ThemePalette& palette, juce::int32 state, juce::int32 tick = 0, const TransportDisplay& transport = {}, bool overlay = false, bool steinberg = false, double now = 0.0)
{
    return stateDisplayLook (palette, state, tick, overlay, transport, steinberg, now);
}
} // namespace

TEST (StateTagText, NamesEveryStateAndNothingElse)
{
    // Values 7 and -1 are outside the seven states and must give an empty tag rather than the
    // nearest state's.
    const std::pair<juce::int32, const char*> table[] = {
        { idle, "[NULL]" },
        { armed, "[ARMED]" },
        { recording, "[REC]" },
        { recorded, "[WAIT]" },
        { generating, "[GEN]" },
        { ready, "[READY]" },
        { error, "[ERR]" },
        { 7, "" },
        { -1, "" },
    };

    for (const auto& [state, tag] : table)
        EXPECT_EQ (stateTagText (state, false), juce::String (tag)) << state;

    // The second argument switches only the ready tag, to [PLAY]; recorded keeps [WAIT] either
    // way.
    EXPECT_EQ (stateTagText (ready, true), "[PLAY]");
    EXPECT_EQ (stateTagText (recorded, true), "[WAIT]");
}

TEST (StateBlinkPhase, FollowsTheTicksUnlessAReadyTrackPlays)
{
    // With the first argument false, the transport is ignored, even though it plays at 12.9. The
    // blink is a 15-tick cycle: lit for ticks 0 to 7 and dark for 8 to 14. For example, tick 22
    // gives 22 % 15 = 7 (lit) and tick 23 gives 8 (dark).
    for (juce::int32 tick = 0; tick < 45; ++tick)
        EXPECT_EQ (stateBlinkPhaseOn (false, playingAtQuarterNote (12.9), tick, 0.0), tick % 15 < 8) << tick;
}

TEST (StateBlinkPhase, WhileAReadyTrackPlaysIsOnForTheFirst42PercentOfEachBeat)
{
    struct Case
    {
        double ppq;
        bool on;
    };

    // The tick is 9, which is dark in the tick cycle, so every lit case here comes from the beat.
    // The lamp is on while the position is below 0.42 of its beat, so 12.41 is on and 12.43 off.
    // Negative positions wrap upward: -0.3 sits 0.7 into its beat (off) and -0.7 sits 0.3 in (on).
    const Case cases[] = { { 12.0, true }, { 12.3, true }, { 12.41, true }, { 12.43, false }, { 12.6, false }, { 12.99, false }, { -0.3, false }, { -0.7, true } };

    for (const auto& c : cases)
        EXPECT_EQ (stateBlinkPhaseOn (true, playingAtQuarterNote (c.ppq), 9, 0.0), c.on) << c.ppq;
}

TEST (StateBlinkPhase, WithoutAPositionTheTempoAndTheMillisecondClockKeepTheBeat)
{
    auto transport = playingAtQuarterNote (0.0);
    transport.hasPpqPosition = false;
    transport.bpm = 120.0; // 500 ms a beat

    // At 500 ms a beat, the lit window is 0.42 × 500 = 210 ms. 100000 ms is exactly 200 beats, so
    // 100209 is 209 ms in (on), 100211 is 211 ms in (off), and 100500 starts the next beat (on).
    const std::pair<double, bool> cases[] = { { 100000.0, true }, { 100200.0, true }, { 100209.0, true }, { 100211.0, false }, { 100499.0, false }, { 100500.0, true } };

    for (const auto& [now, on] : cases)
        EXPECT_EQ (stateBlinkPhaseOn (true, transport, 9, now), on) << now;

    // With no tempo, or a tempo of 0, the phase is still on at 100300 ms. That time is 300 ms into
    // a 120 bpm beat, and tick 9 is also dark, so the lit result comes from neither the beat nor
    // the ticks.
    transport.hasBpm = false;
    EXPECT_TRUE (stateBlinkPhaseOn (true, transport, 9, 100300.0));

    transport.hasBpm = true;
    transport.bpm = 0.0;
    EXPECT_TRUE (stateBlinkPhaseOn (true, transport, 9, 100300.0));
}

//==============================================================================
TEST (StandardStateLamp, ShowsEachStateInItsColour)
{
    struct Case
    {
        juce::int32 state;
        juce::Colour colour;
        bool blinks;
    };

    // State 9 is not a workflow state and takes the same muted look as idle and armed.
    // Non-blinking states must be on at every tick.
    const Case cases[] = {
        { idle, standard.textMuted.withAlpha ((juce::uint8) 0x8c), false },
        { armed, standard.textMuted.withAlpha ((juce::uint8) 0x8c), false },
        { 9, standard.textMuted.withAlpha ((juce::uint8) 0x8c), false },
        { recording, standard.danger, true },
        { recorded, standard.accentAlt.withAlpha ((juce::uint8) 0x6b), false },
        { generating, juce::Colours::white, true },
        { ready, standard.accentAlt, false },
        { error, juce::Colour (0xffffe082), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.state);

        // One whole 15-tick cycle, lit for ticks 0 to 7.
        for (juce::int32 tick = 0; tick < 15; ++tick)
        {
            const auto l = look (standard, c.state, tick);
            const auto phase = tick < 8;
            EXPECT_EQ (l.colour, c.colour);
            EXPECT_EQ (l.on, c.blinks ? phase : true) << tick;
            EXPECT_EQ (l.glow, c.blinks && phase) << tick; // a halo only while a blinking lamp is lit
            EXPECT_TRUE (l.tag.isEmpty());
        }
    }
}

TEST (StandardStateLamp, AReadyLampStaysLitWhileTheHostPlaysAndOnlyItsHaloFollowsTheBeat)
{
    // Tick 12 is dark in the tick cycle and tick 3 is lit, yet the glow follows the beat (12.3 on,
    // 12.6 off) while the lamp itself stays on in both cases.
    const auto onBeat = look (standard, ready, 12, playingAtQuarterNote (12.3));
    EXPECT_TRUE (onBeat.on);
    EXPECT_TRUE (onBeat.glow);
    EXPECT_EQ (onBeat.colour, standard.accentAlt);

    const auto offBeat = look (standard, ready, 3, playingAtQuarterNote (12.6));
    EXPECT_TRUE (offBeat.on);
    EXPECT_FALSE (offBeat.glow);
}

TEST (TacticalStateTag, AReadyTagWhileTheHostPlaysBlinksWithTheBeat)
{
    // The Tactical tag uses the palette's accent for a playing ready track, where the Standard
    // lamp uses accentAlt.
    const auto onBeat = look (tactical, ready, 12, playingAtQuarterNote (12.3));
    EXPECT_EQ (onBeat.tag, "[PLAY]");
    EXPECT_TRUE (onBeat.on);
    EXPECT_TRUE (onBeat.glow);
    EXPECT_EQ (onBeat.colour, tactical.accent);

    const auto offBeat = look (tactical, ready, 3, playingAtQuarterNote (12.6));
    EXPECT_EQ (offBeat.tag, "[PLAY]");
    EXPECT_FALSE (offBeat.on); // drawn disabled
    EXPECT_FALSE (offBeat.glow);
}

TEST (TacticalStateTag, AStoppedReadyTagIsLitWithoutGlow)
{
    // Across a whole tick cycle a stopped ready tag never blinks and never glows.
    for (juce::int32 tick = 0; tick < 15; ++tick)
    {
        const auto l = look (tactical, ready, tick, stopped());
        EXPECT_EQ (l.tag, "[READY]");
        EXPECT_TRUE (l.on);
        EXPECT_FALSE (l.glow);
    }
}

TEST (TacticalStateTag, BlinkingStatesAreLitWithGlowForEightTicksAndDisabledForSeven)
{
    // Thirty ticks cover two cycles, so the check also proves that the pattern repeats.
    for (const auto state : { recording, generating, error })
        for (juce::int32 tick = 0; tick < 30; ++tick)
        {
            const auto l = look (tactical, state, tick);
            EXPECT_EQ (l.on, tick % 15 < 8);
            EXPECT_EQ (l.glow, tick % 15 < 8);
        }

    // An unknown state draws no tag text.
    EXPECT_TRUE (look (tactical, 12).tag.isEmpty());
}

TEST (StateDisplay, AtTheProjectStartOfASteinbergHostTheDisplayIsPinkAndGlows)
{
    // Tick 10 is dark in the tick cycle, yet both looks are on and glowing. The Tactical tag keeps
    // its state's usual text; only its colour and glow change.
    for (const auto state : { idle, recorded, error })
    {
        SCOPED_TRACE (state);
        const auto lamp = look (standard, state, 10, stoppedAtProjectStart(), false, true);
        EXPECT_EQ (lamp.colour, juce::Colour (0xffffc0c0));
        EXPECT_TRUE (lamp.on);
        EXPECT_TRUE (lamp.glow);

        const auto tag = look (tactical, state, 10, stoppedAtProjectStart(), false, true);
        EXPECT_EQ (tag.tag, stateTagText (state, false));
        EXPECT_EQ (tag.colour, juce::Colour (0xffffc0c0));
        EXPECT_TRUE (tag.on);
        EXPECT_TRUE (tag.glow);
    }

    // Other hosts, or a playing transport, are not waiting.
    EXPECT_EQ (look (standard, idle, 10, stoppedAtProjectStart(), false, false).colour, standard.textMuted.withAlpha ((juce::uint8) 0x8c));

    // The same start position with the transport playing must not glow.
    auto playing = stoppedAtProjectStart();
    playing.isPlaying = true;
    EXPECT_FALSE (look (standard, idle, 10, playing, false, true).glow);
}

TEST (StateDisplay, WhileAnOverlayIsUpItShowsGeneratingWhateverTheState)
{
    // Tick 2 is lit and tick 9 dark, so the overlay also takes on generating's blink. The Tactical
    // tag reads [GEN] even with a playing transport, which would otherwise turn ready into [PLAY].
    for (const auto state : { idle, recorded, ready, error })
    {
        const auto lamp = look (standard, state, 2, stopped(), true);
        EXPECT_EQ (lamp.shown, generating);
        EXPECT_EQ (lamp.colour, juce::Colours::white);
        EXPECT_TRUE (lamp.glow);
        EXPECT_FALSE (look (standard, state, 9, stopped(), true).on);

        EXPECT_EQ (look (tactical, state, 2, playingAtQuarterNote (3.5), true).tag, "[GEN]");
    }
}
