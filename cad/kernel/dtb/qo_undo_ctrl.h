// CQoUndoCtrl: the undo history of one figure. Editing code groups its changes into
// labelled blocks (StartBlock ... EndBlock); each change inside is an undo record, which
// PutRec serialises at once into the controller's private undo file, so records never
// stay in memory. DoUndo replays the last block backwards, DoRedo the next one forwards;
// starting a new block drops the redo side.
//
// The undo file lives in the kernel's private temporary folder and has no name from the
// moment it is made, so it disappears with the controller. Blocks lie back to back from
// offset 0: "HD", the 596-byte stUndoBlock, then each record as a u32 length and its
// archive stream (a u32 class tag 0x5544nnnn, n the index in m_aryUndoRuntime, then what
// the record's Serialize stores).
//
// CQoUndoDisable switches recording off for one figure while it lives.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "cad/kernel/dtb/qo_fig_base.h"
#include "platform/mfc/mfc_string.h"

struct DRect;
struct ArrangeParam;
class CMemFile;
class CQoElemMask;
class CQoUndoRec;

// Controller condition bits: requests of the records, acted on after a pass, and the
// pass being executed.
inline constexpr std::uint32_t kUndoResetSegmap = 0x1;
inline constexpr std::uint32_t kUndoRedraw = 0x2;
inline constexpr std::uint32_t kUndoUpdateGdi = 0x4;
inline constexpr std::uint32_t kUndoResetViewArea = 0x10;
inline constexpr std::uint32_t kUndoExecUndo = 0x10000;
inline constexpr std::uint32_t kUndoExecRedo = 0x20000;
inline constexpr std::uint32_t kUndoUserColor = 0x40000;

inline constexpr int kUndoTouchedWords = 129;
inline constexpr int kUndoLabelBytes = 64;  // with the terminating zero
inline constexpr std::uint32_t kUndoBlockHeadBytes = 598;  // "HD" and the block

struct stUndoBlock {
    std::int32_t StartTime;  // seconds since 1970; non-zero marks an open block
    std::uint32_t Start;     // offset of the block's "HD"
    std::uint32_t End;       // offset behind its last record
    std::uint32_t Count;
    std::uint32_t Dtb[kUndoTouchedWords];
    char Label[kUndoLabelBytes];
};
static_assert(sizeof(stUndoBlock) == 596);

class CQoUndoCtrl : public CQoFigEntity {
    VT_DECLARE_DYNCREATE(CQoUndoCtrl)

public:
    CQoUndoCtrl();
    explicit CQoUndoCtrl(FigHost* fig);
    CQoUndoCtrl(const CQoUndoCtrl&) = delete;
    CQoUndoCtrl& operator=(const CQoUndoCtrl&) = delete;
    ~CQoUndoCtrl() override;

    // Binds the figure and opens a new undo file; enabled when the file opened.
    void SetFig(FigHost* fig) override;
    int Initialize(CQoDtbCtrl* dtbCtrl);
    void Terminate();

    int Enable(int on) {
        m_iEnable = on;
        return on;
    }
    int IsEnable() const { return m_iEnable != 0 && m_hFile >= 0 ? 1 : 0; }
    int IsStarted() const { return m_stOpen.StartTime != 0 ? 1 : 0; }

    int StartBlock(const char* label);
    int EndBlock(const char* label);
    int DeleteBlock();
    // The record stays the caller's. 0, or -1 when refused.
    int PutRec(CQoUndoRec* rec);
    // As PutRec of a record of class cls, of database dtbNo, whose Serialize stores the
    // given number of bytes, for the hot paths that know them without making the record:
    // where the caller writes them at once, valid until the next call on the controller;
    // null when refused.
    std::uint8_t* PutRecRoom(const CRuntimeClass* cls, int dtbNo, std::uint32_t bytes);
    int DoUndo(int unused = 0);
    int DoRedo(int unused = 0);
    int CanUndo() const;
    int CanRedo() const;
    int CanUndoItem(int block) const;
    int Reset();
    int FreeExtra(int first);
    // Reads the record at the file position; *out (may be null) gets it, owned by the
    // caller. Always 0.
    int GetRec(int unused, CQoUndoRec** out);
    int GetMaxRect(int offset, DRect* rect, int a, int b, CQoElemMask* mask,
                   const ArrangeParam* param);

