// Drags onto the view: the feedback rectangle, the drop effect from the keys, and the
// drop that moves the view's own item or pastes a new one.
//
// A drop from the desktop (a drawing program's metafile, an image) comes without an
// object descriptor; such data is taken when it holds a static picture, and the
// picture's own extent stands for the descriptor's, so that it can be dropped as it can
// be pasted.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "cad/ole/container/dorrit_view_helper.h"
#include "cad/ole/container/pasted_picture.h"
#include "platform/mfc/track_messages.h"

using namespace platform::com;

namespace {

double FigScaleOf(CQoViewCtrl* views) {
    CQoFigInt* figInt = views ? views->GetFigInt() : nullptr;
    if (!figInt) return 1.0;
    const double s = figInt->GetFigScale(nullptr, nullptr) * figInt->GetUnit();
    return s != 0 ? s : 1.0;
}

// Dragged extents come from outside: bounded far beyond any screen.
constexpr double kMaxDragPixels = 1 << 20;

LONG BoundedPixels(double v) {
    return static_cast<LONG>(std::clamp(v, -kMaxDragPixels, kMaxDragPixels));
}

SIZE HimetricToPixels(SIZE s) {
    HDC dc = GetDC(nullptr);
    const int dpiX = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96, dpiY = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) ReleaseDC(nullptr, dc);
    // Rounded, as a device context's conversion rounds.
    return SIZE{BoundedPixels(std::round(std::int64_t{s.cx} * dpiX / 2540.0)),
                BoundedPixels(std::round(std::int64_t{s.cy} * dpiY / 2540.0))};
}

}  // namespace

bool CDorritViewHelper::HasDragObject(const DataObject& data) {
    return GetObjDesc(&data) != nullptr || cntr_paste::StaticFormatOf(data) != 0;
}

bool CDorritViewHelper::GetDragInfo(const DataObject& data, SIZE* pSize, SIZE* pOffset) const {
    *pSize = {};
    *pOffset = {};
    if (!GetObjectInfo(&data, pSize, pOffset)) {
        const CLIPFORMAT cf = cntr_paste::StaticFormatOf(data);
        std::string bytes;
        std::vector<std::uint8_t> emf;
        int cx = 0, cy = 0;
        if (cf == 0 || data.GetData(cf, &bytes) != kS_OK || !cntr_paste::MakeStaticPicture(cf, bytes, &emf, &cx, &cy))
            return false;
        *pSize = SIZE{cx, cy};
    }
    *pSize = HimetricToPixels(*pSize);
    *pOffset = HimetricToPixels(*pOffset);
    return true;
}

RECT CDorritViewHelper::GetClientRect() const {
    RECT device{};
    if (m_pViewCtrl) m_pViewCtrl->GetArea(m_nViewNo, &device, nullptr, nullptr, 0);
    return device;
}

void CDorritViewHelper::DrawDragFeedback(POINT at, SIZE size) const {
    HDC dc = GetDC(m_pView ? reinterpret_cast<HWND>(m_pView->GetSafeHwnd()) : nullptr);
    if (!dc) return;
    // Drawn by inverting: the same call erases it again. Edges beyond the client area
    // are drawn just outside it, where they are not seen either, so that a huge object
    // costs no more than the view.
    const RECT client = GetClientRect();
    auto clampX = [&](std::int64_t x) { return static_cast<int>(std::clamp<std::int64_t>(x, client.left - 2, client.right + 2)); };
    auto clampY = [&](std::int64_t y) { return static_cast<int>(std::clamp<std::int64_t>(y, client.top - 2, client.bottom + 2)); };
    const int rop = SetROP2(dc, R2_NOT);
    HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, clampX(at.x), clampY(at.y), clampX(std::int64_t{at.x} + size.cx), clampY(std::int64_t{at.y} + size.cy));
    SelectObject(dc, brush);
    SetROP2(dc, rop);
    ReleaseDC(m_pView ? reinterpret_cast<HWND>(m_pView->GetSafeHwnd()) : nullptr, dc);
}

