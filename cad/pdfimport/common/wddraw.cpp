/*
 * Draws boxes, polylines, polygons and paths on a GDI device context and sets clips from paths.
 * The drawing methods run inside Bracketed: Begin selects pen, brush, background mode and mapping,
 * the body draws, and End undoes those selections. Figure coordinates go through ToDeviceX and
 * ToDeviceY to logical units, then through ToInt to GDI integers. Scale, resolution and the saved
 * mapping come from m_globals, or from m_defaultGlobals when none is set. BeginClip saves the clip
 * that EndClip puts back, and the widening functions at the end thicken shapes too thin to cover a
 * pixel.
 */
#include "cad/pdfimport/common/wddraw.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "cad/pdfimport/common/comerr.h"

namespace {

// Records the error and hands the code back, so a caller can report and return in one expression.
// Without a tag no text is added.
int Record(int code, const char* tag, const char* text) {
    comerr_set(code, nullptr, __LINE__);
    if (tag != nullptr) comerr_addstr(tag, text);
    return code;
}

int RecordInt(int code, const char* tag, long value) {
    comerr_set(code, nullptr, __LINE__);
    comerr_addint(tag, value);
    return code;
}

// Packs red into the low byte, then green, then blue, as COLORREF wants: {255, 128, 0} becomes
// 0x0080FF. The masks keep an out of range component from spilling into its neighbour.
COLORREF Colour(const int rgb[3]) {
    return static_cast<COLORREF>((rgb[0] & 0xFF) | (rgb[1] & 0xFF) << 8 | (rgb[2] & 0xFF) << 16);
}

// Deselects the object selected in place of `old` and deletes it.
void DeselectAndDelete(HDC hdc, HGDIOBJ old) {
    // Null means nothing was replaced, as for the brush of an unfilled bracket.
    if (old == nullptr) return;
    // Selecting the old object back returns the one made for the drawing. It has to leave the
    // device context before it is deleted.
    HGDIOBJ made = SelectObject(hdc, old);
    if (made != nullptr && made != HGDI_ERROR) DeleteObject(made);
}


// A rectangle subpath: 4 points (or 5 closing on the first), points 1-3 lines, each edge
// along an axis, not empty, and turning.
bool IsRectangle(const Cwbflagposlist& sub) {
    const int n = sub.GetCount();
    if (n != 4 && n != 5) return false;
    // Only the position of the fifth point is compared; its flag plays no part.
    if (n == 5 && !sub.At(4)->IsEqual(*sub.At(0))) return false;
    bool horizontal = false;
    for (int i = 1; i <= 3; ++i) {
        if (sub.At(i)->flag != 2) return false;
        const Cwbflagpos& a = *sub.At(i - 1);
        const Cwbflagpos& b = *sub.At(i);
        // An edge of length zero is neither horizontal nor vertical, so it ends the test. The
        // comparisons are exact: a slightly slanted edge fails too.
        const bool h = a.y == b.y && a.x != b.x;
        const bool v = a.x == b.x && a.y != b.y;
        if (!h && !v) return false;
        // Directions must alternate: (0,0), (5,0), (9,0) fails at the third point, since it goes
        // on without a turn.
        if (i > 1 && h == horizontal) return false;
        horizontal = h;
    }
    return true;
}

// Four points with the flags IsRectangle expects; no fifth point repeats the first.
void RectangleSubpath(const Cwbrect& r, Cwbflagposlist* out) {
    out->AddPoint(6, r.x, r.y);
    out->AddPoint(2, r.GetMaxX(), r.y);
    out->AddPoint(2, r.GetMaxX(), r.GetMaxY());
    out->AddPoint(2, r.x, r.GetMaxY());
}

}  // namespace

// ---- Patterns ----

Cwdbmppat::~Cwdbmppat() {
    // The handle belongs to this object, so callers of the getters must not delete it, nor keep it
    // past a call with other factors.
    if (m_bitmap != nullptr) DeleteObject(m_bitmap);
}

HBITMAP Cwdbmppat::GetPatternBitmapOf(const Cwbmp& source, double fx, double fy, int* error) {
    if (error != nullptr) *error = 0;
    // The cached bitmap is found by its two factors alone. The source is not compared, so one
    // object should serve one source.
    if (m_bitmap != nullptr && m_fx == fx && m_fy == fy) return m_bitmap;
    if (m_bitmap != nullptr) DeleteObject(m_bitmap);
    // Cleared at once, so that a failure below cannot leave a deleted handle in the cache.
    m_bitmap = nullptr;
    Cwbmp scaled;
    int result = 0;
    if (fx == 1.0 && fy == 1.0) {
        result = scaled.Copy(source);
    } else {
        // Sizes are cut to whole pixels but never below 1: a width of 10 gives 2 at factor 0.25,
        // and 1 at factor 0.05.
        const int w = std::max(1, static_cast<int>(fx * source.GetWidth()));
        const int h = std::max(1, static_cast<int>(fy * source.GetHeight()));
        result = scaled.ResampleBilinear(source, w, h);
    }
    if (result < 0) {
        if (error != nullptr) *error = result;
        return nullptr;
    }
    m_bitmap = scaled.CreateDDB();
    if (m_bitmap == nullptr) {
        if (error != nullptr) *error = Record(-33, "Pattern", "Bitmap");
        return nullptr;
    }
    m_fx = fx;
    m_fy = fy;
    return m_bitmap;
}

