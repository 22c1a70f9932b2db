#include "cad/convkernel/roadcheck/zucv_road_ec_connection_checkers.h"

#include <vector>

#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/geometry/zucv_dt_arc.h"
#include "cad/convkernel/geometry/zucv_dt_line.h"
#include "cad/convkernel/geometry/zucv_dt_point.h"
#include "cad/convkernel/geometry/zucv_dt_polyline.h"
#include "cad/convkernel/roadcheck/zucv_road_connection_index.h"
#include "cad/convkernel/roadcheck/zucv_road_ec_check_option.h"
#include "cad/convkernel/roadcheck/zucv_road_ec_geometry_checkers.h"

ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemPointOverlapChecker, CZuCvRoadECElemConnectionCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemLineOverlapChecker, CZuCvRoadECElemConnectionCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemAreaOverlapChecker, CZuCvRoadECElemConnectionCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemDouroPlantChecker, CZuCvRoadECElemConnectionCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemDouroSidewalkDivide0Checker, CZuCvRoadECElemConnectionCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemDouroSidewalkDivide2OverChecker, CZuCvRoadECElemConnectionCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemDouroOverlapChecker, CZuCvRoadECElemConnectionCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemDouroSpaceChecker, CZuCvRoadECElemConnectionCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemStationUnUpperCenterlineChecker, CZuCvRoadECElemConnectionCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemStationUpperPluralCenterlineChecker, CZuCvRoadECElemConnectionCustomCheckerItem)

CString CZuCvRoadECElemPointOverlapChecker::GetTitle(const ErrorItemPlam&) const {
    return "同一図形名称の点データが重なっています。";
}

int CZuCvRoadECElemPointOverlapChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

CString CZuCvRoadECElemPointOverlapChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "同じ図形名称の点の距離が0.01mm以下になっています。",
                                 "",
                                 "●自動修正方法",
                                 "自動修正できません。",
                                 "",
                                 "●手動修正ヒント",
                                 "不要な点を削除してください。"});
}

CString CZuCvRoadECElemLineOverlapChecker::GetTitle(const ErrorItemPlam&) const {
    return "同一図形名称の線データが重なっています。";
}

int CZuCvRoadECElemLineOverlapChecker::GetKubun() const {
    return ROAD_KUBUN_QUESTION;
}

CString CZuCvRoadECElemLineOverlapChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "同じ図形名称の線分、円弧、折線の距離が0.01mm以下になっています。",
                                 "",
                                 "●自動修正方法",
                                 "自動修正できません。",
                                 "",
                                 "●手動修正ヒント",
                                 "不要な線分、円弧、折線を削除してください。"});
}

CString CZuCvRoadECElemAreaOverlapChecker::GetTitle(const ErrorItemPlam&) const {
    return "同一図形名称の面データが重なっています。";
}

int CZuCvRoadECElemAreaOverlapChecker::GetKubun() const {
    return ROAD_KUBUN_QUESTION;
}

CString CZuCvRoadECElemAreaOverlapChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "同じ図形名称の面データが重なっています。",
                                 "※エラーチェックの際、円弧を折線に変換し、座標値の（0.01mm誤差）補正を行なっています。",
                                 "",
                                 "●自動修正方法",
                                 "自動修正できません。",
                                 "",
                                 "●手動修正ヒント",
                                 "不要な面データを削除する、重なっている部分の端点を編集する、または一つの面データにまとめてください。"});
}

CString CZuCvRoadECElemDouroPlantChecker::GetTitle(const ErrorItemPlam&) const {
    return "植栽が歩道部の内側に含まれていません。";
}

int CZuCvRoadECElemDouroPlantChecker::GetKubun() const {
    return ROAD_KUBUN_QUESTION;
}

CString CZuCvRoadECElemDouroPlantChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "植栽が一つの歩道部からはみ出しています。",
                                 "※エラーチェックの際、円弧を折線に変換し、座標値の（0.01mm誤差）補正を行なっています。",
                                 "",
                                 "●自動修正方法",
                                 "自動修正できません。",
                                 "",
                                 "●手動修正ヒント",
                                 "植栽の範囲が適切か確認し、歩道部の範囲内に植栽を入れてください。"});
}

