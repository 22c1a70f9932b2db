#include "cad/dxfdwg/dxf_section.h"

#include <algorithm>
#include <cstring>

using platform::win::GHND;
using platform::win::GlobalAlloc;
using platform::win::GlobalFree;
using platform::win::GlobalLock;
using platform::win::GlobalReAlloc;
using platform::win::GlobalSize;
using platform::win::GlobalUnlock;
using platform::win::GPTR;
using platform::win::HGLOBAL;

#define DXF_NAME(text, kind) {text, sizeof(text) - 1, kind}

namespace dxf {

const DxfObjectName kSectionNames[] = {
    DXF_NAME("HEADER", kDxfHeader),   DXF_NAME("CLASSES", kDxfClasses), DXF_NAME("TABLES", kDxfTables),
    DXF_NAME("BLOCKS", kDxfBlocks),   DXF_NAME("ENTITIES", kDxfEntities), DXF_NAME("OBJECTS", kDxfObjects),
    {"", 0, 0},
};

const DxfObjectName kEntityNames[] = {
    DXF_NAME("EOF", kDxfEof), DXF_NAME("ENDSEC", kDxfEndSec), DXF_NAME("BLOCK", kDxfBlock),
    DXF_NAME("ENDBLK", kDxfEndBlk), DXF_NAME("POINT", kDxfPoint), DXF_NAME("LINE", kDxfLine),
    DXF_NAME("ARC", kDxfArc), DXF_NAME("CIRCLE", kDxfCircle), DXF_NAME("TEXT", kDxfText),
    DXF_NAME("POLYLINE", kDxfPolyline), DXF_NAME("VERTEX", kDxfVertex), DXF_NAME("SEQEND", kDxfSeqEnd),
    DXF_NAME("INSERT", kDxfInsert), DXF_NAME("999", kDxfComment), DXF_NAME("MTEXT", kDxfMText),
    DXF_NAME("DIMENSION", kDxfDimension), DXF_NAME("SOLID", kDxfSolid), DXF_NAME("ELLIPSE", kDxfEllipse),
    DXF_NAME("LWPOLYLINE", kDxfLwPolyline), DXF_NAME("LEADER", kDxfLeader), DXF_NAME("ATTRIB", kDxfAttrib),
    DXF_NAME("SPLINE", kDxfSpline), {"", 0, 0},
};

}  // namespace dxf

namespace {

const DxfObjectName kHeaderNames[] = {
    DXF_NAME("EOF", kDxfEof), DXF_NAME("ENDSEC", kDxfEndSec), DXF_NAME("$EXTMIN", kDxfExtMin),
    DXF_NAME("$EXTMAX", kDxfExtMax), {"", 0, 0},
};
const DxfObjectName kPlainNames[] = {DXF_NAME("EOF", kDxfEof), DXF_NAME("ENDSEC", kDxfEndSec), {"", 0, 0}};
const DxfObjectName kTablesNames[] = {
    DXF_NAME("EOF", kDxfEof),     DXF_NAME("ENDSEC", kDxfEndSec), DXF_NAME("TABLE", kDxfTable),
    DXF_NAME("LTYPE", kDxfLtype), DXF_NAME("LAYER", kDxfLayer),   DXF_NAME("STYLE", kDxfStyle),
    DXF_NAME("DIMSTYLE", kDxfDimStyle), DXF_NAME("BLOCK_RECORD", kDxfBlockRecord), {"", 0, 0},
};

DxfBlockIndex g_blockIndex = {0, nullptr};
DxfLayerAttrTable g_layers = {0, 0, nullptr};

void TrimRight(char* s) {
    std::size_t n = std::strlen(s);
    while (n > 1 && s[n - 1] == ' ') s[--n] = 0;
}

// A line pair for the search: a code line of the wrong width is taken as it is.
bool SearchPair(dxf::TextLock& text, char* code, char* value) {
    if (dxf::ReadLinePair(text, code, value)) return true;
    if (dxfGetLastError() != kDxfBadCodeWidth) return false;
    dxf::SetLastError(kDxfNoError);
    return true;
}

std::int32_t LoadSection(HGLOBAL control, const DxfObjectName* names, DxfSectionCallback callback, void* user,
                         const DxfObjectName& own, const DxfObjectName* defaults) {
    if (control == nullptr) {
        dxf::SetLastError(kDxfBadArgument);
        return 0;
    }
    {
        dxf::TextLock text(control);
        if (!text.ok()) return 0;
        if (dxf::SectionPos(text, false, &own) < 0) return 0;
    }
    DxfDataTable* table = dxfCreateDataTable();
    if (table == nullptr) return 0;
    const DxfObjectName* used = names ? names : defaults;
    std::int32_t result = 0;
    for (;;) {
        std::uint32_t before = 0;
        bool loaded = false;
        {
            dxf::TextLock text(control);
            if (!text.ok()) break;
            before = text.control().position - text.control().bufferStart;
            loaded = dxf::LoadData(text, table, used);
        }
        if (!loaded) break;
        if (own.kind == kDxfTables) dxfMakeLayAttrTbl(table);
        if (own.kind == kDxfBlocks) dxfMakeBlockIndex(control, table, before);
        if (callback) {
            double progress = 0.0;
            dxfGetProgress(control, &progress);
            if (callback(control, progress, table, user) == 0) break;
        }
        if (table->kind == kDxfEndSec || table->kind == kDxfEof) {
            result = 1;
            break;
        }
    }
    dxfDestroyDataTable(table);
    return result;
}

}  // namespace

