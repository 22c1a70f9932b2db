/*
 * Lets a chain of lines and arcs be handled piece by piece without the caller asking which kind
 * each one is. Each operation branches on m_nEtype and hands the work to m_Line or m_Arc; the part
 * not named may hold old data and is not consulted. Assigning a line or an arc sets the kind
 * together with the data, and later edits change that part in place. When two pieces meet, the
 * other piece's kind is settled first and this piece's kind second.
 */
#include "cad/kernel/geom/dt_line_arc.h"

#include "cad/kernel/calc/trig.h"
#include "cad/kernel/geom/dt_point.h"

// Only the part that counts is copied, so the target's other part keeps what it held. Copying an
// empty piece changes the kind alone.
CDtLineArc& CDtLineArc::operator=(const CDtLineArc& o) noexcept {
    m_nEtype = o.m_nEtype;
    if (m_nEtype == kLine) {
        m_Line = o.m_Line;
    } else if (m_nEtype == kArc) {
        m_Arc = o.m_Arc;
    }
    return *this;
}

CDtLineArc& CDtLineArc::operator=(const DtLine& l) noexcept {
    m_nEtype = kLine;
    m_Line = l;
    return *this;
}

CDtLineArc& CDtLineArc::operator=(const DtArc& a) noexcept {
    m_nEtype = kArc;
    m_Arc = a;
    return *this;
}

// An empty piece leaves the outputs unwritten, so check for 0 before using them.
int CDtLineArc::GetTipPoint(DPoint* start, DPoint* end) const noexcept {
    if (m_nEtype == kLine) return m_Line.GetTipPoint(start, end);
    if (m_nEtype == kArc) return m_Arc.GetTipPoint(start, end);
    return 0;
}

int CDtLineArc::GetTipTangentLine(StLine* atStart, StLine* atEnd) const noexcept {
    if (m_nEtype == kLine) {
        m_Line.GetTipTangentLine(atStart, atEnd);
        return 1;
    }
    if (m_nEtype == kArc) {
        m_Arc.GetTipTangentLine(atStart, atEnd);
        return 1;
    }
    return 0;
}

double CDtLineArc::GetTangentAngle(const DPoint* p) const noexcept {
    if (m_nEtype == kLine) return m_Line.GetAngle();
    if (m_nEtype == kArc) {
        const DPoint c = m_Arc.Center;
        StLine t;
        // Only p's direction from the centre is used, so p need not lie on the arc: a point
        // straight above the centre asks for the tangent at 90 degrees. For a line p is not read
        // at all.
        m_Arc.GetTangentLine(atan2d(p->y - c.y, p->x - c.x), &t);
        return t.Angle;
    }
    // A line's angle lies in [0, 360), so this value cannot be confused with one.
    return -360.0;
}

int CDtLineArc::SetStartPoint(const DPoint* p) noexcept {
    // The null stands for the end to leave alone. For a line this moves one end freely, so its
    // length and angle both change.
    if (m_nEtype == kLine) return m_Line.SetTipPoint(p, nullptr);
    if (m_nEtype == kArc) return m_Arc.SetTipPoint(p, nullptr);
    return 0;
}

int CDtLineArc::SetEndPoint(const DPoint* p) noexcept {
    if (m_nEtype == kLine) return m_Line.SetTipPoint(nullptr, p);
    if (m_nEtype == kArc) return m_Arc.SetTipPoint(nullptr, p);
    return 0;
}

int CDtLineArc::GetMiddlePoint(DPoint* out) const noexcept {
    if (m_nEtype == kLine) {
        m_Line.GetMiddlePoint(out);
        return 1;
    }
    if (m_nEtype == kArc) {
        m_Arc.GetMiddlePoint(out);
        return 1;
    }
    return 0;
}

int CDtLineArc::IsOnLine(const DPoint* p, int flag) const noexcept {
    if (m_nEtype == kLine) return m_Line.IsOnLine(p, flag);
    if (m_nEtype == kArc) return m_Arc.IsOnLine(p, flag);
    return 0;
}

int CDtLineArc::Position(const DPoint* p) const noexcept {
    // The question goes to CDtPoint rather than to m_Line.Position, so the sign follows the point
    // class. The casts give the plain record pointers that select the overload.
    if (m_nEtype == kLine) return CDtPoint(*p).Position(static_cast<const DtLine*>(&m_Line));
    if (m_nEtype == kArc) return CDtPoint(*p).Position(static_cast<const DtArc*>(&m_Arc));
    return 0;
}

