// The base of every dictionary reader: it walks a dictionary key by key and hands each
// key of its table to a virtual handler. Nothing is kept of a dictionary but what the
// handlers take: typed values, or saved positions (Cpdfreadsts) of sub-dictionaries and
// arrays read later.
#pragma once

#include <cstdio>

#include "cad/pdfimport/common/comfile.h"
#include "cad/pdfimport/pdf/pdfinput.h"

class Cpdfbase;

// A table that doubles its room when full: for tables whose size the input sets, which
// would be copied over and over while growing by a fixed step.
class Cpdflongtbl : public Clongtbl {
public:
    int Add(Clongval value) override {
        if (m_count == m_capacity && m_capacity > m_growstep) m_growstep = m_capacity;
        return Clongtbl::Add(value);
    }
};

class Cpdfdictionary {
public:
    Cpdfdictionary() = default;
    virtual ~Cpdfdictionary() = default;
    Cpdfdictionary(const Cpdfdictionary&) = delete;
    Cpdfdictionary& operator=(const Cpdfdictionary&) = delete;

    // The handler of key table entry `index`; the base takes nothing.
    virtual int ReadKey(int index);
    // The handler of a key at the dictionary's own level that the table does not hold;
    // the base steps over a name value.
    virtual int ReadOtherKey(const char* key);

    // Walks the dictionary at the tokenizer (following a reference) with the key table
    // (null-terminated, compared exactly); 0 or the first negative handler result.
    int ReadKeys(const char* const* keys);
    // The position of the dictionary (array) value at the tokenizer into *snapshot (made
    // on first use), then on past the value; -180 when a reference names an absent object.
    int SaveDictionaryPosition(Cpdfreadsts** snapshot);
    int SaveArrayPosition(Cpdfreadsts** snapshot);
    // The same for an optional part: an absent object leaves no position and gives 0.
    int SaveOptionalPosition(Cpdfreadsts** snapshot, int array);
    // The number and generation of m_label; both 0 when it is empty, -23 when it does
    // not parse.
    int GetObjectNumber(int* number, int* generation) const;
    void CopyBinding(const Cpdfdictionary* other);
    void SetFirstMember(Cpdfinput* input) { m_ipdf = input; }
    void Bind(Cpdfinput* input, Cpdfbase* parent) {
        m_ipdf = input;
        m_parent = parent;
    }
    // 0, or -13 with "PDF" and which binding is missing.
    int CheckBinding() const;
    void SetLabel(const char* header);

    Cpdfinput* m_ipdf = nullptr;
    Cpdfbase* m_parent = nullptr;
    char m_label[32] = {};

protected:
    int SavePosition(Cpdfreadsts** snapshot, int array);
};

// A temporary file in the private temporary folder: created exclusively, written, read
// back, and deleted when closed.
class Cpdftmpfile {
public:
    Cpdftmpfile() = default;
    ~Cpdftmpfile() { Close(); }
    Cpdftmpfile(const Cpdftmpfile&) = delete;
    Cpdftmpfile& operator=(const Cpdftmpfile&) = delete;

    // 0, or the temporary file holder's error (-31, -9999), -20 when it cannot be opened.
    int Create(const char* folder, const char* prefix, const char* mode);
    // Closes and deletes the file.
    void Close();
    // Closes the stream and opens the file again: -200 without a name.
    int Reopen(const char* mode);
    void CloseStream();
    FILE* GetStream() const { return m_fp; }
    const char* GetName() const { return m_name.GetName(); }

private:
    FILE* m_fp = nullptr;
    Ccomlocaltmp m_name;
};
