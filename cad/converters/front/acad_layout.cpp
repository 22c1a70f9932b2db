/*
 * Rounds viewport factors to whole sheet scales, passes points between paper and sheet space, and
 * grows a bounding rectangle.
 */
#include "cad/converters/front/acad_layout.h"

#include <algorithm>
#include <cmath>

#include "cad/convkernel/base/angle_date_text.h"
#include "cad/convkernel/base/scale_layout.h"
#include "cad/kernel/util/num_string.h"

double ViewportSheetScale(double factor) {
    int n = 0, d = 0;
    if (!std::isfinite(factor) || FindFractionEx(factor, n, d) == 0) return 1;
    // With n = 3 and d = 1000, d / n is 333.33, which rounds to 333 and gives 1/333.
    if (n < d) return 1.0 / CQoNumString::DoubleRounds(static_cast<double>(d) / n, 0);
    return CQoNumString::DoubleRounds(static_cast<double>(n) / d, 0);
}

DPoint PaperToSheetPoint(DPoint p, DPoint scale, DPoint base, double angle) {
    return GetLayoutToScalePoint(p, scale, base, angle);
}

DPoint SheetToPaperPoint(DPoint p, DPoint scale, DPoint base, double angle) {
    return GetScaleToLayoutPoint(p, scale, base, angle);
}

void UniteRect(DRect& all, const DRect& r, bool& joined) {
    // While joined is false, the old content of all is not read, so the caller need not set it.
    if (!joined) {
        all = r;
    } else {
        all.Min.x = std::min(all.Min.x, r.Min.x);
        all.Min.y = std::min(all.Min.y, r.Min.y);
        all.Max.x = std::max(all.Max.x, r.Max.x);
        all.Max.y = std::max(all.Max.y, r.Max.y);
    }
    joined = true;
}
