/*
 * Checks the manager through its public calls on small lists written out as rows. Fill builds the
 * list and hands it over, Extract then chooses the view, and the views are compared as IDs, which
 * shows the order as well as the choice. Several tests share kGroups and count on its row order
 * for their list indexes. CurrentEntType is state outside the manager, so the test that sets it
 * also clears it.
 */
#include "desktop/photocheck/ent_type_list_mgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Row {
    const char* id;
    const char* group;  // GroupIdx
    const char* code;
    const char* name;
};

// A manager over a list of the rows, in order.
void Fill(TEntTypeListMgr& manager, const std::vector<Row>& rows) {
    // Not deleted here: the manager owns the list from SetEntTypeList on. Nothing is visible yet,
    // so the tests call Extract before asking for positions.
    auto* list = new TEntTypeList;
    for (const Row& row : rows) {
        TEntType* s = list->Items(list->Add());
        s->ID = row.id;
        s->GroupIdx = row.group;
        s->Code = row.code;
        s->Name = row.name;
    }
    manager.SetEntTypeList(list);
}

std::vector<std::string> VisibleIDs(const TEntTypeListMgr& manager) {
    std::vector<std::string> ids;
    for (int i = 0; i < manager.Count(); ++i) ids.push_back(manager.Items(i)->ID);
    return ids;
}

using Ids = std::vector<std::string>;

// List indexes run from 0 for N1 to 9 for U3, and tests rely on them. U1, U2 and U3 spell the user
// group in three ways: 4, missing and -1. N3 has the field bit of N2 but names neither ministry,
// so it stays out of the prefecture views.
const std::vector<Row> kGroups = {
    {"N1", "0,-1,1", "C00002303", "国土交通省[令和5年3月版]"},
    {"N2", "0,-1,2", "C00002304", "農林水産省[令和5年3月版]"},
    {"N3", "0,-1,2", "C00002305", "港湾局"},
    {"C1", "1,-1,0", "K00001801", "公団"},
    {"P1", "2,2,2", "T13002001", "東京都"},
    {"P2", "2,2,1", "T13002101", "東京都(一般)"},
    {"P3", "2,3,2", "T15002001", "新潟県"},
    {"U1", "4,-1,0", "C00002303", "自作"},
    {"U2", "", "C00002303", "古い自作"},
    {"U3", "-1,-1,0", "C00002303", "自作2"},
};

TEST(EntTypeListMgr, ExtractByGroupAreaAndField) {
    struct Case {
        int group, area, field;
        bool newest;
        Ids visible;
    } cases[] = {
        {0, -1, -1, false, {"N1", "N2", "N3"}},
        {1, -1, -1, false, {"C1"}},
        // 関東 with the harbour field: its prefectures with bit 2, then the national
        // standards with bit 2 named by one of the two ministries.
        {2, 2, 1, false, {"P1", "N2"}},
        {2, 2, 0, false, {"P2", "N1"}},
        {2, -1, 1, false, {}},
        {2, 2, -1, false, {}},
        {4, -1, -1, false, {"U1", "U2", "U3"}},
        {-1, -1, -1, false, {"U1", "U2", "U3"}},
        {6, -1, -1, true, {"N1", "N2", "N3", "C1", "P1", "P2", "P3", "U1", "U2", "U3"}},
        {3, -1, -1, false, {}},
    };
    // Group 6 is asked for with newest set: its full result shows that no revision is dropped
    // there, although N1, N2 and N3 share the prefix "C000" and would otherwise shrink to N3. A
    // fresh manager for each case keeps the views apart.
    for (const Case& c : cases) {
        TEntTypeListMgr manager;
        Fill(manager, kGroups);
        manager.Extract(c.group, c.area, c.field, c.newest);
        EXPECT_EQ(VisibleIDs(manager), c.visible) << c.group << "," << c.area << "," << c.field;
        EXPECT_EQ(manager.AllCount(), 10);
    }
}

