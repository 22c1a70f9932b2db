// CZuCvExtraDataUndo: the undo record of an edit of a drawing's extra data: the frame, the
// SXF title section of the title block, or the flag that says whether the SXF attribute
// nodes were resolved. The record's new data
// hold 24202-byte blocks (a stored format: the undo control keeps the record through its
// serialisation); undo puts the first block's copy from before the edit back, redo the
// copy from after it.
#pragma once

#include <cstdint>

#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/kernel/dtb/qo_undo_rec.h"

class CZuCvFig;
class CZuCvTitleSectionInfo;
struct _SXF_TitleSectionInfo_Rap;
struct _ZuCv_ExFigInfo;

// One block: guard, kind, payload, guard.
struct VT_PACKED ZuCvExtraDataUndoBlock {
    std::uint32_t Guard;
    std::int32_t Kind;  // 0 frame, 1 SXF title, 2 SXF attribute resolution flag
    std::uint8_t Payload[24190];
    std::uint32_t GuardEnd;
};
static_assert(sizeof(ZuCvExtraDataUndoBlock) == 24202 && offsetof(ZuCvExtraDataUndoBlock, GuardEnd) == 24198);

class CZuCvExtraDataUndo : public CQoUndoRec {
    VT_DECLARE_DYNCREATE(CZuCvExtraDataUndo)

public:
    static constexpr std::uint32_t kGuard = 0x5A43DA7Au;
    enum Kind : std::int32_t { KindFrame = 0, KindSxfTitle = 1, KindResolveSxfAttr = 2 };

    // Status 3 (modify).
    CZuCvExtraDataUndo();
    explicit CZuCvExtraDataUndo(CZuCvFig* fig);
    CZuCvExtraDataUndo(const CZuCvExtraDataUndo& other) = default;
    ~CZuCvExtraDataUndo() override = default;

    // Append one block; 0 without a drawing or with a null record.
    int OperationEditFrame(const ZuCvFrameLineData* before, const ZuCvFrameLineData* after);
    int OperationEditSxfStdTitleInfo(const CZuCvTitleSectionInfo* before, const CZuCvTitleSectionInfo* after);
    int OperationEditResolveSxfAttr(std::int32_t before, std::int32_t after);
    // Hands the record to the drawing's undo control and frees its data; 0 without a
    // drawing.
    int Write();

    // Put one copy back into the drawing: the frame's margins, flags and binding width
    // (bytes 4 to 55; the version and the last 20 bytes stay as stored), the flag.
    void UpDateFrameData(const ZuCvFrameLineData* frame);
    void UpDateResolveSxfAttr(std::int32_t value);
    // The drawing's SXF title section (2325 bytes) or its maker title information (9770
    // bytes) replaced by the copy; no redraw.
    void UpDateSxfStdTitle(const _SXF_TitleSectionInfo_Rap* section);
    void UpDateSxfStdInfo(const _ZuCv_ExFigInfo* info);

    // 0 without a drawing, without data or with a damaged guard.
    int DoUndo() override;
    int DoRedo() override;

private:
    int Append(Kind kind, const void* payload, std::size_t size);
    int Replay(bool after);
};
