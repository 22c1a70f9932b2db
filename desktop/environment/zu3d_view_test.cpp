/*
 * Checks the parts of the view that need no graphics: version parsing, face normals, the horizon
 * height and the error paths. The environment is set during static initialisation, before a test
 * body runs, so that Qt finds no OpenGL here.
 */
#include "desktop/environment/zu3d_view.h"

#include <gtest/gtest.h>

#include <QOffscreenSurface>
#include <cmath>
#include <cstdlib>

namespace ashwick {
namespace {

// No OpenGL in this process: the offscreen platform without an X display.
[[maybe_unused]] const bool kNoDisplay = (unsetenv("DISPLAY"), setenv("QT_QPA_OFFSCREEN_NO_GLX", "1", 1), true);

TEST(Zu3DView, VersionTextsAsTheProbeReadsThem) {
    struct Case {
        const char* text;
        int major, minor;
    };
    // The odd rows cover outer blanks, a single number, an empty text and letters in front of the
    // digits.
    const Case cases[] = {
        {"4.6.0 Vendor 391.35", 4, 6},
        {"1.1.0", 1, 1},
        {"4.5 (Compatibility Profile) Mesa 22.3.6", 4, 5},
        {"  3.1 Mesa 22.3.6  ", 3, 1},
        {"4", 0, 0},
        {"", 0, 0},
        {"v2.x1", 2, 1},
    };
    for (const Case& c : cases) {
        // No row expects -1, so a result that the parser left unwritten fails the test.
        int major = -1, minor = -1;
        ParseGlVersion(c.text, major, minor);
        EXPECT_EQ(major, c.major) << c.text;
        EXPECT_EQ(minor, c.minor) << c.text;
    }
}

// The points lie counter-clockwise in the xy plane, so (1,0,0) x (0,1,0) = (0,0,1), and winding 0
// turns it to -1.
TEST(Zu3DView, FaceNormalFollowsTheWinding) {
    TDPoint3D p1, p2, p3;
    p2.x = 1;
    p3.y = 1;
    const TDPoint3D ccw = FaceNormal(p1, p2, p3, 1);
    const TDPoint3D cw = FaceNormal(p1, p2, p3, 0);
    EXPECT_EQ(ccw.z, 1.0);
    EXPECT_EQ(cw.z, -1.0);
    EXPECT_EQ(ccw.x, 0.0);
    EXPECT_EQ(ccw.y, 0.0);
}

TEST(Zu3DView, HorizonOfTheGradientBackground) {
    const double kPi = 3.14159265358979323846;
    EXPECT_EQ(HorizonHeight(kPi / 2), 1.0);   // looking straight down: all ground
    EXPECT_EQ(HorizonHeight(-kPi / 2), -1.0);
    // Exact equality holds even if the doubled sine comes out just below 1, as the function snaps
    // such values.
    EXPECT_EQ(HorizonHeight(kPi / 6), 1.0);   // 2 sin 30° reaches the top
    EXPECT_NEAR(HorizonHeight(0.25), 2 * std::sin(0.25), 1e-12);
    EXPECT_EQ(HorizonHeight(0), 0.0);
}

TEST(Zu3DView, ContextErrorsAreRaisedAndTheProbeCatchesThem) {
    try {
        TZu3DView view(nullptr);
        FAIL() << "a view without a device";
    } catch (const EZu3DViewException& e) {
        EXPECT_STREQ(e.what(), "FDC エラー");
    }
    // The offscreen platform here has no OpenGL: the probe reports 0.0.
    int major = -1, minor = -1;
    ProbeOpenGL(major, minor);
    EXPECT_EQ(major, 0);
    EXPECT_EQ(minor, 0);
}

}  // namespace
}  // namespace ashwick
