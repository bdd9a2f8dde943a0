#!/usr/bin/env python3
"""Figures of vantrex-tool station against vantrex-tool simulate over a
pseudo-terminal:

1. Idle CPU over 20 s as a share of one core (/proc schedstat), the station
   listening on a quiet line and waiting for a device that is not there,
   paired in the same run with `vantrex-tool receive` listening on a quiet
   line (the same receive loop's own wait); target under 1 %.
2. From the last block's answer to the archive's commit (and the file's) and
   to the alarm command's start, for 8000-record downloads (SQLite archive,
   a file, limits that raise the alarm): the station's own store_ms and
   alarm_ms, median and spread; target under 0.3 s.
3. RSS after 1, 50 and 100 downloads in a row; target flat.

Usage: scripts/bench_station.py [BUILD_DIR] [--latency-runs N] [--downloads N]
(default build/release, built if missing). About three minutes in all.
"""

import argparse
import os
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests"))
import vxterm  # noqa: E402


def build(build_dir):
    if not os.path.exists(os.path.join(build_dir, "CMakeCache.txt")):
        subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
                        "-DVANTREX_TESTS=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j4", "--target", "vantrex-tool"],
                   check=True, stdout=subprocess.DEVNULL)
    return os.path.join(build_dir, "tools", "vantrex-tool")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/schedstat") as f:
        return int(f.read().split()[0]) / 1e9


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def events(log, name):
    with open(log, encoding="utf-8") as f:
        found = [dict(w.split("=", 1) for w in shlex.split(line)) for line in f if line.strip()]
    return [e for e in found if e.get("event") == name]


def wait_events(log, name, count, proc, timeout=60):
    deadline = time.time() + timeout
    while len(events(log, name)) < count:
        if proc.poll() is not None or time.time() > deadline:
            sys.exit(f"station: no {count} {name} events\n" + open(log).read())
        time.sleep(0.02)
    return events(log, name)


def send(tool, link, *args):
    sim = subprocess.Popen([tool, "simulate", "--pty-link", link, "--wait-xon", *args],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if sim.wait(timeout=120) != 0:
        sys.exit("the simulator failed")


def start_station(tool, work, link, *options):
    log = os.path.join(work, "station.log")
    open(log, "w").close()
    proc = subprocess.Popen([tool, "station", "--port", link, *options],
                            stderr=open(log, "ab"), stdout=subprocess.DEVNULL)
    return proc, log


def stop(proc):
    proc.terminate()
    proc.wait(timeout=10)


def idle(tool, work, seconds):
    """CPU share of the station listening, of receive listening, and of the
    station waiting for an absent device, measured side by side."""
    out = os.path.join(work, "idle")
    os.mkdir(out)
    with vxterm.PtyPair() as a, vxterm.PtyPair() as b:
        os.symlink(a.slave_path, os.path.join(work, "quiet"))
        listening, log = start_station(tool, work, os.path.join(work, "quiet"), "--dir", out)
        receive = subprocess.Popen([tool, "receive", "--device", b.slave_path,
                                    "-o", os.path.join(out, "r.lbn")],
                                   stderr=subprocess.DEVNULL)
        waiting = subprocess.Popen([tool, "station", "--port", os.path.join(work, "absent"),
                                    "--dir", out], stderr=subprocess.DEVNULL)
        time.sleep(1)
        procs = {"station listening": listening, "receive listening": receive,
                 "station waiting (no device)": waiting}
        before = {k: cpu_seconds(p.pid) for k, p in procs.items()}
        t0 = time.monotonic()
        time.sleep(seconds)
        elapsed = time.monotonic() - t0
        for k, p in procs.items():
            share = (cpu_seconds(p.pid) - before[k]) / elapsed * 100
            print(f"  {k:30s} {share:6.3f} % of a core over {elapsed:.0f} s")
        for p in procs.values():
            stop(p)


def latency(tool, work, runs):
    out = os.path.join(work, "latency")
    os.mkdir(out)
    link = os.path.join(work, "line8000")
    proc, log = start_station(tool, work, link, "--dir", out, "--archive",
                              os.path.join(work, "archive.sqlite"), "--limits", "1:2:8",
                              "--on-alarm", "true")
    for i in range(runs):
        send(tool, link, "--records", "8000", "--name", f"F{i}", "--start",
             f"2026-03-{1 + i % 28:02d} 00:00:00")
        wait_events(log, "download", i + 1, proc)
    found = events(log, "download")
    stop(proc)
    for key in ("store_ms", "alarm_ms"):
        values = [int(e[key]) for e in found if key in e]
        if not values:
            print(f"  {key}: none (no alarm?)")
            continue
        print(f"  {key:9s} median {statistics.median(values):6.1f} ms  min {min(values)}  "
              f"max {max(values)}  (n={len(values)}, 8000 records, SQLite archive and a file)")


def rss(tool, work, downloads):
    out = os.path.join(work, "rss")
    os.mkdir(out)
    link = os.path.join(work, "line")
    proc, log = start_station(tool, work, link, "--dir", out, "--archive",
                              os.path.join(work, "rss.sqlite"), "--limits", "1:2:8")
    marks = {1, 50, downloads} if downloads >= 50 else {1, downloads}
    for i in range(1, downloads + 1):
        send(tool, link, "--records", "2000", "--name", "FRIDGE1", "--start",
             f"2026-{1 + i // 28 % 12:02d}-{1 + i % 28:02d} 00:00:00")
        wait_events(log, "download", i, proc)
        if i in marks:
            print(f"  after {i:3d} downloads: RSS {rss_kib(proc.pid):6d} KiB")
    stop(proc)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--idle-seconds", type=float, default=20)
    parser.add_argument("--latency-runs", type=int, default=10)
    parser.add_argument("--downloads", type=int, default=100)
    args = parser.parse_args()
    tool = build(args.build)
    work = tempfile.mkdtemp(prefix="vx-bench-station-")
    try:
        print("Idle CPU:")
        idle(tool, work, args.idle_seconds)
        print("Last answer to commit and to the alarm command:")
        latency(tool, work, args.latency_runs)
        print("RSS over downloads in a row:")
        rss(tool, work, args.downloads)
    finally:
        shutil.rmtree(work, True)


if __name__ == "__main__":
    main()
