// CDtLineArc: one piece of an arc-line chain held by value, either a line or an arc, with
// every measurement forwarded to CDtLine or CDtArc (their results, outputs and tolerances
// unchanged). Both parts always exist: assigning a line leaves the arc part as it was and
// the other way about; the kind says which one counts. The kinds 1 (line) and 2 (arc) are
// this class's own, not the element kinds of the element layer. An empty piece (kind 0)
// answers every query with 0 (0.0 for lengths and distances, -1 for Perln, -360 for
// GetTangentAngle).
#pragma once

#include "cad/kernel/calc/records.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_line.h"

class CDtLineArc {
public:
    enum { kEmpty = 0, kLine = 1, kArc = 2 };

    CDtLineArc() noexcept = default;
    CDtLineArc(const DtLine& l) noexcept : m_Line(l), m_nEtype(kLine) {}
    explicit CDtLineArc(const DtLine* l) noexcept : m_Line(*l), m_nEtype(kLine) {}
    CDtLineArc(const DtArc& a) noexcept : m_Arc(a), m_nEtype(kArc) {}
    explicit CDtLineArc(const DtArc* a) noexcept : m_Arc(*a), m_nEtype(kArc) {}
    // Copies the kind and the part that the kind names.
    CDtLineArc(const CDtLineArc& o) noexcept { *this = o; }
    CDtLineArc& operator=(const CDtLineArc& o) noexcept;
    CDtLineArc& operator=(const DtLine& l) noexcept;
    CDtLineArc& operator=(const DtLine* l) noexcept { return *this = *l; }
    CDtLineArc& operator=(const DtArc& a) noexcept;
    CDtLineArc& operator=(const DtArc* a) noexcept { return *this = *a; }

    // The line part for a line, the arc part for an arc; null otherwise.
    operator const DtLine*() const noexcept { return m_nEtype == kLine ? &m_Line : nullptr; }
    operator const DtArc*() const noexcept { return m_nEtype == kArc ? &m_Arc : nullptr; }

    int GetEtype() const noexcept { return m_nEtype == kLine || m_nEtype == kArc ? m_nEtype : 0; }
    int IsLine() const noexcept { return m_nEtype == kLine ? 1 : 0; }
    int IsArc() const noexcept { return m_nEtype == kArc ? 1 : 0; }

    int GetTipPoint(DPoint* start, DPoint* end) const noexcept;
    // The tips with the travel direction there; either may be null. 1, or 0 when empty.
    int GetTipTangentLine(StLine* atStart, StLine* atEnd) const noexcept;
    // The travel direction at p: the line's angle, or the arc's tangent at p's direction
    // from the centre.
    double GetTangentAngle(const DPoint* p) const noexcept;
    int SetStartPoint(const DPoint* p) noexcept;
    int SetEndPoint(const DPoint* p) noexcept;
    int GetMiddlePoint(DPoint* out) const noexcept;
    int IsOnLine(const DPoint* p, int flag) const noexcept;
    int Position(const DPoint* p) const noexcept;

    // pts holds two points; flags is passed on to the forwarded crossing.
    int GetCrossPoint(const DtLine* l, DPoint pts[2], int* flags = nullptr) const noexcept;
    int GetCrossPoint(const DtArc* a, DPoint pts[2], int* flags = nullptr) const noexcept;
    int GetCrossPoint(const CDtLineArc& other, DPoint pts[2], int* flags = nullptr) const noexcept;

    double GetDistance(const DPoint* p, DtLine* link) const noexcept;
    double GetDistance(const DtLine* l, DtLine* link) const noexcept;
    double GetDistance(const DtArc* a, DtLine* link) const noexcept;
    double GetDistance(const CDtLineArc& other, DtLine* link) const noexcept;

    int Perln(const DPoint* p, DPoint* foot, double* dist) const noexcept;
    double GetLength() const noexcept;
    int Offset(double dist, int side) noexcept;
    void Turn() noexcept;
    // Both outputs are written only when the division succeeds (1).
    int Divide(const DPoint* p, CDtLineArc* first, CDtLineArc* second) const noexcept;

    CDtLine m_Line;
    CDtArc m_Arc;
    int m_nEtype = kEmpty;
};
