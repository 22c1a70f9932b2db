// The checker bases of the road base-map check besides the element checker base (in the
// findings header), the process-wide stop flag, and the small helpers the checkers share:
// the long explanation texts and the element reads and writes of an amendment.
#pragma once

#include <initializer_list>

#include "cad/convkernel/roadcheck/zucv_road_ec_error.h"

class CQoDtbRecord;
class CZuCvRoadConnectionIndex;

// Checkers are made by their lists and never stored in records or files, whose class-name
// keys hold 32 bytes: their run-time classes keep their full names outside that registry.
#define ROAD_CHECKER_IMPLEMENT_DYNAMIC(cls, base)                                                           \
    const CRuntimeClass cls::kRuntimeClass = {#cls, static_cast<int>(sizeof(cls)), 0xFFFFu, nullptr,        \
                                              VT_RUNTIME_CLASS(base)};                                      \
    const CRuntimeClass* cls::GetRuntimeClass() const {                                                     \
        return VT_RUNTIME_CLASS(cls);                                                                       \
    }
#define ROAD_CHECKER_IMPLEMENT_DYNCREATE(cls, base)                                                         \
    CObject* cls::CreateObject() {                                                                          \
        return new cls;                                                                                     \
    }                                                                                                       \
    const CRuntimeClass cls::kRuntimeClass = {#cls, static_cast<int>(sizeof(cls)), 0xFFFFu, cls::CreateObject, \
                                              VT_RUNTIME_CLASS(base)};                                      \
    const CRuntimeClass* cls::GetRuntimeClass() const {                                                     \
        return VT_RUNTIME_CLASS(cls);                                                                       \
    }

// Figure-information checkers run once per drawing.
class CZuCvRoadECFigInfoCustomCheckerItem : public CZuCvRoadECErrorInfo {
    VT_DECLARE_DYNAMIC(CZuCvRoadECFigInfoCustomCheckerItem)

public:
    // 1 when a finding was added.
    virtual int DoCheck(const RECFigInfoCheckInfo& info) = 0;

protected:
    CZuCvRoadECFigInfoCustomCheckerItem() = default;
    void StoreInfo(const RECFigInfoCheckInfo& info);

    CQoFig* m_pFig = nullptr;
    CZuCvRoadECErrorData* m_pErrorData = nullptr;
    CZuCvRoadECCheckOption* m_pOption = nullptr;
    CZuCvNumberSetList* m_pDtbData = nullptr;
    CZuCvNumberSetList* m_pLayData = nullptr;
};

// Connection checkers compare the element under check with the other road elements.
// Their findings are never amendable (the argument-less IsRevision is asked).
class CZuCvRoadECElemConnectionCustomCheckerItem : public CZuCvRoadECErrorInfo {
    VT_DECLARE_DYNAMIC(CZuCvRoadECElemConnectionCustomCheckerItem)

public:
    virtual int DoCheck(const RECElemConnectionCheckInfo& info, CQoDtbRecord* record) = 0;
    // The run's cache of partners given by the list that made the checker; without one
    // a checker walks the whole attribute list.
    void SetIndex(CZuCvRoadConnectionIndex* index) { m_pIndex = index; }

protected:
    CZuCvRoadECElemConnectionCustomCheckerItem() = default;
    // Keeps the members of the call; the attribute member is cleared.
    void StoreInfo(const RECElemConnectionCheckInfo& info);

    CQoFig* m_pFig = nullptr;
    CZuCvRoadECErrorData* m_pErrorData = nullptr;
    CZuCvRoadECCheckOption* m_pOption = nullptr;
    CZuCvRoadECAttr* m_pAttr = nullptr;
    CZuCvRoadECAttrList* m_pAttrList = nullptr;
    CZuCvRoadReviseWorkDtb* m_pReviseWorkDtb = nullptr;
    CZuCvRoadConnectionIndex* m_pIndex = nullptr;  // not owned
};

// The stop flag of every running road check in the process: 0 or 1, starts at 0.
int GetStopZuCvRoadCheck();
void SetStopZuCvRoadCheck(int stop);

namespace road_check {

// The converter data type of a clothoid.
inline constexpr int kDataKindClothoid = 9;

// The lines joined with CR LF.
CString JoinLines(std::initializer_list<const char*> lines);
// The converter data type of the element (1 point, 3 segment, 4 polyline, 5 arc, 9
// clothoid, 203 hatching); -1 for none.
int DataKind(CQoDtbRecord* record);
// Reads the element of the numbers through the figure: 1, or 0 when it cannot be read.
int ReadElement(CQoFig* fig, int dtbNo, int elemNo, CQoDtbRecord* record);
// Writes the element back through the figure: 1, or 0.
int WriteBack(CQoFig* fig, CQoDtbRecord* record);
// Writes the road values onto the element under the figure name and the element back;
// 1, or 0 when either fails.
int WriteRoadAttr(CQoFig* fig, int nameIndex, const RoadAttr& attr, CQoDtbRecord* record);

}  // namespace road_check
