/*
 * Builds the dialogs that opening and saving drawings can call for: linked file not found, export
 * options, collected messages and a notice during image saving. The Ask functions create a dialog,
 * adapt it, run it modally and turn the pressed button and the controls into the caller's answer;
 * without a QApplication they answer as a refusal. SXF messages take a longer path: AddSxfMessage
 * puts them into one dialog kept between calls, and ShowSxfMessages lists and discards them. Some
 * texts are set after construction, so final positions are worked out when a dialog is shown.
 */
#include "cad/wexformat/files/wex_file_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <memory>

#include "cad/wexformat/files/wex_dxf.h"
#include "cad/wexformat/model/wex_settings.h"
#include "cad/wexformat/model/wex_types.h"
#include "platform/files/files.h"
#include "platform/qt/qt_text.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/rtl/file_names.h"
#include "platform/win/system/message_beep.h"

namespace tallis {

using namespace platform::vcl;

namespace {

// Qt widgets need an application object, so this is asked before a dialog is built.
bool HaveApplication() {
    return QApplication::instance() != nullptr;
}

// Parent owns the label and deletes it, so the caller must not.
TLabel* MakeLabel(QWidget* Parent, const std::string& Caption, int X, int Y) {
    auto* label = new TLabel(Parent);
    label->SetCaption(Caption);
    label->move(X, Y);
    return label;
}

TButton* MakeButton(QWidget* Parent, const std::string& Caption, TModalResult Result, int X, int Y, int W) {
    auto* button = new TButton(Parent);
    button->SetCaption(Caption);
    // Pressing the button closes a modal dialog with this value, which ShowModal returns.
    button->ModalResult = Result;
    button->setGeometry(X, Y, W, 25);
    return button;
}

constexpr const char* kLevelTitles[3] = {"情 報", "警 告", "エラー"};

// The dialogs' font, whatever the host program's is: "ＭＳ Ｐゴシック" at 9 points.
QFont DialogFont() {
    return QFont(QString::fromUtf16(u"ＭＳ Ｐゴシック"), 9);
}

// The buttons one below the other from the top, 28 pixels apart, the hidden ones left
// out; the bottom of the last one.
int StackButtons(std::initializer_list<TButton*> Buttons, int Top) {
    int bottom = Top;
    for (TButton* b : Buttons) {
        // isHidden reports explicit hiding only. isVisible would also be false for children of a
        // dialog not yet shown, and would leave them out.
        if (b->isHidden()) continue;
        b->move(b->x(), Top);
        // Buttons from MakeButton are 25 high: five from 84 stand at 84, 112, 140, 168 and 196,
        // and the result is 221.
        bottom = Top + b->height();
        Top += 28;
    }
    return bottom;
}

// The error dialog laid out for its message: the message wrapped within the dialog, OK
// and the check box below it.
void LayoutErrorDialog(TErrorMesDlg& Dialog) {
    Dialog.ErrorLabel->AdjustBounds();
    // At least 80, the place the constructor gives; a label at 8 that wraps to 100 pixels moves OK
    // to 120 and the check box to 152.
    const int top = std::max(80, Dialog.ErrorLabel->y() + Dialog.ErrorLabel->height() + 12);
    Dialog.OKBtn->move(Dialog.OKBtn->x(), top);
    Dialog.NoMessCB->move(Dialog.NoMessCB->x(), top + 32);
    Dialog.SetClientHeight(Dialog.NoMessCB->y() + Dialog.NoMessCB->height() + 10);
}

// Holds the dialog that gathers messages, empty until the first one. Callers take the reference,
// so they can fill or reset the holder itself.
std::unique_ptr<TErrorMesDlg>& CollectorDialog() {
    static std::unique_ptr<TErrorMesDlg> dialog;
    return dialog;
}

// Messages collected while no application runs to hold the dialog.
std::vector<std::string>& HeadlessLines() {
    static std::vector<std::string> lines;
    return lines;
}

}  // namespace

// ---- TRadioGroup ----

TRadioGroup::TRadioGroup(QWidget* Parent) : QGroupBox(Parent) {
    setLayout(new QVBoxLayout(this));
}

void TRadioGroup::SetCaption(const std::string& Value) {
    setTitle(platform::qt::ToQString(Value));
}

void TRadioGroup::SetItems(const std::vector<std::string>& Items) {
    // Deleting a button also takes it out of the layout and out of its parent's children.
    for (QWidget* b : buttons_) delete b;
    buttons_.clear();
    for (const auto& text : Items) {
        auto* button = new QRadioButton(platform::qt::ToQString(text), this);
        layout()->addWidget(button);
        // clicked comes from the user, not from setChecked, so SetItemIndex does not call OnClick.
        // OnClick is looked up at the click and may be set after SetItems.
        connect(button, &QRadioButton::clicked, this, [this] {
            if (OnClick) OnClick();
        });
        buttons_.push_back(button);
    }
}

std::string TRadioGroup::Item(int Index) const {
    if (Index < 0 || Index >= ItemCount()) return {};
    return platform::qt::FromQString(static_cast<QRadioButton*>(buttons_[Index])->text());
}

void TRadioGroup::SetItem(int Index, const std::string& Text) {
    if (Index >= 0 && Index < ItemCount())
        static_cast<QRadioButton*>(buttons_[Index])->setText(platform::qt::ToQString(Text));
}

int TRadioGroup::ItemIndex() const {
    for (int i = 0; i < ItemCount(); ++i)
        if (static_cast<QRadioButton*>(buttons_[i])->isChecked()) return i;
    return -1;
}

void TRadioGroup::SetItemIndex(int Value) {
    // An index out of range, -1 included, leaves the present choice.
    if (Value >= 0 && Value < ItemCount()) static_cast<QRadioButton*>(buttons_[Value])->setChecked(true);
}

// ---- Linked-file-not-found dialog ----

TBmpNotFndDlg::TBmpNotFndDlg() {
    SetName("BmpNotFndDlg");
    SetCaption("リンクされている画像が見つかりません！");
    SetBorderStyle(TBorderStyle::bsDialog);
    Position = TPosition::poScreenCenter;
    setFont(DialogFont());
    Label1 = MakeLabel(this, "図面にリンクしてある画像ファイルが見つかりませんでした　どうしますか？", 8, 8);
    Label2 = MakeLabel(this, "元の場所：", 8, 32);
    BmpNameLb = MakeLabel(this, "", 80, 32);
    BmpNameLb->SetWordWrap(true);
    Label3 = MakeLabel(this, "ファイル名：", 8, 56);
    FileNameLb = MakeLabel(this, "", 80, 56);
    for (TLabel* l : {BmpNameLb, FileNameLb}) {
        QFont f = l->font();
        f.setUnderline(true);
        l->setFont(f);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, QColor(0, 0, 128));
        l->setPalette(p);
    }
    OKBtn = MakeButton(this, "この画像の場所を自分で探す", kLinkLocate, 8, 84, 280);
    CancelBtn = MakeButton(this, "この画像は図面ﾃﾞｰﾀと同じﾌｫﾙﾀﾞにある", kLinkSameFolder, 8, 112, 280);
    Button1 = MakeButton(this, "全ての画像が図面ﾃﾞｰﾀと同じﾌｫﾙﾀﾞにある", kLinkAllSameFolder, 8, 140, 280);
    Button2 = MakeButton(this, "この画像は読み込みをあきらめる", kLinkGiveUp, 8, 168, 280);
    Button3 = MakeButton(this, "全ての画像の読み込をあきらめる", kLinkGiveUpAll, 8, 196, 280);
    SetClientSize(300, 230);
    // The path is filled in after construction, so measuring has to wait until the dialog is
    // shown.
    OnShow = [this](TForm*) { LayoutForTexts(); };
    DoCreate();
}

