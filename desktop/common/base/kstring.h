// Shift-JIS (code page 932) text helpers of the desktop programs.
//
// TKstring holds a text with a map of its characters, so that pieces can be taken by
// character or by byte without cutting a double-byte character in two, and a cursor
// for reading numbers one after another. The free functions search and replace bytes,
// count characters and read numbers out of free text.
//
// Positions are 1-based byte positions; character indexes are 1-based too. Taking a
// piece follows one rule: a start below 1 counts as 1, a piece that would run past the
// end stops there, and a start past the end gives empty text. Nothing here throws.
//
// Lead bytes are those of the ANSI code page as platform/text reports them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Byte types of TKstring::ByteAt.
constexpr int kByteSingle = 1;
constexpr int kByteLead = 2;
constexpr int kByteTrail = 3;

class TKstring {
public:
    // Stores the text, builds both maps and resets the piece fields (start 0, cursor 1,
    // length 0).
    void SetText(std::string_view text);

    // Byte type (kByteSingle, kByteLead, kByteTrail) at a byte position; 0 outside
    // 1..ByteLen. A lead byte at the very end of the text still counts as a lead byte.
    int ByteAt(int pos) const;
    // kByteSingle or kByteLead for the first byte of a character; 0 outside
    // 1..CharCount.
    int CharTypeAt(int index) const;
    // Byte position at which a character begins; 0 outside 1..CharCount.
    int CharStart(int index) const;
    // The bytes of one character (two for a double-byte character, one when a lead byte
    // ends the text); empty outside 1..CharCount.
    std::string_view CharAt(int index) const;

    // Pieces by bytes: the start moves back to the lead byte when it falls on a trail
    // byte; the end leaves out a character that it would split.
    std::string LeftBytes(int n);
    // The last n bytes, one fewer when the first of them is a trail byte; the whole text
    // when n >= ByteLen.
    std::string RightBytes(int n);
    std::string MidBytes(int pos, int n);

    // Pieces by characters. The character map holds full positions, so these are exact
    // for texts of any length (paths included).
    std::string LeftChars(int n);
    std::string RightChars(int n);
    // The rest of the text from a character, at most 255 characters.
    std::string MidCharsFrom(int index);
    std::string MidChars(int index, int n);

    // Reads the next decimal number (ParseIntAt) or "$"-prefixed hexadecimal number
    // (ParseHexAt) at the cursor and moves the cursor behind it; the cursor becomes 0
    // once a read reached the end of the text, and reads from cursor 0 give 0.
    std::int32_t NextInteger();
    std::int32_t NextHex();
    // The next item in single or double quotes at or after the cursor (ParseQuotedAt);
    // empty when none is left.
    std::string NextQuoted();

    int CharCount() const { return FCharCount; }
    int ByteLen() const { return FByteLen; }
    // The last piece taken: where it began (0 when none), the position behind it (where
    // the next number is read) and its byte length.
    int PieceStart() const { return FPieceStart; }
    int Cursor() const { return FCursor; }
    int PieceLen() const { return FPieceLen; }
    const std::string& Text() const { return FText; }

private:
    std::string TakePiece(int start, int endExclusive);
    std::string ResetPiece();

    std::int32_t FCharCount = 0;
    std::int32_t FByteLen = 0;
    std::int32_t FPieceStart = 0;
    std::int32_t FCursor = 0;
    std::int32_t FPieceLen = 0;
    std::string FText;
    // One entry per character: the byte position at which it begins.
    std::vector<std::int32_t> FCharStart;
    // One entry per byte: kByteSingle, kByteLead or kByteTrail. A lead byte that ends
    // the text still gets its pair, so the map is then one longer than the text.
    std::vector<std::uint8_t> FByteType;
};

// The one process-wide TKstring (one per process, kept in libDesktopCommon.so), created
// on first use and released at program end.
// Callers call SetText first and finish with it before anything else can use it
// (user-interface thread only).
TKstring& GetSharedKstring();

// Byte-wise search: the position of the first occurrence of pattern in text at or after
// from (a from below 1 counts as 1); 0 when there is none or the pattern is empty. A
// match may start on a trail byte: callers search for patterns that cannot be mistaken
// for one.
int PosFrom(int from, std::string_view pattern, std::string_view text);
// The text with the first occurrence at or after from replaced; unchanged when none.
std::string ReplaceFirstFrom(int from, std::string_view text, std::string_view pattern,
                             std::string_view replacement);
std::string ReplaceFirst(std::string_view text, std::string_view pattern,
                         std::string_view replacement);
// Every occurrence replaced, left to right; the search goes on behind the inserted text,
// so a replacement that holds the pattern is not replaced again.
std::string ReplaceAll(std::string_view text, std::string_view pattern,
                       std::string_view replacement);

// Number of characters (a lead byte and the byte after it count once).
int CharCount(std::string_view text);
// True for a lead byte of the ANSI code page.
bool IsLeadByte(unsigned char b);
// 2 for a lead byte, else 1.
int CharByteLength(unsigned char b);

// Reads the next decimal number at or after pos (optional blanks, sign, digits with at
// least one before the decimal point, one decimal point, exponent) and moves pos behind
// it, or to 0 when that lies past the text. Bytes that cannot start a number are passed
// over one at a time; a trailing decimal point is left out. Text without a number gives
// 0 with pos 0, and so does pos 0 (the end was reached before).
long double ParseNumberAt(std::string_view text, int& pos);
// ParseNumberAt truncated toward zero; the low 32 bits of the 64-bit value, 0 when the
// value does not fit 64 bits.
std::int32_t ParseIntAt(std::string_view text, int& pos);
std::int32_t ParseLeadingInt(std::string_view text);
// The first number of the text after removing every single-byte "," that stands between
// two ASCII digits: 1,234.5 gives 1234.5.
long double ParseLeadingFloat(std::string_view text);
// Finds the first "$" at or after pos and reads up to 8 hexadecimal digits behind it;
// pos moves behind the last digit, or to 0 when that is the text's last byte or past
// it. No "$" or no digit after it: 0, pos unchanged.
std::int32_t ParseHexAt(std::string_view text, int& pos);
// Finds the first single or double quote at or after pos and takes the text up to the
// same quote closing it, a doubled quote inside standing for one; pos moves behind the
// closing quote, or to 0 when that is the text's last byte or when the quote is never
// closed (the rest of the text is the item then). No quote left, or pos 0: false, an
// empty item and pos 0.
bool ParseQuotedAt(std::string_view text, int& pos, std::string& item);

// True when the text lies from "0" to "9" in byte order (for one character: an ASCII
// digit).
bool IsDigitText(std::string_view text);
// The first n bytes / the last n bytes (the whole text when n >= its length).
std::string LeftText(std::string_view text, int n);
std::string RightText(std::string_view text, int n);
