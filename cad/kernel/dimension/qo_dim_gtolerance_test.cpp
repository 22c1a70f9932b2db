// Geometric tolerances: the symbols of the fourteen characteristics, the tolerance split at
// its modifier letters, frames, datum boxes and datum targets, straight and bent leaders
// with the datum triangle, reading back, rebuilding and the stored block.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/kernel/dimension/qo_dim_gtolerance.h"
#include "cad/kernel/dimension/qo_dim_gtolerance_proc.h"
#include "cad/kernel/dimension/qo_dim_mark.h"
#include "cad/kernel/dimension/qo_dim_symbol_testing.h"

namespace {

using Parts = std::vector<std::string>;

// Builds geometric tolerance symbols in a test figure and compares the parts they leave with
// expected coordinates, texts and stored blocks. A test sets the tolerance and datum texts first,
// then calls MakeDimension, and looks at the result through DimDescribe, TextIds, single texts and
// the frame rectangle. The read-back tests write the symbol to fig.dtbCtrl, read it again by its
// record number and rebuild it with ModifyDimension, which has to give the same parts. Expected
// widths come from kCell and PieceWidth, which measures with the dimension's own GetTextRect, so
// the numbers follow whatever font the figure uses.
class GeometricTolerance : public ::testing::Test, protected DimSymbolFigure {
protected:
    // The width a text piece takes in its cell: its extent plus a fifth of the cell, at
    // least the cell.
    double PieceWidth(CQoDimGTolerance& dim, const char* piece) {
        DRect r{};
        EXPECT_EQ(dim.GetTextRect(piece, &r), 1);
        // The margin is 0.2 x 4.167 = 0.833, so a text narrower than 3.333 still takes a full
        // cell, and a text 5 wide takes 5.833.
        const double w = r.Max.x - r.Min.x + 0.2 * kCell;
        return w < kCell ? kCell : w;
    }
    // The ids come in the order of the part list, so comparing them with a vector checks the order
    // of the texts as well as which ones exist. Parts that are no CQoDimMarkText are passed over.
    std::vector<int> TextIds(CQoDimension& dim) {
        std::vector<int> ids;
        POSITION pos = dim.GetEntHeadPosition();
        while (pos != nullptr)
            if (auto* t = dynamic_cast<CQoDimMarkText*>(dim.GetEntNext(pos))) ids.push_back(t->GetID());
        return ids;
    }

