#!/usr/bin/env python3
"""Turns Unihan (Debian's unicode-data) into the search's compact C++ tables.

    make_han_tables.py UNIHAN_DIR OUTPUT.cpp

Reads Unihan_Readings.txt(.bz2) and Unihan_Variants.txt(.bz2) from UNIHAN_DIR (or Unihan.zip
there) and writes, for the ideographs of the Basic Multilingual Plane from U+3400 to U+9FFF:
- every Mandarin reading without its tone (kMandarin, kHanyuPinyin, kXHC1983, kTGHZ2013; "ü" is
  written both "v" and "u", as pinyin keyboards take it), as a set of syllables per character;
- the simplified form of a traditional character (kSimplifiedVariant; a character that is also
  its own simplified form is left as it is, so that 乾 stays 乾 beside 干).
Nothing is fetched: the build runs this on the files the package installed.
"""
import bz2
import io
import os
import sys
import unicodedata
import zipfile

FIRST, LAST = 0x3400, 0x9FFF


def open_unihan(directory, name):
    plain = os.path.join(directory, name)
    if os.path.exists(plain):
        return open(plain, encoding="utf-8")
    if os.path.exists(plain + ".bz2"):
        return io.TextIOWrapper(bz2.open(plain + ".bz2"), encoding="utf-8")
    archive = os.path.join(directory, "Unihan.zip")
    if os.path.exists(archive):
        return io.TextIOWrapper(zipfile.ZipFile(archive).open(name), encoding="utf-8")
    sys.exit(f"make_han_tables: {name} not found in {directory} (install Debian's unicode-data)")


def fields(stream):
    for line in stream:
        if line.startswith("#") or not line.strip():
            continue
        code, key, value = line.rstrip("\n").split("\t", 2)
        yield int(code[2:], 16), key, value


def toneless(syllable):
    # Decompose, drop the combining tone marks, keep ü apart (u + diaeresis).
    out = []
    for ch in unicodedata.normalize("NFD", syllable.lower()):
        if ch == "\u0308":            # the diaeresis of ü
            out[-1] = "v"
        elif unicodedata.category(ch) == "Mn":
            continue
        elif "a" <= ch <= "z":
            out.append(ch)
    return "".join(out)


def main():
    directory, output = sys.argv[1], sys.argv[2]
    readings = {}
    order = ["kMandarin", "kHanyuPinyin", "kXHC1983", "kTGHZ2013"]
    found = {k: {} for k in order}
    with open_unihan(directory, "Unihan_Readings.txt") as stream:
        for code, key, value in fields(stream):
            if key not in found or not FIRST <= code <= LAST:
                continue
            words = []
            for part in value.split():
                part = part.split(":", 1)[-1]          # "10056.100:qián,gān" -> "qián,gān"
                words.extend(part.split(","))
            found[key][code] = words
    for key in order:                                  # the common reading first
        for code, words in found[key].items():
            mine = readings.setdefault(code, [])
            for word in words:
                for form in {toneless(word)} | ({toneless(word).replace("v", "u")} if "v" in toneless(word) else set()):
                    if form and form not in mine:
                        mine.append(form)

    simplified = {}
    with open_unihan(directory, "Unihan_Variants.txt") as stream:
        for code, key, value in fields(stream):
            if key != "kSimplifiedVariant" or not FIRST <= code <= LAST:
                continue
            targets = [int(v[2:], 16) for v in value.split()]
            if code in targets:
                continue
            target = targets[0]
            if FIRST <= target <= LAST or 0x4E00 <= target <= 0x9FFF:
                simplified[code] = target
    # A traditional character without readings of its own reads as its simplified form.
    for code, target in simplified.items():
        if code not in readings and target in readings:
            readings[code] = list(readings[target])

    syllables = sorted({s for r in readings.values() for s in r})
    syllable_id = {s: i for i, s in enumerate(syllables)}
    sets, set_id = [()], {(): 0}
    per_char = [0] * (LAST - FIRST + 1)
    for code, words in readings.items():
        key = tuple(syllable_id[w] for w in words[:8])   # at most eight readings a character
        if key not in set_id:
            set_id[key] = len(sets)
            sets.append(key)
        per_char[code - FIRST] = set_id[key]
    assert len(sets) < 65536 and len(syllables) < 65536

    text = bytearray()
    offsets = []
    for s in syllables:
        offsets.append(len(text))
        text += s.encode("ascii") + b"\0"
    set_items, set_starts = [], []
    for key in sets:
        set_starts.append(len(set_items))
        set_items.extend(key)
    set_starts.append(len(set_items))

    def rows(values, per=16):
        values = list(values)
        return ",\n".join("    " + ",".join(str(v) for v in values[i:i + per]) for i in range(0, len(values), per))

    simplified_flat = [0] * (LAST - FIRST + 1)
    for code, target in simplified.items():
        simplified_flat[code - FIRST] = target

    with open(output, "w", encoding="utf-8") as out:
        out.write("// Generated by tools/han-tables/make_han_tables.py from Unihan (Debian's unicode-data).\n")
        out.write("// Do not edit.\n#include \"channels/search/HanTables.h\"\n\n")
        out.write("namespace channels::search::han {\n\n")
        out.write(f"const int syllableCount = {len(syllables)};\n")
        out.write("const char syllableText[] =\n")
        for i in range(0, len(syllables), 12):
            out.write('    "' + "".join(s + "\\0" for s in syllables[i:i + 12]) + '"\n')
        out.write(";\n")
        out.write(f"const uint16_t syllableOffsets[{len(offsets)}] = {{\n{rows(offsets)}\n}};\n")
        out.write(f"const uint16_t readingSetStarts[{len(set_starts)}] = {{\n{rows(set_starts)}\n}};\n")
        out.write(f"const uint16_t readingSetItems[{max(1, len(set_items))}] = {{\n{rows(set_items or [0])}\n}};\n")
        out.write(f"const uint16_t readingSetOfChar[{len(per_char)}] = {{\n{rows(per_char, 24)}\n}};\n")
        out.write(f"const uint16_t simplifiedOfChar[{len(simplified_flat)}] = {{\n{rows(simplified_flat, 16)}\n}};\n")
        out.write("\n} // namespace channels::search::han\n")
    print(f"make_han_tables: {len(readings)} characters with readings, {len(syllables)} syllables, "
          f"{len(sets)} reading sets, {len(simplified)} simplifications", file=sys.stderr)


if __name__ == "__main__":
    main()
