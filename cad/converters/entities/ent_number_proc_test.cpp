/*
 * These tests pin down how number records are measured, drawn, edited, checked and resolved, with
 * expected sizes worked out from the text height by the test's own arithmetic. A helper builds an
 * unsaved record; tests that go through the database pass it to Stored first, while the drawing
 * tests attach it to a RecordingFigure with SetFig. Each processor is fetched by class name
 * through Registered and asserted non-null. The pixel tests must bracket DrawElem with DrawBegin
 * and DrawEnd before they read the picture, and they need no database fixture.
 */
#include "cad/converters/entities/ent_number_proc.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "cad/converters/entities/ent_testing.h"
#include "cad/converters/records/zucv_number_rec.h"
#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/convkernel/stdcheck/zucv_std_check_set.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/convkernel/stdcheck/zucv_std_layer.h"
#include "cad/kernel/view/qo_draw_testing.h"

namespace {

using cad::kernel::view::testing::RecordingFigure;

// About 5.408, which is also the diagonal of a box 3 high and 4.5 wide: sqrt(9 + 20.25). It fits
// only the default height of Number(); a test that passes another height has to work out its own
// size.
const double kD3 = std::sqrt(13.0) / 2 * 3;  // the frame of a text 3 high

// Builds an unsaved number "12" at (50, 60). The colour argument goes to the frame alone, stored
// in the number data with pen 2; the text colour is set separately through SetColorNo. Later tests
// rely on the defaults: height 3 matches kD3, and frame colour 4 decides the expected palette
// entry in the fill test.
CZuCvNumberRec Number(int kind, double height = 3, int lock = 0, int colour = 4) {
    CZuCvNumberRec rec;
    rec.InitZuCvRecord();
    const DPoint base{50, 60};
    ChrInfo info{};
    info.Height = height;
    info.Width = height;
    rec.SetDtChar(&base, &info, 0);
    rec.SetDtCharString("12");
    ZuCvNumberAttr data{};
    data.Type = kind;
    data.Attr.ColorNo = static_cast<std::uint16_t>(colour);
    data.Attr.Pen = 2;
    data.LockAngle = lock;
    rec.SetZuCvNumberData(&data);
    return rec;
}

class NumberProcTest : public EntFigTest {
protected:
    // Shared by the fixture's tests, but only the first one asserts that the lookup succeeded.
    CZuCvNumberEntityProc* proc_ = Registered<CZuCvNumberEntityProc>("CZuCvNumberEntityProc");
};

TEST_F(NumberProcTest, FrameShapesAndExtents) {
    ASSERT_NE(proc_, nullptr);
    EXPECT_EQ(proc_->GetZuCvDType(), 2);
    EXPECT_EQ(proc_->GetEType(), 8);
    EXPECT_STREQ(proc_->GetName(nullptr), "番号");
    // With D = 5.408 the circle and the square reach D/2 = 2.704 each way. The triangles are
    // equilateral with height D and their centroid on the base point, so kind 2 runs from 60 -
    // 1.803 to 60 + 3.606 in y and 3.122 to each side. The diamond is the square turned by 45
    // degrees, with corners at 3.824.
    const struct {
        int kind;
        DRect box;
    } cases[] = {
        {0, {{50 - kD3 / 2, 60 - kD3 / 2}, {50 + kD3 / 2, 60 + kD3 / 2}}},
        {3, {{50 - kD3 / 2, 60 - kD3 / 2}, {50 + kD3 / 2, 60 + kD3 / 2}}},
        // triangle apex up, and turned upside down
        {2, {{50 - std::sqrt(3.0) * kD3 / 3, 60 - kD3 / 3}, {50 + std::sqrt(3.0) * kD3 / 3, 60 + 2 * kD3 / 3}}},
        {1, {{50 - std::sqrt(3.0) * kD3 / 3, 60 - 2 * kD3 / 3}, {50 + std::sqrt(3.0) * kD3 / 3, 60 + kD3 / 3}}},
        {4, {{50 - std::sqrt(2.0) * kD3 / 2, 60 - std::sqrt(2.0) * kD3 / 2},
             {50 + std::sqrt(2.0) * kD3 / 2, 60 + std::sqrt(2.0) * kD3 / 2}}},
    };
    // Ties kD3 to a plain literal, since the table above is computed from the same constant and
    // would follow a slip in it.
    EXPECT_NEAR(kD3 / 2, 2.704, 1e-3);
    for (const auto& c : cases) {
        CZuCvNumberRec rec = Number(c.kind);
        DRect box{};
        ASSERT_EQ(proc_->GetMaxRect(&rec, nullptr, 0, nullptr, &box), 1) << c.kind;
        EXPECT_NEAR(box.Min.x, c.box.Min.x, 1e-9) << c.kind;
        EXPECT_NEAR(box.Min.y, c.box.Min.y, 1e-9) << c.kind;
        EXPECT_NEAR(box.Max.x, c.box.Max.x, 1e-9) << c.kind;
        EXPECT_NEAR(box.Max.y, c.box.Max.y, 1e-9) << c.kind;
    }
    // A frame too small to draw still takes its place at the base point, not at the origin.
    for (int kind : {0, 2}) {
        // Height 0.00005 gives D of about 0.00009, just below the drawing limit of 0.0001, so this
        // goes through the anySize route of the frame builder.
        CZuCvNumberRec tiny = Number(kind, 0.00005);
        DRect box{};
        ASSERT_EQ(proc_->GetMaxRect(&tiny, nullptr, 0, nullptr, &box), 1) << kind;
        EXPECT_NEAR(box.Min.x, 50, 1e-3) << kind;
        EXPECT_NEAR(box.Max.y, 60, 1e-3) << kind;
        EXPECT_LT(box.Min.x, box.Max.x) << kind;
    }
    // A frame kind without a shape adds nothing: an empty rectangle stays empty, where a
    // point at the origin would pull the drawing's extent there.
    for (int kind : {5, 7}) {
        CZuCvNumberRec unframed = Number(kind);
        // Min above Max marks the rectangle as empty. The call still reports 1 for an unknown
        // kind, so success alone does not mean that the rectangle was filled.
        DRect box{{1, 1}, {-1, -1}};
        ASSERT_EQ(proc_->GetMaxRect(&unframed, nullptr, 0, nullptr, &box), 1) << kind;
        EXPECT_EQ(box.Min.x, 1) << kind;
        EXPECT_EQ(box.Max.x, -1) << kind;
    }
    // A record that carries no number data is refused with 0, unlike a number of unknown kind,
    // which is accepted.
    CZuCvRecord plain;
    DRect box{};
    EXPECT_EQ(proc_->GetMaxRect(&plain, nullptr, 0, nullptr, &box), 0);

    EntNumberFrame frame;
    // Without anySize the builder refuses three separate things: a size under the limit, a size
    // that is not a number, and a kind outside 0 to 4.
    EXPECT_FALSE(EntBuildNumberFrame(0, {0, 0}, 0.00005, {1, 1}, &frame));
    EXPECT_FALSE(EntBuildNumberFrame(0, {0, 0}, std::numeric_limits<double>::quiet_NaN(), {1, 1}, &frame));
    EXPECT_FALSE(EntBuildNumberFrame(5, {0, 0}, 3, {1, 1}, &frame));
    // Half a side is 2.704, and the x factor 2 makes it 5.408, the full D. The check also fixes
    // the corner order: outline[1] has to be a corner on the right-hand side.
    ASSERT_TRUE(EntBuildNumberFrame(3, {0, 0}, 3, {2, 1}, &frame));
    EXPECT_NEAR(frame.outline[1].x, kD3, 1e-9);  // x scaled by 2
}

TEST_F(NumberProcTest, DrawsTheFrameThenTheText) {
    RecordingFigure r;
    r.AddLayer(0, "0");
    // Kind 0 has no outline points and is drawn as an ellipse, while kind 3 goes through the
    // outline polygon, so these two cover both ways of drawing.
    for (int kind : {0, 3}) {
        CZuCvNumberRec rec = Number(kind);
        rec.SetFig(&r.fig);
        // The recorder is shared by the passes, so calls left from the previous kind would spoil
        // the counts and the look at the first call.
        r.view->calls.clear();
        ASSERT_EQ(proc_->DrawElem(&rec, &r.fig.viewCtrl, 2), 1);
        // the outline is drawn once into the path and once as the line
        const char shape = kind == 0 ? 'E' : 'P';
        EXPECT_EQ(r.view->Count(shape), 2) << kind;
        ASSERT_FALSE(r.view->calls.empty());
        // The text has to come last; a filled frame drawn after it would cover it.
        EXPECT_EQ(r.view->calls.back().kind, 'X');
        if (kind == 0) {
            EXPECT_NEAR(r.view->calls[0].a, kD3 / 2, 1e-9);  // radius
        }
    }
    // A frame too small still leaves the text.
    CZuCvNumberRec tiny = Number(0, 0.00005);
    tiny.SetFig(&r.fig);
    r.view->calls.clear();
    ASSERT_EQ(proc_->DrawElem(&tiny, &r.fig.viewCtrl, 2), 1);
    EXPECT_EQ(r.view->Count('E'), 0);
    EXPECT_EQ(r.view->Count('X'), 1);
}

TEST_F(NumberProcTest, GroupMergesAcrossRecords) {
    auto* prop = Registered<CZuCvNumberPropertyEntityProc>("CZuCvNumberPropertyEntityProc");
    ASSERT_NE(prop, nullptr);
    // The two records differ in frame kind but share the fixed-angle setting, so one merged item
    // must lose its value and the other must keep it.
    CZuCvNumberRec a = Stored(Number(0, 3, 1));
    CZuCvNumberRec b = Stored(Number(3, 3, 1));
    CZuCvEntityBlock block;
    block.Init(&fig_);
    ASSERT_EQ(prop->DoProperty(&a, &block), 1);
    // The group heading is found by its kind, and its members are addressed by position after it:
    // +1 is the frame, +2 the fixed angle. Inserting an item between them would break these
    // offsets.
    const int at = block.FindItemKind(20300);
    ASSERT_GE(at, 0);
    EXPECT_STREQ(block.GetAt(at + 1)->m_strChoice.GetString(), "○\n▽\n△\n□\n◇");
    EXPECT_STREQ(block.GetAt(at + 2)->m_strChoice.GetString(), "有り\n無し");
    ASSERT_EQ(prop->DoProperty(&b, &block), 1);
    // Looked up again because merging a second record may drop items from the block and shift the
    // positions.
    const int still = block.FindItemKind(20300);
    ASSERT_GE(still, 0);  // not dropped for several records
    EXPECT_EQ(block.GetAt(still + 1)->m_nHasValue, 0);  // the frames differ
    EXPECT_EQ(block.GetAt(still + 2)->m_nHasValue, 1);  // the fixed angles agree
    EXPECT_EQ(block.GetAt(still)->m_nHasValue, 1);

    CZuCvEntityBlock one;
    one.Init(&fig_);
    ASSERT_EQ(prop->DoProperty(&a, &one), 1);
    const int g = one.FindItemKind(20300);
    // The position in the choice list is the frame kind itself, so 4 picks the diamond, the fifth
    // entry. Reordering the list would change what gets stored.
    one.GetAt(g + 1)->SetValue(4);
    ASSERT_EQ(prop->ModifyRecord(&a, &one), 1);
    ZuCvNumberAttr data{};
    ASSERT_EQ(CZuCvNumberRec(Reread(a)).GetZuCvNumberData(&data), 1);
    EXPECT_EQ(data.Type, 4);
}

TEST_F(NumberProcTest, PensChecksAndLineAttribute) {
    auto* sub = Registered<CZuCvNumberSubEntityProc>("CZuCvNumberSubEntityProc");
    ASSERT_NE(sub, nullptr);
    CZuCvNumberRec rec = Stored(Number(0, 3, 0, 5));
    // Text colour 3 and frame colour 5 differ on purpose, so that swapped list entries would show.
    rec.SetColorNo(3);
    CZuCvFigConvPenAttrList list;
    ASSERT_EQ(sub->GetPenColorArray(&rec, &list), 1);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetPenAttr(0)->GetColorNo(), 3);
    EXPECT_EQ(list.GetPenAttr(1)->GetColorNo(), 5);
    list.GetPenAttr(0)->SetPen(6);
    list.GetPenAttr(1)->SetPen(7);
    // The index is a running position in a pen list that can serve several records. Each number
    // takes two entries and moves it from 0 to 2; with only two entries in the list, the next call
    // finds none and returns 0.
    int index = 0;
    ASSERT_EQ(sub->UpdatePen(&rec, &list, &index), 1);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(rec.GetPen(), 6);
    ZuCvNumberAttr data{};
    CZuCvNumberRec(rec).GetZuCvNumberData(&data);
    EXPECT_EQ(data.Attr.Pen, 7);
    EXPECT_EQ(sub->UpdatePen(&rec, &list, &index), 0);  // no pair left

