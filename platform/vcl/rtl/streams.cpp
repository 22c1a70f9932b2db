/*
 * Builds whole-count transfers and stream copying on the virtual Read, Write and Seek, then
 * implements the memory and the file stream. The memory stream keeps a byte vector and a position
 * that may lie past its end; only a later write there grows the vector. The file stream leaves its
 * position to the descriptor. Loading a file goes through a TFileStream and ReadBuffer, while
 * saving hands all the bytes to one atomic file write.
 */
#include "platform/vcl/rtl/streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files/files.h"

namespace platform::vcl {

// Measures by seeking to the end and then puts the old position back, so the stream must be able
// to seek.
std::int64_t TStream::GetSize() {
    const std::int64_t pos = Seek(0, soCurrent);
    const std::int64_t size = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return size;
}

// On a short read the bytes that did arrive are already in Buffer and the position has moved past
// them.
void TStream::ReadBuffer(void* Buffer, std::int64_t Count) {
    if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, std::int64_t Count) {
    if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError("Stream write error");
}

std::int64_t TStream::CopyFrom(TStream* Source, std::int64_t Count) {
    if (Count == 0) {
        Source->SetPosition(0);
        Count = Source->GetSize();
    }
    char buffer[61440];
    std::int64_t left = Count;
    while (left > 0) {
        // Copying 100000 bytes takes two rounds, 61440 and then 38560. When a later round raises,
        // the earlier ones stay written.
        const std::int64_t n = std::min<std::int64_t>(left, sizeof buffer);
        Source->ReadBuffer(buffer, n);
        WriteBuffer(buffer, n);
        left -= n;
    }
    return Count;
}

// ---- TMemoryStream ----

std::int64_t TMemoryStream::Read(void* Buffer, std::int64_t Count) {
    const std::int64_t size = GetSize();
    // The position may lie past the end, so this test also keeps the subtraction below positive.
    if (Count <= 0 || position_ >= size) return 0;
    const std::int64_t n = std::min(Count, size - position_);
    std::memcpy(Buffer, data_.data() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

std::int64_t TMemoryStream::Write(const void* Buffer, std::int64_t Count) {
    if (Count <= 0) return 0;
    const std::int64_t end = position_ + Count;
    // The bytes that resize adds are zeros, which fills a gap: with 3 bytes held and position 5,
    // writing one byte makes 6, and bytes 3 and 4 are zero.
    if (end > GetSize()) data_.resize(static_cast<size_t>(end));
    std::memcpy(data_.data() + position_, Buffer, static_cast<size_t>(Count));
    position_ = end;
    return Count;
}

std::int64_t TMemoryStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
    std::int64_t base = 0;
    if (Origin == soCurrent) base = position_;
    if (Origin == soEnd) base = GetSize();
    // There is no upper limit: a position past the end is accepted and the data stays as it is.
    if (base + Offset < 0) return -1;
    position_ = base + Offset;
    return position_;
}

void TMemoryStream::SetSize(std::int64_t NewSize) {
    data_.resize(static_cast<size_t>(std::max<std::int64_t>(NewSize, 0)));
    position_ = std::min(position_, GetSize());
}

void TMemoryStream::Clear() {
    data_.clear();
    // clear alone keeps the capacity; this asks the vector to give the memory back.
    data_.shrink_to_fit();
    position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream* Source) {
    Source->SetPosition(0);
    const std::int64_t size = Source->GetSize();
    // The room must exist before ReadBuffer fills it directly. If the read then raises, the new
    // size stays.
    SetSize(size);
    position_ = 0;
    if (size > 0) Source->ReadBuffer(data_.data(), size);
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&file);
}

void TMemoryStream::SaveToStream(TStream* Dest) {
    if (!data_.empty()) Dest->WriteBuffer(data_.data(), GetSize());
}

void TMemoryStream::SaveToFile(const std::string& FileName) {
    const files::FileError error =
        files::WriteFileAtomic(FileName, std::string_view(data_.data(), data_.size()));
    if (error != files::FileError::Ok)
        throw EFCreateError("Cannot create file \"" + FileName + "\"");
}

// ---- TFileStream ----

TFileStream::TFileStream(const std::string& FileName, std::uint16_t Mode) : fileName_(FileName) {
    const std::string native = files::NativePath(FileName);
    // fmCreate is compared as a whole and first, because its two low bits are 0 and the masks
    // below would take it for fmOpenRead.
    if (Mode == fmCreate) {
        fd_ = native.empty() ? -1
                             : ::open(native.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd_ < 0) throw EFCreateError("Cannot create file \"" + FileName + "\"");
        return;
    }
    int flags = O_RDONLY;
    // The access mode sits in the two low bits, so a share flag such as 0x0020 drops out under the
    // mask.
    if ((Mode & 3) == fmOpenWrite) flags = O_WRONLY;
    if ((Mode & 3) == fmOpenReadWrite) flags = O_RDWR;
    fd_ = native.empty() ? -1 : ::open(native.c_str(), flags | O_CLOEXEC);
    struct stat st;
    // Opening a directory for reading succeeds on POSIX, so it is turned into a failure here. The
    // descriptor is closed by hand because the destructor does not run when the constructor
    // throws.
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode))) {
        ::close(fd_);
        fd_ = -1;
    }
    if (fd_ < 0) throw EFOpenError("Cannot open file \"" + FileName + "\"");
}

TFileStream::~TFileStream() {
    if (fd_ >= 0) ::close(fd_);
}

std::int64_t TFileStream::Read(void* Buffer, std::int64_t Count) {
    std::int64_t done = 0;
    char* out = static_cast<char*>(Buffer);
    while (done < Count) {
        const ssize_t n = ::read(fd_, out + done, static_cast<size_t>(Count - done));
        // A call interrupted by a signal is repeated. End of file and real errors both end the
        // loop and show only as a short count.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

std::int64_t TFileStream::Write(const void* Buffer, std::int64_t Count) {
    std::int64_t done = 0;
    const char* in = static_cast<const char*>(Buffer);
    // write may take fewer bytes than offered, so the rest is offered again from where it stopped.
    while (done < Count) {
        const ssize_t n = ::write(fd_, in + done, static_cast<size_t>(Count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

std::int64_t TFileStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
    const int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
    return ::lseek(fd_, Offset, whence);
}

void TFileStream::SetSize(std::int64_t NewSize) {
    const std::int64_t pos = GetPosition();
    if (::ftruncate(fd_, std::max<std::int64_t>(NewSize, 0)) != 0)
        throw EWriteError("Stream write error");
    // ftruncate does not move the file position, so one past the new end is pulled back: position
    // 10 with a new size of 4 becomes 4.
    if (pos > NewSize) Seek(NewSize, soBeginning);
}

}  // namespace platform::vcl
