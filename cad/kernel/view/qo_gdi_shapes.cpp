// Pixels, point marks, arcs, ellipses, fills and the layer's paths.
#include <algorithm>
#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/view/qo_gdi.h"

namespace {

constexpr double kRad = M_PI / 180.0;

// The GDI box of a circle of radius r about (x, y): right and bottom exclusive.
RECT CircleBox(int x, int y, int r) {
    // Keeps the centre pixel in the middle: r = 3 about x = 10 gives 7 to 14, and with 14 left out
    // the circle covers the seven pixels 7 to 13.
    return {x - r, y - r, x + r + 1, y + r + 1};
}

}  // namespace

// While an own path is being recorded this draws nothing and returns 0, so a lone pixel does not
// enter the path. Line, Arc and Ellipse ignore that 0 and still return 1 for their tiny shapes.
int CQoGdi::Pset(int x, int y, int colour) {
    if (!m_hDC || m_nOwnPath > 0) return 0;
    SetModal(colour, -1, -1);
    const int old = ::SetROP2(m_hDC, (m_nModalColor & 0x8000) ? R2_XORPEN : R2_COPYPEN);
    ::SetPixelV(m_hDC, x, y, ModalColour());
    ::SetROP2(m_hDC, old);
    return 1;
}

// Coincident ends give no direction to stroke, so they bypass Polyline: one pixel if the minimize
// switch is on, otherwise nothing. Both count as success.
int CQoGdi::Line(int x1, int y1, int x2, int y2, int colour, int style, int width) {
    if (x1 == x2 && y1 == y2) {
        if (m_bMinimizePsetDraw) Pset(x1, y1, colour);
        return 1;
    }
    const POINT pts[2] = {{x1, y1}, {x2, y2}};
    return Polyline(pts, 2, colour, style, width, 1);
}

// The first corner is repeated as the fifth point, which closes the polyline, so that a wide
// outline also gets its closing joint.
int CQoGdi::Rect(int x1, int y1, int x2, int y2, int colour, int style, int width) {
    const POINT pts[5] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
    return Polyline(pts, 5, colour, style, width, 1);
}

// Angles are in degrees. The curve becomes n chords through n + 1 points and goes on through
// Polyline, so buffering and path recording work as they do for straight lines.
int CQoGdi::Arc(int cx, int cy, int r, double a0, double a1, int colour, int style, int width) {
    qoCalArcAngle360(&a0, &a1);
    if (r < 2) {
        if (m_bMinimizePsetDraw)
            Pset(static_cast<int>(cx + r * std::cos(a0 * kRad) + 0.5), static_cast<int>(cy - (r * std::sin(a0 * kRad) + 0.5)),
                 colour);
        return 1;
    }
    // The chord count comes from the radius and the sweep: radius 50 over 90 degrees gives 16
    // chords, hence 17 points.
    const int n = CalDivCount(r, a1 - a0);
    const double delta = (a1 - a0) / n * kRad;
    const double cd = std::cos(delta), sd = std::sin(delta);
    std::vector<POINT> pts(n + 1);
    // Each point turns the previous unrounded one about the centre, counter-clockwise on
    // the screen (y down).
    double dx = r * std::cos(a0 * kRad), dy = -r * std::sin(a0 * kRad);
    // Only the copy stored in pts is cut to whole pixels; dx and dy keep their fractions, because
    // turning truncated values would add an error at each step. From a0 = 0 the first turn gives
    // dx = r * cd and dy = -r * sd, which is upward on the screen.
    for (int i = 0; i < n; ++i) {
        pts[i] = {static_cast<LONG>(std::trunc(cx + dx)), static_cast<LONG>(std::trunc(cy + dy))};
        const double nx = dx * cd + dy * sd, ny = dy * cd - dx * sd;
        dx = nx;
        dy = ny;
    }
    // The end is worked out from a1 itself and not by one more turn, so the error gathered over
    // the turns cannot move it. Radius 50 about (100, 100) from 0 to 90 degrees ends at (100, 50).
    pts[n] = {static_cast<LONG>(std::trunc(cx + r * std::cos(a1 * kRad))),
              static_cast<LONG>(std::trunc(cy - r * std::sin(a1 * kRad)))};
    return Polyline(pts.data(), n + 1, colour, style, width, 1);
}

