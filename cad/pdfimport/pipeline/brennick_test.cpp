// The conversion driver's own rules: page file names, target pages, the password check's
// messages and the image-control conversion of regions and clips.
#include <gtest/gtest.h>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/pipeline/brennick.h"
#include "cad/pdfimport/pipeline/figtosxf_testing.h"

namespace {

std::string LastMessage() {
    Cwstring text;
    return comerr_getmessage(&text);
}

TEST(BrennickDriver, PageFileNamesInsertTheNumberBeforeTheExtension) {
    struct Case {
        const char* name;
        int page, digits;
        const char* expected;
    } cases[] = {
        {"C:\\out\\plan.sfc", 1, 3, "C:\\out\\plan-001.sfc"}, {"C:\\out\\plan.sfc", 12, 3, "C:\\out\\plan-012.sfc"},
        {"C:\\out\\plan.sfc", 1000, 3, "C:\\out\\plan-1000.sfc"}, {"plan.sfc", 7, 1, "plan-7.sfc"},
        {"plan.sfc", 7, 6, "plan-000007.sfc"},           {"/out/plan", 1, 3, "/out/plan-001"},
        {"/out.d/表.p21", 2, 2, "/out.d/表-02.p21"},
    };
    for (const Case& c : cases) {
        Cwstring name(c.name);
        Cbrennick::MakePageFileName(&name, "-", c.page, c.digits);
        EXPECT_STREQ(name.GetStr(), c.expected) << c.name << " " << c.page;
    }
}

TEST(BrennickDriver, TargetPagesDecideWhatIsConvertedAndWhetherNamesAreNumbered) {
    Cbrennickopt options;
    EXPECT_EQ(options.IsTargetPage(3), 1);
    EXPECT_EQ(Cbrennick::HasSeveralTargets(options, 1), 0);
    EXPECT_EQ(Cbrennick::HasSeveralTargets(options, 2), 1);
    options.targetPages.Add(2);
    options.targetPages.Add(2);
    EXPECT_EQ(options.IsTargetPage(1), 0);
    EXPECT_EQ(options.IsTargetPage(2), 1);
    EXPECT_EQ(Cbrennick::HasSeveralTargets(options, 3), 0) << "page 2 twice is one target";
    options.targetPages.Add(3);
    EXPECT_EQ(Cbrennick::HasSeveralTargets(options, 3), 1);
}

// The installed faces as a conversion lists them: each face once, vertical faces left
// out, the second table holding the same names without blanks; a page's options copy them.
TEST(BrennickDriver, InstalledFontNamesAreListedWithAndWithoutBlanks) {
    Cbrennickopt options;
    for (int build = 0; build < 2; ++build) {
        ASSERT_EQ(options.BuildFontNameLists(), 0);
        const Cstrtbl& names = options.installedFontNames;
        ASSERT_EQ(names.GetCount(), options.installedFonts.GetCount());
        ASSERT_EQ(options.installedFontNamesNoBlanks.GetCount(), names.GetCount());
        for (int i = 0; i < names.GetCount(); ++i) {
            EXPECT_NE(names.GetString(i)[0], '@') << names.GetString(i);
            EXPECT_EQ(names.IndexOfString(names.GetString(i)), i) << names.GetString(i);
        }
        const int at = names.IndexOfString("Liberation Sans");
        ASSERT_GE(at, 0);
        EXPECT_STREQ(options.installedFontNamesNoBlanks.GetString(at), "LiberationSans");
    }
    Cfigtosxfopt page;
    ASSERT_EQ(page.CopyFrom(options), 0);
    EXPECT_EQ(page.installedFonts.GetCount(), options.installedFonts.GetCount());
    EXPECT_EQ(page.installedFontNames.IndexOfString("Liberation Sans"),
              options.installedFontNames.IndexOfString("Liberation Sans"));
    EXPECT_EQ(page.installedFontNamesNoBlanks.IndexOfString("LiberationSans"),
              options.installedFontNames.IndexOfString("Liberation Sans"));
}

TEST(BrennickDriver, PasswordResultsBecomeTheirMessages) {
    struct Case {
        int result;
        const char* password;
        int code;
        const char* detail;
    } cases[] = {
        {2, "", 0, nullptr},
        {-120, "", -27, "[Password of PDF is necessary]"},
        {-120, "x", -27, "[No security permission of PDF]"},
        {0, nullptr, -27, "[Password of PDF is necessary]"},
        {1, "", -27, "[No security permission of PDF]"},
        {1, "user", -27, "[No security permission of PDF]"},
        {-23, "", -23, nullptr},
    };
    for (const Case& c : cases) {
        comerr_set(0, nullptr, 0);
        EXPECT_EQ(Cbrennick::CheckOpenResult(c.result, c.password), c.code) << c.result;
        if (c.detail != nullptr) {
            EXPECT_EQ(LastMessage(), std::string("[27]:Password error") + c.detail) << c.result;
        }
    }
}

TEST(BrennickDriver, ImageControlMakesRegionsPlainAndClipsOutlines) {
    auto doc = SxfTestPage();
    Cfigreggon* white = SxfTestPath<Cfigreggon>(doc.get(), {SxfTestRectangle(10, 10, 10, 10)});
    white->fill.kind = 0;
    white->fill.colour.Set(1, 2, 3);
    Cfigreggon* pattern = SxfTestPath<Cfigreggon>(doc.get(), {SxfTestRectangle(10, 10, 10, 10)});
    pattern->fill.kind = -3;
    pattern->pen.visible = 0;
    Cfigclip* clip = SxfTestPath<Cfigclip>(doc.get(), {SxfTestRectangle(30, 30, 10, 10)});
    clip->clipMembers.AddTail(kFigRegline, new Cfigregline);
    ASSERT_EQ(Cbrennick::ConvertImageControl(doc.get()), 0);
    EXPECT_EQ(white->fill.kind, -2);
    EXPECT_EQ(white->fill.colour.IsWhite(), 1);
    EXPECT_EQ(pattern->fill.kind, -1);
    EXPECT_EQ(pattern->pen.visible, 1);
    const Cfigcom* third = doc->page.shapes.ShapeOf(doc->page.shapes.GetLast());
    ASSERT_EQ(third->kind, kFigReggon);
    EXPECT_EQ(third->fill.kind, -1);
    EXPECT_EQ(static_cast<const Cfigreggon*>(third)->path.Sub(0)->GetCount(), 5);
}

TEST(BrennickDriver, AnUnknownImageControlModeStopsThePasses) {
    auto doc = SxfTestPage();
    Cfigtosxfopt options;
    options.settings.imageControlMode = 2;
    Cbrennick driver;
    EXPECT_EQ(driver.RunPasses(&options, doc.get()), -200);
    EXPECT_NE(LastMessage().find("[CNVIMGCTRL:2]"), std::string::npos) << LastMessage();
}

}  // namespace
