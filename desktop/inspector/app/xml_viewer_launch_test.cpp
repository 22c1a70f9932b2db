#include "desktop/inspector/app/xml_viewer_launch.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "desktop/common/settings/ext_registry.h"
#include "desktop/inspector/app/app_test_fixture.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "platform/qt/x_display_testing.h"
#include "platform/win/resources/elf_image_testing.h"

namespace fs = std::filesystem;

namespace {

// Editions by ID: kind, series, sub-series and revision code.
constexpr int Id(int Kind, int Series, int Revision) {
    return Kind * 100000000 + Series * 100000 + Revision;
}

class ViewerTest : public DeliverableFixture {
protected:
    void SetUp() override {
        DeliverableFixture::SetUp();
        // A settings store of the test's own: the viewer's keys are read and written.
        setenv("XDG_CONFIG_HOME", (work + "/config").c_str(), 1);
        delivery = work + "/media/";
        fs::create_directories(delivery);
        deliverable->SetPath(delivery);
        Book().ID = Id(1, 100, 1);
        Book().BookType = 1;
    }
    void TearDown() override {
        launcher.CloseViewer();
        launcher.Viewer.Wait(5000);
        FreeInspectData(deliverable);
        DeliverableFixture::TearDown();
    }
    TPovBook& Book() { return *deliverable->ConstructionFolder->Book; }
    // A file that carries only a version note with the product version.
    void WriteVersioned(const std::string& Path, const std::string& Version) {
        platform::win::resources::VersionRecord record;
        record.fixed.dwSignature = platform::win::resources::kFixedFileInfoSignature;
        record.values = {{"ProductVersion", Version}};
        namespace t = platform::win::resources::testing;
        std::ofstream(Path, std::ios::binary) << t::ElfImage(t::VersionNoteDescriptor(record));
    }
    void InstallStandin(const std::string& Folder) {
        fs::create_directories(Folder);
        fs::copy_file(VT_VIEWER_STANDIN, Folder + kViewerProgram, fs::copy_options::overwrite_existing);
    }
    // The stand-in beside the deliverable, started by the command for the photo folder.
    void StartStandinOnThePhotoFolder() {
        InstallStandin(delivery);
        fs::create_directories(delivery + "PHOTO");
        std::ofstream(delivery + "PHOTO/PHOTO.XML") << "<photodata/>";
        deliverable->PhotoMediaNumbers.Add(1);
        launcher.Click(false);
    }
    static std::string ReadStarted(const std::string& Folder) {
        // The stand-in puts the file under its name once it is whole.
        for (int i = 0; i < 100 && !fs::exists(Folder + "started.txt"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return ReadFile(Folder + "started.txt");
    }
    std::string delivery;
    std::unique_ptr<TInspectData> deliverable = std::make_unique<TInspectData>();
    TPhotoViewerLauncher launcher{*deliverable};
};

// Equal means within 10^-(d+1) of the need: 6.7295 meets 6.73 at two digits, 6.725
// does not.
TEST_F(ViewerTest, VersionNeedsByEdition) {
    int n = 0;
    struct Case {
        int id, bookType;
        const char* version;
        bool supported;
    } cases[] = {
        {Id(1, 570, 6), 1, "6.7295", true}, {Id(1, 570, 6), 1, "6.725", false},
        {Id(1, 570, 7), 1, "6.83", true},   {Id(4, 570, 7), 1, "6.82", false},
        {Id(1, 100, 1), 5, "6.0", true},    {Id(1, 100, 1), 5, "5.99", false},
        {Id(1, 100, 1), 1, "4.68", false},  {Id(1, 100, 1), 1, "4.7", true},
        {Id(1, 100, 1), 1, "garbage", false},
    };
    for (const Case& c : cases) {
        Book().ID = c.id;
        Book().BookType = static_cast<std::uint8_t>(c.bookType);
        // A file of its own per case: the version information is kept per file.
        const std::string path = work + "/viewer" + std::to_string(++n);
        WriteVersioned(path, c.version);
        EXPECT_EQ(launcher.ViewerVersionSupported(path), c.supported) << c.id << " " << c.version;
    }
    EXPECT_FALSE(launcher.ViewerVersionSupported(work + "/none"));
    (void)n;
}

TEST_F(ViewerTest, TheCopyBesideTheDeliverableWinsElseTheNewestInstalledOne) {
    const std::string last = work + "/last/", installed = work + "/installed/";
    WriteVersioned(last + "x", "1");  // creates nothing: the folders come next
    fs::create_directories(last);
    fs::create_directories(installed);
    WriteVersioned(last + kViewerProgram, "7.0");
    WriteVersioned(installed + kViewerProgram, "7.0");
    fs::last_write_time(last + kViewerProgram, fs::file_time_type::clock::now() - std::chrono::hours(48));
    TExtRegistry registry(nullptr);
    registry.UseAppName = false;
    registry.SetSection(kViewerRegistryKey);
    registry.WriteString("LastInsFolder", work + "/last");
    registry.WriteString("InsFolder", installed);
    EXPECT_EQ(launcher.FindViewer(), installed + kViewerProgram);
    fs::last_write_time(last + kViewerProgram, fs::file_time_type::clock::now() + std::chrono::hours(1));
    EXPECT_EQ(launcher.FindViewer(), last + kViewerProgram);
    WriteVersioned(delivery + kViewerFallbackProgram, "1.0");
    EXPECT_EQ(launcher.FindViewer(), delivery + kViewerFallbackProgram);
}

TEST_F(ViewerTest, MissingPhotoXmlNamesTheMediaThatHoldIt) {
    EXPECT_FALSE(launcher.CheckPhotoXml(""));
    deliverable->PhotoMediaNumbers.Add(2);
    EXPECT_FALSE(launcher.CheckPhotoXml(""));
    deliverable->PhotoMediaNumbers.Add(3);
    EXPECT_FALSE(launcher.CheckPhotoXml(""));
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "PHOTO.XMLがありません。");
    EXPECT_EQ(messages[1], "現在のメディアに 'PHOTO.XML' がありません。\r\r2枚目のメディアを挿入し更新を行ってください。");
    EXPECT_EQ(messages[2],
              "現在のメディアに 'PHOTO.XML' がありません。\r\r2, 3枚目のいずれかのメディアを挿入し更新を行ってください。");
}

TEST_F(ViewerTest, CommandsStayDisabledWithoutAViewer) {
    deliverable->PhotoMediaNumbers.Add(1);
    TPhotoViewerCommands commands = launcher.UpdateCommands();
    EXPECT_TRUE(commands.ButtonVisible);
    EXPECT_FALSE(commands.ButtonEnabled);
    EXPECT_FALSE(commands.DropDownVisible);
    InstallStandin(delivery);
    commands = launcher.UpdateCommands();
    EXPECT_TRUE(commands.ButtonEnabled);
    // Category 4: hidden without photos on any medium.
    Book().BookType = 6;
    deliverable->PhotoMediaNumbers.Clear();
    EXPECT_FALSE(launcher.UpdateCommands().ButtonVisible);
}

TEST_F(ViewerTest, StartsOnceTellsAboutAnotherFolderAndClosesOnRequest) {
    StartStandinOnThePhotoFolder();
    ASSERT_TRUE(launcher.Viewer.IsRunning());
    EXPECT_EQ(ReadStarted(delivery), delivery + "Photo/\n");
    TExtRegistry registry(nullptr);
    registry.SetSection(kViewerStartSection);
    EXPECT_EQ(registry.ReadString("Directory", ""), delivery + "Photo/");
    // The same folder again: no message, no second viewer.
    EXPECT_FALSE(launcher.ViewerFree(""));
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(launcher.ViewerFree(delivery + "OTHRS/ORG700/"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].find("'工事写真(ダイジェスト版)(ORG700)'を閲覧したい場合は、"),
              messages[0].find("\n\r\n\r") + 4);
    // On a display its window is asked to close and the viewer ends by itself; without
    // one the program is asked to end (SIGTERM).
    const char* display = std::getenv("DISPLAY");
    const bool onDisplay = display != nullptr && *display != '\0';
    if (onDisplay) {
        ASSERT_TRUE(platform::qt::testing::Eventually([&] { return fs::exists(delivery + "window.txt"); }));
    }
    launcher.CloseViewer();
    EXPECT_EQ(launcher.Viewer.Wait(5000), platform::win::process::Process::WaitResult::Exited);
    EXPECT_EQ(launcher.Viewer.ExitCode(), onDisplay ? 0u : 128u + SIGTERM);
    // On a display its window goes as soon as the display has seen the program end.
    EXPECT_TRUE(platform::qt::testing::Eventually([&] { return launcher.ViewerFree(""); }));
}

// On a display: the running viewer is found by its window, whoever started it, and the
// command brings it to the front, hidden or behind another window.
TEST_F(ViewerTest, ARunningViewerComesToTheFront) {
    namespace x = platform::qt::testing;
    if (!x::OnVirtualDisplay()) GTEST_SKIP() << "runs on the virtual display of its ctest entry";
    x::XServer server;
    ASSERT_TRUE(server.Ok());
    StartStandinOnThePhotoFolder();
    ASSERT_TRUE(launcher.Viewer.IsRunning());
    ReadStarted(delivery);
    ASSERT_TRUE(x::Eventually([&] { return fs::exists(delivery + "window.txt"); }));
    const auto window = static_cast<xcb_window_t>(std::stoul(ReadFile(delivery + "window.txt")));

    // Behind a window of another program: raised and focused, and nothing else started.
    const xcb_window_t cover = server.ShowOwnWindow();
    ASSERT_EQ(server.Topmost(), cover);
    launcher.Click(false);
    EXPECT_EQ(launcher.ViewerWindow, window);
    EXPECT_EQ(server.Topmost(), window);
    EXPECT_EQ(server.Focus(), window);
    EXPECT_TRUE(messages.empty());

    // Hidden by its program, and found by a main window that did not start it: shown again.
    server.Withdraw(window);
    ASSERT_FALSE(server.Viewable(window));
    TPhotoViewerLauncher other(*deliverable);
    other.Click(false);
    EXPECT_EQ(other.ViewerWindow, window);
    EXPECT_FALSE(other.Viewer.IsRunning());
    EXPECT_TRUE(server.Viewable(window));
    EXPECT_EQ(server.Topmost(), window);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ViewerTest, AFailedStartIsReported) {
    fs::create_directories(delivery + "PHOTO");
    std::ofstream(delivery + "PHOTO/PHOTO.XML") << "<photodata/>";
    launcher.StartViewer("");
    EXPECT_FALSE(launcher.Viewer.IsValid());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "XMLビューアが起動できませんでした。");
}

}  // namespace
