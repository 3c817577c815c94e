/*
 * Tests TimelineRecorder by feeding it host playhead positions and checking both its raw capture
 * and the Timeline it finalises. The recorder reads a shared millisecond counter: tests either set
 * it by hand or let PassFeeder advance it in step with the samples played. Parameterised scenarios
 * build a simulated transport and path at 44.1 and 48 kHz. They play the path block by block, then
 * finalise through finalizeEnd and then finalizeTimeline on a copy. The other tests feed
 * hand-built positions one at a time and inspect the recorder's fields directly, including
 * allocation and logging behaviour during a pass.
 */
#include "engine/TimelineRecorder.h"

#include "harness/AllocationCounter.h"
#include "harness/SimulatedHost.h"
#include "support/DebugLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>

namespace
{
    using Position = juce::AudioPlayHead::PositionInfo;

    // Blocks are fed only at their first sample, so a bar start can be noticed up to one block
    // late; the grid checks below therefore allow an error of up to blockSize samples.
    constexpr int blockSize = 512;

    // The recorder's wall clock in these tests, moved on as blocks are played.
    std::atomic<juce::uint32> testMilliseconds { 0 };

    juce::uint32 testClock() { return testMilliseconds.load(); }

    // Returns a recorder set to the host kind named here and reading the test clock, with reset
    // called only after both are set.
    TimelineRecorder makeRecorder()
    {
        TimelineRecorder recorder;
        recorder.engineKind = HostKind::cubase;
        recorder.clock = &testClock;
        recorder.reset();
        return recorder;
    }

    /** Plays a path block by block into a recorder as the processor's audio callback does: the
        clock follows the played time, and one stopped block at the end ends the pass. */
    struct PassFeeder
    {
        const SimulatedTransport& transport;
        TimelineRecorder& recorder;
        unsigned fields = HostFields::all;
        juce::uint32 clockStart = 1000;

        // Maps played samples to wall-clock time, rounding down: 512 samples at 48000 Hz is 10.67
        // ms, so the clock reads clockStart + 10. The uint32 addition can wrap, which the wrap
        // test relies on.
        void setClock (juce::int64 played) const
        {
            const auto ms = (juce::int64) std::floor ((double) played * 1000.0 / transport.getSampleRate());
            testMilliseconds = (juce::uint32) (clockStart + (juce::uint32) ms);
        }

        // Each block feeds the position at the path's project sample for the played offset, with
        // playing true and armed true.
        void play (const TransportPath& path) const
        {
            const auto rate = transport.getSampleRate();
            const auto length = path.playedLength();
            juce::int64 played = 0;

            // The loop overshoots to the next multiple of blockSize: a length of 1000 feeds blocks
            // at 0 and 512 and leaves played at 1024.
            for (; played < length; played += blockSize)
            {
                setClock (played);
                recorder.feedPosition (transport.positionAt (path.projectSampleAt (played), true, fields), rate, true);
            }

            // The stopped block is timed at the overshoot (1024 in that example) but reports the
            // position at the true path end, so the clock may run up to one block ahead of the
            // last sample.
            setClock (played);
            recorder.feedPosition (transport.positionAt (path.projectSampleAt (length), false, fields), rate, true);
        }
    };

    /** Finalises a pass the way the processor does: on a copy taken under its lock. */
    std::optional<Timeline> finalise (const TimelineRecorder& recorder, double rate)
    {
        // A pass still running, or one that never started, gives no timeline, the same result as a
        // pass the recorder rejects.
        if (! recorder.passEnded)
            return std::nullopt;

        // finalizeEnd changes the recorder, so finalising a copy leaves the original's capture
        // intact for later checks.
        auto copy = recorder;
        copy.finalizeEnd (rate);
        return copy.finalizeTimeline (rate);
    }

    std::optional<Timeline> recordTimeline (const SimulatedTransport& transport, const TransportPath& path,
                                            unsigned fields = HostFields::all, juce::uint32 clockStart = 1000)
    {
        auto recorder = makeRecorder();
        PassFeeder { transport, recorder, fields, clockStart }.play (path);
        return finalise (recorder, transport.getSampleRate());
    }

