// Drawing a hatching: its loops become the view's path, the drawer of its kind paints the
// inside of that path (a brush fill, hatch lines, SXF line families or pattern tiles, all
// clipped by the path and made anew at every draw), then the loops that are part of the
// drawing are outlined. Every change to the view controller is put back before returning.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/search/qo_hatching_internal.h"
#include "cad/kernel/view/qo_ocf_arrange.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "cad/kernel/view/qo_view_fig_settings.h"

using namespace qo_hatching;

namespace {

constexpr unsigned kLayerLock = CQoViewCtrl::kLockLayer;
constexpr unsigned kColourLock = CQoViewCtrl::kLockColor;
constexpr unsigned kWidthLock = CQoViewCtrl::kLockWidth;
constexpr std::uint32_t kNoLayer = 0xFFFF;
constexpr int kDrawNoLayer = -2;

// What a draw reads of the figures: the draw mask, pen table and arrange database come
// from the record's figure (the view's for a detached hatching), scales and layers from
// the view's.
struct Figures {
    CQoFig* own = nullptr;
    CQoFigInt* ownInt = nullptr;
    CQoFigInt* viewInt = nullptr;
    CQoLayerCtrl* layers = nullptr;

    Figures(const CQoDtbRecord* record, CQoViewCtrl* ctrl) {
        CQoDtbCtrl* dtbs = record != nullptr ? record->GetDtbCtrl() : nullptr;
        own = dtbs != nullptr && dtbs->GetFig() != nullptr ? dtbs->GetFig() : ctrl->GetFig();
        ownInt = own != nullptr ? own->GetFigInt() : nullptr;
        viewInt = ctrl->GetFigInt();
        layers = ctrl->GetLayerCtrl();
    }
    const CQoElemMask& Mask() const { return cad::kernel::view::DrawMask(ownInt); }
    // The bit sets hold 256 numbers: a pen, colour or style beyond them is not admitted.
    bool Admits(const _HatchAttr& a, bool style) const {
        const CQoElemMask& m = Mask();
        return m.TestPen(a.Pen, 0) != 0 && m.TestColorNo(a.ColorNo, 0) != 0 &&
               (!style || m.TestLineStyle(a.Style, 0) != 0);
    }
    // The argument when it names a colour, else the attribute's colour or its pen's.
    int Colour(const _HatchAttr& a, int colour) const {
        if (colour >= 0) return colour;
        if (a.ColorNo != 0 && a.ColorNo <= 256) return a.ColorNo - 1;
        return ownInt != nullptr ? ownInt->GetPenColor(a.Pen) : 0;
    }
    // The pen table has 16 pens; another pen number has no width.
    double Width(int pen) const {
        return ownInt != nullptr && CQoFigInt::IsPen(pen) != 0
                   ? ownInt->RefColorInfo()->Pen[pen].PenWidth
                   : 0.0;
    }
    double FigScale() const {
        return viewInt != nullptr ? viewInt->GetFigScale(nullptr, nullptr) : 1.0;
    }
    DPoint LayerScale(int layer) const {
        if (layers == nullptr || layer < 0) return DPoint{1, 1};
        const QoLayerScale s = layers->GetScale(layer);
        return DPoint{s.x > 0 ? s.x : 1.0, s.y > 0 ? s.y : 1.0};
    }
};

void SetPen(CQoViewCtrl* v, const Figures& figs, const _HatchAttr& a, int colour, bool style) {
    v->DrawSetColor(figs.Colour(a, colour), colour < 0 ? 1 : 0);
    if (style) v->DrawSetStyle(a.Style);
    v->DrawSetWidth(figs.Width(a.Pen), 1, 1, 1);
}

// The view whose region codes and device lengths count: the one being drawn, or the
// only one.
CQoView* TestView(CQoViewCtrl* v) {
    if (CQoView* view = v->GetView(v->DrawGetView())) return view;
    return v->GetCount() == 1 ? v->GetAt(0) : nullptr;
}

// The loop's elements into the view (into its path while one is open); a polyline whose
// chunks run past the loop is passed over.
void DrawLoopElements(CQoViewCtrl* v, const DtElement* elems, int count) {
    std::vector<DPoint> pts;
    for (int i = 0; i < count; ++i) {
        const DtElement& e = elems[i];
        if (e.Kind == kDtElemPolyLineNext) continue;
        if (e.Kind == kDtElemPolyLineFirst && ChainPoints(&e, count - i, &pts) <= 0) continue;
        v->Draw(&e, 1, -1, -1, -1);
    }
}

template <class Fn>
void ForEachLoop(const CQoHatching::Tables& t, Fn&& fn) {
    const DtElement* own = t.elems;
    const DtElement* work = t.work;
    for (int l = 0; l < t.info->nLoop; ++l) {
        const _HatchLoopNum& loop = t.loops[l];
        const bool useWork = loop.nWorkElem > 0 && work != nullptr;
        fn(loop, useWork ? work : own, useWork ? loop.nWorkElem : loop.nElem);
        own += loop.nElem;
        if (work != nullptr) work += loop.nWorkElem;
    }
}

void Corners(const DRect& r, DPoint out[4]) {
    out[0] = r.Min;
    out[1] = DPoint{r.Max.x, r.Min.y};
    out[2] = r.Max;
    out[3] = DPoint{r.Min.x, r.Max.y};
}

// The placement's zoom and turn about the origin, its move, then the layer scale.
void Place(const ArrangeParam& p, const DPoint& s, DPoint* pts, int n) {
    const DPoint origin{0, 0};
    const DPoint zoom = p.Zoom;
    for (int i = 0; i < n; ++i) {
        qoZoomDtPoint(&origin, &zoom, &pts[i]);
        qoRoteDtPoint(&origin, p.Angle, &pts[i]);
        pts[i].x = (pts[i].x + p.Pos.x - p.Base.x) * s.x;
        pts[i].y = (pts[i].y + p.Pos.y - p.Base.y) * s.y;
    }
}

void DivideTranslation(ArrangeParam* p, const DPoint& s) {
    p->Pos = DPoint{p->Pos.x / s.x, p->Pos.y / s.y};
    p->Base = DPoint{p->Base.x / s.x, p->Base.y / s.y};
}

// Whether every point lies beyond one and the same edge of the view.
bool BeyondOneEdge(const CQoView* view, const DPoint* pts, int n) {
    unsigned common = 0xF;
    for (int i = 0; i < n; ++i) common &= view->PointMap(pts[i].x, pts[i].y);
    return common != 0;
}

// The colour of hatch lines while types are drawn in their colours: the dimmed colour of
// an inactive layer where the figure asks for it, else the colour of type 1; false when
// the lines are not drawn at all.
bool TypeColour(CQoViewCtrl* v, const Figures& figs, int* colour) {
    if (v->GetTypeDrawMode() != 1) return true;
    const unsigned flags = cad::kernel::view::DrawInfoFlags(figs.viewInt);
    const int layer = v->DrawGetLayer();
    if ((flags & (cad::kernel::view::kDrawInactiveLayers |
                  cad::kernel::view::kDrawInactiveEnabledLayers)) != 0 &&
        layer != static_cast<int>(kNoLayer) && figs.layers != nullptr &&
        figs.layers->IsActive(layer) == 0 && figs.viewInt != nullptr) {
        const CQoLayer* l = figs.layers->GetLayer(layer);
        const int highest = (flags & cad::kernel::view::kDrawInactiveEnabledLayers) != 0 ? 2 : 1;
        if (l != nullptr && l->GetCondition() <= highest &&
            figs.viewInt->RefColorInfo()->SysPen[10].SysPenIndex != -1) {
            *colour = kSystemColorBit | 10;
            return true;
        }
    }
    *colour = v->GetTypeDrawColor(1);
    return *colour >= 0;
}

void FillSolid(CQoViewCtrl* v, const Figures& figs, const _HatchAttr& a, int colour) {
    v->DrawSetColor(figs.Colour(a, colour), colour < 0 ? 1 : 0);
    v->FillPath(-1, -1, ALTERNATE, 0);
}

// Lines and tiles one draw may make: a hatching whose pitch is tiny against its extent
// draws no lines rather than stalling the view.
constexpr double kMaxDrawLines = 1 << 20;
constexpr double kMaxDrawTiles = 1 << 18;

// One family of parallel lines over the corners: at the base and every step from it,
// the steps taken in turn, across the direction angle.
struct LineSweep {
    DPoint corners[4];
    DPoint base{};
    double angle = 0;
    std::vector<double> steps;
    double cycle = 1;

