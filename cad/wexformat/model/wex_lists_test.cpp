/*
 * Checks the figure lists, the attribute field properties and the external symbols. Markers stand
 * in for survey points, since the lists only need a sort key, which NumberOf takes from X. The
 * symbol tests mostly fill tables of their own through LoadExternalSymbols; only the last one uses
 * the shared table, which is loaded once per process from the host folder set at that moment.
 */
#include "cad/wexformat/model/wex_lists.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "cad/wexformat/model/wex_line.h"
#include "cad/wexformat/model/wex_settings.h"
#include "cad/wexformat/model/wex_stream.h"
#include "cad/wexformat/model/wex_testing.h"

namespace tallis {
namespace {

using platform::vcl::TMemoryStream;

std::unique_ptr<TWexData> Marker(double X) {
    return std::make_unique<TWexMarker>(TDataProps{}, 0, 0, 0, 0, MakeCood(X, 0, 0));
}

// The marker's X stands in for a survey point's number.
std::int32_t NumberOf(const TWexData& F) {
    return static_cast<std::int32_t>(static_cast<const TWexMarker&>(F).Position.X);
}

TEST(WexList, OrderCountsAndClearing) {
    TWexList survey(ftSurveyPt, NumberOf);
    // The first 5 enters the list directly and the rest wait until GetCount merges them, giving 3,
    // 4, 5, 5.
    for (const double n : {5, 3, 4, 5}) survey.AddData(1, 2, Marker(n));
    ASSERT_EQ(survey.GetCount(1, 2), 4);
    const TWexData* first5 = survey.GetData(1, 2, 2);
    EXPECT_EQ(NumberOf(*survey.GetData(1, 2, 0)), 3);
    EXPECT_EQ(NumberOf(*survey.GetData(1, 2, 1)), 4);
    EXPECT_EQ(NumberOf(*first5), 5);
    EXPECT_EQ(NumberOf(*survey.GetData(1, 2, 3)), 5);
    EXPECT_EQ(survey.GetData(1, 2, 4), nullptr);
    EXPECT_EQ(survey.GetCount(0, 0), 0);
    EXPECT_EQ(survey.GetData(0, 0, 0), nullptr);

    // Without a sort key the order of adding stays, so the 5 remains first.
    TWexList lines(ftMarker);
    for (const double n : {5, 3, 4}) lines.AddData(3, 0, Marker(n));
    lines.AddData(4, 9, Marker(1));
    EXPECT_EQ(NumberOf(*lines.GetData(3, 0, 0)), 5);
    EXPECT_EQ(lines.GetDeletedCount(3, 0), 0);
    lines.ClearGroup(3);
    EXPECT_EQ(lines.GetCount(3, 0), 0);
    EXPECT_EQ(lines.GetCount(4, 9), 1);
    lines.ClearGroup(kAllGroups);
    EXPECT_EQ(lines.GetCount(4, 9), 0);
    lines.AddData(16, 0, Marker(1));  // no such group
    EXPECT_EQ(lines.GetCount(16, 0), 0);
}

TEST(WexList, SurveyOrderIsTheOneByOneInsertionOrderWhateverTheReads) {
    // Numbers with repeats, added in a scrambled order, with looks in between: the list
    // reads as if each point had gone in before the first greater number at once.
    TWexList survey(ftSurveyPt, NumberOf);
    std::vector<std::pair<int, int>> expected;  // number, order of adding
    for (int i = 0; i < 300; ++i) {
        // As 37 and 101 have no common factor, the numbers repeat only after 101 steps: i = 0 and
        // i = 101 both give 0. Over 300 points each number comes up two or three times, which puts
        // the order of equal numbers to the test.
        const int number = (i * 37) % 101;
        auto m = std::make_unique<TWexMarker>(TDataProps{}, 0, 0, 0, 0, MakeCood(number, i, 0));
        survey.AddData(0, 0, std::move(m));
        // The model order: each point goes in before the first greater number, so after its
        // equals. Y holds the order of adding and tells equal numbers apart below.
        const auto at = std::upper_bound(expected.begin(), expected.end(), number,
                                         [](int k, const std::pair<int, int>& e) { return k < e.first; });
        expected.insert(at, {number, i});
        // Looks at i = 7, 57, 107 and so on force merges midway, so later points meet a list that
        // is already sorted.
        if (i % 50 == 7) {
            ASSERT_EQ(survey.GetCount(0, 0), i + 1);
        }
    }
    ASSERT_EQ(survey.GetCount(0, 0), 300);
    for (int i = 0; i < 300; ++i) {
        const auto& m = static_cast<const TWexMarker&>(*survey.GetData(0, 0, i));
        EXPECT_EQ(m.Position.X, expected[static_cast<std::size_t>(i)].first) << i;
        EXPECT_EQ(m.Position.Y, expected[static_cast<std::size_t>(i)].second) << i;
    }
    // The list ends with 100, so the 1 has to wait and is still waiting when the group is cleared.
    survey.AddData(0, 0, Marker(1));
    survey.ClearGroup(0);  // waiting points go as well
    EXPECT_EQ(survey.GetCount(0, 0), 0);
}

TEST(WexList, AttributeFieldPropertiesRoundTrip) {
    // A Kind of 255 is the largest that fits the byte in the file.
    const TAttFieldPropList list{{"名前", 3, "a", "", 1}, {"x", 255, "t1", "t2", 0}};
    TMemoryStream s;
    WriteAttFieldProps(&s, list);
    EXPECT_EQ(testing::HexOf(s).substr(0, 5), "02 00");
    s.SetPosition(0);
    TAttFieldPropList back;
    ReadAttFieldProps(&s, back);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].Name, "名前");
    EXPECT_EQ(back[1].Kind, 255);
    EXPECT_EQ(back[1].Text2, "t2");
    // The count claims 65535 properties while only three bytes follow, so it is refused.
    testing::LoadHex(s, "ff ff 01 00 00");
    EXPECT_THROW(ReadAttFieldProps(&s, back), EWexFormatError);
}

