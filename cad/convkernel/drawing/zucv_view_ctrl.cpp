/*
 * Draws the axis arrows and origin text of the active sheet, fits views to a rectangle, an element
 * or the whole drawing, and keeps layer conditions in a named extra-data block of the figure. Axis
 * drawing starts in BeginAxisDrawing, which opens a drawing pass that its caller must close with
 * DrawEnd. The fits work out a rectangle with a margin, hand it to SetArea and then redraw. Save
 * and Load put a memory file and an archive around the block, and their two serialize methods must
 * agree on the order of the values.
 */
#include "cad/convkernel/drawing/zucv_view_ctrl.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/base/scale_layout.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/view/qo_gdi.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/font/qo_vfont.h"
#include "cad/kernel/geom/dt_rect.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/util/debug_output.h"
#include "cad/kernel/util/mem_file.h"
#include "platform/mfc/archive.h"

namespace {

// Applied on each side, so a width of 100 becomes 104.
constexpr double kFitMargin = 0.02;
constexpr double kAreaLimit = 1e14;

// The extent used for a margin: the own one, or the other when the own one is zero.
double MarginBase(double own, double other) {
    return ZERO(own) != 0 ? other : own;
}

void Widen(DRect& r, double fraction) {
    const double w = r.Max.x - r.Min.x, h = r.Max.y - r.Min.y;
    const double mx = fraction * MarginBase(w, h), my = fraction * MarginBase(h, w);
    r.Min.x -= mx;
    r.Max.x += mx;
    r.Min.y -= my;
    r.Max.y += my;
}

// Scaled about its centre: each side's distance from the centre divided by the scale.
DRect ScaledAboutCentre(const DRect& r, const DPoint* scale) {
    // A missing scale or a zero factor leaves the rectangle alone, which also keeps the divisions
    // below from dividing by zero.
    if (scale == nullptr || scale->x == 0.0 || scale->y == 0.0) return r;
    const DPoint c{(r.Min.x + r.Max.x) / 2, (r.Min.y + r.Max.y) / 2};
    DRect out = r;
    // A factor of 2 turns 0..100 into 25..75: the centre 50 stays and a larger scale shows a
    // smaller area.
    out.Min.x = c.x + (r.Min.x - c.x) / scale->x;
    out.Max.x = c.x + (r.Max.x - c.x) / scale->x;
    out.Min.y = c.y + (r.Min.y - c.y) / scale->y;
    out.Max.y = c.y + (r.Max.y - c.y) / scale->y;
    return out;
}

void Trace(const std::string& text) {
    cad::util::DebugOutput(text);
}

std::string Format(const char* pattern, const char* value) {
    // The size allows for a pattern with one %s: the pattern, the value and 16 spare bytes. The
    // pattern must take no other argument, since only this one is passed.
    std::vector<char> buffer(std::strlen(pattern) + std::strlen(value) + 16);
    std::snprintf(buffer.data(), buffer.size(), pattern, value);
    return buffer.data();
}

}  // namespace

namespace {
// Declared ahead because ZuDrawText uses it before its definition further down; both unnamed
// namespace blocks are the same namespace within this file.
void AxisLabel(CQoView& view, DPoint at, double angle, const char* text, int horizontal, int vertical);
}  // namespace

void CZuCvView::ZuDrawText(DPoint point, double angle, const char* text, int horizontal, int vertical) {
    if (text == nullptr || GetGdi() == nullptr) return;
    GetGdi()->SetStyle(0, static_cast<unsigned>(-1), 1, 0);
    GetGdi()->SetModal(0, 0, 1);
    AxisLabel(*this, point, angle, text, horizontal, vertical);
}

