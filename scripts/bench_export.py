#!/usr/bin/env python3
"""Times the text and CSV exports of the largest data file (65535 records of
four channels of different types) as whole `vantrex-tool export`
processes, beside `dd conv=fsync` writing the same bytes to the same folder
(in 64 KiB blocks, the size the program writes a file in), each started as
a process of its own the same way, and prints the medians and two ratios:
the text export against the plain write, and the CSV export's time per
byte against the text export's.

Each round runs the four commands in turn, so drift in the machine's speed
falls on all of them alike. Every run writes a new file, after a sync, or
with --replace over the last run's file without one. The times are medians
over the rounds, the ratios medians of each round's with their quartiles and
range. The clock is fixed
(SOURCE_DATE_EPOCH), so every run must give the same bytes; --keep DIR
leaves big.txt and big.csv there, to compare two builds' bytes.

The channel types are 1, 4, 5 and a scaled one by default; --types 1,4,6,5
gives others (a code above 250 is scaled). The load averages before and
after the runs are printed with the figures.

usage: scripts/bench_export.py [--tool PATH] [--rounds N] [--types T,T,T,T] [--keep DIR]
                               [--replace]
       (the tool defaults to build/test/tools/vantrex-tool, 9 rounds)"""
import argparse
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

RECORDS = 65535


LAST_UNSCALED_TYPE = 0xFA


def write_largest(path, types=(1, 4, 5, 0xFB)):
    """Four channels of the types (a scaled one carries its scaling), every
    record logged, values walking through their ranges."""
    body = bytearray()
    for t in types:
        body.append(t)
        if t > LAST_UNSCALED_TYPE:
            body += struct.pack(">hhhh", 0, 100, 0, 1000) + b"k\xea"
    body += struct.pack(">hBB3x6B2x", 10, 1, 0, 91, 5, 4, 12, 0, 0)
    words = []
    for r in range(RECORDS):
        words += [200 + r % 300, 500 + r % 400, (r % 2000) - 1000, r % 1001]
    body += struct.pack(">%dH" % len(words), *[w & 0xFFFF for w in words]) + b"\xd0\xd0"
    with open(path, "wb") as f:
        f.write(body)


def timed(argv, output, replace=False):
    """One run writing a new output file (the last run's removed and the
    disk brought up to date before the clock starts), or with replace one
    written over the last run's, as a repeated export does."""
    if not replace:
        if os.path.exists(output):
            os.remove(output)
        os.sync()
    start = time.perf_counter()
    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   env=dict(os.environ, SOURCE_DATE_EPOCH="1000000000"))
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tool", default=os.path.join("build", "test", "tools", "vantrex-tool"))
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--types", default="1,4,5,251",
                        help="the four channels' type codes (default 1,4,5,251)")
    parser.add_argument("--keep", metavar="DIR")
    parser.add_argument("--replace", action="store_true",
                        help="write every run over the last run's file")
    args = parser.parse_args()
    tool, rounds = os.path.abspath(args.tool), args.rounds
    types = [int(t, 0) for t in args.types.split(",")]
    if len(types) != 4 or not all(0 < t < 256 for t in types):
        sys.exit("--types takes four type codes from 1 to 255")
    load_before = os.getloadavg()
    # Beside the tool rather than in /tmp, which may be memory where fsync
    # costs nothing.
    with tempfile.TemporaryDirectory(dir=os.path.dirname(tool), prefix="bench-export.") as d:
        src = os.path.join(d, "BIG.LBN")
        write_largest(src, types)
        out = {name: os.path.join(d, "out." + name) for name in ("txt", "csv", "dd txt", "dd csv")}
        ref = {name: os.path.join(d, "big." + name) for name in ("txt", "csv")}
        commands = {}
        for name in ("txt", "csv"):
            commands[name] = [tool, "export", "--format", name, src, "-o", out[name]]
            timed(commands[name], out[name])  # a warm-up, and the bytes for dd
            os.rename(out[name], ref[name])
            # In blocks of the size the program writes a file in (dd's
            # default of 512 bytes would time the system calls rather than
            # the write; 64 KiB is also about dd's own fastest here).
            commands["dd " + name] = ["dd", "if=" + ref[name], "of=" + out["dd " + name], "bs=64k",
                                      "conv=fsync"]
        times = {name: [] for name in commands}
        for _ in range(rounds):
            for name, argv in commands.items():
                times[name].append(timed(argv, out[name], args.replace))
        for name in ("txt", "csv"):
            with open(ref[name], "rb") as a, open(out[name], "rb") as b:
                if a.read() != b.read():
                    sys.exit("the %s export changed between runs" % name)
        size = {name: os.path.getsize(ref[name]) for name in ("txt", "csv")}
        if args.keep:
            os.makedirs(args.keep, exist_ok=True)
            for name in ("txt", "csv"):
                shutil.copy(ref[name], os.path.join(args.keep, "big." + name))

    med = {name: statistics.median(t) for name, t in times.items()}
    how = "over the last run's file" if args.replace else "new files"
    load_after = os.getloadavg()
    print(f"{RECORDS} records x 4 channels of types {args.types}, {rounds} rounds, {how}, "
          "medians (min-max):")
    for name, t in times.items():
        print(f"  {name:7s} {med[name]*1000:8.1f} ms  ({min(t)*1000:.1f}-{max(t)*1000:.1f})")
    print(f"  bytes: txt {size['txt']}, csv {size['csv']}")
    print("  load averages (1, 5, 15 min): before %.2f %.2f %.2f, after %.2f %.2f %.2f"
          % (*load_before, *load_after))

    # Each ratio round by round, then its median: a round's commands ran
    # side by side, whatever the machine did between rounds.
    # The spread is the middle half of the rounds' ratios and their range.
    def ratio(a, b, scale=1.0):
        r = sorted(x / y * scale for x, y in zip(times[a], times[b]))
        q = statistics.quantiles(r, n=4) if len(r) > 1 else [r[0]] * 3
        return f"{q[1]:.2f}  (quartiles {q[0]:.2f}-{q[2]:.2f}, range {r[0]:.2f}-{r[-1]:.2f})"

    print(f"text export / dd conv=fsync of its bytes:   {ratio('txt', 'dd txt')}")
    print("CSV export / text export, time per byte:    "
          f"{ratio('csv', 'txt', size['txt'] / size['csv'])}")
    print(f"CSV export / dd conv=fsync of its bytes:    {ratio('csv', 'dd csv')}")


if __name__ == "__main__":
    main()
