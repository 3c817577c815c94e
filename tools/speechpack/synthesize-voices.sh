#!/usr/bin/env bash
# Speaks every speech atom of the cue planner with free synthesisers from Debian and writes, per
# voice, the clips and the list the pack builder reads (key, text, file):
#
#   synthesize-voices.sh ATOMS.tsv OUTPUT_FOLDER
#
# ATOMS.tsv has one atom a line: language ("en" or "zh"), key and display text, separated by tabs
# (cuewright-speech-atoms prints it). OUTPUT_FOLDER receives male.tsv, female.tsv and the clips in
# male/ and female/: 16-bit mono WAV at 48 kHz, silence trimmed, peaks normalised to -6 dBFS.
#
# The same inputs and the same Debian packages give byte-identical clips: espeak-ng and festival
# are deterministic, and sox runs without dither.
set -euo pipefail
export LC_ALL=C.UTF-8

if [ "$#" -ne 2 ]; then
    echo "usage: $0 ATOMS.tsv OUTPUT_FOLDER" >&2
    exit 2
fi

atoms=$1
output=$2

for tool in espeak-ng festival sox; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is not installed (tools/install-dependencies.sh)" >&2; exit 1; }
done

#------------------------------------------------------------------------------
# The voices, chosen by how well an offline recogniser understands three-digit bar numbers laid out
# as the renderer lays them out (measure-english-voices.py): English male festival's diphone voice
# (kal), English female festival's HTS voice (slt), both at their natural speed; Mandarin espeak-ng's
# pinyin voice, male and its female variant f1 (f2 to f5 add a 120-140 ms echo that smears short
# syllables), a little faster than its default speed.
male_en_festival_voice="voice_kal_diphone"
female_en_festival_voice="voice_cmu_us_slt_arctic_hts"
male_zh_voice="cmn-latn-pinyin"
female_zh_voice="cmn-latn-pinyin+f1"
zh_speed=230

# A digit must fit an eighth note at 120 BPM (0.25 s); other words (time-signature numbers, "time",
# "fast", "slow") may take two. Longer clips are shortened with sox's tempo effect, which keeps the
# pitch; squeezing harder than this made the recogniser confuse digits.
digit_seconds=0.24
word_seconds=0.50

peak_db=-6
rate=48000

#------------------------------------------------------------------------------
# What each synthesiser is given for a display text.

english_number()
{
    local n=$1
    local ones=(zero one two three four five six seven eight nine ten eleven twelve thirteen
                fourteen fifteen sixteen seventeen eighteen nineteen)
    local tens=("" "" twenty thirty forty fifty sixty seventy eighty ninety)

    if [ "$n" -lt 20 ]; then
        echo "${ones[$n]}"
    elif [ "$n" -lt 100 ]; then
        if [ $((n % 10)) -eq 0 ]; then echo "${tens[$((n / 10))]}"; else echo "${tens[$((n / 10))]} ${ones[$((n % 10))]}"; fi
    else
        echo "$0: no English words for $n" >&2
        return 1
    fi
}

# English display words are spoken as written, except the digit 0 ("o", said "oh") and numbers
# written in digits (time signatures above 16).
english_input()
{
    local text=$1

    if [[ $text =~ ^[0-9]+$ ]]; then
        english_number "$((10#$text))"
    elif [ "$text" = "o" ]; then
        echo "oh"
    elif [[ $text =~ ^[A-Za-z\ -]+$ ]]; then
        echo "$text"
    else
        echo "$0: cannot speak English text '$text'" >&2
        return 1
    fi
}

# Pinyin with tone numbers for espeak-ng's cmn-latn-pinyin voice, which misreads characters.
declare -A pinyin=(
    [零]=ling2 [一]=yi1 [二]=er4 [三]=san1 [四]=si4 [五]=wu3 [六]=liu4 [七]=qi1 [八]=ba1 [九]=jiu3
    [十]=shi2 [洞]=dong4 [庫]=ku4 [两]=liang3 [拐]=guai3 [勾]=gou1 [拍]=pai1 [快]=kuai4 [慢]=man4
)

chinese_number()
{
    local n=$1
    local digits=(零 一 二 三 四 五 六 七 八 九)

    if [ "$n" -le 10 ]; then
        [ "$n" -eq 10 ] && echo "十" || echo "${digits[$n]}"
    elif [ "$n" -lt 20 ]; then
        echo "十${digits[$((n - 10))]}"
    elif [ "$n" -lt 100 ]; then
        if [ $((n % 10)) -eq 0 ]; then echo "${digits[$((n / 10))]}十"; else echo "${digits[$((n / 10))]}十${digits[$((n % 10))]}"; fi
    else
        echo "$0: no Chinese words for $n" >&2
        return 1
    fi
}

