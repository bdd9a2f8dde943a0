#!/usr/bin/env python3
"""Checks that every #include between the project's folders goes the allowed
way and reaches only a header its folder offers, and that every library a
folder's CMakeLists.txt links is one the same table allows: each folder is
one library, and it may use only the folders below it that the table names.
The test kit is for tests alone: only unit tests, fuzz targets and
benchmarks may include or link it. Run with the source root as the
argument; prints each wrong-way include and link and exits 1 if there is
one."""
import pathlib
import re
import sys

# Lowest layer first; each folder and the folders it may include and link.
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
    "screens": {"platform", "ui", "shell", "names", "data", "files", "link", "view", "output"},
    "documents": {"platform", "names", "data", "output"},
    "archive": {"platform", "names", "data"},
    "app": {"platform", "ui", "shell", "names", "data", "files", "link", "view", "output",
            "screens", "archive"},
    "tools": {"platform", "names", "data", "link", "output", "documents", "archive"},
    "testkit": {"platform", "ui", "shell", "names", "data", "files", "link", "output",
                "screens"},
    "bench": {"platform", "ui", "shell", "names", "data", "files", "view", "output", "screens",
              "testkit"},
}

# The headers each folder offers the folders above it; its other headers are
# its own. The two programs' folders offer none, the test kit all.
PUBLIC = {
    "platform": {"child_process.h", "clock.h", "cp437.h", "digest.h", "disk.h", "fault_disk.h",
                 "host_file.h", "host_identity.h", "keyboard.h", "new_file.h", "printer.h",
                 "process_image.h", "screen.h", "serial.h", "serial_devices.h", "serial_peer.h",
                 "signal_wait.h", "status.h", "stop_guard.h", "stop_signals.h", "terminal.h",
                 "text_rows.h", "time_zone.h", "version.h"},
    "ui": {"console.h", "edit_line.h", "event.h", "item_list.h", "menu_bar.h", "window.h"},
    "shell": {"command_line.h", "loop_state.h", "message_box.h", "shell.h", "teletype.h"},
    "names": {"file_name.h"},
    "data": {"analysis.h", "byte_stream.h", "calendar.h", "channel_types.h", "column_ranges.h",
             "data_file.h", "data_set.h", "date_time.h", "decimal_digits.h", "limits.h",
             "limits_file.h", "series.h", "statistics.h", "values.h"},
    "files": {"directory.h", "prompt.h"},
    "link": {"logger_decoder.h", "logger_file.h", "protocol.h", "receive_loop.h", "uart_line.h"},
    "view": {"chart_layout.h", "view.h"},
    "output": {"csv_export.h", "export_formats.h", "report.h", "stream.h", "worksheet.h"},
    "screens": {"data_file_screens.h", "export_screen.h", "printer_stream.h", "read_logger.h",
                "report_print.h"},
    "documents": {"documents.h", "facts.h"},
    "archive": {"archive.h"},
    "app": set(),
    "tools": set(),
    "testkit": None,  # every header, for every test
    "bench": set(),
}

# Files that may include the test kit besides the folders the table names.
TESTS = re.compile(r"_(test|fuzz)\.cc$")

# Tests that drive their folder's engine through the program's screens, and
# may include those. No file of a program is an exception.
EXCEPTIONS = {
    "data/data_file_test.cc": {"screens", "files"},
    "data/limits_file_test.cc": {"screens"},
    "files/prompt_test.cc": {"screens"},
    "output/report_test.cc": {"screens"},
    "output/worksheet_test.cc": {"screens"},
    "tools/simulate_test.cc": {"screens", "shell", "ui"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/([^"]+)"', re.M)


def wrong_way(root):
    for folder, allowed in ALLOWED.items():
        for path in sorted((root / folder).glob("*")):
            if path.suffix not in (".cc", ".h"):
                continue
            name = f"{folder}/{path.name}"
            also = EXCEPTIONS.get(name, set())
            for used, header in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
                if used == folder:
                    continue
                if used == "testkit" and TESTS.search(path.name):
                    pass
                elif used not in allowed and used not in also:
                    yield f"{path.relative_to(root)}: includes {used}/"
                    continue
                if PUBLIC.get(used) is not None and header not in PUBLIC[used]:
                    yield f"{path.relative_to(root)}: includes {used}/{header}, private to {used}/"


# The CMake calls that link libraries; the tests' and fuzz targets' calls
# may also link the test kit.
LINK_CALL = re.compile(r"\b(vx_library|vx_tests|vx_fuzzers|target_link_libraries)\s*\(([^)]*)\)")
TARGET_CALL = re.compile(r"\b(?:vx_library|add_library)\s*\(\s*([A-Za-z0-9_]+)")
TEST_CALLS = {"vx_tests", "vx_fuzzers"}


def cmake_text(root, folder):
    path = root / folder / "CMakeLists.txt"
    if not path.exists():
        return ""
    return re.sub(r"#.*", "", path.read_text(encoding="utf-8"))


def library_folders(root):
    """Each library target the folders define, and the folder defining it."""
    return {name: folder for folder in ALLOWED
            for name in TARGET_CALL.findall(cmake_text(root, folder))}


def wrong_links(root):
    owner = library_folders(root)
    for folder, allowed in ALLOWED.items():
        for call, words in LINK_CALL.findall(cmake_text(root, folder)):
            also = {"testkit"} if call in TEST_CALLS else set()
            for word in words.split():
                used = owner.get(word)
                if used and used != folder and used not in allowed and used not in also:
                    yield f"{folder}/CMakeLists.txt: links {word} of {used}/"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    unknown = [p.name for p in root.iterdir() if p.is_dir() and any(p.glob("*.cc"))
               and p.name not in ALLOWED]
    problems = list(wrong_way(root)) + list(wrong_links(root)) + [f"{name}/: a folder the layer table lacks"
                                        for name in unknown]
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
