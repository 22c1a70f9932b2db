// CQoDlgPrmCopy: the parameter-file copy dialog (template 3003 of this library) that
// every converter's option sheet opens, modal, on the copy's logic (ParamFileCopy with
// the converter's texts): the source's name (edit 2023, read-only) and the new name
// (edit 2022).
#pragma once

#include <QPointer>
#include <cstdint>

#include "cad/converters/propsheet/param_copy.h"
#include "platform/mfc/qt/dialog.h"

class QDialog;

inline constexpr char kConvPropSheetModule[] = "ConvPropSheet";
inline constexpr unsigned kParamCopyDialogId = 3003;

class CQoDlgPrmCopy : public CDialog {
    VT_DECLARE_DYNAMIC(CQoDlgPrmCopy)

public:
    CQoDlgPrmCopy(ParamFileCopy& copy, CWnd* parent = nullptr);

    // IDOK when the copy was made, else IDCANCEL.
    std::intptr_t DoModal();
    void EndDialog(int result);

    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The copy's checks; the dialog stays open on a refused name.
    void OnOK() override;
    void OnCancel() override { EndDialog(IDCANCEL); }

    CString m_strNewName;  // edit 2022

private:
    ParamFileCopy& m_copy;
    QPointer<QDialog> m_dialog;
    int m_nResult = IDCANCEL;
};
