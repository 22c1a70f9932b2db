// Windows metafiles recorded by our DC: their bytes, played back, converted, copied, and
// read by other programs (libwmf's wmf2svg and LibreOffice, each skipped with a message
// when it is not installed).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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

namespace {

using platform::gdi::testing::DibDc;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 160, 0);

// A red box, a blue line and a hatched green ellipse, drawn on any DC.
void Scene(HDC dc) {
    HBRUSH red = CreateSolidBrush(kRed);
    const RECT box{10, 10, 60, 40};
    FillRect(dc, &box, red);
    DeleteObject(red);
    HPEN blue = CreatePen(PS_SOLID, 1, kBlue);
    HGDIOBJ oldPen = SelectObject(dc, blue);
    MoveToEx(dc, 5, 70, nullptr);
    LineTo(dc, 150, 75);
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, kGreen);
    HGDIOBJ oldBrush = SelectObject(dc, hatch);
    SetBkMode(dc, TRANSPARENT);
    Ellipse(dc, 80, 10, 140, 60);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(hatch);
    DeleteObject(blue);
}

HMETAFILE Recorded() {
    HDC dc = CreateMetaFileA(nullptr);
    EXPECT_NE(dc, nullptr);
    EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_METADC));
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_METAFILE);
    Scene(dc);
    return CloseMetaFile(dc);
}

