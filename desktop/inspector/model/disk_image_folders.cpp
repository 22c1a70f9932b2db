/*
 * Names, orders and searches the folders and files of the disk image. The top folder keeps its
 * media twice: one list owns them in the order they were added, while Items refers to them in
 * ascending number for display and search. The path searches go by medium as well as by path,
 * since the same path may lie on several media.
 */
#include "desktop/inspector/model/disk_image_folders.h"

#include "platform/vcl/rtl/file_names.h"
#include "platform/vcl/rtl/text_functions.h"

namespace {

std::string FileCountDetail(int Count) {
    return "[ファイル数: " + std::to_string(Count) + "]";
}

// The index of the first item of the medium whose path equals the given one, ASCII
// letters compared upper-cased; -1 when none.
template <class Item>
int IndexOfPathOn(const std::vector<std::unique_ptr<Item>>& items, std::string_view path,
                  std::int32_t mediaNumber) {
    // The position found is an index into the owning list and not into a folder's Items.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string name = items[i]->GetFileName();
        if (items[i]->MediaNumber == mediaNumber && vcl::SameText(name, path)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

std::string TDeliveredFolder::GetDetail() const {
    return FileCountDetail(GetFileCount());
}

std::string TDeliveredPhotoFolder::GetDetail() const {
    return FileCountDetail(GetFileCount());
}

std::string TDeliveredMediaFolder::GetDisplayName() const {
    if (MediaNumber <= 0) return "読みこめれていないファイル";
    std::string name = "Disk " + std::to_string(MediaNumber);
    if (!GetExists()) name += " (ディスクが読み込まれていません。)";
    return name;
}

// ---- TDiskImageConstructionFolder ----

TDiskImageConstructionFolder::~TDiskImageConstructionFolder() {
    // The references go before the media they point to. The media are then freed in the order they
    // were added, which can differ from their order by number.
    Items.Clear();
    for (auto& medium : media_) medium.reset();
}

TDeliveredMediaFolder* TDiskImageConstructionFolder::AddMedia(std::int32_t MediaNumber) {
    auto medium = std::make_unique<TDeliveredMediaFolder>();
    TDeliveredMediaFolder* added = medium.get();
    media_.push_back(std::move(medium));
    // With media 1 and 3 listed, number 2 finds 3 at index 1 and goes there. An equal number goes
    // ahead of the one already listed, so FindMedia then returns the newer.
    int position = Items.GetCount();
    for (int i = 0; i < Items.GetCount(); ++i) {
        if (Items.Items[i]->MediaNumber >= MediaNumber) {
            position = i;
            break;
        }
    }
    Items.Insert(position, added);
    added->MediaNumber = MediaNumber;
    return added;
}

TDeliveredMediaFolder* TDiskImageConstructionFolder::FindMedia(std::int32_t MediaNumber) const {
    for (TCustomDeliveredFile* item : Items.Items) {
        auto* medium = dynamic_cast<TDeliveredMediaFolder*>(item);
        if (medium != nullptr && medium->MediaNumber == MediaNumber) return medium;
    }
    return nullptr;
}

// ---- TDiskImageFolders / TDiskImageFiles ----

int TDiskImageFolders::IndexOfPath(std::string_view Path, std::int32_t MediaNumber) const {
    // A folder reports its path with a trailing separator, so "A/B" must become "A/B/" before it
    // can match.
    return IndexOfPathOn(Items, vcl::IncludeTrailingPathDelimiter(Path), MediaNumber);
}

int TDiskImageFiles::IndexOfPath(std::string_view Path, std::int32_t MediaNumber) const {
    return IndexOfPathOn(Items, Path, MediaNumber);
}
