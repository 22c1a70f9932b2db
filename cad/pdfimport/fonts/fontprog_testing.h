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
    std::uint16_t r = key;
    for (unsigned char p : plain) {
        const unsigned char c = static_cast<unsigned char>(p ^ (r >> 8));
        r = static_cast<std::uint16_t>((c + r) * 52845u + 22719u);
        out.push_back(c);
    }
    return out;
}

// Token text ("100 500 hsbw 0 0 rmoveto ...") as Type 1 charstring bytes.
inline std::string EncodeType1(const std::string& text) {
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
        const long n = std::strtol(word.c_str(), nullptr, 10);
        if (n >= -107 && n <= 107) {
            out += static_cast<char>(n + 139);
        } else if (n >= 108 && n <= 1131) {
            out += static_cast<char>((n - 108) / 256 + 247);
            out += static_cast<char>((n - 108) % 256);
        } else if (n <= -108 && n >= -1131) {
            out += static_cast<char>((-n - 108) / 256 + 251);
            out += static_cast<char>((-n - 108) % 256);
        } else {
            out += static_cast<char>(255);
            for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((n >> shift) & 0xFF);
        }
    }
    return out;
}

struct Type1Font {
    // "StandardEncoding", or the entries of an encoding array ("dup 65 /A put" lines).
    std::string encoding = "StandardEncoding";
    std::string matrix = "/FontMatrix [0.001 0 0 0.001 0 0] readonly def";
    std::string bbox = "/FontBBox {0 -200 1000 800} readonly def";
    std::string privateExtra;  // more keys of the private dictionary
    std::string subrEnd = "ND";
    int lenIV = 4;
    bool hexPart = false;
    int zeroLines = 8;
    std::vector<std::string> subrs;                            // token text
    std::vector<std::pair<std::string, std::string>> glyphs;  // name, token text
};

inline std::string Program(const std::string& text, int lenIV) {
    const std::string bytes = EncodeType1(text);
    if (lenIV < 0) return bytes;
    const std::vector<unsigned char> c = Encrypt(std::string(static_cast<std::size_t>(lenIV), 'r') + bytes, 4330);
    return std::string(c.begin(), c.end());
}

inline std::string BuildType1(const Type1Font& f) {
    std::string clear = "%!PS-AdobeFont-1.0: TestFont 001\n11 dict begin\n"
                        "/FontInfo 2 dict dup begin\n/version (001.000) readonly def\n/Notice (test) def\nend readonly def\n"
                        "/FontName /TestFont def\n/PaintType 0 def\n/FontType 1 def\n";
    clear += f.matrix + "\n" + f.bbox + "\n";
    if (f.encoding == "StandardEncoding") {
        clear += "/Encoding StandardEncoding def\n";
    } else {
        clear += "/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\n" + f.encoding + "readonly def\n";
    }
    clear += "currentdict end\ncurrentfile eexec\n";
    std::string priv = "dup /Private 9 dict dup begin\n/RD{string currentfile exch readstring pop}executeonly def\n"
                       "/ND{noaccess def}executeonly def\n/NP{noaccess put}executeonly def\n"
                       "/BlueValues [-20 0 700 720] def\n/MinFeature {16 16} def\n/password 5839 def\n";
    if (f.lenIV != 4) priv += "/lenIV " + std::to_string(f.lenIV) + " def\n";
    priv += f.privateExtra;
    priv += "/OtherSubrs [ {} {} {} {systemdict /internaldict known not {pop 3} {1183615869 systemdict "
            "/internaldict get exec dup /startlock known {/startlock get exec} {dup /strtlck known {/strtlck get "
            "exec} {pop 3} ifelse} ifelse} ifelse} executeonly ] noaccess def\n";
    priv += "/Subrs " + std::to_string(f.subrs.size()) + " array\n";
    for (std::size_t i = 0; i < f.subrs.size(); ++i) {
        const std::string p = Program(f.subrs[i], f.lenIV);
        priv += "dup " + std::to_string(i) + " " + std::to_string(p.size()) + " RD " + p + " NP\n";
    }
    priv += f.subrEnd + "\n2 index /CharStrings " + std::to_string(f.glyphs.size()) + " dict dup begin\n";
    for (const auto& [name, text] : f.glyphs) {
        const std::string p = Program(text, f.lenIV);
        priv += "/" + name + " " + std::to_string(p.size()) + " RD " + p + " ND\n";
    }
    priv += "end\nend\nreadonly put\nnoaccess put\ndup/FontName get exch definefont pop\nmark currentfile closefile\n";
    const std::vector<unsigned char> cipher = Encrypt("abcd" + priv, 55665);
    std::string part;
    if (f.hexPart) {
        static const char* digits = "0123456789abcdef";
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

struct Point {
    double x, y;
    bool on;
};
using Contours = std::vector<std::vector<Point>>;

// A closing point equal to the start is dropped on both sides, as a closed contour
// does not need it; contours of a lone move are dropped.
inline void Normalise(Contours* contours) {
    Contours kept;
    for (auto& c : *contours) {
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
            const Cwbflagpos* p = list->At(j);
            if (p->flag == 6 || out.empty()) {
                out.emplace_back();
                bezier = 0;
            }
            bool on = true;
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
    if (ours.size() != theirs.size())
        return "contours " + std::to_string(ours.size()) + " vs " + std::to_string(theirs.size());
    for (std::size_t c = 0; c < ours.size(); ++c) {
        if (ours[c].size() != theirs[c].size())
            return "contour " + std::to_string(c) + " points " + std::to_string(ours[c].size()) + " vs " +
                   std::to_string(theirs[c].size());
        for (std::size_t i = 0; i < ours[c].size(); ++i) {
            const Point& a = ours[c][i];
            const Point& b = theirs[c][i];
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
    explicit Face(const std::string& bytes) : m_bytes(bytes) {
        if (FT_Init_FreeType(&m_library) != 0) return;
        if (FT_New_Memory_Face(m_library, reinterpret_cast<const FT_Byte*>(m_bytes.data()),
                               static_cast<FT_Long>(m_bytes.size()), 0, &m_face) != 0)
            m_face = nullptr;
    }
    ~Face() {
        if (m_face != nullptr) FT_Done_Face(m_face);
        if (m_library != nullptr) FT_Done_FreeType(m_library);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    bool ok() const { return m_face != nullptr; }
    FT_Face get() const { return m_face; }
    // The glyph's outline; false when FreeType cannot load it.
    bool Outline(FT_UInt glyph, Contours* out) const {
        if (FT_Load_Glyph(m_face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return false;
        *out = FreeTypeContours(m_face->glyph->outline);
        return true;
    }
    bool OutlineOfName(const std::string& name, Contours* out) const {
        const FT_UInt glyph = FT_Get_Name_Index(m_face, const_cast<char*>(name.c_str()));
        if (glyph == 0 && name != ".notdef") return false;
        return Outline(glyph, out);
    }

private:
    std::string m_bytes;
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

}  // namespace fontprog_testing
