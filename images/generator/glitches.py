"""The glitch strip: 50 unrelated stills flashed over the screen at random.

Each still is drawn by one of a handful of generators (colour bars, block noise, a title card,
a sigil, a colour-split or negative frame of the footage, a torn mix), picked per frame from a
seeded generator so that neighbouring stills have nothing to do with each other.
"""

import numpy as np
from PIL import Image

from . import draw, emblems, theme
from .draw import Sketch

W, H, FRAMES = 216, 517, 50
BARS = [(191, 191, 191), (191, 191, 0), (0, 191, 191), (0, 191, 0), (191, 0, 191), (191, 0, 0),
        (0, 0, 191)]
CARDS = ("SIGNAL LOST", "REACTOR UNSTABLE", "CONSUME", "FUTILE", "PLEASE ENJOY", "BREED",
         "NO CARRIER", "DO NOT LOOK BACK")


def colour_bars(rng, bases):
    out = np.zeros((H, W, 3), np.float32)
    edges = np.linspace(0, W, len(BARS) + 1).astype(int)
    split = int(H * rng.uniform(0.55, 0.75))
    for i, colour in enumerate(BARS):
        out[:split, edges[i]:edges[i + 1]] = draw.rgb(colour)
        out[split:split + 40, edges[i]:edges[i + 1]] = draw.rgb(BARS[-1 - i]) * 0.6
    ramp = np.linspace(0, 1, W, dtype=np.float32)[None, :, None]
    out[split + 40:] = ramp
    return _tear(out, rng, 0.4)


def block_noise(rng, bases):
    block = int(rng.choice([2, 3, 4, 6]))
    levels = rng.integers(0, 6, (H // block + 1, W // block + 1)).astype(np.float32) / 5.0
    grey = levels.repeat(block, 0).repeat(block, 1)[:H, :W]
    tint = draw.rgb(theme.FOOTAGE_TINT[str(rng.choice(list(theme.FOOTAGE_TINT)))][1])
    return grey[..., None] * (0.4 + 0.6 * tint)


def title_card(rng, bases):
    s = Sketch(W, H, 2)
    s.rect(0, 0, W, H, fill=(6, 4, 4, 255))
    words = str(rng.choice(CARDS)).split()
    colour = theme.BLOOD if rng.random() < 0.5 else theme.INK
    y = H / 2.0 - 22 * (len(words) - 1)
    for word in words:
        s.text(W / 2.0, y, word, "serif", 30 if len(word) < 8 else 24, colour + (255,))
        y += 44
    s.text(W / 2.0, H - 40, theme.MAKER, "narrow", 10, theme.INK_DIM + (255,), tracking=2.0)
    return draw.to_array(s.image())[..., :3]


def sigil_card(rng, bases):
    s = Sketch(W, H, 2)
    s.rect(0, 0, W, H, fill=(2, 8, 4, 255))
    shape = [emblems.eye_in_triangle, emblems.circular_sigil, emblems.chaos_star,
             emblems.round_emblem][int(rng.integers(0, 4))]
    layer = Sketch(W, H, 2)
    shape(layer, W / 2.0, H / 2.0, 70)
    mask = layer.coverage()
    out = draw.to_array(s.image())
    draw.add_light(out, theme.TOXIC, draw.glow(mask, 6) * 0.6)
    draw.paint(out, theme.TOXIC, mask)
    return out[..., :3]


def _footage_frame(rng, bases):
    mode = str(rng.choice(list(bases)))
    lum = bases[mode][0][int(rng.integers(0, FRAMES))]
    dark, light = (draw.rgb(c) for c in theme.FOOTAGE_TINT[mode])
    return dark + (light - dark) * lum[..., None]


def colour_split(rng, bases):
    frame = _footage_frame(rng, bases)
    out = frame.copy()
    out[..., 0] = np.roll(frame[..., 0], int(rng.integers(6, 20)), axis=1)
    out[..., 2] = np.roll(frame[..., 2], -int(rng.integers(6, 20)), axis=1)
    return _tear(out, rng, 0.7)


def negative(rng, bases):
    return 1.0 - _footage_frame(rng, bases) * rng.uniform(0.7, 1.0)


def torn(rng, bases):
    pieces = [make(rng, bases) for make in (colour_bars, block_noise, negative)]
    out = np.empty_like(pieces[0])
    y = 0
    while y < H:
        h = int(rng.integers(10, 90))
        out[y:y + h] = pieces[int(rng.integers(0, 3))][y:y + h]
        y += h
    return out


def _tear(image, rng, chance):
    """Shift a few random row bands sideways."""
    out = image.copy()
    while rng.random() < chance:
        y, h = int(rng.integers(0, H)), int(rng.integers(4, 40))
        out[y:y + h] = np.roll(out[y:y + h], int(rng.integers(-60, 60)), axis=1)
    return out


STILLS = (colour_bars, block_noise, title_card, sigil_card, colour_split, negative, torn)


def glitch_strip(bases):
    """50 stills from `bases` ({mode: (lum, accent) footage}) as one palette strip."""
    frames = []
    for index in range(FRAMES):
        rng = np.random.default_rng(3300 + index)
        still = STILLS[int(rng.integers(0, len(STILLS)))](rng, bases)
        scan = 1.0 - 0.25 * (np.arange(H) % 2)[:, None, None]
        frames.append(np.clip(still * scan, 0, 1))
    strip = draw.to_image(np.concatenate(frames, axis=0), "RGB")
    return strip.quantize(256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
