// TfrmFilePreview (PFFilePreview): the preview of one file of a deliverable. Pictures and
// drawings that the picture registry knows go to the drawing confirm view; XML, HTML,
// PDF, text and every other file go to the browser panel: XML through its style sheet,
// PDF in the PDF view, each file but XML from a temporary copy that goes with the form.
// The inspection windows make it through MakeFilePreviewPane once InstallFilePreview has
// run.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/forms.h"

class QLabel;
class QStackedWidget;
class QTextBrowser;
class TCADPctConfirm;
class TPdfView;

// The note shown above a drawing's preview when the drawing reads with faults: for an SXF
// drawing (SFC or P21) whose table entries, assemblies or features do not all read, how
// many are not shown, or that the file does not read; empty for a drawing read whole, one
// whose read was not counted and every other file (CP932 path). ReadFaults is what the
// preview's own read counted (TPctConfirm::ReadFaults), so the file is not read again.
std::string DrawingReadNote(const std::string& FileName, int ReadFaults);

// "NNICT" or "i-Construction".
std::string PreviewDataWord(bool Nnict);
class TConstructionFolder;
// The word of a deliverable: "NNICT" when its edition is not of series 420 with revision
// 3 to 6 and has a document property of kind 19 named "NNICTデータ".
std::string DataWordOf(const TConstructionFolder* Root);
// The text for a file of the ICON folder.
std::string IconFolderPreviewText(const std::string& DataWord);

// Acrobat is never installed here, so there is nothing to warm up before a PDF: the
// check that would find it answers "not installed" and nothing is marked.
void PrepareAcrobatFor(const std::string& FileName);

class TfrmFilePreview : public platform::vcl::TForm {
public:
    explicit TfrmFilePreview(QWidget* Owner);
    // Deletes the temporary copies, read-only ones too.
    ~TfrmFilePreview() override;

    // Shows the file (CP932 path; empty for none, "@MULTISELECTED" for several). The
    // file shown already is not read again.
    void PreviewFile(const std::string& FileName);
    void RepaintPicture();

    // Set by the caller before each preview: a file of the ICON folder is never shown.
    bool IconFolder = true;
    // The word the text for an ICON-folder file names the data by (DataWordOf).
    std::string DataWord = PreviewDataWord(false);
    const std::string& CurrentFile() const { return fileName_; }
    const std::vector<std::string>& TemporaryCopies() const { return copies_; }

    QLabel* lblState = nullptr;
    // Above a drawing that read with faults: how many of its items it does not show.
    QLabel* lblReadFaults = nullptr;
    QWidget* pnlFilePrev = nullptr;
    QStackedWidget* WebBrowser = nullptr;  // the text view or the PDF view
    QTextBrowser* TextView = nullptr;
    TPdfView* PdfView = nullptr;
    TCADPctConfirm* CADPctConfirm = nullptr;

private:
    void ShowState(const std::string& Text);
    void Navigate(const std::string& Target);

    std::string fileName_;
    std::vector<std::string> copies_;
};

// Lets the inspection windows and the relation view make their previews with
// TfrmFilePreview.
void InstallFilePreview();
