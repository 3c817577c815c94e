/*
 * Tests SessionTimeline's validity check, its JSON writer and reader, the BPM and time-signature
 * formatters, and the table and summary texts it renders. The helpers below build a timeline of
 * whole bars at 48 kHz and parse JSON text. They also cut the table text into rows and cells, so
 * single values can be checked. Most JSON tests write with writeTimelineJson, flatten the result
 * with jsonOnOneLine and read the text back, which checks writer and reader together. Rendered
 * texts are compared as UTF-8 bytes, and the summary tests run in a fixture that pins the time
 * zone to UTC before each test.
 */
#include "engine/Timeline.h"

#include "support/JuceCompat.h"

#include "TimelineExpectations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>

namespace
{
    // Reads the literal as UTF-8, which the escaped and Chinese literals in these tests need.
    juce::String utf8 (const char* text)
    {
        return juce::String::fromUTF8 (text);
    }

    // As std::string, EXPECT_EQ compares and prints the raw UTF-8 bytes of both texts.
    std::string bytesOf (const juce::String& text)
    {
        return text.toStdString();
    }

    // JUCE 7's JSON writer keeps about 16 significant digits.
    constexpr double jsonTolerance = 1.0e-9;

    // Builds a valid timeline whose bars run from firstBar to lastBar; totalBars is set to the
    // last bar number, not to the count of bars.
    SessionTimeline makeTimeline (juce::int32 firstBar, juce::int32 lastBar)
    {
        SessionTimeline timeline;
        timeline.sampleRate = 48000.0;
        timeline.analysisStartBar = firstBar;
        timeline.totalBars = lastBar;
        // Two seconds of 48 kHz audio per bar: bars 1 to 4 give 48000 * 2 * 4 = 384000 samples.
        timeline.totalSamples = 48000LL * 2 * (lastBar - firstBar + 1);
        return timeline;
    }

    // Text that fails to parse gives a void var, which the reader handles like any other root that
    // is not an object.
    SessionTimeline readJsonText (const juce::String& text, bool& ok)
    {
        return readTimelineJson (juce::JSON::parse (text), ok);
    }

    /** The table's rows: the lines after the header up to the first line that is not a row. */
    juce::StringArray tableRows (const juce::String& table)
    {
        auto lines = juce::StringArray::fromLines (table);
        juce::StringArray rows;

        // Starts at 1 to skip the header and stops at the first line that is empty or does not
        // start with a digit, such as the blank line before the captured-bar section or the cut
        // line.
        for (int i = 1; i < lines.size() && lines[i].isNotEmpty() && juce::CharacterFunctions::isDigit (lines[i][0]); ++i)
            rows.add (lines[i]);

        return rows;
    }

    juce::String tempoInRow (const juce::String& row)
    {
        // Splits on the bar character with no quote characters: in "1 | 120 | 4/4" the second
        // token " 120 " trims to "120".
        return juce::StringArray::fromTokens (row, "|", {})[1].trim();
    }

    juce::String signatureInRow (const juce::String& row)
    {
        // The third token, "4/4" in the same row.
        return juce::StringArray::fromTokens (row, "|", {})[2].trim();
    }

    juce::StringArray propertyNames (const juce::var& object)
    {
        juce::StringArray names;

        // Expects an object var; names come in the order the object holds them, which the
        // key-order test relies on.
        for (const auto& property : object.getDynamicObject()->getProperties())
            names.add (property.name.toString());

        return names;
    }
} // namespace

//==============================================================================
TEST (Timeline, ValidityNeedsBarsSamplesAndAPositiveSampleRate)
{
    // A default-built Timeline has no bars, samples or rate, so it is invalid.
    EXPECT_FALSE (Timeline().isValid());

    auto timeline = makeTimeline (1, 4);
    EXPECT_TRUE (timeline.isValid());

    // Each invalid case changes one field of an otherwise valid timeline, so a failure points at
    // that field.
    timeline.sampleRate = 0.0;
    EXPECT_FALSE (timeline.isValid());

    // Rebuilt so that the zero sample rate above does not also make this case invalid.
    timeline = makeTimeline (1, 4);
    timeline.totalSamples = 0;
    EXPECT_FALSE (timeline.isValid());
}

