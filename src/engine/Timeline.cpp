#include "engine/Timeline.h"

#include "support/JsonValues.h"

#include <cmath>
#include <limits>

// The timeline texts are Chinese whatever the interface language; the literals are UTF-8.

namespace
{
    juce::String utf8 (const char* text)
    {
        return juce::String::fromUTF8 (text);
    }

    constexpr juce::int64 maximumTableRows = 128;

    // A tempo change inside a bar (beat in bar beyond this) only counts from the next bar on.
    constexpr double barStartBeatTolerance = 1.01;

    using JsonValues::readDouble;
    using JsonValues::readInt32;
    using JsonValues::readInt64;

    //==============================================================================
    double tempoOfBar (const Timeline& timeline, juce::int64 bar)
    {
        if (timeline.tempoChanges.empty())
            return 120.0;

        // A bar before the first change still shows the first change's tempo: the project's
        // opening tempo is the best guess for bars the recording did not describe.
        auto bpm = timeline.tempoChanges.front().bpm;

        for (const auto& change : timeline.tempoChanges)
        {
            if (change.bar > bar)
                break;

            if (change.bar < bar || change.beatInBar <= barStartBeatTolerance)
                bpm = change.bpm;
        }

        return bpm;
    }

    juce::String timeSignatureOfBar (const Timeline& timeline, juce::int64 bar)
    {
        juce::int32 num = 4, den = 4;

        for (const auto& change : timeline.timeSigChanges)
        {
            if (change.bar > bar)
                break;

            num = change.num;
            den = change.den;
        }

        return formatTimeSignature (num, den);
    }
} // namespace

//==============================================================================
juce::var writeTimelineJson (const SessionTimeline& timeline)
{
    auto* root = new juce::DynamicObject();
    juce::var json (root);

    root->setProperty ("version", 1);
    root->setProperty ("sampleRate", timeline.sampleRate);
    root->setProperty ("totalSamples", timeline.totalSamples);
    root->setProperty ("analysisStartSample", timeline.analysisStartSample);
    root->setProperty ("analysisStartBar", static_cast<int> (timeline.analysisStartBar));
    root->setProperty ("totalBars", static_cast<int> (timeline.totalBars));
    root->setProperty ("barEventCount", static_cast<int> (timeline.barEventCount));
    root->setProperty ("recordedAtMs", timeline.recordedAtMs);

    juce::Array<juce::var> tempoChanges;

    for (const auto& change : timeline.tempoChanges)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("bar", static_cast<int> (change.bar));

        if (std::abs (change.beatInBar - 1.0) > 0.001)
            object->setProperty ("beatInBar", change.beatInBar);

        object->setProperty ("bpm", change.bpm);

        if (change.announceBpm > 0.0)
            object->setProperty ("announceBpm", change.announceBpm);

        tempoChanges.add (juce::var (object));
    }

    juce::Array<juce::var> timeSigChanges;

    for (const auto& change : timeline.timeSigChanges)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("bar", static_cast<int> (change.bar));
        object->setProperty ("num", static_cast<int> (change.num));
        object->setProperty ("den", static_cast<int> (change.den));
        timeSigChanges.add (juce::var (object));
    }

    juce::Array<juce::var> barSampleMap;
    barSampleMap.ensureStorageAllocated (static_cast<int> (timeline.barSampleMap.size()));

    for (const auto& entry : timeline.barSampleMap)
        barSampleMap.add (juce::var (juce::Array<juce::var> { juce::var (static_cast<int> (entry.bar)), juce::var (entry.sample) }));

    root->setProperty ("tempoChanges", juce::var (std::move (tempoChanges)));
    root->setProperty ("timeSigChanges", juce::var (std::move (timeSigChanges)));
    root->setProperty ("barSampleMap", juce::var (std::move (barSampleMap)));

    return json;
}

SessionTimeline readTimelineJson (const juce::var& json, bool& ok)
{
    SessionTimeline timeline;
    ok = false;

    // var::isObject() is also true for arrays; only a real object holds a timeline.
    auto* root = json.getDynamicObject();

    if (root == nullptr)
        return timeline;

    // Missing keys read as 0, on purpose also for the sample rate and the start bar: a record
    // without them is not a timeline this writer made. Nor is one whose rate is not a number
    // ("44100" as a string): every position in it is counted at that rate.
    const auto rate = root->getProperty ("sampleRate");
    timeline.sampleRate = rate.isDouble() || rate.isInt() || rate.isInt64() ? readDouble (rate) : 0.0;
    timeline.totalSamples = readInt64 (root->getProperty ("totalSamples"));
    timeline.analysisStartSample = readInt64 (root->getProperty ("analysisStartSample"));
    timeline.recordedAtMs = readInt64 (root->getProperty ("recordedAtMs"));
    timeline.analysisStartBar = readInt32 (root->getProperty ("analysisStartBar"));
    timeline.totalBars = readInt32 (root->getProperty ("totalBars"));
    timeline.barEventCount = readInt32 (root->getProperty ("barEventCount"));

    if (auto* tempoChanges = root->getProperty ("tempoChanges").getArray())
    {
        for (const auto& element : *tempoChanges)
        {
            auto* object = element.getDynamicObject();

            if (object == nullptr)
                continue;

            TempoChange change;
            change.bar = readInt32 (object->getProperty ("bar"));
            change.beatInBar = readDouble (object->getProperty ("beatInBar"));

            if (change.beatInBar <= 0.0)
                change.beatInBar = 1.0;

            change.bpm = readDouble (object->getProperty ("bpm"));
            change.announceBpm = readDouble (object->getProperty ("announceBpm"));
            timeline.tempoChanges.push_back (change);
        }
    }

    if (auto* timeSigChanges = root->getProperty ("timeSigChanges").getArray())
    {
        for (const auto& element : *timeSigChanges)
        {
            auto* object = element.getDynamicObject();

            if (object == nullptr)
                continue;

            TimeSigChange change;
            change.bar = readInt32 (object->getProperty ("bar"));
            change.num = readInt32 (object->getProperty ("num"));
            change.den = readInt32 (object->getProperty ("den"));
            timeline.timeSigChanges.push_back (change);
        }
    }

    if (auto* barSampleMap = root->getProperty ("barSampleMap").getArray())
    {
        timeline.barSampleMap.reserve (static_cast<size_t> (barSampleMap->size()));

        for (const auto& element : *barSampleMap)
        {
            auto* pair = element.getArray();

            if (pair == nullptr || pair->size() < 2)
                continue;

            BarSample entry;
            entry.bar = readInt32 (pair->getReference (0));
            entry.sample = readInt64 (pair->getReference (1));
            timeline.barSampleMap.push_back (entry);
        }
    }

    ok = timeline.isValid();
    return timeline;
}

