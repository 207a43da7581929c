"""Renders every bitmap of the Palimora window from code.

The package is the source of the art: the build runs it and embeds what it writes.
Run `python3 -m generator OUTDIR` from the images folder to write every PNG.
"""
