#!/usr/bin/env python3
"""Writes the seeds of the codepage and fig_string fuzz targets with Python's codecs.

codepage:   one byte, the index of the code page in codepage_fuzz.cpp's table, then a text
            of that code page (and a few damaged ones: cut in a character, bytes it does
            not define).
fig_string: the index in fig_string_fuzz.cpp's table, a mode byte (bit 0: escapes of
            U+0E00-U+F8FF kept; bits 2-7 a buffer size), then the payload,
            read both as a stored figure text and as UTF-16LE: stored texts with escapes
            ("\\U+00E9") and wide texts with private-use characters, lone surrogates and
            typed backslashes before "U+".
Run from anywhere: python3 codepage_seeds.py
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# The order of the targets' tables.
CODEPAGE_TABLE = [932, 936, 949, 950, 1361, 65001, 874, 1250, 1251, 1252, 1253, 1254, 1255,
                  1256, 1257, 1258, 437]
FIG_TABLE = CODEPAGE_TABLE + [0]
CODEC = {932: "cp932", 936: "gbk", 949: "cp949", 950: "cp950", 1361: "johab", 65001: "utf-8",
         874: "cp874", 1250: "cp1250", 1251: "cp1251", 1252: "cp1252", 1253: "cp1253",
         1254: "cp1254", 1255: "cp1255", 1256: "cp1256", 1257: "cp1257", 1258: "cp1258",
         437: "cp437"}
TEXTS = {
    932: "図面 ｶﾅ 表示 ①～㈱ \\ ~",
    936: "图纸 文字 ￥ 汉字",
    949: "도면 문자 한글 똠방각하",
    950: "圖紙 文字 漢字 許功蓋",
    1361: "도면 \\ 한글 文字",
    65001: "図面 é € 𠀋 😀",
    874: "แบบ ก่อสร้าง ฿",
    1250: "Výkres Łódź ő ű",
    1251: "Чертёж Ђ ў",
    1252: "Plan € ‰ œ ÿ",
    1253: "Σχέδιο ΆΈ ώ",
    1254: "Çizim ğ İ ş",
    1255: "שרטוט שׁ ₪",
    1256: "مخطط ی ۀ",
    1257: "Brėžinys ą ų",
    1258: "Bản vẽ ₫",
    437: "Plan ÇüéâäàåçêëèïîìÄÅ",
}


def put(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def fig_text(text, cp):
    """The stored form: ASCII and the code page's bytes, an escape for anything else."""
    out = b""
    for i, c in enumerate(text):
        escape = 0xE000 <= ord(c) <= 0xF8FF
        if c == "\\" and len(text) > i + 6 and text[i + 1:i + 3] == "U+" and \
                all(ch in "0123456789abcdefABCDEF" for ch in text[i + 3:i + 7]):
            escape = True
        if not escape and ord(c) < 0x80:
            out += c.encode("ascii")
            continue
        if not escape and cp in CODEC and cp not in (1258, 437):
            try:
                piece = c.encode(CODEC[cp])
                if piece.decode(CODEC[cp]) == c and len(piece) <= 7:
                    out += piece
                    continue
            except UnicodeError:
                pass
        data = c.encode("utf-16-le", errors="surrogatepass")
        for k in range(0, len(data), 2):
            out += b"\\U+%04X" % int.from_bytes(data[k:k + 2], "little")
    return out


def main():
    for index, cp in enumerate(CODEPAGE_TABLE):
        data = TEXTS[cp].encode(CODEC[cp], errors="replace")
        put("codepage", "seed_%d" % cp, bytes([index]) + data)
    # Damaged: a lead byte at the end, a cut UTF-8 sequence, bytes a page leaves undefined.
    put("codepage", "seed_932_cut", bytes([0]) + "表示".encode("cp932")[:3])
    put("codepage", "seed_65001_bad", bytes([5]) + b"\xE3\x81\xC0\x80\xF4\x90\x80\x80\xED\xA0\x80")
    put("codepage", "seed_949_undefined", bytes([2]) + b"\xC9\xA1\xFE\xFE\x80")
    put("codepage", "seed_874_undefined", bytes([6]) + b"\xDB\xDC\xFC\xFF")

    for index, cp in enumerate(FIG_TABLE):
        if cp == 0:
            continue
        text = TEXTS[cp] + "\uE001 \\U+0041 \\U+"
        put("fig_string", "seed_stored_%d" % cp, bytes([index, 0]) + fig_text(text, cp))
    put("fig_string", "seed_stored_escapes_kept", bytes([0, 1]) + b"\\U+E001\\U+0e00\\U+00e9\\U+12\\U+005C")
    wide = "図面\uE000\\U+0041\\U\ud800x\\\\U+FFFF€"
    units = wide.encode("utf-16-le", errors="surrogatepass")
    put("fig_string", "seed_wide_932", bytes([0, 20 << 2]) + units)
    put("fig_string", "seed_wide_utf8", bytes([5, 7 << 2]) + units)
    put("fig_string", "seed_wide_ascii", bytes([16, 63 << 2]) + units)


if __name__ == "__main__":
    main()
