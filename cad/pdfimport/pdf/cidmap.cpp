/*
 * Keeps tables of code ranges and answers which value, text or entry belongs to a code. ParseCMap
 * and LoadMapFile fill a table and end by building the code index; Lookup and LookupText both go
 * through FindRange, which searches that index and keeps its last answers. Destinations longer
 * than one character lie in a side table under the entry's sequence number, so these numbers have
 * to stay unique when ranges are cut. The table by kind at the end loads map files when they are
 * first asked for and owns them.
 */
#include "cad/pdfimport/pdf/cidmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <numeric>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/pdf/tablelines.h"
#include "cad/pdfimport/pdf/comversion.h"
#include "cad/pdfimport/pdf/pdfcontent.h"

namespace {

int Record(int code) {
    comerr_set(code, nullptr, __LINE__);
    return code;
}

// Codes are stored signed but ordered unsigned: 0xFFFFFFFF is stored as -1 and still has to sort
// after 0x7FFFFFFF.
std::uint32_t U(std::int32_t v) { return static_cast<std::uint32_t>(v); }

// The code index is sorted by first code and searched by range.
int OrderByFirst(const void* a, const void* b) {
    const auto* x = static_cast<const Ccidmapentry*>(a);
    const auto* y = static_cast<const Ccidmapentry*>(b);
    // Compared, not subtracted: the difference of two 32-bit codes does not fit an int, and 0
    // minus 0xFFFFFFFF would wrap to 1, the wrong sign.
    return U(x->first) < U(y->first) ? -1 : (U(x->first) > U(y->first) ? 1 : 0);
}

int RangeCompare(const void* entry, const void* key) {
    return CompareCodeRange(static_cast<const Ccidmapentry*>(entry), static_cast<const Ccidmapentry*>(key));
}

int OrderByValue(const void* a, const void* b) {
    const auto* x = static_cast<const Ccidmapentry*>(a);
    const auto* y = static_cast<const Ccidmapentry*>(b);
    return x->value < y->value ? -1 : (x->value > y->value ? 1 : 0);
}

// A word of a map line as strtoul (base 16) or strtol (base 10) reads it, by hand for the
// plain digits a map line has (too few for an overflow); those calls read anything else.
std::uint32_t ReadWord(const char* word, int base) {
    const char* p = word;
    const auto value = static_cast<std::uint32_t>(TableDigits(word, base, 7, &p));
    // The value read by hand counts only if at least one digit was taken and the word ended there;
    // otherwise the library call reads the word again from its start.
    if (p != word && *p == '\0') return value;
    if (base == 16) return static_cast<std::uint32_t>(std::strtoul(word, nullptr, 16));
    return static_cast<std::uint32_t>(std::strtol(word, nullptr, 10));
}

// A section of a CMap program: count is the number of tokens that complete one item outside an
// array, and unicode says that the destinations are UTF-16 text and not plain numbers.
struct BlockKind {
    const char* open;
    const char* close;
    int count;
    bool unicode;
};

const BlockKind kBlocks[] = {
    {"beginnotdefrange", "endnotdefrange", 3, false},
    {"begincidrange", "endcidrange", 3, false},
    {"beginbfrange", "endbfrange", 3, true},
    {"beginbfchar", "endbfchar", 2, true},
};

// Kind 4 has no row, so asking for it fails as an unknown kind.
const struct {
    int kind;
    const char* file;
} kMapFiles[] = {
    {0, "fix-h.map"}, {1, "fix-v.map"}, {2, "var-h.map"}, {3, "var-v.map"}, {5, "ajp1_u16.map"}, {6, "ajp1_u16alt.map"},
};

// Counts the terminating zero: a path may have 1023 characters.
constexpr std::size_t kMaxPath = 1024;

// The test of the second character keeps the opening of a dictionary, two angle brackets, from
// being read as a hexadecimal string.
bool IsHexToken(const char* token, int length) { return length >= 2 && token[0] == '<' && token[1] != '<'; }

// The bytes of a hexadecimal token as UTF-16 units (an odd last byte is a unit's high byte).
std::u16string HexUnits(const char* token, int length, std::uint32_t* number) {
    std::string bytes;
    int half = -1;
    for (int i = 1; i < length; ++i) {
        const char c = token[i];
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        // Whatever is no hexadecimal digit is stepped over, blanks included, so 00 41 and 0041
        // read alike.
        if (d < 0) continue;
        if (half < 0) {
            half = d;
        } else {
            bytes.push_back(static_cast<char>(half << 4 | d));
            half = -1;
        }
    }
    // A last digit without a partner is the high half of its byte: 123 gives the bytes 12 30.
    if (half >= 0) bytes.push_back(static_cast<char>(half << 4));
    std::uint32_t n = 0;
    // Only the last four bytes remain in the number, the earlier ones are shifted out: 01 02 03 04
    // 05 gives 0x02030405.
    for (const char b : bytes) n = n << 8 | static_cast<unsigned char>(b);
    *number = n;
    // One byte is a number, not UTF-16.
    std::u16string units;
    if (bytes.size() < 2) return units;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const unsigned hi = static_cast<unsigned char>(bytes[i]);
        const unsigned lo = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        units.push_back(static_cast<char16_t>(hi << 8 | lo));
    }
    return units;
}

}  // namespace

