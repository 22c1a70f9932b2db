// The database table of the controller: placing, creating and destroying databases, the
// active database, display order and the walks over databases.
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/fig_host.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_dtb_views.h"

#include "cad/kernel/dtb/dtb_record_object.h"

#include <cstring>

VT_IMPLEMENT_DYNCREATE(CQoDtbCtrl, CQoFigEntity)

namespace {

// Add gives databases that record no undo a number from 32 up. The others search from 0 and pass
// 32 only when the lower slots are full.
constexpr std::size_t kWorkDtbFirstNo = 32;
// The highest group CQoDtb::SetOrder accepts; a higher limit there without one here would leave
// databases out of the display order.
constexpr int kLastOrderGroup = 7;

// Work databases take part in a database walk only with 0x100, hidden ones with 0x200,
// databases that are not recognised with 0x1.
bool Selected(const CQoDtb& dtb, std::uint32_t flags) {
    if (dtb.IsWorkDtb() != 0 && (flags & kDtbLoopWork) == 0) return false;
    if (dtb.IsDisplay() == 0 && (flags & kDtbLoopHidden) == 0) return false;
    // CQoDtb counts a hidden database as not recognised too, so a walk reaches one only with both
    // 0x200 and 0x1.
    return !(dtb.IsRecog() == 0 && (flags & kDtbLoopNotRecog) == 0);
}

// The identity placement in the figure's unit (1 without figure settings).
void InitArrange(const FigHost* fig, CQoDtb* dtb) {
    CQoArrangeParam param;
    param.Init(fig, nullptr, nullptr);
    dtb->SetArrangeParam(&param);
}

}  // namespace

CQoDtbCtrl::CQoDtbCtrl() {
    Init();
}

CQoDtbCtrl::CQoDtbCtrl(FigHost* fig) : CQoFigEntity(fig) {
    Init();
}

void CQoDtbCtrl::Init() {
    m_iArrangeDtb = -1;
    m_iActiveDtb = -1;
}

CQoDtbCtrl::~CQoDtbCtrl() {
    // The table owns its databases, so a pointer got from GetPtr ends with the controller at the
    // latest.
    for (CQoDtb* dtb : m_aDtb) delete dtb;
    m_aDtb.clear();
    Init();
}

CQoDtbCtrl& CQoDtbCtrl::operator=(const CQoDtbCtrl& other) {
    if (this == &other) return *this;
    CQoFigEntity::operator=(other);
    for (CQoDtb* dtb : m_aDtb) delete dtb;
    // Empty slots are copied as empty, so a database has the same number in both tables and the
    // active and arrange numbers taken over below still fit.
    m_aDtb.assign(other.m_aDtb.size(), nullptr);
    for (std::size_t i = 0; i < other.m_aDtb.size(); ++i) {
        const CQoDtb* src = other.m_aDtb[i];
        if (src == nullptr) continue;
        // An overlay stays one, with its entries, and shows this controller's records.
        if (src->IsKindOf(VT_RUNTIME_CLASS(CQoDtbTemp))) {
            auto* overlay = new CQoDtbTemp(src->GetName());
            *overlay = *static_cast<const CQoDtbTemp*>(src);
            // Set after the assignment, so the overlay ends up on this controller whatever the
            // copy brought along.
            overlay->SetDtbCtrl(this);
            m_aDtb[i] = overlay;
            continue;
        }
        auto* copy = MakeDtb(src->GetName());
        *copy = *src;
        m_aDtb[i] = copy;
    }
    m_iArrangeDtb = other.m_iArrangeDtb;
    m_iActiveDtb = other.m_iActiveDtb;
    return *this;
}

// The figure's host, when there is one, decides which class of database is made; without it a
// plain CQoDtb is used. The caller owns the result until Add accepts it.
CQoDtb* CQoDtbCtrl::MakeDtb() const {
    const FigHost* host = GetFigHost();
    return host != nullptr ? host->NewDtb() : new CQoDtb();
}

CQoDtb* CQoDtbCtrl::MakeDtb(const char* name) const {
    const FigHost* host = GetFigHost();
    return host != nullptr ? host->NewDtb(name) : new CQoDtb(name);
}

