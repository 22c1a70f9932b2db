#include "cad/kernel/util/drawing_helpers.h"

#include <algorithm>
#include <cstring>

namespace {

// A solid fill that does nothing without a context or a brush.
void Fill(HDC dc, const RECT& area, COLORREF colour) {
    if (!dc) return;
    HBRUSH brush = CreateSolidBrush(colour);
    if (!brush) return;
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

// The part of the rectangle from `from` to `to` along the shading axis.
RECT Band(const RECT& rect, bool vertical, int from, int to) {
    return vertical ? RECT{rect.left, rect.top + from, rect.right, rect.top + to}
                    : RECT{rect.left + from, rect.top, rect.left + to, rect.bottom};
}

int Darkened(int c, long long k, long long n) { return static_cast<int>(c - c * k * k / (n * n)); }

// Copy with a destination that keeps its pixels where the mask holds 1.
constexpr DWORD kDestinationCopy = 0x00AA0029;
// Destination AND NOT source.
constexpr DWORD kDestinationAndNotSource = 0x00220326;

// The desktop's tool-tip colours and icon-title font, as Windows sets them by default.
constexpr COLORREF kInfoText = RGB(0, 0, 0);
constexpr COLORREF kInfoBackground = RGB(255, 255, 225);
LOGFONTA IconTitleFont() {
    LOGFONTA font{};
    font.lfHeight = -12;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = SHIFTJIS_CHARSET;
    std::strcpy(font.lfFaceName, "ＭＳ Ｐゴシック");
    return font;
}

}  // namespace

extern "C" {

int qoDrawShading(HDC dc, const RECT* rect, int vertical, COLORREF colour) {
    if (!rect) return 1;
    const bool alongY = vertical != 0;
    const int length = alongY ? rect->bottom - rect->top : rect->right - rect->left;
    const int n = length * 5 / 6;
    const int step = std::max(n / 64, 1);
    Fill(dc, Band(*rect, alongY, n, length), colour);
    int last = n;
    if (n > 0) {
        const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
        for (int k = step; n - k > step; k += step) {
            const int d = n - k;
            Fill(dc, Band(*rect, alongY, d, d + step),
                 RGB(static_cast<BYTE>(Darkened(r, k, n)), static_cast<BYTE>(Darkened(g, k, n)),
                     static_cast<BYTE>(Darkened(b, k, n))));
            last = d;
        }
    }
    Fill(dc, Band(*rect, alongY, 0, last), RGB(0, 0, 0));
    return 1;
}

HBITMAP qoSaveBMP(const RECT* rect) {
    if (!rect) return nullptr;
    HDC screen = GetDC(nullptr);
    if (!screen) return nullptr;
    const int w = rect->right - rect->left, h = rect->bottom - rect->top;
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    if (bitmap) {
        HDC memory = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, w, h, screen, rect->left, rect->top, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    ReleaseDC(nullptr, screen);
    return bitmap;
}

int qoRestoreBMP(HBITMAP bitmap, const RECT* rect) {
    int drawn = 0;
    HDC screen = GetDC(nullptr);
    HDC memory = screen ? CreateCompatibleDC(screen) : nullptr;
    if (screen && memory && bitmap && rect) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(screen, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, memory, 0, 0,
               SRCCOPY);
        SelectObject(memory, old);
        drawn = 1;
    }
    if (memory) DeleteDC(memory);
    if (screen) ReleaseDC(nullptr, screen);
    if (bitmap) DeleteObject(bitmap);
    return drawn;
}

int qoNaviDrawTips(HFONT font, int x, int y, const char* text, RECT* out) {
    if (!text) return 0;
    HDC dc = GetDC(nullptr);
    if (!dc) return 0;
    HFONT made = nullptr;
    if (!font) {
        const LOGFONTA title = IconTitleFont();
        font = made = CreateFontIndirectA(&title);
    }
    HPEN pen = CreatePen(PS_SOLID, 1, kInfoText);
    HBRUSH brush = CreateSolidBrush(kInfoBackground);
    HGDIOBJ oldFont = SelectObject(dc, font);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    const COLORREF oldText = SetTextColor(dc, kInfoText);
    const int oldMode = SetBkMode(dc, TRANSPARENT);

    const int length = static_cast<int>(std::strlen(text));
    SIZE size{};
    GetTextExtentPoint32A(dc, text, length, &size);
    RECT textRect{x + 4, y + 22, x + 4 + size.cx, y + 22 + size.cy};
    RECT box{textRect.left - 4, textRect.top - 2, textRect.right + 4, textRect.bottom + 2};
    auto move = [&](int dx, int dy) {
        for (RECT* r : {&textRect, &box}) {
            r->left += dx;
            r->right += dx;
            r->top += dy;
            r->bottom += dy;
        }
    };
    const int screenWidth = GetDeviceCaps(dc, HORZRES), screenHeight = GetDeviceCaps(dc, VERTRES);
    if (box.right > screenWidth) move(screenWidth - box.right, 0);
    // Off the bottom the box goes above the point instead.
    if (box.bottom > screenHeight) move(0, (y - 2) - box.bottom);
    if (out) {
        *out = box;
    } else {
        RoundRect(dc, box.left, box.top, box.right, box.bottom, 8, 8);
        TextOutA(dc, textRect.left, textRect.top, text, length);
    }

    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldText);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    DeleteObject(brush);
    DeleteObject(pen);
    if (made) DeleteObject(made);
    ReleaseDC(nullptr, dc);
    return 1;
}

int qoTransparentBlt(HDC dest, int dx, int dy, int dw, int dh, HDC source, int sx, int sy, int sw, int sh,
                     unsigned transparent) {
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    const bool oldPlatform = !GetVersionExA(&version) || version.dwPlatformId != VER_PLATFORM_WIN32_NT ||
                             version.dwMajorVersion < 5;
    const DWORD kind = GetObjectType(dest);
    const bool metafile = kind == OBJ_METADC || kind == OBJ_ENHMETADC;
    const bool noBitmaps = (GetDeviceCaps(dest, RASTERCAPS) & RC_BITBLT) == 0;
    // The printer's choice is the host profile's, and no host application exists here.
    const bool printer = GetDeviceCaps(dest, TECHNOLOGY) == DT_RASPRINTER;
    if (oldPlatform || metafile || noBitmaps || printer)
        return StretchBlt(dest, dx, dy, dw, dh, source, sx, sy, sw, sh, SRCCOPY);

    BITMAP held{};
    HGDIOBJ sourceBitmap = GetCurrentObject(source, OBJ_BITMAP);
    if (!sourceBitmap || !GetObjectA(sourceBitmap, sizeof held, &held) || held.bmWidth <= 0 || held.bmHeight <= 0)
        return 0;

    HDC memory = CreateCompatibleDC(dest);
    HBITMAP picture = CreateCompatibleBitmap(dest, dw, dh);
    HGDIOBJ oldPicture = SelectObject(memory, picture);
    SetStretchBltMode(memory, COLORONCOLOR);
    StretchBlt(memory, 0, 0, dw, dh, source, sx, sy, sw, sh, SRCCOPY);

    // The mask: 1 where the stretched picture has the transparent colour.
    HDC maskDc = CreateCompatibleDC(dest);
    HBITMAP mask = CreateBitmap(dw, dh, 1, 1, nullptr);
    HGDIOBJ oldMask = SelectObject(maskDc, mask);
    SetBkColor(memory, transparent);
    BitBlt(maskDc, 0, 0, dw, dh, memory, 0, 0, SRCCOPY);

    int result = MaskBlt(dest, dx, dy, dw, dh, memory, 0, 0, mask, 0, 0, MAKEROP4(kDestinationCopy, SRCCOPY));
    if (!result) {
        // By hand: the destination under the mask's ones, the picture under its zeros.
        HDC work = CreateCompatibleDC(dest);
        HBITMAP workBitmap = CreateCompatibleBitmap(dest, dw, dh);
        HGDIOBJ oldWork = SelectObject(work, workBitmap);
        BitBlt(work, 0, 0, dw, dh, dest, dx, dy, SRCCOPY);
        SetBkColor(work, RGB(255, 255, 255));
        SetTextColor(work, RGB(0, 0, 0));
        BitBlt(work, 0, 0, dw, dh, maskDc, 0, 0, SRCAND);
        SetBkColor(memory, RGB(255, 255, 255));
        SetTextColor(memory, RGB(0, 0, 0));
        BitBlt(memory, 0, 0, dw, dh, maskDc, 0, 0, kDestinationAndNotSource);
        BitBlt(work, 0, 0, dw, dh, memory, 0, 0, SRCPAINT);
        result = BitBlt(dest, dx, dy, dw, dh, work, 0, 0, SRCCOPY);
        SelectObject(work, oldWork);
        DeleteObject(workBitmap);
        DeleteDC(work);
    }
    SelectObject(maskDc, oldMask);
    DeleteObject(mask);
    DeleteDC(maskDc);
    SelectObject(memory, oldPicture);
    DeleteObject(picture);
    DeleteDC(memory);
    return result;
}

}  // extern "C"
