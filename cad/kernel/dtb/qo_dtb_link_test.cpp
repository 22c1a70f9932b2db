/*
 * Checks the record tree of a database: navigation between records, walks over child chains, level
 * renumbering and the release of nodes. Each test builds a small tree through the controller,
 * where records written between Begin and the matching End become children of that node. Results
 * are then read through record copies or straight from the stored cells. Writing to the cells
 * directly also lets a test create links and levels that the normal calls would not produce.
 */
#include <gtest/gtest.h>

#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

namespace {

// Gives each test a fresh database. Line, Arc and Begin return the number of the record they
// wrote, and the tests use these numbers to name the nodes of their tree.
class DtbLink : public ::testing::Test {
protected:
    void SetUp() override {
        no = ctrl.Create("STANDARD DTB");
        dtb = ctrl.GetPtr(no);
    }
    // With a name the line also carries four bytes of extended data; without one it has none.
    // Releasing a group treats the two cases differently.
    std::uint32_t Line(double x, const char* exName = nullptr) {
        const LinAttr attr{1, 2, 3, 0, 0, 0};
        const char data[4] = {1, 2, 3, 4};
        return static_cast<std::uint32_t>(ctrl.Write(no, 1, DtLine{{0, 0}, {x, 0}}, attr, exName,
                                                     exName ? data : nullptr, exName ? 4 : 0));
    }
    std::uint32_t Arc(double r) {
        const LinAttr attr{1, 2, 3, 0, 0, 0};
        return static_cast<std::uint32_t>(ctrl.Write(no, 1, DtArc{{0, 0}, r, 0, 1, 0}, attr));
    }
    std::uint32_t Begin(const char* name) {
        std::uint32_t n = 0;
        EXPECT_GT(ctrl.WriteNodeBegin(no, 1, name, 0, &n), 0);
        return n;
    }
    void End() { ctrl.WriteNodeEnd(no, -1); }
    // Returns a separate record object: changes made to it do not reach the database until they
    // are written back. Cell, by contrast, gives access to the stored record itself.
    CQoDtbRecord Rec(std::uint32_t n) {
        CQoDtbRecord rec;
        EXPECT_GE(ctrl.Read(no, n, &rec), 0) << n;
        return rec;
    }
    CellRecord* Cell(std::uint32_t n) { return dtb->GetPtr(n); }
    const RecHead& Head(std::uint32_t n) { return dtb->GetCPtr(n)->First.Rec; }
    bool Deleted(std::uint32_t n) { return (dtb->GetCPtr(n)->Head.Status & kCellDeleted) != 0; }

