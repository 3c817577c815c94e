/*
 * Tests for the cue placement helpers. They cover how a bar's atoms get a slot grid (eighths, then
 * sixteenths, then one slot per atom), and the fit test that moves Chinese clips to sixteenths.
 * They check where placeBarClips starts each clip, how long it is heard and how a cut clip fades.
 * They also cover the shaping helpers that trim, cut and fade single clips, and mixClip, which
 * adds a clip into a buffer. Placements are gathered through placeBarClips' callback into
 * Placement records, so a whole bar can be compared against one expected list.
 */
#include "cues/CuePlacement.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // A one-channel buffer of a constant nonzero value, so any fade or cut shows up as a departure
    // from that value in the checks.
    juce::AudioBuffer<float> constantClip (int length, float value = 0.5f)
    {
        juce::AudioBuffer<float> clip (1, length);
        juce::FloatVectorOperations::fill (clip.getWritePointer (0), value, length);
        return clip;
    }

    // A muted clip gets no audio, so its length comes from an empty buffer and is 0; an unmuted
    // clip's length always equals its sample count.
    CueClip makeClip (int atomIndex, int length, bool muted = false)
    {
        CueClip clip;
        clip.atomIndex = atomIndex;
        clip.muted = muted;

        if (! muted)
            clip.audio = constantClip (length);

        clip.length = clip.audio.getNumSamples();
        return clip;
    }

    // Atom indices run from 0 to count - 1, and every clip is unmuted and of the same length.
    std::vector<CueClip> clipsOf (int count, int length)
    {
        std::vector<CueClip> clips;

        for (int i = 0; i < count; ++i)
            clips.push_back (makeClip (i, length));

        return clips;
    }

    // Records one callback call. clipLength is the clip's length as placeBarClips left it, which
    // may differ from the samples heard (count).
    struct Placement
    {
        juce::int32 start;
        juce::int32 count;
        juce::int64 clipLength;
        float lastHeardSample;

        // lastHeardSample is left out of the comparison, so expected lists carry 0 there and tests
        // check it on its own.
        bool operator== (const Placement& other) const
        {
            return start == other.start && count == other.count && clipLength == other.clipLength;
        }
    };

    // Lets gtest print a mismatching placement readably; like operator==, it omits
    // lastHeardSample.
    std::ostream& operator<< (std::ostream& out, const Placement& p)
    {
        return out << "{" << p.start << ", " << p.count << ", " << p.clipLength << "}";
    }

    // At this rate 4 ms is 192 samples, 7 ms is 336 and 14 ms is 672, the numbers the fade checks
    // below rely on.
    constexpr double rate = 48000.0;

    /** A 4/4 bar of 96000 samples starting at 48000 (two seconds at 120 BPM). */
    CueBarSpan fourFourBar()
    {
        // Both end values are 144000, one bar after the start, so neither an early limit nor an
        // early track end applies unless a test changes one.
        return { 48000, 144000, 144000, 4, 4 };
    }

    // Clips are taken by value because placeBarClips may shorten and fade them; the test's own
    // vector stays unchanged.
    std::vector<Placement> place (std::vector<CueClip> clips, const CueBarSpan& bar, AnnouncementLanguage language)
    {
        std::vector<Placement> placements;
        placeBarClips (clips, bar, language, rate, [&] (const CueClip& clip, juce::int32 start, juce::int32 count)
        {
            // clip.length is read inside the callback, so a clip already fitted to its slot
            // reports its cut length. count - 1 is the last sample that is actually heard.
            placements.push_back ({ start, count, clip.length, clip.audio.getSample (0, count - 1) });
        });
        return placements;
    }
} // namespace

