// CQoViewCtrl: the view controller of one figure. It owns the figure's views, numbers
// them (0..65535, stable for a view's life; indexes shift), and is the one entry through
// which the system addresses a view: by number, window or device context. The same
// object carries the drawing pass (DrawBegin, Draw, DrawEnd), the modal drawing
// attributes (mode, view, layer, colour, style, width, and their locks), the primitives
// drawn under the running placement (m_Arrange) and the layer scale, the drawing of
// element records and of the figure's decorations, and the class-wide display settings.
//
// Dispatch: while a pass is open on one view, an operation goes to that view; otherwise
// to every view numbered m_nDrawView (every view when it is negative), each in its own
// short drawing bracket where the operation needs one.
//
// Colour values: bits 0-15 a colour number (palette index in bits 0-7), 0x4000 the
// complement, 0x8000 XOR, 0x10000 a system colour of the figure, 0x20000 XOR after that
// conversion, 0x40000 bold; -1 keeps the current colour (or takes the record's), -2 hides.
//
// The controller is its figure's views (FigViews, with the databases' DtbViews): the
// figure holds it through that interface, and the databases draw on it through it.
//
// User-interface thread only; the display settings are process-wide without locks.
#pragma once

#include <cstdint>
#include <memory>

#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/calc/records.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_fig_base.h"
#include "cad/kernel/dtb/qo_ptr_array.h"
#include "cad/kernel/elem/dt_elem.h"
#include "cad/kernel/figure/fig_views.h"
#include "cad/kernel/view/qo_view.h"
#include "platform/gdi/gdi.h"
#include "platform/mfc/mfc_string.h"

class CQoOcfArrange;
class CQoFontStyleCtrl;
class CQoRecVFont;
class CQoElem;
class CQoElemArray;
class CQoElementDtb;
class CQoDtb;
class CQoDtbRecord;

// One entry of the table from pen widths to pixel widths on screen.
struct DspPenWidth {
    std::uint8_t nDots;  // pixels drawn, 1..255
    std::uint8_t bUse;
    double dMaxWidth;  // widest pen width covered; 0 in an entry in use covers all
};

class CQoViewCtrl : public CQoFigEntity, public FigViews {
    VT_DECLARE_DYNCREATE(CQoViewCtrl)

public:
    // Lock bits of m_uDrawLock; 0x8000 is not a lock but "drawing is open".
    static constexpr unsigned kLockMode = 0x0001;
    static constexpr unsigned kLockView = 0x0002;
    static constexpr unsigned kLockLayer = 0x0004;
    static constexpr unsigned kLockStyle = 0x0008;
    static constexpr unsigned kLockColor = 0x0010;
    static constexpr unsigned kLockWidth = 0x0020;
    static constexpr unsigned kLockBoldWidth = 0x0040;
    static constexpr unsigned kDrawOpen = 0x8000;
    // Mode bits of the pass.
    static constexpr unsigned kModeGdiPens = 0x00000001;
    static constexpr unsigned kModeOffscreen = 0x00010000;
    static constexpr unsigned kModePaper = 0x02000000;
    static constexpr unsigned kModeIgnoreDrawMask = 0x10000000;

    using DrawAbortFunc = int (*)(CQoViewCtrl* ctrl, long value);
    using ReplaceKeywordFunc = int (*)(const char* text, CString* out, CQoFig* fig, int keep, double unit);

    CQoViewCtrl();
    explicit CQoViewCtrl(CQoFig* fig);
    // A controller of no figure that makes its new views with these services; one of a
    // figure makes them with the figure's, and one with neither makes none.
    explicit CQoViewCtrl(const FigServices& services);
    CQoViewCtrl(const CQoViewCtrl&) = delete;
    // Copies the state and a copy of each view under the same number; neither the
    // arrange parameter nor the type drawing state.
    CQoViewCtrl& operator=(const CQoViewCtrl& src);
    ~CQoViewCtrl() override;

