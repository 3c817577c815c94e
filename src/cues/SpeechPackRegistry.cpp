#include "cues/SpeechPackRegistry.h"

#include "support/BoundedJson.h"
#include "support/EngineTexts.h"

#include <juce_events/juce_events.h>

#include <mutex>
#include <new>

namespace
{
    bool isStopped (const std::atomic<bool>* stop) noexcept
    {
        return stop != nullptr && stop->load();
    }

    juce::uint16 readUint16 (const juce::uint8* bytes) noexcept
    {
        return static_cast<juce::uint16> (bytes[0] | (bytes[1] << 8));
    }

    juce::uint32 readUint32 (const juce::uint8* bytes) noexcept
    {
        return static_cast<juce::uint32> (bytes[0])
             | (static_cast<juce::uint32> (bytes[1]) << 8)
             | (static_cast<juce::uint32> (bytes[2]) << 16)
             | (static_cast<juce::uint32> (bytes[3]) << 24);
    }

    /** Unpacks the gzip stream; false when it would unpack to more than the bound. Anything after
        a damaged part of the stream is lost; what came before is kept and left for the JSON parser
        to judge. */
    bool gunzipBounded (const juce::MemoryBlock& packed, juce::MemoryOutputStream& unpacked, const std::atomic<bool>* stop)
    {
        juce::MemoryInputStream source (packed, false);
        juce::GZIPDecompressorInputStream unzipper (&source, false, juce::GZIPDecompressorInputStream::gzipFormat);
        juce::HeapBlock<char> chunk (256 * 1024);

        for (;;)
        {
            if (isStopped (stop))
                return false;

            const auto got = unzipper.read (chunk.get(), 256 * 1024);

            if (got <= 0)
                break;

            if (unpacked.getDataSize() + static_cast<size_t> (got) > SpeechPackFile::maxUnpackedEntryBytes)
                return false;

            unpacked.write (chunk.get(), static_cast<size_t> (got));
        }

        return true;
    }

    juce::var parseEntryJson (const juce::MemoryOutputStream& unpacked)
    {
        const auto* text = static_cast<const char*> (unpacked.getData());
        const auto size = unpacked.getDataSize();

        if (size == 0
            || ! juce::CharPointer_UTF8::isValidString (text, static_cast<int> (juce::jmin (size, size_t (std::numeric_limits<int>::max())))))
            return {};

        BoundedJson::Limits limits;
        limits.maximumBytes = SpeechPackFile::maxUnpackedEntryBytes;
        limits.maximumDepth = SpeechPackFile::maxJsonNesting;

        juce::var parsed;
        BoundedJson::parse (juce::String::fromUTF8 (text, static_cast<int> (size)), parsed, limits);
        return parsed;
    }

    bool isJsonObject (const juce::var& value)
    {
        // var::isObject () is also true for arrays.
        return value.getDynamicObject() != nullptr;
    }
} // namespace

//==============================================================================
namespace
{
    /** Held by the one thread loading the process's registry, and by JUCE's shutdown while it
        waits for that load to stop. A plain mutex at namespace scope: usable whatever state JUCE
        is in, and never destroyed while a thread could still hold it. */
    std::mutex processLoadLock;

    /** A thread is inside the process's load. */
    std::atomic<bool> processLoadRunning { false };

    /** The process's registry, made empty by its first caller and loaded by it under
        processLoadLock. Deleted when JUCE shuts down (in a plug-in: once the host has deleted the
        module's last instance, before the module's own statics and JUCE's leak checks go), so a
        host that unloads the module keeps none of the pack's data; a caller after that loads the
        pack again.

        The load runs on a job of the processor that opened a window. On a busy machine it can
        outlast the processor's wait for its jobs, and the shutdown then comes while it runs: the
        shutdown stops it and waits until it has left, so that no thread goes on writing into a
        registry that is gone, or runs the module's code once the host unloads it. */
    class ProcessSpeechPackRegistry final : private juce::DeletedAtShutdown
    {
    public:
        ProcessSpeechPackRegistry() = default;

