// Fuzz target of the curve record's definition: the bytes are the entity-process entry
// "CQoCurveProc" of a polyline record as a figure file brings it. Its counts and sizes
// must be checked against the entry before the definition is read or transformed.
#include <cstddef>
#include <cstdint>

#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/edit/qo_curve_proc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 65536) return 0;
    CQoCurveRec rec;
    const DPoint line[] = {{0, 0}, {1, 1}};
    DtPolyLine pl{2, const_cast<DPoint*>(line), 0};
    rec.SetDtPolyLine(&pl);
    rec.SetEntityProc("CQoCurveProc", data, static_cast<std::uint32_t>(size));
    rec.GetCurveAttr();
    rec.GetNurbsAttr();
    rec.GetCurveType();
    rec.CanConvertToControlPoints();
    int count = 0;
    DPoint* points = nullptr;
    if (CQoCurveProc::GetControlPoint(&rec, &count, &points) != 0 && count > 0)
        points[count - 1].x += 0.0;
    double* knots = nullptr;
    if (CQoCurveProc::GetKnotNotArray(&rec, &count, &knots) != 0 && count > 0)
        knots[count - 1] += 0.0;
    auto* proc =
        static_cast<CQoCurveProc*>(qoGetEntityProcRegistry().GetEntityProc("CQoCurveProc"));
    if (proc == nullptr) return 0;
    const DPoint ofs{1, 2};
    const DPoint factors{2, 3};
    const DtLine axis{{0, 0}, {1, 1}};
    proc->PrllRecord(&rec, &ofs);
    proc->RoteRecord(&rec, &ofs, 30);
    proc->ZoomRecord(&rec, &ofs, &factors, 1);
    proc->MirrRecord(&rec, &axis, 0);
    proc->GetName(&rec);
    proc->IsValid(&rec);
    // A window that holds no defining point stretches nothing (and makes no polyline).
    const DRect far{{1e300, 1e300}, {1e300, 1e300}};
    proc->ParmRecord(&rec, &ofs, &far, 0, 0);
    return 0;
}
