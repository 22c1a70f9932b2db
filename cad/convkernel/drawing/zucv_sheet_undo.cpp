#include "cad/convkernel/drawing/zucv_sheet_undo.h"

#include <cstring>

#include "cad/convkernel/drawing/zucv_fig_extra.h"
#include "cad/convkernel/model/zucv_fig.h"

VT_IMPLEMENT_DYNCREATE(CZuCvSheetUndo, CQoUndoRec)
VT_IMPLEMENT_DYNCREATE(CZuCvRedrawUndo, CQoUndoRec)

namespace {
constexpr std::uint32_t kRemovedWord = 0x301;
}

ZuCvSheetUndoBlock::ZuCvSheetUndoBlock() {
    // Every byte not named is zero: the block is stored as it stands.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    Mark = EndMark = kZuCvSheetUndoMark;
}

CZuCvSheetCtrl* CZuCvSheetUndo::Sheets() const {
    return GetFig() != nullptr ? ZuCvSheetCtrl(ZuCvFig(GetFig())) : nullptr;
}

namespace {

// The database as a sheet when it is one: the figure also holds databases of other
// classes (the selection's, overlays), which are no sheets whatever their names.
CZuCvSheet* AsSheet(const CZuCvSheetCtrl& sheets, CQoDtb* dtb) {
    auto* sheet = ZuCvCast<CZuCvSheet>(sheets, dtb);
    return sheet != nullptr && sheet->IsSheetDtb(1) != 0 ? sheet : nullptr;
}

}  // namespace

CZuCvSheet* CZuCvSheetUndo::ListedSheet(int dtbNo) const {
    CZuCvSheetCtrl* sheets = Sheets();
    return sheets != nullptr ? AsSheet(*sheets, sheets->GetPtr(dtbNo)) : nullptr;
}

int CZuCvSheetUndo::AddBlock(const ZuCvSheetUndoBlock& block) {
    return AddRecNew(&block, sizeof block) != 0 ? 1 : 0;
}

int CZuCvSheetUndo::OperationCreateDtb(int dtbNo) {
    CZuCvSheetCtrl* sheets = Sheets();
    if (sheets == nullptr || sheets->GetPtr(dtbNo) == nullptr) return 0;
    SetDtbNo(dtbNo);
    ZuCvSheetUndoBlock block;
    block.Operation = 0;
    block.DtbNo = dtbNo;
    return AddBlock(block);
}

int CZuCvSheetUndo::OperationDestoryDtb(int dtbNo) {
    CZuCvSheetCtrl* sheets = Sheets();
    if (sheets == nullptr || sheets->GetPtr(dtbNo) == nullptr) return 0;
    SetDtbNo(dtbNo);
    ZuCvSheetUndoBlock block;
    block.Operation = 1;
    block.DtbNo = dtbNo;
    return AddBlock(block);
}

int CZuCvSheetUndo::OperationMoveSheet(int first, int second) {
    if (GetFig() == nullptr) return 0;
    ZuCvSheetUndoBlock block;
    block.Operation = 2;
    block.DtbNo = first;
    block.SecondNo = second;
    return AddBlock(block);
}

int CZuCvSheetUndo::OperationEditSheet(int dtbNo, const SheetInfo* oldInfo, const SheetInfo* newInfo,
                                       const ArrangeParam* oldParam, const ArrangeParam* newParam) {
    if (GetFig() == nullptr || oldInfo == nullptr || newInfo == nullptr || oldParam == nullptr ||
        newParam == nullptr)
        return 0;
    ZuCvSheetUndoBlock block;
    block.Operation = 3;
    block.DtbNo = dtbNo;
    block.OldInfo = *oldInfo;
    block.NewInfo = *newInfo;
    std::memcpy(block.OldParam, oldParam, sizeof(ArrangeParam));
    std::memcpy(block.NewParam, newParam, sizeof(ArrangeParam));
    return AddBlock(block);
}

int CZuCvSheetUndo::Write() {
    if (GetFig() == nullptr || GetFig()->GetUndoCtrl() == nullptr) return 0;
    GetFig()->GetUndoCtrl()->PutRec(this);
    DelRecNew();
    DelRecOld();
    return 1;
}

