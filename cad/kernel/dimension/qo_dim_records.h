// The dimension attribute records: the block that a dimension record keeps in its one
// extended attribute, named after the class of its entity process. Every block begins with
// the 8-byte head (DimAttr word, a second word written 0); kind blocks add a version word.
// All are stored bytes: little-endian, packed, doubles unaligned. Each kind's process reads
// the current layout and the older ones listed beside it; the "Old" layouts are those of
// figures written before the records moved from floats to doubles.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cad/kernel/calc/dtb_record.h"
#include "platform/win/types.h"

// The head every dimension block begins with; the whole block of a plain part
// ("CQoDimEntityProc").
struct VT_PACKED DimExAttr {
    std::uint32_t DimAttr;
    std::uint32_t Reserve;  // written 0, carried unchanged
};
static_assert(sizeof(DimExAttr) == 8);

// A measured element slot: a line, or a point followed by 16 bytes that are not read.
union VT_PACKED DimBaseElem {
    DtLine Line;
    DPoint Point;
    std::uint8_t Bytes[32];
};
static_assert(sizeof(DimBaseElem) == 32);

// The 84 bytes that the records of nodes carrying the dimension setting begin with.
struct VT_PACKED DimSettingsHead {
    DimExAttr Head;
    std::int32_t Version;
    ChrInfo CharInfo;        // ChrAttr copied whole, its last byte included
    std::int16_t StyleNo;
    std::int16_t Fpunder;
    LinAttr LineAttr;
    std::uint32_t Attr;
};
static_assert(sizeof(DimSettingsHead) == 84 && offsetof(DimSettingsHead, Version) == 8 &&
              offsetof(DimSettingsHead, CharInfo) == 12 &&
              offsetof(DimSettingsHead, StyleNo) == 68 &&
              offsetof(DimSettingsHead, Fpunder) == 70 &&
              offsetof(DimSettingsHead, LineAttr) == 72 && offsetof(DimSettingsHead, Attr) == 80);

// The same head in the layouts of version 20 or lower: the six ChrInfo numbers as floats.
struct VT_PACKED DimSettingsHeadOld {
    DimExAttr Head;
    std::int32_t Version;
    float Height, Width, Space, Slope, Slant, LineSpace;
    ChrAttr CharAttr;
    std::int16_t StyleNo;
    std::int16_t Fpunder;
    LinAttr LineAttr;
    std::uint32_t Attr;
};
static_assert(sizeof(DimSettingsHeadOld) == 60 && offsetof(DimSettingsHeadOld, CharAttr) == 36 &&
              offsetof(DimSettingsHeadOld, StyleNo) == 44 &&
              offsetof(DimSettingsHeadOld, LineAttr) == 48 &&
              offsetof(DimSettingsHeadOld, Attr) == 56);

// --- parts ---------------------------------------------------------------------------------

// "CQoDimLineProc": version 10, or 11 with a text leader; version 1 reads as 10.
struct VT_PACKED DimLineAttr {
    DimExAttr Head;
    std::uint32_t Version;
    std::int32_t BaseKind1;  // 1 a line, otherwise a point
    DimBaseElem Base1;
    std::int32_t BaseKind2;
    DimBaseElem Base2;
    DPoint DrawPoint;        // a point the dimension line passes through
    double DimAngle;
    double ExtAngle;
};
static_assert(sizeof(DimLineAttr) == 116 && offsetof(DimLineAttr, Base1) == 16 &&
              offsetof(DimLineAttr, BaseKind2) == 48 && offsetof(DimLineAttr, Base2) == 52 &&
              offsetof(DimLineAttr, DrawPoint) == 84 && offsetof(DimLineAttr, DimAngle) == 100 &&
              offsetof(DimLineAttr, ExtAngle) == 108);