HBITMAP Cwdbmppat::GetPatternBitmap(double fx, double fy, int* error) { return GetPatternBitmapOf(*this, fx, fy, error); }

// ---- Globals ----

int Cwdgbl::Copy(const Cwdgbl& other) {
    // The clip fields keep this object's own values across the copy; the remaining settings come
    // from the other object.
    const int present = clipPresent;
    const Cwdrect box = clipBox;
    scale = other.scale;
    reservedScale = other.reservedScale;
    resolutionX = other.resolutionX;
    resolutionY = other.resolutionY;
    reservedMode = other.reservedMode;
    backgroundMode = other.backgroundMode;
    reserved1 = other.reserved1;
    reserved2 = other.reserved2;
    patterns = other.patterns;
    savedMapMode = other.savedMapMode;
    savedViewportExtent = other.savedViewportExtent;
    savedWindowExtent = other.savedWindowExtent;
    reserved3 = other.reserved3;
    reserved4 = other.reserved4;
    preparedDc = other.preparedDc;
    fillMode = other.fillMode;
    fontQuality = other.fontQuality;
    clipPresent = present;
    clipBox = box;
    return 0;
}

// ---- Mapping ----

Cwddraw::~Cwddraw() {
    delete[] m_widths;
    // Frees a region that BeginClip saved and no EndClip took back.
    if (m_savedClip != nullptr) DeleteObject(m_savedClip);
}

double Cwddraw::G() const { return (m_globals != nullptr ? m_globals : &m_defaultGlobals)->scale; }

double Cwddraw::Rx() const { return (m_globals != nullptr ? m_globals : &m_defaultGlobals)->resolutionX; }

namespace {
// A scale of 0 counts as 1, so a dimension without a scale leaves sizes alone and the division in
// LengthFromDeviceX stays defined.
long double Scale(double s) { return s == 0 ? 1.0L : s; }
}  // namespace

// The result is scale * G * (x + offset); the three factors of 100 cancel against the 1000000.
// With scale 2, G 10, offset 1 and x 3 it is 200 * 1000 * 400 / 1000000 = 80. The offset is in
// figure units, as it is added before scaling.
long double Cwddraw::ToDeviceX(double x) const {
    const Cwddim& d = m_dimension != nullptr ? *m_dimension : m_defaultDimension;
    return (Scale(d.scaleX) * 100) * (static_cast<long double>(G()) * 100) * ((static_cast<long double>(x) + d.offsetX) * 100) / 1000000;
}

long double Cwddraw::ToDeviceY(double y) const {
    const Cwddim& d = m_dimension != nullptr ? *m_dimension : m_defaultDimension;
    return (Scale(d.scaleY) * 100) * (static_cast<long double>(G()) * 100) * ((static_cast<long double>(y) + d.offsetY) * 100) / 1000000;
}

// A length takes the scales but not the offset: 3 at scale 2 and G 10 gives 60.
long double Cwddraw::LengthToDeviceX(double length) const {
    const Cwddim& d = m_dimension != nullptr ? *m_dimension : m_defaultDimension;
    return (Scale(d.scaleX) * 100) * (static_cast<long double>(G()) * 100) * (static_cast<long double>(length) * 100) / 1000000;
}

long double Cwddraw::LengthToDeviceY(double length) const {
    const Cwddim& d = m_dimension != nullptr ? *m_dimension : m_defaultDimension;
    return (Scale(d.scaleY) * 100) * (static_cast<long double>(G()) * 100) * (static_cast<long double>(length) * 100) / 1000000;
}

// Undoes LengthToDeviceX, so 60 at scale 2 and G 10 gives 3 again. A G of 0 is taken as 1 to keep
// the division defined.
double Cwddraw::LengthFromDeviceX(double length) const {
    const Cwddim& d = m_dimension != nullptr ? *m_dimension : m_defaultDimension;
    const double g = G() != 0 ? G() : 1.0;
    return length / static_cast<double>(Scale(d.scaleX)) / g;
}

// Rounds a logical value to the nearest whole pixel and returns it in logical units. With g 100
// and rx 50, v 33 is 16.5 pixels, which rounds to 17 and gives 34. Halves go up, for negative
// values too.
long double SnapToDevicePixel(const Cwdgbl& globals, long double v) {
    const long double g = globals.scale != 0 ? globals.scale : 1.0L;
    const long double rx = globals.resolutionX;
    // Written as a negated test so that a NaN resolution also returns the value unsnapped.
    if (!(rx > 0)) return v;
    return std::floor(v / g * rx + 0.5L) / rx * g;
}

long double Cwddraw::ToDeviceXSnapped(double x) const {
    return SnapToDevicePixel(m_globals != nullptr ? *m_globals : m_defaultGlobals, ToDeviceX(x));
}

long double Cwddraw::ToDeviceYSnapped(double y) const {
    return SnapToDevicePixel(m_globals != nullptr ? *m_globals : m_defaultGlobals, ToDeviceY(y));
}

// Snaps both ends and subtracts, so neighbouring spans share an edge without gap or overlap. With
// all scales and the resolution at 1 and no offset, start 0.4 and length 1.2 run from 0 to 2,
// where rounding the length alone would give 1.
long double Cwddraw::SpanToDeviceX(double start, double length, long double* startOut) const {
    const long double s = ToDeviceXSnapped(start);
    if (startOut != nullptr) *startOut = s;
    return ToDeviceXSnapped(start + length) - s;
}

