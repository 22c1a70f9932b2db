/*
 * Tests the thumbnail block by building it, reading it back and comparing sizes and pixels. For
 * the reading tests Filled paints a picture, BlockOf packs several, FigureFile puts the block
 * behind a minimal file head, and Write or MemoryStream hands it to the reader; damaged copies
 * must be refused. The later tests bind a figure, make the pictures into its extra data and read
 * them from there. The default size list is static, so a test that changes it must put it back for
 * those that follow.
 */
#include "cad/kernel/figure/fig_thumbnail.h"

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/elem/dt_elem.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_testing.h"
#include "cad/kernel/figure/qo_layer.h"
#include "platform/files/test_folder.h"
#include "platform/gdi/png_testing.h"
#include "platform/gdi/dib_dc_testing.h"

namespace {

// A 24-bit picture filled with one colour, as a figure's paper colour fills it before
// the figure is drawn.
HBITMAP Filled(int width, int height, COLORREF colour) {
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{40, width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(colour);
    const RECT all{0, 0, width, height};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    // The bitmap is released from the context before that is deleted, so the caller can select it
    // elsewhere and must delete it.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

// The background differs from the picture colours used below, so a pixel tells whether it comes
// from a picture or from the bars beside it. BuildBlock compresses the pixels into its own string,
// and the bitmaps can go at once.
std::string BlockOf(const std::vector<SIZE>& sizes, COLORREF colour) {
    std::vector<HBITMAP> pictures;
    for (const SIZE& s : sizes) pictures.push_back(Filled(s.cx, s.cy, colour));
    std::string block = CQoFigThumbnail::BuildBlock(pictures, RGB(1, 2, 3));
    for (HBITMAP b : pictures) DeleteObject(b);
    return block;
}

// A figure file's head: the archive's 0 and "Quask", the format at 27, the block's
// position at 2542; the block `gap` bytes after that position.
std::string FigureFile(std::uint32_t format, const std::string& block, std::size_t gap = 9,
                       const std::string& protect = "") {
    std::string file(3000, '\0');
    std::memcpy(&file[4], "Quask", 5);
    std::memcpy(&file[27], &format, 4);
    // The position counts without the protect prefix. With a prefix the block therefore lies its
    // length plus the gap behind 2900, and the sum must stay below the 64 bytes that the reader
    // searches.
    const std::uint32_t at = 2900;
    std::memcpy(&file[2542], &at, 4);
    // With the default gap this shortens the 3000 bytes to 2909, where the block then starts. The
    // fields set above all lie before that.
    file.resize(at + gap);
    file += block;
    return protect + file;
}

std::string Write(const platform::files::TestFolder& folder, const std::string& name, const std::string& bytes) {
    std::string path = folder.path() + "/" + name;
    // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
    // closed before a test opens it.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

using platform::gdi::testing::BitmapPixel;

TEST(FigThumbnail, DefaultSizes) {
    const std::vector<std::pair<int, int>> expected = {{48, 24}, {96, 48}, {128, 64}, {192, 96}, {256, 128}, {512, 256}};
    std::vector<std::pair<int, int>> got;
    // The area is twice as wide as high, so the width takes the default size and the height is
    // half of it.
    for (const SIZE& s : CQoFigThumbnail::DefaultSizesFor(200, 100)) got.emplace_back(s.cx, s.cy);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(CQoFigThumbnail::DefaultSizesFor(100, 300)[0].cx, 16);  // tall: 48 high

    // Unsorted and with a repeat, to show both the order and the dropping of repeats.
    int sizes[] = {96, 48, 96};
    EXPECT_EQ(CQoFigThumbnail::SetDefaultSize(3, sizes), 1);
    const int* list = CQoFigThumbnail::pGetDefaultSize();
    EXPECT_EQ(list[0], 48);
    EXPECT_EQ(list[1], 96);
    EXPECT_EQ(list[2], -1);
    // An empty list is just the end mark, and no sizes come from it.
    CQoFigThumbnail::SetDefaultSize(0, nullptr);
    EXPECT_EQ(CQoFigThumbnail::pGetDefaultSize()[0], -1);
    EXPECT_TRUE(CQoFigThumbnail::DefaultSizesFor(200, 100).empty());
    // Puts the initial sizes back, on which the tests of a bound figure rely.
    int initial[] = {48, 96, 128, 192, 256, 512};
    CQoFigThumbnail::SetDefaultSize(6, initial);
}

TEST(FigThumbnail, BlockAsStored) {
    const std::string block = BlockOf({{2, 1}}, RGB(255, 0, 0));
    // 20 bytes of header, 24 of one entry and 8 around the data are the least a block with one
    // picture can have. This stops the test before the copies below would read past a shorter one.
    ASSERT_GE(block.size(), 20u + 24 + 8);
    EXPECT_EQ(block.substr(0, 12), std::string("THUMBNAIL\0\0\0", 12));
    _tFigThumbnailRec entry{};
    std::memcpy(&entry, &block[20], 24);
    EXPECT_EQ(entry.width, 2);
    EXPECT_EQ(entry.height, 1);
    EXPECT_EQ(entry.bits, 24);
    // The entry names the picture's "ZCmp" mark, the first picture right behind the entries.
    EXPECT_EQ(entry.offset, 20u + 24);
    EXPECT_EQ(block.substr(entry.offset, 4), "ZCmp");
    // The 8 are the mark before the data and the four zeros after it, so no byte of the block is
    // unaccounted for.
    EXPECT_EQ(block.size(), 20u + 24 + 8 + entry.length);
    // After the mark and its zeros come the version, 100, and the count, 1, low byte first.
    const unsigned char head[16] = {'T', 'H', 'U', 'M', 'B', 'N', 'A', 'I', 'L', 0, 0, 0, 100, 0, 1, 0};
    EXPECT_EQ(std::memcmp(block.data(), head, 16), 0);
    // A COLORREF keeps red in its lowest byte, so the colour 1, 2, 3 is stored in that order with
    // a zero behind it.
    EXPECT_EQ(block.substr(16, 4), std::string("\x01\x02\x03\x00", 4));
}

TEST(FigThumbnail, ReadFromFilesAndStreams) {
    platform::files::TestFolder folder("thumb");
    std::vector<SIZE> square;
    for (int d : {48, 96, 128, 192, 256, 512}) square.push_back({d, d});
    const std::string block = BlockOf(square, RGB(0, 0, 160));
    // The lowest format that the reader accepts.
    const std::string path = Write(folder, "a.qfg", FigureFile(0x01900000, block));

    CQoFigThumbnail thumbs;
    ASSERT_EQ(thumbs.OpenForFileRead(path.c_str()), 1);
    _tFigThumbnailRec* entries = nullptr;
    ASSERT_EQ(thumbs.GetThumbNailBlock(&entries), 6);
    EXPECT_EQ(entries[5].width, 512);
    // The call sets -1 or an entry number, so -2 would show that it left the index alone.
    int index = -2;
    // 10 % over 100 allows 110 pixels: 128 is too large and 96 is the largest that fits. It is
    // then stretched to 100 by 100, so the centre shows the picture.
    HBITMAP fit = thumbs.GetThumbNailBitmap(100, 100, 0xFFFFFF, &index, 0);
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(index, 1);  // the 96-pixel picture
    EXPECT_EQ(BitmapPixel(fit, 50, 50), RGB(0, 0, 160));
    DeleteObject(fit);
    // At most 44 pixels are allowed here, less than the smallest picture's 48.
    fit = thumbs.GetThumbNailBitmap(40, 40, 0x1FFFFF, &index, 0);
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(index, 0);  // none fits: the first
    DeleteObject(fit);
    // A wide request letterboxes the square picture in the block's background.
    fit = thumbs.GetThumbNailBitmap(200, 100, 0x1FFFFF, &index, 0);
    ASSERT_NE(fit, nullptr);
    // The 96-pixel picture is scaled to 100 by 100 and centred, so it covers x from 50 to 149.
    // Pixel 10 lies in the left bar and pixel 100 in the picture.
    EXPECT_EQ(BitmapPixel(fit, 10, 50), RGB(1, 2, 3));
    EXPECT_EQ(BitmapPixel(fit, 100, 50), RGB(0, 0, 160));
    DeleteObject(fit);
    for (int i = 0; i < 6; ++i) {
        HBITMAP b = thumbs.GetThumbNailBitmap(i);
        ASSERT_NE(b, nullptr) << i;
        DIBSECTION ds{};
        GetObjectA(b, sizeof ds, &ds);
        EXPECT_EQ(ds.dsBm.bmWidth, square[i].cx);
        // Written out to be looked at.
        std::vector<std::uint8_t> rgb;
        platform::gdi::testing::RgbImage image{ds.dsBm.bmWidth, ds.dsBm.bmHeight, {}};
        for (int y = 0; y < ds.dsBm.bmHeight; ++y)
            for (int x = 0; x < ds.dsBm.bmWidth; ++x) {
                COLORREF c = BitmapPixel(b, x, y);
                image.rgb.push_back(GetRValue(c));
                image.rgb.push_back(GetGValue(c));
                image.rgb.push_back(GetBValue(c));
            }
        EXPECT_TRUE(platform::gdi::testing::WritePng(folder.path() + "/thumb" + std::to_string(i) + ".png", image));
        DeleteObject(b);
    }
    // Six pictures have the numbers 0 to 5, so this is the first number past the end.
    EXPECT_EQ(thumbs.GetThumbNailBitmap(6), nullptr);
    thumbs.Close();
    EXPECT_EQ(thumbs.GetThumbNailBlock(nullptr), -1);

    // Twenty thumbnails, behind a protect header.
    std::vector<SIZE> twenty;
    // The sizes grow from 4 by 2 to 80 by 40, and twenty is the most that a block may hold.
    for (int i = 1; i <= 20; ++i) twenty.push_back({4 * i, 2 * i});
    // 14 bytes of mark, a length byte of 3, the three bytes it counts and 4 more put the archive
    // at 22.
    const std::string protect = std::string("\rXX_Protect_XX", 14) + '\x03' + "abc" + std::string(4, '\0');
    // The prefix of 22 and the gap of 40 put the mark 62 bytes behind the stored position, close
    // to the end of the searched 64.
    const std::string many = Write(folder, "b.qfg", FigureFile(0x02260000, BlockOf(twenty, RGB(0, 200, 0)), 40, protect));
    ASSERT_EQ(thumbs.OpenForFileRead(many.c_str()), 1);
    EXPECT_EQ(thumbs.GetThumbNailBlock(nullptr), 20);
    HBITMAP last = thumbs.GetThumbNailBitmap(19);
    ASSERT_NE(last, nullptr);
    // The corner farthest from the origin in the 80 by 40 picture.
    EXPECT_EQ(BitmapPixel(last, 79, 39), RGB(0, 200, 0));
    DeleteObject(last);

    // Older formats keep no thumbnail position.
    const std::string old = Write(folder, "c.qfg", FigureFile(0x01360000, block));
    EXPECT_EQ(thumbs.OpenForFileRead(old.c_str()), 0);
    // The twenty thumbnails opened before are gone, because a refused file also empties the
    // object.
    EXPECT_EQ(thumbs.GetThumbNailBlock(nullptr), -1);
    EXPECT_EQ(thumbs.OpenForFileRead((folder.path() + "/none.qfg").c_str()), 0);
}

// A stream over bytes in memory.
class MemoryStream final : public platform::com::IStream {
public:
    explicit MemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}
    platform::com::HRESULT QueryInterface(const platform::com::IID&, void** object) override {
        *object = nullptr;
        return platform::com::E_NOINTERFACE;
    }
    // The tests keep the stream as a local variable, so the reference counts are constant and
    // Release deletes nothing.
    platform::com::ULONG AddRef() override { return 1; }
    platform::com::ULONG Release() override { return 1; }
    platform::com::HRESULT Read(void* to, platform::com::ULONG count, platform::com::ULONG* read) override {
        // A position past the end leaves 0 bytes to read. A short read returns S_FALSE, but the
        // reader under test goes by the number of bytes.
        const std::size_t n = std::min<std::size_t>(count, bytes_.size() - std::min(at_, bytes_.size()));
        std::memcpy(to, bytes_.data() + at_, n);
        at_ += n;
        if (read) *read = static_cast<platform::com::ULONG>(n);
        return n == count ? platform::com::S_OK : platform::com::S_FALSE;
    }
    platform::com::HRESULT Write(const void*, platform::com::ULONG, platform::com::ULONG*) override {
        return platform::com::E_NOTIMPL;
    }
    platform::com::HRESULT Seek(std::int64_t move, std::uint32_t origin, std::uint64_t* position) override {
        // Origin 0 counts from the start, 1 from the current position and any other value from the
        // end.
        std::int64_t base = origin == 0 ? 0 : origin == 1 ? static_cast<std::int64_t>(at_) : static_cast<std::int64_t>(bytes_.size());
        if (base + move < 0) return platform::com::E_INVALIDARG;
        // A position past the end is accepted, and the next Read then gives nothing.
        at_ = static_cast<std::size_t>(base + move);
        if (position) *position = at_;
        return platform::com::S_OK;
    }

private:
    std::string bytes_;
    std::size_t at_ = 0;
};

TEST(FigThumbnail, ReadFromAStreamAndDamagedBlocks) {
    const std::string block = BlockOf({{48, 24}, {96, 48}}, RGB(90, 90, 90));
    MemoryStream stream(FigureFile(0x01900000, block));
    CQoFigThumbnail thumbs;
    ASSERT_EQ(thumbs.OpenForStreamRead(&stream), 1);
    EXPECT_EQ(thumbs.GetThumbNailBlock(nullptr), 2);
    HBITMAP b = thumbs.GetThumbNailBitmap(1);
    ASSERT_NE(b, nullptr);
    // The last pixel of the 96 by 48 picture, which is read from the second entry.
    EXPECT_EQ(BitmapPixel(b, 95, 47), RGB(90, 90, 90));
    DeleteObject(b);

    // Each case overwrites a few bytes of a good block, so that the named value alone is wrong.
    // Version 200 and count 21 are one above the largest accepted, and count 0 is one below the
    // smallest.
    struct Case {
        const char* what;
        std::size_t at;  // within the block
        std::string bytes;
    } cases[] = {
        {"no mark", 0, "X"},
        {"version 200", 12, std::string("\xC8\x00", 2)},
        {"count 21", 14, std::string("\x15\x00", 2)},
        {"count 0", 14, std::string("\x00\x00", 2)},
    };
    // The same object is opened again and again, since an open does not depend on what the object
    // held before.
    for (const Case& c : cases) {
        std::string damaged = block;
        damaged.replace(c.at, c.bytes.size(), c.bytes);
        MemoryStream s(FigureFile(0x01900000, damaged));
        EXPECT_EQ(thumbs.OpenForStreamRead(&s), 0) << c.what;
    }
    // A picture without its "ZCmp" mark, or cut short, gives no bitmap.
    std::string unmarked = block;
    // Behind two entries the first picture's mark stands at 20 + 48 = 68. Opening still succeeds,
    // because a picture's mark is checked when its bitmap is asked for.
    unmarked.replace(20 + 48, 4, "XXXX");
    MemoryStream s1(FigureFile(0x01900000, unmarked));
    ASSERT_EQ(thumbs.OpenForStreamRead(&s1), 1);
    EXPECT_EQ(thumbs.GetThumbNailBitmap(0), nullptr);
    // Blocks this system wrote before named the compressed bytes behind the mark.
    std::string older = block;
    for (int i = 0; i < 2; ++i) {
        _tFigThumbnailRec entry{};
        std::memcpy(&entry, &older[20 + 24 * i], 24);
        // Moves the offset from the mark to the data behind it. The length that the reader works
        // out grows by 4 as well and then reaches the end of the block as built.
        entry.offset += 4;
        std::memcpy(&older[20 + 24 * i], &entry, 24);
    }
    MemoryStream older1(FigureFile(0x01900000, older + std::string(4, '\0')));
    ASSERT_EQ(thumbs.OpenForStreamRead(&older1), 1);
    HBITMAP back = thumbs.GetThumbNailBitmap(1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(BitmapPixel(back, 95, 47), RGB(90, 90, 90));
    DeleteObject(back);
    // The reader can do without the last 4 bytes of a built block; with 20 cut off, 16 that it
    // needs are gone, and the open itself fails.
    MemoryStream s2(FigureFile(0x01900000, block.substr(0, block.size() - 20)));
    EXPECT_EQ(thumbs.OpenForStreamRead(&s2), 0);
    // A picture larger than its compressed bytes can give is refused before it is made.
    std::string huge = block;
    // Only the width and height change. Such a picture takes 3,221,127,168 bytes, for which more
    // than 3 million compressed bytes would be needed, far more than the entry's length. Opening
    // does not look at picture sizes, so the refusal comes with the bitmap.
    huge.replace(20, 4, std::string("\xFF\x7F\xFF\x7F", 4));  // 32767 x 32767
    MemoryStream s3(FigureFile(0x01900000, huge));
    ASSERT_EQ(thumbs.OpenForStreamRead(&s3), 1);
    EXPECT_EQ(thumbs.GetThumbNailBitmap(0), nullptr);
}

}  // namespace

namespace {

// Thumbnails of a bound figure: made in the default sizes for its sheet into its extra
// data, read back from there, and removed.
TEST(FigThumbnail, MadeIntoTheFiguresExtraData) {
    CTestSettingsFig fig;
    DRect sheet{{0, 0}, {200, 100}};
    fig.figInt.SetArea(&sheet, 0);
    ColorInfo* colours = fig.figInt.RefColorInfo();
    // Sets the paper through the same pen and palette lookup that MakeThumbNailBlock uses.
    colours->Palette[colours->SysPen[0].SysPenIndex & 0xFF] = RGB(10, 20, 30);
    CQoFigThumbnail thumbnails(&fig);
    // A count of 0 without sizes asks for the six default sizes, fitted to the sheet of 200 by
    // 100.
    ASSERT_EQ(thumbnails.MakeThumbNailBlock(0, nullptr), 6);
    _tFigThumbnailRec* entries = nullptr;
    ASSERT_EQ(thumbnails.GetThumbNailBlock(&entries), 6);
    const int expected[6][2] = {{48, 24}, {96, 48}, {128, 64}, {192, 96}, {256, 128}, {512, 256}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(entries[i].width, expected[i][0]);
        EXPECT_EQ(entries[i].height, expected[i][1]);
    }
    EXPECT_EQ(fig.extraDataCtrl.GetData("FigTumbNail")->IsNoCompressOnSave(), 1);
    HBITMAP picture = thumbnails.GetThumbNailBitmap(1);
    ASSERT_NE(picture, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    // Nothing is drawn at this corner, so the pixel must be the paper set above.
    EXPECT_EQ(GetPixel(dc, 95, 47), RGB(10, 20, 30));  // the paper
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(picture);

    const SIZE two[] = {{30, 20}, {0, 5}, {60, 40}};  // the second ends the list
    // The new block replaces the six pictures made before; it is not added to them.
    EXPECT_EQ(thumbnails.MakeThumbNailBlock(3, two), 1);
    EXPECT_EQ(thumbnails.GetThumbNailBlock(nullptr), 1);

    EXPECT_EQ(thumbnails.DeleteAllThumbnail(), 1);
    // The first call took the record away, so the second finds nothing to remove.
    EXPECT_EQ(thumbnails.DeleteAllThumbnail(), 0);
    EXPECT_EQ(thumbnails.GetThumbNailBlock(nullptr), -1);

    // An empty default list removes them.
    ASSERT_EQ(thumbnails.MakeThumbNailBlock(0, nullptr), 6);
    // The pointer leads to the static list itself, so its six sizes and end mark are copied before
    // the next call overwrites them.
    const std::vector<int> kept(CQoFigThumbnail::pGetDefaultSize(), CQoFigThumbnail::pGetDefaultSize() + 7);
    CQoFigThumbnail::SetDefaultSize(0, nullptr);
    // The empty list begins with -1, and a negative first size leads to removal. The 0 is
    // therefore no failure, as the missing record on the next line shows.
    EXPECT_EQ(thumbnails.MakeThumbNailBlock(0, nullptr), 0);
    EXPECT_EQ(fig.extraDataCtrl.GetData("FigTumbNail"), nullptr);
    // Leaves out the end mark, which SetDefaultSize writes itself.
    std::vector<int> restore(kept.begin(), kept.end() - 1);
    CQoFigThumbnail::SetDefaultSize(static_cast<int>(restore.size()), restore.data());

    CQoFigThumbnail unbound;
    // The missing figure is reported before sizes or compression are looked at.
    EXPECT_EQ(unbound.MakeThumbNailBlock(0, nullptr), -9);
    EXPECT_EQ(unbound.DeleteAllThumbnail(), 0);
}

}  // namespace

namespace {

// The pixels of a picture that differ from the colour; written out as PNG to be looked at.
int CountOtherThan(HBITMAP picture, COLORREF colour, const std::string& png) {
    DIBSECTION ds{};
    GetObjectA(picture, sizeof ds, &ds);
    platform::gdi::testing::RgbImage image{ds.dsBm.bmWidth, ds.dsBm.bmHeight, {}};
    int other = 0;
    for (int y = 0; y < ds.dsBm.bmHeight; ++y)
        for (int x = 0; x < ds.dsBm.bmWidth; ++x) {
            const COLORREF c = BitmapPixel(picture, x, y);
            // The comparison is exact, so a pixel that differs from the paper by one step in one
            // channel counts too.
            if (c != colour) ++other;
            image.rgb.push_back(GetRValue(c));
            image.rgb.push_back(GetGValue(c));
            image.rgb.push_back(GetBValue(c));
        }
    EXPECT_TRUE(platform::gdi::testing::WritePng(png, image));
    return other;
}

// The thumbnails show the figure drawn over its paper: a line across 90 % of the sheet,
// drawn in the dashes of its line style, adds at least a third of a picture's width of
// pixels to what the empty sheet shows.
TEST(FigThumbnail, PicturesShowTheFiguresDrawing) {
    platform::files::TestFolder folder("thumb_drawn");
    int counts[2][6]{};
    // The two rounds differ only in the line. Whatever the empty sheet shows besides its paper is
    // counted in both and drops out of the difference.
    for (int withLine = 0; withLine < 2; ++withLine) {
        // A new figure in each round keeps the line and the extra data of one round out of the
        // other.
        CQoFig fig{-1, DefaultFigServices()};
        ShowOnSheet(fig, DRect{{0, 0}, {200, 100}});
        if (withLine)
            fig.GetDtbCtrl()->Write(fig.GetDtbCtrl()->FindName(kStandardDtbName), 0,
                                    DtLine{{10, 50}, {190, 50}}, LinAttr{1, 1, 1, 0, 0, 0});
        // The paper is read from the figure, so the count does not depend on which colour a new
        // figure has.
        const ColorInfo* colours = fig.GetFigInt()->RefColorInfo();
        const COLORREF paper = colours->Palette[colours->SysPen[0].SysPenIndex & 0xFF];
        CQoFigThumbnail thumbnails(&fig);
        // The six default sizes must be in force here, since the arrays of counts and widths have
        // six places.
        ASSERT_EQ(thumbnails.MakeThumbNailBlock(0, nullptr), 6);
        for (int i = 0; i < 6; ++i) {
            HBITMAP picture = thumbnails.GetThumbNailBitmap(i);
            ASSERT_NE(picture, nullptr) << i;
            counts[withLine][i] = CountOtherThan(
                picture, paper,
                folder.path() + "/thumb" + std::to_string(withLine) + "_" + std::to_string(i) + ".png");
            DeleteObject(picture);
        }
    }
    const int widths[6] = {48, 96, 128, 192, 256, 512};
    // The line runs from 10 to 190 on a sheet 200 wide, about 43 pixels in the smallest picture
    // and 460 in the largest. At least 16 and 170 must appear, which leaves room for the gaps
    // between dashes.
    for (int i = 0; i < 6; ++i)
        EXPECT_GE(counts[1][i] - counts[0][i], widths[i] / 3) << widths[i];
}

}  // namespace

