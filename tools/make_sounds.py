#!/usr/bin/env python3
"""Synthesises the game's sounds into content/sounds.

Every sound is made here from sine waves, noise and envelopes: nothing is recorded or
copied. The output is deterministic (a seeded noise source), so running the tool again
rewrites the same files; `--check` regenerates into a temporary folder and compares.

  shot.wav    the hero's gun: a short bang with a low thump
  click.wav   the interface click (screens also play it slowed, at pitch 0.6 to 0.8)
  death.wav   a character falls: a cartoon "oof" that drops in pitch
  win.wav     level won: a rising bell arpeggio
  lose.wav    level lost: four falling "wah" notes
  reward.wav  a reward box opens: a sparkling chime
  spin.wav    the spin wheel: ticks that slow down like the wheel's 5.5 s turn
  music.ogg   the background loop: 8 bars at 120 beats a minute (16 s), seamless

Effects are 22.05 kHz mono 16-bit WAV. The music is rendered the same way and encoded
with oggenc (Debian package vorbis-tools) at a fixed stream serial number.

Usage: tools/make_sounds.py [--out DIR] [--check]
Only the Python standard library is used.
"""

import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

from generated_files import generate_or_check

RATE = 22050
TWO_PI = 2.0 * math.pi
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OGG_SERIAL = 20240611
OGG_QUALITY = 3


# ---------------------------------------------------------------------------------------
# Building blocks: each returns a list of float samples in [-1, 1] at RATE.

def seconds(count):
    return int(round(count * RATE))


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def silence(duration):
    return [0.0] * seconds(duration)


def mix_into(target, source, at, gain=1.0):
    """Adds `source` into `target` from sample `at`, growing `target` as needed."""
    end = at + len(source)
    if end > len(target):
        target.extend([0.0] * (end - len(target)))
    for i, value in enumerate(source):
        target[at + i] += value * gain


def envelope(length, attack, decay):
    """A short linear attack, then an exponential decay with time constant `decay`."""
    a = max(1, seconds(attack))
    out = []
    for i in range(length):
        t = i / RATE
        rise = min(1.0, i / a)
        out.append(rise * math.exp(-max(0.0, t - attack) / decay))
    return out


def fade_out(samples, duration):
    n = min(len(samples), seconds(duration))
    for i in range(n):
        samples[len(samples) - n + i] *= 1.0 - (i + 1) / n
    return samples


def sweep(duration, start_hz, end_hz, shape, harmonics=(1.0,)):
    """A tone gliding exponentially from start_hz to end_hz, with the given partials."""
    n = seconds(duration)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / n
        hz = start_hz * (end_hz / start_hz) ** t
        phase += TWO_PI * hz / RATE
        value = sum(h * math.sin((k + 1) * phase) for k, h in enumerate(harmonics) if h)
        out.append(value * shape[i])
    return fade_out(out, 0.02)


class Noise:
    """White noise from a seeded generator, with a one-pole low-pass and high-pass."""

    def __init__(self, seed):
        self.random = random.Random(seed)

    def white(self, n):
        return [self.random.uniform(-1.0, 1.0) for _ in range(n)]

    def filtered(self, n, low_hz=None, high_hz=None):
        samples = self.white(n)
        if low_hz:
            samples = low_pass(samples, low_hz)
        if high_hz:
            samples = high_pass(samples, high_hz)
        return samples


def low_pass(samples, hz):
    k = 1.0 - math.exp(-TWO_PI * hz / RATE)
    out, y = [], 0.0
    for x in samples:
        y += k * (x - y)
        out.append(y)
    return out


def high_pass(samples, hz):
    lowered = low_pass(samples, hz)
    return [x - l for x, l in zip(samples, lowered)]


