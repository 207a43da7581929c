"""Film-strip knobs: 91 frames turning a cap through 270 degrees, frame 0 at the minimum.

A knob is three layers. Under: the shadow and the fixed bezel with its scale. Rotor: the cap's
own markings (pointer, emblem, knurling), drawn once at supersampled size and turned per frame.
Over: fixed lighting, so the highlight stays put while the cap turns beneath it.
"""

import math

import numpy as np
from PIL import Image

from . import draw, emblems, theme
from .draw import Sketch

FRAMES = 91
SWEEP = 270.0
WHITE = (255, 255, 255, 255)
CUT = (0, 0, 0, 0)
# Supersampling of the turning cap: bicubic rotation of a 2x drawing keeps edges smooth.
ROTOR_SCALE = 2


def frame_angle(index):
    """Pointer angle in degrees clockwise from 12 o'clock for strip frame `index`."""
    return -SWEEP / 2.0 + SWEEP * index / (FRAMES - 1)


def _polar(cx, cy, r, deg_from_top):
    a = math.radians(deg_from_top - 90.0)
    return (cx + r * math.cos(a), cy + r * math.sin(a))


def film_strip(size, under, rotor, over, centre):
    """Stack the 91 frames: `under`, the `rotor` sketch turned to each frame's angle, then
    `over`."""
    width, height = size
    frames = []
    pivot = (centre[0] * rotor.scale, centre[1] * rotor.scale)
    for index in range(FRAMES):
        turned = rotor.canvas.rotate(-frame_angle(index), resample=Image.Resampling.BICUBIC,
                                     center=pivot)
        cap = draw.to_array(turned.resize((draw.px(width), draw.px(height)),
                                          Image.Resampling.BOX))
        frames.append(draw.over(draw.over(under, cap), over))
    return draw.to_image(np.concatenate(frames, axis=0))


def _drop_shadow(size, centre, radius, spread, strength):
    width, height = size
    shadow = draw.solid(width, height, (0, 0, 0), 0.0)
    disc = draw.mask_of(width, height, lambda s: s.ellipse(centre[0] + 1.5, centre[1] + 2.5,
                                                           radius, fill=WHITE))
    shadow[..., 3] = draw.blur(disc, spread) * strength
    return shadow


def _lighting(size, centre, radius):
    """Fixed dome light over a cap: a soft highlight up-left, shade down-right."""
    width, height = size
    cx, cy = centre
    disc = draw.mask_of(width, height, lambda s: s.ellipse(cx, cy, radius, fill=WHITE))
    ys, xs = draw.grid(width, height)
    nx, ny = (xs + 0.5 - cx) / radius, (ys + 0.5 - cy) / radius
    light = np.clip(-(nx * 0.55 + ny * 0.75), -1, 1)
    over = draw.solid(width, height, (255, 250, 235), 0.0)
    over[..., 3] = np.clip(light, 0, 1) ** 2 * 0.22 * disc
    dark = draw.solid(width, height, (0, 0, 0), 0.0)
    dark[..., 3] = np.clip(-light, 0, 1) * 0.45 * disc
    rim = draw.relief(draw.blur(disc, 0.8), 2.5)
    rim_layer = draw.solid(width, height, (235, 230, 220), 0.0)
    rim_layer[..., 3] = np.clip(rim, 0, 1) * 0.7
    return draw.over(draw.over(dark, over), rim_layer)


def _rotor(size, centre, draw_cap):
    sketch = Sketch(size[0], size[1], ROTOR_SCALE)
    draw_cap(sketch, centre[0], centre[1])
    return sketch


def _knurl(s, cx, cy, r, count, colour, width):
    for i in range(count):
        s.line([_polar(cx, cy, r - 2.6, i * 360.0 / count), _polar(cx, cy, r - 0.4,
                                                                   i * 360.0 / count)],
               colour, width)


# ----------------------------------------------------------------------------------------
# Large bezel knobs

LARGE = (123, 122)
LARGE_CENTRE = (61.5, 61.0)
BEZEL_R, CAP_R = 58.5, 45.0


