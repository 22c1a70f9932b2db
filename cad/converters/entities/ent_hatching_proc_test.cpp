// Hatchings: the hatch look through zooms, a common style's fill turning an SXF hatching
// into a fill, the checks of borders and SXF hatch lines, the pens in visiting order and
// the corner edits of the loops.
#include "cad/converters/entities/ent_hatching_proc.h"

#include <cstring>
#include <vector>

#include "cad/converters/entities/ent_testing.h"
#include "cad/converters/records/zucv_hatching_rec.h"
#include "cad/convkernel/drawing/zucv_cpe_style.h"
#include "cad/convkernel/entity/zucv_entity_block.h"
#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/convkernel/stdcheck/zucv_std_check_info.h"
#include "cad/convkernel/stdcheck/zucv_std_check_set.h"
#include "cad/convkernel/stdcheck/zucv_std_frame.h"
#include "cad/convkernel/stdcheck/zucv_std_layer.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "platform/mfc/array.h"

namespace {

// SXF hatch lines of the pitches, each with pen i and colour i + 2.
_HatchParam SxfLines(std::initializer_list<double> pitches) {
    // Zeroing the whole parameter first means the line slots beyond the given pitches, and the
    // attribute fields not set below, hold zeros and no leftover values.
    _HatchParam p{};
    p.Type = CQoHatching::Line2;
    int i = 0;
    for (double pitch : pitches) {
        _HatchSxfAttr& line = p.SxfLine.Line[i];
        line.Pitch = pitch;
        line.Angle = 45;
        line.Attr.Pen = static_cast<std::uint8_t>(i);
        line.Attr.ColorNo = static_cast<std::uint16_t>(i + 2);
        ++i;
    }
    // The count comes from the same counter that filled the slots, so the lines in use are exactly
    // 0 to nLine - 1.
    p.SxfLine.nLine = i;
    return p;
}

// Fixture that writes small hatchings into the test figure's database and hands them to the three
// processes under test. Write makes a record through the converter class and reads it back, Info
// looks into that record, and CommonRowSet reshapes a property block so that its common rows
// apply.
class HatchingProcTest : public EntFigTest {
protected:
    void SetUp() override {
        EntFigTest::SetUp();
        // The processes are looked up by class name, as a figure would find them. The assertion
        // below ends the setup with a fatal failure when one is missing, and the test body is then
        // not run on a null pointer.
        sub_ = Registered<CZuCvHatchingSubEntityProc>("CZuCvHatchingSubEntityProc");
        check_ = Registered<CZuCvHatchingStdCheckEntityProc>("CZuCvHatchingStdCheckEntityProc");
        prop_ = Registered<CZuCvHatchingPropertyEntityProc>("CZuCvHatchingPropertyEntityProc");
        ASSERT_TRUE(sub_ && check_ && prop_);
    }

    // A hatching of the loops written as a converter record; bordered loops take colour 9.
    CZuCvRecord Write(const _HatchParam& param, const std::vector<std::vector<DtLine>>& loops, bool bordered = false) {
        CZuCvHatchingRec h;
        // Each loop goes in edge by edge, and the call with a null element marks its end. Two
        // squares therefore take eight edge calls and two end marks, and get the loop indexes 0
        // and 1 used for the borders below.
        for (const auto& loop : loops) {
            for (const DtLine& l : loop) h.AddLoop(&l);
            h.AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
        }
        h.SetParam(&param);
        if (bordered)
            for (int i = 0; i < static_cast<int>(loops.size()); ++i) {
                _HatchAttr attr{};
                attr.Pen = 4;
                // SxfLines would reach colour 9 only at its eighth line, so in these tests colour
                // 9 in a result can only come from a border.
                attr.ColorNo = 9;
                h.SetLoopAttr(i, &attr, 1);
            }
        // An ASSERT macro leaves its function without a value and can't be used in one that
        // returns a record, so a failed write is reported here and the helper carries on.
        const long no = h.ZuCvWrite(fig_.GetDtbCtrl(), dtb_, 1);
        EXPECT_GT(no, 0);
        CZuCvRecord rec;
        // The tests work on a record read back by its number, so they start from what the database
        // holds and not from the state of the writer object.
        fig_.GetDtbCtrl()->Read(dtb_, static_cast<std::uint32_t>(no), &rec);
        return rec;
    }
    // The edges run round from the origin: element 0 is the bottom, 1 the right side, 2 the top
    // and 3 the left side. The corner tests rely on these indexes, so the order must stay.
    static std::vector<DtLine> Square(double size = 10) {
        return {{{0, 0}, {size, 0}}, {{size, 0}, {size, size}}, {{size, size}, {0, size}}, {{0, size}, {0, 0}}};
    }
    // Three edges are the smallest loop used here, and the one that must refuse to lose a corner.
    static std::vector<DtLine> Triangle() { return {{{0, 0}, {10, 0}}, {{10, 0}, {5, 8}}, {{5, 8}, {0, 0}}}; }

