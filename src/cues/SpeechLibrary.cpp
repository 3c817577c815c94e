/*
 * Loads one voice's manifest from the process-wide pack registry and serves that voice's clips by
 * speech key, decoded to mono and resampled to the requested rate. loadVoiceManifest must succeed
 * before getClipForKey returns anything. It resets the entries, the cache and the error first, so
 * a library can be loaded again. getClipForKey maps the key to an atom name, then checks the cache
 * under the key plus the rate, then decodes, resamples and stores the clip. Every failure goes
 * through fail or failClip, which record lastError.
 */
#include "cues/SpeechLibrary.h"

#include "cues/SpeechClips.h"
#include "cues/SpeechPackRegistry.h"
#include "support/EngineTexts.h"

#include <cmath>

juce::String clipCacheKey (const juce::String& key, double targetSampleRate)
{
    // Because the rate is part of the key, the same speech key requested at two rates is cached as
    // two separate clips.
    return key + "@" + juce::String (targetSampleRate, 0);
}

namespace
{
    /** The last component of a path written with "/" or "\" separators; one trailing separator
        is dropped first. */
    juce::String lastPathComponent (const juce::String& path)
    {
        // For example, "voices\male\one.wav" gives "one.wav", and "a/b/" gives "b"; a path with no
        // separator comes back whole.
        auto text = path.replaceCharacter ('\\', '/');

        if (text.endsWithChar ('/'))
            text = text.dropLastCharacters (1);

        return text.fromLastOccurrenceOf ("/", false, false);
    }
} // namespace

bool SpeechLibrary::fail (const juce::String& message)
{
    lastError = message;
    return false;
}

std::nullopt_t SpeechLibrary::failClip (const juce::String& message)
{
    lastError = message;
    return std::nullopt;
}

bool SpeechLibrary::loadVoiceManifest (SpeechVoicePack voice)
{
    // Everything is reset before any check, so a failed load leaves the library empty and
    // unloaded, with nothing left over from a previous voice.
    loaded = false;
    entries.clear();
    clipCache.clear();
    lastError = {};
    batchName = promptBatchName (voice);

    // ensureSpeechPackLoaded writes its own error message into lastError.
    if (! ensureSpeechPackLoaded (lastError))
        return false;

    const auto& registry = SpeechPackRegistry::instance();

    if (! registry.contains (batchName))
        return fail (textSpeechPackLacksBatch (batchName));

    const auto manifest = registry.getManifest (batchName);

    if (! manifest.has_value() || manifest->getDynamicObject() == nullptr)
        return fail (textSpeechManifestInvalid());

    sampleRate = manifest->hasProperty ("sampleRate") ? static_cast<double> ((*manifest)["sampleRate"]) : 48000.0;

    const auto* elements = (*manifest)["entries"].getArray();

    if (elements == nullptr || elements->isEmpty())
        return fail (textSpeechManifestEmpty());

    for (const auto& element : *elements)
    {
        // Elements that are not objects, or that lack a key or a file, are skipped without a word.
        // A file the pack does not hold, by contrast, aborts the whole load.
        if (element.getDynamicObject() == nullptr)
            continue;

        const auto key = element["key"].toString();
        const auto file = element["file"].toString();

        if (key.isEmpty() || file.isEmpty())
            continue;

        const auto atomName = lastPathComponent (file);

        if (! registry.getAtomData (batchName, atomName).has_value())
            return fail (textMissingSpeechFile (batchName + "/" + atomName));

        // When two elements share a key, the later one replaces the earlier one.
        entries[key] = SpeechManifestEntry { atomName };
    }

    // This also fails when the list had elements but every one of them was skipped.
    if (entries.empty())
        return fail (textSpeechManifestNoAudioEntries());

    loaded = true;
    return true;
}

std::optional<juce::AudioBuffer<float>> SpeechLibrary::getClipForKey (const juce::String& key, double targetSampleRate)
{
    if (! loaded)
        return failClip (textSpeechLibraryNotLoaded());

    const auto entry = entries.find (key);

    if (entry == entries.end())
        return failClip (textMissingSpeechAsset (key));

    // The cache is consulted only after the key is found in the manifest, so an unknown key is
    // always reported as missing.
    const auto cacheKey = clipCacheKey (key, targetSampleRate);

    if (const auto cached = clipCache.find (cacheKey); cached != clipCache.end())
        return cached->second;

    const auto& atomName = entry->second.atomName;
    const auto bytes = SpeechPackRegistry::instance().getAtomData (batchName, atomName);

    if (! bytes.has_value())
        return failClip (textCannotRead (batchName + "/" + atomName));

    auto clip = decodeClipToMono (*bytes);

    if (! clip.has_value())
        return failClip (textCannotRead (atomName));

    // The conditions match the cases where resampleClip would return the clip unchanged, so a clip
    // within 0.5 Hz of the target rate is used as decoded.
    if (clip->getNumSamples() > 0 && sampleRate > 0.0 && targetSampleRate > 0.0
        && std::abs (sampleRate - targetSampleRate) >= 0.5)
    {
        auto resampled = resampleClip (*clip, sampleRate, targetSampleRate);

        // An empty result means the resampled clip would have been absurdly long.
        if (resampled.getNumSamples() == 0)
            return failClip (textCannotRead (atomName));

        clip = std::move (resampled);
    }

    // The cache stores its own copy, so the caller's clip and the cached one are separate buffers.
    clipCache[cacheKey] = *clip;
    return clip;
}

juce::StringArray SpeechLibrary::getKeys() const
{
    juce::StringArray keys;

    // entries is a std::map, so the keys come out in ascending order.
    for (const auto& entry : entries)
        keys.add (entry.first);

    return keys;
}
