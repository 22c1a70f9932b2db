// The allowed ranges of work-type numbers of an edition, from its "KSHInfo.xml": groups
// of ranges, each group in the standard ("基準内工種") or not. The checks test numbers
// against them and print them in their messages.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TKshNumberRange {
public:
    std::int32_t End = -1;
    std::int32_t Start = -1;
    bool InStandard = false;
};

class TKshNumberRanges {
public:
    TKshNumberRange* Add();
    TKshNumberRange* GetItem(int Index) const { return Items.at(Index).get(); }
    int GetCount() const { return static_cast<int>(Items.size()); }

    std::vector<std::unique_ptr<TKshNumberRange>> Items;
};

class TKshNumberManager {
public:
    // Nothing happens when the file does not exist. Otherwise Loaded becomes true and each
    // child element of the document element is a group, each of its children one range
    // with "Start" and "End" (-1 when missing or no number), in file order.
    void LoadFromFile(const std::string& Path);
    // Type 0 tries every range, 1 those in the standard, 2 the others: true for the first
    // that holds the text's number (-1 when the text is no number).
    bool InRange(const std::string& Number, int Type) const;
    // The ranges of the type as 「010」 or 「020」～「030」, joined without a separator; the
    // last range of the whole list is preceded by "もしくは" when text comes before it.
    void GetRangeText(int Type, std::string& Text) const;

    TKshNumberRanges Ranges;
    bool Loaded = false;

private:
    static bool Counts(const TKshNumberRange& Range, int Type);
};
