/*
 * Checks which photo standard is selected for a ledger, first through the single functions and
 * then through the whole of SetPhoStd. The first group fills a list by hand and hands
 * ProposePhoStd a version, a kind and the remembered registry values. The second group writes a
 * PHOTO.XML into a temporary folder, runs SetPhoStd on it and compares the selected ID, the stored
 * values and the message shown. CurrentEntType() is shared by all of them and outlives each list,
 * so a selection made earlier stays visible until another call replaces it.
 */
#include "desktop/photocheck/sel_ent_type.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "desktop/common/settings/ext_registry.h"
#include "desktop/photocheck/dm_dunmere.h"
#include "platform/files/test_folder.h"
#include "platform/ui/message_sink.h"
#include "platform/win/registry/test_registry.h"

namespace {

struct Standard {
    const char* id;
    int dtd;
    const char* code;
};

// The first standard is no built-in default: a remembered ID that is gone selects it.
const Standard kList[] = {
    {"FIRST", 5, "C00002303"},    {"00000000", 1, "C00001108"}, {"00000001", 2, "C00001407"},
    {"00000002", 2, "N00001504"}, {"000D0018", 2, "D00001807"}, {"000D0024", 2, "D00002407"},
    {"000C0018", 4, "C00001904"}, {"000C0020", 5, "C00002005"}, {"X3", 3, "C00001606"},
    {"U1", 1, "C00001108"},
};

// Appends the rows in the order of kList, which decides what "first standard" means. Just three
// fields are set here; StoredUserText adds the group and the name.
void FillList(TEntTypeList& list) {
    for (const Standard& s : kList) {
        TEntType* e = list.Items(list.Add());
        e->ID = s.id;
        e->DTDVer = s.dtd;
        e->Code = s.code;
    }
}

TEST(SelectPhoStd, ProposesTheRememberedStandardOrTheDefaultOfTheLedger) {
    // A remembered ID counts only if it suits the ledger. For version 1, 000C0018 has dtd 4 and
    // gives way to 00000000, while U1 has dtd 1 and is taken. An equal dtd is not enough: 00000002
    // and 00000001 both have 2, yet kind 0 refuses the former. Version 5 takes even 00000000 with
    // dtd 1, and an unknown ID there ends at FIRST. With has04, nothing stored gives 000D0024, but
    // an unsuitable stored ID gives 000D0018.
    struct Case {
        int v, k;
        bool has04;
        std::map<std::string, std::string> stored;
        const char* expected;
    } cases[] = {
        {1, 1, false, {}, "00000000"},
        {1, 1, false, {{"DTDVer1ETID", "000C0018"}}, "00000000"},
        {1, 0, false, {{"DTDVer1ETID", "U1"}}, "U1"},
        {2, 0, false, {}, "00000001"},
        {2, 0, false, {{"DTDVer2ETID", "00000002"}}, "00000001"},
        {2, 3, false, {}, "00000002"},
        {2, 3, false, {{"LastNou15ID", "00000001"}}, "00000002"},
        {2, 5, false, {}, "000D0018"},
        {2, 5, false, {{"LastNDK14ID", "000D0024"}}, "000D0024"},
        {2, 5, true, {}, "000D0024"},
        {2, 5, true, {{"LastNDK14ID", "000D0024"}}, "000D0024"},
        {2, 5, true, {{"LastNDK14ID_DTD04", "00000001"}}, "000D0018"},
        {2, 5, true, {{"LastNDK14ID_DTD04", "gone"}}, "000D0018"},
        {3, 6, false, {}, "000C0018"},
        {4, 7, false, {{"DTDVer3ETID", "X3"}}, "X3"},
        {3, 6, false, {{"DTDVer3ETID", "000C0020"}}, "000C0018"},
        {5, 8, false, {{"DTDVer5ETID", "00000000"}}, "00000000"},
        {5, 8, false, {}, "000C0020"},
        {0, 0, false, {}, "000C0020"},
        {5, 8, false, {{"DTDVer5ETID", "gone"}}, "FIRST"},
    };
    for (const Case& c : cases) {
        // Each case gets its own registry, or the DTDVer5ETID stored by one row would still be
        // there for the next row, which expects the default 000C0020.
        platform::win::registry::TestRegistry registry;
        TExtRegistry store(nullptr);
        store.UseAppName = false;
        store.SetSection("FenView\\frmViewer");
        for (const auto& [name, id] : c.stored) store.WriteString(name, id);
        TEntTypeList list;
        FillList(list);
        // The selection survives from case to case. This ID matches no expected value, so a
        // proposal that selects nothing fails instead of passing on the previous result.
        CurrentEntType()->ID = "before";
        ProposePhoStd(list, store, c.v, c.k, c.has04);
        EXPECT_EQ(CurrentEntType()->ID, c.expected) << c.v << "," << c.k << "," << c.has04;
    }
}

// The name follows the version and, within version 2, the kind. has04 changes it for kind 5 but
// not for kind 3, versions 3 and 4 share one value, and version 0 uses that of version 5.
TEST(SelectPhoStd, RememberedValueNames) {
    const struct {
        int v, k;
        bool has04;
        const char* name;
    } cases[] = {
        {1, 1, false, "DTDVer1ETID"},  {2, 0, false, "DTDVer2ETID"},
        {2, 3, true, "LastNou15ID"},   {2, 5, false, "LastNDK14ID"},
        {2, 5, true, "LastNDK14ID_DTD04"}, {3, 6, false, "DTDVer3ETID"},
        {4, 7, false, "DTDVer3ETID"},  {5, 8, false, "DTDVer5ETID"},
        {0, 0, false, "DTDVer5ETID"},
    };
    for (const auto& c : cases) EXPECT_EQ(RememberedValueName(c.v, c.k, c.has04), c.name);
}

TEST(SelectPhoStd, SelectByIdTakesTheFirstStandardForAnUnknownId) {
    TEntTypeList list;
    FillList(list);
    SelectByID(list, "X3");
    // X3 is the only row with version 3, so this shows that the other fields follow the ID.
    EXPECT_EQ(CurrentEntType()->DTDVer, 3);
    SelectByID(list, "");
    EXPECT_EQ(CurrentEntType()->ID, "FIRST");
    // An empty list has no first standard to fall back on, so the earlier selection must stay.
    TEntTypeList empty;
    SelectByID(empty, "X3");
    EXPECT_EQ(CurrentEntType()->ID, "FIRST");
}

}  // namespace