std::uint32_t CDorritViewHelper::OnDragEnter(const DataObject& data, std::uint32_t keyState, POINT point) {
    if (!HasDragObject(data)) return kDropNone;
    if (GetDragInfo(data, &m_dragSize, &m_dragOffset)) {
        double f = GetMappingFactor() / FigScaleOf(m_pViewCtrl);
        if (m_bInDragging && m_dDragFactor > 0 && f > 0) {
            f /= m_dDragFactor;
            m_dragSize = {BoundedPixels(m_dragSize.cx * f), BoundedPixels(m_dragSize.cy * f)};
            m_dragOffset = {BoundedPixels(m_dragOffset.cx * f), BoundedPixels(m_dragOffset.cy * f)};
        }
    }
    return OnDragOver(data, keyState, point);
}

std::uint32_t CDorritViewHelper::DropEffectOf(std::uint32_t keyState, const RECT& object, const RECT& client) {
    const bool meets = object.left < client.right && client.left < object.right && object.top < client.bottom &&
                       client.top < object.bottom;
    return meets ? DropEffectOfKeys(keyState) : kDropNone;
}

std::uint32_t CDorritViewHelper::OnDragOver(const DataObject& data, std::uint32_t keyState, POINT point) {
    if (!HasDragObject(data)) return kDropNone;
    const POINT p{point.x - m_dragOffset.cx, point.y - m_dragOffset.cy};
    RECT object{p.x, p.y, p.x + m_dragSize.cx, p.y + m_dragSize.cy};
    // An empty rectangle grows by a pixel on each side, so that a line-thin object still
    // meets the view along its length.
    if (object.right <= object.left || object.bottom <= object.top)
        object = {object.left - 1, object.top - 1, object.right + 1, object.bottom + 1};
    const std::uint32_t effect = DropEffectOf(keyState, object, GetClientRect());
    if (std::abs(p.x - m_dragPoint.x) < 5 && std::abs(p.y - m_dragPoint.y) < 5) return effect;
    if (m_prevDropEffect != 0) DrawDragFeedback(m_dragPoint, m_dragSize);
    m_prevDropEffect = effect;
    if (effect != 0) {
        m_dragPoint = p;
        DrawDragFeedback(m_dragPoint, m_dragSize);
    }
    return effect;
}

void CDorritViewHelper::OnDragLeave() {
    if (m_prevDropEffect == 0) return;
    DrawDragFeedback(m_dragPoint, m_dragSize);
    m_prevDropEffect = 0;
}

bool CDorritViewHelper::OnDrop(const DataObject& data, std::uint32_t effect, POINT point) {
    if (!HasDragObject(data)) return false;
    OnDragLeave();
    if (!(m_bInDragging && m_pDragView) && !GetDragInfo(data, &m_dragSize, &m_dragOffset)) return false;
    const POINT p{point.x - m_dragOffset.cx, point.y - m_dragOffset.cy};
    if ((effect & kDropMove) && m_bDragFromHere) {
        m_bDragFromHere = 0;
        if (!m_pSelection) return false;
        const RECT image = m_pSelection->GetImageRect(this);
        if (image.left == p.x && image.top == p.y) return false;
        MakeUndoRec(kUndoModified, m_pSelection, nullptr, true);
        const RECT moved{p.x, p.y, p.x + (image.right - image.left), p.y + (image.bottom - image.top)};
        m_pSelection->Move(moved, this);
        m_pSelection->Dirty();
        return false;
    }
    if (effect & kDropLink) {
        if (DoPasteItem(true, &data, &p, 0)) return true;
    }
    CQoCntrItem* item = DoPasteItem(false, &data, &p, 0);
    if (!item) return false;
    CQoCntrItem* source = m_pSelection;
    if (m_pDragView && m_pDragView != m_pView) {
        CDorritViewHelper* other = GetOleViewHelper(m_pDragView);
        source = other ? other->m_pSelection : nullptr;
        if (other) other->SetSelection(nullptr);
    }
    const double f = m_pDragView == m_pView ? 1.0 : m_srcFigScale / FigScaleOf(m_pViewCtrl);
    if (((effect & kDropCopy) || !m_bDragFromHere) && source && source != item) {
        item->m_sizeBaseContent = {static_cast<std::int32_t>(source->m_sizeBaseContent.cx * f),
                                   static_cast<std::int32_t>(source->m_sizeBaseContent.cy * f)};
        item->m_sizeContent = CDSize(source->m_sizeContent.cx * f, source->m_sizeContent.cy * f);
        item->Dirty();
    }
    MakeUndoRec(kUndoNew, item, nullptr, true);
    return true;
}
