// The sections of a DXF file: the search for a section, one loader per section that
// hands each object to a callback, the block index (a control per block of the BLOCKS
// section, positioned at the block's first group) and the layer attribute table filled
// while the TABLES section is read.
//
// The block index and the layer attribute table are process-wide and unguarded; the
// caller empties them before a file and releases them after it, and releases the index
// and every block handle before the control they came from is closed.
#pragma once

#include <cstdint>

#include "cad/dxfdwg/dxf_group.h"

// Called after each object of a section: the control, the read progress (0 to 1), the
// object and the caller's value; non-zero goes on.
using DxfSectionCallback = std::int32_t (*)(platform::win::HGLOBAL control, double progress, DxfDataTable* table,
                                            void* user);

struct VT_PACKED DxfBlockIndexEntry {
    platform::win::HGLOBAL control;  // a copy of the text control, at the block's start
    char name[260];
};

struct DxfBlockIndex {
    std::int32_t count;
    platform::win::HGLOBAL memory;  // count DxfBlockIndexEntry, moveable
};

struct VT_PACKED DxfLayerAttr {
    char name[32];
    char lineType[32];
    std::int32_t colour;
};
static_assert(sizeof(DxfLayerAttr) == 68);

struct DxfLayerAttrTable {
    std::int32_t count;
    std::int32_t capacity;
    DxfLayerAttr* entries;  // a fixed global block, null while empty
};

extern "C" {
// The kind of `wanted`, or the id of the section found, or -1.
std::int32_t dxfGetSectionPos(std::int32_t keep, platform::win::HGLOBAL control, const DxfObjectName* wanted);
std::int32_t dxfLoadSecHeader(platform::win::HGLOBAL control, const DxfObjectName* names,
                              DxfSectionCallback callback, void* user);
std::int32_t dxfLoadSecClasses(platform::win::HGLOBAL control, const DxfObjectName* names,
                               DxfSectionCallback callback, void* user);
std::int32_t dxfLoadSecTables(platform::win::HGLOBAL control, const DxfObjectName* names,
                              DxfSectionCallback callback, void* user);
std::int32_t dxfLoadSecBlocks(platform::win::HGLOBAL control, const DxfObjectName* names,
                              DxfSectionCallback callback, void* user);
std::int32_t dxfLoadSecEntities(platform::win::HGLOBAL control, const DxfObjectName* names,
                                DxfSectionCallback callback, void* user);
std::int32_t dxfLoadSecObjects(platform::win::HGLOBAL control, const DxfObjectName* names,
                               DxfSectionCallback callback, void* user);

std::int32_t dxfCreateBlockIndex();
std::int32_t dxfDestroyBlockIndex();
std::int32_t dxfGetBlockIdxTbl(DxfBlockIndex* index);
std::int32_t dxfSetBlockIdxTbl(const DxfBlockIndex* index);
std::int32_t dxfMakeBlockIndex(platform::win::HGLOBAL control, const DxfDataTable* table, std::uint32_t offset);
platform::win::HGLOBAL dxfCreateBlockHandle(const char* name);
std::int32_t dxfDestroyBlockHandle(platform::win::HGLOBAL handle);

std::int32_t dxfCreateLayAttrTbl();
std::int32_t dxfDestroyLayAttrTbl();
std::int32_t dxfGetLayAttrTbl(DxfLayerAttrTable* table);
std::int32_t dxfSetLayAttrTbl(const DxfLayerAttrTable* table);
std::int32_t dxfMakeLayAttrTbl(const DxfDataTable* table);
}

namespace dxf {

// The section table and the default object names of each section.
extern const DxfObjectName kSectionNames[];
extern const DxfObjectName kEntityNames[];

// dxfGetSectionPos on a locked control.
std::int32_t SectionPos(TextLock& text, bool keep, const DxfObjectName* wanted);

}  // namespace dxf
