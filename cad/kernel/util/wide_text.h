// Zero-terminated wide strings taken into the kernel's CP932 strings, as the string
// classes' wide constructors convert them (characters without a CP932 form become "?").
#pragma once

#include <string>

namespace cad::util {

std::string WideToCp932(const char16_t* text);
// wchar_t holds UTF-32 here; characters beyond the BMP become surrogate pairs first.
std::string WideToCp932(const wchar_t* text);

}  // namespace cad::util
