/*
 * Fills tables of code ranges with widths, from a font's arrays or from built-in lists, and
 * answers lookups by code through a sorted index. The loaders turn text into numbers, append them
 * with AddRange, directly or through AddWidthRuns, and finish with BuildIndex. That order matters,
 * since adding an entry drops the index and GetWidth then gives 0 until it is built again.
 * Failures come back as negative codes, which the loaders pass on to their caller.
 */
#include "cad/pdfimport/fonts/widthtbl.h"

#include <cstdlib>
#include <new>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/fonts/fontenc.h"
#include "cad/pdfimport/fonts/pdffont.h"
#include "cad/pdfimport/pdf/cidmap.h"
#include "cad/pdfimport/pdf/pdfbase.h"
#include "cad/pdfimport/pdf/pdfcontent.h"

namespace {

int Record(int code) {
    comerr_set(code, nullptr, __LINE__);
    return code;
}

// Compares instead of subtracting, since the difference of two 32-bit codes can overflow.
int OrderByFirst(const void* a, const void* b) {
    const auto* x = static_cast<const Cwidthent*>(a);
    const auto* y = static_cast<const Cwidthent*>(b);
    return x->first < y->first ? -1 : (x->first > y->first ? 1 : 0);
}

// A lookup key (ordinal 0) holds the code in first.
int RangeHolds(const void* entry, const void* key) {
    const auto* e = static_cast<const Cwidthent*>(entry);
    const std::int32_t code = static_cast<const Cwidthent*>(key)->first;
    // For the range 10 to 20, code 25 gives -1 (search higher), 5 gives 1 (search lower) and 15
    // gives 0. The signs must agree with the ascending order of OrderByFirst.
    return e->last < code ? -1 : (e->first > code ? 1 : 0);
}

}  // namespace

void* Cwidthtbl::CopyItem(void* item) {
    auto* copy = new (std::nothrow) Cwidthent;
    if (copy != nullptr) *copy = *static_cast<const Cwidthent*>(item);
    return copy;
}

void Cwidthtbl::DeleteItem(void* item) { delete static_cast<Cwidthent*>(item); }

// The index goes first, as it refers to entries that the base class is about to delete.
void Cwidthtbl::RemoveAll() {
    m_index.Free();
    Cptrtbl::RemoveAll();
    m_nextordinal = 1;
}

// Entries are compared place by place with their ordinals, so the same ranges added in another
// order make the tables unequal.
int Cwidthtbl::IsEqual(const Clongtbl& other) const {
    const auto* table = dynamic_cast<const Cwidthtbl*>(&other);
    if (table == nullptr || table->GetCount() != GetCount()) return 0;
    for (int i = 0; i < GetCount(); ++i) {
        const Cwidthent* a = EntryAt(i);
        const Cwidthent* b = table->EntryAt(i);
        if (a->ordinal != b->ordinal || a->first != b->first || a->last != b->last || a->width != b->width) return 0;
    }
    return 1;
}

int Cwidthtbl::AddRange(std::int32_t first, std::int32_t last, double width) {
    Cwidthent entry{m_nextordinal, first, last, width};
    if (AddItem(&entry) < 0) return Record(-201);
    // Advanced only after a successful add, so a failed one leaves no gap in the ordinals.
    ++m_nextordinal;
    return 0;
}

void Cwidthtbl::RemoveCovered() {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
    ranges.reserve(static_cast<std::size_t>(GetCount()));
    // Codes as signed numbers, ordered as unsigned ones by the sign bit's flip.
    for (int i = 0; i < GetCount(); ++i)
        ranges.emplace_back(static_cast<std::uint32_t>(EntryAt(i)->first) ^ 0x80000000u,
                            static_cast<std::uint32_t>(EntryAt(i)->last) ^ 0x80000000u);
    const std::vector<bool> covered = FindCoveredRanges(ranges, 0);
    // Compacts in place and keeps the order: kept never passes i, so no unread slot is
    // overwritten. With the second of three entries covered, the third moves to slot 1 and the
    // count becomes 2.
    int kept = 0;
    for (int i = 0; i < m_count; ++i) {
        if (covered[static_cast<std::size_t>(i)]) DeleteItem(reinterpret_cast<void*>(m_array[i]));
        else m_array[kept++] = m_array[i];
    }
    m_count = kept;
}

