// MIDI import on arbitrary bytes: whatever the file holds, the import ends with either a valid
// timeline whose bars run in order and that a restored plug-in state would take as it is, or an
// error text, never both, and never crashes or hangs.
//
//   build-fuzz/fuzz/MidiImportFuzzer -dict=fuzz/MidiImportFuzzer.dict -max_total_time=120 <corpus>

#include "FuzzerEnvironment.h"

#include "engine/MidiImport.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    ensureFuzzerEnvironment();

    // The import reads from a path, so every input goes through one file in this process's own
    // temporary folder.
    static const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("input.mid");

    if (! file.replaceWithData (data, size))
        return 0;

    const auto result = importMidiTimeline (file.getFullPathName(), 44100.0);

    if (result.timeline.has_value() == result.error.isNotEmpty())
        std::abort();

    if (! result.timeline)
        return 0;

    const auto& timeline = *result.timeline;

    if (! timeline.isValid() || timeline.barSampleMap.empty() || timeline.totalBars != timeline.barSampleMap.back().bar
        || timeline.totalSamples <= timeline.barSampleMap.back().sample)
        std::abort();

    for (size_t i = 1; i < timeline.barSampleMap.size(); ++i)
        if (timeline.barSampleMap[i].bar != timeline.barSampleMap[i - 1].bar + 1
            || timeline.barSampleMap[i].sample < timeline.barSampleMap[i - 1].sample)
            std::abort();

    // What the user accepts, the project must restore.
    if (TimelineRule::judge (timeline) != TimelineRule::Verdict::kept)
        std::abort();

    return 0;
}
