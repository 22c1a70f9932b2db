/*
 * Ties a view to the OLE objects in its figure: it converts between device and world coordinates,
 * keeps the selected item, changes the drawing order, records undo steps and stores the objects in
 * a named record of the figure's extra data. RegisterDropTarget looks up the view control and view
 * number that the conversions depend on, so it comes before them. The host supplies its own parts
 * through static hooks set with SetFunc. The selection is a plain pointer to an item owned
 * elsewhere, so a list of live helpers lets ForgetItem clear it in every one of them.
 */
#include "cad/ole/container/dorrit_view_helper.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/util/local_resource.h"
#include "cad/kernel/view/qo_view.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "cad/ole/automation/dorrit_entry.h"
#include "cad/ole/container/container_record_file.h"
#include "cad/ole/container/qo_cntr_item_undo.h"
#include "cad/ole/container/rect_item_tracker.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/file.h"
#include "platform/mfc/rect_tracker.h"
#include "platform/text/text.h"

// The hooks are shared by all helpers and stay null until SetFunc sets them; the functions that
// call them test for that.
CDorritViewHelper::GetOleViewHelperFunc CDorritViewHelper::m_pGetOleViewHelper = nullptr;
CDorritViewHelper::GetDocCLSIDFunc CDorritViewHelper::m_pGetDocCLSID = nullptr;
CDorritViewHelper::CreateClientItemFunc CDorritViewHelper::m_pCreateClientItem = nullptr;
std::uint16_t CDorritViewHelper::m_cfObjectDescriptor = 0;
std::uint16_t CDorritViewHelper::m_cfItemPrivate = 0;
// The drag state is static because the view where a drag starts and the view where it is dropped
// can have different helpers.
std::int32_t CDorritViewHelper::m_bInDragging = 0;
CView* CDorritViewHelper::m_pDragView = nullptr;
double CDorritViewHelper::m_dDragFactor = 1.0;
double CDorritViewHelper::m_srcFigScale = 1.0;
std::string CDorritViewHelper::m_strItemName;

namespace {

// Titles of the undo blocks, in the library's string table.
constexpr unsigned kTitleNew = 1003;
constexpr unsigned kTitleDeleted = 1004;
constexpr unsigned kTitleModified = 1005;

// Null becomes an empty string, which matches no hook name, so SetFunc answers false for it.
std::string UpperAscii(const char* text) {
    std::string s = text ? text : "";
    return platform::text::ToUpperAscii(s);
}

}  // namespace

namespace {

std::vector<CDorritViewHelper*>& LiveHelpers() {
    // Created on first use, so the list exists even for a helper constructed during static
    // initialisation.
    static std::vector<CDorritViewHelper*> helpers;
    return helpers;
}

}  // namespace

CDorritViewHelper::CDorritViewHelper(CView* pView) : m_pView(pView) {
    m_srcFigScale = 1.0;
    LiveHelpers().push_back(this);
}

CDorritViewHelper::~CDorritViewHelper() {
    // Leaves the list first, so that ForgetItem cannot reach a helper that is being destroyed.
    std::erase(LiveHelpers(), this);
    if (m_pDropTarget) {
        // The target is withdrawn from its window before it is deleted; otherwise the window would
        // keep a registration to freed memory.
        m_pDropTarget->Revoke();
        delete m_pDropTarget;
    }
}

// Compares the pointer and never follows it, so the item may already be partly destroyed. Unlike
// SetSelection it closes nothing and repaints nothing.
void CDorritViewHelper::ForgetItem(const CQoCntrItem* pItem) {
    for (CDorritViewHelper* helper : LiveHelpers()) {
        if (helper->m_pSelection == pItem) helper->m_pSelection = nullptr;
    }
}

void CDorritViewHelper::RegisterDropTarget() {
    if (!m_pView) return;
    // A second call keeps the target it made, registered once the window exists.
    if (!m_pDropTarget) m_pDropTarget = new COleItemDropTarget;
    // A target without a window has not been registered yet, so a later call catches up on it
    // without registering twice.
    if (!m_pDropTarget->GetWindow()) m_pDropTarget->Register(m_pView);
    CQoFig* fig = qoGetFigManager().GetFig(static_cast<CWnd*>(m_pView));
    if (!fig) return;
    m_pViewCtrl = fig->GetViewCtrl();
    // The view number is found by the window handle, so the window has to exist by now for the
    // conversions to address the right view.
    if (m_pViewCtrl) m_nViewNo = m_pViewCtrl->GetNo(reinterpret_cast<HWND>(m_pView->GetSafeHwnd()));
}

