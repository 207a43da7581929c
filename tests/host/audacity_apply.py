"""Applies a build of Palimora in Audacity and compares the result with palimora-render.

VST 2, with Time Align on: Audacity resumes the plug-in, restores the state it keeps for it, reads
the latency once and drops that many samples from the front of the result. The result must be the
render with the latency compensated, sample for sample: a latency the plug-in told Audacity too late
leaves it one latency late instead.

LV2: Audacity must load the bundle at all (it passes its block lengths as 8-byte integers) and offer
it as an effect; it shows no control of a plug-in whose parameters are not ports, so the plug-in runs
on its defaults, and the result must be the render of the defaults, sample for sample.

Audacity is driven through its scripting module (mod-script-pipe) in a home folder of its own, on
the X display the caller gives. Its first start in a new home scans for plug-ins and takes no
commands, so it is started twice. Its pipes are named after the user alone, so one run at a time;
another Audacity of the same user holding them makes the test skip (exit status 77).

Usage: audacity_apply.py vst PALIMORA_VST_SO PALIMORA_RENDER
       audacity_apply.py lv2 PALIMORA_LV2_BUNDLE PALIMORA_RENDER
"""

import base64
import datetime
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import numpy as np

SKIPPED = 77
SAMPLE_RATE = 44100
PIPE_TO = f"/tmp/audacity_script_pipe.to.{os.getuid()}"
PIPE_FROM = f"/tmp/audacity_script_pipe.from.{os.getuid()}"
MODULE = "/usr/lib/audacity/modules/mod-script-pipe.so"
# Audacity's key for the plug-in: "Effect_VST_<vendor>_<name>", base64.
SETTINGS_KEY = base64.b64encode(b"Effect_VST_Vexmoor Industries_Palimora").decode().replace("=", "\\=")
FLOAT_WAV = 6  # libsndfile's 32-bit float subtype, which Audacity's WAV export takes from its settings
START_SECONDS = 180  # a loaded machine scanning every plug-in it has
COMMAND_SECONDS = 120
LV2_URI = "https://vexmoor.invalid/plugins/palimora"


def fail(message):
    print(f"FAILED: {message}")
    sys.exit(1)


def pipe_holders():
    """The processes that hold Audacity's script pipes open."""
    holders = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            fds = os.listdir(f"/proc/{pid}/fd")
            if any(os.readlink(f"/proc/{pid}/fd/{fd}") in (PIPE_TO, PIPE_FROM) for fd in fds):
                holders.append(pid)
        except OSError:
            pass
    return holders


def write_noise(path, seconds=4.0, seed=20240611):
    """A stereo 32-bit float WAV of noise, the same at every run."""
    samples = (np.random.default_rng(seed).uniform(-0.5, 0.5, (int(seconds * SAMPLE_RATE), 2))).astype("<f4")
    data = samples.tobytes()
    fmt = (
        (3).to_bytes(2, "little")
        + (2).to_bytes(2, "little")
        + SAMPLE_RATE.to_bytes(4, "little")
        + (SAMPLE_RATE * 8).to_bytes(4, "little")
        + (8).to_bytes(2, "little")
        + (32).to_bytes(2, "little")
    )
    body = b"WAVE" + b"fmt " + len(fmt).to_bytes(4, "little") + fmt + b"data" + len(data).to_bytes(4, "little") + data
    with open(path, "wb") as out:
        out.write(b"RIFF" + len(body).to_bytes(4, "little") + body)


def read_float_wav(path):
    data = open(path, "rb").read()
    at, channels = 12, 0
    while at + 8 <= len(data):
        chunk, size = data[at : at + 4], int.from_bytes(data[at + 4 : at + 8], "little")
        if chunk == b"fmt ":
            channels = int.from_bytes(data[at + 10 : at + 12], "little")
        elif chunk == b"data":
            return np.frombuffer(data[at + 8 : at + 8 + size], dtype="<f4").reshape(-1, channels)
        at += 8 + size + (size & 1)
    fail(f"no audio in {path}")


def config_file(home, name):
    return os.path.join(home, ".config", "audacity", name)


