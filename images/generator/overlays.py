"""Pictures laid over the screen: the Mix seal and the Time Align warning plate.

The Mix overlay is fully opaque (the screen fades it in by drawing opacity as Mix falls); the
latency plate is translucent so the footage keeps moving behind it.
"""

import math

import numpy as np

from . import draw, emblems, theme
from .draw import Sketch

WHITE = (255, 255, 255, 255)
OXBLOOD = (62, 5, 8)
SEAL_RED = (196, 44, 36)


def _ring_text(s, cx, cy, r, words, size, colour):
    """Letters set around a circle, reading clockwise from the top."""
    step = 360.0 / len(words)
    for i, letter in enumerate(words):
        deg = i * step
        a = math.radians(deg)
        s.text(cx + r * math.sin(a), cy - r * math.cos(a), letter, "narrow", size, colour,
               angle=-deg if letter.strip() else 0.0)


def _digit_rows(width, height, rng):
    s = Sketch(width, height, 2)
    for y in range(6, height, 11):
        digits = "".join(str(d) for d in rng.integers(0, 10, 40))
        grouped = " ".join(digits[i:i + 4] for i in range(0, 40, 4))
        level = int(rng.integers(70, 200))
        s.text(3 - float(rng.integers(0, 20)), y, grouped, "mono_regular", 8,
               (255, 255, 255, level), anchor="lm")
    return s.coverage()


def mix_overlay():
    width, height = 214, 515
    rng = np.random.default_rng(6060)
    out = draw.solid(width, height, OXBLOOD)
    mottling = draw.value_noise(width, height, 40, rng) - 0.5
    vignette = 1.0 - 0.5 * draw.radial(width, height, width / 2, height / 2, height * 0.6) ** 2
    out[..., :3] *= ((1 + 0.35 * mottling) * vignette)[..., None]
    draw.paint(out, (150, 26, 24), _digit_rows(width, height, rng), 0.55)

    cx, cy, r = width / 2.0, height * 0.46, 80.0
    disc = draw.mask_of(width, height, lambda s: s.ellipse(cx, cy, r + 6, fill=WHITE))
    draw.paint(out, (30, 2, 4), disc, 0.92)
    seal = draw.mask_of(width, height, lambda s: (
        s.ring(cx, cy, r + 2, WHITE, 3.0),
        s.ring(cx, cy, r - 16, WHITE, 1.5),
        _ring_text(s, cx, cy, r - 8, " WET  .  DRY  .  NOTHING REVERSED  .  ", 10, WHITE),
        emblems.circular_sigil(s, cx, cy, r - 30)))
    draw.add_light(out, SEAL_RED, draw.glow(seal, 3.0) * 0.35)
    draw.paint(out, SEAL_RED, seal)
    words = draw.mask_of(width, height, lambda s: (
        s.text(cx, height - 62, "DRY", "serif", 30, WHITE, tracking=8.0),
        s.text(cx, height - 34, "THE PAST STAYS WHERE IT WAS", "narrow", 9, WHITE, tracking=1.0)))
    draw.paint(out, (220, 70, 60), words)
    out[..., 3] = 1.0
    return draw.to_image(out)


def latency_overlay():
    width, height = 214, 148
    inset = 4.0
    plate = draw.mask_of(width, height, lambda s: s.rect(inset, inset, width - inset,
                                                         height - inset, fill=WHITE, radius=8))
    inner = draw.mask_of(width, height, lambda s: s.rect(inset + 8, inset + 8, width - inset - 8,
                                                         height - inset - 8, fill=WHITE,
                                                         radius=4))
    ys, xs = draw.grid(width, height)
    stripes = ((xs - ys) // 9 % 2).astype(np.float32)
    out = draw.solid(width, height, (18, 15, 12))
    border = plate * (1 - inner)
    draw.paint(out, theme.HAZARD, border * stripes)
    draw.paint(out, (12, 10, 8), border * (1 - stripes))
    text = draw.mask_of(width, height, lambda s: (
        s.polygon([(34, 28), (48, 52), (20, 52)], fill=WHITE),
        s.text(124, 40, "LATENCY", "serif", 22, WHITE, tracking=3.0)))
    draw.paint(out, theme.HAZARD, text)
    mark = draw.mask_of(width, height, lambda s: s.text(34, 45, "!", "sans", 15, WHITE))
    draw.paint(out, (18, 15, 12), mark)
    fine = draw.mask_of(width, height, lambda s: (
        s.text(width / 2.0, 70, "TIME ALIGN ENGAGED", "narrow", 11, WHITE, tracking=1.5),
        s.text(width / 2.0, 86, "the dry signal now waits for the", "narrow", 9, WHITE),
        s.text(width / 2.0, 97, "reversed one; the host is told", "narrow", 9, WHITE),
        s.text(width / 2.0, 116, "PLEASE APPLY SAFETY GEL", "narrow", 8, WHITE, tracking=1.0),
        s.text(width / 2.0, 126, "BEFORE CONTINUING", "narrow", 8, WHITE, tracking=1.0)))
    draw.paint(out, theme.INK, fine)
    out[..., 3] = plate * (0.97 * border + 0.82 * inner)
    return draw.to_image(out)


def render():
    return {"mix_overlay.png": mix_overlay(), "latency_overlay.png": latency_overlay()}
