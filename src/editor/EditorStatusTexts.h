#pragma once

#include "engine/HostKind.h"
#include "engine/ProcessorStatus.h"
#include "engine/TransportDisplay.h"

/*  The texts of the window's display rows, derived from the processor's published copies on every
    status refresh. Message thread (they read the interface language). */

/** The tempo, the time signature and "Playing" or "Stopped", separated by "  |  " after " BPM": an
    empty field (before the first audio block) adds nothing, the separators stay. */
juce::String transportLineText (const TransportDisplay& transport);

/** The first that holds: past the recorded timeline under a host that allows a record pass (the
    advice to clear and re-record); at the project start under a Steinberg host; otherwise the
    processor's state message. */
juce::String statusLineText (const ProcessorStatus& status, const TransportDisplay& transport, HostKind hostKind);

/** The big bar display, the first rule that holds: empty under an overlay; "Please Play" at the
    project start under a Steinberg host; "Not Recorded" past the timeline under a host that allows
    a record pass (elsewhere the rules below hold, which give the readiness text); the bar number while
    playing a valid bar; "Recording" while a pass records and the host plays; otherwise "Ready" or
    "Not Ready" for the state. */
juce::String barDisplayText (const ProcessorStatus& status, const TransportDisplay& transport, HostKind hostKind, bool overlayShowing);
