// The undo records of the element database and of the display.
//
// CCadUndoRec describes one change of an element database, by its status: 2 records
// appended (the first number and the count up to the end), 3 one record rewritten (packed
// images after and before), 4 the links of one record changed (record head, and for a
// node its link part, after and before), 5 records deleted (their numbers). The database
// never moves records, so undoing an append cuts the record count back and undoing a
// deletion clears the deleted marks.
//
// A packed image is the 200-byte record image of the element database with zero pointer
// slots, followed by the text, the points, the extended attributes and the sub-entity
// data, each padded to 4 bytes; the pointers are set again when it is unpacked.
//
// CQoRedrawUndo makes an undo or redo pass end with a redraw of every view.
#pragma once

#include <cstdint>

#include "cad/kernel/dtb/qo_undo_rec.h"

struct DtbRecord;
struct RecHead;
struct DtbRecNode;
class CQoUndoCtrl;

class CCadUndoRec : public CQoUndoRec {
    VT_DECLARE_DYNCREATE(CCadUndoRec)

public:
    CCadUndoRec() = default;
    explicit CCadUndoRec(FigHost* fig) : CQoUndoRec(fig) {}
    CCadUndoRec(const CCadUndoRec&) = default;
    CCadUndoRec& operator=(const CCadUndoRec&) = default;
    ~CCadUndoRec() override = default;

    int SetNewRec(unsigned long first, int count);
    int SetModifyRec(int dtbNo, unsigned long recNo, const DtbRecord* now, const DtbRecord* old);
    int SetModifyLinkRec(int dtbNo, unsigned long recNo, const RecHead* newHead,
                         const DtbRecNode* newNode, const RecHead* oldHead,
                         const DtbRecNode* oldNode);
    // The caller sets the database number.
    int SetDeleteRec(long count, const std::uint32_t* numbers);

    // A rewrite or an append recorded straight into the undo log: the bytes that PutRec
    // stores for a record bound to fig and set by SetModifyRec or by SetDtbNo and
    // SetNewRec, without making the record or copying its images. 0, or -1 when refused.
    static int PutModifyRec(CQoUndoCtrl& undo, FigHost* fig, int dtbNo, unsigned long recNo,
                            const DtbRecord* now, const DtbRecord* old);
    // As PutModifyRec, for a caller that packs the images itself: where the image after
    // the change goes, newBytes of it, with the oldBytes of the one before right behind
    // it; the fields around them are written. Null when refused.
    static std::uint8_t* PutModifyImages(CQoUndoCtrl& undo, FigHost* fig, int dtbNo,
                                         unsigned long recNo, std::uint32_t newBytes,
                                         std::uint32_t oldBytes);
    static int PutNewRec(CQoUndoCtrl& undo, FigHost* fig, int dtbNo, unsigned long first,
                         int count);

    int DoUndo() override;
    int DoRedo() override;
    // Widens rect by the extent of the records the change concerns, as the database holds
    // them now (undone: the block is undone): an append by its first record, read while
    // the undo has cut it off; a rewrite by the image of the side it is on (a node is not
    // measured); a deletion by every deleted record. A link change measures nothing (0).
    int GetMaxRect(int undone, DRect* rect, int a, int b, CQoElemMask* mask,
                   const ArrangeParam* param) override;
    // The base's fields, then the element number and the count.
    void Serialize(CArchive& ar) override;

    int GetElemNo() const { return m_iElemNo; }
    int GetCount() const { return m_iCount; }

private:
    static constexpr std::uint32_t kStoredTailBytes = 8;
    // What Serialize stores after the base's fields, into the kStoredTailBytes at tail.
    static void PackStoredTail(std::uint8_t* tail, int elemNo, int count);
    int Replay(bool undo);

    int m_iElemNo = 0;
    int m_iCount = 0;
};

class CQoRedrawUndo : public CQoUndoRec {
    VT_DECLARE_DYNCREATE(CQoRedrawUndo)

public:
    CQoRedrawUndo() = default;
    explicit CQoRedrawUndo(FigHost* fig) : CQoUndoRec(fig) {}
    CQoRedrawUndo(const CQoRedrawUndo&) = default;
    CQoRedrawUndo& operator=(const CQoRedrawUndo&) = default;
    ~CQoRedrawUndo() override = default;

    int DoUndo() override;
    int DoRedo() override;
};
