/*
 * Runs the road check over a drawing, from reading its elements to amending what the findings
 * allow. Reading files each record that carries a road attribute into the check data. The checker
 * then takes that data through the figure-information list once and through the element and
 * connection lists element by element, adding findings to the error data. Amendment lets those
 * findings revise the drawing, then reads and checks everything again, because both the check data
 * and the findings are out of date by then. One stop flag, cleared when DoCheck or DoAmend starts,
 * is polled between steps, and a stopped run returns 0.
 */
#include "cad/convkernel/roadcheck/zucv_road_ec_manager.h"

#include "cad/convkernel/roadcheck/zucv_road_ec_attr_set_checkers.h"
#include "cad/convkernel/roadcheck/zucv_road_ec_connection_checkers.h"
#include "cad/convkernel/roadcheck/zucv_road_ec_coord_checkers.h"
#include "cad/convkernel/roadcheck/zucv_road_ec_elem_style_checkers.h"
#include "cad/convkernel/roadcheck/zucv_road_ec_fig_info_checkers.h"
#include "cad/convkernel/roadcheck/zucv_road_ec_geometry_checkers.h"
#include "cad/convkernel/roadcheck/zucv_road_ec_value_checkers.h"
#include "cad/convkernel/roadcheck/zucv_sxf_attr_road.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "platform/vcl/messages.h"

namespace {

constexpr unsigned kMsgCheckStart = 2028;
constexpr unsigned kMsgCheckEnd = 2027;
constexpr int kMaxAmendPasses = 5;

// Every database that is not a work database, shown or hidden, recognised or not.
constexpr std::uint32_t kReadDtbFlags = 0x201;
// Live records, nested ones included.
constexpr std::uint32_t kReadRecordFlags = 0x401;

// A null window is skipped silently; the re-checks inside DoAmend rely on this to stay quiet.
void Post(QWidget* window, unsigned message) {
    if (window != nullptr) platform::vcl::PostMessage(window, message, 0, 0);
}

bool Stopped() {
    return GetStopZuCvRoadCheck() != 0;
}

template <class Checker>
void DeleteCheckers(CObList& list) {
    // The list holds plain object pointers and does not own them, so each checker is deleted here.
    // GetNext moves p on before the delete.
    for (POSITION p = list.GetHeadPosition(); p != nullptr;) delete static_cast<Checker*>(list.GetNext(p));
    list.RemoveAll();
}

}  // namespace

// ---- check data ---------------------------------------------------------------------

POSITION CZuCvRoadECCheckData::AddDtbData(int dtbNo, int elemNo) {
    // Elements of one database share an entry: three road elements on one sheet leave a count of
    // 1.
    return m_DtbData.AddData(dtbNo, elemNo);
}

POSITION CZuCvRoadECCheckData::AddLayData(int layNo, int nameIndex) {
    return m_LayData.AddData(layNo, nameIndex);
}

POSITION CZuCvRoadECCheckData::AddAttrData(int dtbNo, int layNo, int elemNo, const RoadAttrData& data,
                                          const char* id) {
    return m_AttrData.AddData(dtbNo, layNo, elemNo, data, id);
}

int CZuCvRoadECCheckData::AddData(int dtbNo, int layNo, int elemNo, const RoadAttrData& data, const char* id) {
    // All three additions are tried before any result is looked at, so a return of 0 can still
    // leave some entries in place.
    const POSITION dtb = AddDtbData(dtbNo, elemNo);
    const POSITION lay = AddLayData(layNo, data.NameIndex);
    if (AddAttrData(dtbNo, layNo, elemNo, data, id) == nullptr) return 0;
    return dtb != nullptr && lay != nullptr ? 1 : 0;
}

// The figure pointer is not reset here; ReadData sets it straight afterwards.
void CZuCvRoadECCheckData::RemoveAll() {
    m_DtbData.RemoveAll();
    m_LayData.RemoveAll();
    m_AttrData.RemoveAll();
}

// ---- checker lists ------------------------------------------------------------------

CZuCvRoadECFigInfoCheckerList::CZuCvRoadECFigInfoCheckerList() {
    // This order is also the order in which the drawing's findings are listed.
    m_checkers.AddTail(new CZuCvRoadECFigInfoNoneSheetChecker);
    m_checkers.AddTail(new CZuCvRoadECFigInfoManySheetChecker);
    m_checkers.AddTail(new CZuCvRoadECFigInfoMakeYoushiChecker);
    m_checkers.AddTail(new CZuCvRoadECFigInfoMathCoordinateChecker);
    m_checkers.AddTail(new CZuCvRoadECFigInfoNoneDistanceSignLayerChecker);
    m_checkers.AddTail(new CZuCvRoadECFigInfoNoneStationLayerChecker);
    m_checkers.AddTail(new CZuCvRoadECFigInfoNoneCenterlineLayerChecker);
    m_checkers.AddTail(new CZuCvRoadECFigInfoNoneDataLayerChecker);
    m_checkers.AddTail(new CZuCvRoadECFigInfoResponsibilityChecker);
    m_checkers.AddTail(new CZuCvRoadECFigInfoNoneDataChecker);
}