//==============================================================================
TEST (TimelineJson, WriterUsesTheDocumentedKeysInOrder)
{
    auto timeline = makeTimeline (1, 8);
    // Fields are bar, beatInBar, bpm and announceBpm; the second change sits mid-bar with an
    // announced tempo, so it writes all four keys.
    timeline.tempoChanges = { { 1, 1.0, 120.0, 0.0 }, { 5, 2.5, 140.0, 140.0 } };
    // Bar, numerator, denominator.
    timeline.timeSigChanges = { { 1, 4, 4 } };
    // A bar and its sample position; the writer stores each entry as a two-element array.
    timeline.barSampleMap = { { 1, 0 } };

    const auto json = writeTimelineJson (timeline);

    EXPECT_EQ (propertyNames (json),
               juce::StringArray ({ "version", "sampleRate", "totalSamples", "analysisStartSample", "analysisStartBar",
                                    "totalBars", "barEventCount", "recordedAtMs", "tempoChanges", "timeSigChanges",
                                    "barSampleMap" }));
    EXPECT_EQ (static_cast<int> (json["version"]), 1);

    // A change on the bar's first beat and without an announced tempo leaves those keys out.
    EXPECT_EQ (propertyNames (json["tempoChanges"][0]), juce::StringArray ({ "bar", "bpm" }));
    EXPECT_EQ (propertyNames (json["tempoChanges"][1]), juce::StringArray ({ "bar", "beatInBar", "bpm", "announceBpm" }));
    EXPECT_EQ (propertyNames (json["timeSigChanges"][0]), juce::StringArray ({ "bar", "num", "den" }));
    EXPECT_EQ (json["barSampleMap"][0].size(), 2);
}

TEST (TimelineJson, EmptyListsAreWrittenAsEmptyArrays)
{
    // The one-line form fixes the spacing, so the exact key-and-bracket text can be searched for.
    const auto text = cw::compat::jsonOnOneLine (writeTimelineJson (makeTimeline (1, 2)));

    EXPECT_TRUE (text.contains ("\"tempoChanges\": []")) << text;
    EXPECT_TRUE (text.contains ("\"timeSigChanges\": []")) << text;
    EXPECT_TRUE (text.contains ("\"barSampleMap\": []")) << text;
}

