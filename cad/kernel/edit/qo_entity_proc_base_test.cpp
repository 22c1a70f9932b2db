/*
 * Checks the answers the base entity process gives for records: name, validity, whether a stretch
 * is allowed, and the results of stretch, rotation, zoom and text style changes. Small builders
 * make each record in memory, and the process is fetched by name from the shared registry. Where
 * the answer depends on a parent or a child, the records are first written to a test figure's
 * database between the begin and the end of a node, then read back by id and judged.
 */
#include "cad/kernel/dtb/qo_entity_proc_base.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/edit/qo_edit_testing.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/geom/dt_arc.h"

namespace {

// The looked-up pointer is dereferenced at once, so the process must already be registered under
// this name when a test calls this.
CQoEntityProc& Base() { return *qoGetEntityProcRegistry().GetEntityProc("CQoEntityProc"); }

CQoDtbRecord Line(DPoint a, DPoint b) {
    CQoDtbRecord rec;
    rec.SetEtype(kEtypeLine);
    const DtLine l{a, b};
    rec.SetDtLine(&l);
    return rec;
}

// Centred on the origin, angles in degrees. The tests pass condition 0x2 together with 0 to 360
// for a full circle, and 0 for an open arc.
CQoDtbRecord Arc(double r, double as, double ae, std::uint16_t condition) {
    CQoDtbRecord rec;
    rec.SetEtype(kEtypeArc);
    const DtArc a{{0, 0}, r, as, ae, condition};
    rec.SetDtArc(&a);
    return rec;
}

// No condition marks a full ellipse here: the same radii with 0 to 360 are expected to be an
// ellipse, and with 0 to 90 an elliptic arc, so the angles alone decide.
CQoDtbRecord Ellipse(double rl, double rs, double as, double ae) {
    CQoDtbRecord rec;
    rec.SetEtype(kEtypeEllipse);
    const DtEllipse e{{0, 0}, rl, rs, 0, as, ae, 0};
    rec.SetDtEllipse(&e);
    return rec;
}

// Unlike the other builders this one sets no element type itself, yet the tests expect the result
// to be named and judged as a text.
CQoDtbRecord Text(const char* s, double height, double width) {
    CQoDtbRecord rec;
    ChrInfo info{};
    info.Height = height;
    info.Width = width;
    const DPoint base{0, 0};
    rec.SetDtChar(&base, &info, 0);
    rec.SetDtCharString(s);
    return rec;
}

CQoDtbRecord PolyLine(std::initializer_list<DPoint> points) {
    CQoDtbRecord rec;
    rec.SetEtype(kEtypePolyLine);
    // The points are borrowed from the initializer list, whose array lasts until the caller's full
    // expression ends. The cast is needed because the structure holds a pointer to modifiable
    // points.
    DtPolyLine pl{static_cast<std::int32_t>(points.size()), const_cast<DPoint*>(points.begin()), 0};
    rec.SetDtPolyLine(&pl);
    return rec;
}

// The name decides what kind of node it is: a "BaseModule::Group::" head is expected to make a
// group, while a bare name such as "Mine" is just a node.
CQoDtbRecord Node(const char* name) {
    CQoDtbRecord rec;
    rec.SetEtype(kEtypeNode);
    rec.SetDtNode(name);
    return rec;
}

}  // namespace

TEST(EntityProcBase, NamesByKind) {
    struct Case {
        const char* what;
        CQoDtbRecord rec;
        const char* name;
    };
    CQoDtbRecord point;
    point.SetEtype(kEtypePoint);
    CQoDtbRecord attr;
    attr.SetEtype(kEtypeAttr);
    const Case cases[] = {
        {"point", point, "点"},
        {"line", Line({0, 0}, {1, 0}), "線"},
        {"circle", Arc(2, 0, 360, 0x2), "円"},
        {"arc", Arc(2, 0, 90, 0), "円弧"},
        {"text", Text("A", 1, 1), "文字"},
        {"full ellipse", Ellipse(3, 2, 0, 360), "楕円"},
        {"elliptic arc", Ellipse(3, 2, 0, 90), "楕円弧"},
        {"polyline", PolyLine({{0, 0}, {1, 1}}), "ポリライン"},
        {"attribute", attr, "属性"},
        {"group", Node("BaseModule::Group::G"), "集合要素"},
        {"dimension", Node("BaseModule::Dimension::D"), "寸法線"},
        {"union", Node("BaseModule::Union::U"), "ユニオン"},
        {"other node", Node("Mine"), "ノード"},
    };
    for (const Case& c : cases) {
        // The cases are const, so each is copied to get a record that can be passed by a non-const
        // pointer.
        CQoDtbRecord rec(c.rec);
        EXPECT_STREQ(Base().GetName(&rec), c.name) << c.what;
    }
    CQoDtbRecord odd;
    // A type without a name must answer null rather than an empty string, and so must a null
    // record.
    odd.SetEtype(0x40);
    EXPECT_EQ(Base().GetName(&odd), nullptr);
    EXPECT_EQ(Base().GetName(nullptr), nullptr);
}

