#include "cad/kernel/automation/aut_flat.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "cad/kernel/automation/aut_fig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/util/local_resource.h"
#include "cad/kernel/util/time_print.h"
#include "cad/kernel/view/qo_view.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/text/text.h"

namespace {

// Load and save copy everything of a figure but its views.
constexpr unsigned kCopyButViews = 0xFFFFFFBFu;
// Paths are held in 260-byte fields (the terminator included): a longer one is refused
// rather than cut, which would name another file.
constexpr std::size_t kMaxPath = 260;
bool PathFits(const char* path) { return path && std::strlen(path) < kMaxPath; }

// The read-only state a figure loaded read-only carries.
constexpr int kReadOnlyLoad = 0x40000000;

// The library's extension-module record, filled when the library is loaded.
platform::win::resources::AFX_EXTENSION_MODULE& Module() {
    static platform::win::resources::AFX_EXTENSION_MODULE record;
    static const bool filled = platform::win::resources::InitExtensionModule(record, &record);
    (void)filled;
    return record;
}
const bool g_moduleFilled = (Module(), true);

void* g_managerInstance = nullptr;

CQoFig* FindFig(int fig) { return qoGetFigManager().GetFig(fig); }

CQoViewCtrl* FindViews(int fig) {
    CQoFig* found = FindFig(fig);
    return found ? found->GetViewCtrl() : nullptr;
}

}  // namespace