// a0 and a1 are angles of the ellipse's own parameter, measured before theta turns its axes; they
// are not directions seen from the centre unless rx equals ry. All three are in degrees.
int CQoGdi::Ellipse(int cx, int cy, int rx, int ry, double theta, double a0, double a1, int colour, int style,
                    int width) {
    qoCalArcAngle360(&a0, &a1);
    // Both radii must be tiny. A flat ellipse such as rx = 20, ry = 1 still goes on as a polyline.
    if (rx <= 1 && ry <= 1) {
        if (m_bMinimizePsetDraw)
            Pset(static_cast<int>(cx + rx * std::cos(a0 * kRad) + 0.5),
                 static_cast<int>(cy - (rx * std::sin(a0 * kRad) + 0.5)), colour);
        return 1;
    }
    // The mean of the radii stands in for the single radius that the division count expects.
    const int n = CalDivCount((rx + ry) / 2.0, a1 - a0);
    const double delta = (a1 - a0) / n;
    const double ct = std::cos(theta * kRad), st = std::sin(theta * kRad);
    std::vector<POINT> pts(n + 1);
    double t = a0;
    for (int i = 0; i <= n; ++i, t += delta) {
        const double u = rx * std::cos(t * kRad), v = ry * std::sin(t * kRad);
        // The offset is truncated before the centre is added, so it shrinks towards the centre on
        // both sides: -2.7 about 100 gives 98. Arc truncates the sum instead and would give 97.
        pts[i] = {static_cast<LONG>(std::trunc(u * ct - v * st)) + cx, cy - static_cast<LONG>(std::trunc(v * ct + u * st))};
    }
    return Polyline(pts.data(), n + 1, colour, style, width, 1);
}

