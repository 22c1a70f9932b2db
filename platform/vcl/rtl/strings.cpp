/*
 * Implements lists of text lines with an object attached to each. TStrings builds its operations
 * from a few virtual primitives, and TStringList stores the lines in a vector and overrides much
 * of this to work on it directly. A sorted list is searched by halving, which needs the vector to
 * stay ordered under CompareStrings; Insert, Put and Move therefore raise on it, and a new
 * comparison sorts it again. Changes run between Changing and Changed, which stay silent inside an
 * update, so that the outermost BeginUpdate and EndUpdate report once.
 */
#include "platform/vcl/rtl/strings.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <typeinfo>

#include "platform/text/text.h"
#include "platform/vcl/rtl/file_io.h"
#include "platform/vcl/rtl/merge_sort.h"
#include "platform/vcl/rtl/text_functions.h"

namespace platform::vcl {

namespace {

[[noreturn]] void StringListIndexError(int Index) {
    throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
}

// A line as the sort by the list's own comparison sees it: its first sixteen bytes as
// compared (ASCII letters folded outside trail bytes unless case counts), big-endian in two
// words and padded with zeros. Unequal keys order two lines as the whole comparison would,
// since the first differing byte decides and a missing byte sorts first; equal keys leave
// it to the whole comparison.
struct SortEntry {
    std::uint64_t key[2];
    // Points into the list, whose lines must stay in place until the sort is finished.
    const std::string* text;
    int index;
};

SortEntry MakeSortEntry(const std::string& s, bool caseSensitive, int index) {
    SortEntry entry{{0, 0}, &s, index};
    const size_t n = std::min<size_t>(s.size(), 16);
    bool trail = false;
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (!caseSensitive && !trail && c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
        // The byte after a lead byte is the second half of a character, even when its value equals
        // a letter or another lead byte.
        trail = !trail && text::IsLeadByte(c);
        // The first byte goes to the top of the word, so comparing integers compares bytes in
        // order: "ab" sets 0x61 at bit 56 and 0x62 at bit 48. Byte 8 starts the second word.
        entry.key[i / 8] |= static_cast<std::uint64_t>(c) << (56 - 8 * (i % 8));
    }
    return entry;
}

[[noreturn]] void SortedListError() {
    throw EStringListError("Operation not allowed on sorted list");
}

// Ends an update when the scope is left, also by an exception.
class UpdateScope {
public:
    explicit UpdateScope(TStrings& strings) : strings_(strings) { strings_.BeginUpdate(); }
    ~UpdateScope() { strings_.EndUpdate(); }
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;

private:
    TStrings& strings_;
};

bool IsBlank(char c) {
    // The cast keeps bytes from 0x80 up from being negative and passing as blanks where char is
    // signed. Control characters do count as blanks.
    return static_cast<unsigned char>(c) <= ' ';
}

// The text of a quoted piece starting at text[i] (the quote): doubled quotes stand for
// one; a piece without its closing quote runs to the end. i ends behind the piece.
std::string ExtractQuoted(std::string_view text, size_t& i, char quote) {
    std::string out;
    ++i;
    while (i < text.size()) {
        if (text[i] == quote) {
            // Inside quotes a doubled quote gives one character and the piece goes on: "a""b"
            // yields a"b.
            if (i + 1 < text.size() && text[i + 1] == quote) {
                out += quote;
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        // Copies a double-byte character whole, so that a second byte equal to the quote does not
        // end the piece.
        size_t n = text::CharLength(text, i);
        out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace

// --- TStrings ---------------------------------------------------------------------------

void TStrings::Put(int Index, std::string S) {
    // The object is fetched first because Delete drops it together with the line.
    TObject* object = GetObject(Index);
    Delete(Index);
    InsertObject(Index, std::move(S), object);
}

// The base stores no objects: each line reports null, and PutObject discards what it is given. A
// descendant that keeps objects overrides both.
TObject* TStrings::GetObject(int) const {
    return nullptr;
}

void TStrings::PutObject(int, TObject*) {}

int TStrings::Add(std::string S) {
    // The count before the insertion is the index of the appended line.
    int index = GetCount();
    Insert(index, std::move(S));
    return index;
}

int TStrings::AddObject(std::string S, TObject* AObject) {
    int index = Add(std::move(S));
    // Uses the index that Add returns, since a descendant may place the line somewhere other than
    // at the end.
    PutObject(index, AObject);
    return index;
}

void TStrings::InsertObject(int Index, std::string S, TObject* AObject) {
    Insert(Index, std::move(S));
    PutObject(Index, AObject);
}

void TStrings::AddStrings(const TStrings& Strings) {
    UpdateScope update(*this);
    // The count is read once before the loop, so adding a list to itself doubles it instead of
    // running on.
    for (int i = 0, n = Strings.GetCount(); i < n; ++i)
        AddObject(Strings.Get(i), Strings.GetObject(i));
}

void TStrings::Exchange(int Index1, int Index2) {
    UpdateScope update(*this);
    // The first line and its object are saved before the first Put overwrites them.
    std::string s1 = Get(Index1);
    TObject* o1 = GetObject(Index1);
    Put(Index1, Get(Index2));
    PutObject(Index1, GetObject(Index2));
    Put(Index2, std::move(s1));
    PutObject(Index2, o1);
}

void TStrings::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex) return;
    UpdateScope update(*this);
    std::string s = Get(CurIndex);
    TObject* object = GetObject(CurIndex);
    Delete(CurIndex);
    // NewIndex counts places after the removal: moving 0 to 2 in a, b, c gives b, c, a.
    InsertObject(NewIndex, std::move(s), object);
}

void TStrings::Assign(TPersistent* Source) {
    if (auto* source = dynamic_cast<TStrings*>(Source)) {
        // Without this test, assigning a list to itself would clear the lines before they were
        // copied.
        if (source == this) return;
        UpdateScope update(*this);
        Clear();
        AddStrings(*source);
        return;
    }
    TPersistent::Assign(Source);
}

int TStrings::IndexOf(const std::string& S) const {
    for (int i = 0, n = GetCount(); i < n; ++i) {
        // Goes through the virtual comparison, so a descendant's rule on letter case decides what
        // matches.
        if (CompareStrings(Get(i), S) == 0) return i;
    }
    return -1;
}

int TStrings::IndexOfObject(TObject* AObject) const {
    for (int i = 0, n = GetCount(); i < n; ++i) {
        if (GetObject(i) == AObject) return i;
    }
    return -1;
}

bool TStrings::Equals(const TStrings& Strings) const {
    int n = GetCount();
    if (n != Strings.GetCount()) return false;
    for (int i = 0; i < n; ++i) {
        // Compares the exact text, so letter case counts here even where IndexOf ignores it.
        // Objects are not compared.
        if (Get(i) != Strings.Get(i)) return false;
    }
    return true;
}

size_t TStrings::SeparatorPos(const std::string& S) const {
    // Steps by whole characters, so the second byte of a double-byte character is not taken for
    // the separator.
    for (size_t i = 0; i < S.size(); i += text::CharLength(S, i)) {
        if (S[i] == NameValueSeparator) return i;
    }
    return std::string::npos;
}

int TStrings::IndexOfName(const std::string& Name) const {
    for (int i = 0, n = GetCount(); i < n; ++i) {
        std::string line = Get(i);
        size_t p = SeparatorPos(line);
        // A line without a separator has no name and is passed over, even when its whole text
        // equals Name.
        if (p != std::string::npos && CompareStrings(line.substr(0, p), Name) == 0) return i;
    }
    return -1;
}

std::string TStrings::GetName(int Index) const {
    std::string line = Get(Index);
    size_t p = SeparatorPos(line);
    return p == std::string::npos ? std::string() : line.substr(0, p);
}

std::string TStrings::GetValue(const std::string& Name) const {
    int i = IndexOfName(Name);
    // A missing name and an empty value give the same result; IndexOfName tells them apart.
    return i < 0 ? std::string() : GetValueFromIndex(i);
}

void TStrings::SetValue(const std::string& Name, const std::string& Value) {
    int i = IndexOfName(Name);
    // An empty value removes the line, or does nothing when the name is absent.
    if (Value.empty()) {
        if (i >= 0) Delete(i);
        return;
    }
    std::string line = Name + NameValueSeparator + Value;
    if (i < 0) {
        Add(std::move(line));
    } else {
        Put(i, std::move(line));
    }
}

std::string TStrings::GetValueFromIndex(int Index) const {
    std::string line = Get(Index);
    size_t p = SeparatorPos(line);
    // Only the first separator splits the line: with '=' as the separator, a=b=c has the value
    // b=c.
    return p == std::string::npos ? std::string() : line.substr(p + 1);
}

void TStrings::SetValueFromIndex(int Index, const std::string& Value) {
    if (Value.empty()) {
        Delete(Index);
        return;
    }
    Put(Index, GetName(Index) + NameValueSeparator + Value);
}

std::string TStrings::GetText() const {
    std::string out;
    int n = GetCount();
    for (int i = 0; i < n; ++i) {
        out += Get(i);
        // The last line gets its break too, so lines a and b give "a\r\nb\r\n", which SetText
        // reads back as two lines.
        out += "\r\n";
    }
    return out;
}

void TStrings::SetText(std::string_view Text) {
    UpdateScope update(*this);
    Clear();
    size_t i = 0;
    while (i < Text.size()) {
        size_t start = i;
        while (i < Text.size() && Text[i] != '\r' && Text[i] != '\n') ++i;
        Add(std::string(Text.substr(start, i - start)));
        // A CR, an LF or the pair ends one line: "a\r\n\nb" gives a, an empty line and b. A break
        // at the very end adds no further line.
        if (i < Text.size() && Text[i] == '\r') ++i;
        if (i < Text.size() && Text[i] == '\n') ++i;
    }
}

std::string TStrings::DelimitedText(char delimiter, char quote, bool strict) const {
    int n = GetCount();
    // A single empty line would otherwise give the same text as an empty list, so it is written as
    // a pair of quotes.
    if (n == 1 && Get(0).empty()) return std::string(2, quote);
    std::string out;
    for (int k = 0; k < n; ++k) {
        if (k > 0) out += delimiter;
        std::string s = Get(k);
        bool quoted = false;
        for (size_t i = 0; i < s.size() && !quoted; i += text::CharLength(s, i)) {
            char c = s[i];
            // Blanks split pieces when the text is read back without strict, so such a line needs
            // quotes: a b and c become "a b",c, but a b,c when strict.
            quoted = c == quote || c == delimiter || (!strict && IsBlank(c));
        }
        if (!quoted) {
            out += s;
            continue;
        }
        out += AnsiQuotedStr(s, quote);
    }
    return out;
}

void TStrings::SetDelimited(std::string_view text, char delimiter, char quote, bool strict) {
    UpdateScope update(*this);
    Clear();
    size_t i = 0;
    auto skipBlanks = [&] {
        if (!strict) {
            while (i < text.size() && IsBlank(text[i])) ++i;
        }
    };
    skipBlanks();
    while (i < text.size()) {
        if (text[i] == quote) {
            Add(ExtractQuoted(text, i, quote));
        } else {
            size_t start = i;
            // Without strict a blank ends a piece as the delimiter does: a b,c gives three lines,
            // and two when strict.
            while (i < text.size() && text[i] != delimiter && (strict || !IsBlank(text[i]))) {
                i += text::CharLength(text, i);
            }
            Add(std::string(text.substr(start, i - start)));
        }
        skipBlanks();
        if (i < text.size() && text[i] == delimiter) {
            ++i;
            // The loop ends here, so the empty piece behind a final delimiter is added by hand:
            // "a," gives a and an empty line. In "a,,b" the empty piece comes from the next round.
            if (i == text.size()) Add(std::string());
            skipBlanks();
        }
    }
}

std::string TStrings::GetDelimitedText() const {
    return DelimitedText(Delimiter, QuoteChar, StrictDelimiter);
}

void TStrings::SetDelimitedText(std::string_view Text) {
    SetDelimited(Text, Delimiter, QuoteChar, StrictDelimiter);
}

std::string TStrings::GetCommaText() const {
    // Comma text has fixed characters and ignores Delimiter, QuoteChar and StrictDelimiter.
    return DelimitedText(',', '"', false);
}

void TStrings::SetCommaText(std::string_view Text) {
    SetDelimited(Text, ',', '"', false);
}

void TStrings::LoadFromFile(const std::string& FileName) {
    std::string bytes;
    std::uint32_t error = 0;
    switch (ReadFileBytes(FileName, bytes, error)) {
        case FileResult::Ok:
            break;
        case FileResult::ReadFailed:
            throw EReadError("Stream read error: " + FileName + ". " + FileErrorText(error));
        default:
            throw EFOpenError("Cannot open file \"" + FileName + "\". " + FileErrorText(error));
    }
    // The list is touched only after the whole file has been read, so a failed load leaves the old
    // lines.
    SetText(bytes);
}

void TStrings::SaveToFile(const std::string& FileName) const {
    std::uint32_t error = 0;
    switch (WriteFileBytes(FileName, GetText(), error)) {
        case FileResult::Ok:
            return;
        case FileResult::WriteFailed:
            throw EWriteError("Stream write error: " + FileName + ". " + FileErrorText(error));
        // Each failure other than a failed write is reported as a failure to create the file.
        default:
            throw EFCreateError("Cannot create file \"" + FileName + "\". " + FileErrorText(error));
    }
}

void TStrings::BeginUpdate() {
    // The state is announced while the count is still 0, because Changing in TStringList is silent
    // once it has risen. EndUpdate lowers the count first for the same reason.
    if (updateCount_ == 0) SetUpdateState(true);
    ++updateCount_;
}

void TStrings::EndUpdate() {
    // An EndUpdate without its BeginUpdate is ignored, which keeps the count from going below
    // zero.
    if (updateCount_ == 0) return;
    if (--updateCount_ == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

int TStrings::CompareStrings(const std::string& S1, const std::string& S2) const {
    return text::CompareIgnoreAsciiCase(S1, S2);
}

// --- TStringList ------------------------------------------------------------------------

TStringList::~TStringList() {
    // The objects go without any change event, unlike in Clear.
    if (OwnsObjects) {
        for (Item& item : list_) delete item.object;
    }
}

void TStringList::CheckIndex(int Index) const {
    if (Index < 0 || Index >= GetCount()) StringListIndexError(Index);
}

const std::string& TStringList::Strings(int Index) const {
    CheckIndex(Index);
    return list_[static_cast<size_t>(Index)].text;
}

void TStringList::Put(int Index, std::string S) {
    // A new text could break the order that Find relies on. SetValue on an existing name ends here
    // too, and so raises on a sorted list.
    if (sorted_) SortedListError();
    CheckIndex(Index);
    Changing();
    list_[static_cast<size_t>(Index)].text = std::move(S);
    Changed();
}

TObject* TStringList::GetObject(int Index) const {
    CheckIndex(Index);
    return list_[static_cast<size_t>(Index)].object;
}

void TStringList::PutObject(int Index, TObject* AObject) {
    CheckIndex(Index);
    Changing();
    list_[static_cast<size_t>(Index)].object = AObject;
    Changed();
}

void TStringList::Clear() {
    // Clearing an empty list fires no events.
    if (list_.empty()) return;
    Changing();
    std::vector<Item> old;
    // The lines leave the list before their objects are destroyed, so a destructor that looks at
    // the list finds it empty.
    old.swap(list_);
    if (OwnsObjects) {
        for (Item& item : old) delete item.object;
    }
    Changed();
}

void TStringList::Delete(int Index) {
    CheckIndex(Index);
    Changing();
    TObject* object = list_[static_cast<size_t>(Index)].object;
    list_.erase(list_.begin() + Index);
    // The object is destroyed after its line is gone, so the list no longer holds a pointer to it.
    if (OwnsObjects) delete object;
    Changed();
}

void TStringList::Insert(int Index, std::string S) {
    if (sorted_) SortedListError();
    // An index equal to the count is allowed and appends.
    if (Index < 0 || Index > GetCount()) StringListIndexError(Index);
    InsertItem(Index, std::move(S), nullptr);
}

// Checks neither the index nor the order: Insert checks both before calling, and AddObject takes
// the index from Find or the count.
void TStringList::InsertItem(int Index, std::string S, TObject* AObject) {
    Changing();
    list_.insert(list_.begin() + Index, Item{std::move(S), AObject});
    Changed();
}

int TStringList::Add(std::string S) {
    return AddObject(std::move(S), nullptr);
}

int TStringList::AddObject(std::string S, TObject* AObject) {
    int index = GetCount();
    // Find sets index to the place that keeps the order, whether or not the line is there. An
    // unsorted list keeps the count and appends.
    if (sorted_ && Find(S, index)) {
        // The result is the index of the line already present; the new AObject is not stored.
        if (Duplicates == dupIgnore) return index;
        if (Duplicates == dupError) throw EStringListError("String list does not allow duplicates");
    }
    InsertItem(index, std::move(S), AObject);
    return index;
}

void TStringList::Exchange(int Index1, int Index2) {
    CheckIndex(Index1);
    CheckIndex(Index2);
    Changing();
    // Swaps text and object together within one pair of events, where the base would go through
    // Put.
    std::swap(list_[static_cast<size_t>(Index1)], list_[static_cast<size_t>(Index2)]);
    Changed();
}

int TStringList::IndexOf(const std::string& S) const {
    if (sorted_) {
        int index = 0;
        return Find(S, index) ? index : -1;
    }
    for (size_t i = 0; i < list_.size(); ++i) {
        if (CompareStrings(list_[i].text, S) == 0) return static_cast<int>(i);
    }
    return -1;
}

// Finds the first line not less than S by halving, and needs a list ordered under CompareStrings.
// Index is set in either case: to the first match, or to the place where S would be inserted.
bool TStringList::Find(const std::string& S, int& Index) const {
    int lo = 0;
    int hi = GetCount();
    bool found = false;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        int c = CompareStrings(list_[static_cast<size_t>(mid)].text, S);
        if (c < 0) {
            lo = mid + 1;
        } else {
            found = found || c == 0;
            // A match does not stop the search but moves the upper end down to it. In a, b, b, c
            // the search for b meets index 2, then 1, then 0, and ends with Index 1.
            hi = mid;
        }
    }
    Index = lo;
    return found;
}

void TStringList::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex) return;
    if (sorted_) SortedListError();
    // Both indexes are checked before Changing, so a refused move fires no event and changes
    // nothing.
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    Changing();
    Item item = std::move(list_[static_cast<size_t>(CurIndex)]);
    list_.erase(list_.begin() + CurIndex);
    // NewIndex is the place after the removal, so the last valid index puts the line at the end.
    list_.insert(list_.begin() + NewIndex, std::move(item));
    Changed();
}

void TStringList::Sort() {
    // A sorted list is kept in order by its insertions and needs no work.
    if (!sorted_) SortByStrings();
}

void TStringList::CustomSort(TStringListSortCompare Compare) {
    if (sorted_) return;
    // Compare receives line numbers, which stay valid throughout because the lines move only after
    // the sort.
    SortOrder([this, Compare](int a, int b) { return Compare(this, a, b); });
}

void TStringList::SortByStrings() {
    // The test is for the exact class, because the keys below stand for this class's own
    // comparison and would bypass an overridden CompareStrings.
    if (typeid(*this) != typeid(TStringList)) {
        // A descendant may compare in its own way.
        SortOrder([this](int a, int b) {
            return CompareStrings(list_[static_cast<size_t>(a)].text,
                                  list_[static_cast<size_t>(b)].text);
        });
        return;
    }
    // The list's own comparison: most pairs are told apart by the keys alone, without
    // reaching the lines' text.
    if (GetCount() < 2) return;
    std::vector<SortEntry> entries(list_.size());
    for (size_t i = 0; i < list_.size(); ++i)
        entries[i] = MakeSortEntry(list_[i].text, caseSensitive_, static_cast<int>(i));
    const bool caseSensitive = caseSensitive_;
    MergeSort(entries, [caseSensitive](const SortEntry& a, const SortEntry& b) {
        if (a.key[0] != b.key[0]) return a.key[0] < b.key[0] ? -1 : 1;
        if (a.key[1] != b.key[1]) return a.key[1] < b.key[1] ? -1 : 1;
        // Reached when the first sixteen bytes agree as compared, so the whole texts must decide.
        return caseSensitive ? a.text->compare(*b.text)
                             : text::CompareIgnoreAsciiCase(*a.text, *b.text);
    });
    std::vector<int> order(entries.size());
    // order[i] is the old index of the line that goes to place i.
    for (size_t i = 0; i < entries.size(); ++i) order[i] = entries[i].index;
    MoveToOrder(order);
}

// Sorts the line numbers first and moves the lines once, so that a comparison that
// throws leaves the list as it was.
template <class Compare>
void TStringList::SortOrder(Compare compare) {
    // Fewer than two lines need no sorting, and no events are fired.
    if (GetCount() < 2) return;
    std::vector<int> order(list_.size());
    std::iota(order.begin(), order.end(), 0);
    MergeSort(order, compare);
    MoveToOrder(order);
}

void TStringList::MoveToOrder(const std::vector<int>& order) {
    Changing();
    std::vector<Item> sorted;
    sorted.reserve(list_.size());
    // Order {2, 0, 1} turns a, b, c into c, a, b. Each index must occur exactly once, since a line
    // is moved out when it is taken.
    for (int i : order) sorted.push_back(std::move(list_[static_cast<size_t>(i)]));
    list_.swap(sorted);
    Changed();
}

void TStringList::SetSorted(bool Value) {
    if (Value == sorted_) return;
    // Sorts before the flag is set, so a comparison that throws leaves the list marked unsorted.
    // Switching the flag off keeps the present order.
    if (Value) SortByStrings();
    sorted_ = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
    if (Value == caseSensitive_) return;
    // Set before the sort below, which reads it to build and compare the keys.
    caseSensitive_ = Value;
    // A sorted list keeps its order under the new comparison.
    if (sorted_) SortByStrings();
}

void TStringList::Changed() {
    // Inside an update nothing is sent; SetUpdateState calls this once when the count is back at
    // 0.
    if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
    if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::SetUpdateState(bool Updating) {
    if (Updating) {
        Changing();
    } else {
        Changed();
    }
}

int TStringList::CompareStrings(const std::string& S1, const std::string& S2) const {
    // With case counting, the order is that of the plain byte values, so "B" comes before "a".
    return caseSensitive_ ? S1.compare(S2) : text::CompareIgnoreAsciiCase(S1, S2);
}

}  // namespace platform::vcl
