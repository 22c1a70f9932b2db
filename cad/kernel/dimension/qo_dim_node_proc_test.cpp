/*
 * Runs the dimension node process on records of a test figure: the fixture writes small dimensions
 * into one database, and the tests pick, explode, save-clean and convert them, then read the
 * records back. Condition bit 31 (0x80000000) is the main yardstick, because the tests count a
 * record as still belonging to a dimension while that bit is set. A CQoDtbRecord variable is a
 * working copy, so a test that edits one has to Update it before the process can meet the change
 * in the database.
 */
#include "cad/kernel/dimension/qo_dim_node_proc.h"

#include "cad/kernel/calc/tolerance.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_text_proc.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/edit/qo_edit_testing.h"
#include "cad/kernel/search/qo_sch.h"

// A node process that refuses uneven scales, as the kinds that cannot be stretched do.
class CQoDimTestStiffProc : public CQoDimensionProc {
    VT_DECLARE_DYNCREATE(CQoDimTestStiffProc)

public:
    // Leaves the factors as they are and answers 1 only when they are equal: {2, 2} passes, {2, 1}
    // is refused.
    int GetZoomScale(const CQoDtbRecord*, DPoint* scale) const override {
        return EQSCALE(scale->x, scale->y);
    }
};
// The process is found by its class name, so the runtime class and the static registration below
// it must both exist before a record naming CQoDimTestStiffProc is used.
VT_IMPLEMENT_DYNCREATE(CQoDimTestStiffProc, CQoDimensionProc)
static CQoEntityProcRuntime g_stiffProc(VT_RUNTIME_CLASS(CQoDimTestStiffProc));

namespace {

// The static_cast is unchecked: it relies on the registry holding an object of this class under
// this name.
CQoDimensionProc& Proc() {
    return *static_cast<CQoDimensionProc*>(
        qoGetEntityProcRegistry().GetEntityProc("CQoDimensionProc"));
}

// Each test runs on a fresh fixture, so element numbers and record counts start again and no test
// sees another's dimensions.
class DimNodeProc : public ::testing::Test {
protected:
    void SetUp() override {
        no = fig.dtbCtrl.Create("STANDARD DTB");
        other = fig.dtbCtrl.Create("OTHER DTB");
    }

    // A plain dimension of two lines and a text, written to the standard database.
    std::uint32_t WriteDimension(int hideAll = 0) {
        // The node gets two line parts, so one dimension makes three records. Other tests depend
        // on that count and on the extent from (0,0) to (10,5).
        CQoDimension node(&fig);
        DimInfo info{};
        info.Fpunder = 1;
        node.SetDimInfo(&info);
        auto* line = new CQoDimEntity(&fig);
        line->SetLine(DPoint{0, 0}, DPoint{10, 0}, DIMATTR_DIM);
        auto* ext = new CQoDimEntity(&fig);
        ext->SetLine(DPoint{0, 0}, DPoint{0, 5}, DIMATTR_EXTLINE | DIMATTR_FIRST);
        // Both parts have to be hidden for the node to have nothing visible left.
        if (hideAll) {
            line->SetInvisible(1);
            ext->SetInvisible(1);
        }
        node.AddEntTail(line, 0);
        node.AddEntTail(ext, 0);
        // Write answers the element number of the node record, and a value of 0 or less is a
        // failure.
        const int elem = node.Write(&fig.dtbCtrl, no, 0);
        EXPECT_GT(elem, 0);
        return static_cast<std::uint32_t>(elem);
    }
    CQoDtbRecord Read(int dtb, std::uint32_t elem) {
        CQoDtbRecord rec;
        EXPECT_GE(fig.dtbCtrl.Read(dtb, elem, &rec), 0);
        return rec;
    }
    // The dimension's first part names a process that does not exist here.
    CQoDtbRecord NameAMissingProcess(std::uint32_t node) {
        // The part is reached through the node's child link. The entry it had is cleared before
        // the new one is set, and the returned copy still holds the link to the next part, which
        // the save test follows.
        CQoDtbRecord part = Read(no, Read(no, node).GetLinkChild());
        DimExAttr head{DIMATTR_DIM, 0};
        part.ClearExAttr();
        part.SetEntityProc("CQoDimNowhereProc", &head, sizeof head);
        EXPECT_NE(fig.dtbCtrl.Update(part), 0);
        return part;
    }
    // Records of the database that still carry a process entry.
    int CountProcessEntries(int dtb) {
        int count = 0;
        // Element numbers start at 1 and run up to the record count inclusive. Deleted records
        // still occupy numbers in that range, so they are skipped and not counted.
        for (long i = 1; i <= fig.dtbCtrl.GetRecordCount(dtb); ++i) {
            CQoDtbRecord rec;
            if (fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(i), &rec) < 0) continue;
            if (rec.IsDelete()) continue;
            if ((rec.GetCondition() & 0x80000000u) != 0) ++count;
        }
        return count;
    }

