/*
 * Implements document lifetime, the templates that build documents, and OLE items with their
 * archive form. OpenDocumentFile makes the document, lists it in the template, builds its frame
 * and view, then starts it empty or loads it; a failure after the frame exists ends in
 * OnCloseDocument, which destroys frames and deletes the document. Links between documents, views,
 * templates and items are held on both sides, so the add and remove methods and the destructors
 * change both. The MRU list is the one state shared by all documents.
 */
#include "platform/mfc/document.h"

#include <algorithm>

#include "platform/files/files.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/win_app.h"
#include "platform/text/text.h"

VT_IMPLEMENT_DYNCREATE(CDocument, CCmdTarget)
VT_IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
VT_IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)
VT_IMPLEMENT_DYNAMIC(COleClientItem, CCmdTarget)
VT_IMPLEMENT_DYNCREATE(COleDocument, CDocument)

namespace {

std::vector<CString>& Recent() {
    static std::vector<CString> files;
    return files;
}

// The file name of a path: what follows its last separator, lead-byte aware.
CString FileTitle(const CString& path) {
    // Stays -1 without a separator, so Mid(0) returns the whole string. For "C:\docs\a.txt" the
    // last separator is at 7 and Mid(8) gives "a.txt".
    int cut = -1;
    const std::string& s = path.str();
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The second byte of a double-byte character can have the value of a backslash, so the
        // pair is skipped whole. A lead byte at the very end has no partner and is tested like any
        // other byte.
        if (platform::text::IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) {
            ++i;
            continue;
        }
        if (s[i] == '\\' || s[i] == '/') cut = static_cast<int>(i);
    }
    return path.Mid(cut + 1);
}

}  // namespace

