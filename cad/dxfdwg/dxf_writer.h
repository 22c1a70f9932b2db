// The DXF writer: a save control gathers objects (data tables) per section in spool
// files of its own and then writes the output in the fixed section order HEADER,
// CLASSES, TABLES, BLOCKS, ENTITIES, OBJECTS, each framed by SECTION and ENDSEC, and EOF.
//
// Lines end in CR LF and numbers are written as the C locale writes them: codes "%3d"
// (above 999 "%4d"), integers "%6d", reals "%.12f". The spools are "D$f" temporary files
// in the private temporary folder; the output is written beside the target and renamed
// into place, so a failed or unfinished save leaves the target as it was. A write that
// fails fails the call.
#pragma once

#include <cstdint>

#include "cad/dxfdwg/dxf_group.h"

struct DxfSaveCtrl;

extern "C" {
DxfSaveCtrl* dxfCreateSaveCtrl(const char* path);
// section: 11 (HEADER) to 16 (OBJECTS). A table whose kind has a name gets a 0 group of
// that name; a leading 0 item of such a table is that group and is not written again.
std::int32_t dxfSetSaveCtrl(DxfSaveCtrl* control, std::int32_t section, const DxfDataTable* table);
std::int32_t dxfSaveCtrlToFile(DxfSaveCtrl* control);
std::int32_t dxfDestroySaveCtrl(DxfSaveCtrl* control);
}
