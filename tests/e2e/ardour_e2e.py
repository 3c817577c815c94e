#!/usr/bin/env python3
"""End-to-end test of the Cuewright plug-in in a real host: Ardour 7, headless.

Three projects: "full" renders a 48 kHz project with tempo and meter changes from its start;
"located" renders a range of a 96 kHz project that starts inside a spoken number in a slow
section (61.5 BPM), as playback does after a locate; "repeated" renders the opening bars of a
ten-minute project twice in one run, as a user renders again without reopening the project.

1. Ardour builds a session with a tempo map (tempo and meter changes) and saves it with the
   plug-in (the VST3 or the LV2 build) as the instrument of a MIDI bus; that bus becomes a route
   template, and Ardour's own tempo map gives the sample position of every bar.
2. The state maker (a small program linked with the plug-in's own code) turns a timeline matching
   that map into a generated cue WAV in the test's home folder and writes the plug-in state.
3. That state is patched into the route template the way Ardour stores it in a saved project, so
   Ardour hands it to the plug-in's setStateInformation as when it reopens a project.
4. Ardour builds the session again from the template and renders it offline to a float WAV.
5. Every bar's cue onset in the export must lie within the tolerance of Ardour's bar position.

Ardour 7.3 headless often ends abnormally right after an export, and a run that aborted may
leave a full-length file of garbage: an export counts only when Ardour's export call returned
success and the two channels of the mono cue agree; a run that ended abnormally without such an
export is tried once more before the test fails.

Exit codes: 0 passed, 1 failed, 77 skipped (Ardour is not installed), 2 bad usage.
"""

import argparse
import base64
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET
from collections import namedtuple

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cue_onsets  # noqa: E402

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))
LUA_SCRIPT = os.path.join(HERE, "ardour_session.lua")
ARDOUR_LUA = "ardour7-lua"
ARDOUR_LIB = "/usr/lib/ardour7"
VST3_SCANNER = os.path.join(ARDOUR_LIB, "ardour-vst3-scanner")

SAMPLE_RATE = 48000
BAR_COUNT = 20
# Bar-start changes of the test project: 4/4 at 120, faster at bar 5, a 3/4 section from bar 9,
# slower at bar 13, back to 4/4 with a new tempo at bar 17.
TEMPO_MAP = [
    {"bar": 1, "bpm": 120.0, "num": 4, "den": 4},
    {"bar": 5, "bpm": 140.0},
    {"bar": 9, "num": 3, "den": 4},
    {"bar": 13, "bpm": 96.0},
    {"bar": 17, "bpm": 110.0, "num": 4, "den": 4},
]
TAIL_SAMPLES = SAMPLE_RATE // 4  # rendered after the last bar, must stay free of new cues

Project = namedtuple("Project", "rate bar_count tempo_map")
FULL_PROJECT = Project(SAMPLE_RATE, BAR_COUNT, TEMPO_MAP)

# After a locate, Ardour 7.3 gives an LV2 plug-in a short block and then, at 96 kHz in the slow
# sections (61.5-76 BPM), a 1024-sample block without a play position. The located project's range
# starts that way inside the spoken number of bar 4 (61.5 BPM): a plug-in that does not carry the
# position forward loses samples 272 to 1295 of it (measured; renders are the same every time, and
# so are starts in bar 8 at 76 BPM). The range runs on past the next bar's cue. One range only:
# Ardour 7.3 often aborts during a second export in the same run.
LOCATED_PROJECT = Project(96000, 12, [
    {"bar": 1, "bpm": 132.0, "num": 4, "den": 4},
    {"bar": 3, "bpm": 61.5},
    {"bar": 7, "bpm": 76.0, "num": 3, "den": 4},
    {"bar": 11, "bpm": 200.0, "num": 4, "den": 4},
])
LOCATED_STARTS = [(4, 95)]  # (bar, milliseconds after its start)
LOCATED_AFTER_NEXT_BAR_MS = 600

BUS_NAME = "Cue"
EXPORT_NAME = "cuewright-e2e"
# The repeated project: a ten-minute song whose opening bars are exported twice in one Ardour run,
# as a user renders again without reopening the project. Ardour releases and prepares the plug-in
# around every export; a plug-in that let go of its cue track then has to load it again, which for
# a song this long takes longer than Ardour takes to start the render, so the second render would
# begin in silence. The first export starts right after the restore, while the track still loads.
REPEATED_PROJECT = Project(48000, 300, [{"bar": 1, "bpm": 120.0, "num": 4, "den": 4}])
REPEATED_EXPORT_BARS = 3
REPEATED_EXPORT_NAMES = ("opening", "opening-again")
EXPORT_FORMAT_ID = "4d6f2b0e-5f0c-4b4e-9a51-6c7565777269"
EXPORT_PRESET_ID = "8a3f7c1d-2e4b-4c6a-9d0f-6375657772e2"

