// The overlap cells: the snapshot's bytes, the cell code, the border rules and the order
// of a group's elements.
#include "cad/convkernel/sxfattr/zucv_sxf_overlap_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "cad/convkernel/base/text_conv.h"

namespace {

// Writes two digits for each byte in memory order, so on a little-endian machine the number
// 0x01020304 reads "04030201".
std::string Hex(const void* bytes, std::size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

// Fixes the byte layout: 12 bytes of numbers, 24 of head and 74 of kind data make 110.
TEST(ZuCvSxfOverlapCells, SnapshotKeepsTheRecordLayout) {
    OverlapParam p;
    // Bytes that are not set below must be zero, since the whole structure is compared.
    std::memset(&p, 0, sizeof p);
    p.nDtbNo = 2;
    p.nElemNo = 0x01020304;
    p.nDataType = 3;
    p.RecHead.Condition = 0x11223344;
    p.RecHead.Etype = 0x0002;
    p.RecHead.Level = 1;
    p.RecHead.LayNo = 0x0105;
    p.RecHead.Link.Father = 7;
    p.RecHead.Link.Next = 9;
    p.Data.Line.Attr.ColorNo = 0x0203;
    const DtLine line{{1.0, 2.0}, {3.0, 4.0}};
    // Attributes and line take 8 + 32 = 40 bytes of the kind data, which leaves the 34 zero bytes
    // at the end of the expected text.
    std::memcpy(&p.Data.Line.Line, &line, sizeof line);
    EXPECT_EQ(Hex(&p, sizeof p),
              "02000000" "04030201" "03000000"                                   // numbers
              "44332211" "0200" "01" "00" "0501" "0000" "07000000" "09000000" "00000000"  // head
              "00" "0302" "00" "00" "00" "0000"                                  // line attributes
              "000000000000f03f" "0000000000000040" "0000000000000840" "0000000000001040"
              + std::string(2 * (74 - 40), '0'));
}

TEST(ZuCvSxfOverlapCells, CellCodeHashesTheFormattedText) {
    EXPECT_EQ(CZuCvSXFOverlapCheck::GetOverlapCheckerKey(1, 2, 0, 3, 10, -5), GetZuCvHash64("1:2:0:3:10:-5", 0));
    EXPECT_NE(CZuCvSXFOverlapCheck::GetOverlapCheckerKey(1, 2, 0, 3, 10, -5),
              CZuCvSXFOverlapCheck::GetOverlapCheckerKey(1, 2, 0, 3, 11, -5));
}

TEST(ZuCvSxfOverlapCells, BorderAndNeighbourValues) {
    struct Case {
        double v;
        int limit;
        double neighbour;
    };
    // The neighbour is worked out for values away from a border as well: 10.48 still gives 11. It
    // is the separate limit test that keeps the lookups from using it. For -0.2 the floor of 0.2
    // is 0 and so is the rounded value, hence 1 and, with the sign, -1.
    const Case cases[] = {
        {10.4999999, 1, 11}, {10.5000001, 1, 10}, {10.48, 0, 11}, {10.2, 0, 11},
        {-3.495, 1, -4},     {-0.2, 0, -1},       {0.4, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CZuCvSXFOverlapCheck::IsLimitArea(c.v), c.limit) << c.v;
        EXPECT_EQ(CZuCvSXFOverlapCheck::GetNeighborValue(c.v), c.neighbour) << c.v;
    }
}

// Counts points within a thousandth as one.
class SamePointItem : public CZuCvSXFCheckerItem {
public:
    int IsOverlap(CZuCvFig*, OverlapParam* a, OverlapParam* b) override {
        const DPoint p = CZuCvSXFOverlapCheck::GetOverlapFilterKey(1, a->Data);
        const DPoint q = CZuCvSXFOverlapCheck::GetOverlapFilterKey(1, b->Data);
        return std::fabs(p.x - q.x) < 1e-3 && std::fabs(p.y - q.y) < 1e-3 ? 1 : 0;
    }
};

// headFather is the record's own parent link. It is kept apart from the walk's parent given to
// Cells::Put, so that a test can make the two differ.
OverlapParam Point(int elemNo, double x, double y, std::uint32_t headFather = 0) {
    OverlapParam p;
    std::memset(&p, 0, sizeof p);
    p.nDtbNo = 1;
    p.nElemNo = elemNo;
    p.nDataType = 1;
    p.RecHead.LayNo = 1;
    p.RecHead.Link.Father = headFather;
    const DPoint at{x, y};
    std::memcpy(&p.Data.Point.Point, &at, sizeof at);
    return p;
}

// Without a drawing the reference point is unscaled, which is what a cell of a drawing
// whose zoom is 1 sees.
struct Cells {
    CZuCvSXFOverlapCheckList list;
    SamePointItem item;
    // Files a point the way the neighbour lookup expects to find it. The same walkFather must go
    // into the code and into the cell, because the cell builds its neighbours' codes from the
    // stored one.
    void Put(const OverlapParam& p, int walkFather) {
        const DPoint at = CZuCvSXFOverlapCheck::GetScaledKey(nullptr, p);
        const std::int64_t code = CZuCvSXFOverlapCheck::GetOverlapCheckerKey(
            p.nDtbNo, p.RecHead.LayNo, walkFather, p.nDataType, std::round(at.x), std::round(at.y));
        CZuCvSXFOverlapCheck* cell = list.Find(code);
        if (cell == nullptr) {
            cell = list.Add(code, std::make_unique<CZuCvSXFOverlapCheck>(nullptr, walkFather));
            cell->SetCheckerItem(&item);
        }
        cell->Add(p);
    }
    // Call this after all points are in: each cell searches the list as it stands. It also uses
    // the cells up, since matched points are erased from them.
    int Run(COverlapResultArray* results) {
        for (int i = 0; i < list.GetSize(); ++i) {
            if (list.GetAt(i)->DoCheck(results, nullptr, &list) < 0) return -1;
        }
        return results->GetSize();
    }
};

TEST(ZuCvSxfOverlapCells, ThreeCopiesGroupLastFirst) {
    Cells c;
    c.Put(Point(1, 5, 5), 0);
    c.Put(Point(2, 5, 5), 0);
    c.Put(Point(3, 5, 5), 0);
    c.Put(Point(4, 6, 5), 0);
    COverlapResultArray results;
    // Three copies give one group and not three, because points 2 and 3 are erased while point 1
    // is being checked. Point 4 lies in the cell (6, 5) and is not compared with them.
    ASSERT_EQ(c.Run(&results), 1);
    EXPECT_EQ(*results.GetAt(0).paryElemNos, (std::vector<unsigned int>{3, 2, 1}));
    EXPECT_EQ(results.GetAt(0).nDataType, 1);
    EXPECT_EQ(results.GetAt(0).nLayNo, 1);
}

TEST(ZuCvSxfOverlapCells, DuplicatesAcrossACellBorderMeet) {
    Cells c;
    c.Put(Point(1, 10.4999999, 3), 0);
    c.Put(Point(2, 10.5000001, 3), 0);
    // The points are 0.0000002 apart, yet they round to 10 and 11.
    EXPECT_EQ(c.list.GetSize(), 2);
    COverlapResultArray results;
    ASSERT_EQ(c.Run(&results), 1);
    // The element's own cell is searched first and the neighbour after it, hence 1 before 2. The
    // second cell is empty when its turn comes, so the pair is not reported again.
    EXPECT_EQ(*results.GetAt(0).paryElemNos, (std::vector<unsigned int>{1, 2}));

    // Below an SXF attribute node the record's own parent link (9) is not the walk's
    // parent (0): the neighbour is still found.
    Cells below;
    // Filed under parent 0 while the head says 9; a lookup by the head's link would ask for a code
    // that no cell has.
    below.Put(Point(1, 10.4999999, 3, 9), 0);
    below.Put(Point(2, 10.5000001, 3, 9), 0);
    COverlapResultArray found;
    EXPECT_EQ(below.Run(&found), 1);
}

TEST(ZuCvSxfOverlapCells, CellWithoutItemFindsNothing) {
    CZuCvSXFOverlapCheck cell(nullptr);
    cell.Add(Point(1, 1, 1));
    cell.Add(Point(2, 1, 1));
    COverlapResultArray results;
    // The missing item ends the check before any comparison, so the null cell list is not used,
    // and two equal points remain unreported.
    EXPECT_EQ(cell.DoCheck(&results, nullptr, nullptr), 0);
    EXPECT_EQ(results.GetSize(), 0);
}

}  // namespace
