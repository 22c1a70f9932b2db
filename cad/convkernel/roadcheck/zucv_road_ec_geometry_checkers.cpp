/*
 * Tests road line and area controls for geometry too short, open, crossing or built from
 * unsupported curves, and repairs the cases that can be mended. In each DoCheck a switch in the
 * check option comes first, then StoreInfo, then the geometry test, and a failure goes to
 * AddError. The area tests other than the spline one look only at outlines the spline checker
 * passes, so an ellipse or spline hides the rest until it is converted. Repairs fetch the record
 * afresh from the attribute instead of reusing the one tested. The findings are all of the error
 * class, and their texts are user-facing Japanese.
 */
#include "cad/convkernel/roadcheck/zucv_road_ec_geometry_checkers.h"

#include "cad/convkernel/geometry/zucv_dt_arc.h"
#include "cad/convkernel/geometry/zucv_dt_hatch_loop.h"
#include "cad/convkernel/geometry/zucv_dt_line.h"
#include "cad/convkernel/geometry/zucv_dt_polyline.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/roadcheck/zucv_road_ec_check_option.h"
#include "cad/convkernel/roadcheck/zucv_road_rule.h"
#include "cad/kernel/search/qo_hatching.h"

// Each checker class of this file has its own line here, naming the class and its direct base; a
// new checker needs one too.
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemLineShortChecker, CZuCvRoadECElemCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemLineSelfcrossChecker, CZuCvRoadECElemCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemAreaSplineChecker, CZuCvRoadECElemCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemAreaNoCloseChecker, CZuCvRoadECElemCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemAreaShortChecker, CZuCvRoadECElemCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemAreaSelfcrossChecker, CZuCvRoadECElemCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemAreaMiddleCrossChecker, CZuCvRoadECElemCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemAreaMiddleSameCrossChecker, CZuCvRoadECElemCustomCheckerItem)

CString CZuCvRoadECElemLineSelfcrossChecker::GetTitle(const ErrorItemPlam&) const {
    return "自己交差した連続線(折線)です。";
}

int CZuCvRoadECElemLineSelfcrossChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

// The distances quoted in this and the other message texts are plain literals. They repeat
// kShortLimit and kPieceLimit further down, so a changed limit must be changed in the texts by
// hand as well.
CString CZuCvRoadECElemLineSelfcrossChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "折線が自己交差しているか、頂点と自線の線上までの距離が0.03mm以下になっています。",
                                 "",
                                 "●自動修正方法",
                                 "自動修正できません。",
                                 "",
                                 "●手動修正ヒント",
                                 "線データ作図コマンドで線分でデータを作成し直してください。",
                                 "または折線の頂点を移動し、頂点間距離を0.03mmより大きくしてください。"});
}

CString CZuCvRoadECElemAreaSplineChecker::GetTitle(const ErrorItemPlam&) const {
    return "面の外形線に楕円弧またはスプラインが使用されています。";
}

int CZuCvRoadECElemAreaSplineChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

// The promised unfolding into a polyline is done by DoRevision through ConvEllipseAndSpline, and
// is offered only when IsRevision returns non-zero.
CString CZuCvRoadECElemAreaSplineChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "面の外形線に楕円弧またはスプラインが使用されています。",
                                 "",
                                 "●自動修正方法",
                                 "楕円弧またはスプラインを折線に展開します。",
                                 "",
                                 "●手動修正ヒント",
                                 "楕円弧またはスプライン（曲線）部分を折線展開し、面データを作成し直してください。"});
}

CString CZuCvRoadECElemAreaNoCloseChecker::GetTitle(const ErrorItemPlam&) const {
    return "面の外形線が閉じていません。";
}

int CZuCvRoadECElemAreaNoCloseChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

CString CZuCvRoadECElemAreaNoCloseChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "面の外形線で折線（線分）同士の端点、折線（線分）と円弧、円弧同士の端点が0.001mm以上離れています。",
                                 "",
                                 "●自動修正方法",
                                 "離れている区間を線分で接続します。",
                                 "",
                                 "●手動修正ヒント",
                                 "端点移動コマンドで頂点間を繋げてください。"});
}

