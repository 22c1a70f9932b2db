/*
 * Checks how the view controller numbers and fits its views, keeps drawing attributes, picks the
 * views to draw on and maps primitives to the world. Most tests build a small figure whose
 * settings, layers and databases feed the controller in fig.views. Where the mapped values matter,
 * recording views write the calls they receive into a log, in order, and the tests compare that
 * log. Attributes last from one call to the next, so the order of steps and of table rows often
 * matters. Switches for pen widths and colour reversal are static, so the tests that change them
 * set them back at the end.
 */
#include "cad/kernel/view/qo_view_ctrl.h"

#include <gtest/gtest.h>

#include <vector>

#include "cad/kernel/dtb/element_dtb.h"
#include "cad/kernel/elem/qo_elem.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/font/qo_vfont.h"
#include "cad/kernel/view/qo_gdi.h"
#include "cad/kernel/view/qo_view_ctrl_testing.h"
#include "platform/gdi/dib_dc_testing.h"
#include "platform/mfc/exceptions.h"

namespace {

// A figure with recording views numbered as given.
struct RecordingFigure {
    // The body runs after both members exist, so the views can be given the address of log. The
    // controller takes over the views and nothing here deletes them.
    explicit RecordingFigure(std::initializer_list<int> numbers) {
        for (int no : numbers) fig.views.Add(new CRecordingView(&log), no);
    }
    CTestViewFig fig;
    std::vector<RecordedCall> log;
};

// Compares only the leading values: got may hold more than want. The assertion on the size leaves
// this function before anything past the end is read.
void ExpectNear(const std::vector<double>& got, std::initializer_list<double> want) {
    ASSERT_GE(got.size(), want.size());
    size_t i = 0;
    for (double w : want) EXPECT_NEAR(got[i++], w, 1e-9) << "value " << i - 1;
}

// With -1 the controller picks the lowest free number. Add returns the index of the new view,
// which is not the same as its number once a view has been removed.
TEST(ViewCtrlViews, NumbersAreReusedAndTakenNumbersRefused) {
    CQoViewCtrl ctrl{DefaultFigServices()};
    EXPECT_EQ(ctrl.Add(nullptr, -1), 0);
    EXPECT_EQ(ctrl.Add(nullptr, -1), 1);
    EXPECT_EQ(ctrl.Add(nullptr, -1), 2);
    EXPECT_EQ(ctrl.GetView(1)->GetNo(), 1);
    EXPECT_EQ(ctrl.Remove(ctrl.GetIndex(1)), 1);
    EXPECT_EQ(ctrl.GetIndex(2), 1);  // indexes shift, numbers stay
    // The new view goes to the end, index 2, and takes over number 1, freed above.
    EXPECT_EQ(ctrl.Add(nullptr, -1), 2);
    EXPECT_EQ(ctrl.GetAt(2)->GetNo(), 1);

    // A refused view stays with the caller, so the test deletes it itself.
    auto* spare = new CQoView(DefaultFigServices().GetViewImages());
    EXPECT_EQ(ctrl.Add(spare, 2), -1);  // taken: not adopted
    EXPECT_EQ(ctrl.GetCount(), 3);
    delete spare;
    EXPECT_EQ(ctrl.Add(nullptr, 65536), -1);

    // The count is one past the last index: Remove answers 0 for it and the subscript throws,
    // while GetAt gives null for a bad index.
    EXPECT_EQ(ctrl.Remove(ctrl.GetCount()), 0);
    EXPECT_THROW(ctrl[3], CInvalidArgException);
    EXPECT_EQ(ctrl.GetAt(-1), nullptr);
    // Here -1 stands for all views, after which numbering starts at 0 again.
    EXPECT_EQ(ctrl.Remove(-1), 1);
    EXPECT_EQ(ctrl.GetCount(), 0);
    EXPECT_EQ(ctrl.Add(nullptr, -1), 0);
}

TEST(ViewCtrlViews, ActiveViewLookupsAndUnknownNumbers) {
    CQoViewCtrl ctrl{DefaultFigServices()};
    ctrl.Add(nullptr, 4);
    ctrl.Add(nullptr, 9);
    EXPECT_EQ(ctrl.SetActive(9), 1);
    // A number without a view is refused and view 9 stays active.
    EXPECT_EQ(ctrl.SetActive(5), 0);
    EXPECT_EQ(ctrl.GetActive(), 9);
    // A null handle finds the active view. The casts choose between the window and device
    // overloads.
    EXPECT_EQ(ctrl.GetView(static_cast<HWND>(nullptr)), ctrl.GetView(9));
    EXPECT_EQ(ctrl.GetView(static_cast<HDC>(nullptr)), ctrl.GetView(9));
    // Only a value to look up by; no such window exists.
    auto* window = reinterpret_cast<HWND>(0x1234);
    EXPECT_EQ(ctrl.SetWindow(4, window), 1);
    EXPECT_EQ(ctrl.GetNo(window), 4);
    EXPECT_EQ(ctrl.SetWindow(5, window), 0);

    // The -7 would show if a refused call had written to its outputs.
    int dx = -7, dy = -7;
    EXPECT_EQ(ctrl.Translate(5, 1.0, 1.0, &dx, &dy), 0);
    EXPECT_EQ(dx, -7);
    EXPECT_EQ(dy, -7);
    EXPECT_EQ(ctrl.GetFactor(5), 0.0);
    EXPECT_EQ(ctrl.Zoom(5, 2.0, nullptr), 0);
    EXPECT_EQ(ctrl.Redraw(5, 0, 0), 0);
}

// A view takes the figure's palette when it is added. Later changes reach it only through
// UpdateGdi or Modify, which is why each step changes the palette first and then looks at both
// views.
TEST(ViewCtrlViews, FigureSettingsReachEveryViewAndCopiesKeepNumbers) {
    CTestViewFig fig;
    fig.figInt.RefColorInfo()->Palette[3] = 0x123456;
    fig.views.Add(nullptr, 5);
    fig.views.Add(nullptr, 6);
    EXPECT_EQ(fig.views.GetView(5)->GetGdi()->GetColor(3), 0x123456u);  // taken when added
    fig.figInt.RefColorInfo()->Palette[3] = 0x654321;
    // The answer is 0 although both views have been updated, as the next check shows.
    EXPECT_EQ(fig.views.UpdateGdi(static_cast<unsigned>(-1), -1), 0);
    for (int no : {5, 6}) EXPECT_EQ(fig.views.GetView(no)->GetGdi()->GetColor(3), 0x654321u);
    fig.figInt.RefColorInfo()->Palette[3] = 0x111111;
    EXPECT_EQ(fig.views.Modify(7), 0);
    EXPECT_EQ(fig.views.Modify(6), 1);
    EXPECT_EQ(fig.views.GetView(6)->GetGdi()->GetColor(3), 0x111111u);
    // Modify with a number touches that view alone, so view 5 keeps the palette of the earlier
    // update.
    EXPECT_EQ(fig.views.GetView(5)->GetGdi()->GetColor(3), 0x654321u);

    fig.views.DrawSetColor(9, 0);
    fig.views.SetActive(6);
    CQoViewCtrl copy{DefaultFigServices()};
    // Gives the target a view of its own, which the assignment has to remove.
    copy.Add(nullptr, 1);
    copy = fig.views;
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.GetAt(0)->GetNo(), 5);
    EXPECT_EQ(copy.GetAt(1)->GetNo(), 6);
    // The copy builds views of its own under the same numbers and does not share the source's.
    EXPECT_NE(copy.GetView(5), fig.views.GetView(5));
    EXPECT_EQ(copy.GetView(1), nullptr);
    EXPECT_EQ(copy.DrawGetColor(), 9);
    EXPECT_EQ(copy.GetActive(), 6);
}

