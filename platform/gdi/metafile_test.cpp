#include "platform/gdi/metafile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi/dib_dc_testing.h"
#include "platform/threads/test_processor_time.h"

namespace {

using platform::gdi::testing::DibDc;

constexpr COLORREF kRed = RGB(255, 0, 0);

// The .emf file of a metafile, and the metafile of a file.
std::vector<BYTE> Written(HENHMETAFILE emf) {
    std::vector<BYTE> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
    EXPECT_EQ(GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data()), bytes.size());
    return bytes;
}
HENHMETAFILE Read(const std::vector<BYTE>& bytes) {
    return SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
}

// A 40 x 20 pixel picture on the screen's metrics: a red box from (10, 5) to (20, 15).
HENHMETAFILE RedBoxPicture(const RECT* frame) {
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, frame, "Test\0Red box\0");
    HBRUSH red = CreateSolidBrush(kRed);
    RECT box{10, 5, 20, 15};
    FillRect(dc, &box, red);
    DeleteObject(red);
    return CloseEnhMetaFile(dc);
}

TEST(EnhancedMetafile, PlaysScaledIntoTheRectangle) {
    // 40 x 20 screen pixels as hundredths of a millimetre (1920 pixels are 508 mm).
    RECT frame{0, 0, MulDiv(40, 50800, 1920), MulDiv(20, 50800, 1920)};
    HENHMETAFILE emf = RedBoxPicture(&frame);
    ASSERT_NE(emf, nullptr);
    EXPECT_EQ(EnhMetaFileMarkCount(emf), 1);

    DibDc same(40, 20);
    RECT all{0, 0, 40, 20};
    ASSERT_TRUE(PlayEnhMetaFile(same.dc, emf, &all));
    EXPECT_EQ(same.Count(kRed), 100);
    EXPECT_EQ(same.At(10, 5), kRed);
    EXPECT_EQ(same.At(20, 5), RGB(255, 255, 255));

    DibDc twice(80, 40);
    RECT doubled{0, 0, 80, 40};
    PlayEnhMetaFile(twice.dc, emf, &doubled);
    EXPECT_NEAR(twice.Count(kRed), 400, 44);
    EXPECT_EQ(twice.At(25, 15), kRed);
    EXPECT_EQ(twice.At(10, 5), RGB(255, 255, 255));
    DeleteEnhMetaFile(emf);
}

// A picture of 2 x 2 pixels, red but for a blue one at the bottom right.
HENHMETAFILE QuadrantsPicture() {
    RECT frame{0, 0, MulDiv(2, 50800, 1920), MulDiv(2, 50800, 1920)};
    HDC rec = CreateEnhMetaFileA(nullptr, nullptr, &frame, "Test\0Quadrants\0");
    DibDc src(2, 2, 32, kRed);
    SetPixel(src.dc, 1, 1, RGB(0, 0, 255));
    StretchBlt(rec, 0, 0, 2, 2, src.dc, 0, 0, 2, 2, SRCCOPY);
    return CloseEnhMetaFile(rec);
}

// A picture of a metafile can be played stretched to any size: one of 2 x 2 pixels over
// two hundred million is made where it meets the device only (a surface of the whole
// stretch overflowed its sizes), with the pixels the whole stretch has there.
TEST(EnhancedMetafile, APictureStretchedHugeIsMadeWhereItShows) {
    HENHMETAFILE emf = QuadrantsPicture();
    ASSERT_NE(emf, nullptr);
    DibDc d(50, 50);
    const RECT huge{-100000000, -100000000, 100000000, 100000000};
    ASSERT_TRUE(PlayEnhMetaFile(d.dc, emf, &huge));
    EXPECT_EQ(d.Count(RGB(0, 0, 255)), 50 * 50);  // the bottom right quadrant
    DeleteEnhMetaFile(emf);
}

// A frame of kilometres records on a device of at most 32,768 pixels a side: under an
// inverting operation a shape's fill is clipped to the device less its outline, which
// for a frame of ten million rows made a clip of as many bands (seconds, hundreds of MB).
TEST(EnhancedMetafile, AHugeFrameRecordsInvertingShapesQuickly) {
    const RECT frame{0, 0, 2000, 2000000000};
    const double start = platform::threads::ProcessorSeconds();
    HDC rec = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    ASSERT_NE(rec, nullptr);
    SetROP2(rec, R2_XORPEN);
    const POINT tall[] = {{2, 2}, {40, 2000000}, {20, 8000000}, {1, 30}};
    EXPECT_TRUE(Polygon(rec, tall, 4));
    HENHMETAFILE emf = CloseEnhMetaFile(rec);
    ASSERT_NE(emf, nullptr);
    EXPECT_LT(platform::threads::ProcessorSeconds() - start, 1.0);
    DeleteEnhMetaFile(emf);
}

