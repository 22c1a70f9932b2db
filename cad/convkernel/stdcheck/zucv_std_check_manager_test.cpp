// The drawing-standard check of whole drawings against the installed standard A01 (plan
// drawing kind), with the tests' own line and text check processes.
#include "cad/convkernel/stdcheck/zucv_std_check_manager.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/tree_ini.h"
#include "cad/convkernel/drawing/zucv_layer.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/stdcheck/zucv_std_check_testing.h"
#include "cad/convkernel/stdcheck/zucv_std_manager.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/figure/qo_fig_testing.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/search/qo_hatching.h"
#include "platform/mfc/array.h"
#include "platform/ui/message_sink.h"

// The hatching check process the kernel finds by name for a hatching without a converter
// process (the real one belongs to the entity processors): every pattern hatching has
// pattern lines of a wrong colour.
class CZuCvHatchingStdCheckEntityProc : public CZuCvCustomStdCheckEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvHatchingStdCheckEntityProc)

public:
    int CheckLineColor(CZuCvStdCheckItemGroup* g) override {
        g->SetRecKind(8), g->SetErrorKind(22);
        return Report(g);
    }
};
VT_IMPLEMENT_DYNCREATE(CZuCvHatchingStdCheckEntityProc, CZuCvCustomStdCheckEntityProc)
static CQoEntityProcRuntime g_testHatchingCheck(VT_RUNTIME_CLASS(CZuCvHatchingStdCheckEntityProc));

namespace {

using namespace std_check_testing;

struct Finding {
    int code;
    std::string text;
    bool operator==(const Finding&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Finding& f) { return out << f.code << " " << f.text; }

class StdCheckManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        check = GetStdManager()->GetStdCheckManager();
        check->SetStdMaster(GetStdManager()->GetStdMaster());
        CZuCvStdCheckSet* set = check->GetStdCheckSet();
        set->SetInit(1);
        tagStdCheckPlanInfoSet plans = *set->GetStdCheckPlanInfoSet();
        plans.PlanFileName = plans.PlanCoordinate = plans.PlanTTLLayer = 1;
        set->SetStdCheckPlanInfoSet(plans);
        tagStdCheckTTLFrameSet ttl = *set->GetStdCheckTTLFrameSet();
        ttl.TTLFrameExistLayer = ttl.TTLFrameWidthHeight = 1;
        set->SetStdCheckTTLFrameSet(ttl);
        check->GetStdAutoAmendSet()->SetInit(1);
        PrepareFig(fig);
        paper = fig.GetZuCvDtbCtrl()->FindName("STANDARD DTB");
        fig.GetZuCvLayerCtrl()->Remove(-1);
        solid = fig.GetLineStyleCtrl()->GetAt(1)->GetStyleNo();
    }
    int Layer(const char* name) {
        CZuCvLayer layer;
        layer.SetName(name);
        fig.GetZuCvLayerCtrl()->Add(layer, ++lastLayer);
        return lastLayer;
    }
    long Line(int layer, DtLine line, int color, int pen = kPen035, int dtb = -1) {
        return WriteLine(fig, dtb < 0 ? paper : dtb, layer, line, color, pen, solid);
    }
    long Text(int layer, const char* text, double height) {
        return WriteText(fig, paper, layer, text, height);
    }
    // A title frame of that size on the layer.
    void TitleFrame(int layer, double w, double h) {
        const DPoint p[4] = {{300, 10}, {300 + w, 10}, {300 + w, 10 + h}, {300, 10 + h}};
        for (int i = 0; i < 4; ++i) Line(layer, DtLine{p[i], p[(i + 1) % 4]}, kYellow);
    }
    std::vector<Finding> PlanFindings() {
        std::vector<Finding> out;
        CZuCvStdPlanCheckInfo* plan = check->GetStdCheckInfoList()->GetStdPlanCheckInfo();
        for (int i = 0; i < plan->GetErrorCount(); ++i)
            out.push_back({plan->GetErrorComment(i)->GetPlanErrorKind(), plan->GetErrorComment(i)->GetPlanErrorComment()});
        return out;
    }
    // The error codes of the layer's findings, element by element.
    std::vector<std::vector<int>> Codes(int layer) {
        std::vector<std::vector<int>> out;
        CZuCvStdCheckInfo* info = check->GetStdCheckInfoList()->FindStdCheckInfo(layer);
        if (info == nullptr) return out;
        CZuCvStdErrorList* list = info->GetStdErrorList();
        for (int k = 0; k < list->GetErrorCount(); ++k) {
            std::vector<int> codes;
            for (int i = 0; i < list->GetErrorKind(k)->GetErrorInfoCount(); ++i)
                codes.push_back(list->GetErrorKind(k)->GetErrorInfo(i)->GetErrorKind());
            out.push_back(codes);
        }
        return out;
    }

