#!/usr/bin/env python3
"""Times the PDF report and the XLSX workbook of a 65535-record data file of
four channels (the most a data set holds) against the CSV export of the same
file, and prints the figures.

usage: scripts/bench_documents.py [BUILD_DIR] [RUNS]"""
import argparse
import os
import struct
import subprocess
import tempfile
import time

parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
parser.add_argument("build", nargs="?", default="build", metavar="BUILD_DIR",
                    help="the build folder that holds tools/vantrex-tool (default build)")
parser.add_argument("runs", nargs="?", type=int, default=3, metavar="RUNS",
                    help="runs of each document (default 3)")
args = parser.parse_args()
build, runs = args.build, args.runs
tool = os.path.join(build, "tools", "vantrex-tool")
records = 65535

with tempfile.TemporaryDirectory() as d:
    src = os.path.join(d, "BIG.LBN")
    body = bytearray([1, 4, 5, 0xFB]) + struct.pack(">hhhh", 0, 100, 0, 1000) + b"k\xea"
    body += struct.pack(">hBB3x6B2x", 10, 1, 0, 91, 5, 4, 12, 0, 0)
    words = []
    for r in range(records):
        words += [200 + r % 300, 500 + r % 400, (r % 2000) - 1000, r % 1001]
    body += struct.pack(">%dH" % len(words), *[w & 0xFFFF for w in words]) + b"\xd0\xd0"
    with open(src, "wb") as f:
        f.write(body)
    jobs = [("csv", ["export", "--format", "csv"], "big.csv"),
            ("xlsx", ["export", "--format", "xlsx"], "big.xlsx"),
            ("pdf", ["report"], "big.pdf")]
    medians = {}
    for name, args, out in jobs:
        path = os.path.join(d, out)
        times = []
        for _ in range(runs):
            start = time.perf_counter()
            subprocess.run([tool, *args, src, "-o", path], check=True)
            times.append(time.perf_counter() - start)
        times.sort()
        medians[name] = times[len(times) // 2]
        print(f"{name:5s} {records} records x 4 channels: {os.path.getsize(path)} bytes, "
              f"median {medians[name]*1000:.0f} ms over {runs} runs "
              f"(min {times[0]*1000:.0f}, max {times[-1]*1000:.0f}), "
              f"{medians[name] / medians['csv']:.1f} x the CSV export")
