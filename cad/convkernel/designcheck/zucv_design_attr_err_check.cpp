/*
 * Checks the design attributes of a drawing for shared identifiers and for work types the manager
 * has no name for, and repairs or removes them. DoCheck clears the checkers, walks the sheets and
 * lets ErrCheckFunc offer each element with an attribute to every checker, then tells the
 * listeners. The checkers keep only sheet and element numbers, so the repair methods read the
 * record again before they write it. Repairs leave the found lists as they are; a new DoCheck
 * brings them up to date.
 */
#include "cad/convkernel/designcheck/zucv_design_attr_err_check.h"

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/text_conv.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/bindings/koshu_manager.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "platform/mfc/exceptions.h"

namespace {

DesignAttrErrParam ElementOf(CQoDtbRecord& record) {
    return {record.GetDtbNo(), record.GetElemNo()};
}

// Gives the position in the list, or -1 when the element is not in it.
int FindIn(const DesignAttrErrList& list, int dtbNo, unsigned long elemNo) {
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (list[i].DtbNo == dtbNo && list[i].ElemNo == elemNo) return static_cast<int>(i);
    return -1;
}

}  // namespace

// ---- broken links ----

int CZuCvDesignAttrMissingLinkErrChecker::Check(CQoDtbRecord* record) {
    CZuCvRecord view = CZuCvRecord::View(*record);
    CString guid;
    view.GetDesignAttr(&guid, nullptr, nullptr, nullptr);
    CStringList names;
    CZuKoshuManager::Instance()->GetTaskNameFromID(guid, names);
    // The link counts as broken when the manager supplies no task name for the GUID.
    if (names.IsEmpty()) m_list.Add(ElementOf(*record));
    return 1;
}

// All broken links form one item, so only index 0 is valid, and only while the list has entries.
DesignAttrErrList* CZuCvDesignAttrMissingLinkErrChecker::GetItem(int index) {
    return index == 0 && m_list.GetSize() > 0 ? &m_list : nullptr;
}

CString CZuCvDesignAttrMissingLinkErrChecker::GetName() { return ZuCvString(16709); }

// Either output may be null, and both stay untouched when the element is not found.
int CZuCvDesignAttrMissingLinkErrChecker::Find(int dtbNo, unsigned long elemNo, int* itemIndex, int* position) {
    const int at = FindIn(m_list, dtbNo, elemNo);
    if (at < 0) return 0;
    if (itemIndex != nullptr) *itemIndex = 0;
    if (position != nullptr) *position = at;
    return 1;
}

// ---- duplicate quantities ----

std::size_t CZuCvDesignAttrOverlapErrChecker::TextHash::operator()(const std::string& text) const {
    return GetZuCvHash32(text.c_str());
}

// Elements are duplicates when GUID and identifier both match. With elements 7, 9 and 12 on one
// key, 7 is only remembered, 9 opens the group {7, 9}, and 12 extends it to {7, 9, 12}. A key met
// once never forms a group.
int CZuCvDesignAttrOverlapErrChecker::Check(CQoDtbRecord* record) {
    CZuCvRecord view = CZuCvRecord::View(*record);
    CString guid;
    unsigned long id = 0;
    view.GetDesignAttr(&guid, nullptr, &id, nullptr);
    CString text;
    text.Format("%s%d", guid.GetString(), static_cast<int>(id));
    const std::string key = text.str();
    const DesignAttrErrParam element = ElementOf(*record);
    if (auto seen = m_lastSeen.find(key); seen != m_lastSeen.end()) {
        auto group = m_groupOf.find(key);
        if (group == m_groupOf.end()) {
            m_groups.push_back(std::make_unique<DesignAttrErrList>());
            group = m_groupOf.emplace(key, static_cast<int>(m_groups.size()) - 1).first;
            // No group exists yet, so the remembered element is the first one with this key and
            // would otherwise be missing from the group.
            m_groups.back()->Add(seen->second);
        }
        m_groups[static_cast<std::size_t>(group->second)]->Add(element);
    }
    // Stored last, because opening a group above still needs the earlier element.
    m_lastSeen[key] = element;
    return 1;
}

