// Drawing one primitive element record as the figure shows it (filter, layer scale,
// attributes, fill, line-end tips, texts with their keywords) and the figure's
// decorations: origin mark, frame and grid.
#include <cmath>
#include <cstring>
#include <string>

#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/record_transforms.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/dtb_record_text.h"
#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/font/qo_vfont_rec.h"
#include "cad/kernel/view/qo_grid.h"
#include "cad/kernel/view/qo_ocf_arrange.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "cad/kernel/view/qo_view_fig_settings.h"

namespace {

using namespace cad::kernel::view;

// Draws element records and the figure's decorations into the views a CQoViewCtrl holds. A record
// first runs through the tests that may drop it, then gets its layer and colour, and is dispatched
// on its element type to the overload that knows its geometry. Those overloads set colour, style
// and width as modal state and pass -1 further down to leave it alone; outlined kinds share one
// sequence of fill, tips and outline. Layer scaling and decorations work by changing the members
// m_Arrange and m_LayerScale for the length of a call and putting them back afterwards, so a new
// exit path in between must restore them too.
constexpr unsigned kKeep = static_cast<unsigned>(-1);
constexpr std::uint16_t kRecordUnused = 0x0001;  // status bit of a record not in use
constexpr std::uint16_t kNoLayer = 0xFFFF;
constexpr std::uint16_t kPolyOnePiece = 0x0004;  // one line pattern between the tips

// One line-end tip: where it sits and where it points (degrees).
struct Tip {
    int kind;
    DPoint at;
    double angle;
};

// The fill colour number and pattern of a record's fill word (each stored plus 1).
int FillColorNumber(std::uint16_t fill) { return static_cast<int>(fill & 0x0FFF) - 1; }
// The pattern sits in the top four bits and the colour in the low twelve. The word 0x2005 gives
// pattern 2 - 1 = 1 and colour 5 - 1 = 4; a zero word gives -1 for both.
int FillPattern(std::uint16_t fill) { return static_cast<int>(fill >> 12) - 1; }

DPoint ArcPoint(const DtArc& a, double angle) {
    return DPoint{a.Center.x + a.R * cosd(angle), a.Center.y + a.R * sind(angle)};
}

// The point of an elliptic arc at parameter t and the direction it runs there.
Tip EllipseTip(int kind, const DtEllipse& e, double t) {
    // The ratio of the radii is all the direction needs. A vanishing Rl would divide by zero, so
    // such an ellipse is treated as a circle.
    const double k = e.Rl <= 1e-14 ? 1.0 : e.Rs / e.Rl;
    DPoint p{e.Rl * cosd(t), e.Rs * sind(t)};
    const DPoint origin{0.0, 0.0};
    qoRoteDtPoint(&origin, e.Angle, &p);
    p.x += e.Center.x;
    p.y += e.Center.y;
    // The derivative of (Rl cos t, Rs sin t) is (-Rl sin t, Rs cos t); divided by Rl it becomes
    // (-sin t, k cos t). At t = 0 with k = 0.5 this points to 90 degrees. A clockwise arc runs the
    // other way, hence the half turn, and the ellipse's own rotation is added last because t is
    // measured in its unrotated frame.
    double angle = atan2d(k * cosd(t), -sind(t));
    if ((e.Condition & kDtClockwise) != 0) angle += 180.0;
    return Tip{kind, p, angle + e.Angle};
}

void DrawOneTip(CQoViewCtrl& v, const Tip& tip, int direction, const double* tipScale) {
    // A given tipScale must hold two factors, the start tip's at index 0 and the end tip's at
    // index 1; a null one means 1.0 for both.
    v.DrawTip(tip.kind, direction, tip.at.x, tip.at.y, tip.angle, tipScale != nullptr ? tipScale[direction] : 1.0, 1);
}

// The outline cut out of what the tips drawn before it left as a path.
template <class Outline>
void DrawOutsideTips(CQoViewCtrl& v, Outline outline) {
    if (v.IsValidPath(1) != 0) {
        // RGN_DIFF takes the tips' area out of the clip region, so the line does not show through
        // a tip or stick out beyond its point.
        v.SelectClipPath(1, WINDING, RGN_DIFF);
        outline();
        // Pending output has to go out while the reduced clip is still selected; flushed later, it
        // would be drawn under the clip set on the next line.
        v.DrawFlush();
        v.SelectClipPath(0, ALTERNATE, RGN_AND);
    } else {
        outline();
    }
    // Dropped on both branches, so that a following tip starts without this one's path; the
    // three-piece polyline depends on that.
    v.AbortPath(1);
}

// The start tip facing along the start direction (direction 0), the end tip (direction
// 1), then the outline outside them.
template <class Outline>
void DrawTipsAndOutline(CQoViewCtrl& v, const Tip& start, const Tip& end, const double* tipScale, Outline outline) {
    DrawOneTip(v, start, 0, tipScale);
    DrawOneTip(v, end, 1, tipScale);
    DrawOutsideTips(v, outline);
}

// One tip and the segment it ends.
template <class Segment>
void DrawTipAndSegment(CQoViewCtrl& v, const Tip& tip, int direction, const double* tipScale, Segment segment) {
    DrawOneTip(v, tip, direction, tipScale);
    DrawOutsideTips(v, segment);
}

// A line, arc, ellipse or polyline record: into a path being recorded only its geometry;
// else its fill (when filled) under the outline, then the outline plainly or, when its
// tips apply, the tips and the outline cut out of them.
struct Fill {
    bool on;
    int colour;
    int pattern;
};

template <class Outline, class WithTips>
int DrawOutlined(CQoViewCtrl& v, const Fill& fill, bool tips, Outline outline, WithTips withTips) {
    // The caller owns the path being recorded. Filling would begin and abort a path of its own and
    // tips would change the clip, so only the bare outline is added here.
    if (v.IsPathMode(1) != 0) {
        outline();
        return 1;
    }
    if (fill.on) {
        // The outline callback runs twice for a filled element, once to record the area and once
        // to stroke it, so it must have no side effects beyond drawing. The fill goes first
        // because the stroke has to lie on top.
        v.BeginPath(1);
        outline();
        v.EndPath(1);
        v.FillPath(fill.colour, fill.pattern, ALTERNATE, 0);
        v.AbortPath(1);
    }
    if (tips)
        withTips();
    else
        outline();
    return 1;
}

// The grid's walk over a view: each grid point, line or circle in the minor or major
// colour, as the view's own geometry.
struct GridStep {
    CQoView* view;
    int minor;
    int major;
};

int DrawGridItem(CQoGrid::GridTranslate* t, unsigned long user) {
    // The callback's only argument is an integer, so it carries the address of a GridStep on the
    // stack of DrawGrid; it is valid only while the walk runs.
    const GridStep& step = *reinterpret_cast<const GridStep*>(user);
    const CQoGrid& grid = *t->grid;
    int colour = step.minor;
    // Flag 0x2 turns major items on. Family bit 0x1 lets the first index decide and bit 0x2 the
    // second; either match is enough. With bSepX = 5, index 10 is major and 12 minor. A separation
    // of 0 means no major items that way and also keeps the modulo from dividing by zero.
    if ((grid.wFlags & 0x2) != 0 &&
        ((grid.bSepX != 0 && (t->family & 0x1) != 0 && t->first % grid.bSepX == 0) ||
         (grid.bSepY != 0 && (t->family & 0x2) != 0 && t->second % grid.bSepY == 0))) {
        colour = step.major;
    }
    DtElement element{};
    element.Kind = t->kind;
    switch (t->kind) {
    case 0: element.Elem.Point = t->geom.point; break;
    case 1: element.Elem.Line = t->geom.line; break;
    default: element.Elem.Arc = t->geom.arc; break;
    }
    step.view->Draw(&element, 1, colour, grid.nValue, 1);
    return 1;
}

// The record by its kind; 0 for kinds that draw nothing themselves.
int DrawRecordKind(CQoViewCtrl& v, const DtbRecord* record, int colour, double* tipScale) {
    // The generic lambda is instantiated once per element type, so each branch compiles only
    // against its own member of the Kind union. The -1 arguments let each overload take style and
    // width from the record's attributes.
    return DispatchEtype(record->Rec.Etype, [&](auto tag) {
        using Tag = decltype(tag);
        if constexpr (IsEtype<Tag, kEtypePoint>) {
            return v.Draw(&record->Kind.Point, colour, -1);
        } else if constexpr (IsEtype<Tag, kEtypeLine>) {
            return v.Draw(&record->Kind.Line, colour, -1, -1, tipScale);
        } else if constexpr (IsEtype<Tag, kEtypeArc>) {
            return v.Draw(&record->Kind.Arc, colour, -1, -1, tipScale);
        } else if constexpr (IsEtype<Tag, kEtypeEllipse>) {
            return v.Draw(&record->Kind.Ellipse, colour, -1, -1, tipScale);
        } else if constexpr (IsEtype<Tag, kEtypePolyLine>) {
            return v.Draw(&record->Kind.PolyLine, colour, -1, -1, tipScale);
        } else if constexpr (IsEtype<Tag, kEtypeChar>) {
            // Declared outside the call because the returned string may point into it, and it has
            // to live until the text is drawn.
            std::string copy;
            return v.Draw(&record->Kind.Char,
                          dtb_text::RecordString(record->Text.Ptr, record->Text.Length, &copy),
                          colour, -1);
        } else {
            return 0;
        }
    });
}

// The width of a pen in the figure's pen-width unit.
double PenWidth(CQoFigInt* fig, int pen) {
    // Only pens 0 to 15 index the table; any other number, or no figure, gives width 0.
    if (fig == nullptr || pen < 0 || pen > 15) return 0.0;
    return fig->RefColorInfo()->Pen[pen].PenWidth;
}

}  // namespace

