/*
 * Works on the loops a search has fixed in a drawing database: tests their elements, rewrites
 * them, measures length and area, sets points at even distances and builds placed copies. Edits
 * and tests run through WalkLoopElements, which goes by record number over the loop database,
 * while measures, points and copies follow each loop node's chain of children. LineToPolyline
 * releases the nodes' links, so whatever needs the children has to run before it. Areas rest on
 * one signed measure in which counter-clockwise is negative. Distance points carry the unused part
 * of a pitch from element to element, so spacing runs on across corners and from loop to loop.
 */
#include "cad/converters/records/zucv_sch_loop.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/geometry/zucv_dt_arc.h"
#include "cad/convkernel/geometry/zucv_dt_polyline.h"
#include "cad/convkernel/process/zucv_proc_ctrl.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/edit/qo_curve_proc.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_line_arc.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/search/qo_loop.h"
#include "cad/kernel/search/qo_loop_array.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The live children of a node in link order; fn returns false to stop. False when a
// child cannot be read.
template <class Fn>
bool ForEachChild(const CQoDtbRecord& node, Fn fn) {
    CQoDtbCtrl* ctrl = node.GetDtbCtrl();
    // A null database or a record that is not a node counts as a failed read, which CreateLoopLook
    // passes on as its own failure.
    if (ctrl == nullptr || !node.IsNodeType()) return false;
    // A link chain longer than its database is broken: the walk ends there.
    std::uint32_t guard = 1u << 24;
    for (std::uint32_t n = node.GetDtbRecordPtr()->Kind.Node.LinkChild; n != 0 && guard-- > 0;) {
        CZuCvRecord child;
        if (ctrl->Read(node.GetDtbNo(), n, &child) < 0) return false;
        // The next link is taken before the record is tested or handed out, so deleted children
        // are stepped over and a visitor may alter its copy without disturbing the walk.
        n = child.GetDtbRecordPtr()->Rec.Link.Next;
        if (child.IsDelete()) continue;
        // A visitor that stops early still gives true; false is kept for reads that fail, so a
        // visitor has to report its own trouble through a captured flag, as GetComposedPoints
        // does.
        if (!fn(child)) return true;
    }
    return true;
}

// The fixed loop nodes of the search, in order.
template <class Fn>
void ForEachLoopNode(CQoSchLoop* search, Fn fn) {
    // A null search has no loops. A node that cannot be fetched is left out but the others keep
    // their index, which GetSearchLoopArea needs to match loops to nodes.
    const int n = search != nullptr ? search->GetCountFixedLoop() : 0;
    for (int i = 0; i < n; ++i) {
        CZuCvRecord node;
        if (search->GetNodeFixedLoop(i, &node) != 0) fn(i, node);
    }
}

// Angles are in degrees, as in the arc records themselves.
DPoint ArcPoint(const DPoint& c, double r, double angle) {
    return DPoint{c.x + r * cosd(angle), c.y + r * sind(angle)};
}

// The result is the part that the two radii, s to c to e, add to the measure of GetArea_Line, not
// the area of the triangle. With s (1,0), e (0,1) and c at the origin it is 0, since both radii
// lie on the axes.
double Triangle(const DPoint& s, const DPoint& e, const DPoint& c) {
    return ((s.y - e.y) * c.x + (s.y - c.y) * s.x + (c.y - e.y) * e.x) / 2;
}

// The opening of an arc from a0 to a1 counter-clockwise, degrees.
double Opening(double a0, double a1) {
    // Equal angles give 0 here, and a difference of exactly 360 stays 360. From 350 to 10 the
    // difference -340 becomes 20.
    double d = a1 - a0;
    while (d < 0) d += 360.0;
    while (d > 360.0) d -= 360.0;
    return d;
}

// Puts the work area back on the figure of the last loop visited. A null work area means the
// caller wants the measure alone; without a last node the work area stays closed.
void ReopenWork(CQoSchLoop* search, CQoWorkDtb* work, const CQoDtbRecord* last) {
    if (work == nullptr) return;
    work->Close();
    if (last == nullptr || last->GetFig() == nullptr) return;
    work->Open(last->GetFig());
    if (last->GetDtbNo() >= 0) work->Add(search->GetFixedLoopDtb());
}

}  // namespace

// --- CZuCvSchLoop -------------------------------------------------------------------------

int CZuCvSchLoop::IsLoopNode(const CQoDtbRecord* rec) {
    // A loop node is known by its name, so other nodes in the same database are treated as
    // elements by the walk.
    const char* name = rec != nullptr && rec->IsNodeType() ? rec->GetDtNode() : nullptr;
    return name != nullptr && std::strcmp(name, kNodeName) == 0 ? 1 : 0;
}

// The caller sets the element type to polyline beforehand; this fills in the data and writes the
// record. A null attr or a negative layer keeps what the record has, while its extra attributes
// are dropped in either case. The caller's poly is changed too, as its approximation setting is
// reset.
int CZuCvSchLoop::UpdatePolyline(CQoDtbRecord* rec, CDtPolyLine& poly, const ZuCvLinAttr* attr,
                                 int layer, CQoDtbCtrl* ctrl) {
    if (rec == nullptr || ctrl == nullptr) return 0;
    if (attr != nullptr) rec->SetLineAttr(&attr->Attr);
    if (layer >= 0) rec->SetLayNo(layer);
    rec->ClearExAttr();
    rec->ClearSubExAttr();
    poly.SetApprox(0);
    rec->SetDtPolyLine(poly);
    return ctrl->Update(*rec);
}

