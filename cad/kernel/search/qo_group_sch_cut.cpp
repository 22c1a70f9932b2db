// The cut searches of the selection group: elements inside (or outside) a rectangle, a
// polygon or a circle are copied whole, crossing elements are cut at the boundary and
// only their pieces on the wanted side are copied, nodes are copied whole, skipped or
// dissolved by how their children lie.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/checks.h"
#include "cad/kernel/calc/crossings.h"
#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/ellipses.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/polylines.h"
#include "cad/kernel/calc/range_checks.h"
#include "cad/kernel/calc/rectangles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/elem/qo_elem.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/dt_rect.h"
#include "cad/kernel/search/qo_group_sch.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/search/record_range_checks.h"

namespace {

// These kinds pick the search shape in RunSearch as well as the walk callback and distance check
// in AddElemCutCommon, and they fix the type behind the untyped shape pointers: DRect, DtPolyLine
// or DtCircle. A kind passed with a pointer of another type would be cast wrongly without notice.
constexpr int kShapeRect = 0;
constexpr int kShapePolygon = 1;
constexpr int kShapeCircle = 2;

// Element condition bit: the element is copied whole, never cut.
constexpr std::uint32_t kElemNoCut = 0x400000;
// Walk flags of the cut: full records; 0x1 also descends into nested nodes.
constexpr std::uint32_t kCutWalk = kLoopFullRead;
constexpr std::uint32_t kAreaWalk = kLoopFullRead | kLoopDescend;

// AddElemCutCommon sets this as the node data of a dimension node that is being dissolved, after
// its extended attributes and condition bits have been cleared.
constexpr char kUnknownDimension[] = "BaseModule::Dimension::UnKnown";

// Points are compared per axis with the ZERO tolerance, not by exact value, because crossings come
// out of calculations. Two points therefore match within a small box, and matching is not
// transitive: a may match b and b match c while a and c differ.
bool Same(const DPoint& a, const DPoint& b) {
    return ZERO(a.x - b.x) != 0 && ZERO(a.y - b.y) != 0;
}

// The circle checks and crossing routines work on arcs, so a circle is handed to them as an arc
// from 0 to 360 degrees with the full flag set.
DtArc FullCircle(const DtCircle& c) {
    DtArc a{};
    a.Center = c.Center;
    a.R = c.R;
    a.As = 0.0;
    a.Ae = 360.0;
    a.Condition = kDtFull;
    return a;
}

// The neutral scale 1, 1 is the answer for a missing layer control, a negative layer (a -1 that
// could not be resolved to the active layer) and 0xFFFF, which AddElemCut puts into its context.
// Callers can then multiply or divide without a check of their own.
DPoint LayerScale(CQoLayerCtrl* layers, int layer) {
    if (layers == nullptr || layer < 0 || layer == 0xFFFF) return {1.0, 1.0};
    const QoLayerScale s = layers->GetScale(layer);
    return {s.x, s.y};
}

// The rectangle tests compare against Min and Max separately and need Min to be the lower corner.
// A window dragged from (5, 0) to (2, 3) comes back as Min (2, 0) and Max (5, 3).
DRect Normalised(DRect r) {
    if (r.Min.x > r.Max.x) std::swap(r.Min.x, r.Max.x);
    if (r.Min.y > r.Max.y) std::swap(r.Min.y, r.Max.y);
    return r;
}

// A negative scale mirrors the rectangle, so the corners are put in order again after scaling.
// With divide and a scale of -2, x from 2 to 6 becomes -1 to -3 and is returned as -3 to -1. With
// divide set, neither scale may be 0.
DRect Scaled(DRect r, const DPoint& s, bool divide) {
    const double sx = divide ? 1.0 / s.x : s.x;
    const double sy = divide ? 1.0 / s.y : s.y;
    r.Min = {r.Min.x * sx, r.Min.y * sy};
    r.Max = {r.Max.x * sx, r.Max.y * sy};
    return Normalised(r);
}

// Removes the crossings at vertices where the polyline only touches the boundary: the
// nearest vertices off the boundary before and after lie on the same side (sideOf: -1, 1,
// 0 on the boundary). A crossing at an end of an open polyline divides nothing and goes
// too.
template <class SideOf>
void DropTouchingVertices(const DtPolyLine& pl, CDPointArray* crossings, SideOf sideOf) {
    const int n = static_cast<int>(pl.Count);
    const bool closed = (pl.Condition & kDtPolyClosed) != 0;
    // Gives the side of the nearest vertex off the boundary, walking from a vertex in one
    // direction over at most n - 1 others. A closed polyline wraps round: with n = 5, one step
    // back from vertex 0 is ((-1 % 5) + 5) % 5 = 4. Running off an open end gives 0.
    auto offSide = [&](int from, int step) {
        for (int k = 1; k < n; ++k) {
            int i = from + step * k;
            if (closed) {
                i = ((i % n) + n) % n;
            } else if (i < 0 || i >= n) {
                return 0;
            }
            const int s = sideOf(pl.Points[i]);
            if (s != 0) return s;
        }
        return 0;
    };
    // The loop runs backwards because RemoveAt moves the later entries down; going forwards would
    // skip the entry after each removed one.
    for (int c = crossings->GetCount() - 1; c >= 0; --c) {
        const DPoint p = crossings->GetAt(c);
        int vertex = -1;
        for (int i = 0; i < n && vertex < 0; ++i) {
            if (Same(p, pl.Points[i])) vertex = i;
        }
        if (vertex < 0) continue;  // inside a segment: a real crossing
        // The product tells the cases apart: sides -1 and 1 give -1, a real passage that stays.
        // Equal sides give 1, a mere touch, and a side of 0 (open end, or nothing off the boundary
        // that way) gives 0; both are removed.
        if (offSide(vertex, -1) * offSide(vertex, 1) >= 0) crossings->RemoveAt(c);
    }
}

// The crossings of a segment, arc or ellipse with a boundary segment, taken from the
// infinite line's crossings with the full curve: only pairs (a touching single point is no
// crossing), on the side, on the element's span and not at its ends.
void SideCrossings(const DtLine& side, const CQoDtbRecord& rec, CDPointArray* out) {
    DPoint pts[2];
    int count = 0;
    bool full = false;
    DPoint s{};
    DPoint e{};
    const bool ends = rec.GetTipPoint(&s, &e) != 0;
    // A full curve passes without a span test, since each point the crossing routine finds on it
    // belongs to it. An open arc or ellipse must still contain the point, because the crossings
    // were calculated with the complete curve.
    auto onElement = [&](const DPoint& p) {
        if (rec.IsArcType() != 0) return full || CDtArc(*rec.GetDtArc()).IsOnLine(&p, 0) != 0;
        return full || CDtEllipse(*rec.GetDtEllipse()).IsOnLine(&p, 0) != 0;
    };
    if (rec.IsArcType() != 0) {
        const DtArc arc = *rec.GetDtArc();
        full = qoCalArcIsCircle(&arc) != 0;
        count = qoCalCrossLC(&side, &arc, pts);
    } else if (rec.IsEllipseType() != 0) {
        const DtEllipse el = *rec.GetDtEllipse();
        full = CDtEllipse(el).IsFull(0) != 0;
        if (qoCalInsleExt(&side, &el, pts, &count) == 0) count = 0;
    }
    if (count != 2) return;
    for (const DPoint& p : pts) {
        // The crossings belong to the infinite line through the side. For a side from (0, 0) to
        // (10, 0) and a circle of radius 5 about the origin they are (-5, 0) and (5, 0), and only
        // the second lies on the side.
        if (qoCalOnlin(&side, &p) == 0) continue;
        // An element that starts or ends on the boundary is not divided there. The tip points of a
        // full curve are ignored, as a crossing at its start angle is a real one.
        if (!full && ends && (Same(p, s) || Same(p, e))) continue;
        if (onElement(p)) out->Add(p);
    }
}

DRect PolyLineBox(const DtPolyLine& pl) {
    DRect box{{1.0, 1.0}, {-1.0, -1.0}};
    CDPointArray::MinMaxArray(pl.Points, static_cast<int>(pl.Count), &box);
    // The box grows by the error distance on each side, so that a horizontal or vertical polyline,
    // whose box would have no height or width, still overlaps a boundary it lies on. Without this
    // the quick box rejection could drop real crossings.
    const double e = qoCalErrDistGet();
    box.Min = {box.Min.x - e, box.Min.y - e};
    box.Max = {box.Max.x + e, box.Max.y + e};
    return box;
}

// The inside test of a piece's test point and the boundary crossings, per shape.
struct RectCut {
    // Must be normalised, since OnBoundary takes Min as the lower corner; CutElemWrite sees to
    // that. The units are those of the element being cut, not of the search window.
    DRect Rect;
    int Crossings(const CQoDtbRecord& rec, CDPointArray* out) const {
        return CQoGroupSch::GetCrossPointRect(&Rect, rec, out);
    }
    bool Inside(const DPoint& p) const {
        DRect r = Rect;
        return qoCalRectCheckPoint(&r, &p) == 0;
    }
    bool OnBoundary(const DPoint& p) const {
        // A side counts only along its own length, hence the range test in the other axis. In a
        // rectangle from 0 to 10, the point (10, 15) has the x of the right side but fails inY, so
        // it is not on the boundary.
        const double e = qoCalErrDistGet();
        const bool inX = p.x > Rect.Min.x - e && p.x < Rect.Max.x + e;
        const bool inY = p.y > Rect.Min.y - e && p.y < Rect.Max.y + e;
        return (inY && (ZERO(p.x - Rect.Min.x) != 0 || ZERO(p.x - Rect.Max.x) != 0)) ||
               (inX && (ZERO(p.y - Rect.Min.y) != 0 || ZERO(p.y - Rect.Max.y) != 0));
    }
};

struct PolygonCut {
    // Only the pointer is kept, so the polygon must stay alive and unchanged until CutWrite
    // returns. The rectangle and circle shapes hold copies instead.
    const DtPolyLine* Polygon;
    int Crossings(const CQoDtbRecord& rec, CDPointArray* out) const {
        return CQoGroupSch::GetCrossPointPolygon(Polygon, rec, out);
    }
    bool Inside(const DPoint& p) const {
        // Only the answer 1 counts as inside. CutWrite asks OnBoundary first where a probe may lie
        // on the edge, and otherwise tests the middle of a piece.
        return CDtPolyLine(Polygon).IsInSide(&p) == 1;
    }
    bool OnBoundary(const DPoint& p) const { return CDtPolyLine(Polygon).IsOnLine(&p) != 0; }
};

struct CircleCut {
    DtCircle Circle;
    int Crossings(const CQoDtbRecord& rec, CDPointArray* out) const {
        return CQoGroupSch::GetCrossPointCircle(&Circle, rec, out);
    }
    bool Inside(const DPoint& p) const {
        const DtArc full = FullCircle(Circle);
        return qoCalCirCheckPoint(&full, &p) == 0;
    }
    bool OnBoundary(const DPoint& p) const {
        return ZERO(std::hypot(p.x - Circle.Center.x, p.y - Circle.Center.y) - Circle.R) != 0;
    }
};

// The point that tells on which side a piece lies: the middle of a line, arc or ellipse,
// the middle of a polyline's first segment.
DPoint TestPoint(const CQoDtbRecord& piece) {
    DPoint p{};
    // An end of a cut piece usually lies on the boundary and tells nothing about its side. The
    // middle of the first segment does, because the polyline has been divided at its crossings, so
    // one inner point stands for the whole piece.
    if (piece.IsPolyLineType() != 0) {
        DtLine first{};
        if (piece.GetDtPolyLine(0, &first) != 0)
            return {(first.Start.x + first.End.x) / 2.0, (first.Start.y + first.End.y) / 2.0};
    }
    piece.GetMiddlePoint(&p);
    return p;
}

// The first segment of an open polyline from segment `from` on that passes p, leaving out a
// last segment that ends there; with parallel only one that runs along the first segment.
// -1 for none.
int LaterPass(const CDtPolyLine& pl, const DPoint& p, int from, bool parallel) {
    DtLine first{};
    // The first segment is read even when parallel is 0, so a polyline without a readable first
    // segment gives -1, and the caller then treats the point as dividing nothing.
    if (pl.GetDtLine(0, &first) == 0) return -1;
    const int segments = pl.GetCount() - 1;
    for (int k = from; k < segments; ++k) {
        DtLine s{};
        if (pl.GetDtLine(k, &s) == 0) break;
        // The last segment ending at p is the end of the polyline, not a passage through p.
        // Dividing there would leave a second piece with a single point.
        if (k == segments - 1 && Same(s.End, p)) break;
        if (qoCalOnlin2(&s, &p) == 0) continue;
        if (!parallel || CDtLine(first).IsParallel(&s) != 0) return k;
    }
    return -1;
}

// The crossings in order along an open polyline, once for each time it passes one, its
// ends left out: a point the polyline passes twice divides it twice.
void SortPasses(const CDtPolyLine& pl, CDPointArray* crossings) {
    // Each entry pairs a passage with its distance along the polyline. Sorting by that distance
    // gives the order in which CutWrite's walk divides the rest, which would go wrong if the
    // points came in the order of the shape's sides.
    std::vector<std::pair<double, DPoint>> passes;
    auto distance = [](const DPoint& a, const DPoint& b) {
        return std::hypot(b.x - a.x, b.y - a.y);
    };
    double total = 0.0;
    DtLine s{};
    for (int k = 0; pl.GetDtLine(k, &s) != 0; ++k) total += distance(s.Start, s.End);
    for (int c = 0; c < crossings->GetCount(); ++c) {
        const DPoint p = crossings->GetAt(c);
        // A position listed more than once is handled only at its first entry, because the segment
        // loop below already finds all its passages. Handling it again would divide the polyline
        // twice at the same place.
        bool seen = false;
        for (int d = 0; d < c && !seen; ++d) seen = Same(p, crossings->GetAt(d));
        if (seen) continue;
        double along = 0.0;
        double last = -1.0;
        for (int k = 0; pl.GetDtLine(k, &s) != 0; ++k) {
            if (qoCalOnlin2(&s, &p) != 0) {
                const double at = along + distance(s.Start, p);
                // A crossing at a vertex lies on two neighbouring segments but counts once. On
                // (0,0), (10,0), (10,10) the point (10,0) gives distance 10 on both segments, and
                // the second is dropped because it equals last. Distances 0 and total (here 20)
                // are the polyline's ends and divide nothing. The start value -1 of last matches
                // no real distance.
                if (ZERO(at - last) == 0 && ZERO(at) == 0 && ZERO(at - total) == 0)
                    passes.emplace_back(at, p);
                last = at;
            }
            along += distance(s.Start, s.End);
        }
    }
    std::stable_sort(passes.begin(), passes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    crossings->RemoveAll();
    for (const auto& pass : passes) crossings->Add(pass.second);
}

// The two pieces of an open polyline record divided at p on its segment k.
void SplitAtSegment(const CQoDtbRecord& rec, int k, const DPoint& p, CQoDtbRecord* before,
                    CQoDtbRecord* after) {
    // Segment k runs from vertex k to vertex k + 1, so k + 1 must be a valid index. Both point
    // lists are complete before the result records are assigned.
    const DtPolyLine& pl = *rec.GetDtPolyLine();
    CDtPolyLine a;
    CDtPolyLine b;
    for (int i = 0; i <= k; ++i) a.AddPoint(&pl.Points[i]);
    // When p is vertex k itself the point is already in the first part, and adding it again would
    // create a segment of no length.
    if (!Same(p, pl.Points[k])) a.AddPoint(&p);
    b.AddPoint(&p);
    // The second part starts with p and skips vertex k + 1 when that is the same point. With
    // vertices A, B, C, D and k = 1, a p between B and C gives A B p and p C D, while p equal to C
    // gives A B p and p D.
    for (int i = Same(p, pl.Points[k + 1]) ? k + 2 : k + 1; i < static_cast<int>(pl.Count); ++i)
        b.AddPoint(&pl.Points[i]);
    *before = rec;
    before->SetDtPolyLine(a);
    *after = rec;
    after->SetDtPolyLine(b);
}

template <class Shape>
int CutWrite(const Shape& shape, CQoDtbRecord* rec, CQoWorkDtb* target, int keepOutside,
             CQoDtbRecord& first, CQoDtbRecord& second) {
    // The base link is taken from the original record before any cutting, so each piece written
    // refers to the element it came from. A record without a database gets -1.
    const int baseDtb = rec->GetDtb() != nullptr ? rec->GetDtbNo() : -1;
    const int baseElem = static_cast<int>(rec->GetElemNo());
    auto whole = [&]() {
        target->Write(rec, baseDtb, baseElem, 0);
        return 1;
    };
    CDPointArray crossings;
    if (shape.Crossings(*rec, &crossings) == 0) {
        // Without a crossing the element lies on one side (it may touch the boundary):
        // it is one piece, written only when that is the wanted side.
        const bool cuttable = rec->IsLineType() != 0 || rec->IsArcType() != 0 ||
                              rec->IsEllipseType() != 0 || rec->IsPolyLineType() != 0;
        // Kinds that cannot be cut, such as text, skip the side test and are written whole. The
        // choice whether they belong in the group has to be made before this call.
        if (cuttable) {
            // Its side is that of any of its points off the boundary.
            std::vector<DPoint> probes{TestPoint(*rec)};
            DPoint s{};
            DPoint e{};
            if (rec->GetTipPoint(&s, &e) != 0) probes.insert(probes.end(), {s, e});
            if (const DtPolyLine* pl = rec->GetDtPolyLine())
                probes.insert(probes.end(), pl->Points, pl->Points + std::max(0, int(pl->Count)));
            // The first probe off the boundary decides, since an element without a crossing lies
            // on one side. If all probes are on the boundary, as for a line running along a side
            // of the rectangle, no side can be told and the element is written whole.
            for (const DPoint& p : probes) {
                if (shape.OnBoundary(p)) continue;
                // Equality means the unwanted side: with keepOutside 0 a point outside compares
                // false with false, and with keepOutside 1 a point inside compares true with true.
                // In both cases nothing is written and the result is still 1.
                if (shape.Inside(p) == (keepOutside != 0)) return 1;
                break;
            }
        }
        return whole();
    }

    int tips = 0;
    int tipe = 0;
    rec->GetTip(&tips, &tipe);
    DPoint start{};
    DPoint end{};
    bool ends = rec->GetTipPoint(&start, &end) != 0;
    // Opening a closed curve changes the record, so the work goes on in a copy, and rec stays as
    // the caller passed it.
    CQoDtbRecord current(*rec);
    int from = 0;

    // A kind answers here for the whole function, or with nullopt goes on below.
    if (const std::optional<int> answer =
            DispatchEtype(rec->GetEtype(), [&](auto tag) -> std::optional<int> {
                using Tag = decltype(tag);
                if constexpr (IsEtype<Tag, kEtypeLine>) {
                    const DtLine l = *rec->GetDtLine();
                    // The crossings are ordered along the line's own direction from Start to End.
                    // A line from (10, 0) to (0, 0) sorts at 180 degrees, so its crossing at x = 7
                    // comes before the one at x = 4.
                    crossings.Sort(atan2d(l.End.y - l.Start.y, l.End.x - l.Start.x));
                    return std::nullopt;
                } else if constexpr (IsEtype<Tag, kEtypeArc, kEtypeEllipse>) {
                    const bool arc = rec->IsArcType() != 0;
                    const std::uint16_t condition =
                        arc ? rec->GetDtArc()->Condition : rec->GetDtEllipse()->Condition;
                    // A filled arc or ellipse is not cut but copied complete, since its open
                    // pieces would not enclose the area.
                    if ((condition & kDtArea) != 0) return whole();
                    DPoint centre{};
                    double startAngle = 0.0;
                    bool full = false;
                    if (arc) {
                        const DtArc a = *rec->GetDtArc();
                        centre = a.Center;
                        startAngle = a.As;
                        full = qoCalArcIsCircle(&a) != 0;
                    } else {
                        // For an open ellipse the start angle is measured from the centre to its
                        // real start point, because the sort works with directions about the
                        // centre and the stored start angle is relative to the ellipse's own axis.
                        // The sum of both angles serves for a full ellipse or when the tip point
                        // cannot be read.
                        const CDtEllipse e(*rec->GetDtEllipse());
                        centre = e.Center;
                        full = e.IsFull(0) != 0;
                        DPoint s{};
                        if (!full && e.GetTipPoint(&s, nullptr) != 0)
                            startAngle = atan2d(s.y - centre.y, s.x - centre.x);
                        else
                            startAngle = e.Angle + e.As;
                    }
                    // The order must follow the curve's own direction, hence the clockwise
                    // argument. Sorted the other way, the first division would cut off a part that
                    // still contains later crossings.
                    crossings.Sort(&centre, startAngle, (condition & kDtClockwise) != 0 ? 1 : 0);
                    if (full) {
                        // A closed curve opens at its first crossing and has no ends of its own.
                        if (arc)
                            current.RefDtArc()->Condition |= kDtFull;
                        else
                            current.RefDtEllipse()->Condition |= kDtFull;
                        const DPoint open = crossings.GetAt(0);
                        if (current.Extend(&open, nullptr) == 0) return 1;
                        current.SetTip(0, 0);
                        tips = tipe = 0;
                        // With ends off, the write step below gives none of the pieces a line-end
                        // shape, and from = 1 drops the opening point, which has become both ends
                        // of the curve and has no more to divide.
                        ends = false;
                        from = 1;
                    }
                    return std::nullopt;
                } else if constexpr (IsEtype<Tag, kEtypePolyLine>) {
                    if (rec->IsArea() != 0) return whole();
                    if ((rec->GetDtPolyLine()->Condition & kDtPolyClosed) != 0) {
                        const DPoint open = crossings.GetAt(0);
                        if (current.Extend(&open, nullptr) == 0) return 1;
                        current.SetTip(0, 0);
                        tips = tipe = 0;
                        ends = false;
                        // The opening point is now both ends of the polyline; it still
                        // divides it where a later segment runs back along the first
                        // through it.
                        if (LaterPass(CDtPolyLine(current.GetDtPolyLine()), open, 1, true) < 0)
                            crossings.RemoveAt(0);
                    }
                    // This also leaves out passages at the polyline's two ends, so a retained
                    // opening point comes back only for the places in between where the polyline
                    // runs through it again.
                    SortPasses(CDtPolyLine(current.GetDtPolyLine()), &crossings);
                    return std::nullopt;
                } else {
                    return whole();
                }
            }))
        return *answer;

    auto write = [&](CQoDtbRecord& piece) {
        // Pieces on the unwanted side are dropped here, with the same comparison as for uncrossed
        // elements: keepOutside 0 drops outside pieces, 1 drops inside ones.
        const bool inside = shape.Inside(TestPoint(piece));
        if (inside == (keepOutside != 0)) return;
        DPoint ps{};
        DPoint pe{};
        piece.GetTipPoint(&ps, &pe);
        // A piece keeps a line-end shape only where its end is the element's own. A line from 0 to
        // 10 cut at 4 and 7 gives a first piece with just the start shape, a middle one with none
        // and a last one with just the end shape.
        piece.SetTip(ends && Same(ps, start) ? tips : 0, ends && Same(pe, end) ? tipe : 0);
        target->Write(&piece, baseDtb, baseElem, 0);
    };
    // Divides a piece at its crossings in order and writes the parts on the wanted side.
    auto walk = [&](CQoDtbRecord piece, const CDPointArray& points) {
        // At each step piece is the part not yet divided. For a line from 0 to 10, crossings at 4
        // and 7 and a window between them, 0 to 4 is split off and dropped, then 4 to 7 is split
        // off and written, and 7 to 10 remains for the final write, which drops it.
        for (int i = 0; i < points.GetCount(); ++i) {
            const DPoint p = points.GetAt(i);
            DPoint cs{};
            DPoint ce{};
            // A point at an end of the rest divides nothing, unless a polyline passes it
            // in between: the opening point of a closed one is both its ends.
            if (piece.GetTipPoint(&cs, &ce) != 0 && (Same(p, cs) || Same(p, ce))) {
                // When p is the start of the rest, the search begins at segment 1, since segment 0
                // holds p as its start. When p is only the end, segment 0 may already pass through
                // it.
                const int k = piece.IsPolyLineType() != 0
                                  ? LaterPass(CDtPolyLine(piece.GetDtPolyLine()), p,
                                              Same(p, cs) ? 1 : 0, false)
                                  : -1;
                if (k < 0) continue;
                SplitAtSegment(CQoDtbRecord(piece), k, p, &first, &second);
            } else if (piece.Divide(&p, &first, &second) == 0) {
                // If the division fails, the loop ends and the undivided rest is judged and
                // written as a single piece.
                break;
            }
            write(first);
            // The rest is copied out of the work record before the next round, because each
            // division overwrites both first and second.
            piece = second;
        }
        write(piece);
    };
    if (from > 0) crossings.RemoveAt(0, from);
    walk(current, crossings);
    return 1;
}

}  // namespace

// ---- crossings ---------------------------------------------------------------------------

int CQoGroupSch::GetCrossPointRect(const DRect* rect, const CQoDtbRecord& rec, CDPointArray* out) {
    // The list is emptied first, so a caller cannot gather the crossings of several shapes in one
    // array. Record kinds without a branch below add nothing and give 0.
    out->RemoveAll();
    const DRect r = Normalised(*rect);
    const DPoint corner[4] = {r.Min, {r.Max.x, r.Min.y}, r.Max, {r.Min.x, r.Max.y}};
    // The corners are taken round the rectangle, and (k + 1) % 4 joins the last one back to the
    // first, so the four sides close.
    for (int k = 0; k < 4; ++k) {
        const DtLine side{corner[k], corner[(k + 1) % 4]};
        DispatchEtype(rec.GetEtype(), [&](auto tag) {
            using Tag = decltype(tag);
            if constexpr (IsEtype<Tag, kEtypeLine>) {
                const DtLine l = *rec.GetDtLine();
                DPoint p{};
                // The line must pass through the side. An end of the line lying on the side is
                // left out, as cutting there would give a piece of no length.
                if (qoCalIns2l(&side, &l, &p) == 0 && !Same(p, l.Start) && !Same(p, l.End))
                    out->Add(p);
            } else if constexpr (IsEtype<Tag, kEtypeArc, kEtypeEllipse>) {
                SideCrossings(side, rec, out);
            } else if constexpr (IsEtype<Tag, kEtypePolyLine>) {
                const DtPolyLine* pl = rec.GetDtPolyLine();
                if (pl == nullptr || pl->Count < 2) return;
                const DRect box = PolyLineBox(*pl);
                const DRect sideBox = Normalised({side.Start, side.End});
                if (qoCalRectOutSide(&sideBox, &box) != 0) return;
                // A generous buffer of twice the vertex count plus four: five vertices get room
                // for 14 points. Its size is passed on as the limit for the crossing routine.
                std::vector<DPoint> found(static_cast<std::size_t>(pl->Count) * 2 + 4);
                const int n =
                    qoCalCrossPolyLineL(pl, &side, found.data(), static_cast<int>(found.size()));
                CDPointArray sidePoints;
                for (int i = 0; i < n; ++i) sidePoints.Add(found[static_cast<std::size_t>(i)]);
                const CDtLine sideLine(side);
                // Touching is judged per side, before the points of the four sides are mixed. Side
                // here means left or right of the line through this one rectangle side, which has
                // no meaning for crossings found on another.
                DropTouchingVertices(*pl, &sidePoints,
                                     [&](const DPoint& q) { return sideLine.Position(&q); });
                for (int i = 0; i < sidePoints.GetCount(); ++i) out->Add(sidePoints.GetAt(i));
            }
        });
    }
    // A line through a corner meets two neighbouring sides at the same point. Without removing the
    // repeat, CutWrite would see two crossings where the element is divided once.
    out->RemoveSameAll(1);
    return out->GetCount();
}

int CQoGroupSch::GetCrossPointPolygon(const DtPolyLine* polygon, const CQoDtbRecord& rec,
                                      CDPointArray* out) {
    // Unlike the rectangle version, this does not filter out the element's own ends. CutWrite
    // copes with that: SortPasses drops end points of a polyline, and the walk passes over a point
    // at an end of the rest.
    out->RemoveAll();
    const CDtPolyLine boundary(polygon);
    DispatchEtype(rec.GetEtype(), [&](auto tag) {
        using Tag = decltype(tag);
        if constexpr (IsEtype<Tag, kEtypeLine>) {
            const DtLine l = *rec.GetDtLine();
            boundary.GetCrossPoint(&l, out);
        } else if constexpr (IsEtype<Tag, kEtypeArc>) {
            const DtArc a = *rec.GetDtArc();
            boundary.GetCrossPoint(&a, out);
        } else if constexpr (IsEtype<Tag, kEtypeEllipse>) {
            const DtEllipse e = *rec.GetDtEllipse();
            boundary.GetCrossPoint(&e, out);
        } else if constexpr (IsEtype<Tag, kEtypePolyLine>) {
            boundary.GetCrossPoint(rec.GetDtPolyLine(), out);
        }
    });
    out->RemoveSameAll(1);
    return out->GetCount();
}

int CQoGroupSch::GetCrossPointCircle(const DtCircle* circle, const CQoDtbRecord& rec,
                                     CDPointArray* out) {
    out->RemoveAll();
    const CDtArc full(FullCircle(*circle));
    DPoint s{};
    DPoint e{};
    const bool ends = rec.GetTipPoint(&s, &e) != 0;
    DPoint pts[4];
    int count = 0;
    // The last branch takes the record as an ellipse without checking. That holds because the
    // function is used only when count is 2 or more, and only the line, arc and ellipse branches
    // set count; polyline crossings go straight into out.
    auto onElement = [&](const DPoint& p) {
        return DispatchEtype(rec.GetEtype(), [&](auto tag) {
            using Tag = decltype(tag);
            if constexpr (IsEtype<Tag, kEtypeLine>) {
                return CDtLine(*rec.GetDtLine()).IsOnLine(&p, 0) != 0;
            } else if constexpr (IsEtype<Tag, kEtypeArc>) {
                return CDtArc(*rec.GetDtArc()).IsOnLine(&p, 0) != 0;
            } else {
                return CDtEllipse(*rec.GetDtEllipse()).IsOnLine(&p, 0) != 0;
            }
        });
    };
    DispatchEtype(rec.GetEtype(), [&](auto tag) {
        using Tag = decltype(tag);
        if constexpr (IsEtype<Tag, kEtypeLine>) {
            const DtLine l = *rec.GetDtLine();
            count = full.GetCrossPointEx(&l, pts);
        } else if constexpr (IsEtype<Tag, kEtypeArc>) {
            const DtArc a = *rec.GetDtArc();
            count = full.GetCrossPointEx(&a, pts);
        } else if constexpr (IsEtype<Tag, kEtypeEllipse>) {
            const DtEllipse el = *rec.GetDtEllipse();
            count = full.GetCrossPointEx(&el, pts);
        } else if constexpr (IsEtype<Tag, kEtypePolyLine>) {
            const DtPolyLine* pl = rec.GetDtPolyLine();
            if (pl == nullptr || pl->Count < 2) return;
            // The circle's box is drawn in by the error distance, so a polyline that merely
            // touches the circle at its outermost points can be rejected before the crossings are
            // calculated.
            const double r = circle->R - qoCalErrDistGet();
            const DRect circleBox{{circle->Center.x - r, circle->Center.y - r},
                                  {circle->Center.x + r, circle->Center.y + r}};
            const DRect box = PolyLineBox(*pl);
            if (qoCalRectOutSide(&circleBox, &box) != 0) return;
            std::vector<DPoint> found(static_cast<std::size_t>(pl->Count) * 2);
            const DtArc arc = full;
            const int n = qoCalCrossPolyLineA(pl, &arc, found.data(), static_cast<int>(found.size()));
            for (int i = 0; i < n; ++i) out->Add(found[static_cast<std::size_t>(i)]);
            const double e0 = qoCalErrDistGet();
            // The side is -1 inside the circle, 1 outside and 0 within the error distance of it,
            // so vertices practically on the circle are skipped when looking for the neighbours
            // that decide between touching and passing.
            DropTouchingVertices(*pl, out, [&](const DPoint& q) {
                const double d = std::hypot(q.x - circle->Center.x, q.y - circle->Center.y);
                return d < circle->R - e0 ? -1 : (d > circle->R + e0 ? 1 : 0);
            });
        }
    });
    // A single point touches; an ellipse may cross a circle four times.
    if (count >= 2) {
        for (int i = 0; i < count && i < 4; ++i) {
            const DPoint& p = pts[i];
            if (ends && (Same(p, s) || Same(p, e))) continue;
            if (onElement(p) && full.IsOnLine(&p, 1) != 0) out->Add(p);
        }
    }
    out->RemoveSameAll(1);
    return out->GetCount();
}

// ---- cutting one element -----------------------------------------------------------------

int CQoGroupSch::CutElemWrite(const DRect* rect, CQoDtbRecord* rec, CQoWorkDtb* target,
                              int keepOutside) {
    // Without a shape, a record or a target nothing is done and the answer is 0; otherwise it is
    // 1, even if no piece was on the wanted side. The group's two work records serve as scratch
    // space, so two cuts on one group must not run at the same time.
    if (rect == nullptr || rec == nullptr || target == nullptr) return 0;
    return CutWrite(RectCut{Normalised(*rect)}, rec, target, keepOutside, m_recWork1, m_recWork2);
}

int CQoGroupSch::CutElemWrite(const DtPolyLine* polygon, CQoDtbRecord* rec, CQoWorkDtb* target,
                              int keepOutside) {
    if (polygon == nullptr || rec == nullptr || target == nullptr) return 0;
    return CutWrite(PolygonCut{polygon}, rec, target, keepOutside, m_recWork1, m_recWork2);
}

int CQoGroupSch::CutElemWrite(const DtCircle* circle, CQoDtbRecord* rec, CQoWorkDtb* target,
                              int keepOutside) {
    if (circle == nullptr || rec == nullptr || target == nullptr) return 0;
    return CutWrite(CircleCut{*circle}, rec, target, keepOutside, m_recWork1, m_recWork2);
}

// ---- node children against an area ------------------------------------------------------

namespace {

// Moves the area state by one child's class (inside, outside or crossing); false stops
// the walk.
bool MoveState(int* state, bool inside, bool outside) {
    // The state leaves -1 with the first classed child and stays only while the others agree.
    // Inside, inside, outside goes -1, 1, 1, 2 and stops the walk; a crossing child leads to 2 at
    // once. State 2 is final, as neither condition accepts it.
    if (inside && (*state == -1 || *state == 1)) {
        *state = 1;
        return true;
    }
    if (outside && (*state == -1 || *state == 0)) {
        *state = 0;
        return true;
    }
    *state = 2;
    return false;
}

}  // namespace

int CQoGroupSch::CheckInsedeAreaProc(std::uint32_t /*flags*/, CQoDtbRecord* rec, long context) {
    auto* area = reinterpret_cast<AreaState*>(context);
    if (rec->IsNodeType() != 0) {
        // The nested walk works on the same AreaState, so its children count like direct ones. Its
        // outcome is read from the state, and -1 passes a mixed result up to stop the outer walk
        // as well.
        rec->LoopChildLink(kAreaWalk, CheckInsedeAreaProc, context);
        return area->State == 2 ? -1 : 0;
    }
    if (rec->IsPolyLineType() != 0 && rec->GetPolyLineCount() < 1) return 16;
    CQoElem elem;
    // Text has no outline of its own to test, so an element is built from its string, base point
    // and character data. If that fails, the base point alone stands for the text.
    if (rec->IsCharType() != 0) {
        DPoint base{};
        ChrInfo info{};
        int style = 0;
        rec->GetDtChar(&base, &info, &style);
        std::uint32_t length = 0;
        const char* text = rec->GetDtCharString(&length);
        const DPoint unit{1.0, 1.0};
        CQoFig* fig = area->Context->Group->GetFig();
        if (qoText2CheckElem(fig, &unit, &base, &info, text, &elem) == 0) elem = CQoElem(&base);
    } else if (rec->IsPointType() != 0 || rec->IsLineType() != 0 || rec->IsArcType() != 0 ||
               rec->IsEllipseType() != 0 || rec->IsPolyLineType() != 0) {
        if (rec->GetElem(&elem, nullptr) == 0) return 0;
    } else {
        // Kinds that cannot be tested leave the state alone. A node made up only of these keeps -1
        // and is then neither copied whole nor dissolved as a result of this check.
        return 0;
    }
    // Polygon classes: 0 outside, 1 inside, 2 to 5 crossing.
    const int c = area->Area->CheckInseideArea(elem, 0);
    if (c < 0 || c > 5) return -1;
    return MoveState(&area->State, c == 1, c == 0) ? 0 : -1;
}

int CQoGroupSch::CheckInsideAreaCirProc(std::uint32_t /*flags*/, CQoDtbRecord* rec, long context) {
    auto* area = reinterpret_cast<AreaState*>(context);
    if (rec->IsNodeType() != 0) {
        rec->LoopChildLink(kAreaWalk, CheckInsideAreaCirProc, context);
        return area->State == 2 ? -1 : 0;
    }
    if (rec->IsPolyLineType() != 0 && rec->GetPolyLineCount() < 1) return 16;
    if (rec->IsPointType() == 0 && rec->IsLineType() == 0 && rec->IsArcType() == 0 &&
        rec->IsEllipseType() == 0 && rec->IsPolyLineType() == 0 && rec->IsCharType() == 0)
        return 0;
    // The walk needs a context whose test shape is a DtCircle, so this callback may only be used
    // for circle cuts. Area in the state is not used here.
    const DtArc circle = FullCircle(*static_cast<const DtCircle*>(area->Context->TestShape));
    const DPoint unit{1.0, 1.0};
    // Circle classes: 0 inside, 1 outside, 2 to 4 crossing.
    const int c = qoCalCirCheck(&circle, &unit, *rec);
    if (c < 0 || c > 4) return -1;
    // Inside and outside have the opposite numbers to the polygon classes, so the arguments are
    // deliberately not the same as in the polygon callback.
    return MoveState(&area->State, c == 0, c == 1) ? 0 : -1;
}

// ---- the record callbacks ----------------------------------------------------------------

int CQoGroupSch::AddElemCutCommon(int kind, std::uint32_t flags, CQoDtbRecord* rec,
                                  const CutContext& context) {
    if (context.Explode != 0) rec->ClearExAttr();
    // The mark against cutting is honoured only while the surrounding node is kept. Once a parent
    // is dissolved, its children are cut like single elements.
    bool uncut = (rec->GetCondition() & kElemNoCut) != 0 && context.Explode == 0;
    bool explode = false;
    CQoFig* fig = context.Group->GetFig();
    CQoLayerCtrl* layers = fig != nullptr ? context.Group->GetLayerCtrl() : nullptr;

    if (context.Whole == 0 && rec->IsNodeType() != 0 && rec->GetNodeType() == 2 &&
        rec->GetQoEntityProc(0) != nullptr && context.TestShape != nullptr) {
        if (kind == kShapeRect) {
            CQoDtbRecord copy(*rec);
            CDtRect box(DRect{{1.0, 1.0}, {-1.0, -1.0}});
            copy.GetMaxRect(&box, 0, 1, nullptr, nullptr);
            const CDtRect test(*static_cast<const DRect*>(context.TestShape));
            const int c = test.Check(&box);
            if (c == 0) return 0;
            if (c == 1)
                uncut = true;
            else
                explode = true;
        } else {
            CQoElemArray area;
            if (kind == kShapePolygon) {
                area.AddDt(static_cast<const DtPolyLine*>(context.TestShape), 0);
                area.CheckClose(0);
            }
            // The state lives on the stack and is reached by the callback through the long
            // argument, which works because the walk is finished before the state is read.
            AreaState state{-1, &context, &area};
            rec->LoopChildLink(kAreaWalk, kind == kShapePolygon ? CheckInsedeAreaProc
                                                               : CheckInsideAreaCirProc,
                               reinterpret_cast<long>(&state));
            if (state.State == 0) return 0;
            if (state.State == 1)
                uncut = true;
            else if (state.State == 2)
                explode = true;
        }
    }
    if (explode || context.Explode != 0) {
        // Records that are not displayed are left out when a node is dissolved; otherwise they
        // could turn up as separate elements without the node that hid them.
        if (rec->IsNoDisp() != 0) return 0;
        rec->ClearExAttr();
        rec->SetCondition(0);
        if (rec->IsNodeTypeDim() != 0) rec->SetDtNode(kUnknownDimension);
    }

    CQoWorkDtb* target = context.Target;
    const int baseDtb = rec->GetDtb() != nullptr ? rec->GetDtbNo() : -1;
    const int baseElem = static_cast<int>(rec->GetElemNo());
    if (rec->IsNodeType() != 0) {
        // The node is written before its children, because NodeBegin needs its record number for
        // them to hang from. If the write fails, the children are skipped too and do not land in
        // the group without a parent.
        const long n = target->Write(rec, baseDtb, baseElem, 0);
        CQoDtbCtrl* ctrl = target->GetDtbCtrl();
        if (n <= 0 || ctrl == nullptr || target->GetDtbTemp() == nullptr) return 0;
        const int targetNo = target->GetDtbTemp()->GetDtbNo();
        if (ctrl->NodeBegin(targetNo, static_cast<std::uint32_t>(n)) <= 0) return 0;
        // Working on a copy keeps the decision within this branch: Whole and Explode pass down to
        // all levels below the node, while its siblings still see the caller's context.
        CutContext inner = context;
        inner.Whole = (context.Whole != 0 || uncut) ? 1 : 0;
        inner.Explode = (context.Explode != 0 || explode) ? 1 : 0;
        const DtbLinkProc fn = kind == kShapeRect      ? AddElemCutFunc
                               : kind == kShapePolygon ? AddElemCutFunc2
                                                       : AddElemCutFunc3;
        rec->LoopChildLink(flags, fn, reinterpret_cast<long>(&inner));
        rec->LoopAttrLink(flags, fn, reinterpret_cast<long>(&inner));
        // Closes the node opened above, so that records written afterwards do not become its
        // children. No path leaves between the successful NodeBegin and this call.
        ctrl->NodeEnd(targetNo, -1);
        return 0;
    }

    // Whole records are written without a distance check, so Sch and both shapes may be null here,
    // as they are when AddElemCut makes the context.
    if (context.Whole != 0) {
        target->Write(rec, baseDtb, baseElem, 0);
        return 0;
    }
    const DPoint elemScale = LayerScale(layers, static_cast<int>(rec->GetLayNo()));
    CQoSch* sch = context.Sch;
    if (context.TestShape != nullptr && sch != nullptr) {
        double dist = kSchNoDist;
        const DPoint unit{1.0, 1.0};
        int answer = 0;
        if (kind == kShapeRect) {
            answer = CQoSch::RectDistCheck(context.TestShape, *rec, &elemScale, &dist, sch);
        } else if (kind == kShapePolygon) {
            // The area check is switched on only for this one call and then put back, so the
            // caller's search setting survives the walk.
            const int saved = sch->m_bPolygonAreaCheck;
            sch->m_bPolygonAreaCheck = 1;
            answer = CQoSch::PolyLineDistCheck(context.TestShape, *rec, &unit, &dist, sch);
            sch->m_bPolygonAreaCheck = saved;
        } else {
            // The search measures against its circle as a full arc.
            const DtArc circle = FullCircle(*static_cast<const DtCircle*>(context.TestShape));
            answer = CQoSch::CirDistCheck(&circle, *rec, &unit, &dist, sch);
        }
        // Any answer but 0 means the record is not selected by the test shape, and nothing is
        // written for it. Elements that merely touch the boundary fall out here, as the test shape
        // lies slightly inside the real one.
        if (answer != 0) return 0;
    }
    // An element that may not be cut still has to lie on the wanted side to be copied.
    if (uncut) {
        target->Write(rec, baseDtb, baseElem, 0);
        return 0;
    }
    const int keepOutside = sch != nullptr && (sch->GetMode() & kSchModeOutside) != 0 ? 1 : 0;
    CQoGroupSch& group = *context.Group;
    if (kind == kShapeRect) {
        // The cutting rectangle is held in scaled units and is divided by the scale of the
        // element's own layer. With 0 to 20 and a layer scale of 2, the element is cut at 0 and 10
        // in its own coordinates.
        const DRect r = Scaled(*static_cast<const DRect*>(context.CutShape), elemScale, true);
        group.CutElemWrite(&r, rec, target, keepOutside);
    } else if (kind == kShapePolygon) {
        group.CutElemWrite(static_cast<const DtPolyLine*>(context.CutShape), rec, target,
                           keepOutside);
    } else {
        group.CutElemWrite(static_cast<const DtCircle*>(context.CutShape), rec, target,
                           keepOutside);
    }
    return 0;
}

int CQoGroupSch::AddElemCutFunc(std::uint32_t flags, CQoDtbRecord* rec, long context) {
    return AddElemCutCommon(kShapeRect, flags, rec, *reinterpret_cast<CutContext*>(context));
}

int CQoGroupSch::AddElemCutFunc2(std::uint32_t flags, CQoDtbRecord* rec, long context) {
    return AddElemCutCommon(kShapePolygon, flags, rec, *reinterpret_cast<CutContext*>(context));
}

int CQoGroupSch::AddElemCutFunc3(std::uint32_t flags, CQoDtbRecord* rec, long context) {
    return AddElemCutCommon(kShapeCircle, flags, rec, *reinterpret_cast<CutContext*>(context));
}

// ---- the cut searches --------------------------------------------------------------------

int CQoGroupSch::RunCut(CQoSch* sch, CQoFig* /*fig*/, int layer, int kind, const void* searched,
                        const void* cutShape, const void* testShape) {
    const std::uint32_t saved = sch->GetMode();
    // The cross bit is needed so that elements passing through the boundary are found as well. The
    // caller's mode is back before the hits are handled, since the outside bit is read from it
    // again further on.
    sch->SetMode(saved | kSchModeCross);
    RunSearch(sch, GetFig(), layer, searched, kind, 0, 0);
    sch->SetMode(saved);
    if (GetCount() != 0) return 0;
    const int keepOutside = (saved & kSchModeOutside) != 0 ? 1 : 0;
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    if (ctrl == nullptr) return 0;
    CQoLayerCtrl* layers = GetLayerCtrl();
    const DPoint searchScale = LayerScale(layers, layer);
    CQoWorkDtb* group = m_pGroupDtb;

    // The hits are copied, so the loop does not depend on the search's own list while the same
    // search object is used for the distance checks of node children.
    const std::vector<SchElem> hits = sch->GetDataSchElem();
    for (const SchElem& hit : hits) {
        if (hit.pDtb == nullptr) continue;
        CQoDtbRecord rec;
        if (ctrl->Read(hit.pDtb->GetDtbNo(), hit.ElemNo, &rec) < 0) continue;
        if (rec.IsNodeType() != 0) {
            CutContext context{this, sch, layer, cutShape, testShape, 0, 0, group};
            AddElemCutCommon(kind, kCutWalk, &rec, context);
            continue;
        }
        // After this search Dist carries an area class, not a length. Classes 0 and 1 are
        // uncrossed and go in whole; higher ones are crossed and are cut, unless the element is
        // marked as not to be cut.
        const int cls = static_cast<int>(hit.Dist);
        if ((rec.GetCondition() & kElemNoCut) != 0 || cls == 0 || cls == 1) {
            group->Write(&rec, hit.pDtb->GetDtbNo(), static_cast<int>(hit.ElemNo), 0);
            continue;
        }
        if (kind == kShapeRect) {
            // The normalised rectangle in the element's own units: the cutting rectangle
            // divided by its layer's scale (the search layer's when they are equal).
            DPoint elemScale = LayerScale(layers, static_cast<int>(rec.GetLayNo()));
            // If both scales count as equal, the search layer's exact value is used, so dividing
            // takes back precisely the multiplication done in SchRectCut and the cut lies on the
            // window the user gave.
            if (EQSCALE(elemScale.x, searchScale.x) != 0 && EQSCALE(elemScale.y, searchScale.y) != 0)
                elemScale = searchScale;
            const DRect r = Scaled(*static_cast<const DRect*>(cutShape), elemScale, true);
            CutElemWrite(&r, &rec, group, keepOutside);
        } else if (kind == kShapePolygon) {
            CutElemWrite(static_cast<const DtPolyLine*>(cutShape), &rec, group, keepOutside);
        } else {
            CutElemWrite(static_cast<const DtCircle*>(cutShape), &rec, group, keepOutside);
        }
    }
    return 1;
}

int CQoGroupSch::SchRectCut(CQoSch* sch, CQoFig* fig, int layer, const DRect* rect, int) {
    if (sch == nullptr || rect == nullptr || Prepare(fig, true) == 0) return 0;
    // A window without width or height encloses nothing and is refused. The group has already been
    // prepared by then, so the cut marker is set even for this answer.
    if (ZERO(rect->Max.x - rect->Min.x) != 0 || ZERO(rect->Max.y - rect->Min.y) != 0) return 0;
    CQoLayerCtrl* layers = GetLayerCtrl();
    if (layer == -1 && layers != nullptr) layer = layers->GetActive();
    const DRect normal = Normalised(*rect);
    // Multiplying by the search layer's scale gives a rectangle in common units, which is later
    // divided by each element's layer scale. A window from 0 to 10 on a layer of scale 2 becomes 0
    // to 20 and cuts an element on a layer of scale 4 at 0 and 5.
    const DRect cutting = Scaled(normal, LayerScale(layers, layer), false);
    DRect test = cutting;
    DRect searched = normal;
    // Elements that only touch the window's sides stay out of the cut.
    CQoRectMargin shrinkTest(&test, 1);
    CQoRectMargin shrinkSearched(&searched, 1);
    return RunCut(sch, fig, layer, kShapeRect, &searched, &cutting, &test);
}

int CQoGroupSch::SchPolygonCut(CQoSch* sch, CQoFig* fig, int layer, const DtPolyLine* polygon,
                               int) {
    if (sch == nullptr || polygon == nullptr || Prepare(fig, true) == 0) return 0;
    if ((polygon->Condition & kDtPolyClosed) == 0 || polygon->Count < 3) return 0;
    CDPointArray self;
    // A boundary that crosses itself has no clear inside, so neither the offset inwards nor the
    // side of a piece could be decided.
    if (CDtPolyLine::GetSelfCrossPoint(polygon->Points, static_cast<int>(polygon->Count), 1, &self) != 0)
        return 0;
    CQoLayerCtrl* layers = GetLayerCtrl();
    if (layer == -1 && layers != nullptr) layer = layers->GetActive();
    const DPoint scale = LayerScale(layers, layer);
    CDtPolyLine scaled(polygon);
    scaled *= scale;
    CQoElemArray sense;
    sense.AddDt(scaled.GetDtPolyLine(), 0);
    const int dir = sense.CheckDir();
    // Inwards: the left of a counter-clockwise (-1) boundary, the right of a clockwise one.
    CDtPolyLine test(scaled);
    // The offset is made in scaled units and scaled back afterwards, so the error distance has its
    // true size: at scale 2 the polygon moves in by half of it in its own units. The cut itself
    // uses the polygon as given, and only the search and the tests use the smaller one.
    test.Offset(qoCalErrDistGet(), dir);
    test /= scale;
    const DtPolyLine* shape = test.GetDtPolyLine();
    return RunCut(sch, fig, layer, kShapePolygon, shape, polygon, shape);
}

int CQoGroupSch::SchCircleCut(CQoSch* sch, CQoFig* fig, int layer, const DtCircle* circle, int) {
    if (sch == nullptr || circle == nullptr || Prepare(fig, true) == 0) return 0;
    const double e = qoCalErrDistGet();
    // The radius must exceed the error distance, since the test circle is smaller by that amount
    // and would otherwise shrink to nothing or get a negative radius.
    if (circle->R <= e) return 0;
    CQoLayerCtrl* layers = GetLayerCtrl();
    if (layer == -1 && layers != nullptr) layer = layers->GetActive();
    const DtCircle test{circle->Center, circle->R - e};
    return RunCut(sch, fig, layer, kShapeCircle, &test, circle, &test);
}

// ---- whole elements with their parents ---------------------------------------------------

int CQoGroupSch::AddElemCutNodeWrite(int dtbNo, int elemNo) {
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    if (ctrl == nullptr || m_pGroupDtb == nullptr || m_pGroupDtb->GetDtbTemp() == nullptr) return -1;
    CQoDtbRecord rec;
    if (ctrl->Read(dtbNo, static_cast<std::uint32_t>(elemNo), &rec) < 0) return -1;
    const std::uint32_t father = rec.GetLinkFather();
    if (father == 0) return 0;
    // A parent already in the group is used again, so that several elements picked from one node
    // end up under a single copy of it.
    const int inGroup = m_pGroupDtb->FindBaseLinkToElemNo(dtbNo, static_cast<int>(father));
    if (inGroup > 0) return inGroup;
    // The recursion climbs to the outermost parent and writes on the way back. For element C in B
    // in A, the call for C asks for B's parents, which writes A first; B is then written inside A,
    // and B's record number is the answer for C.
    const int grand = AddElemCutNodeWrite(dtbNo, static_cast<int>(father));
    if (grand < 0) return grand;
    // The parent goes in as a node record of its own (its children are not copied with
    // it): an entry that only refers to the figure's node cannot take children in the
    // group.
    CQoDtbRecord parent;
    if (ctrl->Read(dtbNo, father, &parent) < 0) return -1;
    const int groupNo = m_pGroupDtb->GetDtbTemp()->GetDtbNo();
    const bool begun = grand > 0 && ctrl->NodeBegin(groupNo, static_cast<std::uint32_t>(grand)) > 0;
    const long written = m_pGroupDtb->Write(&parent, dtbNo, static_cast<int>(father), 1);
    // The node is closed before the write is judged, so a failed write does not leave it open for
    // later records.
    if (begun) ctrl->NodeEnd(groupNo, -1);
    return written > 0 ? static_cast<int>(written) : -1;
}

int CQoGroupSch::AddElemCut(CQoFig* fig, int dtbNo, int elemNo, int toggle) {
    if (Prepare(fig, true) == 0) return 0;
    CQoWorkDtb& group = *m_pGroupDtb;
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    if (ctrl == nullptr) return 0;
    CQoDtbRecord rec;
    if (ctrl->Read(dtbNo, static_cast<std::uint32_t>(elemNo), &rec) < 0) return 0;
    // An element already in the group is never added twice. Without toggle the call changes
    // nothing and still answers 1.
    if (group.FindBaseLinkToElemNo(dtbNo, elemNo) > 0) {
        if (toggle != 0) {
            // The element's copy and the copies of its children.
            DeleteLinked(&group, dtbNo, elemNo);
            struct Removal {
                CQoGroupSch* group;
                int dtbNo;
            } removal{this, dtbNo};
            // The children have group records with base links of their own, so deleting the
            // element's record alone would not reach them. Packing waits until after the walk,
            // once all deletions are done.
            rec.LoopChildLink(kAreaWalk,
                              [](std::uint32_t, CQoDtbRecord* child, long data) {
                                  auto* r = reinterpret_cast<Removal*>(data);
                                  r->group->DeleteLinked(r->group->m_pGroupDtb, r->dtbNo,
                                                         static_cast<int>(child->GetElemNo()));
                                  return 0;
                              },
                              reinterpret_cast<long>(&removal));
            group.Pack();
        }
        return 1;
    }
    const int parent = AddElemCutNodeWrite(dtbNo, elemNo);
    if (parent < 0) return 0;
    const int groupNo = group.GetDtbTemp()->GetDtbNo();
    const bool begun = parent > 0 && ctrl->NodeBegin(groupNo, static_cast<std::uint32_t>(parent)) > 0;
    // Whole is set and there is no search or shape, so the common routine copies without testing
    // or cutting. The rectangle kind only decides which callback carries the walk into the
    // children.
    CutContext context{this, nullptr, 0xFFFF, nullptr, nullptr, 1, 0, &group};
    AddElemCutCommon(kShapeRect, kCutWalk, &rec, context);
    if (begun) ctrl->NodeEnd(groupNo, -1);
    return 1;
}
