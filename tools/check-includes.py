#!/usr/bin/env python3
"""Checks the includes between the folders of src/; the build runs it before compiling anything.

    tools/check-includes.py [--allow FILE] [--stamp FILE] SRC_DIR

Every include is written from src/ ("core/store/Schedules.h"); an include naming no file of src/ (Qt,
the standard library, generated files) is not looked at. The rules:
  - core/ includes only core/; ui/ only core/ and ui/;
  - a window folder includes no app/ or upgrade/ file; upgrade/ (datalift) includes no window and no app/;
  - only app/, login/ and mainwindow/Unit2.cpp include "mainwindow/Unit2.h";
  - no circle between files (a header and its .cpp count as one).
Exceptions still to be removed are in the allow file. Each fault is printed as "file:line: ..." and the
exit status is 1; an allow entry that is no longer needed is noted and does not fail.
"""

import argparse
import os
import re
import sys

# The top folders of src/ and the layer each belongs to.
LAYERS = {
    'core': 'core',
    'ui': 'ui',
    'login': 'window', 'mainwindow': 'window', 'editor': 'window', 'settings': 'window',
    'strip': 'window', 'online': 'window', 'exchange': 'window',
    'app': 'app',
    'upgrade': 'upgrade',
    'net': 'net',
}

# Which layers a layer may include.
MAY_INCLUDE = {
    'core': {'core'},
    'ui': {'core', 'ui'},
    'window': {'core', 'ui', 'window'},
    'app': {'core', 'ui', 'window', 'app'},
    'upgrade': {'core', 'ui', 'upgrade'},
    'net': {'core', 'net'},
}

WORDING = {
    'core': 'core/ includes only core/ (and Qt or the standard library)',
    'ui': 'ui/ includes only core/ and ui/, never a window',
    'window': 'a window folder never includes app/ or upgrade/',
    'app': 'app/ never includes upgrade/',
    'upgrade': 'upgrade/ (datalift) never includes a window of the planner or app/',
    'net': 'net/ (the network module) includes only core/ and net/',
}

MAIN_WINDOW = 'mainwindow/Unit2.h'
MAIN_WINDOW_USERS = ('app/', 'login/', 'mainwindow/Unit2.cpp')

SOURCE_SUFFIXES = ('.cpp', '.h')
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def unit(path):
    """A file's unit: its path without the suffix, so that x.h and x.cpp are one node."""
    return os.path.splitext(path)[0]


def read_allow(path):
    """The allow file: 'unit2 FILE' lines and 'circle FILE -> HEADER' lines; # starts a comment."""
    unit2, circle = {}, {}
    if not path:
        return unit2, circle
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            kind, _, rest = line.partition(' ')
            rest = rest.strip()
            if kind == 'unit2' and rest and ' ' not in rest:
                unit2[rest] = number
            elif kind == 'circle' and '->' in rest:
                left, right = (s.strip() for s in rest.split('->', 1))
                circle[(left, right)] = number
            else:
                raise SystemExit(f'{path}:{number}: cannot read "{line}" '
                                 '(expected "unit2 FILE" or "circle FILE -> HEADER")')
    return unit2, circle


def sources(root):
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                full = os.path.join(folder, name)
                yield os.path.relpath(full, root).replace(os.sep, '/')


def includes(root, rel):
    """(line, written name, name from src/ or None, quoted) of every include of a file."""
    found = []
    here = os.path.dirname(rel)
    with open(os.path.join(root, rel), encoding='utf-8', errors='replace') as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            quoted, written = m.group(1) == '"', m.group(2).strip()
            if os.path.isfile(os.path.join(root, written)):
                found.append((number, written, os.path.normpath(written).replace(os.sep, '/'), quoted))
            elif quoted and os.path.isfile(os.path.join(root, here, written)):
                beside = os.path.normpath(os.path.join(here, written)).replace(os.sep, '/')
                found.append((number, written, beside, None))
    return found


def find_circles(edges):
    """Strongly connected components of more than one unit (Tarjan), each as a list of units."""
    index, low, stack, on_stack, circles = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        # Iterative, so that a long chain of files cannot exhaust Python's recursion.
        work = [(v, iter(sorted(edges.get(v, ()))))]
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        while work:
            node, children = work[-1]
            advanced = False
            for w in children:
                if w not in index:
                    index[w] = low[w] = counter[0]
                    counter[0] += 1
                    stack.append(w)
                    on_stack.add(w)
                    work.append((w, iter(sorted(edges.get(w, ())))))
                    advanced = True
                    break
                if w in on_stack:
                    low[node] = min(low[node], index[w])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    w = stack.pop()
                    on_stack.discard(w)
                    component.append(w)
                    if w == node:
                        break
                if len(component) > 1:
                    circles.append(sorted(component))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return circles


