// The figure manager's load and save stage, the ".QVX" converter, the DWG and DXF reading
// options and the accepted-converter filter.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cad/convkernel/base/enable_converters.h"
#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_native_fig_converter.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/convkernel/sxfattr/zucv_sxf_checker.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/geom/sync_ui.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/services/kernel_start.h"
#include "cad/kernel/util/system_helpers.h"
#include "platform/com/variant.h"
#include "platform/mfc/document.h"
#include "platform/mfc/win_app.h"
#include "platform/win/profile/profile.h"

namespace {

// Constant-initialised: the kind stands before any initialiser runs and is never destroyed.
constinit CZuCvFigManager g_manager;

}  // namespace

// Wraps the kernel's figure manager for converter-kernel drawings: look-ups go to
// qoGetFigManager() and come back through ZuCvFig, so a foreign figure turns into null. A load
// clears the header block, lets the kernel read, then runs the conversion and, on request, the
// overlap amendment. A save goes amendment, conversion, kernel write, closing step. The accepted
// table decides which converters stay listed and which direction each one serves. One
// constant-initialised manager object stands behind it all, and the static initialiser below hands
// it to the kernel once, on the first call.
CZuCvFigManager& GetZuCvFigManager() {
    // The process's manager takes the kind at the converter kernel's first need of it,
    // also in a process whose main or plug-in started the kernel alone.
    static const bool taken = [] {
        qoGetFigManager();
        qoStartKernel(&g_manager);
        return true;
    }();
    // The variable exists only for its initialiser; the cast keeps it from counting as unused.
    static_cast<void>(taken);
    return g_manager;
}

CZuCvFig* CZuCvFigManager::GetZuCvAt(int index) const { return ZuCvFig(qoGetFigManager().GetAt(index)); }
int CZuCvFigManager::SetZuCvAt(int index, CZuCvFig* fig) { return qoGetFigManager().SetAt(index, fig); }
CZuCvFig* CZuCvFigManager::GetZuCvFig(int number) const { return ZuCvFig(qoGetFigManager().GetFig(number)); }
CZuCvFig* CZuCvFigManager::GetZuCvFig(CDocument* document) const {
    return ZuCvFig(qoGetFigManager().GetFig(document));
}
CZuCvFig* CZuCvFigManager::GetZuCvFig(CWnd* window) const { return ZuCvFig(qoGetFigManager().GetFig(window)); }
CZuCvFig* CZuCvFigManager::GetZuCvFig(HWND window) const { return ZuCvFig(qoGetFigManager().GetFig(window)); }
CZuCvFig* CZuCvFigManager::GetZuCvActive() const { return ZuCvFig(qoGetFigManager().GetActive()); }
int CZuCvFigManager::SetZuCvActive(int number) { return qoGetFigManager().SetActive(number); }
int CZuCvFigManager::SetZuCvActive(CZuCvFig* fig) { return qoGetFigManager().SetActive(fig); }

// Only the first document template is searched. A document without a converter-kernel drawing, or
// whose drawing has no path, is passed over.
CDocument* CZuCvFigManager::GetZuCvOpenDocument(const char* path) const {
    CWinApp* app = AfxGetApp();
    // The emptiness test must come before front(), which is undefined on an empty container.
    if (app == nullptr || path == nullptr || app->GetDocTemplates().empty()) return nullptr;
    for (CDocument* document : app->GetDocTemplates().front()->GetDocuments()) {
        // A null document would stand for the active figure: only real ones are asked.
        if (document == nullptr) continue;
        CZuCvFig* fig = GetZuCvFig(document);
        const char* own = fig != nullptr ? fig->GetZuCvPathName() : nullptr;
        // CompareUNC gives nonzero for the same path, the reverse of strcmp, and letter case does
        // not count.
        if (own != nullptr && CQoPathString::CompareUNC(own, path) != 0) return document;
    }
    return nullptr;
}

CZuCvFig* GetZuCvFigActive() {
    return ZuCvFig(qoGetFigManager().GetActive());
}