    ZuCvLinAttr attr{};
    attr.Attr.Pen = 1;
    attr.Attr.ColorNo = 9;
    attr.FillElem = 1;
    ASSERT_EQ(proc_->SetZuCvLineAttr(&rec, &attr), 1);
    EXPECT_EQ(proc_->CheckZuCvFillElem(&rec), 1);
    ZuCvLinAttr back{};
    // Preset to a value that must vanish: a frame has no arrow tips, so the getter has to clear
    // the field rather than leave the caller's 5 in it.
    back.TipInfo.EndArrow = 5;
    ASSERT_EQ(proc_->GetZuCvLineAttr(&rec, &back), 1);
    EXPECT_EQ(back.Attr.ColorNo, 9);
    EXPECT_DOUBLE_EQ(back.TipInfo.EndArrow, 0);
    // Colour 9 was given to the frame only, so the search must look beyond the text colour, which
    // was set to 3.
    EXPECT_EQ(proc_->IsUseColorNo(&rec, 9), 1);

    auto* check = Registered<CZuCvNumberStdCheckEntityProc>("CZuCvNumberStdCheckEntityProc");
    ASSERT_NE(check, nullptr);
    CZuCvStdCheckSet set;
    set.GetStdCheckLineSet()->LineStyle = 1;
    set.GetStdCheckStrSet()->StrHeight = 1;
    CZuCvStdLayerInfo layer;
    CZuCvStdCheckItemGroup group;
    group.SetDtbRecord(&rec);
    group.SetStdCheckSet(&set);
    group.SetStdLayerInfo(&layer);
    group.SetAddError(0);
    // The checks are called through member pointers and judged by what they leave in the group,
    // not by their return value.
    const struct {
        int (CZuCvNumberStdCheckEntityProc::*check)(CZuCvStdCheckItemGroup*);
        int errorKind;
    } kinds[] = {{&CZuCvNumberStdCheckEntityProc::CheckLineStyle, 14},
                 {&CZuCvNumberStdCheckEntityProc::CheckStrHeight, 17}};
    for (const auto& k : kinds) {
        // Reset before each check, so that a record kind of 7 cannot be left over from the
        // previous one.
        group.SetRecKind(-1);
        (check->*k.check)(&group);
        EXPECT_EQ(group.GetRecKind(), 7);
        EXPECT_EQ(group.GetErrorKind(), k.errorKind);
    }
}