    // The number of lines Run draws.
    double Count() const {
        DPoint r[2];
        Box(r);
        const double start = Start(r[0].y);
        return std::ceil((r[1].y - start) / cycle) * static_cast<double>(steps.size());
    }
    template <class Fn>
    void Run(Fn&& fn) const {
        DPoint r[2];
        Box(r);
        double y = Start(r[0].y);
        while (y < r[1].y) {
            for (double step : steps) {
                DtLine l{{r[0].x, y}, {r[1].x, y}};
                qoRoteDtLine(&base, angle, &l);
                fn(l);
                y += step;
                if (y >= r[1].y) break;
            }
        }
    }

private:
    // The first line: whole cycles from the base, one cycle below the box.
    double Start(double low) const {
        const double y0 = low - cycle;
        return base.y - cycle * std::trunc((base.y - y0) / cycle);
    }
    // The corners turned about the base by minus the angle: their box.
    void Box(DPoint out[2]) const {
        DPoint pts[4];
        std::copy(corners, corners + 4, pts);
        for (DPoint& p : pts) qoRoteDtPoint(&base, -angle, &p);
        out[0] = out[1] = pts[0];
        for (const DPoint& p : pts) {
            out[0] = DPoint{std::min(out[0].x, p.x), std::min(out[0].y, p.y)};
            out[1] = DPoint{std::max(out[1].x, p.x), std::max(out[1].y, p.y)};
        }
    }
};

// Hatch-line placement shared by the line and SXF line drawers: the corners and origins
// taken into the frame the lines are drawn in, and the placement set for drawing them.
struct LineFrame {
    bool scaled = false;
    bool chainOff = false;
    DPoint pts[8];  // four corners, then the origins
    int n = 0;
};

void TakeLineFrame(CQoViewCtrl* v, const _HatchInfo& info, const DPoint& layerScale, bool scaled,
                   LineFrame* f) {
    CQoArrangeParam& p = *v->RefArrangeParam();
    const DPoint origin{0, 0};
    if (scaled) {
        // The placement stays: the lines follow its zoom and turn, measured without them.
        const DPoint zoom = p.Zoom;
        const DPoint inverse{1 / zoom.x, 1 / zoom.y};
        for (int i = 0; i < f->n; ++i) {
            qoZoomDtPoint(&origin, &zoom, &f->pts[i]);
            qoRoteDtPoint(&origin, p.Angle, &f->pts[i]);
            qoZoomDtPoint(&origin, &layerScale, &f->pts[i]);
            qoRoteDtPoint(&origin, -p.Angle, &f->pts[i]);
            qoZoomDtPoint(&origin, &inverse, &f->pts[i]);
        }
        if (p.LayNo != kNoLayer || p.Level > 0) {
            p.Pos = DPoint{p.Pos.x * layerScale.x, p.Pos.y * layerScale.y};
            p.Base = DPoint{p.Base.x * layerScale.x, p.Base.y * layerScale.y};
        }
    } else {
        if (v->IsOcfArrange() != 0 && v->OcfTranslate(f->n, f->pts) != 0) {
            v->EnableOcfArrange(0);
            f->chainOff = true;
        } else {
            Place(p, layerScale, f->pts, f->n);
        }
        // The points are in the view's frame now: the lines are drawn as they are.
        p.Angle = 0;
        p.Zoom = DPoint{1, 1};
        p.Pos = DPoint{0, 0};
        p.Base = DPoint{0, 0};
    }
    p.LayNo = static_cast<std::uint16_t>(info.Param.Layer);
    p.Cond = SMBCOND_NOSCALE | (f->chainOff ? SMBCOND_STOP : 0);
}

// After drawing clipped to the path: the clip removed, the draw layer and the lock word
// as they were.
void EndClipped(CQoViewCtrl* v, int layer, unsigned lock) {
    v->DrawFlush();
    v->SelectClipPath(0, ALTERNATE, RGN_AND);
    v->DrawSetLock(0u);
    v->DrawSetLayer(layer);
    v->DrawSetLock(lock);
}

// Hatch lines are drawn on no layer, so no layer scale applies to them a second time.
template <class Fn>
void DrawClippedLines(CQoViewCtrl* v, Fn&& draw) {
    const int layer = v->DrawGetLayer();
    const unsigned lock = v->DrawGetLock();
    v->DrawSetLock(0, kLayerLock);
    v->DrawSetLayer(kDrawNoLayer);
    v->DrawSetLock(1, kLayerLock);
    draw();
    EndClipped(v, layer, lock);
}

}  // namespace