CDocument::~CDocument() {
    EndLife();
    // Views are not deleted here; a view that outlives the document must just stop pointing at it.
    for (CView* view : m_views) view->m_pDocument = nullptr;
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetPathName(const char* lpszPathName, bool bAddToMRU) {
    m_strPathName = lpszPathName ? lpszPathName : "";
    m_strTitle = FileTitle(m_strPathName);
    if (bAddToMRU && !m_strPathName.IsEmpty()) {
        auto& recent = Recent();
        // An earlier entry goes before the new one is put in front, so a path appears once
        // whatever its letter case: with A, B in the list, adding b gives b, A.
        std::erase_if(recent, [&](const CString& s) { return s.CompareNoCase(m_strPathName) == 0; });
        recent.insert(recent.begin(), m_strPathName);
    }
}

void CDocument::AddView(CView* pView) {
    if (!pView || std::find(m_views.begin(), m_views.end(), pView) != m_views.end()) return;
    m_views.push_back(pView);
    pView->m_pDocument = this;
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
    // The loop runs over a copy so that OnUpdate may add or remove views. A view removed meanwhile
    // is still called, so it must stay alive until the loop ends.
    for (CView* view : std::vector<CView*>(m_views)) {
        if (view != pSender) view->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::RemoveView(CView* pView) {
    std::erase(m_views, pView);
    // The check keeps the link of a view that already names another document.
    if (pView && pView->m_pDocument == this) pView->m_pDocument = nullptr;
}

// The title is left alone, because OpenDocumentFile sets the "DocumentN" title before calling
// this.
bool CDocument::OnNewDocument() {
    m_strPathName.Empty();
    m_bModified = false;
    return true;
}

bool CDocument::OnOpenDocument(const char* lpszPathName) {
    if (!lpszPathName || !platform::files::FileExists(lpszPathName)) return false;
    m_bModified = false;
    return true;
}

bool CDocument::OnSaveDocument(const char*) {
    m_bModified = false;
    return true;
}

void CDocument::OnCloseDocument() {
    // Each frame that shows a view of the document goes; the views go with their frames.
    for (;;) {
        // The search starts again after each DestroyWindow, since the views that go with the frame
        // change m_views and would invalidate a running iterator. It ends once no remaining view
        // reports a parent frame.
        CFrameWnd* frame = nullptr;
        for (CView* view : m_views) {
            if ((frame = view->GetParentFrame())) break;
        }
        if (!frame) break;
        frame->DestroyWindow();
    }
    for (CView* view : std::vector<CView*>(m_views)) view->DestroyWindow();
    // The document must have been made with new, and no caller may use its pointer after this
    // call.
    delete this;
}

bool CDocument::DoSave(const char* lpszPathName, bool bReplace) {
    CString name = lpszPathName && *lpszPathName ? CString(lpszPathName) : m_strPathName;
    if (name.IsEmpty()) return false;
    if (!OnSaveDocument(name)) return false;
    // Reached only after a successful save, so a failed one leaves path, title and MRU list as
    // they were. Without bReplace the document keeps its old path, as when saving a copy.
    if (bReplace) SetPathName(name);
    return true;
}

const std::vector<CString>& CDocument::RecentFiles() { return Recent(); }

// ---- templates ----

CDocTemplate::CDocTemplate(const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                           const CRuntimeClass* pViewClass)
    : m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass) {}

CDocTemplate::~CDocTemplate() {
    EndLife();
    // Must run while m_docs still exists, because each document's destructor calls RemoveDocument
    // on this template. In a destructor the virtual call reaches this class's version, not an
    // override.
    CloseAllDocuments(true);
}

void CDocTemplate::AddDocument(CDocument* pDoc) {
    if (!pDoc || std::find(m_docs.begin(), m_docs.end(), pDoc) != m_docs.end()) return;
    m_docs.push_back(pDoc);
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc) {
    std::erase(m_docs, pDoc);
    if (pDoc && pDoc->m_pDocTemplate == this) pDoc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::OpenDocumentFile(const char* lpszPathName, bool bAddToMRU, bool bMakeVisible) {
    CObject* made = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
    auto* doc = dynamic_cast<CDocument*>(made);
    if (!doc) {
        delete made;
        return nullptr;
    }
    AddDocument(doc);
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    if (!frame) {
        // There is no frame to destroy yet, so a plain delete is enough; the destructor takes the
        // document out of m_docs again.
        delete doc;
        return nullptr;
    }
    if (!lpszPathName || !*lpszPathName) {
        // The counter belongs to the template and starts at 0, so the first title is "Document1".
        // A number is used up even when OnNewDocument then fails.
        doc->SetTitle(("Document" + std::to_string(++m_nUntitledCount)).c_str());
        if (!doc->OnNewDocument()) {
            doc->OnCloseDocument();
            return nullptr;
        }
    } else {
        if (!doc->OnOpenDocument(lpszPathName)) {
            doc->OnCloseDocument();
            return nullptr;
        }
        // Set only after the load succeeded, so a file that could not be opened does not enter the
        // MRU list.
        doc->SetPathName(lpszPathName, bAddToMRU);
    }
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd*) {
    CObject* made = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(made);
    if (!frame) {
        delete made;
        return nullptr;
    }
    CWinApp* app = AfxGetApp();
    // Without an application, or with a main window that is not an MDI frame, the new frame is
    // created with no parent.
    auto* main = app ? dynamic_cast<CMDIFrameWnd*>(app->m_pMainWnd) : nullptr;
    CWnd* parent = main ? static_cast<CWnd*>(main->GetClient()) : nullptr;
    frame->Create(parent, pDoc ? pDoc->GetTitle().GetString() : "");
    frame->m_pDocumentForNoView = pDoc;
    CObject* viewMade = m_pViewClass ? m_pViewClass->CreateObject() : nullptr;
    if (auto* view = dynamic_cast<CView*>(viewMade)) {
        view->Create(frame, "", true);
        if (pDoc) pDoc->AddView(view);
    } else {
        delete viewMade;
    }
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, bool bMakeVisible) {
    if (!pFrame) return;
    // Only an empty caption is filled. OpenDocumentFile creates the frame before the document has
    // its title, so the caption is normally supplied here.
    if (pDoc && pFrame->GetWindowText().IsEmpty()) pFrame->SetWindowText(pDoc->GetTitle());
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// Runs until m_docs is empty, so an override of OnCloseDocument must still end with the document
// deleted or removed from its template.
void CDocTemplate::CloseAllDocuments(bool) {
    while (!m_docs.empty()) m_docs.front()->OnCloseDocument();
}

CDocument* CDocTemplate::FindDocument(const char* lpszPathName) const {
    // Untitled documents have an empty path; without this test an empty name would match the first
    // of them.
    if (!lpszPathName || !*lpszPathName) return nullptr;
    for (CDocument* doc : m_docs) {
        if (doc->GetPathName().CompareNoCase(lpszPathName) == 0) return doc;
    }
    return nullptr;
}

// ---- OLE documents ----

namespace {

constexpr char kOwnFormMark[4] = {'Q', 'o', 'C', 'I'};
constexpr std::uint16_t kOwnFormVersion = 1;
// Version 2 adds, behind the picture, the presentation the item was made from: its
// clipboard format (16 bits), its length (32 bits) and its bytes.
constexpr std::uint16_t kOwnFormVersionPresentation = 2;
// 22 bytes: mark at 0, version at 4, type at 6, aspect at 8, extent at 10 and 14, picture length
// at 18. The picture starts at 22, and Serialize reads by these offsets.
constexpr std::size_t kOwnFormHead = 4 + 2 + 2 + 2 + 4 + 4 + 4;

// Lowest byte first, whatever the machine's byte order: 0x0102 in 2 bytes becomes 02 01. Bits
// above the given width are dropped.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint32_t GetLe(const std::uint8_t* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return v;
}

}  // namespace

COleClientItem::COleClientItem(COleDocument* pContainerDoc) {
    if (pContainerDoc) pContainerDoc->AddItem(this);
}

COleClientItem::~COleClientItem() {
    EndLife();
    // Also right for an item taken out by DetachItem, which still names its document: the erase
    // finds nothing and the link is cleared.
    if (COleDocument* doc = m_pDocument.Get()) doc->RemoveItem(this);
}

void COleClientItem::Activate(CView* pView, ItemState state) {
    m_pInPlaceView.Set(pView);
    m_nItemState = state;
}

void COleClientItem::Deactivate() {
    m_pInPlaceView.Set(nullptr);
    m_nItemState = loadedState;
}

void COleClientItem::SetStaticPicture(std::vector<std::uint8_t> emfBytes, int cx, int cy) {
    m_picture = std::move(emfBytes);
    // Serialize prefers archived bytes to the fields, so keeping them would write the old picture
    // back.
    m_archived.clear();
    m_extent[0] = cx;
    m_extent[1] = cy;
    m_nItemType = OT_STATIC;
}

bool COleClientItem::GetCachedExtent(int* pcx, int* pcy, int) const {
    if (m_picture.empty()) return false;
    if (pcx) *pcx = m_extent[0];
    if (pcy) *pcy = m_extent[1];
    return true;
}

void COleClientItem::GetUserType(USERCLASSTYPE, CString&) { throw COleException(); }

bool COleClientItem::Draw(HDC__*, const platform::win::RECT*, int) { return false; }

void COleClientItem::Close(OLECLOSE) {
    m_pInPlaceView.Set(nullptr);
    // An item that Delete has emptied stays empty rather than becoming loaded again.
    if (m_nItemState != emptyState) m_nItemState = loadedState;
}

void COleClientItem::Delete(bool bAutoDelete) {
    Close(OLECLOSE_NOSAVE);
    m_nItemState = emptyState;
    // Leaving the list ends the document's ownership, so with bAutoDelete false the caller must
    // delete the item.
    if (COleDocument* doc = m_pDocument.Get()) doc->RemoveItem(this);
    if (bAutoDelete) delete this;
}

void COleClientItem::SetItemRects(const platform::win::RECT* lpPosRect) {
    if (lpPosRect) {
        m_rectInPlace = *lpPosRect;
    } else {
        OnGetItemPosition(m_rectInPlace);
    }
}

void COleClientItem::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        std::vector<std::uint8_t> bytes = m_archived;
        if (bytes.empty()) {
            bytes.insert(bytes.end(), kOwnFormMark, kOwnFormMark + 4);
            // A 100-byte picture alone gives version 1 and 22 + 100 = 122 bytes; a 10-byte
            // presentation makes it version 2 and 122 + 6 + 10 = 138.
            PutLe(bytes, m_presentation.empty() ? kOwnFormVersion : kOwnFormVersionPresentation, 2);
            PutLe(bytes, static_cast<std::uint32_t>(m_nItemType), 2);
            PutLe(bytes, static_cast<std::uint32_t>(m_nDrawAspect), 2);
            PutLe(bytes, static_cast<std::uint32_t>(m_extent[0]), 4);
            PutLe(bytes, static_cast<std::uint32_t>(m_extent[1]), 4);
            PutLe(bytes, static_cast<std::uint32_t>(m_picture.size()), 4);
            bytes.insert(bytes.end(), m_picture.begin(), m_picture.end());
            if (!m_presentation.empty()) {
                PutLe(bytes, m_presentationFormat, 2);
                PutLe(bytes, static_cast<std::uint32_t>(m_presentation.size()), 4);
                bytes.insert(bytes.end(), m_presentation.begin(), m_presentation.end());
            }
        }
        ar << static_cast<std::uint32_t>(bytes.size());
        if (!bytes.empty()) ar.Write(bytes.data(), static_cast<unsigned>(bytes.size()));
        return;
    }
    std::uint32_t length = 0;
    ar >> length;
    // Must come before the vector is sized, or a damaged length could ask for up to 4 GB.
    ar.CheckRemaining(length, 1);
    std::vector<std::uint8_t> bytes(length);
    if (length) ar.EnsureRead(bytes.data(), length);
    // Starts from the blank case: the raw bytes are kept and the picture fields reset, and only a
    // complete match below replaces this.
    m_archived = bytes;
    m_picture.clear();
    m_extent[0] = m_extent[1] = 0;
    m_presentation.clear();
    m_presentationFormat = 0;
    m_nItemType = OT_UNKNOWN;
    const std::uint32_t version = length >= kOwnFormHead ? GetLe(&bytes[4], 2) : 0;
    if (length >= kOwnFormHead && std::equal(kOwnFormMark, kOwnFormMark + 4, bytes.begin()) &&
        (version == kOwnFormVersion || version == kOwnFormVersionPresentation)) {
        const std::uint32_t pictureBytes = GetLe(&bytes[18], 4);
        // The presentation behind the picture, when the whole of it is there.
        std::uint32_t tail = 0, presentationFormat = 0, presentationBytes = 0;
        // The picture length is compared first so that the unsigned subtraction after it cannot
        // wrap. The 6 bytes are the presentation's format and length.
        if (version == kOwnFormVersionPresentation && pictureBytes <= length - kOwnFormHead &&
            length - kOwnFormHead - pictureBytes >= 6) {
            const std::size_t at = kOwnFormHead + pictureBytes;
            presentationFormat = GetLe(&bytes[at], 2);
            presentationBytes = GetLe(&bytes[at + 2], 4);
            if (presentationBytes <= length - at - 6) tail = 6 + presentationBytes;
        }
        const std::uint32_t type = GetLe(&bytes[6], 2), aspect = GetLe(&bytes[8], 2);
        const bool known = type <= OT_STATIC && (aspect == DVASPECT_CONTENT || aspect == DVASPECT_THUMBNAIL ||
                                                 aspect == DVASPECT_ICON || aspect == DVASPECT_DOCPRINT);
        // Only bytes that are wholly our form: anything else stays as it came.
        if (known && (version == kOwnFormVersion || tail != 0) && pictureBytes == length - kOwnFormHead - tail) {
            m_nItemType = static_cast<OLE_OBJTYPE>(type);
            m_nDrawAspect = static_cast<DVASPECT>(aspect);
            m_extent[0] = static_cast<int>(GetLe(&bytes[10], 4));
            m_extent[1] = static_cast<int>(GetLe(&bytes[14], 4));
            m_picture.assign(bytes.begin() + kOwnFormHead, bytes.begin() + kOwnFormHead + pictureBytes);
            if (tail != 0) {
                m_presentationFormat = static_cast<std::uint16_t>(presentationFormat);
                const auto from = bytes.begin() + kOwnFormHead + pictureBytes + 6;
                m_presentation.assign(from, from + presentationBytes);
            }
            // Our own form is written again from the fields, which give the same bytes.
            m_archived.clear();
        }
    }
    if (auto* doc = dynamic_cast<COleDocument*>(ar.m_pDocument)) doc->AddItem(this);
}

COleDocument::~COleDocument() {
    for (COleClientItem* item : std::vector<COleClientItem*>(m_items)) {
        // Cleared first, so that the item's destructor does not call RemoveItem on a document that
        // is being destroyed.
        item->m_pDocument.Set(nullptr);
        delete item;
    }
}

void COleDocument::AddItem(COleClientItem* pItem) {
    InsertItem(pItem, m_items.size());
}

void COleDocument::RemoveItem(COleClientItem* pItem) {
    std::erase(m_items, pItem);
    if (pItem && pItem->m_pDocument.Get() == this) pItem->m_pDocument.Set(nullptr);
}

void COleDocument::DetachItem(COleClientItem* pItem) { std::erase(m_items, pItem); }

void COleDocument::InsertItem(COleClientItem* pItem, std::size_t index) {
    if (!pItem || std::find(m_items.begin(), m_items.end(), pItem) != m_items.end()) return;
    COleDocument* other = pItem->m_pDocument.Get();
    // Leaves the other document's list first, so that two documents never both delete the item.
    if (other && other != this) other->RemoveItem(pItem);
    // The index is capped at the list's size: 5 in a list of 3 items inserts at 3, the end.
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_items.size())), pItem);
    pItem->m_pDocument.Set(this);
}

COleClientItem* COleDocument::GetInPlaceActiveItem(CWnd* pWnd) const {
    for (COleClientItem* item : m_items) {
        if (item->IsInPlaceActive() && static_cast<CWnd*>(item->GetInPlaceWindow()) == pWnd) return item;
    }
    return nullptr;
}
