// Both kinds of structure drawn in plan into a working set, the error structure, the
// section preview and the notices on a preview sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/road/zucv_struct_horizon.h"
#include "cad/convkernel/road/zucv_struct_testing.h"
#include "cad/convkernel/road/zucv_struct_vert.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

using struct_testing::Drawing;
using struct_testing::MakeStraight;
using struct_testing::SetOutline;
using struct_testing::Square;

namespace {

// Exposes the notice writer.
class NoticeStruct : public CZuCvStructVert {
public:
    // Makes the protected writer callable directly, so the split into lines can be tested without
    // a structure that is in error.
    NoticeStruct() : CZuCvStructVert(0) {}
    using CZuCvStructVert::DrawPreviewChar;
};

struct Kinds {
    int nodes = 0, polylines = 0, lines = 0, points = 0, texts = 0;
};

// Kinds that are not counted are passed over, so the sums need not add up to the number of
// records.
Kinds Count(const std::vector<CQoDtbRecord>& records) {
    Kinds k;
    for (const CQoDtbRecord& r : records) {
        switch (r.GetEtype()) {
        case kEtypeNode: ++k.nodes; break;
        case kEtypePolyLine: ++k.polylines; break;
        case kEtypeLine: ++k.lines; break;
        case kEtypePoint: ++k.points; break;
        case kEtypeChar: ++k.texts; break;
        default: break;
        }
    }
    return k;
}

// The styles come in record order; tests that do not depend on that order sort them first. Points
// keep their style in another attribute than lines and polylines, hence the choice by kind.
std::vector<int> Styles(const std::vector<CQoDtbRecord>& records, int etype) {
    std::vector<int> styles;
    for (const CQoDtbRecord& r : records) {
        if (r.GetEtype() != etype) continue;
        styles.push_back(etype == kEtypePoint ? r.GetPointStyle() : r.GetLineStyle());
    }
    return styles;
}

// Called once for each record read; the long carries the address of the counter, and the 1
// returned lets the reading go on.
int CountRecord(std::uint32_t, CQoDtbRecord*, long data) {
    ++*reinterpret_cast<int*>(data);
    return 1;
}

// The live records of the sheet.
int SheetRecords(Drawing& d, int sheet) {
    int count = 0;
    d.fig.GetDtbCtrl()->LoopRead(ZuCvSheetCtrl(&d.fig)->GetSheet(sheet)->GetDtbNo(), 0, CountRecord,
                                 reinterpret_cast<long>(&count));
    return count;
}


}  // namespace

// The straight course is 100 long and the body 10 wide, so the plan is a single closed strip of
// four points below its group node.
TEST(StructDrawTest, HorizontalStripUnderOneGroup) {
    Drawing d;
    CZuCvStructHorizon s(0);
    MakeStraight(s);
    s.SetFilePath("/data/W.kzf");
    CDtRect extent;
    int status = 0;
    const int node = s.Draw(d.work, &extent, &status);
    EXPECT_GT(node, 0);
    EXPECT_EQ(status, 0);
    const std::vector<CQoDtbRecord> records = d.Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].GetEtype(), kEtypeNode);
    // The group is named after the file, without folder and extension: "/data/W.kzf" gives "W".
    EXPECT_STREQ(records[0].GetDtNode(), "BaseModule::Group::W");
    EXPECT_EQ(records[0].GetCondition(), 0x80000000u);
    EXPECT_EQ(records[0].GetLayNo(), 0xFFFFu);
    // A level above 0 shows that the outline was written while the group node was open.
    EXPECT_GT(records[1].GetLevel(), 0u);
    CDtPolyLine outline;
    ASSERT_TRUE(records[1].GetDtPolyLine(&outline));
    EXPECT_EQ(outline.GetCount(), 4);
    EXPECT_TRUE(outline.IsClose());
    EXPECT_EQ(records[1].GetColorNo(), GetWhiteNo(&d.fig) + 1);
    EXPECT_EQ(records[1].GetLineStyle(), 0);
    // The body lies from 0 to 10 right of the course.
    EXPECT_DOUBLE_EQ(extent.Min.x, 0.0);
    EXPECT_DOUBLE_EQ(extent.Max.x, 100.0);
    EXPECT_DOUBLE_EQ(extent.Min.y, -10.0);
    EXPECT_DOUBLE_EQ(extent.Max.y, 0.0);

    Drawing hollow;
    CZuCvStructHorizon h(0);
    MakeStraight(h, {{2, 1}, {4, 1}, {4, 3}, {2, 3}});
    int flagged = STRUCT_DRAW_H_INNER;  // drawn all the same, and the status stays
    EXPECT_GT(h.Draw(hollow.work, nullptr, &flagged), 0);
    EXPECT_EQ(flagged, STRUCT_DRAW_H_INNER);
    // Style 0 is the outline of the body, style 1 that of the hollow.
    EXPECT_EQ(Styles(hollow.Records(), kEtypePolyLine), (std::vector<int>{0, 1}));
}

