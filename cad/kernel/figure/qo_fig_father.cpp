// Writing a figure back into the figure it is a part of.
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/util/local_resource.h"
#include "cad/kernel/util/path_string.h"

namespace {

constexpr unsigned kUndoTipUpdate = 6010;  // "線端形状の更新"

}  // namespace

// A part placed as an arrange node is written through the father's arrange controller, an
// edit process above the figure.
int CQoFig::UpdatePlacedFather(int clearModified) {
    // Gives 0 on success; another value is an error code that DoUpdateFather returns unchanged.
    return m_pServices->UpdatePlacedFather(*this, clearModified);
}

// Returns 0 when there is nothing to write to, otherwise the first error code, which also stops
// the climb to the ancestors.
int CQoFig::DoUpdateFather(int recurse, int clearModified) {
    if (m_pFather == nullptr || m_iLinkKind == 0) return 0;
    if (m_iLinkKind == 2) {
        // The father's line-end shape named after this figure's file takes its drawing.
        CQoTipInfoCtrl* tips = m_pFather->GetTipInfoCtrl();
        const CString name = CQoPathString(m_strPathName).GetFname(0);
        const int index = tips != nullptr ? tips->GetIndex(name) : -1;
        CQoTipInfo* shape = index >= 0 ? tips->GetAt(index) : nullptr;
        if (shape == nullptr) return 1003;
        // The work is done on a copy, so an early return or the undo record below still finds the
        // list's shape unchanged.
        CQoTipInfo copy(*shape);
        copy.DelTipDt(0);
        copy.DelTipDt(1);
        CQoElemArray elems;
        m_pDtbCtrl->Read(m_pDtbCtrl->FindName(kStandardDtbName), 0, &elems, 0);
        copy.SetTipDt(0, elems);
        DSize box{};
        tips->GetTipSize(&box);
        const double size = tips->GetTipSize();
        DRect area{};
        m_pFigInt->GetArea(&area);
        const double w = area.Max.x - area.Min.x;
        const double h = area.Max.y - area.Min.y;
        // A drawing without width or height, such as one horizontal line, keeps its size, since
        // the scale would divide by zero.
        if (w != 0 && h != 0) {
            // An arrow is fitted to the box, another shape to a square of side 2 * size, each axis
            // on its own. With size 2, a 4 by 8 drawing gets the scales 1 and 0.5.
            const DPoint scale = copy.IsKindArrow() != 0 ? DPoint{box.cx / w, box.cy / h}
                                                         : DPoint{2 * size / w, 2 * size / h};
            const DPoint origin{0, 0};
            copy.Zoom(&origin, &scale);
        }
        copy.BuildEntTip();
        const char* label = CQoLocalResource::ToString(KernelExtensionModule(), kUndoTipUpdate);
        m_pDtbCtrl->StartUndoBlock(label);
        tips->PutUndoRecUpdate(index, copy);
        m_pDtbCtrl->EndUndoBlock(label);
        *shape = copy;
        if (clearModified != 0) SetModifiedCount(0);
    }
    if (m_iLinkKind == 1 || m_iLinkKind == 3) {
        const int failed = UpdatePlacedFather(clearModified);
        if (failed != 0) return failed;
    }
    // The father runs the same steps towards its own father, and the chain ends with 0 at the
    // first figure that has none.
    return recurse != 0 ? m_pFather->DoUpdateFather(recurse, clearModified) : 0;
}
