// CZuCvElemSelectWorkDtb: a selection of elements of one figure, the kernel's group search
// over a working database of links that the selector owns. Route and structure code opens
// one on a figure, adds elements by database and element number, counts them and closes.
#pragma once

#include <cstdint>
#include <memory>

#include "cad/kernel/search/qo_group_sch.h"

class CQoFig;
class CQoWorkDtb;

class CZuCvElemSelectWorkDtb {
public:
    CZuCvElemSelectWorkDtb();
    CZuCvElemSelectWorkDtb(const CZuCvElemSelectWorkDtb& other);
    CZuCvElemSelectWorkDtb& operator=(const CZuCvElemSelectWorkDtb& other);
    virtual ~CZuCvElemSelectWorkDtb() { Close(); }

    // Closes first; opens a new working database on the figure (order, colour, flags
    // 0x101). The open result: negative when it failed, and then nothing is attached.
    int Open(CQoFig* fig, int order, int colorNo);
    void Close();
    // The group search's answer.
    int AddElem(int dtbNo, std::uint32_t elemNo, int flag);
    // 0 when nothing is open; else the result of emptying the working database.
    int RemoveAllElem();
    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_GroupSch.GetCount()); }
    int Sleep() { return m_GroupSch.Sleep(); }
    int Resume() { return m_GroupSch.Resume(); }

private:
    CQoGroupSch m_GroupSch;
    std::unique_ptr<CQoWorkDtb> m_pWork;
};
