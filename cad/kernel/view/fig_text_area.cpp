#include "cad/kernel/view/fig_text_area.h"

#include <cstring>

#include "cad/kernel/dtb/dtb_record_text.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/font/qo_vfont_rec.h"
#include "cad/kernel/view/qo_view_ctrl.h"

int cad::kernel::view::FigureTextArea(CQoFig* fig, CQoFontStyleCtrl* fonts, const DPoint* base,
                                      const ChrInfo* info, const char* text, DPoint* corners) {
    // The keywords are narrow: a UTF-16 text (behind the bytes FF FE, ending with a zero
    // unit) is laid out whole, which a copy as a C string would cut at its first zero byte.
    // A narrow text without "%" holds none and is laid out in place: every text of a
    // drawing passes here on its way to its segment map.
    if (text == nullptr) text = "";
    const bool wide = dtb_text::IsWide(text);
    const CQoViewCtrl::ReplaceKeywordFunc hook = CQoViewCtrl::GetReplaceKeywordFunc();
    const bool plain = (hook == nullptr || hook == &CQoViewCtrl::ReplaceKeyword) &&
                       (fig == nullptr || std::strchr(text, '%') == nullptr);
    CString shown;
    if (!wide && !plain) {
        CQoViewCtrl::ReplaceKeyword(text, &shown, fig, 0, 0);
        text = shown;
    }
    // The figure's own layout keeps the font mapped from one text to the next.
    if (CQoViewCtrl* views = fig != nullptr ? fig->GetViewCtrl() : nullptr)
        return views->TextLayout(fonts)->MakeArea(base, info, text, 0.0, corners);
    CQoRecVFont once(fonts);
    return once.MakeArea(base, info, text, 0.0, corners);
}
