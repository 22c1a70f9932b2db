#include "platform/mfc/mfc_string.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/mfc/exceptions.h"

namespace {

// "表" is 95 5C and "ソ" 83 5C: their trail byte is the backslash. "ア" is 83 41 and
// "ヂ" 83 61: their trail bytes are the letters A and a.
TEST(CString, SearchesNeverStopInsideADoubleByteCharacter) {
    const CString s("表\\ソ\\");
    EXPECT_EQ(s.GetLength(), 6);
    EXPECT_EQ(s.Find('\\'), 2);
    EXPECT_EQ(s.Find('\\', 3), 5);
    EXPECT_EQ(s.Find('\\', 6), -1);
    EXPECT_EQ(s.Find('\\', -1), -1);
    EXPECT_EQ(s.ReverseFind('\\'), 5);
    EXPECT_EQ(CString("表").ReverseFind('\\'), -1);
    EXPECT_EQ(s.Find("\\"), 2);
    EXPECT_EQ(s.Find("ソ"), 3);
    EXPECT_EQ(CString("表表").Find("\\\x95"), -1);  // 5C 95 only across a boundary
    EXPECT_EQ(s.Find(""), 0);
    EXPECT_EQ(s.Find("", 6), 6);
    EXPECT_EQ(s.Find("x", 7), -1);
    EXPECT_EQ(s.FindOneOf("xソ"), 3);
    EXPECT_EQ(CString("表a").FindOneOf("\\a"), 2);
}

TEST(CString, CaseMappingChangesOnlySingleByteLetters) {
    CString s("aアヂz");
    s.MakeUpper();
    EXPECT_EQ(s.str(), "AアヂZ");
    s.MakeLower();
    EXPECT_EQ(s.str(), "aアヂz");
    EXPECT_EQ(CString("アb").CompareNoCase("アB"), 0);
    EXPECT_EQ(CString("ヂ").CompareNoCase("\x83"
                                          "A"),
              1);  // trail bytes are not folded
    EXPECT_EQ(CString("abc").Compare("abd"), -1);
    EXPECT_EQ(CString("\x95").Compare("a"), 1);  // bytes compare unsigned
    EXPECT_TRUE(CString("x") < CString("y"));
    EXPECT_TRUE(CString("x") == "x");
}

TEST(CString, EditingKeepsDoubleByteCharactersWhole) {
    CString r("表\\ソa");
    EXPECT_EQ(r.Replace('\\', '/'), 1);
    EXPECT_EQ(r.str(), "表/ソa");
    CString rs("ソ\\ソ\\");
    EXPECT_EQ(rs.Replace("\\", "＼"), 2);
    EXPECT_EQ(rs.str(), "ソ＼ソ＼");
    CString rm("ソ\\表");
    EXPECT_EQ(rm.Remove('\\'), 1);
    EXPECT_EQ(rm.str(), "ソ表");
    CString rev("a表b");
    EXPECT_EQ(rev.MakeReverse().str(), "b表a");

    CString t("\\表\\\\");
    EXPECT_EQ(t.TrimRight('\\').str(), "\\表");
    EXPECT_EQ(t.TrimLeft('\\').str(), "表");
    CString set("ソ\\x表");
    EXPECT_EQ(set.TrimRight("表x").str(), "ソ\\");
    EXPECT_EQ(set.TrimRight("\\").str(), "ソ");
    CString white(" \t表 \r\n");
    EXPECT_EQ(white.Trim().str(), "表");
}

TEST(CString, PositionsAndLengthsAreClamped) {
    const CString s("abcd");
    const struct {
        CString got;
        const char* want;
    } cases[] = {
        {s.Mid(-1, 2), "ab"}, {s.Mid(3, 10), "d"}, {s.Mid(5), ""},        {s.Mid(1), "bcd"},
        {s.Left(-1), ""},     {s.Left(2), "ab"},   {s.Right(10), "abcd"}, {s.Right(1), "d"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got.str(), c.want);

    CString e("abc");
    EXPECT_EQ(e.Insert(10, "X"), 4);
    EXPECT_EQ(e.Insert(-3, 'Y'), 5);
    EXPECT_EQ(e.str(), "YabcX");
    EXPECT_EQ(e.Delete(3, 10), 3);
    EXPECT_EQ(e.Delete(-1, 0), 3);
    EXPECT_EQ(e.str(), "Yab");

    EXPECT_EQ(s.GetAt(4), '\0');
    EXPECT_THROW(s.GetAt(5), CInvalidArgException);
    EXPECT_THROW(s.GetAt(-1), CInvalidArgException);
    CString w("ab");
    EXPECT_THROW(w.SetAt(2, 'x'), CInvalidArgException);
}

TEST(CString, BuffersTakeTheLengthWrittenIntoThem) {
    CString s("x");
    std::strcpy(s.GetBuffer(10), "hello");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 5);
    std::memcpy(s.GetBufferSetLength(3), "abc", 3);
    EXPECT_EQ(s.str(), "abc");
    s.GetBuffer(8);
    s.ReleaseBuffer(2);
    EXPECT_EQ(s.str(), "ab");
    s.Format("%d-%s", 7, "z");
    s.AppendFormat("%c", '!');
    EXPECT_EQ(s.str(), "7-z!");
}

}  // namespace
