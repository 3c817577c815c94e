#include "engine/MidiImport.h"

#include "cues/CueTrackLimits.h"
#include "support/EngineTexts.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif

namespace
{
    MidiImportResult failure (juce::String error)
    {
        MidiImportResult result;
        result.error = std::move (error);
        return result;
    }

    /** The refusal of a timeline longer than a cue track, naming the longest track at this rate
        (whole minutes, the rate in whole hertz). `sampleRate` is positive and finite. */
    juce::String textTimelineTooLongAt (double sampleRate)
    {
        const auto minutes = std::floor ((double) CueTrackLimits::maximumSamples / sampleRate / 60.0);
        const auto hertz = std::floor (sampleRate);
        constexpr double largest = 1.0e15;
        return textMidiTimelineTooLong ((juce::int64) std::min (minutes, largest), (juce::int64) std::min (hertz, largest));
    }

    //==============================================================================
    // Reading the file

    /** False for FIFOs, devices and sockets: opening a FIFO blocks until someone writes to it, and a
        device may never end. */
    bool isRegularFile (const juce::File& file)
    {
       #if JUCE_WINDOWS
        return file.existsAsFile();
       #else
        struct stat info {};
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
       #endif
    }

    /** The whole file, or nothing when it cannot be opened or is beyond the size limit. */
    std::optional<juce::MemoryBlock> readFileBytes (const juce::File& file)
    {
        juce::FileInputStream stream (file);

        if (stream.failedToOpen() || stream.getTotalLength() > MidiImportLimits::maximumFileBytes)
            return {};

        juce::MemoryBlock bytes;
        stream.readIntoMemoryBlock (bytes, static_cast<ssize_t> (MidiImportLimits::maximumFileBytes + 1));

        if (static_cast<juce::int64> (bytes.getSize()) > MidiImportLimits::maximumFileBytes)
            return {};

        return bytes;
    }

    //==============================================================================
    // juce::MidiFile keeps every event of a file as a heap object of its own, and a tiny file can
    // declare millions of them, so the events are counted before JUCE reads them. The count walks the
    // chunks exactly as MidiFile::readFrom does (same header rules, same event parser), so it is the
    // number of events readFrom would create. Where the structure is broken the count stops and
    // readFrom is left to refuse the file.

    juce::uint32 readBigEndian32 (const juce::uint8*& data, size_t& remaining, bool& ok)
    {
        if (remaining < 4)
        {
            ok = false;
            return 0;
        }

        const auto value = juce::ByteOrder::bigEndianInt (data);
        data += 4;
        remaining -= 4;
        return value;
    }

    juce::uint16 readBigEndian16 (const juce::uint8*& data, size_t& remaining, bool& ok)
    {
        if (remaining < 2)
        {
            ok = false;
            return 0;
        }

        const auto value = juce::ByteOrder::bigEndianShort (data);
        data += 2;
        remaining -= 2;
        return value;
    }

    /** Events in one track chunk, stopping once the count passes `limit`. */
    juce::int64 countTrackEvents (const juce::uint8* data, int size, juce::int64 limit)
    {
        juce::int64 count = 0;
        juce::uint8 lastStatusByte = 0;

        while (size > 0 && count <= limit)
        {
            const auto delay = juce::MidiMessage::readVariableLengthValue (data, size);

            if (! delay.isValid())
                break;

            data += delay.bytesUsed;
            size -= delay.bytesUsed;

            if (size <= 0)
                break;

            int messageSize = 0;
            const juce::MidiMessage message (data, size, messageSize, lastStatusByte, 0.0);

            if (messageSize <= 0)
                break;

            data += messageSize;
            size -= messageSize;
            ++count;

            if (const auto firstByte = *message.getRawData(); (firstByte & 0xf0) != 0xf0)
                lastStatusByte = firstByte;
        }

        return count;
    }

