// Clothoid and number records: their blocks and bytes, the clothoid's polyline against
// the clothoid code itself, number frames and widths, and the old number block.
#include <cmath>

#include <gtest/gtest.h>

#include "cad/converters/records/records_testing.h"
#include "cad/converters/records/zucv_clothoid_rec.h"
#include "cad/converters/records/zucv_number_rec.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

using records_testing::Bytes;
using records_testing::BytesOf;
using records_testing::ExAttrBytes;
using records_testing::HexBytes;

// An absent attribute and an empty one both come back as an empty vector, so a missing block shows
// up as a failed byte comparison and not as a null access.
Bytes SubBytes(const CQoDtbRecord& rec, const char* name) {
    std::uint32_t size = 0;
    const auto* p = static_cast<const std::uint8_t*>(rec.GetSubExAttr(name, &size));
    return p != nullptr ? Bytes(p, p + size) : Bytes();
}

TEST(WardleRec, NewRecordAndItsPolyline) {
    CWardleRec bare;
    EXPECT_EQ(bare.MakePolyline(), -1);

    CWardleRec rec;
    ASSERT_EQ(rec.InitZuCvRecord(), 1);
    EXPECT_EQ(rec.GetEtype(), kEtypePolyLine);
    EXPECT_EQ(rec.IsWardleRec(), 1);
    EXPECT_EQ(rec.GetCondition() & 0x40u, 0x40u);
    // Version 10001 is 0x2711, stored low byte first as 11 27 00 00. The 192 zero digits are 96
    // bytes: the 64-byte clothoid and the 32 reserve bytes, which makes 100 in all.
    EXPECT_EQ(SubBytes(rec, kWardleSubEntityProc), HexBytes("11270000" + std::string(192, '0')));
    EXPECT_EQ(ExAttrBytes(rec), Bytes(56, 0));

    DtZuClothoid dt{};
    dt.Base = {100, 50};
    dt.Angle = 30;
    dt.A = 60;
    dt.StartLength = 0;
    dt.EndLength = 40;
    dt.Terms = 8;
    dt.Pitch = 2;
    // This overwrites the clothoid inside the block that InitZuCvRecord stored; on the bare record
    // above the same call would change nothing.
    rec.SetDtClothoid(&dt);
    ASSERT_NE(rec.RefDtClothoid(), nullptr);
    // The block is packed: its value is copied out before it is compared.
    const double a = rec.RefDtClothoid()->A;
    EXPECT_EQ(a, 60);

    // The same points as the clothoid code gives for the block's clothoid.
    CDtPolyLine direct;
    // Both sides start from the same parameter bytes, so the coordinates below are compared
    // exactly, without a tolerance.
    const int want = clo_MakePolyline(&dt, &direct);
    ASSERT_GT(want, 2);
    ASSERT_EQ(rec.MakePolyline(), want);
    const DtPolyLine* poly = rec.GetDtPolyLine();
    ASSERT_EQ(poly->Count, want);
    for (int i = 0; i < want; ++i) {
        DPoint q{};
        direct.GetPoint(i, &q);
        EXPECT_EQ(poly->Points[i].x, q.x);
        EXPECT_EQ(poly->Points[i].y, q.y);
    }

    // The block has to survive the file byte for byte, because a reader regenerates the polyline
    // from it and must reach the same point count.
    records_testing::ThroughFigureFile(rec, [&](CZuCvRecord& back) {
        CWardleRec read(back);
        EXPECT_EQ(read.IsWardleRec(), 1);
        DtZuClothoid out{};
        ASSERT_EQ(read.GetDtClothoid(&out), 1);
        EXPECT_EQ(BytesOf(out), BytesOf(dt));
        EXPECT_EQ(read.MakePolyline(), want);
    });

    // A short block from a file is refused.
    CWardleRec shortRec;
    shortRec.InitZuCvRecord();
    // Four bytes hold the version alone. GetWardleData asks for exactly 100 bytes, and its null
    // travels through RefDtClothoid to the -1 of MakePolyline.
    shortRec.SetCarrowbyData(kWardleSubEntityProc, "\x11\x27\0\0", 4);
    EXPECT_EQ(shortRec.RefDtClothoid(), nullptr);
    EXPECT_EQ(shortRec.MakePolyline(), -1);
}

