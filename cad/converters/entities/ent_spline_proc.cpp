/*
 * Keeps a spline's control points and the polyline generated from them in step while the record is
 * moved, edited, searched, divided, shown in property rows and turned into a kernel curve. A
 * whole-record transform changes the control points in place and then leaves the stored polyline
 * to the base line process; a window move or a property change generates the polyline anew
 * instead. Code that writes attaches a CZuCvSplineRec view to the caller's record, while most
 * read-only code constructs a view from the record. Pass edits come in pairs: the CanDeletePass or
 * CanAddPass call finds the index that DeletePass or AddPass then takes.
 */
#include "cad/converters/entities/ent_spline_proc.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "cad/converters/entities/ent_polyline_proc.h"
#include "cad/converters/entities/ent_proc_common.h"
#include "cad/converters/entities/ent_strings.h"
#include "cad/converters/records/zucv_spline_rec.h"
#include "cad/convkernel/base/scale_layout.h"
#include "cad/convkernel/geometry/zucv_dt_polyline.h"
#include "cad/kernel/calc/rectangles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/sch_point.h"
#include "cad/kernel/edit/qo_curve_proc.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/search/qo_sch.h"

// The strings given to EntFindCompanion further down spell these class names, so a renamed class
// needs its string changed too.
VT_IMPLEMENT_DYNCREATE(CZuCvSplineEntityProc, CZuCvLineEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvSplinePropertyEntityProc, CZuCvArcPropertyEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvSplineStdCheckEntityProc, CZuCvArcStdCheckEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvSplineSubEntityProc, CZuCvArcSubEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvSplineTipSubEntityProc, CCarrowbySubEntityProc)

namespace {

// Bits of ZuCv_SplineData::Flags. They combine freely, so test and change them with masks: 0x8003
// is closed, smooth and filled at once.
constexpr std::uint32_t kCurveClosed = 0x1;
constexpr std::uint32_t kCurveSmooth = 0x2;
constexpr std::uint32_t kCurveFilled = 0x8000;
// Row type of the curve kind choice. Its value is the position in the choice text, so the order of
// that text and the kSplineKind numbers must agree.
constexpr int kEntKindCurve = -15;

constexpr int kSplineGroup = 50300;
// The order is a contract: SetOwnGroup reads the curve kind three rows after the header, so a row
// inserted before it shifts that offset.
constexpr EntRowDef kSplineRows[] = {
    {50300, kEntKindHeader, kEntityItemHeader, 13192, 0},
    {50301, kEntKindLength, kEntityItemDisplayOnly, 13193, 13286},
    {50302, kEntKindWhole, kEntityItemDisplayOnly, 13194, 13287},
    {50303, kEntKindCurve, 0, 13190, 13288},
};

// The curve data of a converter spline record, changed in place; null for another record.
ZuCv_SplineData* CurveOf(CQoDtbRecord* rec, CZuCvSplineRec& view) {
    // The caller supplies the view so that it lives as long as the returned pointer, which reaches
    // into the record's attached buffer.
    if (rec == nullptr) return nullptr;
    view.Attach(rec->GetDtbRecordPtr());
    return view.GetCurveAttr();
}

// Applies the function to every control point, in place.
template <class Fn>
bool ForEachControlPoint(CQoDtbRecord* rec, Fn fn) {
    // False means there was no curve data and fn never ran. The transforms ignore this and still
    // run the base step on the polyline.
    CZuCvSplineRec view;
    ZuCv_SplineData* data = CurveOf(rec, view);
    if (data == nullptr) return false;
    DPoint* points = data->Points();
    for (int i = 0; i < data->Count; ++i) fn(points[i]);
    return true;
}

// Kind is looked at first, so with Kind 0 the smooth bit has no effect. Kind 1 with Flags 0x8002
// gives smooth, and Kind 1 with 0x8000 gives Bezier. SetOwnGroup is the reverse mapping.
int KindOf(const ZuCv_SplineData& data) {
    if (data.Kind == 0) return kSplineKindPolynomial;
    return (data.Flags & kCurveSmooth) != 0 ? kSplineKindSmooth : kSplineKindBezier;
}

// Needed after a change that the base transforms cannot repeat on the polyline. rec must not be
// null, as it is used unchecked.
void Regenerate(CQoDtbRecord* rec) {
    CZuCvSplineRec view;
    view.Attach(rec->GetDtbRecordPtr());
    view.MakePolyline();
}

}  // namespace