DesignAttrErrList* CZuCvDesignAttrOverlapErrChecker::GetItem(int index) {
    return index >= 0 && index < GetCount() ? m_groups[static_cast<std::size_t>(index)].get() : nullptr;
}

CString CZuCvDesignAttrOverlapErrChecker::GetName() { return ZuCvString(16708); }

// m_groupOf holds indexes into m_groups, so they have to be emptied together.
void CZuCvDesignAttrOverlapErrChecker::Clear() {
    m_lastSeen.clear();
    m_groupOf.clear();
    m_groups.clear();
}

int CZuCvDesignAttrOverlapErrChecker::Find(int dtbNo, unsigned long elemNo, int* itemIndex, int* position) {
    for (int i = 0; i < GetCount(); ++i) {
        const int at = FindIn(*m_groups[static_cast<std::size_t>(i)], dtbNo, elemNo);
        if (at < 0) continue;
        if (itemIndex != nullptr) *itemIndex = i;
        if (position != nullptr) *position = at;
        return 1;
    }
    return 0;
}

// ---- the check ----

CZuCvDesignAttrErrCheck::CZuCvDesignAttrErrCheck(CQoFig* fig) : m_pFig(fig) {
    // The order matters: AutoRepairItem expects the duplicate checker at index 0, and
    // SelectErrItemElem numbers the groups in this order.
    m_checkers.Add(new CZuCvDesignAttrOverlapErrChecker);
    m_checkers.Add(new CZuCvDesignAttrMissingLinkErrChecker);
}

CZuCvDesignAttrErrCheck::~CZuCvDesignAttrErrCheck() {
    // The array holds plain pointers, and this object owns the checkers behind them.
    for (INT_PTR i = 0; i < m_checkers.GetSize(); ++i) delete m_checkers[i];
    m_checkers.RemoveAll();
}

// Drops the selection without an event. The found lists are cleared by the next DoCheck, not here.
void CZuCvDesignAttrErrCheck::SetFig(CQoFig* fig) {
    m_pFig = fig;
    m_nActiveGroup = -1;
    m_nActiveItem = -1;
}

void CZuCvDesignAttrErrCheck::Initialize() { OnZuCvSubjectEvent(kEventInitialize, 0); }

// An index outside the checkers throws instead of giving null, so callers need not test the
// result.
CZuCvDesignAttrErrCheckerItem* CZuCvDesignAttrErrCheck::CheckerItem(int index) const {
    if (index < 0 || index >= GetCheckerCount()) throw CInvalidArgException();
    return m_checkers[index];
}

int CZuCvDesignAttrErrCheck::ErrCheckFunc(std::uint32_t /*mode*/, CQoDtbRecord* record, long user) {
    auto* check = reinterpret_cast<CZuCvDesignAttrErrCheck*>(user);
    for (int i = 0; i < check->GetCheckerCount(); ++i) {
        // The checkers do not test for an attribute themselves; without this condition, plain
        // elements would reach them too.
        if (CZuCvRecord::View(*record).HasDesignAttr() != 0) check->m_checkers[i]->Check(record);
    }
    return 1;
}

