// CQoView: one view of a figure on one output device (a window, a printer or any DC). It
// owns the GDI layer through which every primitive reaches the device, keeps the mapping
// between world coordinates (figure units, y up) and device pixels, opens and closes
// drawing on a DC (the drawing bracket), can draw through an off-screen image, clips
// lines, arcs and ellipses to its area and ties into rings of synchronised views.
//
// The drawing primitives are virtual and call one another through their slots, so a class
// derived from CQoView that replaces one primitive changes every drawing that ends in it.
//
// Windows are opaque handles: what a view asks of its window (invalidating, updating, the
// client rectangle, whether it is a document view in a maximised frame) goes through the
// host's window callbacks (SetWindowHost); without a host those requests do nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/kernel/calc/records.h"
#include "cad/kernel/elem/dt_elem.h"
#include "cad/kernel/elem/mark_data.h"
#include "cad/kernel/figure/fig_services.h"
#include "cad/kernel/view/view_images.h"
#include "cad/kernel/font/qo_vfont.h"
#include "cad/kernel/geom/dt_rect.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi.h"
#include "platform/mfc/object.h"

class CQoGdi;
class CQoElemArray;
class CQoImageStretch;


class CQoView : public CObject {
    VT_DECLARE_DYNAMIC(CQoView)

public:
    // Flags of the drawing bracket.
    static constexpr unsigned kDrawGdiPens = 0x1;
    static constexpr unsigned kDrawOffscreen = 0x10000;
    static constexpr unsigned kDrawTextFrames = 0x20000;
    static constexpr unsigned kDrawYUp = 0x1000000;
    static constexpr unsigned kDrawSuppressed = 0x20000000;

    // What the view asks of the host's windows.
    struct WindowHost {
        void (*invalidate)(HWND window, const RECT* rect, int erase) = nullptr;  // null rect: all
        void (*update)(HWND window) = nullptr;
        // 1 when the window is a document view whose parent frame is maximised.
        int (*isMaximisedDocument)(HWND window) = nullptr;
        int (*getClientRect)(HWND window, RECT* out) = nullptr;
        // Invalidates a region of the window; the result of the invalidation.
        int (*invalidateRegion)(HWND window, HRGN region, int erase) = nullptr;
    };
    static void SetWindowHost(const WindowHost& host);

    // The pictures are drawn with the bitmap class's settings and copies, those of the
    // services of the figure the view is made for; a view is not made by its class name,
    // which would leave it without them.
    explicit CQoView(const ViewImages& images);
    CQoView(const CQoView& other);
    CQoView& operator=(const CQoView& other);
    ~CQoView() override;

    // ---- Drawing primitives (world coordinates), in slot order ----
    virtual int DrawTip(int kind, int direction, double x, double y, double angle, const DSize* size, double radius,
                        int fill);
    virtual int DrawPoint(double x, double y, int size, int colour, int kind);
    virtual int DrawLine(double x1, double y1, double x2, double y2, int colour, int style, int width);
    virtual int DrawPoly(const DPoint* points, int count, int close, int colour, int style, int width);
    virtual int DrawPolygon(const DPoint* points, int count, int colour);
    virtual int DrawRect(double x1, double y1, double x2, double y2, int colour, int style, int width);
    virtual int DrawArc(double cx, double cy, double r, double a1, double a2, int ccw, int colour, int style,
                        int width);
    virtual int DrawEllipse(double cx, double cy, double rl, double rs, double angle, double a1, double a2, int ccw,
                            int colour, int style, int width);
    // A bitmap or enhanced metafile placed at (x, y) with a size in world units, turned by
    // angle degrees about the anchor that flags bits 0-3 pick; see qo_view_picture.cpp.
    // 1 when drawn (or drawn as pixel boxes), 0 when nothing could be drawn.
    virtual int DrawPicture(long dtbNo, long elemNo, double x, double y, double width, double height,
                            int frameColour, int colourWord, unsigned long flags, void* picture, double angle,
                            unsigned long transparentColour, const char* name);
    virtual int DrawBack(int colour);
    virtual int Draw(const CQoElemArray& elements, int start, int count, int colour, int style, int width, int size);
    // The list carries its own length: a negative count is refused, never read up to a
    // terminating entry.
    virtual int Draw(const CQoElemArray& elements, const int* indexes, int count, int colour, int style, int width,
                     int size);
    virtual int Draw(const DtElement* elements, int count, int colour, int style, int width);
    virtual int Draw(const DtEllipse* ellipse, int colour, int style, int width);
    virtual int Draw(const DtArc* arc, int colour, int style, int width);
    virtual int Draw(const DRect* rect, int colour, int style, int width);
    virtual int Draw(const DtPolyLine* poly, int colour, int style, int width);
    virtual int Draw(const DtLine* line, int colour, int style, int width);
    virtual int Draw(const DPoint* point, int size, int colour, int kind);
    // A text laid out by the vector font: stroke characters as polylines, TrueType runs as
    // GDI text, too small or simplified characters as frames. 1 when laid out and drawn,
    // 0 when suppressed, without a DC, without area, wholly outside the clip box or when
    // the layout fails. The caller's parameters are left as they were.
    virtual int Draw(const CQoVFont::VfParam* param, int colour);