// On success the table takes ownership and the slot index becomes the database number. On -1
// (null, no name, or a name already in the searched range) the caller still owns the database and
// has to delete it.
int CQoDtbCtrl::Add(CQoDtb* dtb) {
    if (dtb == nullptr || dtb->GetName().IsEmpty()) return -1;
    std::size_t start = 0;
    if ((dtb->GetCondition() & kDtbNoUndo) != 0) {
        // The gap is filled with empty slots: with 3 databases in the table, the first one without
        // undo gets number 32, and the next ordinary one still gets 3.
        if (m_aDtb.size() < kWorkDtbFirstNo) m_aDtb.resize(kWorkDtbFirstNo, nullptr);
        start = kWorkDtbFirstNo;
    }
    long empty = -1;
    const CString name = dtb->GetName();
    for (std::size_t i = start; i < m_aDtb.size(); ++i) {
        if (m_aDtb[i] == nullptr) {
            // The first empty slot is only remembered, not taken at once, because a later slot may
            // hold the same name.
            if (empty < 0) empty = static_cast<long>(i);
        } else if (m_aDtb[i]->GetName() == name) {
            return -1;
        }
    }
    if (empty < 0) {
        empty = static_cast<long>(m_aDtb.size());
        m_aDtb.push_back(nullptr);
    }
    m_aDtb[static_cast<std::size_t>(empty)] = dtb;
    dtb->SetDtbNo(static_cast<int>(empty));
    // An overlay reaches the databases it shows through its controller.
    if (dtb->IsKindOf(VT_RUNTIME_CLASS(CQoDtbTemp))) static_cast<CQoDtbTemp*>(dtb)->SetDtbCtrl(this);
    return static_cast<int>(empty);
}

int CQoDtbCtrl::Create(const char* name) {
    if (name == nullptr) return -1;
    auto* dtb = MakeDtb(name);
    InitArrange(GetFigHost(), dtb);
    const int no = Add(dtb);
    // A null name is refused earlier; here an empty or duplicate one makes Add fail, and the
    // database is still ours to delete.
    if (no < 0) {
        delete dtb;
        return -1;
    }
    dtb->SetOrder(3);
    return no;
}

// The name serves as a base going in and holds the numbered name coming out, but it is written
// back only when the database was added.
int CQoDtbCtrl::CreateWork(int color, std::uint32_t condition, CString* name) {
    CString chosen = name != nullptr ? *name : CString();
    GetNewDtbName(&chosen);
    auto* dtb = MakeDtb(chosen);
    InitArrange(GetFigHost(), dtb);
    dtb->SetOrder(4);
    // The lock is taken out so that Destroy can remove the database by number, and kDtbNoUndo
    // sends Add to the upper slots. This must come before SetColorNo, which adds bits to the word
    // that SetCondition replaces.
    dtb->SetCondition((condition & ~kDtbLock) | kDtbWork | kDtbNoUndo | 0x4);
    dtb->SetColorNo(color);
    const int no = Add(dtb);
    if (no < 0) {
        delete dtb;
        return -1;
    }
    if (name != nullptr) *name = chosen;
    return no;
}

// A number is added even when the bare name is free: "A" becomes "A 0", or "A 1" if that is taken.
// After 1000 taken names the result is 0 and the name is left at the last one tried.
int CQoDtbCtrl::GetNewDtbName(CString* name) const {
    if (name == nullptr) return 0;
    const CString base = name->IsEmpty() ? CString(kWorkDtbName) : *name;
    CString candidate;
    for (int n = 0; n < 1000; ++n) {
        candidate.Format("%s %d", base.GetString(), n);
        if (FindName(candidate) < 0) {
            *name = candidate;
            return 1;
        }
    }
    *name = candidate;
    return 0;
}

void CQoDtbCtrl::DeleteAllDtb() {
    for (CQoDtb* dtb : m_aDtb) delete dtb;
    // The active number is not reset here; GetActiveDtbNo finds no database behind it and picks
    // again.
    m_aDtb.clear();
    m_iArrangeDtb = -1;
}