// Marks are drawn straight to the DC. The flush before them puts the buffered lines out first,
// which keeps the drawing order of the calls.
int CQoGdi::Mark(int x, int y, int size, int colour, int kind) {
    if (!m_hDC) return 0;
    SetModal(colour, kind, -1);
    Flush();
    // Half the size, rounded up: 5 gives 3. Sizes up to 2 give at most 1 and end as a single pixel
    // or nothing.
    const int h = size / 2 + size % 2;
    if (h <= 1) {
        if (m_bMinimizePsetDraw) Pset(x, y, colour);
        return 1;
    }
    // Paired with Select(0, 1) after the switch. The tiny case has already returned, and each case
    // below must leave by break to reach the second call.
    Select(1, 1);
    HDC dc = m_hDC;
    HGDIOBJ nullBrush = ::GetStockObject(NULL_BRUSH);
    // Swaps in the null brush for one shape, so that its inside keeps what was there. Shapes drawn
    // without this wrapper are filled with the brush selected at that time.
    auto outline = [&](auto draw) {
        HGDIOBJ old = ::SelectObject(dc, nullBrush);
        draw();
        ::SelectObject(dc, old);
    };
    auto circle = [&](int r) {
        const RECT b = CircleBox(x, y, r);
        outline([&] { ::Ellipse(dc, b.left, b.top, b.right, b.bottom); });
    };
    auto disc = [&](int r) {
        const RECT b = CircleBox(x, y, r);
        ::Ellipse(dc, b.left, b.top, b.right, b.bottom);
    };
    auto line = [&](int x1, int y1, int x2, int y2) {
        ::MoveToEx(dc, x1, y1, nullptr);
        ::LineTo(dc, x2, y2);
    };
    // LineTo leaves out its end pixel, so both strokes aim one further: e = 3 runs from x - 3 to x
    // + 4 and its last drawn pixel is x + 3.
    auto cross = [&](int e) {
        line(x - e, y - e, x + e + 1, y + e + 1);
        line(x - e, y + e, x + e + 1, y - e - 1);
    };
    const POINT diamond[4] = {{x - h, y}, {x, y - h}, {x + h, y}, {x, y + h}};
    switch (kind) {
        case 1: {
            // A small dot is a square, because an ellipse of so few pixels has no round form. h =
            // 5 gives f = 2 and a block of 3 by 3 pixels; the ellipse starts at h = 6.
            const int f = h / 2;
            if (f > 2)
                ::Ellipse(dc, x - f + 1, y - f + 1, x + f, y + f);
            else
                ::Rectangle(dc, x - 1, y - 1, x + 2, y + 2);
            break;
        }
        case 2:
            // The bar covers x - h + 1 to x + h - 1, again because the end pixel is left out, so
            // it is symmetric about x.
            line(x - h + 1, y, x + h, y);
            line(x, y - h + 1, x, y + h);
            break;
        case 3: circle(h); break;
        case 4:
            circle(h);
            disc(std::max(h / 2, 1));
            break;
        case 5: cross(std::max(h - 2, 1)); break;
        case 6: {
            const POINT tri[3] = {{x, y - h}, {x - h + 1, y + h - 1}, {x + h - 1, y + h - 1}};
            outline([&] { ::Polygon(dc, tri, 3); });
            break;
        }
        case 7: {
            circle(h);
            // Pie runs counter-clockwise from the first radial point to the second by default.
            // Swapping the two points of a call would fill the other three quarters.
            const RECT b = CircleBox(x, y, h);
            // The quarters from 0 to 90 and from 180 to 270 degrees.
            ::Pie(dc, b.left, b.top, b.right, b.bottom, x + h, y, x, y - h);
            ::Pie(dc, b.left, b.top, b.right, b.bottom, x - h, y, x, y + h);
            break;
        }
        case 8: disc(h); break;
        case 9:
            cross(h - 1);
            disc(std::max((h - 1) / 2, 1));
            break;
        case 10: outline([&] { ::Rectangle(dc, x - h + 1, y - h + 1, x + h, y + h); }); break;
        case 11: ::Rectangle(dc, x - h + 1, y - h + 1, x + h, y + h); break;
        case 12:
            outline([&] { ::Rectangle(dc, x - h + 1, y - h + 1, x + h, y + h); });
            cross(std::max(h - 2, 1));
            break;
        case 13: outline([&] { ::Polygon(dc, diamond, 4); }); break;
        case 14: ::Polygon(dc, diamond, 4); break;
        case 15:
            outline([&] { ::Polygon(dc, diamond, 4); });
            line(x - h, y, x + h + 1, y);
            line(x, y - h, x, y + h + 1);
            break;
        // A kind outside 1 to 15 still shows its position, as one pixel.
        default: ::SetPixelV(dc, x, y, ModalColour()); break;
    }
    Select(0, 1);
    return 1;
}

// The corners may come in either order. The larger coordinate is left out: 0 to 40 covers the 40
// pixels 0 to 39.
int CQoGdi::FillRect(int x1, int y1, int x2, int y2, int colour) {
    if (!m_hDC) return 0;
    SetModal(colour, -1, -1);
    Flush();
    HGDIOBJ old = ::SelectObject(m_hDC, CreateStockBrush(ModalColour(), -1));
    ::PatBlt(m_hDC, std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1),
             (m_nModalColor & 0x8000) ? PATINVERT : PATCOPY);
    ::SelectObject(m_hDC, old);
    return 1;
}

