#pragma once

#include "cues/CuePlanner.h"
#include "engine/BarCounter.h"
#include "engine/CueSettings.h"
#include "engine/DiagnosticsSnapshot.h"
#include "engine/HostKind.h"
#include "engine/HostPositionCarry.h"
#include "engine/MidiImport.h"
#include "engine/ProcessorLifetime.h"
#include "engine/ProcessorStatus.h"
#include "engine/SessionTimelineStore.h"
#include "engine/TimelineRecorder.h"
#include "engine/SettingsPanelInfo.h"
#include "engine/TransportDisplay.h"
#include "support/FeedbackReport.h"
#include "support/JobThreads.h"
#include "support/UpdateChecker.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class CueSlotClaim;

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

    /** Puts the processor's background work into its shut-down state: no posted results (those a
        window asked for are never delivered to a later window), the generation thread asked to
        exit, no new runs or jobs' results. The audio callback goes on playing the loaded track
        and feeding the record pass until the processor is released or destroyed. Only
        prepareToPlay and createEditor revive the background work. */
    void stopAllWork();

    /** What the closing editor runs: log, stopAllWork, close menus, stop update checks and wait up
        to 3000 ms for jobs. Playback and the record pass go on. Message thread. */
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
    /** The release-feed checker (the views read and set the skipped version through it). */
    UpdateChecker& getUpdateChecker() noexcept { return updateChecker; }

    int getRunningJobCount() const noexcept { return lifetime->runningJobs(); }
    int getStartedJobCount() const noexcept { return lifetime->startedJobs(); }

    /** The state jobs share with the processor; a job holds a copy and posts through it. */
    std::shared_ptr<ProcessorLifetime> getLifetime() const noexcept { return lifetime; }

    //==============================================================================
    // Workflow state, published status and settings

    /** Sets the state and its message; logs "<state>: <message>" under "state" when either changed.
        Any thread. */
    void setStage (WorkflowState state, const juce::String& message);

    /** Makes the state message again in the current interface language. Message thread. */
    void relocalizeStateMessage();

    /** A copy of the published status. Any thread. */
    ProcessorStatus getStatus() const;

    /** A copy of the transport figures. Any thread. */
    TransportDisplay getTransportDisplay() const;

    /** Full path of the rendered cue WAV; empty when none. Any thread. */
    juce::String getOutputWavPath() const;

    /** The state is Generating. Any thread. */
    bool isGenerating() const;

    /** False while generating or while a feedback report is being sent. Message thread. */
    bool canStartAction() const;

    // The settings setters: refused while generating; an unchanged value does nothing.
    // Message thread.
    void setBarReadingMode (BarReadingMode mode);
    void setBarAnnouncementOptions (BarAnnouncementOptions options);
    void setPreviewCueOptions (PreviewCueOptions options);
    void setSpeechVoicePack (SpeechVoicePack pack);
    void setAnnouncementLanguage (AnnouncementLanguage language);

    /** Clamps the bar range to the bars the window can show: with a stored timeline both custom
        bars to 1..its last bar (the end at least the start when both are on), without one to
        1..9999 (a switched-on end bar to 1). */
    BarAnnouncementOptions normaliseBarAnnouncementOptions (BarAnnouncementOptions options) const;

    /** The user's explicit choice; choosing the interface's language clears the override. */
    void chooseAnnouncementLanguage (AnnouncementLanguage language);

    /** The announcement language follows the interface language unless the user chose one. */
    void followUiLanguage();

    bool isAnnouncementLanguageOverridden() const noexcept { return announcementLanguageOverride; }

    /** The editor's "Mute Preview" switch; playback reads it on the audio thread. */
    void setPreviewMuted (bool shouldBeMuted);

    /** Starts a release-feed check; the callback runs on the message thread while the processor
        lives. Message thread. */
    void requestUpdateCheck (std::function<void (UpdateCheckResult)> callback);

    /** Writes a feedback report on a background job and opens the user's mail client with it; the
        callback gets the result on the message thread. Message thread. */
    void submitFeedbackReport (const juce::String& description, std::function<void (FeedbackSubmitResult)> callback);

    /** What a feedback report describes, copied under the locks. Any thread. */
    DiagnosticsSnapshot collectDiagnostics() const;

    /** What the settings page shows. Message thread. */
    SettingsPanelInfo getSettingsPanelInfo() const;

    //==============================================================================
    // Session

    /** The stored session timeline (never null). Any thread except the audio thread. */
    SessionTimelineStore::Snapshot getSessionTimeline() const { return sessionTimeline.get(); }

    /** Makes the timeline the session timeline and publishes its figures. Message thread. */
    void storeSessionTimeline (SessionTimeline timeline);

    /** Republishes the stored timeline's figures. Message thread. */
    void publishTimelineStatus();

    /** Drops the rendered cue track, keeping the timeline and the session's files. Message thread. */
    void clearRenderedCues();

    /** Forgets the timeline and everything derived from it. Message thread. */
    void resetSession();

    /** The user's "clear": resetSession, then deletes the session's cue files. Message thread. */
    void clearSession();

    /** Advanced whenever the session a question to the user was about is overtaken: its timeline
        replaced or forgotten (a restore, a clear, an import, a record pass) or the engine's sample
        rate changed. A decision taken against one value must not be acted on under another.
        Any thread. */
    juce::uint32 getSessionGeneration() const noexcept { return sessionGeneration.load(); }

    //==============================================================================
    // MIDI import

    /** Imports a MIDI file on a background job; the callback gets the result exactly once: at once
        when refused (while generating), else later on the message thread. Message thread. */
    void importMidiFile (const juce::String& path, std::function<void (MidiImportResult)> callback);

    /** Stores an accepted imported timeline, logs the import and requests generation. Returns an
        empty text. Message thread; takes time in step with the timeline only to take it over (the
        import's table is logged from a background job). */
    juce::String applyMidiImportResult (Timeline timeline, const juce::String& path);

    //==============================================================================
    // Generation and cue audio

    /** Starts a generation of the stored timeline, or marks one pending while the thread runs.
        Message thread. */
    void requestGeneration();

    /** Runs the generation asked for while the thread was busy, if any. Message thread. */
    void runPendingGeneration();

    /** Drops the rendered track after a cue-settings change (its numbered folder is deleted; the
        slot stays). Message thread. */
    void invalidateRenderedCues();

    /** The file the next generation renders into; chooses the session's cue slot the first time. */
    juce::File prepareOutputWavFile();

    /** The session's cue slot, chosen as prepareOutputWavFile does. */
    juce::int32 ensureCueSlotId();

    /** Loads the published cue WAV into the thumbnail and the playback buffer on a background
        job. `waveform`, the saved thumbnail of that very file (what the render collected), is
        shown at once and the job only fills the playback buffer; without it the job makes the
        waveform from the samples it reads. Message thread. */
    void loadRenderedCueAudio (const juce::MemoryBlock& waveform = {});

    /** Makes the published cue WAV ready to be dragged out (its hidden copy in the drag folder) on
        a background job. One job at a time: asked while one runs, that job goes on with the track
        asked last. Done after every load; a drag that finds no copy asks again. Message thread. */
    void prepareCueTrackForDragging();

    /** Run on the load job before it reads the track (tests hold the playback buffer's load there).
        Message thread; taken up by loads started afterwards. */
    void setCueAudioLoadHook (std::function<void()> hook);

    /** Rebuilds the cue text preview on a background job. Any thread. */
    void requestCuePreviewRebuild();

    /** Rebuilds the cue text preview at once. Message thread. */
    void rebuildCuePreviewNow();

    /** Shows the cue WAV in the file browser when it exists. Message thread. */
    void revealOutputWav() const;

    juce::int32 getCueSlotId() const;

    /** How long an offline render (an export) waits in processBlock for a track that is still
        being loaded (or copied) before it renders without it. Playback in real time never waits. */
    static constexpr int offlineTrackWaitMs = 30000;

    //==============================================================================
    // Record pass

    /** Per-block feed of the record pass (audio thread); returns at once on the message thread. */
    void feedRecordPass (const juce::AudioPlayHead::PositionInfo& position);

    /** Drops a running or ended pass before a MIDI import. Message thread. */
    void abortRecordPassForImport();

    //==============================================================================
    // Playback

    /** Where the stored timeline's track is read for a host sample (the engine's mapping). */
    juce::int64 mapHostSampleToTimeline (juce::int64 hostSample) const noexcept;

    /** The host sample playback would use for this position; -1 when there is none. */
    juce::int64 playbackSourceSample (const juce::AudioPlayHead::PositionInfo& position) const noexcept;

