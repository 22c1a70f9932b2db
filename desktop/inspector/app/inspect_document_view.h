// TfrmInspectDocumentView, "書類検査": the inspector's window for one document. It
// previews the document's files, steps through the files and through the documents of
// the binder, sets the document's inspection state, takes the inspection comment, opens
// the related material of a meeting document and places itself beside another window.
// TfrmInspectStateEdit is the state editor of its tool bar.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/inspector/app/file_views.h"
#include "platform/vcl/forms.h"

class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabBar;
class QToolButton;
class TCustomEntity;
class TDeliveredFile;
class TExtRegistry;
class TFilePreviewPane;
class TInspectData;
class TInspectStateObserver;
class TLMemo;
class THintLabel;
class TPovDocument;
class TfrmRelationView;

// A document shows each of its files on a tab unless it is a collected document that is
// no drawing, or a drawing of fewer than two files.
bool IsMultiFileDocument(const TPovDocument& Document);
// The entries of the document's files (multi-file) or its one original file.
TFileViewInfoList InspectFileEntries(const TPovDocument& Document);

// Radio index 0 "検査済", 1 "指摘あり", 2 "－".
class TfrmInspectStateEdit : public platform::vcl::TForm {
public:
    explicit TfrmInspectStateEdit(QWidget* Owner);
    int GetState() const;
    void SetState(int State);

    std::function<void(TfrmInspectStateEdit* Sender)> OnChange;
    QButtonGroup* rgpInspectState = nullptr;
    QLabel* imgInspectState = nullptr;

private:
    void DrawPicture();
};

class TfrmInspectDocumentView : public platform::vcl::TForm {
public:
    static constexpr int kMinClientWidth = 494;
    static constexpr int kMinClientHeight = 356;

    // Deliverable: the one the documents belong to, whose state changes the window
    // follows (none: it follows none); it outlives the window.
    TfrmInspectDocumentView(QWidget* Owner, TInspectData* Deliverable);
    ~TfrmInspectDocumentView() override;

    void ShowDocument(TPovDocument* Document);
    void UpdateCommands();
    void RefreshPreview();
    TPovDocument* Document() const { return document_; }

    // Commands.
    void PrevDocClick();
    void NextDocClick();
    void RelationClick();
    void ArrangeClick();
    void ArrangeDocumentClick();
    void ArrangeRelationClick();
    void ShowOtherClick();
    void SetExecInspectState(int Tag);
    void FoldComment();
    void UnfoldComment();

    std::function<void(TfrmInspectDocumentView* Sender)> OnCloseView;
    std::function<void(QObject* Sender, TPovDocument* Document)> OnDocumentShown;

    TfrmInspectStateEdit* StateEdit = nullptr;
    QAction* tlbPrevDoc = nullptr;
    QAction* tlbNextDoc = nullptr;
    QAction* tlbRelation = nullptr;
    QAction* tlbClose = nullptr;
    QToolButton* tlbArrange = nullptr;
    QAction* mniArrangeDocument = nullptr;  // 書類検査画面(&D)
    QAction* mniArrangeRelation = nullptr;  // 関連資料画面(&R)
    QAction* mniShowOther = nullptr;        // 他の書類検査画面を表示(&S)
    QAction* mniExecInspected = nullptr;    // 「検査済」にする(&S)
    QAction* mniExecNone = nullptr;         // 「－」 にする(&N)
    QLabel* lblName = nullptr;
    QWidget* pnlNavigator = nullptr;
    TfrmFileNavigator* Navigator = nullptr;
    TfrmFilesView* FilesView = nullptr;
    QWidget* pnlComment = nullptr;
    THintLabel* lblLine = nullptr;
    QPushButton* btnMinimize = nullptr;
    QPushButton* btnMaximize = nullptr;
    TLMemo* memComment = nullptr;
    TFileViewInfoList Files;
    TfrmRelationView* RelationView = nullptr;
    bool RelationOpen = false;

private:
    void FormClose();
    void StoreComment();
    void RefreshView();
    void StateChanged(TPovDocument* Document);

    TInspectData* deliverable_;
    TPovDocument* document_ = nullptr;
    std::unique_ptr<TInspectStateObserver> observer_;
    std::unique_ptr<TExtRegistry> registry_;
};
