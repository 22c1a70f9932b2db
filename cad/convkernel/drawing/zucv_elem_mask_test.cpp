// Data-type masks: the lists, the common flag, the classification of records, the lists
// from a kernel mask, the draw mask switched off and on, and the companion's draw mask.
#include "cad/convkernel/drawing/zucv_elem_mask.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/convkernel/drawing/zucv_fig_extra.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "platform/mfc/exceptions.h"

namespace {

// Reads the initial list alone, by index; what the current list holds is asked through
// TestDtype(type, 0).
std::vector<unsigned> InitList(const CZuCvElemMask& mask) {
    std::vector<unsigned> out;
    for (int i = 0; i < mask.GetInitDtypeCnt(); ++i) out.push_back(mask.GetInitDtypeAt(i));
    return out;
}

// A record of the kind, drawn by the named entity process (empty: none) or a node.
struct Rec {
    CZuCvRecord rec;
    Rec(std::uint16_t etype, const char* proc) {
        // A unit line gives SetDtLine some geometry to build the record from. The kind is
        // overwritten afterwards, so the record of an arc or a character still has a line's body,
        // and the cases differ in kind, condition bit and name alone.
        DtLine line{{0, 0}, {1, 0}};
        rec.SetDtLine(&line);
        DtbRecord* r = rec.GetDtbRecordPtr();
        r->Rec.Etype = etype;
        if (proc[0] != 0) {
            r->Rec.Condition |= kElemEntityProc;
            // The name is copied without its terminating zero, so the cleared field supplies it; a
            // name must be shorter than ExAttrName.
            std::memset(r->ExAttrName, 0, sizeof r->ExAttrName);
            std::memcpy(r->ExAttrName, proc, std::strlen(proc));
        }
    }
    explicit Rec(const char* node) { rec.SetDtNode(node); }
    const DtbRecord* operator->() const { return rec.GetDtbRecordPtr(); }
    const DtbRecord* get() const { return rec.GetDtbRecordPtr(); }
};

struct Masked : ::testing::Test {
    // Declared before the mask that points to it, so it is destroyed after that mask.
    CQoElemMask kernel;
    CZuCvElemMask mask;
    void SetUp() override {
        // Attached first, because Init opens the attached kernel mask and needs one.
        mask.SetQoElemMask(&kernel, 1);
        mask.Init();
    }
    // The classification alone: only the named type in the list.
    int PassesWithOnly(const DtbRecord* rec, unsigned type) {
        // Init empties the lists a previous call left, so the answer depends on this type alone;
        // type 0 leaves both lists empty.
        mask.Init();
        if (type != 0) mask.AddDtype(type, 1);
        return CZuCvElemMask::pElemMaskTestFunc(rec, reinterpret_cast<long>(&mask));
    }
};

TEST_F(Masked, ListsStayAscendingAndTheCommonFlagFollows) {
    EXPECT_EQ(mask.TestZuCvCommon(1), 0);
    // Adding 205 must leave no trace: the list stays empty and the common flag stays 0.
    mask.AddDtype(205, 1);
    EXPECT_EQ(mask.GetInitDtypeCnt(), 0);
    EXPECT_EQ(mask.TestZuCvCommon(0), 0);
    // Given out of order and with 3 twice, to show sorted insertion without duplicates: 7, 3, 5, 3
    // becomes 3, 5, 7.
    for (unsigned t : {7u, 3u, 5u, 3u}) mask.AddDtype(t, 1);
    EXPECT_EQ(InitList(mask), (std::vector<unsigned>{3, 5, 7}));
    EXPECT_EQ(mask.TestZuCvCommon(1), 1);
    EXPECT_EQ(kernel.TestCommon(1), 1);
    EXPECT_THROW(mask.GetInitDtypeAt(3), CInvalidArgException);

    mask.AddDtype(201, 1);
    EXPECT_EQ(kernel.TestNodeGrp(1), 1);
    mask.DeleteDtype(3, 0);  // the current list only: flags alone
    EXPECT_EQ(mask.TestDtype(3, 0), 0);
    EXPECT_EQ(mask.TestDtype(3, 1), 1);
    // 5 and 7 are still in the current list, so the flag holds.
    EXPECT_EQ(mask.TestZuCvCommon(0), 1);
    // Type 3 has already left the current list; deleting it with init 1 takes it out of the
    // initial list as well.
    for (unsigned t : {3u, 5u, 7u}) mask.DeleteDtype(t, 1);
    // Only a node type left: the common flag goes off in both halves.
    EXPECT_EQ(InitList(mask), (std::vector<unsigned>{201}));
    EXPECT_EQ(mask.TestZuCvCommon(1), 0);
    EXPECT_EQ(kernel.TestCommon(0), 0);
    EXPECT_EQ(kernel.TestCommon(1), 0);
    // The kernel's switch follows its type: with 201 removed the group node goes off again.
    mask.DeleteDtype(201, 1);
    EXPECT_EQ(kernel.TestNodeGrp(1), 0);
}

TEST_F(Masked, RecordsClassifiedByKindAndProcess) {
    struct Case {
        std::uint16_t etype;
        const char* proc;
        unsigned type;
    };
    const Case cases[] = {
        {kEtypeLine, "", 3},
        {kEtypeLine, "CZuCvFrameEntityProc", 10},
        {kEtypePolyLine, "", 4},
        {kEtypePolyLine, "CZuCvSplineEntityProc", 8},
        {kEtypePolyLine, "CZuCvClothoidEntityProc", 9},
        {kEtypePoint, "", 1},
        {kEtypeArc, "", 6},  // an arc drawn by no arc process counts as an ellipse
        {kEtypeArc, "CZuCvArcEntityProc", 5},
        {kEtypeArc, "CQoDimTipArrowProc", 5},
        {kEtypeEllipse, "", 5},
        {kEtypeEllipse, "CZuCvEllipseEntityProc", 6},
        {kEtypeChar, "", 7},
        {kEtypeChar, "CZuCvNumberEntityProc", 2},
    };
    for (const Case& c : cases) {
        const Rec rec(c.etype, c.proc);
        // Two answers per case: the expected type alone lets the record through and an empty list
        // stops it, so the pass comes from that type and not from a record that is accepted
        // anyway.
        EXPECT_EQ(PassesWithOnly(rec.get(), c.type), 1) << c.etype << " " << c.proc;
        EXPECT_EQ(PassesWithOnly(rec.get(), 0), 0) << c.etype << " " << c.proc;
    }
    // Other kinds pass whatever the lists say.
    EXPECT_EQ(PassesWithOnly(Rec(kEtypeAttr, "").get(), 0), 1);
}

TEST_F(Masked, NodesClassifiedByName) {
    struct Case {
        const char* name;
        unsigned type;  // 0: accepted without a test; 999: always rejected
    };
    const Case cases[] = {
        {"BaseModule::Dimension::LSerial", 102},
        {"BaseModule::Dimension::ASerial", 103},
        {"BaseModule::Dimension::Radius", 104},
        {"BaseModule::Dimension::Diameter", 105},
        {"BaseModule::Dimension::Leader", 106},
        {"BaseModule::Dimension::Balloon", 107},
        {"BaseModule::Dimension::ALSerial", 108},
        {"BaseModule::Dimension::Unknown", 201},
        {"BaseModule::Dimension::Other", 201},
        {"BaseModule::Dimension::Line", 0},
        {"BaseModule::Dimension::BallLeader", 0},
        {"BaseModule::Group::G", 201},
        {"BaseModule::Hatching::H", 203},
        {"BaseModule::Union::U", 202},
        {"BaseModule::Picture::P", 206},
        {"BaseModule::Figure::F", 204},
        {"BaseModule::Figure::SheetDispNode::", 211},
        {"BaseModule::Symbol::S", 999},
    };
    for (const Case& c : cases) {
        const Rec rec(c.name);
        if (c.type == 999) {
            // Even with the node types of AddDtypeNodeAll in the lists the symbol node must be
            // refused.
            mask.AddDtypeNodeAll(1);
            EXPECT_EQ(CZuCvElemMask::pElemMaskTestFunc(rec.get(), reinterpret_cast<long>(&mask)), 0) << c.name;
            continue;
        }
        if (c.type != 0) { EXPECT_EQ(PassesWithOnly(rec.get(), c.type), 1) << c.name; }
        // With empty lists a node passes just when its name is accepted without a test: the
        // dimension line and ball leader nodes give 1, the other rows 0.
        EXPECT_EQ(PassesWithOnly(rec.get(), 0), c.type == 0 ? 1 : 0) << c.name;
    }
    // With 0 in place of a mask's address there is no list to ask, and the record is refused.
    EXPECT_EQ(CZuCvElemMask::pElemMaskTestFunc(Rec(kEtypeLine, "").get(), 0), 0);
}

TEST(ZuCvElemMask, ListsFromAKernelMask) {
    CQoElemMask kernel;
    CZuCvElemMask mask;
    EXPECT_EQ(mask.ConvFromEtype(&kernel), 0);  // initial kinds 0
    EXPECT_EQ(mask.GetQoElemMask(), nullptr);
    kernel.SetEtype(kEtypeLine | kEtypePolyLine | kEtypeChar, 1);
    // Characters go off in the current half alone, so type 7 must reach the initial list but not
    // the current one.
    kernel.SetEtypeOFF(kEtypeChar, 0);
    kernel.AllNodeOFF(1);
    kernel.SetNodeHatON(1);
    kernel.SetCommonON(1);
    kernel.SetCommonOFF(0);
    ASSERT_EQ(mask.ConvFromEtype(&kernel), 1);
    EXPECT_EQ(mask.GetQoElemMask(), &kernel);
    // The line kind gives 3, the polyline kind 4, 8 and 9, the character kind 2 and 7, and the
    // hatching node 203.
    EXPECT_EQ(InitList(mask), (std::vector<unsigned>{2, 3, 4, 7, 8, 9, 203}));
    EXPECT_EQ(mask.TestDtype(7, 0), 0);  // characters are off in the current half
    EXPECT_EQ(mask.TestDtype(8, 0), 1);
    // Each added type switched the common flag on in the attached mask's halves too.
    EXPECT_EQ(mask.TestZuCvCommon(1), 1);
    EXPECT_EQ(kernel.TestCommon(0), 1);

    CQoElemMask other;
    CZuCvElemMask copy;
    // Attached with install 0; the lookup below must still find this mask once Assign has run.
    copy.SetQoElemMask(&other, 0);
    copy.Assign(mask, 1);
    EXPECT_EQ(InitList(copy), InitList(mask));
    EXPECT_EQ(CZuCvElemMask::GetZuCvElemMask(&other), &copy);
    EXPECT_EQ(other.GetEtype(1), kernel.GetEtype(1));
}

TEST(ZuCvDrawMask, OffAnswersOneValueAndOnFiltersAgain) {
    CQoElemMask kernel;
    CZuCvDrawMask draw;
    draw.SetQoDrawMask(&kernel, 1);
    draw.Init();
    draw.AddDtypeAll(1);
    draw.AddDtypeNodeAll(1);
    // Type 10 comes from the draw mask's own AddDtypeNodeAll; AddDtypeAll stops at 9.
    EXPECT_EQ(draw.TestDtype(10, 0), 1);
    const Rec line(kEtypeLine, "");
    const Rec symbol("BaseModule::Symbol::S");
    const Rec sheetDisp("BaseModule::Figure::SheetDispNode::");
    const long self = reinterpret_cast<long>(&draw);
    EXPECT_EQ(CZuCvDrawMask::pElemMaskTestFunc(line.get(), self), 1);
    draw.DeleteDtypeAll(0);
    draw.DeleteDtypeNodeAll(0);
    EXPECT_EQ(CZuCvDrawMask::pElemMaskTestFunc(line.get(), self), 0);
    EXPECT_EQ(CZuCvDrawMask::pElemMaskTestFunc(sheetDisp.get(), self), 1);  // sheet frames stay

    // A kind switched off here lets the checks below tell the opened kernel mask from the restored
    // one.
    kernel.SetEtypeOFF(kEtypeLine, 0);
    draw.SetDrawMaskOff(0);
    EXPECT_EQ(draw.IsDrawMaskOn(), 0);
    // The same node passed a moment ago with its types deleted; the fixed answer 0 now overrides
    // that too.
    EXPECT_EQ(CZuCvDrawMask::pElemMaskTestFunc(sheetDisp.get(), self), 0);
    EXPECT_NE(kernel.TestEtype(kEtypeLine, 0), 0u);  // opened while off
    draw.SetDrawMaskOn();
    EXPECT_EQ(kernel.TestEtype(kEtypeLine, 0), 0u);  // restored
    EXPECT_EQ(CZuCvDrawMask::pElemMaskTestFunc(symbol.get(), self), 0);
    EXPECT_EQ(ZuCvGetglElemMask(), ZuCvGetglElemMask());
    // Holds as long as no earlier test in the process attaches a kernel mask to the shared one.
    EXPECT_EQ(ZuCvGetglElemMask()->GetQoElemMask(), nullptr);
}

TEST(ZuCvFigExtra, TheCompanionsDrawMaskFollowsItsFigure) {
    CQoFigManager* manager = &qoGetFigManager();
    CQoFig* fig = manager->GetAt(manager->Add(nullptr, -1));
    ASSERT_NE(fig, nullptr);
    const int n = fig->GetNo();
    CZuCvFigExtra* extra = GetZuCvFigExtraManager()->GetZuCvFigExtra(n);
    ASSERT_NE(extra->GetDrawMask(), nullptr);
    CQoElemMask& kernel = fig->GetFigInt()->GetDrawMask();
    EXPECT_EQ(extra->GetDrawMask()->GetQoElemMask(), &kernel);
    EXPECT_EQ(CZuCvElemMask::GetZuCvElemMask(&kernel), extra->GetDrawMask());
    EXPECT_EQ(extra->GetDrawMask()->TestDtype(10, 1), 1);
    EXPECT_EQ(extra->GetDrawMask()->TestDtype(206, 1), 1);
    // A kernel draw mask replaced under the companion: set up anew on the next request.
    const DRect zoom{{0, 0}, {5, 5}};
    // The zoom rectangle and the deleted type 3 are markers: binding anew empties the one and
    // brings back the other, so they show whether a request rebound the companion.
    extra->SetZoomRect(&zoom);
    extra->GetDrawMask()->DeleteDtype(3, 1);
    EXPECT_EQ(GetZuCvFigExtraManager()->GetZuCvFigExtra(n), extra);
    EXPECT_EQ(extra->GetDrawMask()->TestDtype(3, 1), 0);  // the same binding: kept
    // Detaching the mask makes GetZuCvFigExtra see a kernel mask other than the figure's, which
    // leads to SetFig and Init.
    extra->GetDrawMask()->SetQoElemMask(nullptr, 0);
    GetZuCvFigExtraManager()->GetZuCvFigExtra(n);
    EXPECT_EQ(extra->GetDrawMask()->GetQoElemMask(), &kernel);
    EXPECT_EQ(extra->GetDrawMask()->TestDtype(3, 1), 1);
    EXPECT_EQ(extra->GetZoomRect(nullptr), 0);
    // The figure manager is process-wide, so the figure is taken out again for whatever test
    // follows.
    manager->Remove(fig);
}

}  // namespace
