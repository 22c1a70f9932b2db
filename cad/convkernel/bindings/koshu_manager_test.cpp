/*
 * Runs the manager against a fake library whose answers are set as key and value texts and whose
 * save and remove calls are read back from a log. The fixture installs the fake before a test body
 * asks for the manager, because building the manager loads the library. Most tests lay out one
 * small tree, then change single entries to reach a state such as a move, a rename or a loop.
 */
#include "cad/convkernel/bindings/koshu_manager.h"

#include <gtest/gtest.h>

#include "cad/convkernel/base/convkernel_testing.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/bindings/testdata/bindings_testing.h"

namespace {

using bindings_testing::BindingsTest;
using bindings_testing::Fake;
using convkernel_testing::Strings;

// The fake's keys join a question and an id, so "parent.T1" is what the library answers for the
// parent of T1.
class KoshuTest : public BindingsTest {
protected:
    KoshuTest() : fake_(Install("Assembly/", "Zu.Koshu.Unmanaged")) {}
    // Work types: the project P, the classification C below it, the work type T1 below C,
    // renamed to T2 (T1 -> T2 -> T3 in its history).
    void Tree() {
        // P has no parent and is thus the top. The newest revision names itself as latest, as do C
        // and P, which lets the move check climb from T1 to P and end there without a move.
        for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{
                 {"name.P", "工事"}, {"name.C", "区分"}, {"parent.C", "P"}, {"name.T1", "土工\t掘削"},
                 {"history.T1", "第1版"}, {"parent.T1", "C"}, {"next.T1", "T2"}, {"prev.T2", "T1"},
                 {"next.T2", "T3"}, {"prev.T3", "T2"}, {"parent.T2", "C"}, {"parent.T3", "C"},
                 {"latest.T1", "T3"}, {"latest.T2", "T3"}, {"latest.T3", "T3"}, {"latest.C", "C"},
                 {"latest.P", "P"}, {"name.T3", "土工\t掘削"}})
            fake_.Set(key, value);
    }
    CZuKoshuManager& Manager() { return *CZuKoshuManager::Instance(); }
    Fake fake_;
};

TEST_F(KoshuTest, TextsComeWholeAndNamesSplitAtTabsBehindTheHistoryName) {
    Tree();
    CStringList names;
    Manager().GetTaskNameFromID("T1", names);
    EXPECT_EQ(Strings(names), (std::vector<std::string>{"第1版", "土工", "掘削"}));
    // The list still holds T1's three entries here, so this also shows that it is emptied first.
    Manager().GetTaskNameFromID("none", names);
    EXPECT_TRUE(names.IsEmpty());
    CString parent;
    EXPECT_EQ(Manager().GetParentKoshu("T1", parent), 1);
    EXPECT_STREQ(parent, "C");
    EXPECT_STREQ(Manager().GetParentTop("T1"), "P");
    // No message box appeared, so the library loaded with its functions found.
    EXPECT_TRUE(Texts().empty());
}

TEST_F(KoshuTest, HistoriesResolveRenamesAndStopOnACycle) {
    Tree();
    CStringList list;
    // Asked from the middle of the chain, to show that the walk first goes back to T1.
    EXPECT_EQ(Manager().GetHistorys("T2", list), 3);
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"T1", "T2", "T3"}));
    EXPECT_EQ(Manager().GetHistorys("C", list), 1);  // no history: itself
    CString out;
    EXPECT_EQ(Manager().GetNextLastHistory("T1", out), 1);
    EXPECT_STREQ(out, "T3");
    EXPECT_EQ(Manager().GetLatestState("T1"), CZuKoshuManager::Latest_NoChange);
    EXPECT_EQ(Manager().GetLatestState(""), CZuKoshuManager::Latest_NoChange);

    // The latest revision under another parent is a move, whatever its name.
    fake_.Set("parent.T3", "D");
    // Parent and name now both differ, so the answer shows that a move is reported before a
    // rename.
    fake_.Set("name.T3", "盛土");
    EXPECT_EQ(Manager().GetLatestState("T1"), CZuKoshuManager::Latest_Moved);
    fake_.Set("parent.T3", "C");
    EXPECT_EQ(Manager().GetLatestState("T1"), CZuKoshuManager::Latest_Renamed);
    fake_.Set("latest.T1", "");
    EXPECT_EQ(Manager().GetLatestState("T1"), CZuKoshuManager::Latest_NotExist);

    // Parents and histories that lead back to themselves end the walks.
    fake_.Set("parent.P", "C");
    fake_.Set("next.T3", "T1");
    fake_.Set("prev.T1", "T3");
    // C and P are now each other's parent, so only the depth limit ends the climb.
    EXPECT_EQ(Manager().IsMoveLatest("C"), 0);
    // The starting entry plus one for each permitted step: 1 + 1024 = 1025.
    EXPECT_EQ(Manager().GetHistorys("T2", list), kMaxKoshuChain + 1);
    EXPECT_EQ(Manager().GetNextLastHistory("T1", out), 1);
    EXPECT_FALSE(Manager().GetParentTop("T1").IsEmpty());
}

