/*
 * Shows the JWW options in a property sheet and carries the user's edits back to the converter.
 * DoProperty builds the sheet and its pages on the stack, binds each page of the sheet's logic to
 * a window page and runs the sheet modally. The values live in the logic's JwwOptionPage objects,
 * and DoDataExchange moves them between there and the controls. Handlers that act on user edits
 * therefore read the controls first, let the logic work, then write the controls back. On OK,
 * StoreToConverter passes a page's values to the converter, and DoProperty then writes the
 * parameter file.
 */
#include "cad/converters/jww/options/jww_prop_sheet.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cstring>
#include <functional>
#include <initializer_list>

#include "cad/converters/jww/nimbrel.h"
#include "cad/kernel/util/local_resource.h"
#include "cad/kernel/util/path_string.h"
#include "cad/kernel/util/system_helpers.h"
#include "platform/qt/file_dialog.h"
#include "platform/qt/qt_text.h"
#include "platform/win/dynlib/dynlib.h"

VT_IMPLEMENT_DYNCREATE(CQoJWWPropPageLoad, CPropertyPage)
VT_IMPLEMENT_DYNCREATE(CQoJWWPropPageSave, CPropertyPage)
VT_IMPLEMENT_DYNAMIC(CQoJWWConvPropSheet, CQoConvPropSheet)

