#include "cad/converters/sxf/options/sxf_option_sheet.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <filesystem>

#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/procs/sxf_strings.h"
#include "platform/qt/qt_text.h"
#include "platform/win/dynlib/dynlib.h"

VT_IMPLEMENT_DYNAMIC(CQoConvPropSheet, CPropertySheet)
VT_IMPLEMENT_DYNAMIC(CQoSxfConvPropSheet, CQoConvPropSheet)
VT_IMPLEMENT_DYNAMIC(CQoSxfPropPage, CPropertyPage)
VT_IMPLEMENT_DYNAMIC(CQoSxfPropPageLoad, CQoSxfPropPage)
VT_IMPLEMENT_DYNAMIC(CQoSxfPropPageSave, CQoSxfPropPage)

namespace {

constexpr int kLabelId = 1101, kListId = 1102, kCopyId = 1103, kDeleteId = 1104;

// The two page templates of the library, registered while it loads.
struct PageTemplates {
    PageTemplates() {
        CDialogTemplate load;
        load.caption = "読み込み";
        load.cx = 215;
        load.cy = 44;
        load.SetFont("ＭＳ Ｐゴシック", 9);
        load.items = {{DialogItem::GroupBox, -1, "オプション", 5, 5, 205, 34, {}},
                      {DialogItem::CheckBox, 23000, "SXF属性は属性分配する", 11, 20, 89, 10, {}}};
        RegisterDialogTemplate(kSavrelDialogModule, kSxfLoadPageId, load);
        CDialogTemplate save;
        save.caption = "書き出し";
        save.cx = 215;
        save.cy = 37;
        save.SetFont("ＭＳ Ｐゴシック", 9);
        save.items = {{DialogItem::Static, -1, "バージョン(&V)：", 5, 13, 44, 8, {}},
                      {DialogItem::DropDownCombo, 23001, "", 70, 11, 60, 55, {"Ver 2.0", "Ver 3.0", "Ver 3.1"}}};
        RegisterDialogTemplate(kSavrelDialogModule, kSxfSavePageId, save);
    }
};
const PageTemplates g_pageTemplates;

// "name.ext" of a path (either separator).
CString FileNameOf(const CString& path) {
    std::string p = path.str();
    const std::size_t cut = p.find_last_of("/\\");
    return cut == std::string::npos ? path : CString(p.substr(cut + 1).c_str());
}

}  // namespace

// ---- The shared sheet ----

CQoConvPropSheet::CQoConvPropSheet(const char* caption, CWnd* parent, unsigned selectPage)
    : CPropertySheet(caption, parent, selectPage) {}

std::intptr_t CQoConvPropSheet::DoModal() {
    // Every system this runs on is past the version from which the common font is used.
    m_wFontSize = 0;
    m_strFontFace.Empty();
    for (int i = 0; i < GetPageCount(); ++i) {
        const CPropertyPage* page = GetPage(i);
        const CDialogTemplate* tmpl = FindDialogTemplate(page->GetTemplateModule(), page->GetTemplateId());
        CString face;
        std::uint16_t points = 0;
        if (tmpl != nullptr && tmpl->GetFont(face, points) && !face.IsEmpty()) {
            m_strFontFace = face;
            m_wFontSize = points;
            break;
        }
    }
    return CPropertySheet::DoModal();
}

void CQoConvPropSheet::BuildPropPageArray() {
    m_psh.dwFlags |= PSH_USECALLBACK;
    m_psh.pfnCallback = &ConvPropSheetCallback;
    CPropertySheet::BuildPropPageArray();
    if (m_wFontSize == 0) return;
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* page = GetPage(i);
        if (const CDialogTemplate* tmpl = page->GetTemplate(); tmpl != nullptr) {
            CDialogTemplate copy = *tmpl;
            copy.SetFont(m_strFontFace, m_wFontSize);
            page->SetInMemoryTemplate(copy);
        }
    }
}

int ConvPropSheetCallback(CPropertySheet* sheet, int message, CDialogTemplate* tmpl) {
    auto* own = dynamic_cast<CQoConvPropSheet*>(sheet);
    if (message == PSCB_PRECREATE && own != nullptr && own->m_wFontSize > 0 && tmpl != nullptr)
        tmpl->SetFont(own->m_strFontFace, own->m_wFontSize);
    return 0;
}

