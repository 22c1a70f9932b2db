#include "cad/drawingapi/yarrow_state.h"

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/drawing/zucv_elem_mask.h"
#include "cad/convkernel/drawing/zucv_fig_extra.h"
#include "cad/convkernel/drawing/zucv_start.h"
#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/drawingapi/yarrow_fig_conv.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/text_functions.h"
#include "platform/ui/message_sink.h"
#include "platform/win/dynlib/dynlib.h"
#include "platform/win/resources/modules.h"

namespace dynlib = platform::win::dynlib;
namespace resources = platform::win::resources;

// The library's resource record; it joins the process's chain at the start-up.
resources::AFX_EXTENSION_MODULE YarrowDLL;

namespace yarrow {

namespace {

constexpr char kEntityLibrary[] = "Bramwick.dll";

// Keeps the library mapped whatever its callers free: a caller's last dlclose must not
// unmap code that the kernels hold pointers into (converters, figure converter).
void PinSelf(const std::string& path) {
    if (!path.empty()) dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

void LoadEntityLibrary(State& state) {
    if (dynlib::IsLibraryLoaded(kEntityLibrary)) return;
    state.entityLibrary = dynlib::LoadLibrary(state.folder + kEntityLibrary);
    if (state.entityLibrary != nullptr) {
        state.entityLibraryOwned = true;
        return;
    }
    platform::ui::Message message;
    message.text = CZuCvConsts().GetLoadErrMsg(kEntityLibrary);
    message.type = platform::ui::MessageType::Error;
    message.buttons = platform::ui::kOk;
    platform::ui::ShowMessage(message);
}

void StartUp() {
    // The library's host, a desktop program, starts no kernel, and a host written to the
    // kernel's own rule started it alone: either way the converter kernel's start gives the
    // process's manager the converter kernel's kind, which the slots' figures need.
    ZuCvStartKernel();
    State& state = GetState();
    const std::string self = dynlib::ModulePathOfAddress(reinterpret_cast<const void*>(&StartUp));
    PinSelf(self);
    state.folder = platform::files::SplitPath(self).folder;

    resources::InitExtensionModule(YarrowDLL, &YarrowDLL);
    static CZuCvFigConvZuCadGraphicCad figureConverter;

    CQoFigManager& kernel = qoGetFigManager();
    CZuCvFigManager& manager = GetZuCvFigManager();
    kernel.InitInstance();
    CObArray converters;
    if (kernel.GetConverter(converters) == 0)
        CZuCvFigManager::LoadConverter((state.folder + "Convert/").c_str(), 1);
    // A plug-in may have registered the converter front's own-CAD converter meanwhile.
    CZuCvFigConvZuCadGraphicCad::RemoveFrontConverter();
    manager.RemoveNoUseConverter();
    static resources::CDynLinkLibrary link(YarrowDLL);

    LoadEntityLibrary(state);
    DebugAssert(GetZuCvFigConvManager()->InitializeSetting(), "YarrowでInitializeConvSetting失敗！！");
    manager.LoadTrxACadConv();
    ScheduleSlotCleanup();
}

}  // namespace

State& GetState() {
    static State state;
    return state;
}

void ScheduleSlotCleanup() {
    std::atexit([] {
        if (CQoFigManager* figures = qoFindFigManager()) figures->Remove(-1);
    });
}

void EnsureStarted() {
    static std::once_flag once;
    std::call_once(once, StartUp);
}

CQoFig* SlotFigure(std::int32_t slot) {
    if (slot < 0) return nullptr;
    return qoGetFigManager().GetFig(slot);
}

CQoFig* NewFigure() {
    return new CZuCvFig(-1);
}

int PlaceColour(CQoFig* fig, ColorInfo& info, std::uint32_t colour) {
    for (int i = 0; i < 256; ++i)
        if (info.Palette[i] == colour) return i;
    // A repeated entry can take the colour only when no element draws with it: writing
    // over a used number would recolour those elements.
    std::int32_t used[256] = {};
    CZuCvCadUtils::GetUseColorPalette(fig, used);
    int index = -1;
    for (int i = 1; i < 256; ++i)
        if (info.Palette[i] == info.Palette[i - 1] && used[i] == 0) index = i;
    if (index < 0 && !CZuCvCadUtils::GetUnuseColorNo(fig, &index)) return -1;
    info.Palette[index] = colour;
    return index;
}

void StoreColourInfo(CQoFig* fig, const ColorInfo& info) {
    fig->GetFigInt()->SetSaveColorInfo(&info);
    fig->GetFigInt()->SetColorInfo(&info);
}

void ApplyFillElem(CQoFig* fig, std::int32_t value) {
    auto* zucv = ZuCvFig(fig);
    if (zucv == nullptr || zucv->GetZuCvFigExtra() == nullptr) return;
    CZuCvDrawMask* drawMask = zucv->GetZuCvFigExtra()->GetDrawMask();
    CQoElemMask* mask = drawMask != nullptr ? drawMask->GetQoElemMask() : nullptr;
    if (mask == nullptr) return;
    if (value == 0)
        mask->SetEtcStyleON(4, 0);
    else
        mask->SetEtcStyleOFF(4, 0);
}

std::string NarrowPath(const char16_t* path) {
    return path != nullptr ? platform::text::Utf16ToCp932(path) : std::string();
}

bool FolderOfPathExists(const std::string& path) {
    const std::string folder = platform::files::SplitPath(path).folder;
    return platform::files::FolderExists(folder.empty() ? std::string(".") : folder);
}

std::string UpperExtension(const std::string& path) {
    return platform::vcl::UpperCase(platform::files::SplitPath(path).extension);
}

}  // namespace yarrow
