/*
 * Shows the standard-selection form and turns its clicks into calls on State, which holds the
 * list, the filter and the rules. The constructor builds the controls, connects them, opens State
 * and then fills the controls from it. A filter change goes through ExtractClick and a list
 * command through AfterCommand; both refill the grid and then refresh the commands for the
 * selected row. Grid row 0 is the heading, so row r shows item r - 1 of State's list. While
 * updating_ is set, control events are ignored, so that filling the controls does not count as
 * user input.
 */
#include "desktop/photocheck/sel_ent_type_form.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QMouseEvent>
#include <QMenuBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include "desktop/common/controls/ext_grid3.h"
#include "desktop/common/controls/form_control.h"
#include "desktop/common/settings/ext_registry.h"
#include "desktop/photocheck/checker_tools.h"
#include "desktop/photocheck/ent_type_edit_form.h"
#include "desktop/photocheck/fill_grid.h"
#include "desktop/photocheck/photo_prompts.h"
#include "platform/qt/qt_text.h"

namespace {

QString Q(const std::string& Text) {
    return platform::qt::ToQString(Text);
}

// Class library colours are BGR.
const QColor kInUseRed(0xFF, 0, 0);          // 255
// The library value holds blue in its high byte, so $FFB0B0 is blue FF, green B0, red B0, and the
// parts are given here in the opposite order.
const QColor kNationalBlue(0xB0, 0xB0, 0xFF);  // $FFB0B0

constexpr int kInformationIcon = 2;

}  // namespace