CZuCvRoadECFigInfoCheckerList::~CZuCvRoadECFigInfoCheckerList() {
    DeleteCheckers<CZuCvRoadECFigInfoCustomCheckerItem>(m_checkers);
}

int CZuCvRoadECFigInfoCheckerList::DoCheck(const RECFigInfoCheckInfo& info) {
    int result = 0;
    for (POSITION p = m_checkers.GetHeadPosition(); p != nullptr;) {
        auto* checker = static_cast<CZuCvRoadECFigInfoCustomCheckerItem*>(m_checkers.GetNext(p));
        // Results are or-ed, so a finding never keeps the later checkers from running. After a
        // stop the return is 0, but findings already added stay in the error data.
        result |= checker->DoCheck(info);
        if (Stopped()) return 0;
    }
    return result;
}

CZuCvRoadECElemCheckDataList::CZuCvRoadECElemCheckDataList() {
    // An element's findings are listed in this order, for example layer, colour, point style and
    // then coordinates for a distance sign. Moving a line reorders the findings and the report
    // made from them.
    m_checkers.AddTail(new CZuCvRoadECElemNotNameChecker);
    m_checkers.AddTail(new CZuCvRoadECElemNameChecker);
    m_checkers.AddTail(new CZuCvRoadECElemClothoidChecker);
    m_checkers.AddTail(new CZuCvRoadECElemLayerChecker);
    m_checkers.AddTail(new CZuCvRoadECElemAttrColorChecker);
    m_checkers.AddTail(new CZuCvRoadECElemNotSettingDateChecker);
    m_checkers.AddTail(new CZuCvRoadECElemNotAttributeSetNameChecker);
    m_checkers.AddTail(new CZuCvRoadECElemNotAttributeSetVersionChecker);
    m_checkers.AddTail(new CZuCvRoadECElemNotDesigneByChecker);
    m_checkers.AddTail(new CZuCvRoadECElemNotAttributesetChecker);
    m_checkers.AddTail(new CZuCvRoadECElemNotRouteNumChecker);
    m_checkers.AddTail(new CZuCvRoadECElemNotGenkyukbnChecker);
    m_checkers.AddTail(new CZuCvRoadECElemNotJyogekbnChecker);
    m_checkers.AddTail(new CZuCvRoadECElemNotPrefixChecker);
    m_checkers.AddTail(new CZuCvRoadECElemNotDistanceChecker);
    m_checkers.AddTail(new CZuCvRoadECElemNotKindChecker);
    m_checkers.AddTail(new CZuCvRoadECElemNotLatitudeChecker);
    m_checkers.AddTail(new CZuCvRoadECElemNotLongitudeChecker);
    m_checkers.AddTail(new CZuCvRoadECElemNotHeightChecker);
    m_checkers.AddTail(new CZuCvRoadECElemNotStationNumChecker);
    m_checkers.AddTail(new CZuCvRoadECElemNotStationDistanceChecker);
    m_checkers.AddTail(new CZuCvRoadECElemNotStationHeightChecker);
    m_checkers.AddTail(new CZuCvRoadECElemNotStationRightSlopeChecker);
    m_checkers.AddTail(new CZuCvRoadECElemNotStationLeftSlopeChecker);
    m_checkers.AddTail(new CZuCvRoadECElemDateChecker);
    m_checkers.AddTail(new CZuCvRoadECElemCoordChecker);
    m_checkers.AddTail(new CZuCvRoadECElemPointStyleChecker);
    m_checkers.AddTail(new CZuCvRoadECElemPointCoordChecker);
    m_checkers.AddTail(new CZuCvRoadECElemLineShortChecker);
    m_checkers.AddTail(new CZuCvRoadECElemLineSelfcrossChecker);
    m_checkers.AddTail(new CZuCvRoadECElemLineFillChecker);
    m_checkers.AddTail(new CZuCvRoadECElemLineTipChecker);
    m_checkers.AddTail(new CZuCvRoadECElemAreaSplineChecker);
    m_checkers.AddTail(new CZuCvRoadECElemAreaNoCloseChecker);
    m_checkers.AddTail(new CZuCvRoadECElemAreaShortChecker);
    m_checkers.AddTail(new CZuCvRoadECElemAreaSelfcrossChecker);
    m_checkers.AddTail(new CZuCvRoadECElemAreaMiddleCrossChecker);
    m_checkers.AddTail(new CZuCvRoadECElemAreaMiddleSameCrossChecker);
}