int CDorritViewHelper::SetQoViewNo(int no) {
    const int previous = m_nViewNo;
    // A negative number changes nothing, so SetQoViewNo(-1) just reads the current one.
    if (no >= 0) m_nViewNo = no;
    return previous;
}

COleDocument* CDorritViewHelper::GetDocument() const {
    return m_pView ? dynamic_cast<COleDocument*>(m_pView->GetDocument()) : nullptr;
}

// ---- Host hooks ----

bool CDorritViewHelper::SetFunc(const char* lpszName, void* pFunc) {
    // The case of the name does not matter. The name alone decides the signature through which the
    // pointer is called later, so the host has to pass a function of exactly that type; null
    // removes the hook.
    const std::string name = UpperAscii(lpszName);
    if (name == "GETOLEVIEWHELPER") {
        m_pGetOleViewHelper = reinterpret_cast<GetOleViewHelperFunc>(pFunc);
    } else if (name == "GETDOCCLSID") {
        m_pGetDocCLSID = reinterpret_cast<GetDocCLSIDFunc>(pFunc);
    } else if (name == "CREATECLIENTITEM") {
        m_pCreateClientItem = reinterpret_cast<CreateClientItemFunc>(pFunc);
    } else {
        return false;
    }
    return true;
}

CDorritViewHelper* CDorritViewHelper::GetOleViewHelper(const CView* pView) {
    return m_pGetOleViewHelper ? m_pGetOleViewHelper(pView) : nullptr;
}

const CLSID* CDorritViewHelper::GetDocCLSID() {
    // Without a hook the address of an all-zero id is returned rather than null, since
    // IsHostFamily dereferences the result.
    static const CLSID none{};
    return m_pGetDocCLSID ? m_pGetDocCLSID() : &none;
}

COleClientItem* CDorritViewHelper::CreateClientItem(COleDocument* pDoc) {
    return m_pCreateClientItem ? m_pCreateClientItem(pDoc) : nullptr;
}

void CDorritViewHelper::RegisterClipFormat(const char* lpszFormatName) {
    // Each format is registered once. A later call with another name leaves the item format of the
    // first call in place.
    if (m_cfObjectDescriptor == 0) m_cfObjectDescriptor = RegisterClipboardFormatA("Object Descriptor");
    if (m_cfItemPrivate == 0) m_cfItemPrivate = RegisterClipboardFormatA(lpszFormatName);
}

bool CDorritViewHelper::IsHostFamily(const CLSID& clsid) {
    CLSID host = *GetDocCLSID();
    // The second-lowest byte of Data1 is taken from the other id, so it does not count in the
    // comparison. A host id starting with 0x12345678 thus matches one starting with 0x1234AB78 if
    // all the rest is equal. The change is made in a copy; the host's id stays as it is.
    host.Data1 = (host.Data1 & ~0x0000FF00u) | (clsid.Data1 & 0x0000FF00u);
    return host == clsid;
}

// ---- Coordinates ----

bool CDorritViewHelper::DtoW(const POINT& pt, CDPoint* pOut) const {
    if (!m_pViewCtrl || !pOut) return false;
    double x = 0, y = 0;
    const int ok = m_pViewCtrl->Translate(m_nViewNo, static_cast<int>(pt.x), static_cast<int>(pt.y), &x, &y);
    *pOut = CDPoint(x, y);
    return ok != 0;
}

bool CDorritViewHelper::WtoD(const CDPoint& pt, POINT* pOut) const {
    if (!m_pViewCtrl || !pOut) return true;
    double x = pt.x, y = pt.y;
    CQoFigInt* figInt = m_pViewCtrl->GetFigInt();
    double angle = 0;
    DPoint base{0, 0};
    // In a slanted figure the world point is first turned about the base point, and only then
    // translated to the device. With an angle of 90 degrees and the base at (0, 0), the point (1,
    // 0) becomes (0, 1).
    if (figInt && figInt->IsSlant() && figInt->GetSlant(&angle, &base)) {
        const double c = cosd(angle), s = sind(angle);
        // Both distances are taken before x is overwritten, because the new y needs the old x as
        // well.
        const double dx = x - base.x, dy = y - base.y;
        x = base.x + dx * c - dy * s;
        y = base.y + dx * s + dy * c;
    }
    int dx = 0, dy = 0;
    m_pViewCtrl->Translate(m_nViewNo, x, y, &dx, &dy);
    *pOut = {dx, dy};
    return true;
}

