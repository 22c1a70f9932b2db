// DGChkPctFileName: TfrmChkPctFileName, the dialog in which the user corrects the name
// of a photo or reference-drawing file that is taken or too long. OK keeps the edited
// name; the cancel button ("元の名前に戻す") goes back to the old one.
#pragma once

#include <memory>
#include <string>

#include "desktop/common/settings/ext_registry.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

class TfrmChkPctFileName : public vcl::TForm {
public:
    explicit TfrmChkPctFileName(QWidget* Owner = nullptr);
    ~TfrmChkPctFileName() override;

    // Shows the dialog modally with the caption, the message and the name (without its
    // extension) in the edit field; the modal result. Name becomes the edited text on OK.
    vcl::TModalResult Execute(const std::string& Caption, const std::string& Message,
                              std::string& Name);
    void ApplyScriptedText(const std::string& Text) override;

    vcl::TImage* imgIcon;
    vcl::TLabel* lblMessage;
    vcl::TEdit* edtFileName;
    vcl::TBitBtn* bbtOk;
    vcl::TBitBtn* bbtCancel;

private:
    void edtFileNameKeyPress(char& Key);
    void FormShow();
    void FormHide();
    std::unique_ptr<TExtRegistry> registry_;
};