// Reads only the first code of the key. The range 0x20 to 0x7E gives 0 for code 0x41, -1 for 0x7F
// and 1 for 0x1F.
int CompareCodeRange(const Ccidmapentry* entry, const Ccidmapentry* key) {
    const std::uint32_t code = U(key->first);
    if (U(entry->last) < code) return -1;
    if (U(entry->first) > code) return 1;
    return 0;
}

std::vector<bool> FindCoveredRanges(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& ranges, int laterWins) {
    std::vector<std::size_t> order(ranges.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // First code up, last code down, so that a range comes after every range covering
    // it; of equal ranges the one that stays comes first.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (ranges[a].first != ranges[b].first) return ranges[a].first < ranges[b].first;
        if (ranges[a].second != ranges[b].second) return ranges[a].second > ranges[b].second;
        return laterWins ? a > b : a < b;
    });
    std::vector<bool> covered(ranges.size(), false);
    // Without this flag a first range of 0 to 0 would count as covered by the initial reach of 0.
    bool any = false;
    std::uint32_t reach = 0;
    for (const std::size_t i : order) {
        // Every range seen before starts at or below this one, so the one that set reach covers
        // this range if it ends no earlier. With 0-99, 10-20, 50-150 and 60-140, the second falls
        // to the first; the third only overlaps, stays and raises reach to 150; the fourth then
        // falls to the third.
        if (any && reach >= ranges[i].second) {
            covered[i] = true;
            continue;
        }
        reach = any ? std::max(reach, ranges[i].second) : ranges[i].second;
        any = true;
    }
    return covered;
}

std::vector<std::uint32_t> DecodeUtf16Be(const std::u16string& units) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::uint32_t u = units[i];
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            // The second unit is used up as well, hence the extra step of i.
            out.push_back(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00u));
            ++i;
        } else {
            out.push_back(u);
        }
    }
    return out;
}

// ---- Cpcidmap ----

Cpcidmap::~Cpcidmap() {
    // Has to run here: once the base destructor runs, virtual calls no longer reach this class's
    // DeleteItem.
    RemoveAll();
    FreeIndexes();
}

void* Cpcidmap::CopyItem(void* item) {
    auto* copy = new (std::nothrow) Ccidmapentry;
    if (copy == nullptr) return nullptr;
    *copy = *static_cast<const Ccidmapentry*>(item);
    return copy;
}

void Cpcidmap::DeleteItem(void* item) { delete static_cast<Ccidmapentry*>(item); }

void Cpcidmap::RemoveAll() {
    // The indexes and the kept answers point to entries, so they go before the entries are
    // deleted.
    FreeIndexes();
    Cptrtbl::RemoveAll();
    m_texts.clear();
    m_nextseq = 0;
}

