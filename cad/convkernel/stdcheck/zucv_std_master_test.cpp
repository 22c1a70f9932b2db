// The standard master over the installation the fixture generator authors below the
// install root (a linked standard A01 on A00 with additional information, two drawing
// kinds, a user master, CDSVersion.ini), and small trees of the tests' own for the
// edge cases.
#include "cad/convkernel/stdcheck/zucv_std_master.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/tree_ini.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "platform/files/test_folder.h"
#include "platform/mfc/exceptions.h"
#include "platform/win/registry/test_registry.h"

namespace {

namespace fs = std::filesystem;

// Exercises the standard master from loading, through lookup by number path, to saving, and the
// standard, layer and tree items beneath it. In the first fixture the data runs one way: the
// installation is loaded, a path is recorded in a figure's data block, and the master resolves
// that block to a standard and then to a drawing kind. The second fixture writes small tree files
// into a temporary folder and reads them back, either through one pass of the master or straight
// through a single item. Reading is lazy, so a test that checks papers, fonts or layers has to
// resolve the drawing kind, or call LoadFromFile, first.
class StdMasterTest : public ::testing::Test {
protected:
    void SetUp() override { master.LoadFromFile(GetCorlattPath()); }

    // Records the number path in the drawing's standard block.
    void Select(CZuCvFig& fig, const char* path, int user) {
        // Starts zeroed, so whatever a caller does not pass, the user-master ID among it, stays
        // empty in the recorded block.
        ZuCvStdData data{};
        std::strcpy(data.SelectStd, path);
        data.UserMaster = user;
        // The selection is stored in the figure and not in the master, so one master can serve
        // several figures with different standards.
        fig.GetZuCvExtraDataCtrl()->GetZuCvStdDataEx()->SetSelectStd(&data);
    }

    // Built and loaded anew for each test, so a standard added or renamed in one test is not seen
    // by the next.
    CZuCvStdMaster master;
};

TEST_F(StdMasterTest, TheAuthoredInstallationLoads) {
    CZuCvStdItemList* system = master.GetStdItemList();
    ASSERT_EQ(system->GetChildCount(), 2);
    // A01 stands before A00 because the order file decides the position; sorting by ID would give
    // the reverse.
    EXPECT_EQ(system->GetStd(0)->GetStdID(), "A01");
    EXPECT_EQ(system->GetStd(1)->GetStdID(), "A00");
    EXPECT_EQ(system->GetStd(0)->GetName(), "CAD製図基準 H29");
    EXPECT_EQ(system->GetStd(0)->IsNew(), 1);
    // Loading the installation only registers the standard. The flag turns 1 once a drawing kind
    // of it has been looked up, as the next test shows.
    EXPECT_EQ(system->GetStd(0)->IsRead(), 0);
    CZuCvStdItemList* users = master.GetStdUserItemList();
    ASSERT_EQ(users->GetChildCount(), 1);
    EXPECT_EQ(users->GetStd(0)->IsUserMaster(), 1);
    // The user master has the same ID as a system standard. The ID alone is therefore ambiguous,
    // and the user flag in the drawing's block has to choose the list.
    EXPECT_EQ(users->GetStd(0)->GetStdID(), "A01");
    EXPECT_EQ(users->GetStd(0)->GetDelimit(), "-");
}

TEST_F(StdMasterTest, TheNumberPathFindsTheDrawingKindOfTheLinkedStandard) {
    CZuCvFig fig;
    // The parts are the standard's ID, the directory's number 12 and the kind's number 3. They are
    // numbers stored in the tree, not child positions, and each part ends with a backslash.
    Select(fig, "A01\\12\\3\\", 0);
    CZuCvStdItem* std = master.GetSelectStd(&fig);
    ASSERT_NE(std, nullptr);
    EXPECT_EQ(std->GetStdID(), "A01");
    // This call also reads the definition and the layer file. The checks on papers, fonts and
    // layers further down depend on it, because GetSelectStd alone reads nothing.
    auto* plan = dynamic_cast<CZuCvStdPlanItem*>(master.GetSelectStdPlanItem(&fig));
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->GetPlanKind(), "PL");
    // Each number on the path is padded to six digits and the results are joined: 12 gives 000012
    // and 3 gives 000003.
    EXPECT_EQ(plan->GetLayerFileName(), "Lay000012000003.Tin");
    // The reverse direction: walking up from the item has to rebuild exactly the path that was
    // recorded, final backslash included.
    EXPECT_EQ(master.GetSelectStdID(plan), "A01\\12\\3\\");
    // Identity and papers from A01 itself, the rest from the linked A00.
    EXPECT_EQ(std->IsRead(), 1);
    EXPECT_EQ(std->GetFlameList()->GetFlameCount(), 5);
    // Papers are indexed from 0, so index 1 is the second of the five.
    EXPECT_EQ(std->GetFlameList()->GetFlame(1)->GetPaperName(), "A1");
    EXPECT_EQ(std->GetFlameList()->GetFlame(3)->GetLeftSpace(), 10u);
    EXPECT_EQ(std->GetFlameList()->GetFlame(0)->GetBottomSpace(), 20u);
    ASSERT_EQ(std->GetFontList()->GetFontCount(), 8);
    EXPECT_DOUBLE_EQ(std->GetFontList()->GetFont(2), 3.5);
    ASSERT_EQ(std->GetLineWidthList()->GetLineWidthCount(), 9);
    EXPECT_DOUBLE_EQ(std->GetLineWidthList()->GetLineWidth(0), 0.13);
    EXPECT_DOUBLE_EQ(std->GetLineWidthList()->GetLineWidth(8), 2.0);
    ASSERT_EQ(std->GetLineWidthGroupList()->GetLineWidthGroupCount(), 5);
    EXPECT_EQ(std->GetLineWidthGroupList()->GetLineWidthGroup(1)->GetSuperHeavyLine(), 5u);
    EXPECT_EQ(std->GetCheckDimensionAttr()->IsUseDimensionAttr(), 1);
    EXPECT_DOUBLE_EQ(std->GetCheckDimensionAttr()->GetDimLineWidth(), 0.13);
    EXPECT_EQ(std->GetTitleFrameDataList()->GetCount(), 0) << "A01 has its own papers, so its own (no) title frames";

