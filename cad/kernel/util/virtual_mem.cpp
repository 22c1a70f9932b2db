/*
 * Backs record access with storage that starts as a heap block or a mapped file and is enlarged on
 * demand. Requests for more room go through Mapping, which lets MapBytes choose between the heap
 * block, MapFirst and Grow, then recounts the records that GetPtr and GetCPtr may hand out
 * directly. The base pointer, mapping size and that count must agree, so a change to one of them
 * has to end in CountMapped. For temporary files, LetGoBehind and the walk class also limit how
 * much of the mapping stays in memory.
 */
#include "cad/kernel/util/virtual_mem.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "cad/kernel/util/path_util.h"

VT_IMPLEMENT_DYNCREATE(CQoVirtualMem, CObject)

CQoVirtualMem::CQoVirtualMem() = default;

// Neither size can be 0 here unless the product overflows, which matters because both are used as
// divisors later.
CQoVirtualMem::CQoVirtualMem(std::size_t recordSize, int recordsPerStep)
    : m_nRecordSize(recordSize == 0 ? 1 : recordSize) {
    m_nCommitSize =
        m_nRecordSize *
        static_cast<std::size_t>(recordsPerStep > 0 ? recordsPerStep : kDefaultRecordsPerStep);
}

CQoVirtualMem::CQoVirtualMem(const char* filePath, std::size_t recordSize, int recordsPerStep,
                             std::size_t offsetPos, int remapable)
    : CQoVirtualMem(recordSize, recordsPerStep) {
    m_strPath = filePath != nullptr ? filePath : "";
    m_nOffsetPos = offsetPos;
    m_bPermanent = 1;
    m_bRemapable = remapable != 0 ? 1 : 0;
}

CQoVirtualMem::~CQoVirtualMem() {
    if (m_bPermanent) m_file.Flush();
    m_file.Close();  // the temporary file has no name left: closing removes it
}

CQoVirtualMem& CQoVirtualMem::operator=(const CQoVirtualMem& other) {
    if (&other == this) return *this;
    m_nRecordSize = other.m_nRecordSize;
    m_nCommitSize = other.m_nCommitSize;
    m_nOffsetPos = other.m_nOffsetPos;
    // The record size and offset have just changed, and a source without storage never reaches
    // Mapping, so the count is renewed here.
    CountMapped();
    const std::size_t bytes = other.m_pBase != nullptr ? other.m_nMappingSize : 0;
    if (bytes > 0) {
        // A read-only view would fault on the copy.
        const bool writable = m_file.IsOpen() ? m_file.IsWritable() : !m_bPermanent || m_bRemapable;
        if (writable && Mapping(bytes) && m_nMappingSize >= bytes) {
            std::memcpy(m_pBase, other.m_pBase, bytes);
        } else {
            return *this;
        }
    }
    // Mapping raised the used size to the whole mapping copied; this brings it back to what the
    // source really uses.
    m_nSize = other.m_nSize;
    return *this;
}

int CQoVirtualMem::Init(std::size_t recordSize, int recordsPerStep) {
    const std::size_t oldRecordSize = m_nRecordSize == 0 ? 1 : m_nRecordSize;
    const std::size_t newRecordSize = recordSize != 0 ? recordSize : oldRecordSize;
    // The current count has to come from the old record size, before it is replaced: a default
    // store (512 / 1) given Init(16, 0) keeps 512 records and gets a commit size of 8192.
    const std::size_t count = recordsPerStep > 0
                                  ? static_cast<std::size_t>(recordsPerStep)
                                  : std::max<std::size_t>(1, m_nCommitSize / oldRecordSize);
    m_nRecordSize = newRecordSize;
    m_nCommitSize = newRecordSize * count;
    m_nSize = 0;
    m_nLetGoAt = kLetGoStep;
    // Mapping raises the used size to what it is asked for, so Init(16, 4) ends with a used size
    // of 64, not 0.
    return Mapping(m_nCommitSize);
}

// `end` already includes the offset, so stepping back one record gives its start: record 94 of 108
// bytes ends at 10260 and starts at 10152. The base is read after Mapping because growing may move
// it.
void* CQoVirtualMem::GrowToPtr(std::size_t end) {
    if (end == 0 || !Mapping(end)) return nullptr;
    return m_pBase + (end - m_nRecordSize);
}

