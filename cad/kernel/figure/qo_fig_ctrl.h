// The figure settings block FigCtrl and CQoFigInt, the figure's settings object that owns
// it. FigCtrl is stored byte for byte as the first thing of every figure archive, so its
// layout (little-endian, packed) is the file's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cad/kernel/calc/records.h"
#include "cad/kernel/dtb/dtb_record.h"
#include "cad/kernel/figure/qo_fig_base.h"
#include "cad/kernel/figure/qo_file_access_log.h"
#include "cad/kernel/figure/qo_palette.h"
#include "platform/win/types.h"

class CArchive;
class CQoGdi;

struct VT_PACKED FigInfo {
    DRect Area;
    DPoint OrgPoint;
    std::int32_t ScaleNumerator;
    std::int32_t ScaleDenominator;
    double FigScale;
    double Unit;
    char TemplateName[64];
    char FigrName[42];
    char FigrNumber[42];
    char Designer[42];
    char Note[5][42];
    FileAccessLog AccessLog[4];
};

struct VT_PACKED DimInfo {
    ChrInfo CharInfo;
    std::uint16_t Word56;  // carried only
    LinAttr LineAttr;
    std::int16_t Fpunder;
    double TextGapL;
    char strTolerance[3][22];
    std::uint32_t Attr;
    double ELExtension;
    double ELOffset;
    double DLExtension;
    double DLOffset;
    double Ballrad;
    double FinishSize;
    std::int16_t DigitsZero;
    double WeldSize;
    std::uint32_t Word204;  // carried only
    char AngleUnit[2][4];
    double WeldExtension;
    std::uint8_t Reserve[32];
};

struct VT_PACKED tagDtGrid {
    std::uint32_t Type;
    std::uint16_t Attr;
    std::uint8_t SeparatorX;
    std::uint8_t SeparatorY;
    DPoint Base;
    DPoint Span;
    double Angle;
    std::uint32_t Style;
};

struct VT_PACKED DrawInfo {
    std::uint8_t ElemMask[148];
    std::uint32_t DrawMask;
};

struct VT_PACKED FigCtrl {
    std::uint32_t Reserve0;
    char Signature[5];
    std::uint8_t Reserve9[14];
    std::uint32_t DataVersion;
    std::uint32_t FormatVersion;
    std::uint8_t Reserve31;
    FigInfo Info;
    ::PntAttr PntAttr;
    ::LinAttr LinAttr;
    ::ChrInfo ChrInfo;
    ::DimInfo DimInfo;
    tagDtGrid Grid;
    ::ColorInfo ColorInfo;
    ::DrawInfo DrawInfo;
    double SlantAngle;
    DPoint SlantBase;
    std::uint8_t Reserve2464[8];
    std::uint8_t Reserve2472[48];
    std::uint32_t Status;
    std::uint16_t ErrorDistCol;
    std::uint32_t MakerUsedFlag;
    std::uint16_t CurLayer[4];  // 0xFFFF = none
    std::uint32_t LCID;
    std::uint32_t ThumbnailPos;
    std::uint32_t Reserve2546[3];
};

static_assert(sizeof(FileAccessLog) == 48);
static_assert(sizeof(FigInfo) == 664 && offsetof(FigInfo, FigScale) == 56 &&
              offsetof(FigInfo, TemplateName) == 72 && offsetof(FigInfo, Note) == 262 &&
              offsetof(FigInfo, AccessLog) == 472);
static_assert(sizeof(DimInfo) == 256 && offsetof(DimInfo, LineAttr) == 58 &&
              offsetof(DimInfo, TextGapL) == 68 && offsetof(DimInfo, Attr) == 142 &&
              offsetof(DimInfo, DigitsZero) == 194 && offsetof(DimInfo, Word204) == 204 &&
              offsetof(DimInfo, AngleUnit) == 208 && offsetof(DimInfo, Reserve) == 224);
static_assert(sizeof(tagDtGrid) == 52 && offsetof(tagDtGrid, Angle) == 40);
static_assert(sizeof(DrawInfo) == 152);
static_assert(sizeof(FigCtrl) == 2558 && offsetof(FigCtrl, DataVersion) == 23 &&
              offsetof(FigCtrl, Info) == 32 && offsetof(FigCtrl, PntAttr) == 696 &&
              offsetof(FigCtrl, ChrInfo) == 708 && offsetof(FigCtrl, DimInfo) == 764 &&
              offsetof(FigCtrl, Grid) == 1020 && offsetof(FigCtrl, ColorInfo) == 1072 &&
              offsetof(FigCtrl, DrawInfo) == 2288 && offsetof(FigCtrl, SlantAngle) == 2440 &&
              offsetof(FigCtrl, Status) == 2520 && offsetof(FigCtrl, MakerUsedFlag) == 2526 &&
              offsetof(FigCtrl, CurLayer) == 2530 && offsetof(FigCtrl, LCID) == 2538 &&
              offsetof(FigCtrl, ThumbnailPos) == 2542);

