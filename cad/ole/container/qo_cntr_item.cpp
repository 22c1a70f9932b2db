/*
 * Keeps the place, size, picture and look of one OLE object in step with its client item, draws it
 * and stores it in an archive. An item enters a shared registry and the handle table when made and
 * leaves both when destroyed, so it can be found by client item or by id. Its world size stands
 * beside a base in hundredths of a millimetre; both exist as an icon pair and a content pair,
 * picked by the client item's current aspect. UpdateFromServerExtent compares that base with the
 * extent the client item reports and adapts the size. Device rectangles go through the view
 * helper, and Move and OnChangeItemPosition hint the views before and after a change.
 */
#include "cad/ole/container/qo_cntr_item.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cad/kernel/calc/trig.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/view/qo_view.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "cad/ole/container/dorrit_view_helper.h"
#include "cad/ole/container/qo_cntr_item_undo.h"
#include "platform/family/Pindar/pindar.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"
#include "platform/win/system/handle_table.h"

VT_IMPLEMENT_SERIAL(CQoCntrItem, CObject, 0)

namespace {

// The list is built on first use, so an item constructed during static initialisation already
// finds it ready.
std::vector<CQoCntrItem*>& Registry() {
    static std::vector<CQoCntrItem*> items;
    return items;
}

// Cuts toward zero: 2.9 gives 2 and -2.9 gives -2. The value must fit an int, since the cast of a
// larger double is undefined.
int Trunc(double v) { return static_cast<int>(std::trunc(v)); }

}  // namespace

// Nothing checks for an earlier companion of the same client item: a second one is registered too,
// but GetQoCntrItem goes on answering the first.
CQoCntrItem::CQoCntrItem(COleClientItem* pOleItem) : m_pOleItem(pOleItem) {
    Registry().push_back(this);
    m_nHandle = platform::win::RegisterHandle(this, kHandleContainerItem);
}

// The id and the registry entry go first, so neither FromHandle nor GetQoCntrItem can return the
// item while the rest is taken down. The cached metafile is owned and goes last.
CQoCntrItem::~CQoCntrItem() {
    platform::win::UnregisterHandle(m_nHandle);
    std::erase(Registry(), this);
    // A host that destroys an item itself leaves no selection and no undo entry naming it.
    CDorritViewHelper::ForgetItem(this);
    std::erase(CQoCntrItemUndo::m_undoClientItems, this);
    if (m_hEnhMetafile) DeleteEnhMetaFile(m_hEnhMetafile);
}

// Scans in the order of construction. A null argument is not special: it finds the first item that
// has no client item.
CQoCntrItem* CQoCntrItem::GetQoCntrItem(const COleClientItem* pOleItem) {
    for (CQoCntrItem* item : Registry()) {
        if (item->m_pOleItem == pOleItem) return item;
    }
    return nullptr;
}

const std::vector<CQoCntrItem*>& CQoCntrItem::GetRegistry() { return Registry(); }

CQoCntrItem* CQoCntrItem::FromHandle(std::uint32_t id) {
    // The cast from an untyped pointer relies on the kind: the constructor registers a CQoCntrItem
    // under kHandleContainerItem, so nothing of another type may be registered under that kind.
    return static_cast<CQoCntrItem*>(platform::win::FindHandle(id, kHandleContainerItem));
}

void CQoCntrItem::SetEnhMetafile(HENHMETAFILE hEnhMetafile) {
    // Takes ownership of the handle. Passing the handle already held must not delete it, because
    // its bytes are read again below.
    if (m_hEnhMetafile && m_hEnhMetafile != hEnhMetafile) DeleteEnhMetaFile(m_hEnhMetafile);
    m_hEnhMetafile = hEnhMetafile;
    m_imageBits.clear();
    if (hEnhMetafile) {
        // The first call only asks for the size, the second copies the bytes. If either fails the
        // byte list stays empty while the handle is kept, and Serialize then stores the item with
        // an image length of 0.
        const UINT size = GetEnhMetaFileBits(hEnhMetafile, 0, nullptr);
        m_imageBits.resize(size);
        if (size == 0 || GetEnhMetaFileBits(hEnhMetafile, size, m_imageBits.data()) != size) m_imageBits.clear();
    }
}

COleDocument* CQoCntrItem::GetDocument() const { return m_pOleItem ? m_pOleItem->GetDocument() : nullptr; }

CView* CQoCntrItem::GetActiveView() const { return m_pOleItem ? m_pOleItem->GetInPlaceWindow() : nullptr; }

