// The view's life cycle, drawing bracket, off-screen image and coordinate mapping.
#include "cad/kernel/view/qo_view.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/view/qo_gdi.h"
#include "cad/kernel/view/qo_image_stretch.h"
#include "cad/kernel/view/qo_view_ctrl.h"

VT_IMPLEMENT_DYNAMIC(CQoView, CObject)

int CQoView::m_iTextDrawLimit = 4;
// Diagonal in pixels of a tip drawn with kind bit 0x80; DrawTip adds to it for wide pens and
// divides by the view's factor.
int CQoView::m_iFiexedTipSize = 16;
int CQoView::m_bSpaceDrawRect = 0;
int CQoView::m_bSyncEnable = 1;
CQoView* CQoView::m_pSyncBreak = nullptr;

namespace {

// One host shared by all views and made on first use. Callers test a callback before using it, as
// the host may leave it null.
CQoView::WindowHost& Host() {
    static CQoView::WindowHost host;
    return host;
}

// The view controllers of the figures of the figure manager, in its order.
std::vector<CQoViewCtrl*> FigureViewCtrls() {
    std::vector<CQoViewCtrl*> ctrls;
    const CQoFigManager& manager = qoGetFigManager();
    for (int i = 0; i < manager.GetCount(); ++i)
        if (CQoFig* fig = manager.GetAt(i); fig != nullptr && fig->GetViewCtrl() != nullptr)
            ctrls.push_back(fig->GetViewCtrl());
    return ctrls;
}

}  // namespace

namespace cad::kernel::view::detail {
std::vector<CQoView*> FigureViews() {
    std::vector<CQoView*> views;
    for (const CQoViewCtrl* ctrl : FigureViewCtrls())
        for (int i = 0; i < ctrl->GetCount(); ++i)
            if (CQoView* v = ctrl->GetAt(i)) views.push_back(v);
    return views;
}
const CQoView::WindowHost& WindowHostOf() { return Host(); }
}  // namespace cad::kernel::view::detail

void CQoView::SetWindowHost(const WindowHost& host) { Host() = host; }

// The view keeps the address of images, so they have to outlive it.
CQoView::CQoView(const ViewImages& images)
    : m_pImages(&images), m_pGdi(new CQoGdi), m_pVFont(new CQoVFont), m_pImageStretch(new CQoImageStretch(images)) {}

// Delegates first, because CopyFrom assigns into helper objects that must exist already.
CQoView::CQoView(const CQoView& other) : CQoView(*other.m_pImages) { CopyFrom(other); }

CQoView& CQoView::operator=(const CQoView& other) {
    if (this != &other) CopyFrom(other);
    return *this;
}

// Assigns into this view's own helpers instead of sharing pointers, so each view can delete its
// own. Geometry, scales and flags are taken over, while the drawing bracket and the image are not.
void CQoView::CopyFrom(const CQoView& other) {
    *m_pGdi = *other.m_pGdi;
    *m_pVFont = *other.m_pVFont;
    m_hWnd = other.m_hWnd;
    m_rcDevice = other.m_rcDevice;
    m_rcRequest = other.m_rcRequest;
    m_rcArea = other.m_rcArea;
    m_rcFull = other.m_rcFull;
    m_dFactor = other.m_dFactor;
    m_dScaleX = other.m_dScaleX;
    m_dScaleY = other.m_dScaleY;
    m_rcClip = other.m_rcClip;
    m_uDrawFlags = other.m_uDrawFlags;
    m_aInitArea = other.m_aInitArea;
    m_iInitAreaCount = other.m_iInitAreaCount;
    m_iInitAreaCur = other.m_iInitAreaCur;
    m_rcSpot = other.m_rcSpot;
    // The copy has drawing closed and no image of its own. A bracket that this view had
    // open is not ours to close; its DC belongs to whoever opened it.
    if (m_hMemDC != nullptr) {
        // GDI does not delete a bitmap that is still selected into a DC, so the old object goes
        // back before the image is deleted below.
        SelectObject(m_hMemDC, m_hMemOld);
        DeleteDC(m_hMemDC);
    }
    if (m_bOwnDC && m_hDC != nullptr) ReleaseDC(m_hWnd, m_hDC);
    m_hDC = nullptr;
    m_hMemDC = nullptr;
    m_hMemOld = nullptr;
    m_pTargetDC = nullptr;
    m_iDrawNest = 0;
    m_bOwnDC = 0;
    if (m_hImage != nullptr) {
        DeleteObject(m_hImage);
        m_hImage = nullptr;
    }
    // Stretched images were made for the other scale.
    m_pImageStretch->RemoveBySource(nullptr);
    RemoveSyncView(0);
}

