/*
 * SimulatedTransport converts between samples, seconds, quarter notes and bars using a tempo list
 * and a meter list, both given a start at project start by its constructor. TransportPath lists
 * spans of project samples in playback order and maps time played to the project sample reached.
 * SimulatedHost prepares a processor on construction and releases it on destruction. In between,
 * each play call runs the blocks on a joined thread: it sets the play head from a script before
 * every block, then calls processBlock, counting its heap allocations.
 */
#include "harness/SimulatedHost.h"

#include "harness/AllocationCounter.h"

#include <cmath>
#include <thread>

//==============================================================================
SimulatedTransport::SimulatedTransport (double rate, std::vector<TempoPoint> tempoPoints, std::vector<MeterChange> meterChanges)
    : sampleRate (rate), tempo (std::move (tempoPoints)), meters (std::move (meterChanges))
{
    // Gives the tempo list a point at ppq 0, with the first given tempo or 120 bpm when none is
    // given. The segment walks below then start at project start, and front() is never empty.
    // Those walks assume points sorted by ppq.
    if (tempo.empty() || tempo.front().ppq > 0.0)
        tempo.insert (tempo.begin(), TempoPoint { 0.0, tempo.empty() ? 120.0 : tempo.front().bpm });

    // In the same way, a 4/4 change at bar 1 is put first when the map starts later or is empty,
    // so every bar has a meter.
    if (meters.empty() || meters.front().bar > 1)
        meters.insert (meters.begin(), MeterChange { 1, 4, 4 });
}

SimulatedTransport SimulatedTransport::steady (double rate, double bpm, int num, int den)
{
    return SimulatedTransport (rate, { { 0.0, bpm } }, { { 1, num, den } });
}

// Returns the last change in list order whose bar is at or before the given one.
SimulatedTransport::MeterChange SimulatedTransport::meterOfBar (int bar) const
{
    auto meter = meters.front();

    for (const auto& m : meters)
        if (m.bar <= bar)
            meter = m;

    return meter;
}

double SimulatedTransport::ppqOfBar (int bar) const
{
    double ppq = 0.0;

    // Sums bar lengths in quarter notes, num * 4 / den: a 4/4 bar is 4 and a 6/8 bar 3, so after
    // two 6/8 bars, bar 3 starts at ppq 6.
    for (int b = 1; b < bar; ++b)
    {
        const auto m = meterOfBar (b);
        ppq += m.num * 4.0 / m.den;
    }

    return ppq;
}

int SimulatedTransport::barAtPpq (double ppq) const
{
    int bar = 1;
    double start = 0.0;

    for (;;)
    {
        const auto m = meterOfBar (bar);
        const auto length = m.num * 4.0 / m.den;

        // The 1e-9 margin puts a position a rounding error short of a bar line into the next bar.
        // A bar start computed through seconds and back is then not read as the end of the
        // previous bar.
        if (ppq < start + length - 1.0e-9)
            return bar;

        start += length;
        ++bar;
    }
}

double SimulatedTransport::bpmAtPpq (double ppq) const
{
    double bpm = tempo.front().bpm;

    // The margin lets a point at exactly this position take effect despite rounding.
    for (const auto& t : tempo)
        if (t.ppq <= ppq + 1.0e-12)
            bpm = t.bpm;

    return bpm;
}

double SimulatedTransport::secondsAtPpq (double ppq) const
{
    double seconds = 0.0;

    // Integrates segment by segment, each running to the next point. Take 120 bpm from 0 and 60
    // bpm from ppq 4: ppq 6 is 4 * 0.5 s + 2 * 1 s = 4 s. The last segment never ends.
    for (size_t i = 0; i < tempo.size(); ++i)
    {
        const auto segmentStart = tempo[i].ppq;
        const auto segmentEnd = i + 1 < tempo.size() ? tempo[i + 1].ppq : std::numeric_limits<double>::max();

        if (ppq <= segmentStart)
            break;

        seconds += (std::min (ppq, segmentEnd) - segmentStart) * 60.0 / tempo[i].bpm;
    }

    return seconds;
}

double SimulatedTransport::ppqAtSeconds (double seconds) const
{
    double elapsed = 0.0;

    // Inverse of secondsAtPpq. With the same map, 3 s is past the first segment's 2 s, so it gives
    // ppq 4 + (3 - 2) * 60 / 60 = 5.
    for (size_t i = 0; i < tempo.size(); ++i)
    {
        const auto segmentStart = tempo[i].ppq;
        const bool last = i + 1 == tempo.size();
        const auto segmentSeconds = last ? std::numeric_limits<double>::max()
                                         : (tempo[i + 1].ppq - segmentStart) * 60.0 / tempo[i].bpm;

        if (seconds < elapsed + segmentSeconds)
            return segmentStart + (seconds - elapsed) * tempo[i].bpm / 60.0;

        elapsed += segmentSeconds;
    }

    return 0.0;
}

double SimulatedTransport::exactSampleOfBar (int bar) const
{
    // At 48000 Hz and a steady 120 bpm in 4/4, bar 3 starts at ppq 8, which is 4 s and sample
    // 192000.
    return secondsAtPpq (ppqOfBar (bar)) * sampleRate;
}

juce::int64 SimulatedTransport::sampleOfBar (int bar) const
{
    return (juce::int64) std::llround (exactSampleOfBar (bar));
}

