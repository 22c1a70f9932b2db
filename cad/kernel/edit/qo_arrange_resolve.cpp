// Resolving placed parts: the definition's content written, transformed by the composed
// placement, into a target database under one plain group node, clipped to the
// placement's outline when it has one, and in place replacing the placement node.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/extents.h"
#include "cad/kernel/calc/record_transforms.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/convert/qo_conv_resolve.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/edit/qo_arrange_area.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/edit/qo_proc_ctrl.h"
#include "cad/kernel/edit/qo_union_proc.h"
#include "cad/kernel/elem/qo_area_elem_array.h"
#include "cad/kernel/elem/qo_elem.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/dt_rect.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/view/qo_view_ctrl.h"

namespace {

constexpr char kBase[] = "BaseModule::";
constexpr char kSymbol[] = "BaseModule::Symbol::";
constexpr char kGroup[] = "BaseModule::Group::";
constexpr char kFigure[] = "BaseModule::Figure::";
constexpr char kUnion[] = "BaseModule::Union::";
constexpr char kPart[] = "部品";

bool StartsWith(const std::string& s, const char* prefix) {
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// The name of the node a placement resolves to, from its definition's name: the symbol's
// tail, a part group's tail, or a figure's tail marked as figure.
std::string ResolvedName(const char* definition, bool asUnion) {
    const std::string n = definition != nullptr ? definition : "";
    std::string rest;
    bool figure = false;
    const std::string partGroup = std::string(kGroup) + kPart;
    if (StartsWith(n, kSymbol)) {
        rest = n.substr(std::strlen(kSymbol));
    } else if (StartsWith(n, partGroup.c_str())) {
        rest = n.substr(partGroup.size());
        if (rest.compare(0, 2, "::") == 0) rest.erase(0, 2);
    } else if (StartsWith(n, kFigure)) {
        rest = n.substr(std::strlen(kFigure));
        figure = true;
    }
    std::string name = asUnion ? kUnion : kGroup;
    if (!rest.empty()) name += figure ? std::string("Figure::") : std::string(kPart) + "::";
    return name + rest;
}

DPoint LayerScale(const CQoLayerCtrl* layers, unsigned layer) {
    if (layers == nullptr || layer == 0xFFFF) return {1, 1};
    const QoLayerScale s = layers->GetScale(static_cast<int>(layer));
    return {s.x, s.y};
}

bool IsOne(const DPoint& s) {
    return ZERO(1 - s.x) != 0 && ZERO(1 - s.y) != 0;
}

void ZoomGeometry(CQoDtbRecord* rec, const DPoint& factors) {
    const DPoint origin{0, 0};
    qoZoomDtbRecord(&origin, &factors, 0, rec->GetDtbRecordPtr());
}

bool IsFullCurve(const CQoElem& e) {
    if (const DtArc* a = e) return (a->Condition & kDtFull) != 0 || std::fabs(a->Ae - a->As) >= 360.0 - 1e-9;
    if (const DtEllipse* el = e) return (el->Condition & kDtFull) != 0 || std::fabs(el->Ae - el->As) >= 360.0 - 1e-9;
    return false;
}

// The crossings of an element with every outline element and the closing line.
void OutlineCrossings(const CQoAreaElemArray& area, const CQoElem& elem, CDPointArray* out) {
    CDPointArray here;
    CQoElem side;
    for (int i = 0; i < area.GetCount(); ++i) {
        if (area.GetElem(i, &side, nullptr) == 0 || side.IsPoint() != 0) continue;
        if (elem.GetCrossPoint(side, &here) > 0) out->Append(here);
    }
    if (const CDtLine* close = area.GetCloseLine()) {
        const DtLine l = *close;
        const CQoElem closing(&l);
        if (elem.GetCrossPoint(closing, &here) > 0) out->Append(here);
    }
}

// Whether the element leaves its crossing with the horizontal through y upwards: the
// even-odd count takes a crossing at a tip only for an element that goes up from it, so
// a joint counts once where its two elements leave to opposite sides.
bool LeavesUpwards(const CQoElem& e, const DPoint& tip) {
    CQoElem a, b;
    DPoint m{};
    if (e.Divide(&tip, &a, &b) != 0) {
        DPoint s{}, t{};
        // The part beyond the tip: the one whose end is not the tip.
        const CQoElem& away = a.GetTipPoint(&s, &t) != 0 && CDtPoint::Compare(&s, &tip) ? a : b;
        away.GetMiddlePoint(&m);
    } else {
        e.GetMiddlePoint(&m);
    }
    return m.y > tip.y;
}

}  // namespace

// ---- the point-in-area test and element splitting ------------------------------------

int CQoArrangeProc::AreaCheckPoint(const CQoAreaElemArray& area, const DPoint* p, int onOutline) {
    CQoAreaElemArray copy(area);
    DRect box{};
    if (copy.GetMaxRect(&box) == 0) return 0;
    if (const CDtLine* close = area.GetCloseLine()) {
        const DtLine l = *close;
        qoComLmnx(&box, &l);
    }
    const double e = qoCalErrDistGet();
    if (p->x < box.Min.x - e || p->x > box.Max.x + e || p->y < box.Min.y - e || p->y > box.Max.y + e) return 0;
    std::vector<CQoElem> sides;
    CQoElem side;
    for (int i = 0; i < area.GetCount(); ++i)
        if (area.GetElem(i, &side, nullptr) != 0 && side.IsPoint() == 0) sides.push_back(side);
    if (const CDtLine* close = area.GetCloseLine()) {
        const DtLine l = *close;
        sides.emplace_back(&l);
    }
    const DtLine ray{{box.Min.x - 1, p->y}, {box.Max.x + 1, p->y}};
    const CQoElem rayElem(&ray);
    int left = 0;
    CDPointArray pts;
    for (const CQoElem& s : sides) {
        if (s.IsOnLine(p, 0) != 0) return onOutline;
        // Elements lying on the ray's line are passed over.
        if (const DtLine* l = s; l != nullptr && ZERO(l->Start.y - p->y) != 0 && ZERO(l->End.y - p->y) != 0) continue;
        if (s.IsPolyLine() != 0) {
            // Each segment on its own, so that its vertices are tips.
            const DtPolyLine* pl = s;
            for (int k = 0; k + 1 < pl->Count; ++k) {
                const DtLine seg{pl->Points[k], pl->Points[k + 1]};
                if (ZERO(seg.Start.y - p->y) != 0 && ZERO(seg.End.y - p->y) != 0) continue;
                const CQoElem segElem(&seg);
                if (segElem.GetCrossPoint(rayElem, &pts) == 0) continue;
                for (int c = 0; c < pts.GetCount(); ++c) {
                    const DPoint q = pts[c];
                    const bool tip = CDtPoint::Compare(&q, &seg.Start) || CDtPoint::Compare(&q, &seg.End);
                    if (tip && !LeavesUpwards(segElem, q)) continue;
                    if (q.x < p->x) ++left;
                }
            }
            continue;
        }
        if (s.GetCrossPoint(rayElem, &pts) == 0) continue;
        DPoint ts{}, te{};
        const bool tips = s.GetTipPoint(&ts, &te) != 0 && !IsFullCurve(s);
        for (int c = 0; c < pts.GetCount(); ++c) {
            const DPoint q = pts[c];
            if (tips && (CDtPoint::Compare(&q, &ts) || CDtPoint::Compare(&q, &te))) {
                if (!LeavesUpwards(s, q)) continue;
            } else if (s.IsLine() == 0) {
                // A curve that only touches the ray does not cross it.
                const double a = std::fmod(std::fabs(s.GetTangentAngle(&q)), 180.0);
                if (ZEROANGLE(a, 0) != 0 || ZEROANGLE(a - 180.0, 0) != 0) continue;
            }
            if (q.x < p->x) ++left;
        }
    }
    return left % 2;
}

int CQoArrangeProc::AreaDivideElem(const CQoAreaElemArray& area, const CQoElem& elem, CDPointArray* out) {
    out->RemoveAll();
    CDPointArray crossings;
    OutlineCrossings(area, elem, &crossings);
    if (crossings.GetCount() == 0) {
        DPoint m{};
        if (const DtPolyLine* pl = elem; pl != nullptr && pl->Count >= 2) {
            // The middle of the middle segment.
            const int k = (pl->Count - 1) / 2;
            m = {(pl->Points[k].x + pl->Points[k + 1].x) / 2, (pl->Points[k].y + pl->Points[k + 1].y) / 2};
        } else {
            elem.GetMiddlePoint(&m);
        }
        return AreaCheckPoint(area, &m, 1);
    }
    out->Append(crossings);
    DPoint s{}, t{};
    if (!IsFullCurve(elem) && elem.GetTipPoint(&s, &t) != 0) {
        out->Add(s);
        out->Add(t);
    }
    out->RemoveSameAll(1);
    elem.Sort(*out);
    return 1;
}

// ---- the clipping walk -------------------------------------------------------------------

namespace {

struct ClipContext {
    const CQoAreaElemArray* Area;
    CQoDtbCtrl* Target;
    int TargetNo;
    const ArrangeParam* Param;
    int Failures;
};

bool KeepsRecords(const ArrangeParam* p) {
    return p != nullptr && (p->Cond & SMBCOND_RESOLVEKEEP) != 0;
}

bool KeepMode(const ArrangeParam* p) {
    return p != nullptr && ((p->Cond & SMBCOND_RESOLVEKEEP) != 0 || p->ResolveKeep != 0);
}

// Writes a record into the target, its geometry first divided by the layer scale it was
// multiplied by; "anew" drops what the record carries beside geometry and attribute.
bool WriteBack(CQoDtbRecord piece, const DPoint& scale, bool anew, ClipContext& c) {
    if (!IsOne(scale)) ZoomGeometry(&piece, {1 / scale.x, 1 / scale.y});
    if (anew) piece.ClearExAttr();
    return c.Target->Write(c.TargetNo, piece) > 0;
}

bool WriteElem(CQoDtbRecord& rec, const DPoint& scale, ClipContext& c) {
    return WriteBack(rec, scale, !KeepsRecords(c.Param), c);
}

// Lines, arcs, ellipses and polylines: the pieces between consecutive division points
// whose middle lies inside; tips only where the element itself ends.
bool ClipCurve(CQoDtbRecord& rec, const DPoint& scale, ClipContext& c) {
    CQoElem elem;
    if (rec.GetElem(&elem, nullptr) == 0) return true;
    CDPointArray points;
    const int inside = CQoArrangeProc::AreaDivideElem(*c.Area, elem, &points);
    if (points.GetCount() == 0) return inside == 0 || WriteElem(rec, scale, c);
    int tips = 0, tipe = 0;
    rec.GetTip(&tips, &tipe);
    CQoDtbRecord current(rec);
    int from = 0;
    if (IsFullCurve(elem)) {
        // A closed curve opens at its first crossing and has no ends of its own.
        const DPoint open = points.GetAt(0);
        if (rec.IsArcType() != 0)
            current.RefDtArc()->Condition |= kDtFull;
        else if (rec.IsEllipseType() != 0)
            current.RefDtEllipse()->Condition |= kDtFull;
        if (current.Extend(&open, nullptr) == 0) return true;
        tips = tipe = 0;
        from = 1;
    }
    std::vector<CQoDtbRecord> pieces;
    CQoDtbRecord first, second;
    for (int i = from; i < points.GetCount(); ++i) {
        const DPoint p = points.GetAt(i);
        DPoint cs{}, ce{};
        if (current.GetTipPoint(&cs, &ce) != 0 && (CDtPoint::Compare(&p, &cs) || CDtPoint::Compare(&p, &ce)))
            continue;
        if (current.Divide(&p, &first, &second) == 0) break;
        pieces.push_back(first);
        current = second;
    }
    pieces.push_back(current);
    bool ok = true;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        CQoDtbRecord& piece = pieces[i];
        DPoint m{};
        piece.GetMiddlePoint(&m);
        if (CQoArrangeProc::AreaCheckPoint(*c.Area, &m, 1) == 0) continue;
        piece.SetTip(i == 0 ? tips : 0, i + 1 == pieces.size() ? tipe : 0);
        ok = WriteBack(piece, scale, true, c) && ok;
    }
    return ok;
}

// The box of a text as laid out, its corners in order.
bool TextBox(CQoDtbRecord& rec, DtPolyLine* out, DPoint* corners) {
    DPoint base{};
    ChrInfo info{};
    int style = 0;
    rec.GetDtChar(&base, &info, &style);
    std::uint32_t length = 0;
    const char* text = rec.GetDtCharString(&length);
    if (text == nullptr) return false;
    CString replaced;
    if (CQoViewCtrl::ReplaceKeyword(text, &replaced, rec.GetFig(), 1, 0) > 0) text = replaced.GetString();
    const DPoint unit{1, 1};
    // Laid out by the services of the text's figure; a record of no figure has none.
    if (rec.GetFig() == nullptr ||
        rec.GetFig()->GetServices().TextOutline(&unit, &base, &info, text, corners) == 0)
        return false;
    corners[4] = corners[0];
    *out = DtPolyLine{5, corners, 0};
    return true;
}

// Whether the polyline crosses the outline (2), lies inside (1) or outside (0).
int Classify(const CQoAreaElemArray& area, const DtPolyLine* pl) {
    CDPointArray points;
    const CQoElem elem(pl);
    const int inside = CQoArrangeProc::AreaDivideElem(area, elem, &points);
    return points.GetCount() != 0 ? 2 : inside;
}

int ClipRecord(std::uint32_t, CQoDtbRecord* rec, long data);

bool ClipChildren(CQoDtbRecord& node, ClipContext& c) {
    return node.LoopChildLink(kLoopFullRead, ClipRecord, reinterpret_cast<long>(&c)) >= 0;
}

// A node of keep mode: whole when its extent lies inside, its content clipped where it
// crosses the outline.
bool ClipNode(CQoDtbRecord& rec, ClipContext& c) {
    DRect box{{1, 1}, {-1, -1}};
    if (rec.GetMaxRect(&box, 0, 1, nullptr, nullptr) == 0) return true;
    DPoint corners[5] = {box.Min, {box.Max.x, box.Min.y}, box.Max, {box.Min.x, box.Max.y}, box.Min};
    const DtPolyLine outline{5, corners, 0};
    int cls = Classify(*c.Area, &outline);
    if (cls == 0 && (rec.IsNodeTypeHat() != 0 || rec.IsNodeTypePic() != 0 || rec.IsNodeTypeGrp() != 0 ||
                     rec.IsNodeTypeUni() != 0)) {
        CQoAreaElemArray area(*c.Area);
        DRect areaBox{};
        if (area.GetMaxRect(&areaBox) != 0 && CDtRect(box).Check(&areaBox) == 1) cls = 2;
    }
    if (cls == 0) return true;
    if (cls == 1 || rec.IsNodeTypePic() != 0) {
        CQoProcCtrl copier;
        const int numbers[1] = {static_cast<int>(rec.GetElemNo())};
        CQoFig* fig = rec.GetFig();
        if (copier.SetData(fig, rec.GetDtb(), numbers, 1, 0) == 0) return false;
        return copier.Copy(fig, c.Target->GetPtr(c.TargetNo), 1) >= 0;
    }
    if (rec.GetQoEntityProc(0) != nullptr) {
        CQoWorkDtb work;
        if (work.Open(rec.GetFig(), 3, -2, 515) < 0 || work.GetDtbTemp() == nullptr) return false;
        const int no = work.GetDtbTemp()->GetDtbNo();
        CQoArrangeParam p(*c.Param);
        if (rec.Resolve(work.GetDtbCtrl(), no, &p) == 0) return false;
        ClipContext inner = c;
        const int result = work.GetDtbCtrl()->LoopRead(no, kLoopFullRead | kLoopTopLevel, ClipRecord,
                                                       reinterpret_cast<long>(&inner));
        c.Failures += inner.Failures - c.Failures;
        return result >= 0;
    }
    return ClipChildren(rec, c);
}

// A filled element becomes a hatching resolved into its own database in its place; the
// plain elements of that go through the clip. False when the element resolves into
// nothing.
bool ClipFill(const CQoDtbRecord& rec, ClipContext& c) {
    CQoDtbCtrl* ctrl = rec.GetDtbCtrl();
    if (ctrl == nullptr || rec.GetFig() == nullptr) return false;
    const Hatchings& hatchings = rec.GetFig()->GetServices().GetHatchings();
    CQoHatching* hatching = hatchings.Create();
    if (hatching == nullptr) return false;
    long resolved = 0;
    const int no = rec.GetDtbNo();
    const std::uint32_t elemNo = rec.GetElemNo(), father = rec.GetLinkFather();
    if (CQoConverter::FillElem2Hatching(rec, hatching, 1) != 0)
        resolved = hatchings.Resolve(hatching, ctrl, no, nullptr, 1);
    hatchings.Destroy(hatching);
    if (resolved <= 0) return false;
    const auto group = static_cast<std::uint32_t>(resolved);
    ctrl->Delete(no, elemNo);
    if (father != 0) ctrl->InsertLink(no, father, static_cast<long>(elemNo), group);
    CQoDtbRecord node;
    if (ctrl->Read(no, group, &node) < 0) return true;
    if (!ClipChildren(node, c)) ++c.Failures;
    return true;
}

int ClipRecord(std::uint32_t, CQoDtbRecord* rec, long data) {
    auto& c = *reinterpret_cast<ClipContext*>(data);
    if (CQoArrangeProc::ResolveClipElem(rec, *c.Area, c.Target, c.TargetNo, c.Param) == 0) ++c.Failures;
    return 0;
}

}  // namespace

