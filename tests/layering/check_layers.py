#!/usr/bin/env python3
"""Checks the rules that keep the program's layers apart.

- The modules stand on floors: platform and the drawing framework at the
  bottom, the engine above them, the application on top. Within a floor the
  modules stand in the order FLOORS gives, lowest first. A module links (in its
  CMakeLists.txt) and includes only modules below it in that order: nothing
  above, nothing beside it.
- A module includes only its own headers and those of the modules it links
  (directly or through them), as its CMakeLists.txt declares them. A test
  folder includes only what its test program links, the module it tests and
  the shared test support. A header of the shared test support is compiled
  into the test programs that include it and uses what they link; the
  support's own sources use only what the support library links.
- Every file below a module's folder is the module's, down to a folder that
  holds a CMakeLists.txt of its own.
- X11/xcb and libpulse headers appear only in platform/ (and in tests, which
  synthesise input with XTEST); FFmpeg's only in the media layer, the
  engines written on it and the stand-in AirPlay sender.
- Every application header declares its names in namespace app.
- The drawing framework (inkpane/) is a library of its own: it links and
  includes nothing of the program's modules.

Prints each broken rule as "file:line: message" and exits 1 when there is one.
"""
import os
import pathlib
import re
import sys

# Lowest first, floor by floor; within a floor a module may use only those
# listed before it. The order follows the modules' declared links; where two
# modules do not use each other, it keeps the one that must stay independent
# of the other lower: render below the drawing of annotations, the export
# below the preview's views, the players (library) below the recorders.
FLOORS = (
    ('platform', ('inkpane', 'platform/foundation', 'platform/net', 'platform/services', 'platform/display',
                  'platform/audio', 'platform/gl', 'platform/media', 'platform/metal', 'platform/ui')),
    ('engine', ('engine/fftool', 'engine/model', 'engine/decode', 'engine/gl', 'engine/metal', 'engine/render',
                'engine/annotation', 'engine/export', 'engine/views')),
    ('app', ('app/base', 'app/audio', 'app/settings', 'app/ui', 'app/capture', 'app/editor', 'app/library',
             'app/converter', 'app/recorders', 'app/airplay', 'app/home', 'app/core')),
)
# The stand-in AirPlay sender makes its pictures and sound with FFmpeg's encoders.
FFMPEG_MODULES = frozenset({'platform/media', 'engine/decode', 'engine/fftool', 'engine/export',
                            'tests/support/airplay'})

SOURCE_TREES = ('platform', 'engine', 'app')
SCANNED_TREES = SOURCE_TREES + ('tests',)
SOURCE_SUFFIXES = ('.h', '.cpp', '.c')
DRAWING_FRAMEWORK = 'inkpane'
SHARED_TEST_SUPPORT = 'tests/support'

DECLARATION = re.compile(r'\bvd_(?:module|test)\(\s*(\w+)(.*?)\)', re.S)
LINKS = re.compile(r'\btarget_link_libraries\(\s*([\w:-]+)(.*?)\)', re.S)
TARGET = re.compile(r'\bvd_((?:platform|engine|app)_\w+)\b')
LOCAL_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s+<([^>]+)>')
X11_OR_PULSE = re.compile(r'^(X11|xcb|pulse)/')
FFMPEG = re.compile(r'^lib(av\w*|sw\w*|postproc)/')


def module_of_target(target):
    layer, _, name = target.partition('_')
    return f'{layer}/{name}'


def line_of(text, offset):
    return text.count('\n', 0, offset) + 1


class Folder:
    """A folder with a CMakeLists.txt: the module, test program or program it
    declares, and the modules it links with the line of each link."""

    def __init__(self, path, cmake_text):
        self.path = path
        self.declares_module = False
        self.links = {}
        for match in DECLARATION.finditer(cmake_text):
            self.declares_module = not match.group(0).startswith('vd_test')
            self._add_links(cmake_text, match)
        if not self.links and not DECLARATION.search(cmake_text):
            # A folder that declares its targets by hand (a sanitizer test,
            # the shared test support, the program itself).
            for match in LINKS.finditer(cmake_text):
                self._add_links(cmake_text, match)

    def _add_links(self, text, match):
        for target in TARGET.finditer(match.group(2)):
            self.links.setdefault(module_of_target(target.group(1)), line_of(text, match.start(2) + target.start()))

    @property
    def cmake(self):
        return 'CMakeLists.txt' if self.path == '.' else f'{self.path}/CMakeLists.txt'


