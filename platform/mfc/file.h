// CFile: the byte-stream interface that archives read and write through, and CMemFile,
// a file held in memory.
//
// The base class holds no file of its own: its operations raise CNotSupportedException.
// Errors of a file raise CFileException (a bad seek: cause badSeek); a memory file whose
// buffer cannot grow raises CMemoryException.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/mfc/object.h"

class CFile : public CObject {
    VT_DECLARE_DYNAMIC(CFile)

public:
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    virtual std::uint64_t GetPosition() const;
    virtual std::uint64_t Seek(std::int64_t offset, unsigned from);
    void SeekToBegin() { Seek(0, begin); }
    std::uint64_t SeekToEnd() { return Seek(0, end); }
    virtual void SetLength(std::uint64_t newLength);
    virtual std::uint64_t GetLength() const;

    // Returns the number of bytes read: fewer than count at the end of the file.
    virtual unsigned Read(void* buffer, unsigned count);
    virtual void Write(const void* buffer, unsigned count);
    virtual void Flush() {}
    virtual void Close() {}
    virtual void Abort() {}

    virtual std::string GetFilePath() const { return m_strFileName; }
    virtual void SetFilePath(const std::string& path) { m_strFileName = path; }

protected:
    std::string m_strFileName;
};

// The file's bytes live wherever its memory hooks put them: Alloc, Realloc and Free
// manage the buffer (malloc, realloc and free here), Memcpy moves bytes in and out of it
// and GrowFile makes it large enough, so that a derived class keeps the bytes elsewhere
// by overriding them. A hook that returns null makes the file raise CMemoryException.
class CMemFile : public CFile {
    VT_DECLARE_DYNAMIC(CMemFile)

public:
    // A file that grows in steps of growBytes (callers use 32, 256 or 1024).
    explicit CMemFile(unsigned growBytes = 1024);
    // A file over the caller's buffer: with growBytes 0 the buffer's bytes are the file
    // (for reading; it cannot grow), else the file starts empty and grows.
    CMemFile(std::uint8_t* buffer, unsigned bufferSize, unsigned growBytes = 0);
    ~CMemFile() override;

    void Attach(std::uint8_t* buffer, unsigned bufferSize, unsigned growBytes = 0);
    // Gives up the buffer and empties the file. A buffer the file allocated itself (also
    // when a caller's buffer had to grow: the caller's own bytes are never reallocated
    // or freed) then belongs to the caller, who releases it with free().
    std::uint8_t* Detach();

    std::uint64_t GetPosition() const override { return m_nPosition; }
    std::uint64_t Seek(std::int64_t offset, unsigned from) override;
    void SetLength(std::uint64_t newLength) override;
    std::uint64_t GetLength() const override { return m_nFileSize; }
    unsigned Read(void* buffer, unsigned count) override;
    void Write(const void* buffer, unsigned count) override;
    // Frees a buffer of the file's own through Free and leaves the file empty, unable to
    // grow until it is attached again.
    void Close() override;
    void Abort() override { Close(); }

    // The file's bytes (GetLength() of them); null for a file that never held any.
    const std::uint8_t* GetData() const { return m_lpBuffer; }

protected:
    // A new buffer of `bytes`, or null.
    virtual std::uint8_t* Alloc(std::size_t bytes);
    // The buffer grown to `bytes` with its contents kept, or null (the old buffer then
    // stays the file's). A caller's buffer is not reallocated: the file's bytes move to a
    // new buffer of its own (from Alloc, copied with Memcpy), which the file then frees.
    virtual std::uint8_t* Realloc(std::uint8_t* buffer, std::size_t bytes);
    virtual std::uint8_t* Memcpy(std::uint8_t* dest, const std::uint8_t* src, std::size_t bytes);
    virtual void Free(std::uint8_t* buffer);
    // Makes the buffer at least newLength bytes, in whole growth steps from its size:
    // through Alloc when the file has none yet, else through Realloc.
    virtual void GrowFile(std::size_t newLength);

    std::size_t m_nGrowBytes;
    std::size_t m_nPosition = 0;
    std::size_t m_nBufferSize = 0;
    std::size_t m_nFileSize = 0;
    std::uint8_t* m_lpBuffer = nullptr;
    bool m_bAutoDelete = true;  // the buffer is the file's own: Close frees it

private:
    void FreeBuffer();
};
