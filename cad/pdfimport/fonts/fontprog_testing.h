// Test helpers of the font programs: Type 1 programs written from charstrings in token
// text (encrypted as the format publishes it), and glyph outlines as contours to compare
// ours with FreeType's unscaled, unhinted ones.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cad/pdfimport/fonts/tonefnt.h"

namespace fontprog_testing {

// Encrypts as the format publishes it: the inverse of the decryption.
inline std::vector<unsigned char> Encrypt(const std::string& plain, std::uint16_t key) {
    std::vector<unsigned char> out;
    // The running key starts as given and changes with each byte, so the bytes must be encrypted
    // in one pass from the start.
    std::uint16_t r = key;
    for (unsigned char p : plain) {
        // The upper half of the key masks the byte: with key 4330 (0x10EA), 'r' (0x72) becomes
        // 0x72 ^ 0x10 = 0x62.
        const unsigned char c = static_cast<unsigned char>(p ^ (r >> 8));
        // The next key depends on the cipher byte, which a reader also has, so both sides stay in
        // step. The unsigned factors matter: the product can reach about 3.4 billion, too large
        // for a signed int. The cast keeps the low 16 bits.
        r = static_cast<std::uint16_t>((c + r) * 52845u + 22719u);
        out.push_back(c);
    }
    return out;
}

// The one- and two-byte number forms both charstring formats share; false beyond them.
inline bool EncodeShortNumber(long n, std::string* out) {
    // One byte holds -107 to 107 as 32 to 246. Two bytes reach 1131 either way: 500 gives 392
    // after subtracting 108, so 248 and 136, and -500 gives 252 and 136.
    if (n >= -107 && n <= 107) {
        *out += static_cast<char>(n + 139);
    } else if (n >= 108 && n <= 1131) {
        *out += static_cast<char>((n - 108) / 256 + 247);
        *out += static_cast<char>((n - 108) % 256);
    } else if (n <= -108 && n >= -1131) {
        *out += static_cast<char>((-n - 108) / 256 + 251);
        *out += static_cast<char>((-n - 108) % 256);
    } else {
        // Nothing has been appended at this point, so the caller can write its own longer form.
        return false;
    }
    return true;
}

// Token text ("100 500 hsbw 0 0 rmoveto ...") as Type 1 charstring bytes.
inline std::string EncodeType1(const std::string& text) {
    // Entries with two values are escaped operators, with 12 as the first byte.
    static const std::map<std::string, std::vector<int>> ops = {
        {"hstem", {1}},       {"vstem", {3}},          {"vmoveto", {4}},     {"rlineto", {5}},
        {"hlineto", {6}},     {"vlineto", {7}},        {"rrcurveto", {8}},   {"closepath", {9}},
        {"callsubr", {10}},   {"return", {11}},        {"hsbw", {13}},       {"endchar", {14}},
        {"rmoveto", {21}},    {"hmoveto", {22}},       {"vhcurveto", {30}},  {"hvcurveto", {31}},
        {"dotsection", {12, 0}}, {"vstem3", {12, 1}},  {"hstem3", {12, 2}},  {"seac", {12, 6}},
        {"sbw", {12, 7}},     {"div", {12, 12}},       {"callothersubr", {12, 16}}, {"pop", {12, 17}},
        {"setcurrentpoint", {12, 33}}};
    std::string out;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        const auto op = ops.find(word);
        if (op != ops.end()) {
            for (int b : op->second) out += static_cast<char>(b);
            continue;
        }
        // Words outside the table are read as decimal integers. The format has no fractions, so a
        // half is written as "1 2 div".
        const long n = std::strtol(word.c_str(), nullptr, 10);
        if (!EncodeShortNumber(n, &out)) {
            // In Type 1, 255 introduces a whole 32-bit integer, high byte first: 2000 becomes 255
            // 0 0 7 208. EncodeType2 uses the same lead byte for 16.16 values, so this part cannot
            // be shared.
            out += static_cast<char>(255);
            for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((n >> shift) & 0xFF);
        }
    }
    return out;
}

