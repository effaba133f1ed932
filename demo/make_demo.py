#!/usr/bin/python3
"""Writes the demo folder: three short General MIDI pieces and one chime.

Run with Debian's interpreter (it has python3-mido) from anywhere:
    /usr/bin/python3 demo/make_demo.py
The output is the same on every run. The chime needs sox.

  01 Morning Walk.mid   format 1, 4/4, steady tempo, track name in ASCII
  02_Harbor_Waltz.mid   format 0, 3/4, track name in Shift-JIS (CP932)
  03_Clockwork.mid      format 1, tempo changes, track name in UTF-8
  04 Chime.wav          22050 Hz mono 16-bit, a struck chord fading out
"""
import os
import subprocess

import mido

HERE = os.path.dirname(os.path.abspath(__file__))
TPB = 480  # ticks per beat

NOTE = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}


def n(name):
    """'C4' -> 60, 'F#3' -> 54, 'Bb2' -> 46."""
    pitch = NOTE[name[0]]
    rest = name[1:]
    while rest and rest[0] in '#b':
        pitch += 1 if rest[0] == '#' else -1
        rest = rest[1:]
    return pitch + 12 * (int(rest) + 1)


def meta_text(text, encoding):
    # mido keeps meta texts as latin-1, one character per byte.
    return text.encode(encoding).decode('latin-1')


class Part:
    """Notes of one channel in absolute ticks."""

    def __init__(self, channel, program, name, volume=100, pan=64):
        self.channel = channel
        self.name = name
        self.events = []  # (tick, order, message)
        if channel != 9:
            self.add(0, 0, mido.Message('program_change', channel=channel, program=program))
        self.add(0, 0, mido.Message('control_change', channel=channel, control=7, value=volume))
        self.add(0, 0, mido.Message('control_change', channel=channel, control=10, value=pan))

    def add(self, tick, order, msg):
        self.events.append((tick, order, msg))

    def note(self, start_beats, beats, pitch, velocity=80, legato=0.92):
        start = round(start_beats * TPB)
        end = start + max(1, round(beats * TPB * legato))
        self.add(start, 2, mido.Message('note_on', channel=self.channel, note=pitch,
                                        velocity=velocity))
        # Note offs sort before note ons at the same tick.
        self.add(end, 1, mido.Message('note_off', channel=self.channel, note=pitch,
                                      velocity=0))

    def line(self, start_beats, notes, velocity=80, legato=0.92):
        """notes: list of (name or None for a rest, beats)."""
        t = start_beats
        for name, beats in notes:
            if name is not None:
                self.note(t, beats, n(name), velocity, legato)
            t += beats
        return t


def to_track(timed, name=None):
    """Absolute (tick, order, message) events -> a MidiTrack with delta times."""
    track = mido.MidiTrack()
    if name is not None:
        track.append(mido.MetaMessage('track_name', name=name, time=0))
    last = 0
    for tick, _, msg in sorted(timed, key=lambda e: (e[0], e[1], str(e[2]))):
        track.append(msg.copy(time=tick - last))
        last = tick
    end = max((t for t, _, _ in timed), default=0)
    track.append(mido.MetaMessage('end_of_track', time=TPB + end - last))
    return track


def save(parts, conductor, title, path, fmt):
    mid = mido.MidiFile(type=fmt, ticks_per_beat=TPB)
    if fmt == 0:
        everything = list(conductor)
        for p in parts:
            everything += p.events
        mid.tracks.append(to_track(everything, title))
    else:
        mid.tracks.append(to_track(conductor, title))
        for p in parts:
            mid.tracks.append(to_track(p.events, p.name))
    mid.save(path)
    return mid.length


def tempo(tick_beats, bpm):
    return (round(tick_beats * TPB), 0, mido.MetaMessage('set_tempo', tempo=mido.bpm2tempo(bpm)))


def time_signature(num):
    return (0, 0, mido.MetaMessage('time_signature', numerator=num, denominator=4))