long double Cwddraw::SpanToDeviceY(double start, double length, long double* startOut) const {
    const long double s = ToDeviceYSnapped(start);
    if (startOut != nullptr) *startOut = s;
    return ToDeviceYSnapped(start + length) - s;
}

// Cuts toward zero, 2.9 to 2 and -2.9 to -2, and clamps to the device limit. Converting NaN or a
// value outside the int range is undefined in C++, and NaN needs its own test because it passes
// both comparisons.
int Cwddraw::ToInt(long double v) {
    if (std::isnan(v)) return 0;
    if (v > kDeviceLimit) return static_cast<int>(kDeviceLimit);
    if (v < -kDeviceLimit) return static_cast<int>(-kDeviceLimit);
    return static_cast<int>(v);
}

POINT Cwddraw::Point(double x, double y) const { return POINT{ToInt(ToDeviceX(x)), ToInt(ToDeviceY(y))}; }

POINT Cwddraw::PointSnapped(double x, double y) const {
    return POINT{ToInt(ToDeviceXSnapped(x)), ToInt(ToDeviceYSnapped(y))};
}

void Cwddraw::SetScaledMapMode(HDC hdc) {
    Cwdgbl& g = m_globals != nullptr ? *m_globals : m_defaultGlobals;
    // A context already prepared has its mapping and is left alone.
    if (hdc == nullptr || hdc == g.preparedDc) return;
    // The old mapping is saved only when no context is prepared, the same condition under which
    // RestoreMapMode puts it back.
    if (g.preparedDc == nullptr) {
        g.savedMapMode = GetMapMode(hdc);
        GetViewportExtEx(hdc, &g.savedViewportExtent);
        GetWindowExtEx(hdc, &g.savedWindowExtent);
    }
    const double scale = g.scale != 0 ? g.scale : 1.0;
    const double rx = g.resolutionX != 0 ? g.resolutionX : 1.0;
    // The mode comes first, since GDI ignores new extents in the fixed modes. The factor 100 keeps
    // two decimals of scale and resolution through ToInt. With scale 1000 and resolution 4, a
    // figure unit maps to 1000 logical units, and 1000 * 400 / 100000 is 4 pixels.
    SetMapMode(hdc, MM_ANISOTROPIC);
    SetWindowExtEx(hdc, ToInt(scale * 100), ToInt(scale * 100), nullptr);
    SetViewportExtEx(hdc, ToInt(rx * 100), ToInt(rx * 100), nullptr);
}

void Cwddraw::RestoreMapMode(HDC hdc) {
    Cwdgbl& g = m_globals != nullptr ? *m_globals : m_defaultGlobals;
    if (hdc == nullptr || g.preparedDc != nullptr) return;
    // A saved mode of 0 means none was recorded, and MM_TEXT stands in.
    SetMapMode(hdc, g.savedMapMode != 0 ? g.savedMapMode : MM_TEXT);
    // Only these two modes have extents of their own to put back; in the others GDI fixes them.
    if (g.savedMapMode == MM_ANISOTROPIC || g.savedMapMode == MM_ISOTROPIC) {
        SetWindowExtEx(hdc, g.savedWindowExtent.cx, g.savedWindowExtent.cy, nullptr);
        SetViewportExtEx(hdc, g.savedViewportExtent.cx, g.savedViewportExtent.cy, nullptr);
    }
}

int Cwddraw::GetMinimumSize(HDC hdc, double* size) const {
    const Cwddim& d = m_dimension != nullptr ? *m_dimension : m_defaultDimension;
    const double factor = G() * d.GetScaleX();
    // Needs the mapping from SetScaledMapMode in place, so callers ask for the size only after
    // setting it. A NaN factor fails the first test as well.
    if (!(factor > 0) || hdc == nullptr || GetMapMode(hdc) != MM_ANISOTROPIC) return 0;
    SIZE window{}, viewport{};
    if (!GetWindowExtEx(hdc, &window) || !GetViewportExtEx(hdc, &viewport) || viewport.cx == 0) return 0;
    // Logical units per pixel, rounded up, then turned into figure units: a window of 100000 over
    // a viewport of 30000 gives 3.33, so 4, and with a factor of 1000 the size is 0.004.
    if (size != nullptr) *size = std::ceil(static_cast<double>(window.cx) / viewport.cx) / factor;
    return 1;
}

// ---- Pens and brushes ----

int Cwddraw::BuildDashArray(const Cwdcomattr& a, std::vector<DWORD>* out) const {
    out->clear();
    const Cwddim& d = m_dimension != nullptr ? *m_dimension : m_defaultDimension;
    // Dash lengths grow with the pen in width mode 0, where pens thinner than 1 count as 1; modes
    // 1 and 2 keep the plain lengths.
    double w = 1.0;
    if (a.widthMode == 0)
        w = a.penWidth > 1.0 ? a.penWidth : 1.0;
    else if (a.widthMode != 1 && a.widthMode != 2)
        return RecordInt(-200, "WidthMode", a.widthMode);
    // Indexed by line kind, with dash and gap lengths alternating; entry 0 is only there so that
    // kind 1 sits at index 1.
    static const std::vector<int> kTables[5] = {{}, {18, 6}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}};
    const double factor = G() * d.GetMinScale();
    if (a.lineKind >= 1 && a.lineKind <= 4) {
        // Kind 1 with factor 2 and pen width 3 gives a dash of 18 * 2 * 3 = 108 and a gap of 36.
        for (int length : kTables[a.lineKind]) out->push_back(static_cast<DWORD>(std::max(0, ToInt(length * factor * w))));
    } else if (a.lineKind == -2) {
        // The user's own lengths follow the scale but not the pen width.
        for (int i = 0; i < a.dashPattern.GetCount(); ++i)
            out->push_back(static_cast<DWORD>(std::max(0, ToInt(a.dashPattern.GetValue(i, nullptr) * factor))));
    }
    // Line kind 0 arrives here with an empty array, which SelectLinePen turns into a solid pen.
    return 0;
}

