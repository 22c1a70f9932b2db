/*
 * Converts between plane drawing coordinates and latitude and longitude with a transverse Mercator
 * series, and reads and writes angles as text. An object holds one position in both forms: each
 * SetCoordinate stores the zone and the given form, then BLToXY or XYToBL computes the other, so
 * the two stay in step. Ye and Xn are metres east and north of the zone origin, latitude and
 * longitude are seconds of arc, and drawing points are in millimetres. Text has the form degrees,
 * a dot, then minutes and seconds without separators.
 */
#include "cad/convkernel/roadcheck/zucv_road_coordinate.h"

#include <cmath>
#include <cstdlib>

#include "cad/convkernel/base/slope_math.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/util/num_string.h"

namespace {

// Semi-major axis in metres and flattening of the ellipsoid; the two eccentricities below derive
// from them, so these values must change together with the fixed coefficients in LatToMtr and
// XYToBL.
constexpr double kA = 6378137.0;
constexpr double kF = 0.003352810681182319;
constexpr double kE2 = 2 * kF - kF * kF;
constexpr double kEd2 = kE2 / (1 - kE2);
// Scale on the central meridian: BLToXY multiplies by it and XYToBL divides by it.
constexpr double kM0 = 0.9999;
// Seconds of arc in one radian.
constexpr double kRho = 206264.8062;

// Origin latitude and longitude of each zone, in minutes of arc.
constexpr int kOrigins[CZuCvRoadCoordinate::kZoneCount][2] = {
    {1980, 7770}, {1980, 7860}, {2160, 7930}, {1980, 8010}, {2160, 8060}, {2160, 8160}, {2160, 8230},
    {2160, 8310}, {2160, 8390}, {2400, 8450}, {2640, 8415}, {2640, 8535}, {2640, 8655}, {1560, 8520},
    {1560, 7650}, {1560, 7440}, {1560, 7860}, {1200, 8160}, {1560, 9240},
};

// The origin latitude in radians and the origin longitude in seconds.
bool ZoneOrigin(int zone, double& phi0, double& lambda0) {
    int lat0 = 0;
    int lon0 = 0;
    if (!CZuCvRoadCoordinate::GetOrigin(zone, lat0, lon0)) return false;
    // The units differ on purpose: LatToMtr takes radians, while the longitude is combined with
    // the member held in seconds. Zone 1 has 1980 and 7770 minutes, giving about 0.576 radians and
    // 466200 seconds.
    phi0 = lat0 * 60.0 / kRho;
    lambda0 = lon0 * 60.0;
    return true;
}

// t = tan φ, η² = e′² cos² φ and the prime-vertical radius N at a latitude.
struct LatitudeTerms {
    // Members are initialised in this order, and eta2 needs cs just as N needs eta2, so the order
    // must stay.
    double t, cs, eta2, N;
    explicit LatitudeTerms(double phi)
        : t(std::tan(phi)), cs(std::cos(phi)), eta2(kEd2 * cs * cs),
          N(kA / std::sqrt(1 - kE2) / std::sqrt(1 + eta2)) {}
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// Zones count from 1. For zone 1 the result is 1980 and 7770 minutes, that is 33° and 129°30′;
// outside the table it returns 0 and leaves the outputs alone.
int CZuCvRoadCoordinate::GetOrigin(int z, int& latitudeMinutes, int& longitudeMinutes) {
    if (z < 1 || z > kZoneCount) return 0;
    latitudeMinutes = kOrigins[z - 1][0];
    longitudeMinutes = kOrigins[z - 1][1];
    return 1;
}

int CZuCvRoadCoordinate::SetCoordinate(const DPoint& point, int z) {
    int lat0 = 0;
    int lon0 = 0;
    // Checked before any member is written, so a bad zone leaves the previous position intact.
    if (!GetOrigin(z, lat0, lon0)) return 0;
    zone = z;
    Ye = point.x / 1000.0;
    Xn = point.y / 1000.0;
    return XYToBL();
}

int CZuCvRoadCoordinate::SetCoordinate(double latitudeSeconds, double longitudeSeconds, int z) {
    int lat0 = 0;
    int lon0 = 0;
    if (!GetOrigin(z, lat0, lon0)) return 0;
    zone = z;
    latitude = latitudeSeconds;
    longitude = longitudeSeconds;
    return BLToXY();
}

// The result reports only whether the zone is valid. Text that StrToDegMinSec cannot split leaves
// the zeros set here, so callers that need to detect bad text have to use CheckLatitudeFormat
// first.
int CZuCvRoadCoordinate::SetCoordinate(const char* latitudeText, const char* longitudeText, int z) {
    int latDeg = 0;
    int latMin = 0;
    double latSec = 0;
    int lonDeg = 0;
    int lonMin = 0;
    double lonSec = 0;
    StrToDegMinSec(CString(latitudeText ? latitudeText : ""), latDeg, latMin, latSec);
    StrToDegMinSec(CString(longitudeText ? longitudeText : ""), lonDeg, lonMin, lonSec);
    double latDegrees = 0;
    double lonDegrees = 0;
    EncodeAngle60(latDeg, latMin, latSec, latDegrees);
    EncodeAngle60(lonDeg, lonMin, lonSec, lonDegrees);
    return SetCoordinate(latDegrees * 3600.0, lonDegrees * 3600.0, z);
}

DPoint CZuCvRoadCoordinate::GetCoordinate() const {
    DPoint p;
    p.x = Ye * 1000.0;
    p.y = Xn * 1000.0;
    return p;
}

// Length of the meridian arc from the equator to phi (radians), in metres and without the kM0
// scale, which the callers apply.
double CZuCvRoadCoordinate::LatToMtr(double phi) {
    constexpr double A = 1.005052501813087;
    constexpr double B = 0.005063108622224;
    constexpr double C = 0.000010627590263;
    constexpr double D = 2.0820379e-8;
    constexpr double E = 3.9324e-11;
    constexpr double F = 7.1e-14;
    return kA * (1 - kE2) *
           (A * phi - B / 2 * std::sin(2 * phi) + C / 4 * std::sin(4 * phi) - D / 6 * std::sin(6 * phi) +
            E / 8 * std::sin(8 * phi) - F / 10 * std::sin(10 * phi));
}

int CZuCvRoadCoordinate::BLToXY() {
    double phi0 = 0;
    double lambda0 = 0;
    if (!ZoneOrigin(zone, phi0, lambda0)) return 0;

    const double phi = latitude / kRho;
    // Difference from the central meridian in radians; on the meridian it is 0, so Ye becomes 0
    // and Xn is the scaled arc alone.
    const double dl = (longitude - lambda0) / kRho;
    const LatitudeTerms lt(phi);
    const double t = lt.t;
    const double cs = lt.cs;
    const double eta2 = lt.eta2;
    const double N = lt.N;
    const double dl2 = dl * dl;
    const double cs2 = cs * cs;
    const double t2 = t * t;

    Xn = kM0 * (LatToMtr(phi) - LatToMtr(phi0) +
                (N * std::sin(phi) * cs * dl2 / 2) *
                    (1 + dl2 * cs2 * (5 - t2 + 9 * eta2 + 4 * eta2 * eta2) / 12 +
                     dl2 * dl2 * cs2 * cs2 * (61 - 58 * t2 + t2 * t2) / 360));
    Ye = kM0 * N * cs * dl *
         (1 + dl2 * cs2 * (1 - t2 + eta2) / 6 + dl2 * dl2 * cs2 * cs2 * (5 - 18 * t2 + t2 * t2) / 120);
    return 1;
}

int CZuCvRoadCoordinate::XYToBL() {
    double phi0 = 0;
    double lambda0 = 0;
    if (!ZoneOrigin(zone, phi0, lambda0)) return 0;

    // Meridian arc of the point as a fraction of kA. The series below turns it into phi1, the
    // latitude at which the central meridian has the same northing.
    const double M = LatToMtr(phi0) / kA + Xn / (kM0 * kA);
    const double phi1 = 1.00167851427 * M + 0.0025188266 * std::sin(2 * M) + 3.70095e-6 * std::sin(4 * M) +
                        8.45577e-6 * M * std::cos(2 * M) + 7.45e-9 * std::sin(6 * M) +
                        2.485e-8 * M * std::cos(4 * M) - 1.419e-8 * M * M * std::sin(2 * M) +
                        2e-11 * std::sin(2 * M) * std::cos(4 * M) + 7e-11 * std::sin(8 * M) -
                        8e-11 * M * std::cos(6 * M) - 2e-11 * M * std::sin(4 * M) * std::sin(2 * M);
    const LatitudeTerms lt(phi1);
    const double t = lt.t;
    const double cs = lt.cs;
    const double eta2 = lt.eta2;
    const double N = lt.N;
    const double t2 = t * t;
    const double N2 = N * N;
    // Easting with the meridian scale removed; the corrections are powers of q / N.
    const double q = Ye / kM0;
    const double q2 = q * q;
    const double u = kRho * q / (N * cs);

    // u already holds the one 1/cos φ1 of the series; every order shares it.
    longitude = lambda0 + u * (1 - q2 * (1 + 2 * t2 + eta2) / (6 * N2)) +
                u * q2 * q2 * (5 + 28 * t2 + 24 * t2 * t2) / (120 * N2 * N2);
    const double v = t * (1 + eta2) * q2 / (2 * N2);
    // v is the leading drop from phi1 caused by the easting, and the last term refines it. With Ye
    // = 0 both vanish and the latitude is phi1.
    latitude = kRho * (phi1 - v + v * q2 * (5 + 3 * t2 + eta2 - 9 * t2 * eta2 - 4 * eta2 * eta2) / (12 * N2));
    return 1;
}

void CZuCvRoadCoordinate::FmtToDegMinSec(double seconds, double& deg, double& min, double& sec) {
    deg = std::trunc(seconds / 3600.0);
    const double restMinutes = (seconds - deg * 3600.0) / 60.0;
    min = std::trunc(restMinutes);
    sec = seconds - deg * 3600.0 - min * 60.0;
    // Rounding comes before the carry because it can lift 59.99999 to 60. For 3599.99999 seconds
    // the carry then passes through 59 minutes and gives 1 degree, 0 minutes, 0 seconds.
    CQoNumString rounded(4, 4, 0);
    rounded.SetNum(sec);
    sec = rounded.GetDouble();
    if (ZEROOVER(sec - 60.0)) {
        sec -= 60.0;
        min += 1;
        if (min >= 60) {
            min -= 60;
            deg += 1;
        }
    }
}

// 127815.45 seconds become 35, 30 and 154500, joined as 35.30154500. Each of the three part
// pointers may be null.
CString CZuCvRoadCoordinate::FormatAngle(double seconds, CString* degrees, CString* minutes, CString* secondsText) {
    double deg = 0;
    double min = 0;
    double sec = 0;
    FmtToDegMinSec(seconds, deg, min, sec);
    CString d;
    d.Format("%.0f", deg);
    CString m;
    m.Format("%.0f", min);
    if (m.GetLength() == 1) m = CString("0") + m;
    CString s;
    s.Format("%.4f", sec);
    s.Remove('.');
    // Seconds below ten lose their leading zero in the format: 5.25 prints as 5.2500, becomes
    // 52500 and is padded to 052500, keeping eight digits after the dot.
    if (s.GetLength() <= 5) s = CString("0") + s;
    if (degrees) *degrees = d;
    if (minutes) *minutes = m;
    if (secondsText) *secondsText = s;
    CString text;
    text.Format("%s.%s%s", d.GetString(), m.GetString(), s.GetString());
    return text;
}

CString CZuCvRoadCoordinate::GetStrLatitude(CString* degrees, CString* minutes, CString* seconds) const {
    return FormatAngle(latitude, degrees, minutes, seconds);
}

CString CZuCvRoadCoordinate::GetStrLongitude(CString* degrees, CString* minutes, CString* seconds) const {
    return FormatAngle(longitude, degrees, minutes, seconds);
}

// A nonzero lon allows three degree digits instead of two. Exactly eight digits must follow the
// dot: two for minutes, two for whole seconds and four for decimals.
int CZuCvRoadCoordinate::CheckLatitudeFormat(const char* text, int lon) {
    if (!text) return 0;
    const CString s(text);
    const int dot = s.Find('.');
    const int maxDot = lon ? 3 : 2;
    // Find gives -1 when there is no dot, so this also refuses text without one or without
    // degrees.
    if (dot < 1 || dot > maxDot) return 0;
    for (int i = 0; i < dot; ++i) {
        if (!IsDigit(s[i])) return 0;
    }
    if (s.GetLength() - dot - 1 != 8) return 0;
    for (int i = dot + 1; i < s.GetLength(); ++i) {
        if (!IsDigit(s[i])) return 0;
    }
    const int minutes = (s[dot + 1] - '0') * 10 + (s[dot + 2] - '0');
    const int wholeSeconds = (s[dot + 3] - '0') * 10 + (s[dot + 4] - '0');
    return minutes < 60 && wholeSeconds < 60 ? 1 : 0;
}

int CZuCvRoadCoordinate::GetLatitudeStr(const char* text, int lon, CString& degrees, CString& minutes,
                                        CString& seconds) {
    // This check also covers null and guarantees the lengths the cuts below rely on; on failure
    // the outputs stay untouched. 35.30154500 gives 35, 30 and 15.4500.
    if (!CheckLatitudeFormat(text, lon)) return 0;
    const CString s(text);
    const int dot = s.Find('.');
    degrees = s.Left(dot);
    minutes = s.Mid(dot + 1, 2);
    seconds = s.Mid(dot + 3, 2) + CString(".") + s.Mid(dot + 5);
    return 1;
}

void CZuCvRoadCoordinate::StrToDegMinSec(const CString& text, int& deg, int& min, double& sec) {
    const int dot = text.Find('.');
    // Looser than CheckLatitudeFormat: four characters after the dot are enough, and decimals of a
    // second may be absent. Otherwise the outputs keep the caller's values, so they must be
    // initialised.
    if (dot < 0 || text.GetLength() - dot - 1 <= 3) return;
    deg = std::atoi(text.Left(dot).GetString());
    min = std::atoi(text.Mid(dot + 1, 2).GetString());
    sec = std::atof((text.Mid(dot + 3, 2) + CString(".") + text.Mid(dot + 5)).GetString());
}