    int GetBlockCount() const { return static_cast<int>(m_aBlock.size()); }
    int GetCurBlockIndex() const { return m_iCurrent; }
    int GetIndex(int* first, int* count, int* current) const;
    const char* GetLabel(int block) const;
    long GetTickCount(int block) const;
    int GetRecCount(int block) const;
    int GetCurrentRecCount() const { return static_cast<int>(m_stOpen.Count); }
    int GetLastOpeRedo() const { return m_iLastOpeRedo; }
    int IsEntryRec(int dtbNo) const;
    int IsExec() const { return (m_dwCondition & (kUndoExecUndo | kUndoExecRedo)) != 0; }
    int IsExecUndo() const { return (m_dwCondition & kUndoExecUndo) != 0; }
    int IsExecRedo() const { return (m_dwCondition & kUndoExecRedo) != 0; }
    int IsUserColor() const { return (m_dwCondition & kUndoUserColor) != 0; }
    void ConditionON(std::uint32_t bits) { m_dwCondition |= bits; }
    void ConditionOFF(std::uint32_t bits) { m_dwCondition &= ~bits; }

    static std::vector<const CRuntimeClass*> m_aryUndoRuntime;

protected:
    void AfterProc();

private:
    // Recording is on and a block is open (one is started when none is); false when
    // records are refused.
    bool ReadyToPut();
    // The class tag of a record class, which joins m_aryUndoRuntime when it is new.
    static std::uint32_t ClassTag(const CRuntimeClass* cls);
    std::uint8_t* ArchiveBuffer();
    // Room for the stream of one more record of the open block, behind its length.
    std::uint8_t* RecordRoom(int dtbNo, std::uint32_t streamBytes);
    bool WriteAt(std::uint64_t at, const void* data, std::uint32_t size);
    // Room for size bytes at file offset at among the gathered ones (what was gathered
    // elsewhere, or a full batch, is written first); the next position follows them.
    std::uint8_t* Gather(std::uint64_t at, std::size_t size);
    // Writes what WriteAt holds back; throws when the disk is full.
    void Flush();
    // Reads through a window of the file kept in memory; false when the file ends first.
    bool ReadAt(std::uint64_t at, void* data, std::uint32_t size);
    // Up to size bytes from the file at at: fewer at its end.
    std::size_t ReadFile(std::uint64_t at, void* data, std::size_t size);
    void WriteHead(const stUndoBlock& block);
    void Truncate(std::uint64_t length);
    const stUndoBlock& Block(int index) const;
    int SleepTest(const stUndoBlock& block) const;
    // The positions of the block's records, in file order.
    std::vector<std::uint64_t> RecordPositions(const stUndoBlock& block);
    // One record at pos executed in a pass with the condition bit given.
    void Execute(std::uint64_t pos, std::uint32_t pass, bool first, bool last);

    std::vector<stUndoBlock> m_aBlock;
    int m_hFile = -1;
    CString m_strFileName;
    std::uint64_t m_qwPos = 0;  // where the next read or write goes
    // Consecutive writes gathered into one: the bytes and where they go in the file. The
    // bytes are a plain block, so that room made for a record is not cleared before the
    // record is copied in.
    std::unique_ptr<std::uint8_t[]> m_pending;
    std::size_t m_pendingSize = 0;
    std::size_t m_pendingCapacity = 0;
    std::uint64_t m_pendingAt = 0;
    // What PutRec archives a record into, kept from one record to the next so that a
    // record costs no buffer of its own: the stream (made at the first record) and the
    // working bytes that the archives of PutRec and GetRec are lent, one at a time.
    std::unique_ptr<CMemFile> m_pRecordStream;
    std::unique_ptr<std::uint8_t[]> m_pArchiveBuffer;
    // A stretch of the file read ahead and where it starts; emptied by every write.
    std::vector<std::uint8_t> m_window;
    std::uint64_t m_windowAt = 0;
    int m_iCurrent = -1;
    int m_iEnable = 0;
    std::uint32_t m_dwCondition = 0;
    std::int32_t m_lResetTime = 0;
    stUndoBlock m_stOpen{};
    std::uint32_t m_dwDtb[kUndoTouchedWords] = {};
    int m_iLastOpeRedo = 0;
};

class CQoUndoDisable : public CQoFigBase {
    VT_DECLARE_DYNCREATE(CQoUndoDisable)

public:
    CQoUndoDisable() = default;
    explicit CQoUndoDisable(FigHost* fig) { CQoUndoDisable::SetFig(fig); }
    CQoUndoDisable(const CQoUndoDisable&) = delete;
    CQoUndoDisable& operator=(const CQoUndoDisable&) = delete;
    ~CQoUndoDisable() override;

    void SetFig(FigHost* fig) override;

private:
    int m_iSaveEnable = 0;
};
