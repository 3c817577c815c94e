#include "engine/TimelineRecorder.h"

#include "engine/BoundaryRepair.h"
#include "support/DebugLog.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Every pass runs this engine: passes are armed only under Steinberg hosts.
    constexpr const char* engineName = "cubase-rec-deferred-v5";

    // A pass starts only when the transport starts at the very beginning of the project.
    constexpr juce::int64 latestStartSample = 2048;
    constexpr double latestStartBarStartPpq = 0.05;
    constexpr double latestStartPpq = 4.0;

    // A bar start counts as the next bar when it moved on by at least a bar less this.
    constexpr double barStepTolerance = 0.05;
    constexpr double ppqEpsilon = 1.0e-9;

    // Tempo reports closer than this to the latest event are the same tempo.
    constexpr double tempoTolerance = 0.5;

    /** Milliseconds from `from` to `to` on a 32-bit counter that wraps every 49.7 days. A reading
        that lies before `from` (negative as a signed difference) counts as no time. */
    juce::uint32 elapsedMilliseconds (juce::uint32 from, juce::uint32 to) noexcept
    {
        const auto difference = (juce::uint32) (to - from);
        return difference >= 0x80000000u ? 0u : difference;
    }

    juce::int64 millisecondsToSamples (juce::uint32 milliseconds, double rate) noexcept
    {
        return (juce::int64) std::llround ((double) milliseconds * rate / 1000.0);
    }

    /** 0 marks "no reading" in the start and stop times; a counter that reads exactly 0 is moved on
        by a millisecond instead. */
    juce::uint32 nonZero (juce::uint32 milliseconds) noexcept
    {
        return milliseconds == 0 ? 1u : milliseconds;
    }

    bool startTestPasses (juce::int64 sample, const HostPositionFields& fields) noexcept
    {
        if (sample < 0 || sample > latestStartSample)
            return false;

        if (fields.barStartPpq.has_value())
            return *fields.barStartPpq < latestStartBarStartPpq;

        if (! fields.ppq.has_value())
            return true;

        return *fields.ppq < latestStartPpq;
    }
} // namespace

//==============================================================================
juce::uint32 TimelineRecorder::systemMilliseconds() noexcept
{
    const auto counter = juce::Time::getMillisecondCounterHiRes();
    return (juce::uint32) (juce::uint64) counter;
}

juce::uint32 TimelineRecorder::now() const noexcept
{
    return clock != nullptr ? clock() : systemMilliseconds();
}

void TimelineRecorder::reset()
{
    recording = false;
    wasPlaying = false;
    passEnded = false;
    tempoSeen = false;
    startSample = 0;
    maxSample = 0;
    sampleRate = 0.0;
    startTimeMs = 0;
    stopTimeMs = 0;
    polls = 0;
    lastBarStartPpq = -1.0;
    lastTempo = 0.0;
    startBpm = 120.0;
    startNum = 4;
    startDen = 4;
    barPositionSeen = false;
    lastBarLengthQuarters = 4.0;

    boundaries.clear();
    tempoEvents.clear();
    timeSigEvents.clear();
    boundaries.reserve (boundaryCapacity);
    tempoEvents.reserve (tempoEventCapacity);
    timeSigEvents.reserve (timeSigEventCapacity);

    pendingStartLog = false;
    pendingEndLog = false;
    loggedStartSample = 0;
    loggedStartRate = 0.0;
    loggedBoundaries = 0;
    loggedMaxSample = 0;
    loggedPolls = 0;
}

//==============================================================================
void TimelineRecorder::feedPosition (const juce::AudioPlayHead::PositionInfo& position, double rate, bool armed)
{
    const auto fields = HostPositionFields::read (position);
    const bool sampleKnown = hasHostSamplePosition (position, rate);
    const auto sample = sampleKnown ? hostSamplePosition (position, rate) : maxSample;

    if (armed && fields.playing && ! wasPlaying && ! recording)
    {
        const auto start = sampleKnown ? sample : 0;

        if (startTestPasses (start, fields))
            startPass (start, position, rate);
    }

    if (recording && fields.playing)
        capture (fields, sample, sampleKnown, rate);

    if (recording && wasPlaying && ! fields.playing)
        endPass (rate);

    wasPlaying = fields.playing;
}