namespace {

// The complement of the figure's paper colour.
COLORREF AxisColour(CQoFig* fig) {
    ColorInfo colours{};
    if (fig == nullptr || fig->GetFigInt() == nullptr) return 0;
    fig->GetFigInt()->GetSaveColorInfo(&colours);
    // The mask keeps the palette index within 0..255.
    const std::uint32_t paper = colours.Palette[colours.SysPen[0].SysPenIndex & 0xFF];
    // Each colour byte is subtracted from 0xFF without a borrow, so 0x102030 gives 0xEFDFCF and
    // white paper gives black axes. The top byte of the palette entry is masked off first.
    return 0xFFFFFF - (paper & 0xFFFFFF);
}

// Draws in the axis colour with the thin solid style and puts colour and style back.
class AxisPen {
public:
    AxisPen(CQoView& view, COLORREF colour) : m_gdi(view.GetGdi()) {
        if (m_gdi == nullptr) return;
        // Colour and style are read before anything is changed. The style is copied by value, so
        // the SetStyle call below cannot alter what the destructor puts back.
        m_colour = m_gdi->GetColor(0);
        if (const CQoGdi::_DGSTYLE* style = m_gdi->GetStyle(0)) {
            m_style = *style;
            m_hasStyle = true;
        }
        m_gdi->SetColor(0, colour);
        m_gdi->SetStyle(0, static_cast<unsigned>(-1), 1, 0);
        m_gdi->SetModal(0, 0, 1);
    }
    ~AxisPen() {
        if (m_gdi == nullptr) return;
        m_gdi->SetModal(-1, -1, -1);
        m_gdi->SetColor(0, m_colour);
        if (m_hasStyle) m_gdi->SetStyle(0, &m_style);
    }
    // A copy would put the old colour and style back a second time, at the end of its own life.
    AxisPen(const AxisPen&) = delete;
    AxisPen& operator=(const AxisPen&) = delete;

private:
    CQoGdi* m_gdi;
    COLORREF m_colour = 0;
    CQoGdi::_DGSTYLE m_style{};
    bool m_hasStyle = false;
};

// Turns the point (p, q) counterclockwise about the origin by an angle in degrees: (10, 0) at 90
// becomes (0, 10).
DPoint Turned(double p, double q, double angle) {
    const double r = angle * 3.14159265358979323846 / 180.0;
    return DPoint{p * std::cos(r) - q * std::sin(r), p * std::sin(r) + q * std::cos(r)};
}

DPoint Plus(DPoint a, DPoint b) {
    return DPoint{a.x + b.x, a.y + b.y};
}

void AxisLabel(CQoView& view, DPoint at, double angle, const char* text, int horizontal, int vertical) {
    CQoVFont::VfParam param{};
    param.hDC = view.GetDC();
    param.Base = at;
    param.Height = view.Translate(14, -1);
    param.Width = param.Height / 2;
    param.Slope = angle;
    param.Hbase = horizontal;
    param.Vbase = vertical;
    param.String = text;
    view.Draw(&param, -1);
}

}  // namespace

// A non-null result means DrawBegin succeeded and the caller owes one DrawEnd; on null there is
// nothing to end. The view is written even when the result is null, so callers must test the sheet
// and not the view.
CZuCvSheet* CZuCvViewCtrl::BeginAxisDrawing(CWnd* window, CDC* dc, CZuCvView** view) {
    *view = GetZuCvView(window);
    CQoFig* fig = GetFig();
    CZuCvSheetCtrl* sheets = fig != nullptr ? ZuCvSheetCtrl(fig) : nullptr;
    CZuCvSheet* sheet = sheets != nullptr ? sheets->GetActiveSheet() : nullptr;
    if (*view == nullptr || sheet == nullptr) return nullptr;
    if ((*view)->DrawBegin(dc != nullptr ? dc->GetSafeHdc() : nullptr, 0) == 0) return nullptr;
    return sheet;
}

// Each half opens and ends its own drawing pass, so one can be drawn without the other.
void CZuCvViewCtrl::DrawAxis(CWnd* window, CDC* dc) {
    DrawAxisLine(window, dc);
    DrawAxisText(window, dc);
}