bool CQoCntrItem::IsIconAspect() const { return m_pOleItem && m_pOleItem->GetDrawAspect() == DVASPECT_ICON; }

// Returns a reference so that callers write into the pair of the present aspect. The aspect is
// asked anew at each call; when it changes, the other pair becomes current with whatever values it
// last had.
CDSize& CQoCntrItem::CurrentSize() { return IsIconAspect() ? m_sizeIcon : m_sizeContent; }

CSize32& CQoCntrItem::CurrentBase() { return IsIconAspect() ? m_sizeBaseIcon : m_sizeBaseContent; }

const CSize32& CQoCntrItem::CurrentBase() const { return IsIconAspect() ? m_sizeBaseIcon : m_sizeBaseContent; }

CDSize CQoCntrItem::GetSize() const { return IsIconAspect() ? m_sizeIcon : m_sizeContent; }

CSize32 CQoCntrItem::GetBaseSize() const { return CurrentBase(); }

void CQoCntrItem::SetBaseSize(const CSize32& size) { CurrentBase() = size; }

bool CQoCntrItem::GetCachedExtent(CSize32* pSize, int nDrawAspect) const {
    if (!m_pOleItem || !pSize) return false;
    int cx = 0, cy = 0;
    // The extent goes into locals first, so *pSize is written only on success.
    if (!m_pOleItem->GetCachedExtent(&cx, &cy, nDrawAspect)) return false;
    *pSize = {cx, cy};
    return true;
}

bool CQoCntrItem::IsBlank() const { return !m_pOleItem || m_pOleItem->IsBlank(); }

bool CQoCntrItem::GetObjectUserType(USERCLASSTYPE nType, CString& rString) const {
    if (!m_pOleItem) return false;
    try {
        // The name is fetched into a local, so an exception on the way leaves rString as it was.
        CString name;
        m_pOleItem->GetUserType(nType, name);
        rString = name;
        return true;
    } catch (const CException&) {
        return false;
    }
}

// ---- Placement and sizing ----

const CDorritViewHelper* CQoCntrItem::HelperOf(CView* pView) const {
    if (!pView) pView = GetActiveView();
    return pView ? CDorritViewHelper::GetOleViewHelper(pView) : nullptr;
}

// The arguments run top, bottom, left, right. Position (10, 50) with size 30 x 20 gives top 50,
// bottom 30, left 10, right 40.
CDRect CQoCntrItem::GetRect() const {
    const CDSize size = GetSize();
    return CDRect(m_ptPos.y, m_ptPos.y - size.cy, m_ptPos.x, m_ptPos.x + size.cx);
}

void CQoCntrItem::SetSize(const CDSize& size) {
    CurrentSize() = size;
    // While the object is in place, the base follows the size: 50 x 30 becomes 5000 x 3000. A
    // server extent of just that size then counts as no change in UpdateFromServerExtent.
    if (m_pOleItem && m_pOleItem->IsInPlaceActive()) CurrentBase() = {Trunc(size.cx * 100), Trunc(size.cy * 100)};
}

void CQoCntrItem::SetRect(const CDRect& rect) {
    m_ptPos = CDPoint(rect.left, rect.top);
    SetSize(CDSize(std::fabs(rect.right - rect.left), std::fabs(rect.top - rect.bottom)));
}

// The mapping factor is pixels per world unit, and fractions of a pixel are dropped: a side of 30
// at factor 3.78 is 113.4 and gives 113.
CSize32 CQoCntrItem::GetImageSize(const CDorritViewHelper* pHelper) const {
    if (!pHelper) return {};
    const double factor = pHelper->GetMappingFactor();
    const CDSize size = GetSize();
    return {Trunc(factor * size.cx), Trunc(factor * size.cy)};
}

RECT CQoCntrItem::GetImageRect(const CDorritViewHelper* pHelper) const {
    if (!pHelper) return {};
    POINT topLeft{};
    pHelper->WtoD(m_ptPos, &topLeft);
    const CSize32 size = GetImageSize(pHelper);
    RECT r{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy};
    // When the helper's y axis is positive the item extends to smaller y: top 200 and height 30
    // give bottom 170 instead of 230. Callers must not assume top < bottom.
    if (pHelper->IsYAxisIsPositive()) r.bottom = topLeft.y - size.cy;
    return r;
}

RECT CQoCntrItem::GetImageRect(CView* pView) const { return GetImageRect(HelperOf(pView)); }

