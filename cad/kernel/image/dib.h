// CQoDIB: one raster image of the kernel, a DIB section (or an attached packed DIB in
// global memory) with a private copy of its header and colour table.
//
// Coordinates: x from 0 at the left, y from 0 at the top row of the picture; the stored
// row of y is rows - 1 - y for a bottom-up image (positive height) and y for a top-down
// one. Results are integer codes: 0 done (1 for the attach calls), -1 no image or a bad
// argument, -2 an empty part or a pixel outside, -9, -1001, -1002 memory or section
// failures, -9999 cancelled through the progress callback (an answer of 9999). Nothing
// is thrown. Objects are used from one thread at a time; the static settings are
// process-wide values without locks.
#pragma once

#include <cstdint>
#include <functional>

#include "cad/kernel/image/dib_section.h"
#include "platform/mfc/object.h"
#include "platform/win/types.h"

using platform::win::COLORREF;
using platform::win::POINT;

// The progress callback of the image classes: (percent, user value); 9999 cancels.
using QoImageProgressFunc = int (*)(int percent, long userValue);

class CQoDIB : public CObject {
public:
    CQoDIB();
    ~CQoDIB() override;
    CQoDIB(const CQoDIB&) = delete;
    CQoDIB& operator=(const CQoDIB&) = delete;

    // ---- Lifecycle ----
    void DestroyDIB();
    // Gives the image away unfreed: the packed DIB handle, else the bitmap handle.
    void* Detach();

    // ---- Attaching and creating ----
    int AttachDIB(void* dib, int copy);
    int AttachBitmap(HBITMAP bitmap, int copy);
    int CreateFromBitmap(HBITMAP bitmap, int x, int y, int w, int h);
    int CreateNewDIB(int bits, int w, int h, int colour);
    HBITMAP CreateCompatibleDIB(int w, int h);
    HBITMAP GetCopyBitmap();
    static HBITMAP CopyImage(HBITMAP bitmap);

    // ---- Accessors ----
    void* GetDIBHandle() const { return m_hDIB; }
    HBITMAP GetBitmapHandle() const { return m_hBitmap; }
    int IsCopyed() const { return m_bCopyed; }
    BITMAPINFOHEADER* GetBitmapInfoHeader() { return &m_Info.bmiHeader; }
    BITMAPINFO* GetBitmapInfo() { return reinterpret_cast<BITMAPINFO*>(&m_Info); }
    std::uint8_t* GetPixelBits() const { return m_pBits; }
    std::uint32_t GetLineBytes() const { return m_nLineBytes; }
    int GetBitCount() const { return m_Info.bmiHeader.biBitCount; }
    int GetWidth() const { return m_Info.bmiHeader.biWidth; }
    int GetHeight() const { return m_Info.bmiHeader.biHeight; }
    int IsBottomup() const { return m_Info.bmiHeader.biHeight >= 0; }
    int IsMonoTone() const { return m_bMonoTone; }
    HRGN GetTransparentRGN() const { return m_hTransparentRgn; }
    HRGN GetAndRGN() const { return m_hAndRgn; }
    int GetModifyedFlag() const { return m_nModified; }
    POINT GetPartOffset() const { return m_ptPartOffset; }
    void SetPartOffset(POINT offset) { m_ptPartOffset = offset; }
    // 0 counts one change, -1 clears the counter; other values change nothing.
    void SetModifyedFlag(int flag);
    int SetMappingMethod(int method);
    int CheckMonotone();

    // ---- Pixels ----
    RGBQUAD GetPixel(int x, int y);
    int sSetPixel(int x, int y, RGBQUAD colour);
    // A pen mark: low 16 bits of pen the size, high 16 bits the shape.
    int SetPixel(int x, int y, RGBQUAD colour, int pen);
    // One-bit images, stored rows, no bounds checks.
    int GetPixel1(int x, int row);
    int SetPixel1(int x, int row, int on);

    // ---- Colour helpers ----
    static RGBQUAD COLORREFtoRGBQUAD(COLORREF colour);
    static COLORREF RGBQUADtoCOLORREF(RGBQUAD colour);
    static int GetPalleteIndex(RGBQUAD colour, int n, const RGBQUAD* table);
    static int SetStdPallete(int bits, int colour, RGBQUAD* table);

    // ---- Image files (".dip" and BMP) ----
    int SaveToFile(const char* ext, const char* path, const char* unused);
    int LoadFromFile(const char* path, const char* unused);

    // ---- Filters, edges, thinning ----
    int DoDifference(int type, int a);
    int DoEdgeDetect();
    int DoExpansion();
    int DoReverseData();
    int DoThinning(int type);
    static int connect4(int* x);
    int DoPaintFill(int x, int y, RGBQUAD colour);

    // ---- Size, orientation, depth, warps ----
    int DoResize(int w, int h, int method, int tiles);
    int ChangeCanpusSize(int left, int top, int right, int bottom);
    int DoRotate(double angle, POINT* offset);
    int DoChangeColorDepths(int bits, int colour);
    int ToMonoChrome(int level);
    int ToGrayScale();
    int MapTriangle(int count, const POINT* src, const POINT* dst, CQoDIB& target);
    int VertexMapping3(unsigned long flags, int count, const POINT* src, const POINT* dst,
                       HBITMAP target);
    int VertexMapping(unsigned long flags, int nx, int ny, const POINT* src, const POINT* dst,
                      HBITMAP target);
    static int _CalcVertex(POINT p1, POINT p2, POINT p3, POINT p4, POINT* out);

