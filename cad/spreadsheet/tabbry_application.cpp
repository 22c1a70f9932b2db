/*
 * Binds to a spreadsheet application over COM, as a new instance or the running one, and then
 * drives it by property and method names through the inherited wrapper calls. Until a binding
 * succeeds, setters do nothing and getters return zero or empty values. The application-wide
 * switches share one pair of flag helpers, and the scope guard at the end saves, clears and
 * restores two of them through the same accessors.
 */
#include "cad/spreadsheet/tabbry_application.h"

#include <charconv>
#include <cstring>

#include "platform/com/class_table.h"
#include "platform/com/object_table.h"
#include "platform/mfc/exceptions.h"

using namespace platform::com;

int CTabbryApplication::GetCLSID(GUID* clsid) {
    return SUCCEEDED(CLSIDFromProgID(u"Excel.Application", clsid)) ? 1 : 0;
}

int CTabbryApplication::Execute(int visible) {
    // The old binding goes first, so a failed start leaves the object unbound, whereas a failed
    // AttachActive keeps what was there.
    ReleaseDispatch();
    GUID clsid{};
    void* object = nullptr;
    if (GetCLSID(&clsid) == 0 || FAILED(CoCreateInstance(clsid, IID_IDispatch, &object)) || object == nullptr) return 0;
    AttachDispatch(static_cast<IDispatch*>(object));
    PutBool("Visible", visible != 0 ? 1 : 0);
    return IsAttach();
}

int CTabbryApplication::AttachActive() {
    GUID clsid{};
    if (GetCLSID(&clsid) == 0) return 0;
    IUnknown* running = nullptr;
    if (FAILED(GetActiveObject(clsid, &running)) || running == nullptr) return 0;
    void* dispatch = nullptr;
    const HRESULT hr = running->QueryInterface(IID_IDispatch, &dispatch);
    // The query added a reference of its own, so this one is released whether or not the query
    // succeeded.
    running->Release();
    if (FAILED(hr) || dispatch == nullptr) return 0;
    return AttachDispatch(static_cast<IDispatch*>(dispatch));
}

CString CTabbryApplication::GetVersionStr() { return GetString("Version"); }

OfficeVersion CTabbryApplication::VersionClassOf(const char* version) {
    if (version == nullptr) return kOfficeNone;
    double n = 0;
    const char* end = version + std::strlen(version);
    // Parsing stops at the first character that does not belong to the number, so trailing text
    // does no harm. The tests below run from high to low and the first match wins: "16.0" gives
    // kOffice2013, "13" gives kOffice2007 and "8.0" gives kOfficeNone.
    if (std::from_chars(version, end, n).ec != std::errc()) return kOfficeNone;
    if (n >= 15) return kOffice2013;
    if (n >= 14) return kOffice2010;
    if (n >= 12) return kOffice2007;
    if (n >= 11) return kOffice2003;
    if (n >= 10) return kOfficeXP;
    if (n >= 9) return kOffice2000;
    return kOfficeNone;
}

OfficeVersion CTabbryApplication::GetVersion() {
    if (!IsAttach()) return kOfficeNone;
    return VersionClassOf(GetVersionStr());
}

int CTabbryApplication::Show() {
    if (!IsAttach()) return 0;
    // The application runs without a window of its own here: Hwnd gives none.
    if (GetInt("Hwnd", 0) == 0) return 0;
    PutBool("Visible", 1);
    return 1;
}

void CTabbryApplication::Quit() {
    if (!IsAttach()) return;
    // The binding is kept after the call, so IsAttach still returns 1 until the dispatch is
    // released.
    VARIANT r = Invoke("Quit", DISPATCH_METHOD);
    VariantClear(&r);
}

int CTabbryApplication::GetActiveWindow(CTabbryWindow& window) { return BindTo(window, "ActiveWindow"); }
int CTabbryApplication::GetWorkbooks(CTabbryBooks& books) { return BindTo(books, "Workbooks"); }
int CTabbryApplication::GetActiveWorkbook(CTabbryBook& book) { return BindTo(book, "ActiveWorkbook"); }
int CTabbryApplication::GetActiveSheet(CTabbrySheet& sheet) { return BindTo(sheet, "ActiveSheet"); }

void CTabbryApplication::SetFlag(const char* name, int flag) {
    if (IsAttach()) PutBool(name, flag != 0 ? 1 : 0);
}

// GetBool gives -1 for a value it cannot read, and the comparison with 1 turns that into 0.
int CTabbryApplication::GetFlag(const char* name) { return IsAttach() && GetBool(name) == 1 ? 1 : 0; }

void CTabbryApplication::SetDisplayAlerts(int flag) { SetFlag("DisplayAlerts", flag); }
int CTabbryApplication::GetDisplayAlerts() { return GetFlag("DisplayAlerts"); }
void CTabbryApplication::SetInteractive(int flag) { SetFlag("Interactive", flag); }
int CTabbryApplication::GetInteractive() { return GetFlag("Interactive"); }
void CTabbryApplication::SetScreenUpdating(int flag) { SetFlag("ScreenUpdating", flag); }
int CTabbryApplication::GetScreenUpdating() { return GetFlag("ScreenUpdating"); }
void CTabbryApplication::SetIgnoreRemoteRequests(int flag) { SetFlag("IgnoreRemoteRequests", flag); }
int CTabbryApplication::GetIgnoreRemoteRequests() { return GetFlag("IgnoreRemoteRequests"); }

CZuCvExcelBusy::CZuCvExcelBusy(CTabbryApplication* application) : m_pApplication(application) {
    // Without a bound application m_bChanged stays false and the destructor has nothing to
    // restore.
    if (m_pApplication == nullptr || !m_pApplication->IsAttach()) return;
    // Both values are read before either is changed, so an exception while reading leaves the
    // application as it was.
    m_nDisplayAlerts = m_pApplication->GetDisplayAlerts();
    m_nInteractive = m_pApplication->GetInteractive();
    m_pApplication->SetDisplayAlerts(0);
    m_pApplication->SetInteractive(0);
    m_bChanged = true;
}

CZuCvExcelBusy::~CZuCvExcelBusy() {
    // The binding is tested again because the application may have been released during the scope.
    if (!m_bChanged || m_pApplication == nullptr || !m_pApplication->IsAttach()) return;
    // A destructor may run while an automation exception passes: it must not raise.
    try {
        m_pApplication->SetDisplayAlerts(m_nDisplayAlerts);
        m_pApplication->SetInteractive(m_nInteractive);
    } catch (const CException&) {
    }
}
