// CZuCvStringList: the class library's string list, creatable by class name, with file
// loading, tab-separated filling, lookup and a descending sort.
#pragma once

#include <vector>

#include "platform/mfc/list.h"

class CZuCvStringList : public CStringList {
    VT_DECLARE_DYNCREATE(CZuCvStringList)

public:
    CZuCvStringList() : CStringList(10) {}

    // The byte comparison of the two strings (unsigned, case-sensitive): <0, 0, >0.
    virtual int QuickSort(POSITION a, POSITION b);

    // Appends each line of the text file (read while others may read but not write it)
    // without its line end; the list is not emptied first. 1 when the file opened.
    int LoadFromFile(const char* path);
    // Empties the list and fills it with the tab-separated fields of the text: empty
    // fields between two tabs stay, a tab at the very end adds none, an empty text gives
    // none. The number of fields.
    int SetTabStr(const char* text);
    // The index of the first string equal to the text (case-sensitive), -1 when none.
    int FindStrIndex(const char* text) const;
    // Largest first: each position takes the largest string of those after it. 1.
    int Sort();
    void Swap(POSITION a, POSITION b);

private:
    static std::vector<CString> split(const char* text, char separator);
};
