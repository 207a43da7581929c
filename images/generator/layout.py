"""Where things sit on the 593 x 610 front panel, in panel pixels, and how often the window ticks.

This is the one place these numbers are written. The art puts beds, labels and help-sheet holes
at them, and the build writes them as the C++ header the editor and the help sheet place their
components by (windowheader.py), so the two cannot drift apart. Rectangles are (x, y, w, h).
"""

PANEL_SIZE = (593, 610)
# The editor, the screen and the help sheet all move on this one tick.
TICK_MILLISECONDS = 66
SCREEN = (29, 27, 216, 517)

# Component bounds (image position and size on the panel).
PLATE_BOUNDS = {
    "all": (370, 37, 223, 110),
    "alt": (369, 126, 224, 108),
    "chs": (369, 214, 224, 106),
    "grn": (234, 40, 229, 104),
    "bte": (234, 125, 229, 106),
    "amp": (232, 212, 231, 108),
}
# The part of each plate that takes clicks: the visible plate is drawn exactly there.
PLATE_AREAS = {
    "all": (429, 53, 113, 88),
    "alt": (430, 142, 111, 86),
    "chs": (430, 231, 109, 83),
    "grn": (295, 56, 108, 82),
    "bte": (294, 141, 110, 84),
    "amp": (292, 228, 112, 86),
}

MAXSIZE_BOUNDS = {
    "small": (498, 392, 58, 43),
    "medium": (501, 413, 53, 42),
    "large": (501, 434, 55, 43),
}
MAXSIZE_AREAS = {
    "small": (517, 407, 20, 20),
    "medium": (516, 430, 20, 20),
    "large": (516, 450, 20, 20),
}
MAXSIZE_COVER = (496, 393, 65, 90)

TIME_ALIGN = (443, 336, 88, 32)
STUCK = (508, 485, 40, 58)
# The help key's component is 3 px wider than its picture, which the window draws centred in
# it, and it takes clicks from 3 px in to past the window's right edge. The help sheet's hole
# is cut at the component's corner with the picture's size.
HELP_BUTTON = (556, 575, 40, 35)
HELP_KEY_SIZE = (37, 35)
HELP_BUTTON_AREA = (559, 575, 40, 35)

SIZE_KNOB = (355, 379, 123, 122)
TRIGGER_KNOB = (319, 336, 50, 50)
MIX_KNOB = (290, 392, 41, 41)
LIGHT = (324, 317, 81, 68)
REFUSAL = (311, 321, 114, 65)
READOUT = (385, 521, 65, 16)

# The lamp of the trigger light, clear of the trigger-level knob that overlaps the light image.
LAMP_CENTRE = (387.0, 343.0)
LAMP_RADIUS = 8.5

# Texts the editor and the help overlay print over the art; the art keeps these boxes calm.
VERSION_LINE = (4, 597, 176, 12)
HELP_VALUE_BOXES = {
    "triggerLevel": (254, 368, 60, 17),
    "mix": (225, 415, 60, 17),
    "size": (289, 471, 60, 17),
    # Beside each Max Size key, printed while that key is lit.
    "maxSizeSmall": (543, 410, 50, 16),
    "maxSizeMedium": (543, 431, 50, 16),
    "maxSizeLarge": (544, 452, 50, 16),
}

# Mouse rectangles of the help topics, in the order the help sheet tries them; the sheet keeps
# them clear.
HELP_TOPICS = {
    "millisecondMode": (293, 55, 110, 84),
    "beatMode": (293, 141, 110, 85),
    "levelMode": (293, 228, 110, 85),
    "triggerAll": (428, 55, 112, 84),
    "triggerAlternating": (428, 141, 112, 85),
    "triggerRandom": (428, 228, 112, 85),
    "triggerLevelKnob": (320, 338, 49, 45),
    "mixKnob": (290, 392, 40, 39),
    "sizeKnob": (353, 381, 119, 119),
    "timeAlign": (462, 336, 46, 26),
    "maxSize": (516, 406, 28, 72),
    "stuck": (508, 485, 40, 57),
}


def centre(rect):
    x, y, w, h = rect
    return (x + w / 2.0, y + h / 2.0)


def local(rect, origin):
    """`rect` in the coordinates of an image placed at `origin` (x, y, ...)."""
    return (rect[0] - origin[0], rect[1] - origin[1], rect[2], rect[3])