unsigned Word(const std::vector<BYTE>& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
unsigned Dword(const std::vector<BYTE>& b, std::size_t at) { return Word(b, at) | (Word(b, at + 2) << 16); }

// Whether an SVG names the colour in one of the forms the readers write.
bool HasColour(const std::string& svg, COLORREF c, const char* name) {
    char hex[8], rgb[24];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    std::snprintf(rgb, sizeof rgb, "rgb(%d,%d,%d)", GetRValue(c), GetGValue(c), GetBValue(c));
    return svg.find(hex) != std::string::npos || svg.find(rgb) != std::string::npos ||
           svg.find(std::string(":") + name + ";") != std::string::npos ||
           svg.find(std::string(":") + name + "\"") != std::string::npos;
}

std::vector<BYTE> Bits(HMETAFILE mf) {
    std::vector<BYTE> out(GetMetaFileBitsEx(mf, 0, nullptr));
    EXPECT_EQ(GetMetaFileBitsEx(mf, static_cast<UINT>(out.size()), out.data()), out.size());
    return out;
}


std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A placeable .wmf file: the 22-byte header with the records' window (their second
// record) as its box at 96 units an inch, then the records.
std::vector<BYTE> Placeable(const std::vector<BYTE>& records) {
    EXPECT_EQ(Word(records, 18 + 10 + 4), 0x020Cu) << "the window extent";
    const RECT box{0, 0, static_cast<LONG>(Word(records, 18 + 10 + 8)), static_cast<LONG>(Word(records, 18 + 10 + 6))};
    std::vector<BYTE> out;
    auto word = [&](unsigned v) {
        out.push_back(static_cast<BYTE>(v & 0xFF));
        out.push_back(static_cast<BYTE>(v >> 8));
    };
    const unsigned words[10] = {0xCDD7, 0x9AC6, 0, static_cast<unsigned>(box.left) & 0xFFFF,
                                static_cast<unsigned>(box.top) & 0xFFFF, static_cast<unsigned>(box.right) & 0xFFFF,
                                static_cast<unsigned>(box.bottom) & 0xFFFF, 96, 0, 0};
    unsigned sum = 0;
    for (unsigned w : words) {
        word(w);
        sum ^= w;
    }
    word(sum);
    out.insert(out.end(), records.begin(), records.end());
    return out;
}

using platform::files::Installed;

// The texts of a Windows metafile as other readers take them: each META_EXTTEXTOUT with
// the font selected for it and the text colour and alignment.
struct WmfText {
    POINT reference;
    std::string bytes;  // in the font's code page
    unsigned options;
    RECT rect;
    std::vector<int> dx;  // one a byte
    LOGFONTA font;
    COLORREF colour;
    unsigned align;
};

std::vector<WmfText> WmfTexts(const std::vector<BYTE>& b) {
    auto s16 = [&](std::size_t at) { return static_cast<std::int16_t>(Word(b, at)); };
    std::vector<LOGFONTA> slots;
    std::vector<bool> used;
    LOGFONTA font{};
    COLORREF colour = 0;
    unsigned align = 0;
    std::vector<WmfText> out;
    for (std::size_t at = 18; at + 6 <= b.size() && Dword(b, at) >= 3 && 2 * Dword(b, at) <= b.size() - at;
         at += 2 * Dword(b, at)) {
        const std::size_t p = at + 6, size = 2 * Dword(b, at);
        switch (Word(b, at + 4)) {
            case 0x02FA: case 0x02FC: case 0x02FB: {  // a pen, a brush or a font takes the lowest free slot
                LOGFONTA f{};
                if (Word(b, at + 4) == 0x02FB && size >= 6 + 18) {
                    f.lfHeight = s16(p);
                    f.lfWidth = s16(p + 2);
                    f.lfEscapement = s16(p + 4);
                    f.lfWeight = s16(p + 8);
                    std::memcpy(&f.lfItalic, &b[p + 10], 8);
                    std::memcpy(f.lfFaceName, &b[p + 18], std::min<std::size_t>(size - 24, LF_FACESIZE - 1));
                }
                std::size_t slot = 0;
                while (slot < used.size() && used[slot]) ++slot;
                if (slot == used.size()) used.push_back(false), slots.emplace_back();
                used[slot] = true;
                slots[slot] = f;
                break;
            }
            case 0x012D:
                if (Word(b, p) < slots.size() && slots[Word(b, p)].lfHeight) font = slots[Word(b, p)];
                break;
            case 0x01F0:
                if (Word(b, p) < used.size()) used[Word(b, p)] = false;
                break;
            case 0x0209: colour = Dword(b, p); break;
            case 0x012E: align = Word(b, p); break;
            case 0x0A32: {
                WmfText t{{s16(p + 2), s16(p)}, {}, Word(b, p + 6), {}, {}, font, colour, align};
                const std::size_t n = Word(b, p + 4);
                std::size_t q = p + 8;
                if (t.options & (ETO_OPAQUE | ETO_CLIPPED)) {
                    t.rect = {s16(q), s16(q + 2), s16(q + 4), s16(q + 6)};
                    q += 8;
                }
                t.bytes.assign(reinterpret_cast<const char*>(&b[q]), n);
                q += (n + 1) / 2 * 2;
                for (std::size_t k = 0; k < n && q + 2 * k + 2 <= at + size; ++k) t.dx.push_back(s16(q + 2 * k));
                out.push_back(t);
                break;
            }
            default: break;
        }
    }
    return out;
}

// The records without those of one function (the header's sizes are not mended).
std::vector<BYTE> WmfWithout(const std::vector<BYTE>& b, unsigned function) {
    std::vector<BYTE> out(b.begin(), b.begin() + 18);
    for (std::size_t at = 18; at + 6 <= b.size() && Dword(b, at) >= 3 && 2 * Dword(b, at) <= b.size() - at;
         at += 2 * Dword(b, at))
        if (Word(b, at + 4) != function) out.insert(out.end(), b.begin() + at, b.begin() + at + 2 * Dword(b, at));
    return out;
}

using platform::gdi::testing::TestFont;

constexpr COLORREF kInk = RGB(200, 0, 0);

// An enhanced metafile of one text, "EMF TO WMF 5" at 16 pixels.
HENHMETAFILE EmfOfText() {
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    HFONT font = TestFont("ＭＳ ゴシック", -16, SHIFTJIS_CHARSET);
    HGDIOBJ old = SelectObject(dc, font);
    const WCHAR wide[] = u"EMF TO WMF 5";
    ExtTextOutW(dc, 10, 20, 0, nullptr, wide, 12, nullptr);
    SelectObject(dc, old);
    DeleteObject(font);
    return CloseEnhMetaFile(dc);
}

std::vector<BYTE> WinBits(HENHMETAFILE emf) {
    std::vector<BYTE> out(GetWinMetaFileBits(emf, 0, nullptr, MM_ANISOTROPIC, nullptr));
    EXPECT_EQ(GetWinMetaFileBits(emf, static_cast<UINT>(out.size()), out.data(), MM_ANISOTROPIC, nullptr), out.size());
    return out;
}

// Texts as a figure is drawn into the metafile of a picture (its window the picture's
// size, a unit a pixel): Japanese, ANSI and GB2312 fonts, a wide text with its spacing in a
// clip rectangle, and one turned a quarter.
struct TextScene {
    const RECT clip{18, 75, 40, 95};
    const INT spacing[3] = {8, 9, 8};
    SIZE window{200, 120};  // logical units over 200 x 120 pixels
    void Draw(HDC dc) const {
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExtEx(dc, window.cx, window.cy, nullptr);
        SetViewportExtEx(dc, 200, 120, nullptr);
        HFONT gothic = TestFont("ＭＳ ゴシック", -14, SHIFTJIS_CHARSET), latin = TestFont("ＭＳ ゴシック", -14, ANSI_CHARSET),
              chinese = TestFont("ＭＳ ゴシック", -14, GB2312_CHARSET), turned = TestFont("ＭＳ ゴシック", -12, SHIFTJIS_CHARSET, 900);
        HGDIOBJ old = SelectObject(dc, gothic);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, kInk);
        TextOutA(dc, 10, 10, "WMF OWN 77", 10);
        TextOutA(dc, 10, 30, "図面 A1", 7);
        SelectObject(dc, latin);
        TextOutA(dc, 10, 50, "Caf\xE9", 4);
        SelectObject(dc, chinese);
        TextOutA(dc, 100, 50, "\xD6\xD0\xCE\xC4", 4);
        SelectObject(dc, gothic);
        SetTextAlign(dc, TA_BASELINE);
        const WCHAR wide[] = {u'E', u'M', u'F'};
        ExtTextOutW(dc, 20, 90, ETO_CLIPPED, &clip, wide, 3, spacing);
        SelectObject(dc, turned);
        TextOutA(dc, 170, 110, "UP", 2);
        SelectObject(dc, old);
        for (HFONT f : {gothic, latin, chinese, turned}) DeleteObject(f);
    }
    HMETAFILE Recorded() const {
        HDC dc = CreateMetaFileA(nullptr);
        Draw(dc);
        return CloseMetaFile(dc);
    }
};

// A bitmap of four colours, 5 x 3 pixels so that the rows of 24 bits and of a palette are
// padded, put into a metafile as figures put theirs: a DIB of 24 or 32 bits or of a palette,
// top-down or bottom-up, given to StretchDIBits or copied from a DC of it, at its size,
// stretched or mirrored, by a metafile DC or an enhanced one converted.
struct ImageCase {
    static constexpr int kWidth = 5, kHeight = 3;
    static constexpr COLORREF kColours[4] = {kRed, kGreen, kBlue, RGB(255, 255, 255)};
    const char* name;
    int bpp;
    bool topDown;
    int width, height;  // the destination's; a negative width mirrors
    bool fromDc;        // StretchBlt from a memory DC of a DIB section
    bool enhanced;      // recorded by an enhanced metafile DC, then converted

