// The Unicode conversion tables: one table (Cwunicode) holds the pairs of a local code
// and its UCS-2 code read from a table file, with an index by each side; the registry
// (Cwuniworld) holds one table per Windows character set, loaded on first request.
//
// UCS-2 text is written high byte first. User-defined characters of the local code pages
// map to the private use area from 0xE000 through the locale's user-defined ranges.
// Code page -932 stands for EUC-JP, converted through the Shift-JIS table.
#pragma once

#include <string>
#include <vector>

#include "cad/pdfimport/pdf/answers.h"

int NormalizeCodePage(int codePage);
int CodePageToCharset(int codePage);
// The first character of text (by the code page's rules) into out (3 bytes at least),
// terminated; its bytes into length. The text after it, or null for an empty text.
const char* SplitCharByCodePage(int codePage, const char* text, char* out, int* length);
int EudcToPrivateUse(int codePage, const char* character, unsigned char* out);
int EudcCharToUnicode(const char* character, unsigned char* out, int codePage);
int ReadLocalChar(const char* character);
void WriteLocalChar(int code, char* out);
int GetUInt16BE(const unsigned char* p);
void PutUInt16BE(int value, unsigned char* p);
int UnicodeLength(const unsigned char* text);

class Cwunicode {
public:
    Cwunicode() = default;
    virtual ~Cwunicode() = default;
    Cwunicode(const Cwunicode&) = delete;
    Cwunicode& operator=(const Cwunicode&) = delete;

    // Index kinds: 1 by Unicode, 2 by local code, 3 both.
    int Load(const char* path, int kinds);
    int Allocate(int n, int add);
    int BuildIndexes(int kinds);

    // out takes 3 bytes: the local character, terminated.
    int UnicodeCharToSjis(const unsigned char* ucs, char* out, int privateUse);
    int UnicodeCharToEuc(const unsigned char* ucs, char* out, int privateUse);
    int UnicodeCharToLocal(const unsigned char* ucs, char* out, int privateUse);
    int UnicodeToLocalString(const unsigned char* text, std::string* out, int strict);
    // out takes 2 bytes, high first.
    int LocalCharToUnicode(const char* character, unsigned char* out);
    int SjisCharToUnicode(const char* character, unsigned char* out);
    int EucCharToUnicode(const char* character, unsigned char* out);
    // out takes twice the text's length and two bytes; the characters read.
    int LocalToUnicodeString(const char* text, unsigned char* out);
    int LocalToUnicodeHostOrder(const char* text, unsigned char* out);
    int SjisToUnicodeString(const char* text, unsigned char* out);
    int EucToUnicodeString(const char* text, unsigned char* out);
    const char* SplitChar(const char* text, char* out, int* length) const;
    int PrivateUseToEudc(int code, char* out) const;

    int IsLoaded() const { return m_loaded; }
    int GetCodePage() const { return m_codepage; }
    int GetEntryCount() const { return m_entrycount; }
    // The Unicode value of entry k of the table in Unicode order; -1 beyond the last.
    int GetUnicodeAt(int k) const {
        return k >= 0 && k < static_cast<int>(m_byunicode.size()) ? m_entries[m_byunicode[k]].unicode : -1;
    }
    const std::string& GetPath() const { return m_path; }

private:
    struct Entry {
        int unicode;
        int local;
    };
    // The entry of the key in the index (first in file order), or null.
    const Entry* Find(const std::vector<int>& index, int key, int Entry::* side) const;
    int LocalLookup(const char* character, unsigned char* out) const;
    template <typename Convert>
    int ToUnicodeString(const char* text, unsigned char* out, int splitCodePage, Convert convert);

    std::string m_path;
    int m_entrycount = 0;
    std::vector<Entry> m_entries;
    int m_loaded = 0;
    std::vector<int> m_byunicode;
    std::vector<int> m_bylocal;
    // The local code of the Unicode value by the index; false when it has none.
    bool LocalOf(int unicode, int* local);
    // The answers of the last Unicode values looked up, dropped with the indexes.
    struct Clocalanswer {
        bool found;
        int local;
    };
    Cpanswers<Clocalanswer> m_localanswers;
    int m_n = 0;
    int m_add = 0;
    int m_codepage = 0;
};

class Cwunicodeinf : public Cwunicode {
public:
    Cwunicodeinf() = default;
    ~Cwunicodeinf() override = default;
    int SetFile(int charset, const char* path);
    int EnsureLoaded();
    int GetCharset() const { return m_charset; }
    const std::string& GetFile() const { return m_file; }

private:
    int m_charset = -1;
    std::string m_file;
};

class Cwuniworld {
public:
    Cwuniworld() = default;
    virtual ~Cwuniworld() = default;
    Cwuniworld(const Cwuniworld&) = delete;
    Cwuniworld& operator=(const Cwuniworld&) = delete;

    int LoadList(const char* folder, const char* listName);
    int Register(int charset, const char* path);
    Cwunicodeinf* Find(int charset);
    Cwunicode* GetTable(int charset, int* error);
    Cwunicode* GetTableForCodePage(int codePage, int* error);
    Cwunicode* GetLocaleTable(int* codePage);
    // The table registered i-th (from 0), loaded; null with the error otherwise.
    Cwunicode* GetTableAt(int index, int* error);
    int GetCount() const { return m_count; }

private:
    int m_capacity = 8;
    int m_count = 0;
    Cwunicodeinf m_tables[8];
};

// The library's global lock: the table set is shared by every document of the process.
class Ccommemlock;
Ccommemlock* GetLibraryLock();

// A path written with "\" or "/" as the file system takes it.
std::string NativeTablePath(const char* path);
