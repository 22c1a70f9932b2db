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
#include <string>
#include <vector>

#include "platform/files/test_folder.h"
#include "platform/gdi/dib_dc_testing.h"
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
    const auto winBits = [](HENHMETAFILE h) {
        std::vector<BYTE> out(GetWinMetaFileBits(h, 0, nullptr, MM_ANISOTROPIC, nullptr));
        EXPECT_EQ(GetWinMetaFileBits(h, static_cast<UINT>(out.size()), out.data(), MM_ANISOTROPIC, nullptr), out.size());
        return out;
    };
    EXPECT_EQ(winBits(emf), bytes);
    HENHMETAFILE copy = CopyEnhMetaFileA(emf, nullptr);
    EXPECT_EQ(winBits(copy), bytes);
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(PlayEnhMetaFile(dc, emf, &all), 1);
    HENHMETAFILE drawn = CloseEnhMetaFile(dc);
    const std::vector<BYTE> back = winBits(drawn);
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
