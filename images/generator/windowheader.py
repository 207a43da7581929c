"""The layout as the C++ header WindowLayout.h, so the editor and the help sheet place their
components by the very numbers the art is drawn to. The names are the editor's."""

from . import layout

PLATES = (("triggerAll", "all"), ("triggerAlternating", "alt"), ("triggerRandom", "chs"),
           ("millisecondMode", "grn"), ("beatMode", "bte"), ("levelMode", "amp"))
MAX_SIZE_KEYS = (("smallSize", "small"), ("mediumSize", "medium"), ("largeSize", "large"))

_PREAMBLE = """\
// Written by the image generator from images/generator/layout.py, which the window's art is
// drawn to: change the numbers there, never here. Rectangles are in window pixels.
#pragma once

namespace windowLayout
{
struct Rect
{
    int x, y, w, h;
};

// Where a control's component sits, and the part of the window where it takes clicks.
struct Control
{
    Rect bounds, hit;
};
"""


def _controls():
    return ([(name, layout.PLATE_BOUNDS[code], layout.PLATE_AREAS[code]) for name, code in PLATES]
            + [(name, layout.MAXSIZE_BOUNDS[key], layout.MAXSIZE_AREAS[key])
               for name, key in MAX_SIZE_KEYS]
            + [("timeAlign", layout.TIME_ALIGN, layout.TIME_ALIGN),
               ("stuck", layout.STUCK, layout.STUCK),
               ("help", layout.HELP_BUTTON, layout.HELP_BUTTON_AREA)])


def _pictures():
    return [("sizeKnob", layout.SIZE_KNOB), ("triggerLevelKnob", layout.TRIGGER_KNOB),
            ("mixKnob", layout.MIX_KNOB), ("light", layout.LIGHT), ("levelRefusal", layout.REFUSAL),
            ("maxSizeCover", layout.MAXSIZE_COVER), ("timeReadout", layout.READOUT),
            ("screen", layout.SCREEN), ("versionLine", layout.VERSION_LINE)]


def _rect(rect):
    return "{ %d, %d, %d, %d }" % tuple(rect)


def _namespace(name, comment, rects):
    lines = ["", "// " + comment, "namespace " + name, "{"]
    lines += ["constexpr Rect %s %s;" % (entry, _rect(rect)) for entry, rect in rects.items()]
    return lines + ["} // namespace " + name]


def text():
    width, height = layout.PANEL_SIZE
    lines = [_PREAMBLE, "constexpr int windowWidth = %d;" % width,
             "constexpr int windowHeight = %d;" % height,
             "// The editor, the screen and the help sheet all move on this tick.",
             "constexpr int tickMilliseconds = %d;" % layout.TICK_MILLISECONDS, ""]
    lines += ["constexpr Control %s { %s, %s };" % (name, _rect(bounds), _rect(hit))
              for name, bounds, hit in _controls()]
    lines += [""] + ["constexpr Rect %s %s;" % (name, _rect(rect)) for name, rect in _pictures()]
    lines += _namespace("helpTopic", "The help sheet explains the control whose rectangle holds "
                        "the mouse.", layout.HELP_TOPICS)
    lines += _namespace("helpValue", "Where the help sheet prints the values.",
                        layout.HELP_VALUE_BOXES)
    return "\n".join(lines + ["} // namespace windowLayout", ""])


def write(path):
    with open(path, "w", encoding="ascii", newline="\n") as out:
        out.write(text())
