// The objects behind the handles and the DC with its state: shared by the GDI calls'
// sources, not by callers, who see only gdi.h.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fonts/fonts.h"
#include "platform/gdi/device.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/recording.h"
#include "platform/gdi/region.h"
#include "platform/gdi/surface.h"

namespace platform::gdi {

struct Object {
    explicit Object(int t) : type(t) {}
    virtual ~Object() = default;
    int type;
    bool stock = false;
};

struct Pen : Object {
    Pen() : Object(OBJ_PEN) {}
    DWORD style = PS_SOLID;  // with the type, cap and join bits
    int width = 0;           // logical units
    COLORREF colour = 0;
    std::vector<DWORD> user;  // PS_USERSTYLE runs
    bool dcPen = false;       // DC_PEN: the DC's pen colour
};

struct Brush : Object {
    Brush() : Object(OBJ_BRUSH) {}
    UINT style = BS_SOLID;
    COLORREF colour = 0;
    int hatch = 0;
    std::shared_ptr<Surface> pattern;
    bool dcBrush = false;
};

struct Dc;

struct Bitmap : Object {
    Bitmap() : Object(OBJ_BITMAP) {}
    std::unique_ptr<Surface> surface;
    bool dib = false;
    // A bit-field DIB section's red, green and blue masks, as made; zero otherwise. The
    // pixels stay raw memory for whoever reads them by the masks.
    DWORD bitfields[3] = {0, 0, 0};
    // The resolution a DIB section was made with, which GetObject reports back.
    LONG pelsPerMeter[2] = {0, 0};
    Dc* selectedIn = nullptr;  // a bitmap sits in one memory DC at a time
};

struct Rgn : Object {
    Rgn() : Object(OBJ_REGION) {}
    Region region;
};

struct Palette : Object {
    Palette() : Object(OBJ_PAL) {}
    std::vector<PALETTEENTRY> entries;
};

struct Font : Object {
    Font() : Object(OBJ_FONT) {}
    LOGFONTA logfont{};  // face name in CP932, with the "@" of a vertical face
    bool resolved = false;
    platform::fonts::FontFile file;
};

struct Path {
    std::vector<PointF> points;  // device pixels
    std::vector<BYTE> types;     // PT_MOVETO, PT_LINETO, | PT_CLOSEFIGURE
    bool open = false;           // between BeginPath and EndPath
    bool done = false;           // ended, not yet used
    void Clear() {
        points.clear();
        types.clear();
        open = done = false;
    }
    // The figures as closed contours for fills and regions.
    std::vector<std::vector<PointF>> Figures(std::vector<bool>* closed = nullptr) const;
};

// Path recording in device pixels, shared by the drawing calls and text.
void PathMove(Path& p, PointF a);
void PathLine(Path& p, PointF a);
void PathClose(Path& p);
void PathFigure(Path& p, const std::vector<PointF>& pts, bool closed);
// Flattened Bézier pieces from p0 through the control triples (p0 itself not included).
std::vector<PointF> FlattenBezier(PointF p0, const std::vector<PointF>& controls);

struct DcState {
    int mapMode = MM_TEXT;
    POINT windowOrg{0, 0}, viewportOrg{0, 0};
    SIZE windowExt{1, 1}, viewportExt{1, 1};
    int graphicsMode = GM_COMPATIBLE;
    XFORM world{1, 0, 0, 1, 0, 0};
    std::shared_ptr<Pen> pen;
    std::shared_ptr<Brush> brush;
    std::shared_ptr<Font> font;
    std::shared_ptr<Bitmap> bitmap;
    HPALETTE palette = nullptr;  // null: the stock default palette
    int rop2 = R2_COPYPEN;
    int bkMode = OPAQUE;
    COLORREF bkColour = 0xFFFFFF, textColour = 0;
    UINT textAlign = TA_LEFT | TA_TOP;
    int fillMode = ALTERNATE;
    float miterLimit = 10.0f;  // Windows' default
    int stretchMode = BLACKONWHITE;
    int charExtra = 0;
    POINT brushOrg{0, 0};
    POINT current{0, 0};
    std::optional<Region> clip;  // device pixels
    COLORREF dcPenColour = 0, dcBrushColour = 0xFFFFFF;
};

struct Dc : Object {
    explicit Dc(int kind) : Object(kind) {}
    ~Dc() override;
    int technology = DT_RASDISPLAY;
    int logPixels = 96;
    int horzRes = 0, vertRes = 0;  // what GetDeviceCaps answers
    int physicalWidth = 0, physicalHeight = 0, offsetX = 0, offsetY = 0;
    std::unique_ptr<Surface> ownSurface;
    std::unique_ptr<Device> device;  // null while a memory DC has no bitmap of its own
    DcState state;
    std::vector<DcState> saved;
    Path path;
    std::unique_ptr<Recording> recording;
    bool screen = false;
    // Point buffers that the line calls reuse: figures come one short line at a time.
    std::vector<PointF> lineBuffer;
    std::vector<POINT> strokeBuffer;

