"""How a picture is stored in the binaries, and the exact way back to the picture drawn.

Most pictures are stored as the generator draws them. Two kinds are not, because PNG stores
them badly and they made up most of the binaries' bytes:

- The mode knobs differ only in their inlay (the trigger knob's two states only in their light),
  so `catalogue.SHARED_BODY` names a strip whose pixels they take, and each stores only the box of pixels that differ from it in each frame, as
  the very pixels that replace it (nothing is blended).
- A film strip whose frames compress clearly better side by side is stored as its frames in one
  row: deflate then finds the previous frame within its 32 KB window, which in a tall strip lies
  a whole frame back. Each strip is encoded both ways and the row kept only where it pays.

Either way the stored PNG holds cells in a grid and a private ancillary chunk, `vxSt`, that
says how to put them back (image decoders skip such chunks). Its text is ASCII tokens:

    frame W H frames N columns C cell CW CH [base FILE] [boxes X Y W H ...]

Cell i sits at column i % C, row i // C. Without boxes, each cell is a whole frame; with them,
box i (one per frame) gives where in frame i the top left W x H pixels of cell i go, over the
strip of FILE (a file of the same density that names no base itself). pictures/StoredPicture.cpp
reads it.
"""

import io

import numpy as np
from PIL import Image, PngImagePlugin

from . import catalogue, draw

CHUNK = b"vxSt"
# A row of frames is kept only when its PNG is at most this share of the strip's: a smaller gain
# is not worth the unpacking when a window opens.
GRID_PAYS = 0.9
# Fixtures of the pictures as drawn are written fast: only a test reads them.
PLAIN_COMPRESSION = 1


def _png(image, layout=None, compress_level=6):
    """PNG bytes with the layout chunk when given, and no other ancillary chunk."""
    info = None
    if layout is not None:
        info = PngImagePlugin.PngInfo()
        info.add(CHUNK, layout.encode("ascii"))
    buffer = io.BytesIO()
    image.save(buffer, format="PNG", compress_level=compress_level, pnginfo=info)
    return buffer.getvalue()


def _like(image, pixels):
    """An image of `pixels` in the pixel format (and palette) of `image`."""
    out = Image.fromarray(pixels, image.mode)
    if image.mode == "P":
        out.putpalette(image.getpalette())
    return out


def _frames(pixels, frames):
    height = pixels.shape[0] // frames
    return [pixels[i * height:(i + 1) * height] for i in range(frames)]


def _grid(cells, columns):
    """Lay equal-sized cells out `columns` to a row."""
    rows = -(-len(cells) // columns)
    height, width = cells[0].shape[:2]
    grid = np.zeros((rows * height, columns * width) + cells[0].shape[2:], cells[0].dtype)
    for i, cell in enumerate(cells):
        y, x = (i // columns) * height, (i % columns) * width
        grid[y:y + height, x:x + width] = cell
    return grid


def _layout(frame_size, frames, columns, cell_size, base=None, boxes=None):
    tokens = ["frame %d %d" % frame_size, "frames %d" % frames, "columns %d" % columns,
              "cell %d %d" % cell_size]
    if base is not None:
        tokens.append("base %s" % base)
    if boxes is not None:
        tokens.append("boxes " + " ".join("%d %d %d %d" % box for box in boxes))
    return " ".join(tokens)


def _differing_box(frame, body_frame):
    """(x, y, w, h) of the pixels where `frame` differs from `body_frame`; empty if none."""
    differs = np.any(frame != body_frame, axis=2)
    ys, xs = np.nonzero(differs)
    if len(xs) == 0:
        return (0, 0, 0, 0)
    return (int(xs.min()), int(ys.min()), int(xs.max() - xs.min() + 1), int(ys.max() - ys.min() + 1))


def _rebuilt(cells, boxes, body):
    """The strip that the stored cells and boxes rebuild over `body`: what the decoder does."""
    frames = _frames(body.copy(), len(boxes))
    for frame, cell, (x, y, w, h) in zip(frames, cells, boxes):
        frame[y:y + h, x:x + w] = cell[:h, :w]
    return np.concatenate(frames, axis=0)


def _patched(name, image, body_image, frames):
    """The stored form of a strip that takes `body_image`'s pixels but for a box per frame."""
    pixels, body = np.asarray(image), np.asarray(body_image)
    if body.shape != pixels.shape or body_image.mode != image.mode:
        raise ValueError("%s: its body strip differs in size or pixel format" % name)
    pairs = list(zip(_frames(pixels, frames), _frames(body, frames)))
    boxes = [_differing_box(frame, body_frame) for frame, body_frame in pairs]
    cell_size = (max(1, max(b[2] for b in boxes)), max(1, max(b[3] for b in boxes)))
    cells = []
    for (frame, _), (x, y, w, h) in zip(pairs, boxes):
        cell = np.zeros((cell_size[1], cell_size[0]) + pixels.shape[2:], pixels.dtype)
        cell[:h, :w] = frame[y:y + h, x:x + w]
        cells.append(cell)
    if not np.array_equal(_rebuilt(cells, boxes, body), pixels):
        raise AssertionError("%s: the stored boxes do not rebuild the strip" % name)
    frame_size = (pixels.shape[1], pixels.shape[0] // frames)
    layout = _layout(frame_size, frames, frames, cell_size, catalogue.SHARED_BODY[name], boxes)
    return _png(_like(image, _grid(cells, frames)), layout)


def _gridded(image, frames, drawn_size):
    """The strip's frames in one row, or None where that does not pay against the `drawn_size`
    bytes of its PNG as drawn."""
    if frames == 1:
        return None
    pixels = np.asarray(image)
    frame_size = (pixels.shape[1], pixels.shape[0] // frames)
    row = _png(_like(image, _grid(_frames(pixels, frames), frames)),
               _layout(frame_size, frames, frames, frame_size))
    return row if len(row) <= GRID_PAYS * drawn_size else None


def store(images):
    """{file: stored PNG bytes} for one family's {file: image}, and {file: PNG bytes as drawn}
    for each picture whose stored form is not its PNG as drawn."""
    if set(catalogue.SHARED_BODY) & set(catalogue.SHARED_BODY.values()):
        raise ValueError("a shared body must not be stored over another strip itself")
    stored, plain = {}, {}
    for name, image in images.items():
        frames = catalogue.BY_FILE[name].frames
        if name in catalogue.SHARED_BODY:
            drawn, form = None, _patched(name, image, images[catalogue.SHARED_BODY[name]], frames)
        else:
            drawn = draw.png_bytes(image)
            form = _gridded(image, frames, len(drawn))
        stored[name] = drawn if form is None else form
        if form is not None:
            plain[name] = _png(image, compress_level=PLAIN_COMPRESSION)
    return stored, plain
