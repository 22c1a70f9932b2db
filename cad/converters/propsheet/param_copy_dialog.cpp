/*
 * Puts a window around ParamFileCopy, which holds the checks and does the copying. A static object
 * registers the dialog's template while the library loads; DoModal builds the page from it inside
 * a Qt dialog, and OnInitDialog adds the two edits and connects the buttons. OK moves the typed
 * name into the member, hands it to ParamFileCopy::Ok and either keeps the window or ends it. Each
 * way of closing runs through EndDialog, which records the result that DoModal returns.
 */
#include "cad/converters/propsheet/param_copy_dialog.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/qt_text.h"

VT_IMPLEMENT_DYNAMIC(CQoDlgPrmCopy, CDialog)

namespace {

constexpr int kNewNameEdit = 2022, kSourceEdit = 2023;

// The template, registered while the library loads. The edits are added by the dialog.
struct Template {
    Template() {
        CDialogTemplate copy;
        copy.caption = "パラメータファイルのコピー";
        copy.cx = 170;
        copy.cy = 77;
        copy.SetFont("ＭＳ Ｐゴシック", 9);
        copy.items = {{DialogItem::GroupBox, -1, "", 5, 3, 160, 48, {}},
                      {DialogItem::Static, -1, "コピー元：", 12, 16, 40, 8, {}},
                      {DialogItem::Static, -1, "コピー先(&D)：", 12, 33, 40, 8, {}},
                      {DialogItem::PushButton, IDOK, "OK", 58, 57, 50, 14, {}},
                      {DialogItem::PushButton, IDCANCEL, "キャンセル", 113, 57, 50, 14, {}}};
        RegisterDialogTemplate(kConvPropSheetModule, kParamCopyDialogId, copy);
    }
};
const Template g_template;

// The dialog's window: Escape and the close box are its Cancel.
class CopyDialogWindow : public QDialog {
public:
    explicit CopyDialogWindow(CQoDlgPrmCopy* dialog) : m_dialog(dialog) {}
    // Going through OnCancel records IDCANCEL as the button does. It ends in done, which does not
    // call reject, so the two cannot call each other in a circle.
    void reject() override { m_dialog->OnCancel(); }

private:
    CQoDlgPrmCopy* m_dialog;
};

// Position and size are in dialog units and are scaled with the page's font. The object name
// carries the id by which GetDlgItem finds the edit. A label becomes the edit's buddy when it has
// a mnemonic and overlaps it in height: the new name's edit spans 31 to 44 and its label 33 to 41,
// while the source's edit, 14 to 27, meets only the label without one.
QLineEdit* AddEdit(QWidget* page, int id, int x, int y, bool readOnly) {
    auto* edit = new QLineEdit(page);
    edit->setObjectName(QStringLiteral("id:%1").arg(id));
    edit->setReadOnly(readOnly);
    edit->setGeometry(MapDialogRect(page->font(), x, y, 104, 13));
    // The label whose mnemonic stands before the edit leads to it.
    for (QLabel* label : page->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->text().contains(QLatin1Char('&')) && label->geometry().top() <= edit->geometry().bottom() &&
            label->geometry().bottom() >= edit->geometry().top())
            label->setBuddy(edit);
    edit->show();
    return edit;
}

}  // namespace

CQoDlgPrmCopy::CQoDlgPrmCopy(ParamFileCopy& copy, CWnd* parent)
    : CDialog(kConvPropSheetModule, kParamCopyDialogId, parent), m_copy(copy) {}

int CQoDlgPrmCopy::OnInitDialog() {
    QWidget* page = GetWidget();
    // An edit is added only when the page has none with that id, so a second call makes no
    // duplicate.
    if (page != nullptr && GetDlgItem(kSourceEdit) == nullptr) AddEdit(page, kSourceEdit, 55, 14, true);
    if (page != nullptr && GetDlgItem(kNewNameEdit) == nullptr) AddEdit(page, kNewNameEdit, 55, 31, false);
    if (auto* ok = qobject_cast<QPushButton*>(GetDlgItem(IDOK)); ok != nullptr) {
        QObject::connect(ok, &QPushButton::clicked, ok, [this] { OnOK(); });
        // The button stays disabled when the source file was missing as the copy object was made.
        ok->setEnabled(m_copy.m_bOkEnabled);
    }
    if (auto* cancel = qobject_cast<QPushButton*>(GetDlgItem(IDCANCEL)); cancel != nullptr)
        QObject::connect(cancel, &QPushButton::clicked, cancel, [this] { OnCancel(); });
    if (auto* source = qobject_cast<QLineEdit*>(GetDlgItem(kSourceEdit)); source != nullptr)
        source->setText(platform::qt::ToQString(m_copy.m_strSourceName.str()));
    UpdateData(false);
    if (QWidget* name = GetDlgItem(kNewNameEdit); name != nullptr) name->setFocus();
    return 1;
}

void CQoDlgPrmCopy::DoDataExchange(CDataExchange* pDX) {
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kNewNameEdit));
    if (edit == nullptr) {
        // Without the edit there is nothing to move in either direction, so the exchange is
        // reported as failed.
        pDX->m_bFailed = true;
        return;
    }
    if (pDX->m_bSaveAndValidate)
        m_strNewName = platform::qt::FromQString(edit->text()).c_str();
    else
        edit->setText(platform::qt::ToQString(m_strNewName.str()));
}

void CQoDlgPrmCopy::OnOK() {
    UpdateData(true);
    const int end = m_copy.Ok(m_strNewName);
    if (end == ParamFileCopy::kStay) {
        // The refused name stays, selected, so that typing replaces it at once.
        if (auto* name = qobject_cast<QLineEdit*>(GetDlgItem(kNewNameEdit)); name != nullptr) {
            name->selectAll();
            name->setFocus();
        }
        return;
    }
    // A copy that failed ends the dialog with IDCANCEL although OK was pressed; the user has
    // already seen the message.
    EndDialog(end == ParamFileCopy::kOk ? IDOK : IDCANCEL);
}

void CQoDlgPrmCopy::EndDialog(int result) {
    // The result is stored first, because done makes exec in DoModal return.
    m_nResult = result;
    if (m_dialog != nullptr) m_dialog->done(result);
}

std::intptr_t CQoDlgPrmCopy::DoModal() {
    const CDialogTemplate* tmpl = GetTemplate();
    if (tmpl == nullptr) return -1;
    CopyDialogWindow window(this);
    m_dialog = &window;
    window.setWindowTitle(platform::qt::ToQString(tmpl->caption));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // A window that closes without EndDialog counts as cancelled. The return value -1 is kept for
    // a missing template or page.
    m_nResult = IDCANCEL;
    QWidget* page = CreateWidget(&window);
    if (page == nullptr) return -1;
    layout->addWidget(page);
    window.adjustSize();
    window.exec();
    m_dialog = nullptr;
    // The page goes while its parent, the window on the stack, is still alive.
    DestroyWindow();
    return m_nResult;
}