// A stretch far wider than a frame of 20 m is recorded cut to the device, as a bitmap that
// reads back: cut to the frame's 76,823 pixels it was one the reading drops, being wider
// than any picture a metafile holds.
TEST(EnhancedMetafile, AStretchCutToAWideFrameReadsBack) {
    const RECT frame{0, 0, 2032616, 800};
    HDC rec = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    ASSERT_NE(rec, nullptr);
    DibDc src(8, 4, 32, kRed);
    StretchBlt(rec, 3, 3, 16772872, 4, src.dc, 0, 0, 8, 4, SRCCOPY);
    HENHMETAFILE emf = CloseEnhMetaFile(rec);
    ASSERT_NE(emf, nullptr);
    const std::vector<BYTE> bytes = Written(emf);
    HENHMETAFILE back = Read(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_GE(EnhMetaFileMarkCount(emf), 1);
    EXPECT_EQ(EnhMetaFileMarkCount(back), EnhMetaFileMarkCount(emf));
    DeleteEnhMetaFile(back);
    DeleteEnhMetaFile(emf);
}

// A stretch of sixteen million pixels played on a small clipped device makes only the
// pixels within the clip (each play made the whole stretch: a quarter of a second, seconds
// under the sanitizers), and they are the ones the unclipped play has there.
TEST(EnhancedMetafile, AStretchIsMadeWithinTheDeviceAndClipOnly) {
    HENHMETAFILE emf = QuadrantsPicture();
    ASSERT_NE(emf, nullptr);
    const RECT large{-1975, -1975, 2025, 2025};  // the quadrants meet near the middle
    DibDc whole(50, 50);
    ASSERT_TRUE(PlayEnhMetaFile(whole.dc, emf, &large));
    EXPECT_GT(whole.Count(RGB(0, 0, 255)), 0);
    EXPECT_GT(whole.Count(kRed), 0);

    DibDc d(50, 50);
    IntersectClipRect(d.dc, 10, 10, 40, 40);
    const double start = platform::threads::ProcessorSeconds();
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(PlayEnhMetaFile(d.dc, emf, &large));
    EXPECT_LT(platform::threads::ProcessorSeconds() - start, 1.0);
    SelectClipRgn(d.dc, nullptr);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) {
            const bool in = x >= 10 && x < 40 && y >= 10 && y < 40;
            ASSERT_EQ(d.At(x, y), in ? whole.At(x, y) : RGB(255, 255, 255)) << x << ", " << y;
        }
    DeleteEnhMetaFile(emf);
}

// What draws nothing is not kept: a pixel that its clip leaves out (kept and written, it
// was left out of the frame of the marks, and read back it lay outside the device of that
// frame), a line of one point (written, a polyline that reads back as none), and a stretch
// past the device of which its clip shows nothing, whether kept whole or where it shows
// (kept with the box of its clip's box, it read back on the device of the frame of that
// box, which cut its clip to nothing of it, or as a stretch kept whole, which its clip
// showed nothing of). Each time a reading had a mark fewer. A pixel within the clip, and
// a stretch of which its clip shows a part, are kept as they were.
TEST(EnhancedMetafile, MarksThatDrawNothingAreNotKept) {
    // On a frame of 38 x 30 pixels the stretch shows where it shows, on none whole.
    const RECT small{0, 0, MulDiv(38, 50800, 1920), MulDiv(30, 50800, 1920)};
    for (const RECT* frame : {static_cast<const RECT*>(nullptr), &small}) {
        HDC rec = CreateEnhMetaFileA(nullptr, nullptr, frame, nullptr);
        HRGN clip = CreateRectRgn(0, 0, 10, 10);
        SelectClipRgn(rec, clip);
        DeleteObject(clip);
        SetPixelV(rec, 5, 5, kRed);
        SetPixelV(rec, 500, 300, kRed);
        // A clip of a corner and a far square, and stretches far past the device: one where
        // the clip shows none of it, one of which the corner shows a part.
        HRGN corner = CreateRectRgn(0, 0, 27, 6), far = CreateRectRgn(16000, 16000, 16384, 16384);
        CombineRgn(corner, corner, far, RGN_OR);
        SelectClipRgn(rec, corner);
        DeleteObject(corner);
        DeleteObject(far);
        DibDc src(8, 3, 32, kRed);
        StretchBlt(rec, 35, 3, 16772872, 3, src.dc, 0, 0, 8, 3, SRCCOPY);
        StretchBlt(rec, 20, 3, 16772872, 3, src.dc, 0, 0, 8, 3, SRCCOPY);
        SelectClipRgn(rec, nullptr);
        BeginPath(rec);
        MoveToEx(rec, 45, 5, nullptr);
        EndPath(rec);
        StrokePath(rec);
        HENHMETAFILE emf = CloseEnhMetaFile(rec);
        ASSERT_NE(emf, nullptr);
        EXPECT_EQ(EnhMetaFileMarkCount(emf), 2) << (frame ? "small frame" : "no frame");
        HENHMETAFILE back = Read(Written(emf));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(EnhMetaFileMarkCount(back), EnhMetaFileMarkCount(emf));
        HENHMETAFILE again = Read(Written(back));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(EnhMetaFileMarkCount(again), EnhMetaFileMarkCount(emf));
        for (HENHMETAFILE h : {emf, back, again}) DeleteEnhMetaFile(h);
    }
}

