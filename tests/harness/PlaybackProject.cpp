/*
 * Builds test projects. It turns a tempo and meter map into both a simulated host transport and a
 * session timeline, and writes cue tracks to a slot's WAV file. It also restores sessions through
 * the processor's JSON state and captures the processor's output while a simulated host plays. The
 * timeline reads every bar start from the transport, so the two agree. restoreSessionWithCueTrack
 * then pumps the message loop until the background load of the track has ended.
 */
#include "harness/PlaybackProject.h"

#include "cues/CueFiles.h"
#include "harness/MessagePump.h"
#include "harness/MonoWavFile.h"

#include <cmath>

ProjectMap ProjectMap::withChanges()
{
    ProjectMap map;
    map.tempos = { { 1, 120.0 }, { 5, 97.5 }, { 9, 140.0 } };
    map.meters = { { 1, 4, 4 }, { 7, 3, 4 }, { 11, 6, 8 }, { 13, 4, 4 } };
    map.bars = 16;
    return map;
}

SimulatedTransport ProjectMap::transport (double sampleRate) const
{
    // Tempo points lie in quarter notes, which only the meters decide.
    const SimulatedTransport metersOnly (sampleRate, {}, meters);
    std::vector<SimulatedTransport::TempoPoint> points;

    for (const auto& t : tempos)
        points.push_back ({ metersOnly.ppqOfBar (t.bar), t.bpm });

    return SimulatedTransport (sampleRate, points, meters);
}

SessionTimeline ProjectMap::timeline (double sampleRate) const
{
    const auto host = transport (sampleRate);

    SessionTimeline timeline;
    timeline.sampleRate = sampleRate;
    timeline.totalBars = bars;
    // The timeline ends where the bar after the last one starts; for the 16 bars of withChanges()
    // that is the start of bar 17.
    timeline.totalSamples = host.sampleOfBar (bars + 1);
    timeline.barEventCount = bars;

    for (const auto& t : tempos)
        timeline.tempoChanges.push_back ({ t.bar, 1.0, t.bpm, t.bpm });

    for (const auto& m : meters)
        timeline.timeSigChanges.push_back ({ m.bar, m.num, m.den });

    // Every bar start comes from the same transport the host plays, so the timeline and the host
    // agree to the sample.
    for (int bar = 1; bar <= bars; ++bar)
        timeline.barSampleMap.push_back ({ bar, host.sampleOfBar (bar) });

    return timeline;
}

juce::AudioPlayHead::PositionInfo positionCountingFromOne (const SimulatedTransport& transport, juce::int64 sample,
                                                           bool playing, unsigned fields)
{
    auto position = transport.positionAt (sample, playing, fields);

    // Only a bar count that is present is shifted, so a count of 0 becomes 1; a position without a
    // count stays without one.
    if (const auto bars = position.getBarCount())
        position.setBarCount (*bars + 1);

    return position;
}

juce::File writeCueTrack (juce::int32 slot, const juce::AudioBuffer<float>& track, double sampleRate, int bitsPerSample)
{
    const auto file = cueFileForNumber (slot);

    // A default File from the slot lookup, or a folder that cannot be created, gives a default
    // File back before anything is written.
    if (file == juce::File() || ! file.getParentDirectory().createDirectory())
        return {};

    return writeMonoWav (file, track, sampleRate, bitsPerSample) ? file : juce::File();
}

void restoreSession (CuewrightAudioProcessor& processor, const SessionTimeline& timeline, juce::int32 slot, const juce::var& render)
{
    auto root = std::make_unique<juce::DynamicObject>();

    // getDynamicObject is null for anything that is not an object, so a void var leaves the render
    // property out.
    if (render.getDynamicObject() != nullptr)
        root->setProperty ("render", render);

    root->setProperty ("recording", writeTimelineJson (timeline));
    root->setProperty ("cueSlotId", slot);
    root->setProperty ("outputWav", cueFileForNumber (slot).getFullPathName());

    const auto text = juce::JSON::toString (juce::var (root.release()), true);
    // The state goes in as UTF-8 JSON text together with its byte count, not its character count.
    processor.setStateInformation (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
}

bool restoreSessionWithCueTrack (CuewrightAudioProcessor& processor, const SessionTimeline& timeline, juce::int32 slot,
                                 const juce::var& render, int timeoutMs)
{
    restoreSession (processor, timeline, slot, render);

    // Both flags must hold, the cue audio present and no load still running, so a load started by
    // the restore has finished.
    return MessagePump::runUntil ([&processor]
                                  {
                                      const auto status = processor.getStatus();
                                      return status.hasCueAudio && ! status.cueAudioLoading;
                                  },
                                  timeoutMs);
}

juce::AudioBuffer<float> playFromProjectStart (CuewrightAudioProcessor& processor, double rate, int blocks, int blockSize)
{
    SimulatedHost host (processor, rate, blockSize);
    juce::AudioBuffer<float> output (1, blocks * blockSize);
    output.clear();

    // A steady 120 BPM transport plays from sample 0 with every host field except the bar count.
    host.playTransport (SimulatedTransport::steady (rate, 120.0), 0, blocks, true, HostFields::all & ~HostFields::barCount,
                        [&] (juce::int64 block, const juce::AudioBuffer<float>& out)
                        {
                            // Block b lands at b times blockSize; with 512-sample blocks, block 3
                            // fills samples 1536 to 2047.
                            output.copyFrom (0, (int) block * blockSize, out, 0, 0, blockSize);
                        });
    return output;
}