    // This comes to 4.167 for characters of height 2.5. Half of it, 2.083, is the h2 by which
    // frames reach above and below their middle line.
    static constexpr double kCell = 2.5 * 10.0 / 6.0;  // S: the larger of height and width
};

// The table is indexed by type, so the order of its rows is part of the check. Each row also fixes
// the order of the strokes, because whole descriptions are compared.
TEST_F(GeometricTolerance, EveryCharacteristicHasItsSymbol) {
    // The cell (0, -5)-(10, 5): items scale by 10 from the left edge and the middle.
    const std::vector<Parts> symbols = {
        {"L 1.000,0.000 9.000,0.000"},
        {"L 3.000,2.500 9.000,2.500", "L 9.000,2.500 7.000,-2.500", "L 7.000,-2.500 1.000,-2.500",
         "L 1.000,-2.500 3.000,2.500"},
        {"A 5.000,0.000 r3.500 0-360 full"},
        {"L 1.000,-4.000 4.600,4.000", "L 5.400,-4.000 9.000,4.000", "A 5.000,0.000 r2.000 0-360 full"},
        {"A 5.000,-1.500 r3.500 0-180"},
        {"L 1.500,-1.500 8.500,-1.500", "A 5.000,-1.500 r3.500 0-180"},
        {"L 4.000,4.000 1.000,-4.000", "L 8.000,4.000 5.000,-4.000"},
        {"L 5.000,3.000 5.000,-3.000", "L 2.000,-3.000 8.000,-3.000"},
        {"L 8.000,3.000 2.000,-3.000", "L 2.000,-3.000 8.000,-3.000"},
        {"L 5.000,3.000 5.000,-3.000", "L 2.000,0.000 8.000,0.000", "A 5.000,0.000 r2.000 0-360 full"},
        {"A 5.000,0.000 r3.500 0-360 full", "A 5.000,0.000 r2.000 0-360 full"},
        {"L 3.000,2.500 7.000,2.500", "L 1.000,0.000 9.000,0.000", "L 3.000,-2.500 7.000,-2.500"},
        {"L 6.000,3.000 4.000,-3.000", "L 6.000,3.000 4.300,0.500", "L 6.000,3.000 5.800,0.000"},
        {"L 4.000,3.000 2.000,-3.000", "L 4.000,3.000 2.300,0.500", "L 4.000,3.000 3.800,0.000",
         "L 8.000,3.000 6.000,-3.000", "L 8.000,3.000 6.300,0.500", "L 8.000,3.000 7.800,0.000",
         "L 2.000,-3.000 6.000,-3.000"},
    };
    CQoDimGTolerance dim(&fig);
    // With a cell of size 10 the fractions can be read off directly: the stroke of type 0 runs
    // from 0.1 to 0.9 of the width, which gives x = 1 to x = 9 at the middle height.
    const DRect cell{{0, -5}, {10, 5}};
    for (int type = 0; type <= 13; ++type) {
        SCOPED_TRACE(type);
        CQoDimElemArray items;
        EXPECT_EQ(dim.MakeTolElem(type, cell, &items, nullptr), static_cast<int>(symbols[type].size()));
        EXPECT_EQ(DimDescribe(items), symbols[type]);
    }
    // Type 14 draws no symbol and returns a count of 0.
    CQoDimElemArray none;
    EXPECT_EQ(dim.MakeTolElem(14, cell, &none, nullptr), 0);
    // A type outside the range is refused and the old value is kept, so GetType still gives the
    // initial 0 after both calls.
    EXPECT_EQ(dim.SetType(16), 0);
    EXPECT_EQ(dim.SetType(-1), 0);
    EXPECT_EQ(dim.GetType(), 0);
}

// A modifier letter becomes a piece of its own, and the text before it stays together: "0.02LP"
// gives "0.02", "L" and "P". The return value is the number of pieces, 0 for an empty text.
TEST_F(GeometricTolerance, DivStringCutsAtModifiersByCharacters) {
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"0.1M", {"0.1", "M"}},
        {"0.1", {"0.1"}},
        {"M", {"M"}},
        {"0.02LP", {"0.02", "L", "P"}},
        {"Sφ0.1M", {"Sφ0.1", "M"}},          // S before the diameter mark is no modifier
        {"S\x1B@1T", {"S\x1B@1", "T"}},       // nor before a symbol escape
        {"0.1S", {"0.1", "S"}},                // a last S is one
        {"ギ0.05", {"ギ0.05"}},                // 83 4D: a trail byte 'M' is no letter
        {"キ0.1ゴF", {"キ0.1ゴ", "F"}},        // 83 4C and 83 53: trail bytes 'L' and 'S'
        {"", {}},
    };
    CQoDimGTolerance dim(&fig);
    for (const Case& c : cases) {
        // The loop goes on after a mismatch, so the trace names the text that failed.
        SCOPED_TRACE(c.text);
        CStringArray out;
        EXPECT_EQ(dim.DivString(c.text, &out), static_cast<int>(c.pieces.size()));
        std::vector<std::string> got;
        for (INT_PTR i = 0; i < out.GetSize(); ++i) got.emplace_back(static_cast<const char*>(out[i]));
        EXPECT_EQ(got, c.pieces);
    }
}