//==============================================================================
TEST (CueSlotGrid, BarsGetEighthsThenSixteenthsThenOneSlotPerAtom)
{
    // subdivision 0 means neither eighths nor sixteenths but one equal slot per atom; every case
    // uses a bar of 96000 samples.
    struct Case { int num, den, atoms, subdivision, slots; juce::int64 slotLength; };
    // For example, 4/4 with 9 atoms cannot fit 8 eighths, so it gets 16 sixteenths of 6000. With
    // 20 atoms it gets 96000 / 20 = 4800. For 6/8 with 13 atoms, 96000 / 13 = 7384.6 is truncated
    // to 7384. No atoms still gives the eighth grid.
    const Case cases[] = {
        { 4, 4, 3, 8, 8, 12000 },  { 4, 4, 8, 8, 8, 12000 },   { 4, 4, 9, 16, 16, 6000 },
        { 4, 4, 20, 0, 20, 4800 }, { 6, 8, 6, 8, 6, 16000 },   { 6, 8, 7, 16, 12, 8000 },
        { 6, 8, 12, 16, 12, 8000 }, { 6, 8, 13, 0, 13, 7384 }, { 3, 4, 6, 8, 6, 16000 },
        { 5, 4, 10, 8, 10, 9600 }, { 5, 4, 20, 16, 20, 4800 }, { 4, 4, 0, 8, 8, 12000 },
        { 1, 16, 1, 8, 1, 96000 }, { 0, 0, 2, 0, 2, 48000 } /* a nonsense meter: one slot per atom */,
    };

    for (const auto& c : cases)
    {
        const auto grid = chooseSlotGrid (c.num, c.den, c.atoms, 96000);
        EXPECT_EQ (grid.subdivision, c.subdivision) << c.num << "/" << c.den << " with " << c.atoms;
        EXPECT_EQ (grid.slotCount, c.slots) << c.num << "/" << c.den << " with " << c.atoms;
        EXPECT_EQ (grid.slotLength, c.slotLength) << c.num << "/" << c.den << " with " << c.atoms;
    }

    // A zero-length bar still yields a slot length of 1, never 0.
    EXPECT_EQ (chooseSlotGrid (4, 4, 3, 0).slotLength, 1);
}

TEST (CueSlotGrid, ChineseClipsThatDoNotFitEighthsMoveToSixteenthsOnce)
{
    // The eighth slots are 12000, and 12000 x 1.35 = 16200 is less than 20000, so these clips fail
    // the fit test.
    const auto clips = clipsOf (3, 20000);

    EXPECT_FALSE (clipsFitGrid (clips, 0, 96000, chooseSlotGrid (4, 4, 3, 96000), 3)) << "20000 > 12000 x 1.35";

    // Only Chinese takes the fallback, to sixteenths of 6000; English is never fit-tested.
    const auto chinese = chooseBarSlotGrid (4, 4, 3, 96000, clips, 0, 96000, AnnouncementLanguage::chinese);
    EXPECT_EQ (chinese.subdivision, 16);
    EXPECT_EQ (chinese.slotLength, 6000);

    const auto english = chooseBarSlotGrid (4, 4, 3, 96000, clips, 0, 96000, AnnouncementLanguage::english);
    EXPECT_EQ (english.subdivision, 8) << "English keeps its eighths untested";

    // 16200 equals the 1.35-slot limit exactly and still fits; one sample more, 16201, moves the
    // grid to sixteenths.
    const auto fitting = chooseBarSlotGrid (4, 4, 3, 96000, clipsOf (3, 16200), 0, 96000, AnnouncementLanguage::chinese);
    EXPECT_EQ (fitting.subdivision, 8) << "exactly 1.35 slots still fits";
    EXPECT_EQ (chooseBarSlotGrid (4, 4, 3, 96000, clipsOf (3, 16201), 0, 96000, AnnouncementLanguage::chinese).subdivision, 16);
}

