/*
 * Answers questions about files and folders of the delivery media by their stored paths: whether
 * they exist, how they are shown and where they stand in a folder's list. Path searches go down
 * one folder at a time through the item lists in memory and do not touch the disk. Adding or
 * finding an item by path first looks up the folder and then uses its plain counterpart.
 */
#include "desktop/inspector/model/delivered_files.h"

#include <algorithm>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/system/win_sys.h"
#include "desktop/inspector/model/system_icons.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/file_names.h"
#include "platform/vcl/rtl/text_functions.h"

namespace {

bool IsFolder(const TCustomDeliveredFile* file) {
    return dynamic_cast<const TCustomDeliveredFolder*>(file) != nullptr;
}

}  // namespace

// ---- TSubstanceFile ----

bool TSubstanceFile::Exists() const {
    return FileExistsEx(FileName);
}

int TSubstanceFile::GetSysIconIndex() const {
    // Exists is virtual, so a folder is tested as a directory here and a file as a file.
    return Exists() ? GetSystemSmallIconIndex(FileName) : -1;
}

bool TSubstanceFile::OpenWithShell() const {
    return ShellOpenFile(FileName, false, false);
}

// ---- TDeliveredFile ----

std::string TDeliveredFile::GetDisplayName() const {
    return vcl::ExtractFileName(FileName);
}

// ---- TCustomDeliveredFolder ----

bool TCustomDeliveredFolder::Exists() const {
    return DirectoryExistsEx(FileName);
}

std::string TCustomDeliveredFolder::GetFileName() const {
    // An empty path stays empty, since adding a separator would turn an unset path into a root
    // folder.
    return FileName.empty() ? FileName : vcl::IncludeTrailingPathDelimiter(FileName);
}

std::string TCustomDeliveredFolder::GetDisplayName() const {
    // The trailing separator goes first, because the file-name part of "A/B/" would be empty
    // instead of "B".
    return vcl::ExtractFileName(vcl::ExcludeTrailingPathDelimiter(FileName));
}

int TCustomDeliveredFolder::GetFileCount() const {
    return static_cast<int>(
        std::count_if(Items.Items.begin(), Items.Items.end(),
                      [](const TCustomDeliveredFile* item) { return !IsFolder(item); }));
}

TCustomDeliveredFolder* TCustomDeliveredFolder::FindSubFolder(std::string_view Name) const {
    for (TCustomDeliveredFile* item : Items.Items) {
        auto* folder = dynamic_cast<TCustomDeliveredFolder*>(item);
        if (folder != nullptr && vcl::SameText(folder->GetDisplayName(), Name)) {
            return folder;
        }
    }
    return nullptr;
}

int TCustomDeliveredFolder::IndexOfItem(const TCustomDeliveredFile* File) const {
    const std::string name = File->GetFileName();
    for (int i = 0; i < Items.GetCount(); ++i) {
        // Compares paths and not objects, so another object with the same path is found too.
        if (vcl::SameText(Items.Items[i]->GetFileName(), name)) return i;
    }
    return -1;
}

TCustomDeliveredFolder* TCustomDeliveredFolder::FindFolderByPath(std::string_view Path) {
    TCustomDeliveredFolder* folder = this;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= Path.size() && folder != nullptr;) {
        const bool end = i == Path.size();
        // For "A\B" the separator looks up "A" and the end looks up "B"; for "A\" the end finds
        // nothing left and the result stays at "A". A leading or doubled separator looks up an
        // empty name.
        if (end || Path[i] == '\\' || Path[i] == '/') {
            // A final part without a separator names the last folder; an empty one is
            // only the end of a path that ends in a separator.
            if (!end || i > start) folder = folder->FindSubFolder(Path.substr(start, i - start));
            if (end) break;
            start = ++i;
        } else {
            // Moves on by a whole character, because the second byte of a CP932 character can have
            // the value of a backslash and would otherwise split a name.
            i = platform::text::CharNext(Path, i);
        }
    }
    return folder;
}

void TCustomDeliveredFolder::AddByPath(std::string_view Path, TCustomDeliveredFile* File) {
    // The folder only refers to the file, and a path that is not found leaves the file unlisted
    // without telling the caller.
    if (TCustomDeliveredFolder* folder = FindFolderByPath(Path)) folder->Add(File);
}

int TCustomDeliveredFolder::IndexOfItemByPath(std::string_view Path,
                                              const TCustomDeliveredFile* File) {
    TCustomDeliveredFolder* folder = FindFolderByPath(Path);
    return folder != nullptr ? folder->IndexOfItem(File) : -1;
}

std::string TCustomDeliveredFolder::GetPathWithBackslash() const {
    // Differs from GetFileName for an empty path, which becomes a lone separator here.
    return vcl::IncludeTrailingPathDelimiter(GetFileName());
}
