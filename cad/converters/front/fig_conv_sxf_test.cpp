// The SXF member's load conversion on drawings written by the SXF exchange and read by the
// SXF plug-in through the converter kernel's load with the convert flag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/converters/front/fig_conv_sxf.h"
#include "cad/converters/front/front_testing.h"
#include "cad/convkernel/drawing/zucv_fig_int.h"
#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/search/qo_hatching.h"
#include "platform/files/test_folder.h"

namespace {

using front_testing::NewFigure;
using front_testing::SxfLine;
using front_testing::WriteSxfDrawing;

struct Counts {
    int records = 0;
    int lines = 0;
};

// The loop passes its user data as a long, so the address of the counts travels in that form and
// is cast back here. Answering 0 lets the loop go on to the next record.
int CountRecord(std::uint32_t, CQoDtbRecord* rec, long data) {
    auto& counts = *reinterpret_cast<Counts*>(data);
    ++counts.records;
    if (rec->GetEtype() == kEtypeLine) ++counts.lines;
    return 0;
}

// The counts can live on the stack because the loop has finished by the time it returns.
Counts CountLive(CQoFig& fig) {
    Counts counts;
    fig.GetDtbCtrl()->DtbLoopRead(0x2207, 0x400, &CountRecord, reinterpret_cast<long>(&counts));
    return counts;
}

class SxfLoad : public ::testing::Test {
protected:
    // Without the plug-in the loads below could not read the drawings, so its absence ends the
    // test here with a clear cause.
    void SetUp() override { ASSERT_NE(&front_testing::SxfPlugin(), nullptr); }
    // Loads through the converter kernel's manager with the convert flag, the 1 before the last
    // argument. The tests that need a drawing before its conversion call qoGetFigManager instead.
    // The check is an EXPECT because a fatal assertion cannot be used in a function that returns a
    // value.
    std::unique_ptr<CQoFig> Load(const std::string& path) {
        auto fig = NewFigure();
        EXPECT_EQ(GetZuCvFigManager().DoLoad(path.c_str(), fig.get(), nullptr, nullptr, 1, 0), 1) << path;
        return fig;
    }
    platform::files::TestFolder folder_{"trevane-sxf"};
    // Three lines, the number that the counts of the first test are held against.
    const std::vector<SxfLine> lines_{{1, 1, 0, 0, 100, 0}, {1, 2, 100, 0, 100, 60}, {2, 3, 0, 0, 50, 50}};
};

// A figure converter that answers 0 would leave the drawing without elements.
TEST_F(SxfLoad, ElementsStayAndTheDrawingIsStampedAndNamed) {
    // Both kinds run through the same checks; the P21 name is in capitals, so the extension has to
    // be matched without regard to case.
    for (const bool sfc : {true, false}) {
        const std::string path = folder_.path() + (sfc ? "/D1.sfc" : "/D1.P21");
        ASSERT_TRUE(WriteSxfDrawing(path, sfc, {"外形", "文字"}, lines_));
        auto fig = Load(path);
        const Counts counts = CountLive(*fig);
        // A lower bound, since the loaded drawing may hold records besides the three lines.
        EXPECT_GE(counts.records, 3) << path;
        EXPECT_GE(counts.lines, 3) << path;
        auto* blocks = ZuCvCast<CZuCvExtraDataCtrl>(fig->GetExtraDataCtrl());
        ASSERT_NE(blocks->GetZuCvHeaderDataEx(), nullptr);
        EXPECT_EQ(blocks->GetZuCvHeaderDataEx()->GetFileVersion(), 350130);
        // The exchange names the drawing after its sheet.
        EXPECT_STREQ(ZuCvFig(fig.get())->GetSummaryName(), "sheet");
    }
}

TEST_F(SxfLoad, PaletteKeepsTheFirstSixteenAndTakesDefaultsForUnusedEntries) {
    const std::string path = folder_.path() + "/P.sfc";
    ASSERT_TRUE(WriteSxfDrawing(path, true, {"外形"}, {{1, 1, 0, 0, 10, 0}}));
    // The same file is loaded twice: here without the conversion, to learn the palette as the
    // plug-in read it, and below with it.
    auto read = NewFigure();
    ASSERT_EQ(qoGetFigManager().DoLoad(path.c_str(), read.get(), nullptr, nullptr), 1);
    ColorInfo asRead;
    read->GetFigInt()->GetColorInfo(&asRead);
    auto fig = Load(path);
    ColorInfo info;
    fig->GetFigInt()->GetColorInfo(&info);
    // Entries 0 to 15 must come through the conversion unchanged; entries 16 to 255 must equal the
    // converter kernel's own default colours.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(info.Palette[i], asRead.Palette[i]) << i;
    for (int i = 16; i < 256; ++i) EXPECT_EQ(info.Palette[i], ZuCvGetPaletteColor(i)) << i;
}

// The load conversion gives area-control hatchings their fill colour: without a road
// figure name the colour of their first boundary, not painted.
TEST_F(SxfLoad, AreaControlHatchingsTakeTheirBoundarysColour) {
    const std::string path = folder_.path() + "/A.sfc";
    ASSERT_TRUE(WriteSxfDrawing(path, true, {"外形"}, {{1, 1, 0, 0, 10, 0}}));
    auto fig = NewFigure();
    // Loaded without the conversion, so that the hatching can be added first and the conversion
    // then run by hand on the finished drawing.
    ASSERT_EQ(qoGetFigManager().DoLoad(path.c_str(), fig.get(), nullptr, nullptr), 1);
    CQoDtbCtrl* dtbs = fig->GetDtbCtrl();
    // The last argument, 6, is the colour that the hatching's fill must take over from its
    // boundary.
    ASSERT_GT(front_testing::WriteAreaControl(dtbs, dtbs->FindName("STANDARD DTB"), 2, 6), 0);

    CZuCvCustomFigConverter* sxf = GetZuCvFigConvManager()->GetFigConverter("CZuCvFigConvSXF");
    ASSERT_NE(sxf, nullptr);
    ASSERT_EQ(sxf->DoLoadConvert(*fig), 1);
    int areas = 0;
    // The callback has to be a plain function pointer, so the lambda captures nothing and reaches
    // the counter through the data argument.
    fig->GetDtbCtrl()->DtbLoopRead(
        0x2207, 0x400,
        [](std::uint32_t, CQoDtbRecord* rec, long data) {
            const _HatchInfo* read = rec->IsNodeType() != 0 ? CQoHatching::GetInfo(rec, 1) : nullptr;
            // Records without hatch information and hatchings of other types are passed over; the
            // 0 keeps the loop running.
            if (read == nullptr || read->Param.Type != CQoHatching::AreaControl) return 0;
            EXPECT_EQ(read->Param.Fill.Attr.ColorNo, 6);
            EXPECT_EQ(read->Param.Fill.Option, 1u);
            ++*reinterpret_cast<int*>(data);
            return 0;
        },
        reinterpret_cast<long>(&areas));
    // The colour checks sit in the callback and would pass unseen if no hatching were met. Exactly
    // one match proves that they ran.
    EXPECT_EQ(areas, 1);
}

// An empty name, a single space and 未設定 count as no name, and the summary becomes the file name
// without folder and extension: /x/Z9.sfc gives Z9. The match is exact, so two spaces are kept as
// a real name.
TEST(SxfFigConv, SummaryNameRules) {
    CZuCvFigConvSXF member;
    const struct {
        const char* name;
        const char* summary;
    } cases[] = {{"", "Z9"}, {" ", "Z9"}, {"未設定", "Z9"}, {"  ", "  "}, {"平面図", "平面図"}};
    for (const auto& c : cases) {
        struct Probe : CZuCvFigConvSXF {
            using CZuCvFigConvSXF::InitSxfFigInfo;
        };
        auto fig = NewFigure();
        ZuCvFig(fig.get())->InitZuCvFig();
        // The path is set on the source figure, as that is where the fallback name is taken from.
        fig->SetPathName("/x/Z9.sfc");
        fig->GetFigInt()->SetFigInfoString("Name", c.name);
        auto made = NewFigure();
        ZuCvFig(made.get())->InitZuCvFig();
        static_cast<Probe&>(member).InitSxfFigInfo(*fig, *ZuCvFig(made.get()));
        EXPECT_STREQ(ZuCvFig(made.get())->GetSummaryName(), c.summary) << c.name;
    }
}

TEST(SxfFigConv, OutputVersionNames) {
    front_testing::FakeConverter plain("SFC", ".sfc");
    CZuCvFigConvSXF member;
    // A converter without the property names Ver2.
    EXPECT_EQ(std::string(member.GetSaveFileTypeString(plain)), "SXF Ver2");
    EXPECT_EQ(std::string(member.GetFileExtString()), ".sfc;.p21");
    CZuCvFigConvSXFZIP zipped;
    EXPECT_EQ(std::string(zipped.GetFileExtString()), ".sfz;.p2z");
}

}  // namespace

