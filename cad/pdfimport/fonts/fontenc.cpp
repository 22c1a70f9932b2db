/*
 * Looks glyphs up in fixed tables by code or by name. A map fills itself with pointers to static
 * rows, SetKind sorts an index by the chosen key, and the Find calls search that index, so SetKind
 * has to come first. The differences table works alike, with BuildIndex before FindByCode, but
 * owns copies of its entries. The comparison functions handed to the index take two pointers and
 * nothing else, so the kind in use reaches them through a thread-local variable set just before
 * each build or search.
 */
#include "cad/pdfimport/fonts/fontenc.h"

#include <cstring>
#include <new>
#include <string_view>

#include "cad/pdfimport/common/comerr.h"

namespace {

#include "cad/pdfimport/fonts/fonttables.inc"

int Record(int code) {
    comerr_set(code, nullptr, __LINE__);
    return code;
}

// Null counts as empty text. The result is a view into the caller's characters, so it must not
// outlive them.
std::string_view Trimmed(const char* text) {
    std::string_view s = text != nullptr ? text : "";
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

int Order(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }

// The lookup keys: a code, or a name. Rows are compared with a row or a key of the kind.
struct Key {
    int code;
    const char* name;
};

template <typename Row, int (*KeyOfRow)(const Row*, int)>
struct Keyed {
    // One variable per row type and thread: the Latin and Symbol maps do not disturb one another,
    // but two Latin maps on a thread share it.
    static thread_local int kind;
    static int Rows(const void* a, const void* b) {
        const auto* x = static_cast<const Row*>(a);
        const auto* y = static_cast<const Row*>(b);
        // A negative key means "compare by name". Real codes are unsigned in the rows, so none can
        // be mistaken for it.
        if (KeyOfRow(x, kind) < 0) return CompareNameToken(x->name, y->name);
        return Order(KeyOfRow(x, kind), KeyOfRow(y, kind));
    }
    // For a search the row comes first and the Key second; swapping them would reverse the sign of
    // the result and send the search the wrong way.
    static int Find(const void* a, const void* b) {
        const auto* x = static_cast<const Row*>(a);
        const auto* key = static_cast<const Key*>(b);
        if (KeyOfRow(x, kind) < 0) return CompareNameToken(x->name, key->name);
        return Order(KeyOfRow(x, kind), key->code);
    }
};
template <typename Row, int (*KeyOfRow)(const Row*, int)>
thread_local int Keyed<Row, KeyOfRow>::kind = 0;

// The code of a row for a code kind; -1 for the name kind.
int LatinKey(const Cfontencrow* row, int kind) {
    switch (kind) {
        case kEncStandard: return row->standard;
        case kEncWinAnsi: return row->winansi;
        case kEncMacRoman: return row->macroman;
        default: return -1;
    }
}

int SymbolKey(const Csymbolrow* row, int kind) {
    switch (kind) {
        case kSymCode: return row->code;
        case kSymUnicode: return row->unicode;
        default: return -1;
    }
}

using LatinKeyed = Keyed<Cfontencrow, LatinKey>;
using SymbolKeyed = Keyed<Csymbolrow, SymbolKey>;

int DiffOrder(const void* a, const void* b) {
    return Order(static_cast<const Cfntdifent*>(a)->code, static_cast<const Cfntdifent*>(b)->code);
}
// The key here is a plain int, not a Key, matching the address FindByCode passes.
int DiffFind(const void* a, const void* b) { return Order(static_cast<const Cfntdifent*>(a)->code, *static_cast<const int*>(b)); }

}  // namespace

// The comparison is by bytes, so case counts: "Lslash" and "lslash" differ. A leading slash is
// kept, and null equals blank text.
int CompareNameToken(const char* a, const char* b) {
    const std::string_view x = Trimmed(a), y = Trimmed(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

unsigned char MapZapfDingbatsCode(unsigned char code) {
    switch (code) {
        case 0x33:
        case 0x34: return 0xFC;
        case 0x48: return 0xAB;
        default: return code;
    }
}

// The results equal kEncStandard, kEncWinAnsi and kEncMacRoman, so they are valid kinds for
// Cfontencmap::SetKind.
int LookupBaseEncoding(const char* name) {
    const std::string_view n = Trimmed(name);
    if (n == "/WinAnsiEncoding" || n == "WinAnsiEncoding") return 1;
    if (n == "/MacRomanEncoding" || n == "MacRomanEncoding" || n == "/MacExpertEncoding" || n == "MacExpertEncoding")
        return 2;
    return 0;
}

// ---- Cfontencmap ----

Cfontencmap::Cfontencmap() : Cptrtbl(0) {
    // The cast is there because the table stores void pointers; RowAt and FindGlyph hand the rows
    // back as const.
    for (const Cfontencrow& row : kLatinRows) AddItem(const_cast<Cfontencrow*>(&row));
}

int Cfontencmap::SetKind(int kind) {
    if (kind != kEncStandard && kind != kEncMacRoman && kind != kEncGlyphName) kind = kEncWinAnsi;
    // The kind is normalised before this test, so asking for 7 while WinAnsi is current costs
    // nothing. The initial -99 matches no kind, so the first call builds.
    if (kind == m_kind && m_index.IsBuilt()) return 0;
    LatinKeyed::kind = kind;
    if (m_index.Build(*this, LatinKeyed::Rows, LatinKeyed::Find) < 0) return Record(-201);
    m_kind = kind;
    return 0;
}

const Cfontencrow* Cfontencmap::FindGlyph(int code) {
    if (m_kind == kEncGlyphName || code == 0) return nullptr;
    // Set again for each search, since another map on this thread may have left a different kind.
    // Searching a name index with codes would compare the wrong fields.
    LatinKeyed::kind = m_kind;
    const Key key{code, nullptr};
    return static_cast<const Cfontencrow*>(m_index.Find(&key));
}

const Cfontencrow* Cfontencmap::FindGlyph(const char* name) {
    if (m_kind != kEncGlyphName || name == nullptr) return nullptr;
    LatinKeyed::kind = m_kind;
    const Key key{0, name};
    return static_cast<const Cfontencrow*>(m_index.Find(&key));
}

// ---- Csymbolmap ----

Csymbolmap::Csymbolmap(int leaveEmpty) : Cptrtbl(0) {
    if (leaveEmpty == 1) return;
    for (const Csymbolrow& row : kSymbolRows) AddItem(const_cast<Csymbolrow*>(&row));
}

int Csymbolmap::SetKind(int kind) {
    // The fallback here is the name kind, unlike the Latin map's WinAnsi.
    if (kind != kSymCode && kind != kSymUnicode) kind = kSymGlyphName;
    if (kind == m_kind && m_index.IsBuilt()) return 0;
    SymbolKeyed::kind = kind;
    if (m_index.Build(*this, SymbolKeyed::Rows, SymbolKeyed::Find) < 0) return Record(-201);
    m_kind = kind;
    return 0;
}

const Csymbolrow* Csymbolmap::Find(int key) {
    if (m_kind == kSymGlyphName) return nullptr;
    SymbolKeyed::kind = m_kind;
    const Key k{key, nullptr};
    return static_cast<const Csymbolrow*>(m_index.Find(&k));
}

const Csymbolrow* Csymbolmap::Find(const char* name) {
    if (m_kind != kSymGlyphName || name == nullptr) return nullptr;
    SymbolKeyed::kind = m_kind;
    const Key k{0, name};
    return static_cast<const Csymbolrow*>(m_index.Find(&k));
}

// ---- Cfntdiftbl ----

void* Cfntdiftbl::CopyItem(void* item) {
    // The copy belongs to the table and is released by DeleteItem; null when memory runs out.
    auto* copy = new (std::nothrow) Cfntdifent;
    if (copy != nullptr) *copy = *static_cast<const Cfntdifent*>(item);
    return copy;
}

void Cfntdiftbl::DeleteItem(void* item) { delete static_cast<Cfntdifent*>(item); }

int Cfntdiftbl::IsEqual(const Clongtbl& other) const {
    const auto* table = dynamic_cast<const Cfntdiftbl*>(&other);
    if (table == nullptr || table->GetCount() != GetCount()) return 0;
    // Entries are compared by position, so the same differences in another order are unequal, as
    // are tables where just one has its mapped codes resolved.
    for (int i = 0; i < GetCount(); ++i) {
        const Cfntdifent* a = EntryAt(i);
        const Cfntdifent* b = table->EntryAt(i);
        if (std::strcmp(a->name, b->name) != 0 || a->mapped != b->mapped || a->code != b->code) return 0;
    }
    return 1;
}

int Cfntdiftbl::BuildIndex() { return m_index.Build(*this, DiffOrder, DiffFind) < 0 ? Record(-201) : 0; }

Cfntdifent* Cfntdiftbl::FindByCode(int code) { return static_cast<Cfntdifent*>(m_index.Find(&code)); }

// The list is static and must not be freed. Index 0 is code 32, so the width of code 65 is at
// index 33; stop at the -1 before indexing further.
const int* StandardWidthList(int font) {
    switch (font) {
        case kWidthsHelvetica: return kHelveticaWidths;
        case kWidthsHelveticaBold: return kHelveticaBoldWidths;
        case kWidthsTimesRoman: return kTimesRomanWidths;
        case kWidthsTimesBold: return kTimesBoldWidths;
        case kWidthsTimesItalic: return kTimesItalicWidths;
        case kWidthsTimesBoldItalic: return kTimesBoldItalicWidths;
        case kWidthsSymbol: return kSymbolWidths;
        case kWidthsZapfDingbats: return kZapfDingbatsWidths;
        default: return nullptr;
    }
}
