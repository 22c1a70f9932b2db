#include "cad/kernel/util/mem_file.h"

#include <algorithm>
#include <cstring>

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
    m_pBuffer = static_cast<std::uint8_t*>(mem->GetBasePtr());
    // A store without storage starts empty; the first write asks it to grow.
    m_nBufferSize = m_nFileSize = m_pBuffer != nullptr ? mem->GetSize() : 0;
    m_nPosition = 0;
}

CQoVirtualMem* CQoMemFile::Detach() {
    CQoVirtualMem* mem = m_pMem;
    if (mem == nullptr) return nullptr;
    mem->SetSize(m_nFileSize);
    m_pMem = nullptr;
    m_pBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    return mem;
}

void CQoMemFile::SetFilePath(const char* name) {
    if (name == nullptr) throw CInvalidArgException();
    m_strFileName = name;
}

void CQoMemFile::GrowFile(std::size_t length) {
    if (length <= m_nBufferSize) return;
    std::size_t size = m_nBufferSize;
    while (size < length) {
        if (size > SIZE_MAX - kGrowBytes) throw CMemoryException();
        size += kGrowBytes;
    }
    std::uint8_t* base = m_pBuffer != nullptr ? Realloc(m_pBuffer, size) : Alloc(size);
    if (base == nullptr) throw CMemoryException();
    m_pBuffer = base;
    m_nBufferSize = size;
}

std::uint8_t* CQoMemFile::Alloc(std::size_t bytes) {
    if (m_pMem == nullptr || !m_pMem->SetSize(bytes)) return nullptr;
    return static_cast<std::uint8_t*>(m_pMem->GetBasePtr());
}

std::uint8_t* CQoMemFile::Realloc(std::uint8_t*, std::size_t bytes) {
    // The store keeps its bytes when it grows, wherever its base then lies.
    return Alloc(bytes);
}

std::uint64_t CQoMemFile::GetPosition() const {
    return m_pMem != nullptr ? m_nPosition : CMemFile::GetPosition();
}

std::uint64_t CQoMemFile::GetLength() const {
    return m_pMem != nullptr ? m_nFileSize : CMemFile::GetLength();
}

std::uint64_t CQoMemFile::Seek(std::int64_t offset, unsigned from) {
    if (m_pMem == nullptr) return CMemFile::Seek(offset, from);
    std::int64_t pos;
    switch (from) {
        case begin:
            pos = offset;
            break;
        case current:
            pos = static_cast<std::int64_t>(m_nPosition) + offset;
            break;
        case end:
            if (offset > 0) throw CFileException(CFileException::badSeek);
            pos = static_cast<std::int64_t>(m_nFileSize) + offset;
            break;
        default:
            return m_nPosition;
    }
    if (pos < 0) throw CFileException(CFileException::badSeek);
    if (static_cast<std::uint64_t>(pos) > m_nFileSize) GrowFile(static_cast<std::size_t>(pos));
    m_nPosition = static_cast<std::size_t>(pos);
    return m_nPosition;
}

// A store that maps its file read-only takes no bytes: a write into its view would fault.
void CQoMemFile::CheckWritable() const {
    if (!m_pMem->IsRemapable()) throw CFileException(CFileException::accessDenied);
}

void CQoMemFile::SetLength(std::uint64_t newLength) {
    if (m_pMem == nullptr) {
        CMemFile::SetLength(newLength);
        return;
    }
    const auto n = static_cast<std::size_t>(newLength);
    GrowFile(n);
    if (n > m_nFileSize) {
        CheckWritable();
        std::memset(m_pBuffer + m_nFileSize, 0, n - m_nFileSize);
    }
    if (n < m_nPosition) m_nPosition = n;
    m_nFileSize = n;
}

unsigned CQoMemFile::Read(void* buffer, unsigned count) {
    if (m_pMem == nullptr) return CMemFile::Read(buffer, count);
    if (count == 0 || m_nPosition >= m_nFileSize) return 0;
    const std::size_t n = std::min<std::size_t>(count, m_nFileSize - m_nPosition);
    std::memcpy(buffer, m_pBuffer + m_nPosition, n);
    m_nPosition += n;
    return static_cast<unsigned>(n);
}

void CQoMemFile::Write(const void* buffer, unsigned count) {
    if (m_pMem == nullptr) {
        CMemFile::Write(buffer, count);
        return;
    }
    if (count == 0) return;
    if (m_nPosition > SIZE_MAX - count) throw CMemoryException();
    GrowFile(m_nPosition + count);
    CheckWritable();
    if (m_nPosition > m_nFileSize) {
        std::memset(m_pBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    }
    std::memcpy(m_pBuffer + m_nPosition, buffer, count);
    m_nPosition += count;
    if (m_nPosition > m_nFileSize) m_nFileSize = m_nPosition;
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
