// The metafile context: recorded output plays back, questions go to the screen.
#include "cad/ole/container/enh_metafile_dc.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/dib_dc_testing.h"

namespace {

TEST(EnhMetaFileDC, RecordsIntoMemoryAndAsksTheScreen) {
    CEnhMetaFileDC dc;
    // The four nulls stand for the screen as reference, a recording in memory, bounds taken from
    // the drawing, and no description.
    ASSERT_TRUE(dc.Create(nullptr, nullptr, nullptr, nullptr));
    ASSERT_NE(dc.m_hDC, nullptr);
    ASSERT_NE(dc.m_hAttribDC, nullptr);
    EXPECT_NE(dc.m_hDC, dc.m_hAttribDC);
    EXPECT_FALSE(dc.Create(nullptr, nullptr, nullptr, nullptr));  // already open

    HDC screen = GetDC(nullptr);
    TEXTMETRICA mine{}, theirs{};
    ASSERT_TRUE(dc.GetTextMetrics(&mine));
    ASSERT_TRUE(GetTextMetricsA(screen, &theirs));
    // The comparison covers the whole structure, so both copies start zeroed.
    EXPECT_EQ(std::memcmp(&mine, &theirs, sizeof mine), 0);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);

    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const RECT box{0, 0, 40, 20};
    FillRect(dc.m_hDC, &box, red);
    DeleteObject(red);
    // From here the test owns the metafile and has to delete it after playing it.
    HENHMETAFILE picture = dc.Close();
    EXPECT_EQ(dc.m_hAttribDC, nullptr);
    EXPECT_EQ(dc.m_hDC, nullptr);
    ASSERT_NE(picture, nullptr);
    // The destructor closes once more, so closing a closed context has to be harmless.
    EXPECT_EQ(dc.Close(), nullptr);

    platform::gdi::testing::DibDc out(40, 20);
    ASSERT_TRUE(PlayEnhMetaFile(out.dc, picture, &box));
    // The picture is played into the box it was drawn in, so red covers all 800 pixels.
    EXPECT_EQ(out.Count(RGB(255, 0, 0)), 40 * 20);
    DeleteEnhMetaFile(picture);
}

// Create returns before it asks for the display, which leaves both handles null.
TEST(EnhMetaFileDC, AFileThatCannotBeWrittenMakesNoContext) {
    CEnhMetaFileDC dc;
    EXPECT_FALSE(dc.Create(nullptr, "/nonexistent-folder/picture.emf", nullptr, nullptr));
    EXPECT_EQ(dc.m_hDC, nullptr);
    EXPECT_EQ(dc.m_hAttribDC, nullptr);
}

}  // namespace
