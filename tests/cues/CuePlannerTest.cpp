/*
 * Tests for the cue planner. buildCueList turns a Timeline, a reading mode, bar options, preview
 * options and a language into a CueList of bar-number cues plus time-signature and tempo previews.
 * buildCueTextPreview and barSummaryText then turn that list and the timeline into per-bar rows of
 * text. Most tests start from steadyTimeline, whose bars the assertions show lie 96000 samples
 * apart at 120 BPM in 4/4, add tempo or signature changes, plan, and compare the list flattened by
 * describe into short strings. The last test checks that every speech key used by any planned list
 * is one that listAllSpeechAtoms lists for that language.
 */
#include "cues/CuePlanner.h"

#include "harness/SteadyTimeline.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
    // Expected Chinese text is written as UTF-8 literals, so it is decoded explicitly as UTF-8
    // rather than passed to juce::String as a plain char pointer.
    juce::String utf8 (const char* text)
    {
        return juce::String::fromUTF8 (text);
    }

    constexpr auto en = AnnouncementLanguage::english;
    constexpr auto zh = AnnouncementLanguage::chinese;
    constexpr auto standard = BarReadingMode::standard;
    constexpr auto tactical = BarReadingMode::tactical;

    // Takes its arguments in the order the tests most often vary them and passes them on in
    // buildCueList's order: timeline, mode, bar options, preview options, language. With the
    // defaults it plans standard English reading with default-constructed options.
    CueList plan (const Timeline& timeline,
                  AnnouncementLanguage language = en,
                  BarAnnouncementOptions barOptions = {},
                  PreviewCueOptions previewOptions = {},
                  BarReadingMode mode = standard)
    {
        return buildCueList (timeline, mode, barOptions, previewOptions, language);
    }

    // Gives the short tag used in describe's lines. The trailing "?" is reached only for a value
    // outside the three enumerators listed.
    const char* kindName (CueKind kind)
    {
        switch (kind)
        {
            case CueKind::bar: return "bar";
            case CueKind::timeSignaturePreview: return "sig";
            case CueKind::tempoPreview: return "tempo";
        }

        return "?";
    }

    /** "8 sig three four time", "3 bar one muted": bar, kind, words and the mute state. */
    std::vector<juce::String> describe (const CueList& cues, std::optional<CueKind> onlyKind = {})
    {
        // Lines keep the list's order, so comparing a whole vector also checks how cues are
        // ordered. A disabled cue gets the " muted" suffix so that switched-off cues stay visible
        // in comparisons.
        std::vector<juce::String> lines;

        for (const auto& cue : cues)
            if (! onlyKind || cue.kind == *onlyKind)
                lines.push_back (juce::String (cue.bar) + " " + kindName (cue.kind) + " " + cue.spokenText
                                 + (cue.enabled ? "" : " muted"));

        return lines;
    }

    // Filters to one kind, so a test can check previews without spelling out every bar-number cue
    // around them.
    std::vector<juce::String> previews (const CueList& cues, CueKind kind)
    {
        return describe (cues, kind);
    }

    // Only bar-number cues count here, so previews on a bar do not add duplicates to the result.
    std::vector<juce::int32> barsWithNumbers (const CueList& cues)
    {
        std::vector<juce::int32> bars;

        for (const auto& cue : cues)
            if (cue.kind == CueKind::bar)
                bars.push_back (cue.bar);

        return bars;
    }

    // Inclusive on both ends: range (3, 8) gives six bars. A first bar after the last gives an
    // empty vector.
    std::vector<juce::int32> range (juce::int32 first, juce::int32 last)
    {
        std::vector<juce::int32> bars;

        for (auto bar = first; bar <= last; ++bar)
            bars.push_back (bar);

        return bars;
    }

    /** Tempo at the start of every bar: bpms[i] is bar i + 1's tempo. */
    Timeline withBarTempi (Timeline timeline, const std::vector<double>& bpms)
    {
        // Clears existing changes so that the listed tempi are the only ones in the timeline.
        timeline.tempoChanges.clear();

        // A change is added only where the tempo differs from the previous bar, always at beat 1
        // with 0 as its last field. For example, {120, 120, 130, 130} gives changes at bar 1 (120)
        // and bar 3 (130).
        for (size_t i = 0; i < bpms.size(); ++i)
            if (i == 0 || bpms[i] != bpms[i - 1])
                timeline.tempoChanges.push_back ({ static_cast<juce::int32> (i + 1), 1.0, bpms[i], 0.0 });

        return timeline;
    }
} // namespace