def bell(note_hz, duration, decay, brightness=1.0):
    """A struck bar: the fundamental, a fourth partial and a bright short tenth."""
    n = seconds(duration)
    shape = envelope(n, 0.002, decay)
    out = []
    for i in range(n):
        t = i / RATE
        p = TWO_PI * note_hz * t
        value = math.sin(p)
        value += 0.35 * brightness * math.sin(4.0 * p) * math.exp(-t / (decay * 0.35))
        value += 0.12 * brightness * math.sin(10.0 * p) * math.exp(-t / 0.02)
        out.append(value * shape[i])
    return fade_out(out, 0.03)


def electric_piano(note_hz, duration, decay):
    """Two-operator FM: a modulator at the note's frequency whose depth dies away."""
    n = seconds(duration)
    shape = envelope(n, 0.004, decay)
    out = []
    for i in range(n):
        t = i / RATE
        depth = 0.2 + 1.3 * math.exp(-t / 0.08)
        value = math.sin(TWO_PI * note_hz * t + depth * math.sin(TWO_PI * note_hz * t))
        out.append(value * shape[i])
    return fade_out(out, 0.02)


def brass(note_hz, duration, vibrato=0.0):
    """A soft muted horn: a few odd and even partials, a swell, vibrato on long notes."""
    n = seconds(duration)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        wobble = 1.0 + vibrato * math.sin(TWO_PI * 5.5 * t) * min(1.0, t / 0.3)
        phase += TWO_PI * note_hz * wobble / RATE
        opening = min(1.0, t / 0.06) * (0.6 + 0.4 * math.exp(-t / 0.25))
        value = (math.sin(phase) + 0.5 * opening * math.sin(2 * phase) +
                 0.3 * opening * math.sin(3 * phase) + 0.12 * opening * math.sin(4 * phase))
        out.append(value * min(1.0, t / 0.03))
    return fade_out(out, 0.08)


def finish(samples, tail=0.005, loudness=-16.0, peak=0.89):
    """Scales to an even loudness (RMS in dBFS) between the effects, the peak kept at
    about -1 dBFS at most, and ends on silence."""
    top = max(abs(x) for x in samples) or 1.0
    rms = math.sqrt(sum(x * x for x in samples) / len(samples)) or 1.0
    gain = min(10.0 ** (loudness / 20.0) / rms, peak / top)
    return fade_out([x * gain for x in samples], tail)


# ---------------------------------------------------------------------------------------
# The effects.

def make_shot():
    noise = Noise(11)
    n = seconds(0.35)
    burst = noise.filtered(n, low_hz=3500)
    shape = envelope(n, 0.001, 0.045)
    crack = [b * s for b, s in zip(burst, shape)]
    thump = sweep(0.35, 190.0, 48.0, envelope(n, 0.001, 0.08), harmonics=(1.0, 0.3))
    body = low_pass(noise.white(n), 700)
    body = [b * s * 3.0 for b, s in zip(body, envelope(n, 0.003, 0.09))]
    out = [0.9 * c + 0.8 * t + 0.5 * b for c, t, b in zip(crack, thump, body)]
    return finish(out)


def make_click():
    noise = Noise(12)
    n = seconds(0.06)
    shape = envelope(n, 0.0005, 0.012)
    tone = [math.sin(TWO_PI * 1750.0 * i / RATE) * shape[i] for i in range(n)]
    snap = noise.filtered(n, high_hz=2000)
    snap = [s * e for s, e in zip(snap, envelope(n, 0.0002, 0.003))]
    under = [0.5 * math.sin(TWO_PI * 880.0 * i / RATE) * shape[i] for i in range(n)]
    return finish([a + 0.6 * b + c for a, b, c in zip(tone, snap, under)])


def make_death():
    noise = Noise(13)
    n = seconds(0.7)
    shape = [min(1.0, i / seconds(0.02)) * math.exp(-i / seconds(0.28)) for i in range(n)]
    voice = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        hz = 420.0 * (110.0 / 420.0) ** (t / 0.7) * (1.0 + 0.04 * math.sin(TWO_PI * 9.0 * t))
        phase += TWO_PI * hz / RATE
        value = sum(math.sin(k * phase) / k for k in range(1, 7))  # a soft sawtooth
        voice.append(value * shape[i])
    voice = low_pass(voice, 1800)
    thud = sweep(0.7, 120.0, 40.0, envelope(n, 0.002, 0.06))
    dust = [x * e for x, e in zip(noise.filtered(n, low_hz=900), envelope(n, 0.002, 0.05))]
    return finish([v + 0.7 * t + 0.8 * d for v, t, d in zip(voice, thud, dust)])