void CZuCvViewCtrl::DrawAxisLine(CWnd* window, CDC* dc) {
    CZuCvView* view = nullptr;
    CZuCvSheet* sheet = BeginAxisDrawing(window, dc, &view);
    if (sheet == nullptr) return;
    CQoFig* fig = GetFig();
    {
        // L is the arrow's length, b the length of its head and a half the head's width. Taking
        // the translated values as 65, 5 and 18 at angle 0, the tip is (65, 0) and the head's back
        // corners are (47, 5) and (47, -5).
        const double L = view->Translate(65, -1), a = view->Translate(5, -1), b = view->Translate(18, -1);
        const double theta = sheet->GetAngle();
        // Lives until the inner block closes, so colour and style are put back before DrawEnd ends
        // the pass.
        const AxisPen pen(*view, AxisColour(fig));
        const auto line = [&](DPoint p, DPoint q) { view->DrawLine(p.x, p.y, q.x, q.y, -1, -1, -1); };
        const DPoint origin{0, 0};
        const DPoint tx = Turned(L, 0, theta);
        const DPoint p1 = Plus(tx, Turned(-b, a, theta)), p2 = Plus(tx, Turned(-b, -a, theta));
        // The shaft stops at the back of the head, so it does not run through the open triangle.
        line(origin, Turned(L - b, 0, theta));
        line(tx, p1);
        line(tx, p2);
        line(p1, p2);
        const DPoint ty = Turned(0, L, theta);
        const DPoint p3 = Plus(ty, Turned(-a, -b, theta)), p4 = Plus(ty, Turned(a, -b, theta));
        line(origin, Turned(0, L - b, theta));
        line(ty, p3);
        line(ty, p4);
        line(p3, p4);
        // Survey sheets (coordinate flag 0) have X pointing up.
        const bool survey = sheet->GetCoordinate() == 0;
        AxisLabel(*view, tx, theta, ZuCvString(survey ? 16702 : 16701), 0, 1);
        AxisLabel(*view, ty, theta, ZuCvString(survey ? 16699 : 16700), 1, 0);
    }
    view->DrawEnd();
}

void CZuCvViewCtrl::DrawAxisText(CWnd* window, CDC* dc) {
    CZuCvView* view = nullptr;
    CZuCvSheet* sheet = BeginAxisDrawing(window, dc, &view);
    if (sheet == nullptr) return;
    CQoFig* fig = GetFig();
    {
        CQoArrangeParam identity;
        identity.Init(nullptr, nullptr, nullptr);
        CQoArrangeParam placement = identity;
        sheet->GetArrangeParam(&placement);
        DPoint origin = TranslateArrangePoint(DPoint{0, 0}, &identity, &placement);
        // Without this a tiny negative rest would be printed as "-0.00".
        if (ZERO(origin.x) != 0) origin.x = 0;
        if (ZERO(origin.y) != 0) origin.y = 0;
        char text[128];
        // Survey sheets, flag 0, print the pair swapped: an origin of x 12.5 and y 3 reads "(3.00
        // , 12.50)". This matches their axis labels.
        if (sheet->GetCoordinate() != 0) {
            std::snprintf(text, sizeof text, "(%.2f , %.2f)", origin.x, origin.y);
        } else {
            std::snprintf(text, sizeof text, "(%.2f , %.2f)", origin.y, origin.x);
        }
        double a = sheet->GetAngle();
        while (a < 0) a += 360.0;
        // The text's base point changes with the quadrant of the sheet's angle. Up to 90 these
        // defaults hold; 120 gives 0 and 2, 200 gives 2 and 0, and -90 is first raised to 270 and
        // gives 2 and 2.
        int horizontal = 1, vertical = 2;
        if (a > 90 && a <= 180) {
            horizontal = 0;
        } else if (a > 180 && a < 270) {
            horizontal = 2;
            vertical = 0;
        } else if (a >= 270 && a < 360) {
            horizontal = 2;
        }
        const AxisPen pen(*view, AxisColour(fig));
        // The text itself stays level; only its base point follows the sheet's angle.
        AxisLabel(*view, DPoint{0, 0}, 0.0, text, horizontal, vertical);
    }
    view->DrawEnd();
}

