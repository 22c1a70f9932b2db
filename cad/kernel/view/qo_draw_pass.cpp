// The drawing pass: opening and closing drawing on one view or on every view, segment
// culling, the abort callback, type drawing, and the walks over element databases,
// records and node children that hand records with an entity process to it.
#include <cfenv>
#include <cmath>

#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_sub_entity_proc.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/util/locale_helper.h"
#include "cad/kernel/view/qo_gdi.h"
#include "cad/kernel/view/qo_ocf_arrange.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "cad/kernel/view/qo_view_fig_settings.h"

namespace {

using namespace cad::kernel::view;

// In a placement this value means that no layer is forced; as a record's layer it is never treated
// as hidden.
constexpr std::uint16_t kNoLayer = 0xFFFF;
constexpr std::uint16_t kRecordUnused = 0x0001;
constexpr std::uint32_t kNodeLayerToChildren = 0x4000;
constexpr std::uint32_t kWalkTop = kLoopTopLevel | kLoopFullRead;
constexpr int kAbortPollCount = 100;

// Type drawing colour indexes.
int KindIndex(std::uint16_t etype) {
    // The result indexes the colours of type drawing. Element types without a branch of their own,
    // nodes among them, share index 15.
    return DispatchEtype(etype, [&](auto tag) {
        using Tag = decltype(tag);
        if constexpr (IsEtype<Tag, kEtypePoint>) {
            return 0;
        } else if constexpr (IsEtype<Tag, kEtypeLine>) {
            return 1;
        } else if constexpr (IsEtype<Tag, kEtypeArc>) {
            return 2;
        } else if constexpr (IsEtype<Tag, kEtypeEllipse>) {
            return 3;
        } else if constexpr (IsEtype<Tag, kEtypeChar>) {
            return 4;
        } else if constexpr (IsEtype<Tag, kEtypePolyLine>) {
            return 5;
        } else {
            return 15;
        }
    });
}

int NodeKindIndex(const char* name) {
    // The first test that answers above 0 decides, so the order counts. Numbering starts at 1
    // because NodeKindColour uses 0 for records that are not nodes; unnamed and unrecognised nodes
    // get 15.
    if (name == nullptr) return 15;
    if (CQoDtbRecord::IsNodeTypeGrp(name) > 0) return 1;
    if (CQoDtbRecord::IsNodeTypeDim(name) > 0) return 2;
    if (CQoDtbRecord::IsNodeTypeSym(name) > 0) return 3;
    if (CQoDtbRecord::IsNodeTypeHat(name) > 0) return 4;
    if (CQoDtbRecord::IsNodeTypePic(name) > 0) return 5;
    if (CQoDtbRecord::IsNodeTypeFig(name) > 0) return 6;
    if (CQoDtbRecord::IsNodeTypeUni(name) > 0) return 7;
    return 15;
}

}  // namespace

// The state of one walk over a database or a node's children.
struct CQoDrawPass {
    enum class Step { Ordinary, KindColour, NodeKindColour };

    // A pass lives on the stack of the method that starts the walk and is used by every Visit call
    // of that walk, including those for nested children. Walk and WalkChildren need a database,
    // although the constructor accepts null.
    CQoViewCtrl* ctrl;
    CQoDtb* dtb;
    int colour;
    Step step;
    const CQoElemMask* mask = nullptr;
    CQoDtbCtrl* dtbCtrl = nullptr;
    CQoLayerCtrl* layers = nullptr;
    // One working record serves the whole pass, and each ReadProc overwrites it. A process and the
    // record it was read with must therefore be finished with before the children are walked.
    CQoDtbRecord work;
    int count = 0;

    CQoDrawPass(CQoViewCtrl* c, CQoDtb* d, int passColour, Step s) : ctrl(c), dtb(d), colour(passColour), step(s) {
        // The mask is looked up once per pass and kept by pointer.
        mask = &DrawMask(c->GetFigInt());
        dtbCtrl = c->GetDtbCtrl();
        layers = c->GetLayerCtrl();
        work.SetFig(c->GetFig());
        if (d != nullptr) work.SetDtbNo(d->GetDtbNo());
    }

    static int Visit(std::uint32_t flags, CQoDtb* dtb, std::uint32_t n, const DtbRecord* rec, long data);

