// A duplicated instance (a host that duplicates a track, pastes a plug-in's settings, or opens two
// projects made from one template) restores the state of another live instance, naming the same
// cue slot. Each instance keeps a slot of its own: the copy takes a fresh slot with a copy of the
// track, so rendering or clearing it never touches the track the first instance plays, in this
// process or in another one. Runs the real planner, speech pack and renderer.

#include "engine/CuewrightAudioProcessor.h"

#include "cues/CueFiles.h"
#include "cues/SpeechPackFile.h"
#include "support/UiLanguage.h"

#include "harness/ChildTestProcess.h"
#include "harness/MessagePump.h"
#include "harness/PlaybackProject.h"
#include "harness/ProcessorSettling.h"
#include "harness/SimulatedHost.h"
#include "harness/SpeechPackForSuite.h"
#include "harness/SteadyTimeline.h"
#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

namespace
{
    const juce::File defaultPack { CUEWRIGHT_DEFAULT_SPEECH_PACK };

    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    juce::MemoryBlock savedState (CuewrightAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    void restore (CuewrightAudioProcessor& processor, const juce::MemoryBlock& state)
    {
        processor.setStateInformation (state.getData(), (int) state.getSize());
    }

    bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        if (a.getNumSamples() != b.getNumSamples())
            return false;

        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (0, i) != b.getSample (0, i))
                return false;

        return true;
    }

    float peakOf (const juce::AudioBuffer<float>& buffer) { return buffer.getMagnitude (0, 0, buffer.getNumSamples()); }

    /** How a track stands against the bytes it had: "same", "rewritten" or "gone". */
    juce::String trackState (const juce::File& file, const juce::MemoryBlock& original)
    {
        if (! file.existsAsFile())
            return "gone";

        return bytesOf (file) == original ? "same" : "rewritten";
    }

    struct CueSlots : ::testing::Test
    {
        TemporaryUserFolders folders;

        static void SetUpTestSuite() { useSpeechPackForSuite (defaultPack); }

        void SetUp() override
        {
            ASSERT_TRUE (defaultPack.existsAsFile()) << defaultPack.getFullPathName();
            overrideSpeechPackFile (defaultPack);
            setUiLanguage (UiLanguage::english);
        }

        static std::unique_ptr<CuewrightAudioProcessor> makeProcessor()
        {
            auto p = std::make_unique<CuewrightAudioProcessor>();
            p->prepareToPlay (rate, blockSize);
            return p;
        }

        /** A processor that generated a four-bar project: its saved state names slot 1. */
        static std::unique_ptr<CuewrightAudioProcessor> makeRenderedProject()
        {
            auto p = makeProcessor();
            SessionTimeline timeline;
            static_cast<Timeline&> (timeline) = steadyTimeline (4);
            p->storeSessionTimeline (timeline);
            p->requestGeneration();
            EXPECT_TRUE (settleProcessor (*p));
            EXPECT_EQ (p->getStatus().state, WorkflowState::Ready);
            EXPECT_EQ (p->getCueSlotId(), 1);
            return p;
        }

        /** The copy renders in the other reading mode, then the user removes it. Afterwards the
            track of slot 1 is expected as it was, and the first instance still plays it. */
        static void renderAndClearTheCopy (CuewrightAudioProcessor& copy, const juce::MemoryBlock& originalTrack,
                                           const std::function<void()>& firstStillPlaysItsTrack)
        {
            const auto slotOne = cueFileForNumber (1);

            ASSERT_EQ (copy.getStatus().state, WorkflowState::Ready);
            EXPECT_NE (copy.getCueSlotId(), 1) << "the copy took over the slot of a live instance";
            EXPECT_TRUE (bytesOf (juce::File (copy.getOutputWavPath())) == originalTrack) << "the copy plays a track of its own, the same";

            // A changed reading mode drops the copy's track; generating renders the new one.
            copy.setBarReadingMode (BarReadingMode::tactical);
            ASSERT_TRUE (settleProcessor (copy));

            if (copy.getStatus().state != WorkflowState::Ready)
            {
                copy.requestGeneration();
                ASSERT_TRUE (settleProcessor (copy));
            }

            ASSERT_EQ (copy.getStatus().state, WorkflowState::Ready);
            EXPECT_EQ (trackState (slotOne, originalTrack), "same") << "after the copy rendered";
            EXPECT_NE (copy.getOutputWavPath(), slotOne.getFullPathName());
            firstStillPlaysItsTrack();

            copy.clearSession();
            ASSERT_TRUE (settleProcessor (copy));
            EXPECT_EQ (trackState (slotOne, originalTrack), "same") << "after the copy was cleared";
            firstStillPlaysItsTrack();
        }
    };
} // namespace