    // Formats a timeline into one line such as "16 bars, total N, starts 1@0 2@88200 ...".
    // SCOPED_TRACE attaches it to failures, and the wrap test compares two of these strings.
    std::string describe (const Timeline& timeline)
    {
        std::ostringstream out;
        out << timeline.totalBars << " bars, total " << timeline.totalSamples << ", starts";

        for (const auto& bar : timeline.barSampleMap)
            out << ' ' << bar.bar << '@' << bar.sample;

        out << ", tempo";

        for (const auto& change : timeline.tempoChanges)
            out << ' ' << change.bar << ':' << change.bpm << '/' << change.announceBpm;

        out << ", signature";

        for (const auto& change : timeline.timeSigChanges)
            out << ' ' << change.bar << ':' << change.num << '/' << change.den;

        return out.str();
    }

    // Builds a position sitting exactly on a bar start, because the quarter-note position and the
    // last bar start are both set to barStartPpq. At 44100 Hz and 120 bpm, one 4/4 bar is 4
    // quarters or 88200 samples.
    Position hostPosition (juce::int64 sample, double barStartPpq, double bpm = 120.0, int num = 4, int den = 4, bool playing = true)
    {
        Position position;
        position.setIsPlaying (playing);
        position.setTimeInSamples (sample);
        position.setPpqPositionOfLastBarStart (barStartPpq);
        position.setPpqPosition (barStartPpq);
        position.setBpm (bpm);
        position.setTimeSignature (juce::AudioPlayHead::TimeSignature { num, den });
        return position;
    }

    //==============================================================================
    struct ExpectedTempo { int bar; double bpm; double announceBpm; };
    struct ExpectedSignature { int bar; int num; int den; };

    // One host situation. transport builds the host's tempo and signature map for a given rate,
    // path says which project samples are played in what order, and fields selects which playhead
    // fields the host reports.
    struct Scenario
    {
        const char* name;
        std::function<SimulatedTransport (double rate)> transport;
        std::function<TransportPath (const SimulatedTransport&)> path;
        unsigned fields = HostFields::all;
        // tempo and signatures list the expected changes in order. announceBpm is the tempo the
        // host reported at that bar's own boundary.
        int bars = 0;                 // 0: the pass yields no timeline
        int barsOnGrid = 0;           // bars 1..barsOnGrid start within one block after the project's bar start
        std::vector<ExpectedTempo> tempo;
        std::vector<ExpectedSignature> signatures;
    };

    std::ostream& operator<< (std::ostream& out, const Scenario& scenario) { return out << scenario.name; }

    SimulatedTransport steady120 (double rate) { return SimulatedTransport::steady (rate, 120.0); }

    // Plays from start up to the start of bar 17, so a start at sample 0 covers exactly 16 bars.
    TransportPath sixteenBarsFrom (const SimulatedTransport& transport, juce::int64 start)
    {
        return TransportPath::straight (start, transport.sampleOfBar (17) - start);
    }

    TransportPath sixteenBars (const SimulatedTransport& transport) { return sixteenBarsFrom (transport, 0); }

