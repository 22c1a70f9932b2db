// Dividing a record at a point or by a range, and joining two records.
#include <cmath>
#include <cstring>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/checks.h"
#include "cad/kernel/calc/dtb_etype_set.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_edit_internal.h"
#include "cad/kernel/dtb/qo_sub_entity_proc.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

using cad::dtb::detail::Geometry;
using cad::dtb::detail::SamePoint;
using cad::dtb::detail::SubProcs;

// Copies the whole record before putting in the piece, so pen, color, line style and the other
// settings of rec carry over and only the geometry changes. The flags drop the start or end shape
// where a cut made a new end.
void WithPiece(const CQoDtbRecord& rec, const Geometry& piece, CQoDtbRecord* out, bool clearStart,
               bool clearEnd) {
    *out = rec;
    piece.Put(out);
    if (clearStart) out->SetTips(0);
    if (clearEnd) out->SetTipe(0);
}

}  // namespace

int CQoDtbRecord::DivideRecord(const CQoDtbRecord& rec, const DPoint* p, CQoDtbRecord* first,
                               CQoDtbRecord* second) {
    // Dividing looks for the point on the element: twice the usual reach.
    CQoErrorDist reach(qoCalErrDistGet() * 2.0);
    // A record with its own entity procedure is cut by that procedure alone, and its return value
    // is passed on as it is. The geometry path below serves the records without one.
    if (CQoEntityProc* proc = rec.GetQoEntityProc(0)) return proc->Divide(rec, p, first, second);
    const Geometry g = Geometry::Of(rec);
    if (g.kind == 0) return 0;
    Geometry a;
    Geometry b;
    // The pieces are built in locals, so first and second stay untouched when the point does not
    // divide the element.
    if (!g.DivideAt(p, &a, &b)) return 0;
    WithPiece(rec, a, first, false, false);
    WithPiece(rec, b, second, false, false);
    return 1;
}

// The sub-entity procedures run after both pieces are filled, and they read this record as the
// undivided one. It must therefore not be passed as first or second.
int CQoDtbRecord::Divide(const DPoint* p, CQoDtbRecord* first, CQoDtbRecord* second) {
    if (!DivideRecord(*this, p, first, second)) return 0;
    for (CQoSubEntityProc* sub : SubProcs(*this)) sub->Divide(*this, p, first, second);
    return 1;
}

// Passes on the number of pieces left, 0 to 2, where the point version answers only 1 or 0.
int CQoDtbRecord::Divide(const CQoDtbRecord& range, CQoDtbRecord* first, CQoDtbRecord* second) {
    return DivideRecord(*this, range, first, second);
}

// Cuts the stretch covered by range out of rec and returns how many pieces remain. A line from 0
// to 10 with a range from 4 to 6 leaves 0 to 4 in first and 6 to 10 in second. With a return of 1
// the result is in first, and second must not be read as a piece.
int CQoDtbRecord::DivideRecord(const CQoDtbRecord& rec, const CQoDtbRecord& range,
                               CQoDtbRecord* first, CQoDtbRecord* second) {
    const Geometry g = Geometry::Of(rec);
    // Equal kinds are required because DivideBy reads from range the same geometry member that rec
    // uses.
    if (g.kind == 0 || range.GetEtype() != g.kind) return 0;
    Geometry a;
    Geometry b;
    const int pieces = g.DivideBy(Geometry::Of(range), &a, &b);
    CQoEntityProc* proc = rec.GetQoEntityProc(0);
    DPoint as;
    DPoint ae;
    a.Tips(&as, &ae);
    if (pieces == 2) {
        if (proc == nullptr) {
            // The two ends facing the gap are new, so the end shape of first and the start shape
            // of second are cleared; the outer ends keep theirs.
            WithPiece(rec, a, first, false, true);
            WithPiece(rec, b, second, true, false);
            return 2;
        }
        DPoint bs;
        DPoint be;
        b.Tips(&bs, &be);
        // An entity procedure cuts only at points, so the gap takes two cuts. With 0 to 10 and a
        // range of 4 to 6, the cut at 4 gives 0 to 4 and 4 to 10, and the cut at 6 splits the
        // latter into 4 to 6, which is dropped, and 6 to 10.
        if (!proc->Divide(rec, &ae, first, second)) return 0;
        // The remainder is copied because second is both the source and a target of the next cut.
        // If that cut fails, 0 is returned with first and second already written.
        const CQoDtbRecord rest(*second);
        CQoDtbRecord scrap;
        return proc->Divide(rest, &bs, &scrap, second) ? 2 : 0;
    }
    if (pieces != 1) return 0;
    // A closed element opened by the range has no old end to compare with, so it is handled before
    // the end tests below. Both ends of the piece are new and neither keeps a shape.
    if (g.Closed()) {
        *first = rec;
        // Extend works in place on the copy of rec just made in first, and gets the ends of the
        // remaining piece.
        if (proc != nullptr) return proc->Extend(first, &as, &ae) ? 1 : 0;
        WithPiece(rec, a, first, true, true);
        return 1;
    }
    DPoint rs;
    DPoint re;
    if (!g.Tips(&rs, &re)) return 0;
    // With a line from 0 to 10 and a range from 6 to 12, the piece is 0 to 6. Its start is the old
    // one and keeps its shape, and only the new end loses it.
    if (SamePoint(as, rs)) {
        // The range took the end: the cut lies at the piece's end.
        if (proc == nullptr) {
            WithPiece(rec, a, first, false, true);
            return 1;
        }
        if (!proc->Divide(rec, &ae, first, second)) return 0;
        second->Clear();
        return 1;
    }
    // The mirrored case: a range from -2 to 4 leaves 4 to 10, whose start is new.
    if (SamePoint(ae, re)) {
        if (proc == nullptr) {
            WithPiece(rec, a, first, true, false);
            return 1;
        }
        // The outputs are swapped so that the rear part, the one to keep, lands in first. The
        // front part goes to second and is cleared.
        if (!proc->Divide(rec, &as, second, first)) return 0;
        second->Clear();
        return 1;
    }
    return 0;
}

