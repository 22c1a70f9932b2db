// The stored cell of an element database and the in-memory element record.
//
// Every element is a chain of 108-byte cells (CellRecord) written to files byte for byte:
// a first cell (16-byte cell head, 24-byte record head, 68 bytes of kind data) and
// continuation cells (cell head and 92 data bytes). DtbRecord is the in-memory record: for
// points, lines, arcs and ellipses its first 108 bytes have the first cell's layout, so a
// walk can hand a stored cell where a record is expected. DtbRecord holds native pointers
// and never reaches a file as a struct.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "cad/kernel/calc/records.h"

static_assert(std::endian::native == std::endian::little, "cells are stored little-endian");

// Element kinds (RecHead.Etype).
inline constexpr std::uint16_t kEtypePoint = 0x1;
inline constexpr std::uint16_t kEtypeLine = 0x2;
inline constexpr std::uint16_t kEtypeArc = 0x4;
inline constexpr std::uint16_t kEtypeChar = 0x8;
inline constexpr std::uint16_t kEtypeEllipse = 0x10;
inline constexpr std::uint16_t kEtypePolyLine = 0x20;
inline constexpr std::uint16_t kEtypeAttr = 0x100;
inline constexpr std::uint16_t kEtypeNode = 0x1000;

// CellHead.Status bits.
inline constexpr std::uint16_t kCellNext = 0x8000;
inline constexpr std::uint16_t kCellDeleted = 0x4000;
inline constexpr std::uint16_t kCellSubExAttr = 0x0002;

// Element condition bits (RecHead.Condition).
inline constexpr std::uint32_t kElemHidden = 0x2;
inline constexpr std::uint32_t kElemNoLayerScale = 0x100;
inline constexpr std::uint32_t kElemNoMove = 0x10000;
inline constexpr std::uint32_t kElemNoRotate = 0x20000;
inline constexpr std::uint32_t kElemNoZoom = 0x40000;
inline constexpr std::uint32_t kElemNoMirror = 0x80000;
inline constexpr std::uint32_t kElemNoParm = 0x2000000;
inline constexpr std::uint32_t kElemEntityProc = 0x80000000;

// Buffer Flags bit: the record owns the buffer (malloc/free) and may grow it.
inline constexpr std::uint16_t kDtbBufOwned = 0x1;

inline constexpr std::size_t kCellSize = 108;
inline constexpr std::size_t kCellDataSize = 92;    // continuation cell bytes after the head
inline constexpr std::size_t kTextFirstBytes = 52;  // text bytes in the first continuation
inline constexpr std::size_t kNodeNameBytes = 56;   // name bytes in a node's first cell
inline constexpr std::size_t kAttrFirstBytes = 64;  // attribute bytes in the first cell
inline constexpr std::size_t kExAttrNameBytes = 32;
inline constexpr std::size_t kExAttrHeadBytes = 56;  // data bytes in the extended head cell
inline constexpr std::size_t kSubExHeadBytes = 88;   // data bytes in the sub-extended head
inline constexpr std::size_t kPolyPointsPerCell = 5;

struct VT_PACKED CellLink {
    std::uint32_t Next;
    std::uint32_t ExAttr;
    std::uint32_t First;
};

struct VT_PACKED CellHead {
    std::uint16_t Status;
    std::uint16_t Reserve;
    CellLink Link;
};

struct VT_PACKED RecLink {
    std::uint32_t Father;
    std::uint32_t Next;
    std::uint32_t Reserve;
};

struct VT_PACKED RecHead {
    std::uint32_t Condition;
    std::uint16_t Etype;
    std::uint8_t Level;
    std::uint8_t Reserve;
    std::uint16_t LayNo;
    std::uint16_t Segmap;
    RecLink Link;
};

struct VT_PACKED PntAttr {
    std::uint8_t Pen;
    std::uint16_t ColorNo;
    std::uint8_t Style;
};
using ElemAttr = PntAttr;

struct VT_PACKED LinAttr {
    std::uint8_t Pen;
    std::uint16_t ColorNo;
    std::uint8_t Style;
    std::uint8_t Tips;
    std::uint8_t Tipe;
    // FillColorNo in the low 12 bits, FillStyleNo in the top 4.
    std::uint16_t FillNo;
};

