#!/usr/bin/env python3
"""Gives every source of the build its own entry in compile_commands.json.

Sources compile in batches (vd_compile_in_batches), so CMake's database names
only the generated batch files, and clangd, clang-tidy and include checkers
find no command for any source. This replaces each batch's entry with one
entry per source the batch includes: the batch's command, with the target's
flags, compiling that source alone.

Usage: compile_database.py <source root> <build folder>
"""

import json
import os
import re
import sys

BATCH_FILE = re.compile(r"_batch_\d+\.cpp$")
# The precompiled header a target reads: GCC's, which clang takes for one of
# its own and refuses. Every source includes what it uses, so tools need none.
PRECOMPILED_HEADER = re.compile(r" -Winvalid-pch| -include \S+/cmake_pch\.hxx")
INCLUDE = re.compile(r'^#include "(.+)"$')


def sources_of(batch_path, source_root):
    with open(batch_path, encoding="utf-8") as batch:
        for line in batch:
            match = INCLUDE.match(line.strip())
            if match:
                yield os.path.join(source_root, match.group(1))


def entries_for(entry, source_root):
    entry = dict(entry, command=PRECOMPILED_HEADER.sub("", entry["command"]))
    batch_path = entry["file"]
    if not BATCH_FILE.search(batch_path) or not os.path.exists(batch_path):
        yield entry
        return
    command = entry["command"]
    batch_object = re.search(r" -o (\S+)", command).group(1)
    object_folder = os.path.dirname(batch_object)
    for source in sources_of(batch_path, source_root):
        relative = os.path.relpath(source, source_root)
        single = command.replace(batch_path, source).replace(
            f" -o {batch_object}", f" -o {object_folder}/{relative}.o")
        # A warning switch only batches need, which clang's tools do not know.
        single = single.replace(" -Wno-subobject-linkage", "")
        yield {"directory": entry["directory"], "command": single, "file": source}


def main():
    source_root, build_folder = sys.argv[1], sys.argv[2]
    database_path = os.path.join(build_folder, "compile_commands.json")
    with open(database_path, encoding="utf-8") as database:
        entries = json.load(database)
    expanded = [single for entry in entries for single in entries_for(entry, source_root)]
    if expanded == entries:
        return
    # Written whole and then renamed, so a tool never reads half a database.
    temporary = database_path + ".new"
    with open(temporary, "w", encoding="utf-8") as database:
        json.dump(expanded, database, indent=1)
    os.replace(temporary, database_path)


if __name__ == "__main__":
    main()
