#!/usr/bin/python3
"""Measures how well an offline recogniser understands the English voices of a speech pack in real
cue tracks. Optional: not part of the build or the tests; needs Debian's python3-pocketsphinx,
pocketsphinx-en-us and sox (and Debian's own python3, where python3-pocketsphinx installs).

    measure-english-voices.py [--build BUILD_DIR] [--pack speech.pak] [--voices male,female]
                              [--modes standard,tactical] [--songs demanding,steady,ramps,numbers]
                              [--previews all,meter,tempo,none] [--seed N] [--jobs N]
                              [--offsets N] [--keep FOLDER] [--verbose]

For every voice and reading mode, cuewright-render-cues (built with the plug-in, in BUILD_DIR/tools)
renders cue tracks through the plug-in's planner and renderer, at 48 kHz, of four songs:
- "demanding": tempi from 60 to 160 BPM, meters from 2/4 to 7/8 and 12/8, a tempo or meter change
  every few bars (so many bars carry a tempo preview, a time-signature preview or both), and a custom
  start bar, so that bar numbers run from one to three digits;
- "steady": 4/4 at 140 BPM (the fastest tempo the voices are made for), bars 1 to 120;
- "ramps": tempo ramps up and down in steps of a few BPM per bar between 84 and 140 BPM, and meter
  changes between 4/4, 3/4 and 6/8 every few bars;
- "numbers": 4/4 at each of nine steady tempi from 84 to 140 BPM, bars 10 to 99 only, so that every
  pair of digits is heard at every gap the slots leave between them (one track in the report).
The demanding and ramping songs are made from the seed (--seed), so that settings chosen on one seed
can be checked on another. Each song with changes is rendered once per preview choice (--previews:
both previews announced, only the time-signature preview, only the tempo preview, none; a preview
not announced still holds its slots, as in the plug-in).

Every bar that speaks is cut from the track (from its first sample to the next bar's), given some
silence around it, converted to 16 kHz and recognised with a grammar of any sequence of the mode's
cue words. A bar counts as recognised when the words heard are exactly the words its cues speak.

The report gives, per voice and mode, for the bars at 140 BPM or slower whose words fit their
eighth-note slots: the share recognised per track and over all tracks, by kind of bar (bar number
alone, with a time-signature preview, with a tempo preview); the bars at 160 BPM and the crowded bars
(more words than eighth notes, counting the words of previews not announced, which hold their
slots, so that the renderer lays them on sixteenths and the words overlap) apart; a confusion table
of the digits of two-digit bar numbers (each digit said, against the word heard in its place:
another digit there is the worst a cue track can do, bar 17 heard as bar 12; a lost digit, bar 33
heard as bar 3, is next);
and whether the two-syllable meter numbers are heard when spoken alone. --verbose lists every
misheard bar.

What a bar is heard as can depend on where its sounds fall on the recogniser's 10 ms frames: the
same two clips may be heard right in one bar and wrong in the next, where the bar starts a few
samples later. --offsets N hears every bar N times, its start moved by a fraction of a frame each
time; every figure then counts hearings rather than bars, and a word misheard at one offset only
is told apart from one misheard at all of them.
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
# 32 and 64 are meter numbers too ("thirty two", "sixty four").
OTHER_WORDS = ["time", "fast", "slow", "thirty", "sixty"]

TEMPI = [60, 72, 84, 96, 108, 120, 132, 140, 160, 160]
METERS = [(2, 4), (3, 4), (4, 4), (5, 4), (5, 8), (6, 8), (7, 8), (12, 8)]


def demanding_timeline(seed):
    """Sections of 2 to 4 bars, each with a new tempo (at least 8 BPM away from the one before, so
    that every change is previewed), a new meter or both; counting restarts at bar 5, so bar numbers
    reach three digits."""
    rng = random.Random(seed)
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


def steady_timeline(seed):
    """A song in 4/4 at 140 BPM from bar 1 to bar 120: every two-digit bar number once."""
    return "rate %d\ntempo 1 1 140\nmeter 1 4 4\nbars 120\n" % TRACK_RATE


def ramps_timeline(seed):
    """A song whose tempo ramps up and down in steps of 3 to 8 BPM a bar between 84 and 140 BPM,
    with a few bars of steady tempo between the ramps, and whose meter changes between 4/4, 3/4 and
    6/8 every 3 to 8 bars; 150 bars."""
    rng = random.Random(seed * 7919 + 1)
    lines = ["rate %d" % TRACK_RATE, "tempo 1 1 100", "meter 1 4 4"]
    tempo, meter, bars = 100, (4, 4), 150
    bar = 2
    next_meter = rng.randint(3, 8)
    while bar <= bars:
        target = rng.choice([t for t in range(84, 141, 4) if abs(t - tempo) >= 16])
        while tempo != target and bar <= bars:
            step = rng.randint(3, 8)
            tempo = min(tempo + step, target) if target > tempo else max(tempo - step, target)
            lines.append("tempo %d 1 %d" % (bar, tempo))
            bar += 1
        bar += rng.randint(1, 4)
        while next_meter < bar and next_meter <= bars:
            meter = rng.choice([m for m in [(4, 4), (3, 4), (6, 8)] if m != meter])
            lines.append("meter %d %d %d" % ((next_meter,) + meter))
            next_meter += rng.randint(3, 8)
    lines.append("bars %d" % bars)
    return "\n".join(lines) + "\n"


# Every two-digit bar number at each of these tempi: the gap a word leaves before the next one
# depends on the tempo, and a pair of digits misheard at 132 BPM may be heard right at 124 and 140.
NUMBERS_TEMPI = [84, 96, 108, 116, 124, 128, 132, 136, 140]


def numbers_timeline(tempo):
    """A song in 4/4 at a steady tempo, bars 1 to 99; only its two-digit bars are heard."""
    return "rate %d\ntempo 1 1 %d\nmeter 1 4 4\nbars 99\n" % (TRACK_RATE, tempo)


def song_timelines(song, seed):
    """The timelines a song is rendered from, by name: the song's own, or one per tempo for "numbers"."""
    if song == "numbers":
        return {"numbers-%d" % tempo: numbers_timeline(tempo) for tempo in NUMBERS_TEMPI}
    return {song: SONGS[song](seed)}


