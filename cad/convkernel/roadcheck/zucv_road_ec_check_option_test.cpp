// Road check switches in the registry, the dates in the drawing's road setting, the road
// dialog switches and the road drawing sheet.
#include "cad/convkernel/roadcheck/zucv_road_ec_check_option.h"

#include <gtest/gtest.h>

#include "cad/convkernel/base/ext_registry.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "platform/win/registry/test_registry.h"

namespace {

// The value-initialised struct leaves the time of day and the weekday at zero, so only the three
// calendar fields carry a value.
platform::win::SYSTEMTIME Date(int y, int m, int d) {
    platform::win::SYSTEMTIME t{};
    t.wYear = static_cast<std::uint16_t>(y);
    t.wMonth = static_cast<std::uint16_t>(m);
    t.wDay = static_cast<std::uint16_t>(d);
    return t;
}

TEST(ZuCvRoadECCheckOption, SwitchesInTheRegistry) {
    platform::win::registry::TestRegistry registry;
    CZuCvRoadECCheckOption fresh(nullptr);
    // The constructor reads nothing, so the switches are all 0 until Read is called; an option
    // that is never read would run no check.
    EXPECT_EQ(fresh.IsCheckSheet(), 0);
    ASSERT_EQ(fresh.Read(), 1);
    EXPECT_EQ(fresh.IsCheckSheet(), 1);
    EXPECT_EQ(fresh.IsCheckDouroOverlap(), 1);
    EXPECT_EQ(fresh.IsCheckPointCoord(), 1);
    EXPECT_EQ(fresh.HasNeedReviseDataCheck(), 1);

    // Clearing everything first makes the two switches set below the only ones that Write stores
    // as on.
    fresh.SetAllCheck(0);
    EXPECT_EQ(fresh.HasNeedReviseDataCheck(), 0);
    EXPECT_EQ(fresh.IsCheckLineShort(), 0);
    fresh.SetLineShortCheck(1);
    fresh.SetDouroShokusaiCheck(1);
    EXPECT_EQ(fresh.HasNeedReviseDataCheck(), 1);
    ASSERT_EQ(fresh.Write(), 1);
    // Both defaults are the opposite of what is expected: a missing LineShort would give 0 and a
    // missing AreaLoopElem 1. So the two lines prove that Write stores switches that are off as
    // well as those that are on.
    EXPECT_EQ(CExtRegistry("ZuCvRoadC\\RoadCheckSettingDlg").ReadBoolean("LineShort", 0), 1);
    EXPECT_EQ(CExtRegistry("ZuCvRoadC\\RoadCheckSettingDlg").ReadBoolean("AreaLoopElem", 1), 0);

    // A second object starts with zeros of its own, so the ones it shows after Read can come only
    // from the registry.
    CZuCvRoadECCheckOption back(nullptr);
    back.Read();
    EXPECT_EQ(back.IsCheckLineShort(), 1);
    EXPECT_EQ(back.IsCheckDouroShokusai(), 1);
    EXPECT_EQ(back.IsCheckSheet(), 0);
    EXPECT_EQ(back.IsCheckAreaOverlap(), 0);
}

// Without a drawing there is no setting block: no dates, and nothing is written into one.
TEST(ZuCvRoadECCheckOption, NoSettingBlockKeepsTheDatesEmpty) {
    platform::win::registry::TestRegistry registry;
    CZuCvRoadECCheckOption option(nullptr);
    EXPECT_EQ(option.GetRoadSetting(), nullptr);
    // The date is held by this object alone, and Write still reports 1 although it has no block to
    // put it in.
    option.SetCheckStartDate(Date(2024, 4, 1));
    ASSERT_EQ(option.Write(), 1);
    CZuCvRoadECCheckOption read(nullptr);
    ASSERT_EQ(read.Read(), 1);
    EXPECT_EQ(read.GetCheckStartDate().wYear, 0);
    EXPECT_EQ(read.GetCheckEndDate().wYear, 0);
}

TEST(ZuCvRoadECCheckOption, DatesLiveInTheDrawing) {
    platform::win::registry::TestRegistry registry;
    // The option keeps a pointer into the figure's data without owning it, so the figure has to
    // outlive both options.
    CZuCvFig fig;
    fig.InitZuCvFig();
    CZuCvRoadECCheckOption option(&fig);
    ASSERT_NE(option.GetRoadSetting(), nullptr);
    option.SetCheckStartDate(Date(2024, 4, 1));
    option.SetCheckEndDate(Date(2025, 3, 31));
    ASSERT_EQ(option.Write(), 1);
    // This asks the block itself, not the option's own copy of the date, to show that Write
    // carried it over.
    EXPECT_EQ(option.GetRoadSetting()->GetEndDate().wYear, 2025);

    CZuCvRoadECCheckOption read(&fig);
    ASSERT_EQ(read.Read(), 1);
    EXPECT_EQ(read.GetCheckStartDate().wMonth, 4);
    EXPECT_EQ(read.GetCheckEndDate().wDay, 31);
}

TEST(ZuCvRoadRegInfo, DialogSwitchesAndDefaults) {
    platform::win::registry::TestRegistry registry;
    EXPECT_EQ(CZuCvRoadRegInfo::IsShowTooltip(), 0);
    EXPECT_EQ(CZuCvRoadRegInfo::IsCheckShowMessage(), 0);
    // The launcher dialog is the one switch of the four that is on in an empty registry.
    EXPECT_EQ(CZuCvRoadRegInfo::IsShowLauncherDlg(), 1);
    EXPECT_EQ(CZuCvRoadRegInfo::IsShowLauncherArc(), 0);
    CZuCvRoadRegInfo::SetShowTooltip(1);
    CZuCvRoadRegInfo::SetShowLauncherDlg(0);
    CZuCvRoadRegInfo::SetShowLauncherArc(1);
    CZuCvRoadRegInfo::SetCheckShowMessage(1);
    EXPECT_EQ(CExtRegistry("ZuCvRoadC\\RoadSettingDlg").ReadBoolean("ToolTip", 0), 1);
    EXPECT_EQ(CExtRegistry("ZuCvRoadC\\RoadSettingDlg").ReadBoolean("ShowMsg", 0), 1);
    EXPECT_EQ(CExtRegistry("ZuCvRoadC\\RoadDrawLauncherDlg").ReadBoolean("Show", 1), 0);
    EXPECT_EQ(CExtRegistry("ZuCvRoadC\\RoadDrawLauncherDlg").ReadBoolean("ArcCmd", 0), 1);

    CZuCvRoadStaticInfo::SetLoadAppFlag(3);
    EXPECT_EQ(CZuCvRoadStaticInfo::IsLoadApp(), 3);
    // The flag belongs to the process and not to the test registry, so it is put back by hand;
    // later tests would otherwise see 3.
    CZuCvRoadStaticInfo::SetLoadAppFlag(0);
}

TEST(ZuCvRoadDrawSheet, LayoutPaperIsRefused) {
    CZuCvFig fig;
    fig.InitZuCvFig();
    // 99 is a marker that no call below should produce, which makes an untouched output visible.
    int sheet = 99;
    EXPECT_EQ(GetRoadDrawSheet(&fig, sheet), 0);  // the setting names sheet 0, the paper
    EXPECT_EQ(sheet, 99);
    const int part = ZuCvSheetCtrl(&fig)->Add("道路");
    ASSERT_GT(part, 0);
    ZuCvRoadSettingData data{};
    data.Version = kZuCvRoadSettingVersion;
    data.SheetNo = part;
    fig.GetZuCvExtraDataCtrl()->GetZuCvRoadSettingDataEx()->SetData(&data);
    EXPECT_EQ(GetRoadDrawSheet(&fig, sheet), 1);
    EXPECT_EQ(sheet, part);
    // Only one sheet was added, so this number names none, and the request fails as it does for
    // the paper.
    data.SheetNo = part + 5;
    fig.GetZuCvExtraDataCtrl()->GetZuCvRoadSettingDataEx()->SetData(&data);
    EXPECT_EQ(GetRoadDrawSheet(&fig, sheet), 0);
    EXPECT_EQ(GetRoadDrawSheet(nullptr, sheet), 0);
}

}  // namespace
