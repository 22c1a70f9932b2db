#include "cad/convkernel/roadcheck/zucv_road_ec_coord_checkers.h"

#include <algorithm>
#include <cmath>

#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/geometry/zucv_dt_point.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/roadcheck/zucv_road_coordinate.h"
#include "cad/convkernel/roadcheck/zucv_road_ec_check_option.h"
#include "cad/convkernel/roadcheck/zucv_road_ec_value_checkers.h"
#include "cad/convkernel/roadcheck/zucv_sxf_attr_road.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/geom/dt_rect.h"
#include "cad/kernel/search/qo_hatching.h"

ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemCoordChecker, CZuCvRoadECElemCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemPointCoordChecker, CZuCvRoadECElemCustomCheckerItem)

CString CZuCvRoadECElemCoordChecker::GetTitle(const ErrorItemPlam&) const {
    return "設定した座標範囲の外側に図形があります。";
}

int CZuCvRoadECElemCoordChecker::GetKubun() const {
    return ROAD_KUBUN_QUESTION;
}

CString CZuCvRoadECElemCoordChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "図形要素がチェック設定の「座標範囲をチェックする」で指定した範囲にありません。",
                                 "",
                                 "●自動修正方法",
                                 "自動修正できません。",
                                 "",
                                 "●手動修正ヒント",
                                 "図形要素を移動する、またはチェック設定の「座標範囲をチェックする」で範囲を変更してください。"});
}

CString CZuCvRoadECElemPointCoordChecker::GetTitle(const ErrorItemPlam&) const {
    return "点(マーカー)の座標と緯度経度の距離が10cm以上離れています。";
}

int CZuCvRoadECElemPointCoordChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

CString CZuCvRoadECElemPointCoordChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "点(マーカー)の座標と緯度経度の距離が10cm以上離れています。",
                                 "",
                                 "●自動修正方法",
                                 "点の座標と道路設定の平面直角座標系から再計算し、適切な「緯度」「経度」を入力します。",
                                 "",
                                 "●手動修正ヒント",
                                 "道路設定の「平面直角座標系」の設定を確認し、道路属性プロパティコマンドで適切な「緯度」「経度」を入力してください。"});
}

namespace {

// 10 cm in drawing millimetres, less the slack of the point test.
constexpr double kPointCoordLimit = 99.99999;
// What the range loses on each side where it is wide enough.
constexpr double kRangeShrink = 0.0001;

CZuCvExtraData* RoadSetting(const CZuCvRoadECCheckOption* option) {
    return option != nullptr ? option->GetRoadSetting() : nullptr;
}

// The latitude/longitude range of the road settings in drawing coordinates; 0 when the
// zone has no origin.
int RangeRect(CZuCvExtraData* setting, DRect& range) {
    const int zone = setting->GetLineage();
    CZuCvRoadCoordinate lower;
    CZuCvRoadCoordinate upper;
    if (!lower.SetCoordinate(CZuCvExtraData::IntToDblCoord(setting->GetLatitudeMin()),
                             CZuCvExtraData::IntToDblCoord(setting->GetLongitudeMin()), zone) ||
        !upper.SetCoordinate(CZuCvExtraData::IntToDblCoord(setting->GetLatitudeMax()),
                             CZuCvExtraData::IntToDblCoord(setting->GetLongitudeMax()), zone))
        return 0;
    DPoint a = lower.GetCoordinate();
    DPoint b = upper.GetCoordinate();
    // The widths are taken from the absolute values of the coordinates.
    if (std::fabs(b.x) - std::fabs(a.x) > 2 * kRangeShrink) {
        a.x += kRangeShrink;
        b.x -= kRangeShrink;
    }
    if (std::fabs(b.y) - std::fabs(a.y) > 2 * kRangeShrink) {
        a.y += kRangeShrink;
        b.y -= kRangeShrink;
    }
    range.Min = {std::min(a.x, b.x), std::min(a.y, b.y)};
    range.Max = {std::max(a.x, b.x), std::max(a.y, b.y)};
    return 1;
}

bool Inside(const DRect& inner, const DRect& range) {
    return inner.Min.x >= range.Min.x && inner.Min.y >= range.Min.y && inner.Max.x <= range.Max.x &&
           inner.Max.y <= range.Max.y;
}

// The element's extent: a hatching's loops, else its bounding rectangle; 0 for none.
int ElementRect(CQoDtbRecord* record, DRect& rect) {
    rect = DRect{{1, 1}, {-1, -1}};
    if (road_check::DataKind(record) == ZUCV_DTYPE_HATCHING) {
        CQoHatching hatching(record);
        if (!hatching.GetLoopArea(-1, &rect)) return 0;
    } else {
        CQoArrangeParam none;
        if (!record->GetMaxRect(&rect, 0, 0, nullptr, &none)) return 0;
    }
    return rect.Max.x >= rect.Min.x ? 1 : 0;
}

// The drawn point's latitude and longitude texts in the zone; 0 when malformed.
int PointLatLon(const DPoint& point, int zone, CString& latitude, CString& longitude) {
    CZuCvRoadCoordinate c;
    if (!c.SetCoordinate(point, zone)) return 0;
    latitude = c.GetStrLatitude();
    longitude = c.GetStrLongitude();
    return CZuCvRoadCoordinate::CheckLatitudeFormat(latitude.GetString(), 0) &&
                   CZuCvRoadCoordinate::CheckLatitudeFormat(longitude.GetString(), 1)
               ? 1
               : 0;
}

}  // namespace

int CZuCvRoadECElemCoordChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (info.Option == nullptr || !info.Option->IsCheckCoord() || info.Attr == nullptr) return 0;
    if (!IsRoadElemName(info.Attr->GetAttr()->Flags) || info.Attr->GetAttr()->NameIndex == ROAD_ELEM_NONE) return 0;
    StoreInfo(info);
    CZuCvExtraData* setting = RoadSetting(info.Option);
    DRect range{};
    if (setting == nullptr || !RangeRect(setting, range)) return 0;
    if (road_check::DataKind(record) == ZUCV_DTYPE_POINT) {
        DPoint p{};
        if (!record->GetDtPoint(&p)) return 0;
        CDtRect box;
        box.Min = range.Min;
        box.Max = range.Max;
        return box.Check(&p) ? 0 : AddError(info.Attr, record);
    }
    DRect rect{};
    if (!ElementRect(record, rect)) return 0;
    return Inside(rect, range) ? 0 : AddError(info.Attr, record);
}

int CZuCvRoadECElemPointCoordChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (info.Option == nullptr || !info.Option->IsCheckPointCoord() || info.Attr == nullptr) return 0;
    if (info.Attr->GetAttr()->NameIndex != ROAD_ELEM_DISTANCE_SIGN) return 0;
    StoreInfo(info);
    CZuCvRoadECElemNotLatitudeChecker latitude;
    CZuCvRoadECElemNotLongitudeChecker longitude;
    if (latitude.Check(info, record) || longitude.Check(info, record)) return 0;
    CZuCvExtraData* setting = RoadSetting(info.Option);
    DPoint drawn{};
    if (setting == nullptr || road_check::DataKind(record) != ZUCV_DTYPE_POINT || !record->GetDtPoint(&drawn))
        return 0;
    const RoadDistanceSignGrp& sign = info.Attr->GetAttr()->Attr.DistanceSign;
    CZuCvRoadCoordinate c;
    if (!c.SetCoordinate(sign.Latitude.GetString(), sign.Longitude.GetString(), setting->GetLineage())) return 0;
    const DPoint given = c.GetCoordinate();
    return CZuCvDtPoint(drawn).IsSamePoint(&given, kPointCoordLimit) ? 0 : AddError(info.Attr, record);
}

int CZuCvRoadECElemPointCoordChecker::IsRevision(CZuCvRoadECAttr* attr) {
    CQoDtbRecord record;
    CZuCvExtraData* setting = RoadSetting(m_pOption);
    if (setting == nullptr || !GetDtbRecord(attr, &record)) return 0;
    DPoint drawn{};
    if (road_check::DataKind(&record) != ZUCV_DTYPE_POINT || !record.GetDtPoint(&drawn)) return 0;
    CString latitude;
    CString longitude;
    return PointLatLon(drawn, setting->GetLineage(), latitude, longitude);
}

int CZuCvRoadECElemPointCoordChecker::DoRevision(CZuCvRoadECAttr* attr) {
    CQoDtbRecord record;
    CZuCvExtraData* setting = RoadSetting(m_pOption);
    if (setting == nullptr || !GetDtbRecord(attr, &record)) return 0;
    int nameIndex = ROAD_ELEM_NONE;
    RoadAttr values;
    CZuCvSxfAttrRoad().GetAttr(&record, &nameIndex, &values, nullptr, nullptr);
    DPoint drawn{};
    if (road_check::DataKind(&record) != ZUCV_DTYPE_POINT || !record.GetDtPoint(&drawn)) return 0;
    CString latitude;
    CString longitude;
    if (!PointLatLon(drawn, setting->GetLineage(), latitude, longitude)) return 0;
    values.DistanceSign.Latitude = latitude;
    values.DistanceSign.Longitude = longitude;
    return road_check::WriteRoadAttr(m_pFig, nameIndex, values, &record);
}