// "CQoDimExtLineProc": version 20.
struct VT_PACKED DimExtLineAttr {
    DimExAttr Head;
    std::uint32_t Version;
    std::int32_t BaseKind;   // 1 BaseLine, otherwise BasePoint
    DimBaseElem Base;
    DPoint DimPoint;
    double ELExtension;
    double ELOffset;
};
static_assert(sizeof(DimExtLineAttr) == 80 && offsetof(DimExtLineAttr, Base) == 16 &&
              offsetof(DimExtLineAttr, DimPoint) == 48 &&
              offsetof(DimExtLineAttr, ELExtension) == 64 &&
              offsetof(DimExtLineAttr, ELOffset) == 72);

// Version 10 or lower: the extension and the gap as floats.
struct VT_PACKED DimExtLineAttrOld {
    DimExAttr Head;
    std::uint32_t Version;
    std::int32_t BaseKind;
    DimBaseElem Base;
    DPoint DimPoint;
    float ELExtension;
    float ELOffset;
};
static_assert(sizeof(DimExtLineAttrOld) == 72 && offsetof(DimExtLineAttrOld, ELOffset) == 68);

// "CQoDimMarkEntProc", "CQoDimArcMarkEntProc": version 10 only.
struct VT_PACKED DimMarkEntAttr {
    DimExAttr Head;
    std::uint32_t Version;
    DPoint BasePoint;
    DPoint DirPoint;
};
static_assert(sizeof(DimMarkEntAttr) == 44 && offsetof(DimMarkEntAttr, DirPoint) == 28);

// "CQoDimTextProc", "CQoDimArcTextProc": version 20; 1 and 2 read as 10.
struct VT_PACKED DimTextAttr {
    DimExAttr Head;
    std::uint32_t Version;
    std::int16_t Fpunder;
    std::int16_t DigitsZero;
    double TextGapL;
    std::uint32_t Attr;
    std::uint32_t Type;      // 0 fixed, 1 two components, 2 real, 3 whole number
    double ValueX;           // Value of types 2 and 3
    double ValueY;
    std::int32_t PrefixLength;  // bytes
    std::int32_t SuffixLength;  // bytes
};
static_assert(sizeof(DimTextAttr) == 56 && offsetof(DimTextAttr, TextGapL) == 16 &&
              offsetof(DimTextAttr, Attr) == 24 && offsetof(DimTextAttr, Type) == 28 &&
              offsetof(DimTextAttr, ValueX) == 32 && offsetof(DimTextAttr, ValueY) == 40 &&
              offsetof(DimTextAttr, PrefixLength) == 48 &&
              offsetof(DimTextAttr, SuffixLength) == 52);

// Version 10 or lower: the gap as a float, the rest moved up by four bytes.
struct VT_PACKED DimTextAttrOld {
    DimExAttr Head;
    std::uint32_t Version;
    std::int16_t Fpunder;
    std::int16_t DigitsZero;
    float TextGapL;
    std::uint32_t Attr;
    std::uint32_t Type;
    double ValueX;
    double ValueY;
    std::int32_t PrefixLength;
    std::int32_t SuffixLength;
};
static_assert(sizeof(DimTextAttrOld) == 52 && offsetof(DimTextAttrOld, Attr) == 20 &&
              offsetof(DimTextAttrOld, ValueX) == 28 && offsetof(DimTextAttrOld, SuffixLength) == 48);

// "CQoDimMarkTextProc": a whole DimTextAttr, then its own version word (20).
struct VT_PACKED DimMarkTextAttr {
    DimTextAttr Text;
    std::uint32_t Version;
    DPoint BasePoint;
    std::int32_t ID;
};
static_assert(sizeof(DimMarkTextAttr) == 80 && offsetof(DimMarkTextAttr, Version) == 56 &&
              offsetof(DimMarkTextAttr, BasePoint) == 60 && offsetof(DimMarkTextAttr, ID) == 76);

