// The library's growable byte string and its C-string helpers. Texts are zero-terminated
// bytes in the process's code page; nothing here knows the code page.
#pragma once

#include <cstddef>
#include <cstdint>

// A growable string. The buffer comes from the C heap (malloc), so that Attach and
// Detach can hand it between owners; it stays null until something is stored.
class Cwstring {
public:
    Cwstring() = default;
    explicit Cwstring(const char* text) { Set(text); }
    Cwstring(const Cwstring& other) { Copy(other); }
    Cwstring& operator=(const Cwstring& other) {
        if (this != &other) Copy(other);
        return *this;
    }
    virtual ~Cwstring();

    // The buffer (or a static empty text when there is none) and its length.
    virtual const char* GetText(int* length = nullptr) const;
    virtual int IsEmpty() const;
    virtual int HasText() const { return !IsEmpty(); }
    // Every byte of the text found in set becomes c: 0, -1 for a null set, -2 for c == 0.
    virtual int ReplaceChars(const char* set, char c);
    // Every byte found in set is removed; the count, -1 for a null set.
    virtual int RemoveChars(const char* set);

    const char* GetStr() const { return GetText(nullptr); }
    int GetLength() const { return m_length; }
    int GetCapacity() const { return m_capacity; }

    void Free();
    void Empty();
    int Set(const char* text);
    int SetN(const char* bytes, int n);
    int Append(const char* text);
    int AppendMax(const char* text, int n);
    int AppendN(const char* bytes, int n);
    int AppendRepeat(char first, int count, char fill, int fillFirst);
    int FormatInt(long value, int width, char pad, int padLeft);
    int Copy(const Cwstring& other);
    Cwstring& Assign(const char* text) { Set(text); return *this; }
    Cwstring& AssignString(const Cwstring& other) { Set(other.GetStr()); return *this; }
    Cwstring& AppendText(const char* text) { Append(text); return *this; }
    Cwstring& AppendString(const Cwstring& other) { Append(other.GetStr()); return *this; }
    int ReplaceAll(const char* source, const char* find, const char* replacement);
    void TrimRight(char c);
    void TrimLeft(char c);
    void Trim();
    int Attach(char* buffer, int length);
    char* Detach(int* length, int* capacity);
    int SetLength(int n);
    char* GetBuffer(int n);
    // The value in decimal between prefix and suffix, left-aligned in width with fill
    // characters after the digits; "+" before a value >= 0 with forceSign. 0 or -201.
    int AppendNumber(long value, int width, const char* prefix, const char* suffix,
                     int forceSign, char fill);
    int AppendNumberSp(long value, int width, const char* prefix, const char* suffix,
                       int forceSign) {
        return AppendNumber(value, width, prefix, suffix, forceSign, ' ');
    }

private:
    // Room for n more bytes and the terminator; false (-201 recorded) when it cannot grow.
    bool GrowFor(int n);

    int m_growstep = 32;
    int m_capacity = 0;
    char* m_buffer = nullptr;
    int m_length = 0;
};

// ---- C-string helpers ----

inline int com_isempty(const char* text) { return text == nullptr || *text == '\0'; }
inline int com_isnotempty(const char* text) { return !com_isempty(text); }
// A malloc'ed copy; null for null; -201 recorded on failure.
char* com_strdup(const char* text);
void com_strfree(char* text);
void com_memcpyz(char* destination, const char* source, std::size_t n);
int com_strlcpy(char* destination, int size, const char* source);
void com_strncpy(char* destination, const char* source, int n);
int com_strcpy(char* destination, const char* source);
int com_strnlen(const char* text, int n);
int com_strncmp(const char* a, const char* b, int n);
int com_strnicmp(const char* a, const char* b, int n);
int com_stricmp(const char* a, const char* b);
// com_stricmp in the form of a table comparison function.
int com_namecmp(const char* a, const char* b);
const char* com_stristr(const char* text, const char* find);
const char* com_strchr(const char* text, int c);
const char* com_strrchr(const char* text, int c);
const char* com_strstr(const char* text, const char* find);
long com_hextol(const char* text);
void com_chartostr(char c, char* out);
inline int com_isinrange(long v, long low, long high) { return low <= v && v <= high; }
// Cuts text at the first byte c: parts[0] = text, parts[1] = after it; 1, or 0 without
// one (parts[1] = the end); -23 recorded for a null text.
int com_splitat(char* text, char** parts, char c);
void com_getbe16(const unsigned char* bytes, std::uint16_t* value);
void com_putbe16(std::uint16_t value, unsigned char* bytes);
inline int com_isbigendian() { return 0; }
inline int com_islittleendian() { return 1; }
const wchar_t* com_emptywstr();
// "%f" in the C locale, trailing zeros and a trailing point removed: 2.5 "2.5", 3.0 "3".
// The buffer takes at least 320 bytes (the widest double in "%f").
char* com_ftoa(double value, char* buffer);

// ---- Line ends and characters (text, path and clock helpers) ----

int com_chompn(char* text, int length);
int com_chomp(char* text);
int com_replacechar(char* text, char from, char to);

// Decimal text to number in the C locale, whatever the process locale: leading blanks,
// an optional sign, reading stops at the first character that does not fit; no number
// gives 0. end (when given) receives where reading stopped.
double com_strtod(const char* text, const char** end = nullptr);
long com_strtol(const char* text, const char** end = nullptr);
