#include "cad/converters/entities/ent_sheet_proc.h"

#include "cad/converters/entities/ent_proc_common.h"
#include "cad/converters/entities/ent_strings.h"
#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_sheet_disp_rec.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/search/qo_sch_internal.h"
#include "cad/kernel/view/qo_view_ctrl.h"

VT_IMPLEMENT_DYNCREATE(CZuCvDrawDtbEntityProc, CZuCvEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvSheetDispEntityProc, CZuCvEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvSheetDispSubEntityProc, CCarrowbySubEntityProc)

namespace {

constexpr double kNoHit = 1.7e308;
constexpr std::uint32_t kHidden = 0x200;
constexpr int kSheetDispType = 211;
// The draw mode whose colour a shown sheet takes as it is.
constexpr int kKeepColour = 65538;

CZuCvSheetCtrl* SheetCtrlOf(CQoFig* fig) { return fig != nullptr ? ZuCvSheetCtrl(fig) : nullptr; }

// A sheet is drawn while shown (display condition 1 or 2) or active.
bool SheetShown(CZuCvSheetCtrl* sheets, int number) {
    CZuCvSheet* sheet = number >= 0 ? sheets->GetSheet(number) : nullptr;
    if (sheet == nullptr) return false;
    const unsigned cond = sheet->GetDispCondition();
    return cond == 1 || cond == 2 || sheets->GetActiveNo() == number;
}

struct DrawLoop {
    CQoViewCtrl* View;
    CZuCvSheetCtrl* Sheets;
};

int DrawLayoutRecord(std::uint32_t, CQoDtb* dtb, std::uint32_t n, const DtbRecord*, long context) {
    auto* loop = reinterpret_cast<DrawLoop*>(context);
    const int dtbNo = dtb->GetDtbNo();
    CZuCvRecord rec;
    if (loop->Sheets->Read(dtbNo, n, &rec) < 0) {
        DebugAssert(0, "pDrawElemLoopFunc Readエラー");
        return 0;
    }
    if ((rec.GetCondition() & kElemEntityProc) != 0 && rec.IsZuCvRecord()) {
        const int number = rec.GetZuCvDataType() == kSheetDispType ? CZuCvSheetDispRec::View(rec).GetDispSheetNo()
                                                                  : rec.GetSheetNo();
        if (!SheetShown(loop->Sheets, number)) return 0;
    }
    loop->View->Draw(dtbNo, static_cast<int>(n), -1);
    return 0;
}

}  // namespace

// --- the draw-database record ----------------------------------------------------------------

const char* CZuCvDrawDtbEntityProc::GetName(CQoDtbRecord*) const { return GetEntString(13066); }

int CZuCvDrawDtbEntityProc::IsValid(CQoDtbRecord* rec) {
    return rec != nullptr ? CZuCvDrawDtbRec(*rec).IsZuCvDrawDtbRec() : 0;
}

int CZuCvDrawDtbEntityProc::MaskTest(CQoDtbRecord*, const CQoElemMask&, int* result) {
    if (result != nullptr) *result = 1;
    return 1;
}

int CZuCvDrawDtbEntityProc::DrawElem(CQoDtbRecord* rec, CQoViewCtrl* view, int mode) {
    CQoEntityProc::DrawElem(rec, view, mode);
    CZuCvSheetCtrl* sheets = view != nullptr ? SheetCtrlOf(view->GetFig()) : nullptr;
    CZuCvSheet* layout = sheets != nullptr ? sheets->GetLayoutPaper() : nullptr;
    if (layout == nullptr) return 0;
    // Every sheet database counts as shown while the layout paper is drawn.
    CAutoSheetDispCond shown(sheets, 0);
    DrawLoop loop{view, sheets};
    layout->LoopPtr(0x100, 0xFFFF, DrawLayoutRecord, reinterpret_cast<long>(&loop), 1);
    return 0;
}

// --- the sheet-display record -----------------------------------------------------------------

const char* CZuCvSheetDispEntityProc::GetName(CQoDtbRecord*) const { return GetEntString(13187); }

int CZuCvSheetDispEntityProc::IsValid(CQoDtbRecord* rec) {
    return rec != nullptr ? CZuCvSheetDispRec(*rec).IsZuCvSheetDispRec() : 0;
}

