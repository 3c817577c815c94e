#!/usr/bin/env python3
"""Speaks every speech atom of the cue planner with free synthesisers from Debian and writes, per
voice, the clips and the list the pack builder reads (key, text, file):

    synthesize-voices.py ATOMS.tsv OUTPUT_FOLDER

ATOMS.tsv has one atom a line: language ("en" or "zh"), key and display text, separated by tabs
(cuewright-speech-atoms prints it). OUTPUT_FOLDER receives male.tsv, female.tsv and the clips in
male/ and female/: 16-bit mono WAV at 48 kHz, cut to the part the renderer lets sound, English
clips with their quiet consonants lifted, peaks at -6 dBFS.

Every clip must sit in an eighth-note slot at 140 BPM (60 / 140 / 2 = 214 ms) without running into
the next word, so each is at most LONGEST_CLIP long as the renderer hears it: from its first to its
last sample above 0.8 % of the peak, and no more than 4 ms past the last sample above 5 % of it.
Time-signature numbers above twelve are the exception: the renderer gives them two eighths where the
bar has room, and they may be up to LONG_METER_CLIP long. A
word is made short by the synthesiser itself (its speaking rate) and, for what is still too long, by
sox's tempo effect, which keeps the pitch; how the work is split is chosen per voice and word.

The same inputs and the same Debian packages give byte-identical clips: espeak-ng, festival and
flite are deterministic, sox runs without dither, and the finishing below is plain integer and float
arithmetic. Only the standard library is used.
"""

import array
import os
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ProcessPoolExecutor, ThreadPoolExecutor

RATE = 48000
LONGEST_CLIP = 0.205  # a little under the slot, so that words at 140 BPM do not touch
PEAK_DB = -6.0

# ------------------------------------------------------------------------------------------------
# The voices. English: chosen, and tuned word by word, by how well an offline recogniser understands
# cue tracks made from them (measure-english-voices.py). Mandarin: espeak-ng's pinyin voice, male
# and its female variant f1 (f2 to f5 add a 120-140 ms echo that smears short syllables).
#
# An engine's "rate" is how much faster than its natural speed it speaks: espeak-ng's words per
# minute over 175, festival's HTS frame rate (-r), flite's duration stretch inverted. A word still
# too long at that rate is shortened by the factor it needs, split between the synthesiser and sox:
# the synthesiser speaks faster by that factor raised to "share", sox's tempo effect (which keeps
# the pitch) does the rest. Some words stay clearer when the synthesiser speaks them fast (its
# vowels shrink and its consonants stay whole), others when sox squeezes a natural reading.

ENGLISH = {
    "male": {"engine": "flite", "voice": "rms", "rate": 1.0, "share": 1.0},
    # The speaker of flite's slt and festival's HTS slt is one and the same.
    "female": {"engine": "flite", "voice": "slt", "rate": 1.0, "share": 0.5},
}
MANDARIN = {
    "male": {"engine": "espeak", "voice": "cmn-latn-pinyin", "rate": 230 / 175, "share": 1.0},
    "female": {"engine": "espeak", "voice": "cmn-latn-pinyin+f1", "rate": 230 / 175, "share": 1.0},
}