void TBmpNotFndDlg::LayoutForTexts() {
    const int lineHeight = QFontMetrics(font()).height();
    // The file name does not wrap, so a long one widens the dialog; the folder wraps within the
    // width found here and must be resized after it.
    const int width = std::max({300, Label1->x() + Label1->width() + 8, FileNameLb->x() + FileNameLb->width() + 8});
    SetClientWidth(width);
    BmpNameLb->resize(width - BmpNameLb->x() - 8, BmpNameLb->height());
    BmpNameLb->AdjustBounds();
    // A folder on more lines than one pushes what lies below it down.
    const int extra = std::max(0, BmpNameLb->height() - lineHeight);
    Label3->move(Label3->x(), 56 + extra);
    FileNameLb->move(FileNameLb->x(), 56 + extra);
    // With one folder line and all five buttons this is 221 + 9 = 230, the height set by the
    // constructor.
    SetClientHeight(StackButtons({OKBtn, CancelBtn, Button1, Button2, Button3}, 84 + extra) + 9);
}

void AdaptToDatabase(TBmpNotFndDlg& Dialog) {
    // The answers for all pictures are hidden, so a database question cannot return
    // kLinkAllSameFolder or kLinkGiveUpAll. Hiding must precede showing, because StackButtons goes
    // by it.
    Dialog.Button1->hide();
    Dialog.Button3->hide();
    Dialog.SetBounds(Dialog.Left(), Dialog.Top(), Dialog.Width(), 174);
    const auto db = [](const std::string& Text) { return ReplaceAllText(Text, "画像", "ＤＢ"); };
    Dialog.SetCaption(db(Dialog.Caption()));
    Dialog.Label1->SetCaption(db(Dialog.Label1->Caption()));
    for (TButton* b : {Dialog.OKBtn, Dialog.CancelBtn, Dialog.Button2}) b->SetCaption(db(b->Caption()));
    // Button2 moves up into Button1's place.
    Dialog.Button2->move(Dialog.Button1->pos());
}

