#include "desktop/inspector/checks/collected_data_rules.h"

#include "desktop/inspector/checks/check_utils.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/pov_folders.h"

namespace {

int KindOf(const TCustomEntity& Entity) {
    return Entity.GetKind() & 0x7F;
}

// The file of an entry: a file entry's, or that of a document that is one file.
std::string FileNameOf(const TCustomEntity& Entity) {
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

bool TochigiCondition(const TPovBook& Book) {
    return (Book.IsSeries050Category2RevBelow6() || Book.IsSeries640()) &&
           !Book.IsSeries050Rev4To5();
}

int TochigiEntityRule(const TCustomEntity& Entity) {
    return SomeEntry(Entity,
                     [](const std::string& n) {
                         return CharactersAfterUnderscore(n) == "ZZ" && IsPdf(n);
                     })
               ? -1
               : 15;
}

// Kochi 2017: SFC drawings and the collected meeting and plan files.
int Kochi1704(const TCustomEntity& Entity, const TPovBook& Book) {
    const int kind = KindOf(Entity);
    if (!Book.IsSeries040Rev2Up() || (kind != 4 && kind != 5 && kind != 6)) return -1;
    if (kind == 6) {
        const bool sfc =
            SomeEntry(Entity, [](const std::string& n) { return UpperExtension(n) == ".SFC"; });
        if (!sfc) return 51;
        const TCustomEntityNode* node = AsNode(Entity);
        if (node && node->Children.GetCount() < 2 && Book.IsSeries040Rev2To6()) return 8;
        return -1;
    }
    return SomeEntry(Entity,
                     [](const std::string& n) {
                         return CharactersAfterUnderscore(n) == "01" && IsPdf(n);
                     })
               ? -1
               : 15;
}

int Kochi1604(const TCustomEntity& Entity, const TPovBook& Book) {
    const int kind = KindOf(Entity);
    if (!Book.IsSeries040Category1() || kind == 2 || kind == 3 || kind == 6) return -1;
    return SomeEntry(Entity,
                     [](const std::string& n) {
                         const std::string e = UpperExtension(n);
                         return CharactersAfterUnderscore(n) == "01" &&
                                (e == ".PDF" || e == ".LZH");
                     })
               ? -1
               : 15;
}

int Tochigi1704(const TCustomEntity& Entity, const TPovBook& Book) {
    if (!TochigiCondition(Book) || KindOf(Entity) != 5) return -1;
    return TochigiEntityRule(Entity);
}

int Tochigi1604(const TCustomEntity& Entity, const TPovBook& Book) {
    const int kind = KindOf(Entity);
    if (!Book.IsSeries050Category1() || kind == 2 || kind == 3 || kind == 6) return -1;
    return TochigiEntityRule(Entity);
}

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
        if (!name.empty() && CharactersAfterUnderscore(name) == "ZZ") return true;
        if (!dynamic_cast<const TCollectedDocument*>(child.get()) &&
            dynamic_cast<const TCustomEntityNode*>(child.get()) && HoldsCollectedFile(*child))
            return true;
    }
    return false;
}

bool HoldingRule(const TCustomEntity& Folder) {
    return !HoldsDocument(Folder) || HoldsCollectedFile(Folder);
}

// The first entry's file of the sub-folder's first document.
std::string FirstDocumentFile(const TCustomEntity& SubFolder) {
    const TCustomEntity* document = FirstDocumentOf(SubFolder);
    const TCustomEntityNode* node = document ? AsNode(*document) : nullptr;
    if (node == nullptr || node->Children.GetCount() == 0) {
        if (const auto* collected = dynamic_cast<const TCollectedDocument*>(document))
            return FileNameOf(*collected);
        return {};
    }
    return FileNameOf(*node->Children.GetItem(0));
}

