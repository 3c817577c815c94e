"""Reading WAV files and finding where each bar's cue starts.

The cue track is silent between cues (exact zeros: clips are mixed into a cleared buffer and the
host renders it without dither or gain changes), so a cue's onset is the first sample, near the
bar's expected position, whose level rises above a small threshold.
"""

import array
import struct
import sys
from collections import namedtuple

Audio = namedtuple("Audio", "rate channels frames samples")  # samples: one array per channel
Onset = namedtuple("Onset", "expected onset problem")

WAVE_FORMAT_PCM = 1
WAVE_FORMAT_IEEE_FLOAT = 3
WAVE_FORMAT_EXTENSIBLE = 0xFFFE


def read_wav(path):
    """Reads a RIFF WAV file of 16-, 24- or 32-bit integers or 32-bit floats into float arrays,
    one per channel, scaled to -1..1. Raises ValueError for anything else."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 12 or data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path} is not a RIFF WAV file")

    fmt = None
    payload = None
    pos = 12
    while pos + 8 <= len(data):
        chunk_id = data[pos:pos + 4]
        size = struct.unpack_from("<I", data, pos + 4)[0]
        body = data[pos + 8:pos + 8 + size]
        if chunk_id == b"fmt ":
            fmt = body
        elif chunk_id == b"data":
            payload = body
        pos += 8 + size + (size & 1)
    if fmt is None or payload is None or len(fmt) < 16:
        raise ValueError(f"{path} has no fmt or data chunk")

    tag, channels, rate, _, block_align, bits = struct.unpack_from("<HHIIHH", fmt, 0)
    if tag == WAVE_FORMAT_EXTENSIBLE and len(fmt) >= 26:
        tag = struct.unpack_from("<H", fmt, 24)[0]  # first two bytes of the sub-format GUID
    if channels < 1 or block_align != channels * bits // 8:
        raise ValueError(f"{path}: unexpected layout ({channels} channels, {bits} bits)")

    frames = len(payload) // block_align
    payload = payload[:frames * block_align]
    if tag == WAVE_FORMAT_IEEE_FLOAT and bits == 32:
        values = array.array("f")
        values.frombytes(payload)
        scale = 1.0
    elif tag == WAVE_FORMAT_PCM and bits == 16:
        values = array.array("h")
        values.frombytes(payload)
        scale = 1.0 / 32768.0
    elif tag == WAVE_FORMAT_PCM and bits == 32:
        values = array.array("i")
        values.frombytes(payload)
        scale = 1.0 / 2147483648.0
    elif tag == WAVE_FORMAT_PCM and bits == 24:
        values = array.array("i", (int.from_bytes(payload[i:i + 3], "little", signed=True)
                                   for i in range(0, len(payload), 3)))
        scale = 1.0 / 8388608.0
    else:
        raise ValueError(f"{path}: unsupported sample format (tag {tag}, {bits} bits)")
    if sys.byteorder != "little":
        values.byteswap()

    samples = []
    for c in range(channels):
        channel = values[c::channels]
        samples.append(channel if scale == 1.0 else array.array("f", (v * scale for v in channel)))
    return Audio(rate, channels, frames, samples)


def _level(audio, channel, i):
    if channel is not None:
        return abs(audio.samples[channel][i])
    return max(abs(s[i]) for s in audio.samples)


def _peak(audio, channel):
    chosen = audio.samples if channel is None else [audio.samples[channel]]
    return max((max(max(s), -min(s)) for s in chosen if len(s)), default=0.0)


def threshold_for(audio, channel=None, relative=1e-3, floor=1e-5):
    """0.1 % of the loudest sample (-60 dB), but never below `floor`."""
    return max(floor, relative * _peak(audio, channel))


def measure(audio, expected, channel=None, before_ms=20.0, after_ms=50.0, threshold=None):
    """For each expected onset (a sample position), the first sample within [expected - before,
    expected + after] whose level exceeds the threshold. `problem` is set when there is sound at
    the very start of that window (the cue is not preceded by silence, so its onset cannot be
    told) or no sound in it at all. `channel` None takes the loudest channel at each sample."""
    level = threshold if threshold is not None else threshold_for(audio, channel)
    before = int(round(before_ms * audio.rate / 1000.0))
    after = int(round(after_ms * audio.rate / 1000.0))
    results = []
    for e in expected:
        start = max(0, e - before)
        end = min(audio.frames, e + after + 1)
        onset = next((i for i in range(start, end) if _level(audio, channel, i) > level), None)
        if onset is None:
            results.append(Onset(e, None, f"silent from {start} to {end - 1}"))
        elif onset == start and start > 0:
            results.append(Onset(e, onset, f"sound already at {start}, {before_ms:g} ms before the bar"))
        else:
            results.append(Onset(e, onset, None))
    return results


def sound_after(audio, position, channel=None, threshold=None):
    """The first sample at or after `position` above the threshold, or None."""
    level = threshold if threshold is not None else threshold_for(audio, channel)
    return next((i for i in range(max(0, position), audio.frames) if _level(audio, channel, i) > level), None)


def first_implausible_sample(audio, limit=1.0):
    """(channel, index) of the first sample that is not a number or lies beyond +-limit, or None.
    Ardour 7.3 sometimes corrupts its heap while exporting and dies right after: the file then has
    the right length but stray values (seen: pairs of huge numbers every 2048 samples)."""
    for c, channel in enumerate(audio.samples):
        if len(channel) and -limit <= min(channel) and max(channel) <= limit:
            if all(v == v for v in channel):  # NaN is the one value unequal to itself
                continue
        bad = next((i for i, v in enumerate(channel) if not -limit <= v <= limit), None)
        if bad is not None:
            return c, bad
    return None


def first_channel_disagreement(audio):
    """The first sample index at which the channels differ, or None. The plug-in writes its mono
    cue track to every output channel, so a file whose channels disagree was not written whole
    (seen after Ardour 7.3 aborted: junk every 2048 samples in one channel)."""
    if audio.channels < 2:
        return None
    first = audio.samples[0]
    for other in audio.samples[1:]:
        if other != first:
            return next(i for i, (a, b) in enumerate(zip(first, other)) if a != b)
    return None


def differing_runs(audio, reference, offset, tolerance=1e-6):
    """Where `audio` (channel 0) differs from `reference` (channel 0) read from sample `offset` on:
    a list of (first sample, length) runs of samples differing by more than `tolerance`. Samples
    beyond the reference's end count as silence."""
    ours, theirs = audio.samples[0], reference.samples[0]
    runs = []
    run_start = None
    for i in range(audio.frames):
        j = offset + i
        wanted = theirs[j] if 0 <= j < reference.frames else 0.0
        if abs(ours[i] - wanted) > tolerance:
            if run_start is None:
                run_start = i
        elif run_start is not None:
            runs.append((run_start, i - run_start))
            run_start = None
    if run_start is not None:
        runs.append((run_start, audio.frames - run_start))
    return runs
