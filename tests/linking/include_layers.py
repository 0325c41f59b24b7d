#!/usr/bin/env python3
"""Fails when a source under src/ includes a header of a layer its target does not link.

Reads the table CMake writes (cmake/IncludeLayers.cmake): for each target, its folder of src/,
the folders (or single headers) it may include, and its sources. A .cpp is held to its own
target; a header to every target built in its folder, since any of them may include it.
    include_layers.py SRC_DIR TABLE
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+/[^"]+)"', re.MULTILINE)


def main():
    src, table = sys.argv[1], sys.argv[2]
    by_source = {}
    by_folder = {}
    with open(table, encoding="utf-8") as rows:
        for row in rows:
            target, own, allowed, sources = (row.rstrip("\n").split("\t") + ["", "", ""])[:4]
            if not own:
                continue
            allowed = set(filter(None, allowed.split(",")))
            by_folder.setdefault(own, set()).update(allowed)
            for source in filter(None, sources.split(",")):
                path = source if os.path.isabs(source) else os.path.join(src, own, source)
                # A source built into several targets is held to what all of them link.
                path = os.path.normpath(path)
                if path in by_source:
                    who, rules = by_source[path]
                    by_source[path] = (who + " and " + target, rules & allowed)
                else:
                    by_source[path] = (target, allowed)

    def permitted(include, allowed):
        return include in allowed or os.path.dirname(include) in allowed

    faults = []
    for folder, allowed in sorted(by_folder.items()):
        directory = os.path.join(src, folder)
        for name in sorted(os.listdir(directory)):
            path = os.path.normpath(os.path.join(directory, name))
            if name.endswith(".h"):
                who, rules = "the targets of src/" + folder, allowed
            elif path in by_source:
                who, rules = by_source[path]
            else:
                continue
            with open(path, encoding="utf-8") as text:
                for include in INCLUDE.findall(text.read()):
                    if not permitted(include, rules):
                        faults.append(f"src/{folder}/{name} includes {include}, "
                                      f"but {who} does not link its layer")
    for fault in faults:
        print(fault)
    checked = sum(1 for _ in by_source)
    print(f"{checked} sources and the headers of {len(by_folder)} folders checked, "
          f"{len(faults)} includes outside the layers linked")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
