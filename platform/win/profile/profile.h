// Private-profile files, in place of GetPrivateProfileStringA: INI text in code page 932
// with "[section]" headers and "name=value" lines, read with Windows' rules.
//
// - Section and value names are compared without ASCII letter case (double-byte
//   characters byte for byte), after the blanks and tabs around them are dropped.
// - A value is the text after the first "=", without the blanks and tabs around it; one
//   pair of matching double or single quotes around the whole value is dropped.
// - The first section of a name and the first value of a name in it count; later ones
//   are never seen. A line that begins with ";" is a comment. Lines end with CR LF or LF;
//   a zero byte ends a value.
// - A file name without a folder lies in the user's config folder (Windows' folder of
//   INI files); a path is looked up as platform/files finds names on disk.
// The file is read anew at each call; nothing is cached.
#pragma once

#include <string>
#include <string_view>

#include "platform/win/types.h"

namespace platform::win::profile {

// GetPrivateProfileStringA with a section and a value name: copies the value, or the
// default (its trailing blanks dropped; null counts as empty) when the file, the section
// or the name is missing, into the buffer. At most size - 1 bytes are copied, never half
// a double-byte character, and the text is terminated; the result is the bytes copied.
// 0 for a null buffer, a size of 0, or a null section or name.
DWORD GetPrivateProfileStringA(const char* section, const char* name, const char* defaultValue,
                               char* buffer, DWORD size, const char* fileName);

// The value itself, whole: nothing is cut. Empty when the file, the section or the name
// is missing.
std::string ReadProfileString(std::string_view fileName, std::string_view section,
                              std::string_view name);

// The file that a profile name stands for (CP932).
std::string ProfilePath(std::string_view fileName);

}  // namespace platform::win::profile
