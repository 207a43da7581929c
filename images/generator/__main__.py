"""Entry point: `python3 -m generator OUTDIR` writes every catalogue PNG into OUTDIR.

`--list` prints the file names instead (the build uses it to know its outputs), `--header FILE`
writes the layout as the C++ header the editor places its components by, `--only FAMILY`
renders one family, which is handy while working on its art, and `--compare DIR` renders
everything again and checks that DIR holds the same bytes (the generator is deterministic).
`--density 2` does any of these for the twice-as-dense pictures of high-density screens.
"""

import argparse
import concurrent.futures
import importlib
import os
import sys
import time

from . import catalogue, draw, windowheader


# Families rendered in one worker process; the lights are cut from the panel, so they share
# its cached rendering. Heaviest first, so two workers finish at about the same time.
BATCHES = (("screen",), ("knobs",), ("panel", "lights"), ("plates", "keys", "readout"),
           ("overlays", "helpsheets"))


def render_family(family, density):
    """Render one family module and return {file name: PNG bytes}, checked against the rows."""
    module = importlib.import_module("." + family, __package__)
    with draw.pixel_density(density):
        images = module.render()
    expected = {row.file for row in catalogue.ROWS if row.family == family}
    if set(images) != expected:
        raise ValueError("%s renders %s, expected %s" % (family, sorted(images), sorted(expected)))
    encoded = {}
    for name, image in images.items():
        catalogue.check(name, image, density)
        encoded[name] = draw.png_bytes(image)
    return encoded


def render_batch(families, density):
    encoded = {}
    for family in families:
        encoded.update(render_family(family, density))
    return encoded


def render_all(families, jobs, density):
    """{file name: PNG bytes} for the given families, rendered in `jobs` worker processes."""
    batches = [[f for f in batch if f in families] for batch in BATCHES]
    batches = [b for b in batches if b]
    encoded = {}
    with concurrent.futures.ProcessPoolExecutor(max_workers=jobs) as pool:
        for batch in pool.map(render_batch, batches, [density] * len(batches)):
            encoded.update(batch)
    return encoded


def write_all(out_dir, families, jobs, density):
    os.makedirs(out_dir, exist_ok=True)
    for name, data in render_all(families, jobs, density).items():
        with open(os.path.join(out_dir, name), "wb") as out:
            out.write(data)


def compare_all(ref_dir, jobs, density):
    """Render afresh and list every file whose bytes differ from (or are missing in) `ref_dir`."""
    differing = []
    for name, data in sorted(render_all(catalogue.families_at(density), jobs, density).items()):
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
    write_all(args.out_dir, args.only or families, args.jobs, args.density)
    print("images written to %s in %.1f s" % (args.out_dir, time.monotonic() - start))
    return 0


if __name__ == "__main__":
    sys.exit(main())
