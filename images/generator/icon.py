"""The application icon: a square of the window's gunmetal with the reversal dial at its heart.

A bolted plate with a sunken dial; around a mirrored brass P (the plates print their words
mirrored too) an amber arrow runs anticlockwise, backwards, and glows like the lit keys. The
icon is not part of the window, so it stays out of the catalogue; packages ask for it:

    python3 -m generator.icon OUT.png SIZE [SIZE...]

writes one picture of the first size, or a multi-size Windows icon when OUT ends in ".ico".
"""

import math
import sys

import numpy as np

from . import draw, theme
from .draw import Sketch

WHITE = (255, 255, 255, 255)
# Every shape below is laid out on this grid and scaled to the size asked for.
GRID = 256.0
ARROW_SWEEP = (-60.0, 235.0)  # degrees clockwise from 3 o'clock; the head sits at the first
DIAL_RADIUS = 86.0


def _polar(cx, cy, r, deg):
    a = math.radians(deg)
    return (cx + r * math.cos(a), cy + r * math.sin(a))


def _plate_shape(s, k):
    s.rect(8 * k, 8 * k, 248 * k, 248 * k, fill=WHITE, radius=40 * k)


def _dial_shape(s, k):
    s.ellipse(128 * k, 128 * k, DIAL_RADIUS * k, fill=WHITE)


def _arrow(s, k):
    """An arc that ends in an arrowhead pointing anticlockwise."""
    cx = cy = 128 * k
    r = 64 * k
    start, end = ARROW_SWEEP
    s.arc(cx, cy, r, start + 14, end, WHITE, 13 * k)
    head = 26 * k
    tip = _polar(cx, cy, r, start - 8)
    base_deg = start + 18
    inner = _polar(cx, cy, r - head * 0.75, base_deg)
    outer = _polar(cx, cy, r + head * 0.75, base_deg)
    s.polygon([tip, outer, inner], fill=WHITE)


def _letter(s, k):
    s.text(128 * k, 131 * k, "P", "serif", 92 * k, WHITE, mirror=True)


def _ticks(s, k):
    cx = cy = 128 * k
    for i in range(24):
        deg = i * 15.0
        long_tick = i % 6 == 0
        r0 = (DIAL_RADIUS + (3 if long_tick else 5)) * k
        s.line([_polar(cx, cy, r0, deg), _polar(cx, cy, (DIAL_RADIUS + 11) * k, deg)], WHITE,
               (2.6 if long_tick else 1.4) * k)


def icon(size):
    """The icon as an RGBA image of `size` x `size` pixels."""
    k = size / GRID
    rng = np.random.default_rng(2490)
    plate = draw.mask_of(size, size, lambda s: _plate_shape(s, k))
    out = draw.solid(size, size, theme.PANEL)
    texture = draw.brushed(size, size, rng, streak=max(4, size // 8)) * 0.04
    out[..., :3] *= (1.0 + texture)[..., None]
    draw.raise_(out, plate, bevel=max(0.6, 2.0 * k), strength=3.0)

    out = draw.engrave(out, draw.mask_of(size, size, lambda s: _ticks(s, k)), theme.INK_DIM)
    dial = draw.mask_of(size, size, lambda s: _dial_shape(s, k))
    draw.recess(out, dial, floor=(12, 12, 14), depth=0.95, bevel=max(0.6, 1.5 * k),
                strength=2.5)

    letter = draw.mask_of(size, size, lambda s: _letter(s, k))
    draw.engrave(out, letter, theme.BRASS)
    arrow = draw.mask_of(size, size, lambda s: _arrow(s, k))
    draw.paint(out, theme.AMBER, arrow)
    draw.add_light(out, theme.AMBER_HOT, draw.blur(arrow, max(0.5, 1.2 * k)) * 0.2)
    draw.add_light(out, theme.AMBER, draw.glow(arrow, 6.0 * k) * 0.45 * dial * (1.0 - arrow))

    if size >= 64:
        screws = Sketch(size, size)
        for x, y, angle in ((30, 30, 20), (226, 30, 75), (30, 226, 130), (226, 226, 165)):
            draw.screw(screws, x * k, y * k, 7.5 * k, angle)
        out = draw.over(out, draw.to_array(screws.image()))
    out[..., 3] = plate
    return draw.to_image(out)


def main(argv):
    if len(argv) < 2 or not all(a.isdigit() and int(a) >= 16 for a in argv[1:]):
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    out, sizes = argv[0], [int(a) for a in argv[1:]]
    if out.lower().endswith(".ico"):
        largest = icon(max(sizes))
        largest.save(out, format="ICO", sizes=[(n, n) for n in sizes],
                     append_images=[icon(n) for n in sizes if n != max(sizes)])
    else:
        with open(out, "wb") as f:
            f.write(draw.png_bytes(icon(sizes[0])))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