TEST (TimelineJson, TimelineSurvivesTheTripThroughJsonText)
{
    SessionTimeline original;
    original.sampleRate = 44100.0;
    original.totalSamples = 9'000'000'123LL; // beyond 32 bits
    original.analysisStartSample = 3'000'000'000LL;
    original.analysisStartBar = 3;
    original.totalBars = 412;
    original.recordedAtMs = 1'772'719'651'000LL;
    original.barEventCount = 410;
    original.tempoChanges = { { 3, 1.0, 97.46, 97.5 }, { 17, 3.25, 133.333333, 0.0 }, { 40, 1.0, 60.0, 61.0 } };
    original.timeSigChanges = { { 3, 7, 8 }, { 40, 12, 16 } };
    // A negative bar and a sample position beyond 32 bits check that the map keeps both the sign
    // and the 64-bit width.
    original.barSampleMap = { { -1, 0 }, { 0, 88200 }, { 1, 176400 }, { 412, 8'999'000'000LL } };

    bool ok = false;
    const auto text = cw::compat::jsonOnOneLine (writeTimelineJson (original));
    // ok starts false, so a pass shows that the reader set it.
    const auto restored = readJsonText (text, ok);

    ASSERT_TRUE (ok) << text;
    expectSameTimeline (restored, original);
}

TEST (TimelineJson, TripSnapsBeatNearOneAndDropsNegativeAnnouncedTempo)
{
    auto original = makeTimeline (1, 8);
    // 1.0009 lies within the snapping distance of the downbeat and 1.0011 lies outside it; the
    // announced tempo of -5 comes back as 0.
    original.tempoChanges = { { 2, 1.0009, 100.0, -5.0 }, { 4, 1.0011, 110.0, 0.0 } };

    bool ok = false;
    const auto restored = readJsonText (cw::compat::jsonOnOneLine (writeTimelineJson (original)), ok);

    ASSERT_EQ (restored.tempoChanges.size(), 2u);
    EXPECT_EQ (restored.tempoChanges[0].beatInBar, 1.0);
    EXPECT_EQ (restored.tempoChanges[0].announceBpm, 0.0);
    // A kept beat comes back within the JSON writer's precision rather than exactly.
    EXPECT_NEAR (restored.tempoChanges[1].beatInBar, 1.0011, jsonTolerance);
}

//==============================================================================
TEST (TimelineJson, RootsThatAreNoObjectGiveTheDefaultRecord)
{
    juce::Array<juce::var> array { 1, 2 };

    // A string that merely looks like an object, an array, a void var, parsed null, an array
    // wrapping a valid record and a number: none of them is an object root.
    for (const auto& json : { juce::var ("{\"totalBars\": 4}"), juce::var (array), juce::var(), juce::JSON::parse ("null"),
                              juce::JSON::parse ("[{\"totalBars\": 4, \"totalSamples\": 9, \"sampleRate\": 48000}]"),
                              juce::var (12) })
    {
        SCOPED_TRACE (juce::JSON::toString (json, true).toStdString());
        // Preset to true so the test proves that the reader clears it.
        bool ok = true;
        const auto timeline = readTimelineJson (json, ok);

        EXPECT_FALSE (ok);
        // These are the record's defaults, unlike the zeros that an empty object gives in the next
        // test.
        EXPECT_EQ (timeline.sampleRate, 44100.0);
        EXPECT_EQ (timeline.analysisStartBar, 1);
        EXPECT_EQ (timeline.totalBars, 0);
        EXPECT_TRUE (timeline.tempoChanges.empty());
    }
}

TEST (TimelineJson, EmptyObjectReadsEveryMissingScalarAsZero)
{
    bool ok = true;
    // An object root with no keys reads each field as zero instead of keeping the defaults, and
    // zero bars and zero rate make it invalid.
    const auto timeline = readJsonText ("{}", ok);

    EXPECT_FALSE (ok);
    EXPECT_EQ (timeline.sampleRate, 0.0);
    EXPECT_EQ (timeline.analysisStartBar, 0);
    EXPECT_EQ (timeline.totalBars, 0);
    EXPECT_EQ (timeline.recordedAtMs, 0);
}

TEST (TimelineJson, ReaderSkipsMalformedElementsAndFillsMissingFields)
{
    bool ok = false;
    // Six tempo elements, of which three are objects; invalid elements are skipped rather than
    // failing the whole read.
    const auto timeline = readJsonText (R"({
        "sampleRate": 48000, "totalSamples": 96000, "totalBars": 2, "analysisStartBar": 1,
        "tempoChanges": [ {"bar": 1, "bpm": 120}, {"bar": 2, "beatInBar": -2, "bpm": 90, "announceBpm": 91},
                          7, [1, 2], "x", {"bar": 3, "beatInBar": 0, "bpm": 80} ],
        "timeSigChanges": [ {"bar": 1, "num": 5, "den": 3}, null, {"num": 6} ],
        "barSampleMap": [ [5], 5, [5, 1000, 7], {"bar": 6}, ["7", "2000"] ]
    })", ok);

    // Well-formed top-level fields are enough for ok; bad list elements do not clear it.
    ASSERT_TRUE (ok);

    ASSERT_EQ (timeline.tempoChanges.size(), 3u);
    EXPECT_EQ (timeline.tempoChanges[0].beatInBar, 1.0);   // missing
    EXPECT_EQ (timeline.tempoChanges[0].announceBpm, 0.0); // missing
    EXPECT_EQ (timeline.tempoChanges[1].beatInBar, 1.0);   // negative
    EXPECT_EQ (timeline.tempoChanges[1].announceBpm, 91.0);
    EXPECT_EQ (timeline.tempoChanges[2].beatInBar, 1.0);   // zero

    // Signatures are taken as they are, even a denominator that is no power of two.
    ASSERT_EQ (timeline.timeSigChanges.size(), 2u);
    EXPECT_EQ (timeline.timeSigChanges[0].den, 3);
    // An object that lacks "bar" is still kept, with bar 0.
    EXPECT_EQ (timeline.timeSigChanges[1].bar, 0);
    EXPECT_EQ (timeline.timeSigChanges[1].num, 6);

    // Of the five map entries, [5] is too short, 5 and {"bar": 6} are not arrays, and [5, 1000, 7]
    // is kept with its third element ignored.
    ASSERT_EQ (timeline.barSampleMap.size(), 2u);
    EXPECT_EQ (timeline.barSampleMap[0].bar, 5);
    EXPECT_EQ (timeline.barSampleMap[0].sample, 1000);
    EXPECT_EQ (timeline.barSampleMap[1].bar, 7); // numeric strings still have a numeric reading
    EXPECT_EQ (timeline.barSampleMap[1].sample, 2000);
}

TEST (TimelineJson, ListsThatAreNotArraysAreIgnored)
{
    bool ok = false;
    const auto timeline = readJsonText (R"({"sampleRate": 44100, "totalSamples": 10, "totalBars": 1, "analysisStartBar": 1,
                                           "tempoChanges": {"bar": 1, "bpm": 100}, "timeSigChanges": 4, "barSampleMap": "1,2"})", ok);

    // Only the lists are dropped; the scalars still make a valid timeline.
    EXPECT_TRUE (ok);
    EXPECT_TRUE (timeline.tempoChanges.empty());
    EXPECT_TRUE (timeline.timeSigChanges.empty());
    EXPECT_TRUE (timeline.barSampleMap.empty());
}

