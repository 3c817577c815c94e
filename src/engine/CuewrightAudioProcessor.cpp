#include "engine/CuewrightAudioProcessor.h"

#include "cues/SpeechPackRegistry.h"
#include "editor/CuewrightAudioProcessorEditor.h"
#include "support/DebugLog.h"
#include "support/EngineTexts.h"
#include "support/ProductInfo.h"
#include "support/UiLanguage.h"


//==============================================================================
CuewrightAudioProcessor::CuewrightAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      juce::Thread ("CuewrightGeneration")
{
    publishSettingsLocked();

    formatManager.registerBasicFormats();

    hostKind = detectHostKind();
    recorder.engineKind = hostKind;

    DebugLog::instance().append (juce::String (ProductInfo::name) + " " + ProductInfo::version
                                     + " buildId=" + ProductInfo::buildId
                                     + " host=" + hostKindLabel (hostKind)
                                     + " recordEngine=" + recordEngineName (hostKind),
                                 "app");

    recorder.reset();
    setStage (WorkflowState::Idle, textExportMidiHint());

    if (! announcementLanguageOverride)
        setAnnouncementLanguage (isEnglishUi() ? AnnouncementLanguage::english : AnnouncementLanguage::chinese);

    startRecordPassService();
}

CuewrightAudioProcessor::~CuewrightAudioProcessor()
{
    recordPassService.stopTimer();
    audioStopped = true;
    cueTrackSettled.signal(); // an offline render waiting for the track stops waiting
    shuttingDown = true;
    stopAllWork();

    {
        const juce::ScopedLock sl (recordPassLock);
        recorder.reset();
    }

    recordPassRecording = false;
    recordPassFinalizePosted = false;
    stopThread (6000);
    updateChecker.shutdown();

    // Jobs that reported their work done are only a few instructions from ending: join their
    // threads, so that none runs on once a host unloads the module after this.
    if (waitForBackgroundJobs (6000))
        jobThreads.joinAll (1000);

    thumbnail.clear();
    thumbnailCache.clear();

    // A copy of another instance's track that no saved state names goes with this instance.
    std::shared_ptr<CueSlotClaim> claim;
    juce::int32 unsavedCopy = 0;

    {
        const juce::ScopedLock sl (statusLock);
        claim = std::exchange (cueSlotClaim, nullptr);
        unsavedCopy = std::exchange (unsavedCopySlot, 0);
    }

    discardUnsavedCopy (claim, unsavedCopy);
}

//==============================================================================
const juce::String CuewrightAudioProcessor::getName() const { return ProductInfo::name; }

void CuewrightAudioProcessor::prepareToPlay (double sampleRate, int)
{
    shuttingDown = false;
    lifetime->setAlive (true);

    // Hosts release and prepare again around an offline render (Ardour around every export): a
    // track held through that plays from the render's first block. At another engine rate, or
    // when the published track is no longer the file the buffer holds, it is loaded again.
    if (playbackHeldThroughRelease.exchange (false) && ! isPlaybackBufferCurrentFor (sampleRate))
        dropPlaybackBuffer();

    // A decision the user took at the old rate (an import read at it) does not hold at the new one.
    if (hostSampleRate.exchange (sampleRate) != sampleRate)
        ++sessionGeneration;

    // The audio thread is not running while the host prepares.
    positionCarry.reset();
    audioStopped = false;

    followEngineSampleRate();
    reloadPublishedCueAudio();
}

void CuewrightAudioProcessor::releaseResources()
{
    audioStopped = true;
    cueTrackSettled.signal();

    // The decoded track is kept for the next prepareToPlay, which decides whether it still fits:
    // loading it again takes seconds, and a render started meanwhile would begin in silence.
    playbackHeldThroughRelease = true;
}

double CuewrightAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool CuewrightAudioProcessor::acceptsMidi() const { return true; }
bool CuewrightAudioProcessor::producesMidi() const { return false; }
bool CuewrightAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* CuewrightAudioProcessor::createEditor()
{
    shuttingDown = false;
    lifetime->setAlive (true);

    // Closing the previous window shut the update checker down; this window checks again.
    updateChecker.reopen();

    // The window lists the voice packs; reading the pack takes longer than a frame, so it starts
    // now on a job of its own and the window asks only once it has finished.
    if (! SpeechPackRegistry::isLoadFinished())
        launchBackgroundJob ([] { SpeechPackRegistry::warm(); });

    reloadPublishedCueAudio();
    return new CuewrightAudioProcessorEditor (*this);
}