TEST(ZuCvNumberRec, BlockBytesFillAndOldForm) {
    CZuCvNumberRec rec;
    ASSERT_EQ(rec.InitZuCvRecord(), 1);
    EXPECT_EQ(rec.GetEtype(), kEtypeChar);
    EXPECT_EQ(rec.IsZuCvNumberRec(), 1);
    // The values set here land in a 56-byte block, low byte first: the type at offset 0, the fill
    // number from offset 10 as 05 30, and the lock angle after it. The bytes not set stay zero.
    ASSERT_EQ(rec.SetNumberType(3), 1);
    ASSERT_EQ(rec.SetFillNo(0x3007), 1);
    // The colour replaces the low part of the fill number and keeps the 0x3000 part: 0x3007 with
    // colour 5 becomes 0x3005.
    ASSERT_EQ(rec.SetFillColorNo(5), 1);
    EXPECT_EQ(rec.GetFillNo(), 0x3005);
    ASSERT_EQ(rec.SetLockAngle(0x01020304), 1);
    EXPECT_EQ(rec.GetLockAngle(), 0x01020304);
    // The lock angle lies unaligned at 14.
    EXPECT_EQ(ExAttrBytes(rec), HexBytes("03000000 00000000 0000 0530 0000 04030201" + std::string(76, '0')));

    LinAttr line{2, 7, 1, 3, 4, 0x1002};
    // With Flags at 0 the line attribute must not turn the record into an area. With Flags at 1
    // the same call adds bit 0x10, giving 0x11, and IsArea reports 1.
    rec.GetZuCvNumberData()->Flags = 0;
    ASSERT_EQ(rec.SetLineAttrRecord(nullptr, &line), 1);
    EXPECT_EQ(rec.GetZuCvNumberData()->Flags, 0);
    EXPECT_EQ(rec.IsArea(), 0);
    rec.GetZuCvNumberData()->Flags = 1;
    rec.SetLineAttrRecord(nullptr, &line);
    EXPECT_EQ(rec.GetZuCvNumberData()->Flags, 0x11);
    EXPECT_EQ(rec.IsArea(), 1);
    EXPECT_EQ(rec.GetFillStyleNo(), 1);

    ZuCvNumberAttr_Old old;
    // The old form starts with version 10001, then holds type 3, the line attribute, the flags
    // 0x11 as 11 00 and the lock angle; 28 zero bytes fill it up to 50.
    CZuCvNumberRec::TranslateNumberAttr(rec.GetZuCvNumberData(), &old);
    EXPECT_EQ(BytesOf(old), HexBytes("11270000 03000000 0207000103040210 1100 04030201" + std::string(56, '0')));
    ZuCvNumberAttr back;
    // The way back must restore the whole current block, so none of the values set above may be
    // lost in the old form.
    CZuCvNumberRec::TranslateNumberAttr(&old, &back);
    EXPECT_EQ(BytesOf(back), BytesOf(*rec.GetZuCvNumberData()));

    // Without a block the getters answer with fixed values, -1 for the fill and 0 for the lock
    // angle, and the setter reports failure with 0.
    CZuCvNumberRec bare;
    EXPECT_EQ(bare.GetFillNo(), -1);
    EXPECT_EQ(bare.GetLockAngle(), 0);
    EXPECT_EQ(bare.SetNumberType(1), 0);
}

