// CZuCvCadUtils: the converter kernel's numbers in the CAD kernel's terms: colour numbers
// and palette colours, pens, font styles, point and fill style codes, lengths and areas as
// text with units, and the kernel's table of special characters.
//
// A colour number is 1 to 256 and names palette entry (number - 1); 0 is the pen's colour.
// A colour value with the top bit set stands for the system colour of its low byte. New
// colours only ever take palette indexes 16 to 255.
#pragma once

#include <cstdint>
#include <map>

#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

class CQoDtbRecord;
class CQoFig;
class CQoFontStyle;
class CQoViewCtrl;
class CStringList;
struct ArrangeParam;
struct ChrInfo;
struct DPoint;
struct DSize;

// The number-to-text format of dimensions.
struct _ZuNumStrFormat {
    std::int32_t DecimalPlaces;
    std::int32_t Fixed;        // keep at least MinDecimals decimals
    std::int32_t MinDecimals;
    std::int32_t UnitIndex;    // 0 mm, 1 cm, 2 m
    std::int32_t UnitText;     // append the unit
    std::int32_t Separator;    // thousands separators
};
static_assert(sizeof(_ZuNumStrFormat) == 24);

// The special-character table handed to the kernel's special-character conversion.
struct __attribute__((packed)) SpecalCharEntry {
    char Text[16];
    std::int32_t Flags;
    std::uint8_t Length;
};
struct __attribute__((packed)) SpecalChar {
    std::uint16_t Flags;
    char Escape;
    std::uint8_t Count;
    SpecalCharEntry Entry[32];
};
static_assert(sizeof(SpecalCharEntry) == 21 && sizeof(SpecalChar) == 676);

// The palette entries that new colours of the figure took are given up: the figure goes.
void ForgetAddedColours(const CQoFig* fig);

class CZuCvCadUtils {
public:
    // Colours and pens.
    // The colour of a colour number (1 to 256) or, for 0, of the pen (0 to 15); -1 for any
    // other number.
    static std::int32_t GetNoToColor(CQoFig* fig, int colorNo, int pen);
    // The palette index (0 to 255) of the colour; with `add`, a new colour takes a free
    // index. -1 when absent (or no index is free). An index given to a new colour stays
    // that colour's while the figure's palette holds it there, also before any record
    // uses it, so that two new colours never share one index.
    static int GetColorNo(CQoFig* fig, std::uint32_t color, int add);
    // GetColorNo + 1: a colour number, 0 when not found.
    static int GetColorToNo(CQoFig* fig, std::uint32_t color, int add);
    // 1 with the highest free palette index of 16 to 255; 0 when every one is in use. An
    // index is free when no pen or record uses it and no new colour still holds it.
    static int GetUnuseColorNo(CQoFig* fig, int* index);
    // The 256 used-colour flags of the drawing; 1.
    static int GetUseColorPalette(CQoFig* fig, std::int32_t* used);
    // The pen of 0 to 15 whose width is nearest; ties keep the lower pen.
    static int GetPenNoNearWidth(CQoFig* fig, float width);

    // Fonts and styles.
    // The style number of the matching font style, added when missing and `add` is set;
    // -1 for a null drawing, or when missing and not added.
    static int GetFontNo(CQoFig* fig, const CQoFontStyle& style, int add);
    static int GetPaintStyle(int style) { return style > 0 ? style - 1 : style; }
    static int GetQoToCorlattPointStyle(int style);
    static int GetCorlattToQoPointStyle(int style);
    static int GetExCvToQoFillStyle(int style);

    // Lengths (millimetres) and areas (square millimetres) as text.
    static void GetZuCvDlgDtoStr(double value, int places, int fixed, int minimum, int unit, CString& out,
                                 int unitText, int separator);
    static void GetZuCvDlgDtoStr(double value, const _ZuNumStrFormat& format, CString& out);
    // Between the length units m, km, cm, mm, um, nm, pm, fm (0 to 7); a target outside
    // them counts as millimetres.
    static void GetZuCvFormatToStr(double value, int places, int fixed, int minimum, int unit, int sourceUnit,
                                   CString& out, int unitText, int separator);
    static void GetZuCvDlgAreatoStr(double value, int places, int fixed, int minimum, int unit, CString& out,
                                    int unitText, int plainLetters, int separator);
    static int GetUnitIndex(double factor);
    static int GetUnitIndex(const char* text);

