/*
 * Gives out a rectangle of a figure as pictures and a short text, mainly through the clipboard.
 * CopyToClipboard sets the attributes, clip and extent, then hands over a data source that
 * promises the pictures without drawing them. When a reader wants one, the request goes from the
 * source's OnRenderData to the item's and on to the getter for that format; the three getters run
 * the same OnDraw into different DCs. Item and sources hold raw pointers to each other, so each
 * side detaches when it is destroyed. Pictures not yet rendered need a living item, so
 * CacheDataSource or FlushClipboard must run before the item goes if they are to outlast it.
 */
#include "cad/ole/container/qo_server_item.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/view/qo_view.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "cad/ole/container/enh_metafile_dc.h"
#include "platform/family/Pindar/pindar.h"
#include "platform/gdi/metafile.h"

using namespace platform::com;

std::string CQoServerItem::s_strAppName;

namespace {

// Shared by snprintf and sscanf, so written and read names cannot drift apart. The last field
// needs an unsigned long in both directions, hence the casts around a 32-bit attribute word.
constexpr const char* kItemFormat = "(%lf,%lf)-(%lf,%lf)!%d,%d!%08lX";

// Looks at the characters only, not at their order. A plus sign, a space or an exponent fails, and
// %lf prints none of these for finite numbers.
bool IsNumberText(const std::string& s, bool real) {
    if (s.empty()) return false;
    return std::all_of(s.begin(), s.end(), [&](char c) { return (c >= '0' && c <= '9') || c == '-' || (real && c == '.'); });
}

// An inch is 2540 HIMETRIC units, and the cast drops the fraction: at 96 dpi, 201 pixels give
// 5318.125, stored as 5318. Without a screen DC, 96 dpi is assumed.
CSize32 PixelsToHimetric(double cx, double cy) {
    HDC dc = GetDC(nullptr);
    const int dpiX = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96, dpiY = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) ReleaseDC(nullptr, dc);
    return CSize32{static_cast<std::int32_t>(cx * 2540 / dpiX), static_cast<std::int32_t>(cy * 2540 / dpiY)};
}

// The product is taken in 64 bits because a large extent times the dpi can exceed 32. The division
// truncates as well: 5318 at 96 dpi gives 200 pixels, not the 201 it was made from.
SIZE HimetricToPixels(const CSize32& s) {
    HDC dc = GetDC(nullptr);
    const int dpiX = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96, dpiY = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) ReleaseDC(nullptr, dc);
    return SIZE{static_cast<LONG>(std::int64_t{s.cx} * dpiX / 2540), static_cast<LONG>(std::int64_t{s.cy} * dpiY / 2540)};
}

const char* AppName() {
    return CQoServerItem::s_strAppName.empty() ? "QoCAD" : CQoServerItem::s_strAppName.c_str();
}

}  // namespace

CQoServerItem::CQoServerItem(COleDocument* pDoc) : m_pDocument(pDoc) {}

// The list is emptied before the loop, because SetItem calls back into RemoveDataSource, which
// would otherwise erase from the vector being walked.
CQoServerItem::~CQoServerItem() {
    for (CServerItemDelayDataSource* source : std::exchange(m_dataSources, {})) source->SetItem(nullptr);
}

// The list does not own its sources. Null and repeated pointers are ignored, so one removal is
// enough to forget a source.
void CQoServerItem::AddDataSource(CServerItemDelayDataSource* pSource) {
    if (pSource && std::find(m_dataSources.begin(), m_dataSources.end(), pSource) == m_dataSources.end())
        m_dataSources.push_back(pSource);
}

void CQoServerItem::RemoveDataSource(CServerItemDelayDataSource* pSource) {
    m_dataSources.erase(std::remove(m_dataSources.begin(), m_dataSources.end(), pSource), m_dataSources.end());
}