// ---- The whole selection on ledgers read from photo folders ----

namespace {

// The standards of kList as the user's stored standards.
std::string StoredUserText() {
    TEntTypeList list;
    FillList(list);
    for (int i = 0; i < list.GetCount(); ++i) {
        list.Items(i)->GroupIdx = "4,-1,0";
        // The name contains the ID, so a test can build the expected confirmation text from the
        // expected ID alone.
        list.Items(i)->Name = std::string("基準") + list.Items(i)->ID;
    }
    return list.SaveToText();
}

void WriteFile(const std::string& Path, const std::string& Bytes) {
    // An output stream does not create missing folders, so they are made first; binary mode keeps
    // the line ends as given.
    std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
    std::ofstream(Path, std::ios::binary) << Bytes;
}

// A photo folder whose PHOTO.XML names the DTD and the applied standard.
std::string LedgerFolder(const platform::files::TestFolder& Dir, const std::string& Dtd,
                         const std::string& Applied, bool Photo04) {
    const std::string folder = Dir.path() + "/photo/";
    WriteFile(folder + "PHOTO.XML",
              "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<!DOCTYPE photodata SYSTEM \"" +
                  Dtd + "\">\r\n<photodata>\r\n<基礎情報>\r\n<適用要領基準>" + Applied +
                  "</適用要領基準>\r\n</基礎情報>\r\n</photodata>\r\n");
    // This second DTD beside PHOTO.XML is what leads the PHOTO02.DTD cases to the value
    // LastNDK14ID_DTD04.
    if (Photo04) WriteFile(folder + "PHOTO04.DTD", "");
    return folder;
}

// The members exist before the constructor body runs and are destroyed after the destructor body,
// so the test registry is in place from DunmereLoad to DunmereUnload.
class Selection : public ::testing::Test {
protected:
    Selection() {
        DunmereLoad();
        const std::string user = StoredUserText();
        // The length is a value of its own beside the bytes; a reader needs it first to know how
        // much to ask for, and 0 means no user standards.
        Store().WriteInteger("ETLengthG", static_cast<int>(user.size()));
        Store().WriteBinary("ETStringsG", user, static_cast<int>(user.size()));
    }
    ~Selection() override {
        // The form hook is set globally and may hold references to a test's local variables, so it
        // must not outlast the test.
        SetSelEntTypeForm(nullptr);
        DunmereUnload();
    }
    TExtRegistry& Store() { return datDunmere()->ExRg; }

