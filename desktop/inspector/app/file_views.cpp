/*
 * Shows one list of files in two ways: as tabs above a preview pane, and as a drop-down with
 * buttons that step through it. Both views keep a reference to the caller's list, so the list must
 * outlive them. Tabs and drop-down items match entries by position alone, which is why LoadFiles
 * has to run again after the list changes. A new selection arrives through a Qt signal and leaves
 * through OnTabChange or OnChange; a flag raised while a view is refilled keeps those callbacks
 * quiet.
 */
#include "desktop/inspector/app/file_views.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include "desktop/inspector/app/file_preview.h"
#include "desktop/inspector/app/file_preview_pane.h"
#include "desktop/inspector/app/info_panels.h"
#include "desktop/inspector/model/delivered_files.h"
#include "desktop/inspector/model/entities.h"
#include "desktop/inspector/model/reading/folder_readers.h"
#include "platform/qt/qt_text.h"

namespace vcl = platform::vcl;
using platform::qt::ToQString;

// Only the low seven bits of the kind are compared, so 22 and 150 (128 + 22) both match. The kind
// is tested on the entity itself, while the name is looked for on it and on each ancestor. A null
// entity gives false, which PreviewEntry relies on.
bool IsIconFolderEntity(const TCustomEntity* Entity) {
    if (!Entity) return false;
    if ((Entity->GetKind() & 0x7F) == 22) return true;
    for (const TCustomEntity* e = Entity; e; e = e->GetParent())
        if (e->GetName() == "ICON") return true;
    return false;
}

// ---- TfrmFilesView ----

TfrmFilesView::TfrmFilesView(QWidget* Owner, const TFileViewInfoList& List) : vcl::TForm(Owner), list_(List) {
    SetName("frmFilesView");
    // Qt::Widget carries no window flag, so the form is laid out inside its owner instead of
    // opening as a window of its own.
    setWindowFlags(Qt::Widget);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tbcFiles = new QTabBar(this);
    tbcFiles->setObjectName("tbcFiles");
    layout->addWidget(tbcFiles);
    preview_ = MakeFilePreviewPane(this);
    layout->addWidget(preview_->Widget(), 1);
    // The bar also emits this signal while LoadFiles removes and adds tabs, hence the loading_
    // test. The preview is switched first, so a handler of OnTabChange already finds it on the new
    // entry.
    connect(tbcFiles, &QTabBar::currentChanged, this, [this](int Index) {
        if (loading_) return;
        PreviewEntry(Index);
        if (OnTabChange) OnTabChange(this);
    });
    DoCreate();
}

std::string EntryFilePath(const TFileViewInfo& Entry) {
    return Entry.File ? Entry.File->GetFileName() : std::string();
}

// Defined here because the header only forward-declares TFilePreviewPane, and unique_ptr needs the
// complete type to delete it.
TfrmFilesView::~TfrmFilesView() = default;

// An index outside the list, such as the -1 of a bar without tabs, empties the preview.
void TfrmFilesView::PreviewEntry(int Index) {
    if (Index < 0 || Index >= static_cast<int>(list_.size())) {
        preview_->PreviewFile({}, false);
        return;
    }
    const TFileViewInfo& entry = list_[Index];
    const std::string path = EntryFilePath(entry);
    const bool icon = IsIconFolderEntity(entry.Owner);
    // Owner can be dereferenced here because icon is true only for a non-null owner. The data word
    // is set before PreviewFile, which shows the icon file.
    if (icon) preview_->SetDataWord(DataWordOf(ConstructionFolderOf(*entry.Owner)));
    preview_->PreviewFile(path, icon);
    if (entry.File && !entry.File->Exists()) {
        // The medium message waits until the window has shown the state text.
        Pending = Index;
        // The zero timer fires once control is back in the event loop, and passing this as context
        // cancels it if the form is destroyed first.
        QTimer::singleShot(0, this, [this] {
            // Pending is taken and cleared before the message. If entries 2 and 5 are both found
            // missing before the first timer fires, that timer announces 5 and the second finds -1
            // and does nothing. The range is tested again because the list may have shrunk
            // meanwhile.
            const int pending = Pending;
            Pending = -1;
            if (pending >= 0 && pending < static_cast<int>(list_.size())) ShowFileMissing(list_[pending].File);
        });
    }
}