// Describes a test font for BuildType1. The defaults make a plain binary font, and a test changes
// just the fields whose handling it checks.
struct Type1Font {
    // "StandardEncoding", or the entries of an encoding array ("dup 65 /A put" lines).
    std::string encoding = "StandardEncoding";
    std::string matrix = "/FontMatrix [0.001 0 0 0.001 0 0] readonly def";
    std::string bbox = "/FontBBox {0 -200 1000 800} readonly def";
    // Pasted as it stands before /OtherSubrs, so it needs its own line ends.
    std::string privateExtra;  // more keys of the private dictionary
    // The token that closes the Subrs array, variable because fonts differ in how they end it.
    std::string subrEnd = "ND";
    // Count of filler bytes ahead of each encrypted charstring; a negative value leaves the
    // charstrings unencrypted.
    int lenIV = 4;
    bool hexPart = false;
    // The 512 closing zeros are split over this many lines, so use a divisor of 512: 8 gives 64
    // per line, but 3 would give 510 in total. With 0 no zeros are written.
    int zeroLines = 8;
    std::vector<std::string> subrs;                            // token text
    std::vector<std::pair<std::string, std::string>> glyphs;  // name, token text
};

// Fills lenIV bytes with 'r' before encrypting, which a reader decrypts and discards. A lenIV of 0
// still encrypts, just without filler.
inline std::string Program(const std::string& text, int lenIV) {
    const std::string bytes = EncodeType1(text);
    if (lenIV < 0) return bytes;
    const std::vector<unsigned char> c = Encrypt(std::string(static_cast<std::size_t>(lenIV), 'r') + bytes, 4330);
    return std::string(c.begin(), c.end());
}

// Puts together the three parts of the program: clear text up to eexec, the encrypted private
// part, and the zeros with cleartomark. The private part must be complete before it is encrypted,
// as its lengths and charstrings lie inside it.
inline std::string BuildType1(const Type1Font& f) {
    std::string clear = "%!PS-AdobeFont-1.0: TestFont 001\n11 dict begin\n"
                        "/FontInfo 2 dict dup begin\n/version (001.000) readonly def\n/Notice (test) def\nend readonly def\n"
                        "/FontName /TestFont def\n/PaintType 0 def\n/FontType 1 def\n";
    clear += f.matrix + "\n" + f.bbox + "\n";
    if (f.encoding == "StandardEncoding") {
        clear += "/Encoding StandardEncoding def\n";
    } else {
        // The entries run straight into "readonly def", so the text must end in white space, or
        // its last "put" would fuse with "readonly".
        clear += "/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\n" + f.encoding + "readonly def\n";
    }
    clear += "currentdict end\ncurrentfile eexec\n";
    std::string priv = "dup /Private 9 dict dup begin\n/RD{string currentfile exch readstring pop}executeonly def\n"
                       "/ND{noaccess def}executeonly def\n/NP{noaccess put}executeonly def\n"
                       "/BlueValues [-20 0 700 720] def\n/MinFeature {16 16} def\n/password 5839 def\n";
    // 4 is the format's default, so it is left unwritten, which also tests that a reader assumes
    // it.
    if (f.lenIV != 4) priv += "/lenIV " + std::to_string(f.lenIV) + " def\n";
    priv += f.privateExtra;
    priv += "/OtherSubrs [ {} {} {} {systemdict /internaldict known not {pop 3} {1183615869 systemdict "
            "/internaldict get exec dup /startlock known {/startlock get exec} {dup /strtlck known {/strtlck get "
            "exec} {pop 3} ifelse} ifelse} ifelse} executeonly ] noaccess def\n";
    priv += "/Subrs " + std::to_string(f.subrs.size()) + " array\n";
    for (std::size_t i = 0; i < f.subrs.size(); ++i) {
        // The length written is that of the encrypted bytes, filler included: "return" with lenIV
        // 4 gives 5. One space follows RD, and the binary data starts right after it; a second
        // space would shift the data by a byte.
        const std::string p = Program(f.subrs[i], f.lenIV);
        priv += "dup " + std::to_string(i) + " " + std::to_string(p.size()) + " RD " + p + " NP\n";
    }
    priv += f.subrEnd + "\n2 index /CharStrings " + std::to_string(f.glyphs.size()) + " dict dup begin\n";
    // Glyphs are written in the order given, with the same length rule as the subroutines.
    for (const auto& [name, text] : f.glyphs) {
        const std::string p = Program(text, f.lenIV);
        priv += "/" + name + " " + std::to_string(p.size()) + " RD " + p + " ND\n";
    }
    priv += "end\nend\nreadonly put\nnoaccess put\ndup/FontName get exch definefont pop\nmark currentfile closefile\n";
    // Four filler bytes come first, as eexec requires. With key 55665 (0xD971) 'a' becomes 0xB8,
    // neither white space nor a hex digit, so a reader that judges by the first bytes takes the
    // part for binary.
    const std::vector<unsigned char> cipher = Encrypt("abcd" + priv, 55665);
    std::string part;
    if (f.hexPart) {
        static const char* digits = "0123456789abcdef";
        // Two digits per byte, high half first, with a line break after 32 bytes, that is 64
        // digits.
        for (std::size_t i = 0; i < cipher.size(); ++i) {
            part += digits[cipher[i] >> 4];
            part += digits[cipher[i] & 15];
            if (i % 32 == 31) part += "\n";
        }
    } else {
        part.assign(cipher.begin(), cipher.end());
    }
    std::string zeros;
    for (int i = 0; i < f.zeroLines; ++i) zeros += std::string(static_cast<std::size_t>(512 / f.zeroLines), '0') + "\n";
    return clear + part + "\n" + zeros + "cleartomark\n";
}