def make_win():
    out = []
    notes = [72, 76, 79, 84]  # C5 E5 G5 C6
    for k, note in enumerate(notes):
        mix_into(out, bell(midi_hz(note), 1.1, 0.35), seconds(0.11 * k), 0.6)
    for note in (72, 76, 79, 84, 88):  # the closing chord, held
        mix_into(out, bell(midi_hz(note), 1.15, 0.5, brightness=0.6), seconds(0.45), 0.3)
        mix_into(out, electric_piano(midi_hz(note - 12), 1.1, 0.45), seconds(0.45), 0.15)
    return finish(out[:seconds(1.6)], tail=0.1)


def make_lose():
    out = []
    notes = [(67, 0.0, 0.36), (66, 0.38, 0.36), (65, 0.76, 0.36), (64, 1.14, 0.9)]
    for note, start, length in notes:
        vibrato = 0.018 if length > 0.5 else 0.0
        mix_into(out, brass(midi_hz(note - 12), length, vibrato), seconds(start), 0.5)
    out = low_pass(out, 2200)
    out.extend([0.0] * (seconds(2.1) - len(out)))
    return finish(out[:seconds(2.1)], tail=0.15)


def make_coin():
    """The classic two-note pickup: a short bright note, then a fourth above it, held."""
    out = []
    mix_into(out, bell(midi_hz(95), 0.09, 0.05, brightness=0.9), 0, 0.5)  # B6
    mix_into(out, bell(midi_hz(100), 0.3, 0.12, brightness=0.9), seconds(0.07), 0.6)  # E7
    return finish(out[:seconds(0.35)], tail=0.05)


def make_reward():
    out = []
    sparkle = [88, 91, 95, 100, 96, 103]  # E6 G6 B6 E7 C7 G7
    for k, note in enumerate(sparkle):
        mix_into(out, bell(midi_hz(note), 0.7, 0.18, brightness=0.8), seconds(0.06 * k), 0.35)
    for note in (76, 79, 83, 88):  # a soft E minor-seventh bed under it
        mix_into(out, electric_piano(midi_hz(note), 1.0, 0.4), 0, 0.12)
    shimmer = Noise(14).filtered(seconds(1.2), high_hz=6000)
    shimmer = [s * e for s, e in zip(shimmer, envelope(len(shimmer), 0.05, 0.25))]
    mix_into(out, shimmer, 0, 0.08)
    return finish(out[:seconds(1.2)], tail=0.1)


