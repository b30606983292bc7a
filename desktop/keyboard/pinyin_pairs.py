#!/usr/bin/env python3
"""Counts which Chinese word follows which in running text, for the pinyin keyboard's ranking of
the splits of a string of letters (pinyin_kb_pairs.dat).

The words are those of the pinyin word list (pinyin_words.py's output: "key TAB text TAB count");
the text is what scripts/deps.d/zh-text.sh unpacks into .cache/zh-text (HTML pages and message
catalogues). Each run of Chinese characters is split into the list's words as jieba splits without
its model of unknown words: the likeliest split by the words' counts, a character the list lacks
being a word of count 1. Neighbouring words of a run make a pair, and so do the start of the run
(PHRASE_START) and its first word; a word the list lacks breaks the run. With --hold-out N the files whose path's CRC-32 is divisible by N are left out (a development
set for tuning the ranking that the counts have not seen).

The output, little-endian:
  header    "HKBP", u32 version (1), u32 words, u32 pairs, u32 words counted in the text
  words     per word of the list seen in the text and the start of a run (seen 0 times), sorted
            by its hash: u64 hash, u32 times seen, u32 pairs counted with it first, u32 distinct
            words after it, u32 index of its first pair
  pairs     per first word, sorted by the second word's hash: u64 hash, u32 count
A hash is the 64-bit FNV-1a of the word's UTF-8 text.

usage: pinyin_pairs.py [--hold-out N] PINYIN_WORDS TEXT_DIR OUTPUT"""
import math
import os
import re
import struct
import sys
import zlib
from collections import Counter, defaultdict

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from viet_counts import lines_of  # noqa: E402

RUN = re.compile(r"[\u3400-\u9fff]+")
LONGEST = 8  # characters; longer words are rare and would slow the split
# The context of a phrase's first word: the start of a run of Chinese characters.
PHRASE_START = "\x02"


def fnv1a(text):
    h = 0xcbf29ce484222325
    for b in text.encode("utf-8"):
        h = ((h ^ b) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return h


def word_counts(path):
    # A polyphonic word is listed once a key with a share of its count: its largest share.
    counts = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if len(fields) == 3 and fields[2].isdigit():
                counts[fields[1]] = max(counts.get(fields[1], 0), int(fields[2]))
    return counts


def split(run, logs, unknown):
    best = [0.0] + [-math.inf] * len(run)
    start = [0] * (len(run) + 1)
    for j in range(1, len(run) + 1):
        for i in range(max(0, j - LONGEST), j):
            log = logs.get(run[i:j])
            if log is None:
                if j - i != 1:
                    continue
                log = unknown
            if best[i] + log > best[j]:
                best[j], start[j] = best[i] + log, i
    words, j = [], len(run)
    while j:
        words.append(run[start[j]:j])
        j = start[j]
    words.reverse()
    return words


def main():
    args = sys.argv[1:]
    hold_out = 0
    if len(args) >= 2 and args[0] == "--hold-out":
        hold_out = int(args[1])
        args = args[2:]
    if len(args) != 3:
        sys.exit(__doc__)
    words_path, text_dir, output = args
    counts = word_counts(words_path)
    if not counts:
        sys.exit("pinyin_pairs.py: no words in %s" % words_path)
    log_total = math.log(sum(counts.values()))
    logs = {w: math.log(n) - log_total for w, n in counts.items()}
    unknown = -log_total
    pairs, seen_words = Counter(), Counter()
    files = tokens = 0
    for folder, _, names in sorted(os.walk(text_dir)):
        for name in sorted(names):
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, text_dir)
            # pages and catalogues (a plain-text copy of a book beside its pages would count twice)
            if not name.endswith((".html", ".mo")) or hold_out and zlib.crc32(relative.encode()) % hold_out == 0:
                continue
            seen = False
            for line in lines_of(path):
                for run in RUN.findall(line):
                    seen = True
                    previous = PHRASE_START
                    for word in split(run, logs, unknown):
                        known = word in counts
                        tokens += known
                        if known:
                            seen_words[word] += 1
                        if previous is not None and known:
                            pairs[(previous, word)] += 1
                        previous = word if known else None
            files += seen
    if not pairs:
        sys.exit("pinyin_pairs.py: no Chinese text in %s" % text_dir)
    followers = defaultdict(list)
    for (first, second), n in pairs.items():
        followers[first].append((fnv1a(second), n))
    hashed = sorted((fnv1a(w), w) for w in set(seen_words) | {PHRASE_START})
    if len(set(h for h, _ in hashed)) != len(hashed):
        sys.exit("pinyin_pairs.py: two words of one hash")
    header = struct.pack("<4s4I", b"HKBP", 1, len(hashed), len(pairs), tokens)
    contexts, table = [], []
    for h, word in hashed:
        after = sorted(followers.get(word, ()))
        contexts.append(struct.pack("<Q4I", h, seen_words[word], sum(n for _, n in after), len(after), len(table)))
        table.extend(struct.pack("<QI", s, n) for s, n in after)
    tmp = output + ".tmp"
    with open(tmp, "wb") as f:
        f.write(header)
        f.writelines(contexts)
        f.writelines(table)
    os.replace(tmp, output)
    print("pinyin_pairs.py: %d files, %d words of the list (%d distinct), %d distinct pairs"
          % (files, tokens, len(hashed), len(pairs)))


if __name__ == "__main__":
    main()
