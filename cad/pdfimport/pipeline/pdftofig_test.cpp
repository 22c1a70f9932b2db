#include "cad/pdfimport/pipeline/pdftofig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/pdf/pdfcontent.h"
#include "cad/pdfimport/pipeline/pipeline_testing.h"
#include "platform/pdf/content_limits_testing.h"
#include "platform/threads/test_processor_time.h"

namespace {

TEST(PageConverter, StrokesFillsAndRectangles) {
    struct Case {
        const char* content;
        const char* kinds;
    } cases[] = {
        {"0 0 m 10 0 l S 0 5 m 10 5 l S", "31"},      // one run of open strokes: one shape
        {"0 0 m 10 0 l S 2 w 0 5 m 10 5 l S", "31 31"},  // a state change between them
        {"0 0 m 10 0 l h 0 5 m 10 5 l S", "32 31"},   // closed, then open
        {"10 10 100 50 re S", "32"},
        {"10 10 100 50 re f", "32"},
        // A new path after a fill starts a new shape.
        {"10 10 100 50 re f 10 10 5 5 re F", "32 32"},
        {"1 0 0 rg 10 10 100 50 re f 0 g 10 10 5 5 re f", "32 32"},
        {"n 0 0 m S", "31"},
        {"S f B", ""},
    };
    for (const Case& c : cases) {
        ConvertedPage page = ConvertOnePage(OnePagePdf(c.content));
        ASSERT_EQ(page.result, 0) << c.content;
        EXPECT_EQ(KindsOf(page.Shapes()), c.kinds) << c.content;
    }
}

// A run of strokes is one shape whose box grows with each subpath to the bits of the box
// found over all of them, however long the run: 40,000 of them took 3 s when each
// subpath had the box found again.
TEST(PageConverter, RunsOfStrokesGrowTheirBoxes) {
    std::string content;
    for (int i = 0; i < 40000; ++i) {
        const double x = 0.1 + (i * 37 % 997) * 0.173, y = 0.3 + (i * 53 % 991) * 0.0917;
        content += std::to_string(x) + " " + std::to_string(y) + " m " + std::to_string(x + 0.7) + " " +
                   std::to_string(y - 0.3) + " l " + (i == 9000 ? "h " : "") + "S\n";
    }
    content += "0 0 m 1 1 l h 5 5 m 6 7 l 3 2 l S";  // closed, then open: two more shapes
    const double start = platform::threads::ProcessorSeconds();
    ConvertedPage page = ConvertOnePage(OnePagePdf(content, "<< >>", {}, "", "[0 0 200 100]"));
    EXPECT_LT(platform::threads::ProcessorSeconds() - start, 1.0);
    ASSERT_EQ(page.result, 0);
    EXPECT_EQ(KindsOf(page.Shapes()), "31 32 31 32 31");
    for (int i = 0; i < page.Shapes().GetCount(); ++i) {
        auto* shape = ShapeAt<Cfigregline>(page.Shapes(), i);
        ASSERT_NE(shape, nullptr);
        const Cwdrect grown = shape->rect;
        shape->UpdateRect();
        EXPECT_EQ(grown.x, shape->rect.x) << i;
        EXPECT_EQ(grown.y, shape->rect.y) << i;
        EXPECT_EQ(grown.width, shape->rect.width) << i;
        EXPECT_EQ(grown.height, shape->rect.height) << i;
    }
}

TEST(PageConverter, PathsArePlacedInFigureSpaceWithTheirAttributes) {
    ConvertedPage page = ConvertOnePage(OnePagePdf("10 10 100 50 re f 10 10 100 50 re f*"));
    ASSERT_EQ(page.result, 0);
    auto* nonzero = ShapeAt<Cfigreggon>(page.Shapes(), 0);
    ASSERT_NE(nonzero, nullptr);
    EXPECT_EQ(nonzero->pen.visible, 0);
    EXPECT_EQ(nonzero->fillRule, 1);
    EXPECT_EQ(nonzero->fill.kind, -2);
    ASSERT_EQ(nonzero->path.GetCount(), 1);
    // y grows downwards from the top of the 100-point page.
    Cwbrect bounds;
    nonzero->path.GetBounds(&bounds);
    EXPECT_DOUBLE_EQ(bounds.x, 10);
    EXPECT_DOUBLE_EQ(bounds.y, 40);
    EXPECT_DOUBLE_EQ(bounds.width, 100);
    EXPECT_DOUBLE_EQ(bounds.height, 50);
    EXPECT_EQ(nonzero->path.Sub(0)->GetCount(), 5);
    auto* evenOdd = ShapeAt<Cfigreggon>(page.Shapes(), 1);
    ASSERT_NE(evenOdd, nullptr);
    EXPECT_EQ(evenOdd->fillRule, 0);

    ConvertedPage stroked = ConvertOnePage(OnePagePdf("10 10 100 50 re S"));
    auto* outline = ShapeAt<Cfigreggon>(stroked.Shapes(), 0);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->fill.kind, -1);
    EXPECT_EQ(outline->pen.visible, 1);
    EXPECT_DOUBLE_EQ(outline->pen.width, 1.0);
    EXPECT_EQ(outline->join.join, 2);
    EXPECT_EQ(outline->join.cap, 3);
    EXPECT_DOUBLE_EQ(outline->join.miterLimit, 10.0);
}

// However a token ends (a blank, a tab, each kind of line end, a comment, a name or a
// string after it, the end of the stream) and however long it is, the stroke is the one
// the plainly spaced content draws; a closing parenthesis outside a string stays part of
// its number.
TEST(PageConverter, TokensEndWhereverTheContentEndsThem) {
    const auto points = [](const std::string& content) {
        ConvertedPage page = ConvertOnePage(OnePagePdf(content));
        std::vector<double> out;
        auto* shape = ShapeAt<Cfigregline>(page.Shapes(), 0);
        if (shape == nullptr) return out;
        for (int s = 0; s < shape->path.GetCount(); ++s)
            for (int i = 0; i < shape->path.Sub(s)->GetCount(); ++i) {
                out.push_back(shape->path.Sub(s)->At(i)->x);
                out.push_back(shape->path.Sub(s)->At(i)->y);
            }
        return out;
    };
    const std::vector<double> expected = points("1 2 m 12.5 7 l S");
    ASSERT_EQ(expected.size(), 4u);
    for (const char* content : {"1 2 m\n12.5 7 l\nS", "1\t2\tm\r12.5\r\n7 l\r\nS\n", "1 2 m%moved\n12.5 7 l S",
                                "1 2 m 12.5 7 l/Tag BMC S EMC", "1 2 m 12.5 7 l()Tj S",
                                "  1 2 m 0000000000000000000000012.50000000000000000000 7 l S",
                                "1 2 m 12.5 7 l S%end", "1 2 m 12.5 7) l S"})
        EXPECT_EQ(points(content), expected) << content;
}

