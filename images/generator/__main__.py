"""Entry point: `python3 -m generator OUTDIR` writes every catalogue PNG into OUTDIR.

`--list` prints the file names instead (the build uses it to know its outputs), `--header FILE`
writes the layout as the C++ header the editor places its components by, `--only FAMILY`
renders one family, which is handy while working on its art, and `--compare DIR` renders
everything again and checks that DIR holds the same bytes (the generator is deterministic).
`--density 2` does any of these for the twice-as-dense pictures of high-density screens.
`--cache DIR` keeps a copy of what it renders in DIR, keyed by the generator's own sources and the
versions of the libraries that encode the pictures, and copies it from there instead of rendering
again: every build folder of a machine (release, sanitizers, Windows, a second clone) then renders
the same pictures once. Each picture is written in the form it is stored in (storage.py); one
whose stored form is not its PNG as drawn is also written as drawn into OUTDIR/plain, where the
tests compare the two.
"""

import argparse
import concurrent.futures
import contextlib
import glob
import hashlib
import importlib
import os
import shutil
import sys
import tempfile
import time

import numpy
import PIL

from . import catalogue, draw, storage, theme, windowheader


# Families rendered in one worker process; the lights are cut from the panel, so they share
# its cached rendering. Heaviest first, so two workers finish at about the same time.
BATCHES = (("screen",), ("knobs",), ("panel", "lights"), ("plates", "keys", "readout"),
           ("overlays", "helpsheets"))


# The pictures as drawn, beside those in their stored form, for the pictures stored otherwise.
PLAIN_DIR = "plain"


def render_family(family, density):
    """Render one family module and return {file name: stored PNG bytes} and {file name: PNG
    bytes as drawn} for those stored otherwise, checked against the rows."""
    module = importlib.import_module("." + family, __package__)
    with draw.pixel_density(density):
        images = module.render()
    expected = {row.file for row in catalogue.ROWS if row.family == family}
    if set(images) != expected:
        raise ValueError("%s renders %s, expected %s" % (family, sorted(images), sorted(expected)))
    for name, image in images.items():
        catalogue.check(name, image, density)
    return storage.store(images)


def render_batch(families, density):
    stored, plain = {}, {}
    for family in families:
        family_stored, family_plain = render_family(family, density)
        stored.update(family_stored)
        plain.update(family_plain)
    return stored, plain


def render_all(families, jobs, density):
    """{file name: stored PNG bytes} and {file name: PNG bytes as drawn} (for those stored
    otherwise) for the given families, rendered in `jobs` worker processes."""
    batches = [[f for f in batch if f in families] for batch in BATCHES]
    batches = [b for b in batches if b]
    stored, plain = {}, {}
    with concurrent.futures.ProcessPoolExecutor(max_workers=jobs) as pool:
        for batch_stored, batch_plain in pool.map(render_batch, batches, [density] * len(batches)):
            stored.update(batch_stored)
            plain.update(batch_plain)
    return stored, plain


def write_files(out_dir, files):
    os.makedirs(out_dir, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(out_dir, name), "wb") as out:
            out.write(data)


def forget_plain(out_dir, names):
    """Removes the copies as drawn of `names`, so that a picture stored as drawn since the last
    run leaves none behind, and those of other families stay."""
    for name in names:
        with contextlib.suppress(FileNotFoundError):
            os.remove(os.path.join(out_dir, PLAIN_DIR, name))


def write_all(out_dir, families, jobs, density):
    stored, plain = render_all(families, jobs, density)
    write_files(out_dir, stored)
    forget_plain(out_dir, stored)
    write_files(os.path.join(out_dir, PLAIN_DIR), plain)


# Modules of the package that draw no picture: a change to them renders nothing again.
NOT_DRAWING = ("embed.py", "picturetable.py", "preview.py")


def cache_key(families, density):
    """What decides the rendered bytes: the generator's sources, its fonts, the libraries, the
    request."""
    digest = hashlib.sha256()
    for path in sorted(glob.glob(os.path.join(os.path.dirname(__file__), "*.py"))):
        if os.path.basename(path) in NOT_DRAWING:
            continue
        digest.update(os.path.basename(path).encode())
        with open(path, "rb") as source:
            digest.update(source.read())
    for name in sorted(theme.FONTS.values()):
        with open(theme.FONT_DIR + name, "rb") as font:
            digest.update(font.read())
    digest.update(repr((sys.version_info[:2], PIL.__version__, numpy.__version__,
                        sorted(families), density)).encode())
    return digest.hexdigest()[:24]


