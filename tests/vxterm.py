"""End-to-end harness: runs a program in a private tmux server at 80x25.

Every tests/test_*.py drives the real binaries through this module. A
Terminal owns one tmux server (its own socket in its own temporary folder), one
session of exactly 80x25 with TERM=tmux-256color, and one program started
under a small shell wrapper that records the program's exit status (and the
terminal modes before and after it) and then sleeps, so that the last screen
and the status stay readable after the program has ended.

Typical use::

    import vxterm
    with vxterm.Terminal([vxterm.vantrex_bin(), "1"], cwd=tmp) as term:
        term.wait_for_text("ReadLogger", timeout=5)
        assert term.attr(10, 31) == 0x70            # black on light grey
        term.send_keys("Down", "Enter")             # tmux key names
        term.type_text("q")                         # literal text
        term.send_bytes(b"\\xff")                    # raw bytes, as typed
        status = term.wait_exit(timeout=5)

API (all rows and columns count from 0; timeouts are seconds):

- Terminal(argv, env=None, cwd=None, width=80, height=25,
  term="tmux-256color", banner=None, capture_output=False, start=True)
    argv: list of words (no shell); env: variables added to (or, with a None
    value, removed from) the environment (LC_ALL=C.UTF-8 unless env names
    LANG, LC_ALL or LC_CTYPE); cwd: start folder; term: TERM for
    the program (set as tmux's default-terminal, and exported by the wrapper
    when it is not a tmux name); banner: a text printed to the terminal
    before the program starts, to check later that the earlier contents
    came back; capture_output: record every byte the pane receives (see
    output_bytes). With start=False call start() yourself.
- start(): lets the program run (the wrapper waits for it, so that the window
  size and the output capture are set up before the first byte).
- send_keys(*names): tmux key names ("Up", "Enter", "Escape", "F1", "C-c",
  "BSpace", "PgDn", ...). type_text(text): literal text. send_bytes(data):
  raw bytes (send-keys -H), e.g. a byte that is not UTF-8.
- text() -> 25 strings of 80 characters (line-drawing cells as their
  glyphs); row(n) -> one of them; screen_dump() -> the screen numbered, for
  failure messages.
- cells() -> 25 rows of 80 (char, attr) pairs, the attribute in PC form
  (bits 0-3 foreground in PC colour order, 4-6 background, 7 blink; bold or
  bright foreground as +8; default colours as light grey on black).
  attr(row, col) and char(row, col) read one cell.
- cursor() -> (row, col, visible); alternate_screen() -> True while the
  program's alternate screen is shown.
- wait_for_text(text, row=None, timeout=5) -> row where it was found;
  wait_for(predicate, timeout=5) -> the predicate's true value; both raise
  AssertionError with the screen when the time runs out.
- wait_exit(timeout=5) -> exit status (128 + n for a signal n, as sh says).
  exited() -> status or None without waiting.
- stty_before() / stty_after(): `stty -g` in the pane before the program
  started and after it ended (after only once it has ended).
- pid() -> the program's process id (for kill); kill(sig) signals it.
- resize(width, height): resizes the window (the program gets SIGWINCH).
- output_bytes(since=0) -> bytes the pane received (capture_output=True);
  output_mark() -> a mark for since; wait_output_quiet(quiet=0.2, timeout)
  waits until no byte arrived for `quiet` seconds.
- close(): kills the server and removes the folder; also done by the context
  manager and, as a last resort, when the object is collected.

Module helpers: vantrex_bin(), tool_bin(), build_dir() (from VANTREX_BIN,
VANTREX_TOOL, VANTREX_BUILD), require_binary(path) (unittest.SkipTest when
it does not exist), have_tmux(), PtyPair (a pseudo-terminal pair for a
serial line), pc_attr_from_sgr_state() for tests of the parser itself.
"""

import os
import re
import shlex
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
import uuid
import weakref

ROWS = 25
COLUMNS = 80

# ANSI colour n is PC colour ANSI_TO_PC[n]: red and blue bits swapped.
ANSI_TO_PC = [0, 4, 2, 6, 1, 5, 3, 7]

