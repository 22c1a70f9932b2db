// The dimension node in an element database: its layout there (texts last, the top head
// alone marked top-level), reading back through the parts' processes, updates that write
// only what is new, and the exported helpers.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "cad/kernel/dimension/qo_dim_entity_proc.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/figure/qo_fig_testing.h"
#include "cad/kernel/geom/point_array.h"

namespace {

// A node kind of the tests: it holds its parts itself and reads and writes under its own
// process, which refuses uneven zooms of its parts.
class CTestDimNode : public CQoDimension {
    VT_DECLARE_DYNCREATE(CTestDimNode)

public:
    // Objects made without a figure still carry the dimension bit, on which the text-last order in
    // the database depends.
    CTestDimNode() { DimAttr = DIMATTR_DIMENSION; }
    // The kind goes into DimAttr only after the base constructor has run. The tests pass
    // DIMATTR_SERIAL to get a node without the dimension bit.
    explicit CTestDimNode(CQoFig* fig, unsigned long kind = DIMATTR_DIMENSION) : CQoDimension(fig) {
        DimAttr = kind;
    }
    // The extended data is put into the record first, so the copy is taken from a node whose
    // record matches its members.
    CQoDimEntity* Clone() override {
        SetExAttrDataToRec();
        return new CTestDimNode(*this);
    }

protected:
    // This must stay the class name of the process registered below: the name is stored with the
    // node's record, and reading looks the process up by it.
    const char* GetProcClassName() const override { return "CQoDimTestNodeProc"; }
};
VT_IMPLEMENT_DYNCREATE(CTestDimNode, CQoDimension)

class CQoDimTestNodeProc : public CQoDimEntityProc {
    VT_DECLARE_DYNCREATE(CQoDimTestNodeProc)

public:
    // The caller owns the result. A null record gives a node without a figure; a record that the
    // node does not accept gives null, and the half-made node is deleted here. Only the node's own
    // record is taken over, its parts come with a later Read.
    CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec) override {
        auto* node = new CTestDimNode(rec != nullptr ? rec->GetFig() : nullptr);
        if (rec != nullptr && node->SetDtbRecord(*rec) == 0) {
            delete node;
            return nullptr;
        }
        return node;
    }
    // The result 0 is the refusal that the uneven zoom test relies on; the scale is left
    // unwritten.
    int GetZoomScale(const CQoDtbRecord*, DPoint*) const override { return 0; }
};
VT_IMPLEMENT_DYNCREATE(CQoDimTestNodeProc, CQoDimEntityProc)
static CQoEntityProcRuntime g_testNodeProc(VT_RUNTIME_CLASS(CQoDimTestNodeProc));

// The entity belongs to the caller until a node's list takes it over.
CQoDimEntity* Line(CQoFig* fig, DPoint a, DPoint b, unsigned long attr) {
    auto* e = new CQoDimEntity(fig);
    e->SetLine(a, b, attr);
    return e;
}

CQoDimEntity* Text(CQoFig* fig, DPoint base, const char* s) {
    auto* e = new CQoDimEntity(fig);
    e->SetText(base, 1, 0, 0, s, DIMATTR_TEXT);
    return e;
}

// Reads the attribute word from the first four bytes of the extended data. All bits set stands for
// missing or too short data, so that it cannot pass for a stored word of 0.
std::uint32_t StoredHead(const CQoDtbRecord& rec) {
    std::uint32_t size = 0;
    // The data is keyed by the record's own process name, so the same helper serves nodes and
    // parts.
    const void* data = rec.GetExAttr(rec.GetEntityProcName(), &size);
    if (data == nullptr || size < 4) return 0xFFFFFFFF;
    std::uint32_t attr;
    // Copied bytewise, because the stored data need not be aligned for a 32-bit read.
    std::memcpy(&attr, data, 4);
    return attr;
}

struct ChildList {
    std::vector<CQoDtbRecord> records;
};
// Loop callback: data carries the address of the ChildList. Records are copied, so they can be
// examined after the loop, and returning 0 lets it go on to the next child.
int Collect(std::uint32_t, CQoDtbRecord* rec, long data) {
    reinterpret_cast<ChildList*>(data)->records.push_back(*rec);
    return 0;
}

