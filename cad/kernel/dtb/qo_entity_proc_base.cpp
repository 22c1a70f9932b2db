#include <cstdint>
#include <cstring>

#include "cad/kernel/calc/arcs.h"
#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_entity_proc_base.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/util/local_resource.h"

namespace {

// The move-tip list of a polyline: int32 words, the second 5, the fourth a count, the
// vertex indices from the fifth on.
constexpr const char* kMoveTipName = "QoPrm::Rec::Proc::MoveTip";

int InWindow(const DPoint& p, const DRect& w) {
    return p.x >= w.Min.x && p.x <= w.Max.x && p.y >= w.Min.y && p.y <= w.Max.y ? 1 : 0;
}

int IsUsableWindow(const DRect* w) {
    return w != nullptr && ZEROGR(w->Max.x - w->Min.x) != 0 && ZEROGR(w->Max.y - w->Min.y) != 0
               ? 1
               : 0;
}

// An elliptic arc replaced by the arc through its tips that bulges as far, then one tip
// moved.
int ParmEllipse(CQoDtbRecord* rec, const DPoint* ofs, const DRect* window, int tip) {
    CDtEllipse e;
    if (rec->GetDtEllipse(&e) == 0) return 0;
    DPoint start{};
    DPoint end{};
    e.GetTipPoint(&start, &end);
    if (IsUsableWindow(window) != 0) tip = InWindow(start, *window) != 0 ? 0 : 1;
    const double chord = atan2d(end.y - start.y, end.x - start.x);
    e.Rote(&start, -chord);
    DPoint rotatedEnd = end;
    qoRoteDtPoint(&start, -chord, &rotatedEnd);
    DRect box{};
    e.GetMaxRect(&box);
    DPoint middle{(start.x + rotatedEnd.x) / 2.0, box.Min.y};
    if (ZERO(box.Min.y - start.y) != 0) middle.y = box.Max.y;
    DtArc arc{};
    if (qoCalArc3p(&start, &middle, &rotatedEnd, &arc) == 0) return 0;
    arc.Condition = static_cast<std::uint16_t>(arc.Condition | (e.Condition & ~0x3u));
    qoRoteDtArc(&start, chord, &arc);
    if (qoParmDtArc(ofs, tip, &arc) == 0) return 0;
    LinAttr attr{};
    rec->GetLineAttr(&attr);
    rec->SetEtype(kEtypeArc);
    rec->SetLineAttr(&attr);
    rec->SetDtArc(&arc);
    return 1;
}

void ParmPolyLine(CQoDtbRecord* rec, const DPoint* ofs, const DRect* window) {
    DtPolyLine pl{};
    if (rec->GetDtPolyLine(&pl) == 0 || pl.Points == nullptr) return;
    std::uint32_t size = 0;
    const auto* words = static_cast<const std::int32_t*>(rec->GetSubExAttr(kMoveTipName, &size));
    if (words != nullptr && size >= 16 && words[1] == 5 && words[3] > 0) {
        // Only as many indices as the entry holds.
        const std::uint32_t listed = (size - 16) / 4;
        const std::uint32_t count = std::min<std::uint32_t>(words[3], listed);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::int32_t index = words[4 + i];
            if (index >= 0 && index < pl.Count) qoPrllDtPoint(ofs, &pl.Points[index]);
        }
    } else if (window != nullptr) {
        for (std::int32_t i = 0; i < pl.Count; ++i) {
            if (InWindow(pl.Points[i], *window) != 0) qoPrllDtPoint(ofs, &pl.Points[i]);
        }
    }
    rec->SetDtPolyLine(&pl);
}

int ValidChild(std::uint32_t, CQoDtbRecord* child, long data) {
    int* found = reinterpret_cast<int*>(data);
    // A child naming a process that is not loaded (a plug-in's) is judged as one without.
    CQoEntityProc* proc =
        (child->GetDtbRecordPtr()->Rec.Condition & kElemEntityProc) != 0 ? child->GetQoEntityProc(0) : nullptr;
    if (proc != nullptr) {
        if (proc->IsValid(child) != 0) *found = 1;
    } else if (child->IsNodeType() != 0) {
        child->LoopChildLink(0, ValidChild, data);
    } else if (child->IsNoDisp() == 0) {
        *found = 1;
    }
    return *found != 0 ? -1 : 0;
}

}  // namespace

const char* CQoEntityProc::GetName(CQoDtbRecord* rec) const {
    if (rec == nullptr) return nullptr;
    // An arc and an ellipse are named open or whole; every other kind by its kind.
    const auto named = [](unsigned id) {
        return CQoLocalResource::ToString(KernelExtensionModule(), id);
    };
    return DispatchEtype(
        rec->GetEtype(),
        DtbEtypeCases{[&](DtbEtype<kEtypeArc>) {
                          CDtArc arc;
                          rec->GetDtArc(&arc);
                          return named(arc.IsCircle(1) != 0 ? 5028 : 5022);
                      },
                      [&](DtbEtype<kEtypeEllipse>) {
                          CDtEllipse e;
                          rec->GetDtEllipse(&e);
                          return named(e.IsFull(1) != 0 ? 5029 : 5023);
                      },
                      [&](DtbEtype<kEtypeNode>) {
                          return CQoDtbRecord::GetName(kEtypeNode, rec->GetNodeType());
                      },
                      [&](auto) { return CQoDtbRecord::GetName(rec->GetEtype(), 0); }});
}

