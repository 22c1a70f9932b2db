/*
 * Keeps the SXF dimension data stored on records in step with their geometry, and writes such
 * records out as plain elements. A node process lets the base class edit the record, then passes
 * an Edit through the virtual EditBlock to Apply, which reads the block, changes its points by way
 * of the Points overloads and stores it again. An edit the block cannot follow sets the detached
 * flag; later edits skip the block and DtbUpdate clears it. Resolve arranges a record, strips its
 * SXF process and stores it: a node goes on to its children, a dimension line turns its arrow tips
 * into elements.
 */
#include "cad/converters/sxf/procs/sxf_dim_proc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "cad/converters/sxf/procs/sxf_place.h"
#include "cad/converters/sxf/procs/sxf_strings.h"
#include "cad/kernel/calc/dtb_etype_set.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow_proc.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/elem/dt_elem.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_elem_records.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/view/qo_view.h"
#include "cad/kernel/view/qo_view_ctrl.h"

// The class names double as the keys of the stored blocks, since Key() returns the runtime class
// name; renaming a class would leave the blocks in existing records unfound. CQoSxfDimNodeProc has
// pure virtual methods, so it gets the form without creation.
VT_IMPLEMENT_DYNCREATE(CQoSxfDimEntProc, CQoEntityProc)
VT_IMPLEMENT_DYNAMIC(CQoSxfDimNodeProc, CQoEntityProc)
VT_IMPLEMENT_DYNCREATE(CQoSxfDimLinearProc, CQoSxfDimNodeProc)
VT_IMPLEMENT_DYNCREATE(CQoSxfDimAngularProc, CQoSxfDimNodeProc)
VT_IMPLEMENT_DYNCREATE(CQoSxfDimRadiusProc, CQoSxfDimNodeProc)
VT_IMPLEMENT_DYNCREATE(CQoSxfDimDiameterProc, CQoSxfDimNodeProc)
VT_IMPLEMENT_DYNCREATE(CQoSxfDimLabelProc, CQoSxfDimNodeProc)
VT_IMPLEMENT_DYNCREATE(CQoSxfDimBalloonProc, CQoSxfDimNodeProc)

unsigned CQoSxfDimLinearProc::NameId() const { return 8201; }
unsigned CQoSxfDimAngularProc::NameId() const { return 8202; }
unsigned CQoSxfDimRadiusProc::NameId() const { return 8203; }
unsigned CQoSxfDimDiameterProc::NameId() const { return 8204; }
unsigned CQoSxfDimLabelProc::NameId() const { return 8205; }
unsigned CQoSxfDimBalloonProc::NameId() const { return 8206; }

