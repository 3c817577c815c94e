/*
 * Tests the MIDI import that turns file bytes and a sample rate into a bar and tempo timeline, or
 * into an error text. Files are built with the harness's SmfTrack and makeStandardMidiFile,
 * written to a temporary file and imported by path, so each case goes through the same file
 * reading a user's import does. Worked files are compared bar by bar and sample by sample. Bad
 * inputs must give no timeline and the exact error text, within a time bound, and each limit is
 * met exactly and then passed by one step. The bar grid and tempo map are checked against slow
 * references on random maps, and marker parsing, event order and the import log are checked
 * directly.
 */
#include "engine/MidiImport.h"

#include "cues/CueTrackLimits.h"

#include "support/EngineTexts.h"
#include "support/UiLanguage.h"

#include "harness/SmfTrack.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
    using Bytes = std::vector<std::uint8_t>;

    // At 480 ticks a quarter a 4/4 bar is 1920 ticks, the unit most worked files below count in.
    constexpr std::uint16_t ppq480 = 480;

    // Every case goes through a real file on disk and the import by path, at 44100 Hz unless a
    // case names another rate.
    MidiImportResult importBytes (const Bytes& bytes, double sampleRate = 44100.0)
    {
        const TemporaryMidiFile file (bytes);
        return importMidiTimeline (file.path(), sampleRate);
    }

    /** A second track whose only purpose is to end the file at `lastTick`. */
    SmfTrack notesUntil (juce::int64 lastTick)
    {
        SmfTrack track;
        track.noteOn (0, 60).noteOff (lastTick, 60).endOfTrack (lastTick);
        return track;
    }

    /** Either a valid timeline and no error, or no timeline and an error: never both, never neither. */
    void expectWellFormed (const MidiImportResult& result)
    {
        if (result.timeline)
        {
            EXPECT_TRUE (result.error.isEmpty()) << result.error;
            EXPECT_TRUE (result.timeline->isValid());
        }
        else
        {
            EXPECT_TRUE (result.error.isNotEmpty());
        }
    }

    //==============================================================================
    struct ExpectedTimeline
    {
        std::vector<BarSample> bars;
        // In each case below this is the first sample of the last listed bar plus one.
        juce::int64 totalSamples = 0;
        std::vector<TempoChange> tempos;
        std::vector<TimeSigChange> signatures;
        double sampleRate = 44100.0;
    };

    struct TimelineCase
    {
        const char* name;
        std::function<Bytes()> file;
        ExpectedTimeline expected;
    };

    // Lets gtest print the case name in a failure rather than the bytes of the struct.
    void PrintTo (const TimelineCase& timelineCase, std::ostream* os) { *os << timelineCase.name; }

    const TimelineCase timelineCases[] = {
        { "type 1, 4/4 at 120 BPM, last event at tick 7680",
          [] {
              // At 120 BPM a 4/4 bar is 2 s, 88200 samples at 44.1 kHz. The notes end at tick
              // 7680, where bar 5 starts, so bars 1 to 5 are listed and totalSamples is 352800 +
              // 1.
              SmfTrack conductor;
              conductor.tempo (0, 500000).timeSignature (0, 4, 2).endOfTrack (0);
              return makeStandardMidiFile (1, ppq480, { conductor, notesUntil (7680) });
          },
          { { { 1, 0 }, { 2, 88200 }, { 3, 176400 }, { 4, 264600 }, { 5, 352800 } }, 352801, { { 1, 1.0, 120.0, 120.0 } }, { { 1, 4, 4 } } } },

        { "3/4 at tick 0 follows the default 4/4 at bar 1 and sets every bar length",
          [] {
              // At 480 ppq a 3/4 bar is 1440 ticks, 1.5 s or 66150 samples, and tick 4320 starts
              // bar 4. Both the default 4/4 and the 3/4 are listed at bar 1.
              SmfTrack conductor;
              conductor.timeSignature (0, 3, 2).endOfTrack (0);
              return makeStandardMidiFile (1, ppq480, { conductor, notesUntil (4320) });
          },
          { { { 1, 0 }, { 2, 66150 }, { 3, 132300 }, { 4, 198450 } }, 198451, { { 1, 1.0, 120.0, 120.0 } }, { { 1, 4, 4 }, { 1, 3, 4 } } } },

        { "a 1.1 marker at tick 3840 makes the first bars -1 and 0",
          [] {
              // Bar 1 starts at tick 3840, so the 1920-tick bars before it are numbered 0 and -1,
              // and the tempo is listed from bar -1.
              SmfTrack conductor;
              conductor.timeSignature (0, 4, 2).marker (3840, "1.1").endOfTrack (3840);
              return makeStandardMidiFile (1, ppq480, { conductor, notesUntil (7680) });
          },
          { { { -1, 0 }, { 0, 88200 }, { 1, 176400 }, { 2, 264600 }, { 3, 352800 } }, 352801, { { -1, 1.0, 120.0, 120.0 } }, { { -1, 4, 4 } } } },

        { "the only signature at tick 1920 starts bar 1 and the bar before it is 0",
          [] {
              // With no marker, the only signature, at tick 1920, is the bar-1 anchor; one 4/4 bar
              // fits before it, bar 0 from tick 0.
              SmfTrack conductor;
              conductor.timeSignature (1920, 4, 2).endOfTrack (1920);
              return makeStandardMidiFile (1, ppq480, { conductor, notesUntil (5760) });
          },
          { { { 0, 0 }, { 1, 88200 }, { 2, 176400 }, { 3, 264600 } }, 264601, { { 0, 1.0, 120.0, 120.0 } }, { { 1, 4, 4 } } } },

        { "bars before a later first signature take its length, the earliest cut at tick 0",
          [] {
              // Bar 1 is at tick 1920. Bar 0 takes the 3/4 length, ticks 480 to 1920. Bar -1 would
              // start at -960 and is cut at 0, so it lasts 480 ticks (22050 samples).
              SmfTrack conductor;
              conductor.timeSignature (1920, 3, 2).endOfTrack (1920);
              return makeStandardMidiFile (1, ppq480, { conductor, notesUntil (4800) });
          },
          { { { -1, 0 }, { 0, 22050 }, { 1, 88200 }, { 2, 154350 }, { 3, 220500 } }, 220501, { { -1, 1.0, 120.0, 120.0 } }, { { 1, 3, 4 } } } },

        { "the earliest bar-one marker of any track is the anchor",
          [] {
              // The markers are at 3840 and 1920; the earlier one, written 001.01, wins, so bar 1
              // starts at tick 1920.
              SmfTrack first, second;
              first.marker (3840, "1.1").endOfTrack (3840);
              second.marker (1920, "001.01").endOfTrack (1920);
              return makeStandardMidiFile (1, ppq480, { first, second, notesUntil (3840) });
          },
          { { { 0, 0 }, { 1, 88200 }, { 2, 176400 } }, 176401, { { 0, 1.0, 120.0, 120.0 } }, { { 1, 4, 4 } } } },

        { "a tempo within 0.01 BPM of the last change adds none",
          [] {
              // 499979 µs is about 120.005 BPM, within 0.01 of 120, so no change is listed. The
              // samples still follow it: bar 2 lasts 4 × 0.499979 s, 88196 samples, which puts bar
              // 3 at 176396. The 666667 µs at tick 3840 is listed from bar 3 as 60 / 0.666667 BPM.
              SmfTrack conductor;
              conductor.tempo (0, 500000).timeSignature (0, 4, 2).tempo (1920, 499979).tempo (3840, 666667).endOfTrack (3840);
              return makeStandardMidiFile (1, ppq480, { conductor, notesUntil (7680) });
          },
          { { { 1, 0 }, { 2, 88200 }, { 3, 176396 }, { 4, 293996 }, { 5, 411596 } }, 411597, { { 1, 1.0, 120.0, 120.0 }, { 3, 1.0, 60.0 / 0.666667, 60.0 / 0.666667 } }, { { 1, 4, 4 } } } },

        { "a tempo change in the middle of a bar is placed on its beat",
          [] {
              // Tick 240 is half a beat into bar 1, hence beat 1.5. Bar 2 starts after 240 ticks
              // at 0.5 s a quarter (11025 samples) plus 1680 ticks at 1 s a quarter (154350
              // samples), which is 165375.
              SmfTrack conductor;
              conductor.tempo (0, 500000).tempo (240, 1000000).timeSignature (0, 4, 2).endOfTrack (240);
              return makeStandardMidiFile (1, ppq480, { conductor, notesUntil (3840) });
          },
          { { { 1, 0 }, { 2, 165375 }, { 3, 341775 } }, 341776, { { 1, 1.0, 120.0, 120.0 }, { 1, 1.5, 60.0, 60.0 } }, { { 1, 4, 4 } } } },

        { "a signature in the middle of a bar is listed there and lengthens bars from the next one",
          [] {
              // The 3/4 at tick 960 is listed at bar 1, but bar 1 keeps its 1920 ticks. Bars of
              // 1440 ticks begin with bar 2 at tick 1920, so bar 3 is at tick 3360, sample 154350.
              SmfTrack conductor;
              conductor.timeSignature (0, 4, 2).timeSignature (960, 3, 2).endOfTrack (960);
              return makeStandardMidiFile (1, ppq480, { conductor, notesUntil (4800) });
          },
          { { { 1, 0 }, { 2, 88200 }, { 3, 154350 }, { 4, 220500 } }, 220501, { { 1, 1.0, 120.0, 120.0 } }, { { 1, 4, 4 }, { 1, 3, 4 } } } },

        { "format 0 with running status, 6/8 at 100 BPM",
          [] {
              // At 96 ppq and 100 BPM a 6/8 bar is 288 ticks, 1.8 s or 86400 samples at 48 kHz;
              // tick 864 starts bar 4.
              SmfTrack track;
              track.tempo (0, 600000).timeSignature (0, 6, 3).event (0, { 0x90, 60, 100 });
              // Running status: the note-on status byte is not repeated.
              track.event (96, { 62, 100 }).event (192, { 60, 0 }).event (288, { 62, 0 }).event (864, { 64, 0 });
              track.endOfTrack (864);
              return makeStandardMidiFile (0, 96, { track });
          },
          { { { 1, 0 }, { 2, 86400 }, { 3, 172800 }, { 4, 259200 } }, 259201, { { 1, 1.0, 100.0, 100.0 } }, { { 1, 4, 4 }, { 1, 6, 8 } }, 48000.0 } },

        { "of tempo events of several tracks on one tick the last in track order is kept",
          [] {
              // Both tracks put a tempo on tick 1920. The second track's 666667 µs is kept, so bar
              // 2 lasts 4 × 0.666667 s, 117600 samples.
              SmfTrack conductor, other;
              conductor.tempo (0, 500000).timeSignature (0, 4, 2).tempo (1920, 1000000).endOfTrack (1920);
              other.tempo (1920, 666667).noteOn (1920, 60).noteOff (5760, 60).endOfTrack (5760);
              return makeStandardMidiFile (1, ppq480, { conductor, other });
          },
          { { { 1, 0 }, { 2, 88200 }, { 3, 205800 }, { 4, 323400 } }, 323401, { { 1, 1.0, 120.0, 120.0 }, { 2, 1.0, 60.0 / 0.666667, 60.0 / 0.666667 } }, { { 1, 4, 4 } } } },

        { "format 2 tracks are merged like format 1",
          [] {
              // The format 2 tracks give one timeline: 2/4 bars of 960 ticks last 1 s each, and
              // tick 1920 starts bar 3.
              SmfTrack first, second;
              first.tempo (0, 500000).timeSignature (0, 2, 2).endOfTrack (0);
              second.noteOn (0, 60).noteOff (1920, 60).endOfTrack (1920);
              return makeStandardMidiFile (2, ppq480, { first, second });
          },
          { { { 1, 0 }, { 2, 44100 }, { 3, 88200 } }, 88201, { { 1, 1.0, 120.0, 120.0 } }, { { 1, 4, 4 }, { 1, 2, 4 } } } },

        { "a file whose events all lie at tick 0 spans one bar's length",
          [] {
              // With every event at tick 0 the timeline still gets one whole 3/4 bar of 66150
              // samples, so bar 2 is listed.
              SmfTrack conductor;
              conductor.tempo (0, 500000).timeSignature (0, 3, 2).endOfTrack (0);
              return makeStandardMidiFile (0, ppq480, { conductor });
          },
          { { { 1, 0 }, { 2, 66150 } }, 66151, { { 1, 1.0, 120.0, 120.0 } }, { { 1, 4, 4 }, { 1, 3, 4 } } } },

        { "signature denominators of 2^31 and above and numerators of 0 are ignored",
          [] {
              // At tick 1440 the numerator is 0; at ticks 1920, 2880 and 3000 the denominator
              // exponents are 31, 32 and 255. All four are dropped, and the 3/4 holds to tick
              // 4320.
              SmfTrack conductor;
              conductor.timeSignature (0, 3, 2).timeSignature (1440, 0, 2).timeSignature (1920, 7, 31);
              conductor.timeSignature (2880, 5, 32).timeSignature (3000, 5, 255).endOfTrack (3000);
              return makeStandardMidiFile (1, ppq480, { conductor, notesUntil (4320) });
          },
          { { { 1, 0 }, { 2, 66150 }, { 3, 132300 }, { 4, 198450 } }, 198451, { { 1, 1.0, 120.0, 120.0 } }, { { 1, 4, 4 }, { 1, 3, 4 } } } },

        { "a tempo of 0 microseconds is read as the shortest quarter note",
          [] {
              // From tick 1920 a quarter lasts 1 ns, listed as 60 / 1e-9 = 6e10 BPM. Bar 2's four
              // quarters take 4 ns, under one sample, so bar 3 shares bar 2's sample.
              SmfTrack conductor;
              conductor.tempo (0, 500000).tempo (1920, 0).timeSignature (0, 4, 2).endOfTrack (1920);
              return makeStandardMidiFile (1, ppq480, { conductor, notesUntil (3840) });
          },
          { { { 1, 0 }, { 2, 88200 }, { 3, 88200 } }, 88201, { { 1, 1.0, 120.0, 120.0 }, { 2, 1.0, 6.0e10, 6.0e10 } }, { { 1, 4, 4 } } } },

        { "truncated tempo and signature events are skipped",
          [] {
              // A tempo needs three data bytes and a meter four. The conductor's events have two
              // and one, so both are skipped and 120 BPM in 4/4 holds.
              SmfTrack conductor;
              conductor.meta (0, 0x51, { 0x0f, 0x42 }).meta (0, 0x58, { 3 }).endOfTrack (0);
              SmfTrack notes;
              notes.noteOn (0, 60).noteOff (3840, 60);
              // A tempo event cut off by the end of its track: three data bytes declared, one there.
              notes.raw ({ 0x00, 0xff, 0x51, 0x03, 0x07 });
              return makeStandardMidiFile (1, ppq480, { conductor, notes });
          },
          { { { 1, 0 }, { 2, 88200 }, { 3, 176400 } }, 176401, { { 1, 1.0, 120.0, 120.0 } }, { { 1, 4, 4 } } } },
    };

    struct MidiImportTimelines : ::testing::TestWithParam<TimelineCase>
    {
    };
} // namespace