TEST_F (CueSlots, ADuplicatedInstanceRendersAndClearsATrackOfItsOwn)
{
    auto first = makeRenderedProject();
    const auto state = savedState (*first);
    const auto originalTrack = bytesOf (cueFileForNumber (1));
    const auto firstPlays = playFromProjectStart (*first, rate, 400);
    ASSERT_GT (peakOf (firstPlays), 0.01f);

    // The host duplicates the track: the new instance gets the first one's state.
    auto copy = makeProcessor();
    restore (*copy, state);
    ASSERT_TRUE (settleProcessor (*copy));
    EXPECT_TRUE (sameSamples (playFromProjectStart (*copy, rate, 400), firstPlays)) << "the copy plays what the first one played";

    renderAndClearTheCopy (*copy, originalTrack, [&]
    {
        const auto status = first->getStatus();
        EXPECT_EQ (status.state, WorkflowState::Ready);
        EXPECT_EQ (status.outputWavPath, cueFileForNumber (1).getFullPathName());
        EXPECT_TRUE (sameSamples (playFromProjectStart (*first, rate, 400), firstPlays)) << "the first instance's playback";
    });

    // The copy's fresh slot is what it saves; the first instance's state still names slot 1.
    const auto savedAgain = savedState (*first);
    EXPECT_TRUE (savedAgain == state);
}

TEST_F (CueSlots, AProjectOpenedAgainKeepsItsOwnSlot)
{
    // One instance at a time: restoring its own state, or the state once the first instance is
    // gone, keeps slot 1 and its track (no copy).
    auto first = makeRenderedProject();
    const auto state = savedState (*first);

    restore (*first, state);
    ASSERT_TRUE (settleProcessor (*first));
    EXPECT_EQ (first->getCueSlotId(), 1);
    EXPECT_EQ (first->getStatus().state, WorkflowState::Ready);

    first.reset();
    auto reopened = makeProcessor();
    restore (*reopened, state);
    ASSERT_TRUE (settleProcessor (*reopened));
    EXPECT_EQ (reopened->getCueSlotId(), 1);
    EXPECT_EQ (reopened->getOutputWavPath(), cueFileForNumber (1).getFullPathName());
    EXPECT_EQ (reopened->getStatus().state, WorkflowState::Ready);
    EXPECT_FALSE (cueFolderForNumber (2).exists());
}

TEST_F (CueSlots, ACopyNoSavedStateNamesGoesWithItsInstanceAndASavedOneStays)
{
    // A host that makes an instance from a project's state for a moment, or a duplicate removed
    // before the project is saved: no project can ever open its copy of the track.
    auto first = makeRenderedProject();
    const auto state = savedState (*first);

    for (const auto saved : { false, true })
    {
        SCOPED_TRACE (saved ? "its state saved" : "never saved");
        auto copy = makeProcessor();
        restore (*copy, state);
        ASSERT_TRUE (settleProcessor (*copy));
        const juce::File copyTrack (copy->getOutputWavPath());
        ASSERT_TRUE (copyTrack.existsAsFile());
        ASSERT_NE (copyTrack, cueFileForNumber (1));

        if (saved)
            savedState (*copy);

        copy.reset();
        EXPECT_EQ (copyTrack.existsAsFile(), saved);
        EXPECT_EQ (copyTrack.getParentDirectory().exists(), saved);
    }

    EXPECT_TRUE (cueFileForNumber (1).existsAsFile());
}

