/*
 * Turns the files of a folder into a sorted list of upper-cased names, each with an item
 * describing the picture. AddFolder sets Folder, filters the files and passes each one to Add,
 * which reads the picture sizes and, in verify mode, the tamper result. Once all names are in,
 * StoreComparisonData completes the items with data for the duplicate check. ReadProps, VerifyMode
 * and Mask must be set before files are added, and a direct call of Add also needs Folder with its
 * trailing delimiter. Repeated AddFolder calls accumulate, since only Clear empties the list.
 */
#include "desktop/photocheck/pct_prop_list.h"

#include <vector>

#include "desktop/common/files/file_list.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/common/graphics/image_graphics.h"
#include "desktop/common/graphics/preview_graphic.h"
#include "desktop/photocheck/auth/graphic_svg.h"
#include "desktop/photocheck/auth/pct_duplication_check.h"
#include "platform/text/text.h"
#include "platform/ui/progress_sink.h"
#include "platform/vcl/rtl/file_names.h"

namespace {

// Only the file's extension is upper-cased, so Upper must be given in capitals and with its dot,
// as in ".SVG".
bool HasExtension(const std::string& Name, const char* Upper) {
    return platform::text::ToUpperAscii(vcl::ExtractFileExt(Name)) == Upper;
}

// The TIFF and SVG kinds are named by the preview register as well as the built-in ones.
void RegisterPictureKinds() {
    // The static's initializer runs once, on the first picture read, so later calls do not
    // register the kinds again.
    static const bool registered = [] {
        TGraphicTIFF::RegisterFormats();
        TGraphicSVG::RegisterGraphicClass();
        return true;
    }();
    (void)registered;
}

constexpr std::uint32_t kSkippedAttributes = 0x10 | 0x02 | 0x04;  // folder, hidden, system

}  // namespace

TPictureProperties GetPictureProperties(const std::string& Path) {
    TPictureProperties props;
    if (!FileExistsEx(Path)) return props;
    RegisterPictureKinds();
    TPctProperty info;
    GetPictureFileInfo(Path, nullptr, false, info);
    // A file that cannot be read as a picture (empty, or damaged) gets no type and no
    // sizes, so that no size or pixel check measures it.
    if (info.Width <= 0 || info.Height <= 0) return props;
    props.TypeName = info.KindText;
    props.Size = info.FileSize64;
    props.Width = info.Width;
    props.Height = info.Height;
    props.PixWidth = info.Width;
    props.PixHeight = info.Height;
    // A board is a drawing around a photo, so its pixel size is taken from the photo inside. If
    // that cannot be found, the drawing's own size set above stays. Note that height comes before
    // width in the call.
    if (HasExtension(Path, ".SVG")) {
        std::int32_t height = 0, width = 0;
        if (TGraphicSVG::BoardImageSize(Path, 1, height, width)) {
            props.PixWidth = width;
            props.PixHeight = height;
        }
    }
    return props;
}

std::int64_t TPctPropItem::PixelCount() const {
    // Widened before multiplying: 50000 x 50000 is 2,500,000,000, which does not fit in 32 bits.
    const std::int64_t pixels = std::int64_t{PixWidth} * PixHeight;
    return pixels > 0 ? pixels : std::int64_t{Width} * Height;
}

TXMLPctPropList::TXMLPctPropList() {
    // Find searches by order and dupIgnore takes effect only on a sorted list, so both depend on
    // this setting.
    FNames.SetSorted(true);
    FNames.SetCaseSensitive(false);
    FNames.Duplicates = vcl::dupIgnore;
}

int TXMLPctPropList::IndexOf(const std::string& Name) const {
    int index = 0;
    // When the name is absent, Find leaves the insertion position in index, so it must not be
    // returned.
    return FNames.Find(platform::text::ToUpperAscii(Name), index) ? index : -1;
}

TPctPropItem* TXMLPctPropList::Items(int Index) const {
    // The cast holds because Add is the only place that attaches objects, and it attaches only
    // TPctPropItem.
    return static_cast<TPctPropItem*>(FNames.GetObject(Index));
}

