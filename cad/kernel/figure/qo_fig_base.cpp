#include "cad/kernel/figure/qo_fig_base.h"

#include "cad/kernel/figure/qo_fig.h"

VT_IMPLEMENT_DYNCREATE(CQoFigBase, CObject)
VT_IMPLEMENT_DYNCREATE(CQoFigEntity, CQoFigBase)
VT_IMPLEMENT_DYNCREATE(CQoFigObject, CQoFigBase)

int CQoFigBase::GetFigNo() const {
    return m_pFig != nullptr ? m_pFig->GetNo() : -1;
}

CString CQoFigBase::GetFigName() const {
    return m_pFig != nullptr ? CString(m_pFig->GetPathName()) : CString();
}

#define VT_FIG_ACCESSOR(type, name)                          \
    type* CQoFigBase::name() const {                         \
        return m_pFig != nullptr ? m_pFig->name() : nullptr; \
    }
VT_FIG_ACCESSOR(CQoFigInt, GetFigInt)
VT_FIG_ACCESSOR(CQoDtbCtrl, GetDtbCtrl)
VT_FIG_ACCESSOR(CQoViewCtrl, GetViewCtrl)
VT_FIG_ACCESSOR(CQoLayerCtrl, GetLayerCtrl)
VT_FIG_ACCESSOR(CQoCharStyleCtrl, GetCharStyleCtrl)
VT_FIG_ACCESSOR(CQoUserLogCtrl, GetUserLogCtrl)
VT_FIG_ACCESSOR(CQoExtraDataCtrl, GetExtraDataCtrl)
VT_FIG_ACCESSOR(CQoLineStyleCtrl, GetLineStyleCtrl)
VT_FIG_ACCESSOR(CQoFontStyleCtrl, GetFontStyleCtrl)
VT_FIG_ACCESSOR(CQoUndoCtrl, GetUndoCtrl)
VT_FIG_ACCESSOR(CQoTipInfoCtrl, GetTipInfoCtrl)
#undef VT_FIG_ACCESSOR

const char* CQoFigBase::GetClassString() const {
    if (m_strClassName.IsEmpty()) m_strClassName = GetRuntimeClass()->m_lpszClassName;
    return m_strClassName;
}

void CQoFigEntity::SetModifiedFlag(int on) {
    if (GetFig() != nullptr) GetFig()->SetModifiedFlag(on);
}

int CQoFigEntity::IsModified() const {
    return GetFig() != nullptr ? GetFig()->IsModified() : 0;
}

int CQoFigObject::FigClose(CQoFig* fig) {
    if (fig == nullptr || fig != GetFig()) return 0;
    SetFig(nullptr);
    return 1;
}