    CZuCvStdCheckManager* check = nullptr;
    CZuCvFig fig;
    int paper = -1;
    int lastLayer = 0;
    int solid = 0;
};

// The drawing with known defects: a file name numbered 000, an unknown layer, no outer-
// frame layer, a paper the standard does not know, a partial drawing off the survey
// coordinates, a title frame 100.5 mm wide, a green line on D-STR, a text 3.6 high and a
// text holding ｶﾞ.
TEST_F(StdCheckManagerTest, ADrawingWithKnownDefects) {
    fig.SetZuCvPathName("/work/D0PL000Z.P21", "D0PL000Z.P21");
    const int str = Layer("D-STR");
    const int unknown = Layer("C-XYZ");
    const int title = Layer("C-TTL-FRAM");
    Line(str, DtLine{{0, 0}, {50, 0}}, kWhite);
    Line(str, DtLine{{0, 5}, {50, 5}}, kGreen);
    Text(str, "ﾃｽﾄ", 3.6);
    Text(str, "道路ｶﾞ", 3.5);
    Line(unknown, DtLine{{0, 9}, {9, 9}}, kRed);
    TitleFrame(title, 100.5, 60);
    CZuCvSheetCtrl& sheets = *fig.GetZuCvSheetCtrl();
    CZuCvSheet* part = sheets.GetSheet(sheets.Add("平面図1"));
    part->SetCoordinate(1);
    Line(str, DtLine{{0, 0}, {1, 1}}, kWhite, kPen035, part->GetDtbNo());

    check->Check(&fig, "B2");
    const std::vector<Finding> want = {
        {31, "基準（案）に存在しないレイヤ名 [ C-XYZ ] が使用されています。"},
        {32, "外枠レイヤ (TTL) が存在しません。"},
        {28, "ファイル名が正しくありません。"},
        {29, "基準（案）で指定されていない用紙サイズが使用されています。"},
        {30, "部分図 [ 平面図1 ] が測量座標系になっていません。"},
        {34, "表題欄の幅が [ 100mm ] になっていません。"},
    };
    EXPECT_EQ(PlanFindings(), want);
    EXPECT_EQ(Codes(str), (std::vector<std::vector<int>>{{2}, {4}, {6}}));
    EXPECT_TRUE(Codes(unknown).empty()) << "an unknown layer has no standard to test its elements by";
    EXPECT_TRUE(Codes(title).empty());
    CZuCvStdErrorList* strList = check->GetStdCheckInfoList()->FindStdCheckInfo(str)->GetStdErrorList();
    EXPECT_STREQ(strList->GetErrorKind(2)->GetErrorInfo(0)->GetErrorComment(), "ｶﾞ");
    EXPECT_EQ(strList->GetErrorKind(1)->GetElemKind(), 4);
    EXPECT_EQ(check->GetStdCheckInfoList()->FindStdCheckInfo(unknown)->IsCheck(), 0);
    EXPECT_EQ(check->GetStdErrorListCount(), 3);
    EXPECT_EQ(check->GetStdCheckInfoList()->GetErrorCount(), 3 + 6);

    // The amendment: 3.6 to 3.5, ｶﾞ to ガ, the green line to the standard's first colour.
    CZuCvStdPlanCheckInfo* plan = check->GetStdCheckInfoList()->GetStdPlanCheckInfo();
    ASSERT_EQ(plan->GetUseStrHeightCount(), 1);
    plan->AddAmendStrHeight(3.5);
    ASSERT_EQ(plan->GetNoUseStrCount(), 1);
    plan->AddAmendStr("ガ");
    CUIntArray amended;
    check->AutoAmend(&fig, &amended, fig.GetZuCvLayerCtrl());
    ASSERT_GE(amended.GetSize(), 3);
    for (INT_PTR i = 0; i < amended.GetSize(); ++i) EXPECT_EQ(static_cast<int>(amended[i]), str) << "unchanged layers stay out";
    check->Check(&fig, "B2");
    EXPECT_TRUE(Codes(str).empty());
    EXPECT_EQ(PlanFindings(), want);
}