TEST(EntTypeListMgr, NationalIdsAreTakenAtTheFirstExtraction) {
    TEntTypeListMgr manager;
    Fill(manager, kGroups);
    manager.Extract(4, -1, -1, false);
    ASSERT_EQ(manager.NationalIDs().GetCount(), 3);
    EXPECT_EQ(manager.NationalIDs().Strings(2), "N3");
    // Removes N1 from the list; the IDs were already gathered, so the count stays at 3.
    manager.EntTypeList()->Delete(0);
    manager.Extract(0, -1, -1, false);
    EXPECT_EQ(manager.NationalIDs().GetCount(), 3);
}

TEST(EntTypeListMgr, NewestOnlyKeepsTheLatestRevisionOfEachCodePrefix) {
    struct Case {
        const char* what;
        std::vector<Row> rows;
        int group;
        Ids visible;
    } cases[] = {
        {"three revisions",
         {{"A", "0,-1,1", "D00001807", "a"},
          {"B", "0,-1,1", "D00002807", "b"},
          {"C", "0,-1,1", "D00002407", "c"}},
         0,
         {"B"}},
        {"an R code beats every code without it",
         {{"A", "0,-1,1", "D0000R0105", "a"}, {"B", "0,-1,1", "D00002807", "b"}},
         0,
         {"A"}},
        {"equal revisions both stay",
         {{"A", "0,-1,1", "D00002407", "a"}, {"B", "0,-1,1", "D00002407", "b"}},
         0,
         {"A", "B"}},
        {"other prefixes do not compete",
         {{"A", "0,-1,1", "D00001807", "a"}, {"B", "0,-1,1", "C00002303", "b"}},
         0,
         {"A", "B"}},
        {"prefectures compare five characters",
         {{"A", "2,2,2", "T1300R0101", "a"},
          {"B", "2,2,2", "T13002001", "b"},
          {"C", "2,2,2", "T14002001", "c"}},
         2,
         {"A", "C"}},
        {"user standards never drop",
         {{"A", "4,-1,0", "D00001807", "a"}, {"B", "4,-1,0", "D00002807", "b"}},
         4,
         {"A", "B"}},
        {"the hidden standard is dropped; empty and short IDs are not",
         {{"53QE50JC", "0,-1,1", "X00001001", "hidden"},
          {"", "0,-1,1", "Y00001001", "empty"},
          {"53QE", "0,-1,1", "Z00001001", "short"}},
         0,
         {"", "53QE"}},
    };
    for (const Case& c : cases) {
        TEntTypeListMgr manager;
        Fill(manager, c.rows);
        // Area 2 and field 1 count only for the group 2 case, where mask 1 << 1 = 2 matches the
        // rows' "2,2,2". There T1300R0101 has revision 3101 and beats 2001, while T1400 is another
        // prefix.
        manager.Extract(c.group, 2, 1, true);
        EXPECT_EQ(VisibleIDs(manager), c.visible) << c.what;
    }
}

TEST(EntTypeListMgr, CodeRevision) {
    EXPECT_EQ(EntCodeRevision("D00002407"), 2407);
    EXPECT_EQ(EntCodeRevision("D0000R0105"), 3105);
    EXPECT_EQ(EntCodeRevision("DS0001604"), 1604);
    // The sixth character is Q, not R, so "Q407" is read as the number, fails and gives 0.
    EXPECT_EQ(EntCodeRevision("D0000Q407"), 0);
    EXPECT_EQ(EntCodeRevision("D00"), 0);
    EXPECT_EQ(EntCodeRevision(""), 0);
}