// The visitor's answer steers the walk: positive marks a find and goes on, 0 goes on, negative
// stops. A stop does not take back an earlier find, so the result can be 1 after an early end.
template <class Visit>
int CZuCvSchLoop::WalkLoopElements(Visit visit) {
    CQoDtbCtrl* ctrl = GetFig() != nullptr ? GetFig()->GetDtbCtrl() : nullptr;
    const int dtbNo = GetDtbNoFixedLoop();
    if (ctrl == nullptr || dtbNo < 0) return 0;
    int found = 0;
    // The count is taken once, so records added by a visitor are not visited. Record numbers start
    // at 1, as 0 stands for no record in the link chains.
    const auto count = static_cast<std::uint32_t>(ctrl->GetRecordCount(dtbNo));
    for (std::uint32_t n = 1; n <= count; ++n) {
        CZuCvRecord rec;
        if (ctrl->Read(dtbNo, n, &rec) < 0 || rec.IsDelete() || IsLoopNode(&rec)) continue;
        const int r = visit(rec, *ctrl);
        if (r < 0) break;
        if (r > 0) found = 1;
    }
    return found;
}

// Plain lines and nodes pass as well as polylines and arcs; an ellipse or a point, for example,
// gives 1.
int CZuCvSchLoop::IsUseExceptPolyAndArc() {
    return WalkLoopElements([](CZuCvRecord& rec, CQoDtbCtrl&) {
        return rec.IsLineType() || rec.IsArcType() || rec.IsPolyLineType() || rec.IsNodeType() ? 0
                                                                                               : 1;
    });
}

int CZuCvSchLoop::IsArcSameSEPoint(double tolerance, int circle) {
    return WalkLoopElements([=](CZuCvRecord& rec, CQoDtbCtrl&) {
        DtArc arc{};
        if (!rec.IsArcType() || rec.GetDtArc(&arc) == 0) return 0;
        // For a full circle the tolerance plays no part: it counts as a find when circle is 0 and
        // is passed over otherwise.
        if (CDtArc(arc).IsCircle(1) != 0) return circle == 0 ? 1 : 0;
        const CZuCvDtArc zarc(arc);
        return zarc.IsSameSEPoint(tolerance) != 0 ? 1 : 0;
    });
}

// Replaces arcs whose two ends meet within the tolerance by the chord between them. Full circles
// are left out, since their ends meet by nature and a chord would wipe out the whole outline.
int CZuCvSchLoop::ArcSameSEToLine(double tolerance) {
    return WalkLoopElements([=](CZuCvRecord& rec, CQoDtbCtrl& ctrl) {
        DtArc arc{};
        if (!rec.IsArcType() || rec.GetDtArc(&arc) == 0 || CDtArc(arc).IsCircle(1) != 0) return 0;
        if (CZuCvDtArc(arc).IsSameSEPoint(tolerance) == 0) return 0;
        DtLine line{ArcPoint(arc.Center, arc.R, arc.As), ArcPoint(arc.Center, arc.R, arc.Ae)};
        if ((arc.Condition & 1) != 0) std::swap(line.Start, line.End);
        // The arc's own record is reused, so the line keeps the arc's place in record order, on
        // which LineToPolyline depends when it joins neighbours.
        rec.SetEtype(kEtypeLine);
        rec.SetDtLine(&line);
        return ctrl.Update(rec) > 0 ? 1 : 0;
    });
}

int CZuCvSchLoop::EllipseToPoly() {
    return WalkLoopElements([](CZuCvRecord& rec, CQoDtbCtrl& ctrl) {
        DtEllipse ellipse{};
        if (!rec.IsEllipseType() || rec.GetDtEllipse(&ellipse) == 0) return 0;
        CZuCvDtPolyLine poly;
        poly.ConvEllipse(&ellipse);
        // An ellipse that yields no points is left as it was, before anything in the record is
        // touched.
        if (poly.GetCount() == 0) return 0;
        rec.SetEtype(kEtypePolyLine);
        // Null attr and layer -1 keep the ellipse's line attributes and layer on the polyline.
        return UpdatePolyline(&rec, poly, nullptr, -1, &ctrl) > 0 ? 1 : 0;
    });
}

namespace {

// 1 when the test holds for some polyline of the walk.
template <class Test>
int AnyPolylineVisit(CZuCvRecord& rec, Test test) {
    // Other elements and unreadable polylines answer 0 and not a negative value, so they do not
    // end the walk.
    if (!rec.IsPolyLineType()) return 0;
    CZuCvDtPolyLine poly;
    return rec.GetDtPolyLine(&poly) != 0 && test(poly) != 0 ? 1 : 0;
}

}  // namespace

// Looks inside polylines alone. A short line held as its own record is noticed once LineToPolyline
// has merged it into one.
int CZuCvSchLoop::IsShortLengthLine(double tolerance) {
    return WalkLoopElements([=](CZuCvRecord& rec, CQoDtbCtrl&) {
        return AnyPolylineVisit(
            rec, [=](const CZuCvDtPolyLine& p) { return p.IsShortLengthLine(tolerance); });
    });
}

int CZuCvSchLoop::IsOnLinePoint(double tolerance) {
    return WalkLoopElements([=](CZuCvRecord& rec, CQoDtbCtrl&) {
        return AnyPolylineVisit(
            rec, [=](const CZuCvDtPolyLine& p) { return p.IsOnLinePoint(tolerance); });
    });
}

// Each polyline is tested against itself; a crossing between two separate elements is not looked
// for.
int CZuCvSchLoop::IsSelfCross(double tolerance) {
    return WalkLoopElements([=](CZuCvRecord& rec, CQoDtbCtrl&) {
        return AnyPolylineVisit(rec,
                                [=](const CZuCvDtPolyLine& p) { return p.IsSelfCross(tolerance); });
    });
}

