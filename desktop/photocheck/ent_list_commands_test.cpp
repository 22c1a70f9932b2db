/*
 * Drives TSelEntTypeState, and the form built on it, against a small list of standards with
 * messages, modal forms, file dialogs and the registry replaced by scripted doubles. Answers and
 * form scripts are queued before the command that needs them, because a command runs its questions
 * to the end before it returns. Most tests open a state over the fixture's list, run commands by
 * grid row and then check the returned row, the visible rows through Mgr and the caller's own
 * list. The standard in use is reached through CurrentEntType(), which the tests share, so the
 * fixture sets it again for every test.
 */
#include "desktop/photocheck/ent_list_commands.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <deque>
#include <string>
#include <vector>

#include "desktop/common/settings/ext_registry.h"
#include "desktop/common/controls/ext_grid3.h"
#include "desktop/photocheck/ent_import_dialogs.h"
#include "desktop/photocheck/photo_prompts.h"
#include "desktop/photocheck/sel_ent_type_form.h"
#include "platform/files/test_folder.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/forms.h"
#include "platform/win/registry/test_registry.h"
#include "platform/vcl/form_testing.h"

namespace ui = platform::ui;
namespace vcl = platform::vcl;

namespace {

struct Row {
    const char* id;
    // Group, area and a bit mask of fields, with -1 for no area. The filter takes a field index
    // instead: index 1 matches masks that contain bit 2, such as 2 and 3, but not 1.
    const char* group;
    const char* name;
};

// The order matters, since tests address entries by position: list index 5 is U1, 6 is U2 and 7 is
// U3. With group 4 shown these are grid rows 1 to 3. A new entry placed before them would shift
// both numberings.
const std::vector<Row> kRows = {
    {"N1", "0,-1,3", "国土交通省[平成20年5月版]"},
    {"N2", "0,-1,1", "農林水産省[平成18年1月版]"},
    {"P1", "2,2,2", "東京都[平成22年9月版]"},
    {"P2", "2,2,1", "東京都(一般)"},
    {"P3", "2,3,2", "新潟県"},
    {"U1", "4,-1,0", "基準"},
    {"U2", "4,-1,0", "基準[平成22年9月版]"},
    {"U3", "4,-1,0", "自作"},
};

// Sets only ID, group and name; everything else stays as a new TEntType has it. A test that needs
// another value, such as DTDVer, changes it before the state is opened.
void Fill(TEntTypeList& List, const std::vector<Row>& Rows) {
    for (const Row& r : Rows) {
        TEntType* s = List.Items(List.Add());
        s->ID = r.id;
        s->GroupIdx = r.group;
        s->Name = r.name;
    }
}

// Which is 0 for the number, 1 for the name, and any other value gives the revision.
std::vector<std::string> Column(const std::vector<TSelEntRow>& Rows, int Which) {
    std::vector<std::string> out;
    for (const auto& r : Rows) out.push_back(Which == 0 ? r.No : Which == 1 ? r.Name : r.Revision);
    return out;
}

using Texts = std::vector<std::string>;

// Searches every message since the test began, not just the latest, so a hit does not tell which
// command caused it. Tests that depend on this look at the count or at back() instead.
bool Shown(const ui::ScriptedMessages& M, const std::string& Part) {
    for (const auto& m : M.Shown())
        if (m.text.find(Part) != std::string::npos) return true;
    return false;
}

// Answers file dialogs from a queue; an empty queue cancels.
class ScriptedFiles {
public:
    explicit ScriptedFiles(std::deque<std::string> Names) : names_(std::move(Names)) {
        // The handler captures this, so the object must stay where it is until its destructor has
        // put the previous handler back.
        previous_ = SetEntFileDialogHandler([this](const TEntFileDialog& D) {
            // Recorded before the queue is checked, so the request that ends in a cancel counts
            // too: two queued names that are both refused leave three titles.
            asked.push_back(D.Title);
            if (names_.empty()) return std::string();
            std::string n = names_.front();
            names_.pop_front();
            return n;
        });
    }
    // Restoring the previous handler makes nested or consecutive scopes work, provided they end in
    // reverse order of creation.
    ~ScriptedFiles() { SetEntFileDialogHandler(previous_); }
    std::vector<std::string> asked;

private:
    std::deque<std::string> names_;
    TEntFileDialogHandler previous_;
};

// Members are built in declaration order, so the registry and message doubles are in place before
// the list is created and before the constructor body fills it.
class SelEntTypeTest : public ::testing::Test {
protected:
    SelEntTypeTest() {
        Fill(list, kRows);
        CurrentEntType()->Assign(list.Items(7));  // 自作 is in use
    }
    platform::win::registry::TestRegistry registry;
    ui::ScriptedMessages messages;
    TEntTypeList list;
};

TEST_F(SelEntTypeTest, PrefectureAreaAndFieldListThoseStandardsThenTheNationalOnes) {
    TSelEntTypeState state(list, 0, 0, nullptr);
    state.Open();
    EXPECT_EQ(state.FGroupIdx[0], 4);
    EXPECT_EQ(state.InUseRow, 3);
    EXPECT_EQ(Column(state.ShowList(), 0), (Texts{"1", "2", "[3]"}));

    // 関東 (area 2) with 港湾土木工事 (field index 1, bit 2).
    state.ExtractChange(2, 2, 1, false);
    const auto rows = state.ShowList();
    // Of the area 2 entries P1 has mask 2 and is listed, while P2 has mask 1 and is not; P3 is in
    // area 3. Of the national ones N1 has mask 3, which contains bit 2, and N2 has mask 1, so one
    // of each remains. The bracketed part of a name moves to the revision column.
    EXPECT_EQ(Column(rows, 1), (Texts{"東京都", "国土交通省"}));
    EXPECT_EQ(Column(rows, 2), (Texts{"平成22年9月版", "平成20年5月版"}));
    EXPECT_EQ(state.InUseRow, 0);  // in the list, not shown
    EXPECT_EQ(state.Mgr.NationalIDs().IndexOf("N1"), 0);
    const TExtractControls c = state.UpdateExtractControls();
    EXPECT_EQ(c.Info1, "発注元の「基準(案)」が一覧にない場合は、");
    EXPECT_TRUE(c.ShowPicture);

    state.ExtractChange(2, -1, -1, false);
    EXPECT_EQ(Column(state.ShowList(), 1), (Texts{"（該当項目なし）"}));
    EXPECT_EQ(state.UpdateExtractControls().Info1, "「地区」を選択してください。");
    // The placeholder line occupies row 1 of the grid but does not count as a standard, so
    // commands must go by HasRows and not by the number of rows shown.
    EXPECT_FALSE(state.UpdateCommands(1).HasRows);
}

TEST_F(SelEntTypeTest, AStoredFilterThatMissesTheStandardInUseFallsBackToItsOwnGroup) {
    TExtRegistry store(nullptr);
    store.SetSection("FenView\\frmSelEntType");
    // Group 2 without an area lists nothing, so the standard in use could not be visible under
    // this filter. The stored newest-only flag is dropped together with the group.
    store.WriteString("GroupIdx1", "2,-1,-1");
    store.WriteBool("ETNew1", true);
    TSelEntTypeState state(list, 0, 0, &store);
    state.Open();
    EXPECT_EQ(state.FGroupIdx[0], 4);
    EXPECT_FALSE(state.NewestOnly);
    EXPECT_EQ(state.InUseRow, 3);
    EXPECT_FALSE(state.RegisterVisible);
}

TEST_F(SelEntTypeTest, CopiesTakeTheFirstFreeCopyName) {
    TSelEntTypeState state(list, 0, 0, nullptr);
    state.Open();
    // Copies go to the end of the visible rows, so rows 1 and 2 still mean U1 and U2 in the later
    // calls.
    EXPECT_EQ(state.Copy(1), 4);
    EXPECT_EQ(state.Copy(1), 5);
    EXPECT_EQ(state.Copy(2), 6);
    Texts names;
    for (int i = 3; i < 6; ++i) names.push_back(state.Mgr.Items(i)->Name);
    // The copy mark goes before the bracketed revision, and the whole name decides whether it is
    // free. The copy of U2 therefore needs no number although "基準(コピー)" is already taken.
    EXPECT_EQ(names, (Texts{"基準(コピー)", "基準(コピー2)", "基準(コピー)[平成22年9月版]"}));
    EXPECT_EQ(list.GetCount(), 11);
}

TEST_F(SelEntTypeTest, DeletingAboveTheInUseRowKeepsItsMarker) {
    TSelEntTypeState state(list, 0, 0, nullptr);
    state.Open();
    messages.Answer(ui::kResultYes);
    state.Delete(1);
    const auto rows = state.ShowList();
    // U3 moves from row 3 to row 2, and the mark has to move with it. A stale InUseRow would also
    // let the standard in use be deleted, which the CanDelete checks below rule out.
    EXPECT_EQ(Column(rows, 0), (Texts{"1", "[2]"}));
    EXPECT_EQ(rows[1].Name, "自作");
    EXPECT_FALSE(state.UpdateCommands(2).CanDelete);
    EXPECT_TRUE(state.UpdateCommands(1).CanDelete);
}

TEST_F(SelEntTypeTest, CancellingTheEditOfANewStandardLeavesTheList) {
    vcl::ScriptedModalForms forms;
    TSelEntTypeState state(list, 0, 0, nullptr);
    state.Open();
    messages.Answer(ui::kResultYes);  // build on the selected standard
    forms.Add({"frmEditEntType", vcl::mrCancel, {}, nullptr});
    // After a cancel the row that was selected before comes back and neither the caller's list nor
    // the visible rows keep the new entry.
    EXPECT_EQ(state.New(1), 1);
    EXPECT_EQ(list.GetCount(), 8);
    EXPECT_EQ(state.Mgr.Count(), 3);

    // No: a base from the dialog, named as a user standard, kept with OK.
    messages.Answer(ui::kResultNo);
    // The forms are scripted in the order New opens them: first the choice of a base, then the
    // edit form. The chosen radio button supplies the revision in the new name.
    forms.Add({"frmMakeNewEnt", vcl::mrOk, {}, [](vcl::TForm& f) {
                   EXPECT_EQ(vcl::testing::ShownFormFaults(f), 0);
                   static_cast<TfrmMakeNewEnt&>(f).rbH20->SetChecked(true);
               }});
    forms.Add({"frmEditEntType", vcl::mrOk, {}, nullptr});
    EXPECT_EQ(state.New(1), 4);
    EXPECT_EQ(list.GetCount(), 9);
    EXPECT_EQ(state.Mgr.Items(3)->Name, "ユーザー形式1[平成20年5月版]");
}

TEST_F(SelEntTypeTest, ImportRefusesNewerVersionsInTheDialogItself) {
    platform::files::TestFolder dir("entimport");
    TEntType newer;
    newer.Version = "501";
    newer.Name = "新しい";
    newer.SaveToFile(dir.path() + "/new.tin");
    TEntType other;
    other.Name = "取込";
    other.SaveToFile(dir.path() + "/ok.tin");

    TSelEntTypeState state(list, 0, 0, nullptr);
    state.Open();
    {
        // One Import call uses up both names: each refusal keeps the dialog open for another
        // choice, and the empty queue then cancels it.
        ScriptedFiles files({dir.path() + "/new.tin", dir.path() + "/missing.tin"});
        state.Import();
        EXPECT_TRUE(Shown(messages, "バージョンが新しいため"));
        EXPECT_TRUE(Shown(messages, "適用基準（案）ファイルではありません"));
        EXPECT_EQ(files.asked.size(), 3u);  // asked again after each refusal
        EXPECT_EQ(list.GetCount(), 8);
    }
    ScriptedFiles files({dir.path() + "/ok.tin"});
    // The imported standard becomes row 4, yet 3 is returned, unlike Copy and New, which return
    // the row they added.
    EXPECT_EQ(state.Import(), 3);  // the row in use keeps the selection
    EXPECT_EQ(list.GetCount(), 9);
    EXPECT_EQ(state.Mgr.Items(3)->Name, "取込");
}

TEST_F(SelEntTypeTest, AFullListRefusesEveryAddingCommand) {
    TEntTypeList full;
    for (int i = 0; i < 10000; ++i) {
        TEntType* s = full.Items(full.Add());
        s->ID = "F" + std::to_string(i);
        s->GroupIdx = "4,-1,0";
    }
    // With an ID that is not in the list, Register really has something to add and so reaches the
    // limit as the other three commands do.
    CurrentEntType()->ID = "ELSEWHERE";
    TSelEntTypeState state(full, 0, 0, nullptr);
    state.Open();
    ScriptedFiles files({});
    state.New(1);
    state.Copy(1);
    state.Import();
    state.Register();
    int limits = 0;
    for (const auto& m : messages.Shown())
        if (m.text.find("10000個までです。") != std::string::npos) ++limits;
    EXPECT_EQ(limits, 4);
    EXPECT_EQ(full.GetCount(), 10000);
    // The limit is tested before the file dialog opens, so the user is not asked for a file that
    // could not be taken in.
    EXPECT_TRUE(files.asked.empty());
}

TEST_F(SelEntTypeTest, RegisterPutsTheStandardInUseIntoTheUserList) {
    TEntType& cur = *CurrentEntType();
    // Only ID and name change; the group copied from U3 stays, so the form still opens on group 4
    // with its three rows.
    cur.ID = "OUTSIDE";
    cur.Name = "外部";
    TSelEntTypeState state(list, 0, 0, nullptr);
    state.Open();
    EXPECT_EQ(state.InUseRow, -1);
    EXPECT_TRUE(state.RegisterVisible);
    // 決定 first asks whether to discard the standard in use.
    messages.Answer(ui::kResultNo);
    EXPECT_FALSE(state.Confirm(1));
    // ASSERT stops the test here, because the next line reads element 0.
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_NE(messages.Shown()[0].text.find("破棄されますが"), std::string::npos);
    EXPECT_EQ(state.Register(), 4);
    EXPECT_EQ(state.Mgr.Items(3)->ID, "OUTSIDE");
    EXPECT_EQ(state.Mgr.Items(3)->GroupIdx, "4,-1,0");
    EXPECT_FALSE(state.RegisterVisible);
}

TEST_F(SelEntTypeTest, ConfirmChecksTheStandardAgainstThePhotoData) {
    // U1 now has version 2 while the photo data is opened with version 1. Confirm(1) is then
    // refused with one message and no question, so the answer queued later is still there for row
    // 2.
    list.Items(5)->DTDVer = 2;
    TSelEntTypeState state(list, 1, 0, nullptr);
    state.Open();
    EXPECT_FALSE(state.Confirm(1));
    EXPECT_EQ(messages.Shown().size(), 1u);
    EXPECT_FALSE(state.Decided);

    messages.Answer(ui::kResultYes);
    EXPECT_TRUE(state.Confirm(2));
    EXPECT_NE(messages.Shown().back().text.find("' に設定します。"), std::string::npos);
    EXPECT_EQ(state.InUseRow, 2);
    // Confirm only records the decision; the test checks CurrentEntType() after Finish has made
    // row 2 the current standard.
    state.Finish(true);
    EXPECT_EQ(CurrentEntType()->ID, "U2");
    EXPECT_TRUE(state.Result());
}

TEST_F(SelEntTypeTest, TheFormShowsTheStateAndClosesOnConfirm) {
    vcl::ScriptedModalForms forms;
    // The callback runs while ShowSelEntTypeForm is showing the form, so the answer has to be
    // queued inside it before the click that asks the question.
    forms.Add({"frmSelEntType", vcl::mrOk, {}, [&](vcl::TForm& f) {
                   auto& form = static_cast<TfrmSelEntType&>(f);
                   EXPECT_EQ(form.grdEntType->Cells(0, 3), "[3]");
                   EXPECT_FALSE(form.mnuEntry->isVisible());
                   EXPECT_EQ(form.mnuEdit->text().toStdU16String(), u"編集 (&E)...");
                   form.SelectRow(1);
                   messages.Answer(ui::kResultYes);
                   form.mnuOKClick();
               }});
    EXPECT_TRUE(ShowSelEntTypeForm(list, 0, 0, nullptr));
    EXPECT_EQ(CurrentEntType()->ID, "U1");
}

TEST_F(SelEntTypeTest, ImportOverwritesAUserStandardOfTheSameIdButNotTheOneInUse) {
    platform::files::TestFolder dir("entoverwrite");
    for (const char* id : {"U1", "U3"}) {
        TEntType changed;
        // Assign copies the ID as well, so each file collides with its list entry. The changed
        // Need value shows afterwards whether the entry was overwritten.
        changed.Assign(list.Items(id[1] == '1' ? 5 : 7));
        changed.PctItems.Need = "1111";
        changed.SaveToFile(dir.path() + "/" + id + ".tin");
    }
    vcl::ScriptedModalForms forms;
    TSelEntTypeState state(list, 0, 0, nullptr);
    state.Open();
    forms.Add({"frmTakeETMsg", TfrmTakeETMsg::mrOverwrite, {},
               [](vcl::TForm& f) { EXPECT_EQ(vcl::testing::ShownFormFaults(f), 0); }});
    {
        ScriptedFiles files({dir.path() + "/U1.tin"});
        EXPECT_EQ(state.Import(), 3);
    }
    EXPECT_EQ(list.GetCount(), 8);
    EXPECT_EQ(list.Items(5)->PctItems.Need, "1111");

    forms.Add({"frmTakeETMsg", TfrmTakeETMsg::mrOverwrite, {}, nullptr});
    ScriptedFiles files({dir.path() + "/U3.tin"});
    // Overwriting is chosen here too, but U3 is in use, so the choice is refused and the entry
    // keeps its old content.
    state.Import();
    EXPECT_TRUE(Shown(messages, "現在選択されている適用基準（案）には上書きできません。"));
    EXPECT_NE(list.Items(7)->PctItems.Need, "1111");
}

TEST_F(SelEntTypeTest, SaveProposesTheStandardsNameAndRemembersTheFolder) {
    platform::files::TestFolder dir("entsave");
    TSelEntTypeState state(list, 0, 0, nullptr);
    state.Open();
    std::string proposed;
    const std::string path = dir.path() + "/saved.tin";
    // Installed directly instead of through ScriptedFiles because the proposed FileName is needed.
    // It refers to locals, so it has to be replaced again before they go out of scope.
    TEntFileDialogHandler previous = SetEntFileDialogHandler([&](const TEntFileDialog& D) {
        proposed = D.FileName;
        return path;
    });
    state.Save(2);
    SetEntFileDialogHandler(previous);
    EXPECT_EQ(proposed, "適用基準（案）（基準[平成22年9月版]）.tin");
    EXPECT_TRUE(IsStandardFile(path));
    // No store was passed in, so the folder is kept in the state's own one, with a trailing slash.
    EXPECT_EQ(state.OwnStore->ReadString("SaveEnt_Dir", ""), dir.path() + "/");
}

TEST_F(SelEntTypeTest, TheFormFollowsItsExtractionControls) {
    TfrmSelEntType form(list, 0, 0, nullptr);
    EXPECT_TRUE(form.rbGroup[4]->Checked());
    EXPECT_FALSE(form.cmbArea->isEnabled());
    form.rbGroup[2]->SetChecked(true);
    EXPECT_EQ(form.grdEntType->Cells(1, 1), "（該当項目なし）");
    EXPECT_EQ(form.lblEntTypeInfo1->Caption(), "「地区」を選択してください。");
    EXPECT_TRUE(form.cmbArea->isEnabled());
    form.cmbArea->SetItemIndex(2);
    // Setting the index of a combo box is followed by its click handler here, whereas checking a
    // radio button above refreshed the grid without a further call.
    form.ExtractClick(form.cmbArea);
    form.cmbField->SetItemIndex(1);
    form.ExtractClick(form.cmbField);
    EXPECT_EQ(form.grdEntType->Cells(1, 1), "東京都");
    EXPECT_EQ(form.grdEntType->Cells(1, 2), "国土交通省");
    form.rbGroup[0]->SetChecked(true);
    // The header row and the two national standards, N1 and N2.
    EXPECT_EQ(form.grdEntType->RowCount(), 3);
    EXPECT_EQ(form.mnuEdit->text().toStdU16String(), u"確認 (&K)...");
}

TEST_F(SelEntTypeTest, WithoutAVisibleStandardCopyTellsHowACopyIsMade) {
    TfrmSelEntType form(list, 0, 0, nullptr);
    ASSERT_TRUE(form.btnDup->isEnabled());
    form.rbGroup[2]->SetChecked(true);  // no area: nothing is listed
    ASSERT_EQ(form.grdEntType->Cells(1, 1), "（該当項目なし）");
    EXPECT_FALSE(form.btnOK->isEnabled());
    EXPECT_FALSE(form.mnuSave->isEnabled());
    EXPECT_TRUE(form.btnDup->isEnabled());
    EXPECT_TRUE(form.mnuDup->isEnabled());
    const int before = list.GetCount();
    // Copy stays enabled on an empty listing on purpose: the click explains the steps and adds
    // nothing.
    form.mnuDupClick();
    EXPECT_TRUE(Shown(messages, "②「複写」ボタンをクリックしてユーザー形式に登録"));
    EXPECT_EQ(list.GetCount(), before);
}

TEST(EntImportDialogs, TakeModeAndNewBaseWithTheRememberedChoice) {
    platform::win::registry::TestRegistry registry;
    {
        vcl::ScriptedModalForms forms;
        forms.Add(vcl::mrYes);
        forms.Add(vcl::mrNo);
        forms.Add(vcl::mrCancel);
        EXPECT_EQ(AskTakeMode(), 0);
        EXPECT_EQ(AskTakeMode(), 1);
        EXPECT_EQ(AskTakeMode(), -1);
        // With the scripts used up, the dialog gives the same result as a cancel, so callers need
        // to handle only one negative value.
        EXPECT_EQ(AskTakeMode(), -1);  // no answer: closed by its frame
    }
    vcl::ScriptedModalForms forms;
    bool h18First = false, h20Later = false;
    forms.Add({"frmMakeNewEnt", vcl::mrOk, {}, [&](vcl::TForm& f) {
                   h18First = static_cast<TfrmMakeNewEnt&>(f).rbH18->Checked();
               }});
    forms.Add({"frmMakeNewEnt", vcl::mrOk, {}, [](vcl::TForm& f) {
                   static_cast<TfrmMakeNewEnt&>(f).rbH20->SetChecked(true);
               }});
    forms.Add({"frmMakeNewEnt", vcl::mrCancel, {}, [&](vcl::TForm& f) {
                   h20Later = static_cast<TfrmMakeNewEnt&>(f).rbH20->Checked();
               }});
    std::string base;
    AskNewBase(base);
    EXPECT_EQ(base, "000C0018");
    AskNewBase(base);
    EXPECT_EQ(base, "000C0020");
    AskNewBase(base);
    // A cancel clears base instead of leaving the previous choice in it, so callers can test for
    // an empty string.
    EXPECT_EQ(base, "");
    EXPECT_TRUE(h18First);
    // The third dialog opened with the choice confirmed in the second already checked; the flags
    // are filled while the forms are shown.
    EXPECT_TRUE(h20Later);
}

}  // namespace
