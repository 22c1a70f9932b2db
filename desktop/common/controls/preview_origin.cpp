/*
 * Remembers which file is previewed and copies it to the name held in SaveDialog, refusing before
 * any file access when either name is empty.
 */
#include "desktop/common/controls/preview_origin.h"

#include "desktop/common/files/file_tools.h"

TfrmPreviewOrigin::TfrmPreviewOrigin(QWidget* Owner) : vcl::TForm(Owner) {
    SetName("frmPreviewOrigin");
    SetBounds(Left(), Top(), 286, 250);
}

void TfrmPreviewOrigin::SetPreviewFile(const std::string& FileName) {
    previewFile_ = FileName;
}

bool TfrmPreviewOrigin::SavePreviewCopy() {
    if (previewFile_.empty() || SaveDialog.FileName.empty()) return false;
    return CopyFileOverwrite(previewFile_, SaveDialog.FileName);
}