// Works in two passes: arcs with meeting ends become lines, then short segments are taken out of
// the polylines. The result is 1 when either pass changed something.
int CZuCvSchLoop::OptimizeShortLengthLine(double lineTolerance, double arcTolerance) {
    int changed = ArcSameSEToLine(arcTolerance);
    // The new lines have to be merged first, because the second pass ends at the first record that
    // is neither arc, polyline nor node. Layer and attributes stay as they are.
    if (changed == 1) LineToPolyline(-1, nullptr);
    if (WalkLoopElements([=](CZuCvRecord& rec, CQoDtbCtrl& ctrl) {
            if (rec.IsArcType()) return 0;
            // An element of another kind ends the pass; polylines shortened before it stay
            // shortened and still count as a change.
            if (!rec.IsPolyLineType()) return rec.IsNodeType() ? 0 : -1;
            CZuCvDtPolyLine poly;
            if (rec.GetDtPolyLine(&poly) == 0) return -1;
            if (poly.OptimizeShortLengthLine(lineTolerance) == 0) return 0;
            rec.SetDtPolyLine(poly);
            return ctrl.Update(rec) > 0 ? 1 : 0;
        }) != 0)
        changed = 1;
    return changed;
}

namespace {

// The opening of an arc or ellipse in degrees; a full turn 360.
double Opening(double as, double ae, std::uint16_t condition) {
    // Unlike the two-angle version, equal angles mean a whole turn here: 30 to 30 gives 360, not
    // 0. From 350 to 10 both give 20.
    if ((condition & kDtFull) != 0) return 360.0;
    double d = ae - as;
    while (d <= 0) d += 360.0;
    while (d > 360.0) d -= 360.0;
    return d;
}

// The comparison is exact, so points that differ by mere rounding count as two and both enter the
// list.
bool SamePoint(const DPoint& a, const DPoint& b) {
    return a.x == b.x && a.y == b.y;
}

// The piece's first point (into an empty list only, or unless the list already ends with
// it), then its others; a closed piece closes the list again.
void AppendPiece(CDPointArray* out, const CDtPolyLine& piece, bool firstOnlyIntoEmpty) {
    const DPoint* p = piece;
    const int n = piece.GetCount();
    if (n < 1) return;
    const int size = out->GetSize();
    // Arcs and ellipses drop their first point whenever the list holds something, being taken to
    // start where the last element ended. Polylines drop it only on an exact match, so a gap
    // before a polyline keeps both points.
    const bool first =
        firstOnlyIntoEmpty ? size == 0 : size == 0 || !SamePoint((*out)[size - 1], p[0]);
    if (first) out->Add(p[0]);
    for (int i = 1; i < n; ++i) out->Add(p[i]);
    if (piece.IsClose() != 0 && out->GetSize() >= n && !SamePoint((*out)[n - 1], p[0]))
        out->Add(p[0]);
}

}  // namespace

// Strings the points of all fixed loops into one list, emptied first, with no mark between loops.
// On 0 after an unexpected element the list still holds the points gathered up to it, so callers
// have to go by the return value.
int CZuCvSchLoop::GetComposedPoints(CDPointArray* out) {
    if (out == nullptr) return 0;
    out->RemoveAll();
    bool unexpected = false;
    ForEachLoopNode(this, [&](int, CZuCvRecord& node) {
        int dir = 0;
        int closed = 0;
        DRect rect{};
        double length = 0;
        // The walk over the nodes cannot be stopped from inside, so the flag makes the remaining
        // nodes fall through.
        if (unexpected || CQoSchLoop::GetNodeInfo(&node, &dir, &closed, &rect, &length) == 0)
            return;
        ForEachChild(node, [&](CZuCvRecord& rec) {
            DPoint point{};
            DtLine line{};
            DtArc arc{};
            DtEllipse ellipse{};
            CDtPolyLine piece;
            if (rec.IsPointType() && rec.GetDtPoint(&point) != 0) {
                out->Add(point);
            } else if (rec.IsLineType() && rec.GetDtLine(&line) != 0) {
                // Neighbouring lines share a corner, so only the very first start is stored:
                // (0,0)-(1,0) followed by (1,0)-(1,1) gives three points.
                if (out->GetSize() == 0) out->Add(line.Start);
                out->Add(line.End);
            } else if (rec.IsArcType() && rec.GetDtArc(&arc) != 0) {
                // One chord for each started ten degrees: an opening of 95 gives 9.5, rounded up
                // to 10 chords, and a full turn gives 36.
                const int n =
                    static_cast<int>(std::ceil(Opening(arc.As, arc.Ae, arc.Condition) / 10.0));
                if (n >= 1 && CZuCvDtArc(arc).DividePoly(n, &piece) != 0)
                    AppendPiece(out, piece, true);
            } else if (rec.IsEllipseType() && rec.GetDtEllipse(&ellipse) != 0) {
                const int n = static_cast<int>(
                    std::ceil(Opening(ellipse.As, ellipse.Ae, ellipse.Condition) / 10.0));
                if (n >= 1 && CZuCvDtEllipse(ellipse).DividePoly(n, &piece) != 0)
                    AppendPiece(out, piece, true);
            } else if (rec.IsPolyLineType() && rec.GetDtPolyLine(&piece) != 0) {
                if (piece.GetCount() >= 2) AppendPiece(out, piece, false);
            } else {
                // An element of a known type whose data cannot be read also ends up here, as each
                // branch above tests both.
                DebugAssert(0, "CZuCvSchLoop::GetComposedPoints() 予期しないDataType");
                unexpected = true;
                return false;
            }
            return true;
        });
    });
    if (unexpected) return 0;
    return out->GetSize() > 0 ? 1 : 0;
}