// The text is composed here and now, from the present clip, while pictures are drawn later from
// whatever clip the item has then.
void CQoServerItem::GetClipboardDelayData(CServerItemDelayDataSource& source) const {
    // No "Embed Source" and no link formats: no server here makes an object of them.
    source.SetData(CF_TEXT, GetTextData());
}

// The constructor enters the source in the item's list as a raw pointer, so the returned shared
// pointer is what keeps it alive. Set the clip before calling, as the text is fixed here.
std::shared_ptr<CServerItemDelayDataSource> CQoServerItem::OnGetClipboardData(std::uint32_t renderTypes) {
    auto source = std::make_shared<CServerItemDelayDataSource>(renderTypes, this);
    GetClipboardDelayData(*source);
    return source;
}

void CQoServerItem::CacheDataSource() {
    // Walks a copy, since both branches can take sources out of m_dataSources during the loop.
    for (CServerItemDelayDataSource* source : std::vector<CServerItemDelayDataSource*>(m_dataSources)) {
        if (source->IsClipboardOwner()) {
            // The clipboard takes every format now and lets the source go.
            if (platform::ui::Clipboard* clipboard = platform::ui::GetClipboard()) clipboard->FlushDelayed();
            continue;
        }
        // Caching has to come before detaching: a picture is rendered through m_pItem, which the
        // next call clears.
        source->CacheDataObject();
        source->SetItem(nullptr);
        RemoveDataSource(source);
    }
}

// Turns promised pictures into plain clipboard data. They are read first, while the source can
// still reach the item; only then is the source detached and the clipboard overwritten.
void CQoServerItem::FlushClipboard() {
    const auto owner = std::find_if(m_dataSources.begin(), m_dataSources.end(),
                                    [](const CServerItemDelayDataSource* source) { return source->IsClipboardOwner(); });
    if (owner == m_dataSources.end()) return;
    platform::ui::Clipboard* clipboard = platform::ui::GetClipboard();
    if (!clipboard) return;
    // The pictures as the clipboard gives them, rendered now where they were not yet.
    const DataObject held = DataObject::OnClipboard(clipboard);
    std::vector<std::pair<std::string, std::string>> pictures;
    for (const CLIPFORMAT cf : {CF_ENHMETAFILE, CF_METAFILEPICT, CF_BITMAP}) {
        std::string bytes;
        // A format that cannot be rendered is left out, and the others still go through.
        if (held.GetData(cf, &bytes) == kS_OK) pictures.emplace_back(FormatMime(cf), std::move(bytes));
    }
    // The pointer is copied out first because RemoveDataSource erases from the vector and
    // invalidates the iterator.
    CServerItemDelayDataSource* source = *owner;
    RemoveDataSource(source);
    source->SetItem(nullptr);
    // Putting the pictures replaces what the clipboard held, and the source goes with it.
    bool kept = false;
    // SetData stands left of the ||, so a picture already kept never short-circuits the next one
    // away. The flag passed in stays false until one picture has been accepted.
    for (const auto& [mime, bytes] : pictures) kept = clipboard->SetData(mime, bytes, kept) || kept;
    // No picture came: the clipboard still lets the source go, holding the text alone.
    if (!kept) clipboard->SetData(FormatMime(CF_TEXT), GetTextData(), false);
}

CServerItemDelayDataSource::CServerItemDelayDataSource(CQoServerItem* pItem) : CServerItemDelayDataSource(7, pItem) {}

CServerItemDelayDataSource::CServerItemDelayDataSource(std::uint32_t renderTypes, CQoServerItem* pItem) : m_pItem(pItem) {
    SetRenderDataType(renderTypes);
    if (m_pItem) m_pItem->AddDataSource(this);
}

// An item that was destroyed first has already set m_pItem to null, so this never calls into a
// dead item.
CServerItemDelayDataSource::~CServerItemDelayDataSource() {
    if (m_pItem) m_pItem->RemoveDataSource(this);
}