CQoView::~CQoView() {
    if (m_hMemDC != nullptr) {
        SelectObject(m_hMemDC, m_hMemOld);
        DeleteDC(m_hMemDC);
    }
    if (m_bOwnDC && m_hDC != nullptr) ReleaseDC(m_hWnd, m_hDC);
    if (m_hImage != nullptr) DeleteObject(m_hImage);
    RemoveSyncView(1);
    m_hWnd = nullptr;
    delete m_pGdi;
    delete m_pVFont;
    delete m_pImageStretch;
}

void CQoView::SetScale(double sx, double sy) {
    // Zero, negative and tiny scales become 1.0, since the mapping divides by them. The clip box
    // depends on the scales and is worked out again.
    m_dScaleX = sx < 1e-6 ? 1.0 : sx;
    m_dScaleY = sy < 1e-6 ? 1.0 : sy;
    UpdateClipBox();
}

void CQoView::GetScale(double* sx, double* sy) const {
    if (sx != nullptr) *sx = m_dScaleX;
    if (sy != nullptr) *sy = m_dScaleY;
}

void CQoView::Invalidate(const RECT* rect, int erase) const {
    if (m_hWnd != nullptr && Host().invalidate != nullptr) Host().invalidate(m_hWnd, rect, erase);
}

// ---- Drawing bracket ----

int CQoView::DrawBegin(HDC hdc, unsigned flags) {
    // An inner bracket only counts up: its flags are ignored, and a DC other than the outer one is
    // refused. Null stands for the DC already open.
    if (m_iDrawNest > 0) {
        if (hdc != nullptr && hdc != m_hDC) return 0;
        ++m_iDrawNest;
        return 1;
    }
    m_hDC = nullptr;
    m_hMemDC = nullptr;
    m_bOwnDC = 0;
    m_pTargetDC = nullptr;
    HDC target = hdc;
    if (target == nullptr) {
        if (m_hWnd == nullptr) return 0;
        target = ::GetDC(m_hWnd);
        if (target == nullptr) return 0;
        // Tells DrawEnd to release the DC; one passed in stays with the caller.
        m_bOwnDC = 1;
    }
    m_hDC = target;
    if ((flags & kDrawOffscreen) != 0) {
        m_hMemDC = CreateCompatibleDC(target);
        // m_rcDevice includes its right and bottom edges, so this size holds the same device
        // coordinates without an offset: right 199 gives a width of 200. An image that already
        // exists is used again.
        if (m_hImage == nullptr) m_hImage = CreateCompatibleBitmap(target, m_rcDevice.right + 1, m_rcDevice.bottom + 1);
        m_hMemOld = SelectObject(m_hMemDC, m_hImage);
        // Drawing starts from what the device shows.
        BitBlt(m_hMemDC, m_rcDevice.left, m_rcDevice.top, m_rcDevice.right - m_rcDevice.left + 1,
               m_rcDevice.bottom - m_rcDevice.top + 1, target, m_rcDevice.left, m_rcDevice.top, SRCCOPY);
    }
    switch (GetMapMode(target)) {
    case MM_HIMETRIC:
    case MM_LOENGLISH:
    case MM_HIENGLISH:
    case MM_TWIPS: flags |= kDrawYUp; break;
    default: break;
    }
    m_uDrawFlags = flags;
    // If the GDI object cannot start, the DCs opened above are given back and the nest count stays
    // 0, so a later DrawBegin starts afresh. The image is kept.
    if (m_pGdi->Begin(m_hMemDC != nullptr ? m_hMemDC : m_hDC, flags) == 0) {
        if (m_hMemDC != nullptr) {
            SelectObject(m_hMemDC, m_hMemOld);
            DeleteDC(m_hMemDC);
            m_hMemDC = nullptr;
        }
        if (m_bOwnDC) ReleaseDC(m_hWnd, m_hDC);
        m_hDC = nullptr;
        m_bOwnDC = 0;
        return 0;
    }
    m_iDrawNest = 1;
    return 1;
}