    // ---- Regions and compositing ----
    int SetTransparentRGN(HRGN region);
    void SetAndRGN(HRGN region);
    int CombineTransparentRGN(HRGN region, int mode);
    int MakeTransparentRGN(RGBQUAD colour, int merge);
    HRGN TranslateRGN(POINT origin, double angle, double scale, POINT dest);
    int PasteDIB(CQoDIB& source, POINT dest);
    HBITMAP MakeCombinedBitmap(int transparent, platform::win::RECT clip, POINT pos, CQoDIB& overlay,
                               RGBQUAD colour, double scale, int count, const POINT* polygon);

    // ---- Process-wide settings ----
    static int GetWhiteLevel() { return m_nWhiteLevel; }
    static void SetWhiteLevel(int level) { m_nWhiteLevel = level; }
    static int GetPropNaviOnOff() { return m_nNaviOnOff; }
    static void SetPropNaviOnOff(int on) { m_nNaviOnOff = on ? 1 : 0; }
    static int GetPropNaviThinType() { return m_nNaviThinType; }
    static void SetPropNaviThinType(int type) { m_nNaviThinType = type; }
    static int GetPropNaviPixels() { return m_nNaviPixels; }
    static void SetPropNaviPixels(int pixels) { m_nNaviPixels = pixels; }
    static COLORREF GetPropMono0Color() { return m_cr0Color; }
    static void SetPropMono0Color(COLORREF c) { m_cr0Color = c; }
    static COLORREF GetPropMono1Color() { return m_cr1Color; }
    static void SetPropMono1Color(COLORREF c) { m_cr1Color = c; }
    static COLORREF GetPropBackColor() { return m_crBack; }
    static void SetPropBackColor(COLORREF c) { m_crBack = c; }
    static int GetPropMonoStretchMode() { return m_nMonoStretchMode; }
    static void SetPropMonoStretchMode(int mode) { m_nMonoStretchMode = mode; }
    static int GetPropColorStretchMode() { return m_nColorStretchMode; }
    static void SetPropColorStretchMode(int mode) { m_nColorStretchMode = mode; }
    static void SetProgressFunc(QoImageProgressFunc func, long userValue);
    static void SetProgressRange(int base, int part);

    // The header followed by room for 256 colour entries, so that it reads as a BITMAPINFO.
    struct Info {
        BITMAPINFOHEADER bmiHeader;
        RGBQUAD bmiColors[256];
    };

private:
    friend class CQoDibAccess;

    int _DoHilditch();
    // The image becomes the section (owned); regions are dropped, the transparent one
    // kept on request.
    void ReplaceWithSection(HBITMAP section, bool keepTransparent);
    // Runs a warp into the target (a new white image when null) and takes it over.
    int WarpInto(HBITMAP target, const std::function<int(CQoDIB&)>& map);
    // The stored row of picture row y.
    std::int64_t StoredRow(int y) const;
    std::int64_t Rows() const;
    // Calls the progress callback; true when it asks to cancel.
    static bool Cancelled(int percent);
    // Takes a section that this object made: header and colours from it, owned.
    void TakeSection(HBITMAP section, const cad::image::DibSectionView& view);
    // 2^bits entries up to 8 bits, 3 masks for bit fields, else none.
    int ColourEntriesForHeader() const;
    const std::uint32_t* Masks() const;
    mutable std::uint32_t m_MaskCopy[3]{};

    std::uint32_t m_nWarpCount = 0;
    void* m_hDIB = nullptr;
    HBITMAP m_hBitmap = nullptr;
    Info m_Info{};
    std::uint32_t m_nLineBytes = 0;
    std::uint8_t* m_pBits = nullptr;
    int m_bMonoTone = 0;
    HRGN m_hTransparentRgn = nullptr;
    HRGN m_hAndRgn = nullptr;
    int m_nModified = 0;
    POINT m_ptPartOffset{0, 0};
    int m_bCopyed = 0;
    int m_nMappingMethod = 4;

    static int m_nWhiteLevel;
    static int m_nNaviOnOff;
    static int m_nNaviThinType;
    static int m_nNaviPixels;
    static COLORREF m_cr0Color;
    static COLORREF m_cr1Color;
    static COLORREF m_crBack;
    static int m_nMonoStretchMode;
    static int m_nColorStretchMode;
    static QoImageProgressFunc m_pShowProgress;
    static long m_lParamProgress;
    static int m_nProgressBase;
    static int m_nProgressPart;
};

// The region of the pixels of a part of a bitmap that do not have the transparent colour,
// relative to the part's top-left corner; the caller owns it. Flag 0x10 takes the colour
// from the pixel at (x, y); flag 1 merges the runs of a row. Null for an empty bitmap.
extern "C" HRGN qoMakeBitmapMask(unsigned flags, COLORREF colour, HBITMAP bitmap, int x, int y, int w,
                                 int h);

// Adds 360 while the angle is below low, then subtracts 360 while it is above high.
double qoNormalizeAngleRange(double low, double high, double angle);