namespace {

// On a record this number lets the arrange parameter's layer apply; in an arrange parameter it
// means that no layer is forced.
constexpr unsigned kNoLayer = 0xFFFF;

// The points of a block that follow its record; an arrow only while it is drawn, an
// extension line only while present.
template <class F>
void Ext(SxfDimExtLine& e, F& f) {
    // Any value but 1 counts as absent, and the three points then keep their stored coordinates
    // through an edit.
    if (e.present != 1) return;
    f(e.reference);
    f(e.start);
    f(e.end);
}
template <class F>
void Arr(SxfDimArrow& a, F& f) {
    // An arrow that is not drawn keeps its position: with direction 0 a stored (3, 3) is still (3,
    // 3) after a zoom by 2.
    if (a.direction != 0) f(a.position);
}
// The measured span of a linear, radius or diameter block.
template <class B, class F>
void Span(B& b, F& f) {
    f(b.start);
    f(b.end);
}
template <class B, class F>
void TwoArrows(B& b, F& f) {
    Arr(b.arrow1, f);
    Arr(b.arrow2, f);
}
template <class B, class F>
void ExtensionsAndArrows(B& b, F& f) {
    Ext(b.ext1, f);
    Ext(b.ext2, f);
    TwoArrows(b, f);
}
template <class F>
void Points(SxfDimLinearParam& b, F f) {
    Span(b, f);
    ExtensionsAndArrows(b, f);
}
// The arc centre is visited apart from the other points, as a turn moves the arc whole.
template <class F>
void Points(SxfDimAngularParam& b, F f) {
    ExtensionsAndArrows(b, f);
}
template <class F>
void Points(SxfDimRadiusParam& b, F f) {
    Span(b, f);
    Arr(b.arrow, f);
}
template <class F>
void Points(SxfDimDiameterParam& b, F f) {
    Span(b, f);
    TwoArrows(b, f);
}
template <class F>
void Points(SxfDimLabelParam& b, F f) {
    f(b.first);
    f(b.second);
}
template <class F>
void Points(SxfDimBalloonParam& b, F f) {
    f(b.centre);
    f(b.first);
    f(b.last);
}

// The layer the record resolves on, and that layer's scale.
int ResolveLayer(const CQoDtbRecord& rec, const ArrangeParam& a) {
    // A record on layer 5 stays on 5 unless SMBCOND_LAYER is set; a record without a layer takes
    // a.LayNo either way.
    const unsigned own = rec.GetLayNo();
    return ((a.Cond & SMBCOND_LAYER) != 0 || own == kNoLayer) ? a.LayNo : static_cast<int>(own);
}

// The scales are used as divisors, so a zero axis is read as 1. The axes are treated apart: (0,
// 0.5) becomes (1, 0.5).
QoLayerScale NonZero(QoLayerScale s) {
    if (ZERO(s.x)) s.x = 1.0;
    if (ZERO(s.y)) s.y = 1.0;
    return s;
}

// The arrange parameter a resolve works with; a base point given in layer units (no layer
// forced, a layer-scale byte set) is brought to paper units.
CQoArrangeParam WorkParam(const ArrangeParam& a, const QoLayerScale& s) {
    CQoArrangeParam copy(a);
    // With a scale of 0.5, a base x of 50 becomes 100.
    if (copy.LayNo == kNoLayer && copy.Level != 0) {
        copy.Base.x /= s.x;
        copy.Base.y /= s.y;
    }
    return copy;
}

const CQoArrangeParam& Identity() {
    static const CQoArrangeParam identity;
    return identity;
}

// The record as its own element of kind `kind` (1 line, 2 arc, 3 rectangle as a closed
// polyline, 4 ellipse, 6 polyline with its points in the following slots); the slots used,
// 0 for any other kind.
int TipItemRecord(const MarkData& m, int index, CQoDtbRecord* out) {
    return VisitDtElem(
        m.kinds[index], m.items[index],
        DtElemCases{[&](const DtLine& l) { out->SetDtLine(&l); return 1; },
                    [&](const DtArc& a) { out->SetDtArc(&a); return 1; },
                    [&](const DRect& r) {
                        // The corners go round the rectangle from Min. Condition 1 closes the
                        // polyline, so the first corner is not repeated.
                        DPoint corners[4] = {
                            {r.Min.x, r.Min.y}, {r.Max.x, r.Min.y}, {r.Max.x, r.Max.y}, {r.Min.x, r.Max.y}};
                        DtPolyLine pl{};
                        pl.Count = 4;
                        pl.Points = corners;
                        pl.Condition = 1;
                        out->SetDtPolyLine(&pl);
                        return 1;
                    },
                    [&](const DtEllipse& e) { out->SetDtEllipse(&e); return 1; },
                    [&](const DtPolyLine_First& first) {
                        // The points run on from byte 16 of the head into the slots that follow.
                        const int room = (m.count - index) * static_cast<int>(sizeof(DtElem)) - 16;
                        // The stored count is limited to the points that fit into the remaining
                        // slots, and a negative count gives 0, so the copy stays within the
                        // m.count slots.
                        const int n = std::max(0, std::min(first.Count, room / static_cast<int>(sizeof(DPoint))));
                        std::vector<DPoint> points(static_cast<std::size_t>(n));
                        if (n > 0)
                            std::memcpy(points.data(), reinterpret_cast<const unsigned char*>(&m.items[index]) + 16,
                                        points.size() * sizeof(DPoint));
                        DtPolyLine pl{};
                        pl.Count = n;
                        pl.Points = points.data();
                        pl.Condition = first.Condition;
                        out->SetDtPolyLine(&pl);
                        // The head takes the room of one point and a slot holds four, rounded up:
                        // 3 points use (3 + 4) / 4 = 1 slot, 4 points use 2.
                        return std::max(1, (n + 1 + 3) / 4);
                    },
                    [](const auto&) { return 0; }});
}

}  // namespace

// ---- CQoSxfDimEntProc ---------------------------------------------------------------------

