// The title feature's record edits: dates, value lines, the 256-character limit, the
// combined drawing number and storing into the drawing.
#include "cad/convkernel/sxfattr/zucv_sxf_std_title_feature.h"

#include <gtest/gtest.h>

#include <string>

#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/sxfattr/testdata/zucv_sxf_test_tags.h"
#include "cad/convkernel/sxfattr/zucv_sxf_attr_std_title_tag.h"

namespace {

// The protected steps, open to the tests.
struct Feature : CZuCvSxfStdTitleFeature {
    using CZuCvSxfStdTitleFeature::AdjustZumenInfo;
    using CZuCvSxfStdTitleFeature::CZuCvSxfStdTitleFeature;
};

// Repeats the table by hand, so a changed identifier fails here. Type 11 is the first one past the
// end, and 104, shared by types 3 and 4, must come back as 3.
TEST(StdTitleFeature, TypesMapToFeatureIdentifiers) {
    const int ids[] = {100, 101, 102, 104, 104, 105, 106, 103, 9999, 107, 108};
    for (int type = 0; type < 11; ++type) EXPECT_EQ(CZuCvSxfStdTitleFeature::GetTypeToFeatureID(type), ids[type]);
    EXPECT_EQ(CZuCvSxfStdTitleFeature::GetTypeToFeatureID(11), -1);
    EXPECT_EQ(CZuCvSxfStdTitleFeature::GetTypeToStdTitleType(104), 3);
    EXPECT_EQ(CZuCvSxfStdTitleFeature::GetTypeToStdTitleType(103), 7);
    EXPECT_EQ(CZuCvSxfStdTitleFeature::GetTypeToStdTitleType(9999), 8);
    EXPECT_EQ(CZuCvSxfStdTitleFeature::GetTypeToStdTitleType(99), -1);
}

// The feature has no figure, so there is no drawn date to take a style, width or digit form from;
// the output depends on the set type 3 alone.
TEST(StdTitleFeature, DateOutOfRangeKeepsTheOldOne) {
    CZuCvSxfStdTitleFeature feature;
    CString text;
    EXPECT_EQ(feature.GetDateValue(&text), 0);  // no date yet
    ASSERT_EQ(feature.SetDateValue("2023/4/1"), 1);
    feature.SetDateType(3);
    // A month of 13, a day of 0 and a text without any number are each refused, and the date read
    // afterwards must still be the first one.
    for (const char* bad : {"2023/13/1", "2023/4/0", "日付"}) EXPECT_EQ(feature.SetDateValue(bad), 0) << bad;
    ASSERT_EQ(feature.GetDateValue(&text), 1);
    EXPECT_EQ(text, "2023/4/1");
}

TEST(StdTitleFeature, InsertBeyondTheLinesFillsWithBlanks) {
    CZuCvSxfStdTitleFeature feature;
    ASSERT_EQ(feature.SetMultiValue(1, 0, "改良工事"), 1);
    ASSERT_EQ(feature.GetMultiLineCount(1), 1);
    ASSERT_EQ(feature.InsertMultiValue(1, 3, "第2工区"), 1);
    ASSERT_EQ(feature.GetMultiLineCount(1), 4);
    const char* expected[] = {"改良工事", " ", " ", "第2工区"};
    for (int line = 0; line < 4; ++line) {
        CString value;
        feature.GetMultiValue(1, line, &value);
        EXPECT_EQ(value, expected[line]) << line;
    }
    // Inserting at an existing line moves the others down and makes five lines; the negative line
    // below then appends the sixth.
    ASSERT_EQ(feature.InsertMultiValue(1, 0, "先頭"), 1);
    CString first;
    feature.GetMultiValue(1, 0, &first);
    EXPECT_EQ(first, "先頭");
    ASSERT_EQ(feature.InsertMultiValue(1, -1, "末尾"), 1);
    EXPECT_EQ(feature.GetMultiLineCount(1), 6);
}

TEST(StdTitleFeature, CombinedTextStaysWithin256Characters) {
    CZuCvSxfStdTitleFeature feature;
    const std::string count(250, '9');
    // The number and the count share one limit, so a count of 250 characters restricts what type 3
    // may take.
    ASSERT_EQ(feature.SetZumenSosu(count.c_str()), 1);
    EXPECT_EQ(feature.CanSetStdTitleChar(3, 0, "1234"), 1);   // 250 + 2 + 4
    EXPECT_EQ(feature.CanSetStdTitleChar(3, 0, "12345"), 0);  // 257

    // Other types: the other lines with their separators, then the text.
    const std::string line(120, 'a');
    feature.SetMultiValue(7, 0, line.c_str());
    feature.AddMultiValue(7, line.c_str());
    EXPECT_EQ(feature.CanSetStdTitleChar(7, 1, std::string(134, 'b').c_str()), 1);  // 120 + 2 + 134
    EXPECT_EQ(feature.CanSetStdTitleChar(7, 1, std::string(135, 'b').c_str()), 0);
    // A new line joins the whole value: 242 + 2 + 12.
    EXPECT_EQ(feature.CanSetStdTitleChar(7, 2, std::string(12, 'b').c_str()), 1);
    // 242 + 2 + 13 = 257, one character over the limit.
    EXPECT_EQ(feature.CanSetStdTitleChar(7, 2, std::string(13, 'b').c_str()), 0);
}

// The new figure is given no title items, so both halves come from the stored values, where a
// single blank means none. The four cases cover each mix of present and missing halves.
TEST(StdTitleFeature, DrawingNumberCombinesWithTheCount) {
    struct Case {
        const char *number, *count, *combined;
    };
    for (const Case& c : {Case{" ", "12", " $$12"}, Case{"A-1", " ", "A-1"}, Case{"A-1", "12", "A-1$$12"},
                          Case{" ", " ", " "}}) {
        CZuCvFig fig;
        RegisterTestSxfTags();
        Feature feature(&fig);
        feature.SetZumenBango(c.number);
        feature.SetZumenSosu(c.count);
        CZuCvSxfAttrStdTitleTag tag;
        // -1 asks for the items of all types, as the feature's own load and save steps do.
        tag.Build(fig.GetDtbCtrl(), static_cast<unsigned long>(-1));
        feature.AdjustZumenInfo(tag);
        CString combined;
        feature.GetTitleSectionInfo().GetZumenStr(&combined);
        EXPECT_EQ(combined, c.combined) << c.number << "|" << c.count;
        EXPECT_EQ(feature.AdjustZumenInfo(tag), 0);  // the second time nothing changes
    }
}

TEST(StdTitleFeature, UpdateStoresOnlyAChange) {
    CZuCvSxfStdTitleFeature none;
    // Without a figure there is nowhere to store the record, so even the unforced call reports 0.
    EXPECT_EQ(none.UpdateFeature(0, 0), 0);

    RegisterTestSxfTags();
    CZuCvFig fig;
    const std::uint32_t modified = fig.GetModifiedCount();
    CZuCvSxfStdTitleFeature feature(&fig);
    // Rewriting is asked for, but the record equals the stored one, so the call succeeds before it
    // reaches the texts or the modified count.
    EXPECT_EQ(feature.UpdateFeature(1, 0), 1);
    EXPECT_EQ(fig.GetModifiedCount(), modified);

    feature.SetMultiValue(0, 0, "国道改良事業");
    EXPECT_EQ(feature.UpdateFeature(0, 0), 1);
    EXPECT_GT(fig.GetModifiedCount(), modified);
    CZuCvTitleSectionInfo stored;
    fig.GetZuCvTitleSection()->GetTitleSectionInfo(&stored);
    // Type 0 was set and is read back under its identifier 100, from the drawing's record and not
    // from the feature's copy.
    EXPECT_EQ(stored.GetValue(100, 0), "国道改良事業");

    // Forced, an unchanged record is stored again.
    const std::uint32_t again = fig.GetModifiedCount();
    EXPECT_EQ(feature.UpdateFeature(0, 1), 1);
    EXPECT_GT(fig.GetModifiedCount(), again);
}

}  // namespace
