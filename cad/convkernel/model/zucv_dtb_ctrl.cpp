#include <cstring>
#include <memory>
#include <optional>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/drawing/zucv_std_title_char_rec.h"
#include "cad/convkernel/entity/zucv_frame_rec.h"
#include "cad/convkernel/entity/zucv_elem_conv.h"
#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_display_helpers.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/dimension/qo_dimension.h"

long CZuCvDtbCtrl::Write(CZuCvRecord& rec) {
    CZuCvSheet* sheet = ZuCvCast<CZuCvSheetCtrl>(static_cast<CQoDtbCtrl*>(this))->GetSheet(rec.GetSheetNo());
    if (sheet == nullptr) return -1;
    return CQoDtbCtrl::Write(sheet->GetDtbNo(), &rec);
}

int CZuCvDtbCtrl::ZuCvNodeBegin(int sheetNo, std::uint32_t recNo) {
    CZuCvSheet* sheet = ZuCvCast<CZuCvSheetCtrl>(static_cast<CQoDtbCtrl*>(this))->GetSheet(sheetNo);
    return sheet != nullptr ? NodeBegin(sheet->GetDtbNo(), recNo) : -1;
}

int CZuCvDtbCtrl::ZuCvNodeEnd(int sheetNo, int index) {
    CZuCvSheet* sheet = ZuCvCast<CZuCvSheetCtrl>(static_cast<CQoDtbCtrl*>(this))->GetSheet(sheetNo);
    return sheet != nullptr ? NodeEnd(sheet->GetDtbNo(), index) : -1;
}

namespace {

bool OnSheet(const CQoDtbCtrl& ctrl, int dtbNo) {
    const CZuCvSheet* sheet = ZuCvCast<const CZuCvSheet>(ctrl, ctrl.GetCPtr(dtbNo));
    return sheet != nullptr && sheet->IsSheetDtb(1) != 0;
}

// A record inside a node whose links differ from the stored ones.
bool MovedInNode(const RecLink& stored, const RecLink& now) {
    return stored.Father != 0 &&
           (stored.Father != now.Father || stored.Next != now.Next || stored.Reserve != now.Reserve);
}

}  // namespace

// The update once the stored record's links are known.
int CZuCvDtbCtrl::ZuCvUpdateStoredLinks(int dtbNo, std::uint32_t recNo, const RecLink& stored, CZuCvRecord& rec,
                                        int title) {
    // A standard title text carries its new text into the drawing's title.
    if (title != 0 && OnSheet(*this, dtbNo) && CZuCvStdTitleCharRec::IsStdTitleCharRec(&rec) != 0) {
        CZuCvStdTitleCharRec worker(&rec);
        worker.ModifyStdTitleFeature();
        worker.Detach();
    }
    if (MovedInNode(stored, rec.GetDtbRecordPtr()->Rec.Link)) {
        const long added = CQoDtbCtrl::Write(dtbNo, &rec);
        if (added <= 0) return static_cast<int>(added);
        const int linked = InsertLink(dtbNo, stored.Father, static_cast<long>(recNo), static_cast<std::uint32_t>(added));
        Delete(dtbNo, recNo);
        return linked;
    }
    return Update(dtbNo, recNo, rec);
}

int CZuCvDtbCtrl::ZuCvUpdate(int dtbNo, std::uint32_t recNo, CZuCvRecord& stored, CZuCvRecord& rec, int title) {
    return ZuCvUpdateStoredLinks(dtbNo, recNo, stored.GetDtbRecordPtr()->Rec.Link, rec, title);
}

namespace {

// The stored record read before an update, kept from call to call so that its buffers stay
// allocated (per thread: the converter kernel's classes declare no data of their own).
thread_local std::unique_ptr<CZuCvRecord> t_pStored;
thread_local bool t_bStoredInUse = false;

// The links of a record read whole just now, from its head cell; null where a read could
// have failed or the database keeps records elsewhere (a work database's references).
[[gnu::always_inline]] inline const RecLink* HeadCellLinks(const CQoDtb* dtb, std::uint32_t recNo) {
    if (dtb == nullptr || dtb->IsWorkDtb() != 0 || recNo > dtb->GetRecordCount()) return nullptr;
    const CellRecord* cell = dtb->GetCPtr(recNo);
    if (cell == nullptr || (cell->Head.Status & kCellNext) != 0) return nullptr;
    return &cell->First.Rec.Link;
}

}  // namespace

thread_local const CZuCvDtbCtrl::ReadJustNow* CZuCvDtbCtrl::ReadJustNow::s_pInnermost = nullptr;

