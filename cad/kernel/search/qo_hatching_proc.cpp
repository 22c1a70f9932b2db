// The hatching node's entity process: each operation works through a CQoHatching attached
// to the record for the time of the call.
#include "cad/kernel/search/qo_hatching_proc.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cad/kernel/calc/extents.h"
#include "cad/kernel/calc/range_checks.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/dtb_record_visit.h"
#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_attr_conv.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/search/qo_hatching.h"
#include "cad/kernel/search/qo_hatching_internal.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/search/record_range_checks.h"
#include "cad/kernel/util/local_resource.h"
#include "cad/kernel/view/qo_view_ctrl.h"

// The methods below keep no state in the process object. What they change lives in the record's
// hatching data or in the databases, and each call attaches its own local CQoHatching.
VT_IMPLEMENT_DYNCREATE(CQoHatchingProc, CQoEntityProc)
static CQoEntityProcRuntime g_hatchingProc(VT_RUNTIME_CLASS(CQoHatchingProc));

namespace {

// Codes other than 0 and the restart bit mean that there is no hit, and the distance checks then
// leave the caller's distance unwritten.
constexpr int kNoHit = 0x10;
constexpr int kLayerScale = 0x20;
// Marks a hatching or a placement that names no layer of its own.
constexpr std::uint32_t kNoLayer = 0xFFFF;

// Without a layer table or a layer the scale is 1 by 1, so callers can use the result without a
// special case. A stored scale may still be zero, which is why the callers test it before
// dividing.
DPoint ScaleOf(const CQoDtbRecord* rec, std::uint32_t layer) {
    const CQoLayerCtrl* layers = rec->GetLayerCtrl();
    if (layers == nullptr || layer == kNoLayer) return {1, 1};
    const QoLayerScale s = layers->GetScale(static_cast<int>(layer));
    return {s.x, s.y};
}

int ActiveLayer(const CQoDtbRecord* rec) {
    const CQoLayerCtrl* layers = rec->GetLayerCtrl();
    return layers != nullptr ? layers->GetActive() : 0;
}

bool IsPatternKind(std::uint32_t t) { return t == CQoHatching::Pattern || t == CQoHatching::Pattern2; }

// A placement whose translation is in paper units of the hatching's layer.
void DivideTranslation(CQoArrangeParam* p, const DPoint& s) {
    // Each axis is treated alone: a translation of 100 at scale 50 becomes 2, while a zero scale
    // leaves its coordinate as it is.
    if (ZERO(s.x) == 0) p->Pos.x /= s.x;
    if (ZERO(s.y) == 0) p->Pos.y /= s.y;
}

// Every attribute of the kind record, the families of an SXF line hatching each.
int KindAttrs(_HatchInfo* info, _HatchAttr** out) {
    // The pointers lead into info itself, so writing through them changes the hatching. The caller
    // must supply room for four; an unknown type fills none and gives 0.
    _HatchParam& p = info->Param;
    switch (p.Type) {
    case CQoHatching::Line2: {
        // The stored count is forced into the size of the family array and of the caller's array:
        // 7 becomes 4 and -1 becomes 0.
        const int n = std::clamp(p.SxfLine.nLine, 0, 4);
        for (int i = 0; i < n; ++i) out[i] = &p.SxfLine.Line[i].Attr;
        return n;
    }
    case CQoHatching::Line:
        out[0] = &p.Line.Attr;
        return 1;
    case CQoHatching::Pattern:
    case CQoHatching::Pattern2:
        out[0] = &p.Pattern.Attr;
        return 1;
    case CQoHatching::Fill:
    case CQoHatching::AreaControl:
        out[0] = &p.Fill.Attr;
        return 1;
    default:
        return 0;
    }
}

bool ShowsOutline(const CQoHatching::Tables& t) {
    for (int i = 0; i < t.info->nLoop; ++i)
        if ((t.loops[i].Option & 1) != 0) return true;
    return false;
}

// A fill or a self-coloured area control that paints nothing and shows no outline.
bool CannotBeHit(const CQoHatching& h) {
    // Fill and area control share the Fill parameters. An area control counts as a fill only while
    // no frame colour is forced, that is, while GetACFrameForceColor() is negative.
    const CQoHatching::Tables t = h.GetTables();
    const _HatchParam& p = t.info->Param;
    const bool fill = p.Type == CQoHatching::Fill ||
                      (p.Type == CQoHatching::AreaControl && CQoHatching::GetACFrameForceColor() < 0);
    return fill && (p.Fill.Option & 1) != 0 && !ShowsOutline(t);
}

// What every distance check but the ones of arcs and ellipses does first: the hatching
// attached, on its layer and placed as the search places it. False when the check ends
// there with *code.
class Check {
public:
    // The code is set before anything can fail, so a check that ends here already has its answer.
    // Attach() must come before CannotBeHit(), which reads the tables of the attached hatching.
    Check(CQoDtbRecord* rec, CQoSch* sch, int initial, int* code) : m_rec(rec), m_sch(sch), m_code(code) {
        *m_code = initial;
        m_ok = rec != nullptr && sch != nullptr && m_h.Attach(rec, 1) != 0 && !CannotBeHit(m_h);
        if (m_ok) m_layer = m_h.GetInfo()->Param.Layer;
    }
    // Place() writes the layer of the search into the hatching's parameters, and this puts the
    // former one back. The members are destroyed after this body, so m_h is still attached here.
    ~Check() {
        if (m_ok) m_h.GetInfo()->Param.Layer = m_layer;
    }
    // A copy would attach the same record a second time and restore the layer twice.
    Check(const Check&) = delete;
    Check& operator=(const Check&) = delete;

