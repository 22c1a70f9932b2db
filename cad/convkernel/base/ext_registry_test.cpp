/*
 * Checks CExtRegistry and its three users by writing through one interface and reading through the
 * other, so that a mistake made alike in both directions still shows in the stored type, bytes or
 * key. The store tests share a fixture that owns a test registry, and the dialog tests add a shown
 * window on top of it. The flag reader and the system-data holder keep their values from one
 * process attach to the next detach, so their test drives both itself. One test stands outside the
 * fixture, because it needs a settings folder that cannot be created.
 */
#include "cad/convkernel/base/ext_registry.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cad/convkernel/base/corvath_module.h"
#include "cad/kernel/util/system_helpers.h"
#include "platform/mfc/win_app.h"
#include "platform/win/process/process.h"
#include "platform/win/registry/registry.h"
#include "platform/files/test_folder.h"
#include "platform/win/registry/test_registry.h"

namespace {

namespace registry = platform::win::registry;
constexpr auto kUser = registry::Hive::CurrentUser;
// Spelled out and not built with GetKey, so a changed path rule fails the tests instead of moving
// the expected key along with it. Both paths hold only while the product name is "Quennet".
constexpr char kAppKey[] = "SoftWare\\Corlatt\\Quennet\\ZuCvCad";
constexpr char kUserProperty[] = "SoftWare\\Corlatt\\Quennet\\ZuCvCad\\UserProperty";

// The test framework builds a new fixture object for every test, so store_ is set up before the
// test body and torn down after it. Values that a test needs must therefore be written by that
// test.
class ExtRegistryTest : public ::testing::Test {
protected:
    registry::TestRegistry store_;
};

TEST_F(ExtRegistryTest, KeyPathsFollowProductSectionAndHost) {
    // Without a product record the product is "Quennet" (this must run before any test
    // of the process sets one).
    tagProductInfo none{};
    // ASSERT, since with a product record already set the paths expected next would be wrong from
    // the start.
    ASSERT_EQ(qoGetProductInfo(&none), 0);
    EXPECT_STREQ(CExtRegistry("UserProperty").GetKey(), kUserProperty);
    EXPECT_STREQ(CExtRegistry().GetKey(), kAppKey);
    EXPECT_STREQ(CExtRegistry("").GetKey(), kAppKey);
    CExtRegistry store("UserProperty");
    // Without the application name the section follows the root directly; with neither of them the
    // root stands alone, with no trailing backslash.
    store.SetUseAppName(0);
    EXPECT_STREQ(store.GetKey(), "SoftWare\\Corlatt\\UserProperty");
    store.SetSection("");
    EXPECT_STREQ(store.GetKey(), "SoftWare\\Corlatt");
    {
        // The module object makes the process look like an OLE control host for the length of this
        // block only. The paths after the block are expected without "OCX" again.
        COleControlModule control("QuaskOCX");
        EXPECT_STREQ(CExtRegistry().GetAppName(), "QuennetOCX\\ZuCvCad");
    }
    tagProductInfo record{};
    record.head = 7;
    std::strcpy(reinterpret_cast<char*>(record.body), "ロドミア");
    ASSERT_EQ(qoSetProductInfo(&record), 1);
    EXPECT_STREQ(CExtRegistry("A").GetKey(), "SoftWare\\Corlatt\\ロドミア\\ZuCvCad\\A");
    // The product name takes at most 32 bytes, never half a double-byte character.
    const std::string longName = "A" + std::string("表示表示表示表示表示表示表示表示");
    // The memcpy copies no terminator, so the zeros set here are what ends the name.
    std::memset(record.body, 0, sizeof record.body);
    std::memcpy(record.body, longName.data(), longName.size());
    ASSERT_EQ(qoSetProductInfo(&record), 1);
    // The name given has 33 bytes: one for "A" and 16 characters of two bytes. A cut at 32 would
    // split the last character, so 31 bytes remain: "A" and 15 characters.
    EXPECT_STREQ(CExtRegistry().GetAppName(), "A表示表示表示表示表示表示表示表\\ZuCvCad");
}

TEST_F(ExtRegistryTest, ValuesAreStoredInTheirRegistryTypes) {
    CExtRegistry store("UserProperty");
    EXPECT_EQ(store.WriteInteger("Count", -3), 1);
    EXPECT_EQ(store.WriteBoolean("Flag", 5), 1);
    EXPECT_EQ(store.WriteString("Name", "表示"), 1);
    EXPECT_EQ(store.WriteDouble("Scale", 1.25), 1);
    EXPECT_EQ(store.WriteFloat("Half", 0.5f), 1);
    const unsigned char bytes[3] = {1, 2, 3};
    EXPECT_EQ(store.WriteBinary("Raw", bytes, 3), 1);

    const std::optional<registry::Value> count = registry::QueryValue(kUser, kUserProperty, "Count");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->type, registry::ValueType::Integer);
    // -3 is 0xFFFFFFFD as a 32-bit number, and its low byte FD comes first.
    EXPECT_EQ(count->data, std::string("\xFD\xFF\xFF\xFF", 4));
    EXPECT_EQ(registry::ReadInteger(kUser, kUserProperty, "Flag"), 5);  // the integer passed
    EXPECT_EQ(registry::ReadString(kUser, kUserProperty, "Name"), "表示");
    double scale = 0;
    const std::string raw = registry::ReadBinary(kUser, kUserProperty, "Scale").value_or("");
    ASSERT_EQ(raw.size(), 8u);
    std::memcpy(&scale, raw.data(), 8);
    EXPECT_EQ(scale, 1.25);
    // 8 bytes and not 4, because the float is widened before it is stored. 0.5 is exact in both
    // types, so reading it back loses nothing.
    EXPECT_EQ(registry::ReadBinary(kUser, kUserProperty, "Half")->size(), 8u);

