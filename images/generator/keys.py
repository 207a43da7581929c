"""Small keys and switches: the Max Size keys, the Time Align rocker, Stuck and Help.

All share one key cap: a bevelled dark square with an engraved icon that is lit amber when the
key is on. The images are transparent around the cap, so the panel's bed shows through.
"""

import numpy as np

from . import draw, layout, theme

WHITE = (255, 255, 255, 255)
CUT = (0, 0, 0, 0)
CAP = (54, 53, 58)
CAP_GREY = (132, 130, 134)
CAP_DARK = (26, 25, 28)


def keycap(size, box, icon, lit, colour=CAP, seed=1, icon_ink=theme.INK_DIM):
    """A key cap filling `box` (x0, y0, x1, y1) of an image of `size`, with `icon(sketch)`."""
    width, height = size
    x0, y0, x1, y1 = box
    cap = draw.mask_of(width, height, lambda s: s.rect(x0, y0, x1, y1, fill=WHITE, radius=3))
    art = draw.mask_of(width, height, icon)
    out = draw.solid(width, height, colour)
    rng = np.random.default_rng(seed)
    out[..., :3] *= (1.0 + draw.brushed(width, height, rng, streak=12) * 0.04)[..., None]
    draw.raise_(out, cap, bevel=1.0, strength=1.8 if lit else 3.0)
    if lit:
        draw.paint(out, theme.AMBER, art)
        draw.add_light(out, theme.AMBER_HOT, draw.blur(art, 0.5) * 0.5)
        halo = draw.solid(width, height, theme.AMBER, 0.0)
        halo[..., 3] = draw.glow(cap, 2.5, gain=1.6) * (1.0 - cap) * 0.8
        out[..., 3] = cap
        draw.add_light(out, theme.AMBER, draw.glow(art, 2.0) * 0.5)
        return draw.over(halo, out)
    draw.engrave(out, art, icon_ink)
    out[..., 3] = cap
    return out


def _moon(phase):
    """Icon of the Max Size keys: a crescent, a half and a full moon."""
    def icon(s, cx, cy):
        s.ellipse(cx, cy, 5.2, fill=WHITE)
        if phase == "crescent":
            s.ellipse(cx + 2.6, cy - 1.0, 4.6, fill=CUT)
        elif phase == "half":
            s.rect(cx, cy - 6, cx + 6, cy + 6, fill=CUT)
        else:
            s.ellipse(cx - 1.5, cy - 1.2, 1.1, fill=CUT)
            s.ellipse(cx + 1.8, cy + 1.6, 0.8, fill=CUT)
    return icon


MOONS = {"small": "crescent", "medium": "half", "large": "full"}


def max_size_key(name, lit):
    bounds = layout.MAXSIZE_BOUNDS[name]
    x, y, w, h = layout.local(layout.MAXSIZE_AREAS[name], bounds)
    cx, cy = x + w / 2.0, y + h / 2.0
    moon = _moon(MOONS[name])
    art = keycap(bounds[2:], (x, y, x + w, y + h), lambda s: moon(s, cx, cy), lit, seed=31)
    return draw.to_image(art)


def _hourglass(s, cx, cy):
    s.polygon([(cx - 5, cy - 7), (cx + 5, cy - 7), (cx + 0.8, cy), (cx + 5, cy + 7),
               (cx - 5, cy + 7), (cx - 0.8, cy)], fill=WHITE)
    s.polygon([(cx - 3.2, cy - 5.6), (cx + 3.2, cy - 5.6), (cx, cy - 1.5)], fill=CUT)
    s.rect(cx - 6.5, cy - 8.5, cx + 6.5, cy - 7, fill=WHITE)
    s.rect(cx - 6.5, cy + 7, cx + 6.5, cy + 8.5, fill=WHITE)