// ---- Export-options dialog ----

TExportOptDlg::TExportOptDlg() {
    SetName("ExportOptDlg");
    SetCaption("エクスポートオプション");
    SetBorderStyle(TBorderStyle::bsDialog);
    SetBorderIcons(0);
    Position = TPosition::poScreenCenter;
    setFont(DialogFont());
    DataRG = new TRadioGroup(this);
    DataRG->SetCaption("出力するデータ");
    DataRG->SetItems({"全てのデータ", "現グループのみ", "表示されているデータのみ"});
    DataRG->SetItemIndex(0);
    DataRG->setGeometry(8, 8, 300, 100);
    AddLineCB = new TCheckBox(this);
    AddLineCB->SetCaption("補助線出力");
    AddLineCB->move(8, 112);
    CoordTypeRG = new TRadioGroup(this);
    CoordTypeRG->SetCaption("出力座標系");
    // The second entry ends in the middle of its unit: PrepareForm adds "㎜）｝" or "ｍ）｝". It has to
    // run once for a dialog, since a second call would append again.
    CoordTypeRG->SetItems({"用紙座標｛用紙左下 = (0,0)、単位（㎜）｝", "測量座標｛Ｘ，Ｙ反転、単位（"});
    CoordTypeRG->SetItemIndex(0);
    CoordTypeRG->setGeometry(8, 136, 300, 76);
    KetaLabel = MakeLabel(this, "出力精度（小数点以下桁数）：", 8, 220);
    KetaED = new QSpinBox(this);
    KetaED->setRange(0, 9);
    KetaED->setValue(7);
    KetaED->move(200, 216);
    GroupCB = new TComboBox(this, TComboBoxStyle::csDropDownList);
    for (const char* g : {" ０", " １", " ２", " ３", " ４", " ５", " ６", " ７", " ８", " ９", " Ａ", " Ｂ", " Ｃ", " Ｄ",
                          " Ｅ", " Ｆ"})
        GroupCB->Items().Add(g);
    GroupCB->SetItemIndex(15);
    // Stands in the same place as KetaED, so one of the two must stay hidden; PrepareForm swaps
    // them for SXF.
    GroupCB->setGeometry(200, 216, 64, 21);
    GroupCB->hide();
    MakeLabel(this, "作成者：", 8, 248);
    AuthorED = new TEdit(this);
    AuthorED->setGeometry(80, 244, 228, 21);
    MakeLabel(this, "所属：", 8, 276);
    OrganiED = new TEdit(this);
    OrganiED->setGeometry(80, 272, 228, 21);
    BWRevCB = new TCheckBox(this);
    BWRevCB->SetCaption("黒⇔白(CAD製図基準)");
    BWRevCB->move(8, 300);
    BWRevCB->hide();
    SxfRG = new TRadioGroup(this);
    SxfRG->SetCaption("SXF Ver");
    SxfRG->SetItems({"2.0", "3.1"});
    SxfRG->SetItemIndex(1);
    SxfRG->setGeometry(180, 296, 128, 76);
    SxfRG->hide();
    // Warns when the user picks 2.0 for a canvas with an attribute database, which
    // AskSxfExportOptions marks with Tag = 1. The entry's text is compared, so renaming it would
    // silence the warning.
    SxfRG->OnClick = [this] {
        if (SxfRG->Item(SxfRG->ItemIndex()) == "2.0" && Tag > 0)
            ShowLibMessageDlg("バージョン2.0では属性情報は保存されません",
                              static_cast<int>(platform::ui::MessageType::Warning), platform::ui::kOk);
    };
    // The note breaks within the dialog; the buttons stand below it.
    Label2 = MakeLabel(this, "", 8, 380);
    Label2->resize(300, Label2->height());
    Label2->SetWordWrap(true);
    Label2->SetCaption("※測量座標系で出力される場合の座標系は、現グループの座標系です。");
    OKBtn = MakeButton(this, "OK", mrOk, 150, 404, 75);
    OKBtn->SetDefault(true);
    Button1 = MakeButton(this, "キャンセル", mrCancel, 233, 404, 75);
    Button1->Cancel = true;
    SetClientSize(316, 437);
    // PrepareForm may have changed the note, and its height with it, so the buttons are placed at
    // showing time.
    OnShow = [this](TForm*) {
        const int top = Label2->y() + Label2->height() + 8;
        OKBtn->move(OKBtn->x(), top);
        Button1->move(Button1->x(), top);
        SetClientHeight(top + OKBtn->height() + 8);
    };
    DoCreate();
}