// ---- element process ----------------------------------------------------------------

int CZuCvSplineEntityProc::PrllRecord(CQoDtbRecord* rec, const DPoint* move) {
    // A null move skips the control points, and the base call alone decides the result. The same
    // holds for missing arguments in the other three transforms.
    if (move != nullptr) {
        ForEachControlPoint(rec, [&](DPoint& p) {
            p.x += move->x;
            p.y += move->y;
        });
    }
    return CZuCvLineEntityProc::PrllRecord(rec, move);
}

int CZuCvSplineEntityProc::RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) {
    if (centre != nullptr) {
        // The angle arrives in degrees. A turn of 90 about (0, 0) takes (11, 3) to (-3, 11).
        const double r = angle * std::numbers::pi / 180.0;
        const double c = std::cos(r), s = std::sin(r);
        ForEachControlPoint(rec, [&](DPoint& p) {
            // Both offsets are taken before p is overwritten; otherwise the new y would be worked
            // out from the new x.
            const double dx = p.x - centre->x, dy = p.y - centre->y;
            p = DPoint{centre->x + dx * c - dy * s, centre->y + dy * c + dx * s};
        });
    }
    return CZuCvLineEntityProc::RoteRecord(rec, centre, angle);
}

int CZuCvSplineEntityProc::ZoomRecord(CQoDtbRecord* rec, const DPoint* base, const DPoint* zoom,
                                      unsigned long flags) {
    if (base != nullptr && zoom != nullptr) {
        ForEachControlPoint(rec, [&](DPoint& p) {
            // Each axis has its own factor and the base point stays fixed: with base (0, 0) and
            // zoom (2, 3), (-3, 11) becomes (-6, 33).
            p = DPoint{base->x + (p.x - base->x) * zoom->x, base->y + (p.y - base->y) * zoom->y};
        });
    }
    return CZuCvLineEntityProc::ZoomRecord(rec, base, zoom, flags);
}

int CZuCvSplineEntityProc::MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) {
    if (axis != nullptr) ForEachControlPoint(rec, [&](DPoint& p) { qoMirrDtPoint(axis, &p); });
    return CZuCvLineEntityProc::MirrRecord(rec, axis, flags);
}

int CZuCvSplineEntityProc::ParmRecord(CQoDtbRecord* rec, const DPoint* move, const DRect* rect, int,
                                      unsigned long) {
    // Missing arguments give 1 as well, so the return value does not tell whether a point moved.
    if (move == nullptr || rect == nullptr) return 1;
    DRect window = *rect;
    bool moved = false;
    ForEachControlPoint(rec, [&](DPoint& p) {
        // 0 from the check means inside, edges included. Each point is tested once at its old
        // place: with the window (9, -1) to (10, 0) and the move (0, 3), (10, 0) goes to (10, 3)
        // while (5, 5) stays.
        if (qoCalRectCheckPoint(&window, &p) != 0) return;
        p.x += move->x;
        p.y += move->y;
        moved = true;
    });
    // Moving only some of the points changes the shape of the curve, so shifting the old polyline
    // would not do. When nothing moved, the stored polyline is left as it is.
    if (moved) Regenerate(rec);
    return 1;
}

int CZuCvSplineEntityProc::Divide(const CQoDtbRecord& rec, const DPoint* p, CQoDtbRecord* first,
                                  CQoDtbRecord* second) {
    if (first == nullptr || second == nullptr || p == nullptr) return 0;
    // The source is const and stays whole; the attributes are stripped from a copy before
    // dividing, so the two parts do not inherit the spline process.
    CQoDtbRecord plain(rec);
    plain.ClearExAttr();
    plain.DeleteSubExAttr(kZuCvSplineSubEntityProc);
    const int result = plain.Divide(p, first, second);
    // Runs whatever the divide returned, so both outputs are written even when result is 0.
    // Callers have to go by the result, not by the contents of the parts.
    for (CQoDtbRecord* part : {first, second}) {
        CZuCvPolylineRec poly(*part);
        poly.SetInitRecData();
        *part = poly;
    }
    return result;
}

