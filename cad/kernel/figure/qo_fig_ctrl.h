// The figure settings block FigCtrl and CQoFigInt, the figure's settings object that owns
// it. FigCtrl is stored byte for byte as the first thing of every figure archive, so its
// layout (little-endian, packed) is the file's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/calc/records.h"
#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/dtb/qo_fig_base.h"
#include "cad/kernel/figure/qo_dim_info.h"
#include "cad/kernel/figure/qo_fig_int_ex_data.h"
#include "cad/kernel/figure/qo_file_access_log.h"
#include "cad/kernel/figure/qo_palette.h"
#include "platform/win/types.h"

class CArchive;
class FigGdi;
class CQoFigIntExDataRecCtrl;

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
    ~CQoFigInt() override;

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
    // DataVersion for a non-zero argument, else FormatVersion.
    std::uint32_t GetVersion(int data) const;
    void Default();

    double GetErrorDist() const { return ErrorDist; }
    double GetDisplayFactor() const { return DisplayFactor; }
    void SetDisplayFactor(double factor) { DisplayFactor = factor; }
    int GetLineStyleListIndex(int flag) const { return m_nLineStyleList[flag ? 1 : 0]; }
    void SetLineStyleListIndex(int value, int flag) { m_nLineStyleList[flag ? 1 : 0] = value; }
    const DPoint& GetFixedPoint() const { return FixedPoint; }

    // ---- Colours ----
    void GetColorInfo(ColorInfo* out) const;
    // Takes the record and hands the colours to every view's drawing device.
    int SetColorInfo(const ColorInfo* in);
    void GetSaveColorInfo(ColorInfo* out) const;
    int SetSaveColorInfo(const ColorInfo* in);
    // The record's palette (null: the live one) becomes the device's colours, system pen 0
    // its background; with kUpdateGdiLineStyles in flags the figure's line styles become
    // the device's dash patterns too.
    static constexpr std::uint32_t kUpdateGdiLineStyles = 0x100;
    int UpdateGdi(FigGdi* gdi, const ColorInfo* info, std::uint32_t flags);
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

    // ---- Named values beside the fixed block ----
    CQoFigIntExDataRecCtrl* GetExDataRecCtrl() const { return m_pExDataRecCtrl.get(); }
    // Into and out of the figure's extra data (before the blocks are stored, after all of
    // them are read); 1, or 0 without an extra-data controller.
    int SaveExtraData();
    int LoadExtraData();
    // ---- Title block ----
    void GetFigInfo(FigInfo* out) const;
    // Refuses (0) a sheet of zero width or height and a zero scale; the unit is not taken.
    int SetFigInfo(const FigInfo* in);
    void GetArea(DRect* out) const { *out = m_FigCtrl.Info.Area; }
    // Refuses a coordinate that is not finite; stores the corners in order; with flag set
    // the element databases recompute their segment maps.
    int SetArea(const DRect* in, int flag);
    // With undo; 0 when every coordinate is within 0.00001 of the present one.
    int UpdateArea(const DRect* in);
    const char* GetTemplateName() const { return m_FigCtrl.Info.TemplateName; }
    void SetTemplateName(const char* name);
    void GetAccessLog(int i, FileAccessLog* out) const { *out = m_FigCtrl.Info.AccessLog[i]; }
    void SetAccessLog(int i, const FileAccessLog* in) { m_FigCtrl.Info.AccessLog[i] = *in; }
    // "Name", "Number", "Designer", "Note[1]" to "Note[5]"; null for any other key.
    const char* GetFigInfoString(const char* key) const;
    void SetFigInfoString(const char* key, const char* text);
    // Points divided by the layer's scale when read, multiplied when stored (a negative
    // layer: as they are).
    void GetOrgPoint(DPoint* out, int layer) const;
    void SetOrgPoint(const DPoint* in, int layer);
    void GetFixedPoint(DPoint* out, int layer) const;
    void SetFixedPoint(const DPoint* in, int layer);

    // ---- Default attributes ----
    // Readers give a pen above 15 and a colour above 256 as 0, and a colour by the pen and
    // colour mode (off: 0; on: 0 reads as 1). Writers refuse what is out of range (0); a
    // mode (IncMode) of 0 is the default attribute, 1 the dimension settings.
    void GetAttr(PntAttr* out) const;
    void GetAttr(LinAttr* out) const;
    void GetChrInfo(ChrInfo* out) const;
    void GetDimInfo(DimInfo* out) const;
    int SetAttr(const PntAttr* in);
    int SetAttr(const LinAttr* in, int incMode);
    int SetAttr(const ChrAttr* in, int incMode);
    int SetChrInfo(const ChrInfo* in, int incMode);
    int SetDimInfo(const DimInfo* in);
    int UpdateDimInfo(const DimInfo* in);
    int IsLTip(int tip) const;
    int IsLStyle(int style) const;
    static int IsPStyle(int style) { return style >= 0 && style <= 5 ? 1 : 0; }
    static int IsMStyle(int style) { return style >= 0 && style <= 15 ? 1 : 0; }
    static int IsFStyle(int style) { return style >= 0 && style <= 6 ? 1 : 0; }
    // Line ends whose shape is not in use become 0: bits 0 and 1 for the default start
    // and end, 4 and 5 for the dimension ones; with reportOnly nothing is written.
    int ModifyTipAttr(int reportOnly);
    // The whole block, all or nothing; the grid, slant, status, error distance, current
    // layers, locale and versions of the given block are not taken.
    int SetFigCtrl(const FigCtrl* in);

    // ---- Grid, drawing, precision and markers ----
    void GetGridInfo(tagDtGrid* out) const { *out = m_FigCtrl.Grid; }
    int SetGridInfo(const tagDtGrid* in) {
        m_FigCtrl.Grid = *in;
        return 1;
    }
    int UpdateGridInfo(const tagDtGrid* in);
    void GetDrawInfo(::DrawInfo* out) const;
    int SetDrawInfo(const ::DrawInfo* in);
    CQoElemMask& GetDrawMask() { return m_DrawMask; }
    void SetDrawMask(const CQoElemMask& mask) { m_DrawMask = mask; }
    std::uint32_t GetStatus() const { return m_FigCtrl.Status; }
    std::uint32_t SetStatus(std::uint32_t status);
    int GetDrawOrder() const;
    int SetDrawOrder(int order);
    int GetErrorDistCol() const { return m_FigCtrl.ErrorDistCol; }
    // A negative count keeps the present one.
    void SetErrorDistCol(int decimals);
    std::uint32_t GetMakerUsedFlag() const { return m_FigCtrl.MakerUsedFlag; }
    void SetMakerUsedFlag(std::uint32_t flags) { m_FigCtrl.MakerUsedFlag = flags; }
    int MakerUsed(int n) const;
    static const char* GetMakerName(int n);
    static int GetFileType(const char* path, int file, char* description, int size);

    // ---- Locale and texts ----
    std::uint32_t GetLCID() const { return m_FigCtrl.LCID; }
    // With convert, the title texts and the names of styles, layers and filters move to
    // the new locale's code page.
    void SetLCID(std::uint32_t lcid, int convert);
    int GetCP() const;
    int GetTextCodePage(int fontStyle) const;
    // Code page -3: the program's default; -4: the thread's; 0 or less: the figure's.
    std::u16string ToWideString(const char* text, int codePage, std::uint32_t flags) const;
    CString ToMBCSString(const char16_t* text, int codePage, std::uint32_t flags) const;
    CString ToUIString(const char* text, int codePage, std::uint32_t flags) const;
    CString ToRecString(const char* text, int target, int source, std::uint32_t flags) const;

    // ---- Scale, unit and slant ----
    double GetFigScale(int* numerator, int* denominator) const;
    // 0 when a part is below 1. With apply and a changed ratio, the size settings and the
    // elements of every database but "ARRANGE DTB" are zoomed about the base point
    // (null: the origin) by the old scale over the new.
    int SetFigScale(int numerator, int denominator, int apply, const DPoint* base);
    // With undo; 0 when the scale is already that.
    int UpdateFigScale(int numerator, int denominator, const DPoint* base, int apply);
    double GetUnit() const { return m_FigCtrl.Info.Unit; }
    void SetUnit(double unit, int apply, const DPoint* base);
    void UpdateUnit(double unit, int apply, const DPoint* base);
    void SetSlant(double angle, const DPoint* base);
    int IsSlant() const;
    // 0 with angle 0 and base (0, 0) when the figure is not slanted; null pointers skipped.
    int GetSlant(double* angle, DPoint* base) const;
    // Turns "STANDARD DTB" and the origin from the present slant to the new one, with undo.
    int UpdateSlant(double angle, const DPoint* base, int flag);
    // Character sizes, dimension lengths and line-end sizes times the factor.
    void ScaleElemAttr(double factor);
    // The saved palette, with undo.
    int UpdateSaveColorInfo(const ColorInfo* in);

    // ---- Segment maps ----
    // Which cells of the 4 x 4 grid over the sheet (bit column + 4 x row, from the
    // lower left) the element touches, its coordinates first multiplied by the scale of
    // the layer (none for a negative layer). 0 when it is not wholly on the sheet or
    // cannot be placed; a 0 mask is never culled.
    std::uint16_t GetSegmap(const DPoint* point, int layer) const;
    std::uint16_t GetSegmap(const DtLine* line, int layer) const;
    std::uint16_t GetSegmap(const DRect* rect, int layer) const;
    std::uint16_t GetSegmap(const DtPolyLine* polyline, int layer) const;
    std::uint16_t GetSegmap(const DtArc* arc, int layer) const;
    std::uint16_t GetSegmap(const DtEllipse* ellipse, int layer) const;
    // A text by the rectangle of its layout with the figure's font styles.
    std::uint16_t GetSegmap(const DtbRecChar* text, const char* string, int layer) const;
    // A record by its kind's geometry (a text by its bytes up to a zero or its length);
    // 0 for kinds without a map.
    std::uint16_t GetSegmap(const DtbRecord* rec, int layer) const;

private:
    // A kernel text in the figure's code page.
    CString DefaultName(unsigned textId) const;
    void DefaultCharStyles();
    void DefaultLayers();
    // The layer's scale (1, 1 for a negative layer or without a layer controller).
    DPoint LayerScale(int layer) const;

    int ResolveCodePage(int codePage) const;

    FigCtrl m_FigCtrl{};
    CQoElemMask m_DrawMask;
    DPoint FixedPoint{};
    ColorInfo m_SaveColorInfo{};
    double ErrorDist = 0.00001;
    double DisplayFactor = 1.0;
    std::int32_t m_nLineStyleList[2] = {0, 0};
    std::unique_ptr<CQoFigIntExDataRecCtrl> m_pExDataRecCtrl;
};