// Without a figure it stops early, sending no event and leaving earlier results. With a figure
// that lacks its controls, the results are cleared and the event is still sent.
void CZuCvDesignAttrErrCheck::DoCheck() {
    if (m_pFig == nullptr) {
        DebugAssert(0, "Figが指定されていない");
        return;
    }
    CQoDtbCtrl* dtbs = m_pFig->GetDtbCtrl();
    CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(m_pFig);
    // Needed before each walk: otherwise every element would meet its own key from the previous
    // check and be listed as a duplicate.
    for (int i = 0; i < GetCheckerCount(); ++i) m_checkers[i]->Clear();
    if (dtbs != nullptr && sheets != nullptr) {
        for (int i = 0; i < sheets->GetSheetCount(1); ++i) {
            if (CZuCvSheet* sheet = sheets->GetAt(i))
                dtbs->LoopRead(sheet->GetDtbNo(), 0x401, &ErrCheckFunc, reinterpret_cast<long>(this), 1);
        }
    }
    OnZuCvSubjectEvent(kEventChecked, 0);
}

void CZuCvDesignAttrErrCheck::SelectErrItemIndex(int group, int item) {
    // Selecting the same item again sends no event.
    if (group == m_nActiveGroup && item == m_nActiveItem) return;
    m_nActiveGroup = group;
    m_nActiveItem = item;
    OnZuCvSubjectEvent(kEventSelected, 0);
}

// Groups are numbered across all checkers. With 3 duplicate groups, the broken links are group 0 +
// 3 = 3. An element with both errors is selected as a duplicate, since that checker is asked
// first; one that is not found leaves the selection alone.
void CZuCvDesignAttrErrCheck::SelectErrItemElem(int dtbNo, unsigned long elemNo) {
    int offset = 0;
    for (int i = 0; i < GetCheckerCount(); ++i) {
        int item = 0, position = 0;
        if (m_checkers[i]->Find(dtbNo, elemNo, &item, &position) != 0) {
            SelectErrItemIndex(offset + item, position);
            return;
        }
        offset += m_checkers[i]->GetCount();
    }
}

// Gives the element a fresh identifier and keeps its value. The work type also stays unless
// newName supplies another. An element that cannot be read is left as it is.
void CZuCvDesignAttrErrCheck::RepairItem(DesignAttrErrParam* element, CString* newName) {
    if (element == nullptr || m_pFig == nullptr || m_pFig->GetDtbCtrl() == nullptr) return;
    CQoDtbCtrl* dtbs = m_pFig->GetDtbCtrl();
    CZuCvRecord record;
    if (dtbs->Read(element->DtbNo, element->ElemNo, &record) < 0) return;
    CString guid;
    double value = 0;
    unsigned long id = 0;
    record.GetDesignAttr(&guid, &value, &id, nullptr);
    // Replaces the identifier just read, which is what separates the element from its duplicates.
    id = CZuCvRecord::CreateRecUniqueID(dtbs, &record);
    if (newName != nullptr) guid = *newName;
    record.SetDesignAttr(guid, value, id, 0);
    dtbs->Update(element->DtbNo, element->ElemNo, record);
}

void CZuCvDesignAttrErrCheck::RemoveDesignAttr(DesignAttrErrParam* element) {
    if (element == nullptr || m_pFig == nullptr || m_pFig->GetDtbCtrl() == nullptr) return;
    CQoDtbCtrl* dtbs = m_pFig->GetDtbCtrl();
    CZuCvRecord record;
    if (dtbs->Read(element->DtbNo, element->ElemNo, &record) < 0) return;
    record.ClearDesignAttr();
    // Clearing changes only the record read here; this call writes it back to the drawing.
    dtbs->Update(element->DtbNo, element->ElemNo, record);
}

void CZuCvDesignAttrErrCheck::AutoRepairItem() {
    CZuCvDesignAttrErrCheckerItem* overlap = CheckerItem(0);
    for (int group = 0; group < overlap->GetCount(); ++group) {
        DesignAttrErrList* list = overlap->GetItem(group);
        // Starts at 1 so that the first element keeps its identifier: of {7, 9, 12}, only 9 and 12
        // get new ones. RepairItem does not alter the list, so the loop can run over it directly.
        for (INT_PTR i = 1; list != nullptr && i < list->GetSize(); ++i) RepairItem(&(*list)[i], nullptr);
    }
}
