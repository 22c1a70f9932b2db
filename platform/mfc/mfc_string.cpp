#include "platform/mfc/mfc_string.h"

#include <algorithm>
#include <cstring>

#include "platform/mfc/exceptions.h"
#include "platform/text/text.h"

namespace {

using platform::text::CharLength;

bool IsWhite(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Length of the character of set that starts at set[i].
std::size_t SetCharLength(std::string_view set, std::size_t i) {
    return CharLength(set, i);
}

// True when the character text[i .. i + len) is one of the characters of set.
bool InSet(std::string_view text, std::size_t i, std::size_t len, std::string_view set) {
    for (std::size_t j = 0; j < set.size(); j += SetCharLength(set, j)) {
        const std::size_t l = SetCharLength(set, j);
        if (l == len && text.compare(i, len, set.substr(j, l)) == 0) return true;
    }
    return false;
}

// Byte index where the trailing run of characters that match ends the text.
template <class Match>
std::size_t TrailingRunStart(const std::string& s, Match match) {
    std::size_t runStart = s.size();
    bool inRun = false;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = CharLength(s, i);
        if (match(i, len)) {
            if (!inRun) runStart = i;
            inRun = true;
        } else {
            inRun = false;
        }
        i += len;
    }
    return inRun ? runStart : s.size();
}

template <class Match>
std::size_t LeadingRunEnd(const std::string& s, Match match) {
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t len = CharLength(s, i);
        if (!match(i, len)) break;
        i += len;
    }
    return i;
}

}  // namespace

char CString::GetAt(int index) const {
    if (index < 0 || index > GetLength()) throw CInvalidArgException();
    return m_s.c_str()[index];
}

void CString::SetAt(int index, char ch) {
    if (index < 0 || index >= GetLength()) throw CInvalidArgException();
    m_s[static_cast<std::size_t>(index)] = ch;
}

