/*
 * Runs the lists of three picker dialogs over trees of coded nodes. A constructor loads its tree
 * and binds controllers to the caller's lists; the SetInitial calls fill a list and preselect a
 * row, and a click refills the list that depends on it. The choice is stored nowhere here:
 * OkEnabled and the getters read it back through the controllers. In a two-list picker the left
 * list must therefore be filled and selected before the right one.
 */
#include "desktop/codemasters/code_pickers.h"

#include "platform/vcl/rtl/text_functions.h"

namespace {

// A plain numeric limit: versions 5 and 6 list "01:土木", while 2008, 3003 and 202103 list the name
// alone.
bool ShowsCodes(const TCORINSDataFacade& Data) {
    return Data.GetCorinsVersion() < 2008;
}

}  // namespace

std::string TrimPickerName(const std::string& Name) {
    return vcl::Trim(Name);
}

// ---- TConstructionItemPicker ----

TConstructionItemPicker::TConstructionItemPicker(TCORINSDataFacade& Data, int Kind,
                                                 TListControlItems& List)
    : Facade(LoadForPicker(Kind == 1 ? Data.GetConstructionTypeFacade()
                                     : Data.GetConstructionFieldFacade())),
      Kind(Kind),
      WithCodes(ShowsCodes(Data)),
      Controller(List, Facade) {
    Refill();
    // This choice lasts only until SetInitialName, which refills the list and so drops it, even
    // for an empty name.
    List.SetItemIndex(0);
}

// The list belongs to the caller and the tree to the data facade; both outlive the picker, so both
// are emptied here.
TConstructionItemPicker::~TConstructionItemPicker() {
    Controller.Clear();
    Facade.Clear();
}

std::string TConstructionItemPicker::Caption() const {
    return Kind == 1 ? "工事業種" : "工事分野";
}

// Filling appends to the rows already there, so without Clear a second call would list everything
// twice.
void TConstructionItemPicker::Refill() {
    Controller.Clear();
    Controller.FillAndSize(WithCodes);
}

void TConstructionItemPicker::SetInitialName(const std::string& Name) {
    Refill();
    if (!Name.empty()) Controller.Items.SetItemIndex(Controller.IndexOfName(TrimPickerName(Name)));
}

std::string TConstructionItemPicker::GetName() {
    return NameOf(Controller.Selected());
}

// ---- TWorkItemMethodPicker ----

TWorkItemMethodPicker::TWorkItemMethodPicker(TCORINSDataFacade& Data, TListControlItems& ItemList,
                                             TListControlItems& MethodList)
    : Facade(LoadForPicker(Data.GetWorkItemFacade())),
      WithCodes(ShowsCodes(Data)),
      ItemController(ItemList, Facade),
      MethodController(MethodList) {
    MethodController.SetSource(FirstNodeOf(Facade));
}

TWorkItemMethodPicker::~TWorkItemMethodPicker() {
    ItemController.Clear();
    MethodController.Clear();
    Facade.Clear();
}

void TWorkItemMethodPicker::FillItems() {
    ItemController.Clear();
    ItemController.FillAndSize(WithCodes);
}

// The old rows go first, even when no item is selected, so that methods of a former item do not
// stay listed.
void TWorkItemMethodPicker::FillMethods() {
    MethodController.Clear();
    if (ICodedNode* item = ItemController.Selected()) {
        MethodController.SetSource(item);
        MethodController.FillAndSize(WithCodes);
    }
}

// Only the item list changes here; SetInitialMethodName has to follow to bring the methods in line
// with the new item.
void TWorkItemMethodPicker::SetInitialItemName(const std::string& Name) {
    FillItems();
    if (!Name.empty())
        ItemController.Items.SetItemIndex(ItemController.IndexOfName(TrimPickerName(Name)));
}

void TWorkItemMethodPicker::SetInitialMethodName(const std::string& Name) {
    FillMethods();
    // Without a selected item the list is empty and the controller's source is stale.
    if (!Name.empty() && ItemController.Selected())
        MethodController.Items.SetItemIndex(MethodController.IndexOfName(TrimPickerName(Name)));
}

bool TWorkItemMethodPicker::OkEnabled() const {
    return ItemController.Items.ItemIndex() >= 0 &&
           (MethodController.Items.Count() == 0 || MethodController.Items.ItemIndex() >= 0);
}

std::string TWorkItemMethodPicker::GetItemName() {
    return NameOf(ItemController.Selected());
}

std::string TWorkItemMethodPicker::GetMethodName() {
    return NameOf(MethodController.Selected());
}

// ---- TAutonomyPicker ----

TAutonomyPicker::TAutonomyPicker(TCORINSDataFacade& Data, TListControlItems& PrefectureList,
                                 TListControlItems& CityList)
    : Facade(LoadForPicker(Data.GetAutonomyFacade())),
      PrefectureController(PrefectureList, Facade),
      CityController(CityList) {
    CityController.SetSource(FirstNodeOf(Facade));
}

TAutonomyPicker::~TAutonomyPicker() {
    Facade.Clear();
}

void TAutonomyPicker::FillPrefectures() {
    PrefectureController.Clear();
    // Refilling drops the selected prefecture, so the cities listed for it have to go too.
    CityController.Clear();
    PrefectureController.FillAndSize(true);
}

void TAutonomyPicker::FillCities() {
    CityController.Clear();
    if (ICodedNode* prefecture = PrefectureController.Selected()) {
        CityController.SetSource(prefecture);
        CityController.FillAndSize(true);
    }
}

// Splits the code by position: "13102" gives prefecture "13" and city "102". "1310" is too short
// for a city, and "47000" selects none because 47 has no cities listed.
void TAutonomyPicker::SetInitialCode(const std::string& Code) {
    FillPrefectures();
    if (!Code.empty())
        PrefectureController.Items.SetItemIndex(
            PrefectureController.IndexOfCode(Code.substr(0, 2)));
    // Must come after the prefecture is selected, since it lists the cities of the selected node.
    FillCities();
    if (Code.size() > 4 && PrefectureController.Selected())
        CityController.Items.SetItemIndex(CityController.IndexOfCode(Code.substr(2, 3)));
}

bool TAutonomyPicker::OkEnabled() const {
    return PrefectureController.Items.ItemIndex() >= 0 &&
           (CityController.Items.Count() == 0 || CityController.Items.ItemIndex() >= 0);
}

// "14" and "204" give "14204". OkEnabled is not consulted, so a prefecture whose city is still to
// be chosen also yields "000" at the end.
std::string TAutonomyPicker::GetCode() {
    ICodedNode* prefecture = PrefectureController.Selected();
    if (!prefecture) return {};
    ICodedNode* city = CityController.Selected();
    return prefecture->GetCode() + (city ? city->GetCode() : std::string("000"));
}

std::string TAutonomyPicker::GetPrefectureName() {
    return NameOf(PrefectureController.Selected());
}

std::string TAutonomyPicker::GetCityName() {
    return NameOf(CityController.Selected());
}