TEST(PageConverter, CurvesKeepTheirPointKinds) {
    struct Case {
        const char* content;
        std::vector<int> flags;
        std::vector<double> xs;
    } cases[] = {
        {"0 0 m 10 0 20 10 30 0 c S", {6, 4, 4, 4}, {0, 10, 20, 30}},
        {"5 5 m 10 0 30 0 v S", {6, 4, 4, 4}, {5, 5, 10, 30}},
        // After h the current point is the start point: v takes it as its first control
        // point, and the new subpath starts there.
        {"7 7 m 9 9 l h 10 0 30 0 v S", {6, 4, 4, 4}, {7, 7, 10, 30}},
        {"0 0 m 10 0 30 0 y S", {6, 4, 4, 4}, {0, 10, 30, 30}},
        // h on an empty subpath: the start point alone, closed.
        {"7 7 m h S", {6, 2}, {7, 7}},
    };
    for (const Case& c : cases) {
        ConvertedPage page = ConvertOnePage(OnePagePdf(c.content));
        // The last shape: after h, the closed subpath is a polygon of its own.
        Cfigregline* shape = nullptr;
        for (Ccindata* n = page.Shapes().GetFirst(); n != nullptr; n = n->GetNext())
            if (auto* s = dynamic_cast<Cfigregline*>(page.Shapes().ShapeOf(n))) shape = s;
        ASSERT_NE(shape, nullptr) << c.content;
        const Cwbflagposlist* sub = shape->path.Sub(shape->path.GetCount() - 1);
        std::vector<int> flags;
        std::vector<double> xs;
        for (int i = 0; i < sub->GetCount(); ++i) {
            int f = 0;
            double x = 0, y = 0;
            sub->GetPoint(i, &f, &x, &y);
            flags.push_back(f);
            xs.push_back(x);
        }
        EXPECT_EQ(flags, c.flags) << c.content;
        EXPECT_EQ(xs, c.xs) << c.content;
    }
}

// A path operator that continues from the current point where there is none (at the
// start, after a painting operator or n) is left out and reported, as poppler leaves it out
// ("No current point in curveto"); the rest of the page is drawn.
TEST(PageConverter, PathOperatorsWithoutACurrentPointAreLeftOutAndReported) {
    struct Case {
        const char* content;
        int points;  // of the one polyline left
        std::vector<std::string> reported;
    } cases[] = {
        {"10 10 m 20 20 l S 30 30 40 40 50 50 c S", 2, {"c"}},
        {"30 30 l S 5 5 m 6 6 l S", 2, {"l"}},
        {"30 30 40 40 v S 5 5 m 6 6 l S", 2, {"v"}},
        {"30 30 40 40 y S 5 5 m 6 6 l S", 2, {"y"}},
        {"h S 5 5 m 6 6 l S", 2, {"h"}},
        {"5 5 m 6 6 l S 1 1 2 2 3 3 c 4 4 l S", 2, {"c", "l"}},
        {"5 5 m n 7 7 l 5 5 m 6 6 l S", 2, {"l"}},
        {"1 1 m 2 2 l 3 3 l f 7 7 l 5 5 m 6 6 l S", 2, {"l"}},
    };
    for (const Case& c : cases) {
        auto converter = std::make_unique<TestPageConverter>(OnePagePdf(c.content));
        converter->SetReportFlags(1);
        ConvertedPage page = ConvertWith(std::move(converter));
        ASSERT_EQ(page.result, 0) << c.content;
        const Cfigregline* line = nullptr;
        for (Ccindata* n = page.Shapes().GetFirst(); n != nullptr; n = n->GetNext())
            if (auto* s = dynamic_cast<Cfigregline*>(page.Shapes().ShapeOf(n)); s != nullptr && s->kind == kFigRegline)
                line = s;
        ASSERT_NE(line, nullptr) << c.content;
        ASSERT_EQ(line->path.GetCount(), 1) << c.content;
        EXPECT_EQ(line->path.Sub(0)->GetCount(), c.points) << c.content;
        std::vector<std::string> reported;
        const Cwperrorlisttbl& report = page.converter->GetReport();
        for (int i = 0; i < report.GetCount(); ++i) {
            EXPECT_EQ(report.GetAt(i)->m_severity, Cpdfbase::kLeftOut) << c.content;
            reported.emplace_back(report.GetAt(i)->m_subject.GetStr());
        }
        EXPECT_EQ(reported, c.reported) << c.content;
    }
    auto converter = std::make_unique<TestPageConverter>(OnePagePdf("1 2 3 4 5 6 c S"));
    converter->SetReportFlags(1);
    ConvertedPage page = ConvertWith(std::move(converter));
    ASSERT_EQ(page.converter->GetReport().GetCount(), 1);
    EXPECT_STREQ(page.converter->GetReport().GetAt(0)->m_message.GetStr(), "現在点がないため、曲線 (c) を省きました");
}

// What a page leaves out is reported in words, of the severity the driver tells, and the
// line drawn after it stays.
TEST(PageConverter, WhatThePageLeavesOutIsReportedInWords) {
    const std::string resources =
        "<< /XObject << /Big 10 0 R >> /Shading << /Mesh 11 0 R >> >>";
    const std::map<int, std::string> more = {
        {10, StreamObject("abc", "/Type /XObject /Subtype /Image /Width 20000 /Height 20000 /ColorSpace /DeviceGray "
                                 "/BitsPerComponent 8")},
        {11, StreamObject("", "/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 "
                              "/BitsPerFlag 8 /Decode [0 1 0 1 0 1 0 1 0 1]")},
    };
    const struct {
        const char* content;
        const char* message;
    } cases[] = {
        {"/Big Do", "画像 /Big (20000 × 20000 画素) は展開すると 400,000,000 バイトになり、上限の 300,000,000 バイトを"
                    "超えるため省きました"},
        {"BI /W 20000 /H 20000 /CS /G /BPC 8 ID abc EI",
         "画像 インライン画像 (20000 × 20000 画素) は展開すると 400,000,000 バイトになり、上限の 300,000,000 "
         "バイトを超えるため省きました"},
        {"/Mesh sh", "シェーディング /Mesh (型 4) は扱えないため省きました"},
        {"/Missing Do", "演算子 Do を実行できないため省きました ([11]:Function parameter error[XObject:/Missing])"},
        {"1 2 zz", "扱えない演算子 zz を省きました"},
    };
    for (const auto& c : cases) {
        auto converter = std::make_unique<TestPageConverter>(
            OnePagePdf(std::string(c.content) + " 5 5 m 6 6 l S", resources, more));
        converter->SetReportFlags(1);
        converter->SetDecodeLimit(300000000);
        ConvertedPage page = ConvertWith(std::move(converter));
        ASSERT_EQ(page.result, 0) << c.content;
        EXPECT_EQ(KindsOf(page.Shapes()), "31") << c.content;
        const Cwperrorlisttbl& report = page.converter->GetReport();
        ASSERT_EQ(report.GetCount(), 1) << c.content;
        EXPECT_EQ(report.GetAt(0)->m_severity, Cpdfbase::kLeftOut) << c.content;
        EXPECT_STREQ(report.GetAt(0)->m_message.GetStr(), c.message) << c.content;
    }
    // Between BX and EX an unknown operator is no fault, as PDF readers take it.
    auto compatible = std::make_unique<TestPageConverter>(OnePagePdf("BX 1 2 zz EX 5 5 m 6 6 l S"));
    compatible->SetReportFlags(1);
    ConvertedPage page = ConvertWith(std::move(compatible));
    EXPECT_EQ(KindsOf(page.Shapes()), "31");
    EXPECT_EQ(page.converter->GetReport().GetCount(), 0);
}

TEST(PageConverter, ThinRectanglesAreWidenedForPaintButNotForClips) {
    for (const char* op : {"f", "S"}) {
        ConvertedPage page = ConvertOnePage(OnePagePdf(std::string("10 10 0.1 0.5 re ") + op));
        auto* shape = ShapeAt<Cfigregline>(page.Shapes(), 0);
        ASSERT_NE(shape, nullptr) << op;
        Cwbrect b;
        shape->path.GetBounds(&b);
        EXPECT_NEAR(b.width, 0.3, 1e-9) << op;
        EXPECT_NEAR(b.height, 0.5, 1e-9) << op;
    }
    ConvertedPage wide = ConvertOnePage(OnePagePdf("10 10 0.5 2 re f"));
    Cwbrect b;
    ShapeAt<Cfigregline>(wide.Shapes(), 0)->path.GetBounds(&b);
    EXPECT_NEAR(b.width, 0.5, 1e-9);
    ConvertedPage clipped = ConvertOnePage(OnePagePdf("10 10 0.1 0.5 re W n"));
    auto* clip = ShapeAt<Cfigclip>(clipped.Shapes(), 0);
    ASSERT_NE(clip, nullptr);
    clip->path.GetBounds(&b);
    EXPECT_NEAR(b.width, 0.1, 1e-9);
}