CZuCvRoadECElemCheckDataList::~CZuCvRoadECElemCheckDataList() {
    DeleteCheckers<CZuCvRoadECElemCustomCheckerItem>(m_checkers);
}

int CZuCvRoadECElemCheckDataList::DoCheck(const RECElemCheckInfo& info) {
    if (info.Attr == nullptr) return 0;
    CQoDtbRecord record;
    // The element is read once and the same record goes to every checker, so a change one made to
    // it would be seen by those after it. An element that cannot be read gives no finding.
    if (!road_check::ReadElement(info.Fig, info.Attr->GetDtbNo(), info.Attr->GetElemNo(), &record)) return 0;
    int result = 0;
    for (POSITION p = m_checkers.GetHeadPosition(); p != nullptr;) {
        auto* checker = static_cast<CZuCvRoadECElemCustomCheckerItem*>(m_checkers.GetNext(p));
        result |= checker->DoCheck(info, &record);
        if (Stopped()) return 0;
    }
    return result;
}

CZuCvRoadECElemConnectionCheckDataList::CZuCvRoadECElemConnectionCheckDataList() {
    m_checkers.AddTail(new CZuCvRoadECElemPointOverlapChecker);
    m_checkers.AddTail(new CZuCvRoadECElemLineOverlapChecker);
    m_checkers.AddTail(new CZuCvRoadECElemStationUnUpperCenterlineChecker);
    m_checkers.AddTail(new CZuCvRoadECElemStationUpperPluralCenterlineChecker);
    // The checkers share the index that is a member of this list. The pointer stays valid because
    // the list cannot be copied and the checkers are deleted before the member is destroyed.
    for (POSITION p = m_checkers.GetHeadPosition(); p != nullptr;)
        static_cast<CZuCvRoadECElemConnectionCustomCheckerItem*>(m_checkers.GetNext(p))->SetIndex(&m_Index);
}

CZuCvRoadECElemConnectionCheckDataList::~CZuCvRoadECElemConnectionCheckDataList() {
    DeleteCheckers<CZuCvRoadECElemConnectionCustomCheckerItem>(m_checkers);
}

int CZuCvRoadECElemConnectionCheckDataList::DoCheck(const RECElemConnectionCheckInfo& info) {
    if (info.Attr == nullptr) return 0;
    m_Index.Prepare(info.Fig, info.AttrList);
    CQoDtbRecord record;
    if (!road_check::ReadElement(info.Fig, info.Attr->GetDtbNo(), info.Attr->GetElemNo(), &record)) return 0;
    int result = 0;
    for (POSITION p = m_checkers.GetHeadPosition(); p != nullptr;) {
        auto* checker = static_cast<CZuCvRoadECElemConnectionCustomCheckerItem*>(m_checkers.GetNext(p));
        result |= checker->DoCheck(info, &record);
        if (Stopped()) return 0;
    }
    return result;
}

// ---- checker ------------------------------------------------------------------------

int CZuCvRoadECChecker::DoCheck(CZuCvRoadECCheckData* data, CZuCvRoadECErrorData* errors,
                                CZuCvRoadECCheckOption* option) {
    if (data == nullptr || errors == nullptr || Stopped()) return 0;
    // The index outlives a run, and an amendment may have changed the drawing since the last one,
    // so it has to be reset before the first element is checked.
    m_Connection.ResetIndex();
    RECFigInfoCheckInfo figInfo{data->GetFig(), errors, option, data->GetDtbData(), data->GetLayData()};
    int result = m_FigInfo.DoCheck(figInfo);
    if (Stopped()) return 0;
    CZuCvRoadECAttrList* attrs = data->GetAttrData();
    CZuCvRoadReviseWorkDtb* work = data->GetReviseWorkDtb();
    // Fixes the order of the element findings: elements without a data type first, then points,
    // lines and areas.
    for (int type : {ROAD_DATA_NONE, ROAD_DATA_POINT, ROAD_DATA_LINE, ROAD_DATA_AREA}) {
        for (POSITION p = attrs->GetHeadPosition(type); p != nullptr;) {
            if (Stopped()) return 0;
            CZuCvRoadECAttr* attr = attrs->GetNext(type, p);
            result |= m_Elem.DoCheck(RECElemCheckInfo{data->GetFig(), errors, option, attr});
            if (Stopped()) return 0;
            // Runs right after the element checkers for the same attribute, which keeps all
            // findings of one element together.
            result |= m_Connection.DoCheck(
                RECElemConnectionCheckInfo{data->GetFig(), errors, option, attr, attrs, work});
        }
    }
    if (Stopped()) return 0;
    // Reached only by a run that was not stopped; a stopped run leaves the element findings as
    // they were added.
    errors->GetElemError()->CheckList();
    return result != 0 ? 1 : 0;
}

// ---- manager ------------------------------------------------------------------------

