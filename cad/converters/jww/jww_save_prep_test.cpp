// Preparing a figure for JWW: scale and paper, the move to the origin, line ends, text
// runs, unions, layer names and the head fields the save fills.
#include <gtest/gtest.h>

#include <string>

#include "cad/converters/jww/jww_document.h"
#include "cad/converters/jww/jww_save_prep.h"
#include "cad/converters/jww/jww_testing.h"
#include "cad/kernel/convert/qo_conv_log.h"
#include "cad/kernel/edit/qo_union_proc.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_tip_info.h"

namespace {

using namespace jww::testing;

// A figure of the given area and scale with one layer 0 and a second layer 1 : 2.
struct Prepared {
    Prepared(DRect area, int n, int d) {
        SetLayers(fig, {{0, "1-1 : 外形"}, {1, "1-2 : 半分", 2}});
        // A constructor cannot use ASSERT_TRUE, which returns from the function, so a failure here
        // is recorded and the test goes on.
        EXPECT_TRUE(SetSheet(fig, area, n, d));
    }
    int Choose() { return JwwChooseScaleAndPaper(&fig, StandardDtb(fig), &paper, &textScale); }
    // Reads the figure again, so a test sees what was stored and not a value kept from before the
    // call.
    FigInfo Info() {
        FigInfo info{};
        fig.GetFigInt()->GetFigInfo(&info);
        return info;
    }
    std::pair<int, int> LayerScale(int no) {
        int a = 0, b = 0;
        fig.GetLayerCtrl()->GetLayer(no)->GetScale(&a, &b);
        return {a, b};
    }