TEST_F(NumberProcTest, ResolveBuildsTheNumberNode) {
    CZuCvNumberRec rec = Stored(Number(3));
    ASSERT_EQ(proc_->Resolve(&rec, nullptr, fig_.GetDtbCtrl(), dtb_), 1);
    bool found = false;
    for (const auto& r : Live()) {
        CString name;
        if (r.IsNodeType() == 0 || r.GetDtNode(name) == 0 || name != "BaseModule::Group::NumberRec") continue;
        found = true;
        int texts = 0, others = 0;
        // Children form a chain: the node gives the first link, each child gives the next, and 0
        // ends it. A failed read stops the walk early.
        for (std::uint32_t link = r.GetLinkChild(); link != 0;) {
            CZuCvRecord child;
            if (fig_.GetDtbCtrl()->Read(dtb_, link, &child) < 0) break;
            (child.IsCharType() != 0 ? texts : others)++;
            // The text must come out as plain text without an entity processor; if it kept the
            // number's, it would be drawn with a frame again beside the resolved one.
            if (child.IsCharType() != 0) { EXPECT_EQ(child.GetEntityProcName(), nullptr); }
            link = child.GetLinkNext();
        }
        EXPECT_EQ(texts, 1);
        // Only a lower bound, so the test does not depend on how many plain elements make up the
        // square.
        EXPECT_GE(others, 1);
    }
    // The assertions on the children run only inside a matching node, so without this the test
    // would pass when no group was made.
    EXPECT_TRUE(found);
}

}  // namespace

