#!/usr/bin/python3
"""Music first: launch -> first audible sample, for a MIDI and a WAV file.

  bench/first_sound/run.py [--rounds N] [--settings FILE] NAME=PATH_TO_OndrelTG ...

Each round starts every player (fresh program folder, under Xvfb with a
private session bus) once with a short MIDI file and once with a short WAV
file on its command line, interleaved. SDL's disk driver writes what is
played into a FIFO read here; the time of the first non-zero sample after
the launch is taken. Medians over the rounds, and MIDI / WAV for each
player. The MIDI file plays with the machine's default soundfont
(ONDREL_SOUNDFONT is removed from the environment). --settings copies FILE
into each fresh program folder as its Ondrel.ini (--settings normal makes
the file a program that has run leaves, --settings huge the same with
another section of 1,000,000 lines, about 29 MB). Needs Xvfb, dbus-daemon and
python3-mido.
"""
import argparse
import array
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import wave


def make_midi(path):
    import mido
    mid = mido.MidiFile(ticks_per_beat=480)
    track = mido.MidiTrack()
    mid.tracks.append(track)
    track.append(mido.Message("program_change", channel=0, program=0, time=0))
    for step in range(8):  # a note from the first tick on
        track.append(mido.Message("note_on", channel=0, note=60 + step, velocity=100, time=0))
        track.append(mido.Message("note_off", channel=0, note=60 + step, velocity=0, time=240))
    mid.save(path)


def make_wav(path, seconds=2.0, rate=44100):
    import math
    frames = int(seconds * rate)
    data = array.array("h", (int(8000 * math.sin(2 * math.pi * 440 * i / rate)) if i else 100
                             for i in range(frames)))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(data.tobytes())


class FirstSample:
    """Reads a FIFO that SDL's disk driver writes (float32 samples) and keeps
    the time of the first non-zero sample; reads on to the end, so that the
    writer never blocks."""

    def __init__(self, fifo):
        self.fifo = fifo
        self.when = None
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        with open(self.fifo, "rb", buffering=0) as f:
            rest = b""
            while True:
                chunk = f.read(65536)
                if not chunk:
                    return
                if self.when is None:
                    now = time.monotonic()
                    chunk, rest = rest + chunk, b""
                    whole = len(chunk) - len(chunk) % 4
                    rest = chunk[whole:]
                    samples = array.array("f", chunk[:whole])
                    if any(abs(s) > 1e-6 for s in samples):
                        self.when = now


def stop(proc):
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


NORMAL_SETTINGS = ("[OndrelTG]\r\nTgNo=1\r\nWindowTop=100\r\nWindowLeft=200\r\n"
                   "WindowWidth=500\r\nWindowHeight=80\r\nTitleStyle=1\r\nStepTime=5\r\n"
                   "RandomMode=0\r\nAfterTimeRead=0\r\nPutMusicNo=1\r\nStatusBarOnOff=1\r\n"
                   "FolderDisplayType=0\r\nButtonStyle=0\r\nUseTimeCache=1\r\n")


def make_settings(path, lines):
    """The settings a program that has run leaves, with another section of
    lines lines after them."""
    with open(path, "w", newline="") as f:
        f.write(NORMAL_SETTINGS)
        if lines:
            f.write("[Imported]\r\n")
            f.writelines(f"Entry{i}=some value here\r\n" for i in range(lines))


def first_sound(player, track, base, display, bus, timeout=60.0, settings=None):
    folder = tempfile.mkdtemp(dir=base)
    if settings:
        shutil.copyfile(settings, os.path.join(folder, "Ondrel.ini"))
    runtime = tempfile.mkdtemp(dir=base)
    os.chmod(runtime, 0o700)
    fifo = os.path.join(folder, "out.fifo")
    os.mkfifo(fifo)
    env = dict(os.environ)
    env.pop("ONDREL_SOUNDFONT", None)
    env.pop("QT_QPA_PLATFORM", None)
    env.update(DISPLAY=display, LANG="ja_JP.UTF-8", DBUS_SESSION_BUS_ADDRESS=bus,
               ONDREL_APPDIR=folder, XDG_RUNTIME_DIR=runtime,
               SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=fifo)
    reader = FirstSample(fifo)
    t0 = time.monotonic()
    proc = subprocess.Popen([player, track], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    while reader.when is None and time.monotonic() - t0 < timeout and proc.poll() is None:
        time.sleep(0.002)
    when = reader.when
    stop(proc)
    if reader.thread.is_alive():  # the writer never opened the FIFO: unblock the reader
        try:
            os.close(os.open(fifo, os.O_WRONLY | os.O_NONBLOCK))
        except OSError:
            pass
    reader.thread.join(2)
    if when is None:
        raise RuntimeError(f"{player} {track}: no sound within {timeout} s")
    return when - t0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--rounds", type=int, default=7)
    ap.add_argument("--display", default=":18")
    ap.add_argument("--settings", help="a settings file for each start, 'normal' or 'huge'")
    ap.add_argument("players", nargs="+", help="NAME=PATH of an OndrelTG")
    args = ap.parse_args()
    players = [p.split("=", 1) for p in args.players]

    base = tempfile.mkdtemp(prefix="tg-first-sound-")
    tracks = {"MIDI": os.path.join(base, "first.mid"), "WAV": os.path.join(base, "first.wav")}
    make_midi(tracks["MIDI"])
    make_wav(tracks["WAV"])
    settings = args.settings
    if settings in ("normal", "huge"):
        settings = os.path.join(base, settings + ".ini")
        make_settings(settings, 1000000 if args.settings == "huge" else 0)
    xvfb = subprocess.Popen(["Xvfb", args.display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        address = bus.stdout.readline().strip()
        time.sleep(0.5)  # Xvfb ready
        results = {}
        for r in range(args.rounds):
            for name, path in players:
                for kind, track in tracks.items():
                    t = first_sound(path, track, base, args.display, address, settings=settings)
                    results.setdefault((name, kind), []).append(t)
            print(f"round {r + 1}/{args.rounds}", file=sys.stderr)

        print(f"launch -> first audible sample, medians of {args.rounds} (ms):")
        print(f"  {'player':<12}{'MIDI':>8}{'WAV':>8}{'MIDI/WAV':>10}   MIDI range, WAV range")
        for name, _ in players:
            midi, wav = results[(name, "MIDI")], results[(name, "WAV")]
            m, w = statistics.median(midi) * 1000, statistics.median(wav) * 1000
            print(f"  {name:<12}{m:8.0f}{w:8.0f}{m / w:10.2f}   "
                  f"{min(midi) * 1000:.0f}-{max(midi) * 1000:.0f}, "
                  f"{min(wav) * 1000:.0f}-{max(wav) * 1000:.0f}")
    finally:
        stop(bus)
        stop(xvfb)


if __name__ == "__main__":
    main()
