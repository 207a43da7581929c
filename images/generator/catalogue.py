"""The list of pictures the window is built from: file name, size, frames and pixel format.

The editor's drawing code relies on these numbers, so every rendered image is checked against
its row before it is written. `FAMILIES` maps each drawing module to the files it renders.
"""

from collections import namedtuple

Row = namedtuple("Row", "file width height frames mode family")

# PNG pixel formats: "RGBA" 8-bit with alpha, "RGB" opaque, "P" palette without transparency.
_ROWS = [
    ("background.png", 593, 610, 1, "RGBA", "panel"),
    ("max_size_disabled.png", 65, 90, 1, "RGBA", "panel"),
    ("threshlight_off.png", 81, 68, 1, "RGB", "lights"),
    ("threshlight_on.png", 81, 68, 1, "RGB", "lights"),
    ("threshlight_on_triggered.png", 81, 68, 1, "RGBA", "lights"),
    ("fuckoff_invalid.png", 114, 65, 1, "RGBA", "lights"),
]
for _code, _w, _h in (("all", 223, 110), ("alt", 224, 108), ("chs", 224, 106),
                      ("grn", 229, 104), ("bte", 229, 106), ("amp", 231, 108)):
    _ROWS += [("btn_%s_up.png" % _code, _w, _h, 1, "RGBA", "plates"),
              ("btn_%s_down.png" % _code, _w, _h, 1, "RGBA", "plates")]
for _name, _w, _h in (("small", 58, 43), ("medium", 53, 42), ("large", 55, 43)):
    _ROWS += [("maxsize_%s_off.png" % _name, _w, _h, 1, "RGBA", "keys"),
              ("maxsize_%s_on.png" % _name, _w, _h, 1, "RGBA", "keys")]
_ROWS += [
    ("latency_off.png", 88, 32, 1, "RGBA", "keys"),
    ("latency_on.png", 88, 32, 1, "RGBA", "keys"),
    ("stuckmode_up.png", 40, 58, 1, "RGBA", "keys"),
    ("stuckmode_down.png", 40, 58, 1, "RGBA", "keys"),
    ("help_btn_off.png", 37, 35, 1, "RGBA", "keys"),
    ("help_btn_on.png", 37, 35, 1, "RGBA", "keys"),
    ("knob_mode1.png", 123, 11102, 91, "RGBA", "knobs"),
    ("knob_mode2.png", 123, 11102, 91, "RGBA", "knobs"),
    ("knob_mode3.png", 123, 11102, 91, "RGBA", "knobs"),
    ("smallknob_on.png", 50, 4550, 91, "RGBA", "knobs"),
    ("smallknob_off.png", 50, 4550, 91, "RGBA", "knobs"),
    ("mixknob.png", 41, 3731, 91, "RGBA", "knobs"),
    ("readout.png", 65, 320, 20, "RGBA", "readout"),
]
for _mode in ("grn", "bte", "amp"):
    for _type in ("all", "alt", "chs"):
        _ROWS.append(("%s-%s-50frms-216x517-min.png" % (_mode, _type), 216, 25850, 50, "P",
                      "screen"))
_ROWS += [
    ("swap.png", 216, 25850, 50, "P", "screen"),
    ("mix_overlay.png", 214, 515, 1, "RGBA", "overlays"),
    ("latency_overlay.png", 214, 148, 1, "RGBA", "overlays"),
    ("help_overlay.png", 593, 610, 1, "RGBA", "helpsheets"),
    ("help_overlay_beats.png", 593, 610, 1, "RGBA", "helpsheets"),
]

ROWS = [Row(*r) for r in _ROWS]
BY_FILE = {row.file: row for row in ROWS}
FAMILIES = sorted({row.family for row in ROWS})


def check(file_name, image):
    """Raise if `image` does not match its catalogue row."""
    row = BY_FILE[file_name]
    problems = []
    if image.size != (row.width, row.height):
        problems.append("size %dx%d, expected %dx%d" % (image.size + (row.width, row.height)))
    if image.mode != row.mode:
        problems.append("mode %s, expected %s" % (image.mode, row.mode))
    if row.height % row.frames:
        problems.append("height not a multiple of %d frames" % row.frames)
    if row.mode == "P" and "transparency" in image.info:
        problems.append("palette image with transparency")
    if problems:
        raise ValueError("%s: %s" % (file_name, "; ".join(problems)))
