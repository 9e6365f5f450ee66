#!/usr/bin/env python3
"""Checks the includes of src/ against the program's layers.

    scripts/check-layers.py LAYERS_FILE SRC_FOLDER

LAYERS_FILE is the build's layers.txt: one line "FOLDER: ALLOWED..." for each
layer, naming the folders of src/ that the layer may include (its own and
every layer below it). Every #include "FOLDER/..." of a file under src/ must
name an allowed folder; a program's entry (main.cpp) may include whatever its
program links, which the build checks. The folders' include graph, entries
included, must have no cycle. Each fault is printed as FILE:LINE with the
include; the exit status is 1 when there is one.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([A-Za-z0-9_]+)/[^"]+"')


def read_layers(path):
    layers = {}
    for line in pathlib.Path(path).read_text().splitlines():
        if ':' not in line:
            continue
        folder, allowed = line.split(':', 1)
        layers[folder.strip()] = set(allowed.split())
    return layers


def find_cycle(graph):
    """A list of folders forming a cycle, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = 'open'
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == 'open':
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = 'done'
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    layers = read_layers(argv[1])
    src = pathlib.Path(argv[2])
    faults = []
    graph = {}
    folders = sorted(p for p in src.iterdir() if p.is_dir())
    for folder in folders:
        name = folder.name
        files = sorted(f for f in folder.rglob('*') if f.suffix in ('.h', '.cpp'))
        if name not in layers and files:
            faults.append(f'{folder}: the folder is no layer of the build (cmake/layers.cmake)')
            continue
        for f in files:
            for number, line in enumerate(f.read_text(errors='replace').splitlines(), 1):
                m = INCLUDE.match(line)
                if not m or m.group(1) == name:
                    continue
                target = m.group(1)
                graph.setdefault(name, set()).add(target)
                if f.name == 'main.cpp':
                    continue
                if target not in layers.get(name, set()):
                    allowed = ' '.join(sorted(layers.get(name, ())))
                    faults.append(f'{f}:{number}: {line.strip()}: {name} may include only {allowed}')
    cycle = find_cycle(graph)
    if cycle:
        faults.append('folders include each other in a cycle: ' + ' -> '.join(cycle))
    for fault in faults:
        print(fault)
    if not faults:
        print(f'layers: {len(layers)} layers, {len(folders)} folders, every include in order, no cycle')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
