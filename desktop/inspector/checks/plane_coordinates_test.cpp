/*
 * Checks the plane-to-geographic conversion against figures from an outside tool, and the boundary
 * check against management information built in memory. The conversion tests write points to a
 * file, run cs2cs on it and compare line by line with PlaneToLatLong. The facility tests call
 * Build first, which makes a fresh information and points x and y into it, then overwrite one
 * coordinate's text and ask whether it lies inside.
 */
#include "desktop/inspector/checks/plane_coordinates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/inspector/checks/check_test_support.h"

namespace {

struct Point {
    double X, Y;  // northing, easting (metres)
};

// Latitude and longitude of the points by PROJ's cs2cs between the two EPSG systems.
std::vector<std::pair<double, double>> Cs2cs(int From, int To, const std::vector<Point>& Points) {
    // The directory must already exist. If the file cannot be written, the redirected command
    // yields no lines, and the caller's size assertion fails.
    const std::string input = std::string(VT_BINARY_DIR) + "/testhome/tmp/cs2cs_input.txt";
    {
        // The inner scope closes the stream, so the points are on disk before cs2cs opens the
        // file.
        std::ofstream out(input);
        out.precision(17);
        // Northing goes first because cs2cs follows the axis order of the EPSG system; for the
        // same reason latitude comes back before longitude.
        for (const Point& p : Points) out << p.X << " " << p.Y << "\n";
    }
    const std::string command = "cs2cs -f %.12f EPSG:" + std::to_string(From) +
                                " EPSG:" + std::to_string(To) + " < " + input;
    std::vector<std::pair<double, double>> result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char line[256];
    while (std::fgets(line, sizeof line, pipe)) {
        double latitude = 0, longitude = 0;
        // A line without two leading numbers is dropped, which leaves the result shorter than the
        // input instead of holding a wrong point.
        if (std::sscanf(line, "%lf %lf", &latitude, &longitude) == 2)
            result.emplace_back(latitude, longitude);
    }
    pclose(pipe);
    return result;
}

TEST(PlaneCoordinatesTest, AgreesWithProjInEveryZoneOnBothEllipsoids) {
    const std::vector<Point> points = {
        {0, 0}, {-43000.5, 12000.25}, {120000, -80000}, {-150000, 95000.5}};
    struct System {
        int Datum;
        int FirstEpsg;
        int GeographicEpsg;
    };
    for (const System& system : {System{1, 6669, 6668}, System{0, 30161, 4301}}) {
        for (int zone = 1; zone <= 19; ++zone) {
            // The zones have consecutive codes: zone 9 gives 6669 + 8 = 6677 on GRS80 and 30161 +
            // 8 = 30169 on Bessel.
            const auto expected = Cs2cs(system.FirstEpsg + zone - 1, system.GeographicEpsg, points);
            // This must stay an ASSERT, since the loop below indexes expected by the point number.
            ASSERT_EQ(expected.size(), points.size()) << "cs2cs (proj-bin) must be installed";
            for (std::size_t i = 0; i < points.size(); ++i) {
                double latitude = 0, longitude = 0;
                // The easting is passed before the northing, the reverse of the order in Point.
                ASSERT_TRUE(PlaneToLatLong(system.Datum, zone, points[i].Y, points[i].X, latitude,
                                           longitude));
                // 1e-7 degrees of latitude is about one centimetre on the ground.
                EXPECT_NEAR(latitude, expected[i].first, 1e-7) << "zone " << zone << " point " << i;
                EXPECT_NEAR(longitude, expected[i].second, 1e-7)
                    << "zone " << zone << " point " << i;
            }
        }
    }
}

TEST(PlaneCoordinatesTest, OriginsAndPackedAngles) {
    double latitude = 0, longitude = 0;
    ASSERT_TRUE(PlaneToLatLong(1, 9, 0, 0, latitude, longitude));
    EXPECT_NEAR(DegreesToDmsNumber(latitude), 36.0, 1e-9);
    // 139.5 is packed and means 139°50′, not 139 and a half degrees.
    EXPECT_NEAR(DegreesToDmsNumber(longitude), 139.5, 1e-9);
    EXPECT_FALSE(PlaneToLatLong(1, 20, 0, 0, latitude, longitude));
    EXPECT_FALSE(PlaneToLatLong(2, 9, 0, 0, latitude, longitude)) << "no ellipsoid for system 2";
    EXPECT_NEAR(DmsToDegrees(129.3), 129.5, 1e-12);
    // The sign covers the whole angle, so minutes and seconds add to the magnitude: -35.3045 is
    // -(35°30′45″).
    EXPECT_NEAR(DmsToDegrees(-35.3045), -(35 + 30 / 60.0 + 45 / 3600.0), 1e-9);
    // Seconds within 1e-9 of 60 carry into the minutes, 60 minutes into the degrees.
    EXPECT_NEAR(DegreesToDmsNumber(35 + 59 / 60.0 + 59.9999999999 / 3600), 36.0, 1e-9);
    EXPECT_NEAR(DegreesToDmsNumber(35 + 10 / 60.0 + 59.9999999999 / 3600), 35.11, 1e-9);
    // For negative angles the carry moves away from zero: -35°10′59.9999999999″ becomes -35°11′.
    EXPECT_NEAR(DegreesToDmsNumber(-(35 + 10 / 60.0 + 59.9999999999 / 3600)), -35.11, 1e-9);
    EXPECT_NEAR(DegreesToDmsNumber(-(35 + 59 / 60.0 + 59.9999999999 / 3600)), -36.0, 1e-9);
}

class FacilityPlaneTest : public AttributeCacheTest {
protected:
    // A facility at the origin of zone 9 on GRS80 (36°, 139°50′), with the boundary's
    // east edge Seconds east of it.
    void Build(const std::string& East, const std::string& Datum = "1",
               const std::string& Zone = "9") {
        // Each call replaces the previous information, so only the x and y set by the latest Build
        // may be used.
        info = MakeInfo(1);
        AddValue(*info, "西側境界座標経度", "1394000");
        AddValue(*info, "東側境界座標経度", East);
        AddValue(*info, "北側境界座標緯度", "0361000");
        AddValue(*info, "南側境界座標緯度", "0355000");
        TCategory* facility = AddGroup(*info, "施設情報");
        AddValue(*facility, "測地系", Datum);
        AddValue(*facility, "施設情報平面直角座標系番号", Zone);
        x = AddValue(*facility, "施設情報平面直角座標X座標", "0");
        y = AddValue(*facility, "施設情報平面直角座標Y座標", "0");
    }
    std::unique_ptr<TPovInfo> info;
    TPovField* x = nullptr;
    TPovField* y = nullptr;
};

TEST_F(FacilityPlaneTest, RoundedToWholeSeconds) {
    // 0.4 seconds of longitude at 36° are about 10 metres.
    const double metresPerSecond = 1852.0 / 60 * std::cos(36 * M_PI / 180) * 0.9999;
    // The east edge falls on the facility's own meridian, so one whole second of easting is enough
    // to leave the boundary.
    Build("1395000");
    // About 10 metres, or 0.4 seconds, rounds to 0 and stays on the edge.
    y->SetText(std::to_string(0.4 * metresPerSecond));
    EXPECT_TRUE(IsFacilityPlaneInBoundary(*y));
    // About 26 metres is 1.04 seconds, which rounds to 1 and passes the edge.
    y->SetText(std::to_string(1.0 * metresPerSecond + 1));
    EXPECT_FALSE(IsFacilityPlaneInBoundary(*y));
    // The easting is still outside here, yet the northing field passes: each field answers for its
    // own axis.
    EXPECT_TRUE(IsFacilityPlaneInBoundary(*x));
}

TEST_F(FacilityPlaneTest, NothingToCompare) {
    for (const char* zone : {"20", "0", ""}) {
        // The east edge 139°45′ lies west of the facility at 139°50′, so true can only mean that
        // the comparison was skipped.
        Build("1394500", "1", zone);
        y->SetText("5000");
        EXPECT_TRUE(IsFacilityPlaneInBoundary(*y)) << zone;
    }
    Build("1394500", "");
    y->SetText("5000");
    EXPECT_TRUE(IsFacilityPlaneInBoundary(*y));
    Build("1394500", "2");
    y->SetText("5000");
    EXPECT_TRUE(IsFacilityPlaneInBoundary(*y)) << "a system without an ellipsoid";
    Build("99999999");
    y->SetText("5000");
    EXPECT_TRUE(IsFacilityPlaneInBoundary(*y));
    // The counterpart of the cases above: the same edge with a usable zone and system does give
    // false.
    Build("1394500");
    y->SetText("50000");
    EXPECT_FALSE(IsFacilityPlaneInBoundary(*y));
    EXPECT_EQ(GetDatum(*y), 1);
}

}  // namespace
