"""Stylised geometric emblems, drawn in white into a Sketch around a centre point.

Every function takes the sketch, the centre and a size (the emblem's rough radius) and draws
strokes and fills only; the caller turns the coverage into engraving, inlay or light.
"""

import math

WHITE = (255, 255, 255, 255)
CUT = (0, 0, 0, 0)


def _polar(cx, cy, r, deg):
    a = math.radians(deg)
    return (cx + r * math.cos(a), cy + r * math.sin(a))


def _arrow(s, cx, cy, r0, r1, deg, width, head):
    tip = _polar(cx, cy, r1, deg)
    s.line([_polar(cx, cy, r0, deg), _polar(cx, cy, r1 - head * 0.8, deg)], WHITE, width)
    left = _polar(*_polar(cx, cy, r1 - head, deg), head * 0.6, deg - 90)
    right = _polar(*_polar(cx, cy, r1 - head, deg), head * 0.6, deg + 90)
    s.polygon([tip, left, right], fill=WHITE)


def eye_in_triangle(s, cx, cy, size):
    top = (cx, cy - size)
    left = (cx - size * 1.08, cy + size * 0.78)
    right = (cx + size * 1.08, cy + size * 0.78)
    s.line([top, left, right, top], WHITE, size * 0.09)
    ey = cy + size * 0.22
    half = size * 0.56
    lid = [(cx - half + 2 * half * t, ey - size * 0.36 * math.sin(math.pi * t))
           for t in [i / 16 for i in range(17)]]
    low = [(x, 2 * ey - y) for x, y in reversed(lid)]
    s.line(lid, WHITE, size * 0.07)
    s.line(low, WHITE, size * 0.07)
    s.ellipse(cx, ey, size * 0.2, fill=WHITE)
    s.ellipse(cx, ey, size * 0.08, fill=CUT)
    for deg in (-90, -60, -120, -30, -150):
        s.line([_polar(cx, cy, size * 1.12, deg), _polar(cx, cy, size * 1.3, deg)], WHITE,
               size * 0.05)


def circular_sigil(s, cx, cy, size):
    s.ring(cx, cy, size, WHITE, size * 0.08)
    s.ring(cx, cy, size * 0.82, WHITE, size * 0.04)
    star = [_polar(cx, cy, size * 0.78, -90 + i * 3 * 360 / 7) for i in range(8)]
    s.line(star, WHITE, size * 0.055)
    s.ellipse(cx, cy, size * 0.12, fill=WHITE)
    for deg in (-90, 30, 150):
        x, y = _polar(cx, cy, size, deg)
        s.ellipse(x, y, size * 0.16, fill=CUT)
        s.ring(x, y, size * 0.11, WHITE, size * 0.05)


def skull(s, cx, cy, size):
    s.ellipse(cx, cy - size * 0.12, size * 0.8, size * 0.72, fill=WHITE)
    s.rect(cx - size * 0.45, cy + size * 0.2, cx + size * 0.45, cy + size * 0.78, fill=WHITE,
           radius=size * 0.15)
    for side in (-1, 1):
        s.ellipse(cx + side * size * 0.32, cy - size * 0.05, size * 0.22, size * 0.24, fill=CUT)
    s.polygon([(cx, cy + size * 0.18), (cx - size * 0.1, cy + size * 0.36),
               (cx + size * 0.1, cy + size * 0.36)], fill=CUT)
    for i in range(-2, 3):
        x = cx + i * size * 0.17
        s.line([(x, cy + size * 0.52), (x, cy + size * 0.78)], CUT, size * 0.06)


def chaos_star(s, cx, cy, size):
    for i in range(8):
        _arrow(s, cx, cy, size * 0.35, size * 1.05, i * 45 - 90, size * 0.08, size * 0.26)
    s.ellipse(cx, cy, size * 0.5, fill=CUT)
    skull(s, cx, cy, size * 0.42)


def hand(s, cx, cy, size, fill=WHITE):
    """An open right hand, palm to the viewer, fingers up; centre is the middle of the palm."""
    palm_w, palm_h = size * 0.52, size * 0.5
    s.rect(cx - palm_w, cy - palm_h * 0.6, cx + palm_w, cy + palm_h, fill=fill,
           radius=size * 0.22)
    fingers = [(-0.38, 0.95), (-0.12, 1.12), (0.14, 1.08), (0.39, 0.86)]
    for dx, length in fingers:
        x = cx + dx * size
        s.line([(x, cy - palm_h * 0.4), (x, cy - size * length)], fill, size * 0.22)
    thumb_base = (cx - palm_w * 0.85, cy + palm_h * 0.2)
    s.line([thumb_base, (cx - size * 0.95, cy - size * 0.25)], fill, size * 0.22)
    s.rect(cx - palm_w * 0.9, cy + palm_h * 0.6, cx + palm_w * 0.9, cy + palm_h * 1.5,
           fill=fill, radius=size * 0.08)