void CServerItemDelayDataSource::SetItem(CQoServerItem* pItem) {
    if (pItem == m_pItem) return;
    if (m_pItem) m_pItem->RemoveDataSource(this);
    m_pItem = pItem;
    if (m_pItem) m_pItem->AddDataSource(this);
}

// Bits outside the three render types are ignored. For example, 5 is 4 + 1 and offers the enhanced
// metafile, then the bitmap.
void CServerItemDelayDataSource::SetRenderDataType(std::uint32_t renderTypes) {
    if (renderTypes == 0) renderTypes = 7;
    const std::pair<std::uint32_t, CLIPFORMAT> offers[] = {{CQoServerItem::kRenderEnhMetafile, CF_ENHMETAFILE},
                                                          {CQoServerItem::kRenderMetafilePict, CF_METAFILEPICT},
                                                          {CQoServerItem::kRenderBitmap, CF_BITMAP}};
    // The callback holds a bare this pointer, which fits a class that cannot be copied. The cf =
    // cf capture makes a copy of its own, as a structured binding cannot be captured by plain name
    // in C++17.
    for (const auto& [bit, cf] : offers)
        if (renderTypes & bit)
            DelayRender(cf, [this, cf = cf](std::string* out) { return OnRenderData(cf, FormatMedium(cf), out); });
}

// The mask only screens the medium. Storage passes it, but the item answers just three pairs of
// format and medium, so such a request still ends in false.
bool CServerItemDelayDataSource::OnRenderData(CLIPFORMAT cf, std::uint32_t tymed, std::string* out) {
    constexpr std::uint32_t kPictureMedia = 8 | TYMED_GDI | TYMED_MFPICT | TYMED_ENHMF;
    if (m_pItem && (tymed & kPictureMedia) && m_pItem->OnRenderData(cf, tymed, out)) return true;
    // What the source holds of its own is its cache, which a delayed format has none of
    // before it is rendered.
    return false;
}

// Format and medium must match, though tymed may carry further bits. With a null out the picture
// is still rendered and only success is reported.
bool CQoServerItem::OnRenderData(CLIPFORMAT cf, std::uint32_t tymed, std::string* out) {
    std::vector<std::uint8_t> bytes;
    bool ok = false;
    if (cf == CF_ENHMETAFILE && (tymed & TYMED_ENHMF)) ok = GetEnhMetafileData(1, &bytes);
    if (cf == CF_METAFILEPICT && (tymed & TYMED_MFPICT)) ok = GetMetafilePictData(1, &bytes);
    if (cf == CF_BITMAP && (tymed & TYMED_GDI)) ok = GetBitmapData(1, &bytes);
    if (ok && out) out->assign(bytes.begin(), bytes.end());
    return ok;
}

// World y grows upwards, so the smaller y is the bottom: corners (200,100) and (0,0) are stored as
// 0, 0, 200, 100. Drawing and naming rely on this order.
void CQoServerItem::SetRenderClip(const CDPoint& pt1, const CDPoint& pt2, bool bForce) {
    if (!bForce && (m_dwAttrib & kFixedClip)) return;
    m_rcClip[0] = std::min(pt1.x, pt2.x);
    m_rcClip[1] = std::min(pt1.y, pt2.y);
    m_rcClip[2] = std::max(pt1.x, pt2.x);
    m_rcClip[3] = std::max(pt1.y, pt2.y);
}

void CQoServerItem::GetRenderClip(double* pLeft, double* pBottom, double* pRight, double* pTop) const {
    if (pLeft) *pLeft = m_rcClip[0];
    if (pBottom) *pBottom = m_rcClip[1];
    if (pRight) *pRight = m_rcClip[2];
    if (pTop) *pTop = m_rcClip[3];
}

