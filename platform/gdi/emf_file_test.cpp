// .emf files: a metafile written and read back draws the same pixels and writes the same
// bytes again; files laid out by the published record format (mapping modes, 16-bit
// records, records we do not know) play; broken files are refused or cut short safely.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include "platform/files/test_folder.h"
#include "platform/gdi/dib_dc_testing.h"
#include "platform/gdi/emf_records_testing.h"
#include "platform/gdi/metafile.h"
#include "platform/text/text.h"

namespace {

using platform::gdi::testing::DibDc;
using platform::gdi::testing::EmfTexts;
using platform::gdi::testing::EmfText;
using platform::gdi::testing::EmfWithout;

std::vector<BYTE> Bytes(HENHMETAFILE emf) {
    std::vector<BYTE> out(GetEnhMetaFileBits(emf, 0, nullptr));
    EXPECT_EQ(GetEnhMetaFileBits(emf, static_cast<UINT>(out.size()), out.data()), out.size());
    return out;
}

HENHMETAFILE Read(const std::vector<BYTE>& bytes) {
    return SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
}

std::vector<COLORREF> Played(HENHMETAFILE emf, int w, int h) {
    DibDc d(w, h);
    RECT all{0, 0, w, h};
    PlayEnhMetaFile(d.dc, emf, &all);
    std::vector<COLORREF> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px.push_back(d.At(x, y));
    return px;
}

// Every kind of mark the drawing layer records: region fills, dashed and wide pens,
// hatched and opaque brushes, an inverting pen, a clip, a palette bitmap, text, pixels.
HENHMETAFILE Drawing() {
    RECT frame{0, 0, MulDiv(160, 50800, 1920), MulDiv(90, 50800, 1920)};
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &frame, "Test\0Every mark\0");
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT box{4, 4, 30, 20};
    FillRect(dc, &box, red);
    HPEN dash = CreatePen(PS_DASH, 1, RGB(0, 0, 255));
    HGDIOBJ oldPen = SelectObject(dc, dash);
    MoveToEx(dc, 2, 30, nullptr);
    LineTo(dc, 150, 32);
    HPEN wide = CreatePen(PS_SOLID, 5, RGB(0, 128, 0));
    SelectObject(dc, wide);
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(128, 0, 128));
    HGDIOBJ oldBrush = SelectObject(dc, hatch);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 255, 0));
    Ellipse(dc, 40, 5, 90, 45);
    SetBkMode(dc, TRANSPARENT);
    HRGN clip = CreateRectRgn(100, 0, 130, 60);
    SelectClipRgn(dc, clip);
    POINT tri[3] = {{95, 10}, {140, 20}, {100, 55}};
    Polygon(dc, tri, 3);
    SelectClipRgn(dc, nullptr);
    SetROP2(dc, R2_NOT);
    Rectangle(dc, 10, 50, 60, 70);
    SetROP2(dc, R2_COPYPEN);
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD));
    auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
    bi->bmiHeader = {40, 8, 4, 1, 8, BI_RGB, 0, 0, 0, 2, 0};
    bi->bmiColors[0] = {0, 0, 0, 0};
    reinterpret_cast<RGBQUAD*>(bi->bmiColors)[1] = {0, 200, 255, 0};
    std::vector<BYTE> pixels(32);
    for (int i = 0; i < 32; ++i) pixels[i] = (i / 3) % 2;
    StretchDIBits(dc, 140, 60, 16, 8, 0, 0, 8, 4, pixels.data(), bi, DIB_RGB_COLORS, SRCCOPY);
    LOGFONTA lf{};
    lf.lfHeight = -14;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    std::strcpy(lf.lfFaceName, "ＭＳ ゴシック");
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetTextColor(dc, RGB(200, 0, 0));
    TextOutA(dc, 70, 70, "Ab図面", 6);
    SetPixelV(dc, 159, 89, RGB(1, 2, 3));
    SelectObject(dc, oldFont);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    for (HGDIOBJ h : {static_cast<HGDIOBJ>(red), static_cast<HGDIOBJ>(dash),
                      static_cast<HGDIOBJ>(wide), static_cast<HGDIOBJ>(hatch),
                      static_cast<HGDIOBJ>(clip), static_cast<HGDIOBJ>(font)})
        DeleteObject(h);
    return CloseEnhMetaFile(dc);
}