// ---- One record ----

int CQoViewCtrl::Draw(const DtbRecord* record, int colour, double* tipScale) {
    if (record == nullptr) return 0;
    if ((record->Cell.Status & (kCellNext | kCellDeleted | kRecordUnused)) != 0) return 0;
    if ((record->Rec.Condition & kElemHidden) != 0) return 0;
    // The placement's layer wins when the placement says so, and also stands in for a record that
    // has none. All later tests and the scale use this effective layer, not the record's own.
    const int layer = (m_Arrange.Cond & SMBCOND_LAYER) != 0 || record->Rec.LayNo == kNoLayer ? m_Arrange.LayNo
                                                                                                : record->Rec.LayNo;
    CQoLayerCtrl* layers = GetLayerCtrl();
    // Ignoring the mask skips the layer's visibility as well, but never the deleted, unused and
    // hidden tests above.
    if ((m_uDrawMode & kModeIgnoreDrawMask) == 0) {
        if ((DrawMask(GetFigInt()) & record) == 0) return 0;
        if (layer != kNoLayer && layers != nullptr && layers->IsVisible(layer) == 0) return 0;
    }
    // Culling: a record or a view whose segment set is 0 is never culled, and a path
    // being recorded takes everything.
    if (IsPathMode(1) == 0 && m_uSegMap != 0 && record->Rec.Segmap != 0 && (m_uSegMap & record->Rec.Segmap) == 0)
        return 0;
    // The value -2 marks drawing without layer scale and is passed on as the layer itself. Either
    // the placement or the record can ask for it.
    const int drawLayer = ((m_Arrange.Cond | record->Rec.Condition) & kElemNoLayerScale) != 0 ? -2 : layer;
    colour = InactiveLayerColor(colour, drawLayer);

    const QoLayerScale scale = layers != nullptr && drawLayer != -2 ? layers->GetScale(drawLayer) : QoLayerScale{};
    if (drawLayer == -2 || (ZERO(scale.x - 1.0) && ZERO(scale.y - 1.0))) {
        DrawSetModal(kKeep, -1, drawLayer, -1, -1, -1);
        return DrawRecordKind(*this, record, colour, tipScale);
    }
    // The placement's translation must not grow with the layer scale.
    const DPoint pos = m_Arrange.Pos, base = m_Arrange.Base;
    // Points are mapped by the placement first and by the layer scale second, so the translation
    // is divided beforehand. With scale 2 a placement at 100 becomes 50, which the layer scale
    // brings back to 100, while the geometry itself still doubles.
    const std::uint32_t cond = m_Arrange.Cond;
    m_Arrange.Pos = DPoint{pos.x / scale.x, pos.y / scale.y};
    m_Arrange.Base = DPoint{base.x / scale.x, base.y / scale.y};
    DrawSetModal(kKeep, -1, drawLayer, -1, -1, -1);
    const int drawn = DrawRecordKind(*this, record, colour, tipScale);
    m_Arrange.Pos = pos;
    m_Arrange.Base = base;
    m_Arrange.Cond = cond;
    return drawn;
}