    static int Index(int x, int y) { return (x + 2 * y) % 4; }
    void Draw(HDC dc) const {
        std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 4 * sizeof(RGBQUAD));
        auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
        bi->bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, topDown ? -kHeight : kHeight, 1, static_cast<WORD>(bpp),
                         BI_RGB, 0, 0, 0, bpp <= 8 ? 4u : 0u, 0};
        for (int i = 0; i < 4; ++i)
            bi->bmiColors[i] = {GetBValue(kColours[i]), GetGValue(kColours[i]), GetRValue(kColours[i]), 0};
        const int stride = (kWidth * bpp + 31) / 32 * 4;
        std::vector<BYTE> bits(static_cast<std::size_t>(stride) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                BYTE* p = &bits[(topDown ? y : kHeight - 1 - y) * stride + x * bpp / 8];
                const COLORREF c = kColours[Index(x, y)];
                if (bpp == 8)
                    p[0] = static_cast<BYTE>(Index(x, y));
                else
                    p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
            }
        // A mirrored destination runs left from its first corner.
        const int x = width < 0 ? 2 - width : 2, y = 3;
        if (!fromDc) {
            StretchDIBits(dc, x, y, width, height, 0, 0, kWidth, kHeight, bits.data(), bi, DIB_RGB_COLORS, SRCCOPY);
            return;
        }
        void* section = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, &section, nullptr, 0);
        std::memcpy(section, bits.data(), bits.size());
        HDC memory = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(memory, bitmap);
        StretchBlt(dc, x, y, width, height, memory, 0, 0, kWidth, kHeight, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(bitmap);
    }
    std::vector<BYTE> Records() const {
        if (enhanced) {
            HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
            Draw(dc);
            HENHMETAFILE emf = CloseEnhMetaFile(dc);
            std::vector<BYTE> out = WinBits(emf);
            DeleteEnhMetaFile(emf);
            return out;
        }
        HDC dc = CreateMetaFileA(nullptr);
        Draw(dc);
        HMETAFILE mf = CloseMetaFile(dc);
        std::vector<BYTE> out = Bits(mf);
        DeleteMetaFile(mf);
        return out;
    }
    // The bitmap's pixels as RGB bytes, rows top-down.
    static std::string Rgb() {
        std::string out;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const COLORREF c = kColours[Index(x, y)];
                for (BYTE v : {GetRValue(c), GetGValue(c), GetBValue(c)}) out += static_cast<char>(v);
            }
        return out;
    }
};

const ImageCase kImageCases[] = {
    {"dib32_top_down", 32, true, 5, 3, false, false},
    {"dib32_bottom_up", 32, false, 5, 3, false, false},
    {"dib24_top_down", 24, true, 5, 3, false, false},
    {"dib24_bottom_up", 24, false, 5, 3, false, false},
    {"palette_bottom_up", 8, false, 5, 3, false, false},
    {"palette_top_down_copied", 8, true, 5, 3, true, false},
    {"dib24_copied", 24, false, 5, 3, true, false},
    {"dib32_stretched", 32, true, 20, 12, true, false},
    {"dib24_stretched_mirrored", 24, false, -20, 12, false, false},
    {"dib32_enhanced", 32, true, 5, 3, false, true},
    {"dib24_stretched_enhanced", 24, false, 15, 9, true, true},
};

// The pixels of an image file as RGB bytes, rows top-down, by ImageMagick.
std::string RgbOfImage(const std::string& image, const std::string& rgb) {
    if (std::system(("convert '" + image + "' -depth 8 'rgb:" + rgb + "' 2>/dev/null").c_str()) != 0) return {};
    return ReadText(rgb);
}

std::string TempFolder(const char* name) {
    const std::string folder = std::string(VT_BINARY_DIR) + "/" + name;
    std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "'").c_str());
    return folder;
}

}  // namespace

TEST(WinMetafile, RecordsMakeAWellFormedFile) {
    HMETAFILE mf = Recorded();
    ASSERT_NE(mf, nullptr);
    const std::vector<BYTE> b = Bits(mf);
    ASSERT_GE(b.size(), 18u + 6u);
    EXPECT_EQ(Word(b, 0), 1u) << "a memory metafile";
    EXPECT_EQ(Word(b, 2), 9u);
    EXPECT_EQ(Word(b, 4), 0x0300u);
    EXPECT_EQ(Dword(b, 6) * 2, b.size()) << "the size in words";
    EXPECT_EQ(Word(b, 10), 2u) << "objects";
    // The records chain to the end record, none longer than the header's largest.
    std::size_t at = 18, records = 0;
    unsigned longest = 0, last = 0xFFFF;
    while (at + 6 <= b.size()) {
        const unsigned words = Dword(b, at);
        ASSERT_GE(words, 3u);
        longest = std::max(longest, words);
        last = Word(b, at + 4);
        at += 2 * words;
        ++records;
    }
    EXPECT_EQ(at, b.size());
    EXPECT_EQ(last, 0u) << "ends with the end record";
    EXPECT_EQ(longest, Dword(b, 12));
    EXPECT_GT(records, 10u);
    EXPECT_EQ(GetMetaFileBitsEx(mf, static_cast<UINT>(b.size() - 1), std::vector<BYTE>(b.size()).data()), 0u)
        << "a short buffer";
    EXPECT_EQ(DeleteMetaFile(mf), 1);
    EXPECT_EQ(DeleteMetaFile(mf), 0);
}

