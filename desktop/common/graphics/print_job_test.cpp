#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "desktop/common/graphics/ext_canvas.h"
#include "platform/vcl/printers.h"

using namespace platform::vcl;

TEST(PaperCodes, SizesOfCodes) {
    struct Case {
        int code, width, height;
    };
    const Case cases[] = {
        {0x44, 2970, 2100}, {0x04, 2100, 2970}, {0xC4, 2100, 2970}, {0x84, 2970, 2100},
        {0x00, 8410, 11890}, {0x0D, 1820, 2570}, {0x4C, 3640, 2570},
        {(300 << 8) | (200 << 20), 3000, 2000}, {(300 << 8) | (200 << 20) | 0x40, 2000, 3000},
        // Kinds outside the table are custom sizes, even with a kind's low bits.
        {(150 << 8) | (100 << 20) | 0x03, 1500, 1000},
    };
    for (const Case& c : cases) {
        const TPaperSize s = PaperSizeOf(c.code);
        EXPECT_EQ(s.Width, c.width) << std::hex << c.code;
        EXPECT_EQ(s.Height, c.height) << std::hex << c.code;
    }
}

TEST(PaperCodes, ChoiceOfPrinterPaper) {
    const TPaperList papers = {
        {"A4", 9, 2100, 2970}, {"A3", 8, 2970, 4200}, {"Form A4", 70, 2100, 2970}, {"No number", 0, 2970, 2100}};
    EXPECT_EQ(ChoosePaper(papers, 2100, 2970), 2);  // of equal papers the later wins
    EXPECT_EQ(ChoosePaper(papers, 2970, 2100), 2);  // either orientation
    EXPECT_EQ(ChoosePaper(papers, 2980, 4210), 1);  // within 5 %
    EXPECT_EQ(ChoosePaper(papers, 4200, 5940), -1);
}

TEST(PaperCodes, SetPrinterPaperOnThePrintersOwnList) {
    DEVMODEA& mode = Printer().DevMode();
    ASSERT_FALSE(GetPaperList().empty());
    // A2: nothing of this printer within 5 %, a user-defined paper.
    EXPECT_TRUE(SetPrinterPaper(0x02));
    EXPECT_EQ(mode.dmPaperSize, DMPAPER_USER);
    EXPECT_EQ(mode.dmPaperWidth, 4200);
    EXPECT_EQ(mode.dmPaperLength, 5940);
    EXPECT_FALSE(mode.dmFields & DM_ORIENTATION);
    EXPECT_TRUE(SetPrinterPaper(0x44));
    EXPECT_EQ(mode.dmPaperSize, DMPAPER_A4);
    EXPECT_EQ(mode.dmOrientation, DMORIENT_LANDSCAPE);
    // A custom 210 x 297 mm whose low bits read 3 is A4 by size, not the system's A3.
    EXPECT_TRUE(SetPrinterPaper((210 << 8) | (297 << 20) | 0x03));
    EXPECT_EQ(mode.dmPaperSize, DMPAPER_A4);
    EXPECT_EQ(mode.dmOrientation, DMORIENT_PORTRAIT);
}

TEST(PrintJob, ListPageOnA4LandscapeToPdf) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "ext_canvas_print_job";
    std::filesystem::create_directories(dir);
    const std::string pdf = (dir / "list.pdf").string();
    Printer().OutputFile = pdf;
    {
        TExtCanvas canvas;
        canvas.BeginPrint(0x44);
        EXPECT_TRUE(canvas.IsPrinting());
        canvas.SetUnits(1);
        canvas.ResetAttributes();
        TDblPoint size;
        const double at[] = {5, 3};
        canvas.TextOut(at, size, "エラーリスト");
        EXPECT_GT(size.X, 0);
        canvas.SetPen(0, 1, R2_COPYPEN, 0xFFFFFFFF);
        canvas.Line(5, 4, 100, 4);
        canvas.NewPage();
        canvas.TextOut(at, size, "2");
        canvas.EndPrint();
        EXPECT_FALSE(canvas.IsPrinting());
    }
    Printer().OutputFile.clear();
    const std::string info = (dir / "info.txt").string();
    ASSERT_EQ(std::system(("pdfinfo '" + pdf + "' > '" + info + "'").c_str()), 0);
    std::ifstream in(info);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Pages:           2"), std::string::npos) << text;
    EXPECT_NE(text.find("842 x 595 pts (A4)"), std::string::npos) << text;
    // The text is text in the document, not glyph outlines.
    const std::string words = (dir / "words.txt").string();
    ASSERT_EQ(std::system(("pdftotext -f 1 -l 1 '" + pdf + "' '" + words + "'").c_str()), 0);
    std::ifstream win(words);
    const std::string found((std::istreambuf_iterator<char>(win)), std::istreambuf_iterator<char>());
    EXPECT_NE(found.find("\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC"), std::string::npos) << found;  // "エラー" in UTF-8
    std::filesystem::remove_all(dir);
}

// The page size of a one-page job on the paper of the code, as pdfinfo reads the file.
std::string PrintedPageSize(int code) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "ext_canvas_paper";
    std::filesystem::create_directories(dir);
    const std::string pdf = (dir / "page.pdf").string();
    Printer().OutputFile = pdf;
    {
        TExtCanvas canvas;
        canvas.BeginPrint(code);
        canvas.SetUnits(1);
        canvas.ResetAttributes();
        canvas.SetPen(0, 1, R2_COPYPEN, 0xFFFFFFFF);
        canvas.Line(5, 5, 100, 100);
        canvas.EndPrint();
    }
    const std::string info = (dir / "info.txt").string();
    std::string size;
    if (std::system(("pdfinfo '" + pdf + "' > '" + info + "'").c_str()) == 0) {
        std::ifstream in(info);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("Page size:", 0) == 0) size = line.substr(line.find_first_not_of(' ', 10));
    }
    std::filesystem::remove_all(dir);
    return size;
}

TEST(PrintJob, PageHasThePaperOfTheDeviceMode) {
    struct Case {
        int code;
        const char* size;
    };
    // In order: a standard paper after a user-defined one is the standard paper again.
    const Case cases[] = {
        {0x02, "1191 x 1684 pts (A2)"},              // no printer paper fits: user-defined
        {(300 << 8) | (200 << 20), "850 x 567 pts"},  // a custom size of its own
        {0x42, "1684 x 1191 pts (A2)"},              // landscape A2: a wide user-defined paper
        {0x44, "842 x 595 pts (A4)"},
        {(210 << 8) | (297 << 20) | 0x03, "595 x 842 pts (A4)"},  // the printer's paper nearest
    };
    for (const Case& c : cases) EXPECT_EQ(PrintedPageSize(c.code), c.size) << std::hex << c.code;
}

TEST(PrintJob, DocToFileRefusesASecondJob) {
    const std::string pdf = (std::filesystem::temp_directory_path() / "ext_canvas_twice.pdf").string();
    Printer().BeginDocToFile(pdf);
    try {
        Printer().BeginDocToFile(pdf);
        ADD_FAILURE() << "no exception";
    } catch (const EPrinter& e) {
        EXPECT_EQ(e.Message, "現在印刷中です");
    }
    Printer().EndDoc();
    EXPECT_TRUE(std::filesystem::exists(pdf));
    std::filesystem::remove(pdf);
}
