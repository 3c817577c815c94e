// A long session as a musician has one: a host plays the project in a loop for half an hour (by
// default; CUEWRIGHT_LONGRUN_MINUTES sets it) with the window open on the display, its timer
// running, and the cue track generated again every minute. The memory the program holds must stay
// flat (the resident size is reported next to it) and every generation must end with the window
// back to its ready state.

#include "cues/SpeechPackFile.h"
#include "engine/CuewrightAudioProcessor.h"
#include "harness/EditorTestAccess.h"
#include "harness/HeadlessEditor.h"
#include "harness/MessagePump.h"
#include "harness/SimulatedHost.h"
#include "harness/TemporaryUserFolders.h"
#include "harness/WindowStates.h"
#include "support/UiLanguage.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Access = EditorTestAccess;

const juce::File defaultPack{ CUEWRIGHT_DEFAULT_SPEECH_PACK };

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr juce::int32 projectBars = 32; // 4/4 at 120 BPM: the loop is 64 s long

/** The resident set size of this process in kilobytes (0 when /proc cannot be read). */
long residentKilobytes()
{
    std::ifstream status ("/proc/self/status");
    std::string line;

    while (std::getline (status, line))
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::stol (line.substr (6));

    return 0;
}

/** The heap memory the program holds (allocated and not freed), in kilobytes: unlike the resident
    size it does not count what the allocator keeps after a free. */
long heapInUseKilobytes()
{
    const auto info = mallinfo2();
    return (long) ((info.uordblks + info.hblkhd) / 1024);
}

double minutesFromEnvironment()
{
    if (const auto* value = std::getenv ("CUEWRIGHT_LONGRUN_MINUTES"); value != nullptr && *value != 0)
        return juce::jmax (1.0, juce::String (value).getDoubleValue());

    return 30.0;
}

/** Plays the project in a loop on an audio thread of its own, one block at a time at the pace a
    sound card asks for them, until stopped. */
class LoopingHost
{
public:
    explicit LoopingHost (CuewrightAudioProcessor& p)
        : host (p, sampleRate, blockSize), transport (SimulatedTransport::steady (sampleRate, 120.0)), loopLength (transport.sampleOfBar (projectBars + 1))
    {
    }

    ~LoopingHost() { stop(); }

    void start()
    {
        driver = std::thread ([this]
                              { run(); });
    }

    void stop()
    {
        stopRequested = true;

        if (driver.joinable())
            driver.join();
    }

    juce::int64 blocksPlayed() const noexcept { return played.load(); }

    /** The loudest sample of the output since the last call (audio thread writes, test reads). */
    float takePeak() noexcept { return peak.exchange (0.0f); }

private:
    void run()
    {
        // Chunks of a tenth of a second, each played as fast as the processor runs and then waited
        // out, so over minutes the host asks for audio at the rate a 48 kHz device does.
        constexpr juce::int64 blocksPerChunk = (juce::int64) (sampleRate / 10.0 / blockSize) + 1;
        const auto chunkMs = 1000.0 * (double) (blocksPerChunk * blockSize) / sampleRate;
        const auto startMs = juce::Time::getMillisecondCounterHiRes();
        juce::int64 chunk = 0;

        while (! stopRequested)
        {
            const auto first = played.load();
            host.play (
                blocksPerChunk,
                [this, first] (juce::int64 block) -> std::optional<juce::AudioPlayHead::PositionInfo>
                {
                    const auto sample = ((first + block) * blockSize) % loopLength;
                    // Bar count left out: the simulated transport counts from 0, which the
                    // processor would read as a count-in.
                    return transport.positionAt (sample, true, HostFields::all & ~HostFields::barCount);
                },
                [this] (juce::int64, const juce::AudioBuffer<float>& output)
                {
                    const auto blockPeak = output.getMagnitude (0, 0, output.getNumSamples());

                    if (blockPeak > peak.load())
                        peak.store (blockPeak);

                    ++played;
                });

            ++chunk;
            const auto due = startMs + (double) chunk * chunkMs;
            const auto wait = due - juce::Time::getMillisecondCounterHiRes();

            if (wait > 0)
                juce::Thread::sleep ((int) wait);
        }
    }

    SimulatedHost host;
    SimulatedTransport transport;
    juce::int64 loopLength;
    std::thread driver;
    std::atomic<bool> stopRequested{ false };
    std::atomic<juce::int64> played{ 0 };
    std::atomic<float> peak{ 0.0f };
};

struct LongRunOnDesktop : ::testing::Test
{
    TemporaryUserFolders folders;

    static void SetUpTestSuite() { overrideSpeechPackFile (defaultPack); }
    void SetUp() override { setUiLanguage (UiLanguage::english); }
};

