/*
 * Lets the user edit an SXF converter's options in a modal property sheet whose pages work
 * directly on the converter object. DoProperty loads the converter's registration if needed, hands
 * the converter to sheet and page, and writes the settings file once the sheet ends with OK. A
 * page copies an option into m_nValue, exchanges that with its control, and stores it back in
 * OnOK. Cancelling restores options by reloading the settings file whose name was noted at
 * opening, so the converter must be set before the sheet is shown.
 */
#include "cad/converters/sxf/options/sxf_option_sheet.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/procs/sxf_strings.h"
#include "platform/qt/qt_text.h"
#include "platform/win/dynlib/dynlib.h"

VT_IMPLEMENT_DYNAMIC(CQoSxfConvPropSheet, CQoConvPropSheet)
VT_IMPLEMENT_DYNAMIC(CQoSxfPropPage, CPropertyPage)
VT_IMPLEMENT_DYNAMIC(CQoSxfPropPageLoad, CQoSxfPropPage)
VT_IMPLEMENT_DYNAMIC(CQoSxfPropPageSave, CQoSxfPropPage)

namespace {

constexpr int kLabelId = 1101, kListId = 1102, kCopyId = 1103, kDeleteId = 1104;

// The two page templates of the library, registered while it loads.
struct PageTemplates {
    PageTemplates() {
        Register(kSxfLoadPageId, "読み込み", 44,
                 {{DialogItem::GroupBox, -1, "オプション", 5, 5, 205, 34, {}},
                  {DialogItem::CheckBox, 23000, "SXF属性は属性分配する", 11, 20, 89, 10, {}}});
        // The order of the version strings matters: the page stores the chosen index, so "Ver 3.0"
        // becomes 1 in m_nOutputVer.
        Register(kSxfSavePageId, "書き出し", 37,
                 {{DialogItem::Static, -1, "バージョン(&V)：", 5, 13, 44, 8, {}},
                  {DialogItem::DropDownCombo, 23001, "", 70, 11, 60, 55, {"Ver 2.0", "Ver 3.0", "Ver 3.1"}}});
    }
    // A page 215 units wide in the library's font.
    static void Register(unsigned id, const char* caption, int cy, std::vector<DialogItem> items) {
        CDialogTemplate page;
        page.caption = caption;
        page.cx = 215;
        page.cy = cy;
        page.SetFont("ＭＳ Ｐゴシック", 9);
        page.items = std::move(items);
        RegisterDialogTemplate(kSavrelDialogModule, id, page);
    }
};
const PageTemplates g_pageTemplates;

// "name.ext" of a path (either separator).
CString FileNameOf(const CString& path) {
    std::string p = path.str();
    // "a\b/c.x" gives "c.x"; a path without a separator comes back whole, and one ending in a
    // separator gives an empty name.
    const std::size_t cut = p.find_last_of("/\\");
    return cut == std::string::npos ? path : CString(p.substr(cut + 1).c_str());
}

}  // namespace

// ---- The SXF sheet ----

CQoSxfConvPropSheet::CQoSxfConvPropSheet(const char* caption, CWnd* parent, unsigned selectPage)
    : CQoConvPropSheet(caption, parent, selectPage) {}

CString CQoSxfConvPropSheet::RowString(unsigned id) const {
    return SavrelString(id);
}

int CQoSxfConvPropSheet::OnInitDialog() {
    const int result = CQoConvPropSheet::OnInitDialog();
    // Noted once, so a settings file chosen while the sheet is open does not change what Cancel
    // goes back to.
    m_strParamNameAtOpen = m_pConverter != nullptr ? FileNameOf(m_pConverter->m_strParamName) : CString();
    return result;
}

void CQoSxfConvPropSheet::UpdatePages() {
    for (int i = 0; i < GetPageCount(); ++i) {
        auto* page = dynamic_cast<CQoSxfPropPage*>(GetPage(i));
        if (page == nullptr) continue;
        // A page without a widget still gets the converter, and fills its control later in its own
        // OnInitDialog.
        page->SetConverter(m_pConverter);
        if (page->GetWidget() != nullptr) page->UpdateFromConverter();
    }
}

void CQoSxfConvPropSheet::OnCancelCommand() {
    if (m_pConverter == nullptr) return;
    if (!m_strParamNameAtOpen.IsEmpty()) {
        // The options go back to the file that was active when the sheet opened.
        m_pConverter->LoadParamFile(m_pConverter->SettingsFile(m_strParamNameAtOpen), nullptr);
        // Only the bare file name goes back, which is the form DoProperty needs when it puts the
        // settings folder in front.
        m_pConverter->m_strParamName = m_strParamNameAtOpen;
        UpdatePages();
    } else if (!m_pConverter->m_strParamName.IsEmpty()) {
        // No file was active at opening but one is now: nothing is reloaded, and the registration
        // is saved with the present state.
        m_pConverter->SaveRegistration();
    }
}

