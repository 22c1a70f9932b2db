// CExtString: the class library's string with trimming that also takes the full-width
// blank "　" for white space.
#pragma once

#include "platform/mfc/mfc_string.h"

class CExtString : public CString {
public:
    using CString::CString;
    CExtString() = default;
    CExtString(const CString& s) : CString(s) {}  // NOLINT: implicit, as the library

    // Remove leading (trailing) blanks, tabs, CR, LF, vertical tabs, form feeds and
    // full-width blanks in any mix; the end is walked by characters, so the trail byte of
    // a double-byte character is never taken for a blank.
    CExtString& TrimLeftEx();
    CExtString& TrimRightEx();
};
