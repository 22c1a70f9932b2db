/*
 * These tests build small chains by hand, run one pass over them and compare the order, kinds and
 * contents of what is left. They cover expansion, bitmap ownership in copied images, and the
 * change from polygon to polyline, including the switch that turns it off.
 */
#include "cad/pdfimport/pipeline/cnvexpand.h"

#include <gtest/gtest.h>

#include "cad/pdfimport/common/bitmap.h"
#include "cad/pdfimport/figure/figinsfile.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figtext.h"
#include "cad/pdfimport/pipeline/pipeline_testing.h"

namespace {

// The x position serves as a label, so a chain's order can be read back as a list of numbers.
Cfigcom* Box(double x) {
    auto* box = new Cfigbox;
    box->rect.x = x;
    return box;
}

TEST(ExpansionPass, LeadingNullFigureAndExpansionChainsAreReplaced) {
    Cfigcininfo chain;
    auto* leading = new Cfignull;
    for (double x : {1.0, 2.0, 3.0}) leading->AddMember(Box(x));
    chain.AddTail(leading->kind, leading);
    auto* composite = new Cfigbox;
    composite->AddMember(Box(10));
    Cfigcom* nested = Box(11);
    nested->AddMember(Box(99));  // the copies are not walked again
    composite->AddMember(nested);
    chain.AddTail(composite->kind, composite);
    chain.AddTail(kFigBox, Box(20));

    Ccnvioconv pass;
    Ccnvioconvopt options;
    pass.SetOption(&options);
    ASSERT_EQ(pass.ConvertChain(&chain), 0);
    std::string xs;
    // The cast holds only because the null figure is gone by now and boxes alone remain.
    for (const Ccindata* n = chain.GetFirst(); n != nullptr; n = n->GetNext())
        xs += std::to_string(static_cast<int>(static_cast<Cfigbox*>(chain.ShapeOf(n))->rect.x)) + " ";
    // 1 2 3 come from the leading figure and 10 11 from the composite, each in its place; 20 had
    // no members and is untouched. 99 is missing because the copy of 11 is not expanded in turn.
    EXPECT_EQ(xs, "1 2 3 10 11 20 ");
}

TEST(ExpansionPass, ImagesGetTheirOwnBitmaps) {
    auto* image = new Cfiginsfile;
    auto* bitmap = new Cwbmp;
    ASSERT_GE(bitmap->Create(24, 4, 2, 0, nullptr, 0, nullptr), 0);
    image->picture.SetBitmap(bitmap, 1);
    Cfigcom* copy = Ccnvioconv::CopyFigure(*image);
    ASSERT_NE(copy, nullptr);
    auto* copied = dynamic_cast<Cfiginsfile*>(copy);
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied->picture.GetBitmap(), nullptr);
    EXPECT_NE(copied->picture.GetBitmap(), bitmap);
    // The source goes first, so the width read next must come from a bitmap that the copy holds
    // itself.
    delete image;
    EXPECT_EQ(copied->picture.GetBitmap()->GetWidth(), 4);
    delete copy;
}

TEST(FigureKindPass, StrokedUnfilledPolygonsBecomePolylines) {
    Cfigcininfo chain;
    auto make = [](int fill, int pen) {
        auto* polygon = new Cfigreggon;
        polygon->path.AddEmpty();
        polygon->path.Sub(0)->AddPoint(kFlagMove, 1, 2);
        polygon->path.Sub(0)->AddPoint(kFlagLine, 5, 2);
        polygon->fill.kind = fill;
        polygon->pen.visible = pen;
        polygon->pen.width = 0.5;
        polygon->layerIds.Add(4);
        return polygon;
    };
    chain.AddTail(kFigReggon, make(-1, 1));
    // This polygon and the next each miss one condition, the fill value here and the visible pen
    // there, so both must keep their kind.
    chain.AddTail(kFigReggon, make(-2, 1));
    chain.AddTail(kFigReggon, make(-1, 0));
    auto* clip = new Cfigclip;
    clip->clipMembers.AddTail(kFigReggon, make(-1, 1));
    chain.AddTail(kFigClip, clip);
    Ccnvfigkind pass;
    Ccnvfigkindopt options;
    pass.SetOption(&options);
    ASSERT_EQ(pass.ConvertChain(&chain), 0);
    EXPECT_EQ(KindsOf(chain), "31 32 32 33[31]");
    auto* line = ShapeAt<Cfigregline>(chain, 0);
    // The kind is stored in the node as well as in the figure, and the two must agree.
    EXPECT_EQ(chain.GetFirst()->GetKind(), kFigRegline);
    EXPECT_EQ(line->path.Sub(0)->At(1)->x, 5);
    EXPECT_EQ(line->pen.width, 0.5);
    EXPECT_EQ(line->layerIds.GetLastId(), 4);

    // Every subpath goes over in order, an empty slot left out, and the bounds are the
    // points'.
    Cfigreggon* several = make(-1, 1);
    // The path now has three slots: the outline from make, a null and a second outline. Two
    // subpaths are expected, with slot 2 arriving as index 1.
    several->path.AddItem(nullptr);
    several->path.AddEmpty();
    several->path.Sub(2)->AddPoint(kFlagMove, -3, 7);
    several->path.Sub(2)->AddPoint(kFlagLine, -3, 9);
    Cfigcininfo outlines;
    outlines.AddTail(kFigReggon, several);
    ASSERT_EQ(pass.ConvertChain(&outlines), 0);
    auto* moved = ShapeAt<Cfigregline>(outlines, 0);
    ASSERT_NE(moved, nullptr);
    ASSERT_EQ(moved->path.GetCount(), 2);
    EXPECT_EQ(moved->path.Sub(0)->At(1)->x, 5);
    EXPECT_EQ(moved->path.Sub(1)->At(1)->y, 9);
    // Over both subpaths x runs from -3 to 5 and y from 2 to 9, which gives width 8 and height 7.
    EXPECT_EQ(moved->rect.x, -3);
    EXPECT_EQ(moved->rect.width, 8);
    EXPECT_EQ(moved->rect.height, 7);

    // The option is changed without another SetOption call, so this relies on the pass reading the
    // caller's object on each run.
    options.enabled = 0;
    Cfigcininfo off;
    off.AddTail(kFigReggon, make(-1, 1));
    ASSERT_EQ(pass.ConvertChain(&off), 0);
    EXPECT_EQ(KindsOf(off), "32");
}

}  // namespace
