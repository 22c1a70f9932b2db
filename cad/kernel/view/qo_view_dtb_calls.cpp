// The element databases draw their records on the views of their figure, and the undo
// history redraws them, through tables of calls (they sit below the view controller); the
// view controller installs them here when the kernel library loads.
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_view_calls.h"
#include "cad/kernel/view/qo_view_ctrl.h"

namespace {

const DtbViewCalls kViewCalls = {
    [](CQoViewCtrl* v, int dtb, long recNo, int colour) {
        return v->Draw(dtb, recNo > 0 ? static_cast<int>(recNo) : -1, colour);
    },
    // The database ignores the answer: with no view there is nothing to draw.
    [](CQoViewCtrl* v, CQoDtbRecord& rec, int colour) { return v->DrawsNowhere() ? 0 : v->Draw(&rec, colour); },
    [](CQoViewCtrl* v, int option) { return v->DrawBegin(-1, nullptr, static_cast<unsigned>(option)); },
    [](CQoViewCtrl* v) { v->DrawFlush(); },
    [](CQoViewCtrl* v) { v->DrawEnd(); },
    [](CQoViewCtrl* v) { v->ResetImage(-1); },
    [](CQoViewCtrl* v) { return static_cast<std::uint32_t>(v->DrawGetLock()); },
    [](CQoViewCtrl* v, std::uint32_t bits) { v->DrawSetLock(static_cast<unsigned>(bits)); },
    [](CQoViewCtrl* v, int colour) { v->DrawSetColor(colour, 0); },
    [](CQoViewCtrl* v, double width) { v->DrawSetWidth(width, 1, 1, 0); },
    [](CQoViewCtrl* v) { return v->GetTypeDrawMode(); },
    [](CQoViewCtrl* v, int on) { return v->SetIgnoreDrawMask(on); },
    [](CQoViewCtrl* v) { return v->DrawsNowhere() ? 0 : 1; },
};

const UndoViewCalls kUndoCalls = {
    [](CQoViewCtrl* v) { return v->DrawBegin(-2, nullptr, 0x10000); },
    [](CQoViewCtrl* v, int resetImage) {
        v->DrawEnd();
        if (resetImage != 0) v->ResetImage(-2);
    },
    [](CQoViewCtrl* v) { v->UpdateGdi(~0u, -1); },
    [](CQoViewCtrl* v) { v->ResetArea(v->GetActive(), nullptr, 1); },
    [](CQoViewCtrl* v) { v->Redraw(-2, 0, 1); },
};

const bool g_installed = [] {
    SetDtbViewCalls(&kViewCalls);
    SetUndoViewCalls(&kUndoCalls);
    return true;
}();

}  // namespace