#include "cad/convkernel/drawing/zucv_line_style.h"
#include "cad/kernel/figure/qo_line_style.h"

namespace {

// Style number 6 is wanted for the supplementary line type, which arrives as 9 here, while 6 is
// held by another style. That style must survive under a new number, and the records of both must
// follow.
TEST(SxfFigConv, TheSupplementaryLineTypeMovesToStyle6AndTheOldStyle6ToACopy) {
    auto fig = NewFigure();
    CQoLineStyleCtrl* styles = fig->GetLineStyleCtrl();
    styles->Remove(-1);
    CQoLineStyle six;
    six.SetName("一点鎖線");
    ASSERT_GE(styles->Add(six, 6), 0);
    CQoLineStyle supplementary;
    // The supplementary type is recognised by its name, so its number in the drawing, 9 here, can
    // be another one.
    supplementary.SetName(GetZuCvLineStyleName(15));
    ASSERT_GE(styles->Add(supplementary, 9), 0);
    CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
    if (ctrl->FindName("STANDARD DTB") < 0) ctrl->Create("STANDARD DTB");
    const int paper = ctrl->FindName("STANDARD DTB");
    std::uint32_t numbers[2] = {};
    for (int i = 0; i < 2; ++i) {
        CQoDtbRecord rec;
        DtLine line{{0, 0}, {1, 1}};
        rec.SetDtLine(&line);
        // Record 0 uses the supplementary style 9 and record 1 the style 6 that has to give way.
        LinAttr attr{0, 1, static_cast<std::uint8_t>(i == 0 ? 9 : 6), 0, 0, 0};
        rec.SetLineAttr(&attr);
        numbers[i] = static_cast<std::uint32_t>(ctrl->Write(paper, rec));
    }
    auto made = NewFigure();
    InitSxfLineStyles(*fig, *ZuCvFig(made.get()));
    // The displaced style is looked up by name, since its new number is chosen by the conversion
    // and only known not to be 6.
    CQoLineStyle* copy = styles->GetStyle("一点鎖線");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetStyleNo(), 6);
    // The cast picks the lookup by number, as GetStyle also takes a name.
    EXPECT_STREQ(styles->GetStyle(static_cast<std::uint16_t>(6))->GetName(), "*/*/-*/-*/-*/");
    int got[2] = {};
    for (int i = 0; i < 2; ++i) {
        CQoDtbRecord rec;
        ASSERT_GE(ctrl->Read(paper, numbers[i], &rec), 0);
        LinAttr attr{};
        rec.GetLineAttr(&attr);
        got[i] = attr.Style;
    }
    // Both moves must be made against the numbers as they were before. Were 9 turned into 6 first
    // and the old 6 moved afterwards, record 0 would be caught twice and end on the copy.
    EXPECT_EQ(got[0], 6);
    EXPECT_EQ(got[1], copy->GetStyleNo());
}

// The options are set to opposite values, so a 1 can come only from the P21 one. The extension of
// the figure's path decides: .P21 gives 1, while .sfc, .SFZ and a path without extension give 0.
TEST(SxfFigConv, AttributeNodesResolveForTheKindWhoseOptionIsSet) {
    struct Probe : CZuCvFigConvSXF {
        using CZuCvFigConvSXF::GetResolveAttrNodeFor;
    } member;
    member.resolveAttrNodeP21 = 1;
    member.resolveAttrNodeSfc = 0;
    auto fig = NewFigure();
    for (const auto& [path, resolve] : std::vector<std::pair<const char*, int>>{
             {"/x/A.P21", 1}, {"/x/A.sfc", 0}, {"/x/A.SFZ", 0}, {"/x/A", 0}}) {
        fig->SetPathName(path);
        EXPECT_EQ(member.GetResolveAttrNodeFor(*fig), resolve) << path;
    }
}

}  // namespace
