// The simple shape of a closed outline: circles, circular segments and sectors, slots and
// rounded shapes, two-arc lenses, triangles, quadrilaterals and regular polygons, with their
// characteristic sizes. The outline is classified on a cleaned copy: polylines broken into
// lines and continuing neighbours joined.
#include <cmath>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/geom/st_line.h"

namespace {

// The deviation of a direction from the horizontal.
double Deviation(double a) {
    // Measured to 0 or 180, whichever is nearer, so the running sense does not matter: 170 and 350
    // both give 10.
    const double b = std::fabs(qoCaAngleSub(180.0, a)) <= std::fabs(qoCaAngleSub(0.0, a)) ? 180.0 : 0.0;
    return std::fabs(qoCaAngleSub(b, a));
}

// One line of the cleaned outline; the vectors hold them in running order, so neighbours in the
// vector share a corner.
struct Side {
    double len;
    double dir;
};

// Two sides as width and height: the one nearer the horizontal first.
void WidthHeight(const Side& p, const Side& q, double* size1, double* size2) {
    // A vertical side of 5 and a horizontal one of 8 give 8 as the first size and 5 as the second.
    // On a tie q comes first.
    const bool pFirst = ZEROGR(Deviation(q.dir) - Deviation(p.dir)) != 0;
    if (size1 != nullptr) *size1 = pFirst ? p.len : q.len;
    if (size2 != nullptr) *size2 = pFirst ? q.len : p.len;
}

bool Equal(double a, double b) { return ZERO(a - b) != 0; }
bool RightAngle(const Side& a, const Side& b) { return ZEROANGLE(90.0 - INTERIORANGLE(a.dir, b.dir), 0.0) != 0; }

void WriteSize(double* out, double v) {
    if (out != nullptr) *out = v;
}

// Returns 31 for equal sides, 34 for right-angled with equal legs, 32 for other right-angled ones,
// 33 for isosceles and 30 for the rest. The last two write no size, so the zeros set by Pattern
// stand.
int Triangle(const std::vector<Side>& s, double* size1, double* size2) {
    const double l0 = s[0].len, l1 = s[1].len, l2 = s[2].len;
    if (Equal(l0, l1) && Equal(l0, l2)) {
        WriteSize(size1, l0);
        return 31;
    }
    const bool isosceles = (Equal(l0, l1) && !Equal(l0, l2)) || (Equal(l0, l2) && !Equal(l0, l1)) ||
                           (Equal(l1, l2) && !Equal(l0, l1));
    // The last pair is the corner where the outline closes. The sizes are the two sides enclosing
    // the right angle: 3, 4, 5 gives 3 and 4 in width and height order.
    const int pairs[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    for (const auto& pr : pairs) {
        if (!RightAngle(s[pr[0]], s[pr[1]])) continue;
        WidthHeight(s[pr[0]], s[pr[1]], size1, size2);
        return isosceles ? 34 : 32;
    }
    return isosceles ? 33 : 30;
}

int Quadrilateral(const std::vector<Side>& s, double* size1, double* size2) {
    const bool allEqual = Equal(s[0].len, s[1].len) && Equal(s[0].len, s[2].len) && Equal(s[0].len, s[3].len);
    const bool opposite = Equal(s[0].len, s[2].len) && Equal(s[1].len, s[3].len);
    // Two right angles in a row still allow unequal opposite sides, so the lengths decide: all
    // equal gives 41, equal opposite pairs give 42.
    if (RightAngle(s[0], s[1]) && RightAngle(s[1], s[2])) {
        if (allEqual) {
            WriteSize(size1, s[0].len);
            WriteSize(size2, s[1].len);
            return 41;
        }
        if (opposite) {
            WidthHeight(s[0], s[1], size1, size2);
            return 42;
        }
        return 40;
    }
    if (allEqual || opposite) {
        // Without right angles the sizes follow the running order of the sides, not width and
        // height.
        WriteSize(size1, s[0].len);
        WriteSize(size2, s[1].len);
        return allEqual ? 43 : 44;
    }
    const DPoint origin{0.0, 0.0};
    const CStLine l0(&origin, s[0].dir), l1(&origin, s[1].dir);
    if (l0.IsParallel(s[2].dir, 0.0) || l1.IsParallel(s[3].dir, 0.0)) return 45;
    return 40;
}

// The code is ten times the number of sides, plus one for a regular shape: five sides give 50 or
// 51. The size is written only for the regular one.
int Polygon(const std::vector<Side>& s, double* size1) {
    const int n = static_cast<int>(s.size());
    const double a = INTERIORANGLE(s[n - 1].dir, s[0].dir);
    for (int j = 1; j < n; ++j) {
        if (!Equal(s[j].len, s[0].len)) return 10 * n;
        // The limit keeps j + 1 inside the vector; the corner from the last side to the first is
        // the reference a.
        if (j <= n - 2) {
            const double angle = INTERIORANGLE(s[j].dir, s[j + 1].dir);
            if (!ZEROANGLE(a - angle, s[j].len)) return 10 * n;
        }
    }
    WriteSize(size1, s[0].len);
    return 10 * n + 1;
}

}  // namespace

// Returns the shape code, or 0 when no shape fits. Any of the output pointers may be null. Sizes
// start at zero and are written only where the shape defines them, while the counts can be filled
// even when the result is 0.
int CQoElemArray::Pattern(int* lineCount, int* arcCount, double* size1, double* size2) const {
    if (lineCount != nullptr) *lineCount = 0;
    if (arcCount != nullptr) *arcCount = 0;
    WriteSize(size1, 0.0);
    WriteSize(size2, 0.0);
    CQoElemArray w(*this);
    w.Resolve();
    w.Bind(1);
    w.ResetInfo(7);
    // The flag copied from the source is cleared so that CheckClose does not start from it.
    w.SetClose(0);
    if (!w.CheckClose(1)) return 0;
    StLine t{};
    // Starting with the direction at the end of the outline makes the first comparison in the loop
    // cover the closing joint too.
    if (!w.GetTipTangentLine(nullptr, &t)) return 0;

    int lines = 0;
    std::vector<Side> sides;
    std::vector<CDtArc> arcs;
    double r = 0.0;
    bool smooth = true;
    CQoElem e;
    for (int i = 0; i < w.GetCount(); ++i) {
        if (!w.GetElem(i, &e, nullptr)) continue;
        if (e.IsLine()) {
            ++lines;
            const double dir = e.m_Line.GetAngle();
            sides.push_back(Side{e.m_Line.GetLength(), dir});
            if (smooth && !ZEROANGLE(qoCaAngleSub(t.Angle, dir), 0.0)) smooth = false;
            t = StLine{e.m_Line.Start, dir};
        } else if (e.IsArc()) {
            const CDtArc& a = e.m_Arc;
            arcs.push_back(a);
            // Holds the common radius of the arcs. The first differing one sets it to -1, and it
            // stays there.
            if (arcs.size() == 1) r = a.R;
            else if (r > 0.0 && !ZERO(a.R - r)) r = -1.0;
            StLine s0{}, s1{};
            a.GetTipTangentLine(&s0, &s1);
            if (smooth && !ZEROANGLE(qoCaAngleSub(t.Angle, s0.Angle), a.R)) smooth = false;
            t = s1;
        } else {
            return 0;
        }
    }
    const int nArcs = static_cast<int>(arcs.size());
    if (lineCount != nullptr) *lineCount = lines;
    if (arcCount != nullptr) *arcCount = nArcs;

    if (lines == 0 && nArcs == 1) {
        WriteSize(size1, arcs[0].R);
        return 1;
    }
    if (lines == 1 && nArcs == 1) {
        WriteSize(size1, arcs[0].R);
        return 2;
    }
    if (lines == 2 && nArcs == 1) {
        const CDtArc& a = arcs[0];
        WriteSize(size1, a.R);
        DPoint as{}, ae{};
        a.GetTipPoint(&as, &ae);
        const DPoint c = a.Center;
        // For a sector both lines must run between the arc ends and its centre. With centre (0,0)
        // and arc ends (5,0) and (0,5), lines from (0,5) to (0,0) and on to (5,0) pass, and the
        // size is 5.
        auto known = [&](const DPoint& p) {
            return CDtPoint::Compare(&p, &as) || CDtPoint::Compare(&p, &ae) || CDtPoint::Compare(&p, &c);
        };
        for (int i = 0; i < w.GetCount(); ++i) {
            if (!w.GetElem(i, &e, nullptr) || !e.IsLine()) continue;
            if (!known(e.m_Line.Start) || !known(e.m_Line.End)) return 0;
        }
        return 3;
    }
    if (lines == 2 && nArcs == 2) {
        const CDtArc &a = arcs[0], &b = arcs[1];
        auto half = [](const CDtArc& x) {
            const double open = x.GetOpenAngle();
            return ZEROANGLE(180.0 - open, x.R) != 0;
        };
        // Two half circles of equal radius make a slot: radius 2 with centres 10 apart gives an
        // overall length of 14 and a width of 4. If the caller passes no size2, size1 receives the
        // radius instead.
        if (ZERO(a.R - b.R) && half(a) && half(b)) {
            if (size2 != nullptr) {
                const DPoint ca = a.Center, cb = b.Center;
                *size2 = 2.0 * a.R;
                WriteSize(size1, 2.0 * a.R + CDtPoint::GetDistance(&ca, &cb));
            } else {
                WriteSize(size1, a.R);
            }
            return 4;
        }
        return smooth ? 4 : 0;
    }
    // The arcs are compared by length, and no size is written.
    if (lines == 0 && nArcs == 2) return ZERO(arcs[0].GetLength() - arcs[1].GetLength()) ? 21 : 20;
    if (nArcs > 0) {
        if (!smooth) return 0;
        // Arcs of different radii leave r at -1, so the shape is still 4 but size1 stays zero.
        if (ZEROGR(r)) WriteSize(size1, r);
        return 4;
    }
    if (lines == 3) return Triangle(sides, size1, size2);
    if (lines == 4) return Quadrilateral(sides, size1, size2);
    // Three and four sides are already handled, and outlines of more than ten lines get 0.
    if (lines >= 1 && lines <= 10) return Polygon(sides, size1);
    return 0;
}
