/*
 * Runs a property sheet as a modal Qt dialog whose buttons, Escape and close box are turned back
 * into window messages for the sheet. DoModal builds the dialog with an empty holder widget per
 * tab, lets OnInitDialog make the start page and then blocks in exec, while PageWidget fills the
 * other holders as their tabs are selected. OnCommand answers the messages, and EndDialog stores
 * the result and ends exec. The sheet counts as running while m_tabs is set, and a tab's index
 * must equal the page's index in m_pages.
 */
#include "platform/mfc/qt/property_sheet.h"

#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/qt/qt_text.h"

VT_IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
VT_IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

namespace {

QString IdName(int id) {
    return QStringLiteral("id:%1").arg(id);
}

// The sheet's window: its keys and close box become the sheet's messages.
class SheetDialog : public QDialog {
public:
    explicit SheetDialog(CPropertySheet* sheet) : m_sheet(sheet) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // QDialog would answer Escape with reject, which ends exec without passing OnCommand, so
        // the pages would get no OnCancel.
        if (event->key() == Qt::Key_Escape) {
            m_sheet->SendMessage(WM_COMMAND, IDCANCEL);
            return;
        }
        if (event->key() == Qt::Key_F1) {
            if (CPropertyPage* page = m_sheet->GetActivePage(); page != nullptr) page->SendMessage(WM_COMMANDHELP);
            return;
        }
        QDialog::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        // The sheet decides (it ends the dialog itself when it closes).
        event->ignore();
        m_sheet->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    }

private:
    CPropertySheet* m_sheet;
};

}  // namespace

CPropertyPage::CPropertyPage(const char* module, unsigned templateId) : CDialog(module, templateId) {}

CPropertyPage::~CPropertyPage() {
    // A page may go before its sheet (a page held by a class derived from the sheet goes
    // before the sheet's own destructor runs): the sheet forgets it.
    if (m_pSheet != nullptr) std::erase(m_pSheet->m_pages, this);
}

LRESULT CPropertyPage::WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMANDHELP) return OnCommandHelp(wParam, lParam);
    return CDialog::WindowProc(message, wParam, lParam);
}

LRESULT CPropertyPage::OnCommandHelp(WPARAM, LPARAM) {
    return 0;
}

// selectPage cannot be checked before pages are added; GetActiveIndex and OnInitDialog fall back
// to page 0 when it is out of range.
CPropertySheet::CPropertySheet(const char* caption, CWnd* parent, unsigned selectPage)
    : m_nStartPage(selectPage), m_pParentWnd(parent) {
    SetWindowText(caption);
}

CPropertySheet::~CPropertySheet() {
    delete m_dialog.data();
    // The sheet does not own its pages. One that lives longer must not reach for the dead sheet in
    // its destructor.
    for (CPropertyPage* page : m_pages) page->m_pSheet = nullptr;
}

void CPropertySheet::AddPage(CPropertyPage* page) {
    if (page == nullptr) return;
    page->m_pSheet = this;
    // Must come before addTab: an empty tab widget selects its first tab at once, and that signal
    // makes PageWidget look the page up by index.
    m_pages.push_back(page);
    // A page added to a running sheet gets its tab at once.
    if (m_tabs != nullptr) {
        if (const CDialogTemplate* tmpl = page->GetTemplate(); tmpl != nullptr && !page->HasInMemoryTemplate())
            page->SetInMemoryTemplate(*tmpl);
        m_tabs->addTab(new QWidget, platform::qt::ToQString(page->GetTemplate() ? page->GetTemplate()->caption : ""));
    }
}

CPropertyPage* CPropertySheet::GetPage(int i) const {
    return i >= 0 && i < GetPageCount() ? m_pages[static_cast<std::size_t>(i)] : nullptr;
}

int CPropertySheet::GetActiveIndex() const {
    // This is -1 when there are no tabs, which GetPage turns into null.
    if (m_tabs != nullptr) return m_tabs->currentIndex();
    return static_cast<int>(m_nStartPage) < GetPageCount() ? static_cast<int>(m_nStartPage) : 0;
}

CPropertyPage* CPropertySheet::GetActivePage() const {
    return GetPage(GetActiveIndex());
}

bool CPropertySheet::SetActivePage(int i) {
    if (i < 0 || i >= GetPageCount()) return false;
    if (m_tabs == nullptr) {
        m_nStartPage = static_cast<unsigned>(i);
        return true;
    }
    m_tabs->setCurrentIndex(i);
    return true;
}

QDialog* CPropertySheet::GetDialog() const {
    return m_dialog;
}

QWidget* CPropertySheet::GetDlgItem(int id) const {
    if (m_dialog == nullptr) return nullptr;
    return m_dialog->findChild<QWidget*>(IdName(id));
}

void CPropertySheet::BuildPropPageArray() {
    // A page that already has an in-memory template keeps it, with whatever was changed in it
    // before DoModal.
    for (CPropertyPage* page : m_pages)
        if (const CDialogTemplate* tmpl = page->GetTemplate(); tmpl != nullptr && !page->HasInMemoryTemplate())
            page->SetInMemoryTemplate(*tmpl);
}

QWidget* CPropertySheet::PageWidget(int i) {
    CPropertyPage* page = GetPage(i);
    if (page == nullptr || m_tabs == nullptr) return nullptr;
    if (page->GetWidget() != nullptr) return page->GetWidget();
    // The page is made the first time its tab shows, inside the tab's holder.
    QWidget* holder = m_tabs->widget(i);
    QWidget* made = page->CreateWidget(holder);
    if (made != nullptr) {
        // The holder has no layout, so the page's minimum size has to be copied for the tab widget
        // to reserve room for it.
        holder->setMinimumSize(made->minimumSize());
        // A child added to a parent that is already visible stays hidden until it is shown.
        made->show();
    }
    return made;
}

