// The program's drawing preview of the sample plan, through the drawing library beside
// the test program ("ZuCvCad/"), offscreen, against its golden image.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>

#include "desktop/common/bindings/graphic_cad_library.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/inspector/app/cad_pct_confirm.h"
#include "desktop/inspector/app/file_preview.h"
#include "desktop/inspector/app/file_preview_pane.h"
#include "platform/vcl/golden_testing.h"

namespace {

TEST(SampleDrawingPreview, ThePlanShowsAsItsGoldenImage) {
    ASSERT_NE(LoadGraphicCadLibrary(GetExeDir() + "ZuCvCad/"), 0);
    InstallFilePreview();
    SetFilePreviewPaneMaker(nullptr);
    auto preview = std::make_unique<TfrmFilePreview>(nullptr);
    preview->resize(560, 400);
    preview->show();
    preview->IconFolder = false;
    QApplication::processEvents();
    for (const char* name : {"001C0PLZ.P21", "002C0PLZ.SFC"}) {
        SCOPED_TRACE(name);
        const std::string file = std::string(VT_SAMPLES_DIR) + "/deliverable/DRAWINGF/" + name;
        preview->PreviewFile(file);
        QApplication::processEvents();
        ASSERT_TRUE(preview->CADPctConfirm->isVisible());
        EXPECT_EQ(preview->CADPctConfirm->PropertyTexts()[1], "種類 : CAD 図面ファイル");
        // Both forms of the plan show the same picture.
        platform::vcl::testing::ExpectLooksLike(*preview, std::string(VT_APP_SAMPLES_TESTDATA) +
                                                              "/preview_plan.png");
    }
}

}  // namespace
