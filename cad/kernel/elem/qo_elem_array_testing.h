// Test helpers for element chains: outlines of lines, and reading elements back.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cad/kernel/elem/qo_elem_array.h"

namespace cad::elem::testing {

// The lines through the points, closed back to the first when close is set.
inline CQoElemArray Lines(const std::vector<DPoint>& pts, bool close) {
    CQoElemArray a;
    const std::size_t n = close ? pts.size() : pts.size() - 1;
    for (std::size_t i = 0; i < n; ++i) {
        const DtLine l{pts[i], pts[(i + 1) % pts.size()]};
        a.AddDt(&l, 0);
    }
    if (close) a.SetClose(1);
    return a;
}

inline CQoElem ElemAt(const CQoElemArray& a, int i) {
    CQoElem e;
    EXPECT_EQ(a.GetElem(i, &e, nullptr), 1) << "element " << i;
    return e;
}

inline DtLine LineAt(const CQoElemArray& a, int i) {
    const CQoElem e = ElemAt(a, i);
    EXPECT_TRUE(e.IsLine()) << "element " << i << " kind " << e.GetType();
    return e.m_Line;
}

inline void ExpectPoint(const DPoint& p, double x, double y, double tol = 1e-9) {
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

inline void ExpectLine(const DtLine& l, double x1, double y1, double x2, double y2, double tol = 1e-9) {
    ExpectPoint(l.Start, x1, y1, tol);
    ExpectPoint(l.End, x2, y2, tol);
}

// Every element starts where the one before ends (and the first where the last ends when
// the chain is closed).
inline void ExpectConnected(const CQoElemArray& a, bool closed, double tol = 1e-6) {
    std::vector<CQoElem> es;
    CQoElem e;
    for (int i = 0; i < a.GetCount(); ++i)
        if (a.GetElem(i, &e, nullptr)) es.push_back(e);
    for (std::size_t i = 0; i + (closed ? 0 : 1) < es.size(); ++i) {
        DPoint s0{}, e0{}, s1{}, e1{};
        es[i].GetTipPoint(&s0, &e0);
        es[(i + 1) % es.size()].GetTipPoint(&s1, &e1);
        EXPECT_NEAR(std::hypot(e0.x - s1.x, e0.y - s1.y), 0.0, tol) << "junction after " << i;
    }
}

}  // namespace cad::elem::testing
