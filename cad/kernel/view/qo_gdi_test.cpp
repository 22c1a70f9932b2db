/*
 * Checks the drawing layer from two sides: a recording DC shows which GDI calls were made, and a
 * bitmap DC shows which pixels came out. Tests that look at the layer's buffered points do so
 * before a flush, since a flush empties the buffer into the DC. Tests that read pixels end the
 * binding or flush first, so that nothing is still waiting. The drawing switches belong to the
 * class and not to one layer, so a test that changes them has to put them back.
 */
#include "cad/kernel/view/qo_gdi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/gdi/dib_dc_testing.h"
#include "platform/gdi/recording.h"
#include "platform/threads/test_processor_time.h"

namespace {

using platform::gdi::RecordedCalls;
using platform::gdi::RecordingOptions;
using platform::gdi::testing::DibDc;

constexpr COLORREF kBlack = 0, kWhite = 0xFFFFFF;

// Counts calls whose recorded name matches exactly; each comparison adds 0 or 1.
int CountCalls(HDC dc, const std::string& name) {
    int n = 0;
    for (const auto& c : RecordedCalls(dc)) n += c.name == name;
    return n;
}

// A recording DC of a kind, bound to a fresh layer for the test's life.
struct Recorder {
    HDC dc;
    CQoGdi gdi;
    // The defaults describe a raster display. Passing OBJ_METADC with DT_METAFILE gives a
    // metafile, on which the layer chooses other calls and end points.
    explicit Recorder(int objectType = OBJ_DC, int technology = DT_RASDISPLAY, unsigned flags = 0) {
        RecordingOptions o;
        o.width = 320;
        o.height = 240;
        o.objectType = objectType;
        o.technology = technology;
        dc = platform::gdi::CreateRecordingDC(o);
        gdi.Begin(dc, flags);
    }
    // End comes first because the layer is still bound to dc. The gdi member itself is destroyed
    // only after this body, when the DC is already gone.
    ~Recorder() {
        gdi.End();
        DeleteDC(dc);
    }
};

// Switches restored when a test ends.
struct Switches {
    // The values are read when the object is built, so it must be declared before the test changes
    // a switch. The destructor also runs when an ASSERT leaves the test early.
    int minimize = CQoGdi::GetMinimizePsetDraw(), round = CQoGdi::GetSolidEndRound();
    ~Switches() {
        CQoGdi::SetMinimizePsetDraw(minimize);
        CQoGdi::SetSolidEndRound(round);
    }
};

// Covers the style table, the palette and the copy of a layer, none of which needs a DC.
TEST(GdiStyles, DefaultsAndSetStyleRules) {
    CQoGdi gdi;
    EXPECT_EQ(gdi.GetStyle(0)->bSolid, 1);
    // Eight units on and eight off, twice in a word, which is the dash that the pixel tests below
    // look for.
    EXPECT_EQ(gdi.GetStyle(1)->dwPattern[0], 0x00FF00FFu);
    EXPECT_EQ(gdi.GetStyle(6)->dwPattern[0], 0x01010101u);
    EXPECT_EQ(gdi.GetStyle(3)->nPenStyle, PS_DASHDOT);
    EXPECT_EQ(gdi.GetStyle(7)->bSolid, 0);  // continuous, but only SetStyle marks it solid
    EXPECT_EQ(gdi.GetStyle(7)->dwPattern[0], 0xFFFFFFFFu);
    EXPECT_EQ(gdi.GetStyle(256), nullptr);

    CQoGdi::_DGSTYLE s;
    // Everything not set below is 0, so the values read back can come only from the settings here
    // or from SetStyle's corrections.
    std::memset(&s, 0, sizeof s);
    s.nBits = 5000;
    s.nPitch = 40;
    s.nPenStyle = -3;
    s.dwPattern[4] = 1;  // the first four words are 0: replaced by a solid style
    EXPECT_EQ(gdi.SetStyle(20, &s), 1);
    const CQoGdi::_DGSTYLE* got = gdi.GetStyle(20);
    // The solid replacement is a single word, so the 5000 bits asked for become 32. The pitch of
    // 40 and the pen style of -3 are brought into range as well.
    EXPECT_EQ(got->nBits, 32);
    EXPECT_EQ(got->dwPattern[0], 0xFFFFFFFFu);
    EXPECT_EQ(got->nPitch, 32);
    EXPECT_EQ(got->nPenStyle, 0);
    EXPECT_EQ(got->bSolid, 1);
    gdi.SetStyle(21, 0x0F0F0F0Fu, 0, 1);
    EXPECT_EQ(gdi.GetStyle(21)->nPitch, 1);
    // This pattern has gaps, so unlike style 20 it is not marked solid.
    EXPECT_EQ(gdi.GetStyle(21)->bSolid, 0);
    EXPECT_EQ(gdi.SetStyle(-1, &s), 0);

    EXPECT_EQ(gdi.GetColor(4), 0x0000FFu);
    EXPECT_EQ(gdi.GetColor(300), 0u);
    // SetColor returns the colour it replaces.
    EXPECT_EQ(gdi.SetColor(4, 0x123456), 0x0000FFu);
    gdi.SetBkColor(4);
    EXPECT_EQ(gdi.GetBkColor(), 0x123456u);
    gdi.SetBkColor(256);  // outside the palette: the background stays
    EXPECT_EQ(gdi.GetBkColor(), 0x123456u);
    // A copy takes over the palette but not the DC, so two layers do not share one binding.
    CQoGdi copy = gdi;
    EXPECT_EQ(copy.GetColor(4), 0x123456u);
    EXPECT_EQ(copy.GetDC(), nullptr);
}

TEST(GdiBinding, BeginNestsAndRefusesAnotherDc) {
    Recorder r;
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_EQ(r.gdi.Begin(other, 0), 0);
    // A null DC joins the binding that exists. The End after it closes only this inner level,
    // which is why the DC is still bound two lines on.
    EXPECT_EQ(r.gdi.Begin(nullptr, 0), 1);
    EXPECT_EQ(r.gdi.End(), 1);
    EXPECT_EQ(r.gdi.GetDC(), r.dc);
    // The raster display leaves end pixels out and is NT: flags 1, no flag 2.
    EXPECT_EQ(CQoGdi::IsNoEndDot(), 0);
    EXPECT_EQ(r.gdi.GetDevFlags(), 1u);
    // Without an outer binding there is nothing for a null DC to join, so Begin refuses it and
    // Flush has nowhere to draw.
    CQoGdi loose;
    EXPECT_EQ(loose.Begin(nullptr, 0), 0);
    EXPECT_EQ(loose.Flush(), 0);
    DeleteDC(other);
}

TEST(GdiBinding, EnhancedMetafilePitchFactorsBelowOneCountAsOne) {
    // Restored by hand at the end, because Switches does not keep this factor.
    const int old = CQoGdi::SetEnhMetaFilePitchFactor(0);
    {
        Recorder r(OBJ_ENHMETADC);
        EXPECT_EQ(r.gdi.GetPitchFactor(), 1);
        EXPECT_EQ(r.gdi.CalDivCount(800.0), 100);
    }
    CQoGdi::SetEnhMetaFilePitchFactor(3);
    {
        Recorder r(OBJ_ENHMETADC);
        EXPECT_EQ(r.gdi.GetPitchFactor(), 3);
        // 24 is 3 times 8, so the factor multiplies the division length.
        EXPECT_EQ(r.gdi.GetScaledDivLength(), 24);
    }
    CQoGdi::SetEnhMetaFilePitchFactor(old);
}

TEST(GdiLines, EndPixelExtensionOnDisplaysThatLeaveItOut) {
    // The line starts at (0, 0); buffered is its end point after the layer has moved it one pixel
    // on to make up for the pixel the display leaves out.
    struct EndCase {
        POINT to;
        POINT buffered;
    };
    // Worked through: (10, 2) has 10 >= 2 + 5, so only x moves, while (10, 6) has 10 < 6 + 5 and y
    // moves too. The steep cases mirror this: (3, 10) moves only y, (8, 10) moves both.
    const EndCase cases[] = {
        {{10, 0}, {11, 0}},  {{0, 10}, {0, 11}},  {{5, 5}, {6, 6}},
        {{10, 2}, {11, 2}},  // x-major, dx >= dy + dx/2: x only
        {{10, 6}, {11, 7}},  // x-major, dx < dy + dx/2: also y
        {{-10, -6}, {-11, -7}}, {{3, 10}, {3, 11}}, {{8, 10}, {9, 11}},
    };
    for (const EndCase& c : cases) {
        // A fresh layer for each case, so that point 1 is the end of this line and not of an
        // earlier one.
        Recorder r;
        r.gdi.Line(0, 0, c.to.x, c.to.y, 0, 0, 1);
        const auto& pts = r.gdi.GetBufferedPoints();
        ASSERT_EQ(pts.size(), 2u);
        EXPECT_EQ(pts[1].x, c.buffered.x) << c.to.x << "," << c.to.y;
        EXPECT_EQ(pts[1].y, c.buffered.y) << c.to.x << "," << c.to.y;
    }
    // Neither a metafile nor an XOR line is extended: both keep x = 10.
    Recorder meta(OBJ_METADC, DT_METAFILE);
    meta.gdi.Line(0, 0, 10, 0, 0, 0, 1);
    EXPECT_EQ(meta.gdi.GetBufferedPoints()[1].x, 10);
    Recorder xorLine;
    xorLine.gdi.Line(0, 0, 10, 0, 0x8000, 0, 1);
    EXPECT_EQ(xorLine.gdi.GetBufferedPoints()[1].x, 10);
}

TEST(GdiLines, CoincidentPointsBufferNothingOrOnePixel) {
    Switches keep;
    for (int minimize : {0, 1}) {
        CQoGdi::SetMinimizePsetDraw(minimize);
        DibDc d(8, 8);
        CQoGdi gdi;
        gdi.Begin(d.dc, 0);
        const POINT same[3] = {{3, 3}, {3, 3}, {3, 3}};
        EXPECT_EQ(gdi.Polyline(same, 3, 0, 0, 1, 1), 1);
        EXPECT_TRUE(gdi.GetBufferedPoints().empty());
        gdi.End();
        // The expected count is the switch itself: no black pixel when it is 0, one when it is 1,
        // even though three points were given.
        EXPECT_EQ(d.Count(kBlack), minimize) << minimize;
    }
}

// Pixels of a line drawn through the layer on a fresh DC.
template <class Draw>
std::string Drawn(Draw draw, int w = 64, int h = 8) {
    DibDc d(w, h);
    CQoGdi gdi;
    gdi.Begin(d.dc, 0);
    draw(gdi);
    gdi.End();
    return d.Picture(0, 0, w, h, kBlack);
}

TEST(GdiLines, DashesKeepTheirPhaseAcrossSegmentsCallsAndFlushes) {
    const std::string straight = Drawn([](CQoGdi& g) { g.Line(0, 3, 60, 3, 0, 1, 1); });
    // Each row of the picture takes 65 characters, 64 pixels and a separator, so row 3 starts at 3
    // * 65.
    ASSERT_EQ(straight.substr(3 * 65, 20), "########........####");
    const std::string segments = Drawn([](CQoGdi& g) {
        // The joints are placed inside the pattern: 5 lies in the dash 0 to 7 and 13 in the gap 8
        // to 15. A pattern that started again at a joint would differ from the straight line.
        const POINT pts[4] = {{0, 3}, {5, 3}, {13, 3}, {60, 3}};
        g.Polyline(pts, 4, 0, 1, 1, 1);
    });
    EXPECT_EQ(segments, straight);
    const std::string calls = Drawn([](CQoGdi& g) {
        // With the switch on, the second call goes on at 21, five units into the dash 16 to 23.
        // The flush between the calls shows that the phase does not depend on the buffer.
        g.SetPolyPattern(1);
        g.Line(0, 3, 21, 3, 0, 1, 1);
        g.Flush();
        g.Line(21, 3, 60, 3, 0, 1, 1);
    });
    EXPECT_EQ(calls, straight);
    // Without the switch each call starts its pattern anew.
    const std::string restarted = Drawn([](CQoGdi& g) {
        // Here the second line begins a new dash at 21, which lasts to 28, where the straight line
        // has its gap from 24.
        g.Line(0, 3, 21, 3, 0, 1, 1);
        g.Line(21, 3, 60, 3, 0, 1, 1);
    });
    EXPECT_NE(restarted, straight);
}

// A patterned segment whose ends lie anywhere in the coordinate range walks only the
// pixels near the device, its pattern moved on over the rest: it draws what the same line
// a whole number of periods (32 pixels) shorter draws, thin and wide, and at once (the
// walk stepped through four billion pixels and buffered a run for every dash).
TEST(GdiLines, AFarPatternedSegmentWalksOnlyNearTheDevice) {
    for (int width : {1, 3}) {
        // The reference starts ten periods left of 0. The far line starts 62500000 periods left of
        // it, so both reach the device in the same phase.
        const std::string near = Drawn([&](CQoGdi& g) { g.Line(-320, 3, 60, 3, 0, 1, width); });
        const double start = platform::threads::ProcessorSeconds();
        const std::string far = Drawn([&](CQoGdi& g) { g.Line(-2000000000, 3, 60, 3, 0, 1, width); });
        const std::string across = Drawn([&](CQoGdi& g) {
            // The lowest int is written as a difference because 2147483648 is not an int literal.
            // The length of this line does not fit in an int either.
            g.Line(-2147483647 - 1, 3, 2147483647, 3, 0, 1, width);
            g.Line(-2000000000, -2000000000, 2000000000, 2000000000, 0, 1, width);
        });
        // Processor time is measured instead of elapsed time, so a busy machine does not fail the
        // test.
        EXPECT_LT(platform::threads::ProcessorSeconds() - start, 0.5) << width;
        EXPECT_EQ(far, near) << width;
        EXPECT_NE(near.find("########........"), std::string::npos) << width;
        // The diagonal crosses the device's top left corner.
        EXPECT_EQ(across.substr(0, 1), "#") << width;
        // A gap in row 3 shows that the line across the whole range is still patterned and has not
        // turned solid.
        EXPECT_NE(across.substr(3 * 65, 64).find('.'), std::string::npos) << width;
    }
}

TEST(GdiLines, ASingleDotIsNeverSteppedOverOnALongDiagonal) {
    DibDc d(400, 400);
    CQoGdi gdi;
    gdi.Begin(d.dc, 0);
    gdi.SetStyle(30, 0x00000001u, 1, 2);  // one dot in 32 units
    gdi.Line(0, 0, 390, 390, 0, 30, 1);
    gdi.End();
    // last = -1 means that no dot has been seen yet, so the stretch before the first dot is not
    // counted as a gap.
    int last = -1, widest = 0, dots = 0;
    for (int i = 0; i < 390; ++i)
        if (d.At(i, i) == kBlack) {
            if (last >= 0) widest = std::max(widest, i - last);
            last = i;
            ++dots;
        }
    // Each step advances sqrt(2) units, so a dot comes every 32 / sqrt(2) steps at most.
    EXPECT_GE(dots, 390 / 23 - 1);
    // 32 / sqrt(2) is about 22.6, so two dots lie at most 23 steps apart. Over 390 steps that
    // makes at least 16, less one for the ends.
    EXPECT_LE(widest, 23);
}

TEST(GdiLines, WideSolidLinesUseARoundPenOnlyOffMetafiles) {
    Switches keep;
    // Set explicitly, since the result depends on the switch and not only on the kind of DC.
    CQoGdi::SetSolidEndRound(1);
    {
        Recorder r;
        r.gdi.Line(10, 10, 100, 10, 0, 0, 4);
        EXPECT_EQ(r.gdi.GetBufferedTypes().front(), 6);  // thin moveto: a geometric pen draws it
        r.gdi.Flush();
        // The recording holds handles as plain numbers. They can be asked for their type only
        // while the layer still keeps its pens, so this happens before r goes out of scope.
        bool geometric = false;
        for (const auto& c : RecordedCalls(r.dc))
            if (c.name == "SelectObject" && GetObjectType(reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(c.args[0]))) == OBJ_EXTPEN)
                geometric = true;
        EXPECT_TRUE(geometric);
    }
    {
        Recorder r(OBJ_METADC, DT_METAFILE);
        r.gdi.Line(10, 10, 100, 10, 0, 0, 4);
        EXPECT_EQ(r.gdi.GetBufferedTypes().front(), 4);  // a quadrilateral group
    }
}