// Creates and selects the pen and returns the object it replaced, which End needs to undo the
// selection. Null means failure, with the code in *error.
HGDIOBJ Cwddraw::SelectLinePen(const Cwdcomattr& a, HDC hdc, int* error) {
    if (error != nullptr) *error = 0;
    auto fail = [&](int code) {
        if (error != nullptr) *error = code;
        return static_cast<HGDIOBJ>(nullptr);
    };
    const Cwddim& d = m_dimension != nullptr ? *m_dimension : m_defaultDimension;
    // Width mode 0 scales the pen with the dimension, 1 with G alone, and 2 makes the width 0,
    // which GDI draws one pixel wide for a simple pen.
    const double f = a.widthMode == 0 ? d.GetMinScale() : (a.widthMode == 2 ? 0.0 : 1.0);
    const COLORREF colour = Colour(a.penColour);
    auto select = [&](HGDIOBJ pen) -> HGDIOBJ {
        HGDIOBJ old = SelectObject(hdc, pen);
        if (old == nullptr || old == HGDI_ERROR) {
            // Nothing else holds the new pen, so it must be deleted here when it cannot be
            // selected.
            DeleteObject(pen);
            return fail(Record(-9999, "Pen", "Select"));
        }
        return old;
    };
    auto simple = [&]() -> HGDIOBJ {
        UINT style = static_cast<UINT>(a.lineKind == -2 ? a.simpleStyle : a.lineKind);
        // The cast to unsigned makes a negative style very large, so this one test turns it into a
        // solid line too.
        if (style > 10) style = PS_SOLID;
        if (!a.penVisible) style = PS_NULL;
        // Simple pens draw dashes only at a width of one pixel; a wider one would come out solid,
        // so only solid lines get their width.
        const int width = style == PS_SOLID ? ToInt(f * G() * a.penWidth) : 0;
        const LOGPEN logpen{style, POINT{width, 0}, colour};
        HPEN pen = CreatePenIndirect(&logpen);
        if (pen == nullptr) return fail(Record(-9999, "Pen", "Create"));
        return select(pen);
    };
    const LOGBRUSH brush{BS_SOLID, colour, 0};
    if (a.penMode == 0) {
        if (a.lineKind != -2) return simple();
        // A user dash pattern as a geometric pen with round caps and joins.
        const double scale = a.widthMode == 0 ? d.GetMinScale() : 1.0;
        std::vector<DWORD> dashes;
        // Entries are at least 1 here, while BuildDashArray lets them fall to 0.
        for (int i = 0; i < a.dashPattern.GetCount(); ++i)
            dashes.push_back(static_cast<DWORD>(std::max(1, ToInt(G() * a.dashPattern.GetValue(i, nullptr) * scale))));
        // PS_USERSTYLE needs an array, so an empty pattern falls back to a solid line.
        const DWORD style = PS_GEOMETRIC | PS_ENDCAP_ROUND | PS_JOIN_ROUND |
                            (!a.penVisible ? PS_NULL : (dashes.empty() ? PS_SOLID : PS_USERSTYLE));
        HPEN pen = ExtCreatePen(style, static_cast<DWORD>(std::max(0, ToInt(f * G() * a.penWidth))), &brush,
                                static_cast<DWORD>(dashes.size()), dashes.empty() ? nullptr : dashes.data());
        // If the geometric pen cannot be made, the line is still drawn with a simple one instead
        // of reporting an error.
        return pen != nullptr ? select(pen) : simple();
    }
    if (a.penMode != 1 && a.penMode != 2 && a.penMode != 88) return fail(Record(-200, nullptr, nullptr));
    if (!(a.lineKind == 0 || (a.lineKind >= 1 && a.lineKind <= 4) || a.lineKind == -2))
        return fail(RecordInt(-200, "LineKind", a.lineKind));
    if (a.endCap != 0 && (a.endCap < 1 || a.endCap > 3)) return fail(RecordInt(-200, "EndCap", a.endCap));
    if (a.join != 0 && (a.join < 1 || a.join > 3)) return fail(RecordInt(-200, "Join", a.join));
    // A solid line with default cap and join needs nothing a simple pen cannot do, so the
    // geometric pen is skipped.
    if (a.lineKind == 0 && a.endCap == 0 && a.join == 0) return simple();
    std::vector<DWORD> dashes;
    const int built = BuildDashArray(a, &dashes);
    if (built < 0) return fail(built);
    DWORD style = PS_GEOMETRIC;
    style |= !a.penVisible ? PS_NULL : (dashes.empty() ? PS_SOLID : PS_USERSTYLE);
    style |= a.endCap == 2 ? PS_ENDCAP_SQUARE : (a.endCap == 3 ? PS_ENDCAP_FLAT : PS_ENDCAP_ROUND);
    style |= a.join == 1 ? PS_JOIN_BEVEL : (a.join == 2 ? PS_JOIN_MITER : PS_JOIN_ROUND);
    // The limit is a setting of the device context and not of the pen, so it is made only for
    // mitred joins.
    if (a.join == 2 && a.miterLimit >= 0.5) SetMiterLimit(hdc, static_cast<float>(a.miterLimit), nullptr);
    HPEN pen = ExtCreatePen(style, static_cast<DWORD>(std::max(0, ToInt(f * (G() * a.penWidth)))), &brush,
                            static_cast<DWORD>(dashes.size()), dashes.empty() ? nullptr : dashes.data());
    return pen != nullptr ? select(pen) : simple();
}

