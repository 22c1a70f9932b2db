/*
 * Lets a union node pass its layer, pen and colour on to its children while they are drawn,
 * searched or checked. The stored attribute is reached through GetExAttr, and LendTo merges it
 * into a placement parameter. DrawElem and DistCheck install that parameter while the children are
 * visited and put the old one back afterwards. Masks are widened for the same time, because the
 * children would otherwise be judged by their own pens and colours.
 */
#include "cad/kernel/edit/qo_union_proc.h"

#include <cstring>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/figure/qo_palette.h"
#include "cad/kernel/util/local_resource.h"
#include "cad/kernel/view/sch_host.h"
#include "cad/kernel/view/qo_view_ctrl.h"

VT_IMPLEMENT_DYNCREATE(CQoUnionProc, CQoEntityProc)
static CQoEntityProcRuntime g_unionProc(VT_RUNTIME_CLASS(CQoUnionProc));

// The process class is checked as well as the length, since another process may keep 36 bytes of
// its own there. Longer data is accepted. The result points into the record's data, so writing
// through it changes the record.
_UnionExAttr* CQoUnionProc::GetExAttr(const CQoDtbRecord* rec) {
    if (rec == nullptr) return nullptr;
    CQoEntityProc* proc = CQoDtbRecord::GetQoEntityProc(rec->GetDtbRecordPtr());
    if (proc == nullptr || !proc->IsKindOf(VT_RUNTIME_CLASS(CQoUnionProc))) return nullptr;
    const DtbRecord* r = rec->GetDtbRecordPtr();
    if (r->ExAttr.Ptr == nullptr || r->ExAttr.Length < sizeof(_UnionExAttr)) return nullptr;
    return reinterpret_cast<_UnionExAttr*>(r->ExAttr.Ptr);
}

int CQoUnionProc::SetLineAttrRecord(CQoDtbRecord* rec, const LinAttr* attr) {
    _UnionExAttr* u = GetExAttr(rec);
    if (u == nullptr) return 0;
    u->Pen = attr->Pen;
    u->ColorNo = attr->ColorNo;
    u->LineStyle = attr->Style;
    return 1;
}

int CQoUnionProc::SetUseStyle(CQoDtbRecord* rec, CQoLineStyleCtrl* styles) {
    const _UnionExAttr* u = GetExAttr(rec);
    if (u == nullptr) return 0;
    // -1 has to be stopped here, since the cast would turn it into style 65535.
    if (styles != nullptr && u->LineStyle >= 0) {
        if (CQoLineStyle* s = styles->GetStyle(static_cast<std::uint16_t>(u->LineStyle)))
            s->SetUsed(1);
    }
    return 1;
}

int CQoUnionProc::SetUseStyle(CQoDtbRecord* rec, CQoFontStyleCtrl* styles) {
    const _UnionExAttr* u = GetExAttr(rec);
    if (u == nullptr) return 0;
    if (styles != nullptr && u->FontStyle >= 0) {
        if (CQoFontStyle* s = styles->GetStyle(static_cast<std::uint16_t>(u->FontStyle)))
            s->SetUsed(1);
    }
    return 1;
}

const char* CQoUnionProc::GetName(CQoDtbRecord*) const {
    return CQoLocalResource::ToString(KernelExtensionModule(), 5036);
}

// The return value says whether the union decided, the verdict whether it passes. Pen 3 under a
// mask of pen 5 only returns 1 and leaves the verdict at 0.
int CQoUnionProc::MaskTest(CQoDtbRecord* rec, const CQoElemMask& mask, int* verdict) {
    *verdict = 0;
    const _UnionExAttr* u = GetExAttr(rec);
    if (u == nullptr) return 0;
    if (mask.TestNodeUni(0) == 0) return 1;
    if (u->Pen >= 0 && mask.TestPen(u->Pen, 0) == 0) return 1;
    if (u->ColorNo >= 0 && mask.TestColorNo(u->ColorNo, 0) == 0) return 1;
    if (u->LineStyle >= 0 && mask.TestLineStyle(u->LineStyle, 0) == 0) return 1;
    // Fonts are tested as one bit of a 32-bit word, style 4 as 0x10. Numbers above 31 are rejected
    // first, because the shift would be undefined.
    if (u->FontStyle >= 0 &&
        (u->FontStyle > 31 || mask.TestFont(1u << u->FontStyle, 0) == 0))
        return 1;
    *verdict = 1;
    return 1;
}

