#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks that includes point down the layers and never round in a circle.

The floors, from the bottom: core/'s folders in the order below, then
input/, ui/ and app/. A file may include its own folder's headers and those
of a lower floor; folders on one floor do not include each other. Within a
folder, the modules (a header with its source) must not include each other
in a circle, since a circle makes two modules one that nobody can read or
change alone.

Run: include_layers_test.py SOURCE_DIR
"""
import pathlib
import re
import sys

FLOORS = [
    ['core/base', 'core/fields'],
    ['core/pack'],
    ['core/image'],
    ['core/resample'],
    ['core/options'],
    ['core/convert'],
    ['core/code'],
    ['core/font'],
    ['input'],
    ['ui'],
    ['app'],
]
FLOOR_OF = {folder: i for i, folders in enumerate(FLOORS) for folder in folders}
INCLUDE = re.compile(r'^#include "([^"]+)"', re.M)
SUFFIXES = ('.h', '.cc', '.cpp')


def folder_of(path):
    parent = str(pathlib.PurePosixPath(path).parent)
    return parent if parent in FLOOR_OF else None


def includes(root):
    """Yields (file, included) for every file of the floors."""
    for folder in FLOOR_OF:
        for path in sorted((root / folder).glob('*')):
            if path.suffix not in SUFFIXES:
                continue
            rel = str(path.relative_to(root))
            for included in INCLUDE.findall(path.read_text()):
                yield rel, included


def arrows_up(root):
    wrong = []
    for rel, included in includes(root):
        mine, theirs = folder_of(rel), folder_of(included)
        if theirs is None or theirs == mine:
            continue
        if FLOOR_OF[theirs] >= FLOOR_OF[mine]:
            wrong.append(f'{rel} includes {included}')
    return wrong


def module(path):
    return str(pathlib.PurePosixPath(path).with_suffix(''))


def circles(root):
    edges = {}
    for rel, included in includes(root):
        if folder_of(included) != folder_of(rel):
            continue
        a, b = module(rel), module(included)
        if a != b:
            edges.setdefault(a, set()).add(b)
    found, state = [], {}

    def visit(node, trail):
        state[node] = 'open'
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == 'open':
                found.append(' -> '.join(trail[trail.index(nxt):] + [nxt]))
            elif nxt not in state:
                visit(nxt, trail + [nxt])
        state[node] = 'done'

    for node in sorted(edges):
        if node not in state:
            visit(node, [node])
    return found


def main():
    root = pathlib.Path(sys.argv[1])
    # Every folder that holds sources is on a floor, so that a new folder
    # is placed on purpose.
    unplaced = sorted(
        str(p.parent.relative_to(root)) for p in root.glob('core/**/*')
        if p.suffix in SUFFIXES and folder_of(str(p.relative_to(root))) is None)
    problems = [f'{f} is on no floor' for f in sorted(set(unplaced))]
    problems += arrows_up(root) + [f'circle: {c}' for c in circles(root)]
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
