// Layer settings (the stored attribute, standard pens of the layer's own figure) and the
// readings of layer names.
#include "cad/convkernel/drawing/zucv_layer.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "platform/files/test_folder.h"
#include "platform/mfc/exceptions.h"

namespace {

// Builds a layer that is in no figure's list; the settings attribute can be made and read on it
// all the same.
CZuCvLayer Named(const char* name) {
    CZuCvLayer layer;
    layer.SetName(name);
    return layer;
}

// Reading the colour is what creates the attribute here, so the raw bytes can be checked straight
// after a getter, before any setter has run.
TEST(ZuCvLayer, SettingsAreMadeWithTheirDefaultsOnFirstUse) {
    CZuCvLayer layer = Named("L");
    EXPECT_EQ(layer.GetZuCvLayerColor(), 8);
    unsigned long size = 0;
    const auto* info = static_cast<const std::uint8_t*>(layer.GetAttr(kZuCvLayerInfoName, &size));
    ASSERT_EQ(size, 52u);
    // Pins the stored layout byte by byte: 10001 is 0x2711, low byte first, then the pen choice
    // from byte 4 and the colour from byte 8. The rest must be zero, the reserve included, so
    // moving a field or changing a default fails here.
    std::uint8_t want[52] = {0x11, 0x27, 0, 0, 0, 0, 0, 0, 8};  // 10001, pen 0, colour 8
    EXPECT_EQ(std::memcmp(info, want, 52), 0);
    layer.SetZuCvLayerLineStyle(7);
    layer.SetRedCondition(3);
    layer.SetZuCvLayerStdPen(2);
    EXPECT_EQ(layer.GetZuCvLayerLineStyle(), 7);
    EXPECT_EQ(layer.GetRedCondition(), 3);
    EXPECT_EQ(layer.GetZuCvLayerStdPen(), 2);
    // Three setters have rewritten the whole block by now, and the untouched colour must have
    // survived each of them.
    EXPECT_EQ(layer.GetZuCvLayerColor(), 8);
    // A reset on a layer that already has settings must replace them, not just fill gaps: the 7
    // set above goes back to 0.
    EXPECT_EQ(layer.InitZuCvLayer(), 1);
    EXPECT_EQ(layer.GetZuCvLayerLineStyle(), 0);
}

// Covers the three cases that must be refused or accepted: name without flag, name with flag, and
// flag with another name.
TEST(ZuCvLayer, TheWorkLayerNeedsFlagAndName) {
    CZuCvLayer work = Named("道路属性-作業レイヤ");
    EXPECT_EQ(work.IsWorkLayer(), 0);
    work.SetWorkLayer(1);
    EXPECT_EQ(work.IsWorkLayer(), 1);
    CZuCvLayer other = Named("作業");
    other.SetWorkLayer(1);
    EXPECT_EQ(other.IsWorkLayer(), 0);
}

// Each name is read with both separators, since a prefix counts only with the separator asked for,
// while the title check tries both by itself.
TEST(ZuCvLayer, NameReadings) {
    struct Case {
        const char* name;
        int ttl, dash, underscore;
    };
    // The near misses matter most: "DTTL" has no separator, "M-FRAMX" has a valid prefix but a
    // longer remainder, "X-TTL" starts with a letter outside "SDCM", and "D" is too short to hold
    // a prefix. The full-width D must not pass for the plain letter.
    const Case cases[] = {
        {"D-TTL", 1, 1, -1}, {"S_FRAM", 1, -1, 0}, {"ttl", 1, -1, -1}, {"DTTL", 0, -1, -1},
        {"図枠", 1, -1, -1},  {"作図枠芯寸法", 1, -1, -1}, {"D-STR", 0, 1, -1}, {"M-FRAMX", 0, 3, -1},
        {"ＤーSTR", 0, -1, -1}, {"X-TTL", 0, -1, -1}, {"D", 0, -1, -1},
    };
    for (const Case& c : cases) {
        const CZuCvLayer layer = Named(c.name);
        EXPECT_EQ(layer.IsTTLLayer(), c.ttl) << c.name;
        EXPECT_EQ(layer.GetResponsibility("-"), c.dash) << c.name;
        EXPECT_EQ(layer.GetResponsibility("_"), c.underscore) << c.name;
    }
    // A separator must be exactly one character, so "--" finds no prefix even though the name
    // contains a dash.
    EXPECT_EQ(Named("D-STR").GetResponsibility("--"), -1);
    EXPECT_EQ(Named("D-STR").GetNoResponsibilityName("-").str(), "STR");
    EXPECT_EQ(Named("D-STR").GetNoResponsibilityName("_").str(), "D-STR");

    CZuCvLayer prefixed = Named("D-STR");
    prefixed.SetResponsibility(3, "-");
    EXPECT_STREQ(prefixed.GetName(), "M-STR");
    // Without a prefix there is nothing to replace, so the name has to stay as it is.
    CZuCvLayer bare = Named("STR");
    bare.SetResponsibility(3, "-");
    EXPECT_STREQ(bare.GetName(), "STR");
    // Index 4 is one past the last letter, the nearest value that must throw.
    EXPECT_THROW(prefixed.SetResponsibility(4, "-"), CInvalidArgException);
}

TEST(ZuCvLayerCtrl, LookupsListsAndTitleLayer) {
    CZuCvFig fig;
    CZuCvLayerCtrl& layers = *fig.GetZuCvLayerCtrl();
    // Empties the list first, so that the sizes and indexes below count only the two layers added
    // here.
    layers.Remove(-1);
    EXPECT_EQ(layers.GetTTLLayerNo(), -1);
    CZuCvLayer a = Named("A");
    a.SetComment("first");
    layers.Add(a, 3);
    // The layers sit at indexes 0 and 1 but carry numbers 3 and 5, which shows up any mix-up of
    // the two keys: the title layer must be reported as 5, not 1.
    layers.Add(Named("S-TTL"), 5);
    EXPECT_EQ(layers.GetTTLLayerNo(), 5);
    CStringArray list;
    EXPECT_EQ(layers.GetNameList(&list), 1);
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_STREQ(list[1], "S-TTL");
    EXPECT_EQ(layers.GetCommentList(&list, 1), 1);
    EXPECT_STREQ(list[0], "first");
    EXPECT_STREQ(list[1], "S-TTL");
    EXPECT_EQ(layers.GetCommentList(&list, 0), 1);
    // The list is reused from the call before, so an empty entry here also shows that the old
    // contents were cleared.
    EXPECT_STREQ(list[1], "");
    EXPECT_EQ(layers.GetNameList(nullptr), 0);

    EXPECT_EQ(layers.SetZuCvLayerColor(5, 44), 1);
    EXPECT_EQ(layers.GetZuCvLayerColor(5), 44);
    // No layer has number 9, so the setter must report 0 and the getter -1 instead of making a
    // layer.
    EXPECT_EQ(layers.SetZuCvLayerColor(9, 44), 0);
    EXPECT_EQ(layers.GetZuCvLayerColor(9), -1);
    EXPECT_EQ(layers.SetZuCvLayerPen(5, 3), 1);
    EXPECT_EQ(layers.SetZuCvLayerPen(9, 3), 0);
    layers.GetZuCvLayer(3)->SetRedCondition(2);
    EXPECT_EQ(layers.GetZuCvRedLayer(2), layers.GetZuCvLayer(3));
    EXPECT_EQ(layers.GetZuCvRedLayer(7), nullptr);
    // Index -1 reaches all layers; reading index 1 back shows that the change went past the first
    // one.
    EXPECT_EQ(layers.SetConditionIndex(-1, 1), 1);
    EXPECT_EQ(layers.GetConditionIndex(1), 1);
    EXPECT_EQ(layers.SetConditionIndex(4, 1), 0);
    EXPECT_EQ(layers.GetConditionIndex(4), -1);
    EXPECT_EQ(layers.InitZuCvLayer(-1), 1);
    // The 44 set above is replaced by the default 8, which proves that the reset reached the
    // second layer too.
    EXPECT_EQ(layers.GetZuCvLayerColor(5), 8);
    EXPECT_EQ(layers.InitZuCvLayer(7), 0);
}

// The pen of a layer's standard pen choice comes from the figure the layer belongs to,
// even while another figure is the active one.
TEST(ZuCvLayerCtrl, LayerPenFromTheLayersOwnFigure) {
    CZuCvFig mine;
    mine.InitZuCvFig();
    // Three different pen numbers, none equal to its own choice except the first, so returning the
    // choice itself would be noticed at 2 and 3.
    ASSERT_EQ(mine.GetZuCvFigInt()->SetStdPenNo(1, 7, 9), 1);
    CZuCvLayerCtrl& layers = *mine.GetZuCvLayerCtrl();
    layers.Add(Named("P"), 12);
    CZuCvLayer* layer = layers.GetZuCvLayer(12);
    layer->SetZuCvLayerStdPen(2);
    EXPECT_EQ(layers.GetZuCvLayerPen(12), 7);
    EXPECT_EQ(layer->GetZuCvLayerPen(&mine), 7);
    layer->SetZuCvLayerStdPen(3);
    EXPECT_EQ(layers.GetZuCvLayerPen(12), 9);
    layer->SetZuCvLayerStdPen(0);
    // Two separate ways to -1: the layer exists but its choice is 0, and then there is no layer 99
    // at all.
    EXPECT_EQ(layers.GetZuCvLayerPen(12), -1);
    EXPECT_EQ(layers.GetZuCvLayerPen(99), -1);
    EXPECT_EQ(layer->GetZuCvLayerPen(nullptr), -1);

    // Defaults 0, 2, 4 on a figure without the block.
    CZuCvFig bare;
    // The layer still belongs to the first figure, where choice 2 means pen 7; the result 2 shows
    // that the figure passed in decides.
    layer->SetZuCvLayerStdPen(2);
    EXPECT_EQ(layer->GetZuCvLayerPen(&bare), 2);
}

TEST(ZuCvLayerCtrl, SettingsTravelWithTheFigure) {
    platform::files::TestFolder folder("zucv-layer");
    const std::string path = folder.path() + "/layers.qvx";
    {
        CZuCvFig fig;
        fig.InitZuCvFig();
        fig.GetZuCvLayerCtrl()->Add(Named("S-ROAD"), 4);
        // 77 and 11 differ from the defaults 8 and 0, so an attribute lost on the way through the
        // file cannot go unnoticed.
        fig.GetZuCvLayerCtrl()->SetZuCvLayerColor(4, 77);
        fig.GetZuCvLayerCtrl()->SetZuCvLayerLineStyle(4, 11);
        ASSERT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
    }
    // A fresh figure, loaded after the saved one has gone out of scope, so the values can come
    // only from the file.
    CZuCvFig back;
    ASSERT_EQ(back.Load(path.c_str(), 0, 1), 1);
    EXPECT_EQ(back.GetZuCvLayerCtrl()->GetZuCvLayerColor(4), 77);
    EXPECT_EQ(back.GetZuCvLayerCtrl()->GetZuCvLayerLineStyle(4), 11);
}

}  // namespace

