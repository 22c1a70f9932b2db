// Updating, deleting and moving stored records: rewriting a record in place, rewriting
// only its links, re-linking it into the open node, deleting it with its subtree, and
// moving records between chains. Chains read from a database may be damaged: every walk
// along them is bounded by the record count, and no node is made its own descendant.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <typeinfo>
#include <vector>

#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/dtb/dtb_record_image.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_dtb_undo_enabled.h"
#include "cad/kernel/dtb/qo_dtb_undo_rec.h"
#include "cad/kernel/dtb/qo_dtb_views.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"

namespace {

constexpr std::uint16_t kGeometryKinds = 0x3F;
// A rewrite's record before the change is packed on the stack up to this size.
constexpr std::size_t kKeptImageBytes = 1024;

std::uint8_t ChildLevel(std::uint8_t father) {
    return father == 255 ? 255 : static_cast<std::uint8_t>(father + 1);
}

// The first record of the father's chain for a record of this kind.
std::uint32_t ChainHead(const DtbRecord* father, std::uint16_t etype) {
    return etype == kEtypeAttr ? father->Kind.Node.LinkAttr : father->Kind.Node.LinkChild;
}
void SetChainHead(DtbRecord* father, std::uint16_t etype, std::uint32_t n) {
    if (etype == kEtypeAttr)
        father->Kind.Node.LinkAttr = n;
    else
        father->Kind.Node.LinkChild = n;
}

// The store's own cells up to its record count, as OwnCPtr gives them, the count taken
// once for a whole read.
struct OwnCells {
    const CQoDtb& dtb;
    std::uint32_t count;
    const CellRecord* operator()(std::uint32_t no) const {
        if (no == 0 || no > count) return nullptr;
        return static_cast<const CellRecord*>(dtb.CQoVirtualMem::GetCPtr(static_cast<long>(no) - 1));
    }
};

// The chain's last cell that a read of `size` bytes takes, `room` of them from cell
// `first` and the rest from the continuations it links; null when the chain breaks or
// ends first, where the read fails or gives fewer bytes.
const CellRecord* ChainEnd(const OwnCells& cells, const CellRecord* first, std::size_t room,
                           std::uint64_t size) {
    const CellRecord* last = first;
    std::uint64_t done = room;
    for (std::uint32_t steps = 0; done < size; done += kCellDataSize) {
        const CellRecord* cell = ++steps <= cells.count ? cells(last->Head.Link.Next) : nullptr;
        if (cell == nullptr || (cell->Head.Status & kCellNext) == 0) return nullptr;
        last = cell;
    }
    return last;
}

// Whether the store reads record n from its own cell n, as the base store does: not one
// that numbers its records through others. The cast is costly, so the last store type
// that passed it is noted.
bool ReadsOwnCells(const CQoDtb& dtb) {
    static std::atomic<const std::type_info*> plain{nullptr};
    const std::type_info* type = &typeid(dtb);
    if (plain.load(std::memory_order_relaxed) == type) return true;
    if (dynamic_cast<const CQoDtbTemp*>(&dtb) != nullptr) return false;
    plain.store(type, std::memory_order_relaxed);
    return true;
}

// Where a read takes a part of `size` bytes from: `room` of them at `inCell` in cell
// `first`, the rest from the continuations it links. A part of a record just written is
// lent from that record's bytes (`written`) once the chain is seen to hold them all;
// otherwise from the cell, when the part lies in it whole. Null when neither; `last`
// is then the part's last cell.
const void* PartBytes(const OwnCells& cells, bool justWritten, const void* written,
                      const CellRecord* first, const void* inCell, std::size_t room, std::uint64_t size,
                      const CellRecord*& last) {
    last = first;
    if (!justWritten) return size <= room ? inCell : nullptr;
    last = ChainEnd(cells, first, room, size);
    return last != nullptr ? written : nullptr;
}

// What a read of record n into a fresh record gives, as its packed image would hold it,
// without the record: the first cell (the heads and the kind data), the base of a text
// and the variable parts. Right after SetRecord wrote `written` there, the parts come
// from that record, whose bytes the chain now holds; without it (null), from the cells,
// when each part lies in one cell. FindStored fills it whole.
struct StoredImage {
    const CellRecord* cell;
    const void* base;  // a text's base point, in its first continuation
    const char* exAttrName;  // the head cell's name, null without the part
    DtbImageParts parts;
    std::uint32_t pointCount;
};

// Where a read of record n takes what it gives. False where the read could go another
// way or the parts are not at hand (nodes and attributes, a store that numbers its
// records through others, a chain that breaks, a part that spans cells): the caller
// then reads the record.
bool FindStored(const CQoDtb& dtb, std::uint32_t n, const DtbRecord* written, StoredImage& out) {
    if (!ReadsOwnCells(dtb)) return false;
    const OwnCells cells{dtb, dtb.GetRecordCount()};
    const std::uint32_t count = cells.count;
    const CellRecord* cell = cells(n);
    if (cell == nullptr || (cell->Head.Status & kCellNext) != 0) return false;
    const bool justWritten = written != nullptr;
    const DtbRecord& w = justWritten ? *written : CQoDtbRecord::kEmptyRecord;
    out = StoredImage{};
    out.cell = cell;
    const CellKind& kind = cell->First.Kind;
    const CellRecord* last = nullptr;
    // The parts each kind keeps behind its first cell: false where they do not hold.
    const bool held = DispatchEtype(
        cell->First.Rec.Etype,
        DtbEtypeCases{[&](DtbEtype<kEtypeChar>) {
                          const std::uint32_t length = kind.Char.Length;
                          if (length == UINT32_MAX) return false;
                          if (justWritten && (w.Text.Ptr == nullptr || length != w.Text.Length))
                              return false;
                          const CellRecord* next = cells(cell->Head.Link.Next);
                          if (next == nullptr || (next->Head.Status & kCellNext) == 0) return false;
                          const void* text =
                              PartBytes(cells, justWritten, w.Text.Ptr, next, next->Next.Char.Text,
                                        kTextFirstBytes, length, last);
                          if (text == nullptr) return false;
                          out.base = &next->Next.Char.Base;
                          out.parts.text = {text, length};
                          return true;
                      },
                      [&](DtbEtype<kEtypePolyLine>) {
                          const DtPolyLine& pl = w.Kind.PolyLine.PolyLine;
                          const std::uint32_t points = kind.PolyLine.Count;
                          if (justWritten && (pl.Points == nullptr || pl.Count < 0 ||
                                              points != static_cast<std::uint32_t>(pl.Count)))
                              return false;
                          if (points == 0) return true;
                          // Five points a cell, in the cells behind the first.
                          const CellRecord* next = cells(cell->Head.Link.Next);
                          if (std::uint64_t{points} > std::uint64_t{count} * kPolyPointsPerCell ||
                              next == nullptr || (next->Head.Status & kCellNext) == 0)
                              return false;
                          const std::uint64_t bytes = std::uint64_t{points} * sizeof(DPoint);
                          const void* data =
                              PartBytes(cells, justWritten, pl.Points, next, next->Next.Points,
                                        sizeof next->Next.Points, bytes, last);
                          if (data == nullptr) return false;
                          out.pointCount = points;
                          out.parts.points = {data, bytes};
                          return true;
                      },
                      [](DtbNoEtype) { return false; }, [](DtbEtype<kEtypeAttr>) { return false; },
                      [](DtbEtype<kEtypeNode>) { return false; },
                      // A point, a line, an arc or an ellipse is its first cell.
                      [](auto) { return true; }});
    if (!held) return false;
    const std::uint32_t exNo = cell->Head.Link.ExAttr;
    if (exNo == 0) return true;
    const CellRecord* head = cells(exNo);
    if (head == nullptr || (head->Head.Status & kCellNext) == 0) return false;
    std::uint32_t subNo = exNo;
    if ((head->Head.Status & kCellSubExAttr) == 0) {
        const std::uint32_t size = head->Next.ExAttr.Size;
        if (justWritten && size != (w.ExAttr.Ptr != nullptr ? w.ExAttr.Length : 0)) return false;
        const void* data = PartBytes(cells, justWritten, w.ExAttr.Ptr, head, head->Next.ExAttr.Data,
                                     kExAttrHeadBytes, size, last);
        if (data == nullptr) return false;
        out.exAttrName = head->Next.ExAttr.Name;
        if (size != 0) out.parts.exAttr = {data, size};
        subNo = last->Head.Link.Next;
    }
    if (subNo == 0) return true;
    // A link past the records is cut by the read.
    if (subNo > count) return false;
    const CellRecord* sub = cells(subNo);
    if (sub == nullptr || (sub->Head.Status & kCellNext) == 0) return false;
    if ((sub->Head.Status & kCellSubExAttr) == 0) return true;
    const std::uint32_t size = sub->Next.SubEx.Size;
    if (size == 0) return true;
    if (justWritten && (w.SubExAttr.Ptr == nullptr || size != w.SubExAttr.Length)) return false;
    const void* data = PartBytes(cells, justWritten, w.SubExAttr.Ptr, sub, sub->Next.SubEx.Data,
                                 kSubExHeadBytes, size, last);
    if (data == nullptr) return false;
    out.parts.subExAttr = {data, size};
    return true;
}

template <class T>
void PutAt(std::uint8_t* image, std::size_t at, const T& v) {
    std::memcpy(image + at, &v, sizeof v);
}

// A part's buffer as the read leaves it: owned, lent its bytes (none without a part).
void PutPartBuffer(std::uint8_t* image, std::size_t at, std::uint32_t bytes, std::uint32_t capacity) {
    PutAt<std::uint32_t>(image, at, 0);
    PutAt(image, at + 4, capacity);
    PutAt(image, at + 8, bytes);
    PutAt<std::uint16_t>(image, at + 12, kDtbBufOwned);
}

// The image that packing the read's record gives, qoDtbImageBytes(s.parts) bytes.
void PackStored(const StoredImage& s, std::uint8_t* image) {
    using namespace dtb_image;
    const CellRecord& cell = *s.cell;
    const CellKind& kind = cell.First.Kind;
    // The heads lie in the image as they lie in the cell.
    std::memcpy(image, &cell, kKind);
    // A copy of zeros: the compiler makes a clear of this size a string instruction,
    // which costs more.
    static constexpr std::uint8_t kNoBytes[kBytes - kKind] = {};
    std::memcpy(image + kKind, kNoBytes, sizeof kNoBytes);
    // The kinds of one cell lie in it as in a record, each copied at its own size.
    DispatchEtype(
        cell.First.Rec.Etype,
        DtbEtypeCases{[&](DtbEtype<kEtypePoint>) { PutAt(image, kKind, kind.Point); },
                      [&](DtbEtype<kEtypeLine>) { PutAt(image, kKind, kind.Line); },
                      [&](DtbEtype<kEtypeArc>) { PutAt(image, kKind, kind.Arc); },
                      [&](DtbEtype<kEtypeEllipse>) { PutAt(image, kKind, kind.Ellipse); },
                      [&](DtbEtype<kEtypeChar>) {
                          std::memcpy(image + offsetof(DtbRecord, Kind.Char.Base), s.base,
                                      sizeof(DPoint));
                          PutAt(image, offsetof(DtbRecord, Kind.Char.Info), kind.Char.Info);
                          PutAt(image, offsetof(DtbRecord, Kind.Char.StyleNo), kind.Char.StyleNo);
                      },
                      [&](auto) {  // a polyline
                          PutAt(image, offsetof(DtbRecord, Kind.PolyLine.Attr), kind.PolyLine.Attr);
                          PutAt(image, offsetof(DtbRecord, Kind.PolyLine.Rect), kind.PolyLine.Rect);
                          PutAt(image, kPolyCount, kind.PolyLine.Count);
                          PutAt(image, kPolyCondition, kind.PolyLine.Condition);
                      }});
    const auto text = static_cast<std::uint32_t>(s.parts.text.bytes);
    // A text's buffer holds its NUL too.
    PutPartBuffer(image, kText, text, s.parts.text.data != nullptr ? text + 1 : 0);
    PutAt(image, kPoints, s.pointCount);
    PutAt(image, kPoints + 8, s.pointCount);
    if (s.exAttrName != nullptr) {
        std::memcpy(image + kExAttrName, s.exAttrName, kExAttrNameBytes - 1);
    }
    const auto exAttr = static_cast<std::uint32_t>(s.parts.exAttr.bytes);
    PutPartBuffer(image, kExAttr, exAttr, exAttr);
    const auto subExAttr = static_cast<std::uint32_t>(s.parts.subExAttr.bytes);
    PutPartBuffer(image, kSubExAttr, subExAttr, subExAttr);
    // Most records before their conversion have no parts: nothing follows the fixed image.
    const DtbImageParts& p = s.parts;
    if ((p.text.bytes | p.points.bytes | p.exAttr.bytes | p.subExAttr.bytes) != 0) qoDtbImagePackParts(p, image);
}

}  // namespace

