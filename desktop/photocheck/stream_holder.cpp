/*
 * Reads numbers and fixed-length strings in either byte order, and carries a photo file's head
 * from disk to memory and back. The usual path is Open, reads that advance the position,
 * LoadToMemory, which keeps what lies before that position, WriteFixedString on the copy, then
 * SaveToFile and Close. The state and the stream are separate: after a failed Open the state is
 * hsFile with no stream, and Held turns the next read into an exception.
 */
#include "desktop/photocheck/stream_holder.h"

#include <algorithm>
#include <vector>

#include "platform/files/files.h"
#include "platform/files/user_folders.h"
#include "platform/vcl/rtl/file_names.h"

void AssertState(bool Condition, const char* Unit) {
    if (!Condition) throw EAssertionFailed(std::string("Assertion failed (") + Unit + ")");
}

namespace {

void ReadExactly(vcl::TStream& Stream, void* Buffer, std::int64_t Count) {
    Stream.ReadBuffer(Buffer, Count);
}

}  // namespace

std::uint16_t ReadWordBE(vcl::TStream& Stream) {
    unsigned char b[2];
    ReadExactly(Stream, b, 2);
    return static_cast<std::uint16_t>(b[0] << 8 | b[1]);
}

std::uint32_t ReadDWordBE(vcl::TStream& Stream) {
    // The high word needs its own statement, because C++ does not fix which operand of | is
    // evaluated first. Bytes 12 34 56 78 give 0x12345678.
    const std::uint32_t high = ReadWordBE(Stream);
    return high << 16 | ReadWordBE(Stream);
}

std::uint16_t ReadWord(vcl::TStream& Stream, bool LittleEndian) {
    if (!LittleEndian) return ReadWordBE(Stream);
    unsigned char b[2];
    ReadExactly(Stream, b, 2);
    return static_cast<std::uint16_t>(b[1] << 8 | b[0]);
}

std::uint32_t ReadDWord(vcl::TStream& Stream, bool LittleEndian) {
    if (!LittleEndian) return ReadDWordBE(Stream);
    unsigned char b[4];
    ReadExactly(Stream, b, 4);
    // The casts come before the shifts, since a byte of 0x80 or more shifted by 24 would not fit a
    // signed int.
    return static_cast<std::uint32_t>(b[3]) << 24 | static_cast<std::uint32_t>(b[2]) << 16 |
           static_cast<std::uint32_t>(b[1]) << 8 | b[0];
}

std::string ReadFixedString(vcl::TStream& Stream, std::int64_t Length) {
    if (Length <= 0) return {};
    const std::int64_t left = Stream.GetSize() - Stream.GetPosition();
    if (Length > left) throw vcl::EReadError("Stream read error");
    std::string bytes(static_cast<std::size_t>(Length), '\0');
    ReadExactly(Stream, bytes.data(), Length);
    // Without a zero byte find returns npos and min keeps the full length. Bytes 41 42 00 43 give
    // "AB", yet the stream has moved on by 4.
    bytes.resize(std::min(bytes.size(), bytes.find('\0')));
    return bytes;
}

void WriteFixedString(vcl::TStream& Stream, std::int64_t Length, const std::string& Text) {
    if (Length <= 0) return;
    std::string bytes(static_cast<std::size_t>(Length), '\0');
    // Longer text is cut and then has no closing zero: "ABCDE" in 4 bytes becomes "ABCD".
    std::copy_n(Text.begin(), std::min<std::size_t>(Text.size(), bytes.size()), bytes.begin());
    Stream.WriteBuffer(bytes.data(), Length);
}

void TStreamHolder::Open(const std::string& FileName) {
    FState = hsFile;
    FFileName = FileName;
    // Releases the earlier file before the new one is opened, which matters when both are the same
    // file.
    FStream.reset();
    try {
        FStream =
            std::make_unique<vcl::TFileStream>(FileName, vcl::fmOpenRead | vcl::fmShareDenyWrite);
    } catch (const vcl::EStreamError&) {
        FStream.reset();
    }
}

