// Fuzz target of the text layout: after a byte of layout flags and a byte of anchors, the
// bytes are a text (Shift-JIS, or UTF-16 behind 0xFF 0xFE) with its escapes, laid out in
// the stroke font, measured without layout, hit-tested and copied.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cad/kernel/font/qo_vfont.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2 || size > 4096) return 0;
    std::vector<char> text(data + 2, data + size);
    text.insert(text.end(), 4, '\0');  // ends a narrow and a wide text alike
    CQoVFont::VfParam p{};
    p.Flags = data[0] | ((data[0] & 0x80) ? CQoVFont::kRefAngle : 0u);
    p.Flags &= ~CQoVFont::kFitted;
    p.Style = (data[1] >> 4) & 0xF;
    p.Hbase = data[1] & 3;
    p.Vbase = (data[1] >> 2) & 3;
    p.Hline = static_cast<std::int16_t>(data[1] >> 6);
    p.Width = 2.0;
    p.Height = 3.0;
    p.Space = 0.5;
    p.LineSpace = 1.0;
    p.Slope = 30.0;
    p.Slant = 15.0;
    p.String = text.data();
    CQoVFont font;
    DPoint corners[4];
    CQoVFont::GetArea(&p, corners);
    if (font.MakeData(&p, 1.0, 0)) {
        double distance;
        font.PtInRect(&corners[0], &distance);
        for (int line = -1; line < font.GetLineCount() && line < 64; ++line) font.GetLineArea(line, corners, 1);
        CQoVFont copy(font);
        copy.GetArea(corners);
    }
    return 0;
}