    // ---- Views ----
    // Adopts the view (a new default one when null) under the number (-1: a free one);
    // its index, -1 for a taken number or when every number is in use (the view is then
    // not adopted).
    int Add(CQoView* view, int no);
    int Add(const CQoView& view, int no);
    // A negative index removes every view; an index past the end gives 0. Removed views
    // are deleted.
    int Remove(int index);
    int Remove(CQoView* view);
    int GetCount() const;
    CQoView* GetAt(int index) const;
    // No view to draw on: the databases' per-record redraws then skip the drawing pass.
    bool DrawsNowhere() const { return m_pDrawView == nullptr && m_aView.GetSize() == 0; }
    // An index outside raises CInvalidArgException.
    CQoView& operator[](int index) const;
    int GetIndex(int no) const;
    CQoView* GetView(int no) const;
    // A null window or DC means the active view.
    CQoView* GetView(HWND window) const;
    CQoView* GetView(HDC dc) const;
    int GetNo(HWND window) const;
    int SetActive(int no);
    int SetActive(CQoView* view);
    int GetActive() const { return m_nActive; }
    int SetWindow(int no, HWND window);
    HWND GetWindow(int no) const;
    HDC GetDC(int no) const;
    HBITMAP GetImage(int no) const;
    // CQoView::DeleteDispCache on every view.
    void DeleteDispCache(int id1, int id2);
    double GetFactor(int no) const;

    // ---- Forwarded to the view numbered no (0 when none) ----
    int SetArea(int no, const RECT* device, const DRect* area, const DRect* full, int addInit);
    int GetArea(int no, RECT* device, DRect* area, DRect* full, int requested) const;
    int GetAreaSpot(int no, DRect* out) const;
    int Zoom(int no, double factor, double cx, double cy);
    int Zoom(int no, double factor, const DPoint* centre);
    int Scroll(int no, double dx, double dy);
    int Scroll(int no, int dx, int dy);
    int PtInArea(int no, double x, double y) const;
    int PtInArea(int no, const DPoint* p) const;
    int PtInArea(int no, int dx, int dy) const;
    int PtInArea(int no, const POINT* p) const;
    int Translate(int no, double x, double y, int* dx, int* dy) const;
    int Translate(int no, const DPoint* in, POINT* out) const;
    int Translate(int no, int dx, int dy, double* x, double* y) const;
    int Translate(int no, const POINT* in, DPoint* out) const;
    int Translate(int no, double length, int axis) const;
    double Translate(int no, int pixels, int axis) const;

    // ---- A negative number means every view ----
    int Redraw(int no, int update, int erase) const;
    int RedrawImage(int no, HDC dc) const;
    int ResetImage(int no);
    int SaveImage(int no);
    void SetAreaSpot(int no, const DRect* spot);
    // Re-applies the figure's settings to the views' GDI layers and sets the pass
    // nesting to 0.
    int Modify(int no);
    // Fits the views to the area (null: the figure's area, else the active database's
    // extent, else A3 landscape 420 x 297), 1% larger on every side; fit 0 keeps the
    // displayed area and only sets the full and initial area.
    int ResetArea(int no, const DRect* area, int fit);
    int UpdateGdi(unsigned what, int no);

    void GetArrangeParam(ArrangeParam* out) const { *out = m_Arrange; }
    void SetArrangeParam(const ArrangeParam* in) { m_Arrange = *in; }
    CQoArrangeParam* RefArrangeParam() { return &m_Arrange; }

    // ---- Undo helpers ----
    int PutUndoRecRedraw();
    // Puts a record that draws element elem (-1 for none when 0 or less) of database dtb in
    // the colour given: at redo when draw is nonzero, else at undo. 0 when undo is off or
    // the database keeps no undo.
    int PutUndoRec(int draw, int dtb, int elem, int colour);