// ---- CFF programs ----

inline std::string Card(std::uint32_t v, int size) {
    // Writes the low size bytes, highest first, as CFF stores numbers: Card(500, 2) is 01 F4.
    std::string out;
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
    return out;
}

inline std::string CffIndex(const std::vector<std::string>& items) {
    // An empty INDEX is its two-byte count alone, without an offset size or offsets.
    if (items.empty()) return std::string(2, '\0');
    // The offset size is fixed at 4, so the length of an INDEX follows from its items: 3 + 4 *
    // (count + 1) + data. BuildCff counts on this.
    std::string out = Card(static_cast<std::uint32_t>(items.size()), 2) + Card(4, 1);
    // Offsets count from the byte before the data, so they start at 1, and there is one more than
    // there are items: items of 3 and 5 bytes give 1, 4 and 9.
    std::uint32_t offset = 1;
    out += Card(offset, 4);
    std::string data;
    for (const std::string& item : items) {
        offset += static_cast<std::uint32_t>(item.size());
        out += Card(offset, 4);
        data += item;
    }
    return out + data;
}

// A DICT integer of fixed size, so that offsets can be written before they are known.
inline std::string DictInt(long v) { return "\x1d" + Card(static_cast<std::uint32_t>(v), 4); }

// Token text as Type 2 charstring bytes; "xHH" is a raw byte (hintmask bytes), a number
// with a point the 16.16 form.
inline std::string EncodeType2(const std::string& text) {
    static const std::map<std::string, std::vector<int>> ops = {
        {"hstem", {1}},      {"vstem", {3}},       {"vmoveto", {4}},    {"rlineto", {5}},     {"hlineto", {6}},
        {"vlineto", {7}},    {"rrcurveto", {8}},   {"callsubr", {10}},  {"return", {11}},     {"endchar", {14}},
        {"hstemhm", {18}},   {"hintmask", {19}},   {"cntrmask", {20}},  {"rmoveto", {21}},    {"hmoveto", {22}},
        {"vstemhm", {23}},   {"rcurveline", {24}}, {"rlinecurve", {25}}, {"vvcurveto", {26}}, {"hhcurveto", {27}},
        {"callgsubr", {29}}, {"vhcurveto", {30}},  {"hvcurveto", {31}}, {"dotsection", {12, 0}},
        {"div", {12, 12}},   {"hflex", {12, 34}},  {"flex", {12, 35}},  {"hflex1", {12, 36}}, {"flex1", {12, 37}}};
    std::string out;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        const auto op = ops.find(word);
        if (op != ops.end()) {
            for (int b : op->second) out += static_cast<char>(b);
        } else if (word[0] == 'x') {
            // Mask bytes follow hintmask or cntrmask raw, as in "hintmask xC0"; written as a
            // number, the value would be encoded.
            out += static_cast<char>(std::strtol(word.c_str() + 1, nullptr, 16));
        } else if (word.find('.') != std::string::npos) {
            // The value is scaled by 65536 and rounded: 0.5 becomes 32768, written FF 00 00 80 00.
            // Going through int32 keeps the two's complement of negative values.
            const double d = std::strtod(word.c_str(), nullptr);
            out += static_cast<char>(255) + Card(static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(d * 65536))), 4);
        } else {
            const long n = std::strtol(word.c_str(), nullptr, 10);
            // Byte 28 introduces a 16-bit integer, so 2000 becomes 1C 07 D0. Whole numbers must
            // lie within -32768 to 32767, as higher bits are cut off.
            if (!EncodeShortNumber(n, &out)) out += "\x1c" + Card(static_cast<std::uint32_t>(n), 2);
        }
    }
    return out;
}

