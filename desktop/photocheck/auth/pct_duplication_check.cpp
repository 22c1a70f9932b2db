/*
 * Finds identical photos in a list of files and writes each group as a line of indexes.
 * GatherComparisonInfo fills the comparison list with sizes and, if asked, digests;
 * RunDuplicateCheck sorts it and hands it to one of two checkers, which walk it from each possible
 * opener through the entries of equal size. The sort must come first, because the checkers stop at
 * the first different size. The Reported flag on the shared entries keeps a photo out of a second
 * group, and it is gathering, not running, that clears it.
 */
#include "desktop/photocheck/auth/pct_duplication_check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "desktop/common/files/file_tools.h"
#include "desktop/photocheck/auth/graphic_svg.h"
#include "desktop/photocheck/auth/md5.h"
#include "platform/files/files.h"
#include "platform/text/text.h"

namespace {

// The extension with its dot, so "a/photo.jpg" gives ".JPG". A dot before the last separator
// belongs to a folder: "v1.2/photo" gives an empty string.
std::string UpperExtension(const std::string& name) {
    std::size_t dot = name.find_last_of('.');
    std::size_t slash = name.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return platform::text::ToUpperAscii(name.substr(dot));
}

// A reported entry already stands in an earlier group, and an empty photo would match every other
// empty one, so neither may open a group.
bool GroupOpener(const TComparisonPctFileInfo& e) {
    return e.Candidate && !e.Reported && e.Size > 0;
}

std::string GroupLine(int opener, const std::vector<int>& members) {
    char head[16];
    // The width of ten pads the opener with spaces so that lines can be sorted as text: 2 with
    // members 5 and 9 gives nine spaces, then "2,5,9". The longest int takes 11 characters and the
    // terminator, which fits in 16.
    std::snprintf(head, sizeof head, "%10d", opener);
    std::string line = head;
    for (int m : members) line += "," + std::to_string(m);
    return line;
}

// A private copy of the photo to compare (for a board its original photo), empty when
// none can be made.
std::string MakePictureFile(const std::string& folder, const std::string& name) {
    if (name.empty()) return {};
    std::string extension = UpperExtension(name);
    if (extension != ".JPG" && extension != ".SVG") return {};
    std::string copy = CreateTempFileName("FEN", ".JPG");
    if (copy.empty()) return {};
    // Deleted after the comparison: it need not reach the disk, nor be written beside and
    // renamed.
    platform::files::CopyOptions scratch;
    scratch.durable = false;
    scratch.inPlace = true;
    // A JPEG is copied whole, while a board has its photo extracted, so that a JPEG and a board
    // can afterwards be compared as plain files.
    bool made = extension == ".JPG" ? CopyFileOverwrite(folder + name, copy, scratch)
                                    : TGraphicSVG::ExtractBoardImage(folder + name, copy, 1);
    if (!made) {
        ForceDeleteFile(copy);
        return {};
    }
    return copy;
}

// Both files read in blocks of 1,024 bytes give blocks of equal lengths and contents to
// the end of both.
bool SameFileContents(const std::string& a, const std::string& b) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> fa(
        std::fopen(platform::files::NativePath(a).c_str(), "rb"), &std::fclose);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> fb(
        std::fopen(platform::files::NativePath(b).c_str(), "rb"), &std::fclose);
    if (!fa || !fb) return false;
    char ba[1024], bb[1024];
    for (;;) {
        std::size_t na = std::fread(ba, 1, sizeof ba, fa.get());
        std::size_t nb = std::fread(bb, 1, sizeof bb, fb.get());
        // The error test stands before the test for zero bytes, since a failed read can also
        // return 0 and would pass for the common end of both files.
        if (na != nb || std::ferror(fa.get()) || std::ferror(fb.get())) return false;
        if (na == 0) return true;
        if (std::memcmp(ba, bb, na) != 0) return false;
    }
}

bool IsJpegName(const std::string& name) {
    return UpperExtension(name) == ".JPG";
}

// The digests of the list's JPEG files, each file read once however often it is compared;
// empty for a file that cannot be read.
class TFileDigests {
public:
    // Sized once for the whole list and not resized afterwards, so a reference returned by At
    // stays valid while other digests are being added.
    TFileDigests(const std::string& folder, int count)
        : folder_(folder), digests_(static_cast<std::size_t>(count)) {}
    // The position is the place in the sorted list, not the entry's Index. An unset optional means
    // not read yet; an empty string means the read failed, and it is kept so that the file is not
    // tried again.
    const std::string& At(int position, const std::string& name) {
        std::optional<std::string>& digest = digests_[static_cast<std::size_t>(position)];
        if (!digest) digest = MD5OfFile(folder_ + name);
        return *digest;
    }

private:
    // Held by reference: the folder string must outlive this object.
    const std::string& folder_;
    std::vector<std::optional<std::string>> digests_;
};