int CQoArrangeProc::ResolveClipElem(CQoDtbRecord* rec, const CQoAreaElemArray& area, CQoDtbCtrl* target,
                                    int targetNo, const ArrangeParam* param) {
    if (rec == nullptr || target == nullptr || rec->IsDelete() != 0) return 1;
    ClipContext c{&area, target, targetNo, param, 0};
    if (rec->GetEtype() == kEtypeNode) {
        if (!KeepMode(param)) return 1;  // its children come on their own
        return ClipNode(*rec, c) && c.Failures == 0 ? 1 : 0;
    }
    CQoDtbRecord scaled(*rec);
    const DPoint s = LayerScale(rec->GetLayerCtrl(), rec->GetLayNo());
    if (!IsOne(s)) ZoomGeometry(&scaled, s);
    return DispatchEtype(rec->GetEtype(), [&](auto tag) {
        using Tag = decltype(tag);
        if constexpr (IsEtype<Tag, kEtypePoint>) {
            const DPoint p = *scaled.GetDtPoint();
            return AreaCheckPoint(area, &p, 1) == 0 || WriteElem(scaled, s, c) ? 1 : 0;
        } else if constexpr (IsEtype<Tag, kEtypeLine, kEtypeArc, kEtypeEllipse, kEtypePolyLine>) {
            if (scaled.IsFillElem() == 0) return ClipCurve(scaled, s, c) ? 1 : 0;
            if (ClipFill(*rec, c)) return c.Failures == 0 ? 1 : 0;
            // Without hatchings a filled element is never cut into open pieces: it stays
            // whole unless it lies outside.
            CQoElem elem;
            CDPointArray points;
            if (scaled.GetElem(&elem, nullptr) == 0) return 1;
            if (AreaDivideElem(area, elem, &points) == 0 && points.GetCount() == 0) return 1;
            return WriteElem(scaled, s, c) ? 1 : 0;
        } else if constexpr (IsEtype<Tag, kEtypeChar>) {
            DPoint corners[5];
            DtPolyLine box{};
            if (TextBox(scaled, &box, corners)) {
                if (Classify(area, &box) == 0) return 1;
            } else {
                // Without the text's layout its base point decides.
                DPoint base{};
                ChrInfo info{};
                int style = 0;
                scaled.GetDtChar(&base, &info, &style);
                if (AreaCheckPoint(area, &base, 1) == 0) return 1;
            }
            return WriteElem(scaled, s, c) ? 1 : 0;
        } else {
            return 1;
        }
    });
}