TEST(EntityProcBase, ValidityOfPlainElements) {
    struct Case {
        const char* what;
        CQoDtbRecord rec;
        int valid;
    };
    CQoDtbRecord point;
    point.SetEtype(kEtypePoint);
    // Same shape as a valid line and inside no node, so the hidden flag alone makes it invalid.
    CQoDtbRecord hidden = Line({0, 0}, {5, 5});
    hidden.ConditionON(kElemHidden);
    // The invalid cases have the right type but lack extent or content. The last polyline has
    // three points, enough by count, but all at (2, 2), so it has no length and must still fail.
    const Case cases[] = {
        {"point", point, 1},
        {"line", Line({0, 0}, {1, 0}), 1},
        {"zero line", Line({1, 1}, {1, 1}), 0},
        {"hidden top-level line", hidden, 0},
        {"circle", Arc(2, 0, 360, 0x2), 1},
        {"circle of radius 0", Arc(0, 0, 360, 0x2), 0},
        {"ellipse", Ellipse(3, 2, 0, 360), 1},
        {"ellipse without minor radius", Ellipse(3, 0, 0, 360), 0},
        {"text", Text("A", 2, 1), 1},
        {"text of height 0", Text("A", 0, 1), 0},
        {"text of width -1", Text("A", 2, -1), 0},
        {"empty text", Text("", 2, 1), 0},
        {"polyline", PolyLine({{0, 0}, {1, 0}}), 1},
        {"polyline of one point", PolyLine({{0, 0}}), 0},
        {"polyline on one spot", PolyLine({{2, 2}, {2, 2}, {2, 2}}), 0},
    };
    for (const Case& c : cases) {
        CQoDtbRecord rec(c.rec);
        EXPECT_EQ(Base().IsValid(&rec), c.valid) << c.what;
    }
}

// Group A holds two hidden lines and must be invalid. Group B starts with a hidden line too, but a
// plain node inside it holds a visible one. So the check may neither stop at the first invalid
// child nor look just one level down.
TEST(EntityProcBase, NodeIsValidThroughAnyValidDescendant) {
    CTestEditFig fig;
    const int no = fig.dtbCtrl.Create("STANDARD DTB");
    const LinAttr attr{1, 1, 0, 0, 0, 0};
    // Writes a whole record instead of a bare DtLine, because the hidden flag is carried by the
    // record.
    auto hiddenLine = [&](double x) {
        CQoDtbRecord line = Line({0, 0}, {x, 0});
        line.SetLineAttr(&attr);
        line.ConditionON(kElemHidden);
        return fig.dtbCtrl.Write(no, line);
    };
    std::uint32_t allHidden = 0;
    // The return value is what WriteNodeEnd needs to close the node. The id for reading the node
    // back comes through the last argument, which is null further down where no id is wanted.
    const int open = fig.dtbCtrl.WriteNodeBegin(no, 1, "BaseModule::Group::A", 0, &allHidden);
    hiddenLine(1);
    hiddenLine(2);
    fig.dtbCtrl.WriteNodeEnd(no, open);

    std::uint32_t outer = 0;
    const int open2 = fig.dtbCtrl.WriteNodeBegin(no, 1, "BaseModule::Group::B", 0, &outer);
    hiddenLine(3);
    const int inner = fig.dtbCtrl.WriteNodeBegin(no, 1, "Plain", 0, nullptr);
    fig.dtbCtrl.Write(no, 1, DtLine{{0, 0}, {4, 4}}, attr);
    // Nodes are closed innermost first, so that the visible line lies in the plain node and that
    // node in group B.
    fig.dtbCtrl.WriteNodeEnd(no, inner);
    fig.dtbCtrl.WriteNodeEnd(no, open2);

    CQoDtbRecord rec;
    ASSERT_GE(fig.dtbCtrl.Read(no, allHidden, &rec), 0);
    EXPECT_EQ(Base().IsValid(&rec), 0);
    ASSERT_GE(fig.dtbCtrl.Read(no, outer, &rec), 0);
    EXPECT_EQ(Base().IsValid(&rec), 1);
}