namespace {

bool SameElemAttr(const CQoDtbRecord& a, const CQoDtbRecord& b) {
    return a.GetPen() == b.GetPen() && a.GetColorNo() == b.GetColorNo() &&
           a.GetLineStyle() == b.GetLineStyle();
}

// The fill word counts only when the element is filled.
int FillOf(const CQoDtbRecord& r) {
    // Two unfilled arcs with leftover fill numbers 3 and 5 both give 0 and still match, while a
    // filled one with 3 does not match an unfilled one.
    return r.IsArea() ? r.GetFillNo() : 0;
}

bool Near(double a, double b) {
    return ZERO(a - b) != 0;
}

// Attributes and the style number must be equal exactly, position and sizes within the tolerance,
// and the strings byte for byte.
bool SameText(const CQoDtbRecord& a, const CQoDtbRecord& b) {
    DPoint pa;
    DPoint pb;
    ChrInfo ia;
    ChrInfo ib;
    int sa = 0;
    int sb = 0;
    a.GetDtChar(&pa, &ia, &sa);
    b.GetDtChar(&pb, &ib, &sb);
    const ChrAttr& x = ia.Attr;
    const ChrAttr& y = ib.Attr;
    if (x.Pen != y.Pen || x.ColorNo != y.ColorNo || x.Vbase != y.Vbase || x.Hbase != y.Hbase ||
        x.Hline != y.Hline || sa != sb)
        return false;
    if (!SamePoint(pa, pb) || !Near(ia.Height, ib.Height) || !Near(ia.Width, ib.Width) ||
        !Near(ia.Space, ib.Space) || !Near(ia.Slope, ib.Slope) || !Near(ia.Slant, ib.Slant) ||
        !Near(ia.LineSpace, ib.LineSpace))
        return false;
    std::uint32_t la = 0;
    std::uint32_t lb = 0;
    const char* ta = a.GetDtCharString(&la);
    const char* tb = b.GetDtCharString(&lb);
    if (la != lb) return false;
    // Lengths are equal here, so memcmp stays inside both strings. Two empty texts match without
    // their pointers being looked at.
    return la == 0 || (ta != nullptr && tb != nullptr && std::memcmp(ta, tb, la) == 0);
}

// Where an end of one line meets an end of the other, two nonzero shapes there agree.
bool TouchingTipsAgree(const CQoDtbRecord& a, const CQoDtbRecord& b) {
    const DtLine la = *a.GetDtLine();
    const DtLine lb = *b.GetDtLine();
    const DPoint ea[2] = {la.Start, la.End};
    const DPoint eb[2] = {lb.Start, lb.End};
    const int sa[2] = {a.GetTips(), a.GetTipe()};
    const int sb[2] = {b.GetTips(), b.GetTipe()};
    // The two lines may run in opposite directions, so all four pairings of ends are tried. Shapes
    // 2 and 3 at a shared point refuse the join; 2 and 0 do not.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            if (SamePoint(ea[i], eb[j]) && sa[i] != 0 && sb[j] != 0 && sa[i] != sb[j]) return false;
    return true;
}

// A line that continues the polyline at its end (appended, or replacing the last point
// when it runs on along the last segment) or leads into its start (inserted in front).
bool JoinPolyAndLine(CDtPolyLine& pl, const DtLine& l) {
    const int n = pl.GetCount();
    // An empty polyline has no end to join at, and a closed one has no free end.
    if (n == 0 || pl.IsClose()) return false;
    DPoint first;
    DPoint last;
    pl.GetPoint(0, &first);
    pl.GetPoint(n - 1, &last);
    if (SamePoint(l.Start, last)) {
        DPoint before;
        // For points (0,0), (5,0), a line on to (8,0) moves the last point to (8,0), which saves a
        // needless vertex. A line on to (5,3) adds a third point.
        if (n >= 2 && pl.GetPoint(n - 2, &before) && CDtLine(&before, &last).IsOnLine(&l.End, 1)) {
            pl.SetPoint(n - 1, &l.End);
        } else {
            pl.AddPoint(&l.End);
        }
        return true;
    }
    if (SamePoint(l.End, first)) {
        // Only the line's start is put in front, since its end coincides with the polyline's first
        // point.
        CDtPolyLine joined(&l.Start, 1, 0);
        joined.Append(pl);
        // The new polyline was built with condition 0, so the old condition has to be carried
        // over.
        joined.SetCondition(pl.GetCondition());
        pl = joined;
        return true;
    }
    return false;
}

// Leaves the joined polyline in a. The second one is taken by value because it may be turned or
// extended on the way.
bool JoinPolys(CDtPolyLine& a, CDtPolyLine b, int mode) {
    if (a.IsApprox() || b.IsApprox()) return false;
    DPoint as;
    DPoint ae;
    DPoint bs;
    DPoint be;
    if (!a.GetTipPoint(&as, &ae) || !b.GetTipPoint(&bs, &be)) return false;
    // The pairings that keep both directions come first: a followed by b, then b followed by a.
    if (SamePoint(ae, bs)) return a.Append(b) != 0;
    if (SamePoint(be, as)) {
        if (!b.Append(a)) return false;
        a = b;
        return true;
    }
    // Only mode 0 goes on to the pairings where one polyline must be turned around.
    if (mode != 0) return false;
    if (SamePoint(as, bs)) {
        // With a from (0,0) to (5,0) and b from (0,0) to (0,4), turning a gives (5,0), (0,0), and
        // b then continues to (0,4).
        a.Turn();
        return a.Append(b) != 0;
    }
    if (SamePoint(ae, be)) {
        b.Turn();
        return a.Append(b) != 0;
    }
    return false;
}

bool RectsMeet(const DRect& a, const DRect& b) {
    // A rectangle whose maximum lies below its minimum bounds nothing and cannot rule a join out,
    // so the end point tests decide.
    if (a.Max.x < a.Min.x || b.Max.x < b.Min.x) return true;
    return !qoCalRectOutSide(&a, &b);
}

}  // namespace

