// The picture's answers to the element search: its outline against each search shape, and
// snapping to the lines of a scanned image under the pick.
#include <algorithm>
#include <cmath>
#include <vector>

#include "cad/kernel/calc/crossings.h"
#include "cad/kernel/calc/range_checks.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/image/dib.h"
#include "cad/kernel/image/qo_picture_internal.h"
#include "cad/kernel/image/qo_picture_proc.h"
#include "cad/kernel/image/raster_vector.h"
#include "cad/kernel/search/qo_sch.h"

using namespace cad::image::picture;

namespace {

// Answers the search shapes with 0 or 0x1000 for a hit, or a reason code for a miss, plus a
// distance for hits. The checks that look at the picture share one path: Prepare places it and
// compares layer scales, Outline gives its corners, geometry yields a relation, and the search's
// mode word decides which relations count as hits. A point inside the picture can also start
// raster snapping, which cuts a window from the bitmap, traces its lines and gives the nearest
// pixels to the search as snap points. Arcs and ellipses are turned down without looking at the
// picture.
constexpr int kCodeNoHit = kSchReasonNoHit;
constexpr int kCodeScale = kSchReasonScale;
constexpr int kCodeInside = kSchReasonInside;
constexpr int kCodeOutside = kSchReasonOutside;
constexpr int kCodeCross = kSchReasonCross;

// The picture as one search test sees it: placed by the search's placement on its layer.
struct Subject {
    CQoPicture pic;
    int layer = 0;
    // Layer scale that multiplies the picture's position; it stays (1, 1) until PlacePicture fills
    // it.
    DPoint scale{1.0, 1.0};
};

// False when no picture attaches. Else *code 32 when the search's layer is another one
// whose scale differs from the picture's.
bool Prepare(Subject& s, CQoDtbRecord* rec, CQoSch* sch, int* code) {
    *code = kCodeNoHit;
    // The code is already the no-hit one here, so Answer sees a nonzero value and does not
    // dereference the null search.
    if (sch == nullptr) return false;
    ArrangeParam place{};
    sch->GetArrangeParam(&place);
    if (!PlacePicture(s.pic, rec, &place, &s.layer, &s.scale)) return false;
    const int searchLayer = sch->GetLayNo();
    CQoLayerCtrl* layers = s.pic.GetLayerCtrl();
    // A negative search layer, the picture's own layer or a missing layer controller skips the
    // scale comparison.
    if (searchLayer >= 0 && searchLayer != s.layer && layers != nullptr) {
        const QoLayerScale other = layers->GetScale(searchLayer);
        // ZERO is nonzero for a value within tolerance of zero, so one differing axis is enough:
        // (2, 1) against (1, 1) sets the scale code. The result is still true, so callers must
        // test the code as well.
        if (ZERO(other.x - s.scale.x) == 0 || ZERO(other.y - s.scale.y) == 0) *code = kCodeScale;
    }
    return true;
}

// A relation that the search's mode word accepts (its bit twelve places higher) is a hit.
int Relation(int code, const CQoSch* sch) {
    // Mode 0x400000 shifted by twelve is 0x400, which clears a crossing code 0x400 to 0, a hit.
    // With mode 0x100000 only 0x100 is cleared, so the crossing stays 0x400.
    return code & ~static_cast<int>((sch->GetMode() >> 12) & 0x700u);
}

// The answer of a check: a hit gets the search's distance, and 0x1000 outside the children
// of an excluded node.
int Answer(int code, CQoSch* sch, double* dist, int* out) {
    // Misses leave the caller's distance as it was. The larger of the two search distances is
    // reported, since a hit here has no measured distance of its own.
    if (code == 0) {
        const DPoint d = sch->GetDist();
        if (dist != nullptr) *dist = std::max(d.x, d.y);
        if ((sch->GetSchCond() & 1) == 0) code |= 0x1000;
    }
    if (out != nullptr) *out = code;
    return 1;
}

// The relation assumed until the geometry says otherwise: a search for inside (0x100000) starts
// from outside, another one from inside, so the starting code is not accepted by bit 0x100000
// itself.
int StartCode(const CQoSch* sch) { return (sch->GetMode() & 0x100000) != 0 ? kCodeOutside : kCodeInside; }

// The outline's corners of GetEdgePoint's type on the picture's layer controller.
void Outline(const Subject& s, int type, DPoint corners[4]) {
    // Writes exactly four corners; a caller that needs a closed ring adds the repeated first
    // corner itself.
    CQoPicture::GetEdgePoint(s.pic.GetInfo(), corners, s.pic.GetLayerCtrl(), type);
}

// The borders belong to the rectangle, so a corner lying exactly on an edge counts as inside.
bool InRect(const DRect& r, const DPoint& p) {
    return p.x >= r.Min.x && p.x <= r.Max.x && p.y >= r.Min.y && p.y <= r.Max.y;
}

}  // namespace

