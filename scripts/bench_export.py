#!/usr/bin/env python3
"""Times the text and CSV exports of the largest data file (65535 records of
four channels) as whole `vantrex-tool export` processes, beside `dd
conv=fsync` writing the same bytes to the same folder (8 KiB blocks, the
size the program writes), and prints the
medians and two ratios: the text export against the plain write, and the
CSV export's time per byte against the text export's.

Each round runs the four commands in turn, so drift in the machine's speed
falls on all of them alike; the figures are medians over the rounds. The
clock is fixed (SOURCE_DATE_EPOCH), so every run must give the same bytes;
--keep DIR leaves big.txt and big.csv there, to compare two builds' bytes.

usage: scripts/bench_export.py [--tool PATH] [--rounds N] [--keep DIR]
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


def write_largest(path):
    """Channel types 1, 4, 5 and a scaled one (which carries its scaling),
    every record logged, values walking through their ranges."""
    body = bytearray([1, 4, 5, 0xFB]) + struct.pack(">hhhh", 0, 100, 0, 1000) + b"k\xea"
    body += struct.pack(">hBB3x6B2x", 10, 1, 0, 91, 5, 4, 12, 0, 0)
    words = []
    for r in range(RECORDS):
        words += [200 + r % 300, 500 + r % 400, (r % 2000) - 1000, r % 1001]
    body += struct.pack(">%dH" % len(words), *[w & 0xFFFF for w in words]) + b"\xd0\xd0"
    with open(path, "wb") as f:
        f.write(body)


def timed(argv):
    start = time.perf_counter()
    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   env=dict(os.environ, SOURCE_DATE_EPOCH="1000000000"))
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tool", default=os.path.join("build", "test", "tools", "vantrex-tool"))
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--keep", metavar="DIR")
    args = parser.parse_args()
    tool, rounds = os.path.abspath(args.tool), args.rounds
    # Beside the tool rather than in /tmp, which may be memory where fsync
    # costs nothing.
    with tempfile.TemporaryDirectory(dir=os.path.dirname(tool), prefix="bench-export.") as d:
        src = os.path.join(d, "BIG.LBN")
        write_largest(src)
        txt, csv = os.path.join(d, "big.txt"), os.path.join(d, "big.csv")
        commands = {
            "txt": [tool, "export", "--format", "txt", src, "-o", txt],
            "csv": [tool, "export", "--format", "csv", src, "-o", csv],
        }
        for argv in commands.values():  # warm-up, and the bytes for dd
            timed(argv)
        keep_txt, keep_csv = txt + ".ref", csv + ".ref"
        os.rename(txt, keep_txt)
        os.rename(csv, keep_csv)
        dd_out = os.path.join(d, "plain")
        # In blocks of the program's own buffer size (dd's default of 512
        # bytes would time the system calls rather than the write).
        for name, ref in (("dd txt", keep_txt), ("dd csv", keep_csv)):
            commands[name] = ["dd", "if=" + ref, "of=" + dd_out, "bs=8k", "conv=fsync"]
        times = {name: [] for name in commands}
        for _ in range(rounds):
            for name, argv in commands.items():
                times[name].append(timed(argv))
        for name, ref in (("txt", keep_txt), ("csv", keep_csv)):
            with open(ref, "rb") as a, open(os.path.join(d, "big." + name), "rb") as b:
                if a.read() != b.read():
                    sys.exit("the %s export changed between runs" % name)
        size = {"txt": os.path.getsize(keep_txt), "csv": os.path.getsize(keep_csv)}
        if args.keep:
            os.makedirs(args.keep, exist_ok=True)
            shutil.copy(keep_txt, os.path.join(args.keep, "big.txt"))
            shutil.copy(keep_csv, os.path.join(args.keep, "big.csv"))

    med = {name: statistics.median(t) for name, t in times.items()}
    print(f"{RECORDS} records x 4 channels, {rounds} rounds, medians (min-max):")
    for name, t in times.items():
        print(f"  {name:7s} {med[name]*1000:8.1f} ms  ({min(t)*1000:.1f}-{max(t)*1000:.1f})")
    print(f"  bytes: txt {size['txt']}, csv {size['csv']}")
    text_ratio = med["txt"] / med["dd txt"]
    per_byte = (med["csv"] / size["csv"]) / (med["txt"] / size["txt"])
    print(f"text export / dd conv=fsync of its bytes:   {text_ratio:.2f}")
    print(f"CSV export / text export, time per byte:    {per_byte:.2f}")
    print(f"CSV export / dd conv=fsync of its bytes:    {med['csv'] / med['dd csv']:.2f}")


if __name__ == "__main__":
    main()