TEST_F (LongRunOnDesktop, PlaybackWithTheWindowOpenAndAGenerationEveryMinuteKeepsMemoryFlatAndNeverSticks)
{
    const auto minutes = minutesFromEnvironment();

    HeadlessEditor window (sampleRate, blockSize);
    auto& editor = window.editor();
    auto& processor = window.processor();
    editor.addToDesktop (0);
    editor.setVisible (true);
    ASSERT_TRUE (putWindowInState (processor, editor, ShownState::recorded, projectBars));

    LoopingHost host (processor);
    host.start();

    std::vector<long> rssPerMinute, heapPerMinute;
    int generations = 0;
    double longestGenerationMs = 0.0;

    // One generation as the user asks for it: a click on the button, then the window must come back
    // to Ready with the new track loaded and no overlay left up.
    const auto generate = [&]() -> bool
    {
        const auto finishedBefore = processor.getGenerationRunsFinished();
        const auto startMs = juce::Time::getMillisecondCounterHiRes();

        // A person clicks the button once the window offers it (the refresh enables it).
        auto& button = Access::generateButton (editor);

        if (! MessagePump::runUntil ([&]
                                     { return processor.canStartAction() && button.isEnabled(); },
                                     60000))
        {
            ADD_FAILURE() << "the window never offered a new generation";
            return false;
        }

        button.triggerClick();

        const auto done = MessagePump::runUntil (
            [&]
            {
                const auto status = processor.getStatus();
                return processor.getGenerationRunsFinished() > finishedBefore && status.state == WorkflowState::Ready
                       && ! status.cueAudioLoading && ! editor.isOverlayShowing();
            },
            120000);

        const auto status = processor.getStatus();
        EXPECT_TRUE (done) << "generation " << generations + 1 << " stuck in " << workflowStateName (status.state) << ": "
                           << status.stateMessage << (editor.isOverlayShowing() ? " (overlay showing)" : "") << ", run "
                           << processor.getGenerationRunId() << ", runs finished " << processor.getGenerationRunsFinished();
        longestGenerationMs = juce::jmax (longestGenerationMs, juce::Time::getMillisecondCounterHiRes() - startMs);
        ++generations;
        return done;
    };

    ASSERT_TRUE (generate());
    const auto startMs = juce::Time::getMillisecondCounterHiRes();
    const auto endMs = startMs + minutes * 60000.0;
    rssPerMinute.push_back (residentKilobytes());
    heapPerMinute.push_back (heapInUseKilobytes());
    host.takePeak();

    auto nextGenerationMs = startMs + 60000.0;
    auto lastBlocks = host.blocksPlayed();

    while (juce::Time::getMillisecondCounterHiRes() < endMs)
    {
        MessagePump::runFor (200);

        if (juce::Time::getMillisecondCounterHiRes() < nextGenerationMs)
            continue;

        nextGenerationMs += 60000.0;

        // The minute that passed: the host kept playing and heard the cue track.
        const auto blocks = host.blocksPlayed();
        EXPECT_GT (blocks - lastBlocks, (juce::int64) (30.0 * sampleRate / blockSize)) << "the audio thread fell behind";
        EXPECT_GT (host.takePeak(), 0.01f) << "a minute of playback without a cue heard";
        lastBlocks = blocks;

        if (! generate())
            break;

        rssPerMinute.push_back (residentKilobytes());
        heapPerMinute.push_back (heapInUseKilobytes());
    }

    host.stop();
    rssPerMinute.push_back (residentKilobytes());
    heapPerMinute.push_back (heapInUseKilobytes());

    // The first minute warms up (the playback buffer, the thumbnail, the allocator's caches): the
    // figures after it are the start that the end is compared with.
    const auto startIndex = rssPerMinute.size() > 2 ? (size_t) 1 : (size_t) 0;
    const auto rssStart = rssPerMinute[startIndex], rssEnd = rssPerMinute.back();
    const auto heapStart = heapPerMinute[startIndex], heapEnd = heapPerMinute.back();

    const auto inMegabytes = [] (const std::vector<long>& kilobytes)
    {
        juce::String text;

        for (auto kb : kilobytes)
            text << juce::String (kb / 1024.0, 1) << " ";

        return text;
    };

    std::cout << "long run: " << minutes << " min, " << generations << " generations (longest "
              << juce::roundToInt (longestGenerationMs) << " ms), " << host.blocksPlayed() << " blocks played" << std::endl
              << "RSS (MB) after the first generation: " << rssPerMinute.front() / 1024.0 << ", after the first minute: " << rssStart / 1024.0
              << ", at the end: " << rssEnd / 1024.0 << std::endl
              << "RSS (MB) per minute: " << inMegabytes (rssPerMinute) << std::endl
              << "heap in use (MB) per minute: " << inMegabytes (heapPerMinute) << std::endl;
    RecordProperty ("rss_start_kb", (int) rssStart);
    RecordProperty ("rss_end_kb", (int) rssEnd);
    RecordProperty ("heap_start_kb", (int) heapStart);
    RecordProperty ("heap_end_kb", (int) heapEnd);

    // Flat: what a minute's generation leaves behind must not pile up in the memory the program
    // holds. The resident size is reported, not checked: glibc keeps some freed track-sized
    // blocks (its mmap threshold grows after the first one is freed), so it steps up by one track
    // now and then although nothing is held; with MALLOC_MMAP_THRESHOLD_ fixed it stays flat.
    EXPECT_LT (heapEnd - heapStart, 8 * 1024) << "heap in use grew from " << heapStart << " kB to " << heapEnd << " kB";

    // The window is still usable after the run.
    EXPECT_TRUE (processor.canStartAction());
    EXPECT_FALSE (editor.isOverlayShowing());
}
} // namespace