// A window set in a scalable mode is the metafile's, whatever is drawn inside it, and the
// records are in its logical units however the viewport scales them on the DC.
TEST(WinMetafile, RecordsKeepTheWindowTheyWereGiven) {
    HDC dc = CreateMetaFileA(nullptr);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, -100, 0, nullptr);
    SetWindowExtEx(dc, 4000, 2000, nullptr);
    SetViewportExtEx(dc, 400, 200, nullptr);
    MoveToEx(dc, 1000, 500, nullptr);
    LineTo(dc, 1800, 900);
    const std::vector<BYTE> b = Bits(CloseMetaFile(dc));
    ASSERT_GE(b.size(), 18u + 10u + 10u);
    EXPECT_EQ(Word(b, 18 + 4), 0x020Bu);
    EXPECT_EQ(static_cast<std::int16_t>(Word(b, 18 + 6)), 0);
    EXPECT_EQ(static_cast<std::int16_t>(Word(b, 18 + 8)), -100);
    EXPECT_EQ(Word(b, 28 + 4), 0x020Cu);
    EXPECT_EQ(Word(b, 28 + 6), 2000u);
    EXPECT_EQ(Word(b, 28 + 8), 4000u);
    bool line = false;
    for (std::size_t at = 18; at + 6 <= b.size(); at += 2 * Dword(b, at)) {
        if (Dword(b, at) < 3) break;
        if (Word(b, at + 4) != 0x0325) continue;
        // One device pixel is ten units: the ends within a pixel of where they were drawn.
        const unsigned n = Word(b, at + 6);
        ASSERT_GE(n, 2u);
        EXPECT_NEAR(static_cast<std::int16_t>(Word(b, at + 8)), 1000, 10);
        EXPECT_NEAR(static_cast<std::int16_t>(Word(b, at + 10)), 500, 10);
        EXPECT_NEAR(static_cast<std::int16_t>(Word(b, at + 8 + 4 * (n - 1))), 1800, 20);
        EXPECT_NEAR(static_cast<std::int16_t>(Word(b, at + 10 + 4 * (n - 1))), 900, 20);
        line = true;
    }
    EXPECT_TRUE(line);
}

TEST(WinMetafile, PlaysAsItWasDrawn) {
    HMETAFILE mf = Recorded();
    DibDc direct(160, 90), played(160, 90);
    Scene(direct.dc);
    ASSERT_EQ(PlayMetaFile(played.dc, mf), 1);
    int differ = 0;
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 160; ++x) differ += direct.At(x, y) != played.At(x, y);
    // Fill outlines keep whole units in these records: a few edge pixels of the ellipse.
    EXPECT_LE(differ, 6);
    EXPECT_EQ(played.At(30, 20), kRed);
    EXPECT_EQ(played.At(5, 70), kBlue);
    EXPECT_EQ(GetROP2(played.dc), R2_COPYPEN) << "the DC's state is kept";

    // Copies and metafiles made from the bytes hold the same records.
    HMETAFILE copy = CopyMetaFileA(mf, nullptr);
    const std::vector<BYTE> bytes = Bits(mf);
    HMETAFILE again = SetMetaFileBitsEx(static_cast<UINT>(bytes.size()), bytes.data());
    EXPECT_EQ(Bits(copy), bytes);
    EXPECT_EQ(Bits(again), bytes);
    const BYTE notOne[18] = {7, 0, 9, 0};
    EXPECT_EQ(SetMetaFileBitsEx(sizeof notOne, notOne), nullptr);
    DeleteMetaFile(again);
    DeleteMetaFile(copy);
    DeleteMetaFile(mf);
}

TEST(WinMetafile, FilesAreWrittenAndReadBack) {
    const std::string folder = TempFolder("metafile_files");
    const std::string wmf = folder + "/scene.wmf", emf = folder + "/scene.emf", copied = folder + "/copy.wmf";
    HDC dc = CreateMetaFileA(wmf.c_str());
    ASSERT_NE(dc, nullptr);
    Scene(dc);
    HMETAFILE recorded = CloseMetaFile(dc);
    ASSERT_NE(recorded, nullptr);
    HMETAFILE read = GetMetaFileA(wmf.c_str());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Bits(read), Bits(recorded));
    HMETAFILE copy = CopyMetaFileA(read, copied.c_str());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ReadText(copied), ReadText(wmf));

    const RECT frame{0, 0, 4233, 2381};
    HDC edc = CreateEnhMetaFileA(nullptr, emf.c_str(), &frame, nullptr);
    ASSERT_NE(edc, nullptr);
    Scene(edc);
    HENHMETAFILE closed = CloseEnhMetaFile(edc);
    ASSERT_NE(closed, nullptr);
    HENHMETAFILE back = GetEnhMetaFileA(emf.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(EnhMetaFileMarkCount(back), EnhMetaFileMarkCount(closed));

    // A folder that does not exist: no DC, no copy, and nothing read.
    const std::string nowhere = folder + "/missing/scene.wmf";
    EXPECT_EQ(CreateMetaFileA(nowhere.c_str()), nullptr);
    EXPECT_EQ(CreateEnhMetaFileA(nullptr, nowhere.c_str(), &frame, nullptr), nullptr);
    EXPECT_EQ(CopyMetaFileA(read, nowhere.c_str()), nullptr);
    EXPECT_EQ(GetMetaFileA(nowhere.c_str()), nullptr);
    EXPECT_EQ(GetEnhMetaFileA(wmf.c_str()), nullptr) << "records of the other kind";
    for (HMETAFILE h : {recorded, read, copy}) DeleteMetaFile(h);
    DeleteEnhMetaFile(closed);
    DeleteEnhMetaFile(back);
}

