"""The include directions between folders (tests/layers.py) hold for the
source tree, and the check catches a wrong-way include; the architecture
page names every folder of the table and only files that exist."""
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
            # The link's engine stays below the screens; only its wrappers may not.
            (root / "link").mkdir()
            (root / "link" / "logger_decoder.cc").write_text('#include "shell/shell.h"\n')
            (root / "link" / "read_logger.cc").write_text('#include "shell/shell.h"\n')
            self.assertEqual(sorted(layers.wrong_way(root)),
                             ["data/x.cc: includes view/", "link/logger_decoder.cc: includes shell/",
                              "platform/p.h: includes shell/"])


class ArchitecturePage(unittest.TestCase):
    PAGE = (ROOT / "docs" / "architecture.md").read_text(encoding="utf-8")

    def test_every_path_it_names_exists(self):
        named = set(re.findall(r"`([a-z_]+/[A-Za-z0-9_./]*)`", self.PAGE))
        self.assertEqual(sorted(p for p in named if not (ROOT / p).exists()), [])

    def test_it_names_every_folder_of_the_layer_table(self):
        self.assertEqual([f for f in layers.ALLOWED if f"`{f}/`" not in self.PAGE], [])


if __name__ == "__main__":
    unittest.main()