class DimensionNode : public ::testing::Test {
protected:
    void SetUp() override {
        // Database numbers start at 0, which is why dtb is -1 while unset.
        dtb = fig.dtbCtrl.Create(kStandardDtbName);
        ASSERT_GE(dtb, 0);
        fig.ClearUndo();
    }
    // Gives the children in their stored order, which the tests check by index. The read is
    // checked with EXPECT because ASSERT macros cannot be used in a function that returns a value.
    std::vector<CQoDtbRecord> Children(std::uint32_t node) {
        CQoDtbRecord rec;
        EXPECT_GE(fig.dtbCtrl.Read(dtb, node, &rec), 0);
        ChildList list;
        rec.LoopChildLink(0x400, Collect, reinterpret_cast<long>(&list));
        return list.records;
    }
    // A dimension whose text stands first in the list.
    CTestDimNode* MakeDimension() {
        // The list order is text, dimension line, first and second extension line, so a write that
        // puts texts last visibly differs from it. The caller owns the node.
        auto* node = new CTestDimNode(&fig);
        node->AddEntTail(Text(&fig, {5, 11}, "10"), 1);
        node->AddEntTail(Line(&fig, {0, 10}, {10, 10}, DIMATTR_DIM), 1);
        node->AddEntTail(Line(&fig, {0, 1}, {0, 12}, DIMATTR_EXTLINE | DIMATTR_FIRST), 1);
        node->AddEntTail(Line(&fig, {10, 1}, {10, 12}, DIMATTR_EXTLINE | DIMATTR_SECOND), 1);
        return node;
    }

    // The nodes are locals of the test bodies and point to this figure; as a fixture member it
    // outlives them.
    CTestSettingsFig fig;
    int dtb = -1;
};

TEST_F(DimensionNode, WritesTextsLastAndMarksOnlyTheTopHead) {
    std::unique_ptr<CTestDimNode> node(MakeDimension());
    const int no = node->Write(&fig.dtbCtrl, dtb, 0);
    ASSERT_GT(no, 0);
    EXPECT_EQ(node->GetElemNo(), static_cast<unsigned long>(no));

    CQoDtbRecord stored;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, no, &stored), 0);
    EXPECT_EQ(stored.GetEtype(), kEtypeNode);
    // The test class leaves GetKindWord empty, so the name is the bare prefix.
    EXPECT_STREQ(stored.GetDtNode(), "BaseModule::Dimension::");
    EXPECT_STREQ(stored.GetEntityProcName(), "CQoDimTestNodeProc");
    // The node was built with DIMATTR_DIMENSION alone; the top-level bit is added because it has
    // no parent.
    EXPECT_EQ(StoredHead(stored), DIMATTR_DIMENSION | DIMATTR_TOPLEVEL);

    const std::vector<CQoDtbRecord> children = Children(no);
    ASSERT_EQ(children.size(), 4u);
    // The expected order is the list's with its leading text moved behind the three lines.
    const std::uint32_t roles[] = {DIMATTR_DIM, DIMATTR_EXTLINE | DIMATTR_FIRST,
                                   DIMATTR_EXTLINE | DIMATTR_SECOND, DIMATTR_TEXT};
    for (std::size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(children[i].GetEntityProcName(), "CQoDimEntityProc");
        EXPECT_EQ(StoredHead(children[i]), roles[i]);  // no part carries the top-level bit
    }
    EXPECT_EQ(children[3].GetEtype(), kEtypeChar);
}

TEST_F(DimensionNode, WithoutTheDimensionBitPartsFollowTheList) {
    // DIMATTR_SERIAL replaces the dimension bit here, so the text keeps its place at index 0.
    std::unique_ptr<CTestDimNode> node(new CTestDimNode(&fig, DIMATTR_SERIAL));
    node->AddEntTail(Text(&fig, {5, 11}, "10"), 1);
    node->AddEntTail(Line(&fig, {0, 10}, {10, 10}, DIMATTR_DIM), 1);
    const int no = node->Write(&fig.dtbCtrl, dtb, 0);
    ASSERT_GT(no, 0);
    const std::vector<CQoDtbRecord> children = Children(no);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0].GetEtype(), kEtypeChar);
}

