#!/usr/bin/env python3
"""Figures of the logger link over a pseudo-terminal, with the real program
in tmux and vantrex-tool simulate on the other side:

1. CPU use of the program while the line is idle (a read waiting for data),
   as a share of one core; target under 1 %.
2. Time from the last byte of a block to its answer, as the simulator saw
   it over a whole unpaced transfer; target well under one byte time at
   9600 baud (1 ms).
3. A full 64 KiB logger file paced at 9600 baud: the time the transfer
   took against the time its bytes need on the line; target within 2 %.

Usage: scripts/bench_link.py [BUILD_DIR] (default build/release, built if
missing). The 64 KiB run takes about 70 seconds.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests"))
import vxterm  # noqa: E402

def build(build_dir):
    if not os.path.exists(os.path.join(build_dir, "app", "vantrex")):
        subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
                        "-DVANTREX_TESTS=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j", str(os.cpu_count() or 2),
                    "--target", "vantrex", "vantrex-tool"], check=True, stdout=subprocess.DEVNULL)
    return os.path.join(build_dir, "app", "vantrex"), os.path.join(build_dir, "tools", "vantrex-tool")


def cpu_seconds(pid):
    """CPU time the process has used, to the nanosecond (schedstat)."""
    with open(f"/proc/{pid}/schedstat") as f:
        return int(f.read().split()[0]) / 1e9


def simulator(tool, link, *args):
    proc = subprocess.Popen([tool, "simulate", "--pty-link", link, *args],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    while not os.path.islink(link):
        if proc.poll() is not None:
            sys.exit("simulator failed: " + proc.stderr.read())
        time.sleep(0.01)
    return proc


def summary(proc, timeout):
    out, err = proc.communicate(timeout=timeout)
    if proc.returncode != 0:
        sys.exit("simulator: " + out + err)
    return dict(line.split(": ", 1) for line in out.splitlines() if ": " in line)


def numbers(text):
    """'min 1.0 median 2.0' -> {'min': 1.0, 'median': 2.0}"""
    words = text.split()
    return {words[i]: float(words[i + 1]) for i in range(0, len(words) - 1, 2)}


def idle_cpu(vantrex, tool, folder, seconds=5.0):
    link = os.path.join(folder, "idle")
    sim = simulator(tool, link, "--silence-after", "0", "--silence", str(seconds + 3))
    with vxterm.Terminal([vantrex, "r"], cwd=folder, env={"VANTREX_COM1": link}) as term:
        term.wait_for_text("Waiting for data", timeout=10)
        pid = term.pid()
        time.sleep(0.5)
        before, start = cpu_seconds(pid), time.monotonic()
        time.sleep(seconds)
        used, elapsed = cpu_seconds(pid) - before, time.monotonic() - start
        term.send_keys("Escape")  # ends the wait: "User abonded" takes the Esc, status 1
        term.wait_exit(timeout=10)
    xons = numbers(summary(sim, 30)["received"])["XON"]
    return 100.0 * used / elapsed, xons


def transfer(vantrex, tool, folder, name, *args, timeout=30):
    link = os.path.join(folder, name)
    # 64 KiB of readings, 32768 words, in a store with room for them and the
    # padding of the last block.
    sim = simulator(tool, link, "--wait-xon", "--name", name, "--channels", "1",
                    "--records", "32768", *args)
    with vxterm.Terminal([vantrex, "r", "f", "m128"], cwd=folder,
                         env={"VANTREX_COM1": link}) as term:
        result = summary(sim, timeout)
        status = term.wait_exit(timeout=30)
    if status != 0 or not os.path.exists(os.path.join(folder, name.upper() + ".LBN")):
        sys.exit(f"the program did not complete the read ({status})")
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build_dir", nargs="?", default=os.path.join(ROOT, "build", "release"),
                        metavar="BUILD_DIR", help="the build folder, built if missing "
                        "(default build/release)")
    vantrex, tool = build(parser.parse_args().build_dir)
    with tempfile.TemporaryDirectory(prefix="vx-bench-link-") as folder:
        share, xons = idle_cpu(vantrex, tool, folder)
        print(f"idle line: {share:.3f} % of one core ({xons:.0f} XON in about 6 s)")

        fast = transfer(vantrex, tool, folder, "fast")
        lat = numbers(fast["latency-us"])
        print("block to answer, unpaced, %d blocks: median %.0f us, p99 %.0f us, max %.0f us"
              % (lat["count"], lat["median"], lat["p99"], lat["max"]))

        paced = transfer(vantrex, tool, folder, "paced", "--pace", "--baud", "9600", timeout=300)
        t = numbers(paced["time-s"])
        lat = numbers(paced["latency-us"])
        print("64 KiB at 9600 baud, paced: %.3f s against %.3f s on the line (+%.2f %%); "
              "block to answer median %.0f us, p99 %.0f us, max %.0f us"
              % (t["elapsed"], t["line"], 100.0 * (t["elapsed"] / t["line"] - 1), lat["median"],
                 lat["p99"], lat["max"]))


if __name__ == "__main__":
    main()
