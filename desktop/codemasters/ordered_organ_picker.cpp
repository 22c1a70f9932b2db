#include "desktop/codemasters/ordered_organ_picker.h"

namespace {

ICodedNode* OnlyChild(ICodedNode* Node) {
    if (!Node || Node->GetCount() != 1) return nullptr;
    ICodedNode* child = nullptr;
    Node->GetItem(0, child);
    return child;
}

}  // namespace

TOrderedOrganPicker::TOrderedOrganPicker(TCORINSDataFacade& Data, TListControlItems& LargeList,
                                         TListControlItems& MiddleList,
                                         TListControlItems& SmallList, TListControlItems& SubList)
    : Facade(LoadForPicker(Data.GetOrderedOrganFacade())),
      LargeController(LargeList, Facade),
      MiddleController(MiddleList),
      SmallController(SmallList),
      SubController(SubList) {
    MiddleController.SetSource(FirstNodeOf(Facade));
}

TOrderedOrganPicker::~TOrderedOrganPicker() {
    LargeController.Clear();
    MiddleController.Clear();
    SmallController.Clear();
    Facade.Clear();
}

void TOrderedOrganPicker::FillLarge(int Selection) {
    LargeController.Fill(true);
    LargeController.Items.SetItemIndex(Selection);
    MiddleController.SetSource(LargeController.Selected());
}

void TOrderedOrganPicker::FillMiddle(int Selection) {
    MiddleController.Clear();
    ICodedNode* large = LargeController.Selected();
    MiddleController.SetSource(large);
    if (large && large->GetCount() > 1) {
        MiddleController.FillAndSize(true);
        MiddleController.Items.SetItemIndex(Selection);
    }
    FillSmall(-1);
}

void TOrderedOrganPicker::FillSmall(int Selection) {
    SmallController.Clear();
    ICodedNode* middle = MiddleController.Selected();
    if (!middle) middle = OnlyChild(MiddleController.GetSource());
    SmallController.SetSource(middle);
    // Also below a hidden middle level: its single entry may have several small classes
    // to choose from.
    if (middle && middle->GetCount() > 1) {
        SmallController.FillAndSize(true);
        SmallController.Items.SetItemIndex(Selection);
    }
    FillSub(-1);
}

void TOrderedOrganPicker::FillSub(int Selection) {
    SubController.Clear();
    ICodedNode* small = SmallController.Selected();
    bool shown = false;
    if (small) {
        // A single sub class is listed when it has a name.
        const int count = small->GetCount();
        shown = count > 1 || (count == 1 && !OnlyChild(small)->GetName().empty());
    } else {
        small = OnlyChild(SmallController.GetSource());
        shown = small && small->GetCount() > 1;
    }
    SubController.SetSource(small);
    if (shown) {
        SubController.FillAndSize(true);
        SubController.Items.SetItemIndex(Selection);
    }
}

void TOrderedOrganPicker::SetInitialCode(const std::string& Code) {
    const int large = LargeController.IndexOfCode(Code.substr(0, 1));
    LargeController.Clear();
    FillLarge(large);
    if (large < 0) {
        FillMiddle(-1);
        return;
    }
    const int middle = Code.size() >= 3 ? MiddleController.IndexOfCode(Code.substr(1, 2)) : -1;
    FillMiddle(middle);
    if (Code.size() > 4 && middle >= 0) {
        const int small = SmallController.IndexOfCode(Code.substr(3, 2));
        FillSmall(small);
        if (Code.size() >= 8 && small >= 0) FillSub(SubController.IndexOfCode(Code.substr(5, 3)));
    }
}

std::optional<std::string> TOrderedOrganPicker::AssembleCode() {
    std::string code;
    for (TCustomCodedNodeCollectionViewController* level :
         {static_cast<TCustomCodedNodeCollectionViewController*>(&LargeController),
          static_cast<TCustomCodedNodeCollectionViewController*>(&MiddleController),
          static_cast<TCustomCodedNodeCollectionViewController*>(&SmallController),
          static_cast<TCustomCodedNodeCollectionViewController*>(&SubController)}) {
        ICodedNode* entry = level->Selected();
        if (!entry && level->GetCount() > 0) level->GetItem(0, entry);
        if (!entry) return std::nullopt;
        code += entry->GetCode();
    }
    return code;
}

bool TOrderedOrganPicker::OkEnabled() {
    if (!LargeController.Selected()) return false;
    // Every list shown has a selection, and every level an entry to take its code from.
    for (TListControlItems* list :
         {&MiddleController.Items, &SmallController.Items, &SubController.Items})
        if (list->Count() > 0 && list->ItemIndex() < 0) return false;
    return AssembleCode().has_value();
}

std::string TOrderedOrganPicker::GetCode() {
    return AssembleCode().value_or(std::string());
}

std::string TOrderedOrganPicker::GetLargeName() {
    return NameOf(LargeController.Selected());
}

std::string TOrderedOrganPicker::GetMiddleName() {
    return NameOf(MiddleController.Selected());
}

std::string TOrderedOrganPicker::GetSmallName() {
    return NameOf(SmallController.Selected());
}

std::string TOrderedOrganPicker::GetSubName() {
    return NameOf(SubController.Selected());
}
