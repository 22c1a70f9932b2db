/*
 * Tests the point, size, rectangle and vector value objects from memory layout to archive bytes,
 * arithmetic and direction checks. Store captures what Serialize writes, and Load feeds bytes back
 * through the same method. Expectations use exact comparison or memcmp where every bit matters,
 * and the classes' own tolerant equality where trigonometry or repeated arithmetic may leave
 * rounding. Tables of cases cover corner order and the degenerate vectors.
 */
#include "cad/kernel/geom/dpoint_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "platform/mfc/archive_testing.h"

using platform::mfc::testing::Bytes;
using platform::mfc::testing::HexBytes;
using platform::mfc::testing::Load;
using platform::mfc::testing::Store;

namespace {

// The record must start right after one pointer, with nothing added behind it, so that code taking
// a record pointer can read the object in place. Changing the order of the bases or adding a field
// to CDPoint breaks this.
TEST(DPointValues, TheRecordFollowsTheVirtualTablePointer) {
    CDPoint p(1, 2);
    CDVector v(3.0, 4.0);
    CDSize s(5, 6);
    EXPECT_EQ(sizeof(CDPoint), sizeof(void*) + sizeof(DPoint));
    EXPECT_EQ(reinterpret_cast<const char*>(static_cast<const DPoint*>(p)),
              reinterpret_cast<const char*>(&p) + sizeof(void*));
    EXPECT_EQ(reinterpret_cast<const char*>(static_cast<const DVector*>(v)),
              reinterpret_cast<const char*>(&v) + sizeof(void*));
    EXPECT_EQ(reinterpret_cast<const char*>(static_cast<const DSize*>(s)),
              reinterpret_cast<const char*>(&s) + sizeof(void*));
    // No run-time class of their own.
    EXPECT_EQ(p.GetRuntimeClass(), VT_RUNTIME_CLASS(CObject));
    EXPECT_EQ(CDRect().GetRuntimeClass(), VT_RUNTIME_CLASS(CObject));
}

// The whole byte string is compared, so a tag, count or padding written beside the doubles would
// fail as surely as a wrong order.
TEST(DPointValues, ArchivedAsRawDoublesInTheirOrder) {
    CDPoint p(1.5, -2);
    CDSize s(0.5, 0.25);
    const DVector left{-1, 0};
    CDVector v(&left);
    CDRect r(4, 2, 1, 3);
    EXPECT_EQ(Store([&](CArchive& ar) { p.Serialize(ar); }),
              HexBytes("000000000000F83F 00000000000000C0"));
    EXPECT_EQ(Store([&](CArchive& ar) { s.Serialize(ar); }),
              HexBytes("000000000000E03F 000000000000D03F"));
    EXPECT_EQ(Store([&](CArchive& ar) { v.Serialize(ar); }),
              HexBytes("000000000000F0BF 0000000000000000"));
    // top, bottom, left, right.
    EXPECT_EQ(Store([&](CArchive& ar) { r.Serialize(ar); }),
              HexBytes("0000000000001040 0000000000000040 000000000000F03F 0000000000000840"));
}

TEST(DPointValues, ARectangleReadBackKeepsEveryBit) {
    // These values would defeat ordinary comparison: -0.0 equals 0.0, NaN differs from itself, and
    // the smallest denormal lies within any usual tolerance of 0. Hence the memcmp below.
    CDRect r(-0.0, 0.1, std::numeric_limits<double>::denorm_min(),
             std::numeric_limits<double>::quiet_NaN());
    const Bytes bytes = Store([&](CArchive& ar) { r.Serialize(ar); });
    ASSERT_EQ(bytes.size(), 32u);
    Load(bytes, [&](CArchive& ar) {
        // Starting from 9 everywhere makes an edge that was not loaded show up.
        CDRect back(9, 9, 9, 9);
        back.Serialize(ar);
        for (auto m : {&CDRect::top, &CDRect::bottom, &CDRect::left, &CDRect::right}) {
            EXPECT_EQ(std::memcmp(&(back.*m), &(r.*m), sizeof(double)), 0);
        }
        EXPECT_EQ(ar.GetRemainingBytes(), 0u);
    });
    // A short archive raises the archive exception.
    Load(HexBytes("0000000000001040"), [](CArchive& ar) {
        // Eight bytes are enough for x, so the exception comes while reading y.
        CDPoint p;
        EXPECT_THROW(p.Serialize(ar), CArchiveException);
    });
}

TEST(DPointValues, RectangleFieldsAndConversions) {
    const DRect d{{1, 2}, {3, 4}};
    const CDRect r(&d);
    EXPECT_EQ(r.top, 4);
    EXPECT_EQ(r.bottom, 2);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.right, 3);
    const DRect* back = r;
    EXPECT_EQ(std::memcmp(back, &d, sizeof(DRect)), 0);
    EXPECT_EQ(r.Size() == CDSize(2, 2), 1);
    EXPECT_EQ((r.TopLeft() == DPoint{1, 4}), 1);
    EXPECT_EQ((r.Min() == DPoint{1, 2}), 1);
    EXPECT_EQ((r.Max() == DPoint{3, 4}), 1);