    // Each entry runs at both sample rates. Tempo map keys are quarter notes, so 16.0 is the start
    // of bar 5 in 4/4 and 18.0 is beat 3 of bar 5.
    const std::vector<Scenario> scenarios {
        { "steady 4/4 at 120", steady120, sixteenBars, HostFields::all,
          16, 16, { { 1, 120.0, 120.0 } }, { { 1, 4, 4 } } },

        { "tempo 120 to 90 at bar 5",
          [] (double rate) { return SimulatedTransport (rate, { { 0.0, 120.0 }, { 16.0, 90.0 } }, { { 1, 4, 4 } }); },
          sixteenBars, HostFields::all,
          16, 16, { { 1, 120.0, 120.0 }, { 5, 90.0, 90.0 } }, { { 1, 4, 4 } } },

        // The change lands on the bar it happens in; the bar's own boundary still says 120.
        { "tempo 120 to 140 on beat 3 of bar 5",
          [] (double rate) { return SimulatedTransport (rate, { { 0.0, 120.0 }, { 18.0, 140.0 } }, { { 1, 4, 4 } }); },
          sixteenBars, HostFields::all,
          16, 16, { { 1, 120.0, 120.0 }, { 5, 140.0, 120.0 } }, { { 1, 4, 4 } } },

        { "4/4 to 6/4 at bar 5",
          [] (double rate) { return SimulatedTransport (rate, { { 0.0, 120.0 } }, { { 1, 4, 4 }, { 5, 6, 4 } }); },
          sixteenBars, HostFields::all,
          16, 16, { { 1, 120.0, 120.0 } }, { { 1, 4, 4 }, { 5, 6, 4 } } },

        // Known limit of the repair: bars of three quarter notes read as 2/4, and the gap filling
        // puts a 2/4 bar into each, so from bar 7 on the starts come half a bar early.
        { "4/4 to 3/4 at bar 5",
          [] (double rate) { return SimulatedTransport (rate, { { 0.0, 120.0 } }, { { 1, 4, 4 }, { 5, 3, 4 } }); },
          sixteenBars, HostFields::all,
          16, 6, { { 1, 120.0, 120.0 } }, { { 1, 4, 4 }, { 5, 3, 4 }, { 6, 2, 4 } } },

        // The same limit: 6/8 bars are three quarter notes long.
        { "a 6/8 song",
          [] (double rate) { return SimulatedTransport::steady (rate, 120.0, 6, 8); },
          sixteenBars, HostFields::all,
          16, 2, { { 1, 120.0, 120.0 } }, { { 1, 6, 8 }, { 2, 2, 4 } } },

        // Bars 5 to 8 played twice add nothing; the pass reaches bar 12.
        { "a cycle back from bar 9 to bar 5",
          steady120,
          [] (const SimulatedTransport& t) { return TransportPath::cycle (t, 1, 5, 9, 1, 13); },
          HostFields::all,
          12, 12, { { 1, 120.0, 120.0 } }, { { 1, 4, 4 } } },

        { "no bar-start field",
          [] (double rate) { return SimulatedTransport (rate, { { 0.0, 120.0 }, { 16.0, 90.0 } }, { { 1, 4, 4 } }); },
          sixteenBars, HostFields::all & ~HostFields::ppqOfLastBarStart,
          16, 16, { { 1, 120.0, 120.0 }, { 5, 90.0, 90.0 } }, { { 1, 4, 4 } } },

        { "no bar-start field, 4/4 to 6/4",
          [] (double rate) { return SimulatedTransport (rate, { { 0.0, 120.0 } }, { { 1, 4, 4 }, { 5, 6, 4 } }); },
          sixteenBars, HostFields::all & ~HostFields::ppqOfLastBarStart,
          16, 16, { { 1, 120.0, 120.0 } }, { { 1, 4, 4 }, { 5, 6, 4 } } },

        // Nothing tells where a bar is: the pass fails rather than store one bar over everything.
        { "seconds only", steady120, sixteenBars, HostFields::timeInSeconds, 0, 0, {}, {} },

        { "a late start at bar 3 (not armed)", steady120,
          [] (const SimulatedTransport& t) { return sixteenBarsFrom (t, t.sampleOfBar (3)); },
          HostFields::all, 0, 0, {}, {} },

        { "a start at sample 2048", steady120,
          [] (const SimulatedTransport& t) { return sixteenBarsFrom (t, 2048); },
          HostFields::all, 16, 16, { { 1, 120.0, 120.0 } }, { { 1, 4, 4 } } },

        { "a start at sample 2049", steady120,
          [] (const SimulatedTransport& t) { return sixteenBarsFrom (t, 2049); },
          HostFields::all, 0, 0, {}, {} },
    };

    // The parameter is a sample rate paired with a Scenario; operator<< above prints only the
    // scenario name in gtest output.
    class RecordedScenario : public ::testing::TestWithParam<std::tuple<double, Scenario>> {};
} // namespace