def rocker(on):
    """The Time Align switch: a ring (off) and an hourglass (on) either side of the rocker."""
    width, height = layout.TIME_ALIGN[2], layout.TIME_ALIGN[3]
    x0, x1, y0, y1 = 20.0, 64.0, 3.0, 28.0
    mid = (x0 + x1) / 2.0
    out = draw.solid(width, height, (0, 0, 0), 0.0)
    marks = draw.mask_of(width, height, lambda s: (s.ring(9.5, 16, 5.5, WHITE, 1.8),
                                                   _hourglass(s, 76, 16)))
    ink = draw.solid(width, height, theme.INK)
    ink[..., 3] = marks
    out = draw.over(out, ink)

    body = draw.mask_of(width, height, lambda s: s.rect(x0, y0, x1, y1, fill=WHITE, radius=4))
    raised_side = (mid, x1) if not on else (x0, mid)
    raised = draw.mask_of(width, height, lambda s: s.rect(raised_side[0], y0, raised_side[1], y1,
                                                          fill=WHITE))
    cap = draw.solid(width, height, CAP)
    xs = draw.grid(width, height)[1]
    tilt = np.clip((xs - mid) / (x1 - x0) * (1 if not on else -1) * 2, -1, 1)
    cap[..., :3] *= (1.0 + 0.35 * tilt)[..., None]
    draw.raise_(cap, body, bevel=0.8, strength=2.5)
    draw.raise_(cap, raised * body, bevel=1.0, strength=1.5)
    seam = draw.mask_of(width, height, lambda s: s.line([(mid, y0 + 2), (mid, y1 - 2)],
                                                        WHITE, 1.0))
    draw.paint(cap, (8, 8, 9), seam, 0.8)
    lamp_x = x1 - 7 if on else x0 + 7
    lamp = draw.mask_of(width, height, lambda s: s.rect(lamp_x - 2, y0 + 6, lamp_x + 2, y1 - 6,
                                                        fill=WHITE, radius=1.5))
    if on:
        draw.paint(cap, theme.AMBER, lamp)
        draw.add_light(cap, theme.AMBER, draw.glow(lamp, 2.0) * 0.6 * body)
    else:
        draw.paint(cap, (30, 22, 16), lamp)
    cap[..., 3] = body
    return draw.to_image(draw.over(out, cap))


def _armchair(s, cx, cy):
    s.rect(cx - 6.5, cy - 8, cx + 6.5, cy + 1, fill=WHITE, radius=2.5)
    s.rect(cx - 9.5, cy - 2, cx - 5.5, cy + 5, fill=WHITE, radius=1.5)
    s.rect(cx + 5.5, cy - 2, cx + 9.5, cy + 5, fill=WHITE, radius=1.5)
    s.rect(cx - 6, cy + 1.5, cx + 6, cy + 5, fill=WHITE, radius=1)
    s.line([(cx - 8, cy + 5), (cx - 8.5, cy + 8)], WHITE, 1.4)
    s.line([(cx + 8, cy + 5), (cx + 8.5, cy + 8)], WHITE, 1.4)


def stuck_key(down):
    width, height = layout.STUCK[2], layout.STUCK[3]
    top = 1.0 if down else height / 2.0 + 1.0
    box = (2.0, top, width - 2.0, top + height / 2.0 - 2.0)
    cx, cy = width / 2.0, top + (height / 2.0 - 2.0) / 2.0
    art = keycap((width, height), box, lambda s: _armchair(s, cx, cy - 0.5), lit=down, seed=37)
    return draw.to_image(art)


def help_key(on):
    width, height = layout.HELP_KEY_SIZE
    box = (5.0, 4.0, width - 4.0, height - 3.0)

    def mark(s):
        s.text(width / 2.0 + 0.5, height / 2.0 + 0.5, "?", "serif", 20, WHITE)
    colour, ink = (CAP_DARK, theme.AMBER) if on else (CAP_GREY, (40, 38, 42))
    return draw.to_image(keycap((width, height), box, mark, lit=False, colour=colour, seed=41,
                                icon_ink=ink))


def render():
    images = {}
    for name in layout.MAXSIZE_BOUNDS:
        images["maxsize_%s_off.png" % name] = max_size_key(name, lit=False)
        images["maxsize_%s_on.png" % name] = max_size_key(name, lit=True)
    images["latency_off.png"] = rocker(on=False)
    images["latency_on.png"] = rocker(on=True)
    images["stuckmode_up.png"] = stuck_key(down=False)
    images["stuckmode_down.png"] = stuck_key(down=True)
    images["help_btn_off.png"] = help_key(on=False)
    images["help_btn_on.png"] = help_key(on=True)
    return images