CString CZuCvRoadECElemDouroSidewalkDivide0Checker::GetTitle(const ErrorItemPlam&) const {
    return "歩道部が植栽の内側に完全に含まれています。";
}

int CZuCvRoadECElemDouroSidewalkDivide0Checker::GetKubun() const {
    return ROAD_KUBUN_QUESTION;
}

CString CZuCvRoadECElemDouroSidewalkDivide0Checker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "植栽（複数で構成されていても可）範囲の内側に一つの歩道部が完全に含まれています。",
                                 "※エラーチェックの際、円弧を折線に変換し、座標値の（0.01mm誤差）補正を行なっています。",
                                 "",
                                 "●自動修正方法",
                                 "自動修正できません。",
                                 "",
                                 "●手動修正ヒント",
                                 "歩道部の範囲、図形名称が適切か確認し、歩道部の範囲内に植栽を入れてください。"});
}

CString CZuCvRoadECElemDouroSidewalkDivide2OverChecker::GetTitle(const ErrorItemPlam&) const {
    return "歩道部が植栽により分断されています。";
}

int CZuCvRoadECElemDouroSidewalkDivide2OverChecker::GetKubun() const {
    return ROAD_KUBUN_QUESTION;
}

CString CZuCvRoadECElemDouroSidewalkDivide2OverChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "歩道部が植栽により分断されています。",
                                 "※エラーチェックの際、円弧を折線に変換し、座標値の（0.01mm誤差）補正を行なっています。",
                                 "",
                                 "●自動修正方法",
                                 "自動修正できません。",
                                 "",
                                 "●手動修正ヒント",
                                 "歩道部の範囲、図形名称が適切か確認し、歩道部の範囲内に植栽を入れてください。"});
}

CString CZuCvRoadECElemDouroOverlapChecker::GetTitle(const ErrorItemPlam&) const {
    return "道路面の面データ同士が重なっています。";
}

int CZuCvRoadECElemDouroOverlapChecker::GetKubun() const {
    return ROAD_KUBUN_QUESTION;
}

CString CZuCvRoadECElemDouroOverlapChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "道路面の面データ同士が重なっています。",
                                 "※エラーチェックの際、円弧を折線に変換し、座標値の（0.01mm誤差）補正を行なっています。",
                                 "",
                                 "●自動修正方法",
                                 "自動修正できません。",
                                 "",
                                 "●手動修正ヒント",
                                 "道路面の外形線を確認し、端点が重ならないようにしてください。"});
}

CString CZuCvRoadECElemDouroSpaceChecker::GetTitle(const ErrorItemPlam&) const {
    return "道路面の面データ同士が離れています。";
}

int CZuCvRoadECElemDouroSpaceChecker::GetKubun() const {
    return ROAD_KUBUN_QUESTION;
}

CString CZuCvRoadECElemDouroSpaceChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "道路面の面データ同士が離れています。",
                                 "※エラーチェックの際、円弧を折線に変換し、座標値の（0.01mm誤差）補正を行なっています。",
                                 "",
                                 "●自動修正方法",
                                 "自動修正できません。",
                                 "",
                                 "●手動修正ヒント",
                                 "道路面の外形線を確認し、端点が重ならないように近づけてください。"});
}

CString CZuCvRoadECElemStationUnUpperCenterlineChecker::GetTitle(const ErrorItemPlam&) const {
    return "測点が道路中心線上に作成されていません。";
}

int CZuCvRoadECElemStationUnUpperCenterlineChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

CString CZuCvRoadECElemStationUnUpperCenterlineChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "測点と道路中心線の距離が5mm以上になっています。",
                                 "",
                                 "●自動修正方法",
                                 "自動修正できません。",
                                 "",
                                 "●手動修正ヒント",
                                 "移動コマンドで測点を道路中心線上に移動してください。"});
}

