#include "cad/kernel/edit/qo_union_proc.h"

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/edit/qo_arrange_param.h"
#include "cad/kernel/edit/qo_entity_proc_registry.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/util/local_resource.h"

VT_IMPLEMENT_DYNCREATE(CQoUnionProc, CQoEntityProc)
static CQoEntityProcRuntime g_unionProc(VT_RUNTIME_CLASS(CQoUnionProc));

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

int CQoUnionProc::MaskTest(CQoDtbRecord* rec, const CQoElemMask& mask, int* verdict) {
    *verdict = 0;
    const _UnionExAttr* u = GetExAttr(rec);
    if (u == nullptr) return 0;
    if (mask.TestNodeUni(0) == 0) return 1;
    if (u->Pen >= 0 && mask.TestPen(u->Pen, 0) == 0) return 1;
    if (u->ColorNo >= 0 && mask.TestColorNo(u->ColorNo, 0) == 0) return 1;
    if (u->LineStyle >= 0 && mask.TestLineStyle(u->LineStyle, 0) == 0) return 1;
    if (u->FontStyle >= 0 &&
        (u->FontStyle > 31 || mask.TestFont(1u << u->FontStyle, 0) == 0))
        return 1;
    *verdict = 1;
    return 1;
}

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
