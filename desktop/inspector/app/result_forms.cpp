/*
 * Builds the list form shared by the three kinds of check result, and the three forms that differ
 * in rows, columns and printer. A check adds a result through the derived form, which puts it into
 * rows_ and then tells the model, from which the tree view draws. The base constructor builds the
 * widgets and connects them to the handlers; the derived constructors add what is their own and
 * call DoCreate last. Closing and jumping are passed on through callbacks, while printing and CSV
 * output work directly on the rows. Column widths are loaded when the form is shown and saved when
 * it closes.
 */
#include "desktop/inspector/app/result_forms.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "desktop/common/settings/ext_registry.h"
#include "desktop/inspector/app/column_limits.h"
#include "desktop/inspector/app/csv_output.h"
#include "desktop/inspector/app/multi_form_container.h"
#include "desktop/inspector/app/print_surface.h"
#include "desktop/inspector/app/result_list_model.h"
#include "desktop/inspector/app/result_list_printer.h"
#include "desktop/inspector/app/program_forms.h"
#include "platform/qt/qt_text.h"
#include "platform/vcl/stdctrls.h"

namespace vcl = platform::vcl;
using platform::qt::ToQString;

namespace {

constexpr char kJumpHint[] = "  項目をダブルクリックすると、エラー箇所へジャンプすることができます。";

// A bar with the text and a close button at its right end.
QWidget* TitleBar(QWidget* Parent, const std::string& Text, QToolButton*& Close) {
    // The bar belongs to Parent. The button is handed back through Close so that the caller can
    // connect it, and the label's stretch of 1 pushes it to the right end.
    auto* bar = new QWidget(Parent);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(2, 0, 0, 0);
    layout->addWidget(new QLabel(ToQString(Text), bar), 1);
    Close = PaneCloseButton(bar);
    layout->addWidget(Close);
    return bar;
}

// The list view's grid lines: a line below and at the right of every cell.
class GridLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        // The cell is painted first so that its background does not cover the lines. Both lines
        // lie on the cell's own last pixels, so no neighbouring cell is drawn over.
        QStyledItemDelegate::paint(Painter, Option, Index);
        Painter->save();
        Painter->setPen(Option.palette.color(QPalette::Mid));
        const QRect cell = Option.rect;
        Painter->drawLine(cell.bottomLeft(), cell.bottomRight());
        Painter->drawLine(cell.topRight(), cell.bottomRight());
        Painter->restore();
    }
};

}  // namespace

std::vector<QIcon> ResultLevelIcons() {
    QStyle* style = QApplication::style();
    // The position in the vector is the level number, so the order must not change.
    return {style->standardIcon(QStyle::SP_MessageBoxWarning), style->standardIcon(QStyle::SP_MessageBoxCritical),
            style->standardIcon(QStyle::SP_MessageBoxInformation)};
}

// Takes ownership of the rows. CreatePrinter is pure virtual here and must not be called during
// this constructor.
TCustomResultListForm::TCustomResultListForm(QWidget* Owner, std::unique_ptr<TResultRows> Rows,
                                             const std::string& Name, const std::string& Caption,
                                             int HelpContext, const std::string& Title,
                                             const std::vector<TResultColumn>& Columns)
    : vcl::TForm(Owner), rows_(std::move(Rows)), columns_(Columns) {
    // The name also serves as the registry section of the column widths, so it must differ between
    // the forms. Changing it loses sight of the widths already stored.
    SetName(Name);
    SetCaption(Caption);
    // F1 in the docked list opens the list's own topic: the nearest context wins.
    setProperty("HelpContext", HelpContext);
    registry_ = std::make_unique<TExtRegistry>(nullptr);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    buttonPanel_ = new QWidget(this);
    auto* panelLayout = new QVBoxLayout(buttonPanel_);
    QToolButton* close1 = nullptr;
    panelLayout->addWidget(TitleBar(buttonPanel_, Title, close1));
    sbtPrint = AddPanelButton("結果印刷");
    sbtCSV = AddPanelButton("CSV出力");
    // The stretch comes after the two common buttons. A button that a derived constructor adds
    // later goes behind it and so stands at the bottom of the panel.
    panelLayout->addStretch();
    layout->addWidget(buttonPanel_);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    QToolButton* close2 = nullptr;
    rightLayout->addWidget(TitleBar(right, kJumpHint, close2));
    lvwError = new QTreeView(right);
    lvwError->setRootIsDecorated(false);
    // Spares the view from measuring every row, on the condition that all rows are equally high.
    lvwError->setUniformRowHeights(true);
    lvwError->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwError->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwError->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwError->setAllColumnsShowFocus(true);
    lvwError->header()->setSectionsClickable(false);
    // The last column keeps its given width, 900 in all three lists, and the view scrolls sideways
    // instead of squeezing it.
    lvwError->header()->setStretchLastSection(false);
    // Rows are added to and cleared from rows_ directly, not through the model, so each such
    // change must be followed by RowsChanged or RowsCleared.
    Model = new TResultListModel(*rows_, ResultLevelIcons(), this);
    lvwError->setModel(Model);
    // The view's default delegate is kept for drawing without grid lines. Setting another delegate
    // does not delete it, so SetGridLines can switch back and forth.
    plainDelegate_ = lvwError->itemDelegate();
    gridDelegate_ = new GridLineDelegate(lvwError);
    lvwError->setItemDelegate(gridDelegate_);
    // Must follow setModel, because the header has no columns to size until a model is set.
    for (std::size_t i = 0; i < columns_.size(); ++i) lvwError->setColumnWidth(i, columns_[i].Width);
    // Each column keeps to its own limits.
    KeepColumnLimits(*lvwError, [this](int Column) {
        // A column outside the table gets default limits, which keeps the index within columns_.
        if (Column < 0 || Column >= static_cast<int>(columns_.size())) return TColumnLimits{};
        // For example, 確認 with 40, 40, 40 stays at 40, NO. can move between 30 and 50, and a
        // column with 50 and 0 has only a lower limit.
        return TColumnLimits{columns_[Column].MinWidth, columns_[Column].MaxWidth};
    });
    rightLayout->addWidget(lvwError, 1);
    layout->addWidget(right, 1);

    // Both bars' buttons lead to the same handler, so either one closes the form.
    QObject::connect(close1, &QToolButton::clicked, this, [this] { sbtCloseClick(); });
    QObject::connect(close2, &QToolButton::clicked, this, [this] { sbtCloseClick(); });
    sbtPrint->OnClick = [this](QWidget*) { sbtPrintClick(); };
    sbtCSV->OnClick = [this](QWidget*) { sbtCSVClick(); };
    QObject::connect(lvwError, &QTreeView::doubleClicked, this, [this] { lvwErrorDblClick(); });
    OnShow = [this](vcl::TForm*) { FormShow(); };
    OnClose = [this](vcl::TForm*, vcl::TCloseAction&) { FormClose(); };
}

