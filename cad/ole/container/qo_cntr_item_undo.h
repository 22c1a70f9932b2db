// CQoCntrItemUndo: the undo record of a container item. OLE objects cannot be put into the
// figure's undo history cheaply, so a deleted item is not destroyed: it leaves its
// document for the process-wide zombie list, and the record only names the item. Undo of
// a deletion puts it back at the tail of the document's item list, undo of an insertion
// takes it out again; a modification (status 3) records nothing of its own.
//
// In the undo file the record names its item by the item's id in the platform's handle
// table (0 for none), never by an address: a record read back whose id names no live
// item has no item and does nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/kernel/dtb/qo_undo_rec.h"

class COleDocument;
class CQoCntrItem;

class CQoCntrItemUndo : public CQoUndoRec {
    VT_DECLARE_SERIAL(CQoCntrItemUndo)

public:
    CQoCntrItemUndo();
    CQoCntrItemUndo(const CQoCntrItemUndo& other);
    CQoCntrItemUndo& operator=(const CQoCntrItemUndo& other);
    ~CQoCntrItemUndo() override;

    void PutNewRec(CQoCntrItem* pItem);
    void PutModRec(CQoCntrItem* pItem);
    // The deletion itself is carried out here, at once.
    void PutDelRec(CQoCntrItem* pItem);
    int DoUndo() override;
    int DoRedo() override;
    void Serialize(CArchive& ar) override;

    CQoCntrItem* GetItem() const { return m_pItem; }

    // Destroys the client items of the document's zombies; the number of entries removed.
    static int DeleteZombiItems(COleDocument* pDoc);
    static std::vector<CQoCntrItem*> m_undoClientItems;

    CQoCntrItem* m_pItem = nullptr;

private:
    // The document of the item, the helper of its first view; false without a document.
    void TakeOut();
    void PutBack();
};