juce::AudioPlayHead::PositionInfo SimulatedTransport::positionAt (juce::int64 sample, bool playing, unsigned fields) const
{
    juce::AudioPlayHead::PositionInfo info;
    const auto seconds = (double) sample / sampleRate;
    // A sample before 0 reports its negative time in seconds but a musical position at project
    // start.
    const auto ppq = ppqAtSeconds (juce::jmax (0.0, seconds));
    const auto bar = barAtPpq (ppq);
    const auto meter = meterOfBar (bar);

    info.setIsPlaying (playing);

    if ((fields & HostFields::timeInSamples) != 0)
        info.setTimeInSamples (sample);
    if ((fields & HostFields::timeInSeconds) != 0)
        info.setTimeInSeconds (seconds);
    if ((fields & HostFields::ppqPosition) != 0)
        info.setPpqPosition (ppq);
    if ((fields & HostFields::ppqOfLastBarStart) != 0)
        info.setPpqPositionOfLastBarStart (ppqOfBar (bar));
    // bar is 1-based, so bar 1 is reported as 0.
    if ((fields & HostFields::barCount) != 0)
        info.setBarCount (bar - 1);
    if ((fields & HostFields::bpm) != 0)
        info.setBpm (bpmAtPpq (ppq));
    if ((fields & HostFields::timeSignature) != 0)
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { meter.num, meter.den });

    return info;
}

//==============================================================================
TransportPath::TransportPath (std::vector<Span> pathSpans) : spans (std::move (pathSpans)) {}

TransportPath TransportPath::straight (juce::int64 start, juce::int64 length)
{
    return TransportPath ({ { start, length } });
}

TransportPath TransportPath::cycle (const SimulatedTransport& transport, int fromBar, int cycleStartBar, int cycleEndBar,
                                    int repeats, int untilBar)
{
    const auto from = transport.sampleOfBar (fromBar);
    const auto cycleStart = transport.sampleOfBar (cycleStartBar);
    const auto cycleEnd = transport.sampleOfBar (cycleEndBar);
    const auto until = transport.sampleOfBar (untilBar);

    // Example: fromBar 1, cycle bars 3 to 5, repeats 2, untilBar 7. The spans are bars 1 to 5,
    // then 3 to 5, then 3 to 7: every repeat but the last replays the cycle, and the last plays
    // on.
    std::vector<Span> spans { { from, cycleEnd - from } };

    for (int i = 1; i < repeats; ++i)
        spans.push_back ({ cycleStart, cycleEnd - cycleStart });

    spans.push_back ({ cycleStart, until - cycleStart });
    return TransportPath (std::move (spans));
}

juce::int64 TransportPath::playedLength() const noexcept
{
    juce::int64 total = 0;

    for (const auto& span : spans)
        total += span.length;

    return total;
}

juce::int64 TransportPath::projectSampleAt (juce::int64 played) const noexcept
{
    // Each span uses up its length of played samples, and the rest is looked up in the next span.
    for (const auto& span : spans)
    {
        if (played < span.length)
            return span.start + played;

        played -= span.length;
    }

    // Past the end the result stays at the last span's end; with no spans, played samples map to
    // themselves.
    return spans.empty() ? played : spans.back().start + spans.back().length;
}

//==============================================================================
SimulatedHost::SimulatedHost (juce::AudioProcessor& p, double rate, int block, int channels)
    : processor (p), sampleRate (rate), blockSize (block), outputChannels (channels)
{
    // Sets no inputs, the output count, the rate and the block size before prepareToPlay, in the
    // order a host uses.
    processor.setPlayConfigDetails (0, outputChannels, sampleRate, blockSize);
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (sampleRate, blockSize);
}

SimulatedHost::~SimulatedHost()
{
    processor.releaseResources();
    // The play head is a member of this host, so the processor must drop its pointer before the
    // host is gone.
    processor.setPlayHead (nullptr);
}

void SimulatedHost::play (juce::int64 numBlocks, PositionScript script, BlockSink sink)
{
    // The processor must see a thread other than the message thread, as under a real host. A
    // joined std::thread, not JUCE's self-deleting Thread::launch (which races with its launcher).
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (outputChannels, blockSize);
        juce::MidiBuffer midi;

        for (juce::int64 i = 0; i < numBlocks; ++i)
        {
            // The script runs on the audio thread, just before its block.
            const auto position = script (i);
            playHead.set (position.has_value() ? juce::Optional<juce::AudioPlayHead::PositionInfo> (*position)
                                               : juce::Optional<juce::AudioPlayHead::PositionInfo>());
            buffer.clear();
            midi.clear();
            {
                // Only processBlock sits inside the counter; the sink runs afterwards, and its
                // allocations are not counted.
                const ScopedAllocationCounter counter;
                processor.processBlock (buffer, midi);
                processBlockAllocations += counter.count();
            }

            if (sink)
                sink (i, buffer);
        }
    });

    // Joining keeps the by-reference captures (script, sink, this) alive for the thread's whole
    // life and makes play return only when every block is done.
    audio.join();
}

void SimulatedHost::playTransport (const SimulatedTransport& transport, juce::int64 startSample, juce::int64 numBlocks,
                                   bool playing, unsigned fields, BlockSink sink)
{
    play (numBlocks,
          [&, startSample] (juce::int64 block) -> std::optional<juce::AudioPlayHead::PositionInfo>
          {
              // Blocks are contiguous: block n starts n * blockSize samples after startSample.
              // startSample is copied, while the transport is taken by reference, which the
              // blocking play call outlives.
              return transport.positionAt (startSample + block * blockSize, playing, fields);
          },
          std::move (sink));
}