int CZuCvSheetDispEntityProc::DrawElem(CQoDtbRecord* rec, CQoViewCtrl* view, int mode) {
    CQoEntityProc::DrawElem(rec, view, mode);
    if (rec == nullptr || view == nullptr) return 0;
    const int number = CZuCvSheetDispRec(*rec).GetDispSheetNo();
    if (number < 0) {
        DebugAssert(0, "CZuCvSheetDispEntityProc::DrawElem nSheetNoが不明!");
        return 0;
    }
    CZuCvSheetCtrl* sheets = SheetCtrlOf(view->GetFig());
    CZuCvSheet* sheet = sheets != nullptr ? sheets->GetSheet(number) : nullptr;
    if (sheet == nullptr || (sheet->GetCondition() & kHidden) != 0) return 0;
    if (sheets->GetActiveNo() != number && sheet->GetDispCondition() == 0) return 0;
    ArrangeParam saved{};
    view->GetArrangeParam(&saved);
    view->Draw(sheets->SheetNoToDtbNo(number), -1, mode == kKeepColour ? kKeepColour : sheet->GetColorNo());
    view->SetArrangeParam(&saved);
    return 0;
}

namespace {

// The pick of a sheet-display record: the elements of the sheet it shows, placed as that
// sheet is, while the sheet shows for picking (display condition 2).
int PickSheet(CQoDtbRecord* rec, CQoSch* sch, double* distance, int* hit) {
    if (rec == nullptr || sch == nullptr) return 0;
    ArrangeParam saved{};
    sch->GetArrangeParam(&saved);
    const std::uint32_t cond = sch->GetSchCond();
    const bool changed = (cond & 1) == 0;
    if (changed) sch->SetSchCond(cond | 1);
    double best = kNoHit;
    CZuCvSheetCtrl* sheets = SheetCtrlOf(rec->GetFig());
    const int number = CZuCvSheetDispRec(*rec).GetDispSheetNo();
    CZuCvSheet* sheet = sheets != nullptr && number >= 0 ? sheets->GetSheet(number) : nullptr;
    if (sheet != nullptr && sheet->GetDispCondition() == 2) {
        if (const ArrangeParam* place = sheet->GetArrangeParam()) sch->SetArrangeParam(place);
        cad::search::detail::SchContext context{sch, &best, 0};
        sheet->LoopPtr(1, 0xFFFF, CQoSch::ElemCheckCallBack, reinterpret_cast<long>(&context), 1);
        if (ZERO(best - kNoHit) && hit != nullptr) *hit |= 0x10;
    }
    if (changed) {
        sch->SetSchCond(sch->GetSchCond() & ~1u);
        if (hit != nullptr) *hit |= 0x1000;
    }
    sch->SetArrangeParam(&saved);
    if (distance != nullptr) *distance = best;
    return 1;
}

}  // namespace

int CZuCvSheetDispEntityProc::DistCheckPoint(const DPoint*, CQoDtbRecord* rec, const DPoint*, SchHost* host,
                                             double* distance, int* hit) {
    CQoSch* const sch = SearchOf(host);
    if (sch == nullptr || (sch->GetMode() & 0x10) == 0) return 0;
    return PickSheet(rec, sch, distance, hit);
}

int CZuCvSheetDispEntityProc::DistCheckRect(const DRect*, CQoDtbRecord* rec, const DPoint*, SchHost* host,
                                            double* distance, int* hit) {
    CQoSch* const sch = SearchOf(host);
    return PickSheet(rec, sch, distance, hit);
}

int CZuCvSheetDispEntityProc::DistCheckLine(const DtLine*, CQoDtbRecord* rec, const DPoint*, SchHost* host,
                                            double* distance, int* hit) {
    CQoSch* const sch = SearchOf(host);
    return PickSheet(rec, sch, distance, hit);
}

int CZuCvSheetDispEntityProc::DistCheckPolyLine(const DtPolyLine*, CQoDtbRecord* rec, const DPoint*, SchHost* host,
                                                double* distance, int* hit) {
    CQoSch* const sch = SearchOf(host);
    return PickSheet(rec, sch, distance, hit);
}

int CZuCvSheetDispEntityProc::DistCheckAll(CQoDtbRecord* rec, const DPoint*, SchHost* host, double* distance,
                                           int* hit) {
    CQoSch* const sch = SearchOf(host);
    return PickSheet(rec, sch, distance, hit);
}

CCarrowbySubEntityProc* CZuCvSheetDispEntityProc::GetZuCvSubEntityProc(const CZuCvRecord*) const {
    return EntFindCompanion<CCarrowbySubEntityProc>("CZuCvSheetDispSubEntityProc");
}
