// The system's encoded data files: one file enclosed with its name and two times, the
// name and the bytes scrambled (desktop/common/base/data_scramble.h). Little-endian:
//   0       4      "QEF0"
//   4       8      first time stamp (creation), a local date-time double
//   12      8      second time stamp (last write), a local date-time double
//   20      4 + n  the enclosed file's name without folder as a text item, each byte
//                  scrambled
//   24 + n  4      S, the number of data bytes (signed)
//   28 + n  S      the S mod 4 leading bytes, each scrambled on its own, then S div 4
//                  32-bit words, each scrambled as a word
//
// Decoding never raises: a wrong magic, a length or count that the bytes left cannot
// hold, or a failed write gives a reset record or an empty result.
#pragma once

#include <cstdint>
#include <string>

#include "platform/vcl/rtl/date_time.h"
#include "platform/vcl/rtl/streams.h"

struct TDecodedFileInfo {
    vcl::TDateTime CreationTime = 0;
    vcl::TDateTime LastWriteTime = 0;
    std::int32_t Size = 0;
    std::string FileName;
};

inline constexpr char kEncodedFileMagic[] = "QEF0";

// Decodes the file that starts at Source's position into Target at its position
// (enlarged when shorter), or in place into Source when Target is null; the target's
// position is then at the first decoded byte. Info is reset first and on any failure;
// true when the file was decoded.
bool DecodeStream(vcl::TStream& Source, vcl::TStream* Target, TDecodedFileInfo& Info);

// Decodes the file at the path: into Target (a temporary copy of the file is decoded),
// or with InPlace Target itself holds the file and is decoded where it lies. A missing
// file leaves Info reset and Target untouched. True when the file was decoded.
bool DecodeFile(const std::string& FileName, vcl::TMemoryStream& Target, bool InPlace,
                TDecodedFileInfo& Info);

// Decodes the file and writes the enclosed file: to Output, or, when Output is empty or
// ends with a separator, to the enclosed file's base name in that folder (the file's own
// folder for an empty Output). The written file gets the two times. The path written, or
// empty when nothing was (a missing file, a decoding failure, a name that reduces to
// nothing, a failed write).
std::string DecodeFileTo(const std::string& FileName, const std::string& Output);
