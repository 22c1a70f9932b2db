#include "cad/kernel/dtb/qo_fig_base.h"

#include "cad/kernel/dtb/qo_fig_calls.h"

VT_IMPLEMENT_DYNCREATE(CQoFigBase, CObject)
VT_IMPLEMENT_DYNCREATE(CQoFigEntity, CQoFigBase)
VT_IMPLEMENT_DYNCREATE(CQoFigObject, CQoFigBase)

namespace {

// The figure's calls, when there is a figure to ask.
const FigCalls* Calls(const CQoFig* fig) {
    return fig != nullptr ? GetFigCalls() : nullptr;
}

}  // namespace

int CQoFigBase::GetFigNo() const {
    const FigCalls* calls = Calls(m_pFig);
    return calls != nullptr ? calls->GetNo(m_pFig) : -1;
}

CString CQoFigBase::GetFigName() const {
    const FigCalls* calls = Calls(m_pFig);
    return calls != nullptr ? CString(calls->GetPathName(m_pFig)) : CString();
}

#define VT_FIG_ACCESSOR(type, name)                                 \
    type* CQoFigBase::name() const {                                \
        const FigCalls* calls = Calls(m_pFig);                      \
        return calls != nullptr ? calls->name(m_pFig) : nullptr;    \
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
    if (const FigCalls* calls = Calls(GetFig())) calls->SetModifiedFlag(GetFig(), on);
}

int CQoFigEntity::IsModified() const {
    const FigCalls* calls = Calls(GetFig());
    return calls != nullptr ? calls->IsModified(GetFig()) : 0;
}

int CQoFigObject::FigClose(CQoFig* fig) {
    if (fig == nullptr || fig != GetFig()) return 0;
    SetFig(nullptr);
    return 1;
}
