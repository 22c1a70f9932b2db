// The JWC drawing file (".jwc"): a fixed header of three comma-separated texts and binary
// tables (text styles, group scales, states), then line, circle, text and point records on
// 16 groups of 16 layers in a unit that is a fixed fraction of the paper width, the text
// strings and the layer and group names.
#pragma once

#include <cstdint>
#include <string>

#include "cad/wexformat/files/wex_file_ctrl.h"

namespace tallis {

class TWexCanvas;

inline constexpr char kJwcSignature[] = "jw_cad(c)data";
inline constexpr int kJwcSignatureSize = 13;
// The drawing width in file units that a file without header field 31 has, and the one
// the writer gives every drawing.
inline constexpr int kJwcDrawingWidth = 518;
// A full turn in the file's angle unit (1/65536 degree), and a circle's flatness.
inline constexpr std::int32_t kJwcFullTurn = 23592960;
inline constexpr std::int16_t kJwcCircleFlatness = 10000;
// How far a cell's text stays inside the cell's borders, millimetres on paper.
inline constexpr double kJwcCellTextInset = 0.5;

// Header offsets.
inline constexpr int kJwcHeaderA = 200;
inline constexpr int kJwcHeaderB = 400;
inline constexpr int kJwcHeaderC = 600;
inline constexpr int kJwcTextSizeDigits = 615;
inline constexpr int kJwcTables = 800;
inline constexpr int kJwcStyles = 1711;
inline constexpr int kJwcGroupScales = 1797;
inline constexpr int kJwcMaxTablePoints = 100;

// Chain flags of line records.
inline constexpr std::uint8_t kJwcChainFirst = 64;
inline constexpr std::uint8_t kJwcChainNext = 128;
inline constexpr std::uint8_t kJwcChainLast = 192;
inline constexpr std::uint8_t kJwcChainHatch = 32;

// The paper table's index of a paper code (0 .. 4 A0 .. A4, 8 .. 12 A2A .. Zukei), and
// the code of a paper.
int JwcPaperIndex(int Code);
int JwcPaperCode(TPaperSize Paper);

// Reads Path into the empty Canvas and the control's file parameters: 0 read, 1 not a
// JWC file. A header field the reader uses that is no number raises EConvertError; a
// count beyond what the file holds raises EReadError before anything is allocated.
std::int32_t ReadJwcFile(TWexFileCtrl& Ctrl, const std::string& FileName, TWexCanvas& Canvas);
// Writes the drawing under a temporary name beside Path, renamed into place only when the
// whole file is written; an error leaves the target as it was and passes to the caller.
void WriteJwcFile(TWexFileCtrl& Ctrl, const std::string& FileName, const TWexCanvas& Canvas);

}  // namespace tallis
