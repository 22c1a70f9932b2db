// What the ordering-organ picker does, apart from its window: the four levels of the
// ordering-organ tree (large class in a drop-down list; middle, small and sub class in
// three lists), the initial code, when OK may be pressed and the eight-character code
// (1 + 2 + 2 + 3 characters) read out.
//
// A level whose parent has only one entry is not shown, and that entry is taken without
// asking. A level below is listed only while the level above has a selection, so a
// single entry with a choice somewhere below it is listed for the user to select. OK
// follows the selections: none in the middle list with that list empty, a middle class
// with the small list empty, or a small class with the sub list empty or a sub class
// chosen; it stays disabled while some level has no entry to take its code from (an
// organ class without rows below it).
#pragma once

#include <optional>
#include <string>

#include "desktop/codemasters/corins_data_facade.h"
#include "desktop/codemasters/view_controllers.h"

class TOrderedOrganPicker {
public:
    TOrderedOrganPicker(TCORINSDataFacade& Data, TListControlItems& LargeList,
                        TListControlItems& MiddleList, TListControlItems& SmallList,
                        TListControlItems& SubList);
    ~TOrderedOrganPicker();
    TOrderedOrganPicker(const TOrderedOrganPicker&) = delete;
    TOrderedOrganPicker& operator=(const TOrderedOrganPicker&) = delete;

    // Preselects by character position: large 1, middle 2-3, small 4-5, sub 6-8.
    void SetInitialCode(const std::string& Code);

    void LargeClassChange() { FillMiddle(-1); }
    void MiddleClassClick() { FillSmall(-1); }
    void SmallClassClick() { FillSub(-1); }

    bool OkEnabled();
    // Per level the selected entry's code, else the first entry of the level's source;
    // empty while OK is disabled.
    std::string GetCode();
    // The names of the selected entries; empty for a level where none is selected.
    std::string GetLargeName();
    std::string GetMiddleName();
    std::string GetSmallName();
    std::string GetSubName();

private:
    void FillLarge(int Selection);
    void FillMiddle(int Selection);
    void FillSmall(int Selection);
    void FillSub(int Selection);
    // The four levels' codes joined; none when a level has no entry to take it from.
    std::optional<std::string> AssembleCode();

    ICodedNodeCollectionFacade& Facade;
    TFacadeViewController LargeController;
    TCodedNodeViewController MiddleController;
    TCodedNodeViewController SmallController;
    TCodedNodeViewController SubController;
};
