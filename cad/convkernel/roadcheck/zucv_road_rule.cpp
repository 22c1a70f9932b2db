/*
 * Ties road element names to the layers, colours and data types of a drawing, and also parses
 * setting dates and works out a sheet's extent in latitude and longitude. The constructor finds
 * the road standard and then the plan item below it; layer and colour lookups go from a name index
 * to the road name, to the plan's standard layer and from there to the drawing. Without the
 * standard or plan those lookups give their "none" or -1 answer. GetLayerNo adds a missing layer
 * only on request, while GetWorkLayerNo adds the work layer unasked.
 */
#include "cad/convkernel/roadcheck/zucv_road_rule.h"

#include <cmath>
#include <cstdlib>

#include "cad/convkernel/base/date_decoders.h"
#include "cad/convkernel/base/scale_layout.h"
#include "cad/convkernel/base/string_helpers.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/drawing/zucv_layer.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/stdcheck/zucv_std_item.h"
#include "cad/convkernel/stdcheck/zucv_std_manager.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/roadcheck/zucv_road_coordinate.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/search/qo_hatching.h"

namespace {

// The leading number string before the next blank of `rest`, removed with that blank.
// With `lastField` the number may also run to the end. 0 when it is not a number string.
int TakeNumber(CString& rest, bool lastField, int& value) {
    // Called repeatedly, this eats a text from the left: "2008 12 1" gives 2008 and leaves "12 1".
    // Only the last field may lack a blank behind it, and it then leaves an empty rest.
    int blank = rest.Find(' ');
    if (blank < 0) {
        if (!lastField) return 0;
        blank = rest.GetLength();
    }
    const CString field = rest.Left(blank);
    if (!IsNumberStr(field.GetString(), "")) return 0;
    value = std::atoi(field.GetString());
    rest = blank < rest.GetLength() ? rest.Mid(blank + 1) : CString();
    return 1;
}

}  // namespace

namespace {

// A null record counts as having no type, so the type tests built on this need no null check of
// their own.
int DataKind(CQoDtbRecord* record) {
    return record != nullptr ? CZuCvRecord::View(*record).GetZuCvDataType() : ZUCV_DTYPE_NONE;
}

// The area-control hatch kind.
constexpr std::uint32_t kHatchAreaControl = 5;

bool IsFullCircle(CQoDtbRecord* record) {
    CDtArc arc;
    return record->GetDtArc(&arc) != 0 && arc.IsCircle(1) != 0;
}

}  // namespace

namespace {

constexpr char kRoadStdName[] = "道路工事完成図";
constexpr char kRoadStdEdition[] = "平成20年12月";
constexpr int kResponsibilityC = 2;
constexpr std::uint32_t kWhite = 0x00FFFFFF;

}  // namespace

// The plan item is searched for inside the standard item, so the standard has to be set first.
CZuCvRoadRule::CZuCvRoadRule() {
    SetRoadStdItem();
    SetRoadPlanItem();
}

void CZuCvRoadRule::SetRoadStdItem() {
    CZuCvStdManager* manager = GetStdManager();
    m_pRoadStdItem = manager != nullptr
                         ? manager->GetStdMaster()->GetStdItemList()->FindStdItem(kRoadStdName, kRoadStdEdition)
                         : nullptr;
    // The item comes from the manager's master list, and its read flag keeps a later rule object
    // from loading it again.
    if (m_pRoadStdItem != nullptr && !m_pRoadStdItem->IsRead()) {
        m_pRoadStdItem->LoadFromFile(0);
        m_pRoadStdItem->SetRead(1);
    }
}