TEST(ViewCtrlAreas, SetAreaFitsAndAResizeKeepsTheScale) {
    CQoViewCtrl ctrl{DefaultFigServices()};
    ctrl.Add(nullptr, 3);
    const RECT device{0, 0, 400, 300};
    // The width allows 400 / 100 = 4 pixels per unit and the height 300 / 50 = 6; the smaller one
    // is used. The view then shows 300 / 4 = 75 units in height, centred on y 25.
    const DRect area{{0, 0}, {100, 50}};
    ASSERT_EQ(ctrl.SetArea(3, &device, &area, &area, 0), 1);
    DRect shown{};
    ctrl.GetArea(3, nullptr, &shown, nullptr, 0);
    EXPECT_DOUBLE_EQ(ctrl.GetFactor(3), 4.0);  // the width decides: 400 px for 100
    EXPECT_DOUBLE_EQ(shown.Min.y, 25 - 37.5);
    EXPECT_DOUBLE_EQ(shown.Max.y, 25 + 37.5);

    // With no areas given the scale stays at 4, so 800 pixels show 200 units, added on the right.
    const RECT wider{0, 0, 800, 300};
    ASSERT_EQ(ctrl.SetArea(3, &wider, nullptr, nullptr, 0), 1);
    ctrl.GetArea(3, nullptr, &shown, nullptr, 0);
    EXPECT_DOUBLE_EQ(ctrl.GetFactor(3), 4.0);
    EXPECT_DOUBLE_EQ(shown.Min.x, 0);
    EXPECT_DOUBLE_EQ(shown.Max.x, 200);
    EXPECT_EQ(ctrl.SetArea(4, &wider, nullptr, nullptr, 0), 0);
}

