// CQoVirtualMem: growable storage of fixed-size records. A small temporary store lives in
// one heap block of 10240 bytes; when it outgrows the block it moves into a temporary
// file of its own (prefix "VMEM" in the kernel's temporary folder, removed when the store
// goes) that is mapped into memory and grows in whole commit sizes, by at least an eighth
// of itself. A permanent store maps an existing file, read-only at its size or read-write
// and growing the file, so that a file with a header of offset-pos bytes reads as an array
// of records in place.
//
// A store in a temporary file keeps only the records it was written to last taking the
// process's memory (kResidentBytes): the file holds the others, and an access reads them
// back. A walk over a large store does the same behind it (CQoVirtualMemWalk).
//
// Record i lives at offset pos + i * record size. Every pointer handed out is valid only
// until the next call that may grow the store: growing maps the file anew elsewhere.
// Sizes are in bytes. Failures return 0 or null; GetLastMemoryError tells the mapping
// failures apart (kMemError...). One store belongs to one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/files/mapped_file.h"
#include "platform/mfc/object.h"

class CQoVirtualMem : public CObject {
    VT_DECLARE_DYNCREATE(CQoVirtualMem)

public:
    static constexpr std::size_t kHeapBlockBytes = 10240;
    static constexpr int kDefaultRecordsPerStep = 100;
    // A temporary store keeps about this many bytes, those it was written to last, taking
    // the process's memory; each time it is written on by kLetGoStep bytes it lets go of
    // those before them and prepares the pages of the next step.
    static constexpr std::size_t kResidentBytes = std::size_t{8} << 20;
    static constexpr std::size_t kLetGoStep = std::size_t{4} << 20;

    // Codes of the last memory error.
    static constexpr int kMemErrorFirstMapping = 1001;  // the first mapping could not be made
    static constexpr int kMemErrorFirstView = 1002;     // the first view could not be made
    static constexpr int kMemErrorGrowMapping = 1004;   // a larger mapping could not be made
    // After a failed larger view, the old size could not be mapped (1005) or viewed (1006)
    // again. Here a view is made larger in one step that keeps the old view when it fails,
    // so these two never arise; the codes stay for callers that test for them.
    static constexpr int kMemErrorRestoreMapping = 1005;
    static constexpr int kMemErrorRestoreView = 1006;
    // A larger view failed; the store stays usable at its old size.
    static constexpr int kMemErrorKeptOldSize = 1007;

    // Record size 1, commit size 512; temporary and growable.
    CQoVirtualMem();
    // Record size 0 is taken as 1; commit size = record size x records per step (100 when
    // not positive); temporary and growable.
    CQoVirtualMem(std::size_t recordSize, int recordsPerStep);
    // A permanent store over an existing file; nothing is opened before the first access.
    CQoVirtualMem(const char* filePath, std::size_t recordSize, int recordsPerStep,
                  std::size_t offsetPos, int remapable);
    // A permanent store flushes its view; a temporary file goes with the store.
    ~CQoVirtualMem() override;

    CQoVirtualMem(const CQoVirtualMem&) = delete;
    // Takes the other's record size, commit size and offset pos, grows to the other's
    // mapping size and copies those bytes and the used size. Permanence, the file and the
    // remapable flag stay. A store that cannot take the bytes (it cannot grow, or maps its
    // file read-only) copies none.
    CQoVirtualMem& operator=(const CQoVirtualMem& other);

    // Record size 0 keeps the current one, records per step 0 or less the current count;
    // the used size starts again from 0 and storage for one commit size is ensured. 1 or 0.
    int Init(std::size_t recordSize, int recordsPerStep);

    // The record, growing the store to hold it; null for a negative index or when the
    // storage cannot be had.
    void* GetPtr(long index) {
        // Every cell access passes here: a record inside the storage mapped already is
        // handed out without a call, told by one comparison (a negative index is a huge
        // unsigned one).
        if (static_cast<std::size_t>(index) < m_nMappedRecords) {
            const std::size_t end =
                m_nOffsetPos + (static_cast<std::size_t>(index) + 1) * m_nRecordSize;
            if (m_nSize < end) {
                m_nSize = end;
                if (end >= m_nLetGoAt) LetGoBehind();
            }
            return m_pBase + (end - m_nRecordSize);
        }
        return GrowToPtr(RecordEnd(index));
    }
    void* operator[](long index) { return GetPtr(index); }
    // The record only when it lies inside the storage mapped already; never grows.
    const void* GetCPtr(long index) const {
        if (static_cast<std::size_t>(index) >= m_nMappedRecords) return nullptr;
        return m_pBase + m_nOffsetPos + static_cast<std::size_t>(index) * m_nRecordSize;
    }
    // Copy one record out or in, growing as GetPtr does. 1 or 0.
    int GetRecord(long index, void* destination);
    int SetRecord(long index, const void* source);

