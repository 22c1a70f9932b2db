/*
 * Holds the rules for a replacement picture file name and a Qt window that applies them. Typing
 * goes through SetEditText, which limits the length and refreshes okEnabled; Enter and OK go
 * through CheckName, which writes the name back and shows a message for the first broken rule.
 * OnInitDialog must run first, since it loads editText, the text that all the rules work on.
 */
#include "cad/converters/front/pic_name_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "cad/converters/front/trevane_strings.h"
#include "cad/convkernel/base/file_list.h"
#include "cad/convkernel/base/zu_tools.h"
#include "cad/kernel/util/path_string.h"
#include "platform/mfc/qt/dialog.h"
#include "platform/qt/qt_text.h"

CZuCvPicNameDialog::CZuCvPicNameDialog(CWnd* parentWindow, CString* nameOut, const CString* extension, int maxBytes,
                                       const CStringList* taken)
    : parent(parentWindow),
      name(nameOut),
      originalName(nameOut != nullptr ? *nameOut : CString()),
      maxLength(maxBytes),
      takenNames(taken) {
    if (extension != nullptr) extensionText = *extension;
}

void CZuCvPicNameDialog::OnInitDialog() {
    // A name handed in may be longer than the box lets the user type; it is kept, so
    // that the check names the length.
    editText = name != nullptr ? *name : CString();
    RefreshOkButton();
}

void CZuCvPicNameDialog::SetEditText(const CString& text) {
    // Over the limit, only growth is refused. With maxLength 3, "abc" cannot become "abcd", but a
    // name that came in as "abcdef" can be shortened to "abcde".
    if (text.GetLength() > maxLength && text.GetLength() > editText.GetLength()) return;
    editText = text;
    RefreshOkButton();
}

void CZuCvPicNameDialog::RefreshOkButton() {
    CString typed = editText;
    bool taken = false;
    if (takenNames != nullptr) {
        for (POSITION at = takenNames->GetHeadPosition(); at != nullptr;) {
            const CString& entry = takenNames->GetNext(at);
            // Upper-casing lets a typed "photo" match the entry "PHOTO".
            typed.MakeUpper();
            if (CQoPathString(typed) == entry) {
                taken = true;
                break;
            }
        }
    }
    okEnabled = !typed.IsEmpty() && typed != originalName && !taken;
}

int CZuCvPicNameDialog::CheckName() {
    // The text is written back before the rules are tested, so the caller's string changes even
    // when the check fails.
    if (name != nullptr) *name = editText;
    const CString& text = editText;
    unsigned message = 0;
    // The order decides the message: "a$$:b" reports 10337 and its colon is not looked at.
    if (text.Find("$$") >= 0)
        message = 10337;
    else if (CZuFileTools::CanMakeFileName(text) == 0)
        message = 10338;
    else if (text.GetLength() > maxLength)
        message = 10339;
    if (message == 0) return 1;
    ZuMessageBox(TrevaneString(message), 0x40, 0);
    return 0;
}

int CZuCvPicNameDialog::OnOK() {
    if (name != nullptr) *name = editText;
    return CheckName() != 0 ? IDOK : 0;
}

int CZuCvPicNameDialog::OnEnter() { return CheckName(); }

int CZuCvPicNameDialog::DoModal() {
    // Runs before the application test, so the object's state is set even when no window can be
    // shown.
    OnInitDialog();
    if (QApplication::instance() == nullptr) return IDCANCEL;
    namespace text = platform::qt;
    CDialogTemplate layout;
    layout.SetFont("ＭＳ Ｐゴシック", 9);
    // Dialog units depend on the font, so the same font has to be used for the window and for
    // every MapDialogRect call.
    const QFont font = DialogFont(layout.faceName, layout.pointSize);
    QDialog dialog;
    dialog.setWindowTitle(text::ToQString("画像ファイル名入力"));
    dialog.setFont(font);
    dialog.setFixedSize(MapDialogRect(font, 0, 0, 223, 86).size());
    const auto place = [&](QWidget* w, int x, int y, int cx, int cy) { w->setGeometry(MapDialogRect(font, x, y, cx, cy)); };
    auto* prompt = new QLabel(text::ToQString("同名の画像ファイル名が存在します。\n新しいファイル名を入力してください。"), &dialog);
    place(prompt, 9, 10, 199, 19);
    place(new QLabel(text::ToQString("ファイル名："), &dialog), 21, 42, 35, 8);
    auto* edit = new QLineEdit(text::ToQString(editText.str()), &dialog);
    place(edit, 63, 39, 115, 14);
    auto* ext = new QLabel(text::ToQString(extensionText.str()), &dialog);
    place(ext, 183, 42, 15, 8);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    place(ok, 65, 62, 43, 17);
    auto* cancel = new QPushButton(text::ToQString("ｷｬﾝｾﾙ"), &dialog);
    place(cancel, 113, 62, 43, 17);
    // Without this, Enter in the edit box would also click a button; here it should only run the
    // check.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    ok->setEnabled(okEnabled);
    // textEdited is not emitted by setText, so putting the old text back after a refusal does not
    // call this handler again.
    QObject::connect(edit, &QLineEdit::textEdited, [&](const QString& typed) {
        SetEditText(CString(text::FromQString(typed)));
        if (CString(text::FromQString(edit->text())) != editText) edit->setText(text::ToQString(editText.str()));
        ok->setEnabled(okEnabled);
    });
    QObject::connect(edit, &QLineEdit::returnPressed, [&] {
        if (OnEnter() != 0)
            ok->setFocus();
        else
            edit->setFocus();
    });
    QObject::connect(ok, &QPushButton::clicked, [&] {
        if (OnOK() == IDOK) dialog.accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // After IDCANCEL the caller's name may still differ from before, as Enter and a refused OK
    // write it too.
    return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