// State keeps working on the caller's List, so additions, edits and deletions reach the caller
// even when the form is cancelled.
TfrmSelEntType::TfrmSelEntType(TEntTypeList& List, int DataDTDVer, int DataKind, TExtRegistry* Store,
                               QWidget* Owner)
    : vcl::TForm(Owner), State(List, DataDTDVer, DataKind, Store) {
    SetName("frmSelEntType");
    SetCaption("適用基準（案）選択");
    QFont font(Q("ＭＳ Ｐゴシック"));
    font.setPixelSize(12);
    setFont(font);

    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(Q("ファイル(&F)"));
    mnuOK = file->addAction(Q("決定 (&G)"));
    mnuEdit = file->addAction(Q("確認 (&K)..."));
    file->addSeparator();
    mnuNew = file->addAction(Q("新規作成 (&N)..."));
    mnuDelete = file->addAction(Q("削除 (&D)"));
    mnuDup = file->addAction(Q("複写 (&F)"));
    file->addSeparator();
    mnuSave = file->addAction(Q("保存 (&S)..."));
    mnuTake = file->addAction(Q("取り込み (&T)..."));
    mnuEntrySep = file->addSeparator();
    mnuEntry = file->addAction(Q("使用中の適用基準（案）を登録 (&A)"));
    file->addSeparator();
    mnuClose = file->addAction(Q("閉じる(&C)"));
    mnuSettings = bar->addMenu(Q("設定(&S)"));
    mnuChkKSS = mnuSettings->addAction(Q("「大分類」「工種」「種別」「細別」の関連チェックを行う (&C)"));
    mnuChkKSS->setCheckable(true);
    mnuChkKSS->setChecked(true);
    SetMenuBar(bar);
    // The client below the menu bar.
    SetClientSize(788, 376);

    // The tool bar stands below the menu bar at the client's top; the other controls are
    // placed in client coordinates below it.
    auto* tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tools->setIconSize(QSize(16, 16));
    tools->resize(788, 40);
    vcl::SetAlign(tools, vcl::TAlign::alTop);
    QStyle* look = style();
    btnOK = tools->addAction(look->standardIcon(QStyle::SP_DialogApplyButton), Q("決定"));
    btnEdit = tools->addAction(look->standardIcon(QStyle::SP_FileDialogContentsView), Q("確認"));
    btnNew = tools->addAction(look->standardIcon(QStyle::SP_FileIcon), Q("新規"));
    btnDelete = tools->addAction(look->standardIcon(QStyle::SP_TrashIcon), Q("削除"));
    btnDup = tools->addAction(look->standardIcon(QStyle::SP_FileLinkIcon), Q("複写"));
    btnClose = tools->addAction(look->standardIcon(QStyle::SP_DialogCloseButton), Q("閉じる"));

    grpInUse = new QGroupBox(Q(" この工事で使用する適用基準（案） "), this);
    vcl::SetBounds(grpInUse, 4, 44, 380, 44);
    lblInUse = new vcl::TLabel(grpInUse);
    lblInUse->move(12, 20);

    pnlHint = new vcl::TPanel(this);
    pnlHint->SetColor(Qt::white);
    vcl::SetBounds(pnlHint, 388, 44, 396, 44);
    imgInfo = new vcl::TImage(pnlHint);
    imgInfo->setGeometry(4, 6, 32, 32);
    lblEntTypeInfo1 = new vcl::TLabel(pnlHint);
    lblEntTypeInfo1->move(40, 8);
    Image2 = new vcl::TImage(pnlHint);
    Image2->setGeometry(40, 24, 64, 16);
    lblEntTypeInfo2 = new vcl::TLabel(pnlHint);
    lblEntTypeInfo2->move(109, 26);

    auto* box = new QGroupBox(this);
    const char* captions[] = {"国の機関", "国の機関(公社・独立行政法人・公団・事業団)", "地方公共団体(都道府県)",
                              "電子納品対象外", "ユーザー形式"};
    const int tops[] = {8, 30, 52, 0, 150 - 29};
    // The box is as wide as its longest choice needs, the grid takes the rest.
    int boxWidth = 240;
    // The index g doubles as the group number: it is stored in Tag, and ExtractClick hands it to
    // State as the first filter value. Reordering the captions would change the meaning of that
    // number.
    for (int g = 0; g < 5; ++g) {
        rbGroup[g] = new vcl::TRadioButton(box);
        rbGroup[g]->SetCaption(captions[g]);
        rbGroup[g]->Tag = g;
        boxWidth = std::max(boxWidth, rbGroup[g]->sizeHint().width() + 12);
    }
    // A second pass, because the final width is known only after every caption is measured. A
    // longest hint of 300 gives a box of 312 and buttons of 300.
    for (int g = 0; g < 5; ++g) rbGroup[g]->setGeometry(8, tops[g], boxWidth - 12, 18);
    vcl::SetBounds(box, 4, 92, boxWidth, 250 - 29);
    lblNoDelivery = new vcl::TLabel(box);
    lblNoDelivery->SetCaption("※電子納品を行わない場合に選択します");
    // Not offered by this library: the choice and its note are hidden and the rest
    // moved up.
    rbGroup[3]->hide();
    // The fourth button is hidden and not removed, so the user group keeps index 4 and the loops
    // over rbGroup stay valid.
    lblNoDelivery->hide();
    lblUserNote = new vcl::TLabel(box);
    lblUserNote->SetCaption("※記入必要度やデータ表現を独自設定");
    lblUserNote->move(26, 170 - 29);
    auto* lblArea = new vcl::TLabel(box);
    lblArea->SetCaption("地区：");
    lblArea->move(26, 78);
    cmbArea = new vcl::TComboBox(box, vcl::TComboBoxStyle::csDropDownList);
    // The position in this list is the area number kept in State.FGroupIdx[1], so the order
    // matters; the same holds for the fields below and FGroupIdx[2].
    for (const char* a : {"北海道", "東北", "関東", "甲信", "北陸", "中部", "近畿", "中国", "四国", "九州", "沖縄"})
        cmbArea->Items().Add(a);
    cmbArea->setMaxVisibleItems(11);
    cmbArea->setGeometry(96, 74, 136, 20);
    auto* lblField = new vcl::TLabel(box);
    lblField->SetCaption("工事分野：");
    lblField->move(26, 102);
    cmbField = new vcl::TComboBox(box, vcl::TComboBoxStyle::csDropDownList);
    for (const char* f : {"一般土木工事", "港湾土木工事", "農林土木工事"}) cmbField->Items().Add(f);
    cmbField->setGeometry(96, 98, 136, 20);
    chkNewest = new vcl::TCheckBox(box);
    chkNewest->SetCaption("最新の適用基準（案）のみ表示する");
    chkNewest->setGeometry(8, 194 - 29, boxWidth - 12, 18);

    grdEntType = new TExtGrid3(this);
    // Leaves a margin of 4 at the right: with a box width of 240 the grid starts at 248, is 536
    // wide and ends at 784 of 788.
    vcl::SetBounds(grdEntType, boxWidth + 8, 92, 788 - 4 - (boxWidth + 8), 260);
    grdEntType->SetColCount(3);
    grdEntType->FixedCols = 0;
    grdEntType->FixedRows = 1;
    grdEntType->SetOptions(grdEntType->Options() | vcl::goRowSelect);
    grdEntType->SetScrollBars(vcl::TScrollStyle::ssVertical);
    const int w = CharCellWidth(font);
    const int widths[] = {4, 47, 14};
    // The widths are counted in character cells of the form's font, 4 + 47 + 14 = 65 in all, so
    // the columns follow the font.
    for (int c = 0; c < 3; ++c) grdEntType->SetColWidth(c, widths[c] * w);
    grdEntType->SetCells(0, 0, "NO.");
    grdEntType->SetCells(1, 0, "適 用 基 準 （案）");
    grdEntType->SetCells(2, 0, "改 定 日 付");
    FillGrid = std::make_unique<TFillGrid>(nullptr);
    FillGrid->SetStringGrid(grdEntType);

    StatusBar = new vcl::TStatusBar(this);
    vcl::SetAlign(StatusBar, vcl::TAlign::alBottom);
    // A larger window gives the grid more rows and the hint more room.
    vcl::SetAnchors(pnlHint, vcl::akLeft | vcl::akTop | vcl::akRight);
    vcl::SetAnchors(grdEntType, vcl::akLeft | vcl::akTop | vcl::akRight | vcl::akBottom);

    FMC = new TFormControl(this);
    FMC->SetMinClientWidth(788);
    FMC->SetMinClientHeight(376);
    // The grid grows by whole rows downwards; the width stays the designed one.
    FMC->SetMaxClientHeight(0);
    FMC->SetStepV(17);
    FMC->RegistWinPos = false;
    FMC->Loaded();

    // FormCreate.
    QPixmap icon;
    AssignSystemIcon(kInformationIcon, &icon);
    imgInfo->SetPicture(icon);

    // Connects a menu item and its tool button to the same handler, so both run the same code. The
    // form is the context object, so the connections end with it.
    auto bind = [this](QAction* a, void (TfrmSelEntType::*f)()) {
        connect(a, &QAction::triggered, this, [this, f] { (this->*f)(); });
    };
    bind(mnuOK, &TfrmSelEntType::mnuOKClick);
    bind(btnOK, &TfrmSelEntType::mnuOKClick);
    bind(mnuEdit, &TfrmSelEntType::mnuEditClick);
    bind(btnEdit, &TfrmSelEntType::mnuEditClick);
    bind(mnuNew, &TfrmSelEntType::mnuNewClick);
    bind(btnNew, &TfrmSelEntType::mnuNewClick);
    bind(mnuDup, &TfrmSelEntType::mnuDupClick);
    bind(btnDup, &TfrmSelEntType::mnuDupClick);
    bind(mnuDelete, &TfrmSelEntType::mnuDeleteClick);
    bind(btnDelete, &TfrmSelEntType::mnuDeleteClick);
    bind(mnuSave, &TfrmSelEntType::mnuSaveClick);
    bind(mnuTake, &TfrmSelEntType::mnuTakeClick);
    bind(mnuEntry, &TfrmSelEntType::mnuEntryClick);
    bind(mnuClose, &TfrmSelEntType::mnuCloseClick);
    bind(btnClose, &TfrmSelEntType::mnuCloseClick);
    bind(mnuChkKSS, &TfrmSelEntType::mnuChkKSSClick);
    for (auto* rb : rbGroup) rb->OnClick = [this](QWidget* s) { ExtractClick(s); };
    cmbArea->OnChange = [this](QWidget* s) { ExtractClick(s); };
    cmbField->OnChange = [this](QWidget* s) { ExtractClick(s); };
    chkNewest->OnClick = [this](QWidget* s) { ExtractClick(s); };
    grdEntType->OnSetCellAtr = [this](QWidget*, int c, int r, TCellAtr& a) { grdEntTypeSetCellAtr(c, r, a); };
    grdEntType->OnSelectCell = [this](QWidget*, int, int r, bool&) { grdEntTypeSelectCell(r); };
    OnShow = [this](vcl::TForm*) { FormShow(); };
    OnResize = [this](vcl::TForm*) { FormResize(); };
    // The viewport, not the grid itself, receives the mouse events of a Qt scroll area, so the
    // filter has to sit there.
    grdEntType->viewport()->installEventFilter(this);
    for (auto* rb : rbGroup) rb->installEventFilter(this);
    chkNewest->installEventFilter(this);

    // Opening.
    grpInUse->setTitle(Q(" 現在の適用基準（案）"));
    // State must be open before anything is filled: the filter controls, the register item, the
    // name in use and the rows below are all read from it.
    State.Open();
    SetExtractControls();
    mnuEntry->setVisible(State.RegisterVisible);
    mnuEntrySep->setVisible(State.RegisterVisible);
    lblInUse->SetCaption(State.InUseName());
    ShowList();
    DoCreate();
}

