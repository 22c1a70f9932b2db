// Pages whose dashed curves reach 10^256 points off and that a clip draws as a picture: the
// picture's strokes were cut into a run a dash over the curves' whole length (7 s and
// 3 GB a page, 12 s for 32 curves). Each now converts at once, with its picture.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "cad/pdfimport/brennick/tools/pdf_to_sxf_testing.h"
#include "platform/files/test_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(PdfToSxf, DashedCurvesReachingFarOffConvertAtOnce) {
    const platform::files::TestFolder folder("far-dashes");
    for (const char* name : {"far_dashes_name_and_empty_array", "far_dashes_three_on_three_off", "far_dashes_32_curves",
                             "far_dashes_one_on_one_off_shown"}) {
        const std::string out = folder.path() + "/" + name;
        const Conversion run = Convert(VT_TESTDATA_DIR "/" + std::string(name) + ".pdf", out);
        ASSERT_TRUE(WIFEXITED(run.status)) << name;
        EXPECT_EQ(WEXITSTATUS(run.status), 0) << name;
        EXPECT_LT(run.seconds, 2.0) << name;
        EXPECT_LT(run.peakKilobytes, 200 * 1024) << name;
        EXPECT_TRUE(fs::is_regular_file(out + "/" + name + ".sfc")) << name;
        EXPECT_GT(fs::file_size(out + "/" + name + "_001.jpg"), 500u) << name;
    }
    // Curves after a stroke, with no point to start from: what is made of them may change,
    // the bound may not.
    const char* name = "far_dashes_curves_after_a_stroke";
    const Conversion run = Convert(VT_TESTDATA_DIR "/" + std::string(name) + ".pdf", folder.path() + "/" + name);
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_LT(run.seconds, 2.0);
    EXPECT_LT(run.peakKilobytes, 200 * 1024);
}

}  // namespace
