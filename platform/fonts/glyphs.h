// Glyphs on FreeType: outlines rendered one bit per pixel (no anti-aliasing, so that
// raster output repeats exactly), advances and metrics at a pixel size. Faces are opened
// once per process and kept.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform::fonts {

struct GlyphPoint {
    double x;
    double y;
};

// A run of glyphs of one face at one size, placed at device positions (the pen position
// of each glyph on the baseline, y down).
struct GlyphRun {
    std::string fontFile;  // UTF-8 path
    int faceIndex = 0;
    double pixelHeight = 0;  // em height in pixels
    double pixelWidth = 0;   // em width in pixels (0: as the height)
    double angle = 0;        // degrees, counter-clockwise
    bool vertical = false;   // "@" faces: full-width glyphs turned a quarter counter-clockwise
    bool bold = false;       // emboldened outlines
    std::vector<unsigned> glyphs;
    std::vector<GlyphPoint> origins;
    std::vector<bool> turned;  // per glyph, for vertical runs: the glyph is turned
};

// Pixels from left and top up to (not with) right and bottom.
struct PixelBounds {
    int left, top, right, bottom;
};

// Calls out(y, left, right) for every run of inked pixels of the run's glyphs; with
// `within`, only for the pixels inside it, and only those are looked at: a glyph of a
// huge font costs what shows of it.
void ForEachGlyphSpan(const GlyphRun& run, const std::function<void(int, int, int)>& out,
                      const PixelBounds* within = nullptr);

struct FaceMetrics {
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int averageWidth = 0;
    int maxWidth = 0;
    int unitsPerEm = 0;
    bool fixedPitch = false;
};

// Metrics at an em height and width in pixels (width 0: as the height), in whole pixels.
bool Metrics(const std::string& file, int faceIndex, double pixelHeight, double pixelWidth, FaceMetrics* out);
// The average width at an em height in pixels, as Metrics gives it for face 0 of the
// file (lround of the OS/2 table's xAvgCharWidth at that em), 0 when the face cannot be
// read. An SFNT font's tables are read without opening the face; others, or one whose
// tables do not give it, go through Metrics.
int AverageCharWidth(const std::string& file, double pixelHeight);
// The glyph index of a character, 0 when the face lacks it.
unsigned GlyphIndex(const std::string& file, int faceIndex, char32_t c);
// The advance of a glyph in whole pixels, from the hinted outline at that size.
int Advance(const std::string& file, int faceIndex, double pixelHeight, double pixelWidth, unsigned glyph);
// The glyph index and (with `advances`) the advance of every character of a text, as
// GlyphIndex and Advance give them one by one.
void LayoutGlyphs(const std::string& file, int faceIndex, double pixelHeight, double pixelWidth,
                  const std::u16string& text, std::vector<unsigned>* glyphs, std::vector<int>* advances);
// The em height in pixels that gives a cell height (ascender + descender) in pixels.
double EmForCellHeight(const std::string& file, int faceIndex, double cellHeight);

// One glyph's outline as cubic Bézier contours, in pixels from the pen position with y up.
// Quadratic (TrueType) curves come as the equal cubics; cubic (CFF) curves as they stand.
struct OutlineSegment {
    bool curve = false;       // false: a straight line to end
    GlyphPoint c1{}, c2{};    // control points of a curve
    GlyphPoint end{};
};
struct OutlineContour {
    GlyphPoint start{};
    std::vector<OutlineSegment> segments;  // the last ends at start only when the font closes it so
};
struct GlyphOutlineInfo {
    double advance = 0;  // pixels
    double left = 0, top = 0, right = 0, bottom = 0;  // control box, y up
    bool cubicSource = false;  // the face stores cubic curves (CFF)
};
// False when the face or the glyph cannot be loaded or the glyph has no outline format.
bool GlyphOutline(const std::string& file, int faceIndex, double pixelHeight, double pixelWidth, unsigned glyph,
                  bool hinted, std::vector<OutlineContour>* contours, GlyphOutlineInfo* info);

}  // namespace platform::fonts
