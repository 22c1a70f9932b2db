/*
 * Checks the readers, the token comparison, the name escapes and the sorted tables against lists
 * of inputs with their expected results. The order of the name tests matters: the Japanese locale
 * stays loaded once a test has asked for it, so the test for the Western code page stands before
 * the one that loads it. The table tests compare whole contents after insertions and then look up
 * keys that are present, missing and out of range.
 */
#include "cad/pdfimport/pipeline/pdftoken.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/locale_testing.h"

namespace {

// Serves both readers. In the reference cases a null token or rest means that this part is not
// compared.
struct ReadCase {
    const char* text;
    int size;
    int result;
    const char* token;
    const char* rest;  // what the cursor points at afterwards
};

TEST(PdfTextReaders, ReadWordRefTokenAndNumberOrRef) {
    // The first two cases share size 4: "abc" fits because the text ends there, but with a blank
    // behind it the check for room fails before the blank is seen.
    const ReadCase words[] = {
        {"abc", 4, 3, "abc", ""},
        {"abc def", 4, -23, "", "c def"},
        {"\r\n  abc def", 8, 3, "abc", "def"},
        {"   ", 8, 0, "", ""},
    };
    for (const ReadCase& c : words) {
        char buffer[64] = "x";
        const char* p = c.text;
        EXPECT_EQ(ReadWord(&p, buffer, c.size), c.result) << c.text;
        if (c.result >= 0) {
            EXPECT_STREQ(buffer, c.token) << c.text;
        }
        // The rest "def" has no leading blank, which shows that the delimiter was consumed.
        if (c.result == 3) {
            EXPECT_STREQ(p, c.rest) << c.text;
        }
    }
    // In "12 0 obj" the cursor must stay on the blank before "obj". "12345" fails in 4 bytes after
    // two digits, as three free bytes are needed for each further one.
    const ReadCase refs[] = {
        {"12 0 R", 64, 1, "12 0 R", ""},
        {" 12 0 R /X", 64, 1, "12 0 R", " /X"},
        {"12 0 obj", 64, 0, "12 0", " obj"},
        {"12/", 64, -23, nullptr, nullptr},
        {"12\n0 R", 64, 0, "12", "\n0 R"},
        {"", 64, 0, "", ""},
        {"12345", 4, -23, nullptr, nullptr},
    };
    for (const ReadCase& c : refs) {
        char buffer[64];
        const char* p = c.text;
        EXPECT_EQ(ReadRefToken(&p, buffer, c.size), c.result) << c.text;
        if (c.token != nullptr) {
            EXPECT_STREQ(buffer, c.token) << c.text;
        }
        if (c.rest != nullptr) {
            EXPECT_STREQ(p, c.rest) << c.text;
        }
    }
    // A filter array read item by item: names stop before "/", references stay whole.
    const char* text = "/FlateDecode /DCTDecode/A85 12 0 R 7 8 null";
    std::vector<std::string> items;
    // The limit is above the seven items expected, so a reader that stopped moving its cursor
    // would fail the comparison instead of looping forever.
    for (int guard = 0; guard < 20; ++guard) {
        char buffer[128];
        const int n = ReadNumberOrRef(&text, buffer, sizeof buffer);
        ASSERT_GE(n, 0);
        if (n == 0) break;
        items.emplace_back(buffer);
    }
    EXPECT_EQ(items, (std::vector<std::string>{"/FlateDecode", "/DCTDecode", "/A85", "12 0 R", "7", "8", "null"}));
    // Eight bytes take six characters of the name; the seventh would need 6 + 3 bytes.
    char small[8];
    const char* longName = "/ABCDEFGHIJ";
    EXPECT_EQ(ReadNumberOrRef(&longName, small, sizeof small), -23);
    EXPECT_EQ(comerr_getno(), -23);
}

TEST(PdfTextReaders, CompareTokenIgnoresOnlyTheTokensSurroundingWhiteSpace) {
    // "\xff" must rank above "a", which holds only when bytes compare as unsigned. The keyword "
    // obj" keeps its blank and is therefore longer than the token.
    struct {
        const char* token;
        const char* keyword;
        int result;
    } cases[] = {
        {" \r\n obj \t\f", "obj", 0}, {"ob", "obj", -1}, {"objs", "obj", 1},  {"oba", "obj", -1},
        {"obz", "obj", 1},           {nullptr, "obj", 0}, {"obj", nullptr, 0}, {"\xff", "a", 1},
        {"obj", " obj", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(CompareToken(c.token, c.keyword), c.result) << (c.token ? c.token : "null");
}

TEST(PdfNameEscapes, AreCopiedUnchangedUnderAWesternCodePage) {
    char out[32];
    if (com_getlocale()->GetCodePage() != 1252) GTEST_SKIP() << "a Japanese locale is loaded already";
    EXPECT_EQ(DecodeNameEscapes("A#20B", out, sizeof out), 5);
    EXPECT_STREQ(out, "A#20B");
}

TEST(PdfNameEscapes, EncodeDropsBlanksAndEscapesHighBytesAndHash) {
    // 0x7F is the last byte written as it is, and 0x80 the first one escaped. The result expected
    // is the length of the name, not of the encoded text.
    struct {
        const char* name;
        int all;
        const char* encoded;
    } cases[] = {
        {"A B", 0, "AB"}, {"AB", 1, "#41#42"}, {"A#B", 0, "A#23B"}, {"\x80\x7F", 0, "#80\x7F"}, {"\x82\xA0", 0, "#82#a0"},
    };
    for (const auto& c : cases) {
        char out[32] = "";
        EXPECT_EQ(EncodeNameEscapes(c.name, out, sizeof out, c.all), static_cast<int>(std::strlen(c.name))) << c.name;
        EXPECT_STREQ(out, c.encoded) << c.name;
    }
    // An empty name must not touch the buffer, so the old text has to survive the call.
    char untouched[8] = "keep";
    EXPECT_EQ(EncodeNameEscapes("", untouched, sizeof untouched, 0), 0);
    EXPECT_STREQ(untouched, "keep");
    // "#ff" needs four bytes with its terminator.
    char tiny[3];
    EXPECT_EQ(EncodeNameEscapes("\xFF", tiny, sizeof tiny, 0), -23);
}

TEST(PdfNameEscapes, AreDecodedUnderShiftJis) {
    ASSERT_GE(LoadJapaneseLocale().first, 0);
    // Under another code page names are copied unchanged, and the cases below would say nothing
    // about decoding.
    ASSERT_EQ(com_getlocale()->GetCodePage(), 932);
    // The last three cases are broken escapes: a lone "#" is dropped, a single digit still gives a
    // byte, and "G" is consumed without counting as a digit.
    struct {
        const char* name;
        const char* decoded;
        int length;
    } cases[] = {
        {"A#20B", "A B", 3}, {"#82#A0", "\x82\xA0", 2}, {"AB#", "AB", 2}, {"AB#4", "AB\x04", 3}, {"#4G", "\x04", 1},
    };
    for (const auto& c : cases) {
        char out[32];
        EXPECT_EQ(DecodeNameEscapes(c.name, out, sizeof out), c.length) << c.name;
        EXPECT_STREQ(out, c.decoded) << c.name;
    }
    char tiny[3];
    EXPECT_EQ(DecodeNameEscapes("ABCD", tiny, sizeof tiny), -23);
}

std::vector<long> Items(const Clongtbl& t) {
    std::vector<long> v;
    for (int i = 0; i < t.GetCount(); ++i) {
        Clongval x = 0;
        t.GetAt(i, &x);
        v.push_back(static_cast<long>(x));
    }
    return v;
}

TEST(SortedTables, SearchAndInsertKeepTheOrder) {
    Clongtbl table;
    for (long x : {1, 3, 5}) table.Add(x);
    // With unique set, the equal item is reported by 1 and the table stays as it was.
    EXPECT_EQ(InsertSortedTable(&table, 3, nullptr, 1), 1);
    EXPECT_EQ(Items(table), (std::vector<long>{1, 3, 5}));
    EXPECT_EQ(InsertSortedTable(&table, 3, nullptr, 0), 0);
    EXPECT_EQ(Items(table), (std::vector<long>{1, 3, 3, 5}));
    // 0 and 9 go beyond the ends, 4 and 2 between items, and 3, 5 and 1 join equal ones.
    for (long x : {0, 9, 4, 2, 3, 5, 1}) EXPECT_GE(InsertSortedTable(&table, x, nullptr, 0), 0);
    EXPECT_EQ(Items(table), (std::vector<long>{0, 1, 1, 2, 3, 3, 3, 4, 5, 5, 9}));

    // -1 and 10 lie outside the table and are refused before the search; 6 lies between 5 and 9,
    // so the halving itself has to miss it.
    struct {
        long key;
        int found;
    } searches[] = {{-1, 0}, {0, 1}, {2, 1}, {4, 1}, {9, 1}, {10, 0}, {6, 0}};
    for (const auto& s : searches) {
        // Starting values that the search never gives, so the checks show that both were written.
        int found = -1, index = -2;
        const Clongval item = SearchSortedTable(&table, s.key, nullptr, &found, &index);
        EXPECT_EQ(found, s.found) << s.key;
        if (s.found) {
            EXPECT_EQ(item, s.key);
            Clongval at = 0;
            table.GetAt(index, &at);
            EXPECT_EQ(at, s.key);
        } else {
            EXPECT_EQ(index, -1);
        }
    }
    Clongtbl empty;
    // Starts at 1 to show that an empty table clears it; the null index shows that this argument
    // may be left out.
    int found = 1;
    EXPECT_EQ(SearchSortedTable(&empty, 1, nullptr, &found, nullptr), 0);
    EXPECT_EQ(found, 0);
    // Every key of a larger table is found where it stands.
    Clongtbl big;
    // Runs from 999 down to 0 in steps of 3, so each new item is below the first and goes to the
    // front.
    for (long x = 0; x < 1000; x += 3) InsertSortedTable(&big, 999 - x, nullptr, 1);
    for (long x = 0; x < 1000; ++x) {
        int hit = 0, index = -1;
        SearchSortedTable(&big, x, nullptr, &hit, &index);
        // The table holds the multiples of 3, so two of three keys fall into gaps and must be
        // missed.
        EXPECT_EQ(hit, (999 - x) % 3 == 0 ? 1 : 0) << x;
    }
}

}  // namespace
