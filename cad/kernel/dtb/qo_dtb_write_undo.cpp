// The undo primitives that the figure's undo records call to take back and repeat the
// controller's changes: appended records, a modified record, modified links and deleted
// records. The numbers come from the undo history; each is checked against the record
// count before a cell is touched.
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

namespace {

constexpr std::uint16_t kGeometryKinds = 0x3F;

// A live first cell (not a continuation, not deleted) inside the record count.
bool IsLiveFirst(const CQoDtb& dtb, std::uint32_t n) {
    if (n == 0 || n > dtb.GetRecordCount()) return false;
    const CellRecord* cell = dtb.GetCPtr(n);
    return cell != nullptr && (cell->Head.Status & (kCellNext | kCellDeleted)) == 0;
}

struct FullRecord {
    DtbRecord rec;
    FullRecord() { qoDtbRecordInit(0, &rec); }
    ~FullRecord() { qoDtbRecordTerm(&rec); }
    FullRecord(const FullRecord&) = delete;
    FullRecord& operator=(const FullRecord&) = delete;
};

}  // namespace

long CQoDtbCtrl::UndoNewRec(int no, std::uint32_t recNo, std::uint32_t) {
    CQoDtb* dtb = GetPtr(no);
    if (dtb == nullptr || recNo == 0) return -1;
    if (dtb->IsDisplay() != 0) EraseOnViews(no, recNo);
    // Drops recNo and everything appended after it; a count already below stays.
    if (recNo - 1 < dtb->GetRecordCount()) dtb->SetRecordCount(recNo - 1);
    return recNo;
}

long CQoDtbCtrl::RedoNewRec(int no, std::uint32_t recNo, std::uint32_t cells) {
    CQoDtb* dtb = GetPtr(no);
    if (dtb == nullptr || recNo == 0) return -1;
    const std::uint32_t last = recNo + cells - 1;
    // The cells come back only where the storage still holds them.
    if (cells != 0 && dtb->GetCPtr(last) == nullptr) return -1;
    dtb->SetRecordCount(last);
    DrawOnViews(no, recNo);
    return recNo;
}

long CQoDtbCtrl::UndoModify(int no, std::uint32_t recNo, const DtbRecord* old) {
    CQoDtb* dtb = GetPtr(no);
    if (dtb == nullptr || old == nullptr || recNo == 0 || recNo > dtb->GetRecordCount()) return -1;
    CellRecord* cell = dtb->GetPtr(recNo);
    if (cell == nullptr || (cell->Head.Status & kCellNext) != 0) return -1;
    if (dtb->IsDisplay() != 0 &&
        ((old->Rec.Etype & kGeometryKinds) != 0 || (old->Rec.Condition & kElemEntityProc) != 0)) {
        EraseOnViews(no, recNo);
    }
    cell->Head = old->Cell;
    if (dtb->SetRecord(recNo, old) == 0) return -1;
    DrawOnViews(no, recNo);
    return recNo;
}

long CQoDtbCtrl::UndoLinkModify(int no, std::uint32_t recNo, const RecHead* oldHead,
                                const DtbRecNode* oldNode) {
    CQoDtb* dtb = GetPtr(no);
    if (dtb == nullptr || oldHead == nullptr) return -1;
    FullRecord stored;
    if (dtb->GetRecord(recNo, &stored.rec) < 0) return -1;
    DtbRecord& rec = stored.rec;
    if (rec.Rec.Etype != oldHead->Etype) return -1;
    rec.Rec.Link = oldHead->Link;
    rec.Rec.Level = oldHead->Level;
    if (rec.Rec.Etype == kEtypeNode && oldNode != nullptr) {
        rec.Kind.Node.LinkChild = oldNode->LinkChild;
        rec.Kind.Node.LinkAttr = oldNode->LinkAttr;
    }
    return dtb->SetRecord(recNo, &rec) != 0 ? static_cast<long>(recNo) : -1;
}

int CQoDtbCtrl::UndoDelete(int no, int count, const std::uint32_t* numbers) {
    CQoDtb* dtb = GetPtr(no);
    if (dtb == nullptr || count < 0 || numbers == nullptr) return -1;
    for (int i = 0; i < count; ++i) {
        if (numbers[i] == 0 || numbers[i] > dtb->GetRecordCount()) continue;
        CellRecord* cell = dtb->GetPtr(numbers[i]);
        if (cell != nullptr) cell->Head.Status &= static_cast<std::uint16_t>(~kCellDeleted);
    }
    for (int i = 0; i < count; ++i) {
        if (IsLiveFirst(*dtb, numbers[i])) DrawOnViews(no, numbers[i]);
    }
    return 0;
}

int CQoDtbCtrl::RedoDelete(int no, int count, const std::uint32_t* numbers) {
    CQoDtb* dtb = GetPtr(no);
    if (dtb == nullptr || count < 0 || numbers == nullptr) return -1;
    const int display = dtb->IsDisplay();
    for (int i = 0; i < count; ++i) {
        if (numbers[i] == 0 || numbers[i] > dtb->GetRecordCount()) continue;
        if (display != 0) EraseOnViews(no, numbers[i]);
        CellRecord* cell = dtb->GetPtr(numbers[i]);
        if (cell != nullptr) cell->Head.Status |= kCellDeleted;
    }
    return 0;
}