//==============================================================================
// Another host on the machine: a process of its own that restored the same state and holds its slot.

TEST (ChildProcessOnly, RestoresAStateAndHoldsItsSlot)
{
    if (! ChildTestProcess::wasStartedByAParentTest())
        GTEST_SKIP() << "run by CueSlots.ASlotAnotherProcessHoldsIsLeftToItUntilThatProcessEnds";

    // The argument: the parent's user folders, then its state file and the file to report in.
    const auto parts = juce::StringArray::fromTokens (ChildTestProcess::argument(), "\n", {});
    ASSERT_EQ (parts.size(), 3);
    TemporaryUserFolders::redirectProcessTo (juce::File (parts[0]));

    juce::MemoryBlock state;
    ASSERT_TRUE (juce::File (parts[1]).loadFileAsData (state));

    CuewrightAudioProcessor processor;
    processor.prepareToPlay (rate, blockSize);
    restore (processor, state);
    ASSERT_TRUE (settleProcessor (processor));
    ASSERT_TRUE (processor.getStatus().hasCueAudio);

    ASSERT_TRUE (juce::File (parts[2]).replaceWithText (processor.getOutputWavPath()));
    juce::WaitableEvent().wait (120000); // until the parent kills it
}

TEST_F (CueSlots, ASlotAnotherProcessHoldsIsLeftToItUntilThatProcessEnds)
{
    auto first = makeRenderedProject();
    const auto state = savedState (*first);
    const auto originalTrack = bytesOf (cueFileForNumber (1));
    const auto firstPlays = playFromProjectStart (*first, rate, 400);
    first.reset();

    const auto stateFile = folders.root().getChildFile ("state.json");
    const auto reportFile = folders.root().getChildFile ("child-plays.txt");
    ASSERT_TRUE (stateFile.replaceWithData (state.getData(), state.getSize()));

    // The other host opens the project first.
    ChildTestProcess other ("ChildProcessOnly.RestoresAStateAndHoldsItsSlot",
                     folders.root().getFullPathName() + "\n" + stateFile.getFullPathName() + "\n" + reportFile.getFullPathName());
    ASSERT_TRUE (MessagePump::runUntil ([&] { return reportFile.getSize() > 0 || ! other.process.isRunning(); }, 60000));
    ASSERT_TRUE (other.process.isRunning()) << other.output();
    ASSERT_EQ (reportFile.loadFileAsString(), cueFileForNumber (1).getFullPathName());

    // This host opens a project made from the same template.
    auto copy = makeProcessor();
    restore (*copy, state);
    ASSERT_TRUE (settleProcessor (*copy));
    EXPECT_TRUE (sameSamples (playFromProjectStart (*copy, rate, 400), firstPlays));

    renderAndClearTheCopy (*copy, originalTrack, [] {});
    EXPECT_TRUE (other.process.isRunning());

    // The other host goes away without a word (a crash): its lock goes with it, and the project
    // opened now takes slot 1 with its track.
    other.process.kill();
    ASSERT_TRUE (MessagePump::runUntil ([&] { return ! other.process.isRunning(); }, 20000));
    other.process.waitForProcessToFinish (10000);

    auto reopened = makeProcessor();
    restore (*reopened, state);
    ASSERT_TRUE (settleProcessor (*reopened));
    EXPECT_EQ (reopened->getCueSlotId(), 1);
    EXPECT_EQ (reopened->getStatus().state, WorkflowState::Ready);
    EXPECT_TRUE (sameSamples (playFromProjectStart (*reopened, rate, 400), firstPlays));
}