bool CDorritViewHelper::DtoW(const RECT& rect, CDRect* pOut) const {
    if (!pOut) return false;
    CDPoint a, b;
    // A single & makes both corners convert even when the first one fails, so that all four sides
    // get a value.
    const bool ok = DtoW(POINT{rect.left, rect.top}, &a) & DtoW(POINT{rect.right, rect.bottom}, &b);
    // The corners are not sorted: in a view whose world y runs up, top comes out greater than
    // bottom.
    pOut->left = a.x;
    pOut->top = a.y;
    pOut->right = b.x;
    pOut->bottom = b.y;
    return ok;
}

bool CDorritViewHelper::WtoD(const CDRect& rect, RECT* pOut) const {
    if (!pOut) return false;
    // Both start at zero, since the conversion of a point leaves its output untouched when there
    // is no view control.
    POINT a{}, b{};
    const bool ok = WtoD(CDPoint(rect.left, rect.top), &a) & WtoD(CDPoint(rect.right, rect.bottom), &b);
    *pOut = {a.x, a.y, b.x, b.y};
    return ok;
}

// Zero means that there is no view control, so a caller has to test the factor before dividing by
// it, as OnDragEnter does with its f > 0.
double CDorritViewHelper::GetMappingFactor() const { return m_pViewCtrl ? m_pViewCtrl->GetFactor(m_nViewNo) : 0.0; }

bool CDorritViewHelper::IsYAxisIsPositive() const {
    CQoView* view = m_pViewCtrl ? m_pViewCtrl->GetView(m_nViewNo) : nullptr;
    return view && view->IsYaxisPositive();
}

void CDorritViewHelper::SetPastePosition(double x, double y, bool bUse) {
    // The position is stored even when bUse is false; only the flag decides whether it applies.
    m_ptPaste = CDPoint(x, y);
    m_bPastePos = bUse ? 1 : 0;
}

// Null stands for the system clipboard. The result points into a static buffer that the next
// successful call overwrites, so callers copy what they need and free nothing.
const OBJECTDESCRIPTOR* CDorritViewHelper::GetObjDesc(const platform::ui::Clipboard* pDataObject) {
    alignas(OBJECTDESCRIPTOR) static std::uint8_t buffer[512];
    if (!pDataObject) pDataObject = platform::ui::GetClipboard();
    std::string block;
    if (!pDataObject || !pDataObject->GetData(kObjectDescriptorFormat, &block)) return nullptr;
    std::uint32_t cbSize = 0;
    // A block shorter than four bytes gives only what it has; the rest of cbSize stays zero.
    std::memcpy(&cbSize, block.data(), std::min<std::size_t>(block.size(), 4));
    // The size stated in the block is not relied on: 0 is raised to 52, 10000 is cut to the 512 of
    // the buffer, and no more is copied than the block holds. A stated 60 in a block of 52 bytes
    // gives 52.
    const std::size_t n = std::min<std::size_t>({std::max<std::size_t>(cbSize, 52), sizeof buffer, block.size()});
    // Cleared first, so that a short block leaves zeros behind it and not the remains of an
    // earlier descriptor.
    std::memset(buffer, 0, sizeof buffer);
    std::memcpy(buffer, block.data(), n);
    return reinterpret_cast<const OBJECTDESCRIPTOR*>(buffer);
}

bool CDorritViewHelper::GetObjectInfo(const platform::ui::Clipboard* pDataObject, SIZE* pSize, SIZE* pOffset) const {
    const OBJECTDESCRIPTOR* desc = GetObjDesc(pDataObject);
    // Without a descriptor both outputs become zero, so a caller that ignores the result still
    // reads defined values.
    if (pSize) *pSize = desc ? desc->sizel : SIZE{};
    if (pOffset) *pOffset = desc ? SIZE{desc->pointl.x, desc->pointl.y} : SIZE{};
    return desc != nullptr;
}

