// A title field's text and its entries, the pieces between the separators "$$". A field
// that holds nothing is " ", one entry " ".
#pragma once

#include "platform/mfc/list.h"
#include "platform/mfc/mfc_string.h"

class CZuCvSxfStringList : public CString {
public:
    CZuCvSxfStringList();
    explicit CZuCvSxfStringList(const CString& text);
    explicit CZuCvSxfStringList(const char* text);
    CZuCvSxfStringList(const CZuCvSxfStringList&) = delete;
    CZuCvSxfStringList& operator=(const CZuCvSxfStringList&) = delete;
    virtual ~CZuCvSxfStringList() = default;

    // The text replaced and split again; the joined entries.
    CString operator=(const char* text);
    CString operator=(const CString& text);

    // The entries joined with "$$"; " " when there is none.
    CString GetString() const;
    // The entry at the position, "" when there is none.
    CString GetString(int position) const;
    CString operator[](int position) const { return GetString(position); }
    int GetCount() const { return static_cast<int>(m_list.GetCount()); }
    // Replaces the entry (the text stays as it was): 1, 0 when there is no such entry.
    int SetString(int position, const char* text);
    // Appends the entry and "$$" + the entry to the text; null when the joined entries
    // would pass 256 bytes.
    POSITION Add(const char* text);
    // Inserts before the entry at the position (the text stays as it was): 1, 0 when
    // refused as Add or when there is no entry at the position.
    int Insert(int position, const char* text);
    // Removes the entry and sets the text to the remaining entries; 1.
    int Delete(int position);
    // The position of the first entry equal to the text, -1 when none.
    int FindStr(const char* text) const;

private:
    void Split();
    bool Fits(const char* text) const;

    CStringList m_list{10};
};
