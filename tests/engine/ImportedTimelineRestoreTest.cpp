// Whatever the MIDI import accepts, the project saves and restores as the same timeline: the user
// who accepted an import finds it again when the project is reopened. Worked files (dense tempo
// ramps, count-in bars, meters at tick 0, stacked tempo events) and random ones, at the common
// rates; what is refused is refused with a reason.

#include "engine/CuewrightAudioProcessor.h"

#include "cues/CuePlanner.h"
#include "engine/MidiImport.h"
#include "support/EngineTexts.h"
#include "support/UiLanguage.h"

#include "harness/SmfTrack.h"
#include "harness/TemporaryUserFolders.h"

#include "TimelineExpectations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// A file and the verdict the import must give at every rate. Only worked files have their verdict
// checked; for random files only a refusal's reason is checked.
struct FileCase
{
    juce::String name;
    Bytes bytes;
    bool accepted; ///< at every rate
};

// One note from tick 0 to lastTick, so the file lasts until lastTick whatever the conductor track
// holds.
SmfTrack notesUntil (juce::int64 lastTick)
{
    SmfTrack track;
    track.noteOn (0, 60).noteOff (lastTick, 60).endOfTrack (lastTick);
    return track;
}

/** A tempo event every `ticksApart` ticks over `bars` bars of 4/4 at 480 ppq, rising from 60 to
    180 BPM and falling back every eight bars: a tempo ramp as DAWs write it. */
Bytes ramp (int bars, juce::int64 ticksApart)
{
    SmfTrack conductor;
    conductor.timeSignature (0, 4, 2);
    const auto ticks = (juce::int64) bars * 1920;

    for (juce::int64 tick = 0; tick < ticks; tick += ticksApart)
    {
        // phase goes from 0 towards 1 over each eight bars (15360 ticks): 60 BPM at tick 0, 180 at
        // tick 7680, and back towards 60.
        const auto phase = (double) (tick % (8 * 1920)) / (8.0 * 1920.0);
        conductor.tempoBpm (tick, 60.0 + 120.0 * (phase < 0.5 ? 2.0 * phase : 2.0 - 2.0 * phase));
    }

    conductor.endOfTrack (ticks);
    return makeStandardMidiFile (1, 480, { conductor });
}