// Checks a frame from left to right: symbol cell, tolerance pieces, then one cell for each datum.
// Each cell starts where the one before it ends, so every expected position is a running sum of
// widths.
TEST_F(GeometricTolerance, AFrameOfSymbolToleranceAndDatums) {
    auto dim = NewSymbol<CQoDimGTolerance>();
    dim->SetTolerance("0.1M");
    dim->SetDatum("A", "B", nullptr);
    ASSERT_EQ(dim->MakeDimension(9, DPoint{0, 0}, nullptr), 1);
    const Parts parts = DimDescribe(*dim);
    const double w = kCell, h2 = kCell / 2;
    ASSERT_GE(parts.size(), 7u);
    // The first cell (left, top, right, bottom), then the symbol of position.
    char buf[64];
    std::snprintf(buf, sizeof buf, "L 0.000,%.3f 0.000,%.3f", -h2, h2);
    EXPECT_EQ(parts[0], buf);
    // Parts 0 to 3 are the sides of the first cell, and part 4 is the first stroke of type 9. That
    // is the vertical line from the symbol table, scaled by w instead of 10: x = 2.083, from y =
    // 1.250 down to -1.250.
    std::snprintf(buf, sizeof buf, "L %.3f,%.3f %.3f,%.3f", w / 2, 0.3 * w, w / 2, -0.3 * w);
    EXPECT_EQ(parts[4], buf);
    // Tolerance pieces count up from 100, here "0.1" and "M", while the first datum has id 200 and
    // the second 300.
    EXPECT_EQ(TextIds(*dim), (std::vector<int>{100, 101, 200, 300}));
    // Style 0 names no style of the figure, so the texts drop their line spacing.
    EXPECT_EQ(DimTextOf(*dim, 100)->GetDtbRecord()->RefDtbRecChar()->Info.LineSpace, 0.0);
    EXPECT_EQ(DimTextOf(*dim, 100)->GetDtbRecord()->RefDtbRecChar()->Info.Height, 2.5);

    // The widths are measured on the finished dimension, so they use the same character settings
    // as the build.
    const double tol0 = PieceWidth(*dim, "0.1"), tolM = PieceWidth(*dim, "M");
    const double datumA = PieceWidth(*dim, "A"), datumB = PieceWidth(*dim, "B");
    DPoint base{};
    DimTextOf(*dim, 100)->GetText(&base, nullptr, nullptr, nullptr);
    // Texts are based at the middle of their cell. The symbol cell ends at w, so the first piece
    // sits half its own width further on.
    EXPECT_NEAR(base.x, w + tol0 / 2, 1e-9);
    DimTextOf(*dim, 101)->GetText(&base, nullptr, nullptr, nullptr);
    EXPECT_NEAR(base.x, w + tol0 + tolM / 2, 1e-9);
    // The modifier alone in its piece is ringed.
    int rings = 0;
    POSITION pos = dim->GetEntHeadPosition();
    while (pos != nullptr) {
        DtArc arc{};
        // The radius picks out the ring: 0.4 x 4.167 = 1.667, whereas the circle inside the
        // position symbol has only 0.2 x 4.167 = 0.833 and must not be counted.
        if (dim->GetEntNext(pos)->GetArc(&arc) != 0 && std::fabs(arc.R - 0.4 * w) < 1e-9) {
            ++rings;
            EXPECT_NEAR(arc.Center.x, w + tol0 + tolM / 2, 1e-9);
        }
    }
    EXPECT_EQ(rings, 1);
    const DRect* frame = dim->GetFrameRect();
    ASSERT_NE(frame, nullptr);
    // The right edge is the sum of all cells, which also shows that no gap is left between the
    // tolerance and the datums.
    EXPECT_NEAR(frame->Max.x, w + tol0 + tolM + datumA + datumB, 1e-9);
    EXPECT_NEAR(frame->Min.y, -h2, 1e-9);

    // Without a tolerance the first cell and its symbol stay, and the build fails.
    auto bare = NewSymbol<CQoDimGTolerance>();
    EXPECT_EQ(bare->MakeDimension(0, DPoint{0, 0}, nullptr), 0);
    // Five parts are the four sides of the cell and the single stroke of type 0. No frame
    // rectangle is given after a failed build, so callers have to check for null.
    EXPECT_EQ(bare->GetEntCount(), 5);
    EXPECT_EQ(bare->GetFrameRect(), nullptr);
}

