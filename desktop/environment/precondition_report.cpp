/*
 * Turns the failing codes into a report, shows it and starts the follow-up that some codes call
 * for. ShowResult first handles the cases that need no report, then has BuildReport fill header,
 * rows, footer and closing notice, and passes them to the dialog. FailingCodes goes both ways: it
 * selects the texts and comes back changed when the caller should see fewer failures. For .NET
 * Framework 3.5 a helper program is started and, on request, its window is followed by polling the
 * top-level titles.
 */
#include "desktop/environment/precondition_report.h"

#include <QCoreApplication>
#include <algorithm>
#include <QElapsedTimer>
#include <chrono>
#include <thread>

#include "desktop/environment/ashwick_config.h"
#include "desktop/environment/env_menu.h"
#include "desktop/environment/precondition.h"
#include "desktop/environment/windows_queries.h"
#include "platform/files/files.h"
#include "platform/ui/message_box.h"
#include "platform/vcl/rtl/text_functions.h"
#include "platform/win/dynlib/dynlib.h"
#include "platform/win/process/process.h"
#include "platform/win/process/window_titles.h"

namespace ashwick {
namespace {

// One setting for every wait on the feature window: at 200 the search for it lasts about 26 * 200
// ms = 5.2 s, and the second look after it has gone comes 1 s later.
int& PollMs() {
    static int ms = 200;
    return ms;
}

const char* const kFeatureDialogTitle = "Windows の機能";

bool Has(const std::string& codes, char c) { return codes.find(c) != std::string::npos; }

// Sleeps in short steps and lets the caller's windows work meanwhile.
void WaitProcessing(int milliseconds) {
    // The loop body runs at least once, so even a wait of 0 handles pending events. Steps of at
    // most 20 ms keep the windows responsive, and without an application object it only sleeps.
    QElapsedTimer timer;
    timer.start();
    do {
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(milliseconds, 20)));
    } while (timer.elapsed() < milliseconds);
}

bool FeatureDialogShown() {
    for (const std::string& title : platform::win::process::TopLevelWindowTitles())
        if (title.substr(0, 255) == kFeatureDialogTitle) return true;
    return false;
}

void AddRow(TSLLList& rows, const std::string& number, const std::vector<std::string>& found,
            const std::vector<std::string>& todo) {
    // Asking for the row at index GetCount() creates it, which appends to the list.
    TSLList& row = rows.Row(rows.GetCount());
    row.Lines(0).Add(number);
    for (const std::string& line : found) row.Lines(1).Add(line);
    for (const std::string& line : todo) row.Lines(2).Add(line);
}

}  // namespace

void SetFeatureDialogPollMs(int Milliseconds) { PollMs() = Milliseconds; }

