/*
 * Checks the store of loose elements: what is written reads back as the same kind only, an update
 * has to fit the record's old length, and a removal either leaves a gap in the numbering or closes
 * it. Each test builds its own stores and counts on records being numbered from 0 in writing
 * order.
 */
#include "cad/kernel/dtb/element_dtb.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ElementDtb, RecordsReadBackOnlyAsTheirKind) {
    CQoElementDtb db;
    const DtLine l{{1, 2}, {3, 4}};
    const DtArc a{{0, 0}, 5, 10, 80, 1};
    const DtEllipse e{{1, 1}, 4, 2, 30, 0, 90, 0};
    ASSERT_EQ(db.Write(&l), 1);
    ASSERT_EQ(db.Write(&a), 1);
    ASSERT_EQ(db.Write(&e), 1);
    int kind = 0;
    unsigned long len = 0;
    db.GetDt(1, &kind, &len);
    EXPECT_EQ(len, 42u);
    db.GetDt(2, &kind, &len);
    EXPECT_EQ(len, 58u);
    DPoint p;
    EXPECT_EQ(db.Read(0, &p), 0);
    DtLine back;
    ASSERT_EQ(db.Read(0, &back), 1);
    EXPECT_EQ(back.End.y, 4.0);
    CQoElem el;
    ASSERT_EQ(db.Read(1, &el), 1);
    EXPECT_EQ(el.GetType(), kDtElemArc);
    EXPECT_EQ(el.m_Arc.Condition, 1);
    // The 1 means that nothing was refused, not that a record was added: the count stays at 3.
    EXPECT_EQ(db.Write(CQoElem()), 1);
    EXPECT_EQ(db.GetCount(), 3u);
}

TEST(ElementDtb, PolylinesKeepOnlyTheClosedBitAndUpdateInPlace) {
    CQoElementDtb db;
    std::vector<DPoint> pts;
    for (int i = 0; i < 10; ++i) pts.push_back(DPoint{double(i), double(i * i)});
    CDtPolyLine pl(pts.data(), 10, 1);
    pl.SetCondition(0x1005);
    ASSERT_EQ(db.Write(pl), 1);
    unsigned long len = 0;
    db.GetDt(0, nullptr, &len);
    EXPECT_EQ(len, 10u + 160u);
    CDtPolyLine back;
    ASSERT_EQ(db.Read(0, &back), 1);
    EXPECT_EQ(back.GetCount(), 10);
    EXPECT_EQ(back.GetCondition(), 1);

    // Twelve points need 10 + 16 * 12 = 202 bytes, more than the 170 of the record, so the old ten
    // must survive the refused update.
    const CDtPolyLine twelve(std::vector<DPoint>(12, DPoint{7, 7}).data(), 12, 0);
    EXPECT_EQ(db.Update(0, twelve), 0);
    ASSERT_EQ(db.Read(0, &back), 1);
    EXPECT_EQ(back.GetCount(), 10);
    const CDtPolyLine eight(pts.data() + 2, 8, 0);
    EXPECT_EQ(db.Update(0, eight), 1);
    ASSERT_EQ(db.Read(0, &back), 1);
    EXPECT_EQ(back.GetCount(), 8);
    DPoint first;
    back.GetPoint(0, &first);
    EXPECT_EQ(first.y, 4.0);

    // 4096 points take 65546 bytes and 4095 take 65530, one on either side of 64 KiB.
    const CDtPolyLine huge(std::vector<DPoint>(4096, DPoint{0, 0}).data(), 4096, 0);
    EXPECT_EQ(db.Write(huge), 0);
    const CDtPolyLine most(std::vector<DPoint>(4095, DPoint{0, 0}).data(), 4095, 0);
    EXPECT_EQ(db.Write(most), 1);
}

TEST(ElementDtb, DeleteMarksOrCompactsAndLoopReadSkipsAndStops) {
    auto fill = [](CQoElementDtb* db) {
        for (int i = 0; i < 4; ++i) {
            const DPoint p{double(i), 0};
            db->Write(&p);
        }
    };
    CQoElementDtb db;
    fill(&db);
    EXPECT_EQ(db.Delete(1, 0), 1);
    EXPECT_EQ(db.GetCount(), 4u);
    DPoint p;
    EXPECT_EQ(db.Read(1, &p), 0);
    std::vector<unsigned long> seen;
    auto visit = [](unsigned long n, CQoElem*, long user) {
        auto* v = reinterpret_cast<std::vector<unsigned long>*>(user);
        v->push_back(n);
        // Record 1 is already skipped as deleted, and the negative result at 2 keeps record 3 from
        // being visited.
        return n == 2 ? -1 : 0;
    };
    EXPECT_EQ(db.LoopRead(visit, reinterpret_cast<long>(&seen)), -1);
    EXPECT_EQ(seen, (std::vector<unsigned long>{0, 2}));

    CQoElementDtb c;
    fill(&c);
    EXPECT_EQ(c.Delete(1, 1), 1);
    EXPECT_EQ(c.GetCount(), 3u);
    // The former record 2 has moved up to number 1.
    ASSERT_EQ(c.Read(1, &p), 1);
    EXPECT_EQ(p.x, 2.0);
    EXPECT_EQ(c.Delete(9, 1), 0);
}
