/*
 * Loads ranges of work-type numbers from XML, tests numbers against them and prints them as
 * message text. The range test and the text share one type filter, so both pick the same ranges
 * for a type.
 */
#include "desktop/inspector/model/masters/ksh_numbers.h"

#include <cstdio>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/files/xml_utils.h"
#include "platform/vcl/rtl/convert.h"

TKshNumberRange* TKshNumberRanges::Add() {
    Items.push_back(std::make_unique<TKshNumberRange>());
    return Items.back().get();
}

void TKshNumberManager::LoadFromFile(const std::string& Path) {
    if (!FileExistsEx(Path)) return;
    // Set before parsing, so it tells that the file exists, not that it could be read: broken XML
    // leaves it true and adds no ranges.
    Loaded = true;
    platform::xml::Document document;
    if (!document.LoadFromFile(Path)) return;
    const TXMLNode* root = document.DocumentElement();
    if (!root) return;
    for (const TXMLNode* group : root->ChildNodes()) {
        if (group->NodeType() != platform::xml::NodeType::Element) continue;
        const bool inStandard = GetXMLAttributeBool(group, "基準内工種", false);
        for (const TXMLNode* element : group->ChildNodes()) {
            if (element->NodeType() != platform::xml::NodeType::Element) continue;
            TKshNumberRange* range = Ranges.Add();
            range->InStandard = inStandard;
            range->Start = GetXMLChildInt(element, "Start", -1);
            range->End = GetXMLChildInt(element, "End", -1);
        }
    }
}

bool TKshNumberManager::Counts(const TKshNumberRange& Range, int Type) {
    return Type == 0 || (Type == 1 && Range.InStandard) || (Type == 2 && !Range.InStandard);
}

bool TKshNumberManager::InRange(const std::string& Number, int Type) const {
    // Text that is no number becomes -1, which a range of -1 to -1 holds. A range with Start 40
    // and no End runs from 40 to -1 and holds nothing.
    const std::int32_t n = vcl::StrToIntDef(Number, -1);
    for (const auto& range : Ranges.Items)
        if (Counts(*range, Type) && range->Start <= n && n <= range->End) return true;
    return false;
}

void TKshNumberManager::GetRangeText(int Type, std::string& Text) const {
    Text.clear();
    for (const auto& range : Ranges.Items) {
        if (!Counts(*range, Type)) continue;
        if (!Text.empty() && range == Ranges.Items.back()) Text += "もしくは";
        // Five two-byte characters and two numbers of at most 11 characters need 32 bytes plus the
        // terminator.
        char piece[64];
        if (range->Start == range->End)
            std::snprintf(piece, sizeof piece, "「%3.3d」", range->Start);
        else
            std::snprintf(piece, sizeof piece, "「%3.3d」～「%3.3d」", range->Start, range->End);
        Text += piece;
    }
}
