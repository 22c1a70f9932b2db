/*
 * Checks clothoid evaluation, its closed-form relations, transforms, polyline conversion,
 * perpendicular and tangent searches, and the two root finders. The first test ties
 * GetCloPntLength and CDtClothoid::GetLengthPoint to a table read from disk. Later tests take
 * GetLengthPoint as their own reference, so when it breaks the polyline, foot and tangent tests
 * can fail with it, and the table test is the one to read first. Angles passed to the functions
 * are in degrees, and lengths are signed distances along the curve from its origin.
 */
#include "cad/clothoid/clothoid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "cad/kernel/geom/dt_polyline.h"

namespace {

// Unless told otherwise the clothoid is unmirrored, unturned and based at the origin. The record
// is value-initialised first, so a field that is not set here is zero.
DtZuClothoid Clothoid(double a, double start, double end, double pitch, int direction = 0,
                      DPoint base = {0.0, 0.0}, double angle = 0.0) {
    DtZuClothoid c{};
    c.Base = base;
    c.Angle = angle;
    c.A = a;
    c.StartLength = start;
    c.EndLength = end;
    c.Direction = direction;
    c.Terms = 20;
    c.Pitch = pitch;
    return c;
}

TEST(Clothoid, PointsFollowTheFresnelIntegrals) {
    std::ifstream in(VT_TESTDATA_DIR "/fresnel_table.txt");
    ASSERT_TRUE(in) << "fresnel_table.txt";
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        double a = 0, length = 0, x = 0, y = 0;
        fields >> a >> length >> x >> y;
        double px = 0, py = 0;
        GetCloPntLength(&px, &py, length, a, 20);
        // The curve scales with A: for a fixed L / A the point is A times a fixed pair. The
        // tolerance grows with it, 1e-9 for A 1 and 1e-7 for A 100.
        EXPECT_NEAR(px, x, 1e-9 * a) << "A " << a << " L " << length;
        EXPECT_NEAR(py, y, 1e-9 * a) << "A " << a << " L " << length;
        // A stored term count of any size gives the same point (it once made a point
        // take billions of terms).
        double hx = 0, hy = 0;
        GetCloPntLength(&hx, &hy, length, a, std::numeric_limits<int>::max());
        EXPECT_NEAR(hx, x, 1e-9 * a) << "A " << a << " L " << length;
        EXPECT_NEAR(hy, y, 1e-9 * a) << "A " << a << " L " << length;
        // The same point through the value class, mirrored, turned and moved.
        CDtClothoid c(Clothoid(a, 0, length, 1, 1, {5, 7}, 90));
        c.GetLengthPoint(&px, &py, length);
        // Direction 1 flips the sign of y first, giving (x, -y); the turn by 90 degrees takes that
        // to (y, x), and the base then adds (5, 7). Turning before mirroring would give another
        // point.
        EXPECT_NEAR(px, 5 + y, 1e-9 * a);
        EXPECT_NEAR(py, 7 + x, 1e-9 * a);
        ++rows;
    }
    // Without the count, a table that holds only comments would pass with nothing compared.
    EXPECT_EQ(rows, 10);
}