    /** The number of events juce::MidiFile::readFrom would read from these bytes (more than `limit`
        once it passes the limit). */
    juce::int64 countEventsJuceWouldRead (const juce::MemoryBlock& bytes, juce::int64 limit)
    {
        auto* data = static_cast<const juce::uint8*> (bytes.getData());
        auto remaining = bytes.getSize();
        auto ok = true;

        auto chunkType = readBigEndian32 (data, remaining, ok);

        if (ok && chunkType != juce::ByteOrder::bigEndianInt ("MThd"))
        {
            // A RIFF-wrapped file: the header is looked for among the next eight words.
            if (chunkType != juce::ByteOrder::bigEndianInt ("RIFF"))
                return 0;

            auto found = false;

            for (int i = 0; i < 8 && ok && ! found; ++i)
                found = readBigEndian32 (data, remaining, ok) == juce::ByteOrder::bigEndianInt ("MThd");

            if (! found)
                return 0;
        }

        const auto headerLength = readBigEndian32 (data, remaining, ok);
        const auto fileType = readBigEndian16 (data, remaining, ok);
        const auto trackCount = readBigEndian16 (data, remaining, ok);
        readBigEndian16 (data, remaining, ok);

        if (! ok || headerLength > remaining + 6 || fileType > 2 || (fileType == 0 && trackCount != 1))
            return 0;

        // The track count is read as a signed 16-bit number.
        const auto tracks = static_cast<int> (static_cast<juce::int16> (trackCount));
        juce::int64 count = 0;

        for (int track = 0; track < tracks && count <= limit; ++track)
        {
            const auto type = readBigEndian32 (data, remaining, ok);
            const auto chunkSize = readBigEndian32 (data, remaining, ok);

            if (! ok || remaining < chunkSize)
                break;

            if (type == juce::ByteOrder::bigEndianInt ("MTrk"))
                count += countTrackEvents (data, static_cast<int> (chunkSize), limit - count);

            data += chunkSize;
            remaining -= chunkSize;
        }

        return count;
    }

    //==============================================================================
    // Meta events. A truncated event (shorter than its kind needs) is skipped: JUCE's own readers
    // would read past its data.

    constexpr int markerType = 0x06;
    constexpr int tempoType = 0x51;
    constexpr int timeSignatureType = 0x58;

    std::optional<double> tempoSecondsPerQuarter (const juce::MidiMessage& message)
    {
        if (message.getMetaEventLength() < 3)
            return {};

        const auto* data = message.getMetaEventData();
        const auto microseconds = (static_cast<juce::uint32> (data[0]) << 16)
                                  | (static_cast<juce::uint32> (data[1]) << 8)
                                  | static_cast<juce::uint32> (data[2]);
        return std::max (microseconds / 1000000.0, MidiTempoMap::shortestQuarter);
    }

    /** Numerator and denominator; a denominator exponent of 31 or more (no int can hold the power)
        gives a denominator of 0, which the caller refuses like any other that is not positive. */
    std::optional<MidiTimeSigPoint> timeSignature (const MidiTickEvent& event)
    {
        if (event.message.getMetaEventLength() < 2)
            return {};

        const auto* data = event.message.getMetaEventData();
        const auto exponent = static_cast<int> (data[1]);
        return MidiTimeSigPoint { event.tick, static_cast<juce::int32> (data[0]), exponent <= 30 ? juce::int32 { 1 } << exponent : 0 };
    }

    //==============================================================================
    // Marker texts

    /** The text of a marker event, or an empty text when its bytes are not valid UTF-8. JUCE's
        strings step over invalid sequences by their lead byte alone, past the terminating null and
        out of the string's memory (getTextFromTextMetaEvent hands such bytes over unchecked), so
        they must never hold a file's raw text. A marker that is not valid UTF-8 names no bar. */
    juce::String markerText (const juce::MidiMessage& message)
    {
        const auto* data = reinterpret_cast<const char*> (message.getMetaEventData());
        const auto length = message.getMetaEventLength();

        if (length <= 0 || ! juce::CharPointer_UTF8::isValidString (data, length))
            return {};

        return juce::String::fromUTF8 (data, length);
    }

    /** The value of a run of digits, as atoi reads it, held at INT_MAX instead of overflowing. */
    int leadingInteger (juce::String::CharPointerType text)
    {
        juce::int64 value = 0;

        for (; juce::CharacterFunctions::isDigit (*text); ++text)
            value = std::min<juce::int64> (value * 10 + (*text - '0'), std::numeric_limits<int>::max());

        return static_cast<int> (value);
    }

    /** The first two non-empty pieces of the text between separators, when there are two. Only the
        first two are looked at, so a marker text of a million dots costs no more than a short one. */
    std::optional<MarkerBarBeat> firstTwoNumbers (const juce::String& text, const char* separators)
    {
        const juce::String separatorChars (separators);
        int found = 0;
        MarkerBarBeat result;
        auto atTokenStart = true;

        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            if (separatorChars.containsChar (*p))
            {
                atTokenStart = true;
                continue;
            }

            if (atTokenStart)
            {
                (found == 0 ? result.bar : result.beat) = leadingInteger (p);
                atTokenStart = false;

                if (++found == 2)
                    return result;
            }
        }