    int Walk(std::uint32_t flags) { return dtb->LoopPtr(flags, 0xFFFF, Visit, reinterpret_cast<long>(this), 1); }
    int WalkChildren(const DtbRecord* node) {
        return dtb->LoopPtrChildLink(kLoopFullRead, 0xFFFF, node, Visit, reinterpret_cast<long>(this));
    }

    // The layer a record draws on: the placement's forced layer, else its own.
    int LayerOf(const DtbRecord* rec) const {
        // With the flag set, or any layer number in the placement, that layer wins: placement
        // layer 7 over record layer 3 gives 7.
        const ArrangeParam& a = *ctrl->RefArrangeParam();
        if ((a.Cond & SMBCOND_LAYER) != 0 || a.LayNo != kNoLayer) return a.LayNo;
        return rec->Rec.LayNo;
    }
    bool Hidden(int layer) const {
        // Without a layer number or without layer control nothing counts as hidden.
        return layer != kNoLayer && layers != nullptr && layers->IsVisible(layer) == 0;
    }
    // The record with its entity process in the working record; null without one.
    CQoEntityProc* ReadProc(std::uint32_t n, bool* failed) {
        *failed = dtbCtrl == nullptr || dtbCtrl->Read(dtb->GetDtbNo(), n, &work) < 0;
        // Null alone is ambiguous, so failed tells an unreadable record, which the steps skip,
        // from a record that simply has no process.
        return *failed ? nullptr : work.GetQoEntityProc(0);
    }
    // The process decides when it answers; else the mask.
    bool Admits(CQoEntityProc* proc, const DtbRecord* rec) {
        int verdict = 0;
        // A return of 0 from MaskTest means the process gives no verdict, and the element mask is
        // asked instead. The working record must still hold the element this process came from.
        if (proc != nullptr && proc->MaskTest(&work, *mask, &verdict) != 0) return verdict != 0;
        return (*mask & rec) != 0;
    }
    // The children of a node, under its layer when it hands it down.
    int Children(const DtbRecord* node, int layer) {
        CQoArrangeParam* a = ctrl->RefArrangeParam();
        // The whole placement is saved and put back even when the walk was stopped, so that the
        // siblings of this node do not inherit its layer.
        const CQoArrangeParam saved = *a;
        if ((node->Rec.Condition & kNodeLayerToChildren) != 0) {
            a->Cond |= SMBCOND_LAYER;
            // The callers pass the node's own layer, so the innermost node with this condition bit
            // wins: a node on layer 6 inside one on layer 4 puts its children on 6. Without the
            // bit they stay on 4.
            a->LayNo = static_cast<std::uint16_t>(layer);
        }
        const int result = WalkChildren(node);
        *a = saved;
        return result;
    }
    int AbortTest() const {
        // Asks at 100, 200 and so on drawn elements, to keep the callback from running for each
        // one; the test for above 0 avoids asking before anything was drawn. The -1 stops the walk
        // and is passed up through Children.
        return count > 0 && count % kAbortPollCount == 0 && ctrl->IsDrawAbort() != 0 ? -1 : 0;
    }

    // The start of both type-drawing steps: a top-level record resets the placement to the
    // database's; false when the record is skipped.
    bool StartTypeStep(std::uint32_t n, const DtbRecord* rec, CQoEntityProc** proc, int* layer);
    // Each step returns 0 to go on with the next record, also when it skipped this one, and a
    // negative value to stop.
    int Ordinary(std::uint32_t n, const DtbRecord* rec);
    int KindColour(std::uint32_t n, const DtbRecord* rec);
    int NodeKindColour(std::uint32_t n, const DtbRecord* rec);
};

int CQoDrawPass::Visit(std::uint32_t, CQoDtb*, std::uint32_t n, const DtbRecord* rec, long data) {
    CQoDrawPass& pass = *reinterpret_cast<CQoDrawPass*>(data);
    // Filtered here for all three steps, so none of them has to test for deleted or hidden
    // elements.
    if ((rec->Cell.Status & kCellDeleted) != 0 || (rec->Rec.Condition & kElemHidden) != 0) return 0;
    switch (pass.step) {
    case Step::KindColour: return pass.KindColour(n, rec);
    case Step::NodeKindColour: return pass.NodeKindColour(n, rec);
    default: return pass.Ordinary(n, rec);
    }
}

