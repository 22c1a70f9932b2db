// For tests only: the text records of an .emf file as other readers take them, and a file
// without its records of one type.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace platform::gdi::testing {

// Where a text stands, its characters, options, clip rectangle and spacing, with the
// font, colour and alignment selected when it came.
struct EmfText {
    POINT reference;
    std::u16string chars;
    DWORD options;
    RECT rect;
    std::vector<std::int32_t> dx;
    LOGFONTW font;
    COLORREF colour;
    DWORD align;

    std::u16string Face() const {
        std::u16string face;
        for (int i = 0; i < LF_FACESIZE && font.lfFaceName[i]; ++i) face.push_back(font.lfFaceName[i]);
        return face;
    }
};

inline std::uint32_t EmfU32(const std::vector<BYTE>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

// The EMR_EXTTEXTOUTW records in order.
inline std::vector<EmfText> EmfTexts(const std::vector<BYTE>& b) {
    auto u32 = [&](std::size_t at) { return EmfU32(b, at); };
    auto i32 = [&](std::size_t at) { return static_cast<std::int32_t>(u32(at)); };
    std::map<std::uint32_t, LOGFONTW> fonts;
    LOGFONTW font{};
    COLORREF colour = 0;
    DWORD align = 0;
    std::vector<EmfText> out;
    for (std::size_t at = 0; at + 8 <= b.size() && u32(at + 4) >= 8 && u32(at + 4) <= b.size() - at;
         at += u32(at + 4)) {
        const std::size_t size = u32(at + 4);
        switch (u32(at)) {
            case 82:  // EMR_EXTCREATEFONTINDIRECTW
                if (size >= 12 + sizeof(LOGFONTW)) std::memcpy(&fonts[u32(at + 8)], &b[at + 12], sizeof(LOGFONTW));
                break;
            case 37:  // EMR_SELECTOBJECT
                if (fonts.count(u32(at + 8))) font = fonts[u32(at + 8)];
                break;
            case 24: colour = u32(at + 8); break;  // EMR_SETTEXTCOLOR
            case 22: align = u32(at + 8); break;   // EMR_SETTEXTALIGN
            case 84: {                             // EMR_EXTTEXTOUTW
                if (size < 76) break;
                EmfText t{{i32(at + 36), i32(at + 40)}, {}, u32(at + 52),
                          {i32(at + 56), i32(at + 60), i32(at + 64), i32(at + 68)}, {}, font, colour, align};
                const std::size_t n = u32(at + 44), text = u32(at + 48), dx = u32(at + 72);
                if (text > size || n > (size - text) / 2 || dx > size || n > (size - dx) / 4) break;
                for (std::size_t k = 0; k < n; ++k) {
                    t.chars.push_back(static_cast<char16_t>(b[at + text + 2 * k] | b[at + text + 2 * k + 1] << 8));
                    t.dx.push_back(i32(at + dx + 4 * k));
                }
                out.push_back(t);
                break;
            }
            default: break;
        }
    }
    return out;
}

// The file without its records of one type.
inline std::vector<BYTE> EmfWithout(const std::vector<BYTE>& b, std::uint32_t type) {
    std::vector<BYTE> out;
    for (std::size_t at = 0; at + 8 <= b.size() && EmfU32(b, at + 4) >= 8 && EmfU32(b, at + 4) <= b.size() - at;
         at += EmfU32(b, at + 4))
        if (EmfU32(b, at) != type) out.insert(out.end(), b.begin() + at, b.begin() + at + EmfU32(b, at + 4));
    return out;
}

}  // namespace platform::gdi::testing
