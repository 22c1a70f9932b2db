// The host application's profile values of the section "Picture", read as the class
// library's application profile reads them: HKEY_CURRENT_USER
// "Software\Corlatt\<program name>\Picture", the program name being the running
// program's file name without its extension.
#pragma once

// The integer value of the entry, or defaultValue when it is missing or not a 32-bit integer value.
int QoPictureProfileInt(const char* entry, int defaultValue);
// The key the values are read from.
const char* QoPictureProfileKey();