TPctPropItem* TXMLPctPropList::Find(const std::string& Name) const {
    const int index = IndexOf(Name);
    return index < 0 ? nullptr : Items(index);
}

// The returned position holds only until the next insertion, since a name that sorts earlier
// shifts it. With both modes off, only the name is kept and a new entry has no item.
int TXMLPctPropList::Add(const std::string& Name) {
    const int index = FNames.Add(platform::text::ToUpperAscii(Name));
    if (!ReadProps && !VerifyMode) return index;
    auto item = std::make_unique<TPctPropItem>();
    // Uses the name as given, not the upper-cased one, so the file is also found where letter case
    // matters.
    const std::string path = Folder + Name;
    item->Comparable = IsComparablePhotoFile(Name);
    if (VerifyMode) item->Tamper = UnpackTamperState(CheckPhotoTamper(path));
    if (ReadProps) {
        const TPictureProperties props = GetPictureProperties(path);
        item->TypeName = props.TypeName;
        item->Size = static_cast<std::int32_t>(props.Size);
        item->Width = props.Width;
        item->Height = props.Height;
        item->PixWidth = props.PixWidth;
        item->PixHeight = props.PixHeight;
    }
    // A name added again keeps its single entry, so the item from the earlier call is freed before
    // the new one takes its place.
    delete FNames.GetObject(index);
    FNames.PutObject(index, item.release());
    return index;
}

bool TXMLPctPropList::AddFolder(const std::string& AFolder) {
    Folder = vcl::IncludeTrailingPathDelimiter(AFolder);
    TFileList files;
    files.Search(Folder + Mask, 0);
    // A file without find data counts as taken. Both loops below use this same test, so done ends
    // exactly at total.
    auto taken = [&files](int Index) {
        const TFindData* data = files.GetFindData(Index);
        return !data || (data->Attributes & kSkippedAttributes) == 0;
    };
    int total = 0;
    for (int i = 0; i < files.GetCount(); ++i) total += taken(i) ? 1 : 0;
    // Reading thousands of photos is the long step of a deliverable: the caller is told how
    // far it is.
    int done = 0;
    platform::ui::ReportProgress(done, total);
    for (int i = 0; i < files.GetCount(); ++i) {
        if (!taken(i)) continue;
        Add(files.GetName(i));
        platform::ui::ReportProgress(++done, total);
    }
    const bool found = total > 0;
    // Must follow the last Add: comparison entries refer to items by position, and insertions into
    // the sorted list move positions.
    if (VerifyMode) StoreComparisonData();
    return found;
}

// The digests of photos of earlier media stay with their items, so that a later medium's
// photos can still be compared with them when only its own folder is at hand.
void TXMLPctPropList::StoreComparisonData() {
    std::vector<std::string> names;
    TComparisonFileList comparison;
    for (int i = 0; i < Count(); ++i) {
        names.push_back(Name(i));
        const TPctPropItem* item = Items(i);
        // Items completed by an earlier call go in with their stored digests; the others are left
        // for GatherComparisonInfo to supply.
        if (item && item->Comparable && item->Stored)
            AddComparisonInfo(comparison, i, item->Digest, item->CompareFlag, item->IsSvg,
                              item->StoredSize);
    }
    GatherComparisonInfo(Folder, names, 0, comparison, MultiMedia);
    for (int k = 0; k < comparison.Count(); ++k) {
        const TComparisonPctFileInfo& entry = comparison.Items(k);
        if (entry.Index < 0 || entry.Index >= Count()) continue;
        TPctPropItem* item = Items(entry.Index);
        // Data already stored is never overwritten, and items that are not comparable stay without
        // any.
        if (!item || !item->Comparable || item->Stored) continue;
        item->Digest = entry.Digest;
        item->StoredSize = entry.Size;
        item->CompareFlag = entry.Candidate;
        item->IsSvg = entry.IsSvg;
        item->Stored = true;
    }
}