TEST(ViewCtrlAreas, ResetAreaFallsBackToA3AndTestsOnlyTheWidth) {
    // The second row is almost without width and falls back although its height is 50. The third
    // is accepted in spite of its great height, with 1% added: 0.1 in x and 1e11 in y. The last
    // one falls back again.
    struct Case {
        DRect figureArea;
        DRect full;  // expected full area of the views
        DRect stored;
    } cases[] = {
        // Empty figure: A3 landscape, 1% more on every side, stored as the figure's.
        {{{0, 0}, {0, 0}}, {{-4.2, -2.97}, {424.2, 299.97}}, {{0, 0}, {420, 297}}},
        {{{0, 0}, {1e-5, 50}}, {{-4.2, -2.97}, {424.2, 299.97}}, {{0, 0}, {420, 297}}},
        {{{0, 0}, {10, 1e13}}, {{-0.1, -1e11}, {10.1, 1.01e13}}, {{0, 0}, {10, 1e13}}},
        {{{-1, 0}, {1, 2e14}}, {{-4.2, -2.97}, {424.2, 299.97}}, {{0, 0}, {420, 297}}},
    };
    for (const Case& c : cases) {
        // Each row needs a fresh figure, because the fallback writes its area into the figure's
        // settings.
        CTestViewFig fig;
        fig.figInt.RefFigInfo()->Area = c.figureArea;
        const RECT device{0, 0, 640, 480};
        for (int no : {0, 1}) {
            fig.views.Add(nullptr, no);
            fig.views.SetArea(no, &device, nullptr, nullptr, 0);
        }
        EXPECT_EQ(fig.views.ResetArea(-1, nullptr, 1), 1);
        for (int no : {0, 1}) {
            DRect full{};
            fig.views.GetArea(no, nullptr, nullptr, &full, 0);
            // The tolerance grows with the value: near 1e13 a fixed 1e-6 would be finer than a
            // double can hold.
            EXPECT_NEAR(full.Min.x, c.full.Min.x, 1e-6 * (1 + std::fabs(c.full.Min.x)));
            EXPECT_NEAR(full.Min.y, c.full.Min.y, 1e-6 * (1 + std::fabs(c.full.Min.y)));
            EXPECT_NEAR(full.Max.x, c.full.Max.x, 1e-6 * (1 + std::fabs(c.full.Max.x)));
            EXPECT_NEAR(full.Max.y, c.full.Max.y, 1e-6 * (1 + std::fabs(c.full.Max.y)));
            EXPECT_EQ(fig.views.GetView(no)->GetInitAreaCount(), 1);
        }
        // The stored area has no margin: 420 by 297, not the 424.2 by 299.97 shown.
        const DRect stored = fig.figInt.RefFigInfo()->Area;
        EXPECT_EQ(stored.Max.x, c.stored.Max.x);
        EXPECT_EQ(stored.Max.y, c.stored.Max.y);
    }
}

// Without an area of its own the figure shows the extent of its active database: every
// record counts, the children of nodes too.
TEST(ViewCtrlAreas, ResetAreaFallsBackToTheExtentOfTheActiveDatabase) {
    CTestViewFig fig;
    // An area without extent sends ResetArea to the database.
    fig.figInt.RefFigInfo()->Area = DRect{{0, 0}, {0, 0}};
    const int no = fig.dtbs.Create("STANDARD DTB");
    ASSERT_GE(no, 0);
    std::uint32_t node = 0;
    ASSERT_GT(fig.dtbs.WriteNodeBegin(no, 0, "BaseModule::Group::G", 0, &node), 0);
    // Written inside the open node, so it is a child record. Its extent of 100 by 50 grows by 1%
    // on every side, to -1 and 101 in x and -0.5 and 50.5 in y.
    fig.dtbs.Write(no, 0, DtLine{{0, 0}, {100, 50}}, LinAttr{1, 1, 1, 0, 0, 0});
    fig.dtbs.WriteNodeEnd(no, 0);
    const RECT device{0, 0, 640, 480};
    fig.views.Add(nullptr, 0);
    fig.views.SetArea(0, &device, nullptr, nullptr, 0);
    EXPECT_EQ(fig.views.ResetArea(0, nullptr, 1), 1);
    DRect full{};
    fig.views.GetArea(0, nullptr, nullptr, &full, 0);
    EXPECT_NEAR(full.Min.x, -1, 1e-9);
    EXPECT_NEAR(full.Min.y, -0.5, 1e-9);
    EXPECT_NEAR(full.Max.x, 101, 1e-9);
    EXPECT_NEAR(full.Max.y, 50.5, 1e-9);
    // Unlike the A3 fallback, the extent of the database is not stored.
    EXPECT_EQ(fig.figInt.RefFigInfo()->Area.Max.x, 0);  // the figure's own area stays
}

// The map has one bit per segment and four segments in a row, so 0x30, bits 4 and 5, is the first
// two columns of the second row.
TEST(ViewCtrlAreas, SegmentsOfTheFigureAViewShows) {
    CTestViewFig fig;
    fig.figInt.RefFigInfo()->Area = {{0, 0}, {400, 400}};
    const RECT device{0, 0, 100, 100};
    struct Case {
        DRect shown;
        unsigned bits;
    } cases[] = {
        {{{10, 10}, {50, 50}}, 0x1},            // one segment (square views keep their areas)
        {{{60, 100}, {140, 180}}, 0x30},        // two columns of the second row
        {{{10, 120}, {50, 160}}, 0x10},         // second row
        {{{-10, 10}, {50, 70}}, 0},             // a corner off the sheet: no culling
    };
    for (const Case& c : cases) {
        // Starts every row with a new view, so no area or scale is left over from the row before.
        fig.views.Remove(-1);
        fig.views.Add(nullptr, 0);
        fig.views.SetArea(0, &device, &c.shown, &c.shown, 0);
        EXPECT_EQ(fig.views.CalSegmentMap(nullptr, fig.views.GetView(0)), c.bits) << c.shown.Max.x;
        // Cleared so that the value checked below must come from DrawSetView and not from an
        // earlier row.
        fig.views.m_uSegMap = 0;
        fig.views.DrawSetView(0);  // the view step computes the map when it is 0
        EXPECT_EQ(fig.views.m_uSegMap, c.bits);
        fig.views.DrawSetView(-2);
    }
}

