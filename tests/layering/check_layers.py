#!/usr/bin/env python3
"""Checks the include rules that keep the program's layers apart.

- A module includes only its own headers and those of the modules it links
  (directly or through them), as its CMakeLists.txt declares them; so the
  layers platform <- engine <- app hold, and no application module reaches
  into a module above it.
- A test folder includes only what its test program links, and the shared
  test support.
- X11/xcb and libpulse headers appear only in platform/ (and in tests, which
  synthesise input with XTEST); FFmpeg's only in the media layer and the
  engines written on it.
- Every application header declares its names in namespace app.
- The drawing framework (inkpane/) is a library of its own: it includes
  nothing of the program's modules.

Prints each broken rule as "file:line: message" and exits 1 when there is one.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else '.').resolve()
SOURCE_TREES = ('platform', 'engine', 'app')
FFMPEG_MODULES = {'platform/media', 'engine/decode', 'engine/export'}

DECLARATION = re.compile(r'\bvd_(?:module|test)\(\s*(\w+)(.*?)\)', re.S)
TARGET = re.compile(r'\bvd_((?:platform|engine|app)_\w+)\b')
LOCAL_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s+<([^>]+)>')
X11_OR_PULSE = re.compile(r'^(X11|xcb|pulse)/')
FFMPEG = re.compile(r'^lib(av\w*|sw\w*|postproc)/')


def module_of_target(target):
    layer, _, name = target.partition('_')
    return f'{layer}/{name}'


def read_declarations():
    """Module folder -> modules it links, for every library and test program."""
    links = {}
    for cmake in sorted(ROOT.glob('*/**/CMakeLists.txt')):
        folder = cmake.parent.relative_to(ROOT).as_posix()
        for match in DECLARATION.finditer(cmake.read_text()):
            links[folder] = {module_of_target(t) for t in TARGET.findall(match.group(2))}
    return links


def reachable(links, start):
    seen, stack = set(), list(links.get(start, ()))
    while stack:
        module = stack.pop()
        if module not in seen:
            seen.add(module)
            stack.extend(links.get(module, ()))
    return seen


def module_of_include(path):
    parts = path.split('/')
    if len(parts) >= 3 and parts[0] in SOURCE_TREES:
        return f'{parts[0]}/{parts[1]}'
    return None


def check_file(path, folder, allowed, is_test, problems):
    rel = path.relative_to(ROOT).as_posix()
    text = path.read_text(errors='replace')
    for number, line in enumerate(text.splitlines(), 1):
        where = f'{rel}:{number}'
        local = LOCAL_INCLUDE.match(line)
        if local:
            target = module_of_include(local.group(1))
            if target and target != folder and target not in allowed:
                problems.append(f'{where}: {folder} includes {local.group(1)}, but does not link {target}')
            continue
        system = SYSTEM_INCLUDE.match(line)
        if not system:
            continue
        header = system.group(1)
        if X11_OR_PULSE.match(header) and not is_test and not folder.startswith('platform/'):
            problems.append(f'{where}: <{header}> belongs behind platform/')
        if FFMPEG.match(header) and folder not in FFMPEG_MODULES:
            problems.append(f'{where}: <{header}> belongs behind platform/media')
    if rel.startswith('app/') and path.suffix == '.h' and not re.search(r'^namespace app\b', text, re.M):
        problems.append(f'{rel}:1: application header outside namespace app')


def check_inkpane(problems):
    for path in sorted((ROOT / 'inkpane').rglob('*')):
        if path.suffix not in ('.h', '.cpp'):
            continue
        rel = path.relative_to(ROOT).as_posix()
        for number, line in enumerate(path.read_text(errors='replace').splitlines(), 1):
            local = LOCAL_INCLUDE.match(line)
            if local and module_of_include(local.group(1)):
                problems.append(f'{rel}:{number}: the drawing framework includes {local.group(1)}')


def main():
    links = read_declarations()
    problems = []
    check_inkpane(problems)
    for folder in sorted(links):
        is_test = folder.startswith('tests/')
        module = folder[len('tests/'):] if is_test else folder
        allowed = reachable(links, folder)
        if is_test:
            allowed |= {module}
        directory = ROOT / folder
        for path in sorted(directory.iterdir()):
            if path.suffix in ('.h', '.cpp', '.c'):
                check_file(path, module, allowed, is_test, problems)
    for problem in problems:
        print(problem)
    if problems:
        print(f'{len(problems)} include(s) break the layering rules', file=sys.stderr)
        return 1
    print(f'layering: {len(links)} folders checked')
    return 0


if __name__ == '__main__':
    sys.exit(main())