TEST(EntTypeListMgr, MakeCopyNameFindsTheFirstFreeName) {
    TEntTypeListMgr manager;
    Fill(manager, {{"A", "4,-1,0", "", "基準"}, {"B", "4,-1,0", "", "基準[平成22年9月版]"}});
    manager.Extract(4, -1, -1, false);
    const int first = manager.AddCopy(0);
    manager.MakeCopyName(first);
    EXPECT_EQ(manager.Items(first)->Name, "基準(コピー)");
    EXPECT_EQ(manager.Items(first)->GroupIdx, "4,-1,0");
    EXPECT_NE(manager.Items(first)->ID, "A");
    // The copy starts with the name of its source, and "(コピー)" is taken by the first copy, so the
    // search goes on to n = 2.
    const int second = manager.AddCopy(0);
    manager.MakeCopyName(second);
    EXPECT_EQ(manager.Items(second)->Name, "基準(コピー2)");
    const int edition = manager.AddCopy(1);
    manager.MakeCopyName(edition);
    EXPECT_EQ(manager.Items(edition)->Name, "基準(コピー)[平成22年9月版]");
    EXPECT_EQ(manager.Count(), 5);
}

TEST(EntTypeListMgr, MakeCopyNameCutsLongNamesOnCharacters) {
    std::string name;
    for (int i = 0; i < 17; ++i) name += "あ";        // 34 bytes
    const std::string odd = "A" + name.substr(0, 32);  // 33 bytes, a character boundary at 33
    std::vector<Row> rows = {{"A", "4,-1,0", "", ""}, {"B", "4,-1,0", "", ""}};
    TEntTypeListMgr manager;
    Fill(manager, rows);
    manager.EntTypeList()->Items(0)->Name = name;
    manager.EntTypeList()->Items(1)->Name = odd;
    manager.Extract(4, -1, -1, false);
    manager.MakeCopyName(0);
    manager.MakeCopyName(1);
    EXPECT_EQ(manager.Items(0)->Name, name.substr(0, 32) + "(コピー)");
    // 32 bytes would end inside the 16th wide character: one byte fewer.
    EXPECT_EQ(manager.Items(1)->Name, odd.substr(0, 31) + "(コピー)");

    // Names 1 to 9 taken: the tenth copy keeps 30 bytes.
    TEntTypeListMgr many;
    Fill(many, {{"S", "4,-1,0", "", ""}});
    many.EntTypeList()->Items(0)->Name = name;
    many.Extract(4, -1, -1, false);
    // Position 0 keeps its name, so each round starts from the same text; round n finds n - 1
    // names taken and lands at position n.
    for (int n = 1; n <= 10; ++n) many.MakeCopyName(many.AddCopy(0));
    // The limit for n = 2 is 31 bytes, but that falls inside a two-byte character, so 30 remain.
    EXPECT_EQ(many.Items(2)->Name, name.substr(0, 30) + "(コピー2)");
    EXPECT_EQ(many.Items(10)->Name, name.substr(0, 30) + "(コピー10)");
}

TEST(EntTypeListMgr, IndexOfIdTellsVisibleHiddenAndUnknown) {
    TEntTypeListMgr manager;
    Fill(manager, kGroups);
    manager.Extract(4, -1, -1, false);
    // The view holds the list indexes 7, 8 and 9, so U3 is at position 2 and position 0 leads to
    // 7. N1 is in the list but outside the view.
    EXPECT_EQ(manager.IndexOfID("U3"), 2);
    EXPECT_EQ(manager.IndexOfID("N1"), -1);
    EXPECT_EQ(manager.IndexOfID("XX"), -2);
    EXPECT_EQ(manager.IndexOfID(""), -2);
    EXPECT_EQ(manager.ListIndex(0), 7);
}

TEST(EntTypeListMgr, PositionsOfAnEmptyViewRaise) {
    TEntTypeListMgr manager;
    Fill(manager, kGroups);
    manager.Extract(3, -1, -1, false);
    try {
        manager.Items(0);
        FAIL() << "no assertion";
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message, "FCurListIDList がありません。");
    }
}

