/*
 * Records changes to a drawing database and replays them for undo and redo. A record is one of
 * four sorts, told apart by its status: new records, a modified record, changed links, or deleted
 * records. It is either filled as an object through the Set methods or written by the Put methods
 * straight into the log as head, new image, old image and tail; Serialize must agree with that
 * layout. Replay picks the old side for undo and the new side for redo and hands it to the
 * database controller, and GetMaxRect measures the records the change touched.
 */
#include "cad/kernel/dtb/qo_dtb_undo_rec.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "platform/mfc/archive.h"

VT_IMPLEMENT_DYNCREATE(CCadUndoRec, CQoUndoRec)
VT_IMPLEMENT_DYNCREATE(CQoRedrawUndo, CQoUndoRec)

namespace {

// The status goes into the stored head and decides how the other fields are read, so these values
// must stay the same for a log to remain readable.
constexpr int kStatusNew = 2;
constexpr int kStatusModify = 3;
constexpr int kStatusLinks = 4;
constexpr int kStatusDelete = 5;

// The packed image of rec in a block of its own size that room gives; none without a
// record or without memory.
template <class Room>
void PackImage(const DtbRecord* rec, Room room) {
    if (rec == nullptr) return;
    // The room is requested at the exact packed size, and a null answer skips the packing.
    if (std::uint8_t* image = room(static_cast<std::uint32_t>(qoDtbRecordImageBytes(*rec))))
        qoDtbRecordPackImageTo(*rec, image);
}

}  // namespace

// Only the range is kept, with no images: first 10 and count 3 mean records 10, 11 and 12. The
// database number is not set here, yet Replay needs it.
int CCadUndoRec::SetNewRec(unsigned long first, int count) {
    SetStatus(kStatusNew);
    m_iElemNo = static_cast<int>(first);
    m_iCount = count;
    return 0;
}

int CCadUndoRec::SetModifyRec(int dtbNo, unsigned long recNo, const DtbRecord* now,
                              const DtbRecord* old) {
    SetStatus(kStatusModify);
    SetDtbNo(dtbNo);
    m_iElemNo = static_cast<int>(recNo);
    m_iCount = 1;
    // Both sides are dropped first, so a null record leaves its side empty rather than holding an
    // earlier image.
    DelRecNew();
    DelRecOld();
    PackImage(now, [this](std::uint32_t size) { return NewRecRoom(size); });
    PackImage(old, [this](std::uint32_t size) { return OldRecRoom(size); });
    return 0;
}

// Takes both sizes first, has the head and tail written around the gap, then packs the images into
// it. A null record counts as zero bytes, and -1 means the log gave no room.
int CCadUndoRec::PutModifyRec(CQoUndoCtrl& undo, FigHost* fig, int dtbNo, unsigned long recNo,
                              const DtbRecord* now, const DtbRecord* old) {
    const auto bytes = [](const DtbRecord* rec) {
        return rec != nullptr ? static_cast<std::uint32_t>(qoDtbRecordImageBytes(*rec)) : 0u;
    };
    const std::uint32_t newBytes = bytes(now);
    std::uint8_t* out = PutModifyImages(undo, fig, dtbNo, recNo, newBytes, bytes(old));
    if (out == nullptr) return -1;
    if (now != nullptr) qoDtbRecordPackImageTo(*now, out);
    if (old != nullptr) qoDtbRecordPackImageTo(*old, out + newBytes);
    return 0;
}

// Returns the place of the new image, with the old one right behind it. The caller must fill
// exactly newBytes plus oldBytes: with 100 and 80, the tail already stands 180 bytes after the
// returned pointer, and writing further would destroy it.
std::uint8_t* CCadUndoRec::PutModifyImages(CQoUndoCtrl& undo, FigHost* fig, int dtbNo,
                                           unsigned long recNo, std::uint32_t newBytes,
                                           std::uint32_t oldBytes) {
    // The images are packed straight into the log, between the fields around them.
    std::uint8_t* out = undo.PutRecRoom(VT_RUNTIME_CLASS(CCadUndoRec), dtbNo,
                                        kStoredHeadBytes + newBytes + oldBytes + kStoredTailBytes);
    if (out == nullptr) return nullptr;
    PackStoredHead(out, kStatusModify, dtbNo, ModifiedCountOf(fig), newBytes, oldBytes);
    out += kStoredHeadBytes;
    PackStoredTail(out + newBytes + oldBytes, static_cast<int>(recNo), 1);
    return out;
}

int CCadUndoRec::PutNewRec(CQoUndoCtrl& undo, FigHost* fig, int dtbNo, unsigned long first,
                           int count) {
    // Every record a conversion writes passes here: the fields go straight into the log,
    // head and tail, with no images between them.
    const int modified = ModifiedCountOf(fig);
    std::uint8_t* out = undo.PutRecRoom(VT_RUNTIME_CLASS(CCadUndoRec), dtbNo, kStoredHeadBytes + kStoredTailBytes);
    if (out == nullptr) return -1;
    // Two zero image lengths state that the tail follows the head directly.
    PackStoredHead(out, kStatusNew, dtbNo, modified, 0, 0);
    PackStoredTail(out + kStoredHeadBytes, static_cast<int>(first), count);
    return 0;
}