    // ---- Drawing pass ----
    // no names the view; with a null DC a number that names no view means every view.
    int DrawBegin(int no, HDC dc, unsigned mode);
    int DrawBeginEx(int no, HDC dc, unsigned mode);
    int DrawEnd();
    void SetDrawAbortFunc(DrawAbortFunc fn, long value);
    DrawAbortFunc GetDrawAbortFunc(long* value) const;
    // The latched answer of the abort callback; asks the callback while it is 0.
    int IsDrawAbort() const;
    int SetIgnoreDrawMask(int ignore);
    // Type drawing: mode 1 colours by element kind, 2 by node kind (16 colours).
    void TypeDrawBegin(int mode, const int* colours) {
        m_nTypeDrawMode = mode;
        if (colours != nullptr)
            for (int i = 0; i < 16; ++i) m_aTypeDrawColor[i] = colours[i];
    }
    void TypeDrawEnd() {
        m_nTypeDrawMode = 0;
        for (int& c : m_aTypeDrawColor) c = 0;
    }
    int GetTypeDrawMode() const { return m_nTypeDrawMode; }
    int GetTypeDrawColor(int index) const { return index >= 0 && index < 16 ? m_aTypeDrawColor[index] : 0; }
    // Every database (dtb < 0), one database (elem <= 0) or one record.
    int Draw(int dtb, int elem, int colour);
    // The listed records of one database, up to the first entry that is not positive; a
    // negative count means the list has no other end than that entry.
    int Draw(int dtb, const int* elems, int count, int colour);
    int Draw(CQoDtbRecord* record, int colour);
    int DrawChildElem(CQoDtbRecord* node, int colour);
    int DrawNodeRec(CQoDtb* dtb, const DtbRecord* node, int colour);

    // ---- Element records and decorations ----
    // tipScale: null or the scales of the start and end tips.
    int Draw(const DtbRecord* record, int colour, double* tipScale);
    int Draw(const DtbRecPoint* point, int colour, int style);
    int Draw(const DtbRecLine* line, int colour, int style, int width, double* tipScale);
    int Draw(const DtbRecArc* arc, int colour, int style, int width, double* tipScale);
    int Draw(const DtbRecEllipse* ellipse, int colour, int style, int width, double* tipScale);
    int Draw(const DtbRecPolyLine* poly, int colour, int style, int width, double* tipScale);
    int Draw(const DtbRecChar* text, const char* string, int colour, int width);
    int DrawOrg(int colour);
    int DrawFrame(int colour);
    int DrawGrid(int minorColour, int majorColour);
    int DrawGrid(const DPoint* point, int minorColour, int majorColour);

    // ---- Modal attributes ----
    unsigned DrawSetLock(int lock, unsigned bits);
    unsigned DrawSetLock(unsigned word);
    unsigned DrawGetLock() const { return m_uDrawLock; }
    // -1 leaves a value unchanged; locked values are ignored. 1 when anything changed.
    int DrawSetModal(unsigned mode, int view, int layer, int colour, int style, int width);
    int DrawSetMode(unsigned mode) { return DrawSetModal(mode, -1, -1, -1, -1, -1); }
    int DrawSetView(int view) { return DrawSetModal(static_cast<unsigned>(-1), view, -1, -1, -1, -1); }
    int DrawSetLayer(int layer) { return DrawSetModal(static_cast<unsigned>(-1), -1, layer, -1, -1, -1); }
    int DrawSetStyle(int style) { return DrawSetModal(static_cast<unsigned>(-1), -1, -1, -1, style, -1); }
    int DrawSetColor(int colour, int convert);
    // A width in pixels (at least 1), plus the bold width when asked.
    int DrawSetWidth(int width, int bold);
    // A width in the figure's pen-width unit: pixels on screen or paper, or a world width
    // handed to each view (scaled: divided by the figure's scale first).
    int DrawSetWidth(double width, int scaled, int display, int bold);
    int DrawGetModal(unsigned* mode, int* view, int* layer, int* colour, int* style, int* width) const;
    unsigned DrawGetMode() const;
    int DrawGetView() const;
    int DrawGetLayer() const;
    int DrawGetColor() const;
    int DrawGetStyle() const;
    int DrawGetWidth() const;
    // The two layer scales differ.
    int IsScaleXY() const;
    // The direction an angle (degrees) takes under the layer scale.
    double ScaleAngle(double angle) const;
    // Pixels of a pen width in paper output or with display pen widths on, else 1.
    int TranslateDisplay(double width) const;