// The record is not looked at, so null is accepted.
const char* CZuCvSplineEntityProc::GetName(CQoDtbRecord*) const {
    return GetEntString(13188);
}

int CZuCvSplineEntityProc::IsValid(CQoDtbRecord* rec) {
    return rec != nullptr && CZuCvSplineRec(*rec).IsZuCvSplineRec() != 0 ? 1 : 0;
}

int CZuCvSplineEntityProc::Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* ctrl, int dtbNo) {
    if (rec == nullptr || ctrl == nullptr) return 0;
    // data points into this view, which therefore has to stay alive until SetCurveAttr has been
    // given the points.
    CZuCvSplineRec view(*rec);
    const ZuCv_SplineData* data = view.GetCurveAttr();
    if (data == nullptr) return 0;
    CZuCvRecord plain(*rec);
    // The name comes from a virtual method, so a derived spline process removes its own entry here
    // without overriding Resolve.
    plain.DelEntityProc(GetSplineProcName());
    plain.ClearZuCvSubExAttr();
    CQoCurveRec curve;
    // Assigning through the base class carries over the general record contents. It has to come
    // before the setters below, which turn the result into a kernel curve and would otherwise be
    // overwritten.
    static_cast<CQoDtbRecord&>(curve) = plain;
    curve.SetEtype(kEtypePolyLine);
    const std::uint8_t zeros[40]{};
    curve.SetEntityProc("CQoCurveProc", zeros, sizeof zeros);
    curve.ConditionON(CQoCurveRec::kCurveMark);
    curve.SetCurveAttr(data->Count, data->Points(), data->Kind, data->Flags, data->Pitch);
    // Comes after SetCurveAttr because the polyline is generated from the control points and
    // settings stored there.
    curve.MakePolyline();
    curve.SetLayNo(static_cast<int>(rec->GetLayNo()));
    LinAttr attr{};
    rec->GetLineAttr(&attr);
    curve.SetLineAttr(&attr);
    CZuCvRecord copy(curve);
    return ResolveCopy(rec, copy, arrange, ctrl, dtbNo, "BaseModule::Group::SplineRec");
}

// The return value is no hit test: 0 is returned with and without a control point in reach. The
// outcome is in *hit, 0 for found and 16 for not found, and in the point added to the search.
int CZuCvSplineEntityProc::DistCheckPoint(const DPoint* point, CQoDtbRecord* rec, const DPoint*, SchHost* host,
                                          double* distance, int* hit) {
    CQoSch* const sch = SearchOf(host);
    if (point == nullptr || rec == nullptr || sch == nullptr) return 0;
    ArrangeParam arrange{};
    sch->GetArrangeParam(&arrange);
    CZuCvSplineRec view(*rec);
    if (view.IsZuCvSplineRec() == 0) return 1;
    // Leaves before hit and distance are written, so both keep the caller's values in this case.
    if ((sch->GetSchCond() & 1) != 0) return 0;
    if (hit != nullptr) *hit = 16;
    const DPoint dist = sch->GetDist();
    // The reach is a half-width for each axis: the point (5.5, 5) with reach (2, 2) searches x
    // from 3.5 to 7.5 and y from 3 to 7.
    DRect window{{point->x - dist.x, point->y - dist.y}, {point->x + dist.x, point->y + dist.y}};
    // Control points are searched only when this mode bit is set; without it the answer stays at
    // the 16 written above.
    if ((sch->GetMode() & 0x80) == 0) return 0;
    const ZuCv_SplineData* data = view.GetCurveAttr();
    if (data == nullptr) return 0;
    SchPoint snap{};
    bool found = false;
    for (int i = 0; i < data->Count; ++i) {
        // The window is in layout coordinates, so each control point is converted before the test,
        // and the snap point is converted back to the record's own scale.
        DPoint layout = GetScaleToLayoutPoint(data->Points()[i], arrange.Zoom, arrange.Pos, arrange.Angle);
        if (qoCalRectCheckPoint(&window, &layout) != 0) continue;
        found = true;
        if (distance != nullptr) *distance = 0;
        if (hit != nullptr) *hit = 0;
        // Each match overwrites the one before, so the last control point in reach is kept, not
        // the nearest. The distance is 0 for every match and cannot rank them.
        snap = EntSnapPoint(rec, GetLayoutToScalePoint(layout, arrange.Zoom, arrange.Pos, arrange.Angle));
    }
    if (found) sch->AddSchPoint(&snap);
    return 0;
}

