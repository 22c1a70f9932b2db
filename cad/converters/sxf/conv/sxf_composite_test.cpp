// Composite figures on saving: part names made from node names, and parts, part figures
// and drawing groups that read back as the same placements of the same definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/conv/sxf_conv_testing.h"
#include "cad/converters/sxf/conv/sxf_feature_record.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/calc/records.h"
#include "cad/kernel/dimension/qo_dim_leader.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "platform/files/test_folder.h"

namespace {

using namespace savrel::testing;

// The record stands alone, outside any database: the naming functions tested here need just its
// type and its node name.
CQoDtbRecord NodeNamed(const char* name) {
    CQoDtbRecord r;
    r.SetEtype(kEtypeNode);
    r.SetDtNode(name);
    return r;
}

// The kind depends on the prefix, the bracketed tag and the text after it. [#G12]_pipe is 3, but
// the same tag followed by a $$CONTOUR$$ name is 6. A tag counts only when well formed: [#Gx] has
// a letter where digits belong, and [#P]a lacks the underscore, so both give 0. The Group prefix
// gives 0 even with a valid tag.
TEST(Composite, KindsOfNodeNames) {
    struct Case {
        const char* name;
        int kind;
    };
    for (const Case& c : {Case{"BaseModule::Figure::[#FM]_a", 1}, Case{"BaseModule::Figure::[#FG3]_a", 2},
                          Case{"BaseModule::Figure::[#G12]_$$CONTOUR$$100$$pipe", 6},
                          Case{"BaseModule::Figure::[#G12]_pipe", 3}, Case{"BaseModule::Figure::[#P]_bolt", 4},
                          Case{"BaseModule::Figure::[#A]_x", 7}, Case{"BaseModule::Figure::[#Gx]_a", 0},
                          Case{"BaseModule::Figure::[#P]a", 0}, Case{"BaseModule::Figure::plain", 0},
                          Case{"BaseModule::Symbol::SXF_MARKER_1", 5}, Case{"BaseModule::Symbol::other", 0},
                          Case{"BaseModule::Group::[#P]_bolt", 0}}) {
        const CQoDtbRecord r = NodeNamed(c.name);
        EXPECT_EQ(ClassifyFigureNode(&r), c.kind) << c.name;
    }
    CQoDtbRecord line;
    // A record that is not a node has no kind, whatever else it holds.
    line.SetEtype(kEtypeLine);
    EXPECT_EQ(ClassifyFigureNode(&line), 0);
}

TEST(Composite, PartNamesOfNodes) {
    struct Case {
        const char* name;
        int withCounter;
        unsigned counter;
        const char* part;
    };
    // The module prefix and a well-formed tag are dropped: [#P3]_bolt gives bolt. [#Pq] is no
    // valid tag and stays part of the name. "Unit::" leaves nothing behind, so with counter 7 the
    // suffix alone makes the name, _[#7].
    for (const Case& c : {Case{"BaseModule::Figure::[#P3]_bolt", 0, 0, "bolt"},
                          Case{"BaseModule::Group::Unit::", 1, 7, "_[#7]"},
                          Case{"BaseModule::Union::[#A]_walls", 0, 0, "walls"},
                          Case{"BaseModule::Group::pipes", 0, 0, "pipes"},
                          // An earlier suffix is replaced, not followed by a second one.
                          Case{"BaseModule::Group::pipes_[#4]", 1, 9, "pipes_[#9]"},
                          Case{"BaseModule::Figure::[#Pq]_z", 0, 0, "[#Pq]_z"},
                          Case{"loose", 0, 0, "loose"}}) {
        const CQoDtbRecord r = NodeNamed(c.name);
        char out[kSxfNameBufferBytes] = {};
        ASSERT_EQ(MakeSxfNodeName(&r, out, c.withCounter, c.counter), 1) << c.name;
        EXPECT_STREQ(out, c.part) << c.name;
    }
    // A long name is cut to leave room for its suffix, never inside a double-byte
    // character.
    std::string longName = "BaseModule::Group::a";
    // Each pair of bytes is one double-byte character. The single "a" before them makes the pairs
    // start at odd offsets, so a cut that merely rounds to an even length would split one.
    for (int i = 0; i < 200; ++i) longName += "\x8a\xbf";
    const CQoDtbRecord r = NodeNamed(longName.c_str());
    char out[kSxfNameBufferBytes] = {};
    ASSERT_EQ(MakeSxfNodeName(&r, out, 1, 12), 1);
    const std::string made = out;
    // The 401 bytes after the prefix shrink to 255: the "a", 124 whole pairs and the six
    // characters of _[#12].
    EXPECT_EQ(made.size(), 1u + 2 * 124 + 6);
    EXPECT_EQ(made.substr(made.size() - 6), "_[#12]");
    CQoDtbRecord line;
    line.SetEtype(kEtypeLine);
    EXPECT_EQ(MakeSxfNodeName(&line, out, 0, 0), 0);
}

// A drawing part "bolt" placed twice, a part figure "single" placed once, a drawing group
// and a nested unnamed group.
bool WriteParts(const std::string& path, int mode) {
    // Mode 1 writes the sfc form and mode 2 the p21 form. The order matters: the layers come first
    // because features refer to them by number, then the sheet, then the definitions with their
    // members, and last the placements that refer to the definitions by name. The first call that
    // fails ends the function with false.
    if (!OpenForWriting(path, mode)) return false;
    qoSXFAddLayer("base", 1);
    qoSXFAddLayer("second", 1);
    QoSxfAssemblyInfo sheet{};
    sheet.kind = kQoSxfSheet;
    SetText(sheet.name, "plan");
    sheet.type = 3;
    if (qoSXFAddAssembly(&sheet) <= 0) return false;
    auto line = [](double x0, double y0, double x1, double y1) {
        QoSxfFeatureRecord r{};
        r.kind = kQoSxfLine;
        // The first value is the layer number, the last four are the end points.
        r.line = {1, 1, 1, 1, 0, x0, y0, x1, y1};
        return r;
    };
    // Returns the handle under which the members are added. The type tells the figures apart: 4
    // for a drawing part, 1 for a part figure, 3 for a drawing group.
    auto figure = [](const char* name, int type) {
        QoSxfAssemblyInfo a{};
        a.kind = kQoSxfSymbol;
        SetText(a.name, name);
        a.type = type;
        return qoSXFAddAssembly(&a);
    };
    auto place = [](const char* name, int type, int layer, double x, double y, double angle, double sx,
                    double sy) {
        QoSxfFeatureRecord r{};
        r.kind = kQoSxfFigLocate;
        r.figLocate.layer = layer;
        SetText(r.figLocate.name, name);
        r.figLocate.x = x;
        r.figLocate.y = y;
        r.figLocate.angle = angle;
        r.figLocate.scaleX = sx;
        r.figLocate.scaleY = sy;
        r.figLocate.symbolType = type;
        // Handle 0 is the sheet, so the placements lie there and not inside another figure.
        return qoSXFAddFeature(0, &r) > 0;
    };
    const std::int32_t bolt = figure("bolt", 4);
    const QoSxfFeatureRecord a = line(0, 0, 1, 1), b = line(1, 1, 2, 0);
    if (bolt <= 0 || qoSXFAddFeature(bolt, &a) <= 0 || qoSXFAddFeature(bolt, &b) <= 0) return false;
    const std::int32_t single = figure("single", 1);
    const QoSxfFeatureRecord c = line(0, 0, 5, 0);
    if (single <= 0 || qoSXFAddFeature(single, &c) <= 0) return false;
    const std::int32_t group = figure("pipes", 3);
    const QoSxfFeatureRecord d = line(3, 3, 4, 4), e = line(4, 4, 5, 3);
    if (group <= 0 || qoSXFAddFeature(group, &d) <= 0 || qoSXFAddFeature(group, &e) <= 0) return false;
    // The two bolts differ in layer, position, angle and scale, so a mix-up between them would
    // show. "single" is placed on layer 0, which means no layer, and "pipes" lies unscaled at the
    // origin, so its members keep their coordinates.
    if (!place("bolt", 4, 1, 10, 20, 30, 2, 3) || !place("bolt", 4, 2, 50, 60, 0, 1, 1) ||
        !place("single", 1, 0, 100, 0, 90, 1, 1) || !place("pipes", 3, 1, 0, 0, 0, 1, 1))
        return false;
    return qoSXFWriteFile() >= 0;
}

struct Placed {
    std::string name;
    double x, y, angle, sx, sy;
    int members;  // of its definition, at every depth
    bool operator==(const Placed&) const = default;
};

// The callback can carry only a long, so the address of the counter travels in it. Nodes are not
// counted themselves, just the records that are not nodes; returning 0 lets the walk go on.
int CountLeaves(std::uint32_t, CQoDtbRecord* r, long data) {
    if (r->GetEtype() != kEtypeNode) ++*reinterpret_cast<int*>(data);
    return 0;
}

// The placements of the standard database with the size of their definitions, and the
// plain records of its groups.
struct Drawing {
    std::vector<Placed> placed;
    // Records that belong to no placement, including those inside plain groups.
    int loose = 0;
};

// Sorts the records of the standard database into three cases: a plain record counts as loose, a
// node without arrange attributes is a group whose leaves count as loose, and a node with them is
// a placement. For a placement the members are counted in the definition it links to, which lies
// in the database of the arrange controller. The walk state is passed through the callback's long,
// as in CountLeaves.
Drawing Read(CQoFig& fig) {
    struct Walk {
        CQoFig* fig;
        Drawing d;
        static int Visit(std::uint32_t, CQoDtbRecord* r, long data) {
            auto* w = reinterpret_cast<Walk*>(data);
            if (r->GetEtype() != kEtypeNode) {
                ++w->d.loose;
                return 0;
            }
            // Only a placement carries these attributes; their absence marks a plain group.
            const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(r);
            if (attr == nullptr) {
                r->LoopChildLink(1, &CountLeaves, reinterpret_cast<long>(&w->d.loose));
                return 0;
            }
            // Stays 0 when the definition cannot be read, so a broken link shows up as a wrong
            // member count.
            int members = 0;
            CQoArrangeCtrl arrange(w->fig);
            CQoDtbRecord definition;
            if (w->fig->GetDtbCtrl()->Read(arrange.GetDtbNo(), attr->Link, &definition) >= 0)
                definition.LoopChildLink(1, &CountLeaves, reinterpret_cast<long>(&members));
            w->d.placed.push_back(
                {r->GetDtNode(), attr->Pos.x, attr->Pos.y, attr->Angle, attr->Zoom.x, attr->Zoom.y, members});
            return 0;
        }
    } walk{&fig, {}};
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    // The members of a group must not be visited on their own as well, or they would count twice;
    // the round-trip test relies on this when it expects 2 loose records for one group of two
    // lines.
    ctrl->LoopRead(ctrl->FindName("STANDARD DTB"), 0x500, Walk::Visit, reinterpret_cast<long>(&walk));
    return walk.d;
}

// Runs the same round trip for both file forms: write a known file, load it, save it with the
// matching converter, load the result into a fresh figure and compare the two readings.
TEST(Composite, PartsAndGroupsReadBackAsTheSamePlacements) {
    for (const int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        platform::files::TestFolder folder(mode == 1 ? "savrel-parts-sfc" : "savrel-parts-p21");
        const std::string ext = mode == 1 ? ".sfc" : ".p21";
        const std::string first = folder.path() + "/plan" + ext, second = folder.path() + "/again" + ext;
        ASSERT_TRUE(WriteParts(first, mode));
        CQoFig fig{-1, DefaultFigServices()};
        ASSERT_EQ(qoGetFigManager().DoLoad(first.c_str(), &fig, nullptr, nullptr), 1);
        const Drawing before = Read(fig);
        // Two placements of "bolt" and one of "single"; "pipes" is read as a group node and not as
        // a placement.
        ASSERT_EQ(before.placed.size(), 3u);
        EXPECT_EQ(before.loose, 2);  // the group's members

        CQoSfcConv& conv = mode == 1 ? SavrelSfcConverter() : SavrelP21Converter();
        ASSERT_EQ(conv.DoSave(second.c_str(), &fig, nullptr, nullptr), 1);
        // The twice-placed part stays a drawing part, the once-placed one a part figure,
        // the group a drawing group; the part figure is placed on no layer.
        if (mode == 1) {
            const std::string text = ReadFile(second);
            // The sfc form writes its strings between \' marks, hence the doubled backslashes. The
            // checks are limited to this form because p21 spells the same features differently.
            for (const char* line : {"sfig_org_feature(\\'bolt\\','4')", "sfig_org_feature(\\'single\\','1')",
                                     "sfig_org_feature(\\'pipes\\','3')", "sfig_locate_feature('0',\\'single\\'"})
                EXPECT_NE(text.find(line), std::string::npos) << line;
        }

        CQoFig again{-1, DefaultFigServices()};
        ASSERT_EQ(qoGetFigManager().DoLoad(second.c_str(), &again, nullptr, nullptr), 1);
        const Drawing after = Read(again);
        ASSERT_EQ(after.placed.size(), before.placed.size());
        // Compared by index, so saving and loading must also keep the order of the placements. The
        // numbers have passed through text, which is why they are compared with a tolerance.
        for (std::size_t i = 0; i < before.placed.size(); ++i) {
            SCOPED_TRACE(before.placed[i].name);
            EXPECT_EQ(after.placed[i].name, before.placed[i].name);
            EXPECT_NEAR(after.placed[i].x, before.placed[i].x, 1e-9);
            EXPECT_NEAR(after.placed[i].y, before.placed[i].y, 1e-9);
            EXPECT_NEAR(after.placed[i].angle, before.placed[i].angle, 1e-9);
            EXPECT_NEAR(after.placed[i].sx, before.placed[i].sx, 1e-9);
            EXPECT_NEAR(after.placed[i].sy, before.placed[i].sy, 1e-9);
            EXPECT_EQ(after.placed[i].members, before.placed[i].members);
        }
        EXPECT_EQ(after.loose, before.loose);
    }
}

// One line on each of five layers.
bool WriteLayered(const std::string& path) {
    // Layers are numbered in the order they are added, so "a" is 1 and "e" is 5; the line on layer
    // n runs at y = 10 n, which keeps the five apart.
    if (!OpenForWriting(path, 1)) return false;
    for (const char* name : {"a", "b", "c", "d", "e"}) qoSXFAddLayer(name, 1);
    QoSxfAssemblyInfo sheet{};
    sheet.kind = kQoSxfSheet;
    SetText(sheet.name, "plan");
    sheet.type = 3;
    if (qoSXFAddAssembly(&sheet) <= 0) return false;
    for (int layer = 1; layer <= 5; ++layer) {
        QoSxfFeatureRecord r{};
        r.kind = kQoSxfLine;
        r.line = {layer, 1, 1, 1, 0, 0, 10.0 * layer, 100, 10.0 * layer};
        if (qoSXFAddFeature(0, &r) <= 0) return false;
    }
    return qoSXFWriteFile() >= 0;
}

// The drawing of the five layers read from its file, and saved again as another.
class LayeredDrawing : public ::testing::Test {
protected:
    // Each test starts from its own freshly loaded figure and can change layers and records
    // without touching the others.
    void SetUp() override {
        const std::string first = folder.path() + "/plan.sfc";
        ASSERT_TRUE(WriteLayered(first));
        ASSERT_EQ(qoGetFigManager().DoLoad(first.c_str(), &fig, nullptr, nullptr), 1);
    }
    // The text of the file saved again.
    std::string SaveAgain() {
        // The non-fatal check is needed here, as the fatal one cannot be used in a function that
        // returns a value.
        EXPECT_EQ(SavrelSfcConverter().DoSave(again.c_str(), &fig, nullptr, nullptr), 1);
        return ReadFile(again);
    }

