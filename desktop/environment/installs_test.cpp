#include "desktop/environment/installs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "desktop/environment/env_menu.h"
#include "desktop/environment/environment_testing.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/form_testing.h"

namespace ashwick {
namespace {

using testing::VirtualWindows;

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// An installer on the medium: a script that logs its start and end around a pause and
// exits with the code.
void MakeInstaller(const std::string& path, const std::string& log, const std::string& tag, int exitCode) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "#!/bin/sh\necho \"start " << tag << " $*\" >> '" << log << "'\nsleep 0.3\necho \"end " << tag
                        << "\" >> '" << log << "'\nexit " << exitCode << "\n";
    chmod(path.c_str(), 0755);
}

TEST(Installs, TableOfTheQuestionAddsSizesAndTimes) {
    VirtualWindows w(testing::kWindows10);
    T_Precondition survey;
    T_Installs installs;
    installs.Prepare(&survey, w.Folder());
    TSLList table;
    installs.BuildTable("AM", table);
    ASSERT_EQ(table.GetCount(), 4);
    EXPECT_EQ(table.Lines(1).GetText(), "Visual C++ 2010 Redistributable (32bit)\r\n4.76 MB\r\n0.5 分\r\n");
    EXPECT_EQ(table.Lines(3).GetText(), "合計：\r\n18.56 MB\r\n1.5 分\r\n");
    const std::string text = InstallTableText(table);
    // Name in 42 + 1 bytes, size right in 11, time right in 13.
    const std::string row = "\r\n  Visual C++ 2010 Redistributable (32bit)" + std::string(6, ' ') + "4.76 MB" +
                            std::string(7, ' ') + "0.5 分";
    const std::string total =
        "\r\n\r\n" + std::string(36, ' ') + "合計：" + std::string(4, ' ') + "18.56 MB" + std::string(7, ' ') + "1.5 分";
    EXPECT_NE(text.find(row), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - total.size()), total);
    EXPECT_EQ(text.substr(0, 2 + 15 + 12), "\r\n" + std::string(15, ' ') + "プログラム名");
    EXPECT_EQ(PadLeftIn("abc", 2, 0), "abc");  // too long: unchanged
    EXPECT_EQ(PadCentreIn("ab", 5), " ab   ");
    EXPECT_EQ(PadRightIn("ab", 5, 1), "   ab ");
}

TEST(Installs, CodesAreSortedNeededAndListed) {
    VirtualWindows w(testing::kWindows10);
    T_Precondition survey;
    T_Installs installs;
    installs.Prepare(&survey, w.Folder());
    EXPECT_EQ(T_Installs::SortCodes("MAxAB"), "BAM");
    EXPECT_EQ(T_Installs::CodeIndex('M'), 9);
    EXPECT_EQ(T_Installs::CodeIndex('Z'), -1);
    EXPECT_EQ(installs.InstallerFiles("AAx"), "VS\\2010CP\\vcredist_x86.exe;VS\\2010CP\\vcredist_x86.exe;");
    EXPECT_EQ(installs.InstallerFiles("F"), "VSTO\\vstor_redist.exe;");
    // Nothing installed on a 64-bit workstation without a spreadsheet.
    EXPECT_EQ(installs.NeededCodes("MLKJIGFHAB"), "BAHIJKLM");
    EXPECT_EQ(installs.Item('B')->QuietArguments(), "");
}