// Versions of the block: the one written, and those read.
constexpr std::uint32_t kFigCtrlVersion = 0x01900000;
constexpr std::uint32_t kFigCtrlHeadSize = 32;
constexpr std::uint32_t kFigCtrlBodySize = sizeof(FigCtrl) - kFigCtrlHeadSize;  // 2526
constexpr std::uint32_t kFigCtrlOldBodySize = 2416;
constexpr std::uint32_t kLcidJapanese = 1041;

class CQoFigInt : public CQoFigEntity {
    VT_DECLARE_DYNCREATE(CQoFigInt)

public:
    CQoFigInt();
    explicit CQoFigInt(CQoFig* fig);
    CQoFigInt(const CQoFigInt& other);
    CQoFigInt& operator=(const CQoFigInt& other);
    ~CQoFigInt() override = default;

    void Serialize(CArchive& ar) override;

    void GetFigCtrl(FigCtrl* out) const;
    FigCtrl* RefFigCtrl() { return &m_FigCtrl; }
    FigInfo* RefFigInfo() { return &m_FigCtrl.Info; }
    PntAttr* RefPntAttr() { return &m_FigCtrl.PntAttr; }
    LinAttr* RefLinAttr() { return &m_FigCtrl.LinAttr; }
    ChrInfo* RefChrInfo() { return &m_FigCtrl.ChrInfo; }
    DimInfo* RefDimInfo() { return &m_FigCtrl.DimInfo; }
    ColorInfo* RefColorInfo() { return &m_FigCtrl.ColorInfo; }
    DrawInfo* RefDrawInfo() { return &m_FigCtrl.DrawInfo; }
    // With convert set, the title texts and the names of styles, layers and filters go
    // over to the new locale's code page; the template name keeps its bytes.
    void SetLCID(std::uint32_t lcid, int convert);
    // DataVersion for a non-zero argument, else FormatVersion.
    std::uint32_t GetVersion(int data) const;
    void Default();

    double GetErrorDist() const { return m_dErrorDist; }
    double GetDisplayFactor() const { return m_dDisplayFactor; }
    void SetDisplayFactor(double factor) { m_dDisplayFactor = factor; }
    int GetLineStyleListIndex(int flag) const { return m_nLineStyleList[flag ? 1 : 0]; }
    void SetLineStyleListIndex(int flag, int index) { m_nLineStyleList[flag ? 1 : 0] = index; }
    const DPoint& GetFixedPoint() const { return m_FixedPoint; }

    // ---- Colours ----
    void GetColorInfo(ColorInfo* out) const;
    // Takes the record and hands the colours to every view's drawing device.
    int SetColorInfo(const ColorInfo* in);
    void GetSaveColorInfo(ColorInfo* out) const;
    int SetSaveColorInfo(const ColorInfo* in);
    // The record's palette (null: the live one) becomes the device's colours, system pen 0
    // its background.
    int UpdateGdi(CQoGdi* gdi, const ColorInfo* info, std::uint32_t flags);
    // Bit 14 of the code asks for the complement.
    std::uint32_t GetColorPalette(int code) const;
    int GetPenColor(int pen) const;
    // A negative code as it is; bit 16 names a system pen; anything else 0.
    int GetSystemColor(int code) const;
    static int IsPen(int pen) { return pen >= 0 && pen <= 15 ? 1 : 0; }
    static int IsColor(int colour) { return colour >= 0 && colour <= 256 ? 1 : 0; }
    int IsUsedPenAndColor() const { return (m_FigCtrl.Status & 1u) != 0 ? 1 : 0; }
    void SetUsedPenAndColor(int on);
    // After the mode changed: with it off every attribute colour becomes 0; with it on a
    // colour 0 of the default attributes becomes 1 (palette entry 0), and one of a
    // character style the colour of its pen.
    void PenAndColorRelationUpdate();

private:
    void DefaultCharStyles();

    FigCtrl m_FigCtrl{};
    DPoint m_FixedPoint{};
    ColorInfo m_SaveColorInfo{};
    double m_dErrorDist = 0.00001;
    double m_dDisplayFactor = 1.0;
    std::int32_t m_nLineStyleList[2] = {0, 0};
};