    // The result points into rec. A caller that rereads a record has to keep it in a named
    // variable for as long as it uses the information.
    static _HatchInfo* Info(const CQoDtbRecord& rec) { return CQoHatching::GetInfo(&rec, 1); }

    // The block without the SXF hatch line rows (as for several records), its common line
    // row k (2 width, 4 style) enabled with the value; the common header's position.
    static int CommonRowSet(CZuCvEntityBlock& block, int k, int value) {
        // Removing a row shifts those behind it, so the position is looked up afresh after every
        // removal until none is found.
        for (int at = block.FindItemKind(50700); at >= 0; at = block.FindItemKind(50700)) block.RemoveAt(at);
        // A hatch line owns eight rows, 50700 to 50707 for the first and 50708 to 50715 for the
        // second. The loop covers these two lines only, so a caller must pass the block of a
        // hatching with no more than two.
        for (int id = 50701; id < 50716; ++id)
            if (const int at = block.FindItemKind(id); at >= 0) block.RemoveAt(at);
        // The header is looked up after the removals, because its position may have moved. A
        // negative result goes back to the caller, whose assertion then stops the test.
        const int line = block.FindItemKind(20200);
        if (line < 0) return line;
        // The header has to be enabled as well as the row, since DoProperty leaves it disabled for
        // a hatching that shows its own line rows.
        block.GetAt(line)->m_nEnable = 1;
        block.GetAt(line + k)->m_nEnable = 1;
        block.GetAt(line + k)->SetValue(value);
        return line;
    }

    // A pattern part of two converter lines (colours 3 and 7) from the file; its number.
    std::uint32_t PatternPart(const char* path) { return WritePartOfTwoLines(fig_, "BaseModule::Figure::tile", path); }
    // The pattern's own colour 5 differs from the part's colours 3 and 7, so a result shows which
    // source was used. The magnifications start at 1, so after a zoom they equal the zoom ratio.
    CZuCvRecord Pattern(std::uint32_t def, bool styled) {
        _HatchParam param{};
        param.Type = CQoHatching::Pattern;
        param.Pattern.PatternNo = static_cast<std::int32_t>(def);
        param.Pattern.Option = styled ? 1 : 0;
        param.Pattern.Attr.ColorNo = 5;
        param.Pattern.Zoom = {1, 1};
        return Write(param, {Square()});
    }

    CZuCvHatchingSubEntityProc* sub_ = nullptr;
    CZuCvHatchingStdCheckEntityProc* check_ = nullptr;
    CZuCvHatchingPropertyEntityProc* prop_ = nullptr;
};

// The four cases fix how the flags combine: 1 scales the pitches, 0x1000 added to it keeps them,
// 0x2000 scales them even with 0x1000 set, and no flag keeps them. At ratio 2 the pitches 2 and 3
// become 4 and 6 or stay, and the call returns 1 either way.
TEST_F(HatchingProcTest, ZoomScalesTheHatchLookOnlyWhenAsked) {
    struct Case {
        unsigned long flags;
        double factor;
    };
    for (const Case c : {Case{1, 2}, Case{1 | 0x1000, 1}, Case{0x2000 | 0x1000, 2}, Case{0, 1}}) {
        // ZoomRecord changes the record in place, so each case needs a new one; otherwise the
        // factors of earlier cases would pile up.
        CZuCvRecord rec = Write(SxfLines({2, 3}), {Square()});
        const DPoint base{0, 0}, ratio{2, 2};
        EXPECT_EQ(sub_->ZoomRecord(&rec, &base, &ratio, c.flags), 1);
        const _HatchInfo* info = Info(rec);
        ASSERT_NE(info, nullptr);
        EXPECT_NEAR(info->Param.SxfLine.Line[0].Pitch, 2 * c.factor, 1e-9) << c.flags;
        EXPECT_NEAR(info->Param.SxfLine.Line[1].Pitch, 3 * c.factor, 1e-9) << c.flags;
        EXPECT_DOUBLE_EQ(info->Param.SxfLine.Line[0].Angle, 45);
    }
}

TEST_F(HatchingProcTest, AStyleWithAFillColourMakesAFillOfAPatternOrSxfHatching) {
    const std::uint32_t def = PatternPart("");
    // The elements of a braced list are const, so the loop takes each record by value to get a
    // copy that ApplyCPEStyle can change.
    for (CZuCvRecord rec : {Write(SxfLines({2}), {Square()}), Pattern(def, false)}) {
        CZuCvCPEStyle style;
        style.GetEFill()->GetELineFill()->SetColorNo(5);
        style.GetEFill()->GetELineFill()->SetFillNo(0);
        EXPECT_GT(prop_->ApplyCPEStyle(&rec, &style), 0);
        // The check reads the record from the database again, which shows that applying the style
        // also stored it and did not only change the copy in memory.
        const CZuCvRecord back = Reread(rec);
        const _HatchInfo* info = Info(back);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->Param.Type, static_cast<std::uint32_t>(CQoHatching::Fill));
        // Only the low twelve bits of the stored word are compared with the colour number.
        EXPECT_EQ(info->Param.Fill.Attr.ColorNo & 0xFFF, 5);
        CString name, fillName;
        // The node name has to follow the new type: a hatching turned into a fill must carry the
        // name that MakeNodeName gives for fills, not the one it was written with.
        back.GetDtNode(name);
        ASSERT_EQ(CZuCvHatchingRec::MakeNodeName(CQoHatching::Fill, fillName), 1);
        EXPECT_EQ(name, fillName);
    }
}