// A stretch is kept whole or where it shows by the part of it its clip shows on the
// device, not by the clip's own box: a file of a small frame whose clip reaches far past
// it kept the stretch whole, the clip was written cut to the device, and the next reading
// kept the stretch where it shows, so that a file written again changed (a file of the
// fuzzer changed at its third writing).
TEST(EnhancedMetafile, AStretchUnderAClipReachingPastTheDeviceIsKeptAlikeAtEveryReading) {
    DibDc src(8, 3, 32, RGB(255, 255, 255));
    for (int y = 0; y < 3; ++y) SetPixelV(src.dc, 0, y, kRed);
    auto draw = [&src](HDC dc) {
        HRGN clip = CreateRectRgn(0, 0, 40, 12), below = CreateRectRgn(0, 12, 16384, 16);
        CombineRgn(clip, clip, below, RGN_OR);
        SelectClipRgn(dc, clip);
        DeleteObject(clip);
        DeleteObject(below);
        StretchBlt(dc, 35, 3, 100000, 3, src.dc, 0, 0, 8, 3, SRCCOPY);
        SelectClipRgn(dc, nullptr);
    };
    // Recorded on a wide frame, the file then given a frame of 48 x 6 pixels.
    const RECT wide{0, 0, MulDiv(20000, 50800, 1920), MulDiv(20, 50800, 1920)};
    HDC rec = CreateEnhMetaFileA(nullptr, nullptr, &wide, nullptr);
    draw(rec);
    HENHMETAFILE recorded = CloseEnhMetaFile(rec);
    ASSERT_NE(recorded, nullptr);
    std::vector<BYTE> file = Written(recorded);
    DeleteEnhMetaFile(recorded);
    const std::int32_t small[] = {0, 0, MulDiv(48, 50800, 1920), MulDiv(6, 50800, 1920)};
    std::memcpy(file.data() + 24, small, sizeof small);
    HENHMETAFILE emf = Read(file);
    ASSERT_NE(emf, nullptr);
    HENHMETAFILE back = Read(Written(emf));
    ASSERT_NE(back, nullptr);
    HENHMETAFILE again = Read(Written(back));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Written(back), Written(emf));
    EXPECT_EQ(Written(again), Written(emf));
    DibDc straight(48, 6);
    draw(straight.dc);
    EXPECT_EQ(straight.Count(kRed), 15);
    for (HENHMETAFILE h : {emf, back, again}) {
        DibDc played(48, 6);
        RECT all{0, 0, 48, 6};
        ASSERT_TRUE(PlayEnhMetaFile(played.dc, h, &all));
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 48; ++x)
                ASSERT_EQ(played.At(x, y), straight.At(x, y)) << x << ", " << y;
        DeleteEnhMetaFile(h);
    }
}

// A dashed pen along a line of 786,000 pixels, from far below the picture up into it, as
// a file of 450 bytes drew it, or along a line at a slant from farther off through it.
void LongDashedWideLine(HDC dc, DWORD width, DWORD ends, bool slanted) {
    const LOGBRUSH red{BS_SOLID, kRed, 0};
    const DWORD dashes[] = {9, 6, 3, 6};
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | ends, width, &red, 4, dashes);
    HGDIOBJ old = SelectObject(dc, pen);
    const POINT down[] = {{1, 786469}, {1, 30}, {30, 20}};
    const POINT slant[] = {{20 - 3000000, 15 - 4000000}, {20 + 3000000, 15 + 4000000}};
    if (slanted)
        Polyline(dc, slant, 2);
    else
        Polyline(dc, down, 3);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// A recording makes a wide pen's dashes over its device and the pen's width around it,