// While an own path is recorded the points become path data, the colour is ignored and no DC is
// needed. Otherwise the inside is filled at once, without an outline.
int CQoGdi::Polygon(const POINT* points, int n, int colour) {
    if (m_nOwnPath > 0) {
        if (!points || n <= 0) return 0;
        return m_pPath->Add(points, n) > 0;
    }
    if (!m_hDC || !points || n < 2) return 0;
    SetModal(colour, -1, -1);
    Flush();
    HGDIOBJ oldPen = ::SelectObject(m_hDC, ::GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = ::SelectObject(m_hDC, CreateStockBrush(ModalColour(), -1));
    const int oldBk = ::SetBkMode(m_hDC, TRANSPARENT);
    const int oldRop = ::SetROP2(m_hDC, (m_nModalColor & 0x8000) ? R2_XORPEN : R2_COPYPEN);
    // With the winding rule, parts that a contour going round in one direction overlaps stay
    // filled; the alternate rule would leave holes there.
    const int oldFill = ::SetPolyFillMode(m_hDC, WINDING);
    ::Polygon(m_hDC, points, n);
    ::SetPolyFillMode(m_hDC, oldFill);
    ::SetROP2(m_hDC, oldRop);
    ::SetBkMode(m_hDC, oldBk);
    ::SelectObject(m_hDC, oldBrush);
    ::SelectObject(m_hDC, oldPen);
    return 1;
}

// ---- Paths ----

int CQoGdi::BeginPath(int own) {
    // Must come before the path opens: lines still in the buffer belong to the time before it and
    // would otherwise be recorded into it.
    Flush();
    int& counter = own ? m_nOwnPath : m_nGdiPath;
    // Just the outermost begin opens the GDI path; nested ones only count. Setting the counter to
    // 0 also repairs a negative value left by an unmatched EndPath, and a failed ::BeginPath
    // leaves it at 0.
    if (counter <= 0) {
        counter = 0;
        if (!own && (!m_hDC || !::BeginPath(m_hDC))) return 0;
    }
    ++counter;
    // An empty Add ends the contour in progress, so points added after a nested begin start a new
    // one.
    if (own) m_pPath->Add(nullptr, 0);
    return 1;
}

// Two begins take the counter to 2. The first end returns -1 and leaves the path open, the second
// finishes it. An end without a begin also returns -1.
int CQoGdi::EndPath(int own) {
    int& counter = own ? m_nOwnPath : m_nGdiPath;
    --counter;
    if (counter + 1 != 1) return -1;
    // The outermost end: the counter has run down, so the flush draws rather than records.
    Flush();
    if (own) return m_pPath->Add(nullptr, 0);
    return m_hDC ? ::EndPath(m_hDC) : 0;
}

int CQoGdi::AbortPath(int own) {
    if (own)
        m_pPath->Remove();
    else if (m_hDC)
        ::AbortPath(m_hDC);
    return 1;
}

int CQoGdi::IsPathMode(int own) const {
    return (own ? m_nOwnPath : m_nGdiPath) > 0;
}

int CQoGdi::IsValidPath(int own) {
    if (own) return m_pPath->IsValid();
    if (!m_hDC) return 0;
    HRGN rgn = ::PathToRegion(m_hDC);
    if (!rgn) return 0;
    ::DeleteObject(rgn);
    return 1;
}

// Sets the current path aside on a stack and starts an empty one, so saves can nest. m_pPath must
// not stay null, since the other path methods use it unchecked.
int CQoGdi::SavePath() {
    m_lstPath.push_back(std::move(m_pPath));
    m_pPath = std::make_unique<CQoPolygon>();
    return 1;
}

// Brings back the path saved last and discards the current one. With nothing saved the current
// path stays, and the result is still 1.
int CQoGdi::RestorePath() {
    if (!m_lstPath.empty()) {
        m_pPath = std::move(m_lstPath.back());
        m_lstPath.pop_back();
    }
    return 1;
}

// The caller keeps the brush: it is selected and put back, not deleted. This overload sets no
// colour, so the modal colour left by an earlier call decides between XOR and copy.
int CQoGdi::FillPath(HBRUSH brush, int contour, int fillMode, int transparency) {
    if (!m_hDC || !m_pPath->IsValid()) return 0;
    HGDIOBJ oldPen = ::SelectObject(m_hDC, ::GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = ::SelectObject(m_hDC, brush);
    const int oldBk = ::SetBkMode(m_hDC, TRANSPARENT);
    const int oldRop = ::SetROP2(m_hDC, (m_nModalColor & 0x8000) ? R2_XORPEN : R2_COPYPEN);
    const int result = m_pPath->DrawFill(m_hDC, contour, fillMode, transparency);
    ::SetROP2(m_hDC, oldRop);
    ::SetBkMode(m_hDC, oldBk);
    ::SelectObject(m_hDC, oldBrush);
    ::SelectObject(m_hDC, oldPen);
    return result;
}

int CQoGdi::FillPath(int colour, int hatch, int contour, int fillMode, int transparency) {
    if (!m_hDC || !m_pPath->IsValid()) return 0;
    // Set before the brush is made, because ModalColour and the XOR test in the other overload
    // both read it.
    SetModal(colour, -1, -1);
    return FillPath(CreateStockBrush(ModalColour(), hatch), contour, fillMode, transparency);
}

int CQoGdi::StrokePath(int colour, int width, int contour) {
    if (!m_hDC || !m_pPath->IsValid()) return 0;
    SetModal(colour, -1, width);
    // Round caps and joins are left to DCs other than old-style metafiles, which get flat caps and
    // bevel joins whatever the switch says.
    const bool round = m_bSolidEndRound && m_nObjType != OBJ_METADC;
    HPEN pen = CreateStockPen(PS_GEOMETRIC | (round ? (PS_ENDCAP_ROUND | PS_JOIN_ROUND) : (PS_ENDCAP_FLAT | PS_JOIN_BEVEL)),
                              m_nModalWidth, ModalColour());
    // The pen comes from the layer's own store and may be handed out again for the same key, so it
    // is deselected afterwards but not deleted.
    HGDIOBJ oldPen = ::SelectObject(m_hDC, pen);
    const int oldBk = ::SetBkMode(m_hDC, TRANSPARENT);
    const int oldRop = ::SetROP2(m_hDC, (m_nModalColor & 0x8000) ? R2_XORPEN : R2_COPYPEN);
    const int result = m_pPath->DrawFrame(m_hDC, contour);
    ::SetROP2(m_hDC, oldRop);
    ::SetBkMode(m_hDC, oldBk);
    ::SelectObject(m_hDC, oldPen);
    return result;
}

int CQoGdi::StrokeAndFillPath(int colour, int width, HBRUSH brush, int contour) {
    if (!m_hDC || !m_pPath->IsValid()) return 0;
    SetModal(colour, -1, width);
    const bool round = m_bSolidEndRound && m_nObjType != OBJ_METADC;
    HPEN pen = CreateStockPen(PS_GEOMETRIC | (round ? (PS_ENDCAP_ROUND | PS_JOIN_ROUND) : (PS_ENDCAP_FLAT | PS_JOIN_BEVEL)),
                              m_nModalWidth, ModalColour());
    const bool xorMode = (m_nModalColor & 0x8000) != 0;
    HGDIOBJ oldPen = ::SelectObject(m_hDC, pen);
    HGDIOBJ oldBrush = ::SelectObject(m_hDC, brush);
    const int oldBk = ::SetBkMode(m_hDC, TRANSPARENT);
    const int oldRop = ::SetROP2(m_hDC, xorMode ? R2_XORPEN : R2_COPYPEN);
    int result;
    if (xorMode) {
        // One pass fills and outlines, so that no pixel is inverted twice.
        result = m_pPath->DrawFill(m_hDC, contour, ALTERNATE, 0);
    } else {
        ::SelectObject(m_hDC, ::GetStockObject(NULL_PEN));
        // The null pen keeps the fill from drawing a border of its own. The outline follows on top
        // of the fill, and is skipped if the fill failed.
        result = m_pPath->DrawFill(m_hDC, contour, ALTERNATE, 0);
        ::SelectObject(m_hDC, pen);
        if (result) result = m_pPath->DrawFrame(m_hDC, contour);
    }
    ::SetROP2(m_hDC, oldRop);
    ::SetBkMode(m_hDC, oldBk);
    ::SelectObject(m_hDC, oldBrush);
    ::SelectObject(m_hDC, oldPen);
    return result;
}

int CQoGdi::StrokeAndFillPath(int colour, int width, int fillColour, int hatch, int contour) {
    if (!m_hDC || !m_pPath->IsValid()) return 0;
    SetModal(colour, -1, width);
    // A negative fill colour takes the outline's. The low eight bits index the palette and 0x4000
    // reverses the colour. XOR mode is not read from the fill colour; the outline's 0x8000 bit
    // decides it for both.
    const int fill = fillColour < 0 ? m_nModalColor : fillColour;
    COLORREF c = m_aColor[fill & 0xFF];
    if (fill & 0x4000) c = ReverseColor(c);
    return StrokeAndFillPath(colour, width, CreateStockBrush(c, hatch), contour);
}

int CQoGdi::SelectClipPath(int on, int fillMode, int regionMode) {
    if (!m_hDC) return 0;
    return m_pPath->SelectClip(m_hDC, on, fillMode, regionMode);
}