    // The layer file is format 300 (CDSVersion.ini agrees): lists per layer.
    CZuCvStdLayerList* layers = plan->GetStdLayerList();
    ASSERT_EQ(layers->GetLayerCount(), 8);
    CZuCvStdLayerInfo* str = layers->FindLayer("STR");
    ASSERT_NE(str, nullptr);
    // The lookup takes the bare layer name; the full name with its prefix, C-STR, is put together
    // only by GetFullLayerName with the delimiter it is given.
    EXPECT_EQ(str->GetStdLayerColorList()->GetStdLayerColorCount(), 2);
    EXPECT_EQ(str->GetStdLayerColorList()->GetStdLayerColor(1)->GetLineColor(), 0x0000FFu);
    EXPECT_EQ(str->GetStdLayerColorList()->GetStdLayerColor(1)->GetUseLineColor(), 1);
    EXPECT_EQ(str->GetStdLayerLineWidthList()->GetStdLineWidthKind(1, 0), 6u);
    EXPECT_STREQ(str->GetFullLayerName("-", 1), "C-STR");
    EXPECT_EQ(layers->FindLayer("BGD")->IsAnyColor(), 1);
    EXPECT_EQ(layers->FindLayer("BGD")->IsAnyLineStyle(), 1);
    CZuCvStdLayerInfo* user = layers->FindLayer("DCR");
    ASSERT_NE(user, nullptr) << "the user-numbered layer loses its final n";
    // The user numbering is a range with both ends stored, 1 to 12 here. It exists on the layer
    // that was read but does not survive a save, which the round-trip test checks.
    EXPECT_EQ(user->GetStartUserIndex(), 1);
    EXPECT_EQ(user->GetEndUserIndex(), 12);
    ASSERT_NE(plan->GetLayoutList()->FindItem("InFrame"), nullptr);
    EXPECT_EQ(plan->GetLayoutList()->FindItem("InFrame")->GetLayerName(), "TTL");

    // The additional information of the kind's directory.
    CZuCvStdLayerList* added = std->GetAddInfoLayerList("道路設計");
    // Additional layers are kept by the standard under the directory's name, so every kind in that
    // directory would find the same list.
    ASSERT_NE(added, nullptr);
    ASSERT_EQ(added->GetLayerCount(), 1);
    EXPECT_EQ(added->GetLayer(0)->GetLayerName(), "BMK-ADD");
    EXPECT_EQ(std->GetAddInfoLayerList("平面図"), nullptr) << "the directory's name, not the kind's";
}