// The name puts top before bottom, unlike m_rcClip. Corners (0,0) and (200,100), extent 5318 by
// 2672 and attributes 0x100 give "(0.000000,100.000000)-(200.000000,0.000000)!5318,2672!00000100".
std::string CQoServerItem::SetItemFormat(double x1, double y1, double x2, double y2, const CSize32& size,
                                         std::uint32_t attrib) {
    char text[512];
    std::snprintf(text, sizeof text, kItemFormat, std::min(x1, x2), std::max(y1, y2), std::max(x1, x2),
                  std::min(y1, y2), static_cast<int>(size.cx), static_cast<int>(size.cy),
                  static_cast<unsigned long>(attrib));
    return text;
}

// Checks the text from left to right: first corner, dash, second corner, '!', extent. The
// attribute part may be missing and is not examined, so "(0,100)-(200,0)!5318,2672" is valid;
// UpdateItemName then reads its attributes as 0.
bool CQoServerItem::IsValidLinkItem(const char* lpszText) {
    if (!lpszText) return false;
    const std::string s = lpszText;
    if (s.empty() || s[0] != '(') return false;
    const std::size_t p = s.find(')'), c = s.find(',');
    if (p == std::string::npos || c == std::string::npos || c > p) return false;
    // Makes sure that s[p + 2] exists before it is read below.
    if (p + 2 >= s.size() || s[p + 1] != '-') return false;
    if (!IsNumberText(s.substr(1, c - 1), true) || !IsNumberText(s.substr(c + 1, p - c - 1), true)) return false;
    if (s[p + 2] != '(') return false;
    const std::string t = s.substr(p + 2);
    const std::size_t p2 = t.find(')'), c2 = t.find(',');
    if (p2 == std::string::npos || c2 == std::string::npos || c2 > p2 || t.size() <= p2 + 1 || t[p2 + 1] != '!')
        return false;
    if (!IsNumberText(t.substr(1, c2 - 1), true) || !IsNumberText(t.substr(c2 + 1, p2 - c2 - 1), true)) return false;
    // The first '!' is the one found after the second corner, since the characters checked before
    // it cannot include another.
    const std::string u = s.substr(s.find('!') + 1);
    const std::size_t c3 = u.find(',');
    if (c3 == std::string::npos || !IsNumberText(u.substr(0, c3), false)) return false;
    std::string v = u.substr(c3 + 1);
    const std::size_t e = v.find('!');
    if (e != std::string::npos && e > 0) v = v.substr(0, e);
    return IsNumberText(v, false);
}

// An item that has no name yet also matches an empty text.
bool CQoServerItem::IsItemName(const char* lpszText) const {
    if (lpszText && m_strItemName == lpszText) return true;
    return IsValidLinkItem(lpszText);
}

CQoFig* CQoServerItem::GetFig() const {
    return m_pDocument ? qoGetFigManager().GetFig(static_cast<CDocument*>(m_pDocument)) : nullptr;
}

// On false, *pSize is left untouched.
bool CQoServerItem::CalcItemSize(int viewNo, CSize32* pSize) const {
    CQoFig* fig = GetFig();
    CQoViewCtrl* views = fig ? fig->GetViewCtrl() : nullptr;
    if (!views || !views->GetView(viewNo)) return false;
    const double factor = views->GetFactor(viewNo);
    // One pixel is added to offset the truncation in both conversions. At 96 dpi and factor 1, a
    // clip 200 wide becomes 201 pixels, 5318 HIMETRIC, and 200 pixels again in OnDraw; without it,
    // 5291 would come back as 199.
    const double w = (m_rcClip[2] - m_rcClip[0]) * factor, h = std::fabs((m_rcClip[3] - m_rcClip[1]) * factor);
    *pSize = PixelsToHimetric(w + 1, h + 1);
    return true;
}