TEST (CueSlotGrid, TheFitTestAlsoNeedsTheWholeBarToHoldTheClips)
{
    // Four clips of 16000 fit 1.35 eighth slots each, yet eight of them would not fit the bar.
    EXPECT_TRUE (clipsFitGrid (clipsOf (4, 16000), 0, 96000, chooseSlotGrid (4, 4, 4, 96000), 4));
    // 13000 is under 16200 per clip, but 8 x 13000 = 104000 exceeds the 96000-sample bar, so the
    // whole-bar check fails.
    EXPECT_FALSE (clipsFitGrid (clipsOf (8, 13000), 0, 96000, chooseSlotGrid (4, 4, 8, 96000), 8));

    auto withMuted = clipsOf (3, 16000);
    withMuted[1] = makeClip (1, 0, true);
    // A muted clip has length 0 and does not break the fit.
    EXPECT_TRUE (clipsFitGrid (withMuted, 0, 96000, chooseSlotGrid (4, 4, 3, 96000), 3));

    // With start and end both at 500 the bar is empty, and even clips of 99999 count as fitting.
    EXPECT_TRUE (clipsFitGrid (clipsOf (3, 99999), 500, 500, chooseSlotGrid (4, 4, 3, 1), 3)) << "an empty bar";
}

//==============================================================================
TEST (PlaceBarClips, EnglishDigitsStartOnEighthSlotsAndRingOnToTheBarEnd)
{
    const auto bar = fourFourBar();
    // Slots start at 48000, 60000 and 72000. Each 30000-sample clip ends by 102000, well before
    // 144000, so each is heard in full despite overlapping the next.
    const std::vector<Placement> expected = { { 48000, 30000, 30000, 0 }, { 60000, 30000, 30000, 0 }, { 72000, 30000, 30000, 0 } };
    EXPECT_EQ (place (clipsOf (3, 30000), bar, AnnouncementLanguage::english), expected);

    // A tempo word as fourth atom sits in the fourth slot; the last digit still rings over it.
    const auto withTempo = place (clipsOf (4, 80000), bar, AnnouncementLanguage::english);
    ASSERT_EQ (withTempo.size(), 4u);
    // 48000 + 3 x 12000 = 84000; this 80000-sample clip would end at 164000, so it is cut to
    // 144000 - 84000 = 60000.
    EXPECT_EQ (withTempo[3].start, 48000 + 36000);
    EXPECT_EQ (withTempo[3].count, 144000 - 84000) << "cut at the bar's end";
    // The third digit, starting at 72000, is cut only by the bar's end, not by the tempo word's
    // slot.
    EXPECT_EQ (withTempo[2].count, 144000 - 72000);
}

TEST (PlaceBarClips, ManyAtomsUseSixteenthsOrEqualSlots)
{
    // Nine atoms move 4/4 to sixteenths of 6000, so the ninth starts 8 x 6000 = 48000 into the
    // bar.
    const auto nine = place (clipsOf (9, 1000), fourFourBar(), AnnouncementLanguage::english);
    ASSERT_EQ (nine.size(), 9u);
    EXPECT_EQ (nine[8].start, 48000 + 8 * 6000);

    // Twenty atoms exceed 16 sixteenths, so the bar is split into 20 equal slots of 4800.
    const auto twenty = place (clipsOf (20, 1000), fourFourBar(), AnnouncementLanguage::english);
    ASSERT_EQ (twenty.size(), 20u);
    EXPECT_EQ (twenty[1].start, 48000 + 4800);
    EXPECT_EQ (twenty[19].start, 48000 + 19 * 4800);

    // This 6/8 bar starts at 0. Six atoms use eighths of 16000; seven need sixteenths of 8000.
    const CueBarSpan sixEight { 0, 96000, 96000, 6, 8 };
    EXPECT_EQ (place (clipsOf (6, 1000), sixEight, AnnouncementLanguage::english)[5].start, 5 * 16000);
    EXPECT_EQ (place (clipsOf (7, 1000), sixEight, AnnouncementLanguage::english)[6].start, 6 * 8000);
}

