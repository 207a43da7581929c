"""Prints how large the built binaries are and how much of them is pictures.

`binary-sizes.py --strip STRIP [--binary NAME=FILE]... [--pictures NAME=HEADER]...`

For each binary: its size as built and stripped of symbols (as a package installs it); for each
embedded picture set: the bytes embedded, read from the header the embedding step writes. The
figures only inform: nothing here passes or fails on a size.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile


def named(text):
    name, sep, path = text.partition("=")
    if not sep or not name or not path:
        raise argparse.ArgumentTypeError("expected NAME=FILE, got %r" % text)
    return name, path


def stripped_size(strip, path):
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "stripped")
        subprocess.run([strip, "-o", out, path], check=True)
        return os.path.getsize(out)


def embedded_sizes(header):
    """The size of every resource the embedding step's header declares (the count of resources
    is declared the same way, and left out)."""
    with open(header) as text:
        declared = re.findall(r"const int (\w+)Size = (\d+);", text.read())
    return [int(size) for name, size in declared if name != "namedResourceList"]


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--strip", required=True, help="the strip program of the toolchain")
    parser.add_argument("--binary", type=named, action="append", default=[], metavar="NAME=FILE")
    parser.add_argument("--pictures", type=named, action="append", default=[], metavar="NAME=HEADER")
    args = parser.parse_args(argv)

    print("%-34s %14s %14s" % ("binary", "bytes", "stripped"))
    for name, path in args.binary:
        print("%-34s %14d %14d" % (name, os.path.getsize(path), stripped_size(args.strip, path)))
    print()
    print("%-34s %14s %14s" % ("embedded pictures", "bytes", "files"))
    for name, header in args.pictures:
        sizes = embedded_sizes(header)
        print("%-34s %14d %14d" % (name, sum(sizes), len(sizes)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