// Joins two records of one layer into result. Since result is written before first and second have
// been read for the last time, it must be a separate record.
int CQoDtbRecord::BindRecord(const CQoDtbRecord& first, const CQoDtbRecord& second,
                             CQoDtbRecord* result, int mode, int flags) {
    if (first.GetLayNo() != second.GetLayNo()) return 0;
    CQoEntityProc* p1 = first.GetQoEntityProc(0);
    CQoEntityProc* p2 = second.GetQoEntityProc(0);
    if (p1 != nullptr || p2 != nullptr) {
        // Both records must have the same entity procedure; one with a procedure never joins one
        // without.
        if (p1 != p2) return 0;
        *result = first;
        return p1->Bind(first, second, result, mode, flags);
    }
    const int k1 = first.GetEtype();
    const int k2 = second.GetEtype();
    const bool linePoly = IsEtypePairOf<kEtypeLine, kEtypePolyLine>(k1, k2);
    if (k1 != k2 && !linePoly) return 0;
    // A line and a polyline are joined as the polyline and the line.
    const CQoDtbRecord& a = k1 == kEtypeLine && linePoly ? second : first;
    const CQoDtbRecord& b = &a == &first ? second : first;
    *result = a;
    // Starts without shapes, or one copied from a could survive at a place that is no longer an
    // end. BindRecordTipStyleSet puts back those that still apply.
    if (IsCurveEtype(k1)) result->SetTip(0, 0);
    // Texts keep no tip styles, so the styles are set for every kind that joined.
    const bool joined = DispatchEtype(
        a.GetEtype(),
        DtbEtypeCases{[&](DtbEtype<kEtypePoint>) {
                          // Nonzero flags demand equal attributes as well; with 0 the geometry
                          // alone decides.
                          if (flags != 0 &&
                              std::memcmp(a.GetPointAttr(), b.GetPointAttr(), sizeof(PntAttr)) != 0)
                              return false;
                          return SamePoint(*a.GetDtPoint(), *b.GetDtPoint());
                      },
                      [&](DtbEtype<kEtypeLine>) {
                          if (flags != 0 && (!SameElemAttr(a, b) || !TouchingTipsAgree(a, b)))
                              return false;
                          CDtLine l(DtLine(*a.GetDtLine()));
                          const DtLine other = *b.GetDtLine();
                          if (l.Bind(&other, mode) == 0) return false;
                          result->SetDtLine(&l);
                          return true;
                      },
                      [&](DtbEtype<kEtypeArc>) {
                          if (flags != 0 && (!SameElemAttr(a, b) || FillOf(a) != FillOf(b)))
                              return false;
                          CDtArc arc(*a.GetDtArc());
                          const DtArc other = *b.GetDtArc();
                          if (arc.Bind(&other, mode) == 0) return false;
                          result->SetDtArc(&arc);
                          return true;
                      },
                      [&](DtbEtype<kEtypeEllipse>) {
                          if (flags != 0 && (!SameElemAttr(a, b) || FillOf(a) != FillOf(b)))
                              return false;
                          CDtEllipse e(*a.GetDtEllipse());
                          const DtEllipse other = *b.GetDtEllipse();
                          if (e.Bind(&other, mode) == 0) return false;
                          result->SetDtEllipse(&e);
                          return true;
                      },
                      // Equal texts join into the first; their line-end shapes are no concern.
                      [&](DtbEtype<kEtypeChar>) { return SameText(a, b); },
                      [&](DtbEtype<kEtypePolyLine>) {
                          if (flags != 0 && (!SameElemAttr(a, b) || FillOf(a) != FillOf(b)))
                              return false;
                          CDtPolyLine pl;
                          DRect ra;
                          a.GetDtPolyLine(&pl, &ra);
                          bool bound = false;
                          if (b.GetEtype() == kEtypeLine) {
                              bound = JoinPolyAndLine(pl, DtLine(*b.GetDtLine()));
                          } else {
                              CDtPolyLine other;
                              DRect rb;
                              b.GetDtPolyLine(&other, &rb);
                              // The rectangles are a cheap first test that spares distant
                              // polylines the end comparisons.
                              bound = RectsMeet(ra, rb) && JoinPolys(pl, other, mode);
                          }
                          // The join worked on the local copy, so a polyline turned in a failed
                          // attempt does not reach result.
                          if (bound) result->SetDtPolyLine(pl);
                          return bound;
                      },
                      [](auto) { return false; }});
    // On failure result already holds a copy of a, so it means something only after a return of 1.
    if (!joined) return 0;
    BindRecordTipStyleSet(first, second, result);
    return 1;
}