int CQoHatching::Draw(CQoViewCtrl* ctrl, int colour) {
    if (ctrl == nullptr) return 0;
    const Figures figs(m_pRecord, ctrl);
    const CQoElemMask& mask = figs.Mask();
    if (mask.TestNodeHat(0) == 0 || mask.TestEtcStyle(kMaskFilled, 0) == 0) return 0;
    const Tables t = GetTables();
    _HatchInfo* info = t.info;
    ArrangeParam saved;
    ctrl->GetArrangeParam(&saved);
    CQoArrangeParam& p = *ctrl->RefArrangeParam();

    int layer = static_cast<int>(info->Param.Layer);
    DPoint scale{1, 1};
    if ((p.Cond & SMBCOND_LAYER) != 0) layer = p.LayNo;
    if ((p.Cond & SMBCOND_NOSCALE) != 0) {
        layer = kDrawNoLayer;
    } else if (info->Param.Layer == kNoLayer && (p.Cond & SMBCOND_LAYER) == 0) {
        layer = p.LayNo;
        scale = figs.LayerScale(layer);
        DivideTranslation(&p, scale);
    } else if (p.LayNo == kNoLayer && p.Level > 0) {
        scale = figs.LayerScale(layer);
        DivideTranslation(&p, scale);
    } else {
        scale = figs.LayerScale(layer);
    }

    if (CQoView* view = TestView(ctrl); view != nullptr && ctrl->IsPathMode(1) == 0) {
        DPoint pts[4];
        Corners(info->Area, pts);
        if (ctrl->IsOcfArrange() == 0 || ctrl->OcfTranslate(4, pts) == 0) Place(p, scale, pts, 4);
        if (BeyondOneEdge(view, pts, 4)) {
            ctrl->SetArrangeParam(&saved);
            return 0;
        }
    }
    info->Param.Layer = static_cast<std::uint32_t>(layer);

    const int oldLayer = ctrl->DrawGetLayer();
    const bool layerLocked = (ctrl->DrawGetLock() & kLayerLock) != 0;
    ctrl->DrawSetLock(0, kLayerLock);
    ctrl->DrawSetLayer(layer);
    const bool pathSaved = ctrl->IsValidPath(1) != 0 && ctrl->SavePath() != 0;
    ctrl->DrawFlush();
    ctrl->AbortPath(1);
    ForEachLoop(t, [&](const _HatchLoopNum&, const DtElement* elems, int count) {
        ctrl->BeginPath(1);
        DrawLoopElements(ctrl, elems, count);
        ctrl->EndPath(1);
    });

    int result = 0;
    switch (info->Param.Type) {
        case Fill:
            result = DrawFill(ctrl, colour);
            break;
        case Line:
            result = DrawLine(ctrl, colour);
            break;
        case Pattern:
        case Pattern2:
            result = DrawPattern(ctrl, colour);
            break;
        case Line2:
            result = DrawSxfLine(ctrl, colour);
            break;
        case AreaControl:
            result = m_iACFillColor == -2 ? 1 : DrawFill(ctrl, colour);
            break;
        default:
            break;
    }

    ctrl->SetArrangeParam(&saved);
    ctrl->AbortPath(1);
    if (pathSaved) ctrl->RestorePath();

    const bool areaControl = info->Param.Type == AreaControl;
    const bool outlines =
        !(areaControl && m_iACColor == -2) && !(ctrl->GetTypeDrawMode() == 1 && colour < 0);
    if (outlines) {
        const bool forced = areaControl && m_iACColor >= 0;
        int arg = colour;
        ForEachLoop(t, [&](const _HatchLoopNum& loop, const DtElement* elems, int count) {
            const bool shown = (loop.Option & 1u) != 0;
            if (!shown && !forced) return;
            _HatchAttr a;
            std::memcpy(&a, &loop.Attr, sizeof a);
            if (!figs.Admits(a, true)) return;
            int use = arg;
            if (forced) {
                const bool colourLock = (ctrl->DrawGetLock() & kColourLock) != 0;
                const int drawColour = ctrl->DrawGetColor();
                if (!(colourLock && drawColour != -1) && arg == -1 &&
                    !(shown && colourLock && drawColour == -1)) {
                    arg = m_iACColor;
                    use = arg;
                } else if (shown && colourLock && drawColour == -1) {
                    use = -1;
                }
            }
            SetPen(ctrl, figs, a, use, true);
            DrawLoopElements(ctrl, elems, count);
        });
    }

    ctrl->DrawSetLock(0, kLayerLock);
    ctrl->DrawSetLayer(oldLayer);
    if (layerLocked) ctrl->DrawSetLock(1, kLayerLock);
    return result;
}

