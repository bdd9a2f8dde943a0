#!/usr/bin/env python3
"""Measures the SQLite archive: adding the largest download (65535 records
of four channels) with `vantrex-tool archive add` beside sqlite3's own
`.import` of the same readings as CSV into a table of the same key, paired
in each round; then a year of one logger held in 50 overlapping downloads
(one reading a minute, each download 65535 records, one every 10512
minutes: about 580,000 readings a channel): `export --format csv
archive:LOGGER` of all of it, the archive's bytes per reading (the lbn bytes
included), and `archive verify`.

Prints medians with the spread (lowest to highest) over the rounds, and the
ratio of add to .import per round (goal: at most 1.5), the export (goal:
under 0.2 s) and the size (goal: at most 24 bytes a reading).

With --baseline, another build's tool (an older one) runs beside it in
every round, on an archive of its own making, and the ratios per round of
export and verify are printed too.

usage: scripts/bench_archive.py [--tool PATH] [--baseline PATH] [--rounds N]
       (the tool defaults to build/test/tools/vantrex-tool, 5 rounds)"""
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
START_COUNT = 1735689600  # 2025-01-01T00:00:00Z, the program's count origin
YEAR_DOWNLOADS = 50
YEAR_STEP = 10512  # minutes between downloads' starts


def value(minute, channel):
    """The same reading for the same minute in every download."""
    return (200 + (minute * 7 + channel * 13) % 300) & 0xFFFF


def lbn(first_minute):
    """A logger file of 65535 one-minute records of four temperature
    channels from 2025-01-01 00:00 plus first_minute."""
    t = time.gmtime(START_COUNT + first_minute * 60)
    body = bytearray([1, 1, 1, 1])
    body += struct.pack(">hBB3x6B2x", 1, 0, 0, t.tm_year - 1900, t.tm_mon - 1, t.tm_mday,
                        t.tm_hour, t.tm_min, t.tm_sec)
    words = [value(first_minute + r, c) for r in range(RECORDS) for c in range(4)]
    return bytes(body + struct.pack(">%dH" % len(words), *words) + b"\xd0\xd0")


def csv_rows(first_minute):
    """The readings the archive stores for the file, as CSV for .import."""
    base = START_COUNT + first_minute * 60
    return "".join(f"1,{c},{base + r * 60},{value(first_minute + r, c)},0,1\n"
                   for r in range(RECORDS) for c in range(4))


PEER_SCHEMA = ("CREATE TABLE readings (logger BIGINT NOT NULL, channel INTEGER NOT NULL, "
               "t BIGINT NOT NULL, raw INTEGER NOT NULL, status INTEGER NOT NULL, "
               "download BIGINT NOT NULL, PRIMARY KEY (logger, channel, t)) WITHOUT ROWID;")


def timed(argv, env=None):
    start = time.perf_counter()
    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                   env=dict(os.environ, TZ="UTC", **(env or {})))
    return time.perf_counter() - start


def spread(values, unit="s"):
    return (f"median {statistics.median(values):.3f} {unit} "
            f"(from {min(values):.3f} to {max(values):.3f}, {len(values)} runs)")


def ratio(values, goal=""):
    return (f"median {statistics.median(values):.2f} "
            f"(from {min(values):.2f} to {max(values):.2f}{goal})")


def clean(path):
    for suffix in ("", "-wal", "-shm"):
        if os.path.exists(path + suffix):
            os.remove(path + suffix)


