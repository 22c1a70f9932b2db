/*
 * Fills a project record from the registry values "DataDir" and "DataFile" and the project file
 * they name. Both Load methods clear the record, look for the root folder, read the two names,
 * derive the project folder and stop early if the file is absent. After that TKojData parses the
 * file through TTrxKojDat, while TKojData2 asks the Tollary functions. The order matters, as the
 * helpers of TKojProject work on the DataDir and DataFile already set. Two free functions read the
 * version file and the menu file on their own.
 */
#include "desktop/common/project/koj_data.h"

#include <cstring>
#include <memory>

#include "desktop/common/base/kstring.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/common/project/tollary.h"
#include "desktop/common/project/trx_koj_dat.h"
#include "desktop/common/settings/ext_registry.h"
#include "desktop/common/settings/tree_ini.h"
#include "platform/files/path.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/file_names.h"
#include "platform/vcl/rtl/strings.h"
#include "platform/vcl/rtl/text_functions.h"
#include "platform/win/dynlib/dynlib.h"
#include "platform/win/process/process.h"

namespace {

namespace files = platform::files;

// Pads on the left and keeps the last two characters: 4 gives " 4", 30 gives "30". -1 stands for
// no number and gives two blanks, so the texts keep their width.
std::string NumberText(std::int32_t Value) {
    return Value == -1 ? "  " : RightText("  " + std::to_string(Value), 2);
}

// The root found from the program, else from the module that holds this code.
std::string FindRootFrom(const std::string& ProgramFile, bool AlsoThisModule) {
    std::string root = FindKojSetRoot(ProgramFile);
    if (!IsKojSetRoot(root) && AlsoThisModule) {
        // The address of a static object lies inside the module that contains this code, which is
        // how the module's path is found when the program itself has another home.
        static const int anchor = 0;
        root = FindKojSetRoot(platform::win::dynlib::ModulePathOfAddress(&anchor));
    }
    return IsKojSetRoot(root) ? root : std::string();
}

// The text holds the pattern starting on a character of its own (never on a trail byte).
bool ContainsText(std::string_view Text, std::string_view Pattern) {
    // Adding on the left side avoids an unsigned underflow when the pattern is longer than the
    // text; the loop then does not run at all.
    for (size_t i = 0; i + Pattern.size() <= Text.size(); i = platform::text::CharNext(Text, i))
        if (Text.compare(i, Pattern.size(), Pattern) == 0) return true;
    return false;
}

std::string OrProgram(std::string ProgramFile) {
    return ProgramFile.empty() ? platform::win::process::ExecutablePath() : ProgramFile;
}

}  // namespace

void TKojProject::ClearProject() {
    for (std::string* s :
         {&DataDir,    &DataFile,      &KojiBangou,     &KojiName1,    &KojiName2,   &SekouPoint,
          &UkeoiName,  &Kantoku,       &Shutyou,        &Shunin,       &Genbadairi,  &RosenName,
          &Jimusyo,    &StartYearText, &StartMonthText, &StartDayText, &EndYearText, &EndMonthText,
          &EndDayText, &RootFolder,    &ProjectFolder,  &ProjectParent})
        s->clear();
    // Cleared dates are today's date, not 0, so a date alone does not tell whether a period was
    // read; PeriodValid does.
    StartDate = EndDate = vcl::Date();
    StartYear = StartMonth = StartDay = EndYear = EndMonth = EndDay = -1;
    NoData = true;
    PeriodValid = false;
    KojiVersion = 100;
}

void TKojProject::SetProjectFolder(bool CreateFolder) {
    // The name ends at the first dot: "P001.KOJ" in "/Data/" gives "/Data/P001/" with the parent
    // "/Data/". Without a dot, or with one in front, both folders keep their cleared, empty value.
    // DataDir is joined as it stands and has to bring its own trailing separator.
    const size_t dot = DataFile.find('.');
    if (dot == std::string::npos || dot == 0) return;
    const std::string folder = DataDir + DataFile.substr(0, dot);
    if (CreateFolder && !DirectoryExistsEx(folder)) ForceDirectoriesEx(folder);
    ProjectFolder = files::IncludeTrailingSeparator(folder);
    // The trailing separator has to go first, or ExtractFilePath would return the project folder
    // itself instead of its parent.
    ProjectParent = vcl::ExtractFilePath(files::ExcludeTrailingSeparator(ProjectFolder));
}

