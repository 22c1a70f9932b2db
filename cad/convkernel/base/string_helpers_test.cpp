/*
 * Checks the number-text functions, and with them CExtString and CZuCvStringList, through small
 * tables of inputs and expected results. Apply runs an in-place function on a fresh CString and
 * pairs the changed text with the return value, so one comparison covers both. Functions without a
 * result are called on a named CString instead. The full-width inputs are double-byte, so expected
 * counts are in bytes wherever the function reports bytes. Just the file-loading test touches the
 * disk, in a folder of its own.
 */
#include "cad/convkernel/base/string_helpers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "cad/convkernel/base/ext_string.h"
#include "cad/convkernel/base/zucv_string_list.h"
#include "platform/files/test_folder.h"
#include "platform/mfc/exceptions.h"

namespace {

// Applies an in-place function and gives the text and the result.
template <class F>
std::pair<std::string, int> Apply(F f, const char* text) {
    CString s(text);
    // f must return something convertible to int, which is why DeleteLastPeriod and
    // DeleteWhiteSpace are tested without this helper.
    const int r = f(s);
    return {s.str(), r};
}

TEST(StringHelpers, NumbersFromAndToText) {
    // Leading blanks are skipped and the "a" ends the number.
    EXPECT_EQ(StrToIntA("  -42abc", 10), -42);
    EXPECT_EQ(StrToIntA("0x1F", 16), 31);
    EXPECT_EQ(StrToIntA("abc", 10), 0);
    EXPECT_EQ(StrToIntA("99999999999", 10), 2147483647);
    EXPECT_EQ(StrToIntA((std::string(511, ' ') + "7").c_str(), 10), 0);  // beyond 511 bytes
    EXPECT_DOUBLE_EQ(StrToFloat(" 1.5e2m"), 150.0);
    EXPECT_DOUBLE_EQ(StrToFloat("x"), 0.0);

    // The pairs differ in one point at a time: 5 with count 3 is padded in radix 16 but not in
    // radix 10, and a negative value has a minus in radix 10 but its bit pattern in radix 16.
    const struct {
        int value, radix, count;
        const char* text;
    } cases[] = {
        {5, 10, 3, "5"},     {5, 16, 3, "005"}, {1234, 10, 2, "34"}, {255, 16, 0, "ff"},
        {-5, 10, 0, "-5"},   {-1, 16, 0, "ffffffff"}, {10, 2, 6, "001010"}, {0x1234, 16, 2, "34"},
    };
    for (const auto& c : cases) EXPECT_STREQ(IntToStr(c.value, c.radix, c.count), c.text) << c.value;
    EXPECT_STREQ(FloatToStr(1.5), "1.500000");
}

TEST(StringHelpers, Base128Fields) {
    const char field[] = {0, 0, 0, 7, 104, 0};
    // The length is given because the field begins with NUL bytes, which would end a C string at
    // once. The sixth byte stays outside.
    const CString text(field, 5);
    EXPECT_EQ(nFrom128(text, 0), 1000);
    EXPECT_DOUBLE_EQ(dFrom128(text, 0), 1.0);
    // Only the low four bits of the first character survive: the whole 32-bit range.
    const char all[] = {0x7F, 0x7F, 0x7F, 0x7F, 0x7F};
    EXPECT_EQ(nFrom128(CString(all, 5), 0), -1);
    // The "x" moves the field to offset 1; 0x08 shifted left by 28 sets just the sign bit.
    const char high[] = {'x', 0x08, 0, 0, 0, 0};
    EXPECT_EQ(nFrom128(CString(high, 6), 1), INT32_MIN);
    EXPECT_THROW(nFrom128(CString("abc"), 0), CInvalidArgException);
}

TEST(StringHelpers, SeparatorsInsertedAndTrimmed) {
    // "-123" and "123" are the limits at which no comma goes in; one more digit brings the first.
    const std::pair<const char*, std::pair<std::string, int>> insert[] = {
        {"1234567.89", {"1,234,567.89", 2}}, {"-1234", {"-1,234", 1}}, {"-123", {"-123", 0}},
        {"123", {"123", 0}},                 {"1234", {"1,234", 1}},
    };
    for (const auto& [in, out] : insert) EXPECT_EQ(Apply(SetSeparateStr, in), out) << in;

    // The refused rows each break the grouping differently: a short group, a short second group, a
    // fourth digit, and decimals not grouped from the point. They must come back unchanged.
    const std::pair<const char*, std::pair<std::string, int>> trim[] = {
        {"1,234.56", {"1234.56", 1}},   {"12,34", {"12,34", 0}},     {"１，２３４", {"1234", 1}},
        {"1,234,5", {"1,234,5", 0}},    {"1,2345", {"1,2345", 0}},   {"1.234,567", {"1.234567", 1}},
        {"1,234.5,67", {"1,234.5,67", 0}},
    };
    for (const auto& [in, out] : trim) EXPECT_EQ(Apply(TrimSeparate, in), out) << in;
    EXPECT_EQ(IsValidSeparate("12,345,678"), 1);
    EXPECT_EQ(IsValidSeparate("12,345x678"), 1);  // only every fourth place is looked at
    EXPECT_EQ(IsValidSeparate(",12"), 0);
}

TEST(StringHelpers, DimensionAndAngleValues) {
    // "12." loses its period because the last character is left out, "12.a" because
    // DeleteLastPeriod removes the one already taken.
    const std::pair<const char*, const char*> prefix[] = {
        {"R=－１，２３４．５ｍｍ", "－１，２３４．５"},
        {"12.", "12"},
        {"L=1,234.5m", "1,234.5"},
        {"12.a", "12"},
        {"3=-4.5", "-4.5"},  // digits before the equals sign are not taken
        {"x-1.2.3", "-1.2"},
    };
    for (const auto& [in, out] : prefix) EXPECT_EQ(Apply(TrimPrefix, in).first, out) << in;

    const std::pair<const char*, const char*> angle[] = {
        {"45°30.5'", "45°30"},
        {"12°34'56.7\"", "12°34'56.7\""},
        {"θ=12.5°x", "12.5°"},
        {"-12°", "12°"},  // no sign
    };
    for (const auto& [in, out] : angle) EXPECT_EQ(Apply(TrimPrefixAngle, in).first, out) << in;

    EXPECT_EQ(Apply([](CString& s) { return DeletePrifixNumStr(s, 1, 1); }, "abc"),
              (std::pair<std::string, int>{"", 0}));
    // Without withWide the full-width digit is passed over, so the first digit is "2"; the
    // character before it is "１", which is no sign.
    EXPECT_EQ(Apply([](CString& s) { return DeletePrifixNumStr(s, 0, 1); }, "x－１2"),
              (std::pair<std::string, int>{"2", 1}));
    EXPECT_EQ(Apply([](CString& s) { return DeletePrifixNumStr(s, 1, 1); }, "x－１2"),
              (std::pair<std::string, int>{"－１2", 1}));
    // Three double-byte characters make six bytes.
    EXPECT_EQ(GetCountStrLoopNum("－１２a"), 6);
    EXPECT_EQ(GetCountStrLoopNum("-12"), 3);
    EXPECT_EQ(GetCountStrLoopNum("a1"), 0);
}

TEST(StringHelpers, NumberRunsAtTheEnds) {
    EXPECT_EQ(Apply(DeleteNumLeft, "12.5mm"), (std::pair<std::string, int>{"mm", 4}));
    EXPECT_EQ(Apply(DeleteNumRight, "mm12.5"), (std::pair<std::string, int>{"mm", 4}));
    // Two double-byte characters in front make four removed bytes.
    EXPECT_EQ(Apply(DeleteUnNumLeft, "長さ12m"), (std::pair<std::string, int>{"12m", 4}));
    EXPECT_EQ(Apply(DeleteUnNumRight, "12ｍｍ"), (std::pair<std::string, int>{"12", 4}));
    // "＝" is 81 81: a digit after it is a character of its own, not a trail byte.
    EXPECT_EQ(Apply(DeleteUnNumRight, "＝5"), (std::pair<std::string, int>{"＝5", 0}));
    EXPECT_EQ(Apply(DeleteNumRight, "＝5"), (std::pair<std::string, int>{"＝", 1}));
    // The "m" is filtered out first, leaving ".-1.5+2"; then the leading period goes and six
    // characters remain.
    EXPECT_EQ(Apply(ExtractNumOperator, ".-1.5m+2"), (std::pair<std::string, int>{"-1.5+2", 6}));
    CString period("1.");
    DeleteLastPeriod(period);
    EXPECT_STREQ(period, "1");
    CString twice("1.2.");
    DeleteLastPeriod(twice);
    EXPECT_STREQ(twice, "1.2.");
    CString wide("１．2.");
    DeleteLastPeriod(wide);
    EXPECT_STREQ(wide, "１．2.");
}

TEST(StringHelpers, WidthAndWhiteSpace) {
    // Three digits are replaced; the full-width period stays, since just the Ex variant handles
    // it.
    EXPECT_EQ(Apply(ReplaceWideToHalfStr, "Ｌ＝１２．５"), (std::pair<std::string, int>{"Ｌ＝12．5", 3}));
    EXPECT_EQ(Apply(ReplaceWideToHalfStrEx, "－１，２．５＋"), (std::pair<std::string, int>{"-1,2.5+", 7}));
    CString blanks("a b\t　c");
    DeleteWhiteSpace(blanks);
    EXPECT_STREQ(blanks, "abc");
    EXPECT_EQ(Apply(ReplaceSpecialCR, "a\x1B_b"), (std::pair<std::string, int>{"a\r\nb", 1}));
    EXPECT_STREQ(MakeSpace(3), "   ");
    EXPECT_EQ(IsNumberStr("12-3", "-"), 1);
    EXPECT_EQ(IsNumberStr("12", ""), 1);
    EXPECT_EQ(IsNumberStr("", "-"), 0);
    EXPECT_EQ(IsNumberStr("1２", "２"), 0);  // double-byte characters never match

    CExtString ex(" \t　x　y \r\n　");
    EXPECT_STREQ(ex.TrimLeftEx(), "x　y \r\n　");
    // Works on the object already trimmed on the left; the full-width blank between the letters
    // has to survive both calls.
    EXPECT_STREQ(ex.TrimRightEx(), "x　y");
    // "＝@" is 81 81 40: its last two bytes are no full-width blank (81 40).
    CExtString trail("＝@ ");
    EXPECT_STREQ(trail.TrimRightEx(), "＝@");
}

TEST(StringHelpers, DecimalPointsLineUp) {
    // In the first row the tails are 2 and 3, so "1.5" gets one blank on the right and then one on
    // the left to match the length of "12.25".
    const struct {
        const char *a, *b;
        int unit, withUnit;
        const char *outA, *outB;
    } cases[] = {
        {"1.5", "12.25", 0, 0, " 1.5 ", "12.25"},
        {"100", "2.5", 0, 0, "100  ", "  2.5"},
        {"100", "2.5", 0, 1, "100", "2.5"},   // "mm": 100 has a tail as long as ".5"
        {"1", "2.5", 2, 1, " 1 ", "2.5"},     // "m": tail 1 against 2
    };
    for (const auto& c : cases) {
        CString a(c.a), b(c.b);
        AdjustDecimalPoint(a, b, c.unit, c.withUnit);
        EXPECT_STREQ(a, c.outA) << c.a << " " << c.b;
        EXPECT_STREQ(b, c.outB) << c.a << " " << c.b;
    }
}

TEST(StringHelpers, UniqueNames) {
    CStringList names;
    names.AddTail("A");
    // Occupies the first suffix too, so the search has to go on to the second.
    names.AddTail("A(1)");
    CString text("A");
    EXPECT_EQ(GetUniqueStr(names, text), 1);
    EXPECT_STREQ(text, "A(2)");
    CString fresh("B");
    EXPECT_EQ(GetUniqueStr(names, fresh), 0);
    EXPECT_STREQ(fresh, "B");
}

TEST(StringList, TabFieldsLookupAndDescendingSort) {
    CZuCvStringList list;
    // The two tabs in a row make an empty field, but the tab at the end does not open a fifth one.
    EXPECT_EQ(list.SetTabStr("a\tb\t\tc\t"), 4);
    EXPECT_EQ(list.FindStrIndex(""), 2);
    EXPECT_EQ(list.FindStrIndex("c"), 3);
    EXPECT_EQ(list.FindStrIndex("C"), -1);
    EXPECT_EQ(list.SetTabStr(""), 0);

    list.SetTabStr("b\ta\tc\t表\tB");
    EXPECT_EQ(list.Sort(), 1);
    std::string order;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) order += list.GetNext(pos).str() + ",";
    // The order is by byte value, so the lower-case letters come before "B", and five entries show
    // that no field of the first call is left.
    EXPECT_EQ(order, "表,c,b,a,B,");  // bytes unsigned: 0x95 first
    // The start lies behind the end here, which must be reported by a negative result.
    EXPECT_LT(list.QuickSort(list.FindIndex(4), list.FindIndex(0)), 0);

