// Setting dates, the DDMMSS helpers and the paper extent as latitude and longitude.
#include "cad/convkernel/roadcheck/zucv_road_rule.h"

#include <gtest/gtest.h>

#include "cad/convkernel/drawing/zucv_search_testing.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/roadcheck/testdata/road_check_drawing.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/qo_dtb_record_testing.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"

namespace {

// Both public methods run on each text, so the table also pins that they agree: an invalid text
// has the date 0, and the valid texts with date 0 are the "不明" rows.
TEST(ZuCvRoadRule, SettingDates) {
    struct Case {
        const char* text;
        int valid;
        int date;
    };
    // February 29 follows the century rule: 2004 and 2000 have it, while 1900, divisible by 100
    // but not by 400, is refused. Blanks around the whole text are dropped, yet exactly one blank
    // must stand before "以前" or "以後", and "不明" takes no such suffix. Full-width digits pass, but
    // full-width blanks do not separate the parts. The year needs four digits and may not be 0000.
    const Case cases[] = {
        {"2005 3 31", 1, 20050331},
        {"2005 2 29", 0, 0},
        {"2004 2 29", 1, 20040229},
        {"1900 2 29", 0, 0},
        {"2000 2 29", 1, 20000229},
        {"2005 4 31", 0, 0},
        {"2005 12 1", 1, 20051201},
        {"2005 03 09", 1, 20050309},
        {"1995 1 12 以前", 1, 19950112},
        {"1995 1 12 以後", 1, 19950112},
        {"1995 1 12 以降", 0, 0},
        {"1995 1 12  以前", 0, 0},
        {"1995 1 12以前", 0, 0},
        {"  2005 3 31  ", 1, 20050331},
        {"05 3 31", 0, 0},
        {"2005 3", 0, 0},
        {"2005 3 ", 0, 0},
        {"2005 13 1", 0, 0},
        {"2005 0 1", 0, 0},
        {"2005 3 0", 0, 0},
        {"2005 3 32", 0, 0},
        {"0000 3 1", 0, 0},
        {"20a5 3 1", 0, 0},
        {"2005/3/31", 0, 0},
        {"２００５ ３ ３１", 1, 20050331},
        {"２００５　３　３１", 0, 0},
        {"不明", 1, 0},
        {"  不明 ", 1, 0},
        {"不明 以前", 0, 0},
        {"", 0, 0},
    };
    CZuCvRoadRule rule;
    for (const Case& k : cases) {
        EXPECT_EQ(rule.IsSettingDate(k.text), k.valid) << k.text;
        EXPECT_EQ(rule.GetSettingDateInt(k.text), k.date) << k.text;
    }
    // Null counts as an invalid text. It stays out of the table because the failure message
    // streams the text, and a null char pointer must not be streamed.
    EXPECT_EQ(rule.IsSettingDate(nullptr), 0);
}

TEST(ZuCvRoadRule, AdjustLatLonAndJapan) {
    // 59.2 seconds rounded up become 60, which carries into the minutes; those become 60 as well
    // and carry into the degrees, so 35 59 59.2 gives 36 00 00.
    EXPECT_EQ(CZuCvRoadRule::AdjustLatLon(35, 59, 59.2, 1), 360000);
    EXPECT_EQ(CZuCvRoadRule::AdjustLatLon(35, 59, 59.2, 0), 355959);
    EXPECT_EQ(CZuCvRoadRule::AdjustLatLon(35, 40, 12.5, 0), 354012);
    // Whole seconds stay as they are even when rounding up; 12.0 does not become 13.
    EXPECT_EQ(CZuCvRoadRule::AdjustLatLon(35, 40, 12.0, 1), 354012);
    EXPECT_EQ(CZuCvRoadRule::AdjustLatLon(139, 10, 59.9, 1), 1391100);

    EXPECT_EQ(CZuCvRoadRule::InJapan(300000, 310000, 1300000, 1310000), 1);
    EXPECT_EQ(CZuCvRoadRule::InJapan(460000, 470000, 1300000, 1310000), 0);
    // Touching the limit counts as overlapping: an upper latitude of 202514 is in and 202513 is
    // out. The eastern limit works the same way, with 1535912 in and 1535913 out as the lower
    // longitude.
    EXPECT_EQ(CZuCvRoadRule::InJapan(190000, 202513, 1300000, 1310000), 0);
    EXPECT_EQ(CZuCvRoadRule::InJapan(190000, 202514, 1300000, 1310000), 1);
    EXPECT_EQ(CZuCvRoadRule::InJapan(300000, 310000, 1200000, 1225558), 0);
    EXPECT_EQ(CZuCvRoadRule::InJapan(300000, 310000, 1535913, 1540000), 0);
    // This rectangle meets the extent at its north-eastern corner alone, so the northern and
    // eastern limits are tested together.
    EXPECT_EQ(CZuCvRoadRule::InJapan(453319, 460000, 1535912, 1540000), 1);
}

// The layout paper of a zone-9 drawing from 10 km south-west of the origin to 1 km
// north-east of it; the expected values are PROJ's (cs2cs EPSG:6677 to EPSG:6668).
TEST(ZuCvRoadRule, PaperLatLon) {
    CZuCvFig fig;
    convkernel_testing::SearchablePaper(fig);
    // Drawing coordinates are millimetres here: 10 km is 10000000.
    DRect area{{-10000000, -10000000}, {1000000, 1000000}};
    fig.GetFigInt()->SetArea(&area, 0);
    CZuCvRoadRule rule;

    DRect rect{};
    ASSERT_EQ(rule.GetPaperMaxRect(&fig, 0, &rect), 1);
    EXPECT_DOUBLE_EQ(rect.Min.x, -10000000);
    EXPECT_DOUBLE_EQ(rect.Max.y, 1000000);

    int upperLat = -1, lowerLat = -1, upperLon = -1, lowerLon = -1;
    ASSERT_EQ(rule.GetPaperLatLon(&fig, 0, 9, upperLat, lowerLat, upperLon, lowerLon), 1);
    // The fraction 0.00901272° is 32.4 seconds and goes up to 33, while the lower latitude ends in
    // 35.3 seconds and goes down to 35. Rounding outwards keeps the paper inside the resulting
    // rectangle.
    EXPECT_EQ(upperLat, 360033);   // 36.00901272°
    EXPECT_EQ(lowerLat, 355435);   // 35.90981582°
    EXPECT_EQ(upperLon, 1395040);  // 139.84442664°
    EXPECT_EQ(lowerLon, 1394321);  // 139.72253888°
    EXPECT_EQ(CZuCvRoadRule::InJapan(lowerLat, upperLat, lowerLon, upperLon), 1);

    // A missing sheet and a zone without an origin leave the outputs alone.
    int a = 7, b = 7, c = 7, d = 7;
    DRect untouched{{1, 2}, {3, 4}};
    EXPECT_EQ(rule.GetPaperMaxRect(&fig, 42, &untouched), 0);
    EXPECT_DOUBLE_EQ(untouched.Min.x, 1);
    EXPECT_EQ(rule.GetPaperLatLon(&fig, 42, 9, a, b, c, d), 0);
    // Sheet 0 exists, as the calls above show, so the zone alone makes these two calls fail; 20
    // and 0 lie just outside 1 to 19.
    EXPECT_EQ(rule.GetPaperLatLon(&fig, 0, 20, a, b, c, d), 0);
    EXPECT_EQ(rule.GetPaperLatLon(&fig, 0, 0, a, b, c, d), 0);
    // Four outputs of 7 add up to 28 as long as the failing calls write nothing.
    EXPECT_EQ(a + b + c + d, 28);
    EXPECT_EQ(rule.GetPaperMaxRect(nullptr, 0, &rect), 0);
}

}  // namespace