    // Must stay declared ahead of the path below, which is built from it: members are initialised
    // in the order of their declaration.
    platform::files::TestFolder folder{"savrel-layered"};
    const std::string again = folder.path() + "/again.sfc";
    CQoFig fig{-1, DefaultFigServices()};
};

// Layers with the same scale share one part: "a" and "c" are both 1:100, "b" is 1:50, "d" has
// different scales in x and y, and "e" stays 1:1 and is not moved.
TEST_F(LayeredDrawing, ScaledLayersBecomePartsPlacedAtTheirScale) {
    CQoLayerCtrl* layers = fig.GetLayerCtrl();
    ASSERT_EQ(layers->GetLayer("a")->SetScale(1, 100, 1, 100), 1);
    ASSERT_EQ(layers->GetLayer("b")->SetScale(1, 50, 1, 50), 1);
    ASSERT_EQ(layers->GetLayer("c")->SetScale(1, 100, 1, 100), 1);
    // Switches the layer to separate x and y scales before the two different ones are set.
    layers->GetLayer("d")->SetScaleXY(1);
    ASSERT_EQ(layers->GetLayer("d")->SetScale(1, 100, 1, 200), 1);
    // A group reaching into a scaled layer is dissolved first: only its member there moves.
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int no = ctrl->FindName("STANDARD DTB");
    // 65535 gives the node no layer of its own; its two lines lie on "a" and "e", so one belongs
    // in a scaled part and the other does not.
    const int group = ctrl->WriteNodeBegin(no, 65535, "BaseModule::Group::mixed", 0);
    ctrl->Write(no, static_cast<int>(layers->GetLayer("a")->GetNo()), DtLine{{0, 200}, {50, 200}},
                LinAttr{0, 1, 0, 0, 0, 0});
    ctrl->Write(no, static_cast<int>(layers->GetLayer("e")->GetNo()), DtLine{{0, 210}, {50, 210}},
                LinAttr{0, 1, 0, 0, 0, 0});
    ctrl->WriteNodeEnd(no, group);

    const std::string text = SaveAgain();
    for (const char* name : {"QSK Scale(1/100)", "QSK Scale(1/50)", "QSK Scale(1/100 : 1/200)"})
        EXPECT_NE(text.find(std::string("sfig_org_feature(\\'") + name + "\\','1')"), std::string::npos) << name;
    // The user's figure keeps its records where they were.
    EXPECT_EQ(Read(fig).placed.size(), 0u);
    // The five lines of the file and the two in the group, with no placement among them: the
    // regrouping for output must not reach the figure being saved.
    EXPECT_EQ(Read(fig).loose, 7);

    CQoFig back{-1, DefaultFigServices()};
    ASSERT_EQ(qoGetFigManager().DoLoad(again.c_str(), &back, nullptr, nullptr), 1);
    const Drawing after = Read(back);
    // The line of "e" and the group's member on "e".
    EXPECT_EQ(after.loose, 2);  // on the 1:1 layer
    struct Expected {
        const char* name;
        double sx, sy;
        int members;
    };
    // The 1/100 part holds the lines of "a" and "c" and the group's member on "a", 3 in all. With
    // 1 and 1 in the other parts and 2 loose records this makes the 7 of the source. The scales
    // are the plain quotients, such as 1/200 = 0.005.
    const Expected expected[] = {{"BaseModule::Figure::[#FM]_QSK Scale(1/100)", 0.01, 0.01, 3},
                                 {"BaseModule::Figure::[#FM]_QSK Scale(1/50)", 0.02, 0.02, 1},
                                 {"BaseModule::Figure::[#FM]_QSK Scale(1/100 : 1/200)", 0.01, 0.005, 1}};
    ASSERT_EQ(after.placed.size(), 3u);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        // Looked up by name, so the test does not depend on the order in which the parts are
        // written.
        const auto at = std::find_if(after.placed.begin(), after.placed.end(),
                                     [&](const Placed& p) { return p.name == e.name; });
        ASSERT_NE(at, after.placed.end());
        EXPECT_NEAR(at->sx, e.sx, 1e-12);
        EXPECT_NEAR(at->sy, e.sy, 1e-12);
        EXPECT_EQ(at->members, e.members);
    }
}