TEST_P (RecordedScenario, gives_the_bars_tempi_and_signatures_the_host_played)
{
    const auto rate = std::get<0> (GetParam());
    const auto& scenario = std::get<1> (GetParam());
    const auto transport = scenario.transport (rate);
    const auto path = scenario.path (transport);

    const auto timeline = recordTimeline (transport, path, scenario.fields);

    // The message is only evaluated when the expectation fails, which happens only if a timeline
    // was returned.
    if (scenario.bars == 0)
    {
        EXPECT_FALSE (timeline.has_value()) << describe (*timeline);
        return;
    }

    ASSERT_TRUE (timeline.has_value());
    SCOPED_TRACE (describe (*timeline));
    ASSERT_TRUE (timeline->isValid());
    EXPECT_EQ (timeline->totalBars, scenario.bars);
    ASSERT_EQ ((int) timeline->barSampleMap.size(), scenario.bars);
    // The first bar is pinned to where playback began, so a start at sample 2048 gives bar 1 at
    // 2048 rather than 0.
    EXPECT_EQ (timeline->analysisStartSample, path.getSpans().front().start);
    EXPECT_GE (timeline->totalSamples, timeline->barSampleMap.back().sample);

    // Only the first barsOnGrid bars are checked against the project grid. In the known-limit
    // scenarios, the later bars are expected to drift.
    for (int bar = 1; bar <= scenario.barsOnGrid; ++bar)
    {
        const auto& entry = timeline->barSampleMap[(size_t) bar - 1];
        // For a path starting at 0, bar 2 at 44100 Hz and 120 bpm in 4/4 must fall in [88200,
        // 88712).
        const auto expected = bar == 1 ? path.getSpans().front().start : transport.sampleOfBar (bar);
        EXPECT_EQ (entry.bar, bar);
        EXPECT_GE (entry.sample, expected) << "bar " << bar;
        EXPECT_LT (entry.sample, expected + blockSize) << "bar " << bar;
    }

    ASSERT_EQ (timeline->tempoChanges.size(), scenario.tempo.size());

    for (size_t i = 0; i < scenario.tempo.size(); ++i)
    {
        EXPECT_EQ (timeline->tempoChanges[i].bar, scenario.tempo[i].bar);
        // Every tempo change is expected on beat 1, even when the host changed tempo mid-bar.
        EXPECT_EQ (timeline->tempoChanges[i].beatInBar, 1.0);
        EXPECT_NEAR (timeline->tempoChanges[i].bpm, scenario.tempo[i].bpm, 1.0e-9);
        EXPECT_NEAR (timeline->tempoChanges[i].announceBpm, scenario.tempo[i].announceBpm, 1.0e-9);
    }

    ASSERT_EQ (timeline->timeSigChanges.size(), scenario.signatures.size());

    for (size_t i = 0; i < scenario.signatures.size(); ++i)
    {
        EXPECT_EQ (timeline->timeSigChanges[i].bar, scenario.signatures[i].bar);
        EXPECT_EQ (timeline->timeSigChanges[i].num, scenario.signatures[i].num);
        EXPECT_EQ (timeline->timeSigChanges[i].den, scenario.signatures[i].den);
    }
}

// Runs every scenario at 44.1 kHz and at 48 kHz.
INSTANTIATE_TEST_SUITE_P (SimulatedHost, RecordedScenario,
                          ::testing::Combine (::testing::Values (44100.0, 48000.0), ::testing::ValuesIn (scenarios)),
                          [] (const auto& param)
                          {
                              // Builds a gtest-legal name: the rate as an integer, then the
                              // scenario name with each non-alphanumeric character turned into
                              // '_', giving for example "44100_steady_4_4_at_120".
                              std::string name = std::to_string ((int) std::get<0> (param.param)) + "_" + std::get<1> (param.param).name;

                              for (auto& c : name)
                                  if (! std::isalnum ((unsigned char) c))
                                      c = '_';

                              return name;
                          });