int CQoDrawPass::Ordinary(std::uint32_t n, const DtbRecord* rec) {
    const int layer = LayerOf(rec);
    if ((rec->Rec.Condition & kElemEntityProc) != 0) {
        // The layer is tested before the record is read, which spares the read for elements on
        // hidden layers.
        if (Hidden(layer)) return 0;
        bool failed = false;
        CQoEntityProc* proc = ReadProc(n, &failed);
        if (failed) return 0;
        if (!Admits(proc, rec)) return 0;
        // A nonzero answer means the process has drawn the element completely. With 0 the code
        // falls through, and the element is drawn like any other, or its children are walked.
        if (proc != nullptr && proc->DrawElem(&work, ctrl, ctrl->InactiveLayerColor(colour, layer)) != 0) return 0;
    }
    if (rec->Rec.Etype == kEtypeNode) {
        if ((*mask & rec) == 0) return 0;
        // Only the elements below a node are counted. A stop inside the children is handed up, and
        // other results become 0 so that the walk goes on.
        const int result = Children(rec, rec->Rec.LayNo);
        return result < 0 ? result : 0;
    }
    if (ctrl->Draw(rec, colour, nullptr) != 0) ++count;
    return AbortTest();
}

bool CQoDrawPass::StartTypeStep(std::uint32_t n, const DtbRecord* rec, CQoEntityProc** proc, int* layer) {
    // Children keep the placement that Children prepared; resetting it for them would lose the
    // layer handed down by their node.
    if (rec->Rec.Level == 0) {
        ctrl->RefArrangeParam()->Init(ctrl->GetFig(), dtb, nullptr);
        ctrl->GetOcfArrange()->Init(ctrl->GetFig(), dtb, 0);
    }
    *proc = nullptr;
    if ((rec->Rec.Condition & kElemEntityProc) != 0) {
        bool failed = false;
        *proc = ReadProc(n, &failed);
        if (failed) return false;
    }
    *layer = LayerOf(rec);
    if (Hidden(*layer)) return false;
    // A record with a process passes even if the mask rejects it, because the process may decide
    // otherwise. The steps must therefore call Admits for it, while records without a process have
    // had their mask test here.
    return *proc != nullptr || (*mask & rec) != 0;
}

int CQoDrawPass::KindColour(std::uint32_t n, const DtbRecord* rec) {
    CQoEntityProc* proc = nullptr;
    int layer = 0;
    if (!StartTypeStep(n, rec, &proc, &layer)) return 0;
    // The colour comes from the record type; the colour held by the pass is not used in this step.
    int c = ctrl->GetTypeDrawColor(KindIndex(rec->Rec.Etype));
    // Nodes are handled before the colour is tested, so their children are reached even when the
    // node's own type colour is negative. Each child then takes the colour of its own type.
    if (rec->Rec.Etype == kEtypeNode) {
        if (proc != nullptr) {
            if (!Admits(proc, rec)) return 0;
            if (layer != kNoLayer) c = ctrl->InactiveLayerColor(c, layer);
            if (proc->DrawElem(&work, ctrl, c) != 0) return 0;
        }
        const int result = Children(rec, rec->Rec.LayNo);
        return result < 0 ? result : 0;
    }
    // A negative type colour means that this type is not drawn.
    if (c >= 0) {
        if (layer != kNoLayer) c = ctrl->InactiveLayerColor(c, layer);
        if (proc != nullptr) {
            if (!Admits(proc, rec)) return 0;
            if (proc->DrawElem(&work, ctrl, c) != 0) return 0;
        }
        if (ctrl->Draw(rec, c, nullptr) != 0) ++count;
    }
    return AbortTest();
}

int CQoDrawPass::NodeKindColour(std::uint32_t n, const DtbRecord* rec) {
    CQoEntityProc* proc = nullptr;
    int layer = 0;
    if (!StartTypeStep(n, rec, &proc, &layer)) return 0;
    const bool node = rec->Rec.Etype == kEtypeNode;
    // The colour belongs to the node kind as a whole. Unlike in KindColour, a negative one leaves
    // out the node together with all its children.
    int c = ctrl->GetTypeDrawColor(node ? NodeKindIndex(rec->Kind.Node.Name) : 0);
    if (c < 0) return 0;
    if (proc != nullptr) {
        if (!Admits(proc, rec)) return 0;
        if (layer != kNoLayer) c = ctrl->InactiveLayerColor(c, layer);
        if (proc->DrawElem(&work, ctrl, c) != 0) return 0;
    }
    // DrawNodeRec walks the children in an ordinary pass with its own count, so they share the
    // colour c and the node counts as one element here.
    const int drawn = node ? ctrl->DrawNodeRec(dtb, rec, c) : ctrl->Draw(rec, c, nullptr);
    if (drawn != 0) ++count;
    return AbortTest();
}