CString CZuCvRoadECElemAreaShortChecker::GetTitle(const ErrorItemPlam&) const {
    return "面の外形線で長さが非常に短い円弧、または隣接する頂点間の長さが非常に短い連続線(折線)が含まれています。";
}

int CZuCvRoadECElemAreaShortChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

CString CZuCvRoadECElemAreaShortChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "面の外形線で円弧の始終点間距離、または隣接する頂点間距離が0.03mm以下になっています。",
                                 "",
                                 "●自動修正方法",
                                 "可能な限り、折線の端点を削除します。",
                                 "",
                                 "●手動修正ヒント",
                                 "面データ作図コマンドで作成し直してください。",
                                 "または外形線の頂点を移動し、頂点間距離を0.03mmより大きくしてください。"});
}

CString CZuCvRoadECElemAreaSelfcrossChecker::GetTitle(const ErrorItemPlam&) const {
    return "面の外形線が自己交差しています。";
}

int CZuCvRoadECElemAreaSelfcrossChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

CString CZuCvRoadECElemAreaSelfcrossChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "面の外形線が自己交差している、または頂点と自線の線上までの距離が0.03mm以下になっています。",
                                 "",
                                 "●自動修正方法",
                                 "自動修正できません。",
                                 "",
                                 "●手動修正ヒント",
                                 "面データ作図コマンドで作成し直してください。",
                                 "または外形線の頂点を移動し、頂点間距離を0.03mmより大きくしてください。"});
}

CString CZuCvRoadECElemAreaMiddleCrossChecker::GetTitle(const ErrorItemPlam&) const {
    return "外周形状と中抜き形状が交差、または外周形状が複数存在しています。";
}

int CZuCvRoadECElemAreaMiddleCrossChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

CString CZuCvRoadECElemAreaMiddleCrossChecker::GetTextInfo(const ErrorItemPlam&) const {
    // Several causes are listed because one test, IsMiddleLoopOverOutsideLoop, decides this
    // finding and gives back no reason; the user has to look for which one applies.
    return road_check::JoinLines({"●エラー情報",
                                 "下記のいずれかの原因が考えられます。",
                                 "・外周形状と中抜き形状が交差している",
                                 "・外周形状が複数存在している",
                                 "・頂点までの距離が0.03mm以下である",
                                 "",
                                 "●自動修正方法",
                                 "自動修正できません。",
                                 "",
                                 "●手動修正ヒント",
                                 "面データ作図コマンドで作成し直してください。",
                                 "または外形線の頂点を移動し、頂点間距離を0.03mmより大きくしてください。"});
}

CString CZuCvRoadECElemAreaMiddleSameCrossChecker::GetTitle(const ErrorItemPlam&) const {
    return "中抜き形状同士が交差しています。";
}

int CZuCvRoadECElemAreaMiddleSameCrossChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

CString CZuCvRoadECElemAreaMiddleSameCrossChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "中抜き形状同士が交差している、または頂点までの距離が0.03mm以下になっています。",
                                 "",
                                 "●自動修正方法",
                                 "自動修正できません。",
                                 "",
                                 "●手動修正ヒント",
                                 "面データ作図コマンドで作成し直してください。",
                                 "または外形線の頂点を移動し、頂点間距離を0.03mmより大きくしてください。"});
}

CString CZuCvRoadECElemLineShortChecker::GetTitle(const ErrorItemPlam& plam) const {
    // Check can fail only for these three kinds, so they are the ones with a wording of their own.
    // A kind added to Check needs a case here and in GetTextInfo, or its finding shows "?" and an
    // empty text.
    switch (plam.DataKind) {
    case ZUCV_DTYPE_LINE:
        return "長さが非常に短い線分です。";
    case ZUCV_DTYPE_POLYLINE:
        return "隣接する頂点間の長さが非常に短い連続線(折線)です。";
    case ZUCV_DTYPE_ARC:
        return "長さが非常に短い円弧です。";
    default:
        return "?";
    }
}

int CZuCvRoadECElemLineShortChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

CString CZuCvRoadECElemLineShortChecker::GetTextInfo(const ErrorItemPlam& plam) const {
    // The quoted limit differs by kind as it does in Check: 0.001 for a segment or an arc, 0.03
    // between polyline vertices. Only the polyline text promises a repair, matching IsRevision,
    // which turns the other kinds down.
    switch (plam.DataKind) {
    case ZUCV_DTYPE_LINE:
        return road_check::JoinLines({"●エラー情報",
                                      "線分の始終点間距離が0.001以下になっています。",
                                      "",
                                      "●自動修正方法",
                                      "自動修正できません",
                                      "",
                                      "●手動修正ヒント",
                                      "該当する図形要素を削除してください。"});
    case ZUCV_DTYPE_POLYLINE:
        return road_check::JoinLines({"●エラー情報",
                                      "折線の連続する頂点間距離が0.03以下になっています。",
                                      "",
                                      "●自動修正方法",
                                      "可能な限り、折線の端点を削除します。",
                                      "",
                                      "●手動修正ヒント",
                                      "端点移動コマンドで頂点を移動、または削除して頂点間距離を0.03mmより大きくしてください。"});
    case ZUCV_DTYPE_ARC:
        return road_check::JoinLines({"●エラー情報",
                                      "円弧の始終点間距離が0.001以下になっています。",
                                      "",
                                      "●自動修正方法",
                                      "自動修正できません。",
                                      "",
                                      "●手動修正ヒント",
                                      "該当する図形要素を削除してください。"});
    default:
        return CString();
    }
}

namespace {

// Segment length, arc start-to-end distance, gap between outline pieces.
constexpr double kShortLimit = 0.001;
// Polyline and outline pieces, self-crossing, vertex-on-line and loop-crossing distance.
constexpr double kPieceLimit = 0.03;

using road_check::DataKind;

bool LineAttr(const CZuCvRoadECAttr* attr) {
    // The null test must stay first, since the later terms read through the pointer. Both the
    // flags and the data type have to match, so a road element of area type is not taken as a
    // line.
    return attr != nullptr && CZuCvRoadECErrorInfo::IsRoadElemName(attr->GetAttr()->Flags) &&
           attr->GetAttr()->DataType == ROAD_DATA_LINE;
}

bool AreaAttr(const CZuCvRoadECAttr* attr) {
    return attr != nullptr && CZuCvRoadECErrorInfo::IsRoadElemName(attr->GetAttr()->Flags) &&
           attr->GetAttr()->DataType == ROAD_DATA_AREA;
}

bool Switch(const RECElemCheckInfo& info, int (CZuCvRoadECCheckOption::*is)() const) {
    // A missing option object counts as every switch being off: the check is skipped and reports
    // nothing.
    return info.Option != nullptr && (info.Option->*is)();
}

// The loops of a hatching, read in place; an empty view when there are none.
CZuCvDtHatchLoop Loops(CQoDtbRecord* record) {
    // The record must outlive the view returned here, because the loops are not copied out of it.
    const _HatchInfo* info = CQoHatching::GetInfo(record, 1);
    if (info == nullptr) return CZuCvDtHatchLoop();
    std::uint32_t size = 0;
    // Called for the size alone, its return value being dropped. The class name is the hatching's
    // own, so that the size belongs to the data GetInfo found.
    record->GetExAttr(CQoHatching::GetEntityClassName(), &size);
    return CZuCvDtHatchLoop(info, size);
}

bool PolyIsSound(const CZuCvDtPolyLine& poly) {
    // The same three tests the line checkers use, at the same limit, so a polyline accepted here
    // would pass both of them again.
    return !poly.IsShortLengthLine(kPieceLimit) && !poly.IsOnLinePoint(kPieceLimit) && !poly.IsSelfCross(kPieceLimit);
}

bool LoopsAreSound(CQoDtbRecord* record) {
    const CZuCvDtHatchLoop loops = Loops(record);
    // IsValid comes first so that a record without readable loops is turned down instead of
    // passing for lack of anything to find.
    return loops.IsValid() && !loops.IsShortLengthLineAndArc(kPieceLimit) && !loops.IsOnLinePoint(kPieceLimit) &&
           !loops.IsSelfCross(kPieceLimit);
}

// An area control whose outline holds only segments, polylines and arcs: the one the
// area loop tests look at.
bool PlainArea(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    // Check is called directly instead of DoCheck, so the result does not depend on the
    // IsCheckAreaLoopElem switch and no second finding is recorded.
    CZuCvRoadECElemAreaSplineChecker spline;
    int applicable = 0;
    const int failed = spline.Check(info, record, &applicable);
    // Both values are needed, because Check also returns 0 for a record it could not test. A line
    // control gives applicable 0 and failed 0 and is refused; an outline with an ellipse gives 1
    // and 1 and is refused; one of arcs and polylines gives 1 and 0 and is accepted.
    return applicable == 1 && failed == 0;
}

}  // namespace