// A child naming a process that is not loaded here (a plug-in's) is judged as a record
// without one: a visible line keeps its node valid, a hidden one does not.
TEST(EntityProcBase, ChildWhoseProcessIsNotLoadedCountsAsPlain) {
    CTestEditFig fig;
    const int no = fig.dtbCtrl.Create("STANDARD DTB");
    const LinAttr attr{1, 1, 0, 0, 0, 0};
    auto nodeWithForeignLine = [&](bool hidden) {
        std::uint32_t node = 0;
        const int open = fig.dtbCtrl.WriteNodeBegin(no, 1, "BaseModule::Group::F", 0, &node);
        CQoDtbRecord line = Line({0, 0}, {5, 0});
        line.SetLineAttr(&attr);
        const std::uint32_t data = 7;
        // Checked because the case proves nothing if the process name was not stored: the child
        // would then be an ordinary line.
        EXPECT_NE(line.SetEntityProc("CQoProcOfAnUnloadedLibrary", &data, sizeof data), 0);
        // The flag has to be set before the write, since it is the written record that the node's
        // check meets.
        if (hidden) line.ConditionON(kElemHidden);
        fig.dtbCtrl.Write(no, line);
        fig.dtbCtrl.WriteNodeEnd(no, open);
        return node;
    };
    const std::uint32_t shown = nodeWithForeignLine(false);
    const std::uint32_t hidden = nodeWithForeignLine(true);

    CQoDtbRecord rec;
    ASSERT_GE(fig.dtbCtrl.Read(no, shown, &rec), 0);
    EXPECT_EQ(Base().IsValid(&rec), 1);
    ASSERT_GE(fig.dtbCtrl.Read(no, hidden, &rec), 0);
    EXPECT_EQ(Base().IsValid(&rec), 0);
}

TEST(EntityProcBase, CanParmByKind) {
    CTestEditFig fig;
    const int no = fig.dtbCtrl.Create("STANDARD DTB");
    const LinAttr attr{1, 1, 0, 0, 0, 0};
    std::uint32_t dim = 0;
    const int open = fig.dtbCtrl.WriteNodeBegin(no, 1, "BaseModule::Dimension::D", 0, &dim);
    // Write gives back the id of the new element, which is used below to read the line again as a
    // member of the dimension.
    const long dimLine = fig.dtbCtrl.Write(no, 1, DtLine{{0, 0}, {4, 0}}, attr);
    fig.dtbCtrl.WriteNodeEnd(no, open);
    CQoDtbRecord inDim;
    ASSERT_GE(fig.dtbCtrl.Read(no, static_cast<std::uint32_t>(dimLine), &inDim), 0);
    // The same kind of line may be stretched when it stands alone, as the table below shows, so
    // the refusal comes from the dimension that holds it.
    EXPECT_EQ(Base().CanParm(&inDim), 0);

    struct Case {
        const char* what;
        CQoDtbRecord rec;
        int may;
    };
    const Case cases[] = {
        {"line", Line({0, 0}, {1, 0}), 1},
        {"polyline", PolyLine({{0, 0}, {1, 0}}), 1},
        {"arc", Arc(2, 0, 90, 0), 1},
        {"circle", Arc(2, 0, 360, 0x2), 0},
        {"text", Text("A", 1, 1), 0},
    };
    for (const Case& c : cases) {
        CQoDtbRecord rec(c.rec);
        EXPECT_EQ(Base().CanParm(&rec), c.may) << c.what;
    }
}