// Wide lines without round ends are built from quadrilaterals, four points each, so a group starts
// at every fourth entry.
TEST(GdiLines, AClosedWidePolylineGetsJointAndClosingQuadrilaterals) {
    Recorder r;
    const POINT square[5] = {{10, 10}, {60, 10}, {60, 60}, {10, 60}, {10, 10}};
    r.gdi.Polyline(square, 5, 0, 0, 5, 1);
    // 4 segments, 3 joints and the closing joint.
    EXPECT_EQ(r.gdi.GetBufferedPoints().size(), 8u * 4u);
    const auto& t = r.gdi.GetBufferedTypes();
    for (std::size_t i = 0; i < t.size(); i += 4) EXPECT_EQ(t[i], 4);
    r.gdi.Flush();
    EXPECT_EQ(CountCalls(r.dc, "Polygon"), 8);
    // Width 5: corners at +2 and -2 of the centre line.
    const POINT open[2] = {{10, 100}, {60, 100}};
    // The flush above has emptied the buffer, so the points that follow belong to this line alone.
    // With two points there is no joint, just one quadrilateral.
    r.gdi.Polyline(open, 2, 0, 0, 5, 1);
    const auto& q = r.gdi.GetBufferedPoints();
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].y, 98);
    EXPECT_EQ(q[3].y, 102);
}

