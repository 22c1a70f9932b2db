// The view's area and device rectangle, zoom and scroll, the initial areas and the spot,
// and the rings of synchronised views.
#include <algorithm>
#include <cmath>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/view/qo_view.h"
#include "platform/mfc/exceptions.h"

namespace cad::kernel::view::detail {
// Every view of every figure of the figure manager, in figure and view order.
std::vector<CQoView*> FigureViews();
const CQoView::WindowHost& WindowHostOf();
}  // namespace cad::kernel::view::detail

namespace {

using cad::kernel::view::detail::FigureViews;
using cad::kernel::view::detail::WindowHostOf;

// Smallest width an area may have: ten times the distance tolerance, but at least 0.0001, so a
// tiny tolerance setting cannot let a degenerate area through to the divisions by the width.
double AreaTolerance() { return std::max(10.0 * qoCalErrDistGet(), 0.0001); }

// Callers may pass opposite corners in either order; everything after this relies on Min being no
// greater than Max.
DRect Ordered(const DRect& r) {
    return DRect{{std::min(r.Min.x, r.Max.x), std::min(r.Min.y, r.Max.y)},
                 {std::max(r.Min.x, r.Max.x), std::max(r.Min.y, r.Max.y)}};
}

// Only the width is tested against the tolerance. A flat area passes, since fitting to the device
// can give it a height.
bool WithinLimits(const DRect& r, double tolerance) {
    for (double v : {r.Min.x, r.Min.y, r.Max.x, r.Max.y})
        if (!(v >= -1e14 && v <= 1e14)) return false;
    const double w = r.Max.x - r.Min.x;
    return w >= tolerance && w <= 1e12;
}

bool IsMaximisedDocument(HWND window) {
    return window != nullptr && WindowHostOf().isMaximisedDocument != nullptr &&
           WindowHostOf().isMaximisedDocument(window) != 0;
}

}  // namespace

// ---- Areas ----

int CQoView::SetArea(const RECT* device, const DRect* area, const DRect* full, int addInit) {
    // The ring must be told first: SyncArea measures the new area against m_rcArea, which still
    // has to hold the old one. Calls without an area do not reach the other views.
    if (area != nullptr) SyncArea(area);
    // Area, device and full area are worked out in locals; their members are written only after
    // the last test that can refuse the call.
    DRect w = m_rcArea;
    RECT r = m_rcDevice;
    DRect f = m_rcFull;
    const double eps = AreaTolerance();
    if (device != nullptr) {
        RECT d{std::min(device->left, device->right), std::min(device->top, device->bottom),
               std::max(device->left, device->right), std::max(device->top, device->bottom)};
        if (d.right - d.left < 1 || d.bottom - d.top < 1) return 0;
        // Without a former device rectangle or factor no pixel has a world position to keep, so
        // the area is left as it is and only fitted below.
        const bool oldEmpty = r.right - r.left < 1 || r.bottom - r.top < 1;
        if (w.Max.x - w.Min.x > eps && m_dFactor > 0.0 && !oldEmpty) {
            // The pixels that stay visible keep their world positions.
            w.Min.x += (d.left - r.left) / (m_dScaleX * m_dFactor);
            // Each edge moves by its pixel shift over the pixels per unit. With scale 1 and factor
            // 2, an area from 0 to 100 on 200 pixels whose right edge moves to 300 gets Max.x =
            // 100 + 100 / 2 = 150, and the factor stays 2.
            w.Max.x += (d.right - r.right) / (m_dScaleX * m_dFactor);
            // Device y runs down and world y up, so the top edge belongs to Max.y and the shift is
            // subtracted.
            w.Max.y -= (d.top - r.top) / (m_dScaleY * m_dFactor);
            w.Min.y -= (d.bottom - r.bottom) / (m_dScaleY * m_dFactor);
        }
        r = d;
    }
    if (area != nullptr) {
        const DRect a = Ordered(*area);
        if (!WithinLimits(a, eps)) return 0;
        // Kept before the aspect fit changes it; GetArea hands it out when the requested area is
        // wanted.
        m_rcRequest = a;
        w = a;
    }
    if (full != nullptr) {
        const DRect a = Ordered(*full);
        if (!WithinLimits(a, eps)) return 0;
        // The spot does not outlive a change of the full area.
        m_rcSpot.Empty();
        f = a;
    }
    // An empty full area takes the view's area, and after that an empty area takes the full one,
    // so a first call may give either of them alone.
    if (f.Max.x - f.Min.x <= eps) f = w;
    if (w.Max.x - w.Min.x <= 0.0001) w = f;
    m_rcDevice = r;
    m_rcFull = f;
    if (full != nullptr && addInit != 0) {
        AddInitArea(&f);
        // The entry just added becomes the current one.
        m_iInitAreaCur = m_iInitAreaCount - 1;
    }
    // Fit the area to the device's aspect.
    double i = (r.right - r.left) / m_dScaleX, j = (r.bottom - r.top) / m_dScaleY;
    double m = w.Max.x - w.Min.x, p = w.Max.y - w.Min.y;
    // Sizes of zero become 1 to keep the divisions below defined.
    if (i <= 0) i = 1;
    if (j <= 0) j = 1;
    if (m <= 0) m = 1;
    if (p <= 0) p = 1;
    // The axis needing more units per pixel decides and the other grows about its centre, so the
    // requested area stays visible. A device of 200 by 100 and an area of 100 by 20 compare 0.2
    // with 0.5: the height becomes 100 * 100 / 200 = 50 and the factor 200 / 100 = 2.
    if (p / j < m / i) {
        const double cy = (w.Min.y + w.Max.y) / 2, h = j * m / i;
        w.Min.y = cy - h / 2;
        w.Max.y = cy + h / 2;
        m_dFactor = i / m;
    } else {
        const double cx = (w.Min.x + w.Max.x) / 2, wd = i * p / j;
        w.Min.x = cx - wd / 2;
        w.Max.x = cx + wd / 2;
        m_dFactor = j / p;
    }
    m_rcArea = w;
    // The clip box is derived from m_rcArea and must be renewed after it.
    UpdateClipBox();
    ResetImage();
    return 1;
}

