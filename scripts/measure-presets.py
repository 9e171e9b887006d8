#!/usr/bin/env python3
"""Renders the demo loop through every factory preset and prints what each one
does to it, against the dry loop:

  level   output RMS against input RMS (dB); the bank aims for about +-4 dB
  peak    output peak (dBFS)
  low, lowmid, mid, high
          band RMS change (dB) of the mid signal: < 120 Hz, 150-600 Hz,
          1-4 kHz, > 6 kHz
  side    change of the side/mid ratio (dB): width
  kick, snare
          change of the attack-to-sustain ratio (dB) of the kick and snare hits
  vs default
          RMS of (preset - default render) against the input RMS (dB)

  scripts/measure-presets.py [--renderer PATH] [--seconds S] [--set ID=VALUE]... [preset ...]

Without presets it measures every file below presets/factory/Factory.
Standard library only; the renderer must be built
(scripts/b build --target ravlok-render).
"""

import argparse
import math
import os
import struct
import subprocess
import sys
import tempfile

RATE = 48000
SIXTEENTH = RATE * 60 // 120 // 4  # the demo loop plays 120 BPM sixteenths
KICK_STEPS = (0, 7, 10)
SNARE_STEPS = (4, 12)


def read_wav(path):
    """A 32-bit float or 24-bit PCM WAV as a list of channels."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit("%s: not a WAV file" % path)
    pos, fmt, samples = 12, None, None
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif tag == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    code, channels, _, _, _, bits = fmt
    if code == 0xFFFE:
        code = struct.unpack("<H", data[data.index(b"fmt ") + 8 + 24:data.index(b"fmt ") + 8 + 26])[0]
    if code == 3 and bits == 32:
        values = struct.unpack("<%df" % (len(samples) // 4), samples)
    elif code == 1 and bits == 24:
        values = [int.from_bytes(samples[i:i + 3], "little", signed=True) / 8388608.0
                  for i in range(0, len(samples) - 2, 3)]
    else:
        sys.exit("%s: unsupported WAV format %d/%d" % (path, code, bits))
    return [list(values[c::channels]) for c in range(channels)]


def biquad(kind, frequency, q=0.7071):
    w = 2.0 * math.pi * frequency / RATE
    alpha, cos = math.sin(w) / (2.0 * q), math.cos(w)
    if kind == "low":
        b = ((1 - cos) / 2, 1 - cos, (1 - cos) / 2)
    else:
        b = ((1 + cos) / 2, -(1 + cos), (1 + cos) / 2)
    a0 = 1 + alpha
    return [x / a0 for x in b] + [-2 * cos / a0, (1 - alpha) / a0]


def run_filter(signal, coefficients):
    b0, b1, b2, a1, a2 = coefficients
    x1 = x2 = y1 = y2 = 0.0
    out = []
    append = out.append
    for x in signal:
        y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, x, y1, y
        append(y)
    return out


def rms(signal, start=0, end=None):
    part = signal[start:end]
    return math.sqrt(sum(x * x for x in part) / max(1, len(part)))


def db(ratio):
    return 20.0 * math.log10(ratio) if ratio > 0 else -math.inf


def features(channels):
    left, right = channels
    mid = [(l + r) * 0.5 for l, r in zip(left, right)]
    side = [(l - r) * 0.5 for l, r in zip(left, right)]
    low = run_filter(mid, biquad("low", 120))
    bands = {
        "low": low,
        "lowmid": run_filter(run_filter(mid, biquad("high", 150)), biquad("low", 600)),
        "mid": run_filter(run_filter(mid, biquad("high", 1000)), biquad("low", 4000)),
        "high": run_filter(run_filter(mid, biquad("high", 6000)), biquad("high", 6000)),
    }
    result = {
        "rms": math.sqrt((rms(left) ** 2 + rms(right) ** 2) / 2),
        "peak": max(max(abs(x) for x in left), max(abs(x) for x in right)),
        "side": rms(side) / max(1e-12, rms(mid)),
    }
    for name, band in bands.items():
        result[name] = rms(band)

    def hit_ratio(steps, sustain_signal, sustain_ms):
        ratios = []
        bar = 16 * SIXTEENTH
        for bar_start in range(0, len(mid) - bar + 1, bar):
            for step in steps:
                onset = bar_start + step * SIXTEENTH
                attack = max(abs(x) for x in mid[onset:onset + RATE // 100])
                tail = rms(sustain_signal, onset + RATE * sustain_ms[0] // 1000, onset + RATE * sustain_ms[1] // 1000)
                ratios.append(db(attack / max(1e-12, tail)))
        return sum(ratios) / max(1, len(ratios))

    result["kick"] = hit_ratio(KICK_STEPS, low, (60, 200))
    result["snare"] = hit_ratio(SNARE_STEPS, mid, (60, 200))
    result["_stereo"] = channels
    return result


def render(renderer, seconds, out, preset=None, settings=()):
    command = [renderer, "--demo", "--seconds", str(seconds), "--float", "--out", out]
    if preset:
        command += ["--preset", preset]
    for setting in settings:
        command += ["--set", setting]
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return read_wav(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    bank = os.path.join(here, "..", "presets", "factory")
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--renderer", default=os.path.join(here, "..", "build", "apps", "render", "ravlok-render"))
    parser.add_argument("--seconds", type=float, default=4.0)
    parser.add_argument("--set", action="append", default=[], metavar="ID=VALUE",
                        help="applied on top of every preset, for trying a change before editing the table")
    parser.add_argument("presets", nargs="*")
    args = parser.parse_args()

    presets = args.presets or sorted(
        os.path.join(folder, name)
        for folder, _, names in os.walk(os.path.join(bank, "Factory"))
        for name in names if name.endswith(".torvanis"))

    with tempfile.TemporaryDirectory() as scratch:
        wav = os.path.join(scratch, "x.wav")
        every_module_off = ["param%sBypass=off" % m for m in
                            ("Punch", "Boost", "Body", "Heat", "Sizzle", "Width", "Clip", "Filter", "EQ")]
        dry = features(render(args.renderer, args.seconds, wav, settings=every_module_off))
        default = features(render(args.renderer, args.seconds, wav, preset=os.path.join(bank, "Default.torvanis")))

        columns = ("level", "peak", "low", "lowmid", "mid", "high", "side", "kick", "snare", "vs default")
        print("%-34s" % "preset" + "".join("%8s" % c[:8] for c in columns))
        for path in [os.path.join(bank, "Default.torvanis")] + presets:
            f = default if path.endswith("Default.torvanis") else features(render(args.renderer, args.seconds, wav, preset=path, settings=args.set))
            difference = [[a - b for a, b in zip(x, y)] for x, y in zip(f["_stereo"], default["_stereo"])]
            difference_rms = math.sqrt((rms(difference[0]) ** 2 + rms(difference[1]) ** 2) / 2)
            row = [db(f["rms"] / dry["rms"]), db(f["peak"])]
            row += [db(f[band] / dry[band]) for band in ("low", "lowmid", "mid", "high", "side")]
            row += [f["kick"] - dry["kick"], f["snare"] - dry["snare"], db(difference_rms / dry["rms"])]
            name = os.path.splitext(os.path.basename(path))[0]
            print("%-34s" % name[:33] + "".join("%8.1f" % v for v in row), flush=True)


if __name__ == "__main__":
    main()