void BuildReport(const std::string& TargetNames, int Kind, const std::string& Codes, const T_Precondition& Survey,
                 TReportTexts& Out) {
    const std::vector<std::string> names = SplitNames(TargetNames);
    // Retry is offered to kinds 4 to 7 only. Code A rules it out, because its row tells the user
    // to press OK to go on to enabling the framework.
    Out.RetryMode = !Has(Codes, 'A') && Kind >= 4 && Kind <= 7;
    // Header.
    vcl::TStringList& h = Out.Header;
    h.Clear();
    if (!names.empty()) {
        h.Add("  以下のソフトを使用する環境が整っていません。");
        h.Add("");
        for (const std::string& name : names) h.Add("  ・" + name);
        h.Add("");
        if (Kind == 1) {
            h.Add("");
        } else {
            h.Add("");
            h.Add("  下記の内容を確認して、環境を整えてください。");
            h.Add("");
        }
    } else {
        h.Add("  下記の内容を確認して、環境を整えてください。");
        h.Add("");
        h.Add("");
    }
    // Rows.
    Out.Rows.Clear();
    // The headings must be row 0: the dialog centres that row and the text report skips it.
    AddRow(Out.Rows, "", {"調査結果"}, {"対応方法"});
    const std::string os = "現在のOS：" + GetOsName();
    const std::vector<std::string> osTodo = {"以下の「OS」でご使用ください。", "Windows 7 / Windows 8.1 / Windows 10"};
    std::vector<std::string> serverTodo = osTodo;
    serverTodo.push_back("Windows Server 2008 / 2012 / 2016 / 2019");
    const std::string excelList = "Excel 2010 / Excel 2013 / Excel 2016 / Excel 2019";
    std::string openGlProducts;
    auto isTarget = [&](const std::string& name) {
        return !name.empty() && std::find(names.begin(), names.end(), name) != names.end();
    };
    if (isTarget(Config().OpenGlProduct1)) openGlProducts = Config().OpenGlProduct1;
    // The inner parentheses make the separator depend on the first product being present: with
    // both as targets the text reads first・second, with the second alone it has no separator.
    if (isTarget(Config().OpenGlProduct2))
        openGlProducts += (openGlProducts.empty() ? "" : "・") + Config().OpenGlProduct2;
    const std::string openGlTodo = openGlProducts + "は動作基準を満たしていないため、インストールされません。";
    for (char c : Codes) {
        // The number is the code's fixed place in the display order, not a running count, so
        // numbers can skip: codes 5 and E give 09 and 19.
        const std::string number = T_Precondition::DisplayNumber(c);
        switch (c) {
        case '0':
        case 'H': AddRow(Out.Rows, number, {"動作環境外の「OS」", os}, osTodo); break;
        case 'C':
        case 'I': AddRow(Out.Rows, number, {"動作環境外の「OS」", os}, serverTodo); break;
        case 'J': {
            const auto product = ReadRegString(RegistryRoot::LocalMachine,
                                               "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", "ProductName");
            AddRow(Out.Rows, number, {"動作環境外の「OS」", "現在のOS：" + product.value_or("")}, serverTodo);
            break;
        }
        case '2':
            AddRow(Out.Rows, number, {"「Excel」がインストールされていない"},
                   {"以下の内１つをインストールしてください。", excelList});
            break;
        case '3':
            AddRow(Out.Rows, number, {"複数の「Excel」がインストールされている"},
                   {"全ての「Excel」をアンインストールし、以下の内１つをインストールしてください。", excelList});
            break;
        case '4':
            AddRow(Out.Rows, number, {"動作環境外の「Excel」", "現在のExcel：" + Survey.Info().Excel.Name},
                   {"「Excel」をアンインストールし、以下の内１つをインストールしてください。", excelList});
            break;
        case '5': AddRow(Out.Rows, number, {"「Excel」が起動している"}, {"「Excel」を終了してください。"}); break;
        case '6':
            AddRow(Out.Rows, number, {"「クエネット」が起動している"}, {"「クエネット」を終了してください。"});
            break;
        case '8':
            AddRow(Out.Rows, number, {"「ベルモア」が起動している"}, {"「ベルモア」を終了してください。"});
            break;
        case '9':
        case 'B':
        case 'D':
        case 'G': {
            const auto it = Config().DisplayNames.find(c);
            const std::string name = it == Config().DisplayNames.end() ? std::string() : it->second;
            AddRow(Out.Rows, number, {"「" + name + "」が起動している"}, {"「" + name + "」を終了してください。"});
            break;
        }
        case 'A':
            AddRow(Out.Rows, number, {"「.NET Framework3.5」が有効でない"},
                   {"「.NET Framework3.5(.NET2.0および3.0を含む)」を有効にする必要があります。",
                    "「OK」ボタンをクリックし、画面の指示に従い操作を行ってください。"});
            break;
        case 'E':
            // DrawCellLines does not wrap, so a text too long for its column is broken by hand
            // into two lines, even inside a word.
            AddRow(Out.Rows, number, {"古いバージョンの「Speech Platform", " Runtime」がインストールされている"},
                   {"音声読み上げの機能を利用するには「Speech Platform Runtime」をアンインストー", "ルしてください。"});
            break;
        case 'F':
            AddRow(Out.Rows, number, {"古いバージョンの「Speech Text to", " Speech Voice」がインストールされている"},
                   {"音声読み上げの機能を利用するには「Speech Text to Speech Voice」をアンインス", "トールしてください。"});
            break;
        case 'M':
            // Kind 6 gets no OpenGL rows, even when other codes bring up the report; with M and N
            // alone ShowResult returns 5 instead.
            if (Kind != 6) AddRow(Out.Rows, number, {"OpenGLのバージョン取得に失敗しました。"}, {openGlTodo});
            break;
        case 'N':
            if (Kind != 6)
                AddRow(Out.Rows, number,
                       {"このPCのOpenGLのVersionは " + std::to_string(Survey.Info().OpenGlMajor) + "." +
                        std::to_string(Survey.Info().OpenGlMinor) + " です。"},
                       {openGlTodo});
            break;
        default: break;  // K and L have no row
        }
    }
    // Footer.
    vcl::TStringList& f = Out.Footer;
    f.Clear();
    // Codes E, F, M and N do not stop the user, so this case goes first and names the button that
    // continues. Otherwise retry mode explains its two buttons, kinds 0 and 2 announce the end of
    // the installation and kind 1 that of the update. Other kinds, such as 4 with code A, get an
    // empty footer.
    const bool warningsOnly = T_Precondition::AllCodesIn(Codes, "EFMN");
    if (warningsOnly) {
        f.Add(Out.RetryMode ? "継続する場合は、「スキップ」ボタンを押してください。"
                            : "継続する場合は、「OK」ボタンを押してください。");
    } else if (Out.RetryMode) {
        f.Add("継続する場合は、対応後「再試行」ボタンを押してください。");
        f.Add("中断する場合は、「スキップ」ボタンを押してください。");
    } else if (Kind == 0 || Kind == 2) {
        f.Add("弊社ソフトのインストールを終了します。");
        f.Add("");
        f.Add("環境を整えた後、再度インストールを実行してください。");
    } else if (Kind == 1) {
        f.Add("アップデートを終了します。");
        f.Add("");
        f.Add("上記問題を解消した後、ベルモアを起動し［自動アップデート］メニューより［今すぐ確認］を行ってください。");
    }
    // Closing notice.
    Out.Notice.clear();
    // Only a blocking failure in retry mode gets a notice, as skipping then ends the installation.
    // A single target is named; none or several get the general wording.
    if (!warningsOnly && !(Kind == 6 && T_Precondition::AllCodesIn(Codes, "MN")) && Out.RetryMode) {
        Out.Notice = (names.size() == 1 ? names[0] : std::string("弊社ソフト")) + "のインストールを終了します。" +
                     "\r\n\r\n" + "環境を整えた後、再度インストールを実行してください。";
    }
}