void TimelineRecorder::startPass (juce::int64 sample, const juce::AudioPlayHead::PositionInfo& position, double rate)
{
    const auto fields = HostPositionFields::read (position);

    recording = true;
    passEnded = false;
    startSample = juce::jmax<juce::int64> (0, sample);
    maxSample = startSample;
    sampleRate = rate;
    startTimeMs = nonZero (now());
    stopTimeMs = 0;
    polls = 0;
    lastBarStartPpq = -1.0;
    tempoSeen = false;
    lastTempo = 0.0;
    startBpm = 120.0;
    startNum = 4;
    startDen = 4;
    boundaries.clear();
    tempoEvents.clear();
    timeSigEvents.clear();
    ++passNumber;

    if (fields.bpm.has_value())
        startBpm = *fields.bpm;

    if (fields.signature.has_value())
    {
        startNum = fields.signature->num;
        startDen = fields.signature->den;
    }

    barPositionSeen = fields.barStartPpq.has_value() || fields.ppq.has_value();

    const auto firstBarStart = fields.barStartPpq.has_value() ? juce::jmax (0.0, *fields.barStartPpq) : 0.0;
    const auto first = boundaryFromPosition (fields, startSample, firstBarStart);
    boundaries.push_back (first);
    lastBarStartPpq = first.barStartPpq;
    lastBarLengthQuarters = barQuarters (first.num, first.den);

    captureTempo (fields, startSample);
    captureTimeSignature (fields, startSample);

    pendingStartLog = true;
    pendingEndLog = false;
    loggedStartSample = startSample;
    loggedStartRate = rate;
}

void TimelineRecorder::capture (const HostPositionFields& fields, juce::int64 sample, bool sampleKnown, double rate)
{
    const auto reached = sampleKnown ? sample : startSample;

    ++polls;
    sampleRate = rate;

    if (rate > 0.0)
    {
        maxSample = juce::jmax (maxSample, reached);

        // The pass length follows the wall clock too, for hosts that report no position.
        if (startTimeMs != 0)
            maxSample = juce::jmax (maxSample, startSample + millisecondsToSamples (elapsedMilliseconds (startTimeMs, now()), rate));
    }

    if (fields.barStartPpq.has_value() || fields.ppq.has_value())
        barPositionSeen = true;

    captureBoundary (fields, sample);
    captureTempo (fields, sample);
    captureTimeSignature (fields, sample);
}

std::optional<double> TimelineRecorder::barStartOf (const HostPositionFields& fields) const
{
    if (fields.barStartPpq.has_value())
        return fields.barStartPpq;

    // No bar start from the host: place it on the grid of the bar the latest boundary began, as
    // long as the host tells the quarter-note position.
    if (! fields.ppq.has_value() || lastBarStartPpq < 0.0 || ! (lastBarLengthQuarters > 0.0))
        return std::nullopt;

    const auto sinceLast = *fields.ppq - lastBarStartPpq;

    if (sinceLast < lastBarLengthQuarters - ppqEpsilon)
        return std::nullopt;

    const auto bars = std::floor ((sinceLast + ppqEpsilon) / lastBarLengthQuarters);
    return lastBarStartPpq + bars * lastBarLengthQuarters;
}

void TimelineRecorder::captureBoundary (const HostPositionFields& fields, juce::int64 sample)
{
    const auto barStart = barStartOf (fields);

    if (! barStart.has_value())
        return;

    const auto p = *barStart;
    const bool derived = ! fields.barStartPpq.has_value();
    // A bar has passed when the bar start moved on by about a bar. Hosts give the new signature
    // with the first bar that has it, so when bars get longer the bar that just ended is the
    // shorter one: measure against whichever is shorter, or that first longer bar would be missed.
    const auto hostLength = fields.signature.has_value() ? barQuarters (fields.signature->num, fields.signature->den) : 4.0;
    const auto length = std::min (hostLength, lastBarLengthQuarters);

    bool isNewBar = lastBarStartPpq < 0.0;

    if (! isNewBar && std::abs (p - lastBarStartPpq) >= ppqEpsilon && p > lastBarStartPpq + ppqEpsilon)
        isNewBar = derived || p - lastBarStartPpq >= length - barStepTolerance; // a derived start is on the grid already

    if (! isNewBar)
        return;

    lastBarStartPpq = p;
    const auto boundary = boundaryFromPosition (fields, sample, juce::jmax (0.0, p));
    boundaries.push_back (boundary);
    lastBarLengthQuarters = barQuarters (boundary.num, boundary.den);

    // The distance between the last two bar starts tells the earlier bar's real length.
    if (boundaries.size() >= 2)
    {
        auto& earlier = boundaries[boundaries.size() - 2];
        const auto distance = boundary.barStartPpq - earlier.barStartPpq;

        if (std::abs (distance) > barStepTolerance)
            if (const auto signature = signatureFromQuarters (distance))
            {
                earlier.num = signature->num;
                earlier.den = signature->den;
            }
    }
}

BarBoundary TimelineRecorder::boundaryFromPosition (const HostPositionFields& fields, juce::int64 sample, double barStartPpq) const
{
    BarBoundary boundary;
    boundary.sample = sample;
    boundary.barStartPpq = barStartPpq;
    boundary.bpm = fields.bpm.value_or (startBpm);
    boundary.num = fields.signature.has_value() ? fields.signature->num : startNum;
    boundary.den = fields.signature.has_value() ? fields.signature->den : startDen;
    return boundary;
}