// With a view, the extent is measured and the name rebuilt. With a negative number, pClip and
// bForce play no part.
void CQoServerItem::UpdateItemName(int viewNo, const CDRect* pClip, bool bForce) {
    if (viewNo < 0) {
        // No view to measure in: the whole figure, the extent's height from its aspect.
        CQoFig* fig = GetFig();
        CQoFigInt* figInt = fig ? fig->GetFigInt() : nullptr;
        if (!figInt) return;
        DRect area;
        figInt->GetArea(&area);
        const double w = std::fabs(area.Max.x - area.Min.x), h = std::fabs(area.Max.y - area.Min.y);
        // An area of no width keeps the old height, avoiding a division by zero. With cx 10000 and
        // an area of 420 by 297, cy becomes 7071.
        if (w > 0) m_itemSize.cy = static_cast<std::int32_t>(m_itemSize.cx * h / w);
        SetRenderClip(CDPoint(area.Min.x, area.Min.y), CDPoint(area.Max.x, area.Max.y), false);
        return;
    }
    if (pClip && (bForce || !(m_dwAttrib & kFixedClip)))
        SetRenderClip(CDPoint(pClip->left, pClip->top), CDPoint(pClip->right, pClip->bottom), bForce);
    CSize32 size;
    CalcItemSize(viewNo, &size);
    // Indices 0, 3, 2, 1 turn the stored order of left, bottom, right, top into the name's left,
    // top, right, bottom.
    m_strItemName = SetItemFormat(m_rcClip[0], m_rcClip[3], m_rcClip[2], m_rcClip[1], size, m_dwAttrib);
    m_itemSize = size;
}

void CQoServerItem::UpdateItemName(const char* lpszName) {
    if (!IsValidLinkItem(lpszName)) {
        // Cleared first, so that a fixed clip gives way to the whole figure.
        m_dwAttrib = 0;
        UpdateItemName(-1, nullptr, false);
        return;
    }
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int cx = 0, cy = 0;
    unsigned long attrib = 0;
    // The count tells how much of the name was there: 7 is a full name, 6 one without attributes,
    // and below 6 the extent is incomplete and set to zero.
    const int read = std::sscanf(lpszName, kItemFormat, &x1, &y1, &x2, &y2, &cx, &cy, &attrib);
    if (read < 6) cx = cy = 0;
    m_dwAttrib = read >= 7 ? static_cast<std::uint32_t>(attrib) : 0;
    // Forced, because the attributes just restored may include kFixedClip, which would block the
    // name's own clip.
    SetRenderClip(CDPoint(x1, y1), CDPoint(x2, y2), true);
    m_itemSize = {cx, cy};
    // Kept exactly as given: a name with swapped corners keeps its text, while the stored clip is
    // sorted.
    m_strItemName = lpszName;
}

// Borrows the figure's first view: saves its area, points it at the clip and the pixel extent,
// draws, and puts the area back. The getters call this with a memory or metafile DC.
bool CQoServerItem::OnDraw(HDC hdc) {
    CQoFig* fig = GetFig();
    CQoViewCtrl* views = fig ? fig->GetViewCtrl() : nullptr;
    CQoView* first = views && views->GetCount() > 0 ? views->GetAt(0) : nullptr;
    if (!first) return false;
    const int no = first->GetNo();
    const SIZE px = HimetricToPixels(m_itemSize);
    // The host draws around the figure when the view has a window of its own framework.
    CWnd* window = nullptr;
    if (HWND handle = views->GetWindow(no)) {
        CWnd* wnd = CWnd::FromHandle(reinterpret_cast<WPARAM>(handle));
        if (wnd && wnd->IsKindOf(VT_RUNTIME_CLASS(CView))) window = wnd;
    }
    CQoCommandManager* manager = window ? qoGetCommandManager() : nullptr;
    // View syncing is off before the first SetArea and comes back after the last, so the temporary
    // area is set and undone without it.
    const int sync = CQoView::IsEnableSyncView(0);
    CQoView::EnableSyncView(0, 0);
    RECT savedDevice{};
    DRect savedArea{}, savedFull{};
    views->GetArea(no, &savedDevice, &savedArea, &savedFull, 0);
    const RECT device{0, 0, px.cx, px.cy};
    // The stored order already fits Min and Max: left and bottom, then right and top.
    const DRect clip{{m_rcClip[0], m_rcClip[1]}, {m_rcClip[2], m_rcClip[3]}};
    views->SetArea(no, &device, &clip, &savedFull, 0);
    HRGN region = CreateRectRgn(0, 0, px.cx, px.cy);
    bool ok = region != nullptr;
    if (ok) {
        // SelectClipRgn works with a copy of the region, so the original can be deleted at once.
        SelectClipRgn(hdc, region);
        DeleteObject(region);
        // The host's calls enclose the figure's: OnDraw with 0 comes before it and with 1 after
        // it, and each begin has its end. Keep this nesting when adding steps.
        if (manager) {
            manager->OnBeginDrawing(window, hdc);
            manager->OnDraw(window, hdc, 0);
        }
        views->DrawBegin(no, hdc, 0);
        if (manager) manager->OnBeginDrawingFigure(window, hdc);
        views->Draw(-1, -1, -1);
        if (manager) manager->OnEndDrawingFigure(window, hdc);
        views->DrawEnd();
        if (manager) {
            manager->OnDraw(window, hdc, 1);
            manager->OnEndDrawing(window, hdc);
        }
    }
    // Reached even when no region could be made, so the view always gets its saved area back.
    views->SetArea(no, &savedDevice, &savedArea, &savedFull, 0);
    CQoView::EnableSyncView(sync, 0);
    SelectClipRgn(hdc, nullptr);
    return ok;
}

