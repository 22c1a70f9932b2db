// The basic element records: their initial data and its bytes, one kind per record, the
// point's fill word, the ellipse's line ends, circles from three elements, and the blocks
// kept through the figure file (a short or oversized stored block is refused).
#include "cad/converters/records/zucv_element_rec.h"

#include <gtest/gtest.h>

#include "cad/converters/records/records_testing.h"
#include "cad/convkernel/model/zucv_dt3d.h"

namespace {

using records_testing::BytesOf;
using records_testing::ExAttrBytes;
using records_testing::HexBytes;

// 3.04 four times, 9.46, sixteen zero bytes.
const char kDefaultTipHex[] =
    "52b81e85eb510840 52b81e85eb510840 52b81e85eb510840 52b81e85eb510840 ec51b81e85eb2240"
    "00000000000000000000000000000000";

TEST(ZuCvElementRec, InitialDataOfEachKind) {
    auto line = [](CZuCvRecord& r) { return CZuCvRecord::KindView<CZuCvLineRec>(r).InitZuCvRecord(); };
    auto arc = [](CZuCvRecord& r) { return CZuCvRecord::KindView<CZuCvArcRec>(r).InitZuCvRecord(); };
    auto poly = [](CZuCvRecord& r) { return CZuCvRecord::KindView<CZuCvPolylineRec>(r).InitZuCvRecord(); };
    auto ell = [](CZuCvRecord& r) { return CZuCvRecord::KindView<CZuCvEllipseRec>(r).InitZuCvRecord(); };
    auto pnt = [](CZuCvRecord& r) { return CZuCvRecord::KindView<CZuCvPointRec>(r).InitZuCvRecord(); };
    const std::string zeros(112, '0');
    const struct {
        int (*init)(CZuCvRecord&);
        const char* procName;
        int etype, dataType;
        std::string hex;
    } cases[] = {
        {line, kZuCvLineEntityProc, 2, 3, kDefaultTipHex},
        {arc, kZuCvArcEntityProc, 4, 5, kDefaultTipHex},
        {poly, kZuCvPolylineEntityProc, 0x20, 4, kDefaultTipHex},
        {ell, kZuCvEllipseEntityProc, 0x10, 6, kDefaultTipHex},
        {pnt, kZuCvPointEntityProc, 1, 1, zeros},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.procName);
        CZuCvLineRec rec;  // every kind shares the record's layout
        ASSERT_EQ(c.init(rec), 1);
        EXPECT_EQ(rec.GetEtype(), c.etype);
        EXPECT_EQ(rec.GetZuCvDataType(), c.dataType);
        EXPECT_EQ(rec.GetCondition() & 0x80000040u, 0x80000040u);
        EXPECT_STREQ(rec.GetEntityProcName(), c.procName);
        EXPECT_EQ(ExAttrBytes(rec), HexBytes(c.hex));
        if (c.etype == kEtypePolyLine) {  // the database takes no polyline without points
            const DPoint a{0, 0}, b{5, 5};
            rec.DtPolyLinePointAdd(&a);
            rec.DtPolyLinePointAdd(&b);
        }

        // Through the figure file with its data type, block and bits intact.
        records_testing::ThroughFigureFile(rec, [&](CZuCvRecord& back) {
            EXPECT_EQ(back.GetEtype(), c.etype);
            EXPECT_EQ(back.GetZuCvDataType(), c.dataType);
            EXPECT_EQ(back.GetCondition() & 0x80000040u, 0x80000040u);
            EXPECT_EQ(ExAttrBytes(back), HexBytes(c.hex));
        });
    }
}

TEST(ZuCvElementRec, ARecordIsOfOneKindOnly) {
    CZuCvLineRec rec;
    ASSERT_EQ(rec.InitZuCvRecord(), 1);
    ZuCv_LineData line;
    ASSERT_EQ(rec.GetZuCvLineData(&line), 1);
    EXPECT_EQ(BytesOf(line), HexBytes(kDefaultTipHex));
    EXPECT_EQ(BytesOf(*rec.GetZuCvLineData()), HexBytes(kDefaultTipHex));

    CZuCvArcRec asArc(rec);
    EXPECT_EQ(asArc.IsZuCvArcRec(), 0);
    ZuCv_ArcData untouched{};
    untouched.TipInfo.StartArrow = 77;
    const auto before = BytesOf(untouched);
    EXPECT_EQ(asArc.GetZuCvArcData(&untouched), 0);
    EXPECT_EQ(BytesOf(untouched), before);
    EXPECT_EQ(asArc.GetZuCvArcData(), nullptr);
    EXPECT_EQ(asArc.SetZuCvArcData(&untouched), 0);
    EXPECT_STREQ(asArc.GetEntityProcName(), kZuCvLineEntityProc);
    EXPECT_EQ(asArc.SetInitRecData(), 0);
    EXPECT_EQ(asArc.GetZuCvDataType(), 3);  // a refused block sets no type

    // A record made fresh becomes the other kind.
    EXPECT_EQ(asArc.InitZuCvRecord(), 1);
    EXPECT_EQ(asArc.IsZuCvArcRec(), 1);
}

TEST(ZuCvElementRec, StoredBlocksOfAnotherSizeAreRefused) {
    for (std::uint32_t size : {40u, 55u, 57u, 200u}) {
        SCOPED_TRACE(size);
        CZuCvArcRec rec;
        rec.InitZuCvRecord();
        const std::vector<std::uint8_t> bytes(size, 0x11);
        ASSERT_EQ(rec.SetZuCvEntityProc(kZuCvArcEntityProc, bytes.data(), size), 1);
        EXPECT_EQ(rec.IsZuCvArcRec(), 1);  // the kind still shows
        EXPECT_EQ(rec.GetZuCvArcData(), nullptr);
        ZuCv_ArcData out{};
        EXPECT_EQ(rec.GetZuCvArcData(&out), 0);
        EXPECT_EQ(out.TipInfo.StartArrow, 0.0);
    }
}

