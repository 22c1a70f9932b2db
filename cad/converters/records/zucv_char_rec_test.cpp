// The text record: its initial data through the figure file, the width arrangement's
// refusals, control points and anchors, and the text turned into strokes.
#include "cad/converters/records/zucv_char_rec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "cad/converters/records/records_testing.h"
#include "cad/converters/records/zucv_node_rec.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

using records_testing::Bytes;
using records_testing::ExAttrBytes;

// The common starting text: base (10, 20), height 5, style 3. Width stays 0 so that the refusal
// test can see whether the default width leaks into the record. A null string sets no string at
// all, while "" sets an empty one.
CZuCvCharRec Text(const char* string) {
    CZuCvCharRec rec;
    rec.InitZuCvRecord();
    const DPoint base{10, 20};
    ChrInfo info{};
    info.Height = 5;
    info.Width = 0;
    rec.SetDtChar(&base, &info, 3);
    if (string != nullptr) rec.SetDtCharString(string);
    return rec;
}

TEST(ZuCvCharRec, InitialDataThroughTheFigureFile) {
    CZuCvCharRec rec = Text("測点No.1");
    EXPECT_EQ(rec.GetEtype(), kEtypeChar);
    EXPECT_EQ(rec.GetZuCvDataType(), 7);
    EXPECT_EQ(rec.IsZuCvCharRec(), 1);
    EXPECT_EQ(rec.GetControlCount(), 5);
    // Both bits must be set; the mask lets the other condition bits take any value.
    EXPECT_EQ(rec.GetCondition() & 0x80000040u, 0x80000040u);
    EXPECT_EQ(ExAttrBytes(rec), Bytes(1, 0));
    records_testing::ThroughFigureFile(rec, [](CZuCvRecord& back) {
        CZuCvCharRec text(back);
        EXPECT_EQ(text.IsZuCvCharRec(), 1);
        EXPECT_EQ(text.GetZuCvDataType(), 7);
        CString s;
        text.GetDtCharString(s);
        EXPECT_EQ(s.str(), "測点No.1");
    });

    // A line under a foreign entity name, viewed as a text, must be neither recognised nor given
    // text data.
    CZuCvRecord line;
    const DtLine l{{0, 0}, {1, 0}};
    line.SetDtLine(&l);
    line.SetEntityProc("CZuCvLineEntityProc", "x", 1);
    EXPECT_EQ(CZuCvCharRec(line).IsZuCvCharRec(), 0);
    EXPECT_EQ(CZuCvCharRec(line).SetInitRecData(), 0);
}

TEST(ZuCvCharRec, WidthArrangementRefusals) {
    ArrangeParam place{};
    place.Zoom = {1, 1};
    CZuCvCharRec empty = Text(nullptr);
    EXPECT_EQ(empty.SetOffsetAttr(0, 1, 40, &place), 0);
    // Without a placement the figure's active sheet gives it; a record outside any
    // figure has none, and keeps its text as it was.
    CZuCvCharRec text = Text("ABC");
    EXPECT_EQ(text.SetOffsetAttr(0, 1, 40, nullptr), 0);
    DPoint base{};
    ChrInfo info{};
    int style = 0;
    text.GetDtChar(&base, &info, &style);
    EXPECT_EQ(base.x, 10);
    // The default of half the height is made in the control's copy, so after a refusal the record
    // still has width 0.
    EXPECT_EQ(info.Width, 0);
    // The same call succeeds once a placement is given, so the refusal above came from the missing
    // placement alone.
    EXPECT_EQ(text.SetOffsetAttr(0, 1, 40, &place), 1);
    text.GetDtChar(&base, &info, &style);
    EXPECT_EQ(style, 3);  // the style is kept

    CZuCvCharCtrl ctrl;
    // The empty text is refused before the figure is looked at, so the null figure plays no part.
    EXPECT_EQ(ctrl.GetDtChar(nullptr, &base, &info, &place), 0);  // no text
}

// The tolerance takes up rounding from the trigonometry and divisions.
void ExpectNear(DPoint got, DPoint want) {
    EXPECT_NEAR(got.x, want.x, 1e-9);
    EXPECT_NEAR(got.y, want.y, 1e-9);
}

// A separate rotation built on std::cos and std::sin, so the expected values do not rest on the
// cosd and sind used by the code under test.
DPoint Turned(DPoint p, DPoint c, double degrees) {
    const double a = degrees * M_PI / 180, cs = std::cos(a), sn = std::sin(a);
    return {c.x + (p.x - c.x) * cs - (p.y - c.y) * sn, c.y + (p.x - c.x) * sn + (p.y - c.y) * cs};
}

