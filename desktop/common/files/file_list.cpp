#include "desktop/common/files/file_list.h"

#include "desktop/common/files/file_search.h"
#include "desktop/common/files/file_tools.h"
#include "platform/files/path.h"
#include "platform/vcl/rtl/text_functions.h"

namespace {

constexpr std::uint32_t kFolderFilter = 0x10;

TFindData* NewFindData(const platform::files::FindData& hit) {
    auto* data = new TFindData;
    data->Attributes = hit.attributes;
    data->CreationTime = hit.creationTime;
    data->LastAccessTime = hit.lastAccessTime;
    data->LastWriteTime = hit.lastWriteTime;
    data->SizeHigh = static_cast<std::uint32_t>(hit.size >> 32);
    data->SizeLow = static_cast<std::uint32_t>(hit.size);
    return data;
}

}  // namespace

int TFileList::Search(const std::string& Path, std::uint32_t AAttr,
                      platform::files::FindDepth Depth) {
    Clear();
    const platform::files::PathParts parts = platform::files::SplitPath(Path);
    Folder = parts.folder;
    Masks = parts.name + parts.extension;
    Attr = AAttr;
    TotalSize = 0;

    vcl::TStringList masks;
    masks.Delimiter = ';';
    masks.StrictDelimiter = true;
    masks.SetDelimitedText(Masks);
    BeginUpdate();
    for (int m = 0; m < masks.GetCount(); ++m) {
        const std::string mask = vcl::Trim(masks.Strings(m));
        if (mask.empty()) continue;
        TSearchRec rec;
        for (int r = FindFirstEx(Folder + mask, Attr, rec, Depth); r == 0; r = FindNextEx(rec)) {
            if (Attr == kFolderFilter &&
                (!(rec.Attr & kFolderFilter) || rec.Name == "." || rec.Name == ".."))
                continue;
            AddObject(rec.Name, NewFindData(rec.FindData));
            TotalSize += rec.Size;
        }
        FindCloseEx(rec);
    }
    EndUpdate();
    return GetCount();
}

bool TFileList::DeleteFiles() {
    for (int i = GetCount() - 1; i >= 0; --i) {
        const std::string name = GetFullName(i);
        if (!FileExistsEx(name) || ForceDeleteFile(name)) {
            Delete(i);
        } else {
            return false;
        }
    }
    return true;
}

std::string TFileList::GetName(int Index) const {
    const platform::files::PathParts parts = platform::files::SplitPath(Strings(Index));
    return parts.name + parts.extension;
}

void TFileList::Assign(vcl::TPersistent* Source) {
    auto* strings = dynamic_cast<vcl::TStrings*>(Source);
    if (!strings) {
        vcl::TStringList::Assign(Source);
        return;
    }
    BeginUpdate();
    Clear();
    for (int i = 0; i < strings->GetCount(); ++i) Add(strings->Get(i));
    EndUpdate();
    if (auto* list = dynamic_cast<TFileList*>(Source)) {
        Folder = list->Folder;
        Masks = list->Masks;
        Attr = list->Attr;
        TotalSize = list->TotalSize;
    } else {
        Folder.clear();
        Masks.clear();
        Attr = 0;
        TotalSize = 0;
    }
}