    CTestEditFig fig;
    int no = -1;
    int other = -1;
};

// Reading the attributes has a side effect on the record: a node head without DIMATTR_TOPLEVEL
// sets bit 25 (0x2000000) in its condition. One record goes through the pointer form of GetExAttr
// and the other through the copying form, and neither is written to a database.
TEST_F(DimNodeProc, OnlyWholeDimensionsMayBeEditedAsANode) {
    CQoDtbRecord rec;
    rec.SetEtype(kEtypeNode);
    rec.SetDtNode("BaseModule::Dimension::");
    DimExAttr nested{DIMATTR_DIMENSION, 0};
    rec.SetEntityProc("CQoDimensionProc", &nested, sizeof nested);
    std::uint32_t size = 0;
    ASSERT_NE(Proc().GetExAttr(&rec, &size), nullptr);
    EXPECT_NE(rec.GetCondition() & 0x2000000u, 0u);

    CQoDtbRecord top;
    top.SetEtype(kEtypeNode);
    top.SetDtNode("BaseModule::Dimension::");
    DimExAttr whole{DIMATTR_DIMENSION | DIMATTR_TOPLEVEL, 0};
    top.SetEntityProc("CQoDimensionProc", &whole, sizeof whole);
    DimExAttr copy{};
    ASSERT_EQ(Proc().GetExAttr(&top, &copy, sizeof copy), 1);
    EXPECT_EQ(top.GetCondition() & 0x2000000u, 0u);
}

TEST_F(DimNodeProc, WindowPickTakesTheWholeDimensionInside) {
    CQoDtbRecord rec = Read(no, WriteDimension());
    CQoSch sch(&fig, no);
    // This command type selects the window mode, the only one of the two tried here in which
    // DistCheckRect reports a hit.
    sch.SetCmdType(0x2000000);
    struct Case {
        DRect window;
        int hit;
    } cases[] = {
        {{{0, 0}, {10, 5}}, 1},     // equal to the dimension's extent: edges included
        {{{10, 5}, {-1, -1}}, 1},   // given the other way round
        {{{1, 0}, {10, 5}}, 0},     // cuts it
        {{{-1, 2}, {11, 2}}, 0},    // no height
    };
    for (const Case& c : cases) {
        // The start value -1 shows that a hit really writes the distance 0.
        double dist = -1.0;
        int flags = 0;
        EXPECT_EQ(Proc().DistCheckRect(&c.window, &rec, nullptr, &sch, &dist, &flags), c.hit);
        if (c.hit) {
            EXPECT_EQ(dist, 0.0);
            EXPECT_NE(flags & 0x1000, 0);
        }
    }
    // With another command type even a window around everything is no hit, and the two null
    // outputs are accepted on this path.
    sch.SetCmdType(0x100000);
    const DRect all{{-100, -100}, {100, 100}};
    EXPECT_EQ(Proc().DistCheckRect(&all, &rec, nullptr, &sch, nullptr, nullptr), 0);
}

TEST_F(DimNodeProc, PointPickStandsForTheWholeDimension) {
    CQoDtbRecord rec = Read(no, WriteDimension());
    CQoSch sch(&fig, no);
    sch.SetCmdType(0x100000);
    // The pick lies 0.1 above the dimension line, which runs along y = 0 from x = 0 to 10.
    const DPoint p{5, 0.1};
    double dist = 0.0;
    int flags = 0;
    EXPECT_EQ(Proc().DistCheckPoint(&p, &rec, &p, &sch, &dist, &flags), 1);
    EXPECT_NE(flags & 0x1000, 0);
    EXPECT_EQ(sch.GetSchCond() & 1u, 0u);  // cleared again afterwards
}

