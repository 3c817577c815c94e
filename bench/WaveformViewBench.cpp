// Painting the waveform view of a 20-minute cue track at the size it has in the default window
// (492 x 112, the waveform's area), with the processor's thumbnail resolution (512 samples a
// point). The view draws the thumbnail, never the samples.
//
// Steady: the ready view repainted (the thumbnail's per-pixel cache holds).
// Fresh: every paint at a new width, so the thumbnail works its points out again each time, as it
// does after a load or a resize.
// Reveal: frames of the one-second reveal, the clip growing from the left.

#include "cues/CueFiles.h"
#include "editor/WaveformView.h"
#include "harness/ThumbnailTestData.h"
#include "harness/WaveformViewTestAccess.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double rate = 48000.0;
constexpr juce::int64 twentyMinutes = (juce::int64) (20 * 60 * rate);

struct TwentyMinuteTrack
{
    juce::AudioFormatManager formats;
    juce::AudioThumbnailCache cache{ 1 };
    juce::AudioThumbnail thumbnail{ 512, formats, cache };

    TwentyMinuteTrack()
    {
        fillThumbnail (thumbnail, rate, twentyMinutes, 0.6f);
    }
};

TwentyMinuteTrack& track()
{
    static TwentyMinuteTrack shared;
    return shared;
}

void paintInto (WaveformView& view, juce::Image& image)
{
    juce::Graphics g (image);
    view.paintEntireComponent (g, true);
}

/** A ready view: the track loaded, the reveal over, with a cue file so the hint is drawn. */
void makeReady (WaveformView& view, juce::uint32& now)
{
    const auto file = cueFileForNumber (1);
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("cue");

    WaveformViewTestAccess::setClock (view, [&now]
                                      { return now; });
    view.setFilePath (file.getFullPathName());
    view.updateLoadState (false, true, true);
    now += 1000;
    view.timerCallback();
}
} // namespace

static void BM_WaveformPaintSteady (benchmark::State& state)
{
    juce::uint32 now = 0;
    WaveformView view (track().thumbnail);
    view.setThemeMode ((int) state.range (0));
    view.setBounds (0, 0, 492, 112);
    makeReady (view, now);

    juce::Image image (juce::Image::ARGB, 492, 112, true);
    paintInto (view, image);

    for (auto _ : state)
    {
        paintInto (view, image);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_WaveformPaintSteady)->Arg (0)->Arg (1)->ArgName ("tactical")->Unit (benchmark::kMicrosecond);

static void BM_WaveformPaintFresh (benchmark::State& state)
{
    juce::uint32 now = 0;
    WaveformView view (track().thumbnail);
    view.setBounds (0, 0, 492, 112);
    makeReady (view, now);

    juce::Image image (juce::Image::ARGB, 492, 112, true);
    int width = 492;

    for (auto _ : state)
    {
        width = width == 492 ? 491 : 492;
        view.setSize (width, 112);
        paintInto (view, image);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_WaveformPaintFresh)->Unit (benchmark::kMicrosecond);

static void BM_WaveformPaintRevealFrame (benchmark::State& state)
{
    juce::uint32 now = 0;
    WaveformView view (track().thumbnail);
    view.setBounds (0, 0, 492, 112);
    WaveformViewTestAccess::setClock (view, [&now]
                                      { return now; });
    view.updateLoadState (false, true, true);

    juce::Image image (juce::Image::ARGB, 492, 112, true);

    for (auto _ : state)
    {
        now += 16;

        if (! view.isFading())
            view.updateLoadState (false, true, true); // a new reveal

        view.timerCallback();
        paintInto (view, image);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_WaveformPaintRevealFrame)->Unit (benchmark::kMicrosecond);

// The copy a drag hands out, made on the message thread when the drag starts: the first drag of a
// render copies the 20-minute cue WAV (16-bit mono, 48 kHz: 115 MB); a later drag of the same
// render compares it with its copy and reuses it.
namespace
{
/** A cue track of 52 minutes at 48 kHz (300 MB), the size the drag-out figures were taken at. */
juce::File longCueFile()
{
    const auto file = cueFileForNumber (2);

    if (! file.existsAsFile())
    {
        file.getParentDirectory().createDirectory();
        juce::FileOutputStream out (file);
        juce::MemoryBlock block (1 << 20);

        for (juce::int64 written = 0; written < (juce::int64) 300 << 20; written += (juce::int64) block.getSize())
        {
            block.fillWith ((juce::uint8) (written >> 20));
            out.write (block.getData(), block.getSize());
        }
    }

    return file;
}
} // namespace

// Drag-out of a 300 MB track. Preparation: the track's hidden copy in the drag folder, made by the
// load job after every load (off the message thread). Drag: what a drag does on the message thread,
// handing out a new name of that copy (it copied the whole track at the first drag, 291 ms).
static void BM_DragCopyPreparationOffTheMessageThread (benchmark::State& state)
{
    const auto source = longCueFile();
    const auto hidden = makeDragTempFile (source, {}).getParentDirectory().getChildFile ("." + makeDragTempFile (source, {}).getFileName());

    for (auto _ : state)
    {
        state.PauseTiming();
        hidden.deleteFile();
        state.ResumeTiming();

        benchmark::DoNotOptimize (prepareDragCopies (source));
    }
}
BENCHMARK (BM_DragCopyPreparationOffTheMessageThread)->Unit (benchmark::kMillisecond)->Iterations (5);

static void BM_DragCopyEveryDragOnTheMessageThread (benchmark::State& state)
{
    const auto source = longCueFile();
    prepareDragCopies (source);

    for (auto _ : state)
        benchmark::DoNotOptimize (makeDragCopy (source, "male"));
}
BENCHMARK (BM_DragCopyEveryDragOnTheMessageThread)->Unit (benchmark::kMillisecond)->Iterations (20);