void CZuCvViewCtrl::SetAreaAndRedraw(int view, const DRect& area) {
    SetArea(view, nullptr, &area, nullptr, 0);
    Redraw(view, 1, 1);
}

// The four values are fractions of the extent, one for each side: with a width of 200, a left
// value of 0.1 moves Min.x by 20. Top belongs to Max.y and bottom to Min.y.
void CZuCvViewCtrl::FitView(int view, double left, double top, double right, double bottom) {
    CQoFig* fig = GetFig();
    CQoElemMask mask;
    if (fig != nullptr && fig->GetFigInt() != nullptr) {
        mask = fig->GetFigInt()->GetDrawMask();
        mask.SetConditionOFF(2, 0);
    } else {
        mask.SetBitAllOn(0);
    }
    CZuCvSheetCtrl* sheets = fig != nullptr ? ZuCvSheetCtrl(fig) : nullptr;
    DRect r{};
    // With no sheets or no rectangle to fit, the view keeps its area and is not redrawn.
    if (sheets == nullptr || sheets->GetMaxRect(&r, &mask) == 0) return;
    const double w = r.Max.x - r.Min.x, h = r.Max.y - r.Min.y;
    const double hx = MarginBase(w, h), vy = MarginBase(h, w);
    r.Min.x -= left * hx;
    r.Max.x += right * hx;
    r.Max.y += top * vy;
    r.Min.y -= bottom * vy;
    SetAreaAndRedraw(view, r);
}

// The margin is added to the caller's own rectangle, so fitting the same one twice widens it
// twice. The scale affects only the area shown and is not written back.
void CZuCvViewCtrl::FitRect(DRect* rect, DPoint* scale) {
    if (rect == nullptr) return;
    Widen(*rect, kFitMargin);
    SetAreaAndRedraw(GetActive(), ScaledAboutCentre(*rect, scale));
}

void CZuCvViewCtrl::FitElem(CQoDtbRecord* record, DPoint* scale) {
    const int view = GetActive();
    CDtRect r;
    r.Empty();  // the record's box grows this
    // A null record or one without a box falls back to the area of the whole figure.
    if (record == nullptr || record->GetMaxRect(&r, 0, 1, nullptr, nullptr) == 0) {
        CQoFig* fig = GetFig();
        if (fig != nullptr && fig->GetFigInt() != nullptr) {
            FigInfo info{};
            fig->GetFigInt()->GetFigInfo(&info);
            const DRect area = info.Area;
            SetArea(view, nullptr, &area, nullptr, 0);
        }
    } else if (r.Min.x == r.Max.x && r.Min.y == r.Max.y) {
        DRect current{};
        GetArea(view, nullptr, &current, nullptr, 0);
        SetArea(view, nullptr, &current, nullptr, 0);
        const DPoint at = r.Min;
        // A single point has no extent to fit and Widen would leave it a point, so the view is
        // zoomed by 2 about it instead.
        Zoom(view, 2.0, &at);
    } else {
        Widen(r, kFitMargin);
        const DRect scaled = ScaledAboutCentre(r, scale);
        SetArea(view, nullptr, &scaled, nullptr, 0);
    }
    Redraw(view, 1, 1);
}