namespace dxf {

std::int32_t SectionPos(TextLock& text, bool keep, const DxfObjectName* wanted) {
    DxfTextControl& c = text.control();
    const std::uint32_t start = c.position;
    bool wrapped = start == c.bufferStart;
    char code[kDxfLineBuffer];
    char value[kDxfLineBuffer];
    for (;;) {
        const std::uint32_t mark = c.position;
        std::int32_t n = 0;
        bool atEnd = false;
        if (!SearchPair(text, code, value)) {
            // A file that ends without EOF ends the search as EOF would.
            if (dxfGetLastError() != kDxfEndOfData) return -1;
            atEnd = true;
        } else if (!ReadCode(code, &n)) {
            SetLastError(kDxfBadCode);
            return -1;
        }
        if (!atEnd && n != 0) continue;
        if (!atEnd) TrimRight(value);
        if (atEnd || std::strcmp(value, "EOF") == 0) {
            if (wrapped) {
                c.position = start;
                SetLastError(kDxfNoSection);
                return -1;
            }
            c.position = c.bufferStart;
            wrapped = true;
            continue;
        }
        if (std::strcmp(value, "SECTION") != 0) continue;
        if (!SearchPair(text, code, value)) {
            if (dxfGetLastError() == kDxfEndOfData) continue;
            return -1;
        }
        if (!ReadCode(code, &n)) {
            SetLastError(kDxfBadCode);
            return -1;
        }
        if (n != 2) continue;
        TrimRight(value);
        std::int32_t found = 0;
        if (wanted) {
            if (std::strcmp(value, wanted->name) != 0) continue;
            found = wanted->kind;
        } else {
            found = FindKind(kSectionNames, value);
            if (found == 0) continue;
        }
        if (keep) c.position = mark;
        return found;
    }
}

}  // namespace dxf

