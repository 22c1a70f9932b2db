// Edits of one element through its record: transformations, layer, attribute and style
// changes, reversing, tips, extending and repairing. Dividing and joining are in
// qo_dtb_edit_divide.cpp.
#include <cmath>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/dtb_etype_set.h"
#include "cad/kernel/calc/record_transforms.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_edit_internal.h"
#include "cad/kernel/dtb/fig_host.h"
#include "cad/kernel/dtb/qo_sub_entity_proc.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

using cad::dtb::detail::Geometry;
using cad::dtb::detail::SamePoint;
using cad::dtb::detail::SubProcs;

// Stands in for a missing centre in MoveZoom, and is the fixed point of the scaling operators and
// of the zoom and rotation in ArrangeRecord.
constexpr DPoint kOrigin{0.0, 0.0};

// The pattern of every transformation: the forbidding bit, then the own process or the
// built-in handling, then every sub-entity process with the same call.
template <class Slot, class Builtin>
int Transform(CQoDtbRecord* rec, std::uint32_t forbidden, int fallback, const Slot& slot,
              const Builtin& builtin) {
    // A forbidden change ends here with 0, before the own process or a sub-entity process hears of
    // it, so the record and its sub-entities stay in step.
    if ((rec->GetCondition() & forbidden) != 0) return 0;
    int result = 1;
    if (CQoEntityProc* proc = rec->GetQoEntityProc(fallback)) {
        result = slot(proc);
    } else {
        // The built-in handling reports nothing, so a record without a process of its own yields 1
        // whenever the change is permitted.
        builtin();
    }
    // The sub-entity processes are called after the record itself was handled and thus see it in
    // its new position. Their answers are dropped; the result is that of the own process or 1.
    for (CQoSubEntityProc* sub : SubProcs(*rec)) slot(sub);
    return result;
}

// The pattern of the attribute changes: with an own process its answer, then the
// sub-entity processes; without one the sub-entity processes first, then the storing.
template <class Slot, class Builtin>
int Change(CQoDtbRecord* rec, const Slot& slot, const Builtin& builtin) {
    // The own process replaces the storing altogether: builtin is not run, even when the process
    // answers 0.
    if (CQoEntityProc* proc = rec->GetQoEntityProc(0)) {
        const int result = slot(proc);
        for (CQoSubEntityProc* sub : SubProcs(*rec)) slot(sub);
        return result;
    }
    // Here the sub-entity processes run while the record still holds its old attribute, the
    // reverse of Transform. Code moved after the storing could no longer compare old with new.
    for (CQoSubEntityProc* sub : SubProcs(*rec)) slot(sub);
    return builtin();
}

// The text's style number survives a change of its character information only while
// the style still describes it.
int KeptStyle(const CQoDtbRecord& rec, int styleNo, const ChrInfo* info) {
    // Number 0 means that the text has no style, so there is nothing to check. Without a figure
    // host the style cannot be compared, and the text loses its number as it does on a mismatch.
    if (styleNo == 0) return 0;
    const FigHost* fig = rec.GetFigHost();
    return fig != nullptr && fig->CharStyleMatches(styleNo, info) != 0 ? styleNo : 0;
}

// A text changed through its parts when the figure has character styles: the base point
// by point, the information by info (when given), then stored with ChangeCharStyle. 0
// when the figure has no styles (the caller then transforms the whole record).
template <class PointFn, class InfoFn>
int ChangeText(CQoDtbRecord* rec, const PointFn& point, const InfoFn* info) {
    // A result of 0 promises that nothing was touched yet. The callers rely on that, because they
    // then transform the whole record, base point included.
    CQoCharStyleCtrl* styles = rec->GetCharStyleCtrl();
    if (styles == nullptr) return 0;
    DPoint base;
    ChrInfo ci;
    int styleNo = 0;
    rec->GetDtChar(&base, &ci, &styleNo);
    point(&base);
    DtbRecChar* text = rec->RefDtbRecChar();
    text->Base = base;
    // Without an info function just the base point moves; character information and style number
    // stay as stored. The 1 keeps the caller from transforming the record a second time.
    if (info == nullptr) return 1;
    (*info)(&ci);
    // The style is compared with the information as already changed. If style 3 no longer
    // describes the rotated text, the text is stored with number 0 and the new information.
    // ChangeCharStyle also tells the sub-entity processes of the text, so these get a style call
    // first and the transformation's own call afterwards from Transform.
    rec->ChangeCharStyle(KeptStyle(*rec, styleNo, &ci), &ci);
    return 1;
}

}  // namespace

