/*
 * Loads the lists of forbidden and replaceable characters and tests drawing texts against them.
 * The list constructor reads both files through Load, which turns each entry line into a
 * CZuCvNoUseString holding its items and the flags of the last marker. Check then splits a text
 * into drawn characters and compares them whole with the items, so a byte inside a double-byte
 * character cannot match by accident.
 */
#include "cad/convkernel/stdcheck/zucv_no_use_string.h"

#include <cstring>
#include <string>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/text_file.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/stdcheck/zucv_std_check_info.h"
#include "platform/text/text.h"

namespace {

constexpr unsigned char kVoicedMark = 0xDE;      // "ﾞ"
constexpr unsigned char kSemiVoicedMark = 0xDF;  // "ﾟ"

// strchr also finds the terminating zero of the set, so a zero byte has to be excluded first.
bool In(const char* set, char c) { return c != '\0' && std::strchr(set, c) != nullptr; }

// Shift-JIS codes outside the standard character set: the machine-dependent rows 0x85 to
// 0x88 and everything from 0xED on (the extensions and the user-defined area).
bool OutsideStandardSet(const CString& c) {
    // A half-width kana with its mark is two bytes long as well, but kana bytes lie between 0xA1
    // and 0xDF, outside both lead ranges below.
    if (c.GetLength() != 2) return false;
    const auto lead = static_cast<unsigned char>(c.GetString()[0]);
    const auto trail = static_cast<unsigned char>(c.GetString()[1]);
    // The first range stops at trail 0x9E because the standard kanji begin right after it: 0x88
    // 0x9F is 亜 and must not be reported, while 0x87 0x40 is.
    return (lead >= 0x85 && lead <= 0x88 && trail >= 0x40 && trail <= 0x9E) || (lead >= 0xED && trail >= 0x40);
}

}  // namespace

// For example the bytes B6 DE 41 give two characters, "ｶﾞ" and "A", provided ｶ is in the voiced
// table; a mark after any other byte stands alone. Null gives an empty list.
std::vector<CString> ZuCvSplitDrawnCharacters(const char* text) {
    std::vector<CString> out;
    if (text == nullptr) return out;
    const char* ten = GetGlobalStrCls()->GetKANA_TEN();
    const char* maru = GetGlobalStrCls()->GetKANA_MARU();
    const std::size_t n = std::strlen(text);
    for (std::size_t i = 0; i < n;) {
        std::size_t length = 1;
        const auto next = i + 1 < n ? static_cast<unsigned char>(text[i + 1]) : 0;
        // A lead byte without its trail byte stays one byte: the text ends there.
        if (platform::text::IsLeadByte(text[i]) && i + 1 < n)
            length = 2;
        else if (i + 1 < n && ((next == kVoicedMark && In(ten, text[i])) || (next == kSemiVoicedMark && In(maru, text[i]))))
            length = 2;
        out.emplace_back(text + i, static_cast<int>(length));
        i += length;
    }
    return out;
}

// Two blanks in a row produce an empty item, which matches nothing because a drawn character has
// at least one byte; a blank at the end adds none. Splitting on the byte 0x20 cannot cut a
// double-byte character, since Shift-JIS trail bytes start at 0x40.
CZuCvNoUseString::CZuCvNoUseString(const CString& line, int vertical, int twoByte)
    : m_line(line), m_bVertical(vertical), m_b2Byte(twoByte) {
    const std::string s = line.GetString();
    std::size_t start = 0;
    for (std::size_t at; (at = s.find(' ', start)) != std::string::npos; start = at + 1)
        m_items.Add(new CZuCvOneString(CString(s.substr(start, at - start))));
    if (start < s.size()) m_items.Add(new CZuCvOneString(CString(s.substr(start))));
}

void CZuCvNoUseString::MakeOneStr(const char* text) {
    m_chars.Clear();
    for (const CString& c : ZuCvSplitDrawnCharacters(text)) m_chars.Add(c);
}

// Hits appear once per occurrence in the text, first those matching an item, then those outside
// the standard set, so a character that is both is reported twice. The vertical flag is not
// consulted here; the caller has to test GetIsVert. The split text stays available through
// GetTmpOneStr until the next call.
int CZuCvNoUseString::Check(const char* text, CString& found, CZuCvStdPlanCheckInfo* info) {
    MakeOneStr(text);
    CString hits;
    auto report = [&](const CString& c) {
        hits += c;
        if (info != nullptr) info->AddNoUseStr(c);
    };
    for (int i = 0; i < m_chars.GetCount(); ++i) {
        const CString& c = m_chars.GetAt(i);
        for (int j = 0; j < m_items.GetCount(); ++j)
            if (m_items.GetAt(j)->GetOneSTr() == c) {
                report(c);
                break;
            }
    }
    if (m_b2Byte)
        for (int i = 0; i < m_chars.GetCount(); ++i)
            if (OutsideStandardSet(m_chars.GetAt(i))) report(m_chars.GetAt(i));
    // Assigned last and in every case, so an earlier content of found is replaced by an empty
    // string when nothing was hit.
    found = hits;
    return hits.IsEmpty() ? 0 : 1;
}

CZuCvNoUseStringList::CZuCvNoUseStringList() {
    // The file names are appended without a separator, so the folder has to end with one.
    const CString folder = GetZuCvCADPath();
    CString path;
    path.Format("%s%s", folder.GetString(), "Master/NoUseString.txt");
    LoadFormNoUseStrFile(path);
    path.Format("%s%s", folder.GetString(), "Master/ReplaceString.txt");
    LoadFormReplaceStrFile(path);
}

// Appends to both lists in step, so index i means the same entry in each. The flags start cleared
// for every file, and each marker sets both anew: after "REM1", a line "REM2" turns the vertical
// flag off again.
void CZuCvNoUseStringList::Load(const char* path, CStringList& lines, ZuCvOwnedArray<CZuCvNoUseString>& entries) {
    std::vector<std::string> text;
    if (!ReadTextFileLines(path, text)) return;
    int vertical = 0;
    int twoByte = 0;
    for (const std::string& line : text) {
        // Only a line that begins with the word is a marker: an entry may hold "REM".
        if (line.compare(0, 3, "REM") == 0) {
            vertical = line.find("REM1") != std::string::npos ? 1 : 0;
            twoByte = line.find("REM2") != std::string::npos ? 1 : 0;
            continue;
        }
        lines.AddTail(line.c_str());
        entries.Add(new CZuCvNoUseString(CString(line), vertical, twoByte));
    }
}

int CZuCvNoUseStringList::LoadFormNoUseStrFile(const char* path) {
    Load(path, m_noUseLines, m_noUse);
    return 1;
}

int CZuCvNoUseStringList::LoadFormReplaceStrFile(const char* path) {
    Load(path, m_replaceLines, m_replace);
    return 1;
}