CZuCvEntityProc* CZuCvFigManager::GetZuCvEntityProc(const char* className) {
    return dynamic_cast<CZuCvEntityProc*>(qoGetFigManager().GetEntityProc(className));
}

// The kernel's list is walked in order and the first match wins. Entries of other classes fail the
// cast and are skipped.
CZuCvEntityProc* CZuCvFigManager::GetZuCvEntityProc(int dataType) {
    CObArray procs;
    qoGetFigManager().GetEntityProc(procs);
    for (INT_PTR i = 0; i < procs.GetSize(); ++i) {
        auto* proc = dynamic_cast<CZuCvEntityProc*>(procs[i]);
        if (proc != nullptr && proc->GetZuCvDType() == dataType) return proc;
    }
    return nullptr;
}

// Whatever nonzero value the kernel gives becomes 1. The result tells of the read alone: what
// DoLoadConvert returns is not passed on.
int CZuCvFigManager::DoLoad(const char* path, CQoFig* fig, CQoConverter* converter, CQoSyncUI* sync, int convert,
                            int amend) {
    CQoFigManager& kernel = qoGetFigManager();
    if (converter == nullptr) converter = kernel.FindConverter(CQoFigManager::ConvLoad, path);
    // A figure the converter kernel's services did not make has no drawing to clear.
    if (CZuCvFig* drawing = ZuCvFig(fig)) drawing->DeInitZuCvFig();
    // The conversion runs inside the try as well, so an exception thrown there gives 0 even though
    // the kernel has finished reading.
    try {
        const int loaded = kernel.DoLoad(path, fig, converter, sync);
        // A failed load leaves nothing to convert: the stage would turn a half-read
        // figure into a drawing that looks sound.
        if (loaded != 0 && convert != 0) DoLoadConvert(fig, sync, amend);
        return loaded != 0 ? 1 : 0;
    } catch (...) {
        if (sync != nullptr) {
            CString text;
            // The message goes in as an argument, not as the format, so a percent sign in it is
            // printed as it stands.
            text.Format("%s", ZuCvString(16636));
            sync->OutputLog(2, text);
        }
        return 0;
    }
}

// Gives 1 for a converted figure and 0 for a refused one, whose elements are removed. With `amend`
// the amendment's result takes over, so a cancelled check gives 0 after a good conversion.
int CZuCvFigManager::DoLoadConvert(CQoFig* fig, CQoSyncUI* sync, int amend) {
    if (fig == nullptr) return 0;
    if (CQoViewCtrl* views = fig->GetViewCtrl()) {
        views->ResetArea(-2, nullptr, 1);
        views->Modify(-2);
    }
    int result = 0;
    {
        // The inner block ends the native converter's life before the sheet conditions below are
        // touched.
        CZuCvNativeFigConverter native;
        native.SetFig(fig);
        native.SetSyncUI(sync);
        if (native.DoLoadConvert() != 0) {
            result = 1;
            if (amend != 0) result = DoAmend(fig, sync) & 1;
        } else if (fig->GetDtbCtrl() != nullptr) {
            fig->GetDtbCtrl()->RemoveAll(-1);
        }
    }
    CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(ZuCvFig(fig));
    if (CZuCvSheet* paper = sheets != nullptr ? sheets->GetLayoutPaper() : nullptr) {
        if (paper != sheets->GetActiveSheet()) {
            paper->SetDispCondition(paper->GetDispCondition());
            paper->SetGrayCondition(paper->GetGrayCondition());
        }
    }
    // ZuCvFig(fig) is used without a test of its own: the code counts on a sheet control being
    // there only for a converter-kernel figure.
    if (sheets != nullptr && ZuCvFig(fig)->IsGrayDisp() != 0)
        sheets->SetGrayCondition(-1, ZuCvFig(fig)->IsGrayDisp(), 0);
    return result;
}

