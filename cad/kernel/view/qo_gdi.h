// CQoGdi: the kernel's drawing layer between a view and a device context. It owns the
// figure's palette of 256 colours and 256 line styles, caches 16 pens and 16 brushes,
// keeps a modal colour, style and width, walks patterned lines pixel by pixel, widens
// thick lines into quadrilaterals and batches the strokes, which Flush emits in one go.
// It also draws pixels, point marks, arcs, ellipses, fills and the kernel's own paths.
//
// Coordinates are device pixels. A colour value holds a palette index in bits 0-7, 0x4000
// to draw the complement and 0x8000 to draw in XOR; a style value a style index in bits
// 0-7, with 0x8000 one of the built-in styles; widths are pixels 1..512. Results are 1 on
// success and 0 without a bound DC, for a null argument, an index outside 0..255 or too
// few points.
//
// The figure's settings and line styles set the palette and the styles through FigGdi.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "cad/kernel/figure/fig_views.h"
#include "cad/kernel/figure/qo_gdi_style.h"
#include "cad/kernel/view/qo_polygon.h"
#include "platform/gdi/gdi.h"
#include "platform/mfc/object.h"

class CQoGdi : public CObject, public FigGdi {
    VT_DECLARE_DYNCREATE(CQoGdi)

public:
    // The record of a line style, which the figure's line styles are built into.
    using _DGSTYLE = QoGdiStyle;

    CQoGdi();
    CQoGdi(const CQoGdi& other);
    CQoGdi& operator=(const CQoGdi& other);
    ~CQoGdi() override;
    void Init();

    // ---- Palette and styles ----
    COLORREF SetColor(int index, COLORREF colour);
    int GetColor(int index, COLORREF* out) const;
    COLORREF GetColor(int index) const;
    void SetBkColor(int index);
    int GetBkColor(COLORREF* out) const;
    COLORREF GetBkColor() const;
    int SetStyle(int index, const _DGSTYLE* style);
    int SetStyle(int index, unsigned pattern, int pitch, int penStyle);
    int GetStyle(int index, _DGSTYLE* out) const;
    const _DGSTYLE* GetStyle(int index) const;
    const _DGSTYLE* GetModalStyle() const;
    static void BitOn(unsigned* bits, int i) { bits[i >> 5] |= 1u << (i & 31); }
    static void BitOff(unsigned* bits, int i) { bits[i >> 5] &= ~(1u << (i & 31)); }
    static int IsBit(const unsigned* bits, int i) { return (bits[i >> 5] >> (i & 31)) & 1; }
    static COLORREF ReverseColor(COLORREF c) { return ~c & 0xFFFFFF; }

    // ---- Device binding and state ----
    // flags bit 0: draw with GDI pen styles instead of the pixel walk.
    int Begin(HDC hdc, unsigned flags);
    int End();
    HDC GetDC() const { return m_hDC; }
    int SetModal(int colour, int style, int width);
    void GetModal(int* colour, int* style, int* width) const;
    void Select(int on, int thin);
    HPEN CreateStockPen(DWORD style, int width, COLORREF colour);
    HBRUSH CreateStockBrush(COLORREF colour, int hatch);
    void SetPolyPattern(int on);
    int IsPolyPattern() const { return m_bPolyPattern; }
    int GetPitchFactor() const { return m_nPitchFactor; }
    int GetScaledDivLength() const { return m_nPitchFactor * m_iDivLen; }
    static int GetDivLength() { return m_iDivLen; }
    static int SetEnhMetaFilePitchFactor(int factor);
    static int SetEnhMetaFileWidthFactor(int factor);
    static int SetMinimizePsetDraw(int on);
    static int GetMinimizePsetDraw() { return m_bMinimizePsetDraw; }
    static int SetSolidEndRound(int on);
    static int GetSolidEndRound() { return m_bSolidEndRound; }
    // Measured by the first object: the display draws a line's end pixel itself.
    static int IsNoEndDot() { return m_bNoEndDot; }
    static int IsWinNT() { return m_bWinNT; }
    unsigned GetDevFlags() const { return m_nDevFlags; }

    // ---- Lines ----
    int Polyline(const POINT* points, int n, int colour, int style, int width, int restart);
    int Flush();
    int CalDivCount(double length) const;
    int CalDivCount(double radius, double sweepDegrees) const;

