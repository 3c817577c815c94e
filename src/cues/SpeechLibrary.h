#pragma once

#include "engine/CueSettings.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <map>
#include <optional>

/** One speech key of a voice's manifest. */
struct SpeechManifestEntry
{
    juce::String atomName; // the clip's atom in the voice's pack entry
};

/** The cache key of a clip: the speech key, "@", then the target rate as juce::String (rate, 0)
    prints it ("atom/concise/1@48000", "atom/concise/1@44100.5"). */
juce::String clipCacheKey (const juce::String& key, double targetSampleRate);

/** One voice's clips for one generation run: resolves speech keys to mono clips at the timeline's
    sample rate, decoding and resampling each clip on its first request and serving later requests
    from its cache.

    Reads the process's SpeechPackRegistry (loading it on first use). A library belongs to one
    thread (the generation thread); it is made empty, loaded once, used for every clip of the run
    and dropped with its cache.
*/
class SpeechLibrary
{
public:
    SpeechLibrary() = default;

    /** Reads the voice's manifest from the pack. False, with lastError set, when the pack is not
        usable, lacks the voice, or the manifest is damaged, empty or names a clip the pack lacks. */
    bool loadVoiceManifest (SpeechVoicePack voice);

    /** The key's clip at the target rate (Hz), one channel; nothing, with lastError set, when the
        library is not loaded, the manifest lacks the key or the clip cannot be read. The clip is
        resampled from the manifest's rate when the two differ by 0.5 Hz or more. Failures are not
        cached. */
    std::optional<juce::AudioBuffer<float>> getClipForKey (const juce::String& key, double targetSampleRate);

    bool isLoaded() const noexcept { return loaded; }

    /** The manifest's "sampleRate" in Hz (48000 when it has none). */
    double getSampleRate() const noexcept { return sampleRate; }

    const juce::String& getPromptBatchName() const noexcept { return batchName; }
    const juce::String& getLastError() const noexcept { return lastError; }

    /** The speech keys of the loaded manifest, in ascending order. */
    juce::StringArray getKeys() const;

    /** Number of clips in the cache. */
    size_t cachedClipCount() const noexcept { return clipCache.size(); }

private:
    bool loaded = false;
    double sampleRate = 48000.0;
    juce::String batchName;
    juce::String lastError;
    std::map<juce::String, SpeechManifestEntry> entries;
    std::map<juce::String, juce::AudioBuffer<float>> clipCache;

    bool fail (const juce::String& message);
    std::nullopt_t failClip (const juce::String& message);

    JUCE_DECLARE_NON_COPYABLE (SpeechLibrary)
};
