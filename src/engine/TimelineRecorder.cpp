#include "engine/TimelineRecorder.h"

void TimelineRecorder::reset()
{
    const auto kind = engineKind;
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
    boundaries.clear();
    tempoEvents.clear();
    timeSigEvents.clear();
    engineKind = kind;
}
