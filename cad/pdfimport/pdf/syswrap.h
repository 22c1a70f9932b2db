// Small system services of the utility layer: the system's message text for an error
// code, file attributes, the full path of a file and its parts. Error codes here are the
// errno values that the failing call left (the "last error" of this system).
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"

class Cwstring;

// The font type (1 raster, 2 device, 4 TrueType) of the installed family whose face is
// exactly the name (letter case counts), with its LOGFONT and NEWTEXTMETRIC; the width
// ratio is the average width over the em size (0.5 when the em size is 0). The screen's
// fonts when hdc is null. -11 for a name of 132 bytes or more or a null LOGFONT out; -31
// ("API" = "EnumFontFamilies", "Font") for a face that is not installed.
int FindInstalledFont(HDC hdc, const char* face, LOGFONTA* font, NEWTEXTMETRICA* metrics, double* ratio);
// Whether FindInstalledFont already answered, for the fonts installed now, that the face
// is not installed on the screen: asking again would give -31 again.
bool IsKnownMissingFont(const char* face);
inline int GetInstalledFontInfo(HDC hdc, const char* face, LOGFONTA* font, NEWTEXTMETRICA* metrics, double* ratio) {
    return FindInstalledFont(hdc, face, font, metrics, ratio);
}

// out = the system's message for the code, trailing line ends removed.
void FormatSystemMessage(int code, Cwstring* out);
inline void com_getsyserrortext(int code, Cwstring* out) { FormatSystemMessage(code, out); }

// The attribute bits (1 read-only, 0x10 folder, 0x20 archive, ...), or -31 recorded
// ("Func_or_Method" = "GetFileAttributes") when the path exists but cannot be asked, or
// -20 recorded ("Filename") when it does not exist.
std::int64_t GetFileAttr(const char* path);
// 1 when any bit of the mask is set, else 0 (also 0 after an error); the attributes or
// the error code into attributes out.
int HasFileAttr(const char* path, std::uint32_t mask, std::int64_t* attributes);
// 0 when none of the mask's bits is set, 1 after clearing them, or a negative code.
int ClearFileAttr(const char* path, std::uint32_t mask);
int IsReadOnlyFile(const char* path, std::int64_t* attributes);
int ClearReadOnly(const char* path);

inline std::int64_t com_getfileattributes(const char* path) { return GetFileAttr(path); }
inline int com_isreadonly(const char* path, std::int64_t* attributes) {
    return IsReadOnlyFile(path, attributes);
}
inline int com_clearreadonly(const char* path) { return ClearReadOnly(path); }

// The full path of a file into full; the folder (without the separator before the file
// part) and the file part (empty when the path ends in a separator) when asked. 0, -201
// when a string cannot grow, -11 for a null path.
int GetFullPathParts(const char* path, Cwstring* full, Cwstring* folder, Cwstring* file);
