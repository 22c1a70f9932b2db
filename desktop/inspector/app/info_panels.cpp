/*
 * Builds two inspector panels, one for a construction and one for a document with its files. In
 * the document panel, a shown document fills the upper grid and the file list, and the selected
 * row then decides what the file's information grid shows. Every grid fill there goes through one
 * function that adds the current edition as context, so the edition has to be set before a
 * document is shown. The folder kind also has to be configured first, because it decides whether a
 * file's information lands in the lower grid or replaces the document's in the upper one. When
 * there is nothing to show, a placeholder record carries the message as its name. Both panels keep
 * plain pointers to model objects, which must stay alive while they are on display.
 */
#include "desktop/inspector/app/help_topics.h"
#include "desktop/inspector/app/info_panels.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QStyle>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeDatabase>
#include <QPainter>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "desktop/common/controls/gradate_panel.h"
#include "desktop/common/controls/hint_label.h"
#include "desktop/common/settings/ext_registry.h"
#include "desktop/common/system/program_data_dir.h"
#include "desktop/inspector/app/assistant_form.h"
#include "desktop/inspector/model/system_icons.h"
#include "desktop/inspector/app/info_grid.h"
#include "desktop/inspector/app/posted_layout.h"
#include "desktop/inspector/app/shell_icons.h"
#include "desktop/inspector/message_dlg.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/pov_nodes.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "platform/qt/qt_text.h"
#include "desktop/inspector/model/delivered_files.h"
#include "desktop/inspector/model/management_info.h"

namespace {

// The title bars' gradient start.
const QColor kSkyBlue(0x87, 0xCE, 0xEB);

}  // namespace

// Both forms pass an empty caption here and set the real one later, once their mode is known.
TGradatePanel* NewTitleBar(QWidget* Parent, const std::string& Caption) {
    auto* bar = new TGradatePanel(Parent);
    bar->Alignment = platform::vcl::TAlignment::taLeftJustify;
    bar->SetStartColor(kSkyBlue);
    bar->SetCaption(Caption);
    bar->setFixedHeight(22);
    return bar;
}

// Kinds 0 to 3 each have a sentence; any other kind yields an empty string rather than an error.
std::string InfoPlaceholderText(int Kind) {
    switch (Kind) {
        case 0: return std::string("書類を登録し") + "選択してください。";
        case 1: return std::string("書類を") + "選択してください。";
        case 2: return std::string("ファイルを") + "選択してください。";
        case 3: return "管理情報がありません。";
        default: return {};
    }
}

// The message travels as the name of a cleared record, so a grid can show it through the same path
// as real information. Clearing comes first because the record is reused from one message to the
// next.
void TInfoChanger::SetMessage(TPovInfo& Root, int Kind) const {
    Root.Clear();
    Root.SetName(InfoPlaceholderText(Kind));
}

std::string FileMissingText(const TCustomDeliveredFile* File) {
    // Line feed before carriage return, as the message has always been written.
    const std::string lines = "\n\r";
    // A null file has no media number to read, so this test must stay ahead of the others.
    if (!File) return "表示できるファイルがありません。";
    // Numbers below 1 mean no particular medium can be named, so the text asks for whichever one
    // has not been read yet. With MediaNumber 2 the last text is used instead and asks for
    // "2番目のメディア".
    if (File->MediaNumber < 1)
        return "読み込まれたメディアの中にファイルが見つかりません。" + lines +
               "読み込まれていないメディアを挿入してください。" + lines + lines +
               "OKボタンを選択後、「メイン画面」にて [メディア更新(F5)] を行ってください。";
    return "現在挿入されているメディアにファイルが見つかりません。" + lines + std::to_string(File->MediaNumber) +
           "番目のメディアを挿入してください。" + lines + lines + "OKボタンを選択後、" +
           "「メイン画面」にて [メディア更新(F5)] を行ってください。";
}

