// The figure-converter family as the converter kernel meets it: the members in their
// order, the selection by figure and converter, by name and by extension, and the
// version gates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/converters/front/fig_conv_family.h"
#include "cad/converters/front/fig_conv_sxf.h"
#include "cad/converters/front/front_testing.h"
#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/convkernel/model/zucv_extra_data.h"

namespace {

using front_testing::FakeConverter;
using front_testing::NewFigure;

// Gives a null converter a name, so that the tables can state a refusal as a plain string.
std::string ClassOf(CZuCvCustomFigConverter* c) { return c != nullptr ? c->GetRuntimeClass()->m_lpszClassName : "(none)"; }

// The mixed case shows that letter case is ignored, and both halves of ".emf;.wmf" are tried.
// ".em" is only the start of a listed extension and has to be refused.
TEST(FigConvFamily, SelectionByTheReadingConvertersExtension) {
    const struct {
        const char* ext;
        const char* member;
    } cases[] = {
        {".wex", "CZuCvFigConvWECad"},     {".AI", "CZuCvFigConvAdobeAI"},   {".rk0", "CZuCvFigConvRK0"},
        {".SFC", "CZuCvFigConvSXF"},       {".p21", "CZuCvFigConvSXF"},      {".sfz", "CZuCvFigConvSXFZIP"},
        {".P2Z", "CZuCvFigConvSXFZIP"},    {".EMF", "CZuCvFigConvMetaFile"}, {".wmf", "CZuCvFigConvMetaFile"},
        {".em", "(none)"},                 {".YBW", "CZuCvFigConvYBW"},      {".tlw", "CZuCvFigConvTLW"},
        {".HGL", "CZuCvFigConvHPGLFile"},  {".xyz", "(none)"},
    };
    // One figure without header data serves every row, which is why the RKZ member, which asks for
    // that data, has no row here.
    auto fig = NewFigure();
    for (const auto& c : cases) {
        FakeConverter reader("K", c.ext);
        EXPECT_EQ(ClassOf(GetZuCvFigConvManager()->GetFigConverter(*fig, &reader)), c.member) << c.ext;
    }
    // Without a converter there is no extension to match, so no member takes the figure.
    EXPECT_EQ(GetZuCvFigConvManager()->GetFigConverter(*fig, nullptr), nullptr);
}

TEST(FigConvFamily, RkzTakesDrawingsOfVersionsUpTo100999) {
    FakeConverter reader("RKZ", ".RKZ");
    auto fig = NewFigure();
    // Fetched by name, so that CanConvert can be called directly for both the accepted and the
    // refused figures.
    CZuCvCustomFigConverter* rkz = GetZuCvFigConvManager()->GetFigConverter("CZuCvFigConvRKZ");
    ASSERT_NE(rkz, nullptr);
    EXPECT_EQ(rkz->CanConvert(*fig, &reader), 0);  // no header data
    // Gives the figure its header data, so the refusal without it has to be checked before this
    // line.
    ZuCvFig(fig.get())->InitZuCvFig();
    auto* blocks = ZuCvCast<CZuCvExtraDataCtrl>(fig->GetExtraDataCtrl());
    ASSERT_NE(blocks->GetZuCvHeaderDataEx(), nullptr);
    // Divided by 1000 these give 100, 101 and 0, which puts the first two on either side of the
    // limit.
    for (const auto& [version, taken] : std::vector<std::pair<int, int>>{{100999, 1}, {101000, 0}, {99, 1}}) {
        blocks->GetZuCvHeaderDataEx()->SetFileVersion(version);
        EXPECT_EQ(rkz->CanConvert(*fig, &reader), taken) << version;
    }
}

TEST(FigConvFamily, ByNameIgnoringCaseAndByPartOfTheExtension) {
    CZuCvFigConvManager* manager = GetZuCvFigConvManager();
    EXPECT_EQ(ClassOf(manager->GetFigConverter("czucvfigconvzucad")), "CZuCvFigConvZuCad");
    EXPECT_EQ(manager->GetFigConverter("CZuCvFigConvACad"), nullptr);
    // Both ".p21" and ".P2Z" begin with this text; the SXF member is the one expected.
    EXPECT_EQ(ClassOf(manager->FindConverter(".p2")), "CZuCvFigConvSXF");
    EXPECT_EQ(ClassOf(manager->FindConverter(".SFZ")), "CZuCvFigConvSXFZIP");
    // A search by extension accepts a part from the middle of ".emf;.wmf", where CanConvert
    // insists on a whole piece.
    EXPECT_EQ(ClassOf(manager->FindConverter(".wm")), "CZuCvFigConvMetaFile");
}

TEST(FigConvFamily, ReadOnlyMembersAndTheRefusedSaves) {
    auto fig = NewFigure();
    FakeConverter writer("K", ".TLW");
    for (const char* name : {"CZuCvFigConvRK0", "CZuCvFigConvTLW", "CZuCvFigConvYBW"}) {
        // A new figure for each member, so that a read-only mark left by one cannot make the check
        // pass for the next.
        auto figure = NewFigure();
        CZuCvCustomFigConverter* member = GetZuCvFigConvManager()->GetFigConverter(name);
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->DoLoadConvert(*figure), 1);
        EXPECT_NE(figure->IsReadOnly(), 0) << name;
        EXPECT_EQ(member->DoSaveConvert("x", *figure, writer), 0) << name;
    }
}

