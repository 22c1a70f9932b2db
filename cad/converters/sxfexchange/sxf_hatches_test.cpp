// The hatch features: records with their boundaries and placements, and the report of
// their boundary curves.
#include <gtest/gtest.h>

#include <memory>

#include "cad/converters/sxfexchange/sxf_assembly.h"
#include "cad/converters/sxfexchange/sxf_exchange_testing.h"
#include "cad/converters/sxfexchange/sxf_hatch_features.h"

namespace {

using namespace cad::sxfexchange;
using namespace cad::sxfexchange::testing;
using namespace platform::sxf;

// Two composite curves with ids 1 and 2, a line each, on layer 1.
AssemblyList Curves() {
    // The curves' ends differ, (1,0) for curve 1 and (2,0) for curve 2, so a reported line shows
    // which curve it came from.
    AssemblyList curves;
    for (int id : {1, 2}) {
        curves.push_back(std::make_unique<CQoSxfAssembly>());
        curves.back()->SetCurve({1, 1, 1, 1}, id);
        const LineStruct edge{1, 1, 1, 1, 0, 0, static_cast<double>(id), 0};
        // The members get the ids 10 and 20, apart from the curve ids 1 and 2 that a hatch names.
        curves.back()->members.emplace_back(CreateSxfFeature("LINE", &edge, id * 10, nullptr));
    }
    return curves;
}

std::unique_ptr<CQoSxfFeature> Fill(std::int32_t outer, IdArray inner) {
    FillAreaStyleColourStruct s{};
    s.layer = 7;
    s.color = 5;
    s.out_id = outer;
    // The count is taken before the array is moved from on the next line; afterwards its size
    // could no longer be relied on.
    s.number = static_cast<std::int32_t>(inner.size());
    s.in_id = std::move(inner);
    return std::unique_ptr<CQoSxfFeature>(CreateSxfFeature("FILL_AREA_STYLE_COLOUR", &s, 3, nullptr));
}

TEST(HatchReport, CarriesItsPlacementsAndReportsItsBoundariesPlaced) {
    const AssemblyList curves = Curves();
    // The last placement applies first: the end (2,0) is scaled by 2 to (4,0), turned by 90
    // degrees to (0,4) and then shifted by 100 to (100,4). The other order would give (0,204).
    const LocateStack placements{{100, 0, 0, 1, 1}, {0, 0, 90, 2, 2}};
    auto hatch = Fill(2, {});
    RecordSink sink;
    // One answer serves every callback, so the boundary line's record gets it too; the three lines
    // expected below show that the line adds nothing of its own.
    sink.answer = 1 | kQoSxfWantPieces | kQoSxfWantEndMarker;
    EXPECT_EQ(hatch->Emit(RecordSink::Callback, &sink, &curves, &placements), 1);
    ASSERT_EQ(sink.lines.size(), 3u);
    EXPECT_EQ(sink.lines[0],
              "FILL_AREA_STYLE_COLOUR layer=7 color=5 outer=2 inner=[] locates=[(100,0)0*1,1 (0,0)90*2,2] @-");
    // The boundary's line, on the hatch's layer, under both placements.
    EXPECT_EQ(sink.lines[1], "LINE layer=7 color=1 type=1 width=1 (100,0)-(100,4) @-");
    EXPECT_EQ(sink.lines[2], "end");
    // The hatch itself is as read.
    EXPECT_EQ(static_cast<const FillAreaStyleColourStruct*>(hatch->GetFeatureStruct())->out_id, 2);
    // The layer 7 went to a clone, so the curve's own line is still on layer 1.
    EXPECT_EQ(static_cast<const LineStruct*>(curves[1]->members[0]->GetFeatureStruct())->layer, 1);
}

TEST(HatchReport, BoundariesComeInTheOrderOfTheCurvesOnce) {
    const AssemblyList curves = Curves();
    // Curve 2 is both outer and inner boundary here, and curve 1 is named after it. The report
    // follows the curve list instead: curve 1, then curve 2 a single time.
    auto hatch = Fill(2, {1, 2});
    const auto lines = Report(*hatch, 1 | kQoSxfWantPieces, &curves);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "LINE layer=7 color=1 type=1 width=1 (0,0)-(1,0) @-");
    EXPECT_EQ(lines[2], "LINE layer=7 color=1 type=1 width=1 (0,0)-(2,0) @-");
    // Ids that name no curve give the record alone.
    EXPECT_EQ(Report(*Fill(9, {8}), 1 | kQoSxfWantPieces, &curves).size(), 1u);
}

