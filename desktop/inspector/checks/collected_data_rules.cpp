/*
 * Decides whether the documents, files and folders of certain editions hold the collected files
 * those editions demand. CollectedDocumentRule and CollectedFileRule return a finding code, or -1
 * for none; both go through RunCollectedCheckers, which asks four checkers in turn and stops at
 * the first code. The other rules return true when the demand is met or does not concern the
 * edition or folder. Most demands turn on the two characters CharactersAfterUnderscore takes from
 * a file name, others on the extension or on a fixed folder and file name.
 */
#include "desktop/inspector/checks/collected_data_rules.h"

#include "desktop/inspector/checks/check_utils.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/pov_folders.h"

namespace {

// Unlike EntityKindOf this does not climb to the parents, so an entity without a kind of its own
// gives 0.
int KindOf(const TCustomEntity& Entity) {
    return Entity.GetKind() & 0x7F;
}

// The file of an entry: a file entry's, or that of a document that is one file.
std::string FileNameOf(const TCustomEntity& Entity) {
    // An entry without a file gives an empty name, which matches none of the marks or extensions
    // asked for below.
    if (const auto* file = dynamic_cast<const TPovFile*>(&Entity))
        return file->File ? FileNamePart(file->File->GetFileName()) : std::string();
    if (const auto* document = dynamic_cast<const TCollectedDocument*>(&Entity))
        return document->GetFile() ? FileNamePart(document->GetFile()->GetFileName())
                                   : std::string();
    return {};
}

const TCustomEntityNode* AsNode(const TCustomEntity& Entity) {
    return dynamic_cast<const TCustomEntityNode*>(&Entity);
}

// Looks at direct children only. An entity that is no node answers false, so its callers report
// the wanted file as missing.
template <class Test>
bool SomeEntry(const TCustomEntity& Entity, Test&& Pass) {
    const TCustomEntityNode* node = AsNode(Entity);
    if (node == nullptr) return false;
    for (const auto& child : node->Children.Items)
        if (Pass(FileNameOf(*child))) return true;
    return false;
}

bool IsPdf(const std::string& Name) {
    return UpperExtension(Name) == ".PDF";
}

// Code 15 unless some entry's file has the two characters Mark after its first "_" and
// one of the extensions (upper-cased).
int CollectedFileCode(const TCustomEntity& Entity, const char* Mark,
                      std::initializer_list<const char*> Extensions) {
    // Mark and extension must meet in one entry: with "01" and ".PDF", "A_01.pdf" passes, while
    // "A_01.DOC" next to "B_02.PDF" still gives 15.
    return SomeEntry(Entity,
                     [&](const std::string& n) {
                         if (CharactersAfterUnderscore(n) != Mark) return false;
                         const std::string e = UpperExtension(n);
                         for (const char* extension : Extensions)
                             if (e == extension) return true;
                         return false;
                     })
               ? -1
               : 15;
}

// The last test overrules the other two: an edition it matches is out even when one of them
// accepts it.
bool TochigiCondition(const TPovBook& Book) {
    return (Book.IsSeries050Category2RevBelow6() || Book.IsSeries640()) &&
           !Book.IsSeries050Rev4To5();
}

// The collected-file rules of single ordering bodies, one checker per edition family;
// a checker that does not apply to a file or entity gives -1 for it.
class TCustomCollectedDataChecker {
public:
    explicit TCustomCollectedDataChecker(const TPovBook& Book) : Book(Book) {}
    virtual ~TCustomCollectedDataChecker() = default;

    // A checker overrides an Applies method together with its check; with these defaults it stays
    // silent in the pass it has no part in.
    virtual bool AppliesToFile() const { return false; }
    virtual bool AppliesToEntity() const { return false; }
    virtual int CheckFile() const { return -1; }
    virtual int CheckEntity() const { return -1; }

