// The audio callback: the record-pass feed, the transport figures, and the rendered cue track
// played at the host's position. In real time nothing here allocates, logs or waits for other
// work; an offline render waits for a track that is still loading.

#include "engine/CuewrightAudioProcessor.h"

#include "engine/HostPosition.h"
#include "engine/PlaybackMapping.h"
#include "support/DebugLog.h"

namespace
{
    juce::String formatHostBpm (double bpm)
    {
        // The tempo is the host's: converting a value beyond the integer range (or NaN) would be
        // undefined, so such a value is only ever written out.
        if (! (std::abs (bpm) < 1.0e15))
            return juce::String (bpm, 1);

        const auto whole = (juce::int64) bpm;
        return std::abs (bpm - (double) whole) < 0.01 ? juce::String (whole) : juce::String (bpm, 1);
    }
} // namespace

void CuewrightAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();

    // A closed window does not stop this: only releasing or destroying the processor does.
    if (audioStopped.load())
        return;

    // An offline render (an export) started while the track is still loading waits for it: every
    // block is rendered once, and one rendered before the track arrived would stay silent in the
    // file. Playback in real time never waits.
    if (isNonRealtime() && cueTrackAwaited.load())
        waitForCueTrackOffline();

    auto* head = getPlayHead();

    if (head == nullptr)
        return;

    const auto given = positionCarry.positionFor (head->getPosition(), buffer.getNumSamples(), hostSampleRate.load());

    if (! given.has_value())
        return;

    const auto position = withBarCountFromOne (*given, wrapperType == wrapperType_LV2);

    // Pick up a newly stored timeline without waiting; the copy held here is never the last one.
    sessionTimeline.tryAcquire (audioTimeline);

    feedRecordPass (position);

    if (isOutputActive())
        playRenderedCues (buffer, position);
}

void CuewrightAudioProcessor::waitForCueTrackOffline()
{
    // The track arrives through the message thread: a host that renders on it cannot wait for it.
    if (juce::MessageManager::existsAndIsCurrentThread())
        return;

    // Each track is waited for once: one that never arrives costs one wait, not one a block.
    const auto awaited = cueTrackAwaitCount.load();

    if (awaited == offlineWaitGivenUpFor)
        return;

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + offlineTrackWaitMs;

    while (cueTrackAwaited.load() && cueTrackAwaitCount.load() == awaited && ! audioStopped.load())
    {
        const auto left = deadline - juce::Time::getMillisecondCounterHiRes();

        if (left <= 0.0)
        {
            // An offline render may allocate: nobody listens to it as it is made.
            offlineWaitGivenUpFor = awaited;
            DebugLog::instance().append ("Offline render: the cue track was not loaded within " + juce::String (offlineTrackWaitMs / 1000)
                                             + " s; rendering without it",
                                         "playback");
            return;
        }

        cueTrackSettled.wait ((int) juce::jmin (left, 100.0) + 1);
    }
}

const Timeline* CuewrightAudioProcessor::audioThreadTimeline() const noexcept
{
    return audioTimeline != nullptr && audioTimeline->isValid() ? audioTimeline.get() : nullptr;
}

juce::int64 CuewrightAudioProcessor::playbackSourceSample (const juce::AudioPlayHead::PositionInfo& position) const noexcept
{
    if (const auto rate = hostSampleRate.load(); hasHostSamplePosition (position, rate))
        return hostSamplePosition (position, rate);

    if (const auto* timeline = audioThreadTimeline())
        if (const auto bars = position.getBarCount(); bars.hasValue() && *bars >= 1)
            return timeline->sampleForBarBeat ((juce::int32) *bars, 1.0);

    return -1;
}

juce::int64 CuewrightAudioProcessor::mapHostSampleToTimeline (juce::int64 hostSample) const noexcept
{
    const auto* timeline = audioThreadTimeline();

    if (timeline == nullptr)
        return hostSample;

    switch (hostKind)
    {
        case HostKind::logic:    return timelineSampleLogic (hostSample, *timeline);
        case HostKind::cubase:
        case HostKind::protools:
        case HostKind::generic:  return timelineSampleCubase (hostSample, *timeline);
    }

    return hostSample;
}

