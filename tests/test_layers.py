"""The include directions between folders (tests/layers.py) hold for the
source tree, and the check catches a wrong-way include."""
import pathlib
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


if __name__ == "__main__":
    unittest.main()