// Gives 1 when no overlap was found or all were amended, 0 for a cancelled or failed run. Without
// a sync nothing is even checked, as every outcome is told through it.
int CZuCvFigManager::DoAmend(CQoFig* fig, CQoSyncUI* sync) {
    if (fig == nullptr || sync == nullptr) return 0;
    sync->ShowProgress(ZuCvString(16640), 100);
    sync->StepProgress(0);
    // The checker is shared, so the items registered on it beforehand are the ones that run here.
    CZuCvSXFChecker* checker = GetZuCvSXFChecker();
    checker->SetFig(fig);
    int result = 0;
    if (checker->DoCheck(sync) != 0) {
        const int count = checker->GetOverlapCount();
        if (count == 0) {
            sync->OutputLog(0, ZuCvString(16641));
            result = 1;
        } else {
            CString text;
            // Here the message itself is the format and takes the count: one overlap gives
            // "1個の重複箇所が見つかりました。".
            text.Format(ZuCvString(16642), count);
            sync->OutputLog(0, text);
            sync->ShowProgress(ZuCvString(16643), 100);
            sync->StepProgress(0);
            // Packing and the closing message follow only a result of exactly 1; after any other
            // value the result stays 0.
            if (checker->DoAllAmend(sync) == 1) {
                sync->OutputLog(0, ZuCvString(16644));
                if (CQoDtbCtrl* ctrl = fig->GetDtbCtrl()) ctrl->Pack(-1);
                CQoArrangeCtrl(fig).Pack();
                result = 1;
            }
        }
    }
    // Both the cancelled and the completed check come through here, so the progress shown above is
    // taken down either way.
    sync->HideProgress();
    return result;
}

// The order matters: the amendment comes before the conversion so that the conversion sees the
// amended elements, and the kernel writes only after the conversion has succeeded.
int CZuCvFigManager::DoSave(const char* path, CQoFig* fig, CQoConverter* converter, CQoSyncUI* sync,
                            const char* saveName, int amend) {
    CZuCvNativeFigConverter native;
    native.SetFig(fig);
    native.SetSyncUI(sync);
    // The result is not used: a cancelled amendment does not stop the save.
    if (amend != 0) DoAmend(fig, sync);
    if (converter == nullptr) converter = GetQVXConverter();
    // An empty save name counts as none, and the path takes its place.
    const char* name = saveName != nullptr && saveName[0] != '\0' ? saveName : path;
    if (native.DoSaveConvert(name, converter) == 0) return 0;
    // For ".QVX" the kernel is given no converter, which makes it write its own figure file. The
    // native converter above still got the real one.
    CQoConverter* kernelConverter = converter == GetQVXConverter() ? nullptr : converter;
    if (auto* dtbs = ZuCvCast<CZuCvDtbCtrl>(fig->GetDtbCtrl())) dtbs->ZombiOpDrawDtb();
    const int saved = qoGetFigManager().DoSave(path, fig, kernelConverter, sync, saveName);
    // This step runs even when the kernel's save failed, and its own failure turns a good save
    // into 0.
    if (native.DoSaveConverted(path, fig, kernelConverter) == 0) return 0;
    return saved;
}

// The first listed converter with the extension wins, in any letter case; null entries and
// converters without an extension are skipped.
CQoConverter* CZuCvFigManager::GetQVXConverter() {
    for (CQoConverter* converter : qoGetFigManager().RefConverters()) {
        const char* ext = converter != nullptr ? converter->GetFileExtString() : nullptr;
        if (ext != nullptr && CString(ext).CompareNoCase(".QVX") == 0) return converter;
    }
    return nullptr;
}

namespace {

// A VT_I4 variant owns no memory, so nothing has to be cleared after the call.
void SetIntProperty(CQoConverter* converter, const char* name, int value) {
    platform::com::VARIANT v;
    platform::com::VariantInit(&v);
    v.vt = platform::com::VT_I4;
    v.lVal = value;
    converter->SetProperty(name, v);
}

}  // namespace

