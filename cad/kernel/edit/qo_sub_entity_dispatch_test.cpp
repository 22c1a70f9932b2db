// The order in which a record's processes are called: the main process alone decides,
// the sub-entity processes at the front of the list follow (the most recently attached
// first), unknown or disabled names are passed over, and plain entries are no processes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/dtb/qo_sub_entity_proc.h"

namespace {

// The dispatch finds a process by its class name, so the test holds no instance it could ask
// afterwards. The processes therefore write to this shared log, which has to be emptied before
// each run that is compared.
std::vector<std::string> g_calls;

// N only tells the log entries apart. Both overrides return 0 while the cases expect 1 or 7 from
// the move, so a sub-entity's result must not replace the main one.
template <int N>
class CTestOrderSub : public CQoSubEntityProc {
public:
    int PrllRecord(CQoDtbRecord*, const DPoint*) override {
        g_calls.push_back("sub" + std::to_string(N));
        return 0;
    }
    int RoteRecord(CQoDtbRecord*, const DPoint*, double) override {
        g_calls.push_back("rote" + std::to_string(N));
        return 0;
    }
};

class CTestOrderSub1 : public CTestOrderSub<1> {
    VT_DECLARE_DYNCREATE(CTestOrderSub1)
};
class CTestOrderSub2 : public CTestOrderSub<2> {
    VT_DECLARE_DYNCREATE(CTestOrderSub2)
};
class CTestDisabledSub : public CTestOrderSub<3> {
    VT_DECLARE_DYNCREATE(CTestDisabledSub)
};

class CTestOrderMain : public CQoEntityProc {
    VT_DECLARE_DYNCREATE(CTestOrderMain)

public:
    int PrllRecord(CQoDtbRecord*, const DPoint*) override {
        g_calls.push_back("main");
        // Differs from the 1 that the built-in move returns, so the caller's result shows which of
        // the two decided.
        return 7;
    }
};

}  // namespace

// The base named here is CQoSubEntityProc and not the template between them, because the template
// declares no runtime class.
VT_IMPLEMENT_DYNCREATE(CTestOrderSub1, CQoSubEntityProc)
VT_IMPLEMENT_DYNCREATE(CTestOrderSub2, CQoSubEntityProc)
VT_IMPLEMENT_DYNCREATE(CTestDisabledSub, CQoSubEntityProc)
VT_IMPLEMENT_DYNCREATE(CTestOrderMain, CQoEntityProc)
static CQoEntityProcRuntime g_sub1(VT_RUNTIME_CLASS(CTestOrderSub1));
static CQoEntityProcRuntime g_sub2(VT_RUNTIME_CLASS(CTestOrderSub2));
// Registered like the others, so only the disabled list can keep it from being called.
static CQoEntityProcRuntime g_sxf(VT_RUNTIME_CLASS(CTestDisabledSub));
static CQoEntityProcRuntime g_main(VT_RUNTIME_CLASS(CTestOrderMain));

TEST(SubEntityDispatch, OrderOfTheProcessesByTheirEntries) {
    struct Case {
        const char* what;
        std::vector<const char*> attach;  // in order of attaching
        bool plainFirst;
        const char* main;
        std::vector<std::string> calls;
        // The line starts at x = 0, so the built-in move by 1 gives 1. CTestOrderMain leaves the
        // record alone and gives 0, which proves that the built-in move did not run as well.
        double x;  // the line's start after a move by 1
    };
    const Case cases[] = {
        {"built in, then the last attached first", {"CTestOrderSub1", "CTestOrderSub2"}, false,
         nullptr, {"sub2", "sub1"}, 1},
        {"an unknown name is passed over", {"CTestOrderSub1", "NoSuchProc", "CTestOrderSub2"},
         false, nullptr, {"sub2", "sub1"}, 1},
        {"a disabled name is passed over", {"CTestOrderSub1", "CTestDisabledSub"}, false, nullptr,
         {"sub1"}, 1},
        {"a plain entry is no process, even under a process's name", {}, true, nullptr, {}, 1},
        {"the main process instead of the built-in move", {"CTestOrderSub1"}, false,
         "CTestOrderMain", {"main", "sub1"}, 0},
    };
    // The list belongs to the registry shared by the whole process, so it is emptied after the
    // loop. The pattern matches CTestDisabledSub but none of the CTestOrder names.
    qoGetEntityProcRegistry().GetDisabledList().AddTail("CTestDisabled*");
    for (const Case& c : cases) {
        g_calls.clear();
        CQoDtbRecord rec;
        rec.SetEtype(kEtypeLine);
        const DtLine l{{0, 0}, {1, 0}};
        rec.SetDtLine(&l);
        if (c.main != nullptr) rec.SetEntityProc(c.main, nullptr, 0);
        for (const char* name : c.attach) rec.SetSubEntityProc(name, nullptr, 0);
        // The entry carries the name of a registered process, yet the expected log is empty: the
        // kind of entry counts, not its name.
        if (c.plainFirst) rec.SetSubExAttr("CTestOrderSub1", "x", 1);
        const DPoint ofs{1, 0};
        const int result = rec.MovePrll(&ofs);
        EXPECT_EQ(g_calls, c.calls) << c.what;
        EXPECT_EQ(result, c.main != nullptr ? 7 : 1) << c.what;
        EXPECT_EQ(rec.GetDtLine()->Start.x, c.x) << c.what;
    }
    qoGetEntityProcRegistry().GetDisabledList().RemoveAll();

    // A forbidden rotation reaches no process at all.
    g_calls.clear();
    CQoDtbRecord rec;
    rec.SetEtype(kEtypeLine);
    rec.SetSubEntityProc("CTestOrderSub1", nullptr, 0);
    // Without this condition the sub-entity process would log "rote1".
    rec.ConditionON(kElemNoRotate);
    const DPoint centre{0, 0};
    EXPECT_EQ(rec.MoveRote(&centre, 90), 0);
    EXPECT_TRUE(g_calls.empty());
}
