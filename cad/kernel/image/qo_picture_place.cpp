// The picture's placement: moves, rotations, zooms and mirrors of the current info, its
// corners and area under the layer scale, and the image pixel under a world point.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/image/qo_picture.h"

namespace {

// Places a picture given by an insertion point, a size, an angle and two anchors on a layer with
// its own scale. The edits change the info that GetInfo returns, and Arrange chains them as zoom,
// rotation and move. The queries share one model: a box laid around the point by the anchors and
// turned about that point by the angle. Corners come from applying the turn, hit tests and pixel
// lookups from undoing it. A missing layer controller, a negative layer or 0xFFFF counts as a
// scale of 1.
DPoint ScaleOf(const CQoLayerCtrl* layers, int layer) {
    if (layers == nullptr || layer < 0 || layer == 0xFFFF) return {1.0, 1.0};
    const QoLayerScale s = layers->GetScale(layer);
    return {s.x, s.y};
}

// Turns (x, y) about the origin by the angle in degrees.
DPoint Turn(double x, double y, double angle) {
    const double c = cosd(angle);
    const double s = sind(angle);
    return {x * c - y * s, x * s + y * c};
}

}  // namespace

DPoint CQoPicture::LayerScale(const _PictureInfo* info) const {
    return ScaleOf(m_pLayerCtrl, info != nullptr ? info->LayNo : -1);
}

// The copy is made with new and nothing here keeps the pointer, so the caller has to delete it. A
// null size is allowed.
_PictureInfo* CQoPicture::CreateInfo(int* size) const {
    if (size != nullptr) *size = static_cast<int>(sizeof(_PictureInfo));
    return new _PictureInfo(m_Info);
}

int CQoPicture::SetParam(const _PictureParam* param) {
    if (param == nullptr) return 0;
    m_Info = *param;
    return 1;
}

int CQoPicture::GetParam(_PictureParam* param) const {
    if (param == nullptr) return 0;
    *param = m_Info;
    return 1;
}

int CQoPicture::Move(const DPoint* offset) {
    if (offset == nullptr) return 0;
    _PictureInfo* info = GetInfo();
    info->Pos.x += offset->x;
    info->Pos.y += offset->y;
    return 1;
}

int CQoPicture::MoveEx(const DPoint* offset, int) { return Move(offset); }

// A null centre means the origin. The insertion point moves round the centre, while the box itself
// turns only through Angle.
int CQoPicture::Rotate(const DPoint* centre, double angle) {
    if (ZERO(angle) != 0) return 1;
    _PictureInfo* info = GetInfo();
    const DPoint c = centre != nullptr ? *centre : DPoint{0.0, 0.0};
    DPoint p = info->Pos;
    qoRoteDtPoint(&c, angle, &p);
    info->Pos = p;
    const double a = info->Angle + angle;
    // Whole turns are dropped and a negative sum is lifted by one more: 350 + 20 = 370 gives 10,
    // and 10 - 40 = -30 gives 330.
    const double turns = std::trunc(a / 360.0);
    info->Angle = a - 360.0 * (a < 0.0 ? turns - 1.0 : turns);
    return 1;
}

int CQoPicture::Zoom(const DPoint* base, const DPoint* factors) {
    if (factors == nullptr) return 0;
    _PictureInfo* info = GetInfo();
    const DPoint b = base != nullptr ? *base : DPoint{0.0, 0.0};
    // The distance from the base is scaled with its sign, the size without it: base 10, Pos.x 14
    // and factor -2 give Pos.x 2, and a width of 5 becomes 10, not -10.
    info->Pos.x = b.x + (info->Pos.x - b.x) * factors->x;
    info->Pos.y = b.y + (info->Pos.y - b.y) * factors->y;
    info->Width *= std::fabs(factors->x);
    info->Height *= std::fabs(factors->y);
    return 1;
}

// Unlike Zoom, this leaves Pos alone, so the picture grows or shrinks around its anchor point.
int CQoPicture::Scale(const DPoint* factors) {
    if (factors == nullptr) return 0;
    _PictureInfo* info = GetInfo();
    info->Width *= std::fabs(factors->x);
    info->Height *= std::fabs(factors->y);
    return 1;
}