CSize32 CQoCntrItem::GetImageBaseSize(const CDorritViewHelper* pHelper) const {
    if (!pHelper) return {};
    const double factor = pHelper->GetMappingFactor();
    const CSize32 base = CurrentBase();
    // The 0.01 turns hundredths of a millimetre into millimetres before the factor applies: base
    // 3010 at factor 2.5 is 75.25 and gives 75 pixels.
    return {Trunc(factor * base.cx * 0.01), Trunc(factor * base.cy * 0.01)};
}

RECT CQoCntrItem::GetImageBaseRect(const CDorritViewHelper* pHelper) const {
    if (!pHelper) return {};
    POINT topLeft{};
    pHelper->WtoD(m_ptPos, &topLeft);
    const CSize32 size = GetImageBaseSize(pHelper);
    return {topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy};
}

void CQoCntrItem::SetSize(const CSize32& size, const CDorritViewHelper* pHelper) {
    if (!pHelper) return;
    const double factor = pHelper->GetMappingFactor();
    // A factor of zero would divide by zero, so the size is left as it was. Because GetImageSize
    // truncates, a trip from world to pixels and back can shrink a size by up to a pixel's worth.
    if (factor == 0) return;
    SetSize(CDSize(size.cx / factor, size.cy / factor));
}

void CQoCntrItem::SetRect(const RECT& rect, const CDorritViewHelper* pHelper) {
    if (!pHelper) return;
    CDPoint pos;
    pHelper->DtoW(POINT{rect.left, rect.top}, &pos);
    m_ptPos = pos;
    // The absolute values accept a rectangle whose bottom lies above its top, as GetImageRect
    // returns for a positive y axis. The size is measured in pixels and divided by the factor, not
    // taken from two converted corners.
    SetSize(CSize32{std::abs(rect.right - rect.left), std::abs(rect.bottom - rect.top)}, pHelper);
}

void CQoCntrItem::Move(const RECT& rect, const CDorritViewHelper* pHelper) {
    // This hint goes out while the item still has its old place, the one at the end when it has
    // the new one, so the views can repaint both. It is sent even when no helper is found and
    // nothing moves.
    InvalidateItem(nullptr);
    if (!pHelper) pHelper = HelperOf(nullptr);
    if (!pHelper) return;
    CDPoint pos;
    pHelper->DtoW(POINT{rect.left, rect.top}, &pos);
    m_ptPos = pos;
    SetRect(rect, pHelper);
    InvalidateItem(nullptr);
    // An object active in place has a window of its own, which must be told to follow the new
    // rectangle.
    if (m_pOleItem && m_pOleItem->IsInPlaceActive()) m_pOleItem->SetItemRects();
}

void CQoCntrItem::InvalidateItem(CView* pSender) {
    if (COleDocument* doc = GetDocument()) doc->UpdateAllViews(pSender, kHintItemChanged, this);
}

void CQoCntrItem::Dirty() {
    if (COleDocument* doc = GetDocument()) doc->SetModifiedFlag(true);
}

void CQoCntrItem::SetInitialPosition(const CDorritViewHelper* pHelper) {
    if (!pHelper) return;
    // 10 mm right of and below the window origin, in a HIMETRIC client DC of the view.
    HDC dc = CreateCompatibleDC(nullptr);
    SetMapMode(dc, MM_HIMETRIC);
    // In MM_HIMETRIC y runs upward, so the negative value is what puts the point below the origin.
    POINT pt{1000, -1000};
    LPtoDP(dc, &pt, 1);
    DeleteDC(dc);
    CDPoint pos;
    pHelper->DtoW(pt, &pos);
    m_ptPos = pos;
}

void CQoCntrItem::SetInitialSize(const CDorritViewHelper* pHelper) {
    if (!pHelper) return;
    const double factor = pHelper->GetMappingFactor();
    if (factor == 0) return;
    // The item starts as a square of 210 pixels at whatever zoom the view has: factor 3 gives a
    // side of 70 world units.
    const double side = 210 / factor;
    SetSize(CDSize(side, side));
    CurrentBase() = {Trunc(side), Trunc(side)};
}

void CQoCntrItem::ResetSize() {
    InvalidateItem(nullptr);
    // A zero base sends UpdateFromServerExtent into its first-time branch, which takes the size
    // from the extent instead of scaling the present one.
    CurrentBase() = {};
    UpdateFromServerExtent();
}

