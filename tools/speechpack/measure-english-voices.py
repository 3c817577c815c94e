#!/usr/bin/python3
"""Measures how well an offline recogniser understands the English voices of a speech pack in real
cue tracks. Optional: not part of the build or the tests; needs Debian's python3-pocketsphinx,
pocketsphinx-en-us and sox (and Debian's own python3, where python3-pocketsphinx installs).

    measure-english-voices.py [--build BUILD_DIR] [--pack speech.pak] [--voices male,female]
                              [--modes standard,tactical] [--keep FOLDER] [--verbose]

For every voice and reading mode, cuewright-render-cues (built with the plug-in, in BUILD_DIR/tools)
renders the cue track of a demanding timeline of this tool's own through the plug-in's planner and
renderer, at 48 kHz: tempi from 60 to 160 BPM, meters from 2/4 to 7/8 and 12/8, a tempo or meter
change every few bars (so many bars carry a tempo preview, a time-signature preview or both), and a
custom start bar, so that bar numbers run from one to three digits. Every bar that speaks is cut
from the track (from its first sample to the next bar's), given some silence around it, converted to
16 kHz and recognised with a grammar of any sequence of the mode's cue words. A bar counts as
recognised when the words heard are exactly the words its cues speak.

The share of bars recognised is printed by kind of bar (bar number alone; with a time-signature
preview; with a tempo preview; with both) for the tempi up to 140 BPM and for 160 BPM, with the bars
whose atoms outnumber their eighth-note slots (so that the renderer lays them on sixteenths and the
words overlap) counted apart. --verbose lists every bar that was misheard.
"""

import argparse
import multiprocessing
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave
from collections import defaultdict

MODEL = "/usr/share/pocketsphinx/model/en-us"
RECOGNISER_RATE = 16000
TRACK_RATE = 48000

NUMBER_WORDS = ["one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
                "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen"]
