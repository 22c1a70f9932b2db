// The exchange layer's stored layouts: the 3746-byte analysed-entity record with its
// common head and per-type parts, the exchange control, the entity-group and extra-data
// tables, the vertex table, and the block reference stack's entries.
//
// They are packed as the library hands them on. A pointer slot is 4 bytes and holds a
// nonzero id of the handle table (platform/win/system/handle_table.h) under the kind of
// its object, cleared when the object goes; never an address. Slot(), Find() and
// Forget() below turn objects and ids into each other.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cad/dxfdwg/dxf_handles.h"
#include "platform/win/system/handle_table.h"
#include "platform/win/types.h"

using QoadSlot = std::uint32_t;

// ---- The analysed-entity record ----

// Attribute block: what the entity says of its layer, line type and colour.
struct VT_PACKED QoadAttr {
    std::uint32_t flags;  // 1 layer given, 2 line type given, 4 colour given
    char layer[512];
    char lineType[512];
    std::int32_t colour;
};
static_assert(sizeof(QoadAttr) == 1032);

constexpr std::uint32_t kQoadLayerGiven = 1, kQoadLineTypeGiven = 2, kQoadColourGiven = 4;

struct VT_PACKED QoadHead {
    std::uint32_t reserved;
    std::int32_t type;
    double extrusion[3];
    std::int32_t invisible;
    QoadAttr attr;
};
static_assert(sizeof(QoadHead) == 1068);

struct VT_PACKED QoadBlock {
    double base[3];
    char name[1024];
};
struct VT_PACKED QoadArc {
    double centre[3];
    double radius, start, end;
};
struct VT_PACKED QoadCircle {
    double centre[3];
    double radius;
};
struct VT_PACKED QoadLine {
    double start[3], end[3];
};
struct VT_PACKED QoadPoint {
    double location[3];
    double angle;
};
struct VT_PACKED QoadEllipse {
    double centre[3], major[3];
    double ratio, startParam, endParam;
};
struct VT_PACKED QoadSolid {
    double corner[4][3];
};
struct VT_PACKED QoadDimension {
    std::uint8_t reserved0[2];
    double insertion[3];  // 12, 22, 32
    std::uint8_t dimType;
    double point16[3], point13[3], point14[3], point15[3];
    double leaderLength;
    std::uint8_t reserved1[8];
    double textRotation;
    std::uint8_t reserved2[8];
    double textMiddle[3];  // 11, 21, 31
    double point10[3];
    std::uint8_t reserved3[2331 - 1271];
    char blockName[512];
};
struct VT_PACKED QoadInsert {
    std::uint16_t attribsFollow;
    double insertion[3];
    double scale[3];
    double rotation, rowSpacing, columnSpacing;
    std::uint16_t rows, columns;
    std::uint8_t reserved[4];
    char blockName[512];
};
struct VT_PACKED QoadPolyline {
    double thickness, startWidth, endWidth;
    std::uint16_t curveType, densityM, densityN, countM, countN, flags;
    QoadSlot vertices;  // VertexTable
};
struct VT_PACKED QoadVertex {
    double location[3];
    std::uint16_t flags;
    double startWidth, endWidth;
    std::uint16_t hasStartWidth, hasEndWidth;
    double bulge, tangent;
    std::uint8_t reserved[10];
};
struct VT_PACKED QoadText {
    double first[3];
    double height, rotation, widthFactor, oblique;
    std::uint8_t generation, horizontal, vertical;
    double second[2];
    char style[33];
    std::uint8_t reserved;
    char text[2048];
};
struct VT_PACKED QoadMText {
    double insertion[3], xAxis[3];
    double height, width;
    std::uint8_t attachment, direction;
    std::uint8_t reserved0[30];
    char text[257];
    char style[33];
    std::uint8_t reserved1;
};
struct VT_PACKED QoadAttrib {
    double first[3];
    std::uint8_t flags;
    std::uint16_t fieldLength;
    double height, rotation, widthFactor, oblique;
    std::uint8_t generation, horizontal, vertical;
    double second[2];
    std::uint8_t reserved0[34];
    char tag[513];
    char value[512];
    std::uint8_t reserved1[1537];
};
struct VT_PACKED QoadLwPolyline {
    std::uint32_t count;
    std::uint16_t flags;  // 4 constant width, 16 bulges, 32 widths, 0x200 closed
    double elevation, width;
    QoadSlot vertices;  // VertexTable
};
struct VT_PACKED QoadLeader {
    std::uint16_t count;
    std::uint8_t pathType, arrowhead, hookDirection, hook;
    std::uint16_t creation, colour;
    double textHeight, textWidth;
    double lastOffset[3], horizontal[3], blockOffset[3];
    QoadSlot vertices;  // VertexTable
    char dimStyle[32];
    std::uint8_t reserved[2];
};
struct VT_PACKED QoadSpline {
    std::uint16_t degree, flags, knots, controls, fits;
    std::uint8_t reserved[6];
    double knotTolerance, controlTolerance, fitTolerance;
    double startTangent[3], endTangent[3];
    QoadSlot data;  // QoadSplineData
};