int CZuCvSplineEntityProc::GetExplanation(CQoDtbRecord* rec, ZuCvExpFigure lengthFormat, ZuCvExpFigure, int unit,
                                          int, int separator, CString* text) const {
    // The length is measured along the generated polyline, not from control point to control
    // point. On a 0 return the text is not touched.
    CDtPolyLine poly;
    if (rec == nullptr || text == nullptr || rec->GetDtPolyLine(&poly) == 0) return 0;
    const CString length = EntFormatLength(poly.GetLength(), lengthFormat, unit, separator);
    text->Format(GetEntString(13189), length.GetString());
    return 1;
}

// Works on the control points, not on the generated curve, and long segments count no more than
// short ones. For (0, 0), (2, 0), (10, 2) the middles are (1, 0) and (6, 1), and their mean is
// (3.5, 0.5).
int CZuCvSplineEntityProc::GetBalancePoint(CQoDtbRecord* rec, DPoint* point) {
    if (rec == nullptr || point == nullptr || IsBalancePoint(rec) == 0) return 0;
    CZuCvSplineRec view(*rec);
    if (view.IsZuCvSplineRec() == 0) return 0;
    const ZuCv_SplineData* data = view.GetCurveAttr();
    if (data == nullptr) return 0;
    return EntSegmentMiddleMean(CDtPolyLine(data->Points(), data->Count, 0), point);
}

int CZuCvSplineEntityProc::SetZuCvTipInfo(CZuCvRecord* rec, _ZuCvTipInfo* info) {
    return EntSetTipInfo(rec, kZuCvSplineEntityProc, info);
}

int CZuCvSplineEntityProc::GetZuCvTipInfo(CZuCvRecord* rec, _ZuCvTipInfo* info) {
    return EntGetTipInfo(rec, kZuCvSplineEntityProc, info);
}

int CZuCvSplineEntityProc::CheckZuCvFillElem(CZuCvRecord* rec) {
    CZuCvSplineRec view;
    const ZuCv_SplineData* data = CurveOf(rec, view);
    return data != nullptr && (data->Flags & kCurveFilled) != 0 ? 1 : 0;
}

int CZuCvSplineEntityProc::SetZuCvFillElem(CZuCvRecord* rec, int on) {
    CZuCvSplineRec view;
    ZuCv_SplineData* data = CurveOf(rec, view);
    if (data == nullptr) return 0;
    // The filled state is held twice, as this bit and as the area setting of the polyline, and
    // both must be changed together. The shape does not depend on it here, so the curve is not
    // generated again.
    data->Flags = on != 0 ? data->Flags | kCurveFilled : data->Flags & ~kCurveFilled;
    CDtPolyLine poly;
    if (rec->GetDtPolyLine(&poly) != 0) {
        poly.SetArea(on);
        rec->SetDtPolyLine(poly);
    }
    return 1;
}

// The record plays no part in the choice, so null is accepted; this also goes for the two getters
// below.
CCarrowbySubEntityProc* CZuCvSplineEntityProc::GetZuCvSubEntityProc(const CZuCvRecord*) const {
    return EntFindCompanion<CCarrowbySubEntityProc>("CZuCvSplineSubEntityProc");
}

CZuCvPropertyEntityProc* CZuCvSplineEntityProc::GetZuCvPropertyEntityProc(const CZuCvRecord*) const {
    return EntFindCompanion<CZuCvPropertyEntityProc>("CZuCvSplinePropertyEntityProc");
}

CZuCvCustomStdCheckEntityProc* CZuCvSplineEntityProc::GetZuCvStdCheckEntityProc(const CZuCvRecord*) const {
    return EntFindCompanion<CZuCvCustomStdCheckEntityProc>("CZuCvSplineStdCheckEntityProc");
}

// ---- property process ---------------------------------------------------------------

