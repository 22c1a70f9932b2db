// The default character styles of a new drawing.
#include "cad/convkernel/model/zucv_model.h"

#include <string>

#include <gtest/gtest.h>

#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_fig.h"

namespace {

TEST(ZuCvModel, DefaultCharacterStyles) {
    CZuCvFig fig;
    CZuCvCharStyleCtrl& styles = *fig.GetZuCvCharStyleCtrl();
    const int white = GetWhiteNo(&fig);
    ASSERT_GE(white, 0);
    // The second run starts from a filled table, so a count of 9 shows that the call replaces the
    // styles; appending would give 18.
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(styles.InitZuCvCharStyle(), 1);
        ASSERT_EQ(styles.GetCount(), 9) << "run " << run;
        const double heights[9] = {1.8, 2.5, 3.5, 5.0, 7.0, 10.0, 14.0, 20.0, 1.8};
        const char* names[9] = {"文字高[1.8]", "文字高[2.5]",  "文字高[3.5]",  "文字高[5.0]", "文字高[7.0]",
                                "文字高[10.0]", "文字高[14.0]", "文字高[20.0]", "文字高[ﾌﾘｰ]"};
        for (int i = 0; i < 9; ++i) {
            CZuCvCharStyle* s = styles[i];
            ASSERT_NE(s, nullptr);
            EXPECT_STREQ(s->GetName(), names[i]);
            ChrInfo info{};
            s->GetChrInfo(&info, 0);
            EXPECT_DOUBLE_EQ(info.Height, heights[i]);
            EXPECT_DOUBLE_EQ(info.Width, heights[i] * 0.5);
            EXPECT_DOUBLE_EQ(info.Space, 1.0);
            EXPECT_DOUBLE_EQ(info.LineSpace, 1.0);
            EXPECT_EQ(info.Attr.ColorNo, white + 1);
            EXPECT_EQ(info.Attr.FontNo, GetGothicFontNo(&fig));
            // Index 8 leaves both flags off although its stored height is 1.8 and its width 0.9,
            // as checked above.
            EXPECT_EQ(s->IsUseHeight(), i < 8 ? 1 : 0);
            EXPECT_EQ(s->IsUseWidth(), i < 8 ? 1 : 0);
            // One sum covers four flags, so a failure here does not tell which of them was on.
            EXPECT_EQ(s->IsUsePen() + s->IsUseColor() + s->IsUseFont() + s->IsUseDir(), 0);
        }
        // Stops the test before the next line dereferences the result.
        ASSERT_NE(styles.GetActive(), nullptr);
        EXPECT_STREQ(styles.GetActive()->GetName(), "文字高[5.0]");
        EXPECT_STREQ(styles.GetDimActive()->GetName(), "文字高[3.5]");
        // Compares pointers, not contents: the lookup by name must reach the very entry at index
        // 4.
        EXPECT_EQ(styles.GetStyle("文字高[7.0]"), styles[4]);
    }
    EXPECT_EQ(fig.IsModified(), 1);
}

}  // namespace