TEST (TimelineJson, OutOfRangeNumbersAreClampedRatherThanWrapped)
{
    bool ok = false;
    // Each scalar lies outside its field's range, so each must end at the nearest limit.
    const auto timeline = readJsonText (R"({"sampleRate": 44100, "totalSamples": 1e30, "analysisStartSample": -1e30,
                                           "totalBars": 4294967297, "analysisStartBar": -1e12, "barEventCount": 3.9,
                                           "barSampleMap": [[1e11, 1.5]]})", ok);

    EXPECT_TRUE (ok);
    EXPECT_EQ (timeline.totalSamples, std::numeric_limits<juce::int64>::max());
    EXPECT_EQ (timeline.analysisStartSample, std::numeric_limits<juce::int64>::min());
    // 4294967297 is 2^32 + 1, which a plain cast to 32 bits would wrap to 1.
    EXPECT_EQ (timeline.totalBars, std::numeric_limits<juce::int32>::max());
    EXPECT_EQ (timeline.analysisStartBar, std::numeric_limits<juce::int32>::min());
    // 3.9 becomes 3: fractions are cut toward zero, not rounded.
    EXPECT_EQ (timeline.barEventCount, 3);
    ASSERT_EQ (timeline.barSampleMap.size(), 1u);
    EXPECT_EQ (timeline.barSampleMap[0].bar, std::numeric_limits<juce::int32>::max());
    // The same rules hold inside the map: 1e11 clamps to the int32 limit and 1.5 is cut to 1.
    EXPECT_EQ (timeline.barSampleMap[0].sample, 1);
}

TEST (TimelineJson, NonFiniteSampleRateMakesTheTimelineInvalid)
{
    SessionTimeline timeline = makeTimeline (1, 4);
    auto json = writeTimelineJson (timeline);
    // Set on the var after writing, since JSON text has no literal for infinity.
    json.getDynamicObject()->setProperty ("sampleRate", std::numeric_limits<double>::infinity());

    bool ok = true;
    const auto read = readTimelineJson (json, ok);

    EXPECT_FALSE (ok);
    // The rate is read as 0, and that makes the timeline invalid.
    EXPECT_EQ (read.sampleRate, 0.0);
}