bool CQoServerItem::GetEnhMetafileData(int nAspect, std::vector<std::uint8_t>* pBytes) {
    if (nAspect != 1 || !pBytes) return false;
    // "application\0item name\0\0", cut to 260 bytes.
    std::string description = std::string(AppName()) + '\0' + m_strItemName;
    // 257 characters plus two NULs make 259, and the terminator of c_str() makes 260.
    if (description.size() > 257) description.resize(257);
    description.push_back('\0');
    description.push_back('\0');
    CEnhMetaFileDC dc;
    if (!dc.Create(nullptr, nullptr, nullptr, description.c_str())) return false;
    if (!OnDraw(dc.m_hDC)) return false;
    HENHMETAFILE picture = dc.Close();
    if (!picture) return false;
    // The first call, without a buffer, only returns the size; the second must copy exactly that
    // many bytes. The handle stays valid after both and has to be deleted.
    pBytes->resize(GetEnhMetaFileBits(picture, 0, nullptr));
    const bool ok = !pBytes->empty() &&
                    GetEnhMetaFileBits(picture, static_cast<UINT>(pBytes->size()), pBytes->data()) == pBytes->size();
    DeleteEnhMetaFile(picture);
    return ok;
}

bool CQoServerItem::GetBitmapData(int nAspect, std::vector<std::uint8_t>* pBytes) {
    if (nAspect != 1 || !pBytes) return false;
    const SIZE px = HimetricToPixels(m_itemSize);
    if (px.cx <= 0 || px.cy <= 0 || px.cx > 32768 || px.cy > 32768) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = px.cx;
    // A positive height makes the rows run bottom-up, as in a BMP file, so they can be copied
    // unchanged.
    info.bmiHeader.biHeight = px.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return false;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const bool drawn = OnDraw(dc);
    // The bitmap must be out of the DC before it can be deleted. Its pixels stay readable through
    // bits until DeleteObject below.
    SelectObject(dc, old);
    DeleteDC(dc);
    if (drawn) {
        // Rows of 32-bit pixels need no padding. A picture of 200 by 100 takes 80000 bytes, and
        // the file 80054 with its headers of 14 and 40.
        const std::size_t image = static_cast<std::size_t>(px.cx) * px.cy * 4;
        const std::uint32_t fileSize = static_cast<std::uint32_t>(14 + 40 + image);
        pBytes->assign(14, 0);
        (*pBytes)[0] = 'B';
        (*pBytes)[1] = 'M';
        std::memcpy(pBytes->data() + 2, &fileSize, 4);
        const std::uint32_t offBits = 54;
        std::memcpy(pBytes->data() + 10, &offBits, 4);
        const auto* head = reinterpret_cast<const std::uint8_t*>(&info.bmiHeader);
        pBytes->insert(pBytes->end(), head, head + 40);
        const auto* rows = static_cast<const std::uint8_t*>(bits);
        pBytes->insert(pBytes->end(), rows, rows + image);
    }
    DeleteObject(bitmap);
    return drawn;
}