struct VT_PACKED QoadRecord {
    QoadHead head;
    union VT_PACKED {
        QoadBlock block;
        QoadArc arc;
        QoadCircle circle;
        QoadLine line;
        QoadPoint point;
        QoadEllipse ellipse;
        QoadSolid solid;
        QoadDimension dimension;
        QoadInsert insert;
        QoadPolyline polyline;
        QoadVertex vertex;
        QoadText text;
        QoadMText mtext;
        QoadAttrib attrib;
        QoadLwPolyline lwpolyline;
        QoadLeader leader;
        QoadSpline spline;
        std::uint8_t raw[2674];
    };
    QoadSlot extra;  // ExtraDataItem
};
static_assert(sizeof(QoadRecord) == 3746);
static_assert(offsetof(QoadRecord, extra) == 3742);
static_assert(offsetof(QoadHead, attr) == 36 && offsetof(QoadHead, attr) + offsetof(QoadAttr, lineType) == 552);
static_assert(offsetof(QoadHead, attr) + offsetof(QoadAttr, colour) == 1064);
static_assert(sizeof(QoadBlock) == 1048 && sizeof(QoadArc) == 48 && sizeof(QoadCircle) == 32);
static_assert(sizeof(QoadLine) == 48 && sizeof(QoadPoint) == 32 && sizeof(QoadEllipse) == 72);
static_assert(sizeof(QoadSolid) == 96 && sizeof(QoadDimension) == 1775 && sizeof(QoadInsert) == 594);
static_assert(sizeof(QoadPolyline) == 40 && sizeof(QoadVertex) == 72 && sizeof(QoadText) == 2157);
static_assert(sizeof(QoadMText) == 387 && sizeof(QoadAttrib) == 2674 && sizeof(QoadLwPolyline) == 26);
static_assert(sizeof(QoadLeader) == 136 && sizeof(QoadSpline) == 92);
static_assert(1068 + offsetof(QoadDimension, dimType) == 1094 && 1068 + offsetof(QoadDimension, textRotation) == 1207);
static_assert(1068 + offsetof(QoadDimension, textMiddle) == 1223 && 1068 + offsetof(QoadDimension, blockName) == 2331);
static_assert(1068 + offsetof(QoadInsert, rows) == 1142 && 1068 + offsetof(QoadInsert, blockName) == 1150);
static_assert(1068 + offsetof(QoadPolyline, vertices) == 1104 && 1068 + offsetof(QoadVertex, bulge) == 1114);
static_assert(1068 + offsetof(QoadText, style) == 1143 && 1068 + offsetof(QoadText, text) == 1177);
static_assert(1068 + offsetof(QoadMText, text) == 1164 && 1068 + offsetof(QoadMText, style) == 1421);
static_assert(1068 + offsetof(QoadAttrib, tag) == 1180 && 1068 + offsetof(QoadAttrib, value) == 1693);
static_assert(1068 + offsetof(QoadLwPolyline, vertices) == 1090 && 1068 + offsetof(QoadLeader, vertices) == 1166);
static_assert(1068 + offsetof(QoadLeader, dimStyle) == 1170 && 1068 + offsetof(QoadSpline, data) == 1156);
static_assert(1068 + offsetof(QoadSpline, knotTolerance) == 1084 && 1068 + offsetof(QoadSpline, endTangent) == 1132);

