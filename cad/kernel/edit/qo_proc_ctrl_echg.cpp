// The layer and attribute exchange of the process controller: the values a caller wants
// on the copied or moved records, and the per-record step that applies them (translating
// what it leaves alone through the attribute converter when the figures differ).
#include <cmath>

#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/edit/qo_proc_ctrl.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"

namespace {

using EchgLine = CQoProcCtrl::PROCPARAM_ECHGLINE;
using EchgChar = CQoProcCtrl::PROCPARAM_ECHGCHAR;

// Which given values the destination figure accepts; the no-change value -2 never is.
struct DirValues {
    // Not owned, and it may be null. The two checks that need the figure's settings, LineStyle and
    // LineTip, then refuse whatever number they get, while the static checks go on working.
    CQoFig* fig;
    CQoFigInt* Settings() const { return fig != nullptr ? fig->GetFigInt() : nullptr; }
    int Pen(int v) const { return CQoFigInt::IsPen(v); }
    int Color(int v) const { return CQoFigInt::IsColor(v); }
    int PointStyle(int v) const { return CQoFigInt::IsPStyle(v); }
    int FillStyle(int v) const { return CQoFigInt::IsFStyle(v); }
    // Negative numbers are refused before the figure is asked. For the rest the figure's own
    // settings decide, so a number accepted for one destination may be refused for another.
    int LineStyle(int v) const { return v >= 0 && Settings() != nullptr ? Settings()->IsLStyle(v) : 0; }
    int LineTip(int v) const { return v >= 0 && Settings() != nullptr ? Settings()->IsLTip(v) : 0; }
};

// Puts Style back to -2, the state in which pEchgRecord reads the single values instead of a
// style. The size fields stay as they are, so SetChar and SetInfo can follow one another in either
// order without undoing each other.
void SetChar(EchgChar& c, int pen, int color, int vbase, int hbase, int hline, int font) {
    c.Style = -2;
    c.Pen = pen;
    c.ColorNo = color;
    c.Vbase = vbase;
    c.Hbase = hbase;
    c.Hline = hline;
    c.FontNo = font;
}

// Returns 0 and leaves the outputs unwritten while a style number is set, because the single
// values stored beside it are not applied then. A caller has to test the result before it uses the
// outputs.
int GetChar(const EchgChar& c, int* pen, int* color, int* vbase, int* hbase, int* hline,
            int* font) {
    if (c.Style != -2) return 0;
    if (pen != nullptr) *pen = c.Pen;
    if (color != nullptr) *color = c.ColorNo;
    if (vbase != nullptr) *vbase = c.Vbase;
    if (hbase != nullptr) *hbase = c.Hbase;
    if (hline != nullptr) *hline = c.Hline;
    if (font != nullptr) *font = c.FontNo;
    return 1;
}

// Cancels a style number just as SetChar does, while the attributes SetChar stored remain.
void SetInfo(EchgChar& c, double h, double w, double space, double slope, double slant,
             double lineSpace) {
    c.Style = -2;
    c.Height = h;
    c.Width = w;
    c.Space = space;
    c.Slope = slope;
    c.Slant = slant;
    c.LineSpace = lineSpace;
}

int GetInfo(const EchgChar& c, double* h, double* w, double* space, double* slope, double* slant,
            double* lineSpace) {
    if (c.Style != -2) return 0;
    if (h != nullptr) *h = c.Height;
    if (w != nullptr) *w = c.Width;
    if (space != nullptr) *space = c.Space;
    if (slope != nullptr) *slope = c.Slope;
    if (slant != nullptr) *slant = c.Slant;
    if (lineSpace != nullptr) *lineSpace = c.LineSpace;
    return 1;
}

void SetLine(EchgLine& l, int pen, int color, int style, int tips, int tipe, int fillColor,
             int fillStyle) {
    l.Pen = pen;
    l.ColorNo = color;
    l.LineStyle = style;
    l.Tips = tips;
    l.Tipe = tipe;
    l.FillColor = fillColor;
    l.FillStyle = fillStyle;
}

// Has no result, unlike GetChar: no style number competes with the line values, so the kExchange
// test in the callers is enough.
void GetLine(const EchgLine& l, int* pen, int* color, int* style, int* tips, int* tipe,
             int* fillColor, int* fillStyle) {
    if (pen != nullptr) *pen = l.Pen;
    if (color != nullptr) *color = l.ColorNo;
    if (style != nullptr) *style = l.LineStyle;
    if (tips != nullptr) *tips = l.Tips;
    if (tipe != nullptr) *tipe = l.Tipe;
    if (fillColor != nullptr) *fillColor = l.FillColor;
    if (fillStyle != nullptr) *fillStyle = l.FillStyle;
}

// True as soon as one attribute differs from -2. Whether that value is usable is not decided here;
// pEchgRecord tests each one when it applies it.
bool CharAttrGiven(const EchgChar& c) {
    return c.Pen != -2 || c.ColorNo != -2 || c.Vbase != -2 || c.Hbase != -2 || c.Hline != -2 ||
           c.FontNo != -2;
}

// The no-change value is -1 for sizes and spaces but 1000 for the two angles, because -1 degree is
// a usable slope or slant. The comparison is exact, and 0 counts as given.
bool CharInfoGiven(const EchgChar& c) {
    return c.Height != -1.0 || c.Width != -1.0 || c.Space != -1.0 || c.Slope != 1000.0 ||
           c.Slant != 1000.0 || c.LineSpace != -1.0;
}

bool LineGiven(const EchgLine& l) {
    return l.Pen != -2 || l.ColorNo != -2 || l.LineStyle != -2 || l.Tips != -2 ||
           l.Tipe != -2 || l.FillColor != -2 || l.FillStyle != -2;
}

// A space or line space within the tolerance of 0 is exactly 0.
double NonNegative(double v) { return ZERO(v) != 0 ? 0.0 : v; }

}  // namespace

