// The representative 3D point of a point array: it needs the triangulation, so it lives
// beside it.
#include <vector>

#include "cad/convkernel/base/slope_math.h"
#include "cad/convkernel/geometry/zucv_elem.h"
#include "cad/convkernel/model/zucv_dt3d.h"
#include "cad/convkernel/terrain/zucv_delaunay.h"
#include "cad/kernel/geom/dt_polyline.h"

int CZuCvDtPoint3DArray::GetAnalyze3DPoint(DPoint3D& out) const {
    const double nan = GetQNaN();
    // Set before anything can fail, so each return of 0 leaves NaN in out and not the caller's old
    // value.
    out = DPoint3D{nan, nan, nan};
    std::vector<DPoint> plan;
    plan.reserve(static_cast<std::size_t>(GetCount()));
    // The points are joined in array order, so they must run round the outline.
    for (int i = 0; i < GetCount(); ++i) plan.push_back(DPoint{(*this)[i].x, (*this)[i].y});
    if (plan.empty()) return 0;
    CDtPolyLine outline(plan.data(), static_cast<int>(plan.size()), 1);
    DPoint inside{};
    if (CZuCvElem(CQoElem(outline)).GetAnalizePoint(&inside) == 0) return 0;
    CZuCvDtDelaunay surface;
    // The surface works on its own points: the triangulation may sort them or drop duplicates
    // without touching this array.
    for (int i = 0; i < GetCount(); ++i) surface.GetCoordinates().Add((*this)[i]);
    surface.MakeDelaunay(0, nullptr);
    double z = 0;
    // The triangle count is not looked at; a surface that has no height at the inner point ends
    // here.
    if (surface.GetPointHeight(inside, z) == 0) return 0;
    out = DPoint3D{inside.x, inside.y, z};
    return 1;
}
