#include "cad/pdfimport/pdf/syswrap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The installed IPA faces and the Windows faces the aliases serve are found by their
// exact names, with the width ratio of their metrics.
TEST(InstalledFonts, IpaFacesAndWindowsAliases) {
    const char* const faces[] = {"IPAGothic", "IPAMincho", "IPAPGothic", "IPAexGothic", "ＭＳ ゴシック",
                                 "ＭＳ 明朝", "ＭＳ Ｐゴシック", "MS UI Gothic", "Meiryo", "Arial"};
    for (const char* face : faces) {
        LOGFONTA font{};
        NEWTEXTMETRICA metrics{};
        double ratio = 0;
        ASSERT_EQ(FindInstalledFont(nullptr, face, &font, &metrics, &ratio), static_cast<int>(TRUETYPE_FONTTYPE)) << face;
        EXPECT_STREQ(font.lfFaceName, face);
        ASSERT_NE(metrics.ntmSizeEM, 0u);
        EXPECT_DOUBLE_EQ(ratio, static_cast<double>(metrics.ntmAvgWidth) / metrics.ntmSizeEM) << face;
        EXPECT_GT(ratio, 0.0) << face;
        EXPECT_LT(ratio, 1.0) << face;
    }
    LOGFONTA font{};
    NEWTEXTMETRICA metrics{};
    double ratio = 0;
    EXPECT_EQ(FindInstalledFont(nullptr, "ＭＳ ゴシックX", &font, &metrics, &ratio), -31);
    EXPECT_EQ(ratio, 0.5);
    EXPECT_EQ(FindInstalledFont(nullptr, "meiryo", &font, &metrics, &ratio), -31);
}

}  // namespace
