/*
 * Checks which codes T_Precondition reports for a described machine. VirtualWindows supplies the
 * system data, registry, files and folders, and the tests make a new T_Precondition after each
 * change so that the survey sees the new state. Check takes the codes to test and returns those
 * that fail, in display order. It can also return K and L without being asked, which is why they
 * turn up in tests about other codes.
 */
#include "desktop/environment/precondition.h"

#include <gtest/gtest.h>

#include "desktop/environment/environment_testing.h"
#include "platform/win/sync/named_mutex.h"

namespace ashwick {
namespace {

using testing::VirtualWindows;

// The automation server of a spreadsheet program of that version and word size, with its
// install root registered in the 32-bit view.
void AddExcel(VirtualWindows& w, int version, int bits, bool server = true, bool root = true) {
    const std::string v = std::to_string(version);
    const std::string folder = "Office" + v;
    w.MakeFile("Program Files (x86)/Microsoft Office/" + folder + "/EXCEL.EXE");
    std::string text = "[Files]\nProgram Files (x86)\\Microsoft Office\\" + folder + "\\EXCEL.EXE=" + v + ".0.1.0;" +
                       std::to_string(bits) + "\n";
    if (server)
        text += "[HKCR\\Excel.Application\\CLSID]\n@=sz:{X}\n[HKCR\\WOW6432Node\\CLSID\\{X}\\LocalServer32]\n"
                "@=sz:\"%ROOT%\\Program Files (x86)\\Microsoft Office\\" + folder + "\\EXCEL.EXE\" /automation\n";
    if (root)
        text += "[HKLM\\SOFTWARE\\WOW6432Node\\Microsoft\\Office\\" + v + ".0\\Excel\\InstallRoot]\n"
                "Path=sz:%ROOT%\\Program Files (x86)\\Microsoft Office\\" + folder + "\\\n";
    w.Add(text);
}

void AddDotNet4(VirtualWindows& w, const std::string& version, bool japanese) {
    // The closing bracket is left off so that the same text serves for the main key and for its
    // subkey 1041, the language number of Japanese.
    std::string key = "[HKLM\\SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v4\\Full";
    w.Add(key + "]\nInstall=dword:1\nVersion=sz:" + version + "\n");
    if (japanese) w.Add(key + "\\1041]\nInstall=dword:1\nVersion=sz:" + version + "\n");
}

TEST(Precondition, SortingKeepsCheckCodesInDisplayOrderOnce) {
    // The 1 and the x are no check codes and vanish, the doubled 0 is kept once, and M and N
    // change places: "0HMN".
    EXPECT_EQ(T_Precondition::SortCodes("NM1x00H"), "0HMN");
    EXPECT_EQ(T_Precondition::DisplayNumber('0'), "01");
    EXPECT_EQ(T_Precondition::DisplayNumber('N'), "22");
    EXPECT_EQ(T_Precondition::DisplayIndex('1'), -1);
    // An empty string passes because it holds no code that could be outside the set. Callers that
    // need at least one code must test for that themselves.
    EXPECT_TRUE(T_Precondition::AllCodesIn("", "EF"));
    EXPECT_TRUE(T_Precondition::AllCodesIn("FE", "EFMN"));
    EXPECT_FALSE(T_Precondition::AllCodesIn("F2", "EFMN"));
    EXPECT_TRUE(T_Precondition::AnyCodeIn("2K", "KL"));
}

TEST(Precondition, SpreadsheetCodesAndTheirDropRules) {
    VirtualWindows w(testing::kWindows10);
    {
        T_Precondition p;
        EXPECT_EQ(p.Info().Excel.Code, 0);
        EXPECT_EQ(p.Info().Excel.Name, "インストールされていません");
        EXPECT_EQ(p.Check("234"), "2");  // 3 and 4 dropped behind 2
    }
    // Only the install root of 2010, no automation server: 2 and 4 stay.
    AddExcel(w, 14, 32, false, true);
    {
        T_Precondition p;
        // Each version has its own bit: 14 sits at bit 8 and 16 at bit 10. The install root alone
        // sets it, without an automation server.
        EXPECT_EQ(p.Info().Excel.Versions, 1u << 8);
        // Exactly one version is installed, so 3 passes. Code 2 still fails, yet it no longer
        // takes 4 with it as it did when no version was found at all.
        EXPECT_EQ(p.Check("234"), "24");
    }
}

TEST(Precondition, VersionCodeFromServerProgramAndBinaryType) {
    struct Case {
        int version, bits, code;
        bool passes4;
    };
    // The code is the version times 1000 plus the word size: 16 with 64 bits gives 16064. Version
    // 9 gives the fixed value 99 instead. Code 4 passes for 14 and 16 but not for 12 or 9.
    const Case cases[] = {{16, 64, 16064, true}, {16, 32, 16032, true}, {12, 32, 12032, false},
                          {14, 64, 14064, true}, {9, 32, 99, false}};
    for (const Case& c : cases) {
        // A new machine for each case, so that no registration of an earlier version is left to be
        // found.
        VirtualWindows w(testing::kWindows10);
        AddExcel(w, c.version, c.bits);
        T_Precondition p;
        EXPECT_EQ(p.Info().Excel.Code, c.code) << c.version;
        EXPECT_EQ(p.CodePasses('4'), c.passes4) << c.version;
        // The folder comes without a closing backslash and is filled in even where the version
        // yields only 99.
        EXPECT_EQ(p.Info().Excel.Folder, w.WindowsDrive() + "\\Program Files (x86)\\Microsoft Office\\Office" +
                                             std::to_string(c.version));
    }
    // A server program that carries no version gives no spreadsheet, but its folder.
    {
        VirtualWindows w(testing::kWindows10);
        w.MakeFile("Program Files (x86)/Microsoft Office/Office16/EXCEL.EXE");
        w.Add("[HKCR\\Excel.Application\\CLSID]\n@=sz:{X}\n[HKCR\\WOW6432Node\\CLSID\\{X}\\LocalServer32]\n"
              "@=sz:%ROOT%\\Program Files (x86)\\Microsoft Office\\Office16\\EXCEL.EXE /automation\n");
        const T_Precondition unversioned;
        EXPECT_EQ(unversioned.Info().Excel.Code, 0);
        EXPECT_EQ(unversioned.Info().Excel.Folder,
                  w.WindowsDrive() + "\\Program Files (x86)\\Microsoft Office\\Office16");
    }
    // A quoted program path after blanks is still the text between the quotes.
    VirtualWindows w(testing::kWindows10);
    // Leaves the server out here because the next call registers it with two blanks before the
    // opening quote.
    AddExcel(w, 16, 64, false);
    w.Add("[HKCR\\Excel.Application\\CLSID]\n@=sz:{X}\n[HKCR\\WOW6432Node\\CLSID\\{X}\\LocalServer32]\n"
          "@=sz:  \"%ROOT%\\Program Files (x86)\\Microsoft Office\\Office16\\EXCEL.EXE\" /automation\n");
    EXPECT_EQ(T_Precondition().Info().Excel.Code, 16064);
}

TEST(Precondition, OneSpreadsheetMeansExactlyOneVersionOfAny) {
    struct Case {
        std::vector<int> versions;
        bool passes;
    };
    // 2013 and 2016 count as versions too: two programs never pass as one.
    const Case cases[] = {{{16}, true}, {{15, 16}, false}, {{14, 16}, false}, {{12, 14}, false}, {{}, false}};
    // The empty list fails as well: the check wants one version, not at most one. Only install
    // roots are registered, so the result cannot come from an automation server.
    for (const Case& c : cases) {
        VirtualWindows w(testing::kWindows10);
        for (int v : c.versions) AddExcel(w, v, 32, false, true);
        T_Precondition p;
        EXPECT_EQ(p.CodePasses('3'), c.passes) << c.versions.size();
    }
    // The 64-bit view's install roots count as well.
    VirtualWindows w(testing::kWindows10);
    // Neither server nor root is registered, only the file is made, so bit 10 below can come only
    // from the key in the 64-bit view.
    AddExcel(w, 16, 64, false, false);
    w.Add("[HKLM\\SOFTWARE\\Microsoft\\Office\\16.0\\Excel\\InstallRoot]\n"
          "Path=sz:%ROOT%\\Program Files (x86)\\Microsoft Office\\Office16\\\n");
    EXPECT_EQ(T_Precondition().Info().Excel.Versions, 1u << 10);
}

TEST(Precondition, DotNet46OnlyMattersOnWindows7To81) {
    {
        VirtualWindows w(testing::kWindows10);
        EXPECT_EQ(T_Precondition().Check(""), "");  // no .NET data needed on 10
    }
    VirtualWindows w(testing::kWindows7);
    // Nothing was asked for, yet K and L are returned, as no .NET Framework 4 is described.
    EXPECT_EQ(T_Precondition().Check(""), "KL");
    AddDotNet4(w, "4.6.01055", false);
    // 4.6 satisfies K. L stays until the Japanese subkey exists, which the next call adds.
    EXPECT_EQ(T_Precondition().Check(""), "L");
    AddDotNet4(w, "4.8.04084", true);
    EXPECT_EQ(T_Precondition().Check("0"), "");
    // Use takes a full description, so the Windows 7 text is repeated; the [System] section behind
    // it overrides the version with 6.0.
    w.Use(std::string(testing::kWindows7) + "[System]\nMajor=6\nMinor=0\n");
    EXPECT_EQ(T_Precondition().Check("0H"), "H");  // exactly Vista passes K and L
}

TEST(Precondition, OpenGlCodes) {
    VirtualWindows w(testing::kWindows10);
    struct Case {
        int major, minor;
        const char* failing;
    };
    // N needs 3.2 or later: 3.2 passes and 3.1 fails. A probe result of 0.0 fails M alone; N is
    // not reported on top of it.
    const Case cases[] = {{4, 5, ""}, {3, 2, ""}, {3, 1, "N"}, {1, 1, "N"}, {0, 0, "M"}};
    for (const Case& c : cases) {
        // The probe's answer is global and has to be set before T_Precondition is created.
        testing::gProbeMajor = c.major;
        testing::gProbeMinor = c.minor;
        EXPECT_EQ(T_Precondition().Check("MN"), c.failing) << c.major << "." << c.minor;
    }
}

TEST(Precondition, RunningProgramsFailTheirCodes) {
    VirtualWindows w(testing::kWindows10);
    EXPECT_EQ(T_Precondition().Check("5689BDG"), "");
    w.Add("[Windows]\nClasses=XLMAIN\n");
    auto* quennet = platform::win::sync::CreateMutexA("Quennet::Quennet_Execute");
    auto* bank = platform::win::sync::CreateMutexA("Test::Bank");
    auto* view = platform::win::sync::CreateMutexA("Zu3DView_RunMutex");
    // One window class and three mutexes make four of the seven codes fail; 8, B and G still pass,
    // and the result keeps the display order.
    EXPECT_EQ(T_Precondition().Check("5689BDG"), "569D");
    // A named mutex exists while a handle to it is open, so without closing them later tests would
    // find these programs running.
    for (auto* m : {quennet, bank, view}) platform::win::sync::CloseHandle(m);
}

TEST(Precondition, WindowsCodesOnWorkstationsAndServers) {
    struct Case {
        const char* system;
        const char* failing;
    };
    const Case cases[] = {
        {"Major=6\nMinor=1\nProductType=1", ""},
        {"Major=6\nMinor=0\nProductType=1", "HIJ"},
        {"Major=5\nMinor=2\nProductType=3", "0H"},
        {"Major=5\nMinor=1\nProductType=1", "0HCIJKL"},
    };
    for (const Case& c : cases) {
        VirtualWindows w(std::string("[System]\nArchitecture=0\n") + c.system + "\n");
        // The registry says what the system says.
        const std::string version = std::string(c.system).substr(6, 1) + "." + std::string(c.system).substr(14, 1);
        w.Add("[HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion]\nCurrentVersion=sz:" + version + "\n");
        AddDotNet4(w, "4.8", true);
        EXPECT_EQ(T_Precondition().Check("0HCIJ"), c.failing) << c.system;
    }
}

TEST(Precondition, RegistryVersionTestOfJ) {
    VirtualWindows w(testing::kWindows10);
    EXPECT_EQ(T_Precondition().Check("J"), "J");  // no key: false
    // The key as a 32-bit program sees it on a 64-bit Windows.
    const std::string key = "[HKLM\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows NT\\CurrentVersion]\n";
    w.Add(key + "CurrentVersion=sz:6.3\n");
    EXPECT_EQ(T_Precondition().Check("J"), "");
    w.Use(std::string(testing::kWindows10) + key + "CurrentVersion=sz:6.0\n");
    EXPECT_EQ(T_Precondition().Check("J"), "J");
    // The numbers of Windows 10 replace the old text.
    w.Add(key + "CurrentMajorVersionNumber=dword:10\nCurrentMinorVersionNumber=dword:0\n");
    // Major 10 and minor 0 now count and the 6.0 still stored in CurrentVersion is ignored;
    // otherwise J would fail as it did just before.
    EXPECT_EQ(T_Precondition().Check("J"), "");
    // A value of another type: the system's own version decides.
    w.Use(std::string(testing::kWindows7) + "[HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion]\n" +
          "CurrentVersion=dword:6\n");
    // What matters is that J is absent: the system's 6.1 passes it. K and L are there because this
    // Windows 7 has no .NET Framework 4 described.
    EXPECT_EQ(T_Precondition().Check("J"), "KL");
}

TEST(Precondition, SpeechRunTimesOfVersion11AndLater) {
    VirtualWindows w(testing::kWindows10);
    const std::string speech = "Program Files (x86)/Common Files/Microsoft Shared/Speech/";
    EXPECT_EQ(T_Precondition().Check("EF"), "");  // nothing installed
    w.MakeFolder(speech + "Platform/v11.0");
    // 10.9995 lies 0.0005 below 11 and still counts as 11, so versions are compared with a margin
    // and not exactly.
    w.MakeFolder(speech + "Platform/v10.9995");  // 11 within the tolerance
    w.MakeFolder(speech + "Tokens/TTS_MS_ja-JP_Haruka_11.0");
    // Although it ends in 10.0, this token does not fail the check; the name in front of the
    // version matters as well.
    w.MakeFolder(speech + "Tokens/Other_10.0");
    EXPECT_EQ(T_Precondition().Check("EF"), "");
    // An old version fails even though 11.0 is installed beside it, so the check looks at each
    // folder and not just at the newest.
    w.MakeFolder(speech + "Platform/v10.0");
    w.MakeFolder(speech + "Tokens/TTS_MS_ja-JP_Haruka_10.0");
    EXPECT_EQ(T_Precondition().Check("EF"), "EF");
}

TEST(Precondition, DotNet35AndTheSurveyedFolders) {
    VirtualWindows w(testing::kWindows10);
    w.MakeFile("Windows/system32/msiexec.exe");
    w.Add("[Files]\nWindows\\system32\\msiexec.exe=5.0.19041.1\n"
          "[HKLM\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Installer]\n"
          "InstallerLocation=sz:%ROOT%\\Windows\\system32\\\n");
    {
        T_Precondition p;
        EXPECT_EQ(p.Check("A"), "A");
        EXPECT_EQ(p.Info().WI.Version.Major, 5);
        // The third part of 5.0.19041.1 is the build. The file is found through InstallerLocation,
        // whose value ends in a backslash.
        EXPECT_EQ(p.Info().WI.Version.Build, 19041);
        // On this 64-bit Windows the survey names the folders as a 32-bit program needs them:
        // SysWOW64 for its own system files and Sysnative for the 64-bit ones.
        EXPECT_EQ(p.Info().OS.System32Folder, w.Drive() + "/Windows/SysWOW64");
        EXPECT_EQ(p.Info().OS.SysNativeFolder, w.Drive() + "/Windows/Sysnative");
        EXPECT_EQ(p.Info().DNFW.Folder, w.Drive() + "/Windows\\Microsoft.NET\\FrameWork");
    }
    w.Add("[HKLM\\SOFTWARE\\WOW6432Node\\Microsoft\\NET Framework Setup\\NDP\\v3.5]\nInstall=dword:1\nSP=dword:1\n");
    T_Precondition p;
    EXPECT_EQ(p.Check("A"), "");
    // The v3.5 key above has no Version value, so 3 and 5 do not come from the registry data; only
    // the service pack is read from its SP value.
    EXPECT_EQ(p.Info().DNFW.FG.Major, 3);  // the key's default version
    EXPECT_EQ(p.Info().DNFW.FG.Minor, 5);
    EXPECT_EQ(p.Info().DNFW.FG.ServicePack, 1);
    w.Use(testing::kWindows7);
    // A is missing from the result although no v3.5 key is described for Windows 7. K and L appear
    // unasked, as there is no .NET Framework 4 either.
    EXPECT_EQ(T_Precondition().Check("A"), "KL");  // Windows 7 has it built in
}

}  // namespace
}  // namespace ashwick