// Recolours what lies on layers that are not active, if one of the two drawing flags asks for it.
// The given colour is returned whenever a condition fails, including when there is no layer
// control or no such layer.
int CQoViewCtrl::InactiveLayerColor(int colour, int layer) const {
    const unsigned flags = DrawInfoFlags(GetFigInt());
    if ((flags & (kDrawInactiveLayers | kDrawInactiveEnabledLayers)) == 0) return colour;
    // An explicit colour normally stands; only the type drawing modes 1 and 2 let it be
    // overridden, mode 2 just for elements that have a layer.
    if (!(colour == -1 || m_nTypeDrawMode == 1 || (m_nTypeDrawMode == 2 && layer != kNoLayer))) return colour;
    const CQoLayerCtrl* layers = GetLayerCtrl();
    if (layers == nullptr || layers->IsActive(layer) != 0) return colour;
    const CQoLayer* l = layers->GetLayer(layer);
    if (l == nullptr) return colour;
    // With both flags set the wider limit of 2 applies.
    const int highest = (flags & kDrawInactiveEnabledLayers) != 0 ? 2 : 1;
    return l->GetCondition() <= highest ? 0x10000 | 10 : colour;
}

// ---- Primitive records ----

int CQoViewCtrl::Draw(const DtbRecPoint* point, int colour, int style) {
    if (point == nullptr) return 0;
    const int c = colour >= 0 ? colour : ToRecColor(point->Attr.Pen, point->Attr.ColorNo);
    const int s = style >= 0 ? style : point->Attr.Style;
    return DrawPoint(point->Point.x, point->Point.y, m_iElementMarkerSize, c, s);
}

