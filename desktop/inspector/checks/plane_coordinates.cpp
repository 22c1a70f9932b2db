/*
 * Converts plane rectangular coordinates to latitude and longitude and tests whether a facility's
 * point lies within the boundary stated in the same information tree. IsFacilityPlaneInBoundary
 * collects the coordinates, zone and datum; PlaneToLatLong inverts the projection using the
 * ellipsoid and the zone's origin; DegreesToDmsNumber then packs the angle as D.MMSS, the form in
 * which the bounds are compared. Input that is missing or can't be converted counts as passing, so
 * false means a real comparison failed.
 */
#include "desktop/inspector/checks/plane_coordinates.h"

#include <cmath>
#include <numbers>
#include <string>

#include "desktop/common/base/kstring.h"
#include "desktop/inspector/checks/check_utils.h"
#include "desktop/inspector/model/management_info.h"

namespace {

constexpr double kScale = 0.9999;  // on the central meridian

// Origins as packed D.MM.
constexpr double kOrigins[19][2] = {{33.0, 129.3},  {33.0, 131.0}, {36.0, 132.1},  {33.0, 133.3},
                                    {36.0, 134.2},  {36.0, 136.0}, {36.0, 137.1},  {36.0, 138.3},
                                    {36.0, 139.5},  {40.0, 140.5}, {44.0, 140.15}, {44.0, 142.15},
                                    {44.0, 144.15}, {26.0, 142.0}, {26.0, 127.3},  {26.0, 124.0},
                                    {26.0, 131.0},  {20.0, 136.0}, {26.0, 154.0}};

double Radians(double Degrees) {
    return Degrees * std::numbers::pi / 180.0;
}

// The leading number of a field's text and whether the field has a text at all.
bool LeadingNumber(const TTextElement* Field, long double& Value) {
    if (Field == nullptr || Field->GetText().empty()) return false;
    Value = ParseLeadingFloat(Field->GetText());
    return true;
}

}  // namespace

// Unpacks D.MMSS into decimal degrees: 129.3 is 129 degrees 30 minutes, hence 129.5. The sign is
// set aside first and restored at the end, so negative angles split the same way.
double DmsToDegrees(double Packed) {
    if (Packed == 0) return 0;
    const double u = std::fabs(Packed);
    const double d = std::trunc(u + 4e-7);
    const double e = (u - d) * 100;
    // The small addition guards against binary fractions just below a whole number. For 132.1, e
    // comes out slightly under 10; plain truncation would give 9 minutes and nearly 100 seconds
    // instead of 10 minutes.
    const double m = std::trunc(e + 4e-7);
    const double s = (e - m) * 100;
    return std::copysign(d + m / 60 + s / 3600, Packed);
}

// Zones count from 1, the table from 0. On false the outputs are left untouched.
bool GetZoneOrigin(int Zone, double& Latitude, double& Longitude) {
    if (Zone < 1 || Zone > 19) return false;
    Latitude = DmsToDegrees(kOrigins[Zone - 1][0]);
    Longitude = DmsToDegrees(kOrigins[Zone - 1][1]);
    return true;
}

bool GetEllipsoid(int System, TEllipsoid& Ellipsoid) {
    if (System == 0) {
        Ellipsoid = {6377397.155, 6356078.963, 299.152813};
        return true;
    }
    if (System == 1) {
        Ellipsoid = {6378137.0, 6356752.31, 298.257222101};
        return true;
    }
    return false;
}

// X runs north and Y east from the zone's origin, in metres, and Y comes first in the parameters.
// X = Y = 0 gives back the origin itself. On false the outputs are not written.
bool PlaneToLatLong(int System, int Zone, double Y, double X, double& Latitude, double& Longitude) {
    TEllipsoid e{};
    double lat0 = 0, lon0 = 0;
    if (!GetEllipsoid(System, e) || !GetZoneOrigin(Zone, lat0, lon0)) return false;
    const double phi0 = Radians(lat0);
    const double lambda0 = Radians(lon0);
    // F is the inverse flattening, so this equals f / (2 - f), about 0.0017 for both systems.
    // Being so small, it lets the series below stop at the fifth or sixth power.
    const double n = 1.0 / (2.0 * e.F - 1.0);
    const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n, n6 = n5 * n;
    const double A[6] = {1 + n2 / 4 + n4 / 64,      -1.5 * (n - n3 / 8 - n5 / 64),
                         15.0 / 16 * (n2 - n4 / 4), -35.0 / 48 * (n3 - 5.0 / 16 * n5),
                         315.0 / 512 * n4,          -693.0 / 1280 * n5};
    const double k = kScale * e.A / (1 + n);
    const double aBar = k * A[0];
    // Becomes the scaled meridian arc from the equator to the origin's latitude; adding X to it
    // measures the northing from the equator.
    double sBar = A[0] * phi0;
    for (int j = 1; j <= 5; ++j) sBar += A[j] * std::sin(2 * j * phi0);
    sBar *= k;
    const double xi = (X + sBar) / aBar;
    const double eta = Y / aBar;
    const double beta[6] = {0,
                            n / 2 - 2.0 / 3 * n2 + 37.0 / 96 * n3 - n4 / 360 - 81.0 / 512 * n5,
                            n2 / 48 + n3 / 15 - 437.0 / 1440 * n4 + 46.0 / 105 * n5,
                            17.0 / 480 * n3 - 37.0 / 840 * n4 - 209.0 / 4480 * n5,
                            4397.0 / 161280 * n4 - 11.0 / 504 * n5,
                            4583.0 / 161280 * n5};
    // The corrections go into copies because every term of the sum must use the uncorrected xi and
    // eta.
    double xi1 = xi, eta1 = eta;
    for (int j = 1; j <= 5; ++j) {
        xi1 -= beta[j] * std::sin(2 * j * xi) * std::cosh(2 * j * eta);
        eta1 -= beta[j] * std::cos(2 * j * xi) * std::sinh(2 * j * eta);
    }
    // This is the conformal latitude; the delta series then turns it into the geodetic one.
    const double chi = std::asin(std::sin(xi1) / std::cosh(eta1));
    const double delta[7] = {
        0,
        2 * n - 2.0 / 3 * n2 - 2 * n3 + 116.0 / 45 * n4 + 26.0 / 45 * n5 - 2854.0 / 675 * n6,
        7.0 / 3 * n2 - 8.0 / 5 * n3 - 227.0 / 45 * n4 + 2704.0 / 315 * n5 + 2323.0 / 945 * n6,
        56.0 / 15 * n3 - 136.0 / 35 * n4 - 1262.0 / 105 * n5 + 73814.0 / 2835 * n6,
        4279.0 / 630 * n4 - 332.0 / 35 * n5 - 399572.0 / 14175 * n6,
        4174.0 / 315 * n5 - 144838.0 / 6237 * n6,
        601676.0 / 22275 * n6};
    double phi = chi;
    for (int j = 1; j <= 6; ++j) phi += delta[j] * std::sin(2 * j * chi);
    const double lambda = lambda0 + std::atan(std::sinh(eta1) / std::cos(xi1));
    Latitude = phi * 180.0 / std::numbers::pi;
    Longitude = lambda * 180.0 / std::numbers::pi;
    return true;
}