def copy_files(from_dir, to_dir, names):
    os.makedirs(to_dir, exist_ok=True)
    for name in names:
        shutil.copyfile(os.path.join(from_dir, name), os.path.join(to_dir, name))


def copy_pictures(from_dir, to_dir, names):
    """The stored pictures `names` and every picture as drawn beside them."""
    copy_files(from_dir, to_dir, names)
    forget_plain(to_dir, names)
    plain_from = os.path.join(from_dir, PLAIN_DIR)
    copy_files(plain_from, os.path.join(to_dir, PLAIN_DIR), sorted(set(os.listdir(plain_from)) & set(names)))


def write_all_through_cache(out_dir, families, jobs, density, cache_dir):
    """Copies the pictures from the cache when it has them; otherwise renders and stores them.
    Another build may fill the same entry at the same time: each fills a folder of its own and
    renames it into place, so an entry is always whole."""
    entry = os.path.join(cache_dir, cache_key(families, density))
    names = [row.file for row in catalogue.rows_at(density) if row.family in families]
    if os.path.isdir(entry):
        copy_pictures(entry, out_dir, names)
        return "copied from %s" % entry
    write_all(out_dir, families, jobs, density)
    os.makedirs(cache_dir, exist_ok=True)
    filling = tempfile.mkdtemp(dir=cache_dir, prefix=".filling-")
    copy_pictures(out_dir, filling, names)
    try:
        os.rename(filling, entry)
    except OSError:  # filled by another build meanwhile
        shutil.rmtree(filling, ignore_errors=True)
    return "rendered"


def compare_all(ref_dir, jobs, density):
    """Render afresh and list every file whose bytes differ from (or are missing in) `ref_dir`."""
    differing = []
    stored, _ = render_all(catalogue.families_at(density), jobs, density)
    for name, data in sorted(stored.items()):
        try:
            with open(os.path.join(ref_dir, name), "rb") as existing:
                same = existing.read() == data
        except FileNotFoundError:
            same = False
        if not same:
            differing.append(name)
    return differing


def main(argv=None):
    parser = argparse.ArgumentParser(prog="generator", description=__doc__)
    parser.add_argument("out_dir", nargs="?", help="folder to write the PNGs into")
    parser.add_argument("--list", action="store_true", help="print the file names and exit")
    parser.add_argument("--header", metavar="FILE",
                        help="write the layout as a C++ header to FILE and exit")
    parser.add_argument("--only", action="append", choices=catalogue.FAMILIES,
                        help="render only this family (repeatable)")
    parser.add_argument("--jobs", type=int, default=2, help="worker processes (default 2)")
    parser.add_argument("--compare", metavar="DIR",
                        help="render again and check that DIR holds the very same bytes")
    parser.add_argument("--density", type=int, default=1, choices=catalogue.DENSITIES,
                        help="image pixels per panel pixel (default 1)")
    parser.add_argument("--cache", metavar="DIR",
                        help="take the pictures from DIR when rendered there before, and keep them there")
    args = parser.parse_args(argv)
    rows = catalogue.rows_at(args.density)
    if args.list:
        print(";".join(row.file for row in rows))
        return 0
    if args.header:
        windowheader.write(args.header)
        return 0
    if args.compare:
        differing = compare_all(args.compare, args.jobs, args.density)
        for name in differing:
            print("not reproduced: %s" % name)
        print("%d of %d images reproduced byte for byte" % (len(rows) - len(differing),
                                                            len(rows)))
        return 1 if differing else 0
    if not args.out_dir:
        parser.error("an output folder is required")
    families = catalogue.families_at(args.density)
    if args.only and not set(args.only) <= set(families):
        parser.error("%s has no pictures at density %d" % (", ".join(args.only), args.density))
    start = time.monotonic()
    if args.cache:
        how = write_all_through_cache(args.out_dir, args.only or families, args.jobs, args.density,
                                      args.cache)
    else:
        write_all(args.out_dir, args.only or families, args.jobs, args.density)
        how = "rendered"
    print("images written to %s in %.1f s (%s)" % (args.out_dir, time.monotonic() - start, how))
    return 0


if __name__ == "__main__":
    sys.exit(main())
