// What an enhanced metafile keeps: the marks that the drawing layer handed the metafile
// DC, with the reference device and the frame. Shared by the memory metafiles and the
// reader and writer of .emf files.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/device.h"
#include "platform/gdi/metafile.h"

namespace platform::gdi {

struct StrokeMark {
    std::vector<POINT> points;
    StrokeStyle style;
    Ink ink;
};
struct FillMark {
    std::vector<std::vector<PointF>> contours;
    int fillMode;
    Ink ink;
};
struct RegionMark {
    Region region;
    Ink ink;
};
// The source stretched over width x height device pixels from (x, y): destination column
// i from the left takes column (mirrorX ? width - 1 - i : i) * source->Width() / width of
// it, and rows alike (a stretch kept as it was asked, Device::KeepStretch). Pixels already
// at their size have the source's.
struct ImageMark {
    int x, y;
    std::shared_ptr<const Surface> source;
    Blit blit;
    Ink pattern;
    int width, height;
    bool mirrorX = false, mirrorY = false;

    // The destination as a record gives it, from its first corner to its second: a
    // mirrored side runs from its last pixel back to just before its first.
    RECT Destination() const {
        return {mirrorX ? x + width - 1 : x, mirrorY ? y + height - 1 : y, mirrorX ? x - 1 : x + width,
                mirrorY ? y - 1 : y + height};
    }
};
struct GlyphMark {
    GlyphRun run;
    COLORREF colour;
    std::optional<RunText> text;  // the characters, when a text call drew the run
};
struct PixelMark {
    int x, y;
    COLORREF colour;
    int rop2;
};

struct Mark {
    std::variant<StrokeMark, FillMark, RegionMark, ImageMark, GlyphMark, PixelMark> what;
    std::optional<Region> clip;
    RECT box;  // device pixels touched, right and bottom exclusive
};

struct RefMetrics {
    SIZE pixels;
    SIZE millimetres;
    int logPixels;
};

// The most pixels a side of a metafile's picture has (8.7 m at 96 dpi): the device a
// frame gives, and the widest bitmap a metafile file reads back.
inline constexpr int kMostMetafilePixels = 1 << 15;
// The largest pixel of a reference device that a file's header may give, in millimetres:
// a frame of kMostMetafilePixels such pixels is then still a 32-bit number of hundredths of
// a millimetre, as a header holds it.
inline constexpr int kMostMillimetresPerPixel = 655;

struct EnhMetafile : Object {
    EnhMetafile() : Object(OBJ_ENHMETAFILE) {}
    std::shared_ptr<const std::vector<Mark>> marks;
    RECT bounds{};  // reference pixels, inclusive
    RECT frame{};   // hundredths of a millimetre, exclusive
    RefMetrics ref{};
    std::string description;  // with its terminators
    // The Windows metafile (header and records) whose records drew it, when it was made
    // from one: what it gives back as a Windows metafile.
    std::shared_ptr<const std::string> winRecords;
};

// An image mark made where it shows (its box) at its destination's size, for a file whose
// places cannot hold the whole destination of a kept stretch; any other mark as it is.
Mark ImageWhereItShows(const Mark& mark);

// The device pixels a fill of the contours touches, cut to the clip's box: a fill mark's box.
RECT FillBox(const std::vector<std::vector<PointF>>& contours, const Region* clip);

std::shared_ptr<EnhMetafile> LookupMetafile(HENHMETAFILE h);
HENHMETAFILE RegisterMetafile(std::shared_ptr<EnhMetafile> emf);
// A metafile DC on given reference metrics; description with its terminators or empty.
// kind: OBJ_ENHMETADC, or OBJ_METADC for a Windows metafile's DC.
HDC CreateMetafileDc(const RefMetrics& ref, const RECT* frame, std::string description, int kind = OBJ_ENHMETADC);
// Ends the recording of a metafile DC of the kind and frees the DC: what it recorded.
std::shared_ptr<EnhMetafile> CloseMetafileDc(HDC hdc, int kind);

// The window a Windows metafile's DC was given (scalable map modes): the records say it,
// and the marks go back from the DC's device pixels into its logical units.
struct WinWindow {
    POINT windowOrg, viewportOrg;
    SIZE windowExt, viewportExt;
};
// The records of a Windows metafile (header, window, the marks' records, end) drawing the
// marks in reference pixels, or in the window's logical units when one is given.
std::string WriteWinMetafile(const EnhMetafile& marks, const WinWindow* window = nullptr);
// Metafile DCs that write a file when they close: the name is checked for writing when
// the DC is made, and the file written through a temporary file at the close.
bool StartMetafileFile(const char* path);
void RememberMetafileFile(HDC hdc, const char* path);
// The file of a DC (empty for a memory metafile), forgotten.
std::string TakeMetafileFile(HDC hdc);
bool WriteEnhMetafileFile(HENHMETAFILE emf, const char* path);
bool WriteWinMetafileFile(HMETAFILE mf, const char* path);

// Plays the records of a Windows metafile (its header first) on a DC; false when the
// bytes are not one.
bool PlayWinMetaFileRecords(HDC hdc, UINT size, const BYTE* data);

}  // namespace platform::gdi