# The VT100 special graphics set, as tmux shows it between SO and SI.
ACS_TO_UNICODE = {
    "`": "\u25c6", "a": "\u2592", "f": "\u00b0", "g": "\u00b1", "h": "\u2591",
    "i": "\u000b", "j": "\u2518", "k": "\u2510", "l": "\u250c", "m": "\u2514",
    "n": "\u253c", "o": "\u23ba", "p": "\u23bb", "q": "\u2500", "r": "\u23bc",
    "s": "\u23bd", "t": "\u251c", "u": "\u2524", "v": "\u2534", "w": "\u252c",
    "x": "\u2502", "y": "\u2264", "z": "\u2265", "{": "\u03c0", "|": "\u2260",
    "}": "\u00a3", "~": "\u00b7", "0": "\u2588", "+": "\u2192", ",": "\u2190",
    "-": "\u2191", ".": "\u2193",
}

_SGR = re.compile(r"\x1b\[([0-9;:]*)m")
_OTHER_ESC = re.compile(r"\x1b(?:\[[0-9;:?]*[A-Za-z@]|[()][0-9A-Za-z]|[=>78])")


def build_dir():
    return os.environ.get("VANTREX_BUILD", "")


def vantrex_bin():
    return os.environ.get("VANTREX_BIN") or os.path.join(build_dir(), "app", "vantrex")


def tool_bin():
    return os.environ.get("VANTREX_TOOL") or os.path.join(build_dir(), "tools", "vantrex-tool")


def have_tmux():
    return shutil.which("tmux") is not None


def require_binary(path):
    """Raises unittest.SkipTest unless path is an executable file (and tmux exists)."""
    if not have_tmux():
        raise unittest.SkipTest("tmux is not installed")
    if not path or not os.access(path, os.X_OK) or os.path.isdir(path):
        raise unittest.SkipTest(f"{path or 'binary'} is not built")
    return path


