#!/usr/bin/env python3
"""Writes the query lists of the keyboard accuracy benchmark: "kind TAB typed TAB intended" lines.

English (from the 20,000 most frequent lower-case words of an ARPA-style word-count model):
  en-substitution   one letter replaced by a key next to it
  en-transposition  two neighbouring letters swapped ("teh")
  en-deletion       one letter left out ("helo")
  en-insertion      a key next to a letter, or the letter again, typed as well ("helllo")
  en-misspelling    codespell's list of common misspellings whose correction is one of the words
A typo that is itself one of the words is drawn again.
Russian: the same kinds but misspellings from the 20,000 most frequent lower-case words of the
Russian model, keys next to each other on the Russian layout (ru-substitution ...).
Pinyin (from jieba's word list, keyed by Unihan's readings; only characters with one toneless
reading, so the key is certain):
  py-phrase         two or three frequent words typed as one string ("fuqinzoujin")
  py-initials       the first letters of the 100 most frequent two-character words ("zg")
  py-mistyped       a frequent word's pinyin with one letter replaced by a key next to it
  py-word           a frequent word's whole pinyin
  py-text           two or three consecutive words of Chinese running text (the zh_CN man pages
                    of manpages-zh) typed as one string, the text split into words as jieba does
                    without its model of unknown words (the likeliest split by jieba's counts)
  py-sentence       a whole phrase or sentence of that text (a run of Chinese characters between
                    punctuation or other letters) of two to six words and three characters or more,
                    typed as one string; a word is keyed by its characters' one reading, else by the
                    one spelling the pinyin word list gives it (的: "de"); a sentence holding a word
                    of two spellings is left out
Vietnamese (one-syllable words of hunspell-vi's list that carry a tone):
  vi-endtone-raw    typed in Telex with the tone key last, as keys ("tieengs" for tiếng)
  vi-endtone-field  the same as the field reads it after the composer ("tiêngs")
  vi-onekey         the word's letters with one key replaced by a neighbouring one, the tone key last
Each list is drawn with a fixed seed, so a run repeats the last one.

usage: keyboard_cases.py EN_COUNTS RU_COUNTS CODESPELL_DICT JIEBA_DICT UNIHAN_DIR VI_DIC ZH_TEXT PINYIN_WORDS OUTPUT
       keyboard_cases.py --held-out N ZH_TRAIN_TEXT JIEBA_DICT PINYIN_WORDS UNIHAN_DIR OUTPUT [PER_KIND]
       keyboard_cases.py --typos SEED PER_KIND even|counts EN_COUNTS RU_COUNTS OUTPUT
       keyboard_cases.py --omissions EN_COUNTS CODESPELL_DICT BENCH_CASES OUTPUT
The second form writes only py-text and py-sentence, from the files of the word pairs' training
text that pinyin_pairs.py --hold-out N leaves out (another seed): the list the ranking was tuned on
(N = 1 takes every file of the folder: text the pairs were not counted in at all).
The third writes only the English and Russian typo kinds, PER_KIND a kind, drawn with SEED evenly or
by the words' counts: the lists the speller's costs are calibrated on (seeds other than the
benchmark's; KB_BENCH_CASES=OUTPUT ./hmi bench keyboard measures them beside hunspell).
The fourth writes, as en-deletion, the entries of codespell's list that are one of the 20,000 words with
one letter left out, except those BENCH_CASES (the benchmark's list) draws as misspellings: letters left
out by people rather than by the generator, to check a ranking on."""
import math
import os
import random
import re
import sys
import unicodedata
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "handwriting", "gen"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "desktop", "keyboard"))
from unihan_tables import readings_of, toneless, unihan  # noqa: E402
from viet_counts import lines_of  # noqa: E402

PER_KIND = 300
SENTENCE_WORDS = 6  # the most words of a py-sentence
TOP_WORDS = 20000
SEED = 18
# Keys next to each key of a QWERTY keyboard (same row and the rows above and below).
NEAR = {
    "q": "wa", "w": "qeas", "e": "wrsd", "r": "etdf", "t": "ryfg", "y": "tugh", "u": "yihj", "i": "uojk",
    "o": "ipkl", "p": "ol", "a": "qwsz", "s": "awedzx", "d": "serfxc", "f": "drtgcv", "g": "ftyhvb",
    "h": "gyujbn", "j": "huiknm", "k": "jiolm", "l": "kop", "z": "asx", "x": "zsdc", "c": "xdfv",
    "v": "cfgb", "b": "vghn", "n": "bhjm", "m": "njk",
}


