// CDiskFile: a CFile over a file on disk, opened with a Windows share mode
// (platform/files/share_lock.h). Read and write errors raise CFileException.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files/files.h"
#include "platform/mfc/file.h"

class CDiskFile : public CFile {
    VT_DECLARE_DYNAMIC(CDiskFile)

public:
    CDiskFile() = default;
    ~CDiskFile() override;

    // Access and share are platform::files::ShareAccess and ShareMode bits. False with
    // the reason in *error (may be null) when the file cannot be opened.
    bool Open(const std::string& path, unsigned access, unsigned share, bool create,
              platform::files::FileError* error = nullptr, bool truncate = false);
    // Takes a descriptor that stays the caller's: Detach gives it back unclosed.
    void Attach(int fd, const std::string& path);
    int Detach();
    bool IsOpen() const { return m_hFile >= 0; }
    int GetHandle() const { return m_hFile; }

    std::uint64_t GetPosition() const override;
    std::uint64_t Seek(std::int64_t offset, unsigned from) override;
    void SetLength(std::uint64_t newLength) override;
    std::uint64_t GetLength() const override;
    unsigned Read(void* buffer, unsigned count) override;
    void Write(const void* buffer, unsigned count) override;
    // Writes go straight to the system; Sync puts them on the disk (false on failure).
    void Flush() override {}
    bool Sync();
    void Close() override;
    void Abort() override;

private:
    [[noreturn]] void Fail(int error) const;

    int m_hFile = -1;
    bool m_bOwned = true;
};