struct VT_PACKED ChrAttr {
    std::uint8_t Pen;
    std::uint16_t ColorNo;
    std::uint8_t Vbase;
    std::uint8_t Hbase;
    std::uint8_t Hline;
    std::uint8_t FontNo;
    std::uint8_t Option;
};

struct VT_PACKED ChrInfo {
    double Height;
    double Width;
    double Space;
    double Slope;
    double Slant;
    double LineSpace;
    ChrAttr Attr;
};

struct VT_PACKED DtbRecPoint {
    PntAttr Attr;
    DPoint Point;
};
struct VT_PACKED DtbRecLine {
    LinAttr Attr;
    DtLine Line;
};
struct VT_PACKED DtbRecArc {
    LinAttr Attr;
    DtArc Arc;
};
struct VT_PACKED DtbRecEllipse {
    LinAttr Attr;
    DtEllipse Ellipse;
};
struct VT_PACKED DtbRecChar {
    DPoint Base;
    ChrInfo Info;
    std::uint16_t StyleNo;
};
struct VT_PACKED DtbRecPolyLine {
    LinAttr Attr;
    DRect Rect;
    DtPolyLine PolyLine;
};
struct VT_PACKED DtbRecNode {
    std::uint32_t LinkChild;
    std::uint32_t LinkAttr;
    char* Name;
};

// Kind data of a first cell (68 bytes from offset 40).
struct VT_PACKED CellChar {
    std::uint32_t Length;
    ChrInfo Info;
    std::uint16_t StyleNo;
    std::uint8_t Reserve[6];
};
struct VT_PACKED CellPolyLine {
    LinAttr Attr;
    DRect Rect;
    std::uint32_t Count;
    std::uint16_t Condition;
    std::uint8_t Reserve[22];
};
struct VT_PACKED CellNode {
    std::uint32_t LinkChild;
    std::uint32_t LinkAttr;
    char Name[kNodeNameBytes];
    std::uint32_t NameLength;
};
struct VT_PACKED CellAttr {
    std::uint32_t Size;
    std::uint8_t Data[kAttrFirstBytes];
};

union VT_PACKED CellKind {
    DtbRecPoint Point;
    DtbRecLine Line;
    DtbRecArc Arc;
    DtbRecEllipse Ellipse;
    CellChar Char;
    CellPolyLine PolyLine;
    CellNode Node;
    CellAttr Attr;
    std::uint8_t Bytes[68];
};

// Continuation cells by use.
struct VT_PACKED CellCharNext {  // first continuation of a text
    DPoint Base;
    char Text[kTextFirstBytes];
    std::uint8_t Reserve[24];
};
struct VT_PACKED CellExAttrHead {
    char Name[kExAttrNameBytes];
    std::uint32_t Size;
    std::uint8_t Data[kExAttrHeadBytes];
};
struct VT_PACKED CellSubExHead {
    std::uint32_t Size;
    std::uint8_t Data[kSubExHeadBytes];
};

union VT_PACKED CellNextData {
    CellCharNext Char;
    CellExAttrHead ExAttr;
    CellSubExHead SubEx;
    DPoint Points[kPolyPointsPerCell];
    std::uint8_t Bytes[kCellDataSize];
};

struct VT_PACKED CellRecord {
    CellHead Head;
    union VT_PACKED {
        struct VT_PACKED {
            RecHead Rec;
            CellKind Kind;
        } First;
        CellNextData Next;
    };
};

static_assert(sizeof(CellHead) == 16 && offsetof(CellHead, Link.Next) == 4 &&
              offsetof(CellHead, Link.ExAttr) == 8 && offsetof(CellHead, Link.First) == 12);
static_assert(sizeof(RecHead) == 24 && offsetof(RecHead, Etype) == 4 &&
              offsetof(RecHead, Level) == 6 && offsetof(RecHead, LayNo) == 8 &&
              offsetof(RecHead, Segmap) == 10 && offsetof(RecHead, Link.Father) == 12 &&
              offsetof(RecHead, Link.Next) == 16 && offsetof(RecHead, Link.Reserve) == 20);
static_assert(sizeof(PntAttr) == 4 && offsetof(PntAttr, ColorNo) == 1 &&
              offsetof(PntAttr, Style) == 3);