// This overload builds a text and only sets its slope; no point is rotated. The width of 4
// replaces the 0 from Text, so the box does not depend on a default width.
CZuCvCharRec Turned(const char* string, double slope, double lineSpace = 0) {
    CZuCvCharRec rec = Text(string);
    DPoint base{};
    ChrInfo info{};
    int style = 0;
    rec.GetDtChar(&base, &info, &style);
    info.Width = 4;
    info.Slope = slope;
    info.LineSpace = lineSpace;
    rec.SetDtChar(&base, &info, style);
    return rec;
}

TEST(ZuCvCharRec, ControlPointsAreTheTurnedBoxAndTheBase) {
    CZuCvCharRec empty = Turned("", 30);
    DPoint points[5]{};
    ASSERT_EQ(empty.GetControlPoints(points), 5);
    for (const DPoint& p : points) ExpectNear(p, {10, 20});
    EXPECT_EQ(empty.GetControlPoints(nullptr), 0);

    // Slope 0 checks the corner order by itself, 90 exchanges the axes, and 30 mixes both
    // coordinates.
    for (double slope : {0.0, 90.0, 30.0}) {
        SCOPED_TRACE(slope);
        CZuCvCharRec rec = Turned("AB", slope);
        DRect box{};
        ASSERT_EQ(rec.GetZuCvCharMaxRect(&box, 0), 1);
        // A box without width would let corners coincide and hide a wrong order.
        EXPECT_GT(box.Max.x - box.Min.x, 0);
        ASSERT_EQ(rec.GetControlPoints(points), 5);
        const DPoint corners[4] = {{box.Min.x, box.Min.y}, {box.Min.x, box.Max.y}, {box.Max.x, box.Max.y}, {box.Max.x, box.Min.y}};
        for (int i = 0; i < 4; ++i) ExpectNear(points[i], Turned(corners[i], {10, 20}, slope));
        ExpectNear(points[4], {10, 20});
    }
}

TEST(ZuCvCharRec, LookBasePointsOnTheThreeByThreeGrid) {
    CZuCvCharRec rec = Turned("AB", 0, 1.5);
    DRect box{};
    ASSERT_EQ(rec.GetZuCvCharMaxRect(&box, 0), 1);
    const double midX = (box.Min.x + box.Max.x) / 2, midY = (box.Min.y + box.Max.y) / 2;
    // Each row gives the vertical position, horizontal position, line space switch and expected
    // anchor. The text is horizontal, so the line space of 1.5 moves only y, outward at the bottom
    // and top; the last row shows that the middle stays.
    const struct {
        int v, h, lineSpace;
        DPoint want;
    } cases[] = {
        {0, 0, 0, {box.Min.x, box.Min.y}}, {1, 1, 0, {midX, midY}},          {2, 2, 0, {box.Max.x, box.Max.y}},
        {0, 2, 1, {box.Max.x, box.Min.y - 1.5}}, {2, 0, 1, {box.Min.x, box.Max.y + 1.5}}, {1, 0, 1, {box.Min.x, midY}},
    };
    ArrangeParam place{};
    // With unit zoom the anchors can be compared with the box directly.
    place.Zoom = {1, 1};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << c.h << c.lineSpace);
        DPoint anchor{};
        ASSERT_EQ(rec.GetLookBasePoint(&anchor, c.v, c.h, &place, c.lineSpace), 1);
        ExpectNear(anchor, c.want);
    }
    DPoint anchor{};
    // One index just above its range and, next, the other just below, so both bounds checks are
    // exercised.
    EXPECT_EQ(rec.GetLookBasePoint(&anchor, 0, 3, &place, 0), 0);
    EXPECT_EQ(rec.GetLookBasePoint(&anchor, -1, 0, &place, 0), 0);

    // A turned text turns its anchor about the base point; a zoomed sheet shrinks it.
    CZuCvCharRec up = Turned("AB", 90);
    ASSERT_EQ(up.GetZuCvCharMaxRect(&box, 0), 1);
    ASSERT_EQ(up.GetLookBasePoint(&anchor, 2, 2, &place, 0), 1);
    ExpectNear(anchor, Turned({box.Max.x, box.Max.y}, {10, 20}, 90));
    place.Zoom = {2, 2};
    CZuCvCharRec flat = Turned("AB", 0);
    ASSERT_EQ(flat.GetZuCvCharMaxRect(&box, 0), 1);
    ASSERT_EQ(flat.GetLookBasePoint(&anchor, 2, 2, &place, 0), 1);
    // Zoom 2 halves the distance from the base: a corner at x 18 would be expected at 14.
    ExpectNear(anchor, {10 + (box.Max.x - 10) / 2, 20 + (box.Max.y - 20) / 2});
}