// A datum box has neither symbol cell nor tolerance, so its first text starts at the left edge. A
// datum target is a circle cut by its diameter, with the texts placed against that line.
TEST_F(GeometricTolerance, DatumBoxesAndTargets) {
    auto box = NewSymbol<CQoDimGTolerance>();
    // Without a datum there is nothing to put in the box and the build fails. The same object
    // builds once SetDatum has supplied one, so the failure leaves it usable.
    EXPECT_EQ(box->MakeDimension(CQoDimGTolerance::kDatum, DPoint{0, 0}, nullptr), 0);
    box->SetDatum("A", nullptr, nullptr);
    ASSERT_EQ(box->MakeDimension(CQoDimGTolerance::kDatum, DPoint{0, 0}, nullptr), 1);
    EXPECT_EQ(TextIds(*box), std::vector<int>{200});
    DPoint base{};
    DimTextOf(*box, 200)->GetText(&base, nullptr, nullptr, nullptr);
    // "A" is narrower than the smallest cell, so the box is exactly kCell wide and the text stands
    // at half of that, 2.083.
    EXPECT_NEAR(base.x, kCell / 2, 1e-9);
    EXPECT_NEAR(box->GetFrameRect()->Max.x, kCell, 1e-9);

    struct Case {
        const char* datums[3];
        std::vector<int> ids;
    };
    const Case cases[] = {
        {{"A1", nullptr, nullptr}, {200}},
        {{"A1", "φ10", nullptr}, {200, 300}},
        {{"A1", "φ10", "B"}, {200}},  // three datums: only the first (lower) text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ids.size());
        auto target = NewSymbol<CQoDimGTolerance>();
        target->SetDatum(c.datums[0], c.datums[1], c.datums[2]);
        ASSERT_EQ(target->MakeDimension(CQoDimGTolerance::kDatumTarget, DPoint{0, 0}, nullptr), 1);
        EXPECT_EQ(TextIds(*target), c.ids);
        unsigned char h = 0, v = 0;
        DimTextOf(*target, 200)->GetText(&base, &h, &v, nullptr);
        // The base codes tell the two texts apart: text 200 has vertical base 2 and text 300 has
        // vertical base 0, so they lie differently against the diameter.
        EXPECT_EQ(h, 1);
        EXPECT_EQ(v, 2);
        if (c.ids.size() == 2) {
            DimTextOf(*target, 300)->GetText(&base, &h, &v, nullptr);
            EXPECT_EQ(v, 0);
            EXPECT_EQ(std::string(static_cast<const char*>(DimTextOf(*target, 300)->GetText(nullptr, nullptr, nullptr,
                                                                                          nullptr))),
                      "φ10");
        }
        DRect wide{};
        ASSERT_EQ(target->GetTextRect("AAAA", &wide), 1);
        // The circle is sized by a fixed sample and not by the datum texts: its diameter is the
        // width of "AAAA", so all three cases expect the same radius.
        const double r = (wide.Max.x - wide.Min.x) / 2;
        const Parts parts = DimDescribe(*target);
        char circle[64], diameter[64];
        std::snprintf(circle, sizeof circle, "A 0.000,0.000 r%.3f 0-360 full", r);
        std::snprintf(diameter, sizeof diameter, "L %.3f,0.000 %.3f,0.000", -r, r);
        // The circle and its diameter are appended last, after the texts, and are therefore looked
        // up from the end of the list.
        EXPECT_EQ(parts[parts.size() - 2], circle);
        EXPECT_EQ(parts.back(), diameter);
        // The frame rectangle of a target is only half as wide as the circle: r, not 2r.
        EXPECT_NEAR(target->GetFrameRect()->Max.x - target->GetFrameRect()->Min.x, r, 1e-9);
    }
}