TEST(GdiBatches, OnePolyDrawPerModalBatchAndRunsCutAt8192) {
    {
        Recorder r;
        // Five lines of one colour share a single PolyDraw call; the line in colour 2 makes the
        // second.
        for (int i = 0; i < 5; ++i) r.gdi.Line(0, i * 4, 100, i * 4, 1, 0, 1);
        r.gdi.Line(0, 50, 100, 50, 2, 0, 1);  // a new colour flushes the batch
        r.gdi.Flush();
        EXPECT_EQ(CountCalls(r.dc, "PolyDraw"), 2);
        const auto& calls = RecordedCalls(r.dc);
        for (const auto& c : calls)
            if (c.name == "PolyDraw") {
                EXPECT_EQ(c.types.front(), PT_MOVETO);
                break;
            }
    }
    {
        Recorder r(OBJ_METADC, DT_METAFILE);
        std::vector<POINT> pts;
        // The points zigzag so that no two neighbours coincide and none is dropped from the count.
        for (int i = 0; i < 10000; ++i) pts.push_back({i % 2 ? 100 : 0, i});
        r.gdi.Polyline(pts.data(), static_cast<int>(pts.size()), 0, 0, 1, 1);
        r.gdi.Flush();
        std::vector<std::size_t> sizes;
        for (const auto& c : RecordedCalls(r.dc))
            if (c.name == "Polyline") sizes.push_back(c.points.size());
        ASSERT_EQ(sizes.size(), 2u);
        EXPECT_EQ(sizes[0], 8192u);
        // The second run starts by repeating the last point of the first, which keeps the line
        // unbroken: 10000 - 8192 + 1 = 1809 points.
        EXPECT_EQ(sizes[1], 10000u - 8192u + 1u);
    }
}

