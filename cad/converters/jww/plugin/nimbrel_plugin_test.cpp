// The kernel's figure manager, given the plug-in's folder, finds the two converters and
// loads and saves drawings through them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/geom/sync_ui.h"
#include "platform/files/test_folder.h"
#include "platform/ui/message_sink.h"

namespace {

namespace fs = std::filesystem;

// Keeps the log; owns message boxes with a window.
struct Sync : CQoSyncUI {
    int IsCancel() override { return 0; }
    // A non-null marker only: the object is no CWnd, so the pointer may be passed on or compared
    // but not used as a window.
    CWnd* GetParentWindow() override { return reinterpret_cast<CWnd*>(this); }
    // Copies the text, so the caller's buffer need not outlive the call.
    void OutputLog(int, const char* text) override { lines.emplace_back(text); }
    std::vector<std::string> lines;
};

std::string Fixture(const char* name) { return std::string(VT_JWW_FIXTURES) + "/" + name; }

// Turns a missing converter into a printable name, so the string comparisons also cover the case
// where none is found.
const char* ClassOf(const CQoConverter* c) { return c != nullptr ? c->GetClassStringA() : "(none)"; }

TEST(NimbrelPlugin, TheFigureManagerFindsLoadsAndSavesThroughThePlugin) {
    platform::files::TestFolder folder("nimbrel-plugin");
    // Points the user's configuration folder into the test folder, so settings kept there do not
    // touch the real ones.
    platform::files::ScopedEnv config("XDG_CONFIG_HOME", (folder.path() + "/config").c_str());
    const fs::path root = fs::path(folder.path()) / "Convert";
    fs::create_directories(root);
    // The library goes into the scanned folder under this name, with the templates beside it.
    fs::copy_file(VT_NIMBREL_LIBRARY, root / "libNimbrel.so");
    for (const char* t : {"Jww30Write.jww", "Jws30Write.jww", "JwwWrite.tpl"})
        fs::copy_file(fs::path(VT_JWW_DATA_DIR) / t, root / t);

    CQoFigManager* manager = &qoGetFigManager();
    CString report;
    // The result counts the converters found: one for drawings, one for symbols.
    ASSERT_EQ(manager->LoadConverter(root.c_str(), 0, &report), 2) << report.str();
    EXPECT_TRUE(report.IsEmpty());

    fs::copy_file(Fixture("v420.jww"), root / "renamed.dat");
    // Writes only six bytes of the head. The temporary stream is destroyed at the end of the
    // statement, so the file is complete before it is searched.
    std::ofstream(root / "short.dat", std::ios::binary) << "JwwDat";
    // The first two paths do not exist, so the extension alone decides, whatever its case. The
    // .dat files are judged by content: a whole drawing is recognised for loading but not for
    // saving, and a cut head matches nothing.
    struct Case {
        std::string path;
        const char* load;
        const char* save;
    } cases[] = {
        {"x.JWW", "CQoNimbrel", "CQoNimbrel"},
        {"x.jws", "CQoConvJWS", "(none)"},
        {(root / "renamed.dat").string(), "CQoNimbrel", "(none)"},
        {(root / "short.dat").string(), "(none)", "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_STREQ(ClassOf(manager->FindConverter(CQoFigManager::ConvLoad, c.path.c_str())), c.load);
        EXPECT_STREQ(ClassOf(manager->FindConverter(CQoFigManager::ConvSave, c.path.c_str())), c.save);
    }

    // Loads and a save through the kernel.
    Sync sync;
    CQoFig drawing(-1, DefaultFigServices());
    // No converter is passed, so the manager chooses one itself; the figure then tells which it
    // was.
    ASSERT_EQ(manager->DoLoad(Fixture("v420.jww").c_str(), &drawing, nullptr, &sync), 1);
    EXPECT_STREQ(ClassOf(drawing.GetConverter()), "CQoNimbrel");
    const std::string out = (root / "out.jww").string();
    // Saving gets its converter explicitly, looked up by the name of a file that does not exist
    // yet.
    CQoConverter* writer = manager->FindConverter(CQoFigManager::ConvSave, out.c_str());
    ASSERT_EQ(manager->DoSave(out.c_str(), &drawing, writer, &sync, nullptr), 1);
    CQoFig back(-1, DefaultFigServices());
    // Reading the result back shows that the writer's output is accepted by the reader.
    ASSERT_EQ(manager->DoLoad(out.c_str(), &back, nullptr, &sync), 1);
    CQoFig symbol(-1, DefaultFigServices());
    EXPECT_EQ(manager->DoLoad(Fixture("symbol.jws").c_str(), &symbol, nullptr, &sync), 1);
    EXPECT_STREQ(ClassOf(symbol.GetConverter()), "CQoConvJWS");

    // A newer drawing: the version message over the path, and a failed load.
    std::vector<platform::ui::Message> shown;
    // Catches the message box and answers OK, so the test does not wait for a user.
    auto old = platform::ui::SetMessageHandler([&](const platform::ui::Message& m) {
        shown.push_back(m);
        return platform::ui::kResultOk;
    });
    CQoFig newer(-1, DefaultFigServices());
    EXPECT_EQ(manager->DoLoad(Fixture("v701.jww").c_str(), &newer, nullptr, &sync), 0);
    // Restored before the checks, since a failing ASSERT would leave the test with a handler that
    // refers to a dead local.
    platform::ui::SetMessageHandler(old);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "バージョン 7.01 の図面です\n読み込めません");
    EXPECT_EQ(shown[0].caption, Fixture("v701.jww"));

    // An empty drawing reads, an empty symbol file does not.
    CQoFig empty(-1, DefaultFigServices()), emptySymbol(-1, DefaultFigServices());
    EXPECT_EQ(manager->DoLoad((root / "Jww30Write.jww").c_str(), &empty, nullptr, &sync), 1);
    EXPECT_EQ(manager->DoLoad(Fixture("symbol_empty.jws").c_str(), &emptySymbol, nullptr, &sync), 0);
}

}  // namespace