int CZuCvViewCtrl::ZuCvDraw(int dtb, int elem, int colour) {
    CQoFig* fig = GetFig();
    CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    if (ctrl == nullptr) return 0;
    // A negative dtb or a single element goes straight to Draw; only drawing a whole layout paper
    // needs the hiding below.
    if (dtb < 0 || elem > 0) return Draw(dtb, elem, colour);
    CQoDtb* target = ctrl->GetPtr(dtb);
    if (target == nullptr) return 0;
    auto* sheet = ZuCvCast<CZuCvSheet>(*ctrl, target);
    CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(fig);
    if (sheet == nullptr || sheet->IsLayoutPaper() == 0 || sheets == nullptr) return Draw(dtb, elem, colour);
    // The paper shows its own elements; the sheets it places are hidden meanwhile (the
    // paper itself stays shown, or nothing at all would be drawn).
    std::vector<std::uint32_t> kept;
    const int count = sheets->GetSheetCount(1);
    for (int i = 0; i < count; ++i) {
        CZuCvSheet* s = sheets->GetAt(i);
        // One value is kept for each position, 0 for a null sheet, so that the indexes still match
        // when the conditions are put back.
        kept.push_back(s != nullptr ? s->GetCondition() : 0);
        // The flag is added to the present condition. A sheet that was hidden before gets its old
        // value back afterwards and so stays hidden.
        if (s != nullptr && s != sheet) s->SetCondition(s->GetCondition() | kDtbHidden);
    }
    const int drawn = Draw(dtb, elem, colour);
    for (int i = 0; i < count; ++i) {
        if (CZuCvSheet* s = sheets->GetAt(i)) s->SetCondition(kept[static_cast<std::size_t>(i)]);
    }
    return drawn;
}

int CZuCvViewCtrl::IsValidAreaSize(const DRect* rect) {
    if (rect == nullptr) return 0;
    const double values[] = {rect->Min.x, rect->Min.y, rect->Max.x, rect->Max.y};
    for (double v : values) {
        // Written as a negated range test so that NaN, which fails every comparison, is refused as
        // well. The limits themselves are accepted; the order of Min and Max is not checked.
        if (!(v >= -kAreaLimit && v <= kAreaLimit)) return 0;
    }
    return 1;
}

int CZuCvViewCtrl::ResetAreaNoMargin(int view, const DRect* rect, int flag) {
    DRect r{};
    if (rect != nullptr) {
        r = *rect;
    } else if (CQoFig* fig = GetFig(); fig != nullptr && fig->GetFigInt() != nullptr) {
        fig->GetFigInt()->GetArea(&r);
        double angle = 0.0;
        DPoint centre{};
        // A slanted view needs the box around the turned area: 100 by 50 turned by 90 degrees
        // becomes 50 by 100. A rectangle passed in by the caller is not turned.
        if (fig->GetFigInt()->GetSlant(&angle, &centre) != 0) {
            DPoint corners[4] = {r.Min, {r.Max.x, r.Min.y}, r.Max, {r.Min.x, r.Max.y}};
            CDPointArray::RoteArray(corners, 4, &centre, angle);
            // Starts from a real corner, so the minimum and maximum do not take in a point outside
            // the area.
            r = DRect{corners[0], corners[0]};
            for (const DPoint& p : corners) {
                r.Min.x = std::min(r.Min.x, p.x);
                r.Min.y = std::min(r.Min.y, p.y);
                r.Max.x = std::max(r.Max.x, p.x);
                r.Max.y = std::max(r.Max.y, p.y);
            }
        }
    }
    const double w = r.Max.x - r.Min.x, h = r.Max.y - r.Min.y;
    // Shrinks about the centre by the factor 1.02: a width of 102 loses 1 on each side and becomes
    // 100, which an enlargement by 1.02 brings back to 102.
    const double dx = (w - w / 1.02) / 2, dy = (h - h / 1.02) / 2;
    r.Min.x += dx;
    r.Max.x -= dx;
    r.Min.y += dy;
    r.Max.y -= dy;
    return ResetArea(view, &r, flag);
}

// Answers 1 in every case, also when there is no figure, name or block, so the result does not
// show that something was stored. The first argument is ignored.
int CZuCvViewCtrl::Save(int, const char* name) {
    CQoFig* fig = GetFig();
    CQoExtraDataCtrl* extra = fig != nullptr ? fig->GetExtraDataCtrl() : nullptr;
    if (extra == nullptr || name == nullptr) return 1;
    CQoExtraData* block = extra->GetData(name);
    if (block != nullptr) {
        // An existing block is emptied and reused; SetNoSave is called only on a block made here.
        block->SetSize(0);
    } else {
        block = extra->GetDataEx(name);
        if (block == nullptr) return 1;
        block->SetNoSave(1);
    }
    CQoMemFile file(block);
    {
        CArchive ar(&file, CArchive::store, 4096);
        SerializeLayerSave(ar);
        // The archive buffers its output, so it must be closed before the length is read below, or
        // the last bytes would not be counted.
        ar.Close();
    }
    // Taken while the file is still open; the block is then set to exactly this many bytes.
    const std::size_t written = static_cast<std::size_t>(file.GetLength());
    file.Close();
    block->SetSize(written);
    return 1;
}