TEST_F(DimensionNode, ReadsBackThroughThePartsProcessesAndUpdatesOnlyWhatIsNew) {
    std::unique_ptr<CTestDimNode> written(MakeDimension());
    const int no = written->Write(&fig.dtbCtrl, dtb, 0);
    ASSERT_GT(no, 0);

    // The node is built again from the records by the processes they name.
    CQoDtbRecord rec;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, no, &rec), 0);
    CQoDimEntityProc* proc = CQoDimEntityProc::GetDimEntityProc(&rec);
    ASSERT_NE(proc, nullptr);
    // made owns the object; node below is only a typed view of it and must not be deleted.
    std::unique_ptr<CQoDimEntity> made(proc->CreateDimObject(&rec));
    auto* node = dynamic_cast<CTestDimNode*>(made.get());
    ASSERT_NE(node, nullptr);
    // Creation took over the node record alone; this call fills the list with the four parts.
    // Success is 0 here, whereas Update reports 1.
    ASSERT_EQ(node->Read(&fig.dtbCtrl, dtb, no), 0);
    EXPECT_EQ(node->GetEntCount(), 4);
    EXPECT_EQ(node->GetDimAttr(), DIMATTR_DIMENSION | DIMATTR_TOPLEVEL);
    ASSERT_NE(node->FindDimText(), nullptr);
    EXPECT_STREQ(node->FindDimText()->GetText(nullptr, nullptr, nullptr, nullptr), "10");
    ASSERT_NE(node->FindExtLine(1), nullptr);
    DPoint a{}, b{};
    node->FindExtLine(1)->GetLine(&a, &b);
    EXPECT_DOUBLE_EQ(a.x, 10);
    EXPECT_EQ(node->FindExtLine(1)->GetParent(), node);
    // A freshly read node must count as unmodified, or the update below would have reason to write
    // everything again.
    EXPECT_EQ(node->IsModified(), 0);

    // Behind the node's back the stored dimension line changes; an update that wrote the
    // unmodified part would put the old line back.
    const unsigned long lineNo = node->FindDimensionLine()->GetElemNo();
    CQoDtbRecord line;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, lineNo, &line), 0);
    const DtLine moved{{0, 20}, {10, 20}};
    line.SetDtLine(&moved);
    ASSERT_GT(fig.dtbCtrl.Update(line), 0);

    node->AddEntTail(Line(&fig, {10, 10}, {20, 10}, DIMATTR_EXTDLINE | DIMATTR_SECOND), 1);
    const long before = fig.dtbCtrl.GetRecordCount(dtb);
    ASSERT_EQ(node->Update(&fig.dtbCtrl), 1);
    const std::vector<CQoDtbRecord> children = Children(no);
    ASSERT_EQ(children.size(), 5u);
    // The new part stays behind the text: an update adds it at the end of the stored children and
    // does not sort texts last again.
    EXPECT_EQ(StoredHead(children[4]), DIMATTR_EXTDLINE | DIMATTR_SECOND);
    EXPECT_GT(fig.dtbCtrl.GetRecordCount(dtb), before);
    DtLine stored{};
    ASSERT_GE(fig.dtbCtrl.Read(dtb, lineNo, &line), 0);
    line.GetDtLine(&stored);
    // The line was read at y 10 and changed to 20 in the database only. Finding 20 after the
    // update shows that the unmodified part was not written.
    EXPECT_DOUBLE_EQ(stored.Start.y, 20);
    // Side 2 is neither first nor second and so matches either; the part was added as second.
    ASSERT_NE(node->FindExtDimensionLine(2), nullptr);
    EXPECT_NE(node->FindExtDimensionLine(2)->GetElemNo(), 0u);

    // A part marked for deletion leaves the database at the next update.
    node->FindExtDimensionLine(1)->SetDeleteNext(1);
    ASSERT_EQ(node->Update(&fig.dtbCtrl), 1);
    EXPECT_EQ(Children(no).size(), 4u);
    // The deleted part has also left the list in memory, not just the database.
    EXPECT_EQ(node->FindExtDimensionLine(2), nullptr);
}