TEST(EmfFile, WrittenAndReadBackIsTheSamePicture) {
    HENHMETAFILE emf = Drawing();
    ASSERT_NE(emf, nullptr);
    const auto bytes = Bytes(emf);
    ASSERT_GT(bytes.size(), 88u);
    HENHMETAFILE back = Read(bytes);
    ASSERT_NE(back, nullptr);

    // A wide line's pieces come back as fills of their own; nothing else changes.
    EXPECT_GE(EnhMetaFileMarkCount(back), EnhMetaFileMarkCount(emf));

    ENHMETAHEADER a{}, b{};
    GetEnhMetaFileHeader(emf, sizeof a, &a);
    GetEnhMetaFileHeader(back, sizeof b, &b);
    EXPECT_EQ(std::memcmp(&a.rclFrame, &b.rclFrame, sizeof(RECT)), 0);
    EXPECT_EQ(std::memcmp(&a.rclBounds, &b.rclBounds, sizeof(RECT)), 0);
    EXPECT_EQ(b.szlDevice.cx, a.szlDevice.cx);
    EXPECT_EQ(b.szlMillimeters.cy, a.szlMillimeters.cy);
    char text[64];
    const UINT n = GetEnhMetaFileDescriptionA(back, sizeof text, text);
    EXPECT_EQ(std::string(text, n), std::string("Test\0Every mark\0\0", 17));

    // The same pixels at the natural size and enlarged, and the same bytes once more.
    for (auto [w, h] : {std::pair{160, 90}, std::pair{320, 180}, std::pair{100, 40}}) {
        const auto p = Played(back, w, h), q = Played(emf, w, h);
        int differ = 0;
        for (std::size_t i = 0; i < p.size(); ++i) differ += p[i] != q[i];
        EXPECT_EQ(differ, 0) << w << " x " << h;
    }
    EXPECT_EQ(Bytes(back), bytes);

    // The file's own counts: total bytes and records, and the closing EOF record.
    auto u32 = [&](std::size_t at) {
        return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | DWORD(bytes[at + 3]) << 24;
    };
    EXPECT_EQ(u32(48), bytes.size());
    EXPECT_EQ(u32(bytes.size() - 20), 14u);
    std::size_t records = 0;
    for (std::size_t at = 0; at < bytes.size(); at += u32(at + 4)) ++records;
    EXPECT_EQ(u32(52), records);
    DeleteEnhMetaFile(emf);
    DeleteEnhMetaFile(back);
}

// A file laid out record by record as the published format describes it.
class EmfBuilder {
public:
    explicit EmfBuilder(RECT frame = {0, 0, 2646, 2646}) {
        Record(1, {0, 0, 99, 99, frame.left, frame.top, frame.right, frame.bottom,
                   0x464D4520, 0x10000, 0, 0, 4, 0, 0, 0, 1920, 1080, 508, 286});
    }
    void Record(DWORD type, std::vector<std::int32_t> values) {
        Put(type);
        Put(8 + 4 * static_cast<DWORD>(values.size()));
        for (auto v : values) Put(static_cast<DWORD>(v));
        ++records;
    }
    std::vector<BYTE> Done() {
        Record(14, {0, 16, 20});
        auto out = bytes;
        Set(out, 48, static_cast<DWORD>(out.size()));
        Set(out, 52, records);
        return out;
    }
    static void Set(std::vector<BYTE>& b, std::size_t at, DWORD v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<BYTE>(v >> (8 * i));
    }
    static std::int32_t Pair(int lo, int hi) {
        return static_cast<std::int32_t>((static_cast<DWORD>(hi & 0xFFFF) << 16) | (lo & 0xFFFF));
    }
    std::vector<BYTE> bytes;

private:
    void Put(DWORD v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<BYTE>(v >> (8 * i)));
    }
    DWORD records = 0;
};

// The contours of each filled path in a file, in order.
std::vector<int> PathContours(const std::vector<BYTE>& b) {
    auto u32 = [&](std::size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24; };
    std::vector<int> paths;
    int open = 0;
    for (std::size_t at = 0; at + 8 <= b.size() && u32(at + 4) >= 8; at += u32(at + 4)) {
        const std::uint32_t type = u32(at);
        if (type == 59) open = 0;     // EMR_BEGINPATH
        if (type == 4) ++open;        // a contour's polyline
        if (type == 62) paths.push_back(open);  // EMR_FILLPATH
    }
    return paths;
}

