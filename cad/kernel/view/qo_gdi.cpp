// Palette, line styles, pens and brushes, device binding and the polyline engine.
#include "cad/kernel/view/qo_gdi.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

VT_IMPLEMENT_DYNCREATE(CQoGdi, CObject)

int CQoGdi::m_iDivLen = 0;
int CQoGdi::m_bWinNT = 0;
// Nonzero when the display paints a line's end pixel itself, so that Polyline need not lengthen
// the line by one pixel.
int CQoGdi::m_bNoEndDot = 0;
int CQoGdi::m_nEnhPitchFactor = 1;
int CQoGdi::m_nEnhWidthFactor = 1;
int CQoGdi::m_bMinimizePsetDraw = 0;
int CQoGdi::m_bSolidEndRound = 0;

namespace {

// The values of GDI's PT_MOVETO and PT_LINETO: Flush hands the type buffer to PolyDraw as it
// stands.
constexpr BYTE kMoveTo = 6, kLineTo = 2;

// The seven built-in styles as on/off runs from bit 0, with their GDI pen styles.
struct DefaultStyle {
    // Runs alternate on and off, beginning with on, and a zero ends the list. {18, 2, 2, 2, 8}
    // sets bits 0-17, 20-21 and 24-31; as the pattern repeats, the closing 8 joins the next 18
    // into a dash of 26.
    int runs[16];
    int penStyle;
    int solid;
};
constexpr DefaultStyle kDefaultRuns[7] = {
    {{32}, 0, 1},
    {{8, 8, 8, 8}, 1, 0},
    {{4, 4, 4, 4, 4, 4, 4, 4}, 2, 0},
    {{18, 2, 2, 2, 8}, 3, 0},
    {{18, 2, 2, 2, 2, 2, 4}, 4, 0},
    {{18, 2, 2, 2, 2, 2, 2, 2, 2}, 4, 0},
    {{1, 7, 1, 7, 1, 7, 1, 7}, 2, 0},
};

// The table is filled once, on the first call, and lives as long as the program, so GetModalStyle
// can hand out pointers into it.
const CQoGdi::_DGSTYLE* DefaultStyles() {
    static CQoGdi::_DGSTYLE table[7];
    static const bool built = [] {
        for (int i = 0; i < 7; ++i) {
            CQoGdi::_DGSTYLE& s = table[i];
            std::memset(&s, 0, sizeof s);
            s.nBits = 32;
            s.nPitch = 1;
            s.nPenStyle = kDefaultRuns[i].penStyle;
            s.bSolid = kDefaultRuns[i].solid;
            int bit = 0;
            bool on = true;
            for (int run : kDefaultRuns[i].runs) {
                if (run == 0) break;
                for (int k = 0; k < run; ++k, ++bit)
                    if (on) CQoGdi::BitOn(s.dwPattern, bit);
                on = !on;
            }
        }
        return true;
    }();
    (void)built;
    return table;
}

// COLORREF holds blue in the high byte and red in the low one: 0xFF0000 at index 1 is blue,
// 0x0000FF at index 4 is red.
constexpr COLORREF kDefaultPalette[16] = {0x000000, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF,
                                          0x00FFFF, 0xFFFFFF, 0x202020, 0x800000, 0x008000, 0x808000,
                                          0x000080, 0x800080, 0x008080, 0x808080};

// Half away from zero.
int RoundAway(double v) {
    // -2.5 gives -3, where floor(v + 0.5) alone would give -2. Corner offsets of lines in opposite
    // directions thus mirror each other.
    return static_cast<int>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

int Sign(int v) {
    return (v > 0) - (v < 0);
}

bool SamePoint(POINT a, POINT b) {
    return a.x == b.x && a.y == b.y;
}

}  // namespace

void CQoGdi::MeasureDevice() {
    // Set before the screen is asked for: the constructor measures only while this is not
    // positive, so a process without a screen DC does not try again for each object.
    m_iDivLen = 8;
    OSVERSIONINFOA v{sizeof(OSVERSIONINFOA), 0, 0, 0, 0, {}};
    m_bWinNT = GetVersionExA(&v) && v.dwPlatformId == VER_PLATFORM_WIN32_NT;
    // Does the display draw a line's end pixel? Draw (0,0)-(1,0) and look at (1,0).
    HDC screen = ::GetDC(nullptr);
    if (!screen) return;
    const COLORREF p0 = ::GetPixel(screen, 0, 0), p1 = ::GetPixel(screen, 1, 0);
    ::SetPixelV(screen, 0, 0, 0xFFFFFF);
    ::SetPixelV(screen, 1, 0, 0xFFFFFF);
    HPEN pen = ::CreatePen(PS_SOLID, 1, 0);
    HGDIOBJ old = ::SelectObject(screen, pen);
    ::MoveToEx(screen, 0, 0, nullptr);
    ::LineTo(screen, 1, 0);
    // The pixel was painted white and the pen is black, so black here means that LineTo painted
    // its end point. The two screen pixels borrowed for the test get their old colours back below.
    m_bNoEndDot = ::GetPixel(screen, 1, 0) == 0;
    ::SelectObject(screen, old);
    ::DeleteObject(pen);
    ::SetPixelV(screen, 0, 0, p0);
    ::SetPixelV(screen, 1, 0, p1);
    ::ReleaseDC(nullptr, screen);
}

CQoGdi::CQoGdi() {
    if (m_iDivLen <= 0) MeasureDevice();
    std::memset(m_aColor, 0, sizeof m_aColor);
    std::memset(m_aStyle, 0, sizeof m_aStyle);
    m_aPoint.reserve(1024);
    m_aType.reserve(1024);
    m_pPath = std::make_unique<CQoPolygon>();
    Init();
}

void CQoGdi::Init() {
    for (int i = 0; i < 256; ++i) m_aColor[i] = i < 16 ? kDefaultPalette[i] : 0;
    const _DGSTYLE* defaults = DefaultStyles();
    for (int i = 0; i < 256; ++i) {
        if (i < 7) {
            m_aStyle[i] = defaults[i];
            continue;
        }
        // A continuous pattern that the walk draws until a style is set: not marked solid.
        std::memset(&m_aStyle[i], 0, sizeof(_DGSTYLE));
        m_aStyle[i].nBits = 32;
        m_aStyle[i].dwPattern[0] = 0xFFFFFFFF;
        m_aStyle[i].nPitch = 1;
    }
}

CQoGdi::CQoGdi(const CQoGdi& other) : CObject() {
    m_pPath = std::make_unique<CQoPolygon>();
    CopyFrom(other);
}

CQoGdi& CQoGdi::operator=(const CQoGdi& other) {
    if (this != &other) CopyFrom(other);
    return *this;
}

void CQoGdi::CopyFrom(const CQoGdi& o) {
    // Pens and brushes belong to the object that created them. The target frees its own and takes
    // none from the source; with shared handles both destructors would delete the same objects.
    DeleteStock();
    std::memcpy(m_aColor, o.m_aColor, sizeof m_aColor);
    std::memcpy(m_aStyle, o.m_aStyle, sizeof m_aStyle);
    m_nModalColor = o.m_nModalColor;
    m_nModalStyle = o.m_nModalStyle;
    m_nModalWidth = o.m_nModalWidth;
    m_bWide = o.m_bWide;
    m_ptEndA = o.m_ptEndA;
    m_ptEnd = o.m_ptEnd;
    m_ptEndB = o.m_ptEndB;
    m_ptStartA = o.m_ptStartA;
    m_ptStart = o.m_ptStart;
    m_ptStartB = o.m_ptStartB;
    *m_pPath = *o.m_pPath;
    m_aPoint = o.m_aPoint;
    m_aType = o.m_aType;
    m_nPoint = o.m_nPoint;
    m_nBkColor = o.m_nBkColor;
    // The copy is bound to no DC.
    m_hDC = nullptr;
    m_nBeginCount = 0;
    m_nDevFlags = 0;
    m_nPitchFactor = m_nWidthFactor = 1;
}

CQoGdi::~CQoGdi() {
    DeleteStock();
}

void CQoGdi::DeleteStock() {
    for (StockPen& p : m_aStockPen) {
        if (p.hPen) ::DeleteObject(p.hPen);
        p = StockPen{};
    }
    for (StockBrush& b : m_aStockBrush) {
        if (b.hBrush) ::DeleteObject(b.hBrush);
        b = StockBrush{};
    }
}

// ---- Palette and styles ----

COLORREF CQoGdi::SetColor(int index, COLORREF colour) {
    // An index out of range changes nothing and returns 0, which is also the value of a black
    // entry.
    if (index < 0 || index > 255) return 0;
    const COLORREF old = m_aColor[index];
    m_aColor[index] = colour;
    return old;
}

int CQoGdi::GetColor(int index, COLORREF* out) const {
    if (index < 0 || index > 255 || !out) return 0;
    *out = m_aColor[index];
    return 1;
}

COLORREF CQoGdi::GetColor(int index) const {
    // A negative index means the modal colour's palette entry, read without the reversal that
    // ModalColour applies for bit 0x4000.
    if (index < 0) return m_aColor[m_nModalColor & 0xFF];
    if (index > 255) return 0;
    return m_aColor[index];
}

void CQoGdi::SetBkColor(int index) {
    // An index outside the palette changes nothing, as for the palette's own setters.
    if (index < 0 || index > 255) return;
    m_nBkColor = index;
}

int CQoGdi::GetBkColor(COLORREF* out) const {
    if (!out) return 0;
    *out = GetBkColor();
    return 1;
}

COLORREF CQoGdi::GetBkColor() const {
    if (m_nBkColor < 0 || m_nBkColor > 255) return 0;
    return m_aColor[m_nBkColor];
}

int CQoGdi::SetStyle(int index, const _DGSTYLE* style) {
    if (index < 0 || index > 255 || !style) return 0;
    _DGSTYLE s = *style;
    s.nPitch = std::clamp(s.nPitch, 1, 32);
    if (s.nPenStyle < 0) s.nPenStyle = 0;
    // A bit count outside 1..2048 becomes 2048, so the loop below and the pattern walk stay within
    // that many bits.
    if (s.nBits < 1 || s.nBits > 2048) s.nBits = 2048;
    // A pattern with no bit set in its first four words is replaced by a continuous one of 32
    // bits; a blank style would otherwise draw nothing.
    if (s.dwPattern[0] == 0 && s.dwPattern[1] == 0 && s.dwPattern[2] == 0 && s.dwPattern[3] == 0) {
        std::memset(s.dwPattern, 0, sizeof s.dwPattern);
        s.nBits = 32;
        s.dwPattern[0] = 0xFFFFFFFF;
    }
    // Worked out from the bits in use, whatever the caller put there. It decides the route in
    // Polyline: solid styles are drawn as whole segments, others go through WalkPattern unless GDI
    // pen styles are in use.
    s.bSolid = 1;
    for (int i = 0; i < s.nBits; ++i)
        if (!IsBit(s.dwPattern, i)) {
            s.bSolid = 0;
            break;
        }
    m_aStyle[index] = s;
    return 1;
}

int CQoGdi::SetStyle(int index, unsigned pattern, int pitch, int penStyle) {
    _DGSTYLE s;
    std::memset(&s, 0, sizeof s);
    s.nBits = 32;
    s.dwPattern[0] = pattern;
    s.nPitch = pitch;
    s.nPenStyle = penStyle;
    return SetStyle(index, &s);
}

int CQoGdi::GetStyle(int index, _DGSTYLE* out) const {
    if (index < 0 || index > 255 || !out) return 0;
    *out = m_aStyle[index];
    return 1;
}

const CQoGdi::_DGSTYLE* CQoGdi::GetStyle(int index) const {
    if (index < 0 || index > 255) return nullptr;
    return &m_aStyle[index];
}

const CQoGdi::_DGSTYLE* CQoGdi::GetModalStyle() const {
    // Bit 0x8000 picks a built-in style that SetStyle cannot change: 0x8002 is the one with runs
    // of four, and 0x8009, past the seven, falls back to the continuous style 0. Without the bit
    // the low byte indexes the object's own table.
    if (m_nModalStyle & 0x8000) {
        const int i = m_nModalStyle & 0xFF;
        return &DefaultStyles()[i < 7 ? i : 0];
    }
    return &m_aStyle[m_nModalStyle & 0xFF];
}

// ---- Binding ----

int CQoGdi::Begin(HDC hdc, unsigned flags) {
    // A nested Begin joins the open binding when it names the same DC or none; another DC is
    // refused. Its flags are ignored, and each successful Begin needs its own End.
    if (m_nBeginCount > 0) {
        if (hdc && hdc != m_hDC) return 0;
        ++m_nBeginCount;
        return 1;
    }
    if (!hdc) return 0;
    ClearBuffer();
    m_hDC = hdc;
    // Bits of m_nDevFlags: 4 leaves patterns and widths to GDI pens, 2 says the device paints a
    // line's end pixel, and 1 allows PolyDraw.
    m_nDevFlags = (flags & 1) ? 4 : 0;
    m_nTechnology = ::GetDeviceCaps(hdc, TECHNOLOGY);
    m_nObjType = static_cast<int>(::GetObjectType(hdc));
    if (m_nTechnology == DT_RASDISPLAY &&
        (m_nObjType == OBJ_DC || m_nObjType == OBJ_MEMDC || m_nObjType == OBJ_ENHMETADC)) {
        if (m_bNoEndDot) m_nDevFlags |= 2;
        if (m_bWinNT) m_nDevFlags |= 1;
    } else {
        // Any other device is taken to paint end pixels, without a test.
        m_nDevFlags |= 2;
    }
    m_nPitchFactor = m_nWidthFactor = 1;
    // The factors are read here only, so a change made through the static setters takes effect at
    // the next outermost Begin.
    if (m_nObjType == OBJ_ENHMETADC) {
        // Factors below 1 count as 1: the pattern walk divides by the pitch.
        m_nPitchFactor = std::max(1, m_nEnhPitchFactor);
        m_nWidthFactor = std::max(1, m_nEnhWidthFactor);
    }
    m_nBeginCount = 1;
    return 1;
}

int CQoGdi::End() {
    if (m_nBeginCount > 1) {
        --m_nBeginCount;
        return 1;
    }
    // The order matters: Flush still needs the DC and the stock pens, and GDI does not delete a
    // pen or brush while it is selected into a DC, so the DC's own objects go back before
    // DeleteStock.
    Flush();
    if (m_bSelected) Select(0, 1);
    DeleteStock();
    ClearBuffer();
    m_hDC = nullptr;
    m_nDevFlags = 0;
    m_nBeginCount = 0;
    m_nPitchFactor = m_nWidthFactor = 1;
    return 1;
}

void CQoGdi::ClearBuffer() {
    m_aPoint.clear();
    m_aType.clear();
    m_nPoint = 0;
}

int CQoGdi::SetEnhMetaFilePitchFactor(int factor) {
    const int old = m_nEnhPitchFactor;
    m_nEnhPitchFactor = factor;
    return old;
}

int CQoGdi::SetEnhMetaFileWidthFactor(int factor) {
    const int old = m_nEnhWidthFactor;
    m_nEnhWidthFactor = factor;
    return old;
}

int CQoGdi::SetMinimizePsetDraw(int on) {
    // The setting is shared by every CQoGdi in the process. The old value is returned so that a
    // caller can put it back, as PreviewFigure does.
    const int old = m_bMinimizePsetDraw;
    m_bMinimizePsetDraw = on;
    return old;
}

int CQoGdi::SetSolidEndRound(int on) {
    const int old = m_bSolidEndRound;
    m_bSolidEndRound = on;
    return old;
}

void CQoGdi::SetPolyPattern(int on) {
    // While this is on, the pattern position survives from one Polyline to the next and across
    // Flush, so dashes run on over separate calls. Switching it either way starts the pattern from
    // 0.
    m_bPolyPattern = on;
    m_nPatternPos = 0;
}

bool CQoGdi::ModalSolid() const {
    return GetModalStyle()->bSolid != 0;
}

bool CQoGdi::RoundPen() const {
    return m_bSolidEndRound && m_nObjType != OBJ_METADC && ModalSolid() && m_nModalWidth > 3;
}

COLORREF CQoGdi::ModalColour() const {
    // The low byte is the palette index and 0x4000 asks for the reversed colour; 0x8000 does not
    // alter the colour but makes Select draw in XOR mode.
    const COLORREF c = m_aColor[m_nModalColor & 0xFF];
    return (m_nModalColor & 0x4000) ? ReverseColor(c) : c;
}

int CQoGdi::SetModal(int colour, int style, int width) {
    // Negative arguments keep the current value, while a width of 0 means 1. Widths above 512 are
    // cut to 512.
    if (colour < 0) colour = m_nModalColor;
    if (style < 0) style = m_nModalStyle;
    if (width == 0) width = 1;
    if (width < 0) width = m_nModalWidth;
    if (width > 512) width = 512;
    if (colour == m_nModalColor && style == m_nModalStyle && width == m_nModalWidth) return 1;
    // The buffered points belong to the old colour, style and width and must be drawn before these
    // change; Flush reads the modal values only when it draws.
    Flush();
    m_nModalColor = colour;
    m_nModalStyle = style;
    m_nModalWidth = width;
    // Wide lines are buffered as filled quads instead of being left to a pen. A solid line turns
    // wide at width 4 and a patterned one at width 2; with flag 4 neither does, as the GDI pen
    // carries style and width.
    if (RoundPen())
        m_bWide = 0;  // a geometric round pen draws it
    else
        m_bWide = !(m_nDevFlags & 4) && (ModalSolid() ? m_nModalWidth > 3 : m_nModalWidth > 1);
    return 1;
}

void CQoGdi::GetModal(int* colour, int* style, int* width) const {
    if (colour) *colour = m_nModalColor;
    if (style) *style = m_nModalStyle;
    if (width) *width = m_nModalWidth;
}

void CQoGdi::Select(int on, int thin) {
    if (!m_hDC) return;
    if (!on) {
        if (!m_bSelected) return;
        ::SelectObject(m_hDC, m_hSavePen);
        ::SelectObject(m_hDC, m_hSaveBrush);
        ::SetBkMode(m_hDC, m_nSaveBkMode);
        ::SetROP2(m_hDC, m_nSaveRop2);
        m_bSelected = false;
        return;
    }
    const COLORREF colour = ModalColour();
    DWORD style = PS_SOLID;
    int width = 1;
    if (!thin) {
        if (RoundPen()) {
            style = PS_GEOMETRIC | PS_ENDCAP_ROUND | PS_JOIN_ROUND;
            width = m_nModalWidth;
        } else {
            // A wide line's pen only outlines its quads, so it is one pixel and solid; the brush
            // below fills them.
            style = (m_nDevFlags & 4) ? static_cast<DWORD>(GetModalStyle()->nPenStyle) : PS_SOLID;
            width = ((m_nDevFlags & 4) || !m_bWide) ? m_nModalWidth : 1;
        }
    }
    HPEN pen = CreateStockPen(style, width, colour);
    HBRUSH brush = CreateStockBrush(colour, -1);
    HGDIOBJ oldPen = ::SelectObject(m_hDC, pen);
    HGDIOBJ oldBrush = ::SelectObject(m_hDC, brush);
    const int oldBk = ::SetBkMode(m_hDC, TRANSPARENT);
    const int oldRop = ::SetROP2(m_hDC, (m_nModalColor & 0x8000) ? R2_XORPEN : R2_COPYPEN);
    // Only the first selection saves what the DC held. A second Select(1, ...) without a release
    // between would otherwise save our own stock objects as the ones to restore.
    if (!m_bSelected) {
        m_hSavePen = oldPen;
        m_hSaveBrush = oldBrush;
        m_nSaveBkMode = oldBk;
        m_nSaveRop2 = oldRop;
        m_bSelected = true;
    }
}

HPEN CQoGdi::CreateStockPen(DWORD style, int width, COLORREF colour) {
    int slot = -1;
    for (int i = 0; i < 16; ++i) {
        const StockPen& p = m_aStockPen[i];
        if (p.hPen && p.style == style && p.width == width && p.colour == colour) {
            slot = i;
            break;
        }
    }
    if (slot < 0) {
        for (int i = 0; i < 16 && slot < 0; ++i)
            if (!m_aStockPen[i].hPen) slot = i;
        // With all 16 slots taken, the pen handed out least often gives way, the lowest slot on a
        // tie.
        if (slot < 0) {
            slot = 0;
            for (int i = 1; i < 16; ++i)
                if (m_aStockPen[i].use < m_aStockPen[slot].use) slot = i;
            ::DeleteObject(m_aStockPen[slot].hPen);
            m_aStockPen[slot] = StockPen{};
        }
        StockPen& p = m_aStockPen[slot];
        // The width factor scales a pen that draws the line itself: width 3 at factor 4 makes a
        // pen of 12. The outline of wide quads stays at 1, because AddPolyline has already put the
        // factor into their size.
        const int gdiWidth = (width == 1 && m_bWide) ? 1 : width * m_nWidthFactor;
        if (style & PS_GEOMETRIC) {
            const LOGBRUSH lb{BS_SOLID, colour, 0};
            p.hPen = ::ExtCreatePen(style, static_cast<DWORD>(gdiWidth), &lb, 0, nullptr);
        } else {
            p.hPen = ::CreatePen(static_cast<int>(style), gdiWidth, colour);
        }
        p.style = style;
        p.width = width;
        p.colour = colour;
        p.use = 0;
    }
    // The cache keeps ownership of the handle. Callers must not delete it or hold it for long,
    // since a later call may evict it and End deletes them all.
    StockPen& p = m_aStockPen[slot];
    p.use = static_cast<std::uint16_t>(p.use + 1);
    return p.hPen;
}

HBRUSH CQoGdi::CreateStockBrush(COLORREF colour, int hatch) {
    int slot = -1;
    for (int i = 0; i < 16; ++i) {
        const StockBrush& b = m_aStockBrush[i];
        if (b.hBrush && b.colour == colour && b.hatch == hatch) {
            slot = i;
            break;
        }
    }
    if (slot < 0) {
        for (int i = 0; i < 16 && slot < 0; ++i)
            if (!m_aStockBrush[i].hBrush) slot = i;
        if (slot < 0) {
            slot = 0;
            for (int i = 1; i < 16; ++i)
                if (m_aStockBrush[i].use < m_aStockBrush[slot].use) slot = i;
            ::DeleteObject(m_aStockBrush[slot].hBrush);
            m_aStockBrush[slot] = StockBrush{};
        }
        StockBrush& b = m_aStockBrush[slot];
        // Hatch numbers 0 to 5 are GDI's own hatch styles; any other number, such as the -1 that
        // Select passes, gives a solid brush.
        b.hBrush = (hatch >= 0 && hatch <= 5) ? ::CreateHatchBrush(hatch, colour) : ::CreateSolidBrush(colour);
        b.colour = colour;
        b.hatch = hatch;
    }
    StockBrush& b = m_aStockBrush[slot];
    b.use = static_cast<std::uint16_t>(b.use + 1);
    return b.hBrush;
}

// ---- The polyline engine ----

void CQoGdi::BufferPoint(POINT p, BYTE type) {
    // Points and types grow in step, and m_nPoint always follows their size.
    m_aPoint.push_back(p);
    m_aType.push_back(type);
    m_nPoint = static_cast<int>(m_aPoint.size());
}

void CQoGdi::AddPolyline(POINT p1, POINT p2, double s, double c) {
    if (!m_bWide) {
        // A moveto is written only when the segment does not start at the last buffered point, so
        // connected segments merge into one run.
        if (m_nPoint == 0 || !SamePoint(m_aPoint.back(), p1)) BufferPoint(p1, kMoveTo);
        BufferPoint(p2, kLineTo);
        return;
    }
    const int w = m_nWidthFactor * m_nModalWidth;
    // The two half widths and the centre line add up to w: width 4 gives 2 and 1, width 5 gives 2
    // and 2. For a line running right (s = 0, c = 1) at width 4, the corners lie at y - 2 and y +
    // 1, which covers four pixel rows.
    const int h1 = w >> 1, h2 = w - h1 - 1;
    const int a = RoundAway(h1 * s), b = RoundAway(h1 * c), d = RoundAway(-h2 * s), e = RoundAway(-h2 * c);
    auto cornerA = [&](POINT p) { return POINT{p.x + a, p.y - b}; };
    auto cornerB = [&](POINT p) { return POINT{p.x + d, p.y - e}; };
    // Wide mode buffers exactly four points per quad. Flush steps through them by fours and does
    // not look at the types.
    auto quad = [&](POINT q0, POINT q1, POINT q2, POINT q3) {
        BufferPoint(q0, 4);
        BufferPoint(q1, 0);
        BufferPoint(q2, 0);
        BufferPoint(q3, 0);
    };
    // A segment that starts where the last one ended gets an extra quad between the old end edge
    // and its own start edge, which fills the gap at the bend. The point count makes sure that
    // m_ptEnd comes from the present buffer.
    const bool chained = m_nPoint >= 4 && SamePoint(p1, m_ptEnd);
    if (chained) {
        quad(m_ptEndA, cornerA(p1), cornerB(p1), m_ptEndB);
    } else {
        m_ptStartA = cornerA(p1);
        m_ptStart = p1;
        m_ptStartB = cornerB(p1);
    }
    quad(cornerA(p1), cornerA(p2), cornerB(p2), cornerB(p1));
    m_ptEndA = cornerA(p2);
    m_ptEnd = p2;
    m_ptEndB = cornerB(p2);
    // A chain that returns to its first point gets the same joint there, so a closed outline shows
    // no notch.
    if (chained && m_nPoint > 7 && SamePoint(p2, m_ptStart)) quad(m_ptStartA, cornerA(p2), cornerB(p2), m_ptStartB);
}

namespace {

// The pixel walk keeps to this box of device pixels, far beyond any device: a segment
// reaching past it (a view clips its lines first; a caller that does not may give ends
// anywhere in the coordinate range) is walked only inside, its pattern moved on over the
// steps left out, so that no segment walks or cuts more than a few million pixels.
constexpr long long kWalkReach = 1 << 20;

int SignOf(long long v) {
    return (v > 0) - (v < 0);
}

// The steps j of 0..major whose point start + delta * j / major lies within the reach,
// widened by two steps (the walk's pixels stray a step from the line): false for none.
bool StepsInReach(long long start, long long delta, long long major, double* lo, double* hi) {
    constexpr double kReach = static_cast<double>(kWalkReach);
    // This coordinate stays the same over the whole segment, so either every step lies within
    // reach or none does.
    if (delta == 0) return std::llabs(start) <= kWalkReach && *lo <= *hi;
    const double scale = static_cast<double>(major) / static_cast<double>(delta);
    // The steps at which the coordinate meets either edge of the box. With start 0 and delta and
    // major both 4000000 the scale is 1, and hi drops from 4000000 to 1048578. The caller runs x
    // and then y over the same lo and hi, so the result is their overlap.
    const double a = (-kReach - static_cast<double>(start)) * scale, b = (kReach - static_cast<double>(start)) * scale;
    *lo = std::max(*lo, std::min(a, b) - 2);
    *hi = std::min(*hi, std::max(a, b) + 2);
    return *lo <= *hi;
}

}  // namespace

// Walks the segment pixel by pixel, looks up the pattern bit at each and passes every stretch of
// set bits to AddPolyline. The ends must differ, since the step length is divided by the larger
// extent; Polyline skips equal points for this. Returns true when the last pixel carries ink,
// which the next segment takes as runOpen.
bool CQoGdi::WalkPattern(POINT from, POINT to, int segment, bool runOpen) {
    const long long ddx = static_cast<long long>(to.x) - from.x, ddy = static_cast<long long>(to.y) - from.y;
    const long long dx = std::llabs(ddx), dy = std::llabs(ddy);
    const double theta = std::atan2(static_cast<double>(ddy), static_cast<double>(ddx));
    const double s = std::sin(theta), c = std::cos(theta);
    const long long major = std::max(dx, dy);
    // Pattern length covered per pixel step, so that dashes keep their length at any slope: an
    // extent of 3 by 4 takes 4 steps of 1.25, a diagonal steps by about 1.414.
    const double step = std::hypot(static_cast<double>(dx), static_cast<double>(dy)) / static_cast<double>(major);
    const _DGSTYLE& style = *GetModalStyle();
    // Pixels per pattern bit. A pitch of 2 at factor 1 spreads a 32-bit pattern over a period of
    // 64 pixels.
    const int unit = std::max(1, style.nPitch * m_nPitchFactor);
    const int period = style.nBits * unit;
    auto bitAt = [&](int pos) {
        const int p = ((pos % period) + period) % period;
        return IsBit(style.dwPattern, p / unit) != 0;
    };
    // The position only counts modulo the period: a long run of walks keeps it small.
    if (m_nPatternPos > (1 << 30)) m_nPatternPos -= m_nPatternPos / period * period;
    const int sx = SignOf(ddx), sy = SignOf(ddy);
    const bool xMajor = dx >= dy;
    const bool skipFirstTest = segment >= 2 && !m_bWide;
    const int j0 = (m_nDevFlags & 2) ? 1 : 0;
    POINT p = from;
    // Integer line stepping: the shorter axis moves when err passes the longer extent. From (0, 0)
    // to (4, 2) err starts at 2 and runs 4, 6, 4, 6; at each 6 y moves and err falls back to 2, so
    // the walk ends on (4, 2).
    long long err = major / 2;
    auto advance = [&] {
        if (xMajor) {
            p.x += sx;
            err += dy;
            if (err > dx) {
                p.y += sy;
                err -= dx;
            }
        } else {
            p.y += sy;
            err += dx;
            if (err > dy) {
                p.x += sx;
                err -= dy;
            }
        }
    };
    for (int j = 0; j < j0; ++j) advance();
    // The steps within reach, first to last; a segment whose ends lie within it is walked
    // whole.
    double lo = j0, hi = static_cast<double>(major);
    const bool anyInReach = StepsInReach(from.x, ddx, major, &lo, &hi) && StepsInReach(from.y, ddy, major, &lo, &hi);
    const long long first = anyInReach ? std::max<long long>(j0, static_cast<long long>(std::ceil(lo))) : major;
    const long long last = anyInReach ? std::min(major, static_cast<long long>(std::floor(hi))) : major;
    // Moves the pattern on by `steps` pixels of the walk, as the walk itself would.
    double exact = m_nPatternPos;
    auto moveOn = [&](long long steps) {
        exact += static_cast<double>(steps) * step;
        exact -= std::floor(exact / period) * period;
        m_nPatternPos = static_cast<int>(exact);
    };
    if (!anyInReach || first > last) {
        // Nothing is drawn, but the pattern still covers the whole segment, so the next one starts
        // in the right phase.
        moveOn(major - j0);
        return false;
    }
    const bool jumped = first > j0;
    // The sums need 128 bits because the step count and the extent can each come near 2^32.
    if (jumped) {
        // The walk's state after `first` steps from `from`.
        const __int128 sum = static_cast<__int128>(major / 2) + static_cast<__int128>(first) * (xMajor ? dy : dx);
        const long long minor = xMajor ? dx : dy;
        // The loop subtracts only when err is greater than the extent, hence the sum less one. In
        // the (0, 0)-(4, 2) case, two steps give 2 + 2 * 2 = 6, so one wrap and err 2, just as the
        // loop leaves them. Despite its name, the divisor is the longer extent.
        const long long wraps = sum > 0 ? static_cast<long long>((sum - 1) / minor) : 0;
        err = static_cast<long long>(sum - static_cast<__int128>(wraps) * minor);
        if (xMajor)
            p = {static_cast<LONG>(from.x + sx * first), static_cast<LONG>(from.y + sy * wraps)};
        else
            p = {static_cast<LONG>(from.x + sx * wraps), static_cast<LONG>(from.y + sy * first)};
        moveOn(first - j0);
    }
    bool open = false;
    POINT runStart{}, previous = p;
    // The first pixel of a later thin segment was the previous segment's last: untested,
    // it carries the previous segment's ink on, so the run goes on through the joint.
    if (skipFirstTest && j0 == 0 && runOpen && !jumped) {
        open = true;
        runStart = p;
    }
    for (long long j = first; j <= last; ++j) {
        if (!(skipFirstTest && j == j0 && j0 == 0 && !jumped)) {
            const bool ink = bitAt(m_nPatternPos);
            if (ink && !open) {
                open = true;
                runStart = p;
            } else if (!ink && open) {
                // A device that leaves out the end pixel needs the first blank pixel as end point
                // to ink the one before it. Quads and devices that paint the end stop on the last
                // inked pixel.
                const POINT end = (m_bWide || (m_nDevFlags & 2)) ? previous : p;
                AddPolyline(runStart, end, s, c);
                open = false;
            }
        }
        // Neither pixel nor pattern moves past the last step: with flag 2 clear, the next segment
        // begins on this same pixel.
        if (j == last) break;
        exact += step;
        int next = static_cast<int>(exact);
        // A jump over more than one unit falls back to a set bit it would skip, so that
        // short dots are never stepped over.
        if (next > m_nPatternPos + 1 && !bitAt(next)) {
            // On a diagonal the position may jump from 7 to 9; if only bit 8 is set, the walk
            // stays on 8. The exact position is left alone, so the fallback does not shift the
            // pattern further on.
            for (int q = next - 1; q > m_nPatternPos; --q)
                if (bitAt(q)) {
                    next = q;
                    break;
                }
        }
        m_nPatternPos = next;
        previous = p;
        advance();
    }
    // The run is drawn up to here even if it goes on in the next segment. That segment starts its
    // run at this pixel, and AddPolyline joins the two.
    if (open) AddPolyline(runStart, p, s, c);
    if (last < major) {
        moveOn(major - last);
        return false;
    }
    return open;
}

void CQoGdi::DrawPixel(int x, int y) {
    Pset(x, y, m_nModalColor);
}

int CQoGdi::Polyline(const POINT* points, int n, int colour, int style, int width, int restart) {
    // While an own path is open the points are collected in it and nothing is drawn, so neither a
    // DC nor a second point is needed. Otherwise lines are only buffered; they reach the DC at
    // Flush, which SetModal calls on a change and End on closing.
    if (m_nOwnPath > 0) {
        if (!points || n <= 0) return 0;
        return m_pPath->Add(points, n) > 0;
    }
    if (!m_hDC || !points || n < 2) return 0;
    SetModal(colour, style, width);
    if (restart && !m_bPolyPattern) m_nPatternPos = 0;
    const int before = m_nPoint;
    if (ModalSolid() && !m_bWide) {
        if (m_nPoint == 0 || !SamePoint(m_aPoint.back(), points[0])) BufferPoint(points[0], kMoveTo);
        for (int i = 1; i < n; ++i)
            if (!SamePoint(m_aPoint.back(), points[i])) BufferPoint(points[i], kLineTo);
        const bool copyMode = !(m_nModalColor & 0x8000);
        if (copyMode && m_nModalWidth == 1 && !(m_nDevFlags & 2) && m_nPoint > before) {
            // A moveto at the end means that all the points fell on one pixel. It is taken out
            // again, and drawn as a dot only if the minimise setting asks for it.
            if (m_aType.back() == kMoveTo) {
                const POINT lone = m_aPoint.back();
                m_aPoint.pop_back();
                m_aType.pop_back();
                m_nPoint = static_cast<int>(m_aPoint.size());
                if (m_bMinimizePsetDraw) Pset(lone.x, lone.y, m_nModalColor);
            } else {
                // The display leaves the last pixel out: step one pixel on along the segment.
                POINT& last = m_aPoint.back();
                const POINT q = m_aPoint[m_aPoint.size() - 2];
                const int dx = std::abs(last.x - q.x), dy = std::abs(last.y - q.y);
                // Continues in the direction of the last segment. From (0, 0) to (10, 3) the end
                // becomes (11, 3), as 10 is not below 3 + 5; to (10, 6) it becomes (11, 7), as 10
                // is below 6 + 5.
                const int sx = Sign(last.x - q.x), sy = Sign(last.y - q.y);
                POINT e = last;
                if (dy == 0) {
                    e.x += sx;
                } else if (dx == 0) {
                    e.y += sy;
                } else if (dx == dy) {
                    e.x += sx;
                    e.y += sy;
                } else if (dy < dx) {
                    e.x += sx;
                    if (dx < dy + dx / 2) e.y += sy;
                } else {
                    e.y += sy;
                    if (dy < dx + dy / 2) e.x += sx;
                }
                // The stored end is no longer the caller's point, so a following Polyline from
                // that point opens with a new moveto.
                last = e;
            }
        }
        return 1;
    }
    bool runOpen = false;
    for (int k = 1; k < n; ++k) {
        const POINT a = points[k - 1], b = points[k];
        if (SamePoint(a, b)) continue;
        // GDI pen styles and solid wide lines need no pattern walk: the whole segment goes in at
        // once, the angle serving the corners of its quad.
        if ((m_nDevFlags & 4) || ModalSolid()) {
            const double theta = std::atan2(static_cast<double>(b.y - a.y), static_cast<double>(b.x - a.x));
            AddPolyline(a, b, std::sin(theta), std::cos(theta));
        } else {
            // The segment number tells the walk that a later segment shares its first pixel with
            // the one before, and runOpen whether that pixel was inked.
            runOpen = WalkPattern(a, b, k, runOpen);
        }
    }
    // Nothing reached the buffer, for instance because all the points coincide; the minimise
    // setting then leaves one dot at the first point.
    if (m_bMinimizePsetDraw && restart && m_nPoint == before) Pset(points[0].x, points[0].y, m_nModalColor);
    return 1;
}

int CQoGdi::Flush() {
    if (!m_hDC) return 0;
    // The fewest points that can show anything: one quad, or one line.
    const int need = m_bWide ? 4 : 2;
    if (m_nPoint >= need) {
        Select(1, 0);
        if (!m_bWide) {
            if (m_nModalWidth <= 1 && (m_nDevFlags & 1)) {
                ::PolyDraw(m_hDC, m_aPoint.data(), m_aType.data(), m_nPoint);
            } else {
                // Runs between movetos, at most 8192 points a call; a cut run goes on from
                // its last drawn point.
                constexpr int kMaxRun = 8192;
                int i = 0;
                while (i < m_nPoint) {
                    int end = i + 1;
                    while (end < m_nPoint && m_aType[end] != kMoveTo) ++end;
                    int start = i;
                    while (end - start >= 2) {
                        // A run of 20000 points goes out as 8192, 8192 and 3618: each call repeats
                        // the last point of the one before, so no segment is lost at a cut.
                        const int count = std::min(kMaxRun, end - start);
                        ::Polyline(m_hDC, m_aPoint.data() + start, count);
                        if (start + count >= end) break;
                        start += count - 1;
                    }
                    i = end;
                }
            }
        } else {
            for (int i = 0; i + 3 < m_nPoint; i += 4) ::Polygon(m_hDC, m_aPoint.data() + i, 4);
        }
        Select(0, 1);
        ::GetPixel(m_hDC, 0, 0);  // completes the batch
    } else if (m_bMinimizePsetDraw) {
        // Too few points for a line are drawn as single pixels under the minimise setting and
        // dropped without it.
        const COLORREF colour = ModalColour();
        for (int i = 0; i < m_nPoint; ++i) ::SetPixelV(m_hDC, m_aPoint[i].x, m_aPoint[i].y, colour);
    }
    ClearBuffer();
    if (!m_bPolyPattern) m_nPatternPos = 0;
    return 1;
}

int CQoGdi::CalDivCount(double length) const {
    const double div = m_nPitchFactor * static_cast<double>(m_iDivLen > 0 ? m_iDivLen : 8);
    // One piece for every 8 device units by default, held between 16 and 216: a length of 800
    // gives 100 pieces, 40 gives 16 and 4000 gives 216.
    const double n = std::trunc(length / div);
    return static_cast<int>(std::clamp(n, 16.0, 216.0));
}

int CQoGdi::CalDivCount(double radius, double sweepDegrees) const {
    // The arc length is radius times sweep in radians. Radius 100 over 90 degrees is about 157
    // units, so 19 pieces. Over 10 degrees the lower limit gives 16, which the halving for short
    // sweeps turns into 8.
    int n = CalDivCount(radius * sweepDegrees * M_PI / 180.0);
    if (sweepDegrees < 15.0) n /= 2;
    return n;
}