int CZuCvRoadECManager::DoCheck(CQoFig* fig, CZuCvRoadECCheckOption* option, QWidget* window) {
    // Clears a stop left from an earlier run, which would otherwise end this one at once.
    // DoCheckFnc does not clear it.
    SetStopZuCvRoadCheck(0);
    Post(window, kMsgCheckStart);
    return DoCheckFnc(fig, option, window);
}

int CZuCvRoadECManager::DoCheckFnc(CQoFig* fig, CZuCvRoadECCheckOption* option, QWidget* window) {
    if (fig != nullptr && fig->GetLayerCtrl() != nullptr) fig->GetLayerCtrl()->Modify(-1);
    ReadData(fig, option);
    // Tested before the old findings are cleared, so a stop noticed here leaves the previous
    // findings in place although the check data has already been read anew.
    if (Stopped()) return 0;
    m_ErrorData.RemoveAll();
    const int result = m_Checker.DoCheck(&m_CheckData, &m_ErrorData, option);
    if (Stopped()) return 0;
    Post(window, kMsgCheckEnd);
    return result;
}

void CZuCvRoadECManager::ReadData(CQoFig* fig, CZuCvRoadECCheckOption*) {
    // Emptied before the null tests, so without a figure the check runs on empty data and still
    // reports that no road figures exist.
    m_CheckData.RemoveAll();
    m_CheckData.SetFig(fig);
    if (fig == nullptr || fig->GetDtbCtrl() == nullptr) return;
    fig->GetDtbCtrl()->DtbLoopRead(kReadDtbFlags, kReadRecordFlags, CheckDataLoopFunc,
                                   reinterpret_cast<long>(&m_CheckData));
}

int CZuCvRoadECManager::CheckDataLoopFunc(std::uint32_t, CQoDtbRecord* record, long user) {
    auto* data = reinterpret_cast<CZuCvRoadECCheckData*>(user);
    if (record == nullptr || data == nullptr) return 1;
    RoadAttrData attr;
    CString id;
    CZuCvSxfAttrRoad reader;
    attr.Flags = reader.GetAttr(record, &attr.NameIndex, &attr.Attr, &attr.DataType, &id);
    // Elements with another attribute set, or with none, are left out entirely, even from the
    // database and layer numbers. In a drawing with two road points, one road line and two such
    // elements, three attributes are collected.
    if (CZuCvRoadECErrorInfo::IsRoadAttr(attr.Flags)) {
        attr.Fig = data->GetFig();
        data->AddData(record->GetDtbNo(), static_cast<int>(record->GetLayNo()), static_cast<int>(record->GetElemNo()),
                      attr, id.GetString());
    }
    return 1;
}

void CZuCvRoadECManager::InitErrorData() {
    // Cleared before observers are told, so they find the lists already empty.
    m_ErrorData.RemoveAll();
    Notify(CMVCSubject::Initialize);
}

// Works on the findings held from an earlier check and does not check first.
int CZuCvRoadECManager::DoAmend(CQoFig* fig, CZuCvRoadECCheckOption* option, QWidget* window) {
    SetStopZuCvRoadCheck(0);
    Post(window, kMsgCheckStart);
    int amended = 0;
    int allAutomatic = 1;
    // The first pass runs even when nothing can be revised, so at least one re-check follows
    // unless the run is stopped. Later passes need a revisable finding.
    for (int pass = 0; pass == 0 || m_ErrorData.IsRevision();) {
        for (CZuCvRoadECErrorList* list : {m_ErrorData.GetFigInfoError(), m_ErrorData.GetElemError()}) {
            for (POSITION p = list->GetHeadPosition(); p != nullptr;) {
                // The return is 0 after a stop even if some amendments were already made; they are
                // not undone.
                if (Stopped()) return 0;
                CZuCvRoadECErrorItem* item = list->GetItem(p);
                if (item->IsAutoRevision()) {
                    if (item->DoRevision()) amended = 1;
                } else if (item->IsRevision()) {
                    allAutomatic = 0;
                }
                if (Stopped()) return 0;
            }
        }
        // Replaces all findings, so it must stay outside the loops that walk them. DoCheckFnc is
        // called rather than DoCheck because DoCheck would clear a stop requested during the pass.
        // The null window keeps the end message to the single one below.
        DoCheckFnc(fig, option, nullptr);
        if (Stopped()) return 0;
        // The re-check has built new finding items, so a hold set on an old item is gone; another
        // pass could amend what the host kept back.
        if (!allAutomatic) break;
        // Counts finished passes: pass goes from 0 to 5 and the fifth re-check is the last, which
        // bounds the loop when amendments keep leaving revisable findings. Whatever remains stays
        // in the error data.
        if (++pass >= kMaxAmendPasses) break;
    }
    if (Stopped()) return 0;
    Post(window, kMsgCheckEnd);
    return amended;
}
