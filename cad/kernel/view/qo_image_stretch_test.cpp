/*
 * Runs the stretch cache against real bitmap sections and reads depth, size and colour count back
 * from the images it makes. A fixture supplies a 40 by 30 colour source, a 4000 by 100 monochrome
 * source and a fresh cache for each test. The tests follow entries through replacement, removal by
 * key and by source, the choice between grey and 1-bit targets, turning, and refused input.
 */
#include "cad/kernel/view/qo_image_stretch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cad/kernel/view/qo_picture_profile.h"
#include "platform/gdi/dib_dc_testing.h"
#include "platform/win/registry/registry.h"

namespace {

// The negative height makes these sources top-down, unlike the sections the cache builds.
HBITMAP Section(int width, int height, int bits, std::vector<RGBQUAD> colours = {}) {
    std::vector<unsigned char> buffer(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* info = reinterpret_cast<BITMAPINFO*>(buffer.data());
    info->bmiHeader = BITMAPINFOHEADER{40, width, -height, 1, static_cast<WORD>(bits), BI_RGB, 0, 0, 0,
                                       static_cast<DWORD>(colours.size()), 0};
    if (!colours.empty()) std::memcpy(info->bmiColors, colours.data(), colours.size() * sizeof(RGBQUAD));
    void* bits_ = nullptr;
    return CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits_, nullptr, 0);
}

struct Depth {
    int bits, colours;
};
// biClrUsed is the number of palette entries stated in the section's header, so 256 shows that a
// full grey palette was made.
Depth DepthOf(HBITMAP bitmap) {
    DIBSECTION ds{};
    EXPECT_NE(GetObjectA(bitmap, sizeof ds, &ds), 0);
    return {ds.dsBm.bmBitsPixel, static_cast<int>(ds.dsBmih.biClrUsed)};
}

// Keeps the profile value away from the user's own.
class StretchCache : public ::testing::Test {
protected:
    void SetUp() override {
        using namespace platform::win::registry;
        // Without the value the cache falls back to 8 bits, which the grey cases count on.
        DeleteValue(Hive::CurrentUser, QoPictureProfileKey(), "nMonoToneBits");
        colour = Section(40, 30, 24);
        mono = Section(4000, 100, 1, {{0, 0, 0, 0}, {255, 255, 255, 0}});
    }
    // The cache is a member and is destroyed after this runs. That works because it frees only its
    // own images and merely compares source handles.
    void TearDown() override {
        DeleteObject(colour);
        DeleteObject(mono);
    }
    HBITMAP colour = nullptr, mono = nullptr;
    CQoImageStretch cache{DefaultFigServices().GetViewImages()};
};

}  // namespace