int CQoView::GetArea(RECT* device, DRect* area, DRect* full, int requested) const {
    if (device != nullptr) *device = m_rcDevice;
    if (area != nullptr) *area = requested != 0 ? m_rcRequest : m_rcArea;
    if (full != nullptr) *full = m_rcFull;
    return 1;
}

// A factor above 1 magnifies: 2 halves both spans about the given centre. A negative one swaps the
// corners, which SetArea puts back in order, so it acts like its absolute value. The result is 0
// when the new width is out of limits.
int CQoView::Zoom(double factor, double cx, double cy) {
    if (factor == 0.0) return 0;
    const double w = (m_rcArea.Max.x - m_rcArea.Min.x) / factor / 2;
    const double h = (m_rcArea.Max.y - m_rcArea.Min.y) / factor / 2;
    const DRect a{{cx - w, cy - h}, {cx + w, cy + h}};
    return SetArea(nullptr, &a, nullptr, 0);
}

int CQoView::Zoom(double factor, const DPoint* centre) {
    if (centre != nullptr) return Zoom(factor, centre->x, centre->y);
    return Zoom(factor, (m_rcArea.Min.x + m_rcArea.Max.x) / 2, (m_rcArea.Min.y + m_rcArea.Max.y) / 2);
}

int CQoView::Scroll(double dx, double dy) {
    if (dx == 0.0 && dy == 0.0) return 0;
    const DRect a{{m_rcArea.Min.x + dx, m_rcArea.Min.y + dy}, {m_rcArea.Max.x + dx, m_rcArea.Max.y + dy}};
    return SetArea(nullptr, &a, nullptr, 0);
}

// Pixels become world units through the factor: 10 pixels at factor 2 move the area by 5. The sign
// of dy is kept, so a positive one moves the area towards greater world y.
int CQoView::Scroll(int dx, int dy) {
    if (dx == 0 && dy == 0) return 0;
    return Scroll(dx / m_dFactor, dy / m_dFactor);
}

// ---- Initial areas ----

int CQoView::AddInitArea(const DRect* area) {
    // The vector grows by 16 entries at a time, so its size is the capacity and m_iInitAreaCount
    // the number in use. The resize may move the entries: area must not point into the list.
    if (m_iInitAreaCount >= static_cast<int>(m_aInitArea.size())) m_aInitArea.resize(m_aInitArea.size() + 16);
    m_aInitArea[m_iInitAreaCount++] = *area;
    return 1;
}

int CQoView::GetInitArea(int index, DRect* out) const {
    if (index >= m_iInitAreaCount) return 0;
    if (index < 0) {
        // The current entry was asked for: without one the request itself is wrong.
        if (m_iInitAreaCur < 0 || m_iInitAreaCur >= m_iInitAreaCount) throw CInvalidArgException();
        index = m_iInitAreaCur;
    }
    if (out != nullptr) *out = m_aInitArea[index];
    return 1;
}