void Cpcidmap::FreeIndexes() {
    m_codeindex.Free();
    // The kept answers include the nulls of codes that no range held, which an added entry could
    // make wrong.
    m_rangeanswers.Forget();
    FreeValueIndex();
}

void Cpcidmap::FreeValueIndex() { m_valueindex.Free(); }

// Sequence numbers count too, so the same ranges read in another order are not equal. The
// precedence flag m_laterwins is not compared.
int Cpcidmap::IsEqual(const Clongtbl& other) const {
    const auto* map = dynamic_cast<const Cpcidmap*>(&other);
    if (map == nullptr || map->GetCount() != GetCount()) return 0;
    for (int i = 0; i < GetCount(); ++i) {
        const Ccidmapentry* a = EntryAt(i);
        const Ccidmapentry* b = map->EntryAt(i);
        if (a->seq != b->seq || a->first != b->first || a->last != b->last || a->value != b->value) return 0;
    }
    return m_texts == map->m_texts ? 1 : 0;
}

int Cpcidmap::AddEntry(std::int32_t first, std::int32_t last, std::int32_t value) {
    Ccidmapentry entry{m_nextseq, first, last, value};
    const int r = AddItem(&entry);
    if (r < 0) return Record(-201);
    // Moves on only after success, so the entries of one item carry consecutive numbers;
    // AddUnicodeItem finds its texts' entries by that.
    ++m_nextseq;
    return 0;
}

int Cpcidmap::AddRange(const std::uint32_t* values, int count) {
    if (count == 2) return AddEntry(static_cast<std::int32_t>(values[0]), static_cast<std::int32_t>(values[0]),
                                    static_cast<std::int32_t>(values[1]));
    if (count != 3) return Record(-23);
    // A range whose last code lies below its first holds no code.
    if (values[1] < values[0]) return 0;
    return AddEntry(static_cast<std::int32_t>(values[0]), static_cast<std::int32_t>(values[1]),
                    static_cast<std::int32_t>(values[2]));
}

int Cpcidmap::AddArrayRange(const std::uint32_t* values, int count) {
    if (count < 3) return Record(-23);
    for (int i = 2; i < count; ++i) {
        // The codes count up from the first, one for each destination: 0x10, 0x12 and three values
        // give single entries for 0x10, 0x11 and 0x12. The last code, values[1], is not consulted.
        const auto code = static_cast<std::int32_t>(values[0] + static_cast<std::uint32_t>(i - 2));
        if (int r = AddEntry(code, code, static_cast<std::int32_t>(values[i])); r < 0) return r;
    }
    return 0;
}

// A bf item: the destinations as Unicode, texts of several units kept beside the entries.
int Cpcidmap::AddUnicodeItem(const std::vector<std::uint32_t>& values, const std::vector<std::u16string>& texts,
                             int array) {
    // In an array the destinations follow the first and last code; otherwise the last value is the
    // only destination.
    const int firstDestination = array ? 2 : static_cast<int>(values.size()) - 1;
    std::vector<std::uint32_t> decoded(values);
    for (int i = firstDestination; i < static_cast<int>(values.size()); ++i) {
        // A destination without text, such as one of a single byte, keeps the number it was read
        // as.
        if (texts[i].empty()) continue;
        const std::vector<std::uint32_t> points = DecodeUtf16Be(texts[i]);
        decoded[i] = points.empty() ? 0 : points.front();
    }
    const int before = GetCount();
    const std::int32_t seq = m_nextseq;
    const int r = array ? AddArrayRange(decoded.data(), static_cast<int>(decoded.size()))
                        : AddRange(decoded.data(), static_cast<int>(decoded.size()));
    if (r < 0) return r;
    // Entry k belongs to destination 2 + k of an array, otherwise to the only one, and has the
    // number seq + k. A range whose last code lies below its first added no entry, and the loop
    // then does not run.
    for (int k = 0; before + k < GetCount(); ++k) {
        const int i = array ? 2 + k : firstDestination;
        // A text is kept only if it is more than one character. 0066 0069 is kept; D83D DE00 is a
        // single code point that the entry's value already holds.
        if (texts[i].size() > 1 && !(texts[i].size() == 2 && DecodeUtf16Be(texts[i]).size() == 1))
            m_texts[seq + k] = texts[i];
    }
    return 0;
}

