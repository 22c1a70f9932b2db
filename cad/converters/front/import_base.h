// CZuCvBaseConverter: the common part of the import converters of the in-house
// text-coded drawing formats. A subclass reads its file into the line list and calls
// Draw or DrawGData; the base hands each line to the subclass's element kind and drawer,
// and offers the decoders those drawers share: base-128 numbers, colours, line kinds,
// arrows, point and fill styles. The base itself recognises no element.
#pragma once

#include <array>
#include <cstdint>

#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/geom/dt_rect.h"
#include "platform/win/types.h"
#include "platform/mfc/list.h"
#include "platform/mfc/mfc_string.h"

class CQoFontStyle;
class CZuCvFig;

enum iRkzOption : std::int32_t { iRkzOptionNone = 0 };

// The host may leave the floating-point unit in another mode; loads start from the
// default one.
void TrevaneResetFloatingPoint();

class CZuCvBaseConverter : public CQoConverter {
    VT_DECLARE_DYNCREATE(CZuCvBaseConverter)

public:
    CZuCvBaseConverter();
    ~CZuCvBaseConverter() override;

    const char* GetFileTypeString() override { return ""; }
    const char* GetFileExtString() override { return ""; }

    virtual void SetFig(CQoFig* fig) { m_pFig = fig; }
    virtual CQoFig* GetFig() { return m_pFig; }
    // The database number of the target sheet; -1 when the drawing has no such sheet.
    virtual int GetDtbNo();
    virtual int SetOption(iRkzOption option);
    // Refuses a null scale and one with a zero member (0).
    virtual int SetZoom(platform::win::POINT* scale);
    virtual int SetZoom(const DPoint* zoom);
    virtual void SetBWColorRevers(int flags);
    virtual int ForZuCad300Convert(const char* path, void* data);

    // Visible to the subclasses' drawers and to their tests.
    double dFrom128X(const char* text, int pos) const;
    double dFrom128Y(const char* text, int pos) const;
    // Whether the text holds the five characters of a number at pos.
    static bool Has128(const char* text, int pos);

    const DPoint& GetZoom() const { return m_Zoom; }
    CStringList& RefLines() { return m_Lines; }
    void SetArea(const CDtRect& area) { m_Area = area; }
    const ColorInfo& RefColorInfo() const { return m_ColorInfo; }
    int GetSheetNo() const { return m_nSheetNo; }

protected:
    virtual void Construct();
    virtual void Destruct();
    virtual int InitLoad();
    virtual int InitSave();
    virtual void InitFigInt() {}
    virtual void InitColorList() {}
    virtual void InitFontList() {}
    virtual void InitDtbLoad();
    virtual void InitPenList() {}
    virtual void InitLayerList();
    virtual void InitSheetList();
    virtual int GetDataType(const char* line, int index);
    virtual int Draw();
    virtual int DrawGData(CStringList& groups);
    virtual int DrawData(const char* line, int index, int* error);
    virtual int DrawInvalidElem(const char* line, int index, int kind, int* error);
    virtual int TranslateElemColorNo(int colour);

    // The fields of the text-coded line formats: a base-128 number at pos, and the decimal
    // and hexadecimal number in the count characters from pos (0 when they hold none). A
    // field past the end of the line throws CInvalidArgException, which rejects the line.
    static int Num(const char* line, int pos);
    static int Dec(const char* line, int pos, int count);
    static int Hex(const char* line, int pos, int count);

public:
    static int GetArrowStyle(int bits, int form);
    static int GetLineStyleNo(int kind);
    static int GetPointStyleFromZuCad(int kind);
    static int GetPointStyleFromQo(int style);
    static int GetQoFillStyle(int kind);
    static int FindPalletteIndex(const std::uint32_t* palette, std::uint32_t colour, int* index);
    int GetPalleteIndex(std::uint32_t colour, int add);
    static int SetDefaultFontStyle(CQoFontStyle& style);
    static CString GetSLString(CStringList* list, int index);
    // Appends the text file's lines (without their line ends) to the list; 0 when the
    // file cannot be read.
    static int ReadTextLines(const char* path, CStringList& lines);
    static int LoadFile(CQoFig* fig, CString path);

protected:
    CZuCvFig* ZuCvFigure();

    CQoFig* m_pFig = nullptr;
    CObject* m_pOwned = nullptr;
    DPoint m_Zoom{1.0, 1.0};
    std::int32_t m_nScaleX = 0;
    std::int32_t m_nScaleY = 0;
    CStringList m_Lines{10};
    CDtRect m_Area{};
    iRkzOption m_nOption = iRkzOptionNone;
    // Sketch-map elements, texts, lines and figures, (unused), pictures, drawing frame.
    std::array<std::int32_t, 6> m_nLayerNo{};
    std::int32_t m_nSheetNo = 0;
    std::int32_t m_nPartSheetNo = 0;
    std::int32_t m_nReverse1 = 0;
    std::int32_t m_nReverse2 = 1;
    ColorInfo m_ColorInfo{};
    std::array<std::int32_t, 256> m_bColorUsed{};
};