TEST(Installs, TargetsFollowTheSystem) {
    {
        // A server needs none of the Visual C++ run-times; a 32-bit one no 64-bit run-time.
        VirtualWindows w("[System]\nMajor=6\nMinor=1\nProductType=3\nArchitecture=0\n");
        T_Precondition survey;
        T_Installs installs;
        installs.Prepare(&survey, w.Folder());
        EXPECT_EQ(installs.NeededCodes("BAHFGIJKLM"), "BIJ");
    }
    VirtualWindows w(testing::kWindows7);
    {
        T_Precondition survey;
        T_Installs installs;
        installs.Prepare(&survey, w.Folder());
        EXPECT_EQ(installs.NeededCodes("L"), "");
        EXPECT_EQ(installs.Item('H')->GetName(), "Visual C++ 2012 Redistributable (32bit)");
    }
    // A spreadsheet of 2007 to 2019 asks for the office run-time first, its language
    // pack once the run-time is there.
    w.MakeFile("Office/EXCEL.EXE");
    w.Add("[Files]\nOffice\\EXCEL.EXE=16.0.1.0;32\n[HKCR\\Excel.Application\\CLSID]\n@=sz:{X}\n"
          "[HKCR\\CLSID\\{X}\\LocalServer32]\n@=sz:%ROOT%\\Office\\EXCEL.EXE /automation\n");
    {
        T_Precondition survey;
        T_Installs installs;
        installs.Prepare(&survey, w.Folder());
        EXPECT_EQ(installs.NeededCodes("FG"), "F");
    }
    w.Add("[HKLM\\SOFTWARE\\Microsoft\\VSTO Runtime Setup\\v4R]\nVersion=sz:10.0.40303\n");
    {
        T_Precondition survey;
        T_Installs installs;
        installs.Prepare(&survey, w.Folder());
        EXPECT_EQ(installs.NeededCodes("FG"), "G");
    }
}

TEST(Installs, InstalledTestsReadFilesRegistryAndInstaller) {
    VirtualWindows w(testing::kWindows10);
    for (const char* dll : {"mfc100.dll", "msvcp100.dll", "msvcr100.dll", "mfc100jpn.dll"}) {
        w.MakeFile(std::string("Windows/system32/") + dll);
        w.MakeFile(std::string("Windows/Sysnative/") + dll);
        w.Add(std::string("[Files]\nWindows\\system32\\") + dll + "=10.0.40219.1\nWindows\\Sysnative\\" + dll +
              "=10.0.40219.325\n");
    }
    w.MakeFile("Windows/system32/msi.dll");
    w.Add("[Msi]\n{5FCE6D76-F5DC-37AB-B2B8-22AB8CEDB1D4}=5\n"
          "[HKLM\\SOFTWARE\\WOW6432Node\\Microsoft\\VisualStudio\\14.0\\VC\\Runtimes\\x86]\n"
          "Installed=dword:1\nVersion=sz:v14.15.26706.00\n");
    w.MakeFolder("Program Files (x86)/Common Files/Microsoft Shared/Speech/Platform/v11.0");
    T_Precondition survey;
    T_Installs installs;
    installs.Prepare(&survey, w.Folder());
    EXPECT_EQ(installs.NeededCodes("AKLMI"), "");
    // One version below the need.
    w.Add("[HKLM\\SOFTWARE\\WOW6432Node\\Microsoft\\VisualStudio\\14.0\\VC\\Runtimes\\x86]\nVersion=sz:v14.15.26705\n"
          "[Files]\nWindows\\system32\\mfc100jpn.dll=10.0.40219.0\n");
    EXPECT_EQ(installs.NeededCodes("AKLMI"), "AM");
}

TEST(Installs, PreparedProgramsByInstallerKind) {
    VirtualWindows w(testing::kWindows10);
    w.MakeFile("Windows/system32/msiexec.exe");
    w.Add("[HKLM\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Installer]\n"
          "InstallerLocation=sz:%ROOT%\\Windows\\system32\\\n");
    platform::files::TestFolder medium("medium");
    std::filesystem::create_directories(medium.path() + "/SpeechPlatform");
    std::ofstream(medium.path() + "/SpeechPlatform/X86_SpeechPlatformRuntime.msi") << "msi";
    std::filesystem::create_directories(medium.path() + "/BDE");
    std::ofstream(medium.path() + "/BDE/bde.exe") << "exe";
    T_Precondition survey;
    T_Installs installs;
    installs.Prepare(&survey, medium.path());
    const T_Install_Info* speech = installs.Item('I');
    EXPECT_EQ(speech->Program(), w.WindowsDrive() + "\\Windows\\system32\\msiexec.exe");
    EXPECT_EQ(speech->QuietArguments(),
              "/i \"" + medium.path() + "\\SpeechPlatform\\X86_SpeechPlatformRuntime.msi\" /qn");
    EXPECT_EQ(speech->BasicArguments().substr(speech->BasicArguments().size() - 3), "/qb");
    EXPECT_EQ(installs.Item('B')->Program(), medium.path() + "\\BDE\\bde.exe");
    EXPECT_EQ(installs.Item('B')->QuietArguments(), "-z \"lp0=\"s\"\"");
    EXPECT_EQ(installs.Item('A')->Program(), "");  // not on the medium
}

