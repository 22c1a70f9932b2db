/*
 * Turns a one-bit bitmap into polylines, either along the middle of its strokes or around its
 * shapes. MakePolyPoints picks the way by its flags: centerline tracing finds the junctions and
 * then follows pixels, erasing them as it goes, while outline tracing scans row by row and links
 * edge pieces into open polylines. Both hand finished polylines to _FlushPoly, which simplifies
 * them and appends them to one flat list, m_OutPoints. A bitmap must be attached first, and the
 * progress function, shared by all objects, can stop either way.
 */
#include "cad/kernel/image/raster_vector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

QoImageProgressFunc CQoRasVec::m_pShowProgress = nullptr;
long CQoRasVec::m_lParamProgress = 0;

// Steps 0 to 3 are straight and 4 to 7 diagonal; y counts stored rows, so step 0 goes to the next
// row.
const POINT CQoRasVec::m_PntDirs[8] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}, {1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
// The row is the step just made, the entries the steps to try next, in order. The last entry of
// rows 0 to 7 is the way back, as 2 in row 0, so trying only seven leaves it out. Row 8 serves a
// start without a direction.
const int CQoRasVec::m_SearchDirs[9][8] = {
    {0, 4, 7, 1, 3, 5, 6, 2}, {1, 5, 4, 2, 0, 6, 7, 3}, {2, 6, 5, 3, 1, 7, 4, 0},
    {3, 7, 6, 0, 2, 4, 5, 1}, {1, 0, 4, 5, 7, 2, 3, 6}, {2, 1, 5, 6, 4, 3, 0, 7},
    {3, 2, 6, 7, 5, 0, 1, 4}, {0, 3, 7, 4, 6, 1, 2, 5}, {0, 1, 2, 3, 4, 5, 6, 7},
};

namespace {

bool Same(POINT a, POINT b) {
    return a.x == b.x && a.y == b.y;
}

constexpr double kPi = 3.14159265358979;

// Direction of a vector in [0, 2 pi).
double Direction(double dx, double dy, double unchanged) {
    double length = std::hypot(dx, dy);
    if (length == 0) return unchanged;
    // Rounding could push the quotient just past 1, where acos gives no number. acos covers only
    // half a turn, so a negative dy is mirrored: (0, -1) gives 2 pi - pi / 2.
    double a = std::acos(std::clamp(dx / length, -1.0, 1.0));
    return dy < 0 ? 2 * kPi - a : a;
}

}  // namespace

CQoRasVec::CQoRasVec(HBITMAP bitmap) {
    if (bitmap) Attach(bitmap, 0);
}

// Only a copy made by Attach is deleted. The progress function is static, so this also clears it
// for other objects.
CQoRasVec::~CQoRasVec() {
    if (m_bOwner) cad::image::DeleteBitmap(m_hBitmap);
    SetProgressFunc(nullptr, 0);
}

void CQoRasVec::SetProgressFunc(QoImageProgressFunc func, long userValue) {
    m_pShowProgress = func;
    m_lParamProgress = userValue;
}

// The progress function asks to stop by returning 9999; without one the work runs through.
bool CQoRasVec::Cancelled(int percent) {
    return m_pShowProgress && m_pShowProgress(percent, m_lParamProgress) == 9999;
}

// Without a copy the object works on the caller's pixels, which centerline tracing erases, and the
// caller must keep the bitmap alive. Returns -1 when the bits can't be reached, -2 when the bitmap
// isn't one plane of one bit, and -3 when copying fails. Members change only after all tests, so a
// failure leaves the earlier bitmap attached.
int CQoRasVec::Attach(HBITMAP bitmap, int copy) {
    HBITMAP use = bitmap;
    bool made = false;
    if (copy) {
        BITMAP bm{};
        if (!cad::image::IsBitmap(bitmap) || GetObjectA(bitmap, sizeof bm, &bm) == 0) return -1;
        if (bm.bmPlanes != 1 || bm.bmBitsPixel != 1) return -2;
        use = CQoDIB::CopyImage(bitmap);
        if (!use) return -3;
        made = true;
    }
    cad::image::DibSectionView view;
    if (!cad::image::GetDibSection(use, &view)) {
        if (made) cad::image::DeleteBitmap(use);
        return -1;
    }
    if (view.header.biPlanes != 1 || view.header.biBitCount != 1) {
        if (made) cad::image::DeleteBitmap(use);
        return -2;
    }
    if (m_bOwner && m_hBitmap != use) cad::image::DeleteBitmap(m_hBitmap);
    m_hBitmap = use;
    m_Header = view.header;
    m_pBits = view.bits;
    // Rows are padded to 4 bytes: 32 pixels take 4 bytes, 33 take 8.
    m_nLineBytes = (view.header.biWidth + 31) / 32 * 4;
    m_bOwner = made ? 1 : 0;
    return 0;
}

// A 0 bit is foreground, and whatever lies outside the image is background, so callers may probe
// past the borders. The highest bit is the leftmost pixel: x = 10 is in byte 1, shifted right by
// 5.
bool CQoRasVec::Foreground(int x, int row) const {
    if (x < 0 || row < 0 || x >= m_Header.biWidth || row >= std::abs(m_Header.biHeight)) return false;
    return ((m_pBits[static_cast<std::size_t>(m_nLineBytes) * row + (x >> 3)] >> (7 - (x & 7))) & 1) == 0;
}

// Sets the bit to 1, which is background. There is no range test here, so the pixel must lie in
// the image.
void CQoRasVec::Erase(int x, int row) {
    m_pBits[static_cast<std::size_t>(m_nLineBytes) * row + (x >> 3)] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
}

// Flag 1 selects outlines and the other flags are then ignored. For centerlines 0x10 thins first
// and 0x20 puts the pixels back afterwards. Returns the number of points, -1 without a usable
// bitmap; a cancelled run returns the count reached so far.
int CQoRasVec::MakePolyPoints(unsigned long flags) {
    m_OutPoints.clear();
    m_nFlags = flags;
    if (!m_hBitmap || !m_pBits || m_Header.biWidth <= 0 || m_Header.biHeight == 0 || m_Header.biPlanes != 1)
        return -1;
    if (flags & 1) {
        _DblTraceAll();
        return static_cast<int>(m_OutPoints.size());
    }
    std::size_t size = static_cast<std::size_t>(m_nLineBytes) * std::abs(m_Header.biHeight);
    std::vector<std::uint8_t> kept;
    // Taken before thinning, so that the pixels come back as they were attached.
    if (flags & 0x20) kept.assign(m_pBits, m_pBits + size);
    if (flags & 0x10) {
        CQoDIB thin;
        if (thin.AttachBitmap(m_hBitmap, 0) == 1) thin.DoThinning(0);
    }
    _CentGetNodePoint();
    _CentTraceAll();
    if (flags & 0x20) std::memcpy(m_pBits, kept.data(), size);
    return static_cast<int>(m_OutPoints.size());
}

// ---- Centerlines ----

void CQoRasVec::_CentGetNodePoint() {
    m_NodePoints.clear();
    static const int kRing[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
    int rows = std::abs(m_Header.biHeight);
    // For this test the last stored row counts as outside.
    auto fg = [&](int x, int r) { return r < rows - 1 && Foreground(x, r); };
    for (int r = 0; r < rows; ++r)
        for (int x = 0; x < m_Header.biWidth; ++x) {
            if (!Foreground(x, r)) continue;
            int n = 0, changes = 0;
            for (int k = 0; k < 8; ++k) {
                bool here = fg(x + kRing[k][0], r + kRing[k][1]);
                bool next = fg(x + kRing[(k + 1) % 8][0], r + kRing[(k + 1) % 8][1]);
                n += here;
                changes += !here && next;
            }
            // A node is where at least three separate branches meet: changes counts the runs of
            // foreground around the pixel. With neighbours left, right and below, n and changes
            // are both 3; a pixel inside a plain line has n = 2 and is no node.
            if (n >= 3 && n <= 5 && changes > 2) m_NodePoints.push_back(POINT{x, r});
        }
}

// Routes from the nodes come first, so that branches start at their junction; the scan then picks
// up what is left, such as closed rings. Progress runs from 10 to 50 for the nodes and from 50 to
// 100 for the rows.
bool CQoRasVec::_CentTraceAll() {
    int count = static_cast<int>(m_NodePoints.size());
    std::vector<POINT> nodes = m_NodePoints;
    for (int i = 0; i < count; ++i) {
        if (Cancelled(10 + 40 * i / count)) return false;
        POINT node = nodes[i];
        for (int d = 0; d < 8; ++d) {
            POINT next{node.x + m_PntDirs[d].x, node.y + m_PntDirs[d].y};
            if (Foreground(next.x, next.y)) _CentTraceRoute(node, next, d);
        }
    }
    int rows = std::abs(m_Header.biHeight);
    for (int r = 0; r < rows; ++r) {
        if (Cancelled(100 * r / rows / 2 + 50)) return false;
        for (int x = 0; x < m_Header.biWidth;) {
            if (!Foreground(x, r)) {
                ++x;
                continue;
            }
            _CentTraceRoute(POINT{x, r}, POINT{x, r}, -1);
            x = 0;  // the row is scanned again until nothing is left in it
        }
    }
    return true;
}

// Follows foreground pixels from next until no step is left. A route from a node starts with the
// node's point; one from the scan passes the same pixel twice and direction -1.
void CQoRasVec::_CentTraceRoute(POINT start, POINT next, int direction) {
    Poly route;
    if (!Same(start, next)) route.push_back(start);
    POINT current = next;
    int order = direction < 0 ? 8 : direction;
    for (;;) {
        // The first pixel of a scanned route stays for now, so a ring can return to it and close,
        // or a later route can leave it the other way.
        if (!route.empty()) Erase(current.x, current.y);
        _CentAddPolyPoint(route, current);
        int tries = order == 8 ? 8 : 7;
        int step = -1;
        for (int k = 0; k < tries; ++k) {
            int d = m_SearchDirs[order][k];
            if (Foreground(current.x + m_PntDirs[d].x, current.y + m_PntDirs[d].y)) {
                step = d;
                break;
            }
        }
        if (step < 0) break;
        current = POINT{current.x + m_PntDirs[step].x, current.y + m_PntDirs[step].y};
        order = step;
    }
    // A lone pixel was not erased in the loop; left in place, it would make the row scan in
    // _CentTraceAll find it forever.
    if (route.size() == 1) Erase(route[0].x, route[0].y);
    // The route ends on a node beside its last pixel, when there is one.
    int tries = order == 8 ? 8 : 7;
    // The way back is left out here too, or a route of one step would end on the node it came
    // from.
    for (int k = 0; k < tries; ++k) {
        int d = m_SearchDirs[order][k];
        POINT p{current.x + m_PntDirs[d].x, current.y + m_PntDirs[d].y};
        if (std::any_of(m_NodePoints.begin(), m_NodePoints.end(), [&](POINT n) { return Same(n, p); })) {
            _CentAddPolyPoint(route, p);
            break;
        }
    }
    std::vector<POINT> points(route.begin(), route.end());
    _FlushPoly(static_cast<int>(points.size()), points.data());
}

void CQoRasVec::_CentAddPolyPoint(Poly& poly, POINT p) {
    _DblAddPointToPoly(poly, p, 1);
}

void CQoRasVec::_DblAddPointToPoly(Poly& poly, POINT p, int mode) {
    // A point in line with the two before it (same x or same y) takes the last one's place.
    if (poly.size() >= 2) {
        // Mode 1 works at the back, 0 at the front. At the back, (0,0), (3,0) and then (4,0)
        // become (0,0), (4,0); diagonal runs are not merged here.
        POINT a = mode ? poly[poly.size() - 2] : poly[1];
        POINT b = mode ? poly.back() : poly.front();
        if ((a.x == b.x && b.x == p.x) || (a.y == b.y && b.y == p.y)) {
            (mode ? poly.back() : poly.front()) = p;
            return;
        }
    }
    if (mode)
        poly.push_back(p);
    else
        poly.push_front(p);
}

// ---- Outlines ----

void CQoRasVec::Register(Poly* poly) {
    // m_Gates lists the open polylines by the x of their two ends, once if both share a column. A
    // polyline must therefore be unregistered before an end moves and registered again afterwards.
    int a = poly->front().x, b = poly->back().x;
    m_Gates[a].push_front(poly);
    if (b != a) m_Gates[b].push_front(poly);
}

void CQoRasVec::Unregister(Poly* poly) {
    for (int x : {poly->front().x, poly->back().x}) m_Gates[x].remove(poly);
}

bool CQoRasVec::_DblTraceAll() {
    int width = m_Header.biWidth, rows = std::abs(m_Header.biHeight);
    m_OutPoints.clear();
    m_ColumnToggles.assign(width + 2, 0);
    m_OpenPolys.clear();
    // Corners reach x = width + 2 (the corner right of the last column is width + 1).
    m_Gates.assign(width + 3, {});
    bool cancelled = false;
    for (int r = 0; r < rows && !cancelled; ++r) {
        if (Cancelled(100 * r / rows)) {
            cancelled = true;
            break;
        }
        int inside = 0;
        bool previousDiagonal = false;
        // The pixels a and b lie left and right of the edge, c and d below them. Going past the
        // last column gives a run that touches the right border its right side, at j = width.
        for (int j = 0; j <= width + 1; ++j) {
            bool a = Foreground(j - 1, r);
            bool b = j > width ? a : Foreground(j, r);
            bool c = Foreground(j - 1, r + 1);
            bool d = Foreground(j, r + 1);
            bool diagonal = c != a && b != a && b != d;
            if (b != a) {
                // The left side of a run goes down and its right side up: a run starting at j = 3
                // in row 5 gives (4,5) to (4,6).
                _DblAddLine(POINT{j + 1, r + inside}, POINT{j + 1, r + 1 - inside});
                inside ^= 1;
            }
            if (c != a) {
                // The toggle tells odd changes down a column from even ones. From a background
                // first row, the top of a shape is drawn leftwards and its bottom rightwards,
                // matching the directions of the sides.
                m_ColumnToggles[j] ^= 1;
                if (m_ColumnToggles[j] == 0) {
                    // Where pixels meet only at a corner, the next column's line is added first
                    // and skipped in the next round through previousDiagonal. The order matters
                    // because _DblGetLink takes the first end that fits.
                    if (diagonal) _DblAddLine(POINT{j + 2, r + 1}, POINT{j + 1, r + 1});
                    _DblAddLine(POINT{j, r + 1}, POINT{j + 1, r + 1});
                } else if (!previousDiagonal) {
                    _DblAddLine(POINT{j + 1, r + 1}, POINT{j, r + 1});
                }
            }
            previousDiagonal = diagonal;
        }
        if ((r + 1) % 32 == 0) _DblReSyncPolylineList(r);
    }
    if (!cancelled) {
        // The limit lies beyond any row, so every closed polyline goes out first; the open ones
        // follow.
        _DblReSyncPolylineList(1 << 30);
        _DblFlushAllPolylines();
    }
    m_OpenPolys.clear();
    m_Gates.clear();
    m_ColumnToggles.clear();
    return !cancelled;
}

// Lines have a direction: p2 goes after a polyline ending in p1 (mode 1), or p1 before one
// starting with p2 (mode 0). Only the gates of the two x values need searching, and for a vertical
// line that is a single one.
bool CQoRasVec::_DblGetLink(POINT p1, POINT p2, _tInsPoly* link) {
    for (int x : {p1.x, p2.x}) {
        for (Poly* poly : m_Gates[x]) {
            if (Same(poly->back(), p1)) {
                if (Same(poly->front(), p2) && p1.x >= p2.x && p1.y >= p2.y)
                    *link = _tInsPoly{poly, 0, poly->front(), p1};
                else
                    *link = _tInsPoly{poly, 1, poly->back(), p2};
                return true;
            }
            if (Same(poly->front(), p2)) {
                *link = _tInsPoly{poly, 0, poly->front(), p1};
                return true;
            }
        }
        if (p1.x == p2.x) break;
    }
    return false;
}

// Extends a polyline by the line or starts a new one. After extending, the moved end may touch
// another polyline, which is then joined on.
void CQoRasVec::_DblAddLine(POINT p1, POINT p2) {
    _tInsPoly link{};
    if (_DblGetLink(p1, p2, &link)) {
        Unregister(link.poly);
        _DblAddPointToPoly(*link.poly, link.newPoint, link.mode);
        Register(link.poly);
        _DblTryToJoinPoly(link);
        return;
    }
    m_OpenPolys.push_front(Poly{p1, p2});
    Register(&m_OpenPolys.front());
}

void CQoRasVec::_DblTryToJoinPoly(const _tInsPoly& link) {
    Poly* poly = link.poly;
    POINT p = link.newPoint;
    for (Poly* other : m_Gates[p.x]) {
        if (other == poly) continue;
        bool joins = link.mode ? Same(other->front(), p) : Same(other->back(), p);
        if (!joins) continue;
        Unregister(poly);
        Unregister(other);
        if (link.mode) {
            // Starts at 1 because the other's first point is the shared corner; the loop for the
            // front likewise leaves out the other's last point.
            for (std::size_t i = 1; i < other->size(); ++i) _DblAddPointToPoly(*poly, (*other)[i], 1);
        } else {
            for (std::size_t i = other->size() - 1; i-- > 0;) _DblAddPointToPoly(*poly, (*other)[i], 0);
        }
        Register(poly);
        m_OpenPolys.remove_if([&](const Poly& q) { return &q == other; });
        // Unregistering changed the very list this loop walks over, so it can't go on after a
        // join.
        return;
    }
}

void CQoRasVec::_DblReSyncPolylineList(int row) {
    for (auto it = m_OpenPolys.begin(); it != m_OpenPolys.end();) {
        Poly& poly = *it;
        bool closed = poly.size() >= 2 && Same(poly.front(), poly.back());
        if (closed && poly.back().y < row) {
            // Must come before the erase, or m_Gates would keep a pointer to a deleted polyline.
            Unregister(&poly);
            std::vector<POINT> points(poly.begin(), poly.end());
            _FlushPoly(static_cast<int>(points.size()), points.data());
            it = m_OpenPolys.erase(it);
        } else {
            ++it;
        }
    }
}

void CQoRasVec::_DblFlushAllPolylines() {
    for (Poly& poly : m_OpenPolys) {
        std::vector<POINT> points(poly.begin(), poly.end());
        _FlushPoly(static_cast<int>(points.size()), points.data());
    }
    m_OpenPolys.clear();
}

// ---- Simplification and output ----

int CQoRasVec::_FlushPoly(int count, const POINT* points) {
    // Returns 1 when the polyline was put out and 0 when it was dropped as too short. Fewer than 8
    // points skip the corridor step.
    if (count < 2) return 0;
    std::vector<POINT> kept;
    if (count >= 8) {
        // Corridor simplification: a point is kept where the points since the anchor leave
        // a corridor of the tolerance's width or the direction turns too far.
        kept.push_back(points[0]);
        int k = 0;
        double theta = Direction(points[1].x - points[0].x, points[1].y - points[0].y, 0);
        for (int i = 1; i < count; ++i) {
            double previous = theta;
            // A point on the anchor has no direction, and its length of 0 would be a divisor
            // below.
            if (Same(points[i], points[k])) continue;
            theta = Direction(points[i].x - points[k].x, points[i].y - points[k].y, theta);
            // Brings the turn into half a circle either way: from 350 to 10 degrees is -340, which
            // becomes 20.
            double delta = theta - previous;
            while (delta > kPi) delta -= 2 * kPi;
            while (delta < -kPi) delta += 2 * kPi;
            double w = 0;
            double lx = points[i].x - points[k].x, ly = points[i].y - points[k].y;
            double length = std::hypot(lx, ly);
            for (int m = k + 1; m < i; ++m) {
                // Distance of a passed point from the line between anchor and current point: with
                // the anchor (0,0) and the current point (4,0), the point (2,1) gives 4 / 4 = 1.
                double d = std::fabs((points[m].x - points[k].x) * ly - (points[m].y - points[k].y) * lx) / length;
                w = std::max(w, d);
            }
            if (w >= m_dPntTollerance || std::fabs(delta) >= m_dAngleLimit) {
                // The point before the current one is the last that still fitted, so it becomes
                // the new anchor, and the direction is measured again from there.
                kept.push_back(points[i - 1]);
                k = i - 1;
                theta = Direction(points[i].x - points[k].x, points[i].y - points[k].y, theta);
            }
        }
        kept.push_back(points[count - 1]);
    } else {
        kept.assign(points, points + count);
    }
    if (kept.size() > 2) {
        // Points on a straight run are merged.
        std::vector<POINT> merged{kept[0]};
        for (std::size_t i = 1; i + 1 < kept.size(); ++i) {
            POINT a = merged.back(), b = kept[i], c = kept[i + 1];
            double in = std::atan2(b.y - a.y, b.x - a.x) * 180 / kPi;
            double out = std::atan2(c.y - b.y, c.x - b.x) * 180 / kPi;
            if (std::fabs(in - out) <= 1e-6) continue;
            merged.push_back(b);
        }
        merged.push_back(kept.back());
        kept = std::move(merged);
    }
    if (kept.size() < 2) return 0;
    double length = 0;
    for (std::size_t i = 1; i < kept.size(); ++i)
        length += std::hypot(kept[i].x - kept[i - 1].x, kept[i].y - kept[i - 1].y);
    // The length is taken after simplification; a minimum of 0 or less lets all polylines through.
    if (m_dMinPolyLength > 0 && length < m_dMinPolyLength) return 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        POINT p = kept[i];
        // All polylines share one list, so the top bit of x marks where each begins: x = 5 is
        // stored as 0x80000005. Readers must clear the bit to get the coordinate.
        if (i == 0) p.x = static_cast<LONG>(static_cast<std::uint32_t>(p.x) | 0x80000000u);
        m_OutPoints.push_back(p);
    }
    return 1;
}