// Texts take no separate path here, unlike in rotation, zoom and mirroring: a shift has no
// character information to adapt, so the style needs no new check.
int CQoDtbRecord::MovePrll(const DPoint* ofs) {
    return Transform(
        this, kElemNoMove, 0, [&](CQoSubEntityProc* p) { return p->PrllRecord(this, ofs); },
        [&] { qoPrllDtbRecord(ofs, m_pRec); });
}

// A text in a figure with character styles goes through ChangeText, so that a style which no
// longer fits the turned information is dropped. Other records, and texts without a style table,
// are rotated as a whole.
int CQoDtbRecord::MoveRote(const DPoint* centre, double angle) {
    return Transform(
        this, kElemNoRotate, 0,
        [&](CQoSubEntityProc* p) { return p->RoteRecord(this, centre, angle); },
        [&] {
            const auto info = [&](ChrInfo* ci) { qoRoteDtbRecCharInfo(centre, angle, ci); };
            if (IsCharType() &&
                ChangeText(
                    this, [&](DPoint* p) { qoRoteDtPoint(centre, angle, p); }, &info))
                return;
            qoRoteDtbRecord(centre, angle, m_pRec);
        });
}

int CQoDtbRecord::MoveZoom(const DPoint* centre, const DPoint* scale, unsigned long flags) {
    // A null centre means the origin. It is replaced before the dispatch, so the processes are
    // handed a valid pointer as well.
    const DPoint* base = centre != nullptr ? centre : &kOrigin;
    return Transform(
        this, kElemNoZoom, 0,
        [&](CQoSubEntityProc* p) { return p->ZoomRecord(this, base, scale, flags); },
        [&] {
            const auto info = [&](ChrInfo* ci) { qoZoomCharInfo(scale, ci); };
            // Bit 0 of flags decides whether the characters scale too. With scale (2, 2) about the
            // origin a text based at (3, 1) moves to (6, 2) in both cases; with the bit clear its
            // character information and style stay unchanged.
            if (IsCharType() && ChangeText(
                                    this, [&](DPoint* p) { qoZoomDtPoint(base, scale, p); },
                                    (flags & 1) != 0 ? &info : nullptr))
                return;
            qoZoomDtbRecord(base, scale, static_cast<int>(flags & 1), m_pRec);
        });
}

// The processes receive flags at full width, while the built-in functions take the narrowed copy.
// Texts follow the same route as in MoveRote.
int CQoDtbRecord::MoveMirr(const DtLine* axis, unsigned long flags) {
    const auto mirror = static_cast<unsigned>(flags);
    return Transform(
        this, kElemNoMirror, 0,
        [&](CQoSubEntityProc* p) { return p->MirrRecord(this, axis, flags); },
        [&] {
            const auto info = [&](ChrInfo* ci) { qoMirrDtbRecCharInfo(axis, ci, mirror); };
            if (IsCharType() && ChangeText(
                                    this, [&](DPoint* p) { qoMirrDtPoint(axis, p); }, &info))
                return;
            qoMirrDtbRecord(axis, m_pRec, mirror);
        });
}

// Stretching has no built-in form: the empty handler leaves the record alone and the result is
// still 1. This is the one transformation that passes 1 as the fallback when asking for the own
// process.
int CQoDtbRecord::MoveParm(const DPoint* p, const DRect* rect, int mode, unsigned long flags) {
    return Transform(
        this, kElemNoParm, 1,
        [&](CQoSubEntityProc* proc) { return proc->ParmRecord(this, p, rect, mode, flags); },
        [] {});
}

