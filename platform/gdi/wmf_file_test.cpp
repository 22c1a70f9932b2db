// Placeable .wmf files: the header's box fills the frame, objects take the lowest free
// slot, unknown records are skipped, the records come back as a Windows metafile, and a
// header that does not add up is refused.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files/test_folder.h"
#include "platform/gdi/dib_dc_testing.h"
#include "platform/gdi/emf_records_testing.h"
#include "platform/gdi/metafile.h"

namespace {

using platform::gdi::testing::DibDc;

// A placeable file with a box of 1000 x 500 units at 1000 units an inch.
class WmfBuilder {
public:
    void Record(WORD function, std::vector<int> params) {
        Put32(3 + static_cast<DWORD>(params.size()));
        Put(function);
        for (int p : params) Put(static_cast<WORD>(p));
    }
    std::vector<BYTE> Done() {
        Record(0, {});
        std::vector<WORD> head{0xCDD7, 0x9AC6, 0, 0, 0, 1000, 500, 1000, 0, 0};
        WORD sum = 0;
        for (WORD w : head) sum ^= w;
        head.push_back(sum);
        const DWORD size = 9 + static_cast<DWORD>(body_.size() / 2);
        std::vector<WORD> wmf{1, 9, 0x300, static_cast<WORD>(size), static_cast<WORD>(size >> 16), 2, 16, 0, 0};
        std::vector<BYTE> out;
        for (WORD w : head) out.insert(out.end(), {static_cast<BYTE>(w), static_cast<BYTE>(w >> 8)});
        for (WORD w : wmf) out.insert(out.end(), {static_cast<BYTE>(w), static_cast<BYTE>(w >> 8)});
        out.insert(out.end(), body_.begin(), body_.end());
        return out;
    }

private:
    void Put(WORD w) { body_.insert(body_.end(), {static_cast<BYTE>(w), static_cast<BYTE>(w >> 8)}); }
    void Put32(DWORD d) {
        Put(static_cast<WORD>(d));
        Put(static_cast<WORD>(d >> 16));
    }
    std::vector<BYTE> body_;
};

TEST(WmfFile, PlaceableFileFillsItsFrame) {
    WmfBuilder f;
    f.Record(0x02FC, {BS_SOLID, 0x00FF, 0, 0});  // red brush: slot 0
    f.Record(0x012D, {0});
    f.Record(0x02FA, {PS_NULL, 0, 0, 0, 0});  // null pen: slot 1
    f.Record(0x012D, {1});
    f.Record(0x041B, {500, 500, 0, 0});  // rectangle: the left half
    f.Record(0x01F0, {0});
    f.Record(0x02FC, {BS_SOLID, 0, 0x00FF, 0});  // blue brush: slot 0 again
    f.Record(0x012D, {0});
    f.Record(0x0999, {1, 2, 3});  // unknown: skipped
    f.Record(0x0418, {400, 900, 100, 600});  // ellipse on the right
    const auto bytes = f.Done();
    HENHMETAFILE emf = ReadPlaceableMetaFile(static_cast<UINT>(bytes.size()), bytes.data());
    ASSERT_NE(emf, nullptr);
    ENHMETAHEADER h{};
    GetEnhMetaFileHeader(emf, sizeof h, &h);
    EXPECT_EQ(h.rclFrame.right - h.rclFrame.left, 2540);
    EXPECT_EQ(h.rclFrame.bottom - h.rclFrame.top, 1270);
    DibDc d(200, 100);
    RECT all{0, 0, 200, 100};
    PlayEnhMetaFile(d.dc, emf, &all);
    EXPECT_EQ(d.At(50, 50), RGB(255, 0, 0));
    EXPECT_EQ(d.At(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(d.At(150, 50), RGB(0, 0, 255));
    EXPECT_EQ(d.At(199, 0), RGB(255, 255, 255));
    EXPECT_EQ(d.At(150, 5), RGB(255, 255, 255));
    // As a Windows metafile it is its records, without the placeable header.
    std::vector<BYTE> records(GetWinMetaFileBits(emf, 0, nullptr, MM_ANISOTROPIC, nullptr));
    GetWinMetaFileBits(emf, static_cast<UINT>(records.size()), records.data(), MM_ANISOTROPIC, nullptr);
    EXPECT_EQ(records, std::vector<BYTE>(bytes.begin() + 22, bytes.end()));
    DeleteEnhMetaFile(emf);

    // A wrong checksum, a record running past the end, a cut header.
    auto bad = bytes;
    bad[20] ^= 1;
    EXPECT_EQ(ReadPlaceableMetaFile(static_cast<UINT>(bad.size()), bad.data()), nullptr);
    bad = bytes;
    bad[22 + 18] = 0xFF;  // the first record claims 65535 words
    HENHMETAFILE cut = ReadPlaceableMetaFile(static_cast<UINT>(bad.size()), bad.data());
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(EnhMetaFileMarkCount(cut), 0);
    DeleteEnhMetaFile(cut);
    EXPECT_EQ(ReadPlaceableMetaFile(30, bytes.data()), nullptr);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A placeable file LibreOffice wrote (libreoffice_texts.svg converted to .wmf): "Café Ñandú" in an
// ANSI_CHARSET font (cp1252 bytes), "简体中文字" and 「根固め工 平面図」 in a
// GB2312_CHARSET font (code page 936 bytes). Read and saved as an .emf, as a picture is,
// the text records hold the characters, and LibreOffice draws them.
TEST(WmfFile, TextsOfOtherCodePagesKeepTheirCharacters) {
    const std::string wmf = ReadFile(std::string(VT_TESTDATA_DIR) + "/libreoffice_texts.wmf");
    ASSERT_GT(wmf.size(), 18u);
    HENHMETAFILE emf = ReadPlaceableMetaFile(static_cast<UINT>(wmf.size()), reinterpret_cast<const BYTE*>(wmf.data()));
    ASSERT_NE(emf, nullptr);
    std::vector<BYTE> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
    ASSERT_EQ(GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data()), bytes.size());
    DeleteEnhMetaFile(emf);
    const std::u16string expected[] = {u"Café Ñandú", u"简体中文字", u"「根固め工 平面図」"};
    const auto texts = platform::gdi::testing::EmfTexts(bytes);
    ASSERT_EQ(texts.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(texts[i].chars, expected[i]) << i;
        EXPECT_EQ(texts[i].font.lfCharSet, i == 0 ? ANSI_CHARSET : GB2312_CHARSET) << i;
    }

    if (!platform::files::Installed("soffice")) GTEST_SKIP() << "LibreOffice (libreoffice-draw-nogui) is not installed";
    platform::files::TestFolder folder("wmf_texts_soffice");
    std::ofstream(folder.path() + "/texts.emf", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(platform::files::ConvertedByLibreOffice(folder.path(), "svg", "texts.emf"))
        << ReadFile(folder.path() + "/log.txt");
    const std::string svg = ReadFile(folder.path() + "/texts.svg");
    for (const char8_t* text : {u8"Café Ñandú", u8"简体中文字", u8"根固め工 平面図"}) {
        const std::string utf8(reinterpret_cast<const char*>(text));
        EXPECT_NE(svg.find(utf8), std::string::npos) << utf8;
    }
}

// META_STRETCHDIB of a 3 x 2 bitmap over the left 500 x 500 units: rows top-down under a
// negative height (as our files had them before), bottom-up as others write them, and of
// 24 bits with rows padded to 4 bytes. Each draws the same picture.
TEST(WmfFile, ImagesReadInEitherRowOrder) {
    const COLORREF pixels[2][3] = {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)},
                                   {RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 0, 0)}};
    struct Case {
        const char* name;
        int bpp;
        bool topDown;
    } cases[] = {{"top-down", 32, true}, {"bottom-up", 32, false}, {"24 bits", 24, false}};
    for (const Case& c : cases) {
        const int stride = (3 * c.bpp + 31) / 32 * 4;
        std::vector<BYTE> bits(2 * stride);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                BYTE* p = &bits[(c.topDown ? y : 1 - y) * stride + x * c.bpp / 8];
                p[0] = GetBValue(pixels[y][x]), p[1] = GetGValue(pixels[y][x]), p[2] = GetRValue(pixels[y][x]);
            }
        std::vector<int> words{SRCCOPY & 0xFFFF, SRCCOPY >> 16, DIB_RGB_COLORS, 2, 3, 0, 0, 500, 500, 0, 0};
        const BITMAPINFOHEADER h{40, 3, c.topDown ? -2 : 2, 1, static_cast<WORD>(c.bpp), BI_RGB,
                                 static_cast<DWORD>(bits.size()), 0, 0, 0, 0};
        std::vector<BYTE> dib(reinterpret_cast<const BYTE*>(&h), reinterpret_cast<const BYTE*>(&h) + sizeof h);
        dib.insert(dib.end(), bits.begin(), bits.end());
        for (std::size_t i = 0; i < dib.size(); i += 2) words.push_back(dib[i] | (dib[i + 1] << 8));
        WmfBuilder f;
        f.Record(0x0F43, words);
        const auto bytes = f.Done();
        HENHMETAFILE emf = ReadPlaceableMetaFile(static_cast<UINT>(bytes.size()), bytes.data());
        ASSERT_NE(emf, nullptr) << c.name;
        DibDc d(200, 100);
        const RECT all{0, 0, 200, 100};
        PlayEnhMetaFile(d.dc, emf, &all);
        DeleteEnhMetaFile(emf);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(d.At(x * 100 / 3 + 16, y * 50 + 25), pixels[y][x]) << c.name << " " << x << "," << y;
        EXPECT_EQ(d.At(150, 50), RGB(255, 255, 255)) << c.name << ": the right half is left";
    }
}

}  // namespace