TEST_F(DimensionNode, TopLevelNodeOfNestedDimensions) {
    std::unique_ptr<CTestDimNode> serial(new CTestDimNode(&fig, DIMATTR_SERIAL));
    auto* member = new CTestDimNode(&fig);
    member->AddEntTail(Line(&fig, {0, 10}, {10, 10}, DIMATTR_DIM), 1);
    serial->AddEntTail(member, 1);
    const int top = serial->Write(&fig.dtbCtrl, dtb, 0);
    ASSERT_GT(top, 0);
    // Writing the serial node also wrote the nested member and its line, so both have element
    // numbers by now.
    const auto part = static_cast<int>(member->FindDimensionLine()->GetElemNo());
    const auto inner = static_cast<int>(member->GetElemNo());
    ASSERT_GT(part, 0);

    const long plain = fig.dtbCtrl.Write(dtb, 0, DtLine{{0, 0}, {1, 1}}, LinAttr{});
    std::uint32_t group = 0;
    // A record written between the begin and end calls becomes a child of this group. The group is
    // a node too, but its name lacks the dimension prefix, so its child must give 0.
    ASSERT_GT(fig.dtbCtrl.WriteNodeBegin(dtb, 0, "BaseModule::Group::", 0, &group), 0);
    const long grouped = fig.dtbCtrl.Write(dtb, 0, DtLine{{0, 0}, {1, 1}}, LinAttr{});
    fig.dtbCtrl.WriteNodeEnd(dtb, -1);

    const struct {
        int elem;
        // The line sits two levels below the serial node, the member one level, and both lead to
        // the outermost node rather than the nearest.
        int expected;
    } cases[] = {{part, top}, {inner, top}, {top, top}, {static_cast<int>(plain), 0},
                 {static_cast<int>(grouped), 0}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(qoGetTopLevelDimNode(&fig.dtbCtrl, dtb, c.elem), c.expected) << c.elem;
    EXPECT_EQ(qoGetTopLevelDimNode(nullptr, dtb, part), 0);

    // The member under its serial writes its head without the top-level bit.
    CQoDtbRecord rec;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, inner, &rec), 0);
    EXPECT_EQ(StoredHead(rec), DIMATTR_DIMENSION);
}

TEST_F(DimensionNode, UnevenZoomRefusedByTheNodeMarksThePartInvalid) {
    std::unique_ptr<CTestDimNode> node(MakeDimension());
    ASSERT_GT(node->Write(&fig.dtbCtrl, dtb, 0), 0);
    CQoDimEntity* ext = node->FindExtLine(0);
    CQoDtbRecord* rec = ext->GetDtbRecord();
    CQoDimEntityProc* proc = CQoDimEntityProc::GetDimEntityProc(rec);
    ASSERT_NE(proc, nullptr);
    const DPoint origin{0, 0}, even{2, 2}, uneven{2, 1};
    // ZoomRecord changes the record in place, so the two zooms add up: the line's end goes from y
    // 12 to 24 with the factor 2, then stays at 24 with the factor 1.
    ASSERT_NE(proc->ZoomRecord(rec, &origin, &even, 0), 0);
    EXPECT_EQ(proc->GetDimAttr(rec) & DIMATTR_INVALID, 0u);
    ASSERT_NE(proc->ZoomRecord(rec, &origin, &uneven, 0), 0);
    EXPECT_NE(proc->GetDimAttr(rec) & DIMATTR_INVALID, 0u);
    DtLine zoomed{};
    rec->GetDtLine(&zoomed);
    EXPECT_DOUBLE_EQ(zoomed.End.y, 24);  // still zoomed
}