int CQoSxfDimEntProc::GetDimParam(const CQoDtbRecord* rec, SxfDimEntParam* out) const {
    // The output is reset before the record is looked at, so a null record leaves defaults in it
    // and not old values.
    if (out == nullptr) return 0;
    *out = SxfDimEntParam{};
    if (rec == nullptr) return 0;
    std::uint32_t size = 0;
    const void* data = rec->GetExAttr(kSxfDimEntProcName, &size);
    return SxfReadDimBlock(data, size, out);
}

// Draws the record with its tip codes changed for the moment: code 2 adds the reversed bit at that
// end, and the two stored size factors go along with the call. Another kind of element, no tips or
// no readable block gives 0, and nothing is drawn here.
int CQoSxfDimEntProc::DrawElem(CQoDtbRecord* rec, CQoViewCtrl* views, int mode) {
    if (rec == nullptr || views == nullptr) return 0;
    const int kind = rec->GetEtype();
    if (!IsEtypeIn<kEtypeLine, kEtypeArc, kEtypePolyLine>(kind)) return 0;
    int tips = 0, tipe = 0;
    rec->GetTip(&tips, &tipe);
    SxfDimEntParam p;
    if ((tips == 0 && tipe == 0) || GetDimParam(rec, &p) == 0) return 0;
    rec->SetTip(p.startCode == 2 ? (tips | CQoDimTipArrowProc::kReversed) : tips,
                p.endCode == 2 ? (tipe | CQoDimTipArrowProc::kReversed) : tipe);
    double sizes[2] = {p.startSize, p.endSize};
    views->Draw(rec->GetDtbRecordPtr(), mode, sizes);
    // The record belongs to the caller; without this the reversed bits would stay in its tip
    // codes.
    rec->SetTip(tips, tipe);
    return 1;
}