// The frame is chosen by the paper text, the last frame named in it winning; a standard
// whose frame list is empty selects none, whatever the previous run chose.
TEST_F(StdCheckManagerTest, TheFrameOfThePaperTextAndNoneWithoutFrames) {
    fig.SetZuCvPathName("/work/D0PL001Z.P21", "D0PL001Z.P21");
    check->Check(&fig, "");  // the standard's definition is read on first use
    CZuCvFlameList* frames = GetStdManager()->GetStdMaster()->GetSelectStd(&fig)->GetFlameList();
    ASSERT_GE(frames->GetFlameCount(), 2);
    const CString first = frames->GetFlame(0)->GetPaperName();
    const CString second = frames->GetFlame(1)->GetPaperName();
    check->Check(&fig, second + " " + first);
    ASSERT_NE(check->GetStdCheckInfoList()->GetFlame(), nullptr);
    EXPECT_STREQ(check->GetStdCheckInfoList()->GetFlame()->GetPaperName(), second);
    check->Check(&fig, "no paper");
    EXPECT_EQ(check->GetStdCheckInfoList()->GetFlame(), nullptr);

    check->Check(&fig, first);
    ASSERT_NE(check->GetStdCheckInfoList()->GetFlame(), nullptr);
    std::vector<CZuCvFlame> kept;
    while (frames->GetFlameCount() > 0) {
        kept.push_back(*frames->GetFlame(0));
        frames->DeleteFlame(0);
    }
    check->Check(&fig, first);
    EXPECT_EQ(check->GetStdCheckInfoList()->GetFlame(), nullptr);
    for (const CZuCvFlame& frame : kept) *frames->GetFlame(frames->AddFlame()) = frame;
}

TEST_F(StdCheckManagerTest, OuterFrameAndTitleFrameLayers) {
    fig.SetZuCvPathName("/work/D0PL001Z.P21", "D0PL001Z.P21");
    struct Case {
        std::vector<const char*> layers;
        double width;  // of a title frame on C-TTL-FRAM; 0 none
        std::vector<Finding> want;
    };
    const std::vector<Case> cases = {
        {{"C-TTL", "C-TTL-FRAM"}, 0,
         {{32, "レイヤ [ C-TTL ] に外枠が存在しません。"}, {33, "レイヤ [ C-TTL-FRAM ] に表題欄が存在しません。"}}},
        {{"C-TTL"}, 0, {{33, "表題欄レイヤ (TTL-FRAM) が存在しません。"}, {32, "レイヤ [ C-TTL ] に外枠が存在しません。"}}},
        {{"C-TTL-FRAM"}, 100.4, {{32, "外枠レイヤ (TTL) が存在しません。"}}},
        {{"C-TTL-FRAM"}, 99.5, {{32, "外枠レイヤ (TTL) が存在しません。"}}},
        {{"C-TTL-FRAM"}, 99.4, {{32, "外枠レイヤ (TTL) が存在しません。"}, {34, "表題欄の幅が [ 100mm ] になっていません。"}}},
    };
    for (const Case& c : cases) {
        CZuCvFig drawing;
        PrepareFig(drawing);
        drawing.SetZuCvPathName("/work/D0PL001Z.P21", "D0PL001Z.P21");
        drawing.GetZuCvLayerCtrl()->Remove(-1);
        int number = 0;
        for (const char* name : c.layers) {
            CZuCvLayer layer;
            layer.SetName(name);
            drawing.GetZuCvLayerCtrl()->Add(layer, ++number);
            if (std::string(name) == "C-TTL-FRAM" && c.width > 0) {
                const int dtb = drawing.GetZuCvDtbCtrl()->FindName("STANDARD DTB");
                const DPoint p[4] = {{0, 0}, {c.width, 0}, {c.width, 60}, {0, 60}};
                for (int i = 0; i < 4; ++i)
                    WriteLine(drawing, dtb, number, DtLine{p[i], p[(i + 1) % 4]}, kYellow, kPen035, 0);
            }
        }
        check->Check(&drawing, "A1");
        EXPECT_EQ(PlanFindings(), c.want) << c.layers.size() << " layers, width " << c.width;
    }
}

