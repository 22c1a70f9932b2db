// DGPathSel2: TfrmPathSel2, the folder choice of the photo import's medium prompt: a
// folder tree whose OK button is enabled only on a real folder that holds NeedFile
// (when one is named). Shown modally; the modal result is OK or Cancel.
//
// Tests answer it as any modal form (vcl::ScriptedModalForms): the answer's text is the
// folder to select ("frmPathSel2", mrOk, "/media/usb/PHOTO/").
//
// The unit also holds the photo state list of the library (TPctStateList with items of
// TPctSateItem), one per process, which nothing in the library fills or reads.
#pragma once

#include <string>

#include "desktop/common/controls/folder_view_lt.h"
#include "desktop/common/controls/form_control.h"
#include "desktop/common/controls/hint_label.h"
#include "desktop/common/base/ext_list.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

class TfrmPathSel2 : public vcl::TForm {
public:
    explicit TfrmPathSel2(QWidget* Owner = nullptr);
    ~TfrmPathSel2() override;

    // In: the folder to start at. Out: the chosen folder (with its trailing separator),
    // empty when the user cancelled.
    std::string Path;
    // A file the chosen folder must hold; empty for no condition.
    std::string NeedFile;
    // The status bar's text.
    std::string Prompt;

    // Ends with FormClose's Path.
    vcl::TModalResult ShowModal() override;
    void ApplyScriptedText(const std::string& Text) override;

    vcl::TPanel* pnlTop;
    vcl::TLabel* lblTitle;
    THintLabel* lblPath;
    vcl::TPanel* pnlMain;
    TFolderViewLT* FLV;
    vcl::TPanel* pnlBtm;
    vcl::TButton* btnOK;
    vcl::TButton* btnCancel;
    vcl::TStatusBar* StatusBar;
    TFormControl* FMC;

    // OK is enabled on a real folder, and, with NeedFile, only when the folder holds it.
    void UpdateOKState();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FormCreate();
    void FormShow();
    void FormHide();
    void FormClose();
    void btnOKClick();
    void btnCancelClick();
    void FLVChange();
    void pnlBtmResize();
};

class TPctSateItem : public vcl::TPersistent {};

class TPctStateList : public TExtList {
public:
    ~TPctStateList() override { Clear(); }
    vcl::TPersistent* CreateItem(int Index) override;
};

// The list of the process, made on first use; FreePctStateList frees it (unload).
TPctStateList* PctStateList();
void FreePctStateList();
