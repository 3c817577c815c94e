// The timeline JSON on arbitrary text, as a restored plug-in state carries it: the bounded parse,
// the reader and the check that a timeline fits its bars, as a restore runs them. A timeline that
// passes is then used as the session uses it: described, planned and written back. Whatever the
// text holds, nothing may crash, hang or take time out of step with its size, and a timeline that
// passes must still pass once written and read back.
//
//   build-fuzz/fuzz/TimelineJsonFuzzer -dict=fuzz/TimelineJsonFuzzer.dict -max_len=1048576 -max_total_time=600 <corpus>

#include "FuzzerEnvironment.h"

#include "cues/CuePlanner.h"
#include "engine/Timeline.h"
#include "engine/TimelineRule.h"
#include "support/BoundedJson.h"

#include <cstdint>
#include <cstdlib>

namespace
{
    // Planning walks every bar: keep it to timelines that let the fuzzer try many inputs.
    constexpr juce::int32 largestPlannedTimeline = 5000;

    bool restorable (const SessionTimeline& timeline)
    {
        return TimelineRule::judge (timeline) == TimelineRule::Verdict::kept;
    }
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    ensureFuzzerEnvironment();

    juce::var json;

    if (BoundedJson::parse (data, size, json, BoundedJson::Limits {}).failed())
        return 0;

    bool ok = false;
    auto timeline = readTimelineJson (json, ok);

    if (ok != timeline.isValid())
        std::abort();

    if (! ok || ! restorable (timeline))
        return 0;

    timeline.prepareQueries();
    (void) timeline.summaryText();
    (void) timeline.tableText();

    if (timeline.totalBars <= largestPlannedTimeline)
        for (const auto language : { AnnouncementLanguage::english, AnnouncementLanguage::chinese })
        {
            BarAnnouncementOptions bars;
            bars.useCustomEndBar = true;
            bars.customEndBar = timeline.totalBars;
            const auto cues = buildCueList (timeline, BarReadingMode::tactical, bars, PreviewCueOptions {}, language);
            (void) buildCueTextPreview (cues, timeline);
        }

    bool again = false;
    const auto written = juce::JSON::toString (writeTimelineJson (timeline), true);
    juce::var reparsed;

    if (BoundedJson::parse (written, reparsed, BoundedJson::Limits { 64 * 1024 * 1024 }).failed())
        std::abort();

    const auto reread = readTimelineJson (reparsed, again);

    if (! again || ! restorable (reread) || reread.totalSamples != timeline.totalSamples
        || reread.barSampleMap.size() != timeline.barSampleMap.size() || reread.tempoChanges.size() != timeline.tempoChanges.size())
        std::abort();

    return 0;
}