int CQoDtbCtrl::ReadInto(CQoDtb* dtb, std::uint32_t n, CQoDtbRecord& rec) {
    const int result = dtb->GetRecord(n, rec.GetDtbRecordPtr());
    rec.SetDtbCtrl(this);
    rec.SetDtb(dtb);
    rec.SetElemNo(n);
    return result;
}

int CQoDtbCtrl::IsDescendant(CQoDtb* dtb, std::uint32_t node, std::uint32_t n) const {
    const std::uint32_t count = dtb->GetRecordCount();
    for (std::uint32_t steps = 0; n != 0 && steps <= count; ++steps) {
        if (n == node) return 1;
        const CellRecord* cell = dtb->GetCPtr(n);
        if (n > count || cell == nullptr || (cell->Head.Status & kCellNext) != 0) return 0;
        n = cell->First.Rec.Link.Father;
    }
    return 0;
}

int CQoDtbCtrl::UpdateRecord(CQoDtbRecord& rec, int processes, int redraw) {
    CQoDtb* dtb = rec.GetDtb();
    const std::uint32_t n = rec.GetElemNo();
    if (dtb == nullptr || n == 0 || n > dtb->GetRecordCount()) return 0;
    // A number that names a continuation cell would be overwritten with a record head.
    const CellRecord* cell = dtb->GetCPtr(n);
    if (cell == nullptr || (cell->Head.Status & kCellNext) != 0) return 0;
    const int no = dtb->GetDtbNo();
    const bool undo = dtb_undo::Records(*this, dtb);
    DtbRecord* r = rec.GetDtbRecordPtr();
    // The erase and the draw do nothing on a figure without a view, where most records are
    // updated: there the questions they would ask first are left out.
    const auto onViews = [this] { return dtb_views::DrawnViews(*this) != nullptr; };
    if (redraw != 0 && onViews() && dtb->IsDisplay() != 0 &&
        ((r->Rec.Etype & kGeometryKinds) != 0 || rec.GetQoEntityProc(0) != nullptr)) {
        EraseOnViews(no, n);
    }
    if (processes != 0 && CallUpdate(rec) == 0) {
        if (onViews()) DrawElem(no, n, 1);
        return 0;
    }
    r->Rec.Segmap = SegmapSet(r, dtb);
    int result;
    if (undo) {
        // The records before and after the change as reads would give them, packed mostly
        // without reading: the one before is packed before its cells are written over.
        CQoUndoCtrl& log = *GetUndoCtrl();
        FigHost* fig = GetFigHost();
        const auto recordAfter = [&](std::uint32_t oldBytes, auto packOld) {
            StoredImage now;
            if (result != 0 && FindStored(*dtb, n, r, now)) {
                const auto newBytes = static_cast<std::uint32_t>(qoDtbImageBytes(now.parts));
                if (std::uint8_t* out = CCadUndoRec::PutModifyImages(log, fig, no, n, newBytes, oldBytes)) {
                    PackStored(now, out);
                    packOld(out + newBytes);
                }
                return;
            }
            CQoDtbRecord read;
            dtb->GetRecord(n, read.GetDtbRecordPtr());
            const DtbRecord& after = *read.GetDtbRecordPtr();
            const auto newBytes = static_cast<std::uint32_t>(qoDtbRecordImageBytes(after));
            if (std::uint8_t* out = CCadUndoRec::PutModifyImages(log, fig, no, n, newBytes, oldBytes)) {
                qoDtbRecordPackImageTo(after, out);
                packOld(out + newBytes);
            }
        };
        StoredImage before;
        std::uint8_t oldImage[kKeptImageBytes];
        std::uint32_t oldBytes = 0;
        if (FindStored(*dtb, n, nullptr, before) &&
            (oldBytes = static_cast<std::uint32_t>(qoDtbImageBytes(before.parts))) <= sizeof oldImage) {
            PackStored(before, oldImage);
            result = dtb->SetRecord(n, r);
            recordAfter(oldBytes, [&](std::uint8_t* out) { std::memcpy(out, oldImage, oldBytes); });
        } else {
            CQoDtbRecord old;
            dtb->GetRecord(n, old.GetDtbRecordPtr());
            result = dtb->SetRecord(n, r);
            recordAfter(static_cast<std::uint32_t>(qoDtbRecordImageBytes(*old.GetDtbRecordPtr())),
                        [&](std::uint8_t* out) { qoDtbRecordPackImageTo(*old.GetDtbRecordPtr(), out); });
        }
    } else {
        result = dtb->SetRecord(n, r);
    }
    if (redraw != 0 && onViews()) DrawElem(no, n, 1);
    if (dtb->IsWorkDtb() == 0) SetModifiedFlag(1);
    return result;
}