TEST(WinMetafile, BecomesAnEnhancedMetafileAndBack) {
    HMETAFILE mf = Recorded();
    const std::vector<BYTE> bytes = Bits(mf);
    const METAFILEPICT pict{MM_ANISOTROPIC, 4000, 2000, nullptr};
    HENHMETAFILE emf = SetWinMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data(), nullptr, &pict);
    ASSERT_NE(emf, nullptr);
    ENHMETAHEADER header{};
    ASSERT_EQ(GetEnhMetaFileHeader(emf, sizeof header, &header), sizeof header);
    EXPECT_EQ(header.rclFrame.right, 4000);
    EXPECT_EQ(header.rclFrame.bottom, 2000);
    DibDc d(160, 90);
    const RECT all{0, 0, 160, 90};
    ASSERT_EQ(PlayEnhMetaFile(d.dc, emf, &all), 1);
    EXPECT_GT(d.Count(kRed), 500);
    EXPECT_GT(d.Count(kBlue), 50);

    // And as a Windows metafile again: the very records it was made from, also from a
    // copy; one drawn here is written from what it draws.
    EXPECT_EQ(WinBits(emf), bytes);
    HENHMETAFILE copy = CopyEnhMetaFileA(emf, nullptr);
    EXPECT_EQ(WinBits(copy), bytes);
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(PlayEnhMetaFile(dc, emf, &all), 1);
    HENHMETAFILE drawn = CloseEnhMetaFile(dc);
    const std::vector<BYTE> back = WinBits(drawn);
    ASSERT_GT(back.size(), 18u);
    EXPECT_NE(back, bytes);
    HMETAFILE round = SetMetaFileBitsEx(static_cast<UINT>(back.size()), back.data());
    DibDc replayed(160, 90);
    ASSERT_EQ(PlayMetaFile(replayed.dc, round), 1);
    EXPECT_GT(replayed.Count(kRed), 500);
    DeleteMetaFile(round);
    for (HENHMETAFILE h : {emf, copy, drawn}) DeleteEnhMetaFile(h);
    DeleteMetaFile(mf);
}

// Each text is a font and a text record with the string in the font's code page, its
// reference point on the baseline, its options, clip rectangle and spacing.
TEST(WinMetafile, TextsAreTextRecordsInTheirFontsCodePage) {
    const TextScene scene;
    HMETAFILE mf = scene.Recorded();
    ASSERT_NE(mf, nullptr);
    const auto texts = WmfTexts(Bits(mf));
    DeleteMetaFile(mf);
    ASSERT_EQ(texts.size(), 6u);
    struct Expected {
        const char* bytes;
        BYTE charset;
    } expected[] = {{"WMF OWN 77", SHIFTJIS_CHARSET}, {"図面 A1", SHIFTJIS_CHARSET}, {"Caf\xE9", ANSI_CHARSET},
                    {"\xD6\xD0\xCE\xC4", GB2312_CHARSET}, {"EMF", SHIFTJIS_CHARSET}, {"UP", SHIFTJIS_CHARSET}};
    DibDc measure(2, 2);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const WmfText& t = texts[i];
        EXPECT_EQ(t.bytes, expected[i].bytes) << i;
        EXPECT_EQ(t.font.lfCharSet, expected[i].charset) << i;
        EXPECT_STREQ(t.font.lfFaceName, "ＭＳ ゴシック") << i;
        EXPECT_EQ(t.colour, kInk) << i;
        EXPECT_EQ(t.align, static_cast<unsigned>(TA_BASELINE)) << i;
        ASSERT_EQ(t.dx.size(), t.bytes.size()) << i;
        // The spacing spans the text as it is measured.
        HFONT f = TestFont("ＭＳ ゴシック", t.font.lfHeight, t.font.lfCharSet);
        HGDIOBJ old = SelectObject(measure.dc, f);
        SIZE extent{};
        GetTextExtentPoint32A(measure.dc, t.bytes.data(), static_cast<int>(t.bytes.size()), &extent);
        SelectObject(measure.dc, old);
        DeleteObject(f);
        if (i != 4) {
            EXPECT_EQ(std::accumulate(t.dx.begin(), t.dx.end(), 0), extent.cx) << i;
        }
    }
    EXPECT_EQ(texts[0].font.lfHeight, -14);
    EXPECT_EQ(texts[0].reference.x, 10);
    EXPECT_GT(texts[0].reference.y, 10 + 8);
    EXPECT_EQ(texts[0].options, 0u);
    EXPECT_EQ(texts[1].dx[1], 0) << "a double-byte character's spacing is on its first byte";
    EXPECT_EQ(texts[3].dx[0], texts[3].dx[2]);
    EXPECT_EQ(texts[3].dx[1], 0);
    const WmfText& wide = texts[4];
    EXPECT_EQ(wide.reference.x, 20);
    EXPECT_EQ(wide.reference.y, 90);
    EXPECT_EQ(wide.options, static_cast<unsigned>(ETO_CLIPPED));
    EXPECT_EQ(std::memcmp(&wide.rect, &scene.clip, sizeof(RECT)), 0);
    EXPECT_EQ(wide.dx, (std::vector<int>{8, 9, 8}));
    EXPECT_EQ(texts[5].font.lfEscapement, 900);
    EXPECT_EQ(texts[5].font.lfHeight, -12);
    EXPECT_EQ(texts[5].reference.x, 170);
}