void CuewrightAudioProcessor::playRenderedCues (juce::AudioBuffer<float>& buffer, const juce::AudioPlayHead::PositionInfo& position)
{
    if (! position.getIsPlaying() || ! hasPlaybackAudio.load())
        return;

    if (previewMuted.load() || recordPassRecording.load())
        return;

    const auto hostSample = playbackSourceSample (position);

    if (hostSample < 0)
        return;

    const auto* timeline = audioThreadTimeline();

    // A track rendered for another engine rate would sound in the wrong places; generation refuses
    // such a rate with the same tolerance.
    if (timeline != nullptr && std::abs (hostSampleRate.load() - timeline->sampleRate) > 1.0)
        return;

    const auto timelineSample = mapHostSampleToTimeline (hostSample);

    if (timelineSample < 0 || (timeline != nullptr && timelineSample >= timeline->totalSamples))
        return;

    if (! isCuePlaybackAllowed (hostKind, position, hostSample, timeline, hostSampleRate.load()))
        return;

    const juce::ScopedLock sl (playbackLock);

    if (playbackBuffer == nullptr || playbackBuffer->getNumChannels() < 1)
        return;

    const auto length = (juce::int64) playbackBuffer->getNumSamples();
    const auto numSamples = buffer.getNumSamples();

    // The part of the block that lies inside the track: a block may straddle its end.
    const auto first = juce::jlimit<juce::int64> (0, numSamples, -timelineSample);
    const auto last = juce::jlimit<juce::int64> (0, numSamples, length - timelineSample);

    if (last <= first)
        return;

    const auto* source = playbackBuffer->getReadPointer (0, (int) (timelineSample + first));

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        buffer.addFrom (channel, (int) first, source, (int) (last - first));
}

//==============================================================================
void CuewrightAudioProcessor::updateTransportDisplay (const juce::AudioPlayHead::PositionInfo& position)
{
    const auto rate = hostSampleRate.load();
    const auto sampleKnown = hasHostSamplePosition (position, rate);
    const auto hostSample = hostSamplePosition (position, rate);

    const auto* timeline = audioThreadTimeline();
    const auto playing = position.getIsPlaying();
    const auto recording = recorder.recording;

    std::optional<juce::int32> bar;
    bool past = false;

    if (playing && timeline != nullptr && ! recording)
    {
        const auto bars = position.getBarCount();

        if ((sampleKnown && mapHostSampleToTimeline (hostSample) >= timeline->totalSamples)
            || (bars.hasValue() && hostBarOneBased (*bars) > timeline->totalBars))
            past = true;
        else
            bar = resolveHostBar (hostKind, position, timeline, hostSample, sampleKnown, transportBarCounter);
    }

    const juce::ScopedLock sl (transportDisplayLock);
    auto& f = transportFigures;
    f.received = true;
    f.isPlaying = playing;

    if (const auto bpm = position.getBpm())
    {
        f.bpm = *bpm;
        f.hasBpm = true;
    }
    else
    {
        f.hasBpm = false;
    }

    if (const auto signature = position.getTimeSignature())
    {
        f.hasTimeSignature = true;
        f.numerator = signature->numerator;
        f.denominator = signature->denominator;
    }
    else
    {
        f.hasTimeSignature = false;
    }

    f.atProjectStart = ! playing && hostKind == HostKind::cubase && timeline == nullptr && ! recording
                    && isAtProjectStart (position, hostSample, sampleKnown);

    f.displayBarValid = false;
    f.pastTimelineEnd = past;
    f.displayBar = 0;
    f.hostBar = 0;
    f.customStartApplied = false;

    if (! playing)
    {
        f.hasPpqPosition = false;
        transportBarCounter.reset();
        return;
    }

    if (const auto ppq = position.getPpqPosition())
    {
        f.hasPpqPosition = true;
        f.ppqPosition = *ppq;
    }
    else
    {
        f.hasPpqPosition = false;
    }

    if (! bar.has_value())
        return;

    f.hostBar = *bar;
    const auto options = audioBarOptions.load();

    if (options.useCustomStartBar)
    {
        f.customStartApplied = true;
        const auto relative = *bar - options.customStartBar + 1;

        if (relative >= 1)
        {
            f.displayBar = relative;
            f.displayBarValid = true;
        }
    }
    else
    {
        f.displayBar = *bar;
        f.displayBarValid = true;
    }
}

TransportDisplay CuewrightAudioProcessor::getTransportDisplay() const
{
    TransportFigures f;

    {
        const juce::ScopedLock sl (transportDisplayLock);
        f = transportFigures;
    }

    // The texts are made here, on the reader's thread, so the audio thread never builds strings.
    TransportDisplay display;
    display.isPlaying = f.isPlaying;
    display.displayBar = f.displayBar;
    display.hostBar = f.hostBar;
    display.customStartApplied = f.customStartApplied;
    display.bpm = f.bpm;
    display.hasBpm = f.hasBpm;
    display.ppqPosition = f.ppqPosition;
    display.hasPpqPosition = f.hasPpqPosition;
    display.pastTimelineEnd = f.pastTimelineEnd;
    display.atProjectStart = f.atProjectStart;
    display.displayBarValid = f.displayBarValid;

    if (f.received)
    {
        display.bpmText = f.hasBpm ? formatHostBpm (f.bpm) : juce::String ("--");
        display.timeSigText = f.hasTimeSignature ? juce::String (f.numerator) + "/" + juce::String (f.denominator)
                                                 : juce::String ("--/--");
    }

    return display;
}