    // Null until the rule function sets it. A pass sets either File or Entity, so the file methods
    // must not read Entity, nor the entity methods File.
    const TCustomDeliveredFile* File = nullptr;
    const TPovBook& Book;
    const TCustomEntity* Entity = nullptr;
};

// Kochi 2017: SFC drawings and the collected meeting and plan files.
class TKochi1704DataChecker : public TCustomCollectedDataChecker {
public:
    using TCustomCollectedDataChecker::TCustomCollectedDataChecker;
    bool AppliesToEntity() const override {
        const int kind = KindOf(*Entity);
        return Book.IsSeries040Rev2Up() && (kind == 4 || kind == 5 || kind == 6);
    }
    int CheckEntity() const override {
        // Kind 6 has its own rule, and the missing SFC file is reported first: a lone "D.P21"
        // gives 51, not 8. A lone "D.SFC" gives 8 in the editions of IsSeries040Rev2To6. The count
        // covers all entries, whatever their extension.
        if (KindOf(*Entity) == 6) {
            const bool sfc = SomeEntry(
                *Entity, [](const std::string& n) { return UpperExtension(n) == ".SFC"; });
            if (!sfc) return 51;
            const TCustomEntityNode* node = AsNode(*Entity);
            if (node && node->Children.GetCount() < 2 && Book.IsSeries040Rev2To6()) return 8;
            return -1;
        }
        return CollectedFileCode(*Entity, "01", {".PDF"});
    }
};

class TKochi1604DataChecker : public TCustomCollectedDataChecker {
public:
    using TCustomCollectedDataChecker::TCustomCollectedDataChecker;
    // Defined by exclusion, so a kind of 0 is checked as well.
    bool AppliesToEntity() const override {
        const int kind = KindOf(*Entity);
        return Book.IsSeries040Category1() && kind != 2 && kind != 3 && kind != 6;
    }
    int CheckEntity() const override { return CollectedFileCode(*Entity, "01", {".PDF", ".LZH"}); }
};

class TCustomTochigiDataChecker : public TCustomCollectedDataChecker {
public:
    using TCustomCollectedDataChecker::TCustomCollectedDataChecker;
    // Shared by both subclasses, which differ in the editions and kinds they apply to.
    int CheckEntity() const override { return CollectedFileCode(*Entity, "ZZ", {".PDF"}); }
};

class TTochigi1704DataChecker : public TCustomTochigiDataChecker {
public:
    using TCustomTochigiDataChecker::TCustomTochigiDataChecker;
    bool AppliesToFile() const override {
        // A file whose owner is no entity is left alone. The kind comes from EntityKindOf, because
        // the owner may have none of its own and take that of a folder above.
        const auto* owner = dynamic_cast<const TCustomEntity*>(File->Owner);
        if (owner == nullptr || !TochigiCondition(Book)) return false;
        const int kind = EntityKindOf(owner);
        return kind == 4 || kind == 7 || kind == 8;
    }
    int CheckFile() const override {
        const std::string name = FileNamePart(File->GetFileName());
        // "ZZ" is the condition here, not the demand: "A_ZZ.DOC" gives 52, while "A_ZZ.PDF" and
        // "A_01.DOC" both give -1.
        return CharactersAfterUnderscore(name) == "ZZ" && !IsPdf(name) ? 52 : -1;
    }
    bool AppliesToEntity() const override { return TochigiCondition(Book) && KindOf(*Entity) == 5; }
};

class TTochigi1604DataChecker : public TCustomTochigiDataChecker {
public:
    using TCustomTochigiDataChecker::TCustomTochigiDataChecker;
    bool AppliesToEntity() const override {
        const int kind = KindOf(*Entity);
        return Book.IsSeries050Category1() && kind != 2 && kind != 3 && kind != 6;
    }
};

// The first result other than -1 of the checkers in their order.
template <class Ask>
int RunCollectedCheckers(const TPovBook& Book, Ask&& Result) {
    // The checkers are built anew for each call, so no File or Entity pointer outlives it. Their
    // order matters where two apply to one entity, as the first code hides the later ones.
    TKochi1704DataChecker kochi1704(Book);
    TKochi1604DataChecker kochi1604(Book);
    TTochigi1704DataChecker tochigi1704(Book);
    TTochigi1604DataChecker tochigi1604(Book);
    for (TCustomCollectedDataChecker* checker : std::initializer_list<TCustomCollectedDataChecker*>{
             &kochi1704, &kochi1604, &tochigi1704, &tochigi1604}) {
        const int code = Result(*checker);
        if (code != -1) return code;
    }
    return -1;
}

// Searches the whole subtree but skips folders of kind 10. A document of kind 7 counts only when
// it has children; one of another kind counts even when empty.
bool HoldsDocument(const TCustomEntity& Folder) {
    if (KindOf(Folder) == 10) return false;
    const TCustomEntityNode* node = AsNode(Folder);
    if (node == nullptr) return false;
    for (const auto& child : node->Children.Items) {
        if (const auto* document = dynamic_cast<const TPovDocument*>(child.get())) {
            if (KindOf(*document) != 7 || document->HasChildren()) return true;
        } else if (dynamic_cast<const TCustomEntityNode*>(child.get()) && HoldsDocument(*child)) {
            return true;
        }
    }
    return false;
}

bool HoldsCollectedFile(const TCustomEntity& Folder) {
    if (KindOf(Folder) == 10) return false;
    const TCustomEntityNode* node = AsNode(Folder);
    if (node == nullptr) return false;
    for (const auto& child : node->Children.Items) {
        const std::string name = FileNameOf(*child);
        // The extension plays no part here, so "A_ZZ.DOC" satisfies the folder.
        if (!name.empty() && CharactersAfterUnderscore(name) == "ZZ") return true;
        // A collected document is not descended into, since FileNameOf has already given its own
        // file.
        if (!dynamic_cast<const TCollectedDocument*>(child.get()) &&
            dynamic_cast<const TCustomEntityNode*>(child.get()) && HoldsCollectedFile(*child))
            return true;
    }
    return false;
}

// A folder without documents passes; once it holds one, a "ZZ" file must lie somewhere below it.
bool HoldingRule(const TCustomEntity& Folder) {
    return !HoldsDocument(Folder) || HoldsCollectedFile(Folder);
}

// The first entry's file of the sub-folder's first document.
std::string FirstDocumentFile(const TCustomEntity& SubFolder) {
    // Only the first document and its first entry are looked at, so the order of children decides
    // the result. A collected document without children answers with its own file; when no
    // document is found, the cast of null leads to the empty text.
    const TCustomEntity* document = FirstDocumentOf(SubFolder);
    const TCustomEntityNode* node = document ? AsNode(*document) : nullptr;
    if (node == nullptr || node->Children.GetCount() == 0) {
        if (const auto* collected = dynamic_cast<const TCollectedDocument*>(document))
            return FileNameOf(*collected);
        return {};
    }
    return FileNameOf(*node->Children.GetItem(0));
}

// Has no extension because CheckData compares it with BaseName.
std::string WoodUseFileName(const TPovBook& Book) {
    return Book.IsSeries040Rev6To8() ? "MOKU_002" : "MOKU_001";
}

// The wood-use survey data of an OTHRS sub-folder, by edition family.
class TKochi1904DataChecker {
public:
    TKochi1904DataChecker(const TCustomEntity& SubFolder, const TPovBook& Book)
        : SubFolder(SubFolder), Book(Book) {}
    virtual ~TKochi1904DataChecker() = default;