int CQoPicture::Mirror(const DtLine* axis) {
    if (axis == nullptr) return 0;
    const double dx = axis->End.x - axis->Start.x;
    const double dy = axis->End.y - axis->Start.y;
    // A degenerate axis mirrors nothing.
    if (ZERO(dx) != 0 && ZERO(dy) != 0) return 0;
    _PictureInfo* info = GetInfo();
    DPoint p = info->Pos;
    qoMirrDtPoint(axis, &p);
    info->Pos = p;
    // The half turn pairs with the anchor swap below. For a vertical axis (90 degrees) and an
    // upright picture, 180 - 0 + 180 = 360 becomes 0, and the picture that reached right from Pos
    // now reaches left, still upright.
    double a = 2.0 * atan2d(dy, dx) - info->Angle + 180.0;
    if (a < 0.0) a += 360.0;
    if (a >= 360.0) a -= 360.0;
    info->Angle = a;
    // A middle anchor (1) lies at the same distance from both sides and needs no swap.
    if (info->HAnchor == 0)
        info->HAnchor = 2;
    else if (info->HAnchor == 2)
        info->HAnchor = 0;
    return 0;
}

// The order matters: the two zoom factors may differ and must act along the unturned axes, and the
// offset comes last so that it is neither zoomed nor turned.
int CQoPicture::Arrange(const ArrangeParam* param) {
    if (param == nullptr) return 0;
    const DPoint origin{0.0, 0.0};
    const DPoint zoom = param->Zoom;
    Zoom(&origin, &zoom);
    if (param->Angle != 0.0) Rotate(&origin, param->Angle);
    const DPoint offset{param->Pos.x - param->Base.x, param->Pos.y - param->Base.y};
    Move(&offset);
    return 1;
}

int CQoPicture::GetEdgePoint(const _PictureInfo* info, DPoint corners[4], CQoLayerCtrl* layers,
                             int type) {
    if (info == nullptr || corners == nullptr) return 0;
    const DPoint s = ScaleOf(layers, info->LayNo);
    double px = info->Pos.x;
    double py = info->Pos.y;
    double w = info->Width;
    double h = info->Height;
    // The type picks the units: 0 divides the size by the scale, 1 multiplies the position by it,
    // 3 does both, and other values do neither.
    if (type == 0 || type == 3) {
        w /= s.x;
        h /= s.x;
    }
    if (type == 1 || type == 3) {
        px *= s.x;
        py *= s.y;
    }
    // Anchors count in half sizes: 0 puts Pos on the left or bottom edge, 1 in the middle, 2 on
    // the far edge. With Pos.x 100, width 40 and anchor 1 the box runs from 80 to 120.
    const double left = px - info->HAnchor * 0.5 * w;
    const double bottom = py - info->VAnchor * 0.5 * h;
    const DPoint box[4] = {{left, bottom}, {left + w, bottom}, {left + w, bottom + h}, {left, bottom + h}};
    if (std::fabs(info->Angle) <= 1e-6) {
        std::copy(box, box + 4, corners);
        return 1;
    }
    for (int i = 0; i < 4; ++i) {
        DPoint d = Turn(box[i].x - px, box[i].y - py, info->Angle);
        // The turn needs equal units on both axes, so the height was divided by s.x as well; this
        // brings y to the layer's own y scale. With scales 2 and 4, an offset of 10 became 5 and
        // is now 2.5, that is 10 / 4.
        if (type == 0) d.y *= s.x / s.y;
        corners[i] = {px + d.x, py + d.y};
    }
    return 1;
}

// Answers from m_Info and only while there is a draw handle; GetArea works from GetInfo and needs
// no image.
int CQoPicture::GetEdgePoint(DPoint corners[4], int type) const {
    if (GetDrawHandle() == nullptr) return 0;
    return GetEdgePoint(&m_Info, corners, m_pLayerCtrl, type);
}

int CQoPicture::GetArea(DRect* rect, int type) const {
    if (rect == nullptr) return 0;
    DPoint c[4];
    if (GetEdgePoint(GetInfo(), c, m_pLayerCtrl, type) == 0) return 0;
    // Starting from a real corner rather than from zero keeps the origin out of the area.
    rect->Min = rect->Max = c[0];
    for (const DPoint& p : c) {
        rect->Min.x = std::min(rect->Min.x, p.x);
        rect->Min.y = std::min(rect->Min.y, p.y);
        rect->Max.x = std::max(rect->Max.x, p.x);
        rect->Max.y = std::max(rect->Max.y, p.y);
    }
    return 1;
}

