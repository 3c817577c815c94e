#include "engine/CuewrightAudioProcessor.h"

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
    status.settings = cueSettings;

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
}

CuewrightAudioProcessor::~CuewrightAudioProcessor()
{
    shuttingDown = true;
    stopAllWork();
    stopThread (6000);
    updateChecker.shutdown();
    waitForBackgroundJobs (6000);
    thumbnail.clear();
    thumbnailCache.clear();
}

//==============================================================================
const juce::String CuewrightAudioProcessor::getName() const { return ProductInfo::name; }

void CuewrightAudioProcessor::prepareToPlay (double sampleRate, int)
{
    shuttingDown = false;
    lifetime->setAlive (true);
    hostSampleRate = sampleRate;
}

void CuewrightAudioProcessor::releaseResources()
{
    const juce::ScopedLock sl (playbackLock);
    playbackBuffer.reset();
    hasPlaybackAudio = false;
}

void CuewrightAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();

    if (shuttingDown.load())
        return;

    auto* head = getPlayHead();

    if (head == nullptr)
        return;

    const auto position = head->getPosition();

    if (! position.hasValue())
        return;
}

double CuewrightAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool CuewrightAudioProcessor::acceptsMidi() const { return true; }
bool CuewrightAudioProcessor::producesMidi() const { return false; }
bool CuewrightAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* CuewrightAudioProcessor::createEditor()
{
    shuttingDown = false;
    lifetime->setAlive (true);
    return new CuewrightAudioProcessorEditor (*this);
}

bool CuewrightAudioProcessor::hasEditor() const { return true; }
int CuewrightAudioProcessor::getNumPrograms() { return 1; }
int CuewrightAudioProcessor::getCurrentProgram() { return 0; }
void CuewrightAudioProcessor::setCurrentProgram (int) {}
const juce::String CuewrightAudioProcessor::getProgramName (int) { return {}; }
void CuewrightAudioProcessor::changeProgramName (int, const juce::String&) {}

void CuewrightAudioProcessor::getStateInformation (juce::MemoryBlock&) {}
void CuewrightAudioProcessor::setStateInformation (const void*, int) {}

bool CuewrightAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    return output.isDisabled()
        || output == juce::AudioChannelSet::mono()
        || output == juce::AudioChannelSet::stereo();
}

void CuewrightAudioProcessor::run()
{
}

//==============================================================================
bool CuewrightAudioProcessor::launchBackgroundJob (std::function<void()> job)
{
    return ProcessorLifetime::launchCounted (lifetime, std::move (job));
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
    shuttingDown = true;
    lifetime->setAlive (false);
    ++cueAudioLoadId;
    signalThreadShouldExit();
    ++previewRequestId;
    previewRebuildActive = false;
    requestInFlight = false;
    generationPending = false;
    recordPassFinalizePosted = false;

    const juce::ScopedLock sl (recordPassLock);
    recorder.reset();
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
void CuewrightAudioProcessor::setStage (WorkflowState state, const juce::String& message)
{
    const juce::ScopedLock sl (statusLock);
    const auto changed = status.state != state || status.stateMessage != message;
    status.state = state;
    status.stateMessage = message;

    if (changed)
        DebugLog::instance().append (workflowStateName (state) + ": " + message, "state");
}

ProcessorStatus CuewrightAudioProcessor::getStatus() const
{
    const juce::ScopedLock sl (statusLock);
    return status;
}

TransportDisplay CuewrightAudioProcessor::getTransportDisplay() const
{
    const juce::ScopedLock sl (transportDisplayLock);
    return transportDisplay;
}

void CuewrightAudioProcessor::setAnnouncementLanguage (AnnouncementLanguage language)
{
    const juce::ScopedLock sl (statusLock);

    if (status.state == WorkflowState::Generating || cueSettings.announcementLanguage == language)
        return;

    cueSettings.announcementLanguage = language;
    status.settings = cueSettings;
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CuewrightAudioProcessor();
}