// A negative index appends, without changing the current index; an index equal to the count is
// refused, not appended.
int CQoView::SetInitArea(int index, const DRect* area) {
    if (index >= m_iInitAreaCount) return 0;
    if (index < 0) return AddInitArea(area);
    m_aInitArea[index] = *area;
    return 1;
}

void CQoView::RemoveInitArea(int index) {
    if (index >= m_iInitAreaCount) return;
    // Index 0 or below empties the whole list, not just the first entry.
    if (index <= 0) {
        m_iInitAreaCount = 0;
        m_iInitAreaCur = -1;
        return;
    }
    std::copy(m_aInitArea.begin() + index + 1, m_aInitArea.begin() + m_iInitAreaCount, m_aInitArea.begin() + index);
    --m_iInitAreaCount;
    // The current index follows its entry: removing 1 turns a current 3 into 2. Removing the
    // current entry leaves the index on its successor, or past the end if it was the last, which
    // GetInitArea checks for.
    if (index < m_iInitAreaCur) --m_iInitAreaCur;
}

void CQoView::SetInitAreaCurIndex(int index) {
    if (index < 0 || index >= m_iInitAreaCount) return;
    m_iInitAreaCur = index;
    // Passed as a local copy, with addInit 0 so that recalling an entry does not append it again.
    const DRect entry = m_aInitArea[index];
    SetArea(nullptr, &entry, &entry, 0);
}

void CQoView::SetAreaSpot(const DRect* spot) {
    if (spot != nullptr)
        m_rcSpot = *spot;
    else
        m_rcSpot.Empty();
}

int CQoView::GetAreaSpot(DRect* out) const {
    if (out != nullptr) *out = m_rcSpot;
    return m_rcSpot.IsEmpty() ? 0 : 1;
}

// ---- Synchronised views ----

void CQoView::SyncArea(const DRect* area) {
    // The views form a singly linked ring. m_pSyncBreak, shared by all views, marks where a
    // propagation began; the view whose successor is that mark ends the circuit, otherwise the
    // recursion through SetArea would never stop.
    CQoView* next = m_pSyncView;
    if (m_bSyncEnable == 0 || next == nullptr) return;
    if (next == m_pSyncBreak) {
        m_pSyncBreak = nullptr;
        return;
    }
    if (m_pSyncBreak == nullptr) m_pSyncBreak = this;
    // A maximised document view hides the others: they follow it at its own size.
    const bool maximised = IsMaximisedDocument(m_pSyncBreak->m_hWnd);
    const RECT saved = next->m_rcDevice;
    if (maximised) next->SetArea(&m_rcDevice, nullptr, nullptr, 0);
    const DRect& a = m_rcArea;
    const DRect& b = next->m_rcArea;
    const double aw = a.Max.x - a.Min.x, ah = a.Max.y - a.Min.y;
    // The neighbour makes the same relative move within its own area. If this view goes from
    // 0..100 to 25..75 and the neighbour shows 0..200, kx is 2 and its target 50..150.
    const double kx = aw != 0.0 ? (b.Max.x - b.Min.x) / aw : 1.0;
    const double ky = ah != 0.0 ? (b.Max.y - b.Min.y) / ah : 1.0;
    const DRect target{{b.Min.x + kx * (area->Min.x - a.Min.x), b.Min.y + ky * (area->Min.y - a.Min.y)},
                       {b.Min.x + kx * (area->Max.x - a.Min.x), b.Min.y + ky * (area->Max.y - a.Min.y)}};
    next->SetArea(nullptr, &target, nullptr, 0);
    if (maximised) next->SetArea(&saved, nullptr, nullptr, 0);
    // A propagation that a refused area ended early leaves no circuit open.
    if (m_pSyncBreak == this) m_pSyncBreak = nullptr;
}

int CQoView::SetSyncView(CQoView* other, int repaint) {
    if (other == nullptr || other == this) return 0;
    // The other view leaves its old ring before the links are read, as it may be in this one:
    // removing it from a ring of two clears m_pSyncView here too.
    other->RemoveSyncView(repaint);
    // Inserted right after this view: A, B with C added to A becomes A, C, B. Without a ring the
    // two views link to each other.
    other->m_pSyncView = m_pSyncView != nullptr ? m_pSyncView : this;
    m_pSyncView = other;
    if (repaint != 0) {
        Invalidate(nullptr, 0);
        m_pSyncView->Invalidate(nullptr, 0);
    }
    return 1;
}

int CQoView::IsSyncView(const CQoView* view) const {
    if (view == nullptr) return 0;
    for (const CQoView* v = m_pSyncView; v != nullptr; v = v->m_pSyncView) {
        // Tested before the end of the circuit, so a view in a ring counts as synchronised with
        // itself.
        if (v == view) return 1;
        if (v == this) return 0;
    }
    return 0;
}