// The form control is no child of the form: it goes with it.
TfrmSelEntType::~TfrmSelEntType() {
    // Runs before the base class destroys the child widgets, so the form control goes while the
    // form it serves still has them.
    delete FMC;
}

int TfrmSelEntType::SelectedRow() const {
    return grdEntType->Row();
}

// A row outside the list, such as the heading or a row past the end, leaves the grid where it is,
// but the commands are still refreshed for the row it stands on.
void TfrmSelEntType::SelectRow(int Row) {
    if (Row >= 1 && Row < grdEntType->RowCount()) grdEntType->MoveCell(0, Row);
    UpdateCommands(SelectedRow());
}

void TfrmSelEntType::ShowList() {
    const auto rows = State.ShowList();
    // One row more than the standards, for the heading; an empty list leaves the heading alone.
    grdEntType->SetRowCount(static_cast<int>(rows.size()) + 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        grdEntType->SetCells(0, r, rows[i].No);
        grdEntType->SetCells(1, r, rows[i].Name);
        grdEntType->SetCells(2, r, rows[i].Revision);
    }
    grdEntType->viewport()->update();
}

// Copies State's filter into the controls under updating_. Without the guard each setter could
// come back through ExtractClick and change the filter while the other controls still show old
// values.
void TfrmSelEntType::SetExtractControls() {
    updating_ = true;
    const int group = State.FGroupIdx[0];
    // A group outside 0 to 4 leaves the buttons as they are.
    if (group >= 0 && group < 5) rbGroup[group]->SetChecked(true);
    cmbArea->SetItemIndex(State.FGroupIdx[1]);
    cmbField->SetItemIndex(State.FGroupIdx[2]);
    chkNewest->SetChecked(State.NewestOnly);
    updating_ = false;
    UpdateExtractControls();
}

