"""`python3 -m generator.embed NAMESPACE OUTDIR PNG...` embeds files for the C++ build.

Writes OUTDIR/NAMESPACE.h, which declares each file as `NAMESPACE::name_png` with its size
`name_pngSize`, the list of resource names and `getNamedResource`; OUTDIR/NAMESPACE.cpp, which
defines them; and OUTDIR/NAMESPACE.S, which holds the bytes. The bytes come in through the
assembler's `.incbin`, which copies a file in an instant where a compiler parses megabytes of
array literal for a minute or more in every build folder. Each file is followed by one zero
byte, as the framework's binary-data builder does. A file whose text would not change is left
untouched, so its dependants are not rebuilt.
"""

import argparse
import os
import re
import sys

NOTICE = "Written by the image generator's embedding step (images/generator/embed.py); do not edit."


def resource_name(path):
    """The C++ name of an embedded file, as the framework's binary-data builder makes it:
    'knob_mode1.png' -> 'knob_mode1_png', 'amp-all-50frms.png' -> 'ampall50frms_png'."""
    name = re.sub(r"[.,;:/@]", "_", os.path.basename(path))
    name = re.sub(r"[^A-Za-z0-9_]", "", name)
    return "_" + name if name[0].isdigit() else name


def symbol(namespace, index):
    return "palimora_%s_%d" % (namespace, index)


def header_text(namespace, names, sizes):
    lines = ["// " + NOTICE, "", "#pragma once", "", "namespace %s" % namespace, "{"]
    for name, size in zip(names, sizes):
        lines += ["extern const char* %s;" % name, "const int %sSize = %d;" % (name, size), ""]
    lines += ["const int namedResourceListSize = %d;" % len(names),
              "extern const char* namedResourceList[];", "",
              "// The data and size of the resource of this name, or nullptr and 0 for an unknown name.",
              "const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes);", "",
              "// The name of the file the resource of this name was made from, or nullptr.",
              "const char* getNamedResourceOriginalFilename (const char* resourceNameUTF8);",
              "} // namespace %s" % namespace, ""]
    return "\n".join(lines)


def source_text(namespace, names, files):
    symbols = [symbol(namespace, i) for i in range(len(names))]
    lines = ["// " + NOTICE, "", '#include "%s.h"' % namespace, "", "#include <cstring>", "",
             'extern "C"', "{"]
    lines += ["extern const char %s[];" % s for s in symbols]
    lines += ["}", "", "namespace %s" % namespace, "{"]
    lines += ["const char* %s = %s;" % (n, s) for n, s in zip(names, symbols)]
    lines += ["", "const char* namedResourceList[] = {"]
    lines += ['    "%s",' % n for n in names]
    lines += ["};", "", "namespace", "{", "const char* const originalFilenames[] = {"]
    lines += ['    "%s",' % f for f in files]
    lines += ["};", "", "const char* const data[] = {"]
    lines += ["    %s," % s for s in symbols]
    lines += ["};", "", "const int sizes[] = {"]
    lines += ["    %sSize," % n for n in names]
    lines += ["};", "", "int indexOf (const char* resourceNameUTF8)", "{",
              "    for (int i = 0; i < namedResourceListSize; ++i)",
              "        if (std::strcmp (namedResourceList[i], resourceNameUTF8) == 0)",
              "            return i;",
              "    return -1;",
              "}",
              "} // namespace", "",
              "const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes)",
              "{",
              "    const auto i = indexOf (resourceNameUTF8);",
              "    dataSizeInBytes = i < 0 ? 0 : sizes[i];",
              "    return i < 0 ? nullptr : data[i];",
              "}", "",
              "const char* getNamedResourceOriginalFilename (const char* resourceNameUTF8)",
              "{",
              "    const auto i = indexOf (resourceNameUTF8);",
              "    return i < 0 ? nullptr : originalFilenames[i];",
              "}",
              "} // namespace %s" % namespace, ""]
    return "\n".join(lines)


def assembly_text(namespace, paths):
    lines = ["/* " + NOTICE + " */",
             "#if defined(_WIN32)", '    .section .rdata,"dr"', "#else",
             "    .section .rodata", "#endif"]
    for i, path in enumerate(paths):
        s = symbol(namespace, i)
        quoted = os.path.abspath(path).replace("\\", "\\\\").replace('"', '\\"')
        lines += ["    .globl %s" % s,
                  "#if !defined(_WIN32)",
                  "    /* Kept inside the binary: a plug-in exports its entry points only. */",
                  "    .hidden %s" % s,
                  "#endif",
                  "    .balign 16",
                  "%s:" % s,
                  '    .incbin "%s"' % quoted,
                  "    .byte 0"]
    lines += ["#if !defined(_WIN32)",
              "    /* This object asks for no executable stack. */",
              '    .section .note.GNU-stack,"",@progbits',
              "#endif", ""]
    return "\n".join(lines)


def write_if_changed(path, text):
    try:
        with open(path) as existing:
            if existing.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, "w") as out:
        out.write(text)


def main(argv=None):
    parser = argparse.ArgumentParser(prog="generator.embed", description=__doc__)
    parser.add_argument("namespace")
    parser.add_argument("out_dir")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args(argv)
    names = [resource_name(path) for path in args.files]
    if len(set(names)) != len(names):
        parser.error("two files give the same resource name")
    sizes = [os.path.getsize(path) for path in args.files]
    os.makedirs(args.out_dir, exist_ok=True)
    base = os.path.join(args.out_dir, args.namespace)
    write_if_changed(base + ".h", header_text(args.namespace, names, sizes))
    files = [os.path.basename(path) for path in args.files]
    write_if_changed(base + ".cpp", source_text(args.namespace, names, files))
    write_if_changed(base + ".S", assembly_text(args.namespace, args.files))
    return 0


if __name__ == "__main__":
    sys.exit(main())
