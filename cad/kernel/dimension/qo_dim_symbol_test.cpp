// What the three symbols share: they survive the cleaning before a save as dimensions,
// a pick on a part stands for the whole symbol, and moved, unevenly zoomed or turned they
// stay readable, parts and node.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/kernel/dimension/qo_dim_finish.h"
#include "cad/kernel/dimension/qo_dim_finish_proc.h"
#include "cad/kernel/dimension/qo_dim_gtolerance.h"
#include "cad/kernel/dimension/qo_dim_gtolerance_proc.h"
#include "cad/kernel/dimension/qo_dim_node_proc.h"
#include "cad/kernel/dimension/qo_dim_symbol_testing.h"
#include "cad/kernel/dimension/qo_dim_weld.h"
#include "cad/kernel/dimension/qo_dim_weld_proc.h"
#include "cad/kernel/search/qo_sch.h"

namespace {

// Each test starts from WriteAll and works on the stored records, so what it checks has been
// through a write and a read. The figure, database and setting come from DimSymbolFigure.
class DimSymbols : public ::testing::Test, protected DimSymbolFigure {
protected:
    // One symbol of each kind, written; their node numbers.
    std::vector<long> WriteAll() {
        auto finish = NewSymbol<CQoDimFinish>();
        finish->SetElem(DtLine{{0, 0}, {100, 0}});
        finish->SetType(1, 1, 1);
        finish->SetStrings("6.3", "", "", "");
        auto tol = NewSymbol<CQoDimGTolerance>();
        tol->SetTolerance("0.1M");
        tol->SetDatum("A", nullptr, nullptr);
        auto weld = NewSymbol<CQoDimWelding>();
        // EXPECT is used because gtest's ASSERT macros return without a value, which a function
        // returning a vector does not allow.
        EXPECT_EQ(finish->MakeDimension(DPoint{10, 5}, nullptr), 1);
        EXPECT_EQ(tol->MakeDimension(9, DPoint{40, 0}, nullptr), 1);
        EXPECT_EQ(weld->MakeDimension(8, DPoint{80, 0}, nullptr), 1);
        // A braced list is evaluated from left to right, so the symbols are written in this order.
        // The tests rely on it: index 0 is the finish symbol, 1 the tolerance and 2 the weld.
        return {finish->Write(&fig.dtbCtrl, dtb, 1), tol->Write(&fig.dtbCtrl, dtb, 1),
                weld->Write(&fig.dtbCtrl, dtb, 1)};
    }
    // A failed read and a record without a process both give an empty string, so a comparison with
    // a real name fails instead of using a null pointer.
    std::string ProcessOf(long no) {
        CQoDtbRecord rec;
        if (fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(no), &rec) < 0) return "";
        const char* name = rec.GetEntityProcName();
        return name != nullptr ? name : "";
    }
};

TEST_F(DimSymbols, ASaveKeepsThemAsDimensions) {
    const std::vector<long> nos = WriteAll();
    const char* names[] = {"CQoDimFinishProc", "CQoDimGToleranceProc", "CQoDimWeldingProc"};
    EXPECT_EQ(CQoDimensionProc().OnPreFigSave(&fig, "x.fig"), 0);
    for (std::size_t i = 0; i < nos.size(); ++i) {
        SCOPED_TRACE(names[i]);
        // Checked first because ProcessOf casts the number to unsigned.
        ASSERT_GT(nos[i], 0);
        EXPECT_EQ(ProcessOf(nos[i]), names[i]);
    }
}

TEST_F(DimSymbols, MovedAndUnevenlyZoomedTheyStayReadable) {
    const std::vector<long> nos = WriteAll();
    auto finish = ReadSymbol<CQoDimFinish>(nos[0]);
    ASSERT_EQ(finish->Move(5, 5), 1);
    // The mark's start is at (15, 5) after the move and at (30, 5) after doubling x. Its end stays
    // (-2, 3.464) away from it, a stroke of length 4, which shows that the uneven zoom did not
    // stretch it.
    ASSERT_EQ(finish->Zoom(DPoint{0, 0}, 2, 1), 1);
    ASSERT_EQ(finish->Update(&fig.dtbCtrl), 1);
    auto back = ReadSymbol<CQoDimFinish>(nos[0]);
    EXPECT_EQ(back->IsValid(1), 1);
    POSITION pos = back->GetEntHeadPosition();
    while (pos != nullptr) EXPECT_EQ(back->GetEntNext(pos)->IsValid(1), 1);
    // A zoom that does not scale shapes moves each mark with its base point.
    EXPECT_EQ(DimDescribe(*back)[0], "L 30.000,5.000 28.000,8.464");
    EXPECT_EQ(std::string(static_cast<const char*>(DimTextOf(*back, 0)->GetText(nullptr, nullptr, nullptr, nullptr))),
              "6.3");

    auto weld = ReadSymbol<CQoDimWelding>(nos[2]);
    // The turn is about the point where the weld was placed, so the line expected below still
    // starts at (80, 0) and runs 4 straight up.
    ASSERT_EQ(weld->Rotate(DPoint{80, 0}, 90), 1);
    ASSERT_EQ(weld->Update(&fig.dtbCtrl), 1);
    auto turned = ReadSymbol<CQoDimWelding>(nos[2]);
    EXPECT_EQ(turned->GetType(), 8);
    EXPECT_EQ(DimDescribe(*turned)[1], "L 80.000,0.000 80.000,4.000");
}

TEST_F(DimSymbols, APickStandsForTheWholeSymbolWithoutTheTopLevelBit) {
    const std::vector<long> nos = WriteAll();
    CQoDimFinishProc finish;
    CQoDimGToleranceProc tol;
    CQoDimWeldingProc weld;
    CQoDimensionProc* procs[] = {&finish, &tol, &weld};
    for (std::size_t i = 0; i < nos.size(); ++i) {
        SCOPED_TRACE(i);
        CQoDtbRecord rec;
        ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(nos[i]), &rec), 0);
        // Other dimensions are picked whole only when their head has this bit.
        std::vector<std::uint8_t> block = DimFromHex(BlockOf(rec, procs[i]->GetRuntimeClass()->m_lpszClassName));
        // In the little-endian flag word byte 2 holds bits 16 to 23, so this clears 0x10000. Only
        // the record in hand changes, as nothing is written back.
        block[2] &= ~0x01;  // DIMATTR_TOPLEVEL
        SetBlock(&rec, procs[i]->GetRuntimeClass()->m_lpszClassName, block);
        CQoSch sch(&fig, dtb);
        sch.SetCmdType(0x100000);
        // One point serves all three kinds, because the shared DistCheckPoint ignores its point
        // arguments and asks the children through sch.
        const DPoint p{10, 1};
        double dist = 0.0;
        int flags = 0;
        EXPECT_EQ(procs[i]->DistCheckPoint(&p, &rec, &p, &sch, &dist, &flags), 1);
        EXPECT_NE(flags & 0x1000, 0);
        EXPECT_EQ(sch.GetSchCond() & 1u, 0u);
    }
}

}  // namespace