def hand_outline_gap(s, cx, cy, size, gap):
    """Clear a margin around the hand so it stands apart from what lies behind it."""
    palm_w, palm_h = size * 0.52 + gap, size * 0.5 + gap
    s.rect(cx - palm_w, cy - palm_h * 0.6 - gap, cx + palm_w, cy + palm_h, fill=CUT,
           radius=size * 0.22)
    for dx, length in [(-0.38, 0.95), (-0.12, 1.12), (0.14, 1.08), (0.39, 0.86)]:
        x = cx + dx * size
        s.line([(x, cy - palm_h * 0.4), (x, cy - size * length)], CUT, size * 0.22 + 2 * gap)
    s.line([(cx - size * 0.44, cy + size * 0.1), (cx - size * 0.95, cy - size * 0.25)], CUT,
           size * 0.22 + 2 * gap)


def wrench(s, x0, y0, x1, y1, width):
    s.line([(x0, y0), (x1, y1)], WHITE, width)
    for x, y in ((x0, y0), (x1, y1)):
        s.ellipse(x, y, width * 1.2, fill=WHITE)
        s.ellipse(x, y, width * 0.55, fill=CUT)
    dx, dy = x1 - x0, y1 - y0
    n = math.hypot(dx, dy)
    ux, uy = dx / n, dy / n
    s.polygon([(x1, y1), (x1 + ux * width * 1.6 - uy * width * 0.5,
                          y1 + uy * width * 1.6 + ux * width * 0.5),
               (x1 + ux * width * 1.6 + uy * width * 0.5,
                y1 + uy * width * 1.6 - ux * width * 0.5)], fill=CUT)


def hand_and_tool(s, cx, cy, size):
    wrench(s, cx - size * 1.05, cy + size * 0.85, cx + size * 1.0, cy - size * 0.8, size * 0.16)
    hand_outline_gap(s, cx, cy + size * 0.1, size * 0.82, size * 0.08)
    hand(s, cx, cy + size * 0.1, size * 0.82)


def round_emblem(s, cx, cy, size):
    s.ring(cx, cy, size, WHITE, size * 0.09)
    for i in range(16):
        long_tick = i % 4 == 0
        r0 = size * (0.62 if long_tick else 0.74)
        s.line([_polar(cx, cy, r0, i * 22.5 - 90), _polar(cx, cy, size * 0.86, i * 22.5 - 90)],
               WHITE, size * (0.08 if long_tick else 0.045))
    s.ellipse(cx, cy, size * 0.36, fill=WHITE)
    s.ellipse(cx + size * 0.13, cy - size * 0.06, size * 0.29, fill=CUT)
    s.line([(cx, cy), _polar(cx, cy, size * 0.6, 65)], WHITE, size * 0.07)
    s.ellipse(*_polar(cx, cy, size * 0.6, 65), size * 0.1, fill=WHITE)


def burst(s, cx, cy, size, rays=14):
    points = []
    for i in range(rays * 2):
        r = size * (1.0 if i % 2 == 0 else 0.55)
        points.append(_polar(cx, cy, r, i * 180.0 / rays - 90))
    s.polygon(points, fill=WHITE)


def hand_with_burst(s, cx, cy, size):
    burst(s, cx, cy - size * 0.12, size * 1.08)
    s.ellipse(cx, cy - size * 0.12, size * 0.58, fill=CUT)
    hand_outline_gap(s, cx, cy + size * 0.12, size * 0.7, size * 0.08)
    hand(s, cx, cy + size * 0.12, size * 0.7)
    s.ellipse(cx, cy + size * 0.18, size * 0.1, fill=CUT)


def gear(s, cx, cy, r, teeth, angle_deg, tooth=0.18, hole=0.35, fill=WHITE):
    """A spur gear: outer radius `r`, `teeth` teeth, turned by `angle_deg`."""
    points = []
    for i in range(teeth * 4):
        phase = i % 4
        radius = r if phase in (1, 2) else r * (1 - tooth)
        deg = angle_deg + (i + (0.15 if phase in (0, 2) else -0.15)) * 90.0 / teeth
        points.append(_polar(cx, cy, radius, deg))
    s.polygon(points, fill=fill)
    if hole:
        s.ellipse(cx, cy, r * hole, fill=CUT)