namespace {

// The five frames are D = sqrt(13) / 2 x h, as they land in pixels: circle, inverted
// triangle, triangle, square and diamond (a smaller text, so the diamond's corners stay
// in the view).
TEST(NumberFrames, GoldenImages) {
    auto* proc = Registered<CZuCvNumberEntityProc>("CZuCvNumberEntityProc");
    ASSERT_NE(proc, nullptr);
    // One unit is one pixel, and the first row is the largest y. Height 8 gives D = 14.42, so the
    // circle and the square span 10 ± 7.21, columns 3 to 17. A diamond of that height would reach
    // 10.2 from the centre and leave the 20-unit view; height 7 gives 8.92, columns 1 to 19.
    const struct {
        int kind;
        double height;  // of the text, in pixels
        const char* image;
    } cases[] = {
        {0, 8,
         "....................\n....................\n....................\n.......#######......\n"
         "......#.......#.....\n.....#.........#....\n....#...........#...\n...#.............#..\n"
         "...#.............#..\n...#.............#..\n...#.............#..\n...#.............#..\n"
         "...#.............#..\n...#.............#..\n....#...........#...\n.....#.........#....\n"
         "......#.......#.....\n.......#######......\n....................\n....................\n"},
        {2, 8,
         "..........##........\n.........#.#........\n.........#..#.......\n........#...#.......\n"
         "........#....#......\n.......#.....#......\n.......#......#.....\n......#.......#.....\n"
         "......#........#....\n.....#.........#....\n.....#..........#...\n....#...........#...\n"
         "....#............#..\n...#.............#..\n...#..............#.\n..#################.\n"
         "....................\n....................\n....................\n....................\n"},
        {1, 8,
         "....................\n....................\n....................\n....................\n"
         "....................\n..#################.\n..#..............#..\n...#.............#..\n"
         "...#............#...\n....#...........#...\n....#..........#....\n.....#.........#....\n"
         ".....#........#.....\n......#.......#.....\n......#......#......\n.......#.....#......\n"
         ".......#....#.......\n........#...#.......\n........#..#........\n.........#.#........\n"},
        {3, 8,
         "....................\n....................\n....................\n...###############..\n"
         "...#.............#..\n...#.............#..\n...#.............#..\n...#.............#..\n"
         "...#.............#..\n...#.............#..\n...#.............#..\n...#.............#..\n"
         "...#.............#..\n...#.............#..\n...#.............#..\n...#.............#..\n"
         "...#.............#..\n...###############..\n....................\n....................\n"},
        {4, 7,
         "....................\n..........#.........\n.........#.#........\n........#...#.......\n"
         ".......#.....#......\n......#.......#.....\n.....#.........#....\n....#...........#...\n"
         "...#.............#..\n..#...............#.\n.#.................#\n..#...............#.\n"
         "...#.............#..\n....#...........#...\n.....#.........#....\n......#.......#.....\n"
         ".......#.....#......\n........#...#.......\n.........#.#........\n..........#.........\n"},
    };
    for (const auto& c : cases) {
        RecordingFigure r(DRect{{0, 0}, {20, 20}});
        r.AddLayer(0, "0");
        CZuCvNumberRec rec = Number(c.kind, c.height);
        const DPoint base{10, 10};
        ChrInfo info{};
        int style = 0;
        // Reads the character data back so that only the base point changes; at (50, 60) the frame
        // would lie outside the view.
        rec.GetDtChar(nullptr, &info, &style);
        rec.SetDtChar(&base, &info, style);
        rec.SetDtCharString("");  // the frame alone
        rec.SetFig(&r.fig);
        ASSERT_EQ(r.fig.viewCtrl.DrawBegin(0, r.dc.dc, 0), 1);
        ASSERT_EQ(proc->DrawElem(&rec, &r.fig.viewCtrl, 0), 1);
        r.fig.viewCtrl.DrawEnd();
        EXPECT_EQ(r.dc.Picture(0, 0, r.dc.width - 1, r.dc.height - 1, 0xFF0000), c.image) << c.kind;
    }
}

// A filled frame is filled in the palette colour of its fill colour number, or of its
// frame colour number when it has none; a hatched fill leaves some of the inside white.
TEST(NumberFrames, AFilledFrameIsFilledInItsColour) {
    auto* proc = Registered<CZuCvNumberEntityProc>("CZuCvNumberEntityProc");
    ASSERT_NE(proc, nullptr);
    // Colour numbers start at 1 and palette indexes at 0: the default frame colour 4 is entry 3,
    // and fill colour 6 is entry 5. A fill colour of 0 means that the record has none of its own.
    // Style 0 fills solid, while 1 and 9 leave gaps.
    const struct {
        int fillColour, fillStyle, palette;
        bool solid;
    } cases[] = {{0, 0, 3, true}, {6, 0, 5, true}, {0, 1, 3, false}, {0, 9, 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fillColour << "/" << c.fillStyle);
        RecordingFigure r(DRect{{0, 0}, {20, 20}});
        r.AddLayer(0, "0");
        CZuCvNumberRec rec = Number(3, 8);
        const DPoint base{10, 10};
        ChrInfo info{};
        int style = 0;
        rec.GetDtChar(nullptr, &info, &style);
        rec.SetDtChar(&base, &info, style);
        rec.SetDtCharString("");
        ZuCvNumberAttr data = *rec.GetZuCvNumberData();
        // Turns the fill on and keeps the other flag bits, which is why the data is read, changed
        // and written back whole.
        data.Flags |= 0x10;
        rec.SetZuCvNumberData(&data);
        if (c.fillColour != 0) {
            ASSERT_NE(rec.SetFillColorNo(c.fillColour), 0);
        }
        if (c.fillStyle != 0) {
            ASSERT_NE(rec.SetFillStyleNo(c.fillStyle), 0);
        }
        rec.SetFig(&r.fig);
        ASSERT_EQ(r.fig.viewCtrl.DrawBegin(0, r.dc.dc, 0), 1);
        // Colour -1 leaves the choice to the record, which the palette comparison below depends
        // on.
        ASSERT_EQ(proc->DrawElem(&rec, &r.fig.viewCtrl, -1), 1);
        r.fig.viewCtrl.DrawEnd();
        const COLORREF ink = r.fig.figInt.GetColorPalette(c.palette);
        // If the ink were white, untouched background would count as filled.
        ASSERT_NE(ink, 0xFFFFFFu);
        int inked = 0, inside = 0;
        // The square's outline lies on pixels 3 and 17, so 6 to 14 sees nothing but the fill: 9 x
        // 9 = 81 pixels, all inked when solid and only some when hatched.
        for (int y = 6; y <= 14; ++y)
            for (int x = 6; x <= 14; ++x, ++inside) inked += r.dc.At(x, y) == ink ? 1 : 0;
        if (c.solid) {
            EXPECT_EQ(inked, inside);
        } else {
            EXPECT_TRUE(inked > 0 && inked < inside) << inked;
        }
    }
}

}  // namespace

