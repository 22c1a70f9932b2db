/*
 * Packs the before and after copies of an extra-data edit into a fixed-size block in the record's
 * new data, and later writes one of the two copies back into the drawing. The edit calls lay out a
 * payload and pass it to Append; Write then gives the filled record to the undo control. On undo
 * or redo, Replay checks the block, picks the copy for that direction and passes it to the update
 * call for its kind. The block carries no description of its layout beyond the kind, so the
 * offsets used by the edit calls and by Replay have to agree.
 */
#include "cad/convkernel/model/zucv_extra_data_undo.h"

#include <cstring>
#include <memory>

#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_title_section_info.h"

VT_IMPLEMENT_DYNCREATE(CZuCvExtraDataUndo, CQoUndoRec)

CZuCvExtraDataUndo::CZuCvExtraDataUndo() { SetStatus(3); }

CZuCvExtraDataUndo::CZuCvExtraDataUndo(CZuCvFig* fig) : CQoUndoRec(fig) { SetStatus(3); }

// The size must not exceed the 24190 payload bytes, as it is not checked here. The callers pass
// 152 bytes for a frame edit, 24190 for a title edit and 8 for the flag.
int CZuCvExtraDataUndo::Append(Kind kind, const void* payload, std::size_t size) {
    auto block = std::make_unique<ZuCvExtraDataUndoBlock>();
    // Cleared before the guards and payload go in, so the part of the payload a short edit leaves
    // unused is stored as zeros.
    std::memset(block.get(), 0, sizeof *block);
    block->Guard = block->GuardEnd = kGuard;
    block->Kind = kind;
    std::memcpy(block->Payload, payload, size);
    // The full block is added even for an 8-byte payload, because Replay refuses data shorter than
    // one block.
    return AddRecNew(block.get(), sizeof *block);
}

int CZuCvExtraDataUndo::OperationEditFrame(const ZuCvFrameLineData* before, const ZuCvFrameLineData* after) {
    if (GetFig() == nullptr || before == nullptr || after == nullptr) return 0;
    // An array puts the copies back to back: before at payload byte 0, after at byte 76.
    ZuCvFrameLineData both[2] = {*before, *after};
    return Append(KindFrame, both, sizeof both) != 0 ? 1 : 0;
}

int CZuCvExtraDataUndo::OperationEditSxfStdTitleInfo(const CZuCvTitleSectionInfo* before,
                                                     const CZuCvTitleSectionInfo* after) {
    if (GetFig() == nullptr || before == nullptr || after == nullptr) return 0;
    // Before and after of the section, then before and after of the information.
    constexpr std::size_t kSxf = sizeof(_SXF_TitleSectionInfo_Rap), kInfo = sizeof(_ZuCv_ExFigInfo);
    // 2 * (2325 + 9770) = 24190 fills the payload exactly. A change in the size of either
    // structure stops the build here instead of shifting offsets in stored blocks.
    static_assert(2 * (kSxf + kInfo) == sizeof(ZuCvExtraDataUndoBlock::Payload));
    auto payload = std::make_unique<std::uint8_t[]>(2 * (kSxf + kInfo));
    // The four copies land at payload bytes 0, 2325, 4650 and 14420; Replay computes the same
    // offsets.
    std::memcpy(payload.get(), before->GetSXFTitleSection(), kSxf);
    std::memcpy(payload.get() + kSxf, after->GetSXFTitleSection(), kSxf);
    std::memcpy(payload.get() + 2 * kSxf, before->GetCorlattTitleInfo(), kInfo);
    std::memcpy(payload.get() + 2 * kSxf + kInfo, after->GetCorlattTitleInfo(), kInfo);
    return Append(KindSxfTitle, payload.get(), 2 * (kSxf + kInfo)) != 0 ? 1 : 0;
}

int CZuCvExtraDataUndo::OperationEditResolveSxfAttr(std::int32_t before, std::int32_t after) {
    if (GetFig() == nullptr) return 0;
    const std::int32_t both[2] = {before, after};
    return Append(KindResolveSxfAttr, both, sizeof both) != 0 ? 1 : 0;
}

int CZuCvExtraDataUndo::Write() {
    if (GetFig() == nullptr) return 0;
    // Must come before the two deletions, while the record still holds its block. Afterwards the
    // record is empty, and its own DoUndo or DoRedo would return 0.
    if (GetFig()->GetUndoCtrl() != nullptr) GetFig()->GetUndoCtrl()->PutRec(this);
    DelRecNew();
    DelRecOld();
    return 1;
}

