"""`python3 -m generator.picturetable DIR` writes WindowPictureTable.h and .cpp into DIR.

The header names the embedded data (embed.py's BinaryData and BinaryData2x) by what each picture
is for: the screen's clip for each mode and trigger type, each picture with its twin of twice the
density, and the pictures the window's code draws by name. The window's code reads these rather
than file or resource names, so the catalogue stays the one list of pictures and their files'
names never reach the C++. The header declares the table and the source defines it, once for the
whole program. A file is left untouched when its text would not change.
"""

import argparse
import os
import sys

from . import catalogue, embed, windowheader

NOTICE = ("// Written by the image generator from its catalogue (images/generator/catalogue.py and\n"
          "// picturetable.py): change the pictures there, never here.")

# The choices' names in the C++ (engine/Choices.h) for the catalogue's codes of them.
_TIME_MODES = (("millisecond", "grn", "knob_mode1.png"), ("beat", "bte", "knob_mode2.png"),
               ("level", "amp", "knob_mode3.png"))
_TRIGGER_TYPES = (("all", "all"), ("alternating", "alt"), ("random", "chs"))

# The pictures drawn by name, each for one part of the window.
_SINGLE = (
    ("background", "background.png"),
    ("maxSizeCover", "max_size_disabled.png"),
    ("lightInactive", "threshlight_off.png"),
    ("lightIdle", "threshlight_on.png"),
    ("lightTriggered", "threshlight_on_triggered.png"),
    ("levelRefusal", "fuckoff_invalid.png"),
    ("triggerLevelKnobActive", "smallknob_on.png"),
    ("triggerLevelKnobInactive", "smallknob_off.png"),
    ("mixKnob", "mixknob.png"),
    ("timeReadout", "readout.png"),
    ("glitchStrip", "swap.png"),
    ("mixOverlay", "mix_overlay.png"),
    ("latencyOverlay", "latency_overlay.png"),
    ("helpSheet", "help_overlay.png"),
    ("helpSheetBeats", "help_overlay_beats.png"),
)

# The two pictures of each key or switch, named as the layout names its control: off (or up),
# then on (or down).
_TWO_STATE = tuple(
    [(name, "btn_%s_up.png" % code, "btn_%s_down.png" % code) for name, code in windowheader.PLATES]
    + [(name, "maxsize_%s_off.png" % key, "maxsize_%s_on.png" % key)
       for name, key in windowheader.MAX_SIZE_KEYS]
    + [("timeAlign", "latency_off.png", "latency_on.png"),
       ("stuck", "stuckmode_up.png", "stuckmode_down.png"),
       ("help", "help_btn_off.png", "help_btn_on.png")])

_PREAMBLE = """\
#pragma once

#include "engine/Choices.h"

namespace windowPictureTable
{
// An embedded picture: its bytes in the form they are stored in, and how many there are.
struct Embedded
{
    const char* data;
    int size;
};

// The screen's 50-frame clip for a mode and trigger type.
struct Clip
{
    TimeMode mode;
    TriggerType triggerType;
    Embedded picture;
};

// A size knob's face for a mode.
struct ModeFace
{
    TimeMode mode;
    Embedded picture;
};

// A panel-density picture and its twin of twice the width and height, which shows the same design.
struct Twin
{
    Embedded panel, dense;
};

// The two pictures of a key or a switch.
struct TwoState
{
    Embedded off, on;
};
"""


def _known(file):
    if file not in catalogue.BY_FILE:
        raise ValueError("%s is not in the catalogue" % file)
    return file


def _embedded(file, namespace="BinaryData"):
    name = "%s::%s" % (namespace, embed.resource_name(_known(file)))
    return "{ %s, %sSize }" % (name, name)


def clip_files():
    """{(TimeMode name, TriggerType name): clip file}, checked against the catalogue's clips."""
    clips = {(mode, trigger): _known("%s-%s-50frms-216x517-min.png" % (mode_code, trigger_code))
             for mode, mode_code, _ in _TIME_MODES for trigger, trigger_code in _TRIGGER_TYPES}
    listed = {row.file for row in catalogue.ROWS if row.family == "screen" and row.file != "swap.png"}
    if set(clips.values()) != listed:
        raise ValueError("the clips by mode and trigger type are not the catalogue's clips")
    return clips


def twin_files():
    """The files embedded at both densities."""
    return [row.file for row in catalogue.rows_at(2)]


def _array(declaration, items):
    return ["", "const %s[] {" % declaration] + ["    %s," % item for item in items] + ["};"]


def _clips():
    return ["{ TimeMode::%s, TriggerType::%s, %s }" % (mode, trigger, _embedded(file))
            for (mode, trigger), file in clip_files().items()]


def _faces():
    return ["{ TimeMode::%s, %s }" % (mode, _embedded(file)) for mode, _, file in _TIME_MODES]


def _twins():
    return ["{ %s, %s }" % (_embedded(file), _embedded(file, "BinaryData2x")) for file in twin_files()]


def header_text():
    lines = [NOTICE, _PREAMBLE, "// The pictures drawn by name."]
    lines += ["extern const Embedded %s;" % role for role, _ in _SINGLE]
    lines += ["", "// The keys' and switches' pictures, named as their controls."]
    lines += ["extern const TwoState %s;" % role for role, _, _ in _TWO_STATE]
    lines += ["", "extern const ModeFace sizeKnobFaces[%d];" % len(_faces()),
              "extern const Clip clips[%d];" % len(_clips()),
              "// Every picture drawn from its twin above 100 %: all but the screen's strips.",
              "extern const Twin twins[%d];" % len(_twins())]
    return "\n".join(lines + ["} // namespace windowPictureTable", ""])


def source_text():
    lines = [NOTICE, "", '#include "WindowPictureTable.h"', "", '#include "BinaryData.h"',
             '#include "BinaryData2x.h"', "", "namespace windowPictureTable", "{"]
    lines += ["const Embedded %s %s;" % (role, _embedded(file)) for role, file in _SINGLE]
    lines += [""] + ["const TwoState %s { %s, %s };" % (role, _embedded(off), _embedded(on))
                     for role, off, on in _TWO_STATE]
    lines += _array("ModeFace sizeKnobFaces", _faces())
    lines += _array("Clip clips", _clips())
    lines += _array("Twin twins", _twins())
    return "\n".join(lines + ["} // namespace windowPictureTable", ""])


def check_every_picture_named():
    """Raise unless each picture of the catalogue has a place in the table: one left out would be
    embedded and never drawn."""
    named = ({file for _, file in _SINGLE} | {file for _, off, on in _TWO_STATE for file in (off, on)}
             | {file for _, _, file in _TIME_MODES} | set(clip_files().values()))
    left_out = sorted({row.file for row in catalogue.ROWS} - named)
    if left_out:
        raise ValueError("the picture table names no role for %s" % ", ".join(left_out))


def main(argv=None):
    parser = argparse.ArgumentParser(prog="generator.picturetable", description=__doc__)
    parser.add_argument("out_dir")
    args = parser.parse_args(argv)
    check_every_picture_named()
    os.makedirs(args.out_dir, exist_ok=True)
    base = os.path.join(args.out_dir, "WindowPictureTable")
    embed.write_if_changed(base + ".h", header_text())
    embed.write_if_changed(base + ".cpp", source_text())
    return 0


if __name__ == "__main__":
    sys.exit(main())