chinese_input()
{
    local text=$1
    local syllables=() i character

    if [[ $text =~ ^[0-9]+$ ]]; then
        text=$(chinese_number "$((10#$text))")
    fi

    for ((i = 0; i < ${#text}; i++)); do
        character=${text:i:1}

        if [ -z "${pinyin[$character]+set}" ]; then
            echo "$0: no pinyin for '$character' (in '$1'); add it to the table" >&2
            return 1
        fi

        syllables+=("${pinyin[$character]}")
    done

    echo "${syllables[*]}"
}

# The clip's file name: the key without "atom/", "/" turned into "-".
atom_file_name()
{
    local name=${1#atom/}
    name=${name//\//-}

    if ! [[ $name =~ ^[A-Za-z0-9_.-]+$ ]]; then
        echo "$0: key '$1' does not make a plain file name" >&2
        return 1
    fi

    echo "$name.wav"
}

#------------------------------------------------------------------------------
# Raw synthesis output -> silence trimmed, 48 kHz, no longer than the key's time, 16-bit mono with
# its peak at -6 dBFS. Headroom while resampling, whose ringing would clip a full-scale input.
finish_clip()
{
    local raw=$1 clip=$2 seconds=$3
    local trimmed=${raw%.wav}-48k.wav length

    sox -D "$raw" -b 32 -c 1 "$trimmed" \
        silence 1 0.005 -50d reverse silence 1 0.005 -50d reverse \
        gain -n -12 rate -v "$rate"
    length=$(soxi -D "$trimmed")

    if awk -v l="$length" -v s="$seconds" 'BEGIN { exit !(l > s) }'; then
        sox -D "$trimmed" -b 16 "$clip" tempo -s "$(awk -v l="$length" -v s="$seconds" 'BEGIN { printf "%.4f", l / s }')" gain -n "$peak_db"
    else
        sox -D "$trimmed" -b 16 "$clip" gain -n "$peak_db"
    fi
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

case "$work" in *\"* | *\\*) echo "$0: unusable temporary folder $work" >&2; exit 1 ;; esac

rm -rf "$output/male" "$output/female" "$output/male.tsv" "$output/female.tsv"
mkdir -p "$output/male" "$output/female" "$work/male" "$work/female"

: > "$output/male.tsv"
: > "$output/female.tsv"
: > "$work/seconds.tsv"
: > "$work/male-en.scm"
: > "$work/female-en.scm"
: > "$work/espeak-jobs"

while IFS=$'\t' read -r language key text; do
    [ -z "$language" ] && continue
    file=$(atom_file_name "$key")

    case "$key" in
        */concise/* | */military/*) seconds=$digit_seconds ;;
        *) seconds=$word_seconds ;;
    esac

    case "$language" in
        en)
            words=$(english_input "$text")
            for voice in male female; do
                echo "(utt.save.wave (utt.synth (Utterance Text \"$words\")) \"$work/$voice/$file\" 'riff)" >> "$work/$voice-en.scm"
            done
            ;;
        zh)
            words=$(chinese_input "$text")
            printf '%s\0%s\0%s\0' "$male_zh_voice" "$work/male/$file" "$words" >> "$work/espeak-jobs"
            printf '%s\0%s\0%s\0' "$female_zh_voice" "$work/female/$file" "$words" >> "$work/espeak-jobs"
            ;;
        *)
            echo "$0: unknown language '$language' for $key" >&2
            exit 1
            ;;
    esac

    printf '%s\t%s\n' "$file" "$seconds" >> "$work/seconds.tsv"
    printf '%s\t%s\t%s\n' "$key" "$text" "male/$file" >> "$output/male.tsv"
    printf '%s\t%s\t%s\n' "$key" "$text" "female/$file" >> "$output/female.tsv"
done < "$atoms"

{
    echo "($male_en_festival_voice)"
    cat "$work/male-en.scm"
    echo "($female_en_festival_voice)"
    cat "$work/female-en.scm"
} > "$work/english.scm"

# The clips are independent of each other: synthesise and finish them on every core. Each clip's
# bytes depend only on its own input, so the order in which they are made does not matter.
jobs=$(nproc 2>/dev/null || echo 2)
export zh_speed rate peak_db
export -f finish_clip

festival -b "$work/english.scm" > "$work/festival.log" 2>&1 &
festival_job=$!

xargs -0 -n 3 -P "$jobs" sh -c 'espeak-ng -v "$1" -s "$zh_speed" -w "$2" -- "$3"' espeak < "$work/espeak-jobs"
wait "$festival_job" || { cat "$work/festival.log" >&2; exit 1; }

while IFS=$'\t' read -r file seconds; do
    for voice in male female; do
        [ -f "$work/$voice/$file" ] || { echo "$0: the synthesiser wrote no $voice/$file" >&2; cat "$work/festival.log" >&2; exit 1; }
        printf '%s\0%s\0%s\0' "$work/$voice/$file" "$output/$voice/$file" "$seconds"
    done
done < "$work/seconds.tsv" | xargs -0 -n 3 -P "$jobs" bash -c 'finish_clip "$1" "$2" "$3"' finish
