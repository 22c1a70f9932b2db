// Code page 932 text at the edges of the system: conversion to and from UTF-8 (terminal,
// file system, libxml2) and UTF-16 (Qt), lead bytes, and ASCII-only case mapping.
//
// Text inside the system is CP932 bytes in std::string. The mapping is that of Windows'
// code page 932 (0x5C stays the backslash, 0x7E the tilde, NEC and IBM extensions
// included), built from a static table so that it is fast and thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::text {

// True for a CP932 lead byte (0x81-0x9F, 0xE0-0xFC): the first byte of a double-byte
// character. Half-width katakana (0xA1-0xDF) are single bytes.
inline bool IsLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
inline bool IsLeadByte(char b) {
    return IsLeadByte(static_cast<unsigned char>(b));
}

// Length in bytes of the character that starts at s[i]: 2 for a lead byte followed by
// a trail byte, else 1 (a lead byte at the end of the text counts as one byte).
inline size_t CharLength(std::string_view s, size_t i) {
    return (IsLeadByte(s[i]) && i + 1 < s.size()) ? 2 : 1;
}

// True for a byte that can follow a lead byte as its trail (0x40-0x7E, 0x80-0xFC).
inline bool IsTrailByte(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// As CharLength, but a lead byte pairs only with a byte that can be its trail: before a
// quote, comma, CR or LF it is a byte of its own. Scanners that split outside text at
// such bytes use this, so that what they split agrees with what was written.
inline size_t PairedCharLength(std::string_view s, size_t i) {
    return (IsLeadByte(s[i]) && i + 1 < s.size() && IsTrailByte(static_cast<unsigned char>(s[i + 1])))
               ? 2
               : 1;
}

// CharNextA: index of the character after the one at s[i], never past s.size().
inline size_t CharNext(std::string_view s, size_t i) {
    return i >= s.size() ? s.size() : i + CharLength(s, i);
}

// CharPrevA: index of the character that ends just before position i (a character
// boundary, at most s.size()); 0 at the start. A 0x5C just before i may be the trail
// byte of "表" (95 5C) or "ソ" (83 5C): this finds where that character starts.
size_t CharPrev(std::string_view s, size_t i);

// _mbsstr: the position of the first occurrence of the pattern that starts on a
// character boundary of the text, so a match never begins on a trail byte;
// std::string_view::npos when there is none or the pattern is empty.
size_t FindOnCharacter(std::string_view s, std::string_view pattern);

// How a UTF-16 or UTF-8 text that has characters without a CP932 form is encoded.
enum class EncodeMode {
    // As WideCharToMultiByte: best-fit forms where Windows has them, else the default
    // character.
    BestFit,
    // Only exact round-trip forms; everything else becomes the default character.
    Strict,
};

struct EncodeResult {
    std::string text;
    bool usedDefault = false;  // a character had no CP932 form and became the default
};

// CP932 to Unicode. Bytes that CP932 does not define decode to U+FFFD, except the
// cells that Windows maps itself (0x80 to U+0080, 0xA0 to U+F8F0, 0xFD-0xFF to
// U+F8F1-U+F8F3). A lead byte at the end, or before a byte that cannot be a trail
// (0x00-0x3F, 0x7F, 0xFD-0xFF), gives U+FFFD and that byte is read on its own.
std::u16string ToUtf16(std::string_view cp932);
std::string ToUtf8(std::string_view cp932);
// The same into out, which has room for three bytes per input byte; the end written.
char* ToUtf8(std::string_view cp932, char* out);

// Unicode to CP932, as Windows' WideCharToMultiByte with code page 932. Each character
// without a form (in Strict mode also each best-fit one) becomes one defaultChar: a
// surrogate pair, a lone surrogate and, in UTF-8, each maximal ill-formed sequence.
EncodeResult FromUtf16(std::u16string_view text, EncodeMode mode = EncodeMode::BestFit,
                       char defaultChar = '?');
EncodeResult FromUtf8(std::string_view utf8, EncodeMode mode = EncodeMode::BestFit,
                      char defaultChar = '?');

// Short forms for the common case where the caller does not ask about the default.
inline std::string Utf16ToCp932(std::u16string_view text) {
    return FromUtf16(text).text;
}
inline std::string Utf8ToCp932(std::string_view utf8) {
    return FromUtf8(utf8).text;
}

// CharToOemBuffA: the ANSI and the OEM code page are both 932 here, so the bytes are
// copied as they are (source and destination may be the same).
void CharToOemBuff(const char* source, char* destination, std::size_t length);

// Case mapping that changes only the single-byte letters A-Z / a-z, never a trail byte.
std::string ToUpperAscii(std::string_view cp932);
std::string ToLowerAscii(std::string_view cp932);

// Case-insensitive comparison on ASCII letters only, lead-byte aware: <0, 0, >0.
int CompareIgnoreAsciiCase(std::string_view a, std::string_view b);

}  // namespace platform::text