// --- setters and getters -----------------------------------------------------------------

int CQoProcCtrl::SetEchgPoint(int pen, int color, int style) {
    m_Param.PointPen = pen;
    m_Param.PointColor = color;
    m_Param.PointStyle = style;
    // One flag serves points, lines, text and dimension parts together. Once one setter has run,
    // the getters of the other groups answer too and hand back what their group holds, for example
    // -2 for a line pen that was not given.
    m_Param.Flags |= kExchange;
    return 1;
}

int CQoProcCtrl::GetEchgPoint(int* pen, int* color, int* style) const {
    if ((m_Param.Flags & kExchange) == 0) return 0;
    if (pen != nullptr) *pen = m_Param.PointPen;
    if (color != nullptr) *color = m_Param.PointColor;
    if (style != nullptr) *style = m_Param.PointStyle;
    return 1;
}

// Elem holds the values for ordinary elements. SetEchgDimLine fills Dim instead, which pEchgRecord
// takes for records whose condition has the kDimension bit.
int CQoProcCtrl::SetEchgLine(int pen, int color, int style, int tips, int tipe, int fillColor,
                             int fillStyle) {
    SetLine(m_Param.Elem, pen, color, style, tips, tipe, fillColor, fillStyle);
    m_Param.Flags |= kExchange;
    return 1;
}

int CQoProcCtrl::GetEchgLine(int* pen, int* color, int* style, int* tips, int* tipe,
                             int* fillColor, int* fillStyle) const {
    if ((m_Param.Flags & kExchange) == 0) return 0;
    GetLine(m_Param.Elem, pen, color, style, tips, tipe, fillColor, fillStyle);
    return 1;
}

int CQoProcCtrl::SetEchgDimLine(int pen, int color, int style, int tips, int tipe,
                                int fillColor, int fillStyle) {
    SetLine(m_Param.Dim, pen, color, style, tips, tipe, fillColor, fillStyle);
    m_Param.Flags |= kExchange;
    return 1;
}

int CQoProcCtrl::GetEchgDimLine(int* pen, int* color, int* style, int* tips, int* tipe,
                                int* fillColor, int* fillStyle) const {
    if ((m_Param.Flags & kExchange) == 0) return 0;
    GetLine(m_Param.Dim, pen, color, style, tips, tipe, fillColor, fillStyle);
    return 1;
}

