#include "desktop/photocheck/ent_type_edit_form.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QTabBar>
#include <QTimer>
#include <algorithm>

#include "desktop/common/controls/ext_grid3.h"
#include "desktop/common/controls/form_control.h"
#include "desktop/photocheck/checker_tools.h"
#include "desktop/common/settings/tree_ini.h"
#include "desktop/photocheck/ent_info.h"
#include "desktop/photocheck/fill_grid.h"
#include "desktop/photocheck/photo_prompts.h"
#include "desktop/photocheck/work_type_guide_form.h"
#include "platform/qt/qt_text.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/rtl/text_functions.h"

namespace ui = platform::ui;

namespace {

bool CodeIsSpecial(const std::string& Code) {
    return Code == "D00002407" || Code == "D00002807" || Code == "D00002907";
}

const char* const kNeedTexts[] = {" ◎ （必須記入）", " ○ （条件付き必須記入）", " △ （任意記入）", " × （記入不要）"};
const char* const kNeedMarks[] = {"◎", "○", "△", "×"};

bool InRange(int Row, int First, int Last) {
    return Row >= First && Row <= Last;
}

int Ask(const std::string& Text) {
    return ShowPhotoPrompt(Text, ui::MessageType::Confirmation, ui::kYes | ui::kNo);
}

void Inform(const std::string& Text) {
    ShowPhotoPrompt(Text, ui::MessageType::Information, ui::kOk);
}

void MsgEnterName() {
    Inform("適用基準（案）を入力してください。");
}

const char* const kRefusedChars = "\\/:,;*?\"<>|[]";

// Class library colours are BGR.
QColor Bgr(unsigned Value) {
    return QColor(Value & 0xFF, (Value >> 8) & 0xFF, (Value >> 16) & 0xFF);
}

}  // namespace

TEntTypeEditor::TEntTypeEditor(const TEntType& Standard) {
    Work.Assign(const_cast<TEntType*>(&Standard));
    ReadOnly = !Work.IsUserStandard();
    DTDVer = Work.DTDVer;
    ChkKsh = Work.ChkKsh;
}

TEntItems& TEntTypeEditor::Items() {
    switch (Category) {
        case TEntCategory::Bas:
            return Work.BasItems;
        case TEntCategory::Koj:
            return Work.KojItems;
        default:
            return Work.PctItems;
    }
}

int TEntTypeEditor::RowCount() {
    return Items().Count();
}

std::vector<std::string> TEntTypeEditor::ItemNames() const {
    switch (Category) {
        case TEntCategory::Bas:
            return Work.BasItemNames();
        case TEntCategory::Koj:
            return Work.KojItemNames();
        default:
            return Work.PctItemNames();
    }
}

bool TEntTypeEditor::IsSpecialCode() const {
    return CodeIsSpecial(Work.Code);
}

std::vector<std::string> TEntTypeEditor::KindLines() const {
    if (DTDVer == 1)
        return {"半角英数字", "半角英数大文字", "半角数字", "全角文字（ただし英数字は半角のみ）",
                "全角文字（ただし英数字は半角大文字のみ）", "全角文字（ただし英数字は含まない）"};
    if (DTDVer == 2) {
        std::vector<std::string> lines = {"半角英数字", "半角英数大文字", "半角数字", "全角文字・半角英数字",
                                          "全角文字・半角英数大文字", "全角文字"};
        if (IsSpecialCode()) lines.push_back("半角数字・-");
        return lines;
    }
    return {"半角英数字", "半角英数大文字", "半角英大文字", "半角数字", "半角数字・-", "全角文字・半角英数字",
            "全角文字・半角英数大文字", "全角文字"};
}

std::vector<int> TEntTypeEditor::KindDigits() const {
    if (DTDVer == 1) return {1, 2, 3, 4, 5, 6};
    if (DTDVer == 2) return IsSpecialCode() ? std::vector<int>{1, 2, 3, 4, 5, 6, 7} : std::vector<int>{1, 2, 3, 4, 5, 6};
    return {1, 2, 8, 3, 7, 4, 5, 6};
}

