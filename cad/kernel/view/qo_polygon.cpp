#include "cad/kernel/view/qo_polygon.h"

#include <algorithm>
#include <cstdlib>

#include "cad/kernel/view/qo_view.h"

VT_IMPLEMENT_DYNCREATE(CQoPolygon, CObject)

namespace {

// The region of contours in device pixels over [0, right) x [0, bottom) only, or null
// where it cannot be made so: a memory DC of that size takes them as its clip path, which
// is scanned over its surface alone, where a region of them is scanned over every row
// they reach (a zigzag of 1,000 edges over the 260,000 rows a clip may span took 5 s).
// Its pixels are those of the whole region there.
HRGN RegionWithin(const std::vector<POINT>& points, const std::vector<INT>& counts, int fillMode, LONG right,
                  LONG bottom) {
    if (right <= 0 || bottom <= 0) return CreateRectRgn(0, 0, 0, 0);
    HBITMAP surface = CreateBitmap(right, bottom, 1, 1, nullptr);
    if (surface == nullptr) return nullptr;
    HDC scratch = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(scratch, surface);
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    SetPolyFillMode(scratch, fillMode == WINDING ? WINDING : ALTERNATE);
    BeginPath(scratch);
    const BOOL drawn = PolyPolygon(scratch, points.data(), counts.data(), static_cast<int>(counts.size()));
    EndPath(scratch);
    if (old == nullptr || !drawn || !SelectClipPath(scratch, RGN_COPY) || GetClipRgn(scratch, out) != 1) {
        DeleteObject(out);
        out = nullptr;
    }
    SelectObject(scratch, old);
    DeleteObject(surface);
    DeleteDC(scratch);
    return out;
}

// The right and bottom ends in device pixels of what a clip combined with the DC's own by
// RGN_AND or RGN_DIFF can hold: its clip box (its surface's without a clip), a logical
// unit wider on each side for the rounding of the box to logical units. False for a
// metafile, which keeps all of a clip, and under a world transform, whose box in logical
// units need not hold the device box.
bool ClipReach(HDC hdc, int regionMode, LONG* right, LONG* bottom) {
    if (regionMode != RGN_AND && regionMode != RGN_DIFF) return false;
    const DWORD kind = GetObjectType(hdc);
    if (kind == static_cast<DWORD>(OBJ_METADC) || kind == static_cast<DWORD>(OBJ_ENHMETADC) ||
        GetGraphicsMode(hdc) == GM_ADVANCED)
        return false;
    RECT box;
    if (GetClipBox(hdc, &box) == ERROR) return false;
    POINT corners[2] = {{box.left - 1, box.top - 1}, {box.right + 1, box.bottom + 1}};
    LPtoDP(hdc, corners, 2);
    *right = std::max(corners[0].x, corners[1].x);
    *bottom = std::max(corners[0].y, corners[1].y);
    return true;
}

}  // namespace