// With the title-frame check switched off, a title frame of the wrong size is no finding,
// even with the size check on.
TEST_F(StdCheckManagerTest, ASwitchedOffTitleFrameCheckFindsNothing) {
    fig.SetZuCvPathName("/work/D0PL001Z.P21", "D0PL001Z.P21");
    CZuCvStdCheckSet* set = check->GetStdCheckSet();
    tagStdCheckPlanInfoSet plans = *set->GetStdCheckPlanInfoSet();
    plans.PlanTTLLayer = 0;
    set->SetStdCheckPlanInfoSet(plans);
    tagStdCheckTTLFrameSet ttl = *set->GetStdCheckTTLFrameSet();
    ttl.TTLFrameExistLayer = 0;
    ttl.TTLFrameWidthHeight = 1;
    set->SetStdCheckTTLFrameSet(ttl);
    Layer("C-TTL");
    TitleFrame(Layer("C-TTL-FRAM"), 99.4, 60);
    check->Check(&fig, "A1");
    EXPECT_EQ(PlanFindings(), std::vector<Finding>{});
}

// Only an amendment that changed the record counts: with colour amendment off, the line
// stays green and its layer is not reported as amended.
TEST_F(StdCheckManagerTest, AnAmendmentThatChangesNothingIsNoChange) {
    fig.SetZuCvPathName("/work/D0PL001Z.P21", "D0PL001Z.P21");
    const int str = Layer("D-STR");
    Line(str, DtLine{{0, 5}, {50, 5}}, kGreen);
    check->Check(&fig, "A1");
    ASSERT_EQ(Codes(str), (std::vector<std::vector<int>>{{2}}));
    check->GetStdAutoAmendSet()->SetColorAmend(0);
    CUIntArray amended;
    check->AutoAmend(&fig, &amended, fig.GetZuCvLayerCtrl());
    EXPECT_EQ(amended.GetSize(), 0);
    check->Check(&fig, "A1");
    EXPECT_EQ(Codes(str), (std::vector<std::vector<int>>{{2}}));
}

// A finding inside a placed symbol amends the element of the definition; refreshing the
// symbol from the drawing itself leaves the placement on its definition and the amended
// content in place.
TEST_F(StdCheckManagerTest, AFindingInsideASymbolAmendsItsDefinition) {
    fig.SetZuCvPathName("/work/D0PL001Z.P21", "D0PL001Z.P21");
    const int str = Layer("D-STR");
    CQoArrangeCtrl arrange(&fig);
    const int defs = arrange.GetDtbNo();
    _ArrangeExAttr attr{};
    attr.Zoom = {1, 1};
    const std::uint32_t def = arrange.WriteBegin(defs, str, "BaseModule::Figure::valve", 0, &attr, nullptr);
    const long line = Line(str, DtLine{{0, 0}, {5, 0}}, kGreen, kPen035, defs);
    arrange.WriteEnd(defs);
    attr.Pos = {100, 100};
    attr.Link = def;
    const std::uint32_t placed = arrange.WriteBegin(paper, str, "BaseModule::Figure::valve", 0, &attr, nullptr);
    arrange.WriteEnd(paper);
    ASSERT_NE(def, 0u);
    ASSERT_NE(placed, 0u);

    check->Check(&fig, "A1");
    // What the symbol's check process reports: the green line of the definition.
    CZuCvStdErrorList* list = check->GetStdErrorList(check->Add());
    list->SetSymbolError(1);
    list->SetSymbolDtbNo(paper);
    list->SetSymbolElemNo(static_cast<int>(placed));
    list->GetErrorKind(list->Add())->Add(static_cast<int>(line), defs, 3, 2, "");
    CUIntArray amended;
    check->AutoAmend(&fig, &amended, fig.GetZuCvLayerCtrl());
    ASSERT_EQ(amended.GetSize(), 1);
    EXPECT_EQ(static_cast<int>(amended[0]), str);

    CQoDtbRecord rec;
    ASSERT_GE(fig.GetDtbCtrl()->Read(defs, static_cast<std::uint32_t>(line), &rec), 0);
    EXPECT_EQ(rec.IsDelete(), 0);
    EXPECT_NE(rec.GetColorNo(), kGreen);
    ASSERT_GE(fig.GetDtbCtrl()->Read(paper, placed, &rec), 0);
    EXPECT_EQ(CQoArrangeProc::GetArrangeExAttr(&rec)->Link, def);
    ASSERT_GE(fig.GetDtbCtrl()->Read(defs, def, &rec), 0);
    EXPECT_EQ(rec.GetLinkChild(), static_cast<std::uint32_t>(line));
}