// Starts from a solid brush in the fill colour and replaces it where the fill kind asks: -1 is
// hollow, -3 uses the attribute's own bitmap, and 0 or more picks from the pattern table. A kind
// that matches none of these, or an empty table entry, keeps the solid colour. Returns the
// replaced object as SelectLinePen does.
HGDIOBJ Cwddraw::SelectFillBrush(const Cwdcomattr& a, HDC hdc, int* error) {
    if (error != nullptr) *error = 0;
    const Cwddim& d = m_dimension != nullptr ? *m_dimension : m_defaultDimension;
    const Cwdgbl& g = m_globals != nullptr ? *m_globals : m_defaultGlobals;
    // An unscaled pattern keeps its pixel size whatever the scale of the dimension.
    const double fx = a.patternScaled ? d.GetScaleX() : 1.0;
    const double fy = a.patternScaled ? d.GetScaleY() : 1.0;
    LOGBRUSH logbrush{BS_SOLID, Colour(a.fillColour), 0};
    // The brush copies its pattern, so the device bitmap of fill kind -3 goes with this call.
    std::unique_ptr<Cwdbmppat> temporary;
    if (a.fillKind == -1) {
        logbrush.lbStyle = BS_HOLLOW;
    } else if (a.fillKind == -3 && a.patternBitmap != nullptr) {
        temporary = std::make_unique<Cwdbmppat>();
        int code = 0;
        HBITMAP bitmap = temporary->GetPatternBitmapOf(*a.patternBitmap, fx, fy, &code);
        if (bitmap == nullptr) {
            if (error != nullptr) *error = code;
            return nullptr;
        }
        logbrush = LOGBRUSH{BS_PATTERN, 0, reinterpret_cast<std::uintptr_t>(bitmap)};
    } else if (a.fillKind >= 0 && g.patterns != nullptr && a.fillKind < g.patterns->GetCount()) {
        // The object in the table keeps its bitmap, so later fills at the same factors need no new
        // one.
        auto* pattern = static_cast<Cwdbmppat*>(g.patterns->GetItem(a.fillKind, nullptr));
        if (pattern != nullptr) {
            int code = 0;
            HBITMAP bitmap = pattern->GetPatternBitmap(fx, fy, &code);
            if (bitmap == nullptr) {
                if (error != nullptr) *error = code;
                return nullptr;
            }
            logbrush = LOGBRUSH{BS_PATTERN, 0, reinterpret_cast<std::uintptr_t>(bitmap)};
        }
    }
    HBRUSH brush = CreateBrushIndirect(&logbrush);
    if (brush == nullptr) {
        if (error != nullptr) *error = Record(-9999, "Brush", "Create");
        return nullptr;
    }
    HGDIOBJ old = SelectObject(hdc, brush);
    if (old == nullptr || old == HGDI_ERROR) {
        DeleteObject(brush);
        if (error != nullptr) *error = Record(-9999, "Brush", "Select");
        return nullptr;
    }
    return old;
}

// ---- The bracket ----

int Cwddraw::Begin(const Cwdcomattr& a, HDC hdc, bool filled, HGDIOBJ* oldPen, HGDIOBJ* oldBrush, int* oldBk) {
    int error = 0;
    *oldPen = SelectLinePen(a, hdc, &error);
    // With no pen selected there is nothing to undo, and the caller does not run End.
    if (*oldPen == nullptr) return error;
    SetROP2(hdc, a.rop2);
    *oldBrush = nullptr;
    if (filled) {
        *oldBrush = SelectFillBrush(a, hdc, &error);
        if (*oldBrush == nullptr) {
            // End is not called after a failure, so the pen already selected has to be taken out
            // here.
            DeselectAndDelete(hdc, *oldPen);
            return error;
        }
    }
    *oldBk = SetBkMode(hdc, (m_globals != nullptr ? m_globals : &m_defaultGlobals)->backgroundMode);
    SetScaledMapMode(hdc);
    return 0;
}

// Null for the brush and 0 for the background mode mean there is nothing to restore. The pen and
// brush are deleted here, which ends the ownership that Begin started.
void Cwddraw::End(HDC hdc, HGDIOBJ oldPen, HGDIOBJ oldBrush, int oldBk) {
    RestoreMapMode(hdc);
    if (oldBk != 0) SetBkMode(hdc, oldBk);
    DeselectAndDelete(hdc, oldBrush);
    DeselectAndDelete(hdc, oldPen);
}

// ---- Vector drawing ----

template <typename Body>
int Cwddraw::Bracketed(const Cwdcomattr& a, HDC hdc, bool filled, Body body) {
    // A null context counts as success with nothing drawn.
    if (hdc == nullptr) return 0;
    HGDIOBJ pen, brush;
    int bk = 0;
    const int begun = Begin(a, hdc, filled, &pen, &brush, &bk);
    // The body runs only after a complete Begin, so End gets valid handles and is reached once for
    // each successful start.
    if (begun < 0) return begun;
    body();
    End(hdc, pen, brush, bk);
    return 0;
}

