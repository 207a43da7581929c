"""The six large plates of the mode and trigger-type buttons.

Each plate is a blackened-bronze tablet with an engraved emblem and its label in mirror
writing. Unlit, the engraving holds dull brass; lit, it burns amber from behind and the plate
throws a glow to its left and right. Everything outside the plate and its glow is transparent,
because the plate images overlap their neighbours on the panel.
"""

import numpy as np

from . import draw, emblems, layout, theme

PLATES = {
    "all": ("ALL", emblems.eye_in_triangle, 9101),
    "alt": ("ALT", emblems.circular_sigil, 9102),
    "chs": ("CHS", emblems.chaos_star, 9103),
    "grn": ("GRN", emblems.hand_and_tool, 9104),
    "bte": ("BTE", emblems.round_emblem, 9105),
    "amp": ("AMP", emblems.hand_with_burst, 9106),
}
BRONZE = (58, 51, 44)
BRONZE_LIT = (74, 52, 34)
INLAY = (128, 104, 66)


def _plate_shape(area):
    x, y, w, h = area
    return lambda s: s.rect(x + 0.5, y + 0.5, x + w - 0.5, y + h - 0.5, fill=(255,) * 4,
                            radius=6)


def _artwork(code, area, size):
    label, emblem, _ = PLATES[code]
    x, y, w, h = area
    width, height = size
    emblem_mask = draw.mask_of(width, height,
                               lambda s: emblem(s, x + w / 2.0, y + h * 0.40, h * 0.27))
    label_mask = draw.mask_of(width, height, lambda s: s.text(
        x + w / 2.0, y + h * 0.83, label, "serif", 14, (255,) * 4, tracking=4.0, mirror=True))
    return emblem_mask, label_mask


def _rivets(area):
    x, y, w, h = area
    spots = [(x + 6, y + 6), (x + w - 6, y + 6), (x + 6, y + h - 6), (x + w - 6, y + h - 6)]

    def draw_rivets(s):
        for cx, cy in spots:
            s.ellipse(cx, cy, 1.8, fill=(255,) * 4)
    return draw_rivets


def _side_glow(area, size):
    x, y, w, h = area
    bars = draw.mask_of(size[0], size[1], lambda s: [
        s.line([(edge, y + h * 0.22), (edge, y + h * 0.78)], (255,) * 4, 3.0)
        for edge in (x - 1.5, x + w + 1.5)])
    return draw.glow(bars, 7.0, gain=2.2)


def plate(code, lit):
    bounds = layout.PLATE_BOUNDS[code]
    area = layout.local(layout.PLATE_AREAS[code], bounds)
    width, height = bounds[2], bounds[3]
    rng = np.random.default_rng(PLATES[code][2])

    shape = draw.mask_of(width, height, _plate_shape(area))
    surface = draw.solid(width, height, BRONZE_LIT if lit else BRONZE)
    grain = draw.brushed(width, height, rng, streak=24) * 0.05
    surface[..., :3] *= (1.0 + grain)[..., None]
    emblem_mask, label_mask = _artwork(code, area, (width, height))
    engraving = np.maximum(emblem_mask, label_mask)
    rivets = draw.mask_of(width, height, _rivets(area))

    draw.raise_(surface, shape, bevel=1.2, strength=1.6 if lit else 2.6)
    draw.raise_(surface, rivets, bevel=0.5, strength=2.0)
    if lit:
        draw.add_light(surface, theme.AMBER, draw.glow(engraving, 3.5, gain=1.1) * 0.55)
        draw.paint(surface, theme.AMBER, engraving, 0.95)
        draw.add_light(surface, theme.AMBER_HOT, draw.blur(engraving, 0.6) * 0.6)
    else:
        draw.recess(surface, engraving, floor=INLAY, depth=0.7, bevel=0.5, strength=1.5)
    surface[..., 3] = shape

    if not lit:
        return draw.to_image(surface)
    halo = draw.solid(width, height, theme.AMBER, 0.0)
    halo[..., 3] = _side_glow(area, (width, height)) * 0.85 * (1.0 - shape)
    return draw.to_image(draw.over(halo, surface))


def render():
    images = {}
    for code in PLATES:
        images["btn_%s_up.png" % code] = plate(code, lit=False)
        images["btn_%s_down.png" % code] = plate(code, lit=True)
    return images
