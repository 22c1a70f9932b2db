/*
 * Drives four dependent lists over the ordering-organ tree. Each Fill function clears its own
 * level, takes its source from the selection above, lists the entries if there is something to
 * choose, and then refills the level below without a selection, so a change runs down to the sub
 * classes. A level that is not listed hands its single entry on as the source of the next one. The
 * code is put together from the selections and, where none exists, from the first entry of a
 * level's source.
 */
#include "desktop/codemasters/ordered_organ_picker.h"

namespace {

// Null for a null node and for one with no children or several, so calls can be chained without a
// check in between.
ICodedNode* OnlyChild(ICodedNode* Node) {
    if (!Node || Node->GetCount() != 1) return nullptr;
    ICodedNode* child = nullptr;
    Node->GetItem(0, child);
    return child;
}

// Whether the user has something to choose within the levels below an entry: it has
// several children, or its single child has within one level less.
bool ChoiceBelow(ICodedNode* Node, int Levels) {
    if (!Node || Levels <= 0) return false;
    // For a large class with one middle class that has two small ones, the count of 1 leads to the
    // middle class with 2 levels left, and its count of 2 gives true. A chain of single entries
    // uses up the levels and gives false.
    return Node->GetCount() > 1 || ChoiceBelow(OnlyChild(Node), Levels - 1);
}

}  // namespace

// Facade is declared first in the class, so the tree is loaded before LargeController is given it.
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

// The tree is held by reference and outlives the picker, so it is emptied here; the constructor
// loads it again for the next picker.
TOrderedOrganPicker::~TOrderedOrganPicker() {
    LargeController.Clear();
    MiddleController.Clear();
    SmallController.Clear();
    Facade.Clear();
}

void TOrderedOrganPicker::FillLarge(int Selection) {
    LargeController.Fill(true);
    LargeController.Items.SetItemIndex(Selection);
    // Sets only the source of the middle level, which lets SetInitialCode look up a middle class
    // before that list is filled. The lists below are still the old ones until FillMiddle runs.
    MiddleController.SetSource(LargeController.Selected());
}

void TOrderedOrganPicker::FillMiddle(int Selection) {
    MiddleController.Clear();
    ICodedNode* large = LargeController.Selected();
    MiddleController.SetSource(large);
    // A single middle class is listed too when there is a choice below it: the levels
    // below are only shown under a selection.
    if (ChoiceBelow(large, 3)) {
        // The 3 stands for the levels below a large class: middle, small and sub.
        MiddleController.FillAndSize(true);
        MiddleController.Items.SetItemIndex(Selection);
    }
    FillSmall(-1);
}

void TOrderedOrganPicker::FillSmall(int Selection) {
    SmallController.Clear();
    ICodedNode* middle = MiddleController.Selected();
    if (middle) {
        SmallController.SetSource(middle);
        if (ChoiceBelow(middle, 2)) {
            SmallController.FillAndSize(true);
            SmallController.Items.SetItemIndex(Selection);
        }
    } else {
        // No middle class is selected. If the large class has just one, that one becomes the
        // source; with several the source is null and the small level stays empty.
        SmallController.SetSource(OnlyChild(MiddleController.GetSource()));
    }
    FillSub(-1);
}

void TOrderedOrganPicker::FillSub(int Selection) {
    SubController.Clear();
    ICodedNode* small = SmallController.Selected();
    if (small) {
        SubController.SetSource(small);
        // A single sub class is listed when it has a name.
        const int count = small->GetCount();
        // A single sub class without a name is not shown, as there would be nothing to read;
        // AssembleCode still takes its code.
        if (count > 1 || (count == 1 && !OnlyChild(small)->GetName().empty())) {
            SubController.FillAndSize(true);
            SubController.Items.SetItemIndex(Selection);
        }
    } else {
        SubController.SetSource(OnlyChild(SmallController.GetSource()));
    }
}

// Every index is looked up after the level above has been filled, because that sets the source
// searched. For 1020 the large class 1 and the middle class 02 are selected; four characters hold
// no full small class, so it stops there.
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
        // A level that lists several entries also falls back to its first one here, so a complete
        // code does not prove that the user chose. OkEnabled therefore checks the selections as
        // well.
        if (!entry && level->GetCount() > 0) level->GetItem(0, entry);
        if (!entry) return std::nullopt;
        code += entry->GetCode();
    }
    return code;
}

bool TOrderedOrganPicker::OkEnabled() {
    bool ok = false;
    if (!MiddleController.Selected()) {
        // With the middle list empty, the single entries below the large class complete the code.
        // A filled list without a selection keeps OK disabled.
        ok = LargeController.Selected() && MiddleController.Items.Count() == 0;
    } else if (!SmallController.Selected()) {
        ok = SmallController.Items.Count() == 0;
    } else {
        ok = SubController.Items.Count() == 0 || SubController.Selected();
    }
    // A level with no entry to take its code from (an organ class without rows below
    // it) would give a short code: OK stays disabled.
    return ok && AssembleCode().has_value();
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
