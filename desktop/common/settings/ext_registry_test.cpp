/*
 * Exercises the settings store and its window positions through a TestRegistry, with "Vettore" as
 * the application name. Where the stored form matters, the tests read or write the registry
 * directly beside the class, so that an error shared by its reads and writes would still show. The
 * window tests use real Qt widgets and therefore need a running Qt application.
 */
#include "desktop/common/settings/ext_registry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/win/registry/registry.h"
#include "platform/win/registry/test_registry.h"

namespace {

namespace registry = platform::win::registry;
constexpr auto kUser = registry::Hive::CurrentUser;

class ExtRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { SetRegAppName("Vettore"); }
    // The override belongs to the whole process, so it is cleared to keep it from reaching later
    // tests in the same program.
    void TearDown() override { SetRegAppName(""); }

    registry::TestRegistry store_;
};

// A component without a parent that only lends its Name, from which TExtRegistry takes its
// section.
class Owner : public vcl::TComponent {
public:
    explicit Owner(const char* name) : vcl::TComponent(nullptr) { Name = name; }
};

TEST_F(ExtRegistryTest, KeyPathsFollowSectionAndApplicationName) {
    Owner form("frmMain");
    TExtRegistry* owned = new TExtRegistry(&form);  // destroyed with its owner
    EXPECT_EQ(owned->GetKeyPath(), "Software\\Corlatt\\Vettore\\frmMain");
    owned->UseAppName = false;
    EXPECT_EQ(owned->GetKeyPath(), "Software\\Corlatt\\frmMain");

    TExtRegistry none(nullptr);
    EXPECT_EQ(none.GetSection(), "（なし）");
    EXPECT_EQ(none.GetKeyPath(), "Software\\Corlatt\\Vettore");
    none.SetSection("");
    EXPECT_EQ(none.GetSection(), "（なし）");

    // Without the override the program's own name (up to its first ".") serves.
    SetRegAppName("");
    EXPECT_FALSE(HasRegAppName());
    // A new store is needed: the ones above took "Vettore" when they were created and keep it.
    TExtRegistry program(nullptr);
    EXPECT_EQ(program.AppName(), "desktop_common_settings_test");
}

TEST_F(ExtRegistryTest, TypedValuesAndDefaults) {
    Owner form("frmMain");
    TExtRegistry* s = new TExtRegistry(&form);
    EXPECT_EQ(s->ReadString("Path", "def"), "def");
    EXPECT_FALSE(registry::KeyExists(kUser, s->GetKeyPath()));  // a read creates nothing

    // Backslashes, one of them at the end, and a non-ASCII character must come back unchanged.
    s->WriteString("Path", "C:\\表\\");
    s->WriteInteger("Count", -5);
    s->WriteBool("Shown", true);
    s->WriteFloat("Scale", 0.1);
    EXPECT_EQ(s->ReadString("Path", ""), "C:\\表\\");
    EXPECT_EQ(s->ReadInteger("Count", 0), -5);
    EXPECT_TRUE(s->ReadBool("Shown", false));
    // Exact equality is right although 0.1 has no exact binary form: the bytes are stored raw and
    // never pass through text.
    EXPECT_EQ(s->ReadFloat("Scale", 0), 0.1);
    // The double's eight bytes, low byte first.
    EXPECT_EQ(registry::ReadBinary(kUser, s->GetKeyPath(), "Scale"),
              std::string("\x9A\x99\x99\x99\x99\x99\xB9\x3F", 8));
    // Written around the class, because WriteBool itself stores nothing but 1 or 0.
    registry::WriteInteger(kUser, s->GetKeyPath(), "Flag", 7);
    EXPECT_TRUE(s->ReadBool("Flag", false));  // any non-zero

    // The default serves only for missing values; one of another type raises even though a default
    // was passed.
    EXPECT_THROW(s->ReadInteger("Path", 0), registry::RegistryError);
    EXPECT_THROW(s->ReadFloat("Count", 0), registry::RegistryError);
    // The type is right this time, but three bytes are not the eight of a double.
    registry::WriteBinary(kUser, s->GetKeyPath(), "Short", "abc");
    EXPECT_THROW(s->ReadFloat("Short", 0), registry::RegistryError);

    EXPECT_EQ(ReadBrandValue("DataDir"), "");
    registry::WriteString(kUser, "Software\\Corlatt", "DataDir", "/data");
    EXPECT_EQ(ReadBrandValue("DataDir"), "/data");
}

