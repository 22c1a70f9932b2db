// The library as an installer loads it: by its file, through its 25 exported functions
// only, on a virtual Windows of the test's own, every dialog answered by a script.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QListWidget>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files/test_folder.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/forms.h"

namespace {

// No OpenGL in this process: the offscreen platform without an X display.
[[maybe_unused]] const bool kNoDisplay = (unsetenv("DISPLAY"), setenv("QT_QPA_OFFSCREEN_NO_GLX", "1", 1), true);

namespace fs = std::filesystem;
using vcl::ScriptedModalForms;
using BOOL32 = std::int32_t;

void* Library() {
    // Loaded once and never closed, as the library leaves a Qt application object behind that
    // later tests go on using. RTLD_NOW makes an unresolved symbol fail here instead of in the
    // middle of a test.
    static void* handle = dlopen(VT_ASHWICK_FILE, RTLD_NOW);
    return handle;
}

template <class F>
F* Fn(const char* name) {
    // The type named by the caller has to match the export exactly, since nothing checks it. A
    // missing name gives a null pointer.
    return reinterpret_cast<F*>(dlsym(Library(), name));
}

std::string ReadText(const std::string& path) {
    // A file that does not exist reads as an empty text.
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A 64-bit Windows 10 with a 32-bit Excel 2016 and .NET; the Visual C++ 2010 DLLs get
// their versions once an installer has put them there.
class Host : public ::testing::Test {
protected:
    // Builds the virtual PC in the test folder: the C drive, the installation medium, the log of
    // the installers and the profile. The variable set at the end is what makes the library read
    // this profile.
    void SetUp() override {
        ASSERT_NE(Library(), nullptr) << dlerror();
        root_ = folder_.path() + "/C";
        medium_ = folder_.path() + "/medium";
        log_ = folder_.path() + "/log.txt";
        fs::create_directories(medium_);
        // The file has to exist as well as being listed under [Files], where the profile gives it
        // a version and its 32 bits.
        Touch(root_ + "/Program Files (x86)/Office16/EXCEL.EXE");
        profile_ =
            "[System]\nMajor=10\nMinor=0\nBuild=19045\nProductType=1\nArchitecture=9\nProductInfo=48\nRoot=C\n"
            "[Folders]\nProgramFiles=Program Files (x86)\n"
            "[Files]\nProgram Files (x86)\\Office16\\EXCEL.EXE=16.0.1.0;32\n";
        for (const char* dll : {"mfc100.dll", "msvcp100.dll", "msvcr100.dll", "mfc100jpn.dll"})
            profile_ += std::string("Windows\\system32\\") + dll + "=10.0.40219.1\n";
        // Excel is registered twice, through its COM class with a command line and through the
        // InstallRoot path. Both lie under WOW6432Node, where a 64-bit Windows keeps the entries
        // of 32-bit programs.
        profile_ +=
            "[HKCR\\Excel.Application\\CLSID]\n@=sz:{X}\n[HKCR\\WOW6432Node\\CLSID\\{X}\\LocalServer32]\n"
            "@=sz:%ROOT%\\Program Files (x86)\\Office16\\EXCEL.EXE /automation\n"
            "[HKLM\\SOFTWARE\\WOW6432Node\\Microsoft\\Office\\16.0\\Excel\\InstallRoot]\n"
            "Path=sz:%ROOT%\\Program Files (x86)\\Office16\\\n";
        WriteProfile();
        setenv("VT_WINDOWS_PROFILE", (folder_.path() + "/profile.ini").c_str(), 1);
    }
    // The process is shared by the tests, so the variable must not outlive the folder it points
    // into.
    void TearDown() override { unsetenv("VT_WINDOWS_PROFILE"); }

    // Writes the file anew from the base profile plus the given text, so additions from an earlier
    // call are gone.
    void WriteProfile(const std::string& more = {}) { std::ofstream(folder_.path() + "/profile.ini") << profile_ << more; }
    static void Touch(const std::string& path) {
        // The parent folders are made first, because opening a file for writing does not create
        // them.
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path).put('x');
    }
    // The installer of code A on the medium: logs, pauses, and either puts the run-time's
    // DLLs into the system folder or fails with 1603 (Windows Installer's fatal error).
    void Installer(const std::string& below, const std::string& tag, bool installs) {
        const std::string path = medium_ + "/" + below;
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream out(path);
        // The log takes down the switches as well. The pause leaves room for an overlap:
        // installers started together would log both starts before the first end.
        out << "#!/bin/sh\necho \"start " << tag << " $*\" >> '" << log_ << "'\nsleep 0.3\n";
        if (installs) {
            out << "mkdir -p '" << root_ << "/Windows/system32'\n";
            for (const char* dll : {"mfc100.dll", "msvcp100.dll", "msvcr100.dll", "mfc100jpn.dll"})
                out << "touch '" << root_ << "/Windows/system32/" << dll << "'\n";
        }
        // An exit status keeps only the low eight bits, so 1603 arrives as 1603 - 6 * 256 = 67,
        // which is still a failure.
        out << "echo \"end " << tag << "\" >> '" << log_ << "'\nexit " << (installs ? 0 : 1603) << "\n";
        // Closed before use: the text has to be flushed, and Linux refuses to execute a file that
        // is open for writing.
        out.close();
        chmod(path.c_str(), 0755);
    }

    platform::files::TestFolder folder_{"host"};
    std::string root_, medium_, log_, profile_;
};

using CheckFn = BOOL32(void*, const char*, const char*, const char*, const char*);

// No answers are scripted, so both lists of shown dialogs must stay empty. Null and empty texts
// are mixed on purpose, since they have to count the same.
TEST_F(Host, PassingChecksWithNothingToInstallShowNothing) {
    ScriptedModalForms script;
    platform::ui::ScriptedMessages messages;
    EXPECT_EQ(Fn<CheckFn>("CD_Env_Setting")(nullptr, medium_.c_str(), "0H24", "", nullptr), -1);
    EXPECT_EQ(Fn<CheckFn>("CD_Env_PreSetting")(nullptr, nullptr, "0", nullptr, nullptr), -1);
    EXPECT_EQ(Fn<BOOL32(void*, const char*, const char*)>("Trx_Precondition")(nullptr, "0", "x"), -1);
    EXPECT_EQ(Fn<BOOL32(void*, const char*, const char*)>("AU_Precondition")(nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(Fn<CheckFn>("ES_Env_Setting_AI")(nullptr, nullptr, "0", "", ""), -1);
    using PsFn = BOOL32(void*, const char*, const char*, const char*, const char*, std::int32_t);
    // Mode 9 is outside the known ones. With no install codes the flow succeeds before the mode
    // matters.
    EXPECT_EQ(Fn<PsFn>("PS_Env_Setting")(nullptr, nullptr, "0", "", "", 9), -1);
    EXPECT_EQ(Fn<PsFn>("PS_Env_Setting_2")(nullptr, nullptr, "0", "", "", 2), -1);
    // Version 16 and 32 bits: 16 * 1000 + 32.
    EXPECT_EQ(Fn<std::int32_t()>("SU_Excel_TypeEx")(), 16032);
    EXPECT_EQ(Fn<BOOL32(void*, void*)>("AU_PIA2010_Check")(nullptr, nullptr), -1);
    EXPECT_TRUE(script.ShownForms().empty());
    EXPECT_TRUE(messages.Shown().empty());
}

// The first call passes and must leave both answers in the script. In the second one Retry brings
// the report up again, as the window is still there, and Ok ends the loop with 0.
TEST_F(Host, RetryRepeatsTheSurveyAndOkEndsWithFailure) {
    ScriptedModalForms script;
    script.Add({"frmPreconditionMessage", vcl::mrRetry});
    script.Add({"frmPreconditionMessage", vcl::mrOk});
    EXPECT_EQ(Fn<CheckFn>("CD_Env_Setting")(nullptr, medium_.c_str(), "5", "", ""), -1);  // no Excel window
    // Adds an open window of class XLMAIN, Excel's main window, which makes code 5 fail.
    WriteProfile("[Windows]\nClasses=XLMAIN\n");
    EXPECT_EQ(Fn<CheckFn>("CD_Env_Setting")(nullptr, medium_.c_str(), "5", "", ""), 0);
    EXPECT_EQ(script.ShownForms().size(), 2u);
}

TEST_F(Host, InstallersAreAskedForRunBehindProgressOneAtATimeAndRechecked) {
    // Both installers run but put no files in place, so the check afterwards still finds A and M
    // needed.
    Installer("VS/2010CP/vcredist_x86.exe", "A", false);
    Installer("VS/2017CP/vc_redist.x86.exe", "M", false);
    ScriptedModalForms script;
    script.Add({"frmInstallMessage", vcl::mrYes});
    std::string failure;
    // The text is read while the form is open, since the form may no longer exist once the call
    // has returned.
    script.Add({"frmMessage", vcl::mrOk, {}, [&](vcl::TForm& form) {
                    failure = form.findChild<QWidget*>("mem")->property("plainText").toString().toStdString();
                }});
    // Code 0 passes, so the flow reaches the installation: Yes to the question, both installers, a
    // new survey, then the failure message.
    EXPECT_EQ(Fn<CheckFn>("CD_Env_Setting")(nullptr, medium_.c_str(), "0", "AM", "基本部"), 0);
    // Each installer was waited for before the next one started.
    EXPECT_EQ(ReadText(log_), "start A /q /norestart\nend A\nstart M /q /norestart\nend M\n");
    EXPECT_NE(failure.find("Visual C++ 2017"), std::string::npos);
    ASSERT_EQ(script.ShownForms().size(), 2u);
    EXPECT_EQ(script.ShownForms()[0].name, "frmInstallMessage");
}

// A silent run that fails shows no dialog either; only the return value tells. With an installer
// that delivers the files, the same call succeeds.
TEST_F(Host, SilentInstallAsksNothingAndSaysNothing) {
    Installer("VS/2010CP/vcredist_x86.exe", "A", false);
    ScriptedModalForms script;
    EXPECT_EQ(Fn<BOOL32(void*, const char*, const char*, const char*)>("ES_Env_Setting_AU")(nullptr, medium_.c_str(),
                                                                                             "0", "A"),
              0);
    EXPECT_TRUE(script.ShownForms().empty());
    // Starting a new log leaves only the second run in the comparison below.
    fs::remove(log_);
    // Replaces the script at the same path with one that creates the DLLs, for which the profile
    // already holds versions.
    Installer("VS/2010CP/vcredist_x86.exe", "A", true);
    EXPECT_EQ(Fn<BOOL32(void*, const char*, const char*, const char*)>("ES_Env_Setting_AU")(nullptr, medium_.c_str(),
                                                                                             "0", "A"),
              -1);
    EXPECT_EQ(ReadText(log_), "start A /q /norestart\nend A\n");
    // AU_Install runs the installer even when nothing is needed, then checks again.
    EXPECT_EQ(Fn<BOOL32(const char*, const char*)>("AU_Install")(medium_.c_str(), "A"), -1);
    EXPECT_EQ(ReadText(log_), "start A /q /norestart\nend A\nstart A /q /norestart\nend A\n");
    EXPECT_TRUE(script.ShownForms().empty());
}

TEST_F(Host, NeededCodesAndInstallerListsByTheLengthProtocol) {
    auto check = Fn<const char*(const char*)>("AU_Install_Check");
    auto check2 = Fn<std::int32_t(const char*, char*)>("AU_Install_Check2");
    auto files = Fn<const char*(const char*)>("AU_Install_Files");
    auto files2 = Fn<std::int32_t(const char*, char*)>("AU_Install_Files2");
    const char* needed = check("MAx");
    // The answer comes in the library's own order and without the unknown x, whatever the order
    // asked.
    EXPECT_STREQ(needed, "AM");
    EXPECT_STREQ(check(nullptr), "");
    EXPECT_EQ(check2("AM", nullptr), 2);
    // Filled with z, so that any byte written shows: an empty answer leaves all of them, a later
    // "AM" overwrites three.
    char buffer[8] = "zzzzzzz";
    EXPECT_EQ(check2("", buffer), 0);
    EXPECT_STREQ(buffer, "zzzzzzz");  // untouched
    EXPECT_EQ(check2("MA", buffer), 2);
    EXPECT_STREQ(buffer, "AM");
    // Each path ends with a semicolon, the last one too, and a code given twice is listed twice.
    const std::string twice = "VS\\2010CP\\vcredist_x86.exe;VS\\2010CP\\vcredist_x86.exe;";
    EXPECT_STREQ(files("AA"), twice.c_str());
    const std::int32_t length = files2("AA", nullptr);
    ASSERT_EQ(length, static_cast<std::int32_t>(twice.size()));
    // One byte more than the length, filled with 0x7f, so the final comparison also proves that
    // the closing zero was written.
    std::string out(static_cast<size_t>(length) + 1, '\x7f');
    EXPECT_EQ(files2("AA", out.data()), length);
    EXPECT_EQ(out, twice + '\0');
}

// Two checks in one test: the set-up check, which never installs, and the spreadsheet check, which
// depends on the programs found in a folder.
TEST_F(Host, SetupCheckAndSpreadsheetCheckOfProducts) {
    ScriptedModalForms script;
    platform::ui::ScriptedMessages messages;
    using SuFn = BOOL32(void*, const char*, const char*, const char*, BOOL32);
    // No OpenGL here: only OpenGL failing ends the set-up check without a word.
    EXPECT_EQ(Fn<SuFn>("SU_Env_Check")(nullptr, "MN", "", "", 0), 0);
    EXPECT_TRUE(script.ShownForms().empty());
    // A needed run-time: the set-up notice, unless quiet.
    script.Add(vcl::mrOk);
    EXPECT_EQ(Fn<SuFn>("SU_Env_Check")(nullptr, "0", "A", "基本部;", 0), 0);
    // Quiet suppresses the notice but not the result, so the number of forms stays at one.
    EXPECT_EQ(Fn<SuFn>("SU_Env_Check")(nullptr, "0", "A", "基本部;", -1), 0);
    EXPECT_EQ(script.ShownForms().size(), 1u);
    using ExcelFn = BOOL32(void*, const char*, BOOL32);
    const std::string programs = folder_.path() + "/programs";
    fs::create_directories(programs);
    // The folder is empty, so no program asks for Excel and the call succeeds without a check.
    EXPECT_EQ(Fn<ExcelFn>("CD_Env_Excel_Check")(nullptr, programs.c_str(), 0), -1);
    EXPECT_EQ(script.ShownForms().size(), 1u);
    // One of the program names from the settings beside the library; from here on the spreadsheet
    // is really checked.
    Touch(programs + "/BelReport.exe");
    EXPECT_EQ(Fn<ExcelFn>("Trx_Excel_Check")(nullptr, programs.c_str(), 0), -1);  // Excel 2016 passes
    WriteProfile("[HKLM\\SOFTWARE\\WOW6432Node\\Microsoft\\Office\\14.0\\Excel\\InstallRoot]\n"
                 "Path=sz:%ROOT%\\Program Files (x86)\\Office16\\\n");
    Touch(root_ + "/Program Files (x86)/Office14/EXCEL.EXE");
    // Registers a second Excel, version 14 in a folder of its own, next to version 16 from the
    // base profile.
    WriteProfile("[Files]\nProgram Files (x86)\\Office14\\EXCEL.EXE=14.0.1.0;32\n"
                 "[HKLM\\SOFTWARE\\WOW6432Node\\Microsoft\\Office\\14.0\\Excel\\InstallRoot]\n"
                 "Path=sz:%ROOT%\\Program Files (x86)\\Office14\\\n");
    script.Add({"frmPreconditionMessage", vcl::mrOk});
    EXPECT_EQ(Fn<ExcelFn>("CD_Env_Excel_Check")(nullptr, programs.c_str(), 0), 0);  // two programs
    EXPECT_EQ(script.ShownForms().size(), 2u);
}

TEST_F(Host, CheckMenuFromTheMedium) {
    // Three lines for one entry: its name, the codes to check and the codes to install, the last
    // one empty here.
    std::ofstream(medium_ + "/EnvMenu.dat", std::ios::binary) << "基本部\r\n0\r\n\r\n";
    ScriptedModalForms script;
    script.Add({"frmEnvMenu", vcl::mrOk, {}, [](vcl::TForm& form) {
                    // The entry is ticked while the menu is open, just before the scripted Ok
                    // closes it.
                    form.findChild<QListWidget*>("clbMain")->item(0)->setCheckState(Qt::Checked);
                }});
    // Answers the completion message that follows a successful run.
    script.Add({"frmMessage", vcl::mrOk});
    using EmFn = BOOL32(void*, const char*);
    EXPECT_EQ(Fn<EmFn>("ES_Env_Setting_EM")(nullptr, medium_.c_str()), -1);
    // Without a menu file: the cancel message.
    script.Add({"frmMessage", vcl::mrOk});
    EXPECT_EQ(Fn<EmFn>("ES_Env_Setting_EM")(nullptr, (medium_ + "/none").c_str()), 0);
    // The menu, the completion message and the cancel message; without a menu file no menu form
    // appears.
    ASSERT_EQ(script.ShownForms().size(), 3u);
    EXPECT_EQ(script.ShownForms()[1].caption, "情報");
}

TEST_F(Host, DeclinedInstallationEndsTheCallAndTheMenuSaysSo) {
    using TrxFn = BOOL32(void*, const char*, const char*, const char*);
    ScriptedModalForms script;
    // Registers the run-time and its Japanese language part, so F and G are no longer needed and
    // the call succeeds without a question.
    WriteProfile("[HKLM\\SOFTWARE\\WOW6432Node\\Microsoft\\VSTO Runtime Setup\\v4R]\nVersion=sz:10.0.60917\n"
                 "[HKLM\\SOFTWARE\\WOW6432Node\\Microsoft\\VSTO Runtime Setup\\v4R_1041]\nVersion=sz:10.0.60917\n");
    EXPECT_EQ(Fn<TrxFn>("Trx_Installs")(nullptr, medium_.c_str(), "FG", "基本部"), -1);  // both there
    script.Add({"frmInstallMessage", vcl::mrNo});
    EXPECT_EQ(Fn<TrxFn>("Trx_Installs")(nullptr, medium_.c_str(), "A", "基本部"), 0);
    ASSERT_EQ(script.ShownForms().size(), 1u);  // no failure message for an installer
    // From the check menu a refusal is reported as a failure.
    std::ofstream(medium_ + "/EnvMenu.dat", std::ios::binary) << "基本部\r\n0\r\nA\r\n";
    script.Add({"frmEnvMenu", vcl::mrOk, {}, [](vcl::TForm& form) {
                    form.findChild<QListWidget*>("clbMain")->item(0)->setCheckState(Qt::Checked);
                }});
    // The refusal takes the kind 4 branch of InstallNeeded, so one more form follows it.
    script.Add({"frmInstallMessage", vcl::mrNo});
    script.Add({"frmMessage", vcl::mrOk});
    EXPECT_EQ(Fn<BOOL32(void*, const char*)>("ES_Env_Setting_EM")(nullptr, medium_.c_str()), 0);
    // One question from the direct call, then the menu, the question and the failure message.
    ASSERT_EQ(script.ShownForms().size(), 4u);
    EXPECT_EQ(script.ShownForms()[3].name, "frmMessage");
    // No scripted answer is left over, so each expected dialog did appear.
    EXPECT_EQ(script.Pending(), 0);
}

// Each folder stands for one reason to keep it: no file, no code, a product of others, a product
// still registered. Only the last one meets every condition for removal.
TEST_F(Host, UninstallInfoCleanRemovesOnlyStaleFolderOfTheFamily) {
    const std::string base = root_ + "/Program Files (x86)/InstallShield Installation Information/";
    // Both codes have to be listed in the settings the library loads, otherwise the folders would
    // be kept as products of others.
    const char* own = "{6B1E4C2A-3F5D-4E8B-9A71-0C2D5E8F1A01}";      // a product of the family
    const char* ownWide = "{6B1E4C2A-3F5D-4E8B-9A71-0C2D5E8F1A02}";  // registered in the 64-bit view
    struct Folder {
        const char* name;
        std::string ini;
        bool kept;
    };
    const Folder folders[] = {
        {"NoIni", "", true},
        {"EmptyGuid", "[Startup]\r\nInstallGuid=\r\n", true},
        {"Other", "[Startup]\r\nInstallGuid={11111111-2222-3333-4444-555555555555}\r\n", true},
        {"Wide", std::string("InstallGuid=") + ownWide + "\r\n", true},
        {"Stale", std::string("[Startup]\r\nInstallGuid=") + own + "\r\n", false},
    };
    for (const Folder& f : folders) {
        // A file one level down makes the deletion go through a subfolder.
        Touch(base + f.name + "/sub/data.bin");
        if (!f.ini.empty()) std::ofstream(base + f.name + "/setup.ini", std::ios::binary) << f.ini;
    }
    // A link in the stale folder to a folder elsewhere: the link goes, not what it names.
    const std::string elsewhere = folder_.path() + "/elsewhere";
    Touch(elsewhere + "/keep.txt");
    fs::create_directory_symlink(elsewhere, base + "Stale/link");
    // The key has no WOW6432Node, so the product is listed in the 64-bit view alone.
    WriteProfile(std::string("[HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + ownWide + "]\n"
                 "DisplayName=sz:x\n");
    Fn<void()>("IS_UnInstallInfoClean")();
    for (const Folder& f : folders) EXPECT_EQ(fs::exists(base + f.name), f.kept) << f.name;
    // Shows that the deletion removed the link without going through it.
    EXPECT_TRUE(fs::exists(elsewhere + "/keep.txt"));
}

TEST_F(Host, DiagnosticsAndTrialMessages) {
    platform::ui::ScriptedMessages messages;
    Fn<void()>("Test_Precondition_Info")();
    ASSERT_EQ(messages.Shown().size(), 1u);
    const std::string text = messages.Shown()[0].text;
    // Lines end with CR LF, so the text up to the first one is the first line.
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "OSの種類 : Windows 10");
    EXPECT_NE(text.find("OSのプラットフォーム : 64bit\r\n"), std::string::npos);
    EXPECT_NE(text.find("Excelのバージョン（0:なし 99:対象外のExcel 他：Ver + BPC）: 16032\r\n"), std::string::npos);
    // The .NET 3.5 question after the reports of selectors 0 and 1: cancelled.
    messages.Answer(platform::ui::kResultCancel);
    // Both answers are queued before the loop, as code 2 in "2A" raises the question once for each
    // of the two selectors.
    messages.Answer(platform::ui::kResultCancel);
    using TestFn = void(void*, const char*, const char*, const char*, std::int32_t, std::int32_t);
    ScriptedModalForms script;
    // One form name for each selector from 0 to 6, in that order.
    const char* expected[] = {"frmPreconditionMessage", "frmPreconditionMessage", "frmInstallMessage", "frmMessage",
                              "frmMessage", "frmMessage", "frmMessage"};
    for (int selector = 0; selector <= 7; ++selector)
        Fn<TestFn>("Test_Message")(nullptr, nullptr, "2A", "基本部", 0, selector);
    ASSERT_EQ(script.ShownForms().size(), 7u);  // selector 7 shows nothing
    for (int i = 0; i < 7; ++i) EXPECT_EQ(script.ShownForms()[static_cast<size_t>(i)].name, expected[i]) << i;
}

TEST_F(Host, TheSampleProfileBesideTheLibraryDescribesItsPc) {
    // Takes back what SetUp has set, so the library falls back to its own profile.
    unsetenv("VT_WINDOWS_PROFILE");
    ScriptedModalForms script;
    EXPECT_EQ(Fn<std::int32_t()>("SU_Excel_TypeEx")(), 16032);
    EXPECT_STREQ(Fn<const char*(const char*)>("AU_Install_Check")("BAHFGIJKLM"), "BGIJ");
    EXPECT_EQ(Fn<BOOL32(void*, const char*, const char*)>("Trx_Precondition")(nullptr, "0HCIJ23458KLAEF", ""), -1);
    EXPECT_TRUE(script.ShownForms().empty());
}

TEST_F(Host, OpenGlVersionWithoutADisplayIsZero) {
    // The survey's probe finds no OpenGL because kNoDisplay changed the environment while this
    // program was starting, before the library could create its Qt application.
    EXPECT_EQ(Fn<std::int32_t()>("GetOpenGL_MjVer")(), 0);
    EXPECT_EQ(Fn<std::int32_t()>("GetOpenGL_MiVer")(), 0);
}

}  // namespace
