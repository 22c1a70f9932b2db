// The password dialog of the PDF import (template 10346, "パスワード"): asks for the
// password of a protected PDF. Its rules live in the object and can be driven without a
// window (OnInitDialog, SetEditText, OnOK); DoModal shows it.
#pragma once

#include "platform/mfc/mfc_string.h"
#include "platform/mfc/qt/dialog.h"

inline constexpr unsigned kPdfPasswordDialogId = 10346;
inline constexpr int kPdfPasswordEditId = 12136;
inline constexpr int kPdfPasswordFileId = 12137;

class CZuCvPDFPasswordDialog : public CDialog {
public:
    // password: the caller's string, which takes the text typed when OK is pressed.
    CZuCvPDFPasswordDialog(CString* password, const char* pdfPath, CWnd* parent = nullptr);

    // IDOK with the password taken, else IDCANCEL (also when no window can be shown).
    // Each call starts from an empty edit box.
    int DoModal();

    // Opening: the file's name in its label, the OK button refreshed.
    int OnInitDialog() override;
    // The edit box's text changed.
    void SetEditText(const CString& text);
    void OnOK() override;
    // The name and extension of the PDF, as the label shows it.
    void ShowFileName();
    // OK is enabled only while the edit box is not empty.
    void UpdateOkButton();

    const CString& GetFileNameText() const { return m_strFileName; }
    bool IsOkEnabled() const { return m_bOkEnabled; }

private:
    CString* m_pPassword;
    CString m_strPdfPath;
    CString m_strEdit;
    CString m_strFileName;
    bool m_bOkEnabled = false;
    int m_nResult = IDCANCEL;
};