int CQoView::RemoveSyncView(int repaint) {
    if (m_pSyncView == nullptr) return 0;
    CQoView* prev = m_pSyncView;
    while (prev->m_pSyncView != this && prev->m_pSyncView != nullptr) prev = prev->m_pSyncView;
    // The predecessor is also the successor. Its link is cleared, since it would otherwise point
    // to itself.
    const bool alone = prev == m_pSyncView;  // a ring of these two views only
    prev->m_pSyncView = alone ? nullptr : m_pSyncView;
    m_pSyncView = nullptr;
    if (repaint != 0) {
        Invalidate(nullptr, 0);
        if (alone) prev->Invalidate(nullptr, 0);
    }
    return 1;
}

int CQoView::RemoveAllSyncView(CQoView* view, int repaint) {
    if (view == nullptr) {
        // A figure's ring is dissolved whole: a member that no figure holds keeps no link
        // to a view that may go with its figure.
        for (CQoView* v : FigureViews())
            if (v->m_pSyncView != nullptr) RemoveAllSyncView(v, repaint);
        return 1;
    }
    // Members are gathered before any link is cut, because cutting destroys the path to the next
    // one.
    std::vector<CQoView*> members;
    CQoView* v = view;
    do {
        members.push_back(v);
        v = v->m_pSyncView;
    } while (v != nullptr && v != view);
    for (CQoView* m : members) {
        if (m->m_pSyncView == nullptr) continue;
        m->m_pSyncView = nullptr;
        if (repaint != 0) m->Invalidate(nullptr, 0);
    }
    return 1;
}

void CQoView::EnableSyncView(int enable, int repaint) {
    // Only the switch changes; the rings keep their links and work again once enabled.
    m_bSyncEnable = enable;
    if (repaint == 0) return;
    for (CQoView* v : FigureViews())
        if (v->m_pSyncView != nullptr) v->Invalidate(nullptr, 0);
}

int CQoView::IsEnableSyncView(int anyRing) {
    // With 0 the answer is the switch; otherwise it is whether some figure view is linked,
    // whatever the switch says.
    if (anyRing == 0) return m_bSyncEnable;
    for (const CQoView* v : FigureViews())
        if (v->m_pSyncView != nullptr) return 1;
    return 0;
}

int CQoView::Redraw(int update, int erase) const {
    if (m_hWnd != nullptr) {
        Invalidate(&m_rcDevice, erase);
        if (update != 0 && WindowHostOf().update != nullptr) WindowHostOf().update(m_hWnd);
    }
    CQoView* next = m_pSyncView;
    if (m_bSyncEnable != 0 && next != nullptr) {
        // The request goes round the ring as in SyncArea, ending at the view before the starter.
        // Only the starter is tested for being maximised, and then it redraws alone.
        if (next == m_pSyncBreak) {
            m_pSyncBreak = nullptr;
        } else {
            bool go = true;
            if (m_pSyncBreak == nullptr) {
                if (IsMaximisedDocument(m_hWnd))
                    go = false;
                else
                    m_pSyncBreak = const_cast<CQoView*>(this);
            }
            if (go) next->Redraw(update, erase);
        }
    }
    // Reports on this view's own window, not on the rest of the ring.
    return m_hWnd != nullptr ? 1 : 0;
}

int CQoView::DrawSyncView(HDC dc, COLORREF colour) const {
    if (m_bSyncEnable == 0 || m_hWnd == nullptr) return 0;
    RECT client = m_rcDevice;
    if (WindowHostOf().getClientRect != nullptr) WindowHostOf().getClientRect(m_hWnd, &client);
    HDC target = dc != nullptr ? dc : ::GetDC(m_hWnd);
    if (target == nullptr) return 0;
    // 0xFFFFFFFF selects the default 0x00FFFF, which is yellow because COLORREF holds red in its
    // lowest byte.
    HPEN pen = CreatePen(PS_INSIDEFRAME, 3, colour == 0xFFFFFFFF ? 0x00FFFF : colour);
    HGDIOBJ oldPen = SelectObject(target, pen);
    HGDIOBJ oldBrush = SelectObject(target, GetStockObject(HOLLOW_BRUSH));
    Rectangle(target, client.left + 2, client.top + 2, client.right - 2, client.bottom - 2);
    // The old objects go back first: a pen still selected into a DC must not be deleted.
    SelectObject(target, oldBrush);
    SelectObject(target, oldPen);
    DeleteObject(pen);
    if (dc == nullptr) ReleaseDC(m_hWnd, target);
    return 1;
}