TEST(StructDrawTest, NoFrameDrawsNothing) {
    Drawing d;
    CZuCvStructHorizon s(0);
    MakeStraight(s);
    // Without vertical elements no frame can be built. GetError names the same reason that Draw
    // reports through the status.
    s.GetVerAlignRef().DeleteAll();
    EXPECT_EQ(s.GetError(), STRUCT_DRAW_FRAME);
    int status = 0;
    EXPECT_EQ(s.Draw(d.work, nullptr, &status), 0);
    EXPECT_EQ(status, STRUCT_DRAW_FRAME);
    EXPECT_TRUE(d.Records().empty());
    int loadFailed = STRUCT_DRAW_UNREADABLE;
    // The structure is whole again, so the 0 comes from the status handed in: a structure that
    // could not be loaded is not drawn.
    MakeStraight(s);
    EXPECT_EQ(s.Draw(d.work, nullptr, &loadFailed), 0);
}

// A course that turns back on itself closer than the body is wide: the left offset line
// breaks in two, and the error structure shows the course and both pieces.
TEST(StructDrawTest, ErrorStructureWhereTheOffsetBreaks) {
    Drawing d;
    CZuCvStructHorizon s(0);
    // The legs run 10, 1 and 10, hence the vertical elements at 0, 10, 11 and 21. The base point
    // at 3 in a section 6 wide puts 3 on each side, while the two long legs lie just 1 apart. The
    // course turns left, so the left offset line is the one that breaks.
    s.GetHorAlignRef().SetAlignment(struct_testing::Points({{0, 0}, {10, 0}, {10, 1}, {0, 1}}));
    for (const double x : {0.0, 10.0, 11.0, 21.0}) s.GetVerAlignRef().AddElem(DPoint{x, 0});
    CZuCvStructSection& section = s.GetStructRef().GetStandardSectionRef();
    section.SetSection(struct_testing::Points({{0, 0}, {6, 0}, {6, 5}, {0, 5}}), nullptr);
    section.SetBasePoint(DPoint{3, 0});
    EXPECT_EQ(s.GetError(), STRUCT_DRAW_LEFT_OFFSET);
    int status = 0;
    // A broken offset still draws something and returns a node number, unlike a missing frame,
    // which returns 0.
    EXPECT_GT(s.Draw(d.work, nullptr, &status), 0);
    EXPECT_EQ(status, STRUCT_DRAW_LEFT_OFFSET);
    const std::vector<CQoDtbRecord> records = d.Records();
    const Kinds k = Count(records);
    EXPECT_EQ(k.nodes, 1);
    EXPECT_EQ(k.polylines, 3);  // the course and two pieces
    EXPECT_EQ(k.points, 6);     // four vertexes, one start and one end marker
    EXPECT_EQ(k.lines, 2);
    std::vector<int> marks = Styles(records, kEtypePoint);
    std::sort(marks.begin(), marks.end());
    // Sorted, because which marks are written matters here and not their order: four vertexes in
    // style 5 and two markers in styles of their own.
    EXPECT_EQ(marks, (std::vector<int>{3, 5, 5, 5, 5, 10}));
    std::vector<int> connectors = Styles(records, kEtypeLine);
    std::sort(connectors.begin(), connectors.end());
    EXPECT_EQ(connectors, (std::vector<int>{1, 2}));
    EXPECT_EQ(records[1].GetEtype(), kEtypePolyLine);
    EXPECT_EQ(records[1].GetTipe(), 1);  // the course ends in an arrow
}