TEST(EntityProcBase, StretchOfLinesArcsAndCircles) {
    const DPoint ofs{0, 3};
    CQoDtbRecord line = Line({0, 0}, {10, 0});
    // The fourth argument picks the tip: with 1 the end moves by (0, 3) and the start stays at y
    // 0.
    EXPECT_EQ(Base().ParmRecord(&line, &ofs, nullptr, 1, 0), 1);
    EXPECT_EQ(line.GetDtLine()->End.y, 3.0);
    EXPECT_EQ(line.GetDtLine()->Start.y, 0.0);

    CQoDtbRecord circle = Arc(2, 0, 360, 0x2);
    // Success does not mean a change here: a circle has no tip to pull, so the call answers 1 and
    // leaves centre and radius as they were.
    EXPECT_EQ(Base().ParmRecord(&circle, &ofs, nullptr, 0, 0), 1);
    EXPECT_EQ(circle.GetDtArc()->R, 2.0);
    EXPECT_EQ(circle.GetDtArc()->Center.y, 0.0);

    CQoDtbRecord point;
    point.SetEtype(kEtypePoint);
    // A point has no second tip, so the stretch moves it as a whole, from y 0 to y 3.
    EXPECT_EQ(Base().ParmRecord(&point, &ofs, nullptr, 0, 0), 1);
    EXPECT_EQ(point.GetDtPoint()->y, 3.0);
}

TEST(EntityProcBase, StretchedEllipticArcBecomesAnArc) {
    // The upper half of an ellipse 4 by 2, from (4, 0) to (-4, 0), end moved left by 2.
    CQoDtbRecord rec = Ellipse(4, 2, 0, 180);
    const LinAttr attr{3, 4, 5, 0, 0, 0};
    rec.SetLineAttr(&attr);
    const DPoint ofs{-2, 0};
    EXPECT_EQ(Base().ParmRecord(&rec, &ofs, nullptr, 1, 0), 1);
    ASSERT_EQ(rec.GetEtype(), kEtypeArc);
    // The record changes its element type during the stretch, so pen and colour must be carried
    // over to the new arc.
    EXPECT_EQ(rec.GetLineAttr()->Pen, 3);
    EXPECT_EQ(rec.GetLineAttr()->ColorNo, 4);
    // The arc through the tips that bulges 2 over its chord, its end moved to (-6, 0).
    CDtArc arc;
    rec.GetDtArc(&arc);
    DPoint s{}, e{};
    arc.GetTipPoint(&s, &e);
    EXPECT_NEAR(s.x, 4, 1e-9);
    EXPECT_NEAR(s.y, 0, 1e-9);
    EXPECT_NEAR(e.x, -6, 1e-9);
    EXPECT_NEAR(e.y, 0, 1e-9);
    // The moved tips are 10 apart, half of that is 5, and the bulge stays 2, so R = (5 * 5 + 2 *
    // 2) / (2 * 2) = 29 / 4 = 7.25. With the old chord of 8 it would be 5.
    EXPECT_NEAR(arc.R, 7.25, 1e-9);
}

TEST(EntityProcBase, StretchOfPolylineVertices) {
    const DPoint ofs{1, 1};
    const DRect window{{-1, -1}, {1, 1}};
    CQoDtbRecord inWindow = PolyLine({{0, 0}, {1, 1}, {5, 5}});
    // Without a list the window chooses the vertices: (0, 0) and (1, 1) move by (1, 1), and (5, 5)
    // lies outside and stays.
    EXPECT_EQ(Base().ParmRecord(&inWindow, &ofs, &window, 0, 0), 1);
    const DtPolyLine* pl = inWindow.GetDtPolyLine();
    EXPECT_EQ(pl->Points[0].x, 1.0);
    EXPECT_EQ(pl->Points[1].x, 2.0);  // on the border
    EXPECT_EQ(pl->Points[2].x, 5.0);

    // The move-tip list names vertices 2 and 0, wherever they lie.
    CQoDtbRecord listed = PolyLine({{10, 10}, {0, 0}, {20, 20}});
    const std::int32_t words[] = {0, 5, 0, 2, 2, 0};
    listed.SetSubExAttr("QoPrm::Rec::Proc::MoveTip", words, sizeof words);
    // The window is still passed, but the list overrides it: vertex 1 at (0, 0) lies inside and
    // stays, while vertices 0 and 2 lie outside and move.
    EXPECT_EQ(Base().ParmRecord(&listed, &ofs, &window, 0, 0), 1);
    pl = listed.GetDtPolyLine();
    EXPECT_EQ(pl->Points[0].x, 11.0);
    EXPECT_EQ(pl->Points[1].x, 0.0);
    EXPECT_EQ(pl->Points[2].x, 21.0);
    // Its rectangle follows the points.
    DtPolyLine back{};
    DRect box{};
    listed.GetDtPolyLine(&back, &box);
    // The rightmost vertex went from 20 to 21, so a rectangle kept from before the stretch would
    // show 20.
    EXPECT_EQ(box.Max.x, 21.0);
}