TEST_F(DimNodeProc, ANodeOfHiddenPartsIsNotValid) {
    CQoDtbRecord shown = Read(no, WriteDimension());
    EXPECT_EQ(Proc().IsValid(&shown), 1);
    CQoDtbRecord hidden = Read(no, WriteDimension(1));
    EXPECT_EQ(Proc().IsValid(&hidden), 0);
}

TEST_F(DimNodeProc, ExplodesIntoAPlainNodeHereOrElsewhere) {
    const std::uint32_t elem = WriteDimension();
    // Three entries: the node and its two lines.
    const int entries = CountProcessEntries(no);
    ASSERT_EQ(entries, 3);

    CQoDtbRecord rec = Read(no, elem);
    ArrangeParam identity{};
    CQoDtbRecord::GetArrangeParamFather(&rec, &identity);
    // Exploding into another database writes plain copies there. That database was empty, so the
    // new node is element 1 and the count ends at 3.
    ASSERT_EQ(Proc().Resolve(&rec, &identity, &fig.dtbCtrl, other), 1);
    EXPECT_EQ(CountProcessEntries(no), entries);  // the source is unchanged
    EXPECT_EQ(CountProcessEntries(other), 0);
    CQoDtbRecord copy = Read(other, 1);
    ASSERT_TRUE(copy.IsNodeType());
    CString name;
    copy.GetDtNode(name);
    EXPECT_STREQ(name, "BaseModule::Dimension::");
    EXPECT_EQ(fig.dtbCtrl.GetRecordCount(other), 3);

    // With the source's own database as target the dimension itself loses its entries, and the
    // node keeps its element number.
    ASSERT_EQ(Proc().Resolve(&rec, &identity, &fig.dtbCtrl, no), 1);
    EXPECT_EQ(CountProcessEntries(no), 0);
    CQoDtbRecord plain = Read(no, elem);
    // The mask covers bits 16 to 30; bit 31 was already checked by the count above.
    EXPECT_EQ(plain.GetCondition() & 0x7FFF0000u, 0u);
    EXPECT_EQ(plain.GetLayNo(), 0xFFFFu);

    // A target that cannot take the plain node reports the failure.
    CQoDtbRecord again = Read(no, WriteDimension());
    // The fixture creates no database with the number 77.
    EXPECT_EQ(Proc().Resolve(&again, &identity, &fig.dtbCtrl, 77), 0);
}

TEST_F(DimNodeProc, SaveMakesUnreadableDimensionsAndStaleNamesPlain) {
    const std::uint32_t good = WriteDimension();
    const std::uint32_t lost = WriteDimension();
    // One part with an unknown process is enough to make the whole dimension plain, its intact
    // sibling included.
    CQoDtbRecord part = NameAMissingProcess(lost);
    // A text outside any dimension keeps a text process entry.
    CQoDtbRecord loose;
    loose.SetEtype(kEtypeChar);
    ChrInfo chr{};
    chr.Height = chr.Width = 2.0;
    DPoint base{50, 50};
    loose.SetDtChar(&base, &chr, 0);
    loose.SetDtCharString("x");
    DimTextAttr attr{};
    attr.Version = 20;
    loose.SetEntityProc("CQoDimTextProc", &attr, sizeof attr);
    const int looseNo = fig.dtbCtrl.Write(no, loose);
    ASSERT_GT(looseNo, 0);

    EXPECT_EQ(Proc().OnPreFigSave(&fig, "x.fig"), 0);
    EXPECT_NE(Read(no, good).GetCondition() & 0x80000000u, 0u);
    CQoDtbRecord plain = Read(no, lost);
    EXPECT_EQ(plain.GetCondition() & 0x80000000u, 0u);
    EXPECT_EQ(Read(no, plain.GetLinkChild()).GetCondition() & 0xFFFF0000u, 0u);
    EXPECT_EQ(Read(no, part.GetLinkNext()).GetCondition() & 0xFFFF0000u, 0u);
    EXPECT_TRUE(Read(no, static_cast<std::uint32_t>(looseNo)).IsExAttrEmpty());

    // Results -1, -2, -3 and -10 count as lost, while -4 and results of 0 or more keep the
    // dimension.
    struct Case {
        int read;
        int lost;
    } cases[] = {{-1, 1}, {-2, 1}, {-3, 1}, {-10, 1}, {-4, 0}, {0, 0}, {2, 0}};
    for (const Case& c : cases) EXPECT_EQ(CQoDimensionProc::IsLostDimension(c.read), c.lost);
}