// Goes down through the first child of each level until a plan item turns up; plans in later
// branches are not looked at. A node that is no container, or an empty one, ends the search with
// null.
CZuCvStdPlanItem* CZuCvRoadRule::GetRoadPlanItem(CZuCvStdItem* std) {
    CZuCvCustomStdItem* node = std;
    while (node != nullptr) {
        if (node->IsKindOf(VT_RUNTIME_CLASS(CZuCvStdPlanItem))) return static_cast<CZuCvStdPlanItem*>(node);
        auto* items = dynamic_cast<CZuCvCustomStdItems*>(node);
        if (items == nullptr || items->GetChildCount() == 0) return nullptr;
        node = items->GetChild(0);
    }
    return nullptr;
}

void CZuCvRoadRule::SetRoadPlanItem() {
    if (m_pRoadStdItem == nullptr) return;
    m_pRoadPlanItem = GetRoadPlanItem(m_pRoadStdItem);
    if (m_pRoadPlanItem == nullptr || m_pRoadPlanItem->IsRead()) return;
    CString path;
    // The format puts a backslash only between the link folder and the file name, so the install
    // path has to end with its own.
    path.Format("%s%s%s\\%s", GetCorlattPath().GetString(), "CDS\\Draw\\",
                m_pRoadStdItem->GetLinkFolder().GetString(), m_pRoadPlanItem->GetLayerFileName().GetString());
    m_pRoadPlanItem->LoadFromFile(path.GetString());
}

unsigned char CZuCvRoadRule::GetPointStyle(int nameIndex) {
    if (nameIndex == ROAD_ELEM_DISTANCE_SIGN || nameIndex == ROAD_ELEM_SLOPE_WORK) return 21;
    if (nameIndex == ROAD_ELEM_STATION) return 18;
    return 0;
}

CString CZuCvRoadRule::Delimiter() const {
    return m_pRoadStdItem != nullptr ? m_pRoadStdItem->GetDelimit() : CString();
}

CZuCvLayerCtrl* CZuCvRoadRule::LayerCtrl(CQoFig* fig) const {
    return fig != nullptr ? ZuCvCast<CZuCvLayerCtrl>(fig->GetLayerCtrl()) : nullptr;
}

CZuCvStdLayerInfo* CZuCvRoadRule::GetRoadElemNameLayer(const char* name) const {
    if (m_pRoadPlanItem == nullptr || name == nullptr) return nullptr;
    CZuCvStdLayerList* layers = m_pRoadPlanItem->GetStdLayerList();
    for (int i = 0; i < layers->GetLayerCount(); ++i) {
        // The road name is matched with the comment of the standard layer, not with its layer
        // name; the first match wins.
        if (layers->GetLayer(i)->GetLayerComment() == name) return layers->GetLayer(i);
    }
    return nullptr;
}

int CZuCvRoadRule::GetRoadElemNameIndex(CZuCvLayer* layer) const {
    if (m_pRoadStdItem == nullptr || layer == nullptr) return ROAD_ELEM_NONE;
    const CString delimiter = Delimiter();
    // A layer whose name carries no known responsibility is no road layer. For the others the name
    // without that part is compared with the standard layer of each road name in turn, and the
    // lowest matching index is returned.
    if (layer->GetResponsibility(delimiter.GetString()) < 0) return ROAD_ELEM_NONE;
    const CString name = layer->GetNoResponsibilityName(delimiter.GetString());
    const CZuCvRoadConsts* consts = GetGlobalRoadStrCls();
    for (int i = 0; i < ROAD_ELEM_COUNT; ++i) {
        const CZuCvStdLayerInfo* std = GetRoadElemNameLayer(consts->GetRoadElemNameArray(i).GetString());
        if (std != nullptr && std->GetLayerName() == name) return i;
    }
    return ROAD_ELEM_NONE;
}

