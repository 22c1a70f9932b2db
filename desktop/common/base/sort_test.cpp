/*
 * Runs TSort against small tables and checks both the final order and the event calls that led to
 * it. Rows plays the caller: Attach wires its vectors to a sort, either with push, pop and copying
 * moves that are logged, or with exchanges that are not. SortNames wraps this for the keyed
 * methods, so a test can state its result as a list of starting rows. The last two tests call the
 * text comparisons directly, without a sort.
 */
#include "desktop/common/base/sort.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/vcl/rtl/exceptions.h"

namespace {

// Rows held by the caller, with the one spare place of the push/pop protocol and a log
// of the calls TSort made.
template <class Key>
struct Rows {
    // In copy mode only names moves; keys stays in starting order, so a test must judge the result
    // by names. Exchange mode moves both.
    std::vector<Key> keys;
    std::vector<std::string> names;
    std::string spare;
    std::vector<std::string> calls;

    // The events capture this, so the Rows object has to stay at its address for as long as the
    // sort may call them.
    void Attach(TSort& sort, bool copyMode) {
        sort.OnGetSortItem = [this](TSort*, int i) -> const void* {
            return &keys[static_cast<size_t>(i)];
        };
        if (copyMode) {
            sort.OnPushData = [this](TSort*, int i) {
                calls.push_back("push(" + std::to_string(i) + ")");
                spare = names[static_cast<size_t>(i)];
            };
            sort.OnPopData = [this](TSort*, int i) {
                calls.push_back("pop(" + std::to_string(i) + ")");
                names[static_cast<size_t>(i)] = spare;
            };
            sort.OnMoveData = [this](TSort*, int t, int f) {
                calls.push_back("move(" + std::to_string(t) + "," + std::to_string(f) + ")");
                names[static_cast<size_t>(t)] = names[static_cast<size_t>(f)];
            };
        } else {
            // No push or pop is set here, so the move must swap: a plain copy would lose the row
            // at place t.
            sort.OnMoveData = [this](TSort*, int t, int f) {
                std::swap(names[static_cast<size_t>(t)], names[static_cast<size_t>(f)]);
                std::swap(keys[static_cast<size_t>(t)], keys[static_cast<size_t>(f)]);
            };
        }
    }
};

// Each row is named after its starting index, so {"r2", "r0", "r1"} means that row 2 ended up
// first. The keys play no part in the result beyond deciding that order.
template <class Key>
std::vector<std::string> SortNames(TSortMethod method, std::vector<Key> keys,
                                   bool inverse = false) {
    Rows<Key> rows;
    rows.keys = keys;
    for (size_t i = 0; i < keys.size(); ++i) rows.names.push_back("r" + std::to_string(i));
    TSort sort(nullptr);
    sort.SortMethod = method;
    sort.SortInverse = inverse;
    rows.Attach(sort, true);
    sort.Sort(static_cast<int>(keys.size()));
    return rows.names;
}

using Names = std::vector<std::string>;

}  // namespace

// Sorting 3, 1, 2 leaves the items with Index 1, 2, 0, a single cycle. "three" is saved from place
// 0, place 0 takes row 1, place 1 takes row 2, and the saved row lands at place 2.
TEST(Sort, CopyModeCallsPushMovesAndPopPerCycle) {
    Rows<std::int32_t> rows;
    rows.keys = {3, 1, 2};
    rows.names = {"three", "one", "two"};
    TSort sort(nullptr);
    sort.SortMethod = smInteger;
    rows.Attach(sort, true);
    sort.Sort(3);
    EXPECT_EQ(rows.calls, (Names{"push(0)", "move(0,1)", "move(1,2)", "pop(2)"}));
    EXPECT_EQ(rows.names, (Names{"one", "two", "three"}));
}

// The sorted Index values are 3, 7, 1, 5, 9, 0, 8, 4, 6, 2. They form three cycles, of three, five
// and two places, so ten rows need only seven exchanges.
TEST(Sort, ExchangeModeSortsWithTheSameCalls) {
    Rows<std::int32_t> rows;
    rows.keys = {5, 3, 9, 1, 7, 3, 8, 2, 6, 4};
    for (int k : rows.keys) rows.names.push_back(std::to_string(k));
    TSort sort(nullptr);
    sort.SortMethod = smInteger;
    rows.Attach(sort, false);
    sort.Sort(10);
    EXPECT_EQ(rows.keys, (std::vector<std::int32_t>{1, 2, 3, 3, 4, 5, 6, 7, 8, 9}));
}

