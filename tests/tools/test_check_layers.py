"""scripts/check-layers on small made-up trees: folders and their sub-layers, circles between files,
the allow list of circles, and the figures of --report. No Wine, no build."""

from __future__ import annotations

import sys
import types
from pathlib import Path

import pytest

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "check-layers"


def load_checker():
    # The script has no .py ending, so it is run into a module of its own (registered first, as its
    # dataclasses look their module up).
    module = types.ModuleType("check_layers")
    module.__file__ = str(SCRIPT)
    sys.modules["check_layers"] = module
    exec(compile(SCRIPT.read_text(), str(SCRIPT), "exec"), module.__dict__)
    return module


check_layers = load_checker()

LAYERS = ["win", "gfx", "bar", "app"]
SUBLAYERS = {"bar": [("model",), ("render", "window")]}


def make_tree(root: Path, files: dict[str, list[str] | str]) -> Path:
    """Each file holds the includes listed (one a line, from line 2) or the text given."""
    for name, content in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        if isinstance(content, str):
            path.write_text(content)
        else:
            path.write_text("#pragma once\n" + "".join(f'#include "{i}"\n' for i in content))
    return root


def assert_failures(root: Path, files, expected: list[str], sublayers=None, allowed=()) -> None:
    """The check of the tree fails with every line expected, or passes when none is."""
    src = make_tree(root / "src", files)
    found = "\n".join(check_layers.check(src, LAYERS, SUBLAYERS if sublayers is None else sublayers, list(allowed)))
    if not expected:
        assert found == ""
    for line in expected:
        assert line in found


# (name, files, lines the failures hold; none: the tree passes, sub-layers when not SUBLAYERS)
LAYER_CASES = [
    ("flat folders pass",
     {"bar/Controller.cpp": ["bar/Controller.h", "gfx/Draw.h"], "bar/Controller.h": [],
      "gfx/Draw.h": ["win/Window.h"], "win/Window.h": [], "Top.h": ["app/App.h"], "app/App.h": []},
     [], None),
    ("a sub-layer includes the one below it and the folders below its folder",
     {"bar/render/Painter.cpp": ["bar/model/Press.h", "gfx/Draw.h"], "bar/model/Press.h": [],
      "gfx/Draw.h": []},
     [], None),
    ("the folder's own files include every sub-layer",
     {"bar/Controller.cpp": ["bar/render/Painter.h", "bar/window/Place.h", "bar/model/Press.h"],
      "bar/render/Painter.h": [], "bar/window/Place.h": [], "bar/model/Press.h": []},
     [], None),
    ("includes beside the file and with .. resolve as the compiler's",
     {"bar/render/Painter.cpp": ["Brush.h", "../model/Press.h"], "bar/render/Brush.h": [],
      "bar/model/Press.h": []},
     [], None),
    ("siblings never include each other",
     {"bar/render/Painter.cpp": ["bar/window/Place.h"], "bar/window/Place.h": []},
     ["bar/render/ includes bar/window/, its sibling: bar/render/Painter.cpp:2"], None),
    ("a lower sub-layer includes no higher one",
     {"bar/model/Press.cpp": ["bar/render/Painter.h"], "bar/render/Painter.h": []},
     ["bar/model/ includes bar/render/, a layer above it: bar/model/Press.cpp:2"], None),
    ("an include upwards written with ..",
     {"bar/model/Press.cpp": ["../window/Place.h"], "bar/window/Place.h": []},
     ["bar/model/ includes bar/window/, a layer above it: bar/model/Press.cpp:2"], None),
    ("a sub-layer includes no file directly in its folder",
     {"bar/model/Press.cpp": ["bar/Controller.h"], "bar/Controller.h": []},
     ["bar/model/ includes bar/, a layer above it: bar/model/Press.cpp:2"], None),
    ("a lower folder includes no sub-layer of a higher one",
     {"gfx/Draw.cpp": ["bar/model/Press.h"], "bar/model/Press.h": []},
     ["gfx/ includes bar/model/, a layer above it: gfx/Draw.cpp:2"], None),
    ("an undeclared subfolder fails",
     {"bar/strange/Thing.cpp": ["gfx/Draw.h"], "gfx/Draw.h": []},
     ["folder src/bar/strange/ has no place in the sub-layers of bar/"], None),
    ("a subfolder of a folder without sub-layers fails",
     {"gfx/deep/Thing.cpp": []},
     ["folder src/gfx/deep/ has no place in the sub-layers of gfx/"], None),
    ("a subfolder without source files needs no place",
     {"gfx/png/picture.png": "not a source", "gfx/Draw.h": []},
     [], None),
    ("an undeclared folder fails",
     {"tools/Tool.cpp": ["win/Window.h"], "win/Window.h": []},
     ["folder src/tools/ has no place in the layer list"], None),
    ("sub-layers nest",
     {"bar/model/press/Tracker.cpp": ["bar/model/rules/Rule.h"], "bar/model/rules/Rule.h": [],
      "bar/model/rules/Other.cpp": ["bar/model/press/Tracker.h"], "bar/model/press/Tracker.h": []},
     ["bar/model/rules/ includes bar/model/press/, a layer above it: bar/model/rules/Other.cpp:2"],
     {"bar": [("model",)], "bar/model": [("rules",), ("press",)]}),
    ("a name declared twice fails",
     {"bar/Controller.h": []},
     ["render stands more than once in SUBLAYERS['bar']"],
     {"bar": [("model", "render"), ("render",)]}),
]