TEST(PageConverter, ClipsHoldWhatIsDrawnUntilQ) {
    ConvertedPage page = ConvertOnePage(OnePagePdf(
        "q 10 10 100 50 re W n 20 20 10 10 re f 0 0 200 100 re W n 30 30 5 5 re f Q 40 40 5 5 re f"));
    ASSERT_EQ(page.result, 0);
    // The second clip encloses the first: no clip of its own.
    EXPECT_EQ(KindsOf(page.Shapes()), "33[32 32] 32");
    ConvertedPage nested = ConvertOnePage(OnePagePdf("q 10 10 100 50 re W n 20 20 10 10 re W* n 0 0 m 5 5 l S Q"));
    EXPECT_EQ(KindsOf(nested.Shapes()), "33[33[31]]");
    EXPECT_EQ(ShapeAt<Cfigclip>(nested.Shapes(), 0)->fillRule, 1);
}

TEST(PageConverter, GraphicsStateOperators) {
    ConvertedPage page = ConvertOnePage(OnePagePdf(
        "q 2 w Q 0 0 m 1 1 l S 2 0 0 1 0 0 cm 3 w 5 J 2 j [3 2] 0 d 0 5 m 1 5 l S [] 0 d 0 9 m 1 9 l S"));
    ASSERT_EQ(page.result, 0);
    auto* first = ShapeAt<Cfigregline>(page.Shapes(), 0);
    auto* second = ShapeAt<Cfigregline>(page.Shapes(), 1);
    auto* third = ShapeAt<Cfigregline>(page.Shapes(), 2);
    ASSERT_NE(third, nullptr);
    EXPECT_DOUBLE_EQ(first->pen.width, 1.0);
    EXPECT_DOUBLE_EQ(second->pen.width, 3.0);  // the smaller of 6 and 3
    EXPECT_EQ(second->join.cap, 3);
    EXPECT_EQ(second->join.join, 1);
    EXPECT_EQ(second->pen.lineKind.kind, -2);
    ASSERT_EQ(second->pen.lineKind.GetCount(), 2);
    EXPECT_DOUBLE_EQ(second->pen.lineKind.GetValue(0, nullptr), 6.0);
    EXPECT_EQ(third->pen.lineKind.GetCount(), 0);
    // d with only its brackets, and Q without q, leave the state alone.
    ConvertedPage bad = ConvertOnePage(OnePagePdf("[ ] d Q 0 0 m 1 1 l S"));
    EXPECT_EQ(bad.result, 0);
    EXPECT_EQ(KindsOf(bad.Shapes()), "31");
}

// A pattern set again shares the table of the one set before it; each stroke keeps the
// lengths of its own pattern, however often patterns and the matrix change.
TEST(PageConverter, DashPatternsSetAgainKeepTheirLengths) {
    ConvertedPage page = ConvertOnePage(OnePagePdf(
        "[3 2] 0 d 0 0 m 1 0 l S [] 0 d 0 1 m 1 1 l S [3 2] 0 d 0 2 m 1 2 l S [1] 0 d 0 3 m 1 3 l S "
        "[2] 0 d 0 4 m 1 4 l S [4] 0 d 0 5 m 1 5 l S [5] 0 d 0 6 m 1 6 l S [3 2] 0 d 0 7 m 1 7 l S "
        "2 0 0 1 0 0 cm 0 8 m 1 8 l S [1] 0 d 0 9 m 1 9 l S"));
    ASSERT_EQ(page.result, 0);
    const std::vector<std::vector<double>> expected = {{3, 2}, {}, {3, 2}, {1}, {2}, {4}, {5}, {3, 2}, {6, 4}, {2}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        auto* line = ShapeAt<Cfigregline>(page.Shapes(), static_cast<int>(i));
        ASSERT_NE(line, nullptr) << i;
        std::vector<double> lengths;
        for (int k = 0; k < line->pen.lineKind.GetCount(); ++k) lengths.push_back(line->pen.lineKind.GetValue(k, nullptr));
        EXPECT_EQ(lengths, expected[i]) << i;
        EXPECT_EQ(line->pen.lineKind.kind, expected[i].empty() ? 0 : -2) << i;
    }
}

