/*
 * Undo and redo of container items work by moving a client item between its document's list and
 * the static list m_undoClientItems, never by copying it. The record's status picks the direction:
 * TakeOut serves undo of an insertion and redo of a deletion, PutBack the two opposite cases. Both
 * rely on the item still naming its document while it is out of the list. Items waiting in the
 * static list are destroyed by DeleteZombiItems, one document at a time.
 */
#include "cad/ole/container/qo_cntr_item_undo.h"

#include <algorithm>

#include "cad/ole/container/dorrit_view_helper.h"
#include "cad/ole/container/qo_cntr_item.h"
#include "platform/mfc/archive.h"

VT_IMPLEMENT_SERIAL(CQoCntrItemUndo, CQoUndoRec, 1)

std::vector<CQoCntrItem*> CQoCntrItemUndo::m_undoClientItems;

CQoCntrItemUndo::CQoCntrItemUndo() { SetStatus(kUndoModified); }

CQoCntrItemUndo::CQoCntrItemUndo(const CQoCntrItemUndo& other) : CQoUndoRec(other), m_pItem(other.m_pItem) {}

CQoCntrItemUndo& CQoCntrItemUndo::operator=(const CQoCntrItemUndo& other) {
    CQoUndoRec::operator=(other);
    m_pItem = other.m_pItem;
    return *this;
}

CQoCntrItemUndo::~CQoCntrItemUndo() = default;

void CQoCntrItemUndo::PutNewRec(CQoCntrItem* pItem) {
    m_pItem = pItem;
    SetStatus(kUndoNew);
}

void CQoCntrItemUndo::PutModRec(CQoCntrItem* pItem) {
    m_pItem = pItem;
    SetStatus(kUndoModified);
}

// The status must be set before DoRedo, which branches on it to reach TakeOut. With a null item,
// or one without a document, the record is filled but nothing moves.
void CQoCntrItemUndo::PutDelRec(CQoCntrItem* pItem) {
    m_pItem = pItem;
    SetStatus(kUndoDeleted);
    DoRedo();
}

namespace {

CDorritViewHelper* FirstViewHelper(COleDocument* doc) {
    const auto& views = doc->GetViews();
    return views.empty() ? nullptr : CDorritViewHelper::GetOleViewHelper(views.front());
}

}  // namespace

// Callers have checked that the item and its document exist. An item not in the document's list is
// left alone, so a repeated call can't enter it twice among the zombies. Selection and repainting
// are dealt with while the item is still in the document.
void CQoCntrItemUndo::TakeOut() {
    COleDocument* doc = m_pItem->GetDocument();
    COleClientItem* client = m_pItem->GetOleItem();
    const auto& items = doc->GetClientItems();
    if (!client || std::find(items.begin(), items.end(), client) == items.end()) return;
    if (CDorritViewHelper* helper = FirstViewHelper(doc)) helper->SetSelection(nullptr);
    m_pItem->InvalidateItem(nullptr);
    m_undoClientItems.push_back(m_pItem);
    doc->DetachItem(client);
}

// An item that isn't among the zombies is left alone, so redoing an insertion that was never
// undone adds no second entry.
void CQoCntrItemUndo::PutBack() {
    COleDocument* doc = m_pItem->GetDocument();
    auto found = std::find(m_undoClientItems.begin(), m_undoClientItems.end(), m_pItem);
    if (found == m_undoClientItems.end()) return;
    m_undoClientItems.erase(found);
    if (m_pItem->GetOleItem()) doc->AddItem(m_pItem->GetOleItem());
    m_pItem->InvalidateItem(nullptr);
}

// The result is 0 only without an item or document; 1 doesn't mean that something moved.
int CQoCntrItemUndo::DoUndo() {
    if (!m_pItem || !m_pItem->GetDocument()) return 0;
    if (GetStatus() == kUndoNew) TakeOut();
    if (GetStatus() == kUndoDeleted) PutBack();
    return 1;
}

int CQoCntrItemUndo::DoRedo() {
    if (!m_pItem || !m_pItem->GetDocument()) return 0;
    if (GetStatus() == kUndoNew) PutBack();
    if (GetStatus() == kUndoDeleted) TakeOut();
    return 1;
}

void CQoCntrItemUndo::Serialize(CArchive& ar) {
    CQoUndoRec::Serialize(ar);
    // When loading, the base class has just read the status, which decides whether an id follows.
    // Storing and loading must keep the same condition, or the archive would go out of step.
    if (GetStatus() != kUndoNew && GetStatus() != kUndoDeleted) return;
    if (ar.IsStoring()) {
        ar << (m_pItem ? m_pItem->GetHandle() : std::uint32_t{0});
    } else {
        std::uint32_t id = 0;
        ar >> id;
        CQoCntrItem* item = CQoCntrItem::FromHandle(id);
        m_pItem = item && item->IsKindOf(VT_RUNTIME_CLASS(CQoCntrItem)) ? item : nullptr;
    }
}

int CQoCntrItemUndo::DeleteZombiItems(COleDocument* pDoc) {
    int removed = 0;
    for (auto it = m_undoClientItems.begin(); it != m_undoClientItems.end();) {
        CQoCntrItem* item = *it;
        if (item->GetDocument() != pDoc) {
            ++it;
            continue;
        }
        // The entry is erased before the client is deleted, so the list never names a destroyed
        // item and the iterator stays valid. An entry without a client is counted too.
        it = m_undoClientItems.erase(it);
        ++removed;
        if (COleClientItem* client = item->GetOleItem()) {
            // Out of the document's list already: its destruction must not look there.
            pDoc->RemoveItem(client);
            delete client;
        }
    }
    return removed;
}