void TKojProject::SetPeriodTexts() {
    StartYearText = NumberText(StartYear);
    StartMonthText = NumberText(StartMonth);
    StartDayText = NumberText(StartDay);
    EndYearText = NumberText(EndYear);
    EndMonthText = NumberText(EndMonth);
    EndDayText = NumberText(EndDay);
}

bool TKojProject::ProjectFileExists() const {
    const std::string path = DataDir + DataFile;
    // With an empty DataFile the path would be just the folder, hence the separate test.
    return !DataFile.empty() && FileExistsEx(path) && !IsCloudPlaceholder(path);
}

// ---- TKojData ----

TKojData::TKojData(std::string ProgramFile) : programFile_(OrProgram(std::move(ProgramFile))) {
    // During construction a virtual call reaches this class's own Load, not an override in a
    // derived class.
    Load();
}

void TKojData::Clear() {
    ClearProject();
}

void TKojData::Load() {
    Clear();
    RootFolder = FindRootFrom(programFile_, true);
    DataDir = ReadBrandValue("DataDir");
    DataFile = ReadBrandValue("DataFile");
    // The folder is made even if the project file turns out to be missing; TKojData2 makes it only
    // for an existing file.
    SetProjectFolder(true);
    if (!ProjectFileExists()) return;

    NoData = false;
    TTrxKojDat dat(programFile_);
    dat.LoadFromFile(DataDir + DataFile);
    std::string* fields[] = {&KojiBangou, &KojiName1, &KojiName2, &SekouPoint,
                             &UkeoiName,  &Kantoku,   &Shutyou,   &Shunin,
                             &Genbadairi, &RosenName, &Jimusyo};
    // Tags and fields are paired by position, so both arrays must be changed together and keep the
    // same order.
    const char* tags[] = {"(BANGO)", "(KOU1)",   "(KOU2)",   "(SEKOU)", "(UKEOI)", "(KANTK)",
                          "(SHUCO)", "(SHUNIN)", "(GENDAI)", "(ROSEN)", "(JIMU)"};
    for (size_t i = 0; i < std::size(fields); ++i) *fields[i] = dat.GetValue(tags[i]);
    StartYear = dat.Koki[0];
    StartMonth = dat.Koki[1];
    StartDay = dat.Koki[2];
    EndYear = dat.Koki[3];
    EndMonth = dat.Koki[4];
    EndDay = dat.Koki[5];
    SetPeriodTexts();

    // Era years of the 平成 era: year 1 is 1989.
    PeriodValid = vcl::TryEncodeDate(StartYear + 1988, StartMonth, StartDay, StartDate) &&
                  vcl::TryEncodeDate(EndYear + 1988, EndMonth, EndDay, EndDate);
    // The start may already have been encoded when the end fails, so both dates are reset
    // together. A missing start year of -1 comes here as well, since its month -1 encodes to no
    // date.
    if (!PeriodValid) StartDate = EndDate = vcl::Date();
    // A reversed period is only marked invalid; its two dates stay readable.
    if (StartDate > EndDate) PeriodValid = false;

    KojiVersion = ReadKojiVersion(ProjectFolder);
}

// ---- TKojData2 ----

TKojData2::TKojData2(std::string ProgramFile) : programFile_(OrProgram(std::move(ProgramFile))) {
    Load();
}

void TKojData2::Clear() {
    ClearProject();
    StartEra = EndEra = "平成";
}