// Joins runs of lines, ellipses and polylines that follow one another in record order into single
// polylines. Loop nodes and other elements, such as arcs, end a run. For lines in records 2, 3 and
// 4, record 2 is deleted on reaching 3, and 3 on reaching 4, which then receives all four points.
// The result is 1 when at least one polyline was written.
int CZuCvSchLoop::LineToPolyline(int layer, const ZuCvLinAttr* attr) {
    CQoDtbCtrl* ctrl = GetFig() != nullptr ? GetFig()->GetDtbCtrl() : nullptr;
    const int dtbNo = GetDtbNoFixedLoop();
    if (ctrl == nullptr || dtbNo < 0) return 0;
    CZuCvDtPolyLine run;
    // Number of the record that will carry the run, 0 while no run is open; it moves along with
    // the newest member.
    std::uint32_t pending = 0;
    int joined = 0;
    const auto flush = [&]() {
        if (pending != 0 && run.GetCount() > 0) {
            CZuCvRecord last;
            if (ctrl->Read(dtbNo, pending, &last) >= 0) {
                last.SetEtype(kEtypePolyLine);
                if (UpdatePolyline(&last, run, attr, layer, ctrl) > 0) joined = 1;
            }
        }
        // The run is closed even when its record could not be read or updated, so its points
        // cannot leak into the next one.
        pending = 0;
        run.RemoveAll();
    };
    const auto append = [&](const CDtPolyLine& piece) {
        // Pieces are taken to join end to end, so the first point is left out once the run has
        // points.
        for (int i = run.GetCount() > 0 ? 1 : 0; i < piece.GetCount(); ++i)
            run.AddPoint(&static_cast<const DPoint*>(piece)[i]);
    };
    const auto count = static_cast<std::uint32_t>(ctrl->GetRecordCount(dtbNo));
    for (std::uint32_t n = 1; n <= count; ++n) {
        CZuCvRecord rec;
        if (ctrl->Read(dtbNo, n, &rec) < 0 || rec.IsDelete()) continue;
        if (IsLoopNode(&rec)) {
            // The run belongs to the loop before this node and has to be written before the next
            // loop's elements arrive.
            flush();
            rec.LinkRelease(1);
            continue;
        }
        DtLine line{};
        DtEllipse ellipse{};
        CZuCvDtPolyLine piece;
        if (rec.IsLineType() && rec.GetDtLine(&line) != 0) {
            if (run.GetCount() == 0) run.AddPoint(&line.Start);
            run.AddPoint(&line.End);
        } else if (rec.IsEllipseType() && rec.GetDtEllipse(&ellipse) != 0) {
            piece.ConvEllipse(&ellipse);
            append(piece);
        } else if (rec.IsPolyLineType() && rec.GetDtPolyLine(&piece) != 0) {
            append(piece);
        } else {
            // An element that cannot be joined ends the run and stays a record of its own. It gets
            // the same layer and attributes as the polylines, but loses just its sub attributes.
            flush();
            if (attr != nullptr) rec.SetLineAttr(&attr->Attr);
            if (layer >= 0) rec.SetLayNo(layer);
            rec.ClearSubExAttr();
            ctrl->Update(rec);
            continue;
        }
        // The run's last record carries it: the one before goes.
        if (pending != 0) ctrl->Delete(dtbNo, pending);
        pending = n;
    }
    // The last run has no node or foreign element behind it to close it.
    flush();
    return joined;
}

// --- measures -----------------------------------------------------------------------------

double CZuCvSearchLoopCalculator::GetArea_Line(const DtLine& l) {
    // Signed area between the line and the y axis, so the sum around a closed outline is its area.
    // A unit square from the origin taken counter-clockwise gives -1, all from its right side;
    // clockwise gives +1.
    return (l.Start.y - l.End.y) * (l.Start.x + l.End.x) / 2;
}

// Replaces the arc by its two radii and adds the sector, minus when counter-clockwise, to agree
// with GetArea_Line. A quarter of radius 1 about the origin from 0 to 90 gives 0 - 0.785, where
// its chord alone would give -0.5.
double CZuCvSearchLoopCalculator::GetArea_Arc(const DtArc& arc) {
    const bool cw = (arc.Condition & 1) != 0;
    const bool full = CDtArc(arc).IsCircle(1) != 0;
    // For a full circle start and end are one point, the radii cancel out and the sector alone
    // remains.
    DPoint s{arc.Center.x + arc.R, arc.Center.y};
    DPoint e = s;
    double theta = 2 * kPi;
    if (!full) {
        s = ArcPoint(arc.Center, arc.R, arc.As);
        e = ArcPoint(arc.Center, arc.R, arc.Ae);
        // Opening measures counter-clockwise, so a clockwise arc is handed over with its ends
        // exchanged.
        const double a0 = cw ? arc.Ae : arc.As;
        const double a1 = cw ? arc.As : arc.Ae;
        theta = Opening(a0, a1) * kPi / 180.0;
    }
    const double t = Triangle(s, e, arc.Center);
    const double sector = arc.R * arc.R * theta / 2;
    return cw ? t + sector : t - sector;
}

