// The picture name dialog (template 6001, "画像ファイル名入力"): asks for a new picture
// file name when the one a picture has is taken. The rules live in the object and can be
// driven without a window (SetEditText, OnOK, OnEnter); DoModal shows them in a dialog.
#pragma once

#include "platform/mfc/list.h"
#include "platform/mfc/mfc_string.h"

class CWnd;

inline constexpr unsigned kPicNameDialogId = 6001;
inline constexpr int kPicNameEditId = 12117;
inline constexpr int kPicNameExtId = 12116;
inline constexpr int kPicNameOkId = 11520;
inline constexpr int kPicNameCancelId = 11521;

class CZuCvPicNameDialog {
public:
    // name: read at opening and written on every check; the new name after IDOK.
    // maxLength counts bytes of the CP932 name, as the edit box of a Windows ANSI
    // dialog does.
    CZuCvPicNameDialog(CWnd* parent, CString* name, const CString* extension, int maxLength,
                       const CStringList* takenNames);

    // IDOK when a valid new name was confirmed, else IDCANCEL (also when no window can
    // be shown).
    int DoModal();

    // What opening does: the edit box takes *name, the label the extension.
    void OnInitDialog();
    // The edit box's text changed (typed: a text longer than maxLength is refused and the
    // box keeps its text). The OK button is refreshed.
    void SetEditText(const CString& text);
    const CString& GetEditText() const { return editText; }
    const CString& GetExtensionText() const { return extensionText; }
    bool IsOkEnabled() const { return okEnabled; }
    // *name becomes the edit box's text; 0 with the first rule's message shown.
    int CheckName();
    // The OK button: IDOK when the name passes, else 0 (the dialog stays open).
    int OnOK();
    // Enter in the edit box: the check; 1 when the focus goes to OK, 0 when it stays.
    int OnEnter();

private:
    void RefreshOkButton();

    CWnd* parent;
    CString* name;
    CString originalName;
    CString extensionText = ".JPG";
    int maxLength;
    const CStringList* takenNames;
    CString editText;
    bool okEnabled = false;
};