def bench_add(tools, work, rounds):
    """Each round: the add by each tool, then sqlite3's .import."""
    big = os.path.join(work, "big.lbn")
    with open(big, "wb") as f:
        f.write(lbn(0))
    rows = os.path.join(work, "big.csv")
    with open(rows, "w") as f:
        f.write(csv_rows(0))
    adds = {name: [] for name in tools}
    imports = []
    for n in range(rounds):
        peer = os.path.join(work, f"peer{n}.sqlite")
        for name, tool in tools.items():
            archive = os.path.join(work, f"add{n}{name}.sqlite")
            adds[name].append(timed([tool, "archive", "add", big, "--archive", archive,
                                     "--tz", "UTC"]))
            clean(archive)
        imports.append(timed(["sqlite3", peer, "-cmd", PEER_SCHEMA, "-cmd", ".mode csv",
                              f".import {rows} readings"]))
        clean(peer)
    for name in tools:
        print(f"add 65535 x 4 readings{label(name)}:{pad(name)}{spread(adds[name])}")
    print(f"sqlite3 .import of the same:  {spread(imports)}")
    for name in tools:
        print(f"add / .import{label(name)}:{pad(name, 9)}"
              f"{ratio([a / i for a, i in zip(adds[name], imports)], '; goal at most 1.5')}")


def label(name):
    return "" if name == "tool" else f" ({name})"


def pad(name, width=7):
    return " " * max(1, width - len(label(name)))


def year_archive(tool, work, name):
    archive = os.path.join(work, f"year-{name}.sqlite")
    start = time.perf_counter()
    for d in range(YEAR_DOWNLOADS):
        path = os.path.join(work, f"fridge{d:02d}.lbn")
        if not os.path.exists(path):
            with open(path, "wb") as f:
                f.write(lbn(d * YEAR_STEP))
        subprocess.run([tool, "archive", "add", path, "--logger", "FRIDGE1", "--archive", archive,
                        "--tz", "UTC"], check=True, stdout=subprocess.DEVNULL)
    print(f"adding the year's 50 downloads{label(name)}: {time.perf_counter() - start:.1f} s")
    subprocess.run(["sqlite3", archive, "PRAGMA wal_checkpoint(TRUNCATE); VACUUM;"], check=True,
                   stdout=subprocess.DEVNULL)
    return archive


def bench_year(tools, work, rounds):
    """A year's archive made by each tool, then each round the export and
    the verify by each tool in turn."""
    archives = {name: year_archive(tool, work, name) for name, tool in tools.items()}
    per_channel = (YEAR_DOWNLOADS - 1) * YEAR_STEP + RECORDS
    readings = per_channel * 4
    print(f"readings a channel:           {per_channel}")
    for name, archive in archives.items():
        size = os.path.getsize(archive)
        print(f"archive size{label(name)}:{pad(name, 18)}{size} bytes, {size / readings:.1f} bytes "
              f"a reading (goal at most 24; the lbn bytes included)")
    out = os.path.join(work, "year.csv")
    exports = {name: [] for name in tools}
    verifies = {name: [] for name in tools}
    for _ in range(rounds):
        for name, tool in tools.items():
            exports[name].append(timed([tool, "export", "--format", "csv", "archive:FRIDGE1",
                                        "-o", out, "--archive", archives[name]]))
        for name, tool in tools.items():
            verifies[name].append(timed([tool, "archive", "verify", "--archive",
                                         archives[name]]))
    for name in tools:
        print(f"export csv of the year{label(name)}:{pad(name)}{spread(exports[name])} "
              f"(goal under 0.2 s)")
    for name in tools:
        print(f"archive verify of the year{label(name)}:{pad(name, 3)}{spread(verifies[name])}")
    if "baseline" in tools:
        for figure, values in (("export", exports), ("verify", verifies)):
            print(f"{figure} / baseline's, per round: "
                  f"{ratio([a / b for a, b in zip(values['tool'], values['baseline'])])}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tool", default=os.path.join("build", "test", "tools", "vantrex-tool"))
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--baseline", help="another build's vantrex-tool, measured in the same "
                        "rounds (each with an archive of its own making)")
    args = parser.parse_args()
    if not shutil.which("sqlite3"):
        sys.exit("needs sqlite3")
    work = tempfile.mkdtemp(prefix="vx-bench-archive-")
    try:
        tools = {"tool": os.path.abspath(args.tool)}
        if args.baseline:
            tools["baseline"] = os.path.abspath(args.baseline)
        bench_add(tools, work, args.rounds)
        bench_year(tools, work, args.rounds)
    finally:
        shutil.rmtree(work, True)


if __name__ == "__main__":
    main()