    // Device pixels of a logical point, unrounded, and rounded as GDI rounds.
    PointF ToDevice(double x, double y) const;
    POINT ToDevicePoint(double x, double y) const;
    PointF ToLogical(double x, double y) const;
    // Device pixels per logical unit along x and y (absolute), for widths and sizes.
    double ScaleX() const;
    double ScaleY() const;
    const Region* Clip() const { return state.clip ? &*state.clip : nullptr; }
    Surface* Pixels() { return device ? device->Pixels() : nullptr; }
    void Record(const char* name, std::initializer_list<long long> args, const POINT* points = nullptr, int count = 0,
                const BYTE* types = nullptr);
    // The pen's and brush's inks with the DC's raster operation, background and origin.
    Ink PenInk() const;
    bool BrushInk(Ink* out) const;  // false for a null brush
};

// Inline: the line calls map every point.
inline PointF Dc::ToDevice(double x, double y) const {
    const DcState& s = state;
    if (s.graphicsMode == GM_ADVANCED) {
        const XFORM& w = s.world;
        const double wx = x * w.eM11 + y * w.eM21 + w.eDx;
        const double wy = x * w.eM12 + y * w.eM22 + w.eDy;
        x = wx;
        y = wy;
    }
    double sx = 1, sy = 1;
    if (s.mapMode != MM_TEXT && s.windowExt.cx != 0 && s.windowExt.cy != 0) {
        sx = static_cast<double>(s.viewportExt.cx) / s.windowExt.cx;
        sy = static_cast<double>(s.viewportExt.cy) / s.windowExt.cy;
    }
    return {(x - s.windowOrg.x) * sx + s.viewportOrg.x, (y - s.windowOrg.y) * sy + s.viewportOrg.y};
}

// A device coordinate rounded as GDI rounds, held to +-2^30: far beyond any device, and
// safe to convert.
inline int DeviceRound(double v) {
    return static_cast<int>(std::floor(std::clamp(v, -1073741824.0, 1073741824.0) + 0.5));
}

// ---- ANSI text ----
// The code page Windows reads an ANSI text call's bytes in under a font of the character
// set: a national set's own, the system's (932) for the default, OEM and unknown sets; 0
// for the symbol set, whose bytes are the codes of its glyphs.
UINT CodePageOfCharset(BYTE charset);
// The characters of the bytes in that code page (0: each byte the character of its value),
// with the bytes of each unit's character (see platform::text::DecodeCodePage).
std::u16string AnsiChars(UINT codePage, std::string_view bytes, std::vector<std::uint8_t>* lengths = nullptr);
// The characters in that code page, as a metafile's ANSI text holds them: a character the
// page lacks is "?". lengths: the bytes of each character.
std::string AnsiBytes(UINT codePage, std::u16string_view chars, std::vector<std::uint8_t>* lengths);

// ---- Handles ----
HGDIOBJ Register(std::shared_ptr<Object> object);
std::shared_ptr<Object> Lookup(HGDIOBJ h);
template <class T>
std::shared_ptr<T> LookupAs(HGDIOBJ h, int type) {
    auto o = Lookup(h);
    if (!o || o->type != type) return nullptr;
    return std::static_pointer_cast<T>(o);
}
Dc* LookupDc(HDC h);
void Unregister(HGDIOBJ h);
HDC RegisterDc(std::shared_ptr<Dc> dc);

// Geometry shared by the drawing calls.
// The outline of a wide line as positively oriented pieces, to be filled with WINDING.
// Given the box where it can show, round ends and joins that fall wholly outside it are
// left out and those that cover it are given as it. Its round ends and joins share
// `discPoints` points, each disc at most 4,096 and at least 8.
std::vector<std::vector<PointF>> WidenPolyline(const std::vector<PointF>& points, bool closed,
                                               double width, DWORD style,
                                               const RECT* visible = nullptr,
                                               std::size_t discPoints = std::size_t{1} << 16);
// Where the dashes of a stroke can show, in device pixels.
struct DashReach {
    double left, top, right, bottom;
    bool Near(PointF p, double margin) const {
        return p.x >= left - margin && p.x <= right + margin && p.y >= top - margin && p.y <= bottom + margin;
    }
};
// The drawn runs of a polyline under a dash pattern of device lengths (on, off, ...).
// Only dashes inside `reach` (where given) are cut; a stroke gives a bounded number of
// runs whatever its length.
std::vector<std::vector<PointF>> DashRuns(const std::vector<PointF>& points, bool closed, const std::vector<int>& dashes,
                                          const DashReach* reach);
// The points of an elliptic arc in device pixels, counter-clockwise on screen from a0 to
// a1 (radians).
std::vector<PointF> EllipsePoints(double cx, double cy, double rx, double ry, double a0, double a1);
// A surface made from packed DIB bits that the caller keeps alive.
std::unique_ptr<Surface> SurfaceFromDib(const BITMAPINFO* info, const void* bits, UINT usage);

}  // namespace platform::gdi