// Describes a test font for BuildCff. Charstrings are token text, while subroutines, DICT parts,
// charset and encoding are raw bytes that the caller has already encoded.
struct CffFont {
    std::vector<std::string> names = {"TestCFF"};
    // Raw DICT bytes placed ahead of the offsets, so a CID-keyed test can put its ROS operator
    // first, where the format wants it.
    std::string top;  // further Top DICT entries
    std::vector<std::string> strings;
    std::vector<std::string> globalSubrs, localSubrs;
    int charset = -1;  // a predefined charset, or -1 for charsetBytes
    std::string charsetBytes;
    int encoding = -1;  // a predefined encoding, or -1 for encodingBytes (none when empty)
    std::string encodingBytes;
    std::vector<std::string> charStrings;  // token text
    std::string privateDict;
    // False gives the Private DICT a size of 0 in the Top DICT; the bytes themselves are still
    // written.
    bool writePrivate = true;
    long privateSizeGiven = -1;  // the Private DICT's size as the Top DICT gives it; -1 its own
    // CID-keyed: one Font DICT for every glyph, its Private DICT holding these subroutines.
    bool cid = false;
    std::vector<std::string> fontSubrs;
};

// Works in two steps, because the Top DICT holds offsets of parts that come after it: first the
// size of each part is found, then the offsets are written in a form whose length does not depend
// on their value. The order of the sums must match the concatenation at the end.
inline std::string BuildCff(const CffFont& f) {
    std::vector<std::string> programs;
    for (const std::string& text : f.charStrings) programs.push_back(EncodeType2(text));
    const std::string names = CffIndex(f.names);
    const std::string strings = CffIndex(f.strings);
    const std::string gsubrs = CffIndex(f.globalSubrs);
    const std::string charStrings = CffIndex(programs);
    const std::string lsubrs = f.localSubrs.empty() ? std::string() : CffIndex(f.localSubrs);
    // The 6 bytes are the Subrs entry appended below: a 5-byte integer and its operator.
    const std::size_t privateSize = f.privateDict.size() + (lsubrs.empty() ? 0 : 6);
    // The Top DICT's length is fixed by the fixed-size offsets.
    const std::size_t topSize = f.top.size() + 6 + 6 + 6 + 11 + (f.cid ? 14 : 0);
    // An INDEX of one item: count 2, offset size 1, two offsets of 4 bytes, then the DICT. The
    // DICT length counts 6 bytes for each of three offsets, 11 for Private with its two integers,
    // and 14 for the two CID entries with two-byte operators.
    const std::size_t topIndexSize = 2 + 1 + 8 + topSize;
    // The leading 4 is the file header.
    const std::size_t charsetAt = 4 + names.size() + topIndexSize + strings.size() + gsubrs.size();
    const std::size_t encodingAt = charsetAt + f.charsetBytes.size();
    const std::size_t charStringsAt = encodingAt + f.encodingBytes.size();
    const std::size_t privateAt = charStringsAt + charStrings.size();
    std::string top = f.top;
    // A predefined charset's number takes the place of the offset; such small numbers cannot be
    // real offsets, as the header lies there.
    top += DictInt(f.charset >= 0 ? f.charset : static_cast<long>(charsetAt)) + "\x0f";
    top += DictInt(f.encoding >= 0 ? f.encoding : f.encodingBytes.empty() ? 0 : static_cast<long>(encodingAt)) + "\x10";
    top += DictInt(static_cast<long>(charStringsAt)) + "\x11";
    // The stated size may differ on purpose from the real one, to test how a reader copes; the
    // layout still uses the real size.
    const long givenSize = !f.writePrivate ? 0 : f.privateSizeGiven >= 0 ? f.privateSizeGiven : static_cast<long>(privateSize);
    top += DictInt(givenSize) + DictInt(static_cast<long>(privateAt)) + "\x12";
    std::string priv = f.privateDict;
    // The Subrs offset counts from the start of the Private DICT, and the subroutines follow it
    // directly, so it equals the DICT's full size: 10 bytes of own entries give 16.
    if (!lsubrs.empty()) priv += DictInt(static_cast<long>(privateSize)) + "\x13";
    std::string tail;
    if (f.cid) {
        const std::size_t fdArrayAt = privateAt + priv.size() + lsubrs.size();
        // The Font DICT INDEX takes 22 bytes: 11 ahead of the data and 11 for a Private entry of
        // two integers and an operator.
        const std::size_t fdSelectAt = fdArrayAt + 22;
        // FDSelect takes 8 bytes: format, range count, one range of first glyph and Font DICT
        // number, and the closing glyph count.
        const std::size_t fdPrivateAt = fdSelectAt + 8;
        top += DictInt(static_cast<long>(fdArrayAt)) + "\x0c\x24" + DictInt(static_cast<long>(fdSelectAt)) + "\x0c\x25";
        tail = CffIndex({DictInt(6) + DictInt(static_cast<long>(fdPrivateAt)) + "\x12"});
        tail += std::string("\x03\x00\x01\x00\x00\x00", 6) + Card(static_cast<std::uint32_t>(programs.size()), 2);
        // This Private DICT is just its 6-byte Subrs entry, so the offset 6 points right behind
        // it, and the size 6 in the Font DICT agrees.
        tail += DictInt(6) + "\x13" + CffIndex(f.fontSubrs);
    }
    // The explicit length is needed because the header contains a zero byte, which would otherwise
    // end the string after its first byte.
    return std::string("\x01\x00\x04\x04", 4) + names + CffIndex({top}) + strings + gsubrs + f.charsetBytes +
           f.encodingBytes + charStrings + priv + lsubrs + tail;
}

