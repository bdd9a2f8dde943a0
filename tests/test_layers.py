"""The include and link directions between folders (tests/layers.py) hold
for the source tree, and the check catches a wrong-way include and link;
the architecture page names every folder of the table and only files that
exist."""
import pathlib
import re
import tempfile
import unittest

import layers

ROOT = pathlib.Path(__file__).resolve().parent.parent


class Layers(unittest.TestCase):
    def test_the_source_tree_keeps_its_layers(self):
        self.assertEqual(list(layers.wrong_way(ROOT)), [])

    def test_a_wrong_way_include_is_named(self):
        with tempfile.TemporaryDirectory() as d:
            root = pathlib.Path(d)
            (root / "data").mkdir()
            (root / "data" / "x.cc").write_text('#include "data/y.h"\n#include "view/browser.h"\n')
            (root / "platform").mkdir()
            (root / "platform" / "p.h").write_text('  #  include "shell/shell.h"\n')
            # The screens live above the link; a test named an exception may
            # drive its engine through them.
            (root / "link").mkdir()
            (root / "link" / "read_logger.cc").write_text('#include "shell/shell.h"\n')
            (root / "tools").mkdir()
            (root / "tools" / "simulate_test.cc").write_text('#include "screens/read_logger.h"\n')
            # A folder's own headers are for it alone.
            (root / "view").mkdir()
            (root / "view" / "chart.cc").write_text('#include "view/record_line.h"\n')
            (root / "app").mkdir()
            (root / "app" / "main.cc").write_text('#include "view/view.h"\n#include "view/record_line.h"\n')
            self.assertEqual(sorted(layers.wrong_way(root)),
                             ["app/main.cc: includes view/record_line.h, private to view/",
                              "data/x.cc: includes view/", "link/read_logger.cc: includes shell/",
                              "platform/p.h: includes shell/"])

    def test_no_file_of_a_program_is_an_exception(self):
        self.assertEqual([f for f in layers.EXCEPTIONS if not layers.TESTS.search(f)], [])

    def test_the_cmake_links_keep_the_layers(self):
        self.assertEqual(list(layers.wrong_links(ROOT)), [])

    def test_a_wrong_way_link_is_named(self):
        with tempfile.TemporaryDirectory() as d:
            root = pathlib.Path(d)
            for folder, text in {
                    "shell": "vx_library(vx_shell SOURCES ${src} DEPS vx_ui)\n",
                    "ui": "vx_library(vx_ui SOURCES ${src})\n",
                    # A comment naming a library links nothing.
                    "data": "# not vx_shell\nvx_library(vx_data SOURCES ${src}\n  DEPS vx_shell)\n"
                            "vx_tests(data_test DEPS vx_data vx_testkit)\n",
                    "link": "vx_library(vx_link SOURCES ${src} DEPS vx_data vx_testkit)\n",
                    "testkit": "vx_library(vx_testkit SOURCES ${src} DEPS vx_data)\n"}.items():
                (root / folder).mkdir()
                (root / folder / "CMakeLists.txt").write_text(text)
            self.assertEqual(list(layers.wrong_links(root)),
                             ["data/CMakeLists.txt: links vx_shell of shell/",
                              "link/CMakeLists.txt: links vx_testkit of testkit/"])


class ArchitecturePage(unittest.TestCase):
    PAGE = (ROOT / "docs" / "architecture.md").read_text(encoding="utf-8")

    def test_every_path_it_names_exists(self):
        named = set(re.findall(r"`([a-z_]+/[A-Za-z0-9_./]*)`", self.PAGE))
        self.assertEqual(sorted(p for p in named if not (ROOT / p).exists()), [])

    def test_it_names_every_folder_of_the_layer_table(self):
        self.assertEqual([f for f in layers.ALLOWED if f"`{f}/`" not in self.PAGE], [])

    def test_it_names_every_public_header(self):
        # The generated version header has no file in the tree to name.
        public = {f"{f}/{h}" for f, headers in layers.PUBLIC.items() for h in headers}
        unnamed = [h for h in public if f"`{h}`" not in self.PAGE and h != "platform/version.h"]
        self.assertEqual(sorted(unnamed), [])


if __name__ == "__main__":
    unittest.main()