TEST (PlaceBarClips, ChineseClipsAreCutToTheirSlotAndTheLastPlaysInFull)
{
    const auto placements = place (clipsOf (3, 20000), fourFourBar(), AnnouncementLanguage::chinese);
    // 20000 fails the eighth fit, so the grid is sixteenths of 6000. Each followed clip is cut to
    // 1.35 x 6000 = 8100 but heard only until the next slot, 6000 samples. The last clip is
    // followed by nothing, so it keeps all 20000.
    const std::vector<Placement> expected = { { 48000, 6000, 8100, 0 }, { 54000, 6000, 8100, 0 }, { 60000, 20000, 20000, 0 } };
    EXPECT_EQ (placements, expected);

    // The 14 ms fade of the cut end lies beyond the 6000 samples that are heard, so the heard part
    // gets a fade of its own down to its last sample; the last clip is heard down to its faded
    // final sample.
    EXPECT_FLOAT_EQ (placements[0].lastHeardSample, 0.0f);
    // The last clip ends at 80000, inside the bar, and its last sample is 0 from its own end fade.
    EXPECT_FLOAT_EQ (placements[2].lastHeardSample, 0.0f);
}

TEST (PlaceBarClips, AClipHeardOnlyInPartFadesOutOverFourMillisecondsBeforeItsCut)
{
    // placement selects which callback call to inspect, and count is the number of samples
    // expected to be heard from it.
    struct Case
    {
        const char* what;
        AnnouncementLanguage language;
        std::vector<CueClip> clips;
        CueBarSpan bar;
        size_t placement;
        juce::int32 count;
    };

    auto endingEarly = fourFourBar();
    // The track now ends 50000 samples into the bar, before the bar's own end at 144000.
    endingEarly.trackEnd = 48000 + 50000;

    // Worked counts: a 60000 clip in slot 1 starts 12000 in and meets the track end at 50000, so
    // 38000 is heard. Two Chinese 120000 clips fail the fit and move to sixteenths, so the second
    // starts at 6000 and runs 90000 to the bar's end.
    const Case cases[] = {
        { "English, at the bar's end", AnnouncementLanguage::english, clipsOf (1, 120000), fourFourBar(), 0, 96000 },
        { "English, at the track's end", AnnouncementLanguage::english, clipsOf (2, 60000), endingEarly, 1, 50000 - 12000 },
        { "Chinese, at the next slot", AnnouncementLanguage::chinese, clipsOf (3, 20000), fourFourBar(), 1, 6000 },
        { "Chinese, the last clip at the bar's end", AnnouncementLanguage::chinese, clipsOf (2, 120000), fourFourBar(), 1, 96000 - 6000 },
        { "Chinese, at the track's end", AnnouncementLanguage::chinese, clipsOf (1, 60000), endingEarly, 0, 50000 },
    };

    // 48000 x 0.004 = 192 samples.
    constexpr int fade = 192; // 4 ms at 48 kHz

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto clips = c.clips;
        std::vector<std::vector<float>> heard;

        placeBarClips (clips, c.bar, c.language, rate, [&] (const CueClip& clip, juce::int32, juce::int32 count)
        {
            const auto* samples = clip.audio.getReadPointer (0);
            // Only the count samples that are heard are copied, so the checks see the fade placed
            // inside the heard part rather than at the clip's own end.
            heard.emplace_back (samples, samples + count);
        });

        ASSERT_GT (heard.size(), c.placement);
        const auto& cut = heard[c.placement];
        ASSERT_EQ ((juce::int32) cut.size(), c.count);
        EXPECT_FLOAT_EQ (cut[cut.size() - fade - 1], 0.5f) << "untouched before the fade";
        // A linear ramp over 192 samples: its first faded sample is 0.5 x (1 - 1/192) and its last
        // reaches exactly 0.
        EXPECT_FLOAT_EQ (cut[cut.size() - fade], 0.5f * (1.0f - 1.0f / fade));
        EXPECT_EQ (cut.back(), 0.0f);
    }
}

