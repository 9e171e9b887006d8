#!/usr/bin/env python3
"""Writes the factory bank below presets/factory/ (the layout of the preset root).

The table below is the source of the factory presets: edit a value here and
re-run this script, then commit the regenerated files. Values are in each
parameter's own units (dB, percent, Hz, 0/1 for switches, the index for
choices); anything a preset does not name keeps its default.

Boost frequency is a position 0..100: f = position * k / 100 + 17 Hz with
k = 283 in Reso mode and 1029 otherwise; boost_position() converts.
"""

import os
import sys

# Catalogue order, with defaults.
PARAMETERS = [
    ("paramIn", 0), ("paramOut", 0), ("paramMix", 100), ("paramInvertPolarity", 0),
    ("paramUseAlternateSignalPath", 0), ("paramMagnitude", 100),
    ("paramPunch", 0), ("paramPunchBypass", 1),
    ("paramBoost", 0), ("paramBoostFrequency", 0), ("paramBoostBypass", 1), ("paramBoostMode", 0),
    ("paramBody", 0), ("paramBodyBypass", 1),
    ("paramHeat", 0), ("paramHeatMode", 0), ("paramHeatBypass", 1),
    ("paramSizzle", 0), ("paramSizzleBypass", 1), ("paramSizzleMode", 0),
    ("paramWidth", 50), ("paramWidthUseHighPass", 0), ("paramWidthBypass", 1), ("paramWidthFrequency", 60),
    ("paramClip", 0), ("paramClipMode", 1), ("paramClipBypass", 1),
    ("paramFilterBypass", 1), ("paramFilterHpf", 20), ("paramFilterLpf", 20000), ("paramFilterTilt", 50),
    ("paramEQBypass", 1), ("paramEQLowShelfGain", 0), ("paramEQHighShelfGain", 0), ("paramEQLowMidPeakGain", 0),
    ("paramEQLowShelfFreq", 50), ("paramEQLowMidPeakFreq", 195), ("paramEQHighShelfFreq", 5000),
]

KICK1, KICK2, RESO, SNARE = 0, 1, 2, 3
BLAZE, DEMON, FLAME, PYRO = 0, 1, 2, 3
GRIT, CRUSH, EXCITER = 0, 1, 2
SOFT, HARD = 0, 1


def boost_position(frequency_hz, mode):
    k = 283.0 if mode == RESO else 1029.0
    return round((frequency_hz - 17.0) * 100.0 / k, 1)


def boost(amount, mode, frequency_hz):
    return {"paramBoost": amount, "paramBoostMode": mode,
            "paramBoostFrequency": boost_position(frequency_hz, mode)}


def heat(amount, mode):
    return {"paramHeat": amount, "paramHeatMode": mode}


def sizzle(amount, mode):
    return {"paramSizzle": amount, "paramSizzleMode": mode}


def clip(amount, mode):
    return {"paramClip": amount, "paramClipMode": mode}


def width(amount, high_pass_hz=None):
    values = {"paramWidth": amount}
    if high_pass_hz is not None:
        values.update({"paramWidthUseHighPass": 1, "paramWidthFrequency": high_pass_hz})
    return values


def eq(low=None, mid=None, high=None):
    """Each band as (gain dB, frequency Hz)."""
    values = {}
    for band, gain_id, freq_id in ((low, "paramEQLowShelfGain", "paramEQLowShelfFreq"),
                                   (mid, "paramEQLowMidPeakGain", "paramEQLowMidPeakFreq"),
                                   (high, "paramEQHighShelfGain", "paramEQHighShelfFreq")):
        if band is not None:
            values[gain_id], values[freq_id] = band
    return values


def preset(*parts, **named):
    values = {}
    for part in parts:
        values.update(part)
    names = {"punch": "paramPunch", "body": "paramBody", "mix": "paramMix", "magnitude": "paramMagnitude",
             "input": "paramIn", "output": "paramOut", "hpf": "paramFilterHpf", "lpf": "paramFilterLpf",
             "tilt": "paramFilterTilt", "path": "paramUseAlternateSignalPath"}
    for key, value in named.items():
        values[names[key]] = value
    return values


