// The area search's private copy of its target elements: polylines become one line per
// segment so that the trace can cut and delete pieces of them.
#include <memory>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/search/qo_sch_area.h"

// Carries one walk's filters, target and extent through the database loop, whose callback takes
// only a long. CopyTarget fills it on its own stack and passes its address. CopySchDtbFunc casts
// it back for each record, so the struct and what it points to must live until the loop returns.
struct CQoSchArea::CopyContext {
    CQoWorkDtb* Target = nullptr;
    CQoDtbCtrl* Ctrl = nullptr;
    const CQoElemMask* KindMask = nullptr;  // null: every kind counts
    const CQoElemMask* ElemMask = nullptr;  // null: every element
    // Indexed by layer number plus one; null switches the layer filter off.
    const int* Layers = nullptr;
    int LayerEntries = 0;
    MaxRectInfo* RectInfo = nullptr;
    // The walked database is a temporary one whose records link to their sources.
    int FromTemp = 0;
    ArrangeParam Param{};
    int HasParam = 0;
};

namespace {

bool Admits(const CQoElemMask* mask, CQoDtbRecord* rec) {
    return mask == nullptr || rec->MaskTest(*mask) != 0;
}

}  // namespace

// Grows the extent and notes which record of the copy set each side. The comparisons are strict,
// so on a tie the earlier record keeps the side. After a line (0, 0)-(10, 0) as record 1 and (10,
// 0)-(10, 10) as record 2, MaxY is 2 but MaxX is still 1.
void CQoSchArea::CopySchDtbMaxRectInfo(MaxRectInfo* info, const DRect& r, int recordNo) {
    if (info == nullptr) return;
    if (info->IsEmpty()) {
        info->Rect = r;
        info->MaxY = info->MinY = info->MaxX = info->MinX = recordNo;
        return;
    }
    if (r.Min.x < info->Rect.Min.x) {
        info->Rect.Min.x = r.Min.x;
        info->MinX = recordNo;
    }
    if (r.Min.y < info->Rect.Min.y) {
        info->Rect.Min.y = r.Min.y;
        info->MinY = recordNo;
    }
    if (r.Max.x > info->Rect.Max.x) {
        info->Rect.Max.x = r.Max.x;
        info->MaxX = recordNo;
    }
    if (r.Max.y > info->Rect.Max.y) {
        info->Rect.Max.y = r.Max.y;
        info->MaxY = recordNo;
    }
}

// Called once per record and again for the children of nodes. A skipped record returns 0 so that
// the walk goes on; only a failed write returns -1, and nodes pass a negative result up.
int CQoSchArea::CopySchDtbFunc(std::uint32_t flags, CQoDtbRecord* rec, long context) {
    auto* c = reinterpret_cast<CopyContext*>(context);
    if (rec == nullptr || rec->IsDelete() != 0) return 0;
    // Nodes are tested here too, so a node that fails a mask takes its children with it.
    if (!Admits(c->KindMask, rec) || !Admits(c->ElemMask, rec)) return 0;

    // The source of the copy: the record a temporary database links to, else the record.
    int baseDtb = rec->GetDtbNo();
    int baseElem = static_cast<int>(rec->GetElemNo());
    auto* temp = c->FromTemp != 0 ? dynamic_cast<CQoDtbTemp*>(rec->GetDtb()) : nullptr;
    int linkedDtb = -1, linkedElem = 0;
    const bool linked = temp != nullptr &&
                        temp->GetBaseLink(baseElem, nullptr, &linkedDtb, &linkedElem, nullptr) != 0 &&
                        linkedDtb >= 0 && linkedElem > 0;

    if (rec->IsNodeType() != 0) {
        if (linked) {
            CQoDtbRecord source;
            if (c->Ctrl == nullptr ||
                c->Ctrl->Read(linkedDtb, static_cast<std::uint32_t>(linkedElem), &source) < 0) {
                return 0;
            }
            const int fromTemp = c->FromTemp;
            // The children come from the linked source, so their own numbers already are the link.
            // The context is shared, so the flag is put back afterwards for the remaining
            // temporary records.
            c->FromTemp = 0;
            const int r = source.LoopChildLink(0, CopySchDtbFunc, context);
            c->FromTemp = fromTemp;
            return r < 0 ? r : 0;
        }
        const int r = rec->LoopChildLink(0, CopySchDtbFunc, context);
        return r < 0 ? r : 0;
    }
    const unsigned layer = rec->GetLayNo();
    // Layers from 0xffff up use entry 0, layer 0 uses entry 1, layer 5 entry 6. With 8 entries,
    // layer 7 would need entry 8 and is skipped. Nodes have returned before this test, so only
    // their children's layers count.
    const int entry = layer >= 0xffff ? 0 : static_cast<int>(layer) + 1;
    if (c->Layers != nullptr && (entry >= c->LayerEntries || c->Layers[entry] == 0)) return 0;
    if (linked) {
        baseDtb = linkedDtb;
        baseElem = linkedElem;
    }

    if (rec->IsPolyLineType() != 0) {
        CDtPolyLine pl;
        if (rec->GetDtPolyLine(&pl) == 0) return 0;
        // Four points give four segments when closed and three when open.
        const int segments = pl.IsClose() != 0 ? pl.GetCount() : pl.GetCount() - 1;
        LinAttr attr{};
        rec->GetLineAttr(&attr);
        attr.Tips = attr.Tipe = 0;
        for (int i = 0; i < segments; ++i) {
            DtLine l{};
            if (pl.GetDtLine(i, &l) == 0) continue;
            CQoDtbRecord seg;
            seg.SetDtLine(&l);
            seg.SetCondition(rec->GetCondition());
            seg.SetLayNo(static_cast<int>(layer));
            seg.SetLineAttr(&attr);
            const long no = c->Target->Write(&seg, baseDtb, baseElem, 0);
            // Segments written before the failure stay in the copy.
            if (no <= 0) return -1;
            const DRect r{{std::min(l.Start.x, l.End.x), std::min(l.Start.y, l.End.y)},
                          {std::max(l.Start.x, l.End.x), std::max(l.Start.y, l.End.y)}};
            CopySchDtbMaxRectInfo(c->RectInfo, r, static_cast<int>(no));
        }
        return 0;
    }
    CQoDtbRecord copy(*rec);
    const long no = c->Target->Write(&copy, baseDtb, baseElem, 0);
    if (no <= 0) return -1;
    if (c->RectInfo != nullptr) {
        DRect r{{1, 0}, {-1, 0}};
        CQoDtbRecord work(*rec);
        // The arrangement is passed only when the walked database supplied one. Without a usable
        // rectangle the record is still copied but adds nothing to the extent.
        if (work.GetMaxRect(&r, 0, 0, nullptr, c->HasParam != 0 ? &c->Param : nullptr) != 0) {
            CopySchDtbMaxRectInfo(c->RectInfo, r, static_cast<int>(no));
        }
    }
    (void)flags;
    return 0;
}