namespace {

TEST_F(NumberProcTest, FrameColourAmendsOnlyToAnExactPaletteColour) {
    auto* check = Registered<CZuCvNumberStdCheckEntityProc>("CZuCvNumberStdCheckEntityProc");
    ASSERT_NE(check, nullptr);
    ColorInfo colours{};
    fig_.GetFigInt()->GetColorInfo(&colours);
    std::uint32_t palette[256];
    // Copies 256 x 4 = 1024 bytes from the offset of Palette, so it relies on that member holding
    // at least 256 four-byte colours in a row.
    std::memcpy(palette, reinterpret_cast<const unsigned char*>(&colours) + offsetof(ColorInfo, Palette), sizeof palette);
    const std::uint32_t exact = palette[6];
    const struct {
        // The second case differs from the palette colour by its lowest bit, to show that the
        // nearest colour is not taken. It needs a palette that does not contain this neighbouring
        // value.
        std::uint32_t standard;
        bool amended;
    } cases[] = {{exact, true}, {exact ^ 0x000001, false}};
    for (const auto& c : cases) {
        // A fresh record for each case, so that the refused one still starts from frame colour 2.
        CZuCvNumberRec rec = Stored(Number(0, 3, 0, 2));
        CZuCvStdLayerInfo layer;
        const int i = layer.GetStdLayerColorList()->Add();
        layer.GetStdLayerColorList()->GetStdLayerColor(i)->SetLineColor(c.standard);
        CZuCvStdCheckItemGroup group;
        group.SetDtbRecord(&rec);
        group.SetStdLayerInfo(&layer);
        EXPECT_EQ(check->AmendLineColor(&group), c.amended ? 1 : 0) << std::hex << c.standard;
        ZuCvNumberAttr data{};
        CZuCvNumberRec(rec).GetZuCvNumberData(&data);
        if (c.amended) {
            // a palette index may repeat the colour: the first match counts
            int first = 0;
            while (palette[first] != exact) ++first;
            EXPECT_EQ(data.Attr.ColorNo, first + 1);
        } else {
            EXPECT_EQ(data.Attr.ColorNo, 2);
        }
        // Until here the group had no amend set, and the exact colour was still amended; a set
        // with colour amending switched off makes the call return 0.
        CZuCvStdAutoAmendSet off;
        off.SetColorAmend(0);
        group.SetStdAutoAmendSet(&off);
        EXPECT_EQ(check->AmendLineColor(&group), 0);
    }
}

}  // namespace
