#!/usr/bin/env python3
"""Lists the Chinese words and characters of the keyboard recogniser's pinyin resource, keyed by
their toneless pinyin, for kbdict-build --keyed:

  words       the words of jieba's dictionary (python3-jieba), of two or more characters that
              all have a Mandarin reading, with jieba's counts; rare words are left out;
  characters  every character of the unified block with a Mandarin reading in Unihan
              (unicode-data), once per reading, weighted by jieba's count of the character.

  initials    the first letters of the syllables of the INITIALS_WORDS most frequent words
              ("zg" for 中国), of their likeliest spelling, when they are all consonants and so
              never a syllable's spelling.

A word with a polyphonic character is keyed by the spellings under which the pinyin decoder's
lexicon lists it (kbpinyin-readings tries at most MAX_TRIED combinations of the characters'
readings): 游说 as "youshui", 牛仔裤 as "niuzaiku". A word the lexicon lacks is keyed by its
characters' common readings, once per combination, at most MAX_KEYS times, the likelier ones
keeping more of the count. A character's common readings are then those it has in at least a
twentieth of the lexicon's words it is in (when in MIN_WORDS or more), else kMandarin and those of
kHanyuPinlu with a share of at least a twentieth: 什, mostly "shen" in running text (什么), keys
克什米尔 as "keshimier" too. The lexicon spells 儿 "er"; its erhua "r" keys the word as well.

usage: pinyin_words.py JIEBA_DICT UNIHAN_DIR SYSTEM_DICTIONARY OUTPUT READINGS_TOOL [ARGUMENT...]
(the tool's command, a launcher first when cross-building)
Output lines: key TAB text TAB count. The Unihan readings are read with the handwriting
generator's code (handwriting/gen/unihan_tables.py)."""
import collections
import itertools
import os
import subprocess
import sys
import unicodedata

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "handwriting", "gen"))
from unihan_tables import readings_of, toneless, unihan  # noqa: E402

CJK_FIRST, CJK_LAST = 0x4E00, 0x9FFF
FIELDS = ["kMandarin", "kHanyuPinlu", "kXHC1983", "kTGHZ2013", "kHanyuPinyin"]
MIN_WORD_COUNT = 5     # jieba lists many words seen only a few times
MIN_SHARE = 0.05       # a reading used less often than this does not key words
MAX_KEYS = 8
MAX_TRIED = 64         # reading combinations a word is tried under in the decoder's lexicon
RARE_SHARE = 0.01      # the weight of a reading outside the common ones, to order the tries
ERHUA = "\u513f"       # 儿
MIN_WORDS = 3          # lexicon words a character needs before they decide its common readings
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


def combinations(shares, limit):
    """(key, share, readings) of a word's reading combinations, likeliest first, at most limit."""
    keyed = []
    for combo in itertools.islice(itertools.product(*shares), limit):
        share = 1.0
        for _, s in combo:
            share *= s
        keyed.append(("".join(r for r, _ in combo), share, tuple(r for r, _ in combo)))
    keyed.sort(key=lambda k: -k[1])
    return keyed


def tried_readings(entry):
    """A character's readings to try in the lexicon, the common ones first."""
    common, every = dict(entry[0]), entry[1]
    return sorted(((r, common.get(r, RARE_SHARE)) for r in every), key=lambda rs: -rs[1])


def lexicon_keys(words, readings, tool, dictionary):
    """word -> [(key, share, readings)] the decoder's lexicon lists it under, for the words with a
    polyphonic character that it lists at all."""
    asked = {}
    for word, _ in words:
        per_char = [tried_readings(readings[ord(c)]) for c in word]
        while True:  # drop the rarest readings of the most ambiguous character until few enough
            size = 1
            for rs in per_char:
                size *= len(rs)
            if size <= MAX_TRIED:
                break
            longest = max(range(len(per_char)), key=lambda i: len(per_char[i]))
            per_char[longest] = per_char[longest][:-1]
        if size > 1:
            asked[word] = combinations(per_char, MAX_TRIED)
    request = "".join("%s\t%s\n" % (w, "|".join(k for k, _, _ in keyed)) for w, keyed in asked.items())
    answer = subprocess.run(tool + [dictionary], input=request, capture_output=True, text=True, check=True).stdout
    found = {}
    for line in answer.splitlines():
        word, _, keys = line.partition("\t")
        listed = set(keys.split("|")) - {""}
        if word in asked and listed:
            found[word] = [k for k in asked[word] if k[0] in listed]
    return found


def with_erhua(word, keyed):
    """The lexicon spells 儿 "er"; its erhua is also typed "r" (一点儿: yidianer, yidianr)."""
    spelt = {key for key, _, _ in keyed}
    spoken = []
    for _, share, combo in keyed:
        erhua = tuple("r" if c == ERHUA and r == "er" else r for c, r in zip(word, combo))
        key = "".join(erhua)
        if key not in spelt:
            spelt.add(key)
            spoken.append((key, share, erhua))
    return keyed + spoken


def word_readings(found):
    """cp -> [(reading, share)] from the lexicon's words, for characters in at least MIN_WORDS."""
    counts = collections.defaultdict(collections.Counter)
    for word, keyed in found.items():
        for _, _, combo in keyed:
            for c, r in zip(word, combo):
                if c != ERHUA:  # the lexicon has no erhua "r" to count
                    counts[ord(c)][r] += 1.0 / len(keyed)
    table = {}
    for cp, counted in counts.items():
        total = sum(counted.values())
        if total >= MIN_WORDS:
            top = max(counted.values())
            table[cp] = sorted(((r, n / top) for r, n in counted.items() if n >= MIN_SHARE * total),
                               key=lambda rs: -rs[1])
    return table


def main():
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    jieba_dict, unihan_dir, dictionary, output = sys.argv[1:5]
    tool = sys.argv[5:]
    readings = char_readings(unihan_dir)
    char_count = collections.Counter()
    words = []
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
            elif count >= MIN_WORD_COUNT:
                words.append((word, count))
    found = lexicon_keys(words, readings, tool, dictionary)
    in_words = word_readings(found)
    lines = []
    frequent = []
    for word, count in words:
        keyed = found.get(word)
        if keyed is not None:
            keyed = with_erhua(word, keyed)
        else:
            keyed = combinations([in_words.get(ord(c), readings[ord(c)][0]) for c in word], 256)
        top = keyed[0][1]
        for key, share, _ in keyed[:MAX_KEYS]:
            lines.append("%s\t%s\t%d" % (key, word, max(1, round(count * share / top))))
        initials = "".join(r[0] for r in keyed[0][2])  # of the likeliest spelling: 乐器 "yq", not "lq"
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