    // Sets the layer and placement; false (code 32) when the search's layer scale differs.
    bool Place(bool pointCheck, DPoint* points, int count, double* radius, const DPoint* scale) {
        m_place = m_sch->GetArrangeParam();
        std::uint32_t layer = m_h.GetInfo()->Param.Layer;
        // A point check takes the placement's layer when the placement demands it or the hatching
        // has none. The other checks take it whenever the placement names one.
        const bool takes = pointCheck ? ((m_place.Cond & SMBCOND_LAYER) != 0 || layer == kNoLayer)
                                      : m_place.LayNo != kNoLayer;
        if (takes)
            layer = m_place.LayNo;
        else if (m_place.LayNo == kNoLayer && m_place.Level > 0)
            DivideTranslation(&m_place, ScaleOf(m_rec, layer));
        else if (!pointCheck && layer == kNoLayer)
            layer = static_cast<std::uint32_t>(ActiveLayer(m_rec));
        m_h.GetInfo()->Param.Layer = layer;
        // The search geometry is divided by the scale to match the hatching's units: (100, 50) at
        // scale 50 by 50 becomes (2, 1). The points are changed in place, so callers pass copies.
        // A radius has one value and follows the x scale.
        if ((m_place.Cond & SMBCOND_NOSCALE) == 0 && scale != nullptr && ZERO(scale->x) == 0 &&
            ZERO(scale->y) == 0) {
            for (int i = 0; i < count; ++i) points[i] = DPoint{points[i].x / scale->x, points[i].y / scale->y};
            if (radius != nullptr) *radius /= scale->x;
        }
        // A negative number means that the search is not bound to a layer. Otherwise both layers
        // must have the same scale on both axes: 1 by 1 against 1 by 50 ends the check with code
        // 32.
        const int searched = m_sch->GetLayNo();
        if (searched >= 0 && static_cast<std::uint32_t>(searched) != layer) {
            const DPoint a = ScaleOf(m_rec, static_cast<std::uint32_t>(searched));
            const DPoint b = ScaleOf(m_rec, layer);
            if (ZERO(a.x - b.x) == 0 || ZERO(a.y - b.y) == 0) {
                *m_code = kLayerScale;
                return false;
            }
        }
        // The placement is applied last, when its translation has been converted with the scale of
        // the hatching's layer.
        m_h.Arrange(&m_place);
        return true;
    }
    // A hit at the search's tolerance; the restart bit unless the search holds it off.
    void Hit() {
        // The distance reported is the larger of the two tolerances, not a measured one. The code
        // is either 0 or the restart bit, and both let the caller write the distance.
        const DPoint tol = m_sch->GetDist();
        m_dist = std::max(tol.x, tol.y);
        *m_code = (m_sch->GetSchCond() & kSchCondExcluded) == 0 ? kSchReasonRestart : 0;
    }