// The frame width that could not be set is named from the width number, counted from 1;
// the default 0 names no width and shows 0.00 rather than reading before the list.
TEST_F(StdCheckManagerTest, TheFrameWidthMessageReadsOnlyWidthsOfTheList) {
    fig.SetZuCvPathName("/work/D0PL001Z.P21", "D0PL001Z.P21");
    Layer("D-STR");
    platform::ui::ScriptedMessages messages;
    check->Check(&fig, "A1");
    CZuCvFlame* frame = check->GetStdCheckInfoList()->GetFlame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetPaperName(), "A1");
    const std::uint32_t saved = frame->GetLineWidth();
    for (std::uint32_t number : {6u, 0u, 99u}) {
        frame->SetLineWidth(number);
        check->GetStdCheckInfoList()->GetStdPlanCheckInfo()->SetFrameAmend(0);
        check->AutoAmend(&fig, nullptr, fig.GetZuCvLayerCtrl());
    }
    frame->SetLineWidth(saved);
    ASSERT_EQ(messages.Shown().size(), 3u);
    EXPECT_NE(messages.Shown()[0].text.find("0.70mm"), std::string::npos) << messages.Shown()[0].text;
    EXPECT_NE(messages.Shown()[1].text.find("0.00mm"), std::string::npos);
    EXPECT_NE(messages.Shown()[2].text.find("0.00mm"), std::string::npos);
}

TEST_F(StdCheckManagerTest, ADrawingWithoutDrawingKindChecksNothing) {
    CZuCvFig none;
    PrepareFig(none, "");
    check->Check(&none, "A1");
    EXPECT_EQ(check->GetStdCheckInfoList()->GetErrorCount(), 0);
    check->Check(nullptr, "A1");
    check->AutoAmend(nullptr, nullptr, nullptr);
}

// Two hatchings that share a pattern definition get separate definitions before their
// pattern lines are amended, so amending one never changes the other's pattern.
TEST_F(StdCheckManagerTest, HatchingsSharingAPatternGetTheirOwnDefinitions) {
    fig.SetZuCvPathName("/work/D0PL001Z.P21", "D0PL001Z.P21");
    const int str = Layer("D-STR");
    CTestSettingsFig pattern;
    const int src = pattern.dtbCtrl.Create("STANDARD DTB");
    pattern.dtbCtrl.Write(src, 0, DtLine{{0, 0}, {1, 0}}, LinAttr{1, kGreen, 1, 0, 0, 0});
    _HatchParam p{};
    p.Type = CQoHatching::Pattern;
    p.Layer = static_cast<std::uint32_t>(str);
    p.Pattern.Zoom = DPoint{1, 1};
    std::vector<std::uint32_t> nodes;
    for (int i = 0; i < 2; ++i) {
        CQoHatching h;
        h.SetParam(&p);
        const DPoint base{0, 0};
        h.SetPattern(&pattern, src, &base, 0);
        const DRect r{{i * 10.0, 0}, {i * 10.0 + 5, 5}};
        h.AddLoop(&r);
        const long node = h.Build(fig.GetDtbCtrl(), paper, 0, 0);
        ASSERT_GT(node, 0);
        nodes.push_back(static_cast<std::uint32_t>(node));
    }
    auto linkOf = [&](std::uint32_t node) {
        CQoDtbRecord rec;
        fig.GetDtbCtrl()->Read(paper, node, &rec);
        const _HatchInfo* info = CQoHatching::GetInfo(&rec, 0);
        return info != nullptr ? info->Param.Pattern.PatternNo : -1;
    };
    const std::int32_t shared = linkOf(nodes[0]);
    ASSERT_GT(shared, 0);
    ASSERT_EQ(linkOf(nodes[1]), shared);

    check->Check(&fig, "A1");
    CZuCvStdPlanCheckInfo* plan = check->GetStdCheckInfoList()->GetStdPlanCheckInfo();
    ASSERT_EQ(plan->GetHatchingLinkNoCount(), 2);
    EXPECT_EQ(plan->IsSameHatchingLinkNo(shared), 1);
    ASSERT_EQ(Codes(str), (std::vector<std::vector<int>>{{22}, {22}}));
    check->AutoAmend(&fig, nullptr, fig.GetZuCvLayerCtrl());
    const std::int32_t first = linkOf(nodes[0]);
    const std::int32_t second = linkOf(nodes[1]);
    EXPECT_NE(first, shared) << "the first hatching got a definition of its own";
    EXPECT_GT(first, 0);
    EXPECT_EQ(second, shared) << "the last user keeps the old one";
    EXPECT_EQ(plan->IsSameHatchingLinkNo(shared), 0);
    CQoDtbRecord copy;
    ASSERT_GE(fig.GetDtbCtrl()->Read(CQoArrangeCtrl(&fig).GetDtbNo(), static_cast<std::uint32_t>(first), &copy), 0);
    EXPECT_NE(copy.GetLinkChild(), 0u) << "the new definition holds the pattern's elements";
}