// Accepts null, which FileMissingText turns into its own message.
void ShowFileMissing(const TCustomDeliveredFile* File) {
    ShowMessageDlg(FileMissingText(File), platform::ui::MessageType::Information, platform::ui::kOk, 0);
}

// The cross is painted on the first call and then shared. It cannot be a namespace-level constant
// like the colours, because a QPixmap needs the application object to exist. The returned
// reference stays valid until the program ends.
const QPixmap& MissingFileOverlay() {
    static const QPixmap overlay = [] {
        QPixmap pixmap(8, 8);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setPen(QPen(QColor(200, 40, 40), 2));
        painter.drawLine(1, 1, 6, 6);
        painter.drawLine(6, 1, 1, 6);
        return pixmap;
    }();
    return overlay;
}

// Keeps only the address of Deliverable, which may be null; Refresh then shows an empty grid.
TfrmKojiInfo::TfrmKojiInfo(QWidget* Owner, const TInspectData* Deliverable)
    : platform::vcl::TForm(Owner), deliverable_(Deliverable) {
    SetName("frmKojiInfo");
    InstallHelpKey(this, 2);
    SetBorderStyle(platform::vcl::TBorderStyle::bsNone);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The title bar: the construction or folder icon, the mode's title, the construction name.
    pnlTop = NewTitleBar(this, "");
    auto* topLayout = new QHBoxLayout(pnlTop);
    topLayout->setContentsMargins(4, 0, 4, 0);
    QStyle* style = QApplication::style();
    imgTreeView = new QLabel(pnlTop);
    imgTreeView->setPixmap(style->standardIcon(QStyle::SP_DriveHDIcon).pixmap(16, 16));
    imgFolder = new QLabel(pnlTop);
    imgFolder->setPixmap(style->standardIcon(QStyle::SP_DirClosedIcon).pixmap(16, 16));
    lblKoji = new QLabel(platform::qt::ToQString("工事名："), pnlTop);
    lblKoj1 = new THintLabel(pnlTop);
    lblKoj1->SetMaxLength(51);
    topLayout->addWidget(imgTreeView);
    topLayout->addWidget(imgFolder);
    topLayout->addSpacing(90);
    topLayout->addWidget(lblKoji);
    topLayout->addWidget(lblKoj1, 1);
    layout->addWidget(pnlTop);
    // The hint with the binder icon in the gap of its sentence.
    pnlClient = new QWidget(this);
    pnlClient->setAutoFillBackground(true);
    auto* clientLayout = new QVBoxLayout(pnlClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    // The hint is placed by hand, outside the layout, so that the binder icon can be positioned
    // over its blanks. Only the grid is in clientLayout and fills the panel, and SetProjectMode
    // shows either the grid or the hint, never both.
    lblComment = new QLabel(
        platform::qt::ToQString("書類の確認は、バインダツリーでバインダ    を 選択してください。"), pnlClient);
    lblComment->move(16, 16);
    lblComment->adjustSize();
    // Created after the label, so it stacks above it and is not covered by the sentence.
    imgBinder = new QLabel(pnlClient);
    layout->addWidget(pnlClient, 1);
    grid = new TInfoGridView(pnlClient, "frmKojiInfoView");
    clientLayout->addWidget(grid, 1);
    Refresh();
    SetProjectMode(true);
    DoCreate();
}

// Switches between the project view (grid and construction name) and the folder view (hint with
// icon). The icon is measured and placed on every call, in both modes, so a changed font is picked
// up at the next switch.
void TfrmKojiInfo::SetProjectMode(bool ShowProject) {
    // The tree's binder picture, centred in the blanks after 「バインダ」 and on the line,
    // in the font the sentence has now.
    lblComment->adjustSize();
    const QFontMetrics metrics = lblComment->fontMetrics();
    const int before = metrics.horizontalAdvance(platform::qt::ToQString("書類の確認は、バインダツリーでバインダ"));
    const int blanks = metrics.horizontalAdvance(QStringLiteral("    "));
    // As large as the blanks allow: the fonts here have narrower blanks than 16 pixels.
    const int size = std::clamp(blanks - 2, 8, 16);
    imgBinder->setPixmap(BinderIcon(false).pixmap(size, size));
    imgBinder->resize(size, size);
    imgBinder->move(lblComment->x() + before + (blanks - size) / 2,
                    lblComment->y() + (lblComment->height() - size) / 2);
    grid->setVisible(ShowProject);
    lblComment->setVisible(!ShowProject);
    imgBinder->setVisible(!ShowProject);
    lblKoji->setVisible(ShowProject);
    lblKoj1->setVisible(ShowProject);
    imgTreeView->setVisible(ShowProject);
    imgFolder->setVisible(!ShowProject);
    // The leading wide blanks keep the left-justified caption clear of the icon that the layout
    // puts at the same edge.
    pnlTop->SetCaption(std::string("　　　") + (ShowProject ? "工事情報" : "フォルダ"));
}

// Only swaps the pointer. The grid keeps its old rows until Refresh is called, and the object must
// outlive its use here.
void TfrmKojiInfo::SetDeliverable(const TInspectData& Deliverable) {
    deliverable_ = &Deliverable;
}

// Each link may be absent: the deliverable, its construction folder, or the information in it. In
// all these cases the rows are emptied, so nothing of a previous construction remains.
void TfrmKojiInfo::Refresh() {
    const TConstructionFolder* construction =
        deliverable_ ? deliverable_->ConstructionFolder.get() : nullptr;
    if (construction && construction->ConstructionInfo)
        grid->SetRows(InfoGridRows(*construction->ConstructionInfo, 1, construction->Book.get()), 1);
    else
        grid->SetRows({});
}

void TfrmKojiInfo::SetConstructionName(const std::string& Text) {
    lblKoj1->SetCaption(Text);
}

bool TfrmKojiInfo::FocusField(const TPovField* Field) {
    return grid->FocusField(Field);
}

namespace {

const QColor kOrgFileColour(176, 255, 176);
const QColor kOrgFileHeader(240, 255, 240);

QIcon NothingIcon() {
    static const QIcon icon(platform::qt::ToQString(GetProgramDataDir() + "Img/nothing.ico"));
    return icon;
}

// The icon of an entry kind of the system image list: "\" a folder, else an extension.
QIcon IconOfKind(const std::string& Kind) {
    QFileIconProvider provider;
    if (Kind == "\\") return provider.icon(QAbstractFileIconProvider::Folder);
    // Only the extension is matched, so the made-up name need not exist on disk: ".pdf" is looked
    // up as "x.pdf".
    const QMimeType type = QMimeDatabase().mimeTypeForFile(platform::qt::ToQString("x" + Kind),
                                                           QMimeDatabase::MatchExtension);
    // Platforms without an icon theme give a null icon here, and the generic file icon takes over.
    const QIcon themed = QIcon::fromTheme(type.iconName());
    return themed.isNull() ? provider.icon(QAbstractFileIconProvider::File) : themed;
}

// Holds the row's TPovFile pointer as void*. It must be stored from a TPovFile* and cast back to
// exactly that type, since a void* keeps no type to adjust for. The row does not own the file.
constexpr int kFileRole = Qt::UserRole;
// True when the missing-file cross belongs over the row's icon.
constexpr int kOverlayRole = Qt::UserRole + 1;

// The file rows: highlighted when selected (inactive colours without the focus), the
// name cut with an ellipsis, the overlay over the icon of a missing file.
class TFileRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Paints the whole row itself without calling the base class, so anything the base would draw,
    // such as a check box, does not appear. The background goes first because the rest is drawn
    // over it.
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        const QWidget* list = Option.widget;
        const bool selected = Option.state & QStyle::State_Selected;
        const bool focused = list && list->hasFocus();
        const QPalette& palette = Option.palette;
        QColor fill = palette.color(QPalette::Base), text = palette.color(QPalette::Text);
        if (selected && focused) {
            fill = palette.color(QPalette::Highlight);
            text = palette.color(QPalette::HighlightedText);
        } else if (selected) {
            fill = palette.color(QPalette::Inactive, QPalette::Highlight).lighter(130);
            text = palette.color(QPalette::WindowText);
        }
        Painter->fillRect(Option.rect, fill);
        if (selected && focused) {
            QStyleOptionFocusRect rect;
            rect.rect = Option.rect;
            rect.palette = palette;
            // focused is true only when there is a widget, so list cannot be null here.
            list->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &rect, Painter, list);
        }
        const QIcon icon = Index.data(Qt::DecorationRole).value<QIcon>();
        // Centres a 16 pixel icon in the row: a row 20 pixels high leaves 2 above and 2 below.
        const QRect iconRect(Option.rect.left() + 2, Option.rect.top() + (Option.rect.height() - 16) / 2, 16, 16);
        icon.paint(Painter, iconRect);
        // QRect's bottom is its last row of pixels, not the one after it. For an icon from y 2 to
        // 17 the cross starts at 17 - 7 = 10, so its 8 pixels end at 17, flush with the icon's
        // lower left corner.
        if (Index.data(kOverlayRole).toBool()) Painter->drawPixmap(iconRect.bottomLeft() - QPoint(0, 7), MissingFileOverlay());
        // 22 is the 2 pixel margin, the 16 pixel icon and a gap of 4.
        const QRect textRect = Option.rect.adjusted(22, 0, -2, 0);
        Painter->setPen(text);
        Painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                          Option.fontMetrics.elidedText(Index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                        textRect.width()));
    }
};