std::vector<FileCase> workedFiles()
{
    std::vector<FileCase> files;

    files.push_back ({ "16 bars of 4/4 at 120 BPM", steadyFourFourFile (16), true });

    {
        SmfTrack conductor;
        // The 1.1 marker at tick 1920 starts bar 1 there, leaving one count-in bar.
        conductor.tempoBpm (0, 96.0).timeSignature (0, 4, 2).marker (1920, "1.1");
        // 240 ticks, an eighth note, put the 97.46 BPM change inside a bar; the 5/4 comes 840
        // ticks into the 7/8 bar, which is 1680 ticks long.
        conductor.tempoBpm (3 * 1920 + 240, 97.46).timeSignature (5 * 1920, 7, 3).timeSignature (5 * 1920 + 840, 5, 2);
        conductor.tempoBpm (6 * 1920, 140.0).endOfTrack (6 * 1920);
        files.push_back ({ "a count-in bar, a tempo inside a bar, 7/8 and 5/4", makeStandardMidiFile (1, 480, { conductor, notesUntil (9 * 1920 + 77) }), true });
    }

    {
        SmfTrack conductor;
        conductor.timeSignature (0, 3, 2).endOfTrack (0);
        files.push_back ({ "3/4 at tick 0 after the default 4/4", makeStandardMidiFile (1, 480, { conductor, notesUntil (4320) }), true });
    }

    {
        SmfTrack conductor;
        conductor.timeSignature (0, 6, 3);

        // Of events stacked on one tick the last is kept: here 101 BPM, since 4999 % 7 is 1.
        for (int i = 0; i < 5000; ++i)
            conductor.tempoBpm (0, 100.0 + i % 7);

        // A 6/8 bar is 1440 ticks, so both events fall on the first beat of bar 2 and 90 BPM is
        // kept.
        conductor.tempoBpm (1440, 80.0).tempoBpm (1440, 90.0).endOfTrack (1440);
        files.push_back ({ "5000 tempo events on tick 0 and two on one later tick", makeStandardMidiFile (1, 480, { conductor, notesUntil (8 * 1440) }), true });
    }

    files.push_back ({ "a ramp of a tempo event every 16th note over 64 bars", ramp (64, 120), true });
    // 30 ticks apart is 64 events a bar, which is accepted; 15 ticks apart, on the next line, is
    // 128 a bar and is refused.
    files.push_back ({ "a ramp of a tempo event every 64th note, 64 a bar", ramp (16, 30), true });
    files.push_back ({ "a ramp of a tempo event every 128th note, 128 a bar", ramp (16, 15), false });
    files.push_back ({ "a ramp of a tempo event on every tick", ramp (4, 1), false });

    {
        SmfTrack conductor;
        conductor.timeSignature (0, 4, 2);

        // The last of 520 events 14 ticks apart is at tick 7266; with the bar starting at the end
        // tick that is 104 changes over five bars, above 64 a bar.
        for (int i = 0; i < 520; ++i)
            conductor.tempoBpm (i * 14, i % 2 == 0 ? 120.0 : 121.0);

        conductor.endOfTrack (4 * 1920);
        files.push_back ({ "520 tempo events in four bars", makeStandardMidiFile (1, 480, { conductor }), false });
    }

    {
        SmfTrack conductor;
        // At 1 tick a quarter a 1/2^20 meter gives bars of length 0, while the notes last 100
        // ticks, which is 50 s at the default 120 BPM.
        conductor.timeSignature (0, 1, 20).endOfTrack (0);
        files.push_back ({ "bars of length 0 and notes for 50 s", makeStandardMidiFile (1, 1, { conductor, notesUntil (100) }), false });
    }

    {
        SmfTrack conductor;
        // This file is accepted: the time after tick 1920 takes next to no samples.
        conductor.tempo (0, 500000).tempo (1920, 0).timeSignature (0, 4, 2).endOfTrack (1920);
        files.push_back ({ "a tempo of 0 microseconds", makeStandardMidiFile (1, 480, { conductor, notesUntil (3840) }), true });
    }

    return files;
}

/** Small files of random tempo, meter and marker events at random ticks and resolutions. */
std::vector<FileCase> randomFiles (int count)
{
    // A fixed seed gives the same files on every run, so a failure can be repeated.
    std::mt19937 random (4021);
    std::vector<FileCase> files;

    const auto uniform = [&random] (int low, int high)
    { return std::uniform_int_distribution<int> (low, high) (random); };

    for (int f = 0; f < count; ++f)
    {
        // One file in four gets 1 to 8 ticks a quarter; the rest get 24 to 960.
        const auto ppq = (std::uint16_t) (uniform (0, 3) == 0 ? uniform (1, 8) : uniform (24, 960));
        const auto lastTick = (juce::int64) uniform (0, 64) * ppq + uniform (0, ppq);
        std::vector<std::pair<juce::int64, int>> events; // tick, kind

        for (int i = uniform (0, 120); i > 0; --i)
            events.push_back ({ uniform (0, 9) == 0 ? 0 : (juce::int64) uniform (0, (int) lastTick), uniform (0, 9) });

        std::sort (events.begin(), events.end());
        SmfTrack conductor;

        for (const auto& [tick, kind] : events)
        {
            // Kind 0 draws any 24-bit tempo, including 0, and kinds 1 to 5 draw 250000 to 1500000
            // µs. Kinds 6 to 8 draw meters whose numerator may be 0, and kind 9 draws a marker of
            // bar 1 or bar 2.
            if (kind < 6)
                conductor.tempo (tick, (std::uint32_t) (kind == 0 ? uniform (0, 0xffffff) : uniform (250000, 1500000)));
            else if (kind < 9)
                conductor.timeSignature (tick, (std::uint8_t) uniform (0, 13), (std::uint8_t) uniform (0, 5));
            else
                conductor.marker (tick, uniform (0, 1) == 0 ? "1.1" : "2.1");
        }

        conductor.endOfTrack (std::max (conductor.lastTick(), lastTick));
        files.push_back ({ "random file " + juce::String (f), makeStandardMidiFile (1, ppq, { conductor }), false });
    }

    return files;
}

