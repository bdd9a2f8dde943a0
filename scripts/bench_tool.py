#!/usr/bin/env python3
"""Times `vantrex-tool export --format csv` of a 65535-record data file of
four channels (the most a data set holds) and prints the figures.

usage: scripts/bench_tool.py [BUILD_DIR] [RUNS]"""
import os
import struct
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
tool = os.path.join(build, "tools", "vantrex-tool")
records = 65535

with tempfile.TemporaryDirectory() as d:
    src = os.path.join(d, "BIG.LBN")
    # Channel blocks: types 1, 4, 5 and a scaled one (which carries its scaling).
    body = bytearray([1, 4, 5, 0xFB]) + struct.pack(">hhhh", 0, 100, 0, 1000) + b"k\xea"
    body += struct.pack(">hBB3x6B2x", 10, 1, 0, 91, 5, 4, 12, 0, 0)
    words = []
    for r in range(records):
        words += [200 + r % 300, 500 + r % 400, (r % 2000) - 1000, r % 1001]
    body += struct.pack(">%dH" % len(words), *[w & 0xFFFF for w in words]) + b"\xd0\xd0"
    with open(src, "wb") as f:
        f.write(body)
    out = os.path.join(d, "big.csv")
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run([tool, "export", "--format", "csv", src, "-o", out], check=True)
        times.append(time.perf_counter() - start)
    size = os.path.getsize(out)
    times.sort()
    print(f"export --format csv: {records} records x 4 channels, {size} bytes of CSV")
    print(f"wall time over {runs} runs: min {times[0]*1000:.1f} ms, "
          f"median {times[len(times)//2]*1000:.1f} ms, max {times[-1]*1000:.1f} ms")
    print(f"throughput at the median: {records / times[len(times)//2]:.0f} records/s")
