// An element array as one chain of lines and arcs.
#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/geom/dt_arc_line.h"

namespace {

// Called by LoopElem for each element, with the target chain's address carried in the long user
// argument. A kind without a case of its own reaches the empty generic lambda and adds nothing.
int ConvertArcLineFunc(int, const CQoElem& e, long, long user) {
    auto* chain = reinterpret_cast<CDtArcLine*>(user);
    VisitDtElem(e,
                DtElemCases{[&](const CDtLine& line) {
                                CDtLine l(line);
                                chain->AddDtLine(l, 1, 0, 1, 0.0);
                            },
                            [&](const CDtArc& arc) {
                                CDtArc a(arc);
                                chain->AddDtArc(a, 1, 0, 1, 0.0);
                            },
                            [&](const CDtRect& r) {
                                // A rectangle enters the chain as its four sides, in index order 0
                                // to 3.
                                for (int i = 0; i < 4; ++i) {
                                    DtLine side;
                                    r.GetDtLine(i, &side);
                                    CDtLine l(side);
                                    chain->AddDtLine(l, 1, 0, 1, 0.0);
                                }
                            },
                            [&](const CDtEllipse& el) {
                                double s, t;
                                el.GetAngleCCW(&s, &t);
                                // The cast drops part quarters, and the tolerance taken off the
                                // sweep keeps an exact multiple of 90 degrees from counting its
                                // last quarter. A sweep of 90 gives 0 and is raised to 16, 270
                                // gives 2 * 16 = 32, and a full 360 gives 3 * 16 = 48.
                                int count = 16 * static_cast<int>((t - s - EPD(el.Rl)) / 90.0);
                                if (count < 16) count = 16;
                                CDtArcLine arcs;
                                arcs.DivideEllipse(el, count);
                                // A full ellipse comes back closed; opened, its closing arc
                                // becomes the last piece and the run ends at the ellipse's
                                // start point.
                                if (arcs.IsClose()) arcs.SetClose(0);
                                chain->Append(arcs);
                            },
                            [&](const CDtPolyLine& pl) { chain->AddDt(pl); }, [](const auto&) {}});
    return 0;
}

}  // namespace

// Pieces are appended to whatever the chain already holds. CheckClose runs once, after the last
// piece is in; a negative result from LoopElem skips it and returns 0.
int CQoElemArray::ConvertArcLine(CDtArcLine* chain) const {
    if (LoopElem(ConvertArcLineFunc, reinterpret_cast<long>(chain)) < 0) return 0;
    chain->CheckClose();
    return 1;
}
