// The figure converters of DWG and DXF drawings, which outside kernel converters read
// and write. After a read the load conversion rebuilds the figure as a converter-kernel
// drawing: the drawing data go onto the sheet "シート1", every viewport the reader marked
// becomes a sheet of its own (with the viewport's scale, angle and view point when asked),
// the elements become converter records, empty sheets go, and the drawing can be fitted
// to a standard paper. Before a write the save conversion flattens the sheets by the
// write mode. The two members differ only in their file kind and the version that they
// ask the writer for.
#pragma once

#include <string>

#include "cad/converters/front/fig_conv_family.h"
#include "cad/converters/front/sxf_prop_pages.h"
#include "platform/mfc/qt/property_sheet.h"

class CQoDtb;
class CQoDtbRecord;
class CQoFig;
class CZuCvSheet;
struct DPoint;

// Paper sizes in millimetres, all landscape; row 0 stands for "automatic".
struct ACadPaperSize {
    double width;
    double height;
};
inline constexpr int kACadPaperSizeCount = 13;
extern const ACadPaperSize ACadPaperSizeTable[kACadPaperSizeCount];

struct ACadCopyContext;

class CZuCvFigConvACad : public IZuCvExecuteOutputConverter,
                         public CTrevaneFigConverter,
                         public virtual CZuCvCustomFigConv {
    VT_DECLARE_DYNAMIC(CZuCvFigConvACad)

public:
    CZuCvFigConvACad();

    // "OutputNoBlock" 0 and "OutputDim" 1 on the writer, the write options back to
    // coordinates kept in millimetres, then the member's "ACadVer"; the writer's answer
    // to the last property.
    int PrepareExecuteOutput(CQoConverter& converter) override;

    virtual int GetReadUnitMeter() const { return readUnitMeter; }
    virtual int GetViewPortScale() const { return viewPortScale; }
    virtual int GetPaperSizeSet() const { return paperSizeSet; }
    virtual int GetReadTTLArea() const { return readTTLArea; }
    virtual int GetPaperSizeAdjust() const { return paperSizeAdjust; }
    // Width and height in millimetres of the paper row; row 0 with a figure: the standard
    // paper nearest to the figure's area.
    virtual DPoint GetPaperSize(int index, CQoFig* fig);
    virtual int SetReadUnitMeter(int value) { return readUnitMeter = value; }
    virtual int SetViewPortScale(int value) { return viewPortScale = value; }
    virtual void SetPaperSizeSet(int value) { paperSizeSet = value; }
    virtual int SetReadTTLArea(int value) { return readTTLArea = value; }
    // Stored only for a row of the table; the argument is returned either way.
    virtual int SetPaperSizeAdjust(unsigned index);
    virtual int IsKeepCoordinate() const { return writeMode == 0 ? 1 : 0; }
    virtual int IsExpandSheetScale() const { return writeMode == 1 ? 1 : 0; }
    virtual int IsKeepAppearance() const { return writeMode == 2 ? 1 : 0; }
    virtual int GetWriteUnitMeter() const { return writeUnitMeter; }
    virtual int GetWriteMode() const { return writeMode; }
    virtual int SetWriteMode(int value) { return writeMode = value; }
    virtual int SetWriteUnitMeter(int value) { return writeUnitMeter = value; }

    // The load conversion; always 1.
    int DoLoadConvert(CQoFig& fig) override;
    // The save conversion on the caller's drawing, which comes back as it was once the
    // writer is done; 0 only when the drawing cannot be copied for that.
    int DoSaveConvert(const char* path, CQoFig& fig, CQoConverter& converter) override;
    // Puts the caller's drawing back; 1.
    int DoSaveConverted(const char* path, CQoFig& fig, CQoConverter& converter) override;
    // 1 when the member's settings file exists.
    int IsZuCvPropertyEnable(CQoConverter& converter) const override;
    // The sheet "拡張設定" with the read and the write page; 1.
    int DoZuCvProperty(CQoConverter& converter, CWnd* parent, int page) override;
    // "SettingFlags" 3 on the DWG and DXF kernel converters, then the options from the
    // settings file; 0 when the settings folder is not usable.
    int LoadSettings() override;
    // All seven options and the file's version; 1 when every entry was written.
    int SaveSettings() override;
    // The name of the AutoCAD version that the kernel converter writes.
    CString GetSaveFileTypeString(CQoConverter& converter) override;

    // The Init steps of the simple members; line styles as the SXF member fits them.
    void InitLineStyles(CQoFig& src, CZuCvFig& dst) override;

    // The member's settings file, "" when the folder is not usable.
    std::string SettingsFile() const;
    // The folder of the settings files; the user's config folder + "Convert/Trevane/".
    std::string settingsFolder;

    // The row of the table that fits a drawing of that size: an oversized drawing an
    // exact multiple of a row, else the nearest of A0 to A5.
    static DPoint FindStandardPaperSize(double width, double height);
    // A figure node marked by the reader as a viewport (arrange flag 0x800).
    static int IsViewportRecord(CQoDtbRecord& record);
    // Whether a viewport scale is in metres by the read unit.
    int IsMeterScale(const DPoint& scale) const;
    // The pen width that a viewport's content is resolved with: 0.7825 mm at the near
    // scale of the area on A1.
    float GetViewportPenWidth(const DRect& area) const;
    static void OverridePenWidths(CQoFig& fig, float width, float* saved);
    static void RestorePenWidths(CQoFig& fig, const float* saved);

    // The steps of the load conversion.
    void CopySheets(CQoFig& fig, CZuCvFig& newFig);
    static void SelectActiveSheet(CZuCvFig& newFig);
    static void RemoveEmptySheets(CZuCvFig& newFig);
    void AdjustPaperSize(CZuCvFig& newFig, const DPoint& paper);
    static int FitAreaToTitleFrame(CZuCvFig& newFig);
    static void ZoomLayoutPaper(CZuCvFig& newFig, const DPoint& zoom, const DPoint& oldCentre);
    // A copied record's step: the progress, and a sheet for a viewport. -1 once the user
    // cancelled, else 1.
    static int CopyRecordStep(CQoDtbRecord& record, ACadCopyContext& context);
    int MakeViewportSheet(CQoDtbRecord& record, ACadCopyContext& context);
    int MakeScaledViewportSheet(CQoDtbRecord& record, ACadCopyContext& context);
    static void ScalePatternHatching(CZuCvFig& newFig, CZuCvSheet& sheet, double scaleX);
    static void ReleaseGroupLinks(CZuCvFig& newFig, CZuCvSheet& sheet);

    // The steps of the save conversion.
    int KeepSheetCoordinate(CQoFig& fig);
    int ExpandRealCoordinate(CQoFig& fig);
    static int ResolveLineFillHatching(std::uint32_t flags, CQoDtbRecord* record, long scale);

protected:
    // The version code that the member asks its writer for; none for the common part.
    virtual const char* OutputVersion() const { return nullptr; }

    // The options, in their stored order.
    int readUnitMeter = 0;
    int viewPortScale = 0;
    int readTTLArea = 0;
    int paperSizeSet = 0;
    int paperSizeAdjust = 0;
    int writeMode = 2;
    int writeUnitMeter = 0;

private:
    int MakeSheetOfViewport(CQoDtbRecord& record, ACadCopyContext& context, bool scaled);

    DrawingSnapshot before;
};

