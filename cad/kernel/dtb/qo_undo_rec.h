// CQoUndoRec: the base of every undo record. A record describes one undoable change: its
// kind (status, each record class gives its own values), the element database it belongs
// to (-1 for none), the figure's modification count when it was bound, and two owned byte
// blocks with the state after (new) and before (old) the change. The undo controller
// stores each record through Serialize and re-creates it by its run-time class, so every
// record class is dynamically creatable; DoUndo and DoRedo replay the change.
//
// A copy owns copies of the two blocks: each record frees its own.
#pragma once

#include <cstdint>

#include "cad/kernel/dtb/qo_fig_base.h"

struct DRect;
struct ArrangeParam;
class CQoElemMask;

// Record condition bits: executed first / last in the current undo or redo pass.
inline constexpr std::uint32_t kUndoExecFirst = 0x100;
inline constexpr std::uint32_t kUndoExecLast = 0x200;

class CQoUndoRec : public CQoFigBase {
    VT_DECLARE_DYNCREATE(CQoUndoRec)

public:
    CQoUndoRec() = default;
    explicit CQoUndoRec(FigHost* fig) { CQoUndoRec::SetFig(fig); }
    CQoUndoRec(const CQoUndoRec& other);
    CQoUndoRec& operator=(const CQoUndoRec& other);
    ~CQoUndoRec() override;

    // Binds the figure and notes its modification count.
    void SetFig(FigHost* fig) override;
    virtual void SetDtbNo(int no) { m_iDtbNo = no; }
    virtual int DoUndo() { return 0; }
    virtual int DoRedo() { return 0; }
    // Widens rect by the extent of the change; 0 (nothing) in the base.
    virtual int GetMaxRect(int undone, DRect* rect, int a, int b, CQoElemMask* mask,
                           const ArrangeParam* param) {
        (void)undone, (void)rect, (void)a, (void)b, (void)mask, (void)param;
        return 0;
    }

    // Status, database number, modification count, the two lengths, then the new and the
    // old bytes. Loading frees both blocks first and reads each block that has a length.
    void Serialize(CArchive& ar) override;

    // The fixed start of what Serialize stores, for callers that store a record's bytes
    // without making the record: into the kStoredHeadBytes at head, which may be the undo
    // log's own room.
    static constexpr std::uint32_t kStoredHeadBytes = 20;
    static void PackStoredHead(std::uint8_t* head, int status, int dtbNo, int modified,
                               std::uint32_t newLength, std::uint32_t oldLength);
    // The figure's modification count as a record bound to it notes it (0 without one).
    static int ModifiedCountOf(FigHost* fig);

    void SetStatus(int status) { m_iStatus = status; }
    int GetStatus() const { return m_iStatus; }
    int GetDtbNo() const { return m_iDtbNo; }
    int GetModifiedCount() const { return m_iModifiedCount; }

    // A copy of the bytes in place of the block: the length stored, 0 when it cannot be
    // had (the block is then empty).
    std::uint32_t SetRecNew(const void* data, std::uint32_t size) {
        return SetRec(m_pNew, m_dwNewLength, data, size);
    }
    std::uint32_t SetRecOld(const void* data, std::uint32_t size) {
        return SetRec(m_pOld, m_dwOldLength, data, size);
    }
    // Appends bytes: 1, or 0 with the block as it was.
    int AddRecNew(const void* data, std::uint32_t size) {
        return AddRec(m_pNew, m_dwNewLength, data, size);
    }
    int AddRecOld(const void* data, std::uint32_t size) {
        return AddRec(m_pOld, m_dwOldLength, data, size);
    }
    // The block replaced by size bytes for the caller to fill: where they go, null when
    // they cannot be had (the block is then empty).
    std::uint8_t* NewRecRoom(std::uint32_t size) { return RecRoom(m_pNew, m_dwNewLength, size); }
    std::uint8_t* OldRecRoom(std::uint32_t size) { return RecRoom(m_pOld, m_dwOldLength, size); }
    void DelRecNew() { DelRec(m_pNew, m_dwNewLength); }
    void DelRecOld() { DelRec(m_pOld, m_dwOldLength); }
    // A pointer into the block at a byte offset; null when the block is empty or the
    // offset lies beyond it.
    const std::uint8_t* GetRecNew(std::uint32_t offset = 0) const {
        return GetRec(m_pNew, m_dwNewLength, offset);
    }
    const std::uint8_t* GetRecOld(std::uint32_t offset = 0) const {
        return GetRec(m_pOld, m_dwOldLength, offset);
    }
    std::uint32_t GetRecNewLength() const { return m_dwNewLength; }
    std::uint32_t GetRecOldLength() const { return m_dwOldLength; }

    // Requests to the undo controller of the record's figure, acted on after the pass.
    void DoResetSegmap() const;
    void DoRedraw() const;
    void DoUpdateGdi() const;
    void DoResetViewArea() const;

    void ConditionON(std::uint32_t bits) { m_dwCondition |= bits; }
    void ConditionOFF(std::uint32_t bits) { m_dwCondition &= ~bits; }
    int IsExecFirstRec() const { return (m_dwCondition & kUndoExecFirst) != 0; }
    int IsExecLastRec() const { return (m_dwCondition & kUndoExecLast) != 0; }

protected:
    static std::uint8_t* Alloc(std::uint32_t size);
    static std::uint8_t* Free(std::uint8_t* block);
    static std::uint32_t SetRec(std::uint8_t*& block, std::uint32_t& length, const void* data,
                                std::uint32_t size);
    static std::uint8_t* RecRoom(std::uint8_t*& block, std::uint32_t& length, std::uint32_t size);
    static int AddRec(std::uint8_t*& block, std::uint32_t& length, const void* data,
                      std::uint32_t size);
    static void DelRec(std::uint8_t*& block, std::uint32_t& length);
    static const std::uint8_t* GetRec(const std::uint8_t* block, std::uint32_t length,
                                      std::uint32_t offset);

private:
    friend class CQoUndoCtrl;

    int m_iStatus = 0;
    int m_iDtbNo = -1;
    int m_iModifiedCount = 0;
    std::uint32_t m_dwNewLength = 0;
    std::uint32_t m_dwOldLength = 0;
    std::uint8_t* m_pNew = nullptr;
    std::uint8_t* m_pOld = nullptr;
    std::uint32_t m_dwCondition = 0;
};