CZuCvLayer* CZuCvRoadRule::GetRoadLayer(CZuCvLayerCtrl* ctrl, CZuCvStdLayerInfo* stdLayer) const {
    if (m_pRoadStdItem == nullptr || ctrl == nullptr || stdLayer == nullptr) return nullptr;
    CString delimiter = Delimiter();
    if (delimiter.IsEmpty()) delimiter = "-";
    for (int i = 0; i < ctrl->GetCount(); ++i) {
        CZuCvLayer* layer = ctrl->GetZuCvAt(i);
        // Any known responsibility will do here, so a layer need not be of responsibility C to be
        // found.
        if (layer == nullptr || layer->GetResponsibility(delimiter.GetString()) < 0) continue;
        if (layer->GetNoResponsibilityName(delimiter.GetString()) == stdLayer->GetLayerName()) return layer;
    }
    return nullptr;
}

int CZuCvRoadRule::AddRoadLayer(CQoFig* fig, CZuCvLayerCtrl* ctrl, CZuCvStdLayerInfo* stdLayer) const {
    if (m_pRoadStdItem == nullptr || fig == nullptr || ctrl == nullptr || stdLayer == nullptr) return -1;
    CZuCvLayer layer;
    // Responsibility, delimiter and standard name are joined in the form that GetRoadLayer takes
    // apart, so that a later search finds this layer instead of adding another.
    layer.SetName((GetGlobalStrCls()->GetResponsibilityStr(kResponsibilityC) + Delimiter() + stdLayer->GetLayerName())
                      .GetString());
    layer.SetComment(stdLayer->GetLayerComment().GetString());
    int lineStyle = 0;
    // The standard gives a position in the figure's style table, while the layer needs the style's
    // own number. Style 0 stays when the figure has no such entry.
    const std::uint32_t styleIndex = stdLayer->GetStdLayerLineStyleList()->GetStdLineStyle(0, 0);
    if (CQoLineStyleCtrl* styles = fig->GetLineStyleCtrl()) {
        if (const CQoLineStyle* style = styles->GetAt(static_cast<int>(styleIndex))) lineStyle = style->GetStyleNo();
    }
    layer.SetZuCvLayerLineStyle(lineStyle);
    layer.SetZuCvLayerColor(GetLayerColorNo(fig, stdLayer, 1));
    return ctrl->Add(layer, -1);
}

int CZuCvRoadRule::GetLayerNo(int nameIndex, CQoFig* fig, int add) const {
    if (fig == nullptr || nameIndex < 0 || nameIndex >= ROAD_ELEM_COUNT) return -1;
    CZuCvStdLayerInfo* std = GetRoadElemNameLayer(GetGlobalRoadStrCls()->GetRoadElemNameArray(nameIndex).GetString());
    if (std == nullptr) return -1;
    if (CZuCvLayer* layer = GetRoadLayer(LayerCtrl(fig), std)) return layer->GetNo();
    if (!add) return -1;
    CZuCvLayerCtrl copy(fig);
    // The layer is added to a copy of the layer control, and the drawing is updated only when that
    // gave a number, so a failed add leaves its layers as they were.
    copy.Copy(*fig->GetLayerCtrl(), 0xffff);
    const int number = AddRoadLayer(fig, &copy, std);
    if (number >= 0) fig->GetLayerCtrl()->Update(copy, 0xffff);
    return number;
}

int CZuCvRoadRule::GetColorNo(int nameIndex, CQoFig* fig, int add) const {
    if (nameIndex < 0 || nameIndex >= ROAD_ELEM_COUNT) return -1;
    CZuCvStdLayerInfo* std = GetRoadElemNameLayer(GetGlobalRoadStrCls()->GetRoadElemNameArray(nameIndex).GetString());
    return std != nullptr ? GetLayerColorNo(fig, std, add) : -1;
}

int CZuCvRoadRule::GetLayerColorNo(CQoFig* fig, CZuCvStdLayerInfo* stdLayer, int add) const {
    if (stdLayer == nullptr) return 1;
    const std::uint32_t rgb = stdLayer->GetStdLayerColorList()->GetStdColor(0, kWhite);
    const int index = CZuCvCadUtils::GetColorNo(fig, rgb, add);
    // Shifts a zero-based colour index to a number counted from 1: index 0 becomes 1, and a
    // negative index becomes -1 instead of 0.
    return index < 0 ? -1 : index + 1;
}