// ---- Opening and closing ----

int CQoViewCtrl::DrawBegin(int no, HDC dc, unsigned mode) {
    return DrawBeginEx(no, dc, mode);
}

int CQoViewCtrl::DrawBeginEx(int no, HDC dc, unsigned mode) {
    // Whatever a caller left in the floating-point environment, drawing starts from the
    // defaults.
    std::fesetenv(FE_DFL_ENV);
    // A device context can serve only one view, so the number must name an existing one.
    if (dc != nullptr && GetView(no) == nullptr) return 0;
    if (m_nDrawNest >= 1) {
        // A nested opening has to name the same view number as the outer one. It only raises the
        // count, its dc and mode being ignored, and needs its own DrawEnd.
        if (no != m_nDrawView) return 0;
        ++m_nDrawNest;
        return 1;
    }
    // Mode and view stay fixed while the pass is open, so DrawSetModal cannot change them. The
    // word is assigned, not combined, which drops lock bits set earlier.
    m_uDrawLock = kDrawOpen | kLockMode | kLockView;
    m_nDrawView = no;
    m_uDrawMode = mode;
    // A number without a view, such as -1, gives null here, and the pass then runs on all views.
    m_pDrawView = GetView(no);
    m_Arrange.Init(GetFig(), nullptr, nullptr);
    m_pOcfArrange->Init(GetFig(), nullptr, 0);

    CQoFigInt* fig = GetFigInt();
    CQoLineStyleCtrl* styles = GetLineStyleCtrl();
    const bool rescale = m_bDisplayLinePitch != 0 && (mode & kModePaper) == 0 && styles != nullptr && fig != nullptr;
    auto begin = [&](CQoView& view, HDC viewDc) {
        // The line patterns depend on the view's own factor, so they are updated view by view,
        // each time before that view opens.
        if (rescale) styles->UpdateGdi(view.GetGdi(), view.GetFactor() / fig->RefFigInfo()->FigScale);
        view.DrawBegin(viewDc, mode);
    };
    if (m_pDrawView != nullptr) {
        m_uSegMap = CalSegmentMap(dc, m_pDrawView);
        begin(*m_pDrawView, dc);
    } else {
        // A view that culls nothing makes the pass cull nothing: the other views' cells
        // would leave out what it shows.
        m_uSegMap = 0;
        // Starts as false without views. Maps 0x3 and 0xC join to 0xF, while 0x3 and 0 end as 0.
        bool culling = GetCount() > 0;
        for (int i = 0; i < GetCount(); ++i) {
            const unsigned map = CalSegmentMap(nullptr, m_aView.GetAt(i));
            if (map == 0) culling = false;
            m_uSegMap |= map;
        }
        if (!culling) m_uSegMap = 0;
        // dc is null in this branch, since a context without a matching view was refused above.
        for (int i = 0; i < GetCount(); ++i) begin(*m_aView.GetAt(i), dc);
    }
    // Text is drawn under the code page of the figure's locale; DrawEnd puts the saved one back.
    m_nSavedCP = fig != nullptr ? CQoLocaleHelper::SetCurrentCP(CQoLocaleHelper::GetCP(fig->RefFigCtrl()->LCID)) : 0;
    m_nDrawNest = 1;
    return 1;
}

