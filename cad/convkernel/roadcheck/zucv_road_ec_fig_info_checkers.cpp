/*
 * Checks a drawing as a whole for its road data: which sheets hold it, the sheets' coordinate
 * system, and whether the road layers exist, are filled and are named properly. A DoCheck adds at
 * most one finding, which points to the checker itself, so the checkers must outlive the error
 * data; the names of several sheets or layers go into that finding as sub data. The sheet and
 * layer checks are skipped when their option is off, while the check for any road data has no
 * switch. The two amendments defined here run later without arguments, on the figure kept from the
 * check, and collect the sheets or layers afresh.
 */
#include "cad/convkernel/roadcheck/zucv_road_ec_fig_info_checkers.h"

#include <vector>

#include "cad/convkernel/base/number_set.h"
#include "cad/convkernel/drawing/zucv_layer.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/drawing/zucv_sheet_undo.h"
#include "cad/convkernel/roadcheck/zucv_road_ec_check_option.h"
#include "cad/convkernel/roadcheck/zucv_road_rule.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "platform/mfc/array.h"

// The second name is the base in the runtime class chain, which searches by class, such as FindPos
// of the error list, follow. A checker with another base must name that one here.
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECFigInfoNoneSheetChecker, CZuCvRoadECFigInfoCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECFigInfoManySheetChecker, CZuCvRoadECFigInfoCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECFigInfoMakeYoushiChecker, CZuCvRoadECFigInfoCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECFigInfoMathCoordinateChecker, CZuCvRoadECFigInfoCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECFigInfoNoneDistanceSignLayerChecker, CZuCvRoadECFigInfoCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECFigInfoNoneStationLayerChecker, CZuCvRoadECFigInfoCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECFigInfoNoneCenterlineLayerChecker, CZuCvRoadECFigInfoCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECFigInfoNoneDataLayerChecker, CZuCvRoadECFigInfoCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECFigInfoResponsibilityChecker, CZuCvRoadECFigInfoCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECFigInfoNoneDataChecker, CZuCvRoadECFigInfoCustomCheckerItem)

CString CZuCvRoadECFigInfoNoneSheetChecker::GetTitle(const ErrorItemPlam&) const {
    // The parameter is ignored here and in the other texts of this file: a finding about the whole
    // figure has no attribute to describe.
    return "シートに道路属性図形がありません。";
}

int CZuCvRoadECFigInfoNoneSheetChecker::GetKubun() const {
    // Counted by GetErrorCount; the checkers that answer ROAD_KUBUN_QUESTION are counted by
    // GetQuestionCount instead.
    return ROAD_KUBUN_ERROR;
}

CString CZuCvRoadECFigInfoNoneSheetChecker::GetTextInfo(const ErrorItemPlam&) const {
    // The texts share one layout of three blocks parted by empty lines: the finding, the automatic
    // amendment and a hint for amending by hand. The middle block has to agree with what the
    // checker's DoRevision does.
    return road_check::JoinLines({"●エラー情報",
                                 "シートに道路属性図形がありません。",
                                 "",
                                 "●自動修正方法",
                                 "自動修正できません。",
                                 "",
                                 "●手動修正ヒント",
                                 "用紙に道路属性図形がある場合、移動コマンドまたはシート移動コマンドで移動してください。"});
}

CString CZuCvRoadECFigInfoManySheetChecker::GetTitle(const ErrorItemPlam&) const {
    return "複数のシートに道路属性図形が作図されています。";
}

int CZuCvRoadECFigInfoManySheetChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

CString CZuCvRoadECFigInfoManySheetChecker::GetTextInfo(const ErrorItemPlam&) const {
    // The text stays the same however many sheets are involved, since the check stops counting at
    // two.
    return road_check::JoinLines({"●エラー情報",
                                 "複数のシートに道路属性図形が作図されています。",
                                 "",
                                 "●自動修正方法",
                                 "自動修正できません。",
                                 "",
                                 "●手動修正ヒント",
                                 "道路属性図形は1つのシートに作図されていなければなりません。移動コマンドまたはシート移動コマンドで道路属性図形を移動してください。"});
}

CString CZuCvRoadECFigInfoMakeYoushiChecker::GetTitle(const ErrorItemPlam&) const {
    return "用紙に道路属性図形が存在します。";
}

int CZuCvRoadECFigInfoMakeYoushiChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