//==============================================================================
TEST (TimelineRecorder, a_pass_starts_only_when_the_transport_starts_at_the_project_start)
{
    // Each case feeds a single position. starts says whether that one feed should leave the
    // recorder recording.
    struct Case
    {
        const char* what;
        std::function<Position()> position;
        bool armed;
        bool starts;
    };

    // Builds a playing position with no bar-start field, optionally with a quarter-note position,
    // so that the start test relies on the quarter note alone.
    const auto withoutBarStart = [] (juce::int64 sample, std::optional<double> ppq)
    {
        Position position;
        position.setIsPlaying (true);
        position.setTimeInSamples (sample);

        if (ppq.has_value())
            position.setPpqPosition (*ppq);

        return position;
    };

    // The thresholds are bracketed in pairs: a start at sample 2048 passes but 2049 fails, a bar
    // start of 0.04 passes but 0.05 fails, and without a bar start a quarter note of 3.9 passes
    // but 4.0 fails. A negative sample from pre-roll never starts a pass.
    const std::vector<Case> cases {
        { "sample 0", [] { return hostPosition (0, 0.0); }, true, true },
        { "sample 2048", [] { return hostPosition (2048, 0.0); }, true, true },
        { "sample 2049", [] { return hostPosition (2049, 0.0); }, true, false },
        { "a pre-roll before the project start", [] { return hostPosition (-100, 0.0); }, true, false },
        { "bar start 0.04", [] { return hostPosition (0, 0.04); }, true, true },
        { "bar start 0.05", [] { return hostPosition (0, 0.05); }, true, false },
        { "no quarter-note information", [&] { return withoutBarStart (0, std::nullopt); }, true, true },
        { "quarter note 3.9 without bar start", [&] { return withoutBarStart (0, 3.9); }, true, true },
        { "quarter note 4.0 without bar start", [&] { return withoutBarStart (0, 4.0); }, true, false },
        { "not armed", [] { return hostPosition (0, 0.0); }, false, false },
    };

    for (const auto& c : cases)
    {
        auto recorder = makeRecorder();
        recorder.feedPosition (c.position(), 44100.0, c.armed);
        EXPECT_EQ (recorder.recording, c.starts) << c.what;
    }
}

TEST (TimelineRecorder, a_transport_already_playing_when_armed_starts_no_pass)
{
    auto recorder = makeRecorder();
    // The first feed is playing but not armed. The armed feed that follows is at sample 0, yet it
    // still must not start a pass.
    recorder.feedPosition (hostPosition (100000, 8.0), 44100.0, false);
    recorder.feedPosition (hostPosition (0, 0.0), 44100.0, true); // relocated while playing

    EXPECT_FALSE (recorder.recording);
}

TEST (TimelineRecorder, a_boundary_is_noted_when_the_bar_start_moves_on_by_about_a_bar)
{
    struct Case
    {
        const char* what;
        // Every feed is one 4/4 bar at 120 bpm later in samples, whatever the reported bar start,
        // so only the change in bar start decides whether a boundary is noted.
        std::vector<double> barStarts; // fed one bar (88200 samples) apart
        int num, den;
        std::vector<juce::int64> boundarySamples;
        BarSignature firstSignature;
    };

    // The cases cover these situations: a bar start that stays the same adds no boundary; a step
    // of 3.96 quarters counts as a 4/4 bar, but 3.9 does not; a step of 6 quarters rewrites the
    // first boundary's signature to 6/4; and a 2-quarter step counts only when the host reports
    // 2/4.
    const std::vector<Case> cases {
        { "4/4 bars", { 0.0, 4.0, 8.0, 12.0 }, 4, 4, { 0, 88200, 176400, 264600 }, { 4, 4 } },
        { "a repeated bar start", { 0.0, 0.0, 4.0, 4.0 }, 4, 4, { 0, 176400 }, { 4, 4 } },
        { "a step 0.04 short of a bar", { 0.0, 3.96 }, 4, 4, { 0, 88200 }, { 4, 4 } },
        { "a step 0.1 short of a bar", { 0.0, 3.9 }, 4, 4, { 0 }, { 4, 4 } },
        { "a step of 6 quarters retags 6/4", { 0.0, 6.0 }, 4, 4, { 0, 88200 }, { 6, 4 } },
        { "a 2/4 host stepping by 2 retags 2/4", { 0.0, 2.0 }, 2, 4, { 0, 88200 }, { 2, 4 } },
        { "under 4/4 a step of 2 is no bar", { 0.0, 2.0 }, 4, 4, { 0 }, { 4, 4 } },
    };

    for (const auto& c : cases)
    {
        auto recorder = makeRecorder();
        juce::int64 sample = 0;

        for (const auto barStart : c.barStarts)
        {
            recorder.feedPosition (hostPosition (sample, barStart, 120.0, c.num, c.den), 44100.0, true);
            sample += 88200;
        }

        std::vector<juce::int64> samples;

        for (const auto& boundary : recorder.boundaries)
            samples.push_back (boundary.sample);

        EXPECT_EQ (samples, c.boundarySamples) << c.what;
        EXPECT_EQ (recorder.boundaries.front().num, c.firstSignature.num) << c.what;
        EXPECT_EQ (recorder.boundaries.front().den, c.firstSignature.den) << c.what;
    }
}