TEST_F(HatchingProcTest, PensGoBordersFirstThenHatchLines) {
    CZuCvRecord rec = Write(SxfLines({2, 3, 4}), {Square()}, true);
    CZuCvFigConvPenAttrList list;
    ASSERT_EQ(sub_->GetPenColorArray(&rec, &list), 1);
    // One border and three hatch lines give four entries. The same order has to hold in UpdatePen,
    // which matches pens to places by position alone.
    ASSERT_EQ(list.GetCount(), 4);
    const int colours[] = {9, 2, 3, 4};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list.GetPenAttr(i)->GetColorNo(), colours[i]) << i;
    // The pens 10 to 13 are given out in list order, so the border must end with 10 and the hatch
    // lines with 11, 12 and 13.
    for (int i = 0; i < 4; ++i) list.GetPenAttr(i)->SetPen(10 + i);
    // The index goes in as the first list entry of this record and comes back behind its last one,
    // here 0 and then 4, so another record could go on from there.
    int index = 0;
    ASSERT_EQ(sub_->UpdatePen(&rec, &list, &index), 1);
    EXPECT_EQ(index, 4);
    const CZuCvRecord back = Reread(rec);  // the information lies in the record's own block
    const _HatchInfo* info = Info(back);
    ASSERT_NE(info, nullptr);
    // GetTables takes a pointer to non-const information; the cast serves that call, and the test
    // only reads through the tables.
    EXPECT_EQ(CQoHatching::GetTables(const_cast<_HatchInfo*>(info)).loops[0].Attr.Pen, 10);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(info->Param.SxfLine.Line[i].Attr.Pen, 11 + i) << i;
}

// The hatch lines use pens 0, 1 and 2, and the only width in the list is 99. All three pens must
// reach the plan's list although the check fails, while the error list gets a single entry for the
// hatching.
TEST_F(HatchingProcTest, SxfLineWidthsAreCollectedBeforeTheyAreChecked) {
    CZuCvRecord rec = Write(SxfLines({2, 3, 4}), {Square()});
    CZuCvStdCheckSet set;
    set.GetStdCheckLineSet()->LineWidth = 1;
    CZuCvLineWidth widths;
    widths.Add(99.0);
    CZuCvStdPlanCheckInfo plan;
    CZuCvStdErrorKind errors;
    CZuCvStdCheckItemGroup group;
    // The group carries both the input and the places for results: the record, the switches and
    // the allowed widths go in, the used widths and the errors come back through the last two
    // pointers.
    group.SetDtbRecord(&rec);
    group.SetStdCheckSet(&set);
    group.SetLineWidth(&widths);
    group.SetStdPlanCheckInfo(&plan);
    group.SetStdErrorKind(&errors);
    EXPECT_EQ(check_->CheckLineWidth(&group), 0);
    EXPECT_EQ(plan.GetUseLineWidthCount(), 3);
    ASSERT_EQ(errors.GetErrorInfoCount(), 1);
    EXPECT_EQ(errors.GetErrorInfo(0)->GetErrorKind(), 21);
}

