// A figure file used as a template: loaded, then stripped of what made it one drawing.
#include <cstring>
#include <string_view>

#include "cad/kernel/edit/qo_undo_ctrl.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/figure/qo_user_log.h"
#include "cad/kernel/util/fig_string.h"
#include "cad/kernel/util/locale_helper.h"
#include "cad/kernel/util/path_string.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/text/text.h"

namespace {

// The text in a fixed field, cut before a character that would not fit whole.
template <std::size_t N>
void StoreField(char (&field)[N], std::string_view text) {
    std::memset(field, 0, N);
    std::size_t keep = 0;
    while (keep < text.size()) {
        const std::size_t next = platform::text::CharNext(text, keep);
        if (next > N) break;
        keep = next;
    }
    std::memcpy(field, text.data(), keep);
}

}  // namespace

int CQoFig::LoadTemplate(const char* path) {
    const std::uint32_t lcid = m_pFigInt->RefFigCtrl()->LCID;
    if (Load(path, 0, 0) == 0) return 0;
    InitTemplate(path);
    m_pFigInt->SetLCID(lcid, 1);
    return 1;
}

void CQoFig::InitTemplate(const char* path) {
    FigInfo* info = m_pFigInt->RefFigInfo();
    StoreField(info->TemplateName, CQoPathString(path).GetFname(1).GetString());
    StoreField(info->FigrName, "");
    StoreField(info->FigrNumber, "");
    StoreField(info->Designer, "");
    for (auto& note : info->Note) StoreField(note, "");
    CQoUserLog().GetAccessLog(&info->AccessLog[0]);
    info->AccessLog[1] = FileAccessLog{};
    if (m_pUndoCtrl != nullptr) m_pUndoCtrl->Reset();
    if (m_pViewCtrl != nullptr) {
        m_pViewCtrl->ResetArea(-2, nullptr, 1);
        m_pViewCtrl->Modify(-2);
    }
    SetPathName(nullptr);
    m_pConverter = nullptr;
    SetModifiedCount(0);
}
