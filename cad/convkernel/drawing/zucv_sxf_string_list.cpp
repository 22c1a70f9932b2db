/*
 * Keeps a title field in two forms, the inherited text and the list of entries cut from it.
 * Constructing or assigning sets the text and Split rebuilds the list from it. Add extends both,
 * while SetString and Insert change the list alone, so the current entries are to be taken from
 * GetString() and not from the text. Add and Insert refuse what would make the joined entries too
 * long.
 */
#include "cad/convkernel/drawing/zucv_sxf_string_list.h"

#include <cstring>

namespace {

constexpr char kSeparator[] = "$$";
// The longest joined text a 257-byte slot takes.
constexpr int kMaxJoined = 256;

}  // namespace

CZuCvSxfStringList::CZuCvSxfStringList() = default;

CZuCvSxfStringList::CZuCvSxfStringList(const CString& text) : CString(text) { Split(); }

CZuCvSxfStringList::CZuCvSxfStringList(const char* text) : CString(text) { Split(); }

CString CZuCvSxfStringList::operator=(const char* text) {
    CString::operator=(CString(text));
    Split();
    return GetString();
}

CString CZuCvSxfStringList::operator=(const CString& text) { return operator=(text.GetString()); }

// "a$$$$b" gives "a", "" and "b", but "a$$" gives "a" alone, because an empty rest is not added.
void CZuCvSxfStringList::Split() {
    m_list.RemoveAll();
    // Separators are compared as bytes: "$" is never a trail byte of CP932.
    CString rest(*this);
    for (int at = rest.Find(kSeparator); at >= 0; at = rest.Find(kSeparator)) {
        m_list.AddTail(rest.Left(at));
        rest = rest.Mid(at + 2);
    }
    if (!rest.IsEmpty()) m_list.AddTail(rest);
}

CString CZuCvSxfStringList::GetString() const {
    if (m_list.IsEmpty()) return " ";
    CString out;
    POSITION position = m_list.GetHeadPosition();
    for (bool first = true; position != nullptr; first = false) {
        if (!first) out += kSeparator;
        out += m_list.GetNext(position);
    }
    return out;
}

CString CZuCvSxfStringList::GetString(int position) const {
    const POSITION at = m_list.FindIndex(position);
    return at != nullptr ? m_list.GetAt(at) : CString();
}

int CZuCvSxfStringList::SetString(int position, const char* text) {
    const POSITION at = m_list.FindIndex(position);
    if (at == nullptr) return 0;
    m_list.SetAt(at, text != nullptr ? text : "");
    return 1;
}

// The separator is counted even for an empty list, whose joined text is " ": 1 + 2 + 253 = 256
// still fits. The text must not be null.
bool CZuCvSxfStringList::Fits(const char* text) const {
    return GetString().GetLength() + 2 + static_cast<int>(std::strlen(text)) <= kMaxJoined;
}

POSITION CZuCvSxfStringList::Add(const char* text) {
    if (text == nullptr) text = "";
    if (!Fits(text)) return nullptr;
    *static_cast<CString*>(this) += kSeparator;
    *static_cast<CString*>(this) += text;
    return m_list.AddTail(text);
}

int CZuCvSxfStringList::Insert(int position, const char* text) {
    if (text == nullptr) text = "";
    const POSITION at = m_list.FindIndex(position);
    if (at == nullptr || !Fits(text)) return 0;
    m_list.InsertBefore(at, text);
    return 1;
}

int CZuCvSxfStringList::Delete(int position) {
    const POSITION at = m_list.FindIndex(position);
    if (at == nullptr) return 1;
    m_list.RemoveAt(at);
    // An emptied list needs the empty text here: GetString() would give " ", which Split turns
    // into an entry again.
    operator=(m_list.IsEmpty() ? CString() : GetString());
    return 1;
}

int CZuCvSxfStringList::FindStr(const char* text) const {
    if (text == nullptr) return -1;
    int index = 0;
    for (POSITION position = m_list.GetHeadPosition(); position != nullptr; ++index) {
        if (std::strcmp(m_list.GetNext(position), text) == 0) return index;
    }
    return -1;
}