int Cwidthtbl::BuildIndex() {
    // Must come before the build, or the index would be made over entries that are then deleted.
    RemoveCovered();
    return m_index.Build(*this, OrderByFirst, RangeHolds) < 0 ? Record(-201) : 0;
}

double Cwidthtbl::GetWidth(std::int32_t code) {
    const Cwidthent key{0, code, code, 0};
    const auto* entry = static_cast<const Cwidthent*>(m_index.Find(&key));
    return entry != nullptr ? entry->width : 0;
}

// The other table needs its index built, because lookups go through it; this table is only walked
// entry by entry.
int Cwidthtbl::IsCompatible(Cwidthtbl& other) {
    for (int i = 0; i < GetCount(); ++i) {
        const Cwidthent* entry = EntryAt(i);
        if (entry->width == 0) continue;
        // Code by code, stepping over the other table's ranges and the gaps between them.
        for (std::int64_t code = entry->first; code <= entry->last;) {
            const Cwidthent key{0, static_cast<std::int32_t>(code), static_cast<std::int32_t>(code), 0};
            const auto* found = static_cast<const Cwidthent*>(other.m_index.Find(&key));
            if (found != nullptr) {
                if (found->width != 0 && found->width != entry->width) return 0;
                code = static_cast<std::int64_t>(found->last) + 1;
                continue;
            }
            // In a gap, jumps to the nearest range start ahead, or past this entry. For an entry
            // 10 to 50 against a single range 20 to 30, code goes 10, 20, 31, 51 and the loop
            // ends.
            std::int64_t next = static_cast<std::int64_t>(entry->last) + 1;
            for (int j = 0; j < other.GetCount(); ++j)
                if (other.EntryAt(j)->first > code && other.EntryAt(j)->first < next) next = other.EntryAt(j)->first;
            code = next;
        }
    }
    return 1;
}

int AddWidthRuns(Cwidthtbl* table, std::int32_t first, const double* values, int count) {
    int start = 0;
    // Runs to count inclusive so that the last run is written too. With first 32 and values 500,
    // 500, 600, i = 2 adds 32 to 33 and i = 3 adds 34 alone. A count of 0 adds nothing.
    for (int i = 1; i <= count; ++i) {
        if (i < count && values[i] == values[start]) continue;
        if (int r = table->AddRange(first + start, first + i - 1, values[start]); r < 0) return r;
        start = i;
    }
    return 0;
}

// ---- Reading /Widths, /W and /W2 ----

namespace {

// The tokens of an array value (following a reference), through the content tokenizer.
int ArrayTokens(Cpdfbase* document, Cpdfinput* input, Cwstring* text) {
    Cpdfreadsts back;
    input->SaveState(&back);
    const int r = document->ReadValueText(text);
    input->RestoreState(&back);
    return r < 0 ? r : 0;
}

}  // namespace

int Cpdfgenericfnt::LoadWidths() {
    delete m_widths;
    m_widths = new (std::nothrow) Cwidthtbl;
    if (m_widths == nullptr) return Record(-201);
    Cpdfreadsts back;
    m_ipdf->SaveState(&back);
    m_ipdf->RestoreState(m_widthspos);
    Cwstring text;
    const int r = m_parent->ReadValueText(&text);
    // Restored before r is tested, so a failed read also leaves the input where the caller had it.
    m_ipdf->RestoreState(&back);
    if (r < 0) return r;
    std::vector<double> values;
    Cpdfcontentread tokens;
    tokens.SetData(reinterpret_cast<const unsigned char*>(text.GetStr()), text.GetLength());
    while (text.GetLength() > 0) {
        int error = 0, length = 0;
        const char* token = tokens.GetToken(&error, &length);
        if (error == -201) return error;
        if (token == nullptr || length == 0) break;
        if (token[0] == '[' || token[0] == ']') continue;
        // The place in the list decides the code, counted from m_firstchar. A token that does not
        // start as a number becomes 0 and still takes up its code.
        values.push_back(std::atof(token));
    }
    if (int a = AddWidthRuns(m_widths, m_firstchar, values.data(), static_cast<int>(values.size())); a < 0) return a;
    return m_widths->BuildIndex();
}

int Cpdfgenericfnt::ReadW() { return ReadWidthArray(0); }
int Cpdfgenericfnt::ReadW2() { return ReadWidthArray(1); }