int TEntTypeEditor::KindLineOf(int Digit) const {
    const auto digits = KindDigits();
    const auto at = std::find(digits.begin(), digits.end(), Digit);
    return at == digits.end() ? 0 : static_cast<int>(at - digits.begin());
}

std::string TEntTypeEditor::KindMask() const {
    if (IsSpecialCode()) {
        if (Category == TEntCategory::Pct) return "00011111110111001";
        if (Category == TEntCategory::Bas) return "00000000";
    }
    switch (Category) {
        case TEntCategory::Pct:
            if (DTDVer == 1) return "00001111111111000110111011111110000";
            if (DTDVer == 2) return "00000111111110010110101111";
            if (DTDVer == 5) return "000011111110011100001";
            return "00001111111001110001";
        case TEntCategory::Bas:
            return DTDVer <= 2 ? "000000000" : "0000";
        case TEntCategory::Koj:
            if (DTDVer == 1) return "011110011111111";
            if (DTDVer == 2) return "01111001111111";
            return "";
    }
    return "";
}

bool TEntTypeEditor::KindChangeable(int Row) const {
    const std::string mask = KindMask();
    return Row >= 1 && Row <= static_cast<int>(mask.size()) && mask[static_cast<size_t>(Row - 1)] == '1';
}

std::vector<int> TEntTypeEditor::NeedLevels(int Row) const {
    const std::vector<int> all = {1, 2, 3, 4}, required = {1, 2, 3}, optional = {2, 3, 4};
    if (Category == TEntCategory::Pct) {
        if (DTDVer == 1) {
            if (Row == 2) return required;
            if (InRange(Row, 15, 17) || InRange(Row, 33, 35)) return optional;
        } else if (DTDVer == 2) {
            if (Row == 2) return required;
            if (Row == 14) return {2, 3};
            if (InRange(Row, 15, 18)) return optional;
        } else {
            if (Row == 2 || Row == 12) return required;
            if (Row == 13 || Row == 15) return optional;
            if (Row == 18 && (DTDVer == 3 || DTDVer == 4)) return optional;
        }
    } else if (Category == TEntCategory::Bas) {
        if (DTDVer <= 2 && Row == 9) return optional;
        if (DTDVer >= 3 && Row == 4) return optional;
    }
    return all;
}

int TEntTypeEditor::Need(int Row) {
    return Items().Item(Row - 1).Need();
}

int TEntTypeEditor::Kind(int Row) {
    return Items().Item(Row - 1).Kind();
}

std::string TEntTypeEditor::NeedMark(int Row) {
    const int need = Need(Row);
    return need >= 1 && need <= 3 ? kNeedMarks[need - 1] : "×";
}

std::string TEntTypeEditor::KindText(int Row) {
    const auto lines = KindLines();
    return lines[static_cast<size_t>(KindLineOf(Kind(Row)))];
}

int TEntTypeEditor::ItemLength(int Row) {
    int length = 0;
    switch (Category) {
        case TEntCategory::Pct:
            length = Work.PctItemMaxLength(Row - 1);
            break;
        case TEntCategory::Bas:
            length = Work.BasItemMaxLength(Row - 1);
            break;
        case TEntCategory::Koj:
            length = Work.KojItemMaxLength(Row - 1);
            break;
    }
    const int kind = Kind(Row);
    const bool fullWidth = kind == 4 || kind == 5 || kind == 6;
    if (DTDVer > 1 && fullWidth && !(Category == TEntCategory::Pct && IsSpecialCode())) length /= 2;
    return length;
}

std::vector<TEntCategory> TEntTypeEditor::Tabs() const {
    std::vector<TEntCategory> tabs = {TEntCategory::Pct};
    const bool photoXml = Work.CanSelectPhotoXML();
    if (photoXml) tabs.push_back(TEntCategory::Bas);
    if (photoXml && Work.StandardFamily() != 5 && DTDVer <= 2) tabs.push_back(TEntCategory::Koj);
    return tabs;
}

