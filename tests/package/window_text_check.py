"""Does a screenshot of the Standalone's window show the framework's text?

  window_text_check.py SHOT     exit status 0 when it does, 1 when not; prints what it found

The Standalone's window draws its own title bar, JUCE's default 26 pixels high: the title
("Palimora") centred on a flat fill, an "Options" button at 8,6 (60 x 18 pixels) on the left and
two drawn buttons at the right. Without a font JUCE can use, the text is simply left out: the
middle of the bar is its fill alone and the button its face alone. So each of the two places is
searched for ink, pixels that stand apart from the colour most of their row has (the fills may
shade from top to bottom, but are even across), and the ink must come in many shades, as the
smoothed edges of glyphs do. A window painted without text has none there at all; one with text
has hundreds of ink pixels in about a hundred shades.
"""

import sys

import numpy as np
from PIL import Image

TITLE_BAR_HEIGHT = 26
# How far a channel must stand from its row's common colour to count as ink.
INK_DISTANCE = 40


def ink(shot, left, top, right, bottom):
    """The ink pixels' count and number of shades inside the rectangle."""
    region = shot[top:bottom, left:right]
    found = np.zeros(region.shape[:2], dtype=bool)
    for y, row in enumerate(region):
        colours, counts = np.unique(row, axis=0, return_counts=True)
        found[y] = np.abs(row - colours[counts.argmax()]).max(axis=1) > INK_DISTANCE
    return int(found.sum()), len(np.unique(region[found], axis=0))


def main():
    shot = np.asarray(Image.open(sys.argv[1]).convert("RGB"), dtype=np.int16)
    width = shot.shape[1]
    places = {
        # the middle half of the title bar, clear of the Options button and the drawn buttons
        "title": ((width // 4, 0, 3 * width // 4, TITLE_BAR_HEIGHT), 50, 10),
        # the Options button's face inside its rounded outline
        "Options label": ((11, 8, 65, 22), 30, 8),
    }
    ok = True
    for name, (rectangle, least_ink, least_shades) in places.items():
        count, shades = ink(shot, *rectangle)
        shown = count >= least_ink and shades >= least_shades
        ok = ok and shown
        print(f"  {name}: {count} ink pixels in {shades} shades "
              f"({'text' if shown else f'no text: wants {least_ink} in {least_shades}'})")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