void TStreamHolder::LoadToMemory() {
    AssertState(FState == hsFile, "DCStreamHolder");
    auto memory = std::make_unique<vcl::TMemoryStream>();
    if (FStream) {
        const std::int64_t length = FStream->GetPosition();
        FStream->SetPosition(0);
        // The VCL's CopyFrom takes a count of 0 as the whole source, so a position of 0 must skip
        // the call.
        if (length > 0) memory->CopyFrom(FStream.get(), length);
        memory->SetPosition(0);
    }
    // Replacing the file stream also closes the file, which ends its write-denying share before
    // SaveToFile replaces it.
    FStream = std::move(memory);
    FState = hsMemory;
}

void TStreamHolder::SaveToFile() {
    AssertState(FState == hsFile || FState == hsMemory, "DCStreamHolder");
    AssertState(platform::files::FileExists(FFileName), "DCStreamHolder");
    if (!FStream) return;
    auto* memory = dynamic_cast<vcl::TMemoryStream*>(FStream.get());
    if (!memory) return;  // the file stream itself: nothing held apart from the file
    const std::string folder = vcl::ExtractFilePath(FFileName);
    // Made in the photo's own folder, so that the final rename stays on one volume.
    const std::string scratch = platform::files::CreateTempFileName(folder, "exf");
    const auto fail = [&] {
        if (!scratch.empty()) platform::files::DeleteFile(scratch);
        throw vcl::EFCreateError("Cannot create file \"" + FFileName + "\"");
    };
    // The whole photo is copied first, so writing a head of 600 bytes over a 5000-byte copy leaves
    // the other 4400 in place.
    if (scratch.empty() ||
        platform::files::CopyFile(FFileName, scratch, false) != platform::files::FileError::Ok)
        fail();
    try {
        // The stream lives only inside this block, so the copy is closed before it is renamed.
        vcl::TFileStream out(scratch, vcl::fmOpenReadWrite);
        out.WriteBuffer(memory->Memory(), memory->GetSize());
    } catch (const vcl::EStreamError&) {
        fail();
    }
    if (platform::files::CommitFile(scratch, FFileName) != platform::files::FileError::Ok)
        fail();
}

void TStreamHolder::Close() {
    FStream.reset();
    FState = hsClosed;
}

vcl::TStream& TStreamHolder::Held() const {
    if (!FStream) throw vcl::EReadError("Stream read error");
    return *FStream;
}

std::string TStreamHolder::ReadFixedString(std::int64_t Length) {
    return ::ReadFixedString(Held(), Length);
}

std::uint32_t TStreamHolder::ReadDWord(bool LittleEndian) {
    return ::ReadDWord(Held(), LittleEndian);
}

std::uint16_t TStreamHolder::ReadWord(bool LittleEndian) {
    return ::ReadWord(Held(), LittleEndian);
}

std::uint16_t TStreamHolder::ReadWordBE() {
    return ::ReadWordBE(Held());
}

bool TStreamHolder::Seek(std::int64_t Position) {
    // A position equal to the size is allowed; the next read there fails.
    if (!FStream || Position < 0 || Position > FStream->GetSize()) return false;
    return FStream->Seek(Position, vcl::soBeginning) == Position;
}

void TStreamHolder::Skip(std::int64_t Count) {
    Held().Seek(Count, vcl::soCurrent);
}

std::int64_t TStreamHolder::Size() const {
    return FStream ? FStream->GetSize() : 0;
}

std::int64_t TStreamHolder::Position() const {
    return FStream ? FStream->GetPosition() : 0;
}

void TStreamHolder::WriteFixedString(std::int64_t Length, const std::string& Text) {
    // The file itself is opened for reading only, so changes go to the memory copy.
    AssertState(FState == hsMemory, "DCStreamHolder");
    ::WriteFixedString(Held(), Length, Text);
}