// Sets the modal state that the outline, called with -1 for style and width, then relies on. A
// negative width means the record's pen decides, so the width is set after the modal call. The
// resolved colour is returned for the outline to pass on.
int CQoViewCtrl::BeginRecordOutline(const LinAttr& attr, int colour, int style, int width) {
    const int c = colour >= 0 ? colour : ToRecColor(attr.Pen, attr.ColorNo);
    DrawSetModal(kKeep, -1, -1, c, style >= 0 ? style : attr.Style, width);
    if (width < 0) DrawSetWidth(PenWidth(GetFigInt(), attr.Pen), 1, 1, 1);
    return c;
}

int CQoViewCtrl::RecordFillColor(int colour, std::uint16_t fill) const {
    // A colour lock beats both the caller's colour and the fill word.
    if ((m_uDrawLock & kLockColor) != 0) return -1;
    if (colour < 0) return ToReverseColor(FillColorNumber(fill));
    return ToFigColor(colour);
}

int CQoViewCtrl::Draw(const DtbRecLine* line, int colour, int style, int width, double* tipScale) {
    if (line == nullptr) return 0;
    const int c = BeginRecordOutline(line->Attr, colour, style, width);
    const DtLine& l = line->Line;
    auto outline = [&] { Draw(&l, c, -1, -1); };
    const double angle = atan2d(l.End.y - l.Start.y, l.End.x - l.Start.x);
    // One non-zero tip kind is enough to take the tip path; the other end is then handed on with
    // kind 0. Both tips get the angle from start to end, and the direction argument tells the ends
    // apart.
    return DrawOutlined(*this, Fill{false, 0, 0}, line->Attr.Tips != 0 || line->Attr.Tipe != 0, outline, [&] {
        DrawSetModal(kKeep, -1, -1, c, -1, -1);
        DrawTipsAndOutline(*this, Tip{line->Attr.Tips, l.Start, angle}, Tip{line->Attr.Tipe, l.End, angle},
                           tipScale, outline);
    });
}

