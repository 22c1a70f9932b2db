/*
 * Loads a font's /ToUnicode value into a map and later rewrites that map so that its entries suit
 * a substitute font. LoadToUnicode jumps the shared reader to the stored position, builds either
 * an identity or a parsed map, and puts the reader back. AssignSubstituteCodes then works on the
 * loaded map: it adds the codes the map lacks, picks a code page, and replaces values that are
 * missing, repeated or not expressible. The substitute table and the zero-code list it fills are
 * created on first use and belong to the map.
 */
#include "cad/pdfimport/fonts/tounicode.h"

#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/fonts/pdffont.h"
#include "cad/pdfimport/pdf/pdfbase.h"
#include "cad/pdfimport/pdf/pdfstream.h"
#include "cad/pdfimport/pdf/pdfunicode.h"

namespace {

// Records the error and hands the code back, so a failure can be recorded and returned in one
// statement.
int Record(int code) {
    comerr_set(code, nullptr, __LINE__);
    return code;
}

// The value's character in the table's code page into out (3 bytes): true when it has
// one. Values beyond the 16-bit plane have none.
bool ToLocal(Cwunicode* table, std::int32_t value, char* out, int userDefined) {
    // A null table counts as having no character, which lets callers pass a code page that could
    // not be selected.
    if (table == nullptr || value < 0 || value > 0xFFFF) return false;
    // The converter takes the high byte first: 0x4E01 goes in as 4E 01.
    const unsigned char ucs[2] = {static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    return table->UnicodeCharToLocal(ucs, out, userDefined) == 1;
}

// The replaced code of a substitute: first byte * 256 + second byte.
std::int32_t ReplacedCodeValue(const char* character) {
    const auto* p = reinterpret_cast<const unsigned char*>(character);
    // A one-byte character moves to the high byte: 'A' (0x41) gives 0x4100, while LocalCodeValue
    // gives 0x41. Empty text gives 0, which AssignSubstituteCodes reads as nothing to record.
    return p[0] * 256 + (p[0] != 0 ? p[1] : 0);
}

}  // namespace

std::int32_t LocalCodeValue(const char* character) {
    const auto* p = reinterpret_cast<const unsigned char*>(character);
    if (p[0] == 0) return 0;
    // The second byte is read whenever the first is not zero, so a one-byte character must be
    // followed by a zero byte.
    return p[1] == 0 ? p[0] : p[0] * 256 + p[1];
}

// ---- Cdummycodetbl ----

void* Cdummycodetbl::CopyItem(void* item) {
    // The table holds its own heap copy, which is why Add can pass the address of a local entry.
    auto* copy = new (std::nothrow) Cdummycode;
    if (copy != nullptr) *copy = *static_cast<const Cdummycode*>(item);
    return copy;
}

void Cdummycodetbl::DeleteItem(void* item) { delete static_cast<Cdummycode*>(item); }

int Cdummycodetbl::Add(std::int32_t substitute, std::int32_t replaced, std::int32_t flag) {
    // The fields are in a different order from the parameters: replaced comes first, then
    // substitute.
    Cdummycode entry{replaced, substitute, flag};
    return AddItem(&entry) < 0 ? Record(-201) : 0;
}

const Cdummycode* Cdummycodetbl::FindByCode(std::int32_t substitute) const {
    for (int i = 0; i < GetCount(); ++i) {
        const auto* entry = static_cast<const Cdummycode*>(ItemAt(i));
        if (entry->substitute == substitute) return entry;
    }
    return nullptr;
}

// ---- Ctounicode ----

Ctounicode::Ctounicode(int laterWins, int identity) : m_identity(identity) { m_laterwins = laterWins; }

Ctounicode::~Ctounicode() {
    delete m_substitutes;
    delete m_zerocodes;
}

std::int32_t Ctounicode::Lookup(std::int32_t code, int rangeStart) {
    if (m_identity) return code;
    return Cpcidmap::Lookup(code, rangeStart);
}

int Ctounicode::IsEqual(const Clongtbl& other) const {
    // A table of another type is never equal, and an identity map never equals a parsed one. Two
    // identity maps are equal without a look at their entries.
    const auto* map = dynamic_cast<const Ctounicode*>(&other);
    if (map == nullptr || map->m_identity != m_identity) return 0;
    return m_identity ? 1 : Cpcidmap::IsEqual(other);
}

std::int32_t Ctounicode::FindSubstitute(std::int32_t substitute, std::int32_t* flag) const {
    const Cdummycode* entry = m_substitutes != nullptr ? m_substitutes->FindByCode(substitute) : nullptr;
    // The flag is set to 0 when nothing is found, so the caller's variable does not keep an old
    // value.
    if (flag != nullptr) *flag = entry != nullptr ? entry->flag : 0;
    return entry != nullptr ? entry->replaced : 0;
}

int Ctounicode::IsZeroCodeText(std::int32_t local) const {
    return m_zerocodes != nullptr && m_zerocodes->Contains(local) ? 1 : 0;
}

int Ctounicode::AddSubstitute(std::int32_t substitute, std::int32_t replaced, std::int32_t flag) {
    if (m_substitutes == nullptr) m_substitutes = new (std::nothrow) Cdummycodetbl;
    if (m_substitutes == nullptr) return Record(-201);
    return m_substitutes->Add(substitute, replaced, flag);
}

int Ctounicode::AddZeroCode(std::int32_t local) {
    if (m_zerocodes == nullptr) m_zerocodes = new (std::nothrow) Clongtbl;
    if (m_zerocodes == nullptr) return Record(-201);
    return m_zerocodes->Add(local) < 0 ? Record(-201) : 0;
}

int Ctounicode::AddZeroCodeText(const char* text) {
    if (text == nullptr || text[0] == '\0') return 0;
    return AddZeroCode(LocalCodeValue(text));
}

// The pointers must become null after the deletes: the adding methods create a table only when the
// pointer is null, and the destructor deletes both again.
void Ctounicode::Reset() {
    RemoveAll();
    delete m_substitutes;
    m_substitutes = nullptr;
    delete m_zerocodes;
    m_zerocodes = nullptr;
}

int Ctounicode::AddAddedEntry(std::int32_t code) {
    // A range of one code with ordinal and value both 0; AssignSubstituteCodes recognises its
    // added entries by these two zeros.
    Ccidmapentry entry{0, code, code, 0};
    return AddItem(&entry) < 0 ? Record(-201) : 0;
}

// ---- Loading ----

int Cpdffntcom::LoadToUnicode() {
    if (int r = CheckBinding(); r < 0) return r;
    // A composite font loads its descendant's map first, even when it has no /ToUnicode position
    // of its own.
    if (auto* composite = dynamic_cast<Cpdftype0fnt*>(this); composite != nullptr && composite->m_descendant != nullptr) {
        if (int r = composite->m_descendant->LoadToUnicode(); r < 0) return r;
    }
    // The position is used up by the load, so a second call returns here and keeps the map from
    // the first.
    if (m_tounicodepos == nullptr) return 0;
    delete m_tounicode;
    m_tounicode = nullptr;
    Cpdfreadsts back;
    m_ipdf->SaveState(&back);
    m_ipdf->RestoreState(m_tounicodepos);
    delete m_tounicodepos;
    m_tounicodepos = nullptr;
    // From here on each exit must go through finish, or the reader would stay at the /ToUnicode
    // value and the caller would go on reading from there.
    const auto finish = [&](int code) {
        m_ipdf->RestoreState(&back);
        return code;
    };
    int error = 0;
    const int kind = m_parent->ValueKind(&error, nullptr, nullptr);
    if (error < 0) return finish(error);
    if (kind == 4) {
        char name[128] = {};
        if (int r = m_parent->ReadName(name); r < 0) return finish(r);
        if (std::strcmp(name, "/Identity") == 0 || std::strcmp(name, "/Identity-H") == 0 ||
            std::strcmp(name, "/Identity-V") == 0) {
            m_tounicode = new (std::nothrow) Ctounicode(1, 1);
            if (m_tounicode == nullptr) return finish(Record(-201));
        }
        return finish(0);
    }
    // Only a name (4) or a stream (2) can give a map; other kinds leave the font without one and
    // are no error.
    if (kind != 2) return finish(0);
    Cpdfstreamdat stream;
    stream.Bind(m_ipdf, m_parent);
    int r = stream.Read();
    if (r == Cpdfbase::kAbsent) return finish(0);
    if (r < 0) return finish(r);
    // The map belongs to the local pointer until it is complete, so a parsing error frees it and
    // the font never holds a half-read map.
    auto map = std::unique_ptr<Ctounicode>(new (std::nothrow) Ctounicode(1, 0));
    if (!map) return finish(Record(-201));
    if (stream.GetData() != nullptr && stream.GetLength() > 0) {
        r = map->ParseCMap(stream.GetData(), static_cast<int>(stream.GetLength()));
        if (r < 0) return finish(r);
    }
    r = stream.GetObjectNumber(&map->m_objnum, &map->m_generation);
    if (r < 0) return finish(r);
    // A map without entries is dropped, so a null m_tounicode also covers a stream that mapped
    // nothing.
    if (map->GetCount() > 0) m_tounicode = map.release();
    return finish(0);
}

// ---- Substitute codes ----

int Cpdffntcom::AssignSubstituteCodes(const Clongtbl& codes) {
    Ctounicode* map = m_tounicode;
    if (map == nullptr || map->m_identity) return 0;
    if (int r = CheckBinding(); r < 0) return r;
    const bool simple = m_kind == 1 || m_kind == 3;
    // The parent has one selected code table at a time, so both are fetched by switching back and
    // forth, ending on the default.
    m_parent->SelectDefaultCodeTable();
    Cwunicode* local = m_parent->GetCodeTable();
    Cwunicode* latin = m_parent->SelectCodeTable(1252) >= 0 ? m_parent->GetCodeTable() : nullptr;
    m_parent->SelectDefaultCodeTable();
    int single = simple ? 1 : 0;
    char text[4] = {};

    // Codes the map lacks get entries of their own.
    std::vector<std::int32_t> missing;
    for (int i = 0; i < codes.GetCount(); ++i) {
        Clongval v = 0;
        codes.GetAt(i, &v);
        const auto code = static_cast<std::int32_t>(v);
        if (map->FindRange(code) == nullptr) {
            missing.push_back(code);
        } else if (simple) {
            const std::int32_t value = map->Lookup(code, 0);
            // A simple font stays with code page 1252 unless a value exists in the default page
            // but not in 1252. A value that neither page has does not decide the matter.
            if (!ToLocal(latin, value, text, 1) && ToLocal(local, value, text, 1)) single = 0;
        }
    }
    std::set<const Ccidmapentry*> added;
    if (!missing.empty()) {
        for (const std::int32_t code : missing)
            if (int r = map->AddAddedEntry(code); r < 0) return r;
        // The index has to be rebuilt before FindRange can find the new entries, and their
        // addresses are taken only after the last one has been added.
        if (int r = map->BuildCodeIndex(1); r < 0) return r;
        for (const std::int32_t code : missing)
            if (const Ccidmapentry* entry = map->FindRange(code); entry != nullptr && entry->value == 0 && entry->seq == 0)
                added.insert(entry);
    }
    if (int r = map->BuildIndex(); r < 0) return r;
    map->m_singlebyte = single;
    Cwunicode* selected = single ? latin : local;
    if (single) m_parent->SelectCodeTable(1252);

    std::int32_t counter = m_basefont[0] == '@' ? 0x4E00 : 32;
    std::set<std::int32_t> taken;
    // Changes are collected and applied after the loop, so FindByValue below still sees the
    // original values, and running out of characters leaves the entries' values as they were.
    std::vector<std::pair<int, std::int32_t>> changes;
    std::vector<std::int32_t> zeroCodes;
    std::vector<std::pair<std::int32_t, std::int32_t>> substitutes;
    // The walk runs from the end, so of two entries with the same value the later one keeps it and
    // the earlier one gets a substitute.
    for (int i = map->GetCount() - 1; i >= 0; --i) {
        Ccidmapentry* entry = map->MutableEntryAt(i);
        bool isAdded = added.count(entry) > 0;
        std::int32_t value = entry->value;
        if (!isAdded && value < 32) {
            value = 0;
            isAdded = true;
            // A control value such as 9 gets two changes, first 0 and then its substitute. Applied
            // in this order, the first clears the ordinal and the second sets the final value.
            changes.emplace_back(i, 0);
        }
        bool needs = false;
        std::int32_t replaced = 0;
        if (isAdded && value == 0) {
            needs = true;
        } else if (taken.count(value) > 0) {
            needs = true;
            // Only a repeated value is remembered. If two entries map to 'A' and the earlier one
            // receives '!', the pair recorded is 33 for 0x4100.
            if (ToLocal(selected, value, text, 1)) replaced = ReplacedCodeValue(text);
        } else if (ToLocal(selected, value, text, 1)) {
            taken.insert(value);
            if (entry->first == 0) zeroCodes.push_back(LocalCodeValue(text));
        } else {
            needs = true;
        }
        if (!needs) continue;
        for (;;) {
            // The counter is raised before use and never goes back, so the first candidate is 33
            // (0x4E01 for a name starting with '@') and no substitute is given out twice.
            if (++counter >= 0xFFFF) {
                m_parent->SelectDefaultCodeTable();
                return Record(-23);
            }
            if (counter == 0x26) continue;
            // A candidate must be expressible in the selected page and must not be a value of the
            // map, including entries the walk has not reached yet.
            if (ToLocal(selected, counter, text, 0) && map->FindByValue(counter) == nullptr) break;
        }
        changes.emplace_back(i, counter);
        if (entry->first == 0) zeroCodes.push_back(LocalCodeValue(text));
        if (replaced != 0) substitutes.emplace_back(LocalCodeValue(text), replaced);
    }
    for (const auto& [index, value] : changes) {
        map->MutableEntryAt(index)->value = value;
        if (value == 0) map->MutableEntryAt(index)->seq = 0;
    }
    // The index by value was built from the old values and no longer matches the entries.
    map->FreeValueIndex();
    m_parent->SelectDefaultCodeTable();
    for (const std::int32_t code : zeroCodes)
        if (int r = map->AddZeroCode(code); r < 0) return r;
    for (const auto& [substitute, replaced] : substitutes)
        if (int r = map->AddSubstitute(substitute, replaced, 0); r < 0) return r;
    return 0;
}