int T_Precondition::ShowResult(void* Parent, const std::string& TargetNames, bool Suppress, int CallerKind,
                               std::string& FailingCodes) const {
    // Returns 0 with FailingCodes untouched, so a suppressed report still leaves the failures to
    // the caller.
    if (vcl::Trim(FailingCodes).empty() || Suppress) return 0;
    // A missing framework 4.6 gets its own notice, unless the OS itself fails. "5KL" shows the
    // notice and comes back as "K", so the 5 is dropped; "0K" goes on to the report, where K has
    // no row.
    if (!AnyCodeIn(FailingCodes, "0CHIJ") && AnyCodeIn(FailingCodes, "KL")) {
        ShowNetFramework46Notice(Parent);
        FailingCodes = "K";
        return 0;
    }
    TReportTexts texts;
    BuildReport(TargetNames, CallerKind, FailingCodes, *this, texts);
    // Only OpenGL failing in a set-up check: the caller decides, nothing is shown.
    if (CallerKind == 6 && AllCodesIn(FailingCodes, "MN")) return 5;
    int result;
    {
        TfrmPreconditionMessage dialog(ParentWidget(Parent));
        result = dialog.ShowReport(Parent, texts.RetryMode, texts.Notice, texts.Footer, texts.Rows, texts.Header);
    }
    // Warnings only: the caller counts the check as passed.
    if (AllCodesIn(FailingCodes, "EFMN")) FailingCodes.clear();
    // Runs however the dialog was closed, after its scope has ended and it is gone from the
    // screen. Kinds 0 and 2 wait until the user has finished with the feature window.
    if (FailingCodes.find('A') != std::string::npos) EnableNetFramework35(CallerKind == 0 || CallerKind == 2);
    return result;
}