void CZuCvSplinePropertyEntityProc::AddOwnGroup(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (block->IsFirstPluralVisbleFalseItem() != 0) return;
    CZuCvSplineRec view(*rec);
    const ZuCv_SplineData* data = view.GetCurveAttr();
    if (data == nullptr) return;
    EntBeginOwnGroup(block, kSplineRows[0], rec, 4);
    EntAddRow(block, kSplineRows[1], rec, rec->GetLength());
    EntAddRow(block, kSplineRows[2], rec, static_cast<int>(data->Count));
    // The choice names are one string separated by line breaks, and the row holds a zero-based
    // position in it, so a curve with Kind 0 shows the second name.
    EntAddRow(block, kSplineRows[3], rec, KindOf(*data))->m_strChoice = GetEntString(13191);
}

void CZuCvSplinePropertyEntityProc::SetOwnGroup(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    // A null block gives -1 and ends in the same early return as a block without the spline group,
    // before anything is changed.
    const int at = block != nullptr ? block->FindItemKind(kSplineGroup) : -1;
    CZuCvSplineRec view;
    ZuCv_SplineData* data = CurveOf(rec, view);
    if (at < 0 || data == nullptr) return;
    int kind = -1;
    // Only the curve kind is read back; the length and count rows are for display.
    if (EntRowInt(block, at + 3, &kind)) {
        switch (kind) {
            case kSplineKindBezier:
                data->Kind = 1;
                data->Flags &= ~kCurveSmooth;
                break;
            case kSplineKindPolynomial:
                data->Kind = 0;
                // KindOf would report polynomial even with the smooth bit left on, but clearing it
                // keeps a stale bit out of the stored flags.
                data->Flags &= ~kCurveSmooth;
                break;
            case kSplineKindSmooth:
                data->Kind = 1;
                data->Flags |= kCurveSmooth;
                break;
            // An unknown value leaves kind and flags alone, though the polyline is still generated
            // again below.
            default:
                break;
        }
    }
    Regenerate(rec);
}

void CZuCvSplinePropertyEntityProc::AddFillAttrItems(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    CZuCvSplineRec view(*rec);
    const ZuCv_SplineData* data = view.GetCurveAttr();
    LinAttr attr{};
    // Without curve data or line attributes no fill rows are added at all.
    if (data == nullptr || rec->GetLineAttr(&attr) == 0) return;
    AddFillAttr(&attr, (data->Flags & kCurveClosed) != 0 ? 1 : 0, (data->Flags & kCurveFilled) != 0 ? 1 : 0,
                rec->GetDtbNo(), rec->GetElemNo(), block);
}

void CZuCvSplinePropertyEntityProc::SetFillAttrRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    CZuCvSplineRec view;
    ZuCv_SplineData* data = CurveOf(rec, view);
    LinAttr attr{};
    if (data == nullptr || rec->GetLineAttr(&attr) == 0) return;
    // Start from the record's present state; GetFillAttr gets the addresses and can replace the
    // values with those from the block.
    int closed = (data->Flags & kCurveClosed) != 0 ? 1 : 0;
    int filled = (data->Flags & kCurveFilled) != 0 ? 1 : 0;
    GetFillAttr(&attr, &closed, &filled, block);
    data->Flags = closed != 0 ? data->Flags | kCurveClosed : data->Flags & ~kCurveClosed;
    data->Flags = filled != 0 ? data->Flags | kCurveFilled : data->Flags & ~kCurveFilled;
    CDtPolyLine poly;
    // The closed and filled settings also live on the polyline, so they are copied there to match
    // the flags just written.
    if (rec->GetDtPolyLine(&poly) != 0) {
        poly.SetClose(closed);
        poly.SetArea(filled);
        rec->SetDtPolyLine(poly);
    }
    rec->SetLineAttr(&attr);
    // Has to come last so that the curve is generated from the new flags.
    Regenerate(rec);
}

int CZuCvSplinePropertyEntityProc::GetCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) {
    int taken = GetCPEStyleLayer(rec, style);
    // The bitwise form runs each step even when an earlier one already succeeded; a
    // short-circuiting || would skip the later ones.
    taken |= GetCPEStyleLinAttr(rec, style);
    CZuCvSplineRec view(*rec);
    const ZuCv_SplineData* data = view.GetCurveAttr();
    if (data != nullptr && (data->Flags & kCurveFilled) != 0) taken |= GetCPEStyleLineFill(rec, style);
    return taken != 0 ? 1 : 0;
}