// Both borders have colour 9 and the layer allows only 0x123456. The failure is reported once,
// under the hatching's own element number, even though two loops are at fault.
TEST_F(HatchingProcTest, BorderColoursAreCheckedLoopByLoop) {
    CZuCvRecord rec = Write(SxfLines({2}), {Square(), Square(4)}, true);
    CZuCvStdCheckSet set;
    set.GetStdCheckLineSet()->LineColor = 1;
    CZuCvStdLayerInfo layer;
    layer.GetStdLayerColorList()->SetUseColor(1);
    // Add returns the index of the new entry, which is then used to fill it in.
    const int c = layer.GetStdLayerColorList()->Add();
    layer.GetStdLayerColorList()->GetStdLayerColor(c)->SetLineColor(0x123456);
    CZuCvStdErrorKind errors;
    CZuCvStdCheckItemGroup group;
    group.SetDtbRecord(&rec);
    group.SetStdCheckSet(&set);
    group.SetStdLayerInfo(&layer);
    group.SetStdErrorKind(&errors);
    EXPECT_EQ(check_->CheckLineColor(&group), 0);
    ASSERT_EQ(errors.GetErrorInfoCount(), 1);
    EXPECT_EQ(errors.GetErrorInfo(0)->GetErrorKind(), 22);
    EXPECT_EQ(errors.GetErrorInfo(0)->GetElemNo(), static_cast<int>(rec.GetElemNo()));
}

TEST_F(HatchingProcTest, OnlyLoopsOfMoreThanThreeEdgesLoseCorners) {
    struct Case {
        std::vector<DtLine> loop;
        DPoint corner;
        bool deletable;
    };
    // The triangle has a corner at (10,0) but no edge to spare. The square can lose that corner,
    // while (5,5) is its centre and no corner at all.
    for (const Case& c : {Case{Triangle(), {10, 0}, false}, Case{Square(), {10, 0}, true}, Case{Square(), {5, 5}, false}}) {
        CZuCvRecord rec = Write(SxfLines({2}), {c.loop});
        // The start values differ from every expected answer. The -2 in particular tells an
        // untouched point from the -1 that a loop of separate lines reports.
        int element = -1, loop = -1, point = -2;
        EXPECT_EQ(sub_->CanDeletePass(&rec, &c.corner, &element, &loop, &point), c.deletable ? 1 : 0);
        if (c.deletable) {
            // The corner (10,0) is named by the edge that ends there, element 0, and not by
            // element 1, which starts there.
            EXPECT_EQ(element, 0);
            EXPECT_EQ(loop, 0);
            EXPECT_EQ(point, -1);
            ASSERT_NE(sub_->DeletePass(&rec, element, loop, point), 0);
            // The tables are fetched after the edit. The limit 4 lies above the expected 3, so a
            // loop that kept its four edges would show up as 4 and not be cut down to the right
            // answer.
            EXPECT_EQ(CZuCvHatchingSubEntityProc::IsEnoughElemCount(
                          CQoHatching::GetTables(Info(rec)).elems, CQoHatching::GetTables(Info(rec)).loops[0].nElem, 4),
                      3);
        }
    }
}

TEST_F(HatchingProcTest, CornersMoveAndEdgesTakeNewCorners) {
    CZuCvRecord rec = Write(SxfLines({2}), {Square()});
    const DPoint corner{10, 10}, elsewhere{12, 12}, inside{5, 5};
    // A move is refused when it goes nowhere and when it starts at a point that is no corner; only
    // the third call gives a corner a new place.
    EXPECT_EQ(sub_->CanMovePass(&rec, &corner, &corner), 0);
    EXPECT_EQ(sub_->CanMovePass(&rec, &inside, &elsewhere), 0);
    EXPECT_EQ(sub_->CanMovePass(&rec, &corner, &elsewhere), 1);

    // The point lies 0.2 above the top edge and about 4 or more from the others, so the top edge
    // is the nearest without doubt.
    const DPoint nearTop{4, 10.2};
    int element = -1, loop = -1, point = -2;
    ASSERT_EQ(sub_->CanAddPass(&rec, &nearTop, &element, &loop, &point), 1);
    EXPECT_EQ(element, 2);  // the top edge (10,10)-(0,10)
    EXPECT_EQ(loop, 0);
    EXPECT_EQ(point, -1);
    const DPoint added{4, 10};
    // Adding (4,10) splits the top edge into (10,10)-(4,10) and (4,10)-(0,10), which takes the
    // loop from four edges to five. The limit 10 below is high enough not to cut the count short.
    ASSERT_NE(sub_->AddPass(&rec, &added, element, loop, point), 0);
    const CQoHatching::Tables t = CQoHatching::GetTables(Info(rec));
    EXPECT_EQ(CZuCvHatchingSubEntityProc::IsEnoughElemCount(t.elems, t.loops[0].nElem, 10), 5);
}