// The outer frame drawn on the frame layer leaves the margins to the paper's edges; the
// frame chosen by the paper text (A1: 20 mm) asks for more than 10 mm.
TEST_F(StdCheckManagerTest, FrameMarginsFromTheFrameLines) {
    tagStdCheckTTLFrameSet title = *check->GetStdCheckSet()->GetStdCheckTTLFrameSet();
    title.TTLFrameExistLayer = 0;
    check->GetStdCheckSet()->SetStdCheckTTLFrameSet(title);
    const int ttl = 1;
    const DRect area{{0, 0}, {841, 594}};
    for (double margin : {20.0, 10.0}) {
        CZuCvFig drawing;
        PrepareFig(drawing);
        drawing.SetZuCvPathName("/work/D0PL001Z.P21", "D0PL001Z.P21");
        drawing.GetFigInt()->SetArea(&area, 0);
        drawing.GetZuCvLayerCtrl()->Remove(-1);
        CZuCvLayer layer;
        layer.SetName("C-TTL");
        drawing.GetZuCvLayerCtrl()->Add(layer, ttl);
        const int dtb = drawing.GetZuCvDtbCtrl()->FindName("STANDARD DTB");
        const DPoint p[4] = {{margin, margin}, {841 - margin, margin}, {841 - margin, 594 - margin}, {margin, 594 - margin}};
        for (int i = 0; i < 4; ++i) WriteLine(drawing, dtb, ttl, DtLine{p[i], p[(i + 1) % 4]}, kYellow, kPen07, solid);
        check->Check(&drawing, "A1");
        const std::vector<Finding> want =
            margin < 20 ? std::vector<Finding>{{26, "外枠の余白は 10 mm 以上です。"}} : std::vector<Finding>{};
        EXPECT_EQ(PlanFindings(), want) << margin;
        EXPECT_EQ(check->IsFrameLayerLineMaxRect(), 1);
        EXPECT_DOUBLE_EQ(check->GetFrameLayerLineMaxRect()->Min.x, margin);
    }
}

