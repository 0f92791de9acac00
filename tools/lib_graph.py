#!/usr/bin/env python3
"""Prints which library of this project links which, and checks that the arrows point one way.

    tools/lib_graph.py [BUILD_DIR]      (default: build; the tree must be configured)

BUILD_DIR may be the Linux or the Windows build tree (build-windows). The link graph comes from
`cmake --graphviz`; the include graph from the quoted includes of src/, sim/ and testkit/. The
libraries of the tool stand in layers

    platform, record <- ui, link <- linkview <- params <- manual, program <- app, cli

and a library may use only layers below its own (record, plain code, uses none). The simulated
drive (sim) and the backend for tests (virtual, src/platform/virtual) stand beside them on the
platform: they use the platform only, and no library of the tool uses them. The helpers of the
tests, benchmarks and fuzz targets (testkit) stand above all: they may use any library, and none
uses them.

Inside the platform, each system's part is a folder of its own (SYSTEM_FOLDERS; cmake/libraries.cmake
names which a system builds): the portable core and net/ include none of them, posix/ only itself,
linux/ and generic/ (a POSIX system without a folder) posix/ and themselves, windows/ only itself.
So a port to another system adds a folder and edits none. Exit code 1 when an arrow points the
wrong way or the link graph has a cycle.
"""
import os
import re
import subprocess
import sys
import tempfile

LAYER = {"platform": 0, "record": 0, "ui": 1, "link": 1, "linkview": 2, "params": 3, "manual": 4, "program": 4,
         "app": 5, "cli": 5}
BESIDE = {"sim", "virtual"}  # on the platform, used by no library of the tool
ABOVE = {"testkit"}  # uses any library, used by none


# The platform's folders by system, and those each may include besides its own and the portable
# core (src/platform/*.h). Any other folder of src/platform (net/, virtual/) is portable.
SYSTEM_FOLDERS = {"posix": set(), "linux": {"posix"}, "generic": {"posix"}, "windows": set()}


def short(target):
    return target[len("vexa_"):] if target.startswith("vexa_") else target


def allowed(user, used):
    if user in LAYER and used in LAYER:
        return LAYER[used] < LAYER[user]
    if used in ABOVE:
        return user not in LAYER and user not in BESIDE
    if user in ABOVE:
        return True
    if user in BESIDE:
        return used == "platform"
    if used in BESIDE:
        return user not in LAYER
    return True


def link_graph(build):
    with tempfile.TemporaryDirectory() as tmp:
        dot = os.path.join(tmp, "g.dot")
        subprocess.run(["cmake", "--graphviz=" + dot, "."], cwd=build, check=True,
                       stdout=subprocess.DEVNULL)
        text = open(dot, encoding="utf-8").read()
    edges = {}
    for a, b in re.findall(r'// (\S+) -> (\S+)', text):
        if a == b:
            continue  # a test program "depends" on itself through its test discovery step
        edges.setdefault(a, set()).add(b)
        edges.setdefault(b, set())
    return edges


def include_graph(root):
    uses = {}
    for top in ("src", "sim", "testkit"):
        for folder, _, files in os.walk(os.path.join(root, top)):
            rel = os.path.relpath(folder, root).split(os.sep)
            if rel[0] == "src" and (len(rel) < 2 or rel[1] == "main"):
                continue  # the programs' entry points may use anything
            user = library_of(rel[1:] if rel[0] == "src" else rel)
            for name in files:
                if not name.endswith((".cpp", ".h")):
                    continue
                for line in open(os.path.join(folder, name), encoding="utf-8", errors="replace"):
                    m = re.match(r'\s*#include "([^"]+)"', line)
                    if not m or "/" not in m.group(1):
                        continue
                    used = library_of(m.group(1).split("/")[:-1])
                    if used != user:
                        uses.setdefault(user, set()).add(used)
    return uses


def library_of(folders):
    """The library that a source folder (as a list of names below src/ or the root) builds into:
    its first folder, except the backend for tests, a library of its own inside platform/."""
    if folders[:2] == ["platform", "virtual"]:
        return "virtual"
    return folders[0]


def system_folder_misuse(root):
    """Includes of a system's folder from a platform file that may not use it."""
    bad = []
    top = os.path.join(root, "src", "platform")
    for folder, _, files in os.walk(top):
        rel = os.path.relpath(folder, top).split(os.sep)
        here = rel[0] if rel[0] != "." else ""
        for name in files:
            if not name.endswith((".cpp", ".h")):
                continue
            for line in open(os.path.join(folder, name), encoding="utf-8", errors="replace"):
                m = re.match(r'\s*#include "platform/([^"/]+)/', line)
                if not m or m.group(1) not in SYSTEM_FOLDERS or m.group(1) == here:
                    continue
                if m.group(1) not in SYSTEM_FOLDERS.get(here, set()):
                    bad.append(f"include: platform/{here + '/' if here else ''}{name} uses platform/{m.group(1)}/")
    return bad


def cycles(edges):
    state, found = {}, []

    def visit(node, path):
        state[node] = 1
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == 1:
                found.append(path[path.index(nxt):] + [nxt] if nxt in path else [node, nxt])
            elif nxt not in state:
                visit(nxt, path + [nxt])
        state[node] = 2

    for node in sorted(edges):
        if node not in state:
            visit(node, [node])
    return found


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build")
    edges = link_graph(build)
    ours = {t for t in edges if t.startswith("vexa") or t.startswith(("test_", "bench_", "fuzz_"))}
    bad = []

    print("link graph (direct links between this project's targets):")
    for t in sorted(ours, key=lambda t: (not t.startswith("vexa_"), t)):
        deps = sorted(short(d) for d in edges[t] if d in ours)
        if t.startswith(("test_", "bench_", "fuzz_")) and t not in ("vexa_test_support",):
            continue  # one line per kind below
        print(f"  {short(t):14} -> {', '.join(deps) if deps else '(none)'}")
        for d in deps:
            if not allowed(short(t), d):
                bad.append(f"link: {short(t)} -> {d}")
    for kind in ("test_", "bench_", "fuzz_"):
        group = sorted(t for t in ours if t.startswith(kind))
        if group:
            deps = sorted({short(d) for t in group for d in edges[t] if d in ours})
            print(f"  {kind + '*':14} -> {', '.join(deps)}   ({len(group)} programs)")
    for c in cycles({t: {d for d in edges[t] if d in ours} for t in ours}):
        bad.append("link cycle: " + " -> ".join(short(n) for n in c))

    print("include graph (folders whose headers a folder includes):")
    uses = include_graph(root)
    for user in sorted(uses, key=lambda u: (LAYER.get(u, -1), u)):
        print(f"  {user:14} -> {', '.join(sorted(uses[user], key=lambda u: (LAYER.get(u, -1), u)))}")
        for used in uses[user]:
            if not allowed(user, used):
                bad.append(f"include: {user} -> {used}")
    bad += system_folder_misuse(root)
    for folder in ("bench", "fuzz"):
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for name in files:
                path = os.path.join(dirpath, name)
                if name.endswith((".cpp", ".h")):
                    for line in open(path, encoding="utf-8", errors="replace"):
                        if re.match(r'\s*#include "tests/', line):
                            bad.append(f"include: {os.path.relpath(path, root)} uses a file of tests/")

    if bad:
        print("wrong way:")
        for b in bad:
            print("  " + b)
        return 1
    print("no cycle, no arrow upwards")
    return 0


if __name__ == "__main__":
    sys.exit(main())
