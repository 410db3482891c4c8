#!/usr/bin/env python3
"""Checks that calls go down the order of building.

Usage: check-includes.py SRC_DIR LAYER... [--branch NAME=BELOW]... [--apart UNIT,UNIT]...

Each LAYER is a folder of SRC_DIR in the order of building: a file of one may
include headers of its own folder and of the folders before it. A branch is a
folder built above BELOW alone: it may include BELOW and what lies beneath, and
no layer may include it. Files directly in SRC_DIR (main.cpp) may include
anything. Two units (a header and its source) of different folders may not
include each other, nor two units of one folder named with --apart (the lower
of the two must not reach back into the higher).
Prints each offending include and exits 1 when there is one.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def main(argv):
    src = argv[1]
    layers, branches, apart = [], {}, set()
    args = iter(argv[2:])
    for arg in args:
        if arg == '--branch':
            name, below = next(args).split('=')
            branches[name] = below
        elif arg == '--apart':
            apart.add(frozenset(next(args).split(',')))
        else:
            layers.append(arg)
    # A branch sees what its base sees; nothing in the chain sees it.
    allowed = {name: set(layers[:i + 1]) for i, name in enumerate(layers)}
    for name, below in branches.items():
        allowed[name] = allowed[below] | {name}

    errors = []
    unit_includes = {}
    for folder in allowed:
        root = os.path.join(src, folder)
        for dirpath, _, files in os.walk(root):
            for f in sorted(files):
                if not f.endswith(('.h', '.cpp')):
                    continue
                path = os.path.join(dirpath, f)
                rel = os.path.relpath(path, src)
                unit = os.path.splitext(rel)[0]
                with open(path, encoding='utf-8', errors='replace') as fh:
                    text = fh.read()
                for m in INCLUDE.finditer(text):
                    target = m.group(1)
                    top = target.split('/')[0] if '/' in target else None
                    if top in allowed and top not in allowed[folder]:
                        line = text.count('\n', 0, m.start()) + 1
                        errors.append(f'{rel}:{line}: includes "{target}" of a higher layer ({top} above {folder})')
                    if top in allowed:
                        inc_unit = os.path.splitext(target)[0]
                        if inc_unit != unit:
                            unit_includes.setdefault(unit, set()).add(inc_unit)
    for unit, targets in sorted(unit_includes.items()):
        for other in sorted(targets):
            if other <= unit or unit not in unit_includes.get(other, ()):
                continue
            if unit.split('/')[0] != other.split('/')[0] or frozenset((unit, other)) in apart:
                errors.append(f'{unit} and {other} include each other')
    for e in errors:
        print(e)
    if errors:
        print(f'{len(errors)} include(s) against the order of building')
        return 1
    print(f'includes follow the order of building ({len(unit_includes)} units)')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
