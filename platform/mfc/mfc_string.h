// CString of the multibyte class library: CP932 bytes, positions and lengths in bytes.
//
// Searches, case mapping, trimming and replacing walk the text character by character,
// so a trail byte (0x40-0xFC after a lead byte, for instance the 0x5C of "表") is never
// taken for a single-byte character. Case mapping changes only the letters A-Z and a-z.
// Format follows the Windows C run time's printf rules (msvc_format.h).
#pragma once

#include <compare>
#include <string>
#include <string_view>

#include "platform/mfc/msvc_format.h"

class CString {
public:
    CString() = default;
    CString(const char* s) : m_s(s != nullptr ? s : "") {}  // NOLINT: implicit, as the library
    CString(const char* s, int length)
        : m_s(s, length > 0 ? static_cast<std::size_t>(length) : 0) {}
    CString(char ch, int repeat = 1) : m_s(repeat > 0 ? static_cast<std::size_t>(repeat) : 0, ch) {}
    CString(std::string s) : m_s(std::move(s)) {}  // NOLINT
    explicit CString(std::string_view s) : m_s(s) {}

    int GetLength() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }

    // index may equal the length (the terminating zero); beyond raises CInvalidArgException.
    char GetAt(int index) const;
    // index must lie in [0, length).
    void SetAt(int index, char ch);
    char operator[](int index) const { return GetAt(index); }

    const char* GetString() const { return m_s.c_str(); }
    operator const char*() const { return m_s.c_str(); }  // NOLINT
    const std::string& str() const { return m_s; }

    CString& operator+=(const CString& s) {
        m_s += s.m_s;
        return *this;
    }
    CString& operator+=(const char* s) {
        if (s != nullptr) m_s += s;
        return *this;
    }
    CString& operator+=(char ch) {
        m_s += ch;
        return *this;
    }

    // Bytes compared unsigned: <0, 0, >0.
    int Compare(const char* s) const;
    // Letters A-Z and a-z compared without case.
    int CompareNoCase(const char* s) const;

    CString Mid(int first) const { return Mid(first, GetLength()); }
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;

    // Byte index of the first match at or after start, or -1. A start outside the text
    // gives -1 (for the text form, start may equal the length).
    int Find(char ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char ch) const;
    // The first character that is one of the characters of set (double-byte ones too).
    int FindOneOf(const char* set) const;

    CString& MakeUpper();
    CString& MakeLower();
    // Reverses the order of the characters, keeping each double-byte character whole.
    CString& MakeReverse();

    // Return the number of replacements or removals.
    int Replace(char chOld, char chNew);
    int Replace(const char* oldText, const char* newText);
    int Remove(char ch);
    // Return the new length.
    int Insert(int index, char ch);
    int Insert(int index, const char* s);
    int Delete(int index, int count = 1);

    // Without an argument: the white space 0x09-0x0D and 0x20.
    CString& Trim() { return TrimRight().TrimLeft(); }
    CString& Trim(char ch) { return TrimRight(ch).TrimLeft(ch); }
    CString& Trim(const char* set) { return TrimRight(set).TrimLeft(set); }
    CString& TrimLeft();
    CString& TrimLeft(char ch);
    CString& TrimLeft(const char* set);
    CString& TrimRight();
    CString& TrimRight(char ch);
    CString& TrimRight(const char* set);

    template <class... Args>
    void Format(const char* format, const Args&... args) {
        m_s = platform::mfc::FormatPrintf(format, args...);
    }
    template <class... Args>
    void AppendFormat(const char* format, const Args&... args) {
        m_s += platform::mfc::FormatPrintf(format, args...);
    }

    // A writable buffer of at least minLength bytes plus the terminating zero; the text
    // takes its new length at ReleaseBuffer (-1: up to the first zero byte).
    char* GetBuffer(int minLength = 0);
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);
    void Truncate(int length);

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
    friend CString operator+(const CString& a, const char* b) {
        CString r(a);
        r += b;
        return r;
    }
    friend CString operator+(const char* a, const CString& b) {
        CString r(a);
        r += b;
        return r;
    }
    friend CString operator+(const CString& a, char b) {
        CString r(a);
        r += b;
        return r;
    }
    friend CString operator+(char a, const CString& b) { return CString(a) + b; }

    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
    friend std::strong_ordering operator<=>(const CString& a, const CString& b) {
        return a.Compare(b.m_s.c_str()) <=> 0;
    }
    friend std::strong_ordering operator<=>(const CString& a, const char* b) {
        return a.Compare(b) <=> 0;
    }

private:
    std::string m_s;
};
