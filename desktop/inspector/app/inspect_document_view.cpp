/*
 * Shows one document of a deliverable for inspection, with its files, its state and its comment.
 * ShowDocument is the way in: it saves the comment of the document being left, rebuilds the list
 * of files that the navigator and the tabs share, may set a first state, and lets RefreshView fill
 * the controls from the model. Edits of the state go to the document at once, those of the comment
 * when another document is shown or the window closes. An observer on the deliverable brings state
 * changes made elsewhere back to the radio buttons. The relation window is made on first use, then
 * kept until this window is destroyed.
 */
#include "desktop/inspector/app/inspect_document_view.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QGroupBox>
#include <QStatusBar>
#include <QTabBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "desktop/common/controls/hint_label.h"
#include "desktop/common/controls/lmemo.h"
#include "desktop/common/settings/ext_registry.h"
#include "desktop/inspector/app/form_arranger.h"
#include "desktop/inspector/app/help_topics.h"
#include "desktop/inspector/app/inspect_state_images.h"
#include "desktop/inspector/app/inspect_view_controller.h"
#include "desktop/inspector/app/relation_view.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/inspect_state.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "desktop/inspector/model/relations.h"
#include "platform/qt/qt_text.h"
#include "platform/vcl/rtl/text_functions.h"

namespace vcl = platform::vcl;
using platform::qt::ToQString;

namespace {

// The height also serves as the record of the fold state: OnHide compares the panel with this
// value to decide what to store. Of the 88 pixels the bar takes 18 and the memo gets the other 70.
constexpr int kCommentHeight = 88;
constexpr int kFoldedCommentHeight = 18;

// Radio index and inspection state: 0 ↔ 1, 1 ↔ 2, 2 ↔ 0.
int StateOfIndex(int Index) {
    // With no button checked the index is -1, which also gives state 0.
    return Index == 0 ? 1 : Index == 1 ? 2 : 0;
}
int IndexOfState(int State) {
    // Any state other than 1 or 2 selects the third button, so an unknown value shows as state 0.
    return State == 1 ? 0 : State == 2 ? 1 : 2;
}

// A null document fails the cast and gives false, so callers may pass the current document
// unchecked.
bool HasAnyRelation(const TPovDocument* Document) {
    const auto* meeting = dynamic_cast<const TMeetDocument*>(Document);
    return meeting && meeting->RelationShip && meeting->RelationShip->HasRelations();
}

}  // namespace

// A drawing is judged by its number of files: one file gives false, two give true. Other documents
// are judged by type alone, so one that is not a TCollectedDocument counts as multi-file even with
// no files.
bool IsMultiFileDocument(const TPovDocument& Document) {
    if (const auto* drawing = dynamic_cast<const TDrawing*>(&Document)) {
        int files = 0;
        for (const auto& child : drawing->Children.Items) files += dynamic_cast<TPovFile*>(child.get()) != nullptr;
        return files >= 2;
    }
    return dynamic_cast<const TCollectedDocument*>(&Document) == nullptr;
}

// The entries hold plain pointers into the document, so the list must be rebuilt or emptied before
// the document or its files go. A single-file document that is not a TCollectedDocument gives an
// empty list.
TFileViewInfoList InspectFileEntries(const TPovDocument& Document) {
    TFileViewInfoList entries;
    if (IsMultiFileDocument(Document)) {
        for (const auto& child : Document.Children.Items)
            if (auto* file = dynamic_cast<TPovFile*>(child.get())) entries.push_back({file->GetName(), file->File.get(), file});
    } else if (const auto* collected = dynamic_cast<const TCollectedDocument*>(&Document)) {
        // The entry stands for the document itself and keeps a pointer that is not const, hence
        // the cast; nothing is changed here.
        entries.push_back({Document.GetName(), collected->GetFile(), const_cast<TPovDocument*>(&Document)});
    }
    return entries;
}

// ---- TfrmInspectStateEdit ----