int CZuCvRoadRule::GetWorkLayerNo(CQoFig* fig) const {
    CZuCvLayerCtrl* ctrl = LayerCtrl(fig);
    if (ctrl == nullptr) return -1;
    const CString name = GetGlobalRoadStrCls()->GetRoadWorkLayerName();
    const CString delimiter = Delimiter();
    for (int i = 0; i < ctrl->GetCount(); ++i) {
        CZuCvLayer* layer = ctrl->GetZuCvAt(i);
        if (layer != nullptr && layer->GetNoResponsibilityName(delimiter.GetString()) == name) {
            // An existing layer of this name may not carry the work flag yet, so it is set here as
            // well as on a new layer.
            layer->SetWorkLayer(1);
            return layer->GetNo();
        }
    }
    CZuCvLayerCtrl copy(fig);
    copy.Copy(*ctrl, 0xffff);
    CZuCvLayer layer;
    layer.SetName(name.GetString());
    layer.SetComment(name.GetString());
    layer.SetWorkLayer(1);
    const int number = copy.Add(layer, -1);
    if (number >= 0) ctrl->Update(copy, 0xffff);
    return number;
}

int CZuCvRoadRule::IsResponsibilityC(CZuCvLayer* layer) const {
    if (m_pRoadStdItem == nullptr || layer == nullptr) return 0;
    return layer->GetResponsibility(Delimiter().GetString()) == kResponsibilityC ? 1 : 0;
}

int CZuCvRoadRule::SetResponsibilityC(CZuCvLayer* layer) const {
    if (m_pRoadStdItem == nullptr || layer == nullptr) return 0;
    layer->SetResponsibility(kResponsibilityC, Delimiter().GetString());
    return 1;
}

int CZuCvRoadRule::IsPointData(CQoDtbRecord* record) const {
    return DataKind(record) == ZUCV_DTYPE_POINT ? 1 : 0;
}

int CZuCvRoadRule::IsLineData(CQoDtbRecord* record, int, int circleAllowed) const {
    switch (DataKind(record)) {
    case ZUCV_DTYPE_LINE:
    case ZUCV_DTYPE_POLYLINE:
    case 9:  // clothoid
        return 1;
    case ZUCV_DTYPE_ARC:
        // Only this case looks at circleAllowed. IsRoadData passes 0 and GetDataType passes 1, so
        // a full circle is line data to GetDataType but not road data to IsRoadData.
        return circleAllowed == 0 && IsFullCircle(record) ? 0 : 1;
    default:
        return 0;
    }
}

int CZuCvRoadRule::IsAreaData(CQoDtbRecord* record) const {
    if (DataKind(record) != ZUCV_DTYPE_HATCHING) return 0;
    const _HatchInfo* info = CQoHatching::GetInfo(record, 1);
    // Hatchings of other kinds are not areas, even though their data type is the same.
    return info != nullptr && info->Param.Type == kHatchAreaControl ? 1 : 0;
}

int CZuCvRoadRule::IsRoadData(CQoDtbRecord* record, int nameIndex) const {
    return IsPointData(record) || IsLineData(record, nameIndex, 0) || IsAreaData(record) ? 1 : 0;
}

int CZuCvRoadRule::GetDataType(CQoDtbRecord* record, int* nameIndex) const {
    int type = ROAD_DATA_NONE;
    if (IsPointData(record))
        type = ROAD_DATA_POINT;
    else if (IsLineData(record, -1, 1))
        type = ROAD_DATA_LINE;
    else if (IsAreaData(record))
        type = ROAD_DATA_AREA;
    if (nameIndex == nullptr) return type;
    // On entry the index holds the name expected, and it is cleared when the record does not fit:
    // a point-type name with a line record comes back as ROAD_ELEM_NONE. Slope work is exempt and
    // keeps its index with point, line and area data alike.
    if (type == ROAD_DATA_NONE) {
        *nameIndex = ROAD_ELEM_NONE;
    } else if (*nameIndex != ROAD_ELEM_NONE && *nameIndex != ROAD_ELEM_SLOPE_WORK &&
               GetRoadElemNameDataType(*nameIndex) != type) {
        *nameIndex = ROAD_ELEM_NONE;
    }
    return type;
}