    // ---- Paths and fills on the drawing views (OR of the views' results) ----
    int BeginPath(int own);
    int EndPath(int own);
    int AbortPath(int own);
    int InvalidatePath(int erase);
    int SavePath();
    int RestorePath();
    int DrawFlush();
    int IsValidPath(int own) const;
    int IsPathMode(int own) const;
    int IsPolyPattern() const;
    int SetPolyPattern(int on);
    int FillPath(HBRUSH brush, int fillMode, int transparency);
    int FillPath(int colour, int pattern, int fillMode, int transparency);
    int StrokePath(int colour, int width);
    int StrokeAndFillPath(int colour, int width, int fillColour, int pattern);
    int StrokeAndFillPath(int colour, int width, HBRUSH brush);
    // A successful selection leaves the views open until SelectClipPath(0, ...).
    int SelectClipPath(int select, int mode, int combine);
    int DrawBack(int colour);

    // ---- Primitives under the arrange transform and the layer scale ----
    // Nested arrange drawing is on: the nested transform exists and shears, the use
    // switch is set and SMBCOND_STOP is clear on the running placement.
    int IsOcfArrange() const;
    int EnableOcfArrange(int enable);
    int OcfTranslate(int count, DPoint* points);
    // The nested arrange transform (never null).
    CQoOcfArrange* GetOcfArrange() const { return m_pOcfArrange; }
    int DrawPoint(double x, double y, int size, int colour, int style);
    int DrawLine(double x1, double y1, double x2, double y2, int colour, int style, int width);
    int DrawPoly(const DPoint* points, int count, int closed, int colour, int style, int width);
    int DrawRect(double x1, double y1, double x2, double y2, int colour, int style, int width);
    int DrawArc(double cx, double cy, double r, double start, double end, int ccw, int colour, int style,
                int width);
    int DrawEllipse(double cx, double cy, double rl, double rs, double angle, double start, double end, int ccw,
                    int colour, int style, int width);
    int DrawTip(int kind, int direction, double x, double y, double angle, double scale, int fill);
    // A picture under the placement: anchor, size and angle mapped, then drawn by the
    // views (CQoView::DrawPicture) with the modal colour as the marking colour. 1.
    int DrawPicture(long dtbNo, long elemNo, double x, double y, double w, double h, int colour, unsigned long flags,
                    void* picture, double angle, unsigned long transparent, const char* name);
    int Draw(const DPoint* point, int size, int colour, int style);
    int Draw(const DtLine* line, int colour, int style, int width);
    int Draw(const DtPolyLine* poly, int colour, int style, int width);
    int Draw(const DRect* rect, int colour, int style, int width);
    int Draw(const DtArc* arc, int colour, int style, int width);
    int Draw(const DtEllipse* ellipse, int colour, int style, int width);
    int Draw(const DtElement* elems, int count, int colour, int style, int width);
    // A laid-out text: its base under the placement (its direction is not turned by the
    // placement's angle) and the layer scale; in qo_view_draw_rec.cpp.
    int Draw(const CQoVFont::VfParam* text, int colour, int width);
    int Draw(const CQoElem& elem, int colour, int style, int width);
    // A negative count is refused; 0 or a null list draws every element.
    int Draw(const CQoElementDtb& dtb, const int* elems, int count, int colour, int style, int width);
    int Draw(const CQoElemArray& array, const int* indexes, int count, int colour, int style, int width);
    int Draw(const CQoElemArray& array, int first, int count, int colour, int style, int width);
    static void ScaleArc(const DtArc* arc, const DPoint* zoom, DtEllipse* out);
    // Writes n + 1 points (out holds 33) of the elliptic arc zoomed per axis; returns n.
    static unsigned ScaleEllipse(const DtEllipse* ellipse, const DPoint* zoom, DPoint* out);

