#include "cad/kernel/util/mem_file.h"

#include <algorithm>
#include <cstdint>

#include "cad/kernel/util/virtual_mem.h"
#include "platform/mfc/exceptions.h"
#include "platform/text/text.h"

VT_IMPLEMENT_DYNCREATE(CQoMemFile, CMemFile)

CQoMemFile::CQoMemFile() : CMemFile(kGrowBytes) {}

CQoMemFile::CQoMemFile(CQoVirtualMem* mem) : CMemFile(kGrowBytes) {
    Attach(mem);
}

CQoMemFile::~CQoMemFile() {
    Detach();
}

void CQoMemFile::Attach(CQoVirtualMem* mem) {
    Detach();
    if (mem == nullptr) return;
    CMemFile::Close();  // bytes the file held on the heap give way to the store's
    m_pMem = mem;
    m_lpBuffer = static_cast<std::uint8_t*>(mem->GetBasePtr());
    m_bAutoDelete = false;
    // A store without storage starts empty; the first write asks it to grow.
    m_nBufferSize = m_nFileSize = m_lpBuffer != nullptr ? mem->GetSize() : 0;
    m_nPosition = 0;
    m_nGrowBytes = kGrowBytes;
}

CQoVirtualMem* CQoMemFile::Detach() {
    CQoVirtualMem* mem = m_pMem;
    if (mem == nullptr) return nullptr;
    mem->SetSize(m_nFileSize);
    m_pMem = nullptr;
    CMemFile::Detach();  // the store's bytes stay the store's
    return mem;
}

void CQoMemFile::SetFilePath(const char* name) {
    if (name == nullptr) throw CInvalidArgException();
    m_strFileName = name;
}

std::uint8_t* CQoMemFile::Alloc(std::size_t bytes) {
    if (m_pMem == nullptr) return CMemFile::Alloc(bytes);
    if (!m_pMem->SetSize(bytes)) return nullptr;
    return static_cast<std::uint8_t*>(m_pMem->GetBasePtr());
}

std::uint8_t* CQoMemFile::Realloc(std::uint8_t* buffer, std::size_t bytes) {
    if (m_pMem == nullptr) return CMemFile::Realloc(buffer, bytes);
    // The store keeps its bytes when it grows, wherever its base then lies.
    return Alloc(bytes);
}

void CQoMemFile::Free(std::uint8_t* buffer) {
    if (m_pMem == nullptr) {
        CMemFile::Free(buffer);
        return;
    }
    m_pMem->SetSize(0);
}

// A store that maps its file read-only takes no bytes: a write into its view would fault.
// Past its size the store fails to grow first, as any store that cannot grow does.
void CQoMemFile::CheckWritable(std::size_t end) {
    if (m_pMem == nullptr || m_pMem->IsRemapable()) return;
    GrowFile(end);
    throw CFileException(CFileException::accessDenied);
}

void CQoMemFile::SetLength(std::uint64_t newLength) {
    if (newLength > m_nFileSize) CheckWritable(static_cast<std::size_t>(newLength));
    CMemFile::SetLength(newLength);
}

void CQoMemFile::Write(const void* buffer, unsigned count) {
    if (count > 0 && m_nPosition <= SIZE_MAX - count) CheckWritable(m_nPosition + count);
    CMemFile::Write(buffer, count);
}

void CQoMemFile::Close() {
    if (m_pMem != nullptr) {
        Detach();
        return;
    }
    CMemFile::Close();
}

int CQoMemFile::ReadString(CString& line, unsigned char** cursor, unsigned char* last) {
    if (cursor == nullptr || *cursor == nullptr || last == nullptr || *cursor > last) return 0;
    unsigned char* start = *cursor;
    unsigned char* p = start;
    while (p <= last) {
        if (platform::text::IsLeadByte(*p) && p < last) {
            p += 2;
            continue;
        }
        if (*p == '\r' || *p == '\n') break;
        ++p;
    }
    const unsigned char* stop = std::min(p, last + 1);
    line = CString(reinterpret_cast<const char*>(start), static_cast<int>(stop - start));
    if (p > last) {
        *cursor = nullptr;
    } else if (*p == '\r' && p < last && p[1] == '\n') {
        *cursor = p + 2;
    } else {
        *cursor = p + 1;
    }
    return 1;
}
