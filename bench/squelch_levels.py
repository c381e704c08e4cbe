#!/usr/bin/env python3
"""The squelch levels each receiver reports, through the offline tool:
  - at its 10 % character-error point at each speed (signals from encode,
    white noise from channel, two seeds a point), with the share of characters
    a squelch line at rows 440, 445, 450 and 456 would show;
  - on noise alone (three noise files of 40 minutes, at three levels), the
    lowest level and low percentiles: a line must stay above these, or the
    screen fills with garbage.
The deep receiver's rows in station/squelch_lines.h come from these figures.
  bench/squelch_levels.py [BUILD_DIR]
"""
import os
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import receivers  # noqa: E402  (text, distance)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TOOL = os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"), "verevav-modem")
ROWS = (440, 445, 450, 456)
CHARACTERS = {1: 400, 0.5: 240, 0.25: 130}
# The 10 % points of each receiver (docs/performance.md) and 1 dB above the deep one's.
POINTS = {1: {"standard": [-21], "deep": [-24, -23]},
          0.5: {"standard": [-22], "deep": [-27, -26]},
          0.25: {"standard": [-22], "deep": [-30, -29]}}


def run(args, data=None):
    return subprocess.run(args, input=data, capture_output=True, check=True).stdout


def decode(receiver, baud, wav):
    out = run([TOOL, "decode", "--receiver", receiver, "--baud", str(baud), "--verbose", wav]).decode("latin-1")
    rows = [line.split() for line in out.splitlines() if len(line.split()) == 6]
    return "".join(chr(int(r[3])) for r in rows), [int(r[5]) for r in rows]


def percentile(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(p * len(values)))]


def main():
    work = tempfile.mkdtemp()
    print("| speed | receiver | SNR (dB) | CER | squelch level p10 / median / p90 | shown at rows %s |"
          % " / ".join(map(str, ROWS)))
    print("|---|---|---|---|---|---|")
    for baud in (1, 0.5, 0.25):
        text = receivers.text(CHARACTERS[baud])
        clean = os.path.join(work, "clean.wav")
        run([TOOL, "encode", "--baud", str(baud), "-o", clean], text.encode("latin-1"))
        for receiver, snrs in POINTS[baud].items():
            for snr in snrs:
                levels, errors, sent = [], 0, 0
                for seed in (1, 2):
                    noisy = os.path.join(work, "noisy.wav")
                    run([TOOL, "channel", "--snr", str(snr), "--seed", str(seed), clean, "-o", noisy])
                    decoded, seen = decode(receiver, baud, noisy)
                    levels += seen[2:]  # the first characters while the estimate settles
                    errors += receivers.distance(text[:-1], decoded[:len(text) - 1])
                    sent += len(text) - 1
                shown = " / ".join("%.0f %%" % (100 * sum(v <= r for v in levels) / len(levels)) for r in ROWS)
                print("| %g baud | %s | %d | %.1f %% | %d / %d / %d | %s |" % (
                    baud, receiver, snr, 100 * errors / sent, percentile(levels, 0.1), statistics.median(levels),
                    percentile(levels, 0.9), shown))
    noise = []
    for i, volume in enumerate(("0.02", "0.1", "0.3")):
        noise.append(os.path.join(work, "noise%d.wav" % i))
        run(["sox", "-n", "-r", "8000", "-c", "1", "-b", "16", noise[-1], "synth", "2400", "whitenoise", "vol", volume])
    print()
    print("| noise alone | receiver | characters | lowest level | 0.5 % | 1 % | 5 % | median |")
    print("|---|---|---|---|---|---|---|---|")
    for baud in (1, 0.5, 0.25):
        for receiver in ("standard", "deep"):
            levels = []
            for wav in noise:
                levels += decode(receiver, baud, wav)[1][3:]
            print("| %g baud | %s | %d | %d | %d | %d | %d | %d |" % (
                baud, receiver, len(levels), min(levels), percentile(levels, 0.005), percentile(levels, 0.01),
                percentile(levels, 0.05), statistics.median(levels)))
    subprocess.run(["rm", "-rf", work], check=True)


if __name__ == "__main__":
    main()
