#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The host family; it picks the record engine and the playback mapping. */
enum class HostKind : juce::int32
{
    logic = 0,
    cubase = 1,   ///< every Steinberg host
    protools = 2,
    generic = 3   ///< any other host, and the standalone application
};

/** Whether a record pass can run under this kind of host: only under Steinberg hosts. Elsewhere
    (and in the standalone application) the timeline comes from a MIDI file. */
constexpr bool hostAllowsRecordPass (HostKind kind) noexcept { return kind == HostKind::cubase; }

/** The running host's kind from the framework's host detection (or the forced kind, see below). */
HostKind detectHostKind();

/** "logic", "cubase", "protools", "generic"; "generic" for any other value. */
juce::String hostKindLabel (HostKind kind);

/** The record-engine identifier of a host kind; "generic" for any other value. */
juce::String recordEngineName (HostKind kind);

/** Makes detectHostKind report this kind (or detect again with std::nullopt). JUCE recognises no
    Steinberg, Logic or Pro Tools host on Linux, so tests and the simulated host use this to reach
    the host-specific paths. Set it before the processor is constructed. */
void forceHostKind (std::optional<HostKind> kind);
