"""Contact sheet: one PNG showing every generated picture, so the whole look is judged at once.

Usage: python3 -m generator.preview PNG_DIR OUT.png

The sheet opens with the window assembled as the editor stacks it (all keys off; every key lit
with the help sheet and a help topic on top; the help sheet with its intro text), followed by
every catalogue image on a checkerboard that shows its transparency; strips appear as a few
sampled frames, the read-out as all of its cells.
"""

import os
import sys

from PIL import Image, ImageDraw

from . import catalogue, draw, layout

SHEET_WIDTH = 1900
GAP = 14
LABEL = 16
SAMPLES = {91: (0, 15, 30, 45, 60, 75, 90), 50: (0, 12, 25, 37, 49), 20: tuple(range(20))}
SCREEN_SCALE = 0.5


def _checker(size, cell=6):
    board = Image.new("RGBA", size, (92, 92, 98, 255))
    pen = ImageDraw.Draw(board)
    for y in range(0, size[1], cell):
        for x in range((y // cell % 2) * cell, size[0], 2 * cell):
            pen.rectangle([x, y, x + cell - 1, y + cell - 1], fill=(70, 70, 76, 255))
    return board


def _on_checker(image):
    board = _checker(image.size)
    board.alpha_composite(image.convert("RGBA"))
    return board


def _frame(image, row, index):
    height = row.height // row.frames
    return image.crop((0, index * height, row.width, (index + 1) * height))


def _strip_tile(image, row):
    frames = [_frame(image, row, i) for i in SAMPLES[row.frames]]
    if row.frames == 50:
        size = (int(row.width * SCREEN_SCALE), int(row.height / 50 * SCREEN_SCALE))
        frames = [f.convert("RGBA").resize(size, Image.Resampling.LANCZOS) for f in frames]
    if row.frames == 20:
        frames = [f.resize((f.width * 2, f.height * 2), Image.Resampling.NEAREST) for f in frames]
        columns = 5
    else:
        columns = len(frames)
    fw, fh = frames[0].size
    rows = (len(frames) + columns - 1) // columns
    tile = Image.new("RGBA", (columns * (fw + 4) - 4, rows * (fh + 4) - 4), (0, 0, 0, 0))
    for i, f in enumerate(frames):
        tile.alpha_composite(_on_checker(f), ((i % columns) * (fw + 4), (i // columns) * (fh + 4)))
    return tile


def _load(folder, name):
    return Image.open(os.path.join(folder, name))


def _image_tiles(folder):
    tiles = []
    for row in catalogue.ROWS:
        image = _load(folder, row.file)
        tile = _strip_tile(image, row) if row.frames > 1 else _on_checker(image)
        label = "%s  %dx%d %s%s" % (row.file, row.width, row.height, row.mode,
                                    "  %d frames" % row.frames if row.frames > 1 else "")
        tiles.append((label, tile))
    return tiles


def _knob_frame(folder, name, index):
    image = _load(folder, name).convert("RGBA")
    return _frame(image, catalogue.BY_FILE[name], index)


# Texts the help overlay prints over the sheet, in its colours, to judge their legibility.
HELP_VALUES = tuple(zip(layout.HELP_VALUE_BOXES.values(),
                        ("-20.0 dB", "70.0%", "510 ms", "", "1 sec", "")))
HELP_LABEL_COLOUR = (0xf8, 0x6b, 0x58, 255)
TOPIC_COLOUR = (0xfc, 0xc1, 0x20, 255)
INTRO_COLOUR = (0x0c, 0x82, 0x6e, 255)
TOPIC_TEXT = ("TRIGGER MODE:", "MILLISECONDS", "", "Your audio is cut into slices",
              "measured in milliseconds", "and played backwards, as all", "things eventually are.")
INTRO_TEXT = ("Welcome to Vexmoor Industries Palimora", "Now loading user manual...x#4!",
              " Please Enjoy  Reactor Unstable ")


def _help_texts(window, topic):
    """Draw what the help overlay prints: values, and the topic or the intro column."""
    pen = ImageDraw.Draw(window)
    label = draw.font("sans", 15)
    for (x, y, w, h), text in HELP_VALUES:
        pen.text((x + w - label.getlength(text), y), text, fill=HELP_LABEL_COLOUR, font=label)
    lines, colour = (TOPIC_TEXT, TOPIC_COLOUR) if topic else (INTRO_TEXT, INTRO_COLOUR)
    small = draw.font("sans", 15) if topic else draw.font("sans", 12)
    for i, line in enumerate(lines):
        pen.text((239 - small.getlength(line), 68 + 17 * i), line, fill=colour, font=small,
                 anchor="ls")


def assembled_window(folder, lit, help_topic=None):
    """The window as the editor stacks it; `lit` shows every key on; `help_topic` True or
    False lays the help sheet on top with a topic or the intro text, None leaves it off."""
    state = (lambda on, off: on) if lit else (lambda on, off: off)
    window = _load(folder, "background.png").convert("RGBA")

    def put(name, rect):
        window.alpha_composite(name if isinstance(name, Image.Image) else
                               _load(folder, name).convert("RGBA"), (rect[0], rect[1]))
    for code in ("all", "alt", "chs"):
        put(state("btn_%s_down.png", "btn_%s_up.png") % code, layout.PLATE_BOUNDS[code])
    for size in ("small", "medium", "large"):
        put(state("maxsize_%s_on.png", "maxsize_%s_off.png") % size, layout.MAXSIZE_BOUNDS[size])
    put(state("latency_on.png", "latency_off.png"), layout.TIME_ALIGN)
    put(state("stuckmode_down.png", "stuckmode_up.png"), layout.STUCK)
    put(state("threshlight_on_triggered.png", "threshlight_off.png"), layout.LIGHT)
    put(_knob_frame(folder, state("smallknob_on.png", "smallknob_off.png"), 62),
        layout.TRIGGER_KNOB)
    put(_knob_frame(folder, "mixknob.png", 70), layout.MIX_KNOB)
    for code in ("grn", "bte", "amp"):
        put(state("btn_%s_down.png", "btn_%s_up.png") % code, layout.PLATE_BOUNDS[code])
    put(_knob_frame(folder, "knob_mode1.png", 30), layout.SIZE_KNOB)
    put(state("help_btn_on.png", "help_btn_off.png"), layout.HELP_BUTTON)
    readout = _load(folder, "readout.png").convert("RGBA")
    put(readout.crop((0, 16 * state(14, 3), 65, 16 * state(14, 3) + 16)), layout.READOUT)
    clip = _load(folder, state("amp-chs-50frms-216x517-min.png", "grn-all-50frms-216x517-min.png"))
    put(_frame(clip.convert("RGBA"), catalogue.BY_FILE["swap.png"], 20), layout.SCREEN)
    screen_x, screen_y = layout.SCREEN[:2]
    put(_load(folder, "latency_overlay.png").convert("RGBA"), (screen_x + 1, screen_y + 1))
    if help_topic is not None:
        put(_load(folder, "help_overlay.png").convert("RGBA"), (0, 0))
        _help_texts(window, help_topic)
    pen = ImageDraw.Draw(window)
    x, y, w, h = layout.VERSION_LINE
    text = "Palimora VST v1.03.249"
    f = draw.font("sans", 11)
    pen.text((x + w - f.getlength(text), y), text, fill=(0x8B, 0x86, 0x80, 255), font=f)
    return window


def _shelves(tiles, width):
    """Place tiles left to right in rows; returns [(x, y, label, tile)] and the total height."""
    placed, x, y, shelf = [], GAP, GAP, 0
    for label, tile in tiles:
        w, h = tile.size[0], tile.size[1] + LABEL
        if x + w > width - GAP and x > GAP:
            x, y, shelf = GAP, y + shelf + GAP, 0
        placed.append((x, y, label, tile))
        x += max(w, int(draw.text_width(label, "sans", 11))) + GAP
        shelf = max(shelf, h)
    return placed, y + shelf + GAP


def contact_sheet(folder):
    tiles = [("window, everything off", assembled_window(folder, lit=False)),
             ("window, everything lit, help on a topic", assembled_window(folder, True, True)),
             ("window, help with the intro text", assembled_window(folder, False, False))]
    tiles += _image_tiles(folder)
    placed, height = _shelves(tiles, SHEET_WIDTH)
    sheet = Image.new("RGBA", (SHEET_WIDTH, height), (28, 28, 32, 255))
    pen = ImageDraw.Draw(sheet)
    for x, y, label, tile in placed:
        pen.text((x, y), label, fill=(220, 220, 220, 255), font=draw.font("sans", 11))
        sheet.alpha_composite(tile, (x, y + LABEL))
    return sheet.convert("RGB")


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    contact_sheet(argv[0]).save(argv[1])
    print("contact sheet written to %s" % argv[1])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
