// UnPctDuplicationCheck, the duplicate-photo check: the JPEG photos and SVG boards
// (whose original photo counts) of a deliverable are compared, and each group of
// identical photos becomes one result line: the index of its first photo, then "," and
// the index of each duplicate, in ascending order of the first index. On a single medium
// the candidates are compared byte for byte (boards by their original photo's
// reference); across several media by the MD5 digests cached with the photo list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TComparisonPctFileInfo {
public:
    int Index = 0;           // position in the caller's list of file names
    std::string Digest;      // 32 lowercase hexadecimal characters, or empty
    std::int64_t Size = 0;   // bytes of the JPEG (of a board's original photo)
    bool Candidate = false;  // may open a group
    bool IsSvg = false;
    bool Reported = false;  // already found a duplicate in this run
};

// Owns its entries.
class TComparisonFileList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    TComparisonPctFileInfo& Items(int Index) { return *items_[static_cast<std::size_t>(Index)]; }
    TComparisonPctFileInfo& Add();
    void Clear() { items_.clear(); }
    TComparisonPctFileInfo* FindIndex(int Index);
    // By size ascending; for equal sizes candidates first; then by index.
    void SortForComparison();

private:
    std::vector<std::unique_ptr<TComparisonPctFileInfo>> items_;
};

class TPctDuplicationChecker {
public:
    virtual ~TPctDuplicationChecker() = default;
    // Over the sorted list; appends a line for each group (its opener padded to ten places).
    virtual void Check(const std::string& Folder, const std::vector<std::string>& FileNames,
                       std::vector<std::string>& ResultLines, TComparisonFileList& List) = 0;
};

class TPctDuplicationCheckerForSingleMedia : public TPctDuplicationChecker {
public:
    void Check(const std::string& Folder, const std::vector<std::string>& FileNames,
               std::vector<std::string>& ResultLines, TComparisonFileList& List) override;
};

class TPctDuplicationCheckerForMultipleMedia : public TPctDuplicationChecker {
public:
    void Check(const std::string& Folder, const std::vector<std::string>& FileNames,
               std::vector<std::string>& ResultLines, TComparisonFileList& List) override;
};

// The extension, upper-cased, is ".JPG" or ".SVG".
bool IsComparablePhotoFile(const std::string& FileName);

// Adds an entry for each file of the list not yet in the comparison list (Folder + name
// must exist; mode 2 admits boards only, mode 1 lets only boards open a group) and clears
// the reported flag of the entries already there. With digests, JPEGs get MD5OfFile and
// boards their original photo's digest and size; without, boards get the photo's size.
void GatherComparisonInfo(const std::string& Folder, const std::vector<std::string>& FileNames,
                          int Mode, TComparisonFileList& List, bool WithDigests);

// Sorts the list, runs the checker for one or several media and gives the lines sorted.
void RunDuplicateCheck(const std::string& Folder, const std::vector<std::string>& FileNames,
                       bool SeveralMedia, std::vector<std::string>& ResultLines,
                       TComparisonFileList& List);

void AddComparisonInfo(TComparisonFileList& List, int Index, const std::string& Digest,
                       bool Candidate, bool IsSvg, std::int64_t Size);