int CQoViewCtrl::Draw(const DtbRecArc* arc, int colour, int style, int width, double* tipScale) {
    if (arc == nullptr) return 0;
    const int c = BeginRecordOutline(arc->Attr, colour, style, width);
    const DtArc& a = arc->Arc;
    auto outline = [&] { Draw(&a, c, -1, -1); };
    const Fill fill{(a.Condition & kDtArea) != 0, RecordFillColor(colour, arc->Attr.FillNo),
                    FillPattern(arc->Attr.FillNo)};
    // A full circle has no ends, so its tip attributes are ignored.
    const bool tips = (a.Condition & kDtFull) == 0 && (arc->Attr.Tips != 0 || arc->Attr.Tipe != 0);
    // The direction of travel is at right angles to the radius. Counter-clockwise from 0 to 90
    // degrees with radius 50 about the origin, the start tip sits at (50, 0) facing 90 and the end
    // tip at (0, 50) facing 180.
    const double turn = (a.Condition & kDtClockwise) != 0 ? -90.0 : 90.0;
    return DrawOutlined(*this, fill, tips, outline, [&] {
        DrawSetModal(kKeep, -1, -1, c, -1, -1);
        DrawTipsAndOutline(*this, Tip{arc->Attr.Tips, ArcPoint(a, a.As), a.As + turn},
                           Tip{arc->Attr.Tipe, ArcPoint(a, a.Ae), a.Ae + turn}, tipScale, outline);
    });
}

int CQoViewCtrl::Draw(const DtbRecEllipse* ellipse, int colour, int style, int width, double* tipScale) {
    if (ellipse == nullptr) return 0;
    const int c = BeginRecordOutline(ellipse->Attr, colour, style, width);
    const DtEllipse& e = ellipse->Ellipse;
    auto outline = [&] { Draw(&e, c, -1, -1); };
    const Fill fill{(e.Condition & kDtArea) != 0, RecordFillColor(colour, ellipse->Attr.FillNo),
                    FillPattern(ellipse->Attr.FillNo)};
    const bool tips = (e.Condition & kDtFull) == 0 && (ellipse->Attr.Tips != 0 || ellipse->Attr.Tipe != 0);
    return DrawOutlined(*this, fill, tips, outline, [&] {
        DrawSetModal(kKeep, -1, -1, c, -1, -1);
        DrawTipsAndOutline(*this, EllipseTip(ellipse->Attr.Tips, e, e.As), EllipseTip(ellipse->Attr.Tipe, e, e.Ae),
                           tipScale, outline);
    });
}

int CQoViewCtrl::Draw(const DtbRecPolyLine* poly, int colour, int style, int width, double* tipScale) {
    if (poly == nullptr) return 0;
    const DtPolyLine& p = poly->PolyLine;
    // Checked before any modal state changes. It also guarantees the two points that the tip
    // angles below read at each end.
    if (p.Count < 2 || p.Points == nullptr) return 0;
    const int c = BeginRecordOutline(poly->Attr, colour, style, width);
    const int closed = (p.Condition & kDtPolyClosed) != 0 ? 1 : 0;
    auto outline = [&] { DrawPoly(p.Points, p.Count, closed, c, -1, -1); };
    const Fill fill{(p.Condition & kDtPolyArea) != 0, RecordFillColor(colour, poly->Attr.FillNo),
                    FillPattern(poly->Attr.FillNo)};
    const bool tips = closed == 0 && (poly->Attr.Tips != 0 || poly->Attr.Tipe != 0);
    const DPoint* pts = p.Points;
    const int n = p.Count;
    return DrawOutlined(*this, fill, tips, outline, [&] {
        const Tip start{poly->Attr.Tips, pts[0], atan2d(pts[1].y - pts[0].y, pts[1].x - pts[0].x)};
        const Tip end{poly->Attr.Tipe, pts[n - 1],
                      atan2d(pts[n - 1].y - pts[n - 2].y, pts[n - 1].x - pts[n - 2].x)};
        DrawSetModal(kKeep, -1, -1, c, -1, -1);
        // Two points make a single segment that cannot be split, so both tips cut the same
        // outline.
        if (n < 3 || (p.Condition & kPolyOnePiece) != 0) {
            DrawTipsAndOutline(*this, start, end, tipScale, outline);
            return;
        }
        // Three pieces, each tip cutting only its own segment; the line pattern runs on
        // across them.
        const int pattern = IsPolyPattern();
        // The former setting is kept and put back below, since this may be drawn inside a caller
        // that already runs a pattern on.
        SetPolyPattern(1);
        DrawTipAndSegment(*this, start, 0, tipScale, [&] { DrawPoly(pts, 2, 0, c, -1, -1); });
        // With five points the pieces are 0-1, 1-3 and 3-4. With three points the first and last
        // segments already cover everything and the middle would be a single point.
        if (n > 3) DrawPoly(pts + 1, n - 2, 0, c, -1, -1);
        DrawTipAndSegment(*this, end, 1, tipScale, [&] { DrawPoly(pts + n - 2, 2, 0, c, -1, -1); });
        SetPolyPattern(pattern);
    });
}