TEST(WexExternalSymbols, LoadingStopsAtABadFeature) {
    TExternalSymbolTable table;
    LoadExternalSymbols(VT_TESTDATA_DIR "/symbols/Externally_Defined_Symbol.ini", table);
    ASSERT_EQ(table.size(), 2u);
    const TExternalSymbol& arrow = table[0];
    EXPECT_EQ(arrow.Name, "arrow1");
    ASSERT_EQ(arrow.Lines.size(), 2u);
    const auto& l0 = static_cast<const TWexLine&>(*arrow.Lines[0]);
    EXPECT_NEAR(l0.EndPoint.X, 0, 1e-12);
    EXPECT_NEAR(l0.EndPoint.Y, 10, 1e-12);
    EXPECT_EQ(l0.LineWidth, 2);
    EXPECT_EQ(l0.LineType, 1);
    EXPECT_NEAR(arrow.Extent.TopLeft.X, -1, 1e-12);
    // The top has the larger Y, so the extent is kept with Y pointing up.
    EXPECT_NEAR(arrow.Extent.TopLeft.Y, 10, 1e-12);
    EXPECT_NEAR(arrow.Extent.BottomRight.X, 0, 1e-12);
    const TExternalSymbol& box = table[1];
    EXPECT_EQ(box.Lines.size(), 4u);  // the circle is not a line
    EXPECT_EQ(box.Lines[0]->LineType, 3);
    EXPECT_EQ(box.Lines[0]->Color, 255);
    TExternalSymbolTable none;
    LoadExternalSymbols(VT_TESTDATA_DIR "/symbols/missing.ini", none);
    EXPECT_TRUE(none.empty());
}

TEST(WexExternalSymbols, TheShippedSymbolsLoad) {
    TExternalSymbolTable table;
    LoadExternalSymbols(VT_SOURCE_DIR "/../../../data/Tallis/Externally_Defined_Symbol.ini", table);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].Name, "sxf_hatch_style_7_symbol");
    EXPECT_EQ(table[1].Lines.size(), 2u);
    EXPECT_NEAR(static_cast<const TWexLine&>(*table[1].Lines[0]).EndPoint.Y, std::sqrt(0.5), 1e-12);
}

TEST(WexExternalSymbols, LookupIgnoresCaseAndHandsOutClones) {
    // This has to come before the first lookup in the process, as the table is not loaded again.
    SetHostFolder(VT_TESTDATA_DIR "/symbols/");
    auto a = GetExternalSymbolFigures("ARROW1");
    ASSERT_TRUE(a);
    ASSERT_EQ(a->Lines.size(), 2u);
    ASSERT_NE(a->Extent, nullptr);
    // The change goes to a clone, so the second lookup below must still find X at 0.
    static_cast<TWexLine&>(*a->Lines[0]).EndPoint.X = 99;
    auto b = GetExternalSymbolFigures("arrow1");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Extent, a->Extent);  // the table's own record
    EXPECT_NEAR(static_cast<const TWexLine&>(*b->Lines[0]).EndPoint.X, 0, 1e-12);
    // The symbol being read at the bad feature is dropped, and a section after it is never
    // reached, so neither name is found.
    EXPECT_EQ(GetExternalSymbolFigures("broken"), nullptr);
    EXPECT_EQ(GetExternalSymbolFigures("after"), nullptr);
    SetHostFolder("");
}

}  // namespace
}  // namespace tallis
