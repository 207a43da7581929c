"""Drawing helpers shared by every image family.

Two kinds of tools live here: `Sketch`, an anti-aliased vector surface (shapes are drawn at a
multiple of the final size and averaged down), and numpy functions for textures, blur,
lighting and compositing on float arrays in [0, 1].

Every size, position and radius the families pass is in panel pixels. Under `pixel_density(2)`
the same calls give pictures of twice the width and height for high-density screens: the shapes
are drawn finer, while random fields are drawn from the seeds at panel resolution and enlarged,
so both densities show the same design.
"""

import contextlib
import io
import math

import numpy as np
from PIL import Image, ImageDraw, ImageFont

from . import theme

SUPERSAMPLE = 4

_font_cache = {}
_density = 1


@contextlib.contextmanager
def pixel_density(density):
    """Render with `density` image pixels per panel pixel (1 or 2) inside the block."""
    global _density
    previous, _density = _density, density
    try:
        yield
    finally:
        _density = previous


def density():
    return _density


def px(length):
    """A length in panel pixels as image pixels at the current density."""
    return length * _density


def font(name, size):
    """A Liberation font from `theme.FONTS` at `size` pixels (cached; sizes may be fractional)."""
    key = (name, size)
    if key not in _font_cache:
        _font_cache[key] = ImageFont.truetype(theme.FONT_DIR + theme.FONTS[name], int(round(size)))
    return _font_cache[key]


class Sketch:
    """A surface addressed in panel pixels and drawn `scale` times larger than the picture.

    Mode "RGBA" keeps colours; mode "L" is a single grey plane (masks, luminance) for which a
    colour tuple counts as its first component, or 0 when its alpha is 0. The shape functions
    can therefore draw the same way into either.
    """

    def __init__(self, width, height, scale=SUPERSAMPLE, mode="RGBA"):
        self.width, self.height, self.supersample, self.mode = width, height, scale, mode
        self.scale = scale * _density
        self.canvas = Image.new(mode, (width * self.scale, height * self.scale), 0)
        self.pen = ImageDraw.Draw(self.canvas)

    def _ink(self, colour):
        if colour is None or self.mode != "L" or not isinstance(colour, tuple):
            return colour
        return colour[0] if len(colour) < 4 or colour[3] else 0

    def _xy(self, points):
        s = self.scale
        return [(x * s, y * s) for x, y in points]

    def _box(self, x0, y0, x1, y1):
        s = self.scale
        return [x0 * s, y0 * s, x1 * s - 1, y1 * s - 1]

    def _w(self, width):
        return max(1, int(round(width * self.scale)))

    def ellipse(self, cx, cy, rx, ry=None, fill=None, outline=None, width=1.0):
        ry = rx if ry is None else ry
        self.pen.ellipse(self._box(cx - rx, cy - ry, cx + rx, cy + ry), fill=self._ink(fill),
                         outline=self._ink(outline), width=self._w(width))

    def ring(self, cx, cy, r, colour, width):
        """A circle outline whose stroke is centred on radius `r`."""
        half = width / 2.0
        self.ellipse(cx, cy, r + half, outline=colour, width=width)

    def rect(self, x0, y0, x1, y1, fill=None, outline=None, width=1.0, radius=0.0):
        box = self._box(x0, y0, x1, y1)
        if radius > 0:
            self.pen.rounded_rectangle(box, radius=radius * self.scale, fill=self._ink(fill),
                                       outline=self._ink(outline), width=self._w(width))
        else:
            self.pen.rectangle(box, fill=self._ink(fill), outline=self._ink(outline),
                               width=self._w(width))

    def polygon(self, points, fill=None, outline=None, width=1.0):
        self.pen.polygon(self._xy(points), fill=self._ink(fill))
        if outline is not None:
            self.line(list(points) + [points[0]], outline, width)

    def line(self, points, colour, width=1.0):
        self.pen.line(self._xy(points), fill=self._ink(colour), width=self._w(width),
                      joint="curve")
        for x, y in (points[0], points[-1]):
            self.ellipse(x, y, width / 2.0, fill=colour)

    def arc(self, cx, cy, r, start_deg, end_deg, colour, width=1.0):
        """An arc of the circle of radius `r`; angles in degrees clockwise from 3 o'clock."""
        steps = max(8, int(abs(end_deg - start_deg) / 3))
        points = [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a)))
                  for a in np.linspace(start_deg, end_deg, steps)]
        self.line(points, colour, width)

    def text(self, x, y, words, face, size, fill, anchor="mm", tracking=0.0, mirror=False,
             angle=0.0):
        """Text anchored at (x, y); `tracking` adds pixels between letters; `mirror` flips it
        left to right in place; `angle` turns it counter-clockwise about the anchor."""
        if not mirror and tracking == 0 and angle == 0:
            self.pen.text((x * self.scale, y * self.scale), words, fill=self._ink(fill),
                          font=font(face, size * self.scale), anchor=anchor)
            return
        layer = text_layer(words, face, size * self.scale, fill, tracking * self.scale)
        if mirror:
            layer = layer.transpose(Image.Transpose.FLIP_LEFT_RIGHT)
        if angle:
            layer = layer.rotate(angle, resample=Image.Resampling.BICUBIC, expand=True)
        w, h = layer.size
        ax = {"l": 0.0, "m": 0.5, "r": 1.0}[anchor[0]]
        ay = {"t": 0.0, "m": 0.5, "b": 1.0, "s": 0.8}[anchor[1]]
        left = int(round(x * self.scale - ax * w))
        top = int(round(y * self.scale - ay * h))
        if self.mode == "L":
            self.canvas.paste(self._ink(fill), (left, top), layer.getchannel("A"))
        else:
            self.canvas.alpha_composite(layer, (max(0, left), max(0, top)),
                                        (max(0, -left), max(0, -top)))

    def image(self):
        return self.canvas.resize((px(self.width), px(self.height)), Image.Resampling.BOX)

    def coverage(self):
        """What was drawn, as floats in [0, 1] at final size: alpha, or the grey of mode L."""
        small = self.image()
        plane = small if self.mode == "L" else small.getchannel("A")
        return np.asarray(plane, np.float32) / 255.0