// Follows GetArea_Arc, but gets the sector by numerical integration. That runs over polar angles,
// while As and Ae are eccentric ones, hence the detour through points in the ellipse's own frame;
// the radii part needs the same points turned and shifted into the drawing.
double CZuCvSearchLoopCalculator::GetArea_Ellipse(const DtEllipse& el) {
    const bool cw = (el.Condition & 1) != 0;
    const bool full = (el.Condition & 2) != 0;
    // Points of the eccentric angles, and their polar angles in the ellipse's own frame.
    const auto local = [&](double t) { return DPoint{el.Rl * cosd(t), el.Rs * sind(t)}; };
    const auto world = [&](const DPoint& p) {
        return DPoint{el.Center.x + p.x * cosd(el.Angle) - p.y * sind(el.Angle),
                      el.Center.y + p.x * sind(el.Angle) + p.y * cosd(el.Angle)};
    };
    const DPoint ls = local(full ? 0.0 : el.As);
    const DPoint le = local(full ? 0.0 : el.Ae);
    const DPoint s = world(ls);
    const DPoint e = world(le);
    double from = 0.0;
    double to = 360.0;
    if (!full) {
        const double a0 = atan2d(ls.y, ls.x);
        const double a1 = atan2d(le.y, le.x);
        if (!cw) {
            from = a0;
            // Polar angles lose whole turns, so a turn is added when the end does not lie beyond
            // the start; the integral then runs upwards. The clockwise branch does the same with
            // the ends exchanged.
            to = ZEROGR(a1 - a0) ? a1 : a1 + 360.0;
        } else {
            from = a1;
            to = ZEROGR(a1 - a0) ? a0 + 360.0 : a0;
        }
    }
    double sector = 0.0;
    CDtEllipse::Simpson(&CDtEllipse::SimpsonArea, el.Rl, el.Rs, from, to, &sector);
    const double t = Triangle(s, e, el.Center);
    return cw ? t + sector : t - sector;
}

double CZuCvSearchLoopCalculator::GetArea_PolyLine(const CDtPolyLine& poly) {
    double sum = 0.0;
    const int n = poly.GetCount();
    // A closed polyline gets one more edge, from the last point back to the first: four points
    // give three edges when open and four when closed. An empty one is never entered, so the
    // remainder by n is not taken with 0.
    for (int i = 0; i + 1 < n + (poly.IsClose() != 0 ? 1 : 0); ++i) {
        DPoint p{}, q{};
        poly.GetPoint(i, &p);
        poly.GetPoint((i + 1) % n, &q);
        sum += GetArea_Line(DtLine{p, q});
    }
    return sum;
}

// Adds up the lengths kept in the nodes rather than measuring elements. Nodes without readable
// information or with a negative length add nothing.
double CZuCvSearchLoopCalculator::GetSearchLoopLength(CQoSchLoop* search, CQoWorkDtb* work) {
    double total = 0.0;
    std::unique_ptr<CZuCvRecord> last;
    ForEachLoopNode(search, [&](int, CZuCvRecord& node) {
        double length = 0;
        int dir = 0;
        int closed = 0;
        DRect rect{};
        if (CQoSchLoop::GetNodeInfo(&node, &dir, &closed, &rect, &length) != 0 && !ZEROSM(length))
            total += length;
        // The node lives for one step of the walk, so a copy is kept for reopening the work area
        // afterwards.
        last = std::make_unique<CZuCvRecord>(node);
    });
    ReopenWork(search, work, last.get());
    return total;
}

// Adds outlines and subtracts holes. With several loops the direction comes from comparing their
// positions, not from the node; a single loop needs no such comparison and counts as an outline.
double CZuCvSearchLoopCalculator::GetSearchLoopArea(CQoSchLoop* search, CQoWorkDtb* work) {
    const int n = search != nullptr ? search->GetCountFixedLoop() : 0;
    CQoLoopArray loops;
    if (n > 1) {
        ForEachLoopNode(search, [&](int i, CZuCvRecord& node) {
            auto loop = std::make_unique<CQoLoop>();
            if (loop->CreateLoop(&node) == 0) return;
            // The loop's index goes into the upper 16 bits and the lower ones are kept. The place
            // in the array cannot serve, since a loop that fails to build leaves no entry there.
            loop->SetCondition((loop->GetCondition() & 0xffffu) |
                               (static_cast<std::uint32_t>(i) << 16));
            loop->Bind(1);
            loops.AddDt(loop.release());
        });
        loops.CrossLoopBind(nullptr, 0);
        loops.CheckPosition(0, 0);
        loops.CheckDir(0, 0);
    }
    double total = 0.0;
    std::unique_ptr<CZuCvRecord> last;
    ForEachLoopNode(search, [&](int i, CZuCvRecord& node) {
        int dir = 0;
        int closed = 0;
        DRect rect{};
        double length = 0;
        CQoSchLoop::GetNodeInfo(&node, &dir, &closed, &rect, &length);
        // The direction found by the position check replaces the one read from the node; a loop
        // with no entry in the array keeps the node's.
        for (int k = 0; n > 1 && k < loops.GetCount(); ++k)
            if (CQoLoop* loop = loops.GetDt(k);
                loop != nullptr && (loop->GetCondition() >> 16) == static_cast<std::uint32_t>(i))
                dir = loop->GetDir();
        double s = 0.0;
        ForEachChild(node, [&](CZuCvRecord& child) {
            DtLine line{};
            DtArc arc{};
            DtEllipse ellipse{};
            CDtPolyLine poly;
            if (child.IsLineType() && child.GetDtLine(&line) != 0)
                s += GetArea_Line(line);
            else if (child.IsArcType() && child.GetDtArc(&arc) != 0)
                s += GetArea_Arc(arc);
            else if (child.IsEllipseType() && child.GetDtEllipse(&ellipse) != 0)
                s += GetArea_Ellipse(ellipse);
            else if (child.IsPolyLineType() && child.GetDtPolyLine(&poly) != 0)
                s += GetArea_PolyLine(poly);
            return true;
        });
        // The sign of s tells just how the outline was drawn, so it is dropped and dir decides. An
        // outline of 100 with dir -1 and a hole of 30 with dir 1 give 70.
        total += n == 1 || dir < 0 ? std::fabs(s) : -std::fabs(s);
        last = std::make_unique<CZuCvRecord>(node);
    });
    ReopenWork(search, work, last.get());
    return std::fabs(total);
}