# The Russian layout: the letters on the keys of three staggered rows (offsets in key widths).
RU_ROWS = ("йцукенгшщзхъ", "фывапролджэ", "ячсмитьбю")
RU_OFFSETS = (0.0, 0.25, 0.75)


def russian_near():
    near = {}
    for r, row in enumerate(RU_ROWS):
        for c, letter in enumerate(row):
            x = c + RU_OFFSETS[r]
            near[letter] = "".join(other for r2 in range(max(0, r - 1), min(2, r + 1) + 1)
                                   for c2, other in enumerate(RU_ROWS[r2])
                                   if other != letter and abs(c2 + RU_OFFSETS[r2] - x) <= 1.0)
    return near


def lm_words(path, letters, counts=False):
    words, seen = [], set()
    section = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("\\"):
                section = line == "\\1-grams:"
                continue
            fields = line.split()
            if section and len(fields) == 2 and fields[0].isdigit():
                word = fields[1]
                if all(ch in letters for ch in word) and word not in seen:
                    seen.add(word)
                    words.append((int(fields[0]), word))
    words.sort(key=lambda cw: -cw[0])
    return words[:TOP_WORDS] if counts else [w for _, w in words[:TOP_WORDS]]


def typo(word, kind, rng, near):
    i = rng.randrange(len(word))
    if kind.endswith("-substitution"):
        return word[:i] + rng.choice(near[word[i]]) + word[i + 1:]
    if kind.endswith("-transposition"):
        i = rng.randrange(len(word) - 1)
        return word[:i] + word[i + 1] + word[i] + word[i + 2:]
    if kind.endswith("-deletion"):
        return word[:i] + word[i + 1:]
    extra = word[i] if rng.random() < 0.5 else rng.choice(near[word[i]])
    return word[:i] + extra + word[i:] if rng.random() < 0.5 else word[:i + 1] + extra + word[i + 1:]


def typo_cases(language, words, near, rng, counts=None):
    """counts: draw the words by them (as running text has them) instead of evenly"""
    known = set(words)
    pool = [w for w in words if len(w) >= 3]
    weights = [counts[w] for w in pool] if counts else None
    cases = []
    for kind in ("substitution", "transposition", "deletion", "insertion"):
        kind = language + "-" + kind
        made = 0
        while made < PER_KIND:
            word = rng.choices(pool, weights)[0] if weights else rng.choice(pool)
            typed = typo(word, kind, rng, near)
            if typed == word or typed in known:
                continue
            cases.append((kind, typed, word))
            made += 1
    return cases


def misspellings(codespell, known):
    """codespell's entries of one correction, one of the known words, typed in lower-case ASCII letters"""
    misspelt = []
    with open(codespell, encoding="utf-8") as f:
        for line in f:
            typed, _, fixes = line.strip().partition("->")
            fix = fixes.split(",")[0].strip()
            if "," not in fixes and fix in known and typed.isascii() and typed.isalpha() \
                    and typed.islower() and typed not in known:
                misspelt.append((typed, fix))
    return misspelt


def omission_cases(words, codespell, bench_cases):
    drawn = set()
    with open(bench_cases, encoding="utf-8") as f:
        for line in f:
            kind, typed, _ = line.rstrip("\n").split("\t")
            if kind == "en-misspelling":
                drawn.add(typed)
    return [("en-deletion", typed, fix) for typed, fix in misspellings(codespell, set(words))
            if typed not in drawn and len(fix) == len(typed) + 1
            and any(fix[:i] + fix[i + 1:] == typed for i in range(len(fix)))]


def english_cases(words, codespell, rng):
    cases = typo_cases("en", words, NEAR, rng)
    misspelt = misspellings(codespell, set(words))
    for typed, fix in rng.sample(misspelt, min(PER_KIND, len(misspelt))):
        cases.append(("en-misspelling", typed, fix))
    return cases


def mandarin_readings(unihan_dir):
    """character -> its toneless readings in Unihan"""
    readings = {}
    for cp, field, value in unihan(unihan_dir, "Unihan_Readings.txt"):
        if field in ("kMandarin", "kHanyuPinlu", "kXHC1983") and 0x4E00 <= cp <= 0x9FFF:
            keys = readings.setdefault(chr(cp), [])
            for reading, _ in readings_of(field, value):
                key = toneless(reading)
                if key and key not in keys:
                    keys.append(key)
    return readings


