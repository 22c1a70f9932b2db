#include "desktop/environment/env_menu.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <algorithm>
#include <cstdlib>

#include "desktop/photocheck/checker_tools.h"
#include "platform/qt/qt_text.h"
#include "platform/files/files.h"

namespace ashwick {

using platform::qt::FromQString;
using platform::qt::ToQString;

QWidget* ParentWidget(void* Handle) {
    if (!Handle || !QApplication::instance()) return nullptr;
    // The handle is only compared with the addresses of live widgets and not dereferenced, so a
    // stale or foreign value gives null instead of a crash.
    for (QWidget* w : QApplication::allWidgets())
        if (w == Handle) return w;
    return nullptr;
}

QFont GothicFont() {
    QFont font(QString::fromUtf16(u"ＭＳ ゴシック"));
    font.setPixelSize(12);
    return font;
}

void CentreOnScreen(vcl::TForm& Form) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    // Adding the area's left and top keeps this right on a primary screen that does not start at
    // 0,0. A form 500 wide on a screen 1920 wide starts at 710.
    Form.SetBounds(area.left() + (area.width() - Form.Width()) / 2, area.top() + (area.height() - Form.Height()) / 2,
                   Form.Width(), Form.Height());
}

// ---- TCheckListBox ----

TCheckListBox::TCheckListBox(QWidget* Parent) : QListWidget(Parent) {
    // itemChanged fires for changes made by code as well as by clicks, so SetChecked and even
    // AddItem reach OnClickCheck. A handler must cope with being called while the list is being
    // filled.
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
        if (OnClickCheck) OnClickCheck(this);
    });
}

void TCheckListBox::AddItem(const std::string& Caption) {
    // Passing the list as parent both appends the item and hands over its ownership.
    auto* item = new QListWidgetItem(ToQString(Caption), this);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setSizeHint(QSize(0, 18));
}

bool TCheckListBox::Checked(int Index) const {
    const QListWidgetItem* i = item(Index);
    // item() gives null for an index out of range, which counts as not ticked.
    return i && i->checkState() == Qt::Checked;
}

void TCheckListBox::SetChecked(int Index, bool Value) {
    if (QListWidgetItem* i = item(Index)) i->setCheckState(Value ? Qt::Checked : Qt::Unchecked);
}

std::string TCheckListBox::ItemCaption(int Index) const {
    const QListWidgetItem* i = item(Index);
    return i ? FromQString(i->text()) : std::string();
}

// ---- TfrmMessage ----

TfrmMessage::TfrmMessage(QWidget* Owner) : TForm(Owner) {
    SetName("frmMessage");
    SetBorderStyle(vcl::TBorderStyle::bsDialog);
    Position = vcl::TPosition::poScreenCenter;
    setFont(GothicFont());
    imgInfo = new vcl::TImage(this);
    mem = new vcl::TMemo(this);
    mem->setReadOnly(true);
    mem->setFrameStyle(QFrame::NoFrame);
    mem->setObjectName("mem");
    pnlB = new vcl::TPanel(this);
    pnlB->SetBevelOuter(vcl::TBevelCut::bvNone);
    btmOK = new vcl::TButton(pnlB);
    btmOK->SetCaption("OK");
    btmOK->ModalResult = vcl::mrOk;
    btmOK->setObjectName("btmOK");
    btmOK->resize(75, 21);
    btnOption = new vcl::TButton(pnlB);
    btnOption->resize(40, 21);
    btnOption->setObjectName("btnOption");
    btnOption->hide();
    DoCreate();
}

