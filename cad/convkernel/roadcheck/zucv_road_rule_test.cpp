// Setting dates, the DDMMSS helpers and the paper extent as latitude and longitude.
#include "cad/convkernel/roadcheck/zucv_road_rule.h"

#include <gtest/gtest.h>

#include "cad/convkernel/drawing/zucv_search_testing.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"

namespace {

TEST(ZuCvRoadRule, SettingDates) {
    struct Case {
        const char* text;
        int valid;
        int date;
    };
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
    EXPECT_EQ(rule.IsSettingDate(nullptr), 0);
}

TEST(ZuCvRoadRule, AdjustLatLonAndJapan) {
    EXPECT_EQ(CZuCvRoadRule::AdjustLatLon(35, 59, 59.2, 1), 360000);
    EXPECT_EQ(CZuCvRoadRule::AdjustLatLon(35, 59, 59.2, 0), 355959);
    EXPECT_EQ(CZuCvRoadRule::AdjustLatLon(35, 40, 12.5, 0), 354012);
    EXPECT_EQ(CZuCvRoadRule::AdjustLatLon(35, 40, 12.0, 1), 354012);
    EXPECT_EQ(CZuCvRoadRule::AdjustLatLon(139, 10, 59.9, 1), 1391100);

    EXPECT_EQ(CZuCvRoadRule::InJapan(300000, 310000, 1300000, 1310000), 1);
    EXPECT_EQ(CZuCvRoadRule::InJapan(460000, 470000, 1300000, 1310000), 0);
    EXPECT_EQ(CZuCvRoadRule::InJapan(190000, 202513, 1300000, 1310000), 0);
    EXPECT_EQ(CZuCvRoadRule::InJapan(190000, 202514, 1300000, 1310000), 1);
    EXPECT_EQ(CZuCvRoadRule::InJapan(300000, 310000, 1200000, 1225558), 0);
    EXPECT_EQ(CZuCvRoadRule::InJapan(300000, 310000, 1535913, 1540000), 0);
    EXPECT_EQ(CZuCvRoadRule::InJapan(453319, 460000, 1535912, 1540000), 1);
}

// The layout paper of a zone-9 drawing from 10 km south-west of the origin to 1 km
// north-east of it; the expected values are PROJ's (cs2cs EPSG:6677 to EPSG:6668).
TEST(ZuCvRoadRule, PaperLatLon) {
    CZuCvFig fig;
    convkernel_testing::SearchablePaper(fig);
    DRect area{{-10000000, -10000000}, {1000000, 1000000}};
    fig.GetFigInt()->SetArea(&area, 0);
    CZuCvRoadRule rule;

    DRect rect{};
    ASSERT_EQ(rule.GetPaperMaxRect(&fig, 0, &rect), 1);
    EXPECT_DOUBLE_EQ(rect.Min.x, -10000000);
    EXPECT_DOUBLE_EQ(rect.Max.y, 1000000);

    int upperLat = -1, lowerLat = -1, upperLon = -1, lowerLon = -1;
    ASSERT_EQ(rule.GetPaperLatLon(&fig, 0, 9, upperLat, lowerLat, upperLon, lowerLon), 1);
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
    EXPECT_EQ(rule.GetPaperLatLon(&fig, 0, 20, a, b, c, d), 0);
    EXPECT_EQ(rule.GetPaperLatLon(&fig, 0, 0, a, b, c, d), 0);
    EXPECT_EQ(a + b + c + d, 28);
    EXPECT_EQ(rule.GetPaperMaxRect(nullptr, 0, &rect), 0);
}

}  // namespace