// ---- Selection and trackers ----

void CDorritViewHelper::SetupTracker(CRectTracker* pTracker, CQoCntrItem* pItem, RECT* pTrueRect) const {
    if (!pTracker || !pItem) return;
    pTracker->m_rect = pItem->GetImageRect(this);
    // The style bits are added to those the tracker already has, so the caller decides what it
    // starts with; TrackDrawItem starts from zero.
    if (pItem == m_pSelection) pTracker->m_nStyle |= CRectTracker::resizeInside;
    COleClientItem* client = pItem->GetOleItem();
    // A link gets a dotted frame; an embedded object, or an item without a client item, a solid
    // one.
    pTracker->m_nStyle |= client && client->GetType() == OT_LINK ? CRectTracker::dottedLine : CRectTracker::solidLine;
    if (client && (client->GetItemState() == COleClientItem::openState ||
                   client->GetItemState() == COleClientItem::activeUIState))
        pTracker->m_nStyle |= CRectTracker::hatchInside;
    // Comes last because the true rectangle depends on the rectangle and the style set above.
    if (pTrueRect) pTracker->GetTrueRect(pTrueRect);
}

void CDorritViewHelper::TrackDrawItem(HDC hdc, CQoCntrItem* pItem) const {
    if (!pItem) pItem = m_pSelection;
    if (!pItem) return;
    CRectItemTracker tracker(0);
    tracker.m_nStyle = 0;
    SetupTracker(&tracker, pItem);
    tracker.Draw(hdc);
}

void CDorritViewHelper::SetSelection(CQoCntrItem* pItem) {
    // Null does not leave here even when nothing is selected, because an object active in place
    // still has to be closed.
    if (pItem && pItem == m_pSelection) return;
    if (COleDocument* doc = GetDocument()) {
        COleClientItem* active = doc->GetInPlaceActiveItem(m_pView);
        // An active object is closed unless it is the one being selected, and its changes are
        // saved on the way.
        if (active && (!pItem || active != pItem->GetOleItem())) active->Close(OLECLOSE_SAVEIFDIRTY);
    }
    if (pItem == m_pSelection) return;
    RECT oldRect{}, newRect{};
    if (m_pSelection) {
        CRectTracker tracker;
        // The old rectangle is measured while the item is still the selection, and the new one
        // after the change, because SetupTracker gives the resize handles only to the selected
        // item.
        SetupTracker(&tracker, m_pSelection, &oldRect);
    }
    m_pSelection = pItem;
    if (m_pSelection) {
        CRectTracker tracker;
        SetupTracker(&tracker, m_pSelection, &newRect);
    }
    if (m_pView) {
        if (oldRect.right > oldRect.left && oldRect.bottom > oldRect.top) m_pView->InvalidateRect(oldRect, true);
        if (newRect.right > newRect.left && newRect.bottom > newRect.top) m_pView->InvalidateRect(newRect, true);
    }
}

void CDorritViewHelper::DeleteItem(CQoCntrItem* pItem) {
    if (!pItem) return;
    // Everything that needs the item comes before its client item is deleted: the repaint, the
    // dirty mark and the hint to the views, which carries the item's pointer.
    pItem->InvalidateItem(nullptr);
    pItem->Dirty();
    if (pItem == m_pSelection) m_pSelection = nullptr;
    COleDocument* doc = pItem->GetDocument();
    if (!doc) doc = GetDocument();
    if (doc) doc->UpdateAllViews(nullptr, kHintItemDeleted, pItem);
    // The client item owns the companion: after this the item is gone.
    if (COleClientItem* client = pItem->GetOleItem()) client->Delete(true);
}

// ---- Drawing order ----