TEST(ViewCtrlAreas, TextsOfTheFigureShareOneMappingOfTheStrokeFont) {
    // Each text's segment map lays the text out; the figure's views keep the font mapped
    // between texts, so its glyphs are not mapped and decoded again for every one.
    CTestViewFig fig;
    fig.figInt.RefFigInfo()->Area = {{0, 0}, {400, 400}};
    DtbRecChar text{};
    text.Base = DPoint{90, 50};
    text.Info.Height = 10;
    text.Info.Width = 10;
    text.Info.Space = 1;
    text.Info.LineSpace = 1;
    // The text begins at x 90 and runs past 100, so it touches the first two segments of the
    // lowest row.
    ASSERT_EQ(fig.figInt.GetSegmap(&text, "AB", -1), 0x0003);
    // Taken after the first text, which may have had to map the font. Three more layouts must
    // leave the count as it is.
    const unsigned mapped = CQoVFont::BuiltInMapping();
    ASSERT_NE(CQoVFont::RefBuiltIn(), nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fig.figInt.GetSegmap(&text, "AB", -1), 0x0003);
    EXPECT_EQ(CQoVFont::BuiltInMapping(), mapped);
}

// ---- Attributes ----------------------------------------------------------------------------

TEST(ViewCtrlColours, SystemColoursXorBoldAndTheFigure) {
    CTestViewFig fig;
    // System colour 1 now leads to pen 7, so 0x10001 gives 7 and 0x30001 gives 7 with bit 0x8000.
    // 0x10345 names no system colour and gives 0.
    fig.figInt.RefColorInfo()->SysPen[1].SysPenIndex = 7;
    struct Case {
        int colour, expected, boldWidth;
    } cases[] = {
        {0x10001, 7, 0}, {0x30001, 0x8007, 0}, {0x2345, 0x2345, 0}, {0x10345, 0, 0}, {0x40005, 5, 2}, {0x28003, 0x8003, 0},
        {-2, -2, 0},
    };
    for (const Case& c : cases) {
        fig.views.DrawSetColor(c.colour, 0);
        EXPECT_EQ(fig.views.DrawGetColor(), c.expected) << std::hex << c.colour;
        // The width is set after the colour because the colour carries the bold mark: 0x40005 is
        // colour 5 and makes a width of 1 into 3.
        fig.views.DrawSetWidth(1, 1);
        EXPECT_EQ(fig.views.DrawGetWidth(), 1 + c.boldWidth) << std::hex << c.colour;
    }
    CTestViewCtrl alone;  // no figure: a system colour has no value
    EXPECT_EQ(alone.ToFigColor(0x10001), -1);
    // This value needs no figure: 0x20003 turns into colour 3 with bit 0x8000 without a look into
    // the table.
    EXPECT_EQ(alone.ToFigColor(0x20003), 0x8003);
}

TEST(ViewCtrlColours, ReversalAgainstScreenBackgroundAndPaper) {
    CTestViewFig fig;
    ColorInfo& colours = *fig.figInt.RefColorInfo();
    colours.Palette[0] = 0x000000;
    colours.Palette[1] = 0xFFFFFF;
    colours.Palette[2] = 0x0000FF;
    colours.SysPen[0].SysPenIndex = 0;  // black screen background
    // Pen 3 draws in colour 1, the answer expected when a record has no colour of its own.
    colours.Pen[3].PenIndex = 1;
    CTestViewCtrl& v = fig.views;
    // Bit 0x4000 marks a colour to be drawn reversed; the number below it stays. On the black
    // screen that concerns colour 0, on white paper colour 1.
    EXPECT_EQ(v.ToReverseColor(0), 0x4000);  // black on black is drawn white
    EXPECT_EQ(v.ToReverseColor(1), 1);
    EXPECT_EQ(v.ToReverseColor(-1), -1);
    EXPECT_EQ(v.ToRecColor(3, 1), 0x4000);  // the record's colour field is number + 1
    EXPECT_EQ(v.ToRecColor(3, 0), 1);       // 0: the pen's colour
    v.DrawSetMode(CQoViewCtrl::kModePaper);  // white paper
    EXPECT_EQ(v.ToReverseColor(1), 0x4001);
    EXPECT_EQ(v.ToReverseColor(0), 0);
    CQoViewCtrl::SetDispBkReverse(0);
    EXPECT_EQ(v.ToReverseColor(1), 1);
    // The switch is static and would otherwise stay off for the tests that follow.
    CQoViewCtrl::SetDispBkReverse(1);
}