// The CFF table of an OpenType font file; empty when it has none.
inline std::string CffTable(const std::string& otf) {
    if (otf.size() < 12) return {};
    // The casts to unsigned char keep bytes from 0x80 up from being extended as negative numbers
    // where char is signed.
    const auto u16 = [&](std::size_t at) { return static_cast<unsigned char>(otf[at]) << 8 | static_cast<unsigned char>(otf[at + 1]); };
    const auto u32 = [&](std::size_t at) { return static_cast<std::uint32_t>(u16(at)) << 16 | u16(at + 2); };
    const int tables = u16(4);
    for (int i = 0; i < tables; ++i) {
        // Table records of 16 bytes follow the 12-byte font header: tag, checksum, offset at 8 and
        // length at 12.
        const std::size_t record = 12 + 16 * static_cast<std::size_t>(i);
        // A directory cut short ends the search, and the result is empty.
        if (record + 16 > otf.size()) break;
        if (otf.compare(record, 4, "CFF ") == 0) return otf.substr(u32(record + 8), u32(record + 12));
    }
    return {};
}

struct Point {
    double x, y;
    bool on;
};
using Contours = std::vector<std::vector<Point>>;

// A closing point equal to the start is dropped on both sides, as a closed contour
// does not need it, and so are lines of no length (FreeType leaves them out of CFF
// outlines); contours of a lone move are dropped.
inline void Normalise(Contours* contours) {
    Contours kept;
    for (auto& c : *contours) {
        std::vector<Point> points;
        for (const Point& p : c) {
            // Only neighbouring on-curve points are merged. Control points may coincide with
            // others and still shape a curve, and removing one would break the groups of three.
            const bool repeated = !points.empty() && p.on && points.back().on && p.x == points.back().x &&
                                  p.y == points.back().y;
            if (!repeated) points.push_back(p);
        }
        c = points;
        // Done after the repeats are gone, so one removal is enough: a square given as five points
        // ends up with four.
        if (c.size() > 1 && c.back().on && c.back().x == c.front().x && c.back().y == c.front().y) c.pop_back();
        if (c.size() > 1) kept.push_back(c);
    }
    *contours = kept;
}

inline Contours OurContours(const Cfigreggon& outline) {
    Contours out;
    for (int i = 0; i < outline.path.GetCount(); ++i) {
        const Cwbflagposlist* list = outline.path.Sub(i);
        int bezier = 0;
        for (int j = 0; j < list->GetCount(); ++j) {
            Cwbflagposref p = list->At(j);
            // Flag 6 starts a contour. The first point does so whatever its flag, as there must be
            // a contour to add it to.
            if (p->flag == 6 || out.empty()) {
                out.emplace_back();
                bezier = 0;
            }
            bool on = true;
            // Flag 4 points come in threes, two controls and an end point, so the count 1, 2, 3
            // gives off, off, on. Points with other flags are on the curve and leave the count
            // alone.
            if (p->flag == 4) on = ++bezier % 3 == 0;
            out.back().push_back({p->x, p->y, on});
        }
    }
    Normalise(&out);
    return out;
}