// ---- lines ----------------------------------------------------------------------------

int CZuCvRoadECElemLineShortChecker::Check(const RECElemCheckInfo& info, CQoDtbRecord* record, int* applicable) {
    *applicable = 0;
    // Returning 0 while applicable is still 0 means "not tested", whereas 0 with applicable set to
    // 1 means "tested and good". Callers that need a real pass must look at both.
    if (!LineAttr(info.Attr) || record == nullptr) return 0;
    switch (DataKind(record)) {
    case ZUCV_DTYPE_LINE: {
        DtLine line{};
        if (!record->GetDtLine(&line)) return 0;
        *applicable = 1;
        // A segment is held to the finer limit: one 0.02 long passes here, while two polyline
        // vertices 0.02 apart fail in the next case.
        return CZuCvDtLine(line).IsShortLength(kShortLimit) ? 1 : 0;
    }
    case ZUCV_DTYPE_POLYLINE: {
        CZuCvDtPolyLine poly;
        if (!record->GetDtPolyLine(&poly)) return 0;
        *applicable = 1;
        return poly.IsShortLengthLine(kPieceLimit) ? 1 : 0;
    }
    case ZUCV_DTYPE_ARC: {
        DtArc arc{};
        if (!record->GetDtArc(&arc)) return 0;
        *applicable = 1;
        const CZuCvDtArc a(arc);
        // A full circle starts and ends at the same point, so without the IsCircle test each one
        // would be reported as a short arc.
        return !a.IsCircle(1) && a.IsSameSEPoint(kShortLimit) ? 1 : 0;
    }
    default:
        return 0;
    }
}

int CZuCvRoadECElemLineShortChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!Switch(info, &CZuCvRoadECCheckOption::IsCheckLineShort)) return 0;
    StoreInfo(info);
    int applicable = 0;
    // Check returns 1 only after setting applicable, so the flag need not be looked at here.
    return Check(info, record, &applicable) == 1 ? AddError(info.Attr, record) : 0;
}

int CZuCvRoadECElemLineShortChecker::IsRevision(CZuCvRoadECAttr* attr) {
    CQoDtbRecord record;
    // Only polylines can be mended, by dropping vertices; a short segment or arc has to be deleted
    // by the user.
    if (!GetDtbRecord(attr, &record) || DataKind(&record) != ZUCV_DTYPE_POLYLINE) return 0;
    CZuCvDtPolyLine poly;
    // The trial runs on a local polyline and nothing is written. OptimizeShortLengthLine changes
    // that polyline in place, so it has to run before the soundness test, which must see the
    // shortened shape.
    if (!record.GetDtPolyLine(&poly) || !poly.OptimizeShortLengthLine(kPieceLimit)) return 0;
    // The repair is offered only if the result has no short piece left and neither crosses nor
    // nearly touches itself; otherwise one error would be traded for another.
    return PolyIsSound(poly) ? 1 : 0;
}

