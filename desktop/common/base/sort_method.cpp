#include "desktop/common/base/sort_method.h"

#include "desktop/common/base/kstring.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/exceptions.h"

const char* const kSortDuplicateIndexMessage = "並べ替え結果の Index 番号が重複しています！";

namespace {

int Sign(long double a, long double b) {
    return (a > b) - (a < b);
}

bool IsIn(char c, std::string_view set) {
    return set.find(c) != std::string_view::npos;
}

// The characters from i up to the first one of `stops`; i moves behind them. Walks by
// character, so a double-byte character is never split.
std::string_view TakePrefix(std::string_view s, size_t& i, std::string_view stops) {
    size_t start = i;
    while (i < s.size() && !IsIn(s[i], stops)) i += platform::text::CharLength(s, i);
    return s.substr(start, i - start);
}

// One piece of CompareNumString: the prefix and the number behind it.
struct NumPiece {
    std::string_view prefix;
    long double number;
};

NumPiece TakeNumPiece(std::string_view s, size_t& i) {
    constexpr std::string_view kNumber = "0123456789.";
    NumPiece piece{TakePrefix(s, i, kNumber), 0};
    std::string number;
    for (; i < s.size() && IsIn(s[i], kNumber); ++i) {
        // A point before the first digit is dropped.
        if (s[i] != '.' || !number.empty()) number += s[i];
    }
    piece.number = ParseLeadingFloat(number);
    return piece;
}

// The characters of `set` from i on, blanks and commas passed over, read as a number.
long double TakeStationNumber(std::string_view s, size_t& i, std::string number,
                              std::string_view set) {
    for (; i < s.size() && IsIn(s[i], set); ++i) {
        if (s[i] != ' ' && s[i] != ',') number += s[i];
    }
    return ParseLeadingFloat(number);
}

constexpr std::string_view kStationStops = "0123456789+-";

}  // namespace

void TSIInteger::SetKey(const void* KeyPtr) {
    Key = *static_cast<const std::int32_t*>(KeyPtr);
}

int TSIInteger::Compare(const TSortItem& Other) const {
    std::int32_t other = static_cast<const TSIInteger&>(Other).Key;
    return (Key > other) - (Key < other);
}

void TSIDouble::SetKey(const void* KeyPtr) {
    Key = *static_cast<const double*>(KeyPtr);
}

int TSIDouble::Compare(const TSortItem& Other) const {
    double other = static_cast<const TSIDouble&>(Other).Key;
    if (Key > other) return 1;
    return Key == other ? 0 : -1;
}

void TSIString::SetKey(const void* KeyPtr) {
    Key = *static_cast<const std::string*>(KeyPtr);
}

int TSIString::Compare(const TSortItem& Other) const {
    return CompareTextOrder(Key, static_cast<const TSIString&>(Other).Key);
}

int TSINumString::Compare(const TSortItem& Other) const {
    return CompareNumString(Key, static_cast<const TSIString&>(Other).Key);
}

int TSISktString::Compare(const TSortItem& Other) const {
    return CompareStationString(Key, static_cast<const TSIString&>(Other).Key);
}

int TSIAnsiString::Compare(const TSortItem& Other) const {
    return platform::text::CompareIgnoreAsciiCase(Key, static_cast<const TSIString&>(Other).Key);
}

int TSIByEvent::Compare(const TSortItem& Other) const {
    return OnCompareData ? OnCompareData(Sort, Index, Other.Index) : 0;
}

void TSIIndex::SetKey(const void* KeyPtr) {
    Index = *static_cast<const std::int32_t*>(KeyPtr);
}

int TSIIndex::Compare(const TSortItem& Other) const {
    std::int32_t other = static_cast<const TSIIndex&>(Other).Key;
    if (Index == Other.Index && Key != other) throw vcl::Exception(kSortDuplicateIndexMessage);
    return (Key > other) - (Key < other);
}

int CompareTextOrder(std::string_view a, std::string_view b) {
    int c = a.compare(b);
    return (c > 0) - (c < 0);
}

int CompareNumString(std::string_view a, std::string_view b) {
    if (a == b) return 0;
    size_t i = 0, j = 0;
    do {
        NumPiece x = TakeNumPiece(a, i);
        NumPiece y = TakeNumPiece(b, j);
        if (x.prefix != y.prefix) return CompareTextOrder(x.prefix, y.prefix);
        if (x.number != y.number) return Sign(x.number, y.number);
    } while (i < a.size() || j < b.size());
    return 0;
}

namespace {

// One piece of CompareStationString after its prefix: the main number ("-" only as
// the first character taken), the offset behind a "+" or "-", and the next prefix.
struct StationPiece {
    long double main;
    long double offset;
    std::string_view next;
};

StationPiece TakeStationPiece(std::string_view s, size_t& i) {
    StationPiece piece{0, 0, {}};
    std::string sign;
    if (i < s.size() && s[i] == '-') {
        sign = '-';  // a char: GCC 12 takes the copy of a one-byte literal for an overlap
        ++i;
    }
    piece.main = TakeStationNumber(s, i, sign, "0123456789., ");
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        std::string offsetSign(1, s[i++]);
        piece.offset = TakeStationNumber(s, i, offsetSign, "0123456789., ");
    }
    piece.next = TakePrefix(s, i, kStationStops);
    return piece;
}

}  // namespace

int CompareStationString(std::string_view a, std::string_view b) {
    if (a == b) return 0;
    size_t i = 0, j = 0;
    std::string_view pa = TakePrefix(a, i, kStationStops);
    std::string_view pb = TakePrefix(b, j, kStationStops);
    if (pa != pb) return CompareTextOrder(pa, pb);
    do {
        StationPiece x = TakeStationPiece(a, i);
        StationPiece y = TakeStationPiece(b, j);
        if (x.main != y.main) return Sign(x.main, y.main);
        if (x.offset != y.offset) return Sign(x.offset, y.offset);
        if (x.next != y.next) return CompareTextOrder(x.next, y.next);
    } while (i < a.size() || j < b.size());
    return 0;
}