    EXPECT_EQ(store.ReadInteger("Count", 0), -3);
    EXPECT_EQ(store.ReadBoolean("Flag", 0), 5);
    EXPECT_STREQ(store.ReadString("Name", "x"), "表示");
    EXPECT_EQ(store.ReadDouble("Scale", 0), 1.25);
    EXPECT_EQ(store.ReadFloat("Half", 0), 0.5f);
    unsigned char back[3] = {};
    EXPECT_EQ(store.ReadBinary("Raw", back, 3, nullptr), 1);
    EXPECT_EQ(std::memcmp(back, bytes, 3), 0);
    EXPECT_EQ(store.ValueExists("Raw"), 1);
    EXPECT_EQ(store.KeyExists(kUserProperty), 1);
    EXPECT_EQ(store.KeyExists("UserProperty"), 0);  // only directly below the hive
}

TEST_F(ExtRegistryTest, ReadsTakeBytesWhateverTheType) {
    // The length is passed because the bytes hold zeros; without it the string would end after the
    // first byte, 0x2A, which is 42.
    registry::WriteBinary(kUser, kUserProperty, "Four", std::string("\x2A\0\0\0", 4));
    registry::WriteBinary(kUser, kUserProperty, "Five", std::string("\x2A\0\0\0\0", 5));
    registry::WriteInteger(kUser, kUserProperty, "Number", 7);
    CExtRegistry store("UserProperty");
    EXPECT_EQ(store.ReadInteger("Four", -1), 42);  // a 4-byte binary reads as a DWORD
    EXPECT_EQ(store.ReadInteger("Five", -1), -1);  // longer: the default
    registry::WriteBinary(kUser, kUserProperty, "Nine", std::string(9, '\x01'));
    EXPECT_EQ(store.ReadDouble("Nine", 2.0), 2.0);

    const unsigned char fallback[5] = {9, 9, 9, 9, 9};
    unsigned char buffer[5] = {};
    EXPECT_EQ(store.ReadBinary("Four", buffer, 5, fallback), 0);  // another length
    EXPECT_EQ(std::memcmp(buffer, fallback, 5), 0);
    // With no default bytes a missed read has nothing to fill in, so the caller's buffer must keep
    // its contents.
    unsigned char untouched[4] = {1, 1, 1, 1};
    EXPECT_EQ(store.ReadBinary("Missing", untouched, 4, nullptr), 0);
    EXPECT_EQ(untouched[0], 1);
    // 7 is stored as 07 00 00 00, and the text ends at the first zero byte, which leaves one
    // character.
    EXPECT_STREQ(store.ReadString("Number", "d"), "\x07");  // the DWORD's bytes as text
}

