// Plane rectangular coordinates and latitude/longitude, against PROJ's cs2cs (JGD2011,
// EPSG:6668 and the zone systems EPSG:6669 to 6687).
#include "cad/convkernel/roadcheck/zucv_road_coordinate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Plane {
    double northing, easting;  // metres
};

// cs2cs from one EPSG system to another; each line of input is two numbers in the
// systems' own axis order.
std::vector<std::pair<double, double>> Cs2cs(int from, int to, const std::vector<std::pair<double, double>>& in) {
    char name[] = "/tmp/roadcoord_XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return {};
    close(fd);
    {
        std::ofstream out(name);
        out.precision(17);
        for (const auto& p : in) out << p.first << " " << p.second << "\n";
    }
    const std::string command =
        "cs2cs -f %.12f EPSG:" + std::to_string(from) + " EPSG:" + std::to_string(to) + " < " + name;
    std::vector<std::pair<double, double>> result;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, pipe)) {
            double a = 0;
            double b = 0;
            if (std::sscanf(line, "%lf %lf", &a, &b) == 2) result.emplace_back(a, b);
        }
        pclose(pipe);
    }
    std::remove(name);
    return result;
}

// Points of a zone's working area: the origin and points up to 90 km either side of the
// central meridian.
const std::vector<Plane> kPlanes = {{0, 0}, {-43000.5, 12000.25}, {80000, -60000}, {-95000, 90000.5}, {130000, -90000}};
// Points far from the central meridian, where a fifth-order longitude term with one
// cos φ1 too many in its denominator is off by centimetres (32 mm at 200 km in zone 11).
// The latitude series stops at the fourth order and drifts to 1.5 mm there, so the far
// points allow latitude 2 mm.
const std::vector<Plane> kFarPlanes = {{20000, 150000}, {-60000, -200000}, {100000, 200000}};

void ExpectAgreesWithProj(const std::vector<Plane>& planes, double latitudeMillimetres) {
    std::vector<std::pair<double, double>> in;
    for (const Plane& p : planes) in.emplace_back(p.northing, p.easting);
    for (int zone = 1; zone <= 19; ++zone) {
        const auto geo = Cs2cs(6668 + zone, 6668, in);
        ASSERT_EQ(geo.size(), planes.size()) << "cs2cs (proj-bin) must be installed";
        const std::vector<Plane>& kPlanes = planes;
        for (std::size_t i = 0; i < kPlanes.size(); ++i) {
            // Plane to latitude/longitude: PROJ's answer brought back to the plane by
            // the exact inverse must lie within 1 mm; compared as a plane distance.
            CZuCvRoadCoordinate fromPlane;
            DPoint drawn;
            drawn.x = kPlanes[i].easting * 1000;
            drawn.y = kPlanes[i].northing * 1000;
            ASSERT_EQ(fromPlane.SetCoordinate(drawn, zone), 1);
            CZuCvRoadCoordinate fromProj;
            ASSERT_EQ(fromProj.SetCoordinate(geo[i].first * 3600, geo[i].second * 3600, zone), 1);
            const DPoint back = fromProj.GetCoordinate();
            EXPECT_NEAR(back.x, drawn.x, 1.0) << "zone " << zone << " point " << i;
            EXPECT_NEAR(back.y, drawn.y, 1.0) << "zone " << zone << " point " << i;
            // One arc second is about 30 m; 1 mm is about 3.3e-5 seconds.
            EXPECT_NEAR(fromPlane.GetLatitude(), geo[i].first * 3600, 3.3e-5 * latitudeMillimetres) << "zone " << zone << " point " << i;
            EXPECT_NEAR(fromPlane.GetLongitude(), geo[i].second * 3600, 3.3e-5 / std::cos(geo[i].first * M_PI / 180))
                << "zone " << zone << " point " << i;
        }
    }
}

TEST(ZuCvRoadCoordinate, AgreesWithProjWithinOneMillimetreInEveryZone) {
    ExpectAgreesWithProj(kPlanes, 1.0);
}

TEST(ZuCvRoadCoordinate, AgreesWithProjFarFromTheMeridian) {
    ExpectAgreesWithProj(kFarPlanes, 2.0);
}

TEST(ZuCvRoadCoordinate, ZoneOriginsMapToZero) {
    for (int zone = 1; zone <= 19; ++zone) {
        int lat = 0;
        int lon = 0;
        ASSERT_EQ(CZuCvRoadCoordinate::GetOrigin(zone, lat, lon), 1);
        CZuCvRoadCoordinate c;
        ASSERT_EQ(c.SetCoordinate(DPoint{0, 0}, zone), 1);
        // The foot-point series is good to about 1e-5 seconds (0.3 mm).
        EXPECT_NEAR(c.GetLatitude(), lat * 60.0, 2e-5) << zone;
        EXPECT_NEAR(c.GetLongitude(), lon * 60.0, 1e-9) << zone;
        ASSERT_EQ(c.SetCoordinate(lat * 60.0, lon * 60.0, zone), 1);
        EXPECT_NEAR(c.GetCoordinate().x, 0, 1e-6);
        EXPECT_NEAR(c.GetCoordinate().y, 0, 1e-6);
    }
}