// The constructor leaves the dialog in its DXF form, which needs just the unit; for SXF the digits
// give way to the sheet group, and the version and black-white controls appear.
void PrepareForm(TExportOptDlg& Dialog, bool ForSxf) {
    if (!ForSxf) {
        Dialog.CoordTypeRG->SetItem(1, Dialog.CoordTypeRG->Item(1) + "ｍ）｝");
        return;
    }
    Dialog.SxfRG->show();
    Dialog.CoordTypeRG->SetItem(1, Dialog.CoordTypeRG->Item(1) + "㎜）｝");
    Dialog.KetaED->hide();
    Dialog.KetaLabel->SetCaption("表記要素とするグループ：");
    Dialog.GroupCB->show();
    Dialog.Label2->SetCaption("※表記要素とするグループは常に用紙座標系で出力します。");
    Dialog.BWRevCB->show();
}

void FillExportOptions(const TExportOptDlg& Dialog, TExportOptions& Options) {
    Options = TExportOptions{};
    // ItemIndex is -1 without a choice; max makes that the first entry.
    Options.DataScope = static_cast<std::uint8_t>(std::max(0, Dialog.DataRG->ItemIndex()));
    Options.CoordSystem = static_cast<std::uint8_t>(std::max(0, Dialog.CoordTypeRG->ItemIndex()));
    Options.AuxiliaryLines = Dialog.AddLineCB->Checked() ? 1 : 0;
    Options.SheetGroup = static_cast<std::uint8_t>(std::clamp(Dialog.GroupCB->ItemIndex(), 0, 15));
    const auto copy = [](char* Target, const std::string& Text) {
        // At most 256 bytes, never half a double-byte character.
        std::size_t n = 0;
        // Counts whole characters while they fit: after 255 single bytes a double-byte one would
        // reach 257, so the text ends at 255. Target needs room for 256 bytes and the zero.
        while (n < Text.size()) {
            const auto c = static_cast<unsigned char>(Text[n]);
            // These ranges are the lead bytes of Shift-JIS; a lead byte takes the byte after it
            // along.
            const std::size_t w = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ? 2 : 1;
            if (n + w > 256) break;
            n += w;
        }
        // A lead byte as the very last byte counts as two and puts n one past the end, hence the
        // min.
        const std::string cut = Text.substr(0, std::min(n, Text.size()));
        std::copy(cut.begin(), cut.end(), Target);
        Target[cut.size()] = '\0';
    };
    copy(Options.Author, Dialog.AuthorED->Text());
    copy(Options.Organization, Dialog.OrganiED->Text());
    Options.BlackWhiteSwap = Dialog.BWRevCB->Checked() ? 1 : 0;
    // The version is stored as the entry's text, "2.0" or "3.1", not as an index.
    copy(Options.SxfVersion, Dialog.SxfRG->Item(Dialog.SxfRG->ItemIndex()));
}