int CZuCvRoadRule::ParseSettingDate(const char* text, int& date) {
    CString s(text ? text : "");
    s.Trim(' ');
    const CZuCvRoadConsts* consts = GetGlobalRoadStrCls();
    // The text for an unknown date is valid and gives 0. GetSettingDateInt also answers 0 for a
    // malformed text, so only IsSettingDate tells the two apart.
    if (s == consts->GetRoadDateModeNone()) {
        date = 0;
        return 1;
    }
    ReplaceWideToHalfStr(s);
    // Forces a year of four characters: "208 12 1" has its first blank at 3 and fails.
    if (s.Find(' ') != 4) return 0;
    int year = 0;
    int month = 0;
    int day = 0;
    if (!TakeNumber(s, false, year) || year < 1) return 0;
    if (!TakeNumber(s, false, month) || month < 1 || month > 12) return 0;
    // The month's own length decides in the end, so "2008 4 31" fails although 31 passes the
    // general limit.
    if (!TakeNumber(s, true, day) || day < 1 || day > 31 || day > GetMaxDay(year, month)) return 0;
    // After the day only the before or after term may follow, set off by one blank; it does not
    // change the resulting number.
    if (!s.IsEmpty() && s != consts->GetRoadKoukiTermBefore() && s != consts->GetRoadKoukiTermAfter()) return 0;
    // Packs the parts so that dates compare as plain integers: 2008, 12 and 1 give 20081201.
    date = year * 10000 + month * 100 + day;
    return 1;
}

int CZuCvRoadRule::IsSettingDate(const char* text) const {
    int date = 0;
    return ParseSettingDate(text, date);
}

int CZuCvRoadRule::GetSettingDateInt(const char* text) const {
    int date = 0;
    return ParseSettingDate(text, date) ? date : 0;
}

int CZuCvRoadRule::GetPaperMaxRect(CZuCvFig* fig, int sheetNo, DRect* rect) const {
    if (fig == nullptr || rect == nullptr || fig->GetFigInt() == nullptr) return 0;
    CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(fig);
    if (sheets == nullptr) return 0;
    DRect area{};
    fig->GetFigInt()->GetArea(&area);
    CZuCvSheet* paper = sheets->GetLayoutPaper();
    CZuCvSheet* sheet = sheets->GetSheet(sheetNo);
    if (paper == nullptr || sheet == nullptr) return 0;
    // All four corners are converted, because two opposite ones would not bound the area if the
    // arrangement turns it.
    const DPoint corners[4] = {{area.Min.x, area.Min.y}, {area.Max.x, area.Min.y},
                               {area.Max.x, area.Max.y}, {area.Min.x, area.Max.y}};
    DRect out{};
    for (int i = 0; i < 4; ++i) {
        const DPoint p = TranslateArrangePoint(corners[i], paper->GetArrangeParam(), sheet->GetArrangeParam());
        // The first corner starts the box; starting from zeros would wrongly pull the origin into
        // it.
        if (i == 0) {
            out.Min = p;
            out.Max = p;
            continue;
        }
        out.Min.x = std::min(out.Min.x, p.x);
        out.Min.y = std::min(out.Min.y, p.y);
        out.Max.x = std::max(out.Max.x, p.x);
        out.Max.y = std::max(out.Max.y, p.y);
    }
    *rect = out;
    return 1;
}