const std::string& NameAt(const std::vector<std::string>& names, int index) {
    // A static empty string, so that a reference can be returned for an index outside the list as
    // well.
    static const std::string none;
    return index >= 0 && index < static_cast<int>(names.size())
               ? names[static_cast<std::size_t>(index)]
               : none;
}

}  // namespace

TComparisonPctFileInfo& TComparisonFileList::Add() {
    items_.push_back(std::make_unique<TComparisonPctFileInfo>());
    return *items_.back();
}

TComparisonPctFileInfo* TComparisonFileList::FindIndex(int Index) {
    for (auto& item : items_)
        if (item->Index == Index) return item.get();
    return nullptr;
}

void TComparisonFileList::SortForComparison() {
    // Equal sizes become neighbours, which lets the checkers stop at the first different size.
    // Candidates come first among them, so a candidate meets the entries that may not open a group
    // after itself, where the inner loop looks. The index comes last, so the smallest index among
    // equal candidates opens the group.
    std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
        if (a->Size != b->Size) return a->Size < b->Size;
        if (a->Candidate != b->Candidate) return a->Candidate;
        return a->Index < b->Index;
    });
}

void TPctDuplicationCheckerForMultipleMedia::Check(const std::string&,
                                                   const std::vector<std::string>&,
                                                   std::vector<std::string>& ResultLines,
                                                   TComparisonFileList& List) {
    // The last entry has nothing after it to compare with, so it is not tried as an opener.
    for (int i = 0; i + 1 < List.Count(); ++i) {
        TComparisonPctFileInfo& e = List.Items(i);
        if (!GroupOpener(e)) continue;
        std::vector<int> members;
        for (int j = i + 1; j < List.Count(); ++j) {
            TComparisonPctFileInfo& f = List.Items(j);
            if (f.Reported || f.Size <= 0) continue;
            // The list ascends by size, so no later entry can match once the size differs. An
            // opener without a digest has nothing to compare and gives up as well; otherwise two
            // entries with empty digests would count as equal.
            if (f.Size != e.Size || e.Digest.empty()) break;
            if (f.Digest == e.Digest) {
                members.push_back(f.Index);
                // Keeps this entry from opening a group of its own later: with 3, 250 and 499
                // equal, only "3,250,499" appears and not also "250,499".
                f.Reported = true;
            }
        }
        if (!members.empty()) ResultLines.push_back(GroupLine(e.Index, members));
    }
}

void TPctDuplicationCheckerForSingleMedia::Check(const std::string& Folder,
                                                 const std::vector<std::string>& FileNames,
                                                 std::vector<std::string>& ResultLines,
                                                 TComparisonFileList& List) {
    // Equal bytes have equal digests: two JPEG files are copied and compared byte for
    // byte only when their digests agree, which spares the copies of all other pairs.
    TFileDigests digests(Folder, List.Count());
    for (int i = 0; i + 1 < List.Count(); ++i) {
        TComparisonPctFileInfo& e = List.Items(i);
        if (!GroupOpener(e)) continue;
        const std::string& nameI = NameAt(FileNames, e.Index);
        std::string pictureI;  // made at the first byte comparison
        std::vector<int> members;
        for (int j = i + 1; j < List.Count(); ++j) {
            TComparisonPctFileInfo& f = List.Items(j);
            if (f.Reported || f.Size < 1) continue;
            if (f.Size != e.Size) break;
            const std::string& nameJ = NameAt(FileNames, f.Index);
            bool same = false;
            // Two boards are compared directly through their original photos, without temporary
            // copies. A pair with at least one JPEG goes through the picture files below.
            if (e.IsSvg && f.IsSvg) {
                // Without a name the opener can match nothing, so the whole search ends; a
                // nameless second entry rules out just itself. The same split between break and
                // continue holds for the digests and picture files below.
                if (nameI.empty()) break;
                if (nameJ.empty()) continue;
                same = TGraphicSVG::SameBoardImage(Folder + nameI, Folder + nameJ, 1);
            } else {
                // Only for two JPEGs: a board's file digest would cover the board and not the
                // photo in it, so a mixed pair goes straight to the byte comparison.
                if (IsJpegName(nameI) && IsJpegName(nameJ)) {
                    // A file that cannot be read gives no picture file either.
                    const std::string& digestI = digests.At(i, nameI);
                    if (digestI.empty()) break;
                    const std::string& digestJ = digests.At(j, nameJ);
                    if (digestJ.empty() || digestJ != digestI) continue;
                }
                if (pictureI.empty()) pictureI = MakePictureFile(Folder, nameI);
                if (pictureI.empty()) break;
                std::string pictureJ = MakePictureFile(Folder, nameJ);
                if (pictureJ.empty()) continue;
                same = SameFileContents(pictureI, pictureJ);
                // The second copy lasts for one comparison, whereas the opener's copy is reused
                // until the inner loop ends.
                ForceDeleteFile(pictureJ);
            }
            if (same) {
                members.push_back(f.Index);
                f.Reported = true;
            }
        }
        // Every break above leads here, so the opener's copy is removed however the search ended.
        if (!pictureI.empty()) ForceDeleteFile(pictureI);
        if (!members.empty()) ResultLines.push_back(GroupLine(e.Index, members));
    }
}

