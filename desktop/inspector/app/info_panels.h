// What the information panels show when there is nothing to show, and the message that
// a file is not on the inserted media, which every view that opens files uses.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/vcl/forms.h"

class TCustomDeliveredFile;
class QLabel;
class QListWidget;
class TPovDocument;
class THintLabel;
class TInfoGridView;
class TPovField;
class TPovInfo;

// 0 register and choose a document, 1 choose a document, 2 choose a file, 3 no
// information; "" for any other kind.
std::string InfoPlaceholderText(int Kind);

// Empties the root and names it with the placeholder text, so a grid shows the one
// grey category row.
class TInfoChanger {
public:
    void SetMessage(TPovInfo& Root, int Kind) const;
};

// No file, a file on no inserted medium, or a file of a medium that is not inserted.
std::string FileMissingText(const TCustomDeliveredFile* File);
// The text in an information box with an OK button.
void ShowFileMissing(const TCustomDeliveredFile* File);

// The construction's information, or for a management folder a hint to choose a binder.
class TfrmKojiInfo : public platform::vcl::TForm {
public:
    explicit TfrmKojiInfo(QWidget* Owner = nullptr);

    // True: the construction view; false: the folder hint.
    void SetProjectMode(bool ShowProject);
    // The grid again from the opened deliverable's construction information.
    void Refresh();
    // Cut at 51 characters in the title bar, whole in the hint.
    void SetConstructionName(const std::string& Text);
    bool FocusField(const TPovField* Field);

    QLabel* pnlTop = nullptr;
    QLabel* lblKoji = nullptr;
    THintLabel* lblKoj1 = nullptr;
    QLabel* lblComment = nullptr;
    TInfoGridView* grid = nullptr;
};

// The selected document's information above, its files in the middle and the selected
// file's information below.
class TfrmDocumentInfo : public platform::vcl::TForm {
public:
    explicit TfrmDocumentInfo(QWidget* Owner = nullptr);
    ~TfrmDocumentInfo() override;

    void ShowDocument(QObject* Sender, TPovDocument* Document);
    // OrgFileSwitch: the edition keeps original-file information; for drawings the file
    // list then drives the upper grid and the lower one is folded away.
    void ConfigureForKind(std::uint8_t FolderKind, bool OrgFileSwitch);

    QLabel* pnlTitleBar = nullptr;
    TInfoGridView* upperGrid = nullptr;
    QWidget* pnlBottom = nullptr;
    QListWidget* lsvFile = nullptr;
    TInfoGridView* lowerGrid = nullptr;

private:
    void FileSelected();

    void SetOrgTitle(bool Org);

    TPovDocument* document_ = nullptr;
    bool orgMode_ = false;
    std::unique_ptr<TPovInfo> upperPlaceholder_;
    std::unique_ptr<TPovInfo> lowerPlaceholder_;
};