int CZuCvRoadECElemLineShortChecker::DoRevision(CZuCvRoadECAttr* attr) {
    CQoDtbRecord record;
    if (!GetDtbRecord(attr, &record) || DataKind(&record) != ZUCV_DTYPE_POLYLINE) return 0;
    CZuCvDtPolyLine poly;
    if (!record.GetDtPolyLine(&poly)) return 0;
    // Soundness is not tested again here, so callers should ask IsRevision first. An optimizer
    // result of 0 means no change, and the record is then left unwritten.
    const int optimized = poly.OptimizeShortLengthLine(kPieceLimit);
    if (!optimized) return 0;
    record.SetDtPolyLine(poly);
    // Success is reported only once the changed record has been written back to the figure; a
    // failed write returns 0 like a repair that did nothing.
    return road_check::WriteBack(m_pFig, &record) ? optimized : 0;
}

int CZuCvRoadECElemLineSelfcrossChecker::Check(const RECElemCheckInfo& info, CQoDtbRecord* record,
                                               int* applicable) {
    *applicable = 0;
    if (!LineAttr(info.Attr) || record == nullptr) return 0;
    // Kinds other than polylines are counted as tested and good, unlike in the short-length check,
    // where an unlisted kind stays not applicable.
    if (DataKind(record) != ZUCV_DTYPE_POLYLINE) {
        *applicable = 1;
        return 0;
    }
    CZuCvDtPolyLine poly;
    if (!record->GetDtPolyLine(&poly)) return 0;
    *applicable = 1;
    // A near touch counts as well as a true crossing: a vertex that comes back to within 0.02 of
    // another part of the same polyline fails although nothing crosses.
    return poly.IsSelfCross(kPieceLimit) || poly.IsOnLinePoint(kPieceLimit) ? 1 : 0;
}

int CZuCvRoadECElemLineSelfcrossChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!Switch(info, &CZuCvRoadECCheckOption::IsCheckLineSelfcross)) return 0;
    StoreInfo(info);
    int applicable = 0;
    return Check(info, record, &applicable) == 1 ? AddError(info.Attr, record) : 0;
}

// ---- areas ----------------------------------------------------------------------------

int CZuCvRoadECElemAreaSplineChecker::Check(const RECElemCheckInfo& info, CQoDtbRecord* record, int* applicable) {
    *applicable = 0;
    // The attribute alone is not enough: the record itself must also count as area data under the
    // road rule before its loops are read.
    if (!AreaAttr(info.Attr) || record == nullptr || !CZuCvRoadRule().IsAreaData(record)) return 0;
    const CZuCvDtHatchLoop loops = Loops(record);
    if (!loops.IsValid()) return 0;
    *applicable = 1;
    // This result also gates the other area checks through PlainArea, so allowing a further curve
    // type here would send it into all of their loop tests.
    return loops.IsUseExceptPolyAndArc() ? 1 : 0;
}

int CZuCvRoadECElemAreaSplineChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!Switch(info, &CZuCvRoadECCheckOption::IsCheckAreaLoopElem)) return 0;
    StoreInfo(info);
    int applicable = 0;
    return Check(info, record, &applicable) == 1 ? AddError(info.Attr, record) : 0;
}

int CZuCvRoadECElemAreaSplineChecker::IsRevision(CZuCvRoadECAttr* attr) {
    CQoDtbRecord record;
    if (!GetDtbRecord(attr, &record)) return 0;
    // The conversion is tried on a local record that is never written back, so asking leaves the
    // drawing as it was.
    return CZuCvDtHatchLoop::ConvEllipseAndSpline(&record, 0);
}

int CZuCvRoadECElemAreaSplineChecker::DoRevision(CZuCvRoadECAttr* attr) {
    CQoDtbRecord record;
    if (!GetDtbRecord(attr, &record)) return 0;
    const int converted = CZuCvDtHatchLoop::ConvEllipseAndSpline(&record, 1);
    if (!converted) return 0;
    // After the conversion the outline can pass PlainArea, so a new check run may bring up gaps,
    // short pieces or crossings that were not reported before.
    return road_check::WriteBack(m_pFig, &record) ? converted : 0;
}

int CZuCvRoadECElemAreaNoCloseChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!Switch(info, &CZuCvRoadECCheckOption::IsCheckAreaShort)) return 0;
    StoreInfo(info);
    if (!PlainArea(info, record)) return 0;
    // The limit is the fine 0.001, not the piece limit: ends 0.01 apart already count as open.
    return Loops(record).IsLoopNoClose(kShortLimit) ? AddError(info.Attr, record) : 0;
}

int CZuCvRoadECElemAreaNoCloseChecker::DoRevision(CZuCvRoadECAttr* attr) {
    CQoDtbRecord record;
    if (!GetDtbRecord(attr, &record)) return 0;
    // Uses the same limit as DoCheck, so the gaps closed are judged by the measure that reported
    // them. A gap of 0.01 bridged by a segment leaves a piece under 0.03, which the short-piece
    // check can then report.
    return CZuCvDtHatchLoop::SetClose(&record, kShortLimit);
}

int CZuCvRoadECElemAreaShortChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!Switch(info, &CZuCvRoadECCheckOption::IsCheckAreaShort)) return 0;
    StoreInfo(info);
    if (!PlainArea(info, record)) return 0;
    return Loops(record).IsShortLengthLineAndArc(kPieceLimit) ? AddError(info.Attr, record) : 0;
}

int CZuCvRoadECElemAreaShortChecker::IsRevision(CZuCvRoadECAttr* attr) {
    CQoDtbRecord record;
    if (!GetDtbRecord(attr, &record)) return 0;
    // Works on a copy of the fetched record, because the optimized loops must be examined before
    // the repair is offered.
    CQoDtbRecord trial(record);
    if (!CZuCvDtHatchLoop::OptimizeShortLengthLineAndArc(&trial, kPieceLimit, 0)) return 0;
    // As with polylines, an outline that would still be short somewhere, or would touch or cross
    // itself, is left for the user to redraw.
    return LoopsAreSound(&trial) ? 1 : 0;
}

int CZuCvRoadECElemAreaShortChecker::DoRevision(CZuCvRoadECAttr* attr) {
    CQoDtbRecord record;
    if (!GetDtbRecord(attr, &record)) return 0;
    return CZuCvDtHatchLoop::OptimizeShortLengthLineAndArc(&record, kPieceLimit, 1);
}

int CZuCvRoadECElemAreaSelfcrossChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!Switch(info, &CZuCvRoadECCheckOption::IsCheckAreaSelfcross)) return 0;
    StoreInfo(info);
    if (!PlainArea(info, record)) return 0;
    const CZuCvDtHatchLoop loops = Loops(record);
    // The view is kept in a variable because two tests share it; either one is enough for a single
    // finding, so an outline failing both is reported once.
    return loops.IsOnLinePoint(kPieceLimit) || loops.IsSelfCross(kPieceLimit) ? AddError(info.Attr, record) : 0;
}

int CZuCvRoadECElemAreaMiddleCrossChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!Switch(info, &CZuCvRoadECCheckOption::IsCheckAreaSelfcross)) return 0;
    StoreInfo(info);
    if (!PlainArea(info, record)) return 0;
    // Compares the holes with the outer loop, while the next checker compares holes with each
    // other. Both run under the self-crossing switch, so one area can receive both findings.
    return Loops(record).IsMiddleLoopOverOutsideLoop(kPieceLimit) ? AddError(info.Attr, record) : 0;
}

int CZuCvRoadECElemAreaMiddleSameCrossChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!Switch(info, &CZuCvRoadECCheckOption::IsCheckAreaSelfcross)) return 0;
    StoreInfo(info);
    if (!PlainArea(info, record)) return 0;
    return Loops(record).IsMiddleLoopFriendsOverlap(kPieceLimit) ? AddError(info.Attr, record) : 0;
}
