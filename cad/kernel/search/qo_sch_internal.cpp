/*
 * Small shape helpers for the element search, and the step that carries a record through its
 * database's placement. PlacedRecord copies the record, and a polyline's points with it, before
 * zooming, rotating and shifting, so the stored data stays unchanged. The entity object is moved
 * the same way, but only once it is asked for.
 */
#include "cad/kernel/search/qo_sch_internal.h"

#include <cmath>
#include <algorithm>
#include <cstring>

#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/dtb_etype_set.h"
#include "cad/kernel/calc/ellipses.h"
#include "cad/kernel/calc/record_transforms.h"
#include "cad/kernel/calc/tolerance.h"

namespace cad::search::detail {

// With n = 0 the box stays inverted, Min above Max, which a caller can recognise as empty.
DRect PointsBox(const DPoint* pts, int n) {
    DRect r{{1.7e308, 1.7e308}, {-1.7e308, -1.7e308}};
    for (int i = 0; i < n; ++i) {
        r.Min.x = std::min(r.Min.x, pts[i].x);
        r.Min.y = std::min(r.Min.y, pts[i].y);
        r.Max.x = std::max(r.Max.x, pts[i].x);
        r.Max.y = std::max(r.Max.y, pts[i].y);
    }
    return r;
}

void EllipseTips(const DtEllipse& e, DPoint* start, DPoint* end) {
    qoCalElpCdEx(&e, e.As, start);
    qoCalElpCdEx(&e, e.Ae, end);
}

// end is written only when the answer is true. Kinds other than these four are answered with
// false.
bool ZeroLengthEnd(const DtbRecord* rec, DPoint* end) {
    const DtbRecKind& k = rec->Kind;
    return DispatchEtype(rec->Rec.Etype, [&](auto tag) {
        using Tag = decltype(tag);
        if constexpr (IsEtype<Tag, kEtypeLine>) {
            const DtLine l = k.Line.Line;
            if (ZERO(std::hypot(l.End.x - l.Start.x, l.End.y - l.Start.y)) == 0) return false;
            *end = l.End;
            return true;
        } else if constexpr (IsEtype<Tag, kEtypeArc>) {
            const DtArc a = k.Arc.Arc;
            if (ZERO(a.R) == 0) return false;
            *end = a.Center;
            return true;
        } else if constexpr (IsEtype<Tag, kEtypeEllipse>) {
            const DtEllipse e = k.Ellipse.Ellipse;
            // Both Rl and Rs must count as zero; one alone is not enough.
            if (ZERO(e.Rl) == 0 || ZERO(e.Rs) == 0) return false;
            *end = e.Center;
            return true;
        } else if constexpr (IsEtype<Tag, kEtypePolyLine>) {
            const DtPolyLine p = k.PolyLine.PolyLine;
            if (p.Count <= 0) return false;
            // Every point is compared with the first, not with its neighbour, so small steps
            // cannot add up unnoticed. A single point qualifies.
            for (int i = 1; i < p.Count; ++i)
                if (ZERO(p.Points[i].x - p.Points[0].x) == 0 || ZERO(p.Points[i].y - p.Points[0].y) == 0)
                    return false;
            *end = p.Points[p.Count - 1];
            return true;
        } else {
            return false;
        }
    });
}

PlacedRecord::PlacedRecord(const DtbRecord* rec, const CQoArrangeParam& ap, bool moves,
                           const DPoint& scale)
    : m_pRec(rec), m_ap(ap), m_scale(scale) {
    if (!moves) return;
    const std::uint16_t etype = rec->Rec.Etype;
    const bool cell = IsSingleCellEtype(etype);
    // Single-cell kinds may arrive as the 108-byte cell itself.
    std::memcpy(&m_copy, rec, cell ? kCellSize : sizeof(DtbRecord));
    if (etype == kEtypePolyLine) {
        const DtPolyLine p = rec->Kind.PolyLine.PolyLine;
        m_points.assign(p.Points, p.Points + std::max(p.Count, 0));
        DtPolyLine moved = p;
        moved.Points = m_points.data();
        m_copy.Kind.PolyLine.PolyLine = moved;
        // Both pointers to the points must lead to the private copy, or the move would change the
        // caller's polyline.
        m_copy.Points.Ptr = m_points.data();
        m_copy.Points.Capacity = static_cast<std::uint32_t>(m_points.size());
    }
    Move(&m_copy);
    m_pRec = &m_copy;
    m_moved = true;
}

void PlacedRecord::Move(DtbRecord* rec) const {
    const DPoint origin{0.0, 0.0};
    // The order matters: zoom and rotation work about the origin, so the offset must come last or
    // it would be zoomed and turned too.
    const DPoint zoom = m_ap.Zoom;
    qoZoomDtbRecord(&origin, &zoom, static_cast<int>(m_ap.Cond & SMBCOND_ZOOMCHAR), rec);
    qoRoteDtbRecord(&origin, m_ap.Angle, rec);
    DPoint ofs{m_ap.Pos.x - m_ap.Base.x, m_ap.Pos.y - m_ap.Base.y};
    // With Pos.x 30, Base.x 10 and scale 2, the offset is 20 / 2 = 10. A scale of 0 is not divided
    // by.
    if (ZERO(m_scale.x - 1.0) == 0 && m_scale.x != 0.0) ofs.x /= m_scale.x;
    if (ZERO(m_scale.y - 1.0) == 0 && m_scale.y != 0.0) ofs.y /= m_scale.y;
    qoPrllDtbRecord(&ofs, rec);
}

CQoDtbRecord* PlacedRecord::Object(CQoDtbRecord* work) {
    if (!m_moved) return work;
    // The moved copy is made once and kept, so later calls return it whatever work they pass. It
    // belongs to this object.
    if (!m_object) {
        m_object.emplace(*work);
        Move(m_object->GetDtbRecordPtr());
    }
    return &*m_object;
}

}  // namespace cad::search::detail
