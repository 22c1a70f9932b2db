/*
 * Fits the figures of several drawing formats to the converter kernel's model after a load, and
 * passes one format's save on to another member. A load either only marks the figure, or goes
 * through LoadThroughNewDrawing, which fills a second drawing from the figure and copies it back
 * over it. The static helpers hold the steps the members share: matching extensions, converting
 * elements, binding an exchange between two drawings and choosing the processes a save keeps.
 * DrawingSnapshot brackets a save: Take comes before the first change to the drawing, Restore
 * after the writer is done.
 */
#include "cad/converters/front/fig_conv_family.h"

#include <memory>
#include <string>

#include "cad/converters/front/trevane_strings.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_elem_conv.h"
#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/convkernel/process/zucv_proc_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/util/path_string.h"
#include "platform/com/variant.h"

// The base named for the run-time class is the kernel's, since CTrevaneFigConverter declares no
// run-time class of its own.
VT_IMPLEMENT_DYNCREATE(CZuCvFigConvWECad, CZuCvCustomFigConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvFigConvAdobeAI, CZuCvCustomFigConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvFigConvRK0, CZuCvCustomFigConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvFigConvRKZ, CZuCvCustomFigConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvFigConvZuCad, CZuCvCustomFigConvZuCad)
VT_IMPLEMENT_DYNCREATE(CZuCvFigConvMetaFile, CZuCvCustomFigConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvFigConvYBW, CZuCvCustomFigConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvFigConvTLW, CZuCvCustomFigConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvFigConvHPGLFile, CZuCvCustomFigConverter)

CTrevaneFigConverter::~CTrevaneFigConverter() { GetZuCvFigConvManager()->RemoveFigConverter(this); }

CString CTrevaneFigConverter::ConverterExt(CQoConverter* converter) {
    const char* ext = converter != nullptr ? converter->GetFileExtString() : nullptr;
    return CString(ext != nullptr ? ext : "");
}

// Compares whole pieces, so ".em" does not match ".emf;.wmf". For that list the first piece is
// characters 0 to 3, start becomes 5, the second piece runs to the end at 9, and start 10 ends the
// loop.
int CTrevaneFigConverter::IsConverterExt(CQoConverter* converter, const char* extensions) {
    if (converter == nullptr || extensions == nullptr) return 0;
    const CString ext = ConverterExt(converter);
    const std::string list = extensions;
    for (std::size_t start = 0; start <= list.size();) {
        // With no further ';' find gives npos, which min turns into the end of the list, so that
        // the last piece is compared too.
        const std::size_t end = std::min(list.find(';', start), list.size());
        if (ext.CompareNoCase(list.substr(start, end - start).c_str()) == 0) return 1;
        start = end + 1;
    }
    return 0;
}

void CTrevaneFigConverter::ConvertElements(CQoFig& fig) {
    CZuCvElemConvManager* manager = GetZuCvElemConvManager();
    // The manager comes from a global accessor, so the figure and the arrange switch are set on it
    // before each run.
    manager->SetData(&fig, nullptr, nullptr);
    manager->SetArrangeConv(1);
    manager->DoConvert();
}

namespace {

// A null target stands for the new drawing's layout paper. Nothing is copied when the figure has
// no "STANDARD DTB" or the process control does not accept it.
void CopyStandardInto(CQoFig& fig, CZuCvFig& newFig, CQoDtb* target) {
    CQoDtbCtrl* from = fig.GetDtbCtrl();
    CQoDtb* source = from != nullptr ? from->GetPtr("STANDARD DTB") : nullptr;
    if (source == nullptr) return;
    CZuCvProcCtrl process;
    if (process.SetData(&fig, source, nullptr, 0, 0) != 0) process.Copy(&newFig, target, 1);
}

}  // namespace

void CTrevaneFigConverter::BindExchange(CZuCvProcCtrl& process, CQoFig& fig, CZuCvFig& newFig) {
    process.Reset();
    process.SetData(&fig, nullptr, nullptr, 0, 0);
    // With no database the kernel's resolve records the destination drawing and clears
    // the state of the last operation, nothing else.
    process.Resolve(nullptr, &newFig, nullptr);
    // The process control carries two attribute converters, each with a source and a destination
    // of its own, so the same pair is set on both.
    process.GetZuCvFigAttrConv().SetFigSrc(&fig);
    process.GetZuCvFigAttrConv().SetFigDir(&newFig);
    CQoFigAttrConv* kernel = process.GetFigAttrConv();
    kernel->SetFigSrc(&fig);
    kernel->SetFigDir(&newFig);
    kernel->SetUse(0x7F);
    kernel->Reset();
}

void CTrevaneFigConverter::KeptProcessesForSave(CStringList& kept) {
    CZuCvCadUtils::GetQoProcsStringList(kept);
    for (POSITION at = kept.GetHeadPosition(); at != nullptr;) {
        // GetNext has already moved on when the entry is removed, so the loop never steps from a
        // removed position.
        const POSITION here = at;
        if (kept.GetNext(at) == "CQoUnionProc") kept.RemoveAt(here);
    }
    kept.AddTail("CZuCvPointEntityProc");
}