TEST(HatchReport, WithoutAssembliesTheEndMarkerComesAtOnce) {
    auto hatch = Fill(1, {});
    // No curves are passed, so the request for pieces is met by an end marker right after the
    // hatch's record.
    EXPECT_EQ(Report(*hatch, 1 | kQoSxfWantPieces), (std::vector<std::string>{Report(*hatch, 1)[0], "end"}));
    // The answer to that end marker asks for one more.
    EXPECT_EQ(Report(*hatch, 1 | kQoSxfWantPieces | kQoSxfWantEndMarker).size(), 3u);
}

TEST(HatchReport, AnInnerCountBeyondItsArrayIsRefused) {
    FillAreaStyleColourStruct s{};
    s.out_id = 1;
    // Two inner ids are claimed while the array holds one, so the copy of the ids throws before
    // the record is filled.
    s.number = 2;
    s.in_id = {1};
    std::unique_ptr<CQoSxfFeature> hatch(CreateSxfFeature("FILL_AREA_STYLE_COLOUR", &s, 1, nullptr));
    QoSxfFeatureRecord record;
    EXPECT_THROW(hatch->FillRecord(&record), CInvalidArgException);
}

TEST(HatchRecords, HatchingSetsAndTilesColour) {
    FillAreaStyleHatchingStruct h{};
    h.layer = 1;
    // Two sets count although four are given values below, which shows that the loop stops at the
    // count.
    h.hatch_number = 2;
    for (int i = 0; i < 4; ++i) {
        h.hatch_color[i] = i + 1;
        // Set 1 thus starts at (10, 11), the values looked for in the record.
        h.hatch_start_x[i] = i * 10;
        h.hatch_start_y[i] = i * 10 + 1;
        h.hatch_angle[i] = 45;
    }
    std::unique_ptr<CQoSxfFeature> f(CreateSxfFeature("FILL_AREA_STYLE_HATCHING", &h, 1, nullptr));
    QoSxfFeatureRecord record;
    f->FillRecord(&record);
    EXPECT_EQ(record.hatchUser.colors[1], 2);
    EXPECT_EQ(record.hatchUser.starts[1].x, 10);
    EXPECT_EQ(record.hatchUser.starts[1].y, 11);
    // Only the sets in use are filled.
    EXPECT_EQ(record.hatchUser.colors[2], 0);
    EXPECT_EQ(record.hatchUser.starts[3].x, 0);
    EXPECT_EQ(record.hatchUser.angles[2], 0);
    // Frees what the first hatch hung on the record before the same record is filled again for the
    // tiles.
    f->FreeRecord(&record);

    FillAreaStyleTilesStruct t{};
    t.hatch_color = 4;
    t.out_id = 1;
    std::unique_ptr<CQoSxfFeature> tiles(CreateSxfFeature("FILL_AREA_STYLE_TILES", &t, 1, nullptr));
    tiles->FillRecord(&record);
    EXPECT_EQ(record.hatchTiles.color, 4);
    EXPECT_EQ(record.hatchTiles.tileColor, 4);
    // Written, the colour at the tile's place counts.
    record.hatchTiles.color = 9;
    record.hatchTiles.tileColor = 6;
    // The two colours were made to differ, 9 and 6, so the result shows which of them the rebuilt
    // struct takes.
    std::unique_ptr<CQoSxfFeature> built(BuildSxfFeature(&record, 0, nullptr));
    EXPECT_EQ(static_cast<const FillAreaStyleTilesStruct*>(built->GetFeatureStruct())->hatch_color, 6);
    tiles->FreeRecord(&record);
}

}  // namespace