# Per English word and voice, what differs from the voice's settings above: chosen, one word at a time,
# by how often the recogniser of measure-english-voices.py heard exactly right random bars holding
# the word among other cue words (72 to 160 BPM), then checked on that tool's own timeline.
#
# "seconds" is the longest the word's clip may be (LONGEST_CLIP when not given). Some words are best
# well under their slot: from 132 to 160 BPM, a word that fills nearly all of its slot leaves 0-30 ms
# of silence before the next one, which the recogniser hears as the closure of a "t" ("one oh" heard
# as "one twelve", "four" as "four two"); a shorter word leaves a pause that sounds like one. Too
# short is lost or heard as "oh": the female "four" at 135 ms was heard as "oh" after "niner".
#
# "method": "vowels" shortens the word unevenly (shortened_unevenly). The male "six" so made, at most
# 170 ms, was heard right in 39 of 40 random bars (96-140 BPM), evenly shortened to the same length
# in 36, at its old length (193 ms, which left so short a pause that "six seven" was heard as "six
# two one") in 38. The female "niner" so made (177 ms, from flite's slt), with the female "four" at
# 150 ms, left a digit of a two-digit bar number heard as another, or a digit heard between the two,
# 8 times in the measurement tool's tracks (seeds 2024 and 7, every preview choice, both readings);
# festival's slt speaking "niner" faster (196 ms) and "four" at 135 ms, 14 times ("seven niner"
# heard as "seven oh", "niner four" as "niner two oh"); the same "niner" at 202 ms was heard as
# "niner eight" before "oh" (the closure again). Not every word gains: the male "seven" made
# shorter than 180 ms, evenly or not, is heard as "ten", and at 184 ms it left at 140 BPM the gap
# that is heard as a "t" ("seven seven" heard as "seven ten"), as 203 ms leaves it at 133 BPM.
#
# Every two-digit bar number at nine tempi from 84 to 140 BPM (the tool's "numbers" song) shows the
# gap at its worst: a word of 195-205 ms leaves 10-35 ms before the next at 124-140 BPM. After the
# female "six", "seven" and "eight" (199-204 ms) "five" was heard as "time", and the female "three"
# shortened evenly was lost after another digit ("three three" heard as "three" in 29 of 36
# hearings). With the female "three", "five", "six" and "eight" shortened unevenly to 150-175 ms and
# the female "seven" shortened by sox alone, 3230 of 3240 hearings of the Standard reading were right
# (every number, nine tempi, four offsets each), 3166 before; 3234 of the Tactical, 3230 before. The
# female "seven" does not survive shortening: under 195 ms, from either engine, evenly or not, it is
# lost or heard as "ten", so "seven seven" and "seven oh" are still heard now and then as "seven
# ten" and "seven ten oh" at 128-136 BPM. The male "eight" spoken a little faster by rms: "eight
# eight" heard as "eight" in 6 of 36 hearings of the Tactical reading before, in none after; as a
# meter number it keeps its old settings, at which "seven eight time" is heard right at 132 BPM.
#
# "lift": False leaves the word's quiet parts as the synthesiser made them (lift_consonants). The
# male "seven" ends in a long, quiet "n": lifted, it filled the few milliseconds before the next word
# at 132-140 BPM, and "seven seven" was heard as "seven ten" or "seven two one", "seven six" as
# "seven two two"; unlifted, 285 and 288 of 288 such bars were heard right (standard, tactical),
# lifted 278 and 276.
#
# The female "oh" after "fife" or "niner" was heard as "twelve" at 132-140 BPM. At 190 ms, beside a
# "fife" shortened unevenly to 180 ms (and the "niner" then spoken by festival's slt), 213 of 216
# bars of a digit and "oh" were heard right in the Tactical reading (202 before). A shorter "oh"
# (135-160 ms) was heard as "twelve" less often but was lost at the end of a bar ("one oh" heard as
# "one"), which the renderer's two fades over the clip's end decide.
_SLT_HTS = {"engine": "festival-hts", "voice": "cmu_us_slt_arctic_hts"}
WORD_SETTINGS = {
    "male": {
        "oh": {"share": 0.25},
        "one": {"share": 0.0, "seconds": 0.135},
        "two": {"share": 0.0, "seconds": 0.135},
        "three": {"share": 0.0, "seconds": 0.135},
        "four": {"share": 0.0, "seconds": 0.135},
        "five": {"share": 0.25},
        "six": {"share": 0.0, "seconds": 0.170, "method": "vowels", "keep": 0.5},
        "seven": {"share": 0.0, "lift": False},
        "eight": {"share": 0.5, "seconds": 0.150},
        "nine": {"share": 0.25},
        "tree": {"share": 0.0, "seconds": 0.135},
        "fife": {"share": 0.25},
        "niner": {"share": 0.5},
        "eleven": {"share": 0.5},
        "twelve": {"share": 0.25},
        "time": {"share": 0.25},
        "fast": {"share": 0.5},
        "slow": {"share": 0.0},
        "fourteen": {"share": 0.0},
    },
    "female": {
        "oh": {"share": 1.0, "seconds": 0.190},
        "one": {"share": 1.0, "seconds": 0.150},
        "two": dict(_SLT_HTS, share=1.0, seconds=0.170),
        "three": {"seconds": 0.150, "method": "vowels", "keep": 0.5},
        "four": {"seconds": 0.150},
        "five": {"seconds": 0.170, "method": "vowels", "keep": 0.5},
        "six": {"seconds": 0.175, "method": "vowels", "keep": 0.5},
        "seven": dict(_SLT_HTS, share=0.0),
        "eight": {"seconds": 0.175, "method": "vowels", "keep": 0.5},
        "nine": {"share": 1.0, "seconds": 0.150},
        "tree": dict(_SLT_HTS, share=0.5, seconds=0.170),
        "fife": {"share": 0.0, "seconds": 0.180, "method": "vowels", "keep": 0.5},
        "niner": {"share": 0.5, "seconds": 0.185, "method": "vowels", "keep": 0.5},
        "ten": dict(_SLT_HTS, share=0.75),
        "twelve": dict(_SLT_HTS, share=0.0),
        "time": dict(_SLT_HTS, share=0.0),
        "fast": {"share": 0.25},
        "slow": {"share": 1.0},
        "fourteen": {"share": 0.0},
    },
}