        return {};
    }

    //==============================================================================
    template <typename Point>
    void stableSortByTick (std::vector<Point>& points)
    {
        const auto byTick = [] (const Point& a, const Point& b) { return a.tick < b.tick; };

        if (! std::is_sorted (points.begin(), points.end(), byTick))
            std::stable_sort (points.begin(), points.end(), byTick);
    }

    struct TempoAndSignatures
    {
        std::vector<MidiTempoPoint> tempos;
        std::vector<MidiTimeSigPoint> signatures;
        juce::int64 lastTick = 0;
    };

    TempoAndSignatures buildMaps (const std::vector<MidiTickEvent>& sortedEvents, juce::int64 anchor)
    {
        TempoAndSignatures maps;

        if (anchor == 0)
            maps.signatures.push_back ({ 0, 4, 4 });

        for (const auto& event : sortedEvents)
        {
            maps.lastTick = std::max (maps.lastTick, event.tick);
            const auto type = event.message.getMetaEventType();

            if (type == tempoType)
            {
                if (const auto secondsPerQuarter = tempoSecondsPerQuarter (event.message))
                {
                    // Of several tempo events on one tick only the last is ever in force: the others
                    // last no time and move no sample, so they are not kept (a file may hold
                    // millions of them on one tick).
                    if (! maps.tempos.empty() && maps.tempos.back().tick == event.tick)
                        maps.tempos.back().secondsPerQuarter = *secondsPerQuarter;
                    else
                        maps.tempos.push_back ({ event.tick, *secondsPerQuarter });
                }
            }
            else if (type == timeSignatureType)
            {
                const auto signature = timeSignature (event);

                if (! signature || signature->num < 1 || signature->den < 1)
                    continue;

                if (! maps.signatures.empty())
                {
                    const auto& last = maps.signatures.back();

                    if (last.tick == signature->tick && last.num == signature->num && last.den == signature->den)
                        continue;
                }

                maps.signatures.push_back (*signature);
            }
        }

        if (maps.tempos.empty())
            maps.tempos.push_back ({ 0, 0.5 });

        if (maps.signatures.empty())
            maps.signatures.push_back ({ anchor, 4, 4 });

        // Both come from the sorted events, so they are normally in order and the sort is skipped.
        stableSortByTick (maps.tempos);
        stableSortByTick (maps.signatures);
        return maps;
    }

    /** The truncated time stamp. Time stamps from a file are sums of at most a few million 28-bit
        deltas; anything beyond the int64 range can only come from a sequence built in code, and is
        held inside it rather than converted with undefined behaviour. */
    juce::int64 tickOf (double timeStamp)
    {
        if (std::isnan (timeStamp))
            return 0;

        return static_cast<juce::int64> (juce::jlimit (-4.0e18, 4.0e18, timeStamp));
    }
} // namespace

//==============================================================================
std::vector<MidiTickEvent> collectMidiEvents (const juce::MidiFile& file)
{
    size_t total = 0;

    for (int track = 0; track < file.getNumTracks(); ++track)
        total += static_cast<size_t> (file.getTrack (track)->getNumEvents());

    std::vector<MidiTickEvent> events;
    events.reserve (total);

    // Where each track's events begin in the list.
    std::vector<size_t> runStarts;

    for (int track = 0; track < file.getNumTracks(); ++track)
    {
        runStarts.push_back (events.size());

        for (const auto* holder : *file.getTrack (track))
            events.push_back ({ tickOf (holder->message.getTimeStamp()), holder->message });
    }

    const auto byTick = [] (const MidiTickEvent& a, const MidiTickEvent& b) { return a.tick < b.tick; };

    // JUCE hands every track over in time order, so a stable sort of the whole list comes down to
    // merging the tracks: neighbours pairwise, round after round, each merge stable with the earlier
    // track first. A track that is somehow out of order is sorted on its own first.
    for (size_t run = 0; run < runStarts.size(); ++run)
    {
        const auto first = events.begin() + static_cast<std::ptrdiff_t> (runStarts[run]);
        const auto last = run + 1 < runStarts.size() ? events.begin() + static_cast<std::ptrdiff_t> (runStarts[run + 1]) : events.end();

        if (! std::is_sorted (first, last, byTick))
            std::stable_sort (first, last, byTick);
    }

    runStarts.push_back (events.size());

    while (runStarts.size() > 2)
    {
        std::vector<size_t> merged;

        for (size_t run = 0; run + 1 < runStarts.size(); run += 2)
        {
            merged.push_back (runStarts[run]);

            if (run + 2 < runStarts.size())
                std::inplace_merge (events.begin() + static_cast<std::ptrdiff_t> (runStarts[run]),
                                    events.begin() + static_cast<std::ptrdiff_t> (runStarts[run + 1]),
                                    events.begin() + static_cast<std::ptrdiff_t> (runStarts[run + 2]),
                                    byTick);
        }

        merged.push_back (events.size());
        runStarts = std::move (merged);
    }

    return events;
}