# The plug-in's settings for the test: bar numbers only (no tempo or signature previews, which
# would speak inside the bars before a change), English, male voice.
RENDER_SETTINGS = {
    "barReadingMode": 0,
    "announceBars": True,
    "useCustomStartBar": False,
    "customStartBar": 1,
    "useCustomEndBar": False,
    "customEndBar": 1,
    "announceTempoPreview": False,
    "announceTimeSigPreview": False,
    "speechVoicePack": 2,
    "announcementLanguageOverride": True,
    "announcementLanguage": 1,
}

# JUCE's VST3 wrapper appends a private block after the plug-in's own state: int64 0, a value
# tree with the bypass flag, its size and a magic word. Ardour stores exactly these bytes.
JUCE_VST3_PRIVATE_TREE = b"JUCEPrivateData\x00\x01\x01Bypass\x00\x01\x01\x03\x00"
JUCE_VST3_PRIVATE_MAGIC = b"JUCEPrivateData"
JUCE_BASE64_TABLE = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


class Failure(Exception):
    pass


class Skip(Exception):
    pass


def log(message):
    print(message, flush=True)


# --------------------------------------------------------------------------------------------------
# Plug-in state in the forms Ardour keeps it

def juce_class_id(manufacturer_code, plugin_code):
    """The VST3 class id JUCE gives a plug-in, as 32 hex characters."""
    return "ABCDEF019182FAEB" + (manufacturer_code + plugin_code).encode("ascii").hex().upper()


def vst3_chunk(state, class_id):
    """Base64 text of a VST3 preset-file image holding `state` as the component state, as Ardour
    writes it into <vst3><chunk> and hands it to the plug-in on load."""
    component = (state + struct.pack("<q", 0) + JUCE_VST3_PRIVATE_TREE
                 + struct.pack("<q", len(JUCE_VST3_PRIVATE_TREE)) + JUCE_VST3_PRIVATE_MAGIC)
    header_size = 4 + 4 + 32 + 8
    list_offset = header_size + len(component)
    image = (b"VST3" + struct.pack("<i", 1) + class_id.encode("ascii") + struct.pack("<q", list_offset)
             + component
             + b"List" + struct.pack("<i", 1) + b"Comp" + struct.pack("<qq", header_size, len(component)))
    return base64.b64encode(image).decode("ascii")


def juce_base64(data):
    """JUCE's MemoryBlock::toBase64Encoding: byte count, '.', then 6 bits per character, taken
    least-significant bit first."""
    value = int.from_bytes(data, "little")
    count = (len(data) * 8 + 5) // 6
    return str(len(data)) + "." + "".join(JUCE_BASE64_TABLE[(value >> (6 * i)) & 63] for i in range(count))


def lv2_state_ttl(state, uri):
    return ("@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
            "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
            "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n"
            "<>\n\ta pset:Preset ;\n"
            f"\tlv2:appliesTo <{uri}> ;\n"
            f"\tstate:state [\n\t\t<{uri}:StateString> \"{juce_base64(state)}\"\n\t] .\n")


def lv2_manifest_ttl(uri):
    return ("@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
            "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
            "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n\n"
            f"<state.ttl>\n\tlv2:appliesTo <{uri}> ;\n\ta pset:Preset ;\n\trdfs:seeAlso <state.ttl> .\n")


def route_template_with_state(route, plugin_format, state, work, class_id, lv2_uri):
    """Puts `state` into the plug-in processor of the saved bus (an ElementTree <Route>)."""
    processors = [p for p in route.iter("Processor") if p.get("type") == plugin_format]
    if len(processors) != 1:
        raise Failure(f"the saved bus holds {len(processors)} {plugin_format} processors, expected 1")
    processor = processors[0]

    if plugin_format == "vst3":
        chunk = processor.find("vst3/chunk")
        if chunk is None:
            raise Failure("the saved VST3 processor has no <chunk>")
        chunk.text = vst3_chunk(state, class_id)
    else:
        lv2 = processor.find("lv2")
        state_dir = lv2.get("state-dir") if lv2 is not None else None
        if not state_dir:
            raise Failure("the saved LV2 processor has no state-dir")
        template_dir = os.path.join(work, "lv2-state")
        folder = os.path.join(template_dir, processor.get("id"), state_dir)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "state.ttl"), "w", encoding="utf-8") as f:
            f.write(lv2_state_ttl(state, lv2_uri))
        with open(os.path.join(folder, "manifest.ttl"), "w", encoding="utf-8") as f:
            f.write(lv2_manifest_ttl(lv2_uri))
        lv2.set("template-dir", template_dir)
    return ET.tostring(route, encoding="unicode")


