// For tests only: a virtual Windows of the test's own. A scratch folder stands for drive
// C:; the profile text names the system and the registry, and files made below the
// drive get the versions the profile gives them. The profile is the process's while the
// object lives; the checker's settings are set to known names.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "desktop/environment/ashwick_config.h"
#include "desktop/environment/precondition.h"
#include "desktop/environment/windows_queries.h"
#include "platform/files/test_folder.h"

namespace ashwick::testing {

// A 64-bit Windows 10 workstation with nothing installed.
inline constexpr const char* kWindows10 =
    "[System]\nMajor=10\nMinor=0\nBuild=19045\nProductType=1\nArchitecture=9\nProductInfo=48\nRoot=C\n"
    "[Folders]\nProgramFiles=Program Files (x86)\n";
// A 32-bit Windows 7 Service Pack 1 workstation.
inline constexpr const char* kWindows7 =
    "[System]\nMajor=6\nMinor=1\nBuild=7601\nProductType=1\nArchitecture=0\nServicePackMajor=1\nRoot=C\n"
    "[Folders]\nProgramFiles=Program Files\n";

inline TAshwickConfig TestConfig() {
    TAshwickConfig c;
    c.MutexNames = {{'8', "Test::Menu"}, {'9', "Test::Bank"}, {'B', "Test::Pdf"}, {'G', "Test::Scan"}};
    c.DisplayNames = {{'9', "データバンク"}, {'B', "PDFエディタ"}, {'D', "3Dビューア"}, {'G', "スキャン確認"}};
    c.OpenGlProduct1 = "3Dビューア";
    c.OpenGlProduct2 = "3D配筋";
    c.ProgramFiles = {"Bank.exe", "Report.exe", "Estimate.exe", "Sheet.exe"};
    c.NetFramework46Url = "https://support.example/netfx46";
    return c;
}

// Probes no OpenGL: a survey then reports this version.
inline int gProbeMajor = 4, gProbeMinor = 5;
inline void FixedProbe(int& Major, int& Minor) {
    Major = gProbeMajor;
    Minor = gProbeMinor;
}

class VirtualWindows {
public:
    explicit VirtualWindows(const std::string& profile) : folder_("vwin") {
        SetConfig(TestConfig());
        oldProbe_ = T_Precondition::SetProbe(&FixedProbe);
        gProbeMajor = 4;
        gProbeMinor = 5;
        Use(profile);
    }
    ~VirtualWindows() {
        SetWindowsProfile(std::nullopt);
        T_Precondition::SetProbe(oldProbe_);
    }
    VirtualWindows(const VirtualWindows&) = delete;
    VirtualWindows& operator=(const VirtualWindows&) = delete;

    // The profile text in force (more sections may follow the system's).
    void Use(const std::string& profile) {
        text_ = profile;
        SetWindowsProfile(platform::win::system::ParseWindowsProfile(text_, folder_.path()));
    }
    void Add(const std::string& sections) { Use(text_ + "\n" + sections); }
    // An empty file below the drive ("Windows/system32/x.dll").
    std::string MakeFile(const std::string& below) {
        const std::string path = Drive() + "/" + below;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path).put('\0');
        return path;
    }
    std::string MakeFolder(const std::string& below) {
        const std::string path = Drive() + "/" + below;
        std::filesystem::create_directories(path);
        return path;
    }
    std::string Drive() const { return folder_.path() + "/C"; }
    // The drive as the registry's texts name it, with "\\".
    std::string WindowsDrive() const {
        std::string d = Drive();
        for (char& c : d)
            if (c == '/') c = '\\';
        return d;
    }
    const std::string& Folder() const { return folder_.path(); }

private:
    platform::files::TestFolder folder_;
    std::string text_;
    T_Precondition::Probe oldProbe_;
};

}  // namespace ashwick::testing
