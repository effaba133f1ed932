#!/usr/bin/python3
"""Makes the media benchmark corpus in bench/corpus/ (deterministic).

Folders, one per kind, and manifest.tsv (kind, path, true length in ms):
  mid0/  format 0 MIDI with tempo changes      mid1/  format 1 MIDI
  rmi/   RIFF MIDI                             wav/   16-bit WAV
  mp3cbr_tag/ mp3cbr_notag/ mp3vbr_tag/ mp3vbr_notag/
True lengths: MIDI from mido (tempo map up to the last End of Track); WAV
from the frame count; MP3 with a LAME tag: the source's samples; without a
tag: every sample of every frame (the frames are counted here).
Run with Debian's python (python3-mido), sox and lame installed.
"""
import os
import random
import struct
import subprocess
import sys

import mido

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "corpus")
COUNTS = {"mid0": 250, "mid1": 250, "rmi": 100, "wav": 100,
          "mp3cbr_tag": 75, "mp3cbr_notag": 75, "mp3vbr_tag": 75, "mp3vbr_notag": 75}
MP3_BASES = 8  # distinct encodings per MP3 kind; files differ by their ID3 tags


def make_song(rng, fmt):
    tpq = rng.choice([96, 120, 192, 384, 480, 960])
    mf = mido.MidiFile(type=fmt, ticks_per_beat=tpq)
    seconds = rng.uniform(60, 300)
    n_tracks = 1 if fmt == 0 else rng.randint(3, 16)
    total_ticks = int(seconds * 2 * tpq)  # about 120 bpm on average
    tempo_events = []
    t = 0
    while t < total_ticks:
        tempo_events.append((t, mido.MetaMessage("set_tempo", tempo=rng.randint(300000, 900000))))
        t += rng.randint(tpq, 32 * tpq)
    tracks = [[] for _ in range(n_tracks)]
    tracks[0] += tempo_events
    tracks[0].append((0, mido.MetaMessage("track_name", name="bench")))
    tracks[0].append((0, mido.Message("sysex", data=[0x7E, 0x7F, 0x09, 0x01])))
    for ti in range(n_tracks):
        ch = ti % 16
        events = tracks[ti]
        events.append((0, mido.Message("program_change", channel=ch, program=rng.randint(0, 127))))
        t = rng.randint(0, tpq)
        end = total_ticks - rng.randint(0, 8 * tpq)
        while t < end:
            key = rng.randint(36, 90)
            dur = rng.randint(tpq // 8, 2 * tpq)
            events.append((t, mido.Message("note_on", channel=ch, note=key, velocity=rng.randint(40, 120))))
            events.append((t + dur, mido.Message("note_on", channel=ch, note=key, velocity=0)))
            if rng.random() < 0.05:
                events.append((t, mido.Message("control_change", channel=ch, control=7, value=rng.randint(60, 127))))
            t += rng.randint(tpq // 8, tpq)
    for ti, events in enumerate(tracks):
        events.sort(key=lambda e: e[0])
        track = mido.MidiTrack()
        now = 0
        for tick, msg in events:
            track.append(msg.copy(time=tick - now))
            now = tick
        track.append(mido.MetaMessage("end_of_track", time=rng.randint(0, 4 * tpq)))
        mf.tracks.append(track)
    if fmt == 0:
        mf = mido.MidiFile(type=0, ticks_per_beat=tpq, tracks=[mido.merge_tracks(mf.tracks)])
    return mf


def riff_rmid(smf):
    data = smf + (b"\0" if len(smf) % 2 else b"")
    body = b"RMID" + b"data" + struct.pack("<I", len(smf)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def write_wav(path, rng):
    rate = rng.choice([22050, 44100, 48000])
    ms = rng.randint(1000, 8000)
    frames = ms * rate // 1000
    # The rate goes on the input too: otherwise sox synthesizes at 48 kHz and resamples.
    subprocess.run(["sox", "-r", str(rate), "-n", "-r", str(rate), "-c", "2", "-b", "16", path, "synth", "%ds" % frames,
                    "sine", str(rng.randint(100, 1000)), "vol", "0.3"], check=True)
    return round(frames * 1000 / rate)


BITRATES = [32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]


def count_mp3_samples(data):
    """Counts the samples of every MPEG-1/2 layer III frame after an ID3v2 tag."""
    i = 0
    if data[:3] == b"ID3":
        i = 10 + ((data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9])
    end = len(data) - (128 if data[-128:-125] == b"TAG" else 0)
    samples = 0
    rate = 0
    while i + 4 <= end:
        h = data[i:i + 4]
        if h[0] != 0xFF or (h[1] & 0xE0) != 0xE0:
            i += 1
            continue
        ver = (h[1] >> 3) & 3
        rates = {3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000]}[ver]
        rate = rates[(h[2] >> 2) & 3]
        br_table = BITRATES if ver == 3 else [8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160]
        br = br_table[(h[2] >> 4) - 1] * 1000
        pad = (h[2] >> 1) & 1
        spf = 1152 if ver == 3 else 576
        i += (144 if ver == 3 else 72) * br // rate + pad
        samples += spf
    return samples, rate


def id3v2(title):
    text = b"\x00" + title.encode()
    frame = b"TIT2" + struct.pack(">I", len(text)) + b"\0\0" + text
    size = len(frame) + 512  # with padding
    syncsafe = bytes([(size >> 21) & 0x7F, (size >> 14) & 0x7F, (size >> 7) & 0x7F, size & 0x7F])
    return b"ID3\x03\x00\x00" + syncsafe + frame + b"\0" * 512


def id3v1(title):
    return b"TAG" + title.encode()[:30].ljust(30, b"\0") + b"\0" * 94 + b"\xff"


def make_mp3_bases(kind, rng, tmp):
    bases = []
    for b in range(MP3_BASES):
        seconds = rng.randint(30, 150)
        wav = os.path.join(tmp, "src.wav")
        subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", str(seconds),
                        "sine", "%d-%d" % (rng.randint(100, 400), rng.randint(500, 2000)),
                        "pinknoise", "vol", "0.3"], check=True)
        args = ["lame", "--quiet"]
        args += ["-b", str(rng.choice([128, 160, 192, 256]))] if "cbr" in kind else ["-V", str(rng.randint(0, 6))]
        if "notag" in kind:
            args.append("-t")
        out = os.path.join(tmp, "base%d.mp3" % b)
        subprocess.run(args + [wav, out], check=True)
        data = open(out, "rb").read()
        if "notag" in kind:
            samples, rate = count_mp3_samples(data)
            ms = round(samples * 1000 / rate)
        else:
            ms = seconds * 1000
        bases.append((data, ms))
    return bases