void TfrmSelEntType::UpdateExtractControls() {
    // Emptying a disabled combo box changes only what is shown. State keeps its area and field
    // numbers, because updating_ blocks ExtractClick here and ExtractClick later takes from State
    // what the user did not touch.
    const TExtractControls c = State.UpdateExtractControls();
    updating_ = true;
    cmbArea->setEnabled(c.AreaEnabled);
    cmbField->setEnabled(c.FieldEnabled);
    if (!c.AreaEnabled) cmbArea->SetItemIndex(-1);
    // The field is emptied only when the area is disabled too; with the area enabled, a disabled
    // field still shows its value.
    if (!c.FieldEnabled && !c.AreaEnabled) cmbField->SetItemIndex(-1);
    cmbArea->setStyleSheet(c.AreaEnabled ? "background: white" : "");
    cmbField->setStyleSheet(c.FieldEnabled ? "background: white" : "");
    chkNewest->setEnabled(c.NewestEnabled);
    updating_ = false;
    lblEntTypeInfo1->SetCaption(c.Info1);
    lblEntTypeInfo2->SetCaption(c.Info2);
    // The second line starts at 109, right of the picture that ends at 40 + 64 = 104, or moves
    // left to the start of the first line.
    lblEntTypeInfo2->move(c.Info2AtInfo1 ? lblEntTypeInfo1->x() : 109, lblEntTypeInfo2->y());
    lblEntTypeInfo2->setVisible(c.ShowInfo2);
    Image2->setVisible(c.ShowPicture);
}