def morning_walk():
    """C major, 112 bpm, 16 bars: flute tune over strings, bass and brushes."""
    melody = Part(0, 73, 'Flute', 96, 72)
    strings = Part(1, 48, 'Strings', 70, 50)
    bass = Part(2, 32, 'Bass', 95, 64)
    drums = Part(9, 0, 'Drums', 70, 64)
    chords = [['C3', 'E3', 'G3', 'C4'], ['A2', 'E3', 'A3', 'C4'],
              ['F2', 'C3', 'F3', 'A3'], ['G2', 'D3', 'G3', 'B3']]
    phrase_a = [('E5', 1), ('G5', 0.5), ('E5', 0.5), ('D5', 1), ('C5', 1),
                ('E5', 1.5), ('A4', 0.5), ('C5', 1), ('E5', 1),
                ('F5', 1), ('A5', 0.5), ('G5', 0.5), ('F5', 1), ('C5', 1),
                ('D5', 1.5), ('E5', 0.5), ('D5', 1), ('B4', 1)]
    phrase_b = [('G5', 1), ('C6', 1), ('B5', 0.5), ('A5', 0.5), ('G5', 1),
                ('A5', 1), ('E5', 1), ('C5', 1), ('E5', 1),
                ('F5', 0.5), ('G5', 0.5), ('A5', 1), ('G5', 1), ('F5', 1),
                ('D5', 1), ('B4', 1), ('C5', 2)]
    t = 0
    for phrase in (phrase_a, phrase_b, phrase_a, phrase_b):
        t = melody.line(t, phrase, 90)
    for bar in range(16):
        chord = chords[bar % 4]
        for p in chord:
            strings.note(bar * 4, 4, n(p), 60, 0.98)
        root = n(chord[0]) - 12
        for beat, step in enumerate((0, 7, 12, 7)):
            bass.note(bar * 4 + beat, 1, root + step, 90, 0.8)
        for beat in range(4):
            drums.note(bar * 4 + beat, 0.25, 36 if beat % 2 == 0 else 38, 70 if beat % 2 else 85)
            drums.note(bar * 4 + beat + 0.5, 0.25, 42, 50)
    # Last chord, held.
    for p in ['C3', 'G3', 'C4', 'E4']:
        strings.note(64, 3, n(p), 60, 0.98)
    melody.note(64, 3, n('C5'), 80)
    bass.note(64, 3, n('C2'), 90)
    conductor = [tempo(0, 112), time_signature(4)]
    return save([melody, strings, bass, drums], conductor, 'Morning Walk',
                os.path.join(HERE, '01 Morning Walk.mid'), 1)


def harbor_waltz():
    """F major waltz, 3/4 at 132 bpm, 24 bars; piano and accordion in one track."""
    tune = Part(0, 21, 'Accordion', 92, 80)
    piano = Part(1, 0, 'Piano', 82, 48)
    harmony = ['F', 'F', 'C7', 'F', 'Bb', 'F', 'C7', 'C7',
               'F', 'Dm', 'Bb', 'F', 'Gm', 'C7', 'F', 'F']
    shapes = {'F': ('F2', ['A3', 'C4', 'F4']), 'C7': ('C2', ['G3', 'Bb3', 'E4']),
              'Bb': ('Bb1', ['F3', 'Bb3', 'D4']), 'Dm': ('D2', ['F3', 'A3', 'D4']),
              'Gm': ('G1', ['G3', 'Bb3', 'D4'])}
    verse = [('C5', 2), ('A4', 1), ('F5', 2), ('C5', 1), ('E5', 1), ('G5', 1), ('Bb5', 1),
             ('A5', 3), ('D5', 2), ('F5', 1), ('C5', 2), ('A4', 1), ('G4', 1), ('A4', 1),
             ('Bb4', 1), ('C5', 3),
             ('A4', 1), ('C5', 1), ('F5', 1), ('D5', 2), ('F5', 1), ('D5', 1), ('F5', 1),
             ('Bb5', 1), ('A5', 3), ('G5', 2), ('Bb4', 1), ('E5', 2), ('G5', 1), ('F5', 3),
             (None, 3)]
    bridge = [('A5', 1.5), ('G5', 0.5), ('F5', 1), ('E5', 2), ('C5', 1),
              ('D5', 1.5), ('E5', 0.5), ('F5', 1), ('C5', 3),
              ('Bb4', 1), ('D5', 1), ('F5', 1), ('A5', 2), ('G5', 1), ('F5', 3), (None, 3)]
    t = tune.line(0, verse, 88)
    tune.line(t, bridge, 80)
    bars = harmony + ['F', 'C7', 'C7', 'F', 'Bb', 'F', 'F', 'C7']
    for bar, name in enumerate(bars):
        root, chord = shapes[name]
        piano.note(bar * 3, 1, n(root), 84, 0.9)
        for beat in (1, 2):
            for p in chord:
                piano.note(bar * 3 + beat, 1, n(p), 58, 0.6)
    end = len(bars) * 3
    for p in ['F2', 'C3', 'A3', 'C4', 'F4']:
        piano.note(end, 3, n(p), 70, 0.98)
    tune.note(end, 3, n('F5'), 80)
    conductor = [tempo(0, 132), time_signature(3)]
    # 港のワルツ, "harbor waltz", stored as Shift-JIS bytes like an old file.
    title = meta_text('港のワルツ', 'cp932')
    return save([tune, piano], conductor, title,
                os.path.join(HERE, '02_Harbor_Waltz.mid'), 0)


