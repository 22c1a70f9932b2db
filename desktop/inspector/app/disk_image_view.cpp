/*
 * Shows what the media of a deliverable hold as a tree in a modal form.
 * ShowDeliveryFolderStructure has the image made, then BuildTree fills the widget by walking the
 * folders through AddEntries, which calls itself for each entry. A node below the root carries
 * three item roles: the entry's address, its annotation and a key for its icon. The delegate reads
 * the annotation role back when it paints. The addresses are bare pointers into the image, so they
 * are valid only as long as its entries exist.
 */
#include "desktop/inspector/app/disk_image_view.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "desktop/common/controls/form_control.h"
#include "desktop/common/dialogs/wait_animation.h"
#include "desktop/inspector/app/help_topics.h"
#include "desktop/inspector/app/shell_icons.h"
#include "desktop/inspector/model/disk_image_folders.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/reading/disk_image.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "platform/qt/qt_text.h"
#include "platform/vcl/rtl/text_functions.h"
#include "platform/vcl/stdctrls.h"

namespace vcl = platform::vcl;
using platform::qt::ToQString;

namespace {

// Paints a node's annotation in blue, 4 pixels right of its text.
class TAnnotationDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        QStyledItemDelegate::paint(Painter, Option, Index);
        const QString note = Index.data(kAnnotationRole).toString();
        if (note.isEmpty()) return;
        QStyleOptionViewItem option = Option;
        // The option passed in does not hold the item's text and icon yet. initStyleOption fills
        // the copy from the index, and the widths below are measured on that.
        initStyleOption(&option, Index);
        const int textWidth = option.fontMetrics.horizontalAdvance(option.text);
        const int iconWidth = option.icon.isNull() ? 0 : option.decorationSize.width() + 4;
        // With an icon 16 pixels wide and 50 pixels of text the note starts at 20 + 50 + 8 = 78
        // from the left of the item; without an icon it starts at 58.
        QRect rect = option.rect.adjusted(iconWidth + textWidth + 4 + 4, 0, 0, 0);
        Painter->save();
        // The base colour covers the rest of the row first, so the blue note does not stand on the
        // selection highlight.
        Painter->fillRect(rect, option.palette.color(QPalette::Base));
        Painter->setPen(Qt::blue);
        Painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, note);
        Painter->restore();
    }
};

}  // namespace

std::string DiskImageCaption(const TCustomDeliveredFile& Entry) {
    return Entry.GetDisplayName();
}

std::string DiskImageAnnotation(const TCustomDeliveredFile& Entry) {
    if (dynamic_cast<const TDeliveredMediaFolder*>(&Entry)) return {};
    return Entry.GetDetail();
}

TfrmDiskImage::TfrmDiskImage(QWidget* Owner) : vcl::TForm(Owner) {
    SetName("frmDiskImage");
    SetCaption("成果品フォルダ構成");
    formControl_ = new TFormControl(this);
    formControl_->SetMinClientWidth(341);
    formControl_->SetMinClientHeight(444);
    formControl_->SetMaxClientWidth(0);
    formControl_->SetMaxClientHeight(0);
    InstallHelpKey(this, 16);
    auto* layout = new QVBoxLayout(this);
    tvwImage = new QTreeWidget(this);
    tvwImage->setObjectName("tvwImage");
    tvwImage->setHeaderHidden(true);
    tvwImage->setIndentation(19);
    tvwImage->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont font(ToQString("ＭＳ ゴシック"));
    font.setPixelSize(15);
    tvwImage->setFont(font);
    tvwImage->setItemDelegate(new TAnnotationDelegate(tvwImage));
    layout->addWidget(tvwImage, 1);
    auto* pnlImage = new QWidget(this);
    pnlImage->setObjectName("pnlImage");
    auto* bottom = new QHBoxLayout(pnlImage);
    auto* close = new vcl::TButton(pnlImage);
    close->setObjectName("btnClose");
    close->SetCaption("閉じる");
    close->ModalResult = vcl::mrOk;
    close->Cancel = true;
    bottom->addStretch(1);
    bottom->addWidget(close);
    bottom->addStretch(1);
    layout->addWidget(pnlImage);
    // The root stays open; other nodes repaint once when they open or close.
    connect(tvwImage, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* Item) {
        // Expanding the root from its own collapse signal is what keeps it open. Building holds
        // the handler off while BuildTree clears and refills the tree.
        if (!Building && Item == tvwImage->topLevelItem(0)) Item->setExpanded(true);
    });
    formControl_->Loaded();
    DoCreate();
}

