// The record pass: the audio thread feeds the host's positions to the recorder; the message
// thread notices a running or ended pass, logs it, sets the workflow state and turns an ended pass
// into the session timeline. The audio thread only sets flags for the message thread to find, so
// it never logs, allocates for the log or waits for the finalisation.

#include "engine/CuewrightAudioProcessor.h"

#include "engine/TimelineRule.h"
#include "support/DebugLog.h"
#include "support/EngineTexts.h"
#include "support/JuceCompat.h"

namespace
{
    constexpr int recordPassServiceIntervalMs = 30;
} // namespace

void CuewrightAudioProcessor::feedRecordPass (const juce::AudioPlayHead::PositionInfo& position)
{
    if (audioStopped.load() || cw::compat::isThisTheMessageThread())
        return;

    const juce::ScopedLock sl (recordPassLock);

    const auto armed = hostAllowsRecordPass (hostKind) && audioThreadTimeline() == nullptr && ! requestInFlight.load();
    updateTransportDisplay (position);

    if (armed)
        recorder.feedPosition (position, hostSampleRate.load(), true);
    else if (recorder.recording)
        recorder.feedPosition (position, hostSampleRate.load(), false);

    const auto playing = position.getIsPlaying();

    if (recorder.recording && wasPlaying && ! playing)
        recorder.endPass (recorder.sampleRate);

    wasPlaying = playing;

    if (audioStopped.load())
    {
        recorder.reset();
        return;
    }

    recordPassRecording = recorder.recording;

    if (! recorder.recording && recorder.passEnded)
        recordPassFinalizePosted = true;
}

void CuewrightAudioProcessor::RecordPassService::timerCallback()
{
    owner.updateRecordPass();
}

void CuewrightAudioProcessor::startRecordPassService()
{
    // Passes are armed only under Steinberg hosts; elsewhere there is nothing to look after.
    if (hostAllowsRecordPass (hostKind))
        recordPassService.startTimer (recordPassServiceIntervalMs);
}

void CuewrightAudioProcessor::updateRecordPass()
{
    // Runs while the window is closed as well: the pass goes on, and its end still becomes the
    // session timeline (generation then waits for the window, see requestGeneration).
    if (recordPassRecording.load())
    {
        bool firstNotice = false;
        juce::int64 startSample = 0;
        juce::int32 events = 0;
        juce::StringArray recorderLines;

        {
            const juce::ScopedLock sl (recordPassLock);

            if (! recorder.recording)
                return;

            firstNotice = ! recordPassActiveLogged;
            recordPassActiveLogged = true;
            startSample = recorder.startSample;
            events = recorder.eventCount();

            recorderLines = recorder.takePendingLogLines();
        }

        // Logged once the lock is released: the audio thread takes it with every block.
        for (const auto& line : recorderLines)
            DebugLog::instance().append (line, "record");

        if (firstNotice)
            DebugLog::instance().append ("RecordPass active engine=" + recordEngineName (hostKind)
                                             + " startSample=" + juce::String (startSample)
                                             + " events=" + juce::String (events),
                                         "state");

        if (getStatus().state != WorkflowState::RecordingActive)
            setStage (WorkflowState::RecordingActive, textRecording());

        return;
    }

    recordPassActiveLogged = false;

    if (recordPassFinalizePosted.exchange (false))
        finalizeRecordPass();
}

