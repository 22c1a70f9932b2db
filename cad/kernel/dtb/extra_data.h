// A figure's extra data: named blocks of bytes that kernel parts and outside programs keep
// beside the element databases. CQoExtraData is one block (a name, a condition word and a
// byte store), CQoExtraDataCtrl the figure's ordered collection ("@ExtraDataCtrl@" in the
// figure file), CQoExtraDataVariable a cursor that lays numbered variable-length records
// over one block.
//
// Stored lengths are checked against the data size and the compression buffer before any
// byte is read, so a damaged file fails with an archive exception instead of writing past
// a buffer or leaving a half-read block.
#pragma once

#include <cstdint>

#include "cad/kernel/dtb/qo_fig_base.h"
#include "cad/kernel/dtb/qo_ptr_array.h"
#include "cad/kernel/util/virtual_mem.h"
#include "platform/mfc/mfc_string.h"

// Condition bits.
inline constexpr std::uint32_t kExtraNoSave = 0x1;
inline constexpr std::uint32_t kExtraNoCompress = 0x2;
inline constexpr std::uint32_t kExtraCompressed = 0x400;

class CQoExtraData : public CQoVirtualMem {
    VT_DECLARE_DYNCREATE(CQoExtraData)

public:
    static constexpr std::uint32_t kBlockBytes = 32768;
    static constexpr std::uint32_t kBufferBytes = 33456;

    CQoExtraData();
    CQoExtraData(const CQoExtraData& other);
    CQoExtraData& operator=(const CQoExtraData& other);
    ~CQoExtraData() override;

    CString GetName() const { return m_strName; }
    int SetName(const char* name);
    std::uint32_t GetCondition() const { return m_dwCondition; }
    void SetCondition(std::uint32_t c) { m_dwCondition = c; }
    int IsNoSave() const { return (m_dwCondition & kExtraNoSave) != 0; }
    void SetNoSave(int on) { SetBit(kExtraNoSave, on); }
    int IsNoCompressOnSave() const { return (m_dwCondition & kExtraNoCompress) != 0; }
    void SetNoCompressOnSave(int on) { SetBit(kExtraNoCompress, on); }
    std::uint64_t GetArchiveSeek() const { return m_nArchiveSeek; }
    // Bytes the text takes in an archive string.
    static std::uint32_t GetStockSize(const CString& text);

    void Serialize(CArchive& ar) override;

    // A block owner whose bytes hold values of this process only (handle ids, use
    // counts) clears them in the copy that a figure file receives. Per block name and
    // process; null removes the filter.
    using StoreFilter = void (*)(CQoExtraData& copy);
    static void HandDownStoreFilter(const char* name, StoreFilter filter);

private:
    void SetBit(std::uint32_t bit, int on) {
        m_dwCondition = on != 0 ? (m_dwCondition | bit) : (m_dwCondition & ~bit);
    }
    void Store(CArchive& ar);
    void StoreBytes(CArchive& ar);
    void Load(CArchive& ar);
    void LoadCompressed(CArchive& ar, std::uint32_t size);

    CString m_strName;
    std::uint32_t m_dwCondition = 0;
    std::uint32_t m_dwReserve = 0;
    std::uint64_t m_nArchiveSeek = 0;
};

class CQoExtraDataCtrl : public CQoFigEntity {
    VT_DECLARE_DYNCREATE(CQoExtraDataCtrl)

public:
    CQoExtraDataCtrl();
    explicit CQoExtraDataCtrl(FigHost* fig);
    CQoExtraDataCtrl(const CQoExtraDataCtrl& other);
    CQoExtraDataCtrl& operator=(const CQoExtraDataCtrl& other);
    ~CQoExtraDataCtrl() override;

