// Kinds under which the DXF library names its objects in the handle table
// (platform/win/system/handle_table.h), so that an id of one kind never finds another.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t kHandleDxfImage = 0x39000001;        // a DXF file image
inline constexpr std::uint32_t kHandleDxfExtraData = 0x39000002;    // an ExtraDataItem
inline constexpr std::uint32_t kHandleDxfVertexTable = 0x39000003;  // a VertexTable
inline constexpr std::uint32_t kHandleDxfSplineData = 0x39000004;   // a spline data header
inline constexpr std::uint32_t kHandleDxfPointTable = 0x39000005;   // a conversion's point table