int CQoViewCtrl::DrawEnd() {
    if ((m_uDrawLock & kDrawOpen) == 0) return 0;
    // Only the last DrawEnd closes the views; the inner ones just lower the count.
    if (m_nDrawNest > 1) {
        --m_nDrawNest;
        return 1;
    }
    // The views are closed first, because m_pDrawView, cleared below, tells which of them were
    // opened.
    if (m_pDrawView != nullptr) {
        m_pDrawView->DrawEnd();
    } else {
        for (int i = 0; i < GetCount(); ++i) m_aView.GetAt(i)->DrawEnd();
    }
    m_LayerScale = DPoint{1.0, 1.0};
    m_pDrawView = nullptr;
    m_nDrawView = -1;
    // With -1 the next layer passed to DrawSetModal counts as a change and loads its scale again,
    // which is needed because the scale was just reset to 1. Colour, style and width keep their
    // values.
    m_nDrawLayer = -1;
    m_uDrawMode = 0;
    m_uDrawLock = 0;
    m_uSegMap = 0;
    m_nDrawNest = 0;
    m_Arrange.Init(GetFig(), nullptr, nullptr);
    m_pOcfArrange->Init(GetFig(), nullptr, 0);
    if (m_nSavedCP > 0) CQoLocaleHelper::SetCurrentCP(m_nSavedCP);
    m_nSavedCP = 0;
    return 1;
}

// ---- Abort and draw mask ----

void CQoViewCtrl::SetDrawAbortFunc(DrawAbortFunc fn, long value) {
    m_pfnDrawAbort = fn;
    m_lDrawAbortParam = value;
    // Setting a callback, even the same one, releases the latch of IsDrawAbort.
    m_bDrawAborted = 0;
}

CQoViewCtrl::DrawAbortFunc CQoViewCtrl::GetDrawAbortFunc(long* value) const {
    if (value != nullptr) *value = m_lDrawAbortParam;
    return m_pfnDrawAbort;
}

int CQoViewCtrl::IsDrawAbort() const {
    // Latched: once the callback said stop, every later pass stops too until a new
    // callback is set.
    if (m_bDrawAborted == 0 && m_pfnDrawAbort != nullptr)
        m_bDrawAborted = m_pfnDrawAbort(const_cast<CQoViewCtrl*>(this), m_lDrawAbortParam);
    return m_bDrawAborted;
}

int CQoViewCtrl::SetIgnoreDrawMask(int ignore) {
    // Works on the mode word directly and so takes effect during an open pass, where kLockMode
    // blocks DrawSetModal. The previous state is returned as 0 or 1.
    const int previous = (m_uDrawMode & kModeIgnoreDrawMask) != 0 ? 1 : 0;
    if (ignore != 0)
        m_uDrawMode |= kModeIgnoreDrawMask;
    else
        m_uDrawMode &= ~kModeIgnoreDrawMask;
    return previous;
}

// ---- Databases, records and children ----