// Pen and colour already in the parameter win, so once an outer union has lent pen 3, an inner
// union's pen 5 is ignored. Setting SMBCOND_LAYER protects the layer likewise; 0xFFFF means the
// union has none.
void CQoUnionProc::LendTo(const CQoDtbRecord* rec, const _UnionExAttr& u, ArrangeParam* param) {
    if (rec->GetLayNo() != 0xFFFF && (param->Cond & SMBCOND_LAYER) == 0) {
        param->LayNo = static_cast<std::uint16_t>(rec->GetLayNo());
        param->Cond |= SMBCOND_LAYER;
    }
    if (param->Pen < 0 && u.Pen >= 0) param->Pen = u.Pen;
    if (param->Color < 0 && u.ColorNo >= 0) param->Color = u.ColorNo;
}

int CQoUnionProc::TemplateCheck(CQoDtbRecord* rec, unsigned long*, ArrangeParam* param) {
    const _UnionExAttr* u = GetExAttr(rec);
    if (u == nullptr || param == nullptr) return 0;
    LendTo(rec, *u, param);
    return 0;
}

int CQoUnionProc::DistCheck(const void*, CQoDtbRecord* rec, const DPoint*, SchHost* sch, double* dist, int* bits) {
    const _UnionExAttr* u = GetExAttr(rec);
    if (u == nullptr || sch == nullptr) return 0;
    SchHost& search = *sch;
    ArrangeParam saved = search.GetArrangeParam();
    ArrangeParam lent = saved;
    LendTo(rec, *u, &lent);
    search.SetArrangeParam(&lent);
    const std::uint32_t all[8] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
    const CQoElemMask savedElem = search.GetElemMask();
    const CQoElemMask savedDraw = search.GetDrawMask();
    CQoElemMask elem = savedElem, draw = savedDraw;
    bool masks = false;
    // A difference from the saved value means this union lent the pen. The child's own pen may be
    // masked out, so the masks must let every pen through.
    if (lent.Pen != saved.Pen) {
        elem.SetPen(all, 0);
        draw.SetPen(all, 0);
        masks = true;
    }
    if (lent.Color != saved.Color) {
        elem.SetColorNo(all, 0);
        draw.SetColorNo(all, 0);
        masks = true;
    }
    if (masks) {
        search.SetElemMask(elem);
        search.SetDrawMask(draw);
    }
    search.ChildCheck(5, rec->GetDtb(), rec->GetElemNo(), rec->GetDtbRecordPtr(), dist, bits);
    if (masks) {
        search.SetElemMask(savedElem);
        search.SetDrawMask(savedDraw);
    }
    search.SetArrangeParam(&saved);
    return 1;
}

namespace {

// A flag ORed into a colour value. It is tested only on non-negative values, because -1 has this
// bit set too.
constexpr int kBold = 0x40000;

// The figure's draw mask, which the drawing pass reads for every record; the children
// are drawn under a copy that lets the lent attributes through.
struct LentMask {
    explicit LentMask(CQoFigInt* fig) : fig(fig) {
        if (fig != nullptr) saved = fig->GetDrawMask();
        copy = saved;
    }
    void AllowAllColours() {
        const std::uint32_t all[8] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
        copy.SetColorNo(all, 0);
    }
    void AllowAllPens() {
        const std::uint32_t all[8] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
        copy.SetPen(all, 0);
    }
    void Install() const {
        if (fig != nullptr) fig->SetDrawMask(copy);
    }
    void Restore() const {
        if (fig != nullptr) fig->SetDrawMask(saved);
    }
    CQoFigInt* fig;
    CQoElemMask saved;
    CQoElemMask copy;
};

}  // namespace

