// The run-time library's streams: TStream, the abstract byte stream with a position,
// TMemoryStream, bytes in memory, and TFileStream, a file opened by a CP932 path.
//
// Read and Write move as many bytes as they can and give the count; ReadBuffer and
// WriteBuffer insist on the whole count and raise EReadError ("Stream read error") or
// EWriteError ("Stream write error") otherwise, as the run-time's streams do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/rtl/object.h"

namespace platform::vcl {

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
public:
    virtual std::int64_t Read(void* Buffer, std::int64_t Count) = 0;
    virtual std::int64_t Write(const void* Buffer, std::int64_t Count) = 0;
    // The new position; a position before the start is refused (the result is -1 and
    // the position stays).
    virtual std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) = 0;

    std::int64_t GetPosition() { return Seek(0, soCurrent); }
    void SetPosition(std::int64_t Pos) { Seek(Pos, soBeginning); }
    virtual std::int64_t GetSize();
    // Grows or cuts the stream; the position stays unless it lay past the new end.
    virtual void SetSize(std::int64_t NewSize) = 0;

    void ReadBuffer(void* Buffer, std::int64_t Count);
    void WriteBuffer(const void* Buffer, std::int64_t Count);
    // Copies Count bytes from Source's position; Count 0 copies the whole of Source from
    // its start. EReadError when Source holds fewer bytes. The count copied.
    std::int64_t CopyFrom(TStream* Source, std::int64_t Count);
};

class TMemoryStream : public TStream {
public:
    std::int64_t Read(void* Buffer, std::int64_t Count) override;
    // Writing past the end grows the stream; a gap left by a seek past the end is zeros.
    std::int64_t Write(const void* Buffer, std::int64_t Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
    std::int64_t GetSize() override { return static_cast<std::int64_t>(data_.size()); }
    // New bytes are zeros.
    void SetSize(std::int64_t NewSize) override;

    // The bytes; valid until the size changes.
    char* Memory() { return data_.data(); }
    const char* Memory() const { return data_.data(); }
    void Clear();

    // The stream becomes Source's whole content (or the file's), position 0.
    // LoadFromFile raises EFOpenError when the file cannot be opened, EReadError when it
    // cannot be read.
    void LoadFromStream(TStream* Source);
    void LoadFromFile(const std::string& FileName);
    // Writes the whole content; the position does not matter and stays.
    void SaveToStream(TStream* Dest);
    // Writes the whole content as the file, through a temporary file renamed into place;
    // EFCreateError when it cannot be written (the old file then stays).
    void SaveToFile(const std::string& FileName);

private:
    std::vector<char> data_;
    std::int64_t position_ = 0;
};

// Open modes: one access mode, or fmCreate, which creates the file or empties an existing
// one. The share flags are accepted and have no effect here.
inline constexpr std::uint16_t fmOpenRead = 0x0000;
inline constexpr std::uint16_t fmOpenWrite = 0x0001;
inline constexpr std::uint16_t fmOpenReadWrite = 0x0002;
inline constexpr std::uint16_t fmShareExclusive = 0x0010;
inline constexpr std::uint16_t fmShareDenyWrite = 0x0020;
inline constexpr std::uint16_t fmShareDenyNone = 0x0040;
inline constexpr std::uint16_t fmCreate = 0xFF00;

class TFileStream : public TStream {
public:
    // Opens the file (names resolved as platform::files resolves them): EFOpenError
    // "Cannot open file "name"" when it cannot be opened, EFCreateError "Cannot create
    // file "name"" when fmCreate fails.
    TFileStream(const std::string& FileName, std::uint16_t Mode);
    ~TFileStream() override;

    std::int64_t Read(void* Buffer, std::int64_t Count) override;
    std::int64_t Write(const void* Buffer, std::int64_t Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
    // EWriteError when the file cannot be resized.
    void SetSize(std::int64_t NewSize) override;

    const std::string& FileName() const { return fileName_; }

private:
    std::string fileName_;
    int fd_ = -1;
};

}  // namespace platform::vcl