TEST(EntTypeListMgr, SaveToTextWritesTheVisibleStandards) {
    TEntTypeListMgr manager;
    Fill(manager, kGroups);
    std::string text = "old";
    manager.Extract(3, -1, -1, false);
    manager.SaveToText(text);
    EXPECT_EQ(text.find('['), std::string::npos) << text;

    manager.Extract(4, -1, -1, false);
    manager.SaveToText(text);
    TEntTypeList back;
    back.LoadFromText(text);
    ASSERT_EQ(back.GetCount(), 3);
    EXPECT_EQ(back.Items(1)->ID, "U2");
    // Sections are numbered by position in the view, not by list index 7 to 9.
    EXPECT_NE(text.find("[EntType0000]"), std::string::npos);
    EXPECT_NE(text.find("[EntType0002]"), std::string::npos);
    EXPECT_EQ(text.find("[EntType0003]"), std::string::npos);
}

TEST(EntTypeListMgr, ReplaceItemRefusesTheStandardInUse) {
    TEntTypeListMgr manager;
    Fill(manager, kGroups);
    TEntType other;
    other.ID = "ZZ";
    EXPECT_EQ(manager.ReplaceItem(other), -1);

    // ReplaceItem finds U1 at index 7 both for the argument and for the standard in use, hence -2.
    CurrentEntType()->ID = "U1";
    TEntType inUse;
    inUse.ID = "U1";
    inUse.Name = "変更";
    EXPECT_EQ(manager.ReplaceItem(inUse), -2);
    EXPECT_EQ(manager.EntTypeList()->Items(7)->Name, "自作");

    TEntType edited;
    edited.ID = "U3";
    edited.Name = "変更";
    EXPECT_EQ(manager.ReplaceItem(edited), 9);
    EXPECT_EQ(manager.EntTypeList()->Items(9)->Name, "変更");
    // This state outlives the test. The EXPECT checks above do not end the test when they fail, so
    // the line is still reached.
    CurrentEntType()->ID.clear();
}

TEST(EntTypeListMgr, AddAndRemove) {
    TEntTypeListMgr manager;
    Fill(manager, kGroups);
    manager.Extract(4, -1, -1, false);
    EXPECT_EQ(manager.AddFromFile("/no/such/standard.tin"), -1);
    EXPECT_EQ(manager.Count(), 3);
    EXPECT_EQ(manager.AllCount(), 10);

    // The list has ten rows and the view three, so the new standard gets list index 10 and
    // position 3.
    const int added = manager.AddNew(5);
    EXPECT_EQ(added, 3);
    EXPECT_EQ(manager.Items(added)->DTDVer, 5);
    EXPECT_EQ(manager.Items(added)->GroupIdx, "4,-1,0");
    EXPECT_EQ(manager.ListIndex(added), 10);
    const int based = manager.AddFromBase("000C0018");
    EXPECT_EQ(manager.Items(based)->DTDVer, 4);
    manager.RemoveNew(based);
    EXPECT_EQ(manager.Count(), 4);
    EXPECT_EQ(manager.AllCount(), 11);
    manager.Delete(0);
    EXPECT_EQ(manager.AllCount(), 10);
    EXPECT_EQ(manager.EntTypeList()->IndexOfID("U1"), -1);
}

TEST(EntTypeListMgr, DetachingHandsTheListBack) {
    TEntTypeList lent;
    lent.Add();
    {
        // The inner scope ends the manager before the last check. The list lives on the stack, so
        // it has to be detached first, or the destructor would delete it.
        TEntTypeListMgr manager;
        manager.SetEntTypeList(&lent);
        EXPECT_EQ(manager.AllCount(), 1);
        manager.SetEntTypeList(nullptr);
        EXPECT_EQ(manager.AllCount(), 0);
    }
    EXPECT_EQ(lent.GetCount(), 1);
}

TEST(EntTypeListMgr, FieldIndexOf) {
    // Pairs of mask and expected index: 6 has bits 1 and 2 and gives the lower; 8 lies above bit
    // 2; -1 has every bit set.
    const int cases[][2] = {{0, -1}, {1, 0}, {2, 1}, {4, 2}, {6, 1}, {7, 0}, {8, -1}, {-1, 0}};
    for (const auto& c : cases) EXPECT_EQ(TEntTypeListMgr::FieldIndexOf(c[0]), c[1]) << c[0];
}

}  // namespace