int TfrmMessage::ShowLines(void*, int Kind) {
    QPixmap icon;
    AssignSystemIcon(Kind, &icon);
    if (!icon.isNull()) imgInfo->SetPicture(icon);
    static const char* const kCaptions[] = {"警告", "エラー", "情報", "確認"};
    // The range test keeps Kind inside the four captions; any other value takes the application's
    // title.
    SetCaption(Kind >= 0 && Kind <= 3 ? std::string(kCaptions[Kind]) : vcl::Application()->Title());
    const int fontHeight = std::abs(font().pixelSize());
    const int h = Lines.Count() * fontHeight;
    // The 65 is the top margin of 15 plus the button panel of 50, so the memo below gets exactly
    // h. Five lines of 12 pixels give 60 + 65 = 125; two lines give 24, which is under 36, and
    // take the minimum of 100.
    const int clientHeight = h < 36 ? 100 : h + 65;
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int i = 0; i < Lines.Count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(ToQString(Lines[i])));
    // The memo starts at 65 and ends 15 before the edge, which takes 80 of the 88; the other 8 are
    // spare room beside the longest line.
    const int clientWidth = std::max(widest, 120) + 88;
    SetClientSize(clientWidth, clientHeight);
    // Margins of 15 pixels at the left, right and top; the icon at the left, the text
    // beside it, the buttons in the bottom panel.
    imgInfo->setGeometry(15, 15, 50, 35);
    pnlB->setGeometry(0, clientHeight - 50, clientWidth, 50);
    mem->setGeometry(65, 15, clientWidth - 80, clientHeight - 50 - 15);
    mem->SetText(Lines.GetText());
    btmOK->move((clientWidth - btmOK->width()) / 2, (50 - btmOK->height()) / 2);
    // At the least width of 208 this button starts at 148, just clear of the OK button, which ends
    // at 141. Wider captions or buttons need this checked again.
    btnOption->move(clientWidth - 20 - btnOption->width(), (50 - btnOption->height()) / 2);
    // Centring reads the form's size, so it has to follow SetClientSize.
    CentreOnScreen(*this);
    return ShowModal();
}

int ShowMessageLines(void* Parent, int Kind, const std::vector<std::string>& Lines) {
    TfrmMessage box(ParentWidget(Parent));
    // The lines go in before ShowLines, which measures them to size the box.
    for (const std::string& line : Lines) box.Lines.Add(line);
    return box.ShowLines(Parent, Kind);
}

// ---- TfrmEnvMenu ----

TfrmEnvMenu::TfrmEnvMenu(QWidget* Owner) : TForm(Owner) {
    SetName("frmEnvMenu");
    SetCaption("環境設定プログラム");
    SetBorderStyle(vcl::TBorderStyle::bsDialog);
    Position = vcl::TPosition::poScreenCenter;
    setFont(GothicFont());
    SetClientSize(500, 373);
    pnlMess = new vcl::TPanel(this);
    pnlMess->setGeometry(15, 10, 470, 88);
    pnlMess->SetColor(QColor(0xFF, 0xFF, 0xE1));  // the info-tip colour
    auto label = [&](const char* text, int top, bool red) {
        auto* l = new vcl::TLabel(pnlMess);
        l->SetCaption(text);
        l->move(8, top);
        if (red) {
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, Qt::red);
            l->setPalette(p);
        }
        return l;
    };
    lbl1 = label("このインストールプログラムは、ベルモアに必要な環境設定をチェックします。", 6, false);
    lbl2 = label("以下の中からお持ちのソフトを選択してチェックを開始してください。", 22, false);
    lbl3 = label("該当するソフトをお持ちでない場合は、画面右上の「×」を押して終了してください。", 38, false);
    lbl4 = label("※環境設定が整っていない場合はメッセージが表示されます。", 54, true);
    lbl5 = label("  画面に従って環境を整えてください。", 70, true);
    // The longest note is nearly the panel's width: the notes start further left when it
    // would run past the panel's edge, so that it ends within the panel.
    int widest = 0;
    for (const vcl::TLabel* l : {lbl1, lbl2, lbl3, lbl4, lbl5}) widest = std::max(widest, l->width());
    // Centres the widest note but keeps the margin between 0 and 8: a width of 454 or less gives
    // 8, 460 gives 5, and 470 or more gives 0.
    const int left = std::clamp((pnlMess->width() - widest) / 2, 0, 8);
    for (vcl::TLabel* l : {lbl1, lbl2, lbl3, lbl4, lbl5}) l->move(left, l->y());
    clbMain = new TCheckListBox(this);
    clbMain->setObjectName("clbMain");
    clbMain->setGeometry(120, 110, 260, 184);
    // The handler uses bbtCheck, which is created further down, so no item may be added to the
    // list before then.
    clbMain->OnClickCheck = [this](QWidget*) { clbMainClickCheck(); };
    pnlCheck = new vcl::TPanel(this);
    pnlCheck->SetBevelOuter(vcl::TBevelCut::bvNone);
    pnlCheck->setGeometry(0, 303, 500, 70);
    bbtCheck = new vcl::TButton(pnlCheck);
    bbtCheck->setObjectName("bbtCheck");
    bbtCheck->SetCaption("チェックを開始する");
    bbtCheck->ModalResult = vcl::mrOk;
    QFont bold = GothicFont();
    bold.setPixelSize(21);
    bold.setBold(true);
    bbtCheck->setFont(bold);
    bbtCheck->setGeometry(135, 10, 230, 50);
    DoCreate();
}

