#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "cad/kernel/dtb/dtb_head_walk.h"
#include "cad/kernel/dtb/dtb_head_walk_testing.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"

namespace {

CQoFilter Filter(const char* pattern, int used = 0) {
    CQoFilter filter;
    filter.SetName(pattern);
    filter.SetFilterString(pattern);
    filter.SetUsed(used);
    return filter;
}

// Layers 0 "標準", 1 "A1", 2 "A2" (hidden), 3 "B1" (visible only), 4 "B2"; filters "*",
// "A*" and the used layers.
struct Layers : ::testing::Test {
    Layers() {
        const char* names[] = {"標準", "A1", "A2", "B1", "B2"};
        const int conditions[] = {2, 2, 0, 1, 2};
        for (int i = 0; i < 5; ++i) {
            CQoLayer layer;
            layer.SetName(names[i]);
            layer.SetCondition(conditions[i]);
            ctrl.Add(layer, i);
        }
        ctrl.AddFilter(Filter("*"));
        ctrl.AddFilter(Filter("A*"));
        ctrl.AddFilter(Filter("*", 1));
        ctrl.SetActiveFilter(0);
    }
    CQoLayerCtrl ctrl;
};

TEST_F(Layers, EveryLayerPassesTheDefaultFilter) {
    for (int n = 0; n < 5; ++n) EXPECT_EQ(ctrl.IsFiltering(n), 1) << n;
    EXPECT_EQ(ctrl.GetFilteringCount(), 5);
    EXPECT_EQ(ctrl.GetActive(), 0);
}

TEST_F(Layers, VisibilityEnableAndTargetMatrix) {
    ASSERT_EQ(ctrl.SetActiveFilter(1), 1);  // "A*"
    ASSERT_EQ(ctrl.SetActive(1), 1);
    EXPECT_EQ(ctrl.GetFilteringCount(), 2);
    EXPECT_EQ(ctrl.GetFilteringIndex(2), 1);
    EXPECT_EQ(ctrl.GetFilteringIndex(3), -1);
    struct Row {
        int number, visible, enabled, target;
    } rows[] = {
        {0, 0, 0, 0},  // filtered out
        {1, 1, 1, 1},  // the active layer
        {2, 0, 0, 1},  // hidden, but passes the filter
        {3, 0, 0, 0},  // filtered out
        {9, 0, 0, 0},  // no such layer
    };
    for (const Row& r : rows) {
        EXPECT_EQ(ctrl.IsVisible(r.number), r.visible) << r.number;
        EXPECT_EQ(ctrl.IsEnabled(r.number), r.enabled) << r.number;
        EXPECT_EQ(ctrl.IsTarget(r.number), r.target) << r.number;
    }
    // A hidden layer shows while it is the active one.
    ctrl.SetActive(2);
    EXPECT_EQ(ctrl.IsVisible(2), 1);
    ctrl.SetActive(1);
    EXPECT_EQ(ctrl.IsVisible(2), 0);

    // Printing follows only the print flag and grants the active layer nothing.
    ctrl.GetLayer(1)->SetPrint(0);
    ctrl.SetPrinting(1);
    EXPECT_EQ(ctrl.IsVisible(1), 0);
    EXPECT_EQ(ctrl.IsVisible(3), 1);
    EXPECT_EQ(ctrl.IsEnabled(1), 1);  // condition 2 and passing
    EXPECT_EQ(ctrl.IsTarget(3), 0);
    ctrl.SetPrinting(0);

    ctrl.SetVisibleLockLayer(4);
    EXPECT_EQ(ctrl.IsVisible(4), 1);
    EXPECT_EQ(ctrl.IsVisible(1), 0);
    ctrl.SetVisibleLockLayer(40);
    EXPECT_EQ(ctrl.IsVisible(40), 1);
}

TEST_F(Layers, UsedLayersFilterMovesTheActiveLayer) {
    ctrl.GetLayer(3)->SetUsed(1);
    ctrl.GetLayer(4)->SetUsed(1);
    ctrl.SetActive(1);
    ASSERT_EQ(ctrl.SetActiveFilter(2), 1);
    // Without a figure no record is counted: Modify (-1) clears every used flag.
    EXPECT_EQ(ctrl.GetFilteringCount(), 0);
    ctrl.GetLayer(3)->SetUsed(1);
    ctrl.GetLayer(4)->SetUsed(1);
    ctrl.Modify(3);
    ctrl.Modify(4);
    EXPECT_EQ(ctrl.GetFilteringCount(), 2);
    EXPECT_EQ(ctrl.GetFilteringLayer(0)->GetNo(), 3);
    EXPECT_EQ(ctrl.GetFilteringLayer(2), nullptr);
}

TEST_F(Layers, AggregatesOverAFilter) {
    const CQoFilter a = Filter("A*");
    EXPECT_EQ(ctrl.GetCount(&a, 0), 2);
    EXPECT_EQ(ctrl.GetCondition(&a), -1);  // 2 and 0
    EXPECT_EQ(ctrl.SetCondition(&a, 1), 2);
    EXPECT_EQ(ctrl.GetCondition(&a), 1);
    const CQoFilter none = Filter("Z*");
    EXPECT_EQ(ctrl.GetCondition(&none), -1);
    EXPECT_EQ(ctrl.GetPrint(nullptr), 1);
    EXPECT_EQ(ctrl.SetPrint(&a, 0), 2);
    EXPECT_EQ(ctrl.GetPrint(nullptr), -1);
    ctrl.GetLayer(1)->SetScale(1, 100, 1, 1);
    ctrl.GetLayer(2)->SetScale(1, 200, 1, 1);
    int sa, sb, sc, sd;
    EXPECT_EQ(ctrl.GetScale(&a, &sa, &sb, &sc, &sd), 2);
    EXPECT_EQ(sa, 1);
    EXPECT_EQ(sb, 0);
    EXPECT_EQ(sd, 0);
    EXPECT_EQ(ctrl.GetScale(&none, &sa, &sb, &sc, &sd), 0);
    EXPECT_EQ(sa, -1);
    EXPECT_EQ(ctrl.SetScaleXY(&a, 1), 2);
    EXPECT_EQ(ctrl.GetScaleXY(&a), 16);
    EXPECT_DOUBLE_EQ(ctrl.GetScale(2).x, 1.0 / 200);
    EXPECT_DOUBLE_EQ(ctrl.GetScale(99).x, 1.0);
    EXPECT_EQ(ctrl.FilterLoop(
                  nullptr, -1, [](CQoLayer* l, long) { return l->GetNo() == 2 ? -3 : 1; }, 0),
              -3);
}

TEST_F(Layers, TargetTables) {
    CQoLayer far;
    far.SetName("遠");
    ctrl.Add(far, 9);
    ctrl.SetActiveFilter(1);
    ctrl.SetActive(1);
    int* table = ctrl.TargetTableCreate(1, nullptr, 0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table[-1], 11);
    const int visible[] = {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(table[i], visible[i]) << i;
    ctrl.TargetTableReset(table, 0, nullptr, CQoLayer::kPrint);
    EXPECT_EQ(table[5], 1);
    EXPECT_EQ(table[10], 1);
    ctrl.TargetTableReset(table, 3, nullptr, 0);
    EXPECT_EQ(table[2], 1);  // only the active layer
    EXPECT_EQ(table[1], 0);
    const DPoint half{0.5, 0.5};
    ctrl.TargetTableReset(table, 0, &half, 0);
    EXPECT_EQ(table[1], 0);
    CQoLayerCtrl::TargetTableDestroy(table);
    EXPECT_EQ(table, nullptr);
    CQoLayerCtrl::TargetTableDestroy(table);
}

TEST_F(Layers, RemovalClearsTheBitAndRemovingAllSetsTheMap) {
    ctrl.SetActiveFilter(1);
    EXPECT_EQ(ctrl.IsFiltering(1), 1);
    ctrl.Remove(ctrl.GetIndex(1));
    EXPECT_EQ(ctrl.IsFiltering(1), 0);
    ctrl.Remove(-1);
    EXPECT_EQ(ctrl.IsFiltering(3), 1);
    ctrl.SetFilteringMap(7, 0);
    EXPECT_EQ(ctrl.IsFiltering(7), 0);
    EXPECT_EQ(ctrl.IsFiltering(0xFFFF), 0);
    ctrl.RemoveFilter(-1);
    EXPECT_EQ(ctrl.IsFiltering(7), 1);
}

}  // namespace

namespace {

// A figure whose layers are 0 "標準", 1 "A1", 2 "B1" and whose filters are given.
struct LayerStyles : ::testing::Test {
    void Build(std::initializer_list<CQoFilter> filters) {
        ctrl.Remove(-1);
        ctrl.RemoveFilter(-1);
        const char* names[] = {"標準", "A1", "B1"};
        for (int i = 0; i < 3; ++i) {
            CQoLayer layer;
            layer.SetName(names[i]);
            ctrl.Add(layer, i);
        }
        for (const CQoFilter& f : filters) ctrl.AddFilter(f);
        ctrl.SetActiveFilter(0);
        ctrl.SetActive(0);
    }
    std::uint16_t Slot(int style) { return fig.GetFigInt()->RefFigCtrl()->CurLayer[style - 1]; }
    CQoFig fig{-1, DefaultFigServices()};
    CQoLayerCtrl& ctrl = *fig.GetLayerCtrl();
};

TEST_F(LayerStyles, CurrentLayersLiveInTheSettings) {
    Build({Filter("*")});
    EXPECT_EQ(ctrl.SetCurLayer(2, 99), 1);
    EXPECT_EQ(Slot(2), 0xFFFF);
    EXPECT_EQ(ctrl.GetCurLayer(2), -1);
    EXPECT_EQ(ctrl.SetCurLayer(3, 2), 1);
    EXPECT_EQ(Slot(3), 2);
    EXPECT_EQ(ctrl.GetCurLayer(3), 2);
    EXPECT_EQ(ctrl.SetCurLayer(5, 1), 1);  // no such style: nothing changes
    EXPECT_EQ(ctrl.GetCurLayer(5), -1);
    EXPECT_EQ(ctrl.GetCurLayer(0), -1);

    // The style without a current layer takes the active one; later changes of the
    // active layer follow into it; removing the layer leaves the style without one.
    ctrl.SetActiveStyle(1);
    EXPECT_EQ(ctrl.GetActiveStyle(), 1);
    EXPECT_EQ(ctrl.GetCurLayer(1), 0);
    ctrl.SetActive(2);
    ctrl.Modify(-1);
    EXPECT_EQ(ctrl.GetCurLayer(-1), 2);
    // Switching to a style makes its layer active and keeps the left style's layer.
    ctrl.SetCurLayer(2, 1);
    ctrl.SetActiveStyle(2);
    EXPECT_EQ(ctrl.GetActive(), 1);
    EXPECT_EQ(ctrl.GetCurLayer(1), 2);
    ctrl.Remove(ctrl.GetIndex(2));
    EXPECT_EQ(Slot(1), 0xFFFF);
    EXPECT_EQ(Slot(3), 0xFFFF);
    EXPECT_EQ(ctrl.GetCurLayer(1), -1);

    CQoLayerCtrl alone;  // no figure settings
    EXPECT_EQ(alone.SetCurLayer(1, 0), 0);
    EXPECT_EQ(alone.GetCurLayer(1), -1);
}

TEST_F(LayerStyles, TheStyleTurnsToAFilterThatShowsItsLayer) {
    Build({Filter("*"), Filter("A*"), Filter("B*")});
    ctrl.SetActiveFilter(1);
    ctrl.SetCurLayer(3, 2);  // "B1": hidden by "A*", shown by the later "B*"
    ctrl.SetActiveStyle(3);
    EXPECT_EQ(ctrl.GetActiveFilter(), 2);
    EXPECT_EQ(ctrl.GetActive(), 2);
    ctrl.SetCurLayer(2, 1);  // "A1": the nearest earlier filter showing it is "A*"
    ctrl.SetActiveStyle(2);
    EXPECT_EQ(ctrl.GetActiveFilter(), 1);
    EXPECT_EQ(ctrl.GetActive(), 1);
    EXPECT_EQ(ctrl.GetCurLayer(3), 2);
}

TEST_F(LayerStyles, APlainUsedLayersFilterGivesWayToTheFirstShowingFilter) {
    Build({Filter("A*"), Filter("*", 1), Filter("B*")});
    ctrl.SetActiveFilter(2);
    ctrl.GetLayer(1)->SetUsed(1);
    ctrl.SetCurLayer(2, 1);
    ctrl.SetActiveStyle(2);
    EXPECT_EQ(ctrl.GetActiveFilter(), 0);
    EXPECT_EQ(ctrl.GetActive(), 1);
}

TEST_F(LayerStyles, NoFilterShowingTheLayerClearsTheMap) {
    Build({Filter("A*"), Filter("B*")});
    ctrl.SetCurLayer(4, 0);  // "標準"
    ctrl.SetActiveStyle(4);
    EXPECT_EQ(ctrl.GetActiveStyle(), 4);
    EXPECT_EQ(ctrl.GetActiveFilter(), 0);
    EXPECT_EQ(ctrl.GetFilteringCount(), 0);
    EXPECT_EQ(ctrl.GetActive(), 0);
}

TEST(FilterKinds, EachKindModeHasItsOwnSlot) {
    using Get = int (CQoFilter::*)() const;
    using Set = void (CQoFilter::*)(int);
    const struct {
        Get get;
        Set set;
        CQoFilter::Kind kind;
    } kinds[] = {
        {&CQoFilter::GetPoint, &CQoFilter::SetPoint, CQoFilter::kPoint},
        {&CQoFilter::GetLine, &CQoFilter::SetLine, CQoFilter::kLine},
        {&CQoFilter::GetArc, &CQoFilter::SetArc, CQoFilter::kArc},
        {&CQoFilter::GetChar, &CQoFilter::SetChar, CQoFilter::kChar},
        {&CQoFilter::GetEllipse, &CQoFilter::SetEllipse, CQoFilter::kEllipse},
        {&CQoFilter::GetPolyLine, &CQoFilter::SetPolyLine, CQoFilter::kPolyLine},
        {&CQoFilter::GetDimension, &CQoFilter::SetDimension, CQoFilter::kDimension},
        {&CQoFilter::GetSymbol, &CQoFilter::SetSymbol, CQoFilter::kSymbol},
        {&CQoFilter::GetHatching, &CQoFilter::SetHatching, CQoFilter::kHatching},
        {&CQoFilter::GetPicture, &CQoFilter::SetPicture, CQoFilter::kPicture},
    };
    for (const auto& k : kinds) {
        CQoFilter filter;
        (filter.*k.set)(2);
        EXPECT_EQ((filter.*k.get)(), 2) << k.kind;
        for (int other = 0; other < 10; ++other)
            EXPECT_EQ(filter.GetKind(static_cast<CQoFilter::Kind>(other)), other == k.kind ? 2 : 0)
                << k.kind << " " << other;
    }
}

// The recount from the records: each live record, top level or a node's child, counts
// once in its layer's use; deleted records and numbers without a layer count nowhere,
// and a stale use is cleared.
TEST(LayerRecount, EachLiveRecordCountsInItsLayer) {
    CQoFig fig{-1, DefaultFigServices()};
    CQoLayerCtrl& layers = *fig.GetLayerCtrl();
    for (int number : {21, 22, 23}) {
        CQoLayer layer;
        layer.SetName(("L" + std::to_string(number)).c_str());
        ASSERT_GE(layers.Add(layer, number), 0);
    }
    CQoDtbCtrl& dtbs = *fig.GetDtbCtrl();
    const int dtb = dtbs.FindName("STANDARD DTB");
    ASSERT_GE(dtb, 0);
    const DtLine line{{0, 0}, {1, 0}};
    const LinAttr attr{1, 1, 1, 0, 0, 0};
    for (int layer : {21, 23, 21, 40, 21}) ASSERT_GT(dtbs.Write(dtb, layer, line, attr), 0);
    const long gone = dtbs.Write(dtb, 23, line, attr);
    ASSERT_GT(gone, 0);
    ASSERT_EQ(dtbs.Delete(dtb, static_cast<std::uint32_t>(gone)), 1);
    std::uint32_t node = 0;
    const int depth = dtbs.WriteNodeBegin(dtb, "N", 0, &node);
    ASSERT_GT(depth, 0);
    ASSERT_GT(dtbs.Write(dtb, 23, line, attr), 0);
    dtbs.NodeEnd(dtb, depth);
    layers.GetLayer(22)->SetUsed(1);

    layers.Modify(-1);
    EXPECT_EQ(layers.GetLayer(21)->GetUsedCount(), 3u);
    EXPECT_EQ(layers.GetLayer(23)->GetUsedCount(), 2u);
    EXPECT_TRUE(layers.GetLayer(23)->IsUsed());
    EXPECT_EQ(layers.GetLayer(22)->GetUsedCount(), 0u);
    EXPECT_FALSE(layers.GetLayer(22)->IsUsed());
}

// Records of every kind the reset maps, on layers scaled each their own way and on a
// number without a layer, some without the layer's scale, some deleted and some with a
// status, their maps written on a sheet other than the one the reset maps them on and
// before the last layer is added. With nodeAt, a node whose children are the records from
// that one on to ten after.
void FillMapped(CQoFig& fig, std::mt19937& random, int records, int nodeAt = -1) {
    CQoLayerCtrl& layers = *fig.GetLayerCtrl();
    const int scales[][4] = {{2, 1, 1, 1}, {1, 3, 1, 3}, {1, 1, 1, 1}};
    for (int i = 0; i < 3; ++i) {
        CQoLayer layer;
        layer.SetName(("S" + std::to_string(i)).c_str());
        layer.SetScaleXY(i == 0);
        ASSERT_EQ(layer.SetScale(scales[i][0], scales[i][1], scales[i][2], scales[i][3]), 1);
        ASSERT_GE(layers.Add(layer, i + 1), 0);
    }
    FigInfo& info = *fig.GetFigInt()->RefFigInfo();
    info.Area = DRect{{0, 0}, {400, 400}};
    CQoDtbCtrl& dtbs = *fig.GetDtbCtrl();
    const int dtb = dtbs.FindName("STANDARD DTB");
    ASSERT_GE(dtb, 0);
    const auto at = [&] {
        const double x = static_cast<double>(random() % 500) - 50;
        return DPoint{x, static_cast<double>(random() % 500) - 50};
    };
    const LinAttr attr{1, 1, 1, 0, 0, 0};
    const PntAttr pointAttr{};
    std::vector<DPoint> points(30);
    std::uint32_t node = 0;
    int depth = 0;
    for (int k = 0; k < records; ++k) {
        const int layer = static_cast<int>(random() % 5);
        long n = 0;
        switch (random() % 6) {
            case 0:
                n = dtbs.Write(dtb, layer, at(), pointAttr);
                break;
            case 1:
            case 2:
                n = dtbs.Write(dtb, layer, DtLine{at(), at()}, attr);
                break;
            case 3:
                n = dtbs.Write(dtb, layer, DtArc{at(), 1.0 + random() % 120, 10.0 * (random() % 36), 45.0, 0}, attr);
                break;
            case 4:
                n = dtbs.Write(dtb, layer, DtEllipse{at(), 5.0 + random() % 90, 2.0 + random() % 40, 30, 0, 360, 0},
                               attr);
                break;
            default: {
                for (DPoint& p : points) p = at();
                const auto count = static_cast<std::int32_t>(2 + random() % 29);
                n = dtbs.Write(dtb, layer, DtPolyLine{count, points.data(), 0}, attr);
                break;
            }
        }
        ASSERT_GT(n, 0);
        CellRecord* cell = dtbs.GetPtr(dtb)->GetPtr(static_cast<std::uint32_t>(n));
        if (random() % 6 == 0) cell->First.Rec.Condition |= kElemNoLayerScale;
        if (random() % 15 == 0) cell->Head.Status |= 0x10;
        if (random() % 20 == 0) {
            ASSERT_EQ(dtbs.Delete(dtb, static_cast<std::uint32_t>(n)), 1);
        }
        if (k == nodeAt) {
            ASSERT_GT(depth = dtbs.WriteNodeBegin(dtb, "N", 0, &node), 0);
        }
        if (k == nodeAt + 10 && depth > 0) dtbs.NodeEnd(dtb, depth);
    }
    info.Area = DRect{{-30, -40}, {350, 390}};
    // A layer added last leaves the table's look-ups of the layers to be made again.
    CQoLayer late;
    late.SetName("late");
    ASSERT_GE(layers.Add(late, 9), 0);
}

// The reset with the recount leaves every cell and the store's size as the reset alone, and
// counts as the recount after it; with a node, which the walk has to read, the records
// after it are mapped and counted anew.
TEST(LayerRecount, TheResetsCountAsTheResetThenTheRecount) {
    using cad::dtb::testing::StoredCells;
    int mapped = 0;
    for (int round = 0; round < 12; ++round) {
        CQoFig alone{-1, DefaultFigServices()}, together{-1, DefaultFigServices()};
        std::mt19937 ra(round), rb(round);
        const int records = 150 + 40 * round;
        const int nodeAt = round % 2 != 0 ? records * 3 / 4 : -1;
        FillMapped(alone, ra, records, nodeAt);
        FillMapped(together, rb, records, nodeAt);
        ASSERT_EQ(alone.GetDtbCtrl()->ResetSegmap(), 1);
        DtbLayerTally want;
        alone.GetDtbCtrl()->DtbLoop(
            0x301,
            [](CQoDtb* d, long user) {
                return qoDtbTallyLayers(d, kLoopDescend, 0xFFFF, reinterpret_cast<DtbLayerTally*>(user));
            },
            reinterpret_cast<long>(&want));
        DtbLayerTally tally;
        int result = 0;
        const bool counted = qoDtbResetSegmapTally(together.GetDtbCtrl(), &tally, &result);
        EXPECT_EQ(result, 1);
        const int dtb = alone.GetDtbCtrl()->FindName("STANDARD DTB");
        const CQoDtb& a = *alone.GetDtbCtrl()->GetPtr(dtb);
        const CQoDtb& b = *together.GetDtbCtrl()->GetPtr(dtb);
        ASSERT_TRUE(StoredCells(a) == StoredCells(b)) << round;
        EXPECT_EQ(a.GetSize(), b.GetSize()) << round;
        for (std::uint32_t n = 1; n <= b.GetRecordCount(); ++n)
            mapped += (b.GetCPtr(n)->Head.Status & kCellNext) == 0 && b.GetCPtr(n)->First.Rec.Segmap != 0;
        ASSERT_EQ(counted, nodeAt < 0) << round;
        if (!counted) continue;
        ASSERT_EQ(tally.counts.size(), want.counts.size()) << round;
        for (std::size_t i = 0; i < tally.counts.size(); ++i) {
            EXPECT_EQ(tally.counts[i].no, want.counts[i].no) << round;
            EXPECT_EQ(tally.counts[i].records, want.counts[i].records) << round;
        }
    }
    // The maps were made, not only cleared.
    EXPECT_GT(mapped, 0);
}

}  // namespace