int CQoDtbRecord::MoveLayer(int layer) {
    return Change(
        this, [&](CQoSubEntityProc* p) { return p->SetLayNoRecord(this, layer); },
        [&] { return SetLayNo(layer); });
}

// The operators discard the result of the move they call, so a record whose condition forbids it
// comes back unchanged without notice. Call MovePrll or MoveZoom directly where a refusal matters.
CQoDtbRecord& CQoDtbRecord::operator+=(const DPoint& ofs) {
    MovePrll(&ofs);
    return *this;
}

CQoDtbRecord& CQoDtbRecord::operator-=(const DPoint& ofs) {
    const DPoint back{-ofs.x, -ofs.y};
    MovePrll(&back);
    return *this;
}

// The flag 1 makes texts scale their character information along with the base point; the division
// below does the same.
CQoDtbRecord& CQoDtbRecord::operator*=(const DPoint& scale) {
    MoveZoom(&kOrigin, &scale, 1);
    return *this;
}

CQoDtbRecord& CQoDtbRecord::operator/=(const DPoint& scale) {
    // A factor of practically zero counts as 1 instead of being divided by: dividing by (4, 0)
    // zooms by (0.25, 1), leaving y as it is.
    const DPoint inverse{ZERO(scale.x) ? 1.0 : 1.0 / scale.x, ZERO(scale.y) ? 1.0 : 1.0 / scale.y};
    MoveZoom(&kOrigin, &inverse, 1);
    return *this;
}

// Places a record by zoom, rotation and shift, in that order. The first two work about the origin,
// so the shift has to come last; done earlier, it would itself be scaled and turned. The
// forbidding bits that Transform tests are not tested here.
int CQoDtbRecord::ArrangeRecord(CQoDtbRecord* rec, const ArrangeParam* param,
                                CQoSubEntityProc* proc) {
    const DPoint scale = param->Zoom;
    const DPoint point = param->Pos;
    const DPoint base = param->Base;
    const DPoint move{point.x - base.x, point.y - base.y};
    const double angle = param->Angle;
    const unsigned long zoomText = param->Cond & SMBCOND_ZOOMCHAR;
    // Without a process the plain record is transformed in place. Neither its own process nor its
    // sub-entity processes are called on this path.
    if (proc == nullptr) {
        DtbRecord* r = rec->GetDtbRecordPtr();
        qoZoomDtbRecord(&kOrigin, &scale, static_cast<int>(zoomText), r);
        qoRoteDtbRecord(&kOrigin, angle, r);
        qoPrllDtbRecord(&move, r);
        return 1;
    }
    // m_dwFlags is shared by all processes. Bit 0 is set just for the three calls below and the
    // former value put back, so an early return added in between would leave the bit set for later
    // calls.
    const unsigned long saved = CQoSubEntityProc::m_dwFlags;
    CQoSubEntityProc::m_dwFlags |= 1;
    int ok = proc->ZoomRecord(rec, &kOrigin, &scale, zoomText) != 0;
    // The &= does not short-circuit: rotation and shift run even after a refused zoom, and the
    // result is 1 only if all three steps answered nonzero.
    ok &= proc->RoteRecord(rec, &kOrigin, angle) != 0;
    ok &= proc->PrllRecord(rec, &move) != 0;
    CQoSubEntityProc::m_dwFlags = saved;
    return ok;
}

int CQoDtbRecord::ChangePointAttr(const PntAttr* attr) {
    return Change(
        this, [&](CQoSubEntityProc* p) { return p->SetPointAttrRecord(this, attr); },
        [&] {
            // A record of another kind is left alone and still reports 1, so the result does not
            // tell whether an attribute was stored. ChangeLineAttr treats records that are not
            // curves in the same way.
            if (GetEtype() == kEtypePoint) SetPointAttr(attr);
            return 1;
        });
}