void CZuCvViewCtrl::SerializeLayerSave(CArchive& ar) {
    CQoLayerCtrl* layers = GetFig()->GetLayerCtrl();
    const int count = layers != nullptr ? layers->GetCount() : 0;
    // A leading 1 and the layer count come first, then name and condition in turn.
    // SerializeLayerLoad reads the same 32-bit values and strings in this order, so a change here
    // needs the same change there.
    ar << static_cast<std::int32_t>(1) << static_cast<std::int32_t>(count);
    for (int i = 0; i < count; ++i) {
        const CQoLayer* layer = layers->GetAt(i);
        if (layer == nullptr) continue;
        ar << CString(layer->GetName());
        ar << static_cast<std::int32_t>(layer->GetCondition());
    }
}

// A missing figure, name or block changes no layer and still answers 1. The label is used only in
// the trace text.
int CZuCvViewCtrl::Load(int, const char* name, const char* label) {
    CQoFig* fig = GetFig();
    CQoExtraDataCtrl* extra = fig != nullptr ? fig->GetExtraDataCtrl() : nullptr;
    CQoExtraData* block = extra != nullptr && name != nullptr ? extra->GetData(name) : nullptr;
    if (block == nullptr) return 1;
    CQoMemFile file(block);
    {
        CArchive ar(&file, CArchive::load, 4096);
        SerializeLayerLoad(ar, label);
        ar.Close();
    }
    file.Close();
    return 1;
}

void CZuCvViewCtrl::SerializeLayerLoad(CArchive& ar, const char* label) {
    CQoLayerCtrl* layers = GetFig()->GetLayerCtrl();
    if (layers == nullptr) return;
    std::int32_t version = 0, count = 0;
    ar >> version >> count;
    // The names of the present layers, by position. Each one is cleared when a stored entry
    // matches it, so those left over at the end are layers the block does not know.
    std::vector<std::string> current;
    for (int i = 0; i < layers->GetCount(); ++i) {
        const CQoLayer* layer = layers->GetAt(i);
        current.emplace_back(layer != nullptr ? layer->GetName() : "");
    }
    Trace(Format("\n< %s >\n", label != nullptr ? label : ""));
    int misses = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        CString layerName;
        std::int32_t condition = 0;
        ar >> layerName >> condition;
        CQoLayer* layer = layers->GetLayer(layerName.GetString());
        if (layer == nullptr) {
            Trace(Format(ZuCvString(16323), layerName.GetString()));
            ++misses;
            // The condition has already been read, so skipping an unknown layer leaves the archive
            // at the next entry.
            continue;
        }
        layer->SetCondition(condition);
        // Looked for at the same position first, then from the start.
        const auto at = static_cast<std::size_t>(i);
        // Clears one name per stored entry, so equal names are paired off one by one. With layers
        // A, B and stored entries B, A, the first entry finds B by the search and the second finds
        // A the same way.
        if (at < current.size() && current[at] == layerName.GetString()) {
            current[at].clear();
        } else {
            for (std::string& n : current) {
                if (n == layerName.GetString()) {
                    n.clear();
                    break;
                }
            }
        }
    }
    for (const std::string& n : current) {
        // Empty means matched, or a layer without a name; neither is reported.
        if (n.empty()) continue;
        Trace(Format(ZuCvString(16322), n.c_str()));
        ++misses;
    }
    // Reported only when the match is complete both ways: no stored entry without a layer and no
    // layer without a stored entry.
    if (misses == 0) Trace(ZuCvString(16324));
    // Called once after all conditions are set, whether or not there were misses.
    layers->Modify(-1);
}
