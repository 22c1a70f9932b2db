// What the information panels show when there is nothing to show, and the message that
// a file is not on the inserted media, which every view that opens files uses.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <QIcon>

#include "platform/vcl/forms.h"

class TCustomDeliveredFile;
class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPixmap;
class QSplitter;
class QToolButton;
class TExtRegistry;
class TPostedLayout;
class TGradatePanel;
class TPovFile;
class TPovDocument;
class THintLabel;
class TInfoGridView;
class TInspectData;
class TPovBook;
class TPovField;
class TPovInfo;

// The sky-blue gradient title bar of the panes, its caption at the left.
TGradatePanel* NewTitleBar(QWidget* Parent, const std::string& Caption);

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
// The 8 x 8 mark laid over the icon of a file that is not on the inserted media.
const QPixmap& MissingFileOverlay();

// The construction's information, or for a management folder a hint to choose a binder.
class TfrmKojiInfo : public platform::vcl::TForm {
public:
    // Deliverable: the one whose construction it shows (none: an empty grid); it
    // outlives the form or is replaced through SetDeliverable before it goes.
    explicit TfrmKojiInfo(QWidget* Owner = nullptr, const TInspectData* Deliverable = nullptr);

    void SetDeliverable(const TInspectData& Deliverable);
    // True: the construction view; false: the folder hint.
    void SetProjectMode(bool ShowProject);
    // The grid again from the deliverable's construction information.
    void Refresh();
    // Cut at 51 characters in the title bar, whole in the hint.
    void SetConstructionName(const std::string& Text);
    bool FocusField(const TPovField* Field);

    TGradatePanel* pnlTop = nullptr;
    QLabel* imgTreeView = nullptr;
    QLabel* imgFolder = nullptr;
    QLabel* lblKoji = nullptr;
    THintLabel* lblKoj1 = nullptr;
    QWidget* pnlClient = nullptr;
    QLabel* lblComment = nullptr;
    QLabel* imgBinder = nullptr;
    TInfoGridView* grid = nullptr;

private:
    const TInspectData* deliverable_;
};

// The selected document's information above, its files in the middle and the selected
// file's information below; sizes kept in the registry section "frmDocumentInfo".
class TfrmDocumentInfo : public platform::vcl::TForm {
public:
    explicit TfrmDocumentInfo(QWidget* Owner = nullptr);
    ~TfrmDocumentInfo() override;

    void ShowDocument(QObject* Sender, TPovDocument* Document);
    // The edition of the deliverable shown, by whose rules the information is judged and
    // whose help the assistant shows; none before one is given. It outlives the form or
    // is replaced before it goes.
    void SetEdition(const TPovBook* Edition);
    // OrgFileSwitch: the edition keeps original-file information; for drawings the file
    // list then drives the upper grid and the lower one is folded away.
    void ConfigureForKind(std::uint8_t FolderKind, bool OrgFileSwitch);
    bool FocusDocumentField(const TPovField* Field);
    // Selects the file's row, then focuses the field in the grid that shows the file.
    bool FocusFileField(const TPovFile* File, const TPovField* Field);
    // The selected file opened with its program, or the message that it is not there.
    void OpenSelectedFile();
    // WM_USER + 161: the parts back to their least heights.
    void PostLayoutMessage();
    // The splitters' tests of a new size of the lower part and of the file-information part.
    bool splUpCanResize(int NewSize) const;
    bool splDownCanResize(int NewSize) const;
    bool OrgMode() const { return orgMode_; }

    TGradatePanel* pnlTitleBar = nullptr;
    QToolButton* btnShowAssistant = nullptr;
    QSplitter* splUp = nullptr;
    QWidget* pnlInfo = nullptr;
    TInfoGridView* upperGrid = nullptr;
    QWidget* pnlBottom = nullptr;
    QSplitter* splDown = nullptr;
    QWidget* pnlFile = nullptr;
    QListWidget* lsvFile = nullptr;
    QMenu* ppmFileOpen = nullptr;
    QAction* pmiFileOpen = nullptr;
    QWidget* pnlOrgFileInfo = nullptr;
    TInfoGridView* lowerGrid = nullptr;

    static constexpr int kBottomMinHeight = 123;
    static constexpr int kOrgFileInfoMinHeight = 60;

protected:
    // Shown after its grids, it gives the assistant the document's own field.
    void showEvent(QShowEvent* Event) override;

private:
    void FileSelected();
    void SetOrgTitle(bool Org);
    void FoldOrgFileInfo(bool Visible);
    void WMLayout();
    void ShowInfo(TInfoGridView& Grid, const TPovInfo& Info);

    TPovDocument* document_ = nullptr;
    const TPovBook* edition_ = nullptr;
    bool orgMode_ = false;
    std::unique_ptr<TPostedLayout> layoutMessage_;
    int bottomHeight_ = 270;
    int orgFileInfoHeight_ = 130;
    std::unique_ptr<TExtRegistry> registry_;
    std::unique_ptr<TPovInfo> upperPlaceholder_;
    std::unique_ptr<TPovInfo> lowerPlaceholder_;
};

// The icon a file row shows: its system icon when it exists, else the one remembered from
// the medium it was read from, else the icon of a file that is not there. Overlay: the
// file is missing but its icon is known.
QIcon FileRowIcon(const TCustomDeliveredFile* File, bool& Overlay);