TEST (TimelineRecorder, tempo_reports_within_half_a_bpm_of_the_last_are_the_same_tempo)
{
    auto recorder = makeRecorder();
    // 120.4 is within half a bpm of 120 and is dropped, while 121 is a full bpm away and is
    // recorded at its own sample, 1024.
    recorder.feedPosition (hostPosition (0, 0.0, 120.0), 44100.0, true);
    recorder.feedPosition (hostPosition (512, 0.0, 120.4), 44100.0, true);
    recorder.feedPosition (hostPosition (1024, 0.0, 121.0), 44100.0, true);

    ASSERT_EQ (recorder.tempoEvents.size(), 2u);
    EXPECT_EQ (recorder.tempoEvents[0].bpm, 120.0);
    EXPECT_EQ (recorder.tempoEvents[0].sample, 0);
    EXPECT_EQ (recorder.tempoEvents[1].bpm, 121.0);
    EXPECT_EQ (recorder.tempoEvents[1].sample, 1024);
}

TEST (TimelineRecorder, a_signature_reported_within_50_ms_after_a_boundary_belongs_to_it)
{
    // At 44100 Hz, 50 ms is 2205 samples, so a delay of 2205 still retags the boundary at 88200 as
    // 3/4 but 2206 does not. The signature event is recorded in both cases.
    for (const auto& [delay, retagged] : { std::pair<juce::int64, bool> { 2205, true }, { 2206, false } })
    {
        auto recorder = makeRecorder();
        recorder.feedPosition (hostPosition (0, 0.0), 44100.0, true);
        recorder.feedPosition (hostPosition (88200, 4.0), 44100.0, true);
        recorder.feedPosition (hostPosition (88200 + delay, 4.0, 120.0, 3, 4), 44100.0, true);

        ASSERT_EQ (recorder.boundaries.size(), 2u);
        EXPECT_EQ (recorder.boundaries.back().num, retagged ? 3 : 4) << delay;
        ASSERT_EQ (recorder.timeSigEvents.size(), 2u);
        EXPECT_EQ (recorder.timeSigEvents.back().sample, 88200 + delay);
    }
}

// The position has no sample time, so the pass length comes from the test clock: 1000 ms at 44100
// Hz is 44100 samples, and 1500 ms by the stopped feed is 66150.
TEST (TimelineRecorder, a_pass_without_sample_positions_grows_by_the_wall_clock)
{
    auto recorder = makeRecorder();
    Position position;
    position.setIsPlaying (true);
    position.setPpqPositionOfLastBarStart (0.0);

    // The clock is set before the first feed so that the pass start is read at 5000 ms.
    testMilliseconds = 5000;
    recorder.feedPosition (position, 44100.0, true);
    ASSERT_TRUE (recorder.recording);

    testMilliseconds = 6000;
    recorder.feedPosition (position, 44100.0, true);
    EXPECT_EQ (recorder.maxSample, 44100);

    testMilliseconds = 6500;
    position.setIsPlaying (false);
    recorder.feedPosition (position, 44100.0, true);
    EXPECT_TRUE (recorder.passEnded);
    EXPECT_EQ (recorder.maxSample, 66150);
}

// Both feeds happen at the same clock time and sample. The pass still gets a length of 0.1 s,
// which is 4800 samples at 48000 Hz, and only the playing feed counts as a poll.
TEST (TimelineRecorder, a_pass_the_counter_saw_take_no_time_reaches_a_tenth_of_a_second)
{
    auto recorder = makeRecorder();
    testMilliseconds = 5000;
    recorder.feedPosition (hostPosition (0, 0.0), 48000.0, true);
    recorder.feedPosition (hostPosition (0, 0.0, 120.0, 4, 4, false), 48000.0, true);

    ASSERT_TRUE (recorder.passEnded);
    EXPECT_EQ (recorder.polls, 1);
    EXPECT_EQ (recorder.maxSample, 4800);
}

