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


    def test_a_lost_block_is_found_where_the_export_differs_from_the_cue_track(self):
        cue = silent(8192, channels=1)
        add_cue(cue, 100, length=4000)
        played = silent(2000, channels=2)
        for c in range(2):
            for i in range(2000):
                played.samples[c][i] = cue.samples[0][1000 + i]
            for i in range(272, 272 + 1024):
                played.samples[c][i] = 0.0  # a block the plug-in could not place
        self.assertEqual(cue_onsets.differing_runs(played, cue, 1000), [(272, 1024)])
        self.assertEqual(cue_onsets.differing_runs(played, cue, 1001)[0][0], 0)
        self.assertIsNone(cue_onsets.first_channel_disagreement(played))
        played.samples[1][5] = 0.125
        self.assertEqual(cue_onsets.first_channel_disagreement(played), 5)

    def test_stray_values_of_a_corrupted_export_are_found(self):
        audio = silent(8192)
        add_cue(audio, 0, level=1.0)
        self.assertIsNone(cue_onsets.first_implausible_sample(audio))
        audio.samples[1][4096] = 1.875e28  # as a crashed Ardour 7.3 left it
        self.assertEqual(cue_onsets.first_implausible_sample(audio), (1, 4096))
        audio.samples[1][4096] = 0.0
        audio.samples[0][2048] = float("nan")
        self.assertEqual(cue_onsets.first_implausible_sample(audio), (0, 2048))


class ExportAcceptance(unittest.TestCase):
    """Headless Ardour 7.3 often aborts around an export and may leave a full-length file of
    garbage: only a file whose export call returned success and whose channels agree counts, and
    a run that ended abnormally without one is tried once more."""

    FRAMES = 8192

    def write_export(self, folder, left, right):
        os.makedirs(folder, exist_ok=True)
        interleaved = [v for pair in zip(left, right) for v in pair]
        write_wav(os.path.join(folder, "export.wav"), 3, 32, 2, interleaved, "f")

    def cue(self):
        return [0.25 * ((i % 97) / 97.0) for i in range(self.FRAMES)]

    def test_only_a_whole_file_of_a_successful_export_call_counts(self):
        with tempfile.TemporaryDirectory() as root:
            good, junk = os.path.join(root, "good"), os.path.join(root, "junk")
            self.write_export(good, self.cue(), self.cue())
            damaged = self.cue()
            for i in range(2048, self.FRAMES, 2048):
                damaged[i] = -0.75  # junk every 2048 samples in one channel, within +-1
            self.write_export(junk, self.cue(), damaged)

            problem, audio = ardour_e2e.export_problem(good, "good", self.FRAMES, {"good"})
            self.assertIsNone(problem)
            self.assertEqual(audio.frames, self.FRAMES)
            self.assertIn("did not return success", ardour_e2e.export_problem(good, "good", self.FRAMES, set())[0])
            self.assertIn("samples, not", ardour_e2e.export_problem(good, "good", self.FRAMES + 1, {"good"})[0])
            self.assertIn("channels disagree from sample 2048",
                          ardour_e2e.export_problem(junk, "junk", self.FRAMES, {"junk"})[0])

    def render_with_runs(self, runs):
        """Runs render() with Ardour replaced by `runs`: one (exit code, write files) per run."""
        calls = []

        def fake_run_ardour(config, env, work, label, timeout):
            code, write = runs[len(calls)]
            calls.append(label)
            exported = []
            if write:
                for e in config["exports"]:
                    self.write_export(os.path.join(config["export_folder"], e["name"]), self.cue(), self.cue())
                    exported.append("CW-EXPORTED " + e["name"])
            return code, exported, 1.0

        args = type("Args", (), {"attempts": 2, "ardour_timeout": 1, "settle_seconds": 0})()
        saved = ardour_e2e.run_ardour
        ardour_e2e.run_ardour = fake_run_ardour
        output = io.StringIO()
        try:
            with tempfile.TemporaryDirectory() as work, redirect_stdout(output):
                exports = [{"name": "range", "start": 0, "length": self.FRAMES}]
                result = ardour_e2e.render(args, {}, work, "<Route/>", {}, ardour_e2e.FULL_PROJECT, exports)
        finally:
            ardour_e2e.run_ardour = saved
        return result, calls, output.getvalue()

    def test_a_run_that_aborted_before_its_export_is_retried_once_and_says_so(self):
        result, calls, output = self.render_with_runs([(-6, False), (0, True)])
        self.assertEqual(len(calls), 2)
        self.assertIn("ended abnormally (exit -6); retrying once", output)
        self.assertEqual(result["range"].frames, self.FRAMES)

    def test_an_export_that_returned_success_counts_although_ardour_aborted_afterwards(self):
        result, calls, output = self.render_with_runs([(-6, True)])
        self.assertEqual(len(calls), 1)
        self.assertIn("after its export calls returned success", output)
        self.assertIn("range", result)

    def test_two_aborted_runs_fail(self):
        with self.assertRaises(ardour_e2e.Failure):
            self.render_with_runs([(-11, False), (-6, False)])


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
