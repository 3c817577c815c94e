"""Checks of the end-to-end test's own parts that need no Ardour: the plug-in state encodings
Ardour stores, the WAV reader and the onset check."""

import array
import io
import os
import struct
import sys
import tempfile
import unittest
from contextlib import redirect_stdout

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ardour_e2e  # noqa: E402
import cue_onsets  # noqa: E402

RATE = 48000


def silent(frames, channels=2):
    return cue_onsets.Audio(RATE, channels, frames, [array.array("f", bytes(4 * frames)) for _ in range(channels)])


def add_cue(audio, start, length=2400, level=0.3, channel=0):
    for i in range(start, min(audio.frames, start + length)):
        audio.samples[channel][i] = level * (1.0 - (i - start) / length)


def write_wav(path, tag, bits, channels, interleaved, typecode):
    payload = array.array(typecode, interleaved).tobytes()
    fmt = struct.pack("<HHIIHH", tag, channels, RATE, RATE * channels * bits // 8, channels * bits // 8, bits)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(payload)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
        f.write(b"data" + struct.pack("<I", len(payload)) + payload)


class StateEncodings(unittest.TestCase):
    def test_vst3_chunk_matches_what_ardour_saved_for_an_empty_juce_state(self):
        # <vst3><chunk> of a freshly inserted Cuewright in a session saved by Ardour 7.3
        saved = ("VlNUMwEAAABBQkNERUYwMTkxODJGQUVCNDM3NzcyNzQ0Mzc3NzIzMWwAAAAAAAAAAAAAAAAAAABKVUNFUHJpdmF0ZURhdGEAAQFC"
                 "eXBhc3MAAQEDAB0AAAAAAAAASlVDRVByaXZhdGVEYXRhTGlzdAEAAABDb21wMAAAAAAAAAA8AAAAAAAAAA==")
        class_id = ardour_e2e.juce_class_id("Cwrt", "Cwr1")
        self.assertEqual(class_id, "ABCDEF019182FAEB4377727443777231")
        self.assertEqual(ardour_e2e.vst3_chunk(b"", class_id), saved)

    def test_juce_base64_counts_bytes_and_takes_the_low_bits_first(self):
        self.assertEqual(ardour_e2e.juce_base64(b""), "0.")  # what Ardour saved for an empty state
        # 0x030201: 6-bit groups from the bottom are 1, 8, 48, 0 -> "A", "H", "v", "."
        self.assertEqual(ardour_e2e.juce_base64(b"\x01\x02\x03"), "3.AHv.")


class WavReading(unittest.TestCase):
    def test_float_stereo_and_16_bit_mono_files_read_back_as_written(self):
        with tempfile.TemporaryDirectory() as folder:
            float_path = os.path.join(folder, "float.wav")
            write_wav(float_path, 3, 32, 2, [0.0, 0.5, -0.25, 1.0], "f")
            audio = cue_onsets.read_wav(float_path)
            self.assertEqual((audio.rate, audio.channels, audio.frames), (RATE, 2, 2))
            self.assertEqual(list(audio.samples[0]), [0.0, -0.25])
            self.assertEqual(list(audio.samples[1]), [0.5, 1.0])

            pcm_path = os.path.join(folder, "pcm.wav")
            write_wav(pcm_path, 1, 16, 1, [0, 16384, -32768], "h")
            audio = cue_onsets.read_wav(pcm_path)
            self.assertEqual(list(audio.samples[0]), [0.0, 0.5, -1.0])

    def test_a_file_that_is_not_a_wav_is_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "x.wav")
            with open(path, "wb") as f:
                f.write(b"not a wav file at all")
            with self.assertRaises(ValueError):
                cue_onsets.read_wav(path)


    def test_stray_values_of_a_corrupted_export_are_found(self):
        audio = silent(8192)
        add_cue(audio, 0, level=1.0)
        self.assertIsNone(cue_onsets.first_implausible_sample(audio))
        audio.samples[1][4096] = 1.875e28  # as a crashed Ardour 7.3 left it
        self.assertEqual(cue_onsets.first_implausible_sample(audio), (1, 4096))
        audio.samples[1][4096] = 0.0
        audio.samples[0][2048] = float("nan")
        self.assertEqual(cue_onsets.first_implausible_sample(audio), (0, 2048))


class OnsetCheck(unittest.TestCase):
    def setUp(self):
        # bars 1..BAR_COUNT one second apart, and the end of the last bar
        self.bars = {b: (b - 1) * RATE for b in range(1, ardour_e2e.BAR_COUNT + 2)}
        self.audio = silent(self.bars[ardour_e2e.BAR_COUNT + 1] + RATE // 4)

    def check(self):
        with redirect_stdout(io.StringIO()):
            return ardour_e2e.check_onsets("test", self.audio, self.bars, 2.0, None)

    def test_cues_on_the_bars_or_two_milliseconds_off_pass(self):
        for bar, start in self.bars.items():
            if bar <= ardour_e2e.BAR_COUNT:
                add_cue(self.audio, start + (96 if bar % 2 else -96))  # 96 samples = 2 ms
        self.assertEqual(self.check(), [])

    def test_a_cue_just_over_two_milliseconds_late_or_missing_fails_on_its_bar(self):
        for bar, start in self.bars.items():
            if bar <= ardour_e2e.BAR_COUNT and bar != 7:
                add_cue(self.audio, start + (97 if bar == 3 else 0))
        self.assertEqual(self.check(), [3, 7])

    def test_sound_running_into_the_bar_fails_because_the_onset_cannot_be_told(self):
        for bar, start in self.bars.items():
            if bar <= ardour_e2e.BAR_COUNT:
                add_cue(self.audio, start)
        add_cue(self.audio, self.bars[5] - RATE // 10, length=RATE // 10 + 10, channel=1)
        self.assertEqual(self.check(), [5])

    def test_sound_after_the_last_bar_fails(self):
        for bar, start in self.bars.items():
            if bar <= ardour_e2e.BAR_COUNT:
                add_cue(self.audio, start)
        add_cue(self.audio, self.bars[ardour_e2e.BAR_COUNT + 1] + 100)
        self.assertEqual(self.check(), ["end"])


if __name__ == "__main__":
    unittest.main()
