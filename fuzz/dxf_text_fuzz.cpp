// Fuzz target of the DXF text layer: any bytes as a DXF file, read line by line, as group
// pairs and typed groups, object by object, and through the section search and every
// section loader with the block index and the layer attribute table, before and after
// the separators are learnt from the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "cad/dxfdwg/dxf_section.h"
#include "fuzz/fuzz_files.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

std::int32_t Visit(platform::win::HGLOBAL, double progress, DxfDataTable* table, void*) {
    Check(progress >= 0.0 && progress <= 1.0);
    Check(table->count >= 0 && table->count <= table->capacity);
    for (std::int32_t i = 0; i < table->count; ++i) (void)table->items[i].code;
    return 1;
}

void ReadAll(platform::win::HGLOBAL h) {
    char line[kDxfLineBuffer], value[kDxfLineBuffer];
    dxfSetCurOffset(h, 0);
    while (dxfLoad1Line(h, line)) Check(std::strlen(line) <= kDxfMaxLine);
    std::uint32_t lines = 0;
    dxfOffsetToLine(h, &lines);
    dxfSetCurOffset(h, 0);
    while (dxfLoad2Line(h, line, value) || dxfGetLastError() == kDxfBadCodeWidth) {
    }
    DxfDataTable* table = dxfCreateDataTable();
    dxfSetCurOffset(h, 0);
    while (dxfLoadData(h, table, nullptr) && table->kind != kDxfEof) Visit(h, 0, table, nullptr);
    dxfDestroyDataTable(table);
    dxfSetCurOffset(h, 0);
    for (int i = 0; i < 8 && dxfGetSectionPos(i & 1, h, nullptr) >= 0; ++i) {
    }
    dxfCreateBlockIndex();
    dxfCreateLayAttrTbl();
    for (auto load : {dxfLoadSecHeader, dxfLoadSecClasses, dxfLoadSecTables, dxfLoadSecBlocks, dxfLoadSecEntities,
                      dxfLoadSecObjects}) {
        dxfSetCurOffset(h, 0);
        load(h, nullptr, Visit, nullptr);
    }
    DxfBlockIndex index{};
    dxfGetBlockIdxTbl(&index);
    if (index.count > 0) {
        const auto* entries = static_cast<const DxfBlockIndexEntry*>(platform::win::GlobalLock(index.memory));
        char name[260];
        std::memcpy(name, entries[index.count - 1].name, sizeof name);
        platform::win::GlobalUnlock(index.memory);
        if (platform::win::HGLOBAL block = dxfCreateBlockHandle(name)) {
            while (dxfLoad1Line(block, line)) {
            }
            dxfDestroyBlockHandle(block);
        }
    }
    DxfLayerAttrTable layers{};
    dxfGetLayAttrTbl(&layers);
    Check(layers.count <= layers.capacity);
    for (std::int32_t i = 0; i < layers.count; ++i) Check(std::strlen(layers.entries[i].name) < 32);
    dxfDestroyLayAttrTbl();
    dxfDestroyBlockIndex();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInputFile file(data, size, ".dxf");
    dxfInitLineSeparater(0);
    platform::win::HGLOBAL h = dxfOpenFile(0, file.path().c_str());
    if (h == nullptr) return 0;
    ReadAll(h);
    dxfSetCurOffset(h, size > 7 ? 7 : 0);
    dxfChkLineSeparater(h);
    ReadAll(h);
    dxfInitLineSeparater(0);
    dxfCloseFile(h);
    return 0;
}
