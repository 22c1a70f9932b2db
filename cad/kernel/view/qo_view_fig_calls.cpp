// A figure reaches its views and their drawing devices through a table of calls (it sits
// below the view controller); the view controller installs it here when the kernel
// library loads.
#include <cstdint>
#include <cstring>

#include "cad/kernel/dtb/dtb_record_text.h"
#include "cad/kernel/figure/qo_fig_view_calls.h"
#include "cad/kernel/util/qo_creator.h"
#include "cad/kernel/font/qo_vfont_rec.h"
#include "cad/kernel/view/qo_fig_preview.h"
#include "cad/kernel/view/qo_gdi.h"
#include "cad/kernel/view/qo_view.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"

namespace {

int TextArea(CQoFig* fig, CQoFontStyleCtrl* fonts, const DPoint* base, const ChrInfo* info,
             const char* text, DPoint* corners) {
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

const FigViewCalls kFigViewCalls = {
    [](CQoFig* fig) { return QoCreator<CQoViewCtrl, CQoFig*>::New(fig); },
    [](CQoViewCtrl* views) { delete views; },
    [](CQoViewCtrl* to, const CQoViewCtrl* from, CQoFig* fig) {
        *to = *from;
        to->SetFig(fig);
    },
    [](CQoViewCtrl* views, int fit) { views->ResetArea(-2, nullptr, fit); },
    [](CQoViewCtrl* views) { views->Modify(-2); },
    [](CQoViewCtrl* views) { views->Redraw(-2, 1, 1); },
    [](const CQoViewCtrl* views, HWND window) { return views->GetView(window) != nullptr ? 1 : 0; },
    [](const CQoViewCtrl* views, void (*fn)(CQoGdi*, void*), void* data) {
        for (int i = 0; i < views->GetCount(); ++i) {
            if (CQoView* view = views->GetAt(i)) fn(view->GetGdi(), data);
        }
    },

    [](CQoGdi* gdi) {
        if (gdi->GetDC() != nullptr) gdi->Flush();
    },
    [](CQoGdi* gdi, int index, COLORREF colour) { gdi->SetColor(index, colour); },
    [](CQoGdi* gdi, int index) { gdi->SetBkColor(index); },
    [](CQoGdi* gdi, int index, const QoGdiStyle* style) { gdi->SetStyle(index, style); },
    [](CQoGdi* gdi, int index, unsigned pattern, int pitch, int penStyle) {
        gdi->SetStyle(index, pattern, pitch, penStyle);
    },

    &TextArea,
    &cad::kernel::view::PreviewFigure,
};

const bool g_installed = [] {
    SetFigViewCalls(&kFigViewCalls);
    return true;
}();

}  // namespace
