#!/usr/bin/env python3
"""Checks that the rooms of src/ include only their own and lower rooms' headers.

The rooms, bottom to top (rooms on one line stand side by side and include neither the other):

    framework
    adapters
    resources
    settings
    controls
    document
    text, pictures
    view
    catalogue, publishing
    mainframe
    app

An include of the form  #include "room/..."  in src/<from>/ whose room is not below <from> goes
up (or sideways). The includes of today that still do are listed in scripts/layering-known.txt,
one "from-file -> included-file" a line; the check fails, naming them, on an upward include that
the list does not hold, and on a listed one that is no longer in the code (so the list only
shrinks).

  check-layering.py [--src DIR] [--known FILE]      check
  check-layering.py --list                         print every upward include (the list's form)
  check-layering.py --self-test                    the check on a small made-up tree
"""
import argparse
import os
import re
import sys

ORDER = [
    ["framework"],
    ["adapters"],
    ["resources"],
    ["settings"],
    ["controls"],
    ["document"],
    ["text", "pictures"],
    ["view"],
    ["catalogue", "publishing"],
    ["mainframe"],
    ["app"],
]
LEVEL = {room: level for level, rooms in enumerate(ORDER) for room in rooms}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/([^"]+)"')


def upward_includes(src):
    """Every include that does not go down: (from-file, included-file), paths below src/."""
    found = []
    for room in sorted(LEVEL):
        top = os.path.join(src, room)
        for folder, _, files in os.walk(top):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, src)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for line in f:
                        m = INCLUDE.match(line)
                        if not m or m.group(1) not in LEVEL or m.group(1) == room:
                            continue
                        if LEVEL[m.group(1)] >= LEVEL[room]:
                            found.append((rel, m.group(1) + "/" + m.group(2)))
    return sorted(set(found))


def read_known(path):
    known = set()
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.split("#", 1)[0].strip()
                if line:
                    a, _, b = line.partition(" -> ")
                    known.add((a.strip(), b.strip()))
    return known


def self_test():
    """A tree with one include of each kind: own room, down, up, sideways, and outside the rooms."""
    import tempfile
    with tempfile.TemporaryDirectory() as src:
        files = {
            "view/A.cpp": '#include "view/A.h"\n#include "document/D.h"\n#include "app/X.h"\n',
            "text/T.h": '#  include "pictures/P.h"\n#include <QString>\n#include "Local.h"\n',
            "framework/F.cpp": '#include "framework/G.h"\n// #include "app/X.h" in a comment is no include\n',
            "app/X.cpp": '#include "view/A.h"\n#include "thirdparty/Y.h"\n',
        }
        for rel, text in files.items():
            os.makedirs(os.path.join(src, os.path.dirname(rel)), exist_ok=True)
            with open(os.path.join(src, rel), "w", encoding="utf-8") as f:
                f.write(text)
        found = upward_includes(src)
        want = [("text/T.h", "pictures/P.h"), ("view/A.cpp", "app/X.h")]
        if found != want:
            print(f"self-test: found {found}, expected {want}")
            return 1
    print("self-test passed")
    return 0


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--src", default=os.path.join(here, "..", "src"))
    parser.add_argument("--known", default=os.path.join(here, "layering-known.txt"))
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return self_test()

    found = upward_includes(args.src)
    if args.list:
        for a, b in found:
            print(f"{a} -> {b}")
        return 0
    known = read_known(args.known)
    new = [f for f in found if f not in known]
    gone = sorted(known - set(found))
    for a, b in new:
        print(f"{a}: includes {b}, which is not below its room")
    for a, b in gone:
        print(f"{args.known}: {a} -> {b} is no longer in the code; take it off the list")
    print(f"{len(found)} upward includes, {len(known)} listed, {len(new)} new, {len(gone)} gone")
    return 1 if new or gone else 0


if __name__ == "__main__":
    sys.exit(main())