int CQoDtbCtrl::Update(int no, std::uint32_t recNo, CQoDtbRecord& rec) {
    CQoDtb* bound = rec.GetDtb();
    const std::uint32_t boundNo = rec.GetElemNo();
    CQoDtb* dtb = GetPtr(no);
    // A record read from that place is mostly bound to it already: it is bound anew, and
    // put back, only where it or the update's processes left it elsewhere.
    if (dtb != bound) rec.SetDtb(dtb);
    rec.SetElemNo(recNo);
    const int result = Update(rec);
    if (rec.GetDtb() != bound) rec.SetDtb(bound);
    rec.SetElemNo(boundNo);
    return result;
}

int CQoDtbCtrl::UpdateLinkRecord(CQoDtbRecord& rec, int processes) {
    CQoDtb* dtb = rec.GetDtb();
    const std::uint32_t n = rec.GetElemNo();
    if (dtb == nullptr || n == 0 || n > dtb->GetRecordCount()) return 0;
    const int undo = UndoEnabled(dtb);
    if (processes != 0 && CallUpdate(rec) == 0) return 0;
    CQoDtbRecord stored;
    if (dtb->GetRecord(n, stored.GetDtbRecordPtr()) < 0) return 0;
    DtbRecord* s = stored.GetDtbRecordPtr();
    const DtbRecord* r = rec.GetDtbRecordPtr();
    CQoDtbRecord old;
    if (undo != 0) old = *s;
    s->Rec.Level = r->Rec.Level;
    s->Rec.Link = r->Rec.Link;
    if (s->Rec.Etype == kEtypeNode && r->Rec.Etype == kEtypeNode) {
        s->Kind.Node.LinkChild = r->Kind.Node.LinkChild;
        s->Kind.Node.LinkAttr = r->Kind.Node.LinkAttr;
    }
    const int result = dtb->SetRecord(n, s);
    if (undo != 0) PutUndoLinks(dtb->GetDtbNo(), n, s, old);
    if (dtb->IsWorkDtb() == 0) SetModifiedFlag(1);
    return result;
}