TEST(FigConvFamily, AMemberMadeByItsClassLeavesTheListWhenDestroyed) {
    CZuCvFigConvManager* manager = GetZuCvFigConvManager();
    const int before = manager->GetCount();
    CObject* made = VT_RUNTIME_CLASS(CZuCvFigConvSXF)->CreateObject();
    // Construction alone puts the object on the list; no separate call registers it.
    EXPECT_EQ(manager->GetCount(), before + 1);
    // Deleted through a CObject pointer, so the entry only goes if the derived destructors run
    // from there.
    delete made;
    EXPECT_EQ(manager->GetCount(), before);
}

}  // namespace

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/search/qo_hatching.h"

namespace {

// A figure as a kernel converter of another format leaves it: an area off the origin
// and a line on the layout paper.
std::unique_ptr<CQoFig> ReadFigure() {
    auto fig = NewFigure();
    // Starts off the origin on both axes, with different values, so that a missing or swapped
    // shift would show in the sheet's base.
    DRect area{{10, 20}, {110, 90}};
    fig->GetFigInt()->SetArea(&area, 1);
    CQoDtbRecord rec;
    DtLine line{{10, 20}, {60, 50}};
    rec.SetDtLine(&line);
    CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
    // Created only when the new figure does not already have one, as the line below needs a valid
    // index.
    if (ctrl->FindName("STANDARD DTB") < 0) ctrl->Create("STANDARD DTB");
    ctrl->Write(ctrl->FindName("STANDARD DTB"), rec);
    return fig;
}

TEST(FigConvFamily, NewDrawingMembersLeaveAReadOnlyDrawingOnASheetOfItsOwn) {
    const struct {
        // The flag mirrors the wrap argument each member passes to LoadThroughNewDrawing; without
        // it the elements go onto the layout paper and no new sheet may appear.
        const char* member;
        bool sheet;
    } cases[] = {{"CZuCvFigConvAdobeAI", true}, {"CZuCvFigConvMetaFile", true}, {"CZuCvFigConvHPGLFile", false}};
    for (const auto& c : cases) {
        auto fig = ReadFigure();
        CZuCvCustomFigConverter* member = GetZuCvFigConvManager()->GetFigConverter(c.member);
        ASSERT_NE(member, nullptr);
        ASSERT_EQ(member->DoLoadConvert(*fig), 1) << c.member;
        EXPECT_NE(fig->IsReadOnly(), 0) << c.member;
        CZuCvSheet* sheet = ZuCvFig(fig.get())->GetZuCvSheetCtrl()->GetSheet("新規シート");
        EXPECT_EQ(sheet != nullptr, c.sheet) << c.member;
        if (sheet != nullptr) {
            // The base is the first corner (10, 20) negated, while the area itself moves to 0 and
            // keeps its width, 110 - 10 = 100.
            EXPECT_DOUBLE_EQ(sheet->GetBase().x, -10);
            EXPECT_DOUBLE_EQ(sheet->GetBase().y, -20);
            // Shows that the line written by ReadFigure reached the sheet, not just that an empty
            // sheet was made.
            EXPECT_GT(sheet->GetSheetRecCount(), 0);
            DRect area;
            fig->GetFigInt()->GetArea(&area);
            EXPECT_DOUBLE_EQ(area.Min.x, 0);
            EXPECT_DOUBLE_EQ(area.Max.x, 100);
        }
    }
}

TEST(FigConvFamily, TheWeCadSaveGoesThroughTheSxfMemberAtVer31AndPutsTheVersionBack) {
    ASSERT_NE(&front_testing::SxfPlugin(), nullptr);
    CQoConverter* sfc = front_testing::KernelConverter("CQoSfcConv");
    ASSERT_NE(sfc, nullptr);
    // A start value other than the 2 held during the save, so that reading 0 afterwards proves it
    // was put back.
    front_testing::SetOutputVer(*sfc, 0);
    auto fig = NewFigure();
    ZuCvFig(fig.get())->InitZuCvFig();
    FakeConverter wex("WEX", ".wex");
    CZuCvCustomFigConverter* weCad = GetZuCvFigConvManager()->GetFigConverter("CZuCvFigConvWECad");
    auto* sxf = dynamic_cast<CZuCvFigConvSXF*>(GetZuCvFigConvManager()->FindConverter(".sfc"));
    ASSERT_NE(sxf, nullptr);
    sxf->resolveHatchSfc = 1;
    ASSERT_EQ(weCad->DoSaveConvert("/x/D.sfc", *fig, wex), 1);
    // The two calls undo their changes at different times: the version is back as soon as
    // DoSaveConvert returns, the hatching limit stays until DoSaveConverted.
    EXPECT_EQ(CQoHatching::GetMaxResolveLineCnt(), 1000);
    EXPECT_EQ(CZuCvFigConvSXF::GetOutputVer(*sfc), 0);
    EXPECT_EQ(weCad->DoSaveConverted("/x/D.sfc", *fig, wex), 1);
    EXPECT_EQ(CQoHatching::GetMaxResolveLineCnt(), 0);
    // The member belongs to the manager and is shared, so the switch is turned off again for the
    // tests that follow.
    sxf->resolveHatchSfc = 0;
}

}  // namespace
