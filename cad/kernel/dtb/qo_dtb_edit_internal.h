// Helpers shared by the record edit and query files.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/dtb_etype_set.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_sub_entity_proc.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace cad::dtb::detail {

// Returned by value, so a range-based for can loop over the call directly: the temporary vector
// lives until the loop ends.
inline std::vector<CQoSubEntityProc*> SubProcs(const CQoDtbRecord& rec) {
    std::vector<CQoSubEntityProc*> subs;
    rec.GetSubEntityProcs(subs);
    return subs;
}

// Each axis is tested on its own, so the points that count as equal fill a square around a, not a
// circle.
inline bool SamePoint(const DPoint& a, const DPoint& b) {
    return ZERO(a.x - b.x) && ZERO(a.y - b.y);
}

// The geometry of a line-kind record, one member used by its kind (kind 0 for the kinds
// without one).
struct Geometry {
    // Selects the one member that is meaningful; the others keep their default state and must not
    // be read.
    int kind = 0;
    CDtLine line;
    CDtArc arc;
    CDtEllipse ellipse;
    CDtPolyLine poly;

    // The member of a type: Get<CDtArc>() is arc.
    template <class M>
    M& Get() {
        // Adding const selects the overload below, so the type selection is written once. Casting
        // const away is valid because this object is not const.
        return const_cast<M&>(std::as_const(*this).Get<M>());
    }
    template <class M>
    const M& Get() const {
        if constexpr (std::is_same_v<M, CDtLine>)
            return line;
        else if constexpr (std::is_same_v<M, CDtArc>)
            return arc;
        else if constexpr (std::is_same_v<M, CDtEllipse>)
            return ellipse;
        else
            return poly;
    }

    // G is deduced as Geometry or const Geometry, so one body serves both Visit overloads and f
    // gets a member of matching constness.
    template <class G, class F>
    static decltype(auto) VisitMember(G& g, F& f) {
        return DispatchEtype(static_cast<std::uint16_t>(g.kind), [&](auto k) -> decltype(auto) {
            using K = decltype(k);
            // The kind becomes a compile-time type here, so each branch calls f with the real
            // member type. Other kinds reach the last branch, so visitors need a DtbNoEtype case
            // too.
            if constexpr (std::is_same_v<K, DtbEtype<kEtypeLine>>)
                return f(g.line);
            else if constexpr (std::is_same_v<K, DtbEtype<kEtypeArc>>)
                return f(g.arc);
            else if constexpr (std::is_same_v<K, DtbEtype<kEtypeEllipse>>)
                return f(g.ellipse);
            else if constexpr (std::is_same_v<K, DtbEtype<kEtypePolyLine>>)
                return f(g.poly);
            else
                return f(DtbNoEtype{static_cast<std::uint16_t>(g.kind)});
        });
    }

    // f gets the member the kind uses (line, arc, ellipse or poly), and DtbNoEtype for
    // kind 0.
    template <class F>
    decltype(auto) Visit(F&& f) const {
        return VisitMember(*this, f);
    }
    template <class F>
    decltype(auto) Visit(F&& f) {
        return VisitMember(*this, f);
    }

    // Copies the geometry out of the record, so later changes to either one do not touch the
    // other.
    static Geometry Of(const CQoDtbRecord& rec) {
        Geometry g;
        // The raw kind is stored first because Visit chooses by it. A point or a text then falls
        // to the DtbNoEtype case, which resets the kind to 0, so callers need to test only for 0.
        g.kind = rec.GetEtype();
        g.Visit(DtbEtypeCases{[&](CDtLine& l) { l = CDtLine(DtLine(*rec.GetDtLine())); },
                              [&](CDtArc& a) { a = CDtArc(*rec.GetDtArc()); },
                              [&](CDtEllipse& e) { e = CDtEllipse(*rec.GetDtEllipse()); },
                              [&](CDtPolyLine& pl) { rec.GetDtPolyLine(&pl); },
                              [&](DtbNoEtype) { g.kind = 0; }});
        return g;
    }

    // The reverse of Of: writes the geometry and no other setting, and does nothing for kind 0.
    // The record should already be of the same kind, which WithPiece ensures by copying the source
    // first.
    void Put(CQoDtbRecord* rec) const {
        Visit(DtbEtypeCases{[&](const CDtLine& l) { rec->SetDtLine(&l); },
                            [&](const CDtArc& a) { rec->SetDtArc(&a); },
                            [&](const CDtEllipse& e) { rec->SetDtEllipse(&e); },
                            [&](const CDtPolyLine& pl) { rec->SetDtPolyLine(pl); },
                            [](DtbNoEtype) {}});
    }

    // For kind 0 this returns 0 and leaves both points unwritten, so the result must be checked
    // before they are used.
    int Tips(DPoint* s, DPoint* e) const {
        return Visit(DtbEtypeCases{[&](const auto& m) { return m.GetTipPoint(s, e); },
                                   [](DtbNoEtype) { return 0; }});
    }

    bool Closed() const {
        return Visit(DtbEtypeCases{[](const CDtLine&) { return false; },
                                   [](const CDtArc& a) {
                                       // An arc counts as closed by its full flag or by its
                                       // geometry, as either alone may show it.
                                       return (a.Condition & kDtFull) != 0 ||
                                              qoCalArcIsCircle(&a) != 0;
                                   },
                                   [](const CDtEllipse& e) { return qoCalElpIsFull(&e) != 0; },
                                   [](const CDtPolyLine& pl) { return pl.IsClose() != 0; },
                                   [](DtbNoEtype) { return false; }});
    }

    // At p into the two pieces: 1, or 0 when it cannot be divided there.
    int DivideAt(const DPoint* p, Geometry* a, Geometry* b) const {
        *a = *this;
        *b = *this;
        // The pieces begin as full copies so that they carry the kind. With a default kind of 0, a
        // later Put or Tips on them would do nothing.
        return Visit(DtbEtypeCases{[&](const auto& m) {
                                       using M = std::remove_cvref_t<decltype(m)>;
                                       return m.Divide(p, &a->Get<M>(), &b->Get<M>());
                                   },
                                   [](DtbNoEtype) { return 0; }});
    }

    // Without range: the pieces left, 0 to 2.
    int DivideBy(const Geometry& range, Geometry* a, Geometry* b) const {
        *a = *this;
        *b = *this;
        // The range is read through the member of this object's kind, so both must have the same
        // kind; otherwise a default member would be taken as the range. DivideRecord checks this
        // beforehand.
        return Visit(DtbEtypeCases{[&](const auto& m) {
                                       using M = std::remove_cvref_t<decltype(m)>;
                                       // The polyline's Divide takes its range by reference, the
                                       // other types take a pointer, hence the separate branch.
                                       if constexpr (std::is_same_v<M, CDtPolyLine>)
                                           return m.Divide(range.poly, &a->poly, &b->poly);
                                       else
                                           return m.Divide(&range.Get<M>(), &a->Get<M>(),
                                                           &b->Get<M>());
                                   },
                                   [](DtbNoEtype) { return 0; }});
    }
};

// The last segment of a polyline, the closing one of a closed polyline: 0 without one.
inline int LastSegment(const CDtPolyLine& pl, DtLine* seg) {
    // Segment indexes start at 0. Four points have segments 0 to 2 when open, and when closed also
    // segment 3 back to the first point. A single open point gives -1, as does an empty closed
    // polyline, and the function returns 0 without writing seg.
    const int n = pl.GetCount();
    const int last = pl.IsClose() ? n - 1 : n - 2;
    return last >= 0 ? pl.GetDtLine(last, seg) : 0;
}

}  // namespace cad::dtb::detail
