// CStringArray, the class library's growable array of strings, which the path strings
// fill and sort. It keeps CArray's rules (platform/mfc/array.h); elements are added
// from any zero-terminated text or CString.
#pragma once

#include "platform/mfc/array.h"
#include "platform/mfc/mfc_string.h"

class CStringArray : public CArray<CString, const char*> {};
