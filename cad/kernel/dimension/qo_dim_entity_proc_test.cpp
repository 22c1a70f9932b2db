// The dimension entity process: where the block lives and how it is read, kept in step
// and marked invalid, and the record slots that treat dimension records specially.
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "cad/kernel/dimension/qo_dim_entity_proc.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/figure/qo_fig_testing.h"
#include "cad/kernel/search/qo_sch.h"

namespace {

// Opens the typed read of a kind's block to the tests.
class TypedReader : public CQoDimEntityProc {
public:
    using CQoDimEntityProc::ReadTypedBlock;
};

// The entry name decides which process recognises the block. The default is the base class's own
// name, so a CQoDimEntityProc finds it, while passing another name builds a record whose block
// that process must ignore. A null block with size 0 gives an entry that exists but holds no data.
CQoDtbRecord LineWithBlock(const void* block, std::uint32_t size, const char* name = "CQoDimEntityProc") {
    CQoDtbRecord rec;
    rec.SetEtype(kEtypeLine);
    const DtLine line{{0, 0}, {10, 0}};
    rec.SetDtLine(&line);
    rec.SetEntityProc(name, block, size);
    return rec;
}

// The first four bytes hold the head flag word and the remaining bytes are 0x11, so a 32-bit field
// copied from the block reads 0x11111111 and one that was left alone reads 0. The size must be at
// least 4 for the memcpy; the smallest used here is 6.
std::vector<std::uint8_t> Block(std::uint32_t attr, std::uint32_t size) {
    std::vector<std::uint8_t> b(size, 0x11);
    std::memcpy(b.data(), &attr, 4);
    return b;
}

TEST(DimEntityProc, TypedReadOfAShortBlockIsInvalid) {
    TypedReader proc;
    // The sizes straddle two limits: 6 is below the 8-byte head, 20 lies between the head and the
    // full 56 bytes, and 60 runs past the full length. The last row has the right length and is
    // invalid through its flag alone.
    const struct {
        std::uint32_t attr;
        std::uint32_t size;
        int result;
        int invalid;
    } cases[] = {
        {DIMATTR_TEXT, 56, 1, 0},  // the whole record
        {DIMATTR_TEXT, 60, 1, 0},  // longer: the known part
        {DIMATTR_TEXT, 20, 1, 1},  // shorter than the record: no fixed-size copy past it
        {DIMATTR_TEXT, 6, 1, 1},   // not even a head
        {DIMATTR_TEXT | DIMATTR_INVALID, 56, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const std::vector<std::uint8_t> block = Block(c.attr, c.size);
        CQoDtbRecord rec = LineWithBlock(block.data(), c.size);
        DimTextAttr out{};
        // Starting at -1 shows that the reader writes the flag in the valid case too, since
        // neither expected value is -1.
        int invalid = -1;
        ASSERT_EQ(proc.ReadTypedBlock(&rec, &out, sizeof out, &invalid), c.result);
        EXPECT_EQ(invalid, c.invalid);
        // For the 20 and 6 byte rows the stored word is plain DIMATTR_TEXT, so the invalid bit
        // found in the output was set by the reader itself. Callers can therefore test either the
        // head or the separate flag.
        EXPECT_EQ((out.Head.DimAttr & DIMATTR_INVALID) != 0, c.invalid != 0);
        if (c.invalid != 0) EXPECT_EQ(out.Version, 0u);  // nothing beyond the head copied
        else EXPECT_EQ(out.Version, 0x11111111u);
    }
    // A record without a process entry gives result 0, which is distinct from the 1 returned for a
    // block that exists but is invalid.
    CQoDtbRecord none;
    none.SetEtype(kEtypeLine);
    DimTextAttr out{};
    int invalid = 0;
    EXPECT_EQ(proc.ReadTypedBlock(&none, &out, sizeof out, &invalid), 0);
}

// GetExAttr has a side effect on the record: looking up the block of a line also switches on
// DIMCOND_NOPARM, although the call reads like a plain getter.
TEST(DimEntityProc, BlockLookupMarksPartsAsNoFreeGeometry) {
    CQoDimEntityProc proc;
    const DimExAttr head{DIMATTR_DIM, 0};
    CQoDtbRecord line = LineWithBlock(&head, sizeof head);
    std::uint32_t size = 0;
    ASSERT_NE(proc.GetExAttr(&line, &size), nullptr);
    EXPECT_EQ(size, 8u);
    EXPECT_NE(line.GetCondition() & DIMCOND_NOPARM, 0u);
    EXPECT_EQ(proc.GetDimAttr(&line), DIMATTR_DIM);

    // A text with the same entry must stay parametrically editable, so the lookup leaves its
    // condition bit off.
    CQoDtbRecord text;
    text.SetEtype(kEtypeChar);
    text.SetEntityProc("CQoDimEntityProc", &head, sizeof head);
    proc.GetExAttr(&text, &size);
    EXPECT_EQ(text.GetCondition() & DIMCOND_NOPARM, 0u);

    // The block itself is well formed, but it sits under another class name. The lookup gives
    // null, and SetInvalidAttr reports 0 because it has no block of its own to change.
    CQoDtbRecord foreign = LineWithBlock(&head, sizeof head, "CQoDimTextProc");
    EXPECT_EQ(proc.GetExAttr(&foreign, &size), nullptr);
    EXPECT_EQ(proc.SetInvalidAttr(&foreign, 1), 0);
    // The block is 8 bytes and the buffer 4; the copying overload refuses with 0 instead of
    // delivering a cut-off head.
    std::uint8_t room[4];
    EXPECT_EQ(proc.GetExAttr(&line, room, sizeof room), 0);  // the block does not fit
}

// An entry without data must not block a move: the process drops the entry and then treats the
// record as plain geometry.
TEST(DimEntityProc, EmptyEntryFallsBackToPlainGeometry) {
    CQoDimEntityProc proc;
    CQoDtbRecord rec = LineWithBlock(nullptr, 0);
    // Even an empty entry switches the process condition on. Without this check the later test for
    // a cleared bit could pass without the entry having been dropped.
    ASSERT_NE(rec.GetCondition() & DIMCOND_PROCESS, 0u);
    const DPoint ofs{1, 2};
    EXPECT_EQ(proc.PrllRecord(&rec, &ofs), 1);
    EXPECT_EQ(rec.GetCondition() & DIMCOND_PROCESS, 0u);
    DtLine moved{};
    rec.GetDtLine(&moved);
    EXPECT_DOUBLE_EQ(moved.Start.y, 2);
}

// An invalid block's details are worthless, so the update cuts 56 bytes down to the 8-byte head
// and keeps the flag word, which still tells the kind and the invalid state. A valid block keeps
// its full length.
TEST(DimEntityProc, UpdateShrinksAnInvalidBlockToItsHead) {
    CQoDimEntityProc proc;
    const std::vector<std::uint8_t> bad = Block(DIMATTR_TEXT | DIMATTR_INVALID, 56);
    CQoDtbRecord rec = LineWithBlock(bad.data(), 56);
    EXPECT_EQ(proc.DtbUpdate(&rec), 1);
    EXPECT_EQ(rec.GetExAttrSize(), 8u);
    EXPECT_EQ(proc.GetDimAttr(&rec), DIMATTR_TEXT | DIMATTR_INVALID);

    const std::vector<std::uint8_t> good = Block(DIMATTR_TEXT, 56);
    CQoDtbRecord kept = LineWithBlock(good.data(), 56);
    EXPECT_EQ(proc.DtbUpdate(&kept), 1);
    EXPECT_EQ(kept.GetExAttrSize(), 56u);

    // Setting and clearing the bit must be a clean round trip: after both calls the word equals
    // DIMATTR_TEXT again, so the other flags survive.
    EXPECT_EQ(proc.SetInvalidAttr(&kept, 1), 1);
    EXPECT_NE(proc.GetDimAttr(&kept) & DIMATTR_INVALID, 0u);
    EXPECT_EQ(proc.SetInvalidAttr(&kept, 0), 1);
    EXPECT_EQ(proc.GetDimAttr(&kept), DIMATTR_TEXT);
}

// DIMCOND_NOPARM alone decides here: the same record and the same points are refused with 0 while
// the bit is on and accepted once it is off. A refusal must leave the geometry untouched, so
// Start.x stays 0; the accepted call moves it to -1.
TEST(DimEntityProc, ExtendRefusedOnFixedParts) {
    CQoDimEntityProc proc;
    const DimExAttr head{DIMATTR_DIM, 0};
    CQoDtbRecord rec = LineWithBlock(&head, sizeof head);
    const DPoint a{-1, 0}, b{11, 0};
    rec.ConditionON(DIMCOND_NOPARM);
    EXPECT_EQ(proc.Extend(&rec, &a, &b), 0);
    DtLine line{};
    rec.GetDtLine(&line);
    EXPECT_DOUBLE_EQ(line.Start.x, 0);
    rec.ConditionOFF(DIMCOND_NOPARM);
    EXPECT_NE(proc.Extend(&rec, &a, &b), 0);
    rec.GetDtLine(&line);
    EXPECT_DOUBLE_EQ(line.Start.x, -1);
}

// Zooming by 2 about the origin moves the centre from (5,5) to (10,10) in both passes. The radius
// stays 3 with flags 0 and becomes 6 with flags 1, so position and size are scaled independently.
TEST(DimEntityProc, BalloonKeepsItsRadiusUnlessShapesScale) {
    CQoDimEntityProc proc;
    const DimExAttr head{DIMATTR_BALLOON, 0};
    for (unsigned long flags : {0ul, 1ul}) {
        CQoDtbRecord rec;
        rec.SetEtype(kEtypeArc);
        const DtArc arc{{5, 5}, 3, 0, 360, kDtFull};
        rec.SetDtArc(&arc);
        rec.SetEntityProc("CQoDimEntityProc", &head, sizeof head);
        const DPoint origin{0, 0}, twice{2, 2};
        ASSERT_NE(proc.ZoomRecord(&rec, &origin, &twice, flags), 0);
        DtArc zoomed{};
        rec.GetDtArc(&zoomed);
        EXPECT_DOUBLE_EQ(zoomed.Center.x, 10) << flags;
        EXPECT_DOUBLE_EQ(zoomed.R, flags == 0 ? 3 : 6) << flags;
    }
}

// A hit needs both conditions: the part is hidden and the search mode carries the bit. The three
// calls drop one condition, meet both, then drop the other.
TEST(DimEntityProc, HiddenPartsAreHitWhenTheSearchAsks) {
    CQoDimEntityProc proc;
    const DimExAttr head{DIMATTR_DIM, 0};
    CQoDtbRecord rec = LineWithBlock(&head, sizeof head);
    CQoSch sch;
    const DRect r{{0, 0}, {1, 1}};
    const DPoint p{0, 0};
    // Both outputs start at 5 so that the zeros expected after a hit prove they were written.
    double dist = 5;
    int flags = 5;
    sch.SetMode(0, 0x10000);
    EXPECT_EQ(proc.DistCheckRect(&r, &rec, &p, &sch, &dist, &flags), 0);  // visible
    rec.ConditionON(DIMCOND_HIDDEN);
    EXPECT_EQ(proc.DistCheckRect(&r, &rec, &p, &sch, &dist, &flags), 1);
    EXPECT_EQ(dist, 0);
    EXPECT_EQ(flags, 0);
    sch.SetMode(0, 0);
    EXPECT_EQ(proc.DistCheckRect(&r, &rec, &p, &sch, &dist, &flags), 0);
}

// A null record yields an object with entity type 0, a record with a matching entry yields one
// that has taken over the head flags, and a foreign entry yields null. The caller owns the result,
// hence the unique_ptr.
TEST(DimEntityProc, CreatesTheObjectOfTheRecord) {
    CQoDimEntityProc proc;
    std::unique_ptr<CQoDimEntity> unbound(proc.CreateDimObject(nullptr));
    ASSERT_NE(unbound, nullptr);
    EXPECT_EQ(unbound->GetEtype(), 0);
    const DimExAttr head{DIMATTR_EXTLINE | DIMATTR_FIRST, 0};
    const CQoDtbRecord rec = LineWithBlock(&head, sizeof head);
    std::unique_ptr<CQoDimEntity> bound(proc.CreateDimObject(&rec));
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->GetDimAttr(), DIMATTR_EXTLINE | DIMATTR_FIRST);
    const CQoDtbRecord foreign = LineWithBlock(&head, sizeof head, "CQoDimTextProc");
    EXPECT_EQ(proc.CreateDimObject(&foreign), nullptr);
}

// The part is written between WriteNodeBegin and WriteNodeEnd, which makes it a child of the node.
// The node itself gets no process entry, so tests that need a dimension as father must add one.
class DimEntityProcDtb : public ::testing::Test {
protected:
    void SetUp() override {
        dtb = fig.dtbCtrl.Create(kStandardDtbName);
        fig.ClearUndo();
        std::uint32_t node = 0;
        ASSERT_GT(fig.dtbCtrl.WriteNodeBegin(dtb, 0, "BaseModule::Dimension::Line", 0, &node), 0);
        const DimExAttr head{DIMATTR_DIM, 0};
        CQoDtbRecord rec = LineWithBlock(&head, sizeof head);
        part = fig.dtbCtrl.Write(dtb, &rec);
        fig.dtbCtrl.WriteNodeEnd(dtb, -1);
        ASSERT_GT(part, 0);
    }
    CTestSettingsFig fig;
    int dtb = -1;
    long part = 0;
};

TEST_F(DimEntityProcDtb, ExplodesIntoPlainGeometry) {
    CQoDtbRecord rec;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, part, &rec), 0);
    rec.ConditionON(DIMCOND_PARTSIDE);
    ASSERT_NE(rec.GetCondition() & DIMCOND_PROCESS, 0u);
    CQoDimEntityProc proc;
    CQoArrangeParam arrange;
    arrange.Cond = 0x80;  // the part processes' rescaling mode: nothing here
    EXPECT_EQ(proc.Resolve(&rec, &arrange, &fig.dtbCtrl, dtb), 0);
    EXPECT_NE(rec.GetCondition() & DIMCOND_PROCESS, 0u);

    arrange.Cond = 0;
    // The arrangement's position is applied while exploding: the line starting at x 0 is stored
    // starting at x 5.
    arrange.Pos = {5, 0};
    EXPECT_EQ(proc.Resolve(&rec, &arrange, &fig.dtbCtrl, dtb), 1);
    CQoDtbRecord stored;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, part, &stored), 0);
    EXPECT_EQ(stored.GetCondition() & DIMCOND_PROCESS, 0u);
    // Besides losing its process entry and block, the exploded record must have bits 16 to 30 of
    // the condition word clear.
    EXPECT_EQ(stored.GetCondition() & 0x7FFF0000u, 0u);
    EXPECT_TRUE(stored.IsExAttrEmpty());
    DtLine line{};
    stored.GetDtLine(&line);
    EXPECT_DOUBLE_EQ(line.Start.x, 5);

    // A hidden part is only deleted.
    CQoDtbRecord hidden;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, part, &hidden), 0);
    // The hidden bit is set on the copy in memory and never written back, so Resolve decides by
    // the record it is handed, not by the stored one.
    hidden.ConditionON(DIMCOND_HIDDEN);
    EXPECT_EQ(proc.Resolve(&hidden, &arrange, &fig.dtbCtrl, dtb), 1);
    fig.dtbCtrl.Read(dtb, part, &stored);
    EXPECT_NE(stored.IsDelete(), 0);
}

