#!/usr/bin/env python3
"""Generates the engine's character tables from Debian's Unihan files (package
unicode-data) and English text shipped with every Debian system (base-files):

  reading index, reading groups and grouped characters (homophones),
  simplified -> traditional and traditional -> simplified pairs,
  the multi-character unit table (two-digit numbers, English letter groups).

usage: unihan_tables.py UNIHAN_DIR LETTER_GROUPS OUTPUT.c
       unihan_tables.py --letter-groups TEXT_DIR LETTER_GROUPS
LETTER_GROUPS is the committed list letter_groups.txt: the letter groups counted once from
TEXT_DIR (the second form writes it), so that the unit codes do not change with the texts a
Debian release happens to ship. The output is never edited by hand; change this generator
instead."""
import bz2
import collections
import os
import re
import sys
import unicodedata

CJK_FIRST, CJK_LAST = 0x4E00, 0x9FA5  # the characters the engine recognises and converts
UNITS_TOTAL = 1353
GROUPS_HEAD = ["in", "er", "ng", "on", "st", "re", "en", "th", "at", "ing"]
GROUPS_TAIL = ["Sub", "Pub", "Cup", "cm"]


def unihan(directory, name):
    path = os.path.join(directory, name)
    opener = bz2.open if path.endswith(".bz2") else open
    if not os.path.exists(path) and os.path.exists(path + ".bz2"):
        path, opener = path + ".bz2", bz2.open
    with opener(path, "rt", encoding="utf-8") as f:
        for line in f:
            if not line.startswith("U+"):
                continue
            cp, field, value = line.rstrip("\n").split("\t", 2)
            yield int(cp[2:], 16), field, value


def toneless(syllable):
    # ü is written v, with or without a tone mark (lǜ and lü are both lv): decompose first, so
    # that the diaeresis is seen before the tone marks are dropped.
    s = unicodedata.normalize("NFD", syllable).replace("u\u0308", "v").replace("U\u0308", "v")
    s = "".join(ch for ch in s if not unicodedata.combining(ch)).lower()
    return s if re.fullmatch(r"[a-z]+", s) else None


def readings_of(field, value):
    if field == "kHanyuPinlu":  # a(1102) ā(404)
        return [(m.group(1), int(m.group(2))) for m in re.finditer(r"(\S+?)\((\d+)\)", value)]
    out = []
    for item in value.split():
        item = item.split(":", 1)[1] if ":" in item else item
        out.extend((r, 0) for r in item.split(",") if r)
    return out


def reading_tables(directory):
    fields = ["kMandarin", "kHanyuPinlu", "kXHC1983", "kTGHZ2013", "kHanyuPinyin"]
    raw = collections.defaultdict(dict)
    for cp, field, value in unihan(directory, "Unihan_Readings.txt"):
        if CJK_FIRST <= cp <= CJK_LAST and field in fields:
            raw[cp][field] = value
    freq, grade = {}, {}
    for cp, field, value in unihan(directory, "Unihan_DictionaryLikeData.txt"):
        if field == "kFrequency":
            freq[cp] = int(value)
        elif field == "kGradeLevel":
            grade[cp] = int(value)
    char_readings = {}  # cp -> list of toneless readings in source order
    weight = {}         # (cp, reading) -> usage count
    for cp, byfield in raw.items():
        seen = []
        for field in fields:
            if field not in byfield:
                continue
            for r, n in readings_of(field, byfield[field]):
                t = toneless(r)
                if not t:
                    continue
                weight[(cp, t)] = weight.get((cp, t), 0) + n
                if t not in seen:
                    seen.append(t)
        if seen:
            char_readings[cp] = seen
    syllables = sorted({r for rs in char_readings.values() for r in rs})
    number = {s: i for i, s in enumerate(syllables)}
    common = {cp for cp, v in raw.items() if "kTGHZ2013" in v}

    # characters read so first, then those with it as a further reading; common ones first
    def rank(cp, reading):
        return (0 if char_readings[cp][0] == reading else 1, -weight.get((cp, reading), 0),
                freq.get(cp, 9), grade.get(cp, 9), 0 if cp in common else 1, cp)

    groups = []
    for s in syllables:
        members = [cp for cp, rs in char_readings.items() if s in rs]
        groups.append(sorted(members, key=lambda cp: rank(cp, s)))
    # keep each character's readings in source order (first reading first)
    index = [(cp, number[r]) for cp in sorted(char_readings) for r in char_readings[cp]]
    starts, flat = [], []
    for g in groups:
        starts.append(len(flat))
        flat.extend(g)
    return syllables, index, starts, flat


