// Fuzz target of the spline automation object over a curve record: the bytes are the
// record's entity-process entry "CQoCurveProc" as a figure file brings it. The object
// takes its head and control points from the entry, so the entry's count must be
// checked against its bytes before anything is copied.
#include <cstddef>
#include <cstdint>

#include "cad/kernel/automation/aut_elem_value.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 65536) return 0;
    CQoDtbRecord rec;
    const DPoint line[] = {{0, 0}, {1, 1}};
    rec.SetDtPolyLine(CDtPolyLine(line, 2, 0));
    rec.SetEntityProc("CQoCurveProc", data, static_cast<std::uint32_t>(size));
    auto* spline = new CAutQoDtSpline(&rec);
    spline->GetCount();
    spline->SetPitch(spline->GetPitch());
    spline->SetClose(!spline->GetClose());
    for (int i = 0; i < spline->GetPoints().GetCount(); ++i) spline->ReferPoint(i);
    CQoDtbRecord written;
    spline->WriteTo(&written);
    spline->Release();
    return 0;
}
