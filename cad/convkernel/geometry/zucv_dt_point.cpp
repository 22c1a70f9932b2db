/*
 * Answers distance questions for a point, against another point or against the geometry a drawing
 * record holds. The two point tests switch to the fine slack and compare the distance with d. The
 * two record tests go through ByKind, which reads the record's line, arc or polyline into the
 * matching CZuCv type and lets a lambda call the test of the same name there.
 */
#include "cad/convkernel/geometry/zucv_dt_point.h"

#include <optional>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/geometry/zucv_dt_arc.h"
#include "cad/convkernel/geometry/zucv_dt_line.h"
#include "cad/convkernel/geometry/zucv_dt_polyline.h"
#include "cad/convkernel/geometry/zucv_err_dist_keep.h"
#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/dtb_record_object.h"

namespace {

// Asks the record's line, arc or polyline; 0 with a diagnostic for other kinds.
template <typename Line, typename Arc, typename Poly>
int ByKind(const CQoDtbRecord* record, Line line, Arc arc, Poly poly) {
    // Stays empty when the record is null, of another kind or its getter fails. That keeps a real
    // answer of 0 apart from no answer, and only the latter raises the diagnostic.
    std::optional<int> asked;
    const auto cases = DtbEtypeCases{
        [&](DtbEtype<kEtypeLine>) {
            DtLine l;
            if (record->GetDtLine(&l)) asked = line(CZuCvDtLine(l));
        },
        [&](DtbEtype<kEtypeArc>) {
            DtArc a;
            if (record->GetDtArc(&a)) asked = arc(CZuCvDtArc(a));
        },
        [&](DtbEtype<kEtypePolyLine>) {
            CZuCvDtPolyLine p;
            if (record->GetDtPolyLine(&p)) asked = poly(p);
        },
        [](auto) {},
    };
    if (record != nullptr) DispatchEtype(record->GetEtype(), cases);
    if (asked) return *asked;
    DebugAssert(0, "a record without a line, arc or polyline");
    return 0;
}

}  // namespace

int CZuCvDtPoint::IsSamePoint(const DPoint* p, double d) const {
    CErrDistKeep keep(kZuCvFineSlack);
    return ZEROUNDER(GetDistance(p) - d);
}

int CZuCvDtPoint::IsFarPoint(const DPoint* p, double d) const {
    CErrDistKeep keep(kZuCvFineSlack);
    return ZEROOVER(GetDistance(p) - d);
}

int CZuCvDtPoint::IsTip(const CQoDtbRecord* record, double d) const {
    return ByKind(
        record, [&](const CZuCvDtLine& l) { return l.IsTip(this, d); },
        [&](const CZuCvDtArc& a) { return a.IsTip(this, d); },
        [&](const CZuCvDtPolyLine& p) { return p.IsTip(this, d); });
}

int CZuCvDtPoint::IsUpper(const CQoDtbRecord* record, double d, int orEqual) const {
    return ByKind(
        record, [&](const CZuCvDtLine& l) { return l.IsUpper(this, d, orEqual); },
        [&](const CZuCvDtArc& a) { return a.IsUpper(this, d, orEqual); },
        [&](const CZuCvDtPolyLine& p) { return p.IsUpper(this, d, orEqual); });
}