TEST_F(StdMasterTest, PathsThatNameNoDrawingKind) {
    CZuCvFig fig;
    // Each path fails at a different step: it stops at a directory, has no backslash, names a
    // missing kind 9, names an unknown standard, or is empty.
    for (const char* path : {"A01\\12\\", "A01", "A01\\12\\9\\", "B99\\12\\3\\", ""}) {
        Select(fig, path, 0);
        EXPECT_EQ(master.GetSelectStdPlanItem(&fig), nullptr) << path;
    }
    // The ID is the text before the first backslash. "A01" has none, so the ID comes out empty and
    // matches no standard, although A01 is installed.
    Select(fig, "A01", 0);
    EXPECT_EQ(master.GetSelectStd(&fig), nullptr) << "a path without a backslash names no standard";
    // Nothing was ever recorded in this figure, unlike the cases above where a block exists but
    // holds a path that fails.
    CZuCvFig none;
    EXPECT_EQ(master.GetSelectStd(&none), nullptr);
}

TEST_F(StdMasterTest, TheUserMastersFlatLayerFileReadsOneOfEach) {
    CZuCvFig fig;
    // The final 1 sends the lookup to the user list. With 0 the same ID would be searched in the
    // system standard A01, whose directory is numbered 12.
    Select(fig, "A01\\0\\0\\", 1);
    auto* plan = dynamic_cast<CZuCvStdPlanItem*>(master.GetSelectStdPlanItem(&fig));
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->GetFileVersion(), 200000) << "a user master keeps its file's own version";
    CZuCvStdLayerInfo* ttl = plan->GetStdLayerList()->FindLayer("TTL");
    ASSERT_NE(ttl, nullptr);
    // A flat file stores a single colour, width and line style per layer. They still arrive as
    // lists, here with one entry, so callers read both formats the same way.
    EXPECT_EQ(ttl->GetStdLayerColorList()->GetStdLayerColorCount(), 1);
    EXPECT_EQ(ttl->GetStdLayerColorList()->GetStdColor(0, 0), 0x00FFFFu);
    EXPECT_EQ(ttl->GetStdLayerLineWidthList()->GetStdLineWidthKind(0, 0), 6u);
    EXPECT_EQ(ttl->GetStdLayerLineStyleList()->GetStdLineStyle(0, 0), 1u);
}

TEST_F(StdMasterTest, RecordingAKindWritesItsPathAndNullWritesZeros) {
    CZuCvFig fig;
    Select(fig, "A01\\12\\3\\", 0);
    CZuCvStdItem* std = master.GetSelectStd(&fig);
    CZuCvCustomStdItem* plan = master.GetSelectStdPlanItem(&fig);
    CZuCvFig other;
    master.SetSelectStdPlanItem(&other, plan, std);
    // Compares pointers: the path written for the item has to resolve to the very same tree node,
    // which works because loaded standards stay in memory.
    EXPECT_EQ(master.GetSelectStdPlanItem(&other), plan);
    master.SetSelectStdPlanItem(&other, nullptr, nullptr);
    ZuCvStdData data;
    // Filled with a pattern first, so any byte the read leaves untouched shows up in the
    // comparison with zeros below.
    std::memset(&data, 0xAA, sizeof data);
    other.GetZuCvExtraDataCtrl()->GetZuCvStdDataEx()->GetSelectStd(&data);
    const ZuCvStdData zero{};
    // Compares the whole block, so characters of the old path left behind a terminator would fail
    // too.
    EXPECT_EQ(std::memcmp(&data, &zero, sizeof data), 0);
}