// The order matters: arrange the record, build the tip shapes while tips and block are still
// there, clear the block, then store. A record without tip codes is updated or written as one
// piece; one with tips is written bare, followed by a record for each tip item. The caller's rec
// is changed on the way.
int CQoSxfDimEntProc::Resolve(CQoDtbRecord* rec, const ArrangeParam* a, CQoDtbCtrl* target, int dtbNo) {
    if (rec == nullptr || target == nullptr) return 0;
    const ArrangeParam& ap = a != nullptr ? *a : Identity();
    const int layer = ResolveLayer(*rec, ap);
    const QoLayerScale s = NonZero(SxfPlacement::LayerScale(rec, layer));
    CQoArrangeParam copy = WorkParam(ap, s);
    const bool forceLayer = (ap.Cond & SMBCOND_LAYER) != 0 || rec->GetLayNo() == kNoLayer;
    bool changed = false;
    if (forceLayer) rec->SetLayNo(layer);
    if ((ap.Cond & SMBCOND_NOSCALE) == 0) {
        CQoDtbRecord::ArrangeRecord(rec, &copy, this);
    } else {
        // Arranges with no layer forced, then zooms about the same base by the inverse layer
        // scale: a scale of 0.5 gives a factor of 2.
        copy.LayNo = kNoLayer;
        CQoDtbRecord::ArrangeRecord(rec, &copy, this);
        const DPoint back{1.0 / s.x, 1.0 / s.y};
        const DPoint base = copy.Base;
        ZoomRecord(rec, &base, &back, copy.Cond & 1u);
        changed = true;
    }

    // Without a readable block the shapes stay empty and the codes 0, so the record goes out in
    // one piece with whatever tips it has.
    MarkData shape[2]{};
    int code[2] = {0, 0};
    DPoint at[2]{};
    SxfDimEntParam p;
    if (GetDimParam(rec, &p) != 0) {
        rec->GetTip(&code[0], &code[1]);
        // Also on an end without a tip: the record then goes out as a tipped one.
        if (p.startCode == 2) code[0] |= CQoDimTipArrowProc::kReversed;
        if (p.endCode == 2) code[1] |= CQoDimTipArrowProc::kReversed;
        rec->SetTip(code[0], code[1]);
        DVector dir[2]{};
        // Points and directions are taken after the arrange, so the shapes fit the line where it
        // now lies.
        rec->GetTipPoint(&at[0], &at[1]);
        rec->GetTipVector(&dir[0], &dir[1]);
        const double size[2] = {p.startSize, p.endSize};
        for (int end = 0; end < 2; ++end)
            if (code[end] != 0)
                CQoDimTipArrowProc::GetTipData(rec->GetFig(), code[end], end, at[end].x, at[end].y,
                                               atan2d(dir[end].y, dir[end].x), size[end], &shape[end]);
    }

    CQoDtbCtrl* own = rec->GetDtbCtrl();
    const int ownNo = rec->GetDtbNo();
    // When this holds, the record is resolved in place, which calls for an update or a delete
    // instead of a second copy.
    const bool same = own == target && ownNo == dtbNo;
    // The tip data has been taken out above. Clearing the block before the write keeps the stored
    // line from being treated as a tipped SXF line again.
    rec->ClearExAttr();
    if ((ap.Cond & SMBCOND_EXATTR2) != 0) {
        // A negative pen or colour keeps the record's own.
        if (ap.Pen >= 0) rec->SetPen(ap.Pen);
        if (ap.Color >= 0) rec->SetColorNo(ap.Color);
    }
    if (code[0] == 0 && code[1] == 0) {
        // In place, the NOSCALE zoom is what sets changed. Otherwise nothing is stored, the record
        // in the database keeps its block, and the result is still 1.
        if (same) return !changed || target->Update(*rec) > 0 ? 1 : 0;
        return target->Write(dtbNo, *rec) >= 1 ? 1 : 0;
    }

    int opened = 0;
    if (same) {
        // The father's number is taken before the delete and its node is reopened, so the new line
        // and its tips go in under the same node. With father 0 no node is opened.
        const std::uint32_t father = rec->GetLinkFather();
        own->Delete(*rec);
        if (father != 0) opened = target->NodeBegin(dtbNo, father);
    }
    // Runs on each way out from here on, so a NodeBegin that succeeded is matched by one NodeEnd.
    auto close = [&] {
        if (opened > 0) target->NodeEnd(dtbNo, -1);
    };
    // The tips become elements of their own; left on the line as well, they would show twice.
    rec->SetTip(0, 0);
    if (target->Write(dtbNo, *rec) < 1) {
        close();
        return 0;
    }
    // Tip items are zoomed by the inverse layer scale about their tip point, which therefore stays
    // on the line's end.
    const DPoint back{1.0 / s.x, 1.0 / s.y};
    for (int end = 0; end < 2; ++end) {
        if (code[end] == 0) continue;
        // Moves on by the slots an item used, as a polyline may spread over several, and stops at
        // eight slots whatever the count says.
        for (int i = 0; i < shape[end].count && i < 8;) {
            CQoDtbRecord piece;
            const int used = TipItemRecord(shape[end], i, &piece);
            if (used == 0) {
                close();
                return 0;
            }
            i += used;
            piece.MoveZoom(&at[end], &back, ap.Cond & 1u);
            // The pieces take layer, pen and colour as they stand after the arrange and the
            // overrides above, but not the line style.
            piece.SetLayNo(static_cast<int>(rec->GetLayNo()));
            piece.SetPen(rec->GetPen());
            piece.SetColorNo(rec->GetColorNo());
            piece.SetLineStyle(0);
            piece.SetTip(0, 0);
            target->Write(dtbNo, piece);
        }
    }
    close();
    return 1;
}

// ---- the node processes -------------------------------------------------------------------

template <class B>
int CQoSxfDimNodeProc::ReadBlock(const CQoDtbRecord* rec, B* out) const {
    // The reset comes first, so a null record leaves defaults in the output.
    if (out == nullptr) return 0;
    *out = B{};
    if (rec == nullptr) return 0;
    std::uint32_t size = 0;
    const void* data = rec->GetExAttr(Key(), &size);
    return SxfReadDimBlock(data, size, out);
}

// Replaces an existing block and never adds one. The version is read from the first four bytes of
// the stored data; a missing or shorter block, or another version, gives 0 and leaves the record
// as it is.
template <class B>
int CQoSxfDimNodeProc::WriteBlock(CQoDtbRecord* rec, const B* block) const {
    if (rec == nullptr || block == nullptr) return 0;
    std::uint32_t size = 0;
    const void* data = rec->GetExAttr(Key(), &size);
    std::uint32_t version = 0;
    if (data == nullptr || size < sizeof version) return 0;
    std::memcpy(&version, data, sizeof version);
    if (version != kSxfDimVersion) return 0;
    const std::vector<std::uint8_t> image = SxfDimImage(*block);
    return rec->SetEntityProc(Key(), image.data(), static_cast<std::uint32_t>(image.size())) != 0 ? 1 : 0;
}