int CQoViewCtrl::Draw(int dtb, int elem, int colour) {
    CQoDtbCtrl* dtbCtrl = GetDtbCtrl();
    if (dtbCtrl == nullptr) return 0;
    if (elem < 0) m_pOcfArrange->Init(nullptr, nullptr, 1);
    // A negative dtb draws all databases in display order by calling this method again for each; a
    // positive elem draws that one element; anything else draws the whole database.
    if (dtb < 0) {
        for (int no = dtbCtrl->GetNextDispOrderDtbNo(-1); no >= 0; no = dtbCtrl->GetNextDispOrderDtbNo(no)) {
            CQoDtb* d = dtbCtrl->GetPtr(no);
            if (d == nullptr) continue;
            if (m_nTypeDrawMode == 1 || m_nTypeDrawMode == 2) {
                // Type drawing leaves out databases whose colour is -2 and temporary ones. The
                // pass gets -1 as colour because its steps choose their own.
                if (ToFigColor(d->GetColorNo()) == -2 || dynamic_cast<CQoDtbTemp*>(d) != nullptr) continue;
                CQoDrawPass pass(this, d, -1,
                                 m_nTypeDrawMode == 1 ? CQoDrawPass::Step::KindColour
                                                      : CQoDrawPass::Step::NodeKindColour);
                if (pass.Walk(kWalkTop) < 0) break;
                continue;
            }
            const bool noMask = (d->GetCondition() & kDtbNoDrawMask) != 0;
            if (noMask) SetIgnoreDrawMask(1);
            Draw(no, -1, colour);
            if (noMask) SetIgnoreDrawMask(0);
            // The call above returns 1 even after a stop, so the callback state is asked directly;
            // its latch still holds the answer.
            if (IsDrawAbort() != 0) break;
        }
        return 1;
    }
    if (elem > 0) {
        CQoDtbRecord rec;
        if (dtbCtrl->Read(dtb, static_cast<std::uint32_t>(elem), &rec) < 0) return 0;
        if (DrawsNowhere()) return 1;
        const ArrangeParam& a = m_Arrange;
        // The layer is taken from the placement now, because Draw for the record initialises the
        // placement again.
        const int layer = (a.Cond & SMBCOND_LAYER) != 0 || a.LayNo != kNoLayer ? a.LayNo : rec.GetLayNo();
        Draw(&rec, InactiveLayerColor(colour, layer));
        return 1;
    }
    CQoDtb* d = dtbCtrl->GetPtr(dtb);
    if (d == nullptr) return 0;
    m_Arrange.Init(GetFig(), d, nullptr);
    m_pOcfArrange->Init(GetFig(), d, 0);
    // An overlay draws its own records and the base elements it shows.
    if (auto* temp = dynamic_cast<CQoDtbTemp*>(d)) {
        temp->Draw(0);
        return 1;
    }
    // A negative colour stands for the database's own, and -2 there means it is not drawn. A
    // caller's colour of 0 or more overrides that.
    if (colour < 0) colour = ToFigColor(d->GetColorNo());
    if (colour == -2) return 0;
    CQoDrawPass pass(this, d, colour, CQoDrawPass::Step::Ordinary);
    CQoLayerCtrl* layers = GetLayerCtrl();
    // Layer ordering needs both layer control and settings. Without either, the database is walked
    // once in its stored order.
    const int order = layers != nullptr && GetFigInt() != nullptr ? GetFigInt()->GetDrawOrder() : 0;
    if (order != 1 && order != 2) {
        pass.Walk(kWalkTop);
        return 1;
    }
    // Layer by layer in filtering order: each layer made the only visible one in turn.
    layers->Modify(-1);
    const int lock = layers->GetVisibleLockLayer();
    const int count = layers->GetFilteringCount();
    for (int k = 0; k < count; ++k) {
        // Order 2 runs backwards: with three layers, k = 0 takes index 2. The database is walked
        // once for each layer that is drawn.
        const CQoLayer* layer = layers->GetFilteringLayer(order == 1 ? k : count - 1 - k);
        if (layer == nullptr || layer->IsUsed() == 0) continue;
        // The lock of the previous turn must be lifted before the visibility test, or the next
        // layer would appear hidden.
        layers->SetVisibleLockLayer(-1);
        if (layers->IsVisible(layer->GetNo()) == 0) continue;
        layers->SetVisibleLockLayer(layer->GetNo());
        if (pass.Walk(kWalkTop) < 0) break;
    }
    // Also reached after a stopped walk, so the caller's lock is put back in either case.
    layers->SetVisibleLockLayer(lock);
    return 1;
}

int CQoViewCtrl::Draw(int dtb, const int* elems, int count, int colour) {
    CQoDtbCtrl* dtbCtrl = GetDtbCtrl();
    if (dtbCtrl == nullptr || elems == nullptr) return 0;
    CQoDtb* d = dtbCtrl->GetPtr(dtb);
    if (d == nullptr) return 0;
    if (colour < 0) colour = ToFigColor(d->GetColorNo());
    if (colour == -2) return 0;
    CQoDtbRecord rec;
    // A negative count: the list ends before its first entry that is not positive.
    for (int i = 0; count < 0 || i < count; ++i) {
        // An entry of 0 or less, or one that cannot be read, ends the list even when a count is
        // given, and the result is still 1. With count -1 the list 5, 9, 0 draws 5 and 9.
        if (elems[i] <= 0 || dtbCtrl->Read(dtb, static_cast<std::uint32_t>(elems[i]), &rec) < 0) break;
        Draw(&rec, colour);
    }
    return 1;
}

