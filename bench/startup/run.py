#!/usr/bin/python3
"""Start-up benchmark: launch -> first mapped top-level window, and CPU time
to that point, for the player against a bare Qt 6 window, under Xvfb.

  bench/startup/run.py [--rounds N] [--bare PATH] NAME=PATH_TO_OndrelTG ...

Each round runs, interleaved: the bare window, the bare window with one
line of Japanese text (--text: the least any window with text pays for the
font configuration and a Japanese font); for each player its first
start (empty program folder), its second start (same folder, unchanged
settings), and a second instance's hand-off to a running one (time to exit).
Medians over the rounds. Then idle RSS 3 s after the window maps, and RSS
while playing a busy General MIDI file (made here with mido) with the
default soundfont on SDL's dummy audio driver. Needs Xvfb, python3-xlib,
python3-mido and dbus-daemon (a private session bus, as on a desktop).
"""
import argparse
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, display

TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """CPU time of the process's threads, to the nanosecond where the kernel
    keeps schedstat (utime + stime from /proc/PID/stat count whole clock
    ticks, 10 ms here)."""
    try:
        total = 0
        for tid in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                total += int(f.read().split()[0])
        return total / 1e9
    except (OSError, ValueError, IndexError):
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / TICK  # utime + stime


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


class MapWatcher:
    """Reports the first top-level window mapped by a given process."""

    def __init__(self, name):
        self.d = display.Display(name)
        self.root = self.d.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.pid_atom = self.d.intern_atom("_NET_WM_PID")
        self.d.sync()

    def owner(self, window):
        try:
            prop = window.get_full_property(self.pid_atom, X.AnyPropertyType)
        except Exception:
            return None
        return prop.value[0] if prop and len(prop.value) else None

    def wait_map(self, proc, timeout=20.0):
        """Seconds of CPU the process used when its window mapped, or None."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if proc.poll() is not None:
                return None
            while self.d.pending_events():
                ev = self.d.next_event()
                if ev.type == X.MapNotify and self.owner(ev.window) == proc.pid:
                    return time.monotonic(), cpu_seconds(proc.pid)
            select.select([self.d.fileno()], [], [], 0.05)
        return None

    def drain(self):
        while self.d.pending_events():
            self.d.next_event()


def stop(proc):
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


class Env:
    def __init__(self, base, display_name, bus):
        self.base = base
        self.display = display_name
        self.bus = bus

    def make(self, app_dir=None, runtime=None):
        env = dict(os.environ)
        env.update(DISPLAY=self.display, LANG="ja_JP.UTF-8", SDL_AUDIODRIVER="dummy",
                   DBUS_SESSION_BUS_ADDRESS=self.bus)
        env.pop("QT_QPA_PLATFORM", None)
        if app_dir:
            env["ONDREL_APPDIR"] = app_dir
        if runtime:
            env["XDG_RUNTIME_DIR"] = runtime
        return env

    def folder(self):
        path = tempfile.mkdtemp(dir=self.base)
        os.chmod(path, 0o700)
        return path


def launch_to_map(watcher, argv, env):
    watcher.drain()
    t0 = time.monotonic()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    got = watcher.wait_map(proc)
    if got is None:
        stop(proc)
        raise RuntimeError(f"{argv[0]}: no window mapped")
    return proc, got[0] - t0, got[1]


def hand_off(argv, env):
    t0 = time.monotonic()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = status
    return time.monotonic() - t0, usage.ru_utime + usage.ru_stime


def busy_midi(path):
    import mido
    mid = mido.MidiFile(ticks_per_beat=480)
    for ch in range(16):
        if ch == 9:
            continue
        track = mido.MidiTrack()
        mid.tracks.append(track)
        track.append(mido.Message("program_change", channel=ch, program=(ch * 8) % 128, time=0))
        for step in range(2400):  # 16th notes for 60 s at 120 bpm, chords of 3
            notes = [36 + (step * 7 + ch * 5 + k * 4) % 60 for k in range(3)]
            for n in notes:
                track.append(mido.Message("note_on", channel=ch, note=n, velocity=90, time=0))
            track.append(mido.Message("note_off", channel=ch, note=notes[0], velocity=0, time=120))
            for n in notes[1:]:
                track.append(mido.Message("note_off", channel=ch, note=n, velocity=0, time=0))
    drums = mido.MidiTrack()
    mid.tracks.append(drums)
    for step in range(4800):
        drums.append(mido.Message("note_on", channel=9, note=35 + step % 12, velocity=100, time=0))
        drums.append(mido.Message("note_off", channel=9, note=35 + step % 12, velocity=0, time=60))
    mid.save(path)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--rounds", type=int, default=15)
    ap.add_argument("--bare", default=None, help="bench_bare_window (default: beside the first player, bench/startup/)")
    ap.add_argument("--display", default=":17")
    ap.add_argument("players", nargs="+", help="NAME=PATH of an OndrelTG")
    args = ap.parse_args()
    players = [p.split("=", 1) for p in args.players]
    bare = args.bare or os.path.join(os.path.dirname(players[0][1]), "bench/startup/bench_bare_window")

    base = tempfile.mkdtemp(prefix="tg-startup-")
    xvfb = subprocess.Popen(["Xvfb", args.display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        address = bus.stdout.readline().strip()
        for _ in range(100):
            try:
                watcher = MapWatcher(args.display)
                break
            except Exception:
                time.sleep(0.05)
        env = Env(base, args.display, address)
        results = {}

        def add(key, value):
            results.setdefault(key, []).append(value)

        for r in range(args.rounds):
            for name, argv in (("bare", [bare]), ("bare+text", [bare, "--text"])):
                proc, t, cpu = launch_to_map(watcher, argv, env.make(runtime=env.folder()))
                stop(proc)
                add((name, "map s"), t)
                add((name, "cpu s"), cpu)
            for name, path in players:
                app_dir, runtime = env.folder(), env.folder()
                e = env.make(app_dir, runtime)
                proc, t, cpu = launch_to_map(watcher, [path], e)
                stop(proc)
                add((name, "first map s"), t)
                add((name, "first cpu s"), cpu)
                proc, t, cpu = launch_to_map(watcher, [path], e)
                add((name, "second map s"), t)
                add((name, "second cpu s"), cpu)
                t, cpu = hand_off([path], e)
                add((name, "hand-off s"), t)
                add((name, "hand-off cpu s"), cpu)
                stop(proc)
            print(f"round {r + 1}/{args.rounds}", file=sys.stderr)

        # Memory: idle 3 s after the map, then playing busy MIDI.
        midi = os.path.join(base, "busy.mid")
        busy_midi(midi)
        proc, _, _ = launch_to_map(watcher, [bare], env.make(runtime=env.folder()))
        time.sleep(3)
        add(("bare", "idle RSS MB"), rss_mb(proc.pid))
        stop(proc)
        for name, path in players:
            e = env.make(env.folder(), env.folder())
            proc, _, _ = launch_to_map(watcher, [path], e)
            time.sleep(3)
            add((name, "idle RSS MB"), rss_mb(proc.pid))
            stop(proc)
            proc, _, _ = launch_to_map(watcher, [path, midi], e)
            time.sleep(8)
            add((name, "busy MIDI RSS MB"), rss_mb(proc.pid))
            add((name, "busy MIDI CPU s (8 s)"), cpu_seconds(proc.pid))
            stop(proc)

        def ratios(what, m):
            out = []
            for base in ("bare", "bare+text"):
                if "map" in what or "hand-off s" == what:
                    out.append(f"{m / statistics.median(results[(base, 'map s')]):.2f}x")
                elif "cpu" in what and "MIDI" not in what:
                    out.append(f"{m / statistics.median(results[(base, 'cpu s')]):.2f}x")
                else:
                    out.append("")
            return out

        print(f"{'program':<12} {'measure':<24} {'median':>9} {'vs bare':>8} {'vs text':>8}")
        for (name, what), values in results.items():
            m = statistics.median(values)
            vs_bare, vs_text = ratios(what, m)
            unit = 1000 if what.endswith(" s") else 1
            shown = f"{m * unit:.1f} ms" if unit == 1000 else f"{m:.1f}"
            print(f"{name:<12} {what:<24} {shown:>9} {vs_bare:>8} {vs_text:>8}")
    finally:
        bus.terminate()
        xvfb.terminate()
        bus.wait()
        xvfb.wait()
        shutil.rmtree(base, ignore_errors=True)


if __name__ == "__main__":
    main()
