"""The segment-size read-out: 20 cells of 65 x 16 on amber glow glass.

Cell 0 is blank, cells 1-6 are garbled overlapping glyphs, cells 7-19 spell the thirteen note
values from a sixteenth triplet up to one bar: a fraction with a Roman denominator, a raised
3 for triplets and a dot for dotted values.
"""

import numpy as np

from . import draw, theme

CELL_W, CELL_H = 65, 16
GLASS = (14, 10, 9)
GLYPH = (255, 150, 52)
DENOMINATORS = ("XVI", "VIII", "IV", "II")
GARBLE_GLYPHS = "IVX/13.:"


def note_values():
    """(main text, suffix) for cells 7..19; the suffix is "3", "." or empty."""
    cells = []
    for roman in DENOMINATORS:
        for suffix in ("3", "", "."):
            cells.append(("1/" + roman, suffix))
    cells.append(("I", ""))
    return cells


def _glass(rng):
    cell = draw.solid(CELL_W, CELL_H, GLASS)
    rows = 1.0 - 0.18 * (draw.panel_rows(CELL_H) % 2)[:, None]
    grain = draw.enlarge(rng.normal(0, 0.05, (CELL_H, CELL_W)))
    cell[..., :3] *= (rows * (1.0 + grain))[..., None]
    return cell


def _light_up(cell, glyphs, strength=1.0):
    draw.add_light(cell, GLYPH, draw.glow(glyphs, 1.6) * 0.45 * strength)
    draw.paint(cell, GLYPH, glyphs, strength)
    return draw.add_light(cell, theme.AMBER_HOT, glyphs * 0.35 * strength)


def _note_cell(rng, text, suffix):
    def spell(s):
        main_w = draw.text_width(text, "serif", 12, tracking=0.6)
        extra = 5.0 if suffix else 0.0
        left = (CELL_W - main_w - extra) / 2.0
        s.text(left, 8.5, text, "serif", 12, (255,) * 4, anchor="lm", tracking=0.6)
        if suffix == "3":
            s.text(left + main_w + 3.5, 4.5, "3", "sans", 7, (255,) * 4)
        elif suffix == ".":
            s.ellipse(left + main_w + 3.0, 11.5, 1.3, fill=(255,) * 4)
    return _light_up(_glass(rng), draw.mask_of(CELL_W, CELL_H, spell))


def _garbled_cell(rng):
    cell = _glass(rng)
    for _ in range(int(rng.integers(4, 8))):
        glyph = str(rng.choice(list(GARBLE_GLYPHS)))
        x, y = rng.uniform(6, CELL_W - 6), rng.uniform(5, 11)
        size = int(rng.integers(9, 15))
        mask = draw.mask_of(CELL_W, CELL_H, lambda s: s.text(x, y, glyph, "serif", size,
                                                              (255,) * 4))
        _light_up(cell, mask, float(rng.uniform(0.35, 1.0)))
    return cell


def render():
    rng = np.random.default_rng(2020)
    cells = [_glass(rng)]
    cells += [_garbled_cell(rng) for _ in range(6)]
    cells += [_note_cell(rng, text, suffix) for text, suffix in note_values()]
    return {"readout.png": draw.to_image(np.concatenate(cells, axis=0))}