// Maps the text's angles, and its sizes if asked, through the nested transform, changing info in
// place. refAngle receives the direction in which lines or columns follow one another.
int CQoViewCtrl::NestedTextFrame(const DPoint& base, ChrInfo* info, double* refAngle) {
    const bool vertical = (info->Attr.Option & 0x1) != 0;
    const double slope = info->Slope;
    double direction = slope + (vertical ? 270.0 : 0.0);
    // Vertical text runs 270 degrees from its slope, so that is the direction to map. If this
    // fails info is still untouched and the caller applies the plain placement instead.
    if (m_pOcfArrange->TranslateAngle(direction) == 0) return 0;
    double second = vertical ? slope : slope - 90.0;
    const int secondMapped = m_pOcfArrange->TranslateAngle(second);
    *refAngle = second;
    // Undoes the 270 degrees: an unchanged direction of 270 gives 360, the same as slope 0.
    info->Slope = direction + (vertical ? 90.0 : 0.0);
    if ((m_Arrange.Cond & SMBCOND_ZOOMCHAR) == 0) return secondMapped;
    // The sizes are the lengths of their vectors mapped from the base point; a shear
    // narrows what stands across the writing direction.
    const auto along = [&](double length, double angle) {
        return DPoint{base.x + length * cosd(angle), base.y + length * sind(angle)};
    };
    // Built with the unmapped slope saved at the top, because OcfTranslate maps these points
    // itself; using info->Slope here would apply the transform twice.
    DPoint p[5] = {base, along(info->Width, slope), along(info->Height, slope + 90.0), along(info->Space, slope),
                   along(info->LineSpace, slope - 90.0)};
    // Without mapped points the sizes stay as they were and only the angles are mapped.
    if (OcfTranslate(5, p) == 0) return secondMapped;
    const auto length = [&](int i) { return std::hypot(p[i].x - p[0].x, p[i].y - p[0].y); };
    const double widthAngle = atan2d(p[1].y - p[0].y, p[1].x - p[0].x);
    const double heightAngle = atan2d(p[2].y - p[0].y, p[2].x - p[0].x);
    // A turn of 30 degrees inside a zoom of (2, 1) maps a 10 by 10 character to sides of about
    // 18.03 and 13.23. The sine of the angle between them is about 0.839, so a horizontal text
    // gets height 11.09, which keeps the mapped area of 200.
    const double across = std::fabs(sind(heightAngle - widthAngle));
    info->Width = length(1);
    info->Height = length(2);
    info->Space = length(3);
    info->LineSpace = length(4);
    if (vertical) {
        info->Width *= across;
        info->Space *= across;
    } else {
        info->Height *= across;
        info->LineSpace *= across;
    }
    return secondMapped;
}