int CQoEntityProc::CanParm(CQoDtbRecord* rec) {
    const int may = DispatchEtype(rec->GetEtype(), [&](auto k) {
        using K = decltype(k);
        if constexpr (IsEtype<K, kEtypeLine, kEtypePolyLine>)
            return 1;
        else if constexpr (IsEtype<K, kEtypeArc>)
            return (rec->GetDtArc()->Condition & 0x2) == 0 ? 1 : 0;
        else if constexpr (IsEtype<K, kEtypeEllipse>)
            return (rec->GetDtEllipse()->Condition & 0x2) == 0 ? 1 : 0;
        else
            return 0;
    });
    return may != 0 && rec->IsFatherTypeDim() == 0 ? 1 : 0;
}

int CQoEntityProc::IsValid(CQoDtbRecord* rec) {
    if (rec->IsFatherTypeNon() != 0 && rec->IsNoDisp() != 0) return 0;
    return DispatchEtype(
        rec->GetEtype(),
        DtbEtypeCases{
            [](DtbEtype<kEtypePoint>) { return 1; },
            [&](DtbEtype<kEtypeLine>) {
                const DtLine l = *rec->GetDtLine();
                return ZERO(l.End.x - l.Start.x) != 0 && ZERO(l.End.y - l.Start.y) != 0 ? 0 : 1;
            },
            [&](DtbEtype<kEtypeChar>) {
                std::uint32_t length = 0;
                rec->GetDtCharString(&length);
                ChrInfo info{};
                rec->GetDtChar(nullptr, &info, nullptr);
                return length > 0 && ZEROUNDER(info.Height) == 0 && ZEROUNDER(info.Width) == 0 ? 1
                                                                                               : 0;
            },
            [&](DtbEtype<kEtypeArc>) { return ZEROUNDER(rec->GetDtArc()->R) == 0 ? 1 : 0; },
            [&](DtbEtype<kEtypeEllipse>) {
                const DtEllipse* e = rec->GetDtEllipse();
                return ZEROUNDER(e->Rl) == 0 && ZEROUNDER(e->Rs) == 0 ? 1 : 0;
            },
            [&](DtbEtype<kEtypePolyLine>) {
                DtPolyLine pl{};
                DRect box{};
                if (rec->GetDtPolyLine(&pl, &box) == 0 || pl.Count < 2) return 0;
                return ZERO(box.Max.x - box.Min.x) != 0 && ZERO(box.Max.y - box.Min.y) != 0 ? 0 : 1;
            },
            [&](DtbEtype<kEtypeNode>) {
                int found = 0;
                rec->LoopChildLink(0, ValidChild, reinterpret_cast<long>(&found));
                return found;
            },
            [](auto) { return 0; }});
}

int CQoEntityProc::ParmRecord(CQoDtbRecord* rec, const DPoint* ofs, const DRect* window, int tip,
                              unsigned long) {
    return DispatchEtype(
        rec->GetEtype(),
        DtbEtypeCases{[&](DtbEtype<kEtypePoint>) {
                          DPoint p{};
                          rec->GetDtPoint(&p);
                          qoPrllDtPoint(ofs, &p);
                          rec->SetDtPoint(&p);
                          return 1;
                      },
                      [&](DtbEtype<kEtypeLine>) {
                          DtLine l = *rec->GetDtLine();
                          qoParmDtLine(ofs, tip, &l);
                          rec->SetDtLine(&l);
                          return 1;
                      },
                      [&](DtbEtype<kEtypeArc>) {
                          CDtArc arc;
                          rec->GetDtArc(&arc);
                          if (arc.IsCircle(1) == 0 && qoParmDtArc(ofs, tip, &arc) != 0)
                              rec->SetDtArc(&arc);
                          return 1;
                      },
                      [&](DtbEtype<kEtypeEllipse>) { return ParmEllipse(rec, ofs, window, tip); },
                      [&](DtbEtype<kEtypePolyLine>) {
                          ParmPolyLine(rec, ofs, window);
                          return 1;
                      },
                      [](auto) { return 1; }});
}

int CQoEntityProc::SetLayNoRecord(CQoDtbRecord* rec, int layer) {
    rec->SetLayNo(layer);
    return 1;
}

int CQoEntityProc::SetPointAttrRecord(CQoDtbRecord* rec, const PntAttr* attr) {
    rec->SetPointAttr(attr);
    return 1;
}

int CQoEntityProc::SetLineAttrRecord(CQoDtbRecord* rec, const LinAttr* attr) {
    rec->SetLineAttr(attr);
    return 1;
}

int CQoEntityProc::SetCharStyleRecord(CQoDtbRecord* rec, int style, const ChrInfo* info) {
    // Only a text takes a text style: storing one into a line would make it a text.
    if (rec->IsCharType() == 0) return 0;
    rec->SetDtChar(nullptr, info, style);
    return 1;
}