TEST_F(DimEntityProcDtb, PartInheritsTheInvalidStateOfItsDimension) {
    CQoDtbRecord rec;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, part, &rec), 0);
    CQoDimEntityProc proc;
    CQoDtbRecord father;
    // The father is a plain node here: no dimension process to inherit from.
    EXPECT_EQ(proc.GetParentProc(&rec, &father), nullptr);
    EXPECT_EQ(proc.GetParentRecord(&rec, &father), 1);
    EXPECT_EQ(proc.GetParentNodeName(&rec), "BaseModule::Dimension::Line");
    const DimExAttr invalid{DIMATTR_DIMENSION | DIMATTR_INVALID, 0};
    father.SetEntityProc("CQoDimEntityProc", &invalid, sizeof invalid);
    // The father has to be stored, because the part's process looks it up in the database and
    // would not see a change made to this local copy.
    ASSERT_GT(fig.dtbCtrl.Update(father), 0);
    // The father buffer is optional: a null pointer still finds the process.
    ASSERT_NE(proc.GetParentProc(&rec, nullptr), nullptr);
    // The part's own head was written without the invalid bit, so finding it afterwards proves
    // that the update took it from the father.
    EXPECT_EQ(proc.DtbUpdate(&rec), 1);
    EXPECT_NE(proc.GetDimAttr(&rec) & DIMATTR_INVALID, 0u);
}