juce::int64 findBarOneAnchorTick (const std::vector<MidiTickEvent>& sortedEvents)
{
    std::optional<juce::int64> firstLaterSignature;
    auto signatureAtStart = false;

    for (const auto& event : sortedEvents)
    {
        const auto type = event.message.getMetaEventType();

        if (type == markerType)
        {
            // The list is sorted, so the first such marker is the earliest.
            if (const auto barBeat = parseMarkerBarBeat (markerText (event.message)); barBeat && barBeat->bar == 1 && barBeat->beat == 1)
                return event.tick;
        }
        else if (type == timeSignatureType)
        {
            if (event.tick <= 0)
                signatureAtStart = true;
            else if (! firstLaterSignature)
                firstLaterSignature = event.tick;
        }
    }

    if (! signatureAtStart && firstLaterSignature)
        return *firstLaterSignature;

    return 0;
}

std::optional<MarkerBarBeat> parseMarkerBarBeat (const juce::String& text)
{
    const auto trimmed = text.trim();

    if (trimmed.isEmpty())
        return {};

    if (trimmed.containsOnly ("0123456789."))
        if (const auto numbers = firstTwoNumbers (trimmed, "."))
            return numbers;

    if (trimmed.containsOnly ("0123456789 \t"))
        return firstTwoNumbers (trimmed, " \t");

    return {};
}