// A drawn frame's margins come from the drawing's frame block: each must reach the
// frame's (A1: 20 mm), the binding width counting on the left when binding is on; a frame
// that is not drawn is not measured.
TEST_F(StdCheckManagerTest, DrawnFrameMarginsFromTheFrameBlock) {
    tagStdCheckTTLFrameSet title = *check->GetStdCheckSet()->GetStdCheckTTLFrameSet();
    title.TTLFrameExistLayer = 0;
    check->GetStdCheckSet()->SetStdCheckTTLFrameSet(title);
    struct Case {
        int draw;
        double left, right, top, bottom;
        int binding;
        double bindingWidth;
        bool short_;
    };
    const Case cases[] = {
        {1, 20, 20, 20, 20, 0, 0, false},
        {1, 25, 30, 20, 21, 0, 0, false},
        {1, 19.5, 20, 20, 20, 0, 0, true},
        {1, 20, 20, 20, 15, 0, 0, true},
        {1, 20, 20, 15, 20, 0, 0, true},
        {1, 20, 19, 20, 20, 0, 0, true},
        {1, 15, 20, 20, 20, 1, 5, false},  // the binding makes up the left margin
        {1, 15, 20, 20, 20, 0, 5, true},   // but only when binding is on
        {0, 5, 5, 5, 5, 0, 0, false},
    };
    for (const Case& c : cases) {
        CZuCvFig drawing;
        PrepareFig(drawing);
        drawing.SetZuCvPathName("/work/D0PL001Z.P21", "D0PL001Z.P21");
        drawing.GetZuCvLayerCtrl()->Remove(-1);
        CZuCvLayer layer;
        layer.SetName("C-TTL");
        drawing.GetZuCvLayerCtrl()->Add(layer, 1);
        ZuCvFrameLineData info{};
        info.Version = kZuCvFrameVersion;
        info.Draw = c.draw;
        info.Left = c.left, info.Right = c.right, info.Top = c.top, info.Bottom = c.bottom;
        info.Binding = c.binding;
        info.BindingWidth = c.bindingWidth;
        CZuCvFrameExtraData* block = drawing.GetZuCvExtraDataCtrl()->GetZuCvFrameDataEx();
        ASSERT_NE(block, nullptr);
        block->SetFrameInfo(&info);
        check->Check(&drawing, "A1");
        // Without frame lines on C-TTL the drawing also lacks its outer frame (32): only
        // the margin finding is looked at.
        std::vector<Finding> margins;
        for (const Finding& f : PlanFindings()) {
            if (f.code == 26) margins.push_back(f);
        }
        const std::vector<Finding> want =
            c.short_ ? std::vector<Finding>{{26, "外枠の余白は 10 mm 以上です。"}} : std::vector<Finding>{};
        EXPECT_EQ(margins, want) << c.left << " " << c.right << " " << c.top << " " << c.bottom << " " << c.draw;
        EXPECT_EQ(check->IsFrameLayerLineMaxRect(), 0);
    }
}

// A user-numbered standard layer (DCR, numbers 1 to 12) accepts its name followed by one
// of 1 to 9, A, B or C; the additional information of the kind's directory adds layers.
TEST_F(StdCheckManagerTest, UserNumberedAndAdditionalLayers) {
    fig.SetZuCvPathName("/work/D0PL001Z.P21", "D0PL001Z.P21");
    for (const char* name : {"C-DCR1", "C-DCRC", "C-DCRD", "C-DCR", "D-BMK-ADD", "C-TTL-FRAM", "C-TTL", "BGD"})
        Layer(name);
    tagStdCheckTTLFrameSet title = *check->GetStdCheckSet()->GetStdCheckTTLFrameSet();
    title.TTLFrameExistLayer = 0;
    check->GetStdCheckSet()->SetStdCheckTTLFrameSet(title);
    tagStdCheckPlanInfoSet plans = *check->GetStdCheckSet()->GetStdCheckPlanInfoSet();
    plans.PlanTTLLayer = 0;
    check->GetStdCheckSet()->SetStdCheckPlanInfoSet(plans);
    check->Check(&fig, "A1");
    const std::vector<Finding> want = {
        {31, "基準（案）に存在しないレイヤ名 [ C-DCRD ] が使用されています。"},
        {31, "基準（案）に存在しないレイヤ名 [ C-DCR ] が使用されています。"},
        {31, "基準（案）に存在しないレイヤ名 [ BGD ] が使用されています。"},
        // The frame checks are off: the empty frame layers are no findings.
    };
    EXPECT_EQ(PlanFindings(), want) << "a layer without responsibility letter is not the standard's";
    CZuCvStdCheckInfo* added = check->GetStdCheckInfoList()->FindStdCheckInfo(5);
    ASSERT_NE(added, nullptr);
    ASSERT_NE(added->GetStdLayerInfo(), nullptr);
    EXPECT_EQ(added->GetStdLayerInfo()->GetLayerName(), "BMK-ADD");
    EXPECT_EQ(check->GetStdCheckInfoList()->GetTTLLayerNo(), 7);
    EXPECT_EQ(check->GetStdCheckInfoList()->GetTTLFrameLayerNo(), 6);
}