bool TEntTypeEditor::ShowsRelationCheck() const {
    return Work.CanCheckKsh();
}

std::string TEntTypeEditor::MasterName() const {
    return GetStringsValue(EntInfo().CodeKeys(Work.Code), "LBnKbnMstName");
}

std::string TEntTypeEditor::KssMsg() const {
    return GetStringsValue(EntInfo().CodeKeys(Work.Code, "KbnTree"), "KssMsg");
}

std::string TEntTypeEditor::RelationCheckCaption() const {
    return MasterName() + "の記入目安に従って、工種・種別・細別の入力状態のチェックを行う";
}

int TEntTypeEditor::RelationRow(int Which) const {
    const int first = DTDVer == 1 ? 8 : DTDVer == 2 ? 9 : 7;
    return first + Which;
}

int TEntTypeEditor::RequiredNeed(int Which) const {
    return Which == 0 && Work.IsNeedKsh() ? 1 : 2;
}

int TEntTypeEditor::ChangeNeed(int Row, int Digit) {
    if (Category == TEntCategory::Pct && ChkKsh) {
        for (int which = 0; which < 3; ++which) {
            if (Row != RelationRow(which)) continue;
            const int required = RequiredNeed(which);
            if (Digit == required) break;
            const std::string text = KssMsg() + "以外に設定すると、\r\n" + MasterName() +
                                     "の記入目安に従って、工種・種別・細別の入力状態のチェック" +
                                     "を行うことができません。\r\n\r\n必要度を変更してもよろしいですか？";
            if (Ask(text) == ui::kResultYes)
                ChkKsh = false;
            else
                Digit = required;
            break;
        }
    }
    Items().Item(Row - 1).SetNeed(Digit);
    return Digit;
}

void TEntTypeEditor::ChangeKind(int Row, int Line) {
    const auto digits = KindDigits();
    if (Line < 0 || Line >= static_cast<int>(digits.size())) return;
    Items().Item(Row - 1).SetKind(digits[static_cast<size_t>(Line)]);
}

bool TEntTypeEditor::CheckRelation() {
    TEntItems& photo = Work.PctItems;
    bool already = true;
    for (int which = 0; which < 3; ++which)
        already = already && photo.Item(RelationRow(which) - 1).Need() == RequiredNeed(which);
    if (already) {
        ChkKsh = true;
        return true;
    }
    const std::string text = "ここをチェックするには、" + KssMsg() + "\r\nにする必要があります。\r\n\r\n" +
                             "工種・種別・細別の必要度を変更してもよろしいですか？";
    if (Ask(text) != ui::kResultYes) {
        ChkKsh = false;
        return false;
    }
    for (int which = 0; which < 3; ++which) photo.Item(RelationRow(which) - 1).SetNeed(RequiredNeed(which));
    Category = TEntCategory::Pct;
    ChkKsh = true;
    return true;
}

bool TEntTypeEditor::Apply(TEntType& Given, const std::string& Name, const std::string& Revision) {
    if (!ReadOnly && vcl::Trim(Name).empty()) {
        MsgEnterName();
        return false;
    }
    Work.ChkKsh = ChkKsh;
    Work.Name = JoinName(Name, Revision);
    if (Equal(Work, Given, 1 | 4)) return true;
    Work.NewEditDate();
    if (Work.Name != Given.Name) Work.NewID();
    Given.Assign(&Work);
    return true;
}

bool IsRefusedNameChar(char C) {
    return C != '\0' && std::string_view(kRefusedChars).find(C) != std::string_view::npos;
}

