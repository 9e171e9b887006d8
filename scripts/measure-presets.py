#!/usr/bin/env python3
"""Renders the demo loop through every factory preset and prints what each one
does to it, against the dry loop:

  LUFS    integrated loudness of the output (EBU R 128, from the renderer's
          --report, measured by libebur128)
  dLU     that loudness against the input's
  LRA     loudness range of the output (LU)
  dBTP    true peak of the output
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

  scripts/measure-presets.py [--renderer PATH] [--seconds S] [--in FILE] [--set ID=VALUE]... [preset ...]

Without presets it measures every file below presets/factory/Factory. With
--in it renders a recording of your own (48 kHz stereo WAV) instead of the
demo loop. The last line gives the bank's spread of loudness against the input.
Standard library only; the renderer must be built
(scripts/b build --target ravlok-render).
"""

import argparse
import json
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
    channels, report = channels[:2], channels[2]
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
    result["_report"] = report
    return result


SOURCE = []  # the renderer's input arguments: --demo, or --in FILE


def render(renderer, seconds, out, preset=None, settings=()):
    """The rendered channels, with the renderer's report under "_report"."""
    command = [renderer] + SOURCE + ["--seconds", str(seconds), "--float", "--report", "--out", out]
    if preset:
        command += ["--preset", preset]
    for setting in settings:
        command += ["--set", setting]
    report = json.loads(subprocess.run(command, check=True, stdout=subprocess.PIPE, text=True).stdout)
    channels = read_wav(out)
    if len(channels) == 1:
        channels = channels * 2
    channels.append(report)
    return channels


def figure(value):
    """A report's figure; null (silence) reads as minus infinity."""
    return -math.inf if value is None else float(value)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    bank = os.path.join(here, "..", "presets", "factory")
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--renderer", default=os.path.join(here, "..", "build", "apps", "render", "ravlok-render"))
    parser.add_argument("--seconds", type=float, default=4.0)
    parser.add_argument("--in", dest="input", metavar="FILE", help="a recording to render instead of the demo loop")
    parser.add_argument("--set", action="append", default=[], metavar="ID=VALUE",
                        help="applied on top of every preset, for trying a change before editing the table")
    parser.add_argument("presets", nargs="*")
    args = parser.parse_args()
    SOURCE.extend(["--in", os.path.abspath(args.input)] if args.input else ["--demo"])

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

        columns = ("LUFS", "dLU", "LRA", "dBTP", "level", "peak", "low", "lowmid", "mid", "high", "side", "kick", "snare",
                   "vs default")
        source = default["_report"]["input"]
        print("input: %.1f LUFS, LRA %.1f LU, %.1f dBTP" % (figure(source["integratedLufs"]),
                                                           figure(source["loudnessRangeLu"]),
                                                           figure(source["truePeakDbtp"])))
        print("%-34s" % "preset" + "".join("%8s" % c[:8] for c in columns))
        against_input = []
        for path in [os.path.join(bank, "Default.torvanis")] + presets:
            f = default if path.endswith("Default.torvanis") else features(render(args.renderer, args.seconds, wav, preset=path, settings=args.set))
            difference = [[a - b for a, b in zip(x, y)] for x, y in zip(f["_stereo"], default["_stereo"])]
            difference_rms = math.sqrt((rms(difference[0]) ** 2 + rms(difference[1]) ** 2) / 2)
            output = f["_report"]["output"]
            loudness = figure(output["integratedLufs"])
            against_input.append(loudness - figure(source["integratedLufs"]))
            row = [loudness, against_input[-1], figure(output["loudnessRangeLu"]), figure(output["truePeakDbtp"])]
            row += [db(f["rms"] / dry["rms"]), db(f["peak"])]
            row += [db(f[band] / dry[band]) for band in ("low", "lowmid", "mid", "high", "side")]
            row += [f["kick"] - dry["kick"], f["snare"] - dry["snare"], db(difference_rms / dry["rms"])]
            name = os.path.splitext(os.path.basename(path))[0]
            print("%-34s" % name[:33] + "".join("%8.1f" % v for v in row), flush=True)
        print("loudness against the input: %+.1f to %+.1f LU" % (min(against_input), max(against_input)))


if __name__ == "__main__":
    main()
