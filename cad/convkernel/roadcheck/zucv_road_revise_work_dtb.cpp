/*
 * Keeps converted copies of a figure's area elements in one work-record list and opens three
 * further lists beside it for display. Open comes first, since it binds the figure that
 * WriteRevise reads its source records from. WriteRevise stores plain copies, each linked to the
 * database and number of its source element, then goes over the work databases to turn arcs into
 * polylines in place. ReadRevise finds a copy again by that same link, so a rewrite of a copy has
 * to keep it.
 */
#include "cad/convkernel/roadcheck/zucv_road_revise_work_dtb.h"

#include "cad/convkernel/geometry/zucv_dt_hatch_loop.h"
#include "cad/convkernel/roadcheck/zucv_road_ec_attr.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/figure/qo_fig.h"

namespace {

constexpr int kOrder = 6;
// Colour numbers: high half and low half.
constexpr int kReviseColor = 65538;
constexpr int kOverlapColor = 196609;
constexpr int kAgreeColor = 65539;
constexpr std::uint32_t kReviseCondition = 512;
constexpr std::uint32_t kShowCondition = 1;
// Live records of every level.
constexpr std::uint32_t kLiveRecords = 0x401;

// Emptying the list first lets it be opened again for another figure. An answer of zero or below
// from the list's own Open counts as a failure.
int OpenList(CZuCvWorkDtbList& list, CQoFig* fig, int colour, std::uint32_t condition) {
    list.RemoveAll();
    list.SetOrder(kOrder);
    list.SetColorNo(colour);
    list.SetCondition(condition);
    return list.Open(fig, kOrder, colour, condition, 1) > 0 ? 1 : 0;
}

}  // namespace

CZuCvRoadReviseWorkDtb::~CZuCvRoadReviseWorkDtb() {
    m_Revise.Close();
    m_Separate.Close();
    m_Overlap.Close();
    m_Agree.Close();
}

int CZuCvRoadReviseWorkDtb::Open(CQoFig* fig) {
    m_pFig = fig;
    const int revise = OpenList(m_Revise, fig, kReviseColor, kReviseCondition);
    const int separate = OpenList(m_Separate, fig, kReviseColor, kShowCondition);
    const int overlap = OpenList(m_Overlap, fig, kOverlapColor, kShowCondition);
    const int agree = OpenList(m_Agree, fig, kAgreeColor, kShowCondition);
    // The four results are stored before they are combined, because && on the calls themselves
    // would stop at the first failure and leave the later lists unopened.
    return revise && separate && overlap && agree ? 1 : -1;
}

void CZuCvRoadReviseWorkDtb::RemoveAllRecords() {
    m_Revise.RemoveAllRecords();
    m_Separate.RemoveAllRecords();
    m_Overlap.RemoveAllRecords();
    m_Agree.RemoveAllRecords();
}

int CZuCvRoadReviseWorkDtb::DeleteRevise(int dtbNo, int recNo) {
    CQoWorkDtb* work = m_Revise.GetPtr(dtbNo);
    return work != nullptr ? work->Delete(recNo) : 0;
}

int CZuCvRoadReviseWorkDtb::ReadRevise(int dtbNo, int elemNo, CQoDtbRecord* record, int* workDtbNo, int* recNo,
                                       int* extra) {
    CQoWorkDtb* work = m_Revise.GetPtr(dtbNo);
    if (work == nullptr) return -1;
    // Without a copy the search result goes on to Read as it is, and the caller learns of the miss
    // from Read's negative result.
    const int found = work->FindBaseLinkToElemNo(dtbNo, elemNo);
    if (workDtbNo != nullptr) *workDtbNo = m_Revise.GetWorkDtbNo(dtbNo);
    if (recNo != nullptr) *recNo = found;
    int step = 0;
    const int result = work->Read(found, record, nullptr, nullptr, nullptr, &step);
    if (extra != nullptr) *extra = step;
    return result;
}

int CZuCvRoadReviseWorkDtb::WriteRevise(CZuCvRoadECAttrList* list) {
    if (list == nullptr || m_pFig == nullptr || m_pFig->GetDtbCtrl() == nullptr) return 0;
    m_pAttrList = list;
    bool wrote = false;
    for (POSITION p = list->GetHeadPosition(2); p != nullptr;) {
        CZuCvRoadECAttr* attr = list->GetNext(2, p);
        CQoDtbRecord record;
        // The number is tested before the cast, which would turn a negative one into a huge
        // unsigned record number.
        if (attr->GetElemNo() <= 0 ||
            m_pFig->GetDtbCtrl()->Read(attr->GetDtbNo(), static_cast<std::uint32_t>(attr->GetElemNo()), &record) < 0)
            continue;
        m_Revise.StopDisplay();
        m_Revise.Write(attr->GetDtbNo(), &record, attr->GetDtbNo(), attr->GetElemNo(), 1);
        m_Revise.StartDisplay();
        wrote = true;
    }
    // Once for all copies: a copy without arcs is left as it is.
    if (wrote) {
        ArcToPoly();
        CoordRevise();
    }
    return 1;
}

void CZuCvRoadReviseWorkDtb::ArcToPoly() {
    for (int i = 0; i < m_Revise.GetDtbCount(); ++i) {
        CQoWorkDtb* work = m_Revise.GetAt(i);
        work->LoopRead(kLiveRecords, pArcToPolyFnc, reinterpret_cast<long>(work), 1);
    }
}

int CZuCvRoadReviseWorkDtb::pArcToPolyFnc(std::uint32_t, CQoDtbRecord* record, int baseDtb, int baseElem, int step,
                                          long user) {
    auto* work = reinterpret_cast<CQoWorkDtb*>(user);
    // The source link and step received are handed back to Update, so that the converted copy can
    // still be found by its source element.
    if (record != nullptr && work != nullptr && CZuCvDtHatchLoop::ConvArc(record))
        work->Update(record, &baseDtb, &baseElem, &step);
    return 0;
}

void CZuCvRoadReviseWorkDtb::CoordRevise() {
    // The copies keep the coordinates of their sources.
}