TEST_F(StdMasterTest, TheSelectionDialogueState) {
    // Declared before the first call, so it lives until the state saved below has been read back.
    platform::win::registry::TestRegistry store;
    CZuCvFig fig;
    // A value none of the calls below returns, so an untouched output can be told from one that
    // was set.
    int isNew = -5, country = -5, area = -5, field = -5;
    master.GetSelSTDState(nullptr, isNew, country, area, field);
    EXPECT_EQ(isNew, -5) << "no figure changes nothing";
    // The figure used next has no standard recorded, so reading the state with it gives back
    // exactly these four saved values.
    master.SaveSelSTDState(1, 7, 8, 9);
    master.GetSelSTDState(&fig, isNew, country, area, field);
    EXPECT_EQ(std::vector<int>({isNew, country, area, field}), std::vector<int>({1, 7, 8, 9}));
    // Once the drawing names a standard, that standard's own values win: the saved 1, 7, 8, 9 are
    // ignored from here on.
    Select(fig, "A00\\1\\", 0);
    master.GetSelSTDState(&fig, isNew, country, area, field);
    EXPECT_EQ(std::vector<int>({isNew, country, area, field}), std::vector<int>({0, 1, 0, 1})) << "A00 is no current edition";
    Select(fig, "A01\\0\\0\\", 1);
    master.GetSelSTDState(&fig, isNew, country, area, field);
    EXPECT_EQ(std::vector<int>({isNew, country, area, field}), std::vector<int>({0, 1, 0, 1})) << "the system standard's values";
}

TEST_F(StdMasterTest, OneStandardFileAddedAndSortedByTheOrderFile) {
    platform::files::TestFolder folder("onestd");
    // ZZ is missing from the order file and A00 is already loaded, which covers an unlisted ID and
    // a duplicate in one run.
    for (const char* id : {"ZZ", "A00"}) {
        CZuTreeIni ini;
        ini.WriteString("Information", "Name", id);
        ini.WriteString("Information", "ID", id);
        const std::string path = folder.path() + "/" + id + ".tin";
        ASSERT_EQ(ini.SaveToFile(path.c_str()), 1);
        // Sorts after each addition. After ZZ the list is A01, A00, ZZ; the second A00 is appended
        // and stays last, because the first A00 has already taken the listed place.
        EXPECT_EQ(master.LoadOneStdFile(path.c_str(), 0, 1), 1);
    }
    CZuCvStdItemList* list = master.GetStdItemList();
    // Two installed standards plus two added: the system list accepts a second standard with the
    // same ID.
    ASSERT_EQ(list->GetChildCount(), 4);
    std::vector<std::string> ids;
    for (int i = 0; i < list->GetChildCount(); ++i) ids.emplace_back(list->GetStd(i)->GetStdID().GetString());
    // Each listed ID takes its first standard; the others keep their order behind them.
    EXPECT_EQ(ids, (std::vector<std::string>{"A01", "A00", "ZZ", "A00"}));
}