void CDorritViewHelper::MoveSelection(int how) {
    if (!m_pSelection || !m_pSelection->GetOleItem()) return;
    COleDocument* doc = m_pSelection->GetDocument();
    if (!doc) return;
    COleClientItem* client = m_pSelection->GetOleItem();
    const auto& items = doc->GetClientItems();
    const auto found = std::find(items.begin(), items.end(), client);
    if (found == items.end()) {
        // Only the single steps treat an item missing from its document as an error; moving to the
        // front or the back then does nothing.
        if (how == 2 || how == 3) throw CInvalidArgException();
        return;
    }
    const std::size_t at = static_cast<std::size_t>(found - items.begin());
    const std::size_t last = items.size() - 1;
    std::size_t to = 0;
    switch (how) {
        case 0: to = last; break;  // to the front: the tail
        case 1: to = 0; break;     // to the back: the head
        case 2:                    // one step forward
            if (at == last) return;
            // The position counts in the list after the item has been taken out. In A B C, moving
            // A forward gives 1: B C remain, and inserting at 1 makes B A C.
            to = at + 1;
            break;
        default:  // one step back
            if (at == 0) return;
            to = at - 1;
            break;
    }
    // The positions are worked out before this, since detaching shifts the items behind.
    doc->DetachItem(client);
    doc->InsertItem(client, to);
    m_pSelection->Dirty();
    doc->UpdateAllViews(nullptr, kHintItemChanged, m_pSelection);
}

void CDorritViewHelper::OnObjectMovetoFront() { MoveSelection(0); }
void CDorritViewHelper::OnObjectMovetoBack() { MoveSelection(1); }
void CDorritViewHelper::OnObjectMoveForward() { MoveSelection(2); }
void CDorritViewHelper::OnObjectMoveBack() { MoveSelection(3); }

// ---- Undo ----

bool CDorritViewHelper::MakeUndoRec(int nKind, CQoCntrItem* pItem, const char* lpszTitle, bool bBlock) {
    // False means that nothing was recorded: no client item, an unknown kind, no figure, or undo
    // switched off.
    if (!pItem || !pItem->GetOleItem()) return false;
    if (nKind != kUndoNew && nKind != kUndoModified && nKind != kUndoDeleted) return false;
    COleDocument* doc = pItem->GetDocument();
    CQoFig* fig = doc ? qoGetFigManager().GetFig(static_cast<CDocument*>(doc)) : nullptr;
    CQoCntrItemUndo rec;
    if (fig) rec.SetFig(fig);
    CQoUndoCtrl* undo = fig ? fig->GetUndoCtrl() : nullptr;
    if (!undo || !undo->IsEnable()) return false;
    std::string title;
    if (lpszTitle) {
        title = lpszTitle;
    } else {
        const unsigned id = nKind == kUndoNew ? kTitleNew : nKind == kUndoDeleted ? kTitleDeleted : kTitleModified;
        title = CQoLocalResource::ToString(DorritExtensionModule(), id);
    }
    CQoDtbCtrl* dtb = fig->GetDtbCtrl();
    // The block is opened and closed under the same condition. With bBlock false the record is put
    // without a block of its own, and the title is not used.
    if (bBlock && dtb) dtb->StartUndoBlock(title.c_str());
    if (nKind == kUndoNew) rec.PutNewRec(pItem);
    // OnDrop asks for this record before it moves the item, whereas a new item is recorded once it
    // exists with its final size.
    if (nKind == kUndoModified) rec.PutModRec(pItem);
    if (nKind == kUndoDeleted) rec.PutDelRec(pItem);
    undo->PutRec(&rec);
    if (bBlock && dtb) dtb->EndUndoBlock(nullptr);
    return true;
}

// ---- The container data record ----


bool CDorritViewHelper::OnPreSaveDocument(COleDocument* pDoc) { return rwContainerData('w', pDoc); }

bool CDorritViewHelper::OnPostLoadDocument(COleDocument* pDoc) { return rwContainerData('r', pDoc); }

bool CDorritViewHelper::rwContainerData(char mode, COleDocument* pDoc) {
    if (mode != 'r' && mode != 'w') return false;
    CQoFig* fig = pDoc ? qoGetFigManager().GetFig(static_cast<CDocument*>(pDoc)) : nullptr;
    // Both directions need the document's figure with its extra data; without either of them the
    // result is false and nothing is touched.
    if (!fig || !fig->GetExtraDataCtrl()) return false;
    return mode == 'w' ? WriteContainerData(pDoc, fig) : ReadContainerData(pDoc, fig);
}

