#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/dtb/qo_sub_entity_proc.h"
#include "cad/kernel/edit/qo_edit_testing.h"

// A process that finds its records damaged beyond use.
class CTestInvalidProc : public CQoEntityProc {
    VT_DECLARE_DYNCREATE(CTestInvalidProc)

public:
    int IsValid(CQoDtbRecord*) override { return 0; }
};
VT_IMPLEMENT_DYNCREATE(CTestInvalidProc, CQoEntityProc)
static CQoEntityProcRuntime g_invalid(VT_RUNTIME_CLASS(CTestInvalidProc));

namespace {

class DtbOrder : public ::testing::Test {
protected:
    void SetUp() override {
        no = ctrl.Create("STANDARD DTB");
        dtb = ctrl.GetPtr(no);
    }
    std::uint32_t Line(double x) {
        return static_cast<std::uint32_t>(
            ctrl.Write(no, 1, DtLine{{0, 0}, {x, 0}}, LinAttr{1, 2, 3, 0, 0, 0}));
    }
    std::uint32_t Text(const char* s) {  // a record with continuation cells
        ChrInfo info{};
        info.Height = 1;
        info.Width = 1;
        return static_cast<std::uint32_t>(ctrl.Write(no, 1, DPoint{0, 0}, info, s));
    }
    std::uint32_t Begin(const char* name) {
        std::uint32_t n = 0;
        EXPECT_GT(ctrl.WriteNodeBegin(no, 1, name, 0, &n), 0);
        return n;
    }
    void End() { ctrl.WriteNodeEnd(no, -1); }
    std::vector<std::uint8_t> Image() {
        std::vector<std::uint8_t> out(dtb->GetRecordCount() * kCellSize);
        for (std::uint32_t n = 1; n <= dtb->GetRecordCount(); ++n)
            std::memcpy(out.data() + (n - 1) * kCellSize, dtb->GetCPtr(n), kCellSize);
        return out;
    }
    double X(std::uint32_t n) { return dtb->GetCPtr(n)->First.Kind.Line.Line.End.x; }
    bool Deleted(std::uint32_t n) { return (dtb->GetCPtr(n)->Head.Status & kCellDeleted) != 0; }
    // Live children of a node in chain order, by their line end x (texts give -1).
    std::vector<double> Children(std::uint32_t node) {
        CQoDtbRecord rec;
        ctrl.Read(no, node, &rec);
        std::vector<double> out;
        rec.LoopChildLink(
            0,
            [](std::uint32_t, CQoDtbRecord* r, long data) {
                auto* v = reinterpret_cast<std::vector<double>*>(data);
                v->push_back(r->IsLineType() ? r->GetDtbRecordPtr()->Kind.Line.Line.End.x : -1);
                return 0;
            },
            reinterpret_cast<long>(&out));
        return out;
    }