// Sets up the filters, walks the source and returns the loop's result. Nothing is cleared first:
// new records join what the copy already holds.
int CQoSchArea::CopyTarget(CQoFig* fig, int dtbNo, int layer, MaxRectInfo* rectInfo, const CQoElemMask* mask,
                           int topOnly) {
    if (fig == nullptr) return 0;
    SetFig(fig);
    if (m_pSchDtb->GetDtb() == nullptr && m_pSchDtb->Open(fig) < 0) return 0;
    CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
    CQoLayerCtrl* layers = fig->GetLayerCtrl();
    if (ctrl == nullptr) return 0;

    CopyContext c;
    c.Target = m_pSchDtb.get();
    c.Ctrl = ctrl;
    CQoElemMask searchMask;
    // A caller's mask replaces both the figure's draw mask and the search's own mask; it is not
    // combined with them.
    if (mask != nullptr) {
        c.ElemMask = mask;
    } else {
        if (CQoFigInt* fi = fig->GetFigInt(); fi != nullptr) c.KindMask = &fi->GetDrawMask();
        if (m_pSch != nullptr) {
            // Held in a local of the whole function because the context keeps only its address
            // during the walk.
            searchMask = m_pSch->GetElemMask();
            c.ElemMask = &searchMask;
        }
    }
    int* table = nullptr;
    if (layers != nullptr) {
        // A negative layer means the active one; its scale decides which table is built.
        const int lay = layer < 0 ? layers->GetActive() : layer;
        const QoLayerScale s = layers->GetScale(lay);
        const DPoint scale{s.x, s.y};
        table = layers->TargetTableCreate(2, &scale, 0);
        c.Layers = table;
        // Room for entry 0 plus layers 0 to the highest number: with a highest number of 7 that
        // makes 9 entries.
        c.LayerEntries = layers->GetMaxNo() + 2;
    }
    // Reset here, so the extent covers this call's records alone.
    if (rectInfo != nullptr) *rectInfo = MaxRectInfo::Empty();
    c.RectInfo = rectInfo;

    const std::uint32_t flags = topOnly != 0 ? 0x1500 : 0x1400;
    int r = 0;
    if (dtbNo < 0) {
        r = ctrl->DtbLoopRead(0, flags, CopySchDtbFunc, reinterpret_cast<long>(&c));
    } else {
        CQoDtb* source = ctrl->GetPtr(dtbNo);
        if (source != nullptr) {
            ArrangeParam p{};
            // The copy takes over the arrangement of the one database it is made from; the walk
            // through DtbLoopRead sets none.
            if (source->GetArrangeParam(&p) != 0) {
                c.Param = p;
                c.HasParam = 1;
                if (CQoDtb* own = m_pSchDtb->GetDtb()) own->SetArrangeParam(&p);
            }
            c.FromTemp = dynamic_cast<CQoDtbTemp*>(source) != nullptr ? 1 : 0;
        }
        r = ctrl->LoopRead(dtbNo, flags, CopySchDtbFunc, reinterpret_cast<long>(&c));
    }
    // The context points into the table, so it may go only after the walk.
    CQoLayerCtrl::TargetTableDestroy(table);
    // A copy cut short by Escape is dropped whole, so no trace runs on half the elements.
    if (r == kLoopEscaped) m_pSchDtb->RemoveAll();
    return r;
}