int Cpcidmap::ParseToken(const char* token, int length, int* block, int* inArray, std::vector<std::uint32_t>* values,
                         std::vector<std::u16string>* texts) {
    // The state lies with the caller: block is -1 between sections, else a row of kBlocks. Between
    // sections every token is passed over until one of the opening words comes, so a section
    // without a row is skipped whole.
    if (*block < 0) {
        if (std::strstr(token, "begin") == nullptr) return 0;
        for (int b = 0; b < static_cast<int>(std::size(kBlocks)); ++b) {
            if (std::strcmp(token, kBlocks[b].open) == 0) {
                *block = b;
                // Drops what an incomplete item at the end of the section before may have left.
                values->clear();
                texts->clear();
                *inArray = 0;
                return 0;
            }
        }
        return 0;
    }
    const BlockKind& kind = kBlocks[*block];
    if (std::strcmp(token, kind.close) == 0) {
        *block = -1;
        return 0;
    }
    // From here the count no longer completes an item: first code, last code and all destinations
    // gather until the closing bracket.
    if (std::strcmp(token, "[") == 0) {
        *inArray = 1;
        return 0;
    }
    if (std::strcmp(token, "]") == 0) {
        *inArray = 0;
        const int r = kind.unicode ? AddUnicodeItem(*values, *texts, 1)
                                   : AddArrayRange(values->data(), static_cast<int>(values->size()));
        values->clear();
        texts->clear();
        return r;
    }
    std::uint32_t number = 0;
    std::u16string units;
    if (IsHexToken(token, length)) units = HexUnits(token, length, &number);
    else number = static_cast<std::uint32_t>(std::strtol(token, nullptr, 10));
    values->push_back(number);
    // Only destinations are text; codes are numbers whatever their bytes.
    const bool destination = *inArray ? values->size() > 2 : static_cast<int>(values->size()) == kind.count;
    // Pushed for codes as well, as an empty string: AddUnicodeItem reads values and texts by the
    // same position, so the two lists must stay equally long.
    texts->push_back(kind.unicode && destination ? units : std::u16string());
    if (!*inArray && static_cast<int>(values->size()) == kind.count) {
        const int r = kind.unicode ? AddUnicodeItem(*values, *texts, 0)
                                   : AddRange(values->data(), static_cast<int>(values->size()));
        values->clear();
        texts->clear();
        return r;
    }
    return 0;
}

int Cpcidmap::ParseCMap(const unsigned char* data, int length) {
    if (data == nullptr || length < 0) return Record(-11);
    Cpdfcontentread reader;
    reader.SetData(data, length);
    int block = -1, inArray = 0;
    std::vector<std::uint32_t> values;
    std::vector<std::u16string> texts;
    // The length does not change in the loop; it only keeps an empty program out. The end is a
    // null or empty token.
    while (length > 0) {
        int error = 0, n = 0;
        const char* token = reader.GetToken(&error, &n);
        // Only lack of memory ends the parse with an error here; after any other error code the
        // parse goes on as long as tokens come.
        if (error == -201) return error;
        if (token == nullptr || n == 0) break;
        if (int r = ParseToken(token, n, &block, &inArray, &values, &texts); r < 0) return r;
    }
    // The ranges are disjoint once each code keeps its first destination: nothing is left
    // covered for the index to remove.
    if (int r = KeepFirstPerCode(); r < 0) return r;
    return BuildCodeIndex(0);
}