//==============================================================================
TEST (CuePlanner, AnInvalidTimelineGivesNoCues)
{
    // Each of the three fields is zeroed on its own, and each of them alone must be enough to
    // empty the plan.
    auto noBars = steadyTimeline (8);
    noBars.totalBars = 0;
    auto noSamples = steadyTimeline (8);
    noSamples.totalSamples = 0;
    auto noRate = steadyTimeline (8);
    noRate.sampleRate = 0.0;

    for (const auto& timeline : { noBars, noSamples, noRate })
        EXPECT_TRUE (plan (timeline).empty());
}

TEST (CuePlanner, EveryBarGetsItsNumberAtItsFirstBeat)
{
    const auto timeline = steadyTimeline (12);
    const auto cues = plan (timeline, en);

    // One cue per bar and nothing else, since the steady timeline carries no changes to preview.
    ASSERT_EQ (cues.size(), 12u);

    for (size_t i = 0; i < cues.size(); ++i)
    {
        const auto& cue = cues[i];
        const auto bar = static_cast<juce::int32> (i + 1);
        EXPECT_EQ (cue.bar, bar);
        EXPECT_EQ (cue.beat, 1);
        // With no recorded bar starts, bar n is placed at (n - 1) x 96000, so bar 3 lands at
        // 192000.
        EXPECT_EQ (cue.samplePosition, 96000LL * (bar - 1));
        EXPECT_EQ (cue.kind, CueKind::bar);
        EXPECT_EQ (cue.priority, 0);
        EXPECT_EQ (cue.displayText, juce::String (bar));
        // The expected words and keys come from the same helpers the planner calls, so this part
        // checks how the planner uses them rather than the wording itself.
        EXPECT_EQ (cue.spokenText, numberToDigitWords (bar, standard, en));
        EXPECT_EQ (cue.speechKeys, barNumberAtomKeys (bar, standard, en));
        EXPECT_TRUE (cue.enabled);
    }

    // In standard English, bar 12 is read digit by digit with nothing between the digits, and it
    // gets one concise atom per digit.
    EXPECT_EQ (cues[11].spokenText, "onetwo");
    EXPECT_EQ (cues[11].speechKeys, juce::StringArray ({ "atom/en/concise/1", "atom/en/concise/2" }));

    // Tactical mode in Chinese reads bar 10 with the military atoms, keyed in digit order: 1, then
    // 0.
    const auto tacticalChinese = plan (timeline, zh, {}, {}, tactical);
    EXPECT_EQ (tacticalChinese[9].spokenText, utf8 ("庫洞"));
    EXPECT_EQ (tacticalChinese[9].speechKeys, juce::StringArray ({ "atom/military/1", "atom/military/0" }));
}

TEST (CuePlanner, RecordedBarStartsPlaceTheCues)
{
    auto timeline = steadyTimeline (4);
    // These starts are uneven and could come from no steady tempo, so a match can only come from
    // the map.
    timeline.barSampleMap = { { 1, 1000 }, { 2, 50000 }, { 3, 123456 }, { 4, 170000 } };
    // The length is set to cover the last recorded start at 170000.
    timeline.totalSamples = 220000;

    const auto cues = plan (timeline);
    ASSERT_EQ (cues.size(), 4u);
    EXPECT_EQ (cues[0].samplePosition, 1000);
    EXPECT_EQ (cues[2].samplePosition, 123456);
}

TEST (CuePlanner, CountingStartsAtOneOnTheCustomStartBar)
{
    BarAnnouncementOptions options;
    options.useCustomStartBar = true;
    options.customStartBar = 3;

    // Bars 1 and 2 get no number cue. Bar 3 is counted as "one", so bar 8 shows 8 - 3 + 1 = 6.
    const auto cues = plan (steadyTimeline (8), en, options);

    EXPECT_EQ (barsWithNumbers (cues), range (3, 8));
    EXPECT_EQ (cues.front().bar, 3);
    EXPECT_EQ (cues.front().displayText, "1");
    EXPECT_EQ (cues.front().spokenText, "one");
    EXPECT_EQ (cues.front().speechKeys, juce::StringArray ("atom/en/concise/1"));
    EXPECT_EQ (cues.back().bar, 8);
    EXPECT_EQ (cues.back().displayText, "6");
}