def write_settings(home):
    """Audacity's configuration: the script module on and dated as it is (so that it is not held back
    as new), temporary files in the home folder, WAV export in 32-bit float."""
    os.makedirs(os.path.dirname(config_file(home, "audacity.cfg")))
    module_date = datetime.datetime.fromtimestamp(os.stat(MODULE).st_mtime).strftime("%Y-%m-%dT%H:%M:%S")
    with open(config_file(home, "audacity.cfg"), "w") as cfg:
        cfg.write(
            f"[Module]\nmod-script-pipe=1\n[ModulePath]\nmod-script-pipe={MODULE}\n"
            f"[ModuleDateTime]\nmod-script-pipe={module_date}\n"
            f"[Directories]\nTempDir={os.path.join(home, 'tmp')}\n"
            f"[FileFormats]\n[FileFormats/ExportFormat_SF1_Type]\nWAV_10000={FLOAT_WAV}\n"
        )


def write_plugin_state(home, state):
    """The plug-in's current settings, which Audacity restores into it before it applies it."""
    chunk = base64.b64encode(state).decode()
    section = f"[pluginsettings/base64\\:{SETTINGS_KEY}/private"
    with open(config_file(home, "pluginsettings.cfg"), "w") as cfg:
        cfg.write("pluginsettingsversion=1.0\n[pluginsettings]\n")
        for name, extra in (("FactoryDefaults", "Initialized=1\n"), ("CurrentSettings", "")):
            cfg.write(f"{section}/{name}]\nUniqueID=1886154104\nVersion=65538\nElements=9\nChunk={chunk}\n{extra}")


class Audacity:
    """Audacity running in the home folder, spoken to through its pipes."""

    def __init__(self, home):
        self.log = open(os.path.join(home, "audacity.log"), "w")
        environment = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"))
        self.process = subprocess.Popen(["audacity"], env=environment, stdout=self.log, stderr=subprocess.STDOUT)
        self.to = self.back = None

    def wait_until(self, condition, failure):
        deadline = time.time() + START_SECONDS
        while not condition():
            if self.process.poll() is not None or time.time() > deadline:
                fail(failure)
            time.sleep(0.5)

    def connect(self, home):
        """Waits for the pipes and for the project window, which Audacity lists for recovery once it
        is open: a command sent before it is lost, and its answer never comes."""
        self.wait_until(lambda: os.path.exists(PIPE_TO) and os.path.exists(PIPE_FROM), "no script pipes")
        self.wait_until(lambda: "[ActiveProjects]" in open(config_file(home, "audacity.cfg")).read(), "no project")
        self.to = open(PIPE_TO, "w")
        self.back = os.open(PIPE_FROM, os.O_RDONLY | os.O_NONBLOCK)

    def command(self, text):
        """Sends one command and gives the lines of its answer; its last line says it finished."""
        self.to.write(text + "\n")
        self.to.flush()
        answer, deadline = b"", time.time() + COMMAND_SECONDS
        while not re.search(rb"BatchCommand finished: [^\n]*\n\n$", answer):
            if not select.select([self.back], [], [], max(0.0, deadline - time.time()))[0]:
                fail(f"no answer to: {text}")
            answer += os.read(self.back, 65536)
        lines = answer.decode(errors="replace").rstrip("\n").split("\n")
        if not lines[-1].endswith("OK"):
            fail(f"{text}: " + " | ".join(lines))
        return lines

    def close(self):
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        for stream in (self.to, self.log):
            if stream is not None:
                try:
                    stream.close()
                except OSError:
                    pass
        if self.back is not None:
            os.close(self.back)
        for pipe in (PIPE_TO, PIPE_FROM):
            if os.path.exists(pipe):
                os.remove(pipe)


def run_render(render, source, output, *options):
    subprocess.run([render, source, output, "--quiet", "--format", "float", *options], check=True)