// A kernel dimension on a scaled layer moves into the scaled part whole and is written as
// a dimension there, not dissolved into its lines and text.
TEST_F(LayeredDrawing, AKernelDimensionOnAScaledLayerStaysADimension) {
    CQoLayer* a = fig.GetLayerCtrl()->GetLayer("a");
    ASSERT_EQ(a->SetScale(1, 100, 1, 100), 1);
    DimInfo info{};
    // Starts from the figure's own dimension settings, so the leader does not depend on values
    // made up here.
    fig.GetFigInt()->GetDimInfo(&info);
    CQoDimLeader leader(&fig);
    leader.SetDimInfo(&info);
    const DPoint pts[3] = {{0, 0}, {20, 20}, {40, 20}};
    CDtPolyLine line(pts, 3, 0);
    ASSERT_EQ(leader.MakeDimension(line, DPoint{40, 20}, "注記", nullptr), 1);
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    // Written on layer "a", whose scale was set above, so saving has to move it into the scaled
    // part.
    ASSERT_GT(leader.Write(ctrl, ctrl->FindName("STANDARD DTB"), static_cast<int>(a->GetNo())), 0);

    const std::string text = SaveAgain();
    // This is the check that matters: a dimension dissolved into lines and text would leave no
    // label_feature. The part checked next would exist anyway, because of the line already on "a".
    EXPECT_NE(text.find("label_feature"), std::string::npos);
    EXPECT_NE(text.find("sfig_org_feature(\\'QSK Scale(1/100)\\','1')"), std::string::npos);
}

