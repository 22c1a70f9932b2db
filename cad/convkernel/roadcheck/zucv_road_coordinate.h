// CZuCvRoadCoordinate: plane rectangular coordinates of the 19 Japanese zones and
// latitude/longitude on the GRS80 ellipsoid (transverse Mercator series, scale 0.9999).
// Drawing points are in millimetres with the easting first and the northing second;
// Xn and Ye are metres, latitude and longitude seconds of arc. The latitude and
// longitude texts are "DDD.MMSSssss": degrees, a point, two digits of minutes, two of
// whole seconds and four of their decimals.
//
// A zone outside 1 to 19 has no origin: the conversion fails (0) and leaves the value
// as it was.
#pragma once

#include "cad/kernel/calc/records.h"
#include "platform/mfc/mfc_string.h"

class CZuCvRoadCoordinate {
public:
    static constexpr int kZoneCount = 19;

    CZuCvRoadCoordinate() = default;
    CZuCvRoadCoordinate(const CZuCvRoadCoordinate&) = default;
    CZuCvRoadCoordinate& operator=(const CZuCvRoadCoordinate&) = default;

    // Each returns 1, or 0 for a zone outside 1 to 19.
    int SetCoordinate(const DPoint& point, int zone);
    int SetCoordinate(double latitudeSeconds, double longitudeSeconds, int zone);
    int SetCoordinate(const char* latitudeText, const char* longitudeText, int zone);

    DPoint GetCoordinate() const;
    double GetXn() const { return Xn; }
    double GetYe() const { return Ye; }
    int GetZone() const { return zone; }
    double GetLatitude() const { return latitude; }
    double GetLongitude() const { return longitude; }

    // The "DDD.MMSSssss" text; the parts (degrees, two-digit minutes, six-digit seconds
    // without their point) go to the outputs that are not null.
    CString GetStrLatitude(CString* degrees = nullptr, CString* minutes = nullptr,
                           CString* seconds = nullptr) const;
    CString GetStrLongitude(CString* degrees = nullptr, CString* minutes = nullptr,
                            CString* seconds = nullptr) const;

    // 1 when the text is a well-formed latitude (longitude flag 0) or longitude (flag 1).
    static int CheckLatitudeFormat(const char* text, int longitude);
    // Checks the text as above and splits it: degrees, "MM", "SS.ssss"; 0 leaves the
    // outputs untouched.
    static int GetLatitudeStr(const char* text, int longitude, CString& degrees, CString& minutes,
                              CString& seconds);

    // The zone's origin in minutes of arc; 0 for a zone outside 1 to 19.
    static int GetOrigin(int zone, int& latitudeMinutes, int& longitudeMinutes);

private:
    int BLToXY();
    int XYToBL();
    static double LatToMtr(double phi);
    static void FmtToDegMinSec(double seconds, double& deg, double& min, double& sec);
    static void StrToDegMinSec(const CString& text, int& deg, int& min, double& sec);
    static CString FormatAngle(double seconds, CString* degrees, CString* minutes, CString* secondsText);

    double Xn = 0;
    double Ye = 0;
    int zone = 1;
    double latitude = 0;
    double longitude = 0;
};
