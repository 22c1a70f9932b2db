/*
 * Checks the line-end shapes and their table on small point shapes whose coordinates can be
 * followed by hand. The shape tests start from three points without a split and look at the
 * element array after parts are built, replaced, removed or converted. The table tests cover
 * numbering, names, kinds and rescaling, then compare the stored block byte for byte, damage it
 * and load it into figures of older data versions. The expected values rest on the points and the
 * attribute in Shape(), so a change there reaches several tests.
 */
#include "cad/kernel/figure/qo_tip_info.h"

#include <gtest/gtest.h>

#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/elem/mark_data.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/figure/qo_table_testing.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/archive_testing.h"

namespace {

using platform::mfc::testing::Bytes;
using platform::mfc::testing::HexBytes;
using platform::mfc::testing::Load;
using platform::mfc::testing::Store;

// Three points: (1, 2), (3, 4), (5, -6).
CQoTipInfo Shape(const char* name = "矢") {
    CQoTipInfo shape;
    shape.SetName(name);
    // The attribute 7 is not zero, so a test can tell cleared attributes from kept ones.
    for (const DPoint p : {DPoint{1, 2}, DPoint{3, 4}, DPoint{5, -6}}) shape.AddDt(&p, 7);
    return shape;
}

DPoint PointAt(const CQoElemArray& a, int i) {
    // The index counts through the whole array, not within a part: behind three start elements, 3
    // is the first of the end shape.
    DtElem e{};
    a.GetElem(i, &e, nullptr);
    return e.Point;
}

TEST(TipInfo, EndShapeFromTheStartShape) {
    CQoTipInfo turned = Shape();
    // No valid index, so it shows whether first was written.
    int first = -5;
    EXPECT_EQ(turned.GetTipCount(0, &first), 3);
    EXPECT_EQ(first, 0);
    first = -5;
    EXPECT_EQ(turned.GetTipCount(1, &first), 0);
    EXPECT_EQ(first, -5);  // no end shape: left alone
    // (1, 2) at index 0 gives (-1, -2) at index 3, and (5, -6) at 2 gives (-5, 6) at 5. The
    // comparisons leave room for rounding in the rotation.
    EXPECT_EQ(turned.BuildEntTip(), 3);
    EXPECT_EQ(turned.GetTipCount(1, &first), 3);
    EXPECT_EQ(first, 3);
    EXPECT_NEAR(PointAt(turned, 3).x, -1, 1e-12);
    EXPECT_NEAR(PointAt(turned, 5).y, 6, 1e-12);

    CQoTipInfo mirrored = Shape();
    mirrored.SetSymmetry(1);
    EXPECT_EQ(mirrored.BuildEntTip(), 3);
    // Index 4 is the mirror image of (3, 4), where only x changes its sign.
    EXPECT_EQ(PointAt(mirrored, 4).x, -3);
    EXPECT_EQ(PointAt(mirrored, 4).y, 4);
    EXPECT_EQ(mirrored.BuildEntTip(), 3);  // the old end shape is replaced
    EXPECT_EQ(mirrored.GetCount(), 6);

    CQoTipInfo manual = Shape();
    manual.SetSymmetry(2);
    // Symmetry 2 and an empty shape are both refused.
    EXPECT_EQ(manual.BuildEntTip(), -1);
    EXPECT_EQ(CQoTipInfo().BuildEntTip(), -1);
}

TEST(TipInfo, ReplacingAndRemovingParts) {
    CQoTipInfo shape = Shape();
    shape.BuildEntTip();
    CQoElemArray start;
    ASSERT_EQ(shape.GetTipDt(0, &start), 1);
    EXPECT_EQ(start.GetCount(), 3);
    EXPECT_EQ(start.GetParam(0), 0);  // attributes are not copied

    CQoElemArray one;
    const DPoint p{9, 9};
    one.AddDt(&p, 0);
    shape.SetTipDt(0, one);  // the end shape stays behind the new start shape
    EXPECT_EQ(shape.GetTipCount(0, nullptr), 1);
    EXPECT_EQ(shape.GetTipCount(1, nullptr), 3);
    // The array now holds (9, 9) and then the turned points, so index 1 is the first of the end
    // shape.
    EXPECT_NEAR(PointAt(shape, 1).x, -1, 1e-12);
    EXPECT_EQ(shape.GetParam(1), 7);  // the end shape is kept as it was, attributes too

    // The split goes from 1 to 0 with the elements that move down; they do not turn into the start
    // shape.
    shape.DelTipDt(0);
    EXPECT_EQ(shape.GetSplit(), 0);
    EXPECT_EQ(shape.GetTipCount(1, nullptr), 3);
    EXPECT_EQ(shape.GetTipCount(0, nullptr), 0);
    CQoElemArray none;
    EXPECT_EQ(shape.GetTipDt(0, &none), 0);
    shape.DelTipDt(1);
    EXPECT_EQ(shape.GetSplit(), -1);
    EXPECT_EQ(shape.GetCount(), 0);

    CQoTipInfo plain = Shape();
    // There was no split, so the three points become the start shape and the new one lies behind
    // them at index 3.
    plain.SetTipDt(1, one);
    EXPECT_EQ(plain.GetSplit(), 3);
    int visited = 0;
    // The shape holds four elements, but the one of the end shape does not count. Positive answers
    // from the callback do not end the walk.
    EXPECT_EQ(
        plain.LoopTip([](int, int, DtElem*, long user) { return ++*reinterpret_cast<int*>(user); },
                      reinterpret_cast<long>(&visited), 0),
        3);
    // A negative answer ends the walk at index 1 and comes back unchanged.
    EXPECT_EQ(
        plain.LoopTip([](int index, int, DtElem*, long) { return index == 1 ? -7 : 1; }, 0, 0), -7);
}

// A part handed out in place, as the items of a mark (cut to eight), and as records of a
// database; a shape read back from a mark or from records.
TEST(TipInfo, PartsThroughMarksAndDatabases) {
    CQoTipInfo shape = Shape();
    shape.BuildEntTip();
    std::int16_t* kinds = nullptr;
    DtElem* items = nullptr;
    EXPECT_EQ(shape.RefTipDt(1, kinds, items), 3u);
    ASSERT_NE(items, nullptr);
    EXPECT_NEAR(items[0].Point.x, -1, 1e-12);
    EXPECT_EQ(kinds[0], kDtElemPoint);
    CQoTipInfo empty;
    EXPECT_EQ(empty.RefTipDt(0, kinds, items), 0u);

    // Two more than a mark takes: the first eight arrive, and the answer 0 reports the cut.
    CQoTipInfo ten;
    for (int i = 0; i < 10; ++i) {
        const DPoint p{double(i), 0};
        ten.AddDt(&p, 0);
    }
    MarkData mark{};
    EXPECT_EQ(ten.GetTipDt(0, &mark), 0);
    EXPECT_EQ(mark.count, 8);
    EXPECT_EQ(mark.items[7].Point.x, 7);
    EXPECT_EQ(shape.GetTipDt(1, &mark), 1);
    EXPECT_EQ(mark.count, 3);
    EXPECT_EQ(empty.GetTipDt(0, &mark), 0);
    // The whole shape from the mark, whatever part is named; the split goes when it lies
    // past the new items.
    ten.SetTipDt(1, &mark);
    // There was no split before, so the three items are the start shape although the end was
    // named. Index 1 is (3, 4) turned to (-3, -4).
    EXPECT_EQ(ten.GetCount(), 3);
    EXPECT_NEAR(PointAt(ten, 1).x, -3, 1e-12);
    CQoTipInfo split = Shape();
    split.BuildEntTip();
    mark.count = 2;
    split.SetTipDt(0, &mark);
    // The split was 3 and only two items came, so it is dropped and both belong to the start
    // shape.
    EXPECT_EQ(split.GetCount(), 2);
    EXPECT_EQ(split.GetTipCount(1, nullptr), 0);

    CQoTipInfo boxed;
    const DRect r{{4, 3}, {1, 1}};  // corners either way round
    boxed.AddDt(&r, 5);
    const DtLine l{{0, 0}, {2, 2}};
    boxed.AddDt(&l, 5);
    CQoDtb records;
    // A record held beforehand, to show that the database is emptied before the part is written.
    const DtLine old{{9, 9}, {9, 8}};
    CQoDtbRecord stale;
    stale.SetDtLine(&old);
    records.SetRecord(1, stale.GetDtbRecordPtr());
    ASSERT_EQ(boxed.GetTipDt(0, &records), 1);
    // The records in order; the old one is gone.
    std::vector<CQoDtbRecord> got;
    records.LoopPtr(
        kLoopFullRead, 0xFFFF,
        [](std::uint32_t, CQoDtb*, std::uint32_t, const DtbRecord* r, long data) {
            reinterpret_cast<std::vector<CQoDtbRecord>*>(data)->emplace_back(*r);
            return 0;
        },
        reinterpret_cast<long>(&got), 1);
    ASSERT_EQ(got.size(), 2u);
    ASSERT_EQ(got[0].GetEtype(), kEtypePolyLine);
    EXPECT_EQ(got[1].GetEtype(), kEtypeLine);
    const CQoDtbRecord& polyline = got[0];
    CDtPolyLine outline;
    DRect extent{};
    ASSERT_EQ(polyline.GetDtPolyLine(&outline, &extent), 1);
    ASSERT_EQ(outline.GetCount(), 4);
    EXPECT_NE(outline.IsClose(), 0);
    // Point 0 is the lower left corner and point 2 the one opposite, whichever corner the
    // rectangle named first.
    DPoint lowerLeft{}, upperRight{};
    outline.GetPoint(0, &lowerLeft);
    outline.GetPoint(2, &upperRight);
    EXPECT_EQ(lowerLeft.x, 1);
    EXPECT_EQ(lowerLeft.y, 1);
    EXPECT_EQ(upperRight.x, 4);
    EXPECT_EQ(upperRight.y, 3);
    EXPECT_EQ(extent.Max.x, 4);
    // The elements were added with attribute 5, which does not reach the records.
    EXPECT_EQ(polyline.GetPen(), 0);
    // An empty part is refused before the database is emptied, so the two records stay.
    const std::uint32_t count = records.GetRecordCount();
    EXPECT_EQ(empty.GetTipDt(0, &records), 0);
    EXPECT_EQ(records.GetRecordCount(), count);

    // Elements of a part (a polyline's points take items of their own behind its head).
    const auto elements = [](CQoTipInfo& shape, int end) {
        int n = 0;
        shape.LoopTip(
            [](int, int, DtElem*, long user) {
                ++*reinterpret_cast<int*>(user);
                return 0;
            },
            reinterpret_cast<long>(&n), end);
        return n;
    };
    // Without a split the records are the whole shape, for the end shape all of it.
    CQoTipInfo fromRecords = Shape();
    // The three points go, the split becomes 0, and both records make up the end shape.
    fromRecords.SetTipDt(1, &records);
    EXPECT_EQ(fromRecords.GetTipCount(0, nullptr), 0);
    EXPECT_EQ(elements(fromRecords, 1), 2);
    // With one they replace the start shape, and the end shape follows them.
    CQoTipInfo kept = Shape();
    kept.BuildEntTip();
    kept.SetTipDt(0, &records);
    EXPECT_EQ(elements(kept, 0), 2);
    EXPECT_EQ(elements(kept, 1), 3);
}

TEST(TipInfoCtrl, NumbersNamesAndKinds) {
    CQoTipInfoCtrl ctrl;
    ctrl.SetDefault();
    // Free numbers are given from 16 up, while Add itself answers with the index in the table.
    EXPECT_EQ(ctrl.Add(Shape("a"), 0), 0);
    EXPECT_EQ(ctrl[0].GetNo(), 16);
    EXPECT_EQ(ctrl.Add(Shape("b"), -1), 1);
    EXPECT_EQ(ctrl[1].GetNo(), 17);
    // The name decides here: 20 is free, but "a" is held.
    EXPECT_EQ(ctrl.Add(Shape("a"), 20), -1);
    EXPECT_EQ(ctrl.Add(Shape("c"), 3), 2);
    EXPECT_EQ(ctrl.Add(Shape("d"), 3), -1);
    // Tips and Tipe hold six bits: 64 and above would alias other shapes.
    EXPECT_EQ(ctrl.Add(Shape("e"), 64), 3);
    // 16 and 17 are held, so the request for 64 ends at 18.
    EXPECT_EQ(ctrl[3].GetNo(), 18);
    EXPECT_EQ(ctrl.Add(Shape("f"), 255), 4);
    EXPECT_EQ(ctrl[4].GetNo(), 19);
    EXPECT_EQ(ctrl.Add(Shape("g"), 63), 5);
    EXPECT_EQ(ctrl[5].GetNo() & ~CQoTipInfoCtrl::kTipMask, 0u);
    CQoTipInfoCtrl full;
    // 16 to 63 are 48 numbers; one more shape finds none free.
    for (int i = 0; i < 48; ++i) EXPECT_GE(full.Add(Shape(std::to_string(i).c_str()), -1), 0);
    EXPECT_EQ(full.Add(Shape("x"), -1), -1);

    EXPECT_STREQ(ctrl.GetTipName(3), "下矢印");  // the system shape answers for 3
    EXPECT_STREQ(ctrl.GetTipName(0), "なし");
    EXPECT_STREQ(ctrl.GetTipName(17), "b");
    EXPECT_EQ(ctrl.GetTipName(40), nullptr);
    EXPECT_EQ(CQoTipInfoCtrl::GetSysTipName(16), nullptr);
    EXPECT_EQ(ctrl.GetTipKind(4), -2);
    EXPECT_EQ(ctrl.GetTipKind(7), -1);
    EXPECT_EQ(ctrl.GetTipKind(40), 0);
    ctrl[1].SetKind(1);
    EXPECT_EQ(ctrl.GetTipKind(17), -2);
    EXPECT_EQ(ctrl.GetTipKind(16), -1);

    EXPECT_EQ(ctrl.TipUsed(0), 1);
    // Clears bit 4, which belongs to system shape 5; shape 6 keeps its bit.
    ctrl.SetTipUsedFlag(0x7FFF & ~(1u << 4));
    EXPECT_EQ(ctrl.TipUsed(5), 0);
    EXPECT_EQ(ctrl.TipUsed(6), 1);
    // A user shape does not look at that mask but at its own flag, which is still off.
    EXPECT_EQ(ctrl.TipUsed(16), 0);
    ctrl[0].SetSelUsed(1);
    EXPECT_EQ(ctrl.TipUsed(16), 1);
}

TEST(TipInfoCtrl, SizesRescaleTheirKind) {
    CQoTipInfoCtrl ctrl;
    ctrl.SetDefault();
    ctrl.Add(Shape("arrow"), -1);
    CQoTipInfo circle = Shape("circle");
    circle.SetKind(1);
    ctrl.Add(circle, -1);
    // One zero side is enough for a refusal.
    const DSize zero{0, 5};
    EXPECT_EQ(ctrl.SetTipSize(&zero, 1), 0);
    const DSize wider{20, 5};
    // Only the arrow shape is zoomed, by 2 in x and 1 in y: (3, 4) gives (6, 4), while the circle
    // shape keeps its x of 3.
    EXPECT_EQ(ctrl.SetTipSize(&wider, 1), 1);
    EXPECT_EQ(PointAt(ctrl[0], 1).x, 6);
    EXPECT_EQ(PointAt(ctrl[0], 1).y, 4);
    EXPECT_EQ(PointAt(ctrl[1], 1).x, 3);
    DSize size{};
    ctrl.GetTipSize(&size);
    EXPECT_EQ(size.cx, 20);
    // Now the circle shape doubles, so its point (5, -6) ends at y = -12 and the arrow's stays at
    // -6.
    EXPECT_EQ(ctrl.SetTipSize(10.0, 1), 1);
    EXPECT_EQ(PointAt(ctrl[1], 2).y, -12);
    EXPECT_EQ(PointAt(ctrl[0], 2).y, -6);
    EXPECT_EQ(ctrl.SetTipSize(0.0, 1), 0);
    EXPECT_EQ(ctrl.GetTipSize(), 10);
    // A header never set scales nothing.
    CQoTipInfoCtrl unset;
    unset.Add(Shape(), -1);
    EXPECT_EQ(unset.SetTipSize(&wider, 1), 1);
    EXPECT_EQ(PointAt(unset[0], 1).x, 3);
}

TEST(TipInfoCtrl, BlockRoundTripsAndFailsOnDamage) {
    // The header of the defaults and one point shape "a" under 16.
    const Bytes bytes = HexBytes(
        "0D 40546970496E666F4374726C40 01000000"
        "FF7F0000 00002041 0000A040 0000A040"
        "00000000000000000000000000000000 00000000000000000000000000000000"
        "00000000000000000000000000000000 00000000000000000000000000000000"
        "01000000"
        "09 40546970496E666F40 01000000 01 61 10000000 00000000 00010000 FFFFFFFF"
        "0D 40516F456C656D417272617940 01000000 01000000"
        "000000000000F03F 0000000000000040 0000000000000000 0000000000000000"
        "0000000000000000 0000000000000000 0000000000000000 0000000000000000"
        "0000"
        "00000000000000000000000000000000");
    CQoTipInfoCtrl ctrl;
    Load(bytes, [&](CArchive& ar) { ctrl.Serialize(ar); });
    ASSERT_EQ(ctrl.GetCount(), 1u);
    EXPECT_EQ(ctrl[0].IsKindCircle(), 1);
    EXPECT_EQ(PointAt(ctrl[0], 0).y, 2);
    EXPECT_EQ(ctrl.GetTipUsedFlag(), 0x7FFFu);
    // Reading and storing again must give the same bytes, which ties both directions to one
    // layout.
    EXPECT_EQ(Store([&](CArchive& ar) { ctrl.Serialize(ar); }), bytes);

    // The tag takes 14 bytes with its length, the version 4, the header 80 and the count 4, so the
    // first record begins at 102. A cut at 60 falls inside the header, 104 hits the record's tag
    // and 113 its version, and the last cut lies in the closing reserved bytes. With headBytes 0
    // the table must be empty after each damage, the shape added beforehand included.
    qo_table_testing::ExpectDamageFails<CQoTipInfoCtrl>(
        bytes,
        {
            {3, 'X', CArchiveException::badIndex},
            {14, 2, CArchiveException::badSchema},
            {60, -1, CArchiveException::badIndex},  // header short
            {104, 'X', CArchiveException::badIndex},
            {113, 9, CArchiveException::badSchema},
            {bytes.size() - 4, -1, CArchiveException::endOfFile},
        },
        0, [](CQoTipInfoCtrl& t) { t.Add(Shape(), -1); },
        [](const CQoTipInfoCtrl& t) { return static_cast<int>(t.GetCount()); });
}

// A figure of data version 1 keeps its line-end settings in its settings block: the table
// writes nothing, and reading only empties it and leaves the archive where it was. From
// version 2 on the block is there.
TEST(TipInfoCtrl, AFigureOfDataVersion1HasNoBlock) {
    CQoFig fig{-1, DefaultFigServices()};
    CQoTipInfoCtrl& ctrl = *fig.GetTipInfoCtrl();
    ASSERT_GE(ctrl.Add(Shape(), -1), 0);
    // Stored before the data version is changed, so this is a full block. Tag, version, header and
    // count take 102 bytes; more than that means a record follows.
    const Bytes block = Store([&](CArchive& ar) { ctrl.Serialize(ar); });
    ASSERT_GT(block.size(), 102u);
    for (const std::uint32_t version : {0u, 1u}) {
        SCOPED_TRACE(version);
        fig.GetFigInt()->RefFigCtrl()->DataVersion = version;
        // Gives the table something to lose, since the load in the pass before has emptied it.
        ASSERT_GE(ctrl.Add(Shape(version == 0 ? "a" : "b"), -1), 0);
        EXPECT_TRUE(Store([&](CArchive& ar) { ctrl.Serialize(ar); }).empty());
        std::uint8_t next = 0;
        Load(block, [&](CArchive& ar) {
            ctrl.Serialize(ar);
            // Takes the byte behind whatever Serialize read; getting the block's first byte shows
            // that it read nothing.
            ar >> next;
        });
        EXPECT_EQ(ctrl.GetCount(), 0u);
        EXPECT_EQ(next, 0x0D);  // the tag's length, not read
    }
    fig.GetFigInt()->RefFigCtrl()->DataVersion = 2;
    Load(block, [&](CArchive& ar) { ctrl.Serialize(ar); });
    // The same block that was passed over before is now read, and its one shape is back.
    EXPECT_EQ(ctrl.GetCount(), 1u);
}

}  // namespace