# --------------------------------------------------------------------------------------------------
# The timeline that matches Ardour's map, and the plug-in state made from it

def build_timeline(bars, project=FULL_PROJECT):
    """The timeline JSON object for bars 1..bar_count at Ardour's positions (bars[n] is the first
    sample of bar n; bars[bar_count + 1] ends the project)."""
    count = project.bar_count
    tempo_changes = [{"bar": c["bar"], "bpm": c["bpm"], "announceBpm": c["bpm"]} for c in project.tempo_map if "bpm" in c]
    sig_changes = [{"bar": c["bar"], "num": c["num"], "den": c["den"]} for c in project.tempo_map if "num" in c]
    return {
        "version": 1,
        "sampleRate": float(project.rate),
        "totalSamples": bars[count + 1],
        "analysisStartSample": 0,
        "analysisStartBar": 1,
        "totalBars": count,
        "barEventCount": count,
        "recordedAtMs": 0,
        "tempoChanges": tempo_changes,
        "timeSigChanges": sig_changes,
        "barSampleMap": [[b, bars[b]] for b in range(1, count + 1)],
    }


def make_state(args, env, work, timeline):
    """Runs the state maker: it generates the cue WAV in the test's home and writes the state."""
    if args.bare_state:
        # Pipeline diagnostics only: the timeline without a cue WAV.
        return json.dumps({"render": RENDER_SETTINGS, "recording": timeline}, separators=(",", ":")).encode()

    if args.speech_pack:
        if not os.path.isfile(args.speech_pack):
            raise Failure(f"no speech pack at {args.speech_pack}")
        # The product looks for the pack in "Resources" beside the folder of its module.
        resources = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(args.state_maker))), "Resources")
        os.makedirs(resources, exist_ok=True)
        staged = os.path.join(resources, f".speech.pak.{os.getpid()}")
        shutil.copyfile(args.speech_pack, staged)
        os.replace(staged, os.path.join(resources, "speech.pak"))

    timeline_file = os.path.join(work, "timeline.json")
    settings_file = os.path.join(work, "render-settings.json")
    state_file = os.path.join(work, "state.json")
    with open(timeline_file, "w", encoding="utf-8") as f:
        json.dump(timeline, f)
    with open(settings_file, "w", encoding="utf-8") as f:
        json.dump(RENDER_SETTINGS, f)

    command = [args.state_maker, "--timeline", timeline_file, "--settings", settings_file, "--state-out", state_file]
    started = time.monotonic()
    result = subprocess.run(command, env=env, cwd=work, capture_output=True, text=True, timeout=args.generation_timeout)
    output = (result.stdout + result.stderr).strip()
    log(f"state maker: exit {result.returncode} after {time.monotonic() - started:.1f} s")
    if output:
        log("  " + output.replace("\n", "\n  "))
    if result.returncode != 0:
        raise Failure("the state maker could not generate the cue WAV and the state")
    with open(state_file, "rb") as f:
        return f.read()


def check_state(state, timeline):
    """The state must be the product's one-line JSON naming a cue WAV that exists."""
    try:
        root = json.loads(state.decode("utf-8"))
    except (UnicodeDecodeError, ValueError) as e:
        raise Failure(f"the plug-in state is not JSON: {e}")
    if b"\n" in state:
        raise Failure("the plug-in state is not on one line")
    recording = root.get("recording")
    if not isinstance(recording, dict) or recording.get("barSampleMap") != timeline["barSampleMap"]:
        raise Failure("the plug-in state does not hold the test's timeline")
    wav = root.get("outputWav")
    if wav is None:
        return None
    if not os.path.isfile(wav):
        raise Failure(f"the plug-in state names a cue WAV that does not exist: {wav}")
    return wav


# --------------------------------------------------------------------------------------------------
# Running Ardour

