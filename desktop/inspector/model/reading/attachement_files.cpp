/*
 * Keeps the names of the SAF and raster files that drawing information refers to and records which
 * of them exist on disk. Register collects the names, MarkFound looks for them in a folder, and
 * GetFileState answers from what these two left behind, so they have to run in that order.
 * TAttachementFilesInfo chooses the set of lists by folder kind, 2 or 6; for other kinds nothing
 * is stored and the state is false.
 */
#include "desktop/inspector/model/reading/attachement_files.h"

#include "desktop/common/files/file_tools.h"
#include "desktop/inspector/model/management_info.h"

namespace {

// The text of the information's own child of that name; empty when it has none or the
// child is a group.
std::string ChildText(const TElementNode& Node, std::string_view Name) {
    const int index = Node.IndexOfName(Name);
    const auto* text = index < 0 ? nullptr : dynamic_cast<const TTextElement*>(Node.GetNode(index));
    return text != nullptr ? text->GetText() : std::string();
}

// A name registered twice gets two entries, of which FindIn returns the first. Entries are held by
// pointer, so one that was returned stays valid when the list grows.
void Append(std::vector<std::unique_ptr<TAccessoryFileInfo>>& List, std::string Name) {
    auto entry = std::make_unique<TAccessoryFileInfo>();
    entry->Name = std::move(Name);
    List.push_back(std::move(entry));
}

TAccessoryFileInfo* FindIn(const std::vector<std::unique_ptr<TAccessoryFileInfo>>& List,
                           const std::string& Name) {
    for (const auto& entry : List) {
        if (entry->Name == Name) return entry.get();
    }
    return nullptr;
}

}  // namespace

std::string TCADAccessoryFileInfo::QualifyName(const TPovInfo& Info, const std::string& Name) {
    const std::string folder = ChildText(Info, "格納サブフォルダ");
    // Sub-folder "A" and name "B.SAF" give "A\B.SAF". Storing and finding both go through here, so
    // a search needs information with the same sub-folder as the registration.
    return folder.empty() ? Name : folder + "\\" + Name;
}

void TCADAccessoryFileInfo::Register(const TPovInfo& Info) {
    const std::string saf = ChildText(Info, "SAFファイル名");
    // "0" stands for no SAF file, just like an empty text; raster names below have no such
    // exception.
    if (!saf.empty() && saf != "0") Append(SafFiles, QualifyName(Info, saf));

    const int index = Info.IndexOfName("ラスタファイル");
    const auto* rasters =
        index < 0 ? nullptr : dynamic_cast<const TElementNode*>(Info.GetNode(index));
    if (rasters == nullptr) return;
    for (const auto& child : rasters->Children.Items) {
        const auto* text = dynamic_cast<const TTextElement*>(child.get());
        if (text == nullptr || text->GetName() != "ラスタファイル名" || text->GetText().empty())
            continue;
        Append(RasterFiles, QualifyName(Info, text->GetText()));
    }
}

void TCADAccessoryFileInfo::MarkFound(const std::string& Folder) {
    for (auto* list : {&SafFiles, &RasterFiles}) {
        for (const auto& entry : *list) {
            // Folder is put directly in front of the name, so it must end with a separator. Found
            // goes from false to true and never back, so calls with several folders add up.
            if (!entry->Found && FileExistsEx(Folder + entry->Name)) entry->Found = true;
        }
    }
}

TAccessoryFileInfo* TCADAccessoryFileInfo::FindSaf(const TPovInfo& Info,
                                                   const std::string& Name) const {
    return FindIn(SafFiles, QualifyName(Info, Name));
}

TAccessoryFileInfo* TCADAccessoryFileInfo::FindRaster(const TPovInfo& Info,
                                                      const std::string& Name) const {
    return FindIn(RasterFiles, QualifyName(Info, Name));
}

TCADAccessoryFileInfo* TAttachementFilesInfo::GetFileInfo(std::uint8_t FolderKind) {
    if (FolderKind == 2) return &DrawingsFiles;
    if (FolderKind == 6) return &DrawingfFiles;
    return nullptr;
}

void TAttachementFilesInfo::Register(const TPovInfo& Info) {
    if (TCADAccessoryFileInfo* files = GetFileInfo(Info.FolderKind)) files->Register(Info);
}

void TAttachementFilesInfo::MarkFound(const std::string& Folder, const TPovInfo& Info) {
    // Info does no more than choose the set by its kind; all entries of that set are looked for,
    // not just those it names.
    if (TCADAccessoryFileInfo* files = GetFileInfo(Info.FolderKind)) files->MarkFound(Folder);
}

bool TAttachementFilesInfo::GetFileState(std::uint8_t FolderKind, int Mode,
                                         const std::string& FileName, const TPovInfo& Info) {
    TCADAccessoryFileInfo* files = GetFileInfo(FolderKind);
    if (files == nullptr) return false;
    // Mode 0 searches the SAF files and 1 the raster files; another mode leaves entry null.
    // Unknown names and names not found on disk both give false.
    TAccessoryFileInfo* entry = nullptr;
    if (Mode == 0) entry = files->FindSaf(Info, FileName);
    if (Mode == 1) entry = files->FindRaster(Info, FileName);
    return entry != nullptr && entry->Found;
}