// A fill of type 2 keeps its colour and the call still returns 1, so that result does not mean
// something changed. A record that is no hatching returns 0.
TEST_F(HatchingProcTest, PrintWhiteTouchesOnlySolidFills) {
    _HatchParam hatched{};
    hatched.Type = CQoHatching::Fill;
    hatched.Fill.Type = 2;
    hatched.Fill.Attr.ColorNo = 3;
    CZuCvRecord rec = Write(hatched, {Square()});
    CUIntArray colours;
    colours.Add(2);
    EXPECT_EQ(sub_->PrintFillWhiteCheck(&rec, &colours), 1);
    const CZuCvRecord back = Reread(rec);
    EXPECT_EQ(Info(back)->Param.Fill.Attr.ColorNo & 0xFFF, 3);
    CZuCvRecord plain;
    EXPECT_EQ(sub_->PrintFillWhiteCheck(&plain, &colours), 0);
}

// Line i has its rows at 50700 + 8 * i: the header, the pitch one further on and the last row
// seven further on. For the second line these are 50708, 50709 and 50715.
TEST_F(HatchingProcTest, SxfHatchLinesShowTheirRowsForOneRecord) {
    CZuCvRecord rec = Write(SxfLines({1, 2, 3, 4}), {Square()});
    CZuCvEntityBlock block;
    block.Init(&fig_);
    ASSERT_EQ(prop_->DoProperty(&rec, &block), 1);
    for (int i = 0; i < 4; ++i) {
        const int at = block.FindItemKind(50700 + 8 * i);
        ASSERT_GE(at, 0) << i;
        double pitch = 0;
        ASSERT_NE(block.GetAt(at + 1)->GetValue(&pitch), 0);
        EXPECT_DOUBLE_EQ(pitch, i + 1.0);
        // Rows of a group must lie next to each other in the block, since code that has found the
        // header reaches the others by adding to its position.
        EXPECT_EQ(block.GetAt(at + 7)->m_nKind, 50700 + 8 * i + 7);
    }
    const int line = block.FindItemKind(20200);
    ASSERT_GE(line, 0);
    EXPECT_EQ(block.GetAt(line)->m_nEnable, 0);  // the hatch line rows speak for themselves
    // The lines differ in pen: the common width shows none.
    EXPECT_EQ(block.GetAt(line + 2)->m_nHasValue, 0);
    int lines = 0;
    ASSERT_NE(block.GetItem(20106)->GetValue(&lines), 0);
    EXPECT_EQ(lines, 4);
    // A pitch typed into the second line's row is applied to that line.
    block.GetItem(50709)->SetValue(7.5);
    ASSERT_EQ(prop_->ModifyRecord(&rec, &block), 1);
    const CZuCvRecord back = Reread(rec);
    EXPECT_DOUBLE_EQ(Info(back)->Param.SxfLine.Line[1].Pitch, 7.5);
}

// The line-style rows show the style's position in the figure's table and write back
// the style number of the position chosen.
TEST_F(HatchingProcTest, LineStyleRowsShowTablePositions) {
    CQoLineStyleCtrl* styles = fig_.GetLineStyleCtrl();
    ASSERT_NE(styles, nullptr);
    // If the position of style 2 were also 2, a row that mixed up position and number would pass
    // unnoticed, so the test demands that they differ.
    const int two = styles->GetIndex(2);
    ASSERT_GE(two, 0);
    ASSERT_NE(two, 2);  // position and number tell apart
    int other = -1;  // a position whose style number is neither 2 nor the position itself
    for (int i = 0; i < styles->GetCount() && other < 0; ++i)
        if (styles->GetAt(i)->GetStyleNo() != 2 && styles->GetAt(i)->GetStyleNo() != i) other = i;
    ASSERT_GE(other, 0);
    const int otherNo = styles->GetAt(other)->GetStyleNo();

    _HatchParam param = SxfLines({1, 2});
    // Both lines get the same style, so the common row 20204 has one value to show as well.
    for (int i = 0; i < 2; ++i) param.SxfLine.Line[i].Attr.Style = 2;
    CZuCvRecord rec = Write(param, {Square()});
    CZuCvEntityBlock block;
    block.Init(&fig_);
    ASSERT_EQ(prop_->DoProperty(&rec, &block), 1);
    int shown = -1;
    ASSERT_NE(block.GetItem(50707)->GetValue(&shown), 0);
    EXPECT_EQ(shown, two);
    ASSERT_NE(block.GetItem(20204)->GetValue(&shown), 0);
    EXPECT_EQ(shown, two);
    // Applying the untouched block must change nothing. Writing the shown position back as if it
    // were the style number would give both lines the number in two, which is not 2.
    ASSERT_EQ(prop_->ModifyRecord(&rec, &block), 1);  // nothing edited
    rec = Reread(rec);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Info(rec)->Param.SxfLine.Line[i].Attr.Style, 2) << i;

    // A position chosen in the second line's row.
    block.GetItem(50715)->SetValue(other);
    // The block still holds the first line's values from DoProperty, so the first line keeps style
    // 2 and only the second takes the chosen one.
    ASSERT_EQ(prop_->ModifyRecord(&rec, &block), 1);
    rec = Reread(rec);
    EXPECT_EQ(Info(rec)->Param.SxfLine.Line[0].Attr.Style, 2);
    EXPECT_EQ(Info(rec)->Param.SxfLine.Line[1].Attr.Style, otherNo);

    // The common row, as for several records, goes to every line.
    CZuCvEntityBlock common;
    common.Init(&fig_);
    ASSERT_EQ(prop_->DoProperty(&rec, &common), 1);
    // Offset 4 is the style row. Its value is again a position, so choosing two must give both
    // lines style number 2, although they differed before.
    ASSERT_GE(CommonRowSet(common, 4, two), 0);
    ASSERT_EQ(prop_->ModifyRecord(&rec, &common), 1);
    rec = Reread(rec);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Info(rec)->Param.SxfLine.Line[i].Attr.Style, 2) << i;
}

