/*
 * Reads file references into text names and saved positions of embedded files. Each Read hands its
 * key table to ReadKeys, which calls back ReadKey with the index of the matched entry.
 * Cpdffilespec passes the /EF value to a Cpdfembedfile that it owns and binds to the same
 * tokenizer and parent. The Assign methods copy deeply, so source and copy each delete their own
 * objects.
 */
#include "cad/pdfimport/pdf/pdffilespec.h"

#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/pdf/pdfbase.h"

namespace {

int Record(int code) {
    comerr_set(code, nullptr, __LINE__);
    return code;
}

// The order of each table fixes the indexes used in ReadKey: /EF is entry 2 here, so a key put
// before it would shift the cases.
const char* const kFileSpecKeys[] = {"/F", "/UF", "/EF", "/DOS", "/Unix", "/Mac", nullptr};
const char* const kEmbedFileKeys[] = {"/F", "/DOS", "/Unix", "/Mac", nullptr};

}  // namespace

void Cpdfembedfile::Clear() {
    for (Cpdfreadsts** position : {&m_file, &m_dos, &m_mac, &m_unix}) {
        delete *position;
        *position = nullptr;
    }
}

int Cpdfembedfile::Read() { return ReadKeys(kEmbedFileKeys); }

int Cpdfembedfile::ReadKey(int index) {
    if (int r = CheckBinding(); r < 0) return r;
    // This follows kEmbedFileKeys, with /Unix before /Mac, and not the order of the members in the
    // class.
    Cpdfreadsts** members[] = {&m_file, &m_dos, &m_unix, &m_mac};
    if (index < 0 || index > 3) return 0;
    return SaveOptionalPosition(members[index], 0);
}

int Cpdfembedfile::Assign(const Cpdfembedfile& other) {
    Clear();
    Cpdfreadsts* const from[] = {other.m_file, other.m_dos, other.m_mac, other.m_unix};
    Cpdfreadsts** to[] = {&m_file, &m_dos, &m_mac, &m_unix};
    for (int i = 0; i < 4; ++i) {
        if (from[i] == nullptr) continue;
        *to[i] = new (std::nothrow) Cpdfreadsts(*from[i]);
        if (*to[i] == nullptr) return Record(-201);
    }
    CopyBinding(&other);
    return 0;
}

void Cpdffilespec::Clear() {
    delete m_embedded;
    m_embedded = nullptr;
}

int Cpdffilespec::Read() { return ReadKeys(kFileSpecKeys); }

int Cpdffilespec::ReadKey(int index) {
    if (int r = CheckBinding(); r < 0) return r;
    switch (index) {
        case 0: return m_parent->ReadText(&m_filename);
        case 1: return m_parent->ReadText(&m_unicodename);
        case 2: {
            // A second /EF key replaces the first reader instead of leaking it.
            Clear();
            m_embedded = new (std::nothrow) Cpdfembedfile;
            if (m_embedded == nullptr) return Record(-201);
            m_embedded->Bind(m_ipdf, m_parent);
            const int result = m_embedded->Read();
            // A reference to an absent object counts as no embedded file, so the names already
            // read stay usable.
            if (result == Cpdfbase::kAbsent) {
                Clear();
                return 0;
            }
            return result;
        }
        case 3: return m_parent->ReadText(&m_dosname);
        case 4: return m_parent->ReadText(&m_unixname);
        case 5: return m_parent->ReadText(&m_macname);
        default: return 0;
    }
}

int Cpdffilespec::Assign(const Cpdffilespec& other) {
    Clear();
    m_filename = other.m_filename;
    m_dosname = other.m_dosname;
    m_macname = other.m_macname;
    m_unixname = other.m_unixname;
    m_unicodename = other.m_unicodename;
    if (other.m_embedded != nullptr) {
        m_embedded = new (std::nothrow) Cpdfembedfile;
        if (m_embedded == nullptr) return Record(-201);
        if (int r = m_embedded->Assign(*other.m_embedded); r < 0) return r;
    }
    CopyBinding(&other);
    return 0;
}