QWidget* NewPart(QWidget* Parent, const char* Name) {
    auto* part = new QWidget(Parent);
    part->setObjectName(Name);
    auto* layout = new QVBoxLayout(part);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return part;
}

}  // namespace

// Tries in order: the icon of a file that exists, the remembered IconIndex with the overlay, and
// the "nothing" icon. Overlay is always written, so callers need not rely on its earlier value. A
// TSubstanceFile that no longer exists falls through to the second case.
QIcon FileRowIcon(const TCustomDeliveredFile* File, bool& Overlay) {
    Overlay = false;
    if (!File) return NothingIcon();
    if (const auto* substance = dynamic_cast<const TSubstanceFile*>(File); substance && substance->Exists())
        return IconOfKind(GetSystemIconKind(substance->GetSysIconIndex()));
    if (File->IconIndex >= 0) {
        Overlay = true;
        return IconOfKind(GetSystemIconKind(File->IconIndex));
    }
    return NothingIcon();
}

// Only the lower grid gets a reference category; the upper one is judged without it. HasReference
// can be true while Reference is null, namely when no document is shown or it has no information.
void TfrmDocumentInfo::ShowInfo(TInfoGridView& Grid, const TPovInfo& Info) {
    TInfoRuleContext context;
    context.Book = edition_;
    if (&Grid == lowerGrid && lowerGrid->OnGetReferenceCategory) {
        context.HasReference = true;
        context.Reference = lowerGrid->OnGetReferenceCategory();
    }
    Grid.SetRows(InfoGridRows(Info, Info.FolderKind, context), Info.FolderKind);
}

