"""The screen clips: nine 50-frame loops of mock footage, plus the strip of glitch stills.

Footage is rendered as two float planes per frame, luminance and an accent (the parts that
glow), with one subject per mode: a gear train and pendulum (grn), a metronome with marching
figures (bte), a watching eye over an oscilloscope (amp). Every motion is periodic over the 50
frames, so frame 49 runs into frame 0 without a jump. The trigger type then treats the
footage: whole frames (all), vertical bands of time-shifted and time-reversed frames (alt), or
horizontal bands sliding sideways (chs). Film grain, scanlines, vignette and flicker come last,
and each frame is mapped onto a fixed palette: a tinted ramp plus an accent ramp.
"""

import math

import numpy as np
from PIL import Image

from . import draw, emblems, glitches, theme
from .draw import Sketch

W, H, FRAMES = 216, 517, 50
SCALE = 2
# Tones per ramp and film grain: fewer tones and coarser grain give smaller strips.
RAMP, ACCENT_RAMP = 40, 24
GRAIN, GRAIN_BLOCK = 0.03, 2
WHITE = (255, 255, 255, 255)
CUT = (0, 0, 0, 0)
ACCENT = {"grn": (255, 120, 40), "bte": (255, 70, 50), "amp": (255, 40, 40)}


class Frame:
    """Two sketches at once: `lum` for the picture, `glow` for the accent-coloured parts."""

    def __init__(self):
        self.lum = Sketch(W, H, SCALE, mode="L")
        self.glow = Sketch(W, H, SCALE, mode="L")

    def planes(self):
        return self.lum.coverage(), self.glow.coverage()


def grey(level):
    v = int(max(0, min(255, level * 255)))
    return (v, v, v, 255)


def _polar(cx, cy, r, deg):
    a = math.radians(deg)
    return (cx + r * math.cos(a), cy + r * math.sin(a))


# ----------------------------------------------------------------------------------------
# Subjects: each draws frame `f` of 50 into a Frame.

def _backdrop_grid(s, level, step=24):
    for x in range(0, W + 1, step):
        s.line([(x, 0), (x, H)], grey(level), 0.6)
    for y in range(0, H + 1, step):
        s.line([(0, y), (W, y)], grey(level), 0.6)


def gears_and_pendulum(frame, f):
    s, g = frame.lum, frame.glow
    t = f / FRAMES
    _backdrop_grid(s, 0.10)
    big = 360.0 / 12 * 2 * t
    emblems.gear(s, 92, 138, 66, 12, big, fill=grey(0.55))
    s.ellipse(92, 138, 30, fill=grey(0.2))
    for k in range(6):
        s.line([(92, 138), _polar(92, 138, 44, big + k * 60)], grey(0.45), 5)
    s.ellipse(92, 138, 9, fill=grey(0.7))
    small = -big * 12 / 7 + 360 / 14
    emblems.gear(s, 92 + 66 + 26, 138 + 58, 40, 7, small, fill=grey(0.4))
    emblems.gear(s, 40, 236, 26, 7, -big * 12 / 7 + 8, fill=grey(0.32))
    swing = 26.0 * math.sin(2 * math.pi * t)
    pivot = (108, 292)
    bob = _polar(*pivot, 165, 90 - swing)
    s.rect(40, 280, 176, 292, fill=grey(0.35), radius=2)
    s.line([pivot, bob], grey(0.6), 4)
    s.ellipse(*bob, 22, fill=grey(0.75))
    s.ellipse(bob[0] - 6, bob[1] - 6, 7, fill=grey(0.95))
    g.ellipse(*bob, 9, fill=WHITE)
    for k in range(-4, 5):
        x = 108 + k * 18
        s.line([(x, 478), (x, 490 if k % 2 else 496)], grey(0.4), 1.5)
    g.ellipse(92, 138, 5, fill=WHITE)