TfrmInspectStateEdit::TfrmInspectStateEdit(QWidget* Owner) : vcl::TForm(Owner) {
    SetName("frmInspectStateEdit");
    // As a plain widget the form sits inside its owner's tool bar row instead of opening as a
    // window of its own.
    setWindowFlags(Qt::Widget);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    imgInspectState = new QLabel(this);
    imgInspectState->setObjectName("imgInspectState");
    imgInspectState->setFixedSize(36, 36);
    imgInspectState->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(imgInspectState);
    auto* group = new QGroupBox(ToQString(" 書類検査状態 "), this);
    group->setObjectName("rgpInspectState");
    auto* row = new QHBoxLayout(group);
    // The tool bar row is 44 high: the title and one row of buttons fit only without the
    // layout's default margins.
    row->setContentsMargins(8, 0, 8, 2);
    rgpInspectState = new QButtonGroup(this);
    const char* captions[] = {"検査済", "指摘あり", "－"};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(ToQString(captions[i]), group);
        // The button's id is its index, which StateOfIndex and IndexOfState rely on; the captions
        // must keep this order.
        rgpInspectState->addButton(button, i);
        row->addWidget(button);
    }
    layout->addWidget(group, 1);
    rgpInspectState->button(2)->setChecked(true);
    // idClicked comes from clicks, not from setChecked. SetState can therefore move the mark
    // without calling OnChange, and a state read from the model is not written back to it.
    connect(rgpInspectState, &QButtonGroup::idClicked, this, [this] {
        DrawPicture();
        if (OnChange) OnChange(this);
    });
    DrawPicture();
    DoCreate();
}

int TfrmInspectStateEdit::GetState() const {
    return StateOfIndex(rgpInspectState->checkedId());
}

void TfrmInspectStateEdit::SetState(int State) {
    const int index = IndexOfState(State);
    // An unchanged state returns before the focus is touched, so a refresh does not pull the focus
    // out of the comment.
    if (rgpInspectState->checkedId() == index) return;
    rgpInspectState->button(index)->setChecked(true);
    // The focus moves within this window only: a window that is not active keeps it for
    // when it is activated, and the active window stays the active one. (Activating the
    // window that was active before put a window that was just opening behind it.)
    rgpInspectState->button(index)->setFocus();
    // Needed here because setChecked does not raise idClicked, whose handler draws the picture
    // after a click.
    DrawPicture();
}

void TfrmInspectStateEdit::DrawPicture() {
    QPixmap picture(imgInspectState->size());
    picture.fill(palette().color(QPalette::Button));
    const std::vector<QIcon> icons = InspectStateIcons();
    const int state = GetState();
    // GetState gives 0 to 2, so only the upper bound needs a test; a state without an icon leaves
    // the plain background. A 16 x 16 image in the 36 x 36 picture lands at 10, 10.
    if (state < static_cast<int>(icons.size())) {
        QPainter painter(&picture);
        const QPixmap image = icons[state].pixmap(16, 16);
        painter.drawPixmap((picture.width() - image.width()) / 2, (picture.height() - image.height()) / 2, image);
    }
    imgInspectState->setPixmap(picture);
}

// ---- TfrmInspectDocumentView ----