// Our reader draws each text once from the glyphs it keeps beside the record: the picture
// the figure drew; turned into an enhanced metafile the texts stay texts.
TEST(WinMetafile, TextsReadBackAsTheSamePicture) {
    const TextScene scene;
    HMETAFILE mf = scene.Recorded();
    DibDc direct(200, 120), played(200, 120);
    scene.Draw(direct.dc);
    ASSERT_EQ(PlayMetaFile(played.dc, mf), 1);
    EXPECT_EQ(played.Picture(0, 0, 200, 120, kInk), direct.Picture(0, 0, 200, 120, kInk));
    EXPECT_GT(played.Count(kInk), 200);

    // In units of two pixels a baseline or a glyph can fall between two units: the glyphs
    // beside the records keep their pixels, and the records alone draw the same texts
    // within those units.
    TextScene coarse;
    coarse.window = {100, 60};
    HMETAFILE halved = coarse.Recorded();
    DibDc drawn(200, 120), back(200, 120), records(200, 120);
    coarse.Draw(drawn.dc);
    for (const DibDc* d : {&back, &records}) {
        SetMapMode(d->dc, MM_ANISOTROPIC);
        SetWindowExtEx(d->dc, 100, 60, nullptr);
        SetViewportExtEx(d->dc, 200, 120, nullptr);
    }
    ASSERT_EQ(PlayMetaFile(back.dc, halved), 1);
    EXPECT_EQ(back.Picture(0, 0, 200, 120, kInk), drawn.Picture(0, 0, 200, 120, kInk));
    // A comment without its text record still draws its glyphs.
    const std::vector<BYTE> withoutTexts = WmfWithout(Bits(halved), 0x0A32);
    HMETAFILE glyphs = SetMetaFileBitsEx(static_cast<UINT>(withoutTexts.size()), withoutTexts.data());
    DibDc alone(200, 120);
    SetMapMode(alone.dc, MM_ANISOTROPIC);
    SetWindowExtEx(alone.dc, 100, 60, nullptr);
    SetViewportExtEx(alone.dc, 200, 120, nullptr);
    ASSERT_EQ(PlayMetaFile(alone.dc, glyphs), 1);
    EXPECT_EQ(alone.Picture(0, 0, 200, 120, kInk), drawn.Picture(0, 0, 200, 120, kInk));
    DeleteMetaFile(glyphs);
    const std::vector<BYTE> withoutGlyphs = WmfWithout(Bits(halved), 0x0626);
    HMETAFILE plain = SetMetaFileBitsEx(static_cast<UINT>(withoutGlyphs.size()), withoutGlyphs.data());
    ASSERT_EQ(PlayMetaFile(records.dc, plain), 1);
    EXPECT_NE(records.Picture(0, 0, 200, 120, kInk), drawn.Picture(0, 0, 200, 120, kInk));
    EXPECT_NEAR(records.Count(kInk), drawn.Count(kInk), drawn.Count(kInk) / 5);
    DeleteMetaFile(plain);
    DeleteMetaFile(halved);

    const std::vector<BYTE> bytes = Bits(mf);
    HENHMETAFILE emf = SetWinMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data(), nullptr, nullptr);
    ASSERT_NE(emf, nullptr);
    std::vector<BYTE> emfBytes(GetEnhMetaFileBits(emf, 0, nullptr));
    GetEnhMetaFileBits(emf, static_cast<UINT>(emfBytes.size()), emfBytes.data());
    const auto texts = platform::gdi::testing::EmfTexts(emfBytes);
    const std::u16string chars[] = {u"WMF OWN 77", u"図面 A1", u"Café", u"中文", u"EMF", u"UP"};
    ASSERT_EQ(texts.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(texts[i].chars, chars[i]) << i;
    EXPECT_EQ(texts[4].dx, (std::vector<std::int32_t>{8, 9, 8}));
    EXPECT_EQ(texts[5].font.lfEscapement, 900);
    DeleteEnhMetaFile(emf);
    DeleteMetaFile(mf);
}

// A run longer than a comment holds goes on in the next text record.
TEST(WinMetafile, ALongTextGoesOnInTheNextRecord) {
    HDC dc = CreateMetaFileA(nullptr);
    HFONT font = TestFont("ＭＳ ゴシック", -2, SHIFTJIS_CHARSET);
    HGDIOBJ old = SelectObject(dc, font);
    const std::string text(2500, 'x');
    TextOutA(dc, 0, 0, text.data(), static_cast<int>(text.size()));
    SelectObject(dc, old);
    DeleteObject(font);
    HMETAFILE mf = CloseMetaFile(dc);
    const std::vector<BYTE> bytes = Bits(mf);
    DeleteMetaFile(mf);
    const auto texts = WmfTexts(bytes);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].bytes.size() + texts[1].bytes.size(), text.size());
    EXPECT_GT(texts[1].reference.x, texts[0].reference.x);
    HENHMETAFILE emf = SetWinMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data(), nullptr, nullptr);
    std::vector<BYTE> emfBytes(GetEnhMetaFileBits(emf, 0, nullptr));
    GetEnhMetaFileBits(emf, static_cast<UINT>(emfBytes.size()), emfBytes.data());
    DeleteEnhMetaFile(emf);
    const auto back = platform::gdi::testing::EmfTexts(emfBytes);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].chars + back[1].chars, std::u16string(2500, u'x'));
}

// An enhanced metafile's text record (without our glyphs beside it) becomes a text of
// the Windows metafile.
TEST(WinMetafile, AnEnhancedMetafilesTextStaysTextAsAWindowsMetafile) {
    HENHMETAFILE drawn = EmfOfText();
    std::vector<BYTE> emfBytes(GetEnhMetaFileBits(drawn, 0, nullptr));
    GetEnhMetaFileBits(drawn, static_cast<UINT>(emfBytes.size()), emfBytes.data());
    DeleteEnhMetaFile(drawn);
    const auto records = platform::gdi::testing::EmfWithout(emfBytes, 70);  // EMR_GDICOMMENT
    HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(records.size()), records.data());
    ASSERT_NE(emf, nullptr);
    const auto texts = WmfTexts(WinBits(emf));
    DeleteEnhMetaFile(emf);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].bytes, "EMF TO WMF 5");
    EXPECT_EQ(texts[0].font.lfHeight, -16);
}

