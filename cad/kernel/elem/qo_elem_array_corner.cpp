// Corner and tangent arcs between elements, on the chain's corner-arc constructions.
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/geom/dt_arc_line.h"

namespace {

// The element as a chain piece, or false for a kind that has none.
bool AsPiece(const CQoElem& e, CDtLineArc* piece) {
    if (e.IsLine()) *piece = static_cast<const DtLine&>(e.m_Line);
    else if (e.IsArc()) *piece = static_cast<const DtArc&>(e.m_Arc);
    else return false;
    return true;
}

// A side of zero counts as clockwise. The whole Condition word is overwritten, so no other flag
// survives, and out is not touched when nothing was found.
int Finish(int found, int side, DtArc* out) {
    if (!found) return 0;
    out->Condition = static_cast<std::uint16_t>(side >= 0 ? kDtClockwise : 0);
    return 1;
}

}  // namespace

int CQoElemArray::CalArcRPED(double r, const DPoint* p, const CQoElem& e, int side, DtArc* out) {
    CDtLineArc piece;
    if (!AsPiece(e, &piece)) return 0;
    return Finish(CDtArcLine::CalArcRPED(r, p, piece, side, out), side, out);
}

// Solved as the mirror case: the element is reversed and the side negated, CalArcRPED finds the
// arc from the point to it, and turning that arc makes it run from the element to the point.
int CQoElemArray::CalArcREPD(double r, const CQoElem& e, const DPoint* p, int side, DtArc* out) {
    CQoElem reversed(e);
    reversed.Turn();
    if (!CalArcRPED(r, p, reversed, -side, out)) return 0;
    CDtArc turned(*out);
    turned.Turn();
    *out = turned;
    return 1;
}

// The value -1 means that one of the elements is neither a line nor an arc; out and points are
// then left as they were.
int CQoElemArray::ElemConerArc(const CQoElem& a, const CQoElem& b, double r, int side, DtArc* out,
                               DPoint* points) {
    CDtLineArc pa, pb;
    if (!AsPiece(a, &pa) || !AsPiece(b, &pb)) return -1;
    return CDtArcLine::ElemConerArc(pa, pb, r, side, out, points);
}