TEST_F(DimensionNode, SettingLivesInTheTopNode) {
    std::unique_ptr<CTestDimNode> serial(new CTestDimNode(&fig, DIMATTR_SERIAL));
    auto* member = new CTestDimNode(&fig);
    // The member is nested before any setting exists, so SetDimInfo on it has to climb to the
    // serial node.
    serial->AddEntTail(member, 0);
    CQoDimEntity* part = Line(&fig, {0, 0}, {1, 0}, DIMATTR_DIM);
    member->AddEntTail(part, 0);
    DimInfo info{};
    info.CharInfo.Height = 8;
    info.CharInfo.LineSpace = 1;
    info.TextGapL = 2;
    info.Attr = DIMINFO_GAPFROMHEIGHT;
    member->SetDimInfo(&info);
    EXPECT_EQ(member->GetDimInfo(), serial->GetDimInfo());
    ASSERT_NE(serial->GetDimInfo(), nullptr);
    DimInfo got{};
    ASSERT_EQ(part->GetDimInfo(&got), 1);
    // The part hands out a worked-out gap, not a plain copy: with DIMINFO_GAPFROMHEIGHT the stored
    // 2 is replaced by 9.
    EXPECT_DOUBLE_EQ(got.TextGapL, 9);
    EXPECT_EQ(CQoDimension(&fig).GetDimInfo(&got), 0);
}

TEST(DimensionHelpers, SortPointOrdersAlongTheDimension) {
    const DPoint in[] = {{5, 0}, {1, 0}, {5, 0}, {3, 7}};
    const CDPointArray src(in, 4);
    CDPointArray dst;
    // The angles add up to 90, a vertical reference line, so the keys are the x values 5, 1, 5, 3.
    // The second 5 is dropped, and the y of {3, 7} plays no part.
    ASSERT_EQ(qoSortPoint(0, 90, &src, &dst), 1);
    ASSERT_EQ(dst.GetCount(), 3);
    const DPoint want[] = {{1, 0}, {3, 7}, {5, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(dst[i].x, want[i].x) << i;
        EXPECT_DOUBLE_EQ(dst[i].y, want[i].y) << i;
    }
    // Along a vertical dimension with horizontal extension lines: the right side first.
    const DPoint vin[] = {{0, 1}, {0, 3}, {0, 2}};
    const CDPointArray vsrc(vin, 3);
    // The sum 0 gives a horizontal reference line. Distances count positive to its right, so y 1,
    // 3, 2 have the keys -1, -3, -2 and y 3 comes first. dst still holds the earlier points and is
    // replaced, not added to.
    ASSERT_EQ(qoSortPoint(0, 0, &vsrc, &dst), 1);
    ASSERT_EQ(dst.GetCount(), 3);
    EXPECT_DOUBLE_EQ(dst[0].y, 3);
    EXPECT_DOUBLE_EQ(dst[2].y, 1);
    const CDPointArray empty;
    EXPECT_EQ(qoSortPoint(0, 90, &empty, &dst), 0);
}

TEST(DimensionHelpers, ValueToString) {
    DimInfo info{};
    // With two decimals 12 becomes "12.00" first; DigitsZero 1 then leaves "12.0". DigitsZero
    // limits zeros only, so 12.25 keeps both digits. As a double 2.675 lies just below its decimal
    // value, so plain printf formatting would give "2.67" instead of "2.68".
    info.Fpunder = 2;
    const struct {
        double value;
        int digitsZero;
        std::uint32_t attr;
        const char* text;
    } cases[] = {
        {12.5, 0, 0, "12.5"}, {12, 0, DIMINFO_CUTZERO, "12"}, {12, 1, 0, "12.0"},
        {12, 2, 0, "12.00"},  {2.675, 0, 0, "2.68"},          {-0.004, 2, 0, "-0.00"},
        {12.25, 1, 0, "12.25"},
    };
    for (const auto& c : cases) {
        info.DigitsZero = static_cast<std::int16_t>(c.digitsZero);
        info.Attr = c.attr;
        EXPECT_STREQ(CQoDimension::DimValueToString(c.value, &info), c.text) << c.value;
    }
    // Without a setting three decimals are used. The cast is needed because a bare nullptr would
    // fit the CString overload as well.
    EXPECT_STREQ(CQoDimension::DimValueToString(1.23456, static_cast<const DimInfo*>(nullptr)), "1.235");
    info.Fpunder = -1;
    // A negative Fpunder rounds to a whole number without a decimal point, even though DigitsZero
    // is still 1 from the last case.
    EXPECT_STREQ(CQoDimension::DimValueToString(7.6, &info), "8");
}

}  // namespace
