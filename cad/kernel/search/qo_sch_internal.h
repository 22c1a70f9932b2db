// Helpers shared by the element search's sources: the callback context, a record moved by
// the placement of its database, and small shape helpers.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/calc/records.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"

class CQoSch;

namespace cad::search::detail {

// The element callback's context: the search, the best distance, the reasons met.
struct SchContext {
    CQoSch* sch;
    double* best;
    int bits;
};

// A placement flag that lets every element past the draw and element masks.
inline constexpr std::uint32_t kPlacementNoMask = 0x200;

// The bounding rectangle of n points.
DRect PointsBox(const DPoint* pts, int n);

// The points of an ellipse at its start and end angles.
void EllipseTips(const DtEllipse& e, DPoint* start, DPoint* end);

// A line, arc, ellipse or polyline without length: 1 with its end point.
bool ZeroLengthEnd(const DtbRecord* rec, DPoint* end);

// The record as the placement puts it (zoom, rotation about the origin, then the offset
// divided by the layer scale); the record itself when the placement moves nothing.
class PlacedRecord {
public:
    PlacedRecord(const DtbRecord* rec, const CQoArrangeParam& ap, bool moves, const DPoint& scale);
    const DtbRecord* Get() const { return m_pRec; }
    // For an entity process: the work record, or its moved copy.
    CQoDtbRecord* Object(CQoDtbRecord* work);

private:
    void Move(DtbRecord* rec) const;

    const DtbRecord* m_pRec;
    const CQoArrangeParam& m_ap;
    DPoint m_scale;
    bool m_moved = false;
    DtbRecord m_copy{};
    std::vector<DPoint> m_points;
    std::optional<CQoDtbRecord> m_object;
};

}  // namespace cad::search::detail
