#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cad/kernel/util/path_string.h"

namespace {

int Sign(int v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

TEST(SortFileCompare, NaturalOrderOfFileNames) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"a2", "a10", -1},
        {"file10.txt", "file9.txt", 1},
        {"007", "7", -1},     // equal values: the shorter run's bytes decide
        {"1abc", "abc", -1},  // names that begin with digits come first
        {"a01b", "a1a", 1},
        {"x12345678901234567890", "x12345678901234567891", -1},  // beyond 64 bits
        {"x99999999999999999999", "x100000000000000000000", -1},
        {"alpha", "Zeta", -1},
        {"abc", "ABC", 0},
        {"a-b", "ab", -1},   // equal to the locale: the whole strings decide
        {"ｶ2", "カ10", -1},  // width is ignored: the numbers decide
        {"か1", "が2", -1},  // so are the voiced marks
        {"が1", "か2", -1},
        {"あい", "アイ", -1},  // kana type too; then the bytes: 82 A0 before 83 41
        {"イあ", "いう", -1},  // the second character decides, not the first one's bytes
        {"２", "10", 1},       // a full-width digit is text, and text comes after numbers
        {"", "\x82\xA0", 1},   // first bytes compared as signed characters
        {"\x82\xA0", "", -1},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(CQoPathString::SortFileCompare(c.a, c.b)), c.sign) << c.a << " " << c.b;
        EXPECT_EQ(Sign(CQoPathString::SortFileCompare(c.b, c.a)), -c.sign) << c.b << " " << c.a;
    }
    EXPECT_LT(CQoPathString::SortFileCompare(nullptr, "a"), 0);
    EXPECT_GT(CQoPathString::SortFileCompare("a", nullptr), 0);
    EXPECT_EQ(CQoPathString::SortFileCompare(nullptr, nullptr), 0);
}

TEST(SortFileCompare, ManyNumbersInOneNameStayFast) {
    std::string name;
    for (int i = 0; i < 60; ++i) name += "a1";
    const std::string other = name;
    // Every run of digits tries the rest twice when the names agree: done naively that
    // is 2^60 steps.
    EXPECT_EQ(CQoPathString::SortFileCompare(name.c_str(), other.c_str()), 0);
    EXPECT_LT(CQoPathString::SortFileCompare(name.c_str(), (other + "2").c_str()), 0);
}

// The protected parts, reached from a derived class.
struct PathOrder : CQoPathString {
    using CQoPathString::GetMinFileName;
    using CQoPathString::SortFileToken;
};

TEST(SortFileName, SortsInPlaceKeepingEqualNamesInOrder) {
    const std::vector<std::string> given = {"b10", "a2", "A2", "a10", "b9", "1z"};
    const std::vector<std::string> sorted = {"1z", "a2", "A2", "a10", "b9", "b10"};

    CStringArray array;
    for (const std::string& s : given) array.Add(s.c_str());
    CString smallest;
    EXPECT_EQ(PathOrder::GetMinFileName(array, &smallest), 5);
    EXPECT_EQ(smallest, CString("1z"));
    CQoPathString::SortFileName(&array);
    ASSERT_EQ(array.GetSize(), 6);
    for (std::size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(array[i].str(), sorted[i]) << i;

    CStringList list;
    for (const std::string& s : given) list.AddTail(s.c_str());
    CQoPathString::SortFileName(&list);
    std::vector<std::string> listed;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        listed.push_back(list.GetNext(pos).str());
    EXPECT_EQ(listed, sorted);

    CStringArray empty;
    EXPECT_EQ(PathOrder::GetMinFileName(empty, &smallest), -1);
    // The first of equal smallest names.
    CStringArray twins;
    twins.Add("B");
    twins.Add("a");
    twins.Add("A");
    EXPECT_EQ(PathOrder::GetMinFileName(twins, nullptr), 1);

    int count = 0;
    const char* text = "表12x";
    EXPECT_EQ(PathOrder::SortFileToken(text, 0, &count), text + 2);
    EXPECT_EQ(count, 1);  // one double-byte character
    EXPECT_EQ(PathOrder::SortFileToken(text + 2, 1), 2);
}

TEST(AbbreviateName, ShortensTheMiddleOfLongPaths) {
    struct Case {
        const char* path;
        int max;
        int withName;
        const char* result;
    };
    const Case cases[] = {
        {"C:\\a\\b\\c\\d\\file.txt", 19, 1, "C:\\a\\b\\c\\d\\file.txt"},  // fits
        {"C:\\a\\b\\c\\d\\file.txt", 18, 1, "C:\\a\\...\\file.txt"},
        {"C:\\a\\b\\c\\d\\e\\file.txt", 20, 1, "C:\\a\\...\\e\\file.txt"},
        {"C:\\a\\b\\file.txt", 12, 1, "file.txt"},  // no room for the volume
        {"C:\\a\\b\\file.txt", 5, 1, "file.txt"},
        {"C:\\a\\b\\file.txt", 5, 0, ""},
        {"\\\\srv\\share\\a\\b\\c\\f.txt", 22, 1, "\\\\srv\\share\\...\\f.txt"},
        {"http://host/a/bb/cc/dd/page.html", 28, 1, "http://host/a/.../page.html"},
        {"C:\\表\\表\\表\\表.txt", 16, 1, "C:\\表\\...\\表.txt"},  // 0x5C trail bytes
        {"\\\\server", 3, 1, "server"},
    };
    for (const Case& c : cases) {
        std::vector<char> buffer(c.path, c.path + std::strlen(c.path) + 1);
        CQoPathString::AbbreviateName(buffer.data(), c.max, c.withName);
        EXPECT_STREQ(buffer.data(), c.result) << c.path << " " << c.max;
    }
}

}  // namespace