int CQoVirtualMem::GetRecord(long index, void* destination) {
    if (destination == nullptr) return 0;
    const void* p = GetPtr(index);
    if (p == nullptr) return 0;
    std::memcpy(destination, p, m_nRecordSize);
    return 1;
}

int CQoVirtualMem::SetRecord(long index, const void* source) {
    if (source == nullptr) return 0;
    void* p = GetPtr(index);
    if (p == nullptr) return 0;
    // This comes after GetPtr because a permanent file is opened by the first access; until then
    // IsOpen is false and would let the write through.
    if (m_file.IsOpen() && !m_file.IsWritable()) return 0;  // a read-only view
    std::memcpy(p, source, m_nRecordSize);
    return 1;
}

void* CQoVirtualMem::GetBasePtr() {
    if (m_pBase == nullptr && !Mapping(0)) return nullptr;
    return m_pBase;
}

int CQoVirtualMem::SetSize(std::size_t bytes) {
    if (!Mapping(bytes)) return 0;
    m_nSize = bytes;
    // After a cut in size the old threshold could lie far ahead: with it at 24 MB, SetSize(0)
    // brings it back to 4 MB.
    m_nLetGoAt = std::min(m_nLetGoAt, bytes + kLetGoStep);
    return 1;
}

int CQoVirtualMem::SetMappingSize(std::size_t bytes) {
    if (m_pBase != nullptr && m_nMappingSize <= kHeapBlockBytes) return 1;
    // A mapping size of 0 makes an open file look too small, so MapBytes goes to Grow and maps it
    // from the start. The request is at least one record, since 0 bytes would not trigger that.
    m_nMappingSize = 0;
    m_nSize = 0;
    m_nLetGoAt = kLetGoStep;
    return Mapping(std::max(bytes, m_nRecordSize));
}

int CQoVirtualMem::Mapping(std::size_t bytes) {
    const int result = MapBytes(bytes);
    // Recounted after failures too: Grow may have set the mapping size to 0, and GetPtr must then
    // stop using its direct path.
    CountMapped();
    if (m_nSize >= m_nLetGoAt) LetGoBehind();
    return result;
}

void CQoVirtualMem::LetGoBehind() {
    // The threshold moves on before the early return, so that heap and permanent stores do not
    // come back here on every write. With 12 MB used, a temporary file lets go of the first 4 MB
    // and prepares up to 16 MB.
    m_nLetGoAt = m_nSize + kLetGoStep;
    if (m_bPermanent || !m_file.IsOpen()) return;
    if (m_nSize > kResidentBytes) m_file.LetGo(0, m_nSize - kResidentBytes);
    m_file.Prepare(m_nSize, std::min(m_nMappingSize, m_nSize + kLetGoStep));
}

void CQoVirtualMem::LetGo(long first, long last) {
    if (m_bPermanent || !m_file.IsOpen() || first < 0 || last <= first) return;
    m_file.LetGo(m_nOffsetPos + static_cast<std::size_t>(first) * m_nRecordSize,
                 m_nOffsetPos + static_cast<std::size_t>(last) * m_nRecordSize);
}

void CQoVirtualMem::Prepare(long first, long last) {
    if (m_bPermanent || !m_file.IsOpen() || first < 0 || last <= first) return;
    // The end is capped because a walk asks for a full stretch ahead even near the last record.
    m_file.Prepare(m_nOffsetPos + static_cast<std::size_t>(first) * m_nRecordSize,
                   std::min(m_nMappingSize, m_nOffsetPos + static_cast<std::size_t>(last) * m_nRecordSize));
}

void CQoVirtualMemWalk::Step(long index) {
    if (m_pMem == nullptr) return;
    // A walk from 0 steps at 0, 32768 and 65536; only the third lets go of anything, records 0 to
    // 32767, so one full stretch stays behind it.
    if (index - kRecords > m_nGone) {
        m_pMem->LetGo(m_nGone, index - kRecords);
        m_nGone = index - kRecords;
    }
    m_pMem->Prepare(index, index + kRecords);
    m_nNext = index + kRecords;
}