bool RemoveRefusedNameChars(std::string& Text, int& Caret) {
    std::string kept;
    int caret = Caret;
    for (size_t i = 0; i < Text.size();) {
        const size_t n = platform::text::CharLength(Text, i);
        if (n == 1 && IsRefusedNameChar(Text[i])) {
            if (static_cast<int>(i) < Caret) --caret;
        } else {
            kept.append(Text, i, n);
        }
        i += n;
    }
    if (kept.size() == Text.size()) return false;
    Text = std::move(kept);
    Caret = std::max(caret, 0);
    return true;
}

void MsgRefusedNameChars() {
    std::string list;
    for (const char* c = kRefusedChars; *c; ++c) {
        if (!list.empty()) list += ' ';
        list += *c;
    }
    Inform("適用基準（案）名には、以下の文字を使う事はできません。\r\r" + std::string(14, ' ') + list);
}

// ---- The form ----

TfrmEditEntType::TfrmEditEntType(const TEntType& Standard, QWidget* Owner)
    : vcl::TForm(Owner), Editor(Standard) {
    SetName("frmEditEntType");
    SetCaption("適用基準（案）編集");
    QFont font(platform::qt::ToQString("ＭＳ Ｐゴシック"));
    font.setPixelSize(12);
    setFont(font);
    SetClientSize(560, 460);
    const int charWidth = CharCellWidth(font);

    pnlTop = new vcl::TPanel(this);
    pnlTop->SetBevelOuter(vcl::TBevelCut::bvNone);
    pnlTop->resize(560, 32);
    vcl::SetAlign(pnlTop, vcl::TAlign::alTop);
    auto* lblName = new vcl::TLabel(pnlTop);
    lblName->SetCaption("適用基準（案）");
    lblName->move(8, 9);
    edtName = new vcl::TEdit(pnlTop);
    edtName->SetMaxLength(40);
    edtName->setGeometry(96, 5, 260, 20);
    auto* lblRevision = new vcl::TLabel(pnlTop);
    lblRevision->SetCaption("改定日付");
    lblRevision->move(366, 9);
    edtRevision = new vcl::TEdit(pnlTop);
    edtRevision->SetMaxLength(14);
    edtRevision->setGeometry(420, 5, 120, 20);
    lblReadOnly1 = new vcl::TLabel(pnlTop);
    lblReadOnly1->SetCaption("※この適用基準（案）は編集することができません。");
    lblReadOnly1->move(16, 36);
    lblReadOnly2 = new vcl::TLabel(pnlTop);
    lblReadOnly2->SetCaption("編集する場合は、適用基準（案）選択画面にて複写したものを編集して下さい。");
    lblReadOnly2->move(16, 56);
    QFont bold = font;
    bold.setBold(true);
    lblReadOnly1->setFont(bold);
    lblReadOnly2->setFont(bold);

    pnlBottom = new vcl::TPanel(this);
    pnlBottom->SetBevelOuter(vcl::TBevelCut::bvNone);
    pnlBottom->resize(560, 64);
    vcl::SetAlign(pnlBottom, vcl::TAlign::alBottom);
    chkKsh = new vcl::TCheckBox(pnlBottom);
    chkKsh->SetCaption("の記入目安に従って、工種・種別・細別の入力状態のチェックを行う");
    chkKsh->setGeometry(8, 6, 460, 18);
    btnExplain = new vcl::TButton(pnlBottom);
    btnExplain->SetCaption("説明");
    btnExplain->setGeometry(476, 4, 60, 22);
    btnOK = new vcl::TButton(pnlBottom);
    btnOK->SetCaption("OK");
    btnOK->ModalResult = vcl::mrOk;
    btnOK->SetDefault(true);
    btnOK->setGeometry(380, 34, 75, 25);
    btnCancel = new vcl::TButton(pnlBottom);
    btnCancel->SetCaption("ｷｬﾝｾﾙ");
    btnCancel->ModalResult = vcl::mrCancel;
    btnCancel->Cancel = true;
    btnCancel->setGeometry(464, 34, 75, 25);
    btnClose = new vcl::TButton(pnlBottom);
    btnClose->SetCaption("閉じる");
    btnClose->ModalResult = vcl::mrCancel;
    btnClose->Cancel = true;
    btnClose->setGeometry(464, 34, 75, 25);
    btnClose->hide();

    // The tabs and below them the grid fill the room between the panels.
    auto* pnlMain = new vcl::TPanel(this);
    pnlMain->SetBevelOuter(vcl::TBevelCut::bvNone);
    pnlMain->setContentsMargins(4, 0, 8, 0);
    vcl::SetAlign(pnlMain, vcl::TAlign::alClient);
    tabItems = new QTabBar(pnlMain);
    tabItems->resize(400, 22);
    vcl::SetAlign(tabItems, vcl::TAlign::alTop);
    grdItems = new TExtGrid3(pnlMain);
    vcl::SetAlign(grdItems, vcl::TAlign::alClient);
    grdItems->SetColCount(4);
    grdItems->FixedCols = 0;
    grdItems->FixedRows = 1;
    grdItems->SetScrollBars(vcl::TScrollStyle::ssVertical);
    const int widths[] = {23, 6, 40, 9};
    for (int c = 0; c < 4; ++c) grdItems->SetColWidth(c, widths[c] * charWidth);
    grdItems->SetDefaultRowHeight(18);
    FillGrid = std::make_unique<TFillGrid>(nullptr);
    FillGrid->SetFixedCols(0);
    FillGrid->SetStringGrid(grdItems);
    cmbNeed = new vcl::TComboBox(grdItems->viewport(), vcl::TComboBoxStyle::csDropDownList);
    cmbNeed->view()->setMinimumWidth(135);
    cmbNeed->hide();
    cmbKind = new vcl::TComboBox(grdItems->viewport(), vcl::TComboBoxStyle::csDropDownList);
    cmbKind->hide();

    FMC = new TFormControl(this);
    FMC->SetMinClientWidth(527);
    FMC->SetMinClientHeight(427);
    // The stored bounds are restored after the width is corrected at showing (FormShow),
    // so that the correction applies to the designed width only, never again to a
    // stored one.
    FMC->RegistWinPos = false;
    FMC->Loaded();

    // Opening: read-only look, kind list, relation check, tabs, name and items.
    TEntTypeEditor& e = Editor;
    if (e.DTDVer > 1) grdItems->SetCells(3, 0, "文字数");
    if (e.ReadOnly) {
        SetCaption("適用基準（案）確認");
        edtName->setReadOnly(true);
        edtRevision->setReadOnly(true);
        btnOK->hide();
        btnCancel->hide();
        btnClose->show();
        for (QWidget* w : {static_cast<QWidget*>(edtName), static_cast<QWidget*>(edtRevision),
                           static_cast<QWidget*>(chkKsh), static_cast<QWidget*>(grdItems)})
            w->setFocusPolicy(Qt::ClickFocus);
        edtName->OnEnter = edtRevision->OnEnter = [this](QWidget*) { grdItems->setFocus(); };
        chkKsh->setEnabled(false);
        const QString yellow = QStringLiteral("background: %1").arg(Bgr(14745599).name());
        edtName->setStyleSheet(yellow);
        edtRevision->setStyleSheet(yellow);
        pnlTop->resize(pnlTop->width(), 83);
    } else {
        edtName->setStyleSheet("background: white");
        edtRevision->setStyleSheet("background: white");
        lblReadOnly1->hide();
        lblReadOnly2->hide();
    }
    if (e.ShowsRelationCheck()) {
        chkKsh->SetCaption(e.RelationCheckCaption());
    } else {
        chkKsh->hide();
        btnExplain->hide();
        pnlBottom->resize(pnlBottom->width(), 31);
        for (QWidget* b : {static_cast<QWidget*>(btnOK), static_cast<QWidget*>(btnCancel), static_cast<QWidget*>(btnClose)})
            b->move(b->x(), 3);
    }
    tabs_ = e.Tabs();
    for (TEntCategory c : tabs_)
        tabItems->addTab(platform::qt::ToQString(c == TEntCategory::Pct   ? "写真情報"
                                                 : c == TEntCategory::Bas ? "基礎情報"
                                                                          : "工事情報"));
    std::string name, revision;
    SplitName(e.Work.Name, name, revision);
    edtName->SetText(name);
    edtRevision->SetText(revision);
    chkKsh->SetChecked(e.ChkKsh);
    ShowItems();

    grdItems->OnSetCellAtr = [this](QWidget*, int c, int r, TCellAtr& a) { grdItemsSetCellAtr(c, r, a); };
    grdItems->OnSelectCell = [this](QWidget*, int c, int r, bool& can) {
        can = !Editor.ReadOnly && (c == 1 || (c == 2 && Editor.KindChangeable(r)));
        if (can) QTimer::singleShot(0, this, [this, c, r] { EnterCell(c, r); });
    };
    tabItems->connect(tabItems, &QTabBar::currentChanged, tabItems, [this](int index) {
        if (index >= 0 && index < static_cast<int>(tabs_.size())) SwitchTab(tabs_[static_cast<size_t>(index)]);
    });
    cmbNeed->connect(cmbNeed, QOverload<int>::of(&QComboBox::activated), cmbNeed,
                     [this](int index) { cmbNeedChange(index); });
    cmbKind->connect(cmbKind, QOverload<int>::of(&QComboBox::activated), cmbKind,
                     [this](int index) { cmbKindChange(index); });
    cmbNeed->OnKeyDown = [this](QWidget*, vcl::WORD& k, vcl::TShiftState s) { ListKeyDown(cmbNeed, k, s); };
    cmbKind->OnKeyDown = [this](QWidget*, vcl::WORD& k, vcl::TShiftState s) { ListKeyDown(cmbKind, k, s); };
    chkKsh->OnClick = [this](QWidget*) { chkKshClick(); };
    btnExplain->OnClick = [this](QWidget*) { ShowKshGuide(Editor.Work, btnExplain); };
    btnOK->OnClick = [this](QWidget*) { btnOKClick(); };
    edtName->OnChange = [this](QWidget*) { NameEditChanged(edtName); };
    edtRevision->OnChange = [this](QWidget*) { NameEditChanged(edtRevision); };
    for (vcl::TEdit* edit : {edtName, edtRevision}) {
        edit->OnKeyPress = [](QWidget*, char& key) {
            if (IsRefusedNameChar(key)) {
                key = 0;
                MsgRefusedNameChars();
            }
        };
        edit->OnKeyDown = [this](QWidget*, vcl::WORD& key, vcl::TShiftState) {
            if (key == vcl::VK_RETURN || key == vcl::VK_DOWN) {
                key = 0;
                grdItems->setFocus();
            }
        };
    }
    OnShow = [this](vcl::TForm*) { FormShow(); };
    OnHide = [this](vcl::TForm*) { FMC->DoFormHide(); };
    DoCreate();
}