    CQoDtbCtrl ctrl;
    int no = -1;
    CQoDtb* dtb = nullptr;
};

// Collects what a walk visits and steers it: the callback returns answers[i] on call i, so a test
// can choose at which record a walk gets a positive or negative result.
struct Visits {
    std::vector<std::uint32_t> order;
    std::vector<int> answers;  // per call; 0 once they run out
    CQoDtbCtrl* deleter = nullptr;
};

// The walk passes its data argument on unchanged, here the address of a Visits carried in a long.
// The number is noted before any deletion, and the index of the answer is that of the entry just
// added.
int Record(std::uint32_t, CQoDtbRecord* rec, long data) {
    auto* v = reinterpret_cast<Visits*>(data);
    v->order.push_back(rec->GetElemNo());
    if (v->deleter != nullptr) v->deleter->Delete(*rec);
    const std::size_t i = v->order.size() - 1;
    return i < v->answers.size() ? v->answers[i] : 0;
}

// The tree is top, then g with the children a, inner and b, where inner holds c. The expected
// values cover the ends as well: a first child has no previous record, and a record without a
// father has neither a first sibling nor a top.
TEST_F(DtbLink, NavigatesTheTree) {
    const std::uint32_t top = Line(1);
    const std::uint32_t g = Begin("BaseModule::Group::A");
    const std::uint32_t a = Line(2);
    const std::uint32_t inner = Begin("BaseModule::Symbol::S");
    const std::uint32_t c = Line(3);
    End();
    const std::uint32_t b = Line(4);
    End();

    // With no next link the record itself is the last one, so its own number comes back and not 0.
    EXPECT_EQ(Rec(b).GetLinkLast(), b);
    EXPECT_EQ(Rec(a).GetLinkLast(), b);
    EXPECT_EQ(Rec(a).GetLinkPrevious(), 0u);
    EXPECT_EQ(Rec(b).GetLinkPrevious(), inner);
    EXPECT_EQ(Rec(b).GetLinkFirst(), a);
    EXPECT_EQ(Rec(top).GetLinkFirst(), 0u);
    EXPECT_EQ(Rec(top).GetLinkFatherTop(), 0u);
    // The climb goes from c over inner to g and gives the last number reached. For a record
    // without a father it gives 0, not the record's own number.
    EXPECT_EQ(Rec(c).GetLinkFatherTop(), g);
    EXPECT_EQ(Rec(g).GetLinkChildLast(), b);
    // Found by walking the whole chain and keeping the last number seen, deleted records included.
    // A record that is no node gives -1.
    EXPECT_EQ(Rec(g).GetNextLinkLastNo(), static_cast<long>(b));
    EXPECT_EQ(Rec(a).GetNextLinkLastNo(), -1);
    EXPECT_EQ(Rec(inner).GetFatherType(), 1);
    EXPECT_EQ(Rec(c).GetFatherType(), 3);
    EXPECT_EQ(Rec(top).GetFatherType(), 0);
    EXPECT_EQ(Rec(c).IsFatherTypeSym(), 1);
    EXPECT_EQ(Rec(c).IsFatherTypeGrp(), 0);
    EXPECT_EQ(Rec(a).IsFatherTypeGrp(), 1);
    EXPECT_EQ(Rec(top).IsFatherTypeNon(), 1);

    CQoDtbRecord loose;  // no controller: navigation answers 0, the father type -2
    *loose.GetDtbRecordPtr() = *Rec(c).GetDtbRecordPtr();
    EXPECT_EQ(loose.GetLinkFatherTop(), 0u);
    EXPECT_EQ(loose.GetFatherType(), -2);

    // The cut changes only this copy, so the stored node still points to a.
    CQoDtbRecord node = Rec(g);
    EXPECT_EQ(node.CutLinkChild(), 1);
    EXPECT_EQ(node.GetLinkChild(), 0u);
    EXPECT_EQ(Head(g).Level, 0);  // not stored
    EXPECT_EQ(dtb->GetCPtr(g)->First.Kind.Node.LinkChild, a);
    EXPECT_EQ(Rec(a).CutLinkAttr(), 0);
}

// The tree is g with a, n and b, where n holds c and d. A flat walk stays on g's own chain; a
// descending one visits n, then its children, then goes on with b.
TEST_F(DtbLink, WalksChainsInOrder) {
    const std::uint32_t g = Begin("BaseModule::Group::A");
    const std::uint32_t a = Line(1);
    const std::uint32_t n = Begin("BaseModule::Group::N");
    const std::uint32_t c = Line(2);
    const std::uint32_t d = Line(3);
    End();
    const std::uint32_t b = Line(4);
    End();

    Visits flat;
    EXPECT_EQ(Rec(g).LoopChildLink(0, Record, reinterpret_cast<long>(&flat)), 0);
    EXPECT_EQ(flat.order, (std::vector<std::uint32_t>{a, n, b}));
    Visits deep;
    EXPECT_EQ(Rec(g).LoopChildLink(kLoopDescend, Record, reinterpret_cast<long>(&deep)), 0);
    EXPECT_EQ(deep.order, (std::vector<std::uint32_t>{a, n, c, d, b}));

    // A positive answer does not stop the walk, and the zeros returned later do not replace it: 5
    // comes back after all three visits. A negative answer ends the walk at once.
    Visits kept{{}, {5}};
    EXPECT_EQ(Rec(g).LoopChildLink(0, Record, reinterpret_cast<long>(&kept)), 5);
    EXPECT_EQ(kept.order.size(), 3u);
    Visits stopped{{}, {-1}};
    EXPECT_EQ(Rec(g).LoopChildLink(0, Record, reinterpret_cast<long>(&stopped)), -1);
    EXPECT_EQ(stopped.order.size(), 1u);
    // The third call is for c, inside n. Its 7 must outlast the return to g's chain and the visits
    // to d and b.
    Visits nested{{}, {0, 0, 7}};  // a positive result from inside a descent is kept
    EXPECT_EQ(Rec(g).LoopChildLink(kLoopDescend, Record, reinterpret_cast<long>(&nested)), 7);
    EXPECT_EQ(nested.order.size(), 5u);

    // A record that is no node is refused before the callback is called, so the zero data argument
    // is never used as a pointer.
    EXPECT_EQ(Rec(a).LoopChildLink(0, Record, 0), -1);
    EXPECT_EQ(Rec(a).LoopAttrLink(0, Record, 0), -1);

    // A deleted record stays linked in its chain. The walk steps over n and still reaches b
    // through it, and kLinkDeleted makes n visible again.
    ASSERT_EQ(ctrl.Delete(no, n), 1);
    Visits live;
    Rec(g).LoopChildLink(0, Record, reinterpret_cast<long>(&live));
    EXPECT_EQ(live.order, (std::vector<std::uint32_t>{a, b}));
    Visits all;
    Rec(g).LoopChildLink(kLinkDeleted, Record, reinterpret_cast<long>(&all));
    EXPECT_EQ(all.order, (std::vector<std::uint32_t>{a, n, b}));

    // The walk takes the next number before it calls back, so deleting the current record does not
    // lose the rest of the chain.
    Visits deleting;  // the callback deletes each record it is given
    deleting.deleter = &ctrl;
    Rec(g).LoopChildLink(kLinkDeleted, Record, reinterpret_cast<long>(&deleting));
    EXPECT_EQ(deleting.order, (std::vector<std::uint32_t>{a, n, b}));
}

// With these links a chain or a climb never comes to a 0. The walk ends once its visits exceed the
// record count, and the searches for the last and the top record give up with 0.
TEST_F(DtbLink, DamagedLinksEndWalksAndClimbs) {
    const std::uint32_t g = Begin("BaseModule::Group::A");
    const std::uint32_t a = Line(1);
    const std::uint32_t n = Begin("BaseModule::Group::N");
    const std::uint32_t c = Line(2);
    End();
    End();
    Cell(n)->First.Rec.Link.Next = a;    // the chain leads back to its start
    Cell(g)->First.Rec.Link.Father = c;  // and the top node hangs below its grandchild
    const std::uint32_t count = dtb->GetRecordCount();

    Visits v;
    Rec(g).LoopChildLink(kLoopDescend, Record, reinterpret_cast<long>(&v));
    EXPECT_LE(v.order.size(), count);
    EXPECT_EQ(Rec(c).GetLinkFatherTop(), 0u);
    EXPECT_EQ(Rec(a).GetLinkLast(), 0u);
    EXPECT_EQ(Rec(n).LinkCheckChildLevel(), 1);
}

TEST_F(DtbLink, LevelsFollowTheNodeUpTo255) {
    const std::uint32_t g = Begin("BaseModule::Group::A");
    const std::uint32_t a = Line(1);
    const std::uint32_t n = Begin("BaseModule::Group::N");
    const std::uint32_t c = Line(2);
    End();
    const std::uint32_t attr = static_cast<std::uint32_t>(ctrl.WriteAttr(no, "x", 1));
    End();
    // The attribute is written after n is closed but while g is open, so it hangs on g. Its level
    // must follow g's just as the children's levels do.
    ASSERT_EQ(Head(attr).Link.Father, g);
    // Children of g get 255. For c, below n, the sum would be 256, which no longer fits the byte,
    // so it is held at 255 and does not wrap to 0.
    Cell(g)->First.Rec.Level = 254;
    EXPECT_EQ(Rec(g).LinkCheckChildLevel(), 1);
    EXPECT_EQ(Head(a).Level, 255);
    EXPECT_EQ(Head(n).Level, 255);
    EXPECT_EQ(Head(c).Level, 255);
    EXPECT_EQ(Head(attr).Level, 255);
    // From 3 the levels run 4 for g's own children and attribute and 5 for c, so values held at
    // 255 earlier are set anew from the father's level.
    Cell(g)->First.Rec.Level = 3;
    EXPECT_EQ(Rec(g).LinkCheckChildLevel(), 1);
    EXPECT_EQ(Head(a).Level, 4);
    EXPECT_EQ(Head(c).Level, 5);
    EXPECT_EQ(Head(attr).Level, 4);
    EXPECT_EQ(dtb->GetCondition() & kDtbStopDisplay, 0u);  // the display runs again
    EXPECT_EQ(Rec(a).LinkCheckChildLevel(), 0);
}

TEST_F(DtbLink, ReleaseDissolvesTheWholeSubtree) {
    const std::uint32_t g = Begin("BaseModule::Group::A");
    const std::uint32_t line = Line(1, "Ext");
    const std::uint32_t inner = Begin("BaseModule::Group::B");
    const std::uint32_t arc1 = Arc(1);
    const std::uint32_t arc2 = Arc(2);
    End();
    End();
    // Both records get the same condition bit, but only the line has extended data. Release clears
    // that data together with the whole condition, whereas a record without it, such as arc1,
    // keeps its bits.
    Cell(line)->First.Rec.Condition |= 0x10;
    Cell(arc1)->First.Rec.Condition |= 0x10;

    // LinkRelease returns 0 for a refusal too, so the result alone proves nothing; the deleted
    // marks and the links below show that the release took place.
    EXPECT_EQ(Rec(g).LinkRelease(0), 0);
    EXPECT_TRUE(Deleted(g));
    EXPECT_TRUE(Deleted(inner));
    for (const std::uint32_t n : {line, arc1, arc2}) {
        EXPECT_FALSE(Deleted(n));
        EXPECT_EQ(Head(n).Level, 0) << n;
        EXPECT_EQ(Head(n).Link.Father, 0u) << n;
    }
    EXPECT_EQ(Head(line).Condition, 0u);
    EXPECT_EQ(Rec(line).GetExAttrSize(), 0u);
    EXPECT_EQ(Head(arc1).Condition & 0x10, 0x10u);
}

// Type 1 dissolves a single level: the children of g move to outer, and the nested node n moves as
// a whole with c still inside it.
TEST_F(DtbLink, UngroupingMovesChildrenToTheFather) {
    const std::uint32_t outer = Begin("BaseModule::Group::O");
    const std::uint32_t first = Line(1);
    const std::uint32_t g = Begin("BaseModule::Group::A");
    const std::uint32_t a = Line(2);
    const std::uint32_t n = Begin("BaseModule::Group::N");
    const std::uint32_t c = Line(3);
    End();
    End();
    End();

    // A node with this condition bit is left untouched: it is not deleted and its children keep
    // their father.
    Cell(g)->First.Rec.Condition |= kElemNoUngroup;
    EXPECT_EQ(Rec(g).LinkRelease(1), 0);
    EXPECT_FALSE(Deleted(g));
    EXPECT_EQ(Head(a).Link.Father, g);

    Cell(g)->First.Rec.Condition &= ~kElemNoUngroup;
    EXPECT_EQ(Rec(g).LinkRelease(1), 0);
    EXPECT_TRUE(Deleted(g));
    EXPECT_EQ(Head(a).Link.Father, outer);
    EXPECT_EQ(Head(n).Link.Father, outer);
    // With outer at level 0, a rises from 2 to 1. c is not relinked itself; its level is
    // renumbered from n and goes from 3 to 2.
    EXPECT_EQ(Head(a).Level, 1);
    EXPECT_EQ(Head(c).Level, 2);  // the nested group keeps its shape, one level up
    EXPECT_EQ(Head(c).Link.Father, n);
    Visits v;
    Rec(outer).LoopChildLink(0, Record, reinterpret_cast<long>(&v));
    // The moved children are appended behind first in their old order, and the deleted g no longer
    // shows in the walk.
    EXPECT_EQ(v.order, (std::vector<std::uint32_t>{first, a, n}));
    EXPECT_EQ(dtb->GetNodeBeginLevel(), 0);  // the father's context is closed

    EXPECT_EQ(Rec(outer).LinkRelease(2), 0);  // simple node: no link changes
    EXPECT_FALSE(Deleted(outer));
    // An unknown type and a record that is no node both return 0 before any link is touched.
    EXPECT_EQ(Rec(outer).LinkRelease(3), 0);
    EXPECT_EQ(Rec(first).LinkRelease(1), 0);
    EXPECT_FALSE(Deleted(outer));
}

}  // namespace