    // ---- Class-wide display settings ----
    static void SetPaperColor(unsigned long colour) { m_clrPaper = static_cast<COLORREF>(colour); }
    static unsigned long GetPaperColor() { return m_clrPaper; }
    static void SetDispBkReverse(int on) { m_bDispBkReverse = on; }
    static int IsDispBkReverse() { return m_bDispBkReverse; }
    static void SetDisplayLinePitch(int on) { m_bDisplayLinePitch = on; }
    static int IsDisplayLinePitch() { return m_bDisplayLinePitch; }
    static void SetDisplayPenWidth(int on) { m_bDisplayPenWidth[0] = on; }
    static int IsDisplayPenWidth() { return m_bDisplayPenWidth[0]; }
    static void SetDetailPenWidth(int on) { m_bDisplayPenWidth[1] = on; }
    static int IsDetailPenWidth() { return m_bDisplayPenWidth[1]; }
    static void SetPenWidthInDots(int on) { m_bDisplayPenWidth[2] = on; }
    static int IsPenWidthInDots() { return m_bDisplayPenWidth[2]; }
    static void SetElementMarkerSize(int pixels) { m_iElementMarkerSize = pixels; }
    static int GetElementMarkerSize() { return m_iElementMarkerSize; }
    static void SetOrgStyle(unsigned short style) { m_OrgStyle = style; }
    static unsigned short GetOrgStyle() { return m_OrgStyle; }
    static void SetPrintWidthScale(int scale) { m_iPrintWidthScale = scale > 0 ? scale : 1; }
    static int GetPrintWidthScale() { return m_iPrintWidthScale > 0 ? m_iPrintWidthScale : 1; }
    static int SetUseOcfArrange(int use) {
        const int old = m_bUseOcfArrange;
        m_bUseOcfArrange = use;
        return old;
    }
    static int IsUseOcfArrange() { return m_bUseOcfArrange; }
    static int SetOcfHatchingMode(int mode) {
        m_nOcfHatchingMode = mode;
        return 1;
    }
    static int GetOcfHatchingMode() { return m_nOcfHatchingMode; }
    static int SetDspPenWidthTbl(const DspPenWidth* table);
    static DspPenWidth* GetDspPenWidthTbl() { return m_DspPenWidthTbl; }
    static int IsValidDspPenWidthTbl(const DspPenWidth* table, unsigned long* error);
    // Pixels for a pen width (null table: the class's); -1 when no entry is in use.
    static int GetDspPenWidth(double width, const DspPenWidth* table);
    static void SetReplaceKeywordFunc(ReplaceKeywordFunc fn) { m_pReplaceFunc = fn; }
    static ReplaceKeywordFunc GetReplaceKeywordFunc() { return m_pReplaceFunc; }
    static int GetKeyword(int index, const char** keyword, const char** label);
    static int ReplaceKeyword(const char* text, CString* out, CQoFig* fig, int keep, double unit);
    // The text layout that measures the figure's texts (segment maps, extents) with the
    // given font styles; made on first use, kept with the controller so that the built-in
    // font stays mapped and its decoded glyphs cached while the figure is open.
    CQoRecVFont* TextLayout(CQoFontStyleCtrl* styles);

    // The storage of the display settings lives here (initial values as the class
    // starts); the pen-width table search is with the widths (qo_draw_attr.cpp), the
    // table checks and keywords with the display settings.
    static inline COLORREF m_clrPaper = 0x00FFFFFF;
    static inline int m_bDispBkReverse = 1;
    static inline int m_bDisplayPenWidth[3] = {0, 0, 0};
    static inline DspPenWidth m_DspPenWidthTbl[16] = {
        {1, 1, 0.2}, {2, 1, 0.4}, {3, 1, 0.8}, {4, 0, 1.0}, {5, 1, 1.0},   {6, 0, 0.0},
        {7, 0, 0.0}, {8, 0, 0.0}, {9, 0, 0.0}, {10, 0, 0.0}, {11, 0, 0.0}, {12, 0, 0.0},
        {13, 0, 0.0}, {14, 0, 0.0}, {15, 0, 0.0}, {16, 0, 0.0}};
    static inline int m_bDisplayLinePitch = 0;
    static inline int m_iElementMarkerSize = 8;
    static inline unsigned short m_OrgStyle = 7;
    static inline int m_iPrintWidthScale = 1;
    static inline int m_bUseOcfArrange = 0;
    static inline int m_nOcfHatchingMode = 0;
    static inline ReplaceKeywordFunc m_pReplaceFunc = nullptr;

protected:
    // ---- Colour conversions ----
    int ToFigColor(int colour) const;
    int ToReverseColor(int colour) const;
    int ToRecColor(unsigned char pen, unsigned short colour) const;

