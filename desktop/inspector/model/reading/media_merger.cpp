#include "desktop/inspector/model/reading/media_merger.h"

#include <unordered_map>

#include "desktop/common/files/file_search.h"
#include "desktop/common/files/file_tools.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/text/text.h"

namespace {

namespace files = platform::files;

// Every entry of the folder but "." and "..", with any attributes, calling Visit with
// its name and whether it is a folder.
template <class Visitor>
void ForEachEntry(const std::string& Folder, Visitor Visit) {
    TSearchRec search;
    for (int found = FindFirstEx(Folder + "*", files::kAttrAnyFile, search); found == 0;
         found = FindNextEx(search)) {
        if (search.Name == "." || search.Name == "..") continue;
        if (!Visit(search.Name, (search.Attr & files::kAttrFolder) != 0)) break;
    }
    FindCloseEx(search);
}

std::string WithSeparator(const std::string& Folder) {
    return files::HasTrailingSeparator(Folder) ? Folder : Folder + "/";
}

}  // namespace

void TMediaMerger::SetSource(const std::string& Folder) {
    Files.Clear();
    SourceRoot = Folder.empty() ? Folder : WithSeparator(Folder);
    if (!SourceRoot.empty() && DirectoryExistsEx(SourceRoot)) CollectFiles(SourceRoot);
}

void TMediaMerger::CollectFiles(const std::string& Folder) {
    ForEachEntry(Folder, [&](const std::string& Name, bool IsFolder) {
        if (IsFolder) {
            CollectFiles(Folder + Name + "/");
        } else {
            Files.Add(Folder + Name);
        }
        return true;
    });
}

double TMediaMerger::TotalSize() const {
    double total = 0;
    for (int i = 0; i < Files.GetCount(); ++i) {
        const std::string& file = Files.Get(i);
        if (FileExistsEx(file)) total += static_cast<double>(GetFileSize64(file));
    }
    return total;
}

std::string TMediaMerger::DestinationOf(const std::string& Path) const {
    // Only the leading occurrence: on this system a folder below the medium may repeat
    // the medium's own path ("/m/" in "/m/a/m/b"), which must stay as it is.
    if (SourceRoot.empty() || Path.size() < SourceRoot.size() ||
        platform::text::CompareIgnoreAsciiCase(std::string_view(Path).substr(0, SourceRoot.size()),
                                               SourceRoot) != 0) {
        return Path;
    }
    return DestinationRoot + Path.substr(SourceRoot.size());
}

bool TMediaMerger::CopyTree(const std::string& Folder) {
    const std::string folder = WithSeparator(Folder);
    if (!DirectoryExistsEx(folder)) return true;
    if (!DestinationRoot.empty() && !DirectoryExistsEx(DestinationRoot) &&
        !ForceDirectoriesEx(DestinationRoot)) {
        FailedPath = DestinationRoot;
        return false;
    }
    // The names already in the destination folder, by their upper-case form: a file of a
    // later medium replaces the same file whatever its letter case, as on Windows, and
    // the copy needs no folder scan of its own for a new name.
    const std::string target = DestinationOf(folder);
    std::unordered_map<std::string, std::string> present;
    ForEachEntry(target, [&](const std::string& Name, bool IsFolder) {
        if (!IsFolder) present.emplace(UpperCaseAsciiMB(Name), Name);
        return true;
    });
    // The merged folder is a scratch copy, made again when it is lost: no flush per file.
    const files::CopyOptions options{false, true};

    bool ok = true;
    ForEachEntry(folder, [&](const std::string& Name, bool IsFolder) {
        const std::string source = folder + Name;
        if (IsFolder) {
            if (IsDestination(source + "/")) return true;
            const std::string subfolder = DestinationOf(source);
            if (!DirectoryExistsEx(subfolder) && !ForceDirectoriesEx(subfolder)) {
                FailedPath = subfolder;
                ok = false;
            } else {
                ok = CopyTree(source + "/");
            }
            return ok;
        }
        const std::string key = UpperCaseAsciiMB(Name);
        const auto found = present.find(key);
        const std::string name = found == present.end() ? Name : found->second;
        if (!CopyFileOverwrite(source, target + name, options)) {
            FailedPath = source;
            ok = false;
            return false;
        }
        present.emplace(key, name);
        if (OnFileCopied) OnFileCopied(Name);
        return true;
    });
    return ok;
}