int Cpcidmap::LoadMapFile(const char* path, int removeCovered) {
    Ctablelines file;
    if (int r = file.Read(path); r < 0) return r;
    m_nextseq = 1;
    std::size_t length = 0;
    while (char* const line = file.NextLine(&length)) {
        while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = '\0';
        if (length == 0 || line[0] == '#') continue;
        char words[3][128];
        int count = 0;
        bool tooLong = false;
        // Ends after the third word, so whatever follows on the line is ignored.
        for (const char* p = line; *p != '\0' && count < 3;) {
            while (*p == ' ' || *p == '\t') ++p;
            if (*p == '\0') break;
            const char* start = p;
            while (*p != '\0' && *p != ' ' && *p != '\t') ++p;
            const std::size_t n = static_cast<std::size_t>(p - start);
            // 127 characters and the terminating zero fill a word's 128 bytes.
            if (n > 127) {
                tooLong = true;
                break;
            }
            std::memcpy(words[count], start, n);
            words[count++][n] = '\0';
        }
        // A word over 127 characters is no code or value: the line is no entry.
        if (tooLong || count < 3 || std::strcmp(words[0], "Version") == 0) continue;
        // The codes are hexadecimal, the value is decimal: from the line "20 7e 100", code 0x41
        // later gets 100 + 33 = 133.
        const std::uint32_t values[3] = {ReadWord(words[0], 16), ReadWord(words[1], 16), ReadWord(words[2], 10)};
        if (int r = AddRange(values, 3); r < 0) return r;
    }
    return BuildCodeIndex(removeCovered);
}

int Cpcidmap::KeepFirstPerCode() {
    const int count = GetCount();
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    // Precedence is the order of visiting: whoever comes first takes its codes, so going backwards
    // lets the later entry win.
    if (m_laterwins) std::reverse(order.begin(), order.end());
    // The codes taken so far, as disjoint ranges by first code; each entry keeps the
    // parts of its range that no entry before it (in the order of precedence) took.
    std::map<std::uint32_t, std::uint32_t> taken;
    std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> parts(static_cast<std::size_t>(count));
    bool cut = false;
    for (const int i : order) {
        const std::uint32_t first = U(EntryAt(i)->first), last = U(EntryAt(i)->last);
        // Finds the first taken range that can touch this one: the next one starting above first,
        // or the one before it if that reaches up to first.
        auto at = taken.upper_bound(first);
        if (at != taken.begin() && std::prev(at)->second >= first) --at;
        std::uint32_t next = first;
        bool open = true;  // codes from next on are still to be placed
        auto& own = parts[static_cast<std::size_t>(i)];
        // Collects the gaps between the taken ranges. With 10-19 and 30-39 taken, the range 5-35
        // keeps 5-9 and 20-29, and 5-39 is taken afterwards.
        for (auto t = at; t != taken.end() && t->first <= last && open; ++t) {
            if (t->first > next) own.emplace_back(next, t->first - 1);
            // Tested before next moves on, so that second + 1 cannot wrap to 0: a taken range
            // ending at 0xFFFFFFFF always reaches last.
            if (t->second >= last) open = false;
            else next = std::max(next, t->second + 1);
        }
        if (open) own.emplace_back(next, last);
        // An entry is untouched only if its one part is its whole range. If that holds for all of
        // them, the table stays as it is.
        if (own.size() != 1 || own.front().first != first || own.front().second != last) cut = true;
        // Take the whole range, joined with the taken ranges it meets.
        std::uint32_t lo = first, hi = last;
        while (at != taken.end() && at->first <= hi) {
            lo = std::min(lo, at->first);
            hi = std::max(hi, at->second);
            at = taken.erase(at);
        }
        taken.emplace(lo, hi);
    }
    if (!cut) return 0;
    std::vector<Ccidmapentry> entries;
    std::unordered_map<std::int32_t, std::u16string> texts;
    // Goes in table order, not in order of precedence, so the entries keep their places. An entry
    // left with no part disappears here together with its text.
    for (int i = 0; i < count; ++i) {
        const Ccidmapentry entry = *EntryAt(i);
        const auto text = m_texts.find(entry.seq);
        for (const auto& [from, to] : parts[static_cast<std::size_t>(i)]) {
            // The value moves with the start of the part: if 5-35 begins at value 100, its part
            // 20-29 begins at 115.
            const std::uint32_t offset = from - U(entry.first);
            // A part starting where its range starts keeps its number; a later part is
            // an entry of its own, its text moved on by the codes before it.
            const std::int32_t seq = offset == 0 ? entry.seq : m_nextseq++;
            entries.push_back({seq, static_cast<std::int32_t>(from), static_cast<std::int32_t>(to),
                               static_cast<std::int32_t>(U(entry.value) + offset)});
            if (text != m_texts.end()) {
                std::u16string moved = text->second;
                moved.back() = static_cast<char16_t>(moved.back() + offset);
                texts[seq] = moved;
            }
        }
    }
    FreeIndexes();
    // The base version on purpose: this class's own RemoveAll would also set m_nextseq back to 0,
    // and entries added later would repeat numbers in use.
    Cptrtbl::RemoveAll();
    m_texts = std::move(texts);
    // If memory runs out here, the table holds only the entries added so far.
    for (Ccidmapentry& entry : entries)
        if (AddItem(&entry) < 0) return Record(-201);
    return 0;
}

