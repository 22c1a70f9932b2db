// The construction-project files of the product family, parsed: the set file
// "KOJ/Def/KOJSET.SET" below the family's root folder (which items a project holds),
// the backup file "KOJ/Def/BACKUP.KOJ" beside the program (a contractor name kept from
// the last project) and a project file (".KOJ"). All three are CP932 text, one value a
// line.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct TTrxKojDataFactor {
    std::string EntryTag;  // such as "(BANGO)"
    std::int32_t EntryKind = 0;
    std::string EntryCaption;
    std::int32_t EntryNumber = 0;
    std::string EntryNote;
    std::string EntryValue;
};

// The family's root folder found by walking up from the folder of FilePath: the first
// folder (with a trailing separator) that holds "KOJ/Def/KOJSET.SET". Where the walk
// ends without one, what is left is empty or a folder that does not exist, which
// IsKojSetRoot tells.
std::string FindKojSetRoot(const std::string& FilePath);
// True when a walk of FindKojSetRoot found a root.
bool IsKojSetRoot(const std::string& Folder);

class TTrxKojDat {
public:
    static constexpr int kMaxEntries = 50;

    // ProgramFile is where the root folder is searched from and whose folder holds the
    // backup file; the running program when empty.
    explicit TTrxKojDat(std::string ProgramFile = {});

    // Reads the set file, the backup file and the project file. 0 when the set file was
    // looked for, 1 when the family's root folder was not found (nothing is read then).
    // Missing files leave their values as they are; items of the set file beyond the
    // 50th are ignored.
    std::int32_t LoadFromFile(const std::string& ProjectFile);
    // The value of the first entry with exactly that tag when its kind is 1, else empty.
    std::string GetValue(const std::string& Tag) const;
    // The entry numbered from 1.
    const TTrxKojDataFactor& Entry(int Number) const { return Entries[Number - 1]; }

    std::string KojFileName;
    std::string SetTitle;
    std::int32_t SekFlg = 0;
    // Start era year, month, day, end era year, month, day; -1 where absent.
    std::array<std::int32_t, 6> Koki{-1, -1, -1, -1, -1, -1};
    std::int32_t EntryCount = 0;
    std::array<TTrxKojDataFactor, kMaxEntries> Entries;

private:
    std::string programFile_;
};
