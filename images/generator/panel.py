"""The front panel: machined gunmetal with beds, screws and printed legends for every control.

`front_panel` renders the full panel as a float array; the background and every opaque picture
that must line up with it (the trigger lights, the Max Size cover) are cut from it, so their
edges match the panel pixel for pixel.
"""

import functools
import math

import numpy as np

from . import draw, layout, theme
from .draw import Sketch

W, H = layout.PANEL_SIZE
TRIGGER_CENTRE = layout.centre(layout.TRIGGER_KNOB)
MIX_CENTRE = layout.centre(layout.MIX_KNOB)
SIZE_CENTRE = layout.centre(layout.SIZE_KNOB)
KNOB_SWEEP = (135.0, 405.0)  # degrees clockwise from 3 o'clock: minimum at lower left


def _mask(draw_fn):
    return draw.mask_of(W, H, draw_fn)


def _rect(s, rect, grow=0.0, radius=0.0):
    x, y, w, h = rect
    s.rect(x - grow, y - grow, x + w + grow, y + h + grow, fill=(255, 255, 255, 255),
           radius=radius)


def _metal(rng):
    base = draw.solid(W, H, theme.PANEL)
    texture = draw.brushed(W, H, rng) * 0.035 + (draw.value_noise(W, H, 64, rng) - 0.5) * 0.10
    vignette = 1.0 - 0.45 * draw.radial(W, H, W / 2, H * 0.45, math.hypot(W, H) / 2) ** 2.4
    base[..., :3] *= ((1.0 + texture) * vignette)[..., None]
    edge = _mask(lambda s: s.rect(2, 2, W - 2, H - 2, fill=(255,) * 4, radius=6))
    return draw.raise_(base, edge, bevel=1.5, strength=2.5)


def _screen_bezel(base):
    x, y, w, h = layout.SCREEN
    frame = _mask(lambda s: s.rect(x - 10, y - 10, x + w + 10, y + h + 10,
                                   fill=(255,) * 4, radius=10))
    draw.paint(base, (30, 29, 33), frame, 0.7)
    draw.raise_(base, frame, bevel=2.0, strength=3.0)
    opening = _mask(lambda s: s.rect(x - 2, y - 2, x + w + 2, y + h + 2, fill=(255,) * 4,
                                     radius=3))
    draw.recess(base, opening, floor=(4, 4, 5), depth=1.0, bevel=1.0, strength=3.0)


def _plate_field(base):
    field = _mask(lambda s: s.rect(284, 47, 551, 321, fill=(255,) * 4, radius=8))
    draw.recess(base, field, floor=(22, 21, 24), depth=0.75, bevel=1.5, strength=2.0)
    seams = _mask(lambda s: (s.line([(416.5, 56), (416.5, 312)], (255,) * 4, 1.0),
                             [s.line([(290, yy), (546, yy)], (255,) * 4, 0.7)
                              for yy in (140.5, 228.5)]))
    draw.paint(base, (8, 8, 9), seams, 0.6)


def _knob_beds(base):
    def beds(s):
        s.ellipse(*TRIGGER_CENTRE, 27.5, fill=(255,) * 4)
        s.ellipse(*MIX_CENTRE, 23.0, fill=(255,) * 4)
        s.ellipse(*SIZE_CENTRE, 63.5, fill=(255,) * 4)
    draw.recess(base, _mask(beds), floor=(12, 12, 14), depth=0.9, bevel=1.2, strength=2.5)


def _scale_ticks(s, centre, r0, r1, count, width, major_every=0):
    cx, cy = centre
    for i in range(count):
        a = math.radians(KNOB_SWEEP[0] + (KNOB_SWEEP[1] - KNOB_SWEEP[0]) * i / (count - 1))
        major = major_every and i % major_every == 0
        outer = r1 + (2.0 if major else 0.0)
        s.line([(cx + r0 * math.cos(a), cy + r0 * math.sin(a)),
                (cx + outer * math.cos(a), cy + outer * math.sin(a))],
               (255,) * 4, width * (1.4 if major else 1.0))