extern "C" {

std::int32_t dxfGetSectionPos(std::int32_t keep, HGLOBAL control, const DxfObjectName* wanted) {
    if (control == nullptr) {
        dxf::SetLastError(kDxfBadArgument);
        return -1;
    }
    dxf::TextLock text(control);
    if (!text.ok()) return -1;
    return dxf::SectionPos(text, keep != 0, wanted);
}

std::int32_t dxfLoadSecHeader(HGLOBAL control, const DxfObjectName* names, DxfSectionCallback callback,
                              void* user) {
    return LoadSection(control, names, callback, user, dxf::kSectionNames[0], kHeaderNames);
}
std::int32_t dxfLoadSecClasses(HGLOBAL control, const DxfObjectName* names, DxfSectionCallback callback,
                               void* user) {
    return LoadSection(control, names, callback, user, dxf::kSectionNames[1], kPlainNames);
}
std::int32_t dxfLoadSecTables(HGLOBAL control, const DxfObjectName* names, DxfSectionCallback callback,
                              void* user) {
    return LoadSection(control, names, callback, user, dxf::kSectionNames[2], kTablesNames);
}
std::int32_t dxfLoadSecBlocks(HGLOBAL control, const DxfObjectName* names, DxfSectionCallback callback,
                              void* user) {
    return LoadSection(control, names, callback, user, dxf::kSectionNames[3], dxf::kEntityNames);
}
std::int32_t dxfLoadSecEntities(HGLOBAL control, const DxfObjectName* names, DxfSectionCallback callback,
                                void* user) {
    return LoadSection(control, names, callback, user, dxf::kSectionNames[4], dxf::kEntityNames);
}
std::int32_t dxfLoadSecObjects(HGLOBAL control, const DxfObjectName* names, DxfSectionCallback callback,
                               void* user) {
    return LoadSection(control, names, callback, user, dxf::kSectionNames[5], kPlainNames);
}

std::int32_t dxfCreateBlockIndex() {
    g_blockIndex = {0, nullptr};
    return 0;
}

std::int32_t dxfDestroyBlockIndex() {
    if (g_blockIndex.memory) {
        if (auto* entries = static_cast<DxfBlockIndexEntry*>(GlobalLock(g_blockIndex.memory))) {
            for (std::int32_t i = 0; i < g_blockIndex.count; ++i) GlobalFree(entries[i].control);
            GlobalUnlock(g_blockIndex.memory);
        }
        GlobalFree(g_blockIndex.memory);
    }
    g_blockIndex = {0, nullptr};
    return 0;
}

std::int32_t dxfGetBlockIdxTbl(DxfBlockIndex* index) {
    if (index == nullptr) {
        dxf::SetLastError(kDxfBadArgument);
        return 0;
    }
    *index = g_blockIndex;
    return 1;
}

std::int32_t dxfSetBlockIdxTbl(const DxfBlockIndex* index) {
    if (index == nullptr) {
        dxf::SetLastError(kDxfBadArgument);
        return 0;
    }
    g_blockIndex = *index;
    return 1;
}

std::int32_t dxfMakeBlockIndex(HGLOBAL control, const DxfDataTable* table, std::uint32_t offset) {
    if (control == nullptr || table == nullptr) {
        dxf::SetLastError(kDxfBadArgument);
        return 0;
    }
    if (table->kind != kDxfBlock) return 1;
    const DxfDataItem* name = dxf::FindItem(table, 2);
    if (name == nullptr) {
        dxf::SetLastError(kDxfBadData);
        return 0;
    }
    const std::size_t bytes = static_cast<std::size_t>(g_blockIndex.count + 1) * sizeof(DxfBlockIndexEntry);
    HGLOBAL memory = g_blockIndex.memory ? GlobalReAlloc(g_blockIndex.memory, bytes, GHND) : GlobalAlloc(GHND, bytes);
    if (memory == nullptr) {
        dxf::SetLastError(kDxfNoMemory);
        return 0;
    }
    g_blockIndex.memory = memory;
    HGLOBAL copy = GlobalAlloc(GHND, GlobalSize(control));
    if (copy == nullptr) {
        dxf::SetLastError(kDxfNoMemory);
        return 0;
    }
    const void* source = GlobalLock(control);
    void* target = GlobalLock(copy);
    if (source == nullptr || target == nullptr) {
        if (source) GlobalUnlock(control);
        GlobalFree(copy);
        dxf::SetLastError(kDxfCannotLock);
        return 0;
    }
    std::memcpy(target, source, GlobalSize(control));
    auto* c = static_cast<DxfTextControl*>(target);
    c->position = c->bufferStart + offset;
    GlobalUnlock(copy);
    GlobalUnlock(control);
    auto* entries = static_cast<DxfBlockIndexEntry*>(GlobalLock(memory));
    if (entries == nullptr) {
        GlobalFree(copy);
        dxf::SetLastError(kDxfBadOffset);
        return 0;
    }
    DxfBlockIndexEntry& e = entries[g_blockIndex.count];
    e.control = copy;
    dxf::CopyField(e.name, sizeof e.name, name->value);
    GlobalUnlock(memory);
    ++g_blockIndex.count;
    return 1;
}

HGLOBAL dxfCreateBlockHandle(const char* name) {
    if (name == nullptr) {
        dxf::SetLastError(kDxfBadArgument);
        return nullptr;
    }
    auto* entries = g_blockIndex.memory ? static_cast<DxfBlockIndexEntry*>(GlobalLock(g_blockIndex.memory)) : nullptr;
    if (entries == nullptr) {
        dxf::SetLastError(kDxfBadOffset);
        return nullptr;
    }
    HGLOBAL result = nullptr;
    std::int32_t i = 0;
    for (; i < g_blockIndex.count; ++i)
        if (std::strcmp(entries[i].name, name) == 0) break;
    if (i == g_blockIndex.count) {
        dxf::SetLastError(kDxfNoBlock);
    } else if (const void* source = GlobalLock(entries[i].control)) {
        const std::size_t size = GlobalSize(entries[i].control);
        result = GlobalAlloc(GHND, size);
        void* target = result ? GlobalLock(result) : nullptr;
        if (target) {
            std::memcpy(target, source, size);
            GlobalUnlock(result);
        } else {
            if (result) GlobalFree(result);
            result = nullptr;
            dxf::SetLastError(kDxfNoMemory);
        }
        GlobalUnlock(entries[i].control);
    } else {
        dxf::SetLastError(kDxfBadOffset);
    }
    GlobalUnlock(g_blockIndex.memory);
    return result;
}

std::int32_t dxfDestroyBlockHandle(HGLOBAL handle) {
    if (handle == nullptr) {
        dxf::SetLastError(kDxfBadArgument);
        return 0;
    }
    GlobalFree(handle);
    return 1;
}

std::int32_t dxfCreateLayAttrTbl() {
    g_layers = {0, 0, nullptr};
    return 1;
}

std::int32_t dxfDestroyLayAttrTbl() {
    if (g_layers.entries) GlobalFree(g_layers.entries);
    g_layers = {0, 0, nullptr};
    return 1;
}

std::int32_t dxfGetLayAttrTbl(DxfLayerAttrTable* table) {
    if (table == nullptr) {
        dxf::SetLastError(kDxfBadArgument);
        return 0;
    }
    *table = g_layers;
    return 1;
}

std::int32_t dxfSetLayAttrTbl(const DxfLayerAttrTable* table) {
    if (table == nullptr) {
        dxf::SetLastError(kDxfBadArgument);
        return 0;
    }
    g_layers = *table;
    return 1;
}

constexpr std::int32_t kMostDeclaredLayers = 65536;

// Room for at least `capacity` entries; the entries kept stay.
static bool ReserveLayers(std::int32_t capacity) {
    if (capacity <= g_layers.capacity) return true;
    const std::size_t bytes = static_cast<std::size_t>(capacity) * sizeof(DxfLayerAttr);
    void* entries = g_layers.entries ? GlobalReAlloc(g_layers.entries, bytes, platform::win::GMEM_ZEROINIT) : GlobalAlloc(GPTR, bytes);
    if (entries == nullptr) {
        dxf::SetLastError(kDxfNoMemory);
        return false;
    }
    g_layers.entries = static_cast<DxfLayerAttr*>(entries);
    g_layers.capacity = capacity;
    return true;
}

std::int32_t dxfMakeLayAttrTbl(const DxfDataTable* table) {
    if (table == nullptr) {
        dxf::SetLastError(kDxfBadArgument);
        return 0;
    }
    if (table->kind == kDxfTable) {
        const DxfDataItem* name = dxf::FindItem(table, 2);
        const DxfDataItem* maximum = dxf::FindItem(table, 70);
        if (name == nullptr || maximum == nullptr) {
            dxf::SetLastError(kDxfBadData);
            return 0;
        }
        // The declared maximum only sizes the table at first: it grows beyond it, as
        // writers often declare 0. A damaged one would take gigabytes at once: no more
        // than kMostDeclaredLayers are made before the layers are read.
        if (std::strcmp(name->value, "LAYER") == 0 && dxf::ItemInt(*maximum) >= 1)
            return ReserveLayers(std::min(dxf::ItemInt(*maximum), kMostDeclaredLayers)) ? 1 : 0;
        return 1;
    }
    if (table->kind != kDxfLayer) return 1;
    const DxfDataItem* name = dxf::FindItem(table, 2);
    const DxfDataItem* lineType = dxf::FindItem(table, 6);
    const DxfDataItem* colour = dxf::FindItem(table, 62);
    const DxfDataItem* flags = dxf::FindItem(table, 70);
    if (!name || !lineType || !colour || !flags) {
        dxf::SetLastError(kDxfBadData);
        return 0;
    }
    if (g_layers.count >= g_layers.capacity && !ReserveLayers(g_layers.capacity < 20 ? 20 : g_layers.capacity + 10))
        return 0;
    DxfLayerAttr& e = g_layers.entries[g_layers.count];
    dxf::CopyField(e.name, sizeof e.name, name->value);
    dxf::CopyField(e.lineType, sizeof e.lineType, lineType->value);
    e.colour = dxf::ItemInt(*colour);
    ++g_layers.count;
    return 1;
}

}  // extern "C"