int CZuCvSplinePropertyEntityProc::ApplyCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) {
    int changed = ApplyCPEStyleLayer(rec, style);
    changed |= ApplyCPEStyleLinAttr(rec, style);
    CZuCvSplineRec view(*rec);
    const ZuCv_SplineData* data = view.GetCurveAttr();
    // The fill part applies only to a filled curve, the same condition as in GetCPEStyle.
    if (data != nullptr && (data->Flags & kCurveFilled) != 0) changed |= ApplyCPEStyleLineFill(rec, style);
    // The record is updated only when a step reported a change; otherwise 0 is returned without an
    // update.
    return changed != 0 ? EntUpdateRecord(rec) : 0;
}

// ---- record sub-entity processes -----------------------------------------------------

int CZuCvSplineSubEntityProc::CanMovePass(CQoDtbRecord* rec, const DPoint* oldPoint, const DPoint* newPoint) {
    if (rec == nullptr || oldPoint == nullptr || newPoint == nullptr) return 0;
    // A move onto the same place is refused, so the caller does not carry out an edit that changes
    // nothing.
    if (CDtPoint(*oldPoint) == *newPoint) return 0;
    CZuCvSplineRec view(*rec);
    const ZuCv_SplineData* data = view.GetCurveAttr();
    if (data == nullptr) return 0;
    CZuCvDtPolyLine points(data->Points(), data->Count, 0);
    const int index = points.FindPoint(oldPoint, 0, 1);
    if (index < 0) return 0;
    return points.CanMovePass(index, newPoint);
}

int CZuCvSplineSubEntityProc::CanDeletePass(CQoDtbRecord* rec, const DPoint* point, int* index, int*, int*) {
    if (rec == nullptr || point == nullptr) return 0;
    CZuCvSplineRec view(*rec);
    const ZuCv_SplineData* data = view.GetCurveAttr();
    // At least two control points must remain, so a spline with two refuses every deletion.
    if (data == nullptr || data->Count <= 2) return 0;
    // Sets the distance tolerance for the lookup below while this object is in scope: (5.000005,
    // 5) is off by 0.000005 and still finds the control point (5, 5).
    CQoErrorDist scope(0.00001);
    const CDtPolyLine points(data->Points(), data->Count, 0);
    const int at = points.FindPoint(point, 0, 1);
    if (at < 0) return 0;
    if (index != nullptr) *index = at;
    return 1;
}

// Neither the index nor the minimum count is checked here, so call CanDeletePass first and pass on
// its index. 1 only means that rec was not null.
int CZuCvSplineSubEntityProc::DeletePass(CQoDtbRecord* rec, int index, int, int) {
    if (rec == nullptr) return 0;
    CZuCvSplineRec view;
    view.Attach(rec->GetDtbRecordPtr());
    view.DelPoint(index);
    view.Detach();
    return 1;
}

int CZuCvSplineSubEntityProc::CanAddPass(CQoDtbRecord* rec, const DPoint* point, int* index, int*, int*) {
    if (rec == nullptr || point == nullptr) return 0;
    CZuCvSplineRec view(*rec);
    const ZuCv_SplineData* data = view.GetCurveAttr();
    if (data == nullptr || data->Count < 1) return 0;
    // Shares the polyline's rule for choosing the place, applied to the lines between control
    // points rather than to the curve: (5, 0.2) between (0, 0) and (10, 0) gives index 1.
    return CZuCvPolylineSubEntityProc::CanAddPassOn(CDtPolyLine(data->Points(), data->Count, 0), point, index);
}

int CZuCvSplineSubEntityProc::AddPass(CQoDtbRecord* rec, const DPoint* point, int index, int, int) {
    if (rec == nullptr || point == nullptr) return 0;
    CZuCvSplineRec view;
    view.Attach(rec->GetDtbRecordPtr());
    // The index is the position the new point will have, so 1 puts it between the first two
    // control points.
    view.AddPoint(index, CDtPoint(*point));
    view.Detach();
    return 1;
}

int CZuCvSplineTipSubEntityProc::GetPenColorArray(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list) {
    return EntGetPenColorArray(rec, list);
}

int CZuCvSplineTipSubEntityProc::UpdatePen(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list, int* index) {
    return EntUpdatePen(rec, list, index);
}
