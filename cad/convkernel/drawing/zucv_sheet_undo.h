// Undo records of the sheet operations (a sheet created, removed, two sheets swapped, a
// sheet's settings and arrange parameter edited) and a record whose only effect is a
// redraw. The undo control stores a record through its serialisation and re-creates it
// by run-time class, so both are dynamically creatable; a sheet record's state is its
// 972-byte operation block, kept as the record's new data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_undo_rec.h"

inline constexpr std::uint32_t kZuCvSheetUndoMark = 0x12345678;

#pragma pack(push, 1)
struct ZuCvSheetUndoBlock {
    std::uint32_t Mark = kZuCvSheetUndoMark;
    std::int32_t Operation = 0;  // 0 created, 1 removed, 2 swapped, 3 edited
    std::int32_t DtbNo = 0;      // operation 2: the first sheet
    union {
        std::int32_t SecondNo;   // operation 2
        SheetInfo OldInfo;       // operation 3
    };
    SheetInfo NewInfo;
    // The arrange parameters in slots of 160 bytes, the bytes behind the kernel's record
    // zero.
    std::uint8_t OldParam[160];
    std::uint8_t NewParam[160];
    std::uint32_t EndMark = kZuCvSheetUndoMark;
    ZuCvSheetUndoBlock();
};
#pragma pack(pop)
static_assert(sizeof(ArrangeParam) <= 160);
static_assert(sizeof(ZuCvSheetUndoBlock) == 972 && offsetof(ZuCvSheetUndoBlock, NewInfo) == 330 &&
              offsetof(ZuCvSheetUndoBlock, OldParam) == 648 && offsetof(ZuCvSheetUndoBlock, EndMark) == 968);

class CZuCvSheetUndo : public CQoUndoRec {
    VT_DECLARE_DYNCREATE(CZuCvSheetUndo)

public:
    CZuCvSheetUndo() { SetStatus(3); }
    explicit CZuCvSheetUndo(CQoFig* fig) : CQoUndoRec(fig) { SetStatus(3); }
    CZuCvSheetUndo(const CZuCvSheetUndo& other) = default;
    CZuCvSheetUndo& operator=(const CZuCvSheetUndo& other) = default;
    ~CZuCvSheetUndo() override = default;

    // Each describes one operation; 0 without a figure, for a missing database or a null
    // structure.
    int OperationCreateDtb(int dtbNo);
    int OperationDestoryDtb(int dtbNo);
    int OperationMoveSheet(int first, int second);
    int OperationEditSheet(int dtbNo, const SheetInfo* oldInfo, const SheetInfo* newInfo,
                           const ArrangeParam* oldParam, const ArrangeParam* newParam);
    // Into the figure's undo control; the record's data is freed. 0 without a figure.
    int Write();

    // The database's condition word 0x301 (removed, kept in memory), or those bits
    // cleared; with the flag a negative number is the active database.
    int ZombiDtb(int dtbNo, int on);
    // A live sheet's removal state; 1 for any other database.
    int IsZombiDtb(int dtbNo);
    int MoveSheet(int first, int second);
    void UpDateSheetInfo(int dtbNo, SheetInfo info);
    void UpDateArrangeParam(int dtbNo, ArrangeParam param);

    int DoUndo() override { return Replay(true); }
    int DoRedo() override { return Replay(false); }

private:
    int AddBlock(const ZuCvSheetUndoBlock& block);
    int Replay(bool undo);
    CZuCvSheetCtrl* Sheets() const;
    // The database as a sheet of the list (layout paper included), or null.
    CZuCvSheet* ListedSheet(int dtbNo) const;
};

class CZuCvRedrawUndo : public CQoUndoRec {
    VT_DECLARE_DYNCREATE(CZuCvRedrawUndo)

public:
    CZuCvRedrawUndo() { SetStatus(3); }
    explicit CZuCvRedrawUndo(CQoFig* fig) : CQoUndoRec(fig) { SetStatus(3); }
    ~CZuCvRedrawUndo() override = default;

    int DoUndo() override { return Redraw(); }
    int DoRedo() override { return Redraw(); }

private:
    int Redraw() const {
        DoRedraw();
        return 1;
    }
};
