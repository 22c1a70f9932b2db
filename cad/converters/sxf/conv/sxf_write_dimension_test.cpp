/*
 * Saves figures that hold dimensions to an SFC file and checks what the SXF writer made of them.
 * The figures come from a loaded fixture file, from nodes built by hand, or from kernel dimension
 * objects written straight into the drawing database. After a save, a test either reads the file
 * into a second figure and compares the parameter blocks found there, or searches the file's text
 * for features and their fields. One test goes the other way and loads a linear dimension that
 * cannot be built. The fixture class holds the figure, its database and the steps for building
 * nodes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/conv/sxf_conv_testing.h"
#include "cad/converters/sxf/conv/sxf_dimension_testing.h"
#include "cad/converters/sxf/procs/sxf_dim_param.h"
#include "cad/converters/sxf/procs/sxf_dim_proc.h"
#include "cad/converters/sxf/procs/sxf_dim_sub_proc.h"
#include "cad/converters/sxfexchange/sxf_fixtures_testing.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_balloon.h"
#include "cad/kernel/dimension/qo_dim_entity_proc.h"
#include "cad/kernel/dimension/qo_dim_radius.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/figure/qo_dim_info.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "platform/files/test_folder.h"

namespace {

using namespace savrel::testing;

// Reads the nth block called key into out, counting from 0. The counter goes down only on a name
// that matches, because && stops before it on other names. The answer is false both when there is
// no such block and when its bytes do not read as a B, so a false alone does not tell which of the
// two happened.
template <class B>
bool BlockOf(const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& blocks, const char* key, B* out,
             int nth = 0) {
    for (const auto& [name, bytes] : blocks)
        if (name == key && nth-- == 0) return SxfReadDimBlock(bytes.data(), static_cast<std::uint32_t>(bytes.size()), out) == 1;
    return false;
}

// The fields of the first feature of that kind in an SFC file, quotes taken off; empty
// when there is none.
std::vector<std::string> FeatureFields(const std::string& file, const std::string& kind) {
    // The scan begins behind the opening parenthesis at depth 0, so commas inside a nested list do
    // not split a field. For example kind('1','(2,3)') gives the two fields 1 and (2,3), with the
    // inner parentheses kept.
    std::vector<std::string> fields;
    std::size_t at = file.find(kind + "(");
    if (at == std::string::npos) return fields;
    at += kind.size() + 1;
    std::string field;
    for (int depth = 0; at < file.size(); ++at) {
        const char ch = file[at];
        // This test has to come before the depth is changed: a closing parenthesis seen at depth 0
        // ends the feature, while one seen at depth 1 only closes a nested list and stays in the
        // field.
        if (depth == 0 && (ch == ',' || ch == ')')) {
            fields.push_back(field);
            field.clear();
            if (ch == ')') break;
            continue;
        }
        if (ch == '(') ++depth;
        if (ch == ')') --depth;
        if (ch != '\'' && ch != '\\') field += ch;
    }
    return fields;
}

// The members are initialised in the order they are declared, and each later one needs an earlier
// one: ctrl comes from fig, and no is looked up through ctrl. Keep that order when adding or
// moving members.
class SxfDimensionWrite : public ::testing::Test {
protected:
    platform::files::TestFolder folder{"sxfdim-write"};
    CQoFig fig{-1, DefaultFigServices()};
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    int no = ctrl->FindName("STANDARD DTB");

    std::string Save() {
        const std::string path = folder.path() + "/out.sfc";
        // This is EXPECT and not ASSERT because a fatal assertion returns without a value, which a
        // function returning a string cannot do. The path is handed back even after a failed save,
        // so a test goes on and fails again at its own checks.
        EXPECT_EQ(SavrelSfcConverter().DoSave(path.c_str(), &fig, nullptr, nullptr), 1);
        return path;
    }
    void Load() {
        const std::string path = folder.path() + "/dims.sfc";
        // A fatal failure in here leaves only Load and not the test that called it. The tests
        // therefore check the number of dimensions they find before they index into them.
        ASSERT_TRUE(cad::sxfexchange::testing::WriteFixture(path, 1, cad::sxfexchange::testing::WriteDimensions));
        ASSERT_EQ(SavrelSfcConverter().DoLoad(path.c_str(), &fig, nullptr, CQoConverter::LoadNormal), 1);
    }
    // A child of an SXF dimension node: a line or polyline carrying its role block.
    void Child(CQoDtbRecord r, std::uint32_t role, int startCode, double startSize, int endCode, double endSize) {
        // The codes and sizes for the two ends travel in the block attached to the record, apart
        // from the tip numbers that the record itself carries. The record must get its layer and
        // block before Write, since it is the finished record that goes to the database.
        SxfDimEntParam p;
        p.version = 1;
        p.flags = role;
        p.startCode = startCode;
        p.startSize = startSize;
        p.endCode = endCode;
        p.endSize = endSize;
        const auto image = SxfDimImage(p);
        r.SetLayNo(1);
        r.SetEntityProc(kSxfDimEntProcName, image.data(), 40);
        ctrl->Write(no, r);
    }
    void Text(const char* s, double x, double y) {
        CQoDtbRecord t;
        ChrInfo info{};
        info.Height = 2.5;
        info.Width = 2.5;
        const DPoint at{x, y};
        t.SetDtChar(&at, &info, 0);
        t.SetDtCharString(s);
        t.SetLayNo(1);
        ctrl->Write(no, t);
    }
    // Writes the node record first, because NodeBegin needs the number that Write gives it. What
    // is written afterwards belongs to this node until the test calls NodeEnd, so each BeginNode
    // needs its NodeEnd before the figure is saved.
    template <class B>
    void BeginNode(const char* name, const char* proc, const B& block) {
        CQoDtbRecord node;
        node.SetEtype(kEtypeNode);
        node.SetDtNode(name);
        node.SetLayNo(1);
        const auto image = SxfDimImage(block);
        node.SetEntityProc(proc, image.data(), static_cast<std::uint32_t>(image.size()));
        const long n = ctrl->Write(no, node);
        ctrl->NodeBegin(no, static_cast<std::uint32_t>(n));
    }
    // The kernel dimension of a node, read from the database; null when it cannot be.
    std::unique_ptr<CQoDimEntity> DimensionAt(CQoDtbRecord& node) {
        // The cast gives null for a node whose entity proc is not a dimension proc, and then no
        // object is made. A caller therefore has one null check for a wrong proc, a failed
        // creation and a failed read.
        auto* proc = dynamic_cast<CQoDimEntityProc*>(node.GetQoEntityProc(0));
        std::unique_ptr<CQoDimEntity> dim(proc != nullptr ? proc->CreateDimObject(&node) : nullptr);
        // CreateDimObject only yields the object, and Read fills it from the database. An object
        // whose read failed is dropped here so that no test edits a half-filled dimension.
        if (dim != nullptr && dim->Read(ctrl, no, node.GetElemNo()) < 0) dim.reset();
        return dim;
    }
    CQoDtbRecord Line(double x1, double y1, double x2, double y2, int tips = 0, int tipe = 0) {
        CQoDtbRecord r;
        const DtLine l{{x1, y1}, {x2, y2}};
        r.SetDtLine(&l);
        r.SetTip(tips, tipe);
        return r;
    }
};

// No reader makes such nodes: they are made here by hand, the way older drawings hold them.
TEST_F(SxfDimensionWrite, LegacyNodesAreWrittenFromTheirChildrenAndBlocks) {
    // A row pairs the line now in the drawing with the measured point in the node's block. The
    // block's own copy of the line stays (10, -5) to (10, 1) in each row, so the rows differ in
    // how far the drawing has moved away from it.
    struct Case {
        const char* what;
        DtLine ext2;      // the second extension line as the drawing holds it now
        DPoint ref2;      // its stored measured point
        std::int32_t present;
    };
    // The last two rows share the shift to x = 11 and the stored point (10.5, -6). They differ
    // only in the line's far end, y = 1 against y = 7, so the change of present from 1 to 0 is due
    // to that end alone.
    const Case cases[] = {
        {"unchanged", {{10, -5}, {10, 1}}, {10, -6}, 1},
        {"moved sideways, foot unchanged", {{11, -5}, {11, 1}}, {10.5, -6}, 1},
        {"stretched, foot moved", {{11, -5}, {11, 7}}, {10.5, -6}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous row left behind. BlockOf takes the first block of its name, so
        // an older node still in the database would be the one checked.
        ctrl->DeleteAll(no);
        SxfDimLinearParam block;
        // The block is given no arrows and no text flag. What the checks below find about them has
        // to come from the child records.
        block.version = 1;
        block.start = {0, 0};
        block.end = {10, 0};
        block.ext1 = {1, {0, -6}, {0, -5}, {0, 1}};
        block.ext2 = {1, c.ref2, {10, -5}, {10, 1}};
        BeginNode("BaseModule::Dimension::LINEAR_DIMENSION_[#1]", "CQoSxfDimLinearProc", block);
        // The dimension line has code 1 for its start and code 2 for its end. They differ so that
        // the checks on arrow1.direction and arrow2.direction would notice if the two ends were
        // swapped.
        Child(Line(0, 0, 10, 0, 12, 12), kSxfRoleDimLine, 1, 1.0, 2, 1.0);
        Child(Line(0, -5, 0, 1), kSxfRoleExtLine | kSxfRoleFirstSide, 0, 0, 0, 0);
        Child(Line(c.ext2.Start.x, c.ext2.Start.y, c.ext2.End.x, c.ext2.End.y), kSxfRoleExtLine | kSxfRoleSecondSide,
              0, 0, 0, 0);
        Text("10", 5, 1);
        ctrl->NodeEnd(no, -1);
        const std::string path = Save();
        // A fresh figure takes the saved file, so the blocks checked are those that came through
        // the file and not those still attached to the nodes in fig.
        CQoFig back{-1, DefaultFigServices()};
        const auto blocks = Blocks(path, &back);
        SxfDimLinearParam got;
        ASSERT_TRUE(BlockOf(blocks, "CQoSxfDimLinearSubProc", &got));
        EXPECT_EQ(got.end.x, 10);
        EXPECT_EQ(got.arrow1.mark, 1u);
        EXPECT_EQ(got.arrow1.direction, 1u);
        EXPECT_EQ(got.arrow2.direction, 2u);
        EXPECT_EQ(got.ext1.present, 1u);
        EXPECT_EQ(got.ext1.reference.y, -6);
        EXPECT_EQ(got.ext2.present, static_cast<std::uint32_t>(c.present));
        EXPECT_EQ(got.text, 1u);
    }

    // An angular node: an angle whose point on the arc is the stored one keeps the stored
    // value (360 here, where the arc says 0).
    {
        ctrl->DeleteAll(no);
        SxfDimAngularParam block;
        block.version = 1;
        block.centre = {0, 0};
        block.radius = 10;
        // 360 and 0 degrees name the same point (10, 0) on this circle of radius 10. The arc
        // record below says 0, so getting 360 back shows that the stored angle was used and not
        // the arc's.
        block.startAngle = 360;
        block.endAngle = 90;
        block.ext1 = {1, {12, 0}, {11, 0}, {15, 0}};
        block.ext2 = {1, {0, 12}, {0, 11}, {0, 15}};
        block.arrow1 = {1, 1, {10, 0}, 1.0};
        block.arrow2 = {1, 1, {0, 10}, 1.0};
        BeginNode("BaseModule::Dimension::ANGULAR_DIMENSION_[#3]", "CQoSxfDimAngularProc", block);
        CQoDtbRecord arc;
        const DtArc a{{0, 0}, 10, 0, 90, 0};
        arc.SetDtArc(&a);
        arc.SetTip(12, 12);
        Child(arc, kSxfRoleDimLine, 1, 1.0, 1, 1.0);
        Child(Line(11, 0, 15, 0), kSxfRoleExtLine | kSxfRoleFirstSide, 0, 0, 0, 0);
        Child(Line(0, 11, 0, 15), kSxfRoleExtLine | kSxfRoleSecondSide, 0, 0, 0, 0);
        Text("90°", 8, 8);
        ctrl->NodeEnd(no, -1);
        CQoFig back{-1, DefaultFigServices()};
        const auto blocks = Blocks(Save(), &back);
        SxfDimAngularParam got;
        ASSERT_TRUE(BlockOf(blocks, "CQoSxfDimAngularSubProc", &got));
        EXPECT_EQ(got.startAngle, 360);
        EXPECT_EQ(got.endAngle, 90);
        EXPECT_EQ(got.arrow2.position.y, 10);
        EXPECT_EQ(got.ext1.reference.x, 12);
        EXPECT_EQ(got.ext2.present, 1u);
    }

    // A label node whose leader has mark 0 and size 0: mark 9 at the figure's size for 9.
    ctrl->DeleteAll(no);
    // Apart from its version the label's block stays at its defaults. The three points and the
    // mark expected below must therefore come from the leader child.
    SxfDimLabelParam label;
    label.version = 1;
    BeginNode("BaseModule::Dimension::LABEL_[#2]", "CQoSxfDimLabelProc", label);
    CQoDtbRecord leader;
    // Three points with a bend at (5, 5). The check on second.x expects the 5 of this middle
    // point, and the count expects all three.
    const DPoint pts[3] = {{0, 0}, {5, 5}, {10, 5}};
    leader.SetDtPolyLine(CDtPolyLine(pts, 3, 0));
    Child(leader, kSxfRoleLeader, 1, 0.0, 0, 0);
    Text("注記", 10, 5);
    ctrl->NodeEnd(no, -1);
    CQoFig back{-1, DefaultFigServices()};
    const auto blocks = Blocks(Save(), &back);
    SxfDimLabelParam got;
    ASSERT_TRUE(BlockOf(blocks, "CQoSxfDimLabelSubProc", &got));
    EXPECT_EQ(got.count, 3u);
    EXPECT_EQ(got.mark, 9u);
    EXPECT_NEAR(got.size, CQoSfcConv::GetTipSize(&fig, 9), 1e-12);  // the file keeps 13 decimals
    EXPECT_EQ(got.second.x, 5);
}

TEST_F(SxfDimensionWrite, AnEditedDimensionIsWrittenFromItsGeometry) {
    Load();
    const Collect seen = DimensionsOf(&fig);
    ASSERT_EQ(seen.dims.size(), 10u);
    // Move the radius dimension: its marks go, and it is written where it now stands.
    CQoDtbRecord node = seen.dims[6].node;
    std::unique_ptr<CQoDimEntity> dim = DimensionAt(node);
    ASSERT_NE(dim, nullptr);
    dim->Move(5, 0);
    ASSERT_GT(dim->Update(ctrl), 0);
    // The record is read again after Update, since node still holds the state from before the
    // move. An answer of 0 from GetSubExAttr means that the SXF block is gone, so the save below
    // cannot fall back on the old positions.
    CQoDtbRecord moved;
    ctrl->Read(no, node.GetElemNo(), &moved);
    SxfDimRadiusParam stale;
    EXPECT_EQ(SxfDimSub<CQoSxfDimRadiusSubProc>().GetSubExAttr(&moved, &stale), 0);

    CQoFig back{-1, DefaultFigServices()};
    const auto blocks = Blocks(Save(), &back);
    SxfDimRadiusParam got;
    ASSERT_TRUE(BlockOf(blocks, "CQoSxfDimRadiusSubProc", &got));
    // Both positions are expected with the move of 5 in x included. They stay 10 apart, as moving
    // a dimension does not change its length.
    EXPECT_NEAR(got.start.x, 55, 1e-9);
    EXPECT_NEAR(got.arrow.position.x, 65, 1e-9);
    EXPECT_EQ(got.arrow.direction, 1u);
}

// A text of two lines (the escape and "_" break the line) whose dimension string differs
// from what is shown: the dimension takes the line that holds the string where a
// character starts. "\x83\x52" (a katakana)
// followed by "5" holds the bytes of "R5" from its trail byte on, and is not that line.
TEST_F(SxfDimensionWrite, TheDimensionStringIsFoundWhereACharacterStarts) {
    Load();
    const Collect seen = DimensionsOf(&fig);
    ASSERT_FALSE(seen.dims.empty());
    CQoDtbRecord node = seen.dims[0].node;
    std::unique_ptr<CQoDimEntity> dim = DimensionAt(node);
    auto* linear = dynamic_cast<CQoDimension*>(dim.get());
    ASSERT_NE(linear, nullptr);
    // The object read may hold several dimensions. The first one is used when it can be found, and
    // otherwise the object itself is taken as the single dimension.
    if (CQoDimension* single = linear->FindDimension(0); single != nullptr) linear = single;
    CQoDimText* text = nullptr;
    // GetEntNext hands out the entity at pos and moves pos on. The cast skips entities that are
    // not text, and the loop ends at the first text found or at the end of the list.
    POSITION pos = linear->GetEntHeadPosition();
    while (pos != nullptr && text == nullptr) text = dynamic_cast<CQoDimText*>(linear->GetEntNext(pos));
    ASSERT_NE(text, nullptr);
    // The literal is split after \x52 because a hexadecimal escape takes as many hex digits as
    // follow, so the 5 would become part of it. The bytes are 83 52 35, and 52 35 is also how R5
    // is written, which makes a plain byte search match in the middle of the first character.
    ASSERT_NE(text->ModifyDimString("R5", "\x83\x52" "5\x1b_", nullptr), 0);
    ASSERT_GT(dim->Update(ctrl), 0);

    const std::vector<std::string> written = FeatureFields(ReadFile(Save()), "linear_dim_feature");
    ASSERT_FALSE(written.empty());
    // Both checks are needed. The first shows that the string was written, the second that the
    // line which only seems to contain it was not written in its place.
    EXPECT_NE(std::find(written.begin(), written.end(), "R5"), written.end());
    EXPECT_EQ(std::find(written.begin(), written.end(), "\x83\x52" "5"), written.end());
}

TEST_F(SxfDimensionWrite, ABentRadiusBecomesALabel) {
    DimInfo info{};
    fig.GetFigInt()->GetDimInfo(&info);
    CQoDimRadius radius(&fig);
    radius.SetDimInfo(&info);
    const DPoint centre{0, 0};
    // A full circle of radius 10 about the origin. The two points given to MakeDimension, (20, 10)
    // and (30, 10), lie outside it and are not in line with the centre, which gives the dimension
    // line its bend.
    const CDtArc circle(&centre, 10, 0, 360, 1, 0);
    radius.SetTarget(&circle);
    ASSERT_NE(radius.MakeDimension(DPoint{20, 10}, DPoint{30, 10}, nullptr, nullptr), 0);
    ASSERT_GT(radius.Write(ctrl, no, 1), 0);
    CQoFig back{-1, DefaultFigServices()};
    const auto blocks = Blocks(Save(), &back);
    SxfDimLabelParam label;
    ASSERT_TRUE(BlockOf(blocks, "CQoSxfDimLabelSubProc", &label));
    // The three points of the bent line survive as the label's leader. The check that follows
    // makes sure that the same dimension was not written a second time as a radius.
    EXPECT_EQ(label.count, 3u);
    SxfDimRadiusParam none;
    EXPECT_FALSE(BlockOf(blocks, "CQoSxfDimRadiusSubProc", &none));
}

TEST_F(SxfDimensionWrite, ABalloonOnAnUnevenlyScaledLayerGoesOutAsPlainElements) {
    Load();
    // The balloon's layer scaled (2, 1).
    const Collect seen = DimensionsOf(&fig);
    ASSERT_EQ(seen.dims.size(), 10u);
    const CQoDtbRecord* leader = nullptr;
    // The parts are told apart by their class bits: this test takes 0x10 for the leader and 0x2
    // for the text. The pointer refers into seen, so seen has to outlive it.
    for (const CQoDtbRecord& p : seen.dims[9].parts)
        if ((ClassOf(p) & 0x10) != 0) leader = &p;
    ASSERT_NE(leader, nullptr);
    CQoLayer* layer = fig.GetLayerCtrl()->GetLayer(static_cast<int>(leader->GetLayNo()));
    ASSERT_NE(layer, nullptr);
    layer->SetScaleXY(1);
    layer->SetScale(2, 1, 1, 1);
    // Taken before the save, to be compared with the same record read again afterwards. It is a
    // copy, so it cannot follow a change the writer makes in the database.
    CQoDtbRecord textBefore;
    for (const CQoDtbRecord& p : seen.dims[9].parts)
        if ((ClassOf(p) & 0x2) != 0) textBefore = p;

    const std::string file = ReadFile(Save());
    // No balloon feature anywhere in the file: its leader and circle went out as plain
    // elements.
    EXPECT_EQ(file.find("balloon_feature"), std::string::npos);
    EXPECT_NE(file.find("polyline_feature"), std::string::npos);
    SxfDimBalloonParam balloon;
    // The user's figure is as it was: the balloon keeps its mark and its text its size.
    CQoDtbRecord node;
    // Read anew from the database and not taken from seen, which was collected before the save and
    // would show the old state whatever the writer did.
    ctrl->Read(no, seen.dims[9].node.GetElemNo(), &node);
    EXPECT_EQ(SxfDimSub<CQoSxfDimBalloonSubProc>().GetSubExAttr(&node, &balloon), 1);
    CQoDtbRecord textAfter;
    ctrl->Read(no, textBefore.GetElemNo(), &textAfter);
    DPoint b1{}, b2{};
    ChrInfo i1{}, i2{};
    int s1 = 0, s2 = 0;
    textBefore.GetDtChar(&b1, &i1, &s1);
    textAfter.GetDtChar(&b2, &i2, &s2);
    EXPECT_EQ(i1.Height, i2.Height);
    EXPECT_EQ(i1.Width, i2.Width);
}

// A balloon in a placed part's definition is seen under the placement's scale, and its
// circle under the scale of the sheet the definition was folded from.
TEST_F(SxfDimensionWrite, ABalloonOfAPlacedPartTakesThePlacementAndSheetScales) {
    // A radius is compared only where a balloon is expected, so the 0 in the first row is never
    // looked at.
    struct Case {
        const char* what;
        DPoint zoom;
        double sheet;  // the definition's sheet scale, 0 for no sheet geometry
        bool balloon;
        double radius;
    };
    // The expected radii follow from a circle of 2.5 in the definition. Placed at (2, 2) it
    // becomes 2.5 * 2 = 5, and a sheet scale of 2 brings that down to 5 / 2 = 2.5. With (2, 1) the
    // two directions differ and the circle would no longer be one.
    const Case cases[] = {
        {"placed (2, 1): plain elements", {2, 1}, 0, false, 0},
        {"placed (2, 2)", {2, 2}, 0, true, 5},
        {"folded from a 1:2 sheet", {2, 2}, 2, true, 2.5},
    };
    // The balloon's layer, unscaled.
    if (fig.GetLayerCtrl()->GetLayer(1) == nullptr) {
        CQoLayer layer;
        layer.SetName("風船");
        fig.GetLayerCtrl()->Add(layer, 1);
    }
    ASSERT_NE(fig.GetLayerCtrl()->GetLayer(1), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ctrl->DeleteAll(no);
        CQoArrangeCtrl arrange(&fig);
        const int parts = arrange.GetDtbNo();
        // The part database is emptied as well as the drawing. Otherwise the definition of the
        // same name from the previous row would still be there.
        ctrl->DeleteAll(parts);
        const char* name = "BaseModule::Figure::風船";
        _ArrangeExAttr attr{};
        attr.Zoom = {1, 1};
        // The definition has to be written before its placement, because the number returned here
        // is what the placement links to. Zero means that it could not be begun.
        const std::uint32_t def = arrange.WriteBegin(parts, 0xFFFF, name, 0, &attr, nullptr);
        ASSERT_NE(def, 0u);
        DimInfo info{};
        fig.GetFigInt()->GetDimInfo(&info);
        CQoDimBalloon balloon(&fig);
        balloon.SetDimInfo(&info);
        const DPoint pts[2] = {{0, 0}, {20, 20}};
        CDtPolyLine leader(pts, 2, 0);
        ASSERT_EQ(balloon.MakeDimension(leader, "12", nullptr), 1);
        ASSERT_GT(balloon.Write(ctrl, parts, 1), 0);
        if (c.sheet != 0) {
            // The sheet scale is stored twice, at byte offsets 32 and 48, and the rest stays zero.
            // memcpy is used because the block is a plain byte array with no promise of alignment
            // for a double. It is attached while the definition is still open, before WriteEnd.
            std::uint8_t geometry[56] = {};
            std::memcpy(geometry + 32, &c.sheet, sizeof c.sheet);
            std::memcpy(geometry + 48, &c.sheet, sizeof c.sheet);
            ASSERT_NE(arrange.WriteAttrData(parts, 0x10000, geometry, sizeof geometry), 0);
        }
        arrange.WriteEnd(parts);
        _ArrangeExAttr place{};
        // Only the placement carries the row's zoom, as the definition was begun with (1, 1). The
        // scale under test therefore enters once.
        place.Zoom = c.zoom;
        place.Link = def;
        ASSERT_NE(arrange.WriteBegin(no, 0xFFFF, name, 0, &place, nullptr), 0u);
        arrange.WriteEnd(no);

        const std::vector<std::string> written = FeatureFields(ReadFile(Save()), "balloon_feature");
        EXPECT_EQ(!written.empty(), c.balloon);
        if (!c.balloon) continue;
        // Guards the index below: a feature with fewer than ten fields fails here and is not read
        // past its end.
        ASSERT_GT(written.size(), 9u);
        EXPECT_NEAR(std::stod(written[9]), c.radius, 1e-6);  // the circle's radius
    }
}

TEST(SxfDimensionReadFailure, ADimensionTheKernelCannotBuildIsLoggedAndSkipped) {
    platform::files::TestFolder folder("sxfdim-fail");
    const std::string path = folder.path() + "/flat.sfc";
    ASSERT_TRUE(OpenForWriting(path, 1));
    // The file is made with the exchange calls directly, because the fixture writer does not
    // supply a dimension like this one. The layer is added before the feature that refers to it as
    // number 1.
    qoSXFAddLayer("L", 1);
    QoSxfFeatureRecord f{};
    f.kind = kQoSxfDimLinear;
    f.dimLinear.layer = f.dimLinear.color = f.dimLinear.lineType = f.dimLinear.lineWidth = 1;
    // Both ends are at (5, 0), the y values being zero from the initialiser, so the distance
    // between them is 0.
    f.dimLinear.startX = f.dimLinear.endX = 5;  // no length to measure
    qoSXFAddFeature(0, &f);
    ASSERT_GE(qoSXFWriteFile(), 0);
    CQoFig fig{-1, DefaultFigServices()};
    SyncLog sync;
    // The load as a whole still has to succeed. One dimension that cannot be built costs a log
    // entry and not the rest of the drawing.
    ASSERT_EQ(SavrelSfcConverter().DoLoad(path.c_str(), &fig, &sync, CQoConverter::LoadNormal), 1);
    bool logged = false;
    for (const auto& [kind, text] : sync.logs) logged = logged || text.find("寸法を作成できません") != std::string::npos;
    EXPECT_TRUE(logged);
    const Collect seen = DimensionsOf(&fig);
    EXPECT_TRUE(seen.dims.empty());
    // Asked directly, the reader answers the failure.
    CQoSfcConv conv;
    // Two entries, both 1, so that the feature's layer code 1 is a valid index into the map. The
    // converter is used here without a load that would have filled it.
    conv.m_arrLayerMap.assign(2, 1);
    SxfReadContext context;
    context.figure = &fig;
    context.converter = &conv;
    EXPECT_EQ(conv.ReadLinearDim(seen.ctrl, seen.no, &f, nullptr, &context), 0);
}

}  // namespace

namespace {

TEST_F(SxfDimensionWrite, AMirroredAngleIsWrittenFromItsCounterClockwiseStart) {
    Load();
    const Collect seen = DimensionsOf(&fig);
    ASSERT_EQ(seen.dims.size(), 10u);
    CQoDtbRecord node = seen.dims[3].node;
    std::unique_ptr<CQoDimEntity> dim = DimensionAt(node);
    ASSERT_NE(dim, nullptr);
    // About the vertical through the centre: the arc from 0 to 90 now runs from 180 back to 90.
    dim->Mirror(DPoint{0, 0}, DPoint{0, 1});
    ASSERT_GT(dim->Update(ctrl), 0);
    CQoFig back{-1, DefaultFigServices()};
    const auto blocks = Blocks(Save(), &back);
    SxfDimAngularParam got;
    ASSERT_TRUE(BlockOf(blocks, "CQoSxfDimAngularSubProc", &got));
    // Mirroring turns an angle t into 180 - t, so 0 becomes 180 and 90 stays 90. Read
    // counter-clockwise, the arc then starts at 90 and ends at 180, which swaps the roles of its
    // two ends.
    EXPECT_NEAR(got.startAngle, 90, 1e-6);
    EXPECT_NEAR(got.endAngle, 180, 1e-6);
    // Arrow 1 and extension line 1 stand at the counter-clockwise start (90 degrees).
    EXPECT_NEAR(got.arrow1.position.x, 0, 1e-6);
    // The positions fit a centre at (0, 100) and a radius of 10: the point at 90 degrees is (0,
    // 110) and the one at 180 degrees is (-10, 100). If only the angles were swapped and not the
    // arrows, arrow 1 would be at x = -10.
    EXPECT_NEAR(got.arrow1.position.y, 110, 1e-6);
    EXPECT_NEAR(got.arrow2.position.x, -10, 1e-6);
    EXPECT_NEAR(got.ext1.start.x, 0, 1e-6);
    EXPECT_NEAR(got.ext2.start.y, 100, 1e-6);
}

}  // namespace
