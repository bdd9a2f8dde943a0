"""Helpers for the whole-program tests: the logger at the other end of the
serial line, and the program in tmux with that line as COM1.

- Simulator(folder, *options): `vantrex-tool simulate --pty-link` in the
  background; `link` is the path for VANTREX_COM1, finish() waits for it and
  returns its exit status and summary (a dict of the summary lines).
- Logger(): a logger written here, on a pseudo-terminal pair, for blocks the
  simulator does not make (arbitrary name, unit and free-text bytes). It
  answers as the Organiser does: a block, then the program's answer, the
  block again after a NAK.
- logger_blocks(...): the blocks of one logger file, unframed.
- Program(test, words, folder, line, ...): vantrex in tmux with COM1 on the
  line and the printer on a file; helpers to wait for its screens.
"""

import os
import re
import signal
import struct
import subprocess
import time

import vxterm

STX, ETX, ACK, NAK, XON = 0x02, 0x03, 0x06, 0x15, 0x11
# What the program says when the other end of its line goes away.
HUNG_UP = r"com1 failed: (line hung up|I/O error)"
END_MARKER = 0xD0D0


def frame(data):
    data = bytes(data)
    return bytes([STX, len(data)]) + data + bytes([ETX, (len(data) + sum(data) + 3) & 0xFF])


def logger_blocks(name=b"LOGGER", types=(1, 0, 0, 0), words=(200,), units=None,
                  free_text=b"C", interval=1, seconds=False, start=(91, 5, 3, 12, 0, 0),
                  file_type=None):
    """A logger file as its blocks. units: four 2-byte texts in the
    Organiser's character set (a units block, file type 18)."""
    if file_type is None:
        file_type = 18 if units is not None else 19
    blocks = [bytes([file_type]) + bytes(name)]
    if units is not None:
        body = b""
        for u in units:
            body += bytes(u) + b"     0   100     0  1000"
        blocks.append(body + bytes(free_text))
    blocks.append(bytes(types) + struct.pack(">hBB", interval, 1 if seconds else 0, 0))
    blocks.append(bytes(b & 0xFF for b in start))
    w = list(words)
    while len(w) % 120:
        w.append(END_MARKER)
    for i in range(0, len(w), 120):
        blocks.append(b"".join(struct.pack(">H", x & 0xFFFF) for x in w[i:i + 120]))
    blocks.append(b"\x1a")
    return blocks


