// The file control's four forms: the linked-file-not-found dialog (in its image and its
// database form), the export-options dialog, the error-information dialog that also
// collects the SXF library's messages during a read, and the image-saving notice.
//
// Forms need a running application: without one (a host that never made a Qt
// application) every modal question answers as Cancel and nothing is shown. In a library
// session no message is collected or shown; the modal questions still are.
#pragma once

#include <QGroupBox>
#include <string>
#include <vector>

#include "cad/wexformat/files/tallis_exports.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

class QSpinBox;

namespace tallis {

// A titled group of radio buttons answering its checked item's index (-1 none).
class TRadioGroup : public QGroupBox {
public:
    explicit TRadioGroup(QWidget* Parent);
    void SetCaption(const std::string& Value);
    void SetItems(const std::vector<std::string>& Items);
    int ItemCount() const { return static_cast<int>(buttons_.size()); }
    std::string Item(int Index) const;
    void SetItem(int Index, const std::string& Text);
    int ItemIndex() const;
    void SetItemIndex(int Value);
    std::function<void()> OnClick;

private:
    std::vector<QWidget*> buttons_;
};

// Results of the linked-file dialog.
inline constexpr int kLinkLocate = 4;        // locate the file with an open dialog
inline constexpr int kLinkSameFolder = 6;    // this file is in the drawing's folder
inline constexpr int kLinkAllSameFolder = 1;  // every linked file is
inline constexpr int kLinkGiveUp = 2;         // give up this file
inline constexpr int kLinkGiveUpAll = 3;      // give up every linked file

class TBmpNotFndDlg : public platform::vcl::TForm {
public:
    TBmpNotFndDlg();
    platform::vcl::TLabel* Label1;
    platform::vcl::TLabel* Label2;
    platform::vcl::TLabel* BmpNameLb;
    platform::vcl::TLabel* Label3;
    platform::vcl::TLabel* FileNameLb;
    platform::vcl::TButton* OKBtn;
    platform::vcl::TButton* CancelBtn;
    platform::vcl::TButton* Button1;
    platform::vcl::TButton* Button2;
    platform::vcl::TButton* Button3;
    // Places the controls for the texts now set (also when shown): the dialog as wide as
    // its sentence and the file's name need (at least 300), the folder wrapped within it,
    // the shown buttons one below another under them.
    void LayoutForTexts();
};
// Button1 and Button3 hidden, height 174, "画像" replaced by "ＤＢ" in the caption, Label1,
// OKBtn, CancelBtn and Button2.
void AdaptToDatabase(TBmpNotFndDlg& Dialog);

class TExportOptDlg : public platform::vcl::TForm {
public:
    TExportOptDlg();
    TRadioGroup* DataRG;
    platform::vcl::TCheckBox* AddLineCB;
    TRadioGroup* CoordTypeRG;
    platform::vcl::TLabel* KetaLabel;
    QSpinBox* KetaED;  // with its arrows, the decimals 0 .. 9
    platform::vcl::TEdit* AuthorED;
    platform::vcl::TEdit* OrganiED;
    platform::vcl::TComboBox* GroupCB;
    platform::vcl::TCheckBox* BWRevCB;
    TRadioGroup* SxfRG;
    platform::vcl::TLabel* Label2;
    platform::vcl::TButton* OKBtn;
    platform::vcl::TButton* Button1;
    // Above 0: the drawing has a linked attribute database, and choosing "2.0" warns.
    int Tag = 0;
};
void PrepareForm(TExportOptDlg& Dialog, bool ForSxf);
// The record from the dialog's controls (cleared first).
void FillExportOptions(const TExportOptDlg& Dialog, TExportOptions& Options);

class TErrorMesDlg : public platform::vcl::TForm {
public:
    TErrorMesDlg();
    platform::vcl::TLabel* ErrorLabel;
    platform::vcl::TButton* OKBtn;
    platform::vcl::TCheckBox* NoMessCB;
    platform::vcl::TMemo* Memo1;
    int IconLevel = 0;  // 0 information, 1 warning, 2 error
};
void AddMessage(TErrorMesDlg& Dialog, const std::string& Text, int Level);

class TSaveingImageForm : public platform::vcl::TForm {
public:
    TSaveingImageForm();
    // Frames 1 to 11 of "SaveImage" in the host folder play while it exists.
    bool Animating = false;
};

// The notice while a vendor file's images are written: shown while it lives (not
// without a running application).
class TImageSavingNotice {
public:
    TImageSavingNotice();
    ~TImageSavingNotice();
    TImageSavingNotice(const TImageSavingNotice&) = delete;
    TImageSavingNotice& operator=(const TImageSavingNotice&) = delete;
    bool Shown() const { return form_ != nullptr; }

private:
    std::unique_ptr<TSaveingImageForm> form_;
};
// How many notices were shown in this process (for hosts and tests that log them).
int ImageSavingNoticesShown();

// The process-wide collector of one open.
void AddSxfMessage(const std::string& Text, int Level);
// Shows the collected list (not in library mode) and frees the dialog in every case.
void ShowSxfMessages();
// The lines collected so far (for tests and hosts that log them).
std::vector<std::string> CollectedSxfMessages();

// The export-options dialog in its SXF form; false when cancelled or no application runs.
bool AskSxfExportOptions(bool HasAttributeDatabase, TExportOptions& Options);
// The database form of the linked-file dialog for a missing survey database; its
// result, and the chosen file after kLinkLocate (empty when cancelled).
int AskMissingSurveyDatabase(const std::string& MissingPath, bool SameNameInFolder, std::string& Located);
// The image form of the linked-file dialog for a missing image; its result, and the
// chosen picture after kLinkLocate (empty when cancelled). kLinkGiveUpAll when no
// application runs.
int AskMissingImage(const std::string& MissingPath, std::string& Located);

}  // namespace tallis
