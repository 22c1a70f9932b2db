/*
 * Sends figure events through qoNotifyFigEvent to two registered test processes and checks both
 * the return values and the order of the calls. Process A is attached to a record as its entity
 * process and B as a sub entity process. Both write to one shared log, so a single vector shows
 * how their calls interleave. The save runs as 0x41, 0x42 and 0x43: before, per record, after.
 */
#include "cad/kernel/figure/qo_fig_event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/dtb/qo_sub_entity_proc.h"
#include "cad/kernel/edit/qo_edit_testing.h"
#include "cad/kernel/geom/dt_line.h"

// Two processes that note the events they get; the first has work before a save.
class CTestEventProcA : public CQoEntityProc {
    VT_DECLARE_DYNCREATE(CTestEventProcA)

public:
    int OnPreFigSave(CQoFig*, const char*) override {
        log.push_back("A:presave");
        return 1;
    }
    void OnFigSave(CQoDtbRecord* rec, const char* path) override {
        log.push_back("A:save " + std::to_string(rec->GetElemNo()) + " " + path);
    }
    void OnFigSaved(CQoFig*, const char*) override { log.push_back("A:saved"); }
    // Static because the test never holds the process objects that get the events; it has to be
    // cleared before each sequence that is compared.
    static inline std::vector<std::string> log;
};
VT_IMPLEMENT_DYNCREATE(CTestEventProcA, CQoEntityProc)
static CQoEntityProcRuntime g_eventA(VT_RUNTIME_CLASS(CTestEventProcA));

class CTestEventProcB : public CQoSubEntityProc {
    VT_DECLARE_DYNCREATE(CTestEventProcB)

public:
    int OnPreFigSave(CQoFig*, const char*) override {
        CTestEventProcA::log.push_back("B:presave");
        return 0;
    }
    void OnFigSave(CQoDtbRecord* rec, const char*) override {
        CTestEventProcA::log.push_back("B:save " + std::to_string(rec->GetElemNo()));
    }
    int OnPreFigDelete(CQoFig*, long) override { return 0; }
};
VT_IMPLEMENT_DYNCREATE(CTestEventProcB, CQoSubEntityProc)
static CQoEntityProcRuntime g_eventB(VT_RUNTIME_CLASS(CTestEventProcB));

namespace {

TEST(FigEvent, BroadcastsAndVisitsEveryRecord) {
    CTestEditFig fig;
    const int no = fig.dtbCtrl.Create("STANDARD DTB");
    const LinAttr attr{1, 2, 3, 4, 5, 0};
    // Takes element number 1, so the record with both processes becomes 2; having no process, it
    // must leave no save line in the log.
    fig.dtbCtrl.Write(no, 1, DtLine{{0, 0}, {1, 0}}, attr);  // no process
    CQoDtbRecord both;
    both.GetDtbRecordPtr()->Rec.Etype = kEtypeLine;
    const std::uint32_t procData = 7;
    ASSERT_NE(both.SetEntityProc("CTestEventProcA", &procData, sizeof procData), 0);
    ASSERT_NE(both.SetSubEntityProc("CTestEventProcB", nullptr, 0), 0);
    ASSERT_EQ(fig.dtbCtrl.Write(no, &both), 2);
    // A hidden work database is visited as well.
    CString name;
    const int work = fig.dtbCtrl.CreateWork(0, 0, &name);
    ASSERT_GE(work, 0);
    fig.dtbCtrl.StopDisplay(work);
    CQoDtbRecord sub;
    sub.GetDtbRecordPtr()->Rec.Etype = kEtypeLine;
    sub.SetSubEntityProc("CTestEventProcB", nullptr, 0);
    ASSERT_EQ(fig.dtbCtrl.Write(work, &sub), 1);

    auto& log = CTestEventProcA::log;
    log.clear();
    // A answers 1 and B answers 0, so the result is 1.
    EXPECT_EQ(qoNotifyFigEvent(&fig, 0, 0x41, "a.fig", 0), 1);  // one process has work
    EXPECT_EQ(qoNotifyFigEvent(&fig, 0, 0x42, "a.fig", 0), 1);
    EXPECT_EQ(qoNotifyFigEvent(&fig, 0, 0x43, "a.fig", 0), 1);
    // The before and after events reach a process once, however many records carry it: B sits on
    // two records but logs one presave. The per-record event goes database by database, and within
    // record 2 the entity process comes before the sub process.
    const std::vector<std::string> expected{"A:presave", "B:presave", "A:save 2 a.fig",
                                            "B:save 2",  "B:save 1",  "A:saved"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(qoNotifyFigEvent(&fig, 0, 0x11, nullptr, 0), 0);  // nobody has work
    EXPECT_EQ(qoNotifyFigEvent(&fig, 0, 0x01, nullptr, 0), 1);
    for (const int bad : {0x00, 0x02, 0x03, 0x14, 0x61, -1})
        EXPECT_EQ(qoNotifyFigEvent(&fig, 0, bad, nullptr, 0), 0) << bad;

    // A disabled process hears nothing.
    qoGetEntityProcRegistry().GetDisabledList().AddTail("CTestEventProcA");
    log.clear();
    // With A disabled only B is asked, and its 0 becomes the result.
    EXPECT_EQ(qoNotifyFigEvent(&fig, 0, 0x41, "b", 0), 0);
    // The list belongs to the registry, not to this figure, so a name left in it would outlast the
    // test.
    qoGetEntityProcRegistry().GetDisabledList().RemoveAll();
    EXPECT_EQ(log, std::vector<std::string>{"B:presave"});
}

}  // namespace