    // The buffer is refreshed on every conversion and keeps its address.
    CDRect m(r);
    // The second conversion rewrites the same memory, so first would also read 10 for Max.x by
    // then.
    const DRect* first = m;
    m.right = 10;
    const DRect* second = m;
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->Max.x, 10);

    // The second row has both axes reversed. The corner rows give the same rectangle from opposite
    // diagonals, and the last adds the size to the bottom-left corner: top 2 + 4 = 6, right 1 + 3
    // = 4.
    const struct {
        CDRect rect;
        double top, bottom, left, right;
    } cases[] = {
        {CDRect(5, 1, 2, 7), 5, 1, 2, 7},
        {CDRect(1, 5, 7, 2), 5, 1, 2, 7},
        {CDRect(CDPoint(3, 1), CDPoint(1, 4)), 4, 1, 1, 3},
        {CDRect(DPoint{3, 4}, DPoint{1, 1}), 4, 1, 1, 3},
        {CDRect(CDPoint(1, 2), CDSize(3, 4)), 6, 2, 1, 4},
    };
    for (const auto& c : cases) {
        CDRect n(c.rect);
        n.NormalizeRect();
        EXPECT_EQ(n == CDRect(c.top, c.bottom, c.left, c.right), 1)
            << n.top << " " << n.bottom << " " << n.left << " " << n.right;
    }
    // Four values are stored as given until normalised.
    const CDRect raw(1, 5, 7, 2);
    EXPECT_EQ(raw.top, 1);
    EXPECT_EQ(raw.right, 2);
}

TEST(DPointValues, PointAndSizeArithmetic) {
    EXPECT_EQ(CDPoint(1, 5) - CDPoint(4, 1) == CDSize(3, 4), 1);
    CDPoint p(1, 1);
    // The two offsets, 5e-7 and 2e-6, bracket the error distance in force here, so this pair fails
    // if the tolerance moves outside them.
    EXPECT_EQ((p == DPoint{1 + 5e-7, 1}), 1);  // the same within e
    EXPECT_EQ((p != DPoint{1 + 2e-6, 1}), 1);
    // Step by step: (1, 1) becomes (2, 3), (4, 6), (4, 5) and then (1, 1.25). Each value is exact
    // in binary, so exact comparison holds.
    p += DPoint{1, 2};
    p *= 2;
    p -= DPoint{0, 1};
    p /= 4;
    EXPECT_EQ(p.x, 1.0);
    EXPECT_EQ(p.y, 1.25);
    p = CDSize(7, 8);
    EXPECT_EQ(p.x, 7.0);
    CDSize s(2, 3);
    EXPECT_EQ((s * 2.0) == CDSize(4, 6), 1);
    EXPECT_EQ((s / 2.0) == CDSize(1, 1.5), 1);
    s.SetSize(9, 10);
    EXPECT_EQ(s != CDSize(9, 10), 0);
}

TEST(DPointValues, VectorsLengthsAnglesAndDirections) {
    const StLine up{{5, 5}, 90};
    const DtLine l{{1, 1}, {4, 5}};
    EXPECT_EQ((CDVector(&up, 2) == DVector{0, 2}), 1);
    EXPECT_EQ((CDVector(180.0, 3.0) == DVector{-3, 0}), 1);
    EXPECT_EQ(CDVector(&l).GetLength(), 5.0);
    EXPECT_EQ((CDVector(&l) == DVector{3, 4}), 1);
    const DVector down{0, -1};
    // Angles run from 0 up to 360, so straight down is 270 and not -90.
    EXPECT_EQ(CDVector(&down).GetAngle(), 270.0);
    EXPECT_EQ(CDVector().GetAngle(), 0.0);

    // The vector goes (0, 1), (0, 3), (0, 1), (1, 1), (1, 0). The factor 3 in f.y is undone by the
    // division, while f.x meets an x of about 0.
    CDVector v(90.0, 1.0);
    const DPoint f{2, 3};
    v *= &f;
    v /= 3.0;
    EXPECT_EQ((v == DVector{0, 1}), 1);
    v += CDVector(0.0, 1.0);
    v -= CDVector(90.0, 1.0);
    EXPECT_EQ((v == DVector{1, 0}), 1);

    // In the third row the cross product is 1e-7 and both x values count as 0, so the pair points
    // the same way. A zero vector is parallel to (1, 0) but does not share its direction, because
    // only one of the x values is near 0.
    const struct {
        DVector a, b;
        int same, parallel;
    } cases[] = {
        {{1, 0}, {2, 0}, 1, 1}, {{1, 0}, {-1, 0}, 0, 1},  {{0, 1}, {0.0000001, 5}, 1, 1},
        {{0, 0}, {0, 0}, 1, 1}, {{0, 0}, {1, 0}, 0, 1},   {{1, 0}, {-3, 0}, 0, 1},
        {{1, 0}, {1, 1}, 0, 0}, {{1, 1}, {-1, -1}, 0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CDVector::CmpDir(&c.a, &c.b), c.same) << c.a.x << "," << c.a.y;
        EXPECT_EQ(CDVector(&c.a).CmpDir(&c.b), c.same);
        EXPECT_EQ(CDVector(&c.a).IsParallel(&c.b), c.parallel) << c.a.x << "," << c.a.y;
    }
}

}  // namespace