TfrmEditEntType::~TfrmEditEntType() {
    CloseKshGuide();
    delete FMC;
}

std::string TfrmEditEntType::NeedMark(int Row) {
    return Editor.NeedMark(Row);
}

void TfrmEditEntType::ShowRow(int Row) {
    grdItems->SetCells(1, Row, NeedMark(Row));
    grdItems->SetCells(2, Row, Editor.KindText(Row));
    grdItems->SetCells(3, Row, std::to_string(Editor.ItemLength(Row)));
}

void TfrmEditEntType::ShowItems() {
    filling_ = true;
    const auto names = Editor.ItemNames();
    const int rows = Editor.RowCount();
    grdItems->SetRowCount(std::max(rows, 1) + 1);
    grdItems->SetCells(0, 0, "項　目　名");
    grdItems->SetCells(1, 0, "必要度");
    grdItems->SetCells(2, 0, "データ表現");
    if (grdItems->Cells(3, 0).empty()) grdItems->SetCells(3, 0, "データ長");
    for (int r = 1; r <= rows; ++r) {
        grdItems->SetCells(0, r, r - 1 < static_cast<int>(names.size()) ? names[static_cast<size_t>(r - 1)] : "");
        ShowRow(r);
    }
    filling_ = false;
    grdItems->viewport()->update();
}

