// SelectFolderDialog and DGSelectFolder: TSelectFolderDialog, the component through
// which the programs ask for a folder, and its window TfrmSelectFolder: a folder tree
// with OK, Cancel and an optional new-folder button, the chosen path and a status bar.
// The path is an entry that shows it whole and takes a typed or pasted folder (Enter or
// OK goes to it); the window opens as wide as the path and the names down to the chosen
// folder need, and the tree scrolls to names wider than it. Chosen paths end with "/".
//
// Tests answer the window as any modal form (vcl::ScriptedModalForms): the answer's
// text is the folder to select ("frmSelectFolder", mrOk, "/media/usb").
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "desktop/common/controls/folder_view_lt.h"
#include "desktop/common/controls/form_control.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

enum TSelectFolderOption : unsigned {
    sfMakeDir = 1u << 0,             // show the new-folder button
    sfCanSelectReadOnly = 1u << 1,   // skip the writability test
    sfShowDiskFree = 1u << 2,        // the status bar shows the free space
    sfCanSelectSpecial = 1u << 3,    // allow cloud and offline folders
};
using TSelectFolderOptions = unsigned;

enum class TFVShowFolder2 { fvNormal, fvMyComputer, fvAll, fvAuto };

using TSelectFolderEvent = std::function<void(QObject* Sender, const std::string& SelectPath, bool& SelectOK)>;

class TfrmSelectFolder : public vcl::TForm {
public:
    explicit TfrmSelectFolder(QWidget* Owner = nullptr);
    ~TfrmSelectFolder() override;

    std::string Path;
    int MaxLength = 0;
    TSelectFolderOptions Options = 0;
    std::string StatusText;
    TFVShowFolder2 ShowFolder = TFVShowFolder2::fvAuto;
    TSelectFolderEvent OnSelectFolder;
    TSelectFolderEvent OnOKClick;
    // The component whose events these are (their sender).
    QObject* EventSender = nullptr;

    void ApplyScriptedText(const std::string& Text) override;

    vcl::TPanel* pnlTop;
    vcl::TEdit* edtPath;
    TFolderViewLT* fvlSelectFolder;
    vcl::TPanel* pnlRight;
    vcl::TBitBtn* bbtOK;
    vcl::TBitBtn* bbtCancel;
    vcl::TBitBtn* bbtMakeDir;
    vcl::TStatusBar* STB;
    TFormControl* FormControl;

private:
    void FormShow();
    void fvlSelectFolderChangePath(const std::string& NewPath);
    void bbtOKClick();
    void bbtMakeDirClick();
    // Widens the window to the chosen path and names, then lays the entry out.
    void FitToNames();
    void LayoutPathEntry();
    // Selects the folder typed into the path; false (and told) when there is none.
    bool GoToTypedPath();
    std::string PathWithDelimiter();
    void Refuse();
};

class TSelectFolderDialog : public vcl::TComponent {
public:
    explicit TSelectFolderDialog(vcl::TComponent* AOwner);
    ~TSelectFolderDialog() override;

    // True when the user confirmed a folder; Path then holds it.
    bool Execute();
    // Shown on the status bar at once (also while the window is open); ignored with
    // sfShowDiskFree.
    void SetStatusText(const std::string& Value);
    const std::string& StatusText() const { return statusText_; }

    std::string Caption;
    std::string Path;
    int MaxLength = 0;
    TSelectFolderOptions Options = 0;
    TFVShowFolder2 ShowFolder = TFVShowFolder2::fvNormal;
    TSelectFolderEvent OnSelectFolder;
    TSelectFolderEvent OnOKClick;

    TfrmSelectFolder* Form() const { return form_.get(); }

private:
    std::unique_ptr<TfrmSelectFolder> form_;
    std::string statusText_;
    QObject sender_;
};