CString CZuCvRoadECElemStationUpperPluralCenterlineChecker::GetTitle(const ErrorItemPlam&) const {
    return "測点位置に複数の道路中心線が作成されています。";
}

int CZuCvRoadECElemStationUpperPluralCenterlineChecker::GetKubun() const {
    return ROAD_KUBUN_QUESTION;
}

CString CZuCvRoadECElemStationUpperPluralCenterlineChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "測点との距離が5mm以下の道路中心線が複数存在します。",
                                 "ただし、道路中心線の端点上の場合は２つのまで許可されます。",
                                 "",
                                 "●自動修正方法",
                                 "自動修正できません。",
                                 "",
                                 "●手動修正ヒント",
                                 "移動コマンドで測点を１つの道路中心線上に移動するか、",
                                 "道路中心線の形状を修正してください。",
                                 "ただし、端点の場合は２つの道路中心線上でも可能です。"});
}

int CZuCvRoadECElemAreaOverlapChecker::DoCheck(const RECElemConnectionCheckInfo&, CQoDtbRecord*) {
    return 0;
}

int CZuCvRoadECElemDouroPlantChecker::DoCheck(const RECElemConnectionCheckInfo&, CQoDtbRecord*) {
    return 0;
}

int CZuCvRoadECElemDouroSidewalkDivide0Checker::DoCheck(const RECElemConnectionCheckInfo&, CQoDtbRecord*) {
    return 0;
}

int CZuCvRoadECElemDouroSidewalkDivide2OverChecker::DoCheck(const RECElemConnectionCheckInfo&, CQoDtbRecord*) {
    return 0;
}

int CZuCvRoadECElemDouroOverlapChecker::DoCheck(const RECElemConnectionCheckInfo&, CQoDtbRecord*) {
    return 0;
}

int CZuCvRoadECElemDouroSpaceChecker::DoCheck(const RECElemConnectionCheckInfo&, CQoDtbRecord*) {
    return 0;
}