    CQoDtbCtrl ctrl;
    int no = -1;
    CQoDtb* dtb = nullptr;
};

TEST_F(DtbOrder, MovesATopLevelRecordToTheFront) {
    Line(1);
    Line(2);
    const std::uint32_t text = Text("a text longer than the first continuation cell holds....");
    const std::uint32_t count = dtb->GetRecordCount();
    const std::vector<std::uint8_t> before = Image();
    std::uint32_t numbers[] = {text};
    ASSERT_EQ(ctrl.MoveElemOrder(no, 1, numbers, 0), 0);
    EXPECT_EQ(dtb->GetRecordCount(), count + 1);
    EXPECT_EQ(dtb->GetCPtr(1)->First.Rec.Etype, kEtypeChar);
    EXPECT_EQ(X(2), 1);
    EXPECT_EQ(X(3), 2);
    EXPECT_TRUE(Deleted(text + 1));
    CQoDtbRecord moved;
    ASSERT_GE(ctrl.Read(no, 1, &moved), 0);
    CString s;
    moved.GetDtCharString(s);
    EXPECT_EQ(s.str(), "a text longer than the first continuation cell holds....");

    const std::vector<std::uint8_t> after = Image();
    std::uint32_t undo[] = {text, 0};
    ASSERT_EQ(ctrl.MoveElemOrder(no, 1 | 0x10000000, undo, 0), 0);
    EXPECT_EQ(Image(), before);
    ASSERT_EQ(ctrl.MoveElemOrder(no, 1 | 0x20000000, undo, 0), 0);
    EXPECT_EQ(Image(), after);
}

TEST_F(DtbOrder, MovesChildrenInsideTheirNode) {
    const std::uint32_t g = Begin("BaseModule::Group::A");
    const std::uint32_t a = Line(1);
    const std::uint32_t inner = Begin("BaseModule::Group::N");
    Line(5);
    End();
    const std::uint32_t b = Line(2);
    const std::uint32_t c = Line(3);
    End();
    const std::uint32_t top = Line(9);
    const std::vector<std::uint8_t> before = Image();

    std::uint32_t wrong[] = {a, top};
    EXPECT_EQ(ctrl.MoveElemOrder(no, 2, wrong, 0), -3);
    const std::uint32_t attr = [&] {
        ctrl.NodeBegin(no, g);
        const auto n = static_cast<std::uint32_t>(ctrl.WriteAttr(no, "x", 1));
        ctrl.NodeEnd(no, -1);
        return n;
    }();
    const std::vector<std::uint8_t> withAttr = Image();
    std::uint32_t attrs[] = {attr};
    EXPECT_EQ(ctrl.MoveElemOrder(no, 1, attrs, 0), -2);
    std::uint32_t inside[] = {a, 1000};
    EXPECT_EQ(ctrl.MoveElemOrder(no, 1, inside + 1, 0), -2);
    EXPECT_EQ(ctrl.MoveElemOrder(no, 0x30000001, inside, 0), -1);
    EXPECT_EQ(Image(), withAttr);  // refused moves change nothing
    (void)before;

    // c and the inner node go to the front of the group, in that order.
    std::uint32_t numbers[] = {c, inner};
    const std::vector<std::uint8_t> start = Image();
    ASSERT_EQ(ctrl.MoveElemOrder(no, 2, numbers, 0), 0);
    const std::uint32_t g2 = g;  // below the copies: unchanged
    EXPECT_EQ(Children(g2), (std::vector<double>{3, -1, 1, 2}));
    // The inner node's child follows it to its new number.
    const std::uint32_t innerNow = g + 2;
    EXPECT_EQ(dtb->GetCPtr(innerNow)->First.Rec.Etype, kEtypeNode);
    EXPECT_EQ(Children(innerNow), (std::vector<double>{5}));
    const std::vector<std::uint8_t> moved = Image();

    std::uint32_t undo[] = {c, inner, a};
    ASSERT_EQ(ctrl.MoveElemOrder(no, 2 | 0x10000000, undo, g), 0);
    EXPECT_EQ(Image(), start);
    EXPECT_EQ(Children(g), (std::vector<double>{1, -1, 2, 3}));
    ASSERT_EQ(ctrl.MoveElemOrder(no, 2 | 0x20000000, undo, g), 0);
    EXPECT_EQ(Image(), moved);

    // Last: after the group's last child.
    std::uint32_t again[] = {g + 3};  // a, moved up by two
    ASSERT_EQ(ctrl.MoveElemOrder(no, 1, again, -1), 0);
    EXPECT_EQ(Children(g), (std::vector<double>{3, -1, 2, 1}));
    (void)b;
}

TEST_F(DtbOrder, RefusesMovesThatOtherDatabasesRelyOn) {
    const int arrange = ctrl.Create("ARRANGE DTB");
    ctrl.SetArrangeDtb(arrange);  // as the arrange controller records it
    const LinAttr attr{1, 2, 3, 0, 0, 0};
    ctrl.Write(arrange, 1, DtLine{{0, 0}, {1, 0}}, attr);
    const auto part =
        static_cast<std::uint32_t>(ctrl.Write(arrange, 1, DtLine{{0, 0}, {2, 0}}, attr));
    std::uint32_t numbers[] = {part};
    EXPECT_EQ(ctrl.MoveElemOrder(arrange, 1, numbers, 0), 0);  // nothing refers to it yet
    std::uint32_t placed[] = {Line(1)};
    EXPECT_EQ(ctrl.MoveElemOrder(arrange, 1, numbers, 0), kMoveReferenced);
    EXPECT_EQ(ctrl.MoveElemOrder(no, 1, placed, 0), 0);  // the other way round is free
}

// A placed part: a node whose arrange data names its definition at byte 60.
std::vector<std::uint8_t> ArrangeData(std::uint32_t definition) {
    std::vector<std::uint8_t> data(340, 0);
    std::memcpy(data.data() + 60, &definition, 4);
    return data;
}

std::uint32_t LinkOf(CQoDtbCtrl& ctrl, int no, std::uint32_t n) {
    CQoDtbRecord rec;
    EXPECT_GE(ctrl.Read(no, n, &rec), 0);
    std::uint32_t size = 0;
    const auto* data = static_cast<const std::uint8_t*>(rec.GetExAttr("CQoArrangeProc", &size));
    std::uint32_t link = 0;
    if (data != nullptr && size >= 64) std::memcpy(&link, data + 60, 4);
    return link;
}

TEST_F(DtbOrder, PackingTheArrangeDatabaseRenumbersThePlacedParts) {
    const int arrange = ctrl.Create("ARRANGE DTB");
    ctrl.SetArrangeDtb(arrange);  // as the arrange controller records it
    const LinAttr attr{1, 2, 3, 0, 0, 0};
    const auto gone =
        static_cast<std::uint32_t>(ctrl.Write(arrange, 1, DtLine{{0, 0}, {1, 0}}, attr));
    std::uint32_t def = 0;
    const std::vector<std::uint8_t> own = ArrangeData(0);
    ASSERT_GT(ctrl.WriteNodeBegin(arrange, 1, "BaseModule::Symbol::D", kElemEntityProc, &def,
                                  "CQoArrangeProc", own.data(), 340),
              0);
    ctrl.Write(arrange, 1, DtLine{{0, 0}, {2, 0}}, attr);
    // A definition may itself place a part (a placement bears its definition's name): that
    // one has no children.
    const std::vector<std::uint8_t> inner = ArrangeData(def);
    ctrl.WriteNode(arrange, 1, "BaseModule::Symbol::D", kElemEntityProc, "CQoArrangeProc",
                   inner.data(), 340);
    ctrl.WriteNodeEnd(arrange, -1);
    ASSERT_EQ(ctrl.Delete(arrange, gone), 1);
    const std::vector<std::uint8_t> data = ArrangeData(def);
    const auto placed = static_cast<std::uint32_t>(ctrl.WriteNode(
        no, 1, "BaseModule::Symbol::D", kElemEntityProc, "CQoArrangeProc", data.data(), 340));
    // A placement without a definition is not valid: the pack drops it.
    const auto unplaced = static_cast<std::uint32_t>(ctrl.WriteNode(
        no, 1, "BaseModule::Symbol::U", kElemEntityProc, "CQoArrangeProc",
        ArrangeData(0).data(), 340));
    ASSERT_EQ(LinkOf(ctrl, no, placed), def);
    ctrl.StopDisplay(no);

    ASSERT_EQ(ctrl.Pack(-1), 1);
    // The definition moved down to 1; both placements follow it.
    EXPECT_EQ(ctrl.GetPtr(arrange)->GetCPtr(1)->First.Rec.Etype, kEtypeNode);
    EXPECT_EQ(LinkOf(ctrl, no, placed), 1u);
    EXPECT_LT(ctrl.GetRecordCount(no), static_cast<long>(unplaced));
    CQoDtbRecord definition, line, nested;
    ASSERT_GE(ctrl.Read(arrange, 1, &definition), 0);
    // The definition's data takes cells of its own; its first child follows them.
    const std::uint32_t first = definition.GetDtbRecordPtr()->Kind.Node.LinkChild;
    ASSERT_GE(ctrl.Read(arrange, first, &line), 0);
    EXPECT_EQ(line.GetDtLine()->End.x, 2.0);
    ASSERT_GE(ctrl.Read(arrange, line.GetDtbRecordPtr()->Rec.Link.Next, &nested), 0);
    EXPECT_EQ(LinkOf(ctrl, arrange, nested.GetElemNo()), 1u);
    EXPECT_EQ(dtb->GetCondition() & kDtbStopDisplay, 0u);  // shown again after the pack
}

TEST_F(DtbOrder, PackingLeavesLiveRecordsWithoutGaps) {
    Line(1);
    const std::uint32_t gone = Line(2);
    const std::uint32_t g = Begin("BaseModule::Symbol::S");
    Line(3);
    const std::uint32_t inner = Line(4);
    End();
    Text("a text longer than the first continuation cell holds....");
    ASSERT_EQ(ctrl.Delete(no, gone), 1);
    std::uint32_t numbers[] = {inner};
    ASSERT_EQ(ctrl.MoveElemOrder(no, 1, numbers, 0), 0);  // a deleted copy stays behind
    ctrl.StopDisplay(no);

    CQoDtbCtrl::NumberMap map;
    ASSERT_EQ(ctrl.Pack(no, &map), 1);
    EXPECT_EQ(dtb->GetCondition() & kDtbStopDisplay, 0u);  // shown again after the pack
    // Line 1, the symbol, its children 4 and 3, the text and its continuation cells.
    const std::uint32_t count = dtb->GetRecordCount();
    ASSERT_GT(count, 5u);
    for (std::uint32_t n = 1; n <= count; ++n) EXPECT_FALSE(Deleted(n)) << n;
    for (std::uint32_t n = 6; n <= count; ++n) {
        EXPECT_NE(dtb->GetCPtr(n)->Head.Status & kCellNext, 0) << n;
        EXPECT_EQ(dtb->GetCPtr(n)->Head.Link.First, 5u) << n;
    }
    EXPECT_EQ(X(1), 1);
    EXPECT_EQ(dtb->GetCPtr(2)->First.Rec.Etype, kEtypeNode);
    EXPECT_EQ(Children(2), (std::vector<double>{4, 3}));
    EXPECT_EQ(dtb->GetCPtr(3)->First.Rec.Link.Father, 2u);
    EXPECT_EQ(dtb->GetCPtr(5)->First.Rec.Etype, kEtypeChar);
    EXPECT_EQ(map.size(), 1u);  // the symbol moved from g to 2
    EXPECT_EQ(map[g], 2u);
    EXPECT_EQ(ctrl.GetNextDtbNo(no), -1);  // the work database is gone

    ctrl.StartDisplay(no);
    ASSERT_EQ(ctrl.Pack(-1), 1);
    EXPECT_EQ(dtb->GetCondition() & kDtbStopDisplay, 0u);
    EXPECT_EQ(Children(2), (std::vector<double>{4, 3}));
}

std::vector<std::uint8_t> Cells(const CQoDtb* dtb) {
    std::vector<std::uint8_t> out(dtb->GetRecordCount() * kCellSize);
    for (std::uint32_t n = 1; n <= dtb->GetRecordCount(); ++n)
        std::memcpy(out.data() + (n - 1) * kCellSize, dtb->GetCPtr(n), kCellSize);
    return out;
}

// The move's record goes through the figure's undo history; undo and redo give back the
// stores before and after the move, byte for byte.
TEST(DtbOrderUndo, MovesAreUndoneAndRedoneThroughTheHistory) {
    CTestEditFig fig;
    CQoDtbCtrl& ctrl = fig.dtbCtrl;
    const int no = ctrl.Create("STANDARD DTB");
    const LinAttr attr{1, 2, 3, 0, 0, 0};
    std::uint32_t g = 0;
    ASSERT_GT(ctrl.WriteNodeBegin(no, 1, "BaseModule::Group::G", 0, &g), 0);
    const auto a = static_cast<std::uint32_t>(ctrl.Write(no, 1, DtLine{{0, 0}, {1, 0}}, attr));
    ctrl.Write(no, 1, DtLine{{0, 0}, {2, 0}}, attr);
    const auto c = static_cast<std::uint32_t>(ctrl.Write(no, 1, DtLine{{0, 0}, {3, 0}}, attr));
    ctrl.WriteNodeEnd(no, -1);
    const auto top = static_cast<std::uint32_t>(ctrl.Write(no, 1, DtLine{{0, 0}, {9, 0}}, attr));
    fig.undoCtrl.Reset();
    const CQoDtb* dtb = ctrl.GetPtr(no);

    struct Case {
        std::vector<std::uint32_t> numbers;
        long position;
    };
    for (const Case& m : {Case{{top}, 0}, Case{{c, a}, 0}, Case{{a}, -1}, Case{{g}, -1}}) {
        SCOPED_TRACE(m.numbers[0]);
        const std::vector<std::uint8_t> before = Cells(dtb);
        ASSERT_EQ(fig.undoCtrl.StartBlock("move"), 0);
        ASSERT_EQ(ctrl.MoveElemOrder(no, static_cast<std::uint32_t>(m.numbers.size()),
                                     m.numbers.data(), m.position),
                  0);
        fig.undoCtrl.EndBlock("move");
        const std::vector<std::uint8_t> after = Cells(dtb);
        ASSERT_NE(after, before);
        fig.undoCtrl.DoUndo();
        EXPECT_EQ(Cells(dtb), before);
        fig.undoCtrl.DoRedo();
        EXPECT_EQ(Cells(dtb), after);
        fig.undoCtrl.DoUndo();
        ASSERT_EQ(Cells(dtb), before);
        fig.undoCtrl.Reset();
    }

    // Packing records no undo of its own and drops what the history held of the database.
    ASSERT_EQ(fig.undoCtrl.StartBlock("move"), 0);
    std::uint32_t first[] = {top};
    ctrl.MoveElemOrder(no, 1, first, 0);
    fig.undoCtrl.EndBlock("move");
    ASSERT_EQ(fig.undoCtrl.CanUndo(), 1);
    ASSERT_EQ(ctrl.Pack(no), 1);
    EXPECT_EQ(fig.undoCtrl.CanUndo(), 0);
    EXPECT_EQ(fig.undoCtrl.IsEnable(), 1);
}

TEST_F(DtbOrder, PackingTrimsTheStorage) {
    // More cells than one growth step of the storage, nearly all of them deleted.
    const std::uint32_t n = CQoDtb::kCellsPerStep + 200;
    for (std::uint32_t i = 1; i <= n; ++i) Line(i);
    for (std::uint32_t i = 3; i <= n; ++i) ASSERT_EQ(ctrl.Delete(no, i), 1);
    const std::size_t before = dtb->GetMappingSize();
    ASSERT_EQ(ctrl.Pack(no), 1);
    EXPECT_EQ(dtb->GetRecordCount(), 2u);
    EXPECT_LT(dtb->GetMappingSize(), before);
    EXPECT_EQ(X(2), 2);
}

TEST_F(DtbOrder, PackingAnEmptyDatabaseKeepsItInItsHeapBlock) {
    // Empty from the start, and emptied of records that were all deleted: no copy needs
    // room, so the storage stays within the 10240 bytes of its heap block.
    ASSERT_EQ(ctrl.Pack(no), 1);
    EXPECT_LE(dtb->GetMappingSize(), 10240u);
    for (std::uint32_t i = 1; i <= 3; ++i) Line(i);
    for (std::uint32_t i = 1; i <= 3; ++i) ASSERT_EQ(ctrl.Delete(no, i), 1);
    ASSERT_EQ(ctrl.Pack(no), 1);
    EXPECT_EQ(dtb->GetRecordCount(), 0u);
    EXPECT_LE(dtb->GetMappingSize(), 10240u);
    EXPECT_EQ(ctrl.GetLastMemoryError(no), 0);
}

TEST_F(DtbOrder, PackingDeletesRecordsTheirProcessFindsInvalid) {
    Line(1);
    CQoDtbRecord bad;
    const DtLine line{{0, 0}, {5, 0}};
    bad.SetDtLine(&line);
    bad.SetEntityProc("CTestInvalidProc", nullptr, 0);
    ASSERT_GT(ctrl.Write(no, bad), 0);
    Line(2);
    ASSERT_EQ(ctrl.Pack(no), 1);
    EXPECT_EQ(dtb->GetRecordCount(), 2u);
    EXPECT_EQ(X(1), 1);
    EXPECT_EQ(X(2), 2);

    // In the arrange database the definitions stay whatever their process says.
    const int arrange = ctrl.Create("ARRANGE DTB");
    ctrl.SetArrangeDtb(arrange);  // as the arrange controller records it
    ASSERT_GT(ctrl.Write(arrange, bad), 0);
    ASSERT_EQ(ctrl.Pack(arrange), 1);
    EXPECT_EQ(ctrl.GetPtr(arrange)->GetRecordCount(), 2u);  // the record and its process name
    EXPECT_FALSE((ctrl.GetPtr(arrange)->GetCPtr(1)->Head.Status & kCellDeleted) != 0);

    // A database of nothing but invalid records packs to empty.
    ctrl.RemoveAll(no);
    ctrl.Write(no, bad);
    ctrl.Write(no, bad);
    ASSERT_EQ(ctrl.Pack(no), 1);
    EXPECT_EQ(dtb->GetRecordCount(), 0u);
}

// An overlay names the records it shows by number: its links follow the records through
// a move and back through its undo.
TEST_F(DtbOrder, OverlaysFollowMovedRecords) {
    for (int i = 1; i <= 5; ++i) Line(i);
    auto* temp = new CQoDtbTemp("WORK DTB 0");
    temp->SetCondition(0x106);
    ASSERT_GE(ctrl.Add(temp), 0);
    for (int n = 1; n <= 5; ++n) temp->Write(no, n, 0);
    const auto shown = [&] {
        std::vector<double> xs;
        for (int n = 1; n <= 5; ++n) {
            int elem = 0;
            temp->GetBaseLink(n, nullptr, nullptr, &elem, nullptr);
            xs.push_back(X(static_cast<std::uint32_t>(elem)));
        }
        return xs;
    };
    const std::vector<double> before = shown();
    ASSERT_EQ(before, (std::vector<double>{1, 2, 3, 4, 5}));
    std::uint32_t numbers[] = {4, 2};
    ASSERT_EQ(ctrl.MoveElemOrder(no, 2, numbers, 1), 0);
    EXPECT_EQ(shown(), before);  // every entry still shows its own line
    int elem = 0;
    temp->GetBaseLink(4, nullptr, nullptr, &elem, nullptr);
    EXPECT_EQ(elem, 2);  // line 4's live copy
    EXPECT_EQ(temp->FindBaseLinkToElemNo(no, 2), 4);
    std::uint32_t undo[] = {4, 2, 0};
    ASSERT_EQ(ctrl.MoveElemOrder(no, 2 | 0x10000000, undo, 1), 0);
    for (int n = 1; n <= 5; ++n) {
        temp->GetBaseLink(n, nullptr, nullptr, &elem, nullptr);
        EXPECT_EQ(elem, n);
    }
    ASSERT_EQ(ctrl.MoveElemOrder(no, 2 | 0x20000000, undo, 1), 0);
    EXPECT_EQ(shown(), before);
}

}  // namespace
