#include "cues/CueTrackWriter.h"

#include "support/EngineTexts.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <set>

namespace
{
    constexpr int bitsPerSample = 16;
    constexpr size_t streamBufferBytes = 1 << 20;

    /** The temporary files writers of this process are writing. */
    struct FilesBeingWritten
    {
        std::mutex lock;
        std::multiset<juce::String> paths; // under lock

        static FilesBeingWritten& instance()
        {
            static FilesBeingWritten files;
            return files;
        }
    };
} // namespace

bool CueTrackWriter::isBeingWritten (const juce::File& file)
{
    auto& files = FilesBeingWritten::instance();
    const std::lock_guard<std::mutex> guard (files.lock);
    return files.paths.count (file.getFullPathName()) > 0;
}

CueTrackWriter::CueTrackWriter (const juce::File& targetFile, double rate, juce::int64 length)
    : target (targetFile), sampleRate (rate), totalSamples (std::max<juce::int64> (0, length))
{
}

CueTrackWriter::~CueTrackWriter()
{
    // Close the stream before the temporary file is removed (a no-op after a commit).
    writer.reset();
    temporary.reset();

    unlistTemporary();
}

void CueTrackWriter::unlistTemporary()
{
    if (registeredTemporary.isEmpty())
        return;

    auto& files = FilesBeingWritten::instance();
    const std::lock_guard<std::mutex> guard (files.lock);

    if (const auto found = files.paths.find (registeredTemporary); found != files.paths.end())
        files.paths.erase (found);

    registeredTemporary = {};
}

bool CueTrackWriter::open (juce::String& error)
{
    // A default juce::File (no documents folder) must never become a path relative to the host's
    // working directory.
    if (target.getFullPathName().isEmpty() || target.isDirectory())
    {
        error = textCannotCreateOutputFile();
        return false;
    }

    if (const auto folder = target.getParentDirectory(); ! folder.isDirectory())
        folder.createDirectory();

    temporary = std::make_unique<juce::TemporaryFile> (target, juce::TemporaryFile::useHiddenFile);

    // Listed before the file exists, so nobody ever sees it unlisted while it is in use.
    if (registeredTemporary.isEmpty())
    {
        registeredTemporary = temporary->getFile().getFullPathName();
        auto& files = FilesBeingWritten::instance();
        const std::lock_guard<std::mutex> guard (files.lock);
        files.paths.insert (registeredTemporary);
    }

    auto out = temporary->getFile().createOutputStream (streamBufferBytes);

    // createOutputStream appends to an existing file: start from an empty one whatever happens.
    // (truncate also syncs the file to disk, so it is only asked for when there is something to cut.)
    if (out == nullptr || (out->getPosition() != 0 && (! out->setPosition (0) || out->truncate().failed())))
    {
        error = textCannotCreateOutputFile();
        return false;
    }

    juce::WavAudioFormat wav;
    writer.reset (wav.createWriterFor (out.get(), sampleRate, 1, bitsPerSample, {}, 0));

    if (writer == nullptr)
    {
        error = textCannotCreateAudioWriter();
        return false;
    }

    stream = out.release(); // the writer owns it from here on

    if (stream->getStatus().failed())
    {
        error = textCannotCreateOutputFile();
        failed = true;
        return false;
    }

    silence.assign ((size_t) blockSamples, 0);
    converted.assign ((size_t) blockSamples, 0);
    return true;
}

float* CueTrackWriter::blockFor (juce::int64 blockIndex)
{
    auto& block = blocks[blockIndex];

    if (block == nullptr)
    {
        if (spareBlocks.empty())
        {
            block = std::make_unique<float[]> ((size_t) blockSamples);
        }
        else
        {
            block = std::move (spareBlocks.back());
            spareBlocks.pop_back();
        }

        std::fill_n (block.get(), blockSamples, 0.0f);
        peakBlocks = std::max (peakBlocks, blocks.size());
    }

    return block.get();
}

void CueTrackWriter::mix (const CueClip& clip, juce::int32 start, juce::int32 count)
{
    // The same clamping as mixClip onto a buffer of totalSamples samples.
    const auto available = clip.audio.getNumChannels() > 0
                             ? std::min<juce::int64> (clip.audio.getNumSamples(), std::max<juce::int64> (0, clip.length))
                             : 0;
    auto n = (count < 1 || count > available) ? available : (juce::int64) count;
    n = std::min (n, totalSamples - start);

    if (n < 1 || start < 0)
        return;

    // Samples already written cannot change any more; the renderer flushes only what no later bar
    // can reach, so this never cuts anything.
    jassert (start >= written);
    const auto skip = std::max<juce::int64> (0, written - start);
    const auto* source = clip.audio.getReadPointer (0);

    for (auto done = skip; done < n;)
    {
        const auto position = start + done;
        const auto offset = (int) (position % blockSamples);
        const auto todo = (int) std::min<juce::int64> (n - done, blockSamples - offset);
        addClipSamples (blockFor (position / blockSamples) + offset, source + done, todo);
        done += todo;
    }
}

bool CueTrackWriter::writeSilence (juce::int64 numSamples)
{
    const int* channels[] = { silence.data(), nullptr };

    if (! failed)
        addToPeaks (nullptr, numSamples);

    while (numSamples > 0 && ! failed)
    {
        const auto todo = (int) std::min<juce::int64> (numSamples, blockSamples);
        failed = ! writer->write (channels, todo);
        numSamples -= todo;
    }

    return ! failed;
}

