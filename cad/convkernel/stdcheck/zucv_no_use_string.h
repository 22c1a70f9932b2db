// The forbidden characters of the drawing standard: "Master/NoUseString.txt" beside the
// converter kernel's library, one entry a line, its items separated by single blanks;
// "Master/ReplaceString.txt" the same for replacement entries. A line beginning with
// "REM" is a marker, not an entry: "REM1" in it makes the following entries apply to
// vertical text only, "REM2" makes them also report the double-byte codes outside the
// standard character set; a plain "REM" clears both. Missing files give empty lists.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/convkernel/stdcheck/zucv_std_array.h"
#include "platform/mfc/list.h"
#include "platform/mfc/mfc_string.h"

class CZuCvStdPlanCheckInfo;

class CZuCvOneString {
public:
    explicit CZuCvOneString(const CString& text) : m_text(text) {}
    const CString& GetOneSTr() const { return m_text; }

private:
    CString m_text;
};

// The characters of a text as the drawing shows them: a double-byte character, a
// half-width kana with its voiced or semi-voiced mark, or one byte. A lead byte at the
// end of the text counts as one character of its own.
std::vector<CString> ZuCvSplitDrawnCharacters(const char* text);

class CZuCvNoUseString {
public:
    CZuCvNoUseString() = default;
    CZuCvNoUseString(const CString& line, int vertical, int twoByte);

    const CString& GetLine() const { return m_line; }
    int GetIsVert() const { return m_bVertical; }
    int GetIs2Byte() const { return m_b2Byte; }
    CZuCvOneString* GetOneStr(int i) const { return m_items.GetAt(i); }
    int GetOneStrCount() const { return m_items.GetCount(); }
    const CString& GetTmpOneStr(int i) const { return m_chars.GetAt(i); }
    int GetTmpOneStrCount() const { return m_chars.GetCount(); }

    void MakeOneStr(const char* text);
    // 1 when the text holds a forbidden character of this entry; the characters found are
    // concatenated into `found` and each is offered to the check info (may be null).
    int Check(const char* text, CString& found, CZuCvStdPlanCheckInfo* info);

private:
    CString m_line;
    std::int32_t m_bVertical = 0;
    std::int32_t m_b2Byte = 0;
    ZuCvOwnedArray<CZuCvOneString> m_items;
    ZuCvValueArray<CString> m_chars;
};

class CZuCvNoUseStringList {
public:
    // Loads both files from the library's folder.
    CZuCvNoUseStringList();
    CZuCvNoUseStringList(const CZuCvNoUseStringList&) = delete;
    CZuCvNoUseStringList& operator=(const CZuCvNoUseStringList&) = delete;

    int LoadFormNoUseStrFile(const char* path);
    int LoadFormReplaceStrFile(const char* path);
    CZuCvNoUseString* GetNoUseString(int i) const { return m_noUse.GetAt(i); }
    int GetNoUseStrCount() const { return m_noUse.GetCount(); }
    CZuCvNoUseString* GetReplaceString(int i) const { return m_replace.GetAt(i); }
    int GetReplaceStrCount() const { return m_replace.GetCount(); }
    const CStringList& GetNoUseLines() const { return m_noUseLines; }
    const CStringList& GetReplaceLines() const { return m_replaceLines; }

private:
    static void Load(const char* path, CStringList& lines, ZuCvOwnedArray<CZuCvNoUseString>& entries);

    CStringList m_noUseLines{10};
    CStringList m_replaceLines{10};
    ZuCvOwnedArray<CZuCvNoUseString> m_noUse;
    ZuCvOwnedArray<CZuCvNoUseString> m_replace;
};
