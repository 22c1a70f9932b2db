// CQoMemFile: a memory file (growth step 1024 bytes) that can keep its bytes in a
// CQoVirtualMem instead of the heap, so that an archive writes into, or reads from, the
// kernel's memory-mapped storage.
//
// While a store is attached, the file's bytes are the store's from its base pointer on:
// growing asks the store for the new buffer size (its used size follows the buffer size)
// and takes its base pointer again, since the store may move. Detaching, closing or
// destroying the file sets the store's used size to the file's length; the file never
// frees the store's bytes. A store that cannot grow makes the write raise
// CMemoryException; a write into a store that maps its file read-only raises
// CFileException accessDenied. Without a store the file is a plain CMemFile.
#pragma once

#include <cstdint>
#include <string>

#include "platform/mfc/file.h"
#include "platform/mfc/mfc_string.h"

class CQoVirtualMem;

class CQoMemFile : public CMemFile {
    VT_DECLARE_DYNCREATE(CQoMemFile)

public:
    static constexpr unsigned kGrowBytes = 1024;

    CQoMemFile();
    explicit CQoMemFile(CQoVirtualMem* mem);
    ~CQoMemFile() override;

    // Remembers the store; a store that is given becomes the file: position 0, buffer
    // size and length the store's used size, buffer its base pointer, which the file
    // never frees. A store attached before is detached first.
    void Attach(CQoVirtualMem* mem);
    // With a store attached: its used size becomes the file's length, and it is returned
    // and forgotten; the file is then an empty memory file. Null otherwise.
    CQoVirtualMem* Detach();
    CQoVirtualMem* GetAttached() const { return m_pMem; }

    // A null name raises CInvalidArgException.
    void SetFilePath(const char* name);
    void SetFilePath(const std::string& path) override { m_strFileName = path; }

    void SetLength(std::uint64_t newLength) override;
    void Write(const void* buffer, unsigned count) override;
    // With a store attached: Detach. Otherwise the memory file's Close.
    void Close() override;

    // Reads one line from memory at *cursor, examining the bytes up to and including
    // last: the bytes before the first CR or LF (never a trail byte) go to `line`, and the
    // cursor moves past the line end (CR LF counts as one), or becomes null when the line
    // ran to `last`. 0 when the cursor pointer or the cursor is null or lies after last.
    static int ReadString(CString& line, unsigned char** cursor, unsigned char* last);

protected:
    // With a store attached: the store's used size becomes `bytes` (it grows) and its
    // base pointer, which may have moved, is returned; null when it cannot grow.
    std::uint8_t* Alloc(std::size_t bytes) override;
    std::uint8_t* Realloc(std::uint8_t* buffer, std::size_t bytes) override;
    // With a store attached: the store's used size becomes 0.
    void Free(std::uint8_t* buffer) override;

private:
    // Raises CFileException accessDenied before a store over a file mapped read-only
    // takes bytes up to `end`.
    void CheckWritable(std::size_t end);

    CQoVirtualMem* m_pMem = nullptr;
};
