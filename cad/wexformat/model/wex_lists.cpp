/*
 * Keeps figures by group and layer, reads and writes attribute field properties, and serves
 * symbols defined in an INI file. Figures go in through AddData, and every read of a list passes
 * through ListOf, which first merges survey points that arrived out of order. The symbol table is
 * filled once, on the first lookup, by LoadExternalSymbols, which turns the features of each
 * section into lines; lookups then hand out clones, so callers can change them without touching
 * the table. The lists do no locking of their own.
 */
#include "cad/wexformat/model/wex_lists.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include "cad/wexformat/model/wex_line.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_settings.h"
#include "cad/wexformat/model/wex_stream.h"
#include "platform/win/profile/profile.h"

namespace tallis {

// --- TWexList ---------------------------------------------------------------------

TWexList::TWexList(std::uint8_t Kind, TSortKey SortKey) : kind_(Kind), sortKey_(std::move(SortKey)) {}

// With the numbers 5, 3, 4, 5 the first 5 goes straight into the list. The 3 is smaller than the
// last entry and waits, and the 4 and the second 5 wait as well, because a slot with waiting
// figures takes no more directly. A number equal to the last one also waits. The list is created
// before anything can wait, and ListOf relies on that.
void TWexList::AddData(std::uint8_t Group, std::uint8_t Layer, std::unique_ptr<TWexData> Figure) {
    if (Group >= kListGroups || !Figure) return;
    auto& list = lists_[Group][Layer];
    if (!list) list = std::make_unique<TFigureList>();
    if (kind_ == ftSurveyPt && sortKey_) {
        // One key for both indexes: group 1, layer 2 gives 258. ListOf and ClearGroup have to
        // compute it the same way.
        const int slot = Group * kListLayers + Layer;
        const auto waiting = pending_.find(slot);
        if (waiting != pending_.end() || (!list->empty() && sortKey_(*list->back()) >= sortKey_(*Figure))) {
            // Out of order: it waits to be merged in at the next look, so that many
            // points added in any order cost a sort, not a shift of the list each.
            pending_[slot].push_back(std::move(Figure));
            return;
        }
    }
    list->push_back(std::move(Figure));
}

// Although const, this can reorder the list, so an index obtained before a late point was added
// may mean another figure afterwards. The figures themselves do not move in memory, since only
// their owning pointers are shifted.
const TWexList::TFigureList* TWexList::ListOf(std::uint8_t Group, std::uint8_t Layer) const {
    if (Group >= kListGroups) return nullptr;
    TFigureList* list = lists_[Group][Layer].get();
    if (!pending_.empty()) {
        const auto waiting = pending_.find(Group * kListLayers + Layer);
        if (waiting != pending_.end()) {
            // Each point goes before the first point with a greater number, as adding
            // them one by one would place them: both sorts are stable.
            auto byKey = [&](const std::unique_ptr<TWexData>& a, const std::unique_ptr<TWexData>& b) {
                return sortKey_(*a) < sortKey_(*b);
            };
            TFigureList& more = waiting->second;
            std::stable_sort(more.begin(), more.end(), byKey);
            // The boundary is kept as a count because the push_back calls may reallocate and
            // invalidate iterators. For a list of 5 and waiting 3, 4, 5 it is 1, and the merge
            // gives 3, 4, 5, 5 with the older 5 first.
            const auto middle = static_cast<std::ptrdiff_t>(list->size());
            for (auto& f : more) list->push_back(std::move(f));
            std::inplace_merge(list->begin(), list->begin() + middle, list->end(), byKey);
            pending_.erase(waiting);
        }
    }
    return list;
}

TWexData* TWexList::GetData(std::uint8_t Group, std::uint8_t Layer, int Index) const {
    const TFigureList* list = ListOf(Group, Layer);
    if (!list || Index < 0 || static_cast<std::size_t>(Index) >= list->size()) return nullptr;
    return (*list)[static_cast<std::size_t>(Index)].get();
}

int TWexList::GetCount(std::uint8_t Group, std::uint8_t Layer) const {
    const TFigureList* list = ListOf(Group, Layer);
    return list ? static_cast<int>(list->size()) : 0;
}

std::uint16_t TWexList::GetDeletedCount(std::uint8_t Group, std::uint8_t Layer) const {
    return Group < kListGroups ? deletedCounts_[Group][Layer] : 0;
}

// kAllGroups matches every pass of the loop; any other value from 16 up matches none and clears
// nothing.
void TWexList::ClearGroup(std::uint8_t Group) {
    for (int g = 0; g < kListGroups; ++g)
        if (Group == kAllGroups || Group == g) {
            for (auto& list : lists_[static_cast<std::size_t>(g)]) list.reset();
            // Waiting points have to go together with their list, or ListOf would find them and
            // merge into a null list.
            for (int l = 0; l < kListLayers; ++l) pending_.erase(g * kListLayers + l);
        }
}

// --- attribute field properties ---------------------------------------------------

void WriteAttFieldProps(platform::vcl::TStream* Stream, const TAttFieldPropList& List) {
    // The count is stored in 16 bits. Checking before the first write leaves the stream untouched
    // when the list is refused.
    if (List.size() > 0xFFFF) throw EWexFormatError("属性項目が多すぎます");
    WriteWord(Stream, static_cast<std::uint16_t>(List.size()));
    for (const TAttFieldProp& p : List) {
        WriteWordString(Stream, p.Name);
        // Only the low byte is stored, so Kind and Flag must lie in 0 to 255 to read back
        // unchanged.
        WriteByte(Stream, static_cast<std::uint8_t>(p.Kind));
        WriteWordString(Stream, p.Text1);
        WriteWordString(Stream, p.Text2);
        WriteByte(Stream, static_cast<std::uint8_t>(p.Flag));
    }
}

// The smallest property takes 3 * 2 + 2 = 8 bytes, so a count of 65535 needs at least 524280 more.
// Testing this first stops a false count before any property is read.
void ReadAttFieldProps(platform::vcl::TStream* Stream, TAttFieldPropList& List) {
    const std::uint16_t count = ReadWord(Stream);
    // Each property takes at least three string lengths and two bytes.
    if (static_cast<std::int64_t>(count) * 8 > RemainingBytes(Stream)) throw EWexFormatError("属性項目の数が不正です");
    for (std::uint16_t i = 0; i < count; ++i) {
        TAttFieldProp p;
        ReadWordString(Stream, p.Name);
        p.Kind = ReadByte(Stream);
        ReadWordString(Stream, p.Text1);
        ReadWordString(Stream, p.Text2);
        p.Flag = ReadByte(Stream);
        List.push_back(std::move(p));
    }
}

// --- external symbols -------------------------------------------------------------

namespace {

// The section names of an INI file, in file order.
std::vector<std::string> SectionNames(const std::string& FileName) {
    std::vector<std::string> names;
    std::ifstream in(platform::win::profile::ProfilePath(FileName), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // Blanks before the bracket are allowed, and the name runs to the first closing bracket
        // with its inner blanks kept. A name that occurs twice is returned twice.
        const std::size_t open = line.find_first_not_of(" \t");
        if (open == std::string::npos || line[open] != '[') continue;
        const std::size_t close = line.find(']', open);
        if (close == std::string::npos) continue;
        names.push_back(line.substr(open + 1, close - open - 1));
    }
    return names;
}

double ReadReal(const std::string& FileName, const std::string& Section, const char* Key, double Default) {
    const std::string text = platform::win::profile::ReadProfileString(FileName, Section, Key);
    if (text.empty()) return Default;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The whole text has to be a number: "45" is taken, while "45x" gives Default.
    return end && *end == 0 ? v : Default;
}

// Only the letters A to Z are folded, whatever the locale; other bytes, such as those of Japanese
// names, have to match exactly.
bool SameNameIgnoringCase(const std::string& A, const std::string& B) {
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

}  // namespace

void LoadExternalSymbols(const std::string& FileName, TExternalSymbolTable& Table) {
    std::ifstream probe(platform::win::profile::ProfilePath(FileName));
    if (!probe) return;
    const TIniFile ini(FileName);
    for (const std::string& section : SectionNames(FileName)) {
        TDataProps props;
        props.LineType = static_cast<std::uint8_t>(ini.ReadInteger(section, "hatch_LineType", 1));
        props.LineWidth = static_cast<std::uint8_t>(ini.ReadInteger(section, "hatch_PenNo", 1));
        props.Color = ini.ReadInteger(section, "hatch_Color", 0);
        const double turn = ReadReal(FileName, section, "RotateAngle", 0) * kPi / 180;
        const int count = ini.ReadInteger(section, "FeatureCount", 0);
        TExternalSymbol symbol;
        symbol.Name = section;
        // A missing or negative count skips the loop, and the symbol is still added, without
        // lines.
        for (int i = 0; i < count; ++i) {
            const std::string value =
                platform::win::profile::ReadProfileString(FileName, section, "Feature" + std::to_string(i));
            std::vector<double> values(16);
            std::string name, quoted;
            // A value that is not four numbers ends the loading: this symbol is dropped
            // and the sections after it are not read.
            if (ParseCallText(values, 15, name, value, quoted) != 4) return;
            if (!SameNameIgnoringCase(name, "Line")) continue;
            std::unique_ptr<TWexLine> line;
            try {
                line = std::make_unique<TWexLine>(props, MakeCood(values[0], values[1], 0),
                                                  MakeCood(values[2], values[3], 0), nullptr, nullptr);
            } catch (const ECreateError&) {
                continue;  // a line of no length draws nothing
            }
            // The turn, in radians, is about the origin and has to come before the bounds are
            // extended, so that Extent covers the line as it is drawn.
            line->RotateMove(MakeCood(0, 0, 0), 0, 0, turn);
            // Tested on the lines kept so far and not on i, because skipped features must not
            // count as the first line.
            const bool first = symbol.Lines.empty();
            line->ExtendBounds(symbol.Extent, first);
            symbol.Lines.push_back(std::move(line));
        }
        Table.push_back(std::move(symbol));
    }
}

namespace {

struct SymbolTable {
    std::once_flag loaded;
    TExternalSymbolTable symbols;
};

// A local static is built on the first call, and the language guards that against several threads.
SymbolTable& Symbols() {
    static SymbolTable table;
    return table;
}

}  // namespace

std::unique_ptr<TExternalSymbolFigures> GetExternalSymbolFigures(const std::string& Name) {
    SymbolTable& table = Symbols();
    // The host folder is read only at this first load, so it has to be set before the first
    // lookup; changing it later has no effect. A missing file counts as loaded too and leaves the
    // table empty.
    std::call_once(table.loaded,
                   [&] { LoadExternalSymbols(HostFolder() + "Externally_Defined_Symbol.ini", table.symbols); });
    for (const TExternalSymbol& s : table.symbols) {
        if (!SameNameIgnoringCase(s.Name, Name)) continue;
        auto out = std::make_unique<TExternalSymbolFigures>();
        // The pointer stays valid because the table lives until the program ends and is not
        // changed after loading.
        out->Extent = &s.Extent;
        for (const auto& line : s.Lines) {
            std::unique_ptr<TWexData> copy;
            line->Clone(copy, true, true);
            out->Lines.push_back(std::move(copy));
        }
        return out;
    }
    return nullptr;
}

}  // namespace tallis
