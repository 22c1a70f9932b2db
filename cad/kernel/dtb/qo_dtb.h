// CQoDtb: one element database. Elements are chains of 108-byte cells in a growable cell
// storage; a record is numbered by its first cell (1-based; cell n at byte (n-1)*108).
// Continuation cells take numbers too, so walks over numbers skip them. New records are
// appended; deleting only marks a record. The database also keeps its settings, the
// stack of open nodes while elements are written inside a group, an arrange parameter and
// named attribute blocks. Cell pointers are valid only until the storage next grows.
//
// Chains read from files may be damaged: every chain walk is bounded by the record count,
// so a loop in the links ends as a broken chain instead of running on.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/util/data_array.h"
#include "cad/kernel/util/virtual_mem.h"
#include "platform/mfc/mfc_string.h"

// Database condition bits.
inline constexpr std::uint32_t kDtbNotRecog = 0x1;
inline constexpr std::uint32_t kDtbNoUndo = 0x2;
inline constexpr std::uint32_t kDtbWork = 0x100;
inline constexpr std::uint32_t kDtbHidden = 0x200;
inline constexpr std::uint32_t kDtbLock = 0x1000;
inline constexpr std::uint32_t kDtbStopDisplay = 0x2000;
inline constexpr std::uint32_t kDtbHilite = 0x10000;
inline constexpr std::uint32_t kDtbNoDrawMask = 0x20000;

// Walk flags.
inline constexpr std::uint32_t kLoopDescend = 0x1;  // into nodes the mask excludes
inline constexpr std::uint32_t kLoopTopLevel = 0x100;
inline constexpr std::uint32_t kLoopDeleted = 0x200;
inline constexpr std::uint32_t kLoopFullRead = 0x400;

struct NodeInfo {
    int Level = 0;  // level of the node's children
    std::uint32_t Condition = 0;
    std::uint32_t LinkFather = 0;  // the node's record number
    std::uint32_t LastChild = 0;
    std::uint32_t LastAttr = 0;
    CString Name;
};

class CQoDtb;
using DtbLoopProc = int (*)(std::uint32_t flags, CQoDtb* dtb, std::uint32_t n, const DtbRecord* rec,
                            long data);

class CQoDtb : public CQoVirtualMem {
    VT_DECLARE_DYNCREATE(CQoDtb)

public:
    static constexpr int kCellsPerStep = 5000;

    CQoDtb();
    explicit CQoDtb(const char* name);
    CQoDtb(const CQoDtb&) = delete;
    CQoDtb& operator=(const CQoDtb& other);
    ~CQoDtb() override;

    CString GetName() const { return m_strName; }
    int SetName(const char* name) {
        m_strName = name;
        return 1;
    }
    int GetDtbNo() const { return m_iDtbNo; }
    void SetDtbNo(int no) { m_iDtbNo = no; }
    std::uint32_t GetCondition() const { return m_dwCondition; }
    void SetCondition(std::uint32_t c) { m_dwCondition = c; }
    int GetColorNo() const { return m_iColorNo; }
    void SetColorNo(int c);
    int GetOrder() const { return m_iOrder; }
    int SetOrder(int order);
    void SetLogElmNo(int on) { m_bLogElmNo = on; }
    const std::vector<std::uint32_t>& GetLogElmNo() const { return m_aLogElmNo; }
    void ClearLogElmNo() { m_aLogElmNo.clear(); }
    int IsSleep() const { return m_iSleep == 1; }
    int IsLock() const { return (m_dwCondition & kDtbLock) != 0; }
    // The database's id in the process's handle table, for the pointer slots of records
    // held as bytes: registered on the first request, dead once the database is gone.
    std::uint32_t GetHandleId() const;
    // The live database of an id, else null (0, a dead id, an id read from a file).
    static CQoDtb* FromHandleId(std::uint32_t id);

    virtual int IsDisplay() const;
    virtual int IsRecog() const;
    virtual int IsWorkDtb() const;
    virtual int IsHilite() const;
    virtual int Sleep();
    virtual int Resume();
    virtual std::uint32_t GetRecordCount() const { return m_dwRecordCount; }
    virtual int RemoveAll();
    // Cell n, growing the storage; null for 0 or when it cannot grow.
    virtual CellRecord* GetPtr(std::uint32_t n);
    // Cell n inside the storage, never growing; null for 0 or beyond.
    virtual const CellRecord* GetCPtr(std::uint32_t n) const;
    // -2 bad number or broken chain, -3 continuation cell or unknown kind, -4 no memory;
    // else bit 0 deleted, bit 1 the record has an extended-attribute chain.
    virtual int GetRecord(std::uint32_t n, DtbRecord* rec) const;
    // n = GetRecordCount()+1 appends; a lower number rewrites in place. 1 or 0.
    virtual int SetRecord(std::uint32_t n, const DtbRecord* rec);
    virtual int DelRecord(std::uint32_t n);
    virtual int BeginNode(std::uint32_t n);
    virtual int EndNode(int i) { return DelNodeInfo(i); }
    virtual int GetArrangeParam(ArrangeParam* out) const;
    virtual ArrangeParam* GetArrangeParam() { return &m_ArrangeParam; }
    virtual int SetArrangeParam(const ArrangeParam* p);
    // The database is placed as a part (its own parameter is a real placement, whatever
    // layer, pen or colour it forces): its records are drawn through the placement.
    int IsPlaced() const { return CQoArrangeParam::IsPlacement(m_ArrangeParam); }
    virtual const void* GetAttr(const char* name, unsigned long* size) const {
        return m_Attr.GetAt(name, size);
    }
    virtual int SetAttr(const char* name, const void* data, unsigned long size) {
        return m_Attr.SetAt(name, data, size);
    }
    virtual int RemoveAttr(const char* name);