bool CueTrackWriter::writeFloats (const float* samples, int numSamples)
{
    if (failed)
        return false;

    // The framework's float-to-integer step (AudioFormatWriter::writeFromFloatArrays), done here so
    // that the levels are taken from exactly the samples the file receives: the 16-bit WAV keeps
    // the top 16 bits of each of these.
    jassert (numSamples <= (int) converted.size());

    for (int i = 0; i < numSamples; ++i)
    {
        const double sample = samples[i];

        if (sample <= -1.0)
            converted[(size_t) i] = std::numeric_limits<int>::min();
        else if (sample >= 1.0)
            converted[(size_t) i] = std::numeric_limits<int>::max();
        else
            converted[(size_t) i] = juce::roundToInt (std::numeric_limits<int>::max() * sample);
    }

    addToPeaks (converted.data(), numSamples);

    const int* channels[] = { converted.data(), nullptr };
    failed = ! writer->write (channels, numSamples);
    return ! failed;
}

void CueTrackWriter::collectPeaks (int samplesPerGroup)
{
    peaks = {};
    peaks.samplesPerGroup = std::max (1, samplesPerGroup);
    peaks.totalSamples = totalSamples;
    const auto groups = (size_t) (totalSamples / peaks.samplesPerGroup);
    peaks.lows.reserve (groups);
    peaks.highs.reserve (groups);
    inGroup = 0;
}

CueTrackPeaks CueTrackWriter::takePeaks()
{
    auto taken = std::move (peaks);
    peaks = {};
    inGroup = 0;
    return taken;
}

void CueTrackWriter::addToPeaks (const int* samples, juce::int64 numSamples)
{
    // `samples` are the integers handed to the writer (nullptr: silence).
    const auto groupSize = peaks.samplesPerGroup;

    if (groupSize < 1)
        return;

    while (numSamples > 0)
    {
        const auto todo = (int) std::min<juce::int64> (numSamples, groupSize - inGroup);
        std::int16_t low = 0, high = 0;

        if (samples != nullptr)
        {
            low = high = (std::int16_t) (samples[0] >> 16);

            for (int i = 1; i < todo; ++i)
            {
                const auto value = (std::int16_t) (samples[i] >> 16);
                low = std::min (low, value);
                high = std::max (high, value);
            }

            samples += todo;
        }

        groupLow = inGroup == 0 ? low : std::min (groupLow, low);
        groupHigh = inGroup == 0 ? high : std::max (groupHigh, high);
        inGroup += todo;
        numSamples -= todo;

        if (inGroup == groupSize)
        {
            peaks.lows.push_back (groupLow);
            peaks.highs.push_back (groupHigh);
            inGroup = 0;
        }
    }
}

bool CueTrackWriter::flushUpTo (juce::int64 sample)
{
    if (writer == nullptr)
        failed = true;

    const auto end = std::min (sample, totalSamples);

    while (! failed && written < end)
    {
        const auto blockIndex = written / blockSamples;
        const auto offset = (int) (written % blockSamples);
        const auto todo = (int) std::min<juce::int64> (end - written, blockSamples - offset);

        if (const auto found = blocks.find (blockIndex); found != blocks.end())
        {
            writeFloats (found->second.get() + offset, todo);

            if (offset + todo == blockSamples)
            {
                spareBlocks.push_back (std::move (found->second));
                blocks.erase (found);
            }
        }
        else
        {
            // Silence needs no float block: run on to the next block that holds sound.
            auto silentEnd = end;

            if (const auto nextSound = blocks.upper_bound (blockIndex); nextSound != blocks.end())
                silentEnd = std::min (silentEnd, nextSound->first * blockSamples);

            writeSilence (silentEnd - written);
            written = silentEnd;
            continue;
        }

        written += todo;
    }

    return ! failed;
}

bool CueTrackWriter::verifyTemporaryFile() const
{
    const auto file = temporary->getFile();

    if (file.getSize() != expectedFileSize)
        return false;

    // The file can have gone or become unreadable since it was written.
    auto in = file.createInputStream();

    if (in == nullptr)
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (in.release(), true));

    return reader != nullptr
        && reader->numChannels == 1
        && reader->bitsPerSample == bitsPerSample
        && ! reader->usesFloatingPointData
        && reader->lengthInSamples == totalSamples;
}

bool CueTrackWriter::commit (juce::String& error)
{
    auto ok = writer != nullptr && ! failed && flushUpTo (totalSamples) && written == totalSamples;

    if (ok)
    {
        // Complete the header now, while write errors can still be seen on the stream: the writer's
        // flush seeks to the header and back, which pushes every buffered byte to the file.
        ok = writer->flush() && stream->getStatus().wasOk();
        expectedFileSize = stream->getPosition();
    }

    // Closing rewrites the same header; the read-back below catches anything that went wrong there.
    writer.reset();
    stream = nullptr;

    if (ok && verifyTemporaryFile() && temporary->overwriteTargetFileWithTemporary())
    {
        unlistTemporary(); // renamed over the target: there is no temporary file any more
        return true;
    }

    failed = true;
    error = textCannotCreateOutputFile();
    return false;
}
