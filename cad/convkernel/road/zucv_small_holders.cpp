/*
 * Shows chosen elements of a figure through a work set of links, and keeps the process-wide load
 * condition. Open remembers a database number for the short form of WriteElem, and Close forgets
 * it again.
 */
#include "cad/convkernel/road/zucv_small_holders.h"

#include "cad/kernel/figure/qo_fig.h"

namespace {

LoadAppCond g_loadAppCondition = LoadAppCondNone;

}  // namespace

int CZuCvElemDispWorkDtb::Open(CQoFig* fig, int dtbNo, int order, int colorNo) {
    Close();
    // Has to follow Close, which resets the number to -1.
    m_nDtbNo = dtbNo;
    return m_WorkDtb.Open(fig, order, colorNo, 0x101);
}

long CZuCvElemDispWorkDtb::WriteElem(int elemNo) { return WriteElem(m_nDtbNo, elemNo); }

long CZuCvElemDispWorkDtb::WriteElem(int dtbNo, int elemNo) {
    if (dtbNo < 0) return 0;
    return m_WorkDtb.Write(dtbNo, elemNo, 1);
}

int CZuCvElemDispWorkDtb::RemoveAllElem() {
    m_WorkDtb.Erase(-1);
    return m_WorkDtb.RemoveAll();
}

void CZuCvElemDispWorkDtb::Close() {
    m_WorkDtb.RemoveAll();
    if (m_WorkDtb.GetFig() != nullptr) m_WorkDtb.FigClose(m_WorkDtb.GetFig());
    m_WorkDtb.Close();
    m_nDtbNo = -1;
}

LoadAppCond CZuCvEqtStaticInfo::IsLoadApp() { return g_loadAppCondition; }

void CZuCvEqtStaticInfo::SetLoadAppFlag(LoadAppCond condition) { g_loadAppCondition = condition; }
