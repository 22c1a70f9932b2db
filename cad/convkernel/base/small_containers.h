// The user interface's font, the font names offered for texts, process-wide, and a map
// from a text key to a list of texts.
#pragma once

#include <vector>

#include "platform/gdi/gdi.h"

#include "platform/mfc/list.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

// Creates the user interface's font (GetFontInfo on a description: "MS UI Gothic", bold
// when asked) and gives it to the font handle, which holds no font before (the class
// library's font object attaches one). The caller deletes it.
void GetFontInfo(HFONT* font, int bold);

// Appends the process-wide font name list (CZuCvStringList::MakeFontList), made with the
// flags on the first call and made again when a call brings other flags, to the list,
// which is not emptied first. 1. The list lives until the library unloads.
int GetZuCvFonts(CStringList* list, int first, int second);

// Keys compare exactly (case-sensitive). Each key's list is made with its first value. A
// walk over the keys follows the class library's hash buckets (17, hash = hash * 33 +
// byte over the signed bytes, the key added last first within a bucket), not their order.
class CZuCvMapStringToStringList : public CObject {
public:
    CZuCvMapStringToStringList() = default;
    ~CZuCvMapStringToStringList() override;
    CZuCvMapStringToStringList(const CZuCvMapStringToStringList&) = delete;
    CZuCvMapStringToStringList& operator=(const CZuCvMapStringToStringList&) = delete;

    // Appends the value to the key's list unless an equal text is there; a new key gets a
    // new list.
    void SetAt(const char* key, const char* value);
    // Empties `values`; 1 with the key's values in order, 0 for an unknown key.
    int Lookup(const char* key, CStringList& values) const;
    // Empties `keys` and fills it in the map's order: 1 when there was a key.
    int GetKeyStrings(CStringList& keys) const;
    void RemoveAll();
    int GetCount() const { return m_nCount; }

private:
    struct Entry {
        CString key;
        CStringList* values;
    };
    const Entry* Find(const char* key) const;
    // Allocated with the first key.
    std::vector<std::vector<Entry>> m_buckets;
    int m_nCount = 0;
};