    bool Ok() const { return m_ok; }
    CQoHatching& Hatching() { return m_h; }
    const CQoArrangeParam& Placement() const { return m_place; }
    std::uint32_t OwnLayer() const { return m_layer; }
    double m_dist = 0;

private:
    CQoDtbRecord* m_rec;
    CQoSch* m_sch;
    int* m_code;
    CQoHatching m_h;
    bool m_ok = false;
    std::uint32_t m_layer = 0;
    CQoArrangeParam m_place;
};

// The code a check keeps when nothing qualifies: a search for inside elements starts from outside,
// and any other search starts from inside.
int SelectCode(std::uint32_t mode) { return (mode & kSchModeInside) != 0 ? kSchReasonOutside : kSchReasonInside; }

// The own elements of every loop as records, a polyline whole.
template <class Visit>
bool EachLoopElement(const CQoHatching& h, Visit visit) {
    const CQoHatching::Tables t = h.GetTables();
    // The elements of all loops lie in one table, loop after loop. With loops of 4 and 3 elements
    // the second one starts at index 4.
    std::int64_t at = 0;
    for (int i = 0; i < t.info->nLoop; ++i) {
        const int n = t.loops[i].nElem;
        for (int k = 0; k < n; ++k) {
            const DtElement& e = t.elems[at + k];
            CQoDtbRecord rec;
            const bool made = VisitDtElem(
                e, DtElemCases{[&](const DtLine& l) {
                                   rec.SetEtype(kEtypeLine);
                                   rec.SetDtLine(&l);
                                   return true;
                               },
                               [&](const DtArc& a) {
                                   rec.SetEtype(kEtypeArc);
                                   rec.SetDtArc(&a);
                                   return true;
                               },
                               [&](const DtEllipse& el) {
                                   rec.SetEtype(kEtypeEllipse);
                                   rec.SetDtEllipse(&el);
                                   return true;
                               },
                               [&](const DtPolyLine_First& head) {
                                   // The points are gathered from the head element onwards, with n
                                   // - k limiting the read to the elements left in this loop. An
                                   // empty or failed chain makes no record and is passed over.
                                   std::vector<DPoint> pts;
                                   if (qo_hatching::ChainPoints(&e, n - k, &pts) <= 0) return false;
                                   const DtPolyLine pl{
                                       static_cast<std::int32_t>(pts.size()), pts.data(),
                                       static_cast<std::uint16_t>(head.Condition & kDtPolyClosed)};
                                   rec.SetEtype(kEtypePolyLine);
                                   rec.SetDtPolyLine(&pl);
                                   return true;
                               },
                               [](const auto&) { return false; }});
            if (!made) continue;
            // A false result from the visitor ends the walk over all loops, not just the current
            // one.
            if (!visit(rec)) return false;
        }
        at += n;
    }
    return true;
}

// The classes of elements a search mode accepts: 0x100 inside, 0x200 outside, 0x400
// crossing. -1 ends the check with its initial code, -2 with 1024.
int Classify(std::uint32_t mode, int cls, int* found) {
    // In a search for inside elements alone, one outside element gives -1 and the check ends as
    // outside. With the crossing bit no class is refused; the classes are collected in found and
    // judged by Accepted().
    const bool in = (mode & kSchModeInside) != 0, out = (mode & kSchModeOutside) != 0,
               cross = (mode & kSchModeCross) != 0;
    if (cls == kSchReasonInside && !(in || cross)) return -1;
    if (cls == kSchReasonOutside && !(out || cross)) return -1;
    if (cls == kSchReasonCross && !cross) return -2;
    *found |= cls;
    return 0;
}

// Nothing found is never accepted, so a hatching without usable elements keeps the initial code.
// Crossing alone also takes inside elements, while crossing with outside takes outside ones
// instead.
bool Accepted(std::uint32_t mode, int found) {
    const bool out = (mode & kSchModeOutside) != 0, cross = (mode & kSchModeCross) != 0;
    if (!out && !cross) return (found & kSchReasonInside) != 0;
    if (out && !cross) return (found & kSchReasonOutside) != 0;
    if (cross && !out) return (found & (kSchReasonInside | kSchReasonCross)) != 0;
    return (found & (kSchReasonOutside | kSchReasonCross)) != 0;
}

// Classes the hatching's own elements one by one (classOf: a search class, -1 to end with
// the initial code) until the mode has what it needs: the code the walk ends with, or the
// hit when the classes found are accepted.
template <class ClassOf>
void ClassifyEach(Check& c, std::uint32_t mode, int initial, int* result, ClassOf classOf) {
    // Without the crossing bit each element has to be seen, because a single wrong one refuses the
    // hatching. With it, one suitable element is enough and the walk stops early: a first crossing
    // element sets found to 0x400, end stays 0, and Accepted() turns this into a hit.
    int found = 0;
    int end = 0;
    EachLoopElement(c.Hatching(), [&](CQoDtbRecord& e) {
        const int cls = classOf(e);
        end = cls < 0 ? -1 : Classify(mode, cls, &found);
        if (end != 0) return false;
        const int stop = (mode & kSchModeOutside) != 0 ? kSchReasonCross | kSchReasonOutside
                                                       : kSchReasonCross | kSchReasonInside;
        return !((mode & kSchModeCross) != 0 && (found & stop) != 0);
    });
    if (end == -1) *result = initial;
    else if (end == -2) *result = kSchReasonCross;
    else if (Accepted(mode, found)) c.Hit();
}

}  // namespace

// ---- transforms ----

int CQoHatchingProc::PrllRecord(CQoDtbRecord* rec, const DPoint* ofs) {
    // This transform and the four after it return 1 even when the record holds no hatching to
    // attach; the record is then left alone.
    CQoHatching h;
    if (h.Attach(rec, 1) != 0) h.Move(ofs);
    return 1;
}

int CQoHatchingProc::RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) {
    CQoHatching h;
    if (h.Attach(rec, 1) != 0) h.Rotate(centre, angle);
    return 1;
}

int CQoHatchingProc::ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors, unsigned long) {
    CQoHatching h;
    if (h.Attach(rec, 1) != 0) h.Zoom(centre, factors);
    return 1;
}

int CQoHatchingProc::MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long) {
    CQoHatching h;
    if (h.Attach(rec, 1) != 0) h.Mirror(axis);
    return 1;
}

// The window and the tip go to MoveEx() unchanged, so the choice of what moves is made there. The
// last argument is ignored.
int CQoHatchingProc::ParmRecord(CQoDtbRecord* rec, const DPoint* ofs, const DRect* window, int tip, unsigned long) {
    CQoHatching h;
    if (h.Attach(rec, 1) != 0) h.MoveEx(ofs, window, tip);
    return 1;
}

// ---- records and figures ----

int CQoHatchingProc::CopyFigRecord(CQoDtbRecord* rec, CQoFigAttrConv* conv) {
    // The mapping is written straight into the record's data. The result is 0 whether or not
    // anything was converted.
    _HatchInfo* info = CQoHatching::GetInfo(rec, 1);
    if (info == nullptr || conv == nullptr) return 0;
    _HatchAttr* attrs[4];
    const int n = KindAttrs(info, attrs);
    // Only the colour and the line style are mapped to the numbers of the other figure; the rest
    // of the attribute is written back as it was. The results are narrowed to 16 and 8 bits.
    auto map = [conv](_HatchAttr* a) {
        _HatchAttr v;
        std::memcpy(&v, a, sizeof v);
        v.ColorNo = static_cast<std::uint16_t>(conv->GetColorDir(v.ColorNo));
        v.Style = static_cast<std::uint8_t>(conv->GetLineStyleDir(v.Style));
        std::memcpy(a, &v, sizeof v);
    };
    for (int i = 0; i < n; ++i) map(attrs[i]);
    const CQoHatching::Tables t = CQoHatching::GetTables(info);
    // The loop attributes are converted even when a loop does not show its outline, so the numbers
    // stay right if it is shown later.
    for (int i = 0; i < info->nLoop; ++i) map(&t.loops[i].Attr);
    return 0;
}