// A negative number destroys the whole table without asking for locks; a single locked database is
// refused.
int CQoDtbCtrl::Destroy(int no) {
    if (no < 0) {
        DeleteAllDtb();
        DropDispCache(-1);
        TerminateUndo();
        return 1;
    }
    CQoDtb* dtb = GetPtr(no);
    if (dtb == nullptr || dtb->IsLock() != 0) return 0;
    // Read before the delete, as the undo decision further down comes after the database is gone.
    const bool recordsUndo = (dtb->GetCondition() & kDtbNoUndo) == 0;
    delete dtb;
    // The slot is emptied rather than erased, so the other databases keep their numbers. A later
    // Add may reuse this one, which is why undo steps tied to the number must not outlive the
    // database.
    m_aDtb[static_cast<std::size_t>(no)] = nullptr;
    if (m_iArrangeDtb == no) m_iArrangeDtb = -1;
    DropDispCache(no);
    if (recordsUndo && UndoHolds(no) != 0) ResetUndo();
    return 1;
}

int CQoDtbCtrl::Destroy(const char* name) {
    if (name == nullptr) return Destroy(-1);
    const int no = FindName(name);
    // A name that is not found must stop here: its -1 passed on to Destroy would delete every
    // database.
    return no < 0 ? 0 : Destroy(no);
}

// -1 deletes the databases themselves, while a valid number only empties that database and keeps
// it in its slot.
int CQoDtbCtrl::RemoveAll(int no) {
    if (no == -1) {
        DeleteAllDtb();
        ResetUndo();
        return 1;
    }
    CQoDtb* dtb = GetPtr(no);
    if (dtb == nullptr) return 0;
    if ((dtb->GetCondition() & kDtbNoUndo) == 0 && UndoHolds(no) != 0) ResetUndo();
    return dtb->RemoveAll();
}

int CQoDtbCtrl::FindName(const char* name) const {
    if (name == nullptr) return -1;
    for (std::size_t i = 0; i < m_aDtb.size(); ++i) {
        if (m_aDtb[i] != nullptr && m_aDtb[i]->GetName() == name) return static_cast<int>(i);
    }
    return -1;
}

// Empty slots and numbers out of range both give null, so callers need only one test.
CQoDtb* CQoDtbCtrl::GetPtr(int no) const {
    if (no < 0 || static_cast<std::size_t>(no) >= m_aDtb.size()) return nullptr;
    return m_aDtb[static_cast<std::size_t>(no)];
}

// Any negative number starts the walk: with slots 0 and 2 filled, -1 leads to 0, then 2, then -1.
int CQoDtbCtrl::GetNextDtbNo(int no) const {
    for (int i = no < 0 ? 0 : no + 1; i < GetDtbCount(); ++i) {
        if (m_aDtb[static_cast<std::size_t>(i)] != nullptr) return i;
    }
    return -1;
}

CQoDtb* CQoDtbCtrl::GetNextDtb(const CQoDtb* dtb) const {
    int i = -1;
    if (dtb != nullptr) {
        for (std::size_t k = 0; k < m_aDtb.size(); ++k) {
            if (m_aDtb[k] == dtb) i = static_cast<int>(k);
        }
        // A pointer that is not in the table ends the walk; going on with -1 would start again at
        // the first database.
        if (i < 0) return nullptr;
    }
    while ((i = GetNextDtbNo(i)) >= 0) {
        CQoDtb* next = GetPtr(i);
        if (next->IsWorkDtb() == 0) return next;
    }
    return nullptr;
}

int CQoDtbCtrl::GetNextDispOrderDtbNo(int group, int no) const {
    if (group < 0) group = 0;
    for (int i = no < 0 ? 0 : no + 1; i < GetDtbCount(); ++i) {
        const CQoDtb* dtb = GetPtr(i);
        if (dtb != nullptr && dtb->GetOrder() == group && dtb->IsDisplay() != 0) return i;
    }
    return -1;
}

// Walks group by group and by number inside a group. With orders 3, 0, 3 in slots 0 to 2, all
// displayed, -1 leads to 1, then 0, then 2, then -1. If the database at no has gone, the walk
// ends.
int CQoDtbCtrl::GetNextDispOrderDtbNo(int no) const {
    int group = 0;
    if (no >= 0) {
        const CQoDtb* dtb = GetPtr(no);
        if (dtb == nullptr) return -1;
        group = dtb->GetOrder();
    }
    for (; group <= kLastOrderGroup; ++group) {
        const int next = GetNextDispOrderDtbNo(group, no);
        if (next >= 0) return next;
        // The starting number counts only in its own group; the later groups are searched from
        // slot 0.
        no = -1;
    }
    return -1;
}

