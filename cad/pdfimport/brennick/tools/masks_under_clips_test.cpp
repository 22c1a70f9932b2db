// Pages whose image masks are stretched far past the bitmap a clip renders them into (a
// 4 x 2 mask 1,300 wide and 900,000 tall under a clip of a point): the mask was resampled
// at its whole destination size (204 MB and 1.3 s an image, and every clip rendered every
// image again), so that with the default image scale the page was refused for want of
// memory. Each now converts at once, with a picture for each clip.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cad/pdfimport/brennick/tools/pdf_to_sxf_testing.h"
#include "platform/files/test_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(PdfToSxf, MasksStretchedPastTheirClipsConvertAtOnce) {
    const platform::files::TestFolder folder("masks-under-clips");
    for (const auto& [name, pictures] : {std::pair{"mask_stretched_tall_under_a_clip", 1},
                                         std::pair{"ten_masks_each_under_its_clip", 10}}) {
        const std::string out = folder.path() + "/" + name;
        const Conversion run = Convert(VT_TESTDATA_DIR "/" + std::string(name) + ".pdf", out);
        ASSERT_TRUE(WIFEXITED(run.status)) << name;
        EXPECT_EQ(WEXITSTATUS(run.status), 0) << name;
        EXPECT_LT(run.seconds, 1.0) << name;
        EXPECT_LT(run.peakKilobytes, 100 * 1024) << name;
        EXPECT_TRUE(fs::is_regular_file(out + "/" + name + ".sfc")) << name;
        for (int i = 1; i <= pictures; ++i) {
            const std::string number = std::to_string(i);
            EXPECT_TRUE(fs::is_regular_file(out + "/" + name + "_" + std::string(3 - number.size(), '0') + number + ".jpg"))
                << name << " " << i;
        }
    }
}

}  // namespace