int CQoDtbCtrl::UpdateLink(int no, std::uint32_t recNo) {
    CQoDtb* dtb = GetPtr(no);
    if (dtb == nullptr) return 0;
    CQoDtbRecord rec;
    if (ReadInto(dtb, recNo, rec) < 0) return 0;
    NodeInfo entry;
    const int top = dtb->GetNodeInfo(-1, &entry);
    if (top == 0) entry = NodeInfo();
    // A node moved into itself or below itself would make its own subtree a loop.
    if (rec.GetDtbRecordPtr()->Rec.Etype == kEtypeNode && entry.LinkFather != 0 &&
        IsDescendant(dtb, recNo, entry.LinkFather) != 0) {
        return 0;
    }
    CQoDtbRecord old;
    old = *rec.GetDtbRecordPtr();
    DtbRecord* r = rec.GetDtbRecordPtr();
    const DtbRecNode keep = r->Kind.Node;
    SetLinkBefor(r, entry);
    if (r->Rec.Etype == kEtypeNode) {
        // Re-linking moves the node, not its children.
        r->Kind.Node.LinkChild = keep.LinkChild;
        r->Kind.Node.LinkAttr = keep.LinkAttr;
    }
    if (CallUpdate(rec) == 0) return 0;
    const int result = dtb->SetRecord(recNo, r);
    if (result == 0) return 0;
    SetLinkAfter(dtb, entry, r->Rec.Etype, recNo);
    if (top != 0) dtb->SetNodeInfo(top, entry);
    if (UndoEnabled(dtb) != 0) PutUndoModify(no, recNo, r, old);
    return result;
}

