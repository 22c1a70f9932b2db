/*
 * Gives the road checkers their common ground: taking over the data of a call, adding findings,
 * and reading and writing elements through the figure. StoreInfo copies borrowed pointers that
 * stay in the checker after the call, so it has to run before AddError or GetDtbRecord use them.
 * An amendment passes through WriteRoadAttr, which puts the values on the record in memory, and
 * then WriteBack, which stores that record. The stop flag is shared by the process and keeps its
 * value until it is set again.
 */
#include "cad/convkernel/roadcheck/zucv_road_ec_checker_item.h"

#include <atomic>

#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/roadcheck/zucv_sxf_attr_road.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"

ROAD_CHECKER_IMPLEMENT_DYNAMIC(CZuCvRoadECFigInfoCustomCheckerItem, CZuCvRoadECErrorInfo)
ROAD_CHECKER_IMPLEMENT_DYNAMIC(CZuCvRoadECElemConnectionCustomCheckerItem, CZuCvRoadECErrorInfo)

namespace {

// Set from another thread or a message handler while a check runs.
std::atomic<int> g_stopRoadCheck{0};

}  // namespace

int GetStopZuCvRoadCheck() {
    return g_stopRoadCheck.load();
}

void SetStopZuCvRoadCheck(int stop) {
    // Any non-zero request is kept as 1, so 5 reads back as 1.
    g_stopRoadCheck.store(stop != 0 ? 1 : 0);
}

void CZuCvRoadECFigInfoCustomCheckerItem::StoreInfo(const RECFigInfoCheckInfo& info) {
    m_pFig = info.Fig;
    m_pErrorData = info.ErrorData;
    m_pOption = info.Option;
    m_pDtbData = info.DtbData;
    m_pLayData = info.LayData;
}

void CZuCvRoadECElemCustomCheckerItem::StoreInfo(const RECElemCheckInfo& info) {
    m_pFig = info.Fig;
    m_pErrorData = info.ErrorData;
    m_pOption = info.Option;
    // This drops the attribute of the element checked before, which a reused checker would
    // otherwise still point to.
    m_pAttr = nullptr;
}

int CZuCvRoadECElemCustomCheckerItem::AddError(CZuCvRoadECAttr* attr, CQoDtbRecord* record) {
    if (m_pErrorData == nullptr) return 0;
    m_pErrorData->AddElemError(this, attr, road_check::DataKind(record));
    return 1;
}

int CZuCvRoadECElemCustomCheckerItem::GetDtbRecord(CZuCvRoadECAttr* attr, CQoDtbRecord* record) const {
    if (attr == nullptr || m_pFig == nullptr) return 0;
    return road_check::ReadElement(m_pFig, attr->GetDtbNo(), attr->GetElemNo(), record);
}

void CZuCvRoadECElemConnectionCustomCheckerItem::StoreInfo(const RECElemConnectionCheckInfo& info) {
    m_pFig = info.Fig;
    m_pErrorData = info.ErrorData;
    m_pOption = info.Option;
    m_pAttr = nullptr;
    m_pAttrList = info.AttrList;
    m_pReviseWorkDtb = info.ReviseWorkDtb;
}

namespace road_check {

CString JoinLines(std::initializer_list<const char*> lines) {
    CString text;
    // The flag puts breaks between lines only: "a" and "b" give "a\r\nb", and an empty list gives
    // an empty text.
    bool first = true;
    for (const char* line : lines) {
        if (!first) text += "\r\n";
        text += line;
        first = false;
    }
    return text;
}

int DataKind(CQoDtbRecord* record) {
    return record != nullptr ? CZuCvRecord::View(*record).GetZuCvDataType() : ZUCV_DTYPE_NONE;
}

int ReadElement(CQoFig* fig, int dtbNo, int elemNo, CQoDtbRecord* record) {
    // Table numbers start at 0 but element numbers at 1. A negative element number must be stopped
    // here, as the cast below would turn it into a large valid-looking one.
    if (fig == nullptr || fig->GetDtbCtrl() == nullptr || record == nullptr || dtbNo < 0 || elemNo <= 0) return 0;
    return fig->GetDtbCtrl()->Read(dtbNo, static_cast<std::uint32_t>(elemNo), record) >= 0 ? 1 : 0;
}

int WriteBack(CQoFig* fig, CQoDtbRecord* record) {
    if (fig == nullptr || fig->GetDtbCtrl() == nullptr || record == nullptr) return 0;
    // Update has to return more than 0 to count as done, whereas Read above succeeds with 0 too.
    return fig->GetDtbCtrl()->Update(*record) > 0 ? 1 : 0;
}

int WriteRoadAttr(CQoFig* fig, int nameIndex, const RoadAttr& attr, CQoDtbRecord* record) {
    if (fig == nullptr || record == nullptr) return 0;
    CZuCvSxfAttrRoad builder;
    // If the builder refuses the values, the record is not written back and the stored element
    // stays as it was.
    if (!builder.SetAttr(nameIndex, attr, fig->GetDtbCtrl(), record, 1)) return 0;
    return WriteBack(fig, record);
}

}  // namespace road_check