// Needs neither the record nor the search: everything matches at distance 0, and 0x1000 is set
// whatever the search condition says.
int CQoPictureProc::DistCheckAll(CQoDtbRecord*, const DPoint*, SchHost*, double* dist, int* code) {
    if (dist != nullptr) *dist = 0.0;
    if (code != nullptr) *code = 0x1000;
    return 1;
}

// Reports a miss for any arc and leaves the distance alone; full circles have their own check in
// DistCheckCir.
int CQoPictureProc::DistCheckArc(const DtArc*, CQoDtbRecord*, const DPoint*, SchHost*, double*, int* code) {
    if (code != nullptr) *code = kCodeNoHit;
    return 1;
}

int CQoPictureProc::DistCheckEllipse(const DtEllipse*, CQoDtbRecord*, const DPoint*, SchHost*, double*,
                                     int* code) {
    if (code != nullptr) *code = kCodeNoHit;
    return 1;
}

int CQoPictureProc::DistCheckRect(const DRect* r, CQoDtbRecord* rec, const DPoint*, SchHost* host, double* dist,
                                  int* out) {
    CQoSch* const sch = SearchOf(host);
    Subject s;
    int code = kCodeNoHit;
    // The scale code is reported as it is, without passing through the mode word, so no mode can
    // turn it into a hit.
    if (r == nullptr || !Prepare(s, rec, sch, &code) || code == kCodeScale) return Answer(code, sch, dist, out);
    DRect area{};
    s.pic.GetArea(&area, 1);
    DPoint c[4];
    Outline(s, 1, c);
    // Four corners within the rectangle mean inside and one to three mean crossing; only zero
    // needs the edge test below.
    const int inside = static_cast<int>(std::count_if(c, c + 4, [&](const DPoint& p) { return InRect(*r, p); }));
    if (inside == 4) {
        code = kCodeInside;
    } else if (inside > 0) {
        code = kCodeCross;
    } else {
        // The area's edges against the rectangle's: a crossing without a corner inside.
        const DPoint box[4] = {{area.Min.x, area.Min.y}, {area.Max.x, area.Min.y},
                               {area.Max.x, area.Max.y}, {area.Min.x, area.Max.y}};
        const DPoint win[4] = {{r->Min.x, r->Min.y}, {r->Max.x, r->Min.y}, {r->Max.x, r->Max.y},
                               {r->Min.x, r->Max.y}};
        // Catches a narrow window passing through the picture: x 12 to 14, y 10 to 30 against a
        // picture from (10, 20) to (18, 24) holds no corner but cuts the edges, giving 0x400.
        bool cross = false;
        for (int i = 0; i < 4 && !cross; ++i) {
            const DtLine a{box[i], box[(i + 1) % 4]};
            for (int j = 0; j < 4 && !cross; ++j) {
                const DtLine b{win[j], win[(j + 1) % 4]};
                DPoint at{};
                // qoCalIns2l returns 0 when the two segments meet, and the first meeting ends both
                // loops.
                cross = qoCalIns2l(&a, &b, &at) == 0;
            }
        }
        code = cross ? kCodeCross : kCodeOutside;
    }
    return Answer(Relation(code, sch), sch, dist, out);
}