@pytest.mark.parametrize("files, expected, sublayers", [c[1:] for c in LAYER_CASES],
                         ids=[c[0] for c in LAYER_CASES])
def test_layers(tmp_path, files, expected, sublayers):
    assert_failures(tmp_path, files, expected, sublayers=sublayers)


TWO_IN_A_CIRCLE = {"gfx/A.cpp": ["gfx/A.h", "gfx/B.h"], "gfx/A.h": [],
                   "gfx/B.cpp": ["gfx/B.h", "gfx/A.h"], "gfx/B.h": []}
THREE_IN_A_CIRCLE = {"win/A.h": ["win/B.h"], "win/B.h": ["win/C.h"], "win/C.cpp": ["win/A.h"], "win/C.h": []}

# (name, files, allowed circles, lines the failures hold; none: the tree passes)
CIRCLE_CASES = [
    ("a file including its own header is no circle",
     {"gfx/A.cpp": ["gfx/A.h"], "gfx/A.h": ["win/W.h"], "win/W.h": []}, [], []),
    ("a circle of two units fails with the includes that close it",
     TWO_IN_A_CIRCLE, [],
     ["include circle between 2 units: gfx/A.{cpp,h}, gfx/B.{cpp,h}", "gfx/A.cpp:3 -> gfx/B.h",
      "gfx/B.cpp:3 -> gfx/A.h"]),
    ("a circle through headers and sources of three units",
     THREE_IN_A_CIRCLE, [],
     ["include circle between 3 units: win/A.h, win/B.h, win/C.{cpp,h}", "win/A.h:2 -> win/B.h",
      "win/B.h:2 -> win/C.h", "win/C.cpp:2 -> win/A.h"]),
    ("an allow-listed circle passes",
     TWO_IN_A_CIRCLE, [(("gfx/B", "gfx/A"), "why it stays")], []),
    ("an entry matching no circle fails",
     {"gfx/A.cpp": ["gfx/A.h"], "gfx/A.h": []}, [(("gfx/A", "gfx/B"), "why it stayed")],
     ["ALLOW_CIRCLES entry of 2 units (gfx/A, gfx/B) matches no circle any more"]),
    ("a circle grown past its entry fails, and the entry with it",
     THREE_IN_A_CIRCLE, [(("win/A", "win/B"), "why it stayed")],
     ["include circle between 3 units", "ALLOW_CIRCLES entry of 2 units (win/A, win/B) matches no circle"]),
]


@pytest.mark.parametrize("files, allowed, expected", [c[1:] for c in CIRCLE_CASES],
                         ids=[c[0] for c in CIRCLE_CASES])
def test_circles(tmp_path, files, allowed, expected):
    assert_failures(tmp_path, files, expected, allowed=allowed)


CONTROLLER_TREE = {
    "bar/LauncherController.h": ["bar/Part.h"],
    "bar/LauncherController.cpp": ["bar/LauncherController.h"],
    "bar/Part.h": "#pragma once\nclass LauncherController;\nclass Part {\n    LauncherController& bar_;\n};\n",
    "bar/Part.cpp": ('#include "bar/Part.h"\n#include "bar/LauncherController.h"\n'
                     "int Width(const RECT& bar) { return bar.right - bar.left; }\n"
                     "void Part::Go() {\n    bar_.Relayout();\n    bar_ . open = 1;  // bar_.NotThis()\n"
                     '    Say("bar_.NorThis()");\n}\n'),
    "bar/Removal.cpp": ('#include "bar/LauncherController.h"\n'
                        "void Remove(LauncherController& owner) { owner.Settings(); }\n"),
    "bar/Free.cpp": "#pragma once\nvoid Free(LauncherController& bar) { bar.Settings(); }\n",
}


def test_report_counts_the_controller_reach(tmp_path):
    src = make_tree(tmp_path / "src", CONTROLLER_TREE)
    files = check_layers.source_files(src)
    lines = check_layers.report(files, check_layers.includes_of(files), [])
    assert lines == [
        "include circles between files: 1 (0 allow-listed)",
        "  2 units, NEW: bar/LauncherController.{cpp,h}, bar/Part.{cpp,h}",
        "files in src/bar/ including LauncherController.h (LauncherController.* aside): 2",
        # Part: bar_ twice (RECT bar is another name); Removal: owner once; Free includes no controller.
        "uses of a LauncherController& in those files: 3",
    ]