// Gives each test a figure with one sheet. The helpers work on the current sheet and dtb, so a
// test that changes one must change the other with it and restore both afterwards.
class TextToVectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        sheet = ZuCvSheetCtrl(&fig)->Add("平面図");
        dtb = ZuCvSheetCtrl(&fig)->SheetNoToDtbNo(sheet);
        // Later reads and writes need a valid database number; a fatal failure here keeps the test
        // body from running.
        ASSERT_GE(dtb, 0);
    }
    // The text stored on the sheet at layer 3, read back.
    CZuCvCharRec Stored(const char* string) {
        return records_testing::StoredOnSheet(ctrl, sheet, dtb, Turned(string, 0), 3);
    }
    // A record that cannot be read counts as not live, just like one marked deleted.
    bool Live(std::uint32_t no) {
        CZuCvRecord rec;
        return ctrl.Read(dtb, no, &rec) >= 0 && !rec.IsDelete();
    }
    std::vector<CZuCvRecord> Children(std::uint32_t node) { return records_testing::LiveChildren(ctrl, dtb, node); }
    // The strokes of a vector node: all lines or polylines on the text's layer and sheet.
    void ExpectStrokes(const CZuCvRecord& node) {
        EXPECT_EQ(std::string(node.GetDtNode()), "BaseModule::Group::CharVector");
        // The group node itself has no ordinary layer; only the strokes below it carry the text's
        // layer 3.
        EXPECT_EQ(node.GetLayNo(), 0xFFFFu);
        EXPECT_EQ(node.GetZuCvDataType(), 201);
        const auto strokes = Children(node.GetElemNo());
        // An empty list would pass the loop below without checking a single stroke.
        ASSERT_FALSE(strokes.empty());
        for (const CZuCvRecord& s : strokes) {
            EXPECT_EQ(s.GetLayNo(), 3u);
            EXPECT_EQ(s.GetSheetNo(), sheet);
            EXPECT_TRUE(s.GetZuCvDataType() == 3 || s.GetZuCvDataType() == 4) << s.GetZuCvDataType();
        }
    }
    // The figure must be declared before ctrl, because members are initialised in order and ctrl
    // is bound to an object obtained from it.
    CZuCvFig fig;
    CZuCvDtbCtrl& ctrl = *fig.GetZuCvDtbCtrl();
    int sheet = 0;
    int dtb = -1;
};

TEST_F(TextToVectorTest, ATopLevelTextBecomesAGroupOfStrokes) {
    CZuCvCharRec text = Stored("A");
    const std::uint32_t textNo = text.GetElemNo();
    const long before = ctrl.GetRecordCount(dtb);
    ASSERT_EQ(text.TextToVector(), 1);
    EXPECT_FALSE(Live(textNo));
    // The group node is the first record TextToVector writes, so it takes the number after the
    // current count: with 4 records it would be 5.
    const std::uint32_t nodeNo = static_cast<std::uint32_t>(before + 1);
    ASSERT_TRUE(Live(nodeNo));
    CZuCvRecord node;
    ASSERT_GE(ctrl.Read(dtb, nodeNo, &node), 0);
    EXPECT_EQ(node.GetLinkFather(), 0u);
    ExpectStrokes(node);
}

TEST_F(TextToVectorTest, TheOnlyTextOfAGroupKeepsTheGroup) {
    // Deleting the text before the strokes stand would take the emptied group with it.
    std::uint32_t group = 0;
    // The group stays open until WriteNodeEnd, so the text stored in between becomes its child.
    const int opened = ctrl.WriteNodeBegin(dtb, "BaseModule::Group::outer", 0, &group);
    CZuCvCharRec text = Stored("A");
    ctrl.WriteNodeEnd(dtb, opened);
    ASSERT_NE(group, 0u);
    ASSERT_EQ(text.GetLinkFather(), group);

    ASSERT_EQ(text.TextToVector(), 1);
    EXPECT_FALSE(Live(text.GetElemNo()));
    ASSERT_TRUE(Live(group));
    const auto children = Children(group);
    // LiveChildren leaves out the deleted text, so the one child left must be the vector node
    // standing in its place.
    ASSERT_EQ(children.size(), 1u);
    ExpectStrokes(children[0]);
}