def ardour_environment(work, home):
    env = dict(os.environ)
    env.update({
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
        "TMPDIR": os.path.join(work, "tmp"),
        "LV2_PATH": os.path.join(home, ".lv2"),
        "CUEWRIGHT_UPDATE_API": "",
    })
    for key in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "TMPDIR", "LV2_PATH"):
        os.makedirs(env[key], exist_ok=True)
    os.makedirs(os.path.join(home, "Documents"), exist_ok=True)
    return env


def install_plugin(args, env, home):
    """Puts the bundle where headless Ardour finds it. VST3: ~/.vst3 plus a scan-cache entry made
    by Ardour's scanner, with the module older than the scan (a module from the scan's own second
    is ignored). LV2: ~/.lv2, named by LV2_PATH."""
    bundle = os.path.abspath(args.bundle)
    if not os.path.isdir(bundle):
        raise Failure(f"no plug-in bundle at {bundle}")
    target_root = os.path.join(home, ".vst3" if args.format == "vst3" else ".lv2")
    target = os.path.join(target_root, os.path.basename(bundle.rstrip("/")))
    os.makedirs(target_root, exist_ok=True)
    shutil.copytree(bundle, target, symlinks=True)

    if args.format == "vst3":
        past = time.time() - 120
        for folder, _, files in os.walk(target):
            for name in files:
                os.utime(os.path.join(folder, name), (past, past))
        scan_env = dict(env)
        scan_env["LD_LIBRARY_PATH"] = ARDOUR_LIB + (":" + env["LD_LIBRARY_PATH"] if env.get("LD_LIBRARY_PATH") else "")
        result = subprocess.run([VST3_SCANNER, "-q", "-f", target], env=scan_env, capture_output=True, text=True, timeout=60)
        if result.returncode != 0:
            raise Failure(f"Ardour's VST3 scanner failed ({result.returncode}): {result.stdout}{result.stderr}")
    return target


def write_export_preset(env):
    """A float WAV at the session rate, no dither, no normalising: what Ardour renders reaches the
    file unchanged."""
    folder = os.path.join(env["XDG_CONFIG_HOME"], "ardour7", "export")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "cuewright-e2e.format"), "w", encoding="utf-8") as f:
        f.write(f"""<?xml version="1.0" encoding="UTF-8"?>
<ExportFormatSpecification name="Cuewright e2e float" id="{EXPORT_FORMAT_ID}" with-cue="false" with-toc="false" with-mp4chaps="false" command="" analyse="false" soundcloud-upload="false">
  <Encoding id="F_WAV" type="T_Sndfile" extension="wav" name="WAV" has-sample-format="true" channel-limit="256"/>
  <SampleRate rate="1"/>
  <SRCQuality quality="SRC_SincBest"/>
  <EncodingOptions>
    <Option name="sample-format" value="SF_Float"/>
    <Option name="dithering" value="D_None"/>
    <Option name="tag-metadata" value="false"/>
    <Option name="tag-support" value="false"/>
    <Option name="broadcast-info" value="false"/>
  </EncodingOptions>
  <Processing>
    <Normalize enabled="false" loudness="no" dbfs="0" lufs="-23" dbtp="-1"/>
    <Silence>
      <Start><Trim enabled="false"/><Add enabled="false"><Duration format="Timecode" hours="0" minutes="0" seconds="0" frames="0"/></Add></Start>
      <End><Trim enabled="false"/><Add enabled="false"><Duration format="Timecode" hours="0" minutes="0" seconds="0" frames="0"/></Add></End>
    </Silence>
  </Processing>
</ExportFormatSpecification>
""")
    with open(os.path.join(folder, "cuewright-e2e.preset"), "w", encoding="utf-8") as f:
        f.write(f"""<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="{EXPORT_PRESET_ID}" name="Cuewright e2e">
  <ExportFormat id="{EXPORT_FORMAT_ID}"/>
  <ExportFilename>
    <Folder relative="0" path=""/>
    <Field name="label" enabled="1"/>
    <Field name="session" enabled="0"/>
    <Field name="snapshot" enabled="0"/>
    <Field name="timespan" enabled="0"/>
    <Field name="revision" enabled="0"/>
    <Field name="time" enabled="0" value="T_None"/>
    <Field name="date" enabled="0" value="D_None"/>
  </ExportFilename>
</ExportPreset>
""")


def lua_value(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, (int, float)):
        return repr(value)
    if isinstance(value, str):
        return json.dumps(value, ensure_ascii=False)  # a JSON string literal is a valid Lua one here
    if isinstance(value, list):
        return "{ " + ", ".join(lua_value(v) for v in value) + " }"
    if isinstance(value, dict):
        return "{ " + ", ".join(f"{k} = {lua_value(v)}" for k, v in value.items()) + " }"
    raise TypeError(value)