TfrmDocumentInfo::TfrmDocumentInfo(QWidget* Owner)
    : platform::vcl::TForm(Owner),
      upperPlaceholder_(std::make_unique<TPovInfo>()),
      lowerPlaceholder_(std::make_unique<TPovInfo>()) {
    SetName("frmDocumentInfo");
    InstallHelpKey(this, 5);
    SetCaption("管理情報");
    SetBorderStyle(platform::vcl::TBorderStyle::bsNone);
    layoutMessage_ = std::make_unique<TPostedLayout>(this, [this] { WMLayout(); });
    registry_ = std::make_unique<TExtRegistry>(nullptr);
    registry_->SetSection("frmDocumentInfo");
    // The second argument is the height used when no value has been stored.
    bottomHeight_ = registry_->ReadInteger("pnlBottomHeight", 270);
    orgFileInfoHeight_ = registry_->ReadInteger("pnlOrgFileInfoHeight", 130);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pnlTitleBar = NewTitleBar(this, "");
    auto* titleLayout = new QHBoxLayout(pnlTitleBar);
    titleLayout->setContentsMargins(0, 0, 2, 0);
    titleLayout->addStretch();
    btnShowAssistant = new QToolButton(pnlTitleBar);
    btnShowAssistant->setObjectName("btnShowAssistant");
    btnShowAssistant->setText(platform::qt::ToQString("アシスタント表示"));
    btnShowAssistant->setToolTip(platform::qt::ToQString("vizorozizi画面を表示"));
    btnShowAssistant->setCheckable(true);
    btnShowAssistant->setAutoRaise(true);
    titleLayout->addWidget(btnShowAssistant);
    layout->addWidget(pnlTitleBar);

    splUp = new QSplitter(Qt::Vertical, this);
    splUp->setChildrenCollapsible(false);
    // A QSplitter takes in child widgets as they are created, so the order of the NewPart calls is
    // the order from top to bottom.
    pnlInfo = NewPart(splUp, "pnlInfo");
    pnlInfo->setMinimumHeight(kBottomMinHeight + 1);
    upperGrid = new TInfoGridView(pnlInfo, "frmDocumentInfoView");
    pnlInfo->layout()->addWidget(upperGrid);
    pnlBottom = NewPart(splUp, "pnlBottom");
    pnlBottom->setMinimumHeight(kBottomMinHeight);
    splDown = new QSplitter(Qt::Vertical, pnlBottom);
    splDown->setChildrenCollapsible(false);
    pnlBottom->layout()->addWidget(splDown);
    pnlFile = NewPart(splDown, "pnlFile");
    pnlFile->setMinimumHeight(kOrgFileInfoMinHeight + 1);
    auto* fileTitle = new QLabel(platform::qt::ToQString("ファイル一覧"), pnlFile);
    QFont bold = fileTitle->font();
    bold.setBold(true);
    fileTitle->setFont(bold);
    pnlFile->layout()->addWidget(fileTitle);
    lsvFile = new QListWidget(pnlFile);
    // A view does not take ownership of its delegate; the list as parent is what frees it.
    lsvFile->setItemDelegate(new TFileRowDelegate(lsvFile));
    lsvFile->setContextMenuPolicy(Qt::CustomContextMenu);
    pnlFile->layout()->addWidget(lsvFile);
    ppmFileOpen = new QMenu(this);
    pmiFileOpen = ppmFileOpen->addAction(platform::qt::ToQString("開く(&O)"));
    pnlOrgFileInfo = NewPart(splDown, "pnlOrgFileInfo");
    pnlOrgFileInfo->setMinimumHeight(kOrgFileInfoMinHeight);
    lowerGrid = new TInfoGridView(pnlOrgFileInfo, "frmFileInfoView");
    pnlOrgFileInfo->layout()->addWidget(lowerGrid);
    layout->addWidget(splUp, 1);
    // The upper part gets what the lower one leaves. A form 600 high with 270 stored asks for 330
    // and 270, provided neither is under its minimum. If the stored height exceeds the form, the
    // subtraction goes negative and the minimum is used instead.
    splUp->setSizes({std::max(kBottomMinHeight + 1, height() - bottomHeight_), std::max(kBottomMinHeight, bottomHeight_)});
    splDown->setSizes({std::max(kOrgFileInfoMinHeight + 1, bottomHeight_ - orgFileInfoHeight_),
                       std::max(kOrgFileInfoMinHeight, orgFileInfoHeight_)});
    // File fields of meetings are judged against the document's "管理区分".
    lowerGrid->OnGetReferenceCategory = [this]() -> const TCategory* {
        return document_ ? document_->GetInfo() : nullptr;
    };
    SetOrgTitle(false);
    QObject::connect(lsvFile, &QListWidget::itemSelectionChanged, this, [this] { FileSelected(); });
    QObject::connect(lsvFile, &QListWidget::itemDoubleClicked, this, [this] { OpenSelectedFile(); });
    QObject::connect(lsvFile, &QListWidget::customContextMenuRequested, this, [this](const QPoint& At) {
        // The current item can be unselected, and OpenSelectedFile would then do nothing, so the
        // entry is greyed out.
        pmiFileOpen->setEnabled(lsvFile->currentItem() && lsvFile->currentItem()->isSelected());
        ppmFileOpen->popup(lsvFile->viewport()->mapToGlobal(At));
    });
    QObject::connect(pmiFileOpen, &QAction::triggered, this, [this] { OpenSelectedFile(); });
    // Connected to clicked, not toggled: the setChecked calls below do not emit clicked, so an
    // assistant opened or closed elsewhere updates the button without being opened or closed
    // again.
    QObject::connect(btnShowAssistant, &QToolButton::clicked, this, [this](bool Down) {
        if (Down)
            ShowAssistant(edition_);
        else
            CloseAssistant();
    });
    // Both handlers are registered under this form, the key by which the destructor removes them.
    // One left behind would touch a destroyed button.
    GetAssistantEventPool().OnAssistantShown.Add(this, [this] { btnShowAssistant->setChecked(true); });
    GetAssistantEventPool().OnAssistantHidden.Add(this, [this] { btnShowAssistant->setChecked(false); });
    for (QSplitter* splitter : {splUp, splDown})
        QObject::connect(splitter, &QSplitter::splitterMoved, this, [this] { PostLayoutMessage(); });
    ShowDocument(nullptr, nullptr);
    DoCreate();
}