def _bezel():
    width, height = LARGE
    cx, cy = LARGE_CENTRE
    under = _drop_shadow(LARGE, LARGE_CENTRE, BEZEL_R, 3.0, 0.8)
    ring = draw.mask_of(width, height, lambda s: s.ellipse(cx, cy, BEZEL_R, fill=WHITE))
    metal = draw.solid(width, height, (66, 64, 68))
    # A smooth turned-metal sheen; no grain, which would cost a lot in a 91-frame strip.
    ys, xs = draw.grid(width, height)
    angle = np.arctan2(ys + 0.5 - cy, xs + 0.5 - cx)
    metal[..., :3] *= (1.0 + 0.12 * np.cos(angle * 2.0 + 0.6))[..., None]
    draw.raise_(metal, ring, bevel=1.2, strength=2.5)
    groove = draw.mask_of(width, height, lambda s: s.ring(cx, cy, CAP_R + 1.8, WHITE, 2.2))
    draw.paint(metal, (8, 8, 9), groove, 0.9)

    def scale(s):
        for i in range(28):
            major = i % 9 == 0
            deg = -135 + 270 * i / 27.0
            s.line([_polar(cx, cy, 49.5, deg), _polar(cx, cy, 55.5 if major else 53.0, deg)],
                   WHITE, 1.6 if major else 0.9)
        for deg in (-135, 135):
            s.ellipse(*_polar(cx, cy, 52.5, deg + (-9 if deg < 0 else 9)), 1.6, fill=WHITE)
    draw.engrave(metal, draw.mask_of(width, height, scale), theme.INK)
    metal[..., 3] = ring
    return draw.over(under, metal)


def _large_cap(emblem):
    def draw_cap(s, cx, cy):
        s.ellipse(cx, cy, CAP_R, fill=(30, 29, 33, 255))
        for r in np.arange(8.0, CAP_R - 3, 3.0):
            s.ring(cx, cy, r, (36, 35, 39, 255), 1.0)
        _knurl(s, cx, cy, CAP_R, 72, (18, 17, 20, 255), 1.0)
        emblem(s, cx, cy)
        s.line([_polar(cx, cy, 21, 0), _polar(cx, cy, CAP_R - 4, 0)], (236, 226, 200, 255), 3.4)
        s.ellipse(*_polar(cx, cy, CAP_R - 6.5, 0), 2.6, fill=theme.AMBER + (255,))
    return draw_cap


def _inlay(draw_shape):
    """Draw an emblem in brass inlay: a dark outline under a brass fill."""
    def emblem(s, cx, cy):
        layer = Sketch(s.width, s.height, s.supersample)
        draw_shape(layer, cx, cy)
        shape = layer.canvas
        alpha = shape.getchannel("A")
        brass = Image.new("RGBA", shape.size, theme.BRASS + (255,))
        brass.putalpha(alpha)
        s.canvas.alpha_composite(brass)
    return emblem


EMBLEMS = {
    "knob_mode1.png": _inlay(lambda s, cx, cy: (
        emblems.gear(s, cx, cy, 17.0, 9, 0.0, tooth=0.22, hole=0.5),
        s.ellipse(cx, cy, 4.0, fill=WHITE))),
    "knob_mode2.png": _inlay(lambda s, cx, cy: emblems.round_emblem(s, cx, cy, 16.5)),
    "knob_mode3.png": _inlay(lambda s, cx, cy: (
        emblems.burst(s, cx, cy, 18.5, rays=12),
        s.ellipse(cx, cy, 9.5, fill=CUT),
        s.ellipse(cx, cy, 7.5, 4.5, fill=WHITE),
        s.ellipse(cx, cy, 2.6, fill=CUT))),
}


def large_knob(file_name):
    rotor = _rotor(LARGE, LARGE_CENTRE, _large_cap(EMBLEMS[file_name]))
    return film_strip(LARGE, _bezel(), rotor, _lighting(LARGE, LARGE_CENTRE, CAP_R),
                      LARGE_CENTRE)


# ----------------------------------------------------------------------------------------
# Small knobs

def small_knob(size, radius, pointer_colour, pointer_width):
    width, height = size
    centre = (width / 2.0, height / 2.0)
    under = _drop_shadow(size, centre, radius, 1.6, 0.85)

    def draw_cap(s, cx, cy):
        s.ellipse(cx, cy, radius, fill=(26, 25, 28, 255))
        _knurl(s, cx, cy, radius, 40, (12, 12, 14, 255), 0.9)
        s.ellipse(cx, cy, radius * 0.68, fill=(34, 33, 37, 255))
        s.line([_polar(cx, cy, radius * 0.2, 0), _polar(cx, cy, radius - 2.2, 0)],
               pointer_colour + (255,), pointer_width)
    rotor = _rotor(size, centre, draw_cap)
    return film_strip(size, under, rotor, _lighting(size, centre, radius), centre)


SMALL_KNOBS = {
    "smallknob_on.png": ((50, 50), 21.5, theme.AMBER_HOT, 3.0),
    "smallknob_off.png": ((50, 50), 21.5, (88, 84, 78), 3.0),
    "mixknob.png": ((41, 41), 17.5, theme.INK, 2.6),
}


def render():
    images = {name: large_knob(name) for name in EMBLEMS}
    images.update({name: small_knob(*args) for name, args in SMALL_KNOBS.items()})
    return images
