// DGTakeETMsg and DGMakeNewEnt: the two small questions of the photo-standard list
// commands. TfrmTakeETMsg asks how to import a standard file whose user standard has
// the ID of a stored one but other settings; TfrmMakeNewEnt asks for the built-in base
// of a new standard and remembers the last choice ("frmSelDTDVer", "DTDVer5").
//
// Both are modal forms; tests answer them with vcl::ScriptedModalForms (names
// "frmTakeETMsg", "frmMakeNewEnt").
#pragma once

#include <memory>
#include <string>

#include "desktop/common/settings/ext_registry.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/radiobutton.h"
#include "platform/vcl/stdctrls.h"

class TfrmTakeETMsg : public vcl::TForm {
public:
    // The modal results of its buttons.
    static constexpr vcl::TModalResult mrAdd = vcl::mrYes;
    static constexpr vcl::TModalResult mrOverwrite = vcl::mrNo;

    explicit TfrmTakeETMsg(QWidget* Owner = nullptr);

    vcl::TImage* imgIcon;
    vcl::TLabel* Label1;
    vcl::TLabel* Label2;
    vcl::TButton* btnAdd;
    vcl::TButton* btnOverwrite;
    vcl::TButton* btnCancel;
};

class TfrmMakeNewEnt : public vcl::TForm {
public:
    explicit TfrmMakeNewEnt(QWidget* Owner = nullptr);
    ~TfrmMakeNewEnt() override;

    vcl::TImage* imgIcon;
    vcl::TLabel* Label1;
    vcl::TRadioButton* rbH20;
    vcl::TRadioButton* rbH18;
    vcl::TButton* btnOK;
    vcl::TButton* btnCancel;
    std::unique_ptr<TExtRegistry> ExRg;

private:
    void FormShow();
    void FormClose();
};

// 0 add, 1 overwrite, -1 cancel or the window closed.
int AskTakeMode();
// "000C0020" for 平成20年5月版, "000C0018" for 平成18年1月版; empty when cancelled.
void AskNewBase(std::string& BaseId);
