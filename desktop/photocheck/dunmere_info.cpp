/*
 * Loads the check settings tree, resolves its shorthand and finds the sections of the current
 * standard in it. Both load functions end in Resolve, so callers see only the resolved form.
 * SectionNode joins the current standard's code and a section name into a path, and the item
 * functions read the keys of the nodes below.
 */
#include "desktop/photocheck/dunmere_info.h"

#include <array>
#include <memory>

#include "desktop/common/files/file_tools.h"
#include "desktop/photocheck/ent_info.h"
#include "desktop/photocheck/ent_type.h"
#include "platform/text/text.h"

namespace {

// Paired by position with the numbers below, which do not run in order: "PhoInfo" stands second
// but has number 4, so SectionName(4) stops at index 1.
constexpr std::array<const char*, 6> kSectionNames = {"BasInfo", "PhoInfo",  "KojInfo",
                                                      "SofInfo", "PhoInfoAll", "MkrInfo"};
// Numbers 1 to 6 in the order of the names above.
constexpr std::array<int, 6> kSectionNumbers = {1, 4, 2, 3, 5, 6};

}  // namespace

std::string SectionName(int Section) {
    for (std::size_t i = 0; i < kSectionNames.size(); ++i)
        if (kSectionNumbers[i] == Section) return kSectionNames[i];
    return {};
}

int SectionNumber(const std::string& Name) {
    for (std::size_t i = 0; i < kSectionNames.size(); ++i)
        if (platform::text::CompareIgnoreAsciiCase(Name, kSectionNames[i]) == 0)
            return kSectionNumbers[i];
    return 0;
}

vcl::TPersistent* TDunmereIniItem::CreateItem(int /*Index*/) {
    return new TDunmereIniItem(Root, this, Level + 1);
}

vcl::TPersistent* TDunmereInfo::CreateItem(int /*Index*/) {
    return new TDunmereIniItem(Root, this, Level + 1);
}

void TDunmereInfo::LoadFromFile(const std::string& Path) {
    TTreeIni::LoadFromFile(Path, 2);
    Resolve();
}

void TDunmereInfo::LoadFromLines(const vcl::TStrings& Lines) {
    TTreeIni::LoadFromLines(Lines);
    Resolve();
}

void TDunmereInfo::Resolve() {
    // Without this, a second load would still report the cuts of the first.
    FCutReferences.clear();
    TReferenceRules rules;
    rules.FollowChains = true;
    rules.OrderItems = true;
    // A standard that borrows another's settings must still be found by its own code.
    rules.KeepNames = true;
    for (TTreeIniItem* node : ResolveTreeReferences(*this, this, rules))
        FCutReferences.push_back(node->GetPath());
}

TTreeIniItem* TDunmereInfo::SectionNode(int Section) {
    const std::string& code = CurrentEntType()->Code;
    if (Section == 0) return FindPath(code);
    return FindPath(code + "\\" + SectionName(Section));
}

TTreeIniItem* ItemAt(TTreeIniItem* Node, int Position) {
    return Node->GetChild(Position);
}

std::string ItemName(TTreeIniItem* Node) {
    return GetStringsValue(Node->Lines, "Name");
}

std::string ItemCheck(TTreeIniItem* Node) {
    return GetStringsValue(Node->Lines, "Check");
}

std::string DunmereInfoPath() {
    return GetTempDir() + "_CORLATTP/DunmereInfo.tin";
}

TDunmereInfo& GetDunmereInfo() {
    // Loaded once, at the first call. The settings file must be written before that, or the empty
    // tree stays until LoadFromFile or LoadFromLines is called on it.
    static std::unique_ptr<TDunmereInfo> tree = [] {
        auto made = std::make_unique<TDunmereInfo>();
        made->LoadFromFile(DunmereInfoPath());
        return made;
    }();
    return *tree;
}