// A symbol without a layer of its own is placed on the layer of the node it lies in.
TEST_F(LayeredDrawing, ASymbolWithoutALayerIsPlacedOnItsFathersLayer) {
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int no = ctrl->FindName("STANDARD DTB");
    const int b = static_cast<int>(fig.GetLayerCtrl()->GetLayer("b")->GetNo());
    // The group node itself carries layer "b", while the symbols inside it are written with 65535,
    // no layer; that makes the group the only node to take a layer from.
    const int group = ctrl->WriteNodeBegin(no, b, "BaseModule::Group::valves", 0);
    for (const double y : {300.0, 320.0}) {
        const int symbol = ctrl->WriteNodeBegin(no, 65535, "BaseModule::Symbol::valve", 0);
        ctrl->Write(no, b, DtLine{{0, y}, {10, y}}, LinAttr{0, 1, 0, 0, 0, 0});
        ctrl->WriteNodeEnd(no, symbol);
    }
    ctrl->WriteNodeEnd(no, group);
    const std::string text = SaveAgain();
    EXPECT_NE(text.find("sfig_locate_feature('2',\\'valve\\'"), std::string::npos);  // "b" is the second layer
    // Layer 0 would mean that a symbol was placed without looking at its father; neither of the
    // two may be.
    EXPECT_EQ(text.find("sfig_locate_feature('0',\\'valve\\'"), std::string::npos);
}

