// The hatch and symbol readers on their own: the hatch style names and their line sets,
// the boundary search, and the undefined symbols whose record cannot be written.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/conv/sxf_conv_testing.h"
#include "cad/converters/sxf/conv/sxf_feature_writers.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/search/qo_hatching.h"
#include "platform/mfc/exceptions.h"

namespace {

using savrel::testing::SetText;

// A converter in the middle of a read: a layer map and composite curves 1 to 4 (curve 3
// twice) in its work database.
struct Reading {
    CQoFig fig{-1, DefaultFigServices()};
    // ReadHatching wants the address of a figure pointer. It points into this same object, so a
    // Reading must not be copied.
    CQoFig* figure = &fig;
    CQoSfcConv conv;
    Reading() {
        // Codes 0 to 2 are valid and all lead to layer 0; the tests use 5 and 7 as codes outside
        // the map.
        conv.m_arrLayerMap.assign(3, 0);
        const int workNo = conv.CurveWorkDtb(&fig);
        CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
        // The repeated 3 gives one id two record numbers, which is what the "written twice" case
        // needs.
        for (const int id : {1, 2, 3, 3, 4}) {
            char name[32];
            std::snprintf(name, sizeof name, "CCurve-%d", id);
            std::uint32_t recNo = 0;
            ctrl->WriteNodeBegin(workNo, 0xFFFF, name, 0, &recNo);
            // ReadHatching finds curves through this map and not by their names, so every node has
            // to be entered here.
            conv.m_mapCurveNodes[id].push_back(recNo);
            CDtPolyLine square;
            const double s = 10.0 * id;
            for (const DPoint p : {DPoint{0, 0}, DPoint{s, 0}, DPoint{s, s}, DPoint{0, s}}) square.AddPoint(&p);
            square.SetClose(1);
            CQoDtbRecord side;
            side.SetDtPolyLine(square);
            // The colour equals the curve id, so the colour of a loop tells which curve it came
            // from.
            side.SetColorNo(id);
            ctrl->Write(workNo, side);
            // Closes the node, so that the polyline is its child and the next curve starts a node
            // of its own.
            ctrl->GetPtr(workNo)->EndNode(-1);
        }
    }
};

// The record starts zeroed, so it has no holes, and layer 1 lies inside the map of Reading.
QoSxfFeatureRecord Defined(const char* name, std::int32_t outer) {
    QoSxfFeatureRecord r{};
    r.kind = kQoSxfHatchDefined;
    r.hatchDefined.layer = 1;
    SetText(r.hatchDefined.name, name);
    r.hatchDefined.outerId = outer;
    return r;
}

// Runs each style name through a complete read and checks the parameters the hatching kept. The
// outer curve has to exist, since without a loop no parameters would be stored.
TEST(ReadHatching, StyleNamesGiveTheirKindsAndLineSets) {
    struct Case {
        const char* name;
        int kind;
        // Stays empty for the kinds that are not made of lines; only Line2 cases compare it.
        std::vector<std::pair<double, double>> sets;  // pitch, angle
    };
    const Case cases[] = {
        {"sxf_hatch_style_1", CQoHatching::Line2, {{2, 45}, {2, 135}}},
        {"sxf_hatch_style_2", CQoHatching::Line2, {{2, 45}, {2, 135}}},
        {"sxf_hatch_style_3", CQoHatching::Line2, {{2, 0}, {2, 135}}},
        {"sxf_hatch_style_4", CQoHatching::Line2, {{2, 0}, {2, 135}}},
        {"sxf_hatch_style_5", CQoHatching::Line2, {{2, 45}, {2, 135}}},
        {"sxf_hatch_style_6", CQoHatching::Line2, {{2, 45}}},
        {"sxf_hatch_style_7", CQoHatching::Fill, {}},
        {"sxf_hatch_style_8", CQoHatching::Fill, {}},
        {"someone_elses", CQoHatching::Fill, {}},
        {"Area_control", CQoHatching::AreaControl, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new converter and figure for each case, so nothing carries over from the name before.
        Reading r;
        const QoSxfFeatureRecord f = Defined(c.name, 2);
        CQoHatching h;
        ASSERT_EQ(r.conv.ReadHatching(&f, &r.figure, &h), 1);
        ASSERT_EQ(h.GetLoopCount(-1), 1);
        const _HatchParam& p = h.GetInfo()->Param;
        EXPECT_EQ(static_cast<int>(p.Type), c.kind);
        EXPECT_EQ(p.Option, 1u);
        if (c.kind == CQoHatching::Line2) {
            ASSERT_EQ(p.SxfLine.nLine, static_cast<int>(c.sets.size()));
            for (std::size_t i = 0; i < c.sets.size(); ++i) {
                EXPECT_EQ(p.SxfLine.Line[i].Pitch, c.sets[i].first);
                EXPECT_EQ(p.SxfLine.Line[i].Angle, c.sets[i].second);
            }
        } else if (c.kind == CQoHatching::Fill) {
            // An unknown name or a fill style leaves the zeroed colour of the parameter block.
            EXPECT_EQ(p.Fill.Attr.ColorNo, 0);
        } else {
            // No fill; the boundary's colour.
            EXPECT_EQ(p.Fill.Option, 1u);
            EXPECT_EQ(p.Fill.Type, 6);
            // Curve 2's polyline has colour 2, which has replaced the colour first taken from the
            // system pen.
            EXPECT_EQ(p.Fill.Attr.ColorNo, 2);
        }
    }
}

// Checks which curves become loops and in what order, using the loop colours as curve ids. Loops
// follow the record numbers, so outer 4 with hole 1 gives 1 and then 4.
TEST(ReadHatching, BoundarySearch) {
    struct Case {
        const char* what;
        std::int32_t outer;
        std::vector<std::int32_t> inner;
        std::vector<int> loopColours;  // in database order
    };
    const Case cases[] = {
        {"outer only", 2, {}, {2}},
        {"in database order", 4, {1}, {1, 4}},
        // The search ends once k + 1 loops were made: curve 3's second node is passed over.
        {"a curve written twice", 3, {}, {3}},
        {"no such curve", 9, {}, {}},
        {"a missing hole", 1, {9}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reading r;
        // The record keeps only a pointer to the ids, so this vector has to outlive the call to
        // ReadHatching.
        std::vector<std::int32_t> inner = c.inner;
        QoSxfFeatureRecord f{};
        f.kind = kQoSxfHatchFill;
        // Fill colour 5 belongs to none of the curves; a loop showing it would have used the
        // fallback and not the child's colour.
        f.hatchFill = {1, 5, c.outer, static_cast<std::int32_t>(inner.size()), inner.data()};
        CQoHatching h;
        ASSERT_EQ(r.conv.ReadHatching(&f, &r.figure, &h), 1);
        std::vector<int> colours;
        for (int i = 0; i < h.GetLoopCount(-1); ++i) {
            _HatchAttr attr{};
            unsigned option = 0;
            h.GetLoopAttr(i, &attr, &option);
            colours.push_back(attr.ColorNo);
            // The nodes written by Reading have bit 2 of their condition clear, which gives option
            // 1.
            EXPECT_EQ(option, 1u);
        }
        EXPECT_EQ(colours, c.loopColours);
        // Without loops the hatching keeps no parameters either.
        if (c.loopColours.empty()) {
            // A stored parameter block would show fill colour 5 here.
            EXPECT_EQ(h.GetInfo()->Param.Fill.Attr.ColorNo, 0);
        }
    }
    Reading r;
    QoSxfFeatureRecord f = Defined("sxf_hatch_style_1", 1);
    // One hatching serves all the calls below: the null record and the bad layer both stop before
    // a loop is added, so the final count of 0 covers the three of them.
    CQoHatching h;
    EXPECT_EQ(r.conv.ReadHatching(nullptr, &r.figure, &h), 0);
    f.hatchDefined.layer = 7;
    EXPECT_THROW(r.conv.ReadHatching(&f, &r.figure, &h), CInvalidArgException);
    f.kind = kQoSxfLine;
    EXPECT_EQ(r.conv.ReadHatching(&f, &r.figure, &h), 1);
    EXPECT_EQ(h.GetLoopCount(-1), 0);
}

// Goes through the four outcomes of ReadSymbol: a written placeholder returns 1 and logs nothing,
// a failed write returns 0 and logs the symbol's name, a layer outside the map throws, and a
// record of another kind returns 0.
TEST(ReadSymbol, AnUnwritableSymbolIsReportedNotPassedAsRead) {
    Reading r;
    QoSxfFeatureRecord f{};
    f.kind = kQoSxfSymbolDefined;
    f.symbolDefined.layer = 1;
    SetText(f.symbolDefined.name, "north_arrow");
    savrel::testing::SyncLog sync;
    CQoDtbCtrl* ctrl = r.fig.GetDtbCtrl();
    EXPECT_EQ(r.conv.ReadSymbol(ctrl, ctrl->FindName("STANDARD DTB"), &f, &sync, &r.figure), 1);
    EXPECT_TRUE(sync.logs.empty());
    // No such database: the placeholder cannot be written.
    EXPECT_EQ(r.conv.ReadSymbol(ctrl, 999, &f, &sync, &r.figure), 0);
    ASSERT_EQ(sync.logs.size(), 1u);
    EXPECT_NE(sync.logs[0].second.find("north_arrow"), std::string::npos);
    f.symbolDefined.layer = 5;
    EXPECT_THROW(r.conv.ReadSymbol(ctrl, 0, &f, &sync, &r.figure), CInvalidArgException);
    f.kind = kQoSxfLine;
    // ReadHatching answers 1 to a foreign record, whereas this reader answers 0.
    EXPECT_EQ(r.conv.ReadSymbol(ctrl, 0, &f, &sync, &r.figure), 0);
}

TEST(WriteUndefSymbol, ARefusedFeatureIsReported) {
    Reading r;
    QoSxfFeatureRecord f{};
    f.kind = kQoSxfSymbolDefined;
    f.symbolDefined.layer = 1;
    f.symbolDefined.angle = -90;
    SetText(f.symbolDefined.name, "north_arrow");
    CQoDtbRecord point;
    CQoDtbCtrl* ctrl = r.fig.GetDtbCtrl();
    // Builds the point record that the writer is given next; if this failed, the checks after it
    // would prove nothing.
    ASSERT_EQ(r.conv.ReadUndefinedSymbol(ctrl, ctrl->FindName("STANDARD DTB"), &f, &r.figure, &point), 1);
    savrel::testing::SyncLog sync;
    CQoSxfRegParam param(1, nullptr, &sync, &r.conv, nullptr);
    const SxfWriteTarget target{&param, &r.fig, ctrl->FindName("STANDARD DTB")};
    // No file is open: the engine refuses the feature.
    EXPECT_EQ(CQoSfcConv::WriteUndefSymbol(0, &point, target), 0);
    // Exactly one message, and it must name the symbol so that the user can tell which one was
    // dropped.
    ASSERT_EQ(sync.logs.size(), 1u);
    EXPECT_NE(sync.logs[0].second.find("north_arrow"), std::string::npos);
    CQoDtbRecord line;
    EXPECT_EQ(CQoSfcConv::WriteUndefSymbol(0, &line, target), 0);
    // A blank record is no undefined symbol: it also returns 0, but the count stays at 1 because
    // nothing was refused.
    EXPECT_EQ(sync.logs.size(), 1u);
}

}  // namespace