// Behind the rows are L x R = A^2 and T = L / (2R) in radians. For A 100 and T 90 degrees, L = 100
// x sqrt(pi) = 177.245 and R = 10000 / 177.245 = 56.419. The clo_GetA functions return A squared,
// hence 10000 for A 100. Signs are part of the contract: some relations carry a negative length or
// angle through, others drop it.
TEST(Clothoid, Relations) {
    struct Case {
        const char* what;
        double got, want;
    } cases[] = {
        {"R(A 100, T 90)", clo_GetR_AT(100, 90), 56.41895835477563},
        {"L(A 100, T -90)", clo_GetL_AT(100, -90), -177.2453850905516},
        {"A^2(L 50, R 200)", clo_GetA_LR(50, 200), 10000},
        {"A^2(L 100, T)", clo_GetA_LT(100, clo_GetT_LA(100, 100)), 10000},
        {"A^2(T, R 100)", clo_GetA_TR(clo_GetT_AR(100, 100), 100), 10000},
        {"T(L -100, A 100)", clo_GetT_LA(-100, 100), -28.64788975654116},
        {"T(L -100, R 100) stays positive", clo_GetT_LR(-100, 100), 28.64788975654116},
        {"L(A 100, R 200)", clo_GetL_AR(100, 200), 50},
        {"R(A 100, L 50)", clo_GetR_AL(100, 50), 200},
        {"L(T 90, R 10)", clo_GetL_TR(90, 10), 31.41592653589793},
        {"R(L 10, T -90)", clo_GetR_LT(10, -90), 3.183098861837907},
        {"factorial 0", KAI(0), 1},
        {"factorial 20", KAI(20), 2432902008176640000.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.got, c.want, 1e-9 * std::fabs(c.want) + 1e-12) << c.what;
    DPoint centre{};
    clo_GetCenter(&centre, 2);
    // The point that the spiral winds towards as its length grows is A x sqrt(pi) / 2 in both x
    // and y, so A 2 gives sqrt(pi).
    EXPECT_DOUBLE_EQ(centre.x, 1.7724538509055159);
    EXPECT_DOUBLE_EQ(centre.y, 1.7724538509055159);

    double x = 1, y = 1;
    // Both outputs start at 1, so the zeros show that the call writes them at angle 0 too.
    GetCloPntAngle(&x, &y, 0, 100, 20);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    const double tau = 30.0 * 3.141592653589793 / 180.0;
    // With one term only the head of each series is left: x = A sqrt(2 tau) and y = x tau / 3,
    // about 102.33 and 17.86 here. More terms would move both values.
    GetCloPntAngle(&x, &y, 30, 100, 1);
    EXPECT_DOUBLE_EQ(x, std::sqrt(2 * tau) * 100);
    EXPECT_DOUBLE_EQ(y, std::sqrt(2 * tau * tau * tau) * 100 / 3);
}

TEST(Clothoid, TransformsKeepTheCurve) {
    CDtClothoid c(Clothoid(10, 0, 20, 2, 0, {1, 2}, 30));
    const DPoint two{2, 2}, mixed{2, 3}, zero{0, 0};
    CDtClothoid z = c;
    z.Zoom(&two, nullptr);
    // A uniform zoom gives a clothoid again only if A, the lengths and the pitch scale together.
    // The base x going from 1 to 2 shows that the null centre scales about the origin.
    EXPECT_DOUBLE_EQ(z.GetDt()->A, 20);
    EXPECT_DOUBLE_EQ(z.GetEndLength(), 40);
    EXPECT_DOUBLE_EQ(z.GetDt()->Pitch, 4);
    EXPECT_DOUBLE_EQ(z.GetDt()->Base.x, 2);
    for (const DPoint* f : {&mixed, &zero}) {
        CDtClothoid same = c;
        // Unequal factors would bend the curve into something that no A describes, and a zero
        // factor would collapse it, so both must leave the record as it was, down to its bytes.
        same.Zoom(f, nullptr);
        EXPECT_EQ(std::memcmp(same.GetDt(), c.GetDt(), sizeof(DtZuClothoid)), 0);
    }
    // Mirroring about the x axis: base (1, -2), angle -30, direction toggled; a stored
    // direction other than 1 counts as not mirrored.
    const DtLine axis{{0, 0}, {10, 0}};
    CDtClothoid m = c;
    m.Mirr(&axis);
    EXPECT_DOUBLE_EQ(m.GetDt()->Base.y, -2);
    EXPECT_DOUBLE_EQ(m.GetDt()->Angle, -30);
    EXPECT_EQ(m.GetDt()->Direction, 1);
    m.Mirr(&axis);
    EXPECT_EQ(m.GetDt()->Direction, 0);
    DtZuClothoid odd = *c.GetDt();
    odd.Direction = 5;
    CDtClothoid o(odd);
    o.Mirr(&axis);
    EXPECT_EQ(o.GetDt()->Direction, 1);
    // The mirrored clothoid's points are the mirror images.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    c.GetLengthPoint(&x1, &y1, 15);
    CDtClothoid mm = c;
    mm.Mirr(&axis);
    // Mirroring keeps the length parameter, so length 15 names matching points on both curves.
    mm.GetLengthPoint(&x2, &y2, 15);
    EXPECT_NEAR(x2, x1, 1e-9);
    EXPECT_NEAR(y2, -y1, 1e-9);
    // Turning moves the base and adds the angle.
    CDtClothoid r = c;
    r.Rote(&zero, 90);
    // (1, 2) turned by 90 degrees about the origin is (-2, 1), and the angle becomes 30 + 90. The
    // base needs a tolerance because the cosine of 90 degrees does not come out as exactly 0.
    EXPECT_NEAR(r.GetDt()->Base.x, -2, 1e-12);
    EXPECT_NEAR(r.GetDt()->Base.y, 1, 1e-12);
    EXPECT_DOUBLE_EQ(r.GetDt()->Angle, 120);
}

TEST(Clothoid, PolylineSteps) {
    // Lengths 0, 10, ..., 90 and the end 100, either way round.
    for (auto [start, end] : {std::pair{0.0, 100.0}, std::pair{100.0, 0.0}}) {
        const DtZuClothoid c = Clothoid(100, start, end, 10, 0, {3, 4}, 45);
        CDtPolyLine pl;
        // The return value is the number of points, one more than the steps: 100 / 10 + 1.
        ASSERT_EQ(clo_MakePolyline(&c, &pl), 11);
        EXPECT_TRUE(pl.IsApprox());
        EXPECT_FALSE(pl.IsClose());
        for (int i = 0; i < 11; ++i) {
            DPoint p{};
            pl.GetPoint(i, &p);
            double x = 0, y = 0;
            // Points run from the start length to the end length, so in the reversed case index 3
            // lies at length 70.
            CDtClothoid(c).GetLengthPoint(&x, &y, start < end ? 10.0 * i : 100.0 - 10.0 * i);
            EXPECT_NEAR(p.x, x, 1e-9) << i;
            EXPECT_NEAR(p.y, y, 1e-9) << i;
        }
    }
    // The reader's pitch gives 1001 points.
    const DtZuClothoid reader = Clothoid(60, 20, 140, 120.0 / 1000);
    CDtPolyLine pl;
    // (140 - 20) / 0.12 is 1000 steps. The quotient is not exact in binary, and its rounding must
    // neither drop a point nor add a short last step.
    EXPECT_EQ(clo_MakePolyline(&reader, &pl), 1001);
    // A zero pitch gives nothing; a negative one still walks towards the end.
    const DtZuClothoid flat = Clothoid(60, 20, 20, 0);
    EXPECT_EQ(clo_MakePolyline(&flat, &pl), -1);
    // The polyline still held 1001 points from the call before, so a failing call has to empty it.
    EXPECT_EQ(pl.GetCount(), 0);
    const DtZuClothoid backwards = Clothoid(60, 0, 30, -10);
    // The lengths are 0, 10, 20 and 30: the sign of the pitch is ignored and the range sets the
    // direction.
    EXPECT_EQ(clo_MakePolyline(&backwards, &pl), 4);
}

TEST(Clothoid, FootOfThePerpendicular) {
    // A point on the normal at a known length has its foot there, whichever way the
    // clothoid runs and on either side of its origin.
    struct Case {
        const char* what;
        double start, end, at;
        int direction;
    } cases[] = {
        {"forward", 0, 150, 80, 0},
        {"reversed", 150, 0, 80, 0},
        {"mirrored", 10, 120, 60, 1},
        {"negative lengths", -120, -10, -70, 0},
    };
    for (const auto& k : cases) {
        const DtZuClothoid c = Clothoid(100, k.start, k.end, 1, k.direction, {10, -5}, 25);
        const CDtClothoid cc(c);
        double x = 0, y = 0, x2 = 0, y2 = 0;
        cc.GetLengthPoint(&x, &y, k.at);
        cc.GetLengthPoint(&x2, &y2, k.at + 1e-4);
        // The tangent is a forward difference over 1e-4. At length 80 the curvature is 80 / 10000
        // = 0.008, which tilts it by about 4e-7 and shifts p by about 1e-6, within the 1e-5
        // allowed below.
        const double tx = (x2 - x) / 1e-4, ty = (y2 - y) / 1e-4;
        const double n = std::hypot(tx, ty);
        // (-ty, tx) / n is the unit normal to the left, so p lies exactly 3 from the curve point.
        // The radius there is far larger than 3, which keeps the foot unambiguous.
        const DPoint p{x - 3 * ty / n, y + 3 * tx / n};
        DPoint foot{};
        double d = 0;
        ASSERT_EQ(cc.Perln(&p, &foot, &d), 0) << k.what;
        EXPECT_NEAR(foot.x, x, 1e-5) << k.what;
        EXPECT_NEAR(foot.y, y, 1e-5) << k.what;
        EXPECT_NEAR(d, 3, 1e-5) << k.what;
    }
    const DtZuClothoid c = Clothoid(100, 0, 100, 1);
    const DPoint p{50, 10};
    EXPECT_EQ(clo_GetPerLine(&c, &p, nullptr, nullptr), -1);
    // A degenerate clothoid has no range to search.
    const DtZuClothoid none = Clothoid(100, 30, 30, 1);
    DPoint foot{};
    EXPECT_EQ(clo_GetPerLine(&none, &p, &foot, nullptr), -1);
}

TEST(Clothoid, TangentPoints) {
    // A point on the tangent at length 100, 60 back along it.
    const CDtClothoid c(Clothoid(100, 0, 200, 1, 0, {2, 3}, 10));
    double x = 0, y = 0, x2 = 0, y2 = 0;
    c.GetLengthPoint(&x, &y, 100);
    c.GetLengthPoint(&x2, &y2, 100 + 1e-4);
    const double tx = (x2 - x) / 1e-4, ty = (y2 - y) / 1e-4;
    const DPoint p{x - 60 * tx, y - 60 * ty};
    DPoint out[4]{};
    const int n = c.GetTangentLine(&p, out, 4);
    // Other tangents from p may exist and their order is not fixed here, so the known one is
    // searched for among the results.
    ASSERT_GE(n, 1);
    bool atHundred = false;
    for (int i = 0; i < n; ++i) atHundred |= std::hypot(out[i].x - x, out[i].y - y) < 1e-4;
    EXPECT_TRUE(atHundred);
    DPoint first{};
    // The last argument caps how many points are written; a smaller cap keeps the front of the
    // same sequence.
    EXPECT_EQ(c.GetTangentLine(&p, &first, 1), 1);
    EXPECT_DOUBLE_EQ(first.x, out[0].x);
    EXPECT_EQ(c.GetTangentLine(nullptr, out, 4), -1);
    EXPECT_EQ(c.GetTangentLine(&p, nullptr, 4), -1);
    DPoint cross{};
    int count = 0;
    const DtLine l{{0, 0}, {1, 1}};
    EXPECT_EQ(clo_GetCrossPoint(c, &l, &cross, &count), 0);
}

// The finders hand user on to their callbacks, so user 2 makes sqrt(2) the root.
double Square(double x, long user) { return x * x - static_cast<double>(user); }
double Twice(double x, long) { return 2 * x; }
double Flat(double, long) { return 1; }
double Zero(double, long) { return 0; }
// This is the cube root, despite the name. A Newton step on it is x - 3x = -2x, so a start at 1
// goes to -2, 4, -8 and never settles.
double Cube(double x, long) { return std::cbrt(x); }
double CubeSlope(double x, long) { return 1.0 / (3.0 * std::cbrt(x * x)); }

TEST(Clothoid, RootFindersEnd) {
    double root = -1;
    // The function is -2 at 0 and 7 at 3, the change of sign that bisection needs; on 2 to 3 it is
    // 2 and 7, and the call below finds nothing.
    EXPECT_EQ(ZuCvBisection(&root, 1e-12, 0, 3, Square, 2), 1);
    EXPECT_NEAR(root, std::sqrt(2.0), 1e-11);
    root = -1;
    EXPECT_EQ(ZuCvNewton(&root, 1e-12, 3, Square, Twice, 2), 1);
    EXPECT_NEAR(root, std::sqrt(2.0), 1e-11);
    // No change of sign, a zero tolerance, a vanishing derivative and a diverging
    // iteration all end without a root.
    root = -1;
    EXPECT_EQ(ZuCvBisection(&root, 1e-9, 2, 3, Square, 2), 0);
    EXPECT_EQ(ZuCvBisection(&root, 0, 0, 3, Square, 2), 0);
    EXPECT_EQ(ZuCvNewton(&root, 0, 3, Square, Twice, 2), 0);
    EXPECT_EQ(ZuCvNewton(&root, 1e-9, 3, Flat, Zero, 0), 0);
    EXPECT_EQ(ZuCvNewton(&root, 1e-9, 1, Cube, CubeSlope, 0), 0);
    // A finder that returns 0 must leave the caller's value untouched.
    EXPECT_EQ(root, -1);
}

}  // namespace