TEST (TimelineRecorder, the_wall_clock_wrapping_past_32_bits_does_not_change_the_timeline)
{
    const auto transport = SimulatedTransport::steady (44100.0, 120.0);
    const auto path = TransportPath::straight (0, transport.sampleOfBar (17));

    const auto plain = recordTimeline (transport, path, HostFields::all, 1000);
    // The clock starts 10001 ms below the 32-bit limit and wraps about 10 s into a 32 s pass of 16
    // bars. The timeline must match the one recorded without a wrap.
    const auto wrapped = recordTimeline (transport, path, HostFields::all, 0xffffffffu - 10000u); // wraps 10 s in

    ASSERT_TRUE (plain.has_value());
    ASSERT_TRUE (wrapped.has_value());
    EXPECT_EQ (describe (*wrapped), describe (*plain));
    // Its length must stay within two blocks of the played length, so the wrap must not inflate
    // the length.
    EXPECT_LT (wrapped->totalSamples, transport.sampleOfBar (17) + 2 * blockSize);
}

TEST (TimelineRecorder, a_running_pass_is_still_captured_once_it_is_no_longer_armed)
{
    auto recorder = makeRecorder();
    // The pass starts armed. The later feeds are unarmed, yet the boundary at 88200 and the stop
    // are still taken, giving two recorded events and an ended pass.
    recorder.feedPosition (hostPosition (0, 0.0), 44100.0, true);
    recorder.feedPosition (hostPosition (88200, 4.0), 44100.0, false);
    recorder.feedPosition (hostPosition (176400, 8.0, 120.0, 4, 4, false), 44100.0, false);

    EXPECT_EQ (recorder.eventCount(), 2);
    EXPECT_TRUE (recorder.passEnded);
    EXPECT_FALSE (recorder.recording);
}

TEST (TimelineRecorder, a_new_pass_replaces_one_that_ended_but_was_not_finalised)
{
    auto recorder = makeRecorder();
    recorder.feedPosition (hostPosition (0, 0.0), 44100.0, true);
    recorder.feedPosition (hostPosition (88200, 4.0), 44100.0, true);
    // The stopped feed ends the first pass. No finalise follows before the second start.
    recorder.feedPosition (hostPosition (88200, 4.0, 120.0, 4, 4, false), 44100.0, true);
    const auto firstPass = recorder.passNumber;

    // A new start at the project start discards the ended pass, leaving only this feed's event and
    // giving the pass a new number.
    recorder.feedPosition (hostPosition (0, 0.0), 44100.0, true);

    EXPECT_TRUE (recorder.recording);
    EXPECT_FALSE (recorder.passEnded);
    EXPECT_EQ (recorder.eventCount(), 1);
    EXPECT_NE (recorder.passNumber, firstPass);
}

TEST (TimelineRecorder, capture_appends_without_reallocating_and_keeps_every_bar_beyond_the_reserve)
{
    auto recorder = makeRecorder();
    // The reserved buffers' addresses are saved so the test can show that appending within the
    // reserve never moves them.
    const auto* reservedBoundaries = recorder.boundaries.data();
    const auto* reservedTempo = recorder.tempoEvents.data();
    ASSERT_GE (recorder.boundaries.capacity(), TimelineRecorder::boundaryCapacity);

    // One feed per bar, each with a new tempo: the steady state of a long pass.
    const auto bars = (juce::int64) TimelineRecorder::boundaryCapacity;
    // The positions are built before the counter starts, so that their own allocations are not
    // counted.
    std::vector<Position> positions;

    // The tempo alternates between 100 and 101 bpm, one bpm apart, so every bar also adds a tempo
    // event.
    for (juce::int64 bar = 0; bar < bars; ++bar)
        positions.push_back (hostPosition (bar * 88200, (double) bar * 4.0, 100.0 + (double) (bar % 2)));

    {
        const ScopedAllocationCounter allocations;

        for (const auto& position : positions)
            recorder.feedPosition (position, 44100.0, true);

        EXPECT_EQ (allocations.count(), 0u);
    }

    EXPECT_EQ (recorder.boundaries.data(), reservedBoundaries);
    EXPECT_EQ (recorder.tempoEvents.data(), reservedTempo);
    EXPECT_EQ (recorder.eventCount(), bars);

    // Ten bars past the reserve are still kept: the count reaches bars + 10, even if the buffers
    // must grow to hold them.
    for (juce::int64 bar = bars; bar < bars + 10; ++bar)
        recorder.feedPosition (hostPosition (bar * 88200, (double) bar * 4.0), 44100.0, true);

    EXPECT_EQ (recorder.eventCount(), bars + 10);
}