bool CQoServerItem::GetMetafilePictData(int nAspect, std::vector<std::uint8_t>* pBytes) {
    if (nAspect != 1 || !pBytes) return false;
    const SIZE px = HimetricToPixels(m_itemSize);
    // The box in the header written below has signed 16-bit coordinates, hence the limit of 32767.
    if (px.cx <= 0 || px.cy <= 0 || px.cx > 32767 || px.cy > 32767) return false;
    HDC dc = CreateMetaFileA(nullptr);
    if (!dc) return false;
    const bool drawn = OnDraw(dc);
    // Closed even when drawing failed, since closing is what ends the metafile DC; the unwanted
    // picture is then deleted.
    HMETAFILE picture = CloseMetaFile(dc);
    if (!drawn || !picture) {
        if (picture) DeleteMetaFile(picture);
        return false;
    }
    std::vector<std::uint8_t> records(GetMetaFileBitsEx(picture, 0, nullptr));
    const bool got = !records.empty() &&
                     GetMetaFileBitsEx(picture, static_cast<UINT>(records.size()), records.data()) == records.size();
    DeleteMetaFile(picture);
    if (!got) return false;
    // The placeable header: key, no handle, the box in the records' screen pixels, their
    // units per inch, and the check word over the ten words before it.
    HDC screen = GetDC(nullptr);
    const int inch = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    const std::uint16_t words[10] = {0xCDD7, 0x9AC6, 0, 0, 0, static_cast<std::uint16_t>(px.cx),
                                     static_cast<std::uint16_t>(px.cy), static_cast<std::uint16_t>(inch), 0, 0};
    std::uint16_t check = 0;
    // For 200 by 100 pixels at 96 dpi, the XOR of the ten words is 0x57DD.
    for (const std::uint16_t w : words) check ^= w;
    pBytes->clear();
    // Each word is written low byte first. Ten words and the check word make a header of 22 bytes,
    // followed by the records.
    for (const std::uint16_t w : words) pBytes->push_back(static_cast<std::uint8_t>(w)), pBytes->push_back(static_cast<std::uint8_t>(w >> 8));
    pBytes->push_back(static_cast<std::uint8_t>(check));
    pBytes->push_back(static_cast<std::uint8_t>(check >> 8));
    pBytes->insert(pBytes->end(), records.begin(), records.end());
    return true;
}

// Bottom comes before top here, the reverse of the item name. With no application name set, the
// initial clip gives "<QoCAD (-210.000000, -148.000000)-(210.000000, 148.000000)>".
std::string CQoServerItem::GetTextData() const {
    char text[128] = {};
    std::snprintf(text, sizeof text, "<%s (%lf, %lf)-(%lf, %lf)>", AppName(), m_rcClip[0], m_rcClip[1], m_rcClip[2],
                  m_rcClip[3]);
    return text;
}

// The order matters: the name encodes the attributes, and the source's text uses the new clip.
// Flags of 0x104 fix the clip and offer the enhanced metafile alone.
bool CQoServerItem::CopyToClipboard(std::uint32_t flags, int viewNo, const CDRect& clip) {
    m_dwAttrib = flags & 0x300;
    // Forced, since kFixedClip may have been set just above and would otherwise keep the old clip.
    UpdateItemName(viewNo, &clip, true);
    // The clipboard keeps the source and asks it for a picture only when a reader wants
    // one; the source leaves the item's list when the clipboard lets it go.
    return DataObject::SetClipboardDelayed(OnGetClipboardData(flags & 0xFF));
}