// Adopts the extent of the client item and answers whether the base changed. With a zero base the
// size is computed from the extent; with a base and no in-place activity the size is scaled by
// extent over base; while in place with a base, only the base changes.
bool CQoCntrItem::UpdateFromServerExtent() {
    if (!m_pOleItem) return false;
    CSize32 ext;
    if (!GetCachedExtent(&ext)) return false;
    COleDocument* doc = GetDocument();
    CQoFig* fig = doc ? qoGetFigManager().GetFig(static_cast<CDocument*>(doc)) : nullptr;
    // An object without an extent gets 50 mm a side, or 10000 / factor when it has an in-place
    // view with a usable factor: factor 4 gives 2500. The lower bound keeps the division away from
    // zero and negative factors.
    if (ext.cx == 0 && ext.cy == 0) {
        ext = {5000, 5000};
        CView* view = m_pOleItem->GetInPlaceWindow();
        if (fig && view && fig->GetViewCtrl()) {
            CQoView* qoView = fig->GetViewCtrl()->GetView(reinterpret_cast<HWND>(view->GetSafeHwnd()));
            if (qoView && qoView->GetFactor() > 1e-8) {
                const int side = Trunc(10000 / qoView->GetFactor());
                ext = {side, side};
            }
        }
    }
    // Sent before the comparison, so the views are told to repaint even when the extent turns out
    // to be the same and the answer is false.
    InvalidateItem(nullptr);
    const CSize32 base = CurrentBase();
    if (ext == base) return false;
    if (base.cx == 0 && base.cy == 0) {
        const double mmX = ext.cx * 0.01, mmY = ext.cy * 0.01;
        double d = 1.0;
        CQoUserProperty* property = qoGetUserProperty();
        // When attributes are shown at paper size, the millimetres are divided by figure scale
        // times unit: an extent of 5000 is 50 mm, and a product of 2 makes it 25 world units. A
        // product of zero falls back to 1.
        if (fig && property && property->IsDispAttrPaperSize()) {
            d = fig->GetFigInt()->GetFigScale(nullptr, nullptr) * fig->GetFigInt()->GetUnit();
        }
        if (d == 0) d = 1.0;
        SetSize(CDSize(mmX / d, mmY / d));
    } else if (!m_pOleItem->IsInPlaceActive()) {
        // A base with one zero side keeps that side of the world size.
        const CDSize size = GetSize();
        // Keeps the user's scaling: base 5000, size 100 and a new extent of 6000 give 120. The
        // size is a double, so the product cannot overflow an int.
        const double cx = base.cx != 0 ? ext.cx * size.cx / base.cx : size.cx;
        const double cy = base.cy != 0 ? ext.cy * size.cy / base.cy : size.cy;
        SetSize(CDSize(cx, cy));
    }
    // Must follow SetSize, which overwrites the base with size x 100 when the object is in place.
    CurrentBase() = ext;
    InvalidateItem(nullptr);
    return true;
}

bool CQoCntrItem::OnChangeItemPosition(const RECT& rectPos, CView* pView) {
    const CDorritViewHelper* helper = HelperOf(pView);
    if (!helper) return false;
    CDRect world;
    helper->DtoW(rectPos, &world);
    const CDRect now = GetRect();
    // The comparison is exact, on doubles. A rectangle that converts to the present place returns
    // here, so it neither marks the document as modified nor resets the base.
    if (world.top == now.top && world.bottom == now.bottom && world.left == now.left && world.right == now.right)
        return true;
    InvalidateItem(nullptr);
    SetRect(rectPos, helper);
    Dirty();
    // The size just set now stands for the present extent, so the next UpdateFromServerExtent with
    // the same extent leaves it alone. Without an extent the base becomes zero, and the next
    // extent to arrive sets the size afresh.
    CSize32 ext;
    if (!GetCachedExtent(&ext)) ext = {};
    CurrentBase() = ext;
    InvalidateItem(nullptr);
    return true;
}

void CQoCntrItem::OnGetItemPosition(RECT& rPosition, CView* pView) {
    const CDSize size = GetSize();
    // An item that has never been sized gets its size first, as its rectangle would otherwise be
    // empty. One zero side alone does not trigger this.
    if (size.cx == 0 && size.cy == 0) UpdateFromServerExtent();
    rPosition = GetImageRect(pView);
}

// ---- Drawing ----