bool TfrmEditEntType::SwitchTab(TEntCategory Category) {
    const auto at = std::find(tabs_.begin(), tabs_.end(), Category);
    if (at == tabs_.end()) return false;
    HideLists();
    Editor.Category = Category;
    const int index = static_cast<int>(at - tabs_.begin());
    if (tabItems->currentIndex() != index) {
        QSignalBlocker block(tabItems);
        tabItems->setCurrentIndex(index);
    }
    ShowItems();
    if (grdItems->RowCount() > 1) grdItems->MoveCell(1, 1);
    grdItems->viewport()->update();
    return true;
}

void TfrmEditEntType::HideLists() {
    cmbNeed->hide();
    cmbKind->hide();
}

void TfrmEditEntType::EnterCell(int, int Row) {
    if (Editor.ReadOnly || Row < 1 || Row > Editor.RowCount()) return;
    filling_ = true;
    cmbNeed->clear();
    const auto levels = Editor.NeedLevels(Row);
    // A level the row may not take is not offered: the list then shows none, never
    // another row's level.
    int current = -1;
    for (size_t i = 0; i < levels.size(); ++i) {
        cmbNeed->addItem(platform::qt::ToQString(kNeedTexts[levels[i] - 1]));
        if (levels[i] == Editor.Need(Row)) current = static_cast<int>(i);
    }
    cmbNeed->setCurrentIndex(current);
    cmbNeed->setGeometry(grdItems->CellRect(1, Row));
    cmbNeed->show();
    if (Editor.KindChangeable(Row)) {
        cmbKind->clear();
        for (const std::string& line : Editor.KindLines()) cmbKind->addItem(platform::qt::ToQString(line));
        cmbKind->setCurrentIndex(Editor.KindLineOf(Editor.Kind(Row)));
        cmbKind->setGeometry(grdItems->CellRect(2, Row));
        cmbKind->show();
    } else {
        cmbKind->hide();
    }
    filling_ = false;
}

