// A whole read of an SXF file (SFC or P21) through the engine: the features of every
// assembly counted by type, and what did not read (a table entry, an assembly or a
// feature) passed over with the engine's message, as the exchange library reads a drawing.
// What the drawing programs use to say how much of a drawing they show.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace platform::sxf {

struct SxfReadSummary {
    bool opened = false;                  // false: the file did not open (its message is kept)
    std::map<std::string, long> counts;   // features read, by type name
    long total = 0;
    long faults = 0;                      // table entries, assemblies and features passed over
    bool brokenOff = false;               // read only up to a break (a cut or damaged data section)
    struct Message {
        int code;
        std::string text;  // CP932
    };
    std::vector<Message> messages;        // the engine's, in order (also those beside a whole read)
    bool Whole() const { return opened && faults == 0 && !brokenOff; }
};

// Reads the file (CP932 path) to its end, in the mode its header names (sxf_mode.h); with
// readBeforeBreak, a file whose data section breaks off is read up to the break (the
// engine's SetReadBeforeBreak) instead of failing to open, and every feature that stands
// whole before the break is counted, also those whose assembly (mostly the sheet, at the
// end of the file) the file never reaches; of these, an AP202 feature that does not read is
// left out as no fault, since what it refers to may lie past the break.
SxfReadSummary SummarizeSxfFile(const std::string& Path, bool readBeforeBreak = false);

}  // namespace platform::sxf