bool IsComparablePhotoFile(const std::string& FileName) {
    std::string extension = UpperExtension(FileName);
    return extension == ".JPG" || extension == ".SVG";
}

void GatherComparisonInfo(const std::string& Folder, const std::vector<std::string>& FileNames,
                          int Mode, TComparisonFileList& List, bool WithDigests) {
    // The entries already there by index (the first of an index, as FindIndex finds it).
    std::unordered_map<int, TComparisonPctFileInfo*> known;
    // The pointers survive the List.Add calls below, because the list holds each entry through its
    // own unique_ptr and growing it moves just those.
    for (int k = 0; k < List.Count(); ++k) known.emplace(List.Items(k).Index, &List.Items(k));
    for (int i = 0; i < static_cast<int>(FileNames.size()); ++i) {
        // Matched by index alone: the stored size and digest stay as they are, even if the name at
        // that index or its file has changed. To have them read again, clear the list first.
        if (const auto found = known.find(i); found != known.end()) {
            found->second->Reported = false;
            continue;
        }
        const std::string& name = FileNames[static_cast<std::size_t>(i)];
        if (name.empty()) continue;
        std::string extension = UpperExtension(name);
        bool isSvg = extension == ".SVG";
        if (Mode == 2 ? !isSvg : !IsComparablePhotoFile(name)) continue;
        // A file (no folder) of that name: its size, which says it exists.
        const std::optional<std::uint64_t> fileSize = platform::files::GetFileSize(Folder + name);
        if (!fileSize) continue;
        TComparisonPctFileInfo& entry = List.Add();
        entry.Index = i;
        entry.IsSvg = isSvg;
        // In mode 1 a JPEG is still listed and can be reported as a duplicate, but it cannot open
        // a group.
        entry.Candidate = Mode != 1 || isSvg;
        std::string path = Folder + name;
        if (!isSvg) {
            entry.Size = static_cast<std::int64_t>(*fileSize);
            if (WithDigests) entry.Digest = MD5OfFile(path);
        } else if (WithDigests) {
            // The call fills a 32-bit size, which is then widened into the 64-bit field.
            std::int32_t size = 0;
            TGraphicSVG::BoardImageDigest(path, 1, size, entry.Digest);
            entry.Size = size;
        } else {
            entry.Size = TGraphicSVG::ExportSize(path, 1);
        }
    }
}

void RunDuplicateCheck(const std::string& Folder, const std::vector<std::string>& FileNames,
                       bool SeveralMedia, std::vector<std::string>& ResultLines,
                       TComparisonFileList& List) {
    ResultLines.clear();
    // Puts the list in the order both checkers rely on. The Reported flags are left alone, so
    // running again without gathering in between would pass over the duplicates already found.
    List.SortForComparison();
    std::unique_ptr<TPctDuplicationChecker> checker;
    if (SeveralMedia)
        checker = std::make_unique<TPctDuplicationCheckerForMultipleMedia>();
    else
        checker = std::make_unique<TPctDuplicationCheckerForSingleMedia>();
    checker->Check(Folder, FileNames, ResultLines, List);
    // The openers are padded, so text order is the order of their indexes.
    std::sort(ResultLines.begin(), ResultLines.end());
    // The padding goes only after the sort: without it "10,11" would come before "2,5,9", since
    // "1" sorts before "2".
    for (std::string& line : ResultLines) {
        std::size_t first = line.find_first_not_of(' ');
        line = first == std::string::npos ? std::string() : line.substr(first);
        while (!line.empty() && line.back() == ' ') line.pop_back();
    }
}

void AddComparisonInfo(TComparisonFileList& List, int Index, const std::string& Digest,
                       bool Candidate, bool IsSvg, std::int64_t Size) {
    // Adds without looking for an entry of the same index, and the values are taken as given, with
    // no file read.
    TComparisonPctFileInfo& entry = List.Add();
    entry.Index = Index;
    entry.Digest = Digest;
    entry.Candidate = Candidate;
    entry.IsSvg = IsSvg;
    entry.Size = Size;
}