int CQoHatchingProc::ChangeEasyNode(CQoDtbRecord* rec) {
    if (rec == nullptr) return 1;
    CQoArrangeParam placement;
    // The hatching is resolved under the placement of its fathers. Naming the record's own
    // database as the target makes Resolve() replace the node by the group.
    CQoDtbRecord::GetArrangeParamFather(rec, &placement);
    Resolve(rec, &placement, rec->GetDtbCtrl(), rec->GetDtbNo());
    return 1;
}

int CQoHatchingProc::DtbWrite(CQoDtbRecord* rec) {
    CQoHatching h;
    if (h.Attach(rec, 0) != 0) h.RebuildWorkLoop();
    return 1;
}

int CQoHatchingProc::DtbUpdate(CQoDtbRecord* rec) {
    CQoHatching h;
    if (h.Attach(rec, 0) == 0) return 0;
    // The rebuild comes first, so the children receive the parameters as it leaves them. A node
    // without children or outside a database needs nothing more.
    h.RebuildWorkLoop();
    _HatchInfo* info = h.GetInfo();
    if (rec->GetDtbCtrl() == nullptr || rec->GetLinkChild() == 0) return 1;
    rec->LoopChildLink(
        0,
        [](std::uint32_t, CQoDtbRecord* child, long data) {
            return CQoHatching::UpdateAttr(child, reinterpret_cast<_HatchInfo*>(data)) != 0 ? -1 : 0;
        },
        reinterpret_cast<long>(info));
    return 1;
}

int CQoHatchingProc::SetUseStyle(CQoDtbRecord* rec, CQoLineStyleCtrl* styles) {
    CQoHatching h;
    if (h.Attach(rec, 1) == 0) return 0;
    _HatchInfo* info = h.GetInfo();
    // A type above 5 is refused before the style table is looked at, so it gives 0 even when
    // styles is null.
    if (info->Param.Type > 5) return 0;
    if (styles == nullptr) return 1;
    auto mark = [styles](const _HatchAttr* a) {
        if (CQoLineStyle* s = styles->GetStyle(static_cast<std::uint16_t>(a->Style))) s->SetUsed(1);
    };
    _HatchAttr* attrs[4];
    const int n = KindAttrs(info, attrs);
    const std::uint32_t type = info->Param.Type;
    // A pattern uses its own line style only when bit 1 of its option is set, and a fill uses
    // none; marking those would keep unused styles as used. The loop styles are marked in each
    // case.
    if (type == CQoHatching::Line || type == CQoHatching::Line2 ||
        (IsPatternKind(type) && (info->Param.Pattern.Option & 1) != 0))
        for (int i = 0; i < n; ++i) mark(attrs[i]);
    const CQoHatching::Tables t = h.GetTables();
    for (int i = 0; i < info->nLoop; ++i) mark(&t.loops[i].Attr);
    return 1;
}

int CQoHatchingProc::OnPreFigLoad(CQoFig*, const char*) { return 1; }

void CQoHatchingProc::OnFigLoad(CQoDtbRecord* rec, const char*) {
    CQoHatching h;
    if (h.Attach(rec, 1) == 0) return;
    // The record is written back only when the rebuild reports 1, so loading does not update
    // hatchings for which it reports anything else.
    if (h.RebuildWorkLoop() == 1 && rec->GetDtbCtrl() != nullptr) rec->GetDtbCtrl()->UpdateRecord(*rec, 0, 0);
}

int CQoHatchingProc::TranslateRecord(CQoDtbRecord* rec) { return CQoHatching::TranslateRecord(rec); }

const char* CQoHatchingProc::GetName(CQoDtbRecord* rec) const {
    // The name for hatchings is text 5033 of the module's resources; a record without hatching
    // data gets the general name of the base class.
    if (CQoHatching::GetInfo(rec, 0) != nullptr) return CQoLocalResource::ToString(KernelExtensionModule(), 5033);
    return CQoEntityProc::GetName(rec);
}

int CQoHatchingProc::IsValid(CQoDtbRecord* rec) {
    CQoHatching h;
    return h.Attach(rec, 1);
}

// ---- resolution and extents ----