TEST_F(ExtRegistryTest, AnotherProcessSeesTheValues) {
    TExtRegistry s(nullptr);
    s.WriteString("From", "parent");
    const pid_t child = fork();
    if (child == 0) {
        // The child inherits the override through fork, so both processes use the key
        // "Software\Corlatt\Vettore".
        TExtRegistry c(nullptr);
        const bool ok = c.ReadString("From", "") == "parent";
        c.WriteInteger("Answer", 42);
        // Ends the child at once: no destructors run on its copy of the fixture, and it does not
        // go on to the remaining tests. A failed expectation here would not reach the parent, so
        // the exit code carries the result.
        _exit(ok ? 0 : 1);
    }
    int status = -1;
    // Waiting also makes sure that "Answer" has been written before it is read below.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(s.ReadInteger("Answer", 0), 42);
}

TEST_F(ExtRegistryTest, WindowPositions) {
    QWidget form;
    form.setObjectName("frmMain");
    form.setGeometry(30, 40, 300, 200);
    TExtRegistry saver(nullptr);
    saver.SetSection("Other");  // the position key ignores the section
    // Most loads here use a new store, since one that has already loaded returns true without
    // reading.
    EXPECT_FALSE(TExtRegistry(nullptr).LoadWindowPos(&form));

    saver.SaveWindowPos(&form);
    const std::string key = "Software\\Corlatt\\Vettore\\frmMain\\WinPos";
    EXPECT_EQ(registry::ReadInteger(kUser, key, "Width"), 300);
    EXPECT_EQ(registry::ReadInteger(kUser, key, "WindowState"), 0);

    // Maximised: only the state is written, the last normal bounds stay.
    form.resize(500, 400);
    // The form was made 500 wide just before, so a save that wrote the bounds of a maximised
    // window would no longer leave 300 in "Width".
    form.setWindowState(Qt::WindowMaximized);
    saver.SaveWindowPos(&form);
    EXPECT_EQ(registry::ReadInteger(kUser, key, "Width"), 300);
    EXPECT_EQ(registry::ReadInteger(kUser, key, "WindowState"), 2);

    QWidget restored;
    restored.setObjectName("frmMain");
    TExtRegistry loader(nullptr);
    EXPECT_TRUE(loader.LoadWindowPos(&restored));
    EXPECT_TRUE(restored.isMaximized());
    // While the window is maximised, size() would give the maximised size; the restored bounds
    // show in normalGeometry().
    EXPECT_EQ(restored.normalGeometry().size(), QSize(300, 200));

    // A second load through the same store changes nothing.
    restored.setWindowState(Qt::WindowNoState);
    restored.resize(111, 111);
    EXPECT_TRUE(loader.LoadWindowPos(&restored));
    EXPECT_EQ(restored.size(), QSize(111, 111));

    // A fixed-size dialog keeps its own size; only its place comes back.
    QWidget dialog;
    dialog.setObjectName("frmMain");
    dialog.setFixedSize(120, 80);
    // The last save left 2 here, which would maximise the dialog and hide the size and place that
    // are checked.
    registry::WriteInteger(kUser, key, "WindowState", 0);
    EXPECT_TRUE(TExtRegistry(nullptr).LoadWindowPos(&dialog));
    EXPECT_EQ(dialog.size(), QSize(120, 80));
    EXPECT_EQ(dialog.pos(), QPoint(30, 40));

    // A missing value: the window state alone is restored, and the result is false.
    registry::DeleteValue(kUser, key, "Top");
    QWidget partial;
    partial.setObjectName("frmMain");
    // State 2 makes the partial restore visible: a new widget would be normal in any case.
    registry::WriteInteger(kUser, key, "WindowState", 2);
    EXPECT_FALSE(TExtRegistry(nullptr).LoadWindowPos(&partial));
    EXPECT_TRUE(partial.isMaximized());
}

TEST_F(ExtRegistryTest, CenteringWhenNothingIsSaved) {
    QWidget form;
    form.setObjectName("frmNew");
    form.resize(200, 100);
    EXPECT_FALSE(TExtRegistry(nullptr).LoadWindowPosOrCenter(&form));
    // Uses the whole screen where the code uses the work area, so the test expects a display
    // without panels.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(form.pos(), QPoint((screen.width() - form.frameGeometry().width()) / 2,
                                 (screen.height() - form.frameGeometry().height()) / 2));
    // Twice the screen's width makes the centred offset negative; it is raised to 0, so the left
    // edge stays on the screen.
    form.resize(screen.width() * 2, 100);
    CenterFormOnScreen(&form);
    EXPECT_EQ(form.pos().x(), 0);
}

}  // namespace
