// The preview of one file inside a window: the document inspection window and the
// relation view host it. The file-preview views install the maker of the real preview;
// until then a pane shows the state texts only.
#pragma once

#include <functional>
#include <memory>
#include <string>

class QWidget;

class TFilePreviewPane {
public:
    virtual ~TFilePreviewPane() = default;
    // The widget to embed; owned by the parent given to the maker.
    virtual QWidget* Widget() = 0;
    // Shows the file; an empty path shows that no file is selected. IconFolder marks a
    // file of the ICON folder, which is never previewed.
    virtual void PreviewFile(const std::string& Path, bool IconFolder) = 0;
    // The word by which the text for an ICON-folder file names the data: that of the
    // deliverable the file belongs to (DataWordOf); "i-Construction" until it is set.
    virtual void SetDataWord(const std::string& Word) = 0;
    // Repaints a shown picture (the drawing background colour changed).
    virtual void RepaintPicture() = 0;
};

using TFilePreviewPaneMaker = std::function<std::unique_ptr<TFilePreviewPane>(QWidget* Parent)>;

void SetFilePreviewPaneMaker(TFilePreviewPaneMaker Maker);
std::unique_ptr<TFilePreviewPane> MakeFilePreviewPane(QWidget* Parent);

// The text of the state label for a file that is not previewed: no file, several
// files ("@MULTISELECTED"), a file missing from the media; empty for a present file.
std::string PreviewStateText(const std::string& Path);