// Carries one edit over to the stored block. A detached block is left alone, so its geometry stays
// frozen at the moment it was detached. The Points overload of B picks the points; the arc centre,
// angles and radii are handled here.
template <class B>
void CQoSxfDimNodeProc::Apply(CQoDtbRecord* rec, const Edit& edit) const {
    B b;
    if (ReadBlock(rec, &b) == 0 || (b.flags & kSxfDimDetached) != 0) return;
    constexpr bool angular = std::is_same_v<B, SxfDimAngularParam>;
    switch (edit.kind) {
        case Edit::Move:
            Points(b, [&](DPoint& p) { p = {p.x + edit.point.x, p.y + edit.point.y}; });
            if constexpr (angular) b.centre = {b.centre.x + edit.point.x, b.centre.y + edit.point.y};
            break;
        case Edit::Turn:
            Points(b, [&](DPoint& p) {
                CDtPoint q(p);
                q.Rote(&edit.point, edit.angle);
                p = q;
            });
            if constexpr (angular) {
                // Turning the arc as a whole moves centre and angles together: centre (1, 1) with
                // angles 0 to 90, turned by 90 about the origin, becomes (-1, 1) with 90 to 180.
                CDtArc arc(&b.centre, b.radius, b.startAngle, b.endAngle, 0, 0);
                arc.Rote(&edit.point, edit.angle);
                b.centre = arc.Center;
                b.startAngle = arc.As;
                b.endAngle = arc.Ae;
            }
            break;
        case Edit::Scale: {
            auto zoom = [&](DPoint& p) {
                CDtPoint q(p);
                q.Zoom(&edit.factors, &edit.point);
                p = q;
            };
            Points(b, zoom);
            if constexpr (angular) zoom(b.centre);
            // ZoomRecord sends Scale for equal factors alone, so x speaks for both. fabs keeps the
            // radius positive: 5 zoomed by -2 gives 10.
            if constexpr (angular || std::is_same_v<B, SxfDimBalloonParam>) b.radius *= std::fabs(edit.factors.x);
            break;
        }
        case Edit::Mirror:
            if constexpr (angular) {
                b.flags |= kSxfDimDetached;
            } else {
                Points(b, [&](DPoint& p) {
                    CDtPoint q(p);
                    q.Mirr(edit.axis);
                    p = q;
                });
            }
            break;
        case Edit::Detach:
            b.flags |= kSxfDimDetached;
            break;
    }
    WriteBlock(rec, &b);
}

// The templates are defined here but called by the classes the header generates, so a new block
// type needs its lines here or it will not link.
template void CQoSxfDimNodeProc::Apply<SxfDimLinearParam>(CQoDtbRecord*, const Edit&) const;
template void CQoSxfDimNodeProc::Apply<SxfDimAngularParam>(CQoDtbRecord*, const Edit&) const;
template void CQoSxfDimNodeProc::Apply<SxfDimRadiusParam>(CQoDtbRecord*, const Edit&) const;
template void CQoSxfDimNodeProc::Apply<SxfDimDiameterParam>(CQoDtbRecord*, const Edit&) const;
template void CQoSxfDimNodeProc::Apply<SxfDimLabelParam>(CQoDtbRecord*, const Edit&) const;
template void CQoSxfDimNodeProc::Apply<SxfDimBalloonParam>(CQoDtbRecord*, const Edit&) const;
#define SXF_DIM_IO(B)                                                                    \
    template int CQoSxfDimNodeProc::ReadBlock<B>(const CQoDtbRecord*, B*) const;       \
    template int CQoSxfDimNodeProc::WriteBlock<B>(CQoDtbRecord*, const B*) const;
SXF_DIM_IO(SxfDimLinearParam)
SXF_DIM_IO(SxfDimAngularParam)
SXF_DIM_IO(SxfDimRadiusParam)
SXF_DIM_IO(SxfDimDiameterParam)
SXF_DIM_IO(SxfDimLabelParam)
SXF_DIM_IO(SxfDimBalloonParam)
#undef SXF_DIM_IO

int CQoSxfDimNodeProc::PrllRecord(CQoDtbRecord* rec, const DPoint* ofs) {
    // The base class edits the record first, and its result is returned whether or not the block
    // could follow.
    const int result = CQoEntityProc::PrllRecord(rec, ofs);
    if (rec != nullptr && ofs != nullptr) EditBlock(rec, Edit{Edit::Move, *ofs});
    return result;
}

int CQoSxfDimNodeProc::RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) {
    const int result = CQoEntityProc::RoteRecord(rec, centre, angle);
    if (rec != nullptr && centre != nullptr) {
        Edit e{Edit::Turn, *centre};
        e.angle = angle;
        EditBlock(rec, e);
    }
    return result;
}

