// The controller's operations on a work database: its records as the source, cutting the
// records its entries link to, and appending them to a node.
#include <cstdint>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_entity_proc_base.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/edit/qo_proc_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/view/sch_host.h"

namespace {

constexpr int kNodeDimension = 2;

struct WorkLink {
    int Dtb = 0;
    int Elem = 0;
};

// The base record an entry links to; Elem 0 when it links to none.
WorkLink LinkOf(const CQoWorkDtb& work, long n) {
    WorkLink link;
    if (work.GetBaseLink(static_cast<int>(n), &link.Dtb, &link.Elem, nullptr) == 0) return {};
    return link;
}

// Cuts the base record by the work records of the entries from n on that link to it (by
// its number now or by the one it had at the start). Gives the first entry that links
// elsewhere.
long CutRecord(CQoDtbCtrl* ctrl, const CQoWorkDtb& work, long n, long count,
               CQoDtbRecord base, const WorkLink& start) {
    std::uint32_t current = static_cast<std::uint32_t>(start.Elem);
    bool gone = false;
    for (; n <= count; ++n) {
        const WorkLink link = LinkOf(work, n);
        if (link.Dtb != start.Dtb ||
            (link.Elem != start.Elem && static_cast<std::uint32_t>(link.Elem) != current)) {
            break;
        }
        // Later cuts of a record already gone find nothing to cut.
        if (gone) continue;
        CQoDtbRecord cutter;
        if (work.GetDtbTemp()->Read(static_cast<int>(n), &cutter, nullptr, nullptr, nullptr,
                                    nullptr) < 0) {
            ctrl->Delete(start.Dtb, current);
            gone = true;
            continue;
        }
        CQoDtbRecord first;
        CQoDtbRecord second;
        const int pieces = base.Divide(cutter, &first, &second);
        if (pieces <= 0) {
            ctrl->Delete(start.Dtb, current);
            gone = true;
            continue;
        }
        first.SetDtbCtrl(ctrl);
        first.SetDtb(ctrl->GetPtr(start.Dtb));
        first.SetElemNo(current);
        ctrl->Update(first);
        if (pieces == 1) {
            base = first;
            continue;
        }
        const long added = ctrl->Write(start.Dtb, second);
        if (added < 1) {
            base = first;
            continue;
        }
        ctrl->InsertLink(start.Dtb, base.GetLinkFather(), static_cast<long>(current),
                         static_cast<std::uint32_t>(added));
        // The following cuts apply to the part after the cut.
        if (ctrl->Read(start.Dtb, static_cast<std::uint32_t>(added), &base) < 0) {
            gone = true;
            continue;
        }
        current = static_cast<std::uint32_t>(added);
    }
    return n;
}

}  // namespace

int CQoProcCtrl::SetData(const CQoWorkDtb& work, int baseLinkMode) {
    if (work.GetDtb() == nullptr) return 0;
    SetData(work.GetFig(), work.GetDtb(), nullptr, 0, baseLinkMode);
    return 1;
}

int CQoProcCtrl::CutDelete(const CQoWorkDtb& work) {
    CQoFig* fig = work.GetFig();
    CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    if (ctrl == nullptr || work.GetDtbTemp() == nullptr) return -1;
    const long count = work.GetCount();
    long n = 1;
    while (n <= count) {
        const WorkLink link = LinkOf(work, n);
        if (link.Elem == 0) {
            ++n;
            continue;
        }
        CQoDtbRecord own;
        if (work.GetDtbTemp()->Read(static_cast<int>(n), &own, nullptr, nullptr, nullptr,
                                    nullptr) < 0) {
            ctrl->Delete(link.Dtb, static_cast<std::uint32_t>(link.Elem));
            ++n;
            continue;
        }
        CQoDtbRecord base;
        if (ctrl->Read(link.Dtb, static_cast<std::uint32_t>(link.Elem), &base) < 0) {
            ++n;
            continue;
        }
        if (base.IsNodeType() != 0) {
            const int kind = base.GetNodeType();
            if (kind == kNodeDimension) {
                CutDeleteDimUnknown(&base);
            } else if (kind >= 3 && kind <= 6) {
                ctrl->Delete(link.Dtb, static_cast<std::uint32_t>(link.Elem));
            }
            ++n;
            continue;
        }
        n = CutRecord(ctrl, work, n, count, base, link);
    }
    return 0;
}

int CQoProcCtrl::CutDeleteDimUnknown(CQoDtbRecord* node) {
    if (node->GetQoEntityProc(0) == nullptr) return 1;
    CQoDtbCtrl* ctrl = node->GetDtbCtrl();
    if (ctrl == nullptr) return 0;
    if (node->IsNoDisp() != 0) {
        ctrl->Delete(node->GetDtbNo(), node->GetElemNo());
        return 0;
    }
    node->ClearExAttr();
    node->SetDtNode("BaseModule::Dimension::UnKnown");
    node->SetCondition(0);
    if (ctrl->Update(*node) == 0) return 0;
    node->LoopChildLink(0, CutDeleteDimUnknownFunc, 0);
    return 1;
}

int CQoProcCtrl::CutDeleteDimUnknownFunc(std::uint32_t, CQoDtbRecord* rec, long) {
    CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
    if (ctrl == nullptr) return 0;
    if (rec->IsNodeType() != 0) {
        CutDeleteDimUnknown(rec);
    } else if (rec->IsNoDisp() != 0) {
        ctrl->Delete(rec->GetDtbNo(), rec->GetElemNo());
    } else {
        rec->ClearExAttr();
        rec->SetCondition(0);
        ctrl->Update(*rec);
    }
    return 0;
}

int CQoProcCtrl::LinkRelease(CQoFig* fig, SchHost* search, int type) {
    SetData(search);
    m_pFigDir = fig;
    m_iCopyCount = 1;
    m_iCopyNo = 1;
    if (search == nullptr) return 0;
    m_dwRecordCount = static_cast<std::uint32_t>(search->GetSchElemCount());
    auto release = [](std::uint32_t, CQoDtbRecord* rec, long data) {
        const int r = rec->LinkRelease(*reinterpret_cast<const int*>(data));
        return r < 0 ? r : 0;
    };
    return search->SchElemLoopRead(1024, release, reinterpret_cast<long>(&type)) >= 0 ? 1 : 0;
}

int CQoProcCtrl::LinkAppend(CQoFig* fig, CQoDtbRecord& node, CQoWorkDtb& work) {
    CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    if (ctrl == nullptr) return 0;
    long after = node.GetNextLinkLastNo();
    if (after < 0) return 0;
    const int dtbNo = node.GetDtbNo();
    const long count = work.GetCount();
    for (long n = 1; n <= count; ++n) {
        const WorkLink link = LinkOf(work, n);
        if (link.Elem == 0 || link.Dtb != dtbNo) continue;
        if (ctrl->InsertLink(dtbNo, node.GetElemNo(), after,
                             static_cast<std::uint32_t>(link.Elem)) == 0) {
            return 0;
        }
        after = link.Elem;
    }
    return 1;
}