// The order, record number and then count, is the one Serialize reads back. Copying by bytes
// matters because images of any length may precede the tail and leave it unaligned.
void CCadUndoRec::PackStoredTail(std::uint8_t* tail, int elemNo, int count) {
    std::memcpy(tail, &elemNo, 4);
    std::memcpy(tail + 4, &count, 4);
}

int CCadUndoRec::SetModifyLinkRec(int dtbNo, unsigned long recNo, const RecHead* newHead,
                                  const DtbRecNode* newNode, const RecHead* oldHead,
                                  const DtbRecNode* oldNode) {
    SetStatus(kStatusLinks);
    SetDtbNo(dtbNo);
    m_iElemNo = static_cast<int>(recNo);
    DelRecNew();
    DelRecOld();
    // The node's link part is its two child and attribute links (12 bytes with the
    // 32-bit name slot, which is never stored).
    const auto add = [&](const RecHead* head, const DtbRecNode* node, bool toNew) {
        if (head == nullptr) return;
        // Zeroed so that the last four of the twelve link bytes, the name slot, hold a fixed
        // value; only the first eight are copied in.
        std::uint8_t bytes[sizeof(RecHead) + 12] = {};
        std::memcpy(bytes, head, sizeof(RecHead));
        std::uint32_t size = sizeof(RecHead);
        // Only a node head is followed by links, so the length alone later tells Replay whether
        // there are any.
        if ((head->Etype & kEtypeNode) != 0 && node != nullptr) {
            std::memcpy(bytes + size, &node->LinkChild, 4);
            std::memcpy(bytes + size + 4, &node->LinkAttr, 4);
            size += 12;
        }
        if (toNew)
            AddRecNew(bytes, size);
        else
            AddRecOld(bytes, size);
    };
    add(newHead, newNode, true);
    add(oldHead, oldNode, false);
    return 0;
}

// The deleted record numbers travel in the new-side buffer and serve both undo and redo; three
// numbers take 12 bytes. The record number is set to -2, since no single record is meant.
int CCadUndoRec::SetDeleteRec(long count, const std::uint32_t* numbers) {
    SetStatus(kStatusDelete);
    m_iElemNo = -2;
    DelRecNew();
    DelRecOld();
    if (count > 0 && numbers != nullptr)
        SetRecNew(numbers, static_cast<std::uint32_t>(count) * sizeof(std::uint32_t));
    m_iCount = static_cast<int>(count);
    return 0;
}

int CCadUndoRec::Replay(bool undo) {
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    if (GetFig() == nullptr || ctrl == nullptr) return -1;
    const int no = GetDtbNo();
    const auto recNo = static_cast<std::uint32_t>(m_iElemNo);
    const std::uint8_t* bytes = undo ? GetRecOld() : GetRecNew();
    const std::uint32_t length = undo ? GetRecOldLength() : GetRecNewLength();
    switch (GetStatus()) {
        case kStatusNew:
            return undo ? static_cast<int>(ctrl->UndoNewRec(no, recNo, m_iCount))
                        : static_cast<int>(ctrl->RedoNewRec(no, recNo, m_iCount));
        case kStatusModify: {
            // A side without an image has nothing to restore and counts as 0, not as a failure.
            if (bytes == nullptr) return 0;
            CQoDtbRecord image;  // owns the parts unpacked into it
            qoDtbRecordUnpackImage(image.GetDtbRecordPtr(), bytes, length);
            // UndoModify serves redo too: it writes whichever image it is given, and the direction
            // was settled when the bytes were chosen.
            return static_cast<int>(ctrl->UndoModify(no, recNo, image.GetDtbRecordPtr()));
        }
        case kStatusLinks: {
            if (bytes == nullptr || length < sizeof(RecHead)) return 0;
            RecHead head;
            std::memcpy(&head, bytes, sizeof head);
            DtbRecNode node{};
            // Eight bytes are enough, as only the two links are read and the name slot is ignored.
            const bool hasNode = length >= sizeof(RecHead) + 8;
            if (hasNode) {
                std::memcpy(&node.LinkChild, bytes + sizeof(RecHead), 4);
                std::memcpy(&node.LinkAttr, bytes + sizeof(RecHead) + 4, 4);
            }
            return static_cast<int>(
                ctrl->UndoLinkModify(no, recNo, &head, hasNode ? &node : nullptr));
        }
        case kStatusDelete: {
            // The numbers held, never more than the buffer has.
            const int count = std::min<int>(m_iCount, static_cast<int>(GetRecNewLength() / 4));
            // The count can come from an archive and be negative, so it is raised to 0 before it
            // sizes the vector.
            std::vector<std::uint32_t> numbers(static_cast<std::size_t>(std::max(count, 0)));
            if (count > 0) std::memcpy(numbers.data(), GetRecNew(), numbers.size() * 4);
            return undo ? ctrl->UndoDelete(no, count, numbers.data())
                        : ctrl->RedoDelete(no, count, numbers.data());
        }
        default:
            return -1;
    }
}