namespace {

constexpr double kOverlapLimit = 0.01;
constexpr double kCenterlineLimit = 5.0;

using road_check::DataKind;

bool RoadName(const CZuCvRoadECAttr* attr) {
    return attr != nullptr && CZuCvRoadECErrorInfo::IsRoadElemName(attr->GetAttr()->Flags);
}

int NameIndex(const CZuCvRoadECAttr* attr) {
    return attr->GetAttr()->NameIndex;
}

// A point element under a point attribute; its position.
bool PointOf(const CZuCvRoadECAttr* attr, CQoDtbRecord* record, DPoint& point) {
    return DataKind(record) == ZUCV_DTYPE_POINT && attr->GetAttr()->DataType == ROAD_DATA_POINT &&
           record->GetDtPoint(&point) != 0;
}

// Neither too short nor self-crossing, both tests applying: a line worth comparing. The
// index keeps the answer for the run.
bool IsSoundLine(const RECElemConnectionCheckInfo& info, CZuCvRoadConnectionIndex* index, CZuCvRoadECAttr* attr,
                 CQoDtbRecord* record) {
    if (index != nullptr) {
        const int known = index->GetSound(attr);
        if (known >= 0) return known == 1;
    }
    const RECElemCheckInfo line{info.Fig, info.ErrorData, info.Option, attr};
    int applicable = 0;
    bool sound = false;
    CZuCvRoadECElemLineShortChecker shortness;
    if (shortness.Check(line, record, &applicable) == 0 && applicable == 1) {
        CZuCvRoadECElemLineSelfcrossChecker crossing;
        sound = crossing.Check(line, record, &applicable) == 0 && applicable == 1;
    }
    if (index != nullptr) index->SetSound(attr, sound ? 1 : 0);
    return sound;
}

// The attributes of the type that may lie within `distance` of the box: the index's
// candidates, or the whole list; in list order either way.
std::vector<CZuCvRoadECAttr*> Partners(CZuCvRoadConnectionIndex* index, CZuCvRoadECAttrList* list, int type,
                                       const DRect& box, double distance) {
    if (index != nullptr) return index->Near(type, box, distance);
    std::vector<CZuCvRoadECAttr*> all;
    for (POSITION p = list->GetHeadPosition(type); p != nullptr;) all.push_back(list->GetNext(type, p));
    return all;
}

CZuCvRoadECAttr* FindLineAttr(CZuCvRoadConnectionIndex* index, CZuCvRoadECAttrList* list, int dtbNo, int elemNo) {
    return index != nullptr ? index->FindLine(dtbNo, elemNo) : list->FindAttr(ROAD_DATA_LINE, dtbNo, elemNo);
}

// Past what a test's slack of 1e-6 can reach.
constexpr double kMargin = 0.001;

bool IsFullCircle(CQoDtbRecord* record) {
    CDtArc arc;
    return record->GetDtArc(&arc) != 0 && arc.IsCircle(1) != 0;
}

// The sound road centrelines of the station's sheet near the station: each is read into
// `record` and handed to `visit`, which returns true to stop the walk.
template <class Visit>
void ForEachCenterline(const RECElemConnectionCheckInfo& info, CZuCvRoadConnectionIndex* index, const DPoint& at,
                       Visit visit) {
    CZuCvRoadECAttrList* list = info.AttrList;
    const int dtbNo = info.Attr->GetDtbNo();
    for (CZuCvRoadECAttr* line : Partners(index, list, ROAD_DATA_LINE, DRect{at, at}, kCenterlineLimit + kMargin)) {
        if (NameIndex(line) != ROAD_ELEM_CENTER_LINE || line->GetDtbNo() != dtbNo) continue;
        CQoDtbRecord record;
        if (!road_check::ReadElement(info.Fig, line->GetDtbNo(), line->GetElemNo(), &record)) continue;
        const int kind = DataKind(&record);
        if (kind == road_check::kDataKindClothoid) continue;
        CZuCvRoadECAttr* own = FindLineAttr(index, list, line->GetDtbNo(), line->GetElemNo());
        if (own == nullptr || !IsSoundLine(info, index, own, &record)) continue;
        if (kind != ZUCV_DTYPE_LINE && kind != ZUCV_DTYPE_POLYLINE && !(kind == ZUCV_DTYPE_ARC && !IsFullCircle(&record)))
            continue;
        if (visit(&record)) return;
    }
}

// The station's attribute and point when the station checks apply to it.
bool StationApplies(const RECElemConnectionCheckInfo& info, CQoDtbRecord* record, DPoint& point) {
    if (info.Option == nullptr || !info.Option->IsCheckPointOverlap() || !RoadName(info.Attr)) return false;
    if (NameIndex(info.Attr) != ROAD_ELEM_STATION || info.AttrList == nullptr) return false;
    return PointOf(info.Attr, record, point);
}

}  // namespace

// ---- the line comparer ----------------------------------------------------------------

struct CThisErrChk::Geometry {
    int kind = ZUCV_DTYPE_NONE;
    CZuCvDtLine line;
    CZuCvDtPolyLine poly;
    CZuCvDtArc arc;

    // Null for kinds other than segment, polyline and arc.
    static std::unique_ptr<Geometry> Read(CQoDtbRecord* record) {
        auto g = std::make_unique<Geometry>();
        g->kind = DataKind(record);
        DtLine l{};
        DtArc a{};
        switch (g->kind) {
        case ZUCV_DTYPE_LINE:
            if (!record->GetDtLine(&l)) return nullptr;
            g->line = CZuCvDtLine(l);
            return g;
        case ZUCV_DTYPE_POLYLINE:
            if (!record->GetDtPolyLine(&g->poly)) return nullptr;
            return g;
        case ZUCV_DTYPE_ARC:
            if (!record->GetDtArc(&a)) return nullptr;
            g->arc = CZuCvDtArc(a);
            return g;
        default:
            return nullptr;
        }
    }
};

CThisErrChk::CThisErrChk(CQoDtbRecord* record) : m_pRecord(record) {}

CThisErrChk::~CThisErrChk() = default;