CQoPolygon::CQoPolygon() {
    m_aPoint.reserve(1024);
    m_aCount.reserve(256);
    m_aCount.push_back(0);
    OSVERSIONINFOA v{sizeof(OSVERSIONINFOA), 0, 0, 0, 0, {}};
    m_bWinNT = GetVersionExA(&v) && v.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

CQoPolygon::CQoPolygon(const CQoPolygon& other) : CObject() {
    *this = other;
}

CQoPolygon& CQoPolygon::operator=(const CQoPolygon& other) {
    if (this == &other) return *this;
    // Everything but the saved DC state: the copy is not anyone's clip.
    m_bOverflow = other.m_bOverflow;
    m_nTotal = other.m_nTotal;
    m_aPoint = other.m_aPoint;
    m_nOpen = other.m_nOpen;
    m_aCount = other.m_aCount;
    m_bWinNT = other.m_bWinNT;
    return *this;
}

int CQoPolygon::Add(const POINT* points, int n) {
    if (m_bOverflow) return -1;
    int& count = m_aCount[m_nOpen];
    if (points) {
        const bool hadPoints = count > 0;
        for (int i = 0; i < n; ++i) {
            const POINT p = points[i];
            if (!m_bWinNT && (p.x < -32768 || p.x > 32767 || p.y < -32768 || p.y > 32767)) {
                m_bOverflow = 1;
                return -1;
            }
            if (hadPoints && !m_aPoint.empty() && m_aPoint.back().x == p.x && m_aPoint.back().y == p.y) continue;
            m_aPoint.push_back(p);
            ++count;
            ++m_nTotal;
        }
        return count;
    }
    if (count >= 3) {
        const int index = m_nOpen++;
        m_aCount.push_back(0);
        return index;
    }
    m_aPoint.resize(m_aPoint.size() - count);
    m_nTotal -= count;
    count = 0;
    return -1;
}

int CQoPolygon::Remove() {
    m_bOverflow = 0;
    m_nTotal = 0;
    m_aPoint.clear();
    m_nOpen = 0;
    m_aCount.assign(1, 0);
    return 1;
}

int CQoPolygon::IsValid() const {
    return !m_bOverflow && m_nTotal > 0 && m_nOpen > 0;
}

bool CQoPolygon::Closed(int contour, std::vector<POINT>* points, std::vector<INT>* counts) const {
    if (contour >= m_nOpen) return false;
    std::size_t start = 0;
    for (int k = 0; k < m_nOpen; ++k) {
        const int n = m_aCount[k];
        if (contour < 0 || contour == k) {
            points->insert(points->end(), m_aPoint.begin() + start, m_aPoint.begin() + start + n);
            counts->push_back(n);
        }
        start += n;
    }
    return !counts->empty();
}

HRGN CQoPolygon::CreateRgn(int fillMode) const {
    if (!IsValid()) return nullptr;
    std::vector<POINT> pts;
    std::vector<INT> counts;
    Closed(-1, &pts, &counts);
    return CreatePolyPolygonRgn(pts.data(), counts.data(), static_cast<int>(counts.size()), fillMode);
}

int CQoPolygon::SelectClip(HDC hdc, int on, int fillMode, int regionMode) {
    if (!hdc) return 0;
    if (!on) {
        // Switching off needs no points: a clip left on would outlive the polygon's use.
        if (m_nSavedDC) {
            RestoreDC(hdc, m_nSavedDC);
            m_nSavedDC = 0;
        }
        return 1;
    }
    if (!IsValid()) return 0;
    SelectClip(hdc, 0, fillMode, regionMode);
    for (const POINT& p : m_aPoint)
        if (std::abs(p.x) > 130000 || std::abs(p.y) > 130000) return 0;
    // The region is built from device units of a copy: converting the contours in place and
    // back would round them under a scaling map.
    std::vector<POINT> pts;
    std::vector<INT> counts;
    Closed(-1, &pts, &counts);
    LPtoDP(hdc, pts.data(), static_cast<int>(pts.size()));
    // Combined with the DC's own clip, only the part over its clip box can matter.
    LONG right = 0, bottom = 0;
    HRGN rgn = ClipReach(hdc, regionMode, &right, &bottom) ? RegionWithin(pts, counts, fillMode, right, bottom) : nullptr;
    if (!rgn) rgn = CreatePolyPolygonRgn(pts.data(), counts.data(), static_cast<int>(counts.size()), fillMode);
    if (!rgn) return 0;
    m_nSavedDC = SaveDC(hdc);
    const int result = ExtSelectClipRgn(hdc, rgn, regionMode);
    DeleteObject(rgn);
    if (result == ERROR) {
        RestoreDC(hdc, m_nSavedDC);
        m_nSavedDC = 0;
        return 0;
    }
    return 1;
}

int CQoPolygon::DrawFrame(HDC hdc, int contour) const {
    if (!hdc || !IsValid()) return 0;
    std::vector<POINT> pts;
    std::vector<INT> counts;
    if (!Closed(contour, &pts, &counts)) return 1;
    if (contour >= 0) {
        ::Polyline(hdc, pts.data(), counts[0]);
        return 1;
    }
    std::vector<DWORD> n(counts.begin(), counts.end());
    ::PolyPolyline(hdc, pts.data(), n.data(), static_cast<DWORD>(n.size()));
    return 1;
}

int CQoPolygon::DrawFill(HDC hdc, int contour, int fillMode, int transparency) const {
    if (!hdc || !IsValid()) return 0;
    std::vector<POINT> pts;
    std::vector<INT> counts;
    if (!Closed(contour, &pts, &counts)) return 1;
    const int oldMode = SetPolyFillMode(hdc, fillMode);
    int t = std::clamp(transparency, 0, 255);
    const int technology = GetDeviceCaps(hdc, TECHNOLOGY);
    const DWORD kind = GetObjectType(hdc);
    LOGBRUSH brush{};
    GetObjectA(GetCurrentObject(hdc, OBJ_BRUSH), sizeof brush, &brush);
    // Where blending cannot work the fill is opaque.
    if (technology == DT_PLOTTER || technology == DT_RASPRINTER || technology == DT_METAFILE ||
        kind == static_cast<DWORD>(OBJ_METADC) || GetROP2(hdc) == R2_XORPEN || brush.lbStyle != BS_SOLID)
        t = 0;
    if (t == 0) {
        if (contour < 0)
            ::PolyPolygon(hdc, pts.data(), counts.data(), static_cast<int>(counts.size()));
        else
            ::Polygon(hdc, pts.data(), counts[0]);
        SetPolyFillMode(hdc, oldMode);
        return 1;
    }
    const bool enhanced = kind == static_cast<DWORD>(OBJ_ENHMETADC);
    std::vector<POINT> dev = pts;
    LPtoDP(hdc, dev.data(), static_cast<int>(dev.size()));
    RECT box{dev[0].x, dev[0].y, dev[0].x, dev[0].y};
    for (const POINT& p : dev) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    if (enhanced) {
        // A metafile has no edge of its own: the device area of the view that draws on it,
        // else the reference device's size.
        RECT area{0, 0, GetDeviceCaps(hdc, HORZRES) - 1, GetDeviceCaps(hdc, VERTRES) - 1};
        if (const CQoView* view = CQoView::GetView(hdc)) view->GetArea(&area, nullptr, nullptr, 0);
        box.left = std::max<LONG>(box.left, std::max<LONG>(area.left, 0));
        box.top = std::max<LONG>(box.top, std::max<LONG>(area.top, 0));
        box.right = std::min<LONG>(box.right, area.right + 1);
        box.bottom = std::min<LONG>(box.bottom, area.bottom + 1);
    }
    HRGN rgn = nullptr;
    if (!enhanced) {
        // The visible area: the clip box in device units. Only the polygon's part there is
        // made.
        RECT clip;
        GetClipBox(hdc, &clip);
        POINT corners[2] = {{clip.left, clip.top}, {clip.right, clip.bottom}};
        LPtoDP(hdc, corners, 2);
        HRGN visible = CreateRectRgn(std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                                     std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y));
        rgn = RegionWithin(dev, counts, fillMode, std::max(corners[0].x, corners[1].x),
                           std::max(corners[0].y, corners[1].y));
        if (!rgn) rgn = CreatePolyPolygonRgn(dev.data(), counts.data(), static_cast<int>(counts.size()), fillMode);
        CombineRgn(rgn, rgn, visible, RGN_AND);
        DeleteObject(visible);
    } else {
        rgn = CreatePolyPolygonRgn(dev.data(), counts.data(), static_cast<int>(counts.size()), fillMode);
    }
    RECT any;
    if (GetRgnBox(rgn, &any) == NULLREGION || box.right <= box.left || box.bottom <= box.top) {
        DeleteObject(rgn);
        SetPolyFillMode(hdc, oldMode);
        return 1;
    }
    const int saved = SaveDC(hdc);
    ExtSelectClipRgn(hdc, rgn, RGN_AND);
    const int limit = enhanced ? 32 : 512;
    const int tw = std::min<int>(limit, box.right - box.left), th = std::min<int>(limit, box.bottom - box.top);
    HDC screen = GetDC(nullptr);
    HDC tileDc = CreateCompatibleDC(screen);
    HBITMAP tile = CreateCompatibleBitmap(screen, tw, th);
    HGDIOBJ oldBitmap = SelectObject(tileDc, tile);
    HGDIOBJ oldBrush = SelectObject(tileDc, GetCurrentObject(hdc, OBJ_BRUSH));
    PatBlt(tileDc, 0, 0, tw, th, BLACKNESS);
    PatBlt(tileDc, 0, 0, tw, th, PATCOPY);
    // The blend rectangle and the clip region agree in device units: the mapping is made
    // the identity for the blend and restored with the DC.
    if (GetGraphicsMode(hdc) == GM_ADVANCED) ModifyWorldTransform(hdc, nullptr, MWT_IDENTITY);
    SetMapMode(hdc, MM_TEXT);
    SetWindowOrgEx(hdc, 0, 0, nullptr);
    SetViewportOrgEx(hdc, 0, 0, nullptr);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(255 - t), 0};
    AlphaBlend(hdc, box.left, box.top, box.right - box.left, box.bottom - box.top, tileDc, 0, 0, tw, th, blend);
    SelectObject(tileDc, oldBrush);
    SelectObject(tileDc, oldBitmap);
    DeleteObject(tile);
    DeleteDC(tileDc);
    DeleteObject(rgn);
    ReleaseDC(nullptr, screen);
    RestoreDC(hdc, saved);
    SetPolyFillMode(hdc, oldMode);
    return 1;
}