TEST_F(KoshuTest, TheTreeWindowRefusesTheProjectUntilAWorkTypeIsChosen) {
    Tree();
    // One id is used up per opening of the window: P is refused twice, each time with a message,
    // then T1 is accepted.
    fake_.Set("tree", "P,P,T1");
    CString chosen;
    EXPECT_EQ(Manager().DoModleSelTask(chosen, 0), 1);
    EXPECT_STREQ(chosen, "T1");
    EXPECT_EQ(Texts(), (std::vector<std::string>{ZuCvString(16722), ZuCvString(16722)}));
    fake_.Set("tree", "P");
    EXPECT_EQ(Manager().DoModleSelTask(chosen, 1), 1);  // the project itself is allowed
    // The list was used up by the call before, so the window gives an empty id, which counts as a
    // cancel.
    EXPECT_EQ(Manager().DoModleSelTask(chosen, 0), 0);  // cancelled
}

TEST_F(KoshuTest, FilesAreRegisteredByKindAndReleasedFirst) {
    Tree();
    struct Case {
        const char* path;
        int known;
    } kinds[] = {{"a/構造.KZF", 1}, {"a/b.srf", 1}, {"a/b.kzf.bak", 0}, {"a/b", 0}};
    // The expected value is whether the extension is known; none of these files has a work type
    // yet.
    for (const Case& c : kinds) {
        CStringList names;
        CString id;
        EXPECT_EQ(Manager().GetTaskNameFromFilePath(c.path, names, id), c.known) << c.path;
    }
    EXPECT_EQ(Manager().RegisterFile("T1", "a/構造.KZF"), 1);
    EXPECT_EQ(Manager().RegisterFile("", "a/b.srf"), 1);  // nothing to release, nothing saved
    // The fake remembers the earlier save, so the lookup finds T1 and the file is released.
    EXPECT_EQ(Manager().RegisterFile("", "a/構造.KZF"), 1);  // released
    const std::string log = fake_.Log();
    EXPECT_NE(log.find("Save T1 2 構造  a/構造.KZF\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Remove T1 2 構造  a/構造.KZF\n"), std::string::npos) << log;
    // A save with an empty id would log two spaces after "Save".
    EXPECT_EQ(log.find("Save  "), std::string::npos) << log;
}

TEST_F(KoshuTest, TheReloadMarkStaysOnceSet) {
    Manager().SetReLoadCheckFlag(1);
    Manager().ReLoad();
    // Clears only the request bit; the mark set by the reload must remain.
    Manager().SetReLoadCheckFlag(0);
    EXPECT_NE(Manager().IsCheckReLoad(), 0);
    fake_.Set("koshuload", "0");
    EXPECT_EQ(Manager().IsFutureKoshu(), 1);
    fake_.Set("koshuload", "1");
    // The 3 is the kind of ".srf" files, so the failing check must touch "x.SRF" and leave "x.kzf"
    // alone.
    fake_.Set("attrload.3", "0");
    EXPECT_EQ(Manager().IsFutureVer(CString("x.SRF")), 1);
    EXPECT_EQ(Manager().IsFutureVer(CString("x.kzf")), 0);
    // A child lookup that throws is caught: an empty text.
    fake_.Set("throw", "child");
    CString child;
    // Must exist before the throwing call, as the trace is written during it.
    DebugCapture capture;
    EXPECT_EQ(Manager().GetChildKoshu("C", 0, child), 0);
    EXPECT_EQ(capture.text, "CZuKoshuUnmanaged::GetChildKoshu CATCH成功！！ \r\n");
}

}  // namespace