    // Edition and folder name come from virtual methods, so a subclass replaces these two and
    // keeps the kind test and the data check.
    bool Applies() const {
        return EditionApplies() && KindOf(SubFolder) == 7 &&
               FolderNameOf(SubFolder) == FolderName();
    }
    // The extension is compared without case but the name exactly: where "MOKU_001" is wanted,
    // "MOKU_001.xls" passes and "moku_001.xls" fails.
    bool CheckData() const {
        const std::string file = FirstDocumentFile(SubFolder);
        return !file.empty() && UpperExtension(file) == ".XLS" &&
               BaseName(file) == WoodUseFileName(Book);
    }
    virtual bool EditionApplies() const { return Book.IsSeries040Rev5Up(); }
    virtual std::string FolderName() const { return "ORG002"; }
    // A sub-folder the checker does not apply to passes.
    bool CheckFolder() const { return !Applies() || CheckData(); }

protected:
    const TCustomEntity& SubFolder;
    const TPovBook& Book;
};

class TKochi2306DataChecker : public TKochi1904DataChecker {
public:
    using TKochi1904DataChecker::TKochi1904DataChecker;
    // Narrows the edition only; the folder name stays the inherited "ORG002".
    bool EditionApplies() const override { return Book.IsSeries040Rev8(); }
    bool CheckJapaneseName() const {
        if (!Applies()) return true;
        const auto* folder = dynamic_cast<const TSubFolder*>(&SubFolder);
        return folder != nullptr && folder->SubFolderTitle == "木材利用実績調査";
    }
};

class TKochi3011DataChecker : public TKochi2306DataChecker {
public:
    using TKochi2306DataChecker::TKochi2306DataChecker;
    bool EditionApplies() const override { return Book.IsSeries040Rev9Up(); }
    std::string FolderName() const override { return "ORG001"; }
};

}  // namespace