int CQoDtbCtrl::Delete(CQoDtbRecord& rec) {
    CQoDtb* dtb = rec.GetDtb();
    const std::uint32_t n = rec.GetElemNo();
    if (dtb == nullptr || n == 0 || n > dtb->GetRecordCount()) return 0;
    const int undo = UndoEnabled(dtb);
    if (CallDelete(rec) == 0) return 0;
    const int no = dtb->GetDtbNo();
    if ((dtb->GetCondition() & (kDtbHidden | kDtbStopDisplay)) == 0) EraseOnViews(no, n);
    const bool log = (dtb->GetCondition() & kDtbNoUndo) == 0;
    if (log) {
        dtb->ClearLogElmNo();
        dtb->SetLogElmNo(1);
    }
    const int result = dtb->DelRecord(n);
    if (log) {
        dtb->SetLogElmNo(0);
        if (undo != 0 && !dtb->GetLogElmNo().empty()) PutUndoDelete(no, dtb->GetLogElmNo());
    }
    if (dtb->IsWorkDtb() == 0) SetModifiedFlag(1);
    return result;
}

int CQoDtbCtrl::Delete(CQoDtbRecord* rec) {
    if (rec == nullptr) return 0;
    const int result = Delete(*rec);
    rec->Clear();
    return result;
}