    CQoFig fig{-1, DefaultFigServices()};
    // Neither -9 nor a text scale of 0 is a result for these sheets, so an output that was not
    // written shows up.
    int paper = -9;
    double textScale = 0;
};

DRect Centred(double w, double h, double cx = 0, double cy = 0) {
    return {{cx - w / 2, cy - h / 2}, {cx + w / 2, cy + h / 2}};
}

TEST(JwwSavePrep, ScaleStepAndPaperOfTheArea) {
    // A paper holds its long side plus 5: 300 is within 302 and takes A4, 303 is just beyond it
    // and takes A3. 400 is within 425, and 1194 is exactly the last width that A0 holds at step 1.
    const struct {
        double width;
        int paper;
    } cases[] = {{400, 3}, {300, 4}, {303, 3}, {1194, 0}};
    for (const auto& c : cases) {
        Prepared p(Centred(c.width, 280), 1, 1);
        ASSERT_EQ(p.Choose(), 1);
        EXPECT_EQ(p.paper, c.paper) << c.width;
        EXPECT_EQ(p.textScale, 1.0);
        // Exact comparison works because nothing is written back: the step is 1, the scale 1:1 and
        // the area already centred.
        EXPECT_EQ(p.Info().Area.Max.x, c.width / 2) << c.width;
        EXPECT_EQ(p.LayerScale(1), std::make_pair(1, 2));
    }
}

TEST(JwwSavePrep, LargeAreasTakeAScaleStepFoldedIntoTheLayers) {
    // At step 1 A0 ends at 1194; at step 2 A1 reaches 1687 and A0 2383, so the result is A0 with
    // step 2.
    Prepared p(Centred(2000, 1400), 1, 1);
    ASSERT_EQ(p.Choose(), 1);
    EXPECT_EQ(p.paper, 0);
    EXPECT_EQ(p.textScale, 2.0);
    const FigInfo info = p.Info();
    EXPECT_EQ(info.ScaleNumerator, 1);
    EXPECT_EQ(info.ScaleDenominator, 2);
    EXPECT_EQ(info.FigScale, 1.0);
    // The area is widened to the full sheet and not just halved to 1000 by 700; the height 841
    // comes from 1189 * 0.707142857, rounded.
    EXPECT_DOUBLE_EQ(info.Area.Max.x - info.Area.Min.x, 1189);
    EXPECT_DOUBLE_EQ(info.Area.Max.y - info.Area.Min.y, 841);
    EXPECT_EQ(p.LayerScale(0), std::make_pair(1, 2));
    // The layer had 1:2 of its own, and the step multiplies it by another 1:2.
    EXPECT_EQ(p.LayerScale(1), std::make_pair(1, 4));

    // 1:100 on A3: the figure scale goes into the layers, the area to paper size.
    Prepared h(Centred(42000, 29700), 1, 100);
    ASSERT_EQ(h.Choose(), 1);
    EXPECT_EQ(h.paper, 3);
    // The width of 42000 measures 420 on paper, within the 425 of A3, so the step stays 1. The 100
    // moves into the layers, and texts get it as their factor.
    EXPECT_DOUBLE_EQ(h.textScale, 100.0);
    EXPECT_EQ(h.Info().ScaleDenominator, 1);
    EXPECT_DOUBLE_EQ(h.Info().Area.Max.x, 210);
    EXPECT_DOUBLE_EQ(h.Info().Area.Max.y, 148.5);
    EXPECT_EQ(h.LayerScale(0), std::make_pair(1, 100));
    EXPECT_EQ(h.LayerScale(1), std::make_pair(1, 200));

    // No step holds it: A1, nothing changed.
    Prepared huge(Centred(1e12, 1e12), 1, 1);
    ASSERT_EQ(huge.Choose(), 1);
    // The largest step on A0 reaches 1189 * 500000 + 5 = 594500005, far below 1e12. The 1:1 scale
    // then leaves nothing to fold.
    EXPECT_EQ(huge.paper, 1);
    EXPECT_EQ(huge.Info().Area.Max.x, 5e11);
}

TEST(JwwSavePrep, LayerScalesThatNoLongerFitRefuseTheSave) {
    // 1:99991 (a prime) folded into a layer of 1:99989: the denominator passes 2^31.
    Prepared p(Centred(400, 280), 1, 99991);
    CQoLayer odd;
    odd.SetName("1-3 : 素数");
    odd.SetScale(1, 99989, 0, 0);
    p.fig.GetLayerCtrl()->Add(odd, 2);
    EXPECT_EQ(p.Choose(), 0);
    // Layer 0 on its own would fit as 1:99991, but new scales are set only after each layer has
    // passed, so the refusal at the third layer leaves it at 1:1.
    EXPECT_EQ(p.LayerScale(0), std::make_pair(1, 1));
    EXPECT_EQ(p.Info().ScaleDenominator, 99991);
}

TEST(JwwSavePrep, FarAreasMoveToTheOriginWithTheirRecords) {
    Prepared p(Centred(1000, 1000, 1000.5, -3000.5), 1, 1);
    CQoDtbCtrl* ctrl = p.fig.GetDtbCtrl();
    ctrl->Write(StandardDtb(p.fig), 0, DtLine{{1000, -3000}, {1001, -3000}}, LinAttr{});
    ASSERT_EQ(p.Choose(), 1);
    const FigInfo info = p.Info();
    // The centre 1000.5, -3000.5 gives a move of -1000.5, 3000.5, which std::round takes away from
    // zero to -1001, 3001.
    EXPECT_DOUBLE_EQ(info.Area.Min.x, 500.5 - 1001);
    EXPECT_DOUBLE_EQ(info.Area.Min.y, -3500.5 + 3001);
    DtLine l{};
    RecordsOfKind(p.fig, kEtypeLine)[0].GetDtLine(&l);
    // The record moves by the same whole units as the area: 1000 - 1001 and -3000 + 3001.
    EXPECT_DOUBLE_EQ(l.Start.x, -1);
    EXPECT_DOUBLE_EQ(l.Start.y, 1);
    // Off the origin in one direction only: not moved.
    Prepared q(Centred(1000, 1000, 1000, 50), 1, 1);
    ASSERT_EQ(q.Choose(), 1);
    // The centre is 50 off in y, less than a tenth of the height of 1000, so the large offset in x
    // does not count.
    EXPECT_EQ(q.Info().Area.Min.x, 500.0);
}

TEST(JwwSavePrep, LineEndShapesBecomeRecordsOfTheirOwn) {
    CQoFig fig{-1, DefaultFigServices()};
    fig.GetTipInfoCtrl()->SetDefault();
    const int no = StandardDtb(fig);
    LinAttr attr{};
    attr.Pen = 3;
    attr.ColorNo = 4;
    attr.Style = 2;
    // Tips stays 0, so one end alone is expanded.
    attr.Tipe = 1;
    fig.GetDtbCtrl()->Write(no, 0, DtLine{{0, 0}, {10, 0}}, attr);
    ASSERT_EQ(JwwPrepareElements(&fig, no), 1);
    const auto recs = Records(fig);
    ASSERT_GT(recs.size(), 1u);
    LinAttr line{};
    recs[0].GetLineAttr(&line);
    // The line is updated in place and remains the first record; its shapes follow it. It loses
    // the tip but keeps its own style 2.
    EXPECT_EQ(line.Tipe, 0);
    EXPECT_EQ(line.Style, 2);
    for (std::size_t i = 1; i < recs.size(); ++i) {
        LinAttr shape{};
        // An end shape may hold records without line attributes, which have no style or colour to
        // compare.
        if (recs[i].GetLineAttr(&shape) == 0) continue;
        EXPECT_EQ(shape.Style, 0);
        EXPECT_EQ(shape.ColorNo, 4);
        EXPECT_EQ(recs[i].GetLayNo(), 0u);
    }
}

TEST(JwwSavePrep, TextsWithMoreThanJwRunsAreSplit) {
    // The third text has two raised runs one after the other, which is one too many. The fifth
    // fails for its \U+ code and the last for an escape of unknown kind; its literal is cut in two
    // because b is a hex digit and would be read into \x1B.
    const struct {
        const char* text;
        bool kept;
    } cases[] = {
        {"m\x1B[2\x1B]", true},
        {"H\x1B[\x1B_2\x1B]O\x1B[\x1B_3\x1B]", true},  // lowered runs: any number
        {"a\x1B[2\x1B]b\x1B[3\x1B]", false},
        {"\x1B@\x1B^", true},
        {"x\\U+3042y", false},
        {"a\x1B""b", false},
    };
    for (const auto& c : cases) {
        CQoFig fig{-1, DefaultFigServices()};
        const int no = StandardDtb(fig);
        ChrInfo info{};
        info.Height = 3;
        info.Width = 1.5;
        fig.GetDtbCtrl()->Write(no, 0, DPoint{0, 0}, info, c.text);
        ASSERT_EQ(JwwPrepareElements(&fig, no), 1);
        const auto texts = RecordsOfKind(fig, kEtypeChar);
        ASSERT_FALSE(texts.empty()) << c.text;
        CString s;
        texts[0].GetDtCharString(s);
        // Kept means one text with the same bytes; the count alone would miss a text that was
        // rewritten as a single other one.
        EXPECT_EQ(texts.size() == 1 && s == CString(c.text), c.kept) << c.text;
    }
}

TEST(JwwSavePrep, UnionsBecomeGroupsLendingTheirColour) {
    CQoFig fig{-1, DefaultFigServices()};
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int no = StandardDtb(fig);
    std::uint32_t node = 0;
    ASSERT_GT(ctrl->WriteUnionNodeBegin(no, 0, "束", 5, 7, 0, &node), 0);
    // Written with a pen and colour other than the node's 5 and 7, so the lent values can be told
    // from the line's own.
    ctrl->Write(no, 0, DtLine{{0, 0}, {1, 0}}, LinAttr{1, 2, 0, 0, 0, 0});
    ctrl->WriteUnionNodeEnd(no, -1);
    ASSERT_EQ(UpdateUnionToGroup(ctrl, no), 1);
    const auto recs = Records(fig);
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_STREQ(recs[0].GetDtNode(), "BaseModule::Group::束");
    // The node remains as a record under its group name, without the union's extra attributes.
    EXPECT_EQ(CQoUnionProc::GetExAttr(&recs[0]), nullptr);
    LinAttr a{};
    recs[1].GetLineAttr(&a);
    EXPECT_EQ(a.Pen, 5);
    EXPECT_EQ(a.ColorNo, 7);
}

TEST(JwwSavePrep, LayerNamesSplitIntoGroupAndName) {
    // In "1-1 :" the colon is the last byte, which leaves an empty rest. An unclosed bracket
    // belongs to the name. Group 0 and layer 17 are out of range, so such names stay whole, prefix
    // included.
    const struct {
        const char* name;
        const char* group;
        const char* rest;
    } cases[] = {
        {"3-12 : [Walls] Outer", "Walls", "Outer"},
        {"1-1 : [A] ", "A", ""},
        {"1-1 :", "", ""},
        {"1-1 :  敷地他", "", " 敷地他"},  // a name's own leading blank stays
        {"2-3 : [ サッシ]  窓", " サッシ", " 窓"},
        {"1-1 : [A", "", "[A"},
        {"5 : 外構", "", "外構"},
        {"0-3 : x", "", "0-3 : x"},
        {"2-17 : x", "", "2-17 : x"},
        {"17 : x", "", "17 : x"},
        {"Walls", "", "Walls"},
        {"1-1 : [表]x", "表", "x"},  // the trail byte of 表 is no bracket
    };
    for (const auto& c : cases) {
        CString group, rest;
        JwwParseLayerName(c.name, &group, &rest);
        EXPECT_EQ(group, CString(c.group)) << c.name;
        EXPECT_EQ(rest, CString(c.rest)) << c.name;
    }
}

TEST(JwwSavePrep, HeadFieldsFromTheFigure) {
    CQoFig fig{-1, DefaultFigServices()};
    CQoLayerCtrl* layers = fig.GetLayerCtrl();
    layers->Remove(-1);
    const struct {
        int no;
        const char* name;
        int condition, a, b;
    } made[] = {{0, "1-1 : [基本] 外形", 2, 1, 1}, {1, "1-2 : 壁", 1, 1, 1}, {20, "2-5 : [別] 柱", 0, 1, 100}, {30, "空き", 2, 1, 1}};
    for (const auto& m : made) {
        CQoLayer layer;
        layer.SetName(m.name);
        layer.SetCondition(m.condition);
        layer.SetScale(m.a, m.b, 0, 0);
        layers->Add(layer, m.no);
    }
    layers->SetActive(1);
    const int no = StandardDtb(fig);
    // Layer 30 gets no record, so its use count is 0 and the head takes nothing from it.
    for (int layer : {0, 1, 20}) fig.GetDtbCtrl()->Write(no, layer, DtLine{{0, 0}, {1, 1}}, LinAttr{});
    CJwwData doc;
    CQoTranslateLayerGroup map;
    JwwFillHead(doc, &fig, map, 1);
    const JwwHead& h = doc.m_head;
    EXPECT_EQ(h.GroupNames[0], CString("基本"));
    EXPECT_EQ(h.LayerNames[0], CString("外形"));
    // This name has no group text, and the group keeps the one from layer 0.
    EXPECT_EQ(h.LayerNames[1], CString("壁"));
    EXPECT_EQ(h.Groups[0].LayerState[0], 2u);
    // Its own condition is 1; being active overrides that.
    EXPECT_EQ(h.Groups[0].LayerState[1], 3u);  // the active layer
    EXPECT_EQ(h.WriteGroup, 0u);
    EXPECT_EQ(h.Groups[0].WriteLayer, 1u);
    // The layer of 1:100 opens a group of its own.
    const int t = map.GetTargetLayerNo(20);
    EXPECT_EQ(t / 16, 1);
    EXPECT_EQ(h.GroupNames[1], CString("別"));
    EXPECT_EQ(h.LayerNames[t], CString("柱"));
    EXPECT_EQ(h.Groups[1].LayerState[t % 16], 0u);
    // The reciprocal of the layer's scale 1:100.
    EXPECT_EQ(h.Groups[1].Scale, 100.0);
    EXPECT_EQ(h.Groups[0].Scale, 1.0);
    // No layer lies in group 5: the state is set for the 16 groups before the layers are looked
    // at.
    EXPECT_EQ(h.Groups[5].State, 2u);
    // Screen pen i carries the colour of kernel pen i - 1, which JW pen i is read as.
    CQoFigInt* fi = fig.GetFigInt();
    EXPECT_EQ(h.ScreenPens[1].Color, fi->GetColorPalette(doc.m_ColorInfo.Pen[0].PenIndex));
    EXPECT_EQ(h.ScreenPens[8].Color, fi->GetColorPalette(doc.m_ColorInfo.Pen[7].PenIndex));
    EXPECT_EQ(h.ScreenPens[0].Color, fi->GetColorPalette(doc.m_ColorInfo.SysPen[0].SysPenIndex));
    EXPECT_EQ(h.ScreenPens[5].Width, 1u);
    // The collected elements take the map's places.
    auto* e = new CDataSen;
    // 1 * 16 + 4 = 20, the kernel layer number in the form that the mapping expects.
    e->m_nGLayer = 1;
    e->m_nLayer = 4;  // kernel layer 20
    doc.m_Elements.AddTail(e);
    JwwMapElementLayers(doc, map);
    EXPECT_EQ(e->m_nGLayer * 16 + e->m_nLayer, t);
}

}  // namespace