TEST_F(TextToVectorTest, StrokesAreZoomedBackByTheSheetScale) {
    const auto strokesOn = [&](int onSheet) {
        // onSheet is the lambda's own copy: the swap parks the fixture's sheet number in it, and
        // the second swap puts that back. Stored and Children then work on the chosen sheet.
        std::swap(sheet, onSheet);
        const int previous = dtb;
        dtb = ZuCvSheetCtrl(&fig)->SheetNoToDtbNo(sheet);
        CZuCvCharRec text = Stored("A");
        // Must be read after the text is stored and before it is converted, or the number would
        // not be the vector node's.
        const std::uint32_t nodeNo = static_cast<std::uint32_t>(ctrl.GetRecordCount(dtb) + 1);
        EXPECT_EQ(text.TextToVector(), 1);
        std::vector<DtLine> lines;
        for (const CZuCvRecord& c : Children(nodeNo)) {
            DtLine l{};
            // Only line strokes are collected; other kinds take no part in the comparison.
            if (c.GetDtLine(&l)) lines.push_back(l);
        }
        std::swap(sheet, onSheet);
        dtb = previous;
        return lines;
    };
    const int scaled = ZuCvSheetCtrl(&fig)->Add("縮尺");
    CZuCvSheet* s = ZuCvSheetCtrl(&fig)->GetSheet(scaled);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->SetScale(1, 2, 1, 2), 1);
    const DPoint k = s->GetScale(nullptr, nullptr, nullptr, nullptr);
    // A scale of 1 would make both results equal and prove nothing.
    ASSERT_NE(k.x, 1);
    const auto plain = strokesOn(sheet);
    const auto zoomed = strokesOn(scaled);
    ASSERT_FALSE(plain.empty());
    // Strokes are compared by index, which needs lists of equal length.
    ASSERT_EQ(plain.size(), zoomed.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // The base (10, 20) stays fixed and distances are divided by the scale: with k.x 0.5, a
        // plain x of 12 would be expected at 14.
        ExpectNear(zoomed[i].Start, {10 + (plain[i].Start.x - 10) / k.x, 20 + (plain[i].Start.y - 20) / k.y});
        ExpectNear(zoomed[i].End, {10 + (plain[i].End.x - 10) / k.x, 20 + (plain[i].End.y - 20) / k.y});
    }
}

TEST_F(TextToVectorTest, ATrueTypeTextBecomesOutlinesAtItsPlace) {
    CQoFontStyle gothic;
    gothic.SetFaceName("ＭＳ ゴシック");
    // The style is registered under number 5, the number the text's FontNo is set to below;
    // without it the text would not take the TrueType path.
    ASSERT_GE(fig.GetFontStyleCtrl()->Add(gothic, 5), 0);
    CZuCvCharRec text = Turned("A", 0);
    DPoint base{};
    ChrInfo info{};
    int style = 0;
    text.GetDtChar(&base, &info, &style);
    info.Attr.FontNo = 5;
    text.SetDtChar(&base, &info, style);
    text = records_testing::StoredOnSheet(ctrl, sheet, dtb, text, 3);
    const std::uint32_t nodeNo = static_cast<std::uint32_t>(ctrl.GetRecordCount(dtb) + 1);
    ASSERT_EQ(text.TextToVector(), 1);
    const auto outlines = Children(nodeNo);
    ASSERT_FALSE(outlines.empty());
    // Scaled from the 1000-unit outline back to the text's height of 5 at (10, 20).
    for (const CZuCvRecord& o : outlines) {
        CDtPolyLine poly;
        // Each outline has to be a polyline, since the bounds below are checked on its points.
        ASSERT_TRUE(o.GetDtPolyLine(&poly));
        for (int i = 0; i < poly.GetCount(); ++i) {
            DPoint q{};
            poly.GetPoint(i, &q);
            // The bounds are loose, x from 9.5 to 15 and y from 18 to 25.5, but outlines left at
            // the 1000-unit size would fall far outside them.
            EXPECT_GE(q.x, 10 - 0.5);
            EXPECT_LE(q.x, 10 + 5);
            EXPECT_GE(q.y, 20 - 2);
            EXPECT_LE(q.y, 20 + 5 + 0.5);
        }
    }
}

TEST_F(TextToVectorTest, WithoutFontDataTheTextStays) {
    CZuCvCharRec text = Stored("");
    const long before = ctrl.GetRecordCount(dtb);
    // An empty string yields no font data, so the conversion stops before its first write.
    EXPECT_EQ(text.TextToVector(), 0);
    EXPECT_TRUE(Live(text.GetElemNo()));
    // An unchanged count shows that no empty group node was left behind.
    EXPECT_EQ(ctrl.GetRecordCount(dtb), before);

    // Outside a converter figure nothing can be written.
    CZuCvCharRec loose = Turned("A", 0);
    EXPECT_EQ(loose.TextToVector(), 0);
}

}  // namespace