TEST(ViewCtrlAttributes, LocksKeepValuesUntilReleased) {
    CTestViewFig fig;
    CQoViewCtrl& v = fig.views;
    v.DrawSetLock(0x8003u);  // as a pass on every view leaves it
    // The view is locked, so the -2 is ignored and -1 remains.
    v.DrawSetModal(static_cast<unsigned>(-1), -2, -1, -1, -1, -1);
    EXPECT_EQ(v.DrawGetView(), -1);
    EXPECT_EQ(v.DrawSetView(3), 0);
    EXPECT_EQ(v.DrawGetView(), -1);
    // The second argument limits the change to bit 0x2, the one that holds the view. The answer is
    // the whole lock as it was before.
    EXPECT_EQ(v.DrawSetLock(0, 0x2), 0x8003u);
    EXPECT_EQ(v.DrawSetView(3), 1);
    EXPECT_EQ(v.DrawGetView(), 3);

    // Every row starts from the values the row before left. In the third, colour 6 stays because
    // it is locked, while the width changes to 4; in the fourth the colour changes to 9 and the
    // width remains 4.
    struct Case {
        unsigned lock;
        int colour, style, width;
        int expectColour, expectStyle, expectWidth;
    } cases[] = {
        {0, 0x40005, -1, 3, 5, 0, 5},    // bold adds two pixels
        {0, 6, 0x1FF, 3, 6, 0xFF, 3},    // the style keeps its low byte
        {0x10, 9, -1, 4, 6, 0xFF, 4},    // colour locked
        {0x20, 9, -1, 7, 9, 0xFF, 4},    // width locked
        {0x08, 9, 3, -1, 9, 0xFF, 4},    // style locked
        {0x40, 0x40009, -1, 2, 9, 0xFF, 2},  // bold width locked: stays 0
    };
    for (const Case& c : cases) {
        v.DrawSetLock(c.lock);
        v.DrawSetModal(static_cast<unsigned>(-1), -1, -1, c.colour, c.style, c.width);
        EXPECT_EQ(v.DrawGetColor(), c.expectColour);
        EXPECT_EQ(v.DrawGetStyle(), c.expectStyle);
        EXPECT_EQ(v.DrawGetWidth(), c.expectWidth);
    }
    v.DrawSetLock(0u);
    // With nothing to change the answer is 0.
    EXPECT_EQ(v.DrawSetModal(static_cast<unsigned>(-1), -1, -1, -1, -1, -1), 0);
    EXPECT_EQ(v.DrawSetWidth(-1, 0), 0);
}

TEST(ViewCtrlAttributes, LayerScaleOfTheLayerBeingDrawn) {
    CTestViewFig fig;
    CQoLayer layer;
    layer.SetName("A");
    layer.SetScaleXY(1);
    // The scales are 2 / 1 in x and 1 / 2 in y, uneven enough to bend directions: 45 degrees
    // becomes atan(0.5 / 2).
    layer.SetScale(2, 1, 1, 2);
    fig.layers.Add(layer, 4);
    CQoViewCtrl& v = fig.views;
    EXPECT_EQ(v.DrawSetLayer(4), 1);
    EXPECT_EQ(v.DrawGetLayer(), 4);
    EXPECT_EQ(v.IsScaleXY(), 1);
    EXPECT_NEAR(v.ScaleAngle(45), 14.036243467926479, 1e-9);  // atan(0.5 / 2)
    v.DrawSetLayer(8);  // no such layer: scale 1
    EXPECT_EQ(v.IsScaleXY(), 0);
    EXPECT_EQ(v.ScaleAngle(45), 45);
}

TEST(ViewCtrlWidths, PenWidthsOnScreenOnPaperAndInTheWorld) {
    RecordingFigure rf({0});
    CQoViewCtrl& v = rf.fig.views;
    // With 10 pixels per unit, a pen width of 0.3 gives 3 pixels wherever the factor is used.
    rf.fig.figInt.SetDisplayFactor(10);
    // The rows build on each other: the last one is refused with result 0, so its 3 pixels are
    // those left by the paper row.
    struct Case {
        int displayPen, detail, dots;
        unsigned mode;
        double width;
        int scaled, display;
        int result, pixels;
    } cases[] = {
        {0, 0, 0, 0, 0.3, 1, 1, 1, 1},                         // widths off: 1 pixel
        {1, 0, 1, 0, 0.3, 1, 1, 1, 2},                         // the table: up to 0.4 is 2
        {1, 0, 1, 0, 5.0, 1, 1, 1, 5},                         // the widest entry
        {1, 0, 0, 0, 0.3, 1, 1, 1, 3},                         // factor 10: 3
        {0, 0, 0, CQoViewCtrl::kModePaper, 0.3, 1, 1, 1, 3},  // paper: the factor
        {0, 0, 0, 0, -0.5, 0, 0, 0, 3},                        // a negative world width
    };
    for (const Case& c : cases) {
        CQoViewCtrl::SetDisplayPenWidth(c.displayPen);
        CQoViewCtrl::SetDetailPenWidth(c.detail);
        CQoViewCtrl::SetPenWidthInDots(c.dots);
        // A width lock would make DrawSetWidth ignore the row, so all locks are released first.
        v.DrawSetLock(0u);
        v.DrawSetMode(c.mode);
        EXPECT_EQ(v.DrawSetWidth(c.width, c.scaled, c.display, 0), c.result) << c.width;
        EXPECT_EQ(v.DrawGetWidth(), c.pixels) << c.width;
    }
    // A world width goes to each view as that view's pixels.
    v.DrawSetMode(0);
    const RECT device{0, 0, 100, 100};
    const DRect area{{0, 0}, {10, 10}};
    v.SetArea(0, &device, &area, &area, 0);
    EXPECT_EQ(v.DrawSetWidth(0.5, 0, 0, 0), 1);
    // There is no common pixel width for a world width, as each view works out its own; -1 says
    // so.
    EXPECT_EQ(v.DrawGetWidth(), -1);
    // These switches are static and are turned off again for the other tests.
    CQoViewCtrl::SetDisplayPenWidth(0);
    CQoViewCtrl::SetPenWidthInDots(0);
    EXPECT_EQ(CQoViewCtrl::GetDspPenWidth(0.8, nullptr), 3);
    DspPenWidth none[16] = {};
    // A table without entries gives no width, which is reported as -1.
    EXPECT_EQ(CQoViewCtrl::GetDspPenWidth(0.3, none), -1);
}

