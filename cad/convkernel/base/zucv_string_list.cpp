/*
 * Fills a string list from a file or from tab-separated text, and searches and sorts it. Sorting
 * exchanges the strings while the nodes stay where they are, with QuickSort as the comparison.
 */
#include "cad/convkernel/base/zucv_string_list.h"

#include <cstring>
#include <string>

#include "cad/convkernel/base/text_file.h"

VT_IMPLEMENT_DYNCREATE(CZuCvStringList, CStringList)

int CZuCvStringList::QuickSort(POSITION a, POSITION b) {
    return GetAt(a).Compare(GetAt(b));
}

int CZuCvStringList::LoadFromFile(const char* path) {
    std::vector<std::string> lines;
    if (path == nullptr || !ReadTextFileLines(path, lines)) return 0;
    for (std::string& line : lines) AddTail(CString(std::move(line)));
    return 1;
}

std::vector<CString> CZuCvStringList::split(const char* text, char separator) {
    std::vector<CString> fields;
    const std::string s = text != nullptr ? text : "";
    std::size_t from = 0;
    // "a\t\tb\t" gives "a", "" and "b": after the last tab from equals the size, so the loop ends
    // without another field.
    while (from < s.size()) {
        const std::size_t at = s.find(separator, from);
        if (at == std::string::npos) {
            fields.emplace_back(s.substr(from));
            break;
        }
        fields.emplace_back(s.substr(from, at - from));
        from = at + 1;
    }
    return fields;
}

int CZuCvStringList::SetTabStr(const char* text) {
    RemoveAll();
    for (const CString& field : split(text, '\t')) AddTail(field);
    return static_cast<int>(GetCount());
}

int CZuCvStringList::FindStrIndex(const char* text) const {
    int index = 0;
    for (POSITION pos = GetHeadPosition(); pos != nullptr; ++index)
        if (GetNext(pos).Compare(text != nullptr ? text : "") == 0) return index;
    return -1;
}

int CZuCvStringList::Sort() {
    const int count = static_cast<int>(GetCount());
    // Swaps whenever a later string is larger: b, c, a becomes c, b, a in the first pass. Equal
    // strings are not swapped.
    for (int i = 0; i < count; ++i)
        for (int j = i; j < count; ++j)
            if (QuickSort(FindIndex(j), FindIndex(i)) > 0) Swap(FindIndex(j), FindIndex(i));
    return 1;
}

void CZuCvStringList::Swap(POSITION a, POSITION b) {
    // Copied first, because the next line overwrites a.
    CString first = GetAt(a);
    SetAt(a, GetAt(b));
    SetAt(b, first);
}