// Takes the row as an argument, because grdEntTypeSelectCell already knows the new row from the
// grid's event.
void TfrmSelEntType::UpdateCommands(int Row) {
    const TSelEntCommands c = State.UpdateCommands(Row);
    mnuOK->setEnabled(c.CanOK);
    btnOK->setEnabled(c.CanOK);
    mnuEdit->setEnabled(c.CanEdit);
    btnEdit->setEnabled(c.CanEdit);
    // Without a visible standard 複写 keeps its state: pressing it then tells how a copy
    // is made (pick a base standard in another group first).
    if (c.HasRows) {
        mnuDup->setEnabled(c.CanDup);
        btnDup->setEnabled(c.CanDup);
    }
    mnuSave->setEnabled(c.CanSave);
    mnuDelete->setEnabled(c.CanDelete);
    btnDelete->setEnabled(c.CanDelete);
    mnuEdit->setText(Q(c.EditMenuCaption));
    btnEdit->setText(Q(c.EditButtonCaption));
    StatusBar->SetSimpleText(c.Status);
    mnuChkKSS->setVisible(c.ShowChkKSS);
    mnuSettings->menuAction()->setVisible(c.ShowSettings);
    if (c.InUseSelected) {
        // The focused and unfocused colours are set alike, so the standard in use stays red when
        // the focus moves to another control.
        grdEntType->SelClrFcsB = grdEntType->SelClrNFcsB = kInUseRed;
        grdEntType->SelClrFcsF = grdEntType->SelClrNFcsF = palette().color(QPalette::Base);
    } else {
        grdEntType->SelClrFcsB = grdEntType->SelClrNFcsB = palette().color(QPalette::Highlight);
        grdEntType->SelClrFcsF = grdEntType->SelClrNFcsF = palette().color(QPalette::HighlightedText);
    }
    grdEntType->viewport()->update();
}

void TfrmSelEntType::grdEntTypeSetCellAtr(int ACol, int ARow, TCellAtr& Atr) {
    if (ACol == 0 || ARow == 0) Atr.Align[0] = 2;
    if (ARow == 0) return;
    if (ARow == State.InUseRow) Atr.TextColor[0] = kInUseRed;
    // Only in group 2, the prefectures, are standards also found in NationalIDs shaded. The test
    // against Count() comes before Items(ARow - 1), so a grid row without a standard is never
    // looked up.
    if (State.FGroupIdx[0] == 2 && ACol >= 1 && ARow <= State.Mgr.Count() &&
        State.Mgr.NationalIDs().IndexOf(State.Mgr.Items(ARow - 1)->ID) >= 0)
        Atr.CellColor = kNationalBlue;
}