bool CQoCntrItem::Draw(HDC hdc, CView* pView, const RECT* lpRect, int nDrawAspect) {
    const RECT r = lpRect ? *lpRect : GetImageRect(pView);

    // Finds out whether y runs upward in the DC by mapping two points to device units. They lie
    // 1000 apart so that a small scale does not round both onto the same pixel.
    POINT axis[2] = {{0, 0}, {1000, 1000}};
    LPtoDP(hdc, axis, 2);
    const bool flipped = axis[1].y < axis[0].y;

    double angle = 0;
    bool slanted = false;
    if (GetDocument() != nullptr) {
        CQoFig* fig = qoGetFigManager().GetFig(static_cast<CDocument*>(GetDocument()));
        if (fig && fig->GetFigInt() && fig->GetFigInt()->IsSlant()) {
            slanted = true;
            fig->GetFigInt()->GetSlant(&angle, nullptr);
        }
    }

    // A slanted item with a cached picture draws the object's own picture afresh, when it
    // has one; without any picture a slanted item shows only its frame.
    HENHMETAFILE picture = m_hEnhMetafile;
    // Kept apart from the picture in use, because only this temporary metafile is deleted below;
    // the cached one stays owned by the item.
    HENHMETAFILE fetched = nullptr;
    if (slanted && m_hEnhMetafile && m_pOleItem && !m_pOleItem->GetPictureBytes().empty()) {
        const auto& bytes = m_pOleItem->GetPictureBytes();
        fetched = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
        if (fetched) picture = fetched;
    }
    const bool transform = slanted && picture != nullptr;

    const int w = r.right - r.left, h = r.bottom - r.top;
    const double c = cosd(-angle), s = sind(-angle);
    POINT polygon[4];
    const int corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    // Turns the four corners about the rectangle's first corner; without a slant they stay put.
    // With c = 0 and s = -1, a rectangle at (100, 200) of width 50 has its second corner at (100,
    // 150). Fill and frame both use this polygon.
    for (int i = 0; i < 4; ++i) {
        const double x = corners[i][0], y = corners[i][1];
        polygon[i] = {Trunc(x * c - y * s) + r.left, Trunc(x * s + y * c) + r.top};
    }

    if (m_bFill) {
        HBRUSH brush = CreateSolidBrush(m_crFill);
        HGDIOBJ old = SelectObject(hdc, brush);
        Polygon(hdc, polygon, 4);
        // The old brush goes back first, since a GDI object must not be deleted while it is
        // selected into a DC.
        SelectObject(hdc, old);
        DeleteObject(brush);
    }

    RECT target = r;
    int oldMode = 0;
    if (transform) {
        // World transforms work only in the advanced graphics mode. The matrix does the turning
        // and the shift to r's corner, so the target rectangle starts at the origin.
        oldMode = SetGraphicsMode(hdc, GM_ADVANCED);
        XFORM xf{static_cast<float>(c), static_cast<float>(s), static_cast<float>(-s), static_cast<float>(c),
                 static_cast<float>(r.left), static_cast<float>(r.top)};
        if (flipped) {
            xf.eM12 = static_cast<float>(-s);
            xf.eM21 = static_cast<float>(s);
        }
        SetWorldTransform(hdc, &xf);
        target = {0, 0, w, h};
    }
    // PlayEnhMetaFile puts the picture's top edge at target.top, so exchanging the two edges
    // mirrors the picture vertically for a DC whose y runs upward.
    if (flipped) std::swap(target.top, target.bottom);

    bool drawn = false;
    if (picture) {
        PlayEnhMetaFile(hdc, picture, &target);
        drawn = true;
    } else if (!slanted && m_pOleItem) {
        POINT corners2[2] = {{target.left, target.top}, {target.right, target.bottom}};
        // Clip regions are in device units, unlike the target rectangle. The mapped corners may
        // come out in either order, hence the minima and maxima below.
        LPtoDP(hdc, corners2, 2);
        HRGN region = CreateRectRgn(std::min(corners2[0].x, corners2[1].x), std::min(corners2[0].y, corners2[1].y),
                                    std::max(corners2[0].x, corners2[1].x), std::max(corners2[0].y, corners2[1].y));
        if (region) {
            // The saved state takes back both the clipping and whatever the client item changes in
            // the DC, also after an exception. The region can be deleted because the DC works with
            // a copy.
            const int saved = SaveDC(hdc);
            ExtSelectClipRgn(hdc, region, RGN_AND);
            try {
                drawn = m_pOleItem->Draw(hdc, &target, nDrawAspect);
            } catch (const CException&) {
                drawn = false;
            }
            RestoreDC(hdc, saved);
            DeleteObject(region);
        }
    }

    if (transform) {
        // The transform must be the identity again before the mode is set back, or the return to
        // GM_COMPATIBLE fails.
        ModifyWorldTransform(hdc, nullptr, MWT_IDENTITY);
        SetGraphicsMode(hdc, oldMode ? oldMode : GM_COMPATIBLE);
    }
    if (fetched) DeleteEnhMetaFile(fetched);

    // An item that drew nothing still shows where it is by its frame, even with the frame flag
    // off. The null brush keeps the polygon from painting over the picture.
    if (m_bFrame || !drawn) {
        HPEN pen = CreatePen(PS_INSIDEFRAME, 2, m_crFrame);
        HGDIOBJ oldPen = SelectObject(hdc, pen);
        HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
        const int oldRop = SetROP2(hdc, R2_COPYPEN);
        Polygon(hdc, polygon, 4);
        SetROP2(hdc, oldRop);
        SelectObject(hdc, oldBrush);
        SelectObject(hdc, oldPen);
        DeleteObject(pen);
    }
    return true;
}