int CThisErrChk::ErrorCheck(CQoDtbRecord* other) {
    m_pOther.reset();
    if (!m_bRead) {
        m_bRead = true;
        if (m_pRecord != nullptr) m_pGeometry = Geometry::Read(m_pRecord);
    }
    if (m_pGeometry == nullptr || other == nullptr) return 0;
    m_pOther = Geometry::Read(other);
    if (m_pOther == nullptr) return 0;
    const Geometry& a = *m_pGeometry;
    const Geometry& b = *m_pOther;
    if (a.kind == ZUCV_DTYPE_LINE && b.kind == ZUCV_DTYPE_LINE)
        return a.line.IsOverlap(static_cast<const DtLine*>(b.line), kOverlapLimit) ? 1 : 0;
    if (a.kind == ZUCV_DTYPE_LINE && b.kind == ZUCV_DTYPE_POLYLINE)
        return a.line.IsOverlap(&b.poly, kOverlapLimit) ? 1 : 0;
    if (a.kind == ZUCV_DTYPE_POLYLINE && b.kind == ZUCV_DTYPE_LINE)
        return a.poly.IsOverlap(static_cast<const DtLine*>(b.line), kOverlapLimit) ? 1 : 0;
    if (a.kind == ZUCV_DTYPE_POLYLINE && b.kind == ZUCV_DTYPE_POLYLINE)
        return a.poly.IsOverlap(&b.poly, kOverlapLimit) ? 1 : 0;
    if (a.kind == ZUCV_DTYPE_ARC && b.kind == ZUCV_DTYPE_ARC)
        return a.arc.IsOverlap(static_cast<const DtArc*>(b.arc), kOverlapLimit) ? 1 : 0;
    return 0;
}

// ---- overlaps -------------------------------------------------------------------------

int CZuCvRoadECElemPointOverlapChecker::DoCheck(const RECElemConnectionCheckInfo& info, CQoDtbRecord* record) {
    if (info.Option == nullptr || !info.Option->IsCheckPointOverlap() || !RoadName(info.Attr)) return 0;
    const int index = NameIndex(info.Attr);
    if (index != ROAD_ELEM_DISTANCE_SIGN && index != ROAD_ELEM_STATION && index != ROAD_ELEM_SLOPE_WORK) return 0;
    DPoint point{};
    if (info.AttrList == nullptr || !PointOf(info.Attr, record, point)) return 0;
    StoreInfo(info);
    for (CZuCvRoadECAttr* other :
         Partners(m_pIndex, info.AttrList, ROAD_DATA_POINT, DRect{point, point}, kOverlapLimit + kMargin)) {
        if (other->GetElemNo() == info.Attr->GetElemNo() || NameIndex(other) != index ||
            other->GetDtbNo() != info.Attr->GetDtbNo())
            continue;
        CQoDtbRecord element;
        DPoint at{};
        if (!road_check::ReadElement(info.Fig, other->GetDtbNo(), other->GetElemNo(), &element) ||
            !element.GetDtPoint(&at))
            continue;
        if (CZuCvDtPoint(point).IsSamePoint(&at, kOverlapLimit)) {
            info.ErrorData->AddElemError(this, info.Attr, DataKind(record));
            return 1;
        }
    }
    return 0;
}

