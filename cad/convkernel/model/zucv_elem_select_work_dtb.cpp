/*
 * Keeps an element selection by pairing the kernel's group search with a working database. The
 * selector owns the database and the search only points to it, so Open attaches after a successful
 * open and Close detaches before destroying it.
 */
#include "cad/convkernel/model/zucv_elem_select_work_dtb.h"

#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/figure/qo_fig.h"

CZuCvElemSelectWorkDtb::CZuCvElemSelectWorkDtb() {
    // The group search comes with a working database of its own; a new selector has none.
    m_GroupSch.Detach();
}

// A copy takes the search but not the database, so it starts closed; both must never point to one
// working database.
CZuCvElemSelectWorkDtb::CZuCvElemSelectWorkDtb(const CZuCvElemSelectWorkDtb& other) : m_GroupSch(other.m_GroupSch) {
    m_GroupSch.Detach();
}

CZuCvElemSelectWorkDtb& CZuCvElemSelectWorkDtb::operator=(const CZuCvElemSelectWorkDtb& other) {
    if (this != &other) {
        Close();
        m_GroupSch = other.m_GroupSch;
        m_GroupSch.Detach();
    }
    return *this;
}

int CZuCvElemSelectWorkDtb::Open(CQoFig* fig, int order, int colorNo) {
    Close();
    m_GroupSch.SetFig(fig);
    auto work = std::make_unique<CQoWorkDtb>();
    const int result = work->Open(fig, order, colorNo, 0x101);
    // On failure the new database is dropped here and never attached.
    if (result < 0) return result;
    m_pWork = std::move(work);
    m_GroupSch.Attach(m_pWork.get());
    return result;
}

void CZuCvElemSelectWorkDtb::Close() {
    if (m_pWork == nullptr) return;
    m_pWork->RemoveAll();
    m_GroupSch.FigClose(m_GroupSch.GetFig());
    m_GroupSch.Detach();
    m_pWork.reset();
}

int CZuCvElemSelectWorkDtb::AddElem(int dtbNo, std::uint32_t elemNo, int flag) {
    return m_GroupSch.AddElement(m_GroupSch.GetFig(), dtbNo, static_cast<int>(elemNo), flag);
}

int CZuCvElemSelectWorkDtb::RemoveAllElem() {
    if (m_pWork == nullptr) return 0;
    m_pWork->Erase(-1);
    return m_pWork->RemoveAll();
}
