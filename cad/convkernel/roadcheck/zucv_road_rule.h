// CZuCvRoadRule: the rules of the road base-map check. The road figure names belong to
// the drawing standard "道路工事完成図" of December 2008: each has one standard layer of its
// plan item (the layer comment is the figure name), with the layer's colours and line
// styles; a drawing's road layer is that layer name behind a responsibility letter.
// Without the standard every layer and colour lookup fails softly. Setting dates ("設置日") are
// "yyyy m d" with half-width blanks, optionally followed by a blank and "以前" or "以後",
// or the whole text "不明"; full-width digits count as digits. A date integer is
// yyyymmdd, 0 for no date. Latitudes and longitudes as integers are DDMMSS (degrees,
// minutes, whole seconds).
#pragma once

#include "cad/convkernel/roadcheck/zucv_road_attr.h"
#include "cad/kernel/calc/records.h"
#include "platform/mfc/mfc_string.h"

class CQoDtbRecord;
class CQoFig;
class CZuCvFig;
class CZuCvLayer;
class CZuCvLayerCtrl;
class CZuCvStdItem;
class CZuCvStdLayerInfo;
class CZuCvStdPlanItem;

class CZuCvRoadRule {
public:
    // Finds the road standard and its plan item, loading them on first use in the process.
    CZuCvRoadRule();

    void SetRoadStdItem();
    void SetRoadPlanItem();
    CZuCvStdItem* GetRoadStdItem() const { return m_pRoadStdItem; }
    // The first plan item along the chain of first children; null when the chain has none.
    static CZuCvStdPlanItem* GetRoadPlanItem(CZuCvStdItem* std);

    // 車道部 to 自動車駐車場: the road-surface names.
    static int IsRoadAreaElemNameIndex(int nameIndex) { return nameIndex >= 4 && nameIndex <= 12 ? 1 : 0; }
    // 21 (square) for 距離標 and 斜面対策工, 18 (circle) for 測点, else 0.
    static unsigned char GetPointStyle(int nameIndex);

    // The standard layer whose comment is the figure name; null.
    CZuCvStdLayerInfo* GetRoadElemNameLayer(const char* name) const;
    // The figure name of a layer "letter, delimiter, standard layer name"; -1.
    int GetRoadElemNameIndex(CZuCvLayer* layer) const;
    int IsRoadLayer(CZuCvLayer* layer) const { return GetRoadElemNameIndex(layer) != -1 ? 1 : 0; }
    // The first layer of the control with a responsibility letter whose name without it is
    // the standard layer's name; null.
    CZuCvLayer* GetRoadLayer(CZuCvLayerCtrl* ctrl, CZuCvStdLayerInfo* stdLayer) const;
    // Appends the layer "C", delimiter and standard name to the control: its number, -1.
    int AddRoadLayer(CQoFig* fig, CZuCvLayerCtrl* ctrl, CZuCvStdLayerInfo* stdLayer) const;
    // The road layer of the figure name; with `add` made when missing. -1.
    int GetLayerNo(int nameIndex, CQoFig* fig, int add) const;
    // The colour number (palette index + 1) of the figure name's first standard colour;
    // with `add` the colour joins the palette when missing. -1.
    int GetColorNo(int nameIndex, CQoFig* fig, int add) const;
    // As GetColorNo for a standard layer; 1 for none.
    int GetLayerColorNo(CQoFig* fig, CZuCvStdLayerInfo* stdLayer, int add) const;
    // The road work layer "道路属性-作業レイヤ", made when missing and marked as work layer; -1.
    int GetWorkLayerNo(CQoFig* fig) const;
    int IsResponsibilityC(CZuCvLayer* layer) const;
    int SetResponsibilityC(CZuCvLayer* layer) const;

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
    CString Delimiter() const;
    CZuCvLayerCtrl* LayerCtrl(CQoFig* fig) const;

    CZuCvStdItem* m_pRoadStdItem = nullptr;       // the standard manager's
    CZuCvStdPlanItem* m_pRoadPlanItem = nullptr;  // the standard manager's

    // The shared parser: 1 and the date integer (0 for "不明"), or 0.
    static int ParseSettingDate(const char* text, int& date);
};