    CObject* made = VT_RUNTIME_CLASS(CZuCvStringList)->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(CRuntimeClass::FromName("CZuCvStringList")->m_lpszClassName, "CZuCvStringList");
    // CreateObject hands over a heap object, which the test has to delete through the base
    // pointer.
    delete made;
}

TEST(StringList, LinesOfATextFileAreAppended) {
    platform::files::TestFolder folder("string_list");
    const std::string path = folder.path() + "/lines.txt";
    // The temporary stream is destroyed at the end of this statement, so the file is written and
    // closed before it is loaded. Binary mode keeps the CR LF pairs as given.
    std::ofstream(path, std::ios::binary) << "one\r\n表示\r\n\r\nlast";
    CZuCvStringList list;
    list.AddTail("kept");
    ASSERT_EQ(list.LoadFromFile(path.c_str()), 1);
    // The entry already there plus four lines: the blank line counts, and so does the last one
    // without a line end.
    ASSERT_EQ(list.GetCount(), 5);
    EXPECT_STREQ(list.GetHead(), "kept");
    EXPECT_STREQ(list.GetAt(list.FindIndex(2)), "表示");
    EXPECT_STREQ(list.GetAt(list.FindIndex(3)), "");
    EXPECT_STREQ(list.GetTail(), "last");
    EXPECT_EQ(list.LoadFromFile((folder.path() + "/none.txt").c_str()), 0);
}

}  // namespace