// Tries the remembered number, then the standard database by name, then the best of the rest. The
// choice is stored, so it holds until its slot is emptied or another is set. A -1 is stored too,
// but the next call searches again.
int CQoDtbCtrl::GetActiveDtbNo() {
    if (GetPtr(m_iActiveDtb) != nullptr) return m_iActiveDtb;
    m_iActiveDtb = FindName(kStandardDtbName);
    if (m_iActiveDtb >= 0) return m_iActiveDtb;
    int best = -1;
    for (int i = 0; i < GetDtbCount(); ++i) {
        const CQoDtb* dtb = GetPtr(i);
        if (dtb == nullptr || dtb->IsWorkDtb() != 0 || dtb->IsDisplay() == 0 ||
            dtb->IsRecog() == 0 || dtb->GetName() == kArrangeDtbName) {
            continue;
        }
        // The highest order wins, and a tie keeps the lower number: orders 3, 5, 5 in slots 0 to 2
        // give 1.
        if (best < 0 || dtb->GetOrder() > GetPtr(best)->GetOrder()) best = i;
    }
    m_iActiveDtb = best;
    return best;
}

int CQoDtbCtrl::SetActiveDtbNo(int no) {
    const CQoDtb* dtb = GetPtr(no);
    // A work database is refused, and the active number stays as it was.
    if (dtb == nullptr || dtb->IsWorkDtb() != 0) return 0;
    m_iActiveDtb = no;
    return 1;
}

int CQoDtbCtrl::IsDisplay(int no) const {
    const CQoDtb* dtb = GetPtr(no);
    return dtb != nullptr ? dtb->IsDisplay() : 0;
}

int CQoDtbCtrl::IsRecog(int no) const {
    const CQoDtb* dtb = GetPtr(no);
    return dtb != nullptr ? dtb->IsRecog() : 0;
}

long CQoDtbCtrl::GetRecordCount(int no) const {
    const CQoDtb* dtb = GetPtr(no);
    // -1 tells a missing database from an empty one, which gives 0.
    return dtb != nullptr ? static_cast<long>(dtb->GetRecordCount()) : -1;
}

std::uint32_t CQoDtbCtrl::GetCondition(int no) const {
    const CQoDtb* dtb = GetPtr(no);
    return dtb != nullptr ? dtb->GetCondition() : 0;
}

int CQoDtbCtrl::SetCondition(int no, std::uint32_t condition) {
    CQoDtb* dtb = GetPtr(no);
    if (dtb == nullptr) return 0;
    dtb->SetCondition(condition);
    return 1;
}

int CQoDtbCtrl::StopDisplay(int no) {
    CQoDtb* dtb = GetPtr(no);
    // 0 also means display was already stopped, so 1 tells the caller that this call stopped it.
    if (dtb == nullptr || (dtb->GetCondition() & kDtbStopDisplay) != 0) return 0;
    dtb->SetCondition(dtb->GetCondition() | kDtbStopDisplay);
    return 1;
}

int CQoDtbCtrl::StartDisplay(int no) {
    CQoDtb* dtb = GetPtr(no);
    if (dtb == nullptr) return 0;
    // Only the stop bit goes; a database with kDtbHidden set stays hidden.
    dtb->SetCondition(dtb->GetCondition() & ~kDtbStopDisplay);
    return 1;
}

int CQoDtbCtrl::Sleep(int no, int redraw) {
    CQoDtb* dtb = GetPtr(no);
    if (dtb == nullptr || dtb->IsSleep() != 0) return 0;
    // Erased before dtb->Sleep() sets kDtbHidden, while the database still counts as displayed.
    if (redraw != 0) EraseOnViews(no, 0);
    return dtb->Sleep();
}

int CQoDtbCtrl::Resume(int no, int redraw) {
    CQoDtb* dtb = GetPtr(no);
    if (dtb == nullptr || dtb->IsSleep() == 0) return 0;
    if (redraw != 0) DrawOnViews(no, 0);
    return dtb->Resume();
}

int CQoDtbCtrl::NodeBegin(int no, std::uint32_t recNo) {
    CQoDtb* dtb = GetPtr(no);
    // -1 means no such database and 0 that the record is not a live node; otherwise the result is
    // the new depth of the stack.
    return dtb != nullptr ? dtb->BeginNode(recNo) : -1;
}