bool AskSxfExportOptions(bool HasAttributeDatabase, TExportOptions& Options) {
    if (!HaveApplication()) return false;
    TExportOptDlg dialog;
    PrepareForm(dialog, true);
    if (HasAttributeDatabase) dialog.Tag = 1;
    // Options stays as the caller had it when the dialog is cancelled.
    if (dialog.ShowModal() != mrOk) return false;
    FillExportOptions(dialog, Options);
    return true;
}

bool AskDxfExportOptions(TDxfWriteOptions& Options) {
    if (!HaveApplication()) return false;
    TExportOptDlg dialog;
    PrepareForm(dialog, false);
    if (dialog.ShowModal() != mrOk) return false;
    Options.Scope = static_cast<std::uint8_t>(std::max(0, dialog.DataRG->ItemIndex()));
    Options.Coordinates = static_cast<std::uint8_t>(std::max(0, dialog.CoordTypeRG->ItemIndex()));
    Options.Digits = dialog.KetaED->value();
    Options.AuxLines = dialog.AddLineCB->Checked();
    return true;
}

int AskMissingSurveyDatabase(const std::string& MissingPath, bool SameNameInFolder, std::string& Located) {
    // Emptied first, so kLinkLocate with an empty Located means that the file picker was
    // cancelled.
    Located.clear();
    if (!HaveApplication()) return kLinkGiveUp;
    TBmpNotFndDlg dialog;
    AdaptToDatabase(dialog);
    dialog.BmpNameLb->SetCaption(ExtractFilePath(MissingPath));
    dialog.FileNameLb->SetCaption(ExtractFileName(MissingPath));
    // Despite its name this button answers kLinkSameFolder, so it is enabled only when the caller
    // found a file of that name in the folder.
    dialog.CancelBtn->setEnabled(SameNameInFolder);
    const int answer = dialog.ShowModal();
    if (answer == kLinkLocate) {
        const QString chosen = QFileDialog::getOpenFileName(
            nullptr, {}, platform::qt::ToQString(MissingPath), QString::fromUtf16(u"Mep測量データベース (*.mdb)"));
        if (!chosen.isEmpty()) Located = platform::qt::FromQString(chosen);
    }
    return answer;
}

int AskMissingImage(const std::string& MissingPath, std::string& Located) {
    Located.clear();
    // Gives up on all images at once, where the database question gives up on its single file.
    if (!HaveApplication()) return kLinkGiveUpAll;
    TBmpNotFndDlg dialog;
    dialog.BmpNameLb->SetCaption(ExtractFilePath(MissingPath));
    dialog.FileNameLb->SetCaption(ExtractFileName(MissingPath));
    const int answer = dialog.ShowModal();
    if (answer == kLinkLocate) {
        const QString chosen = QFileDialog::getOpenFileName(
            nullptr, {}, platform::qt::ToQString(MissingPath),
            QString::fromUtf16(u"画像 (*.bmp *.jpg *.jpeg *.tif *.tiff *.wmf *.emf);;全て (*.*)"));
        if (!chosen.isEmpty()) Located = platform::qt::FromQString(chosen);
    }
    return answer;
}

// ---- Error-information dialog ----

TErrorMesDlg::TErrorMesDlg() {
    SetName("ErrorMesDlg");
    SetCaption("エラー情報");
    setFont(DialogFont());
    ErrorLabel = MakeLabel(this, "", 48, 8);
    // 264 wide from 48, which leaves 8 to the right edge; the fixed width makes the text wrap.
    ErrorLabel->resize(320 - 48 - 8, ErrorLabel->height());
    ErrorLabel->SetWordWrap(true);
    OKBtn = MakeButton(this, "OK", mrOk, 120, 80, 75);
    NoMessCB = new TCheckBox(this);
    NoMessCB->SetCaption("以後このメッセージは表示しない");
    NoMessCB->move(8, 112);
    Memo1 = new TMemo(this);
    Memo1->setReadOnly(true);
    // Gathers the lines unseen until ShowSxfMessages brings it up.
    Memo1->hide();
    SetClientSize(320, 140);
    DoCreate();
}