CString CZuCvRoadECFigInfoMakeYoushiChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "用紙に道路属性図形が存在します。",
                                 "",
                                 "●自動修正方法",
                                 "自動修正できません。",
                                 "",
                                 "●手動修正ヒント",
                                 "道路属性図形はシートに作図する必要があります。移動コマンドまたはシート移動コマンドで移動してください。"});
}

CString CZuCvRoadECFigInfoMathCoordinateChecker::GetTitle(const ErrorItemPlam&) const {
    return "シートの座標系が数学座標系に設定されています。";
}

int CZuCvRoadECFigInfoMathCoordinateChecker::GetKubun() const {
    // A confirmation, although it can be amended automatically: the kind and the ability to amend
    // are independent of each other.
    return ROAD_KUBUN_QUESTION;
}

CString CZuCvRoadECFigInfoMathCoordinateChecker::GetTextInfo(const ErrorItemPlam&) const {
    // The sheets concerned are not named here; DoCheck adds their names to the finding as sub
    // data.
    return road_check::JoinLines({"●エラー情報",
                                 "シートの座標系が数学座標系に設定されています。",
                                 "",
                                 "●自動修正方法",
                                 "全シートの座標系を測地座標系に設定します。",
                                 "",
                                 "●手動修正ヒント",
                                 "シート設定コマンドで座標系を測地座標系に変更してください。"});
}

CString CZuCvRoadECFigInfoNoneDistanceSignLayerChecker::GetTitle(const ErrorItemPlam&) const {
    return "完成平面図に必要なレイヤ（距離標レイヤ）がありません。";
}

int CZuCvRoadECFigInfoNoneDistanceSignLayerChecker::GetKubun() const {
    return ROAD_KUBUN_QUESTION;
}

CString CZuCvRoadECFigInfoNoneDistanceSignLayerChecker::GetTextInfo(const ErrorItemPlam&) const {
    // The layer name is fixed wording, while the layer that is checked comes from CZuCvRoadRule by
    // figure name. If the rule changes, this text has to be changed with it.
    return road_check::JoinLines({"●エラー情報",
                                 "C-BMK-BMKZ-KMPOSTレイヤが存在しない、または図形要素がありません。",
                                 "",
                                 "●自動修正方法",
                                 "自動修正できません。",
                                 "",
                                 "●手動修正ヒント",
                                 "距離標データが無い場合、点データ作図コマンドで距離標を作図してください。"});
}

CString CZuCvRoadECFigInfoNoneStationLayerChecker::GetTitle(const ErrorItemPlam&) const {
    return "完成平面図に必要なレイヤ（測点レイヤ）がありません。";
}

int CZuCvRoadECFigInfoNoneStationLayerChecker::GetKubun() const {
    return ROAD_KUBUN_QUESTION;
}

CString CZuCvRoadECFigInfoNoneStationLayerChecker::GetTextInfo(const ErrorItemPlam&) const {
    // Here too the layer name is written out and must match the rule's layer for
    // ROAD_ELEM_STATION.
    return road_check::JoinLines({"●エラー情報",
                                 "C-BMK-BMKZ-STATIONレイヤが存在しない、または図形要素がありません。",
                                 "",
                                 "●自動修正方法",
                                 "自動修正できません。",
                                 "",
                                 "●手動修正ヒント",
                                 "測点データが無い場合、点データ作図コマンドで測点を作図してください。"});
}

CString CZuCvRoadECFigInfoNoneCenterlineLayerChecker::GetTitle(const ErrorItemPlam&) const {
    return "完成平面図に必要なレイヤ（道路中心線レイヤ）がありません。";
}

int CZuCvRoadECFigInfoNoneCenterlineLayerChecker::GetKubun() const {
    return ROAD_KUBUN_QUESTION;
}

CString CZuCvRoadECFigInfoNoneCenterlineLayerChecker::GetTextInfo(const ErrorItemPlam&) const {
    // Must match the rule's layer for ROAD_ELEM_CENTER_LINE.
    return road_check::JoinLines({"●エラー情報",
                                 "C-BMKレイヤが存在しない、または図形要素がありません。",
                                 "",
                                 "●自動修正方法",
                                 "自動修正できません。",
                                 "",
                                 "●手動修正ヒント",
                                 "道路中心線データが無い場合、線データ作図コマンドで道路中心線を作図してください。"});
}

CString CZuCvRoadECFigInfoNoneDataLayerChecker::GetTitle(const ErrorItemPlam&) const {
    return "完成平面図のレイヤに対象の道路属性図形がありません。";
}