int Cwddraw::DrawBox(const Cwdattr& a, HDC hdc, const Cwbrect& rectangle) {
    return Bracketed(a, hdc, true, [&] {
        Cwbrect r;
        // The copy is normalized, so the far edges below really are the right and bottom ones even
        // for negative sizes.
        rectangle.CopyTo(&r);
        const Cwdgbl& g = m_globals != nullptr ? *m_globals : m_defaultGlobals;
        const double rx = g.resolutionX > 0 ? g.resolutionX : 1.0;
        const double ry = g.resolutionY > 0 ? g.resolutionY : 1.0;
        // One device pixel more on the far edges: GDI leaves the right and bottom edges out.
        const int left = ToInt(ToDeviceX(r.x)), top = ToInt(ToDeviceY(r.y));
        // G / rx is that pixel in logical units: 250 for G 1000 and resolution 4.
        const int right = ToInt(ToDeviceX(r.GetMaxX()) + G() / rx);
        const int bottom = ToInt(ToDeviceY(r.GetMaxY()) + G() / ry);
        if (a.cornerRadius == 0)
            Rectangle(hdc, left, top, right, bottom);
        else
            RoundRect(hdc, left, top, right, bottom, ToInt(LengthToDeviceX(a.cornerRadius)), ToInt(LengthToDeviceY(a.cornerRadius)));
    });
}

int Cwddraw::DrawCenteredBox(const Cwdattr& a, HDC hdc, double x, double y, double size) {
    DrawBox(a, hdc, Cwbrect(x - size / 2, y - size / 2, size, size));
    return 0;
}

int Cwddraw::DrawPolylineByCallback(const Cwdcomattr& a, HDC hdc, const Cwdpos& first, PointCallback callback,
                                    void* context) {
    return Bracketed(a, hdc, false, [&] {
        const POINT start = Point(first.x, first.y);
        MoveToEx(hdc, start.x, start.y, nullptr);
        // Index 0 is the point passed in, so the callback is asked from 1 on, until it returns 0
        // or less. A null callback draws no line.
        for (int i = 1; callback != nullptr; ++i) {
            Cwdpos p;
            if (callback(i, context, &p) <= 0) break;
            const POINT q = Point(p.x, p.y);
            LineTo(hdc, q.x, q.y);
        }
    });
}

int Cwddraw::DrawPolygonByCallback(const Cwdcomattr& a, HDC hdc, const Cwdpos& first, PointCallback callback,
                                   void* context) {
    return Bracketed(a, hdc, true, [&] {
        // Polygon wants the points in one array, so they are collected before anything is drawn.
        std::vector<POINT> points;
        points.reserve(32);
        points.push_back(Point(first.x, first.y));
        for (int i = 1; callback != nullptr; ++i) {
            Cwdpos p;
            if (callback(i, context, &p) <= 0) break;
            points.push_back(Point(p.x, p.y));
        }
        // A single point makes no polygon. From two on, the first point is repeated to close the
        // outline.
        if (points.size() >= 2) {
            points.push_back(points.front());
            SetPolyFillMode(hdc, (m_globals != nullptr ? m_globals : &m_defaultGlobals)->fillMode ? WINDING : ALTERNATE);
            Polygon(hdc, points.data(), static_cast<int>(points.size()));
        }
    });
}

int Cwddraw::DrawPolyline(const Cwdcomattr& a, HDC hdc, const Cwbposlist& list) {
    return Bracketed(a, hdc, false, [&] {
        std::vector<POINT> points;
        for (int i = 0; i < list.GetCount(); ++i) points.push_back(Point(list.GetX(i), list.GetY(i)));
        if (!points.empty()) Polyline(hdc, points.data(), static_cast<int>(points.size()));
    });
}

// Sends the subpaths to the context with move, line and Bezier calls. Between BeginPath and
// EndPath these record a path; outside them they draw at once with the selected pen. `snapped`
// puts the points on whole pixels, and `close` draws the missing last edge of a subpath.
void Cwddraw::AddPath(HDC hdc, const Cwbflagposlistlist& path, bool snapped, bool close) {
    for (int s = 0; s < path.GetCount(); ++s) {
        const Cwbflagposlist* sub = path.At(s);
        if (sub == nullptr) break;
        if (sub->GetCount() == 0) continue;
        auto map = [&](int i) {
            // Clamps the index: in a subpath of 5 points with a Bezier starting at index 3, the
            // third point would be index 5 and becomes 4.
            Cwbflagposref p = sub->At(std::min(i, sub->GetCount() - 1));
            return snapped ? PointSnapped(p->x, p->y) : Point(p->x, p->y);
        };
        POINT start = map(0), last = start;
        // The first point is a move whatever its flag says.
        MoveToEx(hdc, start.x, start.y, nullptr);
        for (int i = 1; i < sub->GetCount(); ++i) {
            const int flag = sub->At(i)->flag;
            if (flag == 4) {
                // A segment short of points uses the last point again.
                const POINT bezier[3] = {map(i), map(i + 1), map(i + 2)};
                PolyBezierTo(hdc, bezier, 3);
                last = bezier[2];
                // Together with the step of the loop this passes the three points of the segment.
                i += 2;
            } else if (flag == 6) {
                // The figure before is left open: the fill closes every figure itself.
                start = last = map(i);
                MoveToEx(hdc, start.x, start.y, nullptr);
            } else {
                last = map(i);
                LineTo(hdc, last.x, last.y);
            }
        }
        // Compared in rounded coordinates, so a figure already closed to the same integer point
        // gets no extra line.
        if (close && (last.x != start.x || last.y != start.y)) LineTo(hdc, start.x, start.y);
    }
}