namespace {

using road_testing::RoadDrawing;
using road_testing::RoadStandard;

// Members are built in declaration order, so the standard is there before the drawing, and both
// are there before a test body constructs its rule. That order matters because the rule looks for
// the standard in its constructor.
class ZuCvRoadRuleLayers : public ::testing::Test {
protected:
    RoadStandard standard;
    RoadDrawing drawing;
};

// A layer is a road layer by its name without the responsibility letter.
TEST_F(ZuCvRoadRuleLayers, FigureNameOfALayer) {
    struct Case {
        const char* name;
        int index;
    };
    // The rest of the name must match a standard layer name as a whole: "C-BMK-BMKZ-R30" begins
    // like the centre line's "C-BMK" but is no road layer. A missing letter or the letter X also
    // rules a layer out, even when the rest would match.
    const Case cases[] = {
        {"C-BMK-BMKZ-KMPOST", ROAD_ELEM_DISTANCE_SIGN},
        {"D-BMK-BMKZ-KMPOST", ROAD_ELEM_DISTANCE_SIGN},
        {"BMK-BMKZ-KMPOST", ROAD_ELEM_NONE},
        {"C-BMK", ROAD_ELEM_CENTER_LINE},
        {"C-BMK-BMKZ-R04", 4},
        {"C-BMK-BMKZ-R30", ROAD_ELEM_NONE},
        {"X-BMK", ROAD_ELEM_NONE},
    };
    CZuCvRoadRule rule;
    for (const Case& k : cases) {
        CZuCvLayer layer;
        layer.SetName(k.name);
        EXPECT_EQ(rule.GetRoadElemNameIndex(&layer), k.index) << k.name;
        EXPECT_EQ(rule.IsRoadLayer(&layer), k.index != ROAD_ELEM_NONE ? 1 : 0) << k.name;
    }
    CZuCvLayer d;
    d.SetName("D-BMK");
    EXPECT_EQ(rule.IsResponsibilityC(&d), 0);
    // The letter is replaced and the rest of the name kept, so the layer stays the same road
    // layer.
    EXPECT_EQ(rule.SetResponsibilityC(&d), 1);
    EXPECT_STREQ(d.GetName(), "C-BMK");
    EXPECT_EQ(rule.IsResponsibilityC(&d), 1);
}

// Asking without add leaves the layers alone; with add the layer "C-" + name is made
// once, with the standard colour, and found again.
TEST_F(ZuCvRoadRuleLayers, LayerOfAFigureNameMadeOnRequest) {
    CZuCvRoadRule rule;
    const int before = drawing.Layers()->GetCount();
    EXPECT_EQ(rule.GetLayerNo(ROAD_ELEM_STATION, &drawing.fig, 0), -1);
    EXPECT_EQ(drawing.Layers()->GetCount(), before);
    const int made = rule.GetLayerNo(ROAD_ELEM_STATION, &drawing.fig, 1);
    ASSERT_GE(made, 0);
    EXPECT_EQ(drawing.Layers()->GetCount(), before + 1);
    CZuCvLayer* layer = drawing.Layers()->GetZuCvLayer(made);
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ(layer->GetName(), "C-BMK-BMKZ-STATION");
    EXPECT_STREQ(layer->GetComment(), "測点");
    // The colour is asked for without add, so it must be in the palette already once the layer has
    // been made.
    EXPECT_EQ(layer->GetZuCvLayerColor(), rule.GetColorNo(ROAD_ELEM_STATION, &drawing.fig, 0));
    EXPECT_EQ(rule.GetLayerNo(ROAD_ELEM_STATION, &drawing.fig, 1), made);
    EXPECT_EQ(drawing.Layers()->GetCount(), before + 1);

    // The colour number is the palette index of the standard colour plus one.
    const int colour = rule.GetColorNo(ROAD_ELEM_STATION, &drawing.fig, 0);
    // The number less one indexes the palette below, so a failed lookup has to stop the test
    // before that read.
    ASSERT_GT(colour, 0);
    ColorInfo palette{};
    drawing.fig.GetFigInt()->GetColorInfo(&palette);
    EXPECT_EQ(palette.Palette[colour - 1], road_testing::StdColor(ROAD_ELEM_STATION));
    // No standard layer gives colour 1, even with add.
    EXPECT_EQ(rule.GetLayerColorNo(&drawing.fig, nullptr, 1), 1);

    const int work = rule.GetWorkLayerNo(&drawing.fig);
    ASSERT_GE(work, 0);
    EXPECT_EQ(drawing.Layers()->GetZuCvLayer(work)->IsWorkLayer(), 1);
    EXPECT_EQ(rule.GetWorkLayerNo(&drawing.fig), work);
}

TEST_F(ZuCvRoadRuleLayers, DataTypesAndPointStyles) {
    CZuCvRoadRule rule;
    CQoDtbRecord poly = cad::dtb::testing::Poly({{0, 0}, {10, 0}, {10, 10}});
    int index = ROAD_ELEM_DISTANCE_SIGN;
    // A polyline is a line element whatever the figure name, but 距離標 does not go with a line, so
    // the type is reported and the index is reset.
    EXPECT_EQ(rule.GetDataType(&poly, &index), ROAD_DATA_LINE);
    EXPECT_EQ(index, ROAD_ELEM_NONE);
    CQoDtbRecord point = cad::dtb::testing::Point({1, 2});
    index = ROAD_ELEM_SLOPE_WORK;
    EXPECT_EQ(rule.GetDataType(&point, &index), ROAD_DATA_POINT);
    EXPECT_EQ(index, ROAD_ELEM_SLOPE_WORK);
    CQoDtbRecord circle = cad::dtb::testing::Arc(DtArc{{0, 0}, 10, 0, 360, kDtFull});
    // The last argument decides whether a full circle passes here; GetDataType below takes one as
    // a line without being asked.
    EXPECT_EQ(rule.IsLineData(&circle, 0, 0), 0);
    EXPECT_EQ(rule.IsLineData(&circle, 0, 1), 1);
    index = ROAD_ELEM_CENTER_LINE;
    EXPECT_EQ(rule.GetDataType(&circle, &index), ROAD_DATA_LINE);
    EXPECT_EQ(index, ROAD_ELEM_CENTER_LINE);

    EXPECT_EQ(CZuCvRoadRule::GetPointStyle(ROAD_ELEM_STATION), 18);
    EXPECT_EQ(CZuCvRoadRule::GetPointStyle(ROAD_ELEM_DISTANCE_SIGN), 21);
    EXPECT_EQ(CZuCvRoadRule::GetPointStyle(ROAD_ELEM_SLOPE_WORK), 21);
    EXPECT_EQ(CZuCvRoadRule::GetPointStyle(4), 0);
    // 3 and 13 are the neighbours just outside the range 4 to 12.
    EXPECT_EQ(CZuCvRoadRule::IsRoadAreaElemNameIndex(3), 0);
    EXPECT_EQ(CZuCvRoadRule::IsRoadAreaElemNameIndex(4), 1);
    EXPECT_EQ(CZuCvRoadRule::IsRoadAreaElemNameIndex(12), 1);
    EXPECT_EQ(CZuCvRoadRule::IsRoadAreaElemNameIndex(13), 0);
}

}  // namespace

// Without the road standard every layer and colour lookup fails softly.
TEST(ZuCvRoadRuleNoStandard, LookupsFailSoftly) {
    road_testing::RoadDrawing drawing;
    CZuCvRoadRule rule;
    // The checks below mean something only while no standard is found, so the test stops here
    // otherwise.
    ASSERT_EQ(rule.GetRoadStdItem(), nullptr);
    CZuCvLayer layer;
    layer.SetName("C-BMK");
    EXPECT_EQ(rule.GetRoadElemNameIndex(&layer), -1);
    // Asking with add makes no layer, since there is no standard layer to take the name from.
    EXPECT_EQ(rule.GetLayerNo(ROAD_ELEM_CENTER_LINE, &drawing.fig, 1), -1);
    EXPECT_EQ(rule.GetColorNo(ROAD_ELEM_CENTER_LINE, &drawing.fig, 1), -1);
    // The name does begin with "C-", yet both responsibility calls still give 0 without the
    // standard.
    EXPECT_EQ(rule.IsResponsibilityC(&layer), 0);
    EXPECT_EQ(rule.SetResponsibilityC(&layer), 0);
}