namespace {

enum : unsigned {
    kIdsCaption = 8004,
    kIdsTemplateTitle = 8005,
    kIdsTemplateFilter = 8006,
};
constexpr int kReadTemplateEdit = 2007, kWriteTemplateEdit = 2008;
constexpr int kReadBrowse = 2009, kWriteBrowse = 2010;
// Unlike the edits and browse buttons, the pen colour id is the same on both pages; each page
// looks it up among its own controls.
constexpr int kPenColorCheck = 3013, kRemoveControlCheck = 3014;

// An edit control the templates cannot hold, laid out in the dialog's units.
struct EditItem {
    int id;
    int x, y, cx, cy;
    bool readOnly;
};

// Ids that already exist are skipped, so a second call on the same page adds no duplicate edit.
void AddEdits(CDialog& dialog, std::initializer_list<EditItem> items) {
    QWidget* page = dialog.GetWidget();
    if (page == nullptr) return;
    for (const EditItem& item : items) {
        if (dialog.GetDlgItem(item.id) != nullptr) continue;
        auto* edit = new QLineEdit(page);
        edit->setObjectName(QStringLiteral("id:%1").arg(item.id));
        edit->setReadOnly(item.readOnly);
        // The geometry has to be set before the label loop, which compares vertical extents. In
        // dialog units the template label spans 10 to 18 and the edit 7 to 20, so they overlap and
        // the label becomes the edit's buddy.
        edit->setGeometry(MapDialogRect(page->font(), item.x, item.y, item.cx, item.cy));
        // The label whose mnemonic stands before the edit leads to it.
        for (QLabel* label : page->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (label->text().contains(QLatin1Char('&')) && label->geometry().top() <= edit->geometry().bottom() &&
                label->geometry().bottom() >= edit->geometry().top())
                label->setBuddy(edit);
        // Qt keeps a child hidden when it is added to a parent that is already visible, until it
        // is shown explicitly.
        edit->show();
    }
}

// An edit control and a string.
void DDX_Text(CDataExchange* pDX, int id, CString& value) {
    auto* edit = qobject_cast<QLineEdit*>(pDX->m_pDlgWnd->GetDlgItem(id));
    // A missing control, or one that is not a line edit, fails the exchange and leaves the value
    // untouched.
    if (edit == nullptr) {
        pDX->m_bFailed = true;
        return;
    }
    if (pDX->m_bSaveAndValidate)
        value = platform::qt::FromQString(edit->text()).c_str();
    else
        edit->setText(platform::qt::ToQString(value.str()));
}

// Gives an empty string when there is no converter to supply the resource handle.
CString Text(const CQoNimbrel* conv, unsigned id) {
    CString text;
    if (conv != nullptr) CQoLocalResource::LoadString(conv->GetResourceHandle(), conv->GetInstance(), id, text);
    return text;
}

// The button is also the connection's context object, so the action is dropped together with the
// button. An id that is not a push button is ignored.
void ConnectButton(CDialog& dialog, int id, std::function<void()> act) {
    if (auto* button = qobject_cast<QPushButton*>(dialog.GetDlgItem(id)); button != nullptr)
        QObject::connect(button, &QPushButton::clicked, button, std::move(act));
}

// The dialog templates of the library, registered while it loads.
struct Templates {
    Templates() {
        // The template edits (2007, 2008) are added by the pages themselves.
        const auto page = [](const char* caption, int browse, const char* penText) {
            CDialogTemplate t;
            t.caption = caption;
            t.cx = 215;
            t.cy = 70;
            t.SetFont("ＭＳ Ｐゴシック", 9);
            // The gap between the label, which ends at 7 + 48 = 55, and the browse button at 192
            // is left for the edit that OnInitDialog places from 60 to 190. Moving either item
            // means changing that rectangle too.
            t.items = {{DialogItem::Static, -1, "テンプレート(&R)", 7, 10, 48, 8, {}},
                       {DialogItem::PushButton, browse, "...", 192, 7, 16, 13, {}},
                       {DialogItem::GroupBox, -1, "オプション", 5, 26, 205, 40, {}},
                       {DialogItem::CheckBox, kPenColorCheck, penText, 12, 38, 120, 10, {}}};
            return t;
        };
        CDialogTemplate load = page("読み込み", kReadBrowse, "ペン色を読み込む");
        // Only the read page gets this box, and DoDataExchange skips it on the write page to
        // match. It ends at 51 + 10 = 61, inside the group box that ends at 26 + 40 = 66.
        load.items.push_back({DialogItem::CheckBox, kRemoveControlCheck, "Jwwの制御文字 ^ を削除する", 12, 51, 130, 10, {}});
        RegisterDialogTemplate(kNimbrelDialogModule, kJwwLoadPageId, load);
        RegisterDialogTemplate(kNimbrelDialogModule, kJwwSavePageId,
                               page("書き出し", kWriteBrowse, "ペン色を書き出す"));
    }
};
// Exists for its constructor, which registers both templates during static initialisation.
const Templates g_templates;

// The initial folders of the two pages' file dialogs, for the process.
char g_loadFolder[260];
char g_saveFolder[260];

}  // namespace

// ---- Pages ----

CQoJWWPropPage::CQoJWWPropPage(unsigned templateId, bool write)
    : CPropertyPage(kNimbrelDialogModule, templateId), m_own(write) {}

void CQoJWWPropPage::LoadFromConverter() {
    if (m_pConverter == nullptr) return;
    m_strModuleFolder = m_pConverter->ModuleFolder();
    m_pValues->LoadFromConverter(*m_pConverter);
    UpdateData(false);
}

// A page without a window has no controls to read, but its values still go to the converter.
int CQoJWWPropPage::StoreToConverter() {
    if (GetWidget() != nullptr) UpdateData(true);
    if (m_pConverter != nullptr) m_pValues->StoreToConverter(*m_pConverter);
    return 1;
}

int CQoJWWPropPage::OnInitDialog() {
    // The kind of page is taken from the bound values, not from the class, so SetValues must have
    // run before the window is created.
    const bool write = m_pValues->IsWritePage();
    // The edit must exist before LoadFromConverter, whose UpdateData reaches DDX_Text and would
    // fail without it.
    AddEdits(*this, {{write ? kWriteTemplateEdit : kReadTemplateEdit, 60, 7, 130, 13, false}});
    ConnectButton(*this, write ? kWriteBrowse : kReadBrowse, [this] { OnTemplateButton(); });
    m_pValues->m_bHasWindow = true;
    LoadFromConverter();
    if (!write)
        if (QWidget* box = GetDlgItem(kRemoveControlCheck); box != nullptr) box->show();
    return 1;
}

void CQoJWWPropPage::DoDataExchange(CDataExchange* pDX) {
    JwwOptionPage& v = *m_pValues;
    DDX_Text(pDX, v.IsWritePage() ? kWriteTemplateEdit : kReadTemplateEdit, v.m_strTemplate);
    DDX_Check(pDX, kPenColorCheck, v.m_nPenColor);
    if (!v.IsWritePage()) DDX_Check(pDX, kRemoveControlCheck, v.m_nRemoveControl);
}

LRESULT CQoJWWPropPage::OnCommandHelp(WPARAM, LPARAM) {
    using HtmlHelpProc = void* (*)(void*, const char*, unsigned, const char*);
    // Looked up once, on the first call; a failed load is remembered as null for the rest of the
    // process.
    static const HtmlHelpProc help = [] {
        const auto module = platform::win::dynlib::LoadLibrary("HHCTRL.OCX");
        return module != nullptr
                   ? reinterpret_cast<HtmlHelpProc>(platform::win::dynlib::GetProcAddress(module, "HtmlHelpA"))
                   : nullptr;
    }();
    if (help == nullptr || m_pConverter == nullptr) return 0;
    const CString file = m_pConverter->ModuleFolder() + "JWCConv.chm";
    help(nullptr, file, 0, HelpTopic());
    return 1;
}

void CQoJWWPropPage::BrowseTemplate(const CString& extension, char* initialFolder) {
    if (m_pConverter == nullptr) return;
    const CQoLocalResource scope(m_pConverter);
    // Takes in what the user has typed, so that the folder and file name below follow the visible
    // text.
    UpdateData(true);
    JwwOptionPage& v = *m_pValues;
    // The folder of the file the text stands for (a bare name lies in one of the
    // converter's folders), else the library's folder.
    const CQoPathString resolved(m_pConverter->ResolveTemplate(v.m_strTemplate));
    CString folder = v.m_strTemplate.IsEmpty() ? CString() : resolved.GetDir(0);
    if (folder.IsEmpty()) folder = m_pConverter->ModuleFolder();
    // Only a pointer arrives, so the caller's buffer must hold 260 characters. strncpy adds no
    // terminator when the folder has 259 characters or more, hence the explicit one in the last
    // place.
    std::strncpy(initialFolder, folder.GetString(), 259);
    initialFolder[259] = '\0';

    platform::qt::OpenFileRequest request;
    request.title = Text(m_pConverter, kIdsTemplateTitle).str();
    request.initialFolder = initialFolder;
    request.fileName = CQoPathString(v.m_strTemplate).GetFname(1).str();
    // With the extension ".jww" and a loaded text T this becomes "T (*.jww)|*.jww||".
    CString filter;
    filter.Format("%s (*%s)|*%s||", Text(m_pConverter, kIdsTemplateFilter).GetString(), extension.GetString(),
                  extension.GetString());
    request.filter = filter.str();
    request.defaultExtension = extension.str();
    const std::string chosen = platform::qt::GetOpenFileName(request);
    // An empty result leaves both the value and the edit as they were.
    if (chosen.empty()) return;
    v.m_strTemplate = JwwOptionPage::ShownTemplate(*m_pConverter, CString(chosen.c_str()));
    UpdateData(false);
}

void CQoJWWPropPageLoad::OnTemplateButton() {
    if (JwwOptionPage::ShiftHeld()) {
        if (m_pConverter == nullptr) return;
        // The table editor works on the values, so the typed template name has to reach them
        // first.
        UpdateData(true);
        Values().EditTemplateFigTable(*m_pConverter);
        return;
    }
    tagProductInfo info{};
    CString extension = qoGetProductInfo(&info) != 0 ? qoGetProductFigureExt(info) : CString();
    // Used both when the product information is unavailable and when it names no figure extension.
    if (extension.IsEmpty()) extension = ".ght";
    BrowseTemplate(extension, g_loadFolder);
}

void CQoJWWPropPageSave::OnTemplateButton() {
    BrowseTemplate(".jww", g_saveFolder);
}

// ---- The sheet ----

CQoJWWConvPropSheet::CQoJWWConvPropSheet(const char* caption, CWnd* parent, CQoNimbrel& converter, int pageIndex)
    : CQoConvPropSheet(caption, parent), m_logic(converter, pageIndex), m_pConverter(&converter) {}

// Binds the converter and the values before the page joins the sheet. The sheet keeps the pointer
// without owning it, so the page must stay alive while the sheet runs. A null page or an index
// outside the logic's pages is ignored.
void CQoJWWConvPropSheet::AddLogicPage(int i, CQoJWWPropPage* page) {
    if (page == nullptr || i < 0 || i >= static_cast<int>(m_logic.m_Pages.size())) return;
    page->SetConverter(m_pConverter);
    page->SetValues(&m_logic.m_Pages[static_cast<std::size_t>(i)]);
    m_windowPages.push_back(page);
    AddPage(page);
    // The logic's index serves as the sheet's index here, so pages must be added in order from 0
    // without gaps.
    if (i == m_logic.m_nActivePage) SetActivePage(i);
}

// Pages whose window has not been created are passed over; their values in the logic stand
// unchanged.
void CQoJWWConvPropSheet::ControlsToValues() {
    for (CQoJWWPropPage* page : m_windowPages)
        if (page->GetWidget() != nullptr) page->UpdateData(true);
}

void CQoJWWConvPropSheet::ValuesToControls() {
    for (CQoJWWPropPage* page : m_windowPages)
        if (page->GetWidget() != nullptr) {
            page->m_strModuleFolder = m_pConverter->ModuleFolder();
            page->UpdateData(false);
        }
}

void CQoJWWConvPropSheet::ShowRow() { ShowParamRow(m_logic.m_Entries, m_logic.m_nSelection, m_logic.m_bDeleteEnabled); }

void CQoJWWConvPropSheet::FillParamCombo() {
    // Reading the controls first keeps pending edits from being overwritten by ValuesToControls at
    // the end.
    ControlsToValues();
    m_logic.FillParamCombo();
    ShowRow();
    ValuesToControls();
}

// The controls are not read first, so edits not yet in the values are replaced by what the logic
// holds.
void CQoJWWConvPropSheet::RefreshPages() {
    m_logic.RefreshPages();
    ValuesToControls();
}

int CQoJWWConvPropSheet::OnInitDialog() {
    const int result = CQoConvPropSheet::OnInitDialog();
    m_logic.Initialize();
    ShowRow();
    ValuesToControls();
    return result;
}

bool CQoJWWConvPropSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The low word is the control id and the high word the notification code: 0x000103E8 gives id
    // 1000 and code 1.
    const int id = static_cast<int>(wParam & 0xFFFF);
    const unsigned code = static_cast<unsigned>(wParam >> 16) & 0xFFFF;
    switch (id) {
        case IDOK:
        case 8:
            // The pages store their values in the normal handling, DoProperty writes the
            // parameter file.
            m_pConverter->WriteConverterIni();
            break;
        case IDCANCEL:
            // Runs before the base class handles the command, which it still does after the break.
            m_logic.Cancel();
            ValuesToControls();
            break;
        case kConvParamListId:
            if (code != CBN_SELCHANGE || m_pParamList == nullptr) break;
            // The edits must be in the values before the logic switches, while its selection is
            // still the old entry.
            ControlsToValues();
            m_logic.SelectionChanged(m_pParamList->currentIndex());
            ValuesToControls();
            return true;
        case kConvParamCopyId:
            ControlsToValues();
            // The logic drives the copy and calls back for the dialog; any result other than IDOK
            // counts as a cancel.
            m_logic.Copy([this](JwwParamCopy& copy) {
                CQoDlgPrmCopy dialog(copy, this);
                return static_cast<int>(dialog.DoModal()) == IDOK ? JwwParamCopy::kOk : JwwParamCopy::kCancel;
            });
            ShowRow();
            ValuesToControls();
            return true;
        case kConvParamDeleteId:
            ControlsToValues();
            m_logic.Delete();
            ShowRow();
            ValuesToControls();
            return true;
        default:
            break;
    }
    return CQoConvPropSheet::OnCommand(wParam, lParam);
}