// A wide line's pieces overlap at its joints and ends: each is a path of its own, which
// readers filling by the alternate rule draw whole. A polygon with a hole stays one path.
TEST(EmfFile, WideLinePiecesAreFilledOneByOne) {
    const RECT frame{0, 0, 4233, 2381};
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    HPEN wide = CreatePen(PS_SOLID, 9, RGB(0, 0, 255));
    HGDIOBJ oldPen = SelectObject(dc, wide);
    const POINT corner[3] = {{10, 10}, {100, 60}, {20, 80}};
    Polyline(dc, corner, 3);
    SelectObject(dc, GetStockObject(NULL_PEN));
    SetPolyFillMode(dc, WINDING);
    // Outer box clockwise, the hole counter-clockwise.
    const POINT ring[8] = {{110, 10}, {150, 10}, {150, 50}, {110, 50}, {120, 20}, {120, 40}, {140, 40}, {140, 20}};
    const INT counts[2] = {4, 4};
    PolyPolygon(dc, ring, counts, 2);
    SelectObject(dc, oldPen);
    DeleteObject(wide);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    const std::vector<int> paths = PathContours(Bytes(emf));
    ASSERT_GE(paths.size(), 4u);
    for (std::size_t i = 0; i + 1 < paths.size(); ++i) EXPECT_EQ(paths[i], 1) << "piece " << i;
    EXPECT_EQ(paths.back(), 2) << "the ring and its hole";
    // Still the same pixels after a round through the file, and our reader takes the
    // pieces for the one fill they were (read as a fill each, they were written again as
    // a fill each, with its brush and state).
    HENHMETAFILE back = Read(Bytes(emf));
    EXPECT_EQ(Played(back, 160, 90), Played(emf, 160, 90));
    EXPECT_EQ(EnhMetaFileMarkCount(back), EnhMetaFileMarkCount(emf));
    EXPECT_EQ(Bytes(back), Bytes(emf));
    DeleteEnhMetaFile(back);
    DeleteEnhMetaFile(emf);
}

// A fill of very many pieces (a pen far wider than its dashes makes one of each dash) is
// one path: written as a path a piece, a file of a few hundred bytes gave one of tens of
// megabytes, read back as as many marks.
TEST(EmfFile, AFillOfVeryManyPiecesIsOnePath) {
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    SelectObject(dc, GetStockObject(NULL_PEN));
    SetPolyFillMode(dc, WINDING);
    const int squares = 20000;
    std::vector<POINT> points;
    for (int i = 0; i < squares; ++i) {
        const int x = i % 200 * 3, y = i / 200 * 3;
        points.insert(points.end(), {{x, y}, {x + 2, y}, {x + 2, y + 2}, {x, y + 2}});
    }
    const std::vector<INT> counts(squares, 4);
    PolyPolygon(dc, points.data(), counts.data(), squares);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    const auto bytes = Bytes(emf);
    EXPECT_EQ(PathContours(bytes), std::vector<int>{squares});
    HENHMETAFILE back = Read(bytes);
    EXPECT_EQ(EnhMetaFileMarkCount(back), 1);
    EXPECT_EQ(Bytes(back), bytes);
    DeleteEnhMetaFile(back);
    DeleteEnhMetaFile(emf);
}

// A path's contours are judged as the file holds them, to 1/4096 of a pixel: a sliver
// turning against the others, whose turn that rounding loses, is judged alike when the
// file is read back and written again (the path was written as one fill, read back and
// written as a fill a contour, and read back again as more marks).
TEST(EmfFile, APathIsWrittenAlikeAfterAReadingBack) {
    EmfBuilder f;
    f.Record(17, {MM_ANISOTROPIC});
    f.Record(9, {1000000, 1000000});  // a logical unit is 1/10000 of a pixel
    f.Record(11, {100, 100});
    f.Record(19, {WINDING});
    f.Record(39, {1, BS_SOLID, static_cast<std::int32_t>(RGB(0, 0, 255)), 0});
    f.Record(37, {1});
    f.Record(37, {static_cast<std::int32_t>(0x80000000 | NULL_PEN)});
    f.Record(59, {});  // EMR_BEGINPATH
    auto contour = [&](std::vector<std::int32_t> points) {
        std::vector<std::int32_t> values{0, 0, 0, 0, static_cast<std::int32_t>(points.size() / 2)};
        values.insert(values.end(), points.begin(), points.end());
        f.Record(4, values);  // EMR_POLYLINE
        f.Record(61, {});     // EMR_CLOSEFIGURE
    };
    contour({100000, 100000, 500000, 100000, 500000, 500000, 100000, 500000});
    contour({600000, 100000, 900000, 100000, 900000, 500000, 600000, 500000});
    contour({200000, 600000, 200050, 600001, 200100, 600000});  // the sliver, turning the other way
    f.Record(60, {});            // EMR_ENDPATH
    f.Record(62, {0, 0, 0, 0});  // EMR_FILLPATH
    HENHMETAFILE emf = Read(f.Done());
    ASSERT_NE(emf, nullptr);
    const std::vector<BYTE> first = Bytes(emf);
    HENHMETAFILE back = Read(first);
    ASSERT_NE(back, nullptr);
    const std::vector<BYTE> second = Bytes(back);
    EXPECT_EQ(PathContours(second), PathContours(first));
    HENHMETAFILE again = Read(second);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(EnhMetaFileMarkCount(again), EnhMetaFileMarkCount(back));
    EXPECT_EQ(Bytes(again), second);
    EXPECT_EQ(Played(again, 100, 100), Played(emf, 100, 100));
    for (HENHMETAFILE h : {emf, back, again}) DeleteEnhMetaFile(h);
}