void TfrmSelEntType::FormShow() {
    grdEntType->UpdateScrollBar(Qt::Vertical);
    WidenForScrollBar(this, FMC);
    // Without a row in use, 0 or -1, the cursor stays where it is.
    if (State.InUseRow > 0) grdEntType->MoveCell(0, State.InUseRow);
    // The setting is stored inverted: 0 means the check is on. A missing value reads as 0 and so
    // leaves it on; mnuChkKSSClick writes it the same way round.
    mnuChkKSS->setChecked(State.OwnStore->ReadInteger("ChkKSS", 0) == 0);
    UpdateCommands(SelectedRow());
    // Put off until the event loop runs again, so the message in FormPaint does not hold up the
    // show handler.
    QTimer::singleShot(0, this, [this] { FormPaint(); });
}

void TfrmSelEntType::grdEntTypeSelectCell(int Row) {
    // The grid moves to the row after asking.
    QTimer::singleShot(0, this, [this, Row] { UpdateCommands(Row); });
}

void TfrmSelEntType::FormResize() {
    grdEntType->UpdateScrollBar(Qt::Vertical);
}

bool TfrmSelEntType::CellAt(const QPoint& At, int& ACol, int& ARow) const {
    // Looks through all cells, heading included, and leaves ACol and ARow untouched when none
    // contains the point. The caller therefore sets both to -1 first.
    for (int r = 0; r < grdEntType->RowCount(); ++r)
        for (int c = 0; c < grdEntType->ColCount(); ++c)
            if (grdEntType->CellRect(c, r).contains(At)) {
                ACol = c;
                ARow = r;
                return true;
            }
    return false;
}

bool TfrmSelEntType::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == grdEntType->viewport()) {
        if (Event->type() == QEvent::MouseButtonPress) {
            // grdEntTypeMouseDown: the cell under the mouse, for the double click.
            downCol_ = downRow_ = -1;
            // The press is only noted and still passed on, so the grid selects the row as usual.
            // Qt reports the second press of a double click as its own event, so these values
            // belong to the first press.
            CellAt(static_cast<QMouseEvent*>(Event)->position().toPoint(), downCol_, downRow_);
        } else if (Event->type() == QEvent::MouseButtonDblClick) {
            grdEntTypeDblClick();
            return true;
        }
    } else if (Event->type() == QEvent::MouseButtonPress &&
               static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        if (ExtractMouseDown(Watched)) return true;
    }
    return vcl::TForm::eventFilter(Watched, Event);
}

void TfrmSelEntType::grdEntTypeDblClick() {
    // Column 0 and the heading do not count. The enabled test keeps a double click from confirming
    // a row for which the OK command is off.
    if ((downCol_ == 1 || downCol_ == 2) && downRow_ >= 1 && downRow_ <= State.Mgr.Count() && mnuOK->isEnabled())
        mnuOKClick();
}

bool TfrmSelEntType::ExtractMouseDown(QObject* Sender) {
    // A press acts at once, without waiting for the release.
    for (auto* rb : rbGroup)
        if (Sender == rb && rb->isEnabled()) {
            // ExtractClick is not called here: the filter change relies on SetChecked raising the
            // button's OnClick. A button already checked changes nothing, but its press is still
            // consumed.
            if (!rb->Checked()) rb->SetChecked(true);
            grdEntType->setFocus();
            return true;
        }
    if (Sender == chkNewest && chkNewest->isEnabled()) {
        // The press flips the box itself and is then consumed, so the ordinary click does not flip
        // it back.
        chkNewest->SetChecked(!chkNewest->Checked());
        ExtractClick(chkNewest);
        return true;
    }
    return false;
}

void TfrmSelEntType::FormPaint() {
    if (painted_) return;
    // Set before the message opens, so a further call while the message is up does not show it
    // twice.
    painted_ = true;
    if (State.InUseRow == -1) MsgCurrentNotRegisteredEdit();
}

