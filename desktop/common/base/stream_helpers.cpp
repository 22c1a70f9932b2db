/*
 * Turns numbers, texts and embedded streams into bytes on a stream and back. Multi-byte numbers go
 * through a 64-bit integer that is taken apart or rebuilt by shifts, lowest byte first. Texts and
 * streams put an integer length in front, and their readers compare it with the bytes left before
 * using it.
 */
#include "desktop/common/base/stream_helpers.h"

#include <cstring>

namespace {

// Meant for types of 4 or 8 bytes. The bytes FE FF FF FF give 0xFFFFFFFE, which read as a signed
// integer is -2.
template <class T>
T ReadLittleEndian(vcl::TStream& stream) {
    unsigned char bytes[sizeof(T)];
    stream.ReadBuffer(bytes, sizeof bytes);
    std::uint64_t bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i) bits |= std::uint64_t{bytes[i]} << (8 * i);
    T value;
    if constexpr (sizeof(T) == 8) {
        std::memcpy(&value, &bits, 8);
    } else {
        const auto narrow = static_cast<std::uint32_t>(bits);
        std::memcpy(&value, &narrow, sizeof(T));
    }
    return value;
}

template <class T>
void WriteLittleEndian(vcl::TStream& stream, T value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(T));
    unsigned char bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    stream.WriteBuffer(bytes, sizeof bytes);
}

// A length read from the stream, refused when the stream cannot hold that many bytes.
void CheckLength(vcl::TStream& stream, std::int32_t length) {
    // Call this after the length itself has been read, so that its own four bytes no longer count
    // as available.
    if (length > StreamBytesLeft(stream)) throw vcl::EReadError("Stream read error");
}

}  // namespace

std::int64_t StreamBytesLeft(vcl::TStream& Stream) {
    const std::int64_t left = Stream.GetSize() - Stream.GetPosition();
    // The position may lie beyond the end, which counts as nothing left.
    return left > 0 ? left : 0;
}

std::uint8_t ReadStreamByte(vcl::TStream& Stream) {
    std::uint8_t b;
    Stream.ReadBuffer(&b, 1);
    return b;
}
void WriteStreamByte(vcl::TStream& Stream, std::uint8_t Value) {
    Stream.WriteBuffer(&Value, 1);
}

std::int32_t ReadStreamInt32(vcl::TStream& Stream) {
    return ReadLittleEndian<std::int32_t>(Stream);
}
void WriteStreamInt32(vcl::TStream& Stream, std::int32_t Value) {
    WriteLittleEndian(Stream, Value);
}

double ReadStreamDouble(vcl::TStream& Stream) {
    return ReadLittleEndian<double>(Stream);
}
void WriteStreamDouble(vcl::TStream& Stream, double Value) {
    WriteLittleEndian(Stream, Value);
}

void ReadStreamText(vcl::TStream& Stream, std::string& Text) {
    const std::int32_t length = ReadStreamInt32(Stream);
    // Cleared before the length is judged, so a refused length leaves Text empty, not with its old
    // content.
    Text.clear();
    if (length <= 0) return;
    CheckLength(Stream, length);
    Text.resize(static_cast<size_t>(length));
    Stream.ReadBuffer(Text.data(), length);
}

void ReadStreamStream(vcl::TStream& Stream, vcl::TMemoryStream& Target) {
    const std::int32_t length = ReadStreamInt32(Stream);
    if (length <= 0) return;
    // Checked before Target is touched: a refused length changes neither its bytes nor its
    // position.
    CheckLength(Stream, length);
    Target.SetPosition(0);
    Target.CopyFrom(&Stream, length);
}

void WriteStreamStream(vcl::TStream& Stream, vcl::TStream& Source) {
    const std::int64_t position = Source.GetPosition();
    const std::int64_t size = Source.GetSize();
    WriteStreamInt32(Stream, static_cast<std::int32_t>(size));
    // A count of 0 tells CopyFrom to rewind Source and copy all of it.
    if (size > 0) Stream.CopyFrom(&Source, 0);
    Source.SetPosition(position);
}