int CQoViewCtrl::Draw(const DtbRecChar* text, const char* string, int colour, int width) {
    if (text == nullptr) return 0;
    const ChrInfo& source = text->Info;
    const int c = colour >= 0 ? colour : ToRecColor(source.Attr.Pen, source.Attr.ColorNo);
    DrawSetModal(kKeep, -1, -1, c, 0, width);
    if (width < 0) DrawSetWidth(PenWidth(GetFigInt(), source.Attr.Pen), 1, 1, 1);

    DPoint base = text->Base;
    // A copy, since zoom and angle are applied to it and the record must stay unchanged.
    ChrInfo info = source;
    // Nested placements that shear map the text's direction and sizes through their own
    // transform; without it the placement's zoom applies to the sizes when it asks so, and
    // its angle to the text.
    double refAngle = 0;
    const int nested = IsOcfArrange() != 0 ? NestedTextFrame(base, &info, &refAngle) : 0;
    if (nested == 0) {
        if ((m_Arrange.Cond & SMBCOND_ZOOMCHAR) != 0) {
            const DPoint zoom = m_Arrange.Zoom;
            qoZoomCharInfo(&zoom, &info);
        }
        info.Slope += m_Arrange.Angle;
    }

    // The keywords are narrow: a UTF-16 text holds none and is laid out whole, as its area is.
    const char* shown = string != nullptr ? string : "";
    // Lives outside the block because shown may point into it until the layout has been built.
    CString replaced;
    if (!dtb_text::IsWide(shown)) {
        // For a keyword without a value, 1 leaves its characters standing and 0 removes them:
        // "Title %M%" with an empty name becomes "Title " on paper.
        const int keep = (m_uDrawMode & kModePaper) != 0 ? 0 : 1;
        ReplaceKeyword(shown, &replaced, GetFig(), keep, m_Arrange.Unit);
        shown = replaced;
    }
    CQoRecVFont font(GetFontStyleCtrl());
    CQoVFont::VfParam param{};
    if (font.ToVfParam(&base, &info, shown, &param) == 0) return 0;
    // Vertical writing keeps the mapped direction across its columns.
    if (nested != 0 && (info.Attr.Option & 0x1) != 0) {
        // Under shear the columns need not stand at right angles to the writing, so their
        // direction is passed separately instead of being derived from the slope.
        param.RefAngle = refAngle;
        param.Flags |= CQoVFont::kRefAngle;
    }
    return Draw(&param, -1, -1) != 0 ? 1 : 0;
}

int CQoViewCtrl::Draw(const CQoVFont::VfParam* text, int colour, int width) {
    if (text == nullptr) return 0;
    DrawSetModal(kKeep, -1, -1, colour, -1, width);
    // The caller's parameters stay as they are; only the copy is mapped.
    CQoVFont::VfParam copy = *text;
    DPoint nestedBase = copy.Base;
    if (IsOcfArrange() != 0 && OcfTranslate(1, &nestedBase) != 0) {
        copy.Base = nestedBase;
    } else {
        // Placement first, layer scale second, the order on which the division in the record
        // overload rests. The nested branch leaves the slope alone, because NestedTextFrame has
        // already mapped it.
        double x = copy.Base.x, y = copy.Base.y;
        if (m_Arrange.IsTranslate() != 0) ArrangeMap(&x, &y);
        LayerMap(&x, &y);
        copy.Base = DPoint{x, y};
        copy.Slope = ScaleAngle(copy.Slope);
    }
    return ForDrawViews(1, [&](CQoView& v) {
        v.DrawModal(m_nDrawColor, 0, m_nDrawWidth);
        return v.Draw(&copy, -1);
    });
}

// ---- Decorations ----

int CQoViewCtrl::DrawOrg(int colour) {
    CQoFigInt* fig = GetFigInt();
    if ((DrawInfoFlags(fig) & kDrawOrigin) == 0) return 0;
    DPoint origin{};
    fig->GetOrgPoint(&origin, -1);
    const double sx = m_LayerScale.x, sy = m_LayerScale.y;
    const CQoArrangeParam arrange = m_Arrange;
    // Scale and placement are neutralised before drawing and restored after it, so the mark lands
    // at the figure's own coordinates.
    m_LayerScale = DPoint{1.0, 1.0};
    // Decorations stand on the sheet: no placement of a part being drawn applies, nested
    // ones included (the nested transform is not put back).
    m_Arrange.Init(GetFig(), nullptr, nullptr);
    m_pOcfArrange->Init(GetFig(), nullptr, 0);
    const int drawn = DrawPoint(origin.x, origin.y, m_iElementMarkerSize, colour, m_OrgStyle);
    m_LayerScale.x = sx;
    m_LayerScale.y = sy;
    m_Arrange = arrange;
    return drawn;
}