TEST(PageConverter, ColourOperators) {
    struct Case {
        const char* content;
        int fill[3];
        int pen[3];
    } cases[] = {
        {"0.5 g", {127, 127, 127}, {0, 0, 0}},
        {"1 0 0 RG", {0, 0, 0}, {255, 0, 0}},
        {"0 0 0 1 k", {0, 0, 0}, {0, 0, 0}},
        {"1 0 0 0 k", {0, 255, 255}, {0, 0, 0}},
        {"0 0 0 0.5 k", {128, 128, 128}, {0, 0, 0}},
        {"1.2 g -1 0 2 RG", {255, 255, 255}, {0, 0, 255}},  // held to 0..255
        {"/DeviceRGB CS 0 1 0 SC", {0, 0, 0}, {0, 255, 0}},
        {"/Pattern cs 0.5 sc", {0, 0, 0}, {0, 0, 0}},
        {"0.5 g 1 1 g", {127, 127, 127}, {0, 0, 0}},  // a wrong count changes nothing
        {"/CS0 cs 1 sc", {0, 255, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const std::string content = std::string(c.content) + " 10 10 50 50 re B";
        ConvertedPage page = ConvertOnePage(OnePagePdf(
            content, "<< /ColorSpace << /CS0 [/Indexed /DeviceRGB 1 <FF000000FF00>] >> >>"));
        ASSERT_EQ(page.result, 0) << c.content;
        auto* shape = ShapeAt<Cfigreggon>(page.Shapes(), 0);
        ASSERT_NE(shape, nullptr) << c.content;
        EXPECT_EQ(shape->fill.colour.red, c.fill[0]) << c.content;
        EXPECT_EQ(shape->fill.colour.green, c.fill[1]) << c.content;
        EXPECT_EQ(shape->fill.colour.blue, c.fill[2]) << c.content;
        EXPECT_EQ(shape->pen.colour.red, c.pen[0]) << c.content;
        EXPECT_EQ(shape->pen.colour.green, c.pen[1]) << c.content;
        EXPECT_EQ(shape->pen.colour.blue, c.pen[2]) << c.content;
    }
}

TEST(PageConverter, OptionalContentLayers) {
    const std::string catalog = "/OCProperties << /OCGs [10 0 R 11 0 R] /D << /Order [10 0 R 11 0 R] /OFF [11 0 R] >> >>";
    const std::string resources = "<< /Properties << /L1 10 0 R /L2 11 0 R /M 12 0 R >> >>";
    std::map<int, std::string> more = {{10, "<< /Type /OCG /Name (One) >>"},
                                       {11, "<< /Type /OCG /Name (Two) >>"},
                                       {12, "<< /Type /OCMD /OCGs [11 0 R 10 0 R] >>"}};
    ConvertedPage page = ConvertOnePage(
        OnePagePdf("/OC /L1 BDC /OC /L2 BDC 0 0 m 1 1 l S EMC 0 2 m 1 3 l S EMC /Span <<>> BDC /OC /X BDC EMC 0 4 m "
                   "1 4 l S EMC /OC /M BDC 0 6 m 1 6 l S EMC",
                   resources, more, "", "[0 0 200 100]", catalog));
    ASSERT_EQ(page.result, 0);
    auto ids = [&](int i) {
        std::vector<long> v;
        auto* s = ShapeAt<Cfigcom>(page.Shapes(), i);
        for (int k = 0; s != nullptr && k < s->layerIds.GetCount(); ++k) {
            Clongval x = 0;
            s->layerIds.GetAt(k, &x);
            v.push_back(static_cast<long>(x));
        }
        return v;
    };
    EXPECT_EQ(ids(0), (std::vector<long>{10, 11}));
    EXPECT_EQ(ids(1), (std::vector<long>{10}));
    // The unknown /X still opened a sequence: its EMC did not close /Span's.
    EXPECT_EQ(ids(2), (std::vector<long>{}));
    EXPECT_EQ(ids(3), (std::vector<long>{11}));  // the first group of the membership
    Cfiglayer* one = page.document->layers.FindLayer(10);
    Cfiglayer* two = page.document->layers.FindLayer(11);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_STREQ(one->name.GetText(), "One");
    EXPECT_EQ(one->show, 1);
    EXPECT_EQ(two->show, 0);
    EXPECT_EQ(page.document->layers.GetCount(), 2);
}

// A group met only inside a form is a layer of the page that drew the form, not of the
// pages after it.
TEST(PageConverter, GroupsMetInFormsAreLayersOfTheirOwnPage) {
    std::map<int, std::string> objects = {
        {1, "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [10 0 R] /D << /Order [10 0 R] >> >> >>"},
        {2, "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>"},
        {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources << /XObject << /Fm 6 0 R >> >> "
            "/Contents 4 0 R >>"},
        {4, StreamObject("/Fm Do")},
        {5, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 7 0 R >>"},
        {6, StreamObject("/OC /L BDC 0 0 m 10 10 l S EMC",
                         "/Subtype /Form /BBox [0 0 20 20] /Resources << /Properties << /L 10 0 R >> >>")},
        {7, StreamObject("0 0 m 10 10 l S")},
        {10, "<< /Type /OCG /Name (InForm) >>"},
    };
    TestPageConverter converter(BuildPdf(objects));
    ASSERT_EQ(converter.OpenDocument("memory.pdf", "", 0, 0), 2);
    for (int round = 0; round < 2; ++round) {
        Cfigs first(nullptr), second(nullptr);
        ASSERT_EQ(converter.SelectPage(1), 0);
        ASSERT_EQ(converter.ConvertPage(&first, 0, 1, 1, nullptr), 0);
        ASSERT_EQ(converter.SelectPage(2), 0);
        ASSERT_EQ(converter.ConvertPage(&second, 0, 1, 1, nullptr), 0);
        ASSERT_NE(first.layers.FindLayer(10), nullptr) << round;
        EXPECT_STREQ(first.layers.FindLayer(10)->name.GetText(), "InForm");
        EXPECT_EQ(first.layers.GetCount(), 1) << round;
        EXPECT_EQ(second.layers.GetCount(), 0) << round;
    }
}

TEST(PageConverter, RotatedPagesAndSeveralStreams) {
    std::map<int, std::string> more = {{4, "[5 0 R 9 0 R 6 0 R]"},
                                       {5, StreamObject("0 0 m")},
                                       {6, StreamObject("100 0 l S")}};
    // Operands and the path run on from one stream into the next; 9 is missing.
    ConvertedPage page = ConvertOnePage(OnePagePdf("", "<< >>", more, "/Rotate 90"));
    ASSERT_EQ(page.result, 0);
    EXPECT_DOUBLE_EQ(page.document->page.paper.GetWidthPoints(), 100);
    EXPECT_DOUBLE_EQ(page.document->page.paper.GetHeightPoints(), 200);
    auto* line = ShapeAt<Cfigregline>(page.Shapes(), 0);
    ASSERT_NE(line, nullptr);
    // Turned a quarter clockwise: the page's bottom left corner is now the top left.
    int f = 0;
    double x = 0, y = 0;
    line->path.Sub(0)->GetPoint(1, &f, &x, &y);
    EXPECT_NEAR(x, 0, 1e-9);
    EXPECT_NEAR(y, 100, 1e-9);
    line->path.Sub(0)->GetPoint(0, &f, &x, &y);
    EXPECT_NEAR(x, 0, 1e-9);
    EXPECT_NEAR(y, 0, 1e-9);

    ConvertedPage extra = ConvertOnePage(OnePagePdf("0 0 m 1 1 l S"), 90);
    ASSERT_EQ(extra.result, 0);
    EXPECT_DOUBLE_EQ(extra.document->page.paper.GetWidthPoints(), 100);
    EXPECT_EQ(extra.converter->GetCurrentPage()->m_rotate, 0);
}

TEST(PageConverter, UnbalancedAndOddContentGoesOn) {
    struct Case {
        const char* content;
        const char* kinds;
    } cases[] = {
        // A stray ">>" is reported and the rest of the stream still runs.
        {">> 0 0 m 10 0 l S", "31"},
        // "+5" is a number, not an operator.
        {"+5 0 m 10 0 l S", "31"},
        // true and null are ignored operators: the unknown operator's operands do not leak.
        {"true null xyz 0 0 m 10 0 l S", "31"},
        {"/Tag << /A [1 2] /B << /C 3 >> >> BDC 0 0 m 1 1 l S EMC", "31"},
        {"xyz 0 0 m 1 1 l S", "31"},
        {"0 0 m 1 1 l S toolongoperator 2 2 m 3 3 l S", "31"},
        {"q q q q q q q q q q q q q q q q q q q q q q q q q q q q q q q q q q q q q q q q q q q q q q q q q q q q q q "
         "q q q q q q q q q q q q q q 0 0 m 1 1 l S",
         "31"},
        {"Q Q Q EMC EMC 0 0 m 1 1 l S", "31"},
    };
    for (const Case& c : cases) {
        ConvertedPage page = ConvertOnePage(OnePagePdf(c.content));
        EXPECT_EQ(page.result, 0) << c.content;
        EXPECT_EQ(KindsOf(page.Shapes()), c.kinds) << c.content;
    }
}

// The page and its contents refuse alike what they cannot convert: no reader, no page
// selected, no document to fill.
TEST(PageConverter, PagesAndContentsRefuseWhatTheyCannotConvert) {
    TestPageConverter unopened(OnePagePdf("0 0 m 1 1 l S"));
    Cfigs document(nullptr);
    EXPECT_EQ(unopened.ConvertPage(&document, 0, 1, 1, nullptr), -13);
    EXPECT_EQ(unopened.ConvertPageContents(&document), -13);
    ConvertedPage page = ConvertOnePage(OnePagePdf("0 0 m 1 1 l S"));
    ASSERT_EQ(page.result, 0);
    EXPECT_EQ(page.converter->ConvertPage(nullptr, 0, 1, 1, nullptr), -11);
    EXPECT_EQ(page.converter->ConvertPageContents(nullptr), -11);
}

// A bare true, false or null names an operator of four or five letters: ignored, it clears
// the operands before it, so the operator after it gets only its own.
TEST(PageConverter, KeywordsOutsideDictionariesClearTheOperands) {
    for (const char* keyword : {"true", "false", "null"}) {
        const std::string content = std::string(keyword) + " 3 w 0 0 m 10 0 l S 1 " + keyword + " 7 w 0 5 m 10 5 l S";
        ConvertedPage page = ConvertOnePage(OnePagePdf(content));
        ASSERT_EQ(page.result, 0) << content;
        auto* first = ShapeAt<Cfigregline>(page.Shapes(), 0);
        auto* second = ShapeAt<Cfigregline>(page.Shapes(), 1);
        ASSERT_NE(second, nullptr) << content;
        EXPECT_DOUBLE_EQ(first->pen.width, 3.0) << content;
        EXPECT_DOUBLE_EQ(second->pen.width, 7.0) << content;
    }
}

TEST(PageConverter, FormsAreDrawnInsideTheirBoxAndSelfUseStops) {
    std::map<int, std::string> more = {
        {10, StreamObject("0 0 m 10 10 l S", "/Type /XObject /Subtype /Form /BBox [0 0 20 20]")},
        {11, StreamObject("/Me Do", "/Type /XObject /Subtype /Form /BBox [0 0 20 20] /Resources << /XObject << /Me 11 0 R >> >>")},
    };
    ConvertedPage page = ConvertOnePage(
        OnePagePdf("q 1 0 0 1 50 50 cm /F0 Do Q /Self Do", "<< /XObject << /F0 10 0 R /Self 11 0 R >> >>", more));
    ASSERT_EQ(page.result, 0);
    ASSERT_GE(page.Shapes().GetCount(), 1);
    auto* clip = ShapeAt<Cfigclip>(page.Shapes(), 0);
    ASSERT_NE(clip, nullptr);
    Cwbrect b;
    clip->path.GetBounds(&b);
    // The box widened by 0.4 on every side, placed by the matrix.
    EXPECT_NEAR(b.x, 49.6, 1e-9);
    EXPECT_NEAR(b.width, 20.8, 1e-9);
    EXPECT_NEAR(b.y, 100 - 70.4, 1e-9);
    EXPECT_EQ(KindsOf(clip->clipMembers), "31");
    // The self-using form drew its own clip once and stopped.
    auto* self = ShapeAt<Cfigclip>(page.Shapes(), 1);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->clipMembers.GetCount(), 0);
}

TEST(PageConverter, FormsThatMultiplyAreBounded) {
    // Twenty forms, each drawing the next twice: 2^20 conversions unless bounded.
    std::map<int, std::string> more;
    for (int i = 0; i < 20; ++i) {
        const std::string next = std::to_string(11 + i);
        more[10 + i] = StreamObject(i < 19 ? "/N Do /N Do" : "0 0 m 1 1 l S",
                                    "/Subtype /Form /BBox [0 0 5 5] /Resources << /XObject << /N " + next + " 0 R >> >>");
    }
    ConvertedPage page = ConvertOnePage(OnePagePdf("/F Do", "<< /XObject << /F 10 0 R >> >>", more));
    EXPECT_EQ(page.result, 0);
    EXPECT_EQ(page.Shapes().GetCount(), 1);
}

// The page converted with its notices recorded.
ConvertedPage ConvertTelling(const std::string& pdf) {
    auto converter = std::make_unique<TestPageConverter>(pdf);
    converter->SetReportFlags(1);
    return ConvertWith(std::move(converter));
}

// The notices of the page: each text with the times it came.
std::map<std::string, int> NoticesOf(const ConvertedPage& page) {
    std::map<std::string, int> notices;
    const Cwperrorlisttbl& report = page.converter->GetReport();
    for (int i = 0; i < report.GetCount(); ++i)
        if (report.GetAt(i)->m_severity == Cpdfbase::kLeftOut)
            notices[report.GetAt(i)->m_message.GetStr()] += static_cast<int>(report.GetAt(i)->m_count);
    return notices;
}

// The files whose forms pass each limit, which the kernel's PDF reader is held to as well:
// each refusal told once for its kind with the times it came, and the page ends at once.
TEST(PageConverter, FormLimitsAreToldOncePerKind) {
    const std::string folder = VT_SOURCE_DIR "/../../../platform/pdf/testdata";
    const auto cases = platform::pdf::testing::FormLimitCases(folder);
    ASSERT_EQ(cases.size(), 3u);
    for (const auto& c : cases) {
        const double start = platform::threads::ProcessorSeconds();
        ConvertedPage page = ConvertTelling(platform::pdf::testing::FileBytes(folder + "/" + c.file));
        EXPECT_LT(platform::threads::ProcessorSeconds() - start, 1.0) << c.file;
        EXPECT_EQ(page.result, 0) << c.file;
        const std::map<std::string, int> expected{{platform::pdf::FormRefusalText(c.why), c.times}};
        EXPECT_EQ(NoticesOf(page), expected) << c.file;
        if (c.why != platform::pdf::FormRefusal::kNestedTooDeep) continue;
        // Each form is the clip of its box around its line and the next form's clip.
        int depth = 0;
        for (const Cfigclip* clip = ShapeAt<Cfigclip>(page.Shapes(), 0); clip != nullptr;
             clip = ShapeAt<Cfigclip>(clip->clipMembers, 1))
            ++depth;
        EXPECT_EQ(depth, platform::pdf::kMostNestedForms);
    }
}

// The forms of all pages together do at most the work in proportion to the file: 100 pages
// that each draw a form tree multiplying itself took the work of one page a hundred times
// (41 s); a page converted again gets back what it spent and gives the same shapes. A
// title block placed on each of 1,000 pages is drawn whole on every page.
TEST(PageConverter, FormsWorkIsTheDocumentsAllPagesTogether) {
    using platform::pdf::testing::PagesPdf;
    const std::string spent = platform::pdf::FormRefusalText(platform::pdf::FormRefusal::kWorkSpent);
    // The times the converter told of spent work so far.
    auto told = [&](const TestPageConverter& converter) {
        int times = 0;
        const Cwperrorlisttbl& report = converter.GetReport();
        for (int i = 0; i < report.GetCount(); ++i)
            if (report.GetAt(i)->m_severity == Cpdfbase::kLeftOut && report.GetAt(i)->m_message.GetStr() == spent)
                times += static_cast<int>(report.GetAt(i)->m_count);
        return times;
    };
    auto convert = [&](TestPageConverter& converter, int number, int* times) {
        Cfigs document(nullptr);
        const int before = told(converter);
        EXPECT_EQ(converter.SelectPage(number), 0);
        EXPECT_EQ(converter.ConvertPage(&document, 0, 1, 1, nullptr), 0) << number;
        *times = told(converter) - before;
        return KindsOf(document.page.shapes).size();
    };
    {
        TestPageConverter converter(PagesPdf(100, "/F0 Do", "9 0 R", platform::pdf::testing::MultiplyingForms(24)));
        converter.SetReportFlags(1);
        ASSERT_EQ(converter.OpenDocument("memory.pdf", "", 0, 0), 100);
        const double start = platform::threads::ProcessorSeconds();
        std::size_t first = 0;
        for (int page = 1; page <= 100; ++page) {
            int times = 0;
            const std::size_t size = convert(converter, page, &times);
            if (page == 1) first = size;
            EXPECT_GT(times, 0) << page;
        }
        EXPECT_LT(platform::threads::ProcessorSeconds() - start, 2.0);
        int times = 0;
        EXPECT_EQ(convert(converter, 1, &times), first);
        EXPECT_GT(times, 0);
        EXPECT_GT(first, 100000u);
    }
    TestPageConverter converter(PagesPdf(1000, "q 0.5 0 0 0.5 5 5 cm /TB Do Q 0 0 m 200 100 l S", "9 0 R",
                                         platform::pdf::testing::TitleBlockForm(200)));
    converter.SetReportFlags(1);
    ASSERT_EQ(converter.OpenDocument("memory.pdf", "", 0, 0), 1000);
    std::string first;
    for (int page = 1; page <= 1000; ++page) {
        Cfigs document(nullptr);
        ASSERT_EQ(converter.SelectPage(page), 0);
        ASSERT_EQ(converter.ConvertPage(&document, 0, 1, 1, nullptr), 0);
        // The title block's clip around its lines, and the page's line, on every page.
        const std::string kinds = KindsOf(document.page.shapes);
        if (page == 1) first = kinds;
        ASSERT_EQ(kinds, first) << page;
    }
    EXPECT_EQ(first.rfind("33[", 0), 0u) << first;
    EXPECT_EQ(first.substr(first.size() - 4), "] 31") << first;
    const Cwperrorlisttbl& report = converter.GetReport();
    for (int i = 0; i < report.GetCount(); ++i)
        EXPECT_NE(report.GetAt(i)->m_severity, Cpdfbase::kLeftOut) << report.GetAt(i)->m_message.GetStr();
}

// What the forms of a page keep is bounded by the file too: one page of a 1 MB file whose
// forms multiply themselves kept 3.5 million shapes (3 GB, 23 s) within the work's bound.
TEST(PageConverter, WhatAPagesFormsKeepIsBoundedByTheFile) {
    std::map<int, std::string> forms = platform::pdf::testing::MultiplyingForms(24);
    forms[999] = "<< /Length 1000000 >>\nstream\n" + std::string(1000000, ' ') + "\nendstream";
    const std::string pdf = platform::pdf::testing::PagesPdf(1, "/F0 Do", "9 0 R", forms);
    const double start = platform::threads::ProcessorSeconds();
    ConvertedPage page = ConvertTelling(pdf);
    EXPECT_LT(platform::threads::ProcessorSeconds() - start, 2.0);
    ASSERT_EQ(page.result, 0);
    EXPECT_EQ(NoticesOf(page).count(platform::pdf::FormRefusalText(platform::pdf::FormRefusal::kWorkSpent)), 1u);
    // Lines and clips kept, within the bound (100,000 and one per 8 bytes) and a form's worth.
    std::function<long(const Cfigcininfo&)> count = [&](const Cfigcininfo& chain) {
        long n = 0;
        for (const Ccindata* d = chain.GetFirst(); d != nullptr; d = d->GetNext()) {
            ++n;
            if (auto* clip = dynamic_cast<const Cfigclip*>(chain.ShapeOf(d))) n += count(clip->clipMembers);
        }
        return n;
    };
    const long kept = count(page.Shapes());
    EXPECT_GT(kept, 100000);
    EXPECT_LT(kept, 100000 + static_cast<long>(pdf.size()) / 8 + 100);
}

// A page of many forms that share one resource dictionary, as CAD programs write a
// drawing's blocks: the dictionary is read once for the page, not at each placement (30,000
// placements of 3,000 forms took minutes), and every placement is drawn, past the 20,000
// forms a page was once cut at.
TEST(PageConverter, FormsOfOneDictionaryAreReadOnceForThePage) {
    constexpr int kForms = 3000, kPlacements = 30000;
    std::map<int, std::string> more;
    std::string names;
    for (int k = 0; k < kForms; ++k) {
        names += "/W" + std::to_string(k) + " " + std::to_string(11 + k) + " 0 R ";
        more[11 + k] = StreamObject("/CS0 cs 1 scn 0 0 " + std::to_string(1 + k % 7) + " 1 re f",
                                    "/Subtype /Form /BBox [0 0 20 20] /Resources 10 0 R");
    }
    more[10] = "<< /XObject << " + names + ">> /ColorSpace << /CS0 [/Indexed /DeviceRGB 1 <FF000000FF00>] >> >>";
    std::string content;
    for (int i = 0; i < kPlacements; ++i)
        content += "q 1 0 0 1 " + std::to_string(i % 180) + " " + std::to_string(i % 90) + " cm /W" +
                   std::to_string(i % kForms) + " Do Q\n";
    const double start = platform::threads::ProcessorSeconds();
    ConvertedPage page = ConvertTelling(OnePagePdf(content, "10 0 R", more));
    EXPECT_LT(platform::threads::ProcessorSeconds() - start, 3.0);
    ASSERT_EQ(page.result, 0);
    EXPECT_TRUE(NoticesOf(page).empty());
    ASSERT_EQ(page.Shapes().GetCount(), kPlacements);
    // The last placement fills as the first: with the colour of the kept colour space.
    auto fill = [&](int i) {
        const auto* clip = ShapeAt<Cfigclip>(page.Shapes(), i);
        return clip != nullptr ? ShapeAt<Cfigreggon>(clip->clipMembers, 0) : nullptr;
    };
    ASSERT_NE(fill(0), nullptr);
    ASSERT_NE(fill(kPlacements - 1), nullptr);
    EXPECT_EQ(fill(0)->fill.colour.green, 255);
    EXPECT_EQ(fill(kPlacements - 1)->fill.colour.green, fill(0)->fill.colour.green);
    EXPECT_EQ(fill(kPlacements - 1)->fill.colour.red, fill(0)->fill.colour.red);
}

// What reading a form or its resources told is told again wherever the kept result is
// used: a pattern that cannot be read and a form that cannot be, placed three times each.
TEST(PageConverter, WhatAKeptReadingToldIsToldAtEachUse) {
    std::map<int, std::string> more = {
        {10, "<< /XObject << /F 11 0 R /Bad 12 0 R >> /Pattern << /P 13 0 R >> >>"},
        {11, StreamObject("0 0 m 5 5 l S", "/Subtype /Form /BBox [0 0 20 20] /Resources 10 0 R")},
        {12, StreamObject("0 0 m 5 5 l S", "/Subtype /Form /BBox [0 0 20 20] /Filter /NoSuchFilter")},
        {13, "<< /PatternType 9 >>"},
    };
    ConvertedPage page = ConvertTelling(OnePagePdf("/F Do /F Do /F Do /Bad Do /Bad Do /Bad Do", "10 0 R", more));
    ASSERT_EQ(page.result, 0);
    int unreadable = 0;
    const Cwperrorlisttbl& report = page.converter->GetReport();
    for (int i = 0; i < report.GetCount(); ++i) {
        const Cwperrorlist* item = report.GetAt(i);
        if (item->m_kind == Cpdfbase::kReportPattern && std::string(item->m_subject.GetStr()) == "/P") {
            EXPECT_EQ(item->m_count, 4);  // the page's reading, then each form's
        }
        if (std::string(item->m_message.GetStr()).find("フォーム /Bad を読めないため省きました") == 0) {
            EXPECT_EQ(item->m_count, 3);
            ++unreadable;
        }
    }
    EXPECT_EQ(unreadable, 1);
    EXPECT_EQ(KindsOf(page.Shapes()), "33[31] 33[31] 33[31]");
}

// A tiling pattern drawn while resources are read depends on the forms open around it:
// here the pattern's cell draws form F, whose resources hold the pattern. Placed on the
// page F cannot draw itself again in the cell; placed from G it can.
TEST(PageConverter, ResourcesThatDrewTilesServeOnlyTheSameFormsOpen) {
    std::map<int, std::string> more = {
        {10, "<< /XObject << /F 11 0 R /G 12 0 R >> /Pattern << /P 13 0 R >> >>"},
        {11, StreamObject("/Pattern cs /P scn 0 0 10 10 re f", "/Subtype /Form /BBox [0 0 20 20] /Resources 10 0 R")},
        {12, StreamObject("/F Do", "/Subtype /Form /BBox [0 0 20 20] /Resources 10 0 R")},
        {13, StreamObject("/F Do", "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 4 4] /XStep 4 /YStep 4 "
                                   "/Resources 10 0 R")},
    };
    ConvertedPage page = ConvertTelling(OnePagePdf("/F Do /G Do", "<< /XObject << /F 11 0 R /G 12 0 R >> >>", more));
    ASSERT_EQ(page.result, 0);
    // Under F: F in the cell. Under G: the cell's F fills with the pattern inside the
    // pattern's own cell, then G's own F, whose cell cannot draw F. The cells' resources
    // name the pattern again without drawing it in itself, which tells nothing. A reading
    // of F's kept for G would leave out the fill of G's cell.
    const std::string itself = platform::pdf::FormRefusalText(platform::pdf::FormRefusal::kDrawsItself);
    EXPECT_EQ(NoticesOf(page)[itself], 3);
}

// A tiling pattern whose cell's resources are the page's own dictionary, which names the
// pattern (as writers share one dictionary): its tile is drawn and nothing is told; a cell
// that fills with the pattern itself is refused where it does, and told.
TEST(PageConverter, APatternNamedAgainByItsCellsResourcesIsRefusedOnlyWhereItDrawsItself) {
    const std::string itself = platform::pdf::FormRefusalText(platform::pdf::FormRefusal::kDrawsItself);
    for (const auto& [cell, told] : std::vector<std::pair<std::string, int>>{
             {"1 0 0 rg 0 0 2 2 re f", 0}, {"1 0 0 rg 0 0 2 2 re f /Pattern cs /P scn 0 0 4 4 re f", 1}}) {
        std::map<int, std::string> more = {
            {10, "<< /Pattern << /P 13 0 R >> >>"},
            {13, StreamObject(cell, "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 4 4] /XStep 4 /YStep 4 "
                                    "/Resources 10 0 R")},
        };
        ConvertedPage page = ConvertTelling(OnePagePdf("/Pattern cs /P scn 10 10 100 100 re f", "10 0 R", more));
        ASSERT_EQ(page.result, 0) << cell;
        EXPECT_EQ(NoticesOf(page)[itself], told) << cell;
        EXPECT_EQ(NoticesOf(page).size(), static_cast<std::size_t>(told)) << cell;
        EXPECT_EQ(page.Shapes().GetCount(), 1) << cell;
    }
}

TEST(ResourceIndex, NamesReadInAnyOrderAreFoundWithTheLastOfANameKept) {
    auto entry = [](const char* name, int number) {
        auto e = std::make_unique<Cpdfresobj>();
        e->name.Set(name);
        e->number = number;
        return e;
    };
    Cresindxtbl parent, shared, index;
    ASSERT_EQ(parent.Add(entry("/P", 1)), 0);
    for (const auto& [name, number] : std::vector<std::pair<const char*, int>>{
             {"/W10", 10}, {"/W2", 2}, {"/W1", 1}, {"/W2", 22}, {"/P", 5}, {"/A", 0}})
        ASSERT_EQ(shared.Add(entry(name, number)), 0);
    index.shared = &shared;
    index.parent = &parent;
    ASSERT_EQ(index.Add(entry("/Own", 7)), 0);
    const struct {
        const char* name;
        int number;  // -1: not found
    } cases[] = {{"/W2", 22}, {"/W1", 1}, {"/W10", 10}, {"/A", 0}, {"/P", 5}, {"/Own", 7}, {"/W3", -1}, {nullptr, -1}};
    for (const auto& c : cases) {
        const Cpdfresobj* found = index.Find(c.name);
        EXPECT_EQ(found != nullptr ? found->number : -1, c.number) << (c.name != nullptr ? c.name : "null");
    }
    std::string order;
    for (int i = 0; i < shared.GetCount(); ++i) order += std::string(shared.GetAt(i)->name.GetText()) + " ";
    EXPECT_EQ(order, "/A /P /W1 /W10 /W2 ");
}

TEST(GraphicsState, CopiedBackAndForthAndRestoredByQ) {
    Cpdfgstate a, b, c;
    const double m[6] = {2, 0, 0, 3, 4, 5};
    a.ctm.Set(m);
    a.renderMode = 3;
    a.fillSpaceKind = 6;
    a.charSpacing = 1.5;
    a.dash.Add(3);
    a.userLineWidth = 7;
    a.fillOff = 1;
    a.pen.width = 9;
    a.layerIds.Add(4);
    a.CopyTo(&b);
    b.CopyTo(&c);
    EXPECT_EQ(c.ctm.d, 3);
    EXPECT_EQ(c.ctm.f, 5);
    EXPECT_EQ(c.renderMode, 3);
    EXPECT_EQ(c.fillSpaceKind, 6);
    EXPECT_EQ(c.charSpacing, 1.5);
    EXPECT_EQ(c.dash.GetCount(), 1);
    EXPECT_EQ(c.userLineWidth, 7);
    EXPECT_EQ(c.fillOff, 1);
    EXPECT_EQ(c.pen.width, 9);
    EXPECT_EQ(c.layerIds.GetCount(), 1);

    // q cm Q leaves every matrix as it was; a layer opened inside q stays after Q.
    TestPageConverter converter(OnePagePdf("", "<< /Properties << /L 10 0 R >> >>",
                                           {{10, "<< /Type /OCG /Name (L) >>"}}, "", "[0 0 200 100]",
                                           "/OCProperties << /OCGs [10 0 R] /D << >> >>"));
    ASSERT_GT(converter.OpenDocument("memory.pdf", "", 0, 0), 0);
    ASSERT_EQ(converter.SelectPage(1), 0);
    ASSERT_EQ(converter.ReadResources(converter.GetCurrentPage()->m_resource), 0);
    Coperatorcnv interpreter(&converter, nullptr, 7, 1);
    Cfigcininfo target;
    Cpdfcontentread reader;
    const std::string content = "q 1 0 0 1 10 10 cm /OC /L BDC Q";
    reader.SetData(reinterpret_cast<const unsigned char*>(content.data()), static_cast<int>(content.size()));
    const Cpdfmatrix before = interpreter.GetUserMatrix();
    ASSERT_EQ(converter.InterpretContent(&target, &reader, &interpreter), 0);
    EXPECT_EQ(interpreter.GetUserMatrix().e, before.e);
    EXPECT_EQ(interpreter.GetUserMatrix().f, before.f);
    EXPECT_EQ(interpreter.GetState().ctm.e, 0);
    EXPECT_EQ(interpreter.GetState().layerIds.GetCount(), 1);
    EXPECT_EQ(interpreter.GetStackDepth(), 0);

    // States taken off by Q and saved again by a later q hold that q's values.
    const double width = interpreter.GetState().userLineWidth;
    for (const char* run : {"q 3 w q 9 w Q Q q 5 w q 7 w Q", "Q"}) {
        reader.SetData(reinterpret_cast<const unsigned char*>(run), static_cast<int>(std::strlen(run)));
        ASSERT_EQ(converter.InterpretContent(&target, &reader, &interpreter), 0);
    }
    EXPECT_EQ(interpreter.GetState().userLineWidth, width);
    const std::string nested = "q 5 w q 7 w Q";
    reader.SetData(reinterpret_cast<const unsigned char*>(nested.data()), static_cast<int>(nested.size()));
    ASSERT_EQ(converter.InterpretContent(&target, &reader, &interpreter), 0);
    EXPECT_EQ(interpreter.GetState().userLineWidth, 5);
    EXPECT_EQ(interpreter.GetStackDepth(), 1);

    std::string deep;
    for (int i = 0; i < Coperatorcnv::kMaxSavedStates + 5; ++i) deep += "q ";
    reader.SetData(reinterpret_cast<const unsigned char*>(deep.data()), static_cast<int>(deep.size()));
    ASSERT_EQ(converter.InterpretContent(&target, &reader, &interpreter), 0);
    EXPECT_EQ(interpreter.GetStackDepth(), Coperatorcnv::kMaxSavedStates);
}

TEST(PageConverter, AppearanceLayerModesSkipStateForms) {
    std::map<int, std::string> more;
    for (int i = 0; i < 3; ++i)
        more[10 + i] = StreamObject("0 0 m 1 1 l S", "/Subtype /Form /BBox [0 0 5 5]");
    const std::string pdf = OnePagePdf("/n1 Do /n2 Do /Fm0 Do", "<< /XObject << /n1 10 0 R /n2 11 0 R /Fm0 12 0 R >> >>", more);
    for (auto [mode, drawn] : {std::pair{0, 3}, {1, 2}, {2, 2}}) {
        auto converter = std::make_unique<TestPageConverter>(pdf);
        converter->SetAnnotLayerMode(mode);
        ConvertedPage page = ConvertWith(std::move(converter));
        ASSERT_EQ(page.result, 0);
        EXPECT_EQ(page.Shapes().GetCount(), drawn) << mode;
    }
}

// A number operand is the value its digits give read one by one in doubles (the whole
// part times ten plus the digit, the fraction's digits times 0.1, 0.01, ... each scale the
// one before times 0.1): every SFC coordinate stands on these bits, so a faster reading
// keeps them for long wholes past 2^53, long fractions, exponents and signs.
TEST(OperandNumbers, ReadAsTheirDigitsStepByStep) {
    const auto stepwise = [](const char* text) {
        const char* p = text;
        double sign = 1.0;
        if (*p == '+' || *p == '-') sign = *p++ == '-' ? -1.0 : 1.0;
        double value = 0.0;
        bool digits = false;
        for (; *p >= '0' && *p <= '9'; digits = true) value = value * 10 + (*p++ - '0');
        if (*p == '.') {
            ++p;
            for (double scale = 0.1; *p >= '0' && *p <= '9'; scale *= 0.1, digits = true) value += (*p++ - '0') * scale;
        }
        if (!digits) return 0.0;
        if (*p == 'e' || *p == 'E') {
            const char* q = p + 1;
            const int exponentSign = *q == '-' ? -1 : 1;
            if (*q == '+' || *q == '-') ++q;
            if (*q >= '0' && *q <= '9') {
                int exponent = 0;
                while (*q >= '0' && *q <= '9' && exponent < 400) exponent = exponent * 10 + (*q++ - '0');
                value *= std::pow(10.0, exponentSign * exponent);
            }
        }
        return sign * value;
    };
    std::vector<std::string> texts = {"0", "-0", "+0", "7", "-12.5", ".5", "5.", "-.", "+", "", "abc", "1e3",
                                      "2.5E-2", "1e", "3e+x", "9007199254740991", "9007199254740993",
                                      "123456789012345678901234567890", "0.1234567890123456789012345678901",
                                      "-98765.432109876543210987654321e-5", "1.e400", "0001.0001", "12a3", "4.5.6"};
    // Numbers of every length the writers of PDF files give, and longer.
    unsigned seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245 + 12345;
        std::string text = (seed >> 30) & 1 ? "-" : "";
        const int whole = static_cast<int>((seed >> 8) % 20), fraction = static_cast<int>((seed >> 16) % 30);
        for (int k = 0; k < whole; ++k) text += static_cast<char>('0' + (seed >> (k % 24)) % 10);
        if (fraction > 0) text += '.';
        for (int k = 0; k < fraction; ++k) text += static_cast<char>('0' + ((seed * (k + 7)) >> 13) % 10);
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        const double read = op_readnumber(text.c_str()), expected = stepwise(text.c_str());
        EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << text << ": " << read << " " << expected;
    }
}

TEST(OperandStack, SlotsKeepTheirBuffers) {
    Cmemtbl stack;
    EXPECT_EQ(stack.Push(nullptr, 1), -11);
    EXPECT_EQ(stack.Push("x", 0), -11);
    // A slot is as large as its token and its terminator, in steps of 16 bytes.
    const std::string long1024(1024, 'a');
    ASSERT_EQ(stack.Push(long1024.data(), 1024), 0);
    EXPECT_EQ(stack.GetSlotCapacity(0), 1040);
    ASSERT_EQ(stack.Push("7", 1), 0);
    EXPECT_EQ(stack.GetSlotCapacity(1), 16);
    stack.Clear();
    ASSERT_EQ(stack.Push("12", 2), 0);
    EXPECT_EQ(stack.GetSlotCapacity(0), 1040);
    EXPECT_STREQ(stack.Get(0, nullptr, nullptr), "12");
    int error = 0;
    EXPECT_EQ(stack.Get(1, &error, nullptr), nullptr);
    EXPECT_EQ(error, -11);
    for (int i = 0; i < 40; ++i) ASSERT_EQ(stack.Push("7", 1), 0);
    stack.RemoveAt(0);
    EXPECT_EQ(stack.GetCount(), 40);
    EXPECT_STREQ(stack.Get(0, nullptr, nullptr), "7");
}

// The stack holds a bounded number of operands; the rest up to the operator are refused
// and counted, and the stack takes operands again once cleared.
TEST(OperandStack, RefusesOperandsBeyondItsBound) {
    Cmemtbl stack;
    for (int i = 0; i < Cmemtbl::kMaxOperands; ++i) ASSERT_EQ(stack.Push("[", 1), 0) << i;
    EXPECT_EQ(stack.Push("[", 1), -23);
    EXPECT_EQ(stack.Push("1", 1), -23);
    EXPECT_EQ(stack.GetCount(), Cmemtbl::kMaxOperands);
    EXPECT_EQ(stack.GetRefused(), 2);
    EXPECT_STREQ(stack.Get(Cmemtbl::kMaxOperands - 1, nullptr, nullptr), "[");
    stack.Clear();
    EXPECT_EQ(stack.GetRefused(), 0);
    EXPECT_EQ(stack.Push("2", 1), 0);
    EXPECT_EQ(stack.GetSlotCapacity(Cmemtbl::kMaxOperands - 1), 16);
}

// Operands beyond the stack's bound are refused with one report for their operator (kind
// 7, in Japanese), the stream goes on with the next operator, and with the stop flag the
// refusal ends the page.
TEST(OperandStack, OperandsBeyondTheBoundAreReportedOncePerOperator) {
    const std::string run(Cmemtbl::kMaxOperands + 5000, '[');
    const std::string content = run + " 1 w " + run + " 2 w 5 5 m 6 6 l S";
    auto converter = std::make_unique<TestPageConverter>(OnePagePdf(content));
    converter->SetReportFlags(1);
    ConvertedPage page = ConvertWith(std::move(converter));
    ASSERT_EQ(page.result, 0);
    EXPECT_EQ(KindsOf(page.Shapes()), "31");
    // Both refusals in one entry, counted twice; the w that their kept operands failed is
    // told too.
    const Cwperrorlisttbl& report = page.converter->GetReport();
    ASSERT_EQ(report.GetCount(), 2);
    EXPECT_STREQ(report.GetAt(1)->m_subject.GetStr(), "w");
    EXPECT_EQ(report.GetAt(0)->m_count, 2);
    EXPECT_EQ(report.GetAt(0)->m_kind, 7);
    EXPECT_EQ(report.GetAt(0)->m_severity, Cpdfbase::kLeftOut);
    EXPECT_STREQ(report.GetAt(0)->m_subject.GetStr(), "オペランド");
    EXPECT_STREQ(report.GetAt(0)->m_message.GetStr(),
                 "オペランドが 8192 個を超えたため、次の演算子までの残りを読み飛ばしました");
    auto stopping = std::make_unique<TestPageConverter>(OnePagePdf(content));
    stopping->SetReportFlags(3);
    EXPECT_EQ(ConvertWith(std::move(stopping)).result, -23);
}

}  // namespace
