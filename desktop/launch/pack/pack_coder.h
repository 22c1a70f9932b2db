// The LZSS coder of the pack file, its byte streams and the progress counter that packing
// and unpacking share.
//
// Coded stream of one file: groups of one flag byte and up to 8 items; bit 0 of the flag
// describes the first item. A set bit is a literal byte; a clear bit a match of two bytes
// b0 b1: copy (b1 & 0x0F) + 3 bytes from the absolute ring position b0 | (b1 & 0xF0) << 4.
// Every output byte also enters the 4096-byte ring, whose first write position is 4078
// and whose bytes 0-4077 start as 0 on both sides. The encoder finds its matches with one
// binary search tree per first byte; its output is fixed byte for byte by that search
// (the first node found with the longest length gives the position).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "desktop/launch/pack/gastrell_api.h"

// Bytes read through a buffer: from a file descriptor (not owned, read from its current
// offset on) or from memory.
class PackByteReader {
public:
    explicit PackByteReader(int fd);
    PackByteReader(const void* data, std::size_t size);
    PackByteReader(const PackByteReader&) = delete;
    PackByteReader& operator=(const PackByteReader&) = delete;

    // The next byte, -1 at the end of the source or after a read error.
    int Get() { return pos_ != end_ ? *pos_++ : Refill(); }
    // The bytes that can be taken without a refill.
    std::size_t Available() const { return static_cast<std::size_t>(end_ - pos_); }
    const std::uint8_t* Data() const { return pos_; }
    void Advance(std::size_t count) { pos_ += count; }
    // A read error ended the source (the end of a file is no error).
    bool Failed() const { return failed_; }

private:
    int Refill();

    int fd_ = -1;
    const std::uint8_t* pos_ = nullptr;
    const std::uint8_t* end_ = nullptr;
    bool failed_ = false;
    std::string buffer_;
};

// Bytes written through a buffer: to a file descriptor (not owned), appended to a text, or
// handed to a sink function that answers false when it could not take them.
class PackByteWriter {
public:
    using Sink = std::function<bool(const std::uint8_t* Bytes, std::size_t Count)>;
    explicit PackByteWriter(int fd);
    explicit PackByteWriter(std::string* bytes);
    explicit PackByteWriter(Sink sink);
    PackByteWriter(const PackByteWriter&) = delete;
    PackByteWriter& operator=(const PackByteWriter&) = delete;
    ~PackByteWriter() { Flush(); }

    void Put(std::uint8_t byte) {
        if (pos_ == end_) Flush();
        *pos_++ = byte;
    }
    void Write(const std::uint8_t* bytes, std::size_t count);
    // Room for `count` bytes (at most the buffer's size) at the returned place; Commit
    // tells how many of them were filled.
    std::uint8_t* Reserve(std::size_t count) {
        if (static_cast<std::size_t>(end_ - pos_) < count) Flush();
        return pos_;
    }
    void Commit(std::size_t count) { pos_ += count; }
    // Writes out the buffer; false once any write has failed.
    bool Flush();
    // Every byte put so far, written out or not.
    std::uint64_t Written() const { return flushed_ + static_cast<std::uint64_t>(pos_ - start_); }
    bool Failed() const { return failed_; }

private:
    void Pass(const std::uint8_t* bytes, std::size_t count);

    Sink sink_;
    std::string buffer_;
    std::uint8_t* start_ = nullptr;
    std::uint8_t* pos_ = nullptr;
    std::uint8_t* end_ = nullptr;
    std::uint64_t flushed_ = 0;
    bool failed_ = false;
};

inline constexpr int kRingSize = 4096;
inline constexpr int kMaxMatch = 18;
inline constexpr int kMatchThreshold = 2;  // matches of 2 bytes or less are coded as literals
inline constexpr int kRingStart = kRingSize - kMaxMatch;  // 4078
inline constexpr int kNoNode = kRingSize;
inline constexpr std::uint32_t kProgressStep = 102400;

// The work state of one pack-library call; never shared between calls or threads.
class PackCoder {
public:
    PackCoder(PackProgressCallback Callback = nullptr, std::intptr_t User = 0);

    void SetSource(PackByteReader* Source) { source_ = Source; }
    void SetTarget(PackByteWriter* Target) { target_ = Target; }

    // Codes the source to its end into the target. A cancel request ends it at once; the
    // group in hand is then not written.
    void EncodeFile();
    // Decodes at most CodedSize bytes of the source into the target: 0 when the coded
    // bytes were used up, the source ended or a cancel request stopped it; 6 when the
    // data would give more than UnpackedSize bytes (nothing past them is written).
    int DecodeFile(std::uint32_t CodedSize, std::uint32_t UnpackedSize);

    // Counts one byte taken from a source; at every multiple of 102,400 the callback
    // hears of it and may cancel. False once a cancel was requested.
    bool CountProgress() {
        ++count_;
        if (--untilReport_ == 0) Report();
        return !Cancelled;
    }
    // Counts Steps bytes at once, with the reports of every multiple passed on the way;
    // a cancel stops the count at its step.
    bool CountProgress(std::uint32_t Steps);
    // The callback's last call of an operation: an empty name, done = total = Total.
    void ReportEnd();
    // Starts an operation: the running count back to 0, the cancel flag cleared.
    void ResetProgress(std::uint32_t AllBytes);
    std::uint32_t Counted() const { return count_; }

    // The match finder of the encoder.
    void InitTrees();
    void InsertNode(int R);
    void DeleteNode(int P);

    // The name handed to the callback: the entry being coded.
    const char* CurrentName = "";
    std::uint32_t Total = 0;
    bool Cancelled = false;
    // Set by InsertNode: the ring position and length of the longest match found.
    int MatchPosition = 0;
    int MatchLength = 0;

private:
    void Report();
    PackProgressCallback callback_;
    std::intptr_t user_;
    std::uint32_t count_ = 0;
    std::uint32_t untilReport_ = kProgressStep;
    PackByteReader* source_ = nullptr;
    PackByteWriter* target_ = nullptr;
    // Positions 4096-4112 mirror 0-16, so a key near the ring's end compares unwrapped.
    std::array<std::uint8_t, kRingSize + kMaxMatch - 1> ring_{};
    // The left (0) and right (1) children; right entries 4097-4352 are the roots, one
    // per first byte.
    std::uint16_t child_[2][kRingSize + 1 + 256] = {};
    std::array<std::uint16_t, kRingSize + 1> parent_{};
};