// The leader is the first part in each case, and its last point has to lie on the outline of the
// frame or circle and not run into it.
TEST_F(GeometricTolerance, LeadersMeetTheFrame) {
    const double h2 = kCell / 2;
    char buf[96];
    {
        // Straight: the frame is centred over the attachment and the leader stops at its edge.
        auto dim = NewSymbol<CQoDimGTolerance>();
        dim->SetTolerance("0.05");
        ASSERT_EQ(dim->MakeDimension(0, DPoint{-20, -20}, DPoint{0, 0}, nullptr), 1);
        // The leader comes in at 45 degrees. The frame is at least two cells wide, so it reaches
        // 4.167 or more to the left but only 2.083 down. The line therefore meets the bottom edge
        // first, at (-2.083, -2.083).
        std::snprintf(buf, sizeof buf, "P* -20.000,-20.000 %.3f,%.3f", -h2, -h2);
        EXPECT_EQ(DimDescribe(*dim)[0], buf);
        EXPECT_EQ(dim->GetEntHead()->GetTips(), 1);
        const DRect* frame = dim->GetFrameRect();
        EXPECT_NEAR(frame->Min.x + frame->Max.x, 0.0, 1e-9);
        auto* mark = dynamic_cast<CQoDimMarkEnt*>(dim->GetEntTail());
        ASSERT_NE(mark, nullptr);
        // The mark at the tail keeps the attachment as it was given, (0, 0), although the drawn
        // leader stops short of it.
        EXPECT_EQ(DimPointText(mark->GetBasePoint()), "0.000,0.000");
    }
    struct Bent {
        DPoint bend;
        // Used as a flag: nonzero means that the frame's left edge is at the attachment, zero that
        // its right edge is.
        double frameRight;  // relative to the attachment (5, 0)
    };
    for (const Bent& c : {Bent{{-10, 0}, 1}, Bent{{20, 0}, 0}}) {
        auto dim = NewSymbol<CQoDimGTolerance>();
        dim->SetTolerance("0.05");
        // The last leg is level: the attachment (5, 3) takes its height from the bend, so the
        // leader ends at (5, 0).
        ASSERT_EQ(dim->MakeDimension(0, DPoint{-20, -20}, c.bend, DPoint{5, 3}, nullptr), 1);
        std::snprintf(buf, sizeof buf, "P* -20.000,-20.000 %.3f,0.000 5.000,0.000", c.bend.x);
        EXPECT_EQ(DimDescribe(*dim)[0], buf);
        const DRect* frame = dim->GetFrameRect();
        // Left of the bend the frame ends at the attachment, right of it it starts there.
        EXPECT_NEAR(c.frameRight != 0 ? frame->Min.x : frame->Max.x, 5.0, 1e-9);
    }
    auto dim = NewSymbol<CQoDimGTolerance>();
    dim->SetTolerance("0.05");
    // The tip and the bend coincide, so the first leg has no length and no direction, and the
    // build returns 0.
    EXPECT_EQ(dim->MakeDimension(0, DPoint{1, 1}, DPoint{1, 1}, DPoint{5, 3}, nullptr), 0);

    // A datum target's leader ends on its circle, straight or bent.
    for (int bent = 0; bent < 2; ++bent) {
        SCOPED_TRACE(bent);
        auto target = NewSymbol<CQoDimGTolerance>();
        target->SetDatum("A1", nullptr, nullptr);
        const int built = bent != 0 ? target->MakeDimension(15, DPoint{-30, -20}, DPoint{-20, 0}, DPoint{0, 0}, nullptr)
                                    : target->MakeDimension(15, DPoint{-30, -20}, DPoint{0, 0}, nullptr);
        ASSERT_EQ(built, 1);
        CDtPolyLine leader;
        ASSERT_EQ(target->GetEntHead()->GetPolyLine(&leader), 1);
        DPoint end{};
        leader.GetPoint(leader.GetCount() - 1, &end);
        DtArc circle{};
        // The circle is read from the built parts, since its centre need not be the point passed
        // in. The search stops at the first part that fills in a radius, and the assertion after
        // it ends the test if none did.
        POSITION pos = target->GetEntHeadPosition();
        while (pos != nullptr && circle.R == 0) target->GetEntNext(pos)->GetArc(&circle);
        ASSERT_GT(circle.R, 0);
        EXPECT_NEAR(std::hypot(end.x - circle.Center.x, end.y - circle.Center.y), circle.R, 1e-9);
    }
}

