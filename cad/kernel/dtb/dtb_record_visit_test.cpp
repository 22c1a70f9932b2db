/*
 * Checks that VisitDtbRecord hands its callback the geometry that belongs to the record's Etype,
 * or the bare Etype where the kind has none. kHanded turns what arrives into a short string, a
 * kind word plus one value, so a single comparison shows both which overload ran and that the
 * bytes came from the right place. The second test checks that a polyline arrives as a view.
 */
#include "cad/kernel/dtb/dtb_record_visit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/kernel/dtb/qo_dtb_record_testing.h"

namespace {

using namespace cad::dtb::testing;

// What the visit handed over, with one value of it.
const auto kHanded =
    DtElemCases{[](const DPoint& p) { return "point " + std::to_string(p.x); },
                [](const DtLine& l) { return "line " + std::to_string(l.End.x); },
                [](const DtArc& a) { return "arc " + std::to_string(a.R); },
                [](const DtEllipse& e) { return "ellipse " + std::to_string(e.Rs); },
                [](const DtPolyLine& pl) { return "polyline " + std::to_string(pl.Count); },
                [](const DtbRecChar& t) { return "text " + std::to_string(t.Base.x); },
                [](DtNoElem none) { return "none " + std::to_string(none.Kind); },
                [](const auto&) { return std::string("other"); }};

}  // namespace

TEST(DtbRecordVisit, EachRecordKindReachesItsGeometry) {
    CQoDtbRecord attr;
    attr.SetEtype(kEtypeAttr);
    // Two kind bits, 2 | 4 = 6, fail the visit's single-bit test, so the record goes out as
    // DtNoElem holding 6.
    CQoDtbRecord mixed;
    mixed.SetEtype(kEtypeLine | kEtypeArc);
    const struct {
        CQoDtbRecord rec;
        std::string handed;
    } cases[] = {
        {Point({2, 3}), "point 2.000000"},
        {Line({0, 0}, {5, 1}), "line 5.000000"},
        {Arc(DtArc{{0, 0}, 4, 0, 90, 0}), "arc 4.000000"},
        {Ellipse(DtEllipse{{0, 0}, 6, 2, 0, 0, 360, kDtFull}), "ellipse 2.000000"},
        {Poly({{0, 0}, {1, 0}, {1, 1}}), "polyline 3"},
        {Text("ab"), "text 1.000000"},
        {Node(), "none 4096"},
        {attr, "none 256"},
        // Only a kind of one bit is an element kind.
        {mixed, "none 6"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VisitDtbRecord(*c.rec.GetDtbRecordPtr(), kHanded), c.handed);
}

TEST(DtbRecordVisit, APolylineViewPointsAtTheRecordsOwnPoints) {
    const CQoDtbRecord rec = Poly({{0, 0}, {2, 0}, {2, 3}});
    const DPoint* own = rec.GetDtPolyLine()->Points;
    const DPoint* seen = VisitDtbRecord(
        *rec.GetDtbRecordPtr(), DtElemCases{[](const DtPolyLine& pl) { return pl.Points; },
                                            [](const auto&) -> DPoint* { return nullptr; }});
    // Addresses are compared because a copy of the points would have equal coordinates and go
    // unnoticed.
    EXPECT_EQ(seen, own);
    EXPECT_EQ(seen[2].y, 3);
}