def run_ardour(config, env, work, label, timeout):
    """Runs the Lua script once; returns (exit code, output lines, seconds)."""
    config_file = os.path.join(work, f"{label}.lua")
    with open(config_file, "w", encoding="utf-8") as f:
        f.write("return " + lua_value(config) + "\n")
    started = time.monotonic()
    try:
        result = subprocess.run([ARDOUR_LUA, LUA_SCRIPT, config_file], env=env, cwd=work,
                                stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=timeout)
        code, output = result.returncode, result.stdout + result.stderr
    except subprocess.TimeoutExpired as e:
        code = "timeout"
        output = (e.stdout or b"").decode(errors="replace") + (e.stderr or b"").decode(errors="replace")
    seconds = time.monotonic() - started
    with open(os.path.join(work, f"{label}.log"), "w", encoding="utf-8") as f:
        f.write(output)
    return code, output.splitlines(), seconds


def parse_bars(lines, project=FULL_PROJECT):
    bars = {}
    for line in lines:
        if line.startswith("CW-BAR "):
            fields = line.split()
            bars[int(fields[1])] = int(fields[2])
    if sorted(bars) != list(range(1, project.bar_count + 2)):
        return None
    return bars


def exported_names(lines):
    """The exports whose export call returned success (the script prints a line after each)."""
    return {line.split(None, 1)[1].strip() for line in lines if line.startswith("CW-EXPORTED ")}


def lua_errors(lines):
    return [line for line in lines if line.startswith("CW-ERROR")]


def ardour_base_config(mode, session_dir, project):
    return {
        "mode": mode,
        "session_dir": session_dir,
        "session_name": "cuewright-e2e",
        "rate": project.rate,
        "bars": project.bar_count,
        "changes": project.tempo_map,
        "bus_name": BUS_NAME,
    }


def retry_note(attempt, attempts):
    left = attempts - attempt
    return "" if left <= 0 else "; retrying once" if left == 1 else f"; retrying ({left} runs left)"


def save_template_session(args, env, work, project):
    """Ardour saves a session with the plug-in on a bus; returns the bus's <Route> and the bars."""
    plugin_id = "Cuewright" if args.format == "vst3" else args.lv2_uri
    for attempt in range(1, args.attempts + 1):
        session_dir = os.path.join(work, f"template-{attempt}")
        config = ardour_base_config("template", session_dir, project)
        config.update({"plugin_type": args.format.upper(), "plugin_id": plugin_id})
        code, lines, seconds = run_ardour(config, env, work, f"template-{attempt}", args.ardour_timeout)
        log(f"Ardour template run {attempt}: exit {code} after {seconds:.1f} s")
        errors = lua_errors(lines)
        if errors:
            raise Failure("; ".join(errors) + f" (log: {work}/template-{attempt}.log)")
        session_file = os.path.join(session_dir, "cuewright-e2e.ardour")
        bars = parse_bars(lines, project)
        problem = None
        if bars is None or not any(l.startswith("CW-SAVED") for l in lines) or not os.path.isfile(session_file):
            problem = "the session was not saved"
        else:
            try:
                root = ET.parse(session_file).getroot()
            except ET.ParseError as e:
                root, problem = None, f"the saved session does not parse ({e})"
            if root is not None:
                for route in root.iter("Route"):
                    if route.get("name") == BUS_NAME:
                        return route, bars
                raise Failure(f"the saved session has no bus {BUS_NAME}")
        if code == 0:
            raise Failure(f"Ardour ended normally but {problem} (log: {work}/template-{attempt}.log)")
        log(f"  Ardour ended abnormally (exit {code}) and {problem}"
            + retry_note(attempt, args.attempts))
    raise Failure(f"Ardour ended abnormally in all {args.attempts} template runs (logs in {work})")


def export_problem(folder, name, length, exported):
    """Why the export `name` in `folder` cannot be used (None when it can), and its audio. A file
    counts only when Ardour's export call returned success, it has exactly the requested length,
    and the two channels of the mono cue agree sample for sample within +-1: an Ardour that
    aborted can leave a file of the right length holding garbage."""
    if name not in exported:
        return "the export call did not return success", None
    files = [os.path.join(folder, n) for n in os.listdir(folder) if n.lower().endswith(".wav")]
    if len(files) != 1:
        return f"the export wrote {len(files)} files", None
    try:
        audio = cue_onsets.read_wav(files[0])
    except ValueError as e:
        return f"the export is not readable ({e})", None
    if audio.frames != length:
        return f"the export has {audio.frames} samples, not {length}", audio
    damage = cue_onsets.first_implausible_sample(audio)
    if damage is not None:
        channel, index = damage
        return f"the export holds a stray value (channel {channel + 1}, sample {index})", audio
    disagreement = cue_onsets.first_channel_disagreement(audio)
    if disagreement is not None:
        return f"the export's channels disagree from sample {disagreement}", audio
    return None, audio