TfrmInspectDocumentView::TfrmInspectDocumentView(QWidget* Owner, TInspectData* Deliverable)
    : vcl::TForm(Owner), deliverable_(Deliverable) {
    SetName("frmInspectDocumentView");
    SetCaption("書類検査");
    setMinimumSize(kMinClientWidth, kMinClientHeight);
    registry_ = std::make_unique<TExtRegistry>(nullptr);
    registry_->SetSection("frmInspectDocumentView");

    auto* menu = new QMenuBar(this);
    QMenu* file = menu->addMenu(ToQString("ファイル(&F)"));
    QMenu* view = menu->addMenu(ToQString("表示(&V)"));
    QMenu* tools = menu->addMenu(ToQString("ツール(&T)"));
    QMenu* window = menu->addMenu(ToQString("ウインドウ(&W)"));
    QMenu* help = menu->addMenu(ToQString("ヘルプ(&H)"));
    help->addAction(ToQString("目次(&C)"), this, [this] { ShowHelpContents(this); });
    help->addAction(ToQString("キーワードの検索(&K)"), this, [this] { ShowHelpIndex(this); });
    help->addAction(ToQString("説明(&H)"), this, [this] { ShowHelpTopic(this); });
    InstallHelpKey(this, 12);
    tlbPrevDoc = new QAction(ToQString("前書類"), this);
    tlbPrevDoc->setToolTip(ToQString("前の書類を表示"));
    tlbNextDoc = new QAction(ToQString("次書類"), this);
    tlbNextDoc->setToolTip(ToQString("次の書類を表示"));
    tlbRelation = new QAction(ToQString("関連資料"), this);
    tlbRelation->setToolTip(ToQString("関連資料画面を表示"));
    tlbClose = new QAction(ToQString("閉じる"), this);
    tlbClose->setToolTip(ToQString("画面を閉じる"));
    file->addAction(ToQString("閉じる(&C)"), this, [this] { Close(); });
    QAction* prev = view->addAction(ToQString("前の書類(&P)"), this, [this] { PrevDocClick(); });
    QAction* next = view->addAction(ToQString("次の書類(&N)"), this, [this] { NextDocClick(); });
    QAction* relation = view->addAction(ToQString("関連資料を表示(&R)"), this, [this] { RelationClick(); });
    // The menu items copy the enabled state of the tool bar actions whenever those change, so
    // UpdateCommands sets only the latter. The menu item is the connection's context, which ends
    // the connection when the item is destroyed.
    connect(tlbPrevDoc, &QAction::changed, prev, [this, prev] { prev->setEnabled(tlbPrevDoc->isEnabled()); });
    connect(tlbNextDoc, &QAction::changed, next, [this, next] { next->setEnabled(tlbNextDoc->isEnabled()); });
    connect(tlbRelation, &QAction::changed, relation, [this, relation] { relation->setEnabled(tlbRelation->isEnabled()); });
    QMenu* start = tools->addMenu(ToQString("画面起動時の検査状態(&S)"));
    mniExecInspected = start->addAction(ToQString("「検査済」にする(&S)"), this, [this] { SetExecInspectState(1); });
    mniExecNone = start->addAction(ToQString("「－」 にする(&N)"), this, [this] { SetExecInspectState(0); });
    for (QAction* item : {mniExecInspected, mniExecNone}) item->setCheckable(true);
    // The setting belongs to the shared controller, so another window may have changed it; the
    // check marks are read afresh each time the menu opens.
    connect(start, &QMenu::aboutToShow, this, [this] {
        const bool inspected = GetInspectViewController().Properties().ExecInspectState == 1;
        mniExecInspected->setChecked(inspected);
        mniExecNone->setChecked(!inspected);
    });
    QMenu* arrange = window->addMenu(ToQString("並べて表示(&A)"));
    mniArrangeDocument = arrange->addAction(ToQString("書類検査画面(&D)"), this, [this] { ArrangeDocumentClick(); });
    mniArrangeRelation = arrange->addAction(ToQString("関連資料画面(&R)"), this, [this] { ArrangeRelationClick(); });
    mniShowOther = window->addAction(ToQString("他の書類検査画面を表示(&S)"), this, [this] { ShowOtherClick(); });
    SetMenuBar(menu);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* pnlButton = new QWidget(this);
    pnlButton->setObjectName("pnlButton");
    pnlButton->setFixedHeight(44);
    auto* buttonRow = new QHBoxLayout(pnlButton);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    auto* toolBar = new QToolBar(pnlButton);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar->setIconSize(QSize(16, 16));
    tlbPrevDoc->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    tlbNextDoc->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    tlbRelation->setIcon(style()->standardIcon(QStyle::SP_DirLinkIcon));
    tlbClose->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    for (QAction* action : {tlbPrevDoc, tlbNextDoc, tlbRelation, tlbClose}) toolBar->addAction(action);
    buttonRow->addWidget(toolBar);
    auto* pnlInspectState = new QWidget(pnlButton);
    pnlInspectState->setObjectName("pnlInspectState");
    auto* stateRow = new QHBoxLayout(pnlInspectState);
    stateRow->setContentsMargins(0, 0, 0, 0);
    StateEdit = new TfrmInspectStateEdit(pnlInspectState);
    stateRow->addWidget(StateEdit);
    buttonRow->addWidget(pnlInspectState, 1);
    layout->addWidget(pnlButton);
    connect(tlbPrevDoc, &QAction::triggered, this, [this] { PrevDocClick(); });
    connect(tlbNextDoc, &QAction::triggered, this, [this] { NextDocClick(); });
    connect(tlbRelation, &QAction::triggered, this, [this] { RelationClick(); });
    connect(tlbClose, &QAction::triggered, this, [this] { Close(); });

    pnlNavigator = new QWidget(this);
    pnlNavigator->setObjectName("pnlNavigator");
    pnlNavigator->setFixedHeight(28);
    auto* naviRow = new QHBoxLayout(pnlNavigator);
    naviRow->setContentsMargins(2, 0, 2, 0);
    lblName = new QLabel(pnlNavigator);
    lblName->setObjectName("lblName");
    naviRow->addWidget(lblName, 1);
    // The navigator and the file tabs are handed the same Files list once. Afterwards ShowDocument
    // refills it and RefreshView has both load it again, so the two always number the files alike.
    Navigator = new TfrmFileNavigator(pnlNavigator, Files);
    naviRow->addWidget(Navigator, 1);
    tlbArrange = new QToolButton(pnlNavigator);
    tlbArrange->setObjectName("tlbArrange");
    tlbArrange->setText(ToQString("並べて表示"));
    auto* ppmArrange = new QMenu(tlbArrange);
    // These are the very actions of the window menu, so enabling or disabling one there takes
    // effect here too.
    ppmArrange->addAction(mniArrangeDocument);
    ppmArrange->addAction(mniArrangeRelation);
    tlbArrange->setMenu(ppmArrange);
    tlbArrange->setPopupMode(QToolButton::MenuButtonPopup);
    naviRow->addWidget(tlbArrange);
    layout->addWidget(pnlNavigator);
    connect(tlbArrange, &QToolButton::clicked, this, [this] { ArrangeClick(); });
    // The navigator's selection and the file tabs follow each other.
    Navigator->OnChange = [this](TfrmFileNavigator*) { FilesView->SetTabIndex(Navigator->GetIndex()); };

    auto* pnlPreview = new QWidget(this);
    pnlPreview->setObjectName("pnlPreview");
    auto* previewLayout = new QVBoxLayout(pnlPreview);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    FilesView = new TfrmFilesView(pnlPreview, Files);
    previewLayout->addWidget(FilesView, 1);
    FilesView->OnTabChange = [this](TfrmFilesView*) { Navigator->SetIndex(FilesView->TabIndex()); };
    layout->addWidget(pnlPreview, 1);

    pnlComment = new QWidget(this);
    pnlComment->setObjectName("pnlComment");
    auto* commentLayout = new QVBoxLayout(pnlComment);
    commentLayout->setContentsMargins(0, 0, 0, 0);
    commentLayout->setSpacing(0);
    auto* bar = new QWidget(pnlComment);
    bar->setObjectName("pnlCommentBar");
    // As high as the folded panel, so that folding leaves exactly this bar to be seen.
    bar->setFixedHeight(kFoldedCommentHeight);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(2, 0, 2, 0);
    auto* icon = new QLabel(bar);
    icon->setObjectName("imgComment");
    icon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(16, 16));
    barRow->addWidget(icon);
    barRow->addWidget(new QLabel(ToQString("検査コメント："), bar));
    lblLine = new THintLabel(bar);
    lblLine->SetMaxLength(30);
    barRow->addWidget(lblLine, 1);
    // The two small buttons keep their size at the bar's right end, the line shown or not.
    barRow->addStretch();
    btnMinimize = new QPushButton(bar);
    btnMinimize->setToolTip(ToQString("検査コメント欄を最小化"));
    btnMinimize->setIcon(style()->standardIcon(QStyle::SP_TitleBarMinButton));
    btnMaximize = new QPushButton(bar);
    btnMaximize->setToolTip(ToQString("検査コメント欄を表示"));
    btnMaximize->setIcon(style()->standardIcon(QStyle::SP_TitleBarMaxButton));
    for (QPushButton* button : {btnMinimize, btnMaximize}) {
        button->setFixedSize(20, kFoldedCommentHeight - 2);
        button->setIconSize(QSize(12, 12));
        barRow->addWidget(button);
    }
    commentLayout->addWidget(bar);
    memComment = new TLMemo(pnlComment);
    memComment->setLineWrapMode(QPlainTextEdit::NoWrap);
    memComment->SetMaxLine(10);
    commentLayout->addWidget(memComment, 1);
    layout->addWidget(pnlComment);
    connect(btnMinimize, &QPushButton::clicked, this, [this] { FoldComment(); });
    connect(btnMaximize, &QPushButton::clicked, this, [this] { UnfoldComment(); });
    auto* status = new QStatusBar(this);
    status->setObjectName("StatusBar");
    layout->addWidget(status);

    // Handles clicks only; with no document shown the choice goes nowhere. The document's state
    // change may come back through StateChanged, which then finds both sides equal and stops.
    StateEdit->OnChange = [this](TfrmInspectStateEdit*) {
        if (document_) document_->SetInspectState(static_cast<std::uint8_t>(StateEdit->GetState()));
    };
    observer_ = std::make_unique<TInspectStateObserver>();
    observer_->OnChange = vcl::TEvent<TPovDocument*>::Bind<&TfrmInspectDocumentView::StateChanged>(this);
    // Without a deliverable the observer stays unattached, and the window simply hears of no
    // outside changes.
    if (deliverable_) deliverable_->StateSubject->Attach(observer_.get());
    // The fold state is read on each show and written on each hide; when nothing is stored the
    // comment is open.
    OnShow = [this](vcl::TForm*) {
        if (registry_->ReadBool("VisibledComment", true))
            UnfoldComment();
        else
            FoldComment();
    };
    OnHide = [this](vcl::TForm*) { registry_->WriteBool("VisibledComment", pnlComment->height() == kCommentHeight); };
    OnClose = [this](vcl::TForm*, vcl::TCloseAction&) { FormClose(); };
    // Gives the panel, the memo and the two buttons one consistent state before the first show.
    UnfoldComment();
    DoCreate();
}

