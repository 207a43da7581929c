"""Compares screenshots of a real Palimora window with the window as the editor paints it in-process.

The window a host or the Standalone shows may carry more than the editor (a title bar, an options
bar, a notification strip), so the editor is first located inside the screenshot by matching a
reference picture; every later comparison is in editor coordinates.

  locate SHOT REFERENCE                  prints the editor's offset "DX DY" inside SHOT
  match SHOT DX DY REFERENCE [--previous PREVIOUS NAME=X,Y,W,H ...]
                                         the panel in SHOT is the one REFERENCE shows; with
                                         --previous, each named region must differ between
                                         PREVIOUS and REFERENCE (so the check can tell the two
                                         states apart) and SHOT must show REFERENCE's side of it
  shows SHOT DX DY IMAGE X Y             the opaque pixels of IMAGE, placed at X,Y in the
                                         editor, are what SHOT shows there

Regions and positions are in the 593 x 610 panel's pixels at any window size: a reference painted
at a larger window size (palimora-screenshot --scale) sets the scale they are multiplied by.

Exit status: 0 when the check holds, 1 when it does not, 2 when the references themselves
cannot tell the states apart (a broken test rather than a broken window).
"""

import math

import sys

import numpy as np
from PIL import Image

PANEL_WIDTH, PANEL_HEIGHT = 593, 610

# Parts that change on their own while the window is open: the animated screen and the read-out,
# which flickers at random outside Beat mode.
ANIMATED = {"screen": (29, 27, 216, 517), "read-out": (385, 521, 65, 16)}

# A pixel differs when one of its channels is further apart than this; smoothing and colour
# conversion of the same picture stay well within it.
CHANNEL_TOLERANCE = 24
# A region matches when at most this fraction of its pixels differ.
MISMATCH_ALLOWED = 0.002


def load(path):
    return np.asarray(Image.open(path).convert("RGB"), dtype=np.int16)


def window_scale(reference):
    return reference.shape[1] / PANEL_WIDTH


def scaled(rect, scale):
    """A panel rectangle as the window at `scale` covers it, out to every partly covered pixel."""
    x, y, w, h = rect
    left, top = math.floor(x * scale), math.floor(y * scale)
    return left, top, math.ceil((x + w) * scale) - left, math.ceil((y + h) * scale) - top


def static_mask(shape, scale):
    mask = np.ones(shape[:2], dtype=bool)
    for rect in ANIMATED.values():
        x, y, w, h = scaled(rect, scale)
        mask[y:y + h, x:x + w] = False
    return mask


def differing(a, b):
    return np.abs(a - b).max(axis=2) > CHANNEL_TOLERANCE


def editor_in(shot, dx, dy, shape):
    height, width = shape[:2]
    panel = shot[dy:dy + height, dx:dx + width]
    if panel.shape[:2] != (height, width):
        raise SystemExit(f"the window ({shot.shape[1]} x {shot.shape[0]}) has no room for the editor at {dx},{dy}")
    return panel


def mismatch(a, b, mask):
    return float(differing(a, b)[mask].mean())


def probe_points(reference, mask, count=400):
    """Static pixels where the picture has detail, so a wrong offset cannot match them by chance."""
    detail = np.zeros(mask.shape, dtype=np.int16)
    detail[:, 1:] = np.abs(reference[:, 1:] - reference[:, :-1]).max(axis=2)
    candidates = np.argwhere(mask & (detail > 3 * CHANNEL_TOLERANCE))
    if len(candidates) < count:
        candidates = np.argwhere(mask)
    picks = np.random.default_rng(7).choice(len(candidates), size=count, replace=False)
    return candidates[picks]


def locate(shot, reference):
    mask = static_mask(reference.shape, window_scale(reference))
    points = probe_points(reference, mask)
    expected = reference[points[:, 0], points[:, 1]]
    height, width = shot.shape[:2]
    best = None

    for dy in range(height - reference.shape[0] + 1):
        for dx in range(width - reference.shape[1] + 1):
            seen = shot[points[:, 0] + dy, points[:, 1] + dx]
            score = float((np.abs(seen - expected).max(axis=1) > CHANNEL_TOLERANCE).mean())
            if best is None or score < best[0]:
                best = (score, dx, dy)

    if best is None:
        raise SystemExit(f"the window ({width} x {height}) is smaller than the editor")
    score, dx, dy = best
    full = mismatch(editor_in(shot, dx, dy, reference.shape), reference, mask)
    if full > 0.05:
        print(f"no editor in the window: best offset {dx},{dy} still differs in {full:.1%} of the panel")
        return None
    return dx, dy


def region(rect):
    name, _, numbers = rect.partition("=")
    x, y, w, h = (int(n) for n in numbers.split(","))
    return name, (x, y, w, h)


def region_mask(rect, shape, scale):
    x, y, w, h = scaled(rect, scale)
    mask = np.zeros(shape[:2], dtype=bool)
    mask[y:y + h, x:x + w] = True
    return mask & static_mask(shape, scale)


def bounding_box(mask):
    ys, xs = np.nonzero(mask)
    return f"{xs.min()},{ys.min()} to {xs.max()},{ys.max()}"


def match(shot, dx, dy, reference, previous=None, regions=()):
    panel = editor_in(shot, dx, dy, reference.shape)
    scale = window_scale(reference)
    status = 0

    for name, rect in regions:
        inside = region_mask(rect, reference.shape, scale)
        between_references = mismatch(previous, reference, inside)
        to_expected = mismatch(panel, reference, inside)
        to_previous = mismatch(panel, previous, inside)
        print(f"  {name:<22} differs from the expected picture in {to_expected:6.1%}, "
              f"from the previous one in {to_previous:6.1%} (references differ in {between_references:6.1%})")
        if between_references <= 2 * MISMATCH_ALLOWED:
            print(f"  {name}: the two reference pictures are alike here, so this check proves nothing")
            return 2
        if to_expected > MISMATCH_ALLOWED:
            status = 1

    whole = static_mask(reference.shape, scale)
    off = mismatch(panel, reference, whole)
    print(f"  whole panel differs from the expected picture in {off:.2%} of its static pixels")
    if off > MISMATCH_ALLOWED:
        print(f"  differing pixels lie within {bounding_box(differing(panel, reference) & whole)}")
        status = 1
    return status


def shows(shot, dx, dy, image_path, x, y):
    image = np.asarray(Image.open(image_path).convert("RGBA"), dtype=np.int16)
    h, w = image.shape[:2]
    opaque = image[:, :, 3] == 255
    seen = shot[dy + y:dy + y + h, dx + x:dx + x + w]
    off = float(differing(seen, image[:, :, :3])[opaque].mean())
    print(f"  {image_path.split('/')[-1]} at {x},{y}: {off:.1%} of its opaque pixels differ")
    return 0 if off <= MISMATCH_ALLOWED else 1


def main(args):
    command = args[0] if args else ""
    if command == "locate" and len(args) == 3:
        found = locate(load(args[1]), load(args[2]))
        if found is None:
            return 1
        print(*found)
        return 0
    if command == "match" and len(args) >= 5:
        shot, dx, dy, reference = load(args[1]), int(args[2]), int(args[3]), load(args[4])
        if len(args) > 5:
            if args[5] != "--previous" or len(args) < 8:
                raise SystemExit(__doc__)
            return match(shot, dx, dy, reference, load(args[6]), [region(r) for r in args[7:]])
        return match(shot, dx, dy, reference)
    if command == "shows" and len(args) == 7:
        return shows(load(args[1]), int(args[2]), int(args[3]), args[4], int(args[5]), int(args[6]))
    raise SystemExit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
