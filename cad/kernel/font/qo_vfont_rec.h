// CQoRecVFont: a CQoVFont bound to a figure's font style table, that builds the text
// parameters of a text element (base point, character information, string) and lays it
// out. Texts that a Shift-JIS font cannot show (another code page, "\U+" escapes) are
// converted to UTF-16 into the object's own buffer.
#pragma once

#include <string>

#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/font/qo_vfont.h"

class CQoFontStyleCtrl;

class CQoRecVFont : public CQoVFont {
    VT_DECLARE_DYNAMIC(CQoRecVFont)

public:
    CQoRecVFont();
    explicit CQoRecVFont(CQoFontStyleCtrl* styles);
    CQoRecVFont(const CQoRecVFont& other);
    CQoRecVFont& operator=(const CQoRecVFont& other);

    void SetFontStyleCtrl(CQoFontStyleCtrl* styles) { m_pStyles = styles; }
    CQoFontStyleCtrl* GetFontStyleCtrl() const { return m_pStyles; }

    // The parameters of a text from its point and character information, with the font
    // style of FontNo when the table has one. 0 for a null argument.
    static int ToVfParam(const CQoFontStyleCtrl* styles, const DPoint* base, const ChrInfo* info, const char* text,
                         VfParam* out);
    // The same with this object's table and the text conversion; a null out fills the
    // object's own parameters.
    int ToVfParam(const DPoint* base, const ChrInfo* info, const char* text, VfParam* out);
    int ToVfParam(const DtbRecChar* record, const char* text, VfParam* out);
    VfParam* RefVfParam() { return &m_param; }

    // Lays the text out (CQoVFont::MakeData on the object's parameters). options: bit 0
    // outlines; with 0xA5A5 in the high 16 bits and a face, bit 0x80 asks for Bezier
    // outlines and bit 0x10 for fitted runs.
    int MakeData(const DPoint* base, const ChrInfo* info, const char* text, double scale, int layoutOnly,
                 int options);
    int MakeData(const DtbRecChar* record, const char* text, double scale, int layoutOnly, int options);
    using CQoVFont::MakeData;
    // The corners of the text laid out only for its area: what MakeData with layoutOnly 1
    // and options 0, then GetArea, give.
    int MakeArea(const DPoint* base, const ChrInfo* info, const char* text, double scale, DPoint corners[4]);
    using CQoVFont::MakeArea;

private:
    VfParam m_param{};
    std::u16string m_wide;
    CQoFontStyleCtrl* m_pStyles = nullptr;
};