// A zone outside the table must not be read past its end: the conversion fails and the
// value stays as it was.
TEST(ZuCvRoadCoordinate, ZoneOutsideTheTableFails) {
    CZuCvRoadCoordinate c;
    ASSERT_EQ(c.SetCoordinate(DPoint{1000, 2000}, 9), 1);
    const double latitude = c.GetLatitude();
    for (int zone : {0, 20, -1, 1000}) {
        EXPECT_EQ(c.SetCoordinate(DPoint{5000, 5000}, zone), 0) << zone;
        EXPECT_EQ(c.SetCoordinate(130000.0, 500000.0, zone), 0) << zone;
        EXPECT_EQ(c.SetCoordinate("36.00000000", "139.50000000", zone), 0) << zone;
        EXPECT_EQ(c.GetZone(), 9);
        EXPECT_DOUBLE_EQ(c.GetLatitude(), latitude);
        EXPECT_DOUBLE_EQ(c.GetYe(), 1.0);
    }
}

TEST(ZuCvRoadCoordinate, LatitudeTextsCarryRoundedSeconds) {
    struct Case {
        double seconds;
        const char* text;
        const char* deg;
        const char* min;
        const char* sec;
    };
    const Case cases[] = {
        {35 * 3600 + 6 * 60 + 7.89, "35.06078900", "35", "06", "078900"},
        {36 * 3600 + 59.99996, "36.01000000", "36", "01", "000000"},
        {35 * 3600 + 59 * 60 + 59.99997, "36.00000000", "36", "00", "000000"},
        {139 * 3600 + 50 * 60 + 0.00004, "139.50000000", "139", "50", "000000"},
        {35 * 3600 + 12 * 60 + 10.12345, "35.12101235", "35", "12", "101235"},
    };
    for (const Case& k : cases) {
        CZuCvRoadCoordinate c;
        ASSERT_EQ(c.SetCoordinate(k.seconds, k.seconds, 9), 1);
        CString d;
        CString m;
        CString s;
        EXPECT_STREQ(c.GetStrLatitude(&d, &m, &s).GetString(), k.text);
        EXPECT_STREQ(d.GetString(), k.deg);
        EXPECT_STREQ(m.GetString(), k.min);
        EXPECT_STREQ(s.GetString(), k.sec);
        EXPECT_STREQ(c.GetStrLongitude().GetString(), k.text);
    }
}

TEST(ZuCvRoadCoordinate, TextRoundTripThroughThePlane) {
    CZuCvRoadCoordinate c;
    ASSERT_EQ(c.SetCoordinate("35.40123456", "139.45067890", 9), 1);
    EXPECT_NEAR(c.GetLatitude(), 35 * 3600 + 40 * 60 + 12.3456, 1e-9);
    EXPECT_NEAR(c.GetLongitude(), 139 * 3600 + 45 * 60 + 6.789, 1e-9);
    CZuCvRoadCoordinate back;
    ASSERT_EQ(back.SetCoordinate(c.GetCoordinate(), 9), 1);
    EXPECT_STREQ(back.GetStrLatitude().GetString(), "35.40123456");
    EXPECT_STREQ(back.GetStrLongitude().GetString(), "139.45067890");
}

TEST(ZuCvRoadCoordinate, LatitudeFormat) {
    struct Case {
        const char* text;
        int asLatitude;
        int asLongitude;
    };
    const Case cases[] = {
        {"35.40123456", 1, 1},  {"5.40123456", 1, 1},  {"135.40123456", 0, 1}, {"1350.40123456", 0, 0},
        {"35.4012345", 0, 0},   {"35.401234567", 0, 0}, {"35.60123456", 0, 0}, {"35.40603456", 0, 0},
        {"35.59595999", 1, 1},  {".40123456", 0, 0},   {"3a.40123456", 0, 0},  {"35.4012345a", 0, 0},
        {"3540123456", 0, 0},   {"", 0, 0},            {"35.40-12345", 0, 0},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(CZuCvRoadCoordinate::CheckLatitudeFormat(k.text, 0), k.asLatitude) << k.text;
        EXPECT_EQ(CZuCvRoadCoordinate::CheckLatitudeFormat(k.text, 1), k.asLongitude) << k.text;
    }
    EXPECT_EQ(CZuCvRoadCoordinate::CheckLatitudeFormat(nullptr, 0), 0);

    CString d("x");
    CString m("x");
    CString s("x");
    ASSERT_EQ(CZuCvRoadCoordinate::GetLatitudeStr("135.40123456", 1, d, m, s), 1);
    EXPECT_STREQ(d.GetString(), "135");
    EXPECT_STREQ(m.GetString(), "40");
    EXPECT_STREQ(s.GetString(), "12.3456");
    CString d2("x");
    EXPECT_EQ(CZuCvRoadCoordinate::GetLatitudeStr("135.40123456", 0, d2, m, s), 0);
    EXPECT_STREQ(d2.GetString(), "x");
}

}  // namespace