std::intptr_t CPropertySheet::DoModal() {
    BuildPropPageArray();
    CDialogTemplate own;
    own.caption = static_cast<const char*>(GetWindowText());
    // The sheet takes its font from the first page; the callback can still replace it in own
    // before the dialog is built.
    if (const CPropertyPage* first = GetPage(0); first != nullptr && first->GetTemplate() != nullptr)
        own.SetFont(first->GetTemplate()->faceName.c_str(), first->GetTemplate()->pointSize);
    if ((m_psh.dwFlags & PSH_USECALLBACK) != 0 && m_psh.pfnCallback != nullptr)
        m_psh.pfnCallback(this, PSCB_PRECREATE, &own);

    auto* dialog = new SheetDialog(this);
    m_dialog = dialog;
    dialog->setWindowTitle(platform::qt::ToQString(static_cast<const char*>(GetWindowText())));
    dialog->setFont(DialogFont(own.faceName, own.pointSize));
    auto* layout = new QVBoxLayout(dialog);
    m_tabs = new QTabWidget(dialog);
    m_tabs->setObjectName(IdName(AFX_IDC_TAB_CONTROL));
    layout->addWidget(m_tabs);
    // currentChanged is connected further down, so the automatic selection of the first tab makes
    // no page here. With start page 1, page 0 stays unmade.
    for (CPropertyPage* page : m_pages) {
        const CDialogTemplate* tmpl = page->GetTemplate();
        m_tabs->addTab(new QWidget, platform::qt::ToQString(tmpl != nullptr ? tmpl->caption : ""));
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto button = [&](int id, const char16_t* text) {
        auto* b = new QPushButton(QString::fromUtf16(text), dialog);
        b->setObjectName(IdName(id));
        // Only OK can become the default button, so Enter never lands on Cancel or Apply.
        b->setAutoDefault(id == IDOK);
        QObject::connect(b, &QPushButton::clicked, dialog, [this, id] { SendMessage(WM_COMMAND, static_cast<WPARAM>(id)); });
        buttons->addWidget(b);
    };
    button(IDOK, u"OK");
    button(IDCANCEL, u"キャンセル");
    if ((m_psh.dwFlags & PSH_NOAPPLYNOW) == 0) button(ID_APPLY_NOW, u"適用(&A)");
    if ((m_psh.dwFlags & PSH_HASHELP) != 0) button(IDHELP, u"ヘルプ");
    layout->addLayout(buttons);
    QObject::connect(m_tabs, &QTabWidget::currentChanged, dialog, [this](int i) { PageWidget(i); });

    Create(m_pParentWnd, GetWindowText());
    // Reset for each run: a dialog that ends without EndDialog answers Cancel, not the result of
    // an earlier run.
    m_nResult = IDCANCEL;
    OnInitDialog();
    // Comes after OnInitDialog so that the start page's minimum size counts.
    dialog->adjustSize();
    dialog->exec();
    const int result = m_nResult;
    // Cleared before the delete: should the dying tab widget still signal a change, PageWidget
    // finds no tabs and makes nothing.
    m_tabs = nullptr;
    delete dialog;
    DestroyWindow();
    return result;
}

int CPropertySheet::OnInitDialog() {
    const int start = static_cast<int>(m_nStartPage) < GetPageCount() ? static_cast<int>(m_nStartPage) : 0;
    if (m_tabs != nullptr && GetPageCount() > 0) {
        m_tabs->setCurrentIndex(start);
        // Needed for start page 0: that tab is already selected, so setCurrentIndex signals
        // nothing. For any other start page the signal has made the page and this call just finds
        // it.
        PageWidget(start);
    }
    return 1;
}

void CPropertySheet::EndDialog(int result) {
    m_nResult = result;
    if (m_dialog != nullptr) m_dialog->done(result);
}

void CPropertySheet::ApplyPages() {
    // Pages whose tab never showed have no controls to read and keep their values; OnOK runs only
    // after a successful exchange.
    for (CPropertyPage* page : m_pages)
        if (page->GetWidget() != nullptr && page->UpdateData(true)) page->OnOK();
}

bool CPropertySheet::OnCommand(WPARAM wParam, LPARAM) {
    // The command id is in the low word of wParam.
    switch (static_cast<int>(wParam & 0xFFFF)) {
        case IDOK:
            ApplyPages();
            EndDialog(IDOK);
            return true;
        case IDCANCEL:
            for (CPropertyPage* page : m_pages)
                if (page->GetWidget() != nullptr) page->OnCancel();
            EndDialog(IDCANCEL);
            return true;
        case ID_APPLY_NOW:
            ApplyPages();
            return true;
        // IDHELP ends up here too, so a derived sheet has to handle the Help button itself.
        default:
            return false;
    }
}

LRESULT CPropertySheet::WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) return OnCommand(wParam, lParam) ? 1 : 0;
    // The close box ends the sheet as Cancel does.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        // The mask drops the low four bits, which Windows keeps for itself: 0xF063 still counts as
        // SC_CLOSE (0xF060). OnCommand is virtual, so a derived sheet sees the close box as a
        // Cancel command.
        OnCommand(IDCANCEL, 0);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