void ShowNetFramework46Notice(void* Parent) {
    TfrmMessage box(ParentWidget(Parent));
    for (const char* line : {"ベルモアの動作に必要な「.NET Framework 4.6」がインストールされていません。", "",
                             "インストールに関する詳細をご確認いただき、手順に従ってインストールしてください。",
                             "※詳細の確認及びインストールには、インターネット接続が必要です。"})
        box.Lines.Add(line);
    box.btmOK->SetCaption("詳細を確認する");
    box.btmOK->resize(120, box.btmOK->height());
    box.btmOK->OnClick = [](QWidget*) {
        const std::string& url = Config().NetFramework46Url;
        if (!url.empty()) platform::win::process::ShellOpen(url);
    };
    box.btnOption->SetCaption("キャンセル");
    box.btnOption->resize(70, box.btnOption->height());
    box.btnOption->ModalResult = vcl::mrCancel;
    box.btnOption->show();
    QWidget::setTabOrder(box.btnOption, box.btmOK);
    box.ShowLines(Parent, 2);
}

bool EnableNetFramework35(bool Wait) {
    const std::string text = std::string("「.NET Framework 3.5(.NET 2.0 および .NET 3.0 を含む)」を有効にします。") +
                             "\r\n\r\n" + "「OK」ボタンをクリックすると、「Windowsの機能」画面が表示されます。" + "\r\n" +
                             "画面の指示に従い、.NET Framework 3.5 のインストールを行ってください。" + "\r\n\r\n" +
                             "※インストールの際は、インターネット接続が必要となります。" + "\r\n" +
                             "   インターネットに接続できない場合は、「キャンセル」ボタンをクリックしてください。" +
                             "\r\n\r\n" + "インストールが完了しましたら、再度弊社ソフトのインストールを実行してください。";
    // Declining also returns true; false is returned only when the feature window was awaited and
    // did not appear.
    if (platform::ui::ShowMessageBox(text, "", platform::ui::MB_OKCANCEL | platform::ui::MB_ICONINFORMATION) !=
        platform::ui::kResultOk)
        return true;
    // The address of this function identifies the module that contains it, so the helper is looked
    // for beside that module and not in the current folder: /opt/app/lib.so leads to
    // /opt/app/Wickmere.exe. A path without a slash leaves the bare name.
    const std::string module =
        platform::win::dynlib::ModulePathOfAddress(reinterpret_cast<const void*>(&EnableNetFramework35));
    const size_t slash = module.find_last_of('/');
    const std::string program = (slash == std::string::npos ? std::string() : module.substr(0, slash + 1)) + "Wickmere.exe";
    // The system's programs carry no extension here.
    for (const std::string& file : {program, program.substr(0, program.size() - 4)}) {
        if (!platform::files::FileExists(file)) continue;
        platform::win::process::CreateProcessWithArguments({file});
        break;
    }
    if (!Wait) return true;
    bool found = false;
    // The helper needs time to open its window, so up to 26 polls are made, ending at the first
    // sighting.
    for (int poll = 0; poll < 26 && !found; ++poll) {
        WaitProcessing(PollMs());
        found = FeatureDialogShown();
    }
    if (!found) {
        platform::ui::ShowMessageBox("「Windows の機能」の画面を呼び出すことができませんでした。", "",
                                     platform::ui::MB_OK | platform::ui::MB_ICONERROR);
        return false;
    }
    // Waits without a time limit, for as long as the user keeps the window open. One poll without
    // the title is not enough: a second look five intervals later must miss it too, so a brief
    // disappearance does not end the wait.
    for (;;) {
        WaitProcessing(PollMs());
        if (FeatureDialogShown()) continue;
        WaitProcessing(PollMs() * 5);
        if (!FeatureDialogShown()) return true;
    }
}

}  // namespace ashwick
