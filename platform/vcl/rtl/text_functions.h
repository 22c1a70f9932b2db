// Text helpers of the run-time library on CP932 text: trimming and the comparisons and
// case mappings that change or ignore only the case of ASCII letters, never a trail
// byte.
#pragma once

#include <string>
#include <string_view>

namespace platform::vcl {

// Removes the blanks and control characters (bytes up to 0x20) at both ends, the
// start, or the end. No trail byte lies in that range.
std::string Trim(std::string_view S);
std::string TrimLeft(std::string_view S);
std::string TrimRight(std::string_view S);

// S enclosed in Quote, every single-byte Quote inside doubled.
std::string AnsiQuotedStr(std::string_view S, char Quote);

std::string UpperCase(std::string_view S);
std::string LowerCase(std::string_view S);

// <0, 0, >0; CompareText and AnsiCompareText ignore the case of ASCII letters (the
// Japanese system's case-insensitive order), CompareStr compares bytes.
int CompareText(std::string_view S1, std::string_view S2);
int AnsiCompareText(std::string_view S1, std::string_view S2);
int CompareStr(std::string_view S1, std::string_view S2);
bool SameText(std::string_view S1, std::string_view S2);
bool AnsiSameText(std::string_view S1, std::string_view S2);

}  // namespace platform::vcl