TCustomResultListForm::~TCustomResultListForm() = default;

// Appends at the end of the panel's layout. The cast relies on the constructor having given the
// panel a QVBoxLayout, so the panel must exist before the first call.
vcl::TButton* TCustomResultListForm::AddPanelButton(const std::string& Caption) {
    auto* button = new vcl::TButton(buttonPanel_);
    button->SetCaption(Caption);
    auto* layout = static_cast<QVBoxLayout*>(buttonPanel_->layout());
    layout->addWidget(button);
    return button;
}

void TCustomResultListForm::SetGridLines(bool Visible) {
    lvwError->setItemDelegate(Visible ? gridDelegate_ : plainDelegate_);
    lvwError->viewport()->update();
}

bool TCustomResultListForm::GridLines() const {
    // The delegate in use is itself the state, so no separate flag can disagree with what is
    // drawn.
    return lvwError->itemDelegate() == gridDelegate_;
}

void TCustomResultListForm::Clear() {
    // The rows are emptied before the model is told, so it finds the list already empty when it
    // reacts.
    rows_->Clear();
    Model->RowsCleared();
}

// To be paired with EndUpdate around a run of added rows.
void TCustomResultListForm::BeginUpdate() {
    Model->BeginUpdate();
    lvwError->viewport()->update();
}

void TCustomResultListForm::EndUpdate() { Model->EndUpdate(); }

// The derived Add methods call this after the row is in rows_, never before.
void TCustomResultListForm::RowsAdded() { Model->RowsChanged(); }

void TCustomResultListForm::FormShow() {
    // The section is set again before each load and save, so neither handler depends on the other
    // having run. Stored widths are applied over those from the constructor.
    registry_->SetSection(Name());
    LoadListViewColumnWidths(lvwError, *registry_);
}

void TCustomResultListForm::FormClose() {
    registry_->SetSection(Name());
    SaveListViewColumnWidths(lvwError, *registry_);
}

void TCustomResultListForm::sbtCloseClick() {
    // The form does not close itself; whoever set OnCloseForm decides what happens. Without a
    // callback the click has no effect.
    if (OnCloseForm) OnCloseForm(this);
}

void TCustomResultListForm::sbtCSVClick() {
    // The rows write their own lines, so one handler serves all three lists. The callback's number
    // is not used.
    OutputCsvWithInformation([this](TCsvList& List, int) { rows_->WriteCsvRows(List); },
                             kTargetErrorInfo, 0, Construction);
}

void TCustomResultListForm::sbtPrintClick() {
    std::unique_ptr<TPrintSurface> surface = CreatePrintSurface();
    // Without a surface nothing is printed, and no printer is created.
    if (!surface) return;
    // The derived form chooses the printer that fits its columns; the rest of the printing is
    // common.
    std::unique_ptr<TErrorListPrinter> printer = CreatePrinter();
    PrintResultList(*rows_, *printer, *surface, Construction);
}

