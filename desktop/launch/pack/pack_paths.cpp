/*
 * Answers path questions for packing and unpacking, makes folders and vets stored names. Paths are
 * byte strings in which a double-byte character may end in 5C, so separators are found by
 * character, not by byte. Failures are quiet: a lookup that fails gives 0 or leaves the caller's
 * variable alone, and folder creation reports nothing.
 */
#include "desktop/launch/pack/pack_paths.h"

#include <sys/stat.h>

#include "desktop/launch/pack/pack_format.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/file_names.h"

namespace files = platform::files;

// 0 for an empty path or one without attributes, 1 for a folder, 2 for whatever else exists, so 2
// does not promise a readable file.
int GetPathKind(std::string_view Path) {
    if (Path.empty()) return 0;
    const std::uint32_t attributes = files::GetFileAttributes(Path);
    if (attributes == files::kInvalidAttributes) return 0;
    return (attributes & files::kAttrFolder) ? 1 : 2;
}

bool IsFolder(std::string_view Path) {
    return GetPathKind(Path) == 1;
}

bool IsFile(std::string_view Path) {
    return GetPathKind(Path) == 2;
}

std::string GetFolderOfPath(std::string_view Path) {
    return platform::vcl::ExtractFilePath(Path);
}

// Drops one separator at most; the path analysis decides, since a last byte 5C may belong to a
// character such as "表" (95 5C).
std::string RemoveTrailingBackslash(std::string_view Path) {
    const files::PathAnatomy anatomy = files::AnalysePath(Path);
    if (!anatomy.trailingSeparator) return std::string(Path);
    return std::string(Path.substr(0, Path.size() - 1));
}

std::string ChangeExtension(std::string_view Path, std::string_view Extension) {
    return platform::vcl::ChangeFileExt(Path, Extension);
}

// Makes missing parents first by calling itself; the parent must be shorter than the path, which
// ends the recursion.
void CreateFolderPath(std::string_view Path) {
    if (Path.empty() || IsFolder(Path)) return;
    const std::string folder = RemoveTrailingBackslash(Path);
    const std::string parent = GetFolderOfPath(ChangeExtension(folder, ""));
    // The root, or a bare name, has no parent to make.
    if (!parent.empty() && parent.size() < Path.size() && !IsFolder(parent)) CreateFolderPath(parent);
    // The folder by its name as written: an entry whose name differs only in letter case
    // (the program "vettore" beside its data folder "Vettore") is another entry.
    std::string base;
    if (!parent.empty()) {
        base = files::NativePath(parent);
        if (base.empty()) return;
        if (base.back() != '/') base += '/';
    }
    // The result is dropped, so a caller learns of a failure only by checking the folder or using
    // it.
    mkdir((base + platform::text::ToUtf8(platform::vcl::ExtractFileName(folder))).c_str(), 0777);
}

// Size keeps its old value when the lookup fails, so set it beforehand.
void GetFileSizeByName(std::string_view Path, std::uint64_t& Size) {
    if (const auto size = files::GetFileSize(Path)) Size = *size;
}

void GetLastWriteTime(std::string_view Path, platform::win::FILETIME& Time) {
    if (const auto times = files::GetFileTimes(Path)) Time = times->lastWrite;
}

void SetLastWriteTime(std::string_view Path, const platform::win::FILETIME& Time) {
    files::SetFileTimes(Path, nullptr, &Time);
}

// Judges the text alone and does not look at links on disk. The length limit leaves room for the
// NUL.
bool IsSafeEntryName(std::string_view Name) {
    if (Name.empty() || Name.size() >= kPackNameSize) return false;
    if (files::HasDriveLetter(Name)) return false;
    std::size_t start = 0;
    // Runs one step past the end to test the last part too: "a\..\x" fails at its second part,
    // while "a..b/c.txt" passes.
    for (std::size_t i = 0; i <= Name.size();) {
        const bool separator = i < Name.size() && (Name[i] == '/' || Name[i] == '\\');
        if (i == Name.size() || separator) {
            const std::string_view part = Name.substr(start, i - start);
            if (part == ".." || (separator && i == 0)) return false;
            if (i == Name.size()) break;
            start = ++i;
        } else {
            i = platform::text::CharNext(Name, i);
        }
    }
    return true;
}