def pinyin_cases(jieba_dict, readings, rng):
    words = []
    with open(jieba_dict, encoding="utf-8") as f:
        for line in f:
            fields = line.split()
            if len(fields) >= 2 and fields[1].isdigit() and len(fields[0]) >= 2 \
                    and all(c in readings for c in fields[0]):
                words.append((int(fields[1]), fields[0]))
    words.sort(key=lambda cw: -cw[0])
    certain = [w for _, w in words if all(len(readings[c]) == 1 for c in w)][:TOP_WORDS]

    def key(word):
        return "".join(readings[c][0] for c in word)

    cases = []
    for _ in range(PER_KIND):
        parts = rng.sample(certain, 2 if rng.random() < 0.7 else 3)
        cases.append(("py-phrase", "".join(key(p) for p in parts), "".join(parts)))
    for _, word in [cw for cw in words if len(cw[1]) == 2][:100]:
        cases.append(("py-initials", "".join(readings[c][0][0] for c in word), word))
    for word in rng.sample(certain, PER_KIND):
        typed = key(word)
        i = rng.randrange(len(typed))
        cases.append(("py-mistyped", typed[:i] + rng.choice(NEAR[typed[i]]) + typed[i + 1:], word))
    for word in rng.sample(certain, PER_KIND):
        cases.append(("py-word", key(word), word))
    return cases


TONE_KEYS = {"\u0301": "s", "\u0300": "f", "\u0309": "r", "\u0303": "x", "\u0323": "j"}
MARK_KEYS = {"\u0302": None, "\u0306": "w", "\u031b": "w"}  # circumflex: the vowel again


def telex(word):
    """(raw keys, field text): the tone key last in both; the field holds the composed letters."""
    raw, field, tone = "", "", ""
    for ch in word:
        if ch == "đ":
            raw, field = raw + "dd", field + ch
            continue
        parts = unicodedata.normalize("NFD", ch)
        base, marks = parts[0], parts[1:]
        kept = ""
        raw += base
        for m in marks:
            if m in TONE_KEYS:
                tone = TONE_KEYS[m]
            else:
                raw += MARK_KEYS[m] or base
                kept += m
        field += unicodedata.normalize("NFC", base + kept)
    return raw + tone, field + tone


def vietnamese_cases(dic, rng):
    words = []
    with open(dic, encoding="utf-8") as f:
        next(f)
        for line in f:
            word = line.split("/")[0].strip()
            if word and word == word.lower() and " " not in word and word.isalpha() \
                    and any(m in unicodedata.normalize("NFD", word) for m in TONE_KEYS):
                words.append(word)
    cases = []
    for word in rng.sample(words, PER_KIND):
        raw, field = telex(word)
        cases.append(("vi-endtone-raw", raw, word))
        cases.append(("vi-endtone-field", field, word))
    for word in rng.sample([w for w in words if sum(ch in NEAR for ch in w) >= 2], PER_KIND):
        _, field = telex(word)
        letters = [i for i, ch in enumerate(field[:-1]) if ch in NEAR]
        i = rng.choice(letters)
        cases.append(("vi-onekey", field[:i] + rng.choice(NEAR[field[i]]) + field[i + 1:], word))
    return cases


