#include "cad/convkernel/drawing/zucv_tip_info_ctrl.h"

#include <cmath>
#include <cstring>

#include "cad/convkernel/drawing/zucv_sheet_undo.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"

namespace {

bool BuiltInArrow(int kind) {
    switch (kind) {
        case 1: case 2: case 3: case 7: case 8: case 10: case 12: return true;
        default: return false;
    }
}

}  // namespace

int CZuCvTipInfoCtrl::IsKindArrow(int kind) const {
    if (kind < 16) return BuiltInArrow(kind) ? 1 : 0;
    const CQoTipInfo* tip = CQoTipInfoCtrl::GetTipInfo(kind);
    return tip != nullptr ? tip->IsKindArrow() : 0;
}

int CZuCvTipInfoCtrl::IsKindCircle(int kind) const {
    if (kind <= 0) return 0;
    if (kind < 16) return BuiltInArrow(kind) ? 0 : 1;
    const CQoTipInfo* tip = CQoTipInfoCtrl::GetTipInfo(kind);
    return tip != nullptr ? tip->IsKindCircle() : 0;
}

int CZuCvTipInfoCtrl::InitZuCvTipInfoCtrl() {
    const DSize size{7.5, 2.5};
    SetTipSize(&size, 1);
    SetTipSize(1.25, 1);
    return 1;
}

void CZuCvTipInfoCtrl::Update(const CQoTipInfoCtrl& source) {
    CQoTipInfoCtrl::Update(source);
    CQoFig* fig = GetFig();
    if (fig == nullptr || fig->GetUndoCtrl() == nullptr) return;
    CZuCvRedrawUndo redraw(fig);  // the undo control keeps its own serialised copy
    fig->GetUndoCtrl()->PutRec(&redraw);
}

int CZuCvTipInfoCtrl::GetZuCvTipInfo(_ZuCvTip* tip, double* angle) const {
    DSize size{};
    GetTipSize(&size);
    // The results for the last sizes asked, per thread: a converted drawing asks for every
    // line-attributed record, almost always with the same sizes. Sizes are compared by
    // their bits, so only the very same inputs reuse the results.
    struct Last {
        DSize size;
        double length;
        double angle;
        bool made;
    };
    thread_local Last last{};
    if (!last.made || std::memcmp(&last.size, &size, sizeof size) != 0)
        last = Last{size, std::hypot(size.cx, size.cy / 2), atan2d(size.cy / 2, size.cx), true};
    const double length = last.length;
    const double arrowAngle = last.angle;
    if (tip != nullptr) {
        tip->Length = length;
        tip->Size = GetTipSize();
    }
    if (angle != nullptr) *angle = arrowAngle;
    return 1;
}