void CTrevaneFigConverter::WrapIntoNewSheet(CQoFig& fig, CZuCvFig& newFig) {
    CZuCvSheetCtrl* sheets = newFig.GetZuCvSheetCtrl();
    if (sheets == nullptr) return;
    const int sheetNo = sheets->Add(TrevaneString(10315));
    DRect area;
    newFig.GetFigInt()->GetArea(&area);
    // An area from (10, 20) to (110, 90) gives the base (-10, -20) and moves to (0, 0) to (100,
    // 70), its size unchanged.
    const DPoint base{-area.Min.x, -area.Min.y};
    DRect moved{{area.Min.x + base.x, area.Min.y + base.y}, {area.Max.x + base.x, area.Max.y + base.y}};
    newFig.GetFigInt()->SetArea(&moved, 1);
    CZuCvSheet* sheet = sheetNo >= 0 ? sheets->GetSheet(sheetNo) : nullptr;
    if (sheet == nullptr) return;
    sheet->SetBase(base);
    CopyStandardInto(fig, newFig, sheet);
}

void CTrevaneFigConverter::CopyStandardDtb(CQoFig& fig, CZuCvFig& newFig) { CopyStandardInto(fig, newFig, nullptr); }

int CTrevaneFigConverter::LoadThroughNewDrawing(CQoFig& fig, bool wrap) {
    std::unique_ptr<CQoFig> made(new CZuCvFig(-1));
    CZuCvFig& newFig = *ZuCvFig(made.get());
    InitZuCvFig(fig, newFig);
    InitFigInfo(fig, newFig);
    // The figure's own elements are converted first, so that the copy into the new drawing takes
    // them in converted form.
    ConvertElements(fig);
    if (wrap)
        WrapIntoNewSheet(fig, newFig);
    else
        CopyStandardDtb(fig, newFig);
    fig.Copy(newFig, CQoFig::CopyAll);
    // newFig refers to the object freed here and must not be used after this line.
    made.reset();
    // Set last, so that the mark stands whatever the full copy brought with it.
    fig.SetReadOnly(1);
    return 1;
}

// ---- the drawing as it was ----

bool DrawingSnapshot::Take(CQoFig& fig) {
    // When the same figure is taken twice, this makes the new duplicate one of the restored
    // drawing and not of the changed one.
    Restore();
    // Every part of the drawing but its views.
    m_pBefore.reset(fig.Duplicate(0xFFFFFFBFu));
    // Restore has cleared m_pFig, so after a failed copy nothing is held and a later Restore does
    // nothing.
    if (m_pBefore == nullptr) return false;
    m_pFig = &fig;
    return true;
}

void DrawingSnapshot::Restore() {
    // The figure is held by plain pointer and must still exist here. The mask is the one Take
    // used, less the path group.
    if (m_pFig != nullptr && m_pBefore != nullptr) m_pFig->Copy(*m_pBefore, 0xFFFFFFBFu & ~CQoFig::CopyPath);
    m_pBefore.reset();
    m_pFig = nullptr;
}

// ---- the members ----

int CZuCvFigConvWECad::DoSaveConvert(const char* path, CQoFig& fig, CQoConverter&) {
    CQoConverter* sfc = qoGetFigManager().FindConverter(CQoFigManager::ConvSave, "Sample.sfc");
    CZuCvCustomFigConverter* sxf = GetZuCvFigConvManager()->FindConverter(".sfc");
    if (sfc == nullptr || sxf == nullptr) return 0;
    // Lives until the function returns, so the property has its old value back only after the SXF
    // member's conversion has run.
    const CTrevanePropertySetter held(*sfc, "OutputVer", IntVariant(2));
    sxf->SetSyncUI(GetSyncUI());
    return sxf->DoSaveConvert(path, fig, *sfc);
}

int CZuCvFigConvWECad::DoSaveConverted(const char* path, CQoFig& fig, CQoConverter&) {
    CQoConverter* sfc = qoGetFigManager().FindConverter(CQoFigManager::ConvSave, "Sample.sfc");
    CZuCvCustomFigConverter* sxf = GetZuCvFigConvManager()->FindConverter(".sfc");
    // Without the pair DoSaveConvert returned 0 before changing anything, so there is nothing to
    // finish and this counts as done.
    if (sfc == nullptr || sxf == nullptr) return 1;
    return sxf->DoSaveConverted(path, fig, *sfc);
}

int CZuCvFigConvRK0::DoLoadConvert(CQoFig& fig) {
    fig.SetReadOnly(1);
    return 1;
}

int CZuCvFigConvRKZ::CanConvert(CQoFig& fig, CQoConverter* converter) {
    if (IsConverterExt(converter, ".RKZ") == 0) return 0;
    auto* blocks = ZuCvCast<CZuCvExtraDataCtrl>(fig.GetExtraDataCtrl());
    if (blocks == nullptr || blocks->IsZuCvHeaderDataExist() == 0) return 0;
    CZuCvHeaderExtraData* header = blocks->GetZuCvHeaderDataEx();
    // The division drops the last three digits: 100999 gives 100 and is taken, 101000 gives 101
    // and is refused. A figure without header data never gets this far.
    return header != nullptr && header->GetFileVersion() / 1000 <= 100 ? 1 : 0;
}

int CZuCvFigConvYBW::DoLoadConvert(CQoFig& fig) {
    fig.SetConverter(nullptr);
    fig.SetReadOnly(1);
    // Copied into a string of its own, so that the figure's path is not set from its own buffer;
    // no path becomes "".
    const std::string path = fig.GetPathName() != nullptr ? fig.GetPathName() : "";
    ZuCvFig(&fig)->SetZuCvPathName(path.c_str(), nullptr);
    return 1;
}

int CZuCvFigConvTLW::DoLoadConvert(CQoFig& fig) {
    fig.SetReadOnly(1);
    return 1;
}