TEST(GdiBatches, TheSeventeenthPenEvictsTheLeastUsed) {
    Recorder r;
    HPEN first[16];
    for (int i = 0; i < 16; ++i) first[i] = r.gdi.CreateStockPen(PS_SOLID, 1, static_cast<COLORREF>(i));
    // Asking for each pen except 5 once more leaves 5 as the least used, so it is the one that has
    // to go.
    for (int i = 0; i < 16; ++i)
        if (i != 5) r.gdi.CreateStockPen(PS_SOLID, 1, static_cast<COLORREF>(i));
    EXPECT_EQ(r.gdi.CreateStockPen(PS_SOLID, 1, 3), first[3]);  // reused by key
    r.gdi.CreateStockPen(PS_SOLID, 1, 0xABCDEF);
    // The pen of colour 5 is gone (its handle may now name the new pen); the others stay.
    auto colourOf = [](HPEN pen) {
        LOGPEN lp{};
        return GetObjectA(pen, sizeof lp, &lp) ? lp.lopnColor : CLR_INVALID;
    };
    EXPECT_NE(colourOf(first[5]), 5u);
    for (int i = 0; i < 16; ++i) {
        if (i != 5) {
            EXPECT_EQ(colourOf(first[i]), static_cast<COLORREF>(i)) << i;
        }
    }
}