def _nearest16(n):
    """A colour of the 256-colour palette as the nearest of ANSI's sixteen."""
    if n < 16:
        return n
    if n >= 232:
        level = 8 + (n - 232) * 10
        rgb = (level, level, level)
    else:
        n -= 16
        steps = [0, 95, 135, 175, 215, 255]
        rgb = (steps[n // 36], steps[(n // 6) % 6], steps[n % 6])
    palette = [
        (0, 0, 0), (205, 0, 0), (0, 205, 0), (205, 205, 0), (0, 0, 238), (205, 0, 205),
        (0, 205, 205), (229, 229, 229), (127, 127, 127), (255, 0, 0), (0, 255, 0),
        (255, 255, 0), (92, 92, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
    ]
    return min(range(16), key=lambda i: sum((a - b) ** 2 for a, b in zip(rgb, palette[i])))


class _SgrState:
    """The graphic rendition in force while parsing one capture."""

    def __init__(self):
        self.reset()

    def reset(self):
        self.fg = None  # ANSI 0..15, None for the default
        self.bg = None
        self.bold = False
        self.blink = False
        self.reverse = False

    def apply(self, params):
        codes = [p for p in re.split(r"[;:]", params)] if params else ["0"]
        i = 0
        while i < len(codes):
            c = int(codes[i]) if codes[i] else 0
            if c == 0:
                self.reset()
            elif c == 1:
                self.bold = True
            elif c == 22:
                self.bold = False
            elif c in (5, 6):
                self.blink = True
            elif c == 25:
                self.blink = False
            elif c == 7:
                self.reverse = True
            elif c == 27:
                self.reverse = False
            elif 30 <= c <= 37:
                self.fg = c - 30
            elif 90 <= c <= 97:
                self.fg = c - 90 + 8
            elif c == 39:
                self.fg = None
            elif 40 <= c <= 47:
                self.bg = c - 40
            elif 100 <= c <= 107:
                self.bg = c - 100 + 8
            elif c == 49:
                self.bg = None
            elif c in (38, 48) and i + 1 < len(codes):
                mode = int(codes[i + 1] or 0)
                if mode == 5 and i + 2 < len(codes):
                    value = _nearest16(int(codes[i + 2] or 0))
                    i += 2
                elif mode == 2 and i + 4 < len(codes):
                    r, g, b = (int(x or 0) for x in codes[i + 2:i + 5])
                    value = _nearest16(16 + 36 * round(r / 51) + 6 * round(g / 51) + round(b / 51))
                    i += 4
                else:
                    value = None
                    i += 1
                if c == 38:
                    self.fg = value
                else:
                    self.bg = value
            i += 1

    def pc_attr(self):
        fg = 7 if self.fg is None else self.fg
        bg = 0 if self.bg is None else self.bg
        if self.reverse:
            fg, bg = bg, fg
        pc_fg = ANSI_TO_PC[fg & 7] + (8 if fg >= 8 or self.bold else 0)
        pc_bg = ANSI_TO_PC[bg & 7]
        return (0x80 if self.blink else 0) | (pc_bg << 4) | pc_fg


def pc_attr_from_sgr_state(params_list):
    """The PC attribute after applying SGR parameter strings in turn ("31", "1;44")."""
    state = _SgrState()
    for p in params_list:
        state.apply(p)
    return state.pc_attr()


def parse_capture(raw, rows=ROWS, columns=COLUMNS):
    """Turns `capture-pane -p -e -N` output into rows of (char, attr) cells."""
    state = _SgrState()
    grid = []
    lines = raw.split("\n")
    # Like the SGR state, the character set carries over from one line to
    # the next.
    acs = False
    for line in lines[:rows]:
        cells = []
        i = 0
        while i < len(line):
            ch = line[i]
            if ch == "\x1b":
                m = _SGR.match(line, i)
                if m:
                    state.apply(m.group(1))
                    i = m.end()
                    continue
                m = _OTHER_ESC.match(line, i)
                if m:
                    seq = m.group(0)
                    if seq == "\x1b(0":
                        acs = True
                    elif seq == "\x1b(B":
                        acs = False
                    i = m.end()
                    continue
                i += 1
                continue
            if ch == "\x0e":
                acs = True
            elif ch == "\x0f":
                acs = False
            else:
                if acs:
                    ch = ACS_TO_UNICODE.get(ch, ch)
                cells.append((ch, state.pc_attr()))
            i += 1
        while len(cells) < columns:
            cells.append((" ", 0x07))
        grid.append(cells[:columns])
    while len(grid) < rows:
        grid.append([(" ", 0x07)] * columns)
    return grid


def _cleanup(server, folder):
    try:
        subprocess.run(
            ["tmux", "-L", server, "kill-server"],
            env=_tmux_env(folder),
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            timeout=10,
        )
    except (OSError, subprocess.SubprocessError):
        pass
    shutil.rmtree(folder, ignore_errors=True)


def _tmux_env(folder):
    env = dict(os.environ)
    env.pop("TMUX", None)
    env.pop("TMUX_PANE", None)
    env["TMUX_TMPDIR"] = folder
    return env


class Terminal:
    """One program in its own tmux server; see the module text for the API."""

    def __init__(self, argv, env=None, cwd=None, width=COLUMNS, height=ROWS,
                 term="tmux-256color", banner=None, capture_output=False, start=True):
        if not have_tmux():
            raise unittest.SkipTest("tmux is not installed")
        self.argv = [str(a) for a in argv]
        self.width = width
        self.height = height
        self.folder = tempfile.mkdtemp(prefix="vxterm-")
        self.server = "vx" + uuid.uuid4().hex[:12]
        self.target = self.server + ":0.0"
        self._status_file = os.path.join(self.folder, "status")
        self._pid_file = os.path.join(self.folder, "pid")
        self._go_file = os.path.join(self.folder, "go")
        self._out_file = os.path.join(self.folder, "output")
        self._started = False
        self._finalizer = weakref.finalize(self, _cleanup, self.server, self.folder)

        script = self._wrapper(env or {}, cwd, term, banner)
        script_path = os.path.join(self.folder, "run.sh")
        with open(script_path, "w") as f:
            f.write(script)
        tmux_term = term if term.startswith(("tmux", "screen")) else "tmux-256color"
        self._tmux("set", "-g", "default-terminal", tmux_term, ";",
                   "new-session", "-d", "-s", self.server, "-x", str(width), "-y", str(height),
                   "/bin/sh " + shlex.quote(script_path))
        self._tmux("set", "-g", "window-size", "manual", ";",
                   "set", "-g", "status", "off")
        self._tmux("resize-window", "-t", self.server, "-x", str(width), "-y", str(height))
        if capture_output:
            self._tmux("pipe-pane", "-t", self.target, "-o",
                       "cat >> " + shlex.quote(self._out_file))
            open(self._out_file, "ab").close()
        if start:
            self.start()

    def _wrapper(self, env, cwd, term, banner):
        lines = ["# written by vxterm"]
        lines.append(f"while [ ! -e {shlex.quote(self._go_file)} ]; do sleep 0.01; done")
        if banner is not None:
            lines.append("printf '%s\\n' " + shlex.quote(banner))
        lines.append(f"stty -g > {shlex.quote(self.folder)}/stty-before 2>/dev/null")
        if cwd:
            lines.append("cd " + shlex.quote(str(cwd)) + " || exit 111")
        if not term.startswith(("tmux", "screen")):
            lines.append("export TERM=" + shlex.quote(term))
        if not any(k in env for k in ("LANG", "LC_ALL", "LC_CTYPE")):
            env = dict(env, LC_ALL="C.UTF-8")  # a UTF-8 terminal, as tmux is
        for k, v in env.items():
            if v is None:
                lines.append("unset " + shlex.quote(k))
            else:
                lines.append(f"export {k}={shlex.quote(str(v))}")
        # A second script that execs the program, so its pid is the program's.
        prog = os.path.join(self.folder, "prog.sh")
        with open(prog, "w") as f:
            f.write(f"echo $$ > {shlex.quote(self._pid_file)}\n")
            f.write("exec " + " ".join(shlex.quote(a) for a in self.argv) + "\n")
        lines.append("/bin/sh " + shlex.quote(prog))
        lines.append("rc=$?")
        lines.append(f"stty -g > {shlex.quote(self.folder)}/stty-after 2>/dev/null")
        lines.append(f"echo $rc > {shlex.quote(self._status_file)}.tmp")
        lines.append(f"mv {shlex.quote(self._status_file)}.tmp {shlex.quote(self._status_file)}")
        lines.append("exec sleep 900")
        return "\n".join(lines) + "\n"

    def _tmux(self, *args, check=True):
        r = subprocess.run(["tmux", "-L", self.server, "-f", "/dev/null", *args],
                           env=_tmux_env(self.folder), capture_output=True, timeout=20)
        if check and r.returncode != 0:
            raise RuntimeError(f"tmux {' '.join(args)} failed: {r.stderr.decode(errors='replace')}")
        return r.stdout

    # Life cycle

    def start(self):
        if not self._started:
            self._started = True
            open(self._go_file, "w").close()

    def close(self):
        self._finalizer()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    # Input

    def send_keys(self, *names):
        if names:
            self._tmux("send-keys", "-t", self.target, *names)

    def type_text(self, text):
        if text:
            self._tmux("send-keys", "-t", self.target, "-l", text)

    def send_bytes(self, data):
        if data:
            self._tmux("send-keys", "-t", self.target, "-H", *(f"{b:02x}" for b in data))

    # Screen

    def _capture(self, escapes):
        args = ["capture-pane", "-p", "-N", "-t", self.target]
        if escapes:
            args.insert(2, "-e")
        return self._tmux(*args).decode("utf-8", errors="replace")

    def text(self):
        # From the escaped capture, so that line-drawing cells (shown between
        # SO and SI) read as their glyphs.
        return ["".join(ch for ch, _ in row) for row in self.cells()]

    def row(self, n):
        return self.text()[n]

    def cells(self):
        return parse_capture(self._capture(True), self.height, self.width)

    def attr(self, row, col):
        return self.cells()[row][col][1]

    def char(self, row, col):
        return self.cells()[row][col][0]

    def cursor(self):
        """(row, col, visible) of the pane's cursor."""
        out = self._tmux("display", "-p", "-t", self.target,
                         "#{cursor_y} #{cursor_x} #{cursor_flag}").decode().split()
        return int(out[0]), int(out[1]), out[2] == "1"

    def alternate_screen(self):
        """True while the pane shows its alternate screen."""
        return self._tmux("display", "-p", "-t", self.target,
                          "#{alternate_on}").decode().strip() == "1"

    def screen_dump(self):
        return "\n".join(f"{i:2}|{r}|" for i, r in enumerate(self.text()))

    def wait_for(self, predicate, timeout=5, what="condition"):
        deadline = time.monotonic() + timeout
        while True:
            value = predicate()
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out waiting for {what}; screen:\n{self.screen_dump()}")
            time.sleep(0.02)

    def wait_for_text(self, text, row=None, timeout=5):
        def found():
            rows = self.text()
            for i, r in enumerate(rows):
                if (row is None or i == row) and text in r:
                    return (i,)
            return None
        where = f"{text!r}" + (f" on row {row}" if row is not None else "")
        return self.wait_for(found, timeout, where)[0]

    def load_first_file(self, name):
        """From the program's main menu: LoadFile, and the first file listed
        (the test makes sure it is `name`) chosen."""
        self.wait_for_text("ReadLogger Baud", row=11, timeout=10)
        self.type_text("l")
        self.wait_for_text(name, timeout=10)
        self.type_text("c")

    # Process

    def pid(self, timeout=5):
        def read():
            try:
                with open(self._pid_file) as f:
                    return int(f.read().strip() or 0) or None
            except (OSError, ValueError):
                return None
        deadline = time.monotonic() + timeout
        while True:
            p = read()
            if p or time.monotonic() > deadline:
                return p
            time.sleep(0.01)

    def kill(self, sig=signal.SIGTERM):
        os.kill(self.pid(), sig)

    def exited(self):
        try:
            with open(self._status_file) as f:
                return int(f.read().strip())
        except (OSError, ValueError):
            return None

    def wait_exit(self, timeout=5):
        deadline = time.monotonic() + timeout
        while True:
            s = self.exited()
            if s is not None:
                return s
            if time.monotonic() > deadline:
                raise AssertionError(f"program did not exit in {timeout}s; screen:\n{self.screen_dump()}")
            time.sleep(0.02)

    def _read_stty(self, name):
        try:
            with open(os.path.join(self.folder, name)) as f:
                return f.read().strip()
        except OSError:
            return None

    def stty_before(self):
        return self._read_stty("stty-before")

    def stty_after(self):
        return self._read_stty("stty-after")

    def resize(self, width, height):
        self.width, self.height = width, height
        self._tmux("resize-window", "-t", self.server, "-x", str(width), "-y", str(height))

    # Output capture

    def output_bytes(self, since=0):
        try:
            with open(self._out_file, "rb") as f:
                f.seek(since)
                return f.read()
        except OSError:
            return b""

    def output_mark(self):
        try:
            return os.path.getsize(self._out_file)
        except OSError:
            return 0

    def wait_output_quiet(self, quiet=0.2, timeout=5):
        deadline = time.monotonic() + timeout
        size, since = self.output_mark(), time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.02)
            now = self.output_mark()
            if now != size:
                size, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                return size
        return size


class PtyPair:
    """A pseudo-terminal pair standing in for a serial line: the program opens
    slave_path (e.g. through VANTREX_COM1), the test reads and writes master."""

    def __init__(self):
        import tty
        self.master, slave = os.openpty()
        self.slave_path = os.ttyname(slave)
        tty.setraw(slave)
        # Keep the slave open so that the line does not hang up between opens.
        self._slave = slave

    def write(self, data):
        os.write(self.master, data)

    def read(self, size=4096, timeout=1.0):
        import select
        r, _, _ = select.select([self.master], [], [], timeout)
        if not r:
            return b""
        try:
            return os.read(self.master, size)
        except OSError:
            return b""

    def close(self):
        for fd in (self.master, self._slave):
            try:
                os.close(fd)
            except OSError:
                pass

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False
