#!/usr/bin/env python3
"""Checks that no folder of the project reaches up to a higher layer.

    check_layers.py ROOT [--links FILE]

Every source under ROOT (but tests/, which may use anything, and build/) is scanned for quoted
includes; an include of a file in a layer its own layer may not use fails the check. With --links,
FILE lists the build's targets ("target NAME DIR") and what each links ("link NAME LINKED"), as
cmake/LayerCheck.cmake writes it; a target linking a project target of a layer it may not use fails
the check as well. Exits 1 with one line per offence.
"""
import os
import re
import sys

# Each layer and the layers it may use. A folder belongs to the longest layer path it starts with.
# base is product-neutral; the render engine sits beside tasks and install, below app; app is the
# composition root; tools are leaves that may use everything (the control-id table lives in app).
RENDER_ENGINE = ["render_engine/raster", "render_engine/core", "render_engine/widgets",
                 "render_engine/extensions"]
LAYERS = {
    "base": [],
    "render_engine/raster": ["base"],
    "render_engine/core": ["base", "render_engine/raster"],
    "render_engine/widgets": ["base", "render_engine/raster", "render_engine/core"],
    "render_engine/extensions": ["base"] + RENDER_ENGINE[:3],
    "tasks": ["base"],
    "install": ["base", "tasks"],
    "app": ["base", "tasks", "install"] + RENDER_ENGINE,
    "tools": ["base", "tasks", "install", "app"] + RENDER_ENGINE,
}
UNCHECKED = ("tests", "build")

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def layer_of(path):
    """The layer a root-relative path belongs to, None for folders the check leaves alone."""
    path = path.replace(os.sep, "/")
    if path.split("/", 1)[0] in UNCHECKED:
        return None
    matches = [layer for layer in LAYERS if path == layer or path.startswith(layer + "/")]
    return max(matches, key=len) if matches else ""


def may_use(user, used):
    return used == user or used in LAYERS[user]


def rule_text(layer, verb):
    if not LAYERS[layer]:
        return f"{layer} may {verb} no other folder of the project"
    return f"{layer} may {verb} only {', '.join(LAYERS[layer])}"


def source_files(root):
    for folder, subfolders, files in os.walk(root):
        rel_folder = os.path.relpath(folder, root)
        subfolders[:] = sorted(name for name in subfolders if not name.startswith(".")
                               and layer_of(os.path.join(rel_folder, name)) is not None)
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.normpath(os.path.join(rel_folder, name)).replace(os.sep, "/")


def include_offences(root):
    offences = []
    for path in source_files(root):
        user = layer_of(path)
        if user == "":
            offences.append(f"{path}: the folder is in no layer; add it to the table in "
                            f"cmake/check_layers.py")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            includes = INCLUDE.findall(f.read())
        for include in includes:
            if not os.path.isfile(os.path.join(root, include)):
                continue  # system, LZMA SDK or generated header
            used = layer_of(include)
            if used is None or may_use(user, used):
                continue
            offences.append(f'{path}: includes "{include}" of {used or "no layer"}; '
                            + rule_text(user, "use"))
    return offences


def read_links(links_file, root):
    folders, links = {}, []
    with open(links_file, encoding="utf-8") as f:
        for line in f:
            fields = line.split()
            if len(fields) == 3 and fields[0] == "target":
                folder = os.path.relpath(fields[2], root)
                if not folder.startswith(".."):
                    folders[fields[1]] = folder
            elif len(fields) == 3 and fields[0] == "link":
                links.append((fields[1], fields[2]))
    return folders, links


def link_offences(links_file, root):
    folders, links = read_links(links_file, root)
    offences = []
    for target, linked in links:
        if target not in folders or linked not in folders:
            continue  # outside the project: GoogleTest, system libraries
        user, used = layer_of(folders[target]), layer_of(folders[linked])
        if user is None or used is None or may_use(user, used):
            continue
        offences.append(f"target {target} ({folders[target]}) links {linked} of "
                        f"{used or 'no layer'}; " + rule_text(user, "link"))
    return offences


def main(argv):
    if not argv or len(argv) not in (1, 3) or (len(argv) == 3 and argv[1] != "--links"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = os.path.abspath(argv[0])
    offences = include_offences(root)
    if len(argv) == 3:
        offences += link_offences(argv[2], root)
    for offence in offences:
        print(f"layer check: {offence}")
    return 1 if offences else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
