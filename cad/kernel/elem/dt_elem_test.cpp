#include "cad/kernel/elem/dt_elem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "cad/kernel/elem/qo_elem.h"

namespace {

// What a visit handed over, by type.
const auto kTypeName =
    DtElemCases{[](const DPoint&) { return std::string("point"); },
                [](const DtLine&) { return std::string("line"); },
                [](const DtArc&) { return std::string("arc"); },
                [](const DRect&) { return std::string("rect"); },
                [](const DtEllipse&) { return std::string("ellipse"); },
                [](const DtPolyLine&) { return std::string("polyline"); },
                [](const DtPolyLine_First&) { return std::string("head"); },
                [](const DPoint (&)[4]) { return std::string("points"); },
                [](DtNoElem none) { return "none " + std::to_string(none.Kind); }};

}  // namespace

TEST(DtElemVisit, EachKindReachesItsRecordAndOtherNumbersNone) {
    const struct {
        int kind;
        const char* handed;
    } cases[] = {{kDtElemPoint, "point"},
                 {kDtElemLine, "line"},
                 {kDtElemArc, "arc"},
                 {kDtElemRect, "rect"},
                 {kDtElemEllipse, "ellipse"},
                 {kDtElemPolyLine, "polyline"},
                 {kDtElemPolyLineFirst, "head"},
                 {kDtElemPolyLineNext, "points"},
                 {kDtElemEmpty, "none -1"},
                 {8, "none 8"},
                 {-7, "none -7"}};
    const DtElem item{};
    for (const auto& c : cases) EXPECT_EQ(VisitDtElem(c.kind, item, kTypeName), c.handed) << c.kind;
}

TEST(DtElemVisit, AStoredElementIsReadAtItsOddOffsetAndWrittenBackWhenMutable) {
    // In a run of DtElement records every member starts 4 bytes into its record.
    DtElement run[2]{};
    std::memset(&run[1].Elem, 0xAB, sizeof run[1].Elem);
    run[1].Kind = kDtElemArc;
    run[1].Elem.Arc = DtArc{{1.5, -2}, 3, 10, 80, 1};
    const double r = VisitDtElem(static_cast<const DtElement&>(run[1]),
                                 DtElemCases{[](const DtArc& a) { return a.R + a.Center.x; },
                                             [](const auto&) { return 0.0; }});
    EXPECT_EQ(r, 4.5);

    VisitDtElem(run[1], DtElemCases{[](DtArc& a) { a.Ae = 120; }, [](auto&) {}});
    EXPECT_EQ(run[1].Elem.Arc.Ae, 120);
    EXPECT_EQ(run[1].Elem.Arc.As, 10);
    // Only the arc's bytes go back; the rest of the item stays as it was.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&run[1].Elem);
    for (std::size_t i = sizeof(DtArc); i < sizeof(DtElem); ++i) EXPECT_EQ(bytes[i], 0xAB) << i;

    DtElement next{};
    next.Kind = kDtElemPolyLineNext;
    for (int i = 0; i < 4; ++i) next.Elem.Points[i] = DPoint{double(i), 0};
    VisitDtElem(next, DtElemCases{[](DPoint(&pts)[4]) { pts[3].y = 9; }, [](auto&) {}});
    EXPECT_EQ(next.Elem.Points[3].y, 9);
    EXPECT_EQ(next.Elem.Points[2].x, 2);
}

TEST(DtElemVisit, AnElementValueHandsItsOwnMembers) {
    const DtLine l{{0, 0}, {3, 4}};
    CQoElem e(&l);
    const auto own =
        DtElemCases{[](const CDtLine& v) { return v.End.x; }, [](const auto&) { return -1.0; }};
    EXPECT_EQ(VisitDtElem(std::as_const(e), own), 3);
    VisitDtElem(e, DtElemCases{[](CDtLine& own) { own.End.x = 6; }, [](auto&) {}});
    EXPECT_EQ(e.m_Line.End.x, 6);
    e.m_nKind = kDtElemPolyLineFirst;  // a stored item kind is no value
    EXPECT_EQ(VisitDtElem(
                  e, DtElemCases{[](DtNoElem none) { return none.Kind; }, [](auto&) { return 0; }}),
              kDtElemPolyLineFirst);
}
