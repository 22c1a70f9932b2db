// Full-width and half-width forms, hiragana and katakana of code page 932 text.
//
// Two families, as Windows has them:
// - The C run time's multibyte character functions with code page 932 (_ismbchira,
//   _ismbckata, _ismbcl1, _ismbcl2, _mbbtombc, _mbctombb, _mbctohira, _mbctokata). A
//   character code holds a double-byte character with its lead byte in the high byte
//   (0x8260 is "Ａ") and a single byte as its value. Their pairs follow JIS X 0201 and
//   JIS X 0208: the double quote pairs with "”", the apostrophe with "’", the backslash
//   (the yen sign of JIS X 0201) with "￥" and the tilde (its overline) with "￣".
// - LCMapString with LCMAP_FULLWIDTH, LCMAP_HALFWIDTH, LCMAP_HIRAGANA and LCMAP_KATAKANA,
//   which works on Unicode: ASCII pairs with the forms U+FF01 to U+FF5E (the double quote
//   with "＂", the backslash with "＼", the tilde with "～"), and a half-width katakana
//   followed by "ﾞ" or "ﾟ" becomes one voiced full-width katakana ("ｶﾞ" to "ガ"), which
//   the half-width direction splits again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::text {

// Classification of a double-byte character code (each also requires a valid trail byte).
bool IsHiraganaChar(unsigned c);           // _ismbchira: ぁ (0x829F) to ん (0x82F1)
bool IsFullWidthKatakanaChar(unsigned c);  // _ismbckata: ァ (0x8340) to ヶ (0x8396)
bool IsKanjiLevel1Char(unsigned c);        // _ismbcl1: 亜 (0x889F) to 腕 (0x9872)
bool IsKanjiLevel2Char(unsigned c);        // _ismbcl2: 弌 (0x989F) to 熙 (0xEAA4)
bool IsFullWidthLetterChar(unsigned c);    // Ａ-Ｚ (0x8260-0x8279), ａ-ｚ (0x8281-0x829A)
bool IsFullWidthDigitChar(unsigned c);     // ０-９ (0x824F-0x8258)
bool IsFullWidthSymbolChar(unsigned c);    // _ismbcsymb: 0x8141 to 0x81AC
inline bool IsFullWidthSpaceChar(unsigned c) {
    return c == 0x8140;
}

// _mbbtombc: the full-width form of a single byte (0x20-0x7E, 0xA1-0xDF); any other
// value comes back unchanged.
unsigned ToFullWidthChar(unsigned c);
// _mbctombb: the single-byte form of a full-width character; any other value comes back
// unchanged. A voiced katakana gives its base ("ガ" gives "ｶ"): the mark is a byte of its
// own, which VoicedMarkOf names.
unsigned ToSingleByteChar(unsigned c);
// "ﾞ" (0xDE) or "ﾟ" (0xDF) for a full-width katakana whose half-width form needs one, else 0.
unsigned char VoicedMarkOf(unsigned c);
// The full-width katakana of a half-width base followed by "ﾞ" or "ﾟ" ("ｶ", "ﾞ" gives
// "ガ"; "ｳ", "ﾞ" gives "ヴ"), or 0 when the pair has none.
unsigned CombineVoiced(unsigned char base, unsigned char mark);

// _mbctokata and _mbctohira: hiragana ぁ-ん and katakana ァ-ン change into each other;
// any other value comes back unchanged (ヴ, ヵ and ヶ have no hiragana in code page 932).
unsigned ToKatakanaChar(unsigned c);
unsigned ToHiraganaChar(unsigned c);

// LCMapString's mapping flags, with their Windows values.
inline constexpr std::uint32_t kMapHiragana = 0x00100000;
inline constexpr std::uint32_t kMapKatakana = 0x00200000;
inline constexpr std::uint32_t kMapHalfWidth = 0x00400000;
inline constexpr std::uint32_t kMapFullWidth = 0x00800000;

// LCMapString on code page 932 text with a combination of the four flags: widening and
// the kana change apply before narrowing, so kMapKatakana | kMapHalfWidth turns "が" into
// "ｶﾞ" and kMapHiragana | kMapFullWidth turns "ｶﾞ" into "が". Characters without the
// asked form are copied, and so is a lead byte without its trail byte. Empty (as
// LCMapString fails with ERROR_INVALID_FLAGS) for no flag, another flag, both widths or
// both kana.
std::optional<std::string> MapString(std::string_view cp932, std::uint32_t flags);

}  // namespace platform::text
