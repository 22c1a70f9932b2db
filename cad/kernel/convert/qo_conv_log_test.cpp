#include "cad/kernel/convert/qo_conv_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/sync_ui.h"

namespace {

class CLogLines : public CQoSyncUI {
public:
    int IsCancel() override { return 0; }
    void OutputLog(int kind, const char* text) override {
        EXPECT_EQ(kind, 0);
        lines.emplace_back(text);
    }
    std::vector<std::string> lines;
};

const std::string kSeparator(30, '/');

TEST(ConvErrorLog, CollectsEachMessageOnceAndOnlyWhenOn) {
    CQoConvErrorLog log;
    EXPECT_EQ(log.SetLog("G", "m1"), -1);
    EXPECT_EQ(log.EnableOutputLog(1), 0);
    EXPECT_EQ(log.SetLog("G", "m1"), 0);
    EXPECT_EQ(log.SetLog("G", "m2"), 1);
    EXPECT_EQ(log.SetLog("G", "m1"), 0);
    CLogLines host;
    log.OutputLog(&host);
    EXPECT_EQ(host.lines, (std::vector<std::string>{kSeparator, "G", "m1", "m2", kSeparator}));
    // The log keeps its contents until removed.
    host.lines.clear();
    log.OutputLog(&host);
    EXPECT_EQ(host.lines.size(), 5u);
    EXPECT_EQ(log.RemoveGrp("G"), 1);
    EXPECT_EQ(log.RemoveGrp("G"), 0);
    host.lines.clear();
    log.OutputLog(&host);
    EXPECT_TRUE(host.lines.empty());
    log.OutputLog(nullptr);
}

TEST(ConvErrorLog, EmptyMessagesWriteNothingNotEvenSeparators) {
    CQoConvErrorLog log;
    log.EnableOutputLog(1);
    log.SetLog("G", "");
    log.SetLog("", "unnamed group");
    CLogLines host;
    log.OutputLog(&host);
    EXPECT_TRUE(host.lines.empty());
    log.SetLog("H", "h1");
    log.SetLog("G", "g1");
    log.OutputLog(&host);
    ASSERT_EQ(host.lines.size(), 6u);
    EXPECT_EQ(host.lines.front(), kSeparator);
    EXPECT_EQ(host.lines.back(), kSeparator);
    log.EnableOutputLog(0);
    host.lines.clear();
    log.OutputLog(&host);
    EXPECT_TRUE(host.lines.empty());
}

struct LayerGroups : ::testing::Test {
    int Add(const char* name, int a = 1, int b = 1) {
        CQoLayer layer;
        layer.SetName(name);
        layer.SetScale(a, b, 0, 0);
        const int index = layers.Add(layer, -1);
        EXPECT_GE(index, 0);
        return layers.GetAt(index)->GetNo();
    }
    CQoLayerCtrl layers;
    CQoTranslateLayerGroup groups;
};

TEST_F(LayerGroups, WithoutAMapNumbersStay) {
    EXPECT_EQ(groups.GetTargetLayerNo(37), 37);
    EXPECT_EQ(groups.GetTargetGroupNo(37), 37);
    EXPECT_EQ(groups.GetTargetLayerGroupName(0), nullptr);
    EXPECT_EQ(groups.GetTargetLayerGroupScale(0).x, 1.0);
}

TEST_F(LayerGroups, TwentyLayersOfOneScaleFillSixteenThenFour) {
    std::vector<int> numbers;
    for (int i = 0; i < 20; ++i) numbers.push_back(Add(("L" + std::to_string(i)).c_str()));
    EXPECT_EQ(groups.CreateLayerMap(255, 16, &layers, 0, 0), 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(groups.GetTargetLayerNo(numbers[i]), i);
        EXPECT_EQ(groups.GetTargetGroupNo(numbers[i]), i / 16);
    }
    EXPECT_EQ(groups.GetTargetLayerNo(999), 0);  // not in the map
}

TEST_F(LayerGroups, EveryChangeOfScaleOpensAGroup) {
    const int a = Add("A-1", 1, 100);
    const int b = Add("B-2", 1, 50);
    const int c = Add("C-3", 1, 100);
    groups.CreateLayerMap(255, 16, &layers, 0, 0);
    EXPECT_EQ(groups.GetTargetGroupNo(a), 0);
    EXPECT_EQ(groups.GetTargetGroupNo(b), 1);
    EXPECT_EQ(groups.GetTargetGroupNo(c), 2);
    const DPoint scale = groups.GetTargetLayerGroupScale(1);
    EXPECT_DOUBLE_EQ(scale.x, 1.0 / 50);
    const auto& pair = groups.GetTargetLayerGroupScale(0, 1);
    EXPECT_EQ(pair.x, 1);
    EXPECT_EQ(pair.y, 50);
    EXPECT_STREQ(groups.GetTargetLayerGroupName(1), "2");
}

TEST_F(LayerGroups, ColonNamesTheGroupBeforeHyphen) {
    Add("A-12:Road");
    Add("X_ Side ");
    Add("B-Walls", 1, 2);
    groups.CreateLayerMap(255, 16, &layers, 0, 0);
    EXPECT_STREQ(groups.GetTargetLayerGroupName(0), "Road");
    EXPECT_STREQ(groups.GetTargetLayerGroupName(1), "Walls");
    EXPECT_STREQ(groups.GetTargetLayerGroupName(2), "");
}

TEST_F(LayerGroups, GroupZeroKeptForUnitScale) {
    const int first = Add("P", 1, 100);
    groups.CreateLayerMap(255, 16, &layers, 0, 1);
    EXPECT_EQ(groups.GetTargetLayerNo(first), 16);
    EXPECT_EQ(groups.GetTargetLayerGroupScale(0).x, 1.0);
}

TEST_F(LayerGroups, UnusedLayersSkippedWhenAsked) {
    const int unused = Add("U");
    groups.CreateLayerMap(255, 16, &layers, 1, 0);
    EXPECT_EQ(groups.GetTargetLayerNo(unused), 0);
}

TEST_F(LayerGroups, StarFilterWithoutScaleIsNoPassFilterWithTextIs) {
    const int a = Add("A");
    const int b = Add("B");
    const int c = Add("C");
    CQoFilter star;
    star.SetName("ALL");
    star.SetFilterString("*");
    layers.AddFilter(star);
    CQoFilter onlyC;
    onlyC.SetName("F:Front");
    onlyC.SetFilterString("C");
    layers.AddFilter(onlyC);
    groups.CreateLayerMap(255, 16, &layers, 0, 0);
    // The filter of C runs first and opens group 0, named after the filter.
    EXPECT_EQ(groups.GetTargetGroupNo(c), 0);
    EXPECT_STREQ(groups.GetTargetLayerGroupName(0), "Front");
    EXPECT_EQ(groups.GetTargetGroupNo(a), 1);
    EXPECT_EQ(groups.GetTargetGroupNo(b), 1);
}

TEST_F(LayerGroups, OverflowFoldsIntoTheLastGroup) {
    // 17 scales: the seventeenth layer finds every group taken.
    std::vector<int> numbers;
    for (int i = 0; i < 18; ++i)
        numbers.push_back(Add(("L" + std::to_string(i)).c_str(), 1, 10 + i));
    groups.CreateLayerMap(255, 1, &layers, 0, 0);
    EXPECT_EQ(groups.GetTargetGroupNo(numbers[15]), 15);
    EXPECT_EQ(groups.GetTargetGroupNo(numbers[16]), 15);
    EXPECT_EQ(groups.GetTargetGroupNo(numbers[17]), 15);
    EXPECT_EQ(groups.GetTargetLayerNo(numbers[17]), 15);  // surplus shares the last place
    EXPECT_STREQ(groups.GetTargetLayerGroupName(15), "######");
}

}  // namespace
