"""The list of pictures the window is built from: file name, size, frames and pixel format.

The editor's drawing code relies on these numbers, so every rendered image is checked against
its row before it is written. `FAMILIES` maps each drawing module to the files it renders.
Sizes are panel pixels; the twice-as-dense set for high-density screens has every picture but
the screen's clips at double width and height (`rows_at`).
"""

from collections import namedtuple

from . import layout

Row = namedtuple("Row", "file width height frames mode family")


def _size(rect):
    """The size of a picture that fills `rect` on the panel."""
    return rect[2], rect[3]


# (file, size of one frame, frames, pixel format, family); a strip stacks its frames downwards.
# PNG pixel formats: "RGBA" 8-bit with alpha, "RGB" opaque, "P" palette without transparency.
_ROWS = [
    ("background.png", layout.PANEL_SIZE, 1, "RGBA", "panel"),
    ("max_size_disabled.png", _size(layout.MAXSIZE_COVER), 1, "RGBA", "panel"),
    ("threshlight_off.png", _size(layout.LIGHT), 1, "RGB", "lights"),
    ("threshlight_on.png", _size(layout.LIGHT), 1, "RGB", "lights"),
    ("threshlight_on_triggered.png", _size(layout.LIGHT), 1, "RGBA", "lights"),
    ("fuckoff_invalid.png", _size(layout.REFUSAL), 1, "RGBA", "lights"),
]
for _code, _bounds in layout.PLATE_BOUNDS.items():
    _ROWS += [("btn_%s_up.png" % _code, _size(_bounds), 1, "RGBA", "plates"),
              ("btn_%s_down.png" % _code, _size(_bounds), 1, "RGBA", "plates")]
for _name, _bounds in layout.MAXSIZE_BOUNDS.items():
    _ROWS += [("maxsize_%s_off.png" % _name, _size(_bounds), 1, "RGBA", "keys"),
              ("maxsize_%s_on.png" % _name, _size(_bounds), 1, "RGBA", "keys")]
_ROWS += [
    ("latency_off.png", _size(layout.TIME_ALIGN), 1, "RGBA", "keys"),
    ("latency_on.png", _size(layout.TIME_ALIGN), 1, "RGBA", "keys"),
    ("stuckmode_up.png", _size(layout.STUCK), 1, "RGBA", "keys"),
    ("stuckmode_down.png", _size(layout.STUCK), 1, "RGBA", "keys"),
    ("help_btn_off.png", layout.HELP_KEY_SIZE, 1, "RGBA", "keys"),
    ("help_btn_on.png", layout.HELP_KEY_SIZE, 1, "RGBA", "keys"),
    ("knob_mode1.png", _size(layout.SIZE_KNOB), 91, "RGBA", "knobs"),
    ("knob_mode2.png", _size(layout.SIZE_KNOB), 91, "RGBA", "knobs"),
    ("knob_mode3.png", _size(layout.SIZE_KNOB), 91, "RGBA", "knobs"),
    ("smallknob_on.png", _size(layout.TRIGGER_KNOB), 91, "RGBA", "knobs"),
    ("smallknob_off.png", _size(layout.TRIGGER_KNOB), 91, "RGBA", "knobs"),
    ("mixknob.png", _size(layout.MIX_KNOB), 91, "RGBA", "knobs"),
    ("readout.png", _size(layout.READOUT), 20, "RGBA", "readout"),
]
for _mode in ("grn", "bte", "amp"):
    for _type in ("all", "alt", "chs"):
        _ROWS.append(("%s-%s-50frms-216x517-min.png" % (_mode, _type), _size(layout.SCREEN), 50,
                      "P", "screen"))
_ROWS += [
    ("swap.png", _size(layout.SCREEN), 50, "P", "screen"),
    # The overlays sit on the screen inside its 1 px rim.
    ("mix_overlay.png", (214, 515), 1, "RGBA", "overlays"),
    ("latency_overlay.png", (214, 148), 1, "RGBA", "overlays"),
    ("help_overlay.png", layout.PANEL_SIZE, 1, "RGBA", "helpsheets"),
    ("help_overlay_beats.png", layout.PANEL_SIZE, 1, "RGBA", "helpsheets"),
]

ROWS = [Row(file, width, height * frames, frames, mode, family)
        for file, (width, height), frames, mode, family in _ROWS]
BY_FILE = {row.file: row for row in ROWS}
FAMILIES = sorted({row.family for row in ROWS})
# Strips stored as the pixels they differ by from another strip of the catalogue (storage.py):
# the mode knobs share everything but their inlay, the trigger knob's two states all but its light.
SHARED_BODY = {"knob_mode2.png": "knob_mode1.png", "knob_mode3.png": "knob_mode1.png",
               "smallknob_off.png": "smallknob_on.png"}
DENSITIES = (1, 2)
# The screen enlarges its clips without smoothing, which suits their monitor look, so they
# exist at panel density only.
SINGLE_DENSITY_FAMILIES = ("screen",)


def families_at(density):
    return [f for f in FAMILIES if density == 1 or f not in SINGLE_DENSITY_FAMILIES]


def rows_at(density):
    """The catalogue's rows of the pictures rendered at `density`, sized in image pixels."""
    families = families_at(density)
    return [row._replace(width=row.width * density, height=row.height * density)
            for row in ROWS if row.family in families]


def check(file_name, image, density=1):
    """Raise if `image` does not match its catalogue row at `density`."""
    row = BY_FILE[file_name]
    problems = []
    width, height = row.width * density, row.height * density
    if image.size != (width, height):
        problems.append("size %dx%d, expected %dx%d" % (image.size + (width, height)))
    if image.mode != row.mode:
        problems.append("mode %s, expected %s" % (image.mode, row.mode))
    if row.height % row.frames:
        problems.append("height not a multiple of %d frames" % row.frames)
    if row.mode == "P" and "transparency" in image.info:
        problems.append("palette image with transparency")
    if problems:
        raise ValueError("%s: %s" % (file_name, "; ".join(problems)))