def metronome_and_march(frame, f):
    s, g = frame.lum, frame.glow
    t = f / FRAMES
    beat = (2 * t) % 1.0
    for k in range(4):
        r = 18 + ((beat + k / 4.0) % 1.0) * 80
        fade = 1.0 - ((beat + k / 4.0) % 1.0)
        s.ring(108, 96, r, grey(0.55 * fade), 3)
    pulse = math.exp(-beat * 6)
    s.ellipse(108, 96, 16 + 6 * pulse, fill=grey(0.5 + 0.5 * pulse))
    g.ellipse(108, 96, 8 + 8 * pulse, fill=WHITE)
    s.polygon([(78, 420), (138, 420), (122, 200), (94, 200)], fill=grey(0.33))
    s.polygon([(86, 410), (130, 410), (118, 214), (98, 214)], fill=grey(0.18))
    for k in range(8):
        y = 230 + k * 20
        s.line([(101, y), (115, y)], grey(0.42), 1.2)
    arm = 28.0 * math.sin(2 * math.pi * 2 * t)
    pivot = (108, 398)
    tip = _polar(*pivot, 196, -90 + arm)
    s.line([pivot, tip], grey(0.8), 3.5)
    weight = _polar(*pivot, 130, -90 + arm)
    s.rect(weight[0] - 9, weight[1] - 6, weight[0] + 9, weight[1] + 6, fill=grey(0.9), radius=2)
    s.rect(60, 420, 156, 436, fill=grey(0.4), radius=3)
    for k in range(5):
        _marcher(s, ((k * 54 + 54 * t) % 270) - 27, 492, 2 * t + k * 0.5)


def _marcher(s, x, y, phase):
    step = 11 * math.sin(2 * math.pi * phase)
    s.ellipse(x, y - 36, 5, fill=grey(0.7))
    s.line([(x, y - 30), (x, y - 12)], grey(0.7), 3)
    s.line([(x, y - 12), (x + step * 0.6, y)], grey(0.7), 3)
    s.line([(x, y - 12), (x - step * 0.6, y)], grey(0.7), 3)
    s.line([(x, y - 26), (x + 8, y - 22 - step * 0.4)], grey(0.7), 2.5)
    s.line([(x + 8, y - 22 - step * 0.4), (x + 8, y - 40)], grey(0.55), 1.5)


def eye_and_scope(frame, f):
    s, g = frame.lum, frame.glow
    t = f / FRAMES
    cx, cy = 108, 128
    blink = max(0.0, math.cos(2 * math.pi * (t - 0.5))) ** 40
    open_h = 58 * (1 - 0.92 * blink)
    lid = [(cx - 96 + 192 * u, cy - open_h * math.sin(math.pi * u)) for u in np.linspace(0, 1, 40)]
    low = [(cx - 96 + 192 * u, cy + open_h * 0.8 * math.sin(math.pi * u))
           for u in np.linspace(1, 0, 40)]
    s.polygon(lid + low, fill=grey(0.62))
    ix = cx + 26 * math.sin(2 * math.pi * t)
    iy = cy + 8 * math.sin(4 * math.pi * t)
    level = 0.5 + 0.5 * math.sin(2 * math.pi * 3 * t) ** 2
    s.ellipse(ix, iy, 36, fill=grey(0.3))
    g.ellipse(ix, iy, 34, fill=WHITE)
    g.ellipse(ix, iy, 10 + 10 * level, fill=CUT)
    s.ellipse(ix, iy, 10 + 10 * level, fill=grey(0.02))
    s.ellipse(ix - 10, iy - 12, 6, fill=grey(1.0))
    lid_mask = Sketch(W, H, SCALE, mode="L")
    lid_mask.polygon(lid + low, fill=WHITE)
    outside = Image.eval(lid_mask.canvas, lambda v: 255 - v)
    s.canvas.paste(0, (0, 0) + s.canvas.size, outside)
    g.canvas.paste(0, (0, 0) + g.canvas.size, outside)
    s.line(lid, grey(0.85), 3)
    for k in range(9):
        a = 200 + k * 17.5
        s.line([_polar(cx, cy + 40, 108, a), _polar(cx, cy + 40, 120 + 6 * (k % 2), a)],
               grey(0.5), 2)

    top, bottom = 262, 430
    s.rect(14, top, 202, bottom, fill=grey(0.12), radius=8)
    for x in np.linspace(14, 202, 9):
        s.line([(x, top), (x, bottom)], grey(0.2), 0.7)
    for y in np.linspace(top, bottom, 7):
        s.line([(14, y), (202, y)], grey(0.2), 0.7)
    mid = (top + bottom) / 2.0
    xs = np.linspace(18, 198, 120)
    envelope = 0.55 + 0.45 * np.sin(2 * np.pi * (t + xs / 190.0)) ** 2
    wave = np.sin(xs / 7.0 - 2 * np.pi * 3 * t) * envelope * 58
    trace = list(zip(xs, mid - wave))
    s.line(trace, grey(0.95), 2)
    g.line(trace, WHITE, 1.2)
    for k in range(12):
        height = 8 + 60 * (0.5 + 0.5 * math.sin(2 * math.pi * (t * 2 + k / 12.0))) ** 2
        x = 20 + k * 15.5
        s.rect(x, 500 - height, x + 11, 500, fill=grey(0.55))
        if height > 50:
            g.rect(x, 500 - height, x + 11, 500 - height + 6, fill=WHITE)