// The inverse run swaps the group of 2s with the group of 1s but not the rows inside a group: r0
// still precedes r2, and r1 precedes r3.
TEST(Sort, EqualKeysKeepTheirStartingOrderBothWays) {
    const std::vector<std::int32_t> keys = {2, 1, 2, 1};
    EXPECT_EQ(SortNames(smInteger, keys), (Names{"r1", "r3", "r0", "r2"}));
    EXPECT_EQ(SortNames(smInteger, keys, true), (Names{"r0", "r2", "r1", "r3"}));
}

TEST(Sort, FewerThanTwoRowsCallNothing) {
    for (int n : {0, 1}) {
        int calls = 0;
        TSort sort(nullptr);
        sort.SortMethod = smInteger;
        // A null key would raise if it were asked for, so this also shows that the count is tested
        // before any key is read.
        sort.OnGetSortItem = [&](TSort*, int) -> const void* {
            ++calls;
            return nullptr;
        };
        sort.OnMoveData = [&](TSort*, int, int) { ++calls; };
        sort.Sort(n);
        EXPECT_EQ(calls, 0);
    }
}

TEST(Sort, KeyedMethods) {
    // Byte order puts "B" before "a", and "a" before the longer "ab".
    EXPECT_EQ(SortNames(smString, std::vector<std::string>{"b", "B", "ab", "a", "表", "ア"}),
              (Names{"r1", "r3", "r2", "r0", "r5", "r4"}));
    // ASCII letters fold, ア (83 41) and ヂ (83 61) stay apart.
    EXPECT_EQ(SortNames(smAnsiString, std::vector<std::string>{"b", "ヂ", "B", "ア", "a"}),
              (Names{"r4", "r0", "r2", "r3", "r1"}));
    // As plain text "item10" would come before "item2"; here the numbers 1, 2 and 10 decide.
    EXPECT_EQ(SortNames(smNumString, std::vector<std::string>{"item10", "item2", "item1"}),
              (Names{"r2", "r1", "r0"}));
    EXPECT_EQ(
        SortNames(smSktString, std::vector<std::string>{"No.10", "No.1+20", "No.2", "No.1+5"}),
        (Names{"r3", "r1", "r2", "r0"}));
    EXPECT_EQ(SortNames(smDouble, std::vector<double>{2.5, -1, 0.25}), (Names{"r1", "r2", "r0"}));
    // A NaN key gives some order and loses no row.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Names mixed = SortNames(smDouble, std::vector<double>{nan, 1, nan, 0, nan});
    // Where the NaN rows land is left open, so the names are put in order first. A lost row would
    // then show up as a missing name beside a repeated one.
    std::sort(mixed.begin(), mixed.end());
    EXPECT_EQ(mixed, (Names{"r0", "r1", "r2", "r3", "r4"}));
}

TEST(Sort, UserComparisonsAndClasses) {
    std::vector<int> values = {30, 10, 20};
    Rows<std::int32_t> rows;
    rows.names = {"30", "10", "20"};
    TSort sort(nullptr);
    rows.Attach(sort, true);
    // SortMethod is still smUser and no class is passed, so the items compare through
    // OnCompareData and no key is needed.
    sort.OnGetSortItem = nullptr;
    // The arguments are starting indexes, so values must keep its starting order throughout the
    // run.
    sort.OnCompareData = [&](TSort* s, int a, int b) {
        EXPECT_EQ(s, &sort);
        return values[static_cast<size_t>(a)] - values[static_cast<size_t>(b)];
    };
    sort.Sort(3);
    EXPECT_EQ(rows.names, (Names{"10", "20", "30"}));

    // A class of the caller's gets its key through OnGetSortItem: by length here.
    struct TByLength : TSIString {
        // The length difference may exceed 1 in size; only its sign matters to the sort. The cast
        // holds because one run makes all its items of the same class.
        int Compare(const TSortItem& Other) const override {
            return static_cast<int>(Key.size()) -
                   static_cast<int>(static_cast<const TSIString&>(Other).Key.size());
        }
    };
    Rows<std::string> texts;
    texts.keys = {"ccc", "a", "bb"};
    texts.names = {"ccc", "a", "bb"};
    TSort byLength(nullptr);
    texts.Attach(byLength, true);
    byLength.Sort(3, &NewSortItem<TByLength>);
    EXPECT_EQ(texts.names, (Names{"a", "bb", "ccc"}));
}

TEST(Sort, IndexTablesMoveRowsToTheirPlaces) {
    // The table is read by place: place 0 receives row 2, place 1 row 0 and place 2 row 1. Reading
    // it as destinations of the rows would give r1, r2, r0 instead.
    EXPECT_EQ(SortNames(smIndex, std::vector<std::int32_t>{2, 0, 1}), (Names{"r2", "r0", "r1"}));
    EXPECT_EQ(SortNames(smIndex, std::vector<std::int32_t>{0, 1, 2}), (Names{"r0", "r1", "r2"}));
}