def text_cases(jieba_dict, pinyin_words, files, readings, rng):
    counts = {}
    with open(jieba_dict, encoding="utf-8") as f:
        for line in f:
            fields = line.split()
            if len(fields) >= 2 and fields[1].isdigit():
                counts[fields[0]] = int(fields[1])
    log_total = math.log(sum(counts.values()))
    longest = max(len(w) for w in counts)

    def split(run):
        # the likeliest split by the words' counts; a character jieba lacks is a word of count 1
        best = [0.0] + [-math.inf] * len(run)
        start = [0] * (len(run) + 1)
        for j in range(1, len(run) + 1):
            for i in range(max(0, j - longest), j):
                n = counts.get(run[i:j], 1 if j - i == 1 else 0)
                if n and best[i] + math.log(n) - log_total > best[j]:
                    best[j], start[j] = best[i] + math.log(n) - log_total, i
        words, j = [], len(run)
        while j:
            words.insert(0, run[start[j]:j])
            j = start[j]
        return words

    # A sentence's word is keyed by its characters' one reading, or else by the one spelling the
    # word list gives it (的 is "de" in words); a word of two spellings leaves its sentence out.
    spellings = {}
    with open(pinyin_words, encoding="utf-8") as f:
        for line in f:
            key, text, _ = line.rstrip("\n").split("\t")
            if len(key) > len(text):  # not its initials
                spellings.setdefault(text, set()).add(key)

    def key_of(word):
        if all(len(readings.get(c, ())) == 1 for c in word):
            return "".join(readings[c][0] for c in word)
        keys = spellings.get(word, ())
        return next(iter(keys)) if len(keys) == 1 else None

    certain = lambda word: all(len(readings.get(c, ())) == 1 for c in word)  # noqa: E731
    windows, sentences = set(), {}
    for path in files:
        for line in lines_of(path):
            for run in re.findall(r"[\u4e00-\u9fff]+", line):
                words = split(run)
                for size in (2, 3):
                    for i in range(len(words) - size + 1):
                        window = words[i:i + size]
                        if all(w in counts for w in window) and sum(map(len, window)) >= 3 \
                                and all(certain(w) for w in window):
                            windows.add("".join(window))
                if 2 <= len(words) <= SENTENCE_WORDS and len(run) >= 3 and all(w in counts for w in words):
                    keys = [key_of(w) for w in words]
                    if all(keys):
                        sentences["".join(words)] = "".join(keys)
    cases = [("py-text", "".join(readings[c][0] for c in text), text)
             for text in rng.sample(sorted(windows), min(PER_KIND, len(windows)))]
    cases += [("py-sentence", sentences[text], text)
              for text in rng.sample(sorted(sentences), min(PER_KIND, len(sentences)))]
    return cases


def text_files(folder, suffixes, hold_out=0):
    """The files of a text folder; with hold_out, only those pinyin_pairs.py --hold-out leaves out."""
    found = []
    for top, _, names in sorted(os.walk(folder)):
        for name in sorted(names):
            path = os.path.join(top, name)
            relative = os.path.relpath(path, folder)
            if name.endswith(suffixes) and (not hold_out or zlib.crc32(relative.encode()) % hold_out == 0):
                found.append(path)
    return found


def main():
    global PER_KIND
    if len(sys.argv) in (8, 9) and sys.argv[1] == "--held-out":
        hold_out, zh_train, jieba_dict, pinyin_words, unihan_dir, output = sys.argv[2:8]
        if len(sys.argv) == 9:
            PER_KIND = int(sys.argv[8])
        rng = random.Random(SEED + 1)
        files = text_files(zh_train, (".html", ".mo"), int(hold_out))
        cases = text_cases(jieba_dict, pinyin_words, files, mandarin_readings(unihan_dir), rng)
        write(cases, output)
        return
    if len(sys.argv) == 8 and sys.argv[1] == "--typos" and sys.argv[4] in ("even", "counts"):
        seed, per_kind, draw, en_counts, ru_counts, output = sys.argv[2:]
        PER_KIND = int(per_kind)
        rng = random.Random(int(seed))
        cases = []
        for language, path, letters, near in (("en", en_counts, "abcdefghijklmnopqrstuvwxyz", NEAR),
                                              ("ru", ru_counts, "".join(RU_ROWS), russian_near())):
            counted = lm_words(path, letters, counts=True)
            words = [w for _, w in counted]
            cases += typo_cases(language, words, near, rng, {w: n for n, w in counted} if draw == "counts" else None)
        write(cases, output)
        return
    if len(sys.argv) == 6 and sys.argv[1] == "--omissions":
        en_counts, codespell, bench_cases, output = sys.argv[2:]
        write(omission_cases(lm_words(en_counts, "abcdefghijklmnopqrstuvwxyz"), codespell, bench_cases), output)
        return
    if len(sys.argv) != 10:
        sys.exit(__doc__)
    en_counts, ru_counts, codespell, jieba_dict, unihan_dir, vi_dic, zh_text, pinyin_words, output = sys.argv[1:]
    rng = random.Random(SEED)
    readings = mandarin_readings(unihan_dir)
    cases = english_cases(lm_words(en_counts, "abcdefghijklmnopqrstuvwxyz"), codespell, rng) \
        + pinyin_cases(jieba_dict, readings, rng) \
        + typo_cases("ru", lm_words(ru_counts, "".join(RU_ROWS)), russian_near(), rng) \
        + vietnamese_cases(vi_dic, rng) \
        + text_cases(jieba_dict, pinyin_words, text_files(zh_text, (".gz",)), readings, rng)
    write(cases, output)


def write(cases, output):
    tmp = output + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.writelines("%s\t%s\t%s\n" % case for case in cases)
    os.replace(tmp, output)


if __name__ == "__main__":
    main()