def render(args, env, work, route_xml, bars, project, exports, together=False):
    """Renders the session built from the route template into one file per export (a dict with
    "name", "start" and "length" in samples); returns {name: audio}. Ardour 7.3 often ends
    abnormally during or right after an export: a file counts when its export call returned
    success and it passes export_problem. When a run ended abnormally before every range had such
    a file, the next run exports the ranges still missing (`together`: all of them again, for
    exports that must come from one run), up to --attempts runs; a run that ended normally with an
    unusable file fails the test at once."""
    template_file = os.path.join(work, "route-template.xml")
    with open(template_file, "w", encoding="utf-8") as f:
        f.write(route_xml)
    results = {}

    for attempt in range(1, args.attempts + 1):
        if together:
            results = {}
        pending = [e for e in exports if e["name"] not in results]
        session_dir = os.path.join(work, f"render-{attempt}")
        export_root = os.path.join(work, f"export-{attempt}")
        for e in pending:
            os.makedirs(os.path.join(export_root, e["name"]))
        config = ardour_base_config("render", session_dir, project)
        config.update({
            "route_template": template_file,
            "export_preset": EXPORT_PRESET_ID,
            "export_folder": export_root,
            "exports": pending,
            "settle_seconds": args.settle_seconds,
        })
        code, lines, seconds = run_ardour(config, env, work, f"render-{attempt}", args.ardour_timeout)
        errors = lua_errors(lines)
        if errors:
            raise Failure("; ".join(errors) + f" (log: {work}/render-{attempt}.log)")
        render_bars = parse_bars(lines, project)
        if render_bars is not None and render_bars != bars:
            raise Failure("Ardour placed the bars differently in the render session than in the template session")

        exported = exported_names(lines)
        log(f"Ardour render run {attempt}: exit {code} after {seconds:.1f} s, "
            f"{len(exported)} of {len(pending)} export calls returned success")
        problems = []
        for e in pending:
            problem, audio = export_problem(os.path.join(export_root, e["name"]), e["name"], e["length"], exported)
            if problem is None:
                results[e["name"]] = audio
            else:
                problems.append(f"{e['name']}: {problem}")
        if not problems:
            if code != 0:
                log(f"  Ardour ended abnormally (exit {code}) after its export calls returned success; "
                    "every file is whole and its channels agree: used")
            return results
        for problem in problems:
            log(f"  {problem}")
        if code == 0:
            raise Failure(f"Ardour ended normally with unusable exports (logs in {work})")
        log(f"  Ardour ended abnormally (exit {code})" + retry_note(attempt, args.attempts))
    raise Failure(f"no usable export of every range: Ardour ended abnormally in all {args.attempts} render runs "
                  f"(logs in {work})")


# --------------------------------------------------------------------------------------------------

def check_onsets(name, audio, bars, tolerance_ms, channel, bar_count=BAR_COUNT):
    expected = [bars[b] for b in range(1, bar_count + 1)]
    results = cue_onsets.measure(audio, expected, channel=channel)
    limit = tolerance_ms * audio.rate / 1000.0
    failures = []
    log(f"{name}: bar  expected   onset      error")
    for bar, r in zip(range(1, bar_count + 1), results):
        if r.onset is None:
            verdict = f"no cue found ({r.problem})"
            failures.append(bar)
        else:
            error = r.onset - r.expected
            verdict = f"{error:+6d} samples {error * 1000.0 / audio.rate:+7.3f} ms"
            if r.problem:
                verdict += f"  {r.problem}"
                failures.append(bar)
            elif abs(error) > limit:
                verdict += "  OUT OF TOLERANCE"
                failures.append(bar)
        log(f"{name}: {bar:3d} {r.expected:9d}  {'-' if r.onset is None else r.onset:>9}  {verdict}")
    stray = cue_onsets.sound_after(audio, bars[bar_count + 1], channel=channel)
    if stray is not None:
        log(f"{name}: sound after the end of the last bar at sample {stray}")
        failures.append("end")
    found = [r.onset - r.expected for r in results if r.onset is not None]
    worst = max((abs(e) for e in found), default=0) * 1000.0 / audio.rate
    log(f"{name}: {len(found)}/{bar_count} bar cues found, largest error {worst:.3f} ms (limit {tolerance_ms} ms)")
    return failures