int CQoHatching::DrawFill(CQoViewCtrl* ctrl, int colour) {
    if (ctrl == nullptr) return 0;
    const _HatchInfo* info = GetInfo();
    if (info->Param.Type != Fill && info->Param.Type != AreaControl) return 0;
    _HatchFill fill;
    std::memcpy(&fill, &info->Param.Fill, sizeof fill);
    if ((info->Param.Type == AreaControl && m_iACFillColor == -2) || (fill.Option & 1u) != 0)
        return 1;
    if (ctrl->IsValidPath(1) == 0) return 0;
    const Figures figs(m_pRecord, ctrl);
    if ((ctrl->GetTypeDrawMode() == 1 && colour < 0) || !figs.Admits(fill.Attr, false)) return 1;
    int transparency = fill.Transparency;
    if (colour == kSystemColorBit || (colour > 0 && (colour & 0x20000) != 0)) transparency = 0;
    // Types 1 to 6 are the six hatch brushes; any other stored value fills solid.
    const int brush = fill.Type >= 1 && fill.Type <= 6 ? fill.Type - 1 : -1;
    ctrl->DrawSetColor(figs.Colour(fill.Attr, colour), colour < 0 ? 1 : 0);
    ctrl->FillPath(-1, brush, ALTERNATE, transparency);
    return 1;
}