int CQoDtbRecord::ChangeLineAttr(const LinAttr* attr) {
    return Change(
        this, [&](CQoSubEntityProc* p) { return p->SetLineAttrRecord(this, attr); },
        [&] {
            if (IsCurveEtype(GetEtype())) SetLineAttr(attr);
            return 1;
        });
}

int CQoDtbRecord::ChangeCharStyle(int styleNo, const ChrInfo* info) {
    const auto slot = [&](CQoSubEntityProc* p) {
        return p->SetCharStyleRecord(this, styleNo, info);
    };
    // The kind is checked only for records without a process of their own; an own process decides
    // for itself what a style means for its record.
    if (GetQoEntityProc(0) == nullptr && GetEtype() != kEtypeChar) {
        // A line or a node given a style would turn into a text with foreign kind data.
        return 0;
    }
    return Change(this, slot, [&] {
        DtbRecChar* text = RefDtbRecChar();
        // A null info changes the style number alone and keeps the stored character information.
        if (info != nullptr) text->Info = *info;
        text->StyleNo = static_cast<std::uint16_t>(styleNo);
        return 1;
    });
}

namespace {

// The super or own process decides alone when it answers; else every sub-entity process
// is asked and the built-in marking runs.
template <class Ctrl, class Builtin>
int UseStyle(CQoDtbRecord* rec, Ctrl* ctrl, const Builtin& builtin) {
    if (CQoEntityProc* proc = rec->GetQoEntityProc(0)) {
        // An answer of 0 does not end the marking: the sub-entity processes and the built-in part
        // still follow.
        if (proc->SetUseStyle(rec, ctrl) != 0) return 1;
    }
    for (CQoSubEntityProc* sub : SubProcs(*rec)) sub->SetUseStyle(rec, ctrl);
    // The processes are called even with a null table; just the built-in marking needs one. The
    // result is 1 in either case.
    if (ctrl != nullptr) builtin();
    return 1;
}

// The tables mark their entries used through the record's figure, which knows their kind;
// a record of no figure marks nothing.
void MarkUsed(const CQoDtbRecord& rec, CQoLineStyleCtrl* styles, int number) {
    if (const FigHost* fig = rec.GetFigHost()) fig->UseLineStyle(*styles, number);
}

void MarkUsed(const CQoDtbRecord& rec, CQoTipInfoCtrl* tips, int number) {
    if (const FigHost* fig = rec.GetFigHost()) fig->UseTipInfo(*tips, number);
}

void MarkUsed(const CQoDtbRecord& rec, CQoCharStyleCtrl* styles, int number) {
    if (const FigHost* fig = rec.GetFigHost()) fig->UseCharStyle(*styles, number);
}

void MarkUsed(const CQoDtbRecord& rec, CQoFontStyleCtrl* styles, int number) {
    if (const FigHost* fig = rec.GetFigHost()) fig->UseFontStyle(*styles, number);
}

}  // namespace

int CQoDtbRecord::SetUseStyle(CQoLineStyleCtrl* ctrl) {
    return UseStyle(this, ctrl, [&] {
        if (!IsCurveEtype(GetEtype())) return;
        // Number 0 is passed on like any other here, whereas the tip and character style versions
        // skip it.
        MarkUsed(*this, ctrl, static_cast<std::uint16_t>(GetLineStyle()));
    });
}

int CQoDtbRecord::SetUseStyle(CQoTipInfoCtrl* ctrl) {
    return UseStyle(this, ctrl, [&] {
        if (!IsCurveEtype(GetEtype())) return;
        const int tips = GetTips();
        const int tipe = GetTipe();
        if (tips != 0) MarkUsed(*this, ctrl, tips);
        // A curve with the same tip at both ends marks it once: tips 3 and 3 give one call, 3 and
        // 5 give two.
        if (tipe != 0 && tipe != tips) MarkUsed(*this, ctrl, tipe);
    });
}