bool CuewrightAudioProcessor::hasEditor() const { return true; }
int CuewrightAudioProcessor::getNumPrograms() { return 1; }
int CuewrightAudioProcessor::getCurrentProgram() { return 0; }
void CuewrightAudioProcessor::setCurrentProgram (int) {}
const juce::String CuewrightAudioProcessor::getProgramName (int) { return {}; }
void CuewrightAudioProcessor::changeProgramName (int, const juce::String&) {}


bool CuewrightAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    return output.isDisabled()
        || output == juce::AudioChannelSet::mono()
        || output == juce::AudioChannelSet::stereo();
}

//==============================================================================
bool CuewrightAudioProcessor::launchBackgroundJob (std::function<void()> job)
{
    return ProcessorLifetime::launchCounted (lifetime, std::move (job),
                                             [this] (std::function<void()> body) { return jobThreads.launch (std::move (body)); });
}

void CuewrightAudioProcessor::postIfAlive (std::function<void()> function)
{
    if (shuttingDown.load())
        return;

    ProcessorLifetime::postIfAlive (lifetime, std::move (function));
}

bool CuewrightAudioProcessor::waitForBackgroundJobs (int timeoutMs)
{
    return lifetime->waitForJobs (timeoutMs);
}

void CuewrightAudioProcessor::stopAllWork()
{
    // Only the background work stops. Users close plug-in windows while the song plays: the audio
    // callback goes on playing the loaded track and feeding the record pass, whose end is still
    // made into the session timeline (see updateRecordPass).
    shuttingDown = true;
    lifetime->setAlive (false);
    lifetime->startNewWindow();
    ++requestIds->cueAudioLoad;
    signalThreadShouldExit();
    ++requestIds->preview;
    previewRebuildActive = false;
    requestInFlight = false;
    generationPending = false;
}

void CuewrightAudioProcessor::reloadPublishedCueAudio()
{
    // A track can be published without being in the playback buffer: prepareToPlay dropped the one
    // held through a release (the engine rate or the file changed), or its load was dropped
    // because the window closed before the load's turn. Reviving the processor loads it again.
    if (hasPlaybackAudio.load())
        return;

    const auto published = getStatus();
    const auto path = published.outputWavPath;

    if (path.isEmpty())
        return;

    if (! juce::File (path).existsAsFile())
    {
        // A restored track whose copy into the session's fresh slot was stopped: copied now.
        if (isRestoredCopyPending (path))
            postIfAlive ([this, path, epoch = sessionEpoch.load()] { continueRestoredTrack (path, epoch); });

        return;
    }

    postIfAlive ([this, path]
    {
        if (hasPlaybackAudio.load() || getOutputWavPath() != path)
            return;

        loadRenderedCueAudio();

        // A restored track whose load was dropped still waits in Recorded to be announced ready.
        const auto hasTimeline = getSessionTimeline()->isValid();

        {
            const juce::ScopedLock sl (statusLock);

            if (hasTimeline && status.state == WorkflowState::Recorded)
                status.state = WorkflowState::Ready;
        }

        followEngineSampleRate();
    });
}

void CuewrightAudioProcessor::prepareForShutdown()
{
    DebugLog::instance().append ("prepareForShutdown", "app");
    stopAllWork();
    juce::PopupMenu::dismissAllActiveMenus();
    updateChecker.shutdown();
    waitForBackgroundJobs (3000);
}

bool CuewrightAudioProcessor::isAlive() const noexcept
{
    return lifetime != nullptr && lifetime->isAlive();
}

bool CuewrightAudioProcessor::isOutputActive() const
{
    if (isSuspended() || getTotalNumOutputChannels() <= 0)
        return false;

    if (auto* bus = getBus (false, 0))
        return bus->getCurrentLayout().size() > 0;

    return true;
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CuewrightAudioProcessor();
}
