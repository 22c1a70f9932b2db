#include "desktop/inspector/model/edition/element_properties.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "desktop/inspector/model/edition/test_fixture.h"
#include "desktop/inspector/model/program_utils.h"
#include "platform/db/error.h"
#include "platform/files/files.h"
#include "platform/files/test_folder.h"

namespace {

// The fixture edition's tables, built from their text form.
std::string TableFolder(const char* side) {
    return GetDefaultBooksDir() + "BookA/" + side;
}

using ElementProperties = FixtureTablesTest;

TEST_F(ElementProperties, AttributesFromTheTables) {
    struct Case {
        int folderKind;
        std::string name;
        TAddIndexInfo info;
        int length, dataType, need, checkLength, checkMode;
        bool multiByte;
        std::string displayName;
    };
    const Case cases[] = {
        {1, "工事名称", {}, 127, 1, 2, 127, 1, true, "工事名称"},
        {1, "工事番号", {}, 15, 2, 1, 15, 1, false, "工事番号"},
        {1, "名称", {"ByGroup", "発注者情報"}, 64, 1, 1, 64, 1, true, "発注者名称"},
        {1, "名称", {"ByGroup", "施工者情報"}, 100, 1, 2, 100, 1, true, "施工者名称"},
        {4, "打合せ簿名称", {}, 127, 1, 1, 127, 1, true, "打合せ簿の名称"},
        {2, "図面ファイル名", {}, 12, 2, 1, 8, 5, false, "図面ファイル名"},
        {6, "対象工種", {"", "対象工種-名称"}, 64, 1, 2, 64, 1, true, "対象工種-名称"},
        {2, "図面名", {}, 100, 1, 1, 100, 1, true, "図面名"},
        // Found, but without a check record: every value stays empty.
        {1, "予備", {}, 0, 0, 0, 0, 0, false, ""},
        // Not an element of that kind.
        {3, "工事名称", {}, 0, 0, 0, 0, 0, false, ""},
        {1, "工事名", {}, 0, 0, 0, 0, 0, false, ""},
    };
    for (const Case& c : cases) {
        const TElementAttribute* a = GetAttributeManager().GetAttribute(
            static_cast<std::uint8_t>(c.folderKind), c.name, c.info);
        const std::string at = std::to_string(c.folderKind) + " " + c.name + " " + c.info.DispName;
        EXPECT_EQ(a->Length, c.length) << at;
        EXPECT_EQ(a->DataType, c.dataType) << at;
        EXPECT_EQ(a->Need, c.need) << at;
        EXPECT_EQ(a->GetCheckLength(), c.checkLength) << at;
        EXPECT_EQ(a->CheckMode, c.checkMode) << at;
        EXPECT_EQ(a->MultiByte, c.multiByte) << at;
        EXPECT_EQ(a->DisplayName, c.displayName) << at;
        // No input record is ever located.
        EXPECT_EQ(a->FieldName, "") << at;
        EXPECT_FALSE(a->MultiLine) << at;
    }
    const TElementAttribute* kinds = GetAttributeManager().GetAttributeByName(1, "適用要領基準");
    EXPECT_EQ(kinds->FixedItems.GetText(), "土木202303-01\r\n土木202003-01\r\n");
}

TEST_F(ElementProperties, CacheKeys) {
    TAttributeManager& manager = GetAttributeManager();
    // Folder kind 6 shares the attribute of kind 2.
    EXPECT_EQ(manager.GetAttributeByName(6, "図面名"), manager.GetAttributeByName(2, "図面名"));
    // Fields of the same display name share one attribute, whatever their names.
    const TAddIndexInfo number{"", "対象工種-数値"};
    TElementAttribute* first = manager.GetAttribute(2, "対象工種", number);
    EXPECT_EQ(manager.GetAttribute(2, "別の名前", number), first);
    EXPECT_EQ(first->Length, 3);
    EXPECT_NE(manager.GetAttribute(2, "対象工種", {"", "対象工種-名称"}), first);
    // An element that was not found is cached all the same.
    TElementAttribute* missing = manager.GetAttributeByName(1, "予備");
    EXPECT_EQ(manager.GetAttributeByName(1, "予備"), missing);
    EXPECT_NE(manager.GetAttributeByName(4, "予備"), missing);
    EXPECT_EQ(manager.Attributes.count("1予備"), 1u);
    EXPECT_EQ(manager.Attributes.count("2対象工種-数値"), 1u);
    manager.Clear();
    EXPECT_TRUE(manager.Attributes.empty());
}

TEST(ElementPropertiesOverrides, ByPropertyKind) {
    struct Case {
        int propertyKind;
        int folderKind;
        const char* name;
        int need, length;
        bool multiByte;
    };
    const Case cases[] = {
        // ExceptStd 4 keeps kind 3 on the edition's Need.
        {1, 1, "工事名称", 2, 127, true},
        {2, 1, "工事名称", 2, 127, true},
        {3, 1, "工事名称", 1, 127, true},
        {0, 1, "工事名称", 2, 127, true},
        // The first record not excluded counts: ExceptStd 1 passes kind 1 on to the next.
        {1, 1, "工事番号", 1, 15, false},
        {2, 1, "工事番号", 3, 15, false},
        // Booleans: "  true " is true, "1" and "" are false; "abc" is no integer.
        {1, 1, "発注年度", 1, 0, true},
        {1, 1, "メディア番号", 1, 2, false},
        // ExceptStd 64 keeps kind 7 on the edition's Length.
        {7, 2, "図面名", 1, 127, true},
        {6, 2, "図面名", 1, 100, true},
    };
    for (const Case& c : cases) {
        TElementProperties properties;
        OpenFixtureTables(properties, static_cast<std::uint8_t>(c.propertyKind));
        const std::string at = std::to_string(c.propertyKind) + " " + c.name;
        ASSERT_TRUE(properties.Locate(static_cast<std::uint8_t>(c.folderKind), c.name, {})) << at;
        EXPECT_EQ(properties.GetNeed(), c.need) << at;
        EXPECT_EQ(properties.GetLength(), c.length) << at;
        EXPECT_EQ(properties.GetMultiByte(), c.multiByte) << at;
    }
}

// An integer override is its text as a decimal number: the hexadecimal forms that the
// run-time library's conversion also reads give 0.
TEST(ElementPropertiesOverrides, IntegersAreDecimal) {
    TElementProperties properties;
    OpenFixtureTables(properties, 1);
    ASSERT_TRUE(properties.Locate(1, "適用要領基準", {}));
    EXPECT_EQ(properties.GetCheckLength(), 0);  // "$1F"
    EXPECT_EQ(properties.GetCheckMode(), 0);    // "0x1F"
    EXPECT_EQ(properties.GetLength(), -12);     // "-12"
}

TEST(ElementPropertiesOverrides, TextsMemosAndLists) {
    TElementProperties properties;
    OpenFixtureTables(properties, 1);
    ASSERT_TRUE(properties.Locate(1, "工事名称", {}));
    EXPECT_EQ(properties.GetOutline(), "発注者の定める\r\n工事名称を記入する。\r\n");
    EXPECT_EQ(properties.GetRule(), "全角127文字以内\r\n");
    EXPECT_EQ(properties.GetExample(), "○○道路改良工事\r\n");
    EXPECT_EQ(properties.GetNote(), "");
    EXPECT_EQ(properties.GetDataType(), 1);  // from Common: the input record is not used

    EXPECT_FALSE(properties.Locate(1, "打合せ簿種類", {}));  // not an element of kind 1
    ASSERT_TRUE(properties.Locate(4, "打合せ簿種類", {}));
    vcl::TStringList& items = properties.GetFixedItems();
    EXPECT_EQ(items.GetCommaText(), "指示,協議,承諾");
    ASSERT_TRUE(properties.Locate(1, "工事名称", {}));
    EXPECT_EQ(&properties.GetFixedItems(), &items);
    EXPECT_EQ(items.GetCount(), 0);
    EXPECT_EQ(properties.GetNecessary(), "必須\r\n");
}

TEST(ElementPropertiesTables, MissingTablesStayClosed) {
    platform::files::TestFolder folder("elementprops");
    const std::string onlyCommon = folder.path() + "/only";
    ASSERT_EQ(platform::files::CreateFolders(onlyCommon), platform::files::FileError::Ok);
    std::filesystem::copy_file(TableFolder("Const") + "/Common.dat", onlyCommon + "/Common.dat");

    TElementProperties properties;
    properties.SetConstDir(onlyCommon);
    EXPECT_TRUE(properties.tblConstCommon.Active());
    EXPECT_FALSE(properties.tblConstAssist.Active());
    EXPECT_FALSE(properties.Locate(1, "工事名称", {}));
    // The common record was found before the missing assist table stopped the search.
    EXPECT_EQ(properties.CurrentCommon, &properties.tblConstCommon);
    EXPECT_EQ(properties.GetLength(), 127);
    EXPECT_EQ(properties.GetOutline(), "");
    // The drawing side was never opened.
    EXPECT_FALSE(properties.Locate(2, "図面名", {}));

    // A missing construction folder is made; a missing reference folder is not.
    const std::string made = folder.path() + "/new/Const";
    properties.SetConstDir(made);
    EXPECT_TRUE(platform::files::FolderExists(made));
    EXPECT_FALSE(properties.tblConstCommon.Active());
    // The reopened side's cursors are forgotten, so nothing is read from a closed table.
    EXPECT_EQ(properties.CurrentCommon, nullptr);
    EXPECT_EQ(properties.GetLength(), 0);
    const std::string refOrgan = folder.path() + "/none/RefOrgan";
    properties.SetRefOrganDir(refOrgan);
    EXPECT_FALSE(platform::files::FolderExists(refOrgan));
    EXPECT_FALSE(properties.tblRefOrganInfo.Active());

    // Setting the folders again reopens the tables.
    OpenFixtureTables(properties, 1);
    EXPECT_TRUE(properties.Locate(1, "工事名称", {}));
    EXPECT_EQ(properties.GetNeed(), 2);
}

TEST(ElementPropertiesTables, DamagedTableReachesTheCaller) {
    platform::files::TestFolder folder("elementprops");
    ASSERT_EQ(platform::files::WriteFileAtomic(folder.path() + "/Common.dat", "not a table"),
              platform::files::FileError::Ok);
    TElementProperties properties;
    EXPECT_THROW(properties.SetConstDir(folder.path()), platform::db::DatabaseError);
}

// The element-help worker reads the same tables through an instance of its own while the
// user-interface thread uses the process's instance.
TEST(ElementPropertiesTables, WorkerThreadHasItsOwnInstance) {
    TElementProperties& main = GetElementProperties();
    OpenFixtureTables(main, 3);
    int workerNeed = -1;
    std::string workerSession;
    std::thread worker([&] {
        TElementProperties own;
        OpenFixtureTables(own, 1);
        workerSession = own.Session.SessionName();
        for (int i = 0; i < 50; ++i) {
            if (!own.Locate(1, "工事名称", {})) return;
            workerNeed = own.GetNeed();
        }
    });
    int mainNeed = -1;
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(main.Locate(1, "工事名称", {}));
        mainNeed = main.GetNeed();
    }
    worker.join();
    EXPECT_EQ(mainNeed, 1);    // kind 3 keeps the edition's value
    EXPECT_EQ(workerNeed, 2);  // kind 1 takes the override
    EXPECT_NE(workerSession, main.Session.SessionName());
    EXPECT_EQ(main.Session.BusyTimeout(), 1500);
}

}  // namespace