TEST(Installs, InstallersRunOneAfterAnotherAndAreWaitedFor) {
    VirtualWindows w(testing::kWindows10);
    platform::files::TestFolder medium("medium");
    const std::string log = medium.path() + "/log.txt";
    MakeInstaller(medium.path() + "/VS/2010CP/vcredist_x86.exe", log, "A", 1603);
    MakeInstaller(medium.path() + "/VS/2017CP/vc_redist.x86.exe", log, "M", 0);
    T_Precondition survey;
    T_Installs installs;
    installs.Prepare(&survey, medium.path());
    installs.InstallPlain("AM", true);
    EXPECT_EQ(ReadText(log), "start A /q /norestart\nend A\nstart M /q /norestart\nend M\n");
    // The installer's exit code is read (Linux keeps its low byte).
    T_ExeRun_Thread run(installs.Item('A')->Program(), "");
    run.wait();
    EXPECT_TRUE(run.Finished());
    EXPECT_EQ(run.ExitCode(), 1603 & 0xFF);
    // A missing program ends the worker at once.
    T_ExeRun_Thread none(medium.path() + "/none.exe", "");
    none.wait();
    EXPECT_TRUE(none.Finished());
    EXPECT_EQ(none.ExitCode(), -1);
}

TEST(Installs, ProgressWindowStopsAfterTheRunningInstallerOnAbort) {
    VirtualWindows w(testing::kWindows10);
    platform::files::TestFolder medium("medium");
    const std::string log = medium.path() + "/log.txt";
    MakeInstaller(medium.path() + "/BDE/bde.exe", log, "B", 0);
    MakeInstaller(medium.path() + "/VS/2010CP/vcredist_x86.exe", log, "A", 0);
    MakeInstaller(medium.path() + "/VS/2017CP/vc_redist.x86.exe", log, "M", 0);
    T_Precondition survey;
    T_Installs installs;
    installs.Prepare(&survey, medium.path());
    TfrmProgress::SetClosingPause(10);
    platform::ui::ScriptedMessages messages;
    messages.Answer(platform::ui::kResultYes);
    TfrmProgress form;
    for (char code : std::string("BAM")) {
        const T_Install_Info* item = installs.Item(code);
        form.AddItem(item->Program(), item->QuietArguments(), 0, item->GetMinutes(), item->GetName());
    }
    std::string during;
    form.OnWaiting = [&](TfrmProgress& f) {
        if (f.Index == 1 && !f.Aborted) {
            during = f.lblCount->Caption() + "|" + f.lblName->Caption();
            f.bbtAbortClick();
        }
    };
    form.Run(nullptr);
    EXPECT_EQ(ReadText(log), "start B -z lp0=s\nend B\nstart A /q /norestart\nend A\n");
    EXPECT_EQ(during, "インストール状況： 2 / 3|「Visual C++ 2010 Redistributable (32bit)」 をインストール中...");
    EXPECT_FALSE(form.bbtAbort->isEnabled());
    EXPECT_EQ(form.ProgressBar->Position(), 200);
    TfrmProgress::SetClosingPause(1500);
}

