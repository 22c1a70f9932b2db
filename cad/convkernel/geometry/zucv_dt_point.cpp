#include "cad/convkernel/geometry/zucv_dt_point.h"

#include "cad/convkernel/geometry/zucv_err_dist_keep.h"

int CZuCvDtPoint::IsSamePoint(const DPoint* p, double d) const {
    CErrDistKeep keep(kZuCvFineSlack);
    return ZEROUNDER(GetDistance(p) - d);
}

int CZuCvDtPoint::IsFarPoint(const DPoint* p, double d) const {
    CErrDistKeep keep(kZuCvFineSlack);
    return ZEROOVER(GetDistance(p) - d);
}
