// TfrmRelationView, "関連資料": the related material of a meeting document on three tabs
// (the chain of upper and lower meetings, the related drawings, the related photos),
// each with a preview of the selected item's file. The rows of each tab come from its
// relation list view controller.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/forms.h"
#include "platform/vcl/rtl/exceptions.h"

class QLabel;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;
class TDeliveredFile;
class TExtRegistry;
class TFilePreviewPane;
class TInspectData;
class TInspectStateObserver;
class TMeetDocument;
class TPovDocument;
class THintLabel;

// A meeting chain that runs back into itself.
class ERelationError : public platform::vcl::Exception {
public:
    ERelationError() : Exception("関連打合せ簿の循環参照エラー") {}
};

// One row of a relation list: the related document and what the row shows.
class TCustomRelationItem {
public:
    explicit TCustomRelationItem(TPovDocument* Document) : Document(Document) {}
    virtual ~TCustomRelationItem() = default;
    // The file to preview; null when there is none.
    virtual TDeliveredFile* GetFile() const = 0;
    bool IsValid() const;

    TPovDocument* Document;
    int StateImage = -1;  // -1: none
    std::string Caption;
    std::vector<std::string> SubItems;
};

// A meeting of the chain: 0 the target, 1 an upper, 2 a lower meeting. Its file is the
// first file of the meeting.
class TMeetRelationItem : public TCustomRelationItem {
public:
    TMeetRelationItem(TPovDocument* Document, int Mark) : TCustomRelationItem(Document), Mark(Mark) {}
    TDeliveredFile* GetFile() const override;
    int Mark;
};

// A related drawing or photo: its original file.
class TCollectDocumentRelationItem : public TCustomRelationItem {
public:
    using TCustomRelationItem::TCustomRelationItem;
    TDeliveredFile* GetFile() const override;
};

using TRelationItems = std::vector<std::unique_ptr<TCustomRelationItem>>;

class TCustomRelationListViewController {
public:
    virtual ~TCustomRelationListViewController() = default;
    // The rows of the target's relations of the controller's kind, in list order.
    virtual void Fill(TMeetDocument& Target, TRelationItems& Items) = 0;
    // Whether the list view draws a row itself.
    virtual bool CustomDrawItem(const TCustomRelationItem&) { return true; }
    virtual bool HasStateImages() const { return true; }
};

class TMeetRelationListViewController : public TCustomRelationListViewController {
public:
    // Raises ERelationError for a chain that meets a meeting it already listed.
    void Fill(TMeetDocument& Target, TRelationItems& Items) override;
    bool CustomDrawItem(const TCustomRelationItem&) override { return false; }
};

class TDrawRelationListViewController : public TCustomRelationListViewController {
public:
    void Fill(TMeetDocument& Target, TRelationItems& Items) override;
};

class TPhotographRelationListViewController : public TCustomRelationListViewController {
public:
    void Fill(TMeetDocument& Target, TRelationItems& Items) override;
    bool HasStateImages() const override { return false; }
};

class TfrmRelationView : public platform::vcl::TForm {
public:
    // Deliverable: the one whose state changes the rows follow (none: they follow none).
    explicit TfrmRelationView(QWidget* Owner, TInspectData* Deliverable = nullptr);
    ~TfrmRelationView() override;

    void ShowDocumentRelations(TMeetDocument* Document);
    void RefreshPreview();
    // Fills the list of the current tab.
    void FillList();
    void SelectClick();
    void UpdateSelectCommand();
    void SetTab(int Index);

    std::function<void(TfrmRelationView* Sender)> OnCloseView;

    QTabBar* tbcRelations = nullptr;
    QTreeWidget* lvwRelation = nullptr;
    QLabel* stcNoRelated = nullptr;
    QWidget* pnlPrecedent = nullptr;
    THintLabel* lblTargetDoc = nullptr;
    QAction* tlbSelected = nullptr;
    TRelationItems Items;
    // The item whose file is checked at the next idle moment; -1 when none.
    int PendingCheck = -1;

private:
    void ItemSelected();
    void StateChanged(TPovDocument* Document);
    void StoreColumnWidths(int Tab);
    TCustomRelationListViewController& Controller();

    TMeetDocument* target_ = nullptr;
    TPovDocument* lastPreviewed_ = nullptr;
    bool loading_ = false;
    bool destroying_ = false;
    int tab_ = 0;
    std::unique_ptr<TMeetRelationListViewController> meet_;
    std::unique_ptr<TDrawRelationListViewController> draw_;
    std::unique_ptr<TPhotographRelationListViewController> photo_;
    std::unique_ptr<TInspectStateObserver> observer_;
    std::unique_ptr<TExtRegistry> registry_;
    std::unique_ptr<TFilePreviewPane> preview_;
};
