// The work types (工種, by their three-digit number as text) that a deliverable's
// drawings are classified under, each with its drawing kinds (two-letter codes from the
// drawing file names). The target-drawing manager owns the one list of the opened
// deliverable; drawing-file-name fields refer to its kinds and must not outlive it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TDrawKshInfo;

class TDrawKindInfo {
public:
    // Equal Summary, Code and IsAdditional, and the same Owner object.
    bool IsEqual(const TDrawKindInfo& Other) const;

    std::string Code;
    std::string Summary;
    TDrawKshInfo* Owner = nullptr;  // the work type whose list holds the kind
    bool IsAdditional = false;
};

class TDrawKindList {
public:
    explicit TDrawKindList(TDrawKshInfo* Owner) : Owner(Owner) {}

    // A new empty kind owned by the list's work type.
    TDrawKindInfo* Add();
    TDrawKindInfo* GetItem(int Index) const;
    int GetCount() const { return static_cast<int>(Items.size()); }
    // The first kind whose Code equals the text exactly; -1 / null when none.
    int IndexOfCode(std::string_view Code) const;
    TDrawKindInfo* FindByCode(std::string_view Code) const;
    void Clear() { Items.clear(); }

    TDrawKshInfo* Owner;
    std::vector<std::unique_ptr<TDrawKindInfo>> Items;
};

class TDrawKshInfo {
public:
    TDrawKshInfo() = default;
    TDrawKshInfo(const TDrawKshInfo&) = delete;
    TDrawKshInfo& operator=(const TDrawKshInfo&) = delete;

    std::string WorkType;
    std::string Summary;
    bool Declared = false;
    TDrawKindList Kinds{this};
};

class TDrawKshList {
public:
    TDrawKshInfo* Add();
    TDrawKshInfo* GetItem(int Index) const;
    int GetCount() const { return static_cast<int>(Items.size()); }
    // The first work type whose WorkType equals the text exactly (an empty text finds
    // the entry of drawings without a declared work type); -1 / null when none.
    int IndexOfWorkType(std::string_view WorkType) const;
    TDrawKshInfo* FindByWorkType(std::string_view WorkType) const;
    void Delete(int Index);
    void Clear() { Items.clear(); }

    std::vector<std::unique_ptr<TDrawKshInfo>> Items;
};
