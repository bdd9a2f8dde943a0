"""Long run: `vantrex r+ f` receives many files in a row from the logger
simulator; the program's resident memory and open file descriptors are
read from /proc every 20 ms from the first saved file on, and compared
between the first and the last samples of the run.

    python3 tests/long_run.py [FILES]      (500 by default; about a minute)

with VANTREX_BIN and VANTREX_TOOL naming the binaries (or VANTREX_BUILD the
build folder). CI runs a short version (tests/test_acceptance_read_modes.py).
"""

import json
import os
import sys
import tempfile
import time

import vxlink
import vxterm


def _figures(pid):
    rss = 0
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                rss = int(line.split()[1])
    return rss, len(os.listdir(f"/proc/{pid}/fd"))


class _Test:
    """The little of unittest.TestCase that vxlink.Program uses."""

    def __init__(self):
        self.cleanups = []

    def addCleanup(self, f, *args):
        self.cleanups.append((f, args))

    def close(self):
        for f, args in reversed(self.cleanups):
            f(*args)


def run(files=500, folder=None, records=240):
    """Returns the figures as a dict: files received, RSS in kB and open
    descriptors at start and end, the seconds taken, the exit status."""
    own = None
    if folder is None:
        own = tempfile.TemporaryDirectory(prefix="vx-long-")
        folder = own.name
    work = os.path.join(folder, "long-run")
    os.mkdir(work)
    test = _Test()
    try:
        sim = vxlink.Simulator(folder, "--name", "LONG", "--records", records,
                               "--channels", "1,4,5,0", "--repeat", files, name="long-com1")
        test.addCleanup(sim.close)
        # Under AddressSanitizer freed blocks wait in a quarantine that
        # would read as growth; without it the figures are the program's.
        asan = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "quarantine_size_mb=0"]))
        p = vxlink.Program(test, ["r+", "f"], work, line=sim.link, env={"ASAN_OPTIONS": asan})
        pid = p.pid()
        saved = os.path.join(work, "LONG.LBN")
        samples = []  # (rss kB, open fds) every 20 ms once the first file is saved
        began = time.monotonic()
        while sim.proc.poll() is None and time.monotonic() < began + max(60, files):
            if os.path.exists(saved):
                samples.append(_figures(pid))
            time.sleep(0.02)
        status, summary = sim.finish(timeout=10)
        seconds = time.monotonic() - began
        # The simulator's end hangs the line up: the program says so and waits.
        p.wait_message(vxlink.HUNG_UP)
        rss_idle, fds_idle = _figures(pid)
        p.send_keys("Escape")
        exit_status = p.wait_exit(timeout=10)
        received = int(summary.get("files", "0").split()[0])
        window = max(1, min(25, len(samples) // 5))
        first, last = samples[:window] or [(0, 0)], samples[-window:] or [(0, 0)]
        # A sample may fall inside a save, with its file open: compare the
        # fewest descriptors and the most memory of the first and last samples.
        return {"files": received, "simulator": status,
                "rss_start_kb": max(r for r, _ in first), "rss_end_kb": max(r for r, _ in last),
                "fds_start": min(n for _, n in first), "fds_end": min(n for _, n in last),
                "fds_max": max((n for _, n in samples), default=0),
                "rss_idle_kb": rss_idle, "fds_idle": fds_idle, "samples": len(samples),
                "seconds": round(seconds, 1), "status": exit_status}
    finally:
        test.close()
        if own:
            own.cleanup()


def main():
    files = int(sys.argv[1]) if len(sys.argv) > 1 else 500
    vxterm.require_binary(vxterm.vantrex_bin())
    print(json.dumps(run(files), indent=1))


if __name__ == "__main__":
    main()