// Also cancels a style number given earlier with SetEchgCharStyle, since SetChar resets Style.
int CQoProcCtrl::SetEchgCharAttr(int pen, int color, int vbase, int hbase, int hline, int font) {
    SetChar(m_Param.Elem.Char, pen, color, vbase, hbase, hline, font);
    m_Param.Flags |= kExchange;
    return 1;
}

int CQoProcCtrl::GetEchgCharAttr(int* pen, int* color, int* vbase, int* hbase, int* hline,
                                 int* font) const {
    if ((m_Param.Flags & kExchange) == 0) return 0;
    return GetChar(m_Param.Elem.Char, pen, color, vbase, hbase, hline, font);
}

int CQoProcCtrl::SetEchgDimCharAttr(int pen, int color, int vbase, int hbase, int hline,
                                    int font) {
    SetChar(m_Param.Dim.Char, pen, color, vbase, hbase, hline, font);
    m_Param.Flags |= kExchange;
    return 1;
}

int CQoProcCtrl::GetEchgDimCharAttr(int* pen, int* color, int* vbase, int* hbase, int* hline,
                                    int* font) const {
    if ((m_Param.Flags & kExchange) == 0) return 0;
    return GetChar(m_Param.Dim.Char, pen, color, vbase, hbase, hline, font);
}

// For example (5, -1, -1, 1000, 1000, -1) sets the height to 5 and leaves the other five values of
// the text alone.
int CQoProcCtrl::SetEchgCharInfo(double height, double width, double space, double slope,
                                 double slant, double lineSpace) {
    SetInfo(m_Param.Elem.Char, height, width, space, slope, slant, lineSpace);
    m_Param.Flags |= kExchange;
    return 1;
}

int CQoProcCtrl::GetEchgCharInfo(double* height, double* width, double* space, double* slope,
                                 double* slant, double* lineSpace) const {
    if ((m_Param.Flags & kExchange) == 0) return 0;
    return GetInfo(m_Param.Elem.Char, height, width, space, slope, slant, lineSpace);
}

int CQoProcCtrl::SetEchgDimCharInfo(double height, double width, double space, double slope,
                                    double slant, double lineSpace) {
    SetInfo(m_Param.Dim.Char, height, width, space, slope, slant, lineSpace);
    m_Param.Flags |= kExchange;
    return 1;
}

int CQoProcCtrl::GetEchgDimCharInfo(double* height, double* width, double* space,
                                    double* slope, double* slant, double* lineSpace) const {
    if ((m_Param.Flags & kExchange) == 0) return 0;
    return GetInfo(m_Param.Dim.Char, height, width, space, slope, slant, lineSpace);
}

// Overrides the single text values without erasing them: while Style is not -2, pEchgRecord goes
// by the style, and GetEchgCharAttr and GetEchgCharInfo return 0. Passing -2 brings the single
// values back into force.
int CQoProcCtrl::SetEchgCharStyle(int style) {
    m_Param.Elem.Char.Style = style;
    m_Param.Flags |= kExchange;
    return 1;
}

// With kExchange set, either this getter or GetEchgCharAttr succeeds, not both, as they test Style
// for opposite conditions.
int CQoProcCtrl::GetEchgCharStyle(int* style) const {
    if ((m_Param.Flags & kExchange) == 0 || m_Param.Elem.Char.Style == -2) return 0;
    if (style != nullptr) *style = m_Param.Elem.Char.Style;
    return 1;
}

int CQoProcCtrl::SetEchgDimCharStyle(int style) {
    m_Param.Dim.Char.Style = style;
    m_Param.Flags |= kExchange;
    return 1;
}

int CQoProcCtrl::GetEchgDimCharStyle(int* style) const {
    if ((m_Param.Flags & kExchange) == 0 || m_Param.Dim.Char.Style == -2) return 0;
    if (style != nullptr) *style = m_Param.Dim.Char.Style;
    return 1;
}

int CQoProcCtrl::SetEchgCharAttrOption(int a, int b) {
    m_Param.Elem.Char.Option[0] = a;
    m_Param.Elem.Char.Option[1] = b;
    m_Param.Flags |= kExchange;
    return 1;
}

