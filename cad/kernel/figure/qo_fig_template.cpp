// A figure file used as a template: loaded, then stripped of what made it one drawing.
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/fig_views.h"
#include "cad/kernel/figure/qo_user_log.h"
#include "cad/kernel/util/path_string.h"

int CQoFig::LoadTemplate(const char* path) {
    // Read before Load, so that the figure's own locale can be put back whatever the file carries.
    const std::uint32_t lcid = m_pFigInt->RefFigCtrl()->LCID;
    // A failed load returns here, before the stripping, so no template name is set for it.
    if (Load(path, 0, 0) == 0) return 0;
    InitTemplate(path);
    m_pFigInt->SetLCID(lcid, 1);
    return 1;
}

void CQoFig::InitTemplate(const char* path) {
    m_pFigInt->SetTemplateName(CQoPathString(path).GetFname(1));
    for (const char* key : {"Name", "Number", "Designer", "Note[1]", "Note[2]", "Note[3]", "Note[4]", "Note[5]"})
        m_pFigInt->SetFigInfoString(key, "");
    // Entry 0 gets a newly taken access log and entry 1 an all-zero one.
    FileAccessLog created{};
    CQoUserLog().GetAccessLog(&created);
    m_pFigInt->SetAccessLog(0, &created);
    const FileAccessLog none{};
    m_pFigInt->SetAccessLog(1, &none);
    if (m_pUndoCtrl != nullptr) m_pUndoCtrl->Reset();
    if (m_pViews != nullptr) {
        m_pViews->ResetViewAreas(1);
        m_pViews->ModifyViews();
    }
    SetPathName(nullptr);
    m_pConverter = nullptr;
    // Cleared after the steps above, so that changes they count are dropped too.
    SetModifiedCount(0);
}