int CQoHatching::DrawLine(CQoViewCtrl* ctrl, int colour) {
    if (ctrl == nullptr) return 0;
    const _HatchInfo* info = GetInfo();
    if (info->Param.Type != Line || ctrl->IsValidPath(1) == 0) return 0;
    _HatchLine hl;
    std::memcpy(&hl, &info->Param.Line, sizeof hl);
    const Figures figs(m_pRecord, ctrl);
    if (!figs.Admits(hl.Attr, true)) return 1;
    if (!TypeColour(ctrl, figs, &colour)) return 1;
    CQoArrangeParam& p = *ctrl->RefArrangeParam();
    const bool scaled = (info->Param.Option & 1u) != 0 && p.Level > 0;
    const double f = (info->Param.Option & 1u) != 0 ? 1.0 : figs.FigScale();
    const DPoint layerScale = figs.LayerScale(ctrl->DrawGetLayer());
    // Counts from a file index arrays of four.
    if (hl.nPitch < 1) return 0;
    const int nPitch = std::min(hl.nPitch, 4);
    const int nAngle = std::clamp(hl.nAngle, 0, 4);
    std::vector<double> steps;
    double cycle = 0;
    for (int i = 0; i < nPitch; ++i) {
        const double pitch = hl.Pitch[i] / f;
        if (ZERO(pitch)) return 0;
        steps.push_back(pitch);
        cycle += pitch;
    }
    // A cycle that does not move the lines on would never end.
    if (!(cycle > 0) || ZERO(cycle)) return 0;

    CQoView* view = TestView(ctrl);
    if (view != nullptr) {
        const double length = scaled ? CDtLine::ScaleLength(cycle, 90, p.Zoom, 0) : cycle;
        if (view->Translate(length, -1) + (ctrl->IsOcfArrange() != 0 ? 1 : 0) <= 1) {
            FillSolid(ctrl, figs, hl.Attr, colour);
            return 1;
        }
    }

    LineFrame frame;
    Corners(info->Area, frame.pts);
    frame.pts[4] = hl.Base;
    frame.n = 5;
    std::vector<LineSweep> sweeps;
    double lines = 0;
    {
        // Measured on the points as they will be placed, before anything is drawn.
        LineFrame probe = frame;
        ArrangeParam keep;
        ctrl->GetArrangeParam(&keep);
        TakeLineFrame(ctrl, *info, layerScale, scaled, &probe);
        ctrl->SetArrangeParam(&keep);
        for (int i = 0; i < nAngle; ++i) {
            LineSweep s;
            std::copy(probe.pts, probe.pts + 4, s.corners);
            s.base = probe.pts[4];
            s.angle = hl.Angle[i];
            s.steps = steps;
            s.cycle = cycle;
            lines += s.Count();
            sweeps.push_back(s);
        }
    }
    // Too many lines for the extent: nothing is drawn rather than the view stalling.
    if (!(lines <= kMaxDrawLines)) return 0;
    if (ctrl->SelectClipPath(1, ALTERNATE, RGN_AND) == 0) return 0;
    TakeLineFrame(ctrl, *info, layerScale, scaled, &frame);

    DrawClippedLines(ctrl, [&] {
        SetPen(ctrl, figs, hl.Attr, colour, true);
        for (const LineSweep& s : sweeps)
            s.Run([&](const DtLine& l) { ctrl->Draw(&l, -1, -1, -1); });
    });
    return 1;
}