void Cpcidmap::RemoveCovered() {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
    ranges.reserve(static_cast<std::size_t>(GetCount()));
    for (int i = 0; i < GetCount(); ++i) ranges.emplace_back(U(EntryAt(i)->first), U(EntryAt(i)->last));
    const std::vector<bool> covered = FindCoveredRanges(ranges, m_laterwins);
    // Closes the gaps in place: kept never runs ahead of i, and the remaining entries keep their
    // order.
    int kept = 0;
    for (int i = 0; i < m_count; ++i) {
        auto* entry = reinterpret_cast<Ccidmapentry*>(m_array[i]);
        if (covered[static_cast<std::size_t>(i)]) {
            m_texts.erase(entry->seq);
            if (m_owns) DeleteItem(entry);
        } else {
            m_array[kept++] = m_array[i];
        }
    }
    m_count = kept;
}

int Cpcidmap::BuildCodeIndex(int removeCovered) {
    // Has to come before the build, since it deletes entries and shifts the others in the array
    // that is indexed.
    if (removeCovered) RemoveCovered();
    m_rangeanswers.Forget();
    return m_codeindex.Build(*this, OrderByFirst, RangeCompare) < 0 ? Record(-9999) : 0;
}

// The index by value stands apart from the code index: neither loader builds it, so this call has
// to come before FindByValue and GetByValueOrder.
int Cpcidmap::BuildIndex() { return m_valueindex.Build(*this, OrderByValue) < 0 ? Record(-200) : 0; }

const Ccidmapentry* Cpcidmap::FindRange(std::int32_t code) {
    // A null answer is kept too, so asking again for a code that no range holds costs no search. A
    // returned entry belongs to the table and is valid only until the entries change.
    return m_rangeanswers.Get(code, [&] {
        const Ccidmapentry key{0, code, code, 0};
        return static_cast<const Ccidmapentry*>(m_codeindex.Find(&key));
    });
}

std::int32_t Cpcidmap::Lookup(std::int32_t code, int rangeStart) {
    const Ccidmapentry* entry = FindRange(code);
    // This 0 looks the same as a code mapped to 0; FindRange tells the two apart.
    if (entry == nullptr) return 0;
    if (rangeStart) return entry->value;
    // Unsigned arithmetic wraps where signed arithmetic could overflow. A range from 0x20 with
    // value 1 gives 0x41 the value 1 + 0x21 = 34.
    return static_cast<std::int32_t>(U(entry->value) + (U(code) - U(entry->first)));
}

bool Cpcidmap::LookupText(std::int32_t code, std::u16string* out) {
    const Ccidmapentry* entry = FindRange(code);
    // On this path out keeps what it held before.
    if (entry == nullptr || out == nullptr) return false;
    const std::uint32_t offset = U(code) - U(entry->first);
    out->clear();
    const auto text = m_texts.find(entry->seq);
    if (text != m_texts.end()) {
        *out = text->second;
        // Only the last unit moves with the code: the text 0066 0069 becomes 0066 006A for the
        // second code of its range.
        out->back() = static_cast<char16_t>(out->back() + offset);
        return true;
    }
    const std::uint32_t point = U(entry->value) + offset;
    if (point >= 0x10000 && point <= 0x10FFFF) {
        // The reverse of DecodeUtf16Be: 0x1F600 less 0x10000 is 0xF600, whose upper bits 0x3D and
        // lower ten bits 0x200 give D83D DE00.
        out->push_back(static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10)));
        out->push_back(static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF)));
    } else {
        out->push_back(static_cast<char16_t>(point));
    }
    return true;
}

