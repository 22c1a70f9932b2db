// CZuCvElem: a kernel element value of any kind (point, line, arc, rectangle, ellipse,
// polyline) through one interface for the checks: its box, separation from another
// element or a point, crossing and overlap with the clearance rules of the line, arc and
// polyline helpers, the record form, and, closed by its chord, an inside test and a
// representative point.
//
// The static absolute no-cross tests are cheap bounding-box tests that answer 1 when two
// shapes are certainly farther apart than the clearance x (not negative), 0 when they may
// touch, cross or overlap. Shapes with an empty bounding box count as apart. All run with
// the fine slack of 1e-6 as the error distance.
#pragma once

#include <type_traits>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/geometry/zucv_err_dist_keep.h"
#include "cad/kernel/calc/records.h"
#include "cad/kernel/elem/qo_elem.h"
#include "cad/kernel/geom/dt_elem_records.h"

class CDtPolyLine;
class CQoElemArray;

class CZuCvElem : public CQoElem {
public:
    CZuCvElem() = default;
    CZuCvElem(const CQoElem& e) : CQoElem(e) {}
    explicit CZuCvElem(const DtElement& e) { SetDt(e.Kind, &e.Elem); }

    // The kind and data; a polyline as a reference to this element's own points (valid
    // while it lives unchanged). 0 for kinds without a record form.
    int GetDtElement(DtElement* out) const;
    // The element's box (1e-6 slack); 0 with a diagnostic for kinds without one.
    int GetMaxRect(DRect* out) const;
    int IsAbsoluteNoCrossElem(const CQoElem& e, double x) const;
    // 0 (never apart) for kinds other than line, arc and polyline.
    int IsAbsoluteNoCrossPoint(const DPoint* p, double x) const;
    // flag 1: e follows this element in a chain.
    int IsCross(const CQoElem& e, int flag, double x) const;
    int IsOverlap(const CQoElem& e, double x) const;
    // Inside the element closed by its chord (on it counts when onCounts is set).
    int IsInside(const DPoint* p, int onCounts) const;
    // A point standing for the element: a point itself, a line's middle, else the centroid
    // of the element closed by its chord (0 when that has no area).
    int GetAnalizePoint(DPoint* out) const;

    static int IsAbsoluteNoCrossRectPoint(const DRect* r, const DPoint* p, double x);
    // Both ends beyond the same side; ends beyond different sides never count as apart.
    static int IsAbsoluteNoCrossRectLine(const DRect* r, const DtLine* l, double x);
    static int IsAbsoluteNoCrossRectRect(const DRect* r, const DRect* q, double x);
    static int IsAbsoluteNoCrossPointLine(const DPoint* p, const DtLine* l, double x);
    static int IsAbsoluteNoCrossPointPoly(const DPoint* p, const CDtPolyLine* pl, double x);
    static int IsAbsoluteNoCrossPointArc(const DPoint* p, const DtArc* a, double x);
    static int IsAbsoluteNoCrossLineLine(const DtLine* l, const DtLine* m, double x);
    static int IsAbsoluteNoCrossLinePoly(const DtLine* l, const CDtPolyLine* pl, double x);
    static int IsAbsoluteNoCrossLineArc(const DtLine* l, const DtArc* a, double x);
    static int IsAbsoluteNoCrossPolyPoly(const CDtPolyLine* p, const CDtPolyLine* q, double x);
    static int IsAbsoluteNoCrossPolyArc(const CDtPolyLine* p, const DtArc* a, double x);
    static int IsAbsoluteNoCrossArcArc(const DtArc* a, const DtArc* b, double x);

private:
    void MakeElemArray(CQoElemArray& chain) const;
    // The element value this one extends, for the visits of its kinds.
    const CQoElem& Elem() const { return *this; }
};

// The element forms of the helpers' overlap tests (1e-6 slack): e's line, arc or polyline
// goes to self's own form for that kind; a kind self has no form for answers 0, and kinds
// other than line, arc and polyline 0 with a diagnostic.
template <class Self>
int ZuCvIsOverlapElem(const Self& self, const CQoElem& e, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    return VisitDtElem(e, [&](const auto& m) -> int {
        using M = std::remove_cvref_t<decltype(m)>;
        if constexpr (requires { self.IsOverlap(&m, x); })
            return self.IsOverlap(&m, x);
        else if constexpr (std::is_same_v<M, CDtLine> || std::is_same_v<M, CDtArc> || std::is_same_v<M, CDtPolyLine>)
            return 0;
        else {
            DebugAssert(0, "an element kind without an overlap test");
            return 0;
        }
    });
}