SONGS = {"demanding": demanding_timeline, "steady": steady_timeline, "ramps": ramps_timeline}
SONG_NAMES = list(SONGS) + ["numbers"]
PREVIEWS = ["all", "meter", "tempo", "none"]


def expected_words(key):
    parts = key.split("/")  # atom, en, group, name
    group, name = parts[2], parts[3]
    if group in DIGIT_WORDS:
        return [DIGIT_WORDS[group][int(name)]]
    if group == "timesig":
        if name == "beat":
            return ["time"]
        return [NUMBER_WORDS[int(name) - 1]] if int(name) <= 16 else english_number_words(int(name))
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


def grammar_files(work, mode):
    grammar = os.path.join(work, mode + ".gram")
    dictionary = os.path.join(work, mode + ".dict")
    if not os.path.exists(grammar):
        write_grammar(grammar, dictionary, DIGIT_WORDS[MODE_FOLDER[mode]] + NUMBER_WORDS + OTHER_WORDS)
    return grammar, dictionary


def cut_bars(args, voice, mode, song, timeline_name, previews, work):
    """Renders the track of one of the song's timelines and cuts it into one 16 kHz file per bar that
    speaks (for "numbers", per two-digit bar)."""
    name = "%s-%s-%s-%s" % (voice, mode, timeline_name, previews)
    timeline = os.path.join(work, timeline_name + ".txt")
    track = os.path.join(work, name + ".wav")
    cues = os.path.join(work, name + ".tsv")
    subprocess.run([args.renderer, "--pack", args.pack, "--voice", voice, "--language", "en", "--mode", mode,
                    "--timeline", timeline, "--output", track, "--cues", cues, "--previews", previews], check=True)

    track16 = track[:-4] + "-16k.wav"
    subprocess.run(["sox", "-D", "-G", track, "-r", str(RECOGNISER_RATE), track16], check=True)
    rate, frames = read_mono16(track16)
    assert rate == RECOGNISER_RATE

    bars_folder = os.path.join(work, name)
    os.makedirs(bars_folder, exist_ok=True)
    frame = rate // 100
    pad_after = b"\0\0" * int(0.4 * rate)
    grammar, dictionary = grammar_files(work, mode)
    bars = []
    with open(cues) as c:
        for line in c:
            bar, start, end, bpm, num, den, kinds, keys, held = line.rstrip("\n").split("\t")
            first = int(int(start) * rate / TRACK_RATE)
            last = int(int(end) * rate / TRACK_RATE)
            keys = keys.split()
            words = [w for k in keys for w in expected_words(k)]
            digits = sum(1 for k in keys if k.split("/")[2] in DIGIT_WORDS)
            if song == "numbers" and digits != 2:
                continue
            eighths = max(1, int(num) * 8 // int(den))
            for offset in range(args.offsets):
                wav = os.path.join(bars_folder, "bar%04d-%d.wav" % (int(bar), offset))
                pad_before = b"\0\0" * (int(0.25 * rate) + frame * offset // args.offsets)
                write_mono16(wav, rate, pad_before + frames[2 * first:2 * last] + pad_after)
                bars.append({"track": "%s/%s" % (song, previews), "bar": int(bar), "bpm": float(bpm),
                             "meter": "%s/%s" % (num, den), "kinds": kinds, "words": words, "digits": digits,
                             "crowded": int(held) > eighths, "job": (wav, grammar, dictionary)})
    return bars


def align(said, heard):
    """Pairs each word said with the word heard in its place (None where it was lost), by the least
    number of edits; returns the pairs and the number of words heard that pair with nothing."""
    n, m = len(said), len(heard)
    cost = [[0] * (m + 1) for _ in range(n + 1)]
    for i in range(n + 1):
        cost[i][0] = i
    for j in range(m + 1):
        cost[0][j] = j
    for i in range(1, n + 1):
        for j in range(1, m + 1):
            cost[i][j] = min(cost[i - 1][j] + 1, cost[i][j - 1] + 1,
                             cost[i - 1][j - 1] + (0 if said[i - 1] == heard[j - 1] else 1))
    pairs, extra, i, j = [], [], n, m
    while i > 0 or j > 0:
        if i > 0 and j > 0 and cost[i][j] == cost[i - 1][j - 1] + (0 if said[i - 1] == heard[j - 1] else 1):
            pairs.append((said[i - 1], heard[j - 1], i - 1))
            i, j = i - 1, j - 1
        elif i > 0 and cost[i][j] == cost[i - 1][j] + 1:
            pairs.append((said[i - 1], None, i - 1))
            i -= 1
        else:
            extra.append((j - 1, i))  # heard word j-1 lies before said word i
            j -= 1
    return list(reversed(pairs)), extra


def measure(args, voice, mode, work):
    bars = []
    for song in args.songs:
        # The numbers are heard without previews (their tempo never changes), the steady song with.
        choices = {"numbers": ["none"], "steady": ["all"]}.get(song, args.previews)
        for timeline_name in args.timelines[song]:
            for previews in choices:
                bars += cut_bars(args, voice, mode, song, timeline_name, previews, work)
    with multiprocessing.Pool(args.jobs) as pool:
        heard = pool.map(recognise, [b["job"] for b in bars], chunksize=8)
    for b, words in zip(bars, heard):
        b["heard"] = words
        b["right"] = words == b["words"]
    return bars


KIND_ORDER = ["bar", "bar+meter", "bar+tempo", "bar+meter+tempo", "meter", "tempo", "meter+tempo"]


def share(rows):
    right = sum(1 for b in rows if b["right"])
    return "%4d of %4d (%5.1f%%)" % (right, len(rows), 100.0 * right / len(rows)) if rows else "     none         "


def digit_confusions(bars):
    """For the bar numbers of two digits: per digit word said, how often each word was heard in its
    place ("-" for lost), and the words heard inside the number that were never said."""
    table = defaultdict(lambda: defaultdict(int))
    inserted = 0
    for b in bars:
        if b["digits"] != 2:
            continue
        pairs, extra = align(b["words"], b["heard"])
        for said, heard, index in pairs:
            if index < 2:
                table[said][heard or "-"] += 1
        inserted += sum(1 for _, before in extra if 0 < before < 2)
    return table, inserted


def report(voice, mode, bars, verbose):
    print("%s voice, %s reading" % (voice, mode))
    slow = [b for b in bars if b["bpm"] <= 140.0 and not b["crowded"]]
    print("  at 140 BPM or slower, bars with room for their words:")
    for track in sorted(set(b["track"] for b in bars)):
        print("    %-20s %s" % (track, share([b for b in slow if b["track"] == track])))
    print("    %-20s %s" % ("all tracks", share(slow)))
    print("    %-20s %s" % ("bar number only", share([b for b in slow if b["kinds"] == "bar"])))
    print("    %-20s %s" % ("time-signature preview", share([b for b in slow if "meter" in b["kinds"]])))
    print("    %-20s %s" % ("tempo preview", share([b for b in slow if "tempo" in b["kinds"]])))
    print("    %-20s %s" % ("both previews", share([b for b in slow if "meter" in b["kinds"] and "tempo" in b["kinds"]])))
    print("  apart: %-19s %s" % ("160 BPM", share([b for b in bars if b["bpm"] > 140.0 and not b["crowded"]])))
    print("         %-19s %s" % ("crowded, <=140 BPM", share([b for b in bars if b["bpm"] <= 140.0 and b["crowded"]])))

    table, inserted = digit_confusions([b for b in bars if b["bpm"] <= 140.0 and not b["crowded"]])
    # Another digit or number word in a digit's place gives a wrong bar number; a lost digit or a
    # word of another kind gives a bar number that is visibly incomplete.
    numbers = set(DIGIT_WORDS[MODE_FOLDER[mode]] + NUMBER_WORDS)
    confused = sum(n for said, row in table.items() for heard, n in row.items() if heard != said and heard in numbers)
    other = sum(n for said, row in table.items() for heard, n in row.items() if heard != said and heard not in numbers)
    total = sum(n for row in table.values() for n in row.values())
    print("  digits of two-digit bar numbers (<=140 BPM): %d said, %d heard as another digit or number, %d lost or "
          "heard as another word, %d words heard inside a number that were not said" % (total, confused, other, inserted))
    for said in DIGIT_WORDS[MODE_FOLDER[mode]]:
        row = table.get(said)
        if not row:
            continue
        wrong = ", ".join("%s %d" % (heard, n) for heard, n in sorted(row.items(), key=lambda x: -x[1]) if heard != said)
        print("    %-6s %3d of %3d right%s" % (said, row.get(said, 0), sum(row.values()), "; heard as " + wrong if wrong else ""))

    if verbose:
        for b in bars:
            if not b["right"]:
                print("    %-16s bar %3d %5.0f BPM %-5s %-16s%s said %-34s heard %s"
                      % (b["track"], b["bar"], b["bpm"], b["meter"], b["kinds"], " crowded" if b["crowded"] else "",
                         " ".join(b["words"]), " ".join(b["heard"])))


ALONE_NUMBERS = [14, 15, 16, 32, 64]


def meter_numbers_alone(args, voice, work, pool):
    """Each two-syllable meter number, as the renderer prepares it, alone between silences, heard with
    both modes' grammars."""
    jobs, names = [], []
    for n in ALONE_NUMBERS:
        clip = os.path.join(work, "%s-timesig-%d.wav" % (voice, n))
        subprocess.run([args.renderer, "--pack", args.pack, "--voice", voice, "--language", "en",
                        "--atom", "atom/en/timesig/%d" % n, "--output", clip], check=True)
        alone = clip[:-4] + "-16k.wav"
        subprocess.run(["sox", "-D", "-G", clip, "-r", str(RECOGNISER_RATE), alone, "pad", "0.25", "0.4"], check=True)
        for mode in ("standard", "tactical"):
            jobs.append((alone,) + grammar_files(work, mode))
            names.append((n, mode))
    heard = pool.map(recognise, jobs)
    said = {n: expected_words("atom/en/timesig/%d" % n) for n in ALONE_NUMBERS}
    print("%s voice, meter numbers alone:" % voice)
    for (n, mode), words in zip(names, heard):
        print("    %2d %-9s %-5s heard %s" % (n, mode, "right" if words == said[n] else "WRONG", " ".join(words) or "nothing"))


def english_number_words(n):
    """32 and 64, as a time signature's numbers are spoken."""
    tens = {3: "thirty", 6: "sixty"}
    return [tens[n // 10], NUMBER_WORDS[n % 10 - 1]]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build", help="the build folder (default: build)")
    parser.add_argument("--pack", help="the speech pack (default: BUILD/tools/speech/speech.pak)")
    parser.add_argument("--voices", default="male,female")
    parser.add_argument("--modes", default="standard,tactical")
    parser.add_argument("--songs", default="demanding,steady,ramps,numbers")
    parser.add_argument("--previews", default=",".join(PREVIEWS))
    parser.add_argument("--seed", type=int, default=2024, help="makes the demanding and ramping songs")
    parser.add_argument("--jobs", type=int, default=3, help="recogniser processes (default: 3)")
    parser.add_argument("--offsets", type=int, default=1, help="hear every bar this often, moved by a fraction of "
                        "the recogniser's frame each time (default: 1)")
    parser.add_argument("--keep", help="keep the tracks and bars in this folder")
    parser.add_argument("--verbose", action="store_true", help="list every misheard bar")
    args = parser.parse_args()
    args.songs = args.songs.split(",")
    args.previews = args.previews.split(",")
    if any(s not in SONG_NAMES for s in args.songs) or any(p not in PREVIEWS for p in args.previews):
        parser.error("unknown song or preview choice")
    if args.offsets < 1:
        parser.error("--offsets must be 1 or more")

    args.pack = os.path.abspath(args.pack or os.path.join(args.build, "tools", "speech", "speech.pak"))
    args.renderer = os.path.abspath(os.path.join(args.build, "tools", "cuewright-render-cues"))
    for path in (args.pack, args.renderer):
        if not os.path.exists(path):
            print("not found: " + path, file=sys.stderr)
            return 1

    with tempfile.TemporaryDirectory() as temporary:
        work = os.path.abspath(args.keep) if args.keep else temporary
        os.makedirs(work, exist_ok=True)
        args.timelines = {}
        for song in args.songs:
            timelines = song_timelines(song, args.seed)
            args.timelines[song] = list(timelines)
            for timeline_name, text in timelines.items():
                with open(os.path.join(work, timeline_name + ".txt"), "w") as t:
                    t.write(text)
        for voice in args.voices.split(","):
            for mode in args.modes.split(","):
                report(voice, mode, measure(args, voice, mode, work), args.verbose)
        with multiprocessing.Pool(args.jobs) as pool:
            for voice in args.voices.split(","):
                meter_numbers_alone(args, voice, work, pool)
    return 0


if __name__ == "__main__":
    sys.exit(main())
