#!/usr/bin/env python3
"""Lists the Chinese words and characters of the keyboard recogniser's pinyin resource, keyed by
their toneless pinyin, for kbdict-build --keyed:

  words       the words of jieba's dictionary (python3-jieba), of two or more characters that
              all have a Mandarin reading, with jieba's counts; rare words are left out;
  characters  every character of the unified block with a Mandarin reading in Unihan
              (unicode-data), once per reading, weighted by jieba's count of the character.

  initials    the first letters of the syllables of the INITIALS_WORDS most frequent words
              ("zg" for 中国), when they are all consonants and so never a syllable's spelling.

A word's pinyin is made of its characters' common readings (kMandarin and those of kHanyuPinlu
with a share of at least a twentieth), so a word with a polyphonic character is keyed once per
combination, at most MAX_KEYS times; the likelier a combination, the more of the count it keeps.

usage: pinyin_words.py JIEBA_DICT UNIHAN_DIR OUTPUT
Output lines: key TAB text TAB count. The Unihan readings are read with the handwriting
generator's code (handwriting/gen/unihan_tables.py)."""
import collections
import itertools
import os
import sys
import unicodedata

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "handwriting", "gen"))
from unihan_tables import readings_of, toneless, unihan  # noqa: E402

CJK_FIRST, CJK_LAST = 0x4E00, 0x9FFF
FIELDS = ["kMandarin", "kHanyuPinlu", "kXHC1983", "kTGHZ2013", "kHanyuPinyin"]
MIN_WORD_COUNT = 5     # jieba lists many words seen only a few times
MIN_SHARE = 0.05       # a reading used less often than this does not key words
MAX_KEYS = 8
INITIALS_WORDS = 20000
VOWELS = set("aeiouv")


def key_of(reading):
    """The typed letters of a reading: tones dropped, ü typed as v (also under a tone mark: lǜ)."""
    decomposed = unicodedata.normalize("NFD", reading).replace("u\u0308", "v").replace("U\u0308", "v")
    return toneless(unicodedata.normalize("NFC", decomposed))


def char_readings(unihan_dir):
    """cp -> ([(reading, share)] common readings, [readings] all), shares of the most common 1."""
    raw = collections.defaultdict(dict)
    for cp, field, value in unihan(unihan_dir, "Unihan_Readings.txt"):
        if CJK_FIRST <= cp <= CJK_LAST and field in FIELDS:
            raw[cp][field] = value
    table = {}
    for cp, byfield in raw.items():
        every, counts = [], collections.Counter()
        for field in FIELDS:
            for reading, count in readings_of(field, byfield.get(field, "")):
                t = key_of(reading)
                if not t:
                    continue
                if t not in every:
                    every.append(t)
                if field == "kHanyuPinlu":
                    counts[t] += count
        if not every:
            continue
        total = sum(counts.values())
        if total:
            top = max(counts.values())
            common = {t: n / top for t, n in counts.items() if n >= MIN_SHARE * total}
        else:
            common = {key_of(r): 1.0 for r, _ in readings_of("kMandarin", byfield.get("kMandarin", ""))}
            common.pop(None, None)
        if not common:
            common = {every[0]: 1.0}
        table[cp] = (sorted(common.items(), key=lambda rs: -rs[1]), every, counts, total)
    return table


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    jieba_dict, unihan_dir, output = sys.argv[1:]
    readings = char_readings(unihan_dir)
    char_count = collections.Counter()
    lines = []
    frequent = []
    with open(jieba_dict, encoding="utf-8") as f:
        for line in f:
            fields = line.split()
            if len(fields) < 2 or not fields[1].isdigit():
                continue
            word, count = fields[0], int(fields[1])
            if not all(ord(c) in readings for c in word):
                continue
            if len(word) == 1:
                char_count[word] += count
                continue
            if count < MIN_WORD_COUNT:
                continue
            combos = itertools.product(*(readings[ord(c)][0] for c in word))
            keyed = []
            for combo in itertools.islice(combos, 256):
                share = 1.0
                for _, s in combo:
                    share *= s
                keyed.append(("".join(r for r, _ in combo), share))
            keyed.sort(key=lambda ks: -ks[1])
            for key, share in keyed[:MAX_KEYS]:
                lines.append("%s\t%s\t%d" % (key, word, max(1, round(count * share))))
            initials = "".join(readings[ord(c)][0][0][0][0] for c in word)  # of each most common reading
            if not VOWELS & set(initials):
                frequent.append((count, initials, word))
    frequent.sort(key=lambda f: -f[0])
    for count, initials, word in frequent[:INITIALS_WORDS]:
        lines.append("%s\t%s\t%d" % (initials, word, count))
    for cp, (common, every, counts, total) in readings.items():
        char = chr(cp)
        count = char_count.get(char, 1)
        for i, reading in enumerate(every):
            if total:
                share = counts[reading] / total
            else:
                share = 1.0 if i == 0 else 0.25
            lines.append("%s\t%s\t%d" % (reading, char, max(1, round(count * share))))
    tmp = output + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(tmp, output)


if __name__ == "__main__":
    main()