TEST(EmfFile, FileOfTheRecordLayoutPlaysWithItsMapping) {
    // 100 x 100 reference pixels; drawn in logical units of a tenth of a pixel.
    EmfBuilder f;
    f.Record(17, {MM_ANISOTROPIC});
    f.Record(9, {1000, 1000});
    f.Record(11, {100, 100});
    f.Record(39, {1, BS_SOLID, static_cast<std::int32_t>(RGB(255, 0, 0)), 0});
    f.Record(37, {1});
    f.Record(37, {static_cast<std::int32_t>(0x80000000 | NULL_PEN)});
    f.Record(0x7777, {1, 2, 3});  // unknown: skipped
    f.Record(43, {100, 100, 500, 300});  // EMR_RECTANGLE: pixels 10..50 x 10..30
    f.Record(38, {2, PS_SOLID, 1, 0, static_cast<std::int32_t>(RGB(0, 0, 255))});
    f.Record(37, {2});
    // EMR_POLYLINE16 from (100, 800) to (900, 800): a blue row at pixel 80.
    f.Record(87, {0, 0, 0, 0, 2, EmfBuilder::Pair(100, 800), EmfBuilder::Pair(900, 800)});
    f.Record(40, {1});
    HENHMETAFILE emf = Read(f.Done());
    ASSERT_NE(emf, nullptr);
    DibDc d(100, 100);
    RECT all{0, 0, 100, 100};
    PlayEnhMetaFile(d.dc, emf, &all);
    EXPECT_EQ(d.At(10, 10), RGB(255, 0, 0));
    // Without a pen a rectangle leaves its right and bottom edge out.
    EXPECT_EQ(d.At(48, 28), RGB(255, 0, 0));
    EXPECT_EQ(d.At(49, 29), RGB(255, 255, 255));
    EXPECT_EQ(d.Count(RGB(255, 0, 0)), 39 * 19);
    EXPECT_EQ(d.At(50, 80), RGB(0, 0, 255));
    EXPECT_EQ(d.Count(RGB(0, 0, 255)), 80);
    DeleteEnhMetaFile(emf);
}

