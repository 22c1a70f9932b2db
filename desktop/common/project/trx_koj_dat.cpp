/*
 * Fills a fixed table of project items from three line-based files read one after another. The set
 * file defines the entries, the backup file may then supply the "(UKEOI)" value, and the project
 * file comes last, so its values win. Parsing consumes the list: a line that is understood is
 * removed, the next one moves up to the same index, and the index advances just over lines that
 * are skipped. LoadFromFile needs the root folder that FindKojSetRoot locates; GetValue afterwards
 * reads the table.
 */
#include "desktop/common/project/trx_koj_dat.h"

#include <string_view>

#include "desktop/common/base/kstring.h"
#include "desktop/common/files/file_tools.h"
#include "platform/files/path.h"
#include "platform/vcl/rtl/file_names.h"
#include "platform/vcl/rtl/strings.h"
#include "platform/win/process/process.h"

namespace {

namespace files = platform::files;

constexpr char kSetFile[] = "KOJ/Def/KOJSET.SET";
constexpr char kBackupFile[] = "KOJ/Def/BACKUP.KOJ";

// The file's lines; none when it is missing or cannot be read.
void ReadLines(const std::string& Path, vcl::TStringList& Lines) {
    // The same list serves three files in turn; clearing it first keeps lines of the previous file
    // from being parsed again when this one is missing.
    Lines.Clear();
    if (!FileExistsEx(Path)) return;
    try {
        Lines.LoadFromFile(Path);
    } catch (...) {
        Lines.Clear();
    }
}

// Takes the line at Index out of the list; the next line moves up. Past the end: empty.
std::string Pop(vcl::TStringList& Lines, int Index) {
    if (Index >= Lines.Count()) return {};
    std::string line = Lines[Index];
    Lines.Delete(Index);
    return line;
}

// Index stays fixed because each deletion moves the next line up to it; a list that ends early
// just stops the loop.
void DeleteLines(vcl::TStringList& Lines, int Index, int Count) {
    for (int i = 0; i < Count && Index < Lines.Count(); ++i) Lines.Delete(Index);
}

// Deletes the first line equal to Marker; its index, or -1 when there is none.
int TakeMarker(vcl::TStringList& Lines, std::string_view Marker, int From = 0) {
    // The comparison is exact, so a marker with trailing blanks is not found. After the deletion
    // the returned index is that of the line that followed the marker.
    for (int i = From; i < Lines.Count(); ++i) {
        if (Lines[i] == Marker) {
            Lines.Delete(i);
            return i;
        }
    }
    return -1;
}

bool StartsEntry(const std::string& Line) {
    return !Line.empty() && Line[0] == '(';
}

}  // namespace

std::string FindKojSetRoot(const std::string& FilePath) {
    // A Windows folder "contains ':'"; here an absolute path stands for that.
    std::string folder = files::SplitPath(files::NormalizeSeparators(FilePath)).folder;
    while (!folder.empty() && files::IsAbsolutePath(folder) && DirectoryExistsEx(folder)) {
        if (FileExistsEx(folder + kSetFile)) break;
        // Dropping the trailing separator exposes the one before it: "/a/b/" becomes "/a/b" and is
        // cut to "/a/". From "/" nothing is left, which ends the loop.
        folder.pop_back();
        const auto cut = files::AnalysePath(folder).lastSeparator;
        folder = cut == std::string::npos ? std::string() : folder.substr(0, cut + 1);
    }
    return folder;
}

// Repeats the walk's own loop conditions: a walk that ended without finding the set file left a
// folder that fails one of them.
bool IsKojSetRoot(const std::string& Folder) {
    return !Folder.empty() && platform::files::IsAbsolutePath(Folder) && DirectoryExistsEx(Folder);
}

TTrxKojDat::TTrxKojDat(std::string ProgramFile)
    : programFile_(ProgramFile.empty() ? platform::win::process::ExecutablePath()
                                       : std::move(ProgramFile)) {}