// Draws the border of the figure's area, turned with the sheet when the figure has a slant.
// Returns 0 when the frame is switched off.
int CQoViewCtrl::DrawFrame(int colour) {
    CQoFigInt* fig = GetFigInt();
    if ((DrawInfoFlags(fig) & kDrawFrame) == 0) return 0;
    const double sx = m_LayerScale.x, sy = m_LayerScale.y;
    const CQoArrangeParam arrange = m_Arrange;
    m_LayerScale = DPoint{1.0, 1.0};
    // Decorations stand on the sheet: no placement of a part being drawn applies, nested
    // ones included (the nested transform is not put back).
    m_Arrange.Init(GetFig(), nullptr, nullptr);
    m_pOcfArrange->Init(GetFig(), nullptr, 0);

    DRect area{};
    fig->GetArea(&area);
    const int width = static_cast<int>(fig->RefColorInfo()->SysPen[4].SysPenWidth);
    double angle = 0.0;
    DPoint base{};
    int drawn;
    if (fig->GetSlant(&angle, &base) != 0) {
        // A DRect cannot describe a turned rectangle, so its corners are rotated about the slant's
        // base and drawn as a closed polygon. They must be listed in order around the edge, or the
        // sides would cross.
        DPoint corners[4] = {area.Min, {area.Max.x, area.Min.y}, area.Max, {area.Min.x, area.Max.y}};
        for (DPoint& p : corners) qoRoteDtPoint(&base, angle, &p);
        drawn = DrawPoly(corners, 4, 1, colour, 0, width);
    } else {
        drawn = Draw(&area, colour, 0, width);
    }
    m_LayerScale.x = sx;
    m_LayerScale.y = sy;
    m_Arrange = arrange;
    return drawn;
}

int CQoViewCtrl::DrawGrid(int minorColour, int majorColour) {
    CQoFigInt* fig = GetFigInt();
    if ((DrawInfoFlags(fig) & kDrawGrid) == 0) return 0;
    const CQoGrid grid(fig->RefFigCtrl()->Grid);
    const int minor = ToReverseColor(fig->GetSystemColor(minorColour));
    const int major = ToReverseColor(fig->GetSystemColor(majorColour));
    // The grid is drawn under the active layer, whatever layer was last set by a record.
    if (const CQoLayerCtrl* layers = GetLayerCtrl()) DrawSetModal(kKeep, -1, layers->GetActive(), -1, -1, -1);
    ForDrawViews(1, [&](CQoView& view) {
        GridStep step{&view, minor, major};
        grid.Translate(&view, DrawGridItem, reinterpret_cast<unsigned long>(&step));
        return 1;
    });
    return 1;
}

// Redraws the grid only around one point, by walking a small square instead of the whole view.
int CQoViewCtrl::DrawGrid(const DPoint* point, int minorColour, int majorColour) {
    CQoFigInt* fig = GetFigInt();
    if (point == nullptr || (DrawInfoFlags(fig) & kDrawGrid) == 0) return 0;
    const CQoGrid grid(fig->RefFigCtrl()->Grid);
    const int minor = fig->GetSystemColor(minorColour);
    const int major = fig->GetSystemColor(majorColour);
    // Half the smaller pitch keeps the square from reaching beyond one grid cell. With pitches 10
    // and 20 around (20, 40) it covers 15 to 25 by 35 to 45.
    const double half = std::fmin(grid.ptPitch.x, grid.ptPitch.y) / 2.0;
    const DRect square{{point->x - half, point->y - half}, {point->x + half, point->y + half}};
    if (const CQoLayerCtrl* layers = GetLayerCtrl()) DrawSetModal(kKeep, -1, layers->GetActive(), -1, -1, -1);
    ForDrawViews(1, [&](CQoView& view) {
        GridStep step{&view, minor, major};
        grid.Translate(&square, DrawGridItem, reinterpret_cast<unsigned long>(&step));
        return 1;
    });
    return 1;
}