// With a triangle the leader starts at its apex and keeps to its axis. At angle 0 that is the
// vertical through the tip, so the 3 in (3, 10) has no effect on the leader.
TEST_F(GeometricTolerance, ADatumTriangleStartsTheLeaderAndReadsBack) {
    auto dim = NewSymbol<CQoDimGTolerance>();
    dim->SetDatum("A", nullptr, nullptr);
    dim->SetTriangle(0, 1);
    // Base size 0.6 x 2.5: the apex stands 1.5 √3 / 2 above the tip.
    EXPECT_EQ(dim->MakeDimension(CQoDimGTolerance::kDatum, DPoint{0, 0}, DPoint{0, 2}, nullptr), 0);
    // The frame around height 10 has its bottom edge at 10 - 2.083 = 7.917, where the leader ends.
    // Around height 2 that edge would be at -0.083, below the apex at 1.299, leaving no room for a
    // leader; the call before this one expects 0 for that.
    ASSERT_EQ(dim->MakeDimension(CQoDimGTolerance::kDatum, DPoint{0, 0}, DPoint{3, 10}, nullptr), 1);
    const Parts parts = DimDescribe(*dim);
    char leader[96];
    std::snprintf(leader, sizeof leader, "P* 0.000,1.299 0.000,%.3f", 10 - kCell / 2);
    ASSERT_GE(parts.size(), 3u);
    EXPECT_EQ(parts[0], leader);
    EXPECT_EQ(parts[1], "L 0.000,1.299 0.750,0.000");
    EXPECT_EQ(parts[2], "L -0.750,0.000 0.000,1.299");
    // The triangle takes the place of the arrowhead, so the leader has no tip of its own.
    EXPECT_EQ(dim->GetEntHead()->GetTips(), 0);

    // The rest of the test depends on the stored record alone: type, triangle and datum have to be
    // found again from what Write put there.
    const long no = dim->Write(&fig.dtbCtrl, dtb, 1);
    ASSERT_GT(no, 0);
    auto back = ReadSymbol<CQoDimGTolerance>(no);
    EXPECT_EQ(back->GetType(), CQoDimGTolerance::kDatum);
    EXPECT_EQ(back->GetTriangleMark(), 1);
    EXPECT_NEAR(back->GetTriangleAngle(), 0.0, 1e-9);
    ASSERT_EQ(back->GetDatums().GetSize(), 1);
    EXPECT_EQ(std::string(static_cast<const char*>(back->GetDatums()[0])), "A");
    // The rebuild starts again at the triangle's base, not at its apex.
    ASSERT_EQ(back->ModifyDimension(info), 1);
    EXPECT_EQ(DimDescribe(*back), parts);
}

// The tolerance is stored as two texts, "Sφ0.1" and "M", and has to come back as one string. The
// datum "CM" holds a modifier letter too and is checked in the same way.
TEST_F(GeometricTolerance, AFrameReadsBackJoinedAndRebuilds) {
    auto dim = NewSymbol<CQoDimGTolerance>();
    dim->SetTolerance("Sφ0.1M");
    dim->SetDatum("A", "B", "CM");
    ASSERT_EQ(dim->MakeDimension(9, DPoint{-20, -20}, DPoint{-10, 0}, DPoint{5, 3}, nullptr), 1);
    const Parts built = DimDescribe(*dim);
    const long no = dim->Write(&fig.dtbCtrl, dtb, 1);
    ASSERT_GT(no, 0);
    auto back = ReadSymbol<CQoDimGTolerance>(no);
    EXPECT_EQ(back->GetType(), 9);
    EXPECT_EQ(std::string(static_cast<const char*>(back->GetTolerance())), "Sφ0.1M");
    ASSERT_EQ(back->GetDatums().GetSize(), 3);
    EXPECT_EQ(std::string(static_cast<const char*>(back->GetDatums()[2])), "CM");
    EXPECT_EQ(back->GetTriangleMark(), 0);
    // The base point reads back as (5, 0) and not as the (5, 3) passed in, because the build took
    // the height of the bend.
    EXPECT_EQ(DimPointText(back->GetBasePoint()), "5.000,0.000");

    // The clone is a separate object owned by the test. It has to carry the direction point along,
    // since the rebuild that follows works from the copy alone.
    std::unique_ptr<CQoDimEntity> clone(back->Clone());
    auto* copy = dynamic_cast<CQoDimGTolerance*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(DimPointText(copy->GetDirPoint()), DimPointText(back->GetDirPoint()));
    ASSERT_EQ(copy->ModifyDimension(info), 1);
    EXPECT_EQ(DimDescribe(*copy), built);
    // The copy is stored under the record number of the original, so reading that number again
    // must give the parts of the first build.
    ASSERT_EQ(copy->Update(&fig.dtbCtrl), 1);
    EXPECT_EQ(DimDescribe(*ReadSymbol<CQoDimGTolerance>(no)), built);
}