// ---- resolving one placement ---------------------------------------------------------

namespace {

// The node data of the placement, copied so that entering it changes nothing stored.
struct PlacementCopy {
    std::vector<char> bytes;
    _ArrangeExAttr* attr() { return reinterpret_cast<_ArrangeExAttr*>(bytes.data()); }
};

int WalkClip(CQoWorkDtb& work, const CQoAreaElemArray& area, CQoDtbCtrl* target, int targetNo,
             const ArrangeParam& p) {
    ClipContext c{&area, target, targetNo, &p, 0};
    const std::uint32_t flags = kLoopFullRead | (KeepMode(&p) ? kLoopTopLevel : 0);
    if (work.GetDtbCtrl()->LoopRead(work.GetDtbTemp()->GetDtbNo(), flags, ClipRecord, reinterpret_cast<long>(&c)) <
        0)
        return 0;
    return c.Failures == 0 ? 1 : 0;
}

// The outline itself as records on the active layer, in its pen, colour and line style.
void WriteOutline(const CQoAreaElemArray& area, CQoFig* fig, CQoDtbCtrl* target, int targetNo) {
    CQoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
    const int active = layers != nullptr ? layers->GetActive() : 0;
    const DPoint s = LayerScale(layers, static_cast<unsigned>(active));
    CQoAreaElemArray shown(area);
    if (!IsOne(s)) {
        const DPoint origin{0, 0}, back{1 / s.x, 1 / s.y};
        shown.Zoom(&origin, &back);
    }
    LinAttr attr{};
    attr.Pen = static_cast<std::uint8_t>(area.m_nValue[0] & 0xFF);
    attr.ColorNo = static_cast<std::uint16_t>((area.m_nValue[0] >> 8) & 0xFFFF);
    attr.Style = static_cast<std::uint8_t>(area.m_nValue[0] >> 24);
    target->Write(targetNo, active, shown, &attr);
    if (const CDtLine* close = shown.GetCloseLine()) target->Write(targetNo, active, DtLine(*close), attr);
}

}  // namespace