def check_repeated_exports(first, second, cue, bars, tolerance_ms, channel):
    """Both exports of the opening bars, made one after the other in one run, must be the cue
    track's samples, every one of them, and so hold each of those bars' cues from the start."""
    failures = []
    for name, audio in (("first export", first), ("second export", second)):
        failures += [f"{name} bar {b}" for b in check_onsets(name, audio, bars, tolerance_ms, channel, REPEATED_EXPORT_BARS)]
        difference = cue_onsets.differing_runs(audio, cue, 0)
        if difference:
            start, length = difference[0]
            log(f"{name}: {sum(n for _, n in difference)} samples differ from the cue track, the first {length} "
                f"from sample {start} ({length * 1000.0 / audio.rate:.1f} ms)")
            failures.append(f"{name} samples")
        else:
            log(f"{name}: all {audio.frames} samples equal to the cue track's")
    return failures


def located_exports(bars, project):
    """The ranges of the located project: each starts a little after the start of a bar of
    LOCATED_STARTS, while its number is being spoken, and runs on past the next bar's cue."""
    exports = []
    for bar, offset_ms in LOCATED_STARTS:
        start = bars[bar] + round(offset_ms * project.rate / 1000.0)
        end = bars[bar + 1] + round(LOCATED_AFTER_NEXT_BAR_MS * project.rate / 1000.0)
        exports.append({"name": f"located-bar{bar}", "bar": bar, "start": start, "length": end - start})
    return exports