void CuewrightAudioProcessor::finalizeRecordPass()
{
    const auto rate = hostSampleRate.load();

    // Copy what the pass captured and work on the copy: the audio thread keeps running and must
    // not wait while the boundaries are repaired, logged and handed to generation.
    TimelineRecorder pass;

    {
        const juce::ScopedLock sl (recordPassLock);

        if (! recorder.passEnded || recorder.recording)
            return;

        pass = recorder;
    }

    pass.writePendingLog();
    pass.finalizeEnd (rate);
    const auto timeline = pass.finalizeTimeline (rate);
    const auto engine = recordEngineName (hostKind);
    const auto events = pass.eventCount();

    // A new pass may have started meanwhile; only the finalised one is dropped.
    const auto resetRecorder = [this, passNumber = pass.passNumber]
    {
        const juce::ScopedLock sl (recordPassLock);

        if (recorder.passNumber == passNumber && ! recorder.recording)
        {
            recorder.reset();
            recordPassRecording = false;
        }
    };

    // A pass is kept only as a saved project would keep it (the rule the import and the restore
    // apply): a pass at 7999 Hz was rendered and reported ready, and the project reopened without
    // it.
    const auto verdict = timeline.has_value() ? TimelineRule::judge (*timeline) : TimelineRule::Verdict::invalid;

    if (verdict == TimelineRule::Verdict::kept)
    {
        SessionTimeline session;
        static_cast<Timeline&> (session) = *timeline;
        session.recordedAtMs = juce::Time::currentTimeMillis();
        session.barEventCount = events;

        storeSessionTimeline (std::move (session));
        resetRecorder();

        const auto stored = getSessionTimeline();
        auto& log = DebugLog::instance();
        log.append ("pass ok engine=" + engine + " events=" + juce::String (events)
                        + " samples=" + juce::String (stored->totalSamples),
                    "record");
        log.append (stored->summaryText().replace ("\n", " | "), "record");

        for (const auto& line : juce::StringArray::fromLines (stored->tableText()))
            if (const auto trimmed = line.trim(); trimmed.isNotEmpty())
                log.append (trimmed, "record");

        if (stored->isValid())
            requestGeneration();

        return;
    }

    // Refused for what the project is (its rate, its length): the user is told why. A timeline the
    // pass could not make whole is a failed pass.
    if (verdict != TimelineRule::Verdict::invalid && verdict != TimelineRule::Verdict::inconsistent)
    {
        DebugLog::instance().append ("pass refused engine=" + engine + " events=" + juce::String (events) + " "
                                         + TimelineRule::describe (verdict, *timeline),
                                     "record");
        resetRecorder();
        setStage (WorkflowState::Error, verdict == TimelineRule::Verdict::sampleRate ? textRecordingSampleRateNotKept()
                                                                                      : textRecordingTooLongNotKept());
        return;
    }

    DebugLog::instance().append ("pass fail engine=" + engine + " events=" + juce::String (events)
                                     + " maxSample=" + juce::String (pass.maxSample)
                                     + " startSample=" + juce::String (pass.startSample)
                                     + " polls=" + juce::String (pass.polls)
                                     + " rate=" + juce::String (rate, 1)
                                     + (timeline.has_value() ? " " + TimelineRule::describe (verdict, *timeline) : juce::String()),
                                 "record");
    resetRecorder();
    DebugLog::instance().append ("finalizeTimeline failed", "record");

    if (getSessionTimeline()->isValid())
        setStage (WorkflowState::Error, textRecordingFailed());
    else
        setStage (WorkflowState::Idle, textExportMidiHint());
}

void CuewrightAudioProcessor::leaveDroppedRecordPass()
{
    // A pass dropped before it ended (a MIDI import) records nothing any more: the state must not
    // go on saying "Recording".
    if (getStatus().state != WorkflowState::RecordingActive)
        return;

    if (getSessionTimeline()->isValid())
        setStage (WorkflowState::Recorded, textClickGenerateCues());
    else
        setStage (WorkflowState::Idle, textExportMidiHint());
}

void CuewrightAudioProcessor::abortRecordPassForImport()
{
    {
        const juce::ScopedLock sl (recordPassLock);

        if (! recorder.recording && ! recorder.passEnded)
            return;

        recorder.reset();
        recordPassFinalizePosted = false;
        recordPassRecording = false;
    }

    // Logged after the lock is released: the audio thread takes it with every block.
    recordPassActiveLogged = false;
    DebugLog::instance().append ("Aborting active recording pass for MIDI import", "import");
    leaveDroppedRecordPass();
}
