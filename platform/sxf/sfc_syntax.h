// The feature comments of SFC files: "/*SXF" on a line, "#n = name(args)" (on one line or
// broken over several), "SXF*/". Every argument is quoted: numbers and lists as
// '12.500000' and '(1.0,2.0)', texts as \'text\' with a backslash doubled (a plain
// 'text' reads too). Lengths are written with 6 decimals, angles and scales with 15
// significant digits, never with an exponent.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sxf/item_types.h"

namespace platform::sxf {

// "%.6f" and "%.*f" with 15 significant digits, as the C library writes them.
std::string FormatLength(double value);
std::string FormatAngle(double value);
void AppendLength(std::string& out, double value);
void AppendAngle(std::string& out, double value);

// The arguments of the item's struct, without the parentheses. False with `error` when
// the struct cannot be written as it stands (an unterminated text, a count that differs
// from its array, a value that is not finite, a count out of range).
bool WriteSfcArguments(Item item, const void* data, std::string& out, std::string& error);

struct SfcArgument {
    std::string_view text;   // inside the quotes, as written
    bool backslash = false;  // quoted with \' ... \'
};

// Scans the arguments that start at in[pos] (just after the "("), through the ")" that
// closes them; returns the position after it, or npos with `error` (a string or the list
// left open). Appends the arguments to `args` when it is given.
std::size_t ScanSfcArguments(std::string_view in, std::size_t pos, std::vector<SfcArgument>* args,
                             std::string& error);

// Fills the item's struct (zeroed by the caller) from the arguments. False with `error`
// when an argument is missing, extra or malformed, or a count does not match its values.
// Texts longer than 256 bytes are cut at a character boundary.
bool ReadSfcArguments(Item item, const std::vector<SfcArgument>& args, void* data,
                      std::string& error);

}  // namespace platform::sxf