int Cwddraw::StrokePath(const Cwdcomattr& a, HDC hdc, const Cwbflagposlistlist& path) {
    // No BeginPath here: the lines are drawn directly, and the figures are neither closed nor
    // filled.
    return Bracketed(a, hdc, true, [&] {
        AddPath(hdc, path, false, false);
    });
}

int Cwddraw::FillPath(const Cwdcomattr& a, HDC hdc, const Cwbflagposlistlist& path) {
    return Bracketed(a, hdc, true, [&] {
        double m = 0;
        Cwbflagposlistlist widened;
        const Cwbflagposlistlist* drawn = &path;
        // The minimum size depends on the mapping that Begin set, so it has to be asked for inside
        // the bracket. Only a path that is a single thin rectangle is replaced.
        if (GetMinimumSize(hdc, &m) && WidenThinRectangle(path, m, &widened)) drawn = &widened;
        SetPolyFillMode(hdc, (m_globals != nullptr ? m_globals : &m_defaultGlobals)->fillMode ? WINDING : ALTERNATE);
        BeginPath(hdc);
        AddPath(hdc, *drawn, false, true);
        EndPath(hdc);
        // Uses up the path recorded above, so it has to come after EndPath.
        StrokeAndFillPath(hdc);
    });
}

int Cwddraw::DrawPathPoints(const Cwdcomattr& a, HDC hdc, const Cwbflagposlistlist& path) {
    return Bracketed(a, hdc, true, [&] {
        std::vector<POINT> points;
        std::vector<BYTE> types;
        for (int s = 0; s < path.GetCount(); ++s) {
            const Cwbflagposlist* sub = path.At(s);
            for (int i = 0; sub != nullptr && i < sub->GetCount(); ++i) {
                Cwbflagposref p = sub->At(i);
                points.push_back(Point(p->x, p->y));
                // PolyDraw takes Bezier points in groups of three, which matches how flag 4 marks
                // them.
                types.push_back(p->flag == 4 ? PT_BEZIERTO : (p->flag == 6 ? PT_MOVETO : PT_LINETO));
            }
        }
        if (!points.empty()) PolyDraw(hdc, points.data(), types.data(), static_cast<int>(points.size()));
    });
}

int Cwddraw::BeginClip(const Cwdcomattr&, HDC hdc, const Cwbflagposlistlist& path) {
    if (hdc == nullptr || path.GetCount() == 0) return 0;
    Cwdgbl& g = m_globals != nullptr ? *m_globals : m_defaultGlobals;
    // GetClipRgn fills an existing region, so one has to be made first; its own rectangle does not
    // matter.
    HRGN saved = CreateRectRgn(0, 0, 1, 1);
    // There is one slot for the saved clip, so clips do not nest: a second BeginClip drops the
    // region saved by the first.
    if (m_savedClip != nullptr) DeleteObject(m_savedClip);
    m_savedClip = nullptr;
    if (saved != nullptr && GetClipRgn(hdc, saved) == 1)
        m_savedClip = saved;
    else if (saved != nullptr)
        DeleteObject(saved);
    RECT box{};
    // Asked before SetScaledMapMode, so the box is in the units of the mapping found on entry.
    const int kind = GetClipBox(hdc, &box);
    g.clipPresent = kind == SIMPLEREGION || kind == COMPLEXREGION ? 1 : 0;
    g.clipBox.Set(box.left, box.top, 0, 0);
    // Must follow Set, because the size is computed from the origin stored there.
    g.clipBox.SetMax(box.right, box.bottom);
    SetScaledMapMode(hdc);
    double m = 0;
    Cwbflagposlistlist widened;
    const Cwbflagposlistlist* used = &path;
    // Tries the narrowest case first: one rectangle, then a frame of two, then separate subpaths.
    // If none applies, the path is used as it is, whatever `widened` holds.
    if (GetMinimumSize(hdc, &m) &&
        (WidenThinRectangle(path, m, &widened) || WidenThinFrame(path, m, &widened) || WidenThinSubpaths(path, m, &widened)))
        used = &widened;
    SetPolyFillMode(hdc, g.fillMode ? WINDING : ALTERNATE);
    BeginPath(hdc);
    AddPath(hdc, *used, true, false);
    EndPath(hdc);
    // Intersects with the clip in force, so the visible area can only shrink.
    SelectClipPath(hdc, RGN_AND);
    // GDI keeps the clip region in device units, so changing the mapping back does not move it.
    RestoreMapMode(hdc);
    return 0;
}

int Cwddraw::EndClip(const Cwdcomattr&, HDC hdc) {
    if (hdc == nullptr) return 0;
    // SelectClipRgn takes a copy, so the region can be deleted afterwards. A null region removes
    // clipping, which is the state BeginClip found when it saved none.
    SelectClipRgn(hdc, m_savedClip);
    if (m_savedClip != nullptr) DeleteObject(m_savedClip);
    m_savedClip = nullptr;
    return 0;
}

// ---- Widening thin shapes ----