bool CQoCntrItem::GetColorSet(void** ppLogPalette) const {
    if (ppLogPalette) *ppLogPalette = nullptr;
    return false;
}

// ---- Archive ----

void CQoCntrItem::Serialize(CArchive& ar) {
    // The order of the fields is the file format: the reading half below must take the same
    // fields, of the same widths, in the same order.
    if (ar.IsStoring()) {
        ar << kFormatVersion;
        platform::mfc::WriteArchiveString(ar, m_strName);
        ar << m_ptPos.x << m_ptPos.y << m_sizeIcon.cx << m_sizeIcon.cy << m_sizeContent.cx << m_sizeContent.cy;
        ar << m_sizeBaseIcon.cx << m_sizeBaseIcon.cy << m_sizeBaseContent.cx << m_sizeBaseContent.cy;
        ar << m_bFrame << m_crFrame << m_bFill << m_crFill << m_nExtra1 << m_nLayerNo << m_nFigOrder;
        // The bytes of the picture go from memory into the archive: no file between.
        const std::int32_t n = m_hEnhMetafile ? static_cast<std::int32_t>(m_imageBits.size()) : 0;
        ar << m_nExtra2 << n;
        const std::uint8_t reserved[24] = {};
        ar.Write(reserved, sizeof reserved);
        if (n > 0) ar.Write(m_imageBits.data(), static_cast<unsigned>(n));
        return;
    }
    std::int32_t version = 0;
    ar >> version;  // any version reads
    m_strName = platform::mfc::ReadArchiveString(ar);
    ar >> m_ptPos.x >> m_ptPos.y >> m_sizeIcon.cx >> m_sizeIcon.cy >> m_sizeContent.cx >> m_sizeContent.cy;
    ar >> m_sizeBaseIcon.cx >> m_sizeBaseIcon.cy >> m_sizeBaseContent.cx >> m_sizeBaseContent.cy;
    ar >> m_bFrame >> m_crFrame >> m_bFill >> m_crFill >> m_nExtra1 >> m_nLayerNo >> m_nFigOrder;
    std::int32_t n = 0;
    ar >> m_nExtra2 >> n;
    std::uint8_t reserved[24];
    // The reserved bytes are not used, but they must be consumed, as the image starts right behind
    // them.
    ar.EnsureRead(reserved, sizeof reserved);
    // A length of zero or below announces no image: the item ends with the reserved bytes.
    if (n <= 0) return;
    // Checked before the vector is sized, so a length of 2000000000 in a short archive does not
    // first allocate that much memory.
    ar.CheckRemaining(static_cast<std::uint64_t>(n), 1);
    std::vector<BYTE> bytes(static_cast<std::size_t>(n));
    ar.EnsureRead(bytes.data(), static_cast<unsigned>(n));
    HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(n), bytes.data());
    if (!emf) return;  // not a picture: the item stays without one
    // The old picture is given up only now, after the new bytes have been read and accepted; a
    // failure before this point leaves it in place.
    if (m_hEnhMetafile && m_hEnhMetafile != emf) DeleteEnhMetaFile(m_hEnhMetafile);
    m_hEnhMetafile = emf;
    // Keeps the bytes from the archive instead of asking GDI for them as SetEnhMetafile does, so
    // the next store writes exactly what was read.
    m_imageBits = std::move(bytes);
    m_bImageCached = 1;
}