int CQoHatching::DrawSxfLine(CQoViewCtrl* ctrl, int colour) {
    if (ctrl == nullptr) return 0;
    const _HatchInfo* info = GetInfo();
    if (info->Param.Type != Line2 || ctrl->IsValidPath(1) == 0) return 0;
    const Figures figs(m_pRecord, ctrl);
    if (!TypeColour(ctrl, figs, &colour)) return 1;
    _HatchSxfLine sx;
    std::memcpy(&sx, &info->Param.SxfLine, sizeof sx);
    // A stored count indexes four families; none leaves nothing to draw.
    const int nLine = std::min(sx.nLine, 4);
    if (nLine <= 0) return 1;
    CQoArrangeParam& p = *ctrl->RefArrangeParam();
    const bool scaled = (info->Param.Option & 1u) != 0 && p.Level > 0;
    const double f = (info->Param.Option & 1u) != 0 ? 1.0 : figs.FigScale();
    const DPoint layerScale = figs.LayerScale(ctrl->DrawGetLayer());

    if (CQoView* view = TestView(ctrl)) {
        int narrow = 0;
        for (int i = 1; i < nLine; ++i)
            if (sx.Line[i].Pitch < sx.Line[narrow].Pitch) narrow = i;
        double length = sx.Line[narrow].Pitch / f;
        if (scaled)
            length = CDtLine::ScaleLength(
                length, CDtLine::ScaleAngle(sx.Line[narrow].Angle, p.Zoom, 0) + 90, p.Zoom, 0);
        if (view->Translate(length, -1) + (ctrl->IsOcfArrange() != 0 ? 1 : 0) <= 1) {
            if (figs.Admits(sx.Line[narrow].Attr, false))
                FillSolid(ctrl, figs, sx.Line[narrow].Attr, colour);
            return 1;
        }
    }

    LineFrame frame;
    Corners(info->Area, frame.pts);
    for (int i = 0; i < nLine; ++i)
        frame.pts[4 + i] =
            DPoint{sx.Base.x + sx.Line[i].Offset.x / f, sx.Base.y + sx.Line[i].Offset.y / f};
    frame.n = 4 + nLine;
    LineFrame probe = frame;
    ArrangeParam keep;
    ctrl->GetArrangeParam(&keep);
    TakeLineFrame(ctrl, *info, layerScale, scaled, &probe);
    ctrl->SetArrangeParam(&keep);
    LineSweep sweeps[4];
    bool drawn[4] = {};
    double lines = 0;
    for (int i = 0; i < nLine; ++i) {
        const double pitch = sx.Line[i].Pitch / f;
        // A family that does not move on has no lines.
        if (!figs.Admits(sx.Line[i].Attr, true) || ZERO(pitch) || !(pitch > 0)) continue;
        std::copy(probe.pts, probe.pts + 4, sweeps[i].corners);
        sweeps[i].base = probe.pts[4 + i];
        sweeps[i].angle = sx.Line[i].Angle;
        sweeps[i].steps = {pitch};
        sweeps[i].cycle = pitch;
        lines += sweeps[i].Count();
        drawn[i] = true;
    }
    if (!(lines <= kMaxDrawLines)) return 0;
    if (ctrl->SelectClipPath(1, ALTERNATE, RGN_AND) == 0) return 0;
    TakeLineFrame(ctrl, *info, layerScale, scaled, &frame);

    DrawClippedLines(ctrl, [&] {
        for (int i = 0; i < nLine; ++i) {
            if (!drawn[i]) continue;
            SetPen(ctrl, figs, sx.Line[i].Attr, colour, true);
            sweeps[i].Run([&](const DtLine& l) { ctrl->Draw(&l, -1, -1, -1); });
        }
    });
    return 1;
}