TEST_F(StdCheckManagerTest, CheckSetCopyAndLayerNames) {
    CZuCvStdCheckSet other;
    other.SetInit(0);
    check->SetStdCheckSet(other);
    EXPECT_EQ(check->GetStdCheckSet()->GetStdCheckPlanInfoSet()->PlanFileName, 1);
    EXPECT_EQ(check->GetStdCheckSet()->GetStdCheckFrameSet()->FrameLineStyle, 1) << "kept";
    EXPECT_EQ(check->GetStdCheckSet()->GetStdCheckFrameSet()->FrameSpace, 0);
    EXPECT_EQ(check->GetStdCheckSet()->GetStdCheckTTLFrameSet()->TTLFrameExistLayer, 1) << "kept";

    const int a = Layer("C-STR");
    Layer("D-STR");
    CZuCvLayer* layer = fig.GetZuCvLayerCtrl()->GetZuCvLayer(a);
    EXPECT_EQ(check->IsLayerNameSame(*fig.GetZuCvLayerCtrl(), layer, 1, "-"), 0);
    EXPECT_EQ(check->IsLayerNameSame(*fig.GetZuCvLayerCtrl(), layer, 3, "-"), 1);
    EXPECT_THROW(check->GetStdErrorList(99), CInvalidArgException);
}

}  // namespace

namespace {

using namespace std_check_testing;

// A drawing kind whose layer file is of a newer format than this system reads gets one
// finding saying so, not an unknown-layer finding for each of its layers.
TEST(StdCheckManagerVersion, ALayerFileOfANewerFormatIsReportedOnce) {
    const std::string folder = ZuCvStdUserFolder().str() + "ZZVER";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        CZuTreeIni info;
        info.WriteString("Information", "ID", "ZZVER");
        info.WriteString("NoHyo\\Class0_0\\Class1_0", "ID", "PL");
        info.WriteString("NoHyo\\Class0_0\\Class1_0", "FileName", "New.Tin");
        ASSERT_EQ(info.SaveToFile((folder + "/Info.tin").c_str()), 1);
        CZuTreeIni layers;
        layers.WriteInteger("Information", "Version", 301000);
        layers.WriteString("Layer\\Layer0", "LayerName", "STR");
        ASSERT_EQ(layers.SaveToFile((folder + "/New.Tin").c_str()), 1);
    }
    CZuCvStdMaster master;
    CZuCvStdItem* std = master.GetStdUserItemList()->GetStd(master.GetStdUserItemList()->AddStd("新しい形式", 0, 0));
    std->SetIsUserMaster(1);
    std->SetStdID("ZZVER");
    std->SetFielName((folder + "/Info.tin").c_str());
    // The drawing-level switches are the process-wide manager's.
    GetStdManager()->GetStdCheckManager()->GetStdCheckSet()->SetInit(1);
    CZuCvStdCheckManager check;
    check.SetStdMaster(&master);
    check.GetStdCheckSet()->SetInit(1);
    tagStdCheckLineSet lines = *check.GetStdCheckSet()->GetStdCheckLineSet();
    lines.LineGroup = 0;  // the master has no width groups
    check.GetStdCheckSet()->SetStdCheckLineSet(lines);
    CZuCvFig fig;
    PrepareFig(fig, "ZZVER\\0\\0\\");
    ZuCvStdData data{};
    fig.GetZuCvExtraDataCtrl()->GetZuCvStdDataEx()->GetSelectStd(&data);
    data.UserMaster = 1;
    fig.GetZuCvExtraDataCtrl()->GetZuCvStdDataEx()->SetSelectStd(&data);
    fig.GetZuCvLayerCtrl()->Remove(-1);
    for (const char* name : {"C-STR", "C-BMK"}) {
        CZuCvLayer layer;
        layer.SetName(name);
        fig.GetZuCvLayerCtrl()->Add(layer, fig.GetZuCvLayerCtrl()->GetCount() + 1);
    }
    check.Check(&fig, "");
    CZuCvStdPlanCheckInfo* plan = check.GetStdCheckInfoList()->GetStdPlanCheckInfo();
    ASSERT_EQ(plan->GetErrorCount(), 2);
    EXPECT_EQ(plan->GetErrorComment(0)->GetPlanErrorKind(), kZuCvPlanErrorLayerFileVersion);
    EXPECT_STREQ(plan->GetErrorComment(0)->GetPlanErrorComment(),
                 "図面種類のレイヤファイルは対応していない形式（バージョン 301000）です。");
    EXPECT_EQ(plan->GetErrorComment(1)->GetPlanErrorKind(), 29) << "the paper check still runs";
    std::filesystem::remove_all(folder);
}

}  // namespace