DIGIT_WORDS = {
    "concise": ["oh", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"],
    "military": ["oh", "one", "two", "tree", "four", "fife", "six", "seven", "eight", "niner"],
}
MODE_FOLDER = {"standard": "concise", "tactical": "military"}
OTHER_WORDS = ["time", "fast", "slow"]

TEMPI = [60, 72, 84, 96, 108, 120, 132, 140, 160, 160]
METERS = [(2, 4), (3, 4), (4, 4), (5, 4), (5, 8), (6, 8), (7, 8), (12, 8)]


def demanding_timeline():
    """The timeline, as cuewright-render-cues reads it: sections of 2 to 4 bars, each with a new
    tempo (at least 8 BPM away from the one before, so that every change is previewed), a new meter
    or both; counting restarts at bar 5, so bar numbers reach three digits."""
    rng = random.Random(2024)
    lines = ["rate %d" % TRACK_RATE]
    bar, tempo, meter = 1, 120, (4, 4)
    lines += ["tempo 1 1 %d" % tempo, "meter 1 %d %d" % meter]
    bar = 5
    while bar < 300:
        change = rng.choice(["tempo", "meter", "both"])
        if change != "meter":
            tempo = rng.choice([t for t in TEMPI if abs(t - tempo) >= 8])
            lines.append("tempo %d 1 %d" % (bar, tempo))
        if change != "tempo":
            meter = rng.choice([m for m in METERS if m != meter])
            lines.append("meter %d %d %d" % ((bar,) + meter))
        bar += rng.randint(2, 4)
    lines += ["bars %d" % (bar - 1), "start-bar 5"]
    return "\n".join(lines) + "\n"


def expected_words(key):
    parts = key.split("/")  # atom, en, group, name
    group, name = parts[2], parts[3]
    if group in DIGIT_WORDS:
        return [DIGIT_WORDS[group][int(name)]]
    if group == "timesig":
        return ["time"] if name == "beat" else [NUMBER_WORDS[int(name) - 1]]
    if group == "tempo":
        return [name]
    raise ValueError("unknown key " + key)


def write_grammar(path, dictionary, words):
    """A grammar of any sequence of the words, and a dictionary of just these words (loading the
    whole dictionary for every bar would take most of the time)."""
    words = sorted(set(words))
    with open(path, "w") as g:
        g.write("#JSGF V1.0;\ngrammar cues;\npublic <s> = ( %s )+ ;\n" % " | ".join(words))
    with open(MODEL + "/cmudict-en-us.dict") as full, open(dictionary, "w") as small:
        for line in full:
            if line.split(" ", 1)[0].split("(", 1)[0] in words:
                small.write(line)


def read_mono16(path):
    with wave.open(path) as w:
        assert w.getnchannels() == 1 and w.getsampwidth() == 2
        return w.getframerate(), w.readframes(w.getnframes())


def write_mono16(path, rate, frames):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(frames)


def recognise(job):
    """The words heard in a 16 kHz mono WAV file of one bar, by a fresh recogniser (so that no bar
    is heard differently for the bars heard before it). The bar is decoded whole, as one utterance,
    so that the recogniser normalises its features over the whole bar. Fed in blocks as a live
    stream, it normalises them with a running estimate that starts from the model's defaults, and
    the first words of a bar were then judged by the gaps between them more than by the words: the
    same three clips, 30-70 ms apart (108-132 BPM), were heard right in 28 of 60 bars fed in blocks
    and in 55 of 60 fed whole; with gaps over 100 ms (96 BPM), both ways heard all 60."""
    from pocketsphinx import Decoder
    wav, grammar, dictionary = job
    config = Decoder.default_config()
    config.set_string("-hmm", MODEL + "/en-us")
    config.set_string("-dict", dictionary)
    config.set_string("-jsgf", grammar)
    config.set_string("-logfn", "/dev/null")
    decoder = Decoder(config)

    with wave.open(wav) as w:
        data = w.readframes(w.getnframes())
    decoder.start_utt()
    decoder.process_raw(data, False, True)
    decoder.end_utt()
    return decoder.hyp().hypstr.split() if decoder.hyp() else []


def measure(args, voice, mode, work):
    timeline = os.path.join(work, "timeline.txt")
    track = os.path.join(work, "%s-%s.wav" % (voice, mode))
    cues = os.path.join(work, "%s-%s.tsv" % (voice, mode))
    subprocess.run([args.renderer, "--pack", args.pack, "--voice", voice, "--language", "en", "--mode", mode,
                    "--timeline", timeline, "--output", track, "--cues", cues], check=True)

    track16 = track[:-4] + "-16k.wav"
    subprocess.run(["sox", "-D", "-G", track, "-r", str(RECOGNISER_RATE), track16], check=True)
    rate, frames = read_mono16(track16)
    assert rate == RECOGNISER_RATE

    bars_folder = os.path.join(work, "%s-%s" % (voice, mode))
    os.makedirs(bars_folder, exist_ok=True)
    pad_before = b"\0\0" * int(0.25 * rate)
    pad_after = b"\0\0" * int(0.4 * rate)
    bars = []
    with open(cues) as c:
        for line in c:
            bar, start, end, bpm, num, den, kinds, keys = line.rstrip("\n").split("\t")
            first = int(int(start) * rate / TRACK_RATE)
            last = int(int(end) * rate / TRACK_RATE)
            name = "bar%04d" % int(bar)
            write_mono16(os.path.join(bars_folder, name + ".wav"), rate, pad_before + frames[2 * first:2 * last] + pad_after)
            keys = keys.split()
            words = [w for k in keys for w in expected_words(k)]
            eighths = max(1, int(num) * 8 // int(den))
            bars.append({"name": name, "bar": int(bar), "bpm": float(bpm), "meter": "%s/%s" % (num, den),
                         "kinds": kinds, "words": words, "crowded": len(keys) > eighths})

    grammar = os.path.join(work, mode + ".gram")
    dictionary = os.path.join(work, mode + ".dict")
    write_grammar(grammar, dictionary, DIGIT_WORDS[MODE_FOLDER[mode]] + NUMBER_WORDS + OTHER_WORDS)

    with multiprocessing.Pool(len(os.sched_getaffinity(0))) as pool:
        heard = pool.map(recognise, [(os.path.join(bars_folder, b["name"] + ".wav"), grammar, dictionary) for b in bars], chunksize=8)
    for b, words in zip(bars, heard):
        b["heard"] = words
    for b in bars:
        b["right"] = b["heard"] == b["words"]
    return bars


KIND_ORDER = ["bar", "bar+meter", "bar+tempo", "bar+meter+tempo", "meter", "tempo", "meter+tempo"]


def report(voice, mode, bars, verbose):
    print("%s voice, %s reading" % (voice, mode))
    groups = defaultdict(list)
    for b in bars:
        band = "<=140 BPM" if b["bpm"] <= 140.0 else "160 BPM"
        groups[(band, b["crowded"], b["kinds"])].append(b)
    for band in ("<=140 BPM", "160 BPM"):
        for crowded in (False, True):
            for kind in KIND_ORDER:
                rows = groups.get((band, crowded, kind))
                if not rows:
                    continue
                right = sum(1 for b in rows if b["right"])
                print("  %-9s %-17s %-9s %3d of %3d recognised exactly (%5.1f%%)"
                      % (band, kind, "crowded" if crowded else "", right, len(rows), 100.0 * right / len(rows)))
        rows = [b for b in bars if (b["bpm"] <= 140.0) == (band == "<=140 BPM") and not b["crowded"]]
        if rows:
            right = sum(1 for b in rows if b["right"])
            print("  %-9s %-27s %3d of %3d recognised exactly (%5.1f%%)"
                  % (band, "all bars with room", right, len(rows), 100.0 * right / len(rows)))
    if verbose:
        for b in bars:
            if not b["right"]:
                print("    bar %3d %5.0f BPM %-5s %-16s%s said %-34s heard %s"
                      % (b["bar"], b["bpm"], b["meter"], b["kinds"], " crowded" if b["crowded"] else "",
                         " ".join(b["words"]), " ".join(b["heard"])))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build", help="the build folder (default: build)")
    parser.add_argument("--pack", help="the speech pack (default: BUILD/tools/speech/speech.pak)")
    parser.add_argument("--voices", default="male,female")
    parser.add_argument("--modes", default="standard,tactical")
    parser.add_argument("--keep", help="keep the tracks and bars in this folder")
    parser.add_argument("--verbose", action="store_true", help="list every misheard bar")
    args = parser.parse_args()

    args.pack = os.path.abspath(args.pack or os.path.join(args.build, "tools", "speech", "speech.pak"))
    args.renderer = os.path.abspath(os.path.join(args.build, "tools", "cuewright-render-cues"))
    for path in (args.pack, args.renderer):
        if not os.path.exists(path):
            print("not found: " + path, file=sys.stderr)
            return 1

    with tempfile.TemporaryDirectory() as temporary:
        work = os.path.abspath(args.keep) if args.keep else temporary
        os.makedirs(work, exist_ok=True)
        with open(os.path.join(work, "timeline.txt"), "w") as t:
            t.write(demanding_timeline())
        for voice in args.voices.split(","):
            for mode in args.modes.split(","):
                report(voice, mode, measure(args, voice, mode, work), args.verbose)
    return 0


if __name__ == "__main__":
    sys.exit(main())