def main():
    rng = random.Random(20261215)
    os.makedirs(ROOT, exist_ok=True)
    tmp = os.path.join(ROOT, ".tmp")
    os.makedirs(tmp, exist_ok=True)
    manifest = []
    for kind, count in COUNTS.items():
        folder = os.path.join(ROOT, kind)
        os.makedirs(folder, exist_ok=True)
        bases = make_mp3_bases(kind, rng, tmp) if kind.startswith("mp3") else None
        for n in range(count):
            if kind in ("mid0", "mid1", "rmi"):
                mf = make_song(rng, 0 if kind == "mid0" else 1)
                path = os.path.join(folder, "%04d.%s" % (n, "rmi" if kind == "rmi" else "mid"))
                mf.save(path)
                ms = round(mido.MidiFile(path).length * 1000)
                if kind == "rmi":
                    smf = open(path, "rb").read()
                    open(path, "wb").write(riff_rmid(smf))
            elif kind == "wav":
                path = os.path.join(folder, "%04d.wav" % n)
                ms = write_wav(path, rng)
            else:
                data, ms = bases[n % len(bases)]
                title = "%s %04d" % (kind, n)
                if n % 3 == 0:
                    data = id3v2(title) + data
                if n % 2 == 0:
                    data = data + id3v1(title)
                path = os.path.join(folder, "%04d.mp3" % n)
                open(path, "wb").write(data)
            manifest.append((kind, os.path.relpath(path, ROOT), ms))
        print(kind, count, file=sys.stderr)
    with open(os.path.join(ROOT, "manifest.tsv"), "w") as f:
        for kind, path, ms in manifest:
            f.write("%s\t%s\t%d\n" % (kind, path, ms))
    for name in os.listdir(tmp):
        os.remove(os.path.join(tmp, name))
    os.rmdir(tmp)


if __name__ == "__main__":
    main()