class CZuCvFigConvDWG : public CZuCvFigConvACad {
    VT_DECLARE_DYNCREATE(CZuCvFigConvDWG)

public:
    CString GetFileExtString() const override { return ".dwg"; }
    int CanConvert(CQoFig&, CQoConverter* converter) override { return IsConverterExt(converter, ".dwg"); }

protected:
    const char* OutputVersion() const override { return "AC1018"; }
};

class CZuCvFigConvDXF : public CZuCvFigConvACad {
    VT_DECLARE_DYNCREATE(CZuCvFigConvDXF)

public:
    CString GetFileExtString() const override { return ".dxf"; }
    int CanConvert(CQoFig&, CQoConverter* converter) override { return IsConverterExt(converter, ".dxf"); }

protected:
    const char* OutputVersion() const override { return "AC1015"; }
};

inline constexpr unsigned kACadWritePageId = 6006;
inline constexpr unsigned kACadReadPageId = 6007;
inline constexpr int kACadPaperSetCheckId = 12122;
inline constexpr int kACadPaperListId = 12118;
inline constexpr int kACadTitleAreaCheckId = 12131;
inline constexpr int kACadViewportScaleCheckId = 12123;
inline constexpr int kACadReadUnitLabelId = 12119;
inline constexpr int kACadReadUnitAutoId = 12128;
inline constexpr int kACadReadUnitMeterId = 12120;
inline constexpr int kACadReadUnitMillimetreId = 12121;
inline constexpr int kACadKeepCoordinateId = 12124;
inline constexpr int kACadExpandSheetScaleId = 12129;
inline constexpr int kACadKeepAppearanceId = 12130;
inline constexpr int kACadWriteUnitLabelId = 12125;
inline constexpr int kACadWriteUnitMeterId = 12126;
inline constexpr int kACadWriteUnitMillimetreId = 12127;

// The read page (template 6007, "読み込み"): the paper fit, the title-frame area, the
// viewport scales and their unit. Writes into the figure converter only on OK.
class CZuCvACadPropRead : public CPropertyPage {
    VT_DECLARE_DYNAMIC(CZuCvACadPropRead)

public:
    CZuCvACadPropRead();
    void SetConverter(CZuCvFigConvACad* converter) { m_pConverter = converter; }
    int OnInitDialog() override;
    void OnOK() override;
    // The paper list and the title-frame box follow the paper check, the unit controls
    // the viewport check.
    virtual void UpdateControls();

private:
    CZuCvFigConvACad* m_pConverter = nullptr;
};

// The write page (template 6006, "書き出し"): the write mode and the unit.
class CZuCvACadPropWrite : public CPropertyPage {
    VT_DECLARE_DYNAMIC(CZuCvACadPropWrite)

public:
    CZuCvACadPropWrite();
    void SetConverter(CZuCvFigConvACad* converter) { m_pConverter = converter; }
    int OnInitDialog() override;
    void OnOK() override;
    // The unit controls are enabled for write modes 0 and 1.
    virtual void UpdateControls();

private:
    CZuCvFigConvACad* m_pConverter = nullptr;
};
