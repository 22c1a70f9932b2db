// The kernel's figure manager, given the plug-in's folder, finds the two converters in
// their order and saves a figure as PDF through them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/geom/sync_ui.h"
#include "platform/files/test_folder.h"

namespace {

namespace fs = std::filesystem;

// Stands in for the host's progress window: it never cancels, so the save can run to its end, and
// it keeps each log text for the check on the last one.
struct Sync : CQoSyncUI {
    int IsCancel() override { return 0; }
    void OutputLog(int, const char* text) override { lines.emplace_back(text); }
    std::vector<std::string> lines;
};

// A null converter becomes the text "(none)", so a lookup that finds nothing can be compared like
// any class name.
const char* ClassOf(const CQoConverter* c) { return c != nullptr ? c->GetClassStringA() : "(none)"; }

TEST(WendlePlugin, TheFigureManagerLoadsBothConvertersIllustratorFirst) {
    platform::files::TestFolder folder("wendle-plugin");
    // Set before the library is loaded, because the plug-in keeps its settings in the user's
    // config folder; this way they land in the test's own folder.
    platform::files::ScopedEnv config("XDG_CONFIG_HOME", (folder.path() + "/config").c_str());
    const fs::path root = fs::path(folder.path()) / "Convert";
    fs::create_directories(root);
    fs::copy_file(VT_WENDLE_LIBRARY, root / "libWendle.so");

    CQoFigManager* manager = &qoGetFigManager();
    // The manager may already hold converters, so the list is taken before and after: the two new
    // ones must stand at the old size and the old size plus one.
    CObArray before;
    manager->GetConverter(before);
    CString report;
    ASSERT_EQ(manager->LoadConverter(root.c_str(), 0, &report), 2) << report.str();
    CObArray after;
    manager->GetConverter(after);
    ASSERT_EQ(after.GetSize(), before.GetSize() + 2);
    EXPECT_STREQ(ClassOf(static_cast<CQoConverter*>(after[before.GetSize()])), "CQoAdobeAIConv");
    EXPECT_STREQ(ClassOf(static_cast<CQoConverter*>(after[before.GetSize() + 1])), "CQoWendle");

    struct Case {
        const char* path;
        // "x.PDF" shows that the extension's case does not matter; "x.ai" finds nothing because
        // the Illustrator reader refuses every save.
        const char* save;
    } cases[] = {{"x.pdf", "CQoWendle"}, {"x.PDF", "CQoWendle"}, {"x.ai", "(none)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_STREQ(ClassOf(manager->FindConverter(CQoFigManager::ConvSave, c.path)), c.save);
    }

    CQoFig drawing(-1, DefaultFigServices());
    FigInfo info{};
    drawing.GetFigInt()->GetFigInfo(&info);
    // At a scale of 1:1 the area has the same 100 by 50 extent as the line written below, which
    // runs from corner to corner.
    info.Area = DRect{{0, 0}, {100, 50}};
    info.ScaleNumerator = info.ScaleDenominator = 1;
    info.FigScale = 1;
    drawing.GetFigInt()->SetFigInfo(&info);
    CQoDtbCtrl* ctrl = drawing.GetDtbCtrl();
    ctrl->Write(ctrl->FindName(kStandardDtbName), 0, DtLine{{0, 0}, {100, 50}}, LinAttr{});
    Sync sync;
    const std::string out = (root / "out.pdf").string();
    CQoConverter* writer = manager->FindConverter(CQoFigManager::ConvSave, out.c_str());
    ASSERT_EQ(manager->DoSave(out.c_str(), &drawing, writer, &sync, nullptr), 1);
    EXPECT_TRUE(fs::exists(out));
    ASSERT_FALSE(sync.lines.empty());
    // The closing log text must report the kilobytes written; the assertion before it keeps back()
    // from being called on an empty list.
    EXPECT_NE(sync.lines.back().find("Kバイト書き出しました。"), std::string::npos) << sync.lines.back();
}

}  // namespace
