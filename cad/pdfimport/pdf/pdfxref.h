// The cross-reference: sections (tables and cross-reference streams) newest first, each
// of subsections, answering where indirect object n starts. Table entries are read from
// the file at each lookup; stream rows from the decoded stream.
#pragma once

#include <cstdint>
#include <string>

#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/pdf/objstream.h"
#include "cad/pdfimport/pdf/pdfstream.h"

class Cpdfbase;

struct Cxreobjex {
    int m_number = 0;
    int m_generation = 0;
    std::int64_t m_offset = 0;
    int m_inuse = 0;
    Cobjstream* m_objstream = nullptr;
};

class Cxrefblkcom {
public:
    virtual ~Cxrefblkcom() = default;
    // 1 with the entry filled; -11 outside the subsection; other negative errors.
    virtual int Lookup(int number, Cxreobjex* entry) = 0;
    int Covers(int number) const {
        return number >= m_first && static_cast<std::int64_t>(number) < static_cast<std::int64_t>(m_first) + m_count;
    }

    int m_first = 0;
    int m_count = 0;
    std::int64_t m_start = 0;
};

// A subsection of a table: entries of `m_stride` bytes from m_start (0: not uniform, found
// from the type letter of the entry before).
class Cxrefblk : public Cxrefblkcom {
public:
    explicit Cxrefblk(Cpdfinput* input) : m_input(input) {}
    int Lookup(int number, Cxreobjex* entry) override;

    Cpdfinput* m_input;
    int m_stride = 20;
};

// The decoded rows of a cross-reference stream, shared by its subsections.
struct Cxrefrows {
    std::string bytes;
};

class Cxrefstream : public Cxrefblkcom {
public:
    Cxrefstream(std::shared_ptr<Cxrefrows> rows, Cpdfbase* document) : m_rows(std::move(rows)), m_document(document) {}
    int Lookup(int number, Cxreobjex* entry) override;
    Cobjstream* GetObjectStream(int number);

    int m_w[3] = {};
    int m_rowsize = 0;
    std::shared_ptr<Cxrefrows> m_rows;
    Cpdfbase* m_document;
};

// One section: its subsections in file order; a hybrid file's table section also has the
// stream named by /XRefStm, asked for what the table does not hold or marks free.
class Cxrefstbl : public Cptrtbl {
public:
    Cxrefstbl() : Cptrtbl(1) {}
    ~Cxrefstbl() override;
    void* CopyItem(void* item) override { return item; }
    void DeleteItem(void* item) override { delete static_cast<Cxrefblkcom*>(item); }
    int Lookup(int number, Cxreobjex* entry);
    void SortByFirst();

    Cxrefstbl* m_hybrid = nullptr;  // owned
};

class Cxrefstbltbl : public Cptrtbl {
public:
    Cxrefstbltbl() : Cptrtbl(1) {}
    ~Cxrefstbltbl() override { RemoveAll(); }
    void* CopyItem(void* item) override { return item; }
    void DeleteItem(void* item) override { delete static_cast<Cxrefstbl*>(item); }
    int Lookup(int number, Cxreobjex* entry);

    Cobjstreamtbl m_objstreams;
};

// The trailer: the first value of each key is kept (the newest section's).
class Cpdftrailer : public Cpdfdictionary {
public:
    virtual int Read();
    int ReadKey(int index) override;
    int ReadID();

    int m_size = 0;
    int m_sizeset = 0;
    unsigned long m_prev = 0;
    unsigned long m_xrefstm = 0;
    std::int64_t m_encryptpos = 0;  // the offset of the /Encrypt value, 0 when none
    std::int64_t m_idpos = 0;
    std::string m_id;               // the first /ID string's bytes
    char m_root[32] = {};
    char m_info[32] = {};
};

// The dictionary of a cross-reference stream.
class Cxrefsread : public Cpdfstreamcom {
public:
    int Read() override;
    int ReadKey(int index) override;
    // Hands the trailer values to the document's trailer.
    void CopyTrailer(Cpdftrailer* trailer);

    int m_size = -1;
    unsigned long m_prev = 0;
    std::int64_t m_encryptpos = 0;
    std::int64_t m_idpos = 0;
    std::string m_id;
    char m_root[32] = {};
    char m_info[32] = {};
    Cpdflongtbl m_w;
    Cpdflongtbl m_index;
};
