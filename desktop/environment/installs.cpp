/*
 * Finds the run-times that are missing, asks the user about them, runs their installers in turn
 * and reports failure. T_Installs keeps one description per install code and hands its program and
 * arguments to T_ExeRun_Thread, either directly or through TfrmProgress. The waiting side polls
 * the worker and processes window messages meanwhile, so timer ticks and clicks are handled inside
 * that wait. T_Installs::Prepare has to come before the checks and the installation calls, as it
 * sets the survey and the command lines.
 */
#include "desktop/environment/installs.h"

#include <QFontMetrics>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <cmath>
#include <cstdio>

#include "desktop/environment/env_menu.h"
#include "desktop/environment/windows_queries.h"
#include "desktop/photocheck/checker_tools.h"
#include "platform/files/files.h"
#include "platform/ui/message_box.h"
#include "platform/vcl/rtl/text_functions.h"
#include "platform/win/process/process.h"

namespace ashwick {
namespace {

int& ClosingPause() {
    static int ms = 1500;
    return ms;
}

void ProcessMessages() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

// Waits for the worker, letting the caller's windows work in between.
void WaitFor(T_ExeRun_Thread& thread, const std::function<void()>& eachPass) {
    // The wait ends early when the thread does and after 50 ms otherwise, which keeps clicks and
    // timer ticks from lying unhandled for long. Finished() can turn true shortly before the
    // thread itself has ended; its destructor waits for the rest.
    while (!thread.Finished()) {
        ProcessMessages();
        if (eachPass) eachPass();
        thread.wait(QDeadlineTimer(50));
    }
}

std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The padding computed for a long text can be negative; without the clamp the cast to size_t would
// ask for a huge string.
std::string Blanks(int n) { return std::string(static_cast<size_t>(std::max(0, n)), ' '); }

}  // namespace

// ---- The worker ----

T_ExeRun_Thread::T_ExeRun_Thread(std::string Program, std::string Arguments)
    : program_(std::move(Program)), arguments_(std::move(Arguments)) {
    // Started in the body, when every member has its initial value, because run() uses them from
    // the other thread.
    start();
}

// Keeps the members alive until run() is done with them; Qt also treats destroying a running
// QThread as a fatal error.
T_ExeRun_Thread::~T_ExeRun_Thread() { wait(); }

void T_ExeRun_Thread::run() {
    namespace process = platform::win::process;
    if (!program_.empty() && platform::files::FileExists(program_)) {
        process::StartResult started;
        // The arguments are appended as written, so they must bring their own quotes; just the
        // program path is quoted here. Blank arguments take the other branch.
        if (!vcl::Trim(arguments_).empty()) {
            commandLine_ = "\"" + program_ + "\" " + arguments_;
            started = process::CreateProcess(commandLine_);
        } else {
            commandLine_ = program_;
            started = process::CreateProcessWithArguments({program_});
        }
        // The installer's end, not its first idle moment: an installer without a window
        // would otherwise count as done at once, and the next one would run beside it.
        if (started.error == 0 && started.process.Wait(process::kInfinite) == process::Process::WaitResult::Exited)
            exitCode_ = started.process.ExitCode();
    }
    // Set last and on every path, a missing program or a failed start included, or WaitFor would
    // never end. Once Finished() is true, the waiting thread can read commandLine_, which is not
    // atomic itself.
    finished_ = true;
}

// ---- The progress window ----

T_ProgressInfo ProgressTiming(double Minutes, int MaxInterval) {
    T_ProgressInfo info;
    // The estimate is spread over 100 ticks of one percent: 0.5 minutes is 30000 ms, hence a tick
    // every 300 ms. The lower bound of 1 covers a zero or tiny estimate.
    const long long ms = std::llround(Minutes * 60000.0);
    info.Interval = std::max(1, static_cast<int>(std::llround(ms / 100.0)));
    info.Step = 1;
    if (MaxInterval > 0 && MaxInterval < info.Interval) {
        info.Interval = MaxInterval;
        const long long ticks = static_cast<long long>(std::ceil(static_cast<double>(ms) / MaxInterval));
        info.Step = std::max(1, static_cast<int>(ticks > 0 ? 100 / ticks : 100));
    }
    return info;
}

void TfrmProgress::SetClosingPause(int Milliseconds) { ClosingPause() = Milliseconds; }

TfrmProgress::TfrmProgress(QWidget* Owner) : TForm(Owner) {
    SetName("frmProgress");
    SetCaption("環境設定プログラム - インストール状況 -");
    SetBorderStyle(vcl::TBorderStyle::bsDialog);
    SetBorderIcons(0);
    QFont font(QString::fromUtf16(u"ＭＳ Ｐゴシック"));
    font.setPixelSize(12);
    setFont(font);
    SetClientSize(620, 160);
    lblName = new vcl::TLabel(this);
    lblName->SetCaption("インストーラ名");
    lblName->move(15, 15);
    ProgressBar = new vcl::TProgressBar(this);
    ProgressBar->setGeometry(15, 40, 590, 30);
    ProgressBar->setTextVisible(false);
    ProgressBar->SetMin(0);
    ProgressBar->SetMax(100);
    lblCount = new vcl::TLabel(this);
    lblCount->SetCaption("インストール状況");
    lblCount->move(15, 80);
    bbtAbort = new vcl::TButton(this);
    bbtAbort->setObjectName("bbtAbort");
    bbtAbort->SetCaption("インストールを中止");
    bbtAbort->setGeometry(250, 120, 120, 25);
    bbtAbort->OnClick = [this](QWidget*) { bbtAbortClick(); };
    WaitSwitch = new vcl::TTimer(this);
    WaitSwitch->SetEnabled(false);
    WaitSwitch->OnTimer = [this](QObject*) { WaitSwitchTimer(); };
    DoCreate();
}

// Items are added before Run, which reads their count once and holds a reference into the vector
// while messages are processed; growing the vector then could invalidate it. An item with an empty
// Program still takes its place in the count.
void TfrmProgress::AddItem(const std::string& Program, const std::string& Arguments, int MaxInterval, double Minutes,
                           const std::string& Name) {
    T_ProgressInfo info = ProgressTiming(Minutes, MaxInterval);
    info.Program = Program;
    info.Arguments = Arguments;
    info.Name = Name;
    Items.push_back(info);
}

void TfrmProgress::WaitSwitchTimer() {
    if (Index >= static_cast<int>(Items.size())) return;
    // Each item owns 100 units of the bar. With Index 1, Step 1 and Ticks 41, p is 42 and the bar
    // goes to 142. When an installer outlasts its estimate, the bar rests just short of the item's
    // end, and Run fills it once the installer has ended.
    const int p = Items[static_cast<size_t>(Index)].Step * (Ticks + 1);
    if (p < 100) {
        ++Ticks;
        ProgressBar->SetPosition(Index * 100 + p);
    }
}

// Reached through the message processing in WaitFor while an installer runs. Agreeing does not
// stop that installer: Run looks at Aborted before it begins the next one.
void TfrmProgress::bbtAbortClick() {
    if (platform::ui::ShowMessageBox("環境設定プログラムのインストールを中止します。\r\n\r\nよろしいですか？", "",
                                     platform::ui::MB_YESNO | platform::ui::MB_ICONQUESTION) != platform::ui::kResultYes)
        return;
    bbtAbort->setEnabled(false);
    Aborted = true;
}

void TfrmProgress::Run(void*) {
    WaitSwitch->SetEnabled(false);
    const int count = static_cast<int>(Items.size());
    // The lower bound of one keeps the bar's range from being empty when there are no items.
    ProgressBar->SetMax(100 * std::max(1, count));
    ProgressBar->SetPosition(0);
    Index = Ticks = 0;
    CentreOnScreen(*this);
    Show();
    for (Index = 0; Index < count && !Aborted; ++Index) {
        const T_ProgressInfo& item = Items[static_cast<size_t>(Index)];
        Ticks = 0;
        lblName->SetCaption("「" + item.Name + "」 をインストール中...");
        lblCount->SetCaption("インストール状況： " + std::to_string(Index + 1) + " / " + std::to_string(count));
        ProgressBar->SetPosition(Index * 100);
        WaitSwitch->SetInterval(item.Interval);
        WaitSwitch->SetEnabled(true);
        {
            // The inner block makes the thread's destructor join the worker before the timer is
            // stopped and the bar filled.
            T_ExeRun_Thread thread(item.Program, item.Arguments);
            vcl::Screen()->SetCursor(vcl::crHourGlass);
            WaitFor(thread, [this] {
                if (OnWaiting) OnWaiting(*this);
            });
        }
        WaitSwitch->SetEnabled(false);
        // Fills the item's share whether or not its installer ran, as the exit code is not looked
        // at. What is still missing shows in a new call of NeededCodes.
        ProgressBar->SetPosition(Index * 100 + 100);
    }
    ProcessMessages();
    QElapsedTimer pause;
    pause.start();
    // Leaves the final state visible for the pause while the window still reacts; the short sleep
    // keeps the loop from using a whole processor.
    while (pause.elapsed() < ClosingPause()) {
        ProcessMessages();
        QThread::msleep(20);
    }
    vcl::Screen()->SetCursor(vcl::crDefault);
    Close();
}

// ---- The question ----

std::string PadLeftIn(const std::string& Text, int Width, int Lead) {
    const int length = static_cast<int>(Text.size());
    // A text longer than Width comes back as it is, without a blank after it.
    if (length > Width) return Text;
    std::string out = Blanks(Lead) + Text;
    // The field is Width + 1 bytes, the extra one parting the columns: "AB" with Width 10 and Lead
    // 4 gets 4 blanks before it and 5 behind, 11 in all.
    return out + Blanks(Width + 1 - static_cast<int>(out.size()));
}

std::string PadRightIn(const std::string& Text, int Width, int Trail) {
    const int length = static_cast<int>(Text.size());
    if (length > Width) return Text;
    std::string out = Text + Blanks(Trail);
    // The mirror image of PadLeftIn: "4.76 MB" with Width 10 and Trail 0 gets 11 - 7 = 4 blanks in
    // front.
    return Blanks(Width + 1 - static_cast<int>(out.size())) + out;
}

std::string PadCentreIn(const std::string& Text, int Width) {
    const int length = static_cast<int>(Text.size());
    if (length > Width) return Text;
    // An uneven remainder goes behind the text: 12 bytes in Width 42 get 15 blanks before and 16
    // behind, 43 in all.
    std::string out = Blanks((Width - length) / 2) + Text;
    return out + Blanks(Width + 1 - static_cast<int>(out.size()));
}

std::string InstallTableText(TSLList& Table) {
    const int rows = Table.GetCount();
    // The first row is the title and the last the total, so a shorter table gives an empty text.
    if (rows < 2) return {};
    auto cell = [&](int r, int c) {
        vcl::TStringList& row = Table.Lines(r);
        return c < row.Count() ? row[c] : std::string();
    };
    std::string text = "\r\n" + PadCentreIn(cell(0, 0), 42) + PadLeftIn(cell(0, 1), 10, 4) + PadLeftIn(cell(0, 2), 12, 7) +
                       "\r\n";
    for (int r = 1; r < rows - 1; ++r)
        text += "\r\n" + PadLeftIn(cell(r, 0), 42, 2) + PadRightIn(cell(r, 1), 10, 0) + PadRightIn(cell(r, 2), 12, 0);
    text += "\r\n";
    text += "\r\n" + PadRightIn(cell(rows - 1, 0), 42, 1) + PadRightIn(cell(rows - 1, 1), 10, 0) +
            PadRightIn(cell(rows - 1, 2), 12, 0);
    return text;
}

TfrmInstallMessage::TfrmInstallMessage(QWidget* Owner) : TForm(Owner) {
    SetName("frmInstallMessage");
    SetCaption("環境確認");
    SetBorderStyle(vcl::TBorderStyle::bsDialog);
    setFont(GothicFont());
    SetClientSize(440, 400);
    pnlC = new vcl::TPanel(this);
    pnlC->SetBevelOuter(vcl::TBevelCut::bvNone);
    pnlCT = new vcl::TPanel(pnlC);
    pnlCT->SetBevelOuter(vcl::TBevelCut::bvNone);
    imgInfo = new vcl::TImage(pnlCT);
    lblCT = new vcl::TLabel(pnlCT);
    lblCT->setObjectName("lblCT");
    auto* group = new QGroupBox(QString::fromUtf16(u" インストールするプログラム "), pnlC);
    QFont bold = GothicFont();
    bold.setBold(true);
    group->setFont(bold);
    group->setStyleSheet("QGroupBox { color: blue; }");
    grpCCC = group;
    lblCCC = new vcl::TLabel(group);
    lblCCC->setObjectName("lblCCC");
    // Qt widgets take over their parent's font, so without its own the program list would be bold
    // like the group's title.
    lblCCC->setFont(GothicFont());
    lblCCC->setStyleSheet("color: black;");
    pnlCCB = new vcl::TPanel(pnlC);
    pnlCCB->SetBevelOuter(vcl::TBevelCut::bvNone);
    lblCCB = new vcl::TLabel(pnlCCB);
    lblCCB->setObjectName("lblCCB");
    pnlCB = new vcl::TPanel(pnlC);
    pnlCB->SetBevelOuter(vcl::TBevelCut::bvNone);
    btnYes = new vcl::TButton(pnlCB);
    btnYes->setObjectName("btnYes");
    btnYes->SetCaption("はい(&Y)");
    btnYes->ModalResult = vcl::mrYes;
    btnYes->resize(75, 24);
    btnNo = new vcl::TButton(pnlCB);
    btnNo->setObjectName("btnNo");
    btnNo->SetCaption("いいえ(&N)");
    btnNo->ModalResult = vcl::mrNo;
    btnNo->resize(75, 24);
    DoCreate();
}

int TfrmInstallMessage::ShowTable(void*, const vcl::TStrings& Header, TSLList& Table, const vcl::TStrings& Footer) {
    QPixmap icon;
    AssignSystemIcon(2, &icon);
    imgInfo->SetPicture(icon);
    std::string header, footer;
    // Each line is preceded by a break, so the caption opens with an empty line; the + 1 in
    // labelHeight makes room for it.
    for (int i = 0; i < Header.Count(); ++i) header += "\r\n" + Header[i];
    for (int i = 0; i < Footer.Count(); ++i) footer += "\r\n" + Footer[i];
    lblCT->SetCaption(header);
    lblCCC->SetCaption(InstallTableText(Table));
    lblCCB->SetCaption(footer);
    // The height of a line as the labels draw it: the font's height on the system the
    // layout was made for, a pixel more for the fonts that stand in for it here.
    const int fontHeight = QFontMetrics(font()).height();
    const int labelHeight = fontHeight * (Header.Count() + 1);
    const int headerPanel = std::max(45, labelHeight);
    // The rows for title and total are left out of the count, so just the program rows add height.
    // Three programs make 5 rows: with a font height of 12 and a header panel of 45, that is 36 +
    // 45 + 224 = 305.
    const int clientHeight = fontHeight * (Table.GetCount() - 2) + headerPanel + 224;
    SetClientHeight(clientHeight);
    const int w = ClientWidth(), b = 10, inner = w - 2 * b;
    pnlC->setGeometry(0, 0, w, clientHeight);
    pnlCT->setGeometry(b, b, inner, headerPanel);
    imgInfo->setGeometry(0, 0, 32, 45);
    lblCT->setGeometry(32, 0, inner - 32, headerPanel);
    // Laid out from the bottom edge: the buttons take 41, the footer 72 above them, and the group
    // box gets what the header leaves, 127 for a height of 305 and a header panel of 45.
    pnlCB->setGeometry(b, clientHeight - b - 41, inner, 41);
    pnlCCB->setGeometry(b, clientHeight - b - 41 - 72, inner, 72);
    lblCCB->setGeometry(0, 0, inner, 72);
    grpCCC->setGeometry(b, b + headerPanel, inner, std::max(0, clientHeight - 2 * b - headerPanel - 41 - 72));
    lblCCC->setGeometry(8, 8, inner - 16, std::max(0, grpCCC->height() - 12));
    btnYes->move(inner / 2 - 5 - btnYes->width(), (41 - 24) / 2);
    btnNo->move(inner / 2 + 5, (41 - 24) / 2);
    CentreOnScreen(*this);
    return ShowModal();
}

// ---- T_Installs ----

T_Installs::T_Installs() {
    // items_ runs parallel to kInstallCodes, which is what lets Item use CodeIndex. Each letter
    // needs a case in MakeInstallInfo, as Prepare calls every entry without a null check.
    for (char code : std::string(kInstallCodes)) items_.push_back(MakeInstallInfo(code));
}

int T_Installs::CodeIndex(char Code) {
    const std::string codes = kInstallCodes;
    const size_t at = codes.find(Code);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

std::string T_Installs::SortCodes(const std::string& Codes) { return FilterCodesInOrder(kInstallCodes, Codes); }

// The object stays owned by items_. Callers that take codes unfiltered test for null and skip
// unknown ones.
T_Install_Info* T_Installs::Item(char Code) const {
    const int index = CodeIndex(Code);
    return index < 0 ? nullptr : items_[static_cast<size_t>(index)].get();
}

void T_Installs::Prepare(const T_Precondition* Survey, const std::string& SourceFolder) {
    for (auto& item : items_) item->Prepare(Survey, SourceFolder);
}

// Runs the checks afresh on each call, so a call after an installation names what is still
// missing. Item's result is used without a null test, so SortCodes must leave known codes only.
std::string T_Installs::NeededCodes(const std::string& Codes) const {
    std::string needed;
    for (char code : SortCodes(Codes))
        if (Item(code)->NeedsInstall()) needed += code;
    return needed;
}

std::string T_Installs::InstallerFiles(const std::string& Codes) const {
    std::string files;
    for (char code : Codes)
        if (T_Install_Info* item = Item(code)) files += item->InstallerList();
    return files;
}

void T_Installs::BuildTable(const std::string& Codes, TSLList& Table) const {
    Table.Clear();
    auto row = [&](const std::string& a, const std::string& b, const std::string& c) {
        // The index one past the last line is what adds a row; the count is read again for each
        // call.
        vcl::TStringList& r = Table.Lines(Table.GetCount());
        r.Add(a);
        r.Add(b);
        r.Add(c);
    };
    row("プログラム名", "容量", "目安");
    // The totals add the figures themselves, not their rounded texts. Codes B and A give 11.66 +
    // 4.76 = 16.42 MB and 1.2 + 0.5 = 1.7 minutes.
    double size = 0, minutes = 0;
    for (char code : Codes) {
        const T_Install_Info* item = Item(code);
        if (!item) continue;
        row(item->GetName(), Format("%.2f", item->GetSizeMB()) + " MB", Format("%.1f", item->GetMinutes()) + " 分");
        size += item->GetSizeMB();
        minutes += item->GetMinutes();
    }
    row("合計：", Format("%.2f", size) + " MB", Format("%.1f", minutes) + " 分");
}

bool T_Installs::AskInstall(void* Parent, const std::string& TargetNames, int CallerKind, const std::string& Codes) {
    if (vcl::Trim(Codes).empty()) return false;
    vcl::TStringList header, footer;
    if (!vcl::Trim(TargetNames).empty()) {
        header.Add("  以下のソフトを使用する環境が整っていません。");
        header.Add("");
        for (const std::string& name : SplitNames(TargetNames)) header.Add("  ・" + name);
        header.Add("");
        header.Add("  下記のプログラムをインストールする必要があります。");
        header.Add("");
    }
    TSLList table;
    BuildTable(Codes, table);
    // Kinds 0, 2, 5 and 7 are told that a further installation follows, kind 4 just that these
    // programs are installed. Other kinds get the question without a footer. ShowInstallFailure
    // groups the kinds the same way, so a new kind concerns both.
    switch (CallerKind) {
    case 0:
    case 2:
    case 5:
    case 7:
        for (const char* line : {"", "  必要なプログラムをインストール後、ベルモアシリーズのインストール", "  を開始します。",
                                 "", "  よろしいですか？"})
            footer.Add(line);
        break;
    case 4:
        for (const char* line : {"", "  必要なプログラムのインストールを開始します。", "", "  よろしいですか？"})
            footer.Add(line);
        break;
    default: break;
    }
    TfrmInstallMessage form(ParentWidget(Parent));
    return form.ShowTable(Parent, header, table, footer) == vcl::mrYes;
}

void T_Installs::RunAndWait(const std::string& Program, const std::string& Arguments) {
    // The program starts with this construction. Its exit code is not passed on, so a caller
    // cannot tell success from failure here.
    T_ExeRun_Thread thread(Program, Arguments);
    WaitFor(thread, nullptr);
}

void T_Installs::InstallPlain(const std::string& Codes, bool Silent) {
    for (char code : Codes) {
        const T_Install_Info* item = Item(code);
        if (!item) continue;
        // Returns after the installer's process has ended, so the next one does not start beside
        // it. An empty Program passes through without running anything.
        RunAndWait(item->Program(), Silent ? item->QuietArguments() : item->BasicArguments());
    }
}

void T_Installs::InstallWithProgress(void* Parent, const std::string& Codes) {
    if (Codes.empty()) return;
    TfrmProgress form(ParentWidget(Parent));
    for (char code : Codes) {
        const T_Install_Info* item = Item(code);
        if (!item) continue;
        // The 0 sets no upper limit on the interval, so each tick stays at one percent of the
        // estimate.
        form.AddItem(item->Program(), item->QuietArguments(), 0, item->GetMinutes(), item->GetName());
    }
    form.Run(Parent);
}

void T_Installs::ShowInstallFailure(void* Parent, int CallerKind, bool Suppress, const std::string& Codes) {
    if (Suppress) return;
    std::vector<std::string> lines = {"必要な外部プログラムがすべてインストールされませんでした。", ""};
    for (char code : Codes)
        if (const T_Install_Info* item = Item(code)) lines.push_back("・" + item->GetName());
    lines.push_back("");
    lines.push_back("コンピューターを再起動して、再度インストールを行ってください。");
    if (CallerKind == 0 || CallerKind == 2 || CallerKind == 5 || CallerKind == 7)
        lines.push_back("インストールを終了します。");
    else if (CallerKind == 4)
        lines.push_back("プログラムを終了します。");
    ShowMessageLines(Parent, 2, lines);
}

void T_Installs::ShowSetupNotice(void* Parent, const std::string& TargetNames, bool Suppress) {
    if (Suppress) return;
    // Names just the first of the targets, up to the semicolon; without a semicolon the whole text
    // is used. AskInstall lists them all instead.
    const std::string first = TargetNames.substr(0, TargetNames.find(';'));
    ShowMessageLines(Parent, 2,
                     {"「" + first + "」" + " を使用する環境が整っていません。", "",
                      "「保守会員様専用サイト」から「環境設定プログラム」をダウンロードして", "環境を整えてください。",
                      "インターネットにつながらない、または保守の有効期限が切れている場合は、",
                      "「ベルモア インストール ＤＶＤ」をお使いください。", "", "インストールを終了します。"});
}

}  // namespace ashwick