void CZuCvFigManager::LoadTrxACadConv() {
    tagProductInfo product{};
    // The product record is read first so that the fields not changed here are written back as
    // they were.
    qoGetProductInfo(&product);
    // The first letter goes into the lowest byte, so on a little-endian machine the four bytes lie
    // in memory as "QOT7".
    product.head = static_cast<std::uint32_t>('Q') | static_cast<std::uint32_t>('O') << 8 |
                   static_cast<std::uint32_t>('T') << 16 | static_cast<std::uint32_t>('7') << 24;
    qoSetProductFigureExt(product, ".QVX");
    qoSetProductInfo(&product);

    const CString folder = GetZuCvCADPath() + "Convert/ACad/";
    const CString dwg = folder + "TRXDwgConv.prm";
    const CString dxf = folder + "TRXDxfConv.prm";
    namespace profile = platform::win::profile;
    const char* keys[3] = {"ReadPaperSpace", "ReadAllLayout", "InputDim"};
    int dwgValues[3], dxfValues[3];
    for (int i = 0; i < 3; ++i) {
        // A missing key or file gives 0. With only ReadPaperSpace=1 and InputDim=3 in the file,
        // the three values are 1, 0 and 3.
        dwgValues[i] = static_cast<int>(profile::GetPrivateProfileIntA("OtherInfo", keys[i], 0, dwg));
        dxfValues[i] = static_cast<int>(profile::GetPrivateProfileIntA("OtherInfo", keys[i], 0, dxf));
    }
    const struct {
        const char* ext;
        const int* values;
    } kinds[2] = {{".dwg", dwgValues}, {".dxf", dxfValues}};
    for (const auto& kind : kinds) {
        CQoConverter* converter = qoGetFigManager().FindConverter(CQoFigManager::ConvLoad, kind.ext);
        if (converter == nullptr) continue;
        // A figure of the converter kernel's class, as the load below takes it.
        auto scratch = std::make_unique<CZuCvFig>();
        DoLoad(kind.ext, scratch.get(), nullptr, nullptr, 1, 0);
        for (int i = 0; i < 3; ++i) SetIntProperty(converter, keys[i], kind.values[i]);
    }
}

namespace {

// The converter's key in the accepted table: its class name, a colon, its extension.
std::string AcceptedKey(const CQoConverter* converter) {
    // The cast is needed because the two getters are not const. No letter case is folded here, so
    // the key carries the extension just as the converter spells it.
    auto* c = const_cast<CQoConverter*>(converter);
    const char* ext = c->GetFileExtString();
    return std::string(c->GetClassString()) + ":" + (ext != nullptr ? ext : "");
}

// Read once and kept for the process. If the table comes out empty, ServesMode lets every
// converter serve both directions.
const ConverterModeMap& AcceptedModes() {
    static const ConverterModeMap modes = [] {
        ConverterModeMap map;
        GetEnableConverters(map);
        return map;
    }();
    return modes;
}

}  // namespace

// A converter the table does not name serves both directions. One listed for saving only gives 0
// for ConvLoad and 1 for any other mode.
int CZuCvFigManager::ServesMode(const CQoConverter* converter, CQoFigManager::ConvMode mode) const {
    if (converter == nullptr) return 0;
    const auto row = AcceptedModes().find(AcceptedKey(converter));
    if (row == AcceptedModes().end()) return 1;
    return (row->second & (mode == CQoFigManager::ConvLoad ? kConverterLoad : kConverterSave)) != 0 ? 1 : 0;
}

void CZuCvFigManager::RemoveNoUseConverter() {
    ConverterModeMap accepted;
    // Without a table the filter must not run: with nothing accepted it would strip every
    // converter from the list.
    if (GetEnableConverters(accepted) == 0 || accepted.empty()) return;
    std::vector<CQoConverter*>& list = qoGetFigManager().RefConverters();
    // erase gives the next position, so the iterator moves on only when an entry stays. The
    // converter objects are not deleted here, only their list entries.
    for (auto it = list.begin(); it != list.end();) {
        CQoConverter* converter = *it;
        if (converter == nullptr) {
            ++it;
            continue;
        }
        if (accepted.find(AcceptedKey(converter)) == accepted.end())
            it = list.erase(it);
        else
            ++it;
    }
}
