"""The trigger light in its three states, and the refusal picture that covers it.

The light pictures are opaque cut-outs of the panel, so the lamp is lit on a copy of the whole
panel and then cropped: the cut-out's edges can never disagree with the background.
"""

import math

import numpy as np

from . import draw, layout, panel, theme
from .draw import Sketch

WHITE = (255, 255, 255, 255)
SKIN = (206, 170, 146)
SKIN_SHADE = (140, 96, 82)
OUTLINE = (44, 26, 22, 255)
INK = (30, 42, 66)


def _lit_panel(level):
    """The light's patch of panel with the lamp glowing at `level` (0 dark, 1 dim, 2 bright)."""
    base = draw.crop(panel.front_panel(), layout.LIGHT)
    width, height = layout.LIGHT[2:]
    cx, cy = layout.local(layout.LAMP_CENTRE + (0, 0), layout.LIGHT)[:2]
    r = layout.LAMP_RADIUS
    lens = draw.mask_of(width, height, lambda s: s.ellipse(cx, cy, r, fill=WHITE))
    core = draw.radial(width, height, cx, cy, r)
    if level == 1:
        draw.paint(base, (150, 28, 16), lens * np.clip(1.1 - core * 0.5, 0, 1))
        draw.add_light(base, theme.LAMP_RED, draw.glow(lens, 1.5) * 0.25 * (1 - lens))
    elif level == 2:
        hot = np.clip(1.0 - core, 0, 1) ** 0.7
        draw.paint(base, theme.LAMP_RED, lens)
        draw.add_light(base, theme.AMBER_HOT, hot * lens * 1.2)
        halo = np.clip(1.0 - draw.radial(width, height, cx, cy, 34.0), 0, 1) ** 2
        draw.add_light(base, theme.LAMP_RED, halo * 0.85 * (1 - lens))
        draw.add_light(base, theme.AMBER, draw.glow(lens, 4.0) * 0.6 * (1 - lens))
    return base


def light(level, mode):
    return draw.to_image(_lit_panel(level), mode)


def _finger(s, x0, y0, x1, y1, width):
    s.line([(x0, y0), (x1, y1)], OUTLINE, width + 2.0)
    s.line([(x0, y0), (x1, y1)], SKIN + (255,), width)


def refusal():
    """A fist over the knob, NOPE across its knuckles, its thumb pressed on the lamp."""
    width, height = layout.REFUSAL[2], layout.REFUSAL[3]
    lamp_x, lamp_y = layout.local(layout.LAMP_CENTRE + (0, 0), layout.REFUSAL)[:2]
    s = Sketch(width, height)
    s.polygon([(0, 65), (0, 38), (16, 33), (30, 65)], fill=(38, 40, 46, 255))
    s.line([(1, 44), (19, 40)], (70, 72, 80, 255), 1.2)
    _finger(s, 58, 44, lamp_x - 1.0, lamp_y + 4.5, 10.0)
    s.ellipse(lamp_x - 0.5, lamp_y + 3.0, 4.2, 3.6, fill=(236, 214, 200, 255))
    s.rect(9, 27, 63, 57, fill=OUTLINE, radius=10)
    s.rect(10, 28, 62, 56, fill=SKIN + (255,), radius=9)
    for i in range(4):
        x = 11.5 + i * 12.6
        s.rect(x, 17.5, x + 11.8, 41, fill=OUTLINE, radius=5.5)
        s.rect(x + 0.9, 18.4, x + 10.9, 40.1, fill=SKIN + (255,), radius=4.8)
        s.line([(x + 2.5, 37.5), (x + 9.3, 37.5)], SKIN_SHADE + (255,), 0.9)
    for deg in (-70, -20, 30):
        a = math.radians(deg)
        s.line([(lamp_x + 9 * math.cos(a), lamp_y + 9 * math.sin(a)),
                (lamp_x + 14 * math.cos(a), lamp_y + 14 * math.sin(a))], (250, 226, 140, 255),
               1.3)
    art = draw.to_array(s.image())
    shape = art[..., 3].copy()
    draw.shade(art, draw.relief(draw.blur(shape, 2.5), 1.5), highlight=(255, 236, 222),
               shadow=(90, 50, 40), gain=0.6)
    letters = draw.mask_of(width, height, lambda t: [
        t.text(17.4 + i * 12.6, 29.5, c, "sans", 9, WHITE)
        for i, c in enumerate(theme.REFUSAL_WORD)])
    draw.paint(art, INK, letters, 0.9)
    art[..., 3] = shape
    return draw.to_image(art)


def render():
    return {
        "threshlight_off.png": light(0, "RGB"),
        "threshlight_on.png": light(1, "RGB"),
        "threshlight_on_triggered.png": light(2, "RGBA"),
        "fuckoff_invalid.png": refusal(),
    }