class Checker:
    def __init__(self, root, floors=FLOORS, ffmpeg_modules=FFMPEG_MODULES):
        self.root = pathlib.Path(root).resolve()
        self.ffmpeg_modules = ffmpeg_modules
        self.rank = {}
        for _, modules in floors:
            for module in modules:
                self.rank[module] = len(self.rank)
        self.folders = self._read_folders()
        self.problems = []

    def _read_folders(self):
        folders = {}
        lists = [self.root / 'CMakeLists.txt']
        for tree in SCANNED_TREES:
            lists += sorted((self.root / tree).rglob('CMakeLists.txt'))
        for cmake in lists:
            if cmake.is_file():
                path = cmake.parent.relative_to(self.root).as_posix()
                folders[path] = Folder(path, cmake.read_text())
        return folders

    def owner(self, path):
        """The folder whose CMakeLists.txt a file or folder at `path` belongs to."""
        parts = path.split('/')
        for end in range(len(parts), 0, -1):
            candidate = '/'.join(parts[:end])
            if candidate in self.folders:
                return candidate
        return '.' if '.' in self.folders else None

    def module_of_include(self, header, including_file):
        """The source module a quoted include names, or None for anything else."""
        beside = os.path.normpath(os.path.join(os.path.dirname(including_file), header))
        path = beside if (self.root / beside).is_file() and not beside.startswith('..') else os.path.normpath(header)
        parts = path.split('/')
        if len(parts) < 3 or parts[0] not in SOURCE_TREES:
            return None
        owner = self.owner('/'.join(parts[:-1]))
        return owner if owner and owner.split('/')[0] in SOURCE_TREES else f'{parts[0]}/{parts[1]}'

    def reachable(self, start):
        seen, stack = set(), list(self.folders[start].links)
        while stack:
            module = stack.pop()
            if module not in seen:
                seen.add(module)
                if module in self.folders:
                    stack.extend(self.folders[module].links)
        return seen

    def below(self, lower, upper):
        return lower in self.rank and upper in self.rank and self.rank[lower] < self.rank[upper]

    def report(self, where, message):
        self.problems.append(f'{where}: {message}')

    def check_floors(self):
        declared = {path for path, folder in self.folders.items() if folder.declares_module}
        for path in sorted(declared - self.rank.keys()):
            self.report(f'{self.folders[path].cmake}:1', f'{path} stands on no floor of the layering order')
        for module in sorted(self.rank.keys() - declared - {DRAWING_FRAMEWORK}):
            self.report(f'{module}/CMakeLists.txt:1', f'{module} stands on a floor, but no such module is declared')
        for path in sorted(declared & self.rank.keys()):
            folder = self.folders[path]
            for target, line in sorted(folder.links.items()):
                if not self.below(target, path):
                    self.report(f'{folder.cmake}:{line}', f'{path} links {target}, which is not below it')

    def check_sources(self):
        owned = {}
        for tree in SCANNED_TREES:
            for path in sorted((self.root / tree).rglob('*')):
                if path.suffix in SOURCE_SUFFIXES and path.is_file():
                    rel = path.relative_to(self.root).as_posix()
                    owner = self.owner(os.path.dirname(rel))
                    if owner is None:
                        self.report(f'{rel}:1', 'belongs to no folder with a CMakeLists.txt')
                    else:
                        owned.setdefault(owner, []).append(path)
        for folder, paths in sorted(owned.items()):
            is_test = folder.startswith('tests/')
            module = self.owner(folder[len('tests/'):]) if is_test else folder
            if module is not None and module.split('/')[0] not in SOURCE_TREES:
                module = None
            allowed = self.reachable(folder)
            if is_test and module:
                allowed.add(module)
            for path in paths:
                if folder == SHARED_TEST_SUPPORT and path.suffix == '.h':
                    self.check_file(path, folder, module, None, is_test)
                else:
                    self.check_file(path, folder, module, allowed, is_test)

    def check_file(self, path, folder, module, allowed, is_test):
        rel = path.relative_to(self.root).as_posix()
        user = module or folder
        text = path.read_text(errors='replace')
        for number, line in enumerate(text.splitlines(), 1):
            where = f'{rel}:{number}'
            local = LOCAL_INCLUDE.match(line)
            if local:
                target = self.module_of_include(local.group(1), rel)
                if not target or target == module:
                    continue
                if not is_test and folder in self.rank and not self.below(target, folder):
                    self.report(where, f'{folder} includes {local.group(1)}, but {target} is not below {folder}')
                elif allowed is not None and target not in allowed:
                    self.report(where, f'{user} includes {local.group(1)}, but does not link {target}')
                continue
            system = SYSTEM_INCLUDE.match(line)
            if not system:
                continue
            header = system.group(1)
            if X11_OR_PULSE.match(header) and not is_test and not folder.startswith('platform/'):
                self.report(where, f'<{header}> belongs behind platform/')
            if FFMPEG.match(header) and user not in self.ffmpeg_modules:
                self.report(where, f'<{header}> belongs behind platform/media')
        if rel.startswith('app/') and path.suffix == '.h' and not re.search(r'^namespace app\b', text, re.M):
            self.report(f'{rel}:1', 'application header outside namespace app')

    def check_drawing_framework(self):
        cmake = self.root / DRAWING_FRAMEWORK / 'CMakeLists.txt'
        if cmake.is_file():
            text = cmake.read_text()
            for target in TARGET.finditer(text):
                self.report(f'{DRAWING_FRAMEWORK}/CMakeLists.txt:{line_of(text, target.start())}',
                            f'the drawing framework links {target.group(0)}')
        for path in sorted((self.root / DRAWING_FRAMEWORK).rglob('*')):
            if path.suffix not in SOURCE_SUFFIXES:
                continue
            rel = path.relative_to(self.root).as_posix()
            for number, line in enumerate(path.read_text(errors='replace').splitlines(), 1):
                local = LOCAL_INCLUDE.match(line)
                if local and self.module_of_include(local.group(1), rel):
                    self.report(f'{rel}:{number}', f'the drawing framework includes {local.group(1)}')

    def run(self):
        self.check_floors()
        self.check_drawing_framework()
        self.check_sources()
        return self.problems


def main():
    checker = Checker(sys.argv[1] if len(sys.argv) > 1 else '.')
    problems = checker.run()
    for problem in problems:
        print(problem)
    if problems:
        print(f'{len(problems)} link(s) or include(s) break the layering rules', file=sys.stderr)
        return 1
    print(f'layering: {len(checker.folders)} folders checked')
    return 0


if __name__ == '__main__':
    sys.exit(main())
