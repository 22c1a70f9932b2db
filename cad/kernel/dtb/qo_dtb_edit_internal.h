// Helpers shared by the record edit and query files.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_sub_entity_proc.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace cad::dtb::detail {

// The kinds with LinAttr and a geometry: line, arc, ellipse, polyline.
inline bool IsLineKind(int etype) {
    return etype == kEtypeLine || etype == kEtypeArc || etype == kEtypeEllipse ||
           etype == kEtypePolyLine;
}

inline std::vector<CQoSubEntityProc*> SubProcs(const CQoDtbRecord& rec) {
    std::vector<CQoSubEntityProc*> subs;
    rec.GetSubEntityProcs(subs);
    return subs;
}

inline bool SamePoint(const DPoint& a, const DPoint& b) {
    return ZERO(a.x - b.x) && ZERO(a.y - b.y);
}

// The geometry of a line-kind record, one member used by its kind (kind 0 for the kinds
// without one).
struct Geometry {
    int kind = 0;
    CDtLine line;
    CDtArc arc;
    CDtEllipse ellipse;
    CDtPolyLine poly;

    static Geometry Of(const CQoDtbRecord& rec) {
        Geometry g;
        g.kind = rec.GetEtype();
        switch (g.kind) {
            case kEtypeLine:
                g.line = CDtLine(DtLine(*rec.GetDtLine()));
                break;
            case kEtypeArc:
                g.arc = CDtArc(*rec.GetDtArc());
                break;
            case kEtypeEllipse:
                g.ellipse = CDtEllipse(*rec.GetDtEllipse());
                break;
            case kEtypePolyLine:
                rec.GetDtPolyLine(&g.poly);
                break;
            default:
                g.kind = 0;
        }
        return g;
    }

    void Put(CQoDtbRecord* rec) const {
        switch (kind) {
            case kEtypeLine:
                rec->SetDtLine(&line);
                break;
            case kEtypeArc:
                rec->SetDtArc(&arc);
                break;
            case kEtypeEllipse:
                rec->SetDtEllipse(&ellipse);
                break;
            case kEtypePolyLine:
                rec->SetDtPolyLine(poly);
                break;
        }
    }

    int Tips(DPoint* s, DPoint* e) const {
        switch (kind) {
            case kEtypeLine:
                return line.GetTipPoint(s, e);
            case kEtypeArc:
                return arc.GetTipPoint(s, e);
            case kEtypeEllipse:
                return ellipse.GetTipPoint(s, e);
            case kEtypePolyLine:
                return poly.GetTipPoint(s, e);
        }
        return 0;
    }

    bool Closed() const {
        switch (kind) {
            case kEtypeArc:
                return (arc.Condition & kDtFull) != 0 || qoCalArcIsCircle(&arc) != 0;
            case kEtypeEllipse:
                return qoCalElpIsFull(&ellipse) != 0;
            case kEtypePolyLine:
                return poly.IsClose() != 0;
        }
        return false;
    }

    // At p into the two pieces: 1, or 0 when it cannot be divided there.
    int DivideAt(const DPoint* p, Geometry* a, Geometry* b) const {
        *a = *this;
        *b = *this;
        switch (kind) {
            case kEtypeLine:
                return line.Divide(p, &a->line, &b->line);
            case kEtypeArc:
                return arc.Divide(p, &a->arc, &b->arc);
            case kEtypeEllipse:
                return ellipse.Divide(p, &a->ellipse, &b->ellipse);
            case kEtypePolyLine:
                return poly.Divide(p, &a->poly, &b->poly);
        }
        return 0;
    }

    // Without range: the pieces left, 0 to 2.
    int DivideBy(const Geometry& range, Geometry* a, Geometry* b) const {
        *a = *this;
        *b = *this;
        switch (kind) {
            case kEtypeLine:
                return line.Divide(&range.line, &a->line, &b->line);
            case kEtypeArc:
                return arc.Divide(&range.arc, &a->arc, &b->arc);
            case kEtypeEllipse:
                return ellipse.Divide(&range.ellipse, &a->ellipse, &b->ellipse);
            case kEtypePolyLine:
                return poly.Divide(range.poly, &a->poly, &b->poly);
        }
        return 0;
    }
};

// The last segment of a polyline, the closing one of a closed polyline: 0 without one.
inline int LastSegment(const CDtPolyLine& pl, DtLine* seg) {
    const int n = pl.GetCount();
    const int last = pl.IsClose() ? n - 1 : n - 2;
    return last >= 0 ? pl.GetDtLine(last, seg) : 0;
}

}  // namespace cad::dtb::detail