int CQoPictureProc::DistCheckLine(const DtLine* l, CQoDtbRecord* rec, const DPoint*, SchHost* host, double* dist,
                                  int* out) {
    CQoSch* const sch = SearchOf(host);
    Subject s;
    int code = kCodeNoHit;
    if (l == nullptr || !Prepare(s, rec, sch, &code) || code == kCodeScale) return Answer(code, sch, dist, out);
    code = StartCode(sch);
    DPoint c[4];
    Outline(s, 0, c);
    // Negative means no crossing found yet; real distances start at 0, so a line starting on the
    // edge still counts.
    double nearest = -1.0;
    for (int i = 0; i < 4; ++i) {
        const DtLine edge{c[i], c[(i + 1) % 4]};
        DPoint at{};
        if (qoCalIns2l(l, &edge, &at) != 0) continue;
        // Measured from the line's start, so the reported crossing is the first one met along the
        // line. For (0, 21) to (30, 21) the edges at x 10 and 18 give 10 and 18, and 10 is kept.
        const double d = std::hypot(at.x - l->Start.x, at.y - l->Start.y);
        if (nearest < 0.0 || d < nearest) nearest = d;
    }
    // A crossing is a hit in any mode. It is written out here because Answer would replace the
    // measured distance with the search's own.
    if (nearest >= 0.0) {
        if (dist != nullptr) *dist = nearest;
        if (out != nullptr) *out = (sch->GetSchCond() & 1) == 0 ? 0x1000 : 0;
        return 1;
    }
    return Answer(Relation(code, sch), sch, dist, out);
}

int CQoPictureProc::DistCheckCir(const DtArc* c, CQoDtbRecord* rec, const DPoint*, SchHost* host, double* dist,
                                 int* out) {
    CQoSch* const sch = SearchOf(host);
    Subject s;
    int code = kCodeNoHit;
    if (c == nullptr || !Prepare(s, rec, sch, &code) || code == kCodeScale) return Answer(code, sch, dist, out);
    code = StartCode(sch);
    DPoint corners[5];
    Outline(s, 1, corners);
    // The polyline takes five points, so the ring is closed by repeating the first corner as well
    // as by its flag.
    corners[4] = corners[0];
    const DtPolyLine outline{5, corners, kDtPolyClosed};
    // Works on a copy opened to the full 360 degrees, so the caller's angles do not limit the test
    // and its arc is not changed.
    DtArc circle = *c;
    circle.As = 0.0;
    circle.Ae = 360.0;
    circle.Condition = kDtFull;
    const std::uint32_t mode = sch->GetMode();
    const int answer = qoCalCirCheckPolyLine(&circle, &outline);
    // The mode word is applied in these branches, so Relation is not called afterwards. Answer 0
    // is a hit with bit 0x100000 or 0x400000, answer 1 with 0x200000 or 0x400000, and 2 to 4 only
    // with 0x400000. Another answer keeps the starting code.
    if (answer == 0) {
        if ((mode & 0x500000) != 0) code = 0;
    } else if (answer == 1) {
        if ((mode & 0x600000) != 0) code = 0;
    } else if (answer >= 2 && answer <= 4) {
        code = (mode & 0x400000) != 0 ? 0 : kCodeCross;
    }
    return Answer(code, sch, dist, out);
}