int CQoHatchingProc::Resolve(CQoDtbRecord* rec, const ArrangeParam* param, CQoDtbCtrl* target, int targetDtb) {
    CQoHatching h;
    if (h.Attach(rec, 1) == 0) return 1;
    _HatchInfo* info = h.GetInfo();
    // The placement is worked on as a copy because its translation may be divided below. A null
    // param means the default placement.
    CQoArrangeParam p;
    if (param != nullptr) p = *param;
    if ((p.Cond & SMBCOND_RESOLVEKEEP) != 0) {
        // The node is copied as it is: lengths kept as stored follow the placement.
        if ((info->Param.Option & 1) != 0) {
            // Only the type's own numbers are adapted, and no records are made: with zoom 2 and
            // angle 30, a pitch of 5 at 45 degrees becomes 10 at 75 degrees. The stored counts are
            // clamped to 4 before the arrays are walked. Returning 0 sets this case apart from the
            // others, which return 1.
            _HatchParam& k = info->Param;
            if (k.Type == CQoHatching::Line) {
                for (int i = 0; i < std::clamp(k.Line.nPitch, 0, 4); ++i) k.Line.Pitch[i] *= p.Zoom.x;
                for (int i = 0; i < std::clamp(k.Line.nAngle, 0, 4); ++i) k.Line.Angle[i] += p.Angle;
            } else if (k.Type == CQoHatching::Line2) {
                for (int i = 0; i < std::clamp(k.SxfLine.nLine, 0, 4); ++i) {
                    k.SxfLine.Line[i].Pitch *= p.Zoom.x;
                    k.SxfLine.Line[i].Angle += p.Angle;
                }
            } else if (IsPatternKind(k.Type)) {
                k.Pattern.Zoom.x *= p.Zoom.x;
                k.Pattern.Zoom.y *= p.Zoom.x;
                k.Pattern.Angle += p.Angle;
                k.Pattern.Pitch[0].PitchAngle += p.Angle;
                k.Pattern.Pitch[1].PitchAngle += p.Angle;
            }
        }
        return 0;
    }
    // This must happen before the placement is applied and before the layer is replaced below,
    // since the scale wanted is that of the hatching's own layer.
    if (p.LayNo == kNoLayer && p.Level > 0) DivideTranslation(&p, ScaleOf(rec, info->Param.Layer));
    h.Arrange(&p);
    // A null target or a negative number stands for the record's own database, which may lead to
    // the replacement in place further down.
    if (target == nullptr) target = rec->GetDtbCtrl();
    if (targetDtb < 0) targetDtb = rec->GetDtbNo();
    if (target == nullptr) return 1;
    // A layer demanded by the placement wins. Otherwise a hatching without a layer takes the
    // active layer of the target, or layer 0 when the target has no layer table.
    if ((p.Cond & SMBCOND_LAYER) != 0 && p.LayNo != kNoLayer) {
        info->Param.Layer = p.LayNo;
    } else if (info->Param.Layer == kNoLayer) {
        const CQoLayerCtrl* layers = target->GetLayerCtrl();
        info->Param.Layer = static_cast<std::uint32_t>(layers != nullptr ? layers->GetActive() : 0);
    }
    // Takes the layer scale out again around the placement's position: scale 50 gives a zoom of
    // 0.02. The layer must be settled first, because it selects the scale, and a zero scale is
    // left out to avoid the division.
    if ((p.Cond & SMBCOND_NOSCALE) != 0) {
        const DPoint s = ScaleOf(rec, info->Param.Layer);
        if (ZERO(s.x) == 0 && ZERO(s.y) == 0) {
            const DPoint back{1 / s.x, 1 / s.y};
            const DPoint pivot = p.Pos;
            h.Zoom(&pivot, &back);
        }
    }
    const bool inPlace = target == rec->GetDtbCtrl() && targetDtb == rec->GetDtbNo();
    const long made = h.Resolve(target, targetDtb, &p, 0);
    // When nothing was made the node stays in the database as it was.
    if (made <= 0) return 1;
    const auto group = static_cast<std::uint32_t>(made);
    if (inPlace) {
        // The node's number and father are read while the node still exists, as the steps below
        // link, delete and record undo data by these numbers.
        const std::uint32_t node = rec->GetElemNo();
        const std::uint32_t father = rec->GetLinkFather();
        CQoFig* fig = target->GetFig();
        CQoViewCtrl* views = fig != nullptr ? fig->GetViewCtrl() : nullptr;
        // The undo entries bracket the change: the old node is recorded before the links are
        // touched and the new group after they are final. A target without a figure or views gets
        // no undo entries.
        if (views != nullptr) views->PutUndoRec(0, targetDtb, static_cast<int>(node), -1);
        // The group is linked with the old node's number as its reference, so the node may be
        // deleted only after this.
        target->InsertLink(targetDtb, father, static_cast<long>(node), group);
        target->Delete(targetDtb, node);
        CQoDtb* dtb = target->GetPtr(targetDtb);
        // The open node names the father again.
        if (dtb != nullptr && father != 0 && dtb->GetNodeBeginLevel() > 0 && dtb->GetNodeInfoLinkFather(-1) == father) {
            target->NodeEnd(targetDtb, -1);
            target->NodeBegin(targetDtb, father);
        }
        if (views != nullptr) views->PutUndoRec(1, targetDtb, static_cast<int>(group), -1);
    }
    // The group is drawn after a replacement in place as well as after a resolution into another
    // database.
    target->DrawElem(targetDtb, group, 0);
    return 1;
}

int CQoHatchingProc::GetMaxRect(CQoDtbRecord* rec, const ArrangeParam* param, int level, CQoElemMask* mask,
                                DRect* rect) {
    int verdict = 1;
    if (mask != nullptr && rect != nullptr && MaskTest(rec, *mask, &verdict) != 0 && verdict == 0) {
        // A hatching refused by the mask is reported as a rectangle whose smallest x exceeds its
        // largest. Only the x values are set.
        rect->Min.x = 1;
        rect->Max.x = -1;
        return 1;
    }
    CQoHatching h;
    if (rect == nullptr || h.Attach(rec, 1) == 0) return 1;
    _HatchInfo* info = h.GetInfo();
    CQoArrangeParam p;
    if (param != nullptr) p = *param;
    if ((p.Cond & SMBCOND_LAYER) != 0) info->Param.Layer = p.LayNo;
    if (p.LayNo == kNoLayer && p.Level > 0) DivideTranslation(&p, ScaleOf(rec, info->Param.Layer));
    // A layer other than the active one counts only when its condition reaches the level asked
    // for. Otherwise the result is 0 and rect stays untouched; the active layer is not tested.
    if (const CQoLayerCtrl* layers = rec->GetLayerCtrl()) {
        const int layer = static_cast<int>(info->Param.Layer);
        const CQoLayer* l = layers->GetLayer(layer);
        if (layer != layers->GetActive() && l != nullptr && l->GetCondition() < level) return 0;
    }
    h.Arrange(&p);
    DRect box{};
    h.GetLoopArea(-1, &box);
    // An empty loop area leaves rect as the caller prepared it, so it cannot spoil extents.
    if (box.Max.x < box.Min.x || box.Max.y < box.Min.y) return 1;
    qoComPmnx(rect, &box.Min);
    qoComPmnx(rect, &box.Max);
    return 1;
}