// A user master saved from a system standard and read back equals it but for the user
// numbering of its layers; its layer files are written beside it.
TEST_F(StdMasterTest, SaveToUserFileAndReloadCompareEqual) {
    CZuCvFig fig;
    Select(fig, "A01\\12\\3\\", 0);
    CZuCvStdItem* std = master.GetSelectStd(&fig);
    // Resolving the kind fills both the standard and its layer list, the two sources the reloaded
    // copy is compared with.
    auto* plan = static_cast<CZuCvStdPlanItem*>(master.GetSelectStdPlanItem(&fig));
    ASSERT_NE(plan, nullptr);
    const CString savedId = std->GetStdID();
    // The ID names the target folder. Saving under A01 would write over the installation's own
    // user master, so the standard gets another ID for the save and its old one back afterwards.
    std->SetStdID("ZZSAVE");
    const fs::path folder = fs::path(ZuCvStdUserFolder().str()) / "ZZSAVE";
    // A failed assertion ends the test before the removal at its end, so files of an earlier run
    // may still be here and could hide a file this save did not write.
    fs::remove_all(folder);
    ASSERT_EQ(master.SaveToUserFile(std, std), 1);
    std->SetStdID(savedId);

    // Loaded on its own, without a master: the user flag and the file name have to be set before
    // LoadFromFile, which gets no path.
    CZuCvStdItem back;
    back.SetIsUserMaster(1);
    back.SetFielName((folder / "Info.tin").string().c_str());
    ASSERT_EQ(back.LoadFromFile(0), 1);
    EXPECT_EQ(back.GetStdID(), "ZZSAVE");
    // The link to A00 is saved as well, independently of the changed ID.
    EXPECT_EQ(back.GetStdLinkID(), "A00");
    ASSERT_EQ(back.GetFlameList()->GetFlameCount(), std->GetFlameList()->GetFlameCount());
    for (int i = 0; i < back.GetFlameList()->GetFlameCount(); ++i) {
        EXPECT_EQ(back.GetFlameList()->GetFlame(i)->GetPaperName(), std->GetFlameList()->GetFlame(i)->GetPaperName());
        // The left margin read back is compared with the source's top margin. In the definition
        // file one DefMargin value fills all four sides, as the reader test below shows.
        EXPECT_EQ(back.GetFlameList()->GetFlame(i)->GetLeftSpace(), std->GetFlameList()->GetFlame(i)->GetTopSpace());
        EXPECT_EQ(back.GetFlameList()->GetFlame(i)->GetLineWidth(), std->GetFlameList()->GetFlame(i)->GetLineWidth());
    }
    ASSERT_EQ(back.GetLineWidthList()->GetLineWidthCount(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_DOUBLE_EQ(back.GetLineWidthList()->GetLineWidth(i), std->GetLineWidthList()->GetLineWidth(i));
    ASSERT_EQ(back.GetFontList()->GetFontCount(), 8);
    EXPECT_DOUBLE_EQ(back.GetFontList()->GetFont(0), 1.8);
    EXPECT_EQ(back.GetLineWidthGroupList()->GetLineWidthGroupCount(), 5);
    // Kinds count from 1 within the width list: kind 1 is list index 0, the width 0.13.
    EXPECT_EQ(back.GetCheckDimensionAttr()->GetDimLineWidthKind(), 1);
    // The tree is renumbered in child order: the directory 12 becomes 0, its kinds 0 and 1.
    ASSERT_EQ(back.GetChildCount(), 1);
    auto* dir = dynamic_cast<CZuCvCustomStdList*>(back.GetChild(0));
    ASSERT_NE(dir, nullptr);
    EXPECT_EQ(dir->GetName(), "道路設計");
    EXPECT_EQ(dir->GetNumber(), 0);
    ASSERT_EQ(dir->GetChildCount(), 2);
    auto* again = static_cast<CZuCvStdPlanItem*>(dir->GetChild(0));
    EXPECT_EQ(again->GetPlanKind(), "PL");
    // The layer file keeps the name it had in the source, although directory and kind are now both
    // numbered 0. A name built from the new numbers would be Lay000000000000.Tin, so the stored
    // name has to be used to find the file.
    EXPECT_EQ(again->GetFileName(), "Lay000012000003.Tin");
    // Without a path the item locates its layer file itself, through its stored file name and the
    // standard it belongs to.
    ASSERT_EQ(again->LoadFromFile(nullptr), 1);
    CZuCvStdLayerList* a = again->GetStdLayerList();
    CZuCvStdLayerList* b = plan->GetStdLayerList();
    ASSERT_EQ(a->GetLayerCount(), b->GetLayerCount());
    for (int i = 0; i < a->GetLayerCount(); ++i) {
        const CZuCvStdLayerInfo* x = a->GetLayer(i);
        const CZuCvStdLayerInfo* y = b->GetLayer(i);
        EXPECT_EQ(x->GetLayerName(), y->GetLayerName());
        EXPECT_EQ(x->GetLayerComment(), y->GetLayerComment());
        ASSERT_EQ(x->GetStdLayerColorList()->GetStdLayerColorCount(), y->GetStdLayerColorList()->GetStdLayerColorCount());
        for (int j = 0; j < x->GetStdLayerColorList()->GetStdLayerColorCount(); ++j) {
            const CZuCvStdLayerColor* cx = x->GetStdLayerColorList()->GetStdLayerColor(j);
            const CZuCvStdLayerColor* cy = y->GetStdLayerColorList()->GetStdLayerColor(j);
            for (int s = 0; s < CZuCvStdLayerColor::kSlots; ++s) EXPECT_EQ(cx->WordAt(s), cy->WordAt(s));
            EXPECT_EQ(cx->GetLineColorName(), cy->GetLineColorName());
        }
        EXPECT_EQ(x->IsAnyColor(), y->IsAnyColor());
        EXPECT_EQ(x->GetStdLayerLineStyleList()->GetStdLineStyle(0, 99), y->GetStdLayerLineStyleList()->GetStdLineStyle(0, 99));
        EXPECT_EQ(x->GetStdLayerLineWidthList()->GetStdLayerLineWidthCount(),
                  y->GetStdLayerLineWidthList()->GetStdLayerLineWidthCount());
        // Holds even for DCR, which has the range 1 to 12 in the source.
        EXPECT_EQ(x->IsUserCount(), 0) << "the user numbering is not stored";
    }
    EXPECT_EQ(again->GetLayoutList()->GetLayoutListCount(), 1);
    fs::remove_all(folder);
}

TEST_F(StdMasterTest, AFailedSaveIsReported) {
    const fs::path blocker = fs::path(ZuCvStdUserFolder().str()) / "ZZFAIL";
    fs::remove_all(blocker);
    // The parent folder has to exist, otherwise the stream could not create the blocking file and
    // the save would succeed.
    fs::create_directories(blocker.parent_path());
    { std::ofstream(blocker) << "a file where the folder would go"; }
    CZuCvStdItem std;
    std.SetStdID("ZZFAIL");
    // Marked as read because this standard has no definition file behind it; the only thing left
    // to fail is creating the folder.
    std.SetRead(1);
    EXPECT_EQ(master.SaveToUserFile(&std, &std), 0);
    fs::remove_all(blocker);
}

// Small installations of the test's own, written with the tree file itself.
class StdTreeTest : public ::testing::Test {
protected:
    StdTreeTest() : folder_("stdtree") {}
    // Ends with a separator because the master expects its root in that form and appends relative
    // paths directly.
    std::string Root() const { return folder_.path() + "/"; }
    void Write(const std::string& file, const std::function<void(CZuTreeIni&)>& fill) {
        fs::create_directories(fs::path(Root() + file).parent_path());
        CZuTreeIni ini;
        fill(ini);
        // A fatal assertion in a helper returns only from the helper. The calling test goes on and
        // then fails on the data it finds missing.
        ASSERT_EQ(ini.SaveToFile((Root() + file).c_str()), 1);
    }
    void UserMaster(const char* id, const char* name, const char* edition) {
        // Writes the master only. It is found just when the order file lists the same ID, so a
        // test has to write both.
        Write(std::string("CDS/User/") + id + "/Info.tin", [&](CZuTreeIni& ini) {
            ini.WriteString("Information", "Name", name);
            ini.WriteString("Information", "Edition", edition);
            ini.WriteString("Information", "ID", id);
        });
    }

private:
    platform::files::TestFolder folder_;
};

TEST_F(StdTreeTest, OnlyListedStandardsLoadInTheirOrder) {
    Write("CDS/Draw/STDLink2.tin", [](CZuTreeIni& ini) {
        // The names are out of alphabetical order, so the expected B, A, D can come only from the
        // order file. None of the three has an Info.tin; the entry alone is enough for a system
        // standard to be listed.
        ini.WriteString("STDOrder\\B", "Name", "b");
        ini.WriteString("STDOrder\\A", "Name", "a");
        ini.WriteString("STDOrder\\D", "Name", "d");
    });
    // The opposite case: a definition file exists, but C is not in the order file and must not
    // appear.
    Write("CDS/Draw/C/Info.tin", [](CZuTreeIni& ini) { ini.WriteString("Information", "Name", "c"); });
    CZuCvStdMaster master;
    master.LoadFromFileSub(Root().c_str(), 0);
    CZuCvStdItemList* list = master.GetStdItemList();
    ASSERT_EQ(list->GetChildCount(), 3);
    EXPECT_EQ(list->GetStd(0)->GetStdID(), "B");
    EXPECT_EQ(list->GetStd(1)->GetStdID(), "A");
    // D has no country in its entry, and a missing value reads as -1, not 0.
    EXPECT_EQ(list->GetStd(2)->GetCountry(), -1);
}

// A second user master of the same name and edition is passed over; the masters after it
// are still read.
TEST_F(StdTreeTest, ADuplicateUserMasterIsSkippedAndTheRestLoad) {
    Write("CDS/Draw/STDLink2.tin", [](CZuTreeIni& ini) {
        // U3 is listed but gets no file below, so the pass has to step over a missing master as
        // well as over the duplicate U2. U1 and U4 remain.
        for (const char* id : {"U1", "U2", "U3", "U4"}) ini.WriteString(CString("STDOrder\\") + id, "Name", id);
    });
    UserMaster("U1", "利用者", "1");
    UserMaster("U2", "利用者", "1");
    UserMaster("U4", "別の基準", "1");
    CZuCvStdMaster master;
    master.LoadFromFileSub(Root().c_str(), 1);
    CZuCvStdItemList* users = master.GetStdUserItemList();
    ASSERT_EQ(users->GetChildCount(), 2);
    EXPECT_EQ(users->GetStd(0)->GetStdID(), "U1");
    EXPECT_EQ(users->GetStd(1)->GetStdID(), "U4");
}

TEST_F(StdTreeTest, ALayerFileOfANewerFormatIsRefusedAsUnsupported) {
    Write("AddInfo/New.Tin", [](CZuTreeIni& ini) {
        // The two versions sit on either side of the limit: 300999 is still read, 301000 is
        // refused.
        ini.WriteInteger("Information", "Version", 301000);
        ini.WriteString("Layer\\Layer0", "LayerName", "TTL");
    });
    Write("AddInfo/Old.Tin", [](CZuTreeIni& ini) {
        ini.WriteInteger("Information", "Version", 300999);
        ini.WriteString("Layer\\Layer0", "LayerName", "TTL");
    });
    CZuCvStdPlanItem newer;
    EXPECT_EQ(newer.LoadFromFile((Root() + "AddInfo/New.Tin").c_str()), 0);
    EXPECT_EQ(newer.GetStdLayerList()->GetLayerCount(), 0);
    // A refused file still counts as read, so the empty layer list is final and the flag says
    // nothing about success; only the return value 0 does.
    EXPECT_EQ(newer.IsRead(), 1);
    CZuCvStdPlanItem older;
    EXPECT_EQ(older.LoadFromFile((Root() + "AddInfo/Old.Tin").c_str()), 1);
    EXPECT_EQ(older.GetStdLayerList()->GetLayerCount(), 1);
    CZuCvStdPlanItem missing;
    // A missing file is no failure: the result is 1 and the version falls back to 200000, so a
    // caller cannot tell from the result that the file exists.
    EXPECT_EQ(missing.LoadFromFile((Root() + "AddInfo/None.Tin").c_str()), 1);
    EXPECT_EQ(missing.GetFileVersion(), 200000);
}

TEST_F(StdTreeTest, TheDefinitionFileReaders) {
    Write("Info.tin", [](CZuTreeIni& ini) {
        ini.WriteInteger("PaperAttr\\SizeList\\Size0", "DefMargin", 10);
        ini.WriteString("PaperAttr\\SizeList\\Size0", "Memo", "A1");
        ini.WriteInteger("PaperAttr\\SizeList\\Size0", "TitleWaku0", 3);
        // Title frames are gathered from the keys that begin with TitleWaku, whatever follows, so
        // this one becomes the second entry with the value 4.
        ini.WriteInteger("PaperAttr\\SizeList\\Size0", "TitleWakuX", 4);
        ini.WriteString("TitleWaku\\TitleWaku0", "Index", "T.tin");
        ini.WriteInteger("FontAttr\\SizeList\\Height0", "Height", 2500);
        // The height is taken although the key is not called Height: the name inside a Height
        // section does not matter. Heights are stored in thousandths, 3500 giving 3.5.
        ini.WriteInteger("FontAttr\\SizeList\\Height1", "Anything", 3500);
        ini.WriteInteger("LineAttr\\WidthList\\Width0", "Width", 130);
        ini.WriteInteger("LineAttr\\WidthList\\Width1", "Width", 250);
        // A position in the width list counted from 1, not a width: 2 picks Width1, whose 250
        // thousandths become 0.25.
        ini.WriteInteger("DimAttr\\LineWidth", "LineWidth", 2);
        // The digits after the underscore are the item's number, 5 for the directory and 7 for the
        // kind inside it. Writing the nested section first also makes the directory the first
        // child.
        ini.WriteString("NoHyo\\Class0_5\\Class1_7", "ID", "PL");
        ini.WriteString("NoHyo\\Class0_5", "Name", "dir");
        ini.WriteString("NoHyo\\Class0_9", "ID", "DT");
    });
    CZuCvStdItem std;
    std.SetAddInfoFlagTrue();
    std.SetFielName((Root() + "Info.tin").c_str());
    ASSERT_EQ(std.LoadFromFile(0), 1);
    const CZuCvFlame* frame = std.GetFlameList()->GetFlame(0);
    EXPECT_EQ(frame->GetLeftSpace(), 10u);
    EXPECT_EQ(frame->GetRightSpace(), 10u);
    EXPECT_EQ(frame->GetTopSpace(), 10u);
    EXPECT_EQ(frame->GetBottomSpace(), 10u);
    ASSERT_EQ(frame->GetTitleFrameCount(), 2);
    EXPECT_EQ(frame->GetTitleFrame(1), 4);
    ASSERT_EQ(std.GetTitleFrameDataList()->GetCount(), 1);
    EXPECT_EQ(std.GetTitleFrameDataList()->GetItem(0)->GetTitleFrameFileName(), "T.tin");
    ASSERT_EQ(std.GetFontList()->GetFontCount(), 2);
    EXPECT_DOUBLE_EQ(std.GetFontList()->GetFont(0), 2.5);
    EXPECT_DOUBLE_EQ(std.GetFontList()->GetFont(1), 3.5);
    EXPECT_DOUBLE_EQ(std.GetCheckDimensionAttr()->GetDimLineWidth(), 0.25);
    EXPECT_EQ(std.GetCheckDimensionAttr()->GetDimLineWidthKind(), 2);
    ASSERT_EQ(std.GetChildCount(), 2);
    // A section with a Class section inside it becomes a directory; Class0_9 has none and becomes
    // a drawing kind.
    EXPECT_NE(dynamic_cast<CZuCvCustomStdList*>(std.GetChild(0)), nullptr);
    EXPECT_EQ(std.GetChild(0)->GetNumber(), 5);
    EXPECT_EQ(std.GetChild(0)->GetName(), "dir");
    // Levels of the tree start at 2 for the direct children of a standard.
    EXPECT_EQ(std.GetChild(0)->GetLevel(), 2);
    auto* plan = dynamic_cast<CZuCvStdPlanItem*>(std.GetChild(1));
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->GetPlanKind(), "DT");
    // The name has one six-digit group per level: one for a kind directly below the standard, two
    // for the nested kind checked further down.
    EXPECT_EQ(plan->GetLayerFileName(), "Lay000009.Tin");
    auto* deep = static_cast<CZuCvStdPlanItem*>(static_cast<CZuCvCustomStdList*>(std.GetChild(0))->GetChild(0));
    EXPECT_EQ(deep->GetLayerFileName(), "Lay000005000007.Tin");
    // A nested item refers to the standard itself, not to its directory, so the standard has to
    // outlive its items.
    EXPECT_EQ(deep->GetStdItem(), &std);
}

TEST(StdItems, TreeOperations) {
    CZuCvStdItemList list;
    list.AddStd("x", 0, 0);
    CZuCvStdItem* std = list.GetStd(0);
    EXPECT_EQ(std->GetDelimit(), "") << "a standard made by its list starts without delimiter";
    EXPECT_EQ(CZuCvStdItem().GetDelimit(), "-");
    std->SetHistory("1");
    EXPECT_EQ(list.FindStdItem("x", "1"), std);
    EXPECT_EQ(list.FindStdItem("x", "2"), nullptr);
    // Names are compared with regard to case: "x" is in the list, "X" is not found.
    EXPECT_EQ(list.GetIndex("X"), -1);
    std->SetStdID("ID");
    // No link was set, so the folder falls back to the standard's own ID.
    EXPECT_EQ(std->GetLinkFolder(), "ID");
    std->AddDir("d", 1, 2);
    std->AddPlan("p", 2, 2);
    CZuCvCustomStdItem* twice = std->GetChild(1);
    // The same pointer now stands in the list twice: d, p, p. DeletePlan has to drop both entries,
    // leaving one child; a remaining second entry would point to a deleted item.
    std->AppendChild(twice);
    std->DeletePlan(twice);
    EXPECT_EQ(std->GetChildCount(), 1);
    // One child is left, so 5 lies behind the end and -1 before the start; both raise an exception
    // instead of returning null.
    EXPECT_THROW(std->GetChild(5), CInvalidArgException);
    EXPECT_THROW(std->DeleteDir(-1), CInvalidArgException);
    // The master tree's node class is made by name, as a node holding children.
    const CRuntimeClass* sub = CRuntimeClass::FromName("CZuCvStdMasterSub");
    ASSERT_NE(sub, nullptr);
    // CreateObject hands over a new object that the caller must delete, hence the owning pointer.
    std::unique_ptr<CObject> node(sub->CreateObject());
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->IsKindOf(VT_RUNTIME_CLASS(CZuCvCustomStdItems)));
}

}  // namespace