private:
    enum class GenerationOutcome
    {
        succeeded,
        failed,
        abandoned
    };

    /** Request numbers that jobs compare against: shared, so a job may hold them safely. */
    struct RequestIds
    {
        std::atomic<juce::int32> cueAudioLoad { 0 };
        std::atomic<juce::int32> preview { 0 };
    };

    template <typename Value>
    bool storeSetting (Value CueSettings::*field, Value value);
    void regenerateAfterSettingChange();
    static BarAnnouncementOptions normaliseBarOptionsFor (BarAnnouncementOptions options, const Timeline& timeline);
    CueSettings cueSettingsCopy() const;

    /** The slot of one generation run, given back (and with it its folder, when nothing else is in
        it) when the run chose it and ends without a track. Generation thread. */
    struct RunFolder
    {
        ~RunFolder();

        CuewrightAudioProcessor& owner;
        juce::uint32 epoch = 0;
        juce::int32 slot = 0;
        bool choseSlot = false, keep = false;
        std::shared_ptr<CueSlotClaim> claim; // the slot stays claimed while the run writes into it
    };

    GenerationOutcome generateCues();
    GenerationOutcome reportFailedRun (juce::uint32 epochAtStart, const juce::String& message, const juce::String& logLine);
    void discardAbandonedTrack (const juce::File& output, bool rendered, juce::uint32 epochAtStart);
    void returnFromAbandonedGeneration();
    void applyLoadedCueAudio (const juce::String& path, juce::int32 loadId, juce::int64 hash,
                              const juce::MemoryBlock& thumbnailData, std::shared_ptr<juce::AudioBuffer<float>> loaded);
    /** Shows the saved thumbnail `waveform` of the track at `path` (clearing the thumbnail first);
        true when it is complete. Message thread. */
    bool showCueWaveform (const juce::String& path, juce::int64 hash, const juce::MemoryBlock& waveform);
    void applyCuePreview (juce::int32 requestId, std::vector<CueTextPreviewRow> rows);

    /** Claims the session's cue slot before anything is written into it: the slot it has when this
        instance holds it (or can claim it now), else a fresh one, unless its numbered folder is
        one no instance can hold (a link elsewhere), which stays as it is (writes into it are
        refused). Under statusLock. */
    void claimCueSlotLocked();

    /** The claim of the session's slot when this instance holds it; null otherwise. Under statusLock. */
    std::shared_ptr<CueSlotClaim> heldCueSlotClaimLocked() const;

    /** Sets the published "track loading" flag and the audio thread's copy of it. Under statusLock. */
    void setCueAudioLoadingLocked (bool loading);

    /** The restored track at `path` is loaded (or, while a copy of it is still to be made, made
        first), unless the session has moved on since `epoch`. Message thread. */
    void continueRestoredTrack (const juce::String& path, juce::uint32 epoch);

    /** Copies the track the session was restored with into its fresh slot on a job, then carries
        on with continueRestoredTrack. Message thread. */
    void copyRestoredTrack (juce::uint32 epoch);

    /** Whether `path`, the published track, is still to be copied from the slot of the instance
        the session was restored from. Any thread. */
    bool isRestoredCopyPending (const juce::String& path) const;

    /** Removes the files of `slot`, a slot a restore filled with a copy of another instance's track
        that no saved state has named since (no project can open it), while `claim` still holds it.
        Message thread or the destructor. */
    static void discardUnsavedCopy (const std::shared_ptr<CueSlotClaim>& claim, juce::int32 slot);

    /** Audio thread, in an offline render only: waits (at most offlineTrackWaitMs for each track)
        until the published track is in the playback buffer or its load has ended. */
    void waitForCueTrackOffline();
    void followEngineSampleRate();

    /** "Sample rate differs…": advising a new record pass where one can run, else a new import. */
    juce::String sampleRateMismatchMessage() const;
    void swapPlaybackBuffer (std::unique_ptr<juce::AudioBuffer<float>> next, const juce::String& sourcePath = {},
                             juce::int64 sourceHash = 0);
    void dropPlaybackBuffer();
    bool isPlaybackBufferCurrentFor (double sampleRate) const;
    void publishSettingsLocked();

    // Audio thread
    const Timeline* audioThreadTimeline() const noexcept;
    void playRenderedCues (juce::AudioBuffer<float>& buffer, const juce::AudioPlayHead::PositionInfo& position);
    void updateTransportDisplay (const juce::AudioPlayHead::PositionInfo& position);

    // Message thread side of the record pass
    void startRecordPassService();
    void updateRecordPass();
    void finalizeRecordPass();
    void leaveDroppedRecordPass();
    void reloadPublishedCueAudio();

    /** Looks for a running or ended record pass on the message thread. */
    struct RecordPassService final : juce::Timer
    {
        explicit RecordPassService (CuewrightAudioProcessor& p) : owner (p) {}
        void timerCallback() override;
        CuewrightAudioProcessor& owner;
    };

    /** The transport as the audio thread writes it: numbers only, the texts are made by readers. */
    struct TransportFigures
    {
        bool received = false, isPlaying = false, hasBpm = false, hasTimeSignature = false;
        bool hasPpqPosition = false, pastTimelineEnd = false, atProjectStart = false;
        bool displayBarValid = false, customStartApplied = false;
        juce::int32 displayBar = 0, hostBar = 0, numerator = 4, denominator = 4;
        double bpm = 120.0, ppqPosition = 0.0;
    };

    /** The custom start bar as the audio thread reads it, without the status lock. */
    struct AudioBarOptions
    {
        bool useCustomStartBar = false;
        juce::int32 customStartBar = 1;
    };

    //==============================================================================
    std::atomic<double> hostSampleRate { 44100.0 };          // written by prepareToPlay
    HostKind hostKind = HostKind::generic;                    // set once at construction
    TimelineRecorder recorder;                                // under recordPassLock
    SessionTimelineStore sessionTimeline;                     // replaced on the message thread
    CueSettings cueSettings;                                  // under statusLock
    bool announcementLanguageOverride = false;                // message thread

    mutable juce::CriticalSection cuePreviewLock;
    std::vector<CueTextPreviewRow> cuePreviewRows;            // under cuePreviewLock
    juce::int32 previewRevision = 0;                          // under cuePreviewLock

    std::atomic<bool> previewMuted { false };
    std::atomic<bool> generationRequested { false };
    std::atomic<bool> generationPending { false };
    std::atomic<bool> recordPassFinalizePosted { false };
    std::atomic<juce::int32> generationRunId { 0 };
    std::atomic<juce::int32> generationRunsFinished { 0 };
    std::atomic<bool> previewRebuildActive { false };
    std::atomic<juce::int32> previewJobRequestId { 0 };       // the request of the rebuild holding previewRebuildActive
    std::atomic<bool> requestInFlight { false };
    std::shared_ptr<RequestIds> requestIds { std::make_shared<RequestIds>() };
    std::atomic<bool> generationRunWorking { false };         // from the request that starts a run until its result
    std::atomic<juce::uint32> sessionEpoch { 0 };            // bumped whenever the session timeline is replaced
    std::atomic<juce::uint32> generationEpoch { 0 };         // the session a requested run belongs to
    std::atomic<juce::uint32> sessionGeneration { 0 };       // see getSessionGeneration
    std::shared_ptr<ProcessorLifetime> lifetime { std::make_shared<ProcessorLifetime>() };
    JobThreads jobThreads;                                    // any thread; joined by the destructor
    std::atomic<bool> shuttingDown { false };                 // background work stopped (window closed)
    std::atomic<bool> audioStopped { false };                 // released or being destroyed; read by the audio thread

    mutable juce::CriticalSection statusLock;
    ProcessorStatus status;                                   // under statusLock
    mutable juce::CriticalSection transportDisplayLock;
    TransportFigures transportFigures;                        // under transportDisplayLock
    juce::CriticalSection recordPassLock;

    juce::AudioFormatManager formatManager;
    juce::AudioThumbnailCache thumbnailCache { 5 };
    juce::AudioThumbnail thumbnail { 512, formatManager, thumbnailCache };
    std::shared_ptr<const std::function<void()>> cueAudioLoadHook; // message thread
    /** The drag-out preparation: the track asked last and whether its job runs. Under its lock:
        set on the message thread, taken and cleared by the job. */
    struct DragPreparation
    {
        std::mutex lock;
        juce::String wanted;
        bool running = false;
    };

    std::shared_ptr<DragPreparation> dragPreparation = std::make_shared<DragPreparation>();

    juce::CriticalSection playbackLock;
    std::unique_ptr<juce::AudioBuffer<float>> playbackBuffer; // under playbackLock
    std::atomic<bool> hasPlaybackAudio { false };             // written under playbackLock
    juce::String playbackSourcePath;                          // under playbackLock: the file the buffer was read from
    juce::int64 playbackSourceHash = 0;                       // under playbackLock: that file's hash (name and time)
    std::atomic<bool> playbackHeldThroughRelease { false };   // set by releaseResources, taken by prepareToPlay

    BarCounter transportBarCounter;                           // audio thread, under recordPassLock
    juce::int32 cueSlotId = 0;                                // under statusLock
    std::shared_ptr<CueSlotClaim> cueSlotClaim;               // under statusLock: cueSlotId's claim, when held
    /** A restore that found its slot in use by another instance: the track to copy into the fresh
        slot it took, and that slot's file. Under statusLock. */
    juce::File restoredCopySource;
    juce::String restoredCopyTarget;
    juce::int32 unsavedCopySlot = 0;                          // under statusLock: that fresh slot, until a state names it
    std::atomic<bool> cueTrackAwaited { false };              // status.cueAudioLoading, for the audio thread
    std::atomic<juce::uint32> cueTrackAwaitCount { 0 };      // bumped each time a track is awaited
    juce::uint32 offlineWaitGivenUpFor = 0;                   // audio thread: the await it stopped waiting for
    juce::WaitableEvent cueTrackSettled;                      // signalled when the awaited track is in or its load ended
    bool wasPlaying = false;                                  // under recordPassLock
    bool recordPassActiveLogged = false;                      // message thread
    UpdateChecker updateChecker;

    SessionTimelineStore::Snapshot audioTimeline;             // audio thread's copy of the session timeline
    HostPositionCarry positionCarry;                          // audio thread (reset by prepareToPlay)
    std::atomic<AudioBarOptions> audioBarOptions { AudioBarOptions() };
    std::atomic<bool> recordPassRecording { false };          // set by the audio thread's feed
    RecordPassService recordPassService { *this };            // message thread

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CuewrightAudioProcessor)
};