int CZuCvRoadECFigInfoNoneDataLayerChecker::GetKubun() const {
    return ROAD_KUBUN_QUESTION;
}

CString CZuCvRoadECFigInfoNoneDataLayerChecker::GetTextInfo(const ErrorItemPlam&) const {
    // Covers a layer that does hold elements, but none with the road attribute its name calls for;
    // a missing or empty layer is the business of the three checkers above.
    return road_check::JoinLines({"●エラー情報",
                                 "レイヤに適した道路属性図形がありません。",
                                 "",
                                 "●自動修正方法",
                                 "自動修正できません。",
                                 "",
                                 "●手動修正ヒント",
                                 "レイヤに適した道路属性図形を作図してください。",
                                 "またはレイヤ名を変更するか、該当するレイヤにある全ての図形要素を他のレイヤへ移動してください。"});
}

CString CZuCvRoadECFigInfoResponsibilityChecker::GetTitle(const ErrorItemPlam&) const {
    return "完成平面図のレイヤ名で責任主体が[C]になっていません。";
}

int CZuCvRoadECFigInfoResponsibilityChecker::GetKubun() const {
    return ROAD_KUBUN_QUESTION;
}

CString CZuCvRoadECFigInfoResponsibilityChecker::GetTextInfo(const ErrorItemPlam&) const {
    // The amendment described here is carried out by DoRevision below, on the used road layers.
    return road_check::JoinLines({"●エラー情報",
                                 "完成平面図のレイヤ名で責任主体は[C]にする必要があります。",
                                 "",
                                 "●自動修正方法",
                                 "責任主体を[C]に変更します。",
                                 "",
                                 "●手動修正ヒント",
                                 "レイヤ設定コマンドでレイヤ名の責任主体を[C]に変更してください。"});
}

CString CZuCvRoadECFigInfoNoneDataChecker::GetTitle(const ErrorItemPlam&) const {
    return "道路属性図形が存在しません。";
}

int CZuCvRoadECFigInfoNoneDataChecker::GetKubun() const {
    return ROAD_KUBUN_QUESTION;
}

CString CZuCvRoadECFigInfoNoneDataChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "道路属性図形が一つもありません。",
                                 "",
                                 "●自動修正方法",
                                 "自動修正できません。",
                                 "",
                                 "●手動修正ヒント",
                                 "道路属性図形をデータ作図コマンドで作成してください。"});
}

