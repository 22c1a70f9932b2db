/*
 * Checks how pages are found, selected and measured, in files written by other programs and in
 * small documents built in memory from a map of object number to object text. Files from other
 * programs are compared page by page with what pdfinfo prints, and their tests are skipped when
 * the tools are not installed. The built documents aim at one rule each, such as a loop in the
 * tree, a free object or an inherited box. A test opens a document, has the page tree read,
 * selects a page by its number from 1 and then looks at the current page or the shared tables.
 * Calls return 0 on success and a negative code otherwise, and the exact code is part of what is
 * checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/pdf/pdfdoc_testing.h"

namespace {

// Expected values of one page, with each box as left, bottom, right, top like the boxes of
// Cpdfpage, so both sides compare index by index. A value pdfinfo does not print stays 0.
struct PageBoxes {
    double media[4] = {0, 0, 0, 0};
    double crop[4] = {0, 0, 0, 0};
    int rotate = 0;
};

// What pdfinfo reports of every page.
std::vector<PageBoxes> PdfinfoBoxes(const std::string& path) {
    std::vector<PageBoxes> pages;
    // The range 1 to 100000 makes pdfinfo print one line per page and attribute, each starting
    // with the page number. Its error output is dropped, so a file it cannot read gives an empty
    // list, which the caller asserts against.
    FILE* p = popen(("pdfinfo -box -f 1 -l 100000 '" + path + "' 2>/dev/null").c_str(), "r");
    if (p == nullptr) return pages;
    char line[512];
    while (std::fgets(line, sizeof line, p) != nullptr) {
        int n = 0;
        char what[32];
        double v[4];
        // Both a number and a word must follow "Page", so document-wide lines such as "Pages: 3"
        // convert nothing and are passed over. The width 31 leaves room for the terminator in
        // what.
        if (std::sscanf(line, "Page %d %31s", &n, what) != 2 || n < 1) continue;
        // A page has several lines, so the list grows only at the first one that names it. The
        // reference below is taken after the resize, because growing may move the elements.
        if (static_cast<int>(pages.size()) < n) pages.resize(static_cast<std::size_t>(n));
        PageBoxes& page = pages[static_cast<std::size_t>(n - 1)];
        const std::string key(what);
        // The line is scanned again from its start, now for the values. For a box, the label is
        // skipped without being counted, so 5 conversions mean the page number and all four sides;
        // a shorter line leaves the box as it was.
        if (key == "rot:") std::sscanf(line, "Page %d rot: %d", &n, &page.rotate);
        else if ((key == "MediaBox:" || key == "CropBox:") &&
                 std::sscanf(line, "Page %d %*s %lf %lf %lf %lf", &n, &v[0], &v[1], &v[2], &v[3]) == 5)
            for (int i = 0; i < 4; ++i) (key == "MediaBox:" ? page.media : page.crop)[i] = v[i];
    }
    pclose(p);
    return pages;
}

TEST(PdfPages, CountBoxesAndRotationOfOtherProgramsFilesEqualPdfinfo) {
    const std::vector<std::string> files = MakeFixtures();
    if (files.size() < 4 || std::system("pdfinfo -v > /dev/null 2>&1") != 0) GTEST_SKIP() << "qpdf or pdfinfo missing";
    int checked = 0;
    for (const std::string& path : files) {
        const std::vector<PageBoxes> expected = PdfinfoBoxes(path);
        ASSERT_FALSE(expected.empty()) << path;
        TestPdfFile doc;
        ASSERT_EQ(doc.OpenAll(path.c_str()), 0) << path;
        ASSERT_EQ(doc.GetPageCount(), static_cast<int>(expected.size())) << path;
        for (int i = 1; i <= doc.GetPageCount(); ++i) {
            // Boxes, rotation and area are filled in when the page is read, which selecting it
            // brings about; the checks on tree.pdf further down rely on this loop having selected
            // every page.
            ASSERT_EQ(doc.SelectPage(i), 0) << path << " page " << i;
            const Cpdfpage* page = doc.GetCurrentPage();
            const PageBoxes& want = expected[static_cast<std::size_t>(i - 1)];
            ASSERT_NE(page->m_mediabox, nullptr) << path << " page " << i;
            ASSERT_NE(page->m_cropbox, nullptr) << path << " page " << i;
            for (int k = 0; k < 4; ++k) {
                // pdfinfo prints two decimals, so rounding alone may account for a difference of
                // 0.005.
                EXPECT_NEAR(page->m_mediabox[k], want.media[k], 0.006) << path << " page " << i;
                EXPECT_NEAR(page->m_cropbox[k], want.crop[k], 0.006) << path << " page " << i;
            }
            // A stored rotation may be negative or beyond a full turn, while pdfinfo reports 0 to
            // 359: -90 becomes 270 and 450 becomes 90.
            EXPECT_EQ(((page->m_rotate % 360) + 360) % 360, want.rotate) << path << " page " << i;
            EXPECT_EQ(page->m_pageno, i);
        }
        ++checked;
        if (path.find("/tree.pdf") != std::string::npos) {
            // Pages 1-3 use the root's resources (object 10): one shared object with its
            // three users; page 4's inline dictionary is its own.
            ASSERT_EQ(doc.GetResourceTable().GetCount(), 2);
            const Cpdfresource* shared = doc.GetPageTable().GetAt(0)->m_resource;
            ASSERT_NE(shared, nullptr);
            EXPECT_EQ(shared->m_objno, 10);
            // Users and referrers are counted differently: all three pages use the dictionary, but
            // only objects whose own /Resources entry names it are listed as referrers, so the
            // pages that merely inherit it are missing there.
            EXPECT_EQ(shared->m_usecount, 3);
            EXPECT_EQ(shared->m_inherited, 1);
            ASSERT_EQ(shared->m_referrers.GetCount(), 2);  // the root node and page 6
            EXPECT_EQ(shared->m_referrers.GetAt(0), 2);
            EXPECT_EQ(shared->m_referrers.GetAt(1), 6);
            EXPECT_NE(shared->m_fontpos, nullptr);
            EXPECT_NE(shared->m_procsetpos, nullptr);
            EXPECT_EQ(shared->m_xobjectpos, nullptr);
            const Cpdfpage* own = doc.GetPageTable().GetAt(3);
            ASSERT_NE(own->m_resource, nullptr);
            // An inline dictionary has no object number of its own and carries that of the object
            // around it, here the page's.
            EXPECT_EQ(own->m_resource->m_objno, 7);
            EXPECT_EQ(own->m_resource->m_inherited, 0);
            // Rotated by 180 the area keeps its shape; by 270 and 90 it turns.
            EXPECT_DOUBLE_EQ(doc.GetPageTable().GetAt(0)->m_pagearea[2], 585);
            EXPECT_DOUBLE_EQ(doc.GetPageTable().GetAt(0)->m_pagearea[3], 690);
            EXPECT_DOUBLE_EQ(doc.GetPageTable().GetAt(1)->m_pagearea[2], 792);
            EXPECT_DOUBLE_EQ(doc.GetPageTable().GetAt(1)->m_pagearea[3], 612);
            EXPECT_EQ(doc.GetPageTable().GetAt(1)->m_cropdefaulted, 0);
            EXPECT_EQ(doc.GetPageTable().GetAt(2)->m_cropdefaulted, 1);
            EXPECT_NE(doc.GetPageTable().GetAt(2)->m_contentspos, nullptr);
            // A lookup by object number leaves the pages in their order.
            EXPECT_EQ(doc.SelectPageByNumber(6), 0);
            // The argument is an object number, not a position: object 6 is the third page.
            EXPECT_EQ(doc.GetCurrentPage()->m_pageno, 3);
            EXPECT_EQ(doc.GetPageTable().FindByObjectNumber(4)->m_pageno, 1);
            EXPECT_EQ(doc.GetPageTable().GetAt(3)->m_pageno, 4);
        }
    }
    EXPECT_GE(checked, 8);
}

TEST(PdfPages, SelectionBoundsAndReadingOnce) {
    TestPdfDocument doc(BuildPdf({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                                  {2, "<< /Type /Pages /Kids [3 0 R 9 0 R 4 0 R] /Count 3 >>"},
                                  {3, "<< /Type /Page /MediaBox [0 0 100 200] >>"},
                                  {4, "<< /Type /Page >>"}}));
    ASSERT_EQ(doc.Open(), 0);
    EXPECT_EQ(doc.SelectPage(1), -200);  // not opened by the converter yet
    ASSERT_EQ(doc.read_pagetree(nullptr, 1, 0), 0);
    // Selecting was refused with -200 above; the state is set to 0 before the first selection that
    // has to succeed.
    doc.SetState(0);
    // The free kid 9 is skipped and the pages after it keep consecutive numbers.
    ASSERT_EQ(doc.GetPageCount(), 2);
    // Page numbers run from 1 to the count, so with two pages both 0 and 3 are out of range.
    EXPECT_EQ(doc.SelectPage(0), -11);
    EXPECT_EQ(doc.SelectPage(3), -11);
    ASSERT_EQ(doc.SelectPage(2), 0);
    const Cpdfpage* page = doc.GetCurrentPage();
    // Object 4 stands third in /Kids but is page 2, because the free object 9 used up no number.
    // The count is likewise 2 although /Count says 3.
    EXPECT_STREQ(page->m_label, "4 0 R");
    EXPECT_EQ(page->m_pageno, 2);
    // No box on any level: none kept and an empty area.
    EXPECT_EQ(page->m_mediabox, nullptr);
    // The area is worked out only from a media box, so without one it keeps its initial zeros.
    EXPECT_EQ(page->m_pagearea[2], 0);
    ASSERT_EQ(doc.SelectPage(1), 0);
    EXPECT_EQ(doc.GetCurrentPage()->m_resource, nullptr);
    EXPECT_EQ(doc.GetCurrentPage()->m_state, 1);
    ASSERT_EQ(doc.SelectPage(1), 0);
    EXPECT_EQ(doc.GetCurrentPage()->m_state, 1);
    // Object 5 is no page. A failed selection also drops the page selected before, so callers must
    // not go on using the current page after an error.
    EXPECT_EQ(doc.SelectPageByNumber(5), -11);
    EXPECT_EQ(doc.GetCurrentPage(), nullptr);

    // Only counted: the table stays empty.
    TestPdfDocument counted(BuildPdf({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                                      {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                                      {3, "<< /Type /Page >>"}}));
    ASSERT_EQ(counted.Open(), 0);
    // With 0 as the second argument the pages are counted but not put in the table. The count is
    // then 1, yet page 1 cannot be selected.
    ASSERT_EQ(counted.read_pagetree(nullptr, 0, 0), 0);
    counted.SetState(0);
    EXPECT_EQ(counted.GetPageCount(), 1);
    EXPECT_EQ(counted.SelectPage(1), -11);
}

TEST(PdfPages, BrokenTreesEndWithACode) {
    // One malformed document, its objects keyed by number, and the code that reading its tree must
    // end with. The loops matter most: without a check for nodes already visited the walk would
    // not end.
    struct Case {
        const char* what;
        std::map<int, std::string> objects;
        int expected;
    } cases[] = {
        {"a node that is its own kid",
         {{1, "<< /Type /Catalog /Pages 2 0 R >>"}, {2, "<< /Type /Pages /Kids [3 0 R 2 0 R] >>"}, {3, "<< /Type /Page >>"}},
         -23},
        {"two nodes naming each other",
         {{1, "<< /Type /Catalog /Pages 2 0 R >>"}, {2, "<< /Type /Pages /Kids [3 0 R] >>"}, {3, "<< /Type /Pages /Kids [2 0 R] >>"}},
         -23},
        {"a kid listed twice under one node",
         {{1, "<< /Type /Catalog /Pages 2 0 R >>"}, {2, "<< /Type /Pages /Kids [3 0 R 3 0 R] >>"}, {3, "<< /Type /Pages /Kids [] >>"}},
         -23},
        {"a kid of no kind", {{1, "<< /Type /Catalog /Pages 2 0 R >>"}, {2, "<< /Type /Pages /Kids [3 0 R] >>"}, {3, "<< /Foo 1 >>"}}, -23},
        {"a catalog without /Pages", {{1, "<< /Type /Catalog >>"}}, -23},
    };
    for (const Case& c : cases) {
        TestPdfDocument doc(BuildPdf(c.objects));
        ASSERT_EQ(doc.Open(), 0) << c.what;
        EXPECT_EQ(doc.read_pagetree(nullptr, 1, 0), c.expected) << c.what;
    }
    // A page is read when it is selected: a wrong /Type is met there.
    TestPdfDocument wrongType(BuildPdf({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                                        {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                                        {3, "<< /Type /Page /Type /Font >>"}}));
    // The walk only tells nodes from pages and does not read the leaf, so opening succeeds despite
    // the second /Type.
    ASSERT_EQ(wrongType.OpenAll(), 0);
    EXPECT_EQ(wrongType.SelectPage(1), -23);
    EXPECT_EQ(wrongType.GetCurrentPage(), nullptr);
    // Deeper than the walk goes.
    std::map<int, std::string> deep = {{1, "<< /Type /Catalog /Pages 2 0 R >>"}};
    // Nodes 2 to 199 each have the next object as their single kid, and the last one leads to page
    // 200. That is 198 nested nodes without a loop, so it is the depth that is refused.
    for (int n = 2; n < 200; ++n) deep[n] = "<< /Type /Pages /Kids [" + std::to_string(n + 1) + " 0 R] >>";
    deep[200] = "<< /Type /Page >>";
    TestPdfDocument doc(BuildPdf(deep));
    ASSERT_EQ(doc.Open(), 0);
    EXPECT_EQ(doc.read_pagetree(nullptr, 1, 0), -23);
    // No /Root at all.
    std::string noRoot = BuildPdf({{1, "<< /Type /Catalog /Pages 2 0 R >>"}});
    // 11 is the length of the text "/Root 1 0 R". Opening still succeeds; the missing root is met
    // when the tree is read, with a code other than the -23 of a catalog without /Pages.
    noRoot.replace(noRoot.find("/Root 1 0 R"), 11, "");
    TestPdfDocument bare(noRoot);
    ASSERT_EQ(bare.Open(), 0);
    EXPECT_EQ(bare.read_pagetree(nullptr, 1, 0), -9999);
}

TEST(PdfPages, PageKeysAndPointMapping) {
    TestPdfDocument doc(BuildPdf(
        {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
         {2, "<< /Type /Pages /Kids [3 0 R] /Rotate 90 /MediaBox 5 0 R >>"},
         {3, "<< /Type /Page /CropBox [-10 -10 700 900] /UserUnit 2.5 /TrimBox [9 8 7 6] /Annots [] "
             "/Resources << /XObject /Foo /Font 9 0 R /ExtGState << >> >> >>"},
         {5, "[0 0 612 792]"}}));
    ASSERT_EQ(doc.OpenAll(), 0);
    ASSERT_EQ(doc.SelectPage(1), 0);
    const Cpdfpage* page = doc.GetCurrentPage();
    // The media box through a reference; the crop box clipped to it.
    const double letter[4] = {0, 0, 612, 792}, trim[4] = {7, 6, 9, 8};
    for (int k = 0; k < 4; ++k) {
        EXPECT_DOUBLE_EQ(page->m_mediabox[k], letter[k]);
        // The page asks for -10 -10 700 900; each side is pulled back to the media box, which
        // gives 0 0 612 792.
        EXPECT_DOUBLE_EQ(page->m_cropbox[k], letter[k]);
        // The box is written as 9 8 7 6; ordering each pair of sides gives left 7, bottom 6, right
        // 9, top 8.
        EXPECT_DOUBLE_EQ(page->m_trimbox[k], trim[k]);
    }
    EXPECT_DOUBLE_EQ(page->m_userunit, 2.5);
    // An empty array still has a position; only an absent or unusable value leaves the pointer
    // null.
    EXPECT_NE(page->m_annotspos, nullptr);
    // /XObject as a name, and /Font naming a free object: no positions, no error.
    ASSERT_NE(page->m_resource, nullptr);
    EXPECT_EQ(page->m_resource->m_xobjectpos, nullptr);
    EXPECT_EQ(page->m_resource->m_fontpos, nullptr);
    EXPECT_NE(page->m_resource->m_extgstatepos, nullptr);
    EXPECT_EQ(page->m_resource->m_objno, 3);
    // Turned by 90: the top left corner of the shown page is PDF's bottom left.
    double x = 0, y = 0;
    // The point is changed in place, so x and y are set again before each call. Turned by 90, the
    // page is 792 wide and 612 high and the coordinates change places: (612, 0) becomes (0, 612)
    // and (0, 792) becomes (792, 0). The /UserUnit of 2.5 does not scale the result.
    ASSERT_EQ(page->MapPoint(&x, &y), 0);
    EXPECT_NEAR(x, 0, 1e-9);
    EXPECT_NEAR(y, 0, 1e-9);
    x = 612, y = 0;
    ASSERT_EQ(page->MapPoint(&x, &y), 0);
    EXPECT_NEAR(x, 0, 1e-9);
    EXPECT_NEAR(y, 612, 1e-9);
    x = 0, y = 792;
    ASSERT_EQ(page->MapPoint(&x, &y), 0);
    EXPECT_NEAR(x, 792, 1e-9);
    EXPECT_NEAR(y, 0, 1e-9);
}

TEST(PdfPages, LibreOfficesUtf16TitleReadsAsShiftJis) {
    std::string path;
    for (const std::string& f : MakeFixtures())
        if (f.find("libreoffice-title.pdf") != std::string::npos) path = f;
    if (path.empty()) GTEST_SKIP() << "soffice is not installed";
    TestPdfFile doc;
    ASSERT_EQ(doc.OpenAll(path.c_str()), 0);
    const auto* title = doc.GetDocInfo().Find("/Title");
    ASSERT_NE(title, nullptr);
    // "図面 表題 ①", the circled one a code of the NEC rows.
    EXPECT_STREQ(title->m_value.GetStr(), "\x90\x7d\x96\xca \x95\x5c\x91\xe8 \x87\x40");
}

TEST(PdfPages, InformationAndCatalog) {
    TestPdfDocument doc(BuildPdf({{1, "<< /Type /Catalog /Pages 2 0 R /PageMode /UseOutlines /OpenAction [3 0 R /Fit] "
                                      "/Names << /Dests 7 0 R >> /OCProperties 9 0 R /Metadata 8 0 R >>"},
                                  {2, "<< /Type /Pages /Kids [3 0 R] >>"},
                                  {3, "<< /Type /Page >>"},
                                  {4, "<< /Title <FEFF56F39762> /Author (a\\(b\\)) /Trapped /False /Marked true /Pages 12 "
                                      "/Nested << /A (x) >> >>"}},
                                 "/Info 4 0 R"));
    ASSERT_EQ(doc.OpenAll(), 0);
    const Cpdfdocinfo& info = doc.GetDocInfo();
    ASSERT_EQ(info.GetCount(), 4);  // the number and the dictionary are not listed
    EXPECT_STREQ(info.Find("/Author")->m_value.GetStr(), "a(b)");
    // A name is kept with its slash and has kind 4; the keyword true, further down, has kind 6.
    EXPECT_EQ(info.Find("/Trapped")->m_kind, 4);
    EXPECT_STREQ(info.Find("/Trapped")->m_value.GetStr(), "/False");
    EXPECT_STREQ(info.Find("/Marked")->m_value.GetStr(), "true");
    EXPECT_EQ(info.Find("/Marked")->m_kind, 6);
    EXPECT_EQ(info.Find("/Pages"), nullptr);
    const Cpdfroot& root = doc.GetRoot();
    EXPECT_STREQ(root.m_pages, "2 0 R");
    EXPECT_STREQ(root.m_pagemode, "/UseOutlines");
    EXPECT_STREQ(root.m_metadata, "8 0 R");
    EXPECT_NE(root.m_openactionpos, nullptr);
    EXPECT_NE(root.m_namespos, nullptr);
    // Object 8 is free as well, but /Metadata is kept as the text of its reference, whereas
    // /OCProperties is followed to a position and so ends up null.
    EXPECT_EQ(root.m_ocpropertiespos, nullptr);  // object 9 is free

    // /Info naming a free object: no items, the document still opens; an /OpenAction
    // that is a name is refused.
    TestPdfDocument noInfo(BuildPdf({{1, "<< /Type /Catalog /Pages 2 0 R >>"}, {2, "<< /Type /Pages /Kids [] >>"}}, "/Info 7 0 R"));
    ASSERT_EQ(noInfo.OpenAll(), 0);
    EXPECT_EQ(noInfo.GetDocInfo().GetCount(), 0);
    TestPdfDocument badAction(BuildPdf({{1, "<< /Type /Catalog /Pages 2 0 R /OpenAction /Fit >>"}, {2, "<< /Type /Pages >>"}}));
    ASSERT_EQ(badAction.Open(), 0);
    // Opening succeeded, so the catalog's entries are judged only when the tree is read.
    EXPECT_EQ(badAction.read_pagetree(nullptr, 1, 0), -23);
}

TEST(PdfPages, IncrementalUpdateUsesTheNewestRoot) {
    std::string base = BuildPdf({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                                 {2, "<< /Type /Pages /Kids [3 0 R] >>"},
                                 {3, "<< /Type /Page >>"},
                                 {4, "<< /Type /Catalog /Pages 5 0 R >>"},
                                 {5, "<< /Type /Pages /Kids [3 0 R 3 0 R] >>"}});
    // 10 skips the nine letters of "startxref" and the line break; the conversion stops at the
    // first character that is not a digit.
    const std::size_t prev = std::stoul(base.substr(base.rfind("startxref") + 10));
    // Taken before anything is appended, since the new cross-reference section starts exactly
    // where the old file ends.
    const std::size_t xref = base.size();
    // The new section lists only the free entry 0, so objects 1 to 5 are found through /Prev.
    // /Size is the highest object number plus one.
    base += "xref\n0 1\n0000000000 65535 f \ntrailer\n<< /Size 6 /Root 4 0 R /Prev " + std::to_string(prev) +
            " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    TestPdfDocument doc(base);
    ASSERT_EQ(doc.OpenAll(), 0);
    // The old root would give one page. The new one lists page 3 twice and both count, unlike an
    // intermediate node listed twice, which is refused.
    EXPECT_EQ(doc.GetPageCount(), 2);
}

TEST(PdfPages, ReportOfUnsupportedItems) {
    TestPdfDocument doc(BuildPdf({{1, "<< /Type /Catalog /Pages 2 0 R >>"}}));
    // No report flags are set yet: the call succeeds but nothing is recorded.
    EXPECT_EQ(doc.ReportUnsupported(Cpdfbase::kReportFont, "F1", "Loading Font Error", 2), 0);
    EXPECT_EQ(doc.GetReport().GetCount(), 0);
    doc.SetReportFlags(3);
    EXPECT_EQ(doc.IsStopOnUnsupported(), 1);
    // Even with stopping switched on the call returns 0, so whoever reports an item has to ask
    // IsStopOnUnsupported as well.
    EXPECT_EQ(doc.ReportUnsupported(Cpdfbase::kReportFont, "F1", "Loading Font Error", 2), 0);
    ASSERT_EQ(doc.GetReport().GetCount(), 1);
    EXPECT_STREQ(doc.GetReport().GetAt(0)->m_message.GetStr(), "Loading Font Error");
    Cwperrorlisttbl copy;
    ASSERT_EQ(copy.CopyFrom(doc.GetReport()), 0);
    EXPECT_STREQ(copy.GetAt(0)->m_subject.GetStr(), "F1");
}

TEST(PdfPages, MissingFileIsNamed) {
    TestPdfFile doc;
    EXPECT_EQ(doc.OpenFile((TestFolderPath() + "/none.pdf").c_str()), -20);
}

}  // namespace

TEST(PdfPages, CopySharesTheStructureAndDeletesNoneOfIt) {
    TestPdfDocument doc(BuildPdf({{1, "<< /Type /Catalog /Pages 2 0 R /Dests << /Intro [3 0 R /Fit] >> >>"},
                                  {2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Resources 5 0 R >>"},
                                  {3, "<< /Type /Page /MediaBox [0 0 100 200] >>"},
                                  {4, "<< /Type /Page /MediaBox [0 0 300 400] >>"},
                                  {5, "<< /Font << >> >>"},
                                  {6, "<< /Title (Shared) >>"}},
                                 "/Info 6 0 R"));
    ASSERT_EQ(doc.OpenAll(), 0);
    // The two switches get opposite values, so a copy that mixed them up would show.
    doc.SetActionReading(1);
    doc.SetAnnotationReading(0);
    TestPdfDocument copy("");
    ASSERT_EQ(copy.CopyFrom(doc), 0);
    EXPECT_EQ(copy.IsShared(), 1);
    EXPECT_EQ(copy.IsActionReading(), 1);
    EXPECT_EQ(copy.IsAnnotationReading(), 0);
    EXPECT_EQ(copy.GetPageCount(), 2);
    EXPECT_EQ(copy.GetState(), 0);
    // The addresses are compared: the copy refers to the document's own catalog, so the document
    // has to outlive its use.
    EXPECT_EQ(&copy.GetRoot(), &doc.GetRoot());
    EXPECT_STREQ(copy.GetDocInfo().Find("/Title")->m_value.GetStr(), "Shared");
    EXPECT_EQ(copy.Open(), -200);  // a copy reads no structure of its own
    // Pages read through the copy are the document's, with their resources in its table.
    ASSERT_EQ(copy.SelectPage(2), 0);
    Cpdfpage* page = copy.GetCurrentPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page, doc.GetPageTable().GetAt(1));
    ASSERT_NE(page->m_resource, nullptr);
    // The resource dictionary was met while reading through the copy, yet it is held by the
    // document's table, which owns and deletes it.
    EXPECT_EQ(doc.GetResourceTable().GetCount(), 1);
    Cpdfreadsts at;
    // The name is passed without the slash it has as a key in /Dests.
    EXPECT_EQ(copy.FindDestination("Intro", &at), 0);  // the catalog's /Dests of the document
    // Cleared, the copy forgets; the document keeps its pages and resources.
    copy.CloseDocument();
    EXPECT_EQ(copy.IsShared(), 0);
    EXPECT_EQ(copy.GetPageCount(), 0);
    EXPECT_EQ(doc.GetResourceTable().GetCount(), 1);
    ASSERT_EQ(doc.SelectPage(2), 0);
    // This page was read through the copy. Its resource pointer must still match the table's
    // entry, which fails if closing the copy deleted or replaced shared objects.
    EXPECT_EQ(doc.GetCurrentPage()->m_resource, doc.GetResourceTable().GetAt(0));
    EXPECT_EQ(doc.GetCurrentPage()->m_mediabox[2], 300);
    EXPECT_EQ(copy.CopyFrom(copy), -200);
}