// For a line piece the result is at most one point, in pts[0], and only flags[0] is written.
// Passing flags also widens the search from the segments to the infinite lines.
int CDtLineArc::GetCrossPoint(const DtLine* l, DPoint pts[2], int* flags) const noexcept {
    if (m_nEtype == kLine) return m_Line.GetCrossPoint(l, pts, flags);
    if (m_nEtype == kArc) return m_Arc.GetCrossPoint(l, pts, flags);
    return 0;
}

int CDtLineArc::GetCrossPoint(const DtArc* a, DPoint pts[2], int* flags) const noexcept {
    if (m_nEtype == kLine) return m_Line.GetCrossPoint(a, pts, flags);
    if (m_nEtype == kArc) return m_Arc.GetCrossPoint(a, pts, flags);
    return 0;
}

// The first branch picks an overload by the other piece's kind, and that overload branches on this
// piece's kind, which covers the four line and arc pairings. If either piece is empty the answer
// is 0.
int CDtLineArc::GetCrossPoint(const CDtLineArc& other, DPoint pts[2], int* flags) const noexcept {
    if (other.m_nEtype == kLine) return GetCrossPoint(&other.m_Line, pts, flags);
    if (other.m_nEtype == kArc) {
        const DtArc a = other.m_Arc;
        return GetCrossPoint(&a, pts, flags);
    }
    return 0;
}

double CDtLineArc::GetDistance(const DPoint* p, DtLine* link) const noexcept {
    if (m_nEtype == kLine) return m_Line.GetDistance(p, link);
    if (m_nEtype == kArc) return m_Arc.GetDistance(p, link);
    // An empty piece gives the same 0.0 as a touching one and leaves link unwritten, so test
    // GetEtype first where the difference matters.
    return 0.0;
}

double CDtLineArc::GetDistance(const DtLine* l, DtLine* link) const noexcept {
    if (m_nEtype == kLine) return m_Line.GetDistance(l, link);
    if (m_nEtype == kArc) return m_Arc.GetDistance(l, link);
    return 0.0;
}

double CDtLineArc::GetDistance(const DtArc* a, DtLine* link) const noexcept {
    if (m_nEtype == kLine) return m_Line.GetDistance(a, link);
    if (m_nEtype == kArc) return m_Arc.GetDistance(a, link);
    return 0.0;
}

double CDtLineArc::GetDistance(const CDtLineArc& other, DtLine* link) const noexcept {
    if (other.m_nEtype == kLine) return GetDistance(&other.m_Line, link);
    if (other.m_nEtype == kArc) {
        const DtArc a = other.m_Arc;
        return GetDistance(&a, link);
    }
    return 0.0;
}

int CDtLineArc::Perln(const DPoint* p, DPoint* foot, double* dist) const noexcept {
    if (m_nEtype == kLine) return m_Line.Perln(p, foot, dist);
    if (m_nEtype == kArc) return m_Arc.Perln(p, foot, dist);
    return -1;
}

double CDtLineArc::GetLength() const noexcept {
    if (m_nEtype == kLine) return m_Line.GetLength();
    if (m_nEtype == kArc) return m_Arc.GetLength();
    return 0.0;
}

int CDtLineArc::Offset(double dist, int side) noexcept {
    if (m_nEtype == kLine) return m_Line.Offset(dist, side);
    if (m_nEtype == kArc) return m_Arc.Offset(dist, side);
    return 0;
}

void CDtLineArc::Turn() noexcept {
    if (m_nEtype == kLine) {
        m_Line.Turn();
    } else if (m_nEtype == kArc) {
        m_Arc.Turn();
    }
}

// The pieces are made in locals and assigned afterwards, which also sets the kind of both outputs,
// whatever they held before. Either output may therefore be this piece. Dividing the line
// (0,0)-(10,0) at (4,0) gives two line pieces, while dividing it at (0,0) returns 0 and leaves
// both outputs as they were.
int CDtLineArc::Divide(const DPoint* p, CDtLineArc* first, CDtLineArc* second) const noexcept {
    if (m_nEtype == kLine) {
        DtLine a;
        DtLine b;
        if (!m_Line.Divide(p, &a, &b)) return 0;
        *first = a;
        *second = b;
        return 1;
    }
    if (m_nEtype == kArc) {
        DtArc a;
        DtArc b;
        if (!m_Arc.Divide(p, &a, &b)) return 0;
        *first = a;
        *second = b;
        return 1;
    }
    return 0;
}