//==============================================================================
TEST (TimelineFormat, BpmIsWholeWhenWithinOneHundredthElseOneDecimal)
{
    // Whole when within 0.01 of an integer, else one decimal: 120.004 and 119.996 give "120",
    // 97.46 gives "97.5", and -0.004 gives "0" with no minus sign.
    const std::pair<double, const char*> cases[] = {
        { 120.004, "120" }, { 119.996, "120" }, { 120.0, "120" }, { 120.3, "120.3" }, { 97.46, "97.5" },
        { 133.333333, "133.3" }, { 0.0, "0" }, { -0.004, "0" }, { 60.06, "60.1" },
    };

    for (const auto& [bpm, expected] : cases)
        EXPECT_EQ (formatBpm (bpm), juce::String (expected)) << bpm;
}

TEST (TimelineFormat, TimeSignatureIsNumeratorSlashDenominator)
{
    EXPECT_EQ (formatTimeSignature (6, 8), "6/8");
    EXPECT_EQ (formatTimeSignature (12, 16), "12/16");
}

//==============================================================================
TEST (TimelineTable, InvalidTimelineShowsTheNoDataText)
{
    // The no-data text is compared byte for byte.
    EXPECT_EQ (bytesOf (Timeline().tableText()),
               "\xef\xbc\x88\xe5\xb0\x9a\xe6\x97\xa0\xe5\xbd\x95\xe5\x88\xb6\xe6\x95\xb0\xe6\x8d\xae\xef\xbc\x89");
}

TEST (TimelineTable, TableStopsAfter128RowsAndSaysSo)
{
    // 200 bars, more than the 128-row limit.
    const auto table = makeTimeline (1, 200).tableText();
    const auto rows = tableRows (table);

    EXPECT_TRUE (table.startsWith (utf8 ("\xe5\xb0\x8f\xe8\x8a\x82\x20\x7c\x20\x42\x50\x4d\x20\x7c\x20\xe6\x8b\x8d\xe5\x8f\xb7\n")));
    // Only bars 1 to 128 get rows.
    ASSERT_EQ (rows.size(), 128);
    EXPECT_EQ (rows[0], "1 | 120 | 4/4");
    EXPECT_EQ (rows[127], "128 | 120 | 4/4");
    // The cut line follows the last row and states the full bar count.
    EXPECT_TRUE (table.contains (utf8 ("\n\xe2\x80\xa6\x20\xe5\x85\xb1\x20\x32\x30\x30\x20\xe5\xb0\x8f\xe8\x8a\x82\xef\xbc\x8c"
                                       "\xe4\xbb\x85\xe5\x88\x97\xe5\x89\x8d\x20\x31\x32\x38\xe6\x9d\xa1\n")))
        << table;
}

TEST (TimelineTable, TableOfExactly128BarsHasNoCutLine)
{
    const auto table = makeTimeline (1, 128).tableText();

    // At exactly the limit every bar is listed and the table ends with the last row.
    EXPECT_EQ (tableRows (table).size(), 128);
    EXPECT_FALSE (table.contains (utf8 ("\xe2\x80\xa6")));
    EXPECT_TRUE (table.endsWith ("128 | 120 | 4/4\n"));
}

TEST (TimelineTable, RowsStartAtTheFirstCapturedBarAndCountFromIt)
{
    // Bars 5 to 300: the rows run from 5 to 132 (128 rows), and the cut line counts 300 - 5 + 1 =
    // 296 bars.
    const auto table = makeTimeline (5, 300).tableText();
    const auto rows = tableRows (table);

    ASSERT_EQ (rows.size(), 128);
    EXPECT_TRUE (rows[0].startsWith ("5 | "));
    EXPECT_TRUE (rows[127].startsWith ("132 | "));
    EXPECT_TRUE (table.contains (utf8 ("共 296 小节，仅列前 128条\n")));
}