//==============================================================================
MidiImportResult importMidiTimeline (const juce::String& path, double sampleRate)
{
    // A rate no host runs at (NaN, infinite, negative, or beyond what any audio interface offers)
    // would give a timeline the project cannot restore.
    if (! Timeline::isUsableSampleRate (sampleRate))
        return failure (textProjectSampleRateInvalid());

    if (path.isEmpty())
        return failure (textMidiFileNotFound());

    // getChildFile takes an absolute path as it is and resolves a relative one against the working
    // folder, as the system would.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);

    if (! file.exists() || file.isDirectory())
        return failure (textMidiFileNotFound());

    if (! isRegularFile (file))
        return failure (textCannotReadMidiFile());

    const auto bytes = readFileBytes (file);

    if (! bytes || countEventsJuceWouldRead (*bytes, MidiImportLimits::maximumEvents) > MidiImportLimits::maximumEvents)
        return failure (textCannotReadMidiFile());

    std::vector<MidiTickEvent> events;
    juce::int64 ppq = 0;

    {
        juce::MidiFile midiFile;
        juce::MemoryInputStream stream (*bytes, false);

        // Notes play no part, so JUCE is not asked to pair note-ons with note-offs (which also
        // takes time that grows with the square of the notes).
        if (! midiFile.readFrom (stream, false))
            return failure (textInvalidMidiFileFormat());

        ppq = midiFile.getTimeFormat();

        if (ppq <= 0)
            return failure (textSmpteMidiNotSupported());

        events = collectMidiEvents (midiFile);
    }

    if (events.empty())
        return failure (textMidiFileEmpty());

    const auto anchor = findBarOneAnchorTick (events);
    auto maps = buildMaps (events, anchor);
    events.clear();
    events.shrink_to_fit();

    if (maps.lastTick < 1)
        maps.lastTick = std::max<juce::int64> (ticksPerBar (timeSigAtTick (maps.signatures, anchor, anchor), ppq), 1);

    const auto lastTick = maps.lastTick;
    const MidiBarGrid grid (anchor, ppq, maps.signatures, lastTick, MidiImportLimits::maximumBars);

    if (grid.exceedsBarLimit())
        return failure (textImportedTimelineInvalid());

    const MidiTempoMap tempoMap (maps.tempos, ppq, sampleRate);

    Timeline timeline;
    timeline.sampleRate = sampleRate;
    timeline.analysisStartSample = 0;
    timeline.analysisStartBar = 1;

    // The first bar: the one that holds tick 0, or an earlier one when that bar starts later.
    auto bar = grid.barIndexAtTick (0);
    auto start = grid.barStartTick (bar);

    while (bar < 1 && start > 0)
    {
        const auto previous = grid.barStartTick (bar - 1);

        if (previous >= start)
            break;

        --bar;
        start = previous;
    }

    // Every bar that starts at or before the last tick; the walk ends at a bar of length 0.
    size_t tempoHint = 0;

    while (start <= lastTick)
    {
        const auto sample = tempoMap.ticksToSamples (start, &tempoHint);

        if (sample == MidiTempoMap::samplesOutOfRange)
            return failure (textImportedTimelineInvalid());

        timeline.barSampleMap.push_back ({ bar, sample });
        ++bar;

        const auto next = grid.barStartTick (bar);

        if (next <= start)
            break;

        start = next;
    }

    if (timeline.barSampleMap.empty())
        return failure (textCannotDeriveBarsFromMidi());

    const auto lastTickSample = tempoMap.ticksToSamples (lastTick, &tempoHint);

    if (lastTickSample == MidiTempoMap::samplesOutOfRange)
        return failure (textImportedTimelineInvalid());

    timeline.totalBars = timeline.barSampleMap.back().bar;
    timeline.totalSamples = std::max (lastTickSample, timeline.barSampleMap.back().sample + 1);

    // Both maps are sorted by tick, so each pass walks the bars once.
    size_t barHint = 0;

    for (const auto& point : maps.tempos)
    {
        const auto bpm = 60.0 / point.secondsPerQuarter;

        if (! timeline.tempoChanges.empty() && std::abs (timeline.tempoChanges.back().bpm - bpm) <= 0.01)
            continue;

        timeline.tempoChanges.push_back ({ grid.barIndexAtTick (point.tick, &barHint), grid.beatInBarAtTick (point.tick, &barHint), bpm, bpm });
    }

    juce::int32 previousNum = 0, previousDen = 0;
    barHint = 0;

    for (const auto& point : maps.signatures)
    {
        if (point.num == previousNum && point.den == previousDen)
            continue;

        timeline.timeSigChanges.push_back ({ grid.barIndexAtTick (point.tick, &barHint), point.num, point.den });
        previousNum = point.num;
        previousDen = point.den;
    }

    // The rule every timeline the plug-in keeps follows (a record pass's and a saved project's
    // too): what is accepted here is saved with the project and restored as it was, and can be
    // rendered.
    switch (TimelineRule::judge (timeline))
    {
        case TimelineRule::Verdict::kept:                break;
        case TimelineRule::Verdict::sampleRate:          return failure (textProjectSampleRateInvalid());
        case TimelineRule::Verdict::tooLong:             return failure (textTimelineTooLongAt (sampleRate));
        case TimelineRule::Verdict::tooManyTempoChanges: return failure (textMidiTooManyTempoChanges (Timeline::maximumTempoChangesPerBar,
                                                                                                     TimelineRule::maximumTempoChanges));
        case TimelineRule::Verdict::invalid:
        case TimelineRule::Verdict::tooManyBars:
        case TimelineRule::Verdict::inconsistent:        return failure (textImportedTimelineInvalid());
    }

    MidiImportResult result;
    result.timeline = std::move (timeline);
    return result;
}

//==============================================================================
juce::String midiFileNameForLog (const juce::String& path)
{
    // Paths from Windows hosts separate folders with "\", the others with "/".
    const auto lastSeparator = std::max (path.lastIndexOfChar ('\\'), path.lastIndexOfChar ('/'));
    return lastSeparator < 0 ? path : path.substring (lastSeparator + 1);
}

juce::StringArray midiImportLogLines (const juce::String& path, const Timeline& timeline)
{
    juce::StringArray lines;
    lines.add ("MIDI " + midiFileNameForLog (path)
               + " | bars=" + juce::String (timeline.totalBars)
               + " | tempoChanges=" + juce::String (static_cast<juce::int64> (timeline.tempoChanges.size()))
               + " | tsChanges=" + juce::String (static_cast<juce::int64> (timeline.timeSigChanges.size())));

    for (const auto& line : juce::StringArray::fromLines (timeline.tableText()))
        if (const auto trimmed = line.trim(); trimmed.isNotEmpty())
            lines.add (trimmed);

    return lines;
}

SessionTimeline makeImportedSessionTimeline (Timeline timeline, juce::int64 recordedAtMs)
{
    SessionTimeline session;
    static_cast<Timeline&> (session) = std::move (timeline);
    session.recordedAtMs = recordedAtMs;
    session.barEventCount = static_cast<juce::int32> (std::min<size_t> (session.barSampleMap.size(),
                                                                        static_cast<size_t> (std::numeric_limits<juce::int32>::max())));
    return session;
}
