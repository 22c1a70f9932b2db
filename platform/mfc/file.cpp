#include "platform/mfc/file.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/mfc/exceptions.h"

VT_IMPLEMENT_DYNAMIC(CFile, CObject)
VT_IMPLEMENT_DYNAMIC(CMemFile, CFile)

std::uint64_t CFile::GetPosition() const {
    throw CNotSupportedException();
}
std::uint64_t CFile::Seek(std::int64_t, unsigned) {
    throw CNotSupportedException();
}
void CFile::SetLength(std::uint64_t) {
    throw CNotSupportedException();
}
std::uint64_t CFile::GetLength() const {
    throw CNotSupportedException();
}
unsigned CFile::Read(void*, unsigned) {
    throw CNotSupportedException();
}
void CFile::Write(const void*, unsigned) {
    throw CNotSupportedException();
}

CMemFile::CMemFile(unsigned growBytes) : m_nGrowBytes(growBytes) {}

CMemFile::CMemFile(std::uint8_t* buffer, unsigned bufferSize, unsigned growBytes)
    : m_nGrowBytes(growBytes) {
    Attach(buffer, bufferSize, growBytes);
}

// A derived file's hooks are gone by now: its own destructor gives up what it holds.
CMemFile::~CMemFile() {
    FreeBuffer();
}

std::uint8_t* CMemFile::Alloc(std::size_t bytes) {
    return static_cast<std::uint8_t*>(std::malloc(bytes));
}

std::uint8_t* CMemFile::Realloc(std::uint8_t* buffer, std::size_t bytes) {
    if (m_bAutoDelete) return static_cast<std::uint8_t*>(std::realloc(buffer, bytes));
    // The caller's buffer is neither reallocated nor freed: the file moves to its own.
    std::uint8_t* own = Alloc(bytes);
    if (own == nullptr) return nullptr;
    if (m_nFileSize > 0) Memcpy(own, buffer, m_nFileSize);
    m_bAutoDelete = true;
    return own;
}

std::uint8_t* CMemFile::Memcpy(std::uint8_t* dest, const std::uint8_t* src, std::size_t bytes) {
    return static_cast<std::uint8_t*>(std::memcpy(dest, src, bytes));
}

void CMemFile::Free(std::uint8_t* buffer) {
    std::free(buffer);
}

void CMemFile::FreeBuffer() {
    if (m_lpBuffer != nullptr && m_bAutoDelete) Free(m_lpBuffer);
    m_lpBuffer = nullptr;
    m_bAutoDelete = true;
}

void CMemFile::Attach(std::uint8_t* buffer, unsigned bufferSize, unsigned growBytes) {
    FreeBuffer();
    m_lpBuffer = buffer;
    m_bAutoDelete = false;
    m_nBufferSize = buffer != nullptr ? bufferSize : 0;
    m_nGrowBytes = growBytes;
    m_nPosition = 0;
    m_nFileSize = growBytes == 0 ? m_nBufferSize : 0;
}

std::uint8_t* CMemFile::Detach() {
    std::uint8_t* buffer = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_bAutoDelete = true;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    m_nPosition = 0;
    return buffer;
}

void CMemFile::Close() {
    FreeBuffer();
    m_nGrowBytes = 0;
    m_nPosition = 0;
    m_nBufferSize = 0;
    m_nFileSize = 0;
}

void CMemFile::GrowFile(std::size_t newLength) {
    if (newLength <= m_nBufferSize) return;
    if (m_nGrowBytes == 0) throw CMemoryException();  // a fixed buffer
    std::size_t size = m_nBufferSize;
    while (size < newLength) {
        if (size > SIZE_MAX - m_nGrowBytes) throw CMemoryException();
        size += m_nGrowBytes;
    }
    std::uint8_t* grown = m_lpBuffer == nullptr ? Alloc(size) : Realloc(m_lpBuffer, size);
    if (grown == nullptr) throw CMemoryException();
    m_lpBuffer = grown;
    m_nBufferSize = size;
}

std::uint64_t CMemFile::Seek(std::int64_t offset, unsigned from) {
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

void CMemFile::SetLength(std::uint64_t newLength) {
    const auto n = static_cast<std::size_t>(newLength);
    GrowFile(n);
    if (n > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, n - m_nFileSize);
    if (n < m_nPosition) m_nPosition = n;
    m_nFileSize = n;
}

unsigned CMemFile::Read(void* buffer, unsigned count) {
    if (count == 0 || m_nPosition >= m_nFileSize) return 0;
    const std::size_t n = std::min<std::size_t>(count, m_nFileSize - m_nPosition);
    Memcpy(static_cast<std::uint8_t*>(buffer), m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return static_cast<unsigned>(n);
}

void CMemFile::Write(const void* buffer, unsigned count) {
    if (count == 0) return;
    if (m_nPosition > SIZE_MAX - count) throw CMemoryException();
    GrowFile(m_nPosition + count);
    // Bytes between the old end and a position sought beyond it read as zeros.
    if (m_nPosition > m_nFileSize) {
        std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    }
    Memcpy(m_lpBuffer + m_nPosition, static_cast<const std::uint8_t*>(buffer), count);
    m_nPosition += count;
    if (m_nPosition > m_nFileSize) m_nFileSize = m_nPosition;
}
