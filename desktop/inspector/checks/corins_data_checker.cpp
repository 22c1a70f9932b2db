/*
 * Maps a field to the library question that fits its name and turns the answer into a finding
 * code. The coded items go through a table of library entries, the version number through
 * SameCorinsVersion. An empty optional means that the library could not judge, which leads to a
 * notice and not to a finding.
 */
#include "desktop/inspector/checks/corins_data_checker.h"

#include <cstdint>
#include <optional>

#include "desktop/inspector/checks/corins_utils_library.h"
#include "desktop/inspector/model/management_info.h"

namespace {

constexpr std::int32_t kNoCorinsCheck = 0x2000;
constexpr std::uint8_t kConstructionInformation = 1;

struct TCodedItem {
    const char* Name;
    // A pointer to member, so the function is read from the library passed to Check, after that
    // library has bound its exports.
    TCorinsUtilsLibrary::TVerifyFunction TCorinsUtilsLibrary::*Entry;
};

constexpr TCodedItem kCodedItems[] = {
    {"住所コード", &TCorinsUtilsLibrary::VerifyAutonomyCode},
    {"工事分野", &TCorinsUtilsLibrary::VerifyConstructionField},
    {"工事業種", &TCorinsUtilsLibrary::VerifyConstructionType},
    {"工種", &TCorinsUtilsLibrary::VerifyWorkItem},
    {"工法型式", &TCorinsUtilsLibrary::VerifyWorkMethod},
    {"発注者コード", &TCorinsUtilsLibrary::VerifyOrderedOrganCode},
};

const TCodedItem* CodedItemOf(const std::string& Name) {
    for (const TCodedItem& item : kCodedItems)
        if (Name == item.Name) return &item;
    return nullptr;
}

}  // namespace

int TCORINSDataChecker::Check(const TPovField& Field, TCorinsUtilsLibrary& Library) const {
    // A field without an attribute has no mode bits and is therefore checked.
    const std::int32_t checkMode = Field.Attribute ? Field.Attribute->CheckMode : 0;
    if (checkMode & kNoCorinsCheck) return -1;
    const std::string& name = Field.GetName();
    const std::string value = Field.GetText();
    std::optional<bool> passed;
    int finding = -1;
    const TCodedItem* item = CodedItemOf(name);
    // The folder kind limits the coded items only; the version number is checked in every kind.
    if (item && Field.Root && Field.Root->FolderKind == kConstructionInformation) {
        if (value.empty()) return -1;
        passed = Library.Verify(Library.*item->Entry, value);
        finding = 46;
    } else if (name == "工事実績システムバージョン番号") {
        if (value.empty()) return -1;
        passed = Library.SameCorinsVersion(value);
        finding = 47;
    } else {
        return -1;
    }
    if (!passed) {
        Library.ReportNotChecked();
        return -1;
    }
    return *passed ? -1 : finding;
}

bool CheckCorinsField(const TPovField& Field, int& Code) {
    Code = TCORINSDataChecker().Check(Field, GetCorinsUtilsLibrary());
    return Code == -1;
}