// The answer goes into verdict, and the return value is 1 in any case. Unless the mask admits
// hatching nodes and has bit 4 of its style set, info stays null and the verdict is 0.
int CQoHatchingProc::MaskTest(CQoDtbRecord* rec, const CQoElemMask& mask, int* verdict) {
    int pass = 0;
    _HatchInfo* info = nullptr;
    if (mask.TestNodeHat(0) != 0 && (mask.GetEtcStyle(0) & 4) != 0) info = CQoHatching::GetInfo(rec, 1);
    if (info != nullptr) {
        // The colour set has 256 bits: a larger stored number is in no set.
        auto all = [&mask](const _HatchAttr& a, bool style) {
            return a.ColorNo < 256 && mask.TestPen(a.Pen, 0) != 0 && mask.TestColorNo(a.ColorNo, 0) != 0 &&
                   (!style || mask.TestLineStyle(a.Style, 0) != 0);
        };
        _HatchAttr* attrs[4];
        const int n = KindAttrs(info, attrs);
        const std::uint32_t type = info->Param.Type;
        // A type above 5 has no attributes to test and passes. For the others one matching
        // attribute is enough: an SXF line hatching passes when one of its families does.
        if (type > 5) pass = 1;
        for (int i = 0; i < n && pass == 0; ++i) {
            _HatchAttr a;
            std::memcpy(&a, attrs[i], sizeof a);
            if (all(a, type == CQoHatching::Line || type == CQoHatching::Line2)) pass = 1;
        }
        const CQoHatching::Tables t = CQoHatching::GetTables(info);
        for (int i = 0; i < info->nLoop && pass == 0; ++i) {
            _HatchLoopNum l;
            std::memcpy(&l, &t.loops[i], sizeof l);
            // A loop's attribute takes part only when its outline is shown, and then its line
            // style is tested too.
            if ((l.Option & 1) != 0 && all(l.Attr, true)) pass = 1;
        }
    }
    if (verdict != nullptr) *verdict = pass;
    return 1;
}

// ---- distance checks ----

int CQoHatchingProc::DistCheckPoint(const DPoint* p, CQoDtbRecord* rec, const DPoint* scale, SchHost* host,
                                    double* dist, int* code) {
    CQoSch* const sch = SearchOf(host);
    int result = kNoHit;
    Check c(rec, sch, kNoHit, &result);
    if (c.Ok() && p != nullptr) {
        DPoint at = *p;
        if (c.Place(true, &at, 1, nullptr, scale)) {
            CQoHatching& h = c.Hatching();
            // A point inside the area is a hit in itself. The search for a point on the loops
            // below runs whether or not this one succeeded.
            if (h.PtInArea(&at, 0) != 0) c.Hit();
            CQoDtb* dtb = rec->GetDtb();
            // Loop points are entered only when the search recognises tips and the database is
            // displayed. They go to the search as separate entries and leave the returned code as
            // it is.
            if ((sch->GetMode() & kSchRecogTip) != 0 && dtb != nullptr && dtb->IsDisplay() != 0) {
                const DPoint tol = sch->GetDist();
                DPoint near{};
                double d = 0;
                if (h.PtDistLoop(&at, &tol, &near, &d) != 0) {
                    c.Placement().Translate(&near, nullptr, 1);
                    SchPoint point{};
                    point.Kind = kSchKindTip;
                    // Place() may have replaced the layer in the parameters, so the entry names
                    // the one saved on construction.
                    point.LayNo = static_cast<std::int32_t>(c.OwnLayer());
                    point.Point = near;
                    point.Dist = d;
                    const SchElem elem{dtb, rec->GetElemNo(), 0};
                    SchPointSetElem(&point, 0, &elem);
                    // The search may have a filter for its entries; without one the point is
                    // always added.
                    const CQoSch::PointEntryCheckFunc accept = sch->GetSchPointEntryCheckFunc();
                    if (accept == nullptr || accept(sch, &point) != 0) sch->AddSchPoint(&point);
                }
            }
        }
    }
    // The distance is written for code 0 or the restart bit alone. With 0x10 or 0x20 the caller's
    // value stays.
    if (dist != nullptr && (result & ~kSchReasonRestart) == 0) *dist = c.m_dist;
    if (code != nullptr) *code = result;
    return 1;
}