// "CQoDimTipArrowProc", "CQoDimBallLeaderProc": version 20; 10 reads with defaults.
struct VT_PACKED DimTipArrowAttr {
    DimExAttr Head;
    std::uint32_t Version;
    std::int32_t DirectTips;  // 0, 1 or 2 (2 draws the tip reversed)
    std::int32_t DirectTipe;
    double ScaleTips;
    double ScaleTipe;
    std::uint32_t SizeFlags;  // bit 0/1 fixed start/end size, 0x400 balloon in leader style
    double SizeTips;          // paper units
    double SizeTipe;
};
static_assert(sizeof(DimTipArrowAttr) == 56 && offsetof(DimTipArrowAttr, ScaleTips) == 20 &&
              offsetof(DimTipArrowAttr, SizeFlags) == 36 &&
              offsetof(DimTipArrowAttr, SizeTips) == 40 && offsetof(DimTipArrowAttr, SizeTipe) == 48);

// "CQoDimSRPartProc": version 10 (0 when the part reaches no setting).
struct VT_PACKED DimSRPartAttr {
    DimExAttr Head;
    std::int32_t Version;
};
static_assert(sizeof(DimSRPartAttr) == 12);

// "CQoDimSRLeaderProc": version 20.
struct VT_PACKED DimSRLeaderAttr {
    DimExAttr Head;
    std::int32_t Version;
    std::int32_t TextOnShelf;
    std::int32_t Side;
    DPoint SpecPoint;
    DPoint FootPoint;
    DPoint DirPoint;
    DPoint BasePoint;
    double Width;
    double ELExtension;
    double ELOffset;
};
static_assert(sizeof(DimSRLeaderAttr) == 108 && offsetof(DimSRLeaderAttr, SpecPoint) == 20 &&
              offsetof(DimSRLeaderAttr, BasePoint) == 68 && offsetof(DimSRLeaderAttr, Width) == 84 &&
              offsetof(DimSRLeaderAttr, ELOffset) == 100);

// Version 10 or lower: the fields of the current block up to Width, then the last three
// lengths as floats.
struct VT_PACKED DimSRLeaderAttrOld {
    std::uint8_t Fields[offsetof(DimSRLeaderAttr, Width)];
    float Width;
    float ELExtension;
    float ELOffset;
};
static_assert(sizeof(DimSRLeaderAttrOld) == 96 && offsetof(DimSRLeaderAttrOld, Width) == 84);

// --- nodes ---------------------------------------------------------------------------------

// "CQoDimDiameterProc", "CQoDimRadiusProc", "CQoDimSRProc": version 30 (radius 31 with a
// jogged leader).
struct VT_PACKED DimDiameterAttr {
    DimSettingsHead Settings;
    std::int16_t DigitsZero;
};
static_assert(sizeof(DimDiameterAttr) == 86 && offsetof(DimDiameterAttr, DigitsZero) == 84);
using DimRadiusAttr = DimDiameterAttr;
using DimSRAttr = DimDiameterAttr;

struct VT_PACKED DimDiameterAttrOld {
    DimSettingsHeadOld Settings;
    std::int16_t DigitsZero;
};
static_assert(sizeof(DimDiameterAttrOld) == 62);

// "CQoDimFinishProc": version 30.
struct VT_PACKED DimFinishAttr {
    DimSettingsHead Settings;
    std::int16_t DigitsZero;
    double FinishSize;
    std::int32_t Type;
    std::int32_t Count;
};
static_assert(sizeof(DimFinishAttr) == 102 && offsetof(DimFinishAttr, FinishSize) == 86 &&
              offsetof(DimFinishAttr, Type) == 94 && offsetof(DimFinishAttr, Count) == 98);

// Older than version 21: the ChrInfo numbers as floats, the size already a double.
struct VT_PACKED DimFinishAttrOld {
    DimSettingsHeadOld Settings;
    std::int16_t DigitsZero;
    double FinishSize;
    std::int32_t Type;
    std::int32_t Count;
};
static_assert(sizeof(DimFinishAttrOld) == 78 && offsetof(DimFinishAttrOld, FinishSize) == 62 &&
              offsetof(DimFinishAttrOld, Type) == 70 && offsetof(DimFinishAttrOld, Count) == 74);

// "CQoDimGToleranceProc": version 30.
struct VT_PACKED DimGTolAttr {
    DimSettingsHead Settings;
    std::int16_t DigitsZero;
    std::int32_t Type;
};
static_assert(sizeof(DimGTolAttr) == 90 && offsetof(DimGTolAttr, Type) == 86);