def clockwork():
    """A minor, music box and marimba over pizzicato; speeds up, then winds down."""
    box = Part(0, 10, 'Music Box', 88, 40)
    marimba = Part(1, 12, 'Marimba', 96, 88)
    pizz = Part(2, 45, 'Pizzicato', 90, 64)
    chords = [['A3', 'C4', 'E4'], ['F3', 'A3', 'C4'], ['D3', 'F3', 'A3'], ['E3', 'G#3', 'B3']]
    for bar in range(16):
        chord = chords[bar % 4]
        arp = chord + [chord[1]]
        for i in range(8):
            box.note(bar * 4 + i * 0.5, 0.5, n(arp[i % 4]) + 12, 70 + (i % 2) * 10, 0.9)
        pizz.note(bar * 4, 1, n(chord[0]) - 12, 95, 0.5)
        pizz.note(bar * 4 + 2, 1, n(chord[0]) - 5, 85, 0.5)
    theme = [('E5', 0.5), ('A5', 0.5), ('C6', 1), ('B5', 0.5), ('A5', 0.5), ('E5', 1),
             ('F5', 0.5), ('A5', 0.5), ('C6', 1), ('D6', 1), ('C6', 1),
             ('A5', 0.5), ('F5', 0.5), ('D5', 1), ('E5', 0.5), ('F5', 0.5), ('A5', 1),
             ('G#5', 1), ('B5', 1), ('E5', 2)]
    t = 16
    t = marimba.line(t, theme, 95, 0.7)
    t = marimba.line(t, theme, 100, 0.7)
    for p in ['A3', 'E4', 'A4', 'C5']:
        box.note(64, 4, n(p), 75, 0.98)
    marimba.note(64, 4, n('A5'), 90, 0.98)
    pizz.note(64, 1, n('A1'), 95, 0.5)
    # Starts at 90, speeds up by steps to 144, slows down for the last bars.
    conductor = [time_signature(4), tempo(0, 90), tempo(16, 104), tempo(24, 120),
                 tempo(32, 132), tempo(40, 144), tempo(56, 120), tempo(60, 96), tempo(64, 72)]
    title = meta_text('ぜんまい時計', 'utf-8')  # "clockwork"
    return save([box, marimba, pizz], conductor, title,
                os.path.join(HERE, '03_Clockwork.mid'), 1)


def chime():
    """A struck A major chord with a bell-like partial, fading out over 3.5 s."""
    out = os.path.join(HERE, '04 Chime.wav')
    subprocess.run(['sox', '-R', '-D', '-c', '4', '-r', '22050', '-n',
                    '-b', '16', '-c', '1', out,
                    'synth', '3.5', 'sine', '880', 'sine', '1108.73', 'sine', '1318.51',
                    'sine', '2637',
                    'remix', '-', 'fade', 'l', '0.005', '3.5', '3.3', 'gain', '-n', '-3'],
                   check=True)


def main():
    for make in (morning_walk, harbor_waltz, clockwork):
        seconds = make()
        print(f'{make.__name__}: {seconds:.1f} s')
    chime()


if __name__ == '__main__':
    main()
