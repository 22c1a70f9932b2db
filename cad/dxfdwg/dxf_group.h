// Typed DXF groups and the data tables that gather the groups of one object (a header
// variable, a table entry, a block, an entity).
//
// A data item is one group, packed: the code and 2081 value bytes (an int32 for integer
// groups, a double for real groups, the terminated text otherwise). A data table's head
// and item array are global-memory blocks; the caller reads the head's fields directly.
// The bytes of an item behind its value are zero, and the readers keep them so while
// copying only the bytes a value takes: a group costs the bytes of its text, not 2085.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cad/dxfdwg/dxf_text.h"

constexpr std::size_t kDxfValueBytes = 2081;

struct VT_PACKED DxfDataItem {
    std::int32_t code;
    char value[kDxfValueBytes];
};
static_assert(sizeof(DxfDataItem) == 2085);
static_assert(offsetof(DxfDataItem, value) == 4);

struct DxfDataTable {
    std::int32_t kind;  // object kind (DxfKind), 0 while empty
    std::int32_t count;
    std::int32_t capacity;
    DxfDataItem* items;  // capacity items, a locked moveable global block
};

// An object-name table entry; an entry of length 0 ends the table.
struct VT_PACKED DxfObjectName {
    char name[32];
    std::int32_t length;
    std::int32_t kind;
};
static_assert(sizeof(DxfObjectName) == 40);

enum DxfKind : std::int32_t {
    kDxfSection = 1, kDxfEndSec = 2, kDxfEof = 3, kDxfComment = 4,
    kDxfHeader = 11, kDxfClasses = 12, kDxfTables = 13, kDxfBlocks = 14, kDxfEntities = 15, kDxfObjects = 16,
    kDxfExtMin = 100, kDxfExtMax = 101,
    kDxfTable = 200, kDxfEndTab = 201, kDxfAppId = 210, kDxfBlockRecord = 211, kDxfDimStyle = 212,
    kDxfLtype = 213, kDxfLayer = 214, kDxfStyle = 215, kDxfUcs = 216, kDxfView = 217, kDxfVport = 218,
    kDxfBlock = 300, kDxfEndBlk = 301, kDxfAtrDef = 302,
    kDxfArc = 400, kDxfCircle = 401, kDxfDimension = 402, kDxfEllipse = 403, kDxfInsert = 404,
    kDxfLine = 405, kDxfPoint = 406, kDxfPolyline = 407, kDxfSeqEnd = 408, kDxfVertex = 409,
    kDxfText = 410, kDxfMText = 411, kDxfAttrib = 412, kDxfSolid = 413, kDxfLwPolyline = 414,
    kDxfLeader = 415, kDxfSpline = 416,
};

// Group value types.
enum DxfDataType : std::int32_t { kDxfInteger = 0, kDxfReal = 1, kDxfString = 2, kDxfUnknownType = -1 };

extern "C" {
std::int32_t dxfGetDataType(std::int32_t code);
std::int32_t dxfLoadGrop(platform::win::HGLOBAL control, DxfDataItem* item);
DxfDataTable* dxfCreateDataTable();
DxfDataTable* dxfAllocDataTable(std::int32_t capacity);
std::int32_t dxfInitDataTable(DxfDataTable* table);
std::int32_t dxfDestroyDataTable(DxfDataTable* table);
std::int32_t dxfCopyDataTable(DxfDataTable* target, const DxfDataTable* source);
std::int32_t dxfSetDataTable(std::int32_t append, std::int32_t occurrence, DxfDataTable* table,
                             const DxfDataItem* item);
std::int32_t dxfGetDataTable(std::int32_t occurrence, DxfDataTable* table, DxfDataItem* item);
// names: an object-name table, or null for the default one.
std::int32_t dxfLoadData(platform::win::HGLOBAL control, DxfDataTable* table, const DxfObjectName* names);
}

namespace dxf {

// The default object-name table of dxfLoadData.
extern const DxfObjectName kDefaultNames[];

// The bytes an item takes: the code and its value (4, 8 or the text with its zero).
std::size_t ItemBytes(const DxfDataItem& item);
// An item's int32 or double value.
std::int32_t ItemInt(const DxfDataItem& item);
double ItemReal(const DxfDataItem& item);

// dxfLoadGrop on a locked control; only the code and the value's bytes are written.
bool LoadGroup(TextLock& text, DxfDataItem* item);
// dxfLoadData on a locked control.
bool LoadData(TextLock& text, DxfDataTable* table, const DxfObjectName* names);
// Appends a copy of the item (only its bytes), growing by 10; false with the last error.
bool AppendItem(DxfDataTable* table, const DxfDataItem& item);
// The kind of a name in an object-name table, 0 when it is not there.
std::int32_t FindKind(const DxfObjectName* names, const char* name);
// The first item with the code, or null.
const DxfDataItem* FindItem(const DxfDataTable* table, std::int32_t code);

// Group code and value readers of text, as the loaders read them; false when the text
// does not read.
bool ReadCode(const char* text, std::int32_t* code);
bool ReadInteger(const char* text, std::int32_t* value);
bool ReadReal(const char* text, double* value);

}  // namespace dxf
