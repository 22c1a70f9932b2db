// Plane rectangular coordinates of Japan's 19 zones converted to latitude and longitude
// (inverse Gauss-Krüger in the series of the third flattening), and the check that a
// facility given in plane coordinates lies inside the boundary of its information.
#pragma once

class TPovField;

struct TEllipsoid {
    double A;          // semi-major axis, metres
    double SemiMinor;  // metres
    double F;          // inverse flattening
};

// Packed D.MMSS (degrees + minutes / 100 + seconds / 10000) to degrees.
double DmsToDegrees(double Packed);
// Zones 1 to 19; false outside.
bool GetZoneOrigin(int Zone, double& Latitude, double& Longitude);
// 0 Bessel 1841, 1 GRS80; false for any other system.
bool GetEllipsoid(int System, TEllipsoid& Ellipsoid);
// X northing and Y easting in metres; false for an unknown system or zone.
bool PlaneToLatLong(int System, int Zone, double Y, double X, double& Latitude, double& Longitude);
// Degrees to the packed D.MMSS number, carrying 60 seconds and 60 minutes.
double DegreesToDmsNumber(double Degrees);
bool IsFacilityPlaneInBoundary(const TPovField& Field);
// The first "測地系" below the field's grandparent as an integer; 0 when none.
int GetDatum(const TPovField& Field);