//==============================================================================
juce::String formatBpm (double bpm)
{
    const auto rounded = std::round (bpm);

    // Whole numbers only where an int64 can hold them; beyond that the one-decimal form is exact
    // enough for a number that is no real tempo anyway.
    if (std::abs (bpm - rounded) < 0.01 && std::abs (rounded) < 9.0e18)
        return juce::String (static_cast<juce::int64> (rounded));

    return juce::String (bpm, 1);
}

juce::String formatTimeSignature (juce::int32 num, juce::int32 den)
{
    return juce::String (num) + "/" + juce::String (den);
}

//==============================================================================
juce::String Timeline::tableText() const
{
    if (! isValid())
        return utf8 ("（尚无录制数据）");

    // A stream grows its storage in steps; appending line by line to a juce::String copies the
    // whole text each time, which takes the square of its length for a bar map of a long project.
    juce::MemoryOutputStream text;
    text << utf8 ("小节 | BPM | 拍号") << "\n";

    // 64-bit bar arithmetic: a stored start bar near the int32 limit must not overflow.
    const juce::int64 firstBar = analysisStartBar;
    const juce::int64 lastBar = totalBars;
    const auto lastRow = std::min (firstBar + maximumTableRows - 1, lastBar);

    for (auto bar = firstBar; bar <= lastRow; ++bar)
        text << bar << " | " << formatBpm (tempoOfBar (*this, bar)) << " | " << timeSignatureOfBar (*this, bar) << "\n";

    if (lastRow < lastBar)
        text << utf8 ("… 共 ") << (lastBar - firstBar + 1) << utf8 (" 小节，仅列前 ") << maximumTableRows << utf8 ("条") << "\n";

    if (! barSampleMap.empty())
    {
        text << "\n" << utf8 ("录制到的小节（样本位置）") << "\n";

        for (const auto& entry : barSampleMap)
            text << "bar " << (int) entry.bar << " @ " << entry.sample << "\n";
    }

    if (tempoChanges.size() > 1 || timeSigChanges.size() > 1)
    {
        text << "\n" << utf8 ("变化点") << "\n";

        for (size_t i = 1; i < tempoChanges.size(); ++i)
            text << utf8 ("速度 bar ") << (int) tempoChanges[i].bar << " -> " << formatBpm (tempoChanges[i].bpm) << "\n";

        for (size_t i = 1; i < timeSigChanges.size(); ++i)
            text << utf8 ("拍号 bar ") << (int) timeSigChanges[i].bar << " -> "
                 << formatTimeSignature (timeSigChanges[i].num, timeSigChanges[i].den) << "\n";
    }

    return text.toUTF8();
}

juce::String SessionTimeline::summaryText() const
{
    if (! isValid())
        return {};

    const juce::int64 firstBar = analysisStartBar;
    const juce::int64 lastBar = totalBars;

    // A stream, not a juce::String: see tableText.
    juce::MemoryOutputStream text;
    text << utf8 ("录制完成") << "\n";
    text << utf8 ("工程 ") << firstBar << utf8 (" 至 ") << lastBar << utf8 (" 小节（") << (lastBar - firstBar + 1) << utf8 (" 小节）") << "\n";
    text << JsonValues::readInt64 (juce::var (sampleRate)) << " Hz\n"; // truncated, safe for any value

    if (! tempoChanges.empty())
    {
        const auto startSignature = timeSigChanges.empty()
                                        ? formatTimeSignature (4, 4)
                                        : formatTimeSignature (timeSigChanges.front().num, timeSigChanges.front().den);

        text << utf8 ("起始：") << formatBpm (tempoChanges.front().bpm) << " BPM  " << startSignature << "\n";
    }

    for (size_t i = 1; i < tempoChanges.size(); ++i)
        text << utf8 ("速度 第 ") << (int) tempoChanges[i].bar << utf8 (" 小节 → ") << formatBpm (tempoChanges[i].bpm) << " BPM\n";

    for (size_t i = 1; i < timeSigChanges.size(); ++i)
        text << utf8 ("拍号 第 ") << (int) timeSigChanges[i].bar << utf8 (" 小节 → ")
             << formatTimeSignature (timeSigChanges[i].num, timeSigChanges[i].den) << "\n";

    if (recordedAtMs > 0)
        text << utf8 ("录制时间：") << juce::Time (recordedAtMs).toString (true, true, false, true);

    return text.toUTF8();
}
