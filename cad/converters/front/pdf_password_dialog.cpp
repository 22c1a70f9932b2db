/*
 * Registers the password dialog's template during static initialisation, then runs it as the page
 * of a modal Qt window. DoModal wires the widgets' signals to SetEditText and OnOK, the same
 * methods a caller can drive without a window. m_strEdit holds the typed text, m_bOkEnabled
 * follows it, and m_nResult turns to IDOK only in OnOK, which is also where the caller's string is
 * written.
 */
#include "cad/converters/front/pdf_password_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "cad/converters/front/sxf_prop_pages.h"
#include "cad/kernel/util/path_string.h"
#include "platform/qt/qt_text.h"

namespace {

struct PasswordTemplate {
    PasswordTemplate() {
        CDialogTemplate t;
        t.caption = "パスワード";
        t.cx = 283;
        t.cy = 105;
        t.SetFont("ＭＳ Ｐゴシック", 9);
        t.items = {
            {DialogItem::Static, -1,
             "読込みの対象ファイルは保護されています。\nPDFファイルを開いたり編集を行うためのパスワードを入力してください。",
             7, 7, 269, 18, {}},
            {DialogItem::Static, kPdfPasswordFileId, "", 7, 32, 269, 10, {}},
            {DialogItem::Static, -1, "パスワード", 7, 52, 40, 10, {}},
            {DialogItem::PasswordEdit, kPdfPasswordEditId, "", 50, 50, 226, 14, {}},
            {DialogItem::PushButton, IDOK, "OK", 170, 80, 50, 16, {}},
            {DialogItem::PushButton, IDCANCEL, "キャンセル", 226, 80, 50, 16, {}},
        };
        RegisterDialogTemplate(kTrevaneDialogModule, kPdfPasswordDialogId, t);
    }
};
// Nothing reads this object: constructing it is what registers the template under the id that the
// dialog's constructor passes on.
const PasswordTemplate g_template;

}  // namespace

CZuCvPDFPasswordDialog::CZuCvPDFPasswordDialog(CString* password, const char* pdfPath, CWnd* parent)
    : CDialog(kTrevaneDialogModule, kPdfPasswordDialogId, parent),
      m_pPassword(password),
      m_strPdfPath(pdfPath != nullptr ? pdfPath : "") {}

// m_strFileName is filled even when no label exists, so GetFileNameText also answers without a
// window.
void CZuCvPDFPasswordDialog::ShowFileName() {
    m_strFileName = CQoPathString(m_strPdfPath).GetFname(1);
    if (auto* label = qobject_cast<QLabel*>(GetDlgItem(kPdfPasswordFileId)))
        label->setText(platform::qt::ToQString(m_strFileName.str()));
}

void CZuCvPDFPasswordDialog::UpdateOkButton() {
    // The flag is kept apart from the button, so the rule holds without widgets and the click
    // handler can test it.
    m_bOkEnabled = !m_strEdit.IsEmpty();
    if (QWidget* ok = GetDlgItem(IDOK)) ok->setEnabled(m_bOkEnabled);
}

int CZuCvPDFPasswordDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // A password is typed as it stands: no input method composes it.
    if (QWidget* edit = GetDlgItem(kPdfPasswordEditId)) edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    ShowFileName();
    UpdateOkButton();
    return 1;
}

void CZuCvPDFPasswordDialog::SetEditText(const CString& text) {
    m_strEdit = text;
    UpdateOkButton();
}

void CZuCvPDFPasswordDialog::OnOK() {
    // Cancelling never gets here, so the caller's string then keeps its old value. With a null
    // pointer the result is still IDOK, but the text is not handed over.
    if (m_pPassword != nullptr) *m_pPassword = m_strEdit;
    m_nResult = IDOK;
}

int CZuCvPDFPasswordDialog::DoModal() {
    m_strEdit.Empty();
    // Presetting the result makes closing the window count as a cancel and keeps an earlier IDOK
    // from being returned again.
    m_nResult = IDCANCEL;
    if (QApplication::instance() == nullptr) return IDCANCEL;
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* page = CreateWidget(&dialog);
    if (page == nullptr) return IDCANCEL;
    layout->addWidget(page);
    dialog.setWindowTitle(page->windowTitle());
    page->show();
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kPdfPasswordEditId));
    auto* ok = qobject_cast<QPushButton*>(GetDlgItem(IDOK));
    auto* cancel = qobject_cast<QPushButton*>(GetDlgItem(IDCANCEL));
    if (edit == nullptr || ok == nullptr || cancel == nullptr) return IDCANCEL;
    ok->setDefault(true);
    QObject::connect(edit, &QLineEdit::textChanged,
                     [this](const QString& typed) { SetEditText(CString(platform::qt::FromQString(typed).c_str())); });
    QObject::connect(ok, &QPushButton::clicked, [this, &dialog] {
        if (!m_bOkEnabled) return;
        // OnOK runs before the window closes, because DoModal returns m_nResult and ignores what
        // exec gives back.
        OnOK();
        dialog.accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    edit->setFocus();
    dialog.exec();
    // The widgets go with the dialog; the next DoModal makes them again.
    DestroyWindow();
    return m_nResult;
}