const Ccidmapentry* Cpcidmap::FindByValue(std::int32_t value) {
    // Matches an entry's own value, that of its first code. For the range 0x20 to 0x7E with value
    // 1, a search for 1 finds it, one for 2 does not.
    const Ccidmapentry key{0, 0, 0, value};
    return static_cast<const Ccidmapentry*>(m_valueindex.Find(&key));
}

const Ccidmapentry* Cpcidmap::GetByValueOrder(int i) const {
    return static_cast<const Ccidmapentry*>(m_valueindex.At(i));
}

// ---- Ccidmaptbl ----

const char* CidMapFileName(int kind) {
    for (const auto& row : kMapFiles)
        if (row.kind == kind) return row.file;
    return nullptr;
}

Ccidmaptbl::~Ccidmaptbl() { RemoveAll(); }

void Ccidmaptbl::RemoveAll() {
    // The base table holds the sets as plain numbers, so they are deleted here. Map pointers
    // handed out by GetMap end with them.
    for (int i = 0; i < m_count; ++i) delete reinterpret_cast<Clocalcmapset*>(m_array[i]);
    Clongtbl::RemoveAll();
}

// Counts for maps loaded from now on; those already in the table stay as they are.
int Ccidmaptbl::SetFolder(const char* path) {
    std::string folder = path != nullptr ? path : "";
    if (folder.empty()) {
        char buffer[1028] = {};
        folder = GetProgramFolder(buffer) > 0 ? buffer : ".";
    }
    if (folder.back() != '/' && folder.back() != '\\') folder += '/';
    if (folder.size() + 1 > kMaxPath) {
        comerr_set(-11, nullptr, __LINE__);
        comerr_addstr("Folder", folder.c_str());
        return -11;
    }
    return m_folder.Set(folder.c_str()) < 0 ? -201 : 0;
}

// No separator is added: LoadMap puts the text directly between folder and file name, so it has to
// bring its own.
void Ccidmaptbl::SetSubFolder(const char* text) { m_subfolder.Set(text != nullptr ? text : ""); }

Cpcidmap* Ccidmaptbl::GetMap(int kind) {
    for (int i = 0; i < m_count; ++i) {
        auto* set = reinterpret_cast<Clocalcmapset*>(m_array[i]);
        if (set->m_kind == kind) return &set->m_map;
    }
    // A failed load leaves nothing in the table, so the next request for the kind tries the file
    // again.
    return LoadMap(kind);
}

Cpcidmap* Ccidmaptbl::LoadMap(int kind) {
    const char* file = CidMapFileName(kind);
    if (file == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        comerr_addint("arg: kind", kind);
        return nullptr;
    }
    auto* set = new (std::nothrow) Clocalcmapset;
    if (set == nullptr) {
        Record(-201);
        return nullptr;
    }
    if (m_folder.IsEmpty()) SetFolder(nullptr);
    std::string path = m_folder.GetStr();
    if (!m_subfolder.IsEmpty()) path += m_subfolder.GetStr();
    path += file;
    // Covered ranges stay in the table here (second argument 0). Whatever makes the load fail, the
    // caller finds -20 with the file name.
    if (path.size() + 1 > kMaxPath || set->m_map.LoadMapFile(path.c_str(), 0) < 0) {
        comerr_set(-20, nullptr, __LINE__);
        comerr_addstr("Filename", path.c_str());
        delete set;
        return nullptr;
    }
    // Up to here the set belongs to this method, and each failure deletes it; once added, it
    // belongs to the table.
    if (Add(reinterpret_cast<Clongval>(set)) < 0) {
        delete set;
        Record(-201);
        return nullptr;
    }
    set->m_kind = kind;
    return &set->m_map;
}