TEST (TimelineRecorder, a_whole_pass_neither_allocates_nor_logs_and_its_lines_are_written_later)
{
    const auto transport = SimulatedTransport::steady (44100.0, 120.0);
    auto recorder = makeRecorder();
    const auto before = DebugLog::instance().getText();

    // Plays up to the start of bar 5, which is four boundaries, matching boundaries=4 in the
    // expected end line.
    const auto path = TransportPath::straight (0, transport.sampleOfBar (5));

    {
        const ScopedAllocationCounter allocations; // the whole pass, from its start to its end
        PassFeeder { transport, recorder }.play (path);
        EXPECT_EQ (allocations.count(), 0u);
    }

    EXPECT_TRUE (recorder.passEnded);
    // During the pass, nothing reaches the debug log. The start and end lines stay pending in the
    // recorder until writePendingLog is called.
    EXPECT_EQ (DebugLog::instance().getText(), before);
    ASSERT_TRUE (recorder.hasPendingLog());

    // The log is written from a copy, as the processor does. Writing clears the copy's pending
    // state.
    auto copy = recorder;
    copy.writePendingLog();

    const auto lines = juce::StringArray::fromLines (DebugLog::instance().getText());
    ASSERT_GE (lines.size(), 2);
    // The pass-start line names the host kind set in makeRecorder, and reports the start sample,
    // bar 1 and the rate with one decimal.
    EXPECT_TRUE (lines[lines.size() - 2].endsWith ("[record] pass start engine=cubase-rec-deferred-v5 sample=0 bar=1 rate=44100.0"))
        << lines[lines.size() - 2];
    EXPECT_TRUE (lines[lines.size() - 1].endsWith ("[record] pass end engine=cubase-rec-deferred-v5 boundaries=4 events=0 maxSample="
                                                  + juce::String (recorder.maxSample) + " polls=" + juce::String (recorder.polls)))
        << lines[lines.size() - 1];
    EXPECT_FALSE (copy.hasPendingLog());
}

TEST (TimelineRecorder, nonsense_tempo_and_signature_reports_are_ignored)
{
    auto recorder = makeRecorder();
    recorder.feedPosition (hostPosition (0, 0.0), 44100.0, true);

    const auto nan = std::numeric_limits<double>::quiet_NaN();
    // Each of these feeds carries one invalid value: a zero tempo with a 0/0 signature, a NaN
    // tempo, or a NaN bar start with a negative tempo. None of them may add tempo or signature
    // events, or change the boundary's 4/4 at 120.
    recorder.feedPosition (hostPosition (88200, 4.0, 0.0, 0, 0), 44100.0, true);
    recorder.feedPosition (hostPosition (90000, 4.0, nan, 4, 4), 44100.0, true);
    recorder.feedPosition (hostPosition (92000, nan, -30.0, 4, 4), 44100.0, true);
    // The stop at bar start 8.0 ends the pass, and the result still holds just the two boundaries
    // at 0 and 88200, which gives two bars.
    recorder.feedPosition (hostPosition (176400, 8.0, 120.0, 4, 4, false), 44100.0, true);

    ASSERT_EQ (recorder.tempoEvents.size(), 1u);
    ASSERT_EQ (recorder.timeSigEvents.size(), 1u);
    ASSERT_EQ (recorder.eventCount(), 2);
    EXPECT_EQ (recorder.boundaries.back().num, 4);
    EXPECT_EQ (recorder.boundaries.back().bpm, 120.0);

    const auto timeline = finalise (recorder, 44100.0);
    ASSERT_TRUE (timeline.has_value());
    EXPECT_EQ (timeline->totalBars, 2);
}