TEST (PlaceBarClips, AClipHeardInFullKeepsItsOwnEnd)
{
    // Ends well inside the bar and the track: only the clip's own 7 ms fade, no cut fade.
    auto clips = clipsOf (1, 20000);
    std::vector<float> heard;
    // The 20000-sample clip starts at 48000 and ends at 68000, inside both the bar and the track.
    placeBarClips (clips, fourFourBar(), AnnouncementLanguage::english, rate, [&] (const CueClip& clip, juce::int32, juce::int32 count)
    {
        heard.assign (clip.audio.getReadPointer (0), clip.audio.getReadPointer (0) + count);
    });

    ASSERT_EQ (heard.size(), 20000u);
    EXPECT_FLOAT_EQ (heard[20000 - 337], 0.5f) << "before the 336-sample fade";
    // A linear 336-sample ramp leaves 1/336 of the level on the next-to-last sample and 0 on the
    // last.
    EXPECT_NEAR (heard[20000 - 2], 0.5f / 336.0f, 1.0e-6f);
    EXPECT_EQ (heard.back(), 0.0f);
}

TEST (PlaceBarClips, ChineseShortClipsKeepTheirEighthSlots)
{
    const std::vector<Placement> expected = { { 0, 9000, 9000, 0 }, { 12000, 9000, 9000, 0 } };
    // 9000 is under the 16200 fit limit, so Chinese keeps eighths. 9000 is also shorter than the
    // 12000 gap to the next slot, so nothing is cut.
    EXPECT_EQ (place (clipsOf (2, 9000), { 0, 96000, 96000, 4, 4 }, AnnouncementLanguage::chinese), expected);
}

TEST (PlaceBarClips, MutedDigitsKeepTheirSlotsInSilence)
{
    // Three muted atoms and one sounding one; muted atoms produce no callback, so only one
    // placement comes back.
    std::vector<CueClip> clips { makeClip (0, 0, true), makeClip (1, 0, true), makeClip (2, 0, true), makeClip (3, 10000) };

    for (auto language : { AnnouncementLanguage::english, AnnouncementLanguage::chinese })
    {
        const auto placements = place (clips, fourFourBar(), language);
        ASSERT_EQ (placements.size(), 1u);
        // The muted atoms still hold slots 0 to 2, so the sounding one starts at 48000 + 3 x 12000
        // in both languages.
        EXPECT_EQ (placements[0].start, 48000 + 3 * 12000);
        EXPECT_EQ (placements[0].count, 10000);
    }

    // A clip followed only by muted atoms is not followed: it may run to the bar's end.
    std::vector<CueClip> trailingMuted { makeClip (0, 20000), makeClip (1, 0, true) };
    // Because the trailing atom is muted, the first clip is not cut to 1.35 slots and keeps all
    // 20000 samples.
    EXPECT_EQ (place (trailingMuted, fourFourBar(), AnnouncementLanguage::chinese)[0].count, 20000);
}

TEST (PlaceBarClips, AStrongTempoDropNeverTakesTheAtomsTheirOwnSlots)
{
    // The window ends at beat 2, but the bar's four atoms keep their four eighth slots.
    auto bar = fourFourBar();
    // 24000 samples is one quarter of this 96000-sample bar, so the limit falls at beat 2.
    bar.limit = bar.start + 24000;

    const auto english = place (clipsOf (4, 30000), bar, AnnouncementLanguage::english);
    ASSERT_EQ (english.size(), 4u);
    // The fourth atom still starts at slot 3 (36000), past the limit.
    EXPECT_EQ (english[3].start, bar.start + 36000);

    const auto chinese = place (clipsOf (4, 20000), bar, AnnouncementLanguage::chinese);
    ASSERT_EQ (chinese.size(), 4u);
    // The Chinese 20000-sample clips fail the eighth fit and use sixteenths; the third is heard
    // 6000 samples, up to the next slot.
    EXPECT_EQ (chinese[2].count, 6000);
}