void TCustomResultListForm::lvwErrorDblClick() {
    const QModelIndex current = lvwError->currentIndex();
    // The current index can stay valid when its row is not selected, so both are checked. The
    // empty parent index stands for the top level, where all rows of this flat list are.
    if (!current.isValid() || !lvwError->selectionModel()->isRowSelected(current.row(), {})) return;
    TErrorListItem& item = rows_->GetItem(current.row());
    // The row is ticked in column 0, 確認, before the jump and even if OnJump is empty. Going
    // through the model lets the view learn of the change.
    Model->setData(Model->index(current.row(), 0), Qt::Checked, Qt::CheckStateRole);
    if (OnJump) OnJump(this, item.Entity, item.Element);
}

// ---- The three lists ----

TfrmErrorList::TfrmErrorList(QWidget* Owner)
    : TCustomResultListForm(Owner, std::make_unique<TErrorListRows>(), "frmXMLErr", "データチェック結果", 8,
                            "データチェック結果   ",
                            {{"確認", 40, 40, 40},
                             {"NO.", 40, 30, 50},
                             {"管理フォルダ名", 100, 50, 0},
                             {"書類名 ・ ファイル名", 120, 50, 0},
                             {"項目名", 120, 50, 0},
                             {"入力内容", 120, 50, 0},
                             {"状態", 900, 50, 0}}) {
    // The base constructor has finished by now, so the panel and its layout exist.
    sbtSetting = AddPanelButton("CORINS設定");
    sbtSetting->setToolTip(ToQString("CORINSバージョン設定"));
    sbtSetting->OnClick = [this](QWidget*) { sbtSettingClick(); };
    DoCreate();
}

void TfrmErrorList::AddError(TCustomEntity* Entity, const TCustomElement* Element, int Code, int Level,
                             const std::string& Message, const TErrorRec& Record) {
    // The cast is valid because this form's constructor created rows_ as TErrorListRows. The other
    // two forms rely on the same pairing, so the rows type and the cast must change together.
    static_cast<TErrorListRows&>(*rows_).AddError(Entity, Element, Code, Level, Message, Record);
    RowsAdded();
}

void TfrmErrorList::sbtSettingClick() {
    // The button is passed as the sender, so the receiver can tell where the request came from.
    if (OnCorinsSetting) OnCorinsSetting(sbtSetting);
}

std::unique_ptr<TErrorListPrinter> TfrmErrorList::CreatePrinter() const {
    // The data check uses the base printer itself, while the layer and photo lists return classes
    // derived from it.
    return std::make_unique<TErrorListPrinter>();
}

TfrmLayerErrorList::TfrmLayerErrorList(QWidget* Owner)
    : TCustomResultListForm(Owner, std::make_unique<TLayerErrorListRows>(), "frmLayerErr", "レイヤ名チェック結果",
                            18, "レイヤ名チェック結果　　",
                            {{"確認", 40, 40, 40},
                             {"NO.", 40, 30, 50},
                             {"管理フォルダ名", 100, 50, 0},
                             {"図面名（ファイル名）", 120, 50, 0},
                             {"対象レイヤ", 120, 50, 0},
                             {"状態", 900, 50, 0}}) {
    // No extra button is needed here, so the base constructor's form is already complete.
    DoCreate();
}

void TfrmLayerErrorList::AddLayerResult(TPovDocument* Document, const vcl::TStrings* Layers, std::uint8_t Type) {
    static_cast<TLayerErrorListRows&>(*rows_).AddLayerResult(Document, Layers, Type);
    RowsAdded();
}

// The printer must match the six columns given in the constructor, so a change to one needs a look
// at the other.
std::unique_ptr<TErrorListPrinter> TfrmLayerErrorList::CreatePrinter() const {
    return std::make_unique<TLayerErrorListPrinter>();
}

TfrmPhotoVerifyErrorList::TfrmPhotoVerifyErrorList(QWidget* Owner)
    : TCustomResultListForm(Owner, std::make_unique<TPhotoVerifyErrorListRows>(), "frmPhotoVerifyErr",
                            "写真改竄チェック結果", 19, "写真改竄チェック結果　　",
                            {{"確認", 40, 40, 40},
                             {"NO.", 40, 30, 50},
                             {"管理フォルダ名", 100, 50, 0},
                             {"写真タイトル・ファイル名", 150, 50, 0},
                             {"状態", 900, 50, 0}}) {
    DoCreate();
}

void TfrmPhotoVerifyErrorList::AddPhotoResult(TCustomEntity* Entity, const std::string& PhotoText, int Level,
                                              const std::string& Message) {
    // PhotoText arrives ready for display; the form passes it on unchanged together with the level
    // and message.
    static_cast<TPhotoVerifyErrorListRows&>(*rows_).AddPhotoResult(Entity, PhotoText, Level, Message);
    RowsAdded();
}

std::unique_ptr<TErrorListPrinter> TfrmPhotoVerifyErrorList::CreatePrinter() const {
    return std::make_unique<TPhotoVerifyErrorListPrinter>();
}