TEST_P (MidiImportTimelines, FileGivesTheTimelineItDescribes)
{
    const auto& expected = GetParam().expected;
    const auto result = importBytes (GetParam().file(), expected.sampleRate);

    ASSERT_TRUE (result.timeline.has_value()) << result.error;
    EXPECT_TRUE (result.error.isEmpty());

    const auto& timeline = *result.timeline;
    EXPECT_TRUE (timeline.isValid());
    EXPECT_EQ (timeline.sampleRate, expected.sampleRate);
    // Imported timelines start their analysis at sample 0 and bar 1, even when the bar map starts
    // at bar -1.
    EXPECT_EQ (timeline.analysisStartSample, 0);
    EXPECT_EQ (timeline.analysisStartBar, 1);
    // totalBars is the number of the last listed bar, not the count of entries: it is 3 for bars
    // -1 to 3.
    EXPECT_EQ (timeline.totalBars, expected.bars.back().bar);
    EXPECT_EQ (timeline.totalSamples, expected.totalSamples);

    ASSERT_EQ (timeline.barSampleMap.size(), expected.bars.size());

    for (size_t i = 0; i < expected.bars.size(); ++i)
    {
        EXPECT_EQ (timeline.barSampleMap[i].bar, expected.bars[i].bar) << "entry " << i;
        EXPECT_EQ (timeline.barSampleMap[i].sample, expected.bars[i].sample) << "entry " << i;
    }

    ASSERT_EQ (timeline.tempoChanges.size(), expected.tempos.size());

    for (size_t i = 0; i < expected.tempos.size(); ++i)
    {
        const auto& change = timeline.tempoChanges[i];
        EXPECT_EQ (change.bar, expected.tempos[i].bar) << "tempo " << i;
        EXPECT_DOUBLE_EQ (change.beatInBar, expected.tempos[i].beatInBar) << "tempo " << i;
        // Tempos come from whole microseconds, so they are compared within a relative 1e-9.
        EXPECT_NEAR (change.bpm, expected.tempos[i].bpm, 1.0e-9 * expected.tempos[i].bpm) << "tempo " << i;
        // An imported tempo is announced as the same tempo it plays.
        EXPECT_EQ (change.announceBpm, change.bpm) << "tempo " << i;
    }

    ASSERT_EQ (timeline.timeSigChanges.size(), expected.signatures.size());

    for (size_t i = 0; i < expected.signatures.size(); ++i)
    {
        EXPECT_EQ (timeline.timeSigChanges[i].bar, expected.signatures[i].bar) << "signature " << i;
        EXPECT_EQ (timeline.timeSigChanges[i].num, expected.signatures[i].num) << "signature " << i;
        EXPECT_EQ (timeline.timeSigChanges[i].den, expected.signatures[i].den) << "signature " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (WorkedFiles, MidiImportTimelines, ::testing::ValuesIn (timelineCases));

//==============================================================================
namespace
{
    // The expected error is a function, so its text is made when the test runs, in the language
    // set at that time.
    struct FailureCase
    {
        const char* name;
        std::function<MidiImportResult()> import;
        std::function<juce::String()> error;
    };

    void PrintTo (const FailureCase& failureCase, std::ostream* os) { *os << failureCase.name; }

    MidiImportResult importPath (const juce::String& path) { return importMidiTimeline (path, 44100.0); }

    // A valid two-bar file, so any failure that uses it comes from the other argument.
    Bytes simpleFile()
    {
        SmfTrack conductor;
        conductor.timeSignature (0, 4, 2).endOfTrack (0);
        return makeStandardMidiFile (1, ppq480, { conductor, notesUntil (3840) });
    }

    /** One track of `count` one-byte system real-time events, each with a delta of 0: the smallest
        events a file can hold (two bytes each). */
    Bytes fileOfTinyEvents (juce::int64 count)
    {
        SmfTrack track;
        Bytes body;
        body.reserve (static_cast<size_t> (count) * 2);

        for (juce::int64 i = 0; i < count; ++i)
            body.insert (body.end(), { 0x00, 0xf8 });

        track.raw (body);
        return makeStandardMidiFile (0, ppq480, { track });
    }

    /** 100,000 tempo events, one on every beat, alternating 120 and 121 BPM so that none is merged
        away, in 4/4 at 480 ppq: 25,001 bars lasting about 13.8 hours. */
    Bytes tempoOnEveryBeatFile()
    {
        SmfTrack conductor;
        conductor.timeSignature (0, 4, 2);

        // This file lasts about 13.8 h, longer than the longest cue track at 44.1, 48 and 96 kHz,
        // which the expected texts give as 13 h 31 min, 12 h 25 min and 6 h 12 min.
        for (juce::int64 beat = 0; beat < 100'000; ++beat)
            conductor.tempoBpm (beat * ppq480, beat % 2 == 0 ? 120.0 : 121.0);

        conductor.endOfTrack (100'000 * ppq480);
        return makeStandardMidiFile (1, ppq480, { conductor });
    }

    /** `count` tempo events alternating 120 and 121 BPM, `ticksApart` ticks apart from tick 0, in
        4/4 at 480 ppq, the file ending at `lastTick`. */
    Bytes tempoEventsFile (int count, juce::int64 ticksApart, juce::int64 lastTick)
    {
        SmfTrack conductor;
        conductor.timeSignature (0, 4, 2);

        for (int i = 0; i < count; ++i)
            conductor.tempoBpm (i * ticksApart, i % 2 == 0 ? 120.0 : 121.0);

        conductor.endOfTrack (lastTick);
        return makeStandardMidiFile (1, ppq480, { conductor });
    }

    // In the 520-event case the last event is at tick 7266, inside four bars, and the bar starting
    // at the end tick makes five: 104 changes a bar. The every-tick case puts 7680 changes into
    // five bars. The 50,001-event case averages about 50 a bar but passes 50000 in all.
    juce::String tooManyTempoChanges() { return textMidiTooManyTempoChanges (Timeline::maximumTempoChangesPerBar, MidiImportLimits::maximumTempoChanges); }

    const FailureCase failureCases[] = {
        { "a sample rate of 0", [] { return importBytes (simpleFile(), 0.0); }, textProjectSampleRateInvalid },
        { "a sample rate below any host's, 7999 Hz", [] { return importBytes (simpleFile(), 7999.0); }, textProjectSampleRateInvalid },
        { "a sample rate above any host's, 768001 Hz", [] { return importBytes (simpleFile(), 768001.0); }, textProjectSampleRateInvalid },
        { "a sample rate of 1e300 Hz", [] { return importBytes (simpleFile(), 1.0e300); }, textProjectSampleRateInvalid },
        { "a negative sample rate", [] { return importBytes (simpleFile(), -48000.0); }, textProjectSampleRateInvalid },
        { "a sample rate that is not a number", [] { return importBytes (simpleFile(), std::numeric_limits<double>::quiet_NaN()); }, textProjectSampleRateInvalid },
        { "an infinite sample rate", [] { return importBytes (simpleFile(), std::numeric_limits<double>::infinity()); }, textProjectSampleRateInvalid },
        { "an empty path", [] { return importPath ({}); }, textMidiFileNotFound },
        { "a folder", [] { return importPath (juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName()); }, textMidiFileNotFound },
        { "a file that does not exist", [] { return importPath (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("missing.mid").getFullPathName()); }, textMidiFileNotFound },
        { "a FIFO, which would block on opening",
          [] {
              // Opening a FIFO for reading blocks until a writer appears, and nothing here writes
              // to it. The test's 20 s bound catches a hang, and the FIFO is deleted once the
              // import returns.
              const auto fifo = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("pipe", ".mid");
              EXPECT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
              auto result = importPath (fifo.getFullPathName());
              fifo.deleteFile();
              return result;
          },
          textCannotReadMidiFile },
        { "a file larger than 64 MiB",
          [] {
              const juce::TemporaryFile temporary (".mid");
              EXPECT_TRUE (temporary.getFile().create());
              // truncate grows the empty file to one byte over the limit without writing any data;
              // the TemporaryFile removes the file afterwards.
              EXPECT_EQ (::truncate (temporary.getFile().getFullPathName().toRawUTF8(), MidiImportLimits::maximumFileBytes + 1), 0);
              return importPath (temporary.getFile().getFullPathName());
          },
          textCannotReadMidiFile },
        { "more events than the limit", [] { return importBytes (fileOfTinyEvents (MidiImportLimits::maximumEvents + 1)); }, textCannotReadMidiFile },
        { "a text file", [] { return importBytes ({ 'h', 'e', 'l', 'l', 'o', '\n' }); }, textInvalidMidiFileFormat },
        { "a header cut short", [] { return importBytes ({ 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1 }); }, textInvalidMidiFileFormat },
        { "a track longer than the file",
          [] {
              auto bytes = simpleFile();
              // Dropping the last three bytes leaves the last track's declared length longer than
              // the bytes that remain.
              bytes.resize (bytes.size() - 3);
              return importBytes (bytes);
          },
          textInvalidMidiFileFormat },
        { "bytes after the last track",
          [] {
              auto bytes = simpleFile();
              bytes.insert (bytes.end(), { 1, 2, 3 });
              return importBytes (bytes);
          },
          textInvalidMidiFileFormat },
        { "format 0 with two tracks", [] { return importBytes (makeStandardMidiFile (0, ppq480, { notesUntil (10), notesUntil (10) })); }, textInvalidMidiFileFormat },
        { "format 3", [] { return importBytes (makeStandardMidiFile (3, ppq480, { notesUntil (10) })); }, textInvalidMidiFileFormat },
        { "SMPTE division, 25 frames of 40 subframes", [] { return importBytes (makeStandardMidiFile (1, 0xe728, { notesUntil (1000) })); }, textSmpteMidiNotSupported },
        { "a division of 0 ticks", [] { return importBytes (makeStandardMidiFile (1, 0, { notesUntil (1000) })); }, textSmpteMidiNotSupported },
        { "a track without events", [] { return importBytes (makeStandardMidiFile (1, ppq480, { SmfTrack() })); }, textMidiFileEmpty },
        { "an event at tick 2^31 - 1 at 480 ppq (more bars than the limit)",
          [] {
              SmfTrack track;
              // Tick 2^31 - 1, at 1920 ticks a 4/4 bar, is about 1.12 million bars.
              track.timeSignature (0, 4, 2).endOfTrack (std::numeric_limits<juce::int32>::max());
              return importBytes (makeStandardMidiFile (0, ppq480, { track }));
          },
          textImportedTimelineInvalid },
        { "a first signature at tick 1920 whose bars have length 0 (no bar 1)",
          [] {
              SmfTrack conductor;
              // At 1 tick a quarter, a 1/2^20 bar has length 0, so no bar can start from the
              // anchor at tick 1920.
              conductor.timeSignature (1920, 1, 20).endOfTrack (1920);
              return importBytes (makeStandardMidiFile (1, 1, { conductor, notesUntil (3840) }));
          },
          textImportedTimelineInvalid },
        { "520 tempo events in four bars (five with the bar at the last tick): more than 64 a bar",
          [] { return importBytes (tempoEventsFile (520, 14, 4 * 1920)); },
          tooManyTempoChanges },
        { "a tempo event on every tick of four bars", [] { return importBytes (tempoEventsFile (4 * 1920, 1, 4 * 1920)); }, tooManyTempoChanges },
        { "50,001 tempo changes in 1000 bars, 50 a bar",
          [] { return importBytes (tempoEventsFile (50'001, 38, 1000 * 1920)); },
          tooManyTempoChanges },
        { "a bar of length 0 at tick 0 and a file lasting 50 s: no bar to hold that length",
          [] {
              SmfTrack conductor;
              // Here the 0-length bars start at tick 0, while the notes last 100 ticks, which is
              // 50 s at 120 BPM.
              conductor.timeSignature (0, 1, 20).endOfTrack (0);
              return importBytes (makeStandardMidiFile (1, 1, { conductor, notesUntil (100) }));
          },
          textImportedTimelineInvalid },
        { "100,000 tempo events one a beat: longer than a cue track holds at 44.1 kHz",
          [] { return importBytes (tempoOnEveryBeatFile()); },
          [] { return textMidiTimelineTooLong (13 * 60 + 31, 44100); } },
        { "the same file at 96 kHz, where a cue track holds half as long",
          [] { return importBytes (tempoOnEveryBeatFile(), 96000.0); },
          [] { return textMidiTimelineTooLong (6 * 60 + 12, 96000); } },
    };

    struct MidiImportFailures : ::testing::TestWithParam<FailureCase>
    {
    };
} // namespace

TEST_P (MidiImportFailures, FailureGivesNoTimelineAndItsErrorText)
{
    const auto started = std::chrono::steady_clock::now();
    const auto result = GetParam().import();

    EXPECT_FALSE (result.timeline.has_value());
    EXPECT_EQ (result.error, GetParam().error());

    // Not a speed target: a refusal must come without reading the file's events one by one into
    // memory, or without a hang.
    EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (20));
}

INSTANTIATE_TEST_SUITE_P (BadInput, MidiImportFailures, ::testing::ValuesIn (failureCases));

TEST (MidiImport, ErrorTextFollowsTheInterfaceLanguage)
{
    // Chinese is set first, then English again, so the tests after this one see English texts.
    setUiLanguage (UiLanguage::chinese);
    EXPECT_EQ (importMidiTimeline ({}, 44100.0).error, juce::String::fromUTF8 ("找不到 MIDI 文件"));
    EXPECT_EQ (importBytes (makeStandardMidiFile (1, 0xe728, { notesUntil (10) })).error,
               juce::String::fromUTF8 ("暂不支持 SMPTE 时间码格式的 MIDI"));

    setUiLanguage (UiLanguage::english);
    EXPECT_EQ (importMidiTimeline ({}, 44100.0).error, "MIDI file not found");
}

TEST (MidiImport, ATimelineIsAcceptedUpToTheLongestCueTrackAndRefusedOneSampleBeyond)
{
    // 2800 quarter notes at 60 BPM (one tick each) last exactly 2800 s, the last event inside the
    // last bar of 3/4: at the rate that puts the longest track into 2800 s the timeline ends on
    // the last sample a cue track can hold.
    SmfTrack track;
    // Bars are 3 ticks long: bar 934 starts at tick 2799, so tick 2800 is one tick into it.
    track.tempo (0, 1000000).timeSignature (0, 3, 2).endOfTrack (2800);
    const auto file = makeStandardMidiFile (0, 1, { track });
    // At this rate 2800 s is exactly maximumSamples samples; beyondRate makes it one sample more.
    const auto fittingRate = (double) CueTrackLimits::maximumSamples / 2800.0;
    const auto beyondRate = ((double) CueTrackLimits::maximumSamples + 1.0) / 2800.0;
    // The rate must itself be usable, so that the refusal can only be about length.
    ASSERT_TRUE (Timeline::isUsableSampleRate (beyondRate));

    const auto fits = importBytes (file, fittingRate);
    ASSERT_TRUE (fits.timeline.has_value()) << fits.error;
    EXPECT_EQ (fits.timeline->totalSamples, CueTrackLimits::maximumSamples);
    EXPECT_TRUE (CueTrackLimits::fits (*fits.timeline)) << "what the import accepts, generation renders";

    const auto beyond = importBytes (file, beyondRate);
    EXPECT_FALSE (beyond.timeline.has_value());
    // For a longest track of 2800 s (46 min 40 s) the expected text gives 46.
    EXPECT_EQ (beyond.error, textMidiTimelineTooLong (46, (juce::int64) beyondRate));
}

TEST (MidiImport, TheRatesOfEveryHostAreAccepted)
{
    // Every rate from the lowest to the highest usable one must be stored in the timeline
    // unchanged.
    for (const auto rate : { Timeline::lowestSampleRate, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 384000.0, Timeline::highestSampleRate })
    {
        SCOPED_TRACE (rate);
        const auto result = importBytes (simpleFile(), rate);
        ASSERT_TRUE (result.timeline.has_value()) << result.error;
        EXPECT_EQ (result.timeline->sampleRate, rate);
    }
}

TEST (MidiImport, OfTempoEventsOnOneTickOnlyTheLastIsKeptAndNoSampleMoves)
{
    // A million tempo events on tick 0 and three on the first beat of bar 3, against a file with
    // only the last of each: the same bars at the same samples and the same two tempo changes.
    SmfTrack stacked, plain;
    stacked.timeSignature (0, 4, 2);
    plain.timeSignature (0, 4, 2);

    // The last of these events (i = 999999, which is odd) is 137 BPM, the tempo that plain has at
    // tick 0.
    for (int i = 0; i < 1'000'000; ++i)
        stacked.tempoBpm (0, i % 2 == 0 ? 90.0 : 137.0);

    // Tick 3840 is the first beat of bar 3; of 60, 200 and 150 BPM only 150 should stay.
    stacked.tempoBpm (3840, 60.0).tempoBpm (3840, 200.0).tempoBpm (3840, 150.0).endOfTrack (8 * 1920);
    plain.tempoBpm (0, 137.0).tempoBpm (3840, 150.0).endOfTrack (8 * 1920);

    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        const auto many = importBytes (makeStandardMidiFile (1, ppq480, { stacked }), rate);
        const auto few = importBytes (makeStandardMidiFile (1, ppq480, { plain }), rate);
        ASSERT_TRUE (many.timeline.has_value()) << many.error;
        ASSERT_TRUE (few.timeline.has_value()) << few.error;

        // Every bar's sample must match, so the dropped stacked events must leave no trace in the
        // timing.
        EXPECT_EQ (many.timeline->totalSamples, few.timeline->totalSamples);
        ASSERT_EQ (many.timeline->barSampleMap.size(), few.timeline->barSampleMap.size());

        for (size_t i = 0; i < few.timeline->barSampleMap.size(); ++i)
            EXPECT_EQ (many.timeline->barSampleMap[i].sample, few.timeline->barSampleMap[i].sample) << "bar " << few.timeline->barSampleMap[i].bar;

        ASSERT_EQ (many.timeline->tempoChanges.size(), 2u);
        ASSERT_EQ (few.timeline->tempoChanges.size(), 2u);
        EXPECT_EQ (many.timeline->tempoChanges[0].bpm, few.timeline->tempoChanges[0].bpm);
        EXPECT_EQ (many.timeline->tempoChanges[1].bar, 3);
        EXPECT_EQ (many.timeline->tempoChanges[1].bpm, few.timeline->tempoChanges[1].bpm);
    }
}

TEST (MidiImport, TempoChangesAreAcceptedUpTo64ABarOnAverage)
{
    // A ramp with a tempo event on every 64th note over eight bars of 4/4 (the ninth bar starts at
    // the last tick): 512 changes for 9 bars. Twice as dense is refused.
    const auto ramp = [] (juce::int64 ticksApart)
    {
        SmfTrack conductor;
        conductor.timeSignature (0, 4, 2);

        // The tempo is 80 + i % 100 BPM, so neighbouring events always differ by at least 1 BPM
        // and none is merged away.
        for (juce::int64 tick = 0, i = 0; tick < 8 * 1920; tick += ticksApart, ++i)
            conductor.tempoBpm (tick, 80.0 + (double) (i % 100));

        conductor.endOfTrack (8 * 1920);
        return makeStandardMidiFile (1, ppq480, { conductor });
    };

    // 512 changes over 9 bars is about 56.9 a bar, under 64.
    const auto dense = importBytes (ramp (30));
    ASSERT_TRUE (dense.timeline.has_value()) << dense.error;
    EXPECT_EQ (dense.timeline->tempoChanges.size(), 512u);
    EXPECT_TRUE (dense.timeline->isConsistent());

    // 1024 changes over 9 bars is about 113.8 a bar.
    EXPECT_EQ (importBytes (ramp (15)).error, tooManyTempoChanges());
}

TEST (MidiImport, TheTooManyTempoChangesTextNamesBothLimitsInEitherLanguage)
{
    const auto file = tempoEventsFile (520, 14, 4 * 1920);

    // The text carries both limits, 64 and 50000, in either language; English is set again last.
    setUiLanguage (UiLanguage::chinese);
    EXPECT_EQ (importBytes (file).error, juce::String::fromUTF8 ("MIDI 文件的速度变化过多（平均每小节最多 64 个，总共最多 50000 个）"));

    setUiLanguage (UiLanguage::english);
    EXPECT_EQ (importBytes (file).error, "MIDI file has too many tempo changes (at most 64 per bar on average and 50000 in all)");
}

TEST (MidiImport, TheTooLongTextNamesTheLongestTrackInEitherLanguage)
{
    const auto file = tempoOnEveryBeatFile();

    setUiLanguage (UiLanguage::chinese);
    EXPECT_EQ (importBytes (file, 48000.0).error, juce::String::fromUTF8 ("MIDI 时间轴过长，无法生成报号（48000 Hz 下最长 12 小时 25 分钟）"));

    setUiLanguage (UiLanguage::english);
    EXPECT_EQ (importBytes (file, 48000.0).error, "MIDI timeline is too long to generate cues (at most 12 h 25 min at 48000 Hz)");
}

TEST (MidiImport, UnreadableFileGivesTheCannotReadText)
{
    // A process running as root would read the file despite mode 0, so the check would prove
    // nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads files without read permission";

    const TemporaryMidiFile file (simpleFile());
    // Mode 0 removes every permission from the existing file.
    ASSERT_EQ (::chmod (file.path().toRawUTF8(), 0), 0);

    EXPECT_EQ (importMidiTimeline (file.path(), 44100.0).error, textCannotReadMidiFile());
}

TEST (MidiImport, LargeTicksAndPpqGiveEveryBarUpToTheLastTick)
{
    // 2^31 - 1 ticks at 32767 ppq in 4/4 is 16385 bars, well inside the limit.
    SmfTrack track;
    // A 4/4 bar at 32767 ppq is 131068 ticks. 16384 bars reach tick 2147418112, so tick 2^31 - 1
    // lies 65535 ticks into bar 16385.
    track.timeSignature (0, 4, 2).endOfTrack (std::numeric_limits<juce::int32>::max());
    const auto result = importBytes (makeStandardMidiFile (0, 32767, { track }));

    ASSERT_TRUE (result.timeline.has_value()) << result.error;
    EXPECT_EQ (result.timeline->totalBars, 16385);
    EXPECT_EQ (result.timeline->barSampleMap.size(), 16385u);
    // At the default 120 BPM each bar lasts 2 s, so bar 16385 starts 16384 × 2 s in.
    EXPECT_EQ (result.timeline->barSampleMap.back().sample, std::llround (16384.0 * 2.0 * 44100.0));

    // The total length is 2^31 - 1 ticks at 0.5 s per quarter of 32767 ticks, expected within one
    // sample.
    const auto seconds = static_cast<double> (std::numeric_limits<juce::int32>::max()) * 0.5 / 32767.0;
    EXPECT_NEAR (static_cast<double> (result.timeline->totalSamples), seconds * 44100.0, 1.0);
}

TEST (MidiImport, BarLimitIsExactAndCountsBarsBeforeBarOne)
{
    // At 1 ppq a 4/4 bar is 4 ticks: the last event at 4 × (limit - 1) makes exactly the limit.
    // At 2000 BPM so many bars still fit in one cue track.
    const auto limit = MidiImportLimits::maximumBars;
    const auto fileWithLastTick = [] (juce::int64 lastTick, juce::int64 markerTick)
    {
        SmfTrack track;
        track.tempo (0, 30000).timeSignature (0, 4, 2);

        if (markerTick > 0)
            track.marker (markerTick, "1.1");

        track.endOfTrack (lastTick);
        return makeStandardMidiFile (0, 1, { track });
    };

    const auto atLimit = importBytes (fileWithLastTick (4 * (limit - 1), 0));
    ASSERT_TRUE (atLimit.timeline.has_value()) << atLimit.error;
    EXPECT_EQ (atLimit.timeline->totalBars, limit);

    // Four ticks later another bar begins, one bar over the limit.
    EXPECT_EQ (importBytes (fileWithLastTick (4 * limit, 0)).error, textImportedTimelineInvalid());

    // The same number of bars, two of them before bar 1.
    const auto withCountIn = importBytes (fileWithLastTick (4 * (limit - 1), 8));
    ASSERT_TRUE (withCountIn.timeline.has_value()) << withCountIn.error;
    EXPECT_EQ (withCountIn.timeline->barSampleMap.front().bar, -1);
    EXPECT_EQ (withCountIn.timeline->barSampleMap.size(), static_cast<size_t> (limit));

    // The bars before bar 1 count towards the limit too.
    EXPECT_EQ (importBytes (fileWithLastTick (4 * limit, 8)).error, textImportedTimelineInvalid());
}

TEST (MidiImport, MillionsOfEventsUpToTheLimitGiveTheTimeline)
{
    // As many events as the limit allows: a signature, a note-on, then notes by running status one
    // tick apart, in 4/4 at 480 ppq.
    constexpr auto count = MidiImportLimits::maximumEvents;
    constexpr auto lastTick = count - 2;
    SmfTrack track;
    track.timeSignature (0, 4, 2).noteOn (0, 60);
    Bytes body;
    body.reserve (static_cast<size_t> (lastTick) * 3);

    // Each event is a 1-tick delta, a note number, and velocity 100 on even ticks or 0 (a
    // note-off) on odd ones: three bytes each.
    for (juce::int64 tick = 1; tick <= lastTick; ++tick)
        body.insert (body.end(), { 0x01, static_cast<std::uint8_t> (tick % 128), static_cast<std::uint8_t> (tick % 2 == 0 ? 100 : 0) });

    track.raw (body);
    const auto bytes = makeStandardMidiFile (0, ppq480, { track });
    const auto result = importBytes (bytes);

    ASSERT_TRUE (result.timeline.has_value()) << result.error;
    // The count is lastTick / 1920 whole bars plus the bar that holds lastTick.
    EXPECT_EQ (result.timeline->totalBars, lastTick / 1920 + 1);

    // One event more is refused.
    track.raw ({ 0x00, 0xf8 });
    // With one more system real-time event the track passes the event limit and is refused as
    // unreadable.
    EXPECT_EQ (importBytes (makeStandardMidiFile (0, ppq480, { track })).error, textCannotReadMidiFile());
}

TEST (MidiImport, MalformedEventsGiveATimelineOrAnErrorNeverACrash)
{
    // Each malformed file must end in a well-formed result, whichever of the two it is.
    const std::vector<std::pair<const char*, Bytes>> files = {
        { "sysex without its end byte", makeStandardMidiFile (1, ppq480, { SmfTrack().noteOn (0, 60).raw ({ 0x00, 0xf0, 0x01, 0x02, 0x03 }) }) },
        { "a meta event declaring 2^28 - 1 bytes", makeStandardMidiFile (1, ppq480, { SmfTrack().noteOn (0, 60).raw ({ 0x00, 0xff, 0x06, 0xff, 0xff, 0xff, 0x7f, '1', '.', '1' }) }) },
        { "a lone meta status byte", makeStandardMidiFile (1, ppq480, { SmfTrack().noteOn (10, 60).raw ({ 0x00, 0xff }) }) },
        { "running status with nothing to run on", makeStandardMidiFile (1, ppq480, { SmfTrack().raw ({ 0x00, 0x3c, 0x40 }) }) },
        { "a delta time of five bytes", makeStandardMidiFile (1, ppq480, { SmfTrack().noteOn (0, 60).raw ({ 0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 0 }) }) },
        { "a marker with invalid UTF-8", makeStandardMidiFile (1, ppq480, { SmfTrack().meta (0, 0x06, { 0xf0, 0x9f, 0x31 }).meta (10, 0x06, { 0xc3 }) }) },
        { "a marker whose lead byte claims more bytes than follow", makeStandardMidiFile (1, ppq480, { SmfTrack().tempo (0, 8).meta (3840, 0x06, { 0xf9, '.', 'Q' }).noteOn (3900, 60) }) },
        { "40000 tracks declared, none there", { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0x9c, 0x40, 0x01, 0xe0 } },
        { "a header claiming 4 GiB", { 'M', 'T', 'h', 'd', 0xff, 0xff, 0xff, 0xff, 0, 1, 0, 1, 0x01, 0xe0 } },
    };

    for (const auto& [name, bytes] : files)
    {
        SCOPED_TRACE (name);
        expectWellFormed (importBytes (bytes));
    }
}

//==============================================================================
TEST (MidiMarkers, MarkerTextsReadAsBarAndBeat)
{
    // Bar and beat are the first two numbers, separated by dots or whitespace. Leading zeros,
    // surrounding spaces, extra dots and a third number are allowed, and a number too big for int
    // gives int's maximum. A lone number, a trailing dot, a dot followed by a space, a sign, words
    // or nothing give no result.
    const std::vector<std::pair<const char*, std::optional<std::pair<int, int>>>> cases = {
        { "1.1", std::pair { 1, 1 } },
        { "1 1", std::pair { 1, 1 } },
        { "001.01", std::pair { 1, 1 } },
        { "1.1.0", std::pair { 1, 1 } },
        { "  3.2 ", std::pair { 3, 2 } },
        { "1\t1", std::pair { 1, 1 } },
        { ".1..2", std::pair { 1, 2 } },
        { "12 7 9", std::pair { 12, 7 } },
        { "99999999999.1", std::pair { std::numeric_limits<int>::max(), 1 } },
        { "1.", std::nullopt },
        { "11", std::nullopt },
        { "Bar 1", std::nullopt },
        { "1.1 Intro", std::nullopt },
        { "1. 1", std::nullopt },
        { "-1.1", std::nullopt },
        { "", std::nullopt },
        { " \t ", std::nullopt },
    };

    for (const auto& [text, expected] : cases)
    {
        SCOPED_TRACE (text);
        const auto barBeat = parseMarkerBarBeat (text);
        ASSERT_EQ (barBeat.has_value(), expected.has_value());

        if (expected)
        {
            EXPECT_EQ (barBeat->bar, expected->first);
            EXPECT_EQ (barBeat->beat, expected->second);
        }
    }
}

TEST (MidiMarkers, AnchorPrefersMarkerThenLaterSignatureThenZero)
{
    // Reads the bytes with juce::MidiFile and asks for the anchor tick of the merged events.
    const auto anchorOf = [] (const SmfTrack& track)
    {
        const auto bytes = makeStandardMidiFile (1, ppq480, { track });
        juce::MidiFile file;
        juce::MemoryInputStream stream (bytes.data(), bytes.size(), false);
        EXPECT_TRUE (file.readFrom (stream, false));
        return findBarOneAnchorTick (collectMidiEvents (file));
    };

    // A bar-one marker at tick 2000 wins over an earlier signature at tick 960.
    EXPECT_EQ (anchorOf (SmfTrack().timeSignature (960, 3, 2).marker (2000, "1.1")), 2000);
    // A 2.1 marker is not an anchor; the first signature, at tick 960, is.
    EXPECT_EQ (anchorOf (SmfTrack().marker (100, "2.1").timeSignature (960, 3, 2)), 960);
    // A first signature at tick 0 gives anchor 0; the later signature does not count.
    EXPECT_EQ (anchorOf (SmfTrack().timeSignature (0, 3, 2).timeSignature (960, 4, 2)), 0);
    // With no marker and no signature the anchor is 0.
    EXPECT_EQ (anchorOf (SmfTrack().noteOn (0, 60).noteOff (960, 60)), 0);

    // 0xc9 alone is no UTF-8; a lenient decoder would make it a tab and read "1 1".
    EXPECT_EQ (anchorOf (SmfTrack().marker (0, "x").meta (480, 0x06, { 0xc9, '1', 0xc9, '1' })), 0);
    // "1.1" followed by a NUL and a 0xff byte is still read as a bar-one marker at tick 480.
    EXPECT_EQ (anchorOf (SmfTrack().meta (480, 0x06, { '1', '.', '1', 0, 0xff })), 480);
}

TEST (MidiMarkers, EventsOnOneTickKeepTrackOrderAcrossManyTracks)
{
    std::vector<SmfTrack> tracks (5);

    // Track i puts t at tick 0 or 10 depending on i's parity, u at tick 20, and v at tick 25 - i.
    for (size_t i = 0; i < tracks.size(); ++i)
        tracks[i].marker (static_cast<juce::int64> (i % 2) * 10, "t" + std::to_string (i)).marker (20, "u" + std::to_string (i)).marker (25 - static_cast<juce::int64> (i), "v" + std::to_string (i));

    const auto bytes = makeStandardMidiFile (1, ppq480, tracks);
    juce::MidiFile file;
    juce::MemoryInputStream stream (bytes.data(), bytes.size(), false);
    ASSERT_TRUE (file.readFrom (stream, false));

    juce::StringArray order;

    for (const auto& event : collectMidiEvents (file))
        order.add (event.message.getTextFromTextMetaEvent() + "@" + juce::String (event.tick));

    // On each tick events keep track order, so v4 at tick 21 comes first and v0 at tick 25 comes
    // last.
    EXPECT_EQ (order.joinIntoString (" "),
               "t0@0 t2@0 t4@0 t1@10 t3@10 u0@20 u1@20 u2@20 u3@20 u4@20 v4@21 v3@22 v2@23 v1@24 v0@25");
}

//==============================================================================
// The bar and tempo questions are answered from tables made once. These references walk bar by bar
// and piece by piece from the start, the way the questions are defined, on random maps.
namespace
{
    // A slow reference: each question is answered by walking one bar at a time from bar 1's anchor
    // tick, asking the meter in force for each bar's length.
    struct WalkedBars
    {
        // anchor is bar 1's tick, or 0 when nothing anchors; map is sorted by tick.
        juce::int64 anchor, ppq;
        std::vector<MidiTimeSigPoint> map;

        MidiTimeSigPoint signatureAt (juce::int64 tick) const
        {
            // Before the first signature: with an anchor, the last signature at or before it (if
            // there is one) sets the length of the bars leading up to it, as in the 3/4 count-in
            // case; otherwise 4/4 applies.
            if (map.empty() || map.front().tick > tick)
            {
                if (anchor > 0)
                {
                    std::optional<MidiTimeSigPoint> atAnchor;

                    for (const auto& point : map)
                        if (point.tick <= anchor)
                            atAnchor = point;

                    if (atAnchor)
                        return *atAnchor;
                }

                return { 0, 4, 4 };
            }

            MidiTimeSigPoint taken {};

            for (const auto& point : map)
            {
                if (point.tick > tick)
                    break;

                taken = point;
            }

            return taken;
        }

        juce::int64 lengthAt (juce::int64 tick) const { return ticksPerBar (signatureAt (tick), ppq); }

        juce::int32 barIndexAtTick (juce::int64 tick) const
        {
            // Bars before the anchor are walked backwards from it, each taking the length in force
            // one tick before its end. With a 3/4 signature at anchor 1920 and 480 ppq, tick 100
            // falls in bar -1, ticks -960 to 480.
            if (anchor > 0 && tick < anchor)
            {
                juce::int32 bar = 0;

                for (auto end = anchor;; --bar)
                {
                    const auto length = lengthAt (end - 1);

                    // A length of 0 would never move end, so the walk stops and returns the bar it
                    // has reached.
                    if (length <= 0 || tick >= end - length)
                        return bar;

                    end -= length;
                }
            }

            // Without an anchor, tick 0 and anything earlier are bar 1.
            if (anchor == 0 && tick <= 0)
                return 1;

            juce::int32 bar = 1;

            for (auto start = anchor;; ++bar)
            {
                const auto length = lengthAt (start);

                // As in the backward walk, a 0 length ends the walk at the current bar.
                if (length <= 0 || start + length > tick)
                    return bar;

                start += length;
            }
        }

        juce::int64 barStartTick (juce::int32 bar) const
        {
            // Bar 1 and later bars walk forward from the anchor; without an anchor, every bar up
            // to 1 starts at tick 0.
            if (bar >= 1 || anchor == 0)
            {
                auto start = anchor;

                for (juce::int32 n = 1; n < bar; ++n)
                {
                    const auto length = lengthAt (start);

                    if (length <= 0)
                        break;

                    start += length;
                }

                return start;
            }

            auto end = anchor;

            for (juce::int32 n = 0; n >= bar; --n)
            {
                const auto length = lengthAt (end - 1);

                if (length <= 0)
                    break;

                end -= length;
            }

            // The earliest bar is cut at tick 0: bar -1 of the 3/4 example would start at -960 and
            // starts at 0 instead.
            return std::max<juce::int64> (end, 0);
        }
    };

    // Reference for converting ticks to samples. It adds up the pieces between tempo points, each
    // at the tempo of the last point at or before its start, with 0.5 s a quarter before any point
    // and never less than 1 ns, and rounds once at the end. Example: at 480 ppq with 1 s a quarter
    // from tick 240, tick 1920 is 0.25 + 3.5 = 3.75 s, or 165375 samples at 44.1 kHz.
    juce::int64 walkedTicksToSamples (const std::vector<MidiTempoPoint>& map, juce::int64 ppq, double sampleRate, juce::int64 tick)
    {
        const auto secondsPerQuarterAt = [&map] (juce::int64 t)
        {
            auto value = 0.5;

            for (const auto& point : map)
            {
                if (point.tick > t)
                    break;

                value = std::max (point.secondsPerQuarter, 1.0e-9);
            }

            return value;
        };

        auto seconds = 0.0;

        for (juce::int64 start = 0; start < tick;)
        {
            auto end = tick;

            for (const auto& point : map)
            {
                if (point.tick > start)
                {
                    end = std::min (end, point.tick);
                    break;
                }
            }

            seconds += static_cast<double> (end - start) / (static_cast<double> (ppq) / secondsPerQuarterAt (start));
            start = end;
        }

        return std::llround (seconds * sampleRate);
    }
} // namespace

TEST (MidiBarGrid, AgreesWithWalkingBarByBarOnRandomSignatureMaps)
{
    std::mt19937 random (20261213);
    const auto pick = [&random] (int low, int high) { return std::uniform_int_distribution<int> (low, high) (random); };
    const juce::int64 ppqs[] = { 1, 3, 96, 480 };
    // The resolutions down to 1 tick a quarter and the rarely drawn 2^20 denominator reach bars
    // whose length in ticks may come to 0, the case both walks stop on.
    const juce::int32 denominators[] = { 1, 2, 4, 8, 16, 32, 1 << 20 };

    for (int round = 0; round < 400; ++round)
    {
        WalkedBars walked;
        walked.ppq = ppqs[pick (0, 3)];
        const auto span = 40 * walked.ppq * 4;

        // Up to six points, a quarter of them at tick 0, with numerators from 1 to 9.
        for (int i = pick (0, 6); i > 0; --i)
            walked.map.push_back ({ pick (0, 3) == 0 ? 0 : pick (0, static_cast<int> (span)), pick (1, 9), denominators[pick (0, pick (0, 6) == 6 ? 6 : 5)] });

        // stable_sort keeps points on one tick in the order drawn, so the later one takes effect
        // in both the grid and the reference.
        std::stable_sort (walked.map.begin(), walked.map.end(), [] (const auto& a, const auto& b) { return a.tick < b.tick; });
        // Half of the rounds have no anchor.
        walked.anchor = pick (0, 1) == 0 ? 0 : pick (1, static_cast<int> (span));
        const auto lastTick = walked.anchor + pick (1, static_cast<int> (span));

        const MidiBarGrid grid (walked.anchor, walked.ppq, walked.map, lastTick, 1'000'000);
        // These spans stay within the bar limit, so every query has an answer.
        ASSERT_FALSE (grid.exceedsBarLimit());

        SCOPED_TRACE ("round " + std::to_string (round));

        for (int i = 0; i < 60; ++i)
        {
            // Ticks 0 and lastTick are always asked, then random ones.
            const auto tick = i == 0 ? juce::int64 { 0 } : (i == 1 ? lastTick : pick (0, static_cast<int> (lastTick)));
            ASSERT_EQ (grid.barIndexAtTick (tick), walked.barIndexAtTick (tick)) << "tick " << tick;
            ASSERT_EQ (grid.timeSigAtTick (tick).num, walked.signatureAt (tick).num) << "tick " << tick;
        }

        // From three bars before tick 0's bar, to reach the cut and 0-length cases, to one bar
        // past the last.
        for (auto bar = walked.barIndexAtTick (0) - 3; bar <= walked.barIndexAtTick (lastTick) + 1; ++bar)
            ASSERT_EQ (grid.barStartTick (bar), walked.barStartTick (bar)) << "bar " << bar;

        // Ascending ticks with a hint, as the import asks them.
        size_t hint = 0;

        // The hint carries the last position found from one call to the next; asked in ascending
        // order, it must give the same answers.
        for (juce::int64 tick = 0; tick <= lastTick; tick += pick (1, static_cast<int> (walked.ppq) * 3))
        {
            ASSERT_EQ (grid.barIndexAtTick (tick, &hint), walked.barIndexAtTick (tick)) << "tick " << tick;
            // Beat in bar is the ticks since the bar's start, in quarters, plus 1: 240 ticks into
            // a bar at 480 ppq is beat 1.5.
            ASSERT_EQ (grid.beatInBarAtTick (tick, &hint),
                       static_cast<double> (tick - walked.barStartTick (walked.barIndexAtTick (tick))) / static_cast<double> (walked.ppq) + 1.0);
        }
    }
}

TEST (MidiTempoMap, AgreesWithAddingUpThePiecesOnRandomTempoMaps)
{
    std::mt19937 random (7);
    const auto pick = [&random] (int low, int high) { return std::uniform_int_distribution<int> (low, high) (random); };

    for (int round = 0; round < 200; ++round)
    {
        std::vector<MidiTempoPoint> map;

        // Up to twelve points, a quarter of them at tick 0; about one in 21 has 0 s a quarter and
        // the rest have 1 µs to 16.777215 s.
        for (int i = pick (0, 12); i > 0; --i)
            map.push_back ({ pick (0, 3) == 0 ? 0 : pick (0, 20000), pick (0, 20) == 0 ? 0.0 : pick (1, 0xffffff) / 1.0e6 });

        std::stable_sort (map.begin(), map.end(), [] (const auto& a, const auto& b) { return a.tick < b.tick; });
        const juce::int64 ppq = pick (1, 1000);
        const double sampleRate = pick (0, 1) == 0 ? 44100.0 : 96000.0;
        const MidiTempoMap tempoMap (map, ppq, sampleRate);

        SCOPED_TRACE ("round " + std::to_string (round));

        for (int i = 0; i < 50; ++i)
        {
            const juce::int64 tick = pick (0, 25000);
            // Samples must equal the reference exactly, not just nearly.
            ASSERT_EQ (tempoMap.ticksToSamples (tick), walkedTicksToSamples (map, ppq, sampleRate, tick)) << "tick " << tick;
        }

        size_t hint = 0;

        for (juce::int64 tick = 0; tick <= 25000; tick += pick (1, 900))
            ASSERT_EQ (tempoMap.ticksToSamples (tick, &hint), walkedTicksToSamples (map, ppq, sampleRate, tick)) << "tick " << tick;
    }
}

TEST (MidiTempoMap, PositionsBeyondSixtyFourBitsAreReportedOutOfRange)
{
    // One tick at 16.777215 s a quarter and 10^12 Hz is 1.6777215e13 samples; 2^31 - 1 ticks would
    // be about 3.6e22 samples, beyond a 64-bit integer.
    const MidiTempoMap tempoMap ({ { 0, 16.777215 } }, 1, 1.0e12);

    EXPECT_EQ (tempoMap.ticksToSamples (0), 0);
    // Negative ticks give 0.
    EXPECT_EQ (tempoMap.ticksToSamples (-5), 0);
    EXPECT_EQ (tempoMap.ticksToSamples (1), std::llround (16.777215 * 1.0e12));
    EXPECT_EQ (tempoMap.ticksToSamples (std::numeric_limits<juce::int32>::max()), MidiTempoMap::samplesOutOfRange);
    // An empty map at rate 0 gives 0 rather than failing.
    EXPECT_EQ (MidiTempoMap ({}, 480, 0.0).ticksToSamples (480), 0);
}

//==============================================================================
TEST (MidiImportLog, SummaryNamesTheFileAndCountsTheChanges)
{
    // Case 0 gives bars 1 to 5, one tempo change and one signature change.
    const auto result = importBytes (timelineCases[0].file());
    ASSERT_TRUE (result.timeline.has_value());

    // The log names only the file, taken from after the last backslash or slash.
    const auto lines = midiImportLogLines ("C:\\Users\\ana\\Music\\Song 1.mid", *result.timeline);
    EXPECT_EQ (lines[0], "MIDI Song 1.mid | bars=5 | tempoChanges=1 | tsChanges=1");

    EXPECT_EQ (midiImportLogLines ("/home/ana/song.midi", *result.timeline)[0], "MIDI song.midi | bars=5 | tempoChanges=1 | tsChanges=1");
    EXPECT_EQ (midiFileNameForLog ("song.mid"), "song.mid");
    // With both separators mixed, the last of either kind ends the folder part.
    EXPECT_EQ (midiFileNameForLog ("D:\\exports/mixed\\take.mid"), "take.mid");
}

TEST (MidiImportLog, TableLinesAreTrimmedAndNoneIsEmpty)
{
    // Case 2 has the 1.1 marker at tick 3840, and so bars -1 to 3.
    const auto result = importBytes (timelineCases[2].file());
    ASSERT_TRUE (result.timeline.has_value());

    const auto lines = midiImportLogLines ("song.mid", *result.timeline);
    auto expected = juce::StringArray::fromLines (result.timeline->tableText());
    expected.trim();
    expected.removeEmptyStrings();

    // The first line is the summary; the rest are the table's trimmed, non-empty lines in order.
    ASSERT_EQ (lines.size(), expected.size() + 1);

    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (lines[i + 1], expected[i]);

    EXPECT_EQ (lines[1], juce::String::fromUTF8 ("小节 | BPM | 拍号"));
    EXPECT_TRUE (lines.contains ("bar -1 @ 0"));
}

TEST (MidiImportLog, ImportedSessionCountsOneBarEventPerBar)
{
    const auto result = importBytes (timelineCases[2].file());
    ASSERT_TRUE (result.timeline.has_value());

    // The millisecond time passed in is kept unchanged.
    const auto session = makeImportedSessionTimeline (*result.timeline, 1'765'000'000'000);
    EXPECT_EQ (session.recordedAtMs, 1'765'000'000'000);
    // One bar event per listed bar: bars -1 to 3 make 5.
    EXPECT_EQ (session.barEventCount, 5);
    EXPECT_EQ (session.totalBars, result.timeline->totalBars);
    EXPECT_EQ (session.barSampleMap.size(), result.timeline->barSampleMap.size());
}