bool CDorritViewHelper::WriteContainerData(COleDocument* pDoc, CQoFig* fig) {
    CQoExtraDataCtrl* ctrl = fig->GetExtraDataCtrl();
    const std::vector<COleClientItem*> items = pDoc->GetClientItems();
    if (items.empty()) {
        const int index = ctrl->GetIndex(kRecordName);
        // An earlier record has to go, or the deleted objects would come back at the next load.
        // ReadContainerData takes a missing record as success.
        if (index >= 0) ctrl->Remove(index);
        return true;
    }
    CContainerRecordFile file;
    bool failed = false;
    {
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete, 4096);
        ar.m_strFileName = kRecordName;
        platform::mfc::WriteArchiveString(ar, kRecordTag);
        // The count is written before it is known whether all items can be stored. That holds
        // because one failure discards the whole record.
        ar << static_cast<std::uint32_t>(items.size());
        for (COleClientItem* item : items) {
            // Caught for each item, so the loop goes on after a failure and the archive is still
            // closed in the normal way.
            try {
                ar.WriteObject(item);
            } catch (const COleException&) {
                failed = true;
            } catch (const CArchiveException&) {
                failed = true;
            }
        }
        // The archive does not flush when it is destroyed, so this call is what brings the last
        // buffered bytes into the file before its length is read.
        ar.Close();
    }
    // A failing item stores nothing, and the last save's record goes as well: the saved
    // figure carries no OLE objects rather than a partial or an outdated set.
    CQoExtraData* record = ctrl->GetData(kRecordName);
    if (failed) {
        if (record) {
            const int index = ctrl->GetIndex(kRecordName);
            if (index >= 0) ctrl->Remove(index);
        }
        return false;
    }
    const std::uint64_t length = file.GetLength();
    if (!record) {
        const int index = ctrl->Add();
        record = index >= 0 ? ctrl->GetAt(index) : nullptr;
        if (!record) return true;
    }
    record->SetName(kRecordName);
    if (record->SetSize(static_cast<std::size_t>(length)) == 0) return false;
    // The pointer is fetched after SetSize, when the record has its new size.
    if (void* base = record->GetBasePtr(); base && length > 0) std::memcpy(base, file.GetData(), length);
    return true;
}

bool CDorritViewHelper::ReadContainerData(COleDocument* pDoc, CQoFig* fig) {
    CQoExtraData* record = fig->GetExtraDataCtrl()->GetData(kRecordName);
    if (!record) return true;
    const std::size_t size = record->GetSize();
    // WriteContainerData puts at least a tag and a count into the record, so an empty one counts
    // as damaged, unlike a missing one.
    if (size == 0) return false;
    auto* bytes = static_cast<std::uint8_t*>(record->GetBasePtr());
    if (!bytes) return false;
    // The file reads directly from the record's memory without a copy, so the record has to stay
    // unchanged until the archive is done.
    CMemFile file(bytes, static_cast<unsigned>(size), 0);
    CArchive ar(&file, CArchive::load, 4096);
    ar.m_strFileName = kRecordName;
    // The items need the document while they are read, as they join its list; the cleanup below
    // finds them there.
    ar.m_pDocument = pDoc;
    // It still has to be read, to bring the archive to the count behind it.
    platform::mfc::ReadArchiveString(ar);  // the tag is not compared
    std::uint32_t count = 0;
    ar >> count;
    // Remembers what the document held before, so that a failed read can tell its own items from
    // the others.
    const std::vector<COleClientItem*> before = pDoc->GetClientItems();
    bool failed = false;
    try {
        // Each object takes at least its two-byte class tag.
        ar.CheckRemaining(count, 2);
        for (std::uint32_t i = 0; i < count; ++i) ar.ReadNewObject(VT_RUNTIME_CLASS(COleClientItem));
    } catch (const COleException&) {
        failed = true;
    } catch (const CArchiveException&) {
        failed = true;
    }
    // Abort detaches the archive without flushing, which also suits one whose read has just
    // failed.
    ar.Abort();
    if (failed) {
        // Only what this read made goes: the document's other items stay.
        for (COleClientItem* item : std::vector<COleClientItem*>(pDoc->GetClientItems())) {
            // The loop runs over a copy of the list because a deleted item drops out of the
            // document's own one.
            if (std::find(before.begin(), before.end(), item) == before.end()) delete item;
        }
    }
    return !failed;
}
