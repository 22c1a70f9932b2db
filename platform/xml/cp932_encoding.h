// The libxml2 encoding handlers that decode Shift_JIS documents as CP932.
#pragma once

namespace platform::xml {

// Initialises libxml2 and registers the handlers once per process; every load calls it
// first. The names served: "Shift_JIS", "shift-jis", "x-sjis", "cp932" and "windows-31j"
// (libxml2 compares them without letter case), so such a declaration never reaches
// iconv's SHIFT_JIS, which reads 0x5C as the yen sign and lacks the NEC and IBM
// extensions.
void PrepareParser();

}  // namespace platform::xml