inline Contours FreeTypeContours(const FT_Outline& o) {
    Contours out;
    int start = 0;
    for (int c = 0; c < o.n_contours; ++c) {
        out.emplace_back();
        // FreeType gives the index of a contour's last point, so the bound is inclusive: ends of 3
        // and 7 mean points 0 to 3 and 4 to 7. Bit 0 of a tag marks an on-curve point.
        for (int i = start; i <= o.contours[c]; ++i) {
            out.back().push_back({static_cast<double>(o.points[i].x), static_cast<double>(o.points[i].y),
                                  (o.tags[i] & 1) != 0});
        }
        start = o.contours[c] + 1;
    }
    Normalise(&out);
    return out;
}

// Empty when equal, else what differs first. FreeType keeps font units as integers, so
// a point may be off by the rounding of a fraction.
inline std::string Compare(const Contours& ours, const Contours& theirs, double tolerance = 0.5) {
    // The counts are compared first, so the loops below can index both sides alike.
    if (ours.size() != theirs.size())
        return "contours " + std::to_string(ours.size()) + " vs " + std::to_string(theirs.size());
    for (std::size_t c = 0; c < ours.size(); ++c) {
        if (ours[c].size() != theirs[c].size())
            return "contour " + std::to_string(c) + " points " + std::to_string(ours[c].size()) + " vs " +
                   std::to_string(theirs[c].size());
        for (std::size_t i = 0; i < ours[c].size(); ++i) {
            const Point& a = ours[c][i];
            const Point& b = theirs[c][i];
            // The tolerance applies to x and y separately, and a difference of exactly the
            // tolerance passes; the on-curve flags must agree.
            if (a.on != b.on || std::fabs(a.x - b.x) > tolerance || std::fabs(a.y - b.y) > tolerance) {
                std::ostringstream s;
                s << "contour " << c << " point " << i << ": (" << a.x << "," << a.y << "," << a.on << ") vs ("
                  << b.x << "," << b.y << "," << b.on << ")";
                return s.str();
            }
        }
    }
    return {};
}

// One FreeType face over bytes held by the caller.
class Face {
public:
    // FreeType reads from the memory it is given without copying it, so the face works on its own
    // copy in m_bytes, which lasts as long as the face. If either step fails, m_face is null and
    // ok() is false.
    explicit Face(const std::string& bytes) : m_bytes(bytes) {
        if (FT_Init_FreeType(&m_library) != 0) return;
        if (FT_New_Memory_Face(m_library, reinterpret_cast<const FT_Byte*>(m_bytes.data()),
                               static_cast<FT_Long>(m_bytes.size()), 0, &m_face) != 0)
            m_face = nullptr;
    }
    ~Face() {
        // The face goes before the library, because closing the library also destroys the faces
        // still open in it.
        if (m_face != nullptr) FT_Done_Face(m_face);
        if (m_library != nullptr) FT_Done_FreeType(m_library);
    }
    // A copy would release the same FreeType handles a second time.
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    bool ok() const { return m_face != nullptr; }
    FT_Face get() const { return m_face; }
    // The glyph's outline; false when FreeType cannot load it.
    bool Outline(FT_UInt glyph, Contours* out) const {
        // Unscaled and unhinted outlines stay in font units, which is what our outlines are
        // compared in. Check ok() before calling this, as the face is used without a test.
        if (FT_Load_Glyph(m_face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return false;
        *out = FreeTypeContours(m_face->glyph->outline);
        return true;
    }
    bool OutlineOfName(const std::string& name, Contours* out) const {
        const FT_UInt glyph = FT_Get_Name_Index(m_face, const_cast<char*>(name.c_str()));
        // FreeType returns 0 both for an unknown name and for glyph 0, so 0 is accepted just when
        // .notdef was asked for.
        if (glyph == 0 && name != ".notdef") return false;
        return Outline(glyph, out);
    }

private:
    std::string m_bytes;
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

}  // namespace fontprog_testing
