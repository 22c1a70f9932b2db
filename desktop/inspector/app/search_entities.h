// TSearchEntities: finds the files and collected documents of binders by a part of the
// file name and by a part of any value of their management information. Both parts
// match only from a character boundary; without match case the single-byte letters are
// compared upper-cased, nothing else.
#pragma once

#include <string>
#include <vector>

class TCustomBinder;
class TCustomEntity;
class TDeliveredFile;
class TPovDocument;

inline constexpr unsigned kSearchIncludeSubBinders = 0x01;
inline constexpr unsigned kSearchMatchCase = 0x02;

class TSearchEntities {
public:
    void SetFileName(const std::string& Text) { fileName_ = Text; }
    void SetInformation(const std::string& Text) { information_ = Text; }
    void SetFlags(unsigned Bits) { flags_ = Bits; }

    // The binder's documents in order and, with the include flag, each child binder
    // after them, recursively.
    void SearchBinder(const TCustomBinder& Binder);

    // TPovFile entries and collected documents, in the order found; not owned.
    std::vector<TCustomEntity*> Results;

private:
    bool NameMatches(const std::string& Name) const;
    bool InfoMatches(const TCustomEntity& Entity) const;
    void SearchDocument(TPovDocument& Document);

    std::string fileName_;
    std::string information_;
    unsigned flags_ = 0;
};

// The binders a search runs over for the target selected in the tree: every top-level
// binder for the construction or with "all files" (when the scope group is shown); for a
// management folder the top-level binders of its kind (kinds 7 and 19 also take the
// kind-10 binders); for a sub-folder the top-level binders whose folder it is (a kind-10
// binder: whose folder's parent it is); a binder searches itself.
std::vector<const TCustomBinder*> SearchScopeBinders(TCustomEntity* Target, bool AllFiles,
                                                     const std::vector<TCustomBinder*>& TopBinders);

// The document a result belongs to, and its file: the file of a TPovFile, the original
// file of a collected document.
TPovDocument* ResultDocument(TCustomEntity* Result);
TDeliveredFile* ResultFile(TCustomEntity* Result);