TEST(StructDrawTest, HorizontalPreviewAndNotices) {
    Drawing d;
    const int sheet = d.sheet;
    CZuCvStructHorizon s(0);
    MakeStraight(s, {{2, 1}, {4, 1}, {4, 3}, {2, 3}});
    int status = 0;
    EXPECT_EQ(s.DrawPreview(d.work, sheet, nullptr, &status), 1);
    EXPECT_EQ(Styles(d.Records(), kEtypePolyLine), (std::vector<int>{0, 1}));
    // The outer and the inner outline, both copied to the sheet, with no group node in this
    // preview.
    EXPECT_EQ(SheetRecords(d, sheet), 2);

    status = STRUCT_DRAW_H_LOCAL;
    // A status with a notice of its own gives the two lines in place of the section, and the
    // result is 0 although something was drawn.
    EXPECT_EQ(s.DrawPreview(d.work, sheet, nullptr, &status), 0);
    std::vector<CQoDtbRecord> texts = d.Records();
    ASSERT_EQ(Count(texts).texts, 2);
    CString line;
    texts[0].GetDtCharString(line);
    EXPECT_EQ(std::string(line), "各断面の外形と内形が");
    texts[1].GetDtCharString(line);
    EXPECT_EQ(std::string(line), "交差しています");
    ChrInfo first{};
    ChrInfo second{};
    texts[0].GetDtChar(nullptr, &first, nullptr);
    texts[1].GetDtChar(nullptr, &second, nullptr);
    EXPECT_EQ(first.Attr.Hbase, 1);
    EXPECT_EQ(first.Attr.Vbase, 0);
    EXPECT_EQ(second.Attr.Vbase, 2);
    // Two and not four: the outlines of the first preview were removed from the sheet before the
    // notice was copied.
    EXPECT_EQ(SheetRecords(d, sheet), 2);

    // With no notice for the status the set is still emptied, so the earlier notice does not stay
    // behind.
    status = STRUCT_DRAW_V_INNER;  // not a horizontal notice
    EXPECT_EQ(s.DrawPreview(d.work, sheet, nullptr, &status), 0);
    EXPECT_TRUE(d.Records().empty());
    // The structure is sound and no status is given, so the sheet number alone makes this fail.
    EXPECT_EQ(s.DrawPreview(d.work, 999, nullptr, nullptr), 0);

    // A hollow whose first edge is not determined has no outline: no preview at all.
    CZuCvStructHorizon open(0);
    MakeStraight(open, {{2, 1}, {4, 1}, {4, 3}, {2, 3}});
    // Clearing the X distance leaves the edge with too little to determine it, and the hollow has
    // no closed outline.
    open.GetStructRef().GetStandardSectionRef().GetInnerEdgeRef(0)->GetDistXRef()->SetNumText("");
    status = 0;
    EXPECT_EQ(open.DrawPreview(d.work, sheet, nullptr, &status), 0);
    // The sheet was emptied before the preview failed.
    EXPECT_EQ(SheetRecords(d, sheet), 0);
}

TEST(StructDrawTest, NoticeNeedsTwoLines) {
    Drawing d;
    const int sheet = d.sheet;
    NoticeStruct s;
    // One line and three lines are both refused whole, with no partial notice; exactly two are
    // written as two texts.
    s.DrawPreviewChar(d.work, "一行だけ", sheet);
    EXPECT_TRUE(d.Records().empty());
    s.DrawPreviewChar(d.work, "一\r\n二\r\n三", sheet);
    EXPECT_TRUE(d.Records().empty());
    s.DrawPreviewChar(d.work, "一\r\n二", sheet);
    EXPECT_EQ(Count(d.Records()).texts, 2);
}

