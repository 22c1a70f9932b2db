/*
 * Drives CQoDtbCtrl with gtest through writing, linking, updating, deleting, walking and searching
 * records. The fixture gives a test its own control with one database, so record numbers begin at
 * 1 and the expectations can name them literally. Results are checked in two ways: through records
 * read back by the control, and straight in the stored cells, where links, levels and status bits
 * show. The process classes are registered under their names when the program starts, and records
 * refer to them by those names. They report through static members, which outlive a test and so
 * are set anew before the calls whose effects are counted.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/dtb/qo_sub_entity_proc.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/dt_line.h"
#include "platform/win/system/input_state.h"

// A main process that refuses updates and deletes of its records, and a sub-entity
// process that counts the writes it sees.
class CTestRefuseProc : public CQoEntityProc {
    VT_DECLARE_DYNCREATE(CTestRefuseProc)

public:
    // Zero is the refusal: Update and Delete then return 0 and leave the stored record as it was.
    int DtbUpdate(CQoDtbRecord*) override { return 0; }
    int DtbDelete(CQoDtbRecord*) override { return 0; }
    int DtbWrite(CQoDtbRecord* rec) override {
        // WriteRecord binds the record to its coming number before it calls the processes and
        // stores the cell only afterwards, so the number can already be read here.
        written = rec->GetElemNo();
        return 1;
    }
    // The tests name the process by its string and hold no instance of it, so what it saw has to
    // be left in a static.
    static inline std::uint32_t written = 0;
};
VT_IMPLEMENT_DYNCREATE(CTestRefuseProc, CQoEntityProc)
static CQoEntityProcRuntime g_refuse(VT_RUNTIME_CLASS(CTestRefuseProc));

class CTestCountSubProc : public CQoSubEntityProc {
    VT_DECLARE_DYNCREATE(CTestCountSubProc)

public:
    int DtbWrite(CQoDtbRecord*) override {
        ++writes;
        return 0;  // a sub-entity process cannot refuse
    }
    int DtbUpdate(CQoDtbRecord*) override {
        ++updates;
        return 0;
    }
    // Counts run on from one test to the next; a test that compares them sets them to 0 first.
    static inline int writes = 0;
    static inline int updates = 0;
};
VT_IMPLEMENT_DYNCREATE(CTestCountSubProc, CQoSubEntityProc)
static CQoEntityProcRuntime g_count(VT_RUNTIME_CLASS(CTestCountSubProc));

// A sub-entity process that, on the first update it sees, writes a record of its own
// naming the counting process: those processes run while the updated record's are.
class CTestEchoSubProc : public CQoSubEntityProc {
    VT_DECLARE_DYNCREATE(CTestEchoSubProc)

public:
    // Only updates are echoed. The inner record names this class too, but writing it calls
    // DtbWrite, which is not overridden here, so the echo does not call itself.
    int DtbUpdate(CQoDtbRecord* rec) override {
        // A null target keeps the process idle outside its own test, and a non-zero echoed limits
        // it to one write, successful or not.
        if (target == nullptr || echoed != 0) return 0;
        CQoDtbRecord inner;
        const DtLine line{{5, 5}, {6, 5}};
        inner.SetDtLine(&line);
        // Named the other way round, so that a list shared with the outer call would
        // have the echo where the outer record has the counter.
        inner.SetSubEntityProc("CTestEchoSubProc", nullptr, 0);
        inner.SetSubEntityProc("CTestCountSubProc", nullptr, 0);
        // The echo goes into the database of the record being updated. The pointer overload of
        // Write is the one that also runs the processes of inner, while the outer list is still
        // half done.
        echoed = target->Write(rec->GetDtbNo(), &inner);
        return 0;
    }
    static inline long echoed = 0;
    static inline CQoDtbCtrl* target = nullptr;  // the control written into
};
VT_IMPLEMENT_DYNCREATE(CTestEchoSubProc, CQoSubEntityProc)
static CQoEntityProcRuntime g_echo(VT_RUNTIME_CLASS(CTestEchoSubProc));

namespace {

class DtbWrite : public ::testing::Test {
protected:
    // The number returned by Create is what the control's calls take; the pointer is kept beside
    // it for looking into cells directly.
    void SetUp() override {
        no = ctrl.Create("STANDARD DTB");
        dtb = ctrl.GetPtr(no);
    }
    // The line runs from the origin to (x, 0), so x does no more than tell lines apart. The result
    // is the record number, which grows by one for a line because a line fills a single cell.
    long Line(double x, int layer = 1) {
        const LinAttr attr{1, 2, 3, 4, 5, 0};
        return ctrl.Write(no, layer, DtLine{{0, 0}, {x, 0}}, attr);
    }
    // EXPECT is used because gtest's ASSERT macros need a function returning void. After a failed
    // read the test goes on with whatever the record then holds.
    CQoDtbRecord Stored(std::uint32_t n) {
        CQoDtbRecord rec;
        EXPECT_GE(ctrl.Read(no, n, &rec), 0) << n;
        return rec;
    }
    // Looks at the cell in the database and not at a copy, so it shows what earlier calls left
    // there. The number must be that of an existing record.
    const RecHead& Head(std::uint32_t n) { return dtb->GetCPtr(n)->First.Rec; }

    CQoDtbCtrl ctrl;
    int no = -1;
    CQoDtb* dtb = nullptr;
};

// Nodes are written and opened in one call, and the records that follow become children of the
// innermost open one. The tree built here is outer holding a, inner and b, with inner holding deep
// and one attribute.
TEST_F(DtbWrite, LinksRecordsIntoTheOpenNodes) {
    const long top = Line(1);
    EXPECT_EQ(top, 1);
    EXPECT_EQ(Head(1).Level, 0);
    EXPECT_EQ(Head(1).Link.Father, 0u);
    std::uint32_t outer = 0;
    // The return value is the depth of open nodes, 1 here and 2 for inner; the record number comes
    // back through the pointer.
    EXPECT_EQ(ctrl.WriteNodeBegin(no, 5, "outer", 0, &outer), 1);
    const long a = Line(2);
    std::uint32_t inner = 0;
    EXPECT_EQ(ctrl.WriteNodeBegin(no, "inner", 0, &inner), 2);
    const long deep = Line(3);
    const std::uint8_t bytes[70] = {1, 2, 3};
    const long attr = ctrl.WriteAttr(no, bytes, sizeof bytes);
    // With -1 one level is closed: b, written next, still lands in outer, and the second call
    // closes outer as well.
    ctrl.WriteNodeEnd(no, -1);
    const long b = Line(4);
    ctrl.WriteNodeEnd(no, -1);
    EXPECT_EQ(ctrl.WriteAttr(no, bytes, 4), -3);  // no node open
    // Database 9 does not exist, and that is tested before the open nodes are, hence -1 and not
    // -3.
    EXPECT_EQ(ctrl.WriteAttr(9, bytes, 4), -1);

    EXPECT_EQ(Head(outer).Level, 0);
    EXPECT_EQ(Head(a).Level, 1);
    EXPECT_EQ(Head(a).Link.Father, outer);
    EXPECT_EQ(Head(inner).Level, 1);
    EXPECT_EQ(Head(deep).Level, 2);
    EXPECT_EQ(Head(deep).Link.Father, inner);
    // The children chain a -> inner -> b; the attribute goes to the attribute chain.
    EXPECT_EQ(dtb->GetCPtr(outer)->First.Kind.Node.LinkChild, static_cast<std::uint32_t>(a));
    // A record's Next is filled in when its younger sibling is written. While inner was open,
    // outer's entry further down the stack kept inner as its last child, so b could be hung on
    // inner later.
    EXPECT_EQ(Head(a).Link.Next, inner);
    EXPECT_EQ(Head(inner).Link.Next, static_cast<std::uint32_t>(b));
    EXPECT_EQ(dtb->GetCPtr(inner)->First.Kind.Node.LinkChild, static_cast<std::uint32_t>(deep));
    EXPECT_EQ(dtb->GetCPtr(inner)->First.Kind.Node.LinkAttr, static_cast<std::uint32_t>(attr));
    // The attribute was written after deep under the same node, yet deep has no successor: the
    // last child and the last attribute are remembered separately.
    EXPECT_EQ(Head(deep).Link.Next, 0u);
    EXPECT_EQ(Head(attr).LayNo, 0xFFFF);
    CQoDtbRecord back = Stored(static_cast<std::uint32_t>(attr));
    std::uint32_t size = 0;
    const auto* got = static_cast<const std::uint8_t*>(back.GetDtAttr(&size));
    ASSERT_EQ(size, 70u);
    EXPECT_EQ(got[2], 3);
    EXPECT_STREQ(Stored(outer).GetDtNode(), "outer");
    EXPECT_EQ(Head(outer).LayNo, 5);
    EXPECT_EQ(Head(inner).LayNo, 0xFFFF);
}

TEST_F(DtbWrite, ANodeWriteKeepsTheCallersLinks) {
    CQoDtbRecord node;
    node.SetDtNode("G");
    // These values are deliberately wrong for a new record. The write zeroes them in the caller's
    // own record before storing and then puts them back, so the cell holds 0 while the caller
    // still sees 77, 88 and level 9.
    node.GetDtbRecordPtr()->Kind.Node.LinkChild = 77;
    node.GetDtbRecordPtr()->Kind.Node.LinkAttr = 88;
    node.GetDtbRecordPtr()->Rec.Level = 9;
    // Passing a pointer leaves the record bound to its new number and database after the write.
    // The reference overload, used for the failing call below, only binds it while processes run.
    const long n = ctrl.Write(no, &node);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(dtb->GetCPtr(1)->First.Kind.Node.LinkChild, 0u);
    EXPECT_EQ(dtb->GetCPtr(1)->First.Kind.Node.LinkAttr, 0u);
    EXPECT_EQ(Head(1).Level, 0);
    EXPECT_EQ(node.GetDtbRecordPtr()->Kind.Node.LinkChild, 77u);
    EXPECT_EQ(node.GetDtbRecordPtr()->Rec.Level, 9);
    EXPECT_EQ(node.GetElemNo(), 1u);
    EXPECT_EQ(node.GetDtb(), dtb);
    EXPECT_EQ(ctrl.Write(12, node), -1);
}

TEST_F(DtbWrite, TypedRecordsReadBackWhole) {
    struct TextCase {
        std::size_t length;
        std::uint32_t cells;
    };
    const ChrInfo info{3.5, 2.5, 0.5, 30, 0, 1, {1, 0x1234, 2, 3, 4, 5, 1}};
    // One cell holds the record itself and the rest continue the text. 51 characters and the NUL
    // make 52 bytes, one continuation; 52 characters make 53, two. With 145 characters there are
    // 146 bytes, and the 94 beyond the first 52 take two more cells, four in all.
    for (const TextCase c : {TextCase{0, 2}, TextCase{51, 2}, TextCase{52, 3}, TextCase{145, 4}}) {
        const std::string text(c.length, 'T');
        const std::uint32_t before = dtb->GetRecordCount();
        const long n = ctrl.Write(no, 3, DPoint{1, 2}, info, text.c_str());
        ASSERT_GT(n, 0) << c.length;
        // The stored length counts the NUL: 52 bytes fill the first continuation cell.
        EXPECT_EQ(dtb->GetRecordCount() - before, c.cells) << c.length;
        CQoDtbRecord back = Stored(static_cast<std::uint32_t>(n));
        CString got;
        back.GetDtCharString(got);
        EXPECT_EQ(got.str(), text) << c.length;
        DPoint base{};
        ChrInfo gotInfo{};
        back.GetDtChar(&base, &gotInfo, nullptr);
        EXPECT_EQ(base.y, 2.0);
        EXPECT_EQ(gotInfo.Attr.ColorNo, 0x1234);
    }
    for (const std::size_t length : {std::size_t{56}, std::size_t{57}}) {
        const std::string name(length, 'N');
        const long n = ctrl.WriteNode(no, 1, name.c_str(), 0);
        EXPECT_STREQ(Stored(static_cast<std::uint32_t>(n)).GetDtNode(), name.c_str()) << length;
    }
    // Five points still fit in one continuation cell and the sixth opens another. The last point
    // is the one compared, with y of 16 or 25, since it lies furthest along the stored data.
    for (const std::uint32_t count : {5u, 6u}) {
        std::vector<DPoint> points;
        for (std::uint32_t i = 0; i < count; ++i) points.push_back({double(i), double(i * i)});
        const DtPolyLine pl{static_cast<std::int32_t>(count), points.data(), 1};
        const std::uint32_t before = dtb->GetRecordCount();
        const long n = ctrl.Write(no, 1, pl, LinAttr{});
        EXPECT_EQ(dtb->GetRecordCount() - before, count == 5 ? 2u : 3u);
        DtPolyLine got{};
        CQoDtbRecord back = Stored(static_cast<std::uint32_t>(n));
        back.GetDtPolyLine(&got);
        ASSERT_EQ(got.Count, static_cast<std::int32_t>(count));
        EXPECT_EQ(got.Points[count - 1].y, double((count - 1) * (count - 1)));
    }
    // The extra data is stored by its given size, so 3 comes back for "abc" and the NUL is not
    // counted.
    const long p = ctrl.Write(no, 2, DPoint{7, 8}, PntAttr{1, 300, 4}, "EXNAME", "abc", 3);
    CQoDtbRecord back = Stored(static_cast<std::uint32_t>(p));
    EXPECT_EQ(back.GetDtPoint()->y, 8.0);
    EXPECT_EQ(back.GetColorNo(), 300);
    std::uint32_t size = 0;
    ASSERT_NE(back.GetExAttr("EXNAME", &size), nullptr);
    EXPECT_EQ(size, 3u);
    const long e = ctrl.Write(no, 2, DtEllipse{{1, 1}, 5, 3, 10, 0, 360, 0}, LinAttr{});
    EXPECT_EQ(Stored(static_cast<std::uint32_t>(e)).GetDtEllipse()->Rl, 5.0);
}

TEST_F(DtbWrite, ArcLineChainsJoinArcsAndKeepTheEndShapes) {
    const LinAttr attr{1, 0, 0, 7, 9, 0};
    // One arc: one record with both shapes.
    CDtArcLine one;
    CDtArc arc;
    static_cast<DtArc&>(arc) = DtArc{{0, 0}, 10, 0, 90, 0};
    one.AddDtArc(arc, 1, 0, 1, 0);
    int count = 0;
    // The single record holds both the first and the last segment, so neither shape is cleared and
    // the 7 and 9 of the given attribute survive.
    const long first = ctrl.Write(no, 1, one, &attr, &count);
    EXPECT_EQ(count, 1);
    CQoDtbRecord r = Stored(static_cast<std::uint32_t>(first));
    EXPECT_EQ(r.GetTips(), 7);
    EXPECT_EQ(r.GetTipe(), 9);

    // A line, two arcs of one circle, a line: line, joined arc, line.
    CDtArcLine chain;
    CDtLine l1(DtLine{{20, -5}, {20, 0}});
    chain.AddDtLine(l1, 1, 0, 1, 0);
    CDtArc a1;
    // Both arcs share centre and radius, and the second starts at the 45 degrees where the first
    // ends, so they bind into one from 0 to 90.
    static_cast<DtArc&>(a1) = DtArc{{10, 0}, 10, 0, 45, 0};
    chain.AddDtArc(a1, 1, 0, 1, 0);
    CDtArc a2;
    static_cast<DtArc&>(a2) = DtArc{{10, 0}, 10, 45, 90, 0};
    chain.AddDtArc(a2, 1, 0, 1, 0);
    CDtLine l2(DtLine{{10, 10}, {0, 10}});
    chain.AddDtLine(l2, 1, 0, 1, 0);
    const std::uint32_t before = dtb->GetRecordCount();
    // The first line is written at once. The arcs are held back in case more can be joined, and
    // the second line forces the joined arc out before itself, so four segments give three records
    // in chain order.
    const long start = ctrl.Write(no, 1, chain, &attr, &count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(start, static_cast<long>(before + 1));
    CQoDtbRecord line1 = Stored(before + 1);
    CQoDtbRecord joined = Stored(before + 2);
    CQoDtbRecord line2 = Stored(before + 3);
    EXPECT_TRUE(line1.IsLineType());
    EXPECT_EQ(line1.GetTips(), 7);
    EXPECT_EQ(line1.GetTipe(), 0);
    ASSERT_TRUE(joined.IsArcType());
    EXPECT_NEAR(joined.GetDtArc()->As, 0, 1e-9);
    EXPECT_NEAR(joined.GetDtArc()->Ae, 90, 1e-9);
    // The joined arc touches neither end of the chain, so both of its shapes are cleared.
    EXPECT_EQ(joined.GetTips(), 0);
    EXPECT_EQ(joined.GetTipe(), 0);
    EXPECT_EQ(line2.GetTipe(), 9);
}

TEST_F(DtbWrite, ElementArraysWriteOneRecordEach) {
    CQoElemArray elems;
    const DPoint p{1, 1};
    elems.AddDt(&p, 0x00000701);  // pen 1, colour 7
    const DtLine l{{0, 0}, {3, 4}};
    elems.AddDt(&l, 0x00000502);
    // The result is the number of the first record written, not how many there were. The
    // parameter's low byte became the pen and the next byte the colour.
    EXPECT_EQ(ctrl.Write(no, 4, elems, kElemOwnAttr), 1);
    EXPECT_EQ(dtb->GetRecordCount(), 2u);
    CQoDtbRecord point = Stored(1);
    EXPECT_TRUE(point.IsPointType());
    EXPECT_EQ(point.GetPen(), 1);
    EXPECT_EQ(point.GetColorNo(), 7);
    EXPECT_EQ(point.GetLayNo(), 4u);
    EXPECT_EQ(Stored(2).GetColorNo(), 5);
    const LinAttr given{9, 99, 1, 0, 0, 0};
    // The given line attribute reaches only the line, record 4. Record 3 is the point, which does
    // not take it, so its pen is not compared with 9.
    EXPECT_EQ(ctrl.Write(no, 4, elems, &given), 3);
    EXPECT_EQ(Stored(4).GetPen(), 9);
    EXPECT_EQ(ctrl.Write(no, 4, CQoElemArray(), &given), 0);
}

TEST_F(DtbWrite, ReadsTopLevelGeometryIntoAnElementArray) {
    Line(1);
    ctrl.Write(no, 1, DPoint{}, ChrInfo{}, "not geometry");
    ctrl.WriteNodeBegin(no, "G", 0);
    Line(2);  // inside a node: not top level
    ctrl.WriteNodeEnd(no, -2);
    const long arc = ctrl.Write(no, 1, DtArc{{0, 0}, 3, 0, 90, 0}, LinAttr{4, 5, 0, 0, 0, 0});
    Line(9);
    CQoElemArray elems;
    // The last argument is the highest number to look at. Up to the arc this yields the first line
    // and the arc: the text is no geometry and the second line has a father. With 0 there is no
    // limit, and the final line makes it three.
    EXPECT_EQ(ctrl.Read(no, 1, &elems, static_cast<std::uint32_t>(arc)), 1);
    ASSERT_EQ(elems.GetCount(), 2);
    DtElem item{};
    long param = 0;
    EXPECT_EQ(elems.GetElem(1, &item, &param), kDtElemArc);
    EXPECT_EQ(param, 0x00000504);  // pen 4, colour 5
    CQoElemArray all;
    EXPECT_EQ(ctrl.Read(no, 1, &all, 0), 1);
    EXPECT_EQ(all.GetCount(), 3);
    EXPECT_EQ(ctrl.Read(6, 1, &all, 0), 0);
}

TEST_F(DtbWrite, UpdatesRewriteInPlace) {
    // The text is long enough to need continuation cells, so that shortening it shows whether they
    // are kept and gives the number n + 1 to a cell that starts no record.
    const long n = ctrl.Write(no, 1, DPoint{}, ChrInfo{}, std::string(150, 'a').c_str());
    const std::uint32_t count = dtb->GetRecordCount();
    CQoDtbRecord rec = Stored(static_cast<std::uint32_t>(n));
    rec.SetDtCharString("short");
    EXPECT_EQ(ctrl.Update(rec), 1);
    EXPECT_EQ(dtb->GetRecordCount(), count);  // the cells are reused
    CString got;
    Stored(static_cast<std::uint32_t>(n)).GetDtCharString(got);
    EXPECT_EQ(got.str(), "short");
    // Bound elsewhere for the call only.
    CQoDtbRecord other;
    const DtLine diagonal{{0, 0}, {1, 1}};
    other.SetDtLine(&diagonal);
    EXPECT_EQ(ctrl.Update(no, count + 5, other), 0);
    EXPECT_EQ(ctrl.Update(no, static_cast<std::uint32_t>(n) + 1, other), 0);  // a continuation
    // A refused update must leave the caller's record as unbound as it was before.
    EXPECT_EQ(other.GetDtb(), nullptr);
    CQoDtbRecord unbound;
    EXPECT_EQ(ctrl.Update(unbound), 0);
}

TEST_F(DtbWrite, DeletesMarkTheSubtreeOnce) {
    std::uint32_t node = 0;
    ctrl.WriteNodeBegin(no, "G", 0, &node);
    const long child = Line(1);
    ctrl.WriteNodeEnd(no, -2);
    const long alone = Line(2);
    CQoDtbRecord rec = Stored(node);
    // Deleting a node marks its child too. The cells stay in place with a status bit set, which is
    // why their numbers can still be looked up afterwards.
    EXPECT_EQ(ctrl.Delete(rec), 1);
    EXPECT_NE(dtb->GetCPtr(child)->Head.Status & kCellDeleted, 0);
    EXPECT_EQ(dtb->GetCPtr(alone)->Head.Status & kCellDeleted, 0);
    EXPECT_EQ(ctrl.Delete(rec), 1);  // again: no change, no undo
    EXPECT_EQ(ctrl.Delete(no, 99), 0);
    // The pointer overload of Delete clears the record's binding but does not free it, so the test
    // still owns the object.
    CQoDtbRecord* gone = new CQoDtbRecord(Stored(static_cast<std::uint32_t>(alone)));
    EXPECT_EQ(ctrl.Delete(gone), 1);
    EXPECT_EQ(gone->GetDtb(), nullptr);
    EXPECT_EQ(gone->GetElemNo(), 0u);
    delete gone;
    // DeleteAll takes every live top-level record.
    Line(3);
    Line(4);
    EXPECT_EQ(ctrl.DeleteAll(no), 1);
    // Every cell is looked at, including those deleted earlier in the test, since the bit must
    // stay set on them.
    for (std::uint32_t n = 1; n <= dtb->GetRecordCount(); ++n)
        EXPECT_NE(dtb->GetCPtr(n)->Head.Status & kCellDeleted, 0) << n;
}

TEST_F(DtbWrite, UndoDropsAWrittenTextWithItsCells) {
    Line(1);
    const long n = ctrl.Write(no, 1, DPoint{}, ChrInfo{}, std::string(200, 'z').c_str());
    // The count runs from the text's first cell to the end of the database, the same span that
    // WriteRecord hands to the undo recorder. Undoing with a smaller span would leave continuation
    // cells behind.
    const std::uint32_t cells = dtb->GetRecordCount() - static_cast<std::uint32_t>(n) + 1;
    EXPECT_EQ(ctrl.UndoNewRec(no, static_cast<std::uint32_t>(n), cells), n);
    EXPECT_EQ(dtb->GetRecordCount(), 1u);
    // The next write takes the number again.
    EXPECT_EQ(Line(5), n);
}

TEST_F(DtbWrite, ProcessesTakePartAndMayRefuse) {
    CQoDtbRecord rec;
    const DtLine line{{0, 0}, {1, 0}};
    rec.SetDtLine(&line);
    rec.SetEntityProc("CTestRefuseProc", "x", 1);
    rec.SetSubEntityProc("CTestCountSubProc", nullptr, 0);
    // No class is registered under this name. The write must pass over it and still run the
    // others.
    rec.SetSubEntityProc("CTestNotRegistered", nullptr, 0);
    CTestRefuseProc::written = 0;
    CTestCountSubProc::writes = 0;
    const long n = ctrl.Write(no, &rec);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(CTestRefuseProc::written, 1u);  // bound to its number while it is written
    EXPECT_EQ(CTestCountSubProc::writes, 1);
    rec.SetLayNo(42);
    EXPECT_EQ(ctrl.Update(rec), 0);
    // The layer 42 is only in the caller's record so far; the stored one keeps 0 because the
    // process refused.
    EXPECT_EQ(Head(1).LayNo, 0);
    EXPECT_EQ(ctrl.Delete(rec), 0);
    EXPECT_EQ(dtb->GetCPtr(1)->Head.Status & kCellDeleted, 0);
    // Switched off by the registry's disabled list, the process no longer refuses.
    qoGetEntityProcRegistry().GetDisabledList().AddTail(CString("CTestRef*"));
    EXPECT_EQ(ctrl.Update(rec), 1);
    // The disabled list belongs to the one registry shared by all tests, so it has to be emptied
    // before this one ends.
    qoGetEntityProcRegistry().GetDisabledList().RemoveAll();
    EXPECT_EQ(Head(1).LayNo, 42);
}

TEST_F(DtbWrite, AProcessThatWritesLeavesTheOuterRecordsProcessesToRun) {
    CQoDtbRecord rec;
    const DtLine line{{0, 0}, {1, 0}};
    rec.SetDtLine(&line);
    // Processes go to the front as they are named: the echo runs before the counter.
    rec.SetSubEntityProc("CTestCountSubProc", nullptr, 0);
    rec.SetSubEntityProc("CTestEchoSubProc", nullptr, 0);
    ASSERT_EQ(ctrl.Write(no, &rec), 1);
    CTestEchoSubProc::echoed = 0;
    CTestEchoSubProc::target = &ctrl;
    // The outer record's own write has already been counted, so the counters go back to 0 to show
    // the update alone.
    CTestCountSubProc::writes = CTestCountSubProc::updates = 0;
    // The order is echo, inner write, counter for the inner record, then counter for the outer
    // one. If the inner call disturbed the outer list, updates would stay 0 or the echo would be
    // met twice.
    const int updated = ctrl.Update(rec);
    // The static must not go on pointing at this test's control once the test is over.
    CTestEchoSubProc::target = nullptr;
    EXPECT_EQ(updated, 1);
    EXPECT_GT(CTestEchoSubProc::echoed, 1);  // appended behind the outer record
    EXPECT_EQ(CTestCountSubProc::writes, 1);   // the inner record's
    EXPECT_EQ(CTestCountSubProc::updates, 1);  // the outer one's, after the inner write
    EXPECT_EQ(ctrl.Update(rec), 1);            // the next call has the kept list again
    EXPECT_EQ(CTestCountSubProc::updates, 2);
}

// --- links ---------------------------------------------------------------------------------

std::vector<std::uint32_t> Children(CQoDtb& dtb, std::uint32_t node) {
    // The walk gives up after 50 entries, so a chain that loops makes the comparison fail and does
    // not hang the test.
    std::vector<std::uint32_t> out;
    for (std::uint32_t n = dtb.GetCPtr(node)->First.Kind.Node.LinkChild; n != 0 && out.size() < 50;
         n = dtb.GetCPtr(n)->First.Rec.Link.Next)
        out.push_back(n);
    return out;
}

TEST_F(DtbWrite, InsertLinkMovesRecordsBetweenChains) {
    std::uint32_t g = 0;
    ctrl.WriteNodeBegin(no, "G", 0, &g);
    const auto a = static_cast<std::uint32_t>(Line(1));
    const auto b = static_cast<std::uint32_t>(Line(2));
    std::uint32_t h = 0;
    ctrl.WriteNodeBegin(no, "H", 0, &h);
    const auto c = static_cast<std::uint32_t>(Line(3));
    // Both G and H are open here and -2 closes them together, so the line written later is at top
    // level.
    ctrl.WriteNodeEnd(no, -2);
    EXPECT_EQ(Children(*dtb, g), (std::vector<std::uint32_t>{a, b, h}));
    // Into its own father at position 0: to the front.
    EXPECT_EQ(ctrl.InsertLink(no, g, 0, h), 1);
    EXPECT_EQ(Children(*dtb, g), (std::vector<std::uint32_t>{h, a, b}));
    // After a given record, and at the end.
    EXPECT_EQ(ctrl.InsertLink(no, g, a, h), 1);
    EXPECT_EQ(Children(*dtb, g), (std::vector<std::uint32_t>{a, h, b}));
    EXPECT_EQ(ctrl.InsertLink(no, g, -1, a), 1);
    EXPECT_EQ(Children(*dtb, g), (std::vector<std::uint32_t>{h, b, a}));
    // A top-level record moved under H takes H's child level; H's own child keeps its.
    const auto top = static_cast<std::uint32_t>(Line(4));
    EXPECT_EQ(ctrl.InsertLink(no, h, -1, top), 1);
    EXPECT_EQ(Children(*dtb, h), (std::vector<std::uint32_t>{c, top}));
    // G is at level 0 and H at 1, so a child of H is at 2.
    EXPECT_EQ(Head(top).Level, 2);
    EXPECT_EQ(Head(top).Link.Father, h);
    // A node never goes below itself.
    EXPECT_EQ(ctrl.InsertLink(no, h, 0, g), 0);
    EXPECT_EQ(ctrl.InsertLink(no, g, 0, g), 0);
    // Cutting a record out of its chain.
    CQoDtbRecord rb = Stored(b);
    // Cutting b mends the chain around it and clears the father in the record passed in, which is
    // why rb itself is checked next.
    EXPECT_EQ(ctrl.LinkNextCut(&rb), 1);
    EXPECT_EQ(rb.GetDtbRecordPtr()->Rec.Link.Father, 0u);
    EXPECT_EQ(Children(*dtb, g), (std::vector<std::uint32_t>{h, a}));
    CQoDtbRecord loose = Stored(top + 0);
    // Only the copy is changed. With no father there is no chain to cut from, and the call answers
    // 0.
    loose.GetDtbRecordPtr()->Rec.Link.Father = 0;
    EXPECT_EQ(ctrl.LinkNextCut(&loose), 0);
}

TEST_F(DtbWrite, InsertLinkChildMovesAWholeChain) {
    std::uint32_t g = 0;
    ctrl.WriteNodeBegin(no, "G", 0, &g);
    const auto a = static_cast<std::uint32_t>(Line(1));
    const auto b = static_cast<std::uint32_t>(Line(2));
    ctrl.WriteNodeEnd(no, -2);
    std::uint32_t r = 0;
    ctrl.WriteNodeBegin(no, "R", 0, &r);
    const auto x = static_cast<std::uint32_t>(Line(3));
    ctrl.WriteNodeEnd(no, -2);
    // The children of g go in front of r's own child in their old order. Their fathers must change
    // with them, and g must end up with no first child, or two nodes would claim the same chain.
    EXPECT_EQ(ctrl.InsertLinkChild(no, r, 0, g), 1);
    EXPECT_EQ(Children(*dtb, r), (std::vector<std::uint32_t>{a, b, x}));
    EXPECT_EQ(dtb->GetCPtr(g)->First.Kind.Node.LinkChild, 0u);
    EXPECT_EQ(Head(a).Link.Father, r);
    // Back to G at the end of its (empty) chain, then a line after them.
    EXPECT_EQ(ctrl.InsertLinkChild(no, g, -1, r), 1);
    EXPECT_EQ(Children(*dtb, g), (std::vector<std::uint32_t>{a, b, x}));
    // A node's children never move below the node itself or one of them.
    std::uint32_t inner = 0;
    ctrl.WriteNodeBegin(no, "OUTER", 0, nullptr);
    ctrl.WriteNodeBegin(no, "INNER", 0, &inner);
    ctrl.WriteNodeEnd(no, -2);
    // WriteNodeBegin was given no place for OUTER's number. INNER was written directly after it
    // and a node with a short name fills one cell, so it is the number before.
    const std::uint32_t outer = inner - 1;
    EXPECT_EQ(ctrl.InsertLinkChild(no, inner, 0, outer), 0);
    EXPECT_EQ(ctrl.InsertLinkChild(no, outer, 0, outer), 0);
    EXPECT_EQ(ctrl.InsertLinkChild(no, g, 0, a), 0);  // the giver must be a node
}

TEST_F(DtbWrite, UpdateLinkMovesARecordIntoTheOpenNode) {
    const auto loose = static_cast<std::uint32_t>(Line(1));
    std::uint32_t g = 0;
    ctrl.WriteNodeBegin(no, "G", 0, &g);
    const auto inside = static_cast<std::uint32_t>(Line(2));
    // The record is older than the node it joins. It goes behind inside, so a chain follows the
    // order of linking and not of record numbers.
    EXPECT_EQ(ctrl.UpdateLink(no, loose), 1);
    ctrl.WriteNodeEnd(no, -2);
    EXPECT_EQ(Children(*dtb, g), (std::vector<std::uint32_t>{inside, loose}));
    EXPECT_EQ(Head(loose).Level, 1);
    // The open node itself cannot be linked into itself.
    ctrl.NodeBegin(no, g);
    EXPECT_EQ(ctrl.UpdateLink(no, g), 0);
}

TEST_F(DtbWrite, DamagedChainsEndTheirWalks) {
    std::uint32_t g = 0;
    ctrl.WriteNodeBegin(no, "G", 0, &g);
    const auto a = static_cast<std::uint32_t>(Line(1));
    const auto b = static_cast<std::uint32_t>(Line(2));
    const auto attr = static_cast<std::uint32_t>(ctrl.WriteAttr(no, "x", 1));
    ctrl.WriteNodeEnd(no, -2);
    // The chains loop: b -> a -> b, and the attribute back to itself.
    dtb->GetPtr(b)->First.Rec.Link.Next = a;
    dtb->GetPtr(attr)->First.Rec.Link.Next = attr;
    const auto top = static_cast<std::uint32_t>(Line(3));
    // Appending has to find the end of the chain, and this one has none. The search must stop by
    // itself and report 0.
    EXPECT_EQ(ctrl.InsertLink(no, g, -1, top), 0);
    std::uint32_t r = 0;
    ctrl.WriteNodeBegin(no, "R", 0, &r);
    ctrl.WriteNodeEnd(no, -2);
    EXPECT_EQ(ctrl.InsertLinkChild(no, r, 0, g), 0);
    CQoDtbRecord lone = Stored(top);
    lone.GetDtbRecordPtr()->Rec.Link.Father = g;
    EXPECT_EQ(ctrl.LinkNextCut(&lone), 0);  // not in the chain: the search ends
    CQoDtbRecord node = Stored(g);
    EXPECT_EQ(ctrl.DeleteAttrAll(node), 0);
    // A father chain that loops is no descent: R goes in front of G's children.
    dtb->GetPtr(g)->First.Rec.Link.Father = a;
    dtb->GetPtr(a)->First.Rec.Link.Father = g;
    // Position 0 needs no end of the chain, so this works although appending to the same node
    // failed above.
    EXPECT_EQ(ctrl.InsertLink(no, g, 0, r), 1);
    EXPECT_EQ(dtb->GetCPtr(g)->First.Kind.Node.LinkChild, r);
}

TEST_F(DtbWrite, AWorkDatabaseLogsNoDeletes) {
    const int work = ctrl.CreateWork(-1, 0, nullptr);
    const long n = ctrl.Write(work, 1, DtLine{}, LinAttr{});
    EXPECT_EQ(ctrl.Delete(work, static_cast<std::uint32_t>(n)), 1);
    // The deleted number is logged for the ordinary database but not for the work one, although
    // both deletes succeed.
    EXPECT_TRUE(ctrl.GetPtr(work)->GetLogElmNo().empty());
    const long m = Line(1);
    EXPECT_EQ(ctrl.Delete(no, static_cast<std::uint32_t>(m)), 1);
    EXPECT_EQ(dtb->GetLogElmNo(), std::vector<std::uint32_t>{static_cast<std::uint32_t>(m)});
}

// --- walks and search ----------------------------------------------------------------------

struct Seen {
    std::vector<std::uint32_t> numbers;
    std::uint32_t stopAt = 0;
};

int Collect(std::uint32_t, CQoDtbRecord* rec, long data) {
    // The walk hands its long on untouched; it carries the address of the caller's Seen, which
    // must live until the walk returns.
    auto& seen = *reinterpret_cast<Seen*>(data);
    seen.numbers.push_back(rec->GetElemNo());
    // The number is recorded before the stop, so the record that ends a walk is still in the list.
    // A negative answer stops the walk and becomes its result.
    if (rec->GetElemNo() == seen.stopAt) return -5;
    return rec->IsNodeType() ? 7 : 0;
}

TEST_F(DtbWrite, LoopReadVisitsFirstCellsByItsFlags) {
    const auto a = static_cast<std::uint32_t>(ctrl.Write(no, 1, DPoint{}, ChrInfo{}, "text"));
    std::uint32_t g = 0;
    ctrl.WriteNodeBegin(no, "G", 0, &g);
    const auto child = static_cast<std::uint32_t>(Line(1));
    ctrl.WriteNodeEnd(no, -2);
    const auto gone = static_cast<std::uint32_t>(Line(2));
    ctrl.Delete(no, gone);
    struct Case {
        std::uint32_t flags;
        std::vector<std::uint32_t> numbers;
    };
    const Case cases[] = {
        {0, {a, g, child}},
        {kLoopTopLevel, {a, g}},
        {kLoopDeleted, {a, g, child, gone}},
        {kLoopFullRead | kLoopTopLevel | kLoopDeleted, {a, g, gone}},
    };
    for (const Case& c : cases) {
        Seen seen;
        // The node answers 7, and 0 from the records after it does not replace that. A walk
        // starting behind the node, as further down, therefore returns 0.
        EXPECT_EQ(ctrl.LoopRead(no, c.flags, Collect, reinterpret_cast<long>(&seen)), 7);
        EXPECT_EQ(seen.numbers, c.numbers) << c.flags;
    }
    Seen seen;
    seen.stopAt = g;
    EXPECT_EQ(ctrl.LoopRead(no, 0, Collect, reinterpret_cast<long>(&seen)), -5);
    EXPECT_EQ(seen.numbers, (std::vector<std::uint32_t>{a, g}));
    seen = Seen();
    EXPECT_EQ(ctrl.LoopRead(no, 0, Collect, reinterpret_cast<long>(&seen), g + 1), 0);
    EXPECT_EQ(seen.numbers, std::vector<std::uint32_t>{child});
    // Collect would read through the zero given as data; the call depends on a missing database
    // being turned away before any record is visited.
    EXPECT_EQ(ctrl.LoopRead(5, 0, Collect, 0), -1);
    // All databases: a second one after the first.
    const int second = ctrl.Create("SECOND");
    ctrl.Write(second, 1, DtLine{}, LinAttr{});
    seen = Seen();
    ctrl.DtbLoopRead(0, kLoopTopLevel, Collect, reinterpret_cast<long>(&seen));
    EXPECT_EQ(seen.numbers, (std::vector<std::uint32_t>{a, g, 1}));
}

TEST_F(DtbWrite, LoopReadStopsAtEscape) {
    Line(1);
    Line(2);
    // The key state is shared by the whole program, so it is cleared before the test and again
    // once the key is up.
    platform::win::ResetInputState();
    platform::win::SetKeyDown(platform::win::VK_ESCAPE, true);
    Seen seen;
    // The key is looked at before the first record is handed over, so nothing has been seen.
    EXPECT_EQ(ctrl.LoopRead(no, kLoopEscape, Collect, reinterpret_cast<long>(&seen)), kLoopEscaped);
    EXPECT_TRUE(seen.numbers.empty());
    // Without the flag the key is not looked at.
    EXPECT_EQ(ctrl.LoopRead(no, 0, Collect, reinterpret_cast<long>(&seen)), 0);
    EXPECT_EQ(seen.numbers.size(), 2u);
    platform::win::SetKeyDown(platform::win::VK_ESCAPE, false);
    platform::win::ResetInputState();
    seen = Seen();
    EXPECT_EQ(ctrl.LoopRead(no, kLoopEscape, Collect, reinterpret_cast<long>(&seen)), 0);
    EXPECT_EQ(seen.numbers.size(), 2u);
}

// A non-zero answer turns a match down and the search goes on; data holds the number to turn down.
int RejectFirst(CQoDtbRecord* rec, long data) {
    return rec->GetElemNo() == static_cast<std::uint32_t>(data) ? 1 : 0;
}

TEST_F(DtbWrite, FindRecordStringMatchesByMode) {
    // The last text is split before its C because a hex escape takes in as many hex digits as
    // follow, and C is one.
    const char* texts[] = {"ABC",
                           "x ABC",
                           "(ABC)",
                           "ABCD",
                           "abc",
                           "ab\x95\x5C"
                           "C"};
    std::vector<long> numbers;
    for (const char* t : texts) numbers.push_back(ctrl.Write(no, 1, DPoint{}, ChrInfo{}, t));
    const long node = ctrl.WriteNode(no, 1, "NODE ABC", 0);
    const std::uint8_t attr[] = {'Q', 'R', 0};
    ctrl.WriteNodeBegin(no, "P", 0);
    const long attrNo = ctrl.WriteAttr(no, attr, sizeof attr);
    ctrl.WriteNodeEnd(no, -2);
    // Gives the number to start from, so that a case can pass over earlier texts which would match
    // too.
    const auto at = [&](int i) { return static_cast<std::uint32_t>(numbers[i]); };
    struct Case {
        std::uint32_t kinds;
        const char* pattern;
        std::uint32_t mode;
        std::uint32_t first;
        long found;
    };
    // Mode 0 compares the whole text, 0x10 looks inside it, and 0x30 accepts only a separate word.
    // With 0x2 the pattern has wildcards: from the second text on, "A?C*" passes over "x ABC" and
    // "(ABC)", which do not begin with A, and stops at "ABCD".
    const Case cases[] = {
        {kEtypeChar, "ABC", 0, 1, numbers[0]},
        {kEtypeChar, "ABC", 0x30, at(1), numbers[1]},  // after a space
        {kEtypeChar, "ABC", 0x30, at(2), numbers[2]},  // in parentheses
        {kEtypeChar, "ABC", 0x30, at(3), 0},           // never the start of a longer word
        {kEtypeChar, "BCD", 0x10, 1, numbers[3]},
        {kEtypeChar, "A?C*", 0x2, at(1), numbers[3]},
        {kEtypeChar, "ABC", 0x1, at(4), numbers[4]},  // upper-cased first
        {kEtypeChar,
         "\x5C"
         "C",
         0x10, at(5), 0},  // no match from a trail byte
        {kEtypeNode, "ABC", 0x30, 1, node},
        {kEtypeAttr, "QR", 0, 1, attrNo},
        {kEtypeChar, "nothing", 0, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ctrl.FindRecordString(no, c.kinds, c.pattern, c.mode, nullptr, 0, c.first),
                  c.found)
            << c.pattern << " " << c.mode;
    }
    // "ABC" itself is turned down by the callback, so the next text containing it is returned.
    EXPECT_EQ(ctrl.FindRecordString(no, kEtypeChar, "ABC", 0x10, RejectFirst, numbers[0], 1),
              numbers[1]);
    // A missing database gives -1, distinct from the 0 of a search without a match.
    EXPECT_EQ(ctrl.FindRecordString(8, kEtypeChar, "ABC", 0, nullptr, 0), -1);
}

TEST_F(DtbWrite, SegmentMapsAreClearedByChain) {
    const auto a = static_cast<std::uint32_t>(Line(1));
    std::uint32_t g = 0;
    ctrl.WriteNodeBegin(no, "G", 0, &g);
    const auto child = static_cast<std::uint32_t>(Line(2));
    ctrl.WriteNodeEnd(no, -2);
    // Writing sets the map from the record, so known non-zero values are put straight into the
    // cells to make clearing visible.
    dtb->GetPtr(a)->First.Rec.Segmap = 0x11;
    dtb->GetPtr(child)->First.Rec.Segmap = 0x22;
    // Starting from a node clears its child and leaves records outside it alone; the call with -1
    // and 0 then reaches the top-level line as well.
    EXPECT_EQ(ctrl.ClearSegmap(no, g), 1);
    EXPECT_EQ(Head(child).Segmap, 0);
    EXPECT_EQ(Head(a).Segmap, 0x11);
    EXPECT_EQ(ctrl.ClearSegmap(-1, 0), 1);
    EXPECT_EQ(Head(a).Segmap, 0);
    EXPECT_EQ(ctrl.ClearSegmap(7, 0), 0);
    EXPECT_EQ(ctrl.ResetSegmap(), 1);
}

}  // namespace
