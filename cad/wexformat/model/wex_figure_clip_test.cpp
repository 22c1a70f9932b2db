// The region clips of lines, polylines, circles and arcs against GEOS
// (testdata/figure_clip_cases.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "cad/wexformat/model/wex_circle.h"
#include "cad/wexformat/model/wex_curves.h"
#include "cad/wexformat/model/wex_geometry.h"
#include "cad/wexformat/model/wex_polyline.h"

namespace tallis {
namespace {

// A clipped figure reduced to what can be compared with the reference: its two ends and its
// length. The length is needed because two arcs of one circle can share both ends and still be
// different pieces.
struct Piece {
    TCood a, b;
    double length = 0;
};

// X first, then Y; X within 1e-6 counts as the same (ends on a vertical edge).
bool Before(const TCood& p, const TCood& q) {
    if (std::fabs(p.X - q.X) > 1e-6) return p.X < q.X;
    return p.Y < q.Y;
}

// Ends in a fixed order, so that pieces compare whatever way they run.
Piece Ordered(Piece p) {
    if (Before(p.b, p.a)) std::swap(p.a, p.b);
    return p;
}

// Kind decides the cast, so each case may only touch the class that belongs to that kind.
Piece PieceOf(const TWexData& f) {
    Piece p;
    switch (f.Kind) {
    case ftLine: {
        const auto& l = static_cast<const TWexLine&>(f);
        p = {l.StartPoint, l.EndPoint, l.GetLength()};
        break;
    }
    case ftPolyline: {
        const auto& l = static_cast<const TWexPolyline&>(f);
        p.a = l.GetPoint(0);
        p.b = l.GetPoint(l.GetLastPoint());
        // Adds up the segments, so a polyline piece that misses a bend shows a wrong length even
        // when its ends are right.
        for (int i = 1; i < l.GetPointCount(); ++i) p.length += CoodDistance(l.GetPoint(i - 1), l.GetPoint(i));
        break;
    }
    case ftArc: {
        const auto& a = static_cast<const TWexArc&>(f);
        p = {a.GetAnglePoint(1), a.GetAnglePoint(2), ArcLength(a.Radius, a.GetSweep())};
        break;
    }
    case ftCircle: {
        const auto& c = static_cast<const TWexCircle&>(f);
        // A whole circle gets the same point, at angle 0, for both ends together with its full
        // circumference. Compare recognises a closed curve by just that combination.
        TCood q;
        PolarOffset(c.Centre, q, c.Radius, 0);
        p = {q, q, ArcLength(c.Radius, k2Pi)};
        break;
    }
    default:
        // Records a failure without stopping; the empty piece returned then goes on into the
        // comparison.
        ADD_FAILURE() << "unexpected piece kind " << int(f.Kind);
    }
    return Ordered(p);
}

// Reads a heading line with the label and a count n, then n lines of five numbers: both ends and
// the length. It takes exactly n + 1 lines, which leaves the stream at the next block or case.
std::vector<Piece> ReadPieces(std::istream& in, const std::string& label) {
    std::string line, word;
    std::getline(in, line);
    std::istringstream head(line);
    int n = 0;
    head >> word >> n;
    EXPECT_EQ(word, label);
    std::vector<Piece> pieces(static_cast<std::size_t>(n));
    for (Piece& p : pieces) {
        std::getline(in, line);
        std::istringstream s(line);
        s >> p.a.X >> p.a.Y >> p.b.X >> p.b.Y >> p.length;
        p = Ordered(p);
    }
    return pieces;
}

// Neither side promises an order for its pieces, so both lists are sorted by their first end
// before they are compared pair by pair.
void Compare(std::vector<Piece> ours, std::vector<Piece> theirs, const std::string& what) {
    const auto byStart = [](const Piece& p, const Piece& q) { return Before(p.a, q.a); };
    std::sort(ours.begin(), ours.end(), byStart);
    std::sort(theirs.begin(), theirs.end(), byStart);
    // Leaves this function on a mismatch, so the loop below cannot index past the shorter list;
    // the calling test carries on with its next case.
    ASSERT_EQ(ours.size(), theirs.size()) << what;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        // A closed curve's piece has no fixed ends; only its length counts.
        if (!(SameCood(theirs[i].a, theirs[i].b) && theirs[i].length > 1e-3)) {
            EXPECT_NEAR(ours[i].a.X, theirs[i].a.X, 1e-6) << what << " piece " << i;
            EXPECT_NEAR(ours[i].a.Y, theirs[i].a.Y, 1e-6) << what << " piece " << i;
            EXPECT_NEAR(ours[i].b.X, theirs[i].b.X, 1e-6) << what << " piece " << i;
            EXPECT_NEAR(ours[i].b.Y, theirs[i].b.Y, 1e-6) << what << " piece " << i;
        }
        EXPECT_NEAR(ours[i].length, theirs[i].length, 1e-6) << what << " piece " << i;
    }
}

TEST(WexFigureClip, PiecesAgreeWithGeos) {
    std::ifstream in(VT_TESTDATA_DIR "/figure_clip_cases.txt");
    ASSERT_TRUE(in) << "figure_clip_cases.txt is missing";
    const TDataProps props{0, 0, 1, 1, 0, 0};
    std::vector<TCood> region;
    std::string line;
    int cases = 0;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string kind;
        s >> kind;
        // A region stays in force for all the figures after it, until the next region line
        // replaces it.
        if (kind == "region") {
            int n = 0;
            s >> n;
            region.assign(static_cast<std::size_t>(n), TCood{});
            for (TCood& p : region) s >> p.X >> p.Y;
            continue;
        }
        std::unique_ptr<TWexData> figure;
        if (kind == "line") {
            TCood a, b;
            s >> a.X >> a.Y >> b.X >> b.Y;
            figure = std::make_unique<TWexLine>(props, a, b, nullptr, nullptr);
        } else if (kind == "poly") {
            int n = 0;
            s >> n;
            std::vector<TCood> pts(static_cast<std::size_t>(n));
            for (TCood& p : pts) s >> p.X >> p.Y;
            figure = std::make_unique<TWexPolyline>(props, kPolyOpen, pts);
        } else if (kind == "circle") {
            TCood c;
            double r;
            s >> c.X >> c.Y >> r;
            figure = std::make_unique<TWexCircle>(props, c, r);
        } else if (kind == "arc") {
            TCood c;
            double r, a0, a1;
            s >> c.X >> c.Y >> r >> a0 >> a1;
            // The direction is 0 here; the comparison does not depend on it, as Ordered puts the
            // ends in a fixed order.
            figure = std::make_unique<TWexArc>(props, c, r, a0, a1, 0, nullptr, nullptr);
        } else {
            FAIL() << "unexpected line: " << line;
        }
        // Both blocks follow their figure line, "in" before "out", and must be used up here, or
        // the outer loop would take their lines for figures.
        const std::vector<Piece> wantIn = ReadPieces(in, "in");
        const std::vector<Piece> wantOut = ReadPieces(in, "out");
        const int count = static_cast<int>(region.size());
        TWexDataList inside, outside;
        // False means that no part of the figure is in the region. Nothing is clipped then, and a
        // copy of the whole figure stands as the single outside piece.
        if (figure->MarkRegionCrossing(region, count)) {
            figure->ClipInside(region, count, inside);
            figure->ClipOutside(region, count, outside);
        } else {
            std::unique_ptr<TWexData> whole;
            figure->Clone(whole, false, false);
            outside.push_back(std::move(whole));
        }
        std::vector<Piece> gotIn, gotOut;
        for (const auto& p : inside) gotIn.push_back(PieceOf(*p));
        for (const auto& p : outside) gotOut.push_back(PieceOf(*p));
        Compare(gotIn, wantIn, line + " inside");
        Compare(gotOut, wantOut, line + " outside");
        ++cases;
    }
    // Guards against a file that opens but is empty or cut short, which would otherwise pass with
    // little or nothing compared.
    EXPECT_GE(cases, 160);
}

}  // namespace
}  // namespace tallis