// and widens them over the device, as a raster surface does both over itself: each dash
// of a line of 786,000 pixels was a fill of its own round ends, 196,611 outlines and 25
// million points, a file of 209 MB (5 s, 2.5 GB); a pen 56,892 pixels wide made each end
// a disc of 4,096 points (23 GB), and one that covers the picture is the whole stroke
// there; the flat dashes of a wide pen across a line at a slant reached over the picture
// with their boxes, and each was kept (a pen of 16 million pixels, 0.8 s a reading).
// What the frame shows is what the line drawn straight there shows, and a recording
// without a frame is bounded by the reach of its device alike.
TEST(EnhancedMetafile, AWideDashedLineIsRecordedWhereItsDeviceReaches) {
    const RECT small{0, 0, MulDiv(38, 50800, 1920), MulDiv(30, 50800, 1920)};
    struct Case {
        DWORD width, ends;
        bool slanted;
        std::size_t framedBytes, unframedBytes;
    };
    for (const Case& c : {Case{61, PS_ENDCAP_ROUND, false, 20000, 5000000},
                          Case{56892, PS_ENDCAP_ROUND, false, 4000, 4000},
                          Case{2000000000, PS_ENDCAP_ROUND, false, 4000, 4000},
                          Case{100000, PS_ENDCAP_FLAT, true, 4000, 500000}})
        for (const RECT* frame : {&small, static_cast<const RECT*>(nullptr)}) {
            const DWORD width = c.width;
            const std::string what = std::to_string(width) +
                                     (c.slanted ? " px at a slant" : " px") +
                                     (frame ? ", small frame" : ", no frame");
            const double start = platform::threads::ProcessorSeconds();
            HDC rec = CreateEnhMetaFileA(nullptr, nullptr, frame, nullptr);
            LongDashedWideLine(rec, width, c.ends, c.slanted);
            HENHMETAFILE emf = CloseEnhMetaFile(rec);
            ASSERT_NE(emf, nullptr) << what;
            const std::vector<BYTE> bytes = Written(emf);
            EXPECT_LT(platform::threads::ProcessorSeconds() - start, 1.0) << what;
            EXPECT_LT(bytes.size(), frame ? c.framedBytes : c.unframedBytes) << what;
            HENHMETAFILE back = Read(bytes);
            ASSERT_NE(back, nullptr) << what;
            EXPECT_EQ(EnhMetaFileMarkCount(back), EnhMetaFileMarkCount(emf)) << what;
            EXPECT_EQ(Written(Read(Written(back))), Written(back)) << what;
            if (frame) {
                DibDc played(38, 30), straight(38, 30);
                RECT all{0, 0, 38, 30};
                ASSERT_TRUE(PlayEnhMetaFile(played.dc, emf, &all));
                LongDashedWideLine(straight.dc, width, c.ends, c.slanted);
                EXPECT_GT(straight.Count(kRed), 100);
                for (int y = 0; y < 30; ++y)
                    for (int x = 0; x < 38; ++x)
                        ASSERT_EQ(played.At(x, y), straight.At(x, y)) << x << ", " << y;
            }
            DeleteEnhMetaFile(back);
            DeleteEnhMetaFile(emf);
        }
}

TEST(EnhancedMetafile, HeaderGivesFrameBoundsDeviceAndDescription) {
    RECT frame{0, 0, 2000, 1000};
    HENHMETAFILE emf = RedBoxPicture(&frame);
    ENHMETAHEADER h{};
    ASSERT_EQ(GetEnhMetaFileHeader(emf, sizeof h, &h), sizeof h);
    EXPECT_EQ(h.dSignature, ENHMETA_SIGNATURE);
    EXPECT_EQ(h.rclFrame.right, 2000);
    EXPECT_EQ(h.rclFrame.bottom, 1000);
    EXPECT_EQ(h.rclBounds.left, 10);
    EXPECT_EQ(h.rclBounds.bottom, 14);
    EXPECT_EQ(h.szlDevice.cx, 1920);
    EXPECT_EQ(h.szlMillimeters.cx, 508);
    char text[64];
    const UINT n = GetEnhMetaFileDescriptionA(emf, sizeof text, text);
    EXPECT_EQ(std::string(text, n), std::string("Test\0Red box\0\0", 14));

    // Without a frame, the frame is the bounds of what was drawn.
    HENHMETAFILE bounded = RedBoxPicture(nullptr);
    GetEnhMetaFileHeader(bounded, sizeof h, &h);
    EXPECT_EQ(h.rclFrame.left, MulDiv(10, 50800, 1920));
    EXPECT_EQ(h.rclFrame.right, MulDiv(20, 50800, 1920));

    HENHMETAFILE copy = CopyEnhMetaFileA(emf, nullptr);
    DeleteEnhMetaFile(emf);
    EXPECT_EQ(EnhMetaFileMarkCount(copy), 1);
    EXPECT_FALSE(DeleteEnhMetaFile(emf));
    DeleteEnhMetaFile(copy);
    DeleteEnhMetaFile(bounded);
}

}  // namespace