std::int32_t TTrxKojDat::LoadFromFile(const std::string& ProjectFile) {
    EntryCount = 0;
    SekFlg = 0;
    Koki.fill(-1);
    const std::string root = FindKojSetRoot(programFile_);
    if (!IsKojSetRoot(root)) return 1;

    vcl::TStringList lines;
    ReadLines(root + kSetFile, lines);
    int j = TakeMarker(lines, "[DATA_BLOCK]");
    if (j >= 0) {
        SetTitle = Pop(lines, j);
        // The title has been taken, so j is at the first line after it. An entry takes six lines:
        // tag, one ignored line, kind, caption, number and note. Lines between entries that do not
        // begin with "(" are stepped over.
        while (j < lines.Count() && EntryCount < kMaxEntries) {
            if (!StartsEntry(lines[j])) {
                ++j;
                continue;
            }
            TTrxKojDataFactor& entry = Entries[EntryCount++];
            entry.EntryTag = Pop(lines, j);
            DeleteLines(lines, j, 1);
            entry.EntryKind = ParseLeadingInt(Pop(lines, j));
            entry.EntryCaption = Pop(lines, j);
            entry.EntryNumber = ParseLeadingInt(Pop(lines, j));
            entry.EntryNote = Pop(lines, j);
            entry.EntryValue.clear();
        }
    }

    // An item's value is the fifth of its five lines.
    auto takeValue = [&](int At, TTrxKojDataFactor& Entry) {
        // Counts the tag as the first line: the tag and three more go, then the value is popped.
        // If the file ends early, the value becomes empty.
        DeleteLines(lines, At, 4);
        Entry.EntryValue = Pop(lines, At);
    };
    // With a repeated tag the first entry is found, the same one that GetValue reads.
    auto findEntry = [&](const std::string& Tag) -> TTrxKojDataFactor* {
        for (int i = 0; i < EntryCount; ++i)
            if (Entries[i].EntryTag == Tag) return &Entries[i];
        return nullptr;
    };

    ReadLines(files::SplitPath(programFile_).folder + kBackupFile, lines);
    j = TakeMarker(lines, "[DATA_BLOCK]");
    if (j >= 0) {
        while (j < lines.Count()) {
            // Of the backup file just this item is used, and only if the set file defined it. It
            // remains when the project file is missing or lacks the item.
            TTrxKojDataFactor* entry = lines[j] == "(UKEOI)" ? findEntry(lines[j]) : nullptr;
            if (entry)
                takeValue(j, *entry);
            else
                ++j;
        }
    }

    // A missing project file still counts as success; the entries then hold what the set and
    // backup files gave.
    if (!FileExistsEx(ProjectFile)) return 0;
    KojFileName = vcl::ExtractFileName(ProjectFile);
    ReadLines(ProjectFile, lines);
    j = TakeMarker(lines, "[HEAD_BLOCK]");
    if (j >= 0) {
        // Runs to the end of the list, not to the next block. "[DATA_BLOCK]" is stepped over and
        // stays in the list, so the search below still finds it.
        while (j < lines.Count()) {
            if (lines[j] == "(SEKFLG)") {
                lines.Delete(j);
                SekFlg = ParseLeadingInt(Pop(lines, j));
            } else if (lines[j] == "(KOKI)") {
                lines.Delete(j);
                for (std::int32_t& value : Koki) value = ParseLeadingInt(Pop(lines, j));
            } else {
                ++j;
            }
        }
    }
    j = TakeMarker(lines, "[DATA_BLOCK]");
    if (j >= 0) {
        while (j < lines.Count()) {
            // Tags that the set file did not define are skipped. A tag that occurs twice keeps the
            // later value.
            TTrxKojDataFactor* entry = StartsEntry(lines[j]) ? findEntry(lines[j]) : nullptr;
            if (entry)
                takeValue(j, *entry);
            else
                ++j;
        }
    }
    return 0;
}

std::string TTrxKojDat::GetValue(const std::string& Tag) const {
    // The first match ends the search, even when its kind makes the answer empty.
    for (int i = 0; i < EntryCount; ++i) {
        if (Entries[i].EntryTag == Tag)
            return Entries[i].EntryKind == 1 ? Entries[i].EntryValue : "";
    }
    return {};
}