int CZuCvSheetUndo::ZombiDtb(int dtbNo, int on) {
    CZuCvSheetCtrl* sheets = Sheets();
    if (sheets == nullptr) return 0;
    if (on != 0 && dtbNo < 0) dtbNo = sheets->GetActiveDtbNo();
    CQoDtb* dtb = sheets->GetPtr(dtbNo);
    if (dtb == nullptr) return 0;
    if (on != 0) {
        if (AsSheet(*sheets, dtb) == nullptr) return 0;
        dtb->SetCondition(kRemovedWord);
    } else {
        dtb->SetCondition(dtb->GetCondition() & ~kRemovedWord);
    }
    return 1;
}

int CZuCvSheetUndo::IsZombiDtb(int dtbNo) {
    CZuCvSheetCtrl* sheets = Sheets();
    CQoDtb* dtb = sheets != nullptr ? sheets->GetPtr(dtbNo) : nullptr;
    if (dtb == nullptr) return 0;
    CZuCvSheet* sheet = AsSheet(*sheets, dtb);
    return sheet != nullptr ? sheet->IsZombiSheet() : 1;
}

int CZuCvSheetUndo::MoveSheet(int first, int second) {
    CZuCvSheetCtrl* sheets = Sheets();
    return sheets != nullptr ? sheets->Swap(first, second) : 0;
}

void CZuCvSheetUndo::UpDateSheetInfo(int dtbNo, SheetInfo info) {
    CZuCvSheetCtrl* sheets = Sheets();
    if (sheets == nullptr) return;
    if (dtbNo < 0) dtbNo = sheets->GetActiveDtbNo();
    if (CZuCvSheet* sheet = ListedSheet(dtbNo)) sheet->SetSheetInfo(&info);
}

void CZuCvSheetUndo::UpDateArrangeParam(int dtbNo, ArrangeParam param) {
    CZuCvSheetCtrl* sheets = Sheets();
    if (sheets == nullptr) return;
    if (dtbNo < 0) dtbNo = sheets->GetActiveDtbNo();
    if (CZuCvSheet* sheet = ListedSheet(dtbNo)) sheet->SetArrangeParam(&param);
}

int CZuCvSheetUndo::Replay(bool undo) {
    CZuCvSheetCtrl* sheets = Sheets();
    if (sheets == nullptr) return 0;
    CZuCvFigExtra* extra = ZuCvFig(GetFig())->GetZuCvFigExtra();
    CZuCvAfterCadEvent* event = extra != nullptr ? extra->GetZuCvAfterCadEvent() : nullptr;
    if (GetRecNewLength() < sizeof(ZuCvSheetUndoBlock)) return 0;
    ZuCvSheetUndoBlock block;
    std::memcpy(static_cast<void*>(&block), GetRecNew(0), sizeof block);
    if (block.Mark != kZuCvSheetUndoMark || block.EndMark != kZuCvSheetUndoMark) return 0;
    switch (block.Operation) {
        case 0: ZombiDtb(block.DtbNo, undo ? 1 : 0); break;
        case 1: ZombiDtb(block.DtbNo, undo ? 0 : 1); break;
        case 2:
            if (undo)
                MoveSheet(block.SecondNo, block.DtbNo);
            else
                MoveSheet(block.DtbNo, block.SecondNo);
            break;
        case 3: {
            UpDateSheetInfo(block.DtbNo, undo ? block.OldInfo : block.NewInfo);
            ArrangeParam param;
            std::memcpy(static_cast<void*>(&param), undo ? block.OldParam : block.NewParam, sizeof param);
            UpDateArrangeParam(block.DtbNo, param);
            if (event != nullptr) event->ConditionON(2);
            break;
        }
        default: break;
    }
    // Through the sheet control, so that the active sheet stays shown, selectable and
    // ungrayed whatever its stored conditions are.
    for (int i = 0; i < sheets->GetSheetCount(1); ++i) {
        CZuCvSheet* sheet = sheets->GetAt(i);
        if (sheet == nullptr) continue;
        const int number = sheet->GetSheetNo();
        sheets->SetDispCondition(number, sheets->GetDispCondition(number));
        sheets->SetGrayCondition(number, sheets->GetGrayCondition(number), 1);
    }
    if (IsZombiDtb(sheets->GetActiveDtbNo()) != 0) {
        sheets->SetActiveDtbNo(sheets->FindName("STANDARD DTB"));
        if (event != nullptr) event->ConditionON(1);
    }
    DoRedraw();
    return 1;
}