namespace {

struct CornerAngles {
    int latDeg, latMin, lonDeg, lonMin;
    double latSec, lonSec;
};

// The corner's latitude and longitude parts; 0 when the zone has no origin or a text is
// malformed.
int CornerToAngles(const DPoint& p, int zone, CornerAngles& out) {
    CZuCvRoadCoordinate c;
    if (!c.SetCoordinate(p, zone)) return 0;
    CString latDeg, latMin, latSec, lonDeg, lonMin, lonSec;
    const CString lat = c.GetStrLatitude(&latDeg, &latMin, &latSec);
    const CString lon = c.GetStrLongitude(&lonDeg, &lonMin, &lonSec);
    if (!CZuCvRoadCoordinate::CheckLatitudeFormat(lat.GetString(), 0) ||
        !CZuCvRoadCoordinate::CheckLatitudeFormat(lon.GetString(), 1))
        return 0;
    const auto seconds = [](const CString& six) {
        // The first two digits are whole seconds and the rest decimals: "123456" becomes 12.3456.
        return std::atof((six.Left(2) + CString(".") + six.Mid(2)).GetString());
    };
    out.latDeg = std::atoi(latDeg.GetString());
    out.latMin = std::atoi(latMin.GetString());
    out.latSec = seconds(latSec);
    out.lonDeg = std::atoi(lonDeg.GetString());
    out.lonMin = std::atoi(lonMin.GetString());
    out.lonSec = seconds(lonSec);
    return 1;
}

}  // namespace

int CZuCvRoadRule::GetPaperLatLon(CZuCvFig* fig, int sheetNo, int zone, int& upperLatitude, int& lowerLatitude,
                                  int& upperLongitude, int& lowerLongitude) const {
    DRect rect{};
    if (!GetPaperMaxRect(fig, sheetNo, &rect)) return 0;
    CornerAngles upper{};
    CornerAngles lower{};
    if (!CornerToAngles(rect.Max, zone, upper) || !CornerToAngles(rect.Min, zone, lower)) return 0;
    // Upper bounds are rounded up and lower bounds down, so that whole seconds never shrink the
    // range. The outputs are written only once both corners have converted.
    upperLatitude = AdjustLatLon(upper.latDeg, upper.latMin, upper.latSec, 1);
    lowerLatitude = AdjustLatLon(lower.latDeg, lower.latMin, lower.latSec, 0);
    upperLongitude = AdjustLatLon(upper.lonDeg, upper.lonMin, upper.lonSec, 1);
    lowerLongitude = AdjustLatLon(lower.lonDeg, lower.lonMin, lower.lonSec, 0);
    return 1;
}

// Packs an angle as degrees, minutes and seconds in decimal digits, carrying when rounding reaches
// 60: 35, 59 and 59.2 rounded up give 60 seconds, then 60 minutes, and so 360000. There is a
// single carry per part, so seconds must come in below 60.
int CZuCvRoadRule::AdjustLatLon(int degrees, int minutes, double seconds, int ceiling) {
    int s = static_cast<int>(ceiling ? std::ceil(seconds) : std::floor(seconds));
    if (s >= 60) {
        minutes += 1;
        s -= 60;
        if (minutes >= 60) {
            minutes -= 60;
            degrees += 1;
        }
    }
    return (degrees * 100 + minutes) * 100 + s;
}

int CZuCvRoadRule::InJapan(int lowerLatitude, int upperLatitude, int lowerLongitude, int upperLongitude) {
    // The limits are packed like AdjustLatLon's results, 202514 being 20 degrees 25 minutes 14
    // seconds. Only a range wholly outside on one side is refused, so a sheet from 1225000 to
    // 1230000 in longitude passes by overlapping. Lower bounds come first here, whereas
    // GetPaperLatLon lists the upper ones first.
    if (upperLatitude < 202514 || lowerLatitude > 453319 || upperLongitude < 1225559 || lowerLongitude > 1535912)
        return 0;
    return 1;
}