// The lines start with pens 0 and 1 and must both end with 6. Unlike a style row, the width row's
// value arrives in the record as the pen number unchanged.
TEST_F(HatchingProcTest, ACommonWidthGoesToEveryHatchLine) {
    CZuCvRecord rec = Write(SxfLines({1, 2}), {Square()});
    CZuCvEntityBlock block;
    block.Init(&fig_);
    ASSERT_EQ(prop_->DoProperty(&rec, &block), 1);
    // Without the hatch line rows (as for several records) the common rows apply.
    ASSERT_GE(CommonRowSet(block, 2, 6), 0);
    ASSERT_EQ(prop_->ModifyRecord(&rec, &block), 1);
    const CZuCvRecord back = Reread(rec);  // the information lies in the record's own block
    const _HatchInfo* info = Info(back);
    EXPECT_EQ(info->Param.SxfLine.Line[0].Attr.Pen, 6);
    EXPECT_EQ(info->Param.SxfLine.Line[1].Attr.Pen, 6);
}

TEST_F(HatchingProcTest, AFillShowsItsTypeAndTransparency) {
    _HatchParam fill{};
    fill.Type = CQoHatching::Fill;
    fill.Fill.Attr.ColorNo = 3;
    CZuCvRecord rec = Write(fill, {Square()});
    CZuCvEntityBlock block;
    block.Init(&fig_);
    ASSERT_EQ(prop_->DoProperty(&rec, &block), 1);
    CString type;
    ASSERT_NE(block.GetItem(20101)->GetValue(&type), 0);
    EXPECT_EQ(type, CString("塗り潰し"));
    EXPECT_NE(block.GetItem(20107)->m_nEnable, 0);
    EXPECT_EQ(block.GetItem(20104)->m_nEnable, 0);
    // A fill has no lines, so the common line group is left out altogether and not merely
    // disabled. The area expected below is that of the square, 10 times 10.
    EXPECT_LT(block.FindItemKind(20200), 0);
    double area = 0;
    ASSERT_NE(block.GetItem(50902)->GetValue(&area), 0);
    EXPECT_NEAR(area, 100, 1e-6);
}

TEST_F(HatchingProcTest, NewCornersGoOnlyIntoStraightEdges) {
    // A loop of one full circle has no straight edge.
    CZuCvHatchingRec h;
    const DtArc circle{{0, 0}, 5, 0, 360, 2};
    h.AddLoop(&circle);
    h.AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
    const _HatchParam param = SxfLines({2});
    h.SetParam(&param);
    const long no = h.ZuCvWrite(fig_.GetDtbCtrl(), dtb_, 1);
    ASSERT_GT(no, 0);
    CZuCvRecord round;
    fig_.GetDtbCtrl()->Read(dtb_, static_cast<std::uint32_t>(no), &round);
    // The point is only 0.1 outside the circle of radius 5, so the refusal comes from the missing
    // straight edge and not from the distance.
    const DPoint nearEdge{5.1, 0};
    int element = -1;
    // Null may be passed for outputs the caller does not need, and on a refusal the one that is
    // given keeps its value.
    EXPECT_EQ(sub_->CanAddPass(&round, &nearEdge, &element, nullptr, nullptr), 0);
    EXPECT_EQ(element, -1);
    DtLine nearest{};
    EXPECT_EQ(CZuCvHatchingSubEntityProc::FindNearLoopLine(&round, &nearEdge, &nearest), 0);
}

