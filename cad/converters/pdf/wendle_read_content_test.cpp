/*
 * Feeds content streams and small generated PDF documents to the reader and checks the drawing
 * records that come out. Two routes lead in: Run hands operator text straight to InterpretContent,
 * while the page tests index a built document and then read one page or all of them. Both write
 * into the figure that Interpreter owns, and Elements turns its records into plain values in the
 * order they were stored. Reader options must be set before the content is run, since they decide
 * what each painting operator leaves behind. Records and graphics state build up within one
 * Interpreter, so each case takes a new one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cad/converters/pdf/wendle.h"
#include "cad/converters/pdf/wendle_testing.h"
#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_curve_proc.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/search/qo_hatching.h"

namespace {

// One record of the figure, copied out so that it can be compared after the reading. Which fields
// are filled depends on the kind of record; the others keep their zero or empty defaults.
struct Element {
    int etype = 0;
    unsigned layer = 0;
    LinAttr attr{};
    // Two points for a line, one for each vertex of a polyline, empty for arcs and hatched areas.
    // A closed polyline does not repeat its first vertex: a rectangle has four points here, not
    // five.
    std::vector<DPoint> points;
    // Complete only for arcs. For a polyline just Condition is set, which carries its closed flag.
    DtArc arc{};
    bool hatch = false;
    // Meaningful only when hatch is true.
    _HatchInfo hatchInfo{};
};

// A reader wired to a figure of its own. The reader holds a pointer into f, so an Interpreter must
// stay where it was built: a copy would still draw into the first one's figure.
struct Interpreter {
    Interpreter() {
        w.m_pReadFig = &f.fig;
        // Fills leave just their outline unless a test picks another mode; 0 drops them, and 3
        // gives a hatched area as well as the outline.
        w.ReadFillMode = 1;
        w.PrepareReadAttributes();
        w.SetupPageTransform(1.0, 0.0);
    }
    // Keeps the content in a member, because the reader gets bare begin and end pointers; they
    // stay valid after the call, until the next Run replaces the text. Returns the reader's
    // answer, 0 on success and -1 when stopped.
    int Run(const std::string& content) {
        text = content;
        return w.InterpretContent(nullptr, text.data(), text.data() + text.size(), 0);
    }
    // Reads the whole figure afresh at each call. The result can be shorter than the record count,
    // because records that cannot be read are skipped.
    std::vector<Element> Elements() {
        std::vector<Element> out;
        CQoDtbCtrl* ctrl = f.Ctrl();
        const long n = ctrl->GetRecordCount(f.Dtb());
        // Record numbers start at 1, so the last one is n itself.
        for (long no = 1; no <= n; ++no) {
            CQoDtbRecord rec;
            if (ctrl->Read(f.Dtb(), static_cast<std::uint32_t>(no), &rec) < 0) continue;
            Element e;
            e.etype = rec.GetEtype();
            e.layer = rec.GetLayNo();
            rec.GetLineAttr(&e.attr);
            // The hatching question comes before the dispatch on type: a record that answers it
            // keeps its etype but gets no points, so tests must recognise it by the flag.
            if (CQoHatching::ReadAttr(&rec, &e.hatchInfo) > 0) {
                e.hatch = true;
            } else {
                DispatchEtype(static_cast<std::uint16_t>(e.etype),
                              DtbEtypeCases{[&](DtbEtype<kEtypeLine>) {
                                                DtLine l{};
                                                rec.GetDtLine(&l);
                                                e.points = {l.Start, l.End};
                                            },
                                            [&](DtbEtype<kEtypeArc>) { rec.GetDtArc(&e.arc); },
                                            [&](DtbEtype<kEtypePolyLine>) {
                                                CDtPolyLine pl;
                                                rec.GetDtPolyLine(&pl);
                                                for (int i = 0; i < pl.GetCount(); ++i) {
                                                    DPoint p{};
                                                    pl.GetPoint(i, &p);
                                                    e.points.push_back(p);
                                                }
                                                // The polyline's flags share the arc's field, so a
                                                // test reads the closed bit through arc.Condition.
                                                e.arc.Condition =
                                                    static_cast<std::uint16_t>(pl.GetCondition());
                                            },
                                            [](auto) {}});
            }
            out.push_back(e);
        }
        return out;
    }
    // Declared before the reader so that it is destroyed after it, as the reader points at its
    // fig.
    wendle::testing::Figure f;
    CQoWendle w;
    std::string text;
};

// Millimetres in one content unit of 1/72 inch. For example 100 units are 100 * 25.4 / 72 =
// 35.2778 mm.
constexpr double kMm = 25.4 / 72;

// The tolerance, in millimetres, leaves room for expected values written with four decimals:
// 35.2778 is about 0.00002 off the exact 35.27777...
void ExpectPoint(const DPoint& p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-4);
    EXPECT_NEAR(p.y, y, 1e-4);
}

TEST(WendleReadContent, RectangleStrokedIsOneClosedPolyline) {
    Interpreter r;
    ASSERT_EQ(r.Run("0 0 100 50 re\nS\n"), 0);
    const auto e = r.Elements();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].etype, kEtypePolyLine);
    ASSERT_EQ(e[0].points.size(), 4u);
    // The closing edge is told by this flag alone, so losing it would leave the rectangle open
    // with the same four points.
    EXPECT_TRUE(e[0].arc.Condition & kDtPolyClosed);
    ExpectPoint(e[0].points[0], 0, 0);
    ExpectPoint(e[0].points[1], 35.2778, 0);
    ExpectPoint(e[0].points[2], 35.2778, 17.6389);
    ExpectPoint(e[0].points[3], 0, 17.6389);
    EXPECT_EQ(e[0].layer, 1u);
}

TEST(WendleReadContent, MatrixLevels) {
    struct Case {
        const char* content;
        DPoint start, end;
    } cases[] = {
        // Two nested scalings by 2 around a line of 10 units.
        {"q 2 0 0 2 0 0 cm\nq 2 0 0 2 0 0 cm\n0 0 m 10 0 l S\nQ Q\n", {0, 0}, {40 * kMm, 0}},
        // A translation stays in force around q ... Q.
        {"1 0 0 1 100 100 cm\nq\n0 0 m\n10 0 l\nS\nQ\n", {100 * kMm, 100 * kMm}, {110 * kMm, 100 * kMm}},
        // Operands on their own line before the operator still count.
        {"0 0\nm\n20 0 l\nS\n", {0, 0}, {20 * kMm, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        Interpreter r;
        ASSERT_EQ(r.Run(c.content), 0);
        const auto e = r.Elements();
        ASSERT_EQ(e.size(), 1u);
        EXPECT_EQ(e[0].etype, kEtypeLine);
        ExpectPoint(e[0].points[0], c.start.x, c.start.y);
        ExpectPoint(e[0].points[1], c.end.x, c.end.y);
    }
}

TEST(WendleReadContent, QNeverRemovesTheLastLevelAndRestoresAttributes) {
    Interpreter r;
    // The five Q at the start find a single level and must leave it in place, or the operators
    // after them would have no state to work on.
    ASSERT_EQ(r.Run("Q Q Q Q Q\n1 0 0 RG\nq 0 0 1 RG Q\n0 0 m 10 10 l S\n"), 0);
    EXPECT_EQ(r.w.m_GsStack.size(), 1u);
    const auto e = r.Elements();
    ASSERT_EQ(e.size(), 1u);
    // Red was set before the saved level; the blue inside it is gone.
    EXPECT_EQ(e[0].attr.ColorNo, r.w.GetColorIndex(0x0000FF, 0) + 1);
}

TEST(WendleReadContent, PaintingOptions) {
    // One content under one set of options. The elements count is exact when no hatching is
    // expected and a lower bound otherwise. The same text appears with different options to show
    // that the option makes the difference: a clip path leaves a line only when clipMode is 1.
    struct Case {
        const char* content;
        int fillMode, clipMode, strokeMode;
        std::size_t elements;
        int hatches;
    } cases[] = {
        {"0 0 m 10 0 l W n\n", 1, 0, 1, 0, 0},
        {"0 0 m 10 0 l W n\n", 1, 1, 1, 1, 0},
        {"0 0 m 10 0 l S\n", 1, 0, 0, 0, 0},
        {"5 5 m S\n", 1, 0, 1, 0, 0},  // one point
        {"0 0 10 10 re F\n", 0, 0, 1, 0, 0},
        {"0 0 10 10 re F\n", 1, 0, 1, 1, 0},
        {"0 0 10 10 re f*\n", 3, 0, 1, 2, 1},
        {"0 0 m 10 0 l 10 10 l h S\n", 1, 0, 1, 1, 0},
        {"10 10 m 0 0 l c S\n", 1, 0, 1, 1, 0},  // wrong operand count: the move and line stand
        {"0 0 m 10 10 20 0 v S\n", 1, 0, 1, 1, 0},
        {"10 10 20 0 v 10 10 20 0 y S\n", 1, 0, 1, 0, 0},  // nothing to start from
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        Interpreter r;
        r.w.ReadFillMode = c.fillMode;
        r.w.ReadClipPathMode = c.clipMode;
        r.w.ReadStrokeMode = c.strokeMode;
        // Operators with missing operands or no current point are passed over, not reported, so
        // these cases must answer 0 too.
        ASSERT_EQ(r.Run(c.content), 0);
        const auto e = r.Elements();
        int hatches = 0;
        for (const Element& x : e) hatches += x.hatch ? 1 : 0;
        EXPECT_EQ(hatches, c.hatches);
        // A hatched area may bring records of its own, so only the minimum is fixed: for fill mode
        // 3, the area and its outline.
        if (c.hatches == 0) EXPECT_EQ(e.size(), c.elements);
        else EXPECT_GE(e.size(), c.elements);
    }
}

TEST(WendleReadContent, ClipAndFillOutlinesTakeTheirColours) {
    Interpreter r;
    r.w.ReadClipPathMode = 1;
    // The green set by RG belongs to strokes. Neither the clip outline nor the fill outline may
    // pick it up, so both expected colours differ from 0x00FF00.
    ASSERT_EQ(r.Run("0 1 0 RG\n0 0 m 10 0 l W n\n0 0 m 0 10 l 10 10 l f\n"), 0);
    const auto e = r.Elements();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].attr.ColorNo, r.w.GetColorIndex(0x800000, 0) + 1);
    EXPECT_EQ(e[1].attr.ColorNo, r.w.GetColorIndex(0xFF0000, 0) + 1);
    EXPECT_EQ(e[1].points.size(), 3u);  // the fill outline is closed
}

TEST(WendleReadContent, GrayFillBecomesHatchedAreaInItsColour) {
    Interpreter r;
    r.w.ReadFillMode = 2;
    ASSERT_EQ(r.Run("0.5 g\n0 0 m 10 0 l 10 10 l 0 10 l f\n"), 0);
    const auto e = r.Elements();
    int hatches = 0;
    int onLayer = 0;
    for (const Element& x : e) {
        if (x.hatch) {
            ++hatches;
            // The fill colour sits in the hatching parameters, not in the record's line
            // attributes. Gray 0.5 gives 0.5 * 255 = 127.5 for each component, cut to 127, or
            // 0x7F.
            EXPECT_EQ(x.hatchInfo.Param.Fill.Attr.ColorNo, r.w.GetColorIndex(0x7F7F7F, 0) + 1);
        } else if (x.layer != 0xFFFF) {
            EXPECT_EQ(x.layer, 1u);  // the hatching's own records lie on the stream's layer
            ++onLayer;
        }
    }
    EXPECT_EQ(hatches, 1);
    EXPECT_GT(onLayer, 0);
}

TEST(WendleReadContent, CmykWidthAndDash) {
    Interpreter r;
    // Cyan 0 with magenta and yellow 1 is pure red, hence the same index as an RGB red. The dash
    // pattern stays in force until the next d, and the empty array brings back the solid line.
    ASSERT_EQ(r.Run("0 1 1 0 K\n[3 2 1] 0 d\n0 0 m 10 0 l S\n[] 0 d\n0 0 m 0 10 l S\n"), 0);
    const auto e = r.Elements();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].attr.ColorNo, r.w.GetColorIndex(0x0000FF, 0) + 1);
    EXPECT_NE(e[0].attr.Style, 0);
    EXPECT_EQ(e[1].attr.Style, 0);
}

TEST(WendleReadContent, CircleOfBeziersBecomesOneArcWhenRecovered) {
    // Distance of the control points from the ends of a quarter circle of radius 50, about 27.614.
    // The four curves go round the centre (50, 50), so their controls lie at 77.614 and 22.386.
    const double k = 0.5522847498 * 50;
    char content[512];
    std::snprintf(content, sizeof content,
                  "100 50 m\n100 %f %f 100 50 100 c\n%f 100 0 %f 0 50 c\n0 %f %f 0 50 0 c\n%f 0 100 %f 100 50 c\nS\n",
                  50 + k, 50 + k, 50 - k, 50 + k, 50 - k, 50 - k, 50 + k, 50 - k);
    {
        Interpreter r;
        ASSERT_EQ(r.Run(content), 0);
        const auto e = r.Elements();
        // One run of Bezier points is one curve, drawn as its polyline.
        ASSERT_EQ(e.size(), 1u);
        EXPECT_EQ(e[0].etype, kEtypePolyLine);
        // Four joined curves have 1 + 4 * 3 = 13 control points. More points than that show that
        // the curve was sampled and not just its control points joined up.
        EXPECT_GT(e[0].points.size(), 13u);
    }
    Interpreter r;
    r.w.BezeirToArc = 1;
    ASSERT_EQ(r.Run(content), 0);
    const auto e = r.Elements();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].etype, kEtypeArc);
    EXPECT_NEAR(e[0].arc.R, 50 * kMm, 1e-3);
    EXPECT_TRUE(e[0].arc.Condition & kDtFull);
}

TEST(WendleReadContent, LayerMarkerChoosesLayerUntilTheNext) {
    Interpreter r;
    _PDFLABELTOOBJNO entry;
    entry.Name = new char[5];
    std::strcpy(entry.Name, "oc1");
    entry.ObjNo = 2;
    r.w.m_PageLayerNames.push_back(entry);
    // EMC does not go back to the former layer, so the second line still lies on layer 2, the
    // entry's object number. A marker whose name is not in the list selects layer 1.
    ASSERT_EQ(r.Run("/OC /oc1 BDC\n0 0 m 1 0 l S\nEMC\n0 0 m 2 0 l S\n/OC /none BDC\n0 0 m 3 0 l S\n"), 0);
    const auto e = r.Elements();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].layer, 2u);
    EXPECT_EQ(e[1].layer, 2u);
    EXPECT_EQ(e[2].layer, 1u);
}

TEST(WendleReadContent, StopSetsTheAbortFlag) {
    Interpreter r;
    wendle::testing::RecordingSync sync;
    sync.cancelAt = 0;
    r.w.m_pReadSync = &sync;
    // Cancelled at 0, the reading ends before the line is stroked, so no record may exist.
    EXPECT_EQ(r.Run("0 0 m 1 0 l S\n"), -1);
    EXPECT_EQ(r.w.bAbort, 1);
    EXPECT_TRUE(r.Elements().empty());
}

// Paths of curves with colour changes, fills and widths between them, one operator a
// line.
std::string CurvePaths(int paths) {
    std::string content;
    char line[512];
    for (int i = 0; i < paths; ++i) {
        const double x = i * 7.25, y = (i % 9) * 3.5;
        std::snprintf(line, sizeof line, "%g %g m\n%g %g l\n%g %g %g %g %g %g c\n%g %g %g %g %g %g c\n%g %g l\nS\n", x, y,
                      x + 1, y, x + 2, y + 9, x + 6, y - 4, x + 8, y + 1, x + 9, y + 5, x + 13, y + 6, x + 11, y + 2, x + 12,
                      y);
        content += line;
        if (i % 7 == 3) content += "1 0 0 RG\n";
        if (i % 11 == 5) content += std::to_string(x) + " 40 m\n" + std::to_string(x + 5) + " 45 l\n" + std::to_string(x) + " 48 l\nf\n";
        if (i % 13 == 6) content += "2 w\n";
    }
    return content;
}

// Every curve of a stroked path is the polyline of its mapped control points, bit for
// bit, and the records keep the order of the content: the fills' hatched areas and
// outlines stand between the paths where their operators stood.
TEST(WendleReadContent, StrokedCurvesKeepTheirPointsAndOrder) {
    Interpreter r;
    // With both area and outline, each fill puts several records between the strokes, which makes
    // any change of order visible.
    r.w.ReadFillMode = 3;
    constexpr int kPaths = 60;
    ASSERT_EQ(r.Run(CurvePaths(kPaths)), 0);
    const auto e = r.Elements();
    std::size_t at = 0;
    for (int i = 0; i < kPaths; ++i) {
        ASSERT_LT(at + 2, e.size()) << "path " << i;
        const double x = i * 7.25, y = (i % 9) * 3.5;
        // Each path: a line, one curve of its two Bezier segments, a line.
        DPoint control[7] = {{x + 1, y},     {x + 2, y + 9},  {x + 6, y - 4}, {x + 8, y + 1},
                             {x + 9, y + 5}, {x + 13, y + 6}, {x + 11, y + 2}};
        // Maps the expected points with the reader's own transform after the run. This works
        // because the content has no cm, so the matrix is the one that was used for drawing.
        r.w.TransformPoints(7, control);
        CQoCurveRec expected;
        expected.SetCurveAttr(7, control, CQoCurveRec::kBezier, 0, 0.0);
        ASSERT_GT(expected.MakePolyline(), 2);
        CDtPolyLine pl;
        expected.GetDtPolyLine(&pl);
        EXPECT_EQ(e[at].etype, kEtypeLine) << "path " << i;
        const Element& curve = e[at + 1];
        ASSERT_EQ(curve.etype, kEtypePolyLine) << "path " << i;
        ASSERT_EQ(curve.points.size(), static_cast<std::size_t>(pl.GetCount())) << "path " << i;
        for (int k = 0; k < pl.GetCount(); ++k) {
            DPoint p{};
            pl.GetPoint(k, &p);
            EXPECT_EQ(std::memcmp(&p, &curve.points[static_cast<std::size_t>(k)], sizeof p), 0) << "path " << i << " point " << k;
        }
        EXPECT_EQ(e[at + 2].etype, kEtypeLine) << "path " << i;
        // A colour set after a path is the next path's.
        EXPECT_EQ(e[at].attr.ColorNo != e[0].attr.ColorNo, i > 3) << "path " << i;
        EXPECT_EQ(curve.attr.ColorNo, e[at].attr.ColorNo);
        at += 3;
        if (i % 11 == 5) {
            // The hatched area's records, then the outline of its three points.
            bool hatched = false;
            while (at < e.size() && !(e[at].etype == kEtypePolyLine && e[at].points.size() == 3)) hatched |= e[at++].hatch;
            EXPECT_TRUE(hatched) << "path " << i;
            // Steps over the fill's outline, so that the next path's line is at the index again.
            ++at;
        }
    }
    // Nothing may follow the last path's records.
    EXPECT_EQ(at, e.size());
}

// A stop noticed at a chunk leaves the records of the chunks before it, curves among
// them, and none of the chunks after.
TEST(WendleReadContent, StopLeavesTheRecordsOfTheChunksBefore) {
    const std::string content = CurvePaths(40);
    std::vector<std::size_t> lineEnds;
    // Holds the offset just past each newline, so lineEnds[n - 1] is the length of the first n
    // lines.
    for (std::size_t p = content.find('\n'); p != std::string::npos; p = content.find('\n', p + 1)) lineEnds.push_back(p + 1);
    // After a stroke, and in the middle of a path.
    for (const std::size_t chunks : {std::size_t{120}, std::size_t{183}}) {
        ASSERT_LT(chunks, lineEnds.size());
        Interpreter whole;
        // The reference run gets just the lines before the stop and ends normally.
        ASSERT_EQ(whole.Run(content.substr(0, lineEnds[chunks - 1])), 0);
        Interpreter stopped;
        wendle::testing::RecordingSync sync;
        sync.cancelAt = static_cast<int>(chunks);
        stopped.w.m_pReadSync = &sync;
        EXPECT_EQ(stopped.Run(content), -1);
        EXPECT_EQ(stopped.w.bAbort, 1);
        const auto expected = whole.Elements();
        const auto got = stopped.Elements();
        ASSERT_EQ(got.size(), expected.size()) << chunks << " chunks";
        ASSERT_GT(got.size(), 0u);
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].etype, expected[i].etype) << i;
            ASSERT_EQ(got[i].points.size(), expected[i].points.size()) << i;
            for (std::size_t k = 0; k < got[i].points.size(); ++k)
                EXPECT_EQ(std::memcmp(&got[i].points[k], &expected[i].points[k], sizeof(DPoint)), 0) << i << ":" << k;
        }
    }
}

// Two equal pages, the second object written first: pages go by /Kids, the second
// lies below the first, and the area holds both.
TEST(WendleReadPages, KidsOrderStacksPagesDownward) {
    wendle::testing::PdfBuilder b;
    b.Add("1 0 obj\n<</Type /Catalog /Pages 2 0 R>>\nendobj\n");
    b.Add("2 0 obj\n<</Type /Pages /Kids [4 0 R 3 0 R] /Count 2>>\nendobj\n");
    b.Add("3 0 obj\n<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 50] /Contents 5 0 R>>\nendobj\n");
    b.Add("4 0 obj\n<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 50] /Contents 6 0 R /Rotate 0>>\nendobj\n");
    b.Add(b.Stream(5, "", "0 0 m 20 0 l S"));
    b.Add(b.Stream(6, "", "0 0 m 10 0 l S"));
    const std::string pdf = b.Finish(1);
    Interpreter r;
    r.w.IndexPDFData(pdf.data(), pdf.size());
    r.w.ReadPDFPages();
    const auto e = r.Elements();
    ASSERT_EQ(e.size(), 2u);
    ExpectPoint(e[0].points[1], 10 * kMm, 0);  // object 4 is the first page
    // The page is 50 units high, so the second one starts 50 units below the first, and the common
    // area runs from -50 to 50.
    ExpectPoint(e[1].points[0], 0, -50 * kMm);
    ExpectPoint(e[1].points[1], 20 * kMm, -50 * kMm);
    EXPECT_NEAR(r.w.m_FigArea.Min.y, -50 * kMm, 1e-6);
    EXPECT_NEAR(r.w.m_FigArea.Max.y, 50 * kMm, 1e-6);
    EXPECT_NEAR(r.w.m_FigArea.Max.x, 100 * kMm, 1e-6);
    EXPECT_EQ(r.w.m_nPageCounter, 2);
    r.w.ReleasePDFFile();
}

TEST(WendleReadPages, PageAnswers) {
    wendle::testing::PdfBuilder b;
    b.Add("1 0 obj\n<</Type /Catalog /Pages 2 0 R>>\nendobj\n");
    b.Add("2 0 obj\n<</Type /Pages /Kids [3 0 R] /Count 1>>\nendobj\n");
    b.Add("3 0 obj\n<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 50] /Contents []>>\nendobj\n");
    b.Add("4 0 obj\n<</Type /Page /MediaBox [0 0 10 10] /UserUnit 2.5 /Rotate 90 /Contents 5 0 R>>\nendobj\n");
    b.Add(b.Stream(5, "", "0 0 m 10 0 l S"));
    const std::string pdf = b.Finish(1);
    Interpreter r;
    r.w.IndexPDFData(pdf.data(), pdf.size());
    // The argument is an object number, not a position among the pages. Object 3 has an empty
    // /Contents and answers -2; there is no object 9, which answers -1. Object 4 is read although
    // /Kids does not list it.
    EXPECT_EQ(r.w.ReadPDFPage(3), -2);
    EXPECT_EQ(r.w.ReadPDFPage(9), -1);
    EXPECT_TRUE(r.Elements().empty());
    ASSERT_EQ(r.w.ReadPDFPage(4), 0);
    EXPECT_EQ(r.w.m_bRotatedPage, 1);
    const auto e = r.Elements();
    ASSERT_EQ(e.size(), 1u);
    // User unit 2 (fractions dropped), turned clockwise by a quarter.
    ExpectPoint(e[0].points[1], 0, -20 * kMm);
    EXPECT_NEAR(r.w.m_PageRect.Max.x, 20 * kMm, 1e-6);
    r.w.ReleasePDFFile();
}

// A page that draws the form "/Fm1" (object 5), then a line of 1 unit.
std::string FormPage(const std::string& formDict, const std::string& formContent) {
    wendle::testing::PdfBuilder b;
    b.Add("1 0 obj\n<</Type /Catalog /Pages 2 0 R>>\nendobj\n");
    b.Add("2 0 obj\n<</Type /Pages /Kids [3 0 R] /Count 1>>\nendobj\n");
    b.Add("3 0 obj\n<</Type /Page /Parent 2 0 R /Resources <</XObject <</Fm1 5 0 R>>>> /Contents 4 0 R>>\nendobj\n");
    b.Add(b.Stream(4, "", "/Fm1 Do\n0 0 m 1 0 l S"));
    b.Add(b.Stream(5, "/Type /XObject /Subtype /Form " + formDict, formContent));
    return b.Finish(1);
}

TEST(WendleReadPages, FormMatrixAndDepthRestored) {
    const std::string pdf = FormPage("/Matrix [2 0 0 2 0 0]", "1 0 0 1 10 0 cm 0 0 m 10 0 l S");
    Interpreter r;
    r.w.IndexPDFData(pdf.data(), pdf.size());
    ASSERT_EQ(r.w.ReadPDFPage(3), 0);
    EXPECT_EQ(r.w.m_GsStack.size(), 3u);
    const auto e = r.Elements();
    ASSERT_EQ(e.size(), 2u);
    // The form's cm applies first and its /Matrix second: x = 0 gives (0 + 10) * 2 = 20 and x = 10
    // gives (10 + 10) * 2 = 40.
    ExpectPoint(e[0].points[0], 20 * kMm, 0);
    ExpectPoint(e[0].points[1], 40 * kMm, 0);
    ExpectPoint(e[1].points[1], 1 * kMm, 0);
    r.w.ReleasePDFFile();
}

// A form that draws itself is not opened again inside itself; the page goes on after it.
TEST(WendleReadPages, AFormDrawingItselfEnds) {
    // The form needs resources that name itself, so that the inner /Fm1 can be resolved and the
    // refusal comes from the nesting.
    const std::string pdf = FormPage("/Resources <</XObject <</Fm1 5 0 R>>>>", "0 0 m 5 0 l S /Fm1 Do");
    Interpreter r;
    r.w.IndexPDFData(pdf.data(), pdf.size());
    ASSERT_EQ(r.w.ReadPDFPage(3), 0);
    EXPECT_EQ(r.w.m_GsStack.size(), 3u);
    // The form draws its line once, then the page its own.
    EXPECT_EQ(r.Elements().size(), 2u);
    r.w.ReleasePDFFile();
}

// A page that draws form F0, then a line of 1 unit; form Fi draws a line of 5 units and
// then form Fi+1 `times` times, the last form only its line.
std::string NestedForms(int forms, int times) {
    wendle::testing::PdfBuilder b;
    std::string names;
    for (int i = 0; i < forms; ++i) names += "/F" + std::to_string(i) + " " + std::to_string(5 + i) + " 0 R ";
    b.Add("1 0 obj\n<</Type /Catalog /Pages 2 0 R>>\nendobj\n");
    b.Add("2 0 obj\n<</Type /Pages /Kids [3 0 R] /Count 1>>\nendobj\n");
    b.Add("3 0 obj\n<</Type /Page /Parent 2 0 R /Resources <</XObject <<" + names + ">>>> /Contents 4 0 R>>\nendobj\n");
    b.Add(b.Stream(4, "", "/F0 Do\n0 0 m 1 0 l S"));
    for (int i = 0; i < forms; ++i) {
        std::string content = "0 0 m 5 0 l S\n";
        for (int t = 0; i + 1 < forms && t < times; ++t) content += "/F" + std::to_string(i + 1) + " Do\n";
        b.Add(b.Stream(5 + i, "/Type /XObject /Subtype /Form", content));
    }
    return b.Finish(1);
}

// Forms that draw the next one twice over, 32 deep, would open four billion times: the
// reading stops within the page's share of the document's size and the page goes on,
// while forms placed a thousand times over in a small document are all drawn.
TEST(WendleReadPages, FormsOpenWithinTheDocumentsShare) {
    {
        const std::string pdf = NestedForms(32, 2);
        Interpreter r;
        r.w.IndexPDFData(pdf.data(), pdf.size());
        ASSERT_EQ(r.w.ReadPDFPage(3), 0);
        const auto e = r.Elements();
        const std::size_t share = platform::pdf::kFormWorkFloor + platform::pdf::kFormWorkPerDocumentByte * pdf.size();
        EXPECT_GT(e.size(), 1000u);
        // Each form opened uses up at least kFormWorkPerOpening of the share and draws one line,
        // so the quotient bounds the forms' lines; the 1 is the page's own line.
        EXPECT_LE(e.size(), share / platform::pdf::kFormWorkPerOpening + 1);
        // The last record is the page's line, which proves that the page went on after the forms
        // were cut short.
        ExpectPoint(e.back().points[1], 1 * kMm, 0);
        r.w.ReleasePDFFile();
    }
    {
        const std::string pdf = NestedForms(4, 10);
        Interpreter r;
        r.w.IndexPDFData(pdf.data(), pdf.size());
        ASSERT_EQ(r.w.ReadPDFPage(3), 0);
        EXPECT_EQ(r.Elements().size(), 1u + 10u + 100u + 1000u + 1u);
        r.w.ReleasePDFFile();
    }
}

}  // namespace
