/*
 * Checks the editing rules through TEntTypeEditor without a window first, then the same rules
 * through TfrmEditEntType, and last the guide window the form opens. The standards come from one
 * helper that fills a built-in definition and turns it into a user standard. Questions and notices
 * go to a ScriptedMessages object, which has to exist before the code that asks; an answer is
 * queued ahead of the call that uses it, and the number of messages shown proves whether a
 * question came up. Editor and form work on a copy, so an edit reaches the given standard through
 * Apply. EntInfo() and KshGuideForm() are shared by the whole process, so the tests that use them
 * leave them empty.
 */
#include "desktop/photocheck/ent_type_edit_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "desktop/common/controls/ext_grid3.h"
#include "desktop/photocheck/ent_file_mgr.h"
#include "desktop/photocheck/ent_info.h"
#include "desktop/photocheck/fill_grid.h"
#include "desktop/photocheck/work_type_guide_form.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/forms.h"
#include "platform/win/registry/test_registry.h"

namespace ui = platform::ui;
namespace vcl = platform::vcl;

namespace {

// GroupIdx is what separates this user standard from a built-in one: the read-only test changes
// nothing but this field. The bracketed part of the name is the revision that SplitName takes off.
// An empty Code keeps whatever the built-in definition set.
std::unique_ptr<TEntType> UserStandard(int Dtd, const std::string& Code = {}) {
    auto s = std::make_unique<TEntType>();
    s->SetBuiltInDefinition(Dtd);
    s->DTDVer = Dtd;
    if (!Code.empty()) s->Code = Code;
    s->GroupIdx = "4,-1,0";
    s->Name = "自作[平成22年9月版]";
    return s;
}

// Need digits 1 to 4 stand for ◎ ○ △ ×. Version, code and category all matter: photo row 18 offers
// {2, 3, 4} in DTD 2 and all four levels in DTD 5, and in DTD 2 its kind can be changed until the
// special code D00002407 locks it.
TEST(EntTypeEditor, MasksAndOfferedNeedLevelsPerVersionAndCategory) {
    struct Case {
        int dtd;
        const char* code;
        TEntCategory category;
        int row;
        bool changeable;
        std::vector<int> levels;
    } cases[] = {
        {1, "", TEntCategory::Pct, 2, false, {1, 2, 3}},
        {1, "", TEntCategory::Pct, 5, true, {1, 2, 3, 4}},
        {1, "", TEntCategory::Pct, 16, false, {2, 3, 4}},
        {1, "", TEntCategory::Pct, 34, false, {2, 3, 4}},
        {1, "", TEntCategory::Koj, 2, true, {1, 2, 3, 4}},
        {2, "", TEntCategory::Pct, 6, true, {1, 2, 3, 4}},
        {2, "", TEntCategory::Pct, 14, false, {2, 3}},
        {2, "", TEntCategory::Pct, 18, true, {2, 3, 4}},
        {2, "", TEntCategory::Bas, 9, false, {2, 3, 4}},
        {3, "", TEntCategory::Pct, 12, false, {1, 2, 3}},
        {3, "", TEntCategory::Pct, 14, true, {1, 2, 3, 4}},
        {3, "", TEntCategory::Pct, 18, false, {2, 3, 4}},
        {5, "", TEntCategory::Pct, 18, false, {1, 2, 3, 4}},
        {5, "", TEntCategory::Pct, 21, true, {1, 2, 3, 4}},
        {5, "", TEntCategory::Bas, 4, false, {2, 3, 4}},
        {2, "D00002407", TEntCategory::Pct, 4, true, {1, 2, 3, 4}},
        {2, "D00002407", TEntCategory::Pct, 18, false, {2, 3, 4}},
    };
    for (const Case& c : cases) {
        // The standard is a temporary that is gone after this statement, so the editor must not
        // keep a reference to it.
        TEntTypeEditor e(*UserStandard(c.dtd, c.code));
        e.Category = c.category;
        EXPECT_EQ(e.KindChangeable(c.row), c.changeable) << c.dtd << c.code << " row " << c.row;
        EXPECT_EQ(e.NeedLevels(c.row), c.levels) << c.dtd << c.code << " row " << c.row;
    }
}

TEST(EntTypeEditor, KindListsAndLengths) {
    TEntTypeEditor v3(*UserStandard(3));
    EXPECT_EQ(v3.KindLines().size(), 8u);
    EXPECT_EQ(v3.KindLineOf(8), 2);
    EXPECT_EQ(v3.KindLineOf(7), 4);
    EXPECT_EQ(v3.KindLineOf(6), 7);
    TEntTypeEditor v2(*UserStandard(2));
    EXPECT_EQ(v2.KindLineOf(7), 0);
    // A full-width kind halves the shown length from DTD 2 on.
    v2.ChangeKind(6, 0);
    const int halfWidth = v2.ItemLength(6);
    v2.ChangeKind(6, 5);
    EXPECT_EQ(v2.Kind(6), 6);
    EXPECT_EQ(v2.ItemLength(6), halfWidth / 2);
}

TEST(EntTypeEditor, TheRelationCheckAsksBeforeAWorkTypeLevelChanges) {
    ui::ScriptedMessages messages;
    TEntTypeEditor e(*UserStandard(2));
    e.ChkKsh = true;
    const int shubetsu = e.RelationRow(1);
    EXPECT_EQ(shubetsu, 10);
    // Rows are 1-based and items 0-based, so row 10 is item 9. Setting the item directly avoids
    // the question that ChangeNeed would ask here.
    e.Items().Item(shubetsu - 1).SetNeed(2);
    messages.Answer(ui::kResultNo);
    // ChangeNeed returns the digit the row ends up with, not the one requested: after a no, the 3
    // is dropped and 2 comes back.
    EXPECT_EQ(e.ChangeNeed(shubetsu, 3), 2);
    EXPECT_TRUE(e.ChkKsh);
    EXPECT_NE(messages.Shown().at(0).text.find("必要度を変更してもよろしいですか？"), std::string::npos);
    messages.Answer(ui::kResultYes);
    EXPECT_EQ(e.ChangeNeed(shubetsu, 3), 3);
    EXPECT_FALSE(e.ChkKsh);
    // Other rows ask nothing.
    e.ChkKsh = true;
    EXPECT_EQ(e.ChangeNeed(3, 4), 4);
    EXPECT_EQ(messages.Shown().size(), 2u);

    // Checking the box again asks to set the levels it needs.
    e.ChkKsh = false;
    // Starting from another tab shows that a yes makes the photo tab current. Need() reads the
    // current category, so the level check further down depends on that switch.
    e.Category = TEntCategory::Bas;
    messages.Answer(ui::kResultNo);
    // Row 10 still has level 3 from the earlier yes, so the box cannot be checked without asking.
    EXPECT_FALSE(e.CheckRelation());
    messages.Answer(ui::kResultYes);
    EXPECT_TRUE(e.CheckRelation());
    EXPECT_EQ(e.Category, TEntCategory::Pct);
    EXPECT_EQ(e.Need(shubetsu), 2);
    EXPECT_EQ(messages.Shown().size(), 4u);
    EXPECT_TRUE(e.CheckRelation());  // already set: nothing asked
    EXPECT_EQ(messages.Shown().size(), 4u);
}

// Every shipped standard that offers the relation check names the master its guide
// follows, so that the box's caption and the questions about it read whole.
TEST(EntTypeEditor, TheShippedStandardsNameTheirMasterInTheRelationCheck) {
    TEntFileMgr files;
    files.Prepare();
    // Fills the shared standard information, from which the editors below take the master name and
    // the level text.
    EntInfo().LoadFromLines(*files.EntInfoTree->GetStrings());
    std::vector<std::string> codes;
    const vcl::TStrings& list = *files.EnTypTree->GetStrings();
    for (int i = 0; i < list.Count(); ++i) {
        std::string line = list[i];
        while (!line.empty() && line.front() == ' ') line.erase(0, 1);
        // rfind with position 0 matches at the start of the line only, and substr(5) drops the
        // five characters of "Code=".
        if (line.rfind("Code=", 0) == 0) codes.push_back(line.substr(5));
    }
    ASSERT_FALSE(codes.empty());
    ui::ScriptedMessages messages;
    int offering = 0;
    for (const std::string& code : codes) {
        TEntTypeEditor e(*UserStandard(5, code));
        if (!e.ShowsRelationCheck()) continue;
        ++offering;
        EXPECT_FALSE(e.MasterName().empty()) << code;
        EXPECT_EQ(e.RelationCheckCaption(), e.MasterName() + "の記入目安に従って、工種・種別・細別の入力状態のチェックを行う");
        EXPECT_FALSE(e.KssMsg().empty()) << code;
        e.ChkKsh = true;
        messages.Answer(ui::kResultNo);
        // Level 3 has to differ from the level the row requires, otherwise no question would
        // appear and there would be no text to compare.
        e.ChangeNeed(e.RelationRow(1), 3);
        ASSERT_FALSE(messages.Shown().empty());
        EXPECT_EQ(messages.Shown().back().text.rfind(e.KssMsg() + "以外に設定すると、\r\n" + e.MasterName() + "の記入目安", 0), 0u)
            << messages.Shown().back().text;
    }
    // Without this the test would pass even if no standard offered the check.
    EXPECT_GT(offering, 0);
    // Empties the shared information again so that later tests do not depend on this one.
    EntInfo().LoadFromLines(vcl::TStringList());
    files.Remove();
}

TEST(EntTypeEditor, OkRenewsEditDateAndRenamingRenewsTheId) {
    ui::ScriptedMessages messages;
    auto owned = UserStandard(5);
    TEntType& given = *owned;
    // A marker value: if it survives Apply, the date was not renewed.
    given.EditDate = "old";
    const std::string id = given.ID;
    std::string name, revision;
    SplitName(given.Name, name, revision);
    {
        TEntTypeEditor e(given);
        EXPECT_TRUE(e.Apply(given, name, revision));
        EXPECT_EQ(given.ID, id);
        EXPECT_EQ(given.EditDate, "old");
    }
    {
        TEntTypeEditor e(given);
        // A new editor is built in each block because Apply has changed the given standard. A
        // changed level renews the date but keeps the ID; that takes a new name.
        e.ChangeNeed(3, 4);
        EXPECT_TRUE(e.Apply(given, name, revision));
        EXPECT_EQ(given.ID, id);
        EXPECT_NE(given.EditDate, "old");
    }
    {
        TEntTypeEditor e(given);
        // A name of blanks counts as empty. The same editor can then be applied again with a valid
        // name.
        EXPECT_FALSE(e.Apply(given, "  ", ""));
        EXPECT_EQ(messages.Shown().back().text, "適用基準（案）を入力してください。");
        EXPECT_TRUE(e.Apply(given, "改名", revision));
        EXPECT_NE(given.ID, id);
        EXPECT_EQ(given.Name, "改名[平成22年9月版]");
    }
}

TEST(EntTypeEditor, TabsByVersionAndRefusedNameCharacters) {
    EXPECT_EQ(TEntTypeEditor(*UserStandard(3)).Tabs(), (std::vector<TEntCategory>{TEntCategory::Pct, TEntCategory::Bas}));
    EXPECT_EQ(TEntTypeEditor(*UserStandard(1)).Tabs().size(), 3u);

    std::string text = "a[b]\x95\x5C";  // 表: its trail byte is a backslash
    // The caret stands after "]", at byte 4. Both brackets lie before it, so it moves back by two,
    // to 2.
    int caret = 4;
    EXPECT_TRUE(RemoveRefusedNameChars(text, caret));
    EXPECT_EQ(text, "ab\x95\x5C");
    EXPECT_EQ(caret, 2);
    EXPECT_FALSE(RemoveRefusedNameChars(text, caret));
}

TEST(EditEntTypeForm, ReadOnlyBuiltInsAndTheNameField) {
    ui::ScriptedMessages messages;
    auto owned = UserStandard(5);
    TEntType& builtIn = *owned;
    builtIn.GroupIdx = "0,-1,1";
    {
        vcl::ScriptedModalForms forms;
        std::string caption;
        forms.Add({"frmEditEntType", vcl::mrCancel, {}, [&](vcl::TForm& f) {
                       auto& form = static_cast<TfrmEditEntType&>(f);
                       // The caption is copied out while the form is open, as it is compared after
                       // EditEntType has returned.
                       caption = form.Caption();
                       EXPECT_FALSE(form.btnOK->isVisible());
                       EXPECT_TRUE(form.btnClose->isVisible());
                   }});
        EXPECT_FALSE(EditEntType(builtIn));
        EXPECT_EQ(caption, "適用基準（案）確認");
    }
    TfrmEditEntType form(*UserStandard(5));
    form.show();
    QKeyEvent bracket(QEvent::KeyPress, Qt::Key_BracketLeft, Qt::NoModifier, QStringLiteral("["));
    const QString before = form.edtName->text();
    // A typed bracket is stopped at the key press with a message, whereas text set as a whole, as
    // below, has its brackets taken out afterwards.
    QApplication::sendEvent(form.edtName, &bracket);
    EXPECT_EQ(form.edtName->text(), before);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_NE(messages.Shown()[0].text.find("\\ / : , ; * ? \" < > | [ ]"), std::string::npos);
    form.edtName->SetText("a[b]");
    EXPECT_EQ(form.edtName->Text(), "ab");
}

TEST(EditEntTypeForm, TheFloatingListsOfferTheRowsLevelsAndKinds) {
    ui::ScriptedMessages messages;
    TfrmEditEntType form(*UserStandard(5));
    form.show();
    ASSERT_TRUE(form.grdItems->MoveCell(1, 2));
    form.EnterCell(1, 2);
    EXPECT_EQ(form.cmbNeed->count(), 3);
    EXPECT_FALSE(form.cmbKind->isVisible());
    // Index 2 is the third entry of this row's list {1, 2, 3}, hence digit 3.
    form.cmbNeedChange(2);
    EXPECT_EQ(form.grdItems->Cells(1, 2), "△");
    EXPECT_EQ(form.Editor.Need(2), 3);

    ASSERT_TRUE(form.grdItems->MoveCell(2, 5));
    form.EnterCell(2, 5);
    EXPECT_TRUE(form.cmbKind->isVisible());
    form.cmbKindChange(7);
    EXPECT_EQ(form.grdItems->Cells(2, 5), "全角文字");
    EXPECT_EQ(form.Editor.Kind(5), 6);
    EXPECT_TRUE(form.SwitchTab(TEntCategory::Bas));
    // DTD 5 has no construction tab, so the switch is refused and the grid stays on the basic
    // items: four of them plus the header row.
    EXPECT_FALSE(form.SwitchTab(TEntCategory::Koj));
    EXPECT_EQ(form.grdItems->RowCount(), 5);
}

TEST(EditEntTypeForm, TheNeedListShowsTheRowsLevelOrNoneWhenItIsNotOffered) {
    ui::ScriptedMessages messages;
    TfrmEditEntType form(*UserStandard(5));
    form.show();
    // Row 13 offers ○ △ ×, row 2 ◎ ○ △.
    form.Editor.ChangeNeed(13, 3);
    // Level 4 is not in row 2's list, yet the editor accepts it. The list must then show no
    // selection rather than a level the row does not have.
    form.Editor.ChangeNeed(2, 4);
    ASSERT_TRUE(form.grdItems->MoveCell(1, 13));
    form.EnterCell(1, 13);
    // Row 13 offers {2, 3, 4}, so digit 3 is its second entry; the selection has to go by digit,
    // not by position.
    EXPECT_EQ(form.cmbNeed->currentText().toStdU16String(), u" △ （任意記入）");
    ASSERT_TRUE(form.grdItems->MoveCell(1, 2));
    form.EnterCell(1, 2);
    EXPECT_EQ(form.Editor.NeedMark(2), "×");
    EXPECT_EQ(form.cmbNeed->count(), 3);
    EXPECT_EQ(form.cmbNeed->currentIndex(), -1);
}

TEST(EditEntTypeForm, TheAreaBelowTheLastRowIsFilledWithBlankCells) {
    ui::ScriptedMessages messages;
    TfrmEditEntType form(*UserStandard(5));
    form.show();
    ASSERT_NE(form.FillGrid, nullptr);
    EXPECT_EQ(form.FillGrid->StringGrid(), form.grdItems);
    EXPECT_EQ(form.FillGrid->FixedCols(), 0);
    // The basic tab has few rows, which leaves the blank area the test needs.
    form.SwitchTab(TEntCategory::Bas);
    QApplication::processEvents();
    const QImage shot = form.grdItems->viewport()->grab().toImage();
    const int last = form.grdItems->RowCount() - 1;
    const QRect row = form.grdItems->CellRect(0, last);
    ASSERT_LT(row.bottom() + 30, shot.height());
    // Below the last row the blank cells carry the fill colour, in every column.
    int filled = 0;
    // The margins of a few pixels leave out the borders, and asking for just over half of the
    // height allows for grid lines between the blank cells.
    for (int y = row.bottom() + 3; y < shot.height() - 2; ++y)
        if (QColor(shot.pixel(row.center().x(), y)) == form.FillGrid->CellColor()) ++filled;
    EXPECT_GT(filled, (shot.height() - row.bottom()) / 2);
}

TEST(KshGuide, DefaultRowsAndTheButtonWhileOpen) {
    TEntType s;
    const auto rows = KshGuideRows(s.Kss);
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[2][0], "施工状況写真");
    EXPECT_EQ((std::vector<std::string>{rows[2][1], rows[2][2], rows[2][3]}), (std::vector<std::string>{"△", "△", "△"}));
    EXPECT_EQ(rows[5][0], "品質管理写真");
    EXPECT_EQ((std::vector<std::string>{rows[5][1], rows[5][2], rows[5][3]}), (std::vector<std::string>{"○", "×", "×"}));

    platform::win::registry::TestRegistry registry;
    // Held by a plain pointer because deleting the form is itself a step of this test.
    auto* edit = new TfrmEditEntType(*UserStandard(5));
    ShowKshGuide(s, edit->btnExplain);
    ASSERT_NE(KshGuideForm(), nullptr);
    EXPECT_FALSE(edit->btnExplain->isEnabled());
    KshGuideForm()->btnClose->click();
    // The closed guide goes away, and the button comes back, once pending events have run.
    QApplication::processEvents();
    EXPECT_EQ(KshGuideForm(), nullptr);
    EXPECT_TRUE(edit->btnExplain->isEnabled());
    // Closing the edit form closes an open guide.
    ShowKshGuide(s, edit->btnExplain);
    // No events are processed after this, so the form's destructor must itself close the guide at
    // once.
    delete edit;
    EXPECT_EQ(KshGuideForm(), nullptr);
}

}  // namespace