// Refreshes the whole form after State has changed the list or the filter. The rows must be filled
// before SelectRow, which checks Row against the row count. A Row of 0 or less selects nothing
// new, and the last UpdateCommands then brings the commands in line with the current row.
void TfrmSelEntType::AfterCommand(int Row) {
    SetExtractControls();
    ShowList();
    if (Row > 0) SelectRow(Row);
    lblInUse->SetCaption(State.InUseName());
    mnuEntry->setVisible(State.RegisterVisible);
    mnuEntrySep->setVisible(State.RegisterVisible);
    UpdateCommands(SelectedRow());
    grdEntType->setFocus();
}

void TfrmSelEntType::mnuOKClick() {
    const bool decided = State.Confirm(SelectedRow());
    // Refreshed even when Confirm refuses, because the form then stays open and the register item
    // may have changed.
    mnuEntry->setVisible(State.RegisterVisible);
    mnuEntrySep->setVisible(State.RegisterVisible);
    if (decided) SetModalResult(vcl::mrOk);
}

void TfrmSelEntType::mnuEditClick() {
    AfterCommand(State.Edit(SelectedRow()));
}

void TfrmSelEntType::mnuNewClick() {
    AfterCommand(State.New(SelectedRow()));
}

void TfrmSelEntType::mnuDupClick() {
    AfterCommand(State.Copy(SelectedRow()));
}

void TfrmSelEntType::mnuDeleteClick() {
    AfterCommand(State.Delete(SelectedRow()));
}

void TfrmSelEntType::mnuSaveClick() {
    // The only list command that skips AfterCommand: it returns no row and the form is not
    // refilled.
    State.Save(SelectedRow());
}

void TfrmSelEntType::mnuTakeClick() {
    AfterCommand(State.Import());
}

void TfrmSelEntType::mnuEntryClick() {
    AfterCommand(State.Register());
}

void TfrmSelEntType::mnuCloseClick() {
    // Only the choice is cancelled; changes already made to the list remain in it.
    SetModalResult(vcl::mrCancel);
}

void TfrmSelEntType::mnuChkKSSClick() {
    State.OwnStore->WriteInteger("ChkKSS", mnuChkKSS->isChecked() ? 0 : 1);
    State.SettingChanged = true;
}

void TfrmSelEntType::ExtractClick(QObject* Sender) {
    if (updating_) return;
    // Starts from State's values and replaces just the one the sender stands for, so the -1 shown
    // by an emptied combo box never gets into the filter.
    int group = State.FGroupIdx[0], area = State.FGroupIdx[1], field = State.FGroupIdx[2];
    bool newest = State.NewestOnly;
    for (auto* rb : rbGroup)
        if (Sender == rb) {
            // Choosing another group can also notify the button that loses its check; that one is
            // ignored and only the newly checked button sets the group.
            if (!rb->Checked()) return;
            group = rb->Tag;
        }
    if (Sender == cmbArea) area = cmbArea->ItemIndex();
    if (Sender == cmbField) field = cmbField->ItemIndex();
    if (Sender == chkNewest) newest = chkNewest->Checked();
    State.ExtractChange(group, area, field, newest);
    UpdateExtractControls();
    ShowList();
    // Read after the filter change, so the row number belongs to the list now shown.
    if (State.InUseRow > 0) SelectRow(State.InUseRow);
    UpdateCommands(SelectedRow());
    grdEntType->setFocus();
}

bool ShowSelEntTypeForm(TEntTypeList& List, int DTDVer, int DTDKind, TExtRegistry* Store) {
    TfrmSelEntType form(List, DTDVer, DTDKind, Store);
    form.ShowModal();
    // Finish runs however the form was closed, and the result comes from State, not from
    // ShowModal. The form is still alive here, so the menu item can be read.
    form.State.Finish(form.mnuChkKSS->isChecked());
    return form.State.Result();
}