def _slots(base):
    def slots(s):
        _rect(s, layout.READOUT, grow=3, radius=3)
        s.rect(458, 333, 512, 371, fill=(255,) * 4, radius=6)
        _rect(s, layout.STUCK, grow=2, radius=5)
        s.rect(556, 575, 593, 610, fill=(255,) * 4, radius=5)
    draw.recess(base, _mask(slots), floor=(10, 10, 12), depth=0.9, bevel=1.0, strength=2.5)


def _legends(s):
    """Every printed word of the panel, in bone ink."""
    ink = (255,) * 4
    tx, ty = TRIGGER_CENTRE
    s.text(tx - 1, 325.5, "THRESH", "narrow", 8, ink, tracking=0.8)
    s.text(MIX_CENTRE[0], 447.5, "MIX", "narrow", 9, ink, tracking=1.5)
    s.text(MIX_CENTRE[0] - 21, 437, "DRY", "narrow", 6.5, ink)
    s.text(MIX_CENTRE[0] + 21, 437, "WET", "narrow", 6.5, ink)
    s.text(380, 529, "SIZE", "narrow", 9, ink, anchor="rm", tracking=1.2)
    s.text(487, 326.5, "TIME ALIGN", "narrow", 8, ink, tracking=1.0)
    s.text(527, 385, "MAX SIZE", "narrow", 8, ink, tracking=0.8)
    for (name, area), mark in zip(layout.MAXSIZE_AREAS.items(), ("/2", "0", "*2")):
        s.text(512, area[1] + area[3] / 2.0, mark, "narrow", 9, ink, anchor="rm")
    s.text(501, 514, "STUCK", "narrow", 8, ink, tracking=1.0, angle=90)
    s.text(360.5, 39, "MODE", "narrow", 8, ink, tracking=2.5)
    s.text(485.5, 39, "TRIGGER", "narrow", 8, ink, tracking=2.5)


def _maker_marks(s):
    """Brass marks of the maker: the wordmark and the nameplate under the screen."""
    ink = (255,) * 4
    s.text(418, 18, theme.PRODUCT, "serif", 17, ink, tracking=6.0)
    s.text(137, 562, theme.MAKER, "narrow", 9, ink, tracking=2.2)
    s.text(137, 574, "REVERSAL APPARATUS  MK.249", "narrow", 7, ink, tracking=1.4)


def _fine_print(s):
    """Dim warnings printed small where the eye wanders last."""
    ink = (255,) * 4
    s.text(10.5, 285, theme.SLOGANS[0], "narrow", 7, ink, tracking=2.0, angle=90)
    s.text(137, 585, theme.SLOGANS[1], "narrow", 6, ink, tracking=0.6)
    s.text(306, 535, "NO USER", "narrow", 6.5, ink, tracking=0.8)
    s.text(306, 543, "SERVICEABLE", "narrow", 6.5, ink, tracking=0.8)
    s.text(306, 551, "SOULS INSIDE", "narrow", 6.5, ink, tracking=0.8)


def _warning_triangle(s):
    cx, cy = 306.0, 510.0
    s.polygon([(cx, cy - 14), (cx + 16, cy + 13), (cx - 16, cy + 13)], fill=(255,) * 4)


