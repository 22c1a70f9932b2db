/*
 * Copies a source database into a target sheet through a converter process object and judges
 * success by the sheet's record count. SetData has to supply all four ends before DoInsert, which
 * sets up the layers and the offset, finds the sheet and copies between two refreshes of the
 * target's layer table. The load flag defined here is shared by the whole process.
 */
#include "cad/convkernel/designcheck/zucv_dtb_ins_item.h"

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/scale_layout.h"
#include "cad/convkernel/drawing/zucv_layer.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/process/zucv_proc_ctrl.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_layer.h"

LoadAppCond CZuCvDesignChgStaticInfo::g_nLoadAppFlag = LOADAPP_NONE;

namespace {

// The target's layer table read again through the converter kernel's view.
void RefreshLayers(CQoFig* fig) {
    CQoLayerCtrl* layers = fig->GetLayerCtrl();
    if (layers == nullptr) return;
    CZuCvLayerCtrl copy;
    copy.Copy(*layers, 0xffff);
    layers->Update(copy, 0xffff);
}

}  // namespace

int CZuCvDtbInsItem::DoInsert() {
    if (m_pSrcFig == nullptr || m_pSrcDtb == nullptr || m_pDirFig == nullptr || m_pDirDtb == nullptr) return 0;
    CZuCvProcCtrl process;
    process.SetData(m_pSrcFig, m_pSrcDtb, nullptr, 0, 0);
    // Only a target inside a father figure has the copy directed to its active layer.
    if (m_pDirFig->GetFigFather(nullptr, nullptr, nullptr) != nullptr && m_pDirFig->GetLayerCtrl() != nullptr)
        process.SetEchgLayer(m_pDirFig->GetLayerCtrl()->GetActive(), 0xffff, 1);
    process.SetChangeArrangeCflag(1);
    // Where the source's origin falls in the target's arrangement; equal parameters leave it at
    // (0, 0).
    const DPoint placed = TranslateArrangePoint({0, 0}, m_pSrcDtb->GetArrangeParam(), m_pDirDtb->GetArrangeParam());
    process.SetPrll(placed, {0, 0});
    process.SetSxfAttrChange(1);
    CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(m_pDirFig);
    // A valid database can still be no sheet, so the pointer check above is not enough.
    CZuCvSheet* sheet = sheets != nullptr ? sheets->GetSheet(sheets->GetSheetNoFromDtbNo(m_pDirDtb->GetDtbNo())) : nullptr;
    if (sheet == nullptr) {
        DebugAssert(0, "CZuCvDtbInsItem::DoInsert: the target database is no sheet");
        return 0;
    }
    RefreshLayers(m_pDirFig);
    // Taken before the copy, since only growth counts as success: an empty source answers 0.
    const std::uint32_t before = sheet->GetRecordCount();
    process.Copy(m_pDirFig, sheet, sheet, 1);
    RefreshLayers(m_pDirFig);
    return sheet->GetRecordCount() > before ? 1 : 0;
}
