#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_base.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/edit/qo_proc_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/search/qo_sch.h"

namespace {

class CTestDimProc : public CQoEntityProc {
    VT_DECLARE_DYNCREATE(CTestDimProc)
};
VT_IMPLEMENT_DYNCREATE(CTestDimProc, CQoEntityProc)
CQoEntityProcRuntime g_dim(VT_RUNTIME_CLASS(CTestDimProc));

class ProcCtrlWork : public ::testing::Test {
protected:
    void SetUp() override {
        no = Ctrl()->FindName("STANDARD DTB");
        ASSERT_GE(no, 0);
        ASSERT_GE(work.Open(&fig), 0);
    }
    CQoDtbCtrl* Ctrl() { return fig.GetDtbCtrl(); }
    static CQoDtbRecord LineRecord(double x1, double x2, std::uint32_t condition = 0) {
        CQoDtbRecord rec;
        rec.SetEtype(kEtypeLine);
        const DtLine l{{x1, 0}, {x2, 0}};
        rec.SetDtLine(&l);
        const LinAttr attr{1, 3, 2, 0, 0, 0};
        rec.SetLineAttr(&attr);
        rec.SetLayNo(1);
        rec.SetCondition(condition);
        return rec;
    }
    long Line(double x1, double x2, std::uint32_t condition = 0) {
        CQoDtbRecord rec = LineRecord(x1, x2, condition);
        return Ctrl()->Write(no, rec);
    }
    // A cutter from x1 to x2 in the work database, linked to base record n.
    void Cut(long n, double x1, double x2) {
        CQoDtbRecord rec = LineRecord(x1, x2);
        ASSERT_GT(work.Write(&rec, no, static_cast<int>(n), 0), 0);
    }
    // The live lines of the database as (start, end) x pairs.
    std::vector<std::pair<double, double>> Lines() {
        std::vector<std::pair<double, double>> out;
        for (std::uint32_t n = 1; n <= Ctrl()->GetRecordCount(no); ++n) {
            CQoDtbRecord rec;
            if (Ctrl()->Read(no, n, &rec) < 0 || rec.IsDelete() != 0) continue;
            if (rec.GetEtype() != kEtypeLine) continue;
            out.emplace_back(rec.GetDtLine()->Start.x, rec.GetDtLine()->End.x);
        }
        return out;
    }

    CQoFig fig{-1, DefaultFigServices()};
    int no = -1;
    CQoWorkDtb work;
};

using Pieces = std::vector<std::pair<double, double>>;

}  // namespace

TEST_F(ProcCtrlWork, CutDeleteCutsEachLinkedRecordByItsCutters) {
    const long split = Line(0, 10);
    const long gone = Line(20, 30);
    const long trimmed = Line(40, 50);
    // Two cutters on one line: the second cuts the part the first one left after it.
    Cut(split, 2, 4);
    Cut(split, 6, 8);
    Cut(gone, 20, 30);
    Cut(trimmed, 45, 50);
    CQoProcCtrl ctrl;
    EXPECT_EQ(ctrl.CutDelete(work), 0);
    const Pieces want{{0, 2}, {40, 45}, {4, 6}, {8, 10}};
    EXPECT_EQ(Lines(), want);
    CQoDtbRecord rec;
    ASSERT_GE(Ctrl()->Read(no, static_cast<std::uint32_t>(gone), &rec), 0);
    EXPECT_EQ(rec.IsDelete(), 1);
}

TEST_F(ProcCtrlWork, CutDeleteTurnsADimensionIntoAnUnknownOne) {
    std::uint32_t node = 0;
    const int open = Ctrl()->WriteNodeBegin(no, 1, "BaseModule::Dimension::D", 0x20, &node);
    const long hidden = Line(0, 1, kElemHidden);
    const long shown = Line(0, 2, 0x20);
    Ctrl()->WriteNodeEnd(no, open);
    CQoDtbRecord dim;
    ASSERT_GE(Ctrl()->Read(no, node, &dim), 0);
    dim.SetEntityProc("CTestDimProc", nullptr, 0);
    ASSERT_NE(Ctrl()->Update(dim), 0);
    // A whole symbol goes.
    std::uint32_t symbol = 0;
    const int openSym = Ctrl()->WriteNodeBegin(no, 1, "BaseModule::Symbol::S", 0, &symbol);
    const long part = Line(5, 6);
    Ctrl()->WriteNodeEnd(no, openSym);
    ASSERT_GT(work.Write(no, static_cast<int>(node), 0), 0);
    ASSERT_GT(work.Write(no, static_cast<int>(symbol), 0), 0);

    CQoProcCtrl ctrl;
    EXPECT_EQ(ctrl.CutDelete(work), 0);
    ASSERT_GE(Ctrl()->Read(no, node, &dim), 0);
    EXPECT_EQ(dim.IsDelete(), 0);
    EXPECT_EQ(std::string(dim.GetDtNode()), "BaseModule::Dimension::UnKnown");
    EXPECT_EQ(dim.GetCondition() & 0x20, 0u);
    CQoDtbRecord rec;
    ASSERT_GE(Ctrl()->Read(no, static_cast<std::uint32_t>(hidden), &rec), 0);
    EXPECT_EQ(rec.IsDelete(), 1);
    ASSERT_GE(Ctrl()->Read(no, static_cast<std::uint32_t>(shown), &rec), 0);
    EXPECT_EQ(rec.IsDelete(), 0);
    EXPECT_EQ(rec.GetCondition(), 0u);
    ASSERT_GE(Ctrl()->Read(no, symbol, &rec), 0);
    EXPECT_EQ(rec.IsDelete(), 1);
    ASSERT_GE(Ctrl()->Read(no, static_cast<std::uint32_t>(part), &rec), 0);
    EXPECT_EQ(rec.IsDelete(), 1);
}

