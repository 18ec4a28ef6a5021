#!/usr/bin/env python3
"""Builds pinyin_table.inc, the GBK character to pinyin syllable table.

Readings come from the Unihan database of the unicode-data package
(Unihan_Readings.txt, plain, .bz2 or inside Unihan.zip). Every GBK double-byte
code (lead 0x81..0xFE, trail 0x40..0xFE without 0x7F) outside the symbol rows
0xA1..0xA9 is decoded to its character and given one toneless syllable.

Usage (from the repository root):
    python3 client/masterdata/gen_pinyin_table.py [--unihan PATH] [--output PATH]
"""

import argparse
import bz2
import io
import os
import sys
import unicodedata
import zipfile

DEFAULT_SOURCES = [
    "/usr/share/unicode/Unihan_Readings.txt",
    "/usr/share/unicode/Unihan_Readings.txt.bz2",
    "/usr/share/unicode/Unihan.zip",
]

# Reading fields in order of preference; kMandarin is the customary reading.
FIELDS = ["kMandarin", "kTGHZ2013", "kXHC1983", "kHanyuPinyin", "kHanyuPinlu"]

# One fixed reading for polyphonic characters, traditional forms read alike.
FIXED = {
    "行": "hang",
    "长": "zhang", "長": "zhang",
    "重": "zhong",
    "乐": "le", "樂": "le",
    "还": "huan", "還": "huan",
    "都": "dou",
    "会": "hui", "會": "hui",
    "校": "xiao",
    "调": "tiao", "調": "tiao",
    "差": "cha",
    "率": "lv",
    "图": "tu", "圖": "tu",
    "书": "shu", "書": "shu",
}

LEADS = range(0x81, 0xFF)
TRAILS = [t for t in range(0x40, 0xFF) if t != 0x7F]
ROW = 191  # trail bytes 0x40..0xFE, 0x7F kept as an empty slot
SYMBOL_ROWS = range(0xA1, 0xAA)


def open_readings(path):
    if path.endswith(".zip"):
        archive = zipfile.ZipFile(path)
        return io.TextIOWrapper(archive.open("Unihan_Readings.txt"), encoding="utf-8")
    if path.endswith(".bz2"):
        return bz2.open(path, "rt", encoding="utf-8")
    return open(path, encoding="utf-8")


def first_reading(field, value):
    """The first reading of a field value, with tone marks."""
    token = value.split()[0]
    if field in ("kTGHZ2013", "kXHC1983", "kHanyuPinyin"):
        token = token.rsplit(":", 1)[-1].split(",")[0]
    elif field == "kHanyuPinlu":
        token = token.split("(")[0]
    return token


def toneless(reading):
    text = unicodedata.normalize("NFD", reading.lower()).replace("u\u0308", "v")
    text = "".join(ch for ch in text if not unicodedata.combining(ch))
    if not text.isascii() or not text.isalpha() or len(text) > 6:
        raise ValueError("unexpected reading %r" % reading)
    return text


def load_readings(path):
    found = {}
    version = ""
    with open_readings(path) as stream:
        for line in stream:
            if line.startswith("# Unicode version:"):
                version = line.split(":", 1)[1].strip()
            if line.startswith("#") or not line.strip():
                continue
            code, field, value = line.rstrip("\n").split("\t", 2)
            if field in FIELDS and value.strip():
                found.setdefault(int(code[2:], 16), {})[field] = value
    readings = {}
    for cp, fields in found.items():
        field = next(f for f in FIELDS if f in fields)
        readings[cp] = first_reading(field, fields[field])
    return readings, version


def decode(lead, trail):
    """The character of a GBK code; GB 18030 fills the few codes the gbk codec leaves out."""
    raw = bytes([lead, trail])
    for codec in ("gbk", "gb18030"):
        try:
            text = raw.decode(codec)
        except UnicodeDecodeError:
            continue
        if len(text) == 1:
            return text
    return None