namespace {

// Without options the check counts as switched off, so nothing is reported.
int SheetSwitch(const RECFigInfoCheckInfo& info) {
    return info.Option != nullptr && info.Option->IsCheckSheet();
}

int LayerSwitch(const RECFigInfoCheckInfo& info) {
    return info.Option != nullptr && info.Option->IsCheckLayer();
}

// Null when there is no figure, no database control or the database is not a sheet; the callers
// test for it.
CZuCvSheet* SheetOf(CQoFig* fig, int dtbNo) {
    const CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    return ctrl != nullptr ? ZuCvCast<CZuCvSheet>(*ctrl, ctrl->GetPtr(dtbNo)) : nullptr;
}

// How many databases of the DTB data are sheets, counting up to `stopAt`.
int CountSheetDtbs(CQoFig* fig, CZuCvNumberSetList* dtbData, int stopAt) {
    // The limit saves walking the whole list: 1 answers whether there is a sheet at all, 2 whether
    // there is more than one. The result never exceeds the limit, so it is not a total.
    int count = 0;
    if (dtbData == nullptr) return 0;
    for (POSITION p = dtbData->GetHeadPosition(); p != nullptr && count < stopAt;) {
        // GetNext also moves the position on, so it must be called exactly once in each round.
        CZuCvSheet* sheet = SheetOf(fig, dtbData->GetNext(p)->GetNo());
        if (sheet != nullptr && sheet->IsSheetDtb(0)) ++count;
    }
    return count;
}

// The sheets in the mathematical coordinate system that hold data.
std::vector<CZuCvSheet*> MathSheets(CQoFig* fig) {
    std::vector<CZuCvSheet*> out;
    CZuCvSheetCtrl* ctrl = fig != nullptr ? ZuCvSheetCtrl(fig) : nullptr;
    if (ctrl == nullptr) return out;
    CPtrArray sheets;
    // The array holds untyped pointers, so each is first taken as a CQoDtb and then cast with a
    // check to the sheet class.
    ctrl->GetSheets(sheets, 0);
    for (int i = 0; i < sheets.GetSize(); ++i) {
        auto* sheet = ZuCvCast<CZuCvSheet>(*ctrl, static_cast<CQoDtb*>(sheets.GetAt(i)));
        // The null test must come first. Coordinate system 0 is the one the amendment sets, so an
        // amended sheet is no longer picked; a sheet without data is neither reported nor changed.
        if (sheet != nullptr && sheet->IsSheetDtb(0) && sheet->HasEnableData() && sheet->GetCoordinate() != 0)
            out.push_back(sheet);
    }
    return out;
}

// Null when there is no figure or its layer control is of another class.
CZuCvLayerCtrl* LayerCtrl(CQoFig* fig) {
    return fig != nullptr ? ZuCvCast<CZuCvLayerCtrl>(fig->GetLayerCtrl()) : nullptr;
}

// The finding just added, for its sub data.
CZuCvRoadECErrorItem* AddWithSubData(CZuCvRoadECErrorData* errors, CZuCvRoadECErrorInfo* info,
                                     const std::vector<CString>& names) {
    // The error data must be present: unlike the options, it is used without a test.
    const POSITION p = errors->AddFigInfoError(info);
    auto* item = p != nullptr ? static_cast<CZuCvRoadECErrorItem*>(errors->GetFigInfoError()->GetAt(p)) : nullptr;
    // The names keep the order they were collected in, and they become the extra columns of the
    // finding in the report.
    if (item != nullptr)
        for (const CString& name : names) item->AddTailSubData(name.GetString());
    return item;
}

// 1 when the figure name's road layer is missing or empty.
int RequiredLayerMissing(const RECFigInfoCheckInfo& info, int nameIndex) {
    CZuCvRoadRule rule;
    const int number = rule.GetLayerNo(nameIndex, info.Fig, 0);
    CZuCvLayerCtrl* ctrl = LayerCtrl(info.Fig);
    // The number is tested first, so a negative one is never looked up; it ends as a missing
    // layer, as does a figure without a layer control.
    CZuCvLayer* layer = number >= 0 && ctrl != nullptr ? ctrl->GetZuCvLayer(number) : nullptr;
    return layer == nullptr || layer->GetUsedCount() == 0 ? 1 : 0;
}

// Shared by the three checks for a required layer. The caller passes itself, because the finding
// must point to the checker that supplies its texts.
int CheckRequiredLayer(CZuCvRoadECFigInfoCustomCheckerItem* self, const RECFigInfoCheckInfo& info, int nameIndex) {
    if (!RequiredLayerMissing(info, nameIndex)) return 0;
    info.ErrorData->AddFigInfoError(self);
    return 1;
}

// The used road layers of the control in layer order that the test picks.
template <class Test>
std::vector<CZuCvLayer*> UsedRoadLayers(CZuCvLayerCtrl* ctrl, const CZuCvRoadRule& rule, Test test) {
    // The pointers belong to the control that was passed in and are valid only as long as it
    // lives, which matters when that control is a local copy.
    std::vector<CZuCvLayer*> out;
    if (ctrl == nullptr) return out;
    for (int i = 0; i < ctrl->GetCount(); ++i) {
        CZuCvLayer* layer = ctrl->GetZuCvAt(i);
        // Empty layers are passed over, so a layer without elements is reported neither for its
        // content nor for its name.
        if (layer == nullptr || layer->GetUsedCount() == 0) continue;
        const int index = rule.GetRoadElemNameIndex(layer);
        // The test is called only for a layer that the rule links to a figure name, and it
        // receives that name's index.
        if (index != ROAD_ELEM_NONE && test(layer, index)) out.push_back(layer);
    }
    return out;
}

std::vector<CString> LayerNames(const std::vector<CZuCvLayer*>& layers) {
    std::vector<CString> names;
    for (CZuCvLayer* layer : layers) names.emplace_back(layer->GetName());
    return names;
}

}  // namespace

int CZuCvRoadECFigInfoNoneSheetChecker::DoCheck(const RECFigInfoCheckInfo& info) {
    if (!SheetSwitch(info)) return 0;
    // Reached only with the switch on; a skipped check leaves what an earlier call stored.
    StoreInfo(info);
    // Missing database data counts as zero sheets and therefore gives a finding.
    if (CountSheetDtbs(info.Fig, info.DtbData, 1) > 0) return 0;
    info.ErrorData->AddFigInfoError(this);
    return 1;
}