def circle_path(edges, members):
    """One closed path through a component, from its first unit back to it."""
    start, allowed = members[0], set(members)
    previous, queue = {start: None}, [start]
    while queue:
        v = queue.pop(0)
        for w in sorted(edges.get(v, ())):
            if w == start:
                path = [v]
                while previous[path[-1]] is not None:
                    path.append(previous[path[-1]])
                return list(reversed(path)) + [start]
            if w in allowed and w not in previous:
                previous[w] = v
                queue.append(w)
    return members + [start]


def check(root, allow_path=None):
    """The faults ((place, text) pairs) and the notes of one tree."""
    allow_unit2, allow_circle = read_allow(allow_path)
    used_unit2, used_circle = set(), set()
    faults, notes = [], []
    shown = os.path.dirname(os.path.abspath(root))
    edges, where = {}, {}

    for rel in sources(root):
        name = os.path.relpath(os.path.join(root, rel), shown)
        top = rel.split('/', 1)[0] if '/' in rel else ''
        layer = LAYERS.get(top)
        if layer is None:
            faults.append((f'{name}:1', f'the folder "{top or "."}" of src/ has no layer; give it one in '
                           'LAYERS of tools/check-includes.py'))
            continue
        for line, written, target, quoted in includes(root, rel):
            at = f'{name}:{line}'
            what = f'includes "{written}"'
            if quoted is None:
                faults.append((at, f'{what}: write it from src/ ("{target}")'))
            target_top = target.split('/', 1)[0]
            target_layer = LAYERS.get(target_top)
            if target_layer is not None and target_layer not in MAY_INCLUDE[layer]:
                faults.append((at, f'{what}: {WORDING[layer]}'))
            if target == MAIN_WINDOW and not rel.startswith(MAIN_WINDOW_USERS):
                if rel in allow_unit2:
                    used_unit2.add(rel)
                else:
                    faults.append((at, f'{what}: only app/, login/ and mainwindow/Unit2.cpp include the main '
                                       'window; reach it through "ui/mainwindowlink.h" or a signal'))
            if unit(target) == unit(rel):
                continue
            if (rel, target) in allow_circle:
                used_circle.add((rel, target))
                continue
            edges.setdefault(unit(rel), set()).add(unit(target))
            where.setdefault((unit(rel), unit(target)), (name, line, written))

    for members in find_circles(edges):
        path = circle_path(edges, members)
        steps = []
        for a, b in zip(path, path[1:]):
            name, line, written = where[(a, b)]
            steps.append(f'{name}:{line} includes "{written}"')
        first = where[(path[0], path[1])]
        text = 'circle between files: ' + ' -> '.join(path) + ' (' + '; '.join(steps) + ')'
        if len(members) > len(path) - 1:
            text += f'; these {len(members)} files are one circle: ' + ', '.join(members)
        faults.append((f'{first[0]}:{first[1]}', text))

    for rel, number in sorted(allow_unit2.items(), key=lambda item: item[1]):
        if rel not in used_unit2:
            notes.append(f'{allow_path}:{number}: note: {rel} no longer includes "{MAIN_WINDOW}": '
                         'remove the line')
    for (rel, target), number in sorted(allow_circle.items(), key=lambda item: item[1]):
        if (rel, target) not in used_circle:
            notes.append(f'{allow_path}:{number}: note: {rel} no longer includes "{target}": '
                         'remove the line')
    return faults, notes


def main(argv=None):
    parser = argparse.ArgumentParser(description='Checks the includes between the folders of src/.')
    parser.add_argument('--allow', help='the exceptions still to be removed')
    parser.add_argument('--stamp', help='file touched when the check passes')
    parser.add_argument('root', help='the src/ folder')
    args = parser.parse_args(argv)
    faults, notes = check(args.root, args.allow)
    for note in notes:
        print(note)
    for at, text in faults:
        print(f'{at}: error: {text}', file=sys.stderr)
    if faults:
        print(f'check-includes: {len(faults)} fault(s) in the includes of src/', file=sys.stderr)
        return 1
    if args.stamp:
        with open(args.stamp, 'w', encoding='utf-8'):
            pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