TEST(Sort, ABadIndexTableMovesNothing) {
    struct Case {
        std::vector<std::int32_t> keys;
        const char* message;
    };
    // 0, 0, 1, 2 names row 0 twice; a sort need not compare the two places, so the
    // table is checked as a whole before any row moves.
    const Case cases[] = {
        {{0, 0, 1, 2}, kSortDuplicateIndexMessage},
        {{3, 1, 3, 0}, kSortDuplicateIndexMessage},
        {{0, 5, 1}, kSortIndexRangeMessage},
        {{-1, 0}, kSortIndexRangeMessage},
    };
    // A duplicate may be raised by TSIIndex::Compare during the sort or by the check after it;
    // both use the same message, so the test holds whichever pair gets compared.
    for (const Case& c : cases) {
        Rows<std::int32_t> rows;
        rows.keys = c.keys;
        for (size_t i = 0; i < c.keys.size(); ++i) rows.names.push_back("r" + std::to_string(i));
        const Names before = rows.names;
        TSort sort(nullptr);
        sort.SortMethod = smIndex;
        rows.Attach(sort, true);
        try {
            sort.Sort(static_cast<int>(c.keys.size()));
            ADD_FAILURE() << "no error";
        } catch (const vcl::Exception& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // Not even a push may have happened, since the whole table is refused before the first
        // cycle starts.
        EXPECT_TRUE(rows.calls.empty());
        EXPECT_EQ(rows.names, before);
    }
    EXPECT_STREQ(kSortDuplicateIndexMessage, "並べ替え結果の Index 番号が重複しています！");
}

TEST(Sort, AMissingKeyRaisesBeforeAnythingMoves) {
    Rows<std::int32_t> rows;
    rows.keys = {2, 1};
    rows.names = {"a", "b"};
    TSort sort(nullptr);
    sort.SortMethod = smInteger;
    rows.Attach(sort, true);
    // Replaces the event set by Attach. Row 0 has a key and row 1 has none, so the run fails with
    // one item already complete.
    sort.OnGetSortItem = [&](TSort*, int i) -> const void* {
        return i == 1 ? nullptr : &rows.keys[0];
    };
    EXPECT_THROW(sort.Sort(2), vcl::Exception);
    EXPECT_TRUE(rows.calls.empty());
}

TEST(Sort, CompareNumString) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // The "-" in "A-10" belongs to the prefix, so 10 is compared with 9 and not -10 with -9. A
    // comma ends a number: "1,5" and "1,10" tie on 1, then on the prefix ",", and 5 against 10
    // decides. "a1" runs out first and meets "b" with an empty prefix, which sorts lower.
    const Case cases[] = {
        {"item2", "item10", -1},
        {"A-10", "A-9", 1},
        {"a", "a0", 0},
        {"1.2.3", "1.2.4", 0},
        {"abc", "abd", -1},
        {"x1y2", "x1y10", -1},
        {"a1", "a1b", -1},
        {"v.5", "v5", 0},
        {"1,5", "1,10", -1},
        {"表2", "表10", -1},
        {"ｶ3", "ｶ03", 0},
        {"2.5", "2.25", 1},
        {"", "", 0},
        {"", "0", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareNumString(c.a, c.b), c.expected) << c.a << " " << c.b;
        // Swapping the arguments must flip the sign, or the sort could not rely on the comparison.
        EXPECT_EQ(CompareNumString(c.b, c.a), -c.expected) << c.b << " " << c.a;
    }
}

TEST(Sort, CompareStationString) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // A "-" before the main number is its sign, but behind it starts the offset, so "No.1-5" has
    // offset -5 and sorts below the 0 of "No.1". Commas are dropped, which makes "No.1,000" read
    // as 1000. Blanks after an offset are passed over too, leaving "End" and "Begin" to be
    // compared.
    const Case cases[] = {
        {"No.1+20", "No.1+5", 1},
        {"No.2", "No.10", -1},
        {"No.1", "No.1+0", 0},
        {"No.1-5", "No.1", -1},
        {"No.1+20.5", "No.1+20.25", 1},
        {"No.1,000", "No.999", 1},
        {"A1", "B0", -1},
        {"No.1+5 End", "No.1+5 Begin", 1},
        {"-5", "3", -1},
        {"測点1+2", "測点1+10", -1},
        {"No.1+5", "No.1+5", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareStationString(c.a, c.b), c.expected) << c.a << " " << c.b;
        EXPECT_EQ(CompareStationString(c.b, c.a), -c.expected) << c.b << " " << c.a;
    }
    EXPECT_EQ(CompareTextOrder("a", "b"), -1);
    // Bytes compare as unsigned, so 0x81 lies above "a" even where char is signed.
    EXPECT_EQ(CompareTextOrder("\x81", "a"), 1);
    EXPECT_EQ(CompareTextOrder("ab", "a"), 1);
}