// A nonzero undone measures the state after the undo, zero the state after the change. The answer
// is 0 when there is nothing to measure.
int CCadUndoRec::GetMaxRect(int undone, DRect* rect, int a, int b, CQoElemMask* mask,
                            const ArrangeParam* param) {
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    const int no = GetDtbNo();
    CQoDtb* dtb = ctrl != nullptr ? ctrl->GetPtr(no) : nullptr;
    if (GetFig() == nullptr || dtb == nullptr || rect == nullptr) return 0;
    const auto measure = [&](std::uint32_t n) {
        CQoDtbRecord rec;
        if (ctrl->Read(no, n, &rec) < 0) return 0;
        return rec.GetMaxRect(rect, a, b, mask, param);
    };
    switch (GetStatus()) {
        case kStatusNew: {
            const auto first = static_cast<std::uint32_t>(m_iElemNo);
            if (undone == 0) return measure(first);
            if (m_iCount <= 0) return 0;
            // The cells are read where the storage still holds them, and the count goes
            // back to what the undo left.
            const std::uint32_t last = first + static_cast<std::uint32_t>(m_iCount) - 1;
            // With first 10 and count 3 the last is 12, while an undo may have left the record
            // count at 9. The count is raised to 12 for the reading and put back afterwards, so no
            // return may come between the two settings.
            if (dtb->GetCPtr(last) == nullptr) return 0;
            const std::uint32_t count = dtb->GetRecordCount();
            if (last > count) dtb->SetRecordCount(last);
            const int result = measure(first);
            dtb->SetRecordCount(count);
            return result;
        }
        case kStatusModify: {
            const std::uint8_t* bytes = undone != 0 ? GetRecOld() : GetRecNew();
            if (bytes == nullptr) return 0;
            CQoDtbRecord image;  // owns the parts unpacked into it
            qoDtbRecordUnpackImage(image.GetDtbRecordPtr(), bytes,
                                   undone != 0 ? GetRecOldLength() : GetRecNewLength());
            // An unpacked image belongs to no database, so it is bound to the controller, database
            // and number of the record it stands for before it is measured.
            image.SetDtbCtrl(ctrl);
            image.SetDtb(dtb);
            image.SetElemNo(static_cast<std::uint32_t>(m_iElemNo));
            if (image.IsNodeType() != 0) return 0;
            return image.GetMaxRect(rect, a, b, mask, param);
        }
        case kStatusDelete: {
            const int count = std::min<int>(m_iCount, static_cast<int>(GetRecNewLength() / 4));
            int result = 0;
            for (int i = 0; i < count; ++i) {
                std::uint32_t n = 0;
                std::memcpy(&n, GetRecNew(static_cast<std::uint32_t>(i) * 4), 4);
                // The results are combined, so one measurable record is enough for a nonzero
                // answer.
                result |= measure(n);
            }
            return result;
        }
        default:
            return 0;
    }
}

int CCadUndoRec::DoUndo() {
    return Replay(true);
}

int CCadUndoRec::DoRedo() {
    return Replay(false);
}

// The base part, with head and images, comes first and the tail last, in both directions. Records
// written by the Put methods rely on this same order.
void CCadUndoRec::Serialize(CArchive& ar) {
    CQoUndoRec::Serialize(ar);
    if (ar.IsStoring()) {
        std::uint8_t tail[kStoredTailBytes];
        PackStoredTail(tail, m_iElemNo, m_iCount);
        ar.Write(tail, sizeof tail);
        return;
    }
    std::int32_t elemNo = 0;
    std::int32_t count = 0;
    ar >> elemNo >> count;
    m_iElemNo = elemNo;
    m_iCount = count;
    // Images whose parts overrun them fail here, as a damaged record of the history.
    if (GetStatus() == kStatusModify && m_iElemNo != -2) {
        // The unpacked parts are not used; they are freed with this local record, and the stored
        // images stay as they were read.
        CQoDtbRecord check;
        if (GetRecNew() != nullptr)
            qoDtbRecordUnpackImage(check.GetDtbRecordPtr(), GetRecNew(), GetRecNewLength());
        if (GetRecOld() != nullptr)
            qoDtbRecordUnpackImage(check.GetDtbRecordPtr(), GetRecOld(), GetRecOldLength());
    }
}

// Holds no data of its own: undo and redo both just redraw and report 1.
int CQoRedrawUndo::DoUndo() {
    DoRedraw();
    return 1;
}

int CQoRedrawUndo::DoRedo() {
    DoRedraw();
    return 1;
}
