#!/usr/bin/env python3
"""The deep receiver's first characters and whole-text errors, through the offline tool.
  bench/first_characters.py TOOL [--seeds N] [--chars N] [--white] BAUD:SNR ...
TOOL is a built verevav-modem. For each point the benchmark's mixed English
(bench/receivers.py text, CHARS long) is encoded at BAUD, sent through the
tool's channel at SNR dB with the sender 0.7 Hz off and its clock 50 ppm fast
(--white: neither), noise seeds 1..N, and decoded by the deep receiver.
Prints per point the errors among the first ten characters of each seed's text
(against however many characters were decoded for them), how many texts had
any, and the character error rate of the whole texts as the benchmark counts it.
"""
import argparse
import concurrent.futures
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import receivers  # noqa: E402

FIRST = 10


def first_errors(text, decoded):
    return min(receivers.distance(text[:FIRST], decoded[:n]) for n in range(min(len(decoded), 2 * FIRST) + 1))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tool")
    parser.add_argument("points", nargs="+")
    parser.add_argument("--seeds", type=int, default=6)
    parser.add_argument("--chars", type=int, default=334)
    parser.add_argument("--white", action="store_true")
    args = parser.parse_args()
    text = receivers.text(args.chars)
    channel = [] if args.white else ["--offset", "0.7", "--drift", "50"]
    with tempfile.TemporaryDirectory() as work:
        def run(baud, snr, seed):
            clean, noisy = f"{work}/clean.{baud}.wav", f"{work}/{baud}.{snr}.{seed}.wav"
            subprocess.run([args.tool, "channel", "--snr", snr, "--seed", str(seed)] + channel + [clean, "-o", noisy], check=True)
            decoded = subprocess.run([args.tool, "decode", "--receiver", "deep", "--baud", baud, noisy],
                                     check=True, capture_output=True).stdout.decode("latin-1")
            os.remove(noisy)
            return first_errors(text, decoded), receivers.distance(text[:-1], decoded)

        points = [p.split(":") for p in args.points]
        for baud in sorted({b for b, _ in points}):
            subprocess.run([args.tool, "encode", "--baud", baud, "-o", f"{work}/clean.{baud}.wav"], input=text.encode(), check=True)
        with concurrent.futures.ThreadPoolExecutor(2) as pool:
            for baud, snr in points:
                results = list(pool.map(lambda seed: run(baud, snr, seed), range(1, args.seeds + 1)))
                first = [f for f, _ in results]
                cer = 100.0 * sum(e for _, e in results) / (args.seeds * (len(text) - 1))
                print(f"{baud} baud {snr} dB: first {FIRST} errors {first}, texts with any {sum(1 for f in first if f)}/{args.seeds}, CER {cer:.2f} %")


if __name__ == "__main__":
    main()
