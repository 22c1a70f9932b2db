// Character styles and their table: numbering and free-number hints, active indexes,
// selective copies and comparison, and the stored block.
#include <gtest/gtest.h>

#include <cstring>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig_testing.h"
#include "platform/mfc/archive_testing.h"

namespace {

using platform::mfc::testing::Bytes;
using platform::mfc::testing::HexBytes;
using platform::mfc::testing::Load;
using platform::mfc::testing::Store;

// Number 0, no use flags and zeroed attributes: only the name tells such styles apart.
CQoCharStyle Named(const char* name) {
    CQoCharStyle s;
    s.SetName(name);
    return s;
}

// The fixed measures 2 to 6 all differ, so two fields swapped in a copy or a record would show up.
// Of the attributes, ColorNo is 7 and Hline is 3, which later checks rely on.
ChrInfo Info(double height, std::uint8_t pen, std::uint8_t option) {
    ChrInfo c{};
    c.Height = height;
    c.Width = 2;
    c.Space = 3;
    c.Slope = 4;
    c.Slant = 5;
    c.LineSpace = 6;
    c.Attr = ChrAttr{pen, 7, 1, 2, 3, 4, option};
    return c;
}

TEST(CharStyleCtrl, NumbersAndHints) {
    CQoCharStyleCtrl t;
    EXPECT_EQ(t.GetActiveIndex(0), -1);
    EXPECT_EQ(t.Add(Named("a"), -1), 0);
    EXPECT_EQ(t[0].GetStyleNo(), 1);
    // The first style added becomes active for both texts and dimensions without a call to
    // SetActiveIndex.
    EXPECT_EQ(t.GetActiveIndex(0), 0);
    EXPECT_EQ(t.GetActiveIndex(1), 0);
    EXPECT_EQ(t.Add(Named("b"), -1), 1);
    EXPECT_EQ(t.Add(Named("c"), 1000), 2);  // above 255: any free number
    EXPECT_EQ(t[2].GetStyleNo(), 3);
    EXPECT_EQ(t.Add(Named("a"), 50), -1);  // name held
    EXPECT_EQ(t.Add(Named("d"), 3), -1);   // number taken
    EXPECT_EQ(t.Add(Named("zero"), 0), 3);  // 0 is accepted when asked for
    EXPECT_EQ(t.GetIndex(0), 3);

    // Entries behind the removed one move up: number 3 goes from index 2 to index 1.
    ASSERT_EQ(t.Remove(1), 1);  // number 2 leaves and becomes the hint
    EXPECT_EQ(t.GetIndex(2), -1);
    EXPECT_EQ(t.GetIndex(3), 1);
    const int i = t.Add(Named("e"), -1);
    EXPECT_EQ(t[i].GetStyleNo(), 2);
    // Numbers 0, 1, 2 and 3 are held by now, so the search goes on to 4; the index is 4 as well
    // because five entries are present.
    EXPECT_EQ(t.Add(Named("f"), -1), 4);
    EXPECT_EQ(t[4].GetStyleNo(), 4);

    // With five entries, index 5 is one past the end and is refused without touching the table.
    EXPECT_EQ(t.Remove(5), 0);
    ASSERT_EQ(t.Remove(-1), 1);
    EXPECT_EQ(t.GetCount(), 0);
    EXPECT_EQ(t.GetActiveIndex(0), -1);  // the index points at nothing now
    // A full removal also frees the numbers, so numbering starts at 1 again.
    EXPECT_EQ(t.Add(Named("g"), -1), 0);
    EXPECT_EQ(t[0].GetStyleNo(), 1);
}

// Works on the pointer array directly, because the table class does not expose the hint.
TEST(CharStyleCtrl, FullRangeAndHintMoves) {
    CQoPtrArray<CQoCharStyle, int> a;
    int n = 0;
    for (int k = 1; k <= 255; ++k) {
        ASSERT_TRUE(a.GetFreeNo(1, 255, &n));
        ASSERT_EQ(n, k);
        a.Add(n, new CQoCharStyle);
        EXPECT_EQ(a.GetHint(), k < 255 ? k + 1 : 0);  // none left: lowest - 1
    }
    EXPECT_FALSE(a.GetFreeNo(1, 255, &n));
    // The higher number is released first, so the hint has to fall from 200 to 10 with the second
    // removal.
    a.RemoveAt(a.GetIndexOfNo(200), 200);
    a.RemoveAt(a.GetIndexOfNo(10), 10);
    EXPECT_EQ(a.GetHint(), 10);
    ASSERT_TRUE(a.GetFreeNo(1, 255, &n));
    EXPECT_EQ(n, 10);
    // Asking for the free number already moves the hint on to the next gap, before 10 is added
    // back.
    EXPECT_EQ(a.GetHint(), 200);
    a.Add(n, new CQoCharStyle);
    ASSERT_TRUE(a.GetFreeNo(1, 255, &n));
    EXPECT_EQ(n, 200);
    // Lookups of a pointer and replacement leave the map alone.
    CQoCharStyle* first = a.GetAt(0);
    EXPECT_EQ(a.Find(first), 0);
    EXPECT_EQ(a.Find(nullptr), -1);
    // The array holds 254 entries here, so index 400 is out of range.
    EXPECT_THROW(a.Replace(400, first), CInvalidArgException);
}

TEST(CharStyleCtrl, ActiveIndexesSwapAndSetStyle) {
    CQoCharStyleCtrl t;
    t.Add(Named("a"), 5);
    t.Add(Named("b"), 9);
    // Only indexes 0 and 1 exist; the refused call leaves the choice made by Add.
    EXPECT_EQ(t.SetActiveIndex(7, 1), 0);
    EXPECT_EQ(t.SetActiveNo(9, 1), 1);
    EXPECT_EQ(t.GetActiveNo(1), 9);
    // The text style still is the first one added; the two choices are independent.
    EXPECT_EQ(t.GetActiveNo(0), 5);
    // Style "b" moves to index 0 and keeps number 9. The dimension index stays 1 and so names "a"
    // from here on.
    EXPECT_EQ(t.Swap(0, 1), 1);
    EXPECT_STREQ(t[0].GetName(), "b");
    EXPECT_EQ(t.GetIndex(9), 0);
    EXPECT_EQ(t.GetActiveIndex(1), 1);  // indexes are not adjusted
    // Unlike Remove and SetActiveIndex, which return 0 for an index past the end, Swap throws.
    EXPECT_THROW(t.Swap(0, 2), CInvalidArgException);
    // The style passed in has number 0; the entry must take the new name and still be found under
    // 9.
    EXPECT_EQ(t.SetStyle(9, Named("renamed")), 1);
    EXPECT_EQ(t.GetStyle(std::uint16_t{9})->GetStyleNo(), 9);
    EXPECT_STREQ(t[0].GetName(), "renamed");
    EXPECT_EQ(t.SetStyle(4, Named("x")), 0);
    EXPECT_EQ(t.GetStyle("a"), t.GetAt(1));
    EXPECT_EQ(t.GetAt(2), nullptr);
}

TEST(CharStyle, SelectiveCopiesAndComparison) {
    CQoCharStyle s;
    EXPECT_EQ(s.SetName(""), 0);
    EXPECT_EQ(s.SetName(nullptr), 0);
    // The cast to a const reference gives the temporary an address. It lives until the end of the
    // statement, which is enough because SetChrInfo copies the value.
    s.SetChrInfo(&(const ChrInfo&)Info(10.0, 1, 0x01), 0);
    s.UseDir(1);
    s.UseHeight(1);
    s.UseHLine(1);
    EXPECT_EQ(s.GetAttr(), CQoCharStyle::kDir | CQoCharStyle::kHeight | CQoCharStyle::kHLine);
    // Each query returns exactly 0 or 1, so direction and Hline add up to 2 and the unset pen adds
    // nothing.
    EXPECT_EQ(s.IsUseDir() + s.IsUseHLine() + s.IsUsePen(), 2);
    // Clearing and setting again must bring the flag back, as the Hline check on the target below
    // needs it.
    s.UseHLine(0);
    s.UseHLine(1);

    // The target differs from the style in height, pen, Option and Hline, so it shows which fields
    // were imposed. Pen has no flag and keeps its 9.
    ChrInfo target = Info(3.0, 9, 0xFE);
    target.Attr.Hline = 77;
    ASSERT_EQ(s.GetChrInfo(&target, 1), 1);
    EXPECT_EQ(target.Height, 10.0);
    EXPECT_EQ(target.Attr.Option, 0xFF);  // bit 0 only
    EXPECT_EQ(target.Attr.Pen, 9);
    EXPECT_EQ(target.Attr.Hline, 3);  // the style's Hline is imposed when reading out

    // Height and direction are flagged and are taken over; pen is not, so the 4 is ignored and 1
    // remains.
    ChrInfo in = Info(20.0, 4, 0x00);
    in.Attr.Hline = 99;
    ASSERT_EQ(s.SetChrInfo(&in, 1), 1);
    ChrInfo all{};
    s.GetChrInfo(&all, 0);
    EXPECT_EQ(all.Height, 20.0);
    EXPECT_EQ(all.Attr.Hline, 3);  // not taken over by the selective form
    EXPECT_EQ(all.Attr.Pen, 1);
    EXPECT_EQ(all.Attr.Option, 0x00);

    ChrInfo same = all;
    // A difference of 0.0009 lies within the tolerance and 0.002 does not. Hline differs by 47 in
    // both comparisons and must not count.
    same.Height = 20.0009;
    same.Attr.Hline = 50;
    EXPECT_EQ(s.IsEqual(&same, 0), 1);
    same.Height = 20.002;
    EXPECT_EQ(s.IsEqual(&same, 0), 0);
    // With the height equal again, the pen is the only difference that can decide the next two
    // results.
    same.Height = 20.0;
    same.Attr.Pen = 8;
    EXPECT_EQ(s.IsEqual(&same, 0), 0);
    EXPECT_EQ(s.IsEqual(&same, 1), 1);  // Pen is not imposed
    EXPECT_EQ(s.IsEqual(nullptr, 0), 0);

    // SetUsed(1) counts up instead of setting a flag, and SetUsed(0) drops the whole count at
    // once, not by one.
    s.SetUsed(1);
    s.SetUsed(1);
    EXPECT_EQ(s.GetUsedCount(), 2u);
    s.SetUsed(0);
    EXPECT_EQ(s.IsUsed(), 0);
}

// Builds a record field by field without the style's Serialize, so the expected bytes do not
// depend on the code under test. The flags 0x80000001 combine kPen with a bit that has no name in
// the enum.
Bytes StyleRecord(std::uint32_t version, const char* name, std::uint16_t no) {
    return Store([&](CArchive& ar) {
        ar << CString("@CharStyle@") << version << CString(name) << no << std::uint32_t{0x80000001};
        if (version == 2) {
            const ChrInfo c = Info(1.5, 2, 0);
            ar.Write(&c, sizeof(c));
        } else {
            // The same values as Info(1.5, 2, 0) in the version 1 order, measures before
            // attributes. All six are exact as floats, so the test can compare them without a
            // tolerance.
            for (float f : {1.5f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}) ar << f;
            const ChrAttr a{2, 7, 1, 2, 3, 4, 0};
            ar.Write(&a, sizeof(a));
        }
        const std::uint8_t reserve[16] = {};
        ar.Write(reserve, sizeof(reserve));
    });
}

// The active indexes are fixed at 1 for text and 0 for dimensions, whatever number of records
// follows.
Bytes Block(std::uint32_t version, const std::vector<Bytes>& records) {
    Bytes b = Store([&](CArchive& ar) {
        ar << CString("@CharStyleCtrl@") << version << std::int32_t(records.size())
           << std::int32_t{1} << std::int32_t{0};
    });
    for (const Bytes& r : records) b.insert(b.end(), r.begin(), r.end());
    return b;
}

TEST(CharStyleCtrl, StoredBlockRoundTripsAndOldRecordsRead) {
    CQoCharStyleCtrl t;
    CQoCharStyle s = Named("本文");
    s.SetChrInfo(&(const ChrInfo&)Info(1.5, 2, 0), 0);
    // Bit 31 stands for no attribute here; it must still survive storing and loading.
    s.SetAttr(0x80000001);
    t.Add(s, 4);
    t.Add(Named("b"), 7);
    t.SetActiveIndex(1, 0);
    const Bytes stored = Store([&](CArchive& ar) { t.Serialize(ar); });
    // Adding and removing the style once before the real addition shows that a former filling
    // leaves no trace in the stored bytes.
    CQoCharStyleCtrl one;
    one.Add(s, 4);
    one.SetActiveIndex(0, 1);
    one.Remove(-1);
    one.Add(s, 4);
    one.SetActiveIndex(0, 1);
    // Active indexes 1 and 0 as Block writes them; the index 1 is held as it stands.
    one.Add(Named("x"), 9);
    one.SetActiveIndex(1, 0);
    // SetActiveIndex accepts 1 only while a second style exists, so "x" is added for that call and
    // removed again, leaving one record and an active index of 1.
    one.Remove(1);
    EXPECT_EQ(Store([&](CArchive& ar) { one.Serialize(ar); }),
              Block(1, {StyleRecord(2, "本文", 4)}));
    CQoCharStyleCtrl read;
    Load(stored, [&](CArchive& ar) { read.Serialize(ar); });
    ASSERT_EQ(read.GetCount(), 2);
    EXPECT_STREQ(read[0].GetName(), "本文");
    EXPECT_EQ(read[0].GetAttr(), 0x80000001u);
    // Numbers are restored from the records, not assigned anew: the second style comes back as 7,
    // not as 2.
    EXPECT_EQ(read.GetIndex(7), 1);
    EXPECT_EQ(read.GetActiveIndex(0), 1);
    EXPECT_EQ(read[0].IsEqual(&(const ChrInfo&)Info(1.5, 2, 0), 0), 1);

    CQoCharStyleCtrl old;
    // A block of the current version may contain records of the first form, because each record
    // carries its own version.
    Load(Block(1, {StyleRecord(1, "v1", 3)}), [&](CArchive& ar) { old.Serialize(ar); });
    ASSERT_EQ(old.GetCount(), 1);
    ChrInfo c{};
    old[0].GetChrInfo(&c, 0);
    EXPECT_EQ(c.Height, 1.5);
    EXPECT_EQ(c.LineSpace, 6.0);
    EXPECT_EQ(c.Attr.ColorNo, 7);
}

TEST(CharStyle, RecordBytes) {
    CQoCharStyle s = Named("a");
    ChrInfo info{};
    info.Height = 1.0;
    info.Attr.Option = 0x81;
    s.SetChrInfo(&info, 0);
    s.UseHeight(1);
    // Pins the stored form byte for byte, which a round trip alone would not. The style was never
    // added to a table and so has number 0. The 5*16 digits are five zero reals of 8 bytes, the 32
    // digits the 16 reserved bytes.
    const Bytes expected = HexBytes(
        "0b 40 43 68 61 72 53 74 79 6c 65 40"  // "@CharStyle@"
        "02 00 00 00  01 61  00 00  00 00 01 00"  // version 2, "a", number 0, use flags
        "00 00 00 00 00 00 f0 3f" + std::string(5 * 16, '0') +  // the six reals
        "00 00 00 00 00 00 00 81" + std::string(32, '0'));  // attribute bytes, reserved
    EXPECT_EQ(Store([&](CArchive& ar) { s.Serialize(ar); }), expected);
    CQoCharStyle read;
    Load(expected, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(read.IsEqual(&info, 0), 1);
    EXPECT_EQ(read.GetAttr(), CQoCharStyle::kHeight);
}

TEST(CharStyleCtrl, DamagedRecordsEmptyTheTableAndFailTheLoad) {
    Bytes cut = StyleRecord(2, "c", 3);
    // The cut falls inside the 16 reserved bytes at the end, so the record fails only after its
    // name and attributes have been read.
    cut.resize(cut.size() - 5);
    Bytes badTag = StyleRecord(2, "a", 1);
    // Byte 0 is the length of the tag, so index 1 alters its first character and leaves the length
    // intact.
    badTag[1] = 'X';
    // The first block fails at its third record, after two good ones were added; the second fails
    // at once. In both cases neither the loaded styles nor "before" may remain.
    for (const Bytes& block : {Block(1, {StyleRecord(2, "a", 1), StyleRecord(2, "b", 2), cut}),
                               Block(1, {badTag})}) {
        CQoCharStyleCtrl t;
        t.Add(Named("before"), 1);
        EXPECT_THROW(Load(block, [&](CArchive& ar) { t.Serialize(ar); }), CException);
        EXPECT_EQ(t.GetCount(), 0);
    }
    CQoCharStyleCtrl t;

    // Failures in the block's head: a version that is not supported, and a style's tag where the
    // table's tag is expected. Each must report its own cause and name the table class.
    struct Case {
        Bytes bytes;
        int cause;
    } cases[] = {
        {Block(2, {}), CArchiveException::badSchema},
        {Store([](CArchive& ar) { ar << CString("@CharStyle@") << std::uint32_t{1}; }),
         CArchiveException::badIndex},
    };
    for (const Case& k : cases) {
        try {
            Load(k.bytes, [&](CArchive& ar) { t.Serialize(ar); });
            ADD_FAILURE() << "read";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, k.cause);
            EXPECT_EQ(e.m_strFileName, "CQoCharStyleCtrl");
        }
    }
}

}  // namespace