def _hazard(base, rect):
    x, y, w, h = rect
    ys, xs = draw.grid(W, H)
    stripes = ((xs + ys) // 6 % 2).astype(np.float32)
    inside = _mask(lambda s: _rect(s, rect, radius=1.5))
    draw.paint(base, theme.HAZARD, inside * stripes, 0.8)
    draw.paint(base, (14, 12, 10), inside * (1 - stripes), 0.85)
    return draw.raise_(base, inside, bevel=0.8, strength=1.5)


def _screws(base):
    s = Sketch(W, H)
    spots = [(9, 9, 20), (W - 9, 9, 65), (9, H - 9, 110), (W - 9, 553, 160),
             (24, 22, 35), (250, 22, 80), (24, 549, 125), (250, 549, 5)]
    for x, y, angle in spots:
        draw.screw(s, x, y, 3.6, angle)
    return draw.over(base, draw.to_array(s.image()))


def _knob_scales(base):
    def ticks(s):
        _scale_ticks(s, TRIGGER_CENTRE, 28.5, 31.0, 11, 0.8, major_every=5)
        _scale_ticks(s, MIX_CENTRE, 24.0, 26.5, 11, 0.8, major_every=5)
    return draw.engrave(base, _mask(ticks), theme.INK_DIM)


def lamp_bezel(base):
    cx, cy = layout.LAMP_CENTRE
    r = layout.LAMP_RADIUS
    ring = _mask(lambda s: s.ellipse(cx, cy, r + 3.5, fill=(255,) * 4))
    draw.paint(base, (92, 90, 96), ring, 1.0)
    draw.raise_(base, ring, bevel=1.2, strength=3.5)
    lens = lamp_lens()
    draw.recess(base, lens, floor=(40, 6, 6), depth=1.0, bevel=0.8, strength=3.0)
    glint = _mask(lambda s: s.ellipse(cx - r * 0.35, cy - r * 0.4, r * 0.28, fill=(255,) * 4))
    return draw.add_light(base, (120, 100, 100), glint * 0.6)


def lamp_lens():
    cx, cy = layout.LAMP_CENTRE
    return _mask(lambda s: s.ellipse(cx, cy, layout.LAMP_RADIUS, fill=(255,) * 4))


# The panel is cached per pixel density, which is its only input besides the code.
@functools.lru_cache(maxsize=None)
def _panel_without_max_keys(density):
    rng = np.random.default_rng(4101)
    base = _metal(rng)
    _screen_bezel(base)
    _plate_field(base)
    _knob_beds(base)
    _slots(base)
    _hazard(base, (420, 586, 120, 7))
    base = _knob_scales(base)
    draw.engrave(base, _mask(_legends), theme.INK)
    draw.engrave(base, _mask(_maker_marks), theme.BRASS)
    draw.engrave(base, _mask(_fine_print), theme.INK_DIM, 0.8)
    draw.engrave(base, _mask(_warning_triangle), theme.HAZARD, 0.75)
    exclaim = _mask(lambda s: s.text(306, 514, "!", "sans", 15, (255,) * 4))
    draw.paint(base, (20, 18, 16), exclaim)
    base = _screws(base)
    lamp_bezel(base)
    base.flags.writeable = False
    return base


def _max_key_beds(base):
    slot = _mask(lambda s: s.rect(513.5, 403.5, 540.5, 474.5, fill=(255,) * 4, radius=4))
    return draw.recess(base, slot, floor=(8, 8, 10), depth=0.95, bevel=0.9, strength=2.5)


def _blanking_plate(base):
    plate = _mask(lambda s: s.rect(514.5, 401.5, 539.5, 477.5, fill=(255,) * 4, radius=3))
    draw.paint(base, (70, 68, 72), plate, 1.0)
    draw.raise_(base, plate, bevel=1.0, strength=3.0)
    s = Sketch(W, H)
    draw.screw(s, 527, 409, 3.0, 30)
    draw.screw(s, 527, 470, 3.0, 100)
    s.text(527, 440, "VOID", "narrow", 7, (34, 32, 36, 255), tracking=1.0, angle=90)
    return draw.over(base, draw.to_array(s.image()))


@functools.lru_cache(maxsize=None)
def _finished_panel(max_keys, density):
    base = _panel_without_max_keys(density).copy()
    base = _max_key_beds(base) if max_keys else _blanking_plate(base)
    base.flags.writeable = False
    return base


def front_panel(max_keys=True):
    """The whole panel as a float RGBA array, with or without the Max Size key beds."""
    return _finished_panel(max_keys, draw.density()).copy()


def background():
    return draw.to_image(front_panel())


def max_size_cover():
    return draw.to_image(draw.crop(front_panel(max_keys=False), layout.MAXSIZE_COVER))


def render():
    return {
        "background.png": background(),
        "max_size_disabled.png": max_size_cover(),
    }