int CQoDtbCtrl::Delete(int no, std::uint32_t recNo) {
    CQoDtb* dtb = GetPtr(no);
    if (dtb == nullptr) return 0;
    CQoDtbRecord rec;
    if (ReadInto(dtb, recNo, rec) < 0) return 0;
    return Delete(rec);
}

namespace {

struct DeleteContext {
    CQoDtbCtrl* ctrl;
};

int DeleteVisit(std::uint32_t, CQoDtbRecord* rec, long data) {
    reinterpret_cast<DeleteContext*>(data)->ctrl->Delete(*rec);
    return 0;
}

}  // namespace

int CQoDtbCtrl::DeleteAll(int no) {
    DeleteContext c{this};
    return LoopRead(no, kLoopTopLevel, DeleteVisit, reinterpret_cast<long>(&c), 1) >= 0 ? 1 : 0;
}

int CQoDtbCtrl::DeleteAttrAll(CQoDtbRecord& node) {
    CQoDtb* dtb = node.GetDtb();
    const DtbRecord* r = node.GetDtbRecordPtr();
    if (dtb == nullptr || r->Rec.Etype != kEtypeNode) return 0;
    const std::uint32_t count = dtb->GetRecordCount();
    std::uint32_t n = r->Kind.Node.LinkAttr;
    CQoDtbRecord attr;
    for (std::uint32_t steps = 0; n != 0; ++steps) {
        if (steps >= count || ReadInto(dtb, n, attr) < 0) return 0;
        const std::uint32_t next = attr.GetDtbRecordPtr()->Rec.Link.Next;
        Delete(attr);
        n = next;
    }
    return 1;
}

