/*
 * Checks the processes that attach data to other records, and the undefined symbol. Records are
 * mostly written to a figure's standard table and read back, because dropping an entry on update,
 * mask tests and drawing work on stored records. Symbol() and Polyline() build the input. The
 * drawing test paints into a bitmap and measures the pixels that are not white, so the bitmap has
 * to be wiped after each Write, which already draws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <cstring>

#include "cad/converters/sxf/attr/sxf_attr_tags.h"
#include "cad/converters/sxf/procs/sxf_clothoid_proc.h"
#include "cad/converters/sxf/procs/sxf_undef_symbol.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/view/qo_draw_testing.h"
#include "cad/kernel/view/qo_gdi.h"
#include "cad/kernel/view/qo_view.h"

namespace {

// Two points are enough: the clothoid entry depends on the record being a polyline, not on its
// shape.
CQoDtbRecord Polyline() {
    CQoDtbRecord r;
    const DPoint pts[2] = {{0, 0}, {1, 1}};
    CDtPolyLine pl(pts, 2, 0);
    r.SetDtPolyLine(pl);
    return r;
}

TEST(SxfClothoidProc, EntryLivesUntilTheFirstUpdate) {
    DtZuClothoid c{};
    c.A = 50;
    c.EndLength = 10;
    c.Pitch = 1;
    CQoDtbRecord line;
    line.SetEtype(kEtypeLine);
    // Only the record type is wrong here. The line is refused with 0 and nothing is left attached
    // to it.
    EXPECT_EQ(CQoSxfClothoidSubEntProc::SetSubEntity(&line, &c), 0);
    EXPECT_EQ(line.IsSubExAttrEmpty(), 1);

    CQoFig fig{-1, DefaultFigServices()};
    const int no = fig.GetDtbCtrl()->FindName("STANDARD DTB");
    CQoDtbRecord pl = Polyline();
    ASSERT_NE(CQoSxfClothoidSubEntProc::SetSubEntity(&pl, &c), 0);
    // The stored bytes are the clothoid's 64.
    std::uint32_t size = 0;
    const void* stored = pl.GetSubExAttr(kSxfClothoidEntry, &size);
    ASSERT_EQ(size, 64u);
    // Comparing raw bytes works because c was zeroed as a whole before its fields were set.
    EXPECT_EQ(std::memcmp(stored, &c, 64), 0);
    const long n = fig.GetDtbCtrl()->Write(no, pl);
    CQoDtbRecord rec;
    ASSERT_GE(fig.GetDtbCtrl()->Read(no, static_cast<std::uint32_t>(n), &rec), 0);
    ASSERT_NE(CQoSxfClothoidSubEntProc::GetSubExAttr(&rec), nullptr);
    // An update of the polyline drops it.
    ASSERT_NE(fig.GetDtbCtrl()->UpdateRecord(rec, 1, 0), 0);
    // The record is read again because the check is about what the table holds after the update,
    // not about the copy in memory.
    ASSERT_GE(fig.GetDtbCtrl()->Read(no, static_cast<std::uint32_t>(n), &rec), 0);
    EXPECT_EQ(CQoSxfClothoidSubEntProc::GetSubExAttr(&rec), nullptr);

    // Kept as a plain entry it survives updates.
    CQoDtbRecord kept = Polyline();
    CQoSxfClothoidSubEntProc::SetSubEntity(&kept, &c);
    // With 0 the data stays and only its tie to the process goes, so the update below no longer
    // drops it. That is also why a later removal returns 0 although the clothoid can still be
    // read.
    EXPECT_EQ(CQoSxfClothoidSubEntProc::RemoveSubEntity(&kept, 0), 1);
    const long k = fig.GetDtbCtrl()->Write(no, kept);
    ASSERT_GE(fig.GetDtbCtrl()->Read(no, static_cast<std::uint32_t>(k), &rec), 0);
    ASSERT_NE(fig.GetDtbCtrl()->UpdateRecord(rec, 1, 0), 0);
    ASSERT_GE(fig.GetDtbCtrl()->Read(no, static_cast<std::uint32_t>(k), &rec), 0);
    ASSERT_NE(CQoSxfClothoidSubEntProc::GetSubExAttr(&rec), nullptr);
    EXPECT_EQ(CQoSxfClothoidSubEntProc::GetSubExAttr(&rec)->A, 50);
    EXPECT_EQ(CQoSxfClothoidSubEntProc::RemoveSubEntity(&rec, 1), 0);  // no process entry
    EXPECT_EQ(CQoSxfClothoidSubEntProc::RemoveSubEntity(&line, 1), 0);
}

TEST(SxfCleaningProc, HeadersStayOnlyWhileAFigureTagDoes) {
    CQoFig fig{-1, DefaultFigServices()};
    const int no = fig.GetDtbCtrl()->FindName("STANDARD DTB");
    // Asking for the block by name and giving it a size is what creates it; GetIndex is negative
    // while there is none.
    auto addBlock = [&] { fig.GetExtraDataCtrl()->GetDataEx(kSxfAttrSetExtraData)->SetSize(4); };
    auto hasBlock = [&] { return fig.GetExtraDataCtrl()->GetIndex(kSxfAttrSetExtraData) >= 0; };
    CQoSxfCleaningProc proc;
    // A tag inside a nested node keeps the block.
    std::uint32_t outer = 0, inner = 0;
    const int o = fig.GetDtbCtrl()->WriteNodeBegin(no, 1, "BaseModule::Group::A", 0, &outer);
    // The second node is opened before the first is closed, which puts the tagged point two levels
    // deep. The ends come in reverse order, inner before outer.
    const int i = fig.GetDtbCtrl()->WriteNodeBegin(no, 1, "BaseModule::Group::B", 0, &inner);
    CQoDtbRecord tagged;
    tagged.SetEtype(kEtypePoint);
    CQoSxfFigureTag tag;
    tag.SetAttributes("1", "F");
    tag.SetRecordSubExAttr(&tagged, nullptr);
    const long t = fig.GetDtbCtrl()->Write(no, tagged);
    fig.GetDtbCtrl()->WriteNodeEnd(no, i);
    fig.GetDtbCtrl()->WriteNodeEnd(no, o);
    addBlock();
    fig.SetStreamType(CQoFig::StreamProtect);
    // This stream type is the one that removes the block, so only the nested tag can have kept it.
    proc.OnPreFigSave(&fig, "x");
    EXPECT_TRUE(hasBlock());
    // Without any tag: kept for stream type 2, removed for 1.
    fig.GetDtbCtrl()->Delete(no, static_cast<std::uint32_t>(t));
    // The plain save has to be tried first: the protected one removes the block, and a check after
    // it would have nothing left to find.
    fig.SetStreamType(CQoFig::StreamPlain);
    proc.OnPreFigSave(&fig, "x");
    EXPECT_TRUE(hasBlock());
    fig.SetStreamType(CQoFig::StreamProtect);
    proc.OnPreFigSave(&fig, "x");
    EXPECT_FALSE(hasBlock());
}

using UParam = CQoSxfUndefSymbolRec::_UndefSblParam;

// All fields other than the colour pair and the name stay zero, and the setter still accepts the
// block.
CQoSxfUndefSymbolRec Symbol(int colorFlag, int color, const char* name = "門") {
    CQoSxfUndefSymbolRec r;
    UParam p{};
    p.colorFlag = colorFlag;
    p.color = color;
    std::strcpy(p.name, name);
    EXPECT_EQ(r.SetUndefSblParam(&p), 1);
    return r;
}

TEST(SxfUndefSymbol, BlockAndMask) {
    CQoSxfUndefSymbolRec r;
    EXPECT_EQ(r.IsUndefSbl(), 1);
    EXPECT_EQ(r.GetCondition() & 0x40u, 0u);
    EXPECT_EQ(r.GetExAttrSize(), 320u);
    UParam empty{};
    // This block differs from the accepted Symbol(0, 0, "ABC") only in its name, so a symbol
    // without a name is refused.
    EXPECT_EQ(r.SetUndefSblParam(&empty), 0);
    // The block's fields at their offsets.
    UParam p{};
    p.layer = 3;
    p.colorFlag = 1;
    p.color = 4;
    std::strcpy(p.name, "AB");
    p.x = 1.5;
    p.scale = 2;
    ASSERT_EQ(r.SetUndefSblParam(&p), 1);
    // The typed null settles which size type is meant, as a bare nullptr has no type of its own.
    const auto* bytes = static_cast<const std::uint8_t*>(r.GetExAttr(kSxfUndefSymbolProcName, static_cast<std::uint32_t*>(nullptr)));
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(bytes[8], 4);
    EXPECT_EQ(std::memcmp(bytes + 12, "AB\0", 3), 0);
    double x = 0, scale = 0;
    // The doubles sit at odd offsets, 269 and 293, in a packed block, so they are copied out
    // instead of read through a double pointer.
    std::memcpy(&x, bytes + 269, 8);
    std::memcpy(&scale, bytes + 293, 8);
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(scale, 2.0);

    // The figure's draw mask passes a symbol unless it leaves out symbol nodes, or the
    // symbol's own colour when it has one.
    CQoFig fig{-1, DefaultFigServices()};
    const int no = fig.GetDtbCtrl()->FindName("STANDARD DTB");
    CQoSxfUndefSymbolProc proc;
    // Both symbols carry colour 3 and the mask leaves colour 3 out. With the flag at 1 the colour
    // counts and the symbol is held back; with 0 it is ignored and the symbol passes.
    for (auto [flag, wantPass] : {std::pair{1, 0}, std::pair{0, 1}}) {
        CQoSxfUndefSymbolRec s = Symbol(flag, 3);
        const long n = fig.GetDtbCtrl()->Write(no, s);
        CQoDtbRecord rec;
        ASSERT_GE(fig.GetDtbCtrl()->Read(no, static_cast<std::uint32_t>(n), &rec), 0);
        CQoElemMask mask = fig.GetFigInt()->GetDrawMask();
        mask.SetColorNoOFF(3, 0);
        fig.GetFigInt()->SetDrawMask(mask);
        int pass = -1;
        // The return value says whether the process handled the record, the verdict is in pass.
        // The plain record below gets 0 for both.
        EXPECT_EQ(proc.MaskTest(&rec, mask, &pass), 1);
        EXPECT_EQ(pass, wantPass) << flag;
        // Colour 3 goes back into the figure's mask, so the next round starts from the same state.
        mask.SetColorNoON(3, 0);
        fig.GetFigInt()->SetDrawMask(mask);
    }
    CQoDtbRecord plain;
    int pass = -1;
    EXPECT_EQ(proc.MaskTest(&plain, CQoElemMask(), &pass), 0);
    EXPECT_EQ(pass, 0);
}

TEST(SxfZipRaster, NameStaysUntilThePictureIsEdited) {
    CQoDtbRecord picture;
    picture.SetEtype(kEtypeNode);
    picture.SetDtNode("BaseModule::Picture::P");
    const char name[] = "RASTER\\image.tif";
    // The name is stored without its closing zero: sizeof is 17, so 16 bytes go in and 16 come
    // out. Readers have to use the size and not treat the data as a C string.
    ASSERT_NE(CQoSxfZipRasterSubEntProc::SetSubEntity(&picture, name, sizeof name - 1), 0);
    unsigned long size = 0;
    const void* data = CQoSxfZipRasterSubEntProc::GetSubExAttr(&picture, &size);
    ASSERT_EQ(size, sizeof name - 1);
    EXPECT_EQ(std::memcmp(data, name, size), 0);
    CQoDtbRecord group;
    group.SetEtype(kEtypeNode);
    group.SetDtNode("BaseModule::Group::G");
    // The entry is tied to picture nodes: a group node is refused, and an update of one returns 0.
    EXPECT_EQ(CQoSxfZipRasterSubEntProc::SetSubEntity(&group, name, 3), 0);
    CQoSxfZipRasterSubEntProc proc;
    EXPECT_EQ(proc.DtbUpdate(&group), 0);
    // A picture without readable picture data keeps its name.
    EXPECT_EQ(proc.DtbUpdate(&picture), 1);
    EXPECT_NE(CQoSxfZipRasterSubEntProc::GetSubExAttr(&picture, nullptr), nullptr);
    EXPECT_EQ(CQoSxfZipRasterSubEntProc::RemoveSubEntity(&picture), 1);
    EXPECT_EQ(CQoSxfZipRasterSubEntProc::GetSubExAttr(&picture, nullptr), nullptr);
}

}  // namespace

namespace {

using cad::kernel::view::testing::RecordingFigure;

// The box of the pixels that are not white.
struct Ink {
    // Starts inside out, so the first pixel sets all four sides. A right side still at -1 means
    // that no pixel was found.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

// The sides are inclusive pixel positions, so a single pixel gives left equal to right.
Ink InkOf(const platform::gdi::testing::DibDc& dc) {
    Ink box;
    for (int y = 0; y < dc.height; ++y)
        for (int x = 0; x < dc.width; ++x)
            if (dc.At(x, y) != 0xFFFFFF) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

TEST(SxfUndefSymbol, NameDrawnAboveAndLeftOfItsPoint) {
    RecordingFigure f;
    f.AddLayer(1, "shown");
    f.AddLayer(2, "hidden", 0);
    CQoSxfUndefSymbolRec s = Symbol(0, 0, "ABC");
    const DPoint at{200, 200};
    s.SetDtPoint(&at);
    s.SetLayNo(1);
    const long n = f.fig.dtbCtrl.Write(f.fig.standard, s);
    ASSERT_GT(n, 0);
    // Writing drew it once already: only the draw below counts.
    PatBlt(f.dc.dc, 0, 0, f.dc.width, f.dc.height, WHITENESS);
    ASSERT_EQ(f.fig.viewCtrl.DrawBegin(0, f.dc.dc, 0), 1);
    f.fig.viewCtrl.Draw(f.fig.standard, static_cast<int>(n), -1);
    f.fig.viewCtrl.DrawEnd();
    POINT px{};
    f.view->Translate(&at, &px);
    const Ink ink = InkOf(f.dc);
    ASSERT_GE(ink.right, 0) << "nothing drawn";
    // The text's top centre stands 4 pixels left of and above the point's pixel.
    EXPECT_NEAR((ink.left + ink.right) / 2.0, px.x - 4, 2.0);
    EXPECT_GE(ink.top, px.y - 4);
    EXPECT_LE(ink.top, px.y + 2);
    EXPECT_LT(ink.right - ink.left, 60);

    // The colour: number 7 without a colour of its own, else the SXF colour less one.
    for (auto [flag, code, number] : {std::tuple{0, 3, 7}, std::tuple{1, 3, 2}}) {
        CQoSxfUndefSymbolRec coloured = Symbol(flag, code, "ABC");
        coloured.SetDtPoint(&at);
        coloured.SetLayNo(1);
        const long c = f.fig.dtbCtrl.Write(f.fig.standard, coloured);
        // Wipes the earlier symbols as well, since they stand at the same point and their pixels
        // would be counted too.
        PatBlt(f.dc.dc, 0, 0, f.dc.width, f.dc.height, WHITENESS);
        ASSERT_EQ(f.fig.viewCtrl.DrawBegin(0, f.dc.dc, 0), 1);
        f.fig.viewCtrl.Draw(f.fig.standard, static_cast<int>(c), -1);
        f.fig.viewCtrl.DrawEnd();
        const COLORREF want = f.view->GetGdi()->GetColor(number);
        EXPECT_GT(f.dc.Count(want), 0) << flag;
    }

    // On a hidden layer the symbol draws nothing.
    CQoSxfUndefSymbolRec hidden = Symbol(0, 0, "ABC");
    hidden.SetLayNo(2);
    hidden.SetDtPoint(&at);
    const long h = f.fig.dtbCtrl.Write(f.fig.standard, hidden);
    CQoDtbRecord rec;
    ASSERT_GE(f.fig.dtbCtrl.Read(f.fig.standard, static_cast<std::uint32_t>(h), &rec), 0);
    CQoSxfUndefSymbolProc proc;
    // The process is called directly because its return value, 0 for nothing drawn, is what is
    // checked; the record is read back first so that it belongs to the figure whose layers decide.
    EXPECT_EQ(proc.DrawElem(&rec, &f.fig.viewCtrl, -1), 0);
}

}  // namespace