// ---- Dispatch ---------------------------------------------------------------------------------

TEST(ViewCtrlDispatch, OneNumberedViewOrEveryView) {
    RecordingFigure rf({5, 6});
    CQoViewCtrl& v = rf.fig.views;
    // Both -1 and -2 reach every view here because no single view has been chosen before them.
    // Number 7 belongs to no view and reaches none.
    struct Case {
        int drawView;
        std::vector<int> reached;
    } cases[] = {{-1, {5, 6}}, {-2, {5, 6}}, {6, {6}}, {7, {}}};
    for (const Case& c : cases) {
        rf.log.clear();
        v.DrawSetView(c.drawView);
        v.DrawLine(0, 0, 1, 1, 3, 2, 1);
        std::vector<int> reached;
        for (const RecordedCall& call : rf.log) reached.push_back(call.view);
        EXPECT_EQ(reached, c.reached) << c.drawView;
    }
    v.DrawSetView(-2);  // -1 would keep view 7
    rf.log.clear();
    EXPECT_EQ(v.DrawPoint(1, 2, 4, 0x30001, 5), 1);
    ASSERT_EQ(rf.log.size(), 2u);
    EXPECT_EQ(rf.log[0].style, 5);
}

// A selection that fails must undo what it began on every view: no device may stay attached and
// drawing may not stay suppressed.
TEST(ViewCtrlDispatch, ClipSelectionThatFailsLeavesNoViewOpen) {
    RecordingFigure rf({1, 2});
    CQoViewCtrl& v = rf.fig.views;
    EXPECT_EQ(v.SelectClipPath(1, 1, 1), 0);  // no path, no DC
    for (int no : {1, 2}) {
        EXPECT_EQ(v.GetView(no)->GetDC(), nullptr);
        EXPECT_EQ(v.GetView(no)->GetDrawFlags() & CQoView::kDrawSuppressed, 0u);
    }
}

// ---- Primitives under the placement ------------------------------------------------------------

TEST(ViewCtrlPrimitives, PicturesTakeThePlacementButNotTheLayerScale) {
    RecordingFigure rf({0});
    CTestViewCtrl& v = rf.fig.views;
    // The corner (1, 0) is zoomed to (2, 0), turned to (0, 2) and moved to (10, 2). The size 5 by
    // 6 becomes 10 by 18, and the angle 15 becomes 105.
    v.m_Arrange.Zoom = {2, 3};
    v.m_Arrange.Angle = 90;
    v.m_Arrange.Pos = {10, 0};
    int picture = 0;
    EXPECT_EQ(v.DrawPicture(4, 7, 1, 0, 5, 6, 2, 0x10, &picture, 15, 0, "p"), 1);
    ASSERT_EQ(rf.log.size(), 1u);
    EXPECT_EQ(rf.log[0].what, "picture");
    ExpectNear(rf.log[0].v, {4, 7, 10, 2, 10, 18, 105, 0x10, 2});
    EXPECT_EQ(rf.log[0].colour, 2) << "the modal colour marks it";
    // A locked XOR colour with no colour of its own: system colour 1 in XOR mode frames it.
    rf.log.clear();
    // The colour is set before the lock, which would otherwise refuse it.
    v.DrawSetModal(static_cast<unsigned>(-1), -1, -1, 0x8000 | 3, -1, -1);
    v.DrawSetLock(1, CQoViewCtrl::kLockColor);
    EXPECT_EQ(v.DrawPicture(4, 7, 1, 0, 5, 6, -1, 0, &picture, 0, 0, "p"), 1);
    ASSERT_EQ(rf.log.size(), 1u);
    // Entry 8 is the picture's own colour, which was passed as -1.
    EXPECT_EQ(rf.log[0].v[8], double(0x30001));
    v.DrawSetLock(0, CQoViewCtrl::kLockColor);
}

TEST(ViewCtrlPrimitives, PlacementAndLayerScaleMapTheGeometry) {
    RecordingFigure rf({0});
    CTestViewCtrl& v = rf.fig.views;
    v.m_Arrange.Zoom = {2, 2};
    v.m_Arrange.Angle = 90;
    v.m_Arrange.Pos = {10, 0};
    // The point goes from (1, 0) to (2, 0) by the zoom, to (0, 2) by the rotation and to (10, 2)
    // by the shift.
    v.DrawPoint(1, 0, 3, -1, -1);
    ExpectNear(rf.log.at(0).v, {10, 2});
    v.DrawLine(0, 0, 1, 0, -1, -1, -1);
    ExpectNear(rf.log.at(1).v, {10, 0, 10, 2});
    // Equal zooms keep the arc an arc: radius 1 becomes 2, and both angles move on by 90.
    v.DrawArc(1, 0, 1, 0, 90, 1, -1, -1, -1);
    EXPECT_EQ(rf.log.at(2).what, "arc");
    ExpectNear(rf.log.at(2).v, {10, 2, 2, 90, 180});

    rf.log.clear();
    // Back to a neutral placement, so that the layer scale is tested on its own.
    v.m_Arrange.Init(nullptr, nullptr, nullptr);
    CQoLayer layer;
    layer.SetName("L");
    layer.SetScaleXY(1);
    layer.SetScale(2, 1, 1, 1);
    rf.fig.layers.Add(layer, 1);
    v.DrawSetLayer(1);
    v.DrawArc(1, 1, 1, 0, 360, 1, -1, -1, -1);
    ASSERT_EQ(rf.log.at(0).what, "ellipse");
    ExpectNear(rf.log[0].v, {2, 1, 2, 1, 0, 0, 360});
    // Its 30 degree rotation rules out simply scaling the radii, so the view must receive them
    // unscaled. The last two recorded values are the view's scales during the call, 2 and 1.
    v.DrawEllipse(0, 0, 2, 1, 30, 0, 360, 1, -1, -1, -1);
    ASSERT_EQ(rf.log.at(1).what, "ellipse");
    // The view's own scales carry the layer scale for the call, then come back.
    ExpectNear(rf.log[1].v, {0, 0, 2, 1, 30, 0, 360, 1, 2, 1});
    double sx = 0, sy = 0;
    v.GetView(0)->GetScale(&sx, &sy);
    EXPECT_EQ(sx, 1.0);
    EXPECT_EQ(sy, 1.0);
}