TEST(StructDrawTest, VerticalRingsAndConnectors) {
    struct Case {
        const char* what;
        CZuCvDtPoint3DArray bottom;
        CZuCvDtPoint3DArray top;
        int lines;
    };
    // In plan the box's top ring covers its bottom ring and its uprights have no length, which
    // leaves 4 lines. The frustum shows 4 bottom sides, 4 top sides and 4 connectors, 12 in all.
    // Rings of two points enclose nothing and give no lines, yet the group node is written.
    for (const Case& c : {
             // The top over the bottom: each side once, no connector of zero length.
             Case{"box", Square(0, 0, 20, 0), Square(0, 0, 20, 3000), 4},
             Case{"frustum", Square(0, 0, 20, 0), Square(0, 0, 10, 3000), 12},
             Case{"two points", struct_testing::Ring({{0, 0, 0}, {1, 0, 0}}),
                  struct_testing::Ring({{0, 0, 1}, {1, 0, 1}}), 0},
         }) {
        Drawing d;
        CZuCvStructVert s(0);
        SetOutline(s.GetCoordRef(), c.bottom, c.top);
        const int node = s.Draw(d.work, nullptr, nullptr);
        EXPECT_GT(node, 0) << c.what;
        const std::vector<CQoDtbRecord> records = d.Records();
        const Kinds k = Count(records);
        EXPECT_EQ(k.nodes, 1) << c.what;
        EXPECT_EQ(k.lines, c.lines) << c.what;
        EXPECT_EQ(k.polylines, 0) << c.what;
        // No file path is set, so the group takes the fixed name for an unsaved vertical
        // structure.
        EXPECT_STREQ(records[0].GetDtNode(), "BaseModule::Group::TempVerStruct");
    }
    Drawing d;
    CZuCvStructVert s(0);
    // The outer body is a box, so its rings coincide and give 4 lines. The hollow narrows from 10
    // to 6, so both its rings, 8 lines, and its 4 connectors show.
    SetOutline(s.GetCoordRef(), Square(0, 0, 20, 0), Square(0, 0, 20, 3000));
    SetOutline(s.GetInnerCoordRef(), Square(0, 0, 10, 0), Square(0, 0, 6, 3000));
    s.SetFilePath("/data/Pier.kzf");
    CDtRect extent;
    s.Draw(d.work, &extent, nullptr);
    const std::vector<CQoDtbRecord> records = d.Records();
    EXPECT_STREQ(records[0].GetDtNode(), "BaseModule::Group::Pier");
    std::vector<int> styles = Styles(records, kEtypeLine);
    EXPECT_EQ(std::count(styles.begin(), styles.end(), 0), 4);  // outer sides
    EXPECT_EQ(std::count(styles.begin(), styles.end(), 1), 8);  // both hollow rings
    EXPECT_EQ(std::count(styles.begin(), styles.end(), 2), 4);  // hollow connectors
    // A square of 20 about the origin reaches 10 to each side.
    EXPECT_DOUBLE_EQ(extent.Min.x, -10.0);
    EXPECT_DOUBLE_EQ(extent.Max.y, 10.0);
}

TEST(StructDrawTest, VerticalPreviewAndNotices) {
    Drawing d;
    const int sheet = d.sheet;
    CZuCvStructVert s(0);
    SetOutline(s.GetCoordRef(), Square(0, 0, 20, 0), Square(0, 0, 10, 3000));
    int status = 0;
    EXPECT_GT(s.DrawPreview(d.work, sheet, nullptr, &status), 0);
    // The frustum's 12 lines and the group node; unlike the horizontal preview, this one copies a
    // node as well.
    EXPECT_EQ(SheetRecords(d, sheet), 13);

    status = STRUCT_DRAW_V_INNER;
    EXPECT_EQ(s.DrawPreview(d.work, sheet, nullptr, &status), 0);
    std::vector<CQoDtbRecord> texts = d.Records();
    ASSERT_EQ(Count(texts).texts, 2);
    CString line;
    texts[0].GetDtCharString(line);
    EXPECT_EQ(std::string(line), "断面の外形と内形が");
    status = STRUCT_DRAW_V_PLANE;
    EXPECT_EQ(s.DrawPreview(d.work, sheet, nullptr, &status), 0);
    texts = d.Records();
    ASSERT_EQ(Count(texts).texts, 2);
    texts[1].GetDtCharString(line);
    EXPECT_EQ(std::string(line), "問題があります");
    // A horizontal status has no vertical notice, so the set and the sheet both end up empty.
    status = STRUCT_DRAW_H_INNER;
    EXPECT_EQ(s.DrawPreview(d.work, sheet, nullptr, &status), 0);
    EXPECT_TRUE(d.Records().empty());
    EXPECT_EQ(SheetRecords(d, sheet), 0);

    const int marker = s.DrawAnalyzePoint(d.work, DPoint{1, 2});
    EXPECT_GT(marker, 0);
    const std::vector<CQoDtbRecord> marks = d.Records();
    // The set was empty before, so this one record is the marker alone: no group node goes with
    // it, and it stands on no layer.
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].GetPointStyle(), 5);
    EXPECT_EQ(marks[0].GetLayNo(), 0xFFFFu);
}