# Folder -> [(preset name, values)]. Every module stays switched on so the
# Clip stage keeps the output below full scale. The output gain comes after
# Clip: a preset that drives Clip to its ceiling turns the output down a
# decibel, so that no preset peaks above -0.3 dBFS on a loop peaking at -3 dBFS.
FACTORY = {
    "_01 Kick": [
        ("Kick Punch", preset(boost(30, KICK1, 55), clip(20, SOFT), punch=60, output=-3)),
        ("Kick Sub Weight", preset(boost(60, KICK2, 50), eq(low=(5, 70), mid=(-3, 300)), clip(15, SOFT), punch=25, hpf=25,
                                   output=-6)),
        ("Kick Click", preset(sizzle(20, EXCITER), eq(mid=(-4, 350), high=(4, 4000)), clip(25, HARD), punch=70, output=-5)),
        ("Kick Reso Boom", preset(boost(35, RESO, 55), clip(15, SOFT), output=-9)),
        ("Kick Tight Room", preset(eq(mid=(-5, 250)), clip(20, SOFT), punch=40, body=30, hpf=30, output=-7)),
        ("Kick Saturated", preset(heat(45, FLAME), boost(25, KICK1, 60), clip(35, SOFT), output=-6)),
    ],
    "_02 Snare": [
        ("Snare Crack", preset(boost(35, SNARE, 200), eq(high=(3, 6000)), clip(20, HARD), punch=65, hpf=80, output=-5)),
        ("Snare Fat Body", preset(boost(45, SNARE, 180), heat(20, BLAZE), clip(25, SOFT), body=55, output=-11)),
        ("Snare Grit", preset(sizzle(45, GRIT), heat(30, DEMON), clip(30, HARD), punch=30, hpf=90, output=-5)),
        ("Snare Crush", preset(sizzle(40, CRUSH), clip(25, SOFT), body=30, mix=70, output=-6)),
        ("Snare Bright Exciter", preset(sizzle(50, EXCITER), clip(15, SOFT), punch=35, hpf=100, tilt=62, output=-1)),
    ],
    "_03 Drum Bus": [
        ("Bus Glue", preset(heat(15, BLAZE), clip(30, SOFT), body=35, mix=80, output=-8)),
        ("Bus Punch and Weight", preset(boost(45, KICK1, 60), eq(low=(4, 80)), clip(5, SOFT), punch=65, output=-3)),
        ("Bus Wide and Bright", preset(width(72, 250), sizzle(25, EXCITER), clip(20, SOFT), tilt=58, output=-1)),
        ("Bus Warm Tape", preset(heat(40, FLAME), clip(30, SOFT), body=20, tilt=44, lpf=14000, output=-10)),
        ("Bus Parallel Smash", preset(heat(35, DEMON), clip(40, SOFT), punch=30, body=80, mix=55, output=-9)),
        # Loudness is this one's point: it stays a little above the input with its peaks held at the ceiling.
        ("Bus Loud", preset(heat(25, PYRO), clip(55, HARD), punch=35, output=-7)),
        ("Bus Gentle Polish", preset(heat(20, BLAZE), sizzle(35, EXCITER), eq(high=(3, 8000)), clip(20, SOFT),
                                     punch=30, body=20, magnitude=60, output=-6)),
        ("Bus Mode 2 Drive", preset(heat(45, BLAZE), boost(20, KICK1, 70), clip(35, SOFT), body=30, path=1, output=-11)),
    ],
    "_04 Percussion": [
        ("Perc Snap", preset(width(62, 300), eq(high=(3, 7000)), clip(15, SOFT), punch=55, hpf=120, output=-1)),
        ("Hats Shimmer", preset(sizzle(45, EXCITER), width(68, 500), clip(10, SOFT), hpf=120, tilt=60, output=0)),
        ("Congas Body", preset(boost(50, SNARE, 180), clip(15, SOFT), punch=25, body=35, output=-9)),
        ("Perc Focus", preset(width(20), clip(10, SOFT), punch=30, output=-3)),
        ("Tom Thunder", preset(boost(60, KICK2, 90), clip(25, SOFT), punch=35, body=25, output=-9)),
    ],
    "_05 Creative": [
        ("Lo-Fi Crunch", preset(sizzle(65, CRUSH), heat(40, PYRO), clip(40, SOFT), hpf=60, lpf=9000, output=-6)),
        ("Telephone Kit", preset(heat(50, DEMON), eq(mid=(8, 1000)), clip(50, SOFT), hpf=400, lpf=3500, input=8)),
        ("Blown Speaker", preset(heat(80, DEMON), boost(40, RESO, 60), clip(70, HARD), mix=60, output=-12)),
        ("Dark Room", preset(width(35), clip(25, SOFT), body=60, tilt=30, lpf=6000, output=-12)),
        ("Super Wide Grit", preset(width(90, 200), sizzle(55, GRIT), clip(20, SOFT), mix=75, output=-2)),
        ("Half Magnitude Chaos", preset(heat(90, PYRO), sizzle(80, GRIT), boost(70, KICK2, 65), clip(60, HARD),
                                        punch=80, body=70, magnitude=40, output=-12)),
    ],
}


def number(value):
    return str(float(value)) if float(value) != int(value) else "%d.0" % int(value)


def document(values, factory):
    unknown = set(values) - {pid for pid, _ in PARAMETERS}
    if unknown:
        sys.exit("unknown parameters: %s" % sorted(unknown))
    root = '<torvanis_ravlok type="factory">' if factory else "<torvanis_ravlok>"
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "", root]
    for pid, default in PARAMETERS:
        lines.append('  <PARAM id="%s" value="%s"/>' % (pid, number(values.get(pid, default))))
    lines.append('  <PARAM id="additional_data" preset_version="1.0.1"/>')
    lines.append("</torvanis_ravlok>")
    return "\r\n".join(lines) + "\r\n"


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="") as out:
        out.write(text)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "presets", "factory")
    write(os.path.join(root, "Default.torvanis"), document({}, factory=False))
    for folder, presets in FACTORY.items():
        for name, values in presets:
            write(os.path.join(root, "Factory", folder, name + ".torvanis"), document(values, factory=True))


if __name__ == "__main__":
    main()