    // The class names of the registered entity processes (all, or the kernel's only);
    // the list's count.
    static int GetQoProcsStringList(CStringList& list);
    static int GetAllProcsStringList(CStringList& list);

    // The last system error in an error box; -1.
    static int ShowLastErrorMessage();
    // The process-wide table, built anew on every call.
    static SpecalChar* GetSpecalChar();

    // Text metrics and fitting. Widths are per single-byte character; a double-byte
    // character counts as two bytes but one character.
    static int KLen(const char* text);
    // bytes x Width + (characters - 1) x Space; 0 for an empty text.
    static double GetTextWidth(CQoFig* fig, const ChrInfo& info, const char* text);
    // Width and Space so that the text fills the target width; 1.
    static int CalcTextWidth(CQoFig* fig, ChrInfo& info, const char* text, double width, int unused);
    // The base values of an offset code: without the vertical switch first = vertical,
    // second = horizontal alignment (callers pass Vbase, Hbase).
    static void GetTextOffset(int code, std::uint8_t& first, std::uint8_t& second, int vertical);
    // Measured width / bytes / height of the text at height 64 in the face; 1, or 0 for
    // an empty text or when it cannot be measured. Flags: 1 italic, 2 underline, 4
    // strike-out.
    static int GetDetailTextRatio(const char* text, const char* face, int flags, double& ratio);
    // The text attributes and base point of a text that fills a box of the width.
    static void GetTextWidOffset(CQoFig* fig, int code, int fit, double width, DPoint& base, ChrInfo& info,
                                 const char* text, const ArrangeParam& place);

    // Stroke tips that the drawing's tip table does not know. Each returns 0 without
    // drawing or writing when the table knows the kind.
    static int DrawTip90(CQoViewCtrl* view, int kind, int direction, int color, const DPoint& p, double d,
                         const DSize& size, double scale);
    static int DrawTip180(CQoViewCtrl* view, int kind, int direction, int color, const DPoint& p, double d,
                          const DSize& size, double scale);
    // The stroke goes into the record as a line; with both sides asked for the second
    // one is what stays.
    static int GetTip90Record(CQoDtbRecord* record, int kind, int direction, int color, const DPoint& p, double d,
                              const DSize& size, double scale);
    static int GetTip180Record(CQoDtbRecord* record, int kind, int direction, int color, const DPoint& p,
                               double d, const DSize& size, double scale);
    // The element's direction in degrees at its start (end 0) or end; 0 for other kinds.
    static double GetTipBaseLine(CQoDtbRecord* record, int end);

private:
    static void GetTextHeiOffset(CQoFig* fig, int code, int fit, double width, DPoint& base, ChrInfo& info,
                                 const char* text, const ArrangeParam& place);
};

// The palette indexes of white and black in the drawing's saved colours; -1 when absent.
int GetWhiteNo(CQoFig* fig);
int GetBlackNo(CQoFig* fig);
// The style number of the drawing's "ＭＳ ゴシック" font style, added when missing; 0 for a
// null drawing.
int GetGothicFontNo(CQoFig* fig);
// Splits a dimension text around its formatted value into what stands before and after.
int GetDimTextPrefix(const char* text, double value, const _ZuNumStrFormat& format, CString& prefix,
                     CString& suffix);

// The colour numbers already looked up for one drawing, per colour value. A miss (-1) is
// kept only for lookups without adding: a lookup with adding asks the drawing again, so a
// colour first missed is still added.
class CZuCvRGB2ColorNoUtils : public CObject {
    VT_DECLARE_DYNCREATE(CZuCvRGB2ColorNoUtils)

public:
    CZuCvRGB2ColorNoUtils() = default;
    ~CZuCvRGB2ColorNoUtils() override = default;

    void Init(CQoFig* fig);
    // The cached GetColorNo; 0 without a drawing.
    int GetColorNo(std::uint32_t color, int add);

private:
    CQoFig* m_pFig = nullptr;
    std::map<std::uint32_t, int> m_Cache;
};