void TfrmEditEntType::cmbNeedChange(int Index) {
    const int row = grdItems->Row();
    const auto levels = Editor.NeedLevels(row);
    if (filling_ || Index < 0 || Index >= static_cast<int>(levels.size())) return;
    const int digit = Editor.ChangeNeed(row, levels[static_cast<size_t>(Index)]);
    const auto back = std::find(levels.begin(), levels.end(), digit);
    if (back != levels.end()) cmbNeed->setCurrentIndex(static_cast<int>(back - levels.begin()));
    chkKsh->SetChecked(Editor.ChkKsh);
    ShowRow(row);
    grdItems->viewport()->update();
}

void TfrmEditEntType::cmbKindChange(int Index) {
    if (filling_) return;
    const int row = grdItems->Row();
    Editor.ChangeKind(row, Index);
    ShowRow(row);
    grdItems->viewport()->update();
}

void TfrmEditEntType::chkKshClick() {
    if (filling_ || !chkKsh->isVisible()) return;
    if (!chkKsh->Checked()) {
        Editor.ChkKsh = false;
        return;
    }
    const bool kept = Editor.CheckRelation();
    filling_ = true;
    chkKsh->SetChecked(kept);
    filling_ = false;
    if (kept) SwitchTab(TEntCategory::Pct);
}

