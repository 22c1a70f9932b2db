/*
 * Exercises the GDI layer's Qt back end through the plain GDI calls, checking results as pixels,
 * device capabilities, PDF bytes and return codes. Window and painter DCs draw into a QImage that
 * is then read back pixel by pixel. Printer DCs follow a fixed order: create, StartDoc, then
 * StartPage and EndPage around the marks of a page, then EndDoc or AbortDoc, and DeleteDC last.
 * The PDF cases write into the VT_BINARY_DIR directory.
 */
#include "platform/qt/painter_device.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(WindowDcs, DrawIntoTheBackingImageWithXor) {
    platform::qt::GdiWindow window;
    window.resize(40, 20);
    HDC dc = GetDC(window.Handle());
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_DC));
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASDISPLAY);
    // XOR makes drawing reversible: the first white line turns the white backing black (FFFFFF ^
    // FFFFFF = 0), and the same line again restores it (0 ^ FFFFFF = FFFFFF).
    SetROP2(dc, R2_XORPEN);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, 0, 5, nullptr);
    LineTo(dc, 30, 5);
    EXPECT_EQ(window.Backing().pixel(10, 5) & 0xFFFFFF, 0u);  // white XOR white
    MoveToEx(dc, 0, 5, nullptr);
    LineTo(dc, 30, 5);
    EXPECT_EQ(window.Backing().pixel(10, 5) & 0xFFFFFF, 0xFFFFFFu);
    // A pen must not be deleted while selected, so the old one goes back in first.
    SelectObject(dc, old);
    DeleteObject(pen);
    ReleaseDC(window.Handle(), dc);
    // The widget shows what the DC drew.
    QImage shown(40, 20, QImage::Format_RGB32);
    // Rendering runs the widget's paintEvent, so this checks the path from backing image to
    // screen, not just the image.
    window.render(&shown);
    EXPECT_EQ(shown.pixel(10, 5) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(PainterDcs, MarksReachAQImageThroughThePainter) {
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    HDC dc = platform::qt::CreatePainterDC(&painter, 20, 20, 96, DT_RASDISPLAY, OBJ_DC);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 2, 2, 8, 8);
    EXPECT_EQ(GetPixel(dc, 3, 3), 0u);
    // Right and bottom edges are exclusive, so 2 to 8 covers pixels 2 to 7 with a pen; the null
    // pen drops one more, leaving 2 to 6, and pixel 7 stays white.
    EXPECT_EQ(GetPixel(dc, 7, 3), 0xFFFFFFu);  // without a pen one pixel smaller
    // The DC goes before the painter it draws through, which is destroyed at the end of the scope.
    DeleteDC(dc);
}

TEST(Printing, StartDocWritesAPdfWithOnePagePerStartPage) {
    DEVMODEA mode{};
    // dmFields names the members that count.
    mode.dmFields = DM_PAPERSIZE | DM_ORIENTATION | DM_PRINTQUALITY;
    mode.dmPaperSize = DMPAPER_A3;
    mode.dmOrientation = DMORIENT_LANDSCAPE;
    mode.dmPrintQuality = 300;
    HDC dc = CreateDCA("WINSPOOL", platform::qt::kPdfFilePrinter, nullptr, &mode);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
    // Landscape puts the long side of A3 across: 420 / 25.4 * 300 = 4960.6, rounded to 4961; the
    // 297 mm side gives 3507.9, so 3508.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 4961);  // 420 mm at 300 dpi
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 3508);
    const std::string path = std::string(VT_BINARY_DIR) + "/printed.pdf";
    // A file left by an earlier run could otherwise satisfy the checks below.
    QFile::remove(QString::fromStdString(path));
    DOCINFOA doc{sizeof(DOCINFOA), "図面", path.c_str(), nullptr, 0};
    ASSERT_GT(StartDocA(dc, &doc), 0);
    for (int page = 0; page < 2; ++page) {
        ASSERT_GT(StartPage(dc), 0);
        Rectangle(dc, 100, 100, 1000, 800);
        ASSERT_GT(EndPage(dc), 0);
    }
    // A third page without marks must still be counted.
    EXPECT_EQ(StartPage(dc) && EndPage(dc), 1);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // The page tree's "/Type /Pages" also matches the shorter text, so its count is subtracted,
    // leaving the two drawn pages and the blank one.
    EXPECT_EQ(pdf.count("/Type /Page") - pdf.count("/Type /Pages"), 3);
}

TEST(Printing, AnAbortedDocumentLeavesNoFile) {
    HDC dc = CreateDCA(nullptr, platform::qt::kPdfFilePrinter, nullptr, nullptr);
    const std::string path = std::string(VT_BINARY_DIR) + "/aborted.pdf";
    DOCINFOA doc{sizeof(DOCINFOA), nullptr, path.c_str(), nullptr, 0};
    ASSERT_GT(StartDocA(dc, &doc), 0);
    StartPage(dc);
    Rectangle(dc, 1, 1, 50, 50);
    EXPECT_GT(AbortDoc(dc), 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
    // Aborting ended the document, so there is none left to end.
    EXPECT_EQ(EndDoc(dc), 0);
    DeleteDC(dc);
}

TEST(Printing, DeviceCapabilitiesListThePapers) {
    const int n = DeviceCapabilitiesA(platform::qt::kPdfFilePrinter, nullptr, DC_PAPERS, nullptr, nullptr);
    ASSERT_GT(n, 0);
    std::vector<WORD> papers(n);
    EXPECT_EQ(DeviceCapabilitiesA(platform::qt::kPdfFilePrinter, nullptr, DC_PAPERS, reinterpret_cast<char*>(papers.data()), nullptr), n);
    // Entry i of the names starts at byte 64 * i and belongs to papers[i] and sizes[i].
    std::vector<char> names(64 * n);
    DeviceCapabilitiesA(platform::qt::kPdfFilePrinter, nullptr, DC_PAPERNAMES, names.data(), nullptr);
    std::vector<POINT> sizes(n);
    DeviceCapabilitiesA(platform::qt::kPdfFilePrinter, nullptr, DC_PAPERSIZE, reinterpret_cast<char*>(sizes.data()), nullptr);
    bool a4 = false;
    for (int i = 0; i < n; ++i)
        if (papers[i] == DMPAPER_A4) {
            a4 = true;
            EXPECT_STREQ(&names[64 * i], "A4");
            EXPECT_EQ(sizes[i].x, 2100);
            EXPECT_EQ(sizes[i].y, 2970);
        }
    EXPECT_TRUE(a4);
    EXPECT_EQ(DeviceCapabilitiesA(platform::qt::kPdfFilePrinter, nullptr, 999, nullptr, nullptr), -1);
    // A name that is no printer of the system has no papers and no DC.
    EXPECT_EQ(DeviceCapabilitiesA("no-such-queue", nullptr, DC_PAPERS, nullptr, nullptr), -1);
    EXPECT_EQ(CreateDCA(nullptr, "no-such-queue", nullptr, nullptr), nullptr);
}

}  // namespace
