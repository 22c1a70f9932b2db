// UNStreamTools, DCStreamHolder and UNDataFormatTools: the shared stream of the photo
// file readers (TStreamHolder) with the byte-order aware
// reading primitives, and the exceptions of the format readers.
//
// A holder is closed (0), has the file open for reading (1), or holds the file's head
// in memory (2), which is what the readers parse and what SaveToFile writes back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/vcl/rtl/exceptions.h"
#include "platform/vcl/rtl/streams.h"

// Structure errors of a JPEG file ("This is not JPEG.", "Invalid Marker format.").
class EJpegFormat : public vcl::Exception {
public:
    using vcl::Exception::Exception;
};

// Structure errors of TIFF data ("Invalid TIFF format.").
class ETiffFormat : public vcl::Exception {
public:
    using vcl::Exception::Exception;
};

// A holder or reader used in a state it does not allow: a programming error.
class EAssertionFailed : public vcl::Exception {
public:
    using vcl::Exception::Exception;
};

// Raises EAssertionFailed naming the unit unless the condition holds.
void AssertState(bool Condition, const char* Unit);

// The primitives on any stream. A read that finds too few bytes raises EReadError.
std::uint16_t ReadWordBE(vcl::TStream& Stream);
std::uint32_t ReadDWordBE(vcl::TStream& Stream);
std::uint16_t ReadWord(vcl::TStream& Stream, bool LittleEndian);
std::uint32_t ReadDWord(vcl::TStream& Stream, bool LittleEndian);
// Length bytes; the text is what precedes the first zero byte. A length beyond the bytes
// left raises EReadError before anything is allocated.
std::string ReadFixedString(vcl::TStream& Stream, std::int64_t Length);
// Exactly Length bytes: the text's first bytes, then zeros.
void WriteFixedString(vcl::TStream& Stream, std::int64_t Length, const std::string& Text);

class TStreamHolder {
public:
    enum TState { hsClosed = 0, hsFile = 1, hsMemory = 2 };

    // State 1; a file that cannot be opened leaves no stream (and raises nothing).
    void Open(const std::string& FileName);
    // Requires state 1: the bytes up to the file's current position become a memory
    // stream at position 0 (state 2).
    void LoadToMemory();
    // Requires state 1 or 2 and an existing file: writes the memory copy over the
    // beginning of the file. The rest of the file and its length stay; the new content
    // is made in a copy beside the file and renamed over it, so a failure leaves the
    // photo as it was. Raises EFCreateError when the file cannot be rewritten.
    void SaveToFile();
    void Close();

    TState State() const { return FState; }
    const std::string& FileName() const { return FFileName; }
    vcl::TStream* Stream() const { return FStream.get(); }

    // The primitives on the held stream; EReadError when no stream is held.
    std::string ReadFixedString(std::int64_t Length);
    std::uint32_t ReadDWord(bool LittleEndian);
    std::uint16_t ReadWord(bool LittleEndian);
    std::uint16_t ReadWordBE();
    // Whether the stream reached exactly that position within its bytes.
    bool Seek(std::int64_t Position);
    void Skip(std::int64_t Count);
    std::int64_t Position() const;
    // The held stream's size; 0 without one.
    std::int64_t Size() const;
    // Requires state 2.
    void WriteFixedString(std::int64_t Length, const std::string& Text);

private:
    vcl::TStream& Held() const;

    TState FState = hsClosed;
    std::string FFileName;
    std::unique_ptr<vcl::TStream> FStream;
};
