#pragma once

#include "engine/BarCounter.h"
#include "engine/CueSettings.h"
#include "engine/HostKind.h"
#include "engine/ProcessorLifetime.h"
#include "engine/ProcessorStatus.h"
#include "engine/SessionTimelineStore.h"
#include "engine/TimelineRecorder.h"
#include "engine/TransportDisplay.h"
#include "support/UpdateChecker.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>
#include <functional>
#include <memory>

/** The plug-in processor: the session timeline, the record pass, the cue settings, the generation
    thread "CuewrightGeneration", the one-shot background jobs, the rendered cue track and its
    thumbnail, and the published status the editor polls.

    Threads: the host's audio thread (processBlock), the message thread (editor, posted results),
    the generation thread (run) and counted background jobs. Results of other threads reach the
    message thread only through postIfAlive.

    Lock order: recordPassLock before transportDisplayLock and statusLock; statusLock may be held
    while the debug log's lock is taken; cuePreviewLock and playbackLock are never held together with
    another processor lock.
*/
class CuewrightAudioProcessor : public juce::AudioProcessor,
                                public juce::Thread
{
public:
    CuewrightAudioProcessor();
    ~CuewrightAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** The generation thread's body. */
    void run() override;

    //==============================================================================
    // Jobs, posting and shutdown

    /** Counts and starts a one-shot job on a thread of its own. The job must not touch the processor
        directly: it works on copies and hands its result to postIfAlive. Returns false (and the job
        does not run, and is not counted) when no thread could be started. Any thread. */
    bool launchBackgroundJob (std::function<void()> job);

    /** Runs the function on the message thread, unless the processor is shut down or gone by then.
        Any thread. */
    void postIfAlive (std::function<void()> function);

    /** Waits until no counted job is running, at most `timeoutMs` milliseconds (0 or less: checks
        once). Returns true when none is left. */
    bool waitForBackgroundJobs (int timeoutMs);

    /** Puts the processor into its shut-down state: no playback, no record feed, no posted results,
        the generation thread asked to exit. Only prepareToPlay and createEditor revive it. */
    void stopAllWork();

    /** What the closing editor runs: log, stopAllWork, close menus, stop update checks and wait up
        to 3000 ms for jobs. Message thread. */
    void prepareForShutdown();

    bool isAlive() const noexcept;
    bool isShuttingDown() const noexcept { return shuttingDown.load(); }
    bool isCubaseHost() const noexcept { return hostKind == HostKind::cubase; }

    /** Not suspended, at least one output channel, and a main output bus (when present) with
        channels in its current layout. */
    bool isOutputActive() const;

    HostKind getHostKind() const noexcept { return hostKind; }
    double getHostSampleRate() const noexcept { return hostSampleRate.load(); }
    juce::AudioThumbnail& getThumbnail() noexcept { return thumbnail; }
    juce::int32 getGenerationRunId() const noexcept { return generationRunId.load(); }
    juce::int32 getGenerationRunsFinished() const noexcept { return generationRunsFinished.load(); }
    int getRunningJobCount() const noexcept { return lifetime->runningJobs(); }

    /** The state jobs share with the processor; a job holds a copy and posts through it. */
    std::shared_ptr<ProcessorLifetime> getLifetime() const noexcept { return lifetime; }

    //==============================================================================
    // Workflow state and settings

    /** Sets the state and its message; logs "<state>: <message>" under "state" when either changed.
        Any thread. */
    void setStage (WorkflowState state, const juce::String& message);

    /** A copy of the published status. Any thread. */
    ProcessorStatus getStatus() const;

    /** A copy of the transport figures. Any thread. */
    TransportDisplay getTransportDisplay() const;

    void setAnnouncementLanguage (AnnouncementLanguage language);

    /** The stored session timeline (never null). Any thread except the audio thread. */
    SessionTimelineStore::Snapshot getSessionTimeline() const { return sessionTimeline.get(); }

private:
    //==============================================================================
    std::atomic<double> hostSampleRate { 44100.0 };          // written by prepareToPlay
    HostKind hostKind = HostKind::generic;                    // set once at construction
    TimelineRecorder recorder;                                // under recordPassLock
    SessionTimelineStore sessionTimeline;                     // replaced on the message thread
    CueSettings cueSettings;                                  // under statusLock
    bool announcementLanguageOverride = false;                // message thread

    juce::CriticalSection cuePreviewLock;

    std::atomic<bool> previewMuted { false };
    std::atomic<bool> generationRequested { false };
    std::atomic<bool> generationPending { false };
    std::atomic<bool> recordPassFinalizePosted { false };
    std::atomic<juce::int32> generationRunId { 0 };
    std::atomic<juce::int32> generationRunsFinished { 0 };
    std::atomic<juce::int32> previewRequestId { 0 };
    std::atomic<bool> previewRebuildActive { false };
    std::atomic<bool> requestInFlight { false };
    std::atomic<juce::int32> cueAudioLoadId { 0 };
    std::shared_ptr<ProcessorLifetime> lifetime { std::make_shared<ProcessorLifetime>() };
    std::atomic<bool> shuttingDown { false };                 // read by the audio thread

    mutable juce::CriticalSection statusLock;
    ProcessorStatus status;                                   // under statusLock
    mutable juce::CriticalSection transportDisplayLock;
    TransportDisplay transportDisplay;                        // under transportDisplayLock
    juce::CriticalSection recordPassLock;

    juce::AudioFormatManager formatManager;
    juce::AudioThumbnailCache thumbnailCache { 5 };
    juce::AudioThumbnail thumbnail { 512, formatManager, thumbnailCache };

    juce::CriticalSection playbackLock;
    std::unique_ptr<juce::AudioBuffer<float>> playbackBuffer; // under playbackLock
    bool hasPlaybackAudio = false;                            // under playbackLock

    BarCounter transportBarCounter;                           // audio thread
    juce::int32 cueSlotId = 0;                                // under statusLock
    bool wasPlaying = false;                                  // under recordPassLock
    bool recordPassActiveLogged = false;                      // under recordPassLock
    UpdateChecker updateChecker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CuewrightAudioProcessor)
};