int CQoVirtualMem::MapBytes(std::size_t bytes) {
    if (!m_file.IsOpen()) {
        if (!m_bPermanent && bytes <= kHeapBlockBytes) {
            if (!m_pHeapBlock) {
                // The trailing parentheses zero the block, so records not yet written read as
                // zeros.
                m_pHeapBlock.reset(new (std::nothrow) std::uint8_t[kHeapBlockBytes]());
                if (!m_pHeapBlock) return 0;
            }
            m_pBase = m_pHeapBlock.get();
            m_nMappingSize = kHeapBlockBytes;
        } else if (!MapFirst(bytes)) {
            return 0;
        }
    } else if (m_nMappingSize < bytes && !Grow(bytes)) {
        return 0;
    }
    if (m_nSize < bytes) m_nSize = bytes;
    return 1;
}

int CQoVirtualMem::MapFirst(std::size_t bytes) {
    if (m_bPermanent) {
        if (!m_file.Open(m_strPath, m_bRemapable != 0)) return 0;
    } else {
        const std::string name = m_file.OpenTemporary(qoGetTempPath().str(), "VMEM");
        if (name.empty()) return 0;
        m_strPath = name;
    }

    std::size_t size;
    if (m_bPermanent) {
        const std::optional<std::uint64_t> fileSize = m_file.FileSize();
        size = (!fileSize || *fileSize == 0 || *fileSize > SIZE_MAX)
                   ? m_nCommitSize
                   : static_cast<std::size_t>(*fileSize);
        m_nSize = size;
    } else {
        size = m_nOffsetPos + m_nCommitSize;
    }
    // Rounds up by whole commit sizes: a 50-byte file with commit size 100, asked for 210 bytes,
    // becomes 50 + 100 x 2 = 250. A store that may not grow skips this and fails the size check at
    // the end.
    if (size < bytes && m_bRemapable) {
        size += m_nCommitSize * ((bytes - size) / m_nCommitSize + 1);
    }

    if (!m_file.Reserve(size)) {
        m_nMappingSize = 0;
        m_nLastMemoryError = kMemErrorFirstMapping;
        if (!m_bPermanent) m_file.Close();  // the heap block keeps the records
        return 0;
    }
    std::uint8_t* view = m_file.Map(size);
    if (view == nullptr) {
        m_nMappingSize = 0;
        m_nLastMemoryError = kMemErrorFirstView;
        if (!m_bPermanent) m_file.Close();
        return 0;
    }
    if (m_pHeapBlock) {
        // The whole block is copied, not just the used size, because SetSize may have lowered that
        // while records beyond it remain.
        std::memcpy(view, m_pHeapBlock.get(), std::min(kHeapBlockBytes, size));
        m_pHeapBlock.reset();
    }
    // Set even when the request turns out too large, so the records a short read-only file does
    // hold stay reachable through GetCPtr.
    m_pBase = view;
    m_nMappingSize = size;
    // A read-only file smaller than the request cannot hold the record: handing out a
    // pointer past the view would read beyond it.
    return m_nMappingSize >= bytes ? 1 : 0;
}

int CQoVirtualMem::Grow(std::size_t bytes) {
    if (!m_bRemapable) return 0;
    // A temporary file is seen only through this view: only a permanent one's changes are
    // handed to the file before it is mapped anew.
    if (m_bPermanent) m_file.Flush();
    // `bytes` must exceed the mapping size, or the subtraction wraps; MapBytes checks that. With
    // 100 commit sizes mapped and one more record wanted, the need is 1 step but an eighth gives
    // 12, which keeps remaps few when filling record by record.
    const std::size_t steps =
        std::max((bytes - m_nMappingSize) / m_nCommitSize + 1, m_nMappingSize / 8 / m_nCommitSize);
    if (steps > (SIZE_MAX - m_nMappingSize) / m_nCommitSize) {
        m_nMappingSize = 0;
        m_nLastMemoryError = kMemErrorGrowMapping;
        return 0;
    }
    const std::size_t size = m_nMappingSize + m_nCommitSize * steps;
    if (!m_file.Reserve(size)) {
        // With size 0 no record counts as mapped, so the next GetPtr comes back to Grow and maps
        // the file again from its start.
        m_nMappingSize = 0;
        m_nLastMemoryError = kMemErrorGrowMapping;
        return 0;
    }
    std::uint8_t* view = m_file.Map(size);
    if (view == nullptr) {
        // The view is made anew in one step, so a failure leaves the old one in place:
        // the store stays usable at the size it had.
        m_pBase = m_file.Data();
        m_nMappingSize = static_cast<std::size_t>(m_file.MappedSize());
        m_nLastMemoryError = kMemErrorKeptOldSize;
        return 0;
    }
    m_pBase = view;
    m_nMappingSize = size;
    return 1;
}
