#!/usr/bin/python3
"""Media device benchmark (run by hand; see run.sh).

1. Lengths: open + length + close of every corpus file through tgmci (one
   process per kind), against ffprobe (one process per file, on a sample)
   and mediainfo (one call per folder); ms per file, ratios, and how many
   lengths are right (within 1 ms of the truth in manifest.tsv).
2. Playback: CPU seconds per second of music and peak RSS while the device
   plays a busy General MIDI file, against `fluidsynth -ni -F` rendering it
   with the same soundfont.
"""
import argparse
import os
import random
import subprocess
import sys
import time

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "corpus")


def run_tgmci_lengths(tgmci, paths):
    cmds = []
    for p in paths:
        cmds += ['open "%s" type MPEGVideo alias m' % p, "set m time format milliseconds",
                 "status m length", "close m"]
    data = ("\n".join(cmds) + "\n").encode()
    t0 = time.perf_counter()
    out = subprocess.run([tgmci], input=data, capture_output=True, check=True).stdout.decode(errors="replace")
    took = time.perf_counter() - t0
    lines = out.splitlines()
    lengths = []
    for i in range(len(paths)):
        code, _, reply = lines[4 * i + 2].partition("\t")
        lengths.append(int(reply) if code == "0" and reply else None)
    return took, lengths


def run_ffprobe(paths):
    lengths = []
    t0 = time.perf_counter()
    for p in paths:
        r = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", p],
                           capture_output=True)
        try:
            lengths.append(round(float(r.stdout.decode().strip()) * 1000))
        except ValueError:
            lengths.append(None)
    return time.perf_counter() - t0, lengths


def run_mediainfo(folder, paths):
    t0 = time.perf_counter()
    r = subprocess.run(["mediainfo", "--Inform=General;%CompleteName%|%Duration%\\n", folder], capture_output=True)
    took = time.perf_counter() - t0
    found = {}
    for line in r.stdout.decode(errors="replace").splitlines():
        name, _, dur = line.rpartition("|")
        try:
            found[os.path.realpath(name)] = round(float(dur))
        except ValueError:
            pass
    return took, [found.get(os.path.realpath(p)) for p in paths]


def right(values, truth):
    return sum(1 for v, t in zip(values, truth) if v is not None and abs(v - t) <= 1)


def lengths_bench(tgmci, sample):
    kinds = {}
    for line in open(os.path.join(ROOT, "manifest.tsv")):
        kind, path, ms = line.rstrip("\n").split("\t")
        kinds.setdefault(kind, []).append((os.path.join(ROOT, path), int(ms)))
    rng = random.Random(1)
    print("%-13s %5s | %9s %7s | %9s %7s %7s | %9s %7s %7s" % (
        "kind", "files", "tgmci ms", "right", "ffprobe", "right", "ratio", "mediainfo", "right", "ratio"))
    for kind, items in kinds.items():
        paths = [p for p, _ in items]
        truth = [t for _, t in items]
        t_took, t_len = run_tgmci_lengths(tgmci, paths)
        idx = sorted(rng.sample(range(len(paths)), min(sample, len(paths))))
        f_took, f_len = run_ffprobe([paths[i] for i in idx])
        m_took, m_len = run_mediainfo(os.path.dirname(paths[0]), paths)
        t_ms = t_took * 1000 / len(paths)
        f_ms = f_took * 1000 / len(idx)
        m_ms = m_took * 1000 / len(paths)
        print("%-13s %5d | %9.3f %3d/%-3d | %9.1f %3d/%-3d %6.0fx | %9.3f %3d/%-3d %6.1fx" % (
            kind, len(paths), t_ms, right(t_len, truth), len(paths),
            f_ms, right(f_len, [truth[i] for i in idx]), len(idx), f_ms / t_ms,
            m_ms, right(m_len, truth), len(paths), m_ms / t_ms))
        sys.stdout.flush()