// A text keeps its style number through a rotation only while the style still matches.
TEST(EntityProcBase, RotatedTextKeepsOnlyAMatchingStyle) {
    CQoFig fig{-1, DefaultFigServices()};
    CQoCharStyleCtrl* styles = fig.GetCharStyleCtrl();
    ASSERT_NE(styles, nullptr);
    ChrInfo info{};
    info.Height = 3;
    info.Width = 2;
    CQoCharStyle bySlope;
    bySlope.SetName("by slope");
    bySlope.SetChrInfo(&info, 0);
    // The attributes say which values a text must share with the style. Number 30 binds slope and
    // height, number 31 below binds height alone, and both are made from the same sizes.
    bySlope.SetAttr(CQoCharStyle::kSlope | CQoCharStyle::kHeight);
    ASSERT_GE(styles->Add(bySlope, 30), 0);
    CQoCharStyle byHeight;
    byHeight.SetName("by height");
    byHeight.SetChrInfo(&info, 0);
    byHeight.SetAttr(CQoCharStyle::kHeight);
    ASSERT_GE(styles->Add(byHeight, 31), 0);

    for (const int style : {30, 31}) {
        CQoDtbRecord rec;
        // Style numbers belong to a figure, so the record is tied to the one that holds 30 and 31.
        rec.SetFig(&fig);
        const DPoint base{10, 0};
        rec.SetDtChar(&base, &info, style);
        rec.SetDtCharString("A");
        const DPoint centre{0, 0};
        EXPECT_EQ(Base().RoteRecord(&rec, &centre, 90), 1);
        DPoint moved{};
        ChrInfo now{};
        int styleNo = -1;
        rec.GetDtChar(&moved, &now, &styleNo);
        EXPECT_NEAR(moved.x, 0, 1e-9);
        EXPECT_NEAR(moved.y, 10, 1e-9);
        EXPECT_NEAR(now.Slope, 90, 1e-9);
        // The turn changes the slope from 0 to 90 and leaves the height at 3. Style 30 no longer
        // fits and its number falls back to 0, while 31 still fits and stays.
        EXPECT_EQ(styleNo, style == 30 ? 0 : 31) << style;
    }

    // A zoom without the text flag moves the base point only.
    CQoDtbRecord rec;
    rec.SetFig(&fig);
    const DPoint base{1, 1};
    rec.SetDtChar(&base, &info, 31);
    rec.SetDtCharString("A");
    const DPoint factors{2, 2};
    // With no centre given the base point is scaled about the origin, from (1, 1) to (2, 2). The
    // height stays 3, so style 31 still matches.
    EXPECT_EQ(Base().ZoomRecord(&rec, nullptr, &factors, 0), 1);
    DPoint moved{};
    ChrInfo now{};
    int styleNo = -1;
    rec.GetDtChar(&moved, &now, &styleNo);
    EXPECT_EQ(moved.x, 2.0);
    EXPECT_EQ(now.Height, 3.0);
    EXPECT_EQ(styleNo, 31);
    // With it the sizes follow and the height-bound style no longer matches.
    EXPECT_EQ(Base().ZoomRecord(&rec, nullptr, &factors, 1), 1);
    rec.GetDtChar(&moved, &now, &styleNo);
    // This is the second zoom of the same record. The first left the height at 3, so one doubling
    // gives 6.
    EXPECT_EQ(now.Height, 6.0);
    EXPECT_EQ(styleNo, 0);
}

TEST(EntityProcBase, TextStyleGoesOnlyIntoTexts) {
    CQoDtbRecord line = Line({0, 0}, {1, 0});
    ChrInfo info{};
    info.Height = 2;
    // The refusal must also leave the line a line: storing text data in it would change what the
    // record is.
    EXPECT_EQ(Base().SetCharStyleRecord(&line, 3, &info), 0);
    EXPECT_EQ(line.GetEtype(), kEtypeLine);
    CQoDtbRecord text = Text("A", 1, 1);
    EXPECT_EQ(Base().SetCharStyleRecord(&text, 3, &info), 1);
    int style = 0;
    ChrInfo now{};
    text.GetDtChar(nullptr, &now, &style);
    EXPECT_EQ(style, 3);
    EXPECT_EQ(now.Height, 2.0);
}