// Apart from the update of a record read just now, so that the frame of its records is set
// up only where they are needed.
[[gnu::noinline]] int CZuCvDtbCtrl::ZuCvUpdateReadingStored(int dtbNo, std::uint32_t recNo, CZuCvRecord& rec,
                                                            int title) {
    // A nested update (a title text's writing its own records) takes a record of its own.
    const ScratchClaim claim(t_bStoredInUse);
    std::optional<CZuCvRecord> nested;
    if (claim.Outer() && !t_pStored) t_pStored = std::make_unique<CZuCvRecord>();
    CZuCvRecord& stored = claim.Outer() ? *t_pStored : nested.emplace();
    if (Read(dtbNo, recNo, &stored) < 0) return 0;
    return ZuCvUpdate(dtbNo, recNo, stored, rec, title);
}

// The update by position, for both entries: a converted drawing stores every record
// through it, so the entries do not call each other.
[[gnu::always_inline]] inline int CZuCvDtbCtrl::ZuCvUpdateAt(int dtbNo, std::uint32_t recNo, CZuCvRecord& rec,
                                                             int title) {
    const ReadJustNow* read = ReadJustNow::Innermost();
    if (read != nullptr && read->Covers(this, dtbNo, recNo)) {
        if (const RecLink* links = HeadCellLinks(GetPtr(dtbNo), recNo)) {
            // A copy: the update itself rewrites the cell.
            const RecLink stored = *links;
            // Neither a title text nor a move in its node: the update in place.
            if (title == 0 && !MovedInNode(stored, rec.GetDtbRecordPtr()->Rec.Link)) return Update(dtbNo, recNo, rec);
            return ZuCvUpdateStoredLinks(dtbNo, recNo, stored, rec, title);
        }
    }
    return ZuCvUpdateReadingStored(dtbNo, recNo, rec, title);
}

int CZuCvDtbCtrl::ZuCvUpdate(int dtbNo, std::uint32_t recNo, CZuCvRecord& rec, int title) {
    return ZuCvUpdateAt(dtbNo, recNo, rec, title);
}

int CZuCvDtbCtrl::ZuCvUpdate(CZuCvRecord& rec, int title) {
    // The record's database number as the record answers it, read here without a call.
    const CQoDtb* own = rec.GetDtb();
    const int dtbNo = own != nullptr ? own->GetDtbNo() : -1;
    if (dtbNo < 0) return 0;
    return ZuCvUpdateAt(dtbNo, rec.GetElemNo(), rec, title);
}

int CZuCvDtbCtrl::ZuCvDelete(CZuCvRecord& rec, int sxfMode) {
    const int dtb = rec.GetDtbNo();
    // A part of a line or arc dimension: the dimension above it becomes a plain node of its
    // base process, without the converter block's process, before the part goes.
    std::uint32_t dimension = 0;
    const char* proc = rec.IsNodeTypeDim() ? rec.GetEntityProcName() : nullptr;
    if (proc != nullptr && (std::strcmp(proc, "CQoDimLineProc") == 0 || std::strcmp(proc, "CQoDimArcProc") == 0)) {
        const int top = qoGetTopLevelDimNode(this, dtb, static_cast<int>(rec.GetElemNo()));
        CZuCvRecord node;
        if (top > 0 && Read(dtb, static_cast<std::uint32_t>(top), &node) >= 0 && node.IsZuCvRecord()) {
            node.DelSubEntityProc("CCarrowbyDataEntity");
            if (CZuCvEntityProc* own = node.GetZuCvEntityProc()) node.ChangeProcName(own->GetBaseProcName());
            Update(node);
            dimension = static_cast<std::uint32_t>(top);
        }
    }
    const std::uint32_t father = rec.GetLinkFather();
    const int result = Delete(rec);
    if (result > 0 && dimension != 0) {
        CZuCvRecord node;
        if (Read(dtb, dimension, &node) >= 0 && !node.IsDelete() && !node.IsValid()) Delete(node);
        CZuCvElemConvManager* convert = GetZuCvElemConvManager();
        convert->SetData(GetFig(), nullptr, nullptr);
        convert->DoConvert();
    }
    if (result > 0 && father != 0) {
        CZuCvRecord parent;
        if (Read(dtb, father, &parent) >= 0 && !parent.IsDelete() && !parent.HasChild()) ZuCvDelete(parent, sxfMode);
    }
    // In SXF mode the tags follow the attributed record on a sheet, whether it went or not:
    // mode 1 drops the references to figures that are gone, and a title text's item has
    // its remaining lines named again.
    if (sxfMode != 0 && rec.HasSxfAttr() != 0 && OnSheet(*this, dtb)) {
        if (sxfMode == 1) AdjustSxfTargetTag();
        CString name;
        if (CZuCvStdTitleCharRec::IsStdTitleCharRec(&rec) != 0 && rec.GetSxfAttrS(nullptr, &name, nullptr, nullptr) != 0)
            UpdateStdTitleItems(name, nullptr);
    }
    return result;
}