int CQoView::DrawBeginEx(CDC* dc, unsigned flags) {
    // Read before DrawBegin raises the count. Only the outermost bracket sets the CDC, so an inner
    // call cannot swap what GetTargetDC returns.
    const bool outermost = m_iDrawNest == 0;
    if (DrawBegin(dc != nullptr ? dc->GetSafeHdc() : nullptr, flags) == 0) return 0;
    if (outermost) m_pTargetDC = dc;
    return 1;
}

int CQoView::DrawEnd() {
    // Inner ends only count down. A call with no bracket open skips End of the GDI object and
    // still returns 1.
    if (m_iDrawNest > 1) {
        --m_iDrawNest;
        return 1;
    }
    if (m_iDrawNest == 1) m_pGdi->End();
    if (m_hMemDC != nullptr) {
        // The image has to leave this DC before RedrawImage selects it into another, as a bitmap
        // can be in one DC at a time. m_hDC is the target of that copy and so is released after
        // it.
        SelectObject(m_hMemDC, m_hMemOld);
        DeleteDC(m_hMemDC);
        m_hMemDC = nullptr;
        m_hMemOld = nullptr;
        RedrawImage(m_hDC);
    }
    if (m_bOwnDC && m_hDC != nullptr) ReleaseDC(m_hWnd, m_hDC);
    m_bOwnDC = 0;
    m_hDC = nullptr;
    m_pTargetDC = nullptr;
    m_iDrawNest = 0;
    return 1;
}

int CQoView::DrawModal(int colour, int style, int width) { return m_pGdi->SetModal(colour, style, width); }

HDC CQoView::GetDC() const {
    // A suppressed bracket shows no DC, so CanDraw answers 0.
    if ((m_uDrawFlags & kDrawSuppressed) != 0) return nullptr;
    return m_hMemDC != nullptr ? m_hMemDC : m_hDC;
}

CDC* CQoView::GetTargetDC() const {
    if (m_pTargetDC != nullptr) return m_pTargetDC;
    HDC dc = GetDC();
    if (dc == nullptr) return nullptr;
    m_wrapDC.m_hDC = dc;
    return &m_wrapDC;
}

int CQoView::DrawFlush() { return m_pGdi->Flush(); }

int CQoView::CanDraw() const { return GetDC() != nullptr ? 1 : 0; }

// ---- Off-screen image ----