TEST (TimelineTable, StartBarNearTheIntegerLimitDoesNotOverflow)
{
    // Eleven bars ending at the int32 maximum; numbering the rows must not step past it.
    const auto table = makeTimeline (std::numeric_limits<juce::int32>::max() - 10, std::numeric_limits<juce::int32>::max()).tableText();
    const auto rows = tableRows (table);

    ASSERT_EQ (rows.size(), 11);
    EXPECT_TRUE (rows[10].startsWith ("2147483647 | "));
    // Eleven bars are under the limit, so there is no cut line.
    EXPECT_FALSE (table.contains (utf8 ("共")));
}

TEST (TimelineTable, FirstTempoAlsoCoversTheBarsBeforeIt)
{
    auto timeline = makeTimeline (1, 12);
    // The only change is at bar 9, yet its tempo also fills bars 1 to 8.
    timeline.tempoChanges = { { 9, 1.0, 90.0, 90.0 } };

    const auto rows = tableRows (timeline.tableText());

    ASSERT_EQ (rows.size(), 12);

    for (const auto& row : rows)
        EXPECT_EQ (tempoInRow (row), "90") << row;
}

TEST (TimelineTable, ChangeInsideABarCountsFromTheNextBar)
{
    auto timeline = makeTimeline (1, 8);
    // The change at bar 5, beat 2.5, starts mid-bar, so bar 5 still shows 120 and 140 begins at
    // bar 6.
    timeline.tempoChanges = { { 1, 1.0, 120.0, 0.0 }, { 5, 2.5, 140.0, 0.0 } };

    const auto rows = tableRows (timeline.tableText());

    for (int bar = 1; bar <= 8; ++bar)
        EXPECT_EQ (tempoInRow (rows[bar - 1]), bar <= 5 ? "120" : "140") << rows[bar - 1];
}

TEST (TimelineTable, ChangeNearTheBarStartCountsInItsOwnBarAndLaterChangesAreWalkedPast)
{
    auto timeline = makeTimeline (1, 6);
    // Bar 3 holds one change just after the downbeat (counts) and one mid-bar (waits for bar 4).
    timeline.tempoChanges = { { 1, 1.0, 100.0, 0.0 }, { 3, 1.005, 110.0, 0.0 }, { 3, 3.0, 125.0, 0.0 }, { 5, 1.0, 60.0, 0.0 } };

    const auto rows = tableRows (timeline.tableText());

    // Bar 3 takes 110; the 125 from the same bar takes over at bar 4 and holds until 60 replaces
    // it at bar 5.
    const char* expected[] = { "100", "100", "110", "125", "60", "60" };

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (tempoInRow (rows[i]), expected[i]) << rows[i];
}

TEST (TimelineTable, SignatureIsFourFourUntilTheFirstChange)
{
    auto timeline = makeTimeline (1, 6);
    // Bars before the first change show 4/4.
    timeline.timeSigChanges = { { 3, 3, 4 }, { 5, 6, 8 } };

    const auto rows = tableRows (timeline.tableText());
    const char* expected[] = { "4/4", "4/4", "3/4", "3/4", "6/8", "6/8" };

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (signatureInRow (rows[i]), expected[i]) << rows[i];
}

TEST (TimelineTable, CapturedBarsAndChangePointsFollowTheRows)
{
    auto timeline = makeTimeline (1, 3);
    // The changes at bars 2 and 3 show both in the rows and in the change-point list, which leaves
    // out the first change of each kind.
    timeline.tempoChanges = { { 1, 1.0, 120.0, 0.0 }, { 2, 1.0, 97.46, 0.0 } };
    timeline.timeSigChanges = { { 1, 4, 4 }, { 3, 7, 8 } };
    // Map entries are listed as given, the negative bar included.
    timeline.barSampleMap = { { -1, 0 }, { 1, 96000 } };

    const auto expected = utf8 ("小节 | BPM | 拍号\n"
                                "1 | 120 | 4/4\n"
                                "2 | 97.5 | 4/4\n"
                                "3 | 97.5 | 7/8\n"
                                "\n"
                                "录制到的小节（样本位置）\n"
                                "bar -1 @ 0\n"
                                "bar 1 @ 96000\n"
                                "\n"
                                "变化点\n"
                                "速度 bar 2 -> 97.5\n"
                                "拍号 bar 3 -> 7/8\n");

    EXPECT_EQ (bytesOf (timeline.tableText()), bytesOf (expected));
}

