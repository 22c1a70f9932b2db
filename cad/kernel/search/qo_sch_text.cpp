// The outline of a text element as the search sees it: laid out with the figure's fonts
// after keyword replacement, at its base point times the layer scale; and the range checks
// of texts and whole records, which need it. The kernel's start hands it down as the layout
// of the texts of records without a figure (dtb/text_outline.h).
#include <algorithm>
#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/range_checks.h"
#include "cad/kernel/calc/rectangles.h"
#include "cad/kernel/calc/checks.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/fig_host.h"
#include "cad/kernel/elem/qo_elem.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/font/qo_vfont_rec.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/search/qo_sch_dist_internal.h"
#include "cad/kernel/search/record_range_checks.h"
#include "cad/kernel/view/qo_view_ctrl.h"

namespace {

// The figure whose font styles and keywords the layout uses: the caller's, else the search
// state's, else the manager's active one. The result may be null; LayOut then gives the font no
// style control.
CQoFig* TextFigure(CQoFig* fig) {
    if (fig == nullptr) fig = qoSchModuleState().Fig;
    if (fig == nullptr) {
        // A text is laid out before the kernel's start too (a loose record's): no figure then.
        CQoFigManager* manager = qoFindFigManager();
        fig = manager != nullptr ? manager->GetActive() : nullptr;
    }
    return fig;
}

// Fills the caller's font, from which the caller then reads the corners. A null base or info gives
// false, a null scale counts as 1 by 1 and a null text as empty. Only the base point and the slope
// are altered for the scale; the other fields of info go to the font as they are.
bool LayOut(CQoRecVFont& font, CQoFig* fig, const DPoint* scale, const DPoint* base,
            const ChrInfo* info, const char* text) {
    if (base == nullptr || info == nullptr) return false;
    const DPoint s = scale != nullptr ? *scale : DPoint{1.0, 1.0};
    const DPoint b{base->x * s.x, base->y * s.y};
    ChrInfo ci = *info;
    // A slope that is a multiple of 180 degrees is left alone, since a horizontal baseline stays
    // horizontal. Any other is scaled as a direction: 45 degrees with a scale of 2 by 1 becomes
    // atan2d(70.7, 141.4), about 26.6 degrees.
    if (EQSCALE(s.x, s.y) == 0 && ZEROANGLE(std::fmod(ci.Slope, 180.0), 100.0) == 0) {
        // The baseline keeps its direction through the unequal scale.
        ci.Slope = atan2d(100.0 * sind(ci.Slope) * s.y, 100.0 * cosd(ci.Slope) * s.x);
    }
    fig = TextFigure(fig);
    font.SetFontStyleCtrl(fig != nullptr ? fig->GetFontStyleCtrl() : nullptr);
    CString shown;
    // Keywords are replaced before the layout, so that the corners enclose the text as shown and
    // not the keyword as stored.
    CQoViewCtrl::ReplaceKeyword(text != nullptr ? text : "", &shown, fig, 1, 0);
    return font.MakeData(&b, &ci, shown, 1.0, 1, 0) != 0;
}

}  // namespace

namespace cad::search::detail {

// Leaves the laid-out font with the caller, so that more than the four corners can be read from
// it. No figure is passed, so TextFigure picks one.
bool LayOutText(CQoRecVFont& font, const DPoint* scale, const DPoint* base, const ChrInfo* info,
                const char* text) {
    return LayOut(font, nullptr, scale, base, info, text);
}

}  // namespace cad::search::detail

extern "C" int qoGetRectChar(const DPoint* scale, const DPoint* base, const ChrInfo* info,
                             const char* text, DPoint corners[4]) {
    CQoRecVFont font;
    if (corners == nullptr || !LayOut(font, nullptr, scale, base, info, text)) return 0;
    // A single line gives its own area; any other count, none included, takes the area of the
    // whole text.
    if (font.GetLineCount() == 1) return font.GetLineArea(0, corners, 0) != 0 ? 1 : 0;
    return font.GetArea(corners) != 0 ? 1 : 0;
}

extern "C" int qoCalRectCheckChar(DRect* rect, const double scale[2], const DPoint* base,
                                  const ChrInfo* info, const char* text) {
    const DPoint s = scale != nullptr ? DPoint{scale[0], scale[1]} : DPoint{1.0, 1.0};
    DPoint corners[4];
    if (qoGetRectChar(&s, base, info, text, corners) == 0) {
        // Without an outline the base point is held against the rectangle, both unscaled, and
        // every code but 0 becomes 1.
        DPoint b = *base;
        return qoCalRectCheckPoint(rect, &b) == 0 ? 0 : 1;
    }
    // The corners already carry the scale, so the rectangle must too: at 2 by 2, one from 0 to 10
    // becomes 0 to 20. The caller's rectangle is not changed.
    DRect r{{rect->Min.x * s.x, rect->Min.y * s.y}, {rect->Max.x * s.x, rect->Max.y * s.y}};
    DRect box = cad::search::detail::PointsBox(corners, 4);
    // The upright box round the corners settles a text that is clear of the rectangle. A slanted
    // text's box is larger than its outline, so where the box does meet the rectangle the outline
    // itself decides.
    if (qoCalRectOutSide(&box, &r) != 0) return 1;
    const DtPolyLine outline{4, corners, kDtPolyClosed};
    return qoCalRectCheckPolyLine(&r, &outline);
}