int CQoSxfDimNodeProc::ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                                  unsigned long flags) {
    const int result = CQoEntityProc::ZoomRecord(rec, centre, factors, flags);
    // The factors are compared exactly: (2, 2) scales, (2, 2.0000001) detaches.
    if (rec != nullptr && centre != nullptr && factors != nullptr) {
        // Only a uniform zoom keeps the dimension an SXF dimension.
        Edit e{factors->x == factors->y ? Edit::Scale : Edit::Detach, *centre};
        e.factors = *factors;
        EditBlock(rec, e);
    }
    return result;
}

int CQoSxfDimNodeProc::MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) {
    const int result = CQoEntityProc::MirrRecord(rec, axis, flags);
    if (rec != nullptr && axis != nullptr) {
        Edit e{Edit::Mirror};
        e.axis = axis;
        EditBlock(rec, e);
    }
    return result;
}

int CQoSxfDimNodeProc::ParmRecord(CQoDtbRecord* rec, const DPoint* ofs, const DRect* window, int tip,
                                  unsigned long flags) {
    const int result = CQoEntityProc::ParmRecord(rec, ofs, window, tip, flags);
    // Detaches without looking at the base result or the window.
    if (rec != nullptr) EditBlock(rec, Edit{Edit::Detach});
    return result;
}

int CQoSxfDimNodeProc::DtbUpdate(CQoDtbRecord* rec) {
    if (rec != nullptr) {
        std::uint32_t size = 0;
        const void* data = rec->GetExAttr(Key(), &size);
        std::uint32_t flags = 0;
        // Reads the flags straight from byte 4 and not through ReadBlock, so a detached block of
        // another version is dropped too. A block under eight bytes counts as attached.
        if (data != nullptr && size >= 8) std::memcpy(&flags, static_cast<const std::uint8_t*>(data) + 4, 4);
        if ((flags & kSxfDimDetached) != 0) rec->ClearExAttr();
    }
    return CQoSubEntityProc::DtbUpdate(rec);
}

const char* CQoSxfDimNodeProc::GetName(CQoDtbRecord* rec) const {
    if (HasBlock(rec) != 0) return SavrelString(NameId());
    return CQoEntityProc::GetName(rec);
}

int CQoSxfDimNodeProc::Resolve(CQoDtbRecord* rec, const ArrangeParam* a, CQoDtbCtrl* target, int dtbNo) {
    if (rec == nullptr || target == nullptr) return 0;
    // The process found on the record does the arranging and zooming, not this object.
    CQoEntityProc* proc = rec->GetQoEntityProc(0);
    if (proc == nullptr) return 0;
    const ArrangeParam& ap = a != nullptr ? *a : Identity();
    const QoLayerScale s = NonZero(SxfPlacement::LayerScale(rec, ResolveLayer(*rec, ap)));
    CQoArrangeParam copy = WorkParam(ap, s);
    if ((ap.Cond & SMBCOND_NOSCALE) == 0) {
        CQoDtbRecord::ArrangeRecord(rec, &copy, proc);
    } else {
        copy.LayNo = kNoLayer;
        CQoDtbRecord::ArrangeRecord(rec, &copy, proc);
        const DPoint back{1.0 / s.x, 1.0 / s.y};
        const DPoint base = copy.Base;
        proc->ZoomRecord(rec, &base, &back, copy.Cond & 1u);
    }
    // Taken off before the node is stored, so the target receives a plain node.
    rec->DelEntityProc(proc->GetRuntimeClass()->m_lpszClassName);
    int opened = 0;
    // In place, the children already hang under the node. Elsewhere the node is written anew and
    // opened under its new number, so that the children written next fall inside it.
    if (rec->GetDtbCtrl() == target && rec->GetDtbNo() == dtbNo) {
        if (target->Update(*rec) <= 0) return 0;
    } else {
        const long written = target->Write(dtbNo, *rec);
        if (written < 1) return 0;
        opened = target->NodeBegin(dtbNo, static_cast<std::uint32_t>(written));
    }
    // The children get the caller's parameter and not the adjusted copy: CQoSxfDimEntProc::Resolve
    // corrects the base itself, and doing it twice would shift it.
    const int result = rec->ResolveChildElem(target, dtbNo, a, 1);
    if (opened > 0) target->NodeEnd(dtbNo, -1);
    return result;
}