// The record kinds besides the DXF object kinds: frames of the pieces that stand for one
// ellipse (900, 901) or one expanded spline (902, 903).
constexpr std::int32_t kQoadEllipseBegin = 900, kQoadEllipseEnd = 901;
constexpr std::int32_t kQoadSplineBegin = 902, kQoadSplineEnd = 903;

// The model-space marker: the closing BLOCK record of a read.
inline constexpr char kQoadModelSpace[] = "Tarmelin Auto Direct Entities";

// ---- Tables ----

struct VT_PACKED EntityGroup {
    std::int32_t flags;  // low nibble 1 analysed, 2 model space; 0x100 file layout
    std::int32_t byteSize;
    std::int32_t recordSize;  // 3746
    std::int32_t recordCount;
    std::int32_t readIndex;
    QoadSlot data;  // the first record (in the mapped view), or the DXF text control
    char name[512];
    QoadSlot extraData;  // ExtraDataHandle
    QoadSlot control;    // QoadCtrl
};
static_assert(sizeof(EntityGroup) == 544);

struct VT_PACKED EntityHandle {
    char path[512];
    QoadSlot file, mapping, view;
    std::int32_t reserved;
    std::int32_t count, capacity;
    std::int32_t blockOpen;
    QoadSlot groups;  // EntityGroup[capacity]
};
static_assert(sizeof(EntityHandle) == 544);

struct VT_PACKED ExtraDataItem {
    std::int32_t flags;  // 0x100 in the extra-data file; 1 owned block; 2 block owned by the record
    std::int32_t byteSize;
    std::int32_t itemSize;
    std::int32_t itemCount;
    std::int32_t readIndex;
    QoadSlot data;
};
static_assert(sizeof(ExtraDataItem) == 24);

struct VT_PACKED ExtraDataHandle {
    char path[512];
    QoadSlot file, mapping, view;
    std::int32_t reserved;
    std::int32_t count, capacity;
    QoadSlot items;  // QoadSlot[capacity], each an ExtraDataItem
};
static_assert(sizeof(ExtraDataHandle) == 540);

struct VT_PACKED VertexTable {
    std::int32_t count, capacity;
    QoadSlot records;  // QoadRecord[capacity]
};
static_assert(sizeof(VertexTable) == 12);

// Spline data header: item count (twice) and the 12-byte items (a code and a value).
struct VT_PACKED QoadSplineItem {
    std::uint32_t code;
    double value;
};
static_assert(sizeof(QoadSplineItem) == 12);
struct VT_PACKED QoadSplineData {
    std::int32_t count, count2;
    QoadSlot items;  // QoadSplineItem[count]
};
static_assert(sizeof(QoadSplineData) == 12);

// ---- Block reference stack ----

struct VT_PACKED Insertinfo {
    std::int32_t kind;  // 404 INSERT, 402 DIMENSION, 0 a plain placement
    QoadAttr attr;
    char name[512];
    double rotation;
    double scale[3];
    double translation[3];
    double matrix[16];
};
static_assert(sizeof(Insertinfo) == 4 + 1032 + 512 + 8 + 24 + 24 + 128);

struct VT_PACKED InsCtrl {
    std::int32_t ocs;  // non-zero: object coordinate systems are kept
    std::int32_t currentKind;
    std::uint8_t reserved[512];
    std::int32_t depth;
    std::int32_t capacity;
    QoadSlot entries;  // Insertinfo[capacity]
    double composite[16];
};
static_assert(sizeof(InsCtrl) == 4 + 4 + 512 + 4 + 4 + 4 + 128);

// ---- Name tables ----

struct VT_PACKED QoadLayerRow {
    char name[512];
    char lineType[512];
    std::int32_t colour;
};
static_assert(sizeof(QoadLayerRow) == 1028);

struct VT_PACKED QoadStyleRow {
    char bigFont[256];
    std::uint8_t flags;
    char name[512];
    char font[256];
    double widthFactor;
};
static_assert(sizeof(QoadStyleRow) == 1033);

