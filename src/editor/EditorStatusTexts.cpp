#include "editor/EditorStatusTexts.h"

#include "editor/EditorLayoutHelpers.h"
#include "support/EngineTexts.h"
#include "support/InterfaceLabels.h"

juce::String transportLineText (const TransportDisplay& transport)
{
    // An empty field (before the first audio block) adds nothing; the separators stay.
    return transport.bpmText + " BPM  |  " + transport.timeSigText + "  |  "
           + (transport.isPlaying ? textPlaying() : textStopped());
}

juce::String statusLineText (const ProcessorStatus& status, const TransportDisplay& transport, HostKind hostKind)
{
    // Advice to clear and re-record only where a record pass can follow it: elsewhere the timeline
    // came from a MIDI file, and clearing would only delete the cues.
    if (transport.pastTimelineEnd && hostAllowsRecordPass (hostKind))
        return textCurrentBarNotRecorded();

    if (transport.atProjectStart && hostKind == HostKind::cubase)
        return textAlreadyAtProjectStart();

    return status.stateMessage;
}

juce::String barDisplayText (const ProcessorStatus& status, const TransportDisplay& transport, HostKind hostKind, bool overlayShowing)
{
    if (overlayShowing)
        return {};

    if (transport.atProjectStart && hostKind == HostKind::cubase)
        return textPleasePlay();

    // Past the end of an imported timeline the display stays calm: the readiness text follows.
    if (transport.pastTimelineEnd && hostAllowsRecordPass (hostKind))
        return textNotRecorded();

    if (transport.isPlaying && transport.displayBarValid)
        return textBarNumber (transport.displayBar);

    if (status.state == WorkflowState::RecordingActive && transport.isPlaying)
        return textRecording();

    return readinessText (status.state, false);
}