    // ---- Accessors ----
    int GetNo() const { return m_iNo; }
    void SetNo(int no) { m_iNo = no; }
    void SetWindow(HWND window) { m_hWnd = window; }
    HWND GetWindow() const { return m_hWnd; }
    CQoGdi* GetGdi() const { return m_pGdi; }
    CQoVFont* GetVFont() const { return m_pVFont; }
    double GetFactor() const { return m_dFactor; }
    void SetScale(double sx, double sy);
    void GetScale(double* sx, double* sy) const;
    int IsYaxisPositive() const { return (m_uDrawFlags & kDrawYUp) != 0 ? 1 : 0; }
    HBITMAP GetImage() const { return m_hImage; }
    CQoImageStretch* GetImageStretch() const { return m_pImageStretch; }
    // Empties parts of the stretch cache: first 0x10000 drops what was made from the
    // source whose handle key (QoStretchSourceKey) is second, all for 0; -1 drops all;
    // other negative values nothing; else the entries of (first, second), a negative
    // second matching every element.
    void DeleteDispCache(int first, int second);

    // ---- Drawing bracket ----
    int DrawBegin(HDC hdc, unsigned flags);
    // DrawBegin on the object's DC (null: no DC); the outermost level keeps the object.
    int DrawBeginEx(CDC* dc, unsigned flags);
    int DrawEnd();
    int DrawModal(int colour, int style, int width);
    HDC GetDC() const;
    // The object given to DrawBeginEx, else a wrapper of GetDC (null without a DC).
    CDC* GetTargetDC() const;
    int DrawFlush();
    unsigned GetDrawFlags() const { return m_uDrawFlags; }
    // Sets or clears bits of the open bracket's flags (kDrawSuppressed: draw nothing).
    void SetDrawFlag(unsigned bits, int on) { m_uDrawFlags = on != 0 ? m_uDrawFlags | bits : m_uDrawFlags & ~bits; }

    // ---- Off-screen image ----
    int SaveImage();
    int RedrawImage(HDC hdc) const;
    int ResetImage();

    // ---- Paths, forwarded to the GDI layer ----
    int BeginPath(int own);
    int EndPath(int own);
    int SavePath();
    int RestorePath();
    int AbortPath(int own);
    int IsValidPath(int own);
    int IsPathMode(int own) const;
    int SelectClipPath(int on, int fillMode, int regionMode);
    int FillPath(int colour, int hatch, int contour, int fillMode, int transparency);
    int FillPath(HBRUSH brush, int contour, int fillMode, int transparency);
    int StrokePath(int colour, int width, int contour);
    int StrokeAndFillPath(int colour, int width, int fillColour, int hatch, int contour);
    int StrokeAndFillPath(int colour, int width, HBRUSH brush, int contour);
    void SetPolyPattern(int on);
    int IsPolyPattern() const;
    // Invalidates the area of the DC's current path (winding fill) in the window.
    int InvalidatePath(int erase);

    // ---- Mapping ----
    void Translate(double x, double y, int* dx, int* dy) const;
    void Translate(const DPoint* in, POINT* out) const;
    void Translate(int dx, int dy, double* x, double* y) const;
    void Translate(const POINT* in, DPoint* out) const;
    int Translate(double length, int axis) const;
    double Translate(int pixels, int axis) const;
    unsigned PointMap(double x, double y) const;
    int PtInArea(double x, double y) const;
    int PtInArea(const DPoint* p) const { return PtInArea(p->x, p->y); }
    int PtInArea(int dx, int dy) const;
    int PtInArea(const POINT* p) const { return PtInArea(p->x, p->y); }
    // The clip box: the displayed area divided by the scales.
    DRect GetClipBox() const { return m_rcClip; }
    // 1 when a set of outcodes (bit k for outcode k) lies wholly on one side of the box.
    static int IsTrivialReject(unsigned outcodeSet);

    // Lookup among the live views.
    static CQoView* GetView(HWND window);
    static CQoView* GetView(HDC dc);

    // ---- Static settings ----
    static void SetTextDrawLimit(int pixels) { m_iTextDrawLimit = pixels; }
    static int GetTextDrawLimit() { return m_iTextDrawLimit; }
    static void SetFiexedTipSize(int pixels) { m_iFiexedTipSize = pixels; }
    static int GetFiexedTipSize() { return m_iFiexedTipSize; }
    static void SetSpaceDrawRect(int on) { m_bSpaceDrawRect = on; }
    static int IsSpaceDrawRect() { return m_bSpaceDrawRect; }

    // ---- Clipping (world coordinates against the clip box) ----
    int ClipLine(double* x1, double* y1, double* x2, double* y2) const;
    int ClipLine(const DtLine* in, DtLine* out) const;
    int ClipArc2(double cx, double cy, double r, double start, double end, double (*ranges)[2], int* count) const;
    int ClipArc(double cx, double cy, double r, double start, double end, double (*ranges)[2], int* count) const;
    int ClipArc(const DtArc* arc, DtArc* out, int* count) const;
    int ClipEllipse(double cx, double cy, double rl, double rs, double angle, double start, double end,
                    double (*ranges)[2], int* count) const;
    int ClipEllipse(const DtEllipse* ellipse, DtEllipse* out, int* count) const;

