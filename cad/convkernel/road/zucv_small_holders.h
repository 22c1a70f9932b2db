// Three small holders of the road data: a work set that shows chosen elements of one
// element database of a figure (to highlight them), the process-wide flag of how the
// application was loaded, and a construction kind's name with its standard layers.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/convkernel/base/sys_helpers.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "platform/mfc/mfc_string.h"

class CZuCvElemDispWorkDtb : public CObject {
public:
    CZuCvElemDispWorkDtb() = default;
    CZuCvElemDispWorkDtb(const CZuCvElemDispWorkDtb& other) = default;
    CZuCvElemDispWorkDtb& operator=(const CZuCvElemDispWorkDtb& other) = default;
    ~CZuCvElemDispWorkDtb() override { Close(); }

    // Closes first, then opens the work set on the figure (condition 0x101) for the
    // elements of the database: the work set's Open result.
    int Open(CQoFig* fig, int dtbNo, int order, int colorNo);
    // A link to the element of the remembered database: 0 while none is remembered.
    long WriteElem(int elemNo);
    long WriteElem(int dtbNo, int elemNo);
    // Erases the shown elements and removes every link.
    int RemoveAllElem();
    long GetCount() const { return m_WorkDtb.GetCount(); }
    int Sleep() { return m_WorkDtb.Sleep(); }
    int Resume() { return m_WorkDtb.Resume(); }
    void Close();
    int GetDtbNo() const { return m_nDtbNo; }

private:
    CQoWorkDtb m_WorkDtb;
    std::int32_t m_nDtbNo = -1;
};

// How the application was loaded, for the whole process (-1 until set).
class CZuCvEqtStaticInfo : public CObject {
public:
    static LoadAppCond IsLoadApp();
    static void SetLoadAppFlag(LoadAppCond condition);
};

struct tagStdDrawingLayer {
    CString sLayerName;
};

// A construction kind's name and its standard drawing layers.
class CZuCvConstKindCtrl {
public:
    CZuCvConstKindCtrl() = default;
    virtual ~CZuCvConstKindCtrl() = default;

    CString m_sName;
    std::vector<tagStdDrawingLayer> m_aryLayers;
};