namespace {

// The record's 3 and the parameter's 9 differ, so each result shows which of the two was used.
TEST(ZuCvLayer, ArrangedElementsCountUnderTheirLayer) {
    CQoDtbRecord rec;
    DtLine line{{0, 0}, {1, 0}};
    rec.SetDtLine(&line);
    rec.GetDtbRecordPtr()->Rec.LayNo = 3;
    ArrangeParam param{};
    param.LayNo = 9;
    EXPECT_EQ(GetArrangeLayNo(rec, nullptr), 3u);
    EXPECT_EQ(GetArrangeLayNo(rec, &param), 3u);
    param.Cond = 0x4000;
    EXPECT_EQ(GetArrangeLayNo(rec, &param), 9u);
    // Both flags at once: 0x100 has to win over 0x4000.
    param.Cond = 0x4100;
    EXPECT_EQ(GetArrangeLayNo(rec, &param), 0xFFFFu);
    param.Cond = 0;
    rec.GetDtbRecordPtr()->Rec.LayNo = 0xFFFF;
    EXPECT_EQ(GetArrangeLayNo(rec, &param), 9u);
}

}  // namespace

namespace {

// A converter drawing to collect a layer's elements from.
struct LayerDrawing {
    LayerDrawing() { fig.InitZuCvFig(); }
    CZuCvFig fig;
    // Declaration order matters: ctrl refers into fig, and dtb is looked up through ctrl. All of
    // them are set before the constructor body calls InitZuCvFig.
    CQoDtbCtrl& ctrl = *fig.GetDtbCtrl();
    const int dtb = ctrl.FindName("STANDARD DTB");
    const LinAttr attr{1, 2, 1, 0, 0, 0};
};

TEST(ZuCvLayerCtrl, AllElementsOfALayerWithEachGroupOnce) {
    LayerDrawing d;
    // The names bind to the members in declaration order, so adding or reordering members of
    // LayerDrawing changes what they mean here.
    auto& [fig, ctrl, dtb, attr] = d;
    const long loose = ctrl.Write(dtb, 3, DtLine{{0, 0}, {1, 1}}, attr);
    std::uint32_t group = 0;
    // The group node lies elsewhere: only its members are on layer 3.
    ASSERT_GT(ctrl.WriteNodeBegin(dtb, 5, "BaseModule::Group::A", 0, &group), 0);
    ctrl.Write(dtb, 3, DtLine{{0, 0}, {2, 2}}, attr);
    ctrl.Write(dtb, 3, DtLine{{0, 0}, {3, 3}}, attr);
    ctrl.WriteNodeEnd(dtb, -1);
    ctrl.Write(dtb, 4, DtLine{{0, 0}, {4, 4}}, attr);

    CZuCvLayerCtrl& layers = *fig.GetZuCvLayerCtrl();
    CQoWorkDtb work;
    ASSERT_GE(work.Open(&fig), 0);
    // Three records lie on layer 3, but the two group members share one top element and make a
    // single entry.
    EXPECT_EQ(layers.GetAllElem(3, &work, 1), 2);  // the loose line and the group, once
    EXPECT_GT(work.FindBaseLinkToElemNo(dtb, static_cast<int>(group)), 0);
    EXPECT_GT(work.FindBaseLinkToElemNo(dtb, static_cast<int>(loose)), 0);
    work.Close();
    CQoWorkDtb other;
    ASSERT_GE(other.Open(&fig), 0);
    EXPECT_EQ(layers.GetAllElem(4, &other, 1), 1);
    EXPECT_EQ(layers.GetAllElem(9, &other, 1), 1);  // nothing on layer 9: the count stays
    other.Close();
}

// Without link mode every entry is an own copy: the loose line and the group node, though
// neither carries an extended attribute.
TEST(ZuCvLayerCtrl, AllElementsOfALayerAsOwnCopies) {
    LayerDrawing d;
    auto& [fig, ctrl, dtb, attr] = d;
    ctrl.Write(dtb, 3, DtLine{{0, 0}, {1, 1}}, attr);
    std::uint32_t group = 0;
    ASSERT_GT(ctrl.WriteNodeBegin(dtb, 5, "BaseModule::Group::A", 0, &group), 0);
    ctrl.Write(dtb, 3, DtLine{{0, 0}, {2, 2}}, attr);
    ctrl.WriteNodeEnd(dtb, -1);

    CZuCvLayerCtrl& layers = *fig.GetZuCvLayerCtrl();
    // Runs the same drawing through both modes; the count is 2 each time, so only the kinds of the
    // entries tell the modes apart.
    for (const int link : {1, 0}) {
        SCOPED_TRACE(link);
        CQoWorkDtb work;
        ASSERT_GE(work.Open(&fig), 0);
        EXPECT_EQ(layers.GetAllElem(3, &work, link), 2);
        std::vector<int> kinds;
        for (int i = 1; i <= 2; ++i) {
            CQoDtbRecord rec;
            int own = 0, baseDtb = 0, baseElem = 0, step = 0;
            ASSERT_GE(work.Read(i, &rec, &own, &baseDtb, &baseElem, &step), 0);
            kinds.push_back(rec.GetEtype());
        }
        // The second entry comes from the group: link mode writes the member line itself with a
        // link to the node, copy mode writes the node, although that lies on layer 5.
        EXPECT_EQ(kinds, (std::vector<int>{kEtypeLine, link != 0 ? kEtypeLine : kEtypeNode}));
        work.Close();
    }
}

}  // namespace