bool CQoSxfConvPropSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The low word holds the command id and the high word a notification code: 0x00010002 still
    // counts as IDCANCEL (2).
    switch (static_cast<int>(wParam & 0xFFFF)) {
        case IDOK:
        case 8:
            if (m_pConverter != nullptr) m_pConverter->SaveRegistration();
            break;
        case IDCANCEL:
            OnCancelCommand();
            break;
        default:
            break;
    }
    return CQoConvPropSheet::OnCommand(wParam, lParam);
}

LRESULT CQoSxfConvPropSheet::WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) {
    // Windows uses the low four bits of a system command itself, so 0xF063 must still match
    // SC_CLOSE (0xF060).
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) OnCancelCommand();
    return CQoConvPropSheet::WindowProc(message, wParam, lParam);
}

// ---- The pages ----

bool CQoSxfPropPage::SetConverter(CQoSfcConv* converter) {
    m_pConverter = converter;
    return converter != nullptr;
}

int CQoSxfPropPage::OnInitDialog() {
    UpdateFromConverter();
    return 1;
}

LRESULT CQoSxfPropPage::OnCommandHelp(WPARAM, LPARAM) {
    using HtmlHelpProc = void* (*)(void*, const char*, unsigned, std::uintptr_t);
    // Looked up on the first call only, and a failure is remembered too. The module is not
    // released here, because the kept pointer leads into it.
    static HtmlHelpProc help = [] {
        platform::win::dynlib::ModuleHandle module = platform::win::dynlib::LoadLibrary("HHCTRL.OCX");
        return module != nullptr
                   ? reinterpret_cast<HtmlHelpProc>(platform::win::dynlib::GetProcAddress(module, "HtmlHelpA"))
                   : nullptr;
    }();
    if (help == nullptr || m_pConverter == nullptr) return 0;
    const CString file = m_pConverter->m_strModuleDir + "SXFConv.chm";
    help(nullptr, file, 0, 0);
    return 1;
}

void CQoSxfPropPageLoad::UpdateFromConverter() {
    if (m_pConverter == nullptr) return;
    // Only bit 0 belongs to this page: an option value of 6 shows the box clear, 7 shows it
    // ticked.
    m_nValue = static_cast<int>(m_pConverter->m_nReadOption & 1u);
    UpdateData(false);
}

void CQoSxfPropPageLoad::DoDataExchange(CDataExchange* pDX) {
    DDX_Check(pDX, 23000, m_nValue);
}

void CQoSxfPropPageLoad::OnOK() {
    if (m_pConverter == nullptr) return;
    // Works on m_nValue as the last data exchange left it. The other option bits survive: 6
    // becomes 7 when ticked, and 7 becomes 6 when clear.
    if (m_nValue == 1)
        m_pConverter->m_nReadOption |= 1u;
    else
        m_pConverter->m_nReadOption &= ~1u;
}

void CQoSxfPropPageSave::UpdateFromConverter() {
    if (m_pConverter == nullptr) return;
    m_nValue = m_pConverter->m_nOutputVer;
    UpdateData(false);
}

void CQoSxfPropPageSave::DoDataExchange(CDataExchange* pDX) {
    DDX_CBIndex(pDX, 23001, m_nValue);
}

void CQoSxfPropPageSave::OnOK() {
    if (m_pConverter != nullptr) m_pConverter->m_nOutputVer = m_nValue;
}

// ---- The converter's entry ----

int CQoSfcConv::DoProperty(CWnd* parent, int) {
    if (m_bInitialized == 0) LoadRegistration();
    CQoSxfConvPropSheet sheet(SavrelString(7009), parent);
    sheet.m_pConverter = this;
    CQoSxfPropPageSave save;
    save.SetConverter(this);
    // Bit 1 of the base attributes keeps the save page out: a value of 1 still gets it, 3 does
    // not.
    if ((GetBaseAttr() & 2) == 0) sheet.AddPage(&save);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    if (sheet.DoModal() != IDOK) return 0;
    // Without an active settings file the accepted options stay in the converter, and no parameter
    // file is written here.
    if (!m_strParamName.IsEmpty()) SaveParamFile(GetSettingsFolder() + m_strParamName);
    return 1;
}