// A loop that is one open polyline is closed before the first edit; its first point is
// no deletable corner, its others are.
TEST_F(HatchingProcTest, AnOpenPolylineLoopIsClosedBeforeItsCornersAreEdited) {
    CZuCvHatchingRec h;
    // The ring lists four points without repeating the first, so the edge from (0,10) back to
    // (0,0) is not stored until the loop is closed.
    DPoint ring[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const DtPolyLine poly{4, ring, 0};
    h.AddLoop(&poly);
    h.AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
    const _HatchParam param = SxfLines({2});
    h.SetParam(&param);
    const long no = h.ZuCvWrite(fig_.GetDtbCtrl(), dtb_, 1);
    ASSERT_GT(no, 0);
    CZuCvRecord rec;
    fig_.GetDtbCtrl()->Read(dtb_, static_cast<std::uint32_t>(no), &rec);
    struct Case {
        DPoint at;
        bool deletable;
        int point;
    };
    // For a polyline the third output is the index of the point within it, 1 for (10,0) and 3 for
    // (0,10). The refused first point leaves it at -2.
    for (const Case c : {Case{{0, 0}, false, -2}, Case{{10, 0}, true, 1}, Case{{0, 10}, true, 3}}) {
        int element = -1, loop = -1, point = -2;
        EXPECT_EQ(sub_->CanDeletePass(&rec, &c.at, &element, &loop, &point), c.deletable ? 1 : 0) << c.at.x << c.at.y;
        EXPECT_EQ(point, c.point) << c.at.x << c.at.y;
    }
    // The edit itself works on the closed loop: five points, the last the first again.
    ASSERT_NE(sub_->DeletePass(&rec, 0, 0, 2), 0);
    // With point 2 gone from (0,0), (10,0), (10,10), (0,10), (0,0), four points remain, and index
    // 3 is the repeated first one.
    CZuCvHatchingRec after(&rec);
    const DPoint last = after.GetLoopPolyLinePoint(0, 0, 3);
    EXPECT_DOUBLE_EQ(last.x, 0);
    EXPECT_DOUBLE_EQ(last.y, 0);

    // A loop polyline flagged closed whose last point is not its first: the first point is
    // appended and the flag cleared, so the ring is not closed twice.
    CZuCvHatchingRec flagged;
    const DtPolyLine closed{4, ring, kDtPolyClosed};
    flagged.AddLoop(&closed);
    flagged.AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
    flagged.SetParam(&param);
    const long flaggedNo = flagged.ZuCvWrite(fig_.GetDtbCtrl(), dtb_, 1);
    ASSERT_GT(flaggedNo, 0);
    CZuCvRecord edited;
    fig_.GetDtbCtrl()->Read(dtb_, static_cast<std::uint32_t>(flaggedNo), &edited);
    const DPoint nearEdge{5, -0.1};
    int element = -1, loop = -1, point = -2;
    // Asking is enough to close the loop: the checks below find five points although AddPass has
    // not been called. The 0 returned for the point is where the nearest edge, (0,0)-(10,0),
    // begins.
    ASSERT_EQ(sub_->CanAddPass(&edited, &nearEdge, &element, &loop, &point), 1);
    EXPECT_EQ(point, 0);
    CZuCvHatchingRec closedAfter(&edited);
    const DtElement* head = closedAfter.GetLoopElemPtr(0, 0);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->Elem.PolyLineFirst.Count, 5);
    EXPECT_EQ(head->Elem.PolyLineFirst.Condition & kDtPolyClosed, 0);
}