int CZuCvDtbCtrl::ZuCvDelete(CZuCvRecord* rec, int sxfMode) {
    if (rec == nullptr) return 0;
    const int result = ZuCvDelete(*rec, sxfMode);
    rec->Clear();
    return result;
}

int CZuCvDtbCtrl::ZuCvDelete(int dtbNo, std::uint32_t recNo, int sxfMode) {
    CZuCvRecord rec;
    if (Read(dtbNo, recNo, &rec) < 0) return 0;
    return ZuCvDelete(&rec, sxfMode);
}

int CZuCvDtbCtrl::CreateSelectDtb() {
    if (GetZuCvSelectDtbNo() >= 0) return 1;
    auto* select = new CZuCvSelectDtb("ZUCVSELECT DTB");
    select->SetOrder(5);
    select->SetCondition(0x1107);
    select->SetColorNo(0x10002);
    select->SetDtbCtrl(this);
    const int no = Add(select);
    if (no < 0) {
        delete select;
        return -1;
    }
    return no;
}

CZuCvSelectDtb* CZuCvDtbCtrl::GetZuCvSelectDtb() {
    if (GetZuCvSelectDtbNo() < 0) CreateSelectDtb();
    return dynamic_cast<CZuCvSelectDtb*>(GetPtr(GetZuCvSelectDtbNo()));
}

void CZuCvDtbCtrl::RemoveAllSelect() {
    CZuCvSelectDtb* select = GetZuCvSelectDtb();
    if (select == nullptr) return;
    select->Erase();
    select->RemoveAll();
}

int CZuCvDtbCtrl::CreateOpDrawDtb() {
    const int existing = GetZuCvOpDrawDtbNo();
    if (existing >= 0) return existing;
    const int no = Create("ZUCVOPTION DRAW DTB");
    if (CQoDtb* dtb = GetPtr(no)) {
        dtb->SetOrder(4);
        dtb->SetColorNo(-1);
    }
    return no;
}

CQoDtb* CZuCvDtbCtrl::GetZuCvOpDrawDtb() {
    if (GetZuCvOpDrawDtbNo() < 0) DebugAssert(0, "CZuCvDtbCtrl::GetZuCvOpDrawDtb()で存在していません。");
    return GetPtr(CreateOpDrawDtb());
}

void CZuCvDtbCtrl::ZombiOpDrawDtb() {
    if (CQoDtb* dtb = GetPtr(GetZuCvOpDrawDtbNo())) dtb->SetCondition(kZuCvRemovedSheet);
}

namespace {
int StopOne(CQoDtb* dtb, long) {
    dtb->SetCondition(dtb->GetCondition() | kDtbStopDisplay);
    return 0;
}
int StartOne(CQoDtb* dtb, long) {
    dtb->SetCondition(dtb->GetCondition() & ~kDtbStopDisplay);
    return 0;
}
}  // namespace

int CZuCvDtbCtrl::StopDisplayAll() {
    DtbLoop(0x307, &StopOne, 0);
    return 1;
}

int CZuCvDtbCtrl::StartDisplayAll() {
    DtbLoop(0x2307, &StartOne, 0);
    return 1;
}

int CZuCvDtbCtrl::MoveFrontElemOrder(int dtbNo, std::uint32_t count, const std::uint32_t* numbers) {
    return MoveElemOrder(dtbNo, count, numbers, -1);
}

int CZuCvDtbCtrl::MoveBackElemOrder(int dtbNo, std::uint32_t count, const std::uint32_t* numbers) {
    long position = 0;
    auto* sheet = ZuCvCast<CZuCvSheet>(*this, GetPtr(dtbNo));
    if (sheet != nullptr && sheet->IsLayoutPaper() && GetFig() != nullptr) {
        CZuCvFrameRec frame;
        if (ZuCvFig(GetFig())->GetFrameRecordEx(&frame, 0)) position = static_cast<long>(frame.GetElemNo());
    }
    return MoveElemOrder(dtbNo, count, numbers, position);
}
