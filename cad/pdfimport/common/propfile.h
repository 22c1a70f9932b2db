// Line-oriented settings files: the key-value reader, the property list (ordered pairs
// of name and value, names may repeat) and the property file, which fills a property
// list from one named block ("name={" ... "}").
#pragma once

#include "cad/pdfimport/common/stdfile.h"
#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/common/wstring.h"

// Reads "key=value" lines: comments ("#" first) and empty lines skipped.
class Ccomkeyvalfile : public Ccomfile {
public:
    explicit Ccomkeyvalfile(int trim) : m_trim(trim) {}
    ~Ccomkeyvalfile() override { m_reader.Close(); }

    int Open(const char* path, const char* mode) { return m_reader.Open(path, mode); }
    int Close() { return m_reader.Close(); }
    // 0 (end of file in eof), the line reader's code, or -200 for a null eof.
    int ReadNext(int* eof, int* hasSeparator);
    // -21 at the end of the file or on a failure, else 0.
    int ReadNextOrFail(int* hasSeparator);
    // 1 when a line with that key (letter case ignored) was reached, else 0.
    int FindKey(const char* key);

    char* GetKey() const { return m_key; }
    char* GetValue() const { return m_value; }
    Ccomstdfile& GetReader() { return m_reader; }
    const char* GetFileName() const { return m_reader.GetFileName(); }

private:
    Ccomstdfile m_reader;
    int m_trim;
    int m_comment = '#';
    int m_separator = '=';
    char* m_key = nullptr;
    char* m_value = nullptr;
};

struct Ccompropname {
    const char* name;
    const char* value;
};

class Ccompropmem {
public:
    Ccompropmem() = default;
    Ccompropmem(const Ccompropmem&) = delete;
    Ccompropmem& operator=(const Ccompropmem&) = delete;
    virtual ~Ccompropmem() = default;

    virtual void Clear();
    virtual int CopyFrom(const Ccompropmem& other);

    // Copies of both (null as ""); 0 or -201.
    int Add(const char* name, const char* value);
    int AddInt(const char* name, long value);
    int AddDouble(const char* name, double value);
    int AddHexByte(const char* name, unsigned char value);
    int AddHexWord(const char* name, int value);
    int AddPtr(const char* name, const void* pointer);
    int GetCount() const { return m_names.GetCount(); }
    int GetPair(int index, Ccompropname* pair) const;
    const char* FindValue(const char* name, int* index) const;
    const char* FindByNumber(long number, int* index) const;
    const char* GetLongestValue(int* index) const;
    int GetLongestLength(int* index) const;

protected:
    Cstrtbl m_names;
    Cstrtbl m_values;
};

class Ccompropfile : public Ccompropmem {
public:
    Ccompropfile() = default;
    ~Ccompropfile() override = default;

    void Clear() override;
    int CopyFrom(const Ccompropmem& other) override;
    virtual int AddPair(const char* name, const char* value) { return Add(name, value); }
    // 1 with a pair in the reader's key and value, 0 at the end, -21 for a key of blanks.
    virtual int ReadPair(Ccomkeyvalfile* reader, Cwstring* work);

    // Reads the block: 1, or a negative code (-21 with "Filename" and "key:" when the
    // file has no such block and report is set).
    int LoadBlock(const char* path, const char* block, int report, int keep);
    int IsLoaded() const { return m_loaded; }
    const char* GetFileName() const { return m_filename.GetStr(); }

protected:
    int m_loaded = 0;
    Cwstring m_filename;
};

// Splits a caller's text at blanks and tabs.
class Ccomsscans {
public:
    Ccomsscans() = default;
    virtual ~Ccomsscans() = default;
    void SetText(const char* text) { m_position = text; }
    const char* NextToken(Cwstring* out);

private:
    const char* m_position = nullptr;
};

void com_trimleftset(char* text, const char* set);
void com_trimrightset(char* text, const char* set, int single);
void com_trimset(char* text, const char* set, int single);
// 1 when the first character is one of "yt1YT".
int com_yesno(const char* text);
// The same for a switch read from a file; a first character that is neither a yes nor one
// of "nf0NF" is noted through com_debughook.
int com_parsebool(const char* text);