        ~ProcessSpeechPackRegistry() override
        {
            stopRequested = true;
            const std::lock_guard<std::mutex> waitForTheLoad (processLoadLock);
            clearSingletonInstance();
        }

        static SpeechPackRegistry& loaded()
        {
            if (auto* holder = getInstanceWithoutCreating(); holder != nullptr && holder->finished.load())
                return holder->registry;

            const std::lock_guard<std::mutex> guard (processLoadLock);
            auto* holder = getInstance();

            if (! holder->finished.load())
            {
                processLoadRunning = true;

                if (const auto file = speechPackFile(); file.existsAsFile())
                    holder->registry.load (file, &holder->stopRequested);

                // A stopped load leaves an empty registry that is about to be deleted.
                holder->finished = ! holder->stopRequested.load();
                processLoadRunning = false;
            }

            return holder->registry;
        }

        static bool isLoadFinished() noexcept
        {
            const auto* holder = getInstanceWithoutCreating();
            return holder != nullptr && holder->finished.load();
        }

    private:
        SpeechPackRegistry registry;            // written only by the load, under processLoadLock
        std::atomic<bool> finished { false };   // published once the load has filled the registry
        std::atomic<bool> stopRequested { false };

    public:
        JUCE_DECLARE_SINGLETON (ProcessSpeechPackRegistry, false)
        JUCE_DECLARE_NON_COPYABLE (ProcessSpeechPackRegistry)
    };

    JUCE_IMPLEMENT_SINGLETON (ProcessSpeechPackRegistry)
} // namespace

SpeechPackRegistry& SpeechPackRegistry::instance()
{
    return ProcessSpeechPackRegistry::loaded();
}

bool SpeechPackRegistry::isLoadFinished() noexcept
{
    return ProcessSpeechPackRegistry::isLoadFinished();
}

bool SpeechPackRegistry::isLoading() noexcept
{
    return processLoadRunning.load();
}

bool SpeechPackRegistry::load (const juce::File& file, const std::atomic<bool>* stop)
{
    entries.clear();
    lastError = {};

    if (file == juce::File() || ! file.existsAsFile())
    {
        lastError = textSpeechPackNotFound (file.getFullPathName());
        return false;
    }

    juce::MemoryBlock pack;

    try
    {
        if (! file.loadFileAsData (pack))
        {
            lastError = textCannotReadSpeechPack();
            return false;
        }
    }
    catch (const std::bad_alloc&)
    {
        lastError = textCannotReadSpeechPack();
        return false;
    }

    return loadBytes (pack, stop);
}

bool SpeechPackRegistry::loadBytes (const juce::MemoryBlock& pack, const std::atomic<bool>* stop)
{
    entries.clear();
    lastError = {};

    const auto* bytes = static_cast<const juce::uint8*> (pack.getData());
    const auto size = pack.getSize();

    if (size < SpeechPackFile::headerSize
        || std::memcmp (bytes, SpeechPackFile::magic, 4) != 0
        || readUint16 (bytes + 4) != SpeechPackFile::version)
    {
        lastError = textSpeechPackCorrupt();
        return false;
    }

    const auto entryCount = readUint16 (bytes + 6);

    if (entryCount == 0)
        return false;

    size_t offset = SpeechPackFile::headerSize;

    for (juce::uint16 index = 0; index < entryCount; ++index)
    {
        // Every length is checked against what is left, so no sum can pass the end of the file.
        if (size - offset < 2)
        {
            lastError = textSpeechPackCorrupt();
            return false;
        }

        const size_t nameLength = readUint16 (bytes + offset);

        if (size - offset - 2 < nameLength + 4)
        {
            lastError = textSpeechPackCorrupt();
            return false;
        }

        const size_t dataSize = readUint32 (bytes + offset + 2 + nameLength);

        if (size - offset - 6 - nameLength < dataSize)
        {
            lastError = textSpeechPackCorrupt();
            return false;
        }

        const auto name = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + offset + 2), static_cast<int> (nameLength));
        const juce::MemoryBlock data (bytes + offset + 6 + nameLength, dataSize);

        if (! parseEntry (name, data, stop))
        {
            if (isStopped (stop))
            {
                entries.clear();
                lastError = {};
            }

            return false;
        }

        offset += 6 + nameLength + dataSize;
    }

    return ! entries.empty();
}

