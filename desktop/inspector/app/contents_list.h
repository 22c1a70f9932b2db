// The document contents list of the main window's right pane: the documents of the
// selected binder with their inspection state and summary columns. The layout, the
// columns and the rows are worked out by plain functions; TfrmDocumentContents shows
// them in a list view and keeps the column widths of each folder while the program runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/forms.h"

class QStandardItemModel;
class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QTreeView;
class TExtRegistry;
class TPovField;
class TPovFile;
class TCustomBinder;
class TfrmDocumentInfo;
class TInspectData;
class TPovDocument;
class TPovFolder;
class TInspectStateObserver;

// Which panes a binder shows. InfoKind: the information panel is configured for the
// binder's folder kind.
struct TContentsLayout {
    bool ListVisible = true;
    bool InfoVisible = false;
    bool InfoKind = false;
};

// FolderKind with its top bit cleared decides; InfoWish is the main window's toggle.
TContentsLayout ContentsLayoutForKind(std::uint8_t FolderKind, bool InfoWish);

// The folder whose captions and widths the binder's summary columns use; null when none.
TPovFolder* ColumnFolder(const TCustomBinder& Binder);

struct TContentsColumn {
    std::string Caption;
    int Width = 0;
    int MinWidth = 0;
    int MaxWidth = 0;  // 0: no maximum
};

// The state column, then one column per caption of the column folder.
std::vector<TContentsColumn> ContentsColumns(const TCustomBinder& Binder);
// Writes the widths of the summary columns (state column excluded) into the column
// folder's width list at their indexes; nothing without a column folder.
void StoreContentsWidths(const TCustomBinder& Binder, const std::vector<int>& SummaryWidths);

// "－", "検査済", "指摘あり".
std::string ContentsStateText(int State);

struct TContentsRow {
    TPovDocument* Document = nullptr;
    int State = 0;
    std::string Caption;
    std::vector<std::string> SummaryLines;
};

std::vector<TContentsRow> ContentsRows(const TCustomBinder& Binder);

class TfrmDocumentContents : public platform::vcl::TForm {
public:
    // Deliverable: the one whose binders it shows, whose state subject the observer is
    // attached to (none: until SetDeliverable).
    explicit TfrmDocumentContents(QWidget* Owner = nullptr, TInspectData* Deliverable = nullptr);
    ~TfrmDocumentContents() override;

    // The deliverable shown from now on (the main window's fresh one after a
    // construction switch), handed on to the information panel; AttachStateObserver
    // follows it to its state subject.
    void SetDeliverable(TInspectData& Deliverable);

    void ShowBinder(QObject* Sender, TCustomBinder* Binder);
    TPovDocument* SelectedDocument() const;
    void FocusDocument(TPovDocument* Document);
    // Stores the current binder's widths and forgets it.
    void ForgetBinder();
    // Registers the state observer with the deliverable's state subject.
    void AttachStateObserver();
    // Refreshes the state of the document's row.
    void StateChanged(TPovDocument* Document);

    // The main window's wish for the information pane, applied to the binder shown.
    void SetInfoWish(bool Wish);
    // After the main window corrected its layout: the information pane at least 200 wide
    // and never wider than leaves the list 200.
    void FitPanes();
    bool splCanResize(int NewSize) const;
    bool FocusDocumentField(TPovDocument* Document, const TPovField* Field);
    bool FocusFileField(const TPovFile* File, const TPovField* Field);
    // 選択(&S) and double click: the document in an inspection window.
    void pmiSelectClick();
    std::function<void(TPovDocument* Document)> OnShowDocument;
    // The state column's width that shows "指摘あり" with its picture, and its caption.
    int StateColumnWidth() const;
    // The information pane widened to what the shown document's captions and values
    // need, up to half the window, the list keeping its least width; nothing once the
    // user dragged the pane.
    void FitInfoPaneToContents();
    static constexpr int kPaneMinWidth = 200;
    // The user dragged the information pane: its width is theirs from then on. Kept
    // beside "pnlRightWidth" under this name.
    bool PaneDragged = false;
    static constexpr const char* kPaneDraggedValue = "pnlRightWidthDragged";
    bool InfoWish = false;
    std::function<void(QObject* Sender, TPovDocument* Document)> OnDocumentSelect;
    std::function<void(QObject* Sender, TPovDocument* Document)> OnItemSelect;

    QTreeView* lsv = nullptr;
    QStandardItemModel* Model = nullptr;
    QLabel* stxt = nullptr;
    QWidget* pnlClient = nullptr;
    QSplitter* spl = nullptr;
    QWidget* pnlRight = nullptr;
    TfrmDocumentInfo* DocumentInfo = nullptr;  // the information pane at the right
    QMenu* ppmListView = nullptr;
    QAction* pmiOpen = nullptr;
    QAction* pmiSepalate1 = nullptr;
    QAction* pmiSelect = nullptr;
    QAction* pmiSepalate2 = nullptr;
    QAction* pmiInspectState[3] = {};  // by the state each sets
    QAction* pmiInspectStateSuitable = nullptr;
    QAction* pmiInspectStateUnSitable = nullptr;
    QAction* pmiInspectStateNone = nullptr;

    // Shows 開く only for a collected document and enables the items with a selection.
    void ListViewPopup();
    // Opens the selected document's file, or tells that it is not on the inserted media.
    void pmiOpenClick();

private:
    void StoreWidths();
    void SelectionChanged();

    TInspectData* deliverable_;
    std::unique_ptr<TInspectStateObserver> observer_;
    std::unique_ptr<TExtRegistry> registry_;

    TCustomBinder* binder_ = nullptr;
    // The width of the state column, which it keeps while its binder is shown.
    int stateWidth_ = 80;
};