SUBJECTS = {"grn": gears_and_pendulum, "bte": metronome_and_march, "amp": eye_and_scope}


def footage(mode):
    """The clean loop of a mode: (lum, accent) arrays shaped (50, H, W)."""
    lum = np.empty((FRAMES, H, W), np.float32)
    accent = np.empty((FRAMES, H, W), np.float32)
    for f in range(FRAMES):
        frame = Frame()
        SUBJECTS[mode](frame, f)
        lum[f], accent[f] = frame.planes()
    return lum, accent


# ----------------------------------------------------------------------------------------
# Treatments by trigger type

def whole(planes, rng):
    return planes


def vertical_bands(planes, rng, band=27):
    """Alternate bands play forward and backward, each from its own moment of the loop."""
    out = [np.empty_like(p) for p in planes]
    f = np.arange(FRAMES)
    for k, x in enumerate(range(0, W, band)):
        offset = int(rng.integers(0, FRAMES))
        source = (f + offset) % FRAMES if k % 2 == 0 else (offset - f) % FRAMES
        for o, p in zip(out, planes):
            o[:, :, x:x + band] = p[source, :, x:x + band]
    for x in range(band, W, band):
        out[0][:, :, x] *= 0.35
    return tuple(out)


def horizontal_bands(planes, rng):
    """Bands of rows slide sideways on smooth periodic paths, a few from another moment."""
    out = [p.copy() for p in planes]
    f = np.arange(FRAMES)
    y = 0
    while y < H:
        height = int(rng.integers(6, 48))
        amplitude = float(rng.choice([0, 0, 6, 14, 30, 60]))
        cycles = int(rng.integers(1, 4))
        phase = rng.uniform(0, 2 * np.pi)
        shift = int(rng.integers(0, FRAMES)) if rng.random() < 0.3 else 0
        offsets = np.rint(amplitude * np.sin(2 * np.pi * cycles * f / FRAMES + phase)).astype(int)
        for i in range(FRAMES):
            src = (i + shift) % FRAMES
            for o, p in zip(out, planes):
                o[i, y:y + height] = np.roll(p[src, y:y + height], offsets[i], axis=1)
        y += height
    return tuple(out)


TREATMENTS = {"all": whole, "alt": vertical_bands, "chs": horizontal_bands}


# ----------------------------------------------------------------------------------------
# Film look and palette