struct VT_PACKED DimGTolAttrOld {
    DimSettingsHeadOld Settings;
    std::int16_t DigitsZero;
    std::int32_t Type;
};
static_assert(sizeof(DimGTolAttrOld) == 66 && offsetof(DimGTolAttrOld, Type) == 62);

// "CQoDimWeldingProc": version 30; 20 has no WeldExtension.
struct VT_PACKED DimWeldAttr {
    DimSettingsHead Settings;
    std::int16_t DigitsZero;
    double WeldSize;
    std::int32_t Type;
    double WeldExtension;
    std::uint8_t Reserve[22];
};
static_assert(sizeof(DimWeldAttr) == 128 && offsetof(DimWeldAttr, WeldSize) == 86 &&
              offsetof(DimWeldAttr, Type) == 94 && offsetof(DimWeldAttr, WeldExtension) == 98 &&
              offsetof(DimWeldAttr, Reserve) == 106);

struct VT_PACKED DimWeldAttrOld {
    DimSettingsHeadOld Settings;
    std::int16_t DigitsZero;
    float WeldSize;
    std::int32_t Type;
};
static_assert(sizeof(DimWeldAttrOld) == 70 && offsetof(DimWeldAttrOld, WeldSize) == 62 &&
              offsetof(DimWeldAttrOld, Type) == 66);

// "CQoDimLSerialProc", "CQoDimASerialProc", "CQoDimALSerialProc": version 30; a node with
// a parent stores only the first 12 bytes.
struct VT_PACKED DimLSerialAttr {
    DimSettingsHead Settings;
    double TextGapL;
    double ELExtension;
    double ELOffset;
    double DLExtension;
    double DLOffset;
    std::int32_t BuildEntCount;
    std::int16_t DigitsZero;
};
static_assert(sizeof(DimLSerialAttr) == 130 && offsetof(DimLSerialAttr, TextGapL) == 84 &&
              offsetof(DimLSerialAttr, DLOffset) == 116 &&
              offsetof(DimLSerialAttr, BuildEntCount) == 124 &&
              offsetof(DimLSerialAttr, DigitsZero) == 128);
using DimASerialAttr = DimLSerialAttr;
inline constexpr std::uint32_t kDimSerialChildAttrBytes = 12;

struct VT_PACKED DimLSerialAttrOld {
    DimSettingsHeadOld Settings;
    float TextGapL, ELExtension, ELOffset, DLExtension, DLOffset;
    std::int32_t BuildEntCount;
    std::int16_t DigitsZero;
};
static_assert(sizeof(DimLSerialAttrOld) == 86 && offsetof(DimLSerialAttrOld, BuildEntCount) == 80);

// "CQoDimArcProc": version 11; 1 and 10 are 100 bytes without the last word.
struct VT_PACKED DimArcAttr {
    DimExAttr Head;
    std::int32_t Version;
    std::uint32_t Kind1;     // 0 point, otherwise line
    DimBaseElem Target1;
    std::uint32_t Kind2;
    DimBaseElem Target2;
    DPoint Vertex;
    std::uint32_t Word100;
};
static_assert(sizeof(DimArcAttr) == 104 && offsetof(DimArcAttr, Target1) == 16 &&
              offsetof(DimArcAttr, Kind2) == 48 && offsetof(DimArcAttr, Vertex) == 84 &&
              offsetof(DimArcAttr, Word100) == 100);
inline constexpr std::uint32_t kDimArcAttrOldBytes = 100;

// "CQoDimArcLenProc": version 10, or 11 when the mode word is 3.
struct VT_PACKED DimArcLenAttr {
    DimExAttr Head;
    std::int32_t Version;
    DtArc Arc;
    std::int32_t Mode;
};
static_assert(sizeof(DimArcLenAttr) == 58 && offsetof(DimArcLenAttr, Arc) == 12 &&
              offsetof(DimArcLenAttr, Mode) == 54);