TEST_F(StretchCache, AddWithTheSameKeysReplacesTheEntryAndFreesItsImage) {
    const RECT all{0, 0, 39, 29};
    const double half[2] = {0.5, 0.5};
    tStrectchImage* first = cache.Add(3, 7, colour, &all, half, 0, 0, 0);
    ASSERT_NE(first, nullptr);
    HBITMAP old = first->hBitmap;
    EXPECT_EQ(first->Size.cx, 20);
    EXPECT_EQ(first->Size.cy, 15);
    EXPECT_EQ(DepthOf(old).bits, 24);
    // The second Add deletes the first entry, so from here on neither first nor the handle in old
    // may be used.
    tStrectchImage* second = cache.Add(3, 7, colour, &all, half, 0, 0, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(cache.GetCount(), 1);
    EXPECT_EQ(cache.Find(3, 7), second);
    // The handle is copied while the entry still exists, because Remove deletes the entry along
    // with its image.
    old = second->hBitmap;
    EXPECT_EQ(cache.Remove(3, 7), 1);
    EXPECT_EQ(GetObjectType(old), 0u) << "a removed entry's image is freed";
}

TEST_F(StretchCache, RemoveMatchesEitherKeyOrAny) {
    const RECT all{0, 0, 39, 29};
    const double one[2] = {1, 1};
    for (int dtb : {1, 2})
        for (unsigned elem : {7u, 8u}) ASSERT_NE(cache.Add(dtb, elem, colour, &all, one, 0, 0, 0), nullptr);
    // The negative first key matches both databases, so (1, 7) and (2, 7) go and the two entries
    // of element 8 stay.
    EXPECT_EQ(cache.Remove(-1, 7), 1);
    EXPECT_EQ(cache.GetCount(), 2);
    EXPECT_EQ(cache.Find(1, 7), nullptr);
    EXPECT_NE(cache.Find(2, 8), nullptr);
    EXPECT_EQ(cache.Remove(5, -1), 0) << "nothing of database 5";
    EXPECT_EQ(cache.RemoveBySource(nullptr), 1);
    EXPECT_EQ(cache.GetCount(), 0);
}

TEST_F(StretchCache, EntriesOfAReducedCopyGoWithIt) {
    const RECT all{0, 0, 3999, 99};
    const double quarter[2] = {0.25, 0.25};
    // Mode 1 in the flags is BLACKONWHITE, which keeps this copy at 1 bit. It measures 1000 by 25.
    tStrectchImage* reduced = cache.Add(0x10000, QoStretchSourceKey(mono), mono, &all, quarter, 0, 0, 1u << 16);
    ASSERT_NE(reduced, nullptr);
    const RECT part{0, 0, 99, 24};
    const double one[2] = {1, 1};
    // This entry's source is the image owned by the entry above. Removing mono must therefore
    // reach it in a second step, through the handle of the reduced copy.
    ASSERT_NE(cache.Add(4, 1, reduced->hBitmap, &part, one, 0, 0, 0), nullptr);
    EXPECT_EQ(cache.RemoveBySource(mono), 1);
    EXPECT_EQ(cache.GetCount(), 0);
}

TEST_F(StretchCache, MonochromeSourcesTurnGreyOnlyWhenReducedUnderHalftone) {
    struct Case {
        double scale;
        int mode;
        int wantBits;
        int wantMode;
    } cases[] = {
        {0.25, HALFTONE, 8, HALFTONE},          // 1000 wide: 256 grey levels
        {0.25, BLACKONWHITE, 1, BLACKONWHITE},  // reduced, but not under HALFTONE
        {0.6, HALFTONE, 1, BLACKONWHITE},       // 2400 wide: beyond the grey limit
        {2.0, HALFTONE, 1, BLACKONWHITE},       // enlarged
    };
    const RECT all{0, 0, 3999, 99};
    for (const Case& c : cases) {
        const double scale[2] = {c.scale, c.scale};
        // The keys are the same in each round, so every case replaces the entry of the one before.
        tStrectchImage* e = cache.Add(1, 1, mono, &all, scale, 0, 0, static_cast<unsigned>(c.mode) << 16);
        ASSERT_NE(e, nullptr) << c.scale;
        EXPECT_EQ(DepthOf(e->hBitmap).bits, c.wantBits) << c.scale;
        EXPECT_EQ(e->nStretchMode, c.wantMode) << c.scale;
        if (c.wantBits == 8) { EXPECT_EQ(DepthOf(e->hBitmap).colours, 256); }
    }
    using namespace platform::win::registry;
    // The four bytes are the number 4 in little-endian order. The cache object stays the same,
    // which shows that the depth is read anew for each image.
    ASSERT_TRUE(SetValue(Hive::CurrentUser, QoPictureProfileKey(), "nMonoToneBits", {ValueType::Integer, {4, 0, 0, 0}}));
    const double scale[2] = {0.25, 0.25};
    tStrectchImage* e = cache.Add(1, 1, mono, &all, scale, 0, 0, HALFTONE << 16);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(DepthOf(e->hBitmap).bits, 4);
    // Takes the value away again, so that 4 bits do not remain in the user's profile.
    DeleteValue(Hive::CurrentUser, QoPictureProfileKey(), "nMonoToneBits");
}

TEST_F(StretchCache, ATurnedEntryIsTheRotatedImage) {
    const RECT all{0, 0, 39, 29};
    const double one[2] = {1, 1};
    tStrectchImage* e = cache.Add(1, 2, colour, &all, one, 9000, RGB(255, 0, 0), 0);
    ASSERT_NE(e, nullptr);
    DIBSECTION ds{};
    ASSERT_NE(GetObjectA(e->hBitmap, sizeof ds, &ds), 0);
    // A quarter turn of the 40 by 30 source swaps its sides. The height is compared without its
    // sign, as the sign only tells the row order.
    EXPECT_EQ(ds.dsBm.bmWidth, 30);
    EXPECT_EQ(std::abs(ds.dsBm.bmHeight), 40);
    EXPECT_EQ(e->Size.cx, 40) << "the size before turning";
    EXPECT_EQ(e->Angle, 9000);
}

TEST_F(StretchCache, MissingOrEmptySourcesGiveNothing) {
    const RECT all{0, 0, 39, 29};
    const double one[2] = {1, 1}, none[2] = {0.01, 0.01};
    EXPECT_EQ(cache.Add(1, 1, nullptr, &all, one, 0, 0, 0), nullptr);
    // 40 by 30 at 0.01 comes to 0.4 by 0.3 pixels, which is cut to nothing and refused before an
    // image is made.
    EXPECT_EQ(cache.Add(1, 1, colour, &all, none, 0, 0, 0), nullptr);
    EXPECT_EQ(cache.GetCount(), 0);
}
