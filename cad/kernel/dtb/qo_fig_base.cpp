#include "cad/kernel/dtb/qo_fig_base.h"

#include "cad/kernel/dtb/fig_host.h"

VT_IMPLEMENT_DYNCREATE(CQoFigBase, CObject)
VT_IMPLEMENT_DYNCREATE(CQoFigEntity, CQoFigBase)
VT_IMPLEMENT_DYNCREATE(CQoFigObject, CQoFigBase)

void CQoFigBase::SetFig(FigHost* fig) {
    m_pHost = fig;
    m_pFig = fig != nullptr ? fig->GetFigure() : nullptr;
}

int CQoFigBase::GetFigNo() const {
    return m_pHost != nullptr ? m_pHost->GetNo() : -1;
}

CString CQoFigBase::GetFigName() const {
    return m_pHost != nullptr ? CString(m_pHost->GetPathName()) : CString();
}

#define VT_FIG_ACCESSOR(type, name)                               \
    type* CQoFigBase::name() const {                              \
        return m_pHost != nullptr ? m_pHost->name() : nullptr;    \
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
VT_FIG_ACCESSOR(DtbViews, GetDtbViews)
#undef VT_FIG_ACCESSOR

const char* CQoFigBase::GetClassString() const {
    if (m_strClassName.IsEmpty()) m_strClassName = GetRuntimeClass()->m_lpszClassName;
    return m_strClassName;
}

void CQoFigEntity::SetModifiedFlag(int on) {
    if (FigHost* fig = GetFigHost()) fig->SetModifiedFlag(on);
}

int CQoFigEntity::IsModified() const {
    const FigHost* fig = GetFigHost();
    return fig != nullptr ? fig->IsModified() : 0;
}

int CQoFigObject::FigClose(CQoFig* fig) {
    if (fig == nullptr || fig != GetFig()) return 0;
    SetFig(nullptr);
    return 1;
}
