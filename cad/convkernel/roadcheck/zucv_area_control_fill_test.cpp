// Fill colours of area-control hatchings: road figure names whose class is an area take
// the road colour as an opaque solid fill; other names and areas without a road attribute
// take the colour of their first boundary and are not painted.
#include <gtest/gtest.h>

#include <cstdint>

#include "cad/convkernel/entity/zucv_fig_converter.h"
#include "cad/convkernel/roadcheck/testdata/road_check_drawing.h"

namespace {

using road_testing::CommonAttr;
using road_testing::RoadDrawing;
using road_testing::RoadStandard;

void SquareLoop(CQoHatching& hatch, double x, double y, double size) {
    const DtLine sides[4] = {{{x, y}, {x + size, y}},
                             {{x + size, y}, {x + size, y + size}},
                             {{x + size, y + size}, {x, y + size}},
                             {{x, y + size}, {x, y}}};
    for (const DtLine& l : sides) hatch.AddLoop(&l);
    hatch.AddLoop(nullptr, 0, -1, -1);
}

_HatchFill FillOf(RoadDrawing& drawing, std::uint32_t no) {
    CQoDtbRecord rec = drawing.Read(no);
    const _HatchInfo* info = CQoHatching::GetInfo(&rec, 1);
    return info != nullptr ? info->Param.Fill : _HatchFill{};
}

void RunOver(RoadDrawing& drawing) {
    drawing.Ctrl()->DtbLoopRead(0x2207, 0x401, &CZuCvCustomFigConverter::pSetAreaControlFillColorLoopFunc, 0);
}

TEST(AreaControlFill, RoadAreasTakeTheRoadColourOthersTheirBoundarys) {
    RoadStandard standard;
    RoadDrawing drawing;
    const struct {
        int name;
        bool roadColour;  // else the first boundary's colour, not painted
    } cases[] = {{ROAD_ELEM_SLOPE_WORK, true}, {4, true}, {29, true}, {ROAD_ELEM_MANAGE_BOUND, false}, {0, false},
                 {14, false}};
    std::vector<std::uint32_t> areas;
    for (const auto& c : cases) {
        CQoHatching hatch;
        SquareLoop(hatch, 1000.0 * static_cast<double>(areas.size()), 0, 500);
        areas.push_back(drawing.AddArea(hatch, c.name, CommonAttr()));
        ASSERT_NE(areas.back(), 0u) << c.name;
    }
    // An area without road attribute whose boundary is drawn in colour 5.
    CQoHatching plain;
    SquareLoop(plain, 0, 5000, 500);
    _HatchParam param{};
    plain.GetParam(&param);
    param.Type = CQoHatching::AreaControl;
    plain.SetParam(&param);
    const long plainNo = plain.Build(drawing.Ctrl(), drawing.sheetDtb, 0, 0);
    ASSERT_GT(plainNo, 0);
    {
        CQoDtbRecord stored = drawing.Read(static_cast<std::uint32_t>(plainNo));
        _HatchInfo* info = CQoHatching::GetInfo(&stored, 1);
        ASSERT_NE(info, nullptr);
        CQoHatching::GetTables(info).loops[0].Attr.ColorNo = 5;
        drawing.Ctrl()->Update(stored);
    }
    RunOver(drawing);

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const _HatchFill fill = FillOf(drawing, areas[i]);
        EXPECT_EQ(fill.Attr.ColorNo, drawing.RoadColor(cases[i].name));
        EXPECT_EQ(fill.Option, cases[i].roadColour ? 0u : 1u);
        EXPECT_EQ(fill.Transparency, cases[i].roadColour ? 127 : 0);
    }
    const _HatchFill fill = FillOf(drawing, static_cast<std::uint32_t>(plainNo));
    EXPECT_EQ(fill.Attr.ColorNo, 5);
    EXPECT_EQ(fill.Option, 1u);
    // Nothing but hatchings is touched.
    CQoDtbRecord line;
    const DtLine l{{0, 0}, {1, 1}};
    line.SetDtLine(&l);
    EXPECT_EQ(CZuCvCustomFigConverter::pSetAreaControlFillColorLoopFunc(0, &line, 0), 1);
}

}  // namespace