int CQoDtbRecord::SetUseStyle(CQoCharStyleCtrl* ctrl) {
    return UseStyle(this, ctrl, [&] {
        if (GetEtype() != kEtypeChar) return;
        // The text data is read only after the kind was checked, since for another kind these
        // fields do not describe a text.
        const std::uint16_t styleNo = m_pRec->Kind.Char.StyleNo;
        if (styleNo != 0) MarkUsed(*this, ctrl, styleNo);
    });
}

int CQoDtbRecord::SetUseStyle(CQoFontStyleCtrl* ctrl) {
    return UseStyle(this, ctrl, [&] {
        if (GetEtype() != kEtypeChar) return;
        MarkUsed(*this, ctrl, static_cast<std::uint16_t>(m_pRec->Kind.Char.Info.Attr.FontNo));
    });
}

// Reverses a copy of the geometry and writes it back with Put. A record without such geometry
// gives 0 and stays untouched. No process is asked, neither here nor in SetTipPoint.
int CQoDtbRecord::Turn() {
    Geometry g = Geometry::Of(*this);
    if (g.kind == 0) return 0;
    g.Visit(DtbEtypeCases{[](auto& m) { m.Turn(); }, [](DtbNoEtype) {}});
    g.Put(this);
    return 1;
}

int CQoDtbRecord::SetTipPoint(const DPoint* start, const DPoint* end) {
    Geometry g = Geometry::Of(*this);
    if (g.kind == 0) return 0;
    // A polyline that takes no new tip stays as it is stored.
    const bool changed =
        g.Visit(DtbEtypeCases{[&](CDtPolyLine& pl) { return pl.SetTipPoint(start, end) != 0; },
                              [&](auto& m) {
                                  m.SetTipPoint(start, end);
                                  return true;
                              },
                              [](DtbNoEtype) { return false; }});
    // The new tips exist only in the copy until Put stores them. The result is 1 even when a
    // polyline refused its tip, so it means that the record has a geometry, not that it changed.
    if (changed) g.Put(this);
    return 1;
}

// The sub-entity processes go first and so still see the old tips, unlike in Transform. An own
// process then takes the place of SetTipPoint, and its answer is the result.
int CQoDtbRecord::Extend(const DPoint* start, const DPoint* end) {
    for (CQoSubEntityProc* sub : SubProcs(*this)) sub->Extend(this, start, end);
    if (CQoEntityProc* proc = GetQoEntityProc(0)) return proc->Extend(this, start, end);
    return SetTipPoint(start, end);
}

