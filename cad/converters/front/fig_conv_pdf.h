// The figure converter of PDF. A load needs nothing of it; around a save through the PDF
// writer it flattens the drawing for printing (on a copy: the caller's drawing comes back
// as it was), fits it to an A4 sheet when asked, leaves out the points and auxiliary lines
// the writer's options exclude, and afterwards sets in the written file how a viewer opens
// it (first page, 100 % zoom, thumbnails, upright pages) through the family's PDF library.
#pragma once

#include "cad/converters/front/fig_conv_family.h"
#include "cad/converters/front/sxf_prop_pages.h"
#include "platform/mfc/qt/property_sheet.h"

class CZuCvSheet;
struct DPoint;

inline constexpr unsigned kPdfWritePageId = 9004;
inline constexpr int kPdfFirstPageCheckId = 12132;
inline constexpr int kPdfZoomCheckId = 12133;
inline constexpr int kPdfThumbCheckId = 12134;
inline constexpr int kPdfUprightCheckId = 12135;

class CZuCvFigConvPDF : public CTrevaneFigConverter, public virtual CZuCvCustomFigConv {
    VT_DECLARE_DYNCREATE(CZuCvFigConvPDF)

public:
    int DoLoadConvert(CQoFig&) override { return 1; }
    int DoSaveConvert(const char* path, CQoFig& fig, CQoConverter& converter) override;
    // Puts the caller's drawing back, then sets the viewer options in the written file.
    int DoSaveConverted(const char* path, CQoFig& fig, CQoConverter& converter) override;
    CString GetFileExtString() const override { return ".PDF"; }
    int CanConvert(CQoFig&, CQoConverter* converter) override { return IsConverterExt(converter, ".PDF"); }
    int IsPropertyEnable(CQoConverter& converter) const override { return PropertyEnable(converter); }
    int IsZuCvPropertyEnable(CQoConverter& converter) const override { return PropertyEnable(converter); }
    // The PDF writer's own option dialog; 1.
    int DoProperty(CQoConverter& converter, CWnd* parent, int flag) override;
    // The sheet "拡張設定" with the write page; 1.
    int DoZuCvProperty(CQoConverter& converter, CWnd* parent, int flag) override;

    // The PDF writer among the kernel's converters, found by its class once and kept.
    CQoConverter* FindPdfKernelConverter();
    // The writer's "OutAuxLine" / "OutEntPoint": 1 when it cannot be read, else whether set.
    int IsOutAuxLine();
    int IsOutEntPoint();
    static int IsPdfWriter(const CQoConverter* converter);
    static int IsLuskVersionValid();

    // The drawing fitted to A4 (landscape when wider than high), its frame and sheets
    // scaled with it; 0 when a sheet cannot be scaled.
    static int FitAreaToA4(CQoFig& fig);
    // Every element of the sheet scaled about the drawing's origin as the sheet places it.
    static int ScaleSheet(CQoFig* fig, CZuCvSheet* sheet, const DPoint& scale);
    // Parallel-element nodes dissolved and placed symbols replaced by their elements.
    static void ReleaseLinks(CQoFig& fig);
    // Points and auxiliary lines that the writer leaves out, deleted.
    void RemoveAuxiliaries(CQoFig& fig);

private:
    int PropertyEnable(const CQoConverter& converter) const;
    int IsOutOption(const char* name);

    CQoConverter* m_pPdfConverter = nullptr;
    DrawingSnapshot before;
};

// The write page (template 9004, "書き出し"): the four viewer options, as the PDF library
// keeps them.
class CZuCvPDFPropWrite : public CPropertyPage {
    VT_DECLARE_DYNAMIC(CZuCvPDFPropWrite)

public:
    CZuCvPDFPropWrite();
    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void GetSetting();
    void SetSetting();

private:
    int m_nFirstPage = 0;
    int m_nZoom = 0;
    int m_nThumb = 0;
    int m_nUpright = 0;
};
