// DGMakeDir: TfrmMakeDir, the small window that makes a new folder under a given one.
#pragma once

#include <memory>
#include <string>

#include "desktop/common/controls/hint_label.h"
#include "desktop/common/settings/ext_registry.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

class TfrmMakeDir : public vcl::TForm {
public:
    explicit TfrmMakeDir(QWidget* Owner = nullptr);
    ~TfrmMakeDir() override;

    // True when a folder was made below Dir; Name (the proposed name on entry) is then
    // the new folder's full path.
    bool Execute(const std::string& Dir, std::string& Name);
    void ApplyScriptedText(const std::string& Text) override;

    vcl::TLabel* lblDirNow;
    vcl::TEdit* edtDirNew;
    vcl::TBitBtn* bbtOk;
    vcl::TBitBtn* bbtCancel;

private:
    void bbtOkClick();
    std::string parent_;
    std::unique_ptr<TExtRegistry> registry_;
};

// Makes a TfrmMakeDir, runs it and releases it.
bool ShowMakeDirDialog(const std::string& Dir, std::string& Name);