    // ---- Tips ----
    static int GetTipData(int kind, int direction, double x, double y, double angle, int forDisplay,
                          const DSize* size, double radius, MarkData* out);

    // ---- Areas, zoom, scroll, initial areas ----
    int SetArea(const RECT* device, const DRect* area, const DRect* full, int addInit);
    int GetArea(RECT* device, DRect* area, DRect* full, int requested) const;
    int Zoom(double factor, double cx, double cy);
    int Zoom(double factor, const DPoint* centre);
    int Scroll(double dx, double dy);
    int Scroll(int dx, int dy);
    int AddInitArea(const DRect* area);
    // A negative index means the current entry; with none, 0.
    int GetInitArea(int index, DRect* out) const;
    int SetInitArea(int index, const DRect* area);
    void RemoveInitArea(int index);
    void SetInitAreaCurIndex(int index);
    int GetInitAreaCount() const { return m_iInitAreaCount; }
    int GetInitAreaCurIndex() const { return m_iInitAreaCur; }
    void SetAreaSpot(const DRect* spot);
    int GetAreaSpot(DRect* out) const;

    // ---- Synchronised views ----
    int SetSyncView(CQoView* other, int repaint);
    CQoView* GetSyncView() const { return m_pSyncView; }
    int IsSyncView(const CQoView* view) const;
    int RemoveSyncView(int repaint);
    static int RemoveAllSyncView(CQoView* view, int repaint);
    static void EnableSyncView(int enable, int repaint);
    static int IsEnableSyncView(int anyRing);
    int Redraw(int update, int erase) const;
    int DrawSyncView(HDC dc, COLORREF colour) const;

protected:
    unsigned PointMap(const DRect* box, double x, double y) const;
    int DrawTipData(const MarkData* data);
    // 1 when the primitives may draw: a DC is open and output is not suppressed.
    int CanDraw() const;
    // Segments of an arc range of the given sweep and radius.
    int ArcDivCount(double sweep, double radius) const;

private:
    // One TrueType run of a text at its laid-out origin, in the text colour.
    void DrawTrueTypeRun(const CQoVFont::VlData& run, COLORREF rgb, bool xorDraw);
    void CopyFrom(const CQoView& other);
    void SyncArea(const DRect* area);
    void Invalidate(const RECT* rect, int erase) const;

    int m_iNo = -1;
    const ViewImages* m_pImages;
    CQoGdi* m_pGdi = nullptr;
    CQoVFont* m_pVFont = nullptr;
    CQoImageStretch* m_pImageStretch = nullptr;
    unsigned m_uDrawFlags = 0;
    HDC m_hDC = nullptr;
    HDC m_hMemDC = nullptr;
    HGDIOBJ m_hMemOld = nullptr;
    HWND m_hWnd = nullptr;
    RECT m_rcDevice{};
    DRect m_rcRequest{};
    DRect m_rcArea{};
    DRect m_rcFull{};
    double m_dFactor = 0.0;
    double m_dScaleX = 1.0;
    double m_dScaleY = 1.0;
    // The area over the scales, which every clipped line and point asks for.
    DRect m_rcClip{};
    void UpdateClipBox();
    int m_bOwnDC = 0;
    int m_iDrawNest = 0;
    HBITMAP m_hImage = nullptr;
    CDtRect m_rcSpot;
    std::vector<DRect> m_aInitArea;
    int m_iInitAreaCount = 0;
    int m_iInitAreaCur = -1;
    CQoView* m_pSyncView = nullptr;
    CDC* m_pTargetDC = nullptr;
    // What GetTargetDC hands out for a bracket opened on a bare handle.
    mutable CDC m_wrapDC;

    static int m_iTextDrawLimit;
    static int m_iFiexedTipSize;
    static int m_bSpaceDrawRect;
    static int m_bSyncEnable;
    static CQoView* m_pSyncBreak;
};

// One mark data and where elements enter its outline.
class CQoMarkData {
public:
    CQoMarkData();
    explicit CQoMarkData(const MarkData* data);
    CQoMarkData(const CQoMarkData& other) = default;
    CQoMarkData& operator=(const MarkData* data);
    CQoMarkData& operator=(const CQoMarkData& other) = default;
    operator const MarkData*() const { return &m_data; }
    MarkData* GetData() { return &m_data; }

    int GetCrossPoint(int atEnd, const DtLine* line, DPoint* out) const;
    int GetCrossPoint(int atEnd, const DtArc* arc, DPoint* out) const;
    int GetCrossPoint(int atEnd, const DtEllipse* ellipse, DPoint* out) const;
    int GetCrossPoint(int atEnd, const DtPolyLine* poly, DPoint* out) const;

private:
    MarkData m_data;
};
