// Value rules of the coordinate fields: the seven-digit degree-minute-second texts of
// latitudes and longitudes (DDDMMSS, "99999999" for unknown), the order of the boundary
// coordinates, the allowed area (the edition's, or an ordering office's), facilities
// inside the boundary, the text form of plane coordinates and three zones' ranges.
#pragma once

#include <string>

class TLatitudeLongitudeRange;
class TPovBook;
class TPovField;

bool IsDmsText(const std::string& Text, bool Strict);
// Minutes and seconds below 60 (the 4th character at most 5, the 6th below 6).
bool HasValidMinSec(const std::string& Text);
// The text within the edition's area for the field's name; other names pass, and so
// does "99999999".
bool IsWithinBookRange(const TPovBook& Book, const std::string& Text, const TPovField& Field);
// The ordering office's area by the information's "発注者-小分類"; Area receives the area
// used (the book's for the reference point).
bool IsWithinOfficeRange(const TPovBook& Book, const std::string& Text, const TPovField& Field,
                         TLatitudeLongitudeRange& Area);
bool FindOfficeRange(const std::string& Office, TLatitudeLongitudeRange& Area);
// 1 when an east boundary lies west of the west one, 2 when a north boundary lies south
// of the south one, else 0.
int CompareBoundaryOrder(const std::string& Text, const TPovField& Field, bool Strict);
bool IsFacilityPositionInBoundary(const std::string& Text, const TPovField& Field);
bool IsPlaneCoordinateText(const TPovBook& Book, const std::string& Text);
bool IsPlaneCoordinateInZone(const TPovField& Field);
// The zone's bounds for the field's name and the zone named beside it; false for other
// names or zones.
bool GetZoneRange(const TPovField& Field, double& From, double& To);

// The latitude and longitude rules of a field with check-mode bit 0x800: the first
// code that applies (23, 28, 29, 27 or 107), -1 for none. For 27 Area is the area the
// message must name.
int CheckLatitudeLongitude(const TPovBook& Book, const TPovField& Field,
                           TLatitudeLongitudeRange& Area);