int CQoPictureProc::DistCheckPolyLine(const DtPolyLine* pl, CQoDtbRecord* rec, const DPoint*, SchHost* host,
                                      double* dist, int* out) {
    CQoSch* const sch = SearchOf(host);
    Subject s;
    int code = kCodeNoHit;
    // Polygons count only when the search has its polygon area check on; the null test on the
    // search must come before that call.
    if (pl == nullptr || sch == nullptr || sch->IsPolygonAreaCheck() == 0) return Answer(code, sch, dist, out);
    if (!Prepare(s, rec, sch, &code) || code == kCodeScale) return Answer(code, sch, dist, out);
    code = StartCode(sch);
    // An open polyline, or one with fewer than three points, encloses no area and keeps the
    // starting code.
    if ((pl->Condition & kDtPolyClosed) != 0 && pl->Count >= 3 && pl->Points != nullptr) {
        CQoElemArray area;
        area.AddDt(pl, 0);
        DPoint c[4];
        Outline(s, 1, c);
        const CDtPolyLine outline(c, 4, 1);
        switch (area.CheckInseideArea(outline, 0)) {
        case 0: code = kCodeOutside; break;
        case 1: code = (sch->GetMode() & 0x100000) != 0 ? 0 : kCodeInside; break;
        default: code = kCodeCross; break;
        }
        // Lets mode 0x200000 accept outside and 0x400000 accept crossing, as for rectangles.
        code = Relation(code, sch);
    }
    return Answer(code, sch, dist, out);
}

// Compares squared distances, which order like the real ones without a square root. The
// differences are taken in double so that large coordinates do not overflow LONG. The strict
// comparison is what std::stable_sort requires; the reference must be set before sorting.
bool CQoPictureProc::_SortPointsByDistance(const POINT& a, const POINT& b) {
    const auto d2 = [](const POINT& p) {
        const double dx = static_cast<double>(p.x) - m_pntSortRef.x;
        const double dy = static_cast<double>(p.y) - m_pntSortRef.y;
        return dx * dx + dy * dy;
    };
    return d2(a) < d2(b);
}

int CQoPictureProc::DistCheckPoint(const DPoint* p, CQoDtbRecord* rec, const DPoint*, SchHost* host, double* dist,
                                   int* out) {
    CQoSch* const sch = SearchOf(host);
    Subject s;
    int code = kCodeNoHit;
    if (p == nullptr || !Prepare(s, rec, sch, &code) || code == kCodeScale) return Answer(code, sch, dist, out);
    // Snapping is offered only for a pick within the picture's area.
    if (s.pic.PtInArea(p, 1) == 0) return Answer(kCodeNoHit, sch, dist, out);
    _PictureInfo* info = s.pic.GetInfo();
    HGDIOBJ image = s.pic.GetDrawHandle();
    int bw = 0, bh = 0;
    const bool bitmap = GetBitmapSize(image, &bw, &bh, nullptr);
    if (bitmap) {
        // The pixel size comes from the bitmap actually drawn, not from what the info held before.
        info->SrcWidth = bw;
        info->SrcHeight = bh;
    }
    // Mode bit 0x1000 asks for snap points. A width or height of zero is kept out because pixel
    // sizes are divided by later.
    if (bitmap && bw > 0 && bh > 0 && (sch->GetMode() & 0x1000) != 0 && ZERO(info->Width) == 0 &&
        ZERO(info->Height) == 0)
        SnapToRaster(s.pic, s.scale, *p, static_cast<HBITMAP>(image), rec, sch);
    // The pick is a hit whether or not any snap point was added.
    return Answer(0, sch, dist, out);
}