// ---- The converters' entry ----

int CQoNimbrel::DoProperty(CWnd* parent, int pageIndex) {
    if (m_nInitialized == 0) LoadSettings();
    if (m_strModuleFolder.IsEmpty()) GetModuleFolder();
    // The sheet's texts and templates are the library's for the whole run.
    const CQoLocalResource scope(this);
    CQoJWWConvPropSheet sheet(Text(this, kIdsCaption), parent, *this, pageIndex);
    sheet.SetOptionFlags(7);
    CQoJWWPropPageLoad load;
    CQoJWWPropPageSave save;
    // There is one window page of each kind, so the logic may hold at most one read and one write
    // page; a second would rebind the same object. A kind the logic lacks is simply not added.
    for (int i = 0; i < static_cast<int>(sheet.m_logic.m_Pages.size()); ++i) {
        CQoJWWPropPage* page = sheet.m_logic.m_Pages[static_cast<std::size_t>(i)].IsWritePage()
                                   ? static_cast<CQoJWWPropPage*>(&save)
                                   : static_cast<CQoJWWPropPage*>(&load);
        sheet.AddLogicPage(i, page);
    }
    // Removes the Apply button, leaving OK as the way to accept changes.
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    if (sheet.DoModal() != IDOK) return 0;
    // The two parts are joined as they stand, so the folder has to end with a separator. Without a
    // parameter name no file is written, yet the result is still 1.
    if (!m_strParamName.IsEmpty()) SaveParamFile(GetSettingsFolder() + m_strParamName);
    return 1;
}