    // The start of the storage (a fresh temporary store gets its heap block), or null.
    void* GetBasePtr();

    // The used size becomes exactly `bytes`, growing the storage when needed; storage
    // never shrinks. 1 or 0.
    int SetSize(std::size_t bytes);
    // A store in its heap block (or over a file of at most 10240 bytes) stays; otherwise
    // the mapping is made anew for max(bytes, record size), at commit size x
    // (bytes / commit size + 1), and the used size starts again. 1 or 0.
    int SetMappingSize(std::size_t bytes);

    std::size_t GetRecordSize() const { return m_nRecordSize; }
    std::size_t GetCommitRecordCount() const { return m_nCommitSize / m_nRecordSize; }
    std::size_t GetMappingSize() const { return m_nMappingSize; }
    std::size_t GetSize() const { return m_nSize; }
    int IsPermanent() const { return m_bPermanent; }
    int IsRemapable() const { return m_bRemapable; }
    std::size_t GetOffsetPos() const { return m_nOffsetPos; }
    void SetOffsetPos(std::size_t offsetPos) {
        m_nOffsetPos = offsetPos;
        CountMapped();
    }
    int GetLastMemoryError() const { return m_nLastMemoryError; }
    void SetLastMemoryError(int code) { m_nLastMemoryError = code; }
    void ResetLastMemoryError() { m_nLastMemoryError = 0; }

    // Records first to last - 1 of a store in a temporary file stop taking the process's
    // memory, as far as they fill whole pages (LetGo), or are made present for writing
    // (Prepare); the records keep their bytes either way. Nothing for other stores.
    void LetGo(long first, long last);
    void Prepare(long first, long last);

    // The backing file's path: the permanent store's file, or the temporary file once one
    // was made (its name is gone from the folder while the store holds it open).
    const std::string& GetPath() const { return m_strPath; }

private:
    // Ensures `bytes` of storage, the one routine behind every access.
    int Mapping(std::size_t bytes);
    int MapFirst(std::size_t bytes);
    int Grow(std::size_t bytes);
    // The end offset of record `index`, or 0 when it cannot be addressed. Overflow is
    // checked without a division.
    std::size_t RecordEnd(long index) const {
        std::size_t end = 0;
        if (index < 0 ||
            __builtin_mul_overflow(static_cast<std::size_t>(index) + 1, m_nRecordSize, &end) ||
            __builtin_add_overflow(end, m_nOffsetPos, &end)) {
            return 0;
        }
        return end;
    }
    // The store was written on past m_nLetGoAt: see kResidentBytes.
    void LetGoBehind();
    // GetPtr's way for a record beyond the mapped storage (end 0: none can be had).
    void* GrowToPtr(std::size_t end);
    // Counts the records that lie wholly inside the mapped storage again; called whenever
    // the storage, the record size or the offset pos change.
    void CountMapped() {
        m_nMappedRecords = m_pBase != nullptr && m_nMappingSize >= m_nOffsetPos
                               ? (m_nMappingSize - m_nOffsetPos) / m_nRecordSize
                               : 0;
    }
    // Mapping's work, without the count of mapped records.
    int MapBytes(std::size_t bytes);

    std::string m_strPath;
    platform::files::MappedFile m_file;  // the file handle, its mapping and its view
    std::uint8_t* m_pBase = nullptr;
    std::size_t m_nCommitSize = 512;
    std::size_t m_nMappingSize = 0;
    std::size_t m_nRecordSize = 1;
    std::size_t m_nOffsetPos = 0;
    int m_bPermanent = 0;
    int m_bRemapable = 1;
    std::size_t m_nSize = 0;
    // Records 0 .. m_nMappedRecords-1 lie inside the mapped storage (see CountMapped).
    std::size_t m_nMappedRecords = 0;
    int m_nLastMemoryError = 0;
    std::size_t m_nLetGoAt = kLetGoStep;
    std::unique_ptr<std::uint8_t[]> m_pHeapBlock;
};

// A walk over a store's records in their order, for a store in a temporary file: the
// records well behind the walk stop taking the process's memory and those just ahead are
// prepared, so that a walk over a large store takes no more of it than writing the store
// did. The walk tells it each record number it comes to.
class CQoVirtualMemWalk {
public:
    CQoVirtualMemWalk(CQoVirtualMem* mem, long first) : m_pMem(mem), m_nGone(first), m_nNext(first) {}
    void At(long index) {
        if (index >= m_nNext) Step(index);
    }

private:
    // About 3.5 MB of 108-byte cells stay behind the walk, and as many ahead are prepared.
    static constexpr long kRecords = 1 << 15;
    void Step(long index);

    CQoVirtualMem* m_pMem;
    long m_nGone;
    long m_nNext;
};
