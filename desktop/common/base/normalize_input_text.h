// Normalisation of an entered value to the form its input data type allows.
//
// The element-property tables store an item's data type as a number from 1 to 13
// (below). NormalizeInputText widens or narrows characters between their full-width and
// half-width Shift-JIS forms, replaces characters outside the standard JIS set (circled
// numbers, unit symbols, Roman numerals, ...) by plain text, removes the rest of them
// and keeps only the characters of the type. The checks report an item whose value
// differs from its normalised form.
//
// Every step walks the text by the character map of TKstring: a lead byte is always
// taken with the byte after it, so a trail byte is never read as a character of its own
// (the trail byte of "表" is 0x5C, that of "亜" 0x9F lies in the lead-byte range).
#pragma once

#include <string>
#include <string_view>

// Input data types; any other number is filtered as kInputUpperAlpha.
enum : int {
    kInputAlnum = 1,                 // "半角英数字": single bytes 0x20-0x7E
    kInputAlnumUpper = 2,            // "半角英数大文字": as 1, upper-cased
    kInputNumber = 3,                // "半角数字": 0-9 and "."
    kInputWideOrAlnum = 4,           // "全角文字\r\n半角英数字": 0x20-0x7E and double-byte
    kInputWideOrAlnumUpper = 5,      // as 4, upper-cased
    kInputWide = 6,                  // "全角文字": double-byte only
    kInputNumberHyphen = 7,          // "半角数字-(HYPHEN-MINUS)": 0-9, "-" and "."
    kInputUpperAlpha = 8,            // "半角英大文字": 0x20-0x7E without digits, upper-cased
    kInputUpperAlnumUnderscore = 9,  // "半角英数大文字": upper-cased, then 0-9, A-Z, "_"
    kInputDigits = 10,               // "半角数字": 0-9
    kInputWideOrComma = 11,          // "全角文字": "," and double-byte
    kInputWideOrAlnumOrKana = 12,    // as 4 with half-width katakana kept
    kInputWideOrAlnumKeepSymbols = 13,  // as 4; full-width symbols are not narrowed
};

// The label a data type is shown with (the two halves on two lines); empty for a number
// outside 1..13.
std::string_view InputDataTypeLabel(int dataType);

// Applies, in order: for type 6 SymbolsToWide (with wideSymbols) or SymbolsDropWideBlank
// (without); WideAlnumToNarrow (with wideSymbols or for type 13) or
// WideAlnumSymbolsToNarrow; NarrowKanaToWide unless type 12; ReplaceNonStandardChars;
// DropNonStandardChars; FilterByDataType.
std::string NormalizeInputText(std::string_view text, int dataType, bool wideSymbols);
// NormalizeInputText cut to at most maxBytes bytes, one fewer rather than split a
// double-byte character.
std::string NormalizeInputTextMax(std::string_view text, int dataType, int maxBytes,
                                  bool wideSymbols);

// A single-byte blank and the 29 symbols ! # $ % & ( ) * + , . / : ; < = > ? @ [ \ ] ^ _
// ` { | } ~ become their full-width forms ("\" pairs with "￥", "~" with "￣").
std::string SymbolsToWide(std::string_view text);
// A single-byte blank becomes the full-width blank; the 29 symbols are removed.
std::string SymbolsDropWideBlank(std::string_view text);
// Full-width digits and letters become ASCII.
std::string WideAlnumToNarrow(std::string_view text);
// As WideAlnumToNarrow, and the 29 full-width symbols become single bytes (the
// full-width blank stays).
std::string WideAlnumSymbolsToNarrow(std::string_view text);
// Half-width katakana become full-width; a voiced or semi-voiced mark joins the kana
// before it where the pair has a full-width form. A lone "ﾞ" becomes "゛", a lone "ﾟ"
// the degree sign "°".
std::string NarrowKanaToWide(std::string_view text);
// Circled numbers, Roman numerals, unit symbols, era names and the like become plain
// text ("①" gives "(1)", "㍻" gives "平成").
std::string ReplaceNonStandardChars(std::string_view text);
// Removes the double-byte characters from 0x8540 to 0x889E and from 0xED40 on.
std::string DropNonStandardChars(std::string_view text);
// Keeps the characters of the data type, upper-casing where the type asks for it.
std::string FilterByDataType(std::string_view text, int dataType);
// The text upper-cased with only single-byte 0-9, A-Z and "_" kept.
std::string ExtractUpperAlnum(std::string_view text);
