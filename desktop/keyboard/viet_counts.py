#!/usr/bin/env python3
"""Counts the Vietnamese keyboard words in Vietnamese running text, for kbdict-build --unigrams.

The words are those of hunspell-vi's list (syllables: Vietnamese is written a syllable a word);
the text is the man pages of manpages-vi (groff, gzip), the pages of LibreOffice's Vietnamese help
and of the Vietnamese New Maintainers' Guide (HTML) and the translations of Vietnamese message
catalogues (.mo), as scripts/deps.d/text-samples.sh unpacks them into .cache/text/vi. Only lines that hold a letter of
Vietnamese only (đ, ă, â, ê, ô, ơ, ư or a tone mark) are counted, so the English left untranslated
in the pages (options, commands, whole untranslated paragraphs) does not weigh "to" or "an".
A word is counted in lower case; every listed word counts at least 1, so a word the text lacks
stays listed, below the words seen.

usage: viet_counts.py VI_DIC TEXT_DIR OUTPUT
The output is the 1-gram section of an ARPA-style model: "count word" lines."""
import gzip
import html
import os
import re
import struct
import sys
import unicodedata
from collections import Counter

TONES = "\u0300\u0301\u0303\u0309\u0323"
VIET_LETTERS = set("đăâêôơư")
TOKEN = re.compile(r"[^\W\d_]+")
TAG = re.compile(r"<[^>]*>")
# groff: font changes, named characters, escapes of one character
GROFF_ESCAPE = re.compile(r"\\(f[A-Z0-9]|f\[[^]]*\]|\(..|\[[^]]*\]|.)")


def is_vietnamese(line):
    lowered = line.lower()
    if any(ch in VIET_LETTERS for ch in lowered):
        return True
    return any(mark in unicodedata.normalize("NFD", lowered) for mark in TONES)


def man_lines(path):
    with gzip.open(path, "rt", encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith(".\\\"") or line.startswith("'\\\""):
                continue  # a comment
            if line.startswith("."):
                line = line.partition(" ")[2]  # a request's arguments
            yield GROFF_ESCAPE.sub(" ", line)


def html_lines(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    # scripts and styles are not text; the rest is text between tags
    text = re.sub(r"<(script|style)\b.*?</\1>", " ", text, flags=re.S | re.I)
    for line in TAG.sub("\n", text).split("\n"):
        yield html.unescape(line)


def mo_lines(path):
    # A GNU message catalogue: the translations are the strings of the second table.
    with open(path, "rb") as f:
        data = f.read()
    order = "<" if data[:4] == b"\xde\x12\x04\x95" else ">" if data[:4] == b"\x95\x04\x12\xde" else None
    if order is None or len(data) < 20:
        return
    n, _, translations = struct.unpack(order + "3I", data[8:20])
    for i in range(n):
        at = translations + 8 * i
        if at + 8 > len(data):
            return
        length, offset = struct.unpack(order + "2I", data[at:at + 8])
        for text in data[offset:offset + length].decode("utf-8", "replace").split("\0"):
            yield from text.split("\n")


def lines_of(path):
    if path.endswith(".gz"):
        return man_lines(path)
    if path.endswith(".html"):
        return html_lines(path)
    if path.endswith(".mo"):
        return mo_lines(path)
    return ()


def count(text_dir):
    counts = Counter()
    for folder, _, files in sorted(os.walk(text_dir)):
        for name in sorted(files):
            path = os.path.join(folder, name)
            for line in lines_of(path):
                line = unicodedata.normalize("NFC", line)
                if is_vietnamese(line):
                    counts.update(token.lower() for token in TOKEN.findall(line))
    return counts


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    dic, text_dir, output = sys.argv[1:]
    counts = count(text_dir)
    with open(dic, encoding="utf-8") as f:
        next(f)  # the word count
        words = [line.split("/")[0].strip() for line in f]
    words = [unicodedata.normalize("NFC", w) for w in words if w]
    if not counts or not words:
        sys.exit("viet_counts.py: no text in %s or no words in %s" % (text_dir, dic))
    seen = sum(1 for w in words if counts[w.lower()])
    tmp = output + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write("\\data\\\nngram 1=%d\n\n\\1-grams:\n" % len(words))
        f.writelines("%d %s\n" % (counts[w.lower()] + 1, w) for w in words)
        f.write("\n\\end\\\n")
    os.replace(tmp, output)
    print("viet_counts.py: %d of %d words seen in the text, %d words counted"
          % (seen, len(words), sum(counts[w.lower()] for w in words)))


if __name__ == "__main__":
    main()