int CQoDtbCtrl::LinkNextCut(CQoDtbRecord* rec) {
    if (rec == nullptr || rec->GetDtb() == nullptr) return 0;
    CQoDtb* dtb = rec->GetDtb();
    DtbRecord* r = rec->GetDtbRecordPtr();
    const std::uint32_t n = rec->GetElemNo();
    CQoDtbRecord father;
    if (ReadInto(dtb, r->Rec.Link.Father, father) < 0 ||
        father.GetDtbRecordPtr()->Rec.Etype != kEtypeNode) {
        return 0;
    }
    const std::uint32_t head = ChainHead(father.GetDtbRecordPtr(), r->Rec.Etype);
    if (head == n) {
        SetChainHead(father.GetDtbRecordPtr(), r->Rec.Etype, r->Rec.Link.Next);
        if (UpdateLinkRecord(father, 0) == 0) return 0;
    } else {
        const std::uint32_t count = dtb->GetRecordCount();
        CQoDtbRecord before;
        std::uint32_t p = head;
        bool found = false;
        for (std::uint32_t steps = 0; p != 0 && steps < count; ++steps) {
            if (ReadInto(dtb, p, before) < 0) return 0;
            if (before.GetDtbRecordPtr()->Rec.Link.Next == n) {
                found = true;
                break;
            }
            p = before.GetDtbRecordPtr()->Rec.Link.Next;
        }
        if (!found) return 0;
        before.GetDtbRecordPtr()->Rec.Link.Next = r->Rec.Link.Next;
        if (UpdateLinkRecord(before, 0) == 0) return 0;
    }
    r->Rec.Link.Father = 0;
    r->Rec.Link.Next = 0;
    return 1;
}

// The levels below a node follow its own, to any depth; the walk is bounded by the record
// count, so a loop in damaged links ends it.
void CQoDtbCtrl::FixChildLevels(CQoDtb* dtb, std::uint32_t node) {
    const std::uint32_t count = dtb->GetRecordCount();
    std::vector<std::uint32_t> pending{node};
    std::uint32_t visited = 0;
    CQoDtbRecord father;
    CQoDtbRecord child;
    while (!pending.empty() && visited <= count) {
        const std::uint32_t f = pending.back();
        pending.pop_back();
        if (ReadInto(dtb, f, father) < 0 || father.GetDtbRecordPtr()->Rec.Etype != kEtypeNode)
            continue;
        const std::uint8_t level = ChildLevel(father.GetDtbRecordPtr()->Rec.Level);
        for (const std::uint32_t first : {father.GetDtbRecordPtr()->Kind.Node.LinkChild,
                                          father.GetDtbRecordPtr()->Kind.Node.LinkAttr}) {
            for (std::uint32_t c = first; c != 0 && visited <= count; ++visited) {
                if (ReadInto(dtb, c, child) < 0) break;
                DtbRecord* cr = child.GetDtbRecordPtr();
                if (cr->Rec.Level != level) {
                    cr->Rec.Level = level;
                    UpdateLinkRecord(child, 0);
                }
                if (cr->Rec.Etype == kEtypeNode) pending.push_back(c);
                c = cr->Rec.Link.Next;
            }
        }
    }
}

int CQoDtbCtrl::InsertLink(int no, std::uint32_t fatherNo, long after, std::uint32_t recNo) {
    CQoDtb* dtb = GetPtr(no);
    if (dtb == nullptr) return 0;
    CQoDtbRecord father;
    CQoDtbRecord rec;
    if (ReadInto(dtb, fatherNo, father) < 0 || father.GetDtbRecordPtr()->Rec.Etype != kEtypeNode ||
        ReadInto(dtb, recNo, rec) < 0) {
        return 0;
    }
    DtbRecord* r = rec.GetDtbRecordPtr();
    if (r->Rec.Etype == kEtypeNode && IsDescendant(dtb, recNo, fatherNo) != 0) return 0;
    if (r->Rec.Link.Father != 0) {
        const std::uint32_t oldFather = r->Rec.Link.Father;
        if (LinkNextCut(&rec) == 0) return 0;
        if (oldFather == fatherNo && ReadInto(dtb, fatherNo, father) < 0) return 0;
    }
    DtbRecord* f = father.GetDtbRecordPtr();
    const std::uint32_t head = ChainHead(f, r->Rec.Etype);
    std::uint32_t anchor = after > 0 ? static_cast<std::uint32_t>(after) : 0;
    if (after == -1 && head != 0) {
        // The last record of the chain that the record joins.
        // A chain that does not end within the record count is broken: nothing moves.
        const std::uint32_t count = dtb->GetRecordCount();
        CQoDtbRecord walk;
        anchor = head;
        for (std::uint32_t steps = 0;; ++steps) {
            if (steps >= count || ReadInto(dtb, anchor, walk) < 0) return 0;
            const std::uint32_t next = walk.GetDtbRecordPtr()->Rec.Link.Next;
            if (next == 0) break;
            anchor = next;
        }
    }
    if (anchor != 0) {
        CQoDtbRecord before;
        if (ReadInto(dtb, anchor, before) < 0) return 0;
        DtbRecord* b = before.GetDtbRecordPtr();
        r->Rec.Link.Father = b->Rec.Link.Father;
        r->Rec.Level = b->Rec.Level;
        r->Rec.Link.Next = b->Rec.Link.Next;
        b->Rec.Link.Next = recNo;
        UpdateLinkRecord(before, 0);
        UpdateLinkRecord(rec, 0);
    } else {
        r->Rec.Level = ChildLevel(f->Rec.Level);
        r->Rec.Link.Father = fatherNo;
        r->Rec.Link.Next = head;
        SetChainHead(f, r->Rec.Etype, recNo);
        UpdateLinkRecord(rec, 0);
        UpdateLinkRecord(father, 0);
    }
    if (r->Rec.Etype == kEtypeNode) FixChildLevels(dtb, recNo);
    return 1;
}