int CQoHatchingProc::DistCheckRect(const DRect* r, CQoDtbRecord* rec, const DPoint* scale, SchHost* host,
                                   double* dist, int* code) {
    CQoSch* const sch = SearchOf(host);
    const std::uint32_t mode = sch != nullptr ? sch->GetMode() : 0;
    int result = SelectCode(mode);
    Check c(rec, sch, result, &result);
    if (c.Ok() && r != nullptr) {
        DPoint corners[2] = {r->Min, r->Max};
        DRect box{};
        if (c.Place(false, corners, 2, nullptr, scale) && c.Hatching().GetLoopArea(-1, &box) != 0) {
            // The corners are sorted again because they were divided by the scale, and a negative
            // one would swap them.
            DRect window{{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y)},
                         {std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)}};
            // Touching counts as inside: a box from 0 to 5 lies inside a window from 0 to 5.
            const bool inside = box.Min.x >= window.Min.x && box.Min.y >= window.Min.y &&
                                box.Max.x <= window.Max.x && box.Max.y <= window.Max.y;
            if (inside) {
                result = (mode & kSchModeInside) != 0 ? 0 : kSchReasonInside;
            } else {
                // The corners go round the window, so each one and its successor form a side, the
                // last side leading back to the first corner.
                const DPoint w[4] = {window.Min, {window.Max.x, window.Min.y}, window.Max, {window.Min.x, window.Max.y}};
                bool counts = false;
                CDPointArray pts;
                for (int i = 0; i < 4 && !counts; ++i) {
                    const DtLine edge{w[i], w[(i + 1) % 4]};
                    // In a crossing search a return of 1 is enough, even without points. Otherwise
                    // the side must really have points in common with the hatching.
                    if (c.Hatching().GetCrossPoint(&edge, &pts) == 1 && ((mode & kSchModeCross) != 0 || pts.GetCount() > 0))
                        counts = true;
                }
                if (!counts) {
                    result = (mode & kSchModeOutside) != 0 ? 0 : kSchReasonOutside;
                } else if ((mode & kSchModeCross) == 0) {
                    result = kSchReasonCross;
                } else {
                    // With the exclusion condition the code is 0, so the test below calls Hit(),
                    // which replaces the 3 by the search tolerance. With the restart bit that call
                    // is skipped and the 3 remains.
                    c.m_dist = 3.0;
                    result = (sch->GetSchCond() & kSchCondExcluded) == 0 ? kSchReasonRestart : 0;
                }
            }
            // A crossing hit keeps its distance 3 only with the restart bit.
            if (result == 0) c.Hit();
        }
    }
    if (dist != nullptr && (result & ~kSchReasonRestart) == 0) *dist = c.m_dist;
    if (code != nullptr) *code = result;
    return 1;
}

int CQoHatchingProc::DistCheckLine(const DtLine*, CQoDtbRecord* rec, const DPoint* scale, SchHost* host, double*,
                                   int* code) {
    CQoSch* const sch = SearchOf(host);
    int result = kNoHit;
    Check c(rec, sch, kNoHit, &result);
    // The line itself is not examined. Placing the hatching matters only for code 32 when the
    // layer scales differ; otherwise the answer stays without a hit and no distance is written.
    if (c.Ok()) c.Place(false, nullptr, 0, nullptr, scale);
    if (code != nullptr) *code = result;
    return 1;
}

int CQoHatchingProc::DistCheckArc(const DtArc*, CQoDtbRecord*, const DPoint*, SchHost*, double*, int* code) {
    // An arc does not find a hatching: the code is fixed, the record is not attached and the
    // distance is left alone.
    if (code != nullptr) *code = kNoHit;
    return 1;
}

int CQoHatchingProc::DistCheckEllipse(const DtEllipse*, CQoDtbRecord*, const DPoint*, SchHost*, double*, int* code) {
    if (code != nullptr) *code = kNoHit;
    return 1;
}

int CQoHatchingProc::DistCheckCir(const DtArc* circle, CQoDtbRecord* rec, const DPoint* scale, SchHost* host,
                                  double* dist, int* code) {
    CQoSch* const sch = SearchOf(host);
    const std::uint32_t mode = sch != nullptr ? sch->GetMode() : 0;
    const int initial = SelectCode(mode);
    int result = initial;
    Check c(rec, sch, initial, &result);
    if (c.Ok() && circle != nullptr) {
        // Centre and radius are copied because Place() divides them in place and the caller's
        // circle must stay as it is.
        DPoint centre = circle->Center;
        double radius = circle->R;
        if (c.Place(false, &centre, 1, &radius, scale)) {
            // A full circle is built from the converted values whatever angles the given arc had.
            // The scale is already in them, so the check below gets 1 by 1.
            const DtArc full{centre, radius, 0, 360, kDtFull};
            const DPoint unit{1, 1};
            ClassifyEach(c, mode, initial, &result, [&](CQoDtbRecord& e) {
                // Here 0 means inside, 1 outside and 2 to 4 crossing. Another value ends the walk
                // with the initial code.
                const int k = qoCalCirCheck(&full, &unit, e.GetDtbRecordPtr());
                return k == 0 ? kSchReasonInside : k == 1 ? kSchReasonOutside
                       : k >= 2 && k <= 4 ? kSchReasonCross : -1;
            });
        }
    }
    if (dist != nullptr && (result & ~kSchReasonRestart) == 0) *dist = c.m_dist;
    if (code != nullptr) *code = result;
    return 1;
}