    platform::win::registry::TestRegistry registry;
    platform::ui::ScriptedMessages messages;
    platform::files::TestFolder dir{"selection"};
};

TEST_F(Selection, TheFirstCallStartsFromTheFirstStandardOfTheList) {
    SetPhoStd(dir.path());
    EXPECT_EQ(CurrentEntType()->ID, "000C0023") << "the built-in list leads";
    EXPECT_FALSE(PhotoDataRead);
    EXPECT_TRUE(messages.Shown().empty());
    // The default "none" comes back when the value is absent: without a ledger the selection is
    // not stored.
    EXPECT_EQ(Store().ReadString("CurETID", "none"), "none");
}

TEST_F(Selection, TheLedgerDecidesTheProposedStandard) {
    struct Case {
        const char* dtd;
        const char* applied;
        bool photo04;
        const char* value;
        const char* remembered;
        const char* expected;
    } cases[] = {
        {"PHOTO.DTD", "土木", false, "DTDVer1ETID", "000C0018", "00000000"},
        {"PHOTO02.DTD", "工事記録写真等撮影要領(案)", true, "LastNDK14ID_DTD04", "", "000D0024"},
        {"PHOTO02.DTD", "工事記録写真等撮影要領(案)", true, "LastNDK14ID_DTD04", "00000001",
         "000D0018"},
        {"PHOTO02N.DTD", "土木", false, "LastNou15ID", "00000002", "00000002"},
        {"PHOTO05.DTD", "土木202303-01", false, "DTDVer5ETID", "00000000", "00000000"},
    };
    for (const Case& c : cases) {
        // A new folder for each row keeps a PHOTO04.DTD of one row out of the next.
        platform::files::TestFolder ledger("ledger");
        if (*c.remembered) Store().WriteString(c.value, c.remembered);
        const size_t shown = messages.Shown().size();
        SetPhoStd(LedgerFolder(ledger, c.dtd, c.applied, c.photo04));
        EXPECT_TRUE(PhotoDataRead) << c.dtd;
        EXPECT_EQ(CurrentEntType()->ID, c.expected) << c.dtd << " " << c.remembered;
        EXPECT_EQ(Store().ReadString("CurETID", ""), c.expected);
        // Stops the test if there is not exactly one new message, because back() below needs one.
        ASSERT_EQ(messages.Shown().size(), shown + 1);
        EXPECT_EQ(messages.Shown().back().text,
                  std::string("使用するデジタル写真管理情報基準(案)を 「基準") + c.expected +
                      "」 に設定します。\r\n\r\nよろしいですか？");
        EXPECT_EQ(messages.Shown().back().buttons, platform::ui::kYes | platform::ui::kNo);
    }
}

TEST_F(Selection, NoAndAClosedFormKeepTheProposalAndStoreTheUserStandards) {
    // Hides the standards stored by the fixture, so the list saved at the end can hold nothing but
    // what the form adds.
    Store().WriteInteger("ETLengthG", 0);
    messages.Answer(platform::ui::kResultNo);
    int shows = 0;
    SetSelEntTypeForm([&](TEntTypeList& List, int V, int K, TExtRegistry& Form) {
        ++shows;
        EXPECT_EQ(V, 5);
        EXPECT_EQ(K, 8);
        EXPECT_EQ(Form.GetSection(), "FenView\\frmSelEntType");
        // The user adds a standard and closes the form without choosing.
        TEntType* added = List.Items(List.AddBuiltIn(5));
        added->ID = "NEWONE01";
        return false;
    });
    SetPhoStd(LedgerFolder(dir, "PHOTO05.DTD", "土木202303-01", false));
    EXPECT_EQ(shows, 1);
    // The form worked in its own section of the same store; the caller's section must be back
    // afterwards, or the reads below would look in the wrong place.
    EXPECT_EQ(Store().GetSection(), "FenView\\frmViewer");
    EXPECT_EQ(CurrentEntType()->ID, "000C0023");
    EXPECT_EQ(Store().ReadString("CurETID", ""), "000C0023");
    // CurETID records the proposal, but the value for version 5 stays absent because the user
    // chose nothing.
    EXPECT_EQ(Store().ReadString("DTDVer5ETID", "none"), "none");
    const int length = Store().ReadInteger("ETLengthG", 0);
    TEntTypeList stored;
    stored.LoadFromText(Store().ReadBinary("ETStringsG", length));
    // The built-in standards are in the list given to the form but not in the saved text, hence a
    // count of 1.
    ASSERT_EQ(stored.GetCount(), 1);
    EXPECT_EQ(stored.Items(0)->ID, "NEWONE01");
}

TEST_F(Selection, AChoiceInTheFormIsRememberedForTheLedger) {
    messages.Answer(platform::ui::kResultNo);
    SetSelEntTypeForm([](TEntTypeList& List, int, int, TExtRegistry&) {
        SelectByID(List, "X3");
        return true;
    });
    SetPhoStd(LedgerFolder(dir, "PHOTO02N.DTD", "土木", false));
    EXPECT_EQ(CurrentEntType()->ID, "X3");
    EXPECT_EQ(Store().ReadString("CurETID", ""), "X3");
    // The choice is stored under the ledger's value name even though X3 has version 3 and the
    // ledger version 2.
    EXPECT_EQ(Store().ReadString("LastNou15ID", ""), "X3");
}

TEST_F(Selection, PhotoDataOfAnotherFormChangesNothing) {
    SetPhoStd(dir.path());
    const std::string before = CurrentEntType()->ID;
    WriteFile(dir.path() + "/csv/Dra/FenWin_Buckup.tin", "");
    WriteFile(dir.path() + "/csv/PHOTO.XML", "<photodata/>");
    SetPhoStd(dir.path() + "/csv");
    EXPECT_EQ(CurrentEntType()->ID, before);
    // Unlike the ledger cases, this folder has a PHOTO.XML and still leads to no question.
    EXPECT_TRUE(messages.Shown().empty());
}

}  // namespace