TEST(ZuCvElementRec, PointFillWordAndHeight) {
    CZuCvPointRec bare;
    EXPECT_EQ(bare.GetFillNo(), -1);
    EXPECT_EQ(bare.GetFillColorNo(), -1);
    EXPECT_EQ(bare.GetFillStyleNo(), -1);
    EXPECT_EQ(bare.SetFillNo(3), 0);

    CZuCvPointRec rec;
    ASSERT_EQ(rec.InitZuCvRecord(), 1);
    EXPECT_EQ(rec.IsZuCvPointRec(), 1);
    ASSERT_EQ(rec.SetFillNo(0x3007), 1);
    EXPECT_EQ(rec.GetFillColorNo(), 7);
    EXPECT_EQ(rec.GetFillStyleNo(), 3);
    ASSERT_EQ(rec.SetFillColorNo(5), 1);
    EXPECT_EQ(rec.GetFillNo(), 0x3005);
    ASSERT_EQ(rec.SetFillStyleNo(2), 1);
    EXPECT_EQ(rec.GetFillNo(), 0x2005);

    const DPoint p{12.5, -3};
    rec.SetDtPoint(&p);
    rec.GetZuCvPointData()->Z = 4.25;
    CZuCvDtPoint3D p3;
    ASSERT_EQ(rec.GetPoint3D(&p3), 1);
    EXPECT_EQ(p3.x, 12.5);
    EXPECT_EQ(p3.y, -3);
    EXPECT_EQ(p3.z, 4.25);
    EXPECT_EQ(bare.GetPoint3D(&p3), 0);
}

TEST(ZuCvElementRec, EllipseLineEndsKeepTheTail) {
    CZuCvEllipseRec rec;
    ASSERT_EQ(rec.InitZuCvRecord(), 1);
    rec.GetZuCvEllipseData()->Reserve[15] = 0xAB;
    const _ZuCvTipInfo tips{1, 2, 3, 4, 30};
    ASSERT_EQ(rec.SetTipInfo(&tips), 1);
    _ZuCvTipInfo back{};
    ASSERT_EQ(rec.GetTipInfo(&back), 1);
    EXPECT_EQ(BytesOf(back), BytesOf(tips));
    EXPECT_EQ(rec.GetZuCvEllipseData()->Reserve[15], 0xAB);
    CZuCvEllipseRec bare;
    EXPECT_EQ(bare.GetTipInfo(&back), 0);
    EXPECT_EQ(bare.SetTipInfo(&tips), 0);
}

CQoDtbRecord PointRec(double x, double y) {
    CQoDtbRecord rec;
    const DPoint p{x, y};
    rec.SetEtype(kEtypePoint);
    rec.SetDtPoint(&p);
    return rec;
}

CQoDtbRecord LineRec(DPoint a, DPoint b) {
    CQoDtbRecord rec;
    const DtLine l{a, b};
    rec.SetEtype(kEtypeLine);
    rec.SetDtLine(&l);
    return rec;
}

TEST(ZuCvElementRec, CirclesFromThreeElements) {
    DtArc out[32];
    // Three points on the circle of radius 5 about (1, 1), given in any order of kinds.
    CQoDtbRecord a = PointRec(6, 1), b = PointRec(1, 6), c = PointRec(-4, 1);
    ASSERT_EQ(CZuCvArcRec::GenerateCircle(a, b, c, 0, out), 1);
    EXPECT_NEAR(out[0].Center.x, 1, 1e-9);
    EXPECT_NEAR(out[0].Center.y, 1, 1e-9);
    EXPECT_NEAR(out[0].R, 5, 1e-9);
    EXPECT_EQ(out[0].As, 0);
    EXPECT_EQ(out[0].Ae, 360);
    EXPECT_EQ(out[0].Condition, kDtFull);

    // A radius and two points: too far apart, then close enough; the empty record may
    // come anywhere.
    CQoDtbRecord radius, p = PointRec(0, 0), q = PointRec(10, 0);
    EXPECT_EQ(CZuCvArcRec::GenerateCircle(p, radius, q, 4, out), 0);
    ASSERT_EQ(CZuCvArcRec::GenerateCircle(p, q, radius, 6, out), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(out[i].R, 6, 1e-12);
        EXPECT_EQ(out[i].Condition, kDtFull);
        EXPECT_EQ(out[i].Ae, 360);
    }

    // A point and two lines: the circles through the point touching both axes.
    CQoDtbRecord x = LineRec({0, 0}, {10, 0}), y = LineRec({0, 0}, {0, 10}), pt = PointRec(2, 1);
    const int n = CZuCvArcRec::GenerateCircle(x, pt, y, 0, out);
    ASSERT_EQ(n, 2);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(out[i].Center.x, out[i].R, 1e-9);

    // Two records standing for the radius, or a text, give nothing.
    CQoDtbRecord empty1, empty2, text;
    text.SetEtype(kEtypeChar);
    EXPECT_EQ(CZuCvArcRec::GenerateCircle(empty1, empty2, p, 3, out), 0);
    EXPECT_EQ(CZuCvArcRec::GenerateCircle(text, p, q, 0, out), 0);
}

}  // namespace