TEST (PlaceBarClips, ALongTimeSignatureNumberTakesAnEighthTheBarHasToSpare)
{
    // A 4/4 bar of 96000 samples has eighth slots of 12000. The atoms: two digits, a time
    // signature's two numbers and its beat word, a tempo word; `mayTakeFreeEighth` marks the numbers.
    struct Case
    {
        const char* what;
        int numeratorLength, denominatorLength, atoms;
        AnnouncementLanguage language;
        juce::int64 limit;
        std::vector<juce::int32> slots; // slot of every atom that sounds, in atom order
    };

    const auto english = AnnouncementLanguage::english, chinese = AnnouncementLanguage::chinese;
    // A marked number longer than one 12000-sample slot takes the next eighth if the bar has one
    // to spare, pushing later atoms one slot on. With 6 atoms in 8 eighths both numbers can grow;
    // with 7 only the numerator gets the spare. The limit at 72000 changes nothing compared with
    // the long denominator case.
    const Case cases[] = {
        { "numbers that fit their slot", 12000, 12000, 6, english, 144000, { 0, 1, 2, 3, 4, 5 } },
        { "a long denominator", 5000, 12001, 6, english, 144000, { 0, 1, 2, 3, 5, 6 } },
        { "both long, room for both", 15000, 15000, 6, english, 144000, { 0, 1, 2, 4, 6, 7 } },
        { "both long, room for one", 15000, 15000, 7, english, 144000, { 0, 1, 2, 4, 5, 6, 7 } },
        { "no eighth to spare", 15000, 15000, 8, english, 144000, { 0, 1, 2, 3, 4, 5, 6, 7 } },
        { "Chinese keeps its slots", 5000, 15000, 6, chinese, 144000, { 0, 1, 2, 3, 4, 5 } },
        { "a strong tempo drop at beat 2", 5000, 15000, 6, english, 72000, { 0, 1, 2, 3, 5, 6 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto clips = clipsOf (c.atoms, 5000);
        // Atoms 2 and 3 become the numerator and denominator; every other atom is 5000 samples and
        // fits its slot.
        clips[2] = makeClip (2, c.numeratorLength);
        clips[3] = makeClip (3, c.denominatorLength);
        clips[2].mayTakeFreeEighth = clips[3].mayTakeFreeEighth = true;

        auto bar = fourFourBar();
        bar.limit = c.limit;
        std::vector<juce::int32> slots;

        for (const auto& placement : place (clips, bar, c.language))
            slots.push_back ((placement.start - bar.start) / 12000);

        EXPECT_EQ (slots, c.slots);
    }

    // A long clip that is no time-signature number (a digit, a tempo word) moves nothing.
    auto digits = clipsOf (3, 30000);
    // These 30000-sample digits are not marked, so they stay on slots 0 to 2 and are heard in
    // full.
    const std::vector<Placement> expected = { { 48000, 30000, 30000, 0 }, { 60000, 30000, 30000, 0 }, { 72000, 30000, 30000, 0 } };
    EXPECT_EQ (place (digits, fourFourBar(), AnnouncementLanguage::english), expected);

    // A muted number holds its own slot only.
    auto muted = clipsOf (4, 5000);
    muted[1] = makeClip (1, 0, true);
    muted[1].mayTakeFreeEighth = true;
    const auto placements = place (muted, fourFourBar(), AnnouncementLanguage::english);
    ASSERT_EQ (placements.size(), 3u);
    // The muted marked atom gives no callback, and atom 2 still starts at slot 2, so no spare
    // eighth was taken for it.
    EXPECT_EQ (placements[1].start, 48000 + 2 * 12000);
}

TEST (PlaceBarClips, ABarThatEndsWhereItStartsSoundsNothing)
{
    for (auto language : { AnnouncementLanguage::english, AnnouncementLanguage::chinese })
    {
        // A bar whose end equals its start, or lies before it, produces no callback in either
        // language.
        EXPECT_TRUE (place (clipsOf (3, 1000), { 5000, 5000, 5000, 4, 4 }, language).empty());
        EXPECT_TRUE (place (clipsOf (3, 1000), { 5000, 4000, 4000, 4, 4 }, language).empty());
    }
}

TEST (PlaceBarClips, ABarShorterThanItsAtomsStacksThemOnItsLastSample)
{
    const auto placements = place (clipsOf (3, 1000), { 100, 102, 102, 4, 4 }, AnnouncementLanguage::english);
    // In a 2-sample bar, slot starts past the last sample collapse onto 101. Each clip is heard
    // from its start to the bar's end, and its length stays at 1000.
    const std::vector<Placement> expected = { { 100, 2, 1000, 0 }, { 101, 1, 1000, 0 }, { 101, 1, 1000, 0 } };
    EXPECT_EQ (placements, expected);
}

//==============================================================================
TEST (ClipShaping, SilenceBelowTheFloorIsLeftAlone)
{
    auto quiet = constantClip (100, 1.0e-8f);
    // All samples lie below the 0.008 floor. Trimming keeps all 100 rather than emptying the clip,
    // and the tail cut leaves it whole as well.
    EXPECT_EQ (trimSilence (quiet, 0.008f).getNumSamples(), 100);
    EXPECT_EQ (cutTailAfterPeak (quiet, 0.05f, 4.0, rate).getNumSamples(), 100);
    // An empty buffer stays empty.
    EXPECT_EQ (trimSilence ({}, 0.008f).getNumSamples(), 0);
}

TEST (ClipShaping, ALoneLoudSampleIsAllThatTrimmingKeeps)
{
    juce::AudioBuffer<float> clip (1, 1000);
    clip.clear();
    clip.setSample (0, 400, -0.7f);

    // The floor is compared with the magnitude, since the negative sample alone survives with its
    // value unchanged.
    const auto trimmed = trimSilence (clip, 0.008f);
    ASSERT_EQ (trimmed.getNumSamples(), 1);
    EXPECT_FLOAT_EQ (trimmed.getSample (0, 0), -0.7f);
}

TEST (ClipShaping, ASlowDecayLosesItsQuietEndsAndIsCutFourMillisecondsAfterItsLastLoudSample)
{
    // Rises by 0.001 per sample to 1.0 at index 999, then decays by 0.0001 per sample.
    juce::AudioBuffer<float> clip (1, 11000);

    for (int i = 0; i < 11000; ++i)
        clip.setSample (0, i, i < 1000 ? (float) (i + 1) / 1000.0f : (float) (10000 - (i - 1000)) / 10000.0f);

    const auto trimmed = trimSilence (clip, 0.008f);
    // Kept: from the first sample above 0.008 (0.009 at index 8) to the last (0.0081 at 10919).
    ASSERT_EQ (trimmed.getNumSamples(), 10919 - 8 + 1);
    EXPECT_FLOAT_EQ (trimmed.getSample (0, 0), 0.009f);

    // The last sample above 0.05 is 0.0501 at 10499 (10491 in the trimmed clip); 4 ms at 48 kHz
    // keep 192 more samples after it.
    const auto cut = cutTailAfterPeak (trimmed, 0.05f, 4.0, rate);
    // The trimmed clip keeps up to its last loud sample at index 10491 plus 192 samples after it.
    EXPECT_EQ (cut.getNumSamples(), 10491 + 192 + 1);

    // 400 ms would keep 19200 samples after the peak, more than the clip holds, so the whole clip
    // is returned.
    EXPECT_EQ (cutTailAfterPeak (trimmed, 0.05f, 400.0, rate).getNumSamples(), trimmed.getNumSamples()) << "never longer than the clip";
}

TEST (ClipShaping, FadesEndAtZeroAndMultiply)
{
    auto clip = constantClip (1000, 1.0f);
    // The fade covers the last 336 samples, indices 664 to 999, stepping down by 1/336 and
    // reaching 0 on the last.
    fadeOutEnd (clip, rate, 7.0); // 336 samples
    EXPECT_FLOAT_EQ (clip.getSample (0, 663), 1.0f);
    EXPECT_FLOAT_EQ (clip.getSample (0, 664), 1.0f - 1.0f / 336.0f);
    EXPECT_FLOAT_EQ (clip.getSample (0, 999), 0.0f);

    fadeOutEnd (clip, rate, 7.0);
    // A second fade multiplies into the first rather than replacing it.
    EXPECT_FLOAT_EQ (clip.getSample (0, 664), (1.0f - 1.0f / 336.0f) * (1.0f - 1.0f / 336.0f));

    auto shortClip = constantClip (10, 1.0f);
    fadeOutEnd (shortClip, rate, 7.0);
    // In a 10-sample clip the ramp spans all 10 samples in steps of 0.1, so the first sample is
    // 0.9.
    EXPECT_FLOAT_EQ (shortClip.getSample (0, 0), 0.9f) << "a fade longer than the clip covers all of it";

    auto untouched = constantClip (10, 1.0f);
    fadeOutEnd (untouched, 0.0, 7.0);
    // A zero sample rate or a zero-millisecond fade leaves the clip unchanged.
    fadeOutEnd (untouched, rate, 0.0);
    EXPECT_FLOAT_EQ (untouched.getSample (0, 9), 1.0f);

    auto oneSample = constantClip (10, 1.0f);
    // 0.001 ms is far below one sample at 48 kHz, yet one sample is still faded: only the last
    // sample becomes 0.
    fadeOutEnd (oneSample, rate, 0.001);
    EXPECT_FLOAT_EQ (oneSample.getSample (0, 8), 1.0f);
    EXPECT_FLOAT_EQ (oneSample.getSample (0, 9), 0.0f) << "at least one sample";
}

TEST (ClipShaping, AFollowedClipIsCutAtOnePointThreeFiveSlots)
{
    auto clip = makeClip (0, 20000);
    // A followed clip with 6000 samples of space is cut to 1.35 x 6000 = 8100 samples.
    fitClipToSpace (clip, 6000, rate, true);
    EXPECT_EQ (clip.length, 8100);
    EXPECT_EQ (clip.audio.getNumSamples(), 8100);
    EXPECT_FLOAT_EQ (clip.audio.getSample (0, 8099), 0.0f);
    // The cut end gets a 14 ms (672-sample) fade, so the sample just before it keeps its full 0.5.
    EXPECT_FLOAT_EQ (clip.audio.getSample (0, 8100 - 672 - 1), 0.5f);

    auto fits = makeClip (0, 8100);
    fitClipToSpace (fits, 6000, rate, true);
    EXPECT_EQ (fits.length, 8100);
    // A clip already at the 1.35 limit is not cut and gets only the 7 ms (336-sample) fade.
    EXPECT_FLOAT_EQ (fits.audio.getSample (0, 8100 - 337), 0.5f) << "a 7 ms fade only";

    auto last = makeClip (0, 20000);
    // An unfollowed clip keeps its full length however small its space.
    fitClipToSpace (last, 10, rate, false);
    EXPECT_EQ (last.length, 20000);

    auto noSpace = makeClip (0, 20000);
    // With zero space nothing is cut or faded, so the last sample stays 0.5.
    fitClipToSpace (noSpace, 0, rate, true);
    EXPECT_FLOAT_EQ (noSpace.audio.getSample (0, 19999), 0.5f);
}

TEST (MixClip, AddsNinetyPercentAndOverlapsAdd)
{
    juce::AudioBuffer<float> buffer (1, 100);
    buffer.clear();
    const auto clip = makeClip (0, 30);

    // A count of 0 mixes the whole clip, here samples 10 to 39.
    mixClip (buffer, clip, 10, 0);  // whole clip
    mixClip (buffer, clip, 20, 5);  // five samples
    mixClip (buffer, clip, 90, 50); // cut at the buffer's end
    mixClip (buffer, clip, -1, 5);  // nothing
    mixClip (buffer, clip, 100, 5); // nothing

    // Each add is 0.9 x 0.5 = 0.45. Samples 20 to 24 get both the first and second adds (0.9);
    // samples 90 to 99 get the third add, cut at the buffer's end.
    EXPECT_FLOAT_EQ (buffer.getSample (0, 9), 0.0f);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 10), 0.45f);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 24), 0.9f);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 25), 0.45f);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 39), 0.45f);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 40), 0.0f);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 99), 0.45f);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 0), 0.0f);
}