int CZuCvRoadECFigInfoManySheetChecker::DoCheck(const RECFigInfoCheckInfo& info) {
    if (!SheetSwitch(info)) return 0;
    StoreInfo(info);
    // With road data on three sheets the count stops at 2 and one finding is added; with one sheet
    // the count is 1 and nothing is reported.
    if (CountSheetDtbs(info.Fig, info.DtbData, 2) < 2) return 0;
    info.ErrorData->AddFigInfoError(this);
    return 1;
}

int CZuCvRoadECFigInfoMakeYoushiChecker::DoCheck(const RECFigInfoCheckInfo& info) {
    if (!SheetSwitch(info)) return 0;
    StoreInfo(info);
    // No data means no road figure on a paper, so nothing is reported here, in contrast to the
    // check for a missing sheet.
    if (info.DtbData == nullptr) return 0;
    for (POSITION p = info.DtbData->GetHeadPosition(); p != nullptr;) {
        CZuCvSheet* sheet = SheetOf(info.Fig, info.DtbData->GetNext(p)->GetNo());
        if (sheet != nullptr && sheet->IsLayoutPaper()) {
            // The first layout paper found settles the matter; further ones add no finding.
            info.ErrorData->AddFigInfoError(this);
            return 1;
        }
    }
    return 0;
}

int CZuCvRoadECFigInfoMathCoordinateChecker::DoCheck(const RECFigInfoCheckInfo& info) {
    if (!SheetSwitch(info)) return 0;
    StoreInfo(info);
    // Goes through the sheets of the figure itself, not through the road data, so a sheet is
    // reported even if it holds no road element.
    const std::vector<CZuCvSheet*> sheets = MathSheets(info.Fig);
    if (sheets.empty()) return 0;
    std::vector<CString> names;
    for (CZuCvSheet* sheet : sheets) names.push_back(sheet->GetName());
    AddWithSubData(info.ErrorData, this, names);
    return 1;
}

int CZuCvRoadECFigInfoMathCoordinateChecker::DoRevision() {
    // Null as long as no check has stored a figure; there is nothing to amend then.
    if (m_pFig == nullptr) return 0;
    int changed = 0;
    CZuCvSheetUndo undo(m_pFig);
    // The list is built once before the loop, so setting the coordinate system inside does not
    // disturb the walk.
    for (CZuCvSheet* sheet : MathSheets(m_pFig)) {
        SheetInfo oldInfo{};
        SheetInfo newInfo{};
        ArrangeParam oldParam{};
        ArrangeParam newParam{};
        // The old state must be read before SetCoordinate and the new one after it, because the
        // undo step is made of both. The arrangement is recorded along with the sheet information.
        sheet->GetSheetInfo(&oldInfo);
        sheet->GetArrangeParam(&oldParam);
        sheet->SetCoordinate(0);
        sheet->GetSheetInfo(&newInfo);
        sheet->GetArrangeParam(&newParam);
        // The undo step is written only if the operation was accepted; the sheet counts as changed
        // either way.
        if (undo.OperationEditSheet(sheet->GetDtbNo(), &oldInfo, &newInfo, &oldParam, &newParam)) undo.Write();
        changed = 1;
    }
    // Set once after the loop and only if a sheet was changed, so a call that finds nothing leaves
    // the figure unmarked.
    if (changed) m_pFig->SetModifiedFlag(1);
    return changed;
}

int CZuCvRoadECFigInfoNoneDistanceSignLayerChecker::DoCheck(const RECFigInfoCheckInfo& info) {
    if (!LayerSwitch(info)) return 0;
    StoreInfo(info);
    // The figure name is what sets the three required layer checks apart; the rule turns it into a
    // layer number.
    return CheckRequiredLayer(this, info, ROAD_ELEM_DISTANCE_SIGN);
}

int CZuCvRoadECFigInfoNoneStationLayerChecker::DoCheck(const RECFigInfoCheckInfo& info) {
    if (!LayerSwitch(info)) return 0;
    StoreInfo(info);
    // The station layer is judged by its used count alone, so elements without a road attribute
    // are enough to satisfy this check.
    return CheckRequiredLayer(this, info, ROAD_ELEM_STATION);
}

int CZuCvRoadECFigInfoNoneCenterlineLayerChecker::DoCheck(const RECFigInfoCheckInfo& info) {
    if (!LayerSwitch(info)) return 0;
    StoreInfo(info);
    return CheckRequiredLayer(this, info, ROAD_ELEM_CENTER_LINE);
}

