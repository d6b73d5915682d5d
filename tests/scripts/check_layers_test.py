#!/usr/bin/env python3
"""scripts/check-layers on a copy of the source tree with one include planted at a time:
the clean copy passes, and each planted include (or game word in the engine's code) is
refused with the rule it breaks."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(ROOT, "scripts", "check-layers")
FOLDERS = ["platform", "model", "stage", "board", "ar", "tools", "playback", "colour", "tracks",
           "prefs", "effects", "scene", "harness", "app", "cli"]


class CheckLayers(unittest.TestCase):
    def setUp(self):
        self.tree = tempfile.mkdtemp(prefix="check-layers-")
        for folder in FOLDERS:
            shutil.copytree(os.path.join(ROOT, folder), os.path.join(self.tree, folder))

    def tearDown(self):
        shutil.rmtree(self.tree)

    def run_check(self):
        done = subprocess.run([sys.executable, SCRIPT, self.tree], capture_output=True, text=True)
        return done.returncode, done.stderr

    def plant(self, rel, line):
        path = os.path.join(self.tree, rel)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        with open(path, "w", encoding="utf-8") as f:
            f.write(line + "\n" + text)

    def test_the_tree_as_it_is_passes(self):
        self.assertEqual(self.run_check(), (0, ""))

    def test_planted_includes_are_refused_with_the_rule_they_break(self):
        cases = [
            # The ".." path that only the first segment would read as platform's own.
            ("platform/Math.h", '#include "../scene/Scene.h"',
             ['platform/Math.h:1: #include "../scene/Scene.h": a path with ".."',
              'platform/Math.h:1: #include "../scene/Scene.h" runs back up a layer: '
              "platform (platform/) -> scene (scene/)"]),
            # Found next to the including file, as the compiler finds it.
            ("platform/physics/BodyParking.h", '#include "../../board/DominoPlacer.h"',
             ["runs back up a layer: platform (platform/) -> game (board/)"]),
            # Up inside the game.
            ("effects/Faders.h", '#include "playback/BoardPhysics.h"',
             ['effects/Faders.h:1: #include "playback/BoardPhysics.h" runs back up inside '
              "the game: effects/ -> playback/"]),
            # Two game folders including each other: colour/ includes effects/ already.
            ("effects/Faders.h", '#include "colour/ColorPal.h"',
             ["runs back up inside the game: effects/ -> colour/"]),
        ]
        for rel, line, messages in cases:
            with self.subTest(line=line, into=rel):
                self.tearDown()
                self.setUp()
                self.plant(rel, line)
                code, err = self.run_check()
                self.assertEqual(code, 1, err)
                for message in messages:
                    self.assertIn(message, err)

    def test_the_games_words_in_engine_code_are_refused_in_its_comments_and_text_not(self):
        cases = [
            ("platform/Render.h", "enum class Shape { Box, PreviewDomino };",
             'platform/Render.h:1: PreviewDomino names the game\'s "domino" in the engine'),
            ("platform/ui/Ui.h", "constexpr int kDiamondIcon = 10;",
             'platform/ui/Ui.h:1: kDiamondIcon names the game\'s "diamond" in the engine'),
            ("platform/audio/Synthesis.h", "float synthesize_board_tap();",
             'synthesize_board_tap names the game\'s "board" in the engine'),
            ("platform/World.h", "// a domino, a board: words of a comment",
             None),
            ("platform/World.h", 'inline const char* kName = "Domino";  /* Diamond */',
             None),
            # Where the game names its things, they are its own.
            ("stage/GameIcons.h", "constexpr int kDiamondIcon = 10;", None),
        ]
        for rel, line, message in cases:
            with self.subTest(line=line, into=rel):
                self.tearDown()
                self.setUp()
                self.plant(rel, line)
                code, err = self.run_check()
                if message is None:
                    self.assertEqual((code, err), (0, ""))
                else:
                    self.assertEqual(code, 1, err)
                    self.assertIn(message, err)

    def test_a_listed_back_include_that_is_gone_must_leave_the_list(self):
        path = os.path.join(self.tree, "stage", "SceneController.cpp")
        with open(path, encoding="utf-8") as f:
            lines = [line for line in f if '#include "colour/ColorPal.h"' not in line]
        with open(path, "w", encoding="utf-8") as f:
            f.writelines(lines)
        code, err = self.run_check()
        self.assertEqual(code, 1)
        self.assertIn("stage/ -> colour/: no include runs back up this way any more", err)


if __name__ == "__main__":
    unittest.main()