int CQoArrangeProc::Resolve(CQoDtbRecord* node, const ArrangeParam* param, CQoDtbCtrl* target, int targetNo) {
    std::uint32_t size = 0;
    const _ArrangeExAttr* stored = GetArrangeExAttr(node, &size);
    if (stored == nullptr || target == nullptr) return 0;
    PlacementCopy placed{std::vector<char>(reinterpret_cast<const char*>(stored),
                                           reinterpret_cast<const char*>(stored) + size)};
    CQoAreaElemArray area;
    const bool hasArea = GetAreaElemArray(stored, size, area) != 0;
    const _ArrangeExAttr2* ex = GetArrangeExAttr2(stored, size);
    CQoArrangeParam r;
    if (param != nullptr)
        r = *param;
    else
        r.Init(node->GetFig(), node->GetDtb(), nullptr);
    CQoArrangeParam p(r);
    CQoDtbRecord def;
    if (EnterPlacement(node, placed.attr(), &p, &def) == 0) return 0;

    // The definition's record becomes the resulting plain node.
    const std::string name = ResolvedName(def.GetDtNode(), ex != nullptr);
    def.ClearExAttr();
    def.SetCondition(0);
    def.SetLayNo(0xFFFF);
    def.SetDtNode(name.c_str());
    _UnionExAttr u{};
    if (ex != nullptr) {
        u.Version = 10;
        u.Pen = ex->Pen;
        u.ColorNo = ex->Color;
        u.LineStyle = -1;
        u.FontStyle = -1;
        def.SetEntityProc("CQoUnionProc", &u, sizeof u);
        p.Pen = -1;
        p.Color = -1;
    }
    if ((placed.attr()->Cond & SMBCOND_LAYER) != 0 && (r.Cond & SMBCOND_LAYER) == 0)
        p.LayNo = static_cast<std::uint16_t>(node->GetLayNo());

    const int nodeDtb = node->GetDtbNo();
    const std::uint32_t nodeNo = node->GetElemNo();
    const bool inPlace = p.Level < 2 && target == node->GetDtbCtrl() && targetNo == nodeDtb;
    CQoFig* fig = node->GetFig();
    CQoViewCtrl* views = fig != nullptr ? fig->GetViewCtrl() : nullptr;
    if (inPlace && views != nullptr) views->PutUndoRec(0, nodeDtb, static_cast<int>(nodeNo), -1);
    auto first = static_cast<std::uint32_t>(target->GetRecordCount(targetNo) + 1);

    if (!hasArea) {
        if (def.Resolve(target, targetNo, &p) == 0) {
            // What was written of a failed resolve goes again.
            if (target->GetRecordCount(targetNo) >= static_cast<long>(first)) target->Delete(targetNo, first);
            return 0;
        }
    } else {
        CQoWorkDtb w1;
        if (w1.Open(fig, 3, -2, 515) < 0 || w1.GetDtbTemp() == nullptr) return 0;
        const int w1No = w1.GetDtbTemp()->GetDtbNo();
        const int resolved = KeepMode(&p) ? def.ResolveChildElem(w1.GetDtbCtrl(), w1No, &p, 1)
                                          : def.Resolve(w1.GetDtbCtrl(), w1No, &p);
        if (resolved == 0) return 0;
        CQoWorkDtb w2;
        if (w2.Open(fig, 3, -2, 515) < 0 || w2.GetDtbTemp() == nullptr) return 0;
        std::uint32_t group = 0;
        // The clipped content of a placement that forces pen and colour is a union too, or
        // the forced pen and colour would be lost.
        const int opened = ex != nullptr
                               ? target->WriteNodeBegin(targetNo, static_cast<int>(node->GetLayNo()), name.c_str(),
                                                        kElemEntityProc, &group, "CQoUnionProc", &u, sizeof u)
                               : target->WriteNodeBegin(targetNo, static_cast<int>(node->GetLayNo()), name.c_str(), 0,
                                                        &group);
        if (opened <= 0) return 0;
        if (group >= 2) first = group;
        CQoProcCtrl copier;
        if (copier.SetData(w1, 0) != 0) copier.Copy(fig, w2.GetDtbTemp(), 1);
        cad::edit::detail::MapAreaToOuter(node, *stored, r, &area);
        area.EndArea();
        const int clipped = WalkClip(w2, area, target, targetNo, p);
        if (area.IsVisible() != 0) WriteOutline(area, fig, target, targetNo);
        target->WriteNodeEnd(targetNo, -1);
        if (clipped == 0) {
            // No half-clipped part stays behind.
            target->Delete(targetNo, first);
            return 0;
        }
    }

    if (inPlace) {
        CQoDtb* dtb = target->GetPtr(targetNo);
        const std::uint32_t father = node->GetLinkFather();
        target->InsertLink(targetNo, father, static_cast<long>(nodeNo), first);
        target->Delete(targetNo, nodeNo);
        // The open-node state names the father again.
        if (dtb != nullptr && father != 0 && dtb->GetNodeBeginLevel() > 0 &&
            dtb->GetNodeInfoLinkFather(-1) == father) {
            target->NodeEnd(targetNo, -1);
            target->NodeBegin(targetNo, father);
        }
        if (views != nullptr) views->PutUndoRec(1, targetNo, static_cast<int>(first), -1);
        target->DrawElem(targetNo, first, 0);
    }
    return 1;
}