class Logger:
    """The Organiser's side on a pseudo-terminal: `path` is for VANTREX_COM1."""

    def __init__(self):
        self.pty = vxterm.PtyPair()
        self.path = self.pty.slave_path
        self.answers = bytearray()

    def answer(self, timeout):
        """The program's next ACK or NAK (XONs are noted and skipped); None
        when nothing came in time."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            data = self.pty.read(1, timeout=max(0.01, deadline - time.monotonic()))
            for b in data:
                self.answers.append(b)
                if b in (ACK, NAK):
                    return b
        return None

    def send_file(self, blocks, timeout=5, tries=3):
        """Sends every block, each again after a NAK; True when the program
        acknowledged all but the end-of-file block (which it NAKs) and then
        sent its closing ACK."""
        for i, block in enumerate(blocks):
            last = i == len(blocks) - 1
            for _ in range(tries):
                self.pty.write(frame(block))
                got = self.answer(timeout)
                if got == ACK or (last and got == NAK):
                    break
            else:
                return False
        return self.answer(timeout) == ACK

    def close(self):
        self.pty.close()


class Simulator:
    """vantrex-tool simulate on a pseudo-terminal of its own."""

    def __init__(self, folder, *options, name="com1"):
        vxterm.require_binary(vxterm.tool_bin())
        self.link = os.path.join(folder, name)
        self.proc = subprocess.Popen(
            [vxterm.tool_bin(), "simulate", "--pty-link", self.link, *map(str, options)],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        deadline = time.monotonic() + 10
        while not os.path.lexists(self.link):
            if self.proc.poll() is not None or time.monotonic() > deadline:
                raise AssertionError("simulator did not start: "
                                     + self.proc.stderr.read().decode(errors="replace"))
            time.sleep(0.01)

    def finish(self, timeout=20):
        """(exit status, summary dict); the simulator is killed when it does
        not end in time."""
        try:
            out, err = self.proc.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            out, err = self.proc.communicate()
        summary = {"stderr": err.decode(errors="replace")}
        for line in out.decode(errors="replace").splitlines():
            key, _, value = line.partition(":")
            summary[key.strip()] = value.strip()
        return self.proc.returncode, summary

    def close(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        for f in (self.proc.stdout, self.proc.stderr):
            f.close()


class Program:
    """vantrex in tmux in `folder`, COM1 on `line` (a path), the printer on
    folder/PRINTER.OUT unless env says otherwise."""

    def __init__(self, test, words, folder, line=None, env=None, **terminal_options):
        vxterm.require_binary(vxterm.vantrex_bin())
        environment = {"VANTREX_PRN": os.path.join(folder, "PRINTER.OUT")}
        if line:
            environment["VANTREX_COM1"] = line
        environment.update(env or {})
        self.term = vxterm.Terminal([vxterm.vantrex_bin(), *words], cwd=folder,
                                    env=environment, **terminal_options)
        test.addCleanup(self.term.close)

    def __getattr__(self, name):
        return getattr(self.term, name)

    def screen(self):
        return "\n".join(self.term.text())

    def wait_menu(self, timeout=10):
        self.term.wait_for_text("ReadLogger Baud", row=11, timeout=timeout)

    def wait_browser(self, timeout=10):
        self.term.wait_for(lambda: self.term.row(0).startswith("Filename:")
                           and self.term.row(23)[7:22] == "Jump Print Quit",
                           timeout=timeout, what="the readings browser")

    def wait_waiting(self, timeout=10):
        self.term.wait_for_text("Waiting for data on serial port 1", timeout=timeout)

    def wait_name_prompt(self, name=None, timeout=10):
        row = self.term.wait_for_text("Name for file? ", timeout=timeout)
        if name is not None:
            self.term.wait_for(lambda: self.term.row(row)[16:].split("\u2502")[0].strip() == name,
                               timeout=timeout, what=f"the name {name!r} offered")

    def message(self):
        """The message box's text (rows 18 to 22): centred on its middle
        row, a long one broken at a word into the row below."""
        rows = self.term.text()
        return " ".join(r[20:58].strip() for r in rows[20:22] if r[20:58].strip())

    def wait_message(self, pattern, timeout=10):
        """Waits for the message box to show a text that matches pattern (a
        regular expression); returns the text."""
        return self.term.wait_for(lambda: re.search(pattern, self.message()) and self.message(),
                                  timeout=timeout, what=f"the message {pattern!r}")

    def load(self, name):
        """From the main menu: LoadFile, then the file chosen on the directory
        screen (the first one listed, which the test makes sure is name)."""
        self.term.type_text("l")
        self.term.wait_for_text(name, timeout=10)
        self.term.type_text("c")
        self.wait_browser()

    def quit_from_browser(self):
        """Quit in the browser, then in the main menu; the exit status (the
        program must not ask anything on the way)."""
        self.term.type_text("q")
        self.wait_menu()
        self.term.type_text("q")
        return self.term.wait_exit(timeout=10)

    def summary(self):
        """The summary panel's 21 rows, 31 columns each."""
        return [r[:31] for r in self.term.text()[:21]]


def read_file(path):
    with open(path, "rb") as f:
        return f.read()


def wait_until(predicate, timeout=10, what="condition"):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.02)


# The data set of test_output.lbn_file() as the logger sends it: channel 1 a
# temperature, channel 3 a humidity that never read, 62 min 5 s apart.
MISSING = 0xD000
FIELD_WORDS = [w for c1 in (215, MISSING, -35, 1000, 187) for w in (c1, MISSING)]


def field_blocks():
    return logger_blocks(name=b"FIELD", types=(1, 0, 4, 0), words=FIELD_WORDS, interval=3725,
                         seconds=True, start=(91, 5, 3, 21, 30, 0))


class Unsaved:
    """The program in normal mode on a Logger line, holding FIELD read from
    the logger and not saved (Esc at the name prompt), at the browser. With
    link, COM1 is that path, a symbolic link to the logger's line."""

    def __init__(self, test, work, link=None, **options):
        self.test, self.work = test, work
        self.logger = Logger()
        test.addCleanup(self.logger.close)
        if link:
            os.symlink(self.logger.path, link)
        self.p = Program(test, ["1"], work, line=link or self.logger.path, **options)
        self.p.wait_menu()
        self.read(field_blocks())
        self.p.wait_name_prompt("FIELD")
        self.p.send_keys("Escape")
        self.p.wait_browser()

    def read(self, blocks):
        self.p.type_text("r")
        self.p.wait_waiting()
        return self.logger.send_file(blocks)

    def assert_quit_saves_field(self, expected, name="FIELD"):
        """From the main menu or the browser: Quit asks for a name, and the
        file saved holds what was read at the start."""
        p = self.p
        if p.row(0).startswith("Filename:"):
            p.type_text("q")
        p.wait_menu()
        p.type_text("q")
        p.wait_name_prompt(name)
        p.send_keys("Enter")
        self.test.assertEqual(p.wait_exit(timeout=10), 0)
        self.test.assertEqual(read_file(os.path.join(self.work, name + ".LBN")), expected)