// The metafile of a figure's texts and one converted from an enhanced metafile with a
// text: wmf2svg and LibreOffice draw their texts.
TEST(WinMetafile, OtherReadersShowTheTexts) {
    const bool wmf2svg = Installed("wmf2svg"), soffice = Installed("soffice");
    if (!wmf2svg && !soffice) GTEST_SKIP() << "neither wmf2svg (libwmf-bin) nor LibreOffice is installed";
    const std::string folder = TempFolder("wmf_texts_read");
    HMETAFILE mf = TextScene().Recorded();
    WriteBytes(folder + "/scene.wmf", Placeable(Bits(mf)));
    DeleteMetaFile(mf);
    HENHMETAFILE emf = EmfOfText();
    WriteBytes(folder + "/converted.wmf", Placeable(WinBits(emf)));
    DeleteEnhMetaFile(emf);
    struct Expected {
        const char* file;
        std::vector<const char8_t*> texts;
    };
    const Expected expected[] = {
        {"scene", {u8"WMF OWN 77", u8"図面 A1", u8"Café", u8"中文", u8"EMF", u8"UP"}},
        {"converted", {u8"EMF TO WMF 5"}},
    };
    if (soffice) {
        ASSERT_TRUE(platform::files::ConvertedByLibreOffice(folder, "svg", "scene.wmf converted.wmf"))
            << ReadText(folder + "/log.txt");
    }
    for (const Expected& e : expected) {
        const std::string name = folder + "/" + e.file;
        if (wmf2svg) {
            ASSERT_EQ(std::system(("wmf2svg -o '" + name + "_libwmf.svg' '" + name + ".wmf' 2>/dev/null").c_str()), 0);
            // A text element a character: their contents in order. libwmf reads single
            // bytes only, so the ASCII texts are looked for.
            const std::string svg = ReadText(name + "_libwmf.svg");
            std::string shown;
            for (std::size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) {
                const std::size_t from = svg.find('>', at) + 1, to = svg.find("</text>", from);
                if (from == 0 || to == std::string::npos) break;
                shown += svg.substr(from, to - from);
            }
            for (std::size_t i = 0; i < e.texts.size(); ++i) {
                const std::string text(reinterpret_cast<const char*>(e.texts[i]));
                const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return c > 0; });
                EXPECT_TRUE(!ascii || shown.find(text) != std::string::npos) << e.file << ": " << text << " in " << shown;
            }
        }
        if (soffice) {
            const std::string svg = ReadText(name + ".svg");
            for (const char8_t* t : e.texts) {
                const std::string text(reinterpret_cast<const char*>(t));
                EXPECT_NE(svg.find(text), std::string::npos) << e.file << ": " << text;
            }
        }
    }
}

TEST(WinMetafile, Wmf2svgReadsOurFile) {
    if (!Installed("wmf2svg")) GTEST_SKIP() << "wmf2svg (libwmf-bin) is not installed";
    HMETAFILE mf = Recorded();
    const std::string folder = TempFolder("wmf2svg_read");
    WriteBytes(folder + "/scene.wmf", Placeable(Bits(mf)));
    DeleteMetaFile(mf);
    ASSERT_EQ(std::system(("wmf2svg -o '" + folder + "/scene.svg' '" + folder + "/scene.wmf' 2>'" + folder +
                           "/errors.txt'")
                              .c_str()),
              0)
        << ReadText(folder + "/errors.txt");
    EXPECT_EQ(ReadText(folder + "/errors.txt"), "");
    const std::string svg = Lower(ReadText(folder + "/scene.svg"));
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_TRUE(HasColour(svg, kRed, "red")) << "the red box";
    EXPECT_TRUE(HasColour(svg, kBlue, "blue")) << "the blue line";
    EXPECT_NE(svg.find("width=\"151\" height=\"76\""), std::string::npos) << "the size of the window";
}

TEST(WinMetafile, LibreOfficeReadsOurWmfAndEmf) {
    if (!Installed("soffice")) GTEST_SKIP() << "LibreOffice (libreoffice-draw-nogui) is not installed";
    const std::string folder = TempFolder("libreoffice_read");
    HMETAFILE mf = Recorded();
    WriteBytes(folder + "/scene_wmf.wmf", Placeable(Bits(mf)));
    DeleteMetaFile(mf);
    const RECT frame{0, 0, MulDiv(160, 2540, 96), MulDiv(90, 2540, 96)};
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &frame, "Test\0Scene\0");
    Scene(dc);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    std::vector<BYTE> emfBytes(GetEnhMetaFileBits(emf, 0, nullptr));
    GetEnhMetaFileBits(emf, static_cast<UINT>(emfBytes.size()), emfBytes.data());
    DeleteEnhMetaFile(emf);
    // EMR_HEADER, its frame as given, the signature " EMF".
    ASSERT_GT(emfBytes.size(), 88u);
    EXPECT_EQ(Dword(emfBytes, 0), 1u);
    EXPECT_EQ(Dword(emfBytes, 24 + 8), static_cast<unsigned>(frame.right));
    EXPECT_EQ(Dword(emfBytes, 24 + 12), static_cast<unsigned>(frame.bottom));
    EXPECT_EQ(Dword(emfBytes, 40), 0x464D4520u);
    EXPECT_EQ(Dword(emfBytes, 48), emfBytes.size());
    WriteBytes(folder + "/scene_emf.emf", emfBytes);
    ASSERT_TRUE(platform::files::ConvertedByLibreOffice(folder, "svg", "scene_wmf.wmf scene_emf.emf"))
        << ReadText(folder + "/log.txt");
    for (const char* name : {"scene_wmf.svg", "scene_emf.svg"}) {
        const std::string svg = Lower(ReadText(folder + "/" + name));
        ASSERT_NE(svg.find("<svg"), std::string::npos) << name << ReadText(folder + "/log.txt");
        EXPECT_TRUE(HasColour(svg, kRed, "red")) << name << ": the red box";
        EXPECT_TRUE(HasColour(svg, kBlue, "blue")) << name << ": the blue line";
        EXPECT_TRUE(HasColour(svg, kGreen, "green")) << name << ": the hatched ellipse";
    }
}

