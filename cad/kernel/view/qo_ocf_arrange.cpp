/*
 * Maps points, ellipses and directions through a stack of placement levels, innermost first, with
 * the layer scale applied last about the image of the origin. Init rebuilds the stack, while
 * AddTransform and RemoveTransform change its top; after a change they run _CheckArrangeArray,
 * which derives the kind bits and the slant flag that both Translate overloads consult. m_aArrange
 * and m_aOwnFixed run in parallel and must grow, shrink and be replaced together. The bound
 * running parameter can switch mapping off (SMBCOND_STOP) or leave the layer scale out
 * (SMBCOND_NOSCALE) at call time.
 */
#include "cad/kernel/view/qo_ocf_arrange.h"

#include <cmath>
#include <cstring>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/view/qo_view_ctrl.h"

namespace {

constexpr std::uint32_t kOwnFixedBits = SMBCOND_FIXZOOM | SMBCOND_FIXANGLE;
constexpr std::size_t kNodeNameMax = 62;

DPoint Rotated(DPoint p, double degrees) {
    const double c = cosd(degrees), s = sind(degrees);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// Brings an angle into one turn: for -30 the floor is -1, giving 330. A tiny negative angle can
// round to 360 itself, which ZoomEllipse folds back to 0.
double Reduced(double a) {
    return a - 360.0 * std::floor(a / 360.0);
}

DPoint LayerScale(const CQoDtbRecord* node, int layer) {
    const CQoLayerCtrl* layers = node->GetLayerCtrl();
    const QoLayerScale s = layers != nullptr ? layers->GetScale(layer) : QoLayerScale{};
    return {s.x, s.y};
}

// One level's map of a point: its zoom, its rotation, its translation, each unless the
// kinds fix it from inside.
DPoint MapByElement(const ArrangeParam& e, DPoint p) {
    // Zoom comes before rotation, so a level's own uneven zoom does not shear its own rotation;
    // the test order in _CheckArrangeArray depends on this.
    if ((e.TransKind & SMBCOND_FIXZOOM) == 0) p = {p.x * e.Zoom.x, p.y * e.Zoom.y};
    if ((e.TransKind & SMBCOND_FIXANGLE) == 0) p = Rotated(p, e.Angle);
    return {p.x + e.Pos.x - e.Base.x, p.y + e.Pos.y - e.Base.y};
}

// A singular value from its sine or its cosine form, whichever does not divide by a
// vanishing factor.
double SingularPart(double sineSide, double cosineSide, double angle) {
    // When the sine is at most 0.1 in size, the cosine is above 0.99, so neither divisor gets
    // small.
    const double s = sind(angle);
    return std::fabs(s) > 0.1 ? sineSide / s : cosineSide / cosd(angle);
}

// The zoom of one level applied to an ellipse about the origin.
void ZoomEllipse(const ArrangeParam& el, DtEllipse* e, bool* clockwise) {
    const double zx = el.Zoom.x, zy = el.Zoom.y;
    e->Center = {e->Center.x * zx, e->Center.y * zy};
    double angle = Reduced(e->Angle);
    if (angle > 359.99999) angle = 0;
    e->Angle = angle;
    if (EQSCALE(zx, zy) || std::fabs(angle) <= 0.00001) {
        e->Rl *= zx;
        e->Rs *= zy;
        return;
    }
    // The image of the unit circle under zoom * R(angle) * diag(Rl, Rs), decomposed as
    // R(alpha) * diag(K', J') * R(beta) in half-angle form.
    const double c = cosd(angle), s = sind(angle);
    const double m11 = zx * c * e->Rl, m12 = -zx * s * e->Rs, m21 = zy * s * e->Rl, m22 = zy * c * e->Rs;
    const double sineSum = m21 - m12, cosineSum = m11 + m22;
    const double sineDiff = -(m21 + m12), cosineDiff = m11 - m22;
    // t1 is alpha + beta and t2 is beta - alpha, so half their difference is alpha; k is K' + J'
    // and j is K' - J'. With zoom (2, 1), angle 90 and radii 3 and 1, t1 = 90, t2 = -90, k = 5 and
    // j = 1, giving alpha 90 and radii 3 and 2.
    const double t1 = atan2d(sineSum, cosineSum), t2 = atan2d(sineDiff, cosineDiff);
    const double alpha = (t1 - t2) / 2;
    const double k = SingularPart(sineSum, cosineSum, t1), j = SingularPart(sineDiff, cosineDiff, t2);
    const double rl = std::fabs(k + j) / 2, rs = std::fabs(k - j) / 2;
    if (rl > 1e-6 && rs > 1e-6) {
        // Carries the arc's end point through the zoom into the new axes, then stretches y by rl /
        // rs so that atan2d yields the ellipse parameter, not the polar angle. It reads the old
        // radii, so the new ones may be stored only afterwards.
        const auto parameter = [&](double t) {
            DPoint p = Rotated({e->Rl * cosd(t), e->Rs * sind(t)}, angle);
            p = Rotated({p.x * zx, p.y * zy}, -alpha);
            return Reduced(atan2d(p.y * rl / rs, p.x));
        };
        const double as = parameter(e->As), ae = parameter(e->Ae);
        e->As = as;
        e->Ae = ae;
    }
    // A zoom with one negative factor mirrors the figure, which reverses the arc's direction.
    if (zx * zy < 0) *clockwise = !*clockwise;
    e->Angle = alpha;
    e->Rl = rl;
    e->Rs = rs;
}

}  // namespace

CQoOcfArrange::CQoOcfArrange(CQoViewCtrl* owner) : m_pViewCtrl(owner) {}

CQoOcfArrange::~CQoOcfArrange() = default;

int CQoOcfArrange::SetRefArrange(ArrangeParam* ref, const DPoint* layerScale) {
    m_pRef = ref;
    m_pLayerScale = layerScale;
    return 1;
}

int CQoOcfArrange::Init(CQoFig*, CQoDtb* dtb, int force) {
    // Element 0 plus the database's parameter means no level is entered, so such a stack is
    // rebuilt even without force.
    const bool onlyDtb = m_aArrange.size() == 2 && (m_aArrange[1].Cond & SMBCOND_DTBPARAM) != 0;
    if (force == 0 && m_aArrange.size() > 1 && !onlyDtb && m_pRef != nullptr) {
        // A level is still entered: nested transforms go off for what is drawn now.
        m_pRef->Cond |= SMBCOND_STOP;
        return 1;
    }
    m_aArrange.clear();
    m_aOwnFixed.clear();
    CQoArrangeParam layer;
    layer.LayNo = 0xFFFE;
    m_aArrange.push_back(layer);
    m_aOwnFixed.push_back(0);
    if (dtb != nullptr) {
        CQoArrangeParam own(*dtb->GetArrangeParam());
        if (own.IsValid() != 0) {
            // The DTBPARAM mark is what lets the next Init recognise this element; a stored STOP
            // bit is cleared so it cannot cut off the layer scale.
            own.Cond = (own.Cond & ~SMBCOND_STOP) | SMBCOND_DTBPARAM;
            m_aArrange.push_back(own);
            m_aOwnFixed.push_back(own.Cond & kOwnFixedBits);
        }
    }
    m_bTile = 0;
    m_TileZoom = {1, 1};
    m_TilePivot = m_TileOffset = {0, 0};
    m_dTileAngle = m_dGridAngle = 0;
    _CheckArrangeArray();
    return 1;
}

int CQoOcfArrange::SetLayerTransform(DPoint* scale, int layNo) {
    if (m_aArrange.empty()) return 1;
    if (scale != nullptr) m_aArrange[0].Zoom = *scale;
    m_aArrange[0].LayNo = static_cast<std::uint16_t>(layNo);
    _CheckArrangeArray();
    return 1;
}

// Rereads the bound point, so a changed layer scale takes effect without a new Init; it also
// overrides a zoom set through SetLayerTransform.
void CQoOcfArrange::RefreshLayerElement() {
    if (!m_aArrange.empty() && m_pLayerScale != nullptr) m_aArrange[0].Zoom = *m_pLayerScale;
}

int CQoOcfArrange::AddTransform(ArrangeParam* ref, CQoDtbRecord* node, const _ArrangeExAttr* attr,
                                const char* nodeName) {
    if (ref == nullptr || attr == nullptr) return 1;
    CQoArrangeParam e(*ref);
    // Lowered only for the tests below, where 0 stands for the outermost entered level; the stored
    // Level is set again before the element goes on the stack.
    e.Level = static_cast<std::uint8_t>(ref->Level - 1);
    std::memset(e.NodeName, 0, sizeof e.NodeName);
    if (nodeName != nullptr) std::strncpy(e.NodeName, nodeName, kNodeNameMax);
    DPoint p1 = attr->Pos;
    if (node != nullptr && node->GetDtbRecordPtr() != nullptr) {
        // The node's layer counts unless the LAYER condition imposes the one in ref. 0xFFFF means
        // the node names no layer: the inherited layer then scales the placement point, but only
        // below the outermost level. A layer scale of (2, 1) turns the point (10, 5) into (20, 5).
        int lay = static_cast<int>(node->GetLayNo());
        if ((e.Cond & SMBCOND_LAYER) != 0) lay = e.LayNo;
        if (lay != 0xFFFF) {
            if (((e.Cond | attr->Cond) & SMBCOND_LAYER) == 0 || CQoDtbRecord::IsNodeTypeSym(node->GetDtNode()) > 0) {
                const DPoint s = LayerScale(node, lay);
                p1 = {p1.x * s.x, p1.y * s.y};
            }
            e.LayNo = static_cast<std::uint16_t>(lay);
        } else if (e.LayNo != 0xFFFF && e.Level > 0) {
            const DPoint s = LayerScale(node, e.LayNo);
            p1 = {p1.x * s.x, p1.y * s.y};
        }
    }
    e.Cond |= e.Level == 0 ? attr->Cond : attr->Cond & ~SMBCOND_NOSCALE;
    // The level moves its content by its placement point alone: the second point moves
    // both points of a composed parameter alike and never shifts what it places.
    e.Pos = p1;
    e.Base = DPoint{0, 0};
    // The condition bits include those inherited through ref. A level that sets the fix itself
    // keeps its angle as the absolute one; under a fix that is only inherited its angle becomes 0.
    // The zoom follows the same rule, with (1, 1) as its neutral value.
    if ((e.Cond & SMBCOND_FIXANGLE) != 0)
        e.Angle = (attr->Cond & SMBCOND_FIXANGLE) != 0 ? attr->Angle : 0;
    else
        e.Angle = attr->Angle;
    if ((e.Cond & SMBCOND_FIXZOOM) != 0)
        e.Zoom = (attr->Cond & SMBCOND_FIXZOOM) != 0 ? attr->Zoom : DPoint{1, 1};
    else
        e.Zoom = attr->Zoom;
    // The layer-scale element is never replaced: it lives as long as the stack.
    if ((attr->Cond & SMBCOND_REPLACE) != 0 && m_aArrange.size() > 1) {
        // Replacing keeps the stack depth, so the new element takes over the Level of the one it
        // overwrites.
        e.Level = m_aArrange.back().Level;
        m_aArrange.back() = e;
        m_aOwnFixed.back() = attr->Cond & kOwnFixedBits;
    } else {
        e.Level = ref->Level;
        RefreshLayerElement();
        m_aArrange.push_back(e);
        m_aOwnFixed.push_back(attr->Cond & kOwnFixedBits);
    }
    _CheckArrangeArray();
    return 1;
}

int CQoOcfArrange::RemoveTransform(ArrangeParam*) {
    if (m_aArrange.size() > 1) {
        m_aArrange.pop_back();
        m_aOwnFixed.pop_back();
    }
    _CheckArrangeArray();
    return GetCount();
}

void CQoOcfArrange::_CheckArrangeArray() {
    // An absolute zoom or angle of a level overrides the levels outside it; the level's
    // own zoom and angle still apply. Every element's Cond also carries the bits of the
    // levels outside it, so the level's own bits are kept beside the stack.
    std::uint32_t kinds = 0, fixed = 0, stop = 0;
    // Walks from the innermost element outwards, so the accumulated bits describe what lies inside
    // the current element.
    for (std::size_t k = m_aArrange.size(); k-- > 0;) {
        ArrangeParam& e = m_aArrange[k];
        // Tested before this element's own angle is added, so only rotations further inside count.
        // An inner angle of 30 under an outer zoom of (2, 1) is slanted; an inner zoom of (2, 1)
        // under an outer angle of 30 is not.
        if ((fixed & SMBCOND_FIXZOOM) == 0 && e.Zoom.x != e.Zoom.y) {
            kinds |= kOcfKindUneven;
            if ((kinds & kOcfKindRotation) != 0) kinds |= kOcfKindSlant;
        }
        if ((fixed & SMBCOND_FIXANGLE) == 0 && e.Angle != 0) kinds |= kOcfKindRotation;
        stop |= e.Cond & SMBCOND_STOP;
        e.TransKind = kinds | fixed | stop;
        // Added after TransKind is stored, so a level's fix suppresses the levels outside it but
        // not its own zoom or angle.
        fixed |= m_aOwnFixed[k];
    }
    m_bSlant = (kinds & kOcfKindSlant) != 0 ? 1 : 0;
    // Mode 2 sends all mapping through the stack, even where a single parameter would do.
    if (CQoViewCtrl::m_bUseOcfArrange == 2) m_bSlant = 1;
}

std::size_t CQoOcfArrange::LastApplied() const {
    // The layer-scale element stays out for content that ignores the layer's scale.
    return m_pRef != nullptr && (m_pRef->Cond & SMBCOND_NOSCALE) != 0 ? 1 : 0;
}

int CQoOcfArrange::Translate(int count, DPoint* points) {
    RefreshLayerElement();
    if (m_pRef != nullptr && (m_pRef->Cond & SMBCOND_STOP) != 0) return 1;
    if (m_bSlant == 0) return 0;
    if (points == nullptr || count <= 0) return 1;
    // The tile transform places the symbol inside the pattern and therefore runs before any level,
    // using the offset last set by PutOcfHatching.
    if (m_bTile != 0)
        for (int i = 0; i < count; ++i) {
            const DPoint r = Rotated({points[i].x * m_TileZoom.x, points[i].y * m_TileZoom.y}, m_dTileAngle);
            points[i] = {m_TileOffset.x + r.x, m_TileOffset.y + r.y};
        }
    DPoint origin{0, 0};
    const bool layerPart = MapLevels(count, points, &origin);
    if (layerPart)
        for (int i = 0; i < count; ++i) points[i] = ScaleAboutTranslation(points[i], origin);
    return 1;
}

bool CQoOcfArrange::MapLevels(int count, DPoint* points, DPoint* origin) const {
    for (std::size_t k = m_aArrange.size(); k-- > 1;) {
        const ArrangeParam& e = m_aArrange[k];
        for (int i = 0; i < count; ++i) points[i] = MapByElement(e, points[i]);
        *origin = MapByElement(e, *origin);
        // The stopping level itself has been applied by now; the levels outside it and the layer
        // scale are left out.
        if ((e.TransKind & SMBCOND_STOP) != 0) return false;
    }
    return !m_aArrange.empty() && LastApplied() == 0;
}

// With a plain layer zoom of (2, 1) and a translation of (10, 0), the point (13, 4) has the offset
// (3, 4), which becomes (6, 4), and lands at (16, 4).
DPoint CQoOcfArrange::ScaleAboutTranslation(DPoint p, DPoint translation) const {
    // The layer scale zooms what the placements drew but not where they put it: the
    // translation stays, as the placement's own translation does under one parameter.
    const DPoint d = MapByElement(m_aArrange[0], {p.x - translation.x, p.y - translation.y});
    return {d.x + translation.x, d.y + translation.y};
}

int CQoOcfArrange::Translate(DtEllipse* ellipse) {
    RefreshLayerElement();
    if (m_pRef != nullptr && (m_pRef->Cond & SMBCOND_STOP) != 0) return 1;
    if (m_bSlant == 0 || ellipse == nullptr) return 0;
    // Works on a copy, so a radius that collapses to zero can still be refused with the caller's
    // ellipse intact.
    DtEllipse e = *ellipse;
    bool clockwise = (e.Condition & kDtClockwise) != 0;
    const auto apply = [&](const ArrangeParam& el) {
        if ((el.TransKind & SMBCOND_FIXZOOM) == 0) ZoomEllipse(el, &e, &clockwise);
        if ((el.TransKind & SMBCOND_FIXANGLE) == 0) {
            e.Angle += el.Angle;
            e.Center = Rotated(e.Center, el.Angle);
        }
        e.Center = {e.Center.x + el.Pos.x - el.Base.x, e.Center.y + el.Pos.y - el.Base.y};
    };
    DPoint origin{0, 0};
    bool layerPart = !m_aArrange.empty() && LastApplied() == 0;
    for (std::size_t k = m_aArrange.size(); k-- > 1;) {
        const ArrangeParam& el = m_aArrange[k];
        apply(el);
        origin = MapByElement(el, origin);
        if ((el.TransKind & SMBCOND_STOP) != 0) {
            layerPart = false;
            break;
        }
    }
    if (layerPart) {
        // Taken before apply, which would scale the centre about (0, 0) instead of about the
        // placement; apply is then needed only for the radii, angles and direction.
        const DPoint centre = ScaleAboutTranslation(e.Center, origin);
        apply(m_aArrange[0]);
        e.Center = centre;
    }
    if (ZERO(e.Rl) != 0 || ZERO(e.Rs) != 0) return 0;
    e.Angle = Reduced(e.Angle);
    // Measuring the sweep before As is reduced keeps arcs across 0 intact: 350 to 10 gives a sweep
    // of 20 and is stored as 350 to 370.
    const double sweep = Reduced(e.Ae - e.As);
    e.As = Reduced(e.As);
    // A closed ellipse keeps its full turn.
    e.Ae = e.As + (sweep < 1e-6 ? 360.0 : sweep);
    e.Condition = static_cast<std::uint16_t>(clockwise ? e.Condition | kDtClockwise : e.Condition & ~kDtClockwise);
    *ellipse = e;
    return 1;
}

// Maps the origin and a unit point and takes the direction between the images, so translations
// cancel. Direction 0 under an inner rotation of 45 and an outer zoom of (2, 1) becomes about
// 26.57.
int CQoOcfArrange::TranslateAngle(double& angle) {
    DPoint p[2] = {{0, 0}, {cosd(angle), sind(angle)}};
    if (Translate(2, p) == 0) return 0;
    angle = atan2d(p[1].y - p[0].y, p[1].x - p[0].x);
    return 1;
}

// Leaves the tile offset as it was, so PutOcfHatching has to follow before the first tile is
// mapped.
int CQoOcfArrange::InitOcfHatching(const DPoint* tileZoom, const DPoint* pivot, double tileAngle, double gridAngle) {
    if (tileZoom == nullptr) {
        m_bTile = 0;
        return 1;
    }
    m_bTile = 1;
    m_TileZoom = *tileZoom;
    if (pivot != nullptr) m_TilePivot = *pivot;
    m_dTileAngle = tileAngle;
    m_dGridAngle = gridAngle;
    return 1;
}

// With the pivot (10, 0) and a grid angle of 90, the tile point (12, 0) gives the offset (10, 2).
int CQoOcfArrange::PutOcfHatching(const DPoint* tilePoint) {
    if (tilePoint == nullptr) return 1;
    const DPoint r = Rotated({tilePoint->x - m_TilePivot.x, tilePoint->y - m_TilePivot.y}, m_dGridAngle);
    m_TileOffset = {m_TilePivot.x + r.x, m_TilePivot.y + r.y};
    return 1;
}