int CQoPicture::PtInArea(const DPoint* p, int type, int) const {
    const _PictureInfo* info = GetInfo();
    if (info == nullptr || p == nullptr) return 0;
    const DPoint s = LayerScale(info);
    double px = info->Pos.x;
    double py = info->Pos.y;
    double w = info->Width;
    double h = info->Height;
    if (type == 0) {
        w /= s.x;
        h /= s.y;
    } else if (type == 1) {
        px *= s.x;
        py *= s.y;
    }
    DPoint d{p->x - px, p->y - py};
    // Turning the point back by the angle, instead of turning the box, leaves a plain comparison
    // with upright edges. Points on an edge count as inside.
    if (std::fabs(info->Angle) >= 0.00001) d = Turn(d.x, d.y, -info->Angle);
    const double left = -info->HAnchor * 0.5 * w;
    const double bottom = -info->VAnchor * 0.5 * h;
    return d.x >= left && d.x <= w + left && d.y >= bottom && d.y <= h + bottom ? 1 : 0;
}

POINT CQoPicture::ToPixelCoord(const DPoint* q, const ArrangeParam*, int* inside) const {
    // Cleared first, so that each early return below reports a point outside together with pixel
    // (0, 0).
    if (inside != nullptr) *inside = 0;
    POINT pixel{0, 0};
    HGDIOBJ image = GetDrawHandle();
    BITMAP bm{};
    if (q == nullptr || image == nullptr || GetObjectType(image) != OBJ_BITMAP ||
        GetObjectA(image, sizeof bm, &bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return pixel;
    const _PictureInfo* info = GetInfo();
    const DPoint s = LayerScale(info);
    const double w = info->Width / s.x;
    const double h = info->Height / s.x;
    if (ZERO(w) != 0 || ZERO(h) != 0) return pixel;
    const double dx = q->x - info->Pos.x;
    // Reverses the y correction that GetEdgePoint applies for type 0, so that the turn back
    // happens in equal units on both axes.
    const double dy = (s.y / s.x) * (q->y - info->Pos.y);
    const double c = cosd(info->Angle);
    const double sn = sind(info->Angle);
    const double u = dx * c + dy * sn + info->HAnchor * w / 2.0;
    const double v = dy * c - dx * sn + info->VAnchor * h / 2.0;
    // u and v run from the box's lower left corner. With a bitmap 200 pixels wide on a width of
    // 50, u = 12.6 gives 50.4 and so column 50.
    const double column = std::trunc(u * bm.bmWidth / w);
    const double row = std::trunc(v * bm.bmHeight / h);
    const bool in = column >= 0 && column < bm.bmWidth && row >= 0 && row < bm.bmHeight;
    if (inside != nullptr) *inside = in ? 1 : 0;
    // Far outside the bitmap the pixel is clamped to what an int holds.
    const auto clampInt = [](double x) { return static_cast<LONG>(std::clamp(x, -2.0e9, 2.0e9)); };
    pixel.x = clampInt(column);
    // Rows were counted from the bottom, pixels count from the top: in a bitmap 100 high, row 0
    // becomes y = 99.
    pixel.y = clampInt(bm.bmHeight - row - 1);
    return pixel;
}

int CQoPicture::WriteRect(CQoDtbCtrl* ctrl, int dtbNo, const _PictureInfo* info) {
    if (ctrl == nullptr || info == nullptr) return 0;
    std::uint32_t node = 0;
    if (ctrl->WriteNodeBegin(dtbNo, info->LayNo, GetRectNodeName(), 2, &node) == 0) return 0;
    CQoDtbRecord point;
    point.SetEtype(kEtypePoint);
    const DPoint pos = info->Pos;
    point.SetDtPoint(&pos);
    point.SetCondition(2);
    point.SetLayNo(info->LayNo);
    PntAttr attr{};
    // Without figure settings the attributes stay zero; the style is 1 in both cases.
    if (const CQoFigInt* settings = ctrl->GetFigInt()) settings->GetAttr(&attr);
    attr.Style = 1;
    point.ChangePointAttr(&attr);
    const long written = ctrl->Write(dtbNo, point);
    // The node is closed even if the point could not be written, because WriteNodeBegin has
    // already opened it.
    ctrl->WriteNodeEnd(dtbNo, -1);
    return written > 0 ? 1 : 0;
}