TEST(ViewCtrlPrimitives, UnevenZoomTurnsCirclesIntoEllipses) {
    // In the second row y has the larger zoom: the long radius lies along y, hence the rotation of
    // 90, and the angles start at -90 to begin at the same point of the circle.
    struct Case {
        DPoint zoom;
        std::initializer_list<double> expect;  // centre, Rl, Rs, rotation, start, end
    } cases[] = {
        {{2, 1}, {0, 0, 2, 1, 0, 0, 360}},
        {{1, 2}, {0, 0, 2, 1, 90, -90, 270}},
    };
    for (const Case& c : cases) {
        RecordingFigure rf({0});
        rf.fig.views.m_Arrange.Zoom = c.zoom;
        // Start and end are both 0, so only the full flag makes this a whole circle.
        const DtArc circle{{0, 0}, 1, 0, 0, kDtFull};
        rf.fig.views.Draw(&circle, -1, -1, -1);
        ASSERT_EQ(rf.log.size(), 1u);
        EXPECT_EQ(rf.log[0].what, "ellipse");
        ExpectNear(rf.log[0].v, c.expect);
        EXPECT_EQ(rf.fig.views.m_Arrange.Zoom.x, c.zoom.x);  // put back
    }
}

TEST(ViewCtrlPrimitives, ScaleEllipseSegmentsBySweep) {
    struct Case {
        double from, to;
        unsigned n;
    } cases[] = {{0, 90, 8}, {0, 360, 32}, {0, 10, 4}, {0, 180, 16}, {355, 5, 4}, {350, 20, 8}};
    // The last two rows cross 0 degrees: 355 to 5 is a sweep of 10 and 350 to 20 one of 30.
    for (const Case& c : cases) {
        const DtEllipse e{{1, 1}, 2, 1, 0, c.from, c.to, 0};
        DPoint out[33];
        const DPoint zoom{1, 3};
        EXPECT_EQ(CQoViewCtrl::ScaleEllipse(&e, &zoom, out), c.n) << c.from << ".." << c.to;
        // At 0 degrees the point is (1 + 2, 1), at 90 degrees (1, 1 + 1); the y values are then
        // multiplied by 3.
        if (c.from == 0 && c.to == 90) {
            EXPECT_NEAR(out[0].x, 3, 1e-12);
            EXPECT_NEAR(out[0].y, 3, 1e-12);
            EXPECT_NEAR(out[8].x, 1, 1e-12);
            EXPECT_NEAR(out[8].y, 6, 1e-12);
        }
    }
}

TEST(ViewCtrlPrimitives, PolylinesRectanglesAndShortInput) {
    RecordingFigure rf({0});
    CQoViewCtrl& v = rf.fig.views;
    const DPoint one{1, 1};
    v.DrawSetColor(4, 0);
    // Refused before any attribute is set, so colour 4 remains and not the 9 passed in.
    EXPECT_EQ(v.DrawPoly(&one, 1, 0, 9, -1, -1), 0);
    EXPECT_EQ(v.DrawGetColor(), 4);  // nothing set
    EXPECT_EQ(v.DrawPoly(nullptr, 5, 0, 9, -1, -1), 0);
    // More points than fit on the stack, so the list takes the way through the heap.
    std::vector<DPoint> many(2000);
    for (int i = 0; i < 2000; ++i) many[i] = {double(i), double(i % 7)};
    EXPECT_EQ(v.DrawPoly(many.data(), 2000, 1, 9, -1, -1), 1);
    ASSERT_EQ(rf.log.size(), 1u);
    EXPECT_EQ(rf.log[0].v[0], 2000);
    // The points begin at entry 2 with x and y in turn, so this is the x of the last one.
    EXPECT_EQ(rf.log[0].v[2 + 2 * 1999], 1999);
    EXPECT_EQ(rf.log[0].colour, 9);

    CQoElem empty;
    // Min lies above Max, which counts as empty.
    const DRect backwards{{5, 5}, {1, 1}};
    empty.SetDt(&backwards);
    EXPECT_EQ(v.Draw(empty, -1, -1, -1), 0);
    CQoElemArray array;
    const DtLine line{{0, 0}, {1, 0}};
    array.AddDt(&line, 0);
    rf.log.clear();
    // The two zeros are a first index and a count: an empty range draws nothing. The null pointer
    // below selects the overload with an index list, where a count of 0 means the whole array.
    EXPECT_EQ(v.Draw(array, 0, 0, -1, -1, -1), 1);
    EXPECT_TRUE(rf.log.empty());
    EXPECT_EQ(v.Draw(array, nullptr, -1, -1, -1, -1), 0);  // the list carries its length
    EXPECT_EQ(v.Draw(array, nullptr, 0, -1, -1, -1), 1);
    EXPECT_EQ(rf.log.size(), 1u);
}