void TfrmEditEntType::ListKeyDown(vcl::TComboBox* List, vcl::WORD& Key, vcl::TShiftState Shift) {
    const int row = grdItems->Row();
    const int last = grdItems->RowCount() - 1;
    if (Key == vcl::VK_RETURN) {
        Key = 0;
        if (List == cmbNeed && Editor.KindChangeable(row))
            grdItems->MoveCell(2, row);
        else if (row < last)
            grdItems->MoveCell(1, row + 1);
        return;
    }
    if (List != cmbKind) return;
    if ((Key == vcl::VK_UP || Key == vcl::VK_DOWN) && !(Shift & vcl::ssShift)) {
        const int step = Key == vcl::VK_UP ? -1 : 1;
        Key = 0;
        for (int r = row + step; r >= 1 && r <= last; r += step)
            if (Editor.KindChangeable(r)) {
                grdItems->MoveCell(2, r);
                break;
            }
        return;
    }
    if (Key == vcl::VK_SPACE) {
        Key = 0;
        const int next = (cmbKind->currentIndex() + 1) % std::max(cmbKind->count(), 1);
        cmbKind->setCurrentIndex(next);
        cmbKindChange(next);
    }
}

void TfrmEditEntType::grdItemsSetCellAtr(int ACol, int ARow, TCellAtr& Atr) {
    if (ARow == 0) {
        Atr.Align[0] = 2;
        return;
    }
    switch (ACol) {
        case 0:
            Atr.CellColor = palette().color(QPalette::Button);
            Atr.CanSelect = false;
            break;
        case 1: {
            Atr.Align[0] = 2;
            const int need = ARow <= Editor.RowCount() ? Editor.Need(ARow) : 4;
            if (need == 1) Atr.CellColor = Bgr(0xBBBBFF);
            if (need == 2) Atr.CellColor = Bgr(0xFFCC99);
            Atr.CanSelect = !Editor.ReadOnly;
            break;
        }
        case 2:
            Atr.CellColor = Editor.KindChangeable(ARow) ? QColor(Qt::white) : Bgr(0xD8D8D8);
            Atr.CanSelect = !Editor.ReadOnly && Editor.KindChangeable(ARow);
            break;
        default:
            Atr.Align[0] = 1;
            Atr.CanSelect = false;
    }
}

void TfrmEditEntType::NameEditChanged(vcl::TEdit* Edit) {
    if (correcting_) return;
    std::string text = Edit->Text();
    int caret = static_cast<int>(platform::text::Utf16ToCp932(Edit->text().left(Edit->cursorPosition()).toStdU16String()).size());
    if (!RemoveRefusedNameChars(text, caret)) return;
    correcting_ = true;
    Edit->SetText(text);
    Edit->setCursorPosition(platform::qt::ToQString(text.substr(0, static_cast<size_t>(caret))).size());
    correcting_ = false;
    MsgRefusedNameChars();
}

void TfrmEditEntType::btnOKClick() {
    if (vcl::Trim(edtName->Text()).empty()) {
        SetModalResult(vcl::mrNone);
        MsgEnterName();
        edtName->setFocus();
    }
}

void WidenForScrollBar(vcl::TForm* Form, TFormControl* FMC) {
    // The forms were laid out for 16-pixel scroll bars.
    const int grow = FMC->VertScrollBarWidth() - 16;
    if (grow == 0) return;
    Form->SetClientWidth(Form->ClientWidth() + grow);
    FMC->SetMinClientWidth(FMC->MinClientWidth() + grow);
    if (FMC->MaxClientWidth() > 0) FMC->SetMaxClientWidth(FMC->MaxClientWidth() + grow);
}

void TfrmEditEntType::FormShow() {
    if (!widened_) {
        widened_ = true;
        WidenForScrollBar(this, FMC);
    }
    FMC->DoFormShow();
}

bool EditEntType(TEntType& Standard) {
    TfrmEditEntType form(Standard);
    if (form.ShowModal() != vcl::mrOk || form.Editor.ReadOnly) return false;
    return form.Editor.Apply(Standard, form.edtName->Text(), form.edtRevision->Text());
}
