// The picture undo record: the image entries follow undo and redo of picture changes.
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/image/qo_picture.h"
#include "cad/kernel/image/qo_picture_proc.h"
#include "cad/kernel/view/qo_image_stretch.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/mfc/archive.h"

VT_IMPLEMENT_DYNCREATE(CQoPictureUndo, CQoUndoRec)

namespace {

// A number of 0 or below means that this side of the change has no image entry, as with the old
// side of a new picture; DoAction passes over the null result.
_PictureExtraHeader* EntryOf(CQoExtraDataVariable& var, int no) {
    if (no <= 0) return nullptr;
    std::uint32_t length = 0;
    void* data = var.GetData(static_cast<std::uint32_t>(no), &length);
    // A short entry holds no head to act on.
    return data != nullptr && length >= kPictureHeaderBytes ? static_cast<_PictureExtraHeader*>(data) : nullptr;
}

}  // namespace

// Direction 1 (redo) releases the old entry and takes the new one, another value does the reverse:
// undoing a change from entry 3 to entry 5 releases 5 and raises the use count of 3 to at least 1.
// Releasing comes first because both numbers may name one entry, whose count would otherwise end
// at 0.
int CQoPictureUndo::DoAction(int direction) {
    CQoFig* fig = GetFig();
    CQoExtraDataVariable var;
    if (fig == nullptr || CQoPicture::GetExtraData(fig, &var) == 0) return 0;
    _PictureExtraHeader* oldEntry = EntryOf(var, m_nOldExtraID);
    _PictureExtraHeader* newEntry = EntryOf(var, m_nNewExtraID);
    CQoViewCtrl* views = fig->GetViewCtrl();
    const auto release = [&](_PictureExtraHeader* entry) {
        if (entry == nullptr) return;
        HGDIOBJ image = CQoPicture::GetHandle(*entry);
        if (image != nullptr && GetObjectType(image) == OBJ_BITMAP) {
            // The key is made from the bitmap handle, so it has to be taken before DeleteHandle.
            const unsigned key = QoStretchSourceKey(static_cast<HBITMAP>(image));
            CQoPicture::DeleteHandle(*entry);
            entry->UseCount = 0;
            entry->Flags &= ~kPicHeadLoadTried;
            if (views != nullptr) views->DeleteDispCache(0x10000, static_cast<int>(key));
        }
        if (views != nullptr) views->DeleteDispCache(m_nDtbNo, m_nElemNo);
    };
    const auto take = [](_PictureExtraHeader* entry) {
        if (entry != nullptr && entry->UseCount < 1) entry->UseCount = 1;
    };
    if (direction == 1) {
        release(oldEntry);
        take(newEntry);
    } else {
        release(newEntry);
        take(oldEntry);
    }
    if (oldEntry != nullptr) oldEntry->Flags &= ~kPicHeadLoadTried;
    if (newEntry != nullptr) newEntry->Flags &= ~kPicHeadLoadTried;
    return 1;
}

// The kinds recorded before a change do nothing here and those recorded after it do nothing in
// DoRedo, so a pair around one change acts once in each direction. The result is 1 even when
// DoAction finds no figure.
int CQoPictureUndo::DoUndo() {
    switch (m_nKind) {
    case kPicUndoAfterUpdate:
    case kPicUndoDelete:
    case kPicUndoUndo:
    case kPicUndoAfterNew: DoAction(0); break;
    default: break;
    }
    return 1;
}

int CQoPictureUndo::DoRedo() {
    switch (m_nKind) {
    case kPicUndoBeforeUpdate:
    case kPicUndoDelete:
    case kPicUndoRedo:
    case kPicUndoBeforeNew: DoAction(1); break;
    default: break;
    }
    return 1;
}

void CQoPictureUndo::Serialize(CArchive& ar) {
    CQoUndoRec::Serialize(ar);
    if (ar.IsStoring()) {
        // The reading branch below must take the same five 32-bit values in this order.
        ar << static_cast<std::int32_t>(m_nKind) << static_cast<std::int32_t>(m_nDtbNo)
           << static_cast<std::int32_t>(m_nElemNo) << static_cast<std::int32_t>(m_nOldExtraID)
           << static_cast<std::int32_t>(m_nNewExtraID);
        return;
    }
    std::int32_t kind = 0, dtb = 0, elem = 0, oldEntry = 0, newEntry = 0;
    ar >> kind >> dtb >> elem >> oldEntry >> newEntry;
    // A stored number outside the enum becomes kPicUndoNone, on which neither DoUndo nor DoRedo
    // acts.
    m_nKind = kind >= kPicUndoNone && kind <= kPicUndoAfterNew ? static_cast<_QoPictureUndo>(kind) : kPicUndoNone;
    m_nDtbNo = dtb;
    m_nElemNo = elem;
    m_nOldExtraID = oldEntry;
    m_nNewExtraID = newEntry;
}