int CZuCvRoadECElemLineOverlapChecker::DoCheck(const RECElemConnectionCheckInfo& info, CQoDtbRecord* record) {
    if (info.Option == nullptr || !info.Option->IsCheckLineOverlap() || info.Attr == nullptr ||
        info.AttrList == nullptr)
        return 0;
    const int kind = DataKind(record);
    if (kind != ZUCV_DTYPE_LINE && kind != ZUCV_DTYPE_POLYLINE && kind != ZUCV_DTYPE_ARC) return 0;
    if (!IsSoundLine(info, m_pIndex, info.Attr, record)) return 0;
    StoreInfo(info);
    CThisErrChk comparer(record);
    CZuCvRoadECAttrList* list = info.AttrList;
    const bool straight = kind != ZUCV_DTYPE_ARC;
    DRect box{};
    CZuCvRoadConnectionIndex* index = m_pIndex != nullptr && m_pIndex->GetBox(info.Attr, box) ? m_pIndex : nullptr;
    for (CZuCvRoadECAttr* other : Partners(index, list, ROAD_DATA_LINE, box, kOverlapLimit + kMargin)) {
        // Lines are compared across sheets, so the element itself is known by both numbers.
        const bool itself = other->GetElemNo() == info.Attr->GetElemNo() && other->GetDtbNo() == info.Attr->GetDtbNo();
        if (itself || NameIndex(other) != NameIndex(info.Attr)) continue;
        CQoDtbRecord element;
        if (!road_check::ReadElement(info.Fig, other->GetDtbNo(), other->GetElemNo(), &element)) continue;
        const int otherKind = DataKind(&element);
        const bool otherStraight = otherKind == ZUCV_DTYPE_LINE || otherKind == ZUCV_DTYPE_POLYLINE;
        if (straight ? !otherStraight : otherKind != ZUCV_DTYPE_ARC) continue;
        CZuCvRoadECAttr* own = FindLineAttr(m_pIndex, list, other->GetDtbNo(), other->GetElemNo());
        if (own == nullptr || !IsSoundLine(info, m_pIndex, own, &element)) continue;
        if (comparer.ErrorCheck(&element)) {
            info.ErrorData->AddElemError(this, info.Attr, kind);
            return 1;
        }
    }
    return 0;
}

// ---- stations on the centreline -------------------------------------------------------

int CZuCvRoadECElemStationUnUpperCenterlineChecker::DoCheck(const RECElemConnectionCheckInfo& info,
                                                           CQoDtbRecord* record) {
    DPoint point{};
    if (!StationApplies(info, record, point)) return 0;
    StoreInfo(info);
    bool on = false;
    if (info.AttrList->GetHeadPosition(ROAD_DATA_LINE) != nullptr) {
        const CZuCvDtPoint station(point);
        ForEachCenterline(info, m_pIndex, point, [&](CQoDtbRecord* line) {
            on = station.IsUpper(line, kCenterlineLimit, 0) != 0;
            return on;
        });
    }
    if (on) return 0;
    info.ErrorData->AddElemError(this, info.Attr, DataKind(record));
    return 1;
}

CZuCvRoadECElemStationUpperPluralCenterlineChecker::UpperCondition
CZuCvRoadECElemStationUpperPluralCenterlineChecker::OrUpperCondition(UpperCondition current, UpperCondition added) {
    static constexpr UpperCondition kTable[5][5] = {
        {kUpperNone, kUpperTip, kUpperTwoTips, kUpperMiddle, kUpperTooMany},
        {kUpperTip, kUpperTwoTips, kUpperTooMany, kUpperTooMany, kUpperTooMany},
        {kUpperTwoTips, kUpperTooMany, kUpperTooMany, kUpperTooMany, kUpperTooMany},
        {kUpperMiddle, kUpperTooMany, kUpperTooMany, kUpperTooMany, kUpperTooMany},
        {kUpperTooMany, kUpperTooMany, kUpperTooMany, kUpperTooMany, kUpperTooMany},
    };
    if (current < 0 || current > 4 || added < 0 || added > 4) return kUpperNone;
    return kTable[current][added];
}

int CZuCvRoadECElemStationUpperPluralCenterlineChecker::DoCheck(const RECElemConnectionCheckInfo& info,
                                                               CQoDtbRecord* record) {
    DPoint point{};
    if (!StationApplies(info, record, point)) return 0;
    StoreInfo(info);
    UpperCondition condition = kUpperNone;
    const CZuCvDtPoint station(point);
    ForEachCenterline(info, m_pIndex, point, [&](CQoDtbRecord* line) {
        if (!station.IsUpper(line, kCenterlineLimit, 1)) return false;
        condition = OrUpperCondition(condition, station.IsTip(line, kCenterlineLimit) ? kUpperTip : kUpperMiddle);
        return condition == kUpperTooMany;
    });
    if (condition != kUpperTooMany) return 0;
    info.ErrorData->AddElemError(this, info.Attr, DataKind(record));
    return 1;
}