int CQoDtbCtrl::NodeEnd(int no, int index) {
    CQoDtb* dtb = GetPtr(no);
    return dtb != nullptr ? dtb->EndNode(index) : 0;
}

// The walks fetch each database by number, so a callback that creates or destroys
// databases never leaves them on a stale pointer. visit(number, database) follows the
// callbacks' rule: a negative result ends the walk, any other non-zero one is kept.
template <class Visit>
int CQoDtbCtrl::WalkDtb(std::uint32_t dtbFlags, bool backwards, Visit visit) {
    int result = 0;
    // The count is taken once, so databases appended by a callback are not visited. The second
    // test in the loop ends the walk if a callback clears the table.
    const int count = GetDtbCount();
    for (int k = 0; k < count && k < GetDtbCount(); ++k) {
        const int i = backwards ? count - 1 - k : k;
        CQoDtb* dtb = GetPtr(i);
        if (dtb == nullptr || !Selected(*dtb, dtbFlags)) continue;
        const int r = visit(i, dtb);
        if (r < 0) return r;
        // The last non-zero result wins: 0, 2, 0, 5 gives 5.
        if (r != 0) result = r;
    }
    return result;
}

int CQoDtbCtrl::DtbLoop(std::uint32_t dtbFlags, DtbCtrlLoopProc fn, long data) {
    return WalkDtb(dtbFlags, false, [&](int, CQoDtb* dtb) { return fn(dtb, data); });
}

int CQoDtbCtrl::DtbLoopBack(std::uint32_t dtbFlags, DtbCtrlLoopProc fn, long data) {
    return WalkDtb(dtbFlags, true, [&](int, CQoDtb* dtb) { return fn(dtb, data); });
}

int CQoDtbCtrl::DtbLoopRead(std::uint32_t dtbFlags, std::uint32_t flags, DtbReadProc fn,
                            long data) {
    return WalkDtb(dtbFlags, false,
                   [&](int no, CQoDtb*) { return LoopRead(no, flags, fn, data, 1); });
}

int CQoDtbCtrl::DtbLoopPtr(std::uint32_t dtbFlags, std::uint32_t flags, std::uint16_t mask,
                           DtbLoopProc fn, long data) {
    // While a database is walked the views draw through the figure's draw mask or past it
    // as that database asks (condition 0x20000); afterwards they are as they were.
    DtbViews* views = GetDtbViews();
    return WalkDtb(dtbFlags, false, [&](int, CQoDtb* dtb) {
        // The database's condition is read before its own walk starts, and dtb is not used after
        // it, since a callback may have destroyed the database.
        if (views == nullptr) return dtb->LoopPtr(flags, mask, fn, data, 1);
        const int was =
            views->SetViewsIgnoreDrawMask((dtb->GetCondition() & kDtbNoDrawMask) != 0 ? 1 : 0);
        const int r = dtb->LoopPtr(flags, mask, fn, data, 1);
        // Put back before the result is looked at, so a negative result that ends the walk leaves
        // the views restored as well.
        views->SetViewsIgnoreDrawMask(was);
        return r;
    });
}

int CQoDtbCtrl::GetLastMemoryError(int no) const {
    if (no >= 0) {
        const CQoDtb* dtb = GetPtr(no);
        return dtb != nullptr ? dtb->GetLastMemoryError() : 0;
    }
    // With a negative number, the first error in slot order stands for the whole table.
    for (const CQoDtb* dtb : m_aDtb) {
        if (dtb != nullptr && dtb->GetLastMemoryError() != 0) return dtb->GetLastMemoryError();
    }
    return 0;
}

std::uint64_t CQoDtbCtrl::GetMappedMemorySize(int no) const {
    if (no >= 0) {
        const CQoDtb* dtb = GetPtr(no);
        return dtb != nullptr ? dtb->GetMappingSize() : 0;
    }
    // Summed in 64 bits, as the mappings of many databases together can pass what 32 bits hold.
    std::uint64_t sum = 0;
    for (const CQoDtb* dtb : m_aDtb) {
        if (dtb != nullptr) sum += dtb->GetMappingSize();
    }
    return sum;
}