namespace {

// A point at p with the pen and colour of the old line attributes (style 0).
void BecomePoint(CQoDtbRecord* rec, const DPoint& p) {
    // The attributes are copied by value before SetEtype, because afterwards the record is no
    // longer a curve with line attributes to read. BecomeArc and BecomeLine keep the same order.
    const LinAttr line = *rec->GetLineAttr();
    const PntAttr point{line.Pen, line.ColorNo, 0};
    rec->SetEtype(kEtypePoint);
    rec->SetDtPoint(&p);
    rec->SetPointAttr(&point);
}

// Kind changes between line kinds keep the whole LinAttr.
void BecomeArc(CQoDtbRecord* rec, const DtArc& arc) {
    const LinAttr attr = *rec->GetLineAttr();
    rec->SetEtype(kEtypeArc);
    rec->SetDtArc(&arc);
    rec->SetLineAttr(&attr);
}

void BecomeLine(CQoDtbRecord* rec, const DtLine& line) {
    const LinAttr attr = *rec->GetLineAttr();
    rec->SetEtype(kEtypeLine);
    rec->SetDtLine(&line);
    rec->SetLineAttr(&attr);
}

// The segment an ellipse with one zero radius collapses to: the points of its angles on
// the remaining axis (x of its own frame for a zero short radius, y for a zero long one),
// an axis end that the travelled range passes replacing the segment end on its side,
// then turned by the ellipse's rotation.
DtLine CollapsedEllipse(const DtEllipse& e) {
    // The caller has dealt with two zero radii and with equal ones, so exactly one radius is zero
    // here and r is the other.
    const bool alongLong = ZERO(e.Rs);
    const double r = alongLong ? e.Rl : e.Rs;
    auto coord = [&](double t) { return r * (alongLong ? cosd(t) : sind(t)); };
    double u[2] = {coord(e.As), coord(e.Ae)};
    const bool cw = (e.Condition & kDtClockwise) != 0;
    // The positive end of the long axis lies at 0 degrees, that of the short axis at 90; the
    // negative end is 180 degrees further on.
    const double plusEnd = alongLong ? 0.0 : 90.0;
    // The larger coordinate gives way to r, the smaller one to -r on the next line. With Rl 10, Rs
    // 0 and a counterclockwise range from 60 to 300 degrees both tips fall on 5. The range passes
    // 180 but not 0, so the first becomes -10 and the segment runs from -10 to 5.
    if (RANGEANGLE(e.As, plusEnd, e.Ae, r, cw ? 1 : 0, 0)) u[u[0] >= u[1] ? 0 : 1] = r;
    if (RANGEANGLE(e.As, plusEnd + 180.0, e.Ae, r, cw ? 1 : 0, 0)) u[u[0] <= u[1] ? 0 : 1] = -r;
    auto point = [&](double v) {
        return alongLong ? DPoint{e.Center.x + v, e.Center.y} : DPoint{e.Center.x, e.Center.y + v};
    };
    DtLine l{point(u[0]), point(u[1])};
    const DPoint centre = e.Center;
    // Up to here the points lie in the ellipse's unturned frame, with only the centre added, so
    // the rotation must be about that centre.
    qoRoteDtLine(&centre, e.Angle, &l);
    return l;
}

}  // namespace

// Turns an element that has collapsed into the simpler kind it now amounts to. The result is 1
// when the kind was changed and 0 when the record was left as it is, which is not the meaning
// Normalize gives its result.
int CQoDtbRecord::Repair() {
    return DispatchEtype(
        GetEtype(),
        DtbEtypeCases{[&](DtbEtype<kEtypeLine>) {
                          const DtLine l = *GetDtLine();
                          if (!SamePoint(l.Start, l.End)) return 0;
                          BecomePoint(this, l.Start);
                          return 1;
                      },
                      [&](DtbEtype<kEtypeArc>) {
                          const CDtArc a(*GetDtArc());
                          if (ZERO(a.R)) {
                              BecomePoint(this, a.Center);
                              return 1;
                          }
                          // The tips of a full circle coincide as well, so it has to leave before
                          // the test below would shrink it to a point.
                          if (a.Condition & kDtFull) return 0;
                          DPoint s;
                          DPoint e;
                          a.GetTipPoint(&s, &e);
                          // Both conditions are needed: the angles must agree at this radius and
                          // the tips must fall together.
                          if (!qoCalArcAngleIsSame(a.As, a.Ae, a.R) || !SamePoint(s, e)) return 0;
                          BecomePoint(this, s);
                          return 1;
                      },
                      [&](DtbEtype<kEtypeEllipse>) {
                          const CDtEllipse e(*GetDtEllipse());
                          // This test must precede the one for equal radii. Two zero radii also
                          // differ by zero and would otherwise become an arc of radius zero.
                          if (ZERO(e.Rl) && ZERO(e.Rs)) {
                              BecomePoint(this, e.Center);
                              return 1;
                          }
                          if (ZERO(e.Rl - e.Rs)) {
                              BecomeArc(this, cad::calc::EllipseCircle(e, 0));
                              return 1;
                          }
                          if (ZERO(e.Rl) || ZERO(e.Rs)) {
                              BecomeLine(this, CollapsedEllipse(e));
                              return 1;
                          }
                          // A full ellipse is kept for the same reason as a full circle: its
                          // coinciding tips do not mean that it is empty.
                          if (qoCalElpIsFull(&e)) return 0;
                          DPoint s;
                          DPoint t;
                          e.GetTipPoint(&s, &t);
                          if (!qoCalArcAngleIsSame(e.As, e.Ae, e.Rl) || !SamePoint(s, t)) return 0;
                          BecomePoint(this, s);
                          return 1;
                      },
                      [&](DtbEtype<kEtypePolyLine>) {
                          const int n = GetPolyLineCount();
                          const DtbPoints& pts = m_pRec->Points;
                          // Polylines of three or more points are left alone even if the points
                          // coincide, and one without points is not touched, so Ptr[0] exists
                          // wherever it is read.
                          if (n == 1 || (n == 2 && SamePoint(pts.Ptr[0], pts.Ptr[1]))) {
                              // BecomePoint takes its point by reference, and pts refers to the
                              // record's own storage. The copy stays valid while the kind is being
                              // changed.
                              const DPoint p = pts.Ptr[0];
                              BecomePoint(this, p);
                              return 1;
                          }
                          return 0;
                      },
                      [](auto) { return 0; }});
}

