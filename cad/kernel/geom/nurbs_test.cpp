/*
 * Tests how the library's path is built and how CQo2DNurbs behaves with the library absent,
 * incomplete and loaded. The load state belongs to the process and outlives a test, so the tests
 * that depend on it start with ResetLibrary, which also chooses the library name to look for. The
 * incomplete and loaded cases need real shared objects in the folder of the module that contains
 * CQo2DNurbs. Expected counts in the last test follow from the number of curve pieces and control
 * points.
 */
#include "cad/kernel/geom/nurbs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/win/dynlib/dynlib.h"

namespace {

namespace testing_ = cad::geom::nurbs_testing;
namespace dynlib = platform::win::dynlib;

double Distance(DPoint a, DPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// A heap buffer handed out by CQo2DNurbs, released as its callers do.
template <class T>
struct Owned {
    // Null at the start, so the destructor's free does nothing when a call hands out no buffer. A
    // copy of this struct would free the same buffer twice.
    T* p = nullptr;
    ~Owned() { std::free(p); }
};

// The folder of the kernel library, where the NURBS library is looked for.
std::string KernelFolder() {
    // The address of a kernel function identifies the module that holds the kernel's code, which
    // need not be the test program. The slash is kept; without one, npos + 1 wraps to 0 and the
    // folder is empty.
    const std::string kernel =
        dynlib::ModulePathOfAddress(reinterpret_cast<const void*>(&CQo2DNurbs::IsEnable));
    return kernel.substr(0, kernel.rfind('/') + 1);
}

// The cases cover a plain name, "#" after and before "lib", a path with backslashes, and a bare
// file name, for which no path is formed.
TEST(CQo2DNurbsLibrary, PathBesideTheKernel) {
    struct Case {
        const char* kernel;
        const char* library;
    };
    const Case cases[] = {
        {"/opt/vt/bin/libMorvane.so", "/opt/vt/bin/libqo2DNurbs.so"},
        {"/opt/vt/bin/lib#Morvane.so", "/opt/vt/bin/lib#qo2DNurbs.so"},
        {"/opt/vt/bin/#libMorvane.so", "/opt/vt/bin/#libqo2DNurbs.so"},
        {"C:\\Program Files\\Vt\\Morvane.dll", "C:/Program Files/Vt/libqo2DNurbs.so"},
        {"libMorvane.so", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cad::geom::NurbsLibraryPath(c.kernel, "qo2DNurbs.dll"), c.library) << c.kernel;
}

TEST(CQo2DNurbsLibrary, AbsentLibraryLeavesTheLocalBehaviour) {
    testing_::ResetLibrary("NoSuchNurbs.dll");
    EXPECT_EQ(CQo2DNurbs::IsEnable(), 0);
    EXPECT_EQ(testing_::LoadState(), 1);
    // The second call answers from the stored state.
    EXPECT_EQ(CQo2DNurbs::IsEnable(), 0);

    CQo2DNurbs n;
    // The result is the previous order, so the first call shows the zeroed field and the second
    // shows the 4.
    EXPECT_EQ(n.SetOrder(4), 0);
    EXPECT_EQ(n.SetOrder(3), 4);
    const DPoint pts[] = {{0, 0}, {1, 2}, {3, 3}, {4, 0}};
    const DPoint s{1, 0}, e{0, 1};
    EXPECT_EQ(n.SetPassPoints(4, pts, &s, &e), 1);
    EXPECT_EQ(n.SetKnots(3, nullptr), 1);
    EXPECT_EQ(n.PassPointsToControlPoints(), 4);
    EXPECT_EQ(n.IsValidNurbs(), 1);
    Owned<DPoint> out;
    // Eight is asked for, but the local copy returns the four held points as they are.
    ASSERT_EQ(n.MakePolyline(8, &out.p), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Distance(out.p[i], pts[i]), 0);
    EXPECT_EQ(n.MakePolyline(8, nullptr), 0);

    // The other members answer as a curve without NURBS evaluation.
    DPoint* none = nullptr;
    double* dnone = nullptr;
    EXPECT_EQ(n.GetOrder(), 0);
    EXPECT_EQ(n.IsSingleWeight(), 1);
    EXPECT_EQ(n.MakeBezeir(&none, &dnone), -1);
    EXPECT_EQ(n.UpNurbsOrder(1), 0);
    EXPECT_EQ(n.GetControlPoints(&none), -1);
    EXPECT_EQ(n.GetKnots(&dnone), 0);
    DPoint tangent{9, 9};
    EXPECT_EQ(n.GetTangentVector(&tangent, nullptr), 0);
    EXPECT_EQ(n.GetType(), -1);
    EXPECT_EQ(n.GetWeights(&dnone), -1);
    EXPECT_EQ(CQo2DNurbs::IsCreateLine(4, pts), 0);

    // Control points replace the pass points, the weights ignored; no points: none held.
    const double w[] = {1, 2};
    // Starts at pts[2], so the two points held are {3, 3} and {4, 0}; index 1 of the copy must
    // equal pts[3].
    EXPECT_EQ(n.SetControlPoints(2, pts + 2, w), 1);
    Owned<DPoint> two;
    ASSERT_EQ(n.MakePolyline(1, &two.p), 2);
    EXPECT_EQ(Distance(two.p[1], pts[3]), 0);
    EXPECT_EQ(n.DeleteContents(), 0);
    EXPECT_EQ(n.PassPointsToControlPoints(), 0);
    // Stays null through both empty calls, which shows that the out pointer is not written when
    // nothing is held.
    DPoint* after = nullptr;
    EXPECT_EQ(n.MakePolyline(8, &after), 0);
    EXPECT_EQ(after, nullptr);
    EXPECT_EQ(n.SetControlPoints(0, pts, nullptr), 1);
    EXPECT_EQ(n.MakePolyline(8, &after), 0);
}

TEST(CQo2DNurbsLibrary, IncompleteLibraryIsReleasedAndNotTriedAgain) {
    const std::string path = KernelFolder() + "libqo2DNurbsIncomplete.so";
    // Our own reference tells whether the kernel kept one.
    dynlib::ModuleHandle mine = dynlib::LoadLibrary(path);
    ASSERT_NE(mine, nullptr) << dynlib::LastLoadError();
    testing_::ResetLibrary("qo2DNurbsIncomplete.dll");
    EXPECT_EQ(CQo2DNurbs::IsEnable(), 0);
    EXPECT_EQ(testing_::LoadState(), 2);
    EXPECT_EQ(CQo2DNurbs::IsEnable(), 0);
    EXPECT_EQ(testing_::LoadState(), 2);
    // This release gives up the test's own reference. The next one can fail only if no other
    // reference is left, which proves that IsEnable returned the one it took.
    EXPECT_TRUE(dynlib::FreeLibrary(mine));
    EXPECT_FALSE(dynlib::FreeLibrary(mine));  // the kernel holds no reference
    // The objects stay local.
    CQo2DNurbs n;
    EXPECT_EQ(n.GetType(), -1);
}

TEST(CQo2DNurbsLibrary, LoadedLibraryComputesTrueCurves) {
    testing_::ResetLibrary("NoSuchNurbs.dll");
    ASSERT_EQ(CQo2DNurbs::IsEnable(), 0);
    CQo2DNurbs before;  // made without the library: stays local

    testing_::ResetLibrary("qo2DNurbs.dll");
    ASSERT_EQ(CQo2DNurbs::IsEnable(), 1);
    EXPECT_EQ(testing_::LoadState(), 33);
    EXPECT_EQ(CQo2DNurbs::IsEnable(), 1);

    // A circle of radius 3 as a rational quadratic: every sample lies on it.
    CQo2DNurbs circle;
    EXPECT_EQ(circle.GetType(), 0);
    EXPECT_EQ(circle.SetOrder(3), 0);
    EXPECT_EQ(circle.GetOrder(), 3);
    // The cosine of 45 degrees, the weight that a quadratic needs at the corner point of a quarter
    // circle.
    const double h = std::sqrt(0.5);
    // Four quarter arcs share their end points: 4 * 2 + 1 = 9 control points, the last repeating
    // the first.
    const DPoint ctrl[] = {{3, 0},   {3, 3},  {0, 3},  {-3, 3}, {-3, 0},
                           {-3, -3}, {0, -3}, {3, -3}, {3, 0}};
    const double w[] = {1, h, 1, h, 1, h, 1, h, 1};
    // 9 points + order 3 = 12 knots; each inner knot is doubled where two arcs join.
    const double knots[] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    ASSERT_EQ(circle.SetControlPoints(9, ctrl, w), 1);
    ASSERT_EQ(circle.SetKnots(12, knots), 1);
    ASSERT_EQ(circle.IsValidNurbs(), 1);
    EXPECT_EQ(circle.IsSingleWeight(), 0);
    Owned<DPoint> out;
    const int count = circle.MakePolyline(10, &out.p);
    // Four knot spans with 10 steps each, plus the first point.
    ASSERT_EQ(count, 41);
    for (int i = 0; i < count; ++i) EXPECT_NEAR(std::hypot(out.p[i].x, out.p[i].y), 3, 1e-12) << i;
    Owned<DPoint> bez;
    Owned<double> bw;
    EXPECT_EQ(circle.MakeBezeir(&bez.p, &bw.p), 9);  // four quadratic pieces
    // Order 3 raised by 1. Raising the order leaves the curve's shape unchanged, so the samples
    // below must match the earlier ones.
    EXPECT_EQ(circle.UpNurbsOrder(1), 4);
    Owned<DPoint> raised;
    ASSERT_EQ(circle.MakePolyline(10, &raised.p), 41);
    for (int i = 0; i < 41; ++i) EXPECT_NEAR(Distance(raised.p[i], out.p[i]), 0, 1e-12) << i;
    EXPECT_EQ(circle.DeleteContents(), 0);
    EXPECT_EQ(circle.IsValidNurbs(), 0);

    // Pass points with end tangents become control points of a curve through them.
    CQo2DNurbs pass;
    pass.SetOrder(4);
    const DPoint pts[] = {{0, 0}, {2, 3}, {5, 3}, {7, 0}};
    const DPoint s{0, 1}, e{0, -1};
    ASSERT_EQ(pass.SetPassPoints(4, pts, &s, &e), 1);
    EXPECT_EQ(pass.GetType(), 2);
    EXPECT_EQ(pass.SetKnots(0, nullptr), 1);
    // Four pass points and two end tangents give six control points.
    ASSERT_EQ(pass.PassPointsToControlPoints(), 6);
    DPoint ts, te;
    EXPECT_EQ(pass.GetTangentVector(&ts, &te), 1);
    EXPECT_EQ(te.y, -1);
    Owned<DPoint> cp;
    ASSERT_EQ(pass.GetControlPoints(&cp.p), 6);
    // The start tangent {0, 1} is vertical, so the second control point has the same x as the
    // first point, 0.
    EXPECT_NEAR(cp.p[1].x, 0, 1e-12);  // leaves straight up
    Owned<DPoint> line;
    const int m = pass.MakePolyline(8, &line.p);
    // Three spans between four pass points, 8 steps each, plus the first point: 25.
    ASSERT_EQ(m, 3 * 8 + 1);
    EXPECT_EQ(Distance(line.p[0], pts[0]), 0);
    EXPECT_NEAR(Distance(line.p[m - 1], pts[3]), 0, 1e-12);
    Owned<double> kk, ww;
    // 6 control points + order 4 = 10 knots.
    EXPECT_EQ(pass.GetKnots(&kk.p), 10);
    EXPECT_EQ(pass.GetWeights(&ww.p), 6);
    EXPECT_EQ(CQo2DNurbs::IsCreateLine(4, pts), 0);
    const DPoint straight[] = {{0, 0}, {1, 1}, {2, 2}};
    EXPECT_EQ(CQo2DNurbs::IsCreateLine(3, straight), 1);

    // The object made before the library was found still passes its points through.
    before.SetPassPoints(4, pts, &s, &e);
    EXPECT_EQ(before.PassPointsToControlPoints(), 4);
    Owned<DPoint> same;
    ASSERT_EQ(before.MakePolyline(8, &same.p), 4);
    EXPECT_EQ(Distance(same.p[1], pts[1]), 0);
}

}  // namespace