TfrmDiskImage::~TfrmDiskImage() {
    // This body runs before the base form is torn down, so the form control goes while the form it
    // was given still exists.
    delete formControl_;
}

void TfrmDiskImage::AddEntries(QTreeWidgetItem* Parent, const TCustomDeliveredFile& Entry) {
    const auto* folder = dynamic_cast<const TCustomDeliveredFolder*>(&Entry);
    // Plain files end the recursion here; the caller has already made their node.
    if (!folder) return;
    for (int i = 0; i < folder->Items.GetCount(); ++i) {
        const TCustomDeliveredFile* item = folder->GetItem(i);
        if (!item) continue;
        auto* node = new QTreeWidgetItem(Parent);
        node->setText(0, ToQString(DiskImageCaption(*item)));
        node->setData(0, kAnnotationRole, ToQString(DiskImageAnnotation(*item)));
        node->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<const void*>(item)));
        // The medium test has to come before the folder test: a medium is a folder too and would
        // otherwise get the plain folder icon.
        if (const auto* medium = dynamic_cast<const TDeliveredMediaFolder*>(item)) {
            node->setIcon(0, ProgramImageIcon(medium->GetExists() ? "cd.ico" : "nocd.ico"));
            node->setData(0, Qt::UserRole + 2, medium->GetExists() ? "cd" : "nocd");
        } else if (dynamic_cast<const TCustomDeliveredFolder*>(item)) {
            node->setIcon(0, ProgramImageIcon("Folder.ico"));
            node->setData(0, Qt::UserRole + 2, "Folder");
        } else if (item->IconIndex >= 0) {
            // Index 0 counts as a real icon; only a negative index falls through to the "nothing"
            // icon.
            node->setIcon(0, SystemSmallIcon(item->IconIndex));
            node->setData(0, Qt::UserRole + 2, item->IconIndex);
        } else {
            node->setIcon(0, ProgramImageIcon("nothing.ico"));
            node->setData(0, Qt::UserRole + 2, "nothing");
        }
        AddEntries(node, *item);
    }
}

void TfrmDiskImage::BuildTree(const TDiskImageConstructionFolder& Root, const std::string& ConstructionName) {
    Building = true;
    tvwImage->clearSelection();
    tvwImage->setUpdatesEnabled(false);
    tvwImage->clear();
    auto* top = new QTreeWidgetItem(tvwImage);
    // Trimming comes before the test for empty, so a name of blanks alone also falls back to the
    // application title. The root node stands for the construction, and the entries of Root hang
    // directly below it.
    const std::string name = vcl::Trim(ConstructionName);
    top->setText(0, ToQString(name.empty() ? vcl::Application()->Title() : name));
    top->setIcon(0, ProgramImageIcon("Top.ico"));
    AddEntries(top, Root);
    top->setExpanded(true);
    tvwImage->setUpdatesEnabled(true);
    Building = false;
}

void ShowDeliveryFolderStructure(TInspectData& Deliverable) {
    TfrmDiskImage form;
    ShowWaitAnimation(0, "データ読み込み中...");
    // The image has to be made before its Root is read below. The wait window is taken down before
    // the modal form opens, and a deliverable without a construction folder passes an empty name,
    // which gives the application title.
    Deliverable.DiskImage->Make();
    HideWaitAnimation();
    const TConstructionFolder* construction = Deliverable.ConstructionFolder.get();
    form.BuildTree(*Deliverable.DiskImage->Root,
                   construction ? construction->GetName() : std::string());
    form.ShowModal();
}