// The list lets go of its selection handler before the placeholders are freed; the lower
// part's height is kept as the sum of its parts.
TfrmDocumentInfo::~TfrmDocumentInfo() {
    QObject::disconnect(lsvFile, nullptr, this, nullptr);
    // A folded panel has no useful height of its own, so the value read at start is written back
    // and the next session reopens at the old size.
    const int orgHeight = pnlOrgFileInfo->isHidden() ? orgFileInfoHeight_ : pnlOrgFileInfo->height();
    registry_->WriteInteger("pnlBottomHeight", pnlFile->height() + splDown->handleWidth() + orgHeight);
    registry_->WriteInteger("pnlOrgFileInfoHeight", orgHeight);
    GetAssistantEventPool().OnAssistantShown.Remove(this);
    GetAssistantEventPool().OnAssistantHidden.Remove(this);
}

// Redraws nothing; the edition takes effect the next time a grid is filled.
void TfrmDocumentInfo::SetEdition(const TPovBook* Edition) {
    edition_ = Edition;
}

void TfrmDocumentInfo::ShowDocument(QObject*, TPovDocument* Document) {
    // Set before any grid is filled, because the lower grid's reference category is taken from it.
    document_ = Document;
    {
        // Clearing the list would otherwise run FileSelected halfway through the change. The inner
        // scope lifts the block before the early return.
        const QSignalBlocker block(lsvFile);
        lsvFile->clear();
    }
    if (!Document) {
        TInfoChanger().SetMessage(*upperPlaceholder_, 1);
        ShowInfo(*upperGrid, *upperPlaceholder_);
        TInfoChanger().SetMessage(*lowerPlaceholder_, 2);
        ShowInfo(*lowerGrid, *lowerPlaceholder_);
        PostLayoutMessage();
        return;
    }
    if (const TPovInfo* info = Document->GetInfo()) ShowInfo(*upperGrid, *info);
    // Stays in force to the end of the function, so setCurrentRow does not trigger FileSelected;
    // the explicit call after it fills the grid exactly once.
    const QSignalBlocker block(lsvFile);
    for (const auto& child : Document->Children.Items)
        if (auto* file = dynamic_cast<TPovFile*>(child.get())) {
            const std::string path = file->File ? file->File->GetFileName() : file->GetName();
            // Accepts both separators, whatever the platform: "A\B/c.txt" is listed as "c.txt",
            // and a name without a separator is kept whole.
            const std::size_t slash = path.find_last_of("\\/");
            auto* item = new QListWidgetItem(
                platform::qt::ToQString(slash == std::string::npos ? path : path.substr(slash + 1)), lsvFile);
            item->setData(kFileRole, QVariant::fromValue(static_cast<void*>(file)));
            bool overlay = false;
            item->setIcon(FileRowIcon(file->File.get(), overlay));
            item->setData(kOverlayRole, overlay);
        }
    if (lsvFile->count() > 0) {
        lsvFile->setCurrentRow(0);
        FileSelected();
    } else {
        // The document's own information stays above, in either mode.
        TInfoChanger().SetMessage(*lowerPlaceholder_, 2);
        ShowInfo(*lowerGrid, *lowerPlaceholder_);
    }
    // The file's grid was filled last; the help is the document's selected field.
    upperGrid->RequestSelectedHelp();
    PostLayoutMessage();
}