extern "C" {

int _Morvane_InitInstance() {
    platform::win::resources::AddExtensionModule(Module());
    CQoLocalResource::LoadLangResource(Module(), 1041);
    return 0;
}

int _Morvane_SetControl(const char* name, platform::com::VARIANT* value) {
    if (!name || !value || value->vt != platform::com::VT_BOOL) return 0;
    if (platform::text::CompareIgnoreAsciiCase(name, "CQoFig::bNotUseLstFig") == 0)
        CQoFig::m_bNotUseLstFig = value->boolVal != 0 ? 1 : 0;
    return 0;
}

void* _Morvane_GetModuleHandle() { return reinterpret_cast<void*>(Module().hModule); }

void* _Morvane_SetManagerInstance(void* value) {
    g_managerInstance = value;
    return value;
}

void* _Morvane_GetManagerInstance() { return g_managerInstance; }

int qoFigInit(const char* converterFolder) {
    CQoFigManager& manager = qoGetFigManager();
    manager.InitInstance();
    manager.LoadConverter(converterFolder ? converterFolder : "", 1, nullptr);
    return 1;
}

int qoFigCreate() {
    CQoFigManager& manager = qoGetFigManager();
    int index = manager.Add(nullptr, -1);
    CQoFig* fig = index >= 0 ? manager.GetAt(index) : nullptr;
    return fig ? fig->GetNo() : -1;
}

int qoFigDestroy(int fig) {
    CQoFigManager& manager = qoGetFigManager();
    if (fig < 0) return manager.Remove(-1);
    CQoFig* found = manager.GetFig(fig);
    return found ? manager.Remove(found) : 0;
}

int qoFigLoad(int fig, const char* path) {
    if (fig == -998) {
        qoDebugPrint("%s", path ? path : "");
        return 1;
    }
    const auto bits = static_cast<std::uint32_t>(fig);
    const bool readOnly = (bits & 0xC0000000u) == 0x40000000u;
    if (readOnly) fig = static_cast<int>(bits & ~0x40000000u);
    CQoFig* target = FindFig(fig);
    qoDebugPrint("<Morvane::qoFigLoad> qoFig=%08lX\n", reinterpret_cast<unsigned long>(target));
    if (!target || !PathFits(path)) return 0;
    std::unique_ptr<CQoFig> loaded(new (std::nothrow) CQoFig(-1, DefaultFigServices()));
    if (!loaded) return 0;
    if (readOnly) loaded->SetReadOnly(kReadOnlyLoad);
    int result = qoGetFigManager().DoLoad(path, loaded.get(), nullptr, nullptr);
    qoDebugPrint("<Morvane::qoFigLoad> DoLoad Ret=%08lX\n", static_cast<unsigned long>(result));
    if (result) {
        if (readOnly) loaded->SetReadOnly(kReadOnlyLoad);
        target->Copy(*loaded, kCopyButViews);
        if (CQoViewCtrl* views = target->GetViewCtrl()) {
            views->Modify(-2);
            views->ResetArea(-2, nullptr, 1);
            views->Redraw(-2, 0, 1);
        }
    }
    return result;
}

int qoFigSave(int fig, const char* path) {
    CQoFig* source = FindFig(fig);
    if (!source) return 0;
    std::string target = path ? path : (source->GetPathName() ? source->GetPathName() : "");
    if (target.empty() || !PathFits(target.c_str())) return 0;
    std::unique_ptr<CQoFig> copy(new (std::nothrow) CQoFig(-1, DefaultFigServices()));
    if (!copy) return 0;
    copy->Copy(*source, kCopyButViews);
    copy->SetLock(0);
    copy->SetReadOnly(0);
    if (CQoDtbCtrl* dtbs = copy->GetDtbCtrl()) dtbs->Pack(-1);
    {
        CQoArrangeCtrl arrange(copy.get());
        arrange.Pack();
    }
    CQoFigManager& manager = qoGetFigManager();
    CQoConverter* converter = manager.FindConverter(CQoFigManager::ConvSave, target.c_str());
    return manager.DoSave(target.c_str(), copy.get(), converter, nullptr, target.c_str());
}

int qoViewCreate(int fig) {
    CQoViewCtrl* views = FindViews(fig);
    if (!views) return -1;
    int index = views->Add(nullptr, -1);
    CQoView* view = index >= 0 ? views->GetAt(index) : nullptr;
    if (!view) return -1;
    const int no = view->GetNo();
    views->ResetArea(no, nullptr, 1);
    views->Modify(no);
    return no;
}

int qoViewDestroy(int fig, int view) {
    CQoViewCtrl* views = FindViews(fig);
    if (!views) return 0;
    if (view < 0) return views->Remove(-1);
    CQoView* found = views->GetView(view);
    if (!found) return -1;
    return views->Remove(found) ? 1 : 0;
}

int qoViewSetHwnd(int fig, int view, HWND__* window) {
    CQoViewCtrl* views = FindViews(fig);
    if (!views || !views->GetView(view)) return 0;
    views->SetWindow(view, window);
    return 1;
}

HWND__* qoViewGetHwnd(int fig, int view) {
    CQoViewCtrl* views = FindViews(fig);
    return views ? views->GetWindow(view) : nullptr;
}

int qoViewSetDeviceArea(int fig, int view, int x1, int y1, int x2, int y2) {
    CQoViewCtrl* views = FindViews(fig);
    if (!views) return 0;
    const platform::win::RECT device{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2),
                                     std::max(y1, y2)};
    return views->SetArea(view, &device, nullptr, nullptr, 0);
}

int qoViewGetDeviceArea(int fig, int view, int* left, int* top, int* right, int* bottom) {
    CQoViewCtrl* views = FindViews(fig);
    if (!views || !views->GetView(view)) return 0;
    platform::win::RECT device{};
    DRect world{};
    views->GetArea(view, &device, &world, nullptr, 0);
    if (left) *left = device.left;
    if (top) *top = device.top;
    if (right) *right = device.right;
    if (bottom) *bottom = device.bottom;
    return 1;
}

int qoViewSetWorldArea(int fig, int view, double x1, double y1, double x2, double y2) {
    CQoViewCtrl* views = FindViews(fig);
    if (!views) return 0;
    const DRect world{{std::min(x1, x2), std::min(y1, y2)}, {std::max(x1, x2), std::max(y1, y2)}};
    return views->SetArea(view, nullptr, &world, nullptr, 0);
}