    // The segment bits of the part of the figure a view shows (0: no culling), in
    // qo_view_ctrl_segmap.cpp.
    unsigned CalSegmentMap(HDC dc, CQoView* view);

    // Calls fn(view) on the drawing view, or on every view numbered m_nDrawView (every
    // view when it is negative), each inside its own bracket when bracket is set; the OR
    // of the results, 0 when no view matches.
    template <class Fn>
    int ForDrawViews(int bracket, Fn&& fn) const;
    // The arrange part of the point map, then the layer part.
    void ArrangeMap(double* x, double* y) const;
    void LayerMap(double* x, double* y) const;
    // One element of an array; closed arcs, ellipses and polylines are filled.
    void DrawArrayElem(const CQoElemArray& array, int index, int colour, int style, int width);
    // One item by kind (point to polyline); points get the size and style given.
    int DrawElemItem(int kind, const DtElem& item, int colour, int style, int width, int pointSize, int pointStyle);

    // ---- Records (qo_view_draw_rec.cpp) ----
    // System colour 10 for a record of an inactive layer where the figure asks so, else
    // the colour.
    int InactiveLayerColor(int colour, int layer) const;
    // Sets colour, style and width of a line, arc, ellipse or polyline record; its colour.
    int BeginRecordOutline(const LinAttr& attr, int colour, int style, int width);
    // Under nested arrange drawing: the text's direction, and its sizes when the placement
    // zooms texts, mapped through the nested transform; 1 when the direction across the
    // writing was mapped too (into *refAngle, the reference angle of vertical writing).
    int NestedTextFrame(const DPoint& base, ChrInfo* info, double* refAngle);
    // The colour a record's fill is painted in.
    int RecordFillColor(int colour, std::uint16_t fill) const;
    // The walks of the drawing pass (qo_draw_pass.cpp).
    friend struct CQoDrawPass;

    CQoPtrArray<CQoView, int> m_aView;
    int m_nActive = -1;
    unsigned m_uDrawLock = 0;
    unsigned m_uSegMap = 0;
    unsigned m_uDrawMode = 0;
    int m_nDrawView = -1;
    int m_nDrawColor = 0;
    int m_nDrawStyle = 0;
    int m_nDrawWidth = 0;
    int m_nDrawLayer = -1;
    // The layer scale of the layer being drawn (x and y).
    DPoint m_LayerScale{1.0, 1.0};
    CQoView* m_pDrawView = nullptr;
    int m_nSavedCP = 0;
    int m_nBoldWidth = 0;
    int m_nDrawNest = 0;
    int m_nTypeDrawMode = 0;
    int m_aTypeDrawColor[16] = {};
    DrawAbortFunc m_pfnDrawAbort = nullptr;
    long m_lDrawAbortParam = 0;
    mutable int m_bDrawAborted = 0;
    CQoArrangeParam m_Arrange;
    // The nested arrange transform, bound to m_Arrange and m_LayerScale; owned.
    CQoOcfArrange* m_pOcfArrange = nullptr;

private:
    void InitState();
    // The services that make the views: the figure's, else those given; null for none.
    const FigServices* ViewServices() const;
    // Not copied: each controller keeps its own.
    std::unique_ptr<CQoRecVFont> m_pTextLayout;
    // Given to a controller of no figure; not copied.
    const FigServices* m_pServices = nullptr;