extern "C" {

int qoCalCirCheckChar(const DtArc* circle, const DPoint* scale, const DPoint* base,
                      const ChrInfo* info, const char* text) noexcept {
    DPoint corners[4];
    if (qoGetRectChar(scale, base, info, text, corners) == 0)
        return qoCalCirCheckPoint(circle, base);
    DtArc scaled = *circle;
    scaled.Center.x *= scale->x;
    scaled.Center.y *= scale->y;
    // Unequal factors would turn the circle into an ellipse. It stays a circle, sized by the
    // smaller factor so that it fits within that ellipse: radius 5 at 2 by 1 remains 5.
    scaled.R *= std::min(scale->x, scale->y);
    const DtPolyLine outline{4, corners, kDtPolyClosed};
    return qoCalCirCheckPolyLine(&scaled, &outline);
}

// Etype says which member of Kind is read, so the two must agree. Kinds without a case here give
// -1.
int qoCalCirCheck(const DtArc* circle, const DPoint* scale, const DtbRecord* rec) noexcept {
    const DtbRecKind& k = rec->Kind;
    return DispatchEtype(
        rec->Rec.Etype,
        DtbEtypeCases{[&](DtbEtype<kEtypePoint>) {
                          const DPoint p = k.Point.Point;
                          return qoCalCirCheckPoint(circle, &p);
                      },
                      [&](DtbEtype<kEtypeLine>) {
                          const DtLine l = k.Line.Line;
                          return qoCalCirCheckLine(circle, &l);
                      },
                      [&](DtbEtype<kEtypeArc>) { return qoCalCirCheckArc(circle, &k.Arc.Arc); },
                      [&](DtbEtype<kEtypeChar>) {
                          const DPoint base = k.Char.Base;
                          return qoCalCirCheckChar(circle, scale, &base, &k.Char.Info,
                                                   rec->Text.Ptr);
                      },
                      [&](DtbEtype<kEtypeEllipse>) {
                          return qoCalCirCheckEllipse(circle, &k.Ellipse.Ellipse);
                      },
                      [&](DtbEtype<kEtypePolyLine>) {
                          return qoCalCirCheckPolyLine(circle, &k.PolyLine.PolyLine);
                      },
                      [](auto) { return -1; }});
}

int qoCalRectCheck(DRect* rect, const double scale[2], const DtbRecord* rec) noexcept {
    const DtbRecKind& k = rec->Kind;
    return DispatchEtype(
        rec->Rec.Etype,
        DtbEtypeCases{[&](DtbEtype<kEtypePoint>) {
                          const DPoint p = k.Point.Point;
                          return qoCalRectCheckPoint(rect, &p);
                      },
                      [&](DtbEtype<kEtypeLine>) {
                          // Unlike qoCalRectCheckLine, a single crossing counts as passing through.
                          const DtLine l = k.Line.Line;
                          const bool s = qoCalRectCheckPoint(rect, &l.Start) == 0;
                          const bool e = qoCalRectCheckPoint(rect, &l.End) == 0;
                          // The codes are 0 for both ends inside, 3 for one, 4 for none but a
                          // crossing, 1 for neither. With a rectangle from (0,0) to (10,10), the
                          // line (5,5) to (15,5) gives 3 and (-5,5) to (15,5) gives 4.
                          if (s) return e ? 0 : 3;
                          if (e) return 3;
                          DPoint x[4];
                          return qoCalCrossRectLine(rect, &l, x) > 0 ? 4 : 1;
                      },
                      [&](DtbEtype<kEtypeArc>) { return qoCalRectCheckArc(rect, &k.Arc.Arc); },
                      [&](DtbEtype<kEtypeChar>) {
                          const DPoint base = k.Char.Base;
                          return qoCalRectCheckChar(rect, scale, &base, &k.Char.Info,
                                                    rec->Text.Ptr);
                      },
                      [&](DtbEtype<kEtypeEllipse>) {
                          return qoCalRectCheckEllipse(rect, &k.Ellipse.Ellipse);
                      },
                      [&](DtbEtype<kEtypePolyLine>) {
                          return qoCalRectCheckPolyLine(rect, &k.PolyLine.PolyLine);
                      },
                      [](auto) { return -1; }});
}

}  // extern "C"

// A record's own rectangle check, here with the text layout it needs: a text is scaled
// by its layer.
int CQoDtbRecord::CheckRect(DRect* rect) const {
    double scale[2] = {1.0, 1.0};
    // The layer is asked for texts only, as qoCalRectCheck uses the scale for no other kind. A
    // text without a figure keeps factors of 1.
    if (GetEtype() == kEtypeChar) {
        if (const FigHost* fig = GetFigHost()) {
            const QoLayerScale s = fig->GetLayerScale(static_cast<int>(GetLayNo()));
            scale[0] = s.x;
            scale[1] = s.y;
        }
    }
    return qoCalRectCheck(rect, scale, m_pRec);
}

// Gives the outline in unscaled coordinates, as a closed polyline of four corners. Unlike
// qoGetRectChar, it takes the area of the whole text for a single line too. On a return of 0, out
// has not been touched.
int qoText2CheckElem(CQoFig* fig, const DPoint* scale, const DPoint* base, const ChrInfo* info,
                     const char* text, CQoElem* out) {
    CQoRecVFont font;
    if (out == nullptr || !LayOut(font, fig, scale, base, info, text)) return 0;
    DPoint corners[4];
    if (font.GetArea(corners) == 0) return 0;
    const DPoint s = scale != nullptr ? *scale : DPoint{1.0, 1.0};
    // Takes the layout's scale out again: a base x of 10 with factor 2 is laid out at 20 and comes
    // back as 10. Neither factor may be 0.
    for (DPoint& c : corners) {
        c.x /= s.x;
        c.y /= s.y;
    }
    const DtPolyLine outline{4, corners, kDtPolyClosed};
    out->SetDt(&outline);
    return 1;
}