void TimelineRecorder::captureTempo (const HostPositionFields& fields, juce::int64 sample)
{
    if (! fields.bpm.has_value())
        return;

    const auto tempo = *fields.bpm;

    if (! tempoSeen)
        tempoSeen = true;
    else if (std::abs (tempo - lastTempo) <= tempoTolerance)
        return;

    lastTempo = tempo;
    tempoEvents.push_back ({ sample, tempo });
}

void TimelineRecorder::captureTimeSignature (const HostPositionFields& fields, juce::int64 sample)
{
    if (! fields.signature.has_value())
        return;

    const auto signature = *fields.signature;

    if (timeSigEvents.empty() || timeSigEvents.back().num != signature.num || timeSigEvents.back().den != signature.den)
        timeSigEvents.push_back ({ sample, signature.num, signature.den });

    // Hosts report a new signature a little after the bar it starts: it belongs to that bar.
    if (! boundaries.empty())
    {
        auto& last = boundaries.back();
        const auto window = sampleRate > 0.0 ? (juce::int64) std::llround (sampleRate * 0.05) : (juce::int64) 4096;
        const auto sinceBoundary = sample - last.sample;

        if (sinceBoundary >= 0 && sinceBoundary <= window)
        {
            last.num = signature.num;
            last.den = signature.den;
            lastBarLengthQuarters = barQuarters (last.num, last.den);
        }
    }
}

void TimelineRecorder::endPass (double rate)
{
    stopTimeMs = nonZero (now());
    finalizeEnd (rate);
    recording = false;
    passEnded = true;

    pendingEndLog = true;
    loggedBoundaries = (juce::int32) boundaries.size();
    loggedMaxSample = maxSample;
    loggedPolls = polls;
}

void TimelineRecorder::finalizeEnd (double rate)
{
    if (rate <= 0.0)
        rate = sampleRate;

    if (boundaries.empty())
    {
        BarBoundary first;
        first.sample = startSample;
        first.barStartPpq = 0.0;
        first.bpm = startBpm;
        first.num = startNum;
        first.den = startDen;
        boundaries.push_back (first);
    }

    if (! (rate > 0.0) || startTimeMs == 0)
        return;

    const auto end = stopTimeMs != 0 ? stopTimeMs : now();
    const auto elapsed = elapsedMilliseconds (startTimeMs, end);
    juce::int64 amount = 0;

    if (elapsed == 0)
    {
        if (polls < 1)
            return;

        amount = (juce::int64) std::llround (rate / 10.0); // a pass too short for the counter: 100 ms
    }
    else
    {
        amount = millisecondsToSamples (elapsed, rate);
    }

    maxSample = juce::jmax (maxSample, startSample + juce::jmax<juce::int64> (1, amount));
}

//==============================================================================
std::optional<Timeline> TimelineRecorder::finalizeTimeline (double rate) const
{
    if (rate <= 0.0)
        rate = sampleRate;

    // A host that never told a bar position leaves only the synthetic start boundary: a one-bar
    // "timeline" over the whole pass would be stored as if the pass had worked.
    if (! barPositionSeen)
        return std::nullopt;

    const auto bars = repairBoundaries();

    if (bars.empty() || ! (rate > 0.0))
        return std::nullopt;

    return buildTimelineFromBoundaries (bars, rate);
}

std::vector<NumberedBar> TimelineRecorder::repairBoundaries() const
{
    return ::repairBoundaries (*this);
}

std::optional<Timeline> TimelineRecorder::buildTimelineFromBoundaries (const std::vector<NumberedBar>& bars, double rate) const
{
    return ::buildTimelineFromBoundaries (bars, rate, *this);
}

//==============================================================================
juce::StringArray TimelineRecorder::takePendingLogLines()
{
    juce::StringArray lines;

    if (pendingStartLog)
        lines.add (juce::String ("pass start engine=") + engineName
                   + " sample=" + juce::String (loggedStartSample)
                   + " bar=" + juce::String (1)
                   + " rate=" + juce::String (loggedStartRate, 1));

    if (pendingEndLog)
        lines.add (juce::String ("pass end engine=") + engineName
                   + " boundaries=" + juce::String (loggedBoundaries)
                   + " events=" + juce::String (0)
                   + " maxSample=" + juce::String (loggedMaxSample)
                   + " polls=" + juce::String (loggedPolls));

    pendingStartLog = false;
    pendingEndLog = false;
    return lines;
}

void TimelineRecorder::writePendingLog()
{
    for (const auto& line : takePendingLogLines())
        DebugLog::instance().append (line, "record");
}
