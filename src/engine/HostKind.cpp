/*
 * Works out the host family and the names that go with it: a kind stored by forceHostKind, when
 * one is set, wins over the framework's host detection, and labels and record-engine identifiers
 * are then looked up per kind.
 */
#include "engine/HostKind.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace
{
    // -1 lies outside the enum's values 0 to 3, so it can only mean that no kind is forced.
    constexpr juce::int32 noForcedKind = -1;
    // Atomic, so a kind stored on one thread is read whole by detectHostKind on another.
    std::atomic<juce::int32> forcedKind { noForcedKind };
} // namespace

void forceHostKind (std::optional<HostKind> kind)
{
    forcedKind = kind.has_value() ? static_cast<juce::int32> (*kind) : noForcedKind;
}

HostKind detectHostKind()
{
    if (const auto forced = forcedKind.load(); forced != noForcedKind)
        return static_cast<HostKind> (forced);

    using Type = juce::PluginHostType::HostType;
    const auto type = juce::PluginHostType().type;

    if (type == Type::AppleLogic)
        return HostKind::logic;

    // Every host type the framework declares from SteinbergCubase4 through SteinbergTestHost
    // counts as a Steinberg host.
    if (type >= Type::SteinbergCubase4 && type <= Type::SteinbergTestHost)
        return HostKind::cubase;

    if (type == Type::AvidProTools)
        return HostKind::protools;

    return HostKind::generic;
}

juce::String hostKindLabel (HostKind kind)
{
    switch (kind)
    {
        case HostKind::logic:    return "logic";
        case HostKind::cubase:   return "cubase";
        case HostKind::protools: return "protools";
        case HostKind::generic:  break;
    }

    return "generic";
}

juce::String recordEngineName (HostKind kind)
{
    switch (kind)
    {
        case HostKind::logic:    return "logic-dense-repair-v5";
        case HostKind::cubase:   return "cubase-rec-deferred-v5";
        case HostKind::protools: return "protools-aax-v1";
        case HostKind::generic:  return "cubase-rec-deferred-v5";
    }

    // Reached only by a value outside the four enumerators, such as an integer cast to HostKind.
    return "generic";
}
