/*
 * Drives the user log objects by member name, as a script would. The first test covers single
 * entries and the case without a table; the second edits a working copy and checks when the
 * figure's own log and undo history change.
 */
#include "cad/kernel/automation/aut_user_log.h"

#include <gtest/gtest.h>

#include "cad/kernel/automation/aut_host_testing.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_user_log.h"

namespace {

using namespace platform::com;
using namespace aut_testing;

TEST(AutUserLog, EntryMembers) {
    DispatchHost empty = MakeByName("AutQoUserLog");
    EXPECT_EQ(empty.Text("Comment"), "");
    empty.Put("Comment", {Str("x")});
    EXPECT_EQ(empty.Text("Comment"), "");
    EXPECT_EQ(empty.Text("GetDateString", {I4(1), I4(1)}), "");

    DispatchHost ctrl = MakeByName("AutQoUserLogCtrl");  // no table: still makes entries
    DispatchHost entry = ctrl.Object("CreateNewItem");
    ASSERT_NE(entry.get(), nullptr);
    EXPECT_NE(entry.Text("GetDateString", {I4(1), I4(0)}), "");
    // With neither date nor time asked for, the text is empty.
    EXPECT_EQ(entry.Text("GetDateString", {I4(0), I4(0)}), "");
    entry.Put("Comment", {Str("checked")});
    EXPECT_EQ(entry.Text("Comment"), "checked");
    entry.Put("Comment", {Str("")});
    EXPECT_EQ(entry.Text("Comment"), "");

    std::string before = entry.Text("GetDateString", {I4(1), I4(1)});
    entry.Put("UserName", {Str(std::string(40, 'u').c_str())});
    // Of 40 characters the first 31 are kept.
    EXPECT_EQ(entry.Text("UserName"), std::string(31, 'u'));
    // A cut never leaves half of a double-byte character.
    std::string kanji(30, 'k');
    // 30 single bytes plus a double-byte character make 32, one over the limit, so the cut falls
    // back to 30 and not 31.
    kanji.append("表表");
    entry.Put("UserName", {Str(kanji.c_str())});
    EXPECT_EQ(entry.Text("UserName"), std::string(30, 'k'));
    EXPECT_EQ(entry.Text("GetDateString", {I4(1), I4(1)}), before);  // the time stays
    EXPECT_EQ(ctrl.I4("Count"), -999);
    EXPECT_EQ(ctrl.I4("Add", {Obj(entry.get())}), -999);
}

TEST(AutUserLogCtrl, WorkingCopyAddDeleteApply) {
    CQoFig fig{-1, DefaultFigServices()};
    CQoUserLogCtrl* log = fig.GetUserLogCtrl();
    ASSERT_NE(log, nullptr);
    CQoUserLog first;
    first.SetComment("first");
    log->Add(first);
    // true asks for a working copy, so the edits below reach log only through Apply.
    DispatchHost ctrl = DispatchHost::Owning((new CAutQoUserLogCtrl(log, true))->GetIDispatch());
    EXPECT_EQ(ctrl.I4("Count"), 1);

    DispatchHost item = ctrl.Object("CreateNewItem");
    item.Put("Comment", {Str("second")});
    // The result is the new entry's index: the table held one entry, at 0.
    EXPECT_EQ(ctrl.I4("Add", {Obj(item.get())}), 1);
    EXPECT_EQ(ctrl.I4("Add", {Obj(MakeByName("AutQoUserLog").get())}), -9);
    EXPECT_EQ(ctrl.I4("Add", {Obj(ctrl.get())}), -1);
    item.Put("Comment", {Str("changed")});  // the table holds a copy
    EXPECT_EQ(ctrl.Object("GetAt", {I4(1)}).Text("Comment"), "second");
    EXPECT_EQ(ctrl.Object("GetAt", {I4(2)}).get(), nullptr);
    // The working copy has two entries by now, the figure's log still one.
    EXPECT_EQ(log->GetCount(), 1);

    CQoUndoCtrl* undo = fig.GetUndoCtrl();
    int blocks = undo->GetBlockCount();
    undo->StartBlock("apply");
    EXPECT_TRUE(ctrl.Bool("Apply", {I4(1)}));
    undo->EndBlock("apply");
    // Applying with undo recording adds one block; the plain Apply at the end adds none.
    EXPECT_EQ(undo->GetBlockCount(), blocks + 1);
    EXPECT_EQ(log->GetCount(), 2);

    // Releasing a bound entry object leaves the entry; deleting the entry leaves its
    // object without one.
    DispatchHost bound = ctrl.Object("GetAt", {I4(0)});
    // The returned object is dropped at once, which must not remove the entry.
    ctrl.Object("GetAt", {I4(1)});
    EXPECT_EQ(ctrl.I4("Count"), 2);
    EXPECT_FALSE(ctrl.Bool("DeleteAt", {I4(2)}));
    // Index -1 deletes both entries, while 2 was refused as past the end.
    EXPECT_TRUE(ctrl.Bool("DeleteAt", {I4(-1)}));
    EXPECT_EQ(ctrl.I4("Count"), 0);
    EXPECT_EQ(bound.Text("Comment"), "");
    blocks = undo->GetBlockCount();
    undo->StartBlock("plain");
    EXPECT_TRUE(ctrl.Bool("Apply", {I4(0)}));
    undo->EndBlock("plain");
    EXPECT_EQ(undo->GetBlockCount(), blocks);
    EXPECT_EQ(log->GetCount(), 0);
}

}  // namespace