bool WidenThinRectangle(const Cwbflagposlistlist& path, double m, Cwbflagposlistlist* out) {
    if (path.GetCount() != 1 || !IsRectangle(*path.At(0))) return false;
    Cwbrect r;
    path.At(0)->GetBounds(&r);
    bool changed = false;
    // Grows from the minimum corner: with m 0.5, a width of 0.1 becomes 0.5 and x stays.
    if (r.width < m) {
        r.width = m;
        changed = true;
    }
    if (r.height < m) {
        r.height = m;
        changed = true;
    }
    // `out` is touched only once something has changed.
    if (!changed) return false;
    out->RemoveAll();
    Cwbflagposlist sub;
    RectangleSubpath(r, &sub);
    out->AddItem(&sub);
    return true;
}

// Keeps the four sides of a rectangular frame at least m thick by shrinking the inner rectangle;
// the outer one stays as it is.
bool WidenThinFrame(const Cwbflagposlistlist& path, double m, Cwbflagposlistlist* out) {
    if (path.GetCount() != 2 || !IsRectangle(*path.At(0)) || !IsRectangle(*path.At(1))) return false;
    Cwbrect a, b;
    path.At(0)->GetBounds(&a);
    path.At(1)->GetBounds(&b);
    int inner = -1;
    if (a.IsInside(b)) inner = 0;
    else if (b.IsInside(a)) inner = 1;
    if (inner < 0) return false;
    Cwbrect in = inner == 0 ? a : b;
    const Cwbrect outer = inner == 0 ? b : a;
    bool changed = false;
    // With the outer rectangle from 0 to 10, the inner from 0.1 to 9.9 and m 0.5, x moves by 0.4
    // to 0.5 and the width drops to 9.4. The next step cuts it to 9.0, so the right edge ends at
    // 9.5.
    if (in.x - outer.x < m) {
        const double shortfall = m - (in.x - outer.x);
        in.x += shortfall;
        in.width -= shortfall;
        changed = true;
    }
    if (outer.GetMaxX() - in.GetMaxX() < m) {
        in.width -= m - (outer.GetMaxX() - in.GetMaxX());
        changed = true;
    }
    if (in.y - outer.y < m) {
        const double shortfall = m - (in.y - outer.y);
        in.y += shortfall;
        in.height -= shortfall;
        changed = true;
    }
    if (outer.GetMaxY() - in.GetMaxY() < m) {
        in.height -= m - (outer.GetMaxY() - in.GetMaxY());
        changed = true;
    }
    if (!changed) return false;
    out->RemoveAll();
    // Both subpaths go out in their original order, with the new inner one in the place of the
    // old.
    for (int i = 0; i < 2; ++i) {
        if (i == inner) {
            Cwbflagposlist sub;
            RectangleSubpath(in, &sub);
            out->AddItem(&sub);
        } else {
            out->AddItem(const_cast<Cwbflagposlist*>(path.At(i)));
        }
    }
    return true;
}

// Scales each thin subpath up to m and keeps the outline of the whole in place. `out` is filled
// even when nothing changed, so use it only on true. A subpath of fewer than 4 points rules out
// the whole path before `out` is touched.
bool WidenThinSubpaths(const Cwbflagposlistlist& path, double m, Cwbflagposlistlist* out) {
    Cwbrect whole;
    path.GetBounds(&whole);
    for (int i = 0; i < path.GetCount(); ++i)
        if (path.At(i)->GetCount() < 4) return false;
    out->RemoveAll();
    bool changed = false;
    for (int i = 0; i < path.GetCount(); ++i) {
        const Cwbflagposlist& sub = *path.At(i);
        Cwbrect r;
        sub.GetBounds(&r);
        // A width of 0.2 with m 0.5 gives a factor of 2.5. A size of 0 cannot be scaled up and
        // keeps the factor 1.
        double sx = r.width < m && r.width > 0 ? m / r.width : 1.0;
        double sy = r.height < m && r.height > 0 ? m / r.height : 1.0;
        // Edges within 0.0001 figure units count as touching the outline. Left wins over right and
        // top over bottom, so each axis has one anchor.
        const bool left = std::fabs(r.x - whole.x) < 0.0001;
        const bool right = !left && std::fabs(r.GetMaxX() - whole.GetMaxX()) < 0.0001;
        const bool top = std::fabs(r.y - whole.y) < 0.0001;
        const bool bottom = !top && std::fabs(r.GetMaxY() - whole.GetMaxY()) < 0.0001;
        // The anchor does not move under scaling. A strip from 9.8 to 10 on the right edge, with
        // factor 2.5, becomes 9.5 to 10; a strip touching neither side grows around its centre.
        const double ax = left ? r.x : (right ? r.GetMaxX() : r.GetCenterX());
        const double ay = top ? r.y : (bottom ? r.GetMaxY() : r.GetCenterY());
        // A strip along one side only gets thicker across that side and keeps its length; one in a
        // corner or inside may grow both ways.
        if ((left || right) && !(top || bottom)) sy = 1.0;
        if ((top || bottom) && !(left || right)) sx = 1.0;
        Cwbflagposlist copy;
        for (int k = 0; k < sub.GetCount(); ++k) {
            Cwbflagposref p = sub.At(k);
            // Bezier control points are scaled like the rest, so curves keep their form, and the
            // flags go over unchanged.
            copy.AddPoint(p->flag, ax + (p->x - ax) * sx, ay + (p->y - ay) * sy);
        }
        if (sx != 1.0 || sy != 1.0) changed = true;
        out->AddItem(&copy);
    }
    return changed;
}