TEST(GdiCurves, DivisionCounts) {
    CQoGdi gdi;
    struct DivCase {
        double radius, sweep;
        int expected;
    };
    // The expected counts lie between 8 for a short, small arc and 216 for a full, large circle.
    // The radius of 1e9 below also gives 216, so that is the upper limit.
    const DivCase cases[] = {{1000, 360, 216}, {1833.5, 10, 20}, {10, 90, 16}, {10, 10, 8}, {100, 90, 19}};
    for (const DivCase& c : cases) EXPECT_EQ(gdi.CalDivCount(c.radius, c.sweep), c.expected) << c.radius;
    EXPECT_EQ(gdi.CalDivCount(1e9), 216);
}

TEST(GdiCurves, ArcsUseTheirDivisionCountsAndTinyArcsAPixel) {
    Switches keep;
    struct ArcCase {
        int r;
        double a0, a1;
        std::size_t points;
    };
    // One point more than the divisions: 216 for the full circle of radius 1000 makes 217.
    const ArcCase cases[] = {{1000, 0, 360, 217}, {1834, 0, 10, 21}, {50, 0, 90, 17}};
    for (const ArcCase& c : cases) {
        Recorder r(OBJ_METADC, DT_METAFILE);
        r.gdi.Arc(1000, 1000, c.r, c.a0, c.a1, 0, 0, 1);
        EXPECT_EQ(r.gdi.GetBufferedPoints().size(), c.points) << c.r;
    }
    // A metafile is used because its end points are not extended; on a display the last point
    // would not be exactly (100, 50).
    Recorder r(OBJ_METADC, DT_METAFILE);
    r.gdi.Arc(100, 100, 50, 0, 90, 0, 0, 1);
    const auto& p = r.gdi.GetBufferedPoints();
    EXPECT_EQ(p.front().x, 150);
    EXPECT_EQ(p.front().y, 100);
    EXPECT_EQ(p.back().x, 100);  // a quarter turn counter-clockwise: up on the screen
    EXPECT_EQ(p.back().y, 50);
    // Radius 1, radii 1 and a mark of size 2: nothing, or one pixel with the switch on.
    using Tiny = void (*)(CQoGdi&);
    // None of the lambdas captures anything, so they convert to plain function pointers and fit in
    // one table.
    const Tiny tiny[] = {[](CQoGdi& g) { g.Arc(4, 4, 1, 0, 360, 0, 0, 1); },
                         [](CQoGdi& g) { g.Ellipse(4, 4, 1, 1, 30, 0, 360, 0, 0, 1); },
                         [](CQoGdi& g) { g.Mark(4, 4, 2, 0, 3); }};
    for (int minimize : {0, 1})
        for (Tiny draw : tiny) {
            CQoGdi::SetMinimizePsetDraw(minimize);
            DibDc d(8, 8);
            CQoGdi gdi;
            gdi.Begin(d.dc, 0);
            draw(gdi);
            gdi.End();
            EXPECT_EQ(d.Count(kBlack), minimize);
        }
}