def text_layer(words, face, size, fill, tracking=0.0):
    """A tight RGBA image of a line of text with extra space between the letters."""
    f = font(face, size)
    advances = [f.getlength(c) + tracking for c in words]
    width = int(math.ceil(sum(advances) - tracking)) + 4
    ascent, descent = f.getmetrics()
    layer = Image.new("RGBA", (max(1, width), ascent + descent + 4), (0, 0, 0, 0))
    pen = ImageDraw.Draw(layer)
    x = 2.0
    for c, advance in zip(words, advances):
        pen.text((x, 2), c, fill=fill, font=f)
        x += advance
    return layer


def text_width(words, face, size, tracking=0.0):
    f = font(face, size)
    return sum(f.getlength(c) for c in words) + tracking * max(0, len(words) - 1)


# ----------------------------------------------------------------------------------------
# Float image arrays

def to_array(image):
    return np.asarray(image.convert("RGBA"), dtype=np.float32) / 255.0


def to_image(array, mode="RGBA"):
    data = np.clip(np.rint(array * 255.0), 0, 255).astype(np.uint8)
    if mode == "RGB" and data.shape[-1] == 4:
        data = data[..., :3]
    return Image.fromarray(data, mode)


def solid(width, height, colour, alpha=1.0):
    out = np.empty((px(height), px(width), 4), np.float32)
    out[..., :3] = np.asarray(colour, np.float32) / 255.0
    out[..., 3] = alpha
    return out


def rgb(colour):
    return np.asarray(colour, np.float32) / 255.0


def over(base, layer):
    """Porter-Duff `layer` over `base`, both straight-alpha float RGBA arrays."""
    la = layer[..., 3:4]
    ba = base[..., 3:4]
    out_a = la + ba * (1.0 - la)
    safe = np.where(out_a > 0, out_a, 1.0)
    out = np.empty_like(base)
    out[..., :3] = (layer[..., :3] * la + base[..., :3] * ba * (1.0 - la)) / safe
    out[..., 3:4] = out_a
    return out


def paint(base, colour, mask, opacity=1.0):
    """Lay `colour` over the RGB of `base` wherever `mask` (h x w, 0..1) says."""
    m = (np.clip(mask, 0.0, 1.0) * opacity)[..., None]
    base[..., :3] = base[..., :3] * (1.0 - m) + rgb(colour) * m
    return base


def add_light(base, colour, amount):
    """Additive light (a glow or a highlight) of `colour` scaled by the map `amount`."""
    base[..., :3] = np.clip(base[..., :3] + rgb(colour) * amount[..., None], 0.0, 1.0)
    return base


def blur(field, radius):
    """An approximate Gaussian blur (three box passes) of a 2-D or 3-D float array."""
    if radius <= 0:
        return field
    out = field
    # The box is sized in panel pixels, so a picture is as soft at every density.
    box = max(1, int(round(radius * 0.86))) * _density
    for axis in (0, 1):
        for _ in range(3):
            out = _box_pass(out, box, axis)
    return out


def _box_pass(field, half, axis):
    pad = [(0, 0)] * field.ndim
    pad[axis] = (half + 1, half)
    padded = np.pad(field, pad, mode="edge")
    summed = np.cumsum(padded, axis=axis, dtype=np.float64)
    n = field.shape[axis]
    hi = np.take(summed, np.arange(2 * half + 1, 2 * half + 1 + n), axis=axis)
    lo = np.take(summed, np.arange(0, n), axis=axis)
    return ((hi - lo) / (2 * half + 1)).astype(np.float32)


def relief(height, strength=1.0, light=(-0.6, -0.8)):
    """Lambert-style shading of a height map lit from the top left: >0 lit, <0 shaded."""
    gy, gx = np.gradient(height.astype(np.float32))
    lx, ly = light
    # Gradients are per image pixel; per panel pixel keeps the bevels' light at every density.
    return np.clip(-(gx * lx + gy * ly) * (strength * _density), -1.0, 1.0)