// A text kind of the tests that notes the moves handed to it.
struct FollowCall {
    int step;
    DimParmParam move;
};
// The process creates the text object itself, so the test has no handle on it; the calls are
// collected here instead.
std::vector<FollowCall> g_follows;

class CTestFollowText : public CQoDimEntity {
public:
    int FollowParmMove(const DimParmParam& move, int step) override {
        g_follows.push_back({step, move});
        return 1;
    }
};

class CQoDimTestTextProc : public CQoDimEntityProc {
    VT_DECLARE_DYNCREATE(CQoDimTestTextProc)

public:
    // The record is ignored and an unbound object returned, so the test depends on the move being
    // passed on and not on reading a text block.
    CQoDimEntity* CreateDimObject(const CQoDtbRecord*) override { return new CTestFollowText; }
};
VT_IMPLEMENT_DYNCREATE(CQoDimTestTextProc, CQoDimEntityProc)
static CQoEntityProcRuntime g_testTextProc(VT_RUNTIME_CLASS(CQoDimTestTextProc));

TEST(DimEntityProcParm, DrivingLineMovesHiddenLinesAndTellsTheTexts) {
    CTestSettingsFig fig;
    fig.ClearUndo();
    const int dtb = fig.dtbCtrl.Create(kStandardDtbName);
    CQoDtbCtrl& ctrl = fig.dtbCtrl;
    const DimExAttr nodeHead{DIMATTR_DIMENSION | DIMATTR_TOPLEVEL, 0};
    std::uint32_t node = 0;
    ASSERT_GT(ctrl.WriteNodeBegin(dtb, 0, "BaseModule::Dimension::Line", 0, &node, "CQoDimLineProc",
                                  &nodeHead, sizeof nodeHead),
              0);
    // Each call writes into the node that is currently open, so the lines become siblings of the
    // driving line. It returns the record number.
    auto part = [&](std::uint32_t attr, bool hidden, DtLine line, const char* proc = "CQoDimEntityProc") {
        const DimExAttr head{attr, 0};
        CQoDtbRecord rec;
        rec.SetEtype(kEtypeLine);
        rec.SetDtLine(&line);
        rec.SetEntityProc(proc, &head, sizeof head);
        if (hidden) rec.ConditionON(DIMCOND_HIDDEN);
        return ctrl.Write(dtb, &rec);
    };
    const long driving = part(DIMATTR_DIM, false, {{0, 10}, {10, 10}});
    // This line meets the driving line at its end (10,10), the next one at its start (0,10). The
    // third has the same geometry as this one but lacks DIMATTR_MADE.
    const long second = part(DIMATTR_MADE | DIMATTR_SECOND, true, {{10, 0}, {10, 10}});
    const long first = part(DIMATTR_MADE | DIMATTR_FIRST, true, {{0, 0}, {0, 10}});
    const long unmade = part(DIMATTR_SECOND, true, {{10, 0}, {10, 10}});
    const DimExAttr textHead{DIMATTR_TEXT, 0};
    CQoDtbRecord text;
    text.SetEtype(kEtypeChar);
    text.SetDtCharString("10");
    text.SetEntityProc("CQoDimTestTextProc", &textHead, sizeof textHead);
    ASSERT_GT(ctrl.Write(dtb, &text), 0);
    ctrl.WriteNodeEnd(dtb, -1);

    CQoDtbRecord rec;
    ASSERT_GE(ctrl.Read(dtb, driving, &rec), 0);
    CQoDimEntityProc proc;
    const DPoint ofs{3, 0};
    // The window spans 8 to 12 in both directions, so it holds the end (10,10) and not the start
    // (0,10), in agreement with tip 1.
    const DRect window{{8, 8}, {12, 12}};
    g_follows.clear();
    proc.ParmRecord(&rec, &ofs, &window, 1, 2);

    auto startX = [&](long no) {
        CQoDtbRecord r;
        ctrl.Read(dtb, no, &r);
        DtLine l{};
        r.GetDtLine(&l);
        return l.Start.x;
    };
    // The start (10,0) lies outside the window and still goes from 10 to 13: the hidden line is
    // shifted as a whole, not stretched at the end that meets the driving line. The other two
    // stay, one being on the far side and one not made.
    EXPECT_DOUBLE_EQ(startX(second), 13);
    EXPECT_DOUBLE_EQ(startX(first), 0);
    EXPECT_DOUBLE_EQ(startX(unmade), 10);
    ASSERT_EQ(g_follows.size(), 1u);
    EXPECT_EQ(g_follows[0].step, 0);
    EXPECT_EQ(g_follows[0].move.End, 1);
    EXPECT_DOUBLE_EQ(g_follows[0].move.Offset.x, 3);
    DtLine before = g_follows[0].move.Line;
    EXPECT_DOUBLE_EQ(before.End.x, 10);  // the line as it stood before the move
    EXPECT_EQ(g_follows[0].move.Flags, 2u);
    EXPECT_EQ(g_follows[0].move.DimAttr, DIMATTR_DIM);
}

}  // namespace
