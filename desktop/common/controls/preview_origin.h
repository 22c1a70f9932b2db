// TfrmPreviewOrigin (unit OFPreviewOrigin): the base of the file-preview windows. It
// remembers the previewed file and saves a copy of it under the name its save dialog
// holds.
#pragma once

#include <string>

#include "platform/vcl/forms.h"

// What the form's save dialog holds: the file name chosen (or proposed), its filter and
// default extension. The derived form runs the dialog.
struct TPreviewSaveDialog {
    std::string FileName;
    std::string Filter;
    std::string DefaultExt;
};

class TfrmPreviewOrigin : public vcl::TForm {
public:
    explicit TfrmPreviewOrigin(QWidget* Owner = nullptr);

    virtual void SetPreviewFile(const std::string& FileName);
    // Copies the previewed file over SaveDialog.FileName; false when nothing was copied
    // (no file previewed, no name chosen, or the copy failed).
    virtual bool SavePreviewCopy();

    const std::string& PreviewFile() const { return previewFile_; }
    TPreviewSaveDialog SaveDialog;

private:
    std::string previewFile_;
};
