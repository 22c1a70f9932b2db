// DXF files of the vendor drawing: the writer (ASCII DXF with a header, the layer and
// line-type tables and plain entities) and the reader (the header extents, the layer
// table, blocks and the entity kinds the model can hold), both through the file
// control's shared stream.
#pragma once

#include <cstdint>
#include <string>

namespace tallis {

class TWexCanvas;
class TWexFileCtrl;

// The writer's options, as the export-options dialog gives them.
struct TDxfWriteOptions {
    std::uint8_t Scope = 0;        // 0 all data, 1 the current group, 2 the layers shown
    std::uint8_t Coordinates = 0;  // 0 paper millimetres, 1 survey coordinates of the current group
    int Digits = 7;                // decimals, 0 .. 9
    bool AuxLines = false;         // figures of line type 0 too
};

// The cell texts of a table are set this far (millimetres) inside their cell.
inline constexpr double kDxfCellTextInset = 0.5;

// Asks for the options (the export-options dialog in its DXF form) and writes the file;
// false, and nothing written, when the dialog is not confirmed. A library session never
// shows the dialog: it writes with the default options. Write failures raise the
// stream's error; the target then keeps its old bytes.
bool WriteDxfFile(TWexFileCtrl& Ctrl, const std::string& FileName, TWexCanvas& Canvas);
// The same with the options given. The file is written under a temporary name beside
// the target and renamed into place.
void WriteDxfFileWithOptions(TWexFileCtrl& Ctrl, const std::string& FileName,
                             const TWexCanvas& Canvas, const TDxfWriteOptions& Options);
// The dialog alone: false when cancelled or no application runs.
bool AskDxfExportOptions(TDxfWriteOptions& Options);

// Reads the DXF file into the empty Canvas and the control's file parameters: 0 read,
// 1 nothing in the file is a DXF section, 3 the read ended at a fault of the file (the
// figures read until then stay). A file that cannot be opened raises the stream's error.
std::int32_t ReadDxfFile(TWexFileCtrl& Ctrl, const std::string& FileName, TWexCanvas& Canvas);

}  // namespace tallis