namespace cad::image::picture {

// Works in three spaces: window pixels for tracing, image pixels with rows counted from the bottom
// for sorting, and world units for the result. A bitmap without pixels or a picture without size
// gives an empty list.
std::vector<SnapPoint> GetRasterSnapPoints(const CQoPicture& pic, HBITMAP bitmap, const DPoint& scale,
                                           const DPoint& pick, double limit) {
    std::vector<SnapPoint> result;
    const _PictureInfo* info = pic.GetInfo();
    int bw = 0, bh = 0, bits = 0;
    if (!GetBitmapSize(bitmap, &bw, &bh, &bits) || bw <= 0 || bh <= 0 || ZERO(info->Width) != 0 ||
        ZERO(info->Height) != 0)
        return result;
    // Levels outside 1 to 254 fall back to 160, since 0 or 255 would leave no useful split between
    // black and white.
    const int white = CQoDIB::GetWhiteLevel() >= 1 && CQoDIB::GetWhiteLevel() <= 254 ? CQoDIB::GetWhiteLevel() : 160;
    const int window = std::clamp(CQoDIB::GetPropNaviPixels(), 16, 1024);
    const int thinType = CQoDIB::GetPropNaviThinType();

    // The picture in the search's space: at its position on the layer, its own size.
    const DPoint at{info->Pos.x * scale.x, info->Pos.y * scale.y};
    const double w = info->Width;
    const double h = info->Height;
    const double pixelW = w / bw;
    const double pixelH = h / bh;
    const double cs = cosd(info->Angle);
    const double sn = sind(info->Angle);
    const double dx = pick.x - at.x;
    const double dy = pick.y - at.y;
    // Turns the offset back by the picture's angle and moves the origin to the image's lower left
    // corner. An anchor of 1 adds half the size, so a pick on the position of a 300 wide picture
    // gives u 150.
    const double u = dx * cs + dy * sn + info->HAnchor * w / 2.0;
    const double v = dy * cs - dx * sn + info->VAnchor * h / 2.0;
    // The pick pixel: its column, and its row counted from the bottom of the image.
    const POINT pickPixel{static_cast<LONG>(std::clamp(std::trunc(u / pixelW), 0.0, bw - 1.0)),
                          static_cast<LONG>(std::clamp(std::trunc(v / pixelH), 0.0, bh - 1.0))};
    // Bitmaps are cut by rows from the top: for height 300 and row 149 from the bottom this is
    // 150.
    const int topRow = bh - 1 - static_cast<int>(pickPixel.y);
    const int left = std::max(0, static_cast<int>(pickPixel.x) - window / 2);
    const int top = std::max(0, topRow - window / 2);
    // Built from the unclamped left side, so near an edge the window is cut short, not shifted.
    // With window 160, column 150 gives 70 to 230 and column 3 gives 0 to 83.
    const int right = std::min(bw, static_cast<int>(pickPixel.x) - window / 2 + window);
    const int bottom = std::min(bh, topRow - window / 2 + window);
    const int ww = right - left;
    const int wh = bottom - top;

    std::vector<POINT> points;
    CQoDIB part;
    // If the window cannot be cut out, the point list stays empty and only the image corners can
    // be offered.
    if (ww > 0 && wh > 0 && part.CreateFromBitmap(bitmap, left, top, ww, wh) == 0) {
        if (part.GetBitCount() != 1) part.ToMonoChrome(white);
        // Type 1 traces the outlines of thick lines, so they must keep their thickness; other
        // types trace lines thinned first.
        if (thinType != 1) part.DoThinning(0);
        const bool bottomUp = part.IsBottomup() != 0;
        // The window's sides that are cuts, not the image's own edges.
        const bool cutLeft = left > 0, cutRight = right < bw;
        const bool cutLow = bottom < bh, cutHigh = top > 0;
        CQoRasVec tracer(part.GetBitmapHandle());
        if (tracer.MakePolyPoints(thinType == 1 ? 1 : 0) > 0) {
            for (POINT q : tracer.rGetPolyPoints()) {
                // The top bit is not part of the column, so it is cleared on this copy before any
                // comparison.
                q.x &= 0x7FFFFFFF;
                // Rows from the window's bottom.
                const LONG up = bottomUp ? q.y : static_cast<LONG>(wh - 1) - q.y;
                // Cutting the window ends lines at its border, which would create false end points
                // there. Sides that are the image's own edges keep their points.
                if ((q.x <= 0 && cutLeft) || (q.x >= ww - 1 && cutRight) || (up <= 0 && cutLow) ||
                    (up >= wh - 1 && cutHigh))
                    continue;
                // Back to image pixels: for height 300 and bottom 230 the window's lowest row is
                // image row 70.
                points.push_back({left + q.x, static_cast<LONG>(bh - bottom) + up});
            }
        }
    }
    CQoPictureProc::SortByDistance(points, pickPixel);
    std::vector<POINT> kept;
    for (const POINT& q : points) {
        if (static_cast<int>(kept.size()) >= CQoPictureProc::kMaxSnapPoints) break;
        // A repeat directly after the same pixel is skipped, so it does not use up one of the
        // fifty places.
        if (!kept.empty() && kept.back().x == q.x && kept.back().y == q.y) continue;
        kept.push_back(q);
    }
    // Marks where line points end and image corners begin; the loop below relies on that order.
    const int lineCount = static_cast<int>(kept.size());
    const POINT corners[4] = {{0, 0}, {bw - 1, 0}, {bw - 1, bh - 1}, {0, bh - 1}};
    for (const POINT& corner : corners) {
        // The reach is the full window size in each direction, not half of it, and corners do not
        // count towards the fifty.
        if (std::abs(corner.x - pickPixel.x) <= window && std::abs(corner.y - pickPixel.y) <= window)
            kept.push_back(corner);
    }
    for (int i = 0; i < static_cast<int>(kept.size()); ++i) {
        const POINT& q = kept[static_cast<std::size_t>(i)];
        // Outlines run on the pixels' corners: their points are not moved to pixel centres.
        const bool outline = thinType == 1 && i < lineCount;
        // The reverse of the pick's mapping: anchor shift off, then rotation, then position. With
        // one unit per pixel, corner (0, 299) becomes (0.5, 299.5), its pixel centre.
        const double px = (outline ? q.x - 1 : q.x) * pixelW + (outline ? 0.0 : pixelW / 2.0) - info->HAnchor * w / 2.0;
        const double py = q.y * pixelH + (outline ? 0.0 : pixelH / 2.0) - info->VAnchor * h / 2.0;
        const DPoint world{at.x + px * cs - py * sn, at.y + px * sn + py * cs};
        const double d = std::hypot(world.x - pick.x, world.y - pick.y);
        // A limit of zero or less keeps every point.
        if (limit > 0.0 && d > limit) continue;
        // The distance stays in search space while the point is divided back by the layer scale,
        // so neither scale axis may be 0. At scale 2, x 20.5 is returned as 10.25.
        result.push_back({{world.x / scale.x, world.y / scale.y}, d, i >= lineCount});
    }
    return result;
}

}  // namespace cad::image::picture

void CQoPictureProc::SortByDistance(std::vector<POINT>& points, POINT reference) {
    // The comparison function has no argument for the reference, so it is handed over through the
    // static member before the sort starts. The stable sort keeps equal distances in list order.
    m_pntSortRef = reference;
    std::stable_sort(points.begin(), points.end(), _SortPointsByDistance);
}

void CQoPictureProc::SnapToRaster(CQoPicture& pic, const DPoint& scale, const DPoint& pick, HBITMAP bitmap,
                                  CQoDtbRecord* rec, CQoSch* sch) {
    const DPoint given = sch->GetDist();
    // The larger search distance becomes the limit, so both axes are covered; a distance of 0 sets
    // no limit.
    for (const SnapPoint& p : GetRasterSnapPoints(pic, bitmap, scale, pick, std::max(given.x, given.y))) {
        ::SchElem hit{rec->GetDtb(), rec->GetElemNo(), p.Dist};
        sch->AddSchPoint(kSchKindOther, pic.GetInfo()->LayNo, &p.Point, &hit, nullptr);
    }
}
