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

// GetPrivateProfileIntA: the leading integer of the value (blanks before it skipped, an
// optional sign, decimal digits, or "0x" and hex digits), 0 when the value does not begin
// with one; the default when the file, the section or the name is missing.
UINT GetPrivateProfileIntA(const char* section, const char* name, INT defaultValue,
                           const char* fileName);

// WritePrivateProfileStringA: sets the value of the name in the section, adding the
// section at the end of the file and the name at the end of its section when they are
// missing; a null value deletes the name, a null name the whole section. The other lines
// stay as they were. The file (CP932, CR LF) is created when missing, its folder too, and
// written through a temporary file beside it. FALSE for a null section or file name, or
// when the file cannot be written.
BOOL WritePrivateProfileStringA(const char* section, const char* name, const char* value,
                                const char* fileName);

}  // namespace platform::win::profile
