// The product family's current construction project (工事): its number, names, place,
// contractor, staff, route, office and period. The project is named by the values
// "DataDir" and "DataFile" under the family's registry key. TKojData parses the project
// files itself; TKojData2 asks the family's library Tollary (desktop/common/project/
// tollary.h). Each has one instance per process, made and loaded on first request and
// freed at program end. Nothing is reported: what cannot be read keeps its cleared value.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/vcl/rtl/date_time.h"

// The family's menu data file below a "Menu/Dat/" folder, and the name by which it
// tells the second product line; a line naming the first one ends the search.
inline constexpr char kMenuDataFileName[] = "MenuLine.dat";
inline constexpr char kFirstProductLineName[] = "ベルモア";
inline constexpr char kSecondProductLineName[] = "クオリム";

// The fields both readers fill.
struct TKojProject {
    std::int32_t KojiVersion = 100;
    std::string DataDir;
    std::string DataFile;
    std::string KojiBangou, KojiName1, KojiName2, SekouPoint, UkeoiName, Kantoku, Shutyou, Shunin,
        Genbadairi, RosenName, Jimusyo;
    // Era years; -1 where there is none.
    std::int32_t StartYear = -1, StartMonth = -1, StartDay = -1;
    std::int32_t EndYear = -1, EndMonth = -1, EndDay = -1;
    // Each number as two characters right-aligned, two blanks for -1.
    std::string StartYearText, StartMonthText, StartDayText, EndYearText, EndMonthText, EndDayText;
    platform::vcl::TDateTime StartDate = 0, EndDate = 0;
    bool PeriodValid = false;
    bool NoData = true;
    std::string RootFolder;     // holds "KOJ/Def/KOJSET.SET"; trailing separator; empty: none
    std::string ProjectFolder;  // DataDir + the data file's name without extension + "/"
    std::string ProjectParent;  // the folder that holds ProjectFolder

protected:
    void ClearProject();
    // ProjectFolder and ProjectParent from DataDir and DataFile; the folder is made when
    // CreateFolder says so and it is missing.
    void SetProjectFolder(bool CreateFolder);
    // The six texts from the six numbers.
    void SetPeriodTexts();
    // True when DataDir + DataFile is a file of this machine.
    bool ProjectFileExists() const;
};

class TKojData : public TKojProject {
public:
    // ProgramFile: where the family's root folder is searched from (the running program
    // when empty). Runs Load.
    explicit TKojData(std::string ProgramFile = {});
    virtual ~TKojData() = default;
    virtual void Clear();
    virtual void Load();

private:
    std::string programFile_;
};

class TKojData2 : public TKojProject {
public:
    explicit TKojData2(std::string ProgramFile = {});
    virtual ~TKojData2() = default;
    virtual void Clear();
    virtual void Load();

    std::string StartEra = "平成";
    std::string EndEra = "平成";

private:
    std::string programFile_;
};

TKojData& GetKojData();
TKojData2& GetKojData2();

// The version of the project data in Folder + "KojiVersion.ini" (value "Version" of the
// section "Header"); 100 when there is no such file or no number there.
std::int32_t ReadKojiVersion(const std::string& Folder);

// True when the family's menu data file in Folder (the program's folder + "Menu/Dat/"
// when empty) names the second product line before it names the first.
bool IsSecondProductLine(const std::string& Folder);
