// The callback stream of reading an SXF file through the exchange, as text: one line per
// call (tables, assembly calls before and after their members, feature records, their
// pieces indented below them and their end markers), then the read's result. The dump
// tool prints it; the tests compare it with golden dumps. Texts are shown as UTF-8,
// numbers with at most six decimals.
#pragma once

#include <cstdint>
#include <string>

#include "cad/converters/sxfexchange/sxf_exchange.h"

namespace cad::sxfexchange::dump {

struct DumpOptions {
    // What every feature callback answers (1 the record only; add kQoSxfWantPieces and
    // kQoSxfWantEndMarker) and what the assembly callback answers (kQoSxfWantMembers).
    std::int32_t featureAnswer = 1;
    std::int32_t assemblyAnswer = 0;
    // The abort query answers 1 once this many records were reported; -1 never.
    int abortAfter = -1;
    // Feature ids differ between the SFC and P21 forms of a drawing: left out by default.
    bool ids = false;
    // 0 qoSXFOpenFile, 1 qoSXFOpenFileSfc, 2 qoSXFOpenFileP21.
    int mode = 0;
};

std::string DumpSxfFile(const std::string& path, const DumpOptions& options);

// One record's kind and body as a line (no line end).
std::string DescribeRecord(const QoSxfFeatureRecord& record, bool ids);

// A number as the dump writes it: at most six decimals, no trailing zeros, no "-0".
std::string Number(double value);

}  // namespace cad::sxfexchange::dump
