#!/usr/bin/env python3
"""Corrects the Turtle description JUCE 7.0.5 writes into the LV2 bundle, after JUCE's own
post-build step has written it. Port symbols, indices and parameter URIs are left exactly as JUCE
writes them: saved sessions refer to the plug-in's controls by them.

Usage: fix-ttl.py BUNDLE_DIR
"""
import re
import sys
from pathlib import Path

PROGRAM_PROPERTY = """
<{uri}:Program>
\ta <http://www.w3.org/1999/02/22-rdf-syntax-ns#Property> ;
\trdfs:label "program" .
"""


def without_port_properties(block):
    # lv2:portProperty belongs to ports only, and hosts take a parameter's kind from its rdfs:range
    # instead: Ardour 7 describes each of these parameters the same with the properties or without.
    return re.sub(r"^\tlv2:portProperty [^\n]*\n", "", block, flags=re.M)


def number(value):
    return str(int(value)) if value == int(value) else repr(value)


def bound(block, name):
    found = re.search(r"^\tlv2:" + name + r" (\S+?)\s*;?$", block, re.M)
    if found is None:
        sys.exit("fix-ttl.py: a parameter with scale points has no lv2:" + name)
    return float(found.group(1))


def with_plain_scale_points(block):
    # JUCE writes each menu entry's position in 0...1, but a host sends a parameter's value in its
    # own range (lv2:minimum ... lv2:maximum), so that is what a scale point must carry. JUCE writes
    # the entries in step order and every menu of ours is evenly spaced (choices and toggles).
    values = list(re.finditer(r"(\trdf:value )\S+( ;)", block))
    if len(values) < 2:
        return block
    low, high = bound(block, "minimum"), bound(block, "maximum")
    step = (high - low) / (len(values) - 1)
    for index, match in reversed(list(enumerate(values))):
        plain = match.group(1) + number(low + index * step) + match.group(2)
        block = block[:match.start()] + plain + block[match.end():]
    return block


def fix_parameters(dsp):
    # Each lv2:Parameter from its subject line to the full stop that ends its description.
    return re.sub(r"^plug:\S+\n\ta lv2:Parameter ;\n.*?\.\n\n",
                  lambda m: with_plain_scale_points(without_port_properties(m.group(0))), dsp,
                  flags=re.S | re.M)


def with_class(dsp):
    # Hosts file plug-ins under their class. Every segment is held back until it has all arrived
    # and is played from a delay line, and Time Align delays everything on purpose: a delay is what
    # this effect is built on. doap:maintainer and doap:release describe a doap:Project; hosts find
    # the plug-in's class among its other types, which a project type leaves alone.
    return re.sub(r"^\ta lv2:Plugin ;$", "\ta lv2:Plugin , lv2:DelayPlugin , doap:Project ;", dsp, flags=re.M)


def with_comment(dsp):
    # Some hosts show a plug-in's rdfs:comment as its description, others its doap:description.
    return re.sub(r"^(\tdoap:description (\"[^\"\n]*\") ;\n)(?!\trdfs:comment)", r"\1\trdfs:comment \2 ;\n",
                  dsp, flags=re.M)


def fix_plugin(dsp):
    dsp = with_comment(with_class(dsp))
    # An empty website or address becomes <>, the description file itself.
    return re.sub(r"^\t\tfoaf:(homepage|mbox) <> ;\n", "", dsp, flags=re.M)


def without_object(ttl, predicate, obj):
    """The ttl with obj taken out of the list of objects that predicate has on its own line."""
    def drop(match):
        objects = [o.strip() for o in match.group(2).split(",")]
        kept = [o for o in objects if o != obj]
        return match.group(1) + " ,\n".join("\t\t" + o for o in kept) + match.group(3)

    return re.sub(r"(^\t" + re.escape(predicate) + r"\n)(.*?)( [;.]\n)", drop, ttl, flags=re.S | re.M)


def fix_ui(ui):
    # ui:noUserResize is a feature, not an interface the UI returns, and opts:interface is an
    # interface the UI returns, not a feature the host passes; each is already listed as what it is.
    ui = without_object(ui, "lv2:extensionData", "ui:noUserResize")
    return without_object(ui, "lv2:optionalFeature", "opts:interface")


def without_unnamed_presets(manifest):
    # The framework writes a preset for every program, and a plug-in without programs still has
    # one, unnamed: hosts list it as an empty entry that does nothing a user asked for.
    return re.sub(r"^<[^>\n]+>\n\ta pset:Preset ;\n(?:\t[^\n]*\n)*?\trdfs:label \"\" ;\n(?:\t[^\n]*\n)*\n",
                  "", manifest, flags=re.M)


def fix_manifest(manifest):
    manifest = without_unnamed_presets(manifest)
    # The presets store the program number under a property of the plug-in's own, which has to
    # be declared for the presets to be valid data.
    plugin = re.search(r"^<([^>]+)>\n\ta lv2:Plugin ;$", manifest, re.M)
    if plugin is None:
        sys.exit("fix-ttl.py: no plug-in in manifest.ttl")
    uri = plugin.group(1)
    declaration = PROGRAM_PROPERTY.format(uri=uri)
    if "<" + uri + ":Program>" not in manifest or declaration in manifest:
        return manifest
    return manifest.rstrip("\n") + "\n" + declaration


def rewrite(path, fix):
    if path.exists():
        path.write_text(fix(path.read_text(encoding="utf-8")), encoding="utf-8")


def main(argv):
    if len(argv) != 2 or not Path(argv[1], "manifest.ttl").is_file():
        sys.exit("usage: fix-ttl.py LV2_BUNDLE_DIR (a folder with manifest.ttl)")
    bundle = Path(argv[1])
    rewrite(bundle / "dsp.ttl", lambda dsp: fix_plugin(fix_parameters(dsp)))
    rewrite(bundle / "ui.ttl", fix_ui)
    rewrite(bundle / "manifest.ttl", fix_manifest)


if __name__ == "__main__":
    main(sys.argv)