int Cpdfgenericfnt::ReadWidthArray(int vertical) {
    // A reference to the member pointer, so the delete and the new table act on the font's own
    // field.
    Cwidthtbl*& table = vertical ? m_vwidths : m_widths;
    delete table;
    table = new (std::nothrow) Cwidthtbl;
    if (table == nullptr) return Record(-201);
    Cwstring text;
    if (int r = ArrayTokens(m_parent, m_ipdf, &text); r < 0) return r;
    // /W: "c [w1 w2 ...]" and "first last w"; /W2: "c [w1y vx vy ...]" and
    // "first last w1y vx vy" (the position vector is not kept).
    const int listCount = vertical ? 4 : 2, rangeCount = vertical ? 5 : 3;
    Cpdfcontentread tokens;
    tokens.SetData(reinterpret_cast<const unsigned char*>(text.GetStr()), text.GetLength());
    // Five slots are enough: count returns to 0 or 1 as soon as a group is full, at most at 5.
    double held[5] = {};
    int count = 0;
    bool list = false;
    while (text.GetLength() > 0) {
        int error = 0, length = 0;
        const char* token = tokens.GetToken(&error, &length);
        if (error == -201) return error;
        if (token == nullptr || length == 0) break;
        if (token[0] == '[') {
            // A list may open only after exactly one number, its starting code, and not inside
            // another list.
            if (list || count != 1) return Record(-23);
            list = true;
            continue;
        }
        if (token[0] == ']') {
            if (!list) return Record(-23);
            list = false;
            // Drops the running code, along with any group left incomplete in the list.
            count = 0;
            continue;
        }
        held[count++] = std::atof(token);
        if (list && count == listCount) {
            const auto code = static_cast<std::int32_t>(held[0]);
            if (int r = table->AddRange(code, code, held[1]); r < 0) return r;
            // The next group continues at the following code: "10 [500 600]" adds 10 with 500,
            // then 11 with 600.
            held[0] = code + 1;
            count = 1;
        } else if (!list && count == rangeCount) {
            if (int r = table->AddRange(static_cast<std::int32_t>(held[0]), static_cast<std::int32_t>(held[1]), held[2]);
                r < 0)
                return r;
            count = 0;
        }
    }
    return table->BuildIndex();
}

// ---- Built-in widths ----

int BuildStandardWidths(const int* widths, Cpdfgenericfnt* font) {
    // A table already present is kept, and that counts as success.
    if (font == nullptr || widths == nullptr || font->m_widths != nullptr) return 0;
    font->m_widths = new (std::nothrow) Cwidthtbl;
    if (font->m_widths == nullptr) return Record(-201);
    std::vector<double> values;
    // Only a negative value ends the list; 0 is stored as a width.
    for (const int* w = widths; *w >= 0; ++w) values.push_back(*w);
    if (int r = AddWidthRuns(font->m_widths, 32, values.data(), static_cast<int>(values.size())); r < 0) return r;
    return font->m_widths->BuildIndex() < 0 ? Record(-9999) : 0;
}

int SetHelveticaWidths(Cpdfgenericfnt* font) { return BuildStandardWidths(StandardWidthList(kWidthsHelvetica), font); }
int SetHelveticaBoldWidths(Cpdfgenericfnt* font) {
    return BuildStandardWidths(StandardWidthList(kWidthsHelveticaBold), font);
}
int SetTimesRomanWidths(Cpdfgenericfnt* font) { return BuildStandardWidths(StandardWidthList(kWidthsTimesRoman), font); }
int SetTimesBoldWidths(Cpdfgenericfnt* font) { return BuildStandardWidths(StandardWidthList(kWidthsTimesBold), font); }
int SetTimesItalicWidths(Cpdfgenericfnt* font) {
    return BuildStandardWidths(StandardWidthList(kWidthsTimesItalic), font);
}
int SetTimesBoldItalicWidths(Cpdfgenericfnt* font) {
    return BuildStandardWidths(StandardWidthList(kWidthsTimesBoldItalic), font);
}
int SetSymbolWidths(Cpdfgenericfnt* font) { return BuildStandardWidths(StandardWidthList(kWidthsSymbol), font); }
int SetZapfDingbatsWidths(Cpdfgenericfnt* font) {
    return BuildStandardWidths(StandardWidthList(kWidthsZapfDingbats), font);
}

int SetCourierWidths(Cpdfgenericfnt* font) {
    // Leaves m_widths alone, so a table can still be built for this font afterwards.
    if (font != nullptr && font->m_dw == 0) font->m_dw = 600;
    return 0;
}