TEST (CuePlanner, PreviewsBeforeTheCustomStartBarAreStillSpoken)
{
    auto timeline = steadyTimeline (8);
    timeline.tempoChanges.push_back ({ 2, 1.0, 140.0, 0.0 });
    timeline.timeSigChanges.push_back ({ 3, 3, 4 });

    BarAnnouncementOptions options;
    options.useCustomStartBar = true;
    options.customStartBar = 4;

    const auto cues = plan (timeline, en, options);

    // The 140 BPM rise at bar 2 previews on bar 1, and the 3/4 at bar 3 previews on bar 2. Both
    // fall before start bar 4 and are still kept. Numbering begins at bar 4 with "one".
    EXPECT_EQ (describe (cues), (std::vector<juce::String> { "1 tempo fast", "2 sig three four time", "4 bar one", "5 bar two",
                                                             "6 bar three", "7 bar four", "8 bar five" }));
}

TEST (CuePlanner, NothingIsPlannedAfterTheCustomEndBar)
{
    auto timeline = steadyTimeline (16);
    timeline.tempoChanges.push_back ({ 5, 1.0, 140.0, 0.0 });
    timeline.tempoChanges.push_back ({ 6, 1.0, 100.0, 0.0 });
    timeline.timeSigChanges.push_back ({ 9, 3, 4 });

    BarAnnouncementOptions options;
    options.useCustomEndBar = true;
    options.customEndBar = 5;

    // A preview is kept only when the change it announces lands on or before the end bar. Bar 5's
    // rise previews on bar 4. Bar 6's drop would preview on bar 5 but is left out, and so is bar
    // 9's signature.
    const auto cues = plan (timeline, en, options);

    EXPECT_EQ (barsWithNumbers (cues), range (1, 5));
    EXPECT_EQ (previews (cues, CueKind::tempoPreview), (std::vector<juce::String> { "4 tempo fast" }));
    EXPECT_TRUE (previews (cues, CueKind::timeSignaturePreview).empty());

    // An end bar past the timeline's end changes nothing.
    options.customEndBar = 40;
    // An end bar beyond the timeline is clamped to its 16 bars.
    EXPECT_EQ (barsWithNumbers (plan (timeline, en, options)), range (1, 16));
}

TEST (CuePlanner, AStartBarAfterTheEndBarLeavesOnlyPreviews)
{
    auto timeline = steadyTimeline (16);
    timeline.timeSigChanges.push_back ({ 4, 6, 8 });

    BarAnnouncementOptions options;
    options.useCustomStartBar = true;
    options.customStartBar = 10;
    options.useCustomEndBar = true;
    options.customEndBar = 5;

    // With start 10 after end 5, no bar numbers remain. The 6/8 at bar 4 lies at or before the end
    // bar, so its preview on bar 3 stays.
    EXPECT_EQ (describe (plan (timeline, en, options)), std::vector<juce::String> { "3 sig six eight time" });
}

TEST (CuePlanner, SwitchedOffAnnouncementsStayAsMutedCues)
{
    auto timeline = steadyTimeline (4);
    timeline.tempoChanges.push_back ({ 3, 1.0, 100.0, 0.0 });
    timeline.timeSigChanges.push_back ({ 4, 3, 4 });

    BarAnnouncementOptions barOptions;
    barOptions.announceBars = false;
    PreviewCueOptions previewOptions;
    previewOptions.announceTempoPreview = false;
    previewOptions.announceTimeSigPreview = false;

    // Switching announcements off keeps their cues with enabled false instead of dropping them, so
    // the list and its order are unchanged. Chinese is used so the previews come out in that
    // language.
    const auto cues = plan (timeline, zh, barOptions, previewOptions);

    // The 100 BPM drop at bar 3 previews on bar 2, and the 3/4 at bar 4 previews on bar 3. In each
    // bar the number comes before the previews.
    EXPECT_EQ (describe (cues), (std::vector<juce::String> { utf8 ("1 bar 一 muted"), utf8 ("2 bar 二 muted"), utf8 ("2 tempo 慢 muted"),
                                                             utf8 ("3 bar 三 muted"), utf8 ("3 sig 四三拍 muted"), utf8 ("4 bar 四 muted") }));

    // Rows list muted cues as well, each with a muted suffix, joined by " · " in list order.
    const auto rows = buildCueTextPreview (cues, timeline);
    ASSERT_EQ (rows.size(), 4u);
    EXPECT_EQ (rows[1].text, utf8 ("二（静音） · 慢（静音）"));
    EXPECT_EQ (rows[2].text, utf8 ("三（静音） · 四三拍（静音）"));
}

