// Fixed-width numbers, length-prefixed texts and embedded streams on a stream, all
// little-endian:
//   byte      1 byte
//   integer   4 bytes, signed
//   double    8 bytes, IEEE 754 binary64
//   text      an integer length L, then L bytes of CP932 text without terminator; L <= 0
//             is the empty text
//   stream    an integer length L, then L bytes
// Reads raise EReadError when the stream ends early; a length is checked against the
// bytes that remain before anything is allocated or copied.
#pragma once

#include <cstdint>
#include <string>

#include "platform/vcl/rtl/streams.h"

std::uint8_t ReadStreamByte(vcl::TStream& Stream);
void WriteStreamByte(vcl::TStream& Stream, std::uint8_t Value);
std::int32_t ReadStreamInt32(vcl::TStream& Stream);
void WriteStreamInt32(vcl::TStream& Stream, std::int32_t Value);
double ReadStreamDouble(vcl::TStream& Stream);
void WriteStreamDouble(vcl::TStream& Stream, double Value);

// Reads a text item into Text.
void ReadStreamText(vcl::TStream& Stream, std::string& Text);

// Reads a stream item: when its length L is above 0, Target's position becomes 0 and
// the L bytes are written there (Target keeps any bytes beyond them).
void ReadStreamStream(vcl::TStream& Stream, vcl::TMemoryStream& Target);
// Writes Source's size, then its whole content from its start; Source's position is
// restored afterwards.
void WriteStreamStream(vcl::TStream& Stream, vcl::TStream& Source);

// The bytes from the stream's position to its end.
std::int64_t StreamBytesLeft(vcl::TStream& Stream);