def shade(base, shading, highlight=(200, 197, 190), shadow=(0, 0, 0), gain=1.0):
    """Brighten where `shading` > 0 and darken where it is < 0."""
    lit = np.clip(shading * gain, 0.0, 1.0)[..., None]
    dark = np.clip(-shading * gain, 0.0, 1.0)[..., None]
    base[..., :3] = base[..., :3] * (1 - lit) + rgb(highlight) * lit
    base[..., :3] = base[..., :3] * (1 - dark) + rgb(shadow) * dark
    return base


def value_noise(width, height, cell, rng):
    """Smooth noise in [0, 1]: a random grid of `cell`-pixel spacing, bicubically enlarged."""
    gw = int(math.ceil(width / cell)) + 3
    gh = int(math.ceil(height / cell)) + 3
    grid = rng.random((gh, gw)).astype(np.float32)
    step = px(cell)
    big = Image.fromarray(grid, "F").resize((gw * step, gh * step), Image.Resampling.BICUBIC)
    return np.asarray(big, np.float32)[step:step + px(height), step:step + px(width)]


def brushed(width, height, rng, streak=40):
    """Fine horizontal streaks of machined metal, zero-mean, roughly unit amplitude."""
    rows = rng.normal(size=(height, width // streak + 3)).astype(np.float32)
    step = px(streak)
    streaks = np.asarray(Image.fromarray(rows, "F").resize(
        ((width // streak + 3) * step, px(height)), Image.Resampling.BILINEAR), np.float32)
    streaks = streaks[:, step:step + px(width)]
    grain = enlarge(rng.normal(size=(height, width)).astype(np.float32))
    return 0.6 * streaks + 0.4 * blur(grain, 0.6) * 1.5


def enlarge(field):
    """A per-panel-pixel field (random grain drawn from a seed) at the current density."""
    return field.repeat(_density, axis=0).repeat(_density, axis=1)


def grid(width, height):
    """(ys, xs) per image pixel in panel pixels, placed so that x + 0.5 is the pixel's centre:
    the plain pixel indices at density 1."""
    ys, xs = np.mgrid[0:px(height), 0:px(width)].astype(np.float32)
    return (ys + 0.5) / _density - 0.5, (xs + 0.5) / _density - 0.5


def panel_rows(height):
    """The panel row each image row belongs to, for patterns one panel pixel high."""
    return np.arange(px(height)) // _density


def radial(width, height, cx, cy, radius):
    """Distance from (cx, cy) divided by `radius`, per pixel centre."""
    ys, xs = grid(width, height)
    return np.hypot(xs + 0.5 - cx, ys + 0.5 - cy) / radius


def mask_of(width, height, draw_fn, scale=SUPERSAMPLE):
    """Coverage mask of whatever `draw_fn(sketch)` draws in white."""
    sketch = Sketch(width, height, scale, mode="L")
    draw_fn(sketch)
    return sketch.coverage()


def glow(mask, radius, gain=1.0):
    """A soft halo around `mask`, strongest at the shape."""
    return np.clip(blur(mask, radius) * gain, 0.0, 1.0)


def recess(base, mask, floor=theme.PANEL_DEEP, depth=0.85, bevel=1.2, strength=2.2):
    """Sink `mask` into the surface: a darker floor with a lit lower-right wall."""
    paint(base, floor, mask, depth)
    return shade(base, relief(-blur(mask, bevel), strength))


def raise_(base, mask, bevel=1.0, strength=2.0):
    """Lift `mask` out of the surface: lit upper-left edge, shaded lower-right edge."""
    return shade(base, relief(blur(mask, bevel), strength))


def engrave(base, mask, ink=theme.INK, opacity=1.0):
    """Print `mask` in `ink`, with a hairline shadow so it reads as filled engraving."""
    shadow = np.roll(np.roll(mask, px(1), axis=0), px(1), axis=1)
    paint(base, (0, 0, 0), shadow, 0.45 * opacity)
    return paint(base, ink, mask, opacity)


def screw(sketch, cx, cy, r, angle_deg):
    """A slotted screw head in grey tones (drawn into a sketch, shaded later by its own art)."""
    sketch.ellipse(cx, cy, r + 0.8, fill=(12, 12, 14, 255))
    sketch.ellipse(cx, cy, r, fill=(118, 116, 120, 255))
    sketch.ellipse(cx - r * 0.25, cy - r * 0.25, r * 0.6, fill=(150, 148, 150, 255))
    a = math.radians(angle_deg)
    dx, dy = math.cos(a) * r * 0.85, math.sin(a) * r * 0.85
    sketch.line([(cx - dx, cy - dy), (cx + dx, cy + dy)], (30, 29, 32, 255), max(0.8, r * 0.32))


def crop(array, rect):
    x, y, w, h = (px(v) for v in rect)
    return array[y:y + h, x:x + w].copy()


def png_bytes(image):
    """PNG encoding with no ancillary chunks, so the same pixels always give the same bytes."""
    buffer = io.BytesIO()
    image.save(buffer, format="PNG", compress_level=6)
    return buffer.getvalue()