void AddMessage(TErrorMesDlg& Dialog, const std::string& Text, int Level) {
    const int level = std::clamp(Level, 0, 2);
    // Ticking the box stops the pop-ups, not the record: the line is still added to Memo1 below.
    if (!Dialog.NoMessCB->Checked()) {
        Dialog.SetCaption(kLevelTitles[level]);
        Dialog.IconLevel = level;
        Dialog.ErrorLabel->SetCaption(Text);
        // Has to follow the new caption, whose wrapped height sets the layout.
        LayoutErrorDialog(Dialog);
        platform::win::MessageBeep(platform::win::MB_OK_SOUND);
        Dialog.ShowModal();
    }
    std::string lines = Dialog.Memo1->Text();
    if (!lines.empty()) lines += "\r\n";
    Dialog.Memo1->SetText(lines + kLevelTitles[level] + "：" + Text);
}

void AddSxfMessage(const std::string& Text, int Level) {
    // In library mode the message is dropped, not kept for later.
    if (LibraryMode) return;
    if (!HaveApplication()) {
        HeadlessLines().push_back(std::string(kLevelTitles[std::clamp(Level, 0, 2)]) + "：" + Text);
        return;
    }
    auto& dialog = CollectorDialog();
    if (!dialog) dialog = std::make_unique<TErrorMesDlg>();
    AddMessage(*dialog, Text, Level);
}

std::vector<std::string> CollectedSxfMessages() {
    auto& dialog = CollectorDialog();
    // The two stores are not merged: once a dialog exists, its memo alone is listed.
    if (!dialog) return HeadlessLines();
    std::vector<std::string> lines;
    for (int i = 0; i < dialog->Memo1->LineCount(); ++i) lines.push_back(dialog->Memo1->Line(i));
    return lines;
}

void ShowSxfMessages() {
    // Messages kept without an application are dropped unseen here, so they must be read before
    // this call.
    HeadlessLines().clear();
    auto& dialog = CollectorDialog();
    if (!dialog) return;
    // Reuses the collecting dialog as a list: the single-message controls go and the memo fills
    // the window.
    if (!LibraryMode && dialog->Memo1->LineCount() > 0 && !dialog->Memo1->Text().empty()) {
        dialog->SetCaption("SXF共通ライブラリーからのメッセージ");
        dialog->ErrorLabel->hide();
        dialog->OKBtn->hide();
        dialog->NoMessCB->hide();
        dialog->SetClientSize(500, 500);
        dialog->Memo1->setGeometry(0, 0, 500, 500);
        dialog->Memo1->show();
        dialog->Position = TPosition::poMainFormCenter;
        dialog->ShowModal();
    }
    // Also ends the effect of a ticked check box: the next message builds a new dialog.
    dialog.reset();
}

// ---- Image-saving notice ----

TSaveingImageForm::TSaveingImageForm() {
    SetName("SaveingImageForm");
    SetBorderStyle(TBorderStyle::bsNone);
    SetFormStyle(TFormStyle::fsStayOnTop);
    Position = TPosition::poMainFormCenter;
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE0));
    setPalette(p);
    setAutoFillBackground(true);
    setFont(DialogFont());
    MakeLabel(this, "現在画像データを保存しています", 64, 12);
    TLabel* note = MakeLabel(this, "時間がかかる場合がありますが終了するまで電源を切らないで下さい。", 64, 36);
    // Goes by the mere presence of "SaveImage" in the host folder; its content is not read here.
    Animating = platform::files::FileExists(HostFolder() + "SaveImage");
    // As wide as the longer line needs.
    SetClientSize(std::max(420, note->x() + note->width() + 16), 64);
    DoCreate();
}

namespace {
std::atomic<int> NoticesShown{0};
}  // namespace

TImageSavingNotice::TImageSavingNotice() {
    // Not a message box: a host's interactive save shows it in a library session too.
    if (!HaveApplication()) return;
    // Without an application form_ stays null and nothing is counted.
    form_ = std::make_unique<TSaveingImageForm>();
    // Shown without waiting, unlike ShowModal, so the caller's save goes on under it.
    form_->Show();
    ++NoticesShown;
}

TImageSavingNotice::~TImageSavingNotice() {
    if (form_) form_->Hide();
}

// Counts the notices shown since the program started; hiding one does not lower it.
int ImageSavingNoticesShown() {
    return NoticesShown.load();
}

}  // namespace tallis
