#include "desktop/photocheck/ent_file_mgr.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/settings/ext_registry.h"
#include "desktop/photocheck/dunmere_resources.h"
#include "desktop/photocheck/ent_type_list.h"
#include "platform/files/files.h"
#include "platform/win/registry/test_registry.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(platform::files::NativePath(path), std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One user standard as list text.
std::string UserSection(int index, const std::string& id, const std::string& group) {
    char name[16];
    std::snprintf(name, sizeof name, "EntType%04d", index);
    return std::string("[") + name + "]\r\nVersion=500\r\nID=" + id +
           "\r\nName=自作" + id + "\r\nBasNeed=1213\r\nBasKind=2244\r\nPctNeed=113\r\n"
           "PctKind=324\r\nChkKsh=True\r\nDTDVer=5\r\nCode=C00002303\r\nGroupIdx=" + group +
           "\r\n";
}

std::vector<std::string> ListIDs(const std::string& text) {
    TEntTypeList list;
    list.LoadFromText(text);
    std::vector<std::string> ids;
    for (int i = 0; i < list.GetCount(); ++i) ids.push_back(list.Items(i)->ID);
    return ids;
}

TEST(EntFileMgr, PrepareWritesBothStandardFilesFreshAndRemoveDeletesThem) {
    TEntFileMgr manager;
    manager.Prepare();
    EXPECT_EQ(manager.EntPath, GetTempDir() + "_CORLATTP/Dunmere/");
    const std::string enTyp = manager.EntPath + "EnTyp.tin";
    const std::string entInfo = manager.EntPath + "EntInfo.tin";
    EXPECT_EQ(ReadAll(enTyp), std::string(FindTextResource("EnTyp")));
    EXPECT_EQ(ReadAll(entInfo), std::string(FindTextResource("EntInfo")));
    EXPECT_EQ(manager.EnTypTree->ReadString("EntType0000", "ID", ""), "000C0023");
    EXPECT_FALSE(manager.EntInfoTree->GetStrings()->GetText().empty());

    // A stale copy from an earlier load is replaced, not kept.
    ASSERT_EQ(platform::files::WriteFileAtomic(enTyp, "stale"), platform::files::FileError::Ok);
    TEntFileMgr again;
    again.Prepare();
    EXPECT_EQ(ReadAll(enTyp), std::string(FindTextResource("EnTyp")));

    again.Remove();
    EXPECT_FALSE(FileExistsEx(enTyp));
    EXPECT_FALSE(FileExistsEx(entInfo));
    EXPECT_TRUE(DirectoryExistsEx(again.EntPath));
}

TEST(EntFileMgr, ResourcesAreTheEncodedDataFiles) {
    for (const char* name : {"DunmereInfo", "EnTyp", "EntInfo", "entinfo"})
        EXPECT_FALSE(FindTextResource(name).empty()) << name;
    EXPECT_TRUE(FindTextResource("Other").empty());
    // Stored encoded: the tree text is not in the bytes as it stands.
    EXPECT_EQ(std::string(FindTextResource("EnTyp")).find("[EntType0000]"), std::string::npos);
}

class StandardListText : public ::testing::Test {
protected:
    StandardListText() : store(nullptr) {
        store.UseAppName = false;
        store.SetSection("FenView\\frmViewer");
    }
    std::string BuiltIn() const { return UserSection(0, "000C0023", "0,-1,1"); }

    platform::win::registry::TestRegistry registry;
    TExtRegistry store;
};

TEST_F(StandardListText, NothingStoredGivesTheBuiltInList) {
    EXPECT_EQ(ListIDs(GetEntTypeListText(store, BuiltIn())), (std::vector<std::string>{"000C0023"}));
}

TEST_F(StandardListText, TheFirstPairWithALengthGivesTheUserText) {
    const std::string first = UserSection(0, "U0000001", "4,-1,0");
    const std::string text = first + UserSection(1, "U0000002", "4,-1,0");
    store.WriteInteger("ETLengthG", 0);
    store.WriteInteger("ETLength16", static_cast<int>(first.size()));
    store.WriteBinary("ETStrings16", text, static_cast<int>(text.size()));
    store.WriteInteger("ETLength15", static_cast<int>(text.size()));
    store.WriteBinary("ETStrings15", text, static_cast<int>(text.size()));
    const auto ids = ListIDs(GetEntTypeListText(store, BuiltIn()));
    EXPECT_EQ(ids, (std::vector<std::string>{"000C0023", "U0000001"}));
}

TEST_F(StandardListText, OnlyUserFormatStandardsOfTheStoredListCount) {
    const std::string text = UserSection(0, "N0000001", "0,-1,1") +
                             UserSection(1, "U0000001", "4,-1,0") +
                             UserSection(2, "U0000002", "-1,-1,0");
    store.WriteInteger("ETLengthG", static_cast<int>(text.size()));
    store.WriteBinary("ETStringsG", text, static_cast<int>(text.size()));
    EXPECT_EQ(ListIDs(UserEntTypeText(text)), (std::vector<std::string>{"U0000001", "U0000002"}));
    EXPECT_EQ(ListIDs(GetEntTypeListText(store, BuiltIn())),
              (std::vector<std::string>{"000C0023", "U0000001", "U0000002"}));
}

TEST_F(StandardListText, AStoredLengthBeyondTheValueReadsOnlyTheValue) {
    const std::string text = UserSection(0, "U0000001", "4,-1,0");
    store.WriteInteger("ETLengthG", 100000);
    store.WriteBinary("ETStringsG", text, static_cast<int>(text.size()));
    EXPECT_EQ(store.ReadBinary("ETStringsG", 100000), text);
    EXPECT_EQ(ListIDs(GetEntTypeListText(store, BuiltIn())),
              (std::vector<std::string>{"000C0023", "U0000001"}));
}

TEST_F(StandardListText, AValueOfAnotherTypeCountsAsAbsent) {
    const std::string text = UserSection(0, "U0000009", "4,-1,0");
    store.WriteString("ETLengthG", "many");
    store.WriteInteger("ETLengthF", static_cast<int>(text.size()));
    store.WriteBinary("ETStringsF", text, static_cast<int>(text.size()));
    EXPECT_EQ(ListIDs(GetEntTypeListText(store, BuiltIn())),
              (std::vector<std::string>{"000C0023", "U0000009"}));
}

}  // namespace