def check_located_export(export, audio, cue, bars, tolerance_ms):
    """A range played from a located start must be the cue track's samples of that range, every
    one of them (a block the plug-in plays without knowing where the host is would be silent or
    out of place), and the next bar's cue must start on its bar."""
    name, start = export["name"], export["start"]
    failures = []
    difference = cue_onsets.differing_runs(audio, cue, start)
    if difference:
        first, length = difference[0]
        longest = max(n for _, n in difference)
        log(f"{name}: {sum(n for _, n in difference)} samples differ from the cue track, first {length} from "
            f"sample {first} of the range ({length * 1000.0 / audio.rate:.1f} ms), longest run {longest}")
        failures.append(f"{name} samples")
    next_bar = export["bar"] + 1
    result = cue_onsets.measure(audio, [bars[next_bar] - start])[0]
    if result.onset is None or result.problem or abs(result.onset - result.expected) > tolerance_ms * audio.rate / 1000.0:
        log(f"{name}: bar {next_bar} cue expected at {result.expected}, found {result.onset} {result.problem or ''}")
        failures.append(f"{name} bar {next_bar}")
    if not failures:
        log(f"{name}: located at bar {export['bar']} + {start - bars[export['bar']]} samples, "
            f"{audio.frames} samples equal to the cue track, bar {next_bar} cue {result.onset - result.expected:+d} samples")
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--format", choices=["vst3", "lv2"], required=True)
    parser.add_argument("--bundle", required=True, help="the built Cuewright.vst3 or Cuewright.lv2 folder")
    parser.add_argument("--state-maker", help="the CuewrightE2eStateMaker program")
    parser.add_argument("--speech-pack", default="",
                        help="speech.pak to put in Resources/ beside the state maker's folder before generating")
    parser.add_argument("--lv2-uri", default="https://www.example.com/plugins/Cuewright")
    parser.add_argument("--manufacturer-code", default="Cwrt")
    parser.add_argument("--plugin-code", default="Cwr1")
    parser.add_argument("--tolerance-ms", type=float, default=2.0)
    parser.add_argument("--channel", type=int, default=None, help="analyse one output channel (default: all)")
    parser.add_argument("--project", choices=["full", "located", "repeated"], default="full",
                        help="full: a 48 kHz project rendered from its start; located: a range of a 96 kHz "
                             "project that starts inside a spoken number in a slow section; repeated: the "
                             "opening bars of a ten-minute project rendered twice in one run")
    parser.add_argument("--attempts", type=int, default=2,
                        help="Ardour runs per step: a run that ends abnormally without a usable result is retried "
                             "until this many runs were made")
    parser.add_argument("--ardour-timeout", type=float, default=120.0, help="seconds per Ardour run")
    parser.add_argument("--generation-timeout", type=float, default=180.0, help="seconds for the state maker")
    parser.add_argument("--settle-seconds", type=float, default=0.0,
                        help="time between building the bus (the restore) and starting the export (default: none: "
                             "an export started while the plug-in still loads its cue audio waits for it)")
    parser.add_argument("--work", help="work folder (default: a new temporary folder, removed on success)")
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    parser.add_argument("--bare-state", action="store_true",
                        help="diagnostics: inject the timeline without generating a cue WAV")
    args = parser.parse_args()

    started = time.monotonic()
    if shutil.which(ARDOUR_LUA) is None or not os.path.exists(VST3_SCANNER):
        log(f"SKIPPED: Ardour 7 is not installed ({ARDOUR_LUA} not found); "
            "tools/install-dependencies.sh installs it (Debian package ardour)")
        return SKIP
    if not args.bare_state and not args.state_maker:
        parser.error("--state-maker is required (or --bare-state)")
    if args.project != "full" and args.bare_state:
        parser.error(f"the {args.project} project compares the export with the cue WAV: --bare-state cannot be used")

    work = os.path.abspath(args.work) if args.work else tempfile.mkdtemp(prefix=f"cuewright-e2e-{args.format}-")
    os.makedirs(work, exist_ok=True)
    home = os.path.join(work, "home")
    env = ardour_environment(work, home)
    passed = False
    try:
        install_plugin(args, env, home)
        write_export_preset(env)

        project = {"full": FULL_PROJECT, "located": LOCATED_PROJECT, "repeated": REPEATED_PROJECT}[args.project]
        route, bars = save_template_session(args, env, work, project)
        log("Ardour's bar positions: " + " ".join(f"{b}:{bars[b]}" for b in sorted(bars)))

        timeline = build_timeline(bars, project)
        state = make_state(args, env, work, timeline)
        cue_wav = check_state(state, timeline)
        cue = None
        if cue_wav:
            cue = cue_onsets.read_wav(cue_wav)
            log(f"cue WAV: {cue_wav}, {cue.frames} samples at {cue.rate} Hz")
            if cue.frames != timeline["totalSamples"] or cue.rate != project.rate:
                raise Failure("the cue WAV does not span the timeline")
            if check_onsets("cue WAV", cue, bars, args.tolerance_ms, 0, project.bar_count):
                raise Failure("the generated cue WAV itself does not start its cues on the bars")
        elif not args.bare_state:
            raise Failure("the plug-in state names no cue WAV (\"outputWav\")")

        class_id = juce_class_id(args.manufacturer_code, args.plugin_code)
        route_xml = route_template_with_state(route, args.format, state, work, class_id, args.lv2_uri)
        if args.project == "full":
            exports = [{"name": EXPORT_NAME, "start": 0, "length": bars[project.bar_count + 1] + project.rate // 4}]
        elif args.project == "repeated":
            exports = [{"name": n, "start": 0, "length": bars[REPEATED_EXPORT_BARS + 1]} for n in REPEATED_EXPORT_NAMES]
        else:
            exports = located_exports(bars, project)
        audios = render(args, env, work, route_xml, bars, project, exports, together=args.project == "repeated")
        for audio in audios.values():
            if audio.rate != project.rate:
                raise Failure(f"the export runs at {audio.rate} Hz, not {project.rate}")

        if args.project == "full":
            failures = check_onsets(f"Ardour {args.format.upper()} export", audios[EXPORT_NAME], bars,
                                    args.tolerance_ms, args.channel, project.bar_count)
        elif args.project == "repeated":
            failures = check_repeated_exports(*(audios[n] for n in REPEATED_EXPORT_NAMES), cue, bars,
                                              args.tolerance_ms, args.channel)
        else:
            failures = []
            for export in exports:
                failures += check_located_export(export, audios[export["name"]], cue, bars, args.tolerance_ms)
        if failures:
            raise Failure(f"bars off or missing in the {args.format.upper()} render: {failures}")
        passed = True
        log(f"PASSED: {args.format.upper()} in Ardour, {args.project} project, every bar's cue within "
            f"{args.tolerance_ms} ms ({time.monotonic() - started:.1f} s)")
        return 0
    except Skip as e:
        log(f"SKIPPED: {e}")
        passed = True  # nothing worth keeping
        return SKIP
    except (Failure, subprocess.TimeoutExpired) as e:
        log(f"FAILED: {e}")
        log(f"work folder kept: {work}")
        return 1
    finally:
        if passed and not args.keep and not args.work:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