def make_busy_midi(path, seconds):
    import mido  # Debian's python3-mido
    rng = random.Random(5)
    tpq = 480
    mf = mido.MidiFile(type=1, ticks_per_beat=tpq)
    conductor = mido.MidiTrack([mido.MetaMessage("set_tempo", tempo=500000)])
    mf.tracks.append(conductor)
    total = seconds * 2 * tpq
    for ch in range(16):
        events = [(0, mido.Message("program_change", channel=ch, program=(ch * 8 + 3) % 128))]
        t = 0
        while t < total - tpq:
            for _ in range(3):  # chords
                key = rng.randint(40, 84)
                dur = rng.randint(tpq // 4, tpq * 2)
                events.append((t, mido.Message("note_on", channel=ch, note=key, velocity=rng.randint(60, 110))))
                events.append((min(t + dur, total), mido.Message("note_off", channel=ch, note=key)))
            t += rng.choice([tpq // 4, tpq // 2])
        events.sort(key=lambda e: e[0])
        track = mido.MidiTrack()
        now = 0
        for tick, msg in events:
            track.append(msg.copy(time=tick - now))
            now = tick
        track.append(mido.MetaMessage("end_of_track", time=total - now))
        mf.tracks.append(track)
    mf.save(path)


def measure(cmd, stdin_feed=None, env=None):
    t0 = time.perf_counter()
    p = subprocess.Popen(cmd, stdin=subprocess.PIPE if stdin_feed else subprocess.DEVNULL,
                         stdout=subprocess.PIPE if stdin_feed else subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL, env=env)
    if stdin_feed:
        stdin_feed(p)
    _, status, ru = os.wait4(p.pid, 0)
    p.returncode = status
    return ru.ru_utime + ru.ru_stime, ru.ru_maxrss / 1024.0, time.perf_counter() - t0


def playback_bench(tgmci, soundfont, seconds):
    path = os.path.join(ROOT, "busy.mid")
    make_busy_midi(path, seconds)

    def feed(p):
        def send(line):
            p.stdin.write((line + "\n").encode())
            p.stdin.flush()
            return p.stdout.readline().decode().rstrip("\n").split("\t", 1)
        send('open "%s" type MPEGVideo alias m' % path)
        send("play m")
        while send("status m mode")[1] != "stopped":
            time.sleep(0.25)
        send("close m")
        p.stdin.close()

    env = dict(os.environ, ONDREL_SOUNDFONT=soundfont)
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    d_cpu, d_rss, d_wall = measure([tgmci], feed, env)
    f_cpu, f_rss, f_wall = measure(["fluidsynth", "-ni", "-q", "-r", "44100", "-F", os.path.join(ROOT, "busy.wav"),
                                    soundfont, path])
    print("playing %d s of busy GM music with %s" % (seconds, os.path.basename(soundfont)))
    print("  device (tgmci):   %.3f CPU s per music s, peak RSS %.1f MB (wall %.1f s)" % (d_cpu / seconds, d_rss, d_wall))
    print("  fluidsynth -F:    %.3f CPU s per music s, peak RSS %.1f MB (wall %.1f s)" % (f_cpu / seconds, f_rss, f_wall))
    print("  CPU ratio device/fluidsynth: %.2f" % (d_cpu / f_cpu))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tgmci", required=True)
    ap.add_argument("--ffprobe-sample", type=int, default=30, help="files per kind for ffprobe")
    ap.add_argument("--soundfont", default="/usr/share/sounds/sf2/FluidR3_GM.sf2")
    ap.add_argument("--seconds", type=int, default=30)
    ap.add_argument("--skip-lengths", action="store_true")
    ap.add_argument("--skip-playback", action="store_true")
    a = ap.parse_args()
    if not a.skip_lengths:
        lengths_bench(a.tgmci, a.ffprobe_sample)
    if not a.skip_playback:
        playback_bench(a.tgmci, a.soundfont, a.seconds)


if __name__ == "__main__":
    main()
