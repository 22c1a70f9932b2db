// Revised copies of a drawing's road areas for the checks that compare areas with each
// other: one work database per element database holds copies of the area elements with
// their arcs replaced by polylines, each linked to its source element, and three more
// lists show the separated, overlapping and agreeing parts found. Hosts that compare
// areas build one; the road check itself holds none.
#pragma once

#include <cstdint>

#include "cad/convkernel/drawing/zucv_work_dtb_list.h"
#include "platform/mfc/object.h"

class CQoDtbRecord;
class CQoFig;
class CQoWorkDtb;
class CZuCvRoadECAttrList;

class CZuCvRoadReviseWorkDtb : public CObject {
public:
    CZuCvRoadReviseWorkDtb() = default;
    ~CZuCvRoadReviseWorkDtb() override;
    CZuCvRoadReviseWorkDtb(const CZuCvRoadReviseWorkDtb&) = delete;
    CZuCvRoadReviseWorkDtb& operator=(const CZuCvRoadReviseWorkDtb&) = delete;

    // Binds the figure and opens the four lists afresh: 1, or -1 when one did not open
    // (those that did stay open).
    int Open(CQoFig* fig);
    void RemoveAllRecords();
    // The revise list's answer for the record; 0 without a work database for the number.
    int DeleteRevise(int dtbNo, int recNo);
    // Reads the revised copy of the element: the work database's read result, -1 without
    // a work database for the number. The copy's own database and record numbers and its
    // link step go to the outputs that are given.
    int ReadRevise(int dtbNo, int elemNo, CQoDtbRecord* record, int* workDtbNo, int* recNo, int* extra);
    CQoWorkDtb* GetDispSeparatePtr(int dtbNo) const { return m_Separate.GetPtr(dtbNo); }
    CQoWorkDtb* GetDispOverlapPtr(int dtbNo) const { return m_Overlap.GetPtr(dtbNo); }
    CQoWorkDtb* GetDispAgreePtr(int dtbNo) const { return m_Agree.GetPtr(dtbNo); }
    // Copies every readable area element of the list into the revise list, arcs made
    // polylines: 1, or 0 without a list or an open figure.
    int WriteRevise(CZuCvRoadECAttrList* list);

protected:
    void ArcToPoly();
    void CoordRevise();
    static int pArcToPolyFnc(std::uint32_t flags, CQoDtbRecord* record, int baseDtb, int baseElem, int step,
                             long user);

private:
    CQoFig* m_pFig = nullptr;                 // not owned
    CZuCvRoadECAttrList* m_pAttrList = nullptr;  // not owned
    CZuCvWorkDtbList m_Revise;
    CZuCvWorkDtbList m_Separate;
    CZuCvWorkDtbList m_Overlap;
    CZuCvWorkDtbList m_Agree;
};
