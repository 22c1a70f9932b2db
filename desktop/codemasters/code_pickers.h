// What the three code pickers do, apart from their windows: which tree each lists, how
// the initial value preselects, when OK may be pressed and what is read out. The dialogs
// (picker_forms.h) bind their list controls here and forward their events.
//
// Every picker loads its tree when it is made and clears it when it is destroyed, so it
// shows the masters of the version selected at that moment. Making one without a
// selected version raises ECorinsDataStorageException.
#pragma once

#include <memory>
#include <string>

#include "desktop/codemasters/corins_data_facade.h"
#include "desktop/codemasters/view_controllers.h"

// The construction types (kind 1) or construction fields (kind 0) in one list.
class TConstructionItemPicker {
public:
    TConstructionItemPicker(TCORINSDataFacade& Data, int Kind, TListControlItems& List);
    ~TConstructionItemPicker();
    TConstructionItemPicker(const TConstructionItemPicker&) = delete;
    TConstructionItemPicker& operator=(const TConstructionItemPicker&) = delete;

    // "工事業種" or "工事分野".
    std::string Caption() const;
    // Fills the list again and selects the entry of that name, blanks and control
    // characters around it removed; an unknown name selects nothing.
    void SetInitialName(const std::string& Name);
    bool OkEnabled() const { return Controller.Items.ItemIndex() >= 0; }
    // The selected entry's name; empty when none.
    std::string GetName();

private:
    void Refill();

    ICodedNodeCollectionFacade& Facade;
    int Kind;
    // Codes are shown below version 2008 only.
    bool WithCodes;
    TFacadeViewController Controller;
};

// Work items and, beside them, the methods of the selected item.
class TWorkItemMethodPicker {
public:
    TWorkItemMethodPicker(TCORINSDataFacade& Data, TListControlItems& ItemList,
                          TListControlItems& MethodList);
    ~TWorkItemMethodPicker();
    TWorkItemMethodPicker(const TWorkItemMethodPicker&) = delete;
    TWorkItemMethodPicker& operator=(const TWorkItemMethodPicker&) = delete;

    // Fills the items and selects the item of that name (trimmed).
    void SetInitialItemName(const std::string& Name);
    // Fills the methods of the selected item and selects the method of that name
    // (trimmed).
    void SetInitialMethodName(const std::string& Name);
    void WorkItemClick() { FillMethods(); }
    // A work item is selected and it has no methods or one of them is selected.
    bool OkEnabled() const;
    std::string GetItemName();
    // Empty when no method is selected.
    std::string GetMethodName();

private:
    void FillItems();
    void FillMethods();

    ICodedNodeCollectionFacade& Facade;
    bool WithCodes;
    TFacadeViewController ItemController;
    TCodedNodeViewController MethodController;
};

// Prefectures and, beside them, the cities of the selected prefecture, with codes.
class TAutonomyPicker {
public:
    TAutonomyPicker(TCORINSDataFacade& Data, TListControlItems& PrefectureList,
                    TListControlItems& CityList);
    ~TAutonomyPicker();
    TAutonomyPicker(const TAutonomyPicker&) = delete;
    TAutonomyPicker& operator=(const TAutonomyPicker&) = delete;

    // Selects the prefecture of bytes 1-2 and, for a code longer than four bytes, the
    // city of bytes 3-5; nothing is trimmed.
    void SetInitialCode(const std::string& Code);
    void PrefectureClick() { FillCities(); }
    // A prefecture is selected and it has no cities or one of them is selected.
    bool OkEnabled() const;
    // The prefecture's code followed by the city's, or by "000" without a city; empty
    // without a prefecture.
    std::string GetCode();
    std::string GetPrefectureName();
    // Empty when no city is selected.
    std::string GetCityName();

private:
    void FillPrefectures();
    void FillCities();

    ICodedNodeCollectionFacade& Facade;
    TFacadeViewController PrefectureController;
    TCodedNodeViewController CityController;
};

// Blanks and control characters removed at both ends, as the pickers take their
// initial names.
std::string TrimPickerName(const std::string& Name);