TEST(ZuCvNumberRec, FontWidths) {
    // For kinds 1, 2 and -1 the width is shared among the characters, 12 / 3 = 4. Kinds 0 and 3
    // share out one and a half times the width, 12 * 1.5 / 4 = 4.5. Empty text must still give a
    // finite width, here 6.
    const struct {
        double width;
        int type;
        const char* text;
        double want;
    } cases[] = {
        {12, 1, "123", 4}, {12, 1, "12", 6}, {12, 2, "1234", 3}, {12, -1, "123", 4},
        {12, 0, "1234", 4.5}, {12, 0, "123", 6}, {12, 3, "12345", 3.6}, {12, 4, "", 6},
    };
    CZuCvNumberRec rec;
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(rec.GetFontWidth(c.width, c.type, c.text), c.want) << c.text;
}

TEST(ZuCvNumberRec, Frames) {
    CZuCvFig fig;
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int dtb = ctrl->FindName("STANDARD DTB");
    ArrangeParam place{};
    place.Zoom = {1, 1};
    const DPoint base{10, 20};
    ChrInfo info{};
    info.Height = 2;
    const double s = std::sqrt(13.0);

    const struct {
        int type;
        int etype;
        int points;
    } cases[] = {{0, kEtypeArc, 0}, {1, kEtypePolyLine, 3}, {2, kEtypePolyLine, 3}, {3, kEtypePolyLine, 4},
                 {4, kEtypePolyLine, 4}, {7, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CZuCvNumberRec rec;
        rec.InitZuCvRecord();
        rec.SetDtChar(&base, &info, 0);
        rec.SetDtCharString("12");
        rec.SetNumberType(c.type);
        // The count is taken before the call so that the first record ResolveFrame appends can be
        // read back as number before + 1.
        const long before = ctrl->GetPtr(dtb)->GetRecordCount();
        // Kind 7 returns 1 as well, so for it the unchanged record count is what shows that no
        // frame was written.
        ASSERT_EQ(rec.ResolveFrame(&place, ctrl, dtb), 1);
        const long count = ctrl->GetPtr(dtb)->GetRecordCount();
        if (c.etype == 0) {
            EXPECT_EQ(count, before);  // no frame for kind 7
            continue;
        }
        ASSERT_GT(count, before);  // a polyline's points take cells of their own
        CQoDtbRecord frame;
        ASSERT_GE(ctrl->Read(dtb, static_cast<std::uint32_t>(before + 1), &frame), 0);
        ASSERT_EQ(frame.GetEtype(), c.etype);
        if (c.etype == kEtypeArc) {
            EXPECT_NEAR(frame.GetDtArc()->R, s / 2, 1e-12);
            EXPECT_NEAR(s / 2, 1.803, 5e-4);
            EXPECT_EQ(frame.GetDtArc()->Center.x, 10);
            continue;
        }
        const DtPolyLine* poly = frame.GetDtPolyLine();
        ASSERT_EQ(poly->Count, c.points);
        EXPECT_NE(poly->Condition & kDtPolyClosed, 0);
        // With s about 3.606 the apex lies 2.404 from the base point's y of 20: at 17.596 for kind
        // 1 and at 22.404 for kind 2.
        const double apex = c.type == 1 ? 20 - 2 * s / 3 : 20 + 2 * s / 3;  // kind 1 points down
        // The triangles start at their apex; the four-sided kinds are checked for point count and
        // closure only.
        if (c.type == 1 || c.type == 2) {
            EXPECT_NEAR(poly->Points[0].y, apex, 1e-12);
        }
    }
    // The text is centred both ways.
    CZuCvNumberRec rec;
    // The alignment fields of info are zero and this record was not initialised, so the ones read
    // back below come from SetDtChar itself.
    rec.SetDtChar(&base, &info, 0);
    ChrInfo stored{};
    DPoint at{};
    int style = 0;
    rec.GetDtChar(&at, &stored, &style);
    EXPECT_EQ(stored.Attr.Vbase, 1);
    EXPECT_EQ(stored.Attr.Hbase, 1);
    EXPECT_EQ(stored.Attr.Hline, 1);
}

}  // namespace