    void Serialize(CArchive& ar) override;

    // The open-node stack; index -1 is the top.
    int GetNodeBeginLevel() const { return static_cast<int>(m_aNodeInfo.size()); }
    int GetNodeInfo(int i, NodeInfo* out) const;
    int SetNodeInfo(int i, const NodeInfo& info);
    int DelNodeInfo(int i);
    std::uint32_t GetNodeInfoLinkFather(int i) const;

    std::uint32_t GetLastChildLink(const DtbRecord* node) const;
    std::uint32_t GetLastAttrLink(const DtbRecord* node) const;

    int LoopPtr(std::uint32_t flags, std::uint16_t mask, DtbLoopProc fn, long data,
                std::uint32_t start = 1);
    int LoopPtr(std::uint32_t flags, const std::uint32_t* numbers, int count, DtbLoopProc fn,
                long data);
    int LoopPtrNextLink(std::uint32_t flags, std::uint16_t mask, std::uint32_t first,
                        DtbLoopProc fn, long data);
    int LoopPtrChildLink(std::uint32_t flags, std::uint16_t mask, const DtbRecord* node,
                         DtbLoopProc fn, long data);
    int LoopPtrAttrLink(std::uint32_t flags, const DtbRecord* node, DtbLoopProc fn, long data);

    // Continuation cells, always in the own storage whatever numbering a derived store
    // gives its first cells; OwnCPtr also refuses numbers above the record count.
    const CellRecord* OwnCPtr(std::uint32_t n) const {
        if (n == 0 || n > GetRecordCount()) return nullptr;
        return static_cast<const CellRecord*>(CQoVirtualMem::GetCPtr(static_cast<long>(n) - 1));
    }
    CellRecord* OwnPtr(std::uint32_t n) {
        if (n == 0) return nullptr;
        return static_cast<CellRecord*>(CQoVirtualMem::GetPtr(static_cast<long>(n) - 1));
    }

protected:
    // The controller's undo steps drop and restore appended cells.
    friend class CQoDtbCtrl;
    // The version upgrade takes a converted database's cells over whole.
    friend class CQoVersionModify;
    // The undo record of an append measures the records its undo cut off.
    friend class CCadUndoRec;
    friend class CQoArrangeProc;

    void Construct();
    // Sets the cell count directly (file reads, derived stores).
    void SetRecordCount(std::uint32_t count) { m_dwRecordCount = count; }

private:
    void ReadBlocks(CArchive& ar, std::uint32_t count, const char* className);
    // The extended-attribute chain from cell exNo (never 0) into rec.
    int ReadExtended(std::uint32_t exNo, DtbRecord* rec, int result) const;
    // Hands record n to fn: its cell, or a full read into rec. 0 go on, else the result.
    int PassRecord(std::uint32_t flags, std::uint32_t n, DtbRecord* rec, DtbLoopProc fn, long data,
                   int* result);
    std::uint32_t LastLink(std::uint32_t first, bool attrOnly) const;

    int m_iSleep = 0;
    std::uint32_t m_dwSaveCondition = 0;
    CString m_strName;
    int m_iDtbNo = -1;
    std::uint32_t m_dwRecordCount = 0;
    int m_iColorNo = -1;
    std::uint32_t m_dwCondition = 0;
    int m_iOrder = 0;
    std::uint32_t m_dwReserve[3] = {};
    std::vector<NodeInfo> m_aNodeInfo;
    int m_bLogElmNo = 0;
    std::vector<std::uint32_t> m_aLogElmNo;
    CQoDataArray m_Attr;
    CQoArrangeParam m_ArrangeParam;
    mutable std::uint32_t m_dwHandleId = 0;  // 0 until asked for; never copied
};

extern "C" {
// The flat functions on a caller's DtbRecord. Init flags: bit 0 no text buffer of its
// own, bit 1 no extended buffers of its own; owned buffers start at 1024 bytes.
void qoDtbRecordInit(std::uint32_t flags, DtbRecord* rec);
void qoDtbRecordTerm(DtbRecord* rec);
int qoDtbRecordSetString(DtbRecord* rec, const void* src, std::uint32_t size);
int qoDtbRecordSetExAttr(DtbRecord* rec, const void* src, std::uint32_t size);
int qoDtbRecordSetSubExAttr(DtbRecord* rec, const void* src, std::uint32_t size);
int qoDtbRecordClear(DtbRecord* rec);
}