int CQoDtbCtrl::InsertLinkChild(int no, std::uint32_t receiverNo, long after,
                                std::uint32_t giverNo) {
    CQoDtb* dtb = GetPtr(no);
    if (dtb == nullptr) return 0;
    CQoDtbRecord giver;
    CQoDtbRecord receiver;
    if (ReadInto(dtb, giverNo, giver) < 0 || giver.GetDtbRecordPtr()->Rec.Etype != kEtypeNode ||
        ReadInto(dtb, receiverNo, receiver) < 0 ||
        receiver.GetDtbRecordPtr()->Rec.Etype != kEtypeNode) {
        return 0;
    }
    // The giver's children may not move under the giver itself or below one of them.
    if (IsDescendant(dtb, giverNo, receiverNo) != 0) return 0;
    const std::uint32_t count = dtb->GetRecordCount();
    std::vector<std::uint32_t> moved;
    for (std::uint32_t c = giver.GetDtbRecordPtr()->Kind.Node.LinkChild; c != 0;) {
        if (moved.size() >= count) return 0;
        const CellRecord* cell = dtb->GetCPtr(c);
        if (c > count || cell == nullptr || (cell->Head.Status & kCellNext) != 0) break;
        moved.push_back(c);
        c = cell->First.Rec.Link.Next;
    }
    DtbRecord* rv = receiver.GetDtbRecordPtr();
    std::uint32_t anchor = after > 0 ? static_cast<std::uint32_t>(after) : 0;
    if (after == -1 && rv->Kind.Node.LinkChild != 0) anchor = dtb->GetLastChildLink(rv);
    CQoDtbRecord before;
    std::uint8_t level = ChildLevel(rv->Rec.Level);
    std::uint32_t father = receiverNo;
    std::uint32_t tail = rv->Kind.Node.LinkChild;
    if (anchor != 0) {
        if (ReadInto(dtb, anchor, before) < 0) return 0;
        level = before.GetDtbRecordPtr()->Rec.Level;
        father = before.GetDtbRecordPtr()->Rec.Link.Father;
        tail = before.GetDtbRecordPtr()->Rec.Link.Next;
    }
    CQoDtbRecord child;
    for (std::size_t i = 0; i < moved.size(); ++i) {
        if (ReadInto(dtb, moved[i], child) < 0) break;
        DtbRecord* cr = child.GetDtbRecordPtr();
        cr->Rec.Level = level;
        cr->Rec.Link.Father = father;
        if (i + 1 == moved.size()) cr->Rec.Link.Next = tail;
        UpdateLinkRecord(child, 0);
        if (cr->Rec.Etype == kEtypeNode) FixChildLevels(dtb, moved[i]);
    }
    const std::uint32_t firstMoved = moved.empty() ? tail : moved.front();
    if (anchor != 0) {
        before.GetDtbRecordPtr()->Rec.Link.Next = firstMoved;
        UpdateLinkRecord(before, 0);
    } else {
        rv->Kind.Node.LinkChild = firstMoved;
        UpdateLinkRecord(receiver, 0);
    }
    if (ReadInto(dtb, giverNo, giver) >= 0) {
        giver.GetDtbRecordPtr()->Kind.Node.LinkChild = 0;
        UpdateLinkRecord(giver, 0);
    }
    return 1;
}