def scan_for_plugins(home, registered_as):
    """The first start: Audacity finds the plug-in and registers it, then is closed again. It keeps
    the unsaved project it had open for recovery; forgetting it spares the second start the
    recovery dialog."""
    audacity = Audacity(home)
    try:
        registry = config_file(home, "pluginregistry.cfg")
        audacity.wait_until(
            lambda: os.path.exists(registry) and registered_as in open(registry, errors="replace").read(),
            "Audacity did not register the plug-in",
        )
    finally:
        audacity.close()
    with open(config_file(home, "audacity.cfg")) as cfg:
        settings = re.sub(r"\[ActiveProjects\]\n(?:[^\[\n][^\n]*\n)*", "", cfg.read())
    with open(config_file(home, "audacity.cfg"), "w") as cfg:
        cfg.write(settings)
    temporary = os.path.join(home, "tmp")
    shutil.rmtree(temporary)
    os.makedirs(temporary)


def install_vst(home, plugin, render, source, reference):
    """Millisecond, Medium, Time Align on (a latency of 44100 samples), kept by Audacity as the
    plug-in's current settings. Gives the render one latency late, which Audacity's result would
    equal if the latency reached it too late."""
    os.makedirs(os.path.join(home, ".vst"))
    shutil.copy(plugin, os.path.join(home, ".vst", "Palimora.so"))
    state_file = os.path.join(home, "state.bin")
    uncompensated = os.path.join(home, "uncompensated.wav")
    run_render(render, source, reference, "--mode", "millisecond", "--max-size", "medium", "--time-align", "on",
               "--compensate", "--save-state", state_file)
    run_render(render, source, uncompensated, "--state", state_file)
    return "Palimora.so", lambda: write_plugin_state(home, open(state_file, "rb").read()), uncompensated


def install_lv2(home, bundle, render, source, reference):
    """The bundle alone on Audacity's LV2 path, run on its defaults."""
    shutil.copytree(bundle, os.path.join(home, ".lv2", "Palimora.lv2"))
    os.environ["LV2_PATH"] = os.path.join(home, ".lv2")
    run_render(render, source, reference)
    return LV2_URI, lambda: None, None


INSTALLERS = {"vst": install_vst, "lv2": install_lv2}


def main():
    kind, plugin, render = sys.argv[1:4]
    if pipe_holders():
        print(f"skipped: another Audacity holds {PIPE_TO}")
        return SKIPPED
    for stale in (PIPE_TO, PIPE_FROM):
        if os.path.exists(stale):
            os.remove(stale)

    home = tempfile.mkdtemp(prefix="palimora-audacity-")
    try:
        os.makedirs(os.path.join(home, "tmp"))
        source = os.path.join(home, "in.wav")
        reference = os.path.join(home, "reference.wav")
        write_noise(source)
        registered_as, write_state, late = INSTALLERS[kind](home, plugin, render, source, reference)
        write_settings(home)
        scan_for_plugins(home, registered_as)
        write_state()

        result = os.path.join(home, "audacity.wav")
        audacity = Audacity(home)
        try:
            audacity.connect(home)
            commands = "\n".join(audacity.command("GetInfo: Type=Commands Format=Brief"))
            if '"Palimora"' not in commands:
                fail("Audacity does not offer Palimora as an effect")
            audacity.command(f"Import2: Filename={source}")
            audacity.command("SelectAll:")
            audacity.command("Palimora:")
            audacity.command(f"Export2: Filename={result} NumChannels=2")
        finally:
            audacity.close()

        got, want = read_float_wav(result), read_float_wav(reference)
        if np.array_equal(want, read_float_wav(source)):
            fail("the render leaves the input as it is, so the comparison would prove nothing")
        if got.shape != want.shape:
            fail(f"Audacity gave {got.shape[0]} frames, the render {want.shape[0]}")
        differing = int(np.count_nonzero(got != want))
        if differing:
            one_latency_late = late is not None and np.array_equal(got, read_float_wav(late))
            fail(
                f"{differing} of {got.size} samples differ from palimora-render"
                + (": Audacity's result is the render left one latency late" if one_latency_late else "")
            )
        print(f"Audacity's result through the {kind} build equals palimora-render's: {got.shape[0]} frames")
        return 0
    finally:
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