juce::MemoryBlock savedState (CuewrightAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

/** The same timeline (TimelineExpectations), and the same cues planned from it. */
void expectSameTimelineAndCues (const SessionTimeline& restored, const SessionTimeline& imported)
{
    expectSameTimeline (restored, imported);

    // Both timelines are planned with the same cue settings, so any difference comes only from the
    // timelines.
    const auto plan = [] (const Timeline& t)
    {
        return buildCueList (t, BarReadingMode::standard, {}, {}, AnnouncementLanguage::english);
    };

    const auto restoredCues = plan (restored);
    const auto importedCues = plan (imported);
    ASSERT_EQ (restoredCues.size(), importedCues.size());

    for (size_t i = 0; i < importedCues.size(); ++i)
    {
        EXPECT_EQ (restoredCues[i].samplePosition, importedCues[i].samplePosition) << "cue " << i;
        EXPECT_EQ (restoredCues[i].spokenText, importedCues[i].spokenText) << "cue " << i;
    }
}

// English is set because the refusal check matches the too-long text by its English start.
struct ImportedTimelineRestore : ::testing::Test
{
    TemporaryUserFolders folders;

    void SetUp() override { setUiLanguage (UiLanguage::english); }
};
} // namespace

TEST_F (ImportedTimelineRestore, WhatTheImportAcceptsComesBackFromTheSavedProjectAndTheRestIsRefusedWithAReason)
{
    // Worked files come first, so an index below worked marks a file whose verdict is known.
    auto files = workedFiles();
    const auto worked = files.size();

    for (auto& file : randomFiles (150))
        files.push_back (std::move (file));

    // The too-long text holds a length and a rate that vary, so it is matched by its start instead
    // of being listed here.
    const juce::StringArray reasons{ textImportedTimelineInvalid(), textCannotDeriveBarsFromMidi(), textMidiFileEmpty(), textMidiTooManyTempoChanges (Timeline::maximumTempoChangesPerBar, MidiImportLimits::maximumTempoChanges) };
    int accepted = 0;

    for (size_t f = 0; f < files.size(); ++f)
    {
        const auto& file = files[f];
        const TemporaryMidiFile midi (file.bytes);

        for (const auto rate : { 44100.0, 48000.0, 96000.0 })
        {
            SCOPED_TRACE (file.name + " at " + juce::String (rate) + " Hz");
            const auto result = importMidiTimeline (midi.path(), rate);

            if (f < worked)
            {
                EXPECT_EQ (result.timeline.has_value(), file.accepted) << result.error;
            }

            if (! result.timeline.has_value())
            {
                // A refused file is not saved; the loop goes on to the next rate.
                EXPECT_TRUE (reasons.contains (result.error) || result.error.startsWith ("MIDI timeline is too long")) << result.error;
                continue;
            }

            ++accepted;

            // The user accepts it; the host saves the project and opens it again.
            CuewrightAudioProcessor processor;
            processor.stopAllWork();
            processor.applyMidiImportResult (*result.timeline, midi.path());
            const auto state = savedState (processor);

            CuewrightAudioProcessor reopened;
            reopened.stopAllWork();
            // Only the saved bytes pass from the first processor to the second.
            reopened.setStateInformation (state.getData(), (int) state.getSize());

            const auto restored = reopened.getSessionTimeline();
            ASSERT_TRUE (restored->isValid()) << "the reopened project lost its timeline";
            // The reopened project must be in the Recorded state, as it was after the import.
            EXPECT_EQ (reopened.getStatus().state, WorkflowState::Recorded);
            // The restored timeline is compared with the first processor's session timeline as
            // applied, not with the import result itself.
            expectSameTimelineAndCues (*restored, *processor.getSessionTimeline());

            // And saved again, it is the same project.
            EXPECT_TRUE (savedState (reopened) == state);
        }
    }

    // 150 random files at three rates make 450 imports; more than 100 must be accepted for the
    // restore path to be exercised.
    EXPECT_GT (accepted, 100) << "the random files must mostly be accepted to test anything";
}