double CZuCvSearchLoopCalculator::GetLoopArrayLength(const CQoLoopArray* loops) {
    double total = 0.0;
    for (int i = 0; loops != nullptr && i < loops->GetCount(); ++i)
        if (const CQoLoop* loop = loops->GetDt(i)) total += loop->GetLength();
    return total;
}

int CZuCvSearchLoopCalculator::GetLoopTipPoint(const CQoLoop* loop, DPoint* start, DPoint* end) {
    if (loop == nullptr || start == nullptr || end == nullptr) {
        DebugAssert(0, "CZuCvSearchLoopCalculator::GetLoopTipPointで引数がNULL");
        return 0;
    }
    if (loop->GetCount() == 0 || loop->IsClose() != 0) return 0;
    // The tips go into locals first, so the caller's points stay untouched whenever the result is
    // 0.
    DPoint s{}, e{};
    if (loop->GetTipPoint(&s, &e) == 0 || CDtPoint::Compare(&s, &e) != 0) return 0;
    *start = s;
    *end = e;
    return 1;
}

// Walks half the total length along the pieces and takes the one point set there. For pieces of 4
// and 6 the pitch is 5: the first piece is too short, and the point falls 1 into the second. Skip
// is set because middles of passed pieces are not wanted. Without a point the origin is returned.
DPoint CZuCvSearchLoopCalculator::GetLoopArrayMidPoint(const CQoLoopArray* loops) {
    if (loops == nullptr) return DPoint{0, 0};
    CZuCvCalcDistPoint points;
    points.SetSkip(1);
    points.Calculate(loops, GetLoopArrayLength(loops) / 2, 1);
    return points.GetCount() > 0 ? points.GetAt(0) : DPoint{0, 0};
}

// --- distance points ---------------------------------------------------------------------

int CZuCvCalcDistPoint::Calculate(const CQoLoopArray* loops, double pitch, int maximum) {
    // A positive maximum also sets Limit, which keeps middles of further pieces out of Skips once
    // the maximum is reached. Points is not emptied here, so a second call on the same object adds
    // to it.
    Pitch = pitch;
    Maximum = maximum;
    if (maximum > 0) Limit = 1;
    return MakePoints(loops);
}

int CZuCvCalcDistPoint::Calculate(CQoSchLoop* search, double pitch, int maximum) {
    Pitch = pitch;
    Maximum = maximum;
    if (maximum > 0) Limit = 1;
    return MakePoints(search);
}

int CZuCvCalcDistPoint::Calculate(CQoSchLoop* search, int count) {
    if (count < 1) return 0;
    // Cutting into count equal parts takes count - 1 points: a length of 12 and a count of 4 give
    // a pitch of 3 and points at 3, 6 and 9. The null work area leaves the caller's untouched.
    Maximum = count - 1;
    Pitch = CZuCvSearchLoopCalculator::GetSearchLoopLength(search, nullptr) / count;
    return MakePoints(search);
}

int CZuCvCalcDistPoint::MakePoints(CQoSchLoop* search) {
    double first = 0.0;
    int total = 0;
    ForEachLoopNode(search, [&](int, CZuCvRecord& node) {
        double out = 0.0;
        total += AddDistPoint(&node, first, &out);
        // out is the distance from the last point to the end of the loop, so the next point lies
        // the rest of the pitch into the next loop.
        first = Pitch - out;
    });
    return total;
}

int CZuCvCalcDistPoint::MakePoints(const CQoLoopArray* loops) {
    double first = 0.0;
    int total = 0;
    for (int i = 0; loops != nullptr && i < loops->GetCount(); ++i) {
        const CQoLoop* loop = loops->GetDt(i);
        if (loop == nullptr) continue;
        CDtLineArc piece;
        for (int k = 0; loop->GetDt(k, &piece) != 0; ++k) {
            double out = 0.0;
            // The piece converts to a null pointer for the kind it is not, so at most one branch
            // runs.
            if (const DtArc* arc = piece)
                total += AddDistPoint(*arc, first, &out);
            else if (const DtLine* line = piece)
                total += AddDistPoint(*line, first, &out);
            first = Pitch - out;
        }
    }
    return total;
}

int CZuCvCalcDistPoint::AddDistPoint(const DtLine& line, double first, double* out) {
    // A distance of zero is how a walk starts and means a whole pitch, so no point is set on the
    // very start.
    if (ZERO(first)) first = Pitch;
    const CDtLine l(line);
    const double length = l.GetLength();
    // The next point lies beyond this line, or enough are set. out is chosen so that the caller's
    // Pitch - out gives first - length: with first 5 and length 4, the next element starts with 1.
    if (ZEROSM(length - first) || IsCountMax() != 0) {
        if (Skip == 0 && (IsCountMax() == 0 || Limit != 1)) Skips.push_back(l.GetMiddlePoint());
        *out = length + Pitch - first;
        return 0;
    }
    const double angle = l.GetAngle();
    int placed = 0;
    // With length 12, first 5 and pitch 5 the points lie at 5 and 10 and out ends as 2, so the
    // next element begins with 3.
    for (double d = first;; d += Pitch) {
        if (IsCountMax() != 0) break;
        Points.push_back(DPoint{line.Start.x + d * cosd(angle), line.Start.y + d * sind(angle)});
        ++placed;
        *out = length - d;
        // Without a positive pitch d would not advance, so the loop ends after one point.
        if (ZEROSM(length - (d + Pitch)) || Pitch <= 0) break;
    }
    return placed;
}