int CQoView::SaveImage() {
    ResetImage();
    if (m_hWnd == nullptr) return 0;
    HDC window = ::GetDC(m_hWnd);
    if (window == nullptr) return 0;
    const int w = m_rcDevice.right + 1, h = m_rcDevice.bottom + 1;
    m_hImage = CreateCompatibleBitmap(window, w, h);
    HDC mem = CreateCompatibleDC(window);
    HGDIOBJ old = SelectObject(mem, m_hImage);
    BitBlt(mem, m_rcDevice.left, m_rcDevice.top, m_rcDevice.right - m_rcDevice.left + 1,
           m_rcDevice.bottom - m_rcDevice.top + 1, window, m_rcDevice.left, m_rcDevice.top, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(m_hWnd, window);
    return 1;
}

// Copies the image to the given DC, or to the window's, which is taken and released here. The
// result is 0 only when there is no image; a missing window still gives 1.
int CQoView::RedrawImage(HDC hdc) const {
    if (m_hImage == nullptr) return 0;
    HDC target = hdc;
    if (target == nullptr) {
        if (m_hWnd == nullptr) return 1;
        target = ::GetDC(m_hWnd);
        if (target == nullptr) return 1;
    }
    HDC mem = CreateCompatibleDC(target);
    HGDIOBJ old = SelectObject(mem, m_hImage);
    BitBlt(target, m_rcDevice.left, m_rcDevice.top, m_rcDevice.right - m_rcDevice.left + 1,
           m_rcDevice.bottom - m_rcDevice.top + 1, mem, m_rcDevice.left, m_rcDevice.top, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    if (hdc == nullptr) ReleaseDC(m_hWnd, target);
    return 1;
}

int CQoView::ResetImage() {
    if (m_hImage != nullptr) {
        // While a bracket draws into it, the image stays until that bracket ends.
        if (m_hMemDC == nullptr) {
            DeleteObject(m_hImage);
            m_hImage = nullptr;
        }
    }
    return 1;
}

// ---- Paths ----

int CQoView::BeginPath(int own) { return m_pGdi->BeginPath(own); }
int CQoView::EndPath(int own) { return m_pGdi->EndPath(own); }
int CQoView::SavePath() { return m_pGdi->SavePath(); }
int CQoView::RestorePath() { return m_pGdi->RestorePath(); }
int CQoView::AbortPath(int own) { return m_pGdi->AbortPath(own); }
int CQoView::IsValidPath(int own) { return m_pGdi->IsValidPath(own); }
int CQoView::IsPathMode(int own) const { return m_pGdi->IsPathMode(own); }
int CQoView::SelectClipPath(int on, int fillMode, int regionMode) {
    return m_pGdi->SelectClipPath(on, fillMode, regionMode);
}
int CQoView::FillPath(int colour, int hatch, int contour, int fillMode, int transparency) {
    return m_pGdi->FillPath(colour, hatch, contour, fillMode, transparency);
}
int CQoView::FillPath(HBRUSH brush, int contour, int fillMode, int transparency) {
    return m_pGdi->FillPath(brush, contour, fillMode, transparency);
}
int CQoView::StrokePath(int colour, int width, int contour) { return m_pGdi->StrokePath(colour, width, contour); }
int CQoView::StrokeAndFillPath(int colour, int width, int fillColour, int hatch, int contour) {
    return m_pGdi->StrokeAndFillPath(colour, width, fillColour, hatch, contour);
}
int CQoView::StrokeAndFillPath(int colour, int width, HBRUSH brush, int contour) {
    return m_pGdi->StrokeAndFillPath(colour, width, brush, contour);
}
void CQoView::SetPolyPattern(int on) { m_pGdi->SetPolyPattern(on); }
int CQoView::IsPolyPattern() const { return m_pGdi->IsPolyPattern(); }

int CQoView::InvalidatePath(int erase) {
    HDC dc = m_pGdi->GetDC();
    if (m_hWnd == nullptr || dc == nullptr) return 0;
    // PathToRegion follows the DC's fill mode; winding keeps parts of the path that overlap in the
    // same direction, where the alternate mode would leave holes. The former mode is put back at
    // once.
    const int mode = SetPolyFillMode(dc, WINDING);
    HRGN region = PathToRegion(dc);
    SetPolyFillMode(dc, mode);
    if (region == nullptr) return 0;
    // The region is deleted right after, so the host can use it only during the call.
    const int result = Host().invalidateRegion != nullptr ? Host().invalidateRegion(m_hWnd, region, erase) : 0;
    DeleteObject(region);
    return result;
}

// ---- Mapping ----

void CQoView::Translate(double x, double y, int* dx, int* dy) const {
    *dx = static_cast<int>((m_dScaleX * x - m_rcArea.Min.x) * m_dFactor + 0.5) + m_rcDevice.left;
    // Adding half before the cut to an integer rounds values from zero up to the nearest pixel. At
    // scale 1, area minimum 0, factor 2 and device bottom 199, y = 10.3 gives 20.6 and c = 21,
    // which is device y 178 when IsYaxisPositive is false.
    const int c = static_cast<int>((m_dScaleY * y - m_rcArea.Min.y) * m_dFactor + 0.5);
    *dy = IsYaxisPositive() ? m_rcDevice.top + c : m_rcDevice.bottom - c;
}

void CQoView::Translate(const DPoint* in, POINT* out) const {
    int x = 0, y = 0;
    Translate(in->x, in->y, &x, &y);
    out->x = x;
    out->y = y;
}

void CQoView::Translate(int dx, int dy, double* x, double* y) const {
    *x = ((dx - m_rcDevice.left) / m_dFactor + m_rcArea.Min.x) / m_dScaleX;
    // The second branch measures from the top and Max.y, where the way out used the bottom and
    // Min.y; they agree while the area's height times the factor equals bottom minus top. At scale
    // 1, area 0 to 100, factor 2 and device 0 to 200, y = 30 goes to 140, and 100 - 140 / 2 gives
    // 30 again.
    if (IsYaxisPositive())
        *y = ((dy - m_rcDevice.top) / m_dFactor + m_rcArea.Min.y) / m_dScaleY;
    else
        *y = (m_rcArea.Max.y - (dy - m_rcDevice.top) / m_dFactor) / m_dScaleY;
}

void CQoView::Translate(const POINT* in, DPoint* out) const { Translate(in->x, in->y, &out->x, &out->y); }

// Axis 0 takes the x scale, 1 the y scale and other values none: at scale 1 and factor 2 a length
// of 3.3 gives 6.6 and so 7 pixels.
int CQoView::Translate(double length, int axis) const {
    const double scale = axis == 0 ? m_dScaleX : axis == 1 ? m_dScaleY : 1.0;
    return static_cast<int>(length * scale * m_dFactor + 0.5);
}

double CQoView::Translate(int pixels, int axis) const {
    const double scale = axis == 0 ? m_dScaleX : axis == 1 ? m_dScaleY : 1.0;
    return pixels / m_dFactor / scale;
}

// The area is in scaled coordinates, and dividing gives the box before scaling: an area from 0 to
// 100 at scale 2 clips at 0 to 50. This has to run again after a change of area or scale.
void CQoView::UpdateClipBox() {
    m_rcClip = DRect{{m_rcArea.Min.x / m_dScaleX, m_rcArea.Min.y / m_dScaleY},
                     {m_rcArea.Max.x / m_dScaleX, m_rcArea.Max.y / m_dScaleY}};
}

// The low two bits tell the side in x, the next two the side in y, and 0 means inside, edges
// included. A point below the minimum x and above the maximum y gives 1 + 8 = 9.
unsigned CQoView::PointMap(const DRect* box, double x, double y) const {
    unsigned code = 0;
    if (x < box->Min.x)
        code |= 1;
    else if (x > box->Max.x)
        code |= 2;
    if (y < box->Min.y)
        code |= 4;
    else if (y > box->Max.y)
        code |= 8;
    return code;
}

unsigned CQoView::PointMap(double x, double y) const {
    const DRect box = GetClipBox();
    return PointMap(&box, x, y);
}

int CQoView::IsTrivialReject(unsigned set) {
    // Bit n of set stands for a point with PointMap code n, and each mask holds the codes beyond
    // one edge: 0x222 is codes 1, 5 and 9, all below the minimum x. Codes 1 and 9 give 0x202 and
    // are rejected; codes 1 and 8 give 0x102, which fits no mask. An inside point is bit 0, which
    // is in no mask, and an empty set is not rejected.
    for (unsigned mask : {0x700u, 0x70u, 0x222u, 0x444u})
        if ((set & ~mask) == 0 && set != 0) return 1;
    return 0;
}

int CQoView::PtInArea(double x, double y) const {
    return x >= m_rcArea.Min.x && x <= m_rcArea.Max.x && y >= m_rcArea.Min.y && y <= m_rcArea.Max.y ? 1 : 0;
}

// Takes device pixels; the right and bottom edges count as inside, unlike in the usual RECT rule.
int CQoView::PtInArea(int dx, int dy) const {
    return dx >= m_rcDevice.left && dx <= m_rcDevice.right && dy >= m_rcDevice.top && dy <= m_rcDevice.bottom ? 1
                                                                                                                : 0;
}

// The views of the figures only: a view that no figure holds is found by no one.
CQoView* CQoView::GetView(HWND window) {
    if (window == nullptr) return nullptr;
    for (const CQoViewCtrl* ctrl : FigureViewCtrls())
        if (CQoView* v = ctrl->GetView(window); v != nullptr && v->m_hWnd == window) return v;
    return nullptr;
}

CQoView* CQoView::GetView(HDC dc) {
    if (dc == nullptr) return nullptr;
    // In an off-screen bracket GetDC gives the memory DC, so such a view is found by that one and
    // not by its target. A view with no open bracket has no DC and cannot match.
    for (const CQoViewCtrl* ctrl : FigureViewCtrls())
        if (CQoView* v = ctrl->GetView(dc); v != nullptr && v->GetDC() == dc) return v;
    return nullptr;
}