void TKojData2::Load() {
    Clear();
    // Here the search starts from the program alone, without falling back on the module.
    RootFolder = FindRootFrom(programFile_, false);
    DataDir = ReadBrandValue("DataDir");
    DataFile = ReadBrandValue("DataFile");
    SetProjectFolder(ProjectFileExists());
    if (!ProjectFileExists()) return;
    NoData = false;
    // NoData is already false at this point: it tells that the project file exists, not that the
    // library answered. A result above 0 covers both a fresh load and a library loaded earlier.
    if (LoadTollaryLibrary(RootFolder) <= 0 || !TollarySetKojiFile(DataDir + DataFile)) return;

    KojiBangou = TollaryGetKojiBangou();
    KojiName1 = TollaryGetKojiName1();
    KojiName2 = TollaryGetKojiName2();
    SekouPoint = TollaryGetSekouPoint();
    UkeoiName = TollaryGetUkeoiName();
    Kantoku = TollaryGetKantoku();
    Shutyou = TollaryGetShutyou();
    Shunin = TollaryGetShunin();
    Genbadairi = TollaryGetGenbadairi();
    RosenName = TollaryGetRosenName();
    Jimusyo = TollaryGetJimusyo();

    TTollaryKouki kouki{};
    vcl::TDateTime start = 0, end = 0;
    const bool hasKouki = TollaryGetKouki(kouki);
    // The dates are asked for only if there is a period record; either call failing makes the
    // period invalid.
    PeriodValid = hasKouki && TollaryGetDateTKouki(start, end);
    // Without a period the record holds nothing: the eras and numbers stay cleared.
    if (hasKouki) {
        // The era is a fixed-size array, and strnlen keeps the copy inside it even if no
        // terminating zero is found.
        StartEra = std::string(kouki.StartEra, strnlen(kouki.StartEra, sizeof kouki.StartEra));
        EndEra = std::string(kouki.EndEra, strnlen(kouki.EndEra, sizeof kouki.EndEra));
        StartYear = kouki.StartYear;
        StartMonth = kouki.StartMonth;
        StartDay = kouki.StartDay;
        EndYear = kouki.EndYear;
        EndMonth = kouki.EndMonth;
        EndDay = kouki.EndDay;
    }
    // Runs without a period too, turning the cleared -1 values into blanks.
    SetPeriodTexts();
    if (PeriodValid) {
        StartDate = start;
        EndDate = end;
    } else {
        StartDate = EndDate = vcl::Date();
    }
    if (StartDate > EndDate) PeriodValid = false;

    KojiVersion = TollaryGetKojiVersion();
}

TKojData& GetKojData() {
    // Built on the first call, which also loads it. Later calls return the same object without
    // reading again, so a project changed in the registry shows up only after another Load.
    static const std::unique_ptr<TKojData> data = std::make_unique<TKojData>();
    return *data;
}

TKojData2& GetKojData2() {
    static const std::unique_ptr<TKojData2> data = std::make_unique<TKojData2>();
    return *data;
}

std::int32_t ReadKojiVersion(const std::string& Folder) {
    const std::string path = Folder + "KojiVersion.ini";
    if (!FileExistsEx(path) || IsCloudPlaceholder(path)) return 100;
    // A file that cannot be read or parsed counts as one without a version.
    try {
        TTreeIni ini;
        ini.LoadFromFile(path, 2);
        return ini.ReadInteger("Header", "Version", 100);
    } catch (...) {
        return 100;
    }
}

bool IsSecondProductLine(const std::string& Folder) {
    const std::string folder = Folder.empty()
                                   ? platform::win::process::ExecutableFolder() + "Menu/Dat/"
                                   : files::IncludeTrailingSeparator(Folder);
    const std::string path = folder + kMenuDataFileName;
    if (!FileExistsEx(path)) return false;
    vcl::TStringList lines;
    try {
        lines.LoadFromFile(path);
    } catch (...) {
        return false;
    }
    // Starts at the second line; the first is never compared. Within a line the first product
    // line's name is tested first, so a line holding both names answers false.
    for (int i = 1; i < lines.Count(); ++i) {
        const std::string line = vcl::Trim(lines[i]);
        if (ContainsText(line, kFirstProductLineName)) return false;
        if (ContainsText(line, kSecondProductLineName)) return true;
    }
    return false;
}
