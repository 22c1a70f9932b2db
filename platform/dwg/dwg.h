// The DWG component that converts a DWG drawing into a DXF text file and a DXF file into
// a DWG drawing.
//
// Debian 12 has no library that reads DWG into DXF text nor one that writes DWG: GDAL's
// CAD driver reads R2000 drawings only, into layers of its own and not into DXF, and
// nothing on the system makes DWG files to check a reader on. So no component is
// installed here, and both conversions answer that none is: a caller reports its own
// failure for them.
#pragma once

#include <string_view>

namespace platform::dwg {

enum class ConvertResult {
    Done,
    NoComponent,  // no DWG component is installed
};

// True when a DWG component is installed.
bool HasComponent();

// Writes the drawing at dwgPath as DXF text (of the AC1014 layout) to dxfPath.
ConvertResult ConvertDwgToDxf(std::string_view dwgPath, std::string_view dxfPath);
// Writes the DXF file at dxfPath as a DWG drawing (version AC1006) to dwgPath.
ConvertResult ConvertDxfToDwg(std::string_view dxfPath, std::string_view dwgPath);

}  // namespace platform::dwg