# The numbers of a time-signature preview ("three four time") follow the bar number at the same pace,
# but stand among other number words and, in the Tactical reading, beside "tree" and "fife": where a
# number is understood better there at other settings than as a digit, they are given here.
METER_KEY = "atom/en/timesig/"
METER_WORD_SETTINGS = {
    # At a digit's settings "three" (made short) and the male "five" were often taken for the
    # Tactical "tree" and "fife": here they keep the voice's own settings.
    "male": {"three": {}, "five": {}, "eight": {"share": 0.0, "seconds": 0.150}},
    # The female "four" of a bar number is longer than its meter number: after "three" at 128-132
    # BPM, "three four time" was heard as "three eight four time" at 150 ms (seed 7: 125 of 134
    # bars with a time-signature preview heard right, 129 at 135 ms).
    "female": {"three": {"share": 0.5, "method": "vowels", "keep": 0.5}, "four": {"seconds": 0.135}},
}

# Numbers above twelve have two syllables or more ("sixteen", "thirty two"). Squeezed into one eighth
# they were heard as other numbers even alone (sixteen as thirteen, sixty four as four); the renderer
# gives a time-signature number longer than its eighth the next eighth too when the bar has one to
# spare, so these may be up to LONG_METER_CLIP long: two eighths at 140 BPM (428 ms) less a margin.
# At 400 ms every setting tried was heard alone, in both voices, except the male "sixty four", which
# rms speaks with a pause between its words: heard only with that pause and the vowels squeezed and
# its consonants whole, at 420 ms (at 380-410 ms it was "two two four" or "thirty four").
LONG_METER_CLIP = 0.400
LONG_METER_NUMBERS = range(13, 100)
LONG_METER_WORD_SETTINGS = {
    "male": {"sixty four": {"share": 0.5, "method": "vowels", "keep": 0.0, "seconds": 0.420}},
    "female": {},
}

FASTEST = {"espeak": 450 / 175, "festival-hts": 2.6, "flite": 1 / 0.35}

# ------------------------------------------------------------------------------------------------
# What each synthesiser is given for a display text.

ONES = ("zero one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
        "fifteen sixteen seventeen eighteen nineteen").split()
