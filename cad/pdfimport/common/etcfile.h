// Keyword block files of the settings folder: "key=value" lines whose keys a derived
// class's keyword table names with an identifier and a value type; lists, raw bytes and
// nested blocks run over several lines up to a line "}".
#pragma once

#include <cstdint>

#include "cad/pdfimport/common/propfile.h"

struct Ccometckey {
    std::int32_t id;
    const char* name;  // null ends a group
    std::int32_t type;
};

// Value types of the keyword table.
enum : std::int32_t {
    kEtcText = 1, kEtcTextList = 2, kEtcInt = 3, kEtcIntList = 4, kEtcRaw = 5, kEtcReal = 6,
    kEtcRealList = 7, kEtcIntList9 = 9, kEtcIntList11 = 11, kEtcYesNo = 12, kEtcYesNoList = 13,
    kEtcBlock = 14, kEtcHandler = 15, kEtcHandlerInt = 77,
};

class Ccometcfile {
public:
    explicit Ccometcfile(int trim) : m_trim(trim) { Reset(1); }
    Ccometcfile(const Ccometcfile&) = delete;
    Ccometcfile& operator=(const Ccometcfile&) = delete;
    virtual ~Ccometcfile() { Reset(0); }

    virtual void Reset(int keepPath);
    // The groups of entries, ended by a null group.
    virtual const Ccometckey* const* GetKeywordTable() = 0;
    virtual int SetValue(std::int32_t id, const void* value, int index, Ccomkeyvalfile* reader) = 0;
    virtual int OnUnknownKey(Ccomkeyvalfile*) { return 0; }
    virtual void* CreateObject(std::int32_t id, int* error);
    // ownership: 0 left to the maker, 1 a single object, 2 an array it heads.
    virtual Ccometcfile* CreateChild(std::int32_t id, int* error, int* ownership);

    int ReadFile(const char* path, int mustExist);
    int ReadBlock(Ccomkeyvalfile* reader);

    // Nested blocks deeper than this are refused as a read error.
    static constexpr int kMaxDepth = 32;

protected:
    Cwstring m_path;

private:
    int ReadBlockAt(Ccomkeyvalfile* reader, int depth);
    const Ccometckey* Lookup(const char* key) const;
    int ReadError(Ccomkeyvalfile* reader);

    Ccomlocalmem m_bytes;
    const Ccometckey* const* m_table = nullptr;
    int m_trim;
};

struct Ccomlkeylval {
    std::int32_t key;
    std::int32_t value;
};

class Ccomlkeylvallist : public Cptrtbl {
public:
    Ccomlkeylvallist() = default;
    ~Ccomlkeylvallist() override { RemoveAll(); }
    void* CopyItem(void* item) override { return item; }
    void DeleteItem(void* item) override { delete static_cast<Ccomlkeylval*>(item); }
    Ccomlkeylval* Add(std::int32_t key, std::int32_t value);
    Ccomlkeylval* Find(std::int32_t key) const;
};
