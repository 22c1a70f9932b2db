/*
 * Sets up a live document, view, helper, kernel figure and drawing surface for container tests,
 * and records what is done to them. The host's constructor wires these together and installs
 * process-wide hooks, through which the helper of a view, the document's class id and new client
 * items are obtained. Drag notifications go from the view to the helper, while items play their
 * picture from its metafile bytes. As the destructor sets the shared hooks to null, one host
 * should be gone before the next is built.
 */
#include "cad/ole/container/testdata/cntr_host.h"

#include <fstream>
#include <iterator>

#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/view/qo_view.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/recording.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"

namespace cntr_testing {

VT_IMPLEMENT_SERIAL(HostItem, COleClientItem, 0)

namespace {

const CLSID kHostClsid{0x12345678, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};

// A null view, a view of another class and a view with no helper bound give null alike.
CDorritViewHelper* HelperOfView(const CView* view) {
    auto* host = dynamic_cast<const HostView*>(view);
    return host ? host->helper : nullptr;
}
const CLSID* HostClsid() { return &kHostClsid; }
COleClientItem* NewClientItem(COleDocument* doc) { return new HostItem(doc); }

}  // namespace

HostItem::HostItem(COleDocument* doc) : COleClientItem(doc), m_pItem(new CQoCntrItem(this)) {}

HostItem::~HostItem() {
    // The companion goes while the base part of the item still exists. The counter is static and
    // not reset here, so compare it with a value read beforehand.
    delete m_pItem;
    ++destroyed;
}

void HostItem::Serialize(CArchive& ar) {
    // A failed read leaves the archive untouched, while a failed write comes after the base data
    // but before the companion's, leaving a partial record.
    if (!ar.IsStoring() && failRead) throw COleException();
    COleClientItem::Serialize(ar);
    if (ar.IsStoring() && failWrite) throw COleException();
    m_pItem->Serialize(ar);
}

bool HostItem::Draw(HDC__* hdc, const RECT* lpBounds, int) {
    ++draws;
    // Kept before any widening, so tests see the caller's rectangle; null is stored as an empty
    // one.
    lastBounds = lpBounds ? *lpBounds : RECT{};
    RECT bounds = lastBounds;
    // For example, (0, 0)-(100, 50) becomes (-10, -10)-(110, 60).
    if (overdraw) bounds = {bounds.left - 10, bounds.top - 10, bounds.right + 10, bounds.bottom + 10};
    const auto& bytes = GetPictureBytes();
    if (!bytes.empty()) {
        HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
        PlayEnhMetaFile(hdc, emf, &bounds);
        DeleteEnhMetaFile(emf);
    }
    // A drawing that is to fail has still played its picture and been counted.
    return !failDraw;
}

void HostItem::GetUserType(USERCLASSTYPE, CString& rString) {
    if (GetPictureBytes().empty()) throw COleException();
    rString = "Picture";
}

void HostView::OnUpdate(CView*, LPARAM lHint, CObject* pHint) { hints.push_back({lHint, pHint}); }

DROPEFFECT HostView::OnDragEnter(const platform::com::DataObject& data, std::uint32_t keyState, POINT point) {
    // The helper is null until the host binds it and again during teardown; a drag is then
    // refused.
    return helper ? helper->OnDragEnter(data, keyState, point) : DROPEFFECT_NONE;
}

DROPEFFECT HostView::OnDragOver(const platform::com::DataObject& data, std::uint32_t keyState, POINT point) {
    return helper ? helper->OnDragOver(data, keyState, point) : DROPEFFECT_NONE;
}

void HostView::OnDragLeave() {
    if (helper) helper->OnDragLeave();
}

bool HostView::OnDrop(const platform::com::DataObject& data, DROPEFFECT effect, POINT point) {
    return helper && helper->OnDrop(data, effect, point);
}

bool HostView::OnScrollBy(SIZE, bool bDoScroll) {
    // A query with bDoScroll false gets the same answer but is not counted.
    if (canScroll && bDoScroll) ++scrolls;
    return canScroll;
}

Host::Host() : doc(new COleDocument), view(new HostView) {
    // The window comes first, because the kernel view and the surface are both tied to its handle.
    view->Create(nullptr, "view");
    doc->AddView(view);
    helper = std::make_unique<CDorritViewHelper>(view);
    view->helper = helper.get();
    // The hooks travel as untyped pointers, so the compiler cannot check a changed signature.
    CDorritViewHelper::SetFunc("GetOleViewHelper", reinterpret_cast<void*>(&HelperOfView));
    CDorritViewHelper::SetFunc("GetDocCLSID", reinterpret_cast<void*>(&HostClsid));
    CDorritViewHelper::SetFunc("CreateClientItem", reinterpret_cast<void*>(&NewClientItem));

    CQoFigManager* manager = &qoGetFigManager();
    fig = manager->GetAt(manager->Add(static_cast<CQoFig*>(nullptr), -1));
    CQoViewCtrl* views = fig->GetViewCtrl();
    viewNo = views->GetAt(views->Add(static_cast<CQoView*>(nullptr), -1))->GetNo();
    const HWND window = reinterpret_cast<HWND>(view->GetSafeHwnd());
    views->SetWindow(viewNo, window);
    const RECT device{0, 0, 400, 200};
    const DRect area{{0, 0}, {200, 100}};
    views->SetArea(viewNo, &device, &area, &area, 0);
    // Keep this size equal to the device rectangle above.
    surface = std::make_unique<platform::gdi::Surface>(400, 200, 32, true);
    platform::gdi::RegisterWindowSurface(window, surface.get());
    helper->RegisterDropTarget();
}

Host::~Host() {
    // Must precede DestroyWindow, while the handle to unregister still exists.
    platform::gdi::UnregisterWindowSurface(reinterpret_cast<HWND>(view->GetSafeHwnd()));
    CDorritViewHelper::SetFunc("GetOleViewHelper", nullptr);
    CDorritViewHelper::SetFunc("GetDocCLSID", nullptr);
    CDorritViewHelper::SetFunc("CreateClientItem", nullptr);
    // Cleared before the helper is destroyed, so that the view holds no dangling pointer.
    view->helper = nullptr;
    helper.reset();
    view->DestroyWindow();
    delete doc;
    qoGetFigManager().Remove(fig);
}

HostItem* Host::NewItem(int cx, int cy, const std::vector<std::uint8_t>& emf) {
    auto* item = new HostItem(doc);
    item->SetStaticPicture(emf.empty() ? SmallEmf() : emf, cx, cy);
    return item;
}

std::vector<HostItem*> Host::Items() const {
    std::vector<HostItem*> items;
    // The cast relies on every client item being a HostItem, as NewItem and the creation hook make
    // them.
    for (COleClientItem* item : doc->GetClientItems()) items.push_back(static_cast<HostItem*>(item));
    return items;
}

std::vector<std::uint8_t> SmallEmf() {
    // The frame is in hundredths of a millimetre: 100 / 96 * 2540 = 2645.8, rounded to 2646.
    const RECT frame{0, 0, 2646, 1323};  // 100 x 50 pixels at 96 dpi
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
    HBRUSH red = CreateSolidBrush(RGB(220, 0, 0));
    const RECT all{0, 0, 100, 50}, inner{20, 10, 80, 40};
    FillRect(dc, &all, green);
    FillRect(dc, &inner, red);
    DeleteObject(green);
    DeleteObject(red);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    // The call with a null buffer only returns the size; the next one fills the bytes.
    std::vector<std::uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
    GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
    DeleteEnhMetaFile(emf);
    return bytes;
}

std::vector<std::uint8_t> ReadTestFile(const std::string& name) {
    std::ifstream in(std::string(VT_TESTDATA_DIR) + "/" + name, std::ios::binary);
    // A file that cannot be opened gives an empty vector, not an error.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace cntr_testing
