/*
 * Stores two line records in one database, then updates the second through record objects bound
 * beforehand in four ways, while the attached process rebinds the record in up to three ways. Test
 * and process talk through static members, set before an update and checked after it. Whatever the
 * combination, the update must reach the target, spare its neighbour and give the caller's binding
 * back.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/dtb/qo_sub_entity_proc.h"
#include "cad/kernel/geom/dt_line.h"

// A sub-entity process that notes where the record it updates is bound and then binds
// it where it is told to.
class CTestRebindSubProc : public CQoSubEntityProc {
    VT_DECLARE_DYNCREATE(CTestRebindSubProc)

public:
    int DtbUpdate(CQoDtbRecord* rec) override {
        seenDtb = rec->GetDtb();
        seenNo = rec->GetElemNo();
        if (rebind) {
            rec->SetDtb(leaveDtb);
            rec->SetElemNo(leaveNo);
        }
        return 0;
    }
    // Static because the test attaches the process by class name and has no pointer to the object
    // that runs.
    static inline CQoDtb* seenDtb = nullptr;
    static inline std::uint32_t seenNo = 0;
    static inline bool rebind = false;
    static inline CQoDtb* leaveDtb = nullptr;
    static inline std::uint32_t leaveNo = 0;
};
VT_IMPLEMENT_DYNCREATE(CTestRebindSubProc, CQoSubEntityProc)
static CQoEntityProcRuntime g_rebind(VT_RUNTIME_CLASS(CTestRebindSubProc));

namespace {

// Reads into a fresh record, so the value comes from the database and not from the object just
// updated.
double StoredEnd(CQoDtbCtrl& ctrl, int no, std::uint32_t n) {
    CQoDtbRecord rec;
    EXPECT_GE(ctrl.Read(no, n, &rec), 0) << n;
    DtLine line{};
    EXPECT_NE(rec.GetDtLine(&line), 0) << n;
    return line.End.x;
}

// An update at a database and number binds the record there for the call, wherever it
// was bound before, and leaves it bound as it was, whatever its processes did with it.
TEST(DtbUpdateAt, TheRecordIsBoundThereForTheCallOnly) {
    CQoDtbCtrl ctrl;
    const int no = ctrl.Create("STANDARD DTB");
    const int otherNo = ctrl.Create("OTHER DTB");
    CQoDtb* dtb = ctrl.GetPtr(no);
    CQoDtb* other = ctrl.GetPtr(otherNo);
    ASSERT_NE(dtb, nullptr);
    ASSERT_NE(other, nullptr);
    std::uint32_t at[2] = {};
    for (int i = 0; i < 2; ++i) {
        CQoDtbRecord rec;
        // The ends are 1.0 for at[0], which must survive to the last case, and 2.0 for the target.
        const DtLine line{{0, 0}, {1.0 + i, 0}};
        rec.SetDtLine(&line);
        rec.SetSubEntityProc("CTestRebindSubProc", nullptr, 0);
        const long n = ctrl.Write(no, &rec);
        ASSERT_GT(n, 0);
        at[i] = static_cast<std::uint32_t>(n);
    }
    const std::uint32_t target = at[1];
    struct Binding {
        const char* what;
        CQoDtb* dtb;
        std::uint32_t n;
    };
    const Binding bound[] = {
        {"already there", dtb, target},
        {"another number", dtb, at[0]},
        {"another database", other, target},
        {"unbound", nullptr, 0},
    };
    const Binding left[] = {
        {"left alone", nullptr, 0},
        {"moved elsewhere", other, 7},
        {"unbound", nullptr, 0},
    };
    // Raised before use, it runs from 11 to 22 over the twelve cases, so a value left by an
    // earlier case cannot pass.
    double end = 10;
    for (const Binding& b : bound) {
        for (std::size_t l = 0; l < std::size(left); ++l) {
            SCOPED_TRACE(std::string(b.what) + ", by the process " + left[l].what);
            CQoDtbRecord rec;
            ASSERT_GE(ctrl.Read(no, target, &rec), 0);
            const DtLine line{{0, 0}, {++end, 0}};
            rec.SetDtLine(&line);
            // Bound after the read, so the case's binding holds whatever Read left.
            rec.SetDtb(b.dtb);
            rec.SetElemNo(b.n);
            CTestRebindSubProc::seenDtb = nullptr;
            CTestRebindSubProc::seenNo = 0;
            // Chosen by index, since the first and last entries hold the same values: 0 keeps the
            // binding, 2 clears it.
            CTestRebindSubProc::rebind = l != 0;
            CTestRebindSubProc::leaveDtb = left[l].dtb;
            CTestRebindSubProc::leaveNo = left[l].n;
            EXPECT_EQ(ctrl.Update(no, target, rec), 1);
            EXPECT_EQ(CTestRebindSubProc::seenDtb, dtb);
            EXPECT_EQ(CTestRebindSubProc::seenNo, target);
            EXPECT_EQ(rec.GetDtb(), b.dtb);
            EXPECT_EQ(rec.GetElemNo(), b.n);
            EXPECT_EQ(StoredEnd(ctrl, no, target), end);
            EXPECT_EQ(StoredEnd(ctrl, no, at[0]), 1.0);
        }
    }
    // The last case leaves the flag set, and it would outlive this test.
    CTestRebindSubProc::rebind = false;
}

}  // namespace
