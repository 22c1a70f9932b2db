// CZuCvRoadRule: the rules of the road base-map check. Setting dates ("設置日") are
// "yyyy m d" with half-width blanks, optionally followed by a blank and "以前" or "以後",
// or the whole text "不明"; full-width digits count as digits. A date integer is
// yyyymmdd, 0 for no date. Latitudes and longitudes as integers are DDMMSS (degrees,
// minutes, whole seconds).
#pragma once

#include "cad/convkernel/roadcheck/zucv_road_attr.h"
#include "cad/kernel/calc/records.h"
#include "platform/mfc/mfc_string.h"

class CQoDtbRecord;
class CZuCvFig;

class CZuCvRoadRule {
public:
    CZuCvRoadRule() = default;

    // Element kinds that carry road data: a marker point; a segment, polyline, arc or
    // clothoid (a full circle only when allowed); an area-control hatching.
    int IsPointData(CQoDtbRecord* record) const;
    int IsLineData(CQoDtbRecord* record, int nameIndex, int circleAllowed) const;
    int IsAreaData(CQoDtbRecord* record) const;
    int IsRoadData(CQoDtbRecord* record, int nameIndex) const;
    // The element's data type (a full circle counts as line); -1 for other elements. The
    // name index becomes -1 when the element's type does not suit the figure name.
    int GetDataType(CQoDtbRecord* record, int* nameIndex) const;

    // 1 for a valid setting date or "不明".
    int IsSettingDate(const char* text) const;
    // yyyymmdd of a valid dated text; 0 for "不明" and every invalid text.
    int GetSettingDateInt(const char* text) const;

    // The paper of the figure in the coordinates of the sheet with the number: 1, or 0
    // (rectangle untouched) when there is no such sheet.
    int GetPaperMaxRect(CZuCvFig* fig, int sheetNo, DRect* rect) const;
    // The paper's extent as DDMMSS latitudes and longitudes in the zone (upper ones
    // rounded up, lower ones down): 1, or 0 with the outputs untouched when the sheet is
    // missing, the zone is outside 1 to 19 or a corner gives a malformed text.
    int GetPaperLatLon(CZuCvFig* fig, int sheetNo, int zone, int& upperLatitude, int& lowerLatitude,
                       int& upperLongitude, int& lowerLongitude) const;
    // The DDMMSS integer, the seconds rounded up (ceiling nonzero) or down, 60 carried.
    static int AdjustLatLon(int degrees, int minutes, double seconds, int ceiling);
    // 1 when the DDMMSS rectangle overlaps Japan's extent.
    static int InJapan(int lowerLatitude, int upperLatitude, int lowerLongitude, int upperLongitude);

private:
    // The shared parser: 1 and the date integer (0 for "不明"), or 0.
    static int ParseSettingDate(const char* text, int& date);
};