int CQoHatching::DrawPattern(CQoViewCtrl* ctrl, int colour) {
    if (ctrl == nullptr) return 0;
    const _HatchInfo* info = GetInfo();
    const std::uint32_t type = info->Param.Type;
    if ((type != Pattern && type != Pattern2) || ctrl->IsValidPath(1) == 0) return 0;
    _HatchPattern hp;
    std::memcpy(&hp, &info->Param.Pattern, sizeof hp);
    if (hp.PatternNo == 0) return 0;
    const Figures figs(m_pRecord, ctrl);
    if (!figs.Admits(hp.Attr, false)) return 1;
    CQoDtbCtrl* dtbs = figs.own != nullptr ? figs.own->GetDtbCtrl() : nullptr;
    if (dtbs == nullptr) return 0;
    CQoArrangeCtrl arrange(figs.own);
    CQoDtbRecord pattern;
    if (dtbs->Read(arrange.GetDtbNo(), static_cast<std::uint32_t>(hp.PatternNo), &pattern) < 0)
        return 0;

    CQoArrangeParam& p = *ctrl->RefArrangeParam();
    const bool scaled = (info->Param.Option & 1u) != 0 && p.Level > 0;
    const double f = (info->Param.Option & 1u) != 0 ? 1.0 : figs.FigScale();
    const bool chain = ctrl->IsOcfArrange() != 0;
    const bool tiles = scaled && chain && type == Pattern && CQoViewCtrl::GetOcfHatchingMode() != 0;
    double l = 0;
    DPoint uv{1, 1};
    if (scaled && !tiles) {
        if (chain) {
            // The chain's turn and stretch of the axes.
            DPoint axes[3] = {{0, 0}, {1, 0}, {0, 1}};
            ctrl->OcfTranslate(3, axes);
            l = atan2d(axes[1].y - axes[0].y, axes[1].x - axes[0].x);
            uv = DPoint{std::hypot(axes[1].x - axes[0].x, axes[1].y - axes[0].y),
                        std::hypot(axes[2].x - axes[0].x, axes[2].y - axes[0].y)};
        } else {
            l = p.Angle;
            uv = p.Zoom;
        }
    }
    const DPoint zoom{hp.Zoom.x / f * uv.x, hp.Zoom.y / f * uv.y};

    CQoArrangeParam extentAt;
    std::memset(static_cast<ArrangeParam*>(&extentAt), 0, sizeof(ArrangeParam));
    extentAt.LayNo = static_cast<std::uint16_t>(info->Param.Layer);
    extentAt.Level = 1;
    extentAt.Zoom = zoom;
    DRect extent = kEmptyRect;
    CQoDtbRecord work(pattern);
    if (work.GetMaxRect(&extent, 0, 0, nullptr, &extentAt) == 0 || extent.Max.x < extent.Min.x ||
        extent.Max.y < extent.Min.y)
        return 0;

    double m = hp.Pitch[0].PitchAngle;
    double n = qoCaAngleSub(m, hp.Pitch[1].PitchAngle);
    if (ZERO(n) || ZERO(std::fabs(n) - 180.0)) {
        m = hp.Angle;
        n = 90;
    } else if (n < 0) {
        n += 180;
    }
    if (!tiles) m += l;
    double column = hp.Pitch[0].PitchDist * zoom.x;
    double row = hp.Pitch[1].PitchDist * zoom.y;
    if (!(column >= 0.001)) column = extent.Max.x - extent.Min.x;
    if (!(row >= 0.001)) row = extent.Max.y - extent.Min.y;
    const double h = row * sind(n);
    const double w = row * cosd(n);
    if (!(column >= 0.001) || !(h >= 0.001)) return 0;

    if (CQoView* view = TestView(ctrl)) {
        const int least = chain ? 2 : 3;
        if (view->Translate(column, -1) <= least || view->Translate(h, -1) <= least) {
            FillSolid(ctrl, figs, hp.Attr, colour);
            return 1;
        }
    }

    DPoint pts[5];
    Corners(info->Area, pts);
    pts[4] = hp.Base;
    if (!(scaled && chain))
        Place(p, figs.LayerScale(ctrl->DrawGetLayer()), pts, 5);
    else if (!tiles)
        ctrl->OcfTranslate(5, pts);
    const DPoint base = pts[4];
    DPoint box[2];
    {
        DPoint turned[4];
        std::copy(pts, pts + 4, turned);
        for (DPoint& q : turned) qoRoteDtPoint(&base, -m, &q);
        box[0] = box[1] = turned[0];
        for (const DPoint& q : turned) {
            box[0] = DPoint{std::min(box[0].x, q.x), std::min(box[0].y, q.y)};
            box[1] = DPoint{std::max(box[1].x, q.x), std::max(box[1].y, q.y)};
        }
        box[0] = DPoint{box[0].x - column, box[0].y - h};
        box[1] = DPoint{box[1].x + column, box[1].y + h};
    }
    // Rows of tiles (each row one more column wide for its shift): too many for the
    // extent and nothing is tiled.
    const double rows = std::ceil((box[1].y - box[0].y) / h) + 1;
    const double columns = std::ceil((box[1].x - box[0].x) / column) + 2;
    if (type == Pattern && !(rows * columns <= kMaxDrawTiles)) return 0;
    if (ctrl->SelectClipPath(1, ALTERNATE, RGN_AND) == 0) return 0;

    if (!scaled) {
        p.LayNo = static_cast<std::uint16_t>(info->Param.Layer);
        p.Cond = SMBCOND_LAYER | SMBCOND_NOSCALE | SMBCOND_ZOOMCHAR;
        // A single placement keeps the layers and layer scales of its own elements.
        if (type == Pattern2) p.Cond &= ~(SMBCOND_LAYER | SMBCOND_NOSCALE);
    }
    const int oldLayer = ctrl->DrawGetLayer();
    const unsigned lock = ctrl->DrawGetLock();
    unsigned bits = type == Pattern ? kLayerLock : 0;
    if ((hp.Option & 1u) != 0) bits |= (kColourLock | kWidthLock) & ~lock;
    const bool typeColours = ctrl->GetTypeDrawMode() == 1;
    if (typeColours) bits &= ~kColourLock;
    ctrl->DrawSetLock(0, bits);
    if (type == Pattern) ctrl->DrawSetLayer(kDrawNoLayer);
    if (!typeColours) ctrl->DrawSetColor(figs.Colour(hp.Attr, colour), colour < 0 ? 1 : 0);
    ctrl->DrawSetWidth(figs.Width(hp.Attr.Pen), 1, 1, 1);
    ctrl->DrawSetLock(1, bits);

    p.Pos = base;
    p.Base = DPoint{0, 0};
    p.Angle = hp.Angle + l;
    p.Zoom = zoom;
    p.Level = static_cast<std::uint8_t>(p.Level + 1);
    CQoOcfArrange* ocf = ctrl->GetOcfArrange();
    const DPoint tileZoom = hp.Zoom;
    const DPoint tileBase = hp.Base;
    if (tiles)
        ocf->InitOcfHatching(&tileZoom, &tileBase, hp.Angle, m);
    else
        ctrl->EnableOcfArrange(0);

    // Every element of the pattern passes the pens and colours of the mask.
    CQoElemMask* liveMask = figs.ownInt != nullptr ? &figs.ownInt->GetDrawMask() : nullptr;
    const CQoElemMask savedMask = figs.Mask();
    if (liveMask != nullptr) {
        const std::uint32_t all[8] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
        liveMask->SetPen(all, 0);
        liveMask->SetColorNo(all, 0);
    }
    ctrl->SavePath();
    if (type == Pattern2) {
        ctrl->DrawChildElem(&pattern, colour);
    } else {
        const double k = std::trunc((base.y - box[0].y) / h);
        double y = base.y - k * h;
        double rowStart = base.x - k * w;
        for (; y < box[1].y; y += h, rowStart += w) {
            const double j = std::trunc((rowStart - box[0].x) / column);
            for (double x = rowStart - j * column; x < box[1].x; x += column) {
                DPoint at{x, y};
                if (tiles) {
                    ocf->PutOcfHatching(&at);
                } else {
                    qoRoteDtPoint(&base, m, &at);
                    p.Pos = at;
                }
                ctrl->DrawChildElem(&pattern, colour);
            }
        }
    }
    ctrl->RestorePath();
    if (liveMask != nullptr) *liveMask = savedMask;
    if (scaled && chain) {
        if (tiles)
            ocf->InitOcfHatching(nullptr, nullptr, 0, 0);
        else
            ctrl->EnableOcfArrange(1);
    }
    EndClipped(ctrl, oldLayer, lock);
    return 1;
}