// A pattern hatching: with its style switch its own colour counts; without it the colours
// of the pattern part's elements; zooms scale its magnifications.
TEST_F(HatchingProcTest, APatternCountsItsOwnColourOnlyWithItsStyleSwitch) {
    const std::uint32_t def = PatternPart("");
    ASSERT_NE(def, 0u);
    // Without the switch the part's two lines give 3 and 7 in their order; with it the single
    // colour 5 stands for the whole pattern.
    for (const bool styled : {false, true}) {
        CZuCvRecord rec = Pattern(def, styled);
        ASSERT_NE(Info(rec), nullptr);
        ASSERT_EQ(Info(rec)->Param.Type, static_cast<std::uint32_t>(CQoHatching::Pattern));
        CZuCvFigConvPenAttrList list;
        ASSERT_EQ(sub_->GetPenColorArray(&rec, &list), 1);
        std::vector<int> colours;
        for (int i = 0; i < list.GetCount(); ++i) colours.push_back(list.GetPenAttr(i)->GetColorNo());
        const std::vector<int> want = styled ? std::vector<int>{5} : std::vector<int>{3, 7};
        EXPECT_EQ(colours, want);
        // The two ratios differ, so a zoom that used one of them for both directions would be
        // noticed.
        const DPoint base{0, 0}, ratio{2, 3};
        EXPECT_EQ(sub_->ZoomRecord(&rec, &base, &ratio, 1), 1);
        EXPECT_DOUBLE_EQ(Info(rec)->Param.Pattern.Zoom.x, 2);
        EXPECT_DOUBLE_EQ(Info(rec)->Param.Pattern.Zoom.y, 3);
    }
}

// The shown name is found from the part's file name, here the one with style 7. A single row then
// sets both magnifications, from 1 and 1 to 2 and 2.
TEST_F(HatchingProcTest, PatternRowsNameTheStandardPatternAndSetBothMagnifications) {
    CZuCvRecord rec = Pattern(PatternPart("C:\\sxf\\sxf_hatch_style_7_symbol"), false);
    CZuCvEntityBlock block;
    block.Init(&fig_);
    ASSERT_EQ(prop_->DoProperty(&rec, &block), 1);
    ASSERT_NE(block.GetItem(50801), nullptr);
    CString name;
    ASSERT_NE(block.GetItem(50801)->GetValue(&name), 0);
    EXPECT_EQ(name, CString("馬踏み"));
    EXPECT_NE(block.GetItem(20201)->m_nEnable, 0);  // the style switch of a pattern
    EXPECT_EQ(block.GetItem(20204)->m_nEnable, 0);  // no line style for a pattern
    block.GetItem(50802)->SetValue(2.0);
    ASSERT_EQ(prop_->ModifyRecord(&rec, &block), 1);
    const CZuCvRecord back = Reread(rec);  // the information lies in the record's own block
    const _HatchInfo* info = Info(back);
    EXPECT_DOUBLE_EQ(info->Param.Pattern.Zoom.x, 2);
    EXPECT_DOUBLE_EQ(info->Param.Pattern.Zoom.y, 2);
}

// A fill takes the standard's colour only when the palette holds it exactly.
TEST_F(HatchingProcTest, AFillTakesOnlyAnExactStandardColour) {
    ColorInfo colours{};
    fig_.GetFigInt()->GetColorInfo(&colours);
    std::uint32_t palette[256];
    std::memcpy(palette, colours.Palette, sizeof palette);
    int inPalette = -1;
    // The search looks for an entry that differs from 0x123456, so that the second case has a
    // standard colour known to be in the palette. The top byte of an entry is left out of the
    // comparison.
    for (int i = 1; i < 256 && inPalette < 0; ++i)
        if ((palette[i] & 0xFFFFFF) != 0x123456) inPalette = i;
    ASSERT_GE(inPalette, 0);
    struct Case {
        std::uint32_t standard;
        int colour;  // after the amendment
    };
    // Both cases return 1, so the result alone does not tell whether the colour was replaced. With
    // no match the fill must keep colour 3.
    for (const Case c : {Case{0x123456, 3}, Case{palette[inPalette] & 0xFFFFFF, -1}}) {
        _HatchParam fill{};
        fill.Type = CQoHatching::Fill;
        fill.Fill.Attr.ColorNo = 3;
        CZuCvRecord rec = Write(fill, {Square()});
        CZuCvStdLayerInfo layer;
        layer.GetStdLayerColorList()->GetStdLayerColor(layer.GetStdLayerColorList()->Add())->SetLineColor(c.standard);
        CZuCvStdCheckItemGroup group;
        group.SetDtbRecord(&rec);
        group.SetStdLayerInfo(&layer);
        EXPECT_EQ(check_->AmendLineColor(&group), 1);
        const CZuCvRecord back = Reread(rec);
        const int now = Info(back)->Param.Fill.Attr.ColorNo & 0xFFF;
        if (c.colour >= 0) {
            EXPECT_EQ(now, c.colour);
        } else {
            // Colour number n stands for palette entry n - 1. The colours are compared and not the
            // numbers, because the palette may hold the same colour in more than one entry.
            EXPECT_EQ(palette[now - 1] & 0xFFFFFF, c.standard);
        }
    }
}

}  // namespace