def make_spin():
    """Ticks where the pegs of an eight-segment wheel pass its pointer while it turns six
    times and comes to rest mid-segment, in 5.5 s, easing out as the fourth power (the
    ticks come fast, then slow to a stop)."""
    total, segment, duration = 2137.5, 45.0, 5.5
    noise = Noise(15)
    out = silence(duration)
    count = int((total - segment / 2) // segment)  # pegs passed before it stops
    for k in range(count):
        fraction = (segment / 2 + k * segment) / total
        t = duration * (1.0 - (1.0 - fraction) ** 0.25)
        n = seconds(0.03)
        tick_shape = envelope(n, 0.0003, 0.006)
        tone = [math.sin(TWO_PI * 2400.0 * i / RATE) * tick_shape[i] for i in range(n)]
        snap = [s * e for s, e in zip(noise.filtered(n, high_hz=1500), tick_shape)]
        start = min(seconds(t), len(out) - n)  # the last tick lands as the wheel stops
        mix_into(out, [a + 0.7 * b for a, b in zip(tone, snap)], start)
    whoosh = noise.filtered(seconds(1.2), low_hz=1200, high_hz=200)
    whoosh = [w * min(1.0, i / seconds(0.15)) * math.exp(-i / seconds(0.4)) for i, w in enumerate(whoosh)]
    mix_into(out, whoosh, 0, 0.9)
    # The wheel creeps through its last segment in silence: end just after the last tick.
    return finish(out[:start + seconds(0.1)], tail=0.05)


# ---------------------------------------------------------------------------------------
# The music: C, G, Am, F, C, G, F, G at 120 beats a minute, bass, offbeat chords, a bell
# melody and light drums. Sounds that ring past the end of the loop are folded back onto
# its start, and the echo runs around the loop, so the loop joins without a seam.

BEAT = 0.5
BARS = 8
CHORDS = [
    (48, [60, 64, 67]),  # C
    (43, [59, 62, 67]),  # G
    (45, [57, 60, 64]),  # Am
    (41, [57, 60, 65]),  # F
    (48, [60, 64, 67]),  # C
    (43, [59, 62, 67]),  # G
    (41, [57, 60, 65]),  # F
    (43, [59, 62, 67]),  # G
]
# (bar, beat, length in beats, note)
MELODY = [
    (0, 0, 1, 76), (0, 1, 0.5, 79), (0, 1.5, 0.5, 81), (0, 2, 1, 79), (0, 3, 1, 76),
    (1, 0, 1, 74), (1, 1, 0.5, 79), (1, 1.5, 0.5, 74), (1, 2, 2, 71),
    (2, 0, 1, 72), (2, 1, 0.5, 76), (2, 1.5, 0.5, 81), (2, 2, 1, 79), (2, 3, 1, 76),
    (3, 0, 1, 77), (3, 1, 0.5, 76), (3, 1.5, 0.5, 74), (3, 2, 2, 72),
    (4, 0, 0.5, 76), (4, 0.5, 0.5, 79), (4, 1, 1, 84), (4, 2, 0.5, 83), (4, 2.5, 0.5, 81), (4, 3, 1, 79),
    (5, 0, 0.5, 81), (5, 0.5, 0.5, 79), (5, 1, 1, 74), (5, 2, 0.5, 79), (5, 2.5, 0.5, 81), (5, 3, 1, 83),
    (6, 0, 1, 84), (6, 1, 0.5, 81), (6, 1.5, 0.5, 77), (6, 2, 1, 81), (6, 3, 1, 79),
    (7, 0, 0.5, 74), (7, 0.5, 0.5, 76), (7, 1, 0.5, 79), (7, 1.5, 0.5, 81), (7, 2, 1, 83), (7, 3, 1, 74),
]


def bass_note(note_hz, duration):
    n = seconds(duration)
    shape = envelope(n, 0.005, 0.35)
    out = []
    for i in range(n):
        p = TWO_PI * note_hz * i / RATE
        out.append((math.sin(p) + 0.6 * math.sin(2 * p) + 0.25 * math.sin(3 * p)) * shape[i])
    return fade_out(out, 0.03)


def kick():
    n = seconds(0.3)
    return sweep(0.3, 150.0, 45.0, envelope(n, 0.001, 0.11))


def snare(noise):
    n = seconds(0.2)
    shape = envelope(n, 0.001, 0.05)
    rattle = [x * s for x, s in zip(noise.filtered(n, low_hz=6000, high_hz=900), shape)]
    tone = [0.5 * math.sin(TWO_PI * 190.0 * i / RATE) * math.exp(-i / seconds(0.03)) for i in range(n)]
    return fade_out([a + b for a, b in zip(rattle, tone)], 0.02)


def hat(noise, decay):
    n = seconds(0.06)
    shape = envelope(n, 0.0005, decay)
    return [x * s for x, s in zip(noise.filtered(n, high_hz=7000), shape)]


def make_music():
    noise = Noise(16)
    length = seconds(BARS * 4 * BEAT)
    melody_track, rest = [0.0] * length, [0.0] * length

    def at(bar, beat):
        return seconds((bar * 4 + beat) * BEAT)

    for bar, (root, chord) in enumerate(CHORDS):
        for beat, offset, beats in ((0, 0, 1.5), (1.5, 12, 0.5), (2, 0, 1.5), (3.5, 7, 0.5)):
            mix_into(rest, bass_note(midi_hz(root - 12 + offset), beats * BEAT), at(bar, beat), 0.42)
        for beat in (0.5, 1.5, 2.5, 3.5):
            for note in chord:
                mix_into(rest, electric_piano(midi_hz(note), 0.42 * BEAT * 2, 0.12), at(bar, beat), 0.1)
        for beat in (0, 2):
            mix_into(rest, kick(), at(bar, beat), 0.55)
        if bar % 2 == 1:
            mix_into(rest, kick(), at(bar, 2.5), 0.35)
        for beat in (1, 3):
            mix_into(rest, snare(noise), at(bar, beat), 0.22)
        for eighth in range(8):
            mix_into(rest, hat(noise, 0.012 if eighth % 2 else 0.02), at(bar, eighth * 0.5),
                     0.06 if eighth % 2 else 0.1)
    for bar, beat, beats, note in MELODY:
        mix_into(melody_track, bell(midi_hz(note), beats * BEAT + 0.6, 0.3), at(bar, beat), 0.3)

    def fold(track):
        looped = track[:length]
        for i in range(length, len(track)):
            looped[i % length] += track[i]
        return looped

    melody_track, rest = fold(melody_track), fold(rest)
    # A dotted-eighth echo on the melody, run twice around the loop to settle into its
    # steady state, so the echoes of the last bar sound over the first.
    delay, feedback = seconds(0.75 * BEAT), 0.3
    echoed = list(melody_track)
    for _ in range(2):
        for i in range(length):
            echoed[i] = melody_track[i] + feedback * echoed[i - delay]
    out = [m + r for m, r in zip(echoed, rest)]
    top = max(abs(x) for x in out) or 1.0
    return [math.tanh(1.2 * x / top) / math.tanh(1.2) * 0.85 for x in out]


EFFECTS = {
    "shot": make_shot,
    "click": make_click,
    "death": make_death,
    "win": make_win,
    "lose": make_lose,
    "reward": make_reward,
    "coin": make_coin,
    "spin": make_spin,
}


# ---------------------------------------------------------------------------------------
# Output.

def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", max(-32768, min(32767, int(round(x * 32767.0)))))
                      for x in samples)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def levels(samples):
    peak = max(abs(x) for x in samples)
    rms = math.sqrt(sum(x * x for x in samples) / len(samples))
    return 20 * math.log10(peak), 20 * math.log10(rms)


def generate(folder):
    os.makedirs(folder, exist_ok=True)
    for name, make in EFFECTS.items():
        samples = make()
        write_wav(os.path.join(folder, name + ".wav"), samples)
        peak, rms = levels(samples)
        print(f"{name}.wav: {len(samples) / RATE:.2f} s, peak {peak:.1f} dBFS, rms {rms:.1f} dBFS")
    music = make_music()
    with tempfile.TemporaryDirectory() as scratch:
        rendered = os.path.join(scratch, "music.wav")
        write_wav(rendered, music)
        encoder = shutil.which("oggenc")
        if not encoder:
            sys.exit("oggenc is missing: install the Debian package vorbis-tools")
        subprocess.run([encoder, "-Q", "-q", str(OGG_QUALITY), "--serial", str(OGG_SERIAL),
                        "-o", os.path.join(folder, "music.ogg"), rendered], check=True)
    peak, rms = levels(music)
    print(f"music.ogg: {len(music) / RATE:.2f} s loop, peak {peak:.1f} dBFS, rms {rms:.1f} dBFS")


def main():
    return generate_or_check("Synthesises the game's sounds.", os.path.join(ROOT, "content", "sounds"), generate, "sounds")


if __name__ == "__main__":
    sys.exit(main())
