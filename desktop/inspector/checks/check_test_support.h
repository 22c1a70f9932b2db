// For tests only: editions by ID and category, management information with fields whose
// element attributes the test sets, and a recorder of the data checker's findings.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "desktop/inspector/checks/data_checker.h"
#include "desktop/inspector/model/edition/element_properties.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/management_info.h"

// An edition with the 9-digit ID (kind, series, sub-series, revision), the category (1 to
// 7) and the CAD standard type.
inline std::unique_ptr<TPovBook> MakeBook(std::int32_t Id, int Category, int CadType = 2) {
    static constexpr std::uint8_t kBookTypes[] = {0, 1, 3, 5, 6, 9, 10, 11};
    auto book = std::make_unique<TPovBook>();
    book->ID = Id;
    book->BookType = kBookTypes[Category];
    book->CADStandardType = static_cast<std::uint8_t>(CadType);
    book->LatitudeLongitudeRange.LoadFromXml(nullptr);
    book->LayerInfo.LoadFromXml(nullptr, book->IsCadStandardType3Or4(), book->IsIdKind3Or6Or7());
    return book;
}

// The attribute every field of that name and folder kind shares, reset to no rule.
inline TElementAttribute* ResetAttribute(std::uint8_t Kind, const std::string& Name) {
    TElementAttribute* attribute = GetAttributeManager().GetAttributeByName(Kind, Name);
    attribute->DisplayName = Name;
    attribute->DataType = 0;
    attribute->Need = 0;
    attribute->Length = 0;
    attribute->CheckLength = 0;
    attribute->CheckMode = 0;
    attribute->MultiByte = false;
    attribute->FixedItems.Clear();
    return attribute;
}

// Adds a field to the group; its attribute is the shared one of the name.
inline TPovField* AddValue(TCategory& Group, const std::string& Name, const std::string& Value) {
    TPovField* field = Group.AddField();
    field->SetName(Name);
    field->SetText(Value);
    return field;
}

inline TCategory* AddGroup(TCategory& Parent, const std::string& Name) {
    TCategory* group = Parent.AddCategory();
    group->SetName(Name);
    return group;
}

inline std::unique_ptr<TPovInfo> MakeInfo(std::uint8_t Kind) {
    auto info = std::make_unique<TPovInfo>();
    info->FolderKind = Kind;
    return info;
}

struct TRecordedFinding {
    std::string Field;
    int Code;
    std::string ItemName;
    std::string InputText;

    bool operator==(const TRecordedFinding&) const = default;
};

inline std::ostream& operator<<(std::ostream& Out, const TRecordedFinding& F) {
    return Out << F.Field << ":" << F.Code;
}

// A run of the data checker over information trees, recording (field, code).
class CheckerRun {
public:
    CheckerRun(const TPovBook& Book, TCheckedDeliverable Deliverable = {}, int Corins = 6)
        : deliverable(std::move(Deliverable)), checker(Book, deliverable, Corins) {}

    std::vector<TRecordedFinding> Check(const TCategory& Info,
                                        TCheckOptions::TInfoHandler OnGetInfo = {}) {
        findings.clear();
        TCheckOptions options(
            lists,
            [this](const TCustomElement* Element, const TErrorRec& Record, int Code) {
                findings.push_back({Element ? Element->GetName() : std::string(), Code,
                                    Record.ItemName, Record.InputText});
            },
            std::move(OnGetInfo));
        checker.CheckInformation(&Info, options);
        checker.FreeCadChecker();
        return findings;
    }
    // The codes only, in report order.
    std::vector<int> Codes(const TCategory& Info) {
        std::vector<int> codes;
        for (const TRecordedFinding& f : Check(Info)) codes.push_back(f.Code);
        return codes;
    }

    TCheckedDeliverable deliverable;
    TCheckValueLists lists;
    TDataChecker checker;
    std::vector<TRecordedFinding> findings;
};

class AttributeCacheTest : public ::testing::Test {
protected:
    void SetUp() override { GetAttributeManager().Clear(); }
    void TearDown() override { GetAttributeManager().Clear(); }
};