TEST(GdiPaths, OwnPathsRecordContoursAndEndReportsShortOnes) {
    Recorder r;
    EXPECT_EQ(r.gdi.BeginPath(1), 1);
    const POINT two[2] = {{0, 0}, {5, 5}};
    EXPECT_EQ(r.gdi.Polyline(two, 2, 0, 0, 1, 1), 1);
    EXPECT_EQ(r.gdi.Pset(1, 1, 0), 0);  // nothing is drawn while recording
    // Two points make no area, so the contour is dropped and the end reports -1, although it was
    // the outermost one.
    EXPECT_EQ(r.gdi.EndPath(1), -1);
    EXPECT_EQ(r.gdi.GetPath()->GetContourCount(), 0);
    EXPECT_EQ(r.gdi.IsPathMode(1), 0);
    // Nested: the inner begin closes the outer contour, the inner end is only counted.
    r.gdi.BeginPath(1);
    const POINT outer[4] = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
    r.gdi.Polygon(outer, 4, 0);
    r.gdi.BeginPath(1);
    const POINT inner[4] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
    r.gdi.Polygon(inner, 4, 0);
    // This -1 has another cause than the one above: the end is an inner one, and the path stays
    // open until the next call.
    EXPECT_EQ(r.gdi.EndPath(1), -1);
    EXPECT_EQ(r.gdi.EndPath(1), 1);
    EXPECT_EQ(r.gdi.IsValidPath(1), 1);
    EXPECT_EQ(r.gdi.GetPath()->GetContourCount(), 2);
    r.gdi.SavePath();
    // SavePath leaves an empty path in place, which is not valid; the two contours come back with
    // RestorePath.
    EXPECT_EQ(r.gdi.IsValidPath(1), 0);
    r.gdi.RestorePath();
    EXPECT_EQ(r.gdi.GetPath()->GetContourCount(), 2);
}

