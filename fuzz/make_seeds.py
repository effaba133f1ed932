#!/usr/bin/python3
"""Writes the seed corpus of every fuzz target: small MIDI, RMID, WAV and MP3
files, INI texts and text lists, all made here byte by byte.

    fuzz/make_seeds.py <folder>     (makes <folder>/<target>/...)
"""
import os
import struct
import sys


def be16(v):
    return struct.pack(">H", v)


def be32(v):
    return struct.pack(">I", v)


def varlen(v):
    out = [v & 0x7F]
    v >>= 7
    while v:
        out.append((v & 0x7F) | 0x80)
        v >>= 7
    return bytes(reversed(out))


def chunk(tag, body):
    return tag + be32(len(body)) + body


def smf(fmt, division, tracks, header_extra=b""):
    header = be16(fmt) + be16(len(tracks)) + be16(division) + header_extra
    return chunk(b"MThd", header) + b"".join(chunk(b"MTrk", t) for t in tracks)


def ev(delta, body):
    return varlen(delta) + body


def meta(kind, data):
    return b"\xFF" + bytes([kind]) + varlen(len(data)) + data


def tempo(us):
    return meta(0x51, us.to_bytes(3, "big"))


END = meta(0x2F, b"")


def melody_track(name, channel=0, start_program=0):
    t = ev(0, meta(0x03, name))
    t += ev(0, bytes([0xC0 | channel, start_program]))
    t += ev(0, bytes([0xB0 | channel, 7, 100]))
    for i, note in enumerate([60, 64, 67, 72]):
        # Running status for the note-off (a note-on of velocity 0).
        t += ev(0 if i == 0 else 12, bytes([0x90 | channel, note, 90]))
        t += ev(84, bytes([note, 0]))
    t += ev(0, bytes([0xE0 | channel, 0x00, 0x48]))
    t += ev(10, bytes([0xD0 | channel, 40]))
    t += ev(10, bytes([0xA0 | channel, 60, 30]))
    return t + ev(20, END)


def midi_seeds():
    gm_on = b"\xF0" + varlen(5) + b"\x7E\x7F\x09\x01\xF7"
    song = smf(0, 96, [ev(0, tempo(500000)) + ev(0, gm_on) + ev(0, b"\xF7\x01\x00") +
                       melody_track(b"Seed Song")])
    conductor = (ev(0, meta(0x03, b"Conductor")) + ev(0, meta(0x58, b"\x04\x02\x18\x08")) +
                 ev(0, tempo(600000)) + ev(192, tempo(400000)) + ev(192, tempo(1000000)) +
                 ev(96, END))
    multi = smf(1, 480, [conductor, melody_track(b"Lead", 0, 1), melody_track(b"Bass", 1, 33)])
    # No End of Track, and the last chunk cut short.
    cut = smf(0, 24, [melody_track(b"Cut")[:-4]])[:-4]
    # A longer header, a chunk that is not a track, an empty track.
    odd = smf(2, 192, [b"", melody_track(b"Odd")], header_extra=b"\x00\x00")
    odd = odd[:16] + chunk(b"XTRA", b"\x01\x02\x03") + odd[16:]
    return {"song.mid": song, "multi.mid": multi, "cut.mid": cut, "odd.mid": odd}


def rmid(data):
    body = b"RMID" + b"data" + struct.pack("<I", len(data)) + data
    if len(data) & 1:
        body += b"\x00"
    return b"RIFF" + struct.pack("<I", len(body)) + body


def wav(rate, channels, bits, frames):
    block = channels * bits // 8
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * block, block, bits)
    if bits == 8:
        samples = bytes((128 + (i * 7) % 64) for i in range(frames * channels))
    else:
        samples = b"".join(struct.pack("<h", (i * 977) % 20000 - 10000)
                           for i in range(frames * channels))
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    body += b"data" + struct.pack("<I", len(samples)) + samples
    return b"RIFF" + struct.pack("<I", len(body)) + body


# MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, stereo, no CRC: 417-byte frames.
# All-zero side information decodes to silence.
MP3_HEADER = b"\xFF\xFB\x90\x00"
MP3_FRAME = 417


def mp3_frames(count):
    return (MP3_HEADER + bytes(MP3_FRAME - 4)) * count


def xing_frame(frames, size):
    body = bytearray(MP3_FRAME)
    body[0:4] = MP3_HEADER
    body[36:40] = b"Xing"  # after 32 bytes of stereo side information
    body[40:44] = be32(3)  # frame and byte counts present
    body[44:48] = be32(frames)
    body[48:52] = be32(size)
    return bytes(body)


def id3v1(title):
    tag = b"TAG" + title.ljust(30, b"\x00") + b"Artist".ljust(30, b"\x00")
    tag += b"Album".ljust(30, b"\x00") + b"2024" + b"Made by make_seeds".ljust(30, b"\x00")
    return tag + b"\x0C"


def id3v2():
    frame = b"TIT2" + be32(6) + b"\x00\x00" + b"\x00Seed\x00"
    return b"ID3\x03\x00\x00" + bytes([0, 0, 0, len(frame) + 8]) + frame + bytes(8)


