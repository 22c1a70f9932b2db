// The survey of the PC and the check codes: which of a requested set of environment
// conditions (each named by one character) this PC fails, in the fixed display order.
// The report of the failing codes (ShowResult) is in precondition_report.cpp.
#pragma once

#include <cstdint>
#include <string>

#include "platform/vcl/rtl/object.h"

namespace ashwick {

struct T_OS_Info {
    std::string WindowsFolder, SystemFolder, System32Folder, SysNativeFolder, ProgramFiles, CommonProgramFiles;
};

struct T_Version_Info {
    std::int32_t Major = 0, Minor = 0, Build = 0, Revision = 0, ServicePack = 0;
};

struct T_WI_Info {
    std::string Path;
    T_Version_Info Version;
};

struct T_Excel_Info {
    std::uint32_t Versions = 0;  // bit per registered version (7: bit 2 ... 16: bit 10)
    std::int32_t Code = 0;       // major * 1000 + bits; 0 none, 99 not supported
    std::string Folder, Name;
};

struct T_DNFW_Info {
    std::string Folder;
    T_Version_Info FG, FGL, SG, SGL;
};

struct T_Precondition_Info {
    T_OS_Info OS;
    T_WI_Info WI;
    T_Excel_Info Excel;
    T_DNFW_Info DNFW;
    std::int32_t OpenGlMajor = 0, OpenGlMinor = 0, OpenGlSpare[3] = {0, 0, 0};
};

// The 22 check codes in display order.
inline constexpr const char* kDisplayOrder = "0HCIJ2345689BDGKLAEFMN";

// The display name of a spreadsheet version code.
std::string ExcelDisplayName(std::int32_t Code);
// The bit of a spreadsheet major version in the installed-versions set; 0 for none.
std::uint32_t ExcelVersionBit(int Version);

class T_Precondition : public vcl::TPersistent {
public:
    // Surveys the PC once.
    T_Precondition();

    void Refresh();
    // The failing codes of the request, in display order, after the drop rules; K and L
    // are always evaluated.
    std::string Check(const std::string& Codes) const;
    // The spreadsheet codes 2, 3 and 4 (with K and L).
    std::string CheckExcel() const;
    // Whether one code passes on the current survey.
    bool CodePasses(char Code) const;

    static std::string SortCodes(const std::string& Codes);
    static int DisplayIndex(char Code);
    // "%.2d" of the 1-based display position.
    static std::string DisplayNumber(char Code);
    static bool AllCodesIn(const std::string& Codes, const std::string& Set);
    static bool AnyCodeIn(const std::string& Codes, const std::string& Set);

    // The report of failing codes and its follow-ups; see precondition_report.cpp.
    // Result: 0 nothing shown, 1 OK, 2 skip or closed, 4 retry, 5 only OpenGL failed
    // for caller kind 6.
    int ShowResult(void* Parent, const std::string& TargetNames, bool Suppress, int CallerKind,
                   std::string& FailingCodes) const;

    const T_Precondition_Info& Info() const { return info_; }
    // For tests: the OpenGL numbers as if probed.
    void SetOpenGl(int Major, int Minor) {
        info_.OpenGlMajor = Major;
        info_.OpenGlMinor = Minor;
    }
    // The probe that Refresh runs (the real one unless a test replaces it).
    using Probe = void (*)(int& Major, int& Minor);
    static Probe SetProbe(Probe P);

private:
    void SurveyOs();
    void SurveyInstaller();
    void SurveyExcel();
    void SurveyDotNet();
    void SurveyOpenGl();
    bool RegistryVersionTest() const;
    bool DotNet46Test(const T_Version_Info& Record) const;
    bool SpeechPlatformTest() const;
    bool SpeechVoiceTest() const;

    T_Precondition_Info info_;
};

}  // namespace ashwick