TEST(Installs, ProgressTimingOfAnItem) {
    const T_ProgressInfo half = ProgressTiming(0.5, 0);
    EXPECT_EQ(half.Interval, 300);
    EXPECT_EQ(half.Step, 1);
    const T_ProgressInfo capped = ProgressTiming(0.5, 100);  // 300 ticks of 100 ms
    EXPECT_EQ(capped.Interval, 100);
    EXPECT_EQ(capped.Step, 1);
    const T_ProgressInfo coarse = ProgressTiming(0.01, 1);  // 600 ms in 1 ms ticks
    EXPECT_EQ(coarse.Interval, 1);
    EXPECT_EQ(coarse.Step, 1);
    EXPECT_EQ(ProgressTiming(0.0, 0).Interval, 1);

    // The bar creeps through the item's 100 units and stops just short of its end.
    TfrmProgress form;
    form.AddItem("", "", 0, 0.5, "x");
    form.AddItem("", "", 0, 0.5, "y");
    form.ProgressBar->SetMax(200);
    form.Index = 1;
    for (int tick = 0; tick < 98; ++tick) form.WaitSwitchTimer();
    EXPECT_EQ(form.ProgressBar->Position(), 198);
    for (int tick = 0; tick < 20; ++tick) form.WaitSwitchTimer();
    EXPECT_EQ(form.ProgressBar->Position(), 199);
    EXPECT_EQ(form.Ticks, 99);
}

TEST(Installs, QuestionAndMessagesByCallerKind) {
    VirtualWindows w(testing::kWindows10);
    T_Precondition survey;
    T_Installs installs;
    installs.Prepare(&survey, w.Folder());
    EXPECT_FALSE(installs.AskInstall(nullptr, "基本部", 0, " "));
    vcl::ScriptedModalForms script;
    std::string header, footer, table;
    script.Add({"frmInstallMessage", vcl::mrYes, {}, [&](vcl::TForm& form) {
                    auto& f = static_cast<TfrmInstallMessage&>(form);
                    header = f.lblCT->Caption();
                    footer = f.lblCCB->Caption();
                    table = f.lblCCC->Caption();
                    // Every line of the texts and of the table shows whole.
                    EXPECT_EQ(vcl::testing::ShownFormFaults(form), 0);
                }});
    EXPECT_TRUE(installs.AskInstall(nullptr, "基本部;図面;", 4, "AM"));
    EXPECT_EQ(header, "\r\n  以下のソフトを使用する環境が整っていません。\r\n\r\n  ・基本部\r\n  ・図面\r\n\r\n"
                      "  下記のプログラムをインストールする必要があります。\r\n");
    EXPECT_EQ(footer, "\r\n\r\n  必要なプログラムのインストールを開始します。\r\n\r\n  よろしいですか？");
    EXPECT_NE(table.find("18.56 MB"), std::string::npos);
    script.Add(vcl::mrNo);
    EXPECT_FALSE(installs.AskInstall(nullptr, "", 3, "A"));

    std::string text;
    script.Add({"frmMessage", vcl::mrOk, {}, [&](vcl::TForm& form) { text = static_cast<TfrmMessage&>(form).mem->Text(); }});
    installs.ShowInstallFailure(nullptr, 4, false, "AM");
    EXPECT_EQ(text, "必要な外部プログラムがすべてインストールされませんでした。\r\n\r\n"
                    "・Visual C++ 2010 Redistributable (32bit)\r\n・Visual C++ 2017 Redistributable (32bit)\r\n\r\n"
                    "コンピューターを再起動して、再度インストールを行ってください。\r\nプログラムを終了します。\r\n");
    const size_t shown = script.ShownForms().size();
    installs.ShowInstallFailure(nullptr, 0, true, "A");  // suppressed
    EXPECT_EQ(script.ShownForms().size(), shown);
    script.Add({"frmMessage", vcl::mrOk, {}, [&](vcl::TForm& form) { text = static_cast<TfrmMessage&>(form).mem->Text(); }});
    installs.ShowSetupNotice(nullptr, "基本部;図面;", false);
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "「基本部」 を使用する環境が整っていません。");
}

}  // namespace
}  // namespace ashwick