int CQoHatchingProc::DistCheckPolyLine(const DtPolyLine* polygon, CQoDtbRecord* rec, const DPoint* scale,
                                       SchHost* host, double* dist, int* code) {
    CQoSch* const sch = SearchOf(host);
    const std::uint32_t mode = sch != nullptr ? sch->GetMode() : 0;
    const int initial = SelectCode(mode);
    int result = initial;
    // A search without polygon areas is answered before the hatching is attached, with the no-hit
    // code instead of the initial one.
    if (sch != nullptr && sch->IsPolygonAreaCheck() == 0) {
        if (code != nullptr) *code = kNoHit;
        return 1;
    }
    Check c(rec, sch, initial, &result);
    if (c.Ok() && polygon != nullptr && polygon->Count >= 2 && polygon->Points != nullptr) {
        // The points are copied because Place() may divide them by the scale, and the polygon
        // belongs to the caller.
        std::vector<DPoint> pts(polygon->Points, polygon->Points + polygon->Count);
        if (c.Place(false, pts.data(), static_cast<int>(pts.size()), nullptr, scale)) {
            const DtPolyLine shape{static_cast<std::int32_t>(pts.size()), pts.data(), polygon->Condition};
            CQoElemArray area;
            area.AddDt(&shape, 0);
            // Inside and outside have a meaning only for a closed outline; an open polygon keeps
            // the initial code.
            if (area.CheckClose(0) != 0) {
                ClassifyEach(c, mode, initial, &result, [&](CQoDtbRecord& e) {
                    const int k = VisitDtbRecord(
                        *e.GetDtbRecordPtr(),
                        DtElemCases{[&](const DtPolyLine& pl) { return area.CheckInseideArea(CDtPolyLine(pl), 0); },
                                    [&](const DtLine& l) { return area.CheckInseideArea(l, 0); },
                                    [&](const DtArc& a) { return area.CheckInseideArea(a, 0); },
                                    [&](const DtEllipse& el) { return area.CheckInseideArea(el, 0); },
                                    [](const auto&) { return -1; }});
                    // The numbers run the other way from the circle check: 1 is inside and 0
                    // outside, with 2 for crossing. Swapping the two mappings would invert the
                    // search.
                    return k == 1 ? kSchReasonInside : k == 0 ? kSchReasonOutside : k == 2 ? kSchReasonCross : -1;
                });
            }
        }
    }
    if (dist != nullptr && (result & ~kSchReasonRestart) == 0) *dist = c.m_dist;
    if (code != nullptr) *code = result;
    return 1;
}

// Each record is a hit at distance 0. The restart bit is set without asking for the search's
// exclusion condition, and the hatching is not even attached.
int CQoHatchingProc::DistCheckAll(CQoDtbRecord*, const DPoint*, SchHost*, double* dist, int* code) {
    if (dist != nullptr) *dist = 0;
    if (code != nullptr) *code = kSchReasonRestart;
    return 1;
}

// ---- drawing and layer rules ----

int CQoHatchingProc::DrawElem(CQoDtbRecord* rec, CQoViewCtrl* views, int colour) {
    CQoHatching h;
    if (h.Attach(rec, 1) != 0) h.Draw(views, colour);
    return 1;
}

int CQoHatchingProc::TemplateCheck(CQoDtbRecord* rec, unsigned long* flags, ArrangeParam* param) {
    // The flags are cleared first, so a return of 0 for a record without hatching data or without
    // a layer reports no breach.
    if (flags != nullptr) *flags = 0;
    _HatchInfo* info = CQoHatching::GetInfo(rec, 1);
    if (info == nullptr || rec == nullptr) return 0;
    // The layer named by the placement comes before the hatching's own, so the rules tested are
    // those of the layer it will lie on.
    const std::uint32_t layerNo = param != nullptr && param->LayNo != kNoLayer ? param->LayNo : info->Param.Layer;
    const CQoLayerCtrl* layers = rec->GetLayerCtrl();
    const CQoLayer* layer = layers != nullptr ? layers->GetLayer(static_cast<int>(layerNo)) : nullptr;
    if (layer == nullptr) return 0;
    unsigned long out = 0;
    // An element type rule of 0 allows everything. Otherwise bit 0x40000 must be among the allowed
    // types, or flag 1 is set.
    if (layer->GetRuleElemType() != 0 && (layer->GetRuleElemType() & 0x40000) == 0) out |= 1;
    // Each active rule adds its own bit and the bits gather over all attributes: a wrong pen in
    // one and a wrong colour in another give 0x30.
    auto test = [&](const _HatchAttr& a, bool style) {
        if (layer->IsRulePen() != 0 && layer->GetRulePen() != a.Pen) out |= 0x10;
        if (layer->IsRuleColorNo() != 0 && layer->GetRuleColorNo() != a.ColorNo) out |= 0x20;
        if (style && layer->IsRuleLineStyle() != 0 && layer->GetRuleLineStyleNo() != a.Style) out |= 0x40;
    };
    _HatchAttr* attrs[4];
    const int n = KindAttrs(info, attrs);
    const std::uint32_t type = info->Param.Type;
    for (int i = 0; i < n; ++i) {
        _HatchAttr a;
        std::memcpy(&a, attrs[i], sizeof a);
        // The line style is not tested for fills and area controls. For patterns it is, unlike in
        // MaskTest().
        test(a, type == CQoHatching::Line || type == CQoHatching::Line2 || IsPatternKind(type));
    }
    const CQoHatching::Tables t = CQoHatching::GetTables(info);
    for (int i = 0; i < info->nLoop; ++i) {
        _HatchLoopNum l;
        std::memcpy(&l, &t.loops[i], sizeof l);
        // Every loop is tested with its line style, whether or not its outline is shown.
        test(l.Attr, true);
    }
    if (flags != nullptr) *flags = out;
    return 1;
}