def reading_of(ch, readings):
    if ch in FIXED:
        return FIXED[ch]
    reading = readings.get(ord(ch))
    if reading is None:
        canonical = unicodedata.normalize("NFC", ch)
        if canonical != ch:
            reading = readings.get(ord(canonical[0]))
    return toneless(reading) if reading else None


def build(readings):
    table = [None] * (len(LEADS) * ROW)
    for lead in LEADS:
        if lead in SYMBOL_ROWS:
            continue
        for trail in TRAILS:
            ch = decode(lead, trail)
            if ch is None:
                continue
            table[(lead - 0x81) * ROW + (trail - 0x40)] = reading_of(ch, readings)
    syllables = sorted({s for s in table if s})
    number = {s: i + 1 for i, s in enumerate(syllables)}
    return syllables, [number[s] if s else 0 for s in table]


def coverage(codes, table):
    codes = list(codes)
    hit = sum(1 for lead, trail in codes if table[(lead - 0x81) * ROW + (trail - 0x40)])
    return hit, len(codes)


def report(table):
    level1 = [(l, t) for l in range(0xB0, 0xD8) for t in range(0xA1, 0xFF) if not (l == 0xD7 and t > 0xF9)]
    level2 = [(l, t) for l in range(0xD8, 0xF8) for t in range(0xA1, 0xFF)]
    ext = [(l, t) for l in range(0x81, 0xA1) for t in TRAILS]
    ext += [(l, t) for l in range(0xAA, 0xFF) for t in TRAILS if t < 0xA1]
    for name, codes in (("GB 2312 level 1", level1), ("GB 2312 level 2", level2), ("GBK extension", ext)):
        hit, total = coverage(codes, table)
        print("%s: %d of %d (%.1f %%)" % (name, hit, total, 100.0 * hit / total))


def write(path, syllables, table, version):
    out = []
    out.append("// Generated by client/masterdata/gen_pinyin_table.py from the Unihan readings")
    out.append("// (Unicode %s, Debian package unicode-data). Do not edit by hand; to rebuild, run" % version)
    out.append("// from the repository root:  python3 client/masterdata/gen_pinyin_table.py")
    out.append("")
    out.append("constexpr int kSyllableCount = %d;" % len(syllables))
    out.append("")
    out.append("// Toneless syllables, numbered from 1; entry 0 is unused.")
    out.append("constexpr const char* kSyllables[kSyllableCount + 1] = {")
    line = '    ""'
    for s in syllables:
        item = ', "%s"' % s
        if len(line) + len(item) > 108:
            out.append(line + ",")
            line = '    "%s"' % s
        else:
            line += item
    out.append(line + ",")
    out.append("};")
    out.append("")
    out.append("// Syllable number per GBK code, index (lead - 0x81) * 191 + (trail - 0x40); 0 = no reading.")
    out.append("constexpr std::uint16_t kCharTable[126 * %d] = {" % ROW)
    for r, lead in enumerate(LEADS):
        out.append("    // 0x%02X" % lead)
        row = table[r * ROW:(r + 1) * ROW]
        for start in range(0, ROW, 20):
            out.append("    " + " ".join("%d," % n for n in row[start:start + 20]))
    out.append("};")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out) + "\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--unihan", help="Unihan_Readings.txt, .txt.bz2 or Unihan.zip")
    parser.add_argument("--output", default=os.path.join(here, "pinyin_table.inc"))
    args = parser.parse_args()

    source = args.unihan or next((p for p in DEFAULT_SOURCES if os.path.exists(p)), None)
    if source is None:
        sys.exit("Unihan readings not found; install unicode-data or pass --unihan")
    readings, version = load_readings(source)
    syllables, table = build(readings)
    write(args.output, syllables, table, version or "unknown")
    print("%d syllables written to %s" % (len(syllables), args.output))
    report(table)


if __name__ == "__main__":
    main()