// Brings the geometry into regular form and tells whether the element is worth keeping: 1 for
// usable, 0 for degenerate. Kinds without a case of their own count as usable.
int CQoDtbRecord::Normalize() {
    return DispatchEtype(
        GetEtype(), DtbEtypeCases{[&](DtbEtype<kEtypeLine>) {
                                      const DtLine l = *GetDtLine();
                                      return SamePoint(l.Start, l.End) ? 0 : 1;
                                  },
                                  [&](DtbEtype<kEtypeArc>) {
                                      DtArc a = *GetDtArc();
                                      qoCalArcAngle(0, &a);
                                      // The adjusted angles are stored before the checks, so the
                                      // record may have changed even when the result is 0.
                                      SetDtArc(&a);
                                      double s;
                                      double e;
                                      const int dir = qoCalArcAngleCCW(&a, &s, &e);
                                      if (a.R <= 0.0 || ZERO(a.R)) return 0;
                                      // A sweep that vanishes at this radius makes the arc
                                      // degenerate, but only if a direction was found; with dir 0
                                      // the sweep is not examined.
                                      return dir != 0 && ZEROANGLE(e - s, a.R) ? 0 : 1;
                                  },
                                  [&](DtbEtype<kEtypeChar>) {
                                      std::uint32_t length = 0;
                                      const char* text = GetDtCharString(&length);
                                      return text != nullptr && length > 0 ? 1 : 0;
                                  },
                                  [&](DtbEtype<kEtypeEllipse>) {
                                      DtEllipse e = *GetDtEllipse();
                                      qoCalElpArcAngle(0, &e);
                                      SetDtEllipse(&e);
                                      if (e.Rl <= 0.0 || e.Rs <= 0.0 || ZERO(e.Rl) || ZERO(e.Rs))
                                          return 0;
                                      double s;
                                      double t;
                                      const int dir = qoCalElpArcAngleCCW(&e, &s, &t);
                                      if (dir != 0 && ZEROANGLE(t - s, e.Rl)) return 0;
                                      // Equal radii are looked at last, after zero radii and an
                                      // empty sweep were ruled out, so the arc made here has a
                                      // real extent. The caller must expect another kind of record
                                      // although the result is 1.
                                      if (ZERO(e.Rl - e.Rs))
                                          BecomeArc(this, cad::calc::EllipseCircle(e, 1));
                                      return 1;
                                  },
                                  [&](DtbEtype<kEtypePolyLine>) {
                                      CDtPolyLine pl;
                                      GetDtPolyLine(&pl);
                                      pl.Normalize();
                                      // The cleaned polyline is written back whatever remains of
                                      // it. If a single point is left, the record holds that point
                                      // and the result is 0.
                                      SetDtPolyLine(pl);
                                      return pl.GetCount() > 1 ? 1 : 0;
                                  },
                                  [](auto) { return 1; }});
}