int qoViewGetWorldArea(int fig, int view, double* x1, double* y1, double* x2, double* y2,
                       int selector) {
    CQoViewCtrl* views = FindViews(fig);
    if (!views || !views->GetView(view)) return 0;
    platform::win::RECT device{};
    DRect world{};
    views->GetArea(view, &device, &world, nullptr, selector);
    if (x1) *x1 = world.Min.x;
    if (y1) *y1 = world.Min.y;
    if (x2) *x2 = world.Max.x;
    if (y2) *y2 = world.Max.y;
    return 1;
}

int qoViewResetArea(int fig, int view) {
    CQoViewCtrl* views = FindViews(fig);
    return views ? views->ResetArea(view, nullptr, 1) : 0;
}

int qoViewDeviceToWorld(int fig, int view, int dx, int dy, double* wx, double* wy) {
    CQoViewCtrl* views = FindViews(fig);
    if (!views || !wx || !wy) return 0;
    return views->Translate(view, dx, dy, wx, wy) ? 1 : 0;
}

int qoViewWorldToDevice(int fig, int view, double wx, double wy, int* dx, int* dy) {
    CQoViewCtrl* views = FindViews(fig);
    if (!views || !dx || !dy) return 0;
    return views->Translate(view, wx, wy, dx, dy) ? 1 : 0;
}

double qoViewGetFactor(int fig, int view) {
    CQoViewCtrl* views = FindViews(fig);
    return views ? views->GetFactor(view) : 0.0;
}

int qoViewDrawBkgnd(int fig, int view, HDC__* dc) {
    CQoViewCtrl* views = FindViews(fig);
    if (!views || !views->DrawBegin(view, dc, 0)) return 0;
    // Colour codes 0x10000 + n are system pens of the figure's colour table.
    views->DrawBack(0x10000);
    views->DrawGrid(0x10005, 0x10009);
    views->DrawOrg(0x10008);
    views->DrawFrame(0x10004);
    views->DrawEnd();
    return 1;
}

int qoViewDrawElem(int fig, int view, HDC__* dc) {
    CQoViewCtrl* views = FindViews(fig);
    if (!views || !views->DrawBegin(view, dc, 0)) return 0;
    views->Draw(-1, -1, -1);
    views->DrawEnd();
    return 1;
}

int qoViewDraw(int fig, int view, HDC__* dc) {
    if (!qoViewDrawBkgnd(fig, view, dc)) return 0;
    return qoViewDrawElem(fig, view, dc) ? 1 : 0;
}

platform::com::IDispatch* qoCreateElement(const char* name) {
    return CAutQoCollection::DispatchOf(CAutQoCollection::CreateAutObject(name));
}

platform::com::IDispatch* qoGetFigDispatch(int fig) {
    CQoFig* found = FindFig(fig);
    if (!found) return nullptr;
    auto* made = new (std::nothrow) CAutQoFig(found, false);
    return made ? made->GetIDispatch() : nullptr;
}

char* qoGetFilterStrings(int fig) {
    CQoFig* found = FindFig(fig);
    CQoDtbCtrl* dtbs = found ? found->GetDtbCtrl() : nullptr;
    if (!dtbs) return nullptr;
    const int dtbNo = dtbs->GetActiveDtbNo();
    if (dtbNo < 0) return nullptr;
    CQoElemMask mask;
    mask.SetBitAllOn(1);
    mask.SetEtype(0, 1);
    mask.SetEtypeON(kEtypeChar, 1);
    mask.SetEtcStyleON(0x200, 0);
    CQoSch search(found, dtbNo);
    search.SetElemMask(mask);
    search.SetMode(0, 0x20010);
    search.SchElem(-2);
    std::string texts;
    bool any = false;
    for (int i = 0, n = search.GetSchElemCount(); i < n; ++i) {
        SchElem hit{};
        if (!search.GetSchElem(i, &hit)) continue;
        CQoDtbRecord rec;
        if (dtbs->Read(dtbNo, hit.ElemNo, &rec) < 0 || !rec.IsCharType()) continue;
        CString text;
        if (!rec.GetDtCharString(text) || text.IsEmpty()) continue;
        if (any) texts += '\x01';
        texts += static_cast<const char*>(text);
        any = true;
    }
    return any ? strdup(texts.c_str()) : nullptr;
}

}  // extern "C"