// Asks for the help again whenever the form appears, because the request made in ShowDocument may
// date from when it was hidden.
void TfrmDocumentInfo::showEvent(QShowEvent* Event) {
    platform::vcl::TForm::showEvent(Event);
    upperGrid->RequestSelectedHelp();
}

bool TfrmDocumentInfo::FocusDocumentField(const TPovField* Field) {
    return upperGrid->FocusField(Field);
}

// Finds the row by pointer identity, so File must be the very object in the shown document; a null
// or foreign one returns false and leaves the selection alone.
bool TfrmDocumentInfo::FocusFileField(const TPovFile* File, const TPovField* Field) {
    for (int i = 0; i < lsvFile->count(); ++i) {
        QListWidgetItem* item = lsvFile->item(i);
        if (item->data(kFileRole).value<void*>() != File) continue;
        // Changing the row runs FileSelected at once through the signal, so the grid already holds
        // this file's fields when FocusField searches it.
        lsvFile->setCurrentItem(item);
        lsvFile->scrollToItem(item);
        lsvFile->setFocus();
        // In orgMode_ the file's information is in the upper grid, so the field is looked for
        // there.
        return (orgMode_ ? upperGrid : lowerGrid)->FocusField(Field);
    }
    return false;
}

// Shared by double click and menu. A row without a delivered file passes null on to
// ShowFileMissing, which has a message for it.
void TfrmDocumentInfo::OpenSelectedFile() {
    QListWidgetItem* item = lsvFile->currentItem();
    if (!item || !item->isSelected()) return;
    auto* file = static_cast<TPovFile*>(item->data(kFileRole).value<void*>());
    const TDeliveredFile* delivered = file ? file->File.get() : nullptr;
    if (delivered && delivered->Exists())
        delivered->OpenWithShell();
    else
        ShowFileMissing(delivered);
}

