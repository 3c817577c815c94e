#!/usr/bin/env python3
"""Measures how well an offline recogniser understands the English clips of a voice folder made by
synthesize-voices.sh. Optional: not part of the build; needs Debian's pocketsphinx and
pocketsphinx-en-us packages.

    measure-english-voices.py VOICE_FOLDER [VOICE_FOLDER ...]

For each folder: digit sequences of three digits (Standard and Tactical words) are laid out as the
cue renderer lays out an English bar (clips trimmed at 0.8 % of their peak, cut 4 ms after the last
sample above 5 %, 7 ms fade, one clip every 0.25 s: eighth notes at 120 BPM, a clip may run on into
the next slot) and, for comparison, joined with 50 ms gaps; then recognised with a grammar of three
digit words (a three-digit bar number). Also reports the share of the
other words (time-signature numbers, "time", "fast", "slow") recognised alone, and each clip's
length after trimming. Sequences are drawn from a fixed seed, so runs compare.
"""

import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave
from concurrent.futures import ThreadPoolExecutor

MODEL = "/usr/share/pocketsphinx/model/en-us"
SLOT_SECONDS = 0.25
RATE = 16000

STANDARD = ["oh", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]
TACTICAL = ["oh", "one", "two", "tree", "four", "fife", "six", "seven", "eight", "niner"]
NUMBER_WORDS = ["one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
                "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen"]


def read_wav(path):
    with wave.open(path) as w:
        frames = w.readframes(w.getnframes())
        samples = struct.unpack("<%dh" % w.getnframes(), frames)
        return [s / 32768.0 for s in samples], w.getframerate()


def write_wav(path, samples, rate):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", max(-32768, min(32767, round(s * 32767)))) for s in samples))


def prepare(samples, rate):
    """The renderer's preparation of a clip: trim, cut the tail, fade."""
    peak = max(abs(s) for s in samples)
    loud = [i for i, s in enumerate(samples) if abs(s) > 0.008 * peak]
    samples = samples[loud[0]:loud[-1] + 1]
    last = max(i for i, s in enumerate(samples) if abs(s) > 0.05 * peak)
    samples = samples[:min(len(samples), last + round(rate * 0.004) + 1)]
    fade = max(1, min(len(samples), round(rate * 0.007)))
    for i in range(fade):
        samples[len(samples) - fade + i] *= 1.0 - (i + 1) / fade
    return samples


def to_recogniser_rate(path, source_rate):
    """Converts a mix written at the clips' rate to the recogniser's 16 kHz with sox (band-limited)."""
    if source_rate != RATE:
        converted = path[:-4] + "-16k.wav"
        subprocess.run(["sox", "-D", path, "-r", str(RATE), converted], check=True)
        os.replace(converted, path)


def grammar(path, words, count=None):
    """A grammar of the words: exactly `count` of them in a row, or any number when None."""
    choice = "( %s )" % " | ".join(words)
    rule = " ".join([choice] * count) if count else choice + "+"
    with open(path, "w") as g:
        g.write("#JSGF V1.0;\ngrammar words;\npublic <s> = %s ;\n" % rule)


def recognise(wav_path, grammar_path):
    result = subprocess.run(["pocketsphinx_continuous", "-infile", wav_path, "-jsgf", grammar_path,
                             "-hmm", MODEL + "/en-us", "-dict", MODEL + "/cmudict-en-us.dict",
                             "-logfn", "/dev/null"], capture_output=True, text=True)
    return " ".join(result.stdout.split())


def measure(folder, work):
    clips = {}
    rate = RATE
    for name in os.listdir(folder):
        if name.startswith("en-") and name.endswith(".wav"):
            samples, rate = read_wav(os.path.join(folder, name))
            clips[name[:-4]] = prepare(samples, rate)

    lengths = sorted((len(c) / rate, n) for n, c in clips.items())
    print("  clip length after trim: %.3f s (%s) to %.3f s (%s)" % (lengths[0] + lengths[-1]))

    rng = random.Random(1234)
    jobs = []
    for mode, words, prefix in (("Standard", STANDARD, "en-concise-"), ("Tactical", TACTICAL, "en-military-")):
        gram = os.path.join(work, mode + ".gram")
        grammar(gram, sorted(set(words)), 3)
        for n in range(40):
            digits = [rng.randrange(10) for _ in range(3)]
            expected = " ".join(words[d] for d in digits)

            # In eighth-note slots, as the renderer places them.
            mix = [0.0] * int(rate * (SLOT_SECONDS * 3 + 1.5))
            lead = int(rate * 0.3)
            for k, d in enumerate(digits):
                start = lead + int(k * SLOT_SECONDS * rate)
                for i, s in enumerate(clips[prefix + str(d)]):
                    mix[start + i] += 0.9 * s
            path = os.path.join(work, "%s-%d.wav" % (mode, n))
            write_wav(path, mix, rate)
            to_recogniser_rate(path, rate)
            jobs.append((mode + " slots", path, gram, expected))

            # Joined with 50 ms gaps: how clear the words are when nothing overlaps.
            joined = [0.0] * lead
            for d in digits:
                joined += clips[prefix + str(d)] + [0.0] * int(rate * 0.05)
            path = os.path.join(work, "%s-%d-joined.wav" % (mode, n))
            write_wav(path, joined + [0.0] * int(rate * 0.5), rate)
            to_recogniser_rate(path, rate)
            jobs.append((mode + " joined", path, gram, expected))

    others = [("en-timesig-%d" % k, NUMBER_WORDS[k - 1]) for k in range(1, 17)]
    others += [("en-timesig-32", "thirty two"), ("en-timesig-64", "sixty four"),
               ("en-timesig-beat", "time"), ("en-tempo-fast", "fast"), ("en-tempo-slow", "slow")]
    other_gram = os.path.join(work, "other.gram")
    grammar(other_gram, sorted(set(NUMBER_WORDS + ["thirty", "sixty", "four", "time", "fast", "slow"])))
    for name, expected in others:
        if name in clips:
            path = os.path.join(work, name + ".wav")
            write_wav(path, [0.0] * int(rate * 0.3) + clips[name] + [0.0] * int(rate * 0.5), rate)
            to_recogniser_rate(path, rate)
            jobs.append(("words", path, other_gram, expected))

    with ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        heard = list(pool.map(lambda job: recognise(job[1], job[2]), jobs))

    for mode in ("Standard slots", "Tactical slots", "Standard joined", "Tactical joined", "words"):
        rows = [(job, h) for job, h in zip(jobs, heard) if job[0] == mode]
        right = sum(1 for job, h in rows if h == job[3])
        print("  %-16s %d of %d recognised exactly (%.0f%%)" % (mode, right, len(rows), 100.0 * right / len(rows)))
        for job, h in rows:
            if h != job[3]:
                print("      said %-22s heard %s" % (job[3], h))


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    for folder in sys.argv[1:]:
        print(folder)
        with tempfile.TemporaryDirectory() as work:
            measure(folder, work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