    // ---- DtbViews: what the databases and the undo history draw ----
    int DrawOnViews(int dtbNo, long recNo, int colour) final;
    int DrawRecordOnViews(CQoDtbRecord& rec, int colour) final;
    int BeginViewsPass(int option) final;
    void FlushViewsPass() final;
    void EndViewsPass() final;
    void ResetViewImages() final;
    std::uint32_t GetViewsLock() final;
    void SetViewsLock(std::uint32_t bits) final;
    void FixViewsColor(int colour) final;
    void FixViewsWidth(double width) final;
    int GetViewsTypeDrawMode() final;
    int SetViewsIgnoreDrawMask(int on) final;
    int HasViewToDrawOn() final;
    void DeleteViewsDispCache(int dtbNo) final { DeleteDispCache(dtbNo, -1); }
    int BeginAllViews() final;
    void EndAllViews(int resetImage) final;
    void UpdateViewsGdi() final;
    void ResetActiveViewArea() final;
    void RedrawAllViews() final;

    // ---- FigViews: what the figure asks ----
    CQoViewCtrl* GetController() final { return this; }
    void CopyViewsFrom(FigViews& from, CQoFig* fig) final;
    void ResetViewAreas(int fit) final;
    void ModifyViews() final;
    void RedrawViews() final;
    int ShowsWindow(HWND window) const final;
    void EachViewGdi(const std::function<void(FigGdi& gdi)>& fn) const final;
    double GetActiveViewFactor() const final { return GetFactor(GetActive()); }
};

template <class Fn>
int CQoViewCtrl::ForDrawViews(int bracket, Fn&& fn) const {
    if (m_pDrawView != nullptr) return fn(*m_pDrawView);
    int result = 0;
    for (int i = 0; i < GetCount(); ++i) {
        CQoView* view = m_aView.GetAt(i);
        if (view == nullptr || (m_nDrawView >= 0 && view->GetNo() != m_nDrawView)) continue;
        if (bracket != 0) view->DrawBegin(nullptr, m_uDrawMode);
        result |= fn(*view);
        if (bracket != 0) view->DrawEnd();
    }
    return result;
}

// Ignores the draw mask on a controller for a scope and puts the previous state back.
class CQoIgnoreDrawMask {
public:
    CQoIgnoreDrawMask(CQoViewCtrl* ctrl, int ignore) : m_pCtrl(ctrl) {
        if (m_pCtrl != nullptr) m_bPrev = m_pCtrl->SetIgnoreDrawMask(ignore);
    }
    CQoIgnoreDrawMask(const CQoIgnoreDrawMask&) = default;
    CQoIgnoreDrawMask& operator=(const CQoIgnoreDrawMask&) = default;
    ~CQoIgnoreDrawMask() {
        if (m_pCtrl != nullptr) m_pCtrl->SetIgnoreDrawMask(m_bPrev);
    }

private:
    CQoViewCtrl* m_pCtrl;
    int m_bPrev = 0;
};

// A drawing pass over every view of a controller (null: none) for the scope of a bulk
// change; Close ends it early and, when asked, drops the views' images.
class CQoAllViewsDrawPass {
public:
    explicit CQoAllViewsDrawPass(CQoViewCtrl* views)
        : m_pViews(views), m_bOpen(views != nullptr && views->DrawBegin(-2, nullptr, 0x10000) != 0) {}
    void Close(bool resetImage) {
        if (!m_bOpen) return;
        m_bOpen = false;
        m_pViews->DrawEnd();
        if (resetImage) m_pViews->ResetImage(-2);
    }
    ~CQoAllViewsDrawPass() { Close(false); }
    CQoAllViewsDrawPass(const CQoAllViewsDrawPass&) = delete;
    CQoAllViewsDrawPass& operator=(const CQoAllViewsDrawPass&) = delete;

private:
    CQoViewCtrl* m_pViews;
    bool m_bOpen;
};