static_assert(sizeof(LinAttr) == 8 && offsetof(LinAttr, Tips) == 4 &&
              offsetof(LinAttr, FillNo) == 6);
static_assert(sizeof(ChrAttr) == 8 && offsetof(ChrAttr, ColorNo) == 1 &&
              offsetof(ChrAttr, Vbase) == 3 && offsetof(ChrAttr, FontNo) == 6 &&
              offsetof(ChrAttr, Option) == 7);
static_assert(sizeof(ChrInfo) == 56 && offsetof(ChrInfo, LineSpace) == 40 &&
              offsetof(ChrInfo, Attr) == 48);
static_assert(sizeof(CellRecord) == kCellSize);
static_assert(offsetof(CellRecord, First.Rec) == 16 && offsetof(CellRecord, First.Kind) == 40);
static_assert(offsetof(CellRecord, First.Kind.Point.Point) == 44 &&
              offsetof(CellRecord, First.Kind.Line.Line) == 48 &&
              offsetof(CellRecord, First.Kind.Arc.Arc) == 48 &&
              offsetof(CellRecord, First.Kind.Ellipse.Ellipse) == 48);
static_assert(offsetof(CellRecord, First.Kind.Char.Info) == 44 &&
              offsetof(CellRecord, First.Kind.Char.StyleNo) == 100);
static_assert(offsetof(CellRecord, First.Kind.PolyLine.Rect) == 48 &&
              offsetof(CellRecord, First.Kind.PolyLine.Count) == 80 &&
              offsetof(CellRecord, First.Kind.PolyLine.Condition) == 84);
static_assert(offsetof(CellRecord, First.Kind.Node.LinkAttr) == 44 &&
              offsetof(CellRecord, First.Kind.Node.Name) == 48 &&
              offsetof(CellRecord, First.Kind.Node.NameLength) == 104);
static_assert(offsetof(CellRecord, First.Kind.Attr.Data) == 44);
static_assert(offsetof(CellRecord, Next.Char.Text) == 32 &&
              offsetof(CellRecord, Next.ExAttr.Size) == 48 &&
              offsetof(CellRecord, Next.ExAttr.Data) == 52 &&
              offsetof(CellRecord, Next.SubEx.Data) == 20);

// One variable part of a record: data, bytes allocated, bytes used, ownership.
struct VT_PACKED DtbBuffer {
    char* Ptr;
    std::uint32_t Capacity;
    std::uint32_t Length;
    std::uint16_t Flags;
};

struct VT_PACKED DtbPoints {
    std::uint32_t Count;
    DPoint* Ptr;
    std::uint32_t Capacity;
};

union VT_PACKED DtbRecKind {
    DtbRecPoint Point;
    DtbRecLine Line;
    DtbRecArc Arc;
    DtbRecEllipse Ellipse;
    DtbRecChar Char;
    DtbRecPolyLine PolyLine;
    DtbRecNode Node;
    std::uint8_t Bytes[74];
};

struct VT_PACKED DtbRecord {
    CellHead Cell;
    RecHead Rec;
    DtbRecKind Kind;
    DtbBuffer Text;
    DtbPoints Points;
    char ExAttrName[kExAttrNameBytes];
    DtbBuffer ExAttr;
    DtbBuffer SubExAttr;
};

static_assert(sizeof(DtbRecKind) == 74 && offsetof(DtbRecord, Kind) == 40);
static_assert(offsetof(DtbRecord, Kind.Ellipse.Ellipse) + sizeof(DtEllipse) <= kCellSize);
// The single-cell kinds lie in a record where they lie in the cell.
static_assert(offsetof(DtbRecord, Rec) == offsetof(CellRecord, First.Rec) &&
              offsetof(DtbRecord, Kind.Point.Point) ==
                  offsetof(CellRecord, First.Kind.Point.Point) &&
              offsetof(DtbRecord, Kind.Line.Line) == offsetof(CellRecord, First.Kind.Line.Line) &&
              offsetof(DtbRecord, Kind.Arc.Arc) == offsetof(CellRecord, First.Kind.Arc.Arc) &&
              offsetof(DtbRecord, Kind.Ellipse.Ellipse) ==
                  offsetof(CellRecord, First.Kind.Ellipse.Ellipse));
