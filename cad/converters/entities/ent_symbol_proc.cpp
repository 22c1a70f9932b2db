#include "cad/converters/entities/ent_symbol_proc.h"

#include "cad/converters/entities/ent_proc_common.h"
#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"

VT_IMPLEMENT_DYNCREATE(CZuCvSymbolSubEntityProc, CCarrowbySubEntityProc)

namespace {

// The style of an extended placement, writable in the record; null for a plain one.
_ArrangeExAttr2* Style(CQoDtbRecord* rec) {
    std::uint32_t size = 0;
    _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(rec, &size);
    if (attr == nullptr || CQoArrangeProc::GetArrangeExAttr2(attr, size) == nullptr) return nullptr;
    return reinterpret_cast<_ArrangeExAttr2*>(attr);
}

// The symbol's definition record in the figure's arrange database.
bool Definition(CQoDtbRecord* rec, CQoDtbRecord* def) {
    _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(rec);
    CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
    if (attr == nullptr || ctrl == nullptr || ctrl->GetArrangeDtb() < 0) return false;
    return ctrl->Read(ctrl->GetArrangeDtb(), attr->Link, def) >= 0 && def->IsDelete() == 0;
}

}  // namespace

int CZuCvSymbolSubEntityProc::GetPenColorArray(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list) {
    if (rec == nullptr || list == nullptr) return 0;
    if (const _ArrangeExAttr2* style = Style(rec); style != nullptr && style->Color >= 0) {
        list->Add(style->Color, -1);
        return 1;
    }
    CQoDtbRecord def;
    if (Definition(rec, &def)) {
        CZuCvFigConvPenAttrInfo info(*list);
        def.LoopChildLink(1025, GetChildPenColorFunc, reinterpret_cast<long>(&info));
    }
    return 1;
}

int CZuCvSymbolSubEntityProc::UpdatePen(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list, int* index) {
    if (rec == nullptr || list == nullptr || index == nullptr) return 0;
    if (_ArrangeExAttr2* style = Style(rec); style != nullptr && style->Color >= 0) {
        if (*index >= 0 && *index < list->GetCount()) style->Pen = list->GetPenAttr(*index)->GetPen();
        ++*index;
    } else {
        CQoDtbRecord def;
        if (Definition(rec, &def)) {
            CZuCvFigConvPenAttrInfo info(*list);
            info.SetPenAttrListIndex(index);
            def.LoopChildLink(1025, SetChildPenColorFunc, reinterpret_cast<long>(&info));
        }
    }
    EntUpdateRecord(rec);
    return 1;
}
