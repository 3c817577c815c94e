#pragma once

#include "cues/SpeechPackFile.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <map>
#include <optional>

/** One decoded voice of the pack: its manifest and the undecoded audio-file bytes of its clips. */
struct SpeechPackEntry
{
    juce::var manifest;                            // the "manifest" object
    std::map<juce::String, juce::MemoryBlock> atoms; // atom name -> audio file bytes
};

/** The decoded contents of "speech.pak".

    The process has one registry (instance), loaded from speechPackFile () by its first caller and
    only read afterwards: any number of threads may then read it without locks. Separate registries
    can be made for checks and tests; load and parseEntry fill them, one thread at a time.
*/
class SpeechPackRegistry
{
public:
    SpeechPackRegistry() = default;

    /** The process's registry. The first call loads speechPackFile () when it names an existing
        file, once, and never again (also after a failure) until JUCE shuts down: that releases the
        registry (in a plug-in, once the host has deleted the last instance) and the next call loads
        again; a load still running then is stopped, and the shutdown waits until it has left. A
        caller arriving while the load runs waits for it. The load unpacks and parses the whole pack (about half a second for
        the default pack of both voices), so the message thread must not be the first caller: run
        warm () on a background job at start-up and check isLoadFinished () before asking on the
        message thread. Any thread. */
    static SpeechPackRegistry& instance();

    /** Makes sure the process's registry is loaded; meant for a background job. Any thread. */
    static void warm() { instance(); }

    /** True once the process's one load has finished, so that instance () no longer blocks.
        Never blocks. Any thread. */
    static bool isLoadFinished() noexcept;

    /** True while a thread is loading the process's registry. Never blocks. Any thread. */
    static bool isLoading() noexcept;

    /** Empties the registry and reads the pack file into it (the steps and messages of
        loadSpeechPack). True when at least one entry was decoded and the walk reached its end.
        When `stop` is given and becomes true (from another thread), the read ends at its next
        step, leaving the registry empty, and returns false. */
    bool load (const juce::File& file, const std::atomic<bool>* stop = nullptr);

    /** The same for a pack already read into memory (from the container's magic on). */
    bool loadBytes (const juce::MemoryBlock& pack, const std::atomic<bool>* stop = nullptr);

    /** Unmasks, unpacks and parses one entry and stores it under the name (replacing an entry of
        the same name). False, with lastError set, when the payload is not a JSON object or lacks
        the "manifest" or "atoms" object. */
    bool parseEntry (const juce::String& name, const juce::MemoryBlock& data) { return parseEntry (name, data, nullptr); }

    bool contains (const juce::String& entryName) const;

    /** The entry's "manifest" value. */
    std::optional<juce::var> getManifest (const juce::String& entryName) const;

    /** A copy of the bytes of one atom of an entry. */
    std::optional<juce::MemoryBlock> getAtomData (const juce::String& entryName, const juce::String& atomName) const;

    /** The message of the last load failure, empty when there was none. */
    const juce::String& getLastError() const noexcept { return lastError; }

    /** Number of decoded entries. */
    size_t size() const noexcept { return entries.size(); }

    /** Names of the decoded entries, in ascending order. */
    juce::StringArray getEntryNames() const;

private:
    bool parseEntry (const juce::String& name, const juce::MemoryBlock& data, const std::atomic<bool>* stop);

    std::map<juce::String, SpeechPackEntry> entries;
    juce::String lastError;

    JUCE_DECLARE_NON_COPYABLE (SpeechPackRegistry)
};

/** Fills the process's registry from a pack file: it is emptied first, then the entries are read
    in order; entries decoded before a failure stay. False, with the registry's lastError set, for a
    missing file ("Speech pack not found: " + path), an unreadable one ("Cannot read speech pack."),
    a damaged container ("Speech pack file is corrupt or version incompatible.") or an entry that
    cannot be decoded; false without a message for a pack of no entries. Replacing the contents
    while other threads read them is not allowed: outside tests and tools the registry's own first
    load is the only one. */
bool loadSpeechPack (const juce::File& file);

/** Decodes one entry into the process's registry (see SpeechPackRegistry::parseEntry). */
bool parseSpeechPackEntry (const juce::String& name, const juce::MemoryBlock& data);

/** True when the pack is usable: speechPackFile () exists (checked on every call) and the registry
    holds the male voice. Otherwise `error` gets "Speech manifest not found: " + path, the load's
    message, or "Speech manifest format is invalid". Loads the registry on first use. Any thread. */
bool ensureSpeechPackLoaded (juce::String& error);

/** ensureSpeechPackLoaded succeeds and the registry holds the voice's entry. Any thread. */
bool isVoiceInstalled (SpeechVoicePack voice);
