// A figure file used as a template: loaded, then stripped of what made it one drawing;
// and the change of a figure's locale, which converts its texts to the new code page.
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

// A figure locale's code page; 932 for none.
int CodePageOf(std::uint32_t lcid) {
    const int cp = lcid != 0 ? CQoLocaleHelper::GetCP(lcid) : 0;
    return cp > 0 ? cp : 932;
}

CString Converted(const char* text, int from, int to) {
    return qoToMBCSString(qoToWideString(text, from, 0).c_str(), to, 0);
}

template <std::size_t N>
void ConvertField(char (&field)[N], int from, int to) {
    const std::string kept(field, strnlen(field, N));
    StoreField(field, Converted(kept.c_str(), from, to).GetString());
}

template <class Table>
void ConvertNames(const Table* table, int from, int to) {
    if (table == nullptr) return;
    for (int i = 0; i < table->GetCount(); ++i) {
        auto* item = table->GetAt(i);
        if (item != nullptr) item->SetName(Converted(item->GetName(), from, to));
    }
}

}  // namespace

void CQoFigInt::SetLCID(std::uint32_t lcid, int convert) {
    if (convert != 0) {
        const int from = CodePageOf(m_FigCtrl.LCID);
        const int to = CodePageOf(lcid);
        if (from != to) {
            FigInfo& info = m_FigCtrl.Info;
            ConvertField(info.FigrName, from, to);
            ConvertField(info.FigrNumber, from, to);
            ConvertField(info.Designer, from, to);
            for (auto& note : info.Note) ConvertField(note, from, to);
            ConvertNames(GetCharStyleCtrl(), from, to);
            // Line-style names are the figure's texts as much as the others.
            ConvertNames(GetLineStyleCtrl(), from, to);
            if (CQoLayerCtrl* layers = GetLayerCtrl()) {
                ConvertNames(layers, from, to);
                for (int i = 0; i < layers->GetFilterCount(); ++i) {
                    CQoFilter* filter = layers->GetFilter(i);
                    if (filter != nullptr) filter->SetName(Converted(filter->GetName(), from, to));
                }
            }
            if (CQoFontStyleCtrl* fonts = GetFontStyleCtrl()) {
                for (int i = 0; i < fonts->GetCount(); ++i) {
                    CQoFontStyle* font = fonts->GetAt(i);
                    if (font != nullptr && font->GetCodePage() == 0) font->SetCodePage(static_cast<std::uint16_t>(from));
                }
            }
        }
    }
    m_FigCtrl.LCID = lcid;
}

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