int CQoConvPropSheet::OnInitDialog() {
    const int result = CPropertySheet::OnInitDialog();
    if (m_nOptionFlags == 0) return result;
    // The parameter-file row above the tabs: the label at the left, the buttons half the
    // OK button wide at the right, the list between them.
    QDialog* dialog = GetDialog();
    auto* tabs = qobject_cast<QTabWidget*>(GetDlgItem(AFX_IDC_TAB_CONTROL));
    QWidget* ok = GetDlgItem(IDOK);
    if (dialog == nullptr || tabs == nullptr || ok == nullptr) return result;
    auto* row = new QWidget(dialog);
    const int h = ok->sizeHint().height();
    const int half = ok->sizeHint().width() / 2;
    int left = 0, right = std::min(500, tabs->sizeHint().width());
    if ((m_nOptionFlags & 1u) != 0) {
        m_pParamLabel = new QLabel(platform::qt::ToQString(SavrelString(8001)), row);
        m_pParamLabel->setObjectName(QStringLiteral("id:%1").arg(kLabelId));
        m_pParamLabel->setGeometry(left, 2, 115, h);
        left += 115;
    }
    if ((m_nOptionFlags & 4u) != 0) {
        m_pDeleteButton = new QPushButton(platform::qt::ToQString(SavrelString(8002)), row);
        m_pDeleteButton->setObjectName(QStringLiteral("id:%1").arg(kDeleteId));
        m_pDeleteButton->setGeometry(right - half, 0, half, h);
        right -= half;
    }
    if ((m_nOptionFlags & 2u) != 0) {
        const int gap = m_pDeleteButton != nullptr ? 3 : 0;
        m_pCopyButton = new QPushButton(platform::qt::ToQString(SavrelString(8003)), row);
        m_pCopyButton->setObjectName(QStringLiteral("id:%1").arg(kCopyId));
        m_pCopyButton->setGeometry(right - gap - half, 0, half, h);
        right -= gap + half;
    }
    if ((m_nOptionFlags & 1u) != 0) {
        const int gap = m_pCopyButton != nullptr || m_pDeleteButton != nullptr ? 5 : 0;
        m_pParamList = new QComboBox(row);
        m_pParamList->setObjectName(QStringLiteral("id:%1").arg(kListId));
        m_pParamList->addItem(QStringLiteral("default"));
        m_pParamList->setCurrentIndex(0);
        m_pParamList->setGeometry(left + 3, 0, std::max(0, right - gap - left - 3), h);
    }
    row->setFixedHeight(h + 5);
    if (auto* layout = dialog->layout(); layout != nullptr)
        if (auto* box = qobject_cast<QBoxLayout*>(layout); box != nullptr) box->insertWidget(0, row);
    for (QWidget* w : row->findChildren<QWidget*>()) w->setFont(ok->font());
    return result;
}

bool CQoConvPropSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    return CPropertySheet::OnCommand(wParam, lParam);
}

// ---- The SXF sheet ----

CQoSxfConvPropSheet::CQoSxfConvPropSheet(const char* caption, CWnd* parent, unsigned selectPage)
    : CQoConvPropSheet(caption, parent, selectPage) {}

int CQoSxfConvPropSheet::OnInitDialog() {
    const int result = CQoConvPropSheet::OnInitDialog();
    m_strParamNameAtOpen = m_pConverter != nullptr ? FileNameOf(m_pConverter->m_strParamName) : CString();
    return result;
}

void CQoSxfConvPropSheet::UpdatePages() {
    for (int i = 0; i < GetPageCount(); ++i) {
        auto* page = dynamic_cast<CQoSxfPropPage*>(GetPage(i));
        if (page == nullptr) continue;
        page->SetConverter(m_pConverter);
        if (page->GetWidget() != nullptr) page->UpdateFromConverter();
    }
}

void CQoSxfConvPropSheet::OnCancelCommand() {
    if (m_pConverter == nullptr) return;
    if (!m_strParamNameAtOpen.IsEmpty()) {
        // The options go back to the file that was active when the sheet opened.
        m_pConverter->LoadParamFile(m_pConverter->SettingsFile(m_strParamNameAtOpen), nullptr);
        m_pConverter->m_strParamName = m_strParamNameAtOpen;
        UpdatePages();
    } else if (!m_pConverter->m_strParamName.IsEmpty()) {
        m_pConverter->SaveRegistration();
    }
}

bool CQoSxfConvPropSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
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
    m_nValue = static_cast<int>(m_pConverter->m_nReadOption & 1u);
    UpdateData(false);
}

void CQoSxfPropPageLoad::DoDataExchange(CDataExchange* pDX) {
    DDX_Check(pDX, 23000, m_nValue);
}

void CQoSxfPropPageLoad::OnOK() {
    if (m_pConverter == nullptr) return;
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
    if ((GetBaseAttr() & 2) == 0) sheet.AddPage(&save);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    if (sheet.DoModal() != IDOK) return 0;
    if (!m_strParamName.IsEmpty()) SaveParamFile(GetSettingsFolder() + m_strParamName);
    return 1;
}
