// MakeImage without a file name: the picture goes to the process's clipboard.
#include <gtest/gtest.h>

#include <string>

#include "cad/kernel/automation/aut_flat.h"
#include "cad/kernel/automation/aut_host_testing.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "platform/ui/clipboard.h"

namespace {

using namespace platform::com;
using namespace aut_testing;

// Runs MakeImage through the figure's dispatch object with an empty file name and checks what
// reaches the clipboard. One test installs a memory clipboard and looks at the formats left after
// each picture; the other has no clipboard and expects the failure code. Text put there beforehand
// shows whether a picture emptied the clipboard or joined it.
TEST(AutFigClipboard, PicturesReplaceOrJoinTheClipboard) {
    platform::ui::MemoryClipboard clipboard;
    const int no = qoFigCreate();
    ASSERT_GE(no, 0);
    CQoFig* fig = qoGetFigManager().GetFig(no);
    const LinAttr attr{1, 2, 0, 0, 0, 0};
    fig->GetDtbCtrl()->Write(0, 1, DtLine{{0, 0}, {100, 80}}, attr);
    DispatchHost f = DispatchHost::Owning(qoGetFigDispatch(no));
    auto make = [&](const char* type, int x, int y, const char* option) {
        return f.I4("MakeImage", {Str(type), I4(x), I4(y), Str(""), Str(option)});
    };

    clipboard.SetData("text/plain", "kept?", false);
    ASSERT_EQ(make("jpeg", 800, 600, ""), 0);
    platform::ui::ClipboardImage image;
    ASSERT_TRUE(clipboard.GetImage(&image));
    EXPECT_EQ(image.width, 800);
    EXPECT_EQ(image.height, 600);
    EXPECT_FALSE(clipboard.GetData("text/plain", nullptr));  // emptied first

    clipboard.SetData("text/plain", "kept", false);
    ASSERT_EQ(make("EMF", 1000, 800, "NotEmptyClipboard"), 0);
    std::string emf;
    ASSERT_TRUE(clipboard.GetData("image/x-emf", &emf));
    EXPECT_EQ(emf.substr(0, 1), std::string("\x01", 1));  // EMR_HEADER
    std::string text;
    EXPECT_TRUE(clipboard.GetData("text/plain", &text));
    EXPECT_EQ(text, "kept");

    // Sizes of 0 take the size from the view: without an active view 1024 by 768, times 16 for a
    // metafile, so 16384 by 12288, which still fits a WMF.
    ASSERT_EQ(make("WMF", 0, 0, ""), 0);
    std::string wmf;
    ASSERT_TRUE(clipboard.GetData("image/x-wmf", &wmf));
    // A WMF header alone is 18 bytes, so a larger size means that records follow it.
    EXPECT_GT(wmf.size(), 18u);
    EXPECT_FALSE(clipboard.GetData("text/plain", nullptr));
    qoFigDestroy(no);
}

TEST(AutFigClipboard, WithoutAClipboardNothingIsPut) {
    ASSERT_EQ(platform::ui::GetClipboard(), nullptr) << "a headless process has none";
    const int no = qoFigCreate();
    ASSERT_GE(no, 0);
    DispatchHost f = DispatchHost::Owning(qoGetFigDispatch(no));
    // The -4 comes from the clipboard step, which turns a successful drawing into a failure when
    // nothing could be put.
    EXPECT_EQ(f.I4("MakeImage", {Str("EMF"), I4(100), I4(80), Str(""), Str("")}), -4);
    EXPECT_EQ(f.I4("MakeImage", {Str("jpeg"), I4(100), I4(80), Str(""), Str("")}), -4);
    qoFigDestroy(no);
}

}  // namespace