void TfrmDocumentInfo::SetOrgTitle(bool Org) {
    pnlTitleBar->SetCaption(Org ? "　　　ｵﾘｼﾞﾅﾙﾌｧｲﾙ管理情報" : "　　　管理情報");
    pnlTitleBar->SetStartColor(Org ? kOrgFileColour : kSkyBlue);
    if (Org)
        upperGrid->SetColours(kOrgFileColour, kOrgFileHeader);
    else
        upperGrid->RestoreColours();
}

void TfrmDocumentInfo::FoldOrgFileInfo(bool Visible) {
    // Returns when the panel is already as asked: shown gives isHidden false, which differs from
    // Visible true. isHidden reports the panel's own state, whereas isVisible would also be false
    // just because pnlBottom is hidden.
    if (pnlOrgFileInfo->isHidden() != Visible) return;
    pnlOrgFileInfo->setVisible(Visible);
}

// Chooses the visible parts for a folder kind. It refills no grid, so call it before ShowDocument,
// whose FileSelected call reads orgMode_.
void TfrmDocumentInfo::ConfigureForKind(std::uint8_t FolderKind, bool OrgFileSwitch) {
    orgMode_ = false;
    switch (FolderKind) {
        case 1:
            pnlInfo->show();
            pnlBottom->hide();
            break;
        case 2:
        case 6:
            orgMode_ = OrgFileSwitch;
            pnlInfo->show();
            pnlBottom->setVisible(orgMode_);
            // Here the list stays but the lower grid is folded, since the upper grid takes over
            // the file's information.
            if (orgMode_) FoldOrgFileInfo(false);
            break;
        case 3:
            pnlInfo->hide();
            pnlBottom->hide();
            break;
        case 4:
        case 5:
        case 7:
        case 8:
        case 19:
            pnlInfo->show();
            pnlBottom->show();
            FoldOrgFileInfo(true);
            break;
        // Other kinds leave the panels as they were; only orgMode_ and the title are reset.
        default: break;
    }
    SetOrgTitle(false);
}

