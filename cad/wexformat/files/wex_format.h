// The vendor drawing format of the current generation (".wex", ".$ex", signature
// "we_cadMep(c)data", versions up to 7): a header with the drawing's environment, a table
// of figure counts by kind that the writer patches in place, the figure records kind by
// kind, and an optional trailer of linked databases, title attributes and attribute
// field definitions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "cad/wexformat/files/wex_file_ctrl.h"

namespace tallis {

class TWexCanvas;

inline constexpr char kWexSignature[] = "we_cadMep(c)data";
inline constexpr int kWexSignatureSize = 16;
inline constexpr int kWexNewestVersion = 7;

// Results of ReadWexFile.
inline constexpr std::int32_t kWexReadOk = 0;
inline constexpr std::int32_t kWexNotThisFormat = 1;
inline constexpr std::int32_t kWexNewerVersion = 2;
inline constexpr std::int32_t kWexMissingSurveyDb = -1;
inline constexpr std::int32_t kWexMissingAttributeDb = -2;
inline constexpr std::int32_t kWexFiguresFailed = 3;

// True while the export asks for the vendor format's version 6. Process-wide.
extern std::uint8_t OldVersionFlag;

// Group scale encoding: 100 / s for scales up to 100 (1:1 and smaller drawings), else s
// above 2147483647; both rounded halves to even.
std::uint32_t EncodeGroupScale(double Scale);
double DecodeGroupScale(std::uint32_t Stored);

// Reads Path into the empty Canvas and the control's file parameters.
std::int32_t ReadWexFile(TWexFileCtrl& Ctrl, const std::string& Path, TWexCanvas& Canvas, std::int32_t LinkMode,
                         const TWexFileCtrl::TMissingDatabaseAsk& AskMissing = nullptr);
// Writes version 7 (6 while OldVersionFlag is set) under a temporary name beside Path,
// renamed into place only when the whole file is written.
void WriteWexFile(TWexFileCtrl& Ctrl, const std::string& Path, const TWexCanvas& Canvas, std::int32_t LinkMode);

}  // namespace tallis