int CZuCvCalcDistPoint::AddDistPoint(const DtArc& arc, double first, double* out) {
    if (ZERO(first)) first = Pitch;
    const CDtArc a(arc);
    const double length = a.GetLength();
    const bool full = a.IsCircle(1) != 0;
    if (ZEROSM(length - first) || IsCountMax() != 0) {
        if (Skip == 0 && (IsCountMax() == 0 || Limit != 1)) {
            const double opening = full ? 360.0
                                        : Opening((arc.Condition & 1) != 0 ? arc.Ae : arc.As,
                                                  (arc.Condition & 1) != 0 ? arc.As : arc.Ae);
            // The middle lies half the opening from As in the running direction, so downwards in
            // angle for a clockwise arc.
            const double middle =
                (arc.Condition & 1) != 0 ? arc.As - opening / 2 : arc.As + opening / 2;
            Skips.push_back(ArcPoint(arc.Center, arc.R, middle));
        }
        *out = length + Pitch - first;
        return 0;
    }
    const double sign = (arc.Condition & 1) != 0 ? -1.0 : 1.0;
    // Distances along the arc are turned into degrees through the circumference: on a circle 360
    // round, a first distance of 30 is a step of 30 degrees, negative when clockwise.
    const double turn = 2 * kPi * arc.R;
    double step = sign * first / turn * 360.0;
    const double pitch = sign * Pitch / turn * 360.0;
    const double opening = full ? 360.0
                                : Opening((arc.Condition & 1) != 0 ? arc.Ae : arc.As,
                                          (arc.Condition & 1) != 0 ? arc.As : arc.Ae);
    int placed = 0;
    // g is the opening left beyond the point, in degrees; turned back into length it becomes out.
    // The loop ends when the step passes the end of the arc.
    for (double g = opening - std::fabs(step); !ZEROSM(g); g = opening - std::fabs(step)) {
        Points.push_back(ArcPoint(arc.Center, arc.R, arc.As + step));
        ++placed;
        *out = turn / 360.0 * g;
        step += pitch;
        if (IsCountMax() != 0 || pitch == 0) break;
    }
    if (placed == 0) *out = first + length;
    return placed;
}

// Handles each segment as a line of its own and hands the rest of the pitch on, so points are
// spaced along the whole outline and not per segment. With fewer than two points out is left
// unwritten.
int CZuCvCalcDistPoint::AddDistPoint(const CDtPolyLine& poly, double first, double* out) {
    const int n = poly.GetCount();
    if (n < 2) return 0;
    int total = 0;
    const int segments = poly.IsClose() != 0 ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        DPoint p{}, q{};
        poly.GetPoint(i, &p);
        poly.GetPoint((i + 1) % n, &q);
        total += AddDistPoint(DtLine{p, q}, first, out);
        first = Pitch - *out;
    }
    return total;
}

// Adds the first vertex at which the summed segments reach half of length: with segments of 3 and
// a length of 10 that is the vertex at 6. The vertex is not interpolated, and the return is 0
// although a point was added.
int CZuCvCalcDistPoint::AddDistPointClothoidCenter(const CDtPolyLine& poly, double, double*,
                                                   double length) {
    const int n = poly.GetCount();
    if (n < 2) return 0;
    double sum = 0.0;
    for (int i = 0; i + 1 < n; ++i) {
        DPoint p{}, q{};
        poly.GetPoint(i, &p);
        poly.GetPoint(i + 1, &q);
        sum += std::hypot(q.x - p.x, q.y - p.y);
        if (!ZEROSM(sum - length / 2)) {
            Points.push_back(q);
            break;
        }
    }
    return 0;
}

int CZuCvCalcDistPoint::AddDistPoint(CQoDtbRecord* rec, double first, double* out) {
    if (rec == nullptr) return 0;
    if (rec->IsNodeType()) {
        int total = 0;
        double carried = first;
        ForEachChild(*rec, [&](CZuCvRecord& child) {
            total += AddDistPoint(&child, carried, out);
            // The same carry as between loops, here between the children of one node.
            carried = Pitch - *out;
            return true;
        });
        return total;
    }
    DtLine line{};
    DtArc arc{};
    if (rec->IsLineType() && rec->GetDtLine(&line) != 0) return AddDistPoint(line, first, out);
    if (rec->IsArcType() && rec->GetDtArc(&arc) != 0) return AddDistPoint(arc, first, out);
    CDtPolyLine poly;
    if (!rec->IsPolyLineType() || rec->GetDtPolyLine(&poly) == 0) return 0;
    CQoCurveRec curve(rec->GetDtbRecordPtr());
    const int isCurve = curve.IsCurveRec();
    // The curve object was laid over the record of rec, so it lets go of it before either way out.
    curve.Detach();
    if (isCurve != 0) return 0;
    CZuCvRecord view = CZuCvRecord::View(*rec);
    if (view.GetZuCvDataType() != 9) return AddDistPoint(poly, first, out);
    const int before = Skip;
    // Segment middles are held back, since otherwise each short chord of the polyline could leave
    // its own entry in Skips.
    Skip = 1;
    const int placed = AddDistPoint(poly, first, out);
    // When the whole element got no point and the caller wants skipped elements marked, one vertex
    // near the middle stands for it. It goes into Points, but the result stays 0.
    if (before == 0 && placed == 0) {
        double length = 0.0;
        if (CZuCvEntityProc* proc = view.GetZuCvEntityProc()) proc->GetZuCvLength(rec, &length);
        AddDistPointClothoidCenter(poly, first, out, length);
    }
    // Skip is a member, so leaving it set would silence the elements that follow.
    Skip = before;
    return placed;
}

// --- loops under a placement ----------------------------------------------------------

