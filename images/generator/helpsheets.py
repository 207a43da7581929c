"""The help sheets: black at 80 % over the window, clear holes over the controls, white labels.

Label placement keeps clear of the text the help overlay prints itself (the value boxes and
the help column over the screen). The Beat-mode sheet is the same sheet without the Max Size
label and its red pointer, because the Max Size keys are covered in that mode.
"""

import numpy as np

from . import draw, layout

W, H = layout.PANEL_SIZE
SHEET_ALPHA = 0.8
HOLE_MARGIN, HOLE_RADIUS = 4.0, 9.0
WHITE = (255, 255, 255, 255)
POINTER_RED = (232, 44, 40)

HOLES = (list(layout.PLATE_AREAS.values()) + list(layout.HELP_TOPICS.values()) +
         [layout.SIZE_KNOB, layout.TRIGGER_KNOB, layout.MIX_KNOB, layout.LIGHT, layout.TIME_ALIGN,
          layout.STUCK, layout.HELP_BUTTON[:2] + layout.HELP_KEY_SIZE, layout.READOUT] +
         list(layout.MAXSIZE_AREAS.values()))

# (anchor x, first line y, anchor, lines); "r" anchors end at x, "l" start at x, "m" centre.
LABELS = [
    (348, 40, "m", ["TRIGGER MODE"]),
    (485, 40, "m", ["TRIGGER TYPE"]),
    (287, 91, "r", ["MILLI-", "SECONDS"]),
    (287, 177, "r", ["NOTE", "VALUE"]),
    (287, 265, "r", ["TRIGGER", "ON LEVEL"]),
    (547, 91, "l", ["REVERSE", "ALL"]),
    (547, 172, "l", ["REVERSE", "ALTER-", "NATING"]),
    (547, 266, "l", ["REVERSE", "RANDOM"]),
    (313, 344, "r", ["TRIGGER", "LEVEL"]),
    (285, 403, "r", ["MIX"]),
    (347, 461, "r", ["SIZE"]),
    (538, 340, "l", ["TIME", "ALIGN"]),
    (528, 553, "m", ["STUCK MODE"]),
    (550, 592, "r", ["HELP"]),
]
NOTES = [
    (538, 362, "l", ["adds latency"]),
    (528, 564, "m", ["Shift-click latches it"]),
]
MAX_SIZE_LABEL = (548, 390, "m", ["MAXIMUM SIZE"])
MAX_SIZE_POINTER = [(508, 390), (497, 390), (497, 440), (508, 440)]


def _holes():
    def cut(s):
        for x, y, w, h in HOLES:
            s.rect(x - HOLE_MARGIN, y - HOLE_MARGIN, x + w + HOLE_MARGIN, y + h + HOLE_MARGIN,
                   fill=WHITE, radius=HOLE_RADIUS)
    return draw.mask_of(W, H, cut)


def _text_block(s, x, y, anchor, lines, size, leading):
    for i, line in enumerate(lines):
        s.text(x, y + i * leading, line, "narrow", size, WHITE, anchor=anchor + "m",
               tracking=0.6)


def _labels(with_max_size):
    def write(s):
        for x, y, anchor, lines in LABELS:
            _text_block(s, x, y, anchor, lines, 10, 11)
        for x, y, anchor, lines in NOTES:
            _text_block(s, x, y, anchor, lines, 8.5, 10)
        if with_max_size:
            _text_block(s, *MAX_SIZE_LABEL, 10, 11)
    return draw.mask_of(W, H, write)


def _pointer():
    def arrow(s):
        s.line(MAX_SIZE_POINTER, WHITE, 1.6)
        tip_x, tip_y = MAX_SIZE_POINTER[-1]
        s.polygon([(tip_x + 4, tip_y), (tip_x - 2, tip_y - 4), (tip_x - 2, tip_y + 4)],
                  fill=WHITE)
    return draw.mask_of(W, H, arrow)


def sheet(with_max_size):
    holes = _holes()
    rim = np.clip(draw.blur(holes, 1.2) - holes, 0, 1)
    out = draw.solid(W, H, (0, 0, 0), SHEET_ALPHA)
    out[..., 3] *= 1.0 - holes
    out = draw.over(out, _coloured((150, 150, 150), rim * 0.6))
    out = draw.over(out, _coloured((255, 255, 255), _labels(with_max_size)))
    if with_max_size:
        out = draw.over(out, _coloured(POINTER_RED, _pointer()))
    # The holes stay fully clear whatever was drawn near them.
    out[..., 3] *= (holes < 0.999)
    return draw.to_image(out)


def _coloured(colour, alpha):
    layer = draw.solid(W, H, colour, 0.0)
    layer[..., 3] = alpha
    return layer


def render():
    return {"help_overlay.png": sheet(with_max_size=True),
            "help_overlay_beats.png": sheet(with_max_size=False)}