int CQoProcCtrl::GetEchgCharAttrOption(int* a, int* b) const {
    if ((m_Param.Flags & kExchange) == 0) return 0;
    if (a != nullptr) *a = m_Param.Elem.Char.Option[0];
    if (b != nullptr) *b = m_Param.Elem.Char.Option[1];
    return 1;
}

int CQoProcCtrl::SetEchgDimCharAttrOption(int a, int b) {
    m_Param.Dim.Char.Option[0] = a;
    m_Param.Dim.Char.Option[1] = b;
    m_Param.Flags |= kExchange;
    return 1;
}

int CQoProcCtrl::GetEchgDimCharAttrOption(int* a, int* b) const {
    if ((m_Param.Flags & kExchange) == 0) return 0;
    if (a != nullptr) *a = m_Param.Dim.Char.Option[0];
    if (b != nullptr) *b = m_Param.Dim.Char.Option[1];
    return 1;
}

// Builds a table that sends the layers of the source figure to one layer. The old table is dropped
// before anything can fail, so a call without a source figure returns 0 and leaves no layer
// exchange. The source figure has to be set first, as the table size comes from it.
int CQoProcCtrl::SetEchgLayer(int layer, int noLayer) {
    m_Param.LayerTable.clear();
    m_Param.Flags &= ~kLayerTable;
    if (layer < 0) return 1;
    CQoFig* fig = GetFigSrc();
    if (fig == nullptr) return 0;
    // A figure without a layer controller counts as having -1 as its highest number, which still
    // gives a table of two slots.
    const int maxNo = fig->GetLayerCtrl() != nullptr ? fig->GetLayerCtrl()->GetMaxNo() : -1;
    // Slot 0 is for records without a layer, and layer n uses slot n + 1. A highest number of 12
    // needs slots 0 to 13; the 15 entries made here leave one more behind them.
    m_Param.LayerTable.assign(static_cast<std::size_t>(maxNo + 3), layer);
    // A negative noLayer puts 0xFFFF into slot 0, so records without a layer stay without one.
    m_Param.LayerTable[0] = noLayer < 0 ? 0xFFFF : noLayer;
    m_Param.Flags |= kLayerTable;
    return 1;
}

// Copies the table, so the caller may free its own afterwards. A null table or a count of 0 or
// less removes the exchange and still returns 1. The slots follow the layout described in
// SetEchgLayer.
int CQoProcCtrl::SetEchgLayNo(const int* table, int count) {
    m_Param.LayerTable.clear();
    m_Param.Flags &= ~kLayerTable;
    if (table != nullptr && count > 0) {
        m_Param.LayerTable.assign(table, table + count);
        m_Param.Flags |= kLayerTable;
    }
    return 1;
}

// Leaves count unwritten when it returns null. The pointer leads into the controller's own vector
// and stops being valid at the next SetEchgLayer or SetEchgLayNo call.
const int* CQoProcCtrl::GetEchgLayNo(int* count) const {
    if ((m_Param.Flags & kLayerTable) == 0 || m_Param.LayerTable.empty()) return nullptr;
    if (count != nullptr) *count = static_cast<int>(m_Param.LayerTable.size());
    return m_Param.LayerTable.data();
}

// --- the step ----------------------------------------------------------------------------

