/*
 * Checks CQoDIB through its public methods: creating, attaching and detaching images, reading and
 * writing pixels, pens, palettes, settings and the copying of device bitmaps. Most tests build a
 * small image whose pixels are known, run one operation and read single pixels back. In palette
 * images the rgbReserved byte of a pixel carries its palette index, and many checks rest on that.
 * Blocks and bitmaps that an image does not own are freed by the test itself.
 */
#include "cad/kernel/image/dib.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/win/system/global_memory.h"

namespace {

using namespace platform::win;

// Takes red, green, blue, while RGBQUAD stores blue first. The last argument is the palette index
// when the colour is meant for a palette image.
RGBQUAD Quad(int r, int g, int b, int reserved = 0) {
    return RGBQUAD{static_cast<BYTE>(b), static_cast<BYTE>(g), static_cast<BYTE>(r),
                   static_cast<BYTE>(reserved)};
}
// Compares all four bytes, so two equal colours with different palette indexes are not the same.
bool Same(RGBQUAD a, RGBQUAD b) {
    return std::memcmp(&a, &b, 4) == 0;
}

// A depth of 15 is stored as 16 bits without masks, while 16 carries bit-field masks that begin
// with 0xF800. Up to 8 bits, colour 0 asks for a grey table and makes the image monotone.
TEST(CQoDIB, NewImagesByBitCount) {
    struct Case {
        int bits, colour;
        int storedBits;
        unsigned compression;
        unsigned mask0;
        int mono;
    } cases[] = {
        {1, 0, 1, 0, 0, 1},   {4, 0, 4, 0, 0, 1},         {8, 0, 8, 0, 0, 1},
        {8, 1, 8, 0, 0, 0},   {15, 0, 16, 0, 0, 0},       {16, 0, 16, 3, 0xF800, 0},
        {24, 0, 24, 0, 0, 0}, {32, 0, 32, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CQoDIB dib;
        ASSERT_EQ(dib.CreateNewDIB(c.bits, 5, 3, c.colour), 0) << c.bits;
        EXPECT_EQ(dib.GetBitCount(), c.storedBits);
        EXPECT_EQ(dib.GetBitmapInfoHeader()->biCompression, c.compression) << c.bits;
        std::uint32_t mask0 = 0;
        std::memcpy(&mask0, dib.GetBitmapInfo()->bmiColors, 4);
        // Below 15 bits this place holds the first palette colour, not a mask.
        if (c.bits >= 15) {
            EXPECT_EQ(mask0, c.mask0) << c.bits;
        }
        EXPECT_EQ(dib.IsMonoTone(), c.mono) << c.bits;
        // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, so (120 + 31) / 32 * 4
        // gives 16 bytes.
        EXPECT_EQ(dib.GetLineBytes(), (5u * c.storedBits + 31) / 32 * 4);
        EXPECT_EQ(dib.IsCopyed(), 1);
        // White everywhere: every byte 0xFF.
        for (std::uint32_t i = 0; i < dib.GetLineBytes() * 3; ++i)
            ASSERT_EQ(dib.GetPixelBits()[i], 0xFF);
    }
    CQoDIB dib;
    // Bad arguments give -1: a zero width, an unsupported depth and a negative height. The size
    // below is well formed but needs 2^42 bytes, so it fails later and with another code.
    EXPECT_EQ(dib.CreateNewDIB(8, 0, 5, 0), -1);
    EXPECT_EQ(dib.CreateNewDIB(2, 5, 5, 0), -1);
    EXPECT_EQ(dib.CreateNewDIB(8, 5, -1, 0), -1);
    // A section too large to make is reported, not taken for success.
    EXPECT_EQ(dib.CreateNewDIB(32, 1 << 20, 1 << 20, 0), -1002);
    EXPECT_EQ(dib.GetPixelBits(), nullptr);
}

TEST(CQoDIB, PixelsReadBackAtEveryDepth) {
    for (int bits : {1, 4, 8, 15, 16, 24, 32}) {
        CQoDIB dib;
        ASSERT_EQ(dib.CreateNewDIB(bits, 9, 4, 0), 0);
        // Palette depths write index 0, which is black in the standard tables. At 15 bits the deep
        // colour becomes 31, 8 and 1 in five-bit fields; 31 is the top of its field and reads back
        // as 0xFF.
        RGBQUAD c = bits <= 8 ? Quad(0, 0, 0, 0) : Quad(0xF8, 0x40, 0x08);
        EXPECT_EQ(dib.sSetPixel(7, 2, c), 0);
        RGBQUAD got = dib.GetPixel(7, 2);
        if (bits <= 8) {
            EXPECT_EQ(got.rgbReserved, 0) << bits;
            EXPECT_TRUE(Same(got, Quad(0, 0, 0, 0))) << bits;
        } else {
            // A 16-bit field of 0xF8 gets its low bits filled; bytes stay as they are.
            EXPECT_EQ(got.rgbRed, bits <= 16 ? 0xFF : 0xF8) << bits;
            EXPECT_EQ(got.rgbGreen, 0x40) << bits;
            EXPECT_EQ(got.rgbBlue, 0x08) << bits;
            EXPECT_EQ(got.rgbReserved, 0);
        }
        // The neighbour is untouched.
        RGBQUAD white = dib.GetPixel(6, 2);
        EXPECT_EQ(white.rgbRed, 255);
        // Column 9 and row 4 lie one past the edge of the 9 by 4 image. Outside coordinates give
        // -2, whereas an object without an image gives -1.
        EXPECT_EQ(dib.sSetPixel(9, 0, c), -2);
        EXPECT_EQ(dib.sSetPixel(0, 4, c), -2);
    }
    CQoDIB empty;
    EXPECT_TRUE(Same(empty.GetPixel(0, 0), Quad(255, 255, 255, 255)));
    EXPECT_EQ(empty.sSetPixel(0, 0, Quad(0, 0, 0)), -1);
}

TEST(CQoDIB, OneBitPixelGivesTableColourAndIndex) {
    CQoDIB dib;
    dib.CreateNewDIB(1, 10, 10, 0);
    EXPECT_TRUE(Same(dib.GetPixel(3, 3), Quad(255, 255, 255, 1)));
    // The colour passed is white, yet the pixel turns black: in a palette image the index in the
    // last byte decides.
    dib.sSetPixel(3, 3, Quad(255, 255, 255, 0));  // index 0 clears the bit
    EXPECT_TRUE(Same(dib.GetPixel(3, 3), Quad(0, 0, 0, 0)));
    EXPECT_TRUE(Same(dib.GetPixel(-1, 3), Quad(255, 255, 255, 255)));
    EXPECT_TRUE(Same(dib.GetPixel(3, 10), Quad(255, 255, 255, 255)));
    // Stored row of picture row 3 in a bottom-up image of 10 rows is 6.
    EXPECT_EQ(dib.GetPixel1(3, 6), 0);
    // GetPixel1 takes stored rows, so 3 means picture row 6 here, which is still white.
    EXPECT_EQ(dib.GetPixel1(3, 3), 1);
}

// A packed DIB in global memory: header, colour entries, bits.
HGLOBAL PackedDib(int bits, int w, int h, const std::vector<std::uint8_t>& rows) {
    // Up to 8 bits there are 2^bits colour entries; deeper images have none, so their bits follow
    // the header directly.
    int entries = bits <= 8 ? 1 << bits : 0;
    std::uint32_t line = (w * bits + 31) / 32 * 4;
    std::size_t size = 40 + 4 * entries + line * std::abs(h);
    HGLOBAL block = GlobalAlloc(GHND, size);
    // GHND memory starts as zeros, so a caller that passes no rows gets an image of zero bits.
    auto* p = static_cast<std::uint8_t*>(GlobalLock(block));
    BITMAPINFOHEADER head{40, w, h, 1, static_cast<WORD>(bits), 0, line * std::abs(h), 0, 0, 0, 0};
    std::memcpy(p, &head, 40);
    if (bits <= 8) CQoDIB::SetStdPallete(bits, 0, reinterpret_cast<RGBQUAD*>(p + 40));
    if (!rows.empty())
        std::memcpy(p + 40 + 4 * entries, rows.data(), std::min<std::size_t>(rows.size(), line * std::abs(h)));
    GlobalUnlock(block);
    return block;
}

TEST(CQoDIB, TopDownAndBottomUpTwinsAgree) {
    // Two rows of 8-bit grey: picture row 0 holds 10, 11; row 1 holds 20, 21.
    HGLOBAL up = PackedDib(8, 2, 2, {20, 21, 0, 0, 10, 11, 0, 0});
    // A negative height means top-down, so this twin lists the same picture rows in the opposite
    // order. Each row has two bytes of padding.
    HGLOBAL down = PackedDib(8, 2, -2, {10, 11, 0, 0, 20, 21, 0, 0});
    CQoDIB a, b;
    ASSERT_EQ(a.AttachDIB(up, 0), 1);
    ASSERT_EQ(b.AttachDIB(down, 0), 1);
    EXPECT_EQ(a.IsBottomup(), 1);
    EXPECT_EQ(b.IsBottomup(), 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            // The index read back is the stored grey byte: at (1, 1) it is 10 * 2 + 1 = 21 in both
            // twins.
            EXPECT_EQ(a.GetPixel(x, y).rgbReserved, 10 * (y + 1) + x);
            EXPECT_TRUE(Same(a.GetPixel(x, y), b.GetPixel(x, y)));
        }
    a.sSetPixel(1, 1, Quad(0, 0, 0, 99));
    b.sSetPixel(1, 1, Quad(0, 0, 0, 99));
    // The bits start after 40 bytes of header and 256 entries of 4 bytes. Picture row 1 is stored
    // first in the bottom-up block, so column 1 is byte 1; in the top-down block it is one 4-byte
    // row further on, at byte 5.
    EXPECT_EQ(static_cast<std::uint8_t*>(GlobalLock(up))[40 + 1024 + 1], 99);   // stored row 0
    EXPECT_EQ(static_cast<std::uint8_t*>(GlobalLock(down))[40 + 1024 + 5], 99); // stored row 1
    EXPECT_EQ(a.IsMonoTone(), 1);
    a.DestroyDIB();
    b.DestroyDIB();
    // Not owned: the caller's blocks live on.
    EXPECT_EQ(GlobalSize(up), 40u + 1024 + 8);
    GlobalFree(up);
    GlobalFree(down);
}

TEST(CQoDIB, AttachDIBRefusesBadBlocks) {
    HGLOBAL good = PackedDib(24, 3, 3, {});
    // Copies the good block and lets `change` spoil its header, so that each refusal below comes
    // from a single field.
    auto mutate = [&](auto change) {
        std::size_t size = GlobalSize(good);
        HGLOBAL copy = GlobalAlloc(GHND, size);
        std::memcpy(GlobalLock(copy), GlobalLock(good), size);
        change(static_cast<BITMAPINFOHEADER*>(GlobalLock(copy)));
        // Locks are counted: the copy was locked twice above and needs two unlocks, the good block
        // one.
        GlobalUnlock(copy);
        GlobalUnlock(copy);
        GlobalUnlock(good);
        return copy;
    };
    CQoDIB dib;
    EXPECT_EQ(dib.AttachDIB(nullptr, 0), 0);
    int dummy = 0;
    EXPECT_EQ(dib.AttachDIB(&dummy, 0), 0);  // not a global handle
    // A 3 by 3 image of 24 bits has rows of 12 bytes and so 36 bytes of bits; a height of 4000
    // would claim 48000.
    for (auto change : std::initializer_list<void (*)(BITMAPINFOHEADER*)>{
             [](BITMAPINFOHEADER* h) { h->biSize = 108; },
             [](BITMAPINFOHEADER* h) { h->biWidth = 0; },
             [](BITMAPINFOHEADER* h) { h->biHeight = 0; },
             [](BITMAPINFOHEADER* h) { h->biPlanes = 2; },
             [](BITMAPINFOHEADER* h) { h->biBitCount = 2; },
             [](BITMAPINFOHEADER* h) { h->biHeight = 4000; },  // more rows than the block
         }) {
        HGLOBAL bad = mutate(change);
        EXPECT_EQ(dib.AttachDIB(bad, 0), 0);
        GlobalFree(bad);
    }
    // The second argument asks for a copy. The image then owns a block of its own, and both blocks
    // have to be freed at the end.
    ASSERT_EQ(dib.AttachDIB(good, 1), 1);
    EXPECT_NE(dib.GetDIBHandle(), good);  // a copy, owned
    EXPECT_EQ(dib.IsCopyed(), 1);
    void* handle = dib.Detach();
    EXPECT_EQ(dib.GetDIBHandle(), nullptr);
    EXPECT_GT(GlobalSize(handle), 0u);  // given away, not freed
    GlobalFree(handle);
    GlobalFree(good);
}

TEST(CQoDIB, DetachOfABitmapKeepsItAlive) {
    CQoDIB dib;
    dib.CreateNewDIB(8, 4, 4, 0);
    HBITMAP bitmap = dib.GetBitmapHandle();
    // Detach hands over the handle and leaves the object empty, so the bitmap has to be deleted by
    // the caller.
    EXPECT_EQ(dib.Detach(), static_cast<void*>(bitmap));
    EXPECT_EQ(dib.GetBitmapHandle(), nullptr);
    EXPECT_EQ(dib.GetWidth(), 0);
    EXPECT_TRUE(cad::image::IsBitmap(bitmap));
    cad::image::DeleteBitmap(bitmap);
}

TEST(CQoDIB, CreateFromBitmapClipsThePart) {
    CQoDIB whole;
    // Picture row 1 is black at columns 0, 3, 6 and 9 and white elsewhere, a pattern that shows a
    // shift of one or two columns.
    whole.CreateNewDIB(1, 12, 5, 0);
    for (int x = 0; x < 12; ++x)
        if (x % 3 == 0) whole.sSetPixel(x, 1, Quad(0, 0, 0, 0));
    struct Case {
        int x, y, w, h;
        int width, height;
        POINT offset;
        int firstBlack;  // first black column of picture row 1 - y in the part
    } cases[] = {
        {-3, 0, 10, 0, 7, 5, {0, 0}, 0},  // columns 0..6, full height
        {2, 1, 100, 2, 10, 2, {2, 1}, 1},  // cut at the right edge; not on a byte edge
        {8, 0, 0, 0, 4, 5, {8, 0}, 1},
        {0, 0, 0, 0, 12, 5, {0, 0}, 0},  // nothing above 0: the whole bitmap
    };
    // A part is cut to the bitmap and the offset tells where it starts. Asking for 10 columns from
    // -3 leaves columns 0..6, so the width is 7 and the offset 0. A width or height of 0 reaches
    // to the far edge.
    for (const Case& c : cases) {
        CQoDIB part;
        ASSERT_EQ(part.CreateFromBitmap(whole.GetBitmapHandle(), c.x, c.y, c.w, c.h), 0);
        EXPECT_EQ(part.GetWidth(), c.width);
        EXPECT_EQ(part.GetHeight(), c.height);
        EXPECT_EQ(part.GetPartOffset().x, c.offset.x);
        EXPECT_EQ(part.GetPartOffset().y, c.offset.y);
        // Row 1 of the whole bitmap, counted from the top of the part.
        int row = 1 - c.offset.y;
        for (int x = 0; x < c.width; ++x)
            EXPECT_EQ(part.GetPixel(x, row).rgbReserved, (x + c.offset.x) % 3 == 0 ? 0 : 1)
                << c.x << "," << x;
    }
    CQoDIB part;
    EXPECT_EQ(part.CreateFromBitmap(nullptr, 0, 0, 0, 0), -1);
    EXPECT_EQ(part.CreateFromBitmap(whole.GetBitmapHandle(), 20, 0, 0, 0), -2);
}

// A plain number is a square pen of that size; an even size reaches one cell further left and up,
// so 4 covers -2..1. With a high word the low word is still the size and the high word picks the
// shape: 4 a horizontal line, 5 a vertical line, 1 a disc. A result of -1 does not prove that
// nothing was written, since the three-cell pens return it too.
TEST(CQoDIB, PenMarks) {
    // Cells written, as offsets from the pen's centre.
    struct Case {
        int pen;
        int result;
        int left, right, top, bottom;  // bounding box of the written cells
        int count;
    } cases[] = {
        {3, 0, -1, 1, -1, 1, 9},
        {4, 0, -2, 1, -2, 1, 16},
        {0x00040003, -1, -1, 1, 0, 0, 3},
        {0x00050003, -1, 0, 0, -1, 1, 3},
        {0x00020003, -1, -1, 1, -1, 1, 3},
        {0x00010005, 0, -2, 2, -2, 2, 13},  // disc of size 5: rows of 1, 3, 5, 3, 1
    };
    for (const Case& c : cases) {
        CQoDIB dib;
        dib.CreateNewDIB(8, 20, 20, 0);
        EXPECT_EQ(dib.SetPixel(10, 10, Quad(0, 0, 0), c.pen), c.result) << std::hex << c.pen;
        // The starting bounds lie outside the possible offsets of -10..9, so the first written
        // cell replaces them all.
        int count = 0, left = 99, right = -99, top = 99, bottom = -99;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                if (dib.GetPixel(x, y).rgbReserved == 0) {
                    ++count;
                    left = std::min(left, x - 10);
                    right = std::max(right, x - 10);
                    top = std::min(top, y - 10);
                    bottom = std::max(bottom, y - 10);
                }
        EXPECT_EQ(count, c.count) << std::hex << c.pen;
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
        EXPECT_EQ(top, c.top);
        EXPECT_EQ(bottom, c.bottom);
        // One mark counts as one change, however many cells it covers.
        EXPECT_EQ(dib.GetModifyedFlag(), 1);
    }
    CQoDIB dib;
    dib.CreateNewDIB(8, 4, 4, 0);
    EXPECT_EQ(dib.SetPixel(-5, -5, Quad(0, 0, 0), 1), -1);  // nothing inside
}

TEST(CQoDIB, ColourHelpers) {
    // A COLORREF holds red in its lowest byte, so 0x78 is red, 0x56 green and 0x34 blue. The top
    // byte survives the round trip in rgbReserved.
    RGBQUAD q = CQoDIB::COLORREFtoRGBQUAD(0x12345678);
    EXPECT_TRUE(Same(q, Quad(0x78, 0x56, 0x34, 0x12)));
    EXPECT_EQ(CQoDIB::RGBQUADtoCOLORREF(q), 0x12345678u);
    RGBQUAD table[3] = {Quad(0, 0, 0), Quad(100, 0, 0), Quad(0, 100, 0)};
    // Entry 1 differs by 40 and 60 in red and green, entry 2 by 60 and 40, so neither is nearer.
    EXPECT_EQ(CQoDIB::GetPalleteIndex(Quad(60, 60, 0), 3, table), 1);  // tie of 1 and 2: the lower
    EXPECT_EQ(CQoDIB::GetPalleteIndex(Quad(0, 90, 0), 3, table), 2);
    EXPECT_EQ(CQoDIB::GetPalleteIndex(Quad(0, 90, 0), 0, table), -1);
}

// One-bit tables ignore the colour flag. The four-bit and eight-bit colour tables are not prefixes
// of each other: entry 7 is grey 128 in the first and grey 192 in the second. A depth of 24 has no
// table and gives -1.
TEST(CQoDIB, StandardTables) {
    RGBQUAD t[256];
    struct Case {
        int bits, colour, index;
        RGBQUAD expected;
    } cases[] = {
        {1, 5, 0, Quad(0, 0, 0)},           {1, 0, 1, Quad(255, 255, 255)},
        {4, 0, 0, Quad(0, 0, 0)},           {4, 0, 1, Quad(0x1F, 0x1F, 0x1F)},
        {4, 0, 15, Quad(255, 255, 255)},    {8, 0, 77, Quad(77, 77, 77)},
        {4, 1, 1, Quad(128, 0, 0)},         {4, 1, 7, Quad(128, 128, 128)},
        {4, 1, 8, Quad(192, 192, 192)},     {4, 1, 12, Quad(0, 0, 255)},
        {4, 1, 15, Quad(255, 255, 255)},    {8, 1, 6, Quad(0, 128, 128)},
        {8, 1, 7, Quad(192, 192, 192)},     {8, 1, 8, Quad(192, 220, 192)},
        {8, 1, 9, Quad(240, 202, 166)},     {8, 1, 200, Quad(195, 32, 0)},
        {8, 1, 246, Quad(240, 251, 255)},   {8, 1, 247, Quad(164, 160, 160)},
        {8, 1, 248, Quad(128, 128, 128)},   {8, 1, 249, Quad(255, 0, 0)},
        {8, 1, 255, Quad(255, 255, 255)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CQoDIB::SetStdPallete(c.bits, c.colour, t), 1 << c.bits);
        EXPECT_TRUE(Same(t[c.index], c.expected)) << c.bits << "/" << c.colour << "/" << c.index;
    }
    EXPECT_EQ(CQoDIB::SetStdPallete(24, 0, t), -1);
}

TEST(CQoDIB, SettingsAndCounters) {
    CQoDIB::SetPropNaviOnOff(5);
    EXPECT_EQ(CQoDIB::GetPropNaviOnOff(), 1);
    // This setting is static and outlives the test, so it is left at 0.
    CQoDIB::SetPropNaviOnOff(0);
    EXPECT_EQ(CQoDIB::GetPropNaviOnOff(), 0);
    CQoDIB dib;
    dib.SetModifyedFlag(0);
    dib.SetModifyedFlag(0);
    // The flag counts and does not store its argument: passing 7 leaves 2, and -1 takes it back to
    // 0.
    dib.SetModifyedFlag(7);
    EXPECT_EQ(dib.GetModifyedFlag(), 2);
    dib.SetModifyedFlag(-1);
    EXPECT_EQ(dib.GetModifyedFlag(), 0);
    // The return is the method in force before the call. Passing -1 only asks, which is why the
    // next call still returns 3.
    EXPECT_EQ(dib.SetMappingMethod(3), 4);
    EXPECT_EQ(dib.SetMappingMethod(-1), 3);
    EXPECT_EQ(dib.SetMappingMethod(0), 3);
    EXPECT_DOUBLE_EQ(qoNormalizeAngleRange(0, 360, -30), 330);
    // 450 comes down to 90, and the upper end of the range is kept rather than turned into -90.
    EXPECT_DOUBLE_EQ(qoNormalizeAngleRange(-90, 90, 450), 90);
}

}  // namespace

namespace {

TEST(CQoDIB, DeviceBitmapsAreCopiedIntoSections) {
    // A one-bit device bitmap of 16 x 2: the first row's left byte black.
    const std::uint8_t rows[] = {0x00, 0xFF, 0xFF, 0xFF};
    // Rows of a device bitmap are padded to two bytes, which 16 one-bit pixels fill exactly.
    // Columns 0..7 of the first row are black, the rest white.
    HBITMAP device = CreateBitmap(16, 2, 1, 1, rows);
    ASSERT_NE(device, nullptr);
    CQoDIB dib;
    ASSERT_EQ(dib.AttachBitmap(device, 0), 1);
    EXPECT_NE(dib.GetBitmapHandle(), device);  // not a DIB section: copied
    EXPECT_EQ(dib.IsCopyed(), 1);
    EXPECT_EQ(dib.GetBitCount(), 1);
    EXPECT_EQ(dib.GetPixel(3, 0).rgbReserved, 0);
    EXPECT_EQ(dib.GetPixel(12, 0).rgbReserved, 1);
    EXPECT_EQ(dib.GetPixel(3, 1).rgbReserved, 1);
    CQoDIB part;
    EXPECT_EQ(part.CreateFromBitmap(device, 4, 0, 8, 1), 0);
    // The part starts at column 4, so its columns 3 and 4 are columns 7 and 8 of the device
    // bitmap, either side of the colour change.
    EXPECT_EQ(part.GetPixel(3, 0).rgbReserved, 0);
    EXPECT_EQ(part.GetPixel(4, 0).rgbReserved, 1);
    EXPECT_EQ(dib.AttachBitmap(nullptr, 0), 0);
    // The image holds a copy, so the device bitmap still belongs to the test.
    DeleteObject(device);
}

}  // namespace