// Without an underscore the first two bytes stand in: "A_01.PDF" and "01A.PDF" both give "01". An
// underscore at the very end gives an empty text, as substr accepts a start equal to the length.
// FindChars keeps a trail byte equal to "_" from being taken for one.
std::string CharactersAfterUnderscore(const std::string& FileName) {
    const std::size_t underscore = FindChars(FileName, "_");
    if (underscore == std::string::npos) return FileName.substr(0, 2);
    return FileName.substr(underscore + 1, 2);
}

// Documents directly in the folder come before those of its sub-folders, even when a sub-folder
// stands earlier in the list; hence the two loops. Unlike HoldsDocument, an empty document of kind
// 7 is accepted.
const TCustomEntity* FirstDocumentOf(const TCustomEntity& Folder) {
    if (KindOf(Folder) == 10) return nullptr;
    const TCustomEntityNode* node = AsNode(Folder);
    if (node == nullptr) return nullptr;
    for (const auto& child : node->Children.Items)
        if (dynamic_cast<const TPovDocument*>(child.get())) return child.get();
    for (const auto& child : node->Children.Items)
        if (dynamic_cast<const TCustomEntityNode*>(child.get()))
            if (const TCustomEntity* found = FirstDocumentOf(*child)) return found;
    return nullptr;
}

int CollectedDocumentRule(const TCustomEntity& Document, const TPovBook& Book) {
    return RunCollectedCheckers(Book, [&](TCustomCollectedDataChecker& Checker) {
        // Must come before AppliesToEntity, which already dereferences the pointer.
        Checker.Entity = &Document;
        return Checker.AppliesToEntity() ? Checker.CheckEntity() : -1;
    });
}

int CollectedFileRule(const TCustomDeliveredFile& File, const TPovBook& Book) {
    return RunCollectedCheckers(Book, [&](TCustomCollectedDataChecker& Checker) {
        Checker.File = &File;
        return Checker.AppliesToFile() ? Checker.CheckFile() : -1;
    });
}

// Kind 7 is left to CollectedSubFolderRule, which judges each sub-folder by itself, so a "ZZ" file
// in one does not serve for another.
bool CollectedFolderRule(const TCustomEntity& Folder, const TPovBook& Book) {
    const int kind = KindOf(Folder);
    if (TochigiCondition(Book) && (kind == 4 || kind == 8)) return HoldingRule(Folder);
    return true;
}

bool CollectedSubFolderRule(const TCustomEntity& SubFolder, const TPovBook& Book) {
    if (TochigiCondition(Book) && KindOf(SubFolder) == 7) return HoldingRule(SubFolder);
    return true;
}

bool CredasDataRule(const TCustomEntity& SubFolder, const TPovBook& Book) {
    // Other editions, kinds and folder names pass unchecked; a matching sub-folder without any
    // document file fails below.
    if (!Book.IsSeries040Rev2Up() || KindOf(SubFolder) != 7 || FolderNameOf(SubFolder) != "ORG001")
        return true;
    const std::string file = FirstDocumentFile(SubFolder);
    return !file.empty() && UpperExtension(file) == ".LZH";
}

bool WoodUseDataRule(const TCustomEntity& SubFolder, const TPovBook& Book) {
    // Editions before those of IsSeries040Rev5Up also come here and pass, because the
    // EditionApplies of this checker refuses them. The later editions must not reach
    // TKochi1904DataChecker, whose own edition test has no upper limit and would look at "ORG002".
    if (!Book.IsSeries040Rev5Up() || Book.IsSeries040Rev9Up())
        return TKochi3011DataChecker(SubFolder, Book).CheckFolder();
    return TKochi1904DataChecker(SubFolder, Book).CheckFolder();
}

// Concerns the title alone, so a wrong file in the sub-folder is left to WoodUseDataRule. Editions
// that neither checker accepts pass.
bool WoodUseNameRule(const TCustomEntity& SubFolder, const TPovBook& Book) {
    if (Book.IsSeries040Rev8()) return TKochi2306DataChecker(SubFolder, Book).CheckJapaneseName();
    return TKochi3011DataChecker(SubFolder, Book).CheckJapaneseName();
}