def conversion_tables(directory):
    simp, trad = {}, {}
    for cp, field, value in unihan(directory, "Unihan_Variants.txt"):
        if not CJK_FIRST <= cp <= CJK_LAST:
            continue
        targets = [int(v[2:].split("<")[0], 16) for v in value.split()]
        targets = [t for t in targets if t != cp and CJK_FIRST <= t <= CJK_LAST]
        if not targets:
            continue
        if field == "kTraditionalVariant":
            simp[cp] = targets[0]
        elif field == "kSimplifiedVariant":
            trad[cp] = targets[0]
    return sorted(simp.items()), sorted(trad.items())


def letter_groups(text_dir):
    counts = collections.Counter()
    for name in sorted(os.listdir(text_dir)):
        path = os.path.join(text_dir, name)
        if not os.path.isfile(path) or os.path.islink(path):
            continue
        with open(path, encoding="utf-8", errors="ignore") as f:
            for word in re.findall(r"[A-Za-z]+", f.read()):
                for n in (2, 3):
                    for i in range(len(word) - n + 1):
                        counts[word[i:i + n]] += 1
    ordered = [g for g, _ in sorted(counts.items(), key=lambda kv: (-kv[1], kv[0]))]
    want = UNITS_TOTAL - 100 - len(GROUPS_TAIL)
    out = list(GROUPS_HEAD)
    for g in ordered:
        if len(out) >= want:
            break
        if g not in out and g not in GROUPS_TAIL:
            out.append(g)
    letters = "abcdefghijklmnopqrstuvwxyz"
    for a in letters + letters.upper():  # too little text: complete with plain pairs
        for b in letters:
            if len(out) < want and a + b not in out and a + b not in GROUPS_TAIL:
                out.append(a + b)
    return out + GROUPS_TAIL


def read_letter_groups(path):
    with open(path, encoding="ascii") as f:
        return [line.strip() for line in f if line.strip() and not line.startswith("#")]


def unit_table(groups_file):
    units = [(0x1000 + int("%02d" % n, 16), "%02d" % n) for n in range(100)]
    for i, g in enumerate(read_letter_groups(groups_file)):
        units.append((int(str(1100 + i), 16), g))  # codes 0x1100-0x1999, 0x2000-0x2352
    assert len(units) == UNITS_TOTAL and units[-1][0] == 0x2352, units[-1]
    return sorted(units)


def c_array(ctype, name, rows, per_line=8, width=1):
    body = []
    for i in range(0, len(rows), per_line):
        body.append("    " + " ".join(rows[i:i + per_line]))
    return "const %s %s[%d] = {\n%s\n};\n" % (ctype, name, len(rows) * width, "\n".join(body))


def write_letter_groups(text_dir, path):
    with open(path, "w", encoding="ascii") as f:
        f.write("# Letter groups of the unit table, in code order from 0x1100; counted from %s by\n"
                "# handwriting/gen/unihan_tables.py --letter-groups. Regenerate, never edit.\n" % text_dir)
        f.write("\n".join(letter_groups(text_dir)) + "\n")


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--letter-groups":
        write_letter_groups(sys.argv[2], sys.argv[3])
        return
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    unihan_dir, groups_file, output = sys.argv[1:]
    syllables, index, starts, flat = reading_tables(unihan_dir)
    s2t, t2s = conversion_tables(unihan_dir)
    units = unit_table(groups_file)
    out = ["/* Generated by handwriting/gen/unihan_tables.py from Unihan; do not edit. */",
           '#include "hwr_predict.h"', ""]
    out.append("const int32_t hwr_reading_pairs = %d;" % len(index))
    out.append(c_array("uint16_t", "hwr_reading_index", ["0x%04X, %d," % p for p in index], 6, 2))
    out.append("const int32_t hwr_reading_count = %d;" % len(syllables))
    out.append(c_array("uint16_t", "hwr_reading_start", ["%d," % s for s in starts], 12))
    out.append(c_array("char", "hwr_reading_name", ['"%s",' % s for s in syllables], 10)
               .replace("const char hwr_reading_name[%d]" % len(syllables),
                        "const char hwr_reading_name[%d][8]" % len(syllables)))
    out.append(c_array("uint16_t", "hwr_reading_chars", ["0x%04X," % c for c in flat], 10))
    out.append("const int32_t hwr_s2t_count = %d;" % len(s2t))
    out.append(c_array("uint16_t", "hwr_s2t", ["0x%04X, 0x%04X," % p for p in s2t], 6, 2))
    out.append("const int32_t hwr_t2s_count = %d;" % len(t2s))
    out.append(c_array("uint16_t", "hwr_t2s", ["0x%04X, 0x%04X," % p for p in t2s], 6, 2))
    out.append("const hwr_unit_t hwr_units[HWR_UNITS] = {")
    for code, text in units:
        out.append('    { 0x%04X, "%s" },' % (code, text))
    out.append("};")
    tmp = output + ".tmp"
    with open(tmp, "w", encoding="ascii") as f:
        f.write("\n".join(out) + "\n")
    os.replace(tmp, output)


if __name__ == "__main__":
    main()