// The relation window is deleted by hand while this object's members still exist. Its close
// handler is taken off first, because that handler would call UpdateCommands on a window that is
// being destroyed.
TfrmInspectDocumentView::~TfrmInspectDocumentView() {
    if (RelationView) {
        RelationOpen = false;
        RelationView->OnCloseView = nullptr;
        delete RelationView;
        RelationView = nullptr;
    }
    // Subject is tested so that an observer that was never attached is not detached.
    if (observer_ && observer_->Subject) observer_->Subject->Detach(observer_.get());
}

void TfrmInspectDocumentView::FormClose() {
    // Nothing of the preview reacts while the window goes.
    FilesView->setEnabled(false);
    // The comment reaches the document before OnCloseView runs, so whoever handles the closing
    // finds it stored.
    StoreComment();
    if (OnCloseView) OnCloseView(this);
}

void TfrmInspectDocumentView::StoreComment() {
    // The modified flag separates typing from loading: RefreshView clears it after filling the
    // memo, so a comment nobody touched is not written back.
    if (!document_ || !memComment->document()->isModified()) return;
    vcl::TStringList lines;
    const std::string text = platform::qt::FromQString(memComment->toPlainText());
    size_t start = 0;
    // Empty text gives no lines at all. Otherwise start may equal the size, which keeps a last
    // empty line: "a\n" is split into "a" and "", and "a\n\nb" into "a", "" and "b".
    while (start <= text.size() && !text.empty()) {
        const size_t end = text.find('\n', start);
        lines.Add(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    document_->Comments.Assign(&lines);
    // Cleared so that a second call, such as closing right after a change of document, does not
    // store the same text again.
    memComment->document()->setModified(false);
}

void TfrmInspectDocumentView::ShowDocument(TPovDocument* Document) {
    // Showing the current document again does nothing, so a changed model has to be brought in
    // through RefreshView. It also means a null document is ignored while none is shown.
    if (Document == document_) return;
    // Must come before document_ changes; otherwise the text typed for the old document would be
    // stored in the new one.
    StoreComment();
    document_ = Document;
    // An open relation window follows the document. One that is not a TMeetDocument, or none at
    // all, closes it.
    if (RelationOpen && RelationView) {
        if (auto* meeting = dynamic_cast<TMeetDocument*>(Document))
            RelationView->ShowDocumentRelations(meeting);
        else
            RelationView->Close();
    }
    // The old entries point into the document being left, so the list is emptied even when no new
    // document follows.
    Files.clear();
    const bool multi = Document && IsMultiFileDocument(*Document);
    if (Document) Files = InspectFileEntries(*Document);
    lblName->clear();
    // A single-file document shows a line of the form "caption:value" in place of the navigator,
    // built from the folder's first summary caption and the document's first summary item. Without
    // an item the value stays empty and only "caption:" is shown.
    if (Document && !multi) {
        auto* folder = dynamic_cast<TPovFolder*>(Document->GetParent());
        if (folder && folder->SummaryCaptions.Count() > 0) {
            std::string line;
            if (Document->Summary && Document->Summary->GetCount() > 0) line = Document->Summary->GetItem(0);
            lblName->setText(ToQString(folder->SummaryCaptions[0] + ":" + line));
        }
    }
    // Starts false for an empty list, so a document without files does not receive the start
    // state.
    bool allPresent = !Files.empty();
    for (const TFileViewInfo& entry : Files) allPresent = allPresent && entry.File && entry.File->Exists();
    // Only a document still at state 0 whose files all exist gets the configured state; a result
    // already given is kept. It has to happen before RefreshView, which reads the state into the
    // radio buttons.
    if (Document && allPresent && Document->InspectState == 0)
        Document->SetInspectState(GetInspectViewController().Properties().ExecInspectState);

    // The navigator and the name label take turns in the same row, and the tabs appear together
    // with the navigator.
    Navigator->setVisible(multi);
    lblName->setVisible(!multi);
    FilesView->SetShowTabs(multi);
    UpdateCommands();
    RefreshView();
    // Comes last, so the handler meets a window that already shows the new document.
    if (OnDocumentShown) OnDocumentShown(this, Document);
}

// Everything is read from the model again, and the memo is overwritten. Typed text that should
// survive has to go through StoreComment first, as ShowDocument does.
void TfrmInspectDocumentView::RefreshView() {
    const std::string name = document_ ? document_->GetName() : std::string();
    SetCaption(name.empty() ? "書類検査" : "書類検査 - " + name);
    StateEdit->SetState(document_ ? document_->InspectState : 0);
    Navigator->LoadFiles();
    FilesView->LoadFiles();
    std::string comment;
    // The reverse of the splitting in StoreComment: the lines "a" and "b" become "a\nb", with no
    // break at the end.
    if (document_)
        for (int i = 0; i < document_->Comments.Count(); ++i) comment += (i ? "\n" : "") + document_->Comments[i];
    memComment->setPlainText(ToQString(comment));
    // Filling the memo is not an edit; with the flag clear StoreComment leaves the document's
    // lines alone until someone types.
    memComment->document()->setModified(false);
    const std::string first = document_ && document_->Comments.Count() > 0 ? document_->Comments[0] : std::string();
    // The placeholder appears when the whole comment is blank, not just when it has no lines: a
    // comment of spaces alone counts as none.
    lblLine->SetCaption(vcl::Trim(comment).empty() ? "(コメントなし)" : first);
}

// Works out the commands from the document, the number of open inspection windows and the relation
// window. It has to run after each change of document and whenever the relation window opens or
// closes.
void TfrmInspectDocumentView::UpdateCommands() {
    tlbRelation->setEnabled(HasAnyRelation(document_));
    tlbPrevDoc->setEnabled(document_ && document_->GetPrevDocument());
    tlbNextDoc->setEnabled(document_ && document_->GetNextDocument());
    const bool several = GetInspectViewController().Count() > 1;
    mniArrangeDocument->setEnabled(several);
    mniShowOther->setEnabled(several);
    // The relation window object outlives its closing, so the pointer alone is not enough;
    // RelationOpen tells whether it is on show.
    mniArrangeRelation->setEnabled(RelationView && RelationOpen);
    tlbArrange->setEnabled(mniArrangeDocument->isEnabled() || mniArrangeRelation->isEnabled());
    // Names the arrangement that ArrangeClick tries first, so the hint and the click agree.
    tlbArrange->setToolTip(ToQString(mniArrangeDocument->isEnabled() ? "書類検査画面と並べて表示"
                                                                       : "関連資料画面と並べて表示"));
}

void TfrmInspectDocumentView::RefreshPreview() {
    FilesView->RefreshPreview();
    if (RelationView) RelationView->RefreshPreview();
}

void TfrmInspectDocumentView::PrevDocClick() {
    if (document_ && document_->GetPrevDocument()) ShowDocument(document_->GetPrevDocument());
}

void TfrmInspectDocumentView::NextDocClick() {
    if (document_ && document_->GetNextDocument()) ShowDocument(document_->GetNextDocument());
}

void TfrmInspectDocumentView::RelationClick() {
    auto* meeting = dynamic_cast<TMeetDocument*>(document_);
    // Repeats the test behind the enabled state, so a call from elsewhere with an unsuitable
    // document does nothing.
    if (!meeting || !HasAnyRelation(meeting)) return;
    // Made once with this window as owner. Its close handler clears only the flag, so the next
    // click brings back the same object.
    if (!RelationView) {
        RelationView = new TfrmRelationView(this, deliverable_);
        RelationView->OnCloseView = [this](TfrmRelationView*) {
            RelationOpen = false;
            UpdateCommands();
        };
    }
    RelationView->BringToFront();
    // Set before UpdateCommands, which enables the arranging of the relation window only when this
    // flag is true.
    RelationOpen = true;
    RelationView->ShowDocumentRelations(meeting);
    UpdateCommands();
}

// Other inspection windows come before the relation window; with neither available the click does
// nothing.
void TfrmInspectDocumentView::ArrangeClick() {
    if (mniArrangeDocument->isEnabled())
        ArrangeDocumentClick();
    else if (mniArrangeRelation->isEnabled())
        ArrangeRelationClick();
}

void TfrmInspectDocumentView::ArrangeDocumentClick() {
    TInspectViewController& controller = GetInspectViewController();
    if (controller.Count() < 2) return;
    TfrmInspectDocumentView* partner = nullptr;
    // With exactly two windows the partner can only be the one that is not this, so no question is
    // asked. From three on the user chooses, and a null answer leaves the windows as they are.
    if (controller.Count() == 2)
        partner = controller.GetWindow(0) == this ? controller.GetWindow(1) : controller.GetWindow(0);
    else
        partner = SelectInspectWindow(this);
    if (!partner) return;
    ArrangeSideBySide(this, partner);
    // Brings this window to the front after the arranging, so work goes on where the command was
    // given.
    BringToFront();
}

void TfrmInspectDocumentView::ArrangeRelationClick() {
    if (!RelationView || !RelationOpen) return;
    ArrangeSideBySide(this, RelationView);
    BringToFront();
}

void TfrmInspectDocumentView::ShowOtherClick() {
    if (GetInspectViewController().Count() < 2) return;
    // A null answer means that no window was chosen, and nothing moves.
    if (TfrmInspectDocumentView* chosen = SelectInspectWindowToShow(this)) chosen->BringToFront();
}

void TfrmInspectDocumentView::SetExecInspectState(int Tag) {
    // Stored in the shared properties, so it holds for the documents that any inspection window
    // shows from now on. A tag other than 1 counts as 0.
    GetInspectViewController().Properties().ExecInspectState = Tag == 1 ? 1 : 0;
    mniExecInspected->setChecked(Tag == 1);
    mniExecNone->setChecked(Tag != 1);
}

void TfrmInspectDocumentView::FoldComment() {
    pnlComment->setFixedHeight(kFoldedCommentHeight);
    memComment->hide();
    lblLine->show();
    btnMinimize->setEnabled(false);
    btnMaximize->setEnabled(true);
    // The line is taken from the memo rather than the document, so text typed but not yet stored
    // shows in the folded bar. Of "a\nb" it shows "a"; without a break the whole text is taken.
    const std::string text = platform::qt::FromQString(memComment->toPlainText());
    const std::string first = text.substr(0, text.find('\n'));
    lblLine->SetCaption(vcl::Trim(text).empty() ? "(コメントなし)" : first);
}

// The one-line label goes, since the memo below shows the whole text. The buttons are set the
// opposite way to FoldComment, leaving only the one that can still do something enabled.
void TfrmInspectDocumentView::UnfoldComment() {
    pnlComment->setFixedHeight(kCommentHeight);
    memComment->show();
    lblLine->hide();
    btnMinimize->setEnabled(true);
    btnMaximize->setEnabled(false);
}

void TfrmInspectDocumentView::StateChanged(TPovDocument* Changed) {
    // Notices about other documents of the deliverable are passed over. The comparison ends the
    // circle after a click here: the document already holds the state that the buttons show.
    if (Changed == document_ && document_ && document_->InspectState != StateEdit->GetState())
        StateEdit->SetState(document_->InspectState);
}