TENS = ("", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety")


def english_number(n):
    if n < 20:
        return ONES[n]
    if n < 100:
        return TENS[n // 10] + ("" if n % 10 == 0 else " " + ONES[n % 10])
    raise ValueError("no English words for %d" % n)


def english_input(text):
    """Display words are spoken as written, except the digit 0 ("o", said "oh") and numbers written
    in digits (time signatures above 16)."""
    if re.fullmatch(r"[0-9]+", text):
        return english_number(int(text))
    if text == "o":
        return "oh"
    if re.fullmatch(r"[A-Za-z -]+", text):
        return text
    raise ValueError("cannot speak English text '%s'" % text)


# Pinyin with tone numbers for espeak-ng's cmn-latn-pinyin voice, which misreads characters.
PINYIN = {
    "零": "ling2", "一": "yi1", "二": "er4", "三": "san1", "四": "si4", "五": "wu3", "六": "liu4",
    "七": "qi1", "八": "ba1", "九": "jiu3", "十": "shi2", "洞": "dong4", "庫": "ku4", "两": "liang3",
    "拐": "guai3", "勾": "gou1", "拍": "pai1", "快": "kuai4", "慢": "man4",
}
CHINESE_DIGITS = "零一二三四五六七八九"


def chinese_number(n):
    if n <= 10:
        return "十" if n == 10 else CHINESE_DIGITS[n]
    if n < 20:
        return "十" + CHINESE_DIGITS[n - 10]
    if n < 100:
        return CHINESE_DIGITS[n // 10] + "十" + ("" if n % 10 == 0 else CHINESE_DIGITS[n % 10])
    raise ValueError("no Chinese words for %d" % n)


def chinese_input(text):
    if re.fullmatch(r"[0-9]+", text):
        text = chinese_number(int(text))
    missing = [c for c in text if c not in PINYIN]
    if missing:
        raise ValueError("no pinyin for '%s' (in '%s'); add it to the table" % (missing[0], text))
    return " ".join(PINYIN[c] for c in text)


def atom_file_name(key):
    """The clip's file name: the key without "atom/", "/" turned into "-"."""
    name = key[len("atom/"):] if key.startswith("atom/") else key
    name = name.replace("/", "-")
    if not re.fullmatch(r"[A-Za-z0-9_.-]+", name):
        raise ValueError("key '%s' does not make a plain file name" % key)
    return name + ".wav"


# ------------------------------------------------------------------------------------------------
# Synthesis. Each clip is one job: (engine settings, words, rate, raw output file).

def festival_script(jobs):
    lines, voice = [], None
    for job in jobs:
        engine = job["engine"]
        if engine["voice"] != voice:
            voice = engine["voice"]
            lines.append("(voice_%s)" % voice)
        # HTS voices speak faster with a higher frame rate; the voice's own engine parameters stay.
        lines.append('(set! hts_engine_params (append %s::hts_engine_params (list (list "-r" %.4f))))'
                     % (engine["voice"], job["rate"]))
        lines.append('(utt.save.wave (utt.synth (Utterance Text "%s")) "%s" \'riff)' % (job["words"], job["raw"]))
    return "\n".join(lines) + "\n"


def run(command, **kwargs):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kwargs)
    if result.returncode != 0:
        raise RuntimeError("%s failed: %s" % (command[0], result.stderr.decode("utf-8", "replace").strip()))
    return result.stdout


def synthesize(jobs, work, workers):
    """Writes every job's raw file. Festival jobs run in a few festival processes (starting one
    takes longer than speaking a word); the others run one process each."""
    festival = [j for j in jobs if j["engine"]["engine"] == "festival-hts"]
    others = [j for j in jobs if j["engine"]["engine"] != "festival-hts"]

    def speak(job):
        engine = job["engine"]
        if engine["engine"] == "espeak":
            run(["espeak-ng", "-v", engine["voice"], "-s", str(round(175 * job["rate"])), "-w", job["raw"],
                 "--", job["words"]])
        elif engine["engine"] == "flite":
            run(["flite", "-voice", engine["voice"], "--setf", "duration_stretch=%.4f" % (1.0 / job["rate"]),
                 "-t", job["words"], "-o", job["raw"]])
        else:
            raise ValueError("unknown engine " + engine["engine"])

    def speak_festival(part):
        index, chunk = part
        script = os.path.join(work, "festival-%d.scm" % index)
        with open(script, "w", encoding="utf-8") as f:
            f.write(festival_script(chunk))
        run(["festival", "-b", script])

    chunks = [(i, festival[i::workers]) for i in range(workers) if festival[i::workers]]
    with ThreadPoolExecutor(workers) as pool:
        list(pool.map(speak_festival, chunks))
        list(pool.map(speak, others))

    for job in jobs:
        if not os.path.isfile(job["raw"]):
            raise RuntimeError("the synthesiser wrote no " + job["raw"])


# ------------------------------------------------------------------------------------------------
# Finishing: 48 kHz, cut to what the renderer lets sound, no longer than LONGEST_CLIP, peak at
# -6 dBFS, 16-bit.

def read_raw32(path):
    samples = array.array("i")
    with open(path, "rb") as f:
        samples.frombytes(f.read())
    if sys.byteorder != "little":
        samples.byteswap()
    return samples


def to_48k(source, target, tempo=None):
    """sox to 32-bit raw at 48 kHz, with headroom for the resampler's ringing."""
    command = ["sox", "-D", source, "-t", "raw", "-e", "signed-integer", "-b", "32", "-c", "1", target,
               "gain", "-n", "-6", "rate", "-v", str(RATE)]
    if tempo is not None:
        command += ["tempo", "-s", "%.4f" % tempo]
    run(command)
    return read_raw32(target)


# Quiet consonants lie a few per cent of a word's peak: the final f of "fife" about 3 %, below what the
# renderer keeps of a clip's end (4 ms after its last sample above 5 % of the peak), so that "fife"
# was heard as "nine" or "five"; an s or a t's burst is as easily lost under music. Stretches between
# CONSONANT_FLOOR and CONSONANT_LEVEL of the peak are lifted towards CONSONANT_LEVEL, by at most
# CONSONANT_GAIN; louder parts and the silence around stay as they are. English clips only: for
# Mandarin there is no recogniser to tell whether it helps.
CONSONANT_FLOOR, CONSONANT_LEVEL, CONSONANT_GAIN = 0.006, 0.12, 4.0


def lift_consonants(samples):
    peak = max((abs(s) for s in samples), default=0)
    block = round(RATE * 0.005)
    count = (len(samples) + block - 1) // block
    if peak == 0 or count == 0:
        return samples
    level = [max(abs(s) for s in samples[b * block:(b + 1) * block]) / peak for b in range(count)]
    # The loudest of a block and its neighbours, so that the gain does not follow single periods.
    level = [max(level[max(0, b - 1):b + 2]) for b in range(count)]
    gain = [1.0 if v <= CONSONANT_FLOOR else min(CONSONANT_GAIN, max(1.0, CONSONANT_LEVEL / v)) for v in level]
    out = array.array("i", bytes(4 * len(samples)))
    for i, s in enumerate(samples):
        # The gain runs in straight lines between the blocks' centres.
        position = (i + 0.5) / block - 0.5
        b = min(max(int(position), 0), count - 1)
        t = min(max(position - b, 0.0), 1.0)
        g = gain[b] + (gain[min(b + 1, count - 1)] - gain[b]) * t
        out[i] = max(-2147483648, min(2147483647, round(s * g)))
    return out


# Shortening a whole word evenly squeezes its consonants with its vowels: a short "s" turns into the
# burst of a "t" and "seven" is heard as "two", the "f" of "fifteen" goes and it is heard as
# "thirteen". A word whose engine setting says "vowels" is shortened unevenly instead: its steady,
# loud, voiced stretches (vowels) and the near-silences inside it (the closure before a stop's burst)
# are squeezed by the tempo, its consonants only by the tempo raised to "keep" (0: left whole).
FRAME = 0.01
VOWEL_LEVEL, VOWEL_CROSSINGS, PAUSE_LEVEL = 0.2, 0.12, 0.03
JOIN = round(RATE * 0.001)  # each side of a join; the pieces cross-fade over twice this


def stretch_classes(samples):
    """Per FRAME of the clip: "v" for vowel, "p" for a pause between sounds, "c" for the rest (the
    silence around the word too, which the trim takes away)."""
    frame = round(RATE * FRAME)
    count = len(samples) // frame
    if count == 0:
        return []
    level, crossings = [], []
    for f in range(count):
        part = samples[f * frame:(f + 1) * frame]
        level.append((sum(float(x) * x for x in part) / frame) ** 0.5)
        crossings.append(sum(1 for a, b in zip(part, part[1:]) if (a < 0) != (b < 0)) / frame)
    loudest = max(level) or 1.0
    classes = ["v" if v >= VOWEL_LEVEL * loudest and z <= VOWEL_CROSSINGS else "p" if v < PAUSE_LEVEL * loudest else "c"
               for v, z in zip(level, crossings)]
    # A frame takes the class of its neighbours when both agree: single frames do not make a stretch.
    classes = [classes[i - 1] if 0 < i < count - 1 and classes[i - 1] == classes[i + 1] else c
               for i, c in enumerate(classes)]
    # Silence before the first and after the last sound is no pause.
    sounding = [i for i, c in enumerate(classes) if c != "p"]
    for i in range(len(classes)):
        if classes[i] == "p" and (not sounding or i < sounding[0] or i > sounding[-1]):
            classes[i] = "c"
    return classes


def shortened_unevenly(job, tempo):
    """The raw clip at 48 kHz with its vowels and pauses at `tempo` and its consonants at
    `tempo` ** keep: pieces of sox's versions at both tempi, joined with short cross-fades."""
    keep = job["engine"].get("keep", 0.0)
    whole = to_48k(job["raw"], job["raw"] + ".48k")
    fast = to_48k(job["raw"], job["raw"] + ".v48k", tempo) if tempo and tempo != 1.0 else whole
    consonant_tempo = (tempo or 1.0) ** keep
    slow = to_48k(job["raw"], job["raw"] + ".c48k", consonant_tempo) if consonant_tempo != 1.0 else whole
    classes = stretch_classes(whole)
    frame = round(RATE * FRAME)
    runs = []
    for i, c in enumerate(classes):
        squeezed = c != "c"
        if runs and runs[-1][0] == squeezed:
            runs[-1][2] = (i + 1) * frame
        else:
            runs.append([squeezed, i * frame, (i + 1) * frame])
    if runs:
        runs[-1][2] = len(whole)
    out = array.array("i")
    for index, (squeezed, start, end) in enumerate(runs):
        source, factor = (fast, tempo or 1.0) if squeezed else (slow, consonant_tempo)
        first = max(0, round(start / factor) - (JOIN if index > 0 else 0))
        last = min(len(source), round(end / factor) + (JOIN if index + 1 < len(runs) else 0))
        piece = source[first:last]
        overlap = min(2 * JOIN, len(out), len(piece)) if index > 0 else 0
        for k in range(overlap):
            w = (k + 0.5) / overlap
            at = len(out) - overlap + k
            out[at] = max(-2147483648, min(2147483647, round(out[at] * (1.0 - w) + piece[k] * w)))
        out.extend(piece[overlap:])
    return out


def prepared(job, tempo=None):
    """The raw clip at 48 kHz, at the tempo given, its consonants lifted where the job asks."""
    if job["engine"].get("method") == "vowels":
        samples = shortened_unevenly(job, tempo)
    else:
        samples = to_48k(job["raw"], job["raw"] + ".48k", tempo)
    return lift_consonants(samples) if job["lift"] else samples


def heard_span(samples):
    """First and last sample the renderer keeps (its silence trim, then its cut 4 ms after the last
    sample above 5 % of the peak); None for silence."""
    peak = max((abs(s) for s in samples), default=0)
    if peak == 0:
        return None
    quiet, loud = peak * 0.008, peak * 0.05
    first = next(i for i, s in enumerate(samples) if abs(s) > quiet)
    last = next(i for i in range(len(samples) - 1, -1, -1) if abs(samples[i]) > quiet)
    last_loud = next(i for i in range(len(samples) - 1, -1, -1) if abs(samples[i]) > loud)
    return first, min(last, last_loud + round(RATE * 0.004))


def finish(job):
    samples = prepared(job)
    span = heard_span(samples)
    if span is None:
        raise RuntimeError("silent clip for " + job["key"])

    longest = job["seconds"] * RATE
    tempo = 1.0
    for _ in range(24):
        length = span[1] - span[0] + 1
        if length <= longest:
            break
        # sox's tempo effect does not hit a length exactly, and small changes may leave it as it
        # was: aim a little under, by at least a step that changes something, and try again.
        tempo = max(tempo * length / longest * 1.002, tempo + 0.01)
        if tempo > 8.0:
            raise RuntimeError("cannot shorten %s to %.3f s" % (job["key"], job["seconds"]))
        samples = prepared(job, tempo)
        span = heard_span(samples)
    else:
        raise RuntimeError("cannot shorten " + job["key"])

    clip = samples[span[0]:span[1] + 1]
    peak = max(abs(s) for s in clip)
    gain = 10.0 ** (PEAK_DB / 20.0) * 32768.0 / peak
    fade_in, fade_out = round(RATE * 0.002), round(RATE * 0.005)
    count = len(clip)
    out = array.array("h", bytes(2 * count))
    for i, s in enumerate(clip):
        v = s * gain
        if i < fade_in:
            v *= (i + 1) / (fade_in + 1)
        if count - 1 - i < fade_out:
            v *= (count - i) / (fade_out + 1)
        out[i] = max(-32768, min(32767, round(v)))
    write_wav16(job["clip"], out)
    return count / RATE, tempo


def write_wav16(path, samples):
    import wave
    data = array.array("h", samples)
    if sys.byteorder != "little":
        data.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


def natural_length(job):
    """The heard length of a raw clip, in seconds."""
    span = heard_span(prepared(job))
    return 0.0 if span is None else (span[1] - span[0] + 1) / RATE


# ------------------------------------------------------------------------------------------------

def main(argv):
    if len(argv) != 3:
        print("usage: %s ATOMS.tsv OUTPUT_FOLDER" % argv[0], file=sys.stderr)
        return 2
    atoms_file, output = argv[1], argv[2]

    for tool in ("espeak-ng", "festival", "flite", "sox"):
        if shutil.which(tool) is None:
            print("%s: %s is not installed (tools/install-dependencies.sh)" % (argv[0], tool), file=sys.stderr)
            return 1

    workers = max(1, len(os.sched_getaffinity(0)))
    work = tempfile.mkdtemp(prefix="cuewright-voices-")

    try:
        jobs, lists = [], {"male": [], "female": []}
        with open(atoms_file, encoding="utf-8") as f:
            for line in f:
                line = line.rstrip("\n")
                if not line:
                    continue
                language, key, text = line.split("\t")
                name = atom_file_name(key)
                for voice in ("male", "female"):
                    if language == "en":
                        words = english_input(text)
                        settings = WORD_SETTINGS[voice].get(words, {})
                        if key.startswith(METER_KEY):
                            settings = METER_WORD_SETTINGS[voice].get(words, settings)
                            number = key[len(METER_KEY):]
                            if number.isdigit() and int(number) in LONG_METER_NUMBERS:
                                settings = dict(settings, seconds=LONG_METER_CLIP)
                                settings = LONG_METER_WORD_SETTINGS[voice].get(words, settings)
                        engine = dict(ENGLISH[voice], **settings)
                    elif language == "zh":
                        words = chinese_input(text)
                        engine = MANDARIN[voice]
                    else:
                        raise ValueError("unknown language '%s' for %s" % (language, key))
                    jobs.append({"key": key, "words": words, "engine": engine, "rate": engine["rate"],
                                 "lift": language == "en" and engine.get("lift", True),
                                 "seconds": engine.get("seconds", LONGEST_CLIP),
                                 "raw": os.path.join(work, voice + "-" + name),
                                 "clip": os.path.join(output, voice, name)})
                    lists[voice].append("%s\t%s\t%s/%s\n" % (key, text, voice, name))

        synthesize(jobs, work, workers)

        # Words too long are spoken again faster, by their share of the shortening they need (within
        # what the synthesiser can do); sox shortens what is left.
        with ProcessPoolExecutor(workers) as pool:
            lengths = list(pool.map(natural_length, jobs, chunksize=8))
        again = []
        for job, length in zip(jobs, lengths):
            if length > job["seconds"]:
                faster = min(job["rate"] * (length / job["seconds"]) ** job["engine"]["share"],
                             FASTEST[job["engine"]["engine"]])
                if faster > job["rate"]:
                    job["rate"] = faster
                    again.append(job)
        synthesize(again, work, workers)

        for voice in ("male", "female"):
            shutil.rmtree(os.path.join(output, voice), ignore_errors=True)
            os.makedirs(os.path.join(output, voice))
        with ProcessPoolExecutor(workers) as pool:
            list(pool.map(finish, jobs, chunksize=8))

        for voice in ("male", "female"):
            with open(os.path.join(output, voice + ".tsv"), "w", encoding="utf-8") as f:
                f.writelines(lists[voice])
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except (RuntimeError, ValueError, OSError) as error:
        print("%s: %s" % (sys.argv[0], error), file=sys.stderr)
        sys.exit(1)