def mp3_seeds():
    plain = mp3_frames(6)
    xing = xing_frame(6, MP3_FRAME * 7) + mp3_frames(6)
    # MPEG-2 Layer III, 64 kbit/s, 22.05 kHz, mono: 208-byte frames.
    mpeg2 = (b"\xFF\xF3\x80\xC0" + bytes(204)) * 5
    return {
        "plain.mp3": plain,
        "xing.mp3": xing,
        "tagged.mp3": id3v2() + plain + id3v1(b"  Seed Title \x01"),
        "mpeg2.mp3": mpeg2,
    }


def fdp_string(s):
    """A string as FuzzedDataProvider.ConsumeRandomLengthString reads it."""
    return s.replace(b"\\", b"\\\\") + b"\\ "


def ini_seeds():
    base = (b"; Ondrel\r\n[OndrelTG]\r\nStepTime=5\r\nListBreak=BarBreak\r\n\r\n"
            b"[Other]\nkey = spaced value \nNoEquals\r\n")
    writes = [(b"OndrelTG", b"StepTime", b"10"), (b"ondreltg", b"NewKey", b"C:\\path\\x y"),
              (b"Fresh", b"a", b"line\r\nbreak"), (b"Other", b"KEY", b"")]
    body = fdp_string(base)
    for section, key, value in writes:
        body += fdp_string(section) + fdp_string(key) + fdp_string(value)
    # ConsumeBool/ConsumeIntegral read from the end: all strings here.
    seeds = {"settings.bin": body + b"\x00" * 8}
    seeds["empty.bin"] = fdp_string(b"") + fdp_string(b"S") + fdp_string(b"k") + b"\x07\x00\x00\x00\x01"
    seeds["cr.bin"] = fdp_string(b"[S]\rk=1\r[T]\rk=2") + fdp_string(b"T") + fdp_string(b"K") + b"\xFF\xFF\xFF\x7F\x01"
    return seeds


def text_seeds():
    names = b"/music/01 Morning.mid\r\n/music/\x82\xa0.mp3\r\n/music/c.wav\r\n"
    dates = b"1482175232\r\n-1\r\n-2\r\n"
    times = b"61234\r\n-1\r\n\r\n"
    return {
        "cache.txt": names + b"\x01" + dates + b"\x01" + times,
        "mixed_ends.txt": b"a\r\nb\nc\rd" + b"\x01" + b"1\n2\n3\n4" + b"\x01" + b"x\r\r\n\n",
        "lines.txt": b"Zebra\r\napple\r\nApple\r\n\xe3\x81\x82\r\n\r\n10\r\n9\r\n",
        "numbers.txt": b"0x7FFFFFFF",
    }


def parse_seeds():
    return {
        "url.bin": b"\x00file:///music/a%20b/%82%A0.mid",
        "host.bin": b"\x00file://localhost/tmp/x.wav",
        "list.bin": b"\x01# dropped\r\nfile:///a/b.mid\r\nhttp://x/y\nfile:///c%2Fd\n",
        "open.bin": b"\x02open \"/music/My Song.mid\" type MPEGVideo alias midifile",
        "open_blank.bin": b"\x02open /music/My Song.mid type MPEGVideo alias midifile",
        "play.bin": b"\x02play midifile from 1234",
        "status.bin": b"\x02status midifile time format",
        "long.bin": b"\x03/tmp/../tmp/./x//y/../../z.mid",
        "relative.bin": b"\x03" + b"x/" * 200,
        "up.bin": b"\x03/" + b"../" * 300 + b"tmp",
        "activate.bin": b"\x04ACTIVATE\n",
        "open_req.bin": b"\x04OPEN 14\n/music/a b.mid",
        "open_part.bin": b"\x04OPEN 4096\n/x",
    }


def title_seeds(midi, mp3):
    seeds = {}
    for i, (name, data) in enumerate(sorted(midi.items())):
        seeds["m" + name] = bytes([i << 2]) + data
    seeds["padded.mid"] = b"\x01\x10\x02\x00" + midi["song.mid"]
    seeds["padded2.mid"] = b"\x03\x00\x00\xFF" + midi["multi.mid"]
    seeds["tagged.mp3"] = b"\x04" + mp3["tagged.mp3"]
    seeds["tag_only.mp3"] = b"\x08" + id3v1(b"Only")
    seeds["near.bin"] = b"\x00" + b"TA\x00" + bytes(125) + b"\xFF\x03\x05 Name"
    return seeds


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_seeds.py <folder>")
    out = sys.argv[1]
    midi = midi_seeds()
    mp3 = mp3_seeds()
    media = dict(midi)
    media["song.rmi"] = rmid(midi["song.mid"])
    media["mono8.wav"] = wav(8000, 1, 8, 400)
    media["stereo16.wav"] = wav(22050, 2, 16, 300)
    media.update(mp3)
    midi_all = dict(midi)
    midi_all["song.rmi"] = media["song.rmi"]
    targets = {
        "media_fuzz": media,
        "midi_fuzz": midi_all,
        "title_fuzz": title_seeds(midi, mp3),
        "ini_fuzz": ini_seeds(),
        "text_fuzz": text_seeds(),
        "parse_fuzz": parse_seeds(),
    }
    for target, files in targets.items():
        folder = os.path.join(out, target)
        os.makedirs(folder, exist_ok=True)
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
