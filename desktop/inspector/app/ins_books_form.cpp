/*
 * Shows the installed editions in a flat two-column list that is reloaded on each show. The
 * constructor builds the list and connects two handlers: one redraws the line icons and undoes
 * selections, the other loads the books and then marks the form as shown. From then on the
 * selection handler clears whatever gets selected, with a flag to keep it from re-entering itself.
 */
#include "desktop/inspector/app/ins_books_form.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "desktop/common/controls/vcl_add_on.h"
#include "desktop/inspector/model/edition/pov_books.h"
#include "platform/qt/qt_text.h"

namespace vcl = platform::vcl;

TfrmInsBooks::TfrmInsBooks(QWidget* Owner) : vcl::TForm(Owner), books_(std::make_unique<TPovBooks>()) {
    SetName("frmInsBooks");
    SetBorderStyle(vcl::TBorderStyle::bsNone);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lvwSelStandard = new QTreeWidget(this);
    lvwSelStandard->setRootIsDecorated(false);
    lvwSelStandard->setColumnCount(2);
    lvwSelStandard->setHeaderLabels(
        {platform::qt::ToQString("要領(案)一覧"), platform::qt::ToQString("改訂日付")});
    lvwSelStandard->header()->setSectionsClickable(false);
    lvwSelStandard->header()->setSectionResizeMode(QHeaderView::Fixed);
    lvwSelStandard->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwSelStandard->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(lvwSelStandard);
    // Image 1 marks the selected line, image 0 the others; once shown, a selection is
    // taken back at once.
    QObject::connect(lvwSelStandard, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Clearing the selection below raises this same signal again; the flag makes that nested
        // call return at once.
        if (guarding_) return;
        if (shown_ && !lvwSelStandard->selectedItems().isEmpty()) {
            guarding_ = true;
            lvwSelStandard->clearSelection();
            lvwSelStandard->setCurrentItem(nullptr);
            // Pending events run while the flag is still set, so a selection change among them
            // cannot start a second round.
            QApplication::processEvents();
            guarding_ = false;
        }
        // After a selection was taken back no item is selected, so every line gets the file icon
        // again.
        QStyle* style = QApplication::style();
        for (int i = 0; i < lvwSelStandard->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = lvwSelStandard->topLevelItem(i);
            item->setIcon(0, style->standardIcon(item->isSelected() ? QStyle::SP_DialogApplyButton
                                                                    : QStyle::SP_FileIcon));
        }
    });
    OnShow = [this](vcl::TForm*) {
        LoadBooks();
        // Set only after the first load and never reset, so selections made while a later show
        // reloads the list are undone too.
        shown_ = true;
    };
    DoCreate();
}

// Defined here, where TPovBooks is a complete type; the header only declares it, and the
// unique_ptr could not delete it there.
TfrmInsBooks::~TfrmInsBooks() = default;

void TfrmInsBooks::LoadBooks() {
    // Books and lines are both emptied first, so showing the form again does not double the list.
    books_->Clear();
    books_->LoadBooks("");
    lvwSelStandard->clear();
    auto add = [this](const TPovBook& Book) {
        auto* item = new QTreeWidgetItem(
            lvwSelStandard, {platform::qt::ToQString(Book.Name), platform::qt::ToQString(Book.History)});
        item->setIcon(0, QApplication::style()->standardIcon(QStyle::SP_FileIcon));
    };
    // With a single edition only the default book is listed, and a null default leaves the list
    // empty.
    if (books_->HasSingleEdition()) {
        if (const TPovBook* book = books_->GetDefaultBook()) add(*book);
    } else {
        for (const auto& book : books_->Books) add(*book);
    }
    // The scroll bar's width comes off the first column: with a bar 17 wide the columns are 252
    // and 84.
    const int first = 269 - GetVScrollBarWidth(this);
    lvwSelStandard->header()->setMinimumSectionSize(0);
    lvwSelStandard->setColumnWidth(0, first);
    lvwSelStandard->setColumnWidth(1, 84);
}