int CString::Compare(const char* s) const {
    const int c = std::strcmp(m_s.c_str(), s != nullptr ? s : "");
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* s) const {
    const int c = platform::text::CompareIgnoreAsciiCase(m_s.c_str(), s != nullptr ? s : "");
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

CString CString::Mid(int first, int count) const {
    const int len = GetLength();
    if (first < 0) first = 0;
    if (count < 0) count = 0;
    if (first >= len) return CString();
    if (count > len - first) count = len - first;
    return CString(m_s.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

CString CString::Left(int count) const {
    return Mid(0, count);
}

CString CString::Right(int count) const {
    const int len = GetLength();
    if (count < 0) count = 0;
    if (count >= len) return *this;
    return CString(m_s.substr(static_cast<std::size_t>(len - count)));
}

int CString::Find(char ch, int start) const {
    if (start < 0 || start >= GetLength()) return -1;
    for (std::size_t i = static_cast<std::size_t>(start); i < m_s.size();) {
        const std::size_t len = CharLength(m_s, i);
        if (len == 1 && m_s[i] == ch) return static_cast<int>(i);
        i += len;
    }
    return -1;
}

int CString::Find(const char* sub, int start) const {
    if (sub == nullptr || start < 0 || start > GetLength()) return -1;
    const std::string_view needle(sub);
    for (std::size_t i = static_cast<std::size_t>(start);; i += CharLength(m_s, i)) {
        if (m_s.compare(i, needle.size(), needle) == 0 && i + needle.size() <= m_s.size()) {
            return static_cast<int>(i);
        }
        if (i >= m_s.size()) break;
    }
    return -1;
}

int CString::ReverseFind(char ch) const {
    int found = -1;
    for (std::size_t i = 0; i < m_s.size();) {
        const std::size_t len = CharLength(m_s, i);
        if (len == 1 && m_s[i] == ch) found = static_cast<int>(i);
        i += len;
    }
    return found;
}

int CString::FindOneOf(const char* set) const {
    if (set == nullptr) return -1;
    const std::string_view chars(set);
    for (std::size_t i = 0; i < m_s.size();) {
        const std::size_t len = CharLength(m_s, i);
        if (InSet(m_s, i, len, chars)) return static_cast<int>(i);
        i += len;
    }
    return -1;
}

CString& CString::MakeUpper() {
    m_s = platform::text::ToUpperAscii(m_s);
    return *this;
}

CString& CString::MakeLower() {
    m_s = platform::text::ToLowerAscii(m_s);
    return *this;
}

CString& CString::MakeReverse() {
    std::string r(m_s.size(), '\0');
    std::size_t out = m_s.size();
    for (std::size_t i = 0; i < m_s.size();) {
        const std::size_t len = CharLength(m_s, i);
        out -= len;
        m_s.copy(r.data() + out, len, i);
        i += len;
    }
    m_s.swap(r);
    return *this;
}

int CString::Replace(char chOld, char chNew) {
    if (chOld == chNew) return 0;
    int count = 0;
    for (std::size_t i = 0; i < m_s.size();) {
        const std::size_t len = CharLength(m_s, i);
        if (len == 1 && m_s[i] == chOld) {
            m_s[i] = chNew;
            ++count;
        }
        i += len;
    }
    return count;
}

int CString::Replace(const char* oldText, const char* newText) {
    if (oldText == nullptr || *oldText == '\0') return 0;
    const std::string_view from(oldText);
    const std::string_view to(newText != nullptr ? newText : "");
    std::string r;
    int count = 0;
    for (std::size_t i = 0; i < m_s.size();) {
        if (m_s.compare(i, from.size(), from) == 0 && i + from.size() <= m_s.size()) {
            r += to;
            i += from.size();
            ++count;
            continue;
        }
        const std::size_t len = CharLength(m_s, i);
        r.append(m_s, i, len);
        i += len;
    }
    if (count > 0) m_s.swap(r);
    return count;
}

int CString::Remove(char ch) {
    std::string r;
    r.reserve(m_s.size());
    int count = 0;
    for (std::size_t i = 0; i < m_s.size();) {
        const std::size_t len = CharLength(m_s, i);
        if (len == 1 && m_s[i] == ch) {
            ++count;
        } else {
            r.append(m_s, i, len);
        }
        i += len;
    }
    m_s.swap(r);
    return count;
}

int CString::Insert(int index, char ch) {
    return Insert(index, std::string(1, ch).c_str());
}

int CString::Insert(int index, const char* s) {
    if (index < 0) index = 0;
    if (index > GetLength()) index = GetLength();
    if (s != nullptr) m_s.insert(static_cast<std::size_t>(index), s);
    return GetLength();
}

int CString::Delete(int index, int count) {
    if (index < 0) index = 0;
    if (count > 0 && index < GetLength()) {
        m_s.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
    }
    return GetLength();
}

CString& CString::TrimLeft() {
    m_s.erase(0, LeadingRunEnd(m_s, [&](std::size_t i, std::size_t len) {
                  return len == 1 && IsWhite(m_s[i]);
              }));
    return *this;
}

CString& CString::TrimLeft(char ch) {
    m_s.erase(0, LeadingRunEnd(m_s, [&](std::size_t i, std::size_t len) {
                  return len == 1 && m_s[i] == ch;
              }));
    return *this;
}

CString& CString::TrimLeft(const char* set) {
    const std::string_view chars(set != nullptr ? set : "");
    m_s.erase(0, LeadingRunEnd(m_s, [&](std::size_t i, std::size_t len) {
                  return InSet(m_s, i, len, chars);
              }));
    return *this;
}

CString& CString::TrimRight() {
    m_s.resize(TrailingRunStart(
        m_s, [&](std::size_t i, std::size_t len) { return len == 1 && IsWhite(m_s[i]); }));
    return *this;
}

CString& CString::TrimRight(char ch) {
    m_s.resize(TrailingRunStart(
        m_s, [&](std::size_t i, std::size_t len) { return len == 1 && m_s[i] == ch; }));
    return *this;
}

CString& CString::TrimRight(const char* set) {
    const std::string_view chars(set != nullptr ? set : "");
    m_s.resize(TrailingRunStart(
        m_s, [&](std::size_t i, std::size_t len) { return InSet(m_s, i, len, chars); }));
    return *this;
}

char* CString::GetBuffer(int minLength) {
    if (minLength > GetLength()) m_s.resize(static_cast<std::size_t>(minLength), '\0');
    return m_s.data();
}

char* CString::GetBufferSetLength(int length) {
    m_s.resize(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    return m_s.data();
}

void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0) {
        m_s.resize(std::strlen(m_s.c_str()));
    } else {
        m_s.resize(std::min(static_cast<std::size_t>(newLength), m_s.size()));
    }
}

void CString::Truncate(int length) {
    if (length < 0) throw CInvalidArgException();
    if (length < GetLength()) m_s.resize(static_cast<std::size_t>(length));
}