void CZuCvExtraDataUndo::UpDateFrameData(const ZuCvFrameLineData* frame) {
    CZuCvFig* fig = ZuCvFig(GetFig());
    if (fig == nullptr || frame == nullptr) return;
    CZuCvFrameExtraData* block = fig->GetZuCvExtraDataCtrl()->GetZuCvFrameDataEx();
    if (block == nullptr) return;
    ZuCvFrameLineData stored;
    // The stored frame is read first so that the bytes outside the copied range are written back
    // unchanged.
    block->GetFrameInfo(&stored);
    std::memcpy(reinterpret_cast<std::uint8_t*>(&stored) + 4, reinterpret_cast<const std::uint8_t*>(frame) + 4, 52);
    block->SetFrameInfo(&stored);
    DoRedraw();
}

void CZuCvExtraDataUndo::UpDateResolveSxfAttr(std::int32_t value) {
    CZuCvFig* fig = ZuCvFig(GetFig());
    if (fig == nullptr) return;
    if (CZuCvFigInfoExtraData* info = fig->GetZuCvExtraDataCtrl()->GetZuCvFigInfoExtraData())
        info->SetResolveSxfAttrNode(value);
    DoRedraw();
}

void CZuCvExtraDataUndo::UpDateSxfStdTitle(const _SXF_TitleSectionInfo_Rap* section) {
    CZuCvFig* fig = ZuCvFig(GetFig());
    if (fig == nullptr || section == nullptr || fig->GetZuCvTitleSection() == nullptr) return;
    auto info = std::make_unique<CZuCvTitleSectionInfo>();
    // The combined information is read, one half replaced and the whole written back, so the maker
    // half stays as the drawing has it. That is why Replay needs both title updates.
    fig->GetZuCvTitleSection()->GetTitleSectionInfo(info.get());
    *info->GetSXFTitleSection() = *section;
    fig->GetZuCvTitleSection()->SetTitleSectionInfo(info.get());
}

void CZuCvExtraDataUndo::UpDateSxfStdInfo(const _ZuCv_ExFigInfo* maker) {
    CZuCvFig* fig = ZuCvFig(GetFig());
    if (fig == nullptr || maker == nullptr || fig->GetZuCvTitleSection() == nullptr) return;
    auto info = std::make_unique<CZuCvTitleSectionInfo>();
    // In Replay this read comes after UpDateSxfStdTitle has written, so it picks up the section
    // already put back.
    fig->GetZuCvTitleSection()->GetTitleSectionInfo(info.get());
    std::memcpy(info->GetCorlattTitleInfo(), maker, sizeof *maker);
    fig->GetZuCvTitleSection()->SetTitleSectionInfo(info.get());
}

int CZuCvExtraDataUndo::Replay(bool after) {
    if (GetFig() == nullptr || GetRecNewLength() < sizeof(ZuCvExtraDataUndoBlock)) return 0;
    auto held = std::make_unique<ZuCvExtraDataUndoBlock>();
    ZuCvExtraDataUndoBlock& block = *held;
    // Copied out of the raw bytes before use; the length check above makes sure a whole block is
    // there to read.
    std::memcpy(&block, GetRecNew(), sizeof block);
    if (block.Guard != kGuard || block.GuardEnd != kGuard) return 0;
    switch (block.Kind) {
        case KindFrame: {
            ZuCvFrameLineData frame;
            // Undo reads the frame from payload byte 0, redo from byte 76.
            std::memcpy(&frame, block.Payload + (after ? sizeof frame : 0), sizeof frame);
            UpDateFrameData(&frame);
            break;
        }
        case KindSxfTitle: {
            constexpr std::size_t kSxf = sizeof(_SXF_TitleSectionInfo_Rap), kInfo = sizeof(_ZuCv_ExFigInfo);
            auto section = std::make_unique<_SXF_TitleSectionInfo_Rap>();
            auto maker = std::make_unique<_ZuCv_ExFigInfo>();
            std::memcpy(section.get(), block.Payload + (after ? kSxf : 0), kSxf);
            // The maker copies follow both section copies: undo reads from 2 * 2325 = 4650, redo
            // from 4650 + 9770 = 14420.
            std::memcpy(maker.get(), block.Payload + 2 * kSxf + (after ? kInfo : 0), kInfo);
            UpDateSxfStdTitle(section.get());
            UpDateSxfStdInfo(maker.get());
            break;
        }
        case KindResolveSxfAttr: {
            std::int32_t value;
            std::memcpy(&value, block.Payload + (after ? 4 : 0), 4);
            UpDateResolveSxfAttr(value);
            break;
        }
        default:
            break;
    }
    return 1;
}

int CZuCvExtraDataUndo::DoUndo() { return Replay(false); }
int CZuCvExtraDataUndo::DoRedo() { return Replay(true); }