// The signal is muted during the rebuild, so the first entry is previewed by the direct call at
// the end and OnTabChange is not raised.
void TfrmFilesView::LoadFiles() {
    loading_ = true;
    tbcFiles->setUpdatesEnabled(false);
    while (tbcFiles->count() > 0) tbcFiles->removeTab(0);
    for (const TFileViewInfo& entry : list_) tbcFiles->addTab(ToQString(entry.Name));
    tbcFiles->setCurrentIndex(list_.empty() ? -1 : 0);
    tbcFiles->setUpdatesEnabled(true);
    loading_ = false;
    // With no entries there is no file to name, so the missing-file message gets null and is shown
    // at once, not through Pending.
    if (list_.empty()) {
        preview_->PreviewFile({}, false);
        ShowFileMissing(nullptr);
        return;
    }
    PreviewEntry(TabIndex());
}

void TfrmFilesView::SetShowTabs(bool Value) {
    tbcFiles->setVisible(Value);
}

void TfrmFilesView::RefreshPreview() {
    preview_->RepaintPicture();
}

// The pointer leads into the caller's list and is void once that list is changed.
const TFileViewInfo* TfrmFilesView::CurrentEntry() const {
    const int index = TabIndex();
    return index >= 0 && index < static_cast<int>(list_.size()) ? &list_[index] : nullptr;
}

int TfrmFilesView::TabIndex() const {
    return tbcFiles->currentIndex();
}

// A real change goes through the tab signal, so it previews the entry and raises OnTabChange,
// unlike SetIndex of the navigator.
void TfrmFilesView::SetTabIndex(int Index) {
    if (Index != tbcFiles->currentIndex()) tbcFiles->setCurrentIndex(Index);
}

// ---- TfrmFileNavigator ----

TfrmFileNavigator::TfrmFileNavigator(QWidget* Owner, const TFileViewInfoList& List)
    : vcl::TForm(Owner), list_(List) {
    SetName("frmFileNavigator");
    setWindowFlags(Qt::Widget);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    btnPrev = new QPushButton(ToQString("前ﾌｧｲﾙ"), this);
    btnPrev->setObjectName("btnPrev");
    cbxFileNavi = new QComboBox(this);
    cbxFileNavi->setObjectName("cbxFileNavi");
    btnNext = new QPushButton(ToQString("次ﾌｧｲﾙ"), this);
    btnNext->setObjectName("btnNext");
    layout->addWidget(btnPrev);
    layout->addWidget(cbxFileNavi, 1);
    layout->addWidget(btnNext);
    // The buttons only move the drop-down; its signal then does the rest, so a click and a choice
    // from the list take the same path.
    connect(btnPrev, &QPushButton::clicked, this, [this] { cbxFileNavi->setCurrentIndex(GetIndex() - 1); });
    connect(btnNext, &QPushButton::clicked, this, [this] { cbxFileNavi->setCurrentIndex(GetIndex() + 1); });
    connect(cbxFileNavi, &QComboBox::currentIndexChanged, this, [this](int Index) { Changed(Index); });
    UpdateButtons();
    DoCreate();
}

void TfrmFileNavigator::LoadFiles() {
    setting_ = true;
    cbxFileNavi->clear();
    for (const TFileViewInfo& entry : list_) cbxFileNavi->addItem(ToQString(entry.Name));
    cbxFileNavi->setCurrentIndex(list_.empty() ? -1 : 0);
    setting_ = false;
    UpdateButtons();
}

// The signal still reaches Changed, but setting_ holds back OnChange. An owner can therefore
// follow a selection made elsewhere without being called back.
void TfrmFileNavigator::SetIndex(int Index) {
    setting_ = true;
    cbxFileNavi->setCurrentIndex(Index);
    setting_ = false;
    UpdateButtons();
}

int TfrmFileNavigator::GetIndex() const {
    return cbxFileNavi->currentIndex();
}

// With three entries, index 0 enables only next, 1 enables both and 2 only previous. This keeps
// the steps of the buttons within the list. At -1 with entries present, next is enabled and leads
// to entry 0.
void TfrmFileNavigator::UpdateButtons() {
    const int index = GetIndex();
    btnPrev->setEnabled(index > 0);
    btnNext->setEnabled(!list_.empty() && index < static_cast<int>(list_.size()) - 1);
}

void TfrmFileNavigator::Changed(int) {
    UpdateButtons();
    if (!setting_ && OnChange) OnChange(this);
}