    // ---- Points, marks, curves and fills ----
    int Pset(int x, int y, int colour);
    int Line(int x1, int y1, int x2, int y2, int colour, int style, int width);
    int Rect(int x1, int y1, int x2, int y2, int colour, int style, int width);
    int Arc(int cx, int cy, int r, double startDeg, double endDeg, int colour, int style, int width);
    int Ellipse(int cx, int cy, int rx, int ry, double rotationDeg, double startDeg, double endDeg, int colour,
                int style, int width);
    int Mark(int x, int y, int size, int colour, int kind);
    int FillRect(int x1, int y1, int x2, int y2, int colour);
    int Polygon(const POINT* points, int n, int colour);

    // ---- Paths: own = the layer's CQoPolygon, else the DC's GDI path ----
    int BeginPath(int own);
    int EndPath(int own);
    int AbortPath(int own);
    int IsPathMode(int own) const;
    int IsValidPath(int own);
    int SavePath();
    int RestorePath();
    int FillPath(HBRUSH brush, int contour, int fillMode, int transparency);
    int FillPath(int colour, int hatch, int contour, int fillMode, int transparency);
    int StrokePath(int colour, int width, int contour);
    int StrokeAndFillPath(int colour, int width, HBRUSH brush, int contour);
    int StrokeAndFillPath(int colour, int width, int fillColour, int hatch, int contour);
    int SelectClipPath(int on, int fillMode, int regionMode);
    const CQoPolygon* GetPath() const { return m_pPath.get(); }

    // The buffered points and their types (6 moveto, 2 lineto, or a group's point count).
    const std::vector<POINT>& GetBufferedPoints() const { return m_aPoint; }
    const std::vector<BYTE>& GetBufferedTypes() const { return m_aType; }

private:
    // ---- FigGdi ----
    void FlushGdi() final {
        if (GetDC() != nullptr) Flush();
    }
    void SetGdiColor(int index, COLORREF colour) final { SetColor(index, colour); }
    void SetGdiBkColor(int index) final { SetBkColor(index); }
    void SetGdiStyle(int index, const QoGdiStyle* style) final { SetStyle(index, style); }
    void SetGdiPatternStyle(int index, unsigned pattern, int pitch, int penStyle) final {
        SetStyle(index, pattern, pitch, penStyle);
    }

private:
    struct StockPen {
        HPEN hPen = nullptr;
        DWORD style = 0;
        int width = 0;
        COLORREF colour = 0;
        std::uint16_t use = 0;
    };
    struct StockBrush {
        HBRUSH hBrush = nullptr;
        COLORREF colour = 0;
        int hatch = 0;
        std::uint16_t use = 0;
    };

    void CopyFrom(const CQoGdi& other);
    void DeleteStock();
    void ClearBuffer();
    COLORREF ModalColour() const;
    bool ModalSolid() const;
    bool RoundPen() const;
    void BufferPoint(POINT p, BYTE type);
    void AddPolyline(POINT p1, POINT p2, double s, double c);
    // Returns whether an ink run was open at the segment's end.
    bool WalkPattern(POINT from, POINT to, int segment, bool runOpen);
    void DrawPixel(int x, int y);
    static void MeasureDevice();

    StockPen m_aStockPen[16];
    StockBrush m_aStockBrush[16];
    COLORREF m_aColor[256];
    _DGSTYLE m_aStyle[256];
    HDC m_hDC = nullptr;
    int m_nTechnology = 0;
    int m_nObjType = 0;
    int m_bWide = 0;
    unsigned m_nDevFlags = 0;
    int m_nModalStyle = 0;
    int m_nModalColor = 0;
    int m_nModalWidth = 0;
    int m_nBeginCount = 0;
    HGDIOBJ m_hSavePen = nullptr;
    HGDIOBJ m_hSaveBrush = nullptr;
    int m_nSaveBkMode = 0;
    int m_nSaveRop2 = 0;
    bool m_bSelected = false;
    int m_nPatternPos = 0;
    // Wide-line joints: the end corners of the last wide segment, the start of the chain.
    POINT m_ptEndA{}, m_ptEnd{}, m_ptEndB{}, m_ptStartA{}, m_ptStart{}, m_ptStartB{};
    int m_bPolyPattern = 0;
    int m_nBkColor = 0;
    int m_nPitchFactor = 1;
    int m_nWidthFactor = 1;
    int m_nOwnPath = 0;
    int m_nGdiPath = 0;
    std::unique_ptr<CQoPolygon> m_pPath;
    std::list<std::unique_ptr<CQoPolygon>> m_lstPath;
    int m_nPoint = 0;
    std::vector<POINT> m_aPoint;
    std::vector<BYTE> m_aType;

    static int m_iDivLen;
    static int m_bWinNT;
    static int m_bNoEndDot;
    static int m_nEnhPitchFactor;
    static int m_nEnhWidthFactor;
    static int m_bMinimizePsetDraw;
    static int m_bSolidEndRound;
};
