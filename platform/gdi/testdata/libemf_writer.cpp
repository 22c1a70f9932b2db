// Writes a test picture through Debian's libEMF, so that the reader is tested on a file
// that another program made: a framed red rectangle, a blue polyline, a green ellipse
// under a mapping of tenths of a pixel, and a line of text.
#include <libEMF/emf.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    FILE* out = std::fopen(argv[1], "wb");
    if (!out) return 1;
    RECT frame{0, 0, 6250, 3125};  // 200 x 100 pixels of libEMF's 1024 x 768 device of 320 x 240 mm
    HDC dc = CreateEnhMetaFileWithFILEA(0, out, &frame, "libEMF\0fixture\0");
    if (!dc) return 1;
    HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(dc, black);
    SelectObject(dc, red);
    Rectangle(dc, 10, 10, 60, 40);
    HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    SelectObject(dc, blue);
    POINT line[3] = {{10, 90}, {100, 90}, {100, 50}};
    Polyline(dc, line, 3);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 10, 10, 0);
    SetViewportExtEx(dc, 1, 1, 0);
    HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
    SelectObject(dc, green);
    SelectObject(dc, GetStockObject(NULL_PEN));
    Ellipse(dc, 1200, 100, 1800, 700);
    SetMapMode(dc, MM_TEXT);
    HFONT font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Sans");
    SelectObject(dc, font);
    SetTextColor(dc, RGB(128, 0, 128));
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 120, 75, "EMF", 3);
    HENHMETAFILE emf = CloseEnhMetaFileWithFILE(dc);
    DeleteEnhMetaFile(emf);
    std::fclose(out);
    return 0;
}