TEST_F(ProcCtrlWork, CutDeleteNeedsAFigure) {
    CQoWorkDtb closed;
    CQoProcCtrl ctrl;
    EXPECT_EQ(ctrl.CutDelete(closed), -1);
}

TEST_F(ProcCtrlWork, LinkAppendPutsTheLinkedRecordsAfterTheLastChild) {
    std::uint32_t node = 0;
    const int open = Ctrl()->WriteNodeBegin(no, 1, "BaseModule::Group::G", 0, &node);
    const long child = Line(0, 1);
    Ctrl()->WriteNodeEnd(no, open);
    const long a = Line(2, 3);
    const long b = Line(4, 5);
    ASSERT_GT(work.Write(no, static_cast<int>(a), 0), 0);
    ASSERT_GT(work.Write(no, static_cast<int>(b), 0), 0);
    CQoDtbRecord group;
    ASSERT_GE(Ctrl()->Read(no, node, &group), 0);
    CQoProcCtrl ctrl;
    EXPECT_EQ(ctrl.LinkAppend(&fig, group, work), 1);
    CQoDtbRecord rec;
    ASSERT_GE(Ctrl()->Read(no, static_cast<std::uint32_t>(child), &rec), 0);
    EXPECT_EQ(rec.GetLinkNext(), static_cast<std::uint32_t>(a));
    ASSERT_GE(Ctrl()->Read(no, static_cast<std::uint32_t>(a), &rec), 0);
    EXPECT_EQ(rec.GetLinkFather(), node);
    EXPECT_EQ(rec.GetLinkNext(), static_cast<std::uint32_t>(b));
    ASSERT_GE(Ctrl()->Read(no, static_cast<std::uint32_t>(b), &rec), 0);
    EXPECT_EQ(rec.GetLinkFather(), node);
    // A plain record is no node to append to.
    EXPECT_EQ(ctrl.LinkAppend(&fig, rec, work), 0);
}

TEST_F(ProcCtrlWork, LinkReleaseDissolvesTheNodesASearchHit) {
    std::uint32_t node = 0;
    ASSERT_GT(Ctrl()->WriteNodeBegin(no, 1, "BaseModule::Group::A", 0, &node), 0);
    const long a = Line(0, 1), b = Line(2, 3);
    Ctrl()->WriteNodeEnd(no, -1);
    CQoSch sch(&fig, no);
    sch.GetDataSchElem().push_back(SchElem{Ctrl()->GetPtr(no), node, 0.0});
    CQoProcCtrl pc;
    EXPECT_EQ(pc.LinkRelease(&fig, nullptr, 0), 0);
    EXPECT_EQ(pc.LinkRelease(&fig, &sch, 0), 1);
    EXPECT_EQ(pc.GetRecordCount(), 1u);
    EXPECT_EQ(pc.GetFigDir(), &fig);
    CQoDtbRecord rec;
    ASSERT_GE(Ctrl()->Read(no, node, &rec), 0);
    EXPECT_NE(rec.IsDelete(), 0);
    for (const long n : {a, b}) {
        ASSERT_GE(Ctrl()->Read(no, static_cast<std::uint32_t>(n), &rec), 0);
        EXPECT_EQ(rec.IsDelete(), 0);
        EXPECT_EQ(rec.GetDtbRecordPtr()->Rec.Link.Father, 0u) << n;
    }
}

TEST_F(ProcCtrlWork, AWorkDatabaseIsASourceOnceOpen) {
    CQoProcCtrl ctrl;
    CQoWorkDtb closed;
    EXPECT_EQ(ctrl.SetData(closed, 0), 0);
    CQoDtbRecord rec = LineRecord(0, 1);
    ASSERT_GT(work.Write(&rec, no, 0, 0), 0);
    ASSERT_EQ(ctrl.SetData(work, 0), 1);
    EXPECT_EQ(ctrl.GetFigSrc(), &fig);
    ctrl.SetPrll({0, 0}, {10, 0});
    EXPECT_GE(ctrl.Copy(nullptr, Ctrl()->GetPtr(no), 1), 0);
    const Pieces want{{10, 11}};
    EXPECT_EQ(Lines(), want);
}
