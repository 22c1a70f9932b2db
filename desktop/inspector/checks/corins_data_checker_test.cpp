/*
 * Runs one table of fields through the item check under three conditions: with the library and a
 * version set, without the library, and with a version the library refuses. The first run compares
 * findings row by row and expects no message; the other two expect no finding and a single message
 * for the whole table. A last test covers the binding and the version helpers directly.
 */
#include "desktop/inspector/checks/corins_data_checker.h"

#include <gtest/gtest.h>

#include "desktop/inspector/checks/corins_utils_library.h"
#include "desktop/inspector/model/management_info.h"
#include "platform/files/test_folder.h"
#include "platform/ui/message_sink.h"

namespace {

struct Row {
    const char* Name;
    std::uint8_t FolderKind;
    std::int32_t CheckMode;
    const char* Value;
    // Handed to SetVersion before the check. The rows with 3003 expect the text to name 6, and
    // those with 202103 accept whatever text is declared.
    std::int32_t Version;
    int Present;  // the finding with the library
};

// The synthetic masters of the code-master library's tests (desktop/codemasters/testdata).
const Row kRows[] = {
    {"住所コード", 1, 0, "13101", 6, -1},
    {"住所コード", 1, 0, "13999", 6, 46},
    {"住所コード", 1, 0, "", 6, -1},
    {"住所コード", 1, 0, "99999", 202103, -1},
    {"工事分野", 1, 0, "土木", 6, -1},
    {"工事分野", 1, 0, "土木 ", 6, 46},
    {"工事業種", 1, 0, "造園", 2008, -1},
    {"工事業種", 1, 0, "造", 2008, 46},
    {"工種", 1, 0, "擁壁工", 2008, -1},
    {"工種", 1, 0, "擁壁工", 2803, 46},
    {"工法型式", 1, 0, "法面整形工", 3003, -1},
    {"工法型式", 1, 0, "法面整形", 3003, 46},
    {"発注者コード", 1, 0, "10202002", 5, -1},
    {"発注者コード", 1, 0, "1020200", 5, 46},
    // Check mode bit 0x2000, and a coded item outside the construction information.
    {"住所コード", 1, 0x2000, "13999", 6, -1},
    {"発注者コード", 1, 0x2001, "x", 6, -1},
    {"住所コード", 2, 0, "13999", 6, -1},
    {"工事分野", 9, 0, "x", 6, -1},
    {"工事名称", 1, 0, "x", 6, -1},
    // The version the deliverable declares.
    {"工事実績システムバージョン番号", 1, 0, "5", 202103, -1},
    {"工事実績システムバージョン番号", 1, 0, "何でも", 202103, -1},
    {"工事実績システムバージョン番号", 1, 0, "6", 3003, -1},
    {"工事実績システムバージョン番号", 1, 0, "6.0", 3003, -1},
    {"工事実績システムバージョン番号", 1, 0, "5", 3003, 47},
    {"工事実績システムバージョン番号", 1, 0, "6 版", 3003, -1},
    {"工事実績システムバージョン番号", 1, 0, "Ver6", 3003, 47},
    {"工事実績システムバージョン番号", 1, 0, "第6版", 6, 47},
    {"工事実績システムバージョン番号", 1, 0, "-", 6, 47},
    {"工事実績システムバージョン番号", 1, 0, "", 3003, -1},
    {"工事実績システムバージョン番号", 4, 0, "5", 3003, 47},
    {"工事実績システムバージョン番号", 1, 0x2000, "5", 3003, -1},
    {"工事実績システムバージョン番号", 1, 0, "2803", 2803, -1},
    {"工事実績システムバージョン番号", 1, 0, "5", 5, -1},
    {"工事実績システムバージョン番号", 1, 0, "6", 5, 47},
};

// One field of a management information of the folder kind.
struct TTestField {
    // Check reads the folder kind through the field's Root, which is not set here, so the rows
    // expecting 46 also depend on AddField linking the field to Info.
    TTestField(const Row& R) : Attribute(0, TAddIndexInfo{}, R.Name) {
        Info.FolderKind = R.FolderKind;
        Field = Info.AddField();
        Field->Name = R.Name;
        Field->SetText(R.Value);
        Attribute.CheckMode = R.CheckMode;
        // The field points into this same object, so a copy of the struct would still refer to the
        // original's attribute.
        Field->Attribute = &Attribute;
    }
    TPovInfo Info;
    TElementAttribute Attribute;
    TPovField* Field;
};

// The closing slash is required, because Load appends its relative path without a separator.
std::string ProgramFolder() {
    return VT_BINARY_DIR "/bin/";
}

TEST(CorinsDataChecker, WithTheLibrary) {
    TCorinsUtilsLibrary library(ProgramFolder());
    ASSERT_NE(library.Handle, nullptr);
    platform::ui::ScriptedMessages messages;
    for (const Row& row : kRows) {
        SCOPED_TRACE(std::string(row.Name) + " " + row.Value + " " + std::to_string(row.Version));
        // One library serves all rows and keeps its version between them, so each row sets its own
        // before checking.
        library.SetVersion(row.Version);
        ASSERT_EQ(library.GetVersion(), row.Version);
        TTestField field(row);
        EXPECT_EQ(TCORINSDataChecker().Check(*field.Field, library), row.Present);
    }
    // A message here would mean that some row was passed over as not checkable, which a row
    // expecting -1 could not reveal by itself.
    EXPECT_TRUE(messages.Shown().empty());
}

// Load finds no library in the empty folder, so SetVersion does nothing and GetVersion has no
// value. Many rows then ask for a notice, but the library object remembers that it has given one.
TEST(CorinsDataChecker, WithoutTheLibraryNothingIsCheckedAndTheUserIsToldOnce) {
    platform::files::TestFolder empty("corins");
    TCorinsUtilsLibrary library(empty.path() + "/");
    EXPECT_EQ(library.Handle, nullptr);
    EXPECT_EQ(library.GetVersion(), std::nullopt);
    platform::ui::ScriptedMessages messages;
    for (const Row& row : kRows) {
        library.SetVersion(row.Version);
        TTestField field(row);
        EXPECT_EQ(TCORINSDataChecker().Check(*field.Field, library), -1) << row.Name;
    }
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_NE(messages.Shown()[0].text.find("Fennard.dll"), std::string::npos);
    EXPECT_NE(messages.Shown()[0].text.find("確認されていません。"), std::string::npos);
    // Having no version counts as classic, since it equals none of the three special versions.
    EXPECT_TRUE(library.IsClassicCorinsVersion());
}

// The library is loaded, but its version stays 0, and Verify and SameCorinsVersion need one above
// 0. The loop leaves the version alone, as setting a valid one would start real checks. The notice
// names the unselected version as its reason, not a failed load.
TEST(CorinsDataChecker, ARefusedVersionChecksNothing) {
    TCorinsUtilsLibrary library(ProgramFolder());
    library.SetVersion(7);
    EXPECT_EQ(library.GetVersion(), 0);
    platform::ui::ScriptedMessages messages;
    for (const Row& row : kRows) {
        TTestField field(row);
        EXPECT_EQ(TCORINSDataChecker().Check(*field.Field, library), -1) << row.Name;
    }
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_NE(messages.Shown()[0].text.find("バージョンが選択されていない"), std::string::npos);
}

TEST(CorinsUtilsLibrary, BindsEveryExportAndNamesVersions) {
    TCorinsUtilsLibrary library(ProgramFolder());
    // The entries have different function types; the casts to one pointer type only allow a common
    // null test.
    const void* entries[] = {reinterpret_cast<const void*>(library.VerifyAutonomyCode),
                             reinterpret_cast<const void*>(library.VerifyConstructionField),
                             reinterpret_cast<const void*>(library.VerifyConstructionType),
                             reinterpret_cast<const void*>(library.VerifyWorkItem),
                             reinterpret_cast<const void*>(library.VerifyWorkMethod),
                             reinterpret_cast<const void*>(library.VerifyOrderedOrganCode),
                             reinterpret_cast<const void*>(library.SetCorinsVersion),
                             reinterpret_cast<const void*>(library.GetCorinsVersion),
                             reinterpret_cast<const void*>(library.SelectConstructionType),
                             reinterpret_cast<const void*>(library.SelectConstructionField),
                             reinterpret_cast<const void*>(library.SelectAutonomy),
                             reinterpret_cast<const void*>(library.SelectWorkItem),
                             reinterpret_cast<const void*>(library.SelectOrderedOrgan),
                             reinterpret_cast<const void*>(library.SetApplicationHandle)};
    for (const void* entry : entries) EXPECT_NE(entry, nullptr);

    EXPECT_EQ(CorinsVersionNumber(3003), 6);
    EXPECT_EQ(CorinsVersionNumber(2803), 2803);
    library.SetVersion(2803);
    EXPECT_TRUE(library.IsCorinsVersion2803());
    EXPECT_FALSE(library.IsClassicCorinsVersion());
    library.SetVersion(3003);
    EXPECT_TRUE(library.IsClassicCorinsVersion());
    // An empty optional would fail both this and the next expectation, so they also prove that a
    // version was available. The text "3003" is refused because that version is compared as 6.
    EXPECT_EQ(library.SameCorinsVersion("6 版"), true);
    EXPECT_EQ(library.SameCorinsVersion("3003"), false);
}

}  // namespace