int CQoViewCtrl::Draw(CQoDtbRecord* record, int colour) {
    if (record == nullptr || record->GetDtbRecordPtr() == nullptr) return 0;
    CQoDtb* dtb = record->GetDtb();
    // A record without a database skips these tests and keeps the colour it was given.
    if (dtb != nullptr) {
        if (dtb->IsDisplay() == 0) return 0;
        if (colour < 0) colour = dtb->GetColorNo();
        if (colour == -2) return 0;
        // The same bit as kBold, which DrawSetModal turns into two extra pixels of width.
        if (colour >= 0 && dtb->IsHilite() != 0) colour |= 0x40000;
    }
    if (record->IsDelete() != 0 || record->IsNoDisp() != 0) return 0;
    CQoFig* fig = record->GetFig();
    const bool noMask = dtb != nullptr && (dtb->GetCondition() & kDtbNoDrawMask) != 0;
    // Lives until the method returns, so it covers the mask test, the process and the walk over
    // the children. It gets null when the mask applies as usual.
    CQoIgnoreDrawMask ignore(noMask && fig != nullptr ? fig->GetViewCtrl() : nullptr, 1);

    // Init would clear the stop condition, so it is carried over, and while it is set the OCF
    // placement is left as it stands.
    const std::uint32_t nestedOff = m_Arrange.Cond & SMBCOND_STOP;
    m_Arrange.Init(fig, dtb, nullptr);
    m_Arrange.Cond |= nestedOff;
    if (nestedOff == 0) m_pOcfArrange->Init(fig, dtb, 0);

    const DtbRecord* rec = record->GetDtbRecordPtr();
    if (CQoEntityProc* proc = record->GetQoEntityProc(0)) {
        const ArrangeParam& a = m_Arrange;
        const int layer = (a.Cond & SMBCOND_LAYER) != 0 || a.LayNo != kNoLayer ? a.LayNo : rec->Rec.LayNo;
        const CQoLayerCtrl* layers = GetLayerCtrl();
        if (layer != kNoLayer && layers != nullptr && layers->IsVisible(layer) == 0) return 0;
        int verdict = 0;
        const CQoElemMask& mask = DrawMask(GetFigInt());
        // The same rule as Admits in the pass: the process decides if it answers, otherwise the
        // mask does.
        const bool admitted = proc->MaskTest(record, mask, &verdict) != 0 ? verdict != 0 : (mask & rec) != 0;
        if (!admitted) return 0;
        if (proc->DrawElem(record, this, InactiveLayerColor(colour, layer)) != 0) return 1;
    }
    // The children are found through the database, so a node without one draws nothing and gives
    // 0.
    if (rec->Rec.Etype == kEtypeNode) return dtb != nullptr ? DrawChildElem(record, colour) : 0;
    return Draw(rec, colour, nullptr);
}

int CQoViewCtrl::DrawChildElem(CQoDtbRecord* node, int colour) {
    if (node == nullptr || node->GetDtb() == nullptr) return 0;
    // Only type mode 1 looks up a colour per child; in the other modes the children take the
    // colour passed in.
    CQoDrawPass pass(this, node->GetDtb(), colour,
                     m_nTypeDrawMode == 1 ? CQoDrawPass::Step::KindColour : CQoDrawPass::Step::Ordinary);
    // The constructor set the controller's figure; the children must be read in the figure of
    // their node.
    pass.work.SetFig(node->GetFig());
    return pass.WalkChildren(node->GetDtbRecordPtr()) < 0 ? 0 : 1;
}

int CQoViewCtrl::DrawNodeRec(CQoDtb* dtb, const DtbRecord* node, int colour) {
    if (GetFig() == nullptr || dtb == nullptr || node == nullptr) return 0;
    // Called with a bare record, so the status, hidden and mask tests are made here and not left
    // to the caller.
    if ((node->Cell.Status & (kCellNext | kCellDeleted | kRecordUnused)) != 0) return 0;
    if ((node->Rec.Condition & kElemHidden) != 0) return 0;
    if ((DrawMask(GetFigInt()) & node) == 0) return 0;
    CQoDrawPass pass(this, dtb, colour, CQoDrawPass::Step::Ordinary);
    // The same save, layer and restore sequence as Children, but the walk below adds kLoopDescend.
    const CQoArrangeParam saved = m_Arrange;
    if ((node->Rec.Condition & kNodeLayerToChildren) != 0) {
        m_Arrange.Cond |= SMBCOND_LAYER;
        m_Arrange.LayNo = node->Rec.LayNo;
    }
    const int result = dtb->LoopPtrChildLink(kLoopFullRead | kLoopDescend, 0xFFFF, node, CQoDrawPass::Visit,
                                             reinterpret_cast<long>(&pass));
    m_Arrange = saved;
    // A stopped walk gives 0, so NodeKindColour does not count the node as drawn.
    return result < 0 ? 0 : 1;
}
