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

std::string ClassOf(CZuCvCustomFigConverter* c) { return c != nullptr ? c->GetRuntimeClass()->m_lpszClassName : "(none)"; }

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
    auto fig = NewFigure();
    for (const auto& c : cases) {
        FakeConverter reader("K", c.ext);
        EXPECT_EQ(ClassOf(GetZuCvFigConvManager()->GetFigConverter(*fig, &reader)), c.member) << c.ext;
    }
    EXPECT_EQ(GetZuCvFigConvManager()->GetFigConverter(*fig, nullptr), nullptr);
}

TEST(FigConvFamily, RkzTakesDrawingsOfVersionsUpTo100999) {
    FakeConverter reader("RKZ", ".RKZ");
    auto fig = NewFigure();
    CZuCvCustomFigConverter* rkz = GetZuCvFigConvManager()->GetFigConverter("CZuCvFigConvRKZ");
    ASSERT_NE(rkz, nullptr);
    EXPECT_EQ(rkz->CanConvert(*fig, &reader), 0);  // no header data
    ZuCvFig(fig.get())->InitZuCvFig();
    auto* blocks = ZuCvCast<CZuCvExtraDataCtrl>(fig->GetExtraDataCtrl());
    ASSERT_NE(blocks->GetZuCvHeaderDataEx(), nullptr);
    for (const auto& [version, taken] : std::vector<std::pair<int, int>>{{100999, 1}, {101000, 0}, {99, 1}}) {
        blocks->GetZuCvHeaderDataEx()->SetFileVersion(version);
        EXPECT_EQ(rkz->CanConvert(*fig, &reader), taken) << version;
    }
}

TEST(FigConvFamily, ByNameIgnoringCaseAndByPartOfTheExtension) {
    CZuCvFigConvManager* manager = GetZuCvFigConvManager();
    EXPECT_EQ(ClassOf(manager->GetFigConverter("czucvfigconvzucad")), "CZuCvFigConvZuCad");
    EXPECT_EQ(manager->GetFigConverter("CZuCvFigConvACad"), nullptr);
    EXPECT_EQ(ClassOf(manager->FindConverter(".p2")), "CZuCvFigConvSXF");
    EXPECT_EQ(ClassOf(manager->FindConverter(".SFZ")), "CZuCvFigConvSXFZIP");
    EXPECT_EQ(ClassOf(manager->FindConverter(".wm")), "CZuCvFigConvMetaFile");
}

TEST(FigConvFamily, ReadOnlyMembersAndTheRefusedSaves) {
    auto fig = NewFigure();
    FakeConverter writer("K", ".TLW");
    for (const char* name : {"CZuCvFigConvRK0", "CZuCvFigConvTLW", "CZuCvFigConvYBW"}) {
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
    EXPECT_EQ(manager->GetCount(), before + 1);
    delete made;
    EXPECT_EQ(manager->GetCount(), before);
}

}  // namespace