int CZuCvRoadECFigInfoNoneDataLayerChecker::DoCheck(const RECFigInfoCheckInfo& info) {
    if (!LayerSwitch(info)) return 0;
    StoreInfo(info);
    CZuCvRoadRule rule;
    const std::vector<CZuCvLayer*> layers =
        UsedRoadLayers(LayerCtrl(info.Fig), rule, [&](CZuCvLayer* layer, int index) {
            // LayData is keyed by layer number and holds the figure-name indexes found there.
            const POSITION p = info.LayData != nullptr ? info.LayData->Find(layer->GetNo()) : nullptr;
            // A layer is picked when nothing was recorded for it or its own name is not among the
            // indexes. For example, a station layer on which only distance signs were found is
            // reported. Without LayData, all used road layers are.
            return p == nullptr || info.LayData->GetAt(p)->Find(index) < 0;
        });
    if (layers.empty()) return 0;
    AddWithSubData(info.ErrorData, this, LayerNames(layers));
    return 1;
}

int CZuCvRoadECFigInfoResponsibilityChecker::DoCheck(const RECFigInfoCheckInfo& info) {
    if (!LayerSwitch(info)) return 0;
    StoreInfo(info);
    CZuCvRoadRule rule;
    // Here the figure name does not matter, only the responsible party in the layer name, so the
    // index is ignored.
    const std::vector<CZuCvLayer*> layers = UsedRoadLayers(
        LayerCtrl(info.Fig), rule, [&](CZuCvLayer* layer, int) { return !rule.IsResponsibilityC(layer); });
    if (layers.empty()) return 0;
    // One finding covers all these layers, with their names as sub data.
    AddWithSubData(info.ErrorData, this, LayerNames(layers));
    return 1;
}

int CZuCvRoadECFigInfoResponsibilityChecker::DoRevision() {
    CZuCvLayerCtrl* ctrl = LayerCtrl(m_pFig);
    // Also the way out when no figure was stored, since LayerCtrl answers null for it; m_pFig can
    // therefore be used below without a further test.
    if (ctrl == nullptr) return 0;
    ctrl->Modify(-1);
    // The renaming is done on a copy of the layers and handed back in one Update, so the figure's
    // own layers are not altered while they are being searched.
    CZuCvLayerCtrl copy(m_pFig);
    copy.Copy(*ctrl, 0xffff);
    CZuCvRoadRule rule;
    // These pointers lead into the copy, so changing them does not touch the figure until Update.
    const std::vector<CZuCvLayer*> layers =
        UsedRoadLayers(&copy, rule, [&](CZuCvLayer* layer, int) { return !rule.IsResponsibilityC(layer); });
    for (CZuCvLayer* layer : layers) rule.SetResponsibilityC(layer);
    // Leaves before Update and the modified flag, so a figure with nothing to rename is not marked
    // as changed.
    if (layers.empty()) return 0;
    ctrl->Update(copy, 0xffff);
    m_pFig->SetModifiedFlag(1);
    return 1;
}

int CZuCvRoadECFigInfoNoneDataChecker::DoCheck(const RECFigInfoCheckInfo& info) {
    StoreInfo(info);
    CZuCvLayerCtrl* ctrl = LayerCtrl(info.Fig);
    // If the data or the layer control is missing, the search is skipped and the finding below is
    // added.
    if (info.DtbData != nullptr && ctrl != nullptr) {
        for (POSITION p = info.DtbData->GetHeadPosition(); p != nullptr;) {
            const CZuCvNumberSet* set = info.DtbData->GetNext(p);
            for (int i = 0; i < set->GetSize(); ++i) {
                CQoDtbRecord record;
                // An element that cannot be read is no proof of road data; the search goes on with
                // the next one.
                if (!road_check::ReadElement(info.Fig, set->GetNo(), set->GetInt(i), &record)) continue;
                CZuCvLayer* layer = ctrl->GetZuCvLayer(static_cast<int>(record.GetLayNo()));
                // One element on a layer that is not a work layer is enough to end the check
                // without a finding. Elements on work layers do not count, so a drawing with road
                // data only there is still reported.
                if (layer != nullptr && !layer->IsWorkLayer()) return 0;
            }
        }
    }
    info.ErrorData->AddFigInfoError(this);
    return 1;
}