// Records of types the reader does not know are passed over, and the record checks the
// reader asks first say nothing on the program's standard output or error about them (each
// such record printed a warning into the user's terminal).
TEST(EmfFile, RecordsOfUnknownTypesArePassedOverQuietly) {
    EmfBuilder f;
    f.Record(39, {1, BS_SOLID, static_cast<std::int32_t>(RGB(255, 0, 0)), 0});
    f.Record(37, {1});
    f.Record(37, {static_cast<std::int32_t>(0x80000000 | NULL_PEN)});
    // EMR_POLYTEXTOUTW, EMR_EXTESCAPE, an unused type, and types past the last one named.
    for (DWORD type : {97u, 106u, 69u, 121u, 123u, 0x7777u}) f.Record(type, {1, 2, 3, 4});
    f.Record(43, {10, 10, 50, 30});
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    HENHMETAFILE emf = Read(f.Done());
    std::fflush(stdout);
    std::fflush(stderr);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(emf, nullptr);
    EXPECT_EQ(EnhMetaFileMarkCount(emf), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    DeleteEnhMetaFile(emf);
}

// A picture without a frame is given the frame of its marks, in hundredths of a
// millimetre of its reference device, and read back on a device of that frame: each pixel
// stays. Rounded to the nearest hundredth, one that is more than a pixel left the last
// column off that device; a header whose pixels are kilometres wide gave a frame past what
// a header holds, and is taken for the screen's.
TEST(EmfFile, APictureWithoutAFrameReadsBackWithEveryPixel) {
    const struct {
        std::int32_t pixels, millimetres;  // of the reference device, both ways
        std::int32_t x, y;                 // the pixel
    } cases[] = {
        {100000, 10, 120, 120},      // 100 pixels a hundredth of a millimetre
        {100000, 10, 1234, 1234},
        {1000000, 1, 14000, 14000},  // 10,000 pixels a hundredth
        {1920, 508, 1000, 20},       // the screen
        {12336, 808464432, 12336, 48},  // 65 km a pixel (a fuzzed header)
    };
    for (const auto& c : cases) {
        EmfBuilder f({0, 0, 0, 0});
        EmfBuilder::Set(f.bytes, 72, c.pixels);
        EmfBuilder::Set(f.bytes, 76, c.pixels);
        EmfBuilder::Set(f.bytes, 80, c.millimetres);
        EmfBuilder::Set(f.bytes, 84, c.millimetres);
        // EMR_SETPIXELV at the origin and at the place.
        f.Record(15, {0, 0, static_cast<std::int32_t>(RGB(1, 2, 3))});
        f.Record(15, {c.x, c.y, static_cast<std::int32_t>(RGB(1, 2, 3))});
        HENHMETAFILE emf = Read(f.Done());
        ASSERT_NE(emf, nullptr);
        ASSERT_EQ(EnhMetaFileMarkCount(emf), 2) << c.pixels << " pixels, " << c.x;
        HENHMETAFILE back = Read(Bytes(emf));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(EnhMetaFileMarkCount(back), 2) << c.pixels << " pixels, " << c.x;
        HENHMETAFILE again = Read(Bytes(back));
        EXPECT_EQ(EnhMetaFileMarkCount(again), 2) << c.pixels << " pixels, " << c.x;
        for (HENHMETAFILE h : {emf, back, again}) DeleteEnhMetaFile(h);
    }
}

TEST(EmfFile, BrokenFilesAreRefusedOrCutShort) {
    EmfBuilder f;
    f.Record(39, {1, BS_SOLID, static_cast<std::int32_t>(RGB(0, 0, 0)), 0});
    f.Record(37, {1});
    f.Record(43, {0, 0, 10, 10});
    const auto good = f.Done();
    ASSERT_NE(Read(good), nullptr);

    auto bad = [&](auto change) {
        auto b = good;
        change(b);
        return b;
    };
    // Not a file at all: null.
    for (const auto& b : {std::vector<BYTE>(10, 0), bad([](auto& b) { b[40] = 'X'; }),
                          bad([](auto& b) { EmfBuilder::Set(b, 4, 0x10000000); }),
                          bad([](auto& b) { EmfBuilder::Set(b, 0, 2); }), bad([](auto& b) { b.resize(60); })})
        EXPECT_EQ(Read(b), nullptr);

    // A record that claims more bytes than are left, or an odd size, ends the picture
    // there: what came before it stays.
    const std::size_t rect = 88 + 24 + 12;
    for (DWORD size : {0x7FFFFFF0u, 7u, 0u, 22u}) {
        auto b = bad([&](auto& b) { EmfBuilder::Set(b, rect + 4, size); });
        HENHMETAFILE emf = Read(b);
        ASSERT_NE(emf, nullptr) << size;
        EXPECT_EQ(EnhMetaFileMarkCount(emf), 0) << size;
        DeleteEnhMetaFile(emf);
    }
    // Lengths inside records beyond their bytes: a polyline of a million points, a
    // region of a million rectangles, a bitmap larger than its bits.
    EmfBuilder g;
    g.Record(87, {0, 0, 0, 0, 1000000, 0, 0});
    g.Record(71, {0, 0, 0, 0, 32, 1, 32, 1, 1000000, 16, 0, 0, 1, 1});
    g.Record(81, {0, 0, 0, 0, 0, 0, 0, 0, 100, 100, 80, 40, 120, 4, 0, SRCCOPY, 100, 100,
                  40, 100, 100, 1 | (24 << 16), 0, 0, 0, 0, 0, 0, 0});
    g.Record(84, {0, 0, 0, 0, 1, 0, 0, 0, 0, 1000000, 76, 0, 0, 0, 0, 0, 0});
    HENHMETAFILE emf = Read(g.Done());
    ASSERT_NE(emf, nullptr);
    EXPECT_EQ(EnhMetaFileMarkCount(emf), 0);
    DeleteEnhMetaFile(emf);
}

TEST(EmfFile, PictureWrittenByLibEmfPreviews) {
    std::ifstream in(VT_BINARY_DIR "/platform/gdi/libemf_drawing.emf", std::ios::binary);
    ASSERT_TRUE(in) << "the build writes this file with libEMF";
    const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    HENHMETAFILE emf = Read(bytes);
    ASSERT_NE(emf, nullptr);
    ENHMETAHEADER h{};
    GetEnhMetaFileHeader(emf, sizeof h, &h);
    EXPECT_EQ(h.rclFrame.right, 6250);
    EXPECT_EQ(h.rclFrame.bottom, 3125);
    char text[64];
    const UINT n = GetEnhMetaFileDescriptionA(emf, sizeof text, text);
    EXPECT_EQ(std::string(text, n), std::string("libEMF\0fixture\0\0", 16));

    const int w = MulDiv(6250, h.szlDevice.cx, h.szlMillimeters.cx * 100);
    const int ht = MulDiv(3125, h.szlDevice.cy, h.szlMillimeters.cy * 100);
    DibDc d(w, ht);
    RECT all{0, 0, w, ht};
    ASSERT_TRUE(PlayEnhMetaFile(d.dc, emf, &all));
    // Played at the frame's size in reference pixels: the drawing's own coordinates.
    EXPECT_EQ(d.At(30, 25), RGB(255, 0, 0));
    EXPECT_EQ(d.At(10, 25), RGB(0, 0, 0));
    EXPECT_EQ(d.At(50, 90), RGB(0, 0, 255));
    EXPECT_EQ(d.At(150, 40), RGB(0, 160, 0));
    EXPECT_EQ(d.At(5, 5), RGB(255, 255, 255));
    EXPECT_GT(d.Count(RGB(128, 0, 128)), 10);  // the text
    DeleteEnhMetaFile(emf);
}


HFONT Font(const char* face, int height, int escapement = 0) {
    return platform::gdi::testing::TestFont(face, height, SHIFTJIS_CHARSET, escapement, FW_BOLD);
}

constexpr COLORREF kInk = RGB(200, 0, 0);

// Texts as the drawing layer gets them: an ANSI text with a Japanese part at the top left
// of its cell, a wide one with its own spacing in a clip rectangle, one turned a quarter,
// one centred, and one in logical units of a twentieth of a pixel.
struct Texts {
    Texts() {
        const RECT frame{0, 0, MulDiv(200, 50800, 1920), MulDiv(120, 50800, 1920)};
        HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
        HFONT gothic = Font("ＭＳ ゴシック", -14), turned = Font("ＭＳ ゴシック", -12, 900);
        HGDIOBJ old = SelectObject(dc, gothic);
        SetTextColor(dc, kInk);
        TextOutA(dc, 10, 20, "図面 A1", 7);
        GetTextMetricsA(dc, &metrics);
        SetTextAlign(dc, TA_BASELINE);
        const WCHAR wide[] = {u'E', u'M', u'F'};
        ExtTextOutW(dc, 20, 60, ETO_CLIPPED, &clip, wide, 3, spacing);
        SetTextAlign(dc, TA_BASELINE | TA_CENTER);
        TextOutA(dc, 100, 110, "MID 42", 6);
        GetTextExtentPoint32A(dc, "MID 42", 6, &centred);
        SelectObject(dc, turned);
        SetTextAlign(dc, TA_BASELINE);
        TextOutA(dc, 150, 100, "UP", 2);
        GetTextExtentPoint32A(dc, "UP", 2, &up);
        SelectObject(dc, gothic);
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExtEx(dc, 20, 20, nullptr);
        SetViewportExtEx(dc, 1, 1, nullptr);
        HFONT small = Font("ＭＳ ゴシック", -200);
        SelectObject(dc, small);
        TextOutA(dc, 60 * 20, 90 * 20, "SCALED", 6);
        SelectObject(dc, old);
        DeleteObject(gothic);
        DeleteObject(turned);
        DeleteObject(small);
        emf = CloseEnhMetaFile(dc);
    }
    ~Texts() { DeleteEnhMetaFile(emf); }
    HENHMETAFILE emf = nullptr;
    TEXTMETRICA metrics{};
    const RECT clip{18, 45, 40, 65};
    const INT spacing[3] = {8, 9, 8};
    SIZE centred{}, up{};
};

// Each text is a text record with its characters in UTF-16, its reference point on the
// baseline, its options, clip rectangle and spacing, and the font at the size it is drawn.
TEST(EmfFile, TextsAreTextRecordsWithTheirFonts) {
    Texts texts;
    ASSERT_NE(texts.emf, nullptr);
    const auto records = EmfTexts(Bytes(texts.emf));
    ASSERT_EQ(records.size(), 5u);
    for (const EmfText& t : records) {
        EXPECT_EQ(t.Face(), u"ＭＳ ゴシック");
        EXPECT_EQ(t.font.lfWeight, FW_BOLD);
        EXPECT_EQ(t.font.lfCharSet, SHIFTJIS_CHARSET);
        EXPECT_EQ(t.colour, kInk);
        EXPECT_EQ(t.align, static_cast<DWORD>(TA_BASELINE));
        EXPECT_EQ(t.dx.size(), t.chars.size());
    }
    const EmfText& top = records[0];
    EXPECT_EQ(top.chars, u"図面 A1");
    EXPECT_EQ(top.reference.x, 10);
    EXPECT_EQ(top.reference.y, 20 + texts.metrics.tmAscent);
    EXPECT_EQ(top.font.lfHeight, -14);
    EXPECT_EQ(top.options, 0u);
    EXPECT_EQ(std::accumulate(top.dx.begin(), top.dx.end(), 0), [&] {
        HDC dc = CreateCompatibleDC(nullptr);
        HFONT f = Font("ＭＳ ゴシック", -14);
        HGDIOBJ old = SelectObject(dc, f);
        SIZE s{};
        GetTextExtentPoint32A(dc, "図面 A1", 7, &s);
        SelectObject(dc, old);
        DeleteObject(f);
        DeleteDC(dc);
        return static_cast<int>(s.cx);
    }());

    const EmfText& wide = records[1];
    EXPECT_EQ(wide.chars, u"EMF");
    EXPECT_EQ(wide.reference.x, 20);
    EXPECT_EQ(wide.reference.y, 60);
    EXPECT_EQ(wide.options, static_cast<DWORD>(ETO_CLIPPED));
    EXPECT_EQ(std::memcmp(&wide.rect, &texts.clip, sizeof(RECT)), 0);
    EXPECT_EQ(wide.dx, (std::vector<std::int32_t>{8, 9, 8}));

    const EmfText& mid = records[2];
    EXPECT_EQ(mid.chars, u"MID 42");
    EXPECT_EQ(mid.reference.x, std::lround(100 - texts.centred.cx / 2.0));
    EXPECT_EQ(mid.reference.y, 110);

    const EmfText& turned = records[3];
    EXPECT_EQ(turned.chars, u"UP");
    EXPECT_EQ(turned.font.lfEscapement, 900);
    EXPECT_EQ(turned.font.lfHeight, -12);
    EXPECT_EQ(turned.reference.x, 150);
    EXPECT_EQ(turned.reference.y, 100);
    EXPECT_EQ(std::accumulate(turned.dx.begin(), turned.dx.end(), 0), texts.up.cx);

    // Logical units of a twentieth of a pixel: the record is in the file's pixels.
    const EmfText& scaled = records[4];
    EXPECT_EQ(scaled.chars, u"SCALED");
    EXPECT_EQ(scaled.font.lfHeight, -10);
    EXPECT_EQ(scaled.reference.x, 60);
}

// Our reader draws each text once, from the exact glyphs it keeps beside the record, and
// writes the record again; a file of the former form (glyphs without a record) reads as
// before, and the records alone draw the texts where the glyphs are.
TEST(EmfFile, TextsReadBackAsTheSamePictureOnce) {
    Texts texts;
    const auto bytes = Bytes(texts.emf);
    HENHMETAFILE back = Read(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(EnhMetaFileMarkCount(back), EnhMetaFileMarkCount(texts.emf));
    const auto original = Played(texts.emf, 200, 120);
    EXPECT_EQ(Played(back, 200, 120), original);
    EXPECT_EQ(Bytes(back), bytes);
    EXPECT_GT(std::count(original.begin(), original.end(), kInk), 200);

    HENHMETAFILE former = Read(EmfWithout(bytes, 84));
    ASSERT_NE(former, nullptr);
    EXPECT_EQ(EnhMetaFileMarkCount(former), EnhMetaFileMarkCount(texts.emf));
    EXPECT_EQ(Played(former, 200, 120), original);
    DeleteEnhMetaFile(former);

    HENHMETAFILE records = Read(EmfWithout(bytes, 70));
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(Played(records, 200, 120), original);
    EXPECT_EQ(EmfTexts(Bytes(records)).size(), 5u);
    DeleteEnhMetaFile(records);

    // Played into another metafile, scaled, the texts stay texts at the new size.
    const RECT frame{0, 0, MulDiv(400, 50800, 1920), MulDiv(240, 50800, 1920)};
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    const RECT twice{0, 0, 400, 240};
    PlayEnhMetaFile(dc, back, &twice);
    HENHMETAFILE larger = CloseEnhMetaFile(dc);
    const auto enlarged = EmfTexts(Bytes(larger));
    ASSERT_EQ(enlarged.size(), 5u);
    EXPECT_EQ(enlarged[1].reference.x, 40);
    EXPECT_EQ(enlarged[1].reference.y, 120);
    EXPECT_EQ(enlarged[1].dx, (std::vector<std::int32_t>{16, 18, 16}));
    EXPECT_EQ(enlarged[1].rect.left, 36);
    EXPECT_EQ(enlarged[1].rect.bottom, 130);
    EXPECT_EQ(enlarged[0].font.lfHeight, -28);
    EXPECT_EQ(enlarged[3].font.lfEscapement, 900);
    DeleteEnhMetaFile(larger);
    DeleteEnhMetaFile(back);
}

// The glyph comment of the first text in a file: where its glyph places stand.
std::vector<std::size_t> GlyphPlaces(const std::vector<BYTE>& b) {
    auto u32 = [&](std::size_t at) { return platform::gdi::testing::EmfU32(b, at); };
    for (std::size_t at = 0; at + 8 <= b.size() && u32(at + 4) >= 8; at += u32(at + 4)) {
        if (u32(at) != 70 || std::memcmp(&b[at + 12], "VtGl", 4) != 0) continue;
        const std::size_t name = at + 16 + 40;
        const std::size_t count = name + u32(name - 4);
        std::vector<std::size_t> places;
        for (std::size_t i = 0; i < u32(count); ++i) places.push_back(count + 4 + 24 * i + 4);
        return places;
    }
    return {};
}

void SetDouble(std::vector<BYTE>& b, std::size_t at, double v) {
    std::memcpy(&b[at], &v, 8);
}

// A text's spacing from glyphs placed far away: a file we wrote, its glyph places edited
// to a million kilometres either way, gives its glyphs in their order (the difference of
// two far places overflowed 32 bits); a turned text drawn near 10^35 is written alike
// from the second writing on (its last spacing changed at every writing: no double held
// the pen's place after it, so far away, to the pixel).
TEST(EmfFile, TextsPlacedFarAwayKeepTheirSpacing) {
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    HFONT font = Font("ＭＳ ゴシック", -14);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    const WCHAR chars[] = {u'A', u'B', u'C'};
    ExtTextOutW(dc, 10, 20, 0, nullptr, chars, 3, nullptr);
    SetGraphicsMode(dc, GM_ADVANCED);
    HFONT turned = Font("ＭＳ ゴシック", -14, 1632);
    SelectObject(dc, turned);
    const XFORM far{1, 0, 0, 1, 0, 7e35f};
    SetWorldTransform(dc, &far);
    const INT spacing[3] = {124495, 124495, 124495};
    ExtTextOutW(dc, 10, 20, 0, nullptr, chars, 3, spacing);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteObject(turned);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    ASSERT_NE(emf, nullptr);
    ASSERT_EQ(EnhMetaFileMarkCount(emf), 2);

    auto edited = Bytes(emf);
    const auto places = GlyphPlaces(edited);
    ASSERT_EQ(places.size(), 3u);
    SetDouble(edited, places[1], -1e12);
    SetDouble(edited, places[2], 1e12);
    HENHMETAFILE read = Read(edited);
    ASSERT_NE(read, nullptr);
    const auto texts = EmfTexts(Bytes(read));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_LT(texts[0].dx[0], 0);
    EXPECT_GT(texts[0].dx[1], 0);

    const auto first = Bytes(read);
    HENHMETAFILE back = Read(first);
    const auto second = Bytes(back);
    HENHMETAFILE again = Read(second);
    EXPECT_EQ(EnhMetaFileMarkCount(again), 2);
    EXPECT_TRUE(Bytes(again) == second);
    EXPECT_EQ(EmfTexts(second)[1].dx, EmfTexts(first)[1].dx);
    for (HENHMETAFILE h : {emf, read, back, again}) DeleteEnhMetaFile(h);
}

using platform::files::Installed;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// LibreOffice reads the texts of our file as texts: its PDF holds their characters.
TEST(EmfFile, LibreOfficeShowsTheTexts) {
    if (!Installed("soffice") || !Installed("pdftotext"))
        GTEST_SKIP() << "soffice (libreoffice-draw-nogui) or pdftotext (poppler-utils) is not installed";
    platform::files::TestFolder folder("emf_texts_soffice");
    Texts texts;
    const auto bytes = Bytes(texts.emf);
    std::ofstream(folder.path() + "/texts.emf", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(platform::files::ConvertedByLibreOffice(folder.path(), "pdf", "texts.emf"))
        << ReadText(folder.path() + "/log.txt");
    ASSERT_EQ(std::system(("cd '" + folder.path() + "' && pdftotext texts.pdf texts.txt").c_str()), 0);
    const std::string text = ReadText(folder.path() + "/texts.txt");
    for (const char* expected : {"図面 A1", "EMF", "MID 42", "UP", "SCALED"})
        EXPECT_NE(text.find(platform::text::ToUtf8(expected)), std::string::npos) << expected << " in\n" << text;
}

}  // namespace