// Type 9: head 0x11000, version 30, the characters (2.5, 2.5, 0.25, 0, 0, 1), style 0, two
// decimals, the line attribute (pen 3, tips 1), Attr 1, DigitsZero 1, type 9: 90 bytes.
const std::string kBlock30 =
    "00100100" "00000000" "1E000000"
    "0000000000000440" "0000000000000440" "000000000000D03F" "0000000000000000" "0000000000000000"
    "000000000000F03F" "0000000000000000" "0000" "0200" "0300000001000000" "01000000" "0100" "09000000";
// The same in the float layout of version 20: 66 bytes.
const std::string kBlock20 =
    "00100100" "00000000" "14000000" "00002040" "00002040" "0000803E" "00000000" "00000000" "0000803F"
    "0000000000000000" "0000" "0200" "0300000001000000" "01000000" "0100" "09000000";

// Three ways to the same block are compared: written by a new symbol, translated from the older
// layout, and changed through the process class.
TEST_F(GeometricTolerance, StoredBlockAndItsOlderLayout) {
    auto dim = NewSymbol<CQoDimGTolerance>();
    dim->SetTolerance("0.1");
    ASSERT_EQ(dim->MakeDimension(9, DPoint{0, 0}, nullptr), 1);
    CQoDtbRecord rec;
    const long no = WriteNode(*dim, &rec);
    ASSERT_GT(no, 0);
    // Blocks are kept in a record under the name of their process class, so this name is the key
    // for both reading and replacing.
    const char* name = "CQoDimGToleranceProc";
    EXPECT_EQ(BlockOf(rec, name), kBlock30);
    CQoDimGToleranceProc proc;
    EXPECT_EQ(std::string(proc.GetName(&rec)), "幾何公差");

    ASSERT_EQ(DimFromHex(kBlock20).size(), 66u);
    // The record keeps everything else and only its block is exchanged, so the translated record
    // can be stored and read as a normal symbol.
    SetBlock(&rec, name, DimFromHex(kBlock20));
    ASSERT_EQ(proc.TranslateRecord(&rec), 1);
    EXPECT_EQ(BlockOf(rec, name), kBlock30);
    ASSERT_GT(fig.dtbCtrl.Update(rec), 0);
    auto back = ReadSymbol<CQoDimGTolerance>(no);
    EXPECT_EQ(back->GetType(), 9);
    // The tolerance text comes from the text parts and not from the block, so translating the
    // block must leave it alone.
    EXPECT_EQ(std::string(static_cast<const char*>(back->GetTolerance())), "0.1");

    DimGTolAttr datum{};
    ASSERT_EQ(proc.GetExAttr(&rec, &datum), 1);
    // The displayed name depends on the type in the block: changing only this field turns the name
    // from that of a geometric tolerance into that of a datum.
    datum.Type = CQoDimGTolerance::kDatumTarget;
    ASSERT_EQ(proc.SetExAttr(&rec, &datum), 1);
    EXPECT_EQ(std::string(proc.GetName(&rec)), "データム");
}

}  // namespace