TEST (TimelineTable, OneChangeOfEachKindHasNoChangePointSection)
{
    auto timeline = makeTimeline (1, 3);
    timeline.tempoChanges = { { 1, 1.0, 120.0, 0.0 } };
    timeline.timeSigChanges = { { 1, 3, 4 } };

    // With a single change per kind nothing follows the start, so the section is left out.
    EXPECT_FALSE (timeline.tableText().contains (utf8 ("变化点")));
}

//==============================================================================
class TimelineSummary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed zone makes the local recording time deterministic.
        setenv ("TZ", "UTC", 1);
        // tzset makes the C library read TZ now, so the local-time conversion in summaryText sees
        // UTC.
        tzset();
    }
};

TEST_F (TimelineSummary, InvalidTimelineHasNoSummary)
{
    // An invalid timeline gives empty text rather than a partial summary.
    EXPECT_TRUE (SessionTimeline().summaryText().isEmpty());
}

TEST_F (TimelineSummary, SummaryWithoutRecordingTimeEndsWithALineFeed)
{
    auto timeline = makeTimeline (1, 200);
    // 44100.9 is shown as 44100: the rate is cut, not rounded.
    timeline.sampleRate = 44100.9;
    timeline.tempoChanges = { { 1, 1.0, 120.0, 0.0 }, { 9, 1.0, 97.46, 0.0 } };
    timeline.timeSigChanges = { { 1, 3, 4 }, { 17, 6, 8 } };

    // The start line joins the first tempo and the first signature; each later change gets its own
    // line, and with recordedAtMs at 0 no time line follows.
    const auto expected = utf8 ("录制完成\n"
                                "工程 1 至 200 小节（200 小节）\n"
                                "44100 Hz\n"
                                "起始：120 BPM  3/4\n"
                                "速度 第 9 小节 → 97.5 BPM\n"
                                "拍号 第 17 小节 → 6/8\n");

    EXPECT_EQ (bytesOf (timeline.summaryText()), bytesOf (expected));
}

TEST_F (TimelineSummary, SummaryWithOneChangeOfEachKindHasOnlyTheStartLine)
{
    auto timeline = makeTimeline (5, 12);
    // 119.996 formats as 120, with no signature change the start line shows 4/4, and the bar count
    // is 12 - 5 + 1 = 8.
    timeline.tempoChanges = { { 5, 1.0, 119.996, 0.0 } };

    const auto expected = utf8 ("录制完成\n"
                                "工程 5 至 12 小节（8 小节）\n"
                                "48000 Hz\n"
                                "起始：120 BPM  4/4\n");

    EXPECT_EQ (bytesOf (timeline.summaryText()), bytesOf (expected));
}

TEST_F (TimelineSummary, SummaryWithoutTempoChangesHasNoStartLine)
{
    const auto expected = utf8 ("录制完成\n"
                                "工程 1 至 4 小节（4 小节）\n"
                                "48000 Hz\n");

    // With no tempo change no start line is written, even though a default signature exists.
    EXPECT_EQ (bytesOf (makeTimeline (1, 4).summaryText()), bytesOf (expected));
}

TEST_F (TimelineSummary, SummaryEndsWithTheLocalRecordingTimeInMinutes)
{
    auto timeline = makeTimeline (1, 4);
    timeline.recordedAtMs = 1'772'719'651'000LL; // 5 March 2026 14:07:31 UTC

    const auto summary = timeline.summaryText();

    // The time is shown to the minute, so the seconds of the timestamp are dropped.
    EXPECT_TRUE (summary.endsWith (utf8 ("\n\xe5\xbd\x95\xe5\x88\xb6\xe6\x97\xb6\xe9\x97\xb4\xef\xbc\x9a" "5 Mar 2026 14:07"))) << summary;
}