void TfrmEnvMenu::clbMainClickCheck() {
    bool any = false;
    // Counts over the whole list each time, because the callback does not say which row changed.
    // An empty list disables the button.
    for (int i = 0; i < clbMain->Count(); ++i) any = any || clbMain->Checked(i);
    bbtCheck->setEnabled(any);
}

// ---- T_EnvMenu ----

void MergeCodes(std::string& Result, const std::string& Line) {
    // Works byte by byte, so each code must be a single-byte character. "023" followed by "35"
    // gives "0235": the second 3 is dropped and first-seen order stays.
    for (char c : Line)
        if (Result.find(c) == std::string::npos) Result += c;
}

bool T_EnvMenu::Run(void* Parent, std::string& CheckCodes, std::string& TargetNames, std::string& InstallCodes) {
    // Cleared before anything can fail, so every false return leaves all three empty.
    CheckCodes.clear();
    TargetNames.clear();
    InstallCodes.clear();
    TfrmEnvMenu form(ParentWidget(Parent));
    const std::string file = folder_ + "\\" + "EnvMenu.dat";
    if (!platform::files::FileExists(file)) return false;
    try {
        form.MenuLines.LoadFromFile(file);
    } catch (...) {
        // A file that exists but cannot be loaded is answered like a missing one.
        return false;
    }
    // Integer division drops an incomplete last entry: seven lines make two entries. Fewer than
    // three lines still show the menu, with an empty list.
    const int entries = form.MenuLines.Count() / 3;
    for (int k = 0; k < entries; ++k) form.clbMain->AddItem(form.MenuLines[3 * k]);
    // Needed for an empty list: with no item added, no change signal has set the button's state
    // yet.
    form.clbMainClickCheck();
    CentreOnScreen(form);
    if (form.ShowModal() != vcl::mrOk) return false;
    // The form is a local that outlives its modal run, so the ticks can still be read here after
    // it has closed.
    for (int k = 0; k < entries; ++k) {
        if (!form.clbMain->Checked(k)) continue;
        TargetNames += form.MenuLines[3 * k] + ";";
        MergeCodes(CheckCodes, form.MenuLines[3 * k + 1]);
        MergeCodes(InstallCodes, form.MenuLines[3 * k + 2]);
    }
    return true;
}

void T_EnvMenu::ShowCancelled(void* Parent) {
    ShowMessageLines(Parent, 2, {"チェックを中止しました。", "プログラムを終了します。"});
}

void T_EnvMenu::ShowCompleted(void* Parent) {
    // The empty string is a blank line that counts towards the height, so this box has five lines.
    ShowMessageLines(Parent, 2,
                     {"チェックが完了しました。", "ソフトを使用できる環境が整っています。", "",
                      "このプログラムを終了後、お持ちのソフトをインストールしてください。", "プログラムを終了します。"});
}

}  // namespace ashwick