// "CQoDimLeaderProc", "CQoDimBalloonProc": version 30.
struct VT_PACKED DimLeaderAttr {
    DimSettingsHead Settings;
    double Ballrad;
    std::int16_t DigitsZero;
};
static_assert(sizeof(DimLeaderAttr) == 94 && offsetof(DimLeaderAttr, Ballrad) == 84 &&
              offsetof(DimLeaderAttr, DigitsZero) == 92);

struct VT_PACKED DimLeaderAttrOld {
    DimSettingsHeadOld Settings;
    float Ballrad;
    std::int16_t DigitsZero;
};
static_assert(sizeof(DimLeaderAttrOld) == 66 && offsetof(DimLeaderAttrOld, DigitsZero) == 64);

// A parametric move of a linear dimension's driving line (or of the last segment of its
// text leader), as the dimension's process hands it to the dimension's other parts.
struct VT_PACKED DimParmParam {
    std::int32_t End;        // 0 the start moves, 1 the end
    DPoint Offset;
    DRect Rect;              // the selection rectangle; zero when none
    DtLine Line;             // the driving line (segment) before the move
    std::uint32_t DimAttr;   // head words of the driving part
    std::uint32_t Reserve;
    std::uint32_t Flags;     // the move's flags argument (2 for a leader segment)
};
static_assert(sizeof(DimParmParam) == 96 && offsetof(DimParmParam, Offset) == 4 &&
              offsetof(DimParmParam, Rect) == 20 && offsetof(DimParmParam, Line) == 52 &&
              offsetof(DimParmParam, DimAttr) == 84 && offsetof(DimParmParam, Flags) == 92);

// The value scale that a single-arrow text carries as the sub-attribute
// "CQoDimText_DimScale".
inline constexpr char kDimTextDimScaleName[] = "CQoDimText_DimScale";
struct VT_PACKED DimTextDimScale {
    double Scale;
};
static_assert(sizeof(DimTextDimScale) == 8);

// --- rewriting older blocks ------------------------------------------------------------------
// Each turns a stored block of an older version into the current record (the kinds' processes
// store it in place of the old one when a figure is loaded). 0 with out untouched when the
// block is missing or already of a version that is read as it stands; 1 with out filled
// otherwise. A block too short for its older layout becomes a record with only the invalid
// bit and the current version.

// The six float numbers widened; the rest as stored. The version is left to the caller.
void qoDimWidenSettingsHead(const DimSettingsHeadOld& old, DimSettingsHead* out);
// A version-10 head keeps its ChrAttr and LinAttr in the older figure forms.
int qoDimTranslateSettingsAttr(DimSettingsHead* head);
// The older text block's fields in the current layout, at version 20; the rest of out as
// it was.
void qoDimWidenTextAttr(const DimTextAttrOld& old, DimTextAttr* out);

int qoDimTranslateExtLineAttr(const void* block, std::uint32_t size, DimExtLineAttr* out);
int qoDimTranslateTextAttr(const void* block, std::uint32_t size, DimTextAttr* out);
// The embedded text takes version 20 as well, so that the text processes read it.
int qoDimTranslateMarkTextAttr(const void* block, std::uint32_t size, DimMarkTextAttr* out);
int qoDimTranslateTipArrowAttr(const void* block, std::uint32_t size, DimTipArrowAttr* out);
int qoDimTranslateSRLeaderAttr(const void* block, std::uint32_t size, DimSRLeaderAttr* out);
int qoDimTranslateDiameterAttr(const void* block, std::uint32_t size, DimDiameterAttr* out);
int qoDimTranslateFinishAttr(const void* block, std::uint32_t size, DimFinishAttr* out);
int qoDimTranslateGTolAttr(const void* block, std::uint32_t size, DimGTolAttr* out);
int qoDimTranslateWeldAttr(const void* block, std::uint32_t size, DimWeldAttr* out);
int qoDimTranslateLSerialAttr(const void* block, std::uint32_t size, DimLSerialAttr* out);
int qoDimTranslateLeaderAttr(const void* block, std::uint32_t size, DimLeaderAttr* out);