TEST_F(LayeredDrawing, WithoutScaledLayersNothingMoves) {
    // The drawing has no groups or symbols, so any figure definition in the text could only come
    // from the handling of scaled layers.
    EXPECT_EQ(SaveAgain().find("sfig_org_feature"), std::string::npos);
}

TEST(Composite, GroupsWithoutNamesOrWithTheSameNameGetNumberedNames) {
    platform::files::TestFolder folder("savrel-groups");
    const std::string first = folder.path() + "/plan.sfc", second = folder.path() + "/again.sfc";
    ASSERT_TRUE(WriteLayered(first));
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_EQ(qoGetFigManager().DoLoad(first.c_str(), &fig, nullptr, nullptr), 1);
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int no = ctrl->FindName("STANDARD DTB");
    const int layer = static_cast<int>(fig.GetLayerCtrl()->GetLayer("a")->GetNo());
    // Two groups with an empty name and two with the same name cover both reasons for a numbered
    // name.
    for (const char* name : {"BaseModule::Group::", "BaseModule::Group::", "BaseModule::Group::pipes",
                             "BaseModule::Group::pipes"}) {
        const int group = ctrl->WriteNodeBegin(no, 65535, name, 0);
        ctrl->Write(no, layer, DtLine{{0, 300}, {50, 300}}, LinAttr{0, 1, 0, 0, 0, 0});
        ctrl->Write(no, layer, DtLine{{0, 310}, {50, 310}}, LinAttr{0, 1, 0, 0, 0, 0});
        ctrl->WriteNodeEnd(no, group);
    }
    ASSERT_EQ(SavrelSfcConverter().DoSave(second.c_str(), &fig, nullptr, nullptr), 1);
    const std::string text = ReadFile(second);
    std::vector<std::string> names;
    // Collects the name of each figure definition in the order of the file: it starts right after
    // the opening mark and ends at the next \'.
    for (std::size_t at = text.find("sfig_org_feature(\\'"); at != std::string::npos;
         at = text.find("sfig_org_feature(\\'", at + 1)) {
        const std::size_t start = at + std::strlen("sfig_org_feature(\\'");
        names.push_back(text.substr(start, text.find("\\'", start) - start));
    }
    // One definition for each group; the loaded drawing adds none of its own.
    ASSERT_EQ(names.size(), 4u);
    // Each unnamed group is numbered by the running counter; the second "pipes" takes a
    // suffix.
    EXPECT_EQ(names[0], "_[#1]");
    EXPECT_EQ(names[1], "_[#2]");
    EXPECT_EQ(names[2], "pipes");
    // Only the form is checked, a start of pipes_[# and a closing bracket, so the test leaves open
    // which number the suffix gets.
    EXPECT_EQ(names[3].rfind("pipes_[#", 0), 0u) << names[3];
    EXPECT_EQ(names[3].back(), ']');
}

}  // namespace