int CQoProcCtrl::pEchgRecord(CQoDtbRecord* rec, CQoProcCtrl* ctrl) {
    // The bits are added to those the controller already holds, which is how a line inside a
    // dimension node comes to carry the node's kDimension bit. The walk has to reset the member
    // between unrelated records, or the bits of one would reach the next.
    ctrl->m_dwElemCondition |= rec->GetCondition();
    const std::uint32_t cond = ctrl->m_dwElemCondition;
    // Must be set before a record comes through: GetColorTbl is called on it below even when the
    // caller gave all values.
    CQoFigAttrConv* conv = ctrl->m_pFigAttrConv;
    const PROCPARAM& p = ctrl->m_Param;
    const bool sameFig = ctrl->GetFigSrc() == ctrl->GetFigDir();
    const DirValues valid{ctrl->GetFigDir()};

    // Within one figure the kLayerTable bit in the condition pins a record to its layer. In
    // another figure the same number can be a different layer, so there the bit does not hold it
    // back.
    if (!((cond & kLayerTable) != 0 && sameFig)) {
        const int layer = static_cast<int>(rec->GetLayNo());
        // A table given by the caller wins over the converter's. With neither, the layer number
        // stays.
        if ((p.Flags & kLayerTable) != 0 && !p.LayerTable.empty()) {
            rec->MoveLayer(ctrl->DirLayer(layer));
        } else if (conv->GetLayNoTbl() != nullptr) {
            rec->MoveLayer(conv->GetLayNoDir(layer));
        }
    }
    // The colour table also decides for the other attributes: when nothing was given and there is
    // no colour table, points and lines are left unwritten and texts skip the attribute step.
    const bool colours = conv->GetColorTbl() != nullptr;
    if ((cond & kExchange) != 0 && colours && sameFig) return 0;

    // The if constexpr chain keeps the branch that fits the tag. Element types named in no branch
    // get their layer changed and nothing more. A return in here leaves the lambda, not the
    // method.
    DispatchEtype(rec->GetEtype(), [&](auto tag) {
        using Tag = decltype(tag);
        if constexpr (IsEtype<Tag, kEtypePoint>) {
            PntAttr a{};
            if (rec->GetPointAttr(&a) == 0) return;
            const bool given = p.PointPen != -2 || p.PointColor != -2 || p.PointStyle != -2;
            if (!given && !colours) return;
            // A refused value, -2 included, leaves the record's pen; pens do not go through the
            // converter.
            if (valid.Pen(p.PointPen) != 0) a.Pen = static_cast<std::uint8_t>(p.PointPen);
            // A given colour is taken as a number of the destination and not mapped; the record's
            // own colour is mapped.
            a.ColorNo = static_cast<std::uint16_t>(
                valid.Color(p.PointColor) != 0 ? p.PointColor : conv->GetColorDir(a.ColorNo));
            if (valid.PointStyle(p.PointStyle) != 0)
                a.Style = static_cast<std::uint8_t>(p.PointStyle);
            rec->ChangePointAttr(&a);
        } else if constexpr (IsEtype<Tag, kEtypeLine, kEtypeArc, kEtypeEllipse, kEtypePolyLine>) {
            LinAttr a{};
            if (rec->GetLineAttr(&a) == 0) return;
            const EchgLine& set = (cond & kDimension) != 0 ? p.Dim : p.Elem;
            if (!LineGiven(set) && !colours) return;
            if (valid.Pen(set.Pen) != 0) a.Pen = static_cast<std::uint8_t>(set.Pen);
            a.ColorNo = static_cast<std::uint16_t>(
                valid.Color(set.ColorNo) != 0 ? set.ColorNo : conv->GetColorDir(a.ColorNo));
            // A style the destination does not know is not an error: the record's own style goes
            // through the converter instead, as if none had been given.
            a.Style = static_cast<std::uint8_t>(valid.LineStyle(set.LineStyle) != 0
                                                    ? set.LineStyle
                                                    : conv->GetLineStyleDir(a.Style));
            a.Tips = static_cast<std::uint8_t>(valid.LineTip(set.Tips) != 0
                                                   ? set.Tips
                                                   : conv->GetLineTipDir(a.Tips));
            a.Tipe = static_cast<std::uint8_t>(valid.LineTip(set.Tipe) != 0
                                                   ? set.Tipe
                                                   : conv->GetLineTipDir(a.Tipe));
            // FillNo packs the colour into the low 12 bits and the fill style into the high 4, so
            // colour 9 with style 2 is 0x2009. They are taken apart because the colour is mapped
            // and the style is not.
            int fillColor = a.FillNo & 0x0FFF;
            int fillStyle = (a.FillNo >> 12) & 0xF;
            fillColor = valid.Color(set.FillColor) != 0 ? set.FillColor
                                                        : conv->GetColorDir(fillColor);
            if (valid.FillStyle(set.FillStyle) != 0) fillStyle = set.FillStyle;
            // The masks keep a colour above 4095 from spilling into the style bits.
            a.FillNo = static_cast<std::uint16_t>((fillColor & 0x0FFF) | ((fillStyle & 0xF) << 12));
            rec->ChangeLineAttr(&a);
        } else if constexpr (IsEtype<Tag, kEtypeChar>) {
            DPoint base{};
            ChrInfo info{};
            int styleNo = 0;
            // Starts from the present layout, so whatever is not replaced below goes back
            // unchanged with ChangeCharStyle.
            rec->GetDtChar(&base, &info, &styleNo);
            const EchgChar& c = (cond & kDimension) != 0 ? p.Dim.Char : p.Elem.Char;
            CQoFig* dir = ctrl->GetFigDir();
            CQoCharStyleCtrl* styles = dir != nullptr ? dir->GetCharStyleCtrl() : nullptr;
            if (c.Style != -2) {
                const CQoCharStyle* style =
                    styles != nullptr ? styles->GetStyle(static_cast<std::uint16_t>(c.Style))
                                      : nullptr;
                if (style != nullptr) {
                    style->GetChrInfo(&info, 1);
                    // A font or colour the style sets is already a number of the destination. One
                    // it does not set is still the source's and has to be mapped.
                    if (style->IsUseFont() == 0)
                        info.Attr.FontNo = static_cast<std::uint8_t>(conv->GetFontDir(info.Attr.FontNo));
                    if (style->IsUseColor() == 0)
                        info.Attr.ColorNo =
                            static_cast<std::uint16_t>(conv->GetColorDir(info.Attr.ColorNo));
                    styleNo = c.Style;
                } else {
                    // The destination has no such style: the text keeps its size, has its font and
                    // colour mapped and ends with number 0, which stands for no style.
                    info.Attr.FontNo = static_cast<std::uint8_t>(conv->GetFontDir(info.Attr.FontNo));
                    info.Attr.ColorNo =
                        static_cast<std::uint16_t>(conv->GetColorDir(info.Attr.ColorNo));
                    styleNo = 0;
                }
            } else {
                if (CharAttrGiven(c) || colours) {
                    if (valid.Pen(c.Pen) != 0) info.Attr.Pen = static_cast<std::uint8_t>(c.Pen);
                    info.Attr.ColorNo = static_cast<std::uint16_t>(
                        valid.Color(c.ColorNo) != 0 ? c.ColorNo
                                                    : conv->GetColorDir(info.Attr.ColorNo));
                    if (c.Vbase >= 0) info.Attr.Vbase = static_cast<std::uint8_t>(c.Vbase);
                    if (c.Hbase >= 0) info.Attr.Hbase = static_cast<std::uint8_t>(c.Hbase);
                    if (c.Hline >= 0) info.Attr.Hline = static_cast<std::uint8_t>(c.Hline);
                    info.Attr.FontNo = static_cast<std::uint8_t>(
                        c.FontNo >= 0 ? c.FontNo : conv->GetFontDir(info.Attr.FontNo));
                }
                if (CharInfoGiven(c)) {
                    // Height and width must be above 0, so 0 and -1 both keep the present size.
                    if (ZEROGR(c.Height) != 0) info.Height = c.Height;
                    if (ZEROGR(c.Width) != 0) info.Width = c.Width;
                    if (ZEROOVER(c.Space) != 0) info.Space = NonNegative(c.Space);
                    if (ZEROOVER(c.LineSpace) != 0) info.LineSpace = NonNegative(c.LineSpace);
                    // The range test also drops the no-change value 1000. Both ends belong to the
                    // range: 360 is taken, -361 is not.
                    if (c.Slope >= -360.0 && c.Slope <= 360.0) info.Slope = c.Slope;
                    if (c.Slant >= -45.0 && c.Slant <= 45.0) info.Slant = c.Slant;
                }
                // A text keeps its style number only if the destination has that style and the new
                // layout still agrees with it. With a style that fixes slope 0, a new height keeps
                // the number, but a slope of 360 sets it to 0.
                const CQoCharStyle* kept =
                    styleNo != 0 && styles != nullptr
                        ? styles->GetStyle(static_cast<std::uint16_t>(styleNo))
                        : nullptr;
                if (kept == nullptr || kept->IsEqual(&info, 1) == 0) styleNo = 0;
            }
            rec->ChangeCharStyle(styleNo, &info);
        }
    });
    return 0;
}