//==============================================================================
TEST (CuePlanner, TimeSignatureChangesArePreviewedOnTheBarBefore)
{
    // One planning case: the timeline's full signature list, the bar where cueing starts, the
    // language, and the expected previews as describe lines.
    struct Case
    {
        const char* name;
        std::vector<TimeSigChange> changes;
        juce::int32 analysisStartBar;
        AnnouncementLanguage language;
        std::vector<const char*> expected; // UTF-8
    };

    // A preview is spoken on the bar before a real change. A change to the same signature gives
    // none. The first listed entry is the starting signature, not a change. Several entries on one
    // bar collapse to the last, and give nothing if that matches the previous signature. A change
    // on the first cue bar still previews on the bar before it, which tempo previews do not do.
    // Bar 1 has no bar before it. A numerator of 17 stays in numerals in the text.
    const Case cases[] = {
        { "change at bar 9", { { 1, 4, 4 }, { 9, 3, 4 } }, 1, en, { "8 sig three four time" } },
        { "change at bar 9, Chinese", { { 1, 4, 4 }, { 9, 3, 4 } }, 1, zh, { "8 sig 四三拍" } },
        { "the same signature again", { { 1, 4, 4 }, { 9, 4, 4 } }, 1, en, {} },
        { "the first listed change", { { 5, 3, 4 } }, 1, en, {} },
        { "several changes on one bar: the last counts", { { 1, 4, 4 }, { 9, 3, 4 }, { 9, 5, 4 } }, 1, en, { "8 sig five four time" } },
        { "several changes ending where they started", { { 1, 4, 4 }, { 9, 3, 4 }, { 9, 4, 4 } }, 1, en, {} },
        { "change on the first cue bar", { { 1, 4, 4 }, { 5, 7, 8 } }, 5, en, { "4 sig seven eight time" } },
        { "change on bar 1", { { 1, 4, 4 }, { 1, 3, 4 } }, 1, en, {} },
        { "17/16", { { 1, 4, 4 }, { 9, 17, 16 } }, 1, en, { "8 sig 17 sixteen time" } },
        { "two changes", { { 1, 4, 4 }, { 3, 6, 8 }, { 7, 4, 4 } }, 1, en, { "2 sig six eight time", "6 sig four four time" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto timeline = steadyTimeline (12);
        timeline.analysisStartBar = c.analysisStartBar;
        // This replaces the whole list, so cases that leave out { 1, 4, 4 } have no bar-1 entry.
        timeline.timeSigChanges = c.changes;

        std::vector<juce::String> expected;

        for (const auto& line : c.expected)
            expected.push_back (utf8 (line));

        EXPECT_EQ (previews (plan (timeline, c.language), CueKind::timeSignaturePreview), expected);
    }
}

TEST (CuePlanner, TimeSignaturePreviewsCarryTheirDisplayTextAndKeys)
{
    auto timeline = steadyTimeline (12);
    timeline.timeSigChanges.push_back ({ 9, 3, 4 });

    for (const auto language : { en, zh })
    {
        const auto cues = plan (timeline, language);
        const auto preview = std::find_if (cues.begin(), cues.end(), [] (const Cue& c) { return c.kind == CueKind::timeSignaturePreview; });
        ASSERT_NE (preview, cues.end());

        EXPECT_EQ (preview->bar, 8);
        // The display text is numerator/denominator whatever the language.
        EXPECT_EQ (preview->displayText, "3/4");
        // Signature previews rank 1: after bar numbers (0) and before tempo previews (2).
        EXPECT_EQ (preview->priority, 1);
        // The preview sits at beat 1 of the bar before the change.
        EXPECT_EQ (preview->samplePosition, timeline.sampleForBarBeat (8, 1.0));
        // English keys read the numerator and then the denominator. Chinese keys read the
        // denominator first. Both end with a beat atom.
        EXPECT_EQ (preview->speechKeys, language == en ? juce::StringArray ({ "atom/en/timesig/3", "atom/en/timesig/4", "atom/en/timesig/beat" })
                                                       : juce::StringArray ({ "atom/timesig/4", "atom/timesig/3", "atom/timesig/beat" }));
    }
}

//==============================================================================
TEST (CuePlanner, TempoChangesAreThinnedInsideRampsAndPreviewedOnTheBarBefore)
{
    struct Case
    {
        const char* name;
        std::vector<double> barTempi; // from bar 1
        std::vector<juce::String> expected;
    };

    // Four bars steady at 120 BPM. `then` appends each case's later bar tempi after them.
    const std::vector<double> flat (4, 120.0);
    const auto then = [&flat] (std::vector<double> rest)
    {
        auto tempi = flat;
        tempi.insert (tempi.end(), rest.begin(), rest.end());
        return tempi;
    };

    // A tiny step is ignored. Consecutive steps form one run, previewed once on the bar before it
    // starts. Two steps of less than 0.5 BPM end a run, though not necessarily back to back: steps
    // of exactly 0.5 do not count as quiet, and steps of zero neither count nor reset the count.
    // Inside a run, a jump of 8 BPM or more is previewed again, but 7.9 is not. A drop after a
    // rise is previewed as slow.
    const Case cases[] = {
        { "a step of 0.01 BPM", then ({ 120.01, 120.01 }), {} },
        { "a step of 10 BPM", then ({ 130, 130 }), { "4 tempo fast" } },
        { "a ramp of 1 BPM per bar", then ({ 121, 122, 123, 124, 125, 126 }), { "4 tempo fast" } },
        { "two steps below 0.5 BPM end a run", then ({ 121, 122, 122.3, 122.6, 123.6, 123.6 }), { "4 tempo fast", "8 tempo fast" } },
        { "one quiet step does not", then ({ 121, 122, 122.3, 123.3, 124.3 }), { "4 tempo fast" } },
        { "steps of 0.5 BPM do not end a run", then ({ 121, 122, 122.5, 123, 124, 124 }), { "4 tempo fast" } },
        { "steps without change leave the quiet count alone", then ({ 121, 121.3, 121.3, 121.6, 122.6 }), { "4 tempo fast", "8 tempo fast" } },
        { "a step of 8 BPM inside a run", then ({ 121, 122, 130, 131 }), { "4 tempo fast", "6 tempo fast" } },
        { "a step of 7.9 BPM inside a run", then ({ 121, 122, 129.9, 130.9 }), { "4 tempo fast" } },
        { "a drop after a ramp", then ({ 121, 122, 110, 110 }), { "4 tempo fast", "6 tempo slow" } },
        { "the first bar", { 120, 100, 100 }, { "1 tempo slow" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The bar count equals the number of tempi. For "two steps below 0.5", the 9 bars are 120
        // up to bar 4, then 121, 122, 122.3, 122.6, 123.6. Bars 7 and 8 are the two quiet steps,
        // so bar 9's 1 BPM step opens a new run, which is previewed on bar 8.
        const auto timeline = withBarTempi (steadyTimeline (static_cast<juce::int32> (c.barTempi.size())), c.barTempi);
        EXPECT_EQ (previews (plan (timeline), CueKind::tempoPreview), c.expected);
    }
}

TEST (CuePlanner, NoTempoPreviewFallsBeforeTheFirstCueBar)
{
    // A change on bar 1 has no earlier bar to preview it on.
    auto onBarOne = steadyTimeline (8);
    onBarOne.tempoChanges.push_back ({ 1, 1.0, 140.0, 0.0 });
    EXPECT_TRUE (previews (plan (onBarOne), CueKind::tempoPreview).empty());

    auto onFirstCueBar = steadyTimeline (8);
    // Cueing starts at bar 5, so bar 5's rise would preview on bar 4 and is dropped. Bar 7's drop
    // still previews on bar 6.
    onFirstCueBar.analysisStartBar = 5;
    onFirstCueBar.tempoChanges.push_back ({ 5, 1.0, 140.0, 0.0 });
    onFirstCueBar.tempoChanges.push_back ({ 7, 1.0, 100.0, 0.0 });
    EXPECT_EQ (previews (plan (onFirstCueBar), CueKind::tempoPreview), std::vector<juce::String> { "6 tempo slow" });
}

TEST (CuePlanner, MidBarTempoChangesOfEightBpmOrMoreArePreviewed)
{
    struct Case
    {
        const char* name;
        TempoChange change;
        std::vector<juce::String> expected;
    };

    // Mid-bar changes are previewed when they move 8 BPM or more from 120. When the fourth field
    // is non-zero, it is what gets compared instead of the BPM: 119 announced as 110 counts as a
    // 10 BPM drop, and 110 announced as 115 counts as a 5 BPM drop. Beat 1.005 is treated as beat
    // 1.
    const Case cases[] = {
        { "a drop of 10 BPM at beat 3", { 7, 3.0, 110.0, 0.0 }, { "6 tempo slow" } },
        { "a drop of 5 BPM at beat 3", { 7, 3.0, 115.0, 0.0 }, {} },
        { "a rise of 8 BPM at beat 2", { 7, 2.0, 128.0, 0.0 }, { "6 tempo fast" } },
        { "the announced tempo is measured", { 7, 3.0, 119.0, 110.0 }, { "6 tempo slow" } },
        { "a small announced step is not previewed", { 7, 3.0, 110.0, 115.0 }, {} },
        { "within the first beat's tolerance it is a bar-start change", { 7, 1.005, 110.0, 0.0 }, { "6 tempo slow" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto timeline = steadyTimeline (10);
        timeline.tempoChanges.push_back (c.change);
        EXPECT_EQ (previews (plan (timeline), CueKind::tempoPreview), c.expected);
    }
}

TEST (CuePlanner, ASlowDownBeatsASpeedUpOnTheSameBar)
{
    // Faster at the start of bar 10, then a sharp drop at its beat 3: both preview on bar 9.
    auto timeline = steadyTimeline (12);
    timeline.tempoChanges.push_back ({ 10, 1.0, 130.0, 0.0 });
    timeline.tempoChanges.push_back ({ 10, 3.0, 115.0, 0.0 });

    // Both changes would preview on bar 9. Only the slow one is kept, so a bar carries at most
    // this one tempo preview.
    EXPECT_EQ (previews (plan (timeline), CueKind::tempoPreview), std::vector<juce::String> { "9 tempo slow" });
}

TEST (CuePlanner, ASpeedUpIsNotPreviewedOnABarThatDropsSharplyLater)
{
    auto timeline = steadyTimeline (12);
    timeline.tempoChanges.push_back ({ 9, 3.0, 100.0, 0.0 });
    // Bar 10's rise would preview on bar 9, which itself drops sharply at beat 3.
    timeline.tempoChanges.push_back ({ 10, 1.0, 130.0, 0.0 });

    // Bar 8 announces bar 9's drop; bar 9 stays silent about the speed-up into bar 10.
    EXPECT_EQ (previews (plan (timeline), CueKind::tempoPreview), std::vector<juce::String> { "8 tempo slow" });

    // A drop at beat 2 does not count against the speed-up.
    timeline.tempoChanges[1].beatInBar = 2.0;
    EXPECT_EQ (previews (plan (timeline), CueKind::tempoPreview), (std::vector<juce::String> { "8 tempo slow", "9 tempo fast" }));
}

TEST (CuePlanner, TempoPreviewsReadAndKeyInTheAnnouncementLanguage)
{
    auto timeline = steadyTimeline (8);
    timeline.tempoChanges.push_back ({ 5, 1.0, 121.0, 110.0 }); // announced as a slow-down

    const auto chinese = plan (timeline, zh);
    const auto preview = std::find_if (chinese.begin(), chinese.end(), [] (const Cue& c) { return c.kind == CueKind::tempoPreview; });
    ASSERT_NE (preview, chinese.end());

    // A change at bar 5 previews on bar 4.
    EXPECT_EQ (preview->bar, 4);
    EXPECT_EQ (preview->spokenText, utf8 ("慢"));
    EXPECT_EQ (preview->displayText, utf8 ("慢"));
    // Tempo previews rank 2, below signature previews (1) and bar numbers (0).
    EXPECT_EQ (preview->priority, 2);
    // Chinese tempo keys have no language segment, unlike the English "atom/en/..." keys.
    EXPECT_EQ (preview->speechKeys, juce::StringArray ("atom/tempo/slow"));
}

TEST (CuePlanner, CuesOfOneBarRunBarNumberThenSignatureThenTempo)
{
    auto timeline = steadyTimeline (8);
    timeline.tempoChanges.push_back ({ 5, 1.0, 140.0, 0.0 });
    timeline.timeSigChanges.push_back ({ 5, 3, 4 });

    const auto cues = plan (timeline);

    // Within bar 4 the order is the number, then the signature preview, then the tempo preview,
    // matching the priorities 0, 1 and 2.
    EXPECT_EQ (describe (cues), (std::vector<juce::String> { "1 bar one", "2 bar two", "3 bar three", "4 bar four", "4 sig three four time",
                                                             "4 tempo fast", "5 bar five", "6 bar six", "7 bar seven", "8 bar eight" }));
    // The planned order agrees with cueOrderLess, so the list needs no sorting afterwards.
    EXPECT_TRUE (std::is_sorted (cues.begin(), cues.end(), cueOrderLess));
}

//==============================================================================
TEST (CueTextPreview, ListsTheFirst128BarsAndEveryLaterBarWithCues)
{
    auto timeline = steadyTimeline (300);
    // Both changes at bar 201 preview on bar 200, which lies outside both the first 128 bars and
    // the counted range.
    timeline.tempoChanges.push_back ({ 201, 1.0, 97.5, 0.0 });
    timeline.timeSigChanges.push_back ({ 201, 6, 8 });

    BarAnnouncementOptions options;
    options.useCustomStartBar = true;
    options.customStartBar = 251;

    const auto rows = buildCueTextPreview (plan (timeline, en, options), timeline);

    // Rows cover the first 128 bars from the analysis start. After that, rows appear only for bars
    // with cues: bar 200's previews and the counted bars 251 to 300. Bars 129 to 199 and 201 to
    // 250 get no row.
    std::vector<juce::int32> expectedBars = range (1, 128);
    expectedBars.push_back (200);
    const auto tail = range (251, 300);
    expectedBars.insert (expectedBars.end(), tail.begin(), tail.end());

    std::vector<juce::int32> bars;

    for (const auto& row : rows)
        bars.push_back (row.bar);

    EXPECT_EQ (bars, expectedBars);
    // The summary shows the tempo and signature in effect. Bar 1 has no cue because counting
    // starts at 251, so its text is empty.
    EXPECT_EQ (rows[0].summary, utf8 ("120 · 4/4"));
    EXPECT_EQ (rows[0].text, juce::String());
    // rows[128] is bar 200, the first row after the 128-bar block.
    EXPECT_EQ (rows[128].text, utf8 ("six eight time · slow"));
    EXPECT_EQ (rows[129].bar, 251);
    // Bar 251 shows the 97.5 BPM and 6/8 set at bar 201.
    EXPECT_EQ (rows[129].summary, utf8 ("97.5 · 6/8"));
    EXPECT_EQ (rows[129].text, "one");
}

TEST (CueTextPreview, ABarsCuesJoinInListOrder)
{
    auto timeline = steadyTimeline (8);
    timeline.tempoChanges.push_back ({ 5, 1.0, 140.0, 0.0 });

    const auto rows = buildCueTextPreview (plan (timeline), timeline);
    ASSERT_EQ (rows.size(), 8u);
    // Bar 4's number and the tempo preview it carries are joined by " · ".
    EXPECT_EQ (rows[3].text, utf8 ("four · fast"));
    // Bar 5's summary shows its new 140 BPM.
    EXPECT_EQ (rows[4].summary, utf8 ("140 · 4/4"));
}

TEST (CueTextPreview, StartsAtTheAnalysisStartBar)
{
    auto timeline = steadyTimeline (200);
    timeline.analysisStartBar = 50;

    const auto rows = buildCueTextPreview ({}, timeline);
    // Even with no cues, a valid timeline lists 128 bars starting at bar 50, so the last row is 50
    // + 127 = 177.
    ASSERT_EQ (rows.size(), 128u);
    EXPECT_EQ (rows.front().bar, 50);
    EXPECT_EQ (rows.back().bar, 177);
}

TEST (CueTextPreview, WithoutAValidTimelineOnlyBarsWithTextAreListed)
{
    const auto cues = plan (steadyTimeline (3));

    // A default Timeline gives no summaries, so only bars that have cue text get rows.
    const auto rows = buildCueTextPreview (cues, Timeline());
    ASSERT_EQ (rows.size(), 3u);
    EXPECT_EQ (rows[2].bar, 3);
    EXPECT_EQ (rows[2].text, "three");
    EXPECT_EQ (rows[2].summary, juce::String());

    // No cues and no valid timeline give no rows at all.
    EXPECT_TRUE (buildCueTextPreview ({}, Timeline()).empty());
}

TEST (CueTextPreview, BarSummaryShowsTempoAndSignature)
{
    auto timeline = steadyTimeline (8);
    timeline.tempoChanges.push_back ({ 3, 1.0, 97.46, 0.0 });
    timeline.tempoChanges.push_back ({ 5, 1.0, 120.004, 0.0 });
    timeline.timeSigChanges.push_back ({ 3, 6, 8 });

    // Tempi are shown to at most one decimal with a trailing .0 dropped: 97.46 shows as 97.5, and
    // 120.004 rounds to 120.0 and shows as 120.
    EXPECT_EQ (barSummaryText (timeline, 1), utf8 ("120 · 4/4"));
    EXPECT_EQ (barSummaryText (timeline, 3), utf8 ("97.5 · 6/8"));
    EXPECT_EQ (barSummaryText (timeline, 5), utf8 ("120 · 6/8"));
    // Bar 0 and an invalid timeline both give an empty summary.
    EXPECT_EQ (barSummaryText (timeline, 0), juce::String());
    EXPECT_EQ (barSummaryText (Timeline(), 1), juce::String());
}

//==============================================================================
TEST (SpeechAtoms, CoverEveryKeyOfPlannedCueLists)
{
    // Long timelines with many signatures and tempo steps, in every language and mode.
    auto timeline = steadyTimeline (2100);
    // Numerators and denominators up to 99 and 64 make the signature words cover many numbers.
    const juce::int32 signatures[][2] = { { 3, 4 }, { 5, 8 }, { 7, 8 }, { 12, 8 }, { 17, 16 }, { 2, 2 }, { 9, 16 }, { 1, 4 },
                                          { 13, 32 }, { 99, 64 }, { 15, 1 }, { 11, 4 } };
    // The first change is at bar 20, and changes are 150 bars apart, so the twelve changes end at
    // bar 1670, inside the 2100 bars.
    juce::int32 bar = 20;

    for (const auto& signature : signatures)
    {
        timeline.timeSigChanges.push_back ({ bar, signature[0], signature[1] });
        // Each block gets a bar-start tempo of 60 + bar % 97 and, three bars later at beat 2.5, a
        // mid-bar tempo of 200 - bar % 89. At bar 20 that is 80 BPM, then 180 BPM at bar 23, so
        // the list gets both rises and drops.
        timeline.tempoChanges.push_back ({ bar, 1.0, 60.0 + bar % 97, 0.0 });
        timeline.tempoChanges.push_back ({ bar + 3, 2.5, 200.0 - bar % 89, 0.0 });
        bar += 150;
    }

    for (const auto language : { en, zh })
    {
        std::set<juce::String> known;

        for (const auto& atom : listAllSpeechAtoms (language))
            known.insert (atom.key);

        for (const auto mode : { standard, tactical })
        {
            // 0 leaves counting from bar 1. Starts 7 and 990 shift every bar's number, so other
            // number words get planned.
            for (const auto customStart : { 0, 7, 990 })
            {
                BarAnnouncementOptions options;
                options.useCustomStartBar = customStart > 0;
                options.customStartBar = customStart;

                std::set<juce::String> used;

                for (const auto& cue : buildCueList (timeline, mode, options, {}, language))
                    for (const auto& key : cue.speechKeys)
                        used.insert (key);

                // A set count is 0 or 1, so this fails exactly for a key that no atom lists.
                for (const auto& key : used)
                    EXPECT_EQ (known.count (key), 1u) << key;

                // This guards against passing because almost no keys were used.
                EXPECT_GT (used.size(), 20u);
            }
        }
    }
}
