// A text in a Windows metafile we write: other readers draw its META_EXTTEXTOUT (the
// string in the font's code page, its spacing in whole logical units), and our reader
// draws the comment just before it, which keeps the glyph run and the characters exactly,
// in the records' logical units, so that a file read back is the picture it was made of.
#pragma once

#include <cstddef>
#include <string>

#include "platform/gdi/device.h"

namespace platform::gdi {

// META_ESCAPE with MFCOMMENT: the data after the escape's function and byte count.
inline constexpr int kWmfEscape = 0x0626;
inline constexpr int kWmfComment = 15;
inline constexpr std::size_t kWmfEscapeData = 65535;  // a 16-bit byte count

struct WmfGlyphText {
    COLORREF colour = 0;
    GlyphRun run;           // origins, em height and width in logical units
    std::u16string chars;   // one a glyph
    PointF end{};           // the pen after the last glyph
    UINT options = 0;       // ETO_CLIPPED, or 0
    PointF clip[2]{};       // with ETO_CLIPPED: two corners
};

// The glyphs of the run one comment holds (at most 2000, with the font file's path in the
// escape's 16-bit byte count); 0 for a path that leaves no room. A longer run is written
// in pieces.
std::size_t WmfGlyphsPerComment(const GlyphRun& run);
// The comment's data (with its tag); empty for more glyphs than it holds.
std::string WmfGlyphComment(const WmfGlyphText& text);
// The text of a comment's data; false for data that is not ours or does not add up (the
// counts bounded by the data, every number finite, the run's sizes above 0).
bool ReadWmfGlyphComment(const BYTE* data, std::size_t size, WmfGlyphText* out);

}  // namespace platform::gdi