def film(lum, rng):
    """Vignette, scanlines, periodic flicker and roll bar, per-frame grain, dust and scratches."""
    ys, xs = np.mgrid[0:H, 0:W].astype(np.float32)
    vignette = 1.0 - 0.6 * (((xs - W / 2) / (W * 0.62)) ** 2 + ((ys - H / 2) / (H * 0.62)) ** 2)
    scan = 1.0 - 0.22 * (np.arange(H) % 2)[:, None]
    out = lum * 0.8 + 0.04
    for f in range(FRAMES):
        t = f / FRAMES
        roll = 0.06 * np.exp(-((ys - (t * (H + 120) - 60)) / 30.0) ** 2)
        flicker = 1.0 + 0.05 * math.sin(2 * math.pi * 5 * t) + rng.normal(0, 0.015)
        grain = rng.normal(0, GRAIN, (H // GRAIN_BLOCK + 1, W // GRAIN_BLOCK + 1))
        grain = grain.repeat(GRAIN_BLOCK, 0).repeat(GRAIN_BLOCK, 1)[:H, :W]
        # Grain rides on the light: it shows in the picture and leaves the black calm.
        grain *= np.clip(out[f] * 2.5, 0.1, 1.0)
        out[f] = (out[f] * flicker + roll + grain) * vignette * scan
        for _ in range(int(rng.poisson(1.2))):
            x, y = int(rng.integers(0, W)), int(rng.integers(0, H))
            out[f, max(0, y - 1):y + 2, max(0, x - 1):x + 2] = rng.choice([0.0, 0.85])
        if rng.random() < 0.25:
            x = int(rng.integers(4, W - 4))
            out[f, :, x] = np.clip(out[f, :, x] + 0.18, 0, 1)
    return np.clip(out, 0.0, 1.0)


def palette(mode):
    """RAMP steps from the mode's shadow tint to its light tint, then ACCENT_RAMP of its glow."""
    dark, light = (draw.rgb(c) for c in theme.FOOTAGE_TINT[mode])
    u = np.linspace(0, 1, RAMP)[:, None] ** 1.15
    ramp = dark * (1 - u) + light * u
    v = np.linspace(0, 1, ACCENT_RAMP)[:, None]
    accent = draw.rgb(ACCENT[mode]) * np.clip(v * 1.6, 0, 1) + np.clip(v * 1.6 - 1, 0, 1) * 0.8
    colours = np.clip(np.concatenate([ramp, accent]), 0, 1)
    return (np.rint(colours * 255).astype(np.uint8)).ravel().tolist()


def to_palette_strip(lum, accent, mode):
    """Map frames to palette indices: glowing pixels use the accent ramp."""
    glowing = accent > 0.5
    main = np.rint(lum * (RAMP - 1)).astype(np.uint8)
    hot = (RAMP + np.rint(np.clip(lum * 1.3, 0, 1) * (ACCENT_RAMP - 1))).astype(np.uint8)
    indices = np.where(glowing, hot, main).reshape(FRAMES * H, W)
    strip = Image.fromarray(indices, "P")
    strip.putpalette(palette(mode))
    return strip


def clip(mode, trigger, base):
    seed = 700 + 10 * list(SUBJECTS).index(mode) + list(TREATMENTS).index(trigger)
    rng = np.random.default_rng(seed)
    lum, accent = TREATMENTS[trigger](base, rng)
    return to_palette_strip(film(lum, rng), accent, mode)


def clip_file(mode, trigger):
    return "%s-%s-50frms-216x517-min.png" % (mode, trigger)


def render():
    bases = {mode: footage(mode) for mode in SUBJECTS}
    images = {clip_file(mode, trigger): clip(mode, trigger, bases[mode])
              for mode in SUBJECTS for trigger in TREATMENTS}
    images["swap.png"] = glitches.glitch_strip(bases)
    return images
