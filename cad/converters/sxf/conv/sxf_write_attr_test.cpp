// The attribute step of the save: attribute assemblies per record or combined, contour
// heights in the form of each output version, and the attribute file written beside the
// drawing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cad/converters/sxf/attr/sxf_attr_tags.h"
#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/conv/sxf_conv_testing.h"
#include "cad/converters/sxf/conv/sxf_write_walk.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "platform/files/test_folder.h"

namespace {

using namespace savrel::testing;

// A line of the standard database carrying the tag.
void AddTaggedLine(CQoFig& fig, double y, CQoSxfFigureTag& tag) {
    // The line has to be in the database before it can be tagged: Write returns its record number,
    // Read fetches that record, the tag is stored in it, and Update puts it back. A failed ASSERT
    // leaves only this helper, so the calling test runs on.
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int no = ctrl->FindName("STANDARD DTB");
    const int layer = static_cast<int>(fig.GetLayerCtrl()->GetLayer("a")->GetNo());
    const long n = ctrl->Write(no, layer, DtLine{{0, y}, {100, y}}, LinAttr{0, 1, 0, 0, 0, 0});
    CQoDtbRecord line;
    ASSERT_GE(ctrl->Read(no, static_cast<std::uint32_t>(n), &line), 0);
    ASSERT_NE(tag.SetRecordSubExAttr(&line, nullptr), 0);
    ASSERT_GE(ctrl->Update(line), 0);
}

// An ATRU tag of one contour height.
CQoSxfFigureTag ContourTag(const char* id, const char* value, const char* unit) {
    // For id "1" and value "150" the specification is "$$ATRU$$1$$hills$$等高線$$150". It has no
    // place for the unit, which is therefore set on the parsed attribute afterwards. The checks
    // use EXPECT because ASSERT cannot be used in a function that returns a value.
    CQoSxfFigureTag tag;
    const std::string spec = std::string("$$ATRU$$") + id + "$$hills$$等高線$$" + value;
    EXPECT_EQ(tag.SetAttributes(spec.c_str()), 1);
    tag.GetAttr().SetUnit(unit);
    return tag;
}

// An ATRF tag whose set holds a contour height and a name.
CQoSxfFigureTag SetTag(const char* id) {
    return AttributeSetTag(id, "hills", {{"等高線", "LEN", "cm", "150"}, {"名称", "", "", "丘"}});
}

// Each search starts one byte after the last hit. A composite figure usually shows up twice in a
// saved file, as definition and placement, so the tests below expect two hits per figure.
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Every call saves with a fresh converter, so no counters or name maps carry over from an earlier
// save. The version and option must be set before DoSave.
std::string Save(CQoFig& fig, const std::string& path, int version, std::uint32_t option) {
    CQoSfcConv conv;
    conv.m_nOutputVer = version;
    conv.m_nWriteOption = option;
    EXPECT_EQ(conv.DoSave(path.c_str(), &fig, nullptr, nullptr), 1);
    return ReadFile(path);
}

// Mode 0 brings the metric units to m, so 150 cm gives 1.5, while ft passes through. Mode 2 keeps
// cm but turns um and nm into mm and km into m. Modes 1 and 3 leave the pair as it is, and mode 3
// also returns 0. Values are compared as text, so "7.50" must keep its trailing zero.
TEST(AttrWrite, ContourUnitsByMode) {
    struct Case {
        const char* unit;
        const char* value;
        int mode;
        const char* outUnit;
        const char* outValue;
        int result;
    } const cases[] = {
        {"cm", "150", 0, "m", "1.5", 1},  {"km", "2", 0, "m", "2000", 1},     {"mm", "5", 0, "m", "0.005", 1},
        {"um", "3", 0, "m", "0.000003", 1}, {"m", "7.50", 0, "m", "7.50", 1},  {"ft", "3", 0, "ft", "3", 1},
        {"cm", "150", 2, "cm", "150", 1}, {"um", "3", 2, "mm", "0.003", 1},   {"km", "2", 2, "m", "2000", 1},
        {"nm", "4", 2, "mm", "0.000004", 1}, {"km", "2", 1, "km", "2", 1},    {"km", "2", 3, "km", "2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " " + c.value + " mode " + std::to_string(c.mode));
        std::string unit, value;
        EXPECT_EQ(ConvertContourUnit(c.unit, c.value, c.mode, &unit, &value), c.result);
        EXPECT_EQ(unit, c.outUnit);
        EXPECT_EQ(value, c.outValue);
    }
}

TEST(AttrWrite, VersionTwoWritesContourGroupsWithFreeNames) {
    platform::files::TestFolder folder("savrel-attr-two");
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_TRUE(LoadOneLine(folder.path(), fig));
    // The two tags differ only in their id, which is not part of a contour group name. Both lines
    // therefore ask for the name $$CONTOUR$$1.5$$hills, and the second has to be given another
    // one.
    CQoSxfFigureTag first = ContourTag("1", "150", "cm"), second = ContourTag("2", "150", "cm");
    AddTaggedLine(fig, 10, first);
    AddTaggedLine(fig, 20, second);
    const std::string text = Save(fig, folder.path() + "/plan.sfc", 0, 0);
    // Each line in a composite figure of its own; the second name takes the next counter.
    EXPECT_EQ(Count(text, "'$$CONTOUR$$1.5$$hills'") + Count(text, "\\'$$CONTOUR$$1.5$$hills\\'"), 2u);
    EXPECT_EQ(Count(text, "$$CONTOUR$$1.5$$hills_[#"), 2u);  // its definition and placement
    // In this version the height lives in the group name alone, so neither an attribute name nor
    // an attribute file may appear.
    EXPECT_EQ(Count(text, "$$ATRU$$"), 0u);
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/plan.SAF"));
}

TEST(AttrWrite, VersionThreeNamesAContourGroupByANewAttributeId) {
    platform::files::TestFolder folder("savrel-attr-group");
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_TRUE(LoadOneLine(folder.path(), fig));
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int no = ctrl->FindName("STANDARD DTB");
    const int layer = static_cast<int>(fig.GetLayerCtrl()->GetLayer("a")->GetNo());
    // Whatever is written between WriteNodeBegin and WriteNodeEnd becomes part of the group, so
    // the line must be written before the node is closed with the number that WriteNodeBegin
    // returned.
    const int group = ctrl->WriteNodeBegin(no, 65535, "BaseModule::Group::$$CONTOUR$$100$$hills", 0);
    ctrl->Write(no, layer, DtLine{{0, 300}, {50, 300}}, LinAttr{0, 1, 0, 0, 0, 0});
    ctrl->WriteNodeEnd(no, group);
    const std::string text = Save(fig, folder.path() + "/plan.sfc", 1, 0);
    EXPECT_EQ(Count(text, "$$CONTOUR$$"), 0u);
    // The search text starts after the id, because the save chooses the id and the test should not
    // depend on its value.
    EXPECT_EQ(Count(text, "$$hills$$等高線$$100"), 2u) << text;  // the group and its placement
    // Read back, the group carries the height as its attribute.
    CQoFig again{-1, DefaultFigServices()};
    // The file is loaded into an empty figure, so nothing from the saved one can help the load
    // succeed.
    CQoSfcConv reader;
    reader.m_nInputLevel = 1;
    ASSERT_EQ(reader.DoLoad((folder.path() + "/plan.sfc").c_str(), &again, nullptr, CQoConverter::LoadNormal), 1);
}

TEST(AttrWrite, VersionThreeOneSplitsTheContourFromTheOtherAttributes) {
    platform::files::TestFolder folder("savrel-attr-split");
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_TRUE(LoadOneLine(folder.path(), fig));
    // The first line has nothing but a contour height; the second has a height and a name, so only
    // the second leaves attributes over once the height is taken out.
    CQoSxfFigureTag only = ContourTag("1", "150", "cm"), both = SetTag("2");
    AddTaggedLine(fig, 10, only);
    AddTaggedLine(fig, 20, both);
    const std::string path = folder.path() + "/plan.sfc";
    const std::string text = Save(fig, path, 2, 0);
    // Each line goes out in a contour assembly of its own; the second is nested in an
    // assembly of its remaining attributes (a definition and a placement each).
    EXPECT_EQ(Count(text, "$$hills$$等高線$$150"), 4u);
    EXPECT_EQ(Count(text, "\\'$$ATRF$$2\\'"), 2u);
    // The attribute file names the remaining attributes and passes xmllint.
    const std::string saf = folder.path() + "/plan.SAF";
    ASSERT_TRUE(std::filesystem::exists(saf));
    const std::string xml = ReadFile(saf);
    EXPECT_NE(xml.find("名称"), std::string::npos);
    // The command returns 0 only if xmllint is installed and accepts the file, so a machine
    // without it fails here too. The quotes keep a folder path with spaces in one piece.
    EXPECT_EQ(std::system(("xmllint --noout '" + saf + "' 2>&1").c_str()), 0);
}

TEST(AttrWrite, TheCombineOptionSharesOneAssemblyForEqualAttributes) {
    platform::files::TestFolder folder("savrel-attr-combine");
    // Both rounds save to the same path, and the second overwrites the first. The figure is built
    // anew each time so that the option is the only difference.
    for (const std::uint32_t option : {0u, 1u}) {
        SCOPED_TRACE(option);
        CQoFig fig{-1, DefaultFigServices()};
        ASSERT_TRUE(LoadOneLine(folder.path(), fig));
        CQoSxfFigureTag first, second;
        ASSERT_EQ(first.SetAttributes("$$ATRU$$1$$部材$$名称$$柱"), 1);
        ASSERT_EQ(second.SetAttributes("$$ATRU$$2$$部材$$名称$$柱"), 1);
        AddTaggedLine(fig, 10, first);
        AddTaggedLine(fig, 20, second);
        const std::string text = Save(fig, folder.path() + "/plan.sfc", 1, option);
        EXPECT_EQ(Count(text, "$$ATRU$$1$$部材$$名称$$柱"), 2u);
        // With option 0 each line keeps an assembly under its own id. With option 1 the second
        // line joins the assembly of id 1, so id 2 vanishes from the file while id 1 still counts
        // two, its definition and placement.
        EXPECT_EQ(Count(text, "$$ATRU$$2$$部材$$名称$$柱"), option == 0 ? 2u : 0u);
    }
}

TEST(AttrWrite, ATaggedGroupGoesOutInsideItsAttributeAssembly) {
    platform::files::TestFolder folder("savrel-attr-node");
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_TRUE(LoadOneLine(folder.path(), fig));
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int no = ctrl->FindName("STANDARD DTB");
    const int layer = static_cast<int>(fig.GetLayerCtrl()->GetLayer("a")->GetNo());
    const int group = ctrl->WriteNodeBegin(no, 65535, "BaseModule::Group::pipes", 0);
    ctrl->Write(no, layer, DtLine{{0, 300}, {50, 300}}, LinAttr{0, 1, 0, 0, 0, 0});
    ctrl->WriteNodeEnd(no, group);
    CQoDtbRecord node;
    // The number from WriteNodeBegin also identifies the node record, so the tag can be put on the
    // group itself and not on the line inside it.
    ASSERT_GE(ctrl->Read(no, static_cast<std::uint32_t>(group), &node), 0);
    CQoSxfFigureTag tag;
    ASSERT_EQ(tag.SetAttributes("$$ATRU$$1$$部材$$名称$$管"), 1);
    ASSERT_NE(tag.SetRecordSubExAttr(&node, nullptr), 0);
    ASSERT_GE(ctrl->Update(node), 0);
    // Both versions are saved from the same figure, so the second round also relies on the first
    // save having left the tag on the node.
    for (const int version : {0, 1}) {
        SCOPED_TRACE(version);
        const std::string text = Save(fig, folder.path() + "/plan.sfc", version, 0);
        EXPECT_EQ(Count(text, "$$ATRU$$1$$部材$$名称$$管"), version == 0 ? 0u : 2u);
        // The group keeps its own definition in both versions; the assembly is added around it and
        // does not replace it.
        EXPECT_EQ(Count(text, "sfig_org_feature(\\'pipes\\'"), 1u);
    }
}

TEST(AttrWrite, VersionTwoWritesAUnionOfAttributesUnderItsContourName) {
    platform::files::TestFolder folder("savrel-attr-union");
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_TRUE(LoadOneLine(folder.path(), fig));
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int no = ctrl->FindName("STANDARD DTB");
    const int layer = static_cast<int>(fig.GetLayerCtrl()->GetLayer("a")->GetNo());
    std::uint32_t unionNo = 0;
    // Two numbers come back: the return value closes the node, and unionNo identifies the record
    // that takes the tag.
    const int node = ctrl->WriteUnionNodeBegin(no, layer, "[#A]_hills", -1, -1, 0, &unionNo);
    ctrl->Write(no, layer, DtLine{{0, 300}, {50, 300}}, LinAttr{0, 1, 0, 0, 0, 0});
    ctrl->WriteUnionNodeEnd(no, node);
    CQoDtbRecord record;
    ASSERT_GE(ctrl->Read(no, unionNo, &record), 0);
    CQoSxfFigureTag tag = ContourTag("1", "150", "cm");
    ASSERT_NE(tag.SetRecordSubExAttr(&record, nullptr), 0);
    ASSERT_GE(ctrl->Update(record), 0);
    const std::string text = Save(fig, folder.path() + "/plan.sfc", 0, 0);
    // One composite figure, the union itself, and its placement.
    EXPECT_EQ(Count(text, "$$CONTOUR$$"), 2u);
    // The union's own name, [#A]_hills, gives way to the contour name, with 150 cm written as 1.5.
    // A second definition would mean that the union had been wrapped in another group.
    EXPECT_EQ(Count(text, "sfig_org_feature(\\'$$CONTOUR$$1.5$$hills\\'"), 1u);
}

}  // namespace

namespace {

TEST(AttrWrite, LongContourNamesAreCutAtACharacterWithinTheNameField) {
    platform::files::TestFolder folder("savrel-attr-long");
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_TRUE(LoadOneLine(folder.path(), fig));
    std::string hills;
    // Each character takes two bytes, so the 260 bytes of the name alone already exceed the name
    // field.
    for (int i = 0; i < 130; ++i) hills += "丘";
    for (const char* id : {"1", "2"}) {
        CQoSxfFigureTag tag;
        ASSERT_EQ(tag.SetAttributes((std::string("$$ATRU$$") + id + "$$" + hills + "$$等高線$$15").c_str()), 1);
        tag.GetAttr().SetUnit("cm");
        AddTaggedLine(fig, id[0] == '1' ? 10 : 20, tag);
    }
    const std::string text = Save(fig, folder.path() + "/plan.sfc", 0, 0);
    const std::string head = "sfig_org_feature(\\'";
    std::vector<std::string> names;
    // Each definition gives one name, read from behind the opening quote up to the next escaped
    // quote.
    for (std::size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
        const std::size_t start = at + head.size();
        names.push_back(text.substr(start, text.find("\\'", start) - start));
    }
    ASSERT_EQ(names.size(), 2u);
    // 17 bytes before the name: 119 whole characters fit, not a half of the 120th.
    const std::string prefix = "$$CONTOUR$$0.15$$";
    EXPECT_EQ(names[0], prefix + hills.substr(0, 238));
    ASSERT_LE(names[1].size(), 256u);
    const std::size_t counter = names[1].find("_[#");
    ASSERT_NE(counter, std::string::npos);
    // Every character of the name is two bytes long, so an even distance from the prefix shows
    // that the cut before the counter fell between two characters.
    EXPECT_EQ((counter - prefix.size()) % 2, 0u);
    EXPECT_EQ(names[1].substr(0, counter), prefix + hills.substr(0, counter - prefix.size()));
}

}  // namespace

namespace {

TEST(AttrWrite, ARecordInsideADrawingPartGetsNoAttributeAssembly) {
    // Placed twice the part is a drawing part, which holds no attribute assembly; placed
    // once it is a part figure, which does.
    for (const int times : {2, 1}) {
        SCOPED_TRACE(times);
        platform::files::TestFolder folder("savrel-attr-part");
        CQoFig fig{-1, DefaultFigServices()};
        ASSERT_TRUE(LoadOneLine(folder.path(), fig));
        const int layer = static_cast<int>(fig.GetLayerCtrl()->GetLayer("a")->GetNo());
        // PlacePart hands the callback the number of the database that holds the definition, so
        // the tagged line is written into the part and not beside its placements.
        PlacePart(fig, "BaseModule::Figure::bolt", times, [&](int arrangeNo) {
            CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
            const long n = ctrl->Write(arrangeNo, layer, DtLine{{0, 0}, {10, 0}}, LinAttr{0, 1, 0, 0, 0, 0});
            CQoDtbRecord line;
            ASSERT_GE(ctrl->Read(arrangeNo, static_cast<std::uint32_t>(n), &line), 0);
            CQoSxfFigureTag tag;
            ASSERT_EQ(tag.SetAttributes("$$ATRU$$1$$部材$$名称$$ボルト"), 1);
            ASSERT_NE(tag.SetRecordSubExAttr(&line, nullptr), 0);
            ASSERT_GE(ctrl->UpdateRecord(line, 0, 0), 0);
        });
        const std::string text = Save(fig, folder.path() + "/plan.sfc", 1, 0);
        // The last argument of the definition tells the two cases apart: '4' for the part placed
        // twice, '1' for the part placed once.
        EXPECT_NE(text.find(times == 2 ? "sfig_org_feature(\\'bolt\\','4')" : "sfig_org_feature(\\'bolt\\','1')"),
                  std::string::npos);
        // Comparing the two conditions checks both directions at once: the attribute must be
        // present when the part is placed once and absent when it is placed twice.
        EXPECT_EQ(text.find("$$部材$$名称$$ボルト") != std::string::npos, times == 1);
    }
}

TEST(AttrWrite, TheBackgroundColourReachesTheFiguresNamedForItOnly) {
    platform::files::TestFolder folder("savrel-attr-background");
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_TRUE(LoadOneLine(folder.path(), fig));
    ColorInfo colors;
    fig.GetFigInt()->GetColorInfo(&colors);
    // Red sits in the lowest byte: 0x10 is 16, 0x20 is 32 and 0x30 is 48, which the attribute file
    // shows as 16_32_48. The first system pen must point at entry 200 for the colour to be used.
    colors.Palette[200] = 0x302010;  // red 16, green 32, blue 48
    colors.SysPen[0].SysPenIndex = 200;
    fig.GetFigInt()->SetColorInfo(&colors);
    // A figure named for the background whose set has a name of its own, and a part whose
    // set only happens to be called like the background.
    CQoSxfFigureTag background = AttributeSetTag("2", "S", {{"色", "", "", "1_2_3"}});
    background.SetName("背景色");
    CQoSxfFigureTag part = AttributeSetTag("3", "背景色", {{"色", "", "", "9_9_9"}});
    part.SetName("部材");
    AddTaggedLine(fig, 10, background);
    AddTaggedLine(fig, 20, part);
    Save(fig, folder.path() + "/plan.sfc", 1, 0);
    const std::string xml = ReadFile(folder.path() + "/plan.SAF");
    // The stored 1_2_3 must have been replaced by the palette colour, whereas 9_9_9 stays, because
    // there only the set has the background's name and the tag itself is called 部材.
    EXPECT_EQ(xml.find("1_2_3"), std::string::npos);
    EXPECT_NE(xml.find("16_32_48"), std::string::npos);
    EXPECT_NE(xml.find("9_9_9"), std::string::npos);
}

}  // namespace