namespace {

// Sixteen arcs a whole quarter turn (at least sixteen), as the kernel's own loops divide
// ellipses; appended to the loop with its rectangle grown.
void AddDividedEllipse(CQoLoop* loop, const DtEllipse& e) {
    double sweep = e.Ae - e.As;
    while (sweep <= 0.0) sweep += 360.0;
    // Whole quarters set the count: a sweep of 200 holds two and gives 32 arcs, while 45 holds
    // none and falls back to 16.
    const int quarters = static_cast<int>((sweep - EPD(e.Rl)) / 90.0);
    CDtArcLine arcs;
    arcs.DivideEllipse(e, quarters > 0 ? 16 * quarters : 16);
    // A rectangle with its lower corner above its upper one stands for an empty one.
    DRect r = loop->GetMaxRect() != nullptr ? *loop->GetMaxRect() : DRect{{1, 1}, {-1, -1}};
    DRect ar{{1, 1}, {-1, -1}};
    if (arcs.GetMaxRect(&ar, 0) != 0) CQoLoop::UnionRect(&r, ar);
    loop->SetMaxRect(r);
    // The base class version is called by name to append the arcs as a block; the loop's rectangle
    // was grown by hand above for that reason.
    loop->CDtArcLine::AddDt(arcs);
}

// A full turn is kept as the span 0 to 360 without the full-turn bit.
void OpenFullTurn(DtEllipse& e) {
    if ((e.Condition & kDtFull) == 0) return;
    e.Condition &= static_cast<std::uint16_t>(~kDtFull);
    e.As = 0.0;
    e.Ae = 360.0;
}

}  // namespace

// Rebuilds a node's loop with each child moved through the element and view placements. Children
// that cannot be decoded are left out, but a broken chain gives 0, with the loop already reset and
// perhaps partly filled.
int CZuCvSchLoop::CreateLoopLook(const CQoDtbRecord* node, CQoLoop* loop, const ArrangeParam* element,
                                 const ArrangeParam* view, int passCount) {
    if (node == nullptr || loop == nullptr) return 0;
    loop->Reset();
    int dir = 0;
    int closed = 0;
    DRect rect{{1, 1}, {-1, -1}};
    double length = 0.0;
    // These values are those stored with the node, before any placement is applied.
    CQoSchLoop::GetNodeInfo(node, &dir, &closed, &rect, &length);
    loop->SetDir(dir);
    loop->SetMaxRect(rect);
    loop->SetLength(length);
    if (node->GetDtbCtrl() == nullptr) return 0;
    const bool read = ForEachChild(*node, [&](CZuCvRecord& child) {
        if (child.IsLineType()) {
            DtLine l{};
            if (child.GetDtLine(&l) == 0) return true;
            CZuCvProcCtrl::LookArrangeLine(&l, element, view);
            CDtLine line(l);
            loop->AddDtLine(line, 1, 0, 1, 0.0);
        } else if (child.IsArcType()) {
            DtArc a{};
            if (child.GetDtArc(&a) == 0) return true;
            DtEllipse e{};
            // A placement may stretch the two axes differently and turn a circle into an ellipse,
            // so an arc is placed as an ellipse. If the result is still circular it goes back to
            // one arc; otherwise it is divided.
            CZuCvDtArc(a).NormalizeEllipse(&e);
            OpenFullTurn(e);
            CZuCvProcCtrl::LookArrangeEllipse(&e, element, view);
            DtArc back{};
            if (CDtEllipse(e).NormalizeArc(&back) != 0) {
                CDtArc arc(back);
                loop->AddDtArc(arc, 1, 0, 1, 0.0);
            } else {
                AddDividedEllipse(loop, e);
            }
        } else if (child.IsEllipseType()) {
            DtEllipse e{};
            if (child.GetDtEllipse(&e) == 0) return true;
            OpenFullTurn(e);
            CZuCvProcCtrl::LookArrangeEllipse(&e, element, view);
            AddDividedEllipse(loop, e);
        } else if (child.IsPolyLineType()) {
            CZuCvDtPolyLine poly;
            if (child.GetDtPolyLine(&poly) == 0) return true;
            for (int i = 0; i < poly.GetCount(); ++i) {
                DPoint p{};
                poly.GetPoint(i, &p);
                CZuCvProcCtrl::LookArrangePoint(&p, element, view);
                poly.SetPoint(i, &p);
            }
            // Thinning comes after the placement, so it judges the points where they finally lie;
            // a passCount of 0 or less keeps them all.
            if (passCount > 0) poly.OptimizePassCount(passCount);
            loop->AddDt(poly);
        }
        return true;
    });
    if (!read) return 0;
    loop->ResetInfo(3);
    if (closed != 0 && loop->GetCount() > 2) {
        // The last item repeats the first point; its radius shapes the closing piece.
        ArcLine last{};
        // The radius has to be read before the item is deleted. A closed square arrives with five
        // items; four remain, and the closing piece gets the radius of the fifth.
        loop->CDtArcLine::GetDt(loop->GetCount() - 1, &last);
        loop->DelDt(loop->GetCount() - 1);
        loop->SetClose(1, last.Radius);
    }
    return 1;
}

// Appends placed copies of the fixed loops to what the array already holds. Loops that cannot be
// built are left out and the result is still 1; 0 means a null array.
int CZuCvSchLoop::TranslateLoopArray(CQoLoopArray* loops, const ArrangeParam* element, const ArrangeParam* view,
                                     int passCount) {
    if (loops == nullptr) return 0;
    ForEachLoopNode(this, [&](int, CZuCvRecord& node) {
        auto loop = std::make_unique<CQoLoop>();
        if (CreateLoopLook(&node, loop.get(), element, view, passCount) == 0) return;
        loop->Bind(1);
        loops->AddDt(loop.release());
    });
    // These checks relate the loops to one another, so they wait until all have been added.
    loops->CrossLoopBind(nullptr, 0);
    loops->CheckPosition(0, 0);
    loops->CheckDir(0, 0);
    return 1;
}
