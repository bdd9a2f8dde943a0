#!/usr/bin/env python3
"""Checks that every #include between the project's folders goes the allowed
way: each folder is one library, and it may use only the folders below it
that the table names. The test kit is for tests alone: only unit tests,
fuzz targets and benchmarks may include it. Run with the source root as the
argument; prints each wrong-way include and exits 1 if there is one."""
import pathlib
import re
import sys

# Lowest layer first; each folder and the folders it may include.
ALLOWED = {
    "platform": set(),
    "ui": {"platform"},
    "shell": {"platform", "ui"},
    "names": set(),
    "data": {"platform", "names"},
    "files": {"platform", "ui", "shell", "names", "data"},
    "link": {"platform", "names", "data"},
    "view": {"platform", "ui", "shell", "names", "data"},
    "output": {"platform", "names", "data"},
    "documents": {"platform", "names", "data", "output"},
    "archive": {"platform", "names", "data"},
    "app": {"platform", "ui", "shell", "names", "data", "files", "link", "view", "output",
            "archive"},
    "tools": {"platform", "names", "data", "link", "output", "documents", "archive"},
    "testkit": {"platform", "ui", "shell", "names", "data", "link", "output"},
    "bench": {"platform", "ui", "shell", "names", "data", "files", "view", "output", "testkit"},
}

# Files that may include the test kit besides the folders the table names.
TESTS = re.compile(r"_(test|fuzz)\.cc$")

# Files that may go further than their folder: the program's thin screen
# operations around an engine that works without a screen, and their tests.
EXCEPTIONS = {
    "data/data_file_screens.cc": {"shell", "ui"},
    "link/read_logger.cc": {"ui", "shell", "files"},
    "link/serial_port.cc": {"ui", "shell"},
    "link/read_logger_test.cc": {"ui", "shell"},
    "link/serial_port_test.cc": {"ui", "shell"},
    "link/read_logger_fuzz.cc": {"ui", "shell"},
    "output/printer_stream.cc": {"shell"},
    "output/report_print.cc": {"shell"},
    "output/text_export.cc": {"shell", "ui", "files"},
    "output/worksheet_export.cc": {"shell", "ui", "files"},
    "tools/simulate_test.cc": {"shell", "ui"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/', re.M)


def wrong_way(root):
    for folder, allowed in ALLOWED.items():
        for path in sorted((root / folder).glob("*")):
            if path.suffix not in (".cc", ".h"):
                continue
            name = f"{folder}/{path.name}"
            also = EXCEPTIONS.get(name, set())
            for used in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
                if used == "testkit" and TESTS.search(path.name):
                    continue
                if used != folder and used not in allowed and used not in also:
                    yield f"{path.relative_to(root)}: includes {used}/"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    unknown = [p.name for p in root.iterdir() if p.is_dir() and any(p.glob("*.cc"))
               and p.name not in ALLOWED]
    problems = list(wrong_way(root)) + [f"{name}/: a folder the layer table lacks"
                                        for name in unknown]
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