// Each image is a META_STRETCHDIB whose DIB is rows bottom-up under a positive height, each
// padded to 4 bytes, the record's size its header, parameters, DIB header, colours and rows;
// played back it draws the pixels drawing it directly did.
TEST(WinMetafile, ImagesAreStandardDibsThatPlayAsDrawn) {
    for (const ImageCase& c : kImageCases) {
        const std::vector<BYTE> b = c.Records();
        std::size_t images = 0;
        for (std::size_t at = 18; at + 6 <= b.size() && Dword(b, at) >= 3; at += 2 * Dword(b, at)) {
            if (Word(b, at + 4) != 0x0F43) continue;
            ++images;
            const std::size_t dib = at + 6 + 22;
            ASSERT_LE(dib + 40, b.size()) << c.name;
            const int width = static_cast<int>(Dword(b, dib + 4)), height = static_cast<int>(Dword(b, dib + 8));
            const unsigned bpp = Word(b, dib + 14), sizeImage = Dword(b, dib + 20), colours = Dword(b, dib + 32);
            EXPECT_EQ(Dword(b, dib), 40u) << c.name;
            EXPECT_EQ(width, ImageCase::kWidth) << c.name;
            EXPECT_EQ(height, ImageCase::kHeight) << c.name << ": bottom-up";
            EXPECT_EQ(Dword(b, dib + 16), static_cast<unsigned>(BI_RGB)) << c.name;
            EXPECT_EQ(sizeImage, (ImageCase::kWidth * bpp + 31) / 32 * 4 * ImageCase::kHeight)
                << c.name << ": rows padded to 4 bytes";
            EXPECT_EQ(2 * Dword(b, at), 6 + 22 + 40 + 4 * colours + sizeImage) << c.name;
            EXPECT_EQ(Word(b, at + 6 + 4), static_cast<unsigned>(DIB_RGB_COLORS)) << c.name;
            EXPECT_EQ(Word(b, at + 6 + 6), static_cast<unsigned>(ImageCase::kHeight)) << c.name << ": the source's";
            EXPECT_EQ(Word(b, at + 6 + 8), static_cast<unsigned>(ImageCase::kWidth)) << c.name;
            EXPECT_EQ(static_cast<std::int16_t>(Word(b, at + 6 + 16)), c.width) << c.name << ": the destination's";
            EXPECT_EQ(static_cast<std::int16_t>(Word(b, at + 6 + 14)), c.height) << c.name;
            EXPECT_EQ(static_cast<std::int16_t>(Word(b, at + 6 + 18)), 3) << c.name << ": the destination's top";
            EXPECT_EQ(static_cast<std::int16_t>(Word(b, at + 6 + 20)), c.width < 0 ? 2 - c.width : 2) << c.name;
        }
        EXPECT_EQ(images, 1u) << c.name;

        HMETAFILE mf = SetMetaFileBitsEx(static_cast<UINT>(b.size()), b.data());
        DibDc direct(30, 20), played(30, 20);
        c.Draw(direct.dc);
        ASSERT_EQ(PlayMetaFile(played.dc, mf), 1) << c.name;
        DeleteMetaFile(mf);
        int differ = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) differ += direct.At(x, y) != played.At(x, y);
        EXPECT_EQ(differ, 0) << c.name;
        EXPECT_EQ(played.At(c.width < 0 ? 2 - c.width : 2, 3), kRed) << c.name << ": the bitmap's first pixel";
    }
}

// wmf2svg reads each image without an error and writes the bitmap's pixels as its image;
// LibreOffice embeds the same pixels. The pixels are compared where ImageMagick is installed.
TEST(WinMetafile, OtherReadersShowTheImages) {
    const bool wmf2svg = Installed("wmf2svg"), soffice = Installed("soffice");
    if (!wmf2svg && !soffice) GTEST_SKIP() << "neither wmf2svg (libwmf-bin) nor LibreOffice is installed";
    // ImageMagick reads the images' pixels.
    const bool convert = Installed("convert");
    const std::string folder = TempFolder("wmf_images_read");
    std::string files;
    for (const ImageCase& c : kImageCases) {
        WriteBytes(folder + "/" + c.name + ".wmf", Placeable(c.Records()));
        files += std::string(" ") + c.name + ".wmf";
    }
    if (soffice) {
        ASSERT_TRUE(platform::files::ConvertedByLibreOffice(folder, "svg", files)) << ReadText(folder + "/log.txt");
    }
    for (const ImageCase& c : kImageCases) {
        const std::string name = folder + "/" + c.name;
        if (wmf2svg) {
            const std::string command =
                "wmf2svg -o '" + name + "_libwmf.svg' '" + name + ".wmf' 2>'" + name + "_errors.txt'";
            ASSERT_EQ(std::system(command.c_str()), 0) << c.name;
            EXPECT_EQ(ReadText(name + "_errors.txt"), "") << c.name;
            // libwmf writes the image beside the SVG and names it there.
            const std::string svg = ReadText(name + "_libwmf.svg");
            const std::size_t href = svg.find("xlink:href=\"");
            if (href == std::string::npos) {
                ADD_FAILURE() << c.name << ": no image in\n" << svg;
            } else if (convert) {
                const std::size_t from = href + 12, to = svg.find('"', from);
                std::string png = svg.substr(from, to - from);
                if (png[0] != '/') png = folder + "/" + png;
                EXPECT_EQ(RgbOfImage(png, name + "_libwmf.rgb"), ImageCase::Rgb()) << c.name;
            }
        }
        if (soffice) {
            const std::string svg = ReadText(name + ".svg");
            const std::size_t data = svg.find("data:image/png;base64,");
            if (data == std::string::npos) {
                ADD_FAILURE() << c.name << ": no image in\n" << svg;
            } else if (convert) {
                std::ofstream(name + "_libreoffice.txt") << svg.substr(data, svg.find('"', data) - data);
                EXPECT_EQ(RgbOfImage("inline:" + name + "_libreoffice.txt", name + "_libreoffice.rgb"),
                          ImageCase::Rgb())
                    << c.name;
            }
        }
    }
}
