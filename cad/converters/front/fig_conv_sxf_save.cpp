// The SXF member's save conversion: the drawing is prepared for the SXF writer of the
// chosen output version, and put back as it was once the writer is done, so that saving
// never changes the caller's open drawing.
#include <cstring>

#include "cad/converters/front/fig_conv_sxf.h"
#include "cad/converters/front/trevane_strings.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_converter.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/search/qo_hatching.h"
#include "cad/kernel/util/path_string.h"
#include "platform/com/variant.h"

namespace {

// At most this many lines for a hatching that the kernel resolves into lines while the
// writer runs.
constexpr int kResolvedHatchLines = 1000;

// Every part of a drawing but its views.
constexpr unsigned kAllButViews = 0xFFFFFFBFu;

}  // namespace

int CZuCvFigConvSXF::GetOutputVer(CQoConverter& converter) {
    platform::com::VARIANT value;
    platform::com::VariantInit(&value);
    value.vt = platform::com::VT_I4;
    value.lVal = 0;
    if (converter.GetProperty("OutputVer", value) == 0) return 0;
    if (value.vt != platform::com::VT_I4) return 0;
    return static_cast<int>(value.lVal);
}

CString CZuCvFigConvSXF::GetSaveFileTypeString(CQoConverter& converter) {
    switch (GetOutputVer(converter)) {
        case 0: return "SXF Ver2";
        case 1: return "SXF Ver3";
        case 2: return "SXF Ver3.1";
        default: return "";
    }
}

int CZuCvFigConvSXF::PrepareExecuteOutput(CQoConverter& converter) {
    platform::com::VARIANT value;
    platform::com::VariantInit(&value);
    value.vt = platform::com::VT_I4;
    value.lVal = 2;
    converter.SetProperty("OutputVer", value);
    resolveHatchSfc = 1;
    resolveHatchP21 = 1;
    return 1;
}

int CZuCvFigConvSXF::ArrangePicutre(const char* basePath, const char* fileName, CQoPicture*, CQoPathString* result) {
    if (result == nullptr) return 0;
    *result = CQoPathString(basePath != nullptr ? basePath : "");
    result->SetFname(fileName != nullptr ? fileName : "", 1);
    return 1;
}

void CZuCvFigConvSXF::SetDefaultFigName(CQoFig& fig) {
    const char* name = fig.GetFigInt()->GetFigInfoString("Name");
    if (name == nullptr || name[0] == '\0') fig.GetFigInt()->SetFigInfoString("Name", TrevaneString(10317));
}

void CZuCvFigConvSXF::ReplaceZeroPitches(CQoFig& fig) {
    CQoLineStyleCtrl* styles = fig.GetLineStyleCtrl();
    if (styles == nullptr) return;
    const CQoErrorDist tolerance(1e-8);
    for (int i = 0; i < styles->GetCount(); ++i) {
        CQoLineStyle* style = styles->GetAt(i);
        LinePitch pitch{};
        if (style == nullptr || style->GetPitch(&pitch) == 0) continue;
        bool changed = false;
        for (int d = 0; d < pitch.Count && d < 8; ++d) {
            if (ZERO(pitch.Pair[d].Dash) != 0) {
                pitch.Pair[d].Dash = 0.1f;
                changed = true;
            }
            if (ZERO(pitch.Pair[d].Gap) != 0) {
                pitch.Pair[d].Gap = 0.1f;
                changed = true;
            }
        }
        if (changed) style->SetPitch(&pitch);
    }
}

void CZuCvFigConvSXF::FinishSave() {
    if (pendingSave == nullptr) return;
    const std::unique_ptr<PendingSave> pending = std::move(pendingSave);
    CQoHatching::SetMaxResolveLineCnt(pending->hatchLimit);
    // The path, the converter and the read-only flag stay as the write left them.
    if (pending->before != nullptr) pending->fig->Copy(*pending->before, kAllButViews & ~CQoFig::CopyPath);
}

int CZuCvFigConvSXF::DoSaveConvert(const char*, CQoFig& fig, CQoConverter& converter) {
    FinishSave();
    auto pending = std::make_unique<PendingSave>();
    pending->fig = &fig;
    pending->before.reset(fig.Duplicate(kAllButViews));
    if (pending->before == nullptr) return 0;
    pending->hatchLimit = CQoHatching::GetMaxResolveLineCnt();
    pendingSave = std::move(pending);

    CZuCvFig& drawing = *ZuCvFig(&fig);
    drawing.DeInitZuCvFig();
    CStringList kept;
    CZuCvCadUtils::GetQoProcsStringList(kept);
    for (POSITION at = kept.GetHeadPosition(); at != nullptr;) {
        const POSITION here = at;
        if (kept.GetNext(at) == "CQoUnionProc") kept.RemoveAt(here);
    }
    kept.AddTail("CZuCvPointEntityProc");
    CZuCvConverter::RemoveWorkLayElem(&drawing);
    CZuCvConverter::AreaControlFillOff(&drawing);
    CZuCvConverter::Resolve(&drawing, &kept);
    if (CZuCvSheetCtrl* sheets = drawing.GetZuCvSheetCtrl()) sheets->ExpandArrangeDtb(0);
    SetDefaultFigName(fig);
    ReplaceZeroPitches(fig);
    const bool sfc = ConverterExt(&converter).CompareNoCase(GetSfcExtension()) == 0;
    CQoHatching::SetMaxResolveLineCnt((sfc ? resolveHatchSfc : resolveHatchP21) != 0 ? kResolvedHatchLines : 0);
    return 1;
}

int CZuCvFigConvSXF::DoSaveConverted(const char*, CQoFig& fig, CQoConverter&) {
    if (pendingSave != nullptr && pendingSave->fig == &fig) {
        FinishSave();
    } else {
        FinishSave();
        CQoHatching::SetMaxResolveLineCnt(0);
    }
    return 1;
}