TEST(CharStyleCtrl, TextsWrittenByStyleNumberTakeTheStylesLayout) {
    CTestSettingsFig fig;
    CQoDtbCtrl& ctrl = fig.dtbCtrl;
    const int no = ctrl.Create("STANDARD DTB");
    CQoCharStyle style = Named("図題");
    const ChrInfo layout = Info(7.5, 3, 1);
    style.SetChrInfo(&layout, 0);
    // The index is 0 for the first entry, so success is tested as not negative; the number 12 is
    // what the text refers to.
    ASSERT_GE(fig.charStyleCtrl.Add(style, 12), 0);
    const int styleNo = 12;
    const DPoint base{10, 20};
    // The call passes only the style number, so the height and pen read back below can come only
    // from the style in the figure's table.
    const long n = ctrl.Write(no, 2, base, styleNo, "ABC");
    ASSERT_GT(n, 0);
    CQoDtbRecord rec;
    ASSERT_GE(ctrl.Read(no, static_cast<std::uint32_t>(n), &rec), 0);
    DPoint at{};
    ChrInfo info{};
    int got = 0;
    rec.GetDtChar(&at, &info, &got);
    // The record keeps the style number beside the attributes, so the text still names its style.
    EXPECT_EQ(got, 12);
    EXPECT_EQ(info.Height, 7.5);
    EXPECT_EQ(info.Attr.Pen, 3);
    EXPECT_EQ(at.x, 10);
    EXPECT_EQ(rec.GetLayNo(), 2u);
    EXPECT_STREQ(rec.GetDtbRecordPtr()->Text.Ptr, "ABC");
    // No record for a style that is not there, a number of 0 or less, or no style table.
    const long count = ctrl.GetRecordCount(no);
    // The record count taken before these calls is compared at the end, so a refused write that
    // left something behind would be noticed.
    EXPECT_EQ(ctrl.Write(no, 2, base, 13, "x"), -1);
    EXPECT_EQ(ctrl.Write(no, 2, base, 0, "x"), -1);
    EXPECT_EQ(ctrl.Write(no, 2, base, -1, "x"), -1);
    fig.SetCharStyleCtrl(nullptr);
    EXPECT_EQ(ctrl.Write(no, 2, base, 12, "x"), -1);
    // The table is put back before the final count is taken.
    fig.SetCharStyleCtrl(&fig.charStyleCtrl);
    EXPECT_EQ(ctrl.GetRecordCount(no), count);
}