TEST_F(DimNodeProc, RefusedUnevenZoomMarksThePartInvalidAndShrinksItsBlock) {
    CQoDimension node(&fig);
    DimInfo info{};
    info.Fpunder = 1;
    node.SetDimInfo(&info);
    auto* text = new CQoDimText(&fig);
    text->SetText(DPoint{5, 1}, 0, 0, 0.0, "10", DIMATTR_TEXT);
    text->MakeDimString(10.0, 0.0, "", "");
    node.AddEntTail(text, 0);
    const int elem = node.Write(&fig.dtbCtrl, no, 0);
    ASSERT_GT(elem, 0);
    CQoDtbRecord rec = Read(no, static_cast<std::uint32_t>(elem));
    // The node is handed to the stiff process, because zooming a part asks the process of the node
    // that holds it whether the scale is allowed.
    DimExAttr top{DIMATTR_DIMENSION | DIMATTR_TOPLEVEL, 0};
    rec.ClearExAttr();
    rec.SetEntityProc("CQoDimTestStiffProc", &top, sizeof top);
    ASSERT_NE(fig.dtbCtrl.Update(rec), 0);

    CQoDtbRecord part = Read(no, rec.GetLinkChild());
    auto& textProc = *static_cast<CQoDimTextProc*>(
        qoGetEntityProcRegistry().GetEntityProc("CQoDimTextProc"));
    const DPoint origin{0, 0};
    const DPoint even{2, 2};
    ASSERT_EQ(textProc.ZoomRecord(&part, &origin, &even, 0), 1);
    EXPECT_EQ(textProc.GetDimAttr(&part) & DIMATTR_INVALID, 0u);
    const DPoint uneven{2, 1};
    ASSERT_EQ(textProc.ZoomRecord(&part, &origin, &uneven, 0), 1);
    EXPECT_NE(textProc.GetDimAttr(&part) & DIMATTR_INVALID, 0u);
    // The refusal only marks the text; the coordinates still follow both zooms, 5 * 2 * 2 = 20.
    EXPECT_NEAR(part.RefDtbRecChar()->Base.x, 20.0, 1e-9);  // still zoomed
    ASSERT_NE(fig.dtbCtrl.Update(part), 0);
    CQoDtbRecord stored = Read(no, part.GetElemNo());
    EXPECT_EQ(stored.GetExAttrSize(), 8u);
}

}  // namespace

namespace {

// The child without a process cannot be resolved, so the result is 0 and the node keeps its entry,
// although the target is its own database.
TEST_F(DimNodeProc, AnExplosionWithAChildLeftOverIsNoSuccess) {
    const std::uint32_t elem = WriteDimension();
    NameAMissingProcess(elem);
    CQoDtbRecord rec = Read(no, elem);
    ArrangeParam identity{};
    CQoDtbRecord::GetArrangeParamFather(&rec, &identity);
    EXPECT_EQ(Proc().Resolve(&rec, &identity, &fig.dtbCtrl, no), 0);
    EXPECT_NE(Read(no, elem).GetCondition() & 0x80000000u, 0u);  // still a dimension
}

TEST_F(DimNodeProc, AskingForAPlainNodeRewritesTheDimensionInPlace) {
    const std::uint32_t elem = WriteDimension();
    const long records = fig.dtbCtrl.GetRecordCount(no);
    CQoDtbRecord rec = Read(no, elem);
    // AskModifyType answers 0 whether or not it converts, so only the entry count tells the modes
    // apart: 3 after mode 1, 0 after mode 0.
    EXPECT_EQ(Proc().AskModifyType(&rec, 1), 0);
    EXPECT_EQ(CountProcessEntries(no), 3);
    EXPECT_EQ(Proc().AskModifyType(&rec, 0), 0);
    EXPECT_EQ(CountProcessEntries(no), 0);
    EXPECT_EQ(fig.dtbCtrl.GetRecordCount(no), records);  // nothing deleted, nothing added
    CString name;
    Read(no, elem).GetDtNode(name);
    // The node name also changes here, unlike in an explosion into another database, which keeps
    // "BaseModule::Dimension::".
    EXPECT_STREQ(name, "BaseModule::Dimension::Unknown");
}

}  // namespace
