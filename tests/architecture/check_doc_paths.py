#!/usr/bin/env python3
"""Checks that the guides name only files that exist: every `code span` that is a path into the
tree (its first part is a folder of the tree, or it is a file at the top), every bare source file
name (`KbSpeller.cpp`, `Main.qml`: some file of the tree has that name), every class of the
code's naming (`CKbSpeller`, `CSystemLib_Input::handWriteRange`: a source declares it) and every
relative Markdown link, with its #anchor when it has one.

  check_doc_paths.py ROOT DOC... [--expect FAULT...]

A path may end in "/" (a folder), hold "*" (at least one file must match) or end in ".*" (a file
pair such as `KbSpeller.*`); a span with a placeholder (<name>, NAME, ...) or a space is no path.
Without --expect it prints every fault and fails when there is one; with --expect it fails unless
it finds exactly the faults given (the check's own test).
"""
import fnmatch
import glob
import os
import re
import sys

CODE_SPAN = re.compile(r"`([^`\n]+)`")
LINK = re.compile(r"\]\(([^)\s]+)\)")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^\s*(```|~~~)")
# Characters of a path; anything else (spaces, quotes, "|", "=", "(") makes the span no path.
PATH_CHARS = re.compile(r"^[A-Za-z0-9_.+\-/*]+$")
# A placeholder part: upper case (NAME, BUILD_DIR) or one of the usual stand-ins.
# Bare file names of these kinds are looked for anywhere in the tree.
SOURCE_SUFFIXES = (".h", ".cpp", ".c", ".py", ".qml", ".cmake", ".sim")
# A class of the code's naming (C and a capital), alone or before "::member".
CLASS_SPAN = re.compile(r"^(C[A-Z][A-Za-z0-9_]*)(::[A-Za-z_][A-Za-z0-9_]*)?(\(\))?$")
DECLARED_CLASS = re.compile(r"\b(?:class|struct)\s+(C[A-Z][A-Za-z0-9_]*)\b")
PLACEHOLDER = re.compile(r"(^|/)([A-Z][A-Z0-9_]*)(/|$|\.)|\.\.\.")


def skipped(name):
    return name.startswith(".") or name in ("build", "stage") or name.startswith("build-")


def walk_tree(root):
    """The names of every file of the tree (build folders and hidden ones left out), and the
    classes its sources declare."""
    names, classes = set(), set()
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if not skipped(d)]
        names.update(files)
        for f in files:
            if f.endswith((".h", ".cpp", ".c")):
                with open(os.path.join(folder, f), encoding="utf-8", errors="replace") as src:
                    classes.update(DECLARED_CLASS.findall(src.read()))
    return names, classes


def tracked_tops(root):
    """The folders and files at the top of the tree that a path may start with."""
    tops = set()
    for name in os.listdir(root):
        if skipped(name):
            continue
        tops.add(name)
    return tops


def slug(heading):
    """The anchor of a heading, as Markdown renderers make it."""
    text = heading.strip().lower()
    text = re.sub(r"`", "", text)
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(path, cache):
    if path not in cache:
        found = set()
        seen = {}
        in_fence = False
        with open(path, encoding="utf-8") as f:
            for line in f:
                if FENCE.match(line):
                    in_fence = not in_fence
                    continue
                m = None if in_fence else HEADING.match(line)
                if m:
                    base = slug(m.group(2))
                    n = seen.get(base, 0)
                    seen[base] = n + 1
                    found.add(base if n == 0 else "%s-%d" % (base, n))
        cache[path] = found
    return cache[path]


def path_exists(root, span, names):
    if "/" not in span and span.endswith(SOURCE_SUFFIXES) and not os.path.exists(os.path.join(root, span)):
        return bool(fnmatch.filter(names, span)) if "*" in span else span in names
    if "*" in span:
        return bool(glob.glob(os.path.join(root, span)))
    if span.endswith("/"):
        return os.path.isdir(os.path.join(root, span))
    return os.path.exists(os.path.join(root, span))


def tree_path(root, span, tops):
    """The span as a path into the tree, or None when it is not one."""
    span = span.rstrip(",;:")
    if span.startswith("./"):
        span = span[2:]
    if not PATH_CHARS.match(span) or PLACEHOLDER.search(span):
        return None
    first = span.split("/", 1)[0]
    if first not in tops:
        # a bare source file name ("KbSpeller.cpp") must be a file somewhere in the tree
        if "/" not in span and span.endswith(SOURCE_SUFFIXES):
            return span
        return None
    # a bare top folder name without a slash ("tests") reads as a word, not a path
    if "/" not in span and not os.path.isfile(os.path.join(root, first)) and "." not in span:
        return None
    return span


def check(root, doc, tops, names, classes, anchor_cache):
    faults = []
    name = os.path.relpath(doc, root)
    in_fence = False
    with open(doc, encoding="utf-8") as f:
        lines = f.readlines()
    for number, line in enumerate(lines, 1):
        if FENCE.match(line):
            in_fence = not in_fence
            continue
        for span in CODE_SPAN.findall(line):
            declared = CLASS_SPAN.match(span)
            if declared and declared.group(1) not in classes:
                faults.append("%s:%d: class %s is declared nowhere" % (name, number, declared.group(1)))
            path = tree_path(root, span, tops)
            if path and not path_exists(root, path, names):
                faults.append("%s:%d: `%s` does not exist" % (name, number, path))
        if in_fence:
            continue
        for target in LINK.findall(line):
            if re.match(r"^[a-z]+:", target):
                continue  # http:, mailto:
            file_part, _, anchor = target.partition("#")
            linked = os.path.normpath(os.path.join(os.path.dirname(doc), file_part)) if file_part else doc
            if not os.path.exists(linked):
                faults.append("%s:%d: link %s does not exist" % (name, number, target))
            elif anchor and linked.endswith(".md") and anchor not in anchors(linked, anchor_cache):
                faults.append("%s:%d: link %s has no heading #%s" % (name, number, target, anchor))
    return faults


def main(argv):
    expect = None
    if "--expect" in argv:
        i = argv.index("--expect")
        expect = argv[i + 1:]
        argv = argv[:i]
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = os.path.abspath(argv[1])
    tops = tracked_tops(root)
    names, classes = walk_tree(root)
    cache = {}
    faults = []
    for doc in argv[2:]:
        faults += check(root, os.path.abspath(doc), tops, names, classes, cache)
    if expect is None:
        for fault in faults:
            print(fault)
        return 1 if faults else 0
    missed = [e for e in expect if e not in faults]
    extra = [f for f in faults if f not in expect]
    for e in missed:
        print("not found: " + e)
    for f in extra:
        print("unexpected: " + f)
    return 1 if missed or extra else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
