// CZuCvSXFChecker: finds and removes duplicated elements of a drawing before it is written
// in the SXF format. It walks every sheet and every arranged symbol definition, sorts the
// elements into cells, asks the checker item registered for a record data type whether
// two elements of a cell duplicate each other, and on request deletes all copies of each
// group but one, checking again until nothing is left or five passes have been made.
//
// One process-wide object (GetZuCvSXFChecker), single-threaded. The checker itself shows
// no message; the figure manager reports through its sync object.
#pragma once

#include <cstdint>

#include "cad/convkernel/base/mvc_observer.h"
#include "cad/convkernel/road/zucv_qo_array.h"
#include "cad/convkernel/sxfattr/zucv_sxf_overlap_check.h"
#include "platform/mfc/mfc_string.h"

class CQoDtbRecord;
class CQoFig;
class CQoSyncUI;
class CZuCvFig;
struct CRuntimeClass;

class CZuCvSXFChecker : public CMVCSubject {
public:
    CZuCvSXFChecker();
    ~CZuCvSXFChecker() override;
    CZuCvSXFChecker(const CZuCvSXFChecker&) = delete;
    CZuCvSXFChecker& operator=(const CZuCvSXFChecker&) = delete;

    // Registers the item class of a record data type; the first registration wins.
    void SetSxfCheckRuntime(int dataType, const CRuntimeClass* runtime);
    void SetFig(CQoFig* fig);
    CZuCvFig* GetFig() const { return m_pFig; }
    // Notifies the observers with kind 1.
    void Initiallize();
    // Clears the previous results and checks: 1 when the check ran (also when it found
    // nothing), 0 when it failed or was cancelled. Observers get kind 0.
    int DoCheck(CQoSyncUI* sync);
    // Amends and re-checks up to five times: 1 when no duplicates are left, else 0.
    int DoAllAmend(CQoSyncUI* sync);
    // Deletes every copy of the group but one, keeping one that carries SXF attributes. 1.
    int DoAmend(OverlapResultParam* group);
    void ClearCheckData(int notify);
    int GetOverlapCount() const;
    const COverlapResultArray* GetOverlapCheckData() const { return &m_aryResults; }
    int GetOverlapArrangeSymbolCount() const { return m_arySymbolResults.GetSize(); }
    // An index outside the symbol lists raises std::invalid_argument.
    const COverlapResultArray* GetArrangeSymbolOverlapCheckData(int index) const;
    unsigned int GetArrangeSymbolElemNo(int index) const;
    // The node name of the symbol definition at that index, read from "ARRANGE DTB". 1.
    int GetSymbolName(int index, CString& name);

private:
    struct WalkData;
    int CheckOverlap();
    int DoAllAmendOverlap();
    CZuCvSXFCheckerItem* GetCheckerItem(CQoDtbRecord* rec);
    int CheckSymbols(int* stepsDone, int totalSteps, int* lastPos, int* progressOn);
    void SendProgress(int pos, int* lastPos, int* progressOn);
    static int OverlapCheckFunc(std::uint32_t flags, CQoDtbRecord* rec, long data);
    static int FindSymbolFunc(std::uint32_t flags, CQoDtbRecord* rec, long data);
    static int RegisterSymbol(CZuCvAutoDelArray<COverlapResultArray*, COverlapResultArray*, unsigned int>* symbols,
                              CZuCvFig* fig, CQoDtbRecord* rec, std::uint32_t flags);

    CZuCvFig* m_pFig = nullptr;
    CQoSyncUI* m_pSync = nullptr;
    COverlapResultArray m_aryResults;
    CZuCvAutoDelArray<COverlapResultArray*, COverlapResultArray*, unsigned int> m_arySymbolResults;
    CQoArray<const CRuntimeClass*, const CRuntimeClass*, int> m_aryItemClasses;
    CZuCvAutoDelArray<CZuCvSXFCheckerItem*, CZuCvSXFCheckerItem*, int> m_aryItems;
};

// The process-wide checker, made on first use.
CZuCvSXFChecker* GetZuCvSXFChecker();
