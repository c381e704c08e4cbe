#!/usr/bin/env python3
"""Helpers of bench/receivers.sh.
  text N                      mixed English of at least N characters
  unusual N                   N characters drawn evenly from every printable character the
                              code carries: text as unlike what operators type as it gets
  cer TEXT DECODED            edit distance and length (the last character may be missing)
  merge KEPT NEW               KEPT's lines of setups and receivers not in NEW, then NEW
  report RESULTS CSV PLOTDATA FADINGDATA
                              table of SNR at 10 % and 1 % CER, the CSV and both plots' data
"""
import collections
import decimal
import math
import sys

PARAGRAPHS = [
    "Good morning from the hill station. Conditions on 30m are poor today, but the signal is still "
    "readable here at 0930 UTC. ",
    "Antenna: a 20 m long wire, fed through a 9:1 unun; power 5 W. Did you copy the last report? ",
    "QSL via the bureau, or direct to PO Box 1234. Weather: rain, 12 C, wind from the north-west. ",
    "We will try again tomorrow at the same time (if the band opens). Many thanks & 73! ",
    "The quick brown fox jumps over the lazy dog; THE QUICK BROWN FOX, 1234567890. ",
    "Please send your locator and power, e.g. JO01ab 10W. Is anyone else on frequency? ",
]


def text(n):
    out, i = "", 0
    while len(out) < n:
        out += PARAGRAPHS[i % len(PARAGRAPHS)]
        i += 1
    return out


def unusual(n):
    import random
    pick = random.Random(1)
    alphabet = [chr(c) for c in range(32, 127)]
    return "".join(pick.choice(alphabet) for _ in range(n))


def distance(a, b):
    prev = list(range(len(b) + 1))
    for i in range(1, len(a) + 1):
        cur = [i] + [0] * len(b)
        ai = a[i - 1]
        for j in range(1, len(b) + 1):
            cur[j] = min(prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (ai != b[j - 1]))
        prev = cur
    return prev[-1]


def ideal_tone_error(snr_db, symbol_seconds, tones=33):
    """Non-coherent orthogonal detection of one of `tones` tones, SNR in 2500 Hz."""
    decimal.getcontext().prec = 60
    es_n0 = decimal.Decimal(10 ** (snr_db / 10) * 2500 * symbol_seconds)
    m = tones - 1
    total = decimal.Decimal(0)
    for n in range(1, m + 1):
        term = decimal.Decimal(math.comb(m, n)) / (n + 1) * (-es_n0 * n / (n + 1)).exp()
        total += term if n % 2 == 1 else -term
    return float(total)


def crossing(points, limit):
    """Lowest SNR from which on the rate stays at or below the limit, interpolated."""
    points = sorted(points)
    first = len(points)
    while first > 0 and points[first - 1][1] <= limit:
        first -= 1
    if first == len(points):
        return "above %d" % points[-1][0]
    if first == 0:
        return "below %d" % points[0][0]
    (s0, r0), (s1, r1) = points[first - 1], points[first]
    return "%.1f" % (s0 + (r0 - limit) / (r0 - r1) * (s1 - s0))


def merge(kept, new):
    fresh = open(new).read().splitlines()
    def setup_and_receiver(line):
        fields = line.split()
        return fields[0], fields[5]
    rerun = {setup_and_receiver(line) for line in fresh if line.strip()}
    for line in open(kept).read().splitlines():
        if line.strip() and setup_and_receiver(line) not in rerun:
            print(line)
    for line in fresh:
        print(line)


def curve(out, sums, title, keep):
    """One block of plot data: the points of the results that keep() selects, by SNR."""
    out.write("# %s\n" % title)
    points = [(key[3], max(d / n, 0.001)) for key, (d, n) in sums.items() if keep(*key)]
    # gnuplot numbers only blocks that hold a point: a curve not measured gets one off the plot.
    for snr, rate in sorted(points) or [(99, 1.0)]:
        out.write("%d %.5f\n" % (snr, rate))
    out.write("\n\n")


def report(results, csv_path, plot_path, fading_plot_path):
    sums = collections.defaultdict(lambda: [0, 0])
    for line in open(results):
        name, baud, spacing, snr, seed, receiver, dist, length = line.split()
        key = (name, float(baud), receiver, int(snr))
        sums[key][0] += int(dist)
        sums[key][1] += int(length)
    with open(csv_path, "w") as csv:
        csv.write("setup,baud,receiver,snr_db,characters,cer\n")
        for (name, baud, receiver, snr), (d, n) in sorted(sums.items()):
            csv.write("%s,%g,%s,%d,%d,%.5f\n" % (name, baud, receiver, snr, n, d / n))
    names = sorted({k[0] for k in sums}, key=lambda s: list(dict.fromkeys(k[0] for k in sums)).index(s))
    print("| setup | receiver | characters a point | SNR at 10 % CER (dB) | SNR at 1 % CER (dB) |")
    print("|---|---|---|---|---|")
    for name in names:
        for receiver in ("standard", "deep", "deep-flat"):
            pts = [(k[3], d / n) for k, (d, n) in sums.items() if k[0] == name and k[2] == receiver]
            if not pts:
                continue
            count = min(n for k, (d, n) in sums.items() if k[0] == name and k[2] == receiver)
            print("| %s | %s | %d | %s | %s |" % (name, receiver, count, crossing(pts, 0.10), crossing(pts, 0.01)))
    for baud in (1.0, 0.5, 0.25):
        pts = [(s, ideal_tone_error(s, 1.024 / baud)) for s in range(-36, -14)]
        print("| ideal tone errors, %g baud | - | - | %s | %s |" % (baud, crossing(pts, 0.10), crossing(pts, 0.01)))
    # Plot data: white-noise curves of both receivers, then the bound, one block each.
    with open(plot_path, "w") as out:
        for receiver in ("standard", "deep"):
            for baud in (1.0, 0.5, 0.25):
                curve(out, sums, "%s %g baud" % (receiver, baud),
                      lambda name, b, r, snr: name.startswith("white-") and b == baud and r == receiver)
        for baud in (1.0, 0.5, 0.25):
            out.write("# ideal %g baud\n" % baud)
            for tenth in range(-360, -140):
                snr = tenth / 10
                out.write("%.1f %.6f\n" % (snr, max(ideal_tone_error(snr, 1.024 / baud), 1e-4)))
            out.write("\n\n")
    # The fading channels: per channel both receivers at each speed.
    with open(fading_plot_path, "w") as out:
        for channel in ("good", "moderate", "poor"):
            for receiver in ("standard", "deep"):
                for baud in (1.0, 0.5, 0.25):
                    curve(out, sums, "%s %s %g baud" % (channel, receiver, baud),
                          lambda name, b, r, snr: name == "%s-%g" % (channel, baud) and r == receiver)


if __name__ == "__main__":
    if sys.argv[1] == "text":
        sys.stdout.write(text(int(sys.argv[2])))
    elif sys.argv[1] == "unusual":
        sys.stdout.write(unusual(int(sys.argv[2])))
    elif sys.argv[1] == "cer":
        # The last character waits for a symbol that never comes, unless the
        # tail of its tone is taken for one: counted against the nearer.
        sent = open(sys.argv[2], "rb").read()
        got = open(sys.argv[3], "rb").read()
        print(min(distance(sent[:-1], got), distance(sent, got)), len(sent) - 1)
    elif sys.argv[1] == "merge":
        merge(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "report":
        report(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5])