// The reverse of DmsToDegrees: 129.5 becomes 129 degrees 30 minutes and is returned as 129.3.
double DegreesToDmsNumber(double Degrees) {
    const double s = Degrees * 3600;
    double d = std::trunc(s / 3600);
    const double r = s - d * 3600;
    double m = std::trunc(r / 60);
    double sec = r - m * 60;
    const double step = Degrees > 0 ? 1 : -1;
    // Rounding can leave the seconds at almost 60. They carry into the minutes, and minutes
    // reaching 60 carry into the degrees, away from zero for either sign; otherwise the packed
    // number would hold an impossible 60.
    if (std::fabs(std::fabs(sec) - 60) <= 1e-9) {
        sec = 0;
        m += step;
    }
    if (std::fabs(m) - 60 >= -1e-9) {
        d += Degrees <= 0 ? -1 : 1;
        m = 0;
    }
    return d + m / 100 + sec / 10000;
}

// Searches below the grandparent, or below the parent when there is no grandparent. A missing
// datum yields 0, which is also a system number GetEllipsoid knows.
int GetDatum(const TPovField& Field) {
    const TElementNode* parent = Field.GetParent();
    const TElementNode* grandparent = parent ? parent->GetParent() : nullptr;
    const TTextElement* datum = FindTextBelow(grandparent ? grandparent : parent, "測地系");
    return datum ? ParseLeadingInt(datum->GetText()) : 0;
}

// The X field is judged by latitude against the south and north bounds, the Y field by longitude
// against west and east. Both coordinates are needed either way, since each angle depends on both.
bool IsFacilityPlaneInBoundary(const TPovField& Field) {
    const std::string& name = Field.GetName();
    const bool xField = name == "施設情報平面直角座標X座標";
    if (!xField && name != "施設情報平面直角座標Y座標") return true;
    long double x = 0, y = 0;
    if (!LeadingNumber(FindSiblingText(Field, "施設情報平面直角座標X座標"), x) ||
        !LeadingNumber(FindSiblingText(Field, "施設情報平面直角座標Y座標"), y))
        return true;
    const TTextElement* zoneField = FindSiblingText(Field, "施設情報平面直角座標系番号");
    if (zoneField == nullptr || zoneField->GetText().empty()) return true;
    const int zone = ParseLeadingInt(zoneField->GetText());
    if (zone < 1 || zone > 19) return true;
    const TTextElement* datum = FindTextBelow(Field.Root, "測地系");
    if (datum == nullptr || datum->GetText().empty()) return true;
    const int system = ParseLeadingInt(datum->GetText());
    const char* lowName = xField ? "南側境界座標緯度" : "西側境界座標経度";
    const char* highName = xField ? "北側境界座標緯度" : "東側境界座標経度";
    const std::string low = InfoValue(Field.Root, lowName);
    const std::string high = InfoValue(Field.Root, highName);
    // A bound of 99999999 is treated like an empty one.
    if (low.empty() || high.empty() || low == "99999999" || high == "99999999") return true;
    double latitude = 0, longitude = 0;
    // A system without an ellipsoid gives nothing to compare with.
    if (!PlaneToLatLong(system, zone, static_cast<double>(y), static_cast<double>(x), latitude,
                        longitude))
        return true;
    const double dms = DegreesToDmsNumber(xField ? latitude : longitude);
    // Rounds to four decimals, that is to whole seconds, the precision of the bounds: 35.29594
    // becomes 35.2959.
    const double m = std::copysign(std::floor(std::fabs(dms) * 10000 + 0.5) / 10000, dms);
    // Bounds are written as digits without a point, so 1293000 becomes 129.3, the same packed form
    // as m.
    const double lowBound = static_cast<double>(ParseLeadingFloat(low)) / 10000;
    const double highBound = static_cast<double>(ParseLeadingFloat(high)) / 10000;
    // A tenth of one second's step in packed form, so a point exactly on a bound passes despite
    // floating-point error while one a full second outside fails.
    constexpr double kTolerance = 1e-5;
    return m > lowBound - kTolerance && m < highBound + kTolerance;
}