TEST(GdiPaths, StrokeAndFillInXorInvertsEachPixelOnce) {
    DibDc d(50, 50);
    CQoGdi gdi;
    gdi.Begin(d.dc, 0);
    // XOR with white inverts every colour bit. In 0x8001 the high bit asks for XOR and the low
    // byte picks this palette entry.
    gdi.SetColor(1, kWhite);
    gdi.BeginPath(1);
    const POINT tri[3] = {{5, 5}, {45, 10}, {20, 45}};
    gdi.Polygon(tri, 3, 0);
    gdi.EndPath(1);
    EXPECT_EQ(gdi.StrokeAndFillPath(0x8001, 1, 0x8001, -1, -1), 1);
    const int inverted = d.Count(kBlack);
    // The triangle covers about 760 pixels, so more than 300 shows that the inside was inverted
    // and not just the outline.
    EXPECT_GT(inverted, 300);
    EXPECT_EQ(d.At(5, 5), kBlack);  // a corner of the outline is inverted, not restored
    gdi.StrokeAndFillPath(0x8001, 1, 0x8001, -1, -1);
    // Inverting the same pixels again has to give back the white bitmap; a pixel touched an uneven
    // number of times would stay black.
    EXPECT_EQ(d.Count(kWhite), 50 * 50);
    gdi.End();
}

TEST(GdiPaths, ClipPathLimitsDrawing) {
    DibDc d(40, 40);
    CQoGdi gdi;
    gdi.Begin(d.dc, 0);
    gdi.BeginPath(1);
    const POINT box[4] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
    gdi.Polygon(box, 4, 0);
    gdi.EndPath(1);
    EXPECT_EQ(gdi.SelectClipPath(1, ALTERNATE, RGN_COPY), 1);
    gdi.FillRect(0, 0, 40, 40, 0);
    // Put out while the clip is still selected. Anything left in the buffer would be drawn later
    // without it.
    gdi.Flush();
    gdi.SelectClipPath(0, ALTERNATE, RGN_COPY);
    gdi.End();
    EXPECT_EQ(d.At(20, 20), kBlack);
    EXPECT_EQ(d.At(5, 5), kWhite);
    // The clip from 10 to 30 leaves out its right and bottom edges, so 20 by 20 pixels remain of
    // the 40 by 40 fill.
    EXPECT_EQ(d.Count(kBlack), 20 * 20);
}

}  // namespace
