// For tests only: the items of a list control as a plain list; text widths count 6 pixels
// a byte.
#pragma once

#include <string>
#include <vector>

#include "desktop/codemasters/view_controllers.h"

class TPlainListItems : public TListControlItems {
public:
    void Clear() override {
        Texts.clear();
        Index = -1;
    }
    void Add(const std::string& Text) override { Texts.push_back(Text); }
    int Count() const override { return static_cast<int>(Texts.size()); }
    std::string Get(int I) const override { return Texts.at(static_cast<size_t>(I)); }
    int ItemIndex() const override { return Index; }
    void SetItemIndex(int I) override { Index = I >= 0 && I < Count() ? I : -1; }
    int TextWidth(const std::string& Text) const override {
        return 6 * static_cast<int>(Text.size());
    }
    void SetScrollWidth(int Pixels) override { ScrollWidth = Pixels; }

    // A user's click on the item (the picker's handler is called by the test).
    void Choose(int I) { SetItemIndex(I); }

    std::vector<std::string> Texts;
    int Index = -1;
    int ScrollWidth = 0;
};
