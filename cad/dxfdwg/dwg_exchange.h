// DWG drawings through the DWG component (platform/dwg): a DWG file converted into a
// DXF text file that the text layer then reads, and a DXF file converted into DWG. Every
// failure gives one code: 2 (kDxfCannotRead) for dxfLoadDwg, 3 for dxfSaveDwg. With no
// component installed, as on Debian, both always fail so.
#pragma once

#include <cstdint>

extern "C" {
std::int32_t dxfLoadDwg(const char* dwgPath, const char* dxfPath);
std::int32_t dxfSaveDwg(const char* dxfPath, const char* dwgPath);
}