struct TWoodUseEdition {
    int From;  // the revision codes of series 040 the checker serves, and its folder
    int To;
    const char* Folder;
};
constexpr TWoodUseEdition kKochi1904{5, 1 << 30, "ORG002"};
constexpr TWoodUseEdition kKochi2306{8, 8, "ORG002"};
constexpr TWoodUseEdition kKochi3011{9, 1 << 30, "ORG001"};

bool WoodUseApplies(const TWoodUseEdition& Edition, const TCustomEntity& SubFolder,
                    const TPovBook& Book) {
    const int revision = Book.GetRevisionCode();
    return Book.GetIdSeries() == 40 && revision >= Edition.From && revision <= Edition.To &&
           KindOf(SubFolder) == 7 && FolderNameOf(SubFolder) == Edition.Folder;
}

std::string WoodUseFileName(const TPovBook& Book) {
    return Book.IsSeries040Rev6To8() ? "MOKU_002" : "MOKU_001";
}

bool WoodUseData(const TCustomEntity& SubFolder, const TPovBook& Book) {
    const std::string file = FirstDocumentFile(SubFolder);
    return !file.empty() && UpperExtension(file) == ".XLS" &&
           BaseName(file) == WoodUseFileName(Book);
}

bool CheckWoodUseFolder(const TWoodUseEdition& Edition, const TCustomEntity& SubFolder,
                        const TPovBook& Book) {
    return !WoodUseApplies(Edition, SubFolder, Book) || WoodUseData(SubFolder, Book);
}

bool CheckWoodUseJapaneseName(const TWoodUseEdition& Edition, const TCustomEntity& SubFolder,
                              const TPovBook& Book) {
    if (!WoodUseApplies(Edition, SubFolder, Book)) return true;
    const auto* folder = dynamic_cast<const TSubFolder*>(&SubFolder);
    return folder != nullptr && folder->SubFolderTitle == "木材利用実績調査";
}

}  // namespace

std::string CharactersAfterUnderscore(const std::string& FileName) {
    const std::size_t underscore = FindChars(FileName, "_");
    if (underscore == std::string::npos) return FileName.substr(0, 2);
    return FileName.substr(underscore + 1, 2);
}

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
    for (int (*rule)(const TCustomEntity&, const TPovBook&) :
         {Kochi1704, Kochi1604, Tochigi1704, Tochigi1604}) {
        const int code = rule(Document, Book);
        if (code != -1) return code;
    }
    return -1;
}

int CollectedFileRule(const TCustomDeliveredFile& File, const TPovBook& Book) {
    // Of the chain only the Tochigi 2017 checker applies to files.
    const auto* owner = dynamic_cast<const TCustomEntity*>(File.Owner);
    if (owner == nullptr || !TochigiCondition(Book)) return -1;
    const int kind = EntityKindOf(owner);
    if (kind != 4 && kind != 7 && kind != 8) return -1;
    const std::string name = FileNamePart(File.GetFileName());
    return CharactersAfterUnderscore(name) == "ZZ" && !IsPdf(name) ? 52 : -1;
}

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
    if (!Book.IsSeries040Rev2Up() || KindOf(SubFolder) != 7 || FolderNameOf(SubFolder) != "ORG001")
        return true;
    const std::string file = FirstDocumentFile(SubFolder);
    return !file.empty() && UpperExtension(file) == ".LZH";
}

bool WoodUseDataRule(const TCustomEntity& SubFolder, const TPovBook& Book) {
    if (!Book.IsSeries040Rev5Up() || Book.IsSeries040Rev9Up())
        return CheckWoodUseFolder(kKochi3011, SubFolder, Book);
    return CheckWoodUseFolder(kKochi1904, SubFolder, Book);
}

bool WoodUseNameRule(const TCustomEntity& SubFolder, const TPovBook& Book) {
    if (Book.IsSeries040Rev8()) return CheckWoodUseJapaneseName(kKochi2306, SubFolder, Book);
    return CheckWoodUseJapaneseName(kKochi3011, SubFolder, Book);
}
