// Text to number conversions of the run-time library. Numbers are read in the C locale
// ("." as the decimal point).
//
// Val reads the whole text as one number after optional leading blanks: a sign, digits,
// for floats a decimal point and an exponent ("1.5e-3"), for integers a hexadecimal
// form "$FF" or "0xFF". Code is 0 when the text is a number; otherwise the 1-based byte
// position where reading failed, one past the end when the text stopped short ("-",
// "1e"); Value is then 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::vcl {

void Val(std::string_view S, long double& Value, int& Code);
void Val(std::string_view S, double& Value, int& Code);
// Decimal values must fit the type; hexadecimal ones may use all its bits ("$FFFFFFFF"
// is -1).
void Val(std::string_view S, std::int32_t& Value, int& Code);
void Val(std::string_view S, std::int64_t& Value, int& Code);

// Val's forms; trailing blanks are not allowed. StrToInt raises EConvertError for a
// text that is no integer, the Def forms give the default instead.
std::int32_t StrToInt(std::string_view S);
std::int32_t StrToIntDef(std::string_view S, std::int32_t Default);
bool TryStrToInt(std::string_view S, std::int32_t& Value);
std::int64_t StrToInt64(std::string_view S);
std::int64_t StrToInt64Def(std::string_view S, std::int64_t Default);
bool TryStrToInt64(std::string_view S, std::int64_t& Value);

// Val's float form with leading and trailing blanks allowed; a value beyond the range
// of double is no valid value. StrToFloat raises EConvertError.
double StrToFloat(std::string_view S);
double StrToFloatDef(std::string_view S, double Default);
bool TryStrToFloat(std::string_view S, double& Value);

}  // namespace platform::vcl
