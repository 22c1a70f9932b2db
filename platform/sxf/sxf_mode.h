// The mode an SXF file's header names, the one answer every reader of SXF files asks: the
// engine at its open, the exchange, the converters' content tests and the drawing programs.
// FILE_DESCRIPTION's strings name it: "feature_mode" in one of them names feature mode (it
// wins when both words stand), else "AP202_mode" names AP202 mode.
//
// There is no byte window: the header is read from the file's start through its first
// FILE_DESCRIPTION, however many comments, blanks and line ends stand before the mode word
// (the library's own files put it in the first 100 bytes; others may not). The read stops
// at the first token that belongs to no header, at the latest at the header's ENDSEC, so
// its work is bounded by the header, and a file that is no ISO 10303-21 file costs one
// token. What follows the description (the rest of the header, the data) is not looked at.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::sxf {

// kFeatureModeFile or kAp202ModeFile as the header at the start of `bytes` names it; 0
// when it names neither: no "ISO-10303-21;" and "HEADER;" first, no FILE_DESCRIPTION
// before the header's end, neither word, or a header broken before its description ends.
int SxfModeOfHeader(std::string_view bytes);
// The same from the strings of the first FILE_DESCRIPTION's first list, decoded, of a
// header read whole (P21Header::description).
int SxfModeOfDescription(const std::vector<std::string>& description);

// The same for the file (CP932 path); 0 also when it does not open.
int SxfModeOfFile(const std::string& Path);

}  // namespace platform::sxf