bool SpeechPackRegistry::parseEntry (const juce::String& name, const juce::MemoryBlock& data, const std::atomic<bool>* stop)
{
    juce::var root;

    try
    {
        // Stream growth is geometric; gzip text of hex digits unpacks to about twice its size.
        juce::MemoryOutputStream unpacked (juce::jmin (data.getSize() * 3, SpeechPackFile::maxUnpackedEntryBytes));

        if (gunzipBounded (unmaskSpeechPackEntry (data), unpacked, stop))
            root = parseEntryJson (unpacked);
    }
    catch (const std::bad_alloc&)
    {
        root = juce::var();
    }

    if (! isJsonObject (root))
    {
        lastError = textSpeechPackDecodeFailed (name);
        return false;
    }

    const auto& manifest = root["manifest"];
    const auto& atoms = root["atoms"];

    if (! isJsonObject (manifest) || ! isJsonObject (atoms))
    {
        lastError = textSpeechPackMissingData (name);
        return false;
    }

    SpeechPackEntry entry;
    entry.manifest = manifest;

    for (const auto& property : atoms.getDynamicObject()->getProperties())
    {
        if (isStopped (stop))
            break;

        auto bytes = decodeSpeechPackHex (property.value.toString());

        if (bytes.getSize() > 0)
            entry.atoms[property.name.toString()] = std::move (bytes);
    }

    if (isStopped (stop))
        return false;

    entries[name] = std::move (entry);
    return true;
}

bool SpeechPackRegistry::contains (const juce::String& entryName) const
{
    return entries.find (entryName) != entries.end();
}

std::optional<juce::var> SpeechPackRegistry::getManifest (const juce::String& entryName) const
{
    const auto found = entries.find (entryName);

    if (found == entries.end())
        return std::nullopt;

    return found->second.manifest;
}

std::optional<juce::MemoryBlock> SpeechPackRegistry::getAtomData (const juce::String& entryName, const juce::String& atomName) const
{
    const auto found = entries.find (entryName);

    if (found == entries.end())
        return std::nullopt;

    const auto atom = found->second.atoms.find (atomName);

    if (atom == found->second.atoms.end())
        return std::nullopt;

    return atom->second;
}

juce::StringArray SpeechPackRegistry::getEntryNames() const
{
    juce::StringArray names;

    for (const auto& entry : entries)
        names.add (entry.first);

    return names;
}

//==============================================================================
bool loadSpeechPack (const juce::File& file)
{
    return SpeechPackRegistry::instance().load (file);
}

bool parseSpeechPackEntry (const juce::String& name, const juce::MemoryBlock& data)
{
    return SpeechPackRegistry::instance().parseEntry (name, data);
}

bool ensureSpeechPackLoaded (juce::String& error)
{
    const auto& registry = SpeechPackRegistry::instance();
    const auto file = speechPackFile();

    if (file == juce::File() || ! file.existsAsFile())
    {
        error = textSpeechManifestNotFound (file.getFullPathName());
        return false;
    }

    if (registry.contains (SpeechPackFile::maleEntryName))
        return true;

    error = registry.getLastError().isNotEmpty() ? registry.getLastError() : textSpeechManifestInvalid();
    return false;
}

bool isVoiceInstalled (SpeechVoicePack voice)
{
    juce::String error;
    return ensureSpeechPackLoaded (error) && SpeechPackRegistry::instance().contains (promptBatchName (voice));
}