// Colour and width are set first and locked afterwards, so that the children cannot replace them.
// A lock bit already held on entry means the attribute is forced from outside, and it is left
// alone here. The entry lock is put back rather than cleared, which keeps those outer bits.
int qoDrawChildElemLent(CQoViewCtrl* views, CQoDtbRecord* node, int colour, int lentColour, int pen, bool bold) {
    const unsigned lock = views->DrawGetLock();
    CQoFigInt* fig = views->GetFigInt();
    LentMask mask(fig);
    ColorInfo colours{};
    if (fig != nullptr) fig->GetColorInfo(&colours);
    unsigned lent = 0;
    if (lentColour >= 0 && colour < 0 && (lock & CQoViewCtrl::kLockColor) == 0 && views->GetTypeDrawMode() != 1) {
        views->DrawSetColor(lentColour, 1);
        mask.AllowAllColours();
        lent |= CQoViewCtrl::kLockColor;
    }
    if (bold && (lock & CQoViewCtrl::kLockBoldWidth) == 0 && colour >= 0 && (colour & kBold) != 0) {
        // Only the bold width goes on; the colour stays as it is.
        views->DrawSetLock(lock | CQoViewCtrl::kLockColor);
        views->DrawSetColor(kBold, 0);
        views->DrawSetLock(lock);
    }
    // Pen 3 takes the width in Pen[3]; a number outside 0 to 15 lends no width.
    if (pen >= 0 && pen < 16 && (lock & CQoViewCtrl::kLockWidth) == 0) {
        views->DrawSetWidth(static_cast<double>(colours.Pen[pen].PenWidth), 1, 1, 1);
        mask.AllowAllPens();
        lent |= CQoViewCtrl::kLockWidth;
    }
    int result = 0;
    if (lent != 0) {
        mask.Install();
        views->DrawSetLock(lock | lent);
        result = views->DrawChildElem(node, colour);
        views->DrawSetLock(lock);
        mask.Restore();
    } else {
        result = views->DrawChildElem(node, colour);
    }
    return result;
}

int CQoUnionProc::DrawElem(CQoDtbRecord* rec, CQoViewCtrl* views, int colour) {
    if (rec->IsDelete() != 0 || rec->IsNoDisp() != 0) return 1;
    const _UnionExAttr* u = GetExAttr(rec);
    if (u == nullptr || views == nullptr) return 0;
    ArrangeParam saved{};
    views->GetArrangeParam(&saved);
    ArrangeParam p = saved;
    const bool hadColour = p.Color >= 0;
    LendTo(rec, *u, &p);
    // Bold is added only to a colour this union has just lent, not to one already in the
    // parameter.
    if (!hadColour && p.Color >= 0 && colour > 0 && (colour & kBold) != 0) p.Color |= kBold;
    views->SetArrangeParam(&p);

    int c = -1;
    // Colours in the parameter count from 1 and the drawing colour from 0, so colour 5 becomes 4.
    // With 0 or none the pen's colour is taken, or -1 when the pen is outside 0 to 15.
    if (colour < 0 && views->GetTypeDrawMode() != 1) {
        ColorInfo colours{};
        if (CQoFigInt* fig = views->GetFigInt()) fig->GetColorInfo(&colours);
        if (p.Color <= 0)
            c = p.Pen >= 0 && p.Pen < 16 ? colours.Pen[p.Pen].PenIndex : -1;
        else
            c = p.Color - 1;
    }
    qoDrawChildElemLent(views, rec, colour, c, p.Pen, true);
    views->SetArrangeParam(&saved);
    return 1;
}