// Tells a key that cannot be had from a value that is merely missing. Integers and doubles give
// the default in both cases, but here a text comes back empty instead of as its default, and a
// binary read returns 0 without copying the default bytes.
TEST(ExtRegistryNoStore, ASectionKeyThatCannotBeHadGivesAnEmptyTextAndLeavesTheBuffer) {
    // The store's folder would have to stand below a plain file: no key can be created.
    platform::files::TestFolder folder{"registry-blocked"};
    const std::string blocker = folder.path() + "/file";
    std::FILE* file = std::fopen(blocker.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied, because the pointer from getenv may no longer be good once setenv has changed the
    // variable.
    const std::string kept = old != nullptr ? old : "";
    setenv("XDG_CONFIG_HOME", (blocker + "/config").c_str(), 1);
    CExtRegistry store("UserProperty");
    // From here on only EXPECT is used: a failed ASSERT would leave the function before the
    // variable is put back, and later tests would run with the blocked folder.
    EXPECT_EQ(store.WriteInteger("A", 1), 0);
    EXPECT_EQ(store.ReadInteger("A", 11), 11);
    EXPECT_EQ(store.ReadDouble("C", 2.5), 2.5);
    EXPECT_STREQ(store.ReadString("E", "既定値"), "");
    const unsigned char fallback[2] = {4, 5};
    // Filled with a value other than the fallback's, so that a copied default would be noticed.
    unsigned char buffer[2] = {7, 7};
    EXPECT_EQ(store.ReadBinary("F", buffer, 2, fallback), 0);
    EXPECT_EQ(buffer[0], 7);
    EXPECT_EQ(buffer[1], 7);
    old != nullptr ? setenv("XDG_CONFIG_HOME", kept.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
}

TEST_F(ExtRegistryTest, AMissedReadGivesTheDefaultAndCreatesTheSectionKey) {
    CExtRegistry store("NeverWritten");
    EXPECT_EQ(store.ReadInteger("A", 11), 11);
    EXPECT_EQ(store.ReadBoolean("B", 1), 1);
    EXPECT_EQ(store.ReadDouble("C", 2.5), 2.5);
    EXPECT_EQ(store.ReadFloat("D", 1.5f), 1.5f);
    EXPECT_STREQ(store.ReadString("E", "既定値"), "既定値");
    const unsigned char fallback[2] = {4, 5};
    unsigned char buffer[2] = {};
    EXPECT_EQ(store.ReadBinary("F", buffer, 2, fallback), 0);
    EXPECT_EQ(buffer[1], 5);
    EXPECT_EQ(store.ValueExists("A"), 0);
    // Every read opens its key as a write does, creating it.
    EXPECT_TRUE(registry::KeyExists(kUser, "SoftWare\\Corlatt\\Quennet\\ZuCvCad\\NeverWritten"));
    // ValueExists only looks: unlike the reads above, it leaves a missing section key missing.
    EXPECT_EQ(CExtRegistry("Other").ValueExists("A"), 0);
    EXPECT_FALSE(registry::KeyExists(kUser, "SoftWare\\Corlatt\\Quennet\\ZuCvCad\\Other"));
    // An empty stored text also gives the default.
    registry::WriteString(kUser, kUserProperty, "Empty", "");
    EXPECT_STREQ(CExtRegistry("UserProperty").ReadString("Empty", "d"), "d");
}

TEST_F(ExtRegistryTest, TheDesktopsValuesAreSeenHere) {
    // The desktop programs' settings class writes "Software\Corlatt\<app>\<section>":
    // booleans as REG_DWORD 1/0, floats as the 8 bytes of a double, texts as REG_SZ.
    const char* desktopKey = "Software\\Corlatt\\Quennet\\ZuCvCad\\UserProperty";
    // This path says "Software" where the store says "SoftWare"; the reads below find the values
    // only because key names ignore letter case.
    registry::WriteInteger(kUser, desktopKey, "GrayDisp", 0);
    const double width = 0.35;
    std::string bytes(8, '\0');
    std::memcpy(bytes.data(), &width, 8);
    registry::WriteBinary(kUser, desktopKey, "LineWidth", bytes);
    registry::WriteString(kUser, desktopKey, "LastFolder", "C:\\表示");
    CExtRegistry store("UserProperty");
    EXPECT_EQ(store.ReadBoolean("GrayDisp", 1), 0);
    // 0.35 has no exact binary form, yet plain equality holds because the same 8 bytes are copied
    // out and back with no conversion.
    EXPECT_EQ(store.ReadDouble("LineWidth", 0), 0.35);
    EXPECT_STREQ(store.ReadString("LastFolder", ""), "C:\\表示");
}

TEST_F(ExtRegistryTest, AnotherProcessReadsWhatOneWrote) {
    const std::vector<std::string> args = {VT_SETTINGS_PROBE, "write", "UserProperty", "Folder",
                                           "/data/図面"};
    // The probe must have exited before the read, since its write is complete only then; the exit
    // code tells a failed write from a failed read.
    platform::win::process::StartResult started = platform::win::process::CreateProcessWithArguments(args);
    ASSERT_EQ(started.error, 0u);
    ASSERT_EQ(started.process.Wait(30000), platform::win::process::Process::WaitResult::Exited);
    ASSERT_EQ(started.process.ExitCode(), 0u);
    EXPECT_STREQ(CExtRegistry("UserProperty").ReadString("Folder", ""), "/data/図面");
}

// The flags must be in the store before the first GetZuRegFlagReader call, as that call fixes them
// until the next detach. SetSchLevelGray changes the holder alone: the store keeps 0 until
// VtProcessDetach destroys the holder, which writes 3.
TEST_F(ExtRegistryTest, FlagsAreReadOnceAndGrayDispIsWrittenBackAtUnload) {
    registry::WriteInteger(kUser, kAppKey, "FileNameMode", 1);
    registry::WriteInteger(kUser, kUserProperty, "GrayDisp", 0);
    CZuRegFlagReader* flags = GetZuRegFlagReader();
    EXPECT_EQ(GetZuRegFlagReader(), flags);
    EXPECT_EQ(flags->IsOCFFileMode(), 1);
    EXPECT_EQ(flags->IsUseTrickCommand(), 0);
    EXPECT_EQ(flags->IsArrangeColorName(), 0);
    registry::WriteInteger(kUser, kAppKey, "FileNameMode", 0);
    EXPECT_EQ(GetZuRegFlagReader()->IsOCFFileMode(), 1);  // never read again

    EXPECT_EQ(GetZuSysDataManager()->IsSchLevelGray(), 0);
    GetZuSysDataManager()->SetSchLevelGray(3);
    EXPECT_EQ(registry::ReadInteger(kUser, kUserProperty, "GrayDisp"), 0);
    VtProcessDetach();
    EXPECT_EQ(registry::ReadInteger(kUser, kUserProperty, "GrayDisp"), 3);
    // Attached again inside the test, so that the process is left loaded, and with ASSERT, since
    // the getters below need it.
    ASSERT_EQ(VtProcessAttach(), 1);
    EXPECT_EQ(GetZuRegFlagReader()->IsOCFFileMode(), 0);  // a new load reads anew
    EXPECT_EQ(GetZuSysDataManager()->IsSchLevelGray(), 3);
}

// Shows the dialog before each test, because CZuDialogPosCtrl does nothing for a widget that has
// no window yet. The screen's rectangle is taken at run time, so the tests do not depend on one
// screen size.
class DialogPositionTest : public ExtRegistryTest {
protected:
    void SetUp() override {
        dialog_.setObjectName("dlgTest");
        dialog_.setGeometry(40, 50, 200, 100);
        dialog_.show();
        screen_ = QGuiApplication::primaryScreen()->geometry();
    }
    QDialog dialog_;
    QRect screen_;
};

TEST_F(DialogPositionTest, APositionIsSavedUnderTheClassNameAndRestored) {
    CZuDialogPosCtrl control(&dialog_);
    // The section comes from the widget's class, not from its object name "dlgTest".
    EXPECT_STREQ(control.GetSection(), "QDialog");
    control.SaveWinPos();
    const char* key = "SoftWare\\Corlatt\\Quennet\\ZuCvCad\\WinPos\\QDialog";
    EXPECT_EQ(registry::ValueNames(kUser, key),
              (std::vector<std::string>{"Height", "Left", "Top", "Width"}));
    EXPECT_EQ(registry::ReadInteger(kUser, key, "Left"), dialog_.frameGeometry().x());

    // Place and size both differ from the saved ones, so a load that did nothing could not pass.
    registry::WriteInteger(kUser, key, "Left", 70);
    registry::WriteInteger(kUser, key, "Top", 80);
    registry::WriteInteger(kUser, key, "Width", 150);
    registry::WriteInteger(kUser, key, "Height", 90);
    EXPECT_EQ(control.LoadWinPos(), 1);
    EXPECT_EQ(dialog_.frameGeometry().topLeft(), QPoint(70, 80));
    EXPECT_EQ(dialog_.frameGeometry().size(), QSize(150, 90));

    control.SaveSplitterPos("Split", 33);
    EXPECT_EQ(control.LoadSplitterPos("Split"), 33);
    EXPECT_EQ(control.LoadSplitterPos("Other"), 0);
    control.SetSection("Named");
    control.SaveSplitterPos("Split", 1);
    EXPECT_EQ(registry::ReadInteger(kUser, "SoftWare\\Corlatt\\Quennet\\ZuCvCad\\WinPos\\Named", "Split"), 1);
}

TEST_F(DialogPositionTest, APlaceOffEveryScreenIsIgnored) {
    CZuDialogPosCtrl control(&dialog_);
    control.SetSection("Off");
    const char* key = "SoftWare\\Corlatt\\Quennet\\ZuCvCad\\WinPos\\Off";
    const QRect before = dialog_.frameGeometry();
    registry::WriteInteger(kUser, key, "Left", screen_.right() + 500);
    registry::WriteInteger(kUser, key, "Top", screen_.bottom() + 500);
    registry::WriteInteger(kUser, key, "Width", 300);
    // 1 says that there was a window to place, not that it moved: the stored place is dropped here
    // and the frame stays as it was.
    EXPECT_EQ(control.LoadWinPos(), 1);
    EXPECT_EQ(dialog_.frameGeometry(), before);

    // The top-right corner on a screen is enough.
    registry::WriteInteger(kUser, key, "Left", screen_.left() - 250);
    registry::WriteInteger(kUser, key, "Top", screen_.top());
    // The left edge lies 250 pixels off the screen, but with the stored width of 300 the right
    // edge reaches about 50 pixels into it, so the place is taken.
    EXPECT_EQ(control.LoadWinPos(), 1);
    EXPECT_EQ(dialog_.frameGeometry().x(), screen_.left() - 250);
}

TEST_F(DialogPositionTest, AFixedSizeStaysAndNoDialogDoesNothing) {
    dialog_.setFixedSize(120, 60);
    CZuDialogPosCtrl control(&dialog_);
    control.SetSection("Fixed");
    const char* key = "SoftWare\\Corlatt\\Quennet\\ZuCvCad\\WinPos\\Fixed";
    registry::WriteInteger(kUser, key, "Left", 10);
    registry::WriteInteger(kUser, key, "Width", 500);
    // The stored width of 500 is passed over for a window of fixed size, while the stored left
    // edge still applies.
    EXPECT_EQ(control.LoadWinPos(), 1);
    EXPECT_EQ(dialog_.frameGeometry().x(), 10);
    EXPECT_EQ(dialog_.size(), QSize(120, 60));

    CZuDialogPosCtrl none(nullptr);
    EXPECT_STREQ(none.GetSection(), "");
    none.SaveWinPos();
    none.SaveSplitterPos("x", 1);
    EXPECT_EQ(none.LoadWinPos(), 0);
    EXPECT_EQ(none.LoadSplitterPos("x"), 0);
    // Never shown, so it has no window, although the dialog itself exists.
    QDialog hidden;
    CZuDialogPosCtrl notShown(&hidden);
    EXPECT_EQ(notShown.LoadWinPos(), 0);
    // "QDialog" is the section of notShown, so this proves that its refused load did not even
    // create the key.
    EXPECT_FALSE(registry::KeyExists(kUser, "SoftWare\\Corlatt\\Quennet\\ZuCvCad\\WinPos\\QDialog"));
}

}  // namespace