    int GetCount() const { return static_cast<int>(m_aData.GetSize()); }
    CQoExtraData* GetAt(int i) const;
    // An index outside the list raises CInvalidArgException.
    CQoExtraData& operator[](int i) const;
    int GetIndex(const char* name) const;
    CQoExtraData* GetData(const char* name) const;
    // Creates an empty block of the name when there is none; null for an empty name.
    CQoExtraData* GetDataEx(const char* name);
    int Add();
    // A copy of the block; -1 when its name is in use.
    int Add(const CQoExtraData& block);
    // A negative index removes every block.
    int Remove(int i);

    // A damaged block fails the reading with its exception and leaves no blocks, so a
    // figure with unreadable extra data is never taken for one without.
    void Serialize(CArchive& ar) override;

private:
    // A block of the figure's class (the kernel's own while unbound).
    CQoExtraData* MakeData() const;
    CQoExtraData* MakeData(const CQoExtraData& src) const;
    void RemoveAll() { m_aData.RemoveAll(); }
    int Append(CQoExtraData* block) { return static_cast<int>(m_aData.CObArray::Add(block)); }

    // Blocks are found by name, so the table's numbers stay unused.
    CQoPtrArray<CQoExtraData> m_aData;
};

// One record head of a "Variable" block.
// Records follow each other at any byte offset (their lengths are not rounded): the head
// is packed, so that it is read and written wherever it stands.
struct __attribute__((packed)) ExtraRecHead {
    std::uint32_t No;
    std::uint32_t Length;
    std::uint32_t Flags;
    std::uint32_t Back;  // bytes from the previous head back to this one; 0 for the first
};
static_assert(sizeof(ExtraRecHead) == 16);

inline constexpr std::uint32_t kExtraRecRemoved = 0x10;

class CQoExtraDataVariable : public CObject {
    VT_DECLARE_DYNCREATE(CQoExtraDataVariable)

public:
    using POSITION = ExtraRecHead*;
    static constexpr std::uint32_t kHeadBytes = 16;

    CQoExtraDataVariable() = default;
    explicit CQoExtraDataVariable(CQoExtraData* block) { Attach(block); }

    int Attach(CQoExtraData* block);
    void Detach();
    int IsAttached() const { return m_pBlock != nullptr ? 1 : 0; }
    CQoExtraData* GetExtraData() const { return m_pBlock; }

    std::uint32_t GetCount() const;
    POSITION GetHeadPosition() const;
    POSITION GetTailPosition() const;
    void* GetNext(POSITION& pos, std::uint32_t* length) const;
    void* GetPrev(POSITION& pos, std::uint32_t* length) const;
    void* GetData(std::uint32_t no, std::uint32_t* length) const;
    static std::uint32_t GetNo(const void* data) {
        return (static_cast<const ExtraRecHead*>(data) - 1)->No;
    }
    static std::uint32_t GetNo(POSITION pos) { return pos->No; }
    // The record's number; 0 when the block cannot grow (nothing is written then).
    std::uint32_t Allocate(void** data, std::uint32_t length, std::uint32_t no);
    std::uint32_t Add(const void* source, std::uint32_t length, std::uint32_t no);
    int Remove(std::uint32_t no);
    void Remove(POSITION pos);
    int Pack();

protected:
    std::uint32_t GetNewNo(std::uint32_t lowest) const;

private:
    std::uint8_t* Base() const { return m_pData; }
    std::uint32_t Size() const { return static_cast<std::uint32_t>(m_pBlock->GetSize()); }
    // The head at the offset when a whole head and its data lie inside the block.
    ExtraRecHead* HeadAt(std::uint64_t offset) const;
    ExtraRecHead* NextLive(std::uint64_t offset) const;
    ExtraRecHead* PrevLive(ExtraRecHead* h) const;
    void FindTail();
    void SetCount(std::uint32_t n);

    CQoExtraData* m_pBlock = nullptr;
    std::uint8_t* m_pData = nullptr;
    std::uint32_t m_dwTail = 0;
    std::uint32_t m_dwNextNo = 0;
};