struct VT_PACKED QoadDimStyleRow {
    char name[512];
    double arrowSize;
    std::int32_t flags;
    double gap;
    char value343[32];
    char value344[32];
};
static_assert(sizeof(QoadDimStyleRow) == 596);

// A name table: count, capacity and the rows (a fixed global block).
template <class Row>
struct QoadNameTable {
    std::int32_t count;
    std::int32_t capacity;
    Row* rows;
};
using QoadLayerTable = QoadNameTable<QoadLayerRow>;
using QoadStyleTable = QoadNameTable<QoadStyleRow>;
using QoadDimStyleTable = QoadNameTable<QoadDimStyleRow>;

// ---- The exchange control ----

struct VT_PACKED QoadCtrl {
    std::uint32_t state;  // 0 ready, 1 a DWG read has not yet made its DXF text
    QoadSlot text;        // the DXF text control
    QoadSlot entities;    // EntityHandle
    QoadSlot extraData;   // ExtraDataHandle
    QoadSlot extents;     // double[6]: $EXTMIN x, y, z, $EXTMAX x, y, z
    QoadSlot layers;      // QoadLayerTable of this control
    QoadSlot inserts;     // InsCtrl
    std::uint32_t options;  // bit 0: curves are fitted with lines only
};
static_assert(sizeof(QoadCtrl) == 32);

// ---- Slots ----

namespace qoad {

template <class T>
struct SlotKind;
template <> struct SlotKind<ExtraDataItem> { static constexpr std::uint32_t value = kHandleDxfExtraData; };
template <> struct SlotKind<VertexTable> { static constexpr std::uint32_t value = kHandleDxfVertexTable; };
template <> struct SlotKind<QoadSplineData> { static constexpr std::uint32_t value = kHandleDxfSplineData; };
template <> struct SlotKind<EntityHandle> { static constexpr std::uint32_t value = 0x39000010; };
template <> struct SlotKind<ExtraDataHandle> { static constexpr std::uint32_t value = 0x39000011; };
template <> struct SlotKind<InsCtrl> { static constexpr std::uint32_t value = 0x39000012; };
template <> struct SlotKind<QoadCtrl> { static constexpr std::uint32_t value = 0x39000013; };
template <> struct SlotKind<QoadLayerTable> { static constexpr std::uint32_t value = 0x39000014; };
template <> struct SlotKind<EntityGroup> { static constexpr std::uint32_t value = 0x39000015; };
template <> struct SlotKind<QoadRecord> { static constexpr std::uint32_t value = 0x39000016; };
template <> struct SlotKind<Insertinfo> { static constexpr std::uint32_t value = 0x39000017; };
template <> struct SlotKind<QoadSlot> { static constexpr std::uint32_t value = 0x39000018; };
template <> struct SlotKind<QoadSplineItem> { static constexpr std::uint32_t value = 0x39000019; };
template <> struct SlotKind<double> { static constexpr std::uint32_t value = 0x3900001A; };
// Raw bytes: a mapped view, or a record's place in it.
template <> struct SlotKind<std::uint8_t> { static constexpr std::uint32_t value = 0x3900001B; };
// The DXF text control (a global-memory handle).
struct TextHandle;
template <> struct SlotKind<TextHandle> { static constexpr std::uint32_t value = 0x3900001C; };
// A model-space entity's data items kept packed (qoad_tables.h).
struct KeptItems;
template <> struct SlotKind<KeptItems> { static constexpr std::uint32_t value = 0x3900001E; };

template <class T>
QoadSlot Slot(const T* object) {
    return platform::win::RegisterHandle(object, SlotKind<T>::value);
}
template <class T>
T* Find(QoadSlot id) {
    return id == 0 ? nullptr : static_cast<T*>(platform::win::FindHandle(id, SlotKind<T>::value));
}
// Names nothing from now on; gives 0 for the slot: `slot = Forget(slot)`.
[[nodiscard]] inline QoadSlot Forget(QoadSlot id) {
    if (id) platform::win::UnregisterHandle(id);
    return 0;
}

}  // namespace qoad