// Matches shapes by position, not by start and end, because a join may reverse a direction. If 0
// to 5 has start shape 2 and 10 to 5 has start shape 3, the result 0 to 10 gets 2 at its start and
// 3 at its end.
void CQoDtbRecord::BindRecordTipStyleSet(const CQoDtbRecord& first, const CQoDtbRecord& second,
                                         CQoDtbRecord* result) {
    const Geometry r = Geometry::Of(*result);
    DPoint rs;
    DPoint re;
    if (r.kind == 0 || !r.Tips(&rs, &re)) return;
    for (const CQoDtbRecord* src : {&first, &second}) {
        const Geometry g = Geometry::Of(*src);
        DPoint ends[2];
        if (g.kind == 0 || !g.Tips(&ends[0], &ends[1])) continue;
        const int shapes[2] = {src->GetTips(), src->GetTipe()};
        for (int i = 0; i < 2; ++i) {
            // An end without a shape is skipped so that it cannot erase one set from the other
            // record.
            if (shapes[i] == 0) continue;
            // A shape at the joint lies at neither end of the result and is dropped.
            if (SamePoint(ends[i], rs)) {
                result->SetTips(shapes[i]);
            } else if (SamePoint(ends[i], re)) {
                result->SetTipe(shapes[i]);
            }
        }
    }
}

int CQoDtbRecord::Bind(const CQoDtbRecord& first, const CQoDtbRecord& second, int mode, int flags) {
    if (!BindRecord(first, second, this, mode, flags)) return 0;
    // The procedures are those of the joined record, so they are collected only after BindRecord
    // has filled it.
    for (CQoSubEntityProc* sub : SubProcs(*this)) sub->Bind(first, second, this, mode, flags);
    return 1;
}