TEST(ViewCtrlPrimitives, ElementDatabaseListsCarryTheirLength) {
    RecordingFigure rf({0});
    CQoViewCtrl& v = rf.fig.views;
    CQoElementDtb elements;
    const DtLine lines[3] = {{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}, {{0, 2}, {1, 2}}};
    std::vector<int> numbers;
    // The numbers come from the database itself, so the lists below do not depend on how it
    // counts.
    for (const DtLine& l : lines) numbers.push_back(elements.Write(&l));
    struct Case {
        std::vector<int> list;
        int count;
        int result;
        size_t drawn;
    } cases[] = {
        {{numbers[0], numbers[2], 0, numbers[1]}, -1, 0, 0},  // never read up to an end mark
        {{numbers[0], numbers[2]}, 2, 1, 2},
        {{numbers[1], 999, numbers[0]}, 3, 1, 1},  // the first failed read ends the list
        {{}, 0, 1, 3},                             // no list: every element
    };
    for (const Case& c : cases) {
        rf.log.clear();
        EXPECT_EQ(v.Draw(elements, c.list.empty() ? nullptr : c.list.data(), c.count, 2, 0, 1), c.result);
        EXPECT_EQ(rf.log.size(), c.drawn) << c.count;
    }
}

TEST(ViewCtrlPrimitives, TipsWithoutShapeDrawNothingAndKeepThePlacement) {
    RecordingFigure rf({0});
    CTestViewCtrl& v = rf.fig.views;
    v.m_Arrange.Pos = {3, 4};
    // The comparison below shows that a tip refused early has not replaced the placement.
    const CQoArrangeParam before = v.m_Arrange;
    // Without its flag bit the kind is 0, so there is no shape to draw.
    EXPECT_EQ(v.DrawTip(0x40, 0, 0, 0, 0, 1, 1), 0);
    EXPECT_EQ(v.DrawTip(40, 0, 0, 0, 0, 1, 1), 0);  // a user shape that is not defined
    EXPECT_TRUE(v.m_Arrange == before);
    EXPECT_EQ(v.m_Arrange.Pos.x, 3);
    EXPECT_TRUE(rf.log.empty());
    // A built-in shape reaches the views at the placed point, its size times the scale.
    EXPECT_EQ(v.DrawTip(0x43, 1, 1, 1, 0, 2, 1), 1);
    ASSERT_EQ(rf.log.size(), 1u);
    DSize size{};
    rf.fig.tips.GetTipSize(&size);
    ExpectNear(rf.log[0].v, {0x43, 1, 4, 5, 0, size.cx * 2, size.cy * 2, rf.fig.tips.GetTipSize() * 2, 1});
}

// The primitives reach a real device through the view: a placed square filled through a
// path and a line in the figure's palette colours.
TEST(ViewCtrlRaster, PlacedFillAndLineReachTheDevice) {
    CTestViewFig fig;
    ColorInfo& colours = *fig.figInt.RefColorInfo();
    colours.Palette[5] = 0x0000FF;  // red
    colours.Palette[6] = 0xFF0000;  // blue
    colours.Palette[7] = 0xFFFFFF;
    // Makes the background white, the colour expected wherever nothing is drawn.
    colours.SysPen[0].SysPenIndex = 7;
    CTestViewCtrl& v = fig.views;
    v.Add(nullptr, 0);
    const RECT device{0, 0, 100, 100};
    const DRect area{{0, 0}, {100, 100}};
    // One pixel per unit, with y upwards in the world and rows counted downwards: world y 55 is
    // row 45.
    v.SetArea(0, &device, &area, &area, 0);
    platform::gdi::testing::DibDc dib(100, 100);
    CQoView* view = v.GetView(0);
    ASSERT_EQ(view->DrawBegin(dib.dc, 0), 1);
    v.m_Arrange.Pos = {50, 50};
    const DPoint square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The square is only recorded here; nothing but FillPath puts it on the device. The path has
    // to be ended before it can be filled.
    v.BeginPath(1);
    v.DrawPoly(square, 4, 1, 5, 0, 1);
    v.EndPath(1);
    EXPECT_EQ(v.FillPath(5, -1, ALTERNATE, 0), 1);
    v.AbortPath(1);
    // The shift by (50, 50) places the line from (10, 20) to (90, 20).
    v.DrawLine(-40, -30, 40, -30, 6, 0, 1);  // y 20 in the world: row 80
    view->DrawEnd();
    EXPECT_EQ(dib.At(55, 45), 0x0000FFu);  // world (55, 55)
    // World (45, 55) lies just left of the square, which covers 50 to 60 in both directions.
    EXPECT_EQ(dib.At(45, 45), 0xFFFFFFu);
    EXPECT_EQ(dib.At(50, 80), 0xFF0000u);
    // Column 5 lies before the start of the line at 10.
    EXPECT_EQ(dib.At(5, 80), 0xFFFFFFu);
}

}  // namespace