// NewSize is what one side would take; the rest must stay strictly above the minimum. At height
// 600, with the 22 pixel title and a 5 pixel handle, a size of 400 leaves 173.
bool TfrmDocumentInfo::splUpCanResize(int NewSize) const {
    return height() - pnlTitleBar->height() - splUp->handleWidth() - NewSize > kBottomMinHeight;
}

bool TfrmDocumentInfo::splDownCanResize(int NewSize) const {
    return pnlBottom->height() - splDown->handleWidth() - NewSize > kOrgFileInfoMinHeight;
}

void TfrmDocumentInfo::PostLayoutMessage() {
    layoutMessage_->Post();
}

// Runs from the posted message and pushes a part that has become too small back to just above its
// minimum. It tests isVisible because heights of parts not on screen say nothing. setSizes does
// not emit splitterMoved, so the correction does not post another message.
void TfrmDocumentInfo::WMLayout() {
    if (pnlBottom->isVisible() && pnlInfo->isVisible() && pnlInfo->height() < kBottomMinHeight) {
        const int total = splUp->height() - splUp->handleWidth();
        // The two sizes add up to the total: with a minimum of 100 and 400 available they are 101
        // and 299. In a smaller window the lower part is still asked for at its minimum.
        splUp->setSizes({kBottomMinHeight + 1, std::max(kBottomMinHeight, total - kBottomMinHeight - 1)});
    }
    if (pnlOrgFileInfo->isVisible() && pnlFile->height() < kOrgFileInfoMinHeight) {
        const int total = splDown->height() - splDown->handleWidth();
        splDown->setSizes({kOrgFileInfoMinHeight + 1, std::max(kOrgFileInfoMinHeight, total - kOrgFileInfoMinHeight - 1)});
    }
}

void TfrmDocumentInfo::FileSelected() {
    QListWidgetItem* item = lsvFile->currentItem();
    // A current but unselected row counts as no file, so deselecting brings back the placeholder.
    auto* file = item && item->isSelected() ? static_cast<TPovFile*>(item->data(kFileRole).value<void*>()) : nullptr;
    if (orgMode_) {
        // A null file passes through the cast as null, so the title and colours return to normal
        // without a separate test.
        const auto* drawing = dynamic_cast<const TPovDrawingFile*>(file);
        SetOrgTitle(drawing && drawing->IsOrgFile);
        const TPovInfo* info = file ? file->GetInfo() : nullptr;
        // Information never read from an index file counts as none.
        if (info && !info->FromIndex) info = nullptr;
        // Prepared even when real information is found and then simply not shown. Kind 3 says the
        // file has no information, kind 2 asks for a file to be selected.
        TInfoChanger().SetMessage(*upperPlaceholder_, file ? 3 : 2);
        ShowInfo(*upperGrid, info ? *info : *upperPlaceholder_);
        return;
    }
    SetOrgTitle(false);
    if (file && file->GetInfo()) {
        ShowInfo(*lowerGrid, *file->GetInfo());
    } else {
        TInfoChanger().SetMessage(*lowerPlaceholder_, 2);
        ShowInfo(*lowerGrid, *lowerPlaceholder_);
    }
}
